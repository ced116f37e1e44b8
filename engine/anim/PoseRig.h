// PoseRig: moves a character's parts (child transforms, its "bones") through the poses its
// Animator's parameters ask for, so a character built from simple meshes idles, walks, digs and
// trades. Each clip follows one parameter: its weight eases toward the parameter's value (a
// bool as 0 or 1, a float clamped to 0 .. 1; no parameter: always 1), so poses blend into each
// other. A clip's channels turn a bone by `rotation` + `swing` x wave degrees and move it by
// `lift` x wave units, away from where the bone stood at Start; the wave runs once per `period`
// seconds (divided by the value of `speedParameter` when one is named). An additive clip adds to
// what the clips before it did; an overriding one blends it away by its weight (a dig swing
// takes the arms over from the walk). Runs in LateUpdate, after the game has set the
// parameters for the frame.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/data/Reflect.h"

namespace engine {

class Animator;

class Transform;

class PoseRig : public Component {
  public:
    enum class Wave {
        Sine,    // smooth back and forth
        Bounce,  // |sin|: twice per period, always one way (a step's bob)
        Strike,  // slow rise over most of the period, a quick fall (a pickaxe blow)
        Ramp     // -1 to 1 at an even pace, then back at once: with a swing of 180 degrees a bone
                 // turns round and round (a flock circling)
    };
    struct Channel {
        std::string bone;  // path below this object
        Vec3 rotation{0};  // degrees added while the clip is on
        Vec3 swing{0};     // degrees times the wave
        Vec3 lift{0};      // units times the wave
        float phase = 0;   // fraction of a period the wave is ahead
    };
    struct Clip {
        std::string name;
        std::string parameter;       // Animator parameter giving the weight; "" for always on
        std::string speedParameter;  // Animator float scaling the clip's pace; "" for 1
        float period = 1;
        Wave wave = Wave::Sine;
        bool additive = true;
        /// How fast the weight follows its parameter (per second).
        float blend = 8;
        std::vector<Channel> channels;
    };

    std::vector<Clip> clips;

    template <class B>
    static void Reflect(B& b) {
        b.Field("clips", &PoseRig::clips);
    }

    /// Finds the bones and keeps where each stands as its rest pose.
    void Start() override;
    void LateUpdate() override;
    /// Every bone must exist, every named parameter must be one of the Animator's, periods > 0.
    void Validate(std::vector<std::string>& errors) const override;

    /// Current weight of clip `i` (0 .. 1), for tests and tools.
    float Weight(size_t i) const { return i < weights_.size() ? weights_[i] : 0.0f; }
    /// The wave's value (-1 .. 1, or 0 .. 1 for Bounce) at `cycles` periods in.
    static float WaveAt(Wave wave, float cycles);

  private:
    struct Bone {
        Handle<Transform> transform;
        Quat restRotation{1, 0, 0, 0};
        Vec3 restPosition{0};
        Vec3 turn{0}, move{0};  // this frame's offsets
        // What this rig last wrote, from which offsets.
        bool posed = false;
        Vec3 postedTurn{0}, postedMove{0};
        Quat postedRotation{1, 0, 0, 0};
        Vec3 postedPosition{0};
    };
    std::vector<Bone> bones_;
    std::vector<std::vector<int>> channelBone_;  // per clip, per channel: index into bones_
    std::vector<float> weights_;
    std::vector<double> cycles_;  // per clip: periods run so far
    /// Per clip, where its weight and speed parameters stand in the Animator's list (-1: none).
    /// Looked up by name again only when the Animator or its parameter list changes.
    struct Lookup {
        int weight = -1, speed = -1;
    };
    std::vector<Lookup> lookups_;
    const Animator* lookedUpIn_ = nullptr;
    const void* lookedUpList_ = nullptr;
    size_t lookedUpCount_ = 0;
    void LookUpParameters(const Animator* anim);
};

}  // namespace engine

FM_ENUM(engine::PoseRig::Wave, {"Sine", 0}, {"Bounce", 1}, {"Strike", 2}, {"Ramp", 3});

template <>
struct engine::RecordTraits<engine::PoseRig::Channel> {
    template <class B>
    static void Describe(B& b) {
        b.Field("bone", &PoseRig::Channel::bone);
        b.Field("rotation", &PoseRig::Channel::rotation);
        b.Field("swing", &PoseRig::Channel::swing);
        b.Field("lift", &PoseRig::Channel::lift);
        b.Field("phase", &PoseRig::Channel::phase);
    }
};

template <>
struct engine::RecordTraits<engine::PoseRig::Clip> {
    template <class B>
    static void Describe(B& b) {
        b.Field("name", &PoseRig::Clip::name);
        b.Field("parameter", &PoseRig::Clip::parameter);
        b.Field("speedParameter", &PoseRig::Clip::speedParameter);
        b.Field("period", &PoseRig::Clip::period);
        b.Field("wave", &PoseRig::Clip::wave);
        b.Field("additive", &PoseRig::Clip::additive);
        b.Field("blend", &PoseRig::Clip::blend);
        b.Field("channels", &PoseRig::Clip::channels);
    }
};
