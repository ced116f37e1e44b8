// BrowserLoop: the window's loop in a browser page. The browser calls it on every animation
// frame; it runs one WindowRunner pass when the game's frame interval has passed (30 a second,
// 10 without focus), moves to a 10-a-second timer while the page is hidden (animation frames
// stop there), and writes the data folder to the browser's storage whenever the focus goes or
// the page hides or closes, after the game's own focus-loss step has saved.
#pragma once

namespace engine {
class Engine;
}

namespace frontend {

class WindowRunner;

class BrowserLoop {
  public:
    /// Hands `runner`'s loop to the browser and returns; `runner` and `eng` must live as long as
    /// the page. Quit from the menu ends the loop after the quit step.
    static void Run(WindowRunner& runner, engine::Engine& eng);
};

}  // namespace frontend
