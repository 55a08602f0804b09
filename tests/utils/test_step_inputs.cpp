// The dump stamp of the steps: local seconds, then the tenths of a millisecond of that second.
#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <string>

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

}  // namespace
