"""Seeded gradient noise (Perlin's improved noise in two dimensions) and its fractal sum: the
same seed always gives the same field, so a level's terrain is fixed by its description."""
import math
import random


class Noise2:
    def __init__(self, seed):
        rnd = random.Random(seed)
        p = list(range(256))
        rnd.shuffle(p)
        self.p = p + p
        self.grads = [(math.cos(a), math.sin(a)) for a in (2 * math.pi * i / 16 for i in range(16))]

    @staticmethod
    def _fade(t):
        return t * t * t * (t * (t * 6 - 15) + 10)

    def _grad(self, h, x, y):
        g = self.grads[h & 15]
        return g[0] * x + g[1] * y

    def at(self, x, y):
        """Noise in about -1 .. 1 at (x, y); features are about one unit apart."""
        xi, yi = int(math.floor(x)) & 255, int(math.floor(y)) & 255
        xf, yf = x - math.floor(x), y - math.floor(y)
        u, v = self._fade(xf), self._fade(yf)
        p = self.p
        aa, ab = p[p[xi] + yi], p[p[xi] + yi + 1]
        ba, bb = p[p[xi + 1] + yi], p[p[xi + 1] + yi + 1]
        x1 = self._grad(aa, xf, yf) + u * (self._grad(ba, xf - 1, yf) - self._grad(aa, xf, yf))
        x2 = self._grad(ab, xf, yf - 1) + u * (self._grad(bb, xf - 1, yf - 1) - self._grad(ab, xf, yf - 1))
        return (x1 + v * (x2 - x1)) * 1.4

    def fbm(self, x, y, octaves=3, gain=0.5):
        total, amp, freq, norm = 0.0, 1.0, 1.0, 0.0
        for _ in range(octaves):
            total += amp * self.at(x * freq, y * freq)
            norm += amp
            amp *= gain
            freq *= 2.0
        return total / norm
