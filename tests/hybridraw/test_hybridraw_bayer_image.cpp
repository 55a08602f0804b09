// Hybrid raw professional runs: the library's record of the Bayer output, filled by hand from the
// crop-size RAW16 image (one plane, rows of twice the width in bytes, the request's orientation).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "DIZAlgoBase_V2.h"
#include "DIZMemTrace.h"
#include "HybridRawRequest.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "dizcommon/DIZAttachedRecords.h"
#include "hybridraw/HybridRawRun.h"

namespace {

using namespace android;

// The crop (40 x 30) is smaller than the 64 x 48 frames; frame 0's metadata holds the JPEG
// orientation, or none (the record is zeroed, so 0).
TEST(HybridRawBayerImage, RecordOfTheCropInTheRequestsOrientation) {
    struct Row {
        const char* what;
        int tag;  // -1: no ANDROID_JPEG_ORIENTATION
        int want;
    };
    for (const Row& row : {Row{"270", 270, 270}, Row{"90", 90, 90}, Row{"no tag", -1, 0}}) {
        SCOPED_TRACE(row.what);
        hrtest::Request r(1, 64, 48);
        if (row.tag >= 0) r.standard<int32_t>(0, ANDROID_JPEG_ORIENTATION, {row.tag});
        DIZAlgoBase_V2 object;
        RawImage raw(40, 30, 1);
        ASSERT_NE(raw.getAddr(), nullptr);
        const size_t tracked = DIZMemTrace::outstanding(DIZMemTrace::Kind::Any).count;
        LogMasksOn masks;
        LogCapture log;
        ::Image* im = hybridraw::describeBayer(object, r.get(), &raw, 40, 30);
        ASSERT_NE(im, nullptr);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Any).count, tracked + 1);
        EXPECT_EQ(im->numPlane, 1);
        EXPECT_EQ(im->bufferType, 1);
        EXPECT_EQ(im->orientation, row.want);
        EXPECT_EQ(im->format, 0);
        EXPECT_EQ(im->imageWidth, 40);
        EXPECT_EQ(im->imageHeight, 30);
        EXPECT_EQ(im->imageSize, 40 * 30);
        const ::Image::Plane& p = im->planes[0];
        EXPECT_EQ(p.width, 40);
        EXPECT_EQ(p.height, 30);
        EXPECT_EQ(p.stride, 80);
        EXPECT_EQ(p.scanline, 30);
        EXPECT_EQ(p.plane_size, 80 * 30);
        EXPECT_EQ(im->imageBufferSize, 80 * 30);
        EXPECT_EQ(p.data, raw.addr);
        void* handle = nullptr;
        std::memcpy(&handle, im->reserved160, sizeof(handle));
        EXPECT_EQ(handle, raw.hwBuffer);
        for (int k = 1; k < ::Image::kMaxPlanes; ++k) EXPECT_EQ(im->planes[k].data, nullptr) << k;
        char line[256];
        std::snprintf(line, sizeof(line),
                      "outputParams fusionImage data: %p,  getHwAddr:%p, wxh:%dx%d, stride: %u, scanline: %u", raw.addr,
                      raw.hwBuffer, 40, 30, 80u, 30u);
        EXPECT_EQ(bodiesAt(log.take(), "INFO", "outputParams fusionImage"), std::vector<std::string>{line});
        DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(im, __FILE__, __LINE__));
        delete im;
    }
}

// Without the RAW image, its buffer or its address there is no record, and nothing is tracked.
TEST(HybridRawBayerImage, NoRecordWithoutTheRawImage) {
    hrtest::Request r(1, 64, 48);
    r.standard<int32_t>(0, ANDROID_JPEG_ORIENTATION, {90});
    DIZAlgoBase_V2 object;
    RawImage empty(0, 30, 1);  // no buffer
    const size_t tracked = DIZMemTrace::outstanding(DIZMemTrace::Kind::Any).count;
    LogMasksOn masks;
    LogCapture log;
    EXPECT_EQ(hybridraw::describeBayer(object, r.get(), nullptr, 40, 30), nullptr);
    EXPECT_EQ(hybridraw::describeBayer(object, r.get(), &empty, 40, 30), nullptr);
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Any).count, tracked);
    EXPECT_EQ(bodiesAt(log.take(), "INFO", "outputParams fusionImage"), std::vector<std::string>{});
}

}  // namespace
