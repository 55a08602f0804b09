// Library records: the records built through their fields give the bytes the library reads at
// the documented offsets, and the staged output record starts with the short record.
#include <gtest/gtest.h>

#include "HybridRawBytes.h"
#include "hybridraw/HybridRawRecords.h"

using namespace android;

namespace {

void eventCallback(int, void*) {}
int processCallback(void*) { return 0; }

TEST(HybridRawRecords, FieldsLandAtTheLibraryOffsets) {
    HybridRawInitParams init{};
    init.algoType = HYBRIDRAW_RAW_ALGORITHM_TYPE_RAW_MAX;
    init.eventCallback = eventCallback;
    init.processCallback = processCallback;
    EXPECT_EQ(hrtest::bytesOf(init), hrtest::initRecord(5, reinterpret_cast<const void*>(&eventCallback),
                                                         reinterpret_cast<const void*>(&processCallback)));

    HybridRawMetadata meta{};
    meta.EV = -12;
    meta.faceInfo.face_cnt = 3;
    meta.lscTable[2][5] = 1.5f;
    meta.bpsGamma[256] = 3178;
    hrtest::Bytes want(sizeof(meta), 0);
    hrtest::put(want, 4, int32_t{-12});
    hrtest::put(want, 280, int32_t{3});
    hrtest::put(want, 8544 + 5 * 4, 1.5f);
    hrtest::put(want, 41328 + 256 * 4, uint32_t{3178});
    EXPECT_EQ(hrtest::bytesOf(meta), want);

    HybridRawProcess_InputParams v1{};
    v1.frames[3].wbGains[3] = 2.0f;
    v1.gtm_table_y[256] = 1.0f;
    hrtest::Bytes want1(sizeof(v1), 0);
    hrtest::put(want1, 16572 + 3 * 1872 + 1800 + 12, 2.0f);
    hrtest::put(want1, 57272 + 256 * 4, 1.0f);
    EXPECT_EQ(hrtest::bytesOf(v1), want1);
}

TEST(HybridRawRecords, TheStagedOutputRecordStartsWithTheShortRecord) {
    HybridRawProcess_OutputParams shortRecord{};
    shortRecord.grayImageEnable = 1;
    shortRecord.motionCropRegion[2] = 4000;
    shortRecord.shiftFaceInfo[4][3] = 77;
    shortRecord.shiftFaceNum = 5;
    HybridRawProcess_OutputParamsV3 longRecord{};
    std::memcpy(&longRecord, &shortRecord, sizeof(shortRecord));
    EXPECT_EQ(longRecord.grayImageEnable, 1);
    EXPECT_EQ(longRecord.motionCropRegion[2], 4000);
    EXPECT_EQ(longRecord.shiftFaceInfo[4][3], 77);
    EXPECT_EQ(longRecord.shiftFaceNum, 5);
    EXPECT_EQ(longRecord.sunsetStatus, 0);
}

}  // namespace
