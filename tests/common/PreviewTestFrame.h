// A preview frame for node tests: host buffers for its input and output images, a metadata
// block per input image and for the frame, the host's vendor-tag map, a tracked parameter
// holder; everything is released with the frame.
#pragma once

#include <system/camera_metadata.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZCommon.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "DIZPreviewTags.h"

class PreviewTestFrame {
public:
    // Luma value at (x, y); chroma planes are filled with 128.
    using Painter = std::function<uint8_t(int x, int y)>;

    explicit PreviewTestFrame(int32_t frameNumber = 0) {
        android::registerPreviewVendorTags();
        android::DIZVendorTags::fillVendorTagMap(tags_);
        data.frameNumber = frameNumber;
        data.vendorTagMap = &tags_;
        data.metadata = newMeta();
        data.pParamsHolder = new android::DIZParamsHolder();
        DIZMemTrace::nativeMemAdd(
            DIZMemTrace::mapInsert(data.pParamsHolder, sizeof(android::DIZParamsHolder), __FILE__, __LINE__));
        data.outputImages.clear();
    }
    ~PreviewTestFrame() {
        for (void* b : buffers_) DIZMemTrace::HardwareBuff::release(b);
        for (camera_metadata_t* m : metas_) free_camera_metadata(m);
    }
    PreviewTestFrame(const PreviewTestFrame&) = delete;
    PreviewTestFrame& operator=(const PreviewTestFrame&) = delete;

    // A new host buffer; stride 0 takes the host's default.
    void* makeBuffer(uint32_t format, uint32_t width, uint32_t height, uint32_t stride = 0, uint32_t scanline = 0) {
        return makeBuffer(bufferSpec(format, width, height, stride, scanline));
    }
    void* makeBuffer(const DizHostBufferSpec& spec) {
        void* b = DizHostBuffers::create(spec, __FILE__, __LINE__);
        if (b != nullptr) buffers_.push_back(b);
        return b;
    }
    static DizHostBufferSpec bufferSpec(uint32_t format, uint32_t width, uint32_t height, uint32_t stride = 0,
                                        uint32_t scanline = 0) {
        DizHostBufferSpec s;
        s.format = format;
        s.width = width;
        s.height = height;
        s.rowStride = stride;
        s.scanline = scanline;
        return s;
    }

    // Adds an input image of the given type with its own metadata block; returns its index.
    size_t addInput(uint32_t format, uint32_t width, uint32_t height, int32_t role = 0, const Painter& paint = {},
                    uint32_t stride = 0, uint32_t scanline = 0) {
        return addInput(bufferSpec(format, width, height, stride, scanline), role, paint);
    }
    size_t addInput(const DizHostBufferSpec& spec, int32_t role = 0, const Painter& paint = {}) {
        image_info_t image;
        image.role = role;
        image.imageBuffer = makeBuffer(spec);
        image.metadata = newMeta();
        if (paint) fill(image.imageBuffer, paint);
        data.inputImages.push_back(image);
        if (data.streamGeometry[0] == 0) {
            data.streamGeometry[0] = int32_t(spec.width);
            data.streamGeometry[1] = int32_t(spec.height);
        }
        return data.inputImages.size() - 1;
    }
    void addOutput(uint32_t format, uint32_t width, uint32_t height, uint32_t stride = 0, uint32_t scanline = 0) {
        image_info_t image;
        image.imageBuffer = makeBuffer(format, width, height, stride, scanline);
        data.outputImages.push_back(image);
    }

    // Writes the painter's luma into an 8-bit or P010 buffer (P010 samples in the high bits).
    static void fill(void* buffer, const Painter& paint) {
        DizHostBufferLayout l;
        if (!DizHostBuffers::layout(buffer, &l)) return;
        const bool p010 = l.format == DIZ_FMT_P010 || l.format == DIZ_FMT_P010_QC;
        for (uint32_t y = 0; y < l.height; ++y) {
            uint8_t* row = DizHostBuffers::planeRow(buffer, 0, y);
            for (uint32_t x = 0; x < l.width; ++x) {
                const uint8_t v = paint(int(x), int(y));
                if (p010) {
                    const uint16_t s = uint16_t(v) << 8;
                    std::memcpy(row + 2 * x, &s, 2);
                } else {
                    row[x] = v;
                }
            }
        }
        if (l.planeCount < 2) return;
        for (uint32_t y = 0; y < l.planes[1].rows; ++y) {
            uint8_t* row = DizHostBuffers::planeRow(buffer, 1, y);
            if (p010) {
                for (uint32_t x = 0; x < l.planes[1].rowBytes / 2; ++x) {
                    const uint16_t s = 128u << 8;
                    std::memcpy(row + 2 * x, &s, 2);
                }
            } else {
                std::memset(row, 128, l.planes[1].rowBytes);
            }
        }
    }

    // Vendor tag (by name) of an input image's metadata, or of the frame's own (image -1).
    template <typename T>
    bool setTag(int image, const char* name, const std::vector<T>& values) {
        return android::DIZMetadata::setMetadata(metaOf(image), tags_, name, values.data(), int(values.size())) == 0;
    }
    bool setTagBytes(int image, const char* name, const void* bytes, size_t size) {
        return android::DIZMetadata::setMetadata(metaOf(image), tags_, name, bytes, int(size)) == 0;
    }
    bool setText(int image, const char* name, const std::string& text) {
        return setTagBytes(image, name, text.c_str(), text.size() + 1);
    }
    // Standard tag by id.
    template <typename T>
    bool setAndroidTag(int image, uint32_t tag, const std::vector<T>& values) {
        return android::DIZMetadata::setMetadata(metaOf(image), tag, values.data(), int(values.size())) == 0;
    }
    void setParam(const std::string& key, const std::string& value) { data.pParamsHolder->setValue(key, value); }

    camera_metadata* metaOf(int image) { return image < 0 ? data.metadata : data.inputImages[size_t(image)].metadata; }
    android::DIZVendorTagMap& tags() { return tags_; }

    // The value of the first result pair with the key ("" and false when absent).
    bool result(const std::string& key, std::string* value = nullptr) const {
        for (const params_key_value_t& p : data.params176) {
            if (p.key == key) {
                if (value != nullptr) *value = p.value;
                return true;
            }
        }
        return false;
    }

    android::AlgoPreviewProcessData data;

private:
    // Room for a 296-point landmark record (30724 bytes) beside the face records.
    camera_metadata_t* newMeta() {
        camera_metadata_t* m = allocate_camera_metadata(64, 65536);
        metas_.push_back(m);
        return m;
    }
    android::DIZVendorTagMap tags_;
    std::vector<void*> buffers_;
    std::vector<camera_metadata_t*> metas_;
};
