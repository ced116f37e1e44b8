/*
 * Turns Animator parameters into bone poses once per frame. Start resolves each channel's bone to
 * an index into one shared bone list and records the rest poses; LateUpdate then eases each clip's
 * weight, advances its wave, gathers offsets per bone in clip order and writes rest plus offset.
 * The per-clip vectors run parallel to `clips`, so Start has to run again after clips or channels
 * are added.
 */
#include "engine/anim/PoseRig.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/RegisterComponent.h"

namespace engine {

FM_REGISTER_COMPONENT(PoseRig);

namespace {

constexpr float kTwoPi = 6.28318531f;

}  // namespace

float PoseRig::WaveAt(Wave wave, float cycles) {
    const float f = cycles - std::floor(cycles);
    switch (wave) {
        case Wave::Sine:
            return std::sin(kTwoPi * f);
        case Wave::Bounce:
            return std::abs(std::sin(kTwoPi * f));
        case Wave::Strike:
            // Up from -1 to 1 over 70 % of the period (eased), then down in the rest.
            if (f < 0.7f) {
                // Smoothstep eases both ends of the rise: f = 0.35 gives t = 0.5 and a value of 0.
                const float t = f / 0.7f;
                return -1.0f + 2.0f * t * t * (3.0f - 2.0f * t);
            }
            // Starts at 1, where the rise ended, and falls evenly: f = 0.85 gives 0.
            return 1.0f - 2.0f * ((f - 0.7f) / 0.3f);
        case Wave::Ramp:
            return 2.0f * f - 1.0f;
    }
    return 0.0f;
}

void PoseRig::Validate(std::vector<std::string>& errors) const {
    const Animator* anim = GetObject().GetComponent<Animator>();
    // An empty name passes because it means "no parameter"; without an Animator, every other name
    // is an error.
    auto knows = [&](const std::string& name) {
        return name.empty() || (anim && anim->HasParameter(name));
    };
    for (const Clip& c : clips) {
        const std::string clip = "clip \"" + c.name + "\"";
        if (!knows(c.parameter))
            errors.push_back(clip + ": no Animator parameter \"" + c.parameter +
                             "\" on this object");
        if (!knows(c.speedParameter))
            errors.push_back(clip + ": no Animator parameter \"" + c.speedParameter +
                             "\" on this object");
        // Written as a negation so that NaN is refused as well.
        if (!(c.period > 0)) errors.push_back(clip + ": period must be above 0");
        if (!(c.blend > 0)) errors.push_back(clip + ": blend must be above 0");
        for (const Channel& ch : c.channels)
            if (!GetTransform().Find(ch.bone))
                errors.push_back(clip + ": no bone \"" + ch.bone + "\" below this object");
    }
}

void PoseRig::Start() {
    bones_.clear();
    channelBone_.assign(clips.size(), {});
    weights_.assign(clips.size(), 0.0f);
    cycles_.assign(clips.size(), 0.0);
    const Animator* anim = GetObject().GetComponent<Animator>();
    for (size_t i = 0; i < clips.size(); ++i) {
        const Clip& c = clips[i];
        // Start in the pose the parameters ask for, not blending in from nothing.
        weights_[i] = c.parameter.empty() ? 1.0f
                      : anim              ? std::clamp(anim->Value(c.parameter), 0.0f, 1.0f)
                                          : 0.0f;
        for (const Channel& ch : c.channels) {
            Transform* t = GetTransform().Find(ch.bone);
            int index = -1;
            // Channels that name the same bone share one entry, so their offsets combine and its
            // rest pose is taken once.
            for (size_t b = 0; b < bones_.size(); ++b)
                if (bones_[b].transform.Get() == t) index = int(b);
            if (t && index < 0) {
                bones_.push_back(Bone{t, t->LocalRotation(), t->LocalPosition(), {}, {}});
                index = int(bones_.size()) - 1;
            }
            // A missing bone is stored as -1 rather than skipped, which keeps these indices in
            // step with the clip's channels.
            channelBone_[i].push_back(index);
        }
    }
}

void PoseRig::LookUpParameters(const Animator* anim) {
    const void* list = anim ? anim->parameters.data() : nullptr;
    const size_t count = anim ? anim->parameters.size() : 0;
    // The cached places hold while the Animator, the address and length of its list, and the
    // number of clips are the same; names are not compared again.
    if (lookups_.size() == clips.size() && anim == lookedUpIn_ && list == lookedUpList_ &&
        count == lookedUpCount_)
        return;
    lookups_.assign(clips.size(), {});
    for (size_t i = 0; anim && i < clips.size(); ++i) {
        if (!clips[i].parameter.empty()) lookups_[i].weight = anim->IndexOf(clips[i].parameter);
        if (!clips[i].speedParameter.empty())
            lookups_[i].speed = anim->IndexOf(clips[i].speedParameter);
    }
    lookedUpIn_ = anim;
    lookedUpList_ = list;
    lookedUpCount_ = count;
}

void PoseRig::LateUpdate() {
    const Animator* anim = GetObject().GetComponent<Animator>();
    LookUpParameters(anim);
    // An unknown name reads as 0, as Animator::Value does.
    auto value = [&](int index) {
        return index < 0 ? 0.0f : anim->parameters[size_t(index)].value;
    };
    const float dt = Time::DeltaTime();
    for (Bone& b : bones_) b.turn = b.move = Vec3(0);
    for (size_t i = 0; i < clips.size() && i < weights_.size(); ++i) {
        const Clip& c = clips[i];
        if (!(c.period > 0)) continue;  // refused at load; a rig built in code may still have it
        const Lookup& at = lookups_[i];
        const float target = c.parameter.empty() ? 1.0f
                             : anim              ? std::clamp(value(at.weight), 0.0f, 1.0f)
                                                 : 0.0f;
        // The step is capped at the whole gap, so a long frame cannot overshoot: with blend 8, a
        // dt of 0.025 closes 20 % of it, and a dt of 0.25 lands on the target.
        weights_[i] += (target - weights_[i]) * std::min(1.0f, c.blend * dt);
        // A negative speed counts as 0, which holds the wave still instead of running it
        // backwards.
        const float pace =
            c.speedParameter.empty() || !anim ? 1.0f : std::max(value(at.speed), 0.0f);
        // Wrapping at a whole number of periods leaves the fraction alone and keeps the value
        // small enough to stay precise as a float. This runs before the weight test, so a clip at
        // weight 0 keeps its rhythm.
        cycles_[i] = std::fmod(cycles_[i] + double(dt * pace / c.period), 1000.0);
        const float w = weights_[i];
        if (w == 0) continue;  // a clip that is off adds nothing and blends nothing away
        for (size_t k = 0; k < c.channels.size(); ++k) {
            const int index = channelBone_[i][k];
            if (index < 0) continue;
            const Channel& ch = c.channels[k];
            const float v = WaveAt(c.wave, float(cycles_[i]) + ch.phase);
            const Vec3 turn = ch.rotation + ch.swing * v, move = ch.lift * v;
            Bone& b = bones_[size_t(index)];
            if (c.additive) {
                b.turn += turn * w;
                b.move += move * w;
            } else {
                // Blends away what earlier clips gathered, so clip order matters: 10 degrees so
                // far, 30 from this clip and a weight of 0.25 make 15.
                b.turn = glm::mix(b.turn, turn, w);
                b.move = glm::mix(b.move, move, w);
            }
        }
    }
    for (Bone& b : bones_) {
        Transform* t = b.transform.Get();
        if (!t) continue;
        // A bone that stands as this rig left it and is to stand so again is not written:
        // writing marks everything below it moved.
        if (b.posed && b.turn == b.postedTurn && b.move == b.postedMove &&
            t->LocalRotation() == b.postedRotation && t->LocalPosition() == b.postedPosition)
            continue;
        // With the rest rotation on the left, the offset turns about the bone's own rest axes; the
        // move below is added in the parent's axes.
        t->SetLocalRotation(b.restRotation * QuatFromEuler(b.turn));
        t->SetLocalPosition(b.restPosition + b.move);
        b.posed = true;
        b.postedTurn = b.turn;
        b.postedMove = b.move;
        // Read back from the transform, so the exact comparison above tests what it really holds;
        // a bone moved by other code fails it and is posed again.
        b.postedRotation = t->LocalRotation();
        b.postedPosition = t->LocalPosition();
    }
}

}  // namespace engine
