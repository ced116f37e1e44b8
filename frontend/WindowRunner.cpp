#include "frontend/WindowRunner.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>
#include <vector>

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiSystem.h"
#include "frontend/Renderer.h"

namespace frontend {

namespace {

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

struct WindowRunner::State {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    std::unique_ptr<Renderer> renderer;
    std::vector<SDL_GameController*> pads;
    std::set<std::string> heldKeys;  // released by hand on focus loss, when no key-up comes
    float stickX = 0, stickY = 0;
    bool minimised = false;
    bool running = false;

    ~State() {
        for (SDL_GameController* p : pads) SDL_GameControllerClose(p);
        renderer.reset();  // its GL objects go while the context is still there
        if (gl) SDL_GL_DeleteContext(gl);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    float FlipY(float y) const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        return static_cast<float>(h) - y;  // the engine's screen origin is the bottom left
    }

    // The UI gets first go; what it does not take goes to the on-screen joystick.
    void Pointer(engine::Engine& eng, engine::Input::PointerEvent::Kind kind, float x, float y, int id) {
        const engine::Input::PointerEvent event{kind, x, FlipY(y), id};
        engine::Scene* scene = eng.ActiveScene();
        if (scene && engine::UiSystem::DispatchPointer(*scene, event)) return;
        engine::Input::PushPointer(event);
    }

    void SizeChanged() {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        if (w > 0 && h > 0) engine::Screen::SetSize(w, h);
    }

    void ReleaseKeys() {
        for (const std::string& k : heldKeys) engine::Input::SetKeyHeld(k, false);
        heldKeys.clear();
    }

    void Handle(const SDL_Event& e, engine::Engine& eng);
};

void WindowRunner::State::Handle(const SDL_Event& e, engine::Engine& eng) {
    using engine::Input;
    using Kind = Input::PointerEvent::Kind;
    switch (e.type) {
        case SDL_QUIT: running = false; break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED: SizeChanged(); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: eng.SetFocus(true); break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    ReleaseKeys();
                    eng.SetFocus(false);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    if (!minimised) {
                        minimised = true;
                        eng.SetPause(true);
                    }
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    if (minimised) {
                        minimised = false;
                        eng.SetPause(false);
                    }
                    break;
                default: break;
            }
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat == 0) {
                std::string name = KeyName(e.key.keysym.sym);
                Input::SetKeyHeld(name, true);
                heldKeys.insert(std::move(name));
            }
            break;
        case SDL_KEYUP: {
            std::string name = KeyName(e.key.keysym.sym);
            Input::SetKeyHeld(name, false);
            heldKeys.erase(name);
            break;
        }
        // Touches come as finger events; SDL's mouse copies of them would count twice.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID)
                Pointer(eng, Kind::Down, static_cast<float>(e.button.x), static_cast<float>(e.button.y), e.button.button);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID)
                Pointer(eng, Kind::Up, static_cast<float>(e.button.x), static_cast<float>(e.button.y), e.button.button);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && e.motion.state != 0) {
                int button = 1;
                while (button < 32 && !(e.motion.state & SDL_BUTTON(button))) ++button;
                Pointer(eng, Kind::Move, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), button);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int w = 0, h = 0;
            SDL_GetWindowSize(window, &w, &h);
            const Kind kind = e.type == SDL_FINGERDOWN ? Kind::Down : e.type == SDL_FINGERUP ? Kind::Up : Kind::Move;
            Pointer(eng, kind, e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h),
                    kFirstTouchId + static_cast<int>(e.tfinger.fingerId & 0xffff));
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                pads.push_back(pad);
                engine::Log::Info(std::string("Gamepad connected: ") + SDL_GameControllerName(pad));
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            for (auto it = pads.begin(); it != pads.end(); ++it) {
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) != e.cdevice.which) continue;
                SDL_GameControllerClose(*it);
                pads.erase(it);
                stickX = stickY = 0;
                Input::SetStick(0, 0);
                break;
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stickX = StickValue(e.caxis.value);
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stickY = -StickValue(e.caxis.value);  // SDL's y points down
            Input::SetStick(stickX, stickY);
            break;
        default: break;
    }
}

WindowRunner::WindowRunner() = default;

WindowRunner::~WindowRunner() = default;

bool WindowRunner::Open(const Config& config, std::string& error) {
    state_.reset();
    // Left to itself SDL falls back to an invisible offscreen window when there is no display;
    // a player would see nothing. Only real displays, unless SDL_VIDEODRIVER asks otherwise
    // (Wayland needs XDG_RUNTIME_DIR, and complains on stderr when probed without one).
    const char* forced = std::getenv("SDL_VIDEODRIVER");
    if (!forced || !*forced) {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        SDL_SetHint(SDL_HINT_VIDEODRIVER, runtime && *runtime ? "x11,wayland,KMSDRM" : "x11,KMSDRM");
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open a window, no display is available (") + SDL_GetError() + ")";
        SDL_Quit();
        return false;
    }
    auto state = std::make_unique<State>();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    state->window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                                     config.height, flags);
    if (!state->window) {
        // Some displays offer no multisampled visuals: try again without.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        state->window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                         config.width, config.height, flags);
    }
    if (state->window) state->gl = SDL_GL_CreateContext(state->window);
    if (!state->gl) {
        error = std::string("cannot open an OpenGL 3.3 window (") + SDL_GetError() + ")";
        return false;  // State's destructor closes what was opened
    }
    SDL_GL_SetSwapInterval(0);  // the loop paces itself at the target frame rate
    state->renderer = std::make_unique<Renderer>();
    if (!state->renderer->Init(ShaderProgram::Target::Desktop, error)) {
        error = "cannot start the renderer: " + error;
        return false;
    }
    // A game without a gamepad is still a game.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        engine::Log::Warning(std::string("No gamepad support: ") + SDL_GetError());
    state->SizeChanged();
    state_ = std::move(state);
    return true;
}

void WindowRunner::Run(engine::Engine& eng) {
    if (!state_) return;
    State& s = *state_;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    s.running = true;
    while (s.running) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) s.Handle(e, eng);
        if (!s.running) break;

        const Uint64 frameStart = SDL_GetPerformanceCounter();
        eng.Frame(static_cast<float>(static_cast<double>(frameStart - last) / frequency));
        last = frameStart;

        int pw = 0, ph = 0;
        SDL_GL_GetDrawableSize(s.window, &pw, &ph);
        s.renderer->Begin(eng.ActiveScene(), nullptr, pw, ph, 0, true);
        s.renderer->Finish();
        SDL_GL_SwapWindow(s.window);

        // Re-read every frame: the game sets its own rate once a level starts.
        const double target = 1.0 / engine::Application::EffectiveFrameRate();
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / frequency;
        if (spent < target) SDL_Delay(static_cast<Uint32>((target - spent) * 1000.0));
    }
    eng.Quit();
}

}  // namespace frontend
