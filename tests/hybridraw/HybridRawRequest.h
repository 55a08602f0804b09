// A hybrid raw capture request for the gathering, crop and fill tests: RAW16 input buffers,
// per-frame metadata with room for the largest blocks, the vendor tags under the types the host
// writes them with, static metadata with an active array, and the per-sensor JSON of its sensor.
#pragma once

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "DIZBufferAccess.h"
#include "dizcommon/AlgoProcessData.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "system/camera_metadata.h"
#include "system/camera_metadata_tags.h"

namespace hrtest {

constexpr const char* kSensor = "imx_hr";

inline void registerHybridRawTags() {
    using android::DIZVendorTags;
    for (const char* n :
         {"com.tavro.rawhdr.sensor.gain", "com.tavro.rawhdr.isp.digital.gain", "com.qti.stats_control.drc_gain",
          "com.tavro.rawhdr.isp.luxindex", "com.qti.chi.statsaec.AecLux", "com.qti.stats_control.hdr_EV_Plus",
          "com.tavro.aec.faceLumaRatio", "com.tavro.rawhdr.isp.irratio", "com.tavro.gamma.info",
          "com.tavro.custom.ccm.sync.result", "com.tavro.color.sensor.lux", "com.tavro.ipe.gamma.info"})
        DIZVendorTags::registerTag(n, TYPE_FLOAT);
    for (const char* n : {"com.tavro.pf.colortemperature", "com.tavro.face.1D.LUT", "com.tavro.bps.gamma.info",
                          "com.tavro.gtmcurve.info", "com.tavro.display.eis.shift",
                          "com.tavro.diz.sat.snapshot.frameDimension", "com.tavro.snapshot.outputshift.list",
                          "com.tavro.snapshot.outputshift", "com.tavro.capture.ref.index", "com.tavro.asd.ui.value"})
        DIZVendorTags::registerTag(n, TYPE_INT32);
    for (const char* n : {"com.tavro.PlatformFaceROIInfoDIZ", "com.tavro.diz.capture.HalInputFaceROI",
                          "com.tavro.DolExposureInfo", "com.tavro.diz.optical.zoom.param",
                          "com.tavro.InputMetadataOpticalZoomDIZ"})
        DIZVendorTags::registerTag(n, TYPE_BYTE);
    // The staged version's tags.
    for (const char* n : {"com.qti.stats_control.hdr_EV_Minus", "com.qti.stats_control.hdr_EV_Zero",
                          "com.qti.stats_control.capture_portrait_face_ev",
                          "com.qti.stats_control.capture_portrait_darkboost_ev", "com.tavro.custom.awb.local.ccm"})
        DIZVendorTags::registerTag(n, TYPE_FLOAT);
    for (const char* n : {"com.tavro.isPslCapture", "com.qti.stats_control.hdr_detected",
                          "com.qti.stats_control.aec_face_num", "com.qti.stats_control.motion_detected",
                          "com.tavro.aec.flickermode", "com.tavro.flickersensor.mag.max", "com.tavro.MicroDistance",
                          "org.quic.camera.GammaData.OfflineGammaOutput"})
        DIZVendorTags::registerTag(n, TYPE_INT32);
    for (const char* n : {"com.tavro.camera.touchDown.timestamp", "com.tavro.capture.shdr.sof"})
        DIZVendorTags::registerTag(n, TYPE_INT64);
    for (const char* n : {"com.tavro.camera.gyro.base.startOfExposure", "com.tavro.camera.ois.value.oistoeis",
                          "com.tavro.diz.capture.HalInputMultiObjects", "com.tavro.local.gain.to.lsc",
                          "com.tavro.localAWB.debug", "com.tavro.pnc.calibration"})
        DIZVendorTags::registerTag(n, TYPE_BYTE);
}

class Request {
public:
    explicit Request(int frames, uint32_t width = 64, uint32_t height = 48) {
        registerHybridRawTags();
        android::DIZVendorTags::fillVendorTagMap(tags_);
        data_.vendorTagMap = &tags_;
        data_.frameNum = frames;
        data_.pParamsHolder = new android::DIZParamsHolder();
        for (int i = 0; i < frames; ++i) {
            DIZMemTrace::HardwareBuff::allocate(width, height, DIZ_FMT_RAW16,
                                                         &data_.dizInputBuff[i].imageBuffer, 0, __FILE__, __LINE__);
            data_.logicMeta[i] = allocate_camera_metadata(64, 160 * 1024);
        }
        if (frames > 0) text(0, "com.tavro.SensorName", kSensor);
        data_.staticMetadata = allocate_camera_metadata(8, 256);
        const int32_t active[4] = {0, 0, 4000, 3000};
        add_camera_metadata_entry(data_.staticMetadata, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, active, 4);
    }
    ~Request() {
        delete data_.pParamsHolder;
        data_.pParamsHolder = nullptr;
        for (int i = 0; i < android::AlgoProcessData::kMaxBuffers; ++i) {
            if (data_.logicMeta[i] != nullptr && tracked_) DIZMemTrace::Native::free(data_.logicMeta[i]);
            if (data_.logicMeta[i] != nullptr && !tracked_) free_camera_metadata(data_.logicMeta[i]);
            if (data_.physicMeta[i] != nullptr) free_camera_metadata(data_.physicMeta[i]);
            if (data_.dizInputBuff[i].imageBuffer != nullptr)
                DIZMemTrace::HardwareBuff::release(data_.dizInputBuff[i].imageBuffer);
            data_.logicMeta[i] = data_.physicMeta[i] = nullptr;
            data_.dizInputBuff[i].imageBuffer = nullptr;
        }
        if (data_.staticMetadata != nullptr) free_camera_metadata(data_.staticMetadata);
        data_.staticMetadata = nullptr;
    }
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    android::AlgoProcessData* get() { return &data_; }
    android::AlgoProcessData* operator->() { return &data_; }
    android::DIZParamsHolder& params() { return *data_.pParamsHolder; }
    camera_metadata* meta(int frame) { return data_.logicMeta[frame]; }

    // Vendor tag of a frame: count values of the registered type.
    template <class T>
    int vendor(int frame, const char* name, const std::vector<T>& values) {
        return android::DIZMetadata::setMetadata(meta(frame), tags_, name, values.data(),
                                                 static_cast<int>(values.size()));
    }
    int bytes(int frame, const char* name, const void* block, size_t size) {
        return android::DIZMetadata::setMetadata(meta(frame), tags_, name, block, static_cast<int>(size));
    }
    template <class Block>
    int block(int frame, const char* name, const Block& b) {
        return bytes(frame, name, &b, sizeof(b));
    }
    void text(int frame, const char* name, const char* value) { bytes(frame, name, value, std::strlen(value) + 1); }
    template <class T>
    int standard(int frame, uint32_t tag, const std::vector<T>& values) {
        return add_camera_metadata_entry(meta(frame), tag, values.data(), values.size());
    }
    template <class T>
    T vendorValue(int frame, const char* name, size_t i = 0) {
        void* v = nullptr;
        size_t count = 0;
        android::DIZMetadata::getMetadata(meta(frame), tags_, name, &v, &count);
        T out{};
        if (v != nullptr && i < count) std::memcpy(&out, static_cast<const uint8_t*>(v) + i * sizeof(T), sizeof(T));
        return out;
    }
    size_t vendorCount(int frame, const char* name) {
        void* v = nullptr;
        size_t count = 0;
        android::DIZMetadata::getMetadata(meta(frame), tags_, name, &v, &count);
        return v != nullptr ? count : 0;
    }
    bool hasVendor(int frame, const char* name) {
        void* v = nullptr;
        android::DIZMetadata::getMetadata(meta(frame), tags_, name, &v);
        return v != nullptr;
    }
    // Frames' metadata as the host hands it over: tracked native copies the request may free.
    void trackMetadata() {
        for (int i = 0; i < data_.frameNum; ++i) {
            camera_metadata* copy = android::DIZMetadata::copyMetadata(data_.logicMeta[i]);
            free_camera_metadata(data_.logicMeta[i]);
            data_.logicMeta[i] = copy;
        }
        tracked_ = true;
    }
    void dropStatic() {
        free_camera_metadata(data_.staticMetadata);
        data_.staticMetadata = nullptr;
    }

private:
    android::DIZVendorTagMap tags_;
    android::AlgoProcessData data_;
    bool tracked_ = false;
};

using Json = std::vector<std::pair<std::string, std::string>>;

inline void sensorJson(const Json& json, const char* sensor = kSensor) {
    DIZJsonParser::clearJsonValues();
    for (const auto& [k, v] : json) DIZJsonParser::setJsonValue(k, v, sensor);
}

// A request whose frames are locked as the running pass holds them; the locks still held at its end
// are the pass's, which the host ends.
struct LockedRequest {
    template <class... Args>
    explicit LockedRequest(int frames, Args... args) : request(frames, args...) {
        for (int i = 0; i < frames; ++i) {
            DizBufferPlanes planes;
            camDizBufferLockPlanes(request->dizInputBuff[i].imageBuffer, &planes, 0x33, -1);
        }
    }
    ~LockedRequest() {
        for (int i : heldSlots())
            while (DizHostBuffers::lockCount(request->dizInputBuff[i].imageBuffer) > 0)
                camDizBufferUnlock(request->dizInputBuff[i].imageBuffer);
    }
    std::vector<int> heldSlots() {
        std::vector<int> out;
        for (int i = 0; i < 24; ++i)
            if (request->dizInputBuff[i].imageBuffer != nullptr) out.push_back(i);
        return out;
    }
    int locks() {
        int n = 0;
        for (int i : heldSlots()) n += DizHostBuffers::lockCount(request->dizInputBuff[i].imageBuffer);
        return n;
    }
    Request request;
};

}  // namespace hrtest
