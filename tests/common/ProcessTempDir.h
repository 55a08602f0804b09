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

inline const std::string& processTempDir() {
    // Never destroyed: the removal at exit still reads it.
    static const std::string* const dir = [] {
        const char* parent = std::getenv(kScratchEnv);
        std::error_code ignored;
        std::string pattern = parent != nullptr && std::filesystem::is_directory(parent, ignored)
                                  ? std::string(parent) + "child-XXXXXX"
                                  : systemTempDir() + "quorvel-test-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        auto* made = new std::string(pattern + "/");
        setenv(kScratchEnv, made->c_str(), 1);
        static const pid_t owner = getpid();
        std::atexit([] {
            // A forked child shares the folder with its parent: only the maker removes it.
            if (getpid() != owner) return;
            std::error_code ignored;
            std::filesystem::remove_all(processTempDir(), ignored);
        });
        return made;
    }();
    return *dir;
}

// A new directory named prefix-XXXXXX inside the process's scratch directory.
inline std::string scratchDir(const char* prefix) {
    std::string pattern = processTempDir() + prefix + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    return pattern;
}

}  // namespace testutil
