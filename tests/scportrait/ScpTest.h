// Super-clear portrait: requests whose static and frame metadata carry the platform face
// record, the gains and the crops, over the stand-in super-clear portrait library.
#pragma once

#include <gtest/gtest.h>

#include <system/camera_metadata.h>

#include <cstring>
#include <vector>

#include "ArcImageTest.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "LogCapture.h"
#include "dizcommon/DIZPreviewFaceRecords.h"
#include "scportrait/VimoSCPortrait.h"

namespace scptest {

constexpr const char* kScpLib = "libTAVRO_SCPortrait";
constexpr const char* kScpFile = "libTAVRO_SCPortrait.so";
constexpr const char* kFaceTag = "com.tavro.PlatformFaceROIInfoDIZ";
constexpr const char* kZoomTag = "com.tavro.InputMetadataOpticalZoomDIZ";

// A face of the platform record, in face-detector pixels.
struct Face {
    int32_t left, top, width, height;
    float yaw = 0;
};

// What one request's metadata says; the face detector's frame is the input image by default.
struct Scene {
    int32_t activeArray[4] = {0, 0, 0, 0};   // width, height 0: the input's
    bool hasCrop = true;
    int32_t crop[4] = {0, 0, 0, 0};          // width, height 0: the active array's
    std::vector<Face> faces;
    bool hasFaceRecord = true;
    bool hasExposure = true;
    uint32_t fdW = 0, fdH = 0;               // 0: the input's
    float scaleW = 1.0f, scaleH = 1.0f;
    bool gains = false;
    float aec = 0, adrc = 0, dark = 0;
    std::vector<uint8_t> zoom;               // the multi-camera record when not empty
    int32_t pipeline = -1;                   // -1: no tag
    int32_t orientation = 90;                // -1: no tag
    int32_t colorTemperature = -1;           // -1: no tag
};

class ScpTest : public arcimagetest::StepTest {
protected:
    ScpTest() : StepTest(kScpLib) {}
    void SetUp() override {
        StepTest::SetUp();
        android::scportrait::tuning() = android::scportrait::defaultTuning();
        android::scportrait::timeEstimate() = 480;
        android::scportrait::lastRunMicros() = 480;
    }
    void unregisterAll() override {
        auto r = arcimagetest::newRequest();
        android::scportraitUnregister(r.get());
        android::scportraitUnloadlib();
        if (staticMeta != nullptr) DIZMemTrace::Native::free(staticMeta, __FILE__, __LINE__);
        staticMeta = nullptr;
        request->staticMetadata = nullptr;
        DIZJsonParser::clearJsonValues();
    }
    static android::DIZVendorTagMap& tagMap() {
        static android::DIZVendorTagMap tags;
        return tags;
    }
    static std::vector<uint8_t> faceRecord(const Scene& s, uint32_t w, uint32_t h) {
        android::PlatformFaceROIInfo rec{};
        rec.ROICount = uint32_t(s.faces.size());
        rec.previewScaleRatioW = s.scaleW;
        rec.previewScaleRatioH = s.scaleH;
        rec.fdDimensionW = s.fdW != 0 ? s.fdW : w;
        rec.fdDimensionH = s.fdH != 0 ? s.fdH : h;
        for (size_t i = 0; i < s.faces.size() && i < 10; ++i) {
            rec.faces[i].left = uint32_t(s.faces[i].left);
            rec.faces[i].top = uint32_t(s.faces[i].top);
            rec.faces[i].width = uint32_t(s.faces[i].width);
            rec.faces[i].height = uint32_t(s.faces[i].height);
            rec.yaw[i] = s.faces[i].yaw;
            rec.roll[i] = 1.0f + float(i);
            rec.pitch[i] = 2.0f + float(i);
            // The unstabilised box, read only by the log: the face's, off by 1, 2, 3, 4.
            const int32_t un[4] = {s.faces[i].left + 1, s.faces[i].top + 2, s.faces[i].width + 3, s.faces[i].height + 4};
            std::memcpy(rec.reserved12 + 8 + 24 * i, un, sizeof(un));
        }
        std::vector<uint8_t> bytes(sizeof(rec));
        std::memcpy(bytes.data(), &rec, sizeof(rec));
        return bytes;
    }
    // Static and frame-0 metadata of the request for an input of w x h.
    void scene(const Scene& s, uint32_t w, uint32_t h) {
        using android::DIZMetadata;
        using android::DIZVendorTags;
        for (const char* t : {kFaceTag, kZoomTag, "com.tavro.SensorName"}) DIZVendorTags::registerTag(t, TYPE_BYTE);
        for (const char* t : {"com.qti.stats_control.aec_short_gain", "com.qti.stats_control.drc_gain",
                              "com.qti.stats_control.dark_boost_gain"})
            DIZVendorTags::registerTag(t, TYPE_FLOAT);
        DIZVendorTags::registerTag("com.tavro.diz.sat.snapshot.master.pipeline", TYPE_INT32);
        DIZVendorTags::registerTag("com.tavro.pf.colortemperature", TYPE_INT32);
        DIZVendorTags::registerTag("com.tavro.rawhdr.sensor.exposure.time", TYPE_INT64);
        DIZVendorTags::fillVendorTagMap(tagMap());
        request->vendorTagMap = &tagMap();

        int32_t array[4] = {s.activeArray[0], s.activeArray[1], s.activeArray[2] != 0 ? s.activeArray[2] : int32_t(w),
                            s.activeArray[3] != 0 ? s.activeArray[3] : int32_t(h)};
        camera_metadata_t* st = allocate_camera_metadata(2, 64);
        add_camera_metadata_entry(st, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, array, 4);
        if (staticMeta != nullptr) DIZMemTrace::Native::free(staticMeta, __FILE__, __LINE__);
        staticMeta = DIZMetadata::copyMetadata(st);
        request->staticMetadata = staticMeta;
        free_camera_metadata(st);

        camera_metadata_t* m = allocate_camera_metadata(16, 120000);
        if (s.hasCrop) {
            int32_t crop[4] = {s.crop[0], s.crop[1], s.crop[2] != 0 ? s.crop[2] : array[2],
                               s.crop[3] != 0 ? s.crop[3] : array[3]};
            add_camera_metadata_entry(m, ANDROID_SCALER_CROP_REGION, crop, 4);
        }
        if (s.orientation >= 0) add_camera_metadata_entry(m, ANDROID_JPEG_ORIENTATION, &s.orientation, 1);
        const std::vector<uint8_t> faces = faceRecord(s, w, h);
        if (s.hasFaceRecord)
            EXPECT_EQ(DIZMetadata::setMetadata(m, tagMap(), kFaceTag, faces.data(), int(faces.size())), 0);
        if (!s.zoom.empty())
            EXPECT_EQ(DIZMetadata::setMetadata(m, tagMap(), kZoomTag, s.zoom.data(), int(s.zoom.size())), 0);
        if (s.gains) {
            EXPECT_EQ(DIZMetadata::setMetadata(m, tagMap(), "com.qti.stats_control.aec_short_gain", &s.aec, 1), 0);
            EXPECT_EQ(DIZMetadata::setMetadata(m, tagMap(), "com.qti.stats_control.drc_gain", &s.adrc, 1), 0);
            EXPECT_EQ(DIZMetadata::setMetadata(m, tagMap(), "com.qti.stats_control.dark_boost_gain", &s.dark, 1), 0);
        }
        if (s.pipeline >= 0)
            EXPECT_EQ(DIZMetadata::setMetadata(m, tagMap(), "com.tavro.diz.sat.snapshot.master.pipeline", &s.pipeline, 1),
                      0);
        if (s.colorTemperature >= 0)
            EXPECT_EQ(DIZMetadata::setMetadata(m, tagMap(), "com.tavro.pf.colortemperature", &s.colorTemperature, 1), 0);
        const char name[] = "sensor_wide";
        EXPECT_EQ(DIZMetadata::setMetadata(m, tagMap(), "com.tavro.SensorName", name, int(sizeof(name))), 0);
        const int64_t exposure = 33000000;
        if (s.hasExposure)
            EXPECT_EQ(DIZMetadata::setMetadata(m, tagMap(), "com.tavro.rawhdr.sensor.exposure.time", &exposure, 1), 0);
        if (request->logicMeta[0] != nullptr) DIZMemTrace::Native::free(request->logicMeta[0], __FILE__, __LINE__);
        request->logicMeta[0] = DIZMetadata::copyMetadata(m);
        if (request->frameNum < 1) request->frameNum = 1;  // the request owns the metadata of its inputs
        free_camera_metadata(m);
    }
    // The multi-camera record with one entry per camera id given (the rest zero).
    struct ZoomEntry {
        int32_t cameraId;
        int32_t pipelineCrop[4];
        int32_t activeW, activeH;
        int32_t snapshotCrop[4];
    };
    static std::vector<uint8_t> zoomRecord(const std::vector<ZoomEntry>& entries, int32_t shiftX = 0,
                                           int32_t shiftY = 0) {
        std::vector<uint8_t> z(20 + 4 * 13896, 0);
        std::memcpy(&z[8], &shiftX, 4);
        std::memcpy(&z[12], &shiftY, 4);
        for (size_t e = 0; e < entries.size() && e < 4; ++e) {
            uint8_t* p = &z[20 + 13896 * e];
            std::memcpy(p, &entries[e].cameraId, 4);
            std::memcpy(p + 24, entries[e].pipelineCrop, 16);
            std::memcpy(p + 164, &entries[e].activeW, 4);
            std::memcpy(p + 168, &entries[e].activeH, 4);
            std::memcpy(p + 376, entries[e].snapshotCrop, 16);
        }
        return z;
    }
    // The request record as the process step would fill it from an image of w x h (rows of
    // stride bytes, scanline rows; 0: unpadded).
    int params(android::SCP_param_t& p, uint32_t w, uint32_t h, uint32_t stride = 0, uint32_t scanline = 0) {
        std::vector<DizBufferPlanes> planes(1);
        planes[0].width = w;
        planes[0].height = h;
        planes[0].planes[0].rowStride = stride != 0 ? stride : w;
        planes[0].planes[0].scanline = scanline != 0 ? scanline : h;
        std::memset(&p, 0, sizeof(p));
        return android::scpGetAlgoMetaData(&p, request.get(), planes);
    }

    camera_metadata* staticMeta = nullptr;
};

}  // namespace scptest
