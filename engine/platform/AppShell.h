// AppShell: what the program around the game offers a player beyond the game itself: quitting,
// full screen, and taking the progress along as a file (a web page's export and import). The
// settings screen shows a button for each thing offered and asks the shell to do it. The front
// end installs its own (the desktop window, the browser page); headless runs and tests use the
// recorder, which offers what it is told to and keeps what it was asked.
#pragma once

#include <string>
#include <vector>

namespace engine {

class RecordingAppShell;

class AppShell {
  public:
    /// What a shell offers.
    struct Offers {
        bool quit = false;
        bool fullscreen = false;
        bool saveTransfer = false;  // export and import of the progress as a file
    };

    virtual ~AppShell() = default;
    virtual Offers Offered() const = 0;
    /// Ends the program the way closing its window does (the game's quit step runs).
    virtual void Quit() = 0;
    /// Whether the game fills the screen now.
    virtual bool Fullscreen() const = 0;
    virtual void SetFullscreen(bool on) = 0;
    /// Starts an export of the progress (a download in the page); the outcome comes later.
    virtual void ExportSave() = 0;
    /// Starts an import (the page's file picker); the outcome comes later.
    virtual void ImportSave() = 0;

    /// The outcome of the last export or import for the player to read ("Import refused: ..."),
    /// handed over once; "" when there is none new.
    std::string TakeOutcome();
    /// For the shell (or its page): the outcome to hand over.
    void SetOutcome(std::string text) { outcome_ = std::move(text); }

    /// The process-wide shell: the one installed with SetCurrent, else Headless().
    static AppShell& Current();
    /// Installs `shell` (not owned; it must outlive its use); nullptr means Headless().
    static void SetCurrent(AppShell* shell);
    static RecordingAppShell& Headless();
    /// Back to the recorder, which then offers quit and full screen (as the desktop does) and
    /// has forgotten its calls.
    static void ResetForTests();

  private:
    std::string outcome_;
};

/// Does nothing but keep each call ("quit", "fullscreen on", "export", "import") and the full
/// screen state; offers what `offers` says.
class RecordingAppShell : public AppShell {
  public:
    Offers offers{true, true, false};

    Offers Offered() const override { return offers; }
    void Quit() override { calls.push_back("quit"); }
    bool Fullscreen() const override { return fullscreen_; }
    void SetFullscreen(bool on) override {
        fullscreen_ = on;
        calls.push_back(on ? "fullscreen on" : "fullscreen off");
    }
    void ExportSave() override { calls.push_back("export"); }
    void ImportSave() override { calls.push_back("import"); }
    /// True once Quit was asked (a headless run stops then).
    bool QuitAsked() const;

    std::vector<std::string> calls;

  private:
    friend class AppShell;
    bool fullscreen_ = false;
};

}  // namespace engine
