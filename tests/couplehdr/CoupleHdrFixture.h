// The couple HDR run fixture: two-frame requests on the stand-ins, the log and the memory trace.
#pragma once

#include <gtest/gtest.h>
#include <system/camera_metadata.h>
#include <system/camera_metadata_tags.h>
#include <cutils/properties.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "StandinJournal.h"
#include "couplehdr/CoupleHdrRecords.h"
#include "couplehdr/VimoCoupleHdrInterface.h"
#include "dizcommon/AlgoProcessData.h"
#include "standin_root.h"

using namespace android;

namespace {

constexpr uint32_t kW = 8, kH = 4;

// A test builds its request with fresh or make, runs the step on it, then checks pixels with luma
// and messages with logged. SetUp notes the memory totals and TearDown expects them back, so
// whatever a test allocates through the traced calls must be released by then.
class CoupleHdrRun : public ::testing::Test {
protected:
    void SetUp() override {
        dizfs::setDeviceRoot(root_.root());
        DIZVendorTags::fillVendorTagMap(tags_);
        DIZJsonParser::clearJsonValues();
        hwBefore_ = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        nativeBefore_ = DIZMemTrace::nativeMemTotal();
        // Drops lines captured before the test body, so logged counts from here on.
        log_.take();
    }
    void TearDown() override {
        // Released before the totals are compared, because its buffers and parameter holder are
        // counted in them.
        request_.reset();
        while (chdr2::initCount() > 0) coupleHdrUnregister_v2(nullptr);
        coupleHdrUnregister_v4(nullptr);
        // Equality catches an extra release as well as a leak.
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, hwBefore_) << DIZMemTrace::report();
        EXPECT_EQ(DIZMemTrace::nativeMemTotal(), nativeBefore_);
        DIZJsonParser::clearJsonValues();
        // Points the file layer away from root_ before that member is destroyed.
        dizfs::setDeviceRoot(QUORVEL_DEVICE_DIR);
    }
    // Frames of luma values[i], frame ids ids[i], exposure values evs[i].
    std::unique_ptr<AlgoProcessData> make(const std::vector<uint8_t>& values, const std::vector<int64_t>& ids, const std::vector<int64_t>& evs,
               uint32_t format = DIZ_FMT_NV21, const std::vector<float>& sharpness = {}) {
        // This local hides the member of the same name; only fresh stores a request in the
        // fixture.
        auto request_ = std::make_unique<AlgoProcessData>();
        request_->pParamsHolder = new DIZParamsHolder();
        // A plain new is not counted by itself, so the holder is entered in the trace by hand.
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request_->pParamsHolder, sizeof(DIZParamsHolder)));
        // Registered before the map is filled again, so that the refill comes after the tag
        // exists.
        DIZVendorTags::registerTag("com.tavro.mfnr.sharpnessVal", TYPE_FLOAT);
        DIZVendorTags::fillVendorTagMap(tags_);
        request_->vendorTagMap = &tags_;
        request_->frameNum = int(values.size());
        // ids and evs are indexed without a check and need at least as many elements as values.
        for (size_t i = 0; i < values.size(); ++i) {
            DIZBufferInfo& s = request_->dizInputBuff[i];
            // Only frame 1 takes the caller's format; the others stay NV21, so a pair can differ
            // in format.
            EXPECT_EQ(DIZMemTrace::HardwareBuff::allocate(kW, kH, i == 1 ? format : DIZ_FMT_NV21, &s.imageBuffer,
                                                          0x20003),
                      0);
            s.frameId = ids[i];
            s.reserved40 = evs[i];
            DizBufferPlanes v;
            EXPECT_EQ(camDizBufferLockPlanes(s.imageBuffer, v, 51, -1), 0);
            // Covers the whole luma plane, row padding included; chroma is not written.
            std::memset(v.planes[0].data, values[i], size_t(v.planes[0].rowStride) * v.planes[0].scanline);
            camDizBufferUnlock(s.imageBuffer, 0);
            const int32_t iso = 1200;
            // Room for 8 entries and 256 data bytes, shared by the sensitivity, the sharpness and
            // whatever extraMeta_ adds; an entry beyond that is not added.
            camera_metadata* m = allocate_camera_metadata(8, 256);
            add_camera_metadata_entry(m, ANDROID_SENSOR_SENSITIVITY, &iso, 1);
            if (extraMeta_) extraMeta_(i, m);
            if (!sharpness.empty())
                add_camera_metadata_entry(m, DIZVendorTags::registerTag("com.tavro.mfnr.sharpnessVal", TYPE_FLOAT),
                                          sharpness.data(), sharpness.size());
            // The request gets the copy, so the block built here is freed here.
            request_->logicMeta[i] = DIZMetadata::copyMetadata(m);
            free_camera_metadata(m);
        }
        return request_;
    }
    void fresh(const std::vector<uint8_t>& values, const std::vector<int64_t>& ids, const std::vector<int64_t>& evs,
               uint32_t format = DIZ_FMT_NV21, const std::vector<float>& sharpness = {}) {
        // The new request is complete before the assignment releases the old one, so both exist
        // for a moment.
        request_ = make(values, ids, evs, format, sharpness);
    }
    // Reads the top-left byte alone, which speaks for the plane only while it is uniform, as make
    // fills it.
    uint8_t luma(int slot) {
        DizBufferPlanes v;
        camDizBufferLockPlanes(request_->dizInputBuff[slot].imageBuffer, v, 51, -1);
        const uint8_t y = static_cast<uint8_t*>(v.planes[0].data)[0];
        camDizBufferUnlock(request_->dizInputBuff[slot].imageBuffer, 0);
        return y;
    }
    size_t logged(const std::string& text) {
        // take hands each line out once, so lines are kept for later calls. The count is
        // cumulative: one match before the first call and another before the second give 1, then
        // 2.
        for (LogLine& l : log_.take()) lines_.push_back(l.text);
        size_t n = 0;
        for (const std::string& l : lines_) n += l.find(text) != std::string::npos;
        return n;
    }

    // Adds entries to frame i's metadata while a request is made.
    std::function<void(size_t, camera_metadata*)> extraMeta_;
    StandinRoot root_;
    DIZVendorTagMap tags_;
    // Declared after tags_, so it is destroyed before the map its vendorTagMap points to.
    std::unique_ptr<AlgoProcessData> request_;
    std::vector<std::string> lines_;
    size_t hwBefore_ = 0;
    int64_t nativeBefore_ = 0;
    LogMasksOn masks_;
    LogCapture log_;
};

}  // namespace
