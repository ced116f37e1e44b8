// WindowRunner: the game in a desktop window. Owns the SDL window with its OpenGL context and
// renderer, the input devices (keyboard, mouse, touch, gamepads), the sound device and the
// gamepad rumble for haptics. Turns window events into the engine's focus, pause and quit
// steps and the game's input (Escape and a gamepad's Start reach the settings screen as keys),
// moves the focus of the controls on screen (Tab, D-pad), offers the settings screen quit and
// full screen (engine::AppShell), and paces the loop at the target frame rate (10 frames a
// second while the window is in the background). In the browser build the window is the page's
// canvas (WebGL 2), sound is Web Audio, haptics the Vibration API, and the browser's animation
// frames call Pass (frontend/web/BrowserLoop).
#pragma once

#include <memory>
#include <string>

#include "engine/core/Engine.h"

namespace frontend {

class WindowRunner {
  public:
    struct Config {
        std::string title = "Frostmine";
        int width = 1280;
        int height = 720;
        bool fullscreen = false;  // also when the stored setting "Fullscreen" is 1
    };

    /// Frames per second while the window does not have the focus.
    static constexpr int kBackgroundFrameRate = 10;

    WindowRunner();
    ~WindowRunner();
    WindowRunner(const WindowRunner&) = delete;
    WindowRunner& operator=(const WindowRunner&) = delete;

    /// Opens the window, its renderer and the input devices. False with a one-line `error`
    /// when there is no display or no OpenGL 3.3; nothing is left open then.
    bool Open(const Config& config, std::string& error);
    /// Runs frames until the window is closed or Quit is chosen, then runs the engine's quit
    /// step. Installs the sound device (with the stored volumes), the gamepad haptics and itself
    /// as the shell for its length. Call after Open, once the stored settings are open.
    void Run(engine::Engine& eng);

    /// One turn of the loop: the pending events, then a frame and its drawing (none while
    /// minimised; a paused game draws its menu over a frozen level). False once the window was
    /// closed or Quit chosen; the quit step is Run's. For Run and the browser's frame callback.
    bool Pass(engine::Engine& eng);
    /// Frames per second the loop runs at now: the game's rate, kBackgroundFrameRate without focus.
    int WantedFrameRate() const;
    /// The window has the keyboard focus.
    bool Focused() const;
    /// What losing the focus does (keys let go, the game's focus-loss step: it saves), at once
    /// and once: for a browser page that hides or closes before its next frame.
    void LoseFocus(engine::Engine& eng);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace frontend
