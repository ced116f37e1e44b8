// Components the data-layer tests load from fixtures: one field of every kind, a hook
// receiver, and a probe that records its life-cycle steps.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Assets.h"
#include "engine/data/EventHook.h"
#include "engine/data/Reflect.h"

namespace engine::test {

enum class Mood { Calm = 1, Angry = 2 };

struct Reward {
    int amount = 0;
    std::string label;
};

}  // namespace engine::test

FM_ENUM(engine::test::Mood, {"Calm", 1}, {"Angry", 2});

template <>
struct engine::RecordTraits<engine::test::Reward> {
    template <class B>
    static void Describe(B& b) {
        b.Field("amount", &engine::test::Reward::amount)
            .Field("label", &engine::test::Reward::label);
    }
};

namespace engine::test {

class LoaderReceiver : public Component {
  public:
    int value = 0;
    std::string note;
    std::vector<int> hits;
    std::vector<std::string> said;
    void Hit(int n) { hits.push_back(n); }
    void Say(std::string s) { said.push_back(std::move(s)); }

    template <class B>
    static void Reflect(B& b) {
        b.Field("value", &LoaderReceiver::value);
        b.Field("note", &LoaderReceiver::note);
        b.Method("Hit", &LoaderReceiver::Hit);
        b.Method("Say", &LoaderReceiver::Say);
    }
};

class LoaderAllFields : public Component {
  public:
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string label;
    Vec3 offset{0};
    Mood mood = Mood::Calm;
    std::vector<Reward> rewards;
    Handle<SceneObject> target;
    Handle<LoaderReceiver> receiver;
    TemplateRef spawn;
    AssetRef<Sprite> icon;
    EventHook onDone;

    template <class B>
    static void Reflect(B& b) {
        b.Field("flag", &LoaderAllFields::flag);
        b.Field("count", &LoaderAllFields::count);
        b.Field("speed", &LoaderAllFields::speed);
        b.Field("label", &LoaderAllFields::label);
        b.Field("offset", &LoaderAllFields::offset);
        b.Field("mood", &LoaderAllFields::mood);
        b.Field("rewards", &LoaderAllFields::rewards);
        b.Field("target", &LoaderAllFields::target);
        b.Field("receiver", &LoaderAllFields::receiver);
        b.Field("spawn", &LoaderAllFields::spawn);
        b.Field("icon", &LoaderAllFields::icon);
        b.Field("onDone", &LoaderAllFields::onDone);
    }
};

/// States a limit on its data: `target` must carry a LoaderReceiver whose value is at least
/// `min`. Reads the resolved reference, so it only works once references are resolved.
class LoaderLimits : public Component {
  public:
    int min = 0;
    Handle<SceneObject> target;
    void Validate(std::vector<std::string>& errors) const override {
        const SceneObject* t = target.Get();
        const auto* r = t ? t->GetComponent<LoaderReceiver>() : nullptr;
        if (!r)
            errors.push_back("target has no LoaderReceiver");
        else if (r->value < min)
            errors.push_back("target value " + std::to_string(r->value) + " is below " +
                             std::to_string(min));
    }
    template <class B>
    static void Reflect(B& b) {
        b.Field("min", &LoaderLimits::min);
        b.Field("target", &LoaderLimits::target);
    }
};

/// A component with an editor field called "type" (scene data names it under "component").
class LoaderTyped : public Component {
  public:
    Mood type = Mood::Calm;
    int n = 0;
    template <class B>
    static void Reflect(B& b) {
        b.Field("type", &LoaderTyped::type);
        b.Field("n", &LoaderTyped::n);
    }
};

/// Appends "Step:ObjectName" to Events() for Awake, OnEnable, Start and Update.
class LoaderProbe : public Component {
  public:
    static std::vector<std::string>& Events() {
        static std::vector<std::string> events;
        return events;
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }

  private:
    void Note(const char* step) { Events().push_back(std::string(step) + ":" + GetObject().name); }
};

}  // namespace engine::test
