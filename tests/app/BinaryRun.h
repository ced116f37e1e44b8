// BinaryRun: runs the built frostmine binary as a user would, with its own environment, and
// captures its exit code, stdout and stderr.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/TempFolder.h"

namespace app::test {

struct BinaryRun {
    int exitCode = -1;
    std::string out;
    std::string err;

    /// Runs `frostmine args...` under `env -i` plus `env` (so the user's XDG folders and display
    /// never leak in), with PATH and HOME kept.
    static BinaryRun Of(const std::vector<std::string>& args,
                        const std::vector<std::string>& env = {}) {
        engine::test::TempFolder io;
        // Built with append only: GCC 12 warns falsely (-Wrestrict) on "literal" + string&&.
        std::string cmd = "env -i PATH=\"$PATH\" HOME=";
        cmd += Quote(io.path.string());
        for (const std::string& e : env) cmd.append(" ").append(Quote(e));
        cmd.append(" ").append(Quote(FROSTMINE_BINARY));
        for (const std::string& a : args) cmd.append(" ").append(Quote(a));
        cmd.append(" >").append(Quote((io / "out").string()));
        cmd.append(" 2>").append(Quote((io / "err").string())).append(" </dev/null");
        BinaryRun r;
        const int status = std::system(cmd.c_str());
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = engine::test::TempFolder::ReadText(io / "out");
        r.err = engine::test::TempFolder::ReadText(io / "err");
        return r;
    }

    static std::string Quote(const std::string& s) {
        std::string q = "'";
        for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    }
};

}  // namespace app::test
