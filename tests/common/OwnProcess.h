// A check in a process of its own: the threadsafe death-test style runs the test again in a
// fresh process up to the check, so the library's state there is the one it loads with.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

// Expects body, run in that process, to return true. Nothing of the process comes back.
inline void expectInOwnProcess(const std::function<bool()>& body) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(body() ? 0 : 1), ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}
