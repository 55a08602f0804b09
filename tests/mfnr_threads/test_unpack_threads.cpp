// Pre-send unpacks of one request overlapping on several threads: every frame keeps its
// "is_preUnpacked" flag, and the whole unpack takes every frame over.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "RawBurst.h"
#include "unpackmipiraw/VimoUnpackMipiRaw.h"

namespace {

class UnpackThreadsTest : public rawburst::Burst {};

TEST_F(UnpackThreadsTest, OverlappingPreSendUnpacksKeepEveryFlag) {
    constexpr int kFrames = 12;
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE(round);
        burst(kFrames, DIZ_FMT_RAW10);
        params().set<int>("image_format", DIZ_FMT_RAW10);
        for (int k = 0; k < kFrames; ++k) {
            android::PreSendFrameInfo e;
            e.imagePtr = frame(k, DIZ_FMT_RAW10);
            e.slotIndex = k;
            request->preSendFrameInfos.push_back(e);
        }
        std::vector<std::thread> threads;
        for (int k = 0; k < kFrames; ++k)
            threads.emplace_back([this, k] {
                params().set<int>("process_type" + std::to_string(gettid()), k + 1);
                EXPECT_EQ(android::unpackMipiRawProcessItf(request.get()), 0);
            });
        for (std::thread& t : threads) t.join();
        bool flags[24] = {};
        params().getArray<bool>("is_preUnpacked", flags, 24);
        for (int k = 0; k < kFrames; ++k) EXPECT_TRUE(flags[k]) << k;

        EXPECT_EQ(android::unpackMipiRawProcess(request.get()), 0);
        for (int k = 0; k < kFrames; ++k) {
            EXPECT_EQ(request->dizInputBuff[k].imageBuffer, request->preSendFrameInfos[size_t(k)].imagePtr) << k;
            EXPECT_EQ(samples(request->dizInputBuff[k].imageBuffer), expected(k)) << k;
        }
        request.reset();
    }
}

}  // namespace
