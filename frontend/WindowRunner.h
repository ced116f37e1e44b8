// WindowRunner: the game in a desktop window. Owns the SDL window and input devices, feeds
// keyboard, mouse, touch and gamepad into engine::Input, turns window events into the engine's
// focus, pause and quit steps, and paces the frame loop at the target frame rate. For now the
// window only clears to the sky colour; the renderer comes later.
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
    };

    WindowRunner();
    ~WindowRunner();
    WindowRunner(const WindowRunner&) = delete;
    WindowRunner& operator=(const WindowRunner&) = delete;

    /// Opens the window and the input devices. False with a one-line `error` when there is no
    /// display (or SDL cannot start); nothing is left open then.
    bool Open(const Config& config, std::string& error);
    /// Runs frames until the window is closed, then runs the engine's quit step. Call after Open.
    void Run(engine::Engine& eng);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace frontend
