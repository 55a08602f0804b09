// The dump stamp of the steps: local seconds, then the tenths of a millisecond of that second.
#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <string>

#include <cutils/properties.h>

#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZStepInputs.h"

namespace {

std::string localSeconds(time_t t) {
    tm local{};
    localtime_r(&t, &local);
    char text[64] = {0};
    strftime(text, sizeof(text), "%Y%m%d%H%M%S", &local);
    return text;
}

TEST(DumpStamp, LocalSecondsThenTheSecondsFraction) {
    for (int tries = 0; tries < 100; ++tries) {
        timespec before{}, after{};
        clock_gettime(CLOCK_REALTIME, &before);
        const std::string plain = android::stepinput::dumpStamp(false);
        const std::string stamp = android::stepinput::dumpStamp(true);
        clock_gettime(CLOCK_REALTIME, &after);
        // Away from a second's start, where a coarse clock may still show the second before.
        if (before.tv_sec != after.tv_sec || before.tv_nsec < 50000000) {
            usleep(30000);
            continue;
        }
        const std::string seconds = localSeconds(before.tv_sec);
        EXPECT_EQ(plain, seconds);
        ASSERT_EQ(stamp.substr(0, seconds.size() + 1), seconds + "_");
        const std::string fraction = stamp.substr(seconds.size() + 1);
        const long tenths = std::stol(fraction);
        EXPECT_EQ(fraction, std::to_string(tenths));  // no leading zeros
        EXPECT_GE(tenths, before.tv_nsec / 100000);
        EXPECT_LE(tenths, after.tv_nsec / 100000);
        return;
    }
    FAIL() << "no clock reading inside one second";
}

// A property's leading decimal number, else the default; read only while the flag is set.
TEST(StepInputs, PropertyIntReadsTheLeadingNumber) {
    constexpr const char* kName = "vendor.quorvel.test.stepinput";
    const bool savedFlag = g_PropEnableFlag;
    struct Row {
        const char* value;
        bool flag;
        int expected;
    } rows[] = {
        {"12", true, 12}, {"-7", true, -7}, {"5x", true, 5}, {"x5", true, 3}, {"", true, 3}, {"12", false, 3},
    };
    for (const Row& r : rows) {
        g_PropEnableFlag = r.flag;
        property_set(kName, r.value);
        EXPECT_EQ(android::stepinput::propertyInt(kName, 3), r.expected) << r.value << " flag " << r.flag;
    }
    property_set(kName, "");
    g_PropEnableFlag = savedFlag;
}

TEST(StepInputs, JsonIntsGivesTheStoredValuesOrNone) {
    constexpr const char* kKey = "com.quorvel.test.stepinput";
    size_t count = 9;
    EXPECT_EQ(android::stepinput::jsonInts(kKey, &count), nullptr);
    EXPECT_EQ(count, 0u);
    ASSERT_EQ(DIZJsonParser::setJsonInts(kKey, {4, -2, 7}), 0);
    const int32_t* values = android::stepinput::jsonInts(kKey, &count);
    ASSERT_NE(values, nullptr);
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(values[0], 4);
    EXPECT_EQ(values[1], -2);
    EXPECT_EQ(values[2], 7);
    DIZJsonParser::removeJsonValue(kKey);
}

}  // namespace
