// Library records: the records built through their fields give the bytes the library reads at
// the documented offsets, and the staged output record starts with the short record.
#include <gtest/gtest.h>

#include <cstdint>

#include "HybridRawBytes.h"
#include "hybridraw/HybridRawRecords.h"

using namespace android;

namespace {

// The callbacks are not called here. Only their addresses matter, as the pointer values expected
// in the record's bytes.
void eventCallback(int, void*) {}
int processCallback(void*) { return 0; }

TEST(HybridRawRecords, FieldsLandAtTheLibraryOffsets) {
    HybridRawInitParams init{};
    init.algoType = HYBRIDRAW_RAW_ALGORITHM_TYPE_RAW_MAX;
    init.eventCallback = eventCallback;
    init.processCallback = processCallback;
    EXPECT_EQ(hrtest::bytesOf(init), hrtest::initRecord(5, reinterpret_cast<const void*>(&eventCallback),
                                                         reinterpret_cast<const void*>(&processCallback)));

    // A few fields are set in a zeroed record and the whole of it is compared, so a field that
    // moves fails both at its old offset and at its new one.
    HybridRawMetadata meta{};
    meta.EV = -12;
    meta.faceInfo.face_cnt = 3;
    meta.lscTable[2][5] = 1.5f;
    meta.bpsGamma[256] = 3178;
    hrtest::Bytes want(sizeof(meta), 0);
    hrtest::put(want, 4, int32_t{-12});
    hrtest::put(want, 280, int32_t{3});
    // Row 2 of lscTable starts at 8544, so its element 5 lies at 8544 + 20 = 8564.
    hrtest::put(want, 8544 + 5 * 4, 1.5f);
    hrtest::put(want, 41328 + 256 * 4, uint32_t{3178});
    EXPECT_EQ(hrtest::bytesOf(meta), want);

    HybridRawProcess_InputParams v1{};
    v1.frames[3].wbGains[3] = 2.0f;
    v1.gtm_table_y[256] = 1.0f;
    hrtest::Bytes want1(sizeof(v1), 0);
    // The frames start at 16572 with 1872 bytes each, and wbGains sits 1800 bytes into a frame.
    // The fourth gain of frame 3 is then at 16572 + 5616 + 1800 + 12 = 24000.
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
    // Copies just the short record's size over the start of the long one. The values read back
    // only if the shared fields have the same offsets in both; sunsetStatus, set in neither, stays
    // 0.
    std::memcpy(&longRecord, &shortRecord, sizeof(shortRecord));
    EXPECT_EQ(longRecord.grayImageEnable, 1);
    EXPECT_EQ(longRecord.motionCropRegion[2], 4000);
    EXPECT_EQ(longRecord.shiftFaceInfo[4][3], 77);
    EXPECT_EQ(longRecord.shiftFaceNum, 5);
    EXPECT_EQ(longRecord.sunsetStatus, 0);
}

TEST(HybridRawRecords, LongOutputRecordFieldsLandAtTheLibraryOffsets) {
    HybridRawProcess_OutputParamsV3 out{};
    // Distinct addresses 0x1010, 0x1020, ...
    auto p = [](uintptr_t i) { return reinterpret_cast<RemapTableInfo*>(0x1000 + 0x10 * i); };
    out.fusiomImageEnable = 1;
    out.rgbRawToBayerRawEnable = 2;
    out.bokehHandOff.fusionFrameNum = 6;
    out.bokehHandOff.fusionFrameStatus = 7;
    out.bokehHandOff.resultFlag = 1;
    // These pointers are never followed. Each has its own value, so two exchanged fields would
    // show in the bytes.
    out.bokehHandOff.pDepthRemapTableInfo = p(1);
    out.bokehHandOff.pMotionMask = p(2);
    out.bokehHandOff.pBaseTag = p(3);
    out.bokehHandOff.warpNegEv12ImageInfo = p(4);
    out.bokehHandOff.warpNegEv24ImageInfo = p(5);
    out.bokehHandOff.pEv12FlowXInfo = p(6);
    out.bokehHandOff.pEv12FlowYInfo = p(7);
    out.bokehHandOff.pEv24FlowXInfo = p(8);
    out.bokehHandOff.pEv24FlowYInfo = p(9);
    out.bokehHandOff.crop[3] = 1500;
    out.AITeleAlgoTag = 11;
    out.aiFusionFlag = 12;
    out.p010CropRect[3] = 13;
    out.frontZoomCorp[3] = 14;
    // The size is a literal, not sizeof(out), so a record that grows or shrinks fails too.
    hrtest::Bytes want(1144, 0);
    hrtest::put(want, 0, uint8_t{1});
    hrtest::put(want, 1, uint8_t{2});
    hrtest::put(want, 176, int32_t{6});
    hrtest::put(want, 180, int32_t{7});
    hrtest::put(want, 184, uint8_t{1});
    // The steps are not uniform: bytes 216 to 223 and 240 to 255 hold none of these pointers and
    // must stay zero.
    const size_t pointers[] = {192, 200, 208, 224, 232, 256, 264, 272, 280};
    for (size_t i = 0; i < 9; ++i) hrtest::put(want, pointers[i], static_cast<const void*>(p(i + 1)));
    // Element 3 is 12 bytes into the array, so crop starts at 288, right behind the last pointer.
    hrtest::put(want, 300, int32_t{1500});
    hrtest::put(want, 444, int32_t{11});
    hrtest::put(want, 448, int32_t{12});
    hrtest::put(want, 864, int32_t{13});
    hrtest::put(want, 884, int32_t{14});
    EXPECT_EQ(hrtest::bytesOf(out), want);
}

}  // namespace
