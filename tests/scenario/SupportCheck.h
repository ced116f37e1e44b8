// SupportCheck: finds what floats in a scene. A model is an object with a shown mesh whose
// parents have none, together with the meshes below it; it is supported when its bottom rests
// on the ground (a terrain, or the sea: meshes on the "Water" layer) within `gap` somewhere
// under it, or when it touches (boxes within `gap`) a model that is supported. What may fly
// (flights, the portals, birds) is named by object name anywhere on the model's path.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/AssetDatabase.h"
#include "engine/render/MeshRenderer.h"
#include "engine/terrain/Terrain.h"

namespace scenario::test {

struct FloatingModel {
    std::string path;
    float bottom = 0;
};

inline std::vector<FloatingModel> FloatingModels(const engine::Scene& scene, float gap,
                                                 const std::vector<std::string>& mayFly) {
    using engine::Bounds;
    using engine::MeshRenderer;
    using engine::Vec3;
    const auto shown = [](const MeshRenderer* r) {
        return r && r->IsEnabled() && r->GetObject().ActiveInHierarchy();
    };
    const int water = engine::AssetDatabase::LayerByName("Water").value_or(-1);
    struct Model {
        const engine::SceneObject* root;
        Bounds box;
        bool ground = false, supported = false;
    };
    std::vector<Model> models;
    std::vector<Bounds> seas;
    for (const MeshRenderer* r : scene.FindObjectsOfType<MeshRenderer>()) {
        if (!shown(r)) continue;
        bool top = true;
        for (const engine::Transform* p = r->GetTransform().Parent(); p && top; p = p->Parent())
            top = !shown(p->GetObject().GetComponent<MeshRenderer>());
        if (!top) continue;
        Model m{&r->GetObject(), r->WorldBounds()};
        r->GetObject().ForEachInHierarchy([&](engine::SceneObject& o) {
            const MeshRenderer* below = o.GetComponent<MeshRenderer>();
            if (&o != m.root && shown(below)) m.box.Encapsulate(below->WorldBounds());
        });
        if (m.root->layer == water)
            seas.push_back(m.box);
        else
            models.push_back(m);
    }
    const auto terrains = scene.FindObjectsOfType<engine::Terrain>();
    const auto groundUnder = [&](float x, float z, float bottom) {
        for (const engine::Terrain* t : terrains) {
            const Vec3 o = t->GetTransform().Position();
            if (x >= o.x && x <= o.x + t->size.x && z >= o.z && z <= o.z + t->size.z &&
                t->SampleHeight({x, 0, z}) >= bottom - gap)
                return true;
        }
        for (const Bounds& s : seas)
            if (x >= s.Min().x && x <= s.Max().x && z >= s.Min().z && z <= s.Max().z &&
                s.Max().y >= bottom - gap)
                return true;
        return false;
    };
    for (Model& m : models) {
        const Vec3 lo = m.box.Min(), hi = m.box.Max(), c = m.box.center;
        const float qx = (hi.x - lo.x) * 0.25f, qz = (hi.z - lo.z) * 0.25f;
        for (const auto& [x, z] : {std::pair{c.x, c.z},
                                   {c.x - qx, c.z - qz},
                                   {c.x + qx, c.z - qz},
                                   {c.x - qx, c.z + qz},
                                   {c.x + qx, c.z + qz}})
            m.ground = m.ground || groundUnder(x, z, lo.y);
        m.supported = m.ground;
    }
    const auto touch = [&](const Bounds& a, const Bounds& b) {
        for (int k = 0; k < 3; ++k)
            if (a.Min()[k] > b.Max()[k] + gap || b.Min()[k] > a.Max()[k] + gap) return false;
        return true;
    };
    for (bool grew = true; grew;) {
        grew = false;
        for (Model& m : models)
            if (!m.supported)
                for (const Model& other : models)
                    if (other.supported && touch(m.box, other.box)) {
                        m.supported = grew = true;
                        break;
                    }
    }
    std::vector<FloatingModel> out;
    for (const Model& m : models) {
        if (m.supported) continue;
        bool allowed = false;
        for (const engine::Transform* t = &m.root->GetTransform(); t && !allowed; t = t->Parent())
            allowed = std::find(mayFly.begin(), mayFly.end(), t->GetObject().name) != mayFly.end();
        if (!allowed) out.push_back({m.root->Path(), m.box.Min().y});
    }
    return out;
}

}  // namespace scenario::test
