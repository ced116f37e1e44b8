// ConfirmDialog: a question shown before something that cannot be undone (restarting the level
// loses what was done since the last save). The button that asks binds "Open"; the question's
// own buttons bind what they do and "Close". The question starts hidden.
#pragma once

#include "engine/core/Component.h"
#include "engine/data/Reflect.h"

namespace game {

class ConfirmDialog : public engine::Component {
  public:
    /// The question's object (shade, text and buttons).
    engine::Handle<engine::SceneObject> dialog;

    template <class B>
    static void Reflect(B& b) {
        b.Field("dialog", &ConfirmDialog::dialog);
        b.Method("Open", &ConfirmDialog::Open);
        b.Method("Close", &ConfirmDialog::Close);
    }

    bool ReceivesFrameSteps() const override { return false; }
    void Open();
    void Close();
    bool IsOpen() const;
};

}  // namespace game
