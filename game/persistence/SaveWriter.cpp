/*
 * Commits the kept record, finding the save path once; a failed lookup leaves file_ empty, so the
 * next Commit tries again.
 */
#include "game/persistence/SaveWriter.h"

#include "game/persistence/SaveFile.h"

namespace game {

engine::Files::Result SaveWriter::Commit() {
    if (file_.empty()) {
        try {
            file_ = SaveFile::Path();
        } catch (const engine::FileError& e) {
            return {false, e.what()};
        }
    }
    return SaveFile::WriteWithSettings(record_, file_, bytes_, write_);
}

}  // namespace game
