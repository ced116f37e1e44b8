/*
 * Checks an assets folder in two stages that fill one error list: the data first, then, if that
 * loads without errors, the started levels. The list decides both the stream written to and the
 * exit code.
 */
#include "app/ValidateCommand.h"

#include <ostream>

#include "app/LevelChecks.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Validator.h"
#include "game/levels/LevelScenes.h"

namespace app {

int ValidateCommand::Run(const std::filesystem::path& assetsDir, std::ostream& out,
                         std::ostream& err) {
    const std::filesystem::path dir = assetsDir.empty() ? engine::AssetDatabase::Root() : assetsDir;
    engine::ValidationReport report = engine::Validator::ValidateAll(dir, game::LevelScenes::Check);
    // Levels whose data loads are started, to check their screen, labels and ways.
    if (report.Ok()) LevelChecks::Run(dir, report.errors);
    for (const std::string& e : report.errors) err << e << "\n";
    // Asked again because the level checks may have added errors since the first answer.
    if (!report.Ok()) {
        err << "frostmine: validate: " << report.errors.size()
            << (report.errors.size() == 1 ? " error" : " errors") << " in " << dir.string() << "\n";
        return 1;
    }
    out << "frostmine: validate: " << report.scenes << " scenes and " << report.templates
        << " templates in " << dir.string() << ", no errors\n";
    return 0;
}

}  // namespace app
