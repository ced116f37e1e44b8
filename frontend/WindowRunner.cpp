#include "frontend/WindowRunner.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSettings.h"
#include "engine/core/Time.h"
#include "engine/data/Font.h"
#include "engine/input/Input.h"
#include "engine/platform/AppShell.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Log.h"
#include "engine/platform/PreferenceKeys.h"
#include "engine/platform/Settings.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiFocus.h"
#include "engine/ui/UiSystem.h"
#include "frontend/GamepadHaptics.h"
#include "frontend/Renderer.h"
#include "frontend/SdlAudioDevice.h"
#ifdef __EMSCRIPTEN__
#include "frontend/web/BrowserLoop.h"
#include "frontend/web/VibrationHaptics.h"
#include "frontend/web/WebAudioDevice.h"
#include "frontend/web/WebPage.h"
#endif

namespace frontend {

namespace {

#ifdef __EMSCRIPTEN__
// In the browser: WebGL 2 (OpenGL ES 3.0), Web Audio, the Vibration API.
using AudioOut = WebAudioDevice;
constexpr ShaderProgram::Target kShaderTarget = ShaderProgram::Target::Es;
#else
using AudioOut = SdlAudioDevice;
constexpr ShaderProgram::Target kShaderTarget = ShaderProgram::Target::Desktop;
#endif

using engine::Vec2;
using engine::Vec4;

// Touch ids start above the mouse buttons so the UI can tell them apart.
constexpr int kFirstTouchId = 16;

std::string KeyName(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

float StickValue(Sint16 raw) {
    return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
}

}  // namespace

// The window is the game's shell too (engine::AppShell): the settings screen's quit and full
// screen, and in the browser the page's export and import of the progress.
struct WindowRunner::State : engine::AppShell {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    std::unique_ptr<Renderer> renderer;
    std::vector<SDL_GameController*> pads;
    std::set<std::string> heldKeys;  // released by hand on focus loss, when no key-up comes
    std::set<int> heldPointers;      // likewise for mouse buttons and fingers
    float stickX = 0, stickY = 0;
    bool minimised = false;
    bool focused = true;
    bool pauseSent = false;  // the engine's pause step is on (minimised)
    bool running = false;
    Uint64 last = 0;       // when the previous frame started
    Uint64 passStart = 0;  // when this pass's frame started
    bool fullscreen = false;
    bool forceFullscreen = false;

    GamepadHaptics haptics;
#ifdef __EMSCRIPTEN__
    VibrationHaptics vibration;  // in the browser the phone vibrates instead
#endif
    std::unique_ptr<AudioOut> audio;
    SilentAudioDevice silence;
    engine::Engine* engine_ = nullptr;

    ~State() {
        if (&engine::AppShell::Current() == this) engine::AppShell::SetCurrent(nullptr);
        engine::AudioDevice::SetCurrent(nullptr);
        audio.reset();
        for (SDL_GameController* p : pads) SDL_GameControllerClose(p);
        renderer.reset();  // its GL objects go while the context is still there
        if (gl) SDL_GL_DeleteContext(gl);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    Vec2 DrawableSize() const {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        return {float(std::max(w, 1)), float(std::max(h, 1))};
    }

    // Window coordinates (origin top left, in window units) to screen pixels, origin bottom left.
    Vec2 ToScreen(float x, float y) const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        const Vec2 px = DrawableSize();
        const float sx = w > 0 ? px.x / float(w) : 1.0f, sy = h > 0 ? px.y / float(h) : 1.0f;
        return {x * sx, px.y - y * sy};
    }

    void SizeChanged() {
        const Vec2 px = DrawableSize();
        engine::Screen::SetSize(int(px.x), int(px.y));
        // Points are window units (CSS pixels in a browser): a HiDPI window has more pixels.
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        engine::Screen::SetPointScale(w > 0 ? px.x / float(w) : 1.0f);
#ifdef __EMSCRIPTEN__
        const float s = engine::Screen::PointScale();
        engine::Screen::SetSafeInsets(
            {float(fm_page_safe_inset(0)) * s, float(fm_page_safe_inset(1)) * s,
             float(fm_page_safe_inset(2)) * s, float(fm_page_safe_inset(3)) * s});
#endif
    }

    engine::Scene* ActiveScene() const {
        return engine_ ? engine_->ActiveScene() : nullptr;
    }

    void ReleaseKeys() {
        for (const std::string& k : heldKeys) engine::Input::SetKeyHeld(k, false);
        heldKeys.clear();
        // Let go off every control, so nothing counts as a click and the joystick centres.
        for (int id : heldPointers) {
            const engine::Input::PointerEvent up{engine::Input::PointerEvent::Up, -1e6f, -1e6f, id};
            engine::Scene* scene = engine_ ? engine_->ActiveScene() : nullptr;
            if (!(scene && engine::UiSystem::DispatchPointer(*scene, up)))
                engine::Input::PushPointer(up);
        }
        heldPointers.clear();
    }

    // What the settings screen asks of the program around the game.
    Offers Offered() const override {
#ifdef __EMSCRIPTEN__
        // A page is left by closing its tab; it takes progress along as a file instead.
        return {false, fm_page_fullscreen(-1) >= 0, true};
#else
        return {true, true, false};
#endif
    }
    void Quit() override {
        running = false;
    }
    bool Fullscreen() const override {
#ifdef __EMSCRIPTEN__
        return fm_page_fullscreen(-1) == 1;
#else
        return fullscreen;
#endif
    }
    void SetFullscreen(bool on) override {
#ifdef __EMSCRIPTEN__
        fm_page_fullscreen(on ? 1 : 0);  // the page asks the browser (a tap just before lets it)
#else
        if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            engine::Log::Warning(std::string("Cannot change fullscreen: ") + SDL_GetError());
            return;
        }
        fullscreen = on;
        SizeChanged();
#endif
    }
    void ExportSave() override {
#ifdef __EMSCRIPTEN__
        fm_page_save_transfer(0);
#endif
    }
    void ImportSave() override {
#ifdef __EMSCRIPTEN__
        fm_page_save_transfer(1);
#endif
    }

    // The engine's pause step follows "minimised"; it runs once per change. (The settings
    // screen freezes the game's time itself.)
    void SyncPause(engine::Engine& eng) {
        const bool want = minimised;
        if (want == pauseSent) return;
        pauseSent = want;
        eng.SetPause(want);
    }

    // The UI gets first go; what it does not take goes to the on-screen joystick.
    void Pointer(engine::Engine& eng, engine::Input::PointerEvent::Kind kind, float x, float y,
                 int id) {
        using Kind = engine::Input::PointerEvent::Kind;
        const Vec2 at = ToScreen(x, y);
        if (kind == Kind::Down) heldPointers.insert(id);
        if (kind != Kind::Down && !heldPointers.contains(id)) return;  // let go before (focus loss)
        if (kind == Kind::Up) heldPointers.erase(id);
        const engine::Input::PointerEvent event{kind, at.x, at.y, id};
        engine::Scene* scene = eng.ActiveScene();
        if (scene && engine::UiSystem::DispatchPointer(*scene, event)) return;
        engine::Input::PushPointer(event);
    }

    void PadButton(engine::Engine& eng, Uint8 button) {
        if (button == SDL_CONTROLLER_BUTTON_START) {
            engine::Input::PressKey(engine::Input::kStartButton);  // the settings screen's
            return;
        }
        engine::Scene* scene = eng.ActiveScene();
        if (!scene) return;
        engine::UiFocus& focus = engine::UiFocus::Of(*scene);
        if (button == SDL_CONTROLLER_BUTTON_DPAD_RIGHT || button == SDL_CONTROLLER_BUTTON_DPAD_DOWN)
            focus.Move(1);
        if (button == SDL_CONTROLLER_BUTTON_DPAD_LEFT || button == SDL_CONTROLLER_BUTTON_DPAD_UP)
            focus.Move(-1);
        if (button == SDL_CONTROLLER_BUTTON_A) focus.Press();
        if (button == SDL_CONTROLLER_BUTTON_B) focus.Back();  // cancels a question, resumes
    }

    // Keys for the controls on screen: Tab and Shift+Tab move the focus, Enter presses it; while
    // a question or the settings are up, the arrows (and W, S) move it and Space presses too.
    // True when the key was one of them.
    bool FocusKey(engine::Engine& eng, SDL_Keycode key, Uint16 mods) {
        engine::Scene* scene = eng.ActiveScene();
        if (!scene) return false;
        engine::UiFocus& focus = engine::UiFocus::Of(*scene);
        if (key == SDLK_TAB) {
            focus.Move((mods & KMOD_SHIFT) ? -1 : 1);
            return true;
        }
        if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
            focus.Press();
            return true;
        }
        const bool up = key == SDLK_UP || key == SDLK_w || key == SDLK_LEFT;
        const bool down = key == SDLK_DOWN || key == SDLK_s || key == SDLK_RIGHT;
        if (!(up || down || key == SDLK_SPACE) || !focus.Modal()) return false;
        if (key == SDLK_SPACE)
            focus.Press();
        else
            focus.Move(up ? -1 : 1);
        return true;
    }

    void Handle(const SDL_Event& e, engine::Engine& eng);
    void DrawOverlays(engine::Engine& eng);
};

void WindowRunner::State::Handle(const SDL_Event& e, engine::Engine& eng) {
    using engine::Input;
    using Kind = Input::PointerEvent::Kind;
    switch (e.type) {
        case SDL_QUIT:
            running = false;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    SizeChanged();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    focused = true;
                    eng.SetFocus(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    if (!focused) break;  // already lost (a browser page hid first)
                    focused = false;
                    ReleaseKeys();
                    eng.SetFocus(false);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimised = true;
                    ReleaseKeys();
                    SyncPause(eng);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    minimised = false;
                    SyncPause(eng);
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN: {
            const SDL_Keycode key = e.key.keysym.sym;
            if (e.key.repeat != 0) {
                if (key != SDLK_TAB && key != SDLK_RETURN) FocusKey(eng, key, e.key.keysym.mod);
                break;
            }
            if (key == SDLK_F11) {
                SetFullscreen(!Fullscreen());
                engine::Settings::SetInt(engine::PreferenceKeys::kFullscreen, Fullscreen() ? 1 : 0);
                break;
            }
            // Escape goes to the game as a key: the settings screen cancels a question with it,
            // or opens.
            if (FocusKey(eng, key, e.key.keysym.mod)) break;
            std::string name = KeyName(key);
            Input::SetKeyHeld(name, true);
            heldKeys.insert(std::move(name));
            break;
        }
        case SDL_KEYUP: {
            std::string name = KeyName(e.key.keysym.sym);
            if (heldKeys.erase(name)) Input::SetKeyHeld(name, false);
            break;
        }
        // Touches come as finger events; SDL's mouse copies of them would count twice.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID)
                Pointer(eng, Kind::Down, float(e.button.x), float(e.button.y), e.button.button);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID)
                Pointer(eng, Kind::Up, float(e.button.x), float(e.button.y), e.button.button);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && e.motion.state != 0) {
                int button = 1;
                while (button < 32 && !(e.motion.state & SDL_BUTTON(button))) ++button;
                Pointer(eng, Kind::Move, float(e.motion.x), float(e.motion.y), button);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int w = 0, h = 0;
            SDL_GetWindowSize(window, &w, &h);
            const Kind kind = e.type == SDL_FINGERDOWN ? Kind::Down
                              : e.type == SDL_FINGERUP ? Kind::Up
                                                       : Kind::Move;
            Pointer(eng, kind, e.tfinger.x * float(w), e.tfinger.y * float(h),
                    kFirstTouchId + static_cast<int>(e.tfinger.fingerId & 0xffff));
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                pads.push_back(pad);
                haptics.SetPad(pads.front());
                engine::Log::Info(std::string("Gamepad connected: ") + SDL_GameControllerName(pad));
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            for (auto it = pads.begin(); it != pads.end(); ++it) {
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) != e.cdevice.which)
                    continue;
                SDL_GameControllerClose(*it);
                pads.erase(it);
                haptics.SetPad(pads.empty() ? nullptr : pads.front());
                stickX = stickY = 0;
                Input::SetStick(0, 0);
                break;
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stickX = StickValue(e.caxis.value);
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                stickY = -StickValue(e.caxis.value);  // SDL's y points down
            Input::SetStick(stickX, stickY);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            PadButton(eng, e.cbutton.button);
            break;
        default:
            break;
    }
}

void WindowRunner::State::DrawOverlays(engine::Engine& eng) {
    UiBatch& ui = renderer->Overlay();
    const Vec2 screen = DrawableSize();
    engine::Scene* scene = eng.ActiveScene();
    if (engine::Selectable* f = scene ? engine::UiFocus::Of(*scene).Focused() : nullptr) {
        const engine::Rect r = f->GetComponent<engine::RectTransform>()->ScreenRect();
        const float grow = 6 * screen.y / 720.0f;
        ui.Rect({r.x - grow, r.y - grow, r.width + 2 * grow, r.height + 2 * grow},
                Vec4(1, 1, 1, 0.35f), 18);
    }
}

WindowRunner::WindowRunner() = default;

WindowRunner::~WindowRunner() = default;

bool WindowRunner::Open(const Config& config, std::string& error) {
    state_.reset();
    // Left to itself SDL falls back to an invisible offscreen window when there is no display;
    // a player would see nothing. Only real displays, unless SDL_VIDEODRIVER asks otherwise
    // (Wayland needs XDG_RUNTIME_DIR, and complains on stderr when probed without one).
#ifndef __EMSCRIPTEN__  // a browser has its page's canvas and nothing else
    const char* forced = std::getenv("SDL_VIDEODRIVER");
    if (!forced || !*forced) {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        SDL_SetHint(SDL_HINT_VIDEODRIVER,
                    runtime && *runtime ? "x11,wayland,KMSDRM" : "x11,KMSDRM");
    }
#endif
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error =
            std::string("cannot open a window, no display is available (") + SDL_GetError() + ")";
        SDL_Quit();
        return false;
    }
    auto state = std::make_unique<State>();
#ifdef __EMSCRIPTEN__
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);  // WebGL 2
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);
    // Hidden until the renderer works, so a window made again (below) never flashes up.
    const Uint32 flags =
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    state->window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, config.width, config.height, flags);
    if (!state->window) {
        // Some displays offer no multisampled visuals: try again without.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        state->window =
            SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             config.width, config.height, flags);
    }
    if (state->window) state->gl = SDL_GL_CreateContext(state->window);
    // A software renderer draws a multisampled window about half as fast: there, a frame on
    // time matters more than smooth edges, so the window is made again without.
    const char* renderer =
        state->gl ? reinterpret_cast<const char*>(glGetString(GL_RENDERER)) : nullptr;
    if (renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe"))) {
        int samples = 0;
        SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples);
        if (samples > 1) {
            SDL_GL_DeleteContext(state->gl);
            SDL_DestroyWindow(state->window);
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
            state->window =
                SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                 SDL_WINDOWPOS_CENTERED, config.width, config.height, flags);
            state->gl = state->window ? SDL_GL_CreateContext(state->window) : nullptr;
        }
    }
    if (!state->gl) {
        error = std::string("cannot open an OpenGL 3.3 window (") + SDL_GetError() + ")";
        return false;  // State's destructor closes what was opened
    }
#ifndef __EMSCRIPTEN__  // in a browser the page's animation frames pace the loop (BrowserLoop)
    SDL_GL_SetSwapInterval(0);  // the loop paces itself at the target frame rate
#endif
    SDL_SetWindowMinimumSize(state->window, 320, 180);
    state->renderer = std::make_unique<Renderer>();
    if (!state->renderer->Init(kShaderTarget, error)) {
        error = "cannot start the renderer: " + error;
        return false;
    }
    // A game without a gamepad is still a game.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        engine::Log::Warning(std::string("No gamepad support: ") + SDL_GetError());
    state->forceFullscreen = config.fullscreen;
    SDL_ShowWindow(state->window);
    state->SizeChanged();
    state_ = std::move(state);
    return true;
}

void WindowRunner::Run(engine::Engine& eng) {
    if (!state_) return;
    State& s = *state_;
    s.engine_ = &eng;

    // Devices for the length of the run; the headless recorders come back afterwards.
    std::string reason;
    s.audio = AudioOut::Open(reason);
    if (!s.audio) engine::Log::Info("Playing without sound: " + reason);
    engine::AudioDevice::SetCurrent(s.audio ? static_cast<engine::AudioDevice*>(s.audio.get())
                                            : &s.silence);
    engine::AudioSettings::Apply();
    engine::AppShell::SetCurrent(&s);
#ifdef __EMSCRIPTEN__
    engine::Haptics::SetView(&s.vibration);
    engine::Haptics::SetPlugin(&s.vibration);
#else
    engine::Haptics::SetView(&s.haptics);
    engine::Haptics::SetPlugin(&s.haptics);
#endif
#ifndef __EMSCRIPTEN__  // a page cannot start full screen: only a tap may ask for it
    if (s.forceFullscreen || engine::Settings::GetInt(engine::PreferenceKeys::kFullscreen, 0) == 1)
        s.SetFullscreen(true);
#endif

    s.running = true;
    s.last = SDL_GetPerformanceCounter();
#ifdef __EMSCRIPTEN__
    // The browser calls Pass from now on; a page has no end of its run (it saves on focus loss,
    // hiding and closing instead), so the devices stay installed.
    BrowserLoop::Run(*this, eng);
    return;
#endif
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    while (Pass(eng)) {
        const double target = 1.0 / std::max(WantedFrameRate(), 1);
        const double spent =
            static_cast<double>(SDL_GetPerformanceCounter() - s.passStart) / frequency;
        if (spent < target) SDL_Delay(static_cast<Uint32>((target - spent) * 1000.0));
    }
    eng.Quit();
    engine::AppShell::SetCurrent(nullptr);
    engine::Haptics::SetView(&engine::Haptics::Headless());
    engine::Haptics::SetPlugin(nullptr);
    engine::AudioDevice::SetCurrent(nullptr);
}

bool WindowRunner::Pass(engine::Engine& eng) {
    State& s = *state_;
    SDL_Event e;
    while (SDL_PollEvent(&e)) s.Handle(e, eng);
    if (!s.running) return false;

    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const Uint64 frameStart = s.passStart = SDL_GetPerformanceCounter();
    if (s.minimised) {
        // Nothing to show: wait for the window to come back, and do not count the time.
        SDL_WaitEventTimeout(nullptr, 100);
        s.last = SDL_GetPerformanceCounter();
        return true;
    }
    eng.Frame(static_cast<float>(static_cast<double>(frameStart - s.last) / frequency));
    s.last = frameStart;

    const Vec2 px = s.DrawableSize();
    s.renderer->Begin(eng.ActiveScene(), nullptr, int(px.x), int(px.y), 0, true);
    s.DrawOverlays(eng);
    s.renderer->Finish();
    SDL_GL_SwapWindow(s.window);
    return true;
}

int WindowRunner::WantedFrameRate() const {
    // Re-read every frame: the game sets its own rate once a level starts.
    return Focused() ? engine::Application::EffectiveFrameRate() : kBackgroundFrameRate;
}

bool WindowRunner::Focused() const {
    return state_ && state_->focused;
}

void WindowRunner::LoseFocus(engine::Engine& eng) {
    State& s = *state_;
    SDL_Event e;
    while (SDL_PollEvent(&e)) s.Handle(e, eng);  // a focus loss already queued comes first
    if (!s.focused) return;
    s.focused = false;
    s.ReleaseKeys();
    eng.SetFocus(false);
}

}  // namespace frontend
