#!/usr/bin/env python3
"""Writes the height field of a level's "Island" terrain into its scene file.

The island is flat around the walkable ground (a rectangle in world x and z), a hair below it
so the level's own ground terrains draw on top, and its shore falls below the sea, with a
little seeded noise so the coast is not a ruler line.

    python3 tools/island_heights.py assets/scenes/Level1.json --walk X0 Z0 X1 Z1 [--seed N]
"""
import argparse
import json
import math
import random


def heights(resolution, size, origin, depth_y, walk, margin, shore, seed):
    rnd = random.Random(seed)
    # A few random waves around the coast.
    waves = [(rnd.randint(2, 7), rnd.uniform(0, 2 * math.pi), rnd.uniform(0.4, 1.2)) for _ in range(5)]
    base_y = origin[1]
    top = (-0.03 - base_y) / size[1]  # normalised height just below world y = 0
    cx, cz = (walk[0] + walk[2]) / 2, (walk[1] + walk[3]) / 2
    hx, hz = abs(walk[2] - walk[0]) / 2 + margin, abs(walk[3] - walk[1]) / 2 + margin
    out = []
    for zi in range(resolution):
        for xi in range(resolution):
            x = origin[0] + xi / (resolution - 1) * size[0] - cx
            z = origin[2] + zi / (resolution - 1) * size[2] - cz
            # Distance outside the walkable rectangle (0 inside), rounded at the corners.
            dx, dz = max(abs(x) - hx, 0.0), max(abs(z) - hz, 0.0)
            d = math.hypot(dx, dz)
            angle = math.atan2(z, x)
            if d > 0:  # the coast wanders; the walkable part stays flat
                d = max(0.0, d + sum(a * math.sin(k * angle + p) for k, p, a in waves) * min(1.0, d / 3.0))
            if d <= 0:
                h = top
            else:
                t = min(d / shore, 1.0)
                top_y = base_y + top * size[1]
                world = top_y + (depth_y - top_y) * (t * t * (3 - 2 * t))  # smooth step to the sea bed
                h = (world - base_y) / size[1]
            out.append(round(max(0.0, min(1.0, h)), 4))
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("scene")
    ap.add_argument("--seed", type=int, default=7)
    ap.add_argument("--walk", type=float, nargs=4, required=True, metavar=("X0", "Z0", "X1", "Z1"))
    ap.add_argument("--margin", type=float, default=2.0)
    args = ap.parse_args()
    with open(args.scene) as f:
        original = f.read()
    scene = json.loads(original)
    island = next(o for o in scene["objects"] if o["name"] == "Island")
    terrain = next(c for c in island["components"] if c["type"] == "Terrain")
    size = terrain["size"]
    res = terrain["resolution"]
    origin = island["position"]
    terrain["heights"] = heights(res, size, origin, origin[1] + 0.2, args.walk, args.margin, 7.0, args.seed)
    # Only the list is replaced, on one line: the rest of the file keeps its layout.
    nums = json.dumps(terrain["heights"])
    island_at = original.index('"name": "Island"')
    start = original.index('"heights": [', island_at)
    end = original.index("]", start) + 1
    with open(args.scene, "w") as f:
        f.write(original[:start] + '"heights": ' + nums + original[end:])


if __name__ == "__main__":
    main()
