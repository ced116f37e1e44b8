/*
 * Runs a facility through construction, operation, exhaustion and respawn. Awake turns the edited
 * lists into maps, Start forces the initial status, and from then on Update drives one shared
 * countdown whose meaning depends on the status. Taps either pay for the construction or switch
 * operation on and off, and payment leads through Invest to SetStatus. SetStatus hands over to the
 * handler of the new status, which swaps or scales the model and sets flags and timers. The
 * profile methods describe the same state to readers without changing it.
 */
#include "game/facilities/Facility.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Instantiate.h"
#include "engine/data/RegisterComponent.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/tween/Tween.h"
#include "game/core/IdleEngine.h"
#include "game/facilities/FacilityHolder.h"
#include "game/player/PlayerCTRL.h"

namespace game {

FM_REGISTER_COMPONENT(Facility);

// ---------------------------------------------------------------------------------------------
// Life cycle.

void Facility::Awake() {
    const std::string where = GetObject().Path() + ": " + TypeName();
    costs = Utils::ListToDict(costsTmp, where + ".costsTmp");
    products = Utils::ListToDict(productsTmp, where + ".productsTmp");
    // A second, untouched copy of the base amounts: UpdateProduct overwrites products and needs
    // the originals to start from.
    products0 = Utils::ListToDict(productsTmp, where + ".productsTmp");
    // Payments lower this copy, while costs keeps the full price for Profile and WholePrice.
    remainCosts = costs;
    id = GetScene().FindObjectOfType<IdleEngine>();
    remain = capacity;
    player = GetScene().FindObjectOfType<PlayerCTRL>();
}

// Awake looks the manager up in the same way, so an error here means id stays empty and both
// PayStep and TapComplete do nothing.
void Facility::ValidateSceneLinks(std::vector<std::string>& errors) const {
    if (!GetScene().FindObjectOfType<IdleEngine>())
        errors.push_back("the scene has no shown IdleEngine: nothing can be paid or earned here");
}

// The force flag matters: status already begins as Constructing, so an unforced call with that
// initial status would return early and leave the facility without its construction model.
void Facility::Start() {
    SetStatus(initStatus, true, true, false);
}

FacilityProfile Facility::StartProfile() const {
    FacilityProfile p;
    const bool constructing = status == Status::Constructing;
    p.answering = constructing ? enableConstruct : enableOperate;
    p.done = !constructing;
    return p;
}

FacilityProfile Facility::StepwiseProfile(FacilityProfile::Role role, int paid, int total,
                                          const engine::Handle<engine::Text>& text) const {
    FacilityProfile p = StartProfile();
    p.role = role;
    p.payment = FacilityProfile::Payment::Stepwise;
    p.paid = paid;
    p.total = total;
    p.label = FacilityProfile::Label::Progress;
    p.sign.text = text;
    return p;
}

// With 7 held, a step of 5 and room for 3, the payment is 3. A type missing from the wallet counts
// as 0 held, and a price already met (room 0) ends the call before the haptic impact.
int Facility::PayStep(Resource::Type type, int step, int room, int& paid) {
    IdleEngine* manager = Id();
    if (!manager) return 0;
    const int* held = manager->resources.Find(type);
    const int a = std::min({held ? *held : 0, step, room});
    if (a <= 0) return 0;
    Utils::HapticImpact(0);
    paid += a;
    manager->Consume(type, a);
    return a;
}

std::string Facility::StepLabel(int paid, int total) {
    return std::to_string(paid) + "/" + std::to_string(total);
}

// Gems beside coins keep both figures: 5 gems and 30 coins give total 5 and coins 30. Coins alone
// move into total, so 30 coins give total 30 and coins 0, and the price is not counted twice.
FacilityProfile Facility::Profile() const {
    FacilityProfile p = StartProfile();
    // The base construction's price: its gems, and the coins beside them; a price in coins
    // alone is counted in coins.
    p.total = Utils::Amount(costs, Resource::Type::Gem);
    p.coins = Utils::Amount(costs, Resource::Type::Coin);
    if (p.total == 0 && p.coins > 0) {
        p.takes = Resource::Type::Coin;
        p.total = p.coins;
        p.coins = 0;
    }
    // The base price is paid in one go, so progress is either nothing or everything.
    p.paid = p.done ? p.total : 0;
    return p;
}

// A price of 0 or less counts as fully paid, which also avoids dividing by zero. Paying 3 of 4
// gives 0.75, and overpayment stops at 1.
float FacilityProfile::Fraction() const {
    if (total <= 0) return 1;
    return std::clamp(float(paid) / float(total), 0.0f, 1.0f);
}

std::string FacilityProfile::LabelText() const {
    switch (label) {
        case Label::Progress:
            return Facility::StepLabel(paid, total);
        case Label::Rate:
            return std::to_string(rateIn) + "->" + std::to_string(rateOut);
        case Label::None:
            break;
    }
    return "";
}

engine::Vec3 Facility::Area() const {
    if (const engine::SceneObject* circle = interactCircle.Get();
        circle && circle->ActiveInHierarchy())
        return circle->GetTransform().Position();
    if (const auto* holder = GetObject().GetComponentInChildren<FacilityHolder>())
        return holder->GetTransform().Position();
    return GetTransform().Position();
}

float Facility::AreaRadius() const {
    const engine::SceneObject* circle = interactCircle.Get();
    if (!circle || !circle->ActiveInHierarchy()) return 0;
    // The absolute value keeps the radius positive under a mirrored scale; a width of -3 gives
    // 1.5.
    return 0.5f * std::fabs(circle->GetTransform().LossyScale().x);
}

// While ticks are disabled the countdown stands still and later resumes where it stopped.
// Abandonment has no such switch, so recycling goes on whether or not the player is there.
void Facility::Update() {
    const float dt = engine::Time::DeltaTime();
    switch (status) {
        case Status::Constructing:
            if (!enableConstruct) return;
            tRemain -= dt;
            if (tRemain <= 0) {
                // Reloaded before Construct, so that a status change made inside the tick can set
                // its own countdown without being overwritten. The same order holds for Operate
                // below, where Abandon may set tRecycle.
                tRemain = tConstruct;
                Construct();
            }
            return;
        case Status::Completed: {
            if (!enableOperate) return;
            const IdleEngine* manager = Id();
            // Mine speed shortens the wait by draining the countdown faster: at speed 2, an
            // interval of 1 second passes in half a second. Without a manager the speed is 1.
            tRemain -= dt * (manager ? manager->mineSpeed : 1.0f);
            if (tRemain <= 0) {
                tRemain = tInterval;
                Operate();
            }
            return;
        }
        case Status::Abandoned:
            tRemain -= dt;
            if (tRemain <= 0) SetStatus(Status::Completed, false, false, true);
            return;
    }
}

IdleEngine* Facility::Id() const {
    return id.Get();
}

// Works from products0 so that repeated calls do not add up: a base of 2 with strength 3 gives 5
// however often this runs.
void Facility::UpdateProduct() {
    const int strength = Id() ? Id()->mineStrength : 0;
    for (const auto& [key, n] : products0) products[key] = n + strength;
}

// ---------------------------------------------------------------------------------------------
// Tap protocol.

void Facility::Tap() {
    switch (status) {
        case Status::Constructing:
            TapComplete();
            break;
        case Status::Completed:
            TapOperate();
            break;
        case Status::Abandoned:
            break;
    }
}

void Facility::TapStop() {
    switch (status) {
        case Status::Constructing:
            TapStopComplete();
            break;
        case Status::Completed:
            TapStopOperate();
            break;
        case Status::Abandoned:
            break;
    }
}

void Facility::TapComplete() {
    if (status != Status::Constructing || !completePrefab) return;
    IdleEngine* manager = Id();
    if (!manager || !manager->Consume(remainCosts)) return;
    // The gem count must be read before Invest, which brings remainCosts down to zero.
    const int* gems = remainCosts.Find(Resource::Type::Gem);
    StartSpend(gems ? *gems : 0);
    // The same map serves as payment and as debt, so every positive entry is cleared and the
    // facility completes at once.
    Invest(remainCosts, remainCosts, Status::Completed);
}

void Facility::TapOperate() {
    if (status == Status::Completed) enableOperate = true;
}

void Facility::TapStopOperate() {
    if (status == Status::Completed) enableOperate = false;
}

void Facility::StartSpend(int m) {
    if (PlayerCTRL* p = player.Get()) StartCoroutine(p->SpendCoroutine(m, false));
}

// ---------------------------------------------------------------------------------------------
// Payment.

ResourceMap Facility::Invest(const ResourceMap& inputs, ResourceMap& remains, Status s) {
    // Works on copies because inputs and remains may be the same map; remains is replaced only
    // after the loop. Paying 8 gems towards 5 gems and 10 coins returns 3 gems and leaves the 10
    // coins owed, so the status does not change.
    ResourceMap left = inputs;
    ResourceMap need = remains;
    for (const auto& [type, in] : inputs) {
        const int* r = remains.Find(type);
        // A type that is not owed stays whole in the returned remainder.
        if (!r) continue;
        const int m = std::min(*r, in);
        need[type] -= m;
        left[type] -= m;
    }
    remains = std::move(need);
    if (CheckComplete(remains)) SetStatus(s, false, false, false);
    return left;
}

void Facility::CompleteAsRestored() {
    if (status != Status::Constructing) return;
    // Writes only to keys that already exist, so the map does not grow while it is being walked.
    for (const auto& entry : remainCosts) remainCosts[entry.first] = 0;
    SetStatus(Status::Completed, true, false, false);
}

// Negative amounts count as 0. The sum is kept in 64 bits and capped, so two costs of 2000000000
// give the largest int instead of overflowing.
int Facility::WholePrice() const {
    int64_t sum = 0;
    for (const auto& [type, n] : costs) sum += std::max(n, 0);
    return static_cast<int>(std::min<int64_t>(sum, std::numeric_limits<int>::max()));
}

// An empty map is complete, so a facility without costs has nothing left to pay.
bool Facility::CheckComplete(const ResourceMap& remain) {
    for (const auto& [type, n] : remain)
        if (n > 0) return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Status machine and models.

void Facility::SetStatus(Status s, bool /*immediate*/, bool force, bool respawn) {
    if (!force && s == status) return;
    // Set before the handlers run, so overridden handlers already see the new status.
    status = s;
    switch (s) {
        case Status::Abandoned:
            Abandon();
            break;
        case Status::Completed:
            CompleteConstruction(respawn);
            break;
        case Status::Constructing:
            StartConstruction();
            break;
    }
}

void Facility::StartConstruction() {
    UpdateObjHolder(constructingPrefab, false);
    status = Status::Constructing;
    enableOperate = false;
}

void Facility::CompleteConstruction(bool respawn) {
    // A respawn keeps the existing holder and grows it by 4, undoing the 0.25 of Abandon: a model
    // of scale 2 shrinks to 0.5 and returns to 2. A first completion needs the other template
    // instead.
    if (respawn)
        ScaleAndSpin(4.0f);
    else
        UpdateObjHolder(completePrefab, false);
    status = Status::Completed;
    tRemain = tInterval;
    remain = capacity;
}

void Facility::Abandon() {
    ScaleAndSpin(0.25f);
    status = Status::Abandoned;
    // CompleteConstruction does not switch this back on, so a respawned facility waits for a new
    // TapOperate.
    enableOperate = false;
    tRemain = tRecycle;
}

void Facility::ScaleAndSpin(float factor) {
    engine::SceneObject* holder = objHolder.Get();
    if (!holder) return;
    engine::Transform& t = holder->GetTransform();
    engine::Tween::Scale(t, t.LocalScale() * factor, 1.0f);
    const int yaw = engine::Random::Range(-180, 180);
    engine::Tween::Rotate(t, engine::Vec3(0, static_cast<float>(yaw), 0), 1.0f);
}

void Facility::UpdateObjHolder(const engine::TemplateRef& g, bool useHolder) {
    // Leaving before anything is destroyed keeps the old model in place; the same holds when the
    // copy fails below.
    if (!g) {
        engine::Log::Error(GetObject().Path() + ": " + TypeName() +
                           " has no model template for its new status; the model stays");
        return;
    }
    engine::SceneObject* copy = engine::Instantiate(GetScene(), g, &GetTransform());
    if (!copy) return;  // Instantiate logged why
    copy->name = "ObjHolder";
    engine::Transform& t = copy->GetTransform();
    // The old holder's placement has to be read before it is destroyed. On the first call without
    // a holder, the copy keeps the placement Instantiate gave it.
    if (engine::SceneObject* old = objHolder.Get()) {
        const engine::Transform& o = old->GetTransform();
        t.SetLocalPosition(o.LocalPosition());
        t.SetLocalRotation(o.LocalRotation());
        if (useHolder) t.SetLocalScale(o.LocalScale());
        GetScene().Destroy(old);
    }
    objHolder = copy;
}

}  // namespace game
