// A bokeh capture request's settings metadata: the input metadata with two camera records, and
// any other tags a case adds, in the request's first metadata slot.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZCommon.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "bokeh/v0/bokeh/VimvAridoMeta.h"

namespace bokehtest {

struct Tag {
    std::string name;  // vendor tag name, or "" for the standard tag id
    uint32_t id;
    int type;
    std::string bytes;
};

inline Tag bytesTag(const std::string& name, const void* data, size_t size) {
    return {name, 0, TYPE_BYTE, std::string(static_cast<const char*>(data), size)};
}
inline Tag intsTag(const std::string& name, std::vector<int32_t> v) {
    return {name, 0, TYPE_INT32, std::string(reinterpret_cast<const char*>(v.data()), v.size() * 4)};
}
inline Tag floatTag(const std::string& name, float v) {
    return {name, 0, TYPE_FLOAT, std::string(reinterpret_cast<const char*>(&v), 4)};
}

// Two valid camera records; ids of record 0 equal (master 0) unless masterSecond.
inline android::InputMetadataBokehDIZ inputMeta(bool masterSecond = false) {
    android::InputMetadataBokehDIZ m;
    std::memset(&m, 0, sizeof(m));
    for (int i = 0; i < 2; ++i) {
        android::CameraMetadataDIZ& c = m.cameraMetadata[i];
        c.isValid = 1;
        c.fovRectIFE = {0, 0, 4000, 3000};
        c.ifeAppliedCrop = {0, 0, 4000, 3000};
        c.focusDistCm = 60.0f;
    }
    m.cameraMetadata[0].cameraId = 0;
    m.cameraMetadata[0].masterCameraId = masterSecond ? 2 : 0;
    return m;
}

inline Tag inputTag(const android::InputMetadataBokehDIZ& m) {
    return bytesTag("com.tavro.InputMetadataBokehDIZ", &m, sizeof(m));
}

inline Tag focusTag(std::vector<int32_t> v = {1, 100, 200, 300, 400, 1}) {
    return intsTag("com.tavro.af.focus.roi", std::move(v));
}

// Adds count values of the given type under a vendor tag the registry holds with another
// type (a registered name keeps its first type): the type is answered for this one add.
inline int addRetyped(camera_metadata* m, uint32_t tag, int type, const void* data, size_t count) {
    static uint32_t sTag;
    static int sType;
    static vendor_tag_ops_t ops{};
    sTag = tag;
    sType = type;
    ops.get_tag_type = [](const vendor_tag_ops_t*, uint32_t t) { return t == sTag ? sType : -1; };
    set_camera_metadata_vendor_ops(&ops);
    const int rc = add_camera_metadata_entry(m, tag, data, count);
    android::DIZVendorTags::install();
    return rc;
}

class MetaRequest {
public:
    explicit MetaRequest(const std::vector<Tag>& tags, android::DIZCapMode mode = android::DIZ_CAPMODE_REAR_BOKEH)
        : r(std::make_unique<android::AlgoProcessData>()) {
        r->capMode = mode;
        r->frameNum = 1;  // slot 0 owns the metadata
        r->pParamsHolder = new android::DIZParamsHolder();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(r->pParamsHolder, sizeof(android::DIZParamsHolder), "test", 1));
        std::vector<uint32_t> retyped;  // ids of names registered with another type
        for (const Tag& t : tags) {
            uint32_t id = 0;
            if (t.name.empty()) continue;
            if (android::DIZVendorTags::findTag(t.name, &id) == 0 && get_camera_metadata_tag_type(id) != t.type)
                retyped.push_back(id);
            else
                android::DIZVendorTags::registerTag(t.name, t.type);
        }
        android::DIZVendorTags::fillVendorTagMap(map_);
        r->vendorTagMap = &map_;
        camera_metadata* m = allocate_camera_metadata(32, 300000);
        r->logicMeta[0] = android::DIZMetadata::copyMetadata(m);
        free_camera_metadata(m);
        for (const Tag& t : tags) {
            const size_t unit = t.type == TYPE_BYTE ? 1 : 4;
            const int count = static_cast<int>(t.bytes.size() / unit);
            uint32_t id = 0;
            if (t.name.empty()) {
                android::DIZMetadata::setMetadata(r->logicMeta[0], t.id, t.bytes.data(), count);
            } else if (android::DIZVendorTags::findTag(t.name, &id) == 0 &&
                       std::find(retyped.begin(), retyped.end(), id) != retyped.end()) {
                addRetyped(r->logicMeta[0], id, t.type, t.bytes.data(), static_cast<size_t>(count));
            } else {
                android::DIZMetadata::setMetadata(r->logicMeta[0], map_, t.name.c_str(), t.bytes.data(), count);
            }
        }
    }
    MetaRequest(const MetaRequest&) = delete;
    MetaRequest& operator=(const MetaRequest&) = delete;
    // The request releases the metadata of its input slots 0..frameNum-1; with no input slot
    // left (a case set frameNum below 1) slot 0's block is the fixture's to free.
    ~MetaRequest() {
        if (r != nullptr && r->frameNum < 1 && r->logicMeta[0] != nullptr) {
            DIZMemTrace::Native::free(r->logicMeta[0], "test", 1);
            r->logicMeta[0] = nullptr;
        }
    }

    android::AlgoProcessData* get() { return r.get(); }
    void set(const std::string& key, const std::string& value) { r->pParamsHolder->setValue(key, value); }

    std::unique_ptr<android::AlgoProcessData> r;

private:
    android::DIZVendorTagMap map_;
};

}  // namespace bokehtest
