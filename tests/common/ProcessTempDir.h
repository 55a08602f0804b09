// A scratch directory of this test process alone, removed at exit: tests of one suite run as
// separate processes at once, so a fixed name under the temporary directory is shared.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace testutil {

inline const std::string& processTempDir() {
    // Never destroyed: the removal at exit still reads it.
    static const std::string* const dir = [] {
        std::string pattern = ::testing::TempDir() + "quorvel-test-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        auto* made = new std::string(pattern + "/");
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(processTempDir(), ignored);
        });
        return made;
    }();
    return *dir;
}

}  // namespace testutil
