// Successes: a finished construction is seen and heard. When a bridge, the igloo or the camp's
// portal is completed in play, a banner says what it opened ("Bridge built", "Igloo open",
// "Portal open"), a burst of sparks flies out over the place, and the success sound plays once.
// What is already done when the level starts (a save brought it back) counts as done before and
// shows nothing. Two finished at once show one after the other. What a facility is for comes
// from its profile (FacilityProfile::Role), read from the level's LevelView.
// The banner fades in and out (its picture's alpha); where it stands is its MovesAside's.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Assets.h"
#include "engine/data/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/facilities/FacilityProfile.h"

namespace engine {
class Camera;
class Graphic;
}  // namespace engine

namespace game {

class AudioHolder;
class Facility;

class Successes : public engine::Component {
  public:
    /// After the guide, before the banner's MovesAside places it and the others keep clear.
    static constexpr int kExecutionOrder = -440;
    /// World units over a finished facility's area where its burst flies out.
    static constexpr float kBurstHeight = 1.5f;

    /// The banner (a picture) and its text.
    engine::Handle<engine::RectTransform> banner;
    engine::Handle<engine::Text> bannerText;
    /// A full-screen element whose children are the sparks of the burst.
    engine::Handle<engine::RectTransform> burst;
    engine::AssetRef<engine::SoundClip> sound;
    /// Seconds a banner shows, fades included.
    float seconds = 2.6f;
    float fadeSeconds = 0.35f;
    float burstSeconds = 1.1f;
    /// Canvas units the sparks fly out.
    float burstReach = 230;

    template <class B>
    static void Reflect(B& b) {
        b.Field("banner", &Successes::banner);
        b.Field("bannerText", &Successes::bannerText);
        b.Field("burst", &Successes::burst);
        b.Field("sound", &Successes::sound);
        b.Field("seconds", &Successes::seconds);
        engine::FieldAbove(b, &Successes::seconds, 0.0f);
        b.Field("fadeSeconds", &Successes::fadeSeconds);
        engine::FieldAtLeast(b, &Successes::fadeSeconds, 0.0f);
        b.Field("burstSeconds", &Successes::burstSeconds);
        engine::FieldAbove(b, &Successes::burstSeconds, 0.0f);
        b.Field("burstReach", &Successes::burstReach);
        engine::FieldAtLeast(b, &Successes::burstReach, 0.0f);
    }

    /// What the banner says for a facility of `role` once finished ("" for none).
    static std::string_view BannerOf(FacilityProfile::Role role);
    /// The longest banner text, which the level checks measure.
    static std::string_view LongestBanner();

    void Start() override;
    void LateUpdate() override;

    /// The banner's text while it shows, else "".
    std::string_view Shown() const;
    /// Sparks of the burst on the screen now.
    int SparksShown() const;
    /// Holds `text` on the banner (shown, never fading) so the level checks measure it; ""
    /// goes back to play.
    void Preview(std::string text);

    /// Every success shown in this process, oldest first (the newest 1,000), for the state
    /// summary: the scene, the banner and the unscaled time it came.
    struct Record {
        std::string scene;
        std::string text;
        double time = 0;
    };
    static const std::deque<Record>& ProcessLog();

  private:
    struct Pending {
        std::string_view text;
        engine::Vec3 at{0};
    };
    void Begin(const Pending& p, double now);
    void Animate(double now);
    void HideBurst();

    bool primed_ = false;
    std::vector<engine::Handle<Facility>> done_;  // finished when seen (or at the start)
    std::deque<Pending> queue_;
    bool showing_ = false;
    double shownAt_ = 0;
    engine::Vec3 burstAt_{0};
    std::string preview_;
    engine::Handle<AudioHolder> audio_;
    engine::Handle<engine::Camera> camera_;
    std::vector<engine::Graphic*> graphics_;  // reused
};

}  // namespace game
