#!/usr/bin/env python3
"""Writes the height field of a level's "Island" terrain into its scene file.

The island is a rounded square of flat snow at height 0 (the walkable ground) whose shore falls
below the sea, with a little seeded noise so the coast is not a ruler line.

    python3 tools/island_heights.py assets/scenes/Level1.json [--seed N] [--flat R]
"""
import argparse
import json
import math
import random


def heights(resolution, size, base_y, depth_y, flat, shore, seed):
    rnd = random.Random(seed)
    # A few random waves around the coast.
    waves = [(rnd.randint(2, 7), rnd.uniform(0, 2 * math.pi), rnd.uniform(0.4, 1.2)) for _ in range(5)]
    top = (0.0 - base_y) / size[1]  # normalised height of world y = 0
    out = []
    for zi in range(resolution):
        for xi in range(resolution):
            x = (xi / (resolution - 1) - 0.5) * size[0]
            z = (zi / (resolution - 1) - 0.5) * size[2]
            d = (abs(x) ** 4 + abs(z) ** 4) ** 0.25  # rounded square distance
            angle = math.atan2(z, x)
            d += sum(a * math.sin(k * angle + p) for k, p, a in waves)
            if d <= flat:
                h = top
            else:
                t = min((d - flat) / shore, 1.0)
                world = depth_y * (t * t * (3 - 2 * t))  # smooth step down to the sea bed
                h = (world - base_y) / size[1]
            out.append(round(max(0.0, min(1.0, h)), 4))
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("scene")
    ap.add_argument("--seed", type=int, default=7)
    ap.add_argument("--flat", type=float, default=21.5)
    args = ap.parse_args()
    with open(args.scene) as f:
        original = f.read()
    scene = json.loads(original)
    island = next(o for o in scene["objects"] if o["name"] == "Island")
    terrain = next(c for c in island["components"] if c["type"] == "Terrain")
    size = terrain["size"]
    res = terrain["resolution"]
    base_y = island["position"][1]
    terrain["heights"] = heights(res, size, base_y, base_y + 0.2, args.flat, 6.0, args.seed)
    # Only the list is replaced, on one line: the rest of the file keeps its layout.
    nums = json.dumps(terrain["heights"])
    island_at = original.index('"name": "Island"')
    start = original.index('"heights": [', island_at)
    end = original.index("]", start) + 1
    with open(args.scene, "w") as f:
        f.write(original[:start] + '"heights": ' + nums + original[end:])


if __name__ == "__main__":
    main()
