// HeightFieldSweep: a convex shape swept against a height field, with the results of Bullet's
// own concave sweep (btCollisionWorld::objectQuerySingle) but fewer triangle casts. Bullet
// casts against every triangle of the grid cells around the sweep's bounds (one cell more on
// each side) that overlaps them in height; each cast is a full conservative advancement. Here
// a triangle is only cast when the swept shape can come within reach of it: its bounds meet
// the sweep's, and the sweep passes neither wholly above or below its plane nor, seen from
// above, wholly beyond one of its edges. A triangle left out
// could not have reported a hit, so the closest hit, its point, normal and fraction are the
// same, and they reach the callback in the same order.
#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

class btHeightfieldTerrainShape;

namespace engine {

/// Sweeps `cast` from `from` to `to` against `field` (whose shape is `shape`), reporting hits to
/// `result` as Bullet's sweep would. Returns the number of triangles cast (for tests).
int SweepHeightField(const btConvexShape& cast, const btTransform& from, const btTransform& to,
                     const btCollisionObject& field, const btHeightfieldTerrainShape& shape,
                     btCollisionWorld::ConvexResultCallback& result);

}  // namespace engine
