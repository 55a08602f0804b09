#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <string>

#include "DIZAlgoVtest.h"
#include "LogCapture.h"
#include "glue/DIZGlueEntries.h"
#include "placeholders/all.h"
#include "videoretention/VimoVideoRetentionInterface.h"

namespace {

bool isCarried(const std::string& name) {
    const auto names = quorvelPlaceholderNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

void expectOneNotBuiltLine(LogCapture& log, const std::string& name) {
    const auto lines = log.take();
    ASSERT_EQ(lines.size(), 1u) << name;
    EXPECT_EQ(lines[0].priority, ANDROID_LOG_ERROR) << name;
    EXPECT_EQ(lines[0].tag, "DIZ_INTERFACE") << name;
    EXPECT_EQ(lines[0].text, name + ": not built");
}

TEST(Placeholders, CountMatchesTheListOfCarriedNames) {
    const int count = quorvelPlaceholderCount();
    std::cout << "placeholders: " << count << std::endl;
    const auto names = quorvelPlaceholderNames();
    EXPECT_EQ(static_cast<size_t>(count), names.size());
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    std::size_t total = 0;
    quorvel::placeholders::entries(&total);
    if (total == 0) GTEST_SKIP() << "the placeholder table is empty";
    EXPECT_GT(count, 0);
    EXPECT_LE(static_cast<size_t>(count), total);
}

TEST(Placeholders, EachReturnKindLogsOnceAndFails) {
    static_assert(kPlaceholderStatus != 0, "a placeholder never reports success");
    struct Case {
        const char* name;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"android::pfProcess", [] { EXPECT_EQ(android::pfProcess(nullptr), kPlaceholderStatus); }},
        {"android::ipuWatermarkRegister",
         [] { EXPECT_EQ(android::ipuWatermarkRegister(nullptr), kPlaceholderStatus); }},
        {"android::singlePortraitRefProcess",
         [] { EXPECT_EQ(android::singlePortraitRefProcess(nullptr), kPlaceholderStatus); }},
        {"android::videoRetentionCaptureRegisterV1",
         [] { EXPECT_EQ(android::videoRetentionCaptureRegisterV1(), kPlaceholderStatus); }},
        {"android::singlePortraitRefRegister",
         [] { EXPECT_EQ(android::singlePortraitRefRegister(nullptr), kPlaceholderStatus); }},
        {"android::getBlurlessFunc",
         [] {
             const AlgoWrapper w = android::getBlurlessFunc();
             EXPECT_EQ(w.algoType, DIZ_ALGO_NONE);
             EXPECT_EQ(w.registerFunc, nullptr);
             EXPECT_EQ(w.process, nullptr);
             EXPECT_EQ(w.cancel, nullptr);
         }},
        {"DIZAlgoVtest::runVtest", [] { DIZAlgoVtest::runVtest(nullptr, nullptr, "algo", 0); }},
    };
    LogCapture log;
    for (const Case& c : cases) {
        if (!isCarried(c.name)) {
            std::cout << c.name << " is built; not checked" << std::endl;
            continue;
        }
        c.call();
        expectOneNotBuiltLine(log, c.name);
    }
}

}  // namespace
