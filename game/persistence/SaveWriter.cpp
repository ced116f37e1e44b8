/*
 * Commits the held record with the stored settings, looking up the save path once and reusing the
 * same buffers.
 */
#include "game/persistence/SaveWriter.h"

#include "game/persistence/SaveFile.h"

namespace game {

engine::Files::Result SaveWriter::Commit(std::string_view scene) {
    if (file_.empty()) {
        try {
            file_ = SaveFile::Path();
        } catch (const engine::FileError& e) {
            // The path is still empty here, so the next commit looks it up again.
            return {false, e.what()};
        }
    }
    return SaveFile::WriteWithSettings(record_, scene, file_, bytes_, write_);
}

}  // namespace game
