// Fixture of the face-rectify suites that correct input frame 0 in place.
#pragma once

#include <optional>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ArcImageTest.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "FdcTagBuilders.h"
#include "ImageRecordCheck.h"
#include "facerectify/VimoFaceRectifyInterface.h"

namespace fdctest {

using android::AlgoProcessData;

constexpr const char* kFdcLib = "libFaceDistortionCorrection";
constexpr uint32_t kW = 200, kH = 120;

uint8_t ramp(uint32_t x, uint32_t) { return static_cast<uint8_t>(x); }

// A request with a ramp frame 0, back-facing static metadata and frame metadata naming the
// sensor "wide"; each suite undoes its generation in unregisterGeneration.
class FdcRequestTest : public arcimagetest::StepTest {
protected:
    FdcRequestTest() : StepTest(kFdcLib) {}
    virtual void unregisterGeneration() = 0;
    void SetUp() override {
        StepTest::SetUp();
        request->dizInputBuff[0].imageBuffer = arcimagetest::frame(DIZ_FMT_NV21, kW, kH, ramp);
        request->frameNum = 1;
        request->vendorTagMap = &tags();
        camera_metadata_t* st = allocate_camera_metadata(2, 16);
        const uint8_t facing = 0;
        add_camera_metadata_entry(st, ANDROID_LENS_FACING, &facing, 1);
        request->staticMetadata = st;
        setMeta({});
    }
    void unregisterAll() override {
        unregisterGeneration();
        if (request->staticMetadata != nullptr) free_camera_metadata(request->staticMetadata);
        request->staticMetadata = nullptr;
        DIZJsonParser::clearJsonValues();
        android::gMultiAngleParam = 0;
    }
    static android::DIZVendorTagMap& tags() { return fdctest::fdcTags(); }
    // Frame metadata naming the sensor "wide", plus what fill adds.
    void setMeta(const std::function<void(camera_metadata_t*)>& fill) {
        if (request->logicMeta[0] != nullptr) DIZMemTrace::Native::free(request->logicMeta[0], __FILE__, __LINE__);
        camera_metadata_t* plain = allocate_camera_metadata(8, 140000);
        android::DIZMetadata::setMetadata(plain, tags(), "com.tavro.SensorName", "wide", 5);
        if (fill) fill(plain);
        request->logicMeta[0] = android::DIZMetadata::copyMetadata(plain);
        free_camera_metadata(plain);
    }
    static void putTag(camera_metadata_t* m, const char* name, const std::vector<uint8_t>& bytes) {
        android::DIZMetadata::setMetadata(m, tags(), name, bytes.data(), static_cast<int>(bytes.size()));
    }
    // The face record of these boxes; its count word the number of boxes unless given.
    void faces(const std::vector<fdctest::FaceBox>& boxes, uint32_t frameW = 0, uint32_t frameH = 0,
               std::optional<uint32_t> count = std::nullopt) {
        setMeta([&](camera_metadata_t* m) {
            putTag(m, "com.tavro.PlatformFaceROIInfoDIZ",
                   fdctest::faceRecord(12072, count.value_or(static_cast<uint32_t>(boxes.size())), boxes, frameW,
                                       frameH));
        });
    }
    bool corrected() { return arcimagetest::luma(slot0(), 10, 50) != ramp(10, 50); }
    // The library's image record of the last process call, each size against frame 0.
    void expectFrameRecord() {
        quorvel_test::expectProcessImages(standintest::journal(kFdcLib), quorvel_test::hostFrameSize(slot0()));
    }
    quorvel_test::PaddedHostFrames padded_;
    // The stand-in's last journal line that starts with head.
    static std::string lastLine(const char* head) {
        std::string line;
        for (const std::string& l : standintest::journal(kFdcLib))
            if (l.rfind(head, 0) == 0) line = l;
        return line;
    }
    void freshFrame() {
        DIZMemTrace::HardwareBuff::release(slot0(), __FILE__, __LINE__);
        request->dizInputBuff[0].imageBuffer = arcimagetest::frame(DIZ_FMT_NV21, kW, kH, ramp);
    }
};

}  // namespace fdctest
