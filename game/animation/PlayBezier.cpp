/*
 * Holds the flights by value and handles them in three passes per update: tick them, report the
 * ended ones through myEvent, then close the gaps in the list. CommitCollect and SimpleDestroy
 * work on curItem, which is set only during the reporting pass. FlightsTo and CancelFlightTo share
 * one test for a live flight, so a cancelled flight stops counting at once, though its entry stays
 * until an update drops it.
 */
#include "game/animation/PlayBezier.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneInstance.h"
#include "engine/data/RegisterComponent.h"
#include "engine/platform/Log.h"
#include "game/player/Cart.h"
#include "game/player/PlayerCTRL.h"
#include "game/resources/Resource.h"

namespace game {

FM_REGISTER_COMPONENT(PlayBezier);

PlayBezier* PlayBezier::Of(const engine::Scene& scene) {
    return engine::SceneInstance<PlayBezier>::Of(scene);
}

void PlayBezier::Awake() {
    engine::SceneInstance<PlayBezier>::Claim(*this);
}

void PlayBezier::Update() {
    UpdateAnim();
}

void PlayBezier::AddAnim(engine::SceneObject& orginal, engine::SceneObject& destination, float h) {
    L.emplace_back(orginal, destination, h);
}

void PlayBezier::UpdateAnim() {
    ended.clear();
    const size_t count = L.size();
    for (size_t k = 0; k < count; ++k) {
        L[k].Tick();
        // The exact comparison holds because Tick clamps t to 1.
        if (L[k].t == 1.0f || L[k].invalid) ended.push_back(k);
    }
    if (ended.empty()) return;

    // Listeners may add flights (they join L's end and move from the next frame), so L is
    // indexed, never iterated by reference, while the hook runs.
    for (size_t k : ended) {
        // A copy, so it stays valid when a listener's AddAnim makes L reallocate.
        curItem = L[k];
        myEvent.Invoke();
    }
    curItem.reset();

    // Indices in ended are ascending, so one walk is enough. With four flights and ended = {1, 3},
    // flight 2 moves to slot 1 and the list is cut to two. Flights added by listeners lie past the
    // ended indices and are kept.
    size_t out = 0, next = 0;
    for (size_t k = 0; k < L.size(); ++k) {
        if (next < ended.size() && ended[next] == k) {
            ++next;
            continue;
        }
        if (out != k) L[out] = std::move(L[k]);
        ++out;
    }
    L.erase(L.begin() + static_cast<std::ptrdiff_t>(out), L.end());
}

void PlayBezier::CommitCollect() {
    if (!curItem) {
        engine::Log::Error(
            "PlayBezier.CommitCollect: called outside a flight's end; nothing to collect");
        return;
    }
    engine::Transform* flying = curItem->orginalTransform.Get();
    // Already gone, or destroyed this frame (a payment took it in the air): nothing to store.
    if (!flying || flying->GetObject().IsDestroyPending()) return;
    engine::SceneObject& g = flying->GetObject();

    engine::Transform* dest = curItem->destinationTransform.Get();
    Cart* cart = dest ? dest->GetObject().GetComponent<Cart>() : nullptr;
    // A destination that is gone is an ordinary end and is not logged; one that exists but cannot
    // store the object is an error.
    if (dest && (!cart || !cart->resources)) {
        engine::Log::Error("PlayBezier.CommitCollect: destination \"" + dest->GetObject().Path() +
                           (cart ? "\" has a Cart without resources" : "\" has no Cart") + "; \"" +
                           g.Path() + "\" is destroyed instead");
    }
    if (cart && cart->resources) {
        flying->SetParent(cart->resources.Get(), true);
        if (Resource* r = g.GetComponent<Resource>()) r->CollectMe();
        g.SetActive(false);
    } else {
        GetScene().Destroy(&g);
    }
    if (PlayerCTRL* player = GetScene().FindObjectOfType<PlayerCTRL>()) player->UpdateCart();
}

namespace {

// Treats an object awaiting destruction as already gone, so a payment that took it is not counted
// again in the same frame.
bool UnderWay(const BezierComponentClass& f, const engine::Transform& destination) {
    const engine::Transform* flying = f.orginalTransform.Get();
    return !f.invalid && f.destinationTransform.Get() == &destination && flying &&
           !flying->GetObject().IsDestroyPending();
}

}  // namespace

int PlayBezier::FlightsTo(const engine::Transform& destination) const {
    int n = 0;
    for (const BezierComponentClass& f : L) n += UnderWay(f, destination) ? 1 : 0;
    return n;
}

bool PlayBezier::CancelFlightTo(const engine::Transform& destination) {
    for (auto it = L.rbegin(); it != L.rend(); ++it)
        if (UnderWay(*it, destination)) {
            // Reported and dropped by the next UpdateAnim like a flight that lost its object.
            it->invalid = true;
            GetScene().Destroy(&it->orginalTransform->GetObject());
            return true;
        }
    return false;
}

void PlayBezier::SimpleDestroy() {
    // Outside a report this returns silently, whereas CommitCollect logs an error.
    if (!curItem) return;
    if (engine::Transform* flying = curItem->orginalTransform.Get())
        GetScene().Destroy(&flying->GetObject());
}

}  // namespace game
