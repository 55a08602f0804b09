// A request for the person-segmenting effects: a frame in slot 0 with a bright ellipse (the
// person) on a dim ramp, its face record and orientation, a private device root.
#pragma once

#include <gtest/gtest.h>

#include <cutils/properties.h>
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
#include "singleblur/CaptureFaces.h"
#include "standin_root.h"

namespace persontest {

constexpr uint32_t kW = 40, kH = 30, kStride = 48;

inline uint8_t personLuma(int x, int y) {
    const double dx = (x - 20) / 9.0, dy = (y - 15) / 12.0;
    return dx * dx + dy * dy <= 1.0 ? uint8_t(220 + (x & 7)) : uint8_t((x * 3 + y) % 150);
}

// The packed luma of a locked frame, stride bytes a row.
struct Luma {
    uint32_t stride = 0, rows = 0;
    std::vector<uint8_t> bytes, chroma;
};

class PersonFrameTest : public ::testing::Test {
protected:
    // Logging on for the module, a fresh device root and an NV21 request.
    void start(const DIZLogModule& tag, int group) {
        saved = g_dizInterfaceLogInfo;
        g_dizInterfaceLogInfo.outputSwitch = 1;
        for (int level = 0; level <= 3; ++level) g_dizInterfaceLogInfo.mask[group][level] |= tag.id;
        reroot("", "");
        nativeBefore = DIZMemTrace::nativeMemTotal();
        hwBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        EXPECT_NE(0u, android::DIZVendorTags::registerTag(android::captureface::kFaceTag, TYPE_BYTE));
        android::DIZVendorTags::fillVendorTagMap(tags);
        fresh(DIZ_FMT_NV21);
    }
    void finish() {
        dropRequest();
        g_PropEnableFlag = false;
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, hwBefore) << DIZMemTrace::report();
        EXPECT_EQ(DIZMemTrace::nativeMemTotal(), nativeBefore) << DIZMemTrace::report();
        root.reset();
        dizfs::setDeviceRoot(QUORVEL_DEVICE_DIR);
        g_dizInterfaceLogInfo = saved;
    }
    // A fresh device root; file staged ("" keeps all), removed (null) or replaced by a variant.
    void reroot(const std::string& file, const char* variant) {
        root.reset();  // the old root's teardown clears the runtime's root
        root = std::make_unique<StandinRoot>();
        dizfs::setDeviceRoot(root->root());
        if (variant == nullptr)
            ::remove(root->lib64(file).c_str());
        else if (variant[0] != '\0')
            root->useVariant(variant, file);
    }
    void dropRequest() {
        if (request == nullptr) return;
        for (camera_metadata*& m : request->logicMeta) {
            if (m != nullptr) free_camera_metadata(m);
            m = nullptr;
        }
        request.reset();
    }
    // chromaStride 0: the chroma rows have the luma stride.
    void fresh(uint32_t format, uint32_t width = kW, uint32_t height = kH, uint32_t stride = kStride,
               uint32_t scanline = 0, uint32_t chromaStride = 0) {
        dropRequest();
        request = std::make_unique<android::AlgoProcessData>();
        request->pParamsHolder = new android::DIZParamsHolder();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(android::DIZParamsHolder)));
        request->vendorTagMap = &tags;
        request->frameNum = 1;
        request->dizInputBuff[0].frameId = 77;
        DizHostBufferSpec shape;
        shape.format = format;
        shape.width = width;
        shape.height = height;
        shape.rowStride = stride;
        shape.scanline = scanline;
        shape.chromaRowStride = chromaStride;
        request->dizInputBuff[0].imageBuffer = DizHostBuffers::create(shape);
        ASSERT_NE(request->dizInputBuff[0].imageBuffer, nullptr);
        DizBufferPlanes v;
        ASSERT_EQ(camDizBufferLockPlanes(request->dizInputBuff[0].imageBuffer, v, 51, -1), 0);
        for (uint32_t r = 0; r < height; ++r)
            for (uint32_t x = 0; x < width; ++x)
                static_cast<uint8_t*>(v.planes[0].data)[r * v.planes[0].rowStride + x] = personLuma(int(x), int(r));
        if (v.planes[1].data != nullptr)
            for (uint32_t r = 0; r < height / 2; ++r)
                for (uint32_t x = 0; x < width; ++x)
                    static_cast<uint8_t*>(v.planes[1].data)[r * v.planes[1].rowStride + x] = uint8_t(x + 3 * r);
        camDizBufferUnlock(request->dizInputBuff[0].imageBuffer, 0);
        request->logicMeta[0] = allocate_camera_metadata(4, 16384);
    }
    void orientation(int32_t degrees) {
        ASSERT_EQ(0, android::DIZMetadata::setMetadata(request->logicMeta[0], ANDROID_JPEG_ORIENTATION, &degrees, 1));
    }
    // The face record with ROICount count and rectangle i = (i, 2i, 3i + 1, 4i + 1), in an entry of bytes.
    void faces(uint32_t count, size_t bytes = android::captureface::kFaceRecordBytes) {
        std::vector<uint8_t> block(std::max(bytes, android::captureface::kFaceRecordBytes), 0);
        auto* info = reinterpret_cast<PlatformFaceROIInfo*>(block.data());
        info->faceNum = count;
        for (uint32_t i = 0; i < count && i < PlatformFaceROIInfo::kFaceSlots; ++i) {
            info->faces[i].left = i;
            info->faces[i].top = 2 * i;
            info->faces[i].width = 3 * i + 1;
            info->faces[i].height = 4 * i + 1;
        }
        info->fdDimensionW = 0x41414141;  // follows the eleventh rectangle
        block.resize(bytes);
        ASSERT_EQ(0, android::DIZMetadata::setMetadata(request->logicMeta[0], tags, android::captureface::kFaceTag,
                                                       block.data(), int(block.size())));
    }
    // Plane 0 (stride x scanline bytes) and plane 1 (its stride x scanline / 2) as they are now.
    Luma frame() {
        Luma l;
        DizBufferPlanes v;
        EXPECT_EQ(camDizBufferLockPlanes(request->dizInputBuff[0].imageBuffer, v, 51, -1), 0);
        l.stride = v.planes[0].rowStride;
        l.rows = v.planes[0].scanline;
        const auto* y = static_cast<const uint8_t*>(v.planes[0].data);
        l.bytes.assign(y, y + size_t(l.stride) * l.rows);
        if (const auto* c = static_cast<const uint8_t*>(v.planes[1].data)) l.chroma.assign(c, c + size_t(v.planes[1].rowStride) * l.rows / 2);
        camDizBufferUnlock(request->dizInputBuff[0].imageBuffer, 0);
        return l;
    }
    // The stand-in segmentation's mask of plane 0: 255 on the person.
    static std::vector<uint8_t> personMask(const Luma& l, uint8_t threshold) {
        std::vector<uint8_t> mask(l.bytes.size());
        for (size_t i = 0; i < l.bytes.size(); ++i) mask[i] = l.bytes[i] >= threshold ? 255 : 0;
        return mask;
    }

    std::unique_ptr<StandinRoot> root;
    std::unique_ptr<android::AlgoProcessData> request;
    android::DIZVendorTagMap tags;
    DIZInterfaceLogInfo saved;
    int64_t nativeBefore = 0;
    size_t hwBefore = 0;
};

}  // namespace persontest
