// Animator: an animation controller's named parameters (floats and bools). The game drives its
// characters through these; the renderer and tests read them back. The parameter set is editor
// data, so a typo in a name is caught (one log line) instead of silently creating a parameter.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/Reflect.h"

namespace engine {

class Animator : public Component {
  public:
    struct Parameter {
        std::string name;
        bool isBool = false;
        float value = 0;  // bools are 0 or 1
    };
    /// Editor data: the controller's parameters with their start values.
    std::vector<Parameter> parameters;
    /// Playback speed of the controller's clips.
    float speed = 1;

    float GetFloat(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    bool GetBool(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool HasParameter(std::string_view name) const { return Find(name) != nullptr; }
    /// A parameter's value whatever its kind (a bool as 0 or 1), 0 for an unknown name; for
    /// readers such as a pose rig that take any parameter as a weight. Logs nothing.
    float Value(std::string_view name) const {
        const Parameter* p = Find(name);
        return p ? p->value : 0.0f;
    }

    /// Where a parameter stands in `parameters` (the first of that name), -1 when none: for
    /// readers that look a name up once and read it by place every frame.
    int IndexOf(std::string_view name) const {
        const Parameter* p = Find(name);
        return p ? static_cast<int>(p - parameters.data()) : -1;
    }

    template <class B>
    static void Reflect(B& b) {
        b.Field("parameters", &Animator::parameters);
        b.Field("speed", &Animator::speed);
    }

  private:
    const Parameter* Find(std::string_view name) const;
    Parameter* FindFor(std::string_view name, bool wantBool, const char* op);
};

}  // namespace engine

template <>
struct engine::RecordTraits<engine::Animator::Parameter> {
    template <class B>
    static void Describe(B& b) {
        b.Field("name", &Animator::Parameter::name);
        b.Field("isBool", &Animator::Parameter::isBool);
        b.Field("value", &Animator::Parameter::value);
    }
};
