// The face base retouch request on the stand-in unify-skin library: a 64 x 48 NV21 checkerboard
// in slot 0, the models in the device root, and capture or preview faces to hand on.
#pragma once

#include <gtest/gtest.h>

#include <cutils/properties.h>
#include <system/camera_metadata.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "ArcImageTest.h"
#include "DIZHostUtils.h"
#include "dizcommon/DIZFaceRecords.h"
#include "dizcommon/DIZPreviewFaceRecords.h"
#include "facebaseretouch/VimoFaceBaseRetouch.h"

namespace facebasetest {

using arcimagetest::luma;
using namespace facebase;

constexpr const char* kLib = "libTZAlgoCamAiUnifySkin";
constexpr const char* kFile = "libTZAlgoCamAiUnifySkin.so";
constexpr uint32_t kW = 64, kH = 48;

// A checkerboard of 0 and 200: the 3 x 3 mean turns every smoothed sample to 88 or 111.
inline uint8_t checker(uint32_t x, uint32_t y) { return (x + y) % 2 == 0 ? 200 : 0; }

class FaceBaseRetouchTest : public arcimagetest::StepTest {
protected:
    FaceBaseRetouchTest() : StepTest(kLib) {}
    void SetUp() override {
        StepTest::SetUp();
        android::DIZVendorTags::registerTag("com.tavro.PlatformFaceROIInfoDIZ", TYPE_BYTE);
        android::DIZVendorTags::registerTag("com.qti.chi.statsaec.AecLux", TYPE_FLOAT);
        android::DIZVendorTags::fillVendorTagMap(tags);
        request->vendorTagMap = &tags;
        request->dizInputBuff[0].imageBuffer = arcimagetest::frame(DIZ_FMT_NV21, kW, kH, checker);
        request->frameNum = 1;
        request->capMode = android::DIZCapMode(2);
        writeFile("/odm/etc/camera/fb_model/unify_skin_base.bin", "Bmodel");
        writeFile("/odm/etc/camera/fb_model/faceshine_base.bin", "Sh");
    }
    void unregisterAll() override {
        android::faceBaseRetouchUnregister(nullptr);
        property_set("persist.camera.facebaseretouch.emptynode", "");
        android::setPlatform(0);
        facebase::fbCommand() = FbCommand{};
        // The time figures as a fresh load has them, whatever the test's runs measured.
        facebase::timeEstimate() = 50;
        facebase::storeProcessTime(50);
    }
    void writeFile(const std::string& path, const std::string& text) {
        const std::string full = root->root() + path;
        StandinRoot::mkdirs(full.substr(0, full.rfind('/')));
        std::ofstream(full, std::ios::binary) << text;
    }
    // One capture face more: the landmarks span x x0..x0+16, y y0..y0+16; point 18 sits at (x18, y18).
    FaceLandmarks& captureFace(int32_t x18, int32_t y18, int32_t x0 = 20, int32_t y0 = 10, int32_t gender = 1) {
        if (request->pSnapFaceInfo == nullptr) {
            void* raw = ::operator new(sizeof(SnapFaceInfo));
            std::memset(raw, 0, sizeof(SnapFaceInfo));
            DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(raw, sizeof(SnapFaceInfo), __FILE__, __LINE__));
            request->pSnapFaceInfo = static_cast<SnapFaceInfo*>(raw);
        }
        SnapFaceInfo* face = request->pSnapFaceInfo;
        const int f = face->snapFaceFFdData.faceNum++;
        FaceLandmarks& l = face->snapFaceFFdData.landmarks[f];
        for (int i = 0; i < kFaceLandmarkSlots; ++i) {
            l.x[i] = x0 + i % 17;
            l.y[i] = y0 + i % 17;
            l.flag[i] = 1;
        }
        l.x[68] = 0, l.y[68] = 0;  // outside the spanning points: no effect
        l.x[18] = x18, l.y[18] = y18;
        face->snapFaceAttrData.gender[f] = gender;
        return l;
    }
    // sensitivity and boost: the standard tags, absent when 0; more adds further tags of the frame.
    void previewFaces(uint32_t orientation, uint32_t fdW, uint32_t fdH, int32_t sensitivity = 0, int32_t boost = 0,
                      int32_t gender = 1, const std::function<void(camera_metadata_t*)>& more = nullptr) {
        auto info = std::make_unique<android::PlatformFaceROIInfo>();
        info->ROICount = previewCount;
        for (uint32_t i = 0; i < previewCount; ++i) {
            info->faces[i].left = previewFace[0] + i, info->faces[i].top = previewFace[1];
            info->faces[i].width = previewFace[2], info->faces[i].height = previewFace[3];
        }
        info->fdDimensionW = fdW, info->fdDimensionH = fdH;
        info->orientation = orientation;
        info->gender[0] = gender;
        camera_metadata_t* m = allocate_camera_metadata(8, 16384);
        android::DIZMetadata::setMetadata(m, tags, "com.tavro.PlatformFaceROIInfoDIZ", info.get(),
                                          int(sizeof(android::PlatformFaceROIInfo)));
        if (sensitivity != 0) android::DIZMetadata::setMetadata(m, ANDROID_SENSOR_SENSITIVITY, &sensitivity, 1);
        if (boost != 0) android::DIZMetadata::setMetadata(m, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, &boost, 1);
        if (more) more(m);
        if (request->logicMeta[0] != nullptr) DIZMemTrace::Native::free(request->logicMeta[0], __FILE__, __LINE__);
        request->logicMeta[0] = android::DIZMetadata::copyMetadata(m);
        free_camera_metadata(m);
    }
    bool smoothed(uint32_t x, uint32_t y) { return luma(slot0(), x, y) != checker(x, y); }

    android::DIZVendorTagMap tags;
    // The preview record's faces: face i at (left + i, top, width, height) in the detection space.
    uint32_t previewCount = 1;
    uint32_t previewFace[4] = {10, 10, 20, 20};
};

}  // namespace facebasetest
