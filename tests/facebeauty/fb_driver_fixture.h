// A capture request for the face-beauty driver: one NV21 frame in a host buffer with drawn faces, a
// face block whose landmarks spread over each face, the metadata face beauty reads, and a
// registered first generation over the stand-in libraries.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "face_request.h"
#include "facebeauty/v0/FaceBeautyDriver.h"
#include "facebeauty/v0/FaceBeautyEntries.h"
#include "fb_fixture.h"

namespace fbtest {

// The tree's "fb_default" with another version, platform and feature flag (every camera node).
inline std::string paramFile(int version, int featureEnable = 0, int featureValue = 0, int platform = 0) {
    std::string text = fixture("fb_default");
    auto replace = [&text](const std::string& from, const std::string& to) {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    };
    replace("\"facebeauty_version_id\": 12", "\"facebeauty_version_id\": " + std::to_string(version));
    replace("\"facebeauty_platform\": 0", "\"facebeauty_platform\": " + std::to_string(platform));
    replace("\"feature_flag\": {\n    \"enable\": 0,\n    \"value\": 0",
            "\"feature_flag\": {\n    \"enable\": " + std::to_string(featureEnable) + ",\n    \"value\": " +
                std::to_string(featureValue));
    return text;
}

class DriverRequest {
public:
    DriverRequest(bool front, int capMode, uint32_t format = DIZ_FMT_NV21, int width = 96, int height = 64,
                  int frames = 1)
        : request(frames, static_cast<uint32_t>(width), static_cast<uint32_t>(height), format) {
        android::AlgoProcessData* r = request.get();
        r->cameraId = front ? 1 : 0;
        r->capMode = static_cast<android::DIZCapMode>(capMode);
        android::DIZVendorTags::registerTag("com.tavro.SensorName", TYPE_BYTE);
        request.set("face_beauty_enable", "1");
    }
    android::AlgoProcessData* get() { return request.get(); }

    // A face of the block and of the frame (a textured patch, so softening changes it).
    void addFace(int l, int t, int r, int b) {
        SnapFaceFfdData& d = request.block().snapFaceFFdData;
        const int i = d.faceNum++;
        d.rect[i] = android::DIZFaceRect{l, t, r, b};
        for (int k = 0; k < kFaceLandmarkSlots; ++k) {
            d.landmarks[i].x[k] = l + 1 + (k * 7) % (r - l - 2);
            d.landmarks[i].y[k] = t + 1 + (k * 13) % (b - t - 2);
        }
        request.block().snapFaceAttrData.gender[i] = 30;
        void* buffer = get()->dizInputBuff[0].imageBuffer;
        for (int y = t; y < b; ++y) {
            uint8_t* row = DizHostBuffers::planeRow(buffer, 0, static_cast<uint32_t>(y));
            for (int x = l; x < r; ++x) row[x] = static_cast<uint8_t>(150 + ((x * 31 + y * 17) % 60));
        }
    }
    // The metadata of a capture: level, sensor and the preview's face count (-1: no record).
    void capture(int level, const std::string& sensor, int previewFaces) {
        request.addVendor<int32_t>("com.tavro.facebeauty.level", {level});
        request.add<int32_t>(ANDROID_SENSOR_SENSITIVITY, {100});
        request.addVendor<uint8_t>("com.tavro.SensorName", std::vector<uint8_t>(sensor.begin(), sensor.end()));
        if (previewFaces >= 0) {
            PlatformFaceROIInfo info = facetest::platformFaces(static_cast<uint32_t>(previewFaces), 96, 64);
            request.addFaceTag("com.tavro.PlatformFaceROIInfoDIZ", info);
        }
    }
    void set(const std::string& key, const std::string& value) { request.set(key, value); }
    // The luma plane as bytes.
    std::vector<uint8_t> luma() {
        void* buffer = get()->dizInputBuff[0].imageBuffer;
        DizHostBufferLayout layout;
        DizHostBuffers::layout(buffer, &layout);
        std::vector<uint8_t> out;
        for (uint32_t y = 0; y < layout.height; ++y) {
            const uint8_t* row = DizHostBuffers::planeRow(buffer, 0, y);
            out.insert(out.end(), row, row + layout.width);
        }
        return out;
    }

    facetest::FaceRequest request;
};

class DriverBench : public ::testing::Test {
protected:
    void SetUp() override {
        facebeauty::resetEntryState();
        baseline_ = DIZMemTrace::outstanding(DIZMemTrace::Kind::Any).count;
    }
    void TearDown() override {
        android::faceBeautyUnregisterV0(nullptr);
        EXPECT_EQ(facebeauty::beautyHandle(), nullptr);
    }
    void registerWith(const std::string& fbDefault) {
        root_.writeCamera("fb_default", fbDefault);
        android::AlgoProcessData r;
        ASSERT_EQ(android::faceBeautyRegisterV0(&r), 0);
    }
    FbRoot root_;
    LogMasksOn masks_;
    size_t baseline_ = 0;
};

}  // namespace fbtest
