// Helpers for the app tests: a fixture with a temporary data folder (over the clean process
// state every test starts with), App::Run driven in-process with scenes built in code, and a
// Probe component that writes down what each frame saw.
#pragma once

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/App.h"
#include "app/CommandLine.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/AssetDatabase.h"
#include "engine/input/Input.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/platform/Settings.h"
#include "engine/platform/TempFolder.h"
#include "tests/kit/FreshProcess.h"

namespace app::test {

/// What a Probe saw in one frame.
struct FrameSeen {
    uint64_t frame = 0;
    double unscaled = 0;
    bool space = false;
    float vertical = 0;
    float joystickV = 0;
};

/// Writes down every frame and every application step; shared by all probes of a test.
struct ProbeJournal {
    std::vector<FrameSeen> frames;
    std::vector<std::string> events;  // "focus false@3" (frame count when it came), "quit@5", ...
    int levelAtAwake = -1;
};

class Probe : public engine::Component {
  public:
    static inline ProbeJournal* journal = nullptr;
    int frameRate = 0;  // set as the target frame rate in Start when not 0

    void Awake() override {
        if (journal) journal->levelAtAwake = engine::Settings::GetInt("Level", -1);
    }
    void Start() override {
        if (frameRate) engine::Application::SetTargetFrameRate(frameRate);
    }
    void Update() override {
        using engine::Input;
        if (journal)
            journal->frames.push_back({engine::Time::FrameCount(), engine::Time::UnscaledNow(),
                                       Input::GetKeyDown("space"), Input::GetAxis("Vertical"),
                                       Input::JoystickVertical()});
    }
    void OnApplicationFocus(bool focus) override {
        Note(std::string("focus ") + (focus ? "true" : "false"));
    }
    void OnApplicationPause(bool pause) override {
        Note(std::string("pause ") + (pause ? "true" : "false"));
    }
    void OnApplicationQuit() override {
        Note("quit");
        engine::Log::Info("probe quit");
    }

  private:
    void Note(const std::string& what) {
        if (journal)
            journal->events.push_back(what + "@" + std::to_string(engine::Time::FrameCount()));
    }
};

/// Loads `next` at the end of its first frame, as the game's Load scene does.
class Hop : public engine::Component {
  public:
    std::string next;
    void Start() override { engine::SceneManager::LoadScene(next); }
};

/// Plays two sounds and a haptic impact on its first frame.
class Noisy : public engine::Component {
  public:
    void Start() override {
        engine::AudioDevice::Current().PlayOneShot({"ding", {}}, 1.0f, engine::AudioGroup::Sound);
        engine::AudioDevice::Current().PlayOneShot({"ding", {}}, 0.5f, engine::AudioGroup::Sound);
        engine::AudioDevice::Current().PlayOneShot({"clack", {}}, 1.0f, engine::AudioGroup::Sound);
        engine::Haptics::Plugin().Impact(engine::HapticStylePlugin::ImpactStyle::Medium);
    }
};

class AppTest : public ::testing::Test {
  protected:
    void SetUp() override { Probe::journal = &journal; }
    void TearDown() override { Probe::journal = nullptr; }
    /// Between two runs of the program in one test: the second starts as a new process would,
    /// with only the data folder left from the first.
    static void NewProcess() { kit::FreshProcess(); }

    /// Scenes in code: "Probe" (a Probe), "Fast" (a Probe setting 60 fps), "Hop" (loads
    /// Probe), "HopNowhere" (loads a scene that does not exist), "Noisy" (a Probe and a Noisy).
    static std::unique_ptr<engine::Scene> BuildScene(const std::string& name, std::string& error) {
        auto scene = std::make_unique<engine::Scene>(name);
        engine::SceneObject* o = scene->CreateObject("Root");
        if (name == "Probe" || name == "Noisy" || name == "Fast") {
            Probe* p = o->AddComponent<Probe>();
            if (name == "Fast") p->frameRate = 60;
            if (name == "Noisy") o->AddComponent<Noisy>();
        } else if (name == "Hop" || name == "HopNowhere") {
            o->AddComponent<Hop>()->next = name == "Hop" ? "Probe" : "Nowhere";
        } else {
            error = "No scene named \"" + name + "\"";
            return nullptr;
        }
        return scene;
    }

    /// Runs the app in-process as `frostmine args...` with the code-built scenes.
    int Run(const std::vector<std::string>& args) {
        std::vector<const char*> argv{"frostmine"};
        for (const std::string& a : args) argv.push_back(a.c_str());
        out.str("");
        err.str("");
        return App::Run(static_cast<int>(argv.size()), argv.data(), out, err, &AppTest::BuildScene);
    }
    /// The usual head of a headless run in the temporary data folder.
    std::vector<std::string> Headless(std::vector<std::string> more) const {
        std::vector<std::string> args{"--headless", "--data-dir", data.path.string()};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    /// Writes `text` to a file in the temporary folder and returns its path.
    std::string File(const std::string& name, const std::string& text) const {
        engine::test::TempFolder::WriteText(files / name, text);
        return (files / name).string();
    }
    nlohmann::json ReadJson(const std::string& path) const {
        return nlohmann::json::parse(engine::test::TempFolder::ReadText(path));
    }
    static int Lines(const std::string& text) {
        int n = 0;
        for (char c : text) n += c == '\n';
        return n;
    }

    engine::test::TempFolder data;   // the data folder of the run
    engine::test::TempFolder files;  // timelines and state files
    ProbeJournal journal;
    std::ostringstream out;
    std::ostringstream err;
};

}  // namespace app::test
