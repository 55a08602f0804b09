// A capture request as the host builds it for face information: input frames in host buffers with
// drawn faces, camera metadata with the vendor tags face information reads, a parameter holder, a
// face block and the group-photo records. The request owns its slots, metadata, holder and face
// block, as on the device, and releases them in its destructor.
#pragma once

#include <gtest/gtest.h>
#include <system/camera_metadata_tags.h>

#include <cstring>
#include <memory>
#include <string>

#include "DIZAlgoBaseParams.h"
#include "DIZBufferAccess.h"
#include "DIZCommon.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "face_fixture.h"

namespace facetest {

// Builds one complete capture request for a test and keeps alive what that request points to. The
// constructor registers the vendor tags and fills the tag map, then creates the parameter holder,
// the zeroed face block and, for each frame, a padded buffer with background luma and an empty
// metadata record. A test next draws faces, sets parameters and adds metadata through the helpers,
// and passes get() to the code it exercises. The group records are plain members declared before
// r, so they are still there while r is being destroyed.
class FaceRequest {
public:
    // chromaStride: the chroma plane's own row stride (0: the luma's).
    explicit FaceRequest(int frames = 1, uint32_t width = 320, uint32_t height = 240, uint32_t format = DIZ_FMT_NV21,
                         uint32_t chromaStride = 0)
        : r(std::make_unique<android::AlgoProcessData>()), width_(width), height_(height) {
        // Registering comes ahead of fillVendorTagMap, so that addVendor and addFaceTag can find
        // these names, with their types, through tags_.
        for (const auto& t : {std::pair<const char*, int>{"com.tavro.PlatformFaceROIInfoDIZ", TYPE_BYTE},
                              {"com.tavro.diz.capture.HalInputFaceROI", TYPE_BYTE},
                              {"com.tavro.facebeauty.level", TYPE_INT32},
                              {"com.tavro.pf.colortemperature", TYPE_INT32},
                              {"com.tavro.aec.faceLumaRatio", TYPE_FLOAT},
                              {"com.tavro.af.rect.roi", TYPE_INT32},
                              {"com.tavro.af.focus.roi", TYPE_INT32},
                              {"com.mediatek.3afeature.afroi", TYPE_INT32}})
            android::DIZVendorTags::registerTag(t.first, t.second);
        android::DIZVendorTags::fillVendorTagMap(tags_);
        r->vendorTagMap = &tags_;
        r->pParamsHolder = new android::DIZParamsHolder();
        // The holder comes from plain new, so it is entered in the native memory trace by hand,
        // with its size; the face block below is handled the same way.
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(r->pParamsHolder, sizeof(android::DIZParamsHolder), "test", 1));
        // Raw storage without a constructor call: the memset is what gives the block's fields
        // their starting value of zero.
        void* block = ::operator new(sizeof(SnapFaceInfo));
        std::memset(block, 0, sizeof(SnapFaceInfo));
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(block, sizeof(SnapFaceInfo), "test", 2));
        r->pSnapFaceInfo = static_cast<SnapFaceInfo*>(block);
        std::memset(&group, 0, sizeof(group));
        std::memset(&device, 0, sizeof(device));
        r->pGroupPhotoInfo = &group;
        r->pGroupPhotoDeviceInfo = &device;
        r->frameNum = frames;
        for (int i = 0; i < frames; ++i) {
            DizHostBufferSpec spec;
            spec.format = format;
            spec.width = width;
            spec.height = height;
            // These formats take two bytes per sample, and the stride is in bytes. At width 320 an
            // 8-bit row gets (320 + 32) & ~15 = 352 bytes, a wide one (640 + 32) & ~15 = 672. A
            // height of 240 gives 248 luma rows in both cases.
            const bool wide = format == DIZ_FMT_P010 || format == DIZ_FMT_P010_QC || format == DIZ_FMT_RAW16;
            stride_ = paddedStride(static_cast<int>(width) * (wide ? 2 : 1));
            scanline_ = paddedScanline(static_cast<int>(height));
            spec.rowStride = static_cast<uint32_t>(stride_);
            spec.scanline = static_cast<uint32_t>(scanline_);
            spec.chromaRowStride = chromaStride;
            void* buffer = DizHostBuffers::create(spec, "test", 3);
            EXPECT_NE(buffer, nullptr);
            r->dizInputBuff[i].imageBuffer = buffer;
            fillPlanes(i, format == DIZ_FMT_NV21 || format == DIZ_FMT_YCBCR_420_888 ? kBackground : 0);
            // The request keeps the copy, so the source is freed at once. Its room for 64 entries
            // and 65536 data bytes is meant for what a test adds later.
            camera_metadata* m = allocate_camera_metadata(64, 65536);
            r->logicMeta[i] = android::DIZMetadata::copyMetadata(m);
            free_camera_metadata(m);
        }
    }

    // The request keeps ownership; the pointer is good for as long as this object lives.
    android::AlgoProcessData* get() { return r.get(); }
    // The sizes the request's frames were built with (the stride in bytes).
    quorvel_test::ImageSize size() const { return {width_, height_, stride_, scanline_}; }
    SnapFaceInfo& block() { return *r->pSnapFaceInfo; }
    android::DIZParamsHolder& params() { return *r->pParamsHolder; }
    void set(const std::string& key, const std::string& value) { r->pParamsHolder->setValue(key, value); }

    // Luma of a rectangle of frame i (8-bit formats).
    void fill(int i, int l, int t, int rt, int b, uint8_t v) {
        // The rectangle is half-open, [l, rt) x [t, b), and is not clipped, so it must lie inside
        // the frame. Rows are fetched through planeRow, which leaves the stride to the buffer.
        for (int y = t; y < b; ++y) {
            uint8_t* row = DizHostBuffers::planeRow(r->dizInputBuff[i].imageBuffer, 0, static_cast<uint32_t>(y));
            for (int x = l; x < rt; ++x) row[x] = v;
        }
    }
    void face(int i, int l, int t, int rt, int b) { fill(i, l, t, rt, b, kMarker); }

    template <class T>
    void add(uint32_t tag, std::vector<T> values, int frame = 0) {
        // The count passed is in elements, not bytes. A refused entry fails the test but lets it
        // run on.
        EXPECT_EQ(0, android::DIZMetadata::setMetadata(r->logicMeta[frame], tag, values.data(),
                                                       static_cast<int>(values.size())));
    }
    template <class T>
    void addVendor(const char* name, std::vector<T> values, int frame = 0) {
        EXPECT_EQ(0, android::DIZMetadata::setMetadata(r->logicMeta[frame], tags_, name, values.data(),
                                                       static_cast<int>(values.size())))
            << name;
    }
    void addFaceTag(const char* name, const PlatformFaceROIInfo& info, size_t size = sizeof(PlatformFaceROIInfo)) {
        // The size is in bytes, so a caller can pass fewer than the whole record to store a
        // shortened tag. It goes to frame 0.
        EXPECT_EQ(0, android::DIZMetadata::setMetadata(r->logicMeta[0], tags_, name, &info, static_cast<int>(size)))
            << name;
    }

    // The host's group records, which the request does not own.
    android::GroupPhotoInfo group;
    android::GroupPhotoDeviceInfo device;
    std::unique_ptr<android::AlgoProcessData> r;

private:
    void fillPlanes(int i, uint8_t luma) {
        for (uint32_t y = 0; y < height_; ++y) std::memset(DizHostBuffers::planeRow(r->dizInputBuff[i].imageBuffer, 0, y), luma, width_);
        DizHostBufferLayout layout;
        DizHostBuffers::layout(r->dizInputBuff[i].imageBuffer, &layout);
        // A format without a second plane has no chroma to fill. Otherwise rows and row bytes come
        // from the layout, so a chroma stride of its own needs no special case, and 128 is neutral
        // chroma.
        if (layout.planeCount < 2) return;
        for (uint32_t y = 0; y < layout.planes[1].rows; ++y)
            std::memset(DizHostBuffers::planeRow(r->dizInputBuff[i].imageBuffer, 1, y), 128, layout.planes[1].rowBytes);
    }
    android::DIZVendorTagMap tags_;
    uint32_t width_;
    uint32_t height_;
    int stride_ = 0;
    int scanline_ = 0;
};

// A platform-tag record with faces in face-detection coordinates.
inline PlatformFaceROIInfo platformFaces(uint32_t count, int32_t fdW, int32_t fdH) {
    // Just the count and the detection size are set; the rest stays zero until the caller fills in
    // rectangles.
    PlatformFaceROIInfo info;
    std::memset(&info, 0, sizeof(info));
    info.faceNum = count;
    info.fdDimensionW = fdW;
    info.fdDimensionH = fdH;
    return info;
}

}  // namespace facetest
