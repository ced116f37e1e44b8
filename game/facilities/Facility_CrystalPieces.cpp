#include "game/facilities/Facility_CrystalPieces.h"

#include "engine/core/Scene.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/RegisterComponent.h"
#include "engine/data/Template.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/tween/Tween.h"
#include "game/facilities/FacilityArea.h"
#include "game/player/PlayerCTRL.h"
#include "game/resources/Resource.h"

namespace game {

FM_REGISTER_COMPONENT(Facility_CrystalPieces);

FacilityProfile Facility_CrystalPieces::Profile() const {
    FacilityProfile p = Facility::Profile();
    p.role = FacilityProfile::Role::Mine;
    p.gives = Resource::Type::Gem;
    return p;
}

namespace {

// Direct children of a template's root, following a root that is itself a template instance
// (whose children come first, then the instance's own).
int TemplateChildCount(const engine::Template& t, int depth = 0) {
    const auto& root = t.root;
    int n = 0;
    if (auto base = root.find("template"); base != root.end() && base->is_string() && depth < 16)
        if (auto inner = engine::AssetDatabase::FindTemplate(base->get<std::string>()))
            n += TemplateChildCount(*inner, depth + 1);
    if (auto children = root.find("children"); children != root.end() && children->is_array())
        n += static_cast<int>(children->size());
    return n;
}

}  // namespace

void Facility_CrystalPieces::Awake() {
    Facility::Awake();
    ah = GetScene().FindObjectOfType<AudioHolder>();
}

void Facility_CrystalPieces::Validate(std::vector<std::string>& errors) const {
    if (!completePrefab.data) {
        errors.push_back("completePrefab is not set (the full crystal with its pieces)");
        return;
    }
    const int pieces = TemplateChildCount(*completePrefab.data);
    if (pieces < capacity)
        errors.push_back("completePrefab \"" + completePrefab.name + "\" holds " +
                         std::to_string(pieces) + " pieces, fewer than capacity " +
                         std::to_string(capacity));
}

engine::Transform* Facility_CrystalPieces::FindTipObject(const engine::Transform& holder) {
    engine::Transform* tip = nullptr;
    float best = 0;
    // A strictly higher piece replaces the tip, so of equally high pieces the earlier child
    // stays: the stable sort's first element without sorting.
    for (engine::Transform* child : holder.Children()) {
        const float y = child->Position().y;
        if (!tip || y > best) {
            tip = child;
            best = y;
        }
    }
    return tip;
}

void Facility_CrystalPieces::Operate() {
    UpdateProduct();
    StartCoroutine(MineCoroutine());
}

void Facility_CrystalPieces::CompleteConstruction(bool respawn) {
    if (!respawn || !Regrow()) UpdateObjHolder(completePrefab, true);
    Facility::CompleteConstruction(respawn);
    KeepPieces();
}

void Facility_CrystalPieces::KeepPieces() {
    engine::SceneObject* holder = objHolder.Get();
    if (!holder || slotsOf_.Get() == holder) return;
    slotsOf_ = holder;
    slots_.clear();
    for (engine::Transform* child : holder->GetTransform().Children()) {
        engine::SceneObject& piece = child->GetObject();
        Slot s;
        s.name = piece.name;
        s.position = child->LocalPosition();
        s.rotation = child->LocalRotation();
        s.scale = child->LocalScale();
        if (const auto* c = piece.GetComponent<engine::Collider>()) s.trigger = c->isTrigger;
        if (const auto* b = piece.GetComponent<engine::Rigidbody>()) {
            s.kinematic = b->isKinematic;
            s.gravity = b->useGravity;
            s.constraints = static_cast<int>(b->constraints.Get());
        }
        s.piece = &piece;
        piece.SetKeeper(this);
        slots_.push_back(std::move(s));
    }
    // Room for what can come back, so taking a piece back never grows the list.
    kept_.reserve(2 * slots_.size());
}

bool Facility_CrystalPieces::TakeBack(engine::SceneObject& piece) {
    // A piece like the model's (a mined gem), while there is room: more would only wait.
    if (!piece.GetComponent<Resource>() || kept_.size() >= 2 * slots_.size()) return false;
    piece.GetTransform().SetParent(&GetTransform(), false);  // hidden, kept with the crystal
    kept_.push_back(&piece);
    return true;
}

int Facility_CrystalPieces::KeptPieces() const {
    int n = 0;
    for (const auto& h : kept_) n += h.Get() ? 1 : 0;
    return n;
}

bool Facility_CrystalPieces::Regrow() {
    engine::SceneObject* holder = objHolder.Get();
    if (!holder || slotsOf_.Get() != holder || slots_.empty()) return false;
    auto standing = [holder](const Slot& s) {
        const engine::SceneObject* p = s.piece.Get();
        return p && !p->IsDestroyPending() && p->GetTransform().Parent() == &holder->GetTransform();
    };
    std::erase_if(kept_, [](const auto& h) { return !h.Get(); });
    size_t missing = 0;
    for (const Slot& s : slots_) missing += standing(s) ? 0 : 1;
    if (missing > kept_.size()) return false;
    // A model built afresh would not carry the old one's tweens.
    engine::Tween::Kill(holder->GetTransform());
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (standing(slots_[i])) continue;
        engine::SceneObject* piece = kept_.back().Get();
        kept_.pop_back();
        PutBack(*piece, slots_[i], static_cast<int>(i));
        slots_[i].piece = piece;
    }
    return true;
}

void Facility_CrystalPieces::PutBack(engine::SceneObject& piece, const Slot& slot, int index) {
    // As the template made it: name, place among the pieces, placement, and what a piece's
    // life changes (its collider turned trigger, its body's settings, its ride in the train).
    engine::Transform& t = piece.GetTransform();
    t.SetParent(&objHolder.Get()->GetTransform(), false);
    t.SetSiblingIndex(index);
    t.SetLocalPosition(slot.position);
    t.SetLocalRotation(slot.rotation);
    t.SetLocalScale(slot.scale);
    piece.name = slot.name;
    if (auto* c = piece.GetComponent<engine::Collider>()) c->isTrigger = slot.trigger;
    if (auto* b = piece.GetComponent<engine::Rigidbody>()) {
        b->isKinematic = slot.kinematic;
        b->useGravity = slot.gravity;
        b->constraints = static_cast<engine::Rigidbody::Constraints>(slot.constraints);
        b->velocity = b->angularVelocity = engine::Vec3(0);
    }
    if (auto* r = piece.GetComponent<Resource>()) r->Reuse();
    piece.SetActive(true);
}

void Facility_CrystalPieces::PlayMineSound() {
    const int r = engine::Random::Range(2, 10);
    FacilityArea::PlaySound(ah.Get(), static_cast<AudioHolder::SFX>(r));
}

bool Facility_CrystalPieces::BreakOffPiece() {
    engine::SceneObject* holder = objHolder.Get();
    engine::Transform* piece = holder ? FindTipObject(holder->GetTransform()) : nullptr;
    if (!piece) return false;
    piece->SetParent(nullptr, true);
    engine::SceneObject& obj = piece->GetObject();
    // Credited now, before its flight; the cart train grows so that its cart exists.
    if (Resource* r = obj.GetComponent<Resource>())
        r->TakeIntoTrain(player.Get());
    else if (PlayerCTRL* p = player.Get(); !p || !p->CarryGem(obj, nullptr))
        GetScene().Destroy(&obj);  // a piece worth nothing, with nowhere to go
    return true;
}

bool Facility_CrystalPieces::Full() const {
    const PlayerCTRL* p = player.Get();
    return p && p->IsFull();
}

engine::Routine Facility_CrystalPieces::MineCoroutine() {
    // Keys are fixed after the creation step, so the walk survives the waits.
    for (const auto& [key, ignored] : products) {
        if (Full()) co_return;
        Utils::HapticImpact(1);
        PlayMineSound();
        for (int i = 0; i < *products.Find(key) && !Full(); ++i) {
            if (!BreakOffPiece()) {
                engine::Log::Info(GetObject().Path() +
                                  ": the crystal has no piece left; mining stops");
                co_return;
            }
            co_yield engine::Wait::Seconds(0.1f);
            remain -= 1;
            if (remain <= 0) {
                SetStatus(Status::Abandoned, false, false, false);
                break;
            }
        }
        if (Full()) co_return;
    }
}

}  // namespace game
