// A small request of raw frames with metadata, a parameter holder and the vendor tags the MFNR and
// unpack steps read; torn down through the request's own destructor.
#pragma once

#include <gtest/gtest.h>
#include <system/camera_metadata.h>
#include <system/camera_metadata_tags.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZCommon.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "LogCapture.h"
#include "LogMasks.h"

namespace rawburst {

constexpr int kW = 8, kH = 4;

// Samples step by 5 across, 11 down and 37 from frame to frame, so sampleOf(2, 3, 1) is 74 + 15 +
// 11 = 100. In a burst of five the largest value is 148 + 35 + 33 = 216, well below the ten-bit
// mask, so nothing wraps there.
inline uint16_t sampleOf(int frame, int x, int y) { return uint16_t((37 * frame + 5 * x + 11 * y) & 0x3FF); }

// MIPI RAW10 packing of one row, written out by hand for the fixture.
inline void packRow(const uint16_t* v, int n, uint8_t* out) {
    // Only whole groups of four samples are written, so n has to be a multiple of 4; kW = 8 gives
    // two groups, ten bytes.
    for (int g = 0; g < n / 4; ++g) {
        uint8_t low = 0;
        // The first four bytes hold the upper eight bits of each sample and the fifth the low
        // pairs, sample k at bit 2k. Samples 37, 42, 47, 52 give 9, 10, 11, 13 and then 1 + 8 + 48
        // + 0 = 57.
        for (int k = 0; k < 4; ++k) {
            out[5 * g + k] = uint8_t(v[4 * g + k] >> 2);
            low = uint8_t(low | ((v[4 * g + k] & 3) << (2 * k)));
        }
        out[5 * g + 4] = low;
    }
}

// Holds one request at a time and checks around it that the trace counts return to where they
// began. burst() has to run before params() or any use of request. A test may call SetUp and
// TearDown itself for each case: the closing TearDown from gtest then resets an already empty
// pointer and compares with the last baseline.
class Burst : public ::testing::Test {
protected:
    void SetUp() override {
        using android::DIZVendorTags;
        DIZVendorTags::registerTag("com.tavro.diz.capture.HalInputFaceROI", TYPE_BYTE);
        DIZVendorTags::registerTag("com.qti.stats_control.motion_detected", TYPE_INT32);
        DIZVendorTags::registerTag("com.tavro.motionmap.info", TYPE_BYTE);
        DIZVendorTags::fillVendorTagMap(tags);
        // The counts are compared with this baseline, not with zero, so allocations that were
        // already outstanding do not matter.
        hwBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        nativeBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    }
    void TearDown() override {
        // The request has to go before the counts are read; as a member it would otherwise live on
        // until after TearDown.
        request.reset();
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, hwBefore) << DIZMemTrace::report();
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, nativeBefore) << DIZMemTrace::report();
    }

    // A new buffer of the frame's samples in format (RAW16, RAW10 or NV21).
    static void* frame(int index, uint32_t format) {
        void* b = nullptr;
        EXPECT_EQ(DIZMemTrace::HardwareBuff::allocate(kW, kH, format, &b, 0x20003), 0);
        DizBufferPlanes v;
        EXPECT_EQ(camDizBufferLockPlanes(b, v, 51, -1), 0);
        auto* p = static_cast<uint8_t*>(v.planes[0].data);
        for (int y = 0; y < kH; ++y) {
            uint16_t row[kW];
            for (int x = 0; x < kW; ++x) row[x] = sampleOf(index, x, y);
            // Rows are placed by the buffer's own stride, which may be wider than the packed
            // samples.
            uint8_t* out = p + size_t(y) * v.planes[0].rowStride;
            // For NV21 neither branch runs, so such a frame has its format but none of the
            // samples.
            if (format == DIZ_FMT_RAW10) {
                packRow(row, kW, out);
            } else if (format == DIZ_FMT_RAW16) {
                std::memcpy(out, row, sizeof(row));
            }
        }
        camDizBufferUnlock(b, 0);
        return b;
    }
    // frames frames of format, each with a metadata block.
    void burst(int frames, uint32_t format) {
        request = std::make_unique<android::AlgoProcessData>();
        request->pParamsHolder = new android::DIZParamsHolder();
        // The holder comes from a plain new, so it is entered in the trace by hand.
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(android::DIZParamsHolder)));
        request->vendorTagMap = &tags;
        request->frameNum = frames;
        for (int i = 0; i < frames; ++i) {
            request->dizInputBuff[i].imageBuffer = frame(i, format);
            camera_metadata* m = allocate_camera_metadata(8, 32768);
            // The request keeps the result of the copy, and the local block is freed straight
            // after.
            request->logicMeta[i] = android::DIZMetadata::copyMetadata(m);
            free_camera_metadata(m);
        }
    }
    android::DIZParamsHolder& params() { return *request->pParamsHolder; }

    // Samples of a 16-bit frame; empty when it is not a lockable RAW16 frame.
    std::vector<uint16_t> samples(void* buffer) {
        DizBufferPlanes v;
        if (camDizBufferLockPlanes(buffer, v, 51, -1) != 0) return {};
        std::vector<uint16_t> out;
        if (v.format == DIZ_FMT_RAW16) {
            for (int y = 0; y < kH; ++y) {
                const auto* row = reinterpret_cast<const uint16_t*>(static_cast<uint8_t*>(v.planes[0].data) +
                                                                    size_t(y) * v.planes[0].rowStride);
                out.insert(out.end(), row, row + kW);
            }
        }
        camDizBufferUnlock(buffer, 0);
        return out;
    }
    // Same row-by-row order as samples(), so the two vectors can be compared directly.
    static std::vector<uint16_t> expected(int index) {
        std::vector<uint16_t> out;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) out.push_back(sampleOf(index, x, y));
        return out;
    }
    static uint32_t formatOf(void* buffer) {
        DizBufferDesc d;
        return camDizBufferDesc(buffer, &d) == 0 ? d.format : 0;
    }

    // Whether a captured line holds text (lines taken so far are kept).
    bool saw(const std::string& text) {
        for (const LogLine& l : log.take()) lines.push_back(l.text);
        for (const std::string& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    int count(const std::string& text) {
        // Called only to move new log lines into lines; the count is of lines that hold the text,
        // not of occurrences.
        saw(text);
        int n = 0;
        for (const std::string& l : lines) n += l.find(text) != std::string::npos;
        return n;
    }

    LogMasksOn masks;
    LogCapture log;
    std::vector<std::string> lines;
    // The request points at this map, so it is declared before request and outlives it on
    // destruction.
    android::DIZVendorTagMap tags;
    std::unique_ptr<android::AlgoProcessData> request;
    size_t hwBefore = 0;
    size_t nativeBefore = 0;
};

}  // namespace rawburst
