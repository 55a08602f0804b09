// The PNG encode step does nothing to the request; get-info averages its estimate with the
// last measured time on every call.
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "LogMasks.h"
#include "DIZAlgoEntries.h"
#include "DIZTimeCalculater.h"
#include "swpngencode/VimoSwPngEncode.h"

namespace {

// Both timing values are references to state shared by the process, so they are zeroed first. With
// a last time of 3, integer halving gives (0+3)/2 = 1, (1+3)/2 = 2, then (2+3)/2 = 2 for good.
TEST(SwPngEncode, EstimateIsTheRunningMeanOfTheLastTime) {
    android::swpng::timeEstimate() = 0;
    android::swpng::lastProcessTime() = 0;
    android::AlgoInfoData info;
    // Non-zero values show that the call really writes the zeros.
    info.processTimeEstimate = 77;
    info.runTimeMemSize = 77;
    EXPECT_EQ(android::swPngEncodeGetInfoFunc(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 0);
    EXPECT_EQ(info.runTimeMemSize, 0);
    android::swpng::lastProcessTime() = 3;
    for (int expected : {1, 2, 2, 2}) {
        EXPECT_EQ(android::swPngEncodeGetInfoFunc(&info), 0);
        EXPECT_EQ(info.processTimeEstimate, expected);
    }
    EXPECT_EQ(android::swPngEncodeGetInfoFunc(nullptr), 0);
    EXPECT_EQ(android::swpng::timeEstimate(), 2);
}

TEST(SwPngEncode, ProcessLeavesTheRequest) {
    android::AlgoProcessData request;
    request.frameNum = 3;
    void* marker = &request;
    // The request's own address serves as a recognisable non-null pointer. It is no image buffer,
    // so it is cleared again before the request goes out of scope.
    request.dizInputBuff[0].imageBuffer = marker;
    EXPECT_EQ(android::swPngEncodeRegister(&request), 0);
    LogMasksOn masks;
    LogCapture log;
    EXPECT_EQ(android::swPngEncodeProcess(&request), 0);
    EXPECT_EQ(android::swPngEncodeProcess(nullptr), 0);
    {
        const std::vector<LogLine> lines = log.take();
        // Two calls, one with a request and one with null, give two lines of each kind.
        EXPECT_EQ(linesAt(lines, "INFO", "swPngEncodeProcess in"), 2u);
        EXPECT_EQ(linesAt(lines, "INFO", "swPngEncodeProcess x"), 2u);
    }
    EXPECT_EQ(android::swPngEncodeUnregister(&request), 0);
    EXPECT_EQ(request.frameNum, 3);
    EXPECT_EQ(request.dizInputBuff[0].imageBuffer, marker);
    request.dizInputBuff[0].imageBuffer = nullptr;
}

// Two successive reads differ by 3 whatever was read before, so a span timed by one read at each
// end measures 3.
int64_t steppingClock() {
    static int64_t now = 0;
    return now += 3;
}

TEST(SwPngEncode, ProcessStoresTheMeasuredTime) {
    LogMasksOn masks;
    LogCapture log;
    android::setPresentTimeClock(steppingClock);
    EXPECT_EQ(android::swPngEncodeProcess(nullptr), 0);
    // Passing null right after the call keeps the stepping clock away from later tests.
    android::setPresentTimeClock(nullptr);
    EXPECT_EQ(android::swpng::lastProcessTime(), 3);
    EXPECT_EQ(linesAt(log.take(), "INFO", "process_time: 3"), 1u);
}

}  // namespace
