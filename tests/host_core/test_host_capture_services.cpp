// The host's cancel-delay scope, journalling data callback and crop answers of a capture.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

#include "DIZCropUtils.h"
#include "DIZHostCallbacks.h"
#include "DIZHostUtils.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "dizcommon/AlgoProcessData.h"
#include "host_core_env.h"

namespace {

std::atomic<int64_t> gNowMs{0};
int64_t fakeMs() { return gNowMs.load(); }

TEST(CancelDelayScope, MeasuresFromTheDetectionOnlyWhenTimingIsOn) {
    android::setPresentTimeClock(&fakeMs);
    struct Case {
        int timing;
        int32_t detected;
        int64_t endMs;
        int32_t delay;
    };
    const Case cases[] = {{0, 400, 1000, -1}, {1, 0, 1000, -1}, {1, 400, 1000, 600}, {2500, 999, 999, 0}};
    for (const Case& c : cases) {
        android::AutoCallback::resetLastCancelDelay();
        int32_t detected = 0;
        {
            android::AutoCallback scope(nullptr, detected, c.timing);
            detected = c.detected;  // read at the end, as the callback stores it during the run
            gNowMs = c.endMs;
        }
        EXPECT_EQ(android::AutoCallback::lastCancelDelay(), c.delay) << c.timing << " " << c.detected;
    }
    android::AutoCallback::resetLastCancelDelay();
    std::atomic<int32_t> shared{0};
    gNowMs = 50;
    {
        android::AutoCallback scope(nullptr, shared, 1);
        shared.store(20);
    }
    EXPECT_EQ(android::AutoCallback::lastCancelDelay(), 30);
    android::setPresentTimeClock(nullptr);
}

TEST(DataCallback, JournalsTheImageListOfTheFirstRecord) {
    DizHostCallbacks::clearDataCalls();
    std::vector<image_info_t> images(2);
    int a = 0, b = 0;
    images[0].imageBuffer = &a;
    images[0].frameId = 7;
    images[1].imageBuffer = &b;
    images[1].frameId = 9;
    std::vector<callback_data_t> records(1);
    std::vector<image_info_t>* list = &images;
    std::memcpy(&records[0].reserved120, &list, sizeof(list));
    std::vector<params_key_value_t> params;
    const auto fn = reinterpret_cast<void (*)(int, std::vector<callback_data_t>&, void*,
                                              std::vector<params_key_value_t>&)>(
        std::stoull(DizHostCallbacks::dataCallbackAddress()));
    fn(6, records, nullptr, params);
    std::vector<callback_data_t> bare(1), none;
    fn(3, bare, nullptr, params);
    fn(4, none, nullptr, params);
    const auto calls = DizHostCallbacks::dataCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].code, 6);
    EXPECT_TRUE(calls[0].hasImageList);
    EXPECT_EQ(calls[0].imageBuffers, (std::vector<void*>{&a, &b}));
    EXPECT_EQ(calls[0].frameIds, (std::vector<int64_t>{7, 9}));
    EXPECT_FALSE(calls[1].hasImageList);
    EXPECT_EQ(calls[1].records, 1u);
    EXPECT_EQ(calls[2].records, 0u);
    DizHostCallbacks::clearDataCalls();
}

class CaptureCrop : public ::testing::Test {
protected:
    void SetUp() override {
        data = std::make_unique<android::AlgoProcessData>();
        data->pParamsHolder = &holder;
        DIZCropUtils::clearCropJournal();
    }
    void TearDown() override { data->pParamsHolder = nullptr; }
    android::DIZParamsHolder holder;
    std::unique_ptr<android::AlgoProcessData> data;
};

TEST_F(CaptureCrop, ImageCropSizeIsTheHostAnswerHeldToTheImage) {
    struct Case {
        const char* answer;
        int w, h;
    };
    const Case cases[] = {{nullptr, 4000, 3000}, {"[3000, 2250]", 3000, 2250}, {"[5000, 100]", 4000, 100}, {"[7]", 4000, 3000}};
    for (const Case& c : cases) {
        holder.setValue(DIZCropUtils::kImageCropSizeKey, c.answer != nullptr ? c.answer : "");
        int w = 4000, h = 3000;
        EXPECT_EQ(DIZCropUtils::getImageCropWidth(data.get(), w, h), 0);
        EXPECT_EQ(w, c.w) << (c.answer ? c.answer : "absent");
        EXPECT_EQ(h, c.h);
    }
    int w = 1, h = 1;
    EXPECT_EQ(DIZCropUtils::getImageCropWidth(nullptr, w, h), -1);
}

TEST_F(CaptureCrop, FrameRatioNarrowsAboutTheCentre) {
    struct Case {
        const char* ratio;
        APSRECT in, out;
    };
    const Case cases[] = {
        {nullptr, {10, 20, 100, 100}, {10, 20, 100, 100}},
        {"[4, 3]", {10, 20, 100, 100}, {10, 32, 100, 75}},
        {"[16, 9]", {0, 0, 400, 400}, {0, 87, 400, 225}},
        {"[1, 2]", {0, 0, 100, 100}, {25, 0, 50, 100}},
        {"[0, 3]", {1, 2, 3, 4}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        holder.setValue(DIZCropUtils::kFrameRatioKey, c.ratio != nullptr ? c.ratio : "");
        APSRECT r = c.in;
        EXPECT_EQ(DIZCropUtils::adjustFrameRatio(data.get(), r), 0);
        EXPECT_EQ(r.left, c.out.left) << (c.ratio ? c.ratio : "absent");
        EXPECT_EQ(r.top, c.out.top);
        EXPECT_EQ(r.width, c.out.width);
        EXPECT_EQ(r.height, c.out.height);
    }
}

TEST_F(CaptureCrop, TurboHdrRegionBecomesTheRequestCropHeldInTheOutput) {
    const int32_t inside[4] = {100, 50, 3900, 2950};
    ASSERT_EQ(DIZCropUtils::updateTurboHdrCropRegion(data.get(), inside, 4000, 3000), 0);
    EXPECT_EQ(data->cropRect.left, 100);
    EXPECT_EQ(data->cropRect.bottom, 2950);
    const int32_t past[4] = {-8, 10, 4100, 3200};
    ASSERT_EQ(DIZCropUtils::updateTurboHdrCropRegion(data.get(), past, 4000, 3000), 0);
    EXPECT_EQ(data->cropRect.left, 0);
    EXPECT_EQ(data->cropRect.right, 4000);
    EXPECT_EQ(data->cropRect.bottom, 3000);
    ASSERT_EQ(DIZCropUtils::updateTurboHdrCropRegion(data.get(), past, -1, -1), 0);
    EXPECT_EQ(data->cropRect.left, -8);
    EXPECT_EQ(DIZCropUtils::updateTurboHdrCropRegion(data.get(), nullptr, 1, 1), -1);
    EXPECT_EQ(DIZCropUtils::updateTurboHdrCropRegion(nullptr, inside, 1, 1), -1);
    EXPECT_EQ(DIZCropUtils::cropJournal(),
              (std::vector<std::string>{"updateTurboHdrCropRegion(100,50,3900,2950 in 4000x3000)",
                                        "updateTurboHdrCropRegion(0,10,4000,3000 in 4000x3000)",
                                        "updateTurboHdrCropRegion(-8,10,4100,3200 in -1x-1)"}));
}

TEST_F(CaptureCrop, InputRegionIsHeldInThePictureAndSceneFollowsTheFlag) {
    APSRECT r{1, 1, 1, 1};
    DIZCropUtils::PictureSize size{400, 300};
    EXPECT_EQ(DIZCropUtils::getInputCropRegion(data.get(), r, size, 2), -1);
    EXPECT_EQ(r.left, 1u);
    holder.setValue(DIZCropUtils::kInputCropRegionKey, "[350, 20, 100, 400]");
    EXPECT_EQ(DIZCropUtils::getInputCropRegion(data.get(), r, size, 2), 0);
    EXPECT_EQ(r.left, 350u);
    EXPECT_EQ(r.width, 50u);
    EXPECT_EQ(r.height, 280u);
    EXPECT_FALSE(DIZCropUtils::isTurboRawReScene(data.get()));
    holder.setValue(DIZCropUtils::kTurboRawReSceneKey, "1");
    EXPECT_TRUE(DIZCropUtils::isTurboRawReScene(data.get()));
    EXPECT_FALSE(DIZCropUtils::isTurboRawReScene(nullptr));
}

TEST_F(CaptureCrop, CropRegionMissesOnlyWhenScriptedAndQcfaFactorIsPerFrame) {
    APSRECT r{9, 9, 9, 9};
    EXPECT_EQ(DIZCropUtils::getCropRegion(data.get(), r, 0, true), 0);
    EXPECT_EQ(r.width, 9u);  // no region scripted: the region as given
    holder.setValue(DIZCropUtils::kCropRegionKey, "[100, 50, 2000, 1500]");
    holder.setValue(DIZCropUtils::kCropRegionMissKey, "1");
    r = APSRECT{9, 9, 9, 9};
    EXPECT_EQ(DIZCropUtils::getCropRegion(data.get(), r, 0, true), -1);
    EXPECT_EQ(r.left, 9u);
    holder.setValue(DIZCropUtils::kCropRegionMissKey, "false");
    EXPECT_EQ(DIZCropUtils::getCropRegion(data.get(), r, 0, true), 0);
    EXPECT_EQ(r.left, 100u);
    EXPECT_EQ(r.height, 1500u);

    EXPECT_EQ(android::getQCFAFactor(data.get(), 0), 1);
    holder.setValue(android::kQcfaFactorKey, "[2, 0, 4]");
    struct Case {
        int frame, factor;
    } cases[] = {{0, 2}, {1, 1}, {2, 4}, {3, 1}, {-1, 1}};
    for (const Case& c : cases) EXPECT_EQ(android::getQCFAFactor(data.get(), c.frame), c.factor) << c.frame;
    EXPECT_EQ(android::getQCFAFactor(nullptr, 0), 1);
}

}  // namespace
