// A small turbo HDR request for the assembly suites: RAW16 frames with per-frame and static
// metadata built from entries, released by the request itself.
#pragma once

#include <system/camera_metadata.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZCommon.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "turbohdr/TurboHdrFaces.h"

namespace trtest {

struct Entry {
    std::string name;  // vendor tag, or empty for tag
    uint32_t tag = 0;
    int type = TYPE_INT32;
    std::vector<uint8_t> bytes;
    size_t count = 0;
};

template <typename T>
Entry vendor(const std::string& name, int type, const std::vector<T>& values) {
    Entry e{name, 0, type, std::vector<uint8_t>(values.size() * sizeof(T)), values.size()};
    if (!values.empty()) std::memcpy(e.bytes.data(), values.data(), e.bytes.size());
    return e;
}
inline Entry ints(const std::string& name, const std::vector<int32_t>& v) { return vendor(name, TYPE_INT32, v); }
inline Entry floats(const std::string& name, const std::vector<float>& v) { return vendor(name, TYPE_FLOAT, v); }
inline Entry bytes(const std::string& name, const std::vector<uint8_t>& v) { return vendor(name, TYPE_BYTE, v); }
inline Entry text(const std::string& name, const std::string& t) {
    std::vector<uint8_t> b(t.begin(), t.end());
    b.push_back(0);
    return bytes(name, b);
}
// A face-ROI record: the count, the platform-layout faces, the detection space, the orientation
// and the HAL-layout faces.
inline std::vector<uint8_t> faceRoi(int count, const std::vector<std::array<uint32_t, 4>>& platform, int fdW, int fdH,
                                    int orientation, const std::vector<std::array<int32_t, 4>>& hal = {}) {
    std::vector<uint8_t> r(android::turbohdr::kFaceRoiBytes, 0);
    std::memcpy(&r[8], &count, 4);
    for (size_t i = 0; i < platform.size(); ++i) std::memcpy(&r[11468 + 24 * i], platform[i].data(), 16);
    for (size_t i = 0; i < hal.size(); ++i) std::memcpy(&r[260 + 24 * i], hal[i].data(), 16);
    std::memcpy(&r[11740], &fdW, 4);
    std::memcpy(&r[11744], &fdH, 4);
    std::memcpy(&r[11908], &orientation, 4);
    return r;
}

template <typename T>
Entry standard(uint32_t tag, int type, const std::vector<T>& values) {
    Entry e = vendor(std::string(), type, values);
    e.tag = tag;
    return e;
}

inline camera_metadata* buildMeta(const std::vector<Entry>& entries) {
    camera_metadata* meta = allocate_camera_metadata(64, 128 * 1024);
    for (const Entry& e : entries) {
        uint32_t tag = e.tag;
        if (!e.name.empty()) tag = android::DIZVendorTags::registerTag(e.name, e.type);
        add_camera_metadata_entry(meta, tag, e.bytes.data(), e.count);
    }
    camera_metadata* copy = android::DIZMetadata::copyMetadata(meta);
    free_camera_metadata(meta);
    return copy;
}

// A request of n RAW16 frames of w x h, frame i carrying perFrame[i] (or common), and the static
// metadata; the vendor-tag map filled.
class Request {
public:
    Request(int n, int w, int h, const std::vector<Entry>& common, const std::vector<Entry>& statics,
            const std::vector<std::vector<Entry>>& perFrame = {}) {
        data_ = std::make_unique<android::AlgoProcessData>();
        data_->pParamsHolder = new android::DIZParamsHolder();
        DIZMemTrace::nativeMemAdd(
            DIZMemTrace::mapInsert(data_->pParamsHolder, sizeof(android::DIZParamsHolder), __FILE__, __LINE__));
        data_->frameNum = n;
        for (int i = 0; i < n; ++i) {
            DIZMemTrace::HardwareBuff::allocate(w, h, 32, &data_->dizInputBuff[i].imageBuffer, 0x20003, __FILE__,
                                                __LINE__);
            data_->dizInputBuff[i].frameId = 100 + i;
            std::vector<Entry> entries = common;
            if (i < static_cast<int>(perFrame.size()))
                entries.insert(entries.end(), perFrame[i].begin(), perFrame[i].end());
            data_->logicMeta[i] = buildMeta(entries);
        }
        static_ = buildMeta(statics);
        data_->staticMetadata = static_;
        android::DIZVendorTags::fillVendorTagMap(map_);
        data_->vendorTagMap = &map_;
    }
    ~Request() {
        data_.reset();
        DIZMemTrace::Native::free(static_);
    }
    android::AlgoProcessData* get() { return data_.get(); }
    android::DIZParamsHolder& params() { return *data_->pParamsHolder; }

private:
    std::unique_ptr<android::AlgoProcessData> data_;
    camera_metadata* static_ = nullptr;
    android::DIZVendorTagMap map_;
};

// Appends slot i's pre-sent record as the host does and stores its 1-based number under
// "process_type" with the calling thread's id.
inline void preSendRecord(Request& r, int i) {
    android::PreSendFrameInfo rec;
    rec.imagePtr = r.get()->dizInputBuff[i].imageBuffer;
    rec.logicMetadata = r.get()->logicMeta[i];
    rec.frameId = r.get()->dizInputBuff[i].frameId;
    rec.slotIndex = i;
    r.get()->preSendFrameInfos.push_back(rec);
    r.params().setValue("process_type" + std::to_string(gettid()), std::to_string(r.get()->preSendFrameInfos.size()));
}

}  // namespace trtest
