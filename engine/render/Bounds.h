// Bounds: an axis-aligned box in world space (centre and size; the corners are derived), as
// renderers and meshes measure themselves.
#pragma once

#include <algorithm>

#include "engine/core/Math.h"

namespace engine {

struct Bounds {
    Vec3 center{0};
    Vec3 size{0};

    Bounds() = default;
    Bounds(Vec3 c, Vec3 s) : center(c), size(s) {}

    Vec3 Min() const { return center - size * 0.5f; }
    Vec3 Max() const { return center + size * 0.5f; }
    Vec3 Extents() const { return size * 0.5f; }
    /// Sets the box from its corners.
    void SetMinMax(Vec3 min, Vec3 max) {
        center = (min + max) * 0.5f;
        size = max - min;
    }
    /// Grows the box to hold `p`.
    void Encapsulate(Vec3 p) { SetMinMax(glm::min(Min(), p), glm::max(Max(), p)); }
    /// Grows the box to hold `b`.
    void Encapsulate(const Bounds& b) {
        SetMinMax(glm::min(Min(), b.Min()), glm::max(Max(), b.Max()));
    }
    /// The box around this one after `m` (a local-to-world matrix) moved its eight corners.
    Bounds Transformed(const Mat4& m) const {
        const Vec3 lo = Min(), hi = Max();
        Vec3 first = Vec3(m * Vec4(lo, 1));
        Bounds out(first, Vec3(0));
        for (int i = 1; i < 8; ++i) {
            const Vec3 c(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
            out.Encapsulate(Vec3(m * Vec4(c, 1)));
        }
        return out;
    }
    bool operator==(const Bounds&) const = default;
};

}  // namespace engine
