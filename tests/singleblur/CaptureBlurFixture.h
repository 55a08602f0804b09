// A request for the capture-blur steps: an NV21 frame in slot 0 with a luma ramp and a chroma
// pattern, the face record on its metadata, a private device root.
#pragma once

#include <gtest/gtest.h>

#include <system/camera_metadata.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "LogCapture.h"
#include "StandinJournal.h"
#include "singleblur/CaptureBlurCommon.h"
#include "standin_root.h"

namespace blurtest {

struct Rect {
    uint32_t left, top, width, height;
};

inline uint8_t lumaAt(int x, int y) { return uint8_t((x * 9 + y * 5) & 0xff); }
inline uint8_t chromaAt(int x, int y) { return uint8_t(x * 3 + y + 1); }

struct Planes {
    std::vector<uint8_t> y, vu;  // packed rows
};

class CaptureBlurTest : public ::testing::Test {
protected:
    static constexpr uint32_t kW = 40, kH = 30;

    void SetUp() override {
        saved = g_dizInterfaceLogInfo;
        g_dizInterfaceLogInfo.outputSwitch = 1;
        for (int level = 0; level <= 3; ++level)
            g_dizInterfaceLogInfo.mask[0][level] |=
                diztag::ALGO_SINGLEBLUR.id | diztag::ALGO_SINGLEAICOLOR.id | diztag::ALGO_SINGLEBOKEH.id;
        root = std::make_unique<StandinRoot>();
        dizfs::setDeviceRoot(root->root());
        hwBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        nativeBefore = DIZMemTrace::nativeMemTotal();
        EXPECT_NE(0u, android::DIZVendorTags::registerTag(android::captureface::kFaceTag, TYPE_BYTE));
        android::DIZVendorTags::fillVendorTagMap(tags);
        fresh();
    }
    void TearDown() override {
        dropRequest();
        DIZJsonParser::removeJsonValue(android::captureblur::kEstimateKey);
        g_PropEnableFlag = false;
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, hwBefore) << DIZMemTrace::report();
        EXPECT_EQ(DIZMemTrace::nativeMemTotal(), nativeBefore);
        root.reset();
        dizfs::setDeviceRoot(QUORVEL_DEVICE_DIR);
        g_dizInterfaceLogInfo = saved;
    }

    void dropRequest() {
        if (request == nullptr) return;
        for (camera_metadata*& m : request->logicMeta) {
            if (m != nullptr) free_camera_metadata(m);
            m = nullptr;
        }
        request.reset();
    }
    // A new request with the frame (NV21 and packed rows unless asked) and empty frame metadata.
    void fresh(uint32_t format = DIZ_FMT_NV21, uint32_t rowStride = 0, uint32_t chromaRowStride = 0,
               uint32_t scanline = 0) {
        dropRequest();
        request = std::make_unique<android::AlgoProcessData>();
        request->pParamsHolder = new android::DIZParamsHolder();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(android::DIZParamsHolder)));
        request->vendorTagMap = &tags;
        request->frameNum = 1;
        DizHostBufferSpec spec;
        spec.format = format;
        spec.width = kW;
        spec.height = kH;
        spec.rowStride = rowStride;
        spec.chromaRowStride = chromaRowStride;
        spec.scanline = scanline;
        request->dizInputBuff[0].imageBuffer = DizHostBuffers::create(spec);
        ASSERT_NE(request->dizInputBuff[0].imageBuffer, nullptr);
        DizBufferPlanes v;
        ASSERT_EQ(camDizBufferLockPlanes(request->dizInputBuff[0].imageBuffer, v, 51, -1), 0);
        for (uint32_t r = 0; r < kH; ++r)
            for (uint32_t x = 0; x < kW; ++x) static_cast<uint8_t*>(v.planes[0].data)[r * v.planes[0].rowStride + x] = lumaAt(x, r);
        for (uint32_t r = 0; r < kH / 2; ++r)
            for (uint32_t x = 0; x < kW; ++x)
                static_cast<uint8_t*>(v.planes[1].data)[r * v.planes[1].rowStride + x] = chromaAt(x, r);
        camDizBufferUnlock(request->dizInputBuff[0].imageBuffer, 0);
        request->logicMeta[0] = allocate_camera_metadata(4, 16384);
    }
    // A fresh device root with file as staged (variant ""), missing (null) or a variant's build.
    void reroot(const std::string& file, const char* variant) {
        root.reset();  // the old root's teardown clears the runtime's root
        root = std::make_unique<StandinRoot>();
        dizfs::setDeviceRoot(root->root());
        if (variant == nullptr)
            ::remove(root->lib64(file).c_str());
        else if (variant[0] != '\0')
            root->useVariant(variant, file);
    }
    // The face record: rectangles in a fdW x fdH detection frame, ROICount `count`.
    void faces(uint32_t count, const std::vector<Rect>& rects, int32_t fdW = 20, int32_t fdH = 15, float roll = 0,
               size_t bytes = android::captureface::kFaceRecordBytes) {
        std::vector<uint8_t> block(std::max(bytes, android::captureface::kFaceRecordBytes), 0);
        auto* info = reinterpret_cast<PlatformFaceROIInfo*>(block.data());
        info->faceNum = count;
        for (size_t i = 0; i < rects.size() && i < PlatformFaceROIInfo::kFaceSlots; ++i) {
            info->faces[i].left = rects[i].left;
            info->faces[i].top = rects[i].top;
            info->faces[i].width = rects[i].width;
            info->faces[i].height = rects[i].height;
        }
        info->fdDimensionW = fdW;
        info->fdDimensionH = fdH;
        info->roll[0] = roll;
        block.resize(bytes);
        entry(block);
    }
    void entry(const std::vector<uint8_t>& block) {
        ASSERT_EQ(0, android::DIZMetadata::setMetadata(request->logicMeta[0], tags, android::captureface::kFaceTag,
                                                       block.data(), int(block.size())));
    }
    Planes planes() {
        Planes p;
        DizBufferPlanes v;
        EXPECT_EQ(camDizBufferLockPlanes(request->dizInputBuff[0].imageBuffer, v, 51, -1), 0);
        for (uint32_t r = 0; r < kH; ++r) {
            const auto* row = static_cast<const uint8_t*>(v.planes[0].data) + r * v.planes[0].rowStride;
            p.y.insert(p.y.end(), row, row + kW);
        }
        for (uint32_t r = 0; r < kH / 2; ++r) {
            const auto* row = static_cast<const uint8_t*>(v.planes[1].data) + r * v.planes[1].rowStride;
            p.vu.insert(p.vu.end(), row, row + kW);
        }
        camDizBufferUnlock(request->dizInputBuff[0].imageBuffer, 0);
        return p;
    }
    static Planes original() {
        Planes p;
        for (uint32_t r = 0; r < kH; ++r)
            for (uint32_t x = 0; x < kW; ++x) p.y.push_back(lumaAt(x, r));
        for (uint32_t r = 0; r < kH / 2; ++r)
            for (uint32_t x = 0; x < kW; ++x) p.vu.push_back(chromaAt(x, r));
        return p;
    }
    void param(const char* key, const std::string& value) { request->pParamsHolder->setValue(key, value); }

    std::unique_ptr<StandinRoot> root;
    std::unique_ptr<android::AlgoProcessData> request;
    android::DIZVendorTagMap tags;
    DIZInterfaceLogInfo saved;
    size_t hwBefore = 0;
    int64_t nativeBefore = 0;
};

}  // namespace blurtest
