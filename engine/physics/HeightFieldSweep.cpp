#include "engine/physics/HeightFieldSweep.h"

#include <algorithm>

#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

namespace engine {

namespace {

// Bullet's conservative advancement stops at 0.001 of distance; GJK's estimate errs well below
// this slack. Anything farther than margin + reach from the whole sweep is never reported.
constexpr btScalar kReach = 0.001f + 0.01f;

/// Hands hits on to the result callback as Bullet's concave sweep does (same shape info, same
/// test against the closest fraction so far).
struct Bridge : btTriangleConvexcastCallback {
    Bridge(const btConvexShape* cast, const btTransform& from, const btTransform& to,
           btCollisionWorld::ConvexResultCallback& result, const btCollisionObject& field,
           btScalar margin)
        : btTriangleConvexcastCallback(cast, from, to, field.getWorldTransform(), margin),
          result(result),
          field(field) {}

    btScalar reportHit(const btVector3& normal, const btVector3& point, btScalar fraction, int part,
                       int triangle) override {
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = part;
        info.m_triangleIndex = triangle;
        if (fraction > result.m_closestHitFraction) return fraction;
        btCollisionWorld::LocalConvexResult r(&field, &info, normal, point, fraction);
        return result.addSingleResult(r, true);
    }

    btCollisionWorld::ConvexResultCallback& result;
    const btCollisionObject& field;
};

/// Passes on only the triangles the swept shape can reach (all in the field's local frame).
struct Cull : btTriangleCallback {
    btTriangleCallback* inner = nullptr;
    const btConvexShape* cast = nullptr;
    btMatrix3x3 basis;  // the cast shape's rotation in the field's frame
    btVector3 from, to, lo, hi;
    btScalar reach = kReach;
    int casts = 0;

    btVector3 Support(const btVector3& dir) const {
        return basis * cast->localGetSupportingVertex(dir * basis);
    }

    void processTriangle(btVector3* t, int part, int index) override {
        btVector3 tlo = t[0], thi = t[0];
        tlo.setMin(t[1]);
        tlo.setMin(t[2]);
        thi.setMax(t[1]);
        thi.setMax(t[2]);
        for (int i = 0; i < 3; ++i)
            if (tlo[i] > hi[i] + reach || thi[i] < lo[i] - reach) return;
        // Wholly above or below the triangle's plane for the whole sweep: out of reach.
        btVector3 n = (t[1] - t[0]).cross(t[2] - t[0]);
        const btScalar len = n.length();
        if (len > 1e-6f) {
            n /= len;
            const btScalar plane = n.dot(t[0]);
            const btScalar a = n.dot(from) - plane, b = n.dot(to) - plane;
            const btScalar lowest = std::min(a, b) + n.dot(Support(-n));
            const btScalar highest = std::max(a, b) + n.dot(Support(n));
            if (lowest > reach || highest < -reach) return;
        }
        // Seen from above, beyond one of the triangle's edges for the whole sweep.
        for (int i = 0; i < 3; ++i) {
            const btVector3& p = t[i];
            const btVector3& q = t[(i + 1) % 3];
            const btVector3& other = t[(i + 2) % 3];
            btVector3 m(q.z() - p.z(), 0, p.x() - q.x());
            const btScalar len2 = m.length2();
            if (len2 < 1e-12f) continue;
            m /= btSqrt(len2);
            if (m.dot(other - p) > 0) m = -m;  // pointing away from the triangle
            const btScalar edge = m.dot(p);
            const btScalar nearest = std::min(m.dot(from), m.dot(to)) + m.dot(Support(-m));
            if (nearest > edge + reach) return;
        }
        ++casts;
        inner->processTriangle(t, part, index);
    }
};

}  // namespace

int SweepHeightField(const btConvexShape& cast, const btTransform& from, const btTransform& to,
                     const btCollisionObject& field, const btHeightfieldTerrainShape& shape,
                     btCollisionWorld::ConvexResultCallback& result) {
    // As btCollisionWorld::objectQuerySingleInternal does for a concave shape.
    const btTransform& fieldToWorld = field.getWorldTransform();
    const btTransform worldToField = fieldToWorld.inverse();
    const btVector3 fromLocal = worldToField * from.getOrigin();
    const btVector3 toLocal = worldToField * to.getOrigin();
    const btTransform rotation(worldToField.getBasis() * to.getBasis());
    Bridge bridge(&cast, from, to, result, field, shape.getMargin());
    bridge.m_hitFraction = result.m_closestHitFraction;
    bridge.m_allowedPenetration = 0;
    btVector3 boxLo, boxHi;
    cast.getAabb(rotation, boxLo, boxHi);
    btVector3 lo = fromLocal, hi = fromLocal;
    lo.setMin(toLocal);
    hi.setMax(toLocal);
    lo += boxLo;
    hi += boxHi;

    if (from.getBasis() != to.getBasis()) {
        // A turning sweep reaches beyond both ends' bounds: every triangle, as Bullet does.
        struct Count : btTriangleCallback {
            btTriangleCallback* inner;
            int casts = 0;
            void processTriangle(btVector3* t, int part, int index) override {
                ++casts;
                inner->processTriangle(t, part, index);
            }
        } all;
        all.inner = &bridge;
        shape.processAllTriangles(&all, lo, hi);
        return all.casts;
    }
    Cull cull;
    cull.inner = &bridge;
    cull.cast = &cast;
    cull.basis = rotation.getBasis();
    cull.from = fromLocal;
    cull.to = toLocal;
    cull.lo = lo;
    cull.hi = hi;
    cull.reach = kReach + shape.getMargin();
    shape.processAllTriangles(&cull, lo, hi);
    return cull.casts;
}

}  // namespace engine
