#include "game/facilities/Facility_CrystalPieces.h"

#include "engine/core/Scene.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/RegisterComponent.h"
#include "engine/data/Template.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "game/facilities/FacilityArea.h"
#include "game/player/PlayerCTRL.h"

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
    UpdateObjHolder(completePrefab, true);
    Facility::CompleteConstruction(respawn);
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
