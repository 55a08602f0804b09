#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>

#include "LogCapture.h"
#include "placeholders/all.h"

// A strong definition: replaces the placeholder of the same symbol at link time.
int android::ipuFaceEditProcess(std::shared_ptr<android::DIZParamsHolder>) {
    return 7;
}

namespace {

bool listed(const std::string& name) {
    const auto names = quorvelPlaceholderNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(PlaceholderReplace, StrongDefinitionReplacesItsPlaceholderOnly) {
    const int count = quorvelPlaceholderCount();
    std::cout << "placeholders: " << count << std::endl;

    std::size_t total = 0;
    const quorvel::placeholders::Entry* table = quorvel::placeholders::entries(&total);
    int replaced = 0;
    bool processReplaced = false;
    for (std::size_t i = 0; i < total; ++i) {
        if (!quorvel::placeholders::isCarried(table[i])) {
            ++replaced;
            processReplaced |= std::string(table[i].name) == "android::ipuFaceEditProcess";
        }
    }
    EXPECT_TRUE(processReplaced);
    EXPECT_EQ(count, static_cast<int>(total) - replaced);
    EXPECT_FALSE(listed("android::ipuFaceEditProcess"));

    LogCapture log;
    EXPECT_EQ(android::ipuFaceEditProcess(nullptr), 7);
    EXPECT_TRUE(log.take().empty());

    // Its neighbours keep their placeholders.
    ASSERT_TRUE(listed("android::ipuFaceEditUnregister"));
    EXPECT_EQ(android::ipuFaceEditUnregister(nullptr), kPlaceholderStatus);
    EXPECT_EQ(log.take().size(), 1u);
}

}  // namespace
