// BezierUsage: a demo that launches a flight every half second: a new object from `prefab`
// at `start` flies to `finish` with arc height 5 (objects are left where they land unless the
// PlayBezier hook removes them).
#pragma once

#include "engine/core/Component.h"
#include "engine/data/Reflect.h"

namespace game {

class BezierUsage : public engine::Component {
  public:
    engine::Handle<engine::Transform> start;
    engine::Handle<engine::Transform> finish;
    engine::TemplateRef prefab;

    /// Counts frame time; past 0.5 s, launches one flight and keeps the remainder.
    void Update() override;

    template <class B>
    static void Reflect(B& b) {
        b.Field("start", &BezierUsage::start);
        b.Field("finish", &BezierUsage::finish);
        b.Field("prefab", &BezierUsage::prefab);
    }

  private:
    float t = 0;
    bool warned = false;
};

}  // namespace game
