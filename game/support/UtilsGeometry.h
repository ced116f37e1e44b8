// UtilsGeometry: the game's geometry toolbox: object paths, bounds, screen boxes, mesh areas,
// angle ranges, mesh refreshes, picture comparison and navigation-mesh outlines. Static helpers
// beside the game logic (the game's Utils keeps what the game itself calls).
#pragma once

#include <compare>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Texture2D.h"
#include "engine/nav/NavMesh.h"
#include "engine/render/Bounds.h"
#include "engine/render/Mesh.h"

namespace game {

class UtilsGeometry {
  public:
    /// An outline edge: two vertex indices, the smaller first; compared by value.
    struct Edge {
        int a = 0;
        int b = 0;
        Edge() = default;
        /// Stores the pair as (smaller, larger).
        Edge(int x, int y) : a(x < y ? x : y), b(x < y ? y : x) {}
        auto operator<=>(const Edge&) const = default;
    };

    /// The object's name preceded by each ancestor's name and "/", from the root down:
    /// "World/Cart/Gem".
    static std::string FullPath(const engine::Transform& t);
    /// Total area of the mesh's triangles (0 without indices); indices past the vertices skip
    /// their triangle.
    static float CalculateSurfaceArea(const engine::Mesh& mesh);
    /// 0.5 x |(a - b) x (a - c)|.
    static float CalculateTriangleArea(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c);
    /// All-zero without children; else the point at the first child's world position grown by
    /// the world bounds of every mesh renderer on shown objects below `g` (not on `g` itself).
    static engine::Bounds GetChildrenBounds(const engine::SceneObject& g);
    /// World bounds of the mesh renderer on `g`; a zero-size box at its position when it has
    /// none.
    static engine::Bounds GetSelfBounds(const engine::SceneObject& g);
    /// Each angle brought into [-180, 180] by whole turns (180 and -180 stay as they are).
    static engine::Vec3 NormalizeRot(engine::Vec3 rot);
    /// For every mesh renderer on `a` and its shown descendants: a copy of its mesh with
    /// normals and tangents recalculated, assigned back as its shared mesh.
    static void UpdateMesh(engine::SceneObject& a);
    /// The screen rectangle (min x, min y, max x, max y, pixels) around the eight corners of
    /// GetSelfBounds(g) seen by the main camera; all zero (logged) without a main camera.
    static engine::Vec4 GetScreenBox(const engine::SceneObject& g);
    /// Whether the pictures differ in at most `tolerance` of their pixels (a pixel differs when
    /// its channels' squared differences add up to 1e-10 or more). Different pixel counts are
    /// never equal; two empty pictures are.
    static bool CompareTexture2D(const engine::Texture2D& a, const engine::Texture2D& b,
                                 float tolerance);
    /// The edges used by exactly one triangle, after merging vertices closer than 0.1 to an
    /// earlier one, in the order first seen. Triangles naming a missing vertex are skipped.
    static std::vector<Edge> ExtractEdge(const engine::NavMeshTriangulation& mesh);
};

}  // namespace game
