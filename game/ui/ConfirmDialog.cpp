/*
 * Shows and hides the object behind one handle; while that handle is empty, Open and Close do
 * nothing and IsOpen answers false.
 */
#include "game/ui/ConfirmDialog.h"

#include "engine/core/SceneObject.h"
#include "engine/data/RegisterComponent.h"

namespace game {

FM_REGISTER_COMPONENT(ConfirmDialog);

void ConfirmDialog::Open() {
    if (engine::SceneObject* d = dialog.Get()) d->SetActive(true);
}

void ConfirmDialog::Close() {
    if (engine::SceneObject* d = dialog.Get()) d->SetActive(false);
}

bool ConfirmDialog::IsOpen() const {
    const engine::SceneObject* d = dialog.Get();
    return d && d->ActiveInHierarchy();
}

}  // namespace game
