// PlayBezier: runs every flight in progress of its scene (one component per scene, reached
// through PlayBezier::Of(scene)). Each frame every flight is ticked; each flight that reached its
// end or lost its destination is then reported once through `myEvent` with `curItem` set to it, in
// the order the flights were added, and dropped. CommitCollect and SimpleDestroy are the completion
// operations the scene wires onto that hook.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/EventHook.h"
#include "engine/data/Reflect.h"
#include "game/animation/BezierComponentClass.h"

namespace game {

class PlayBezier : public engine::Component {
  public:
    /// Invoked once per ending flight, with curItem set to it.
    engine::EventHook myEvent;
    /// The scene's PlayBezier (the one woken last); nullptr when there is none.
    static PlayBezier* Of(const engine::Scene& scene);

    /// Becomes its scene's PlayBezier.
    void Awake() override;
    /// UpdateAnim.
    void Update() override;

    /// Ticks every flight, then reports and drops the ended ones. Allocation-free once the
    /// lists have grown to the number of flights.
    void UpdateAnim();
    /// Starts a flight of `orginal` toward `destination` with arc height `h`; it first moves
    /// in the next UpdateAnim.
    void AddAnim(engine::SceneObject& orginal, engine::SceneObject& destination, float h);

    /// Hook operation: stores the flown object in the destination cart (a hidden gem under the
    /// cart's `resources`) and refreshes the fills; destroys it when the destination is gone.
    void CommitCollect();
    /// Hook operation: destroys the flown object.
    void SimpleDestroy();

    /// Flights still under way toward `destination` (not ended, their object not destroyed).
    int FlightsTo(const engine::Transform& destination) const;
    /// Ends the newest flight under way toward `destination` before it lands: its object is
    /// destroyed (what it carried was paid while it flew). False when none is under way.
    bool CancelFlightTo(const engine::Transform& destination);

    /// Flights in progress, in the order they were added.
    const std::vector<BezierComponentClass>& Flights() const { return L; }
    /// The flight being reported while myEvent runs (none otherwise).
    const BezierComponentClass* CurItem() const { return curItem ? &*curItem : nullptr; }

    template <class B>
    static void Reflect(B& b) {
        b.Field("myEvent", &PlayBezier::myEvent);
        b.Method("CommitCollect", &PlayBezier::CommitCollect);
        b.Method("SimpleDestroy", &PlayBezier::SimpleDestroy);
    }

  private:
    std::vector<BezierComponentClass> L;
    std::optional<BezierComponentClass> curItem;
    std::vector<size_t> ended;  // indices into L, reused every frame
};

}  // namespace game
