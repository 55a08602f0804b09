// A scratch directory of this test process alone, removed at exit: tests of one suite run as
// separate processes at once, so a fixed name under the temporary directory is shared. A process
// started by a test process (a death test's child) makes its own inside its parent's, so that
// the parent removes it even when the child ends without its exit handlers.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace testutil {

inline constexpr const char* kScratchEnv = "QUORVEL_TEST_SCRATCH";

// The temporary folder the test runner gives, as the test framework reads it.
inline std::string systemTempDir() {
    for (const char* name : {"TEST_TMPDIR", "TMPDIR"}) {
        const char* dir = std::getenv(name);
        if (dir != nullptr && *dir != '\0')
            return std::string(dir).back() == '/' ? std::string(dir) : std::string(dir) + "/";
    }
    return "/tmp/";
}

struct ProcessScratch {
    std::string dir;     // this process's own, with a trailing '/'
    std::string parent;  // the parent test process's, when this process is its child; else empty
};

inline const ProcessScratch& processScratch() {
    // Never destroyed: the removal at exit still reads it.
    static const ProcessScratch* const scratch = [] {
        auto* made = new ProcessScratch;
        const char* parent = std::getenv(kScratchEnv);
        std::error_code ignored;
        if (parent != nullptr && std::filesystem::is_directory(parent, ignored)) made->parent = parent;
        std::string pattern =
            (made->parent.empty() ? systemTempDir() + "quorvel-test-" : made->parent + "child-") + "XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        made->dir = pattern + "/";
        setenv(kScratchEnv, made->dir.c_str(), 1);
        static const pid_t owner = getpid();
        std::atexit([] {
            // A forked child shares the folder with its parent: only the maker removes it.
            if (getpid() != owner) return;
            std::error_code ignored;
            std::filesystem::remove_all(processScratch().dir, ignored);
        });
        return made;
    }();
    return *scratch;
}

inline const std::string& processTempDir() { return processScratch().dir; }

// A new directory prefix-XXXXXX for a test root. A process of its own makes it in the temporary
// folder, as short a path as the dump names under it allow, and removes it itself; a child makes
// it in its parent's scratch directory, which the parent removes however the child ends.
inline std::string scratchDir(const char* prefix) {
    const ProcessScratch& s = processScratch();
    std::string pattern = (s.parent.empty() ? systemTempDir() : s.parent) + prefix + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    return pattern;
}

}  // namespace testutil
