// Fixture of the staged face-rectify suites: a request with frame 0, metadata and a local-HDR
// record over the stand-in correction library.
#pragma once

#include <gtest/gtest.h>

#include <cutils/properties.h>

#include <algorithm>
#include <thread>

#include "ArcImageTest.h"
#include "DIZCropUtils.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "ImageRecordCheck.h"
#include "FdcTagBuilders.h"
#include "facerectify/VimoFaceRectifyInterface.h"
#include "facerectify/v3/FaceRectifyV3Util.h"
#include "facerectify/v3/VimoFaceRectifyV3.h"

namespace {

using android::AlgoProcessData;
using android::VimoFaceRectifyV3;

constexpr const char* kStepsLib = "libFaceDistortionCorrection";
// With 320 columns the stripes below make 40 bands: columns 0 to 7 hold 40, columns 8 to 15 hold
// 200, and the last band holds 200.
constexpr uint32_t kW = 320, kH = 240;

// Stripes 8 pixels wide: a narrowed face shows stripes that change sooner.
uint8_t stripes(uint32_t x, uint32_t) { return (x / 8) % 2 ? 200 : 40; }

// Tests start with one prepared NV21 request and can add more through another(). analyse() takes a
// request through register, pre-process and line detection, after which bound() gives the object
// tied to it. unregisterAll() undoes the requests and the global settings.
class FaceRectifyV3Steps : public arcimagetest::StepTest {
protected:
    quorvel_test::PaddedHostFrames padded_;  // rows and luma planes padded
    FaceRectifyV3Steps() : StepTest(kStepsLib) {}
    void SetUp() override {
        StepTest::SetUp();
        prepare(request.get(), DIZ_FMT_NV21);
    }
    void unregisterAll() override {
        // Unregistering needs the requests alive, so extra is cleared only after this loop.
        for (auto& r : extra) {
            android::faceRectifyUnRegisterV3(r.get());
            clearMeta(r.get());
        }
        android::faceRectifyUnRegisterV3(request.get());
        extra.clear();
        // The static metadata goes before the request is replaced, since the pointer to it is lost
        // with the old request.
        clearMeta(request.get());
        request = arcimagetest::newRequest();
        // A request that was never registered must also unregister with status 0.
        EXPECT_EQ(android::faceRectifyUnRegisterV3(request.get()), 0);
        DIZJsonParser::clearJsonValues();
        android::setPlatform(1);
        android::gMultiAngleParam = 0;
    }
    static android::DIZVendorTagMap& tags() { return fdctest::fdcTags(); }
    // Input frame 0 of the format, static metadata, frame metadata naming the sensor and a
    // local-HDR record that asks for the mesh.
    void prepare(AlgoProcessData* r, uint32_t format) {
        // Only these two formats get the stripe pattern; for others a buffer is allocated and no
        // pixels are written here.
        if (format == DIZ_FMT_NV21 || format == DIZ_FMT_P010) {
            r->dizInputBuff[0].imageBuffer = arcimagetest::frame(format, kW, kH, stripes);
        } else {
            EXPECT_EQ(DIZMemTrace::HardwareBuff::allocate(kW, kH, format, &r->dizInputBuff[0].imageBuffer, 0x20003,
                                                          __FILE__, __LINE__),
                      0);
        }
        r->frameNum = 1;
        r->vendorTagMap = &tags();
        camera_metadata_t* st = allocate_camera_metadata(2, 16);
        const uint8_t facing = 1;
        add_camera_metadata_entry(st, ANDROID_LENS_FACING, &facing, 1);
        r->staticMetadata = st;
        setMeta(r, [](camera_metadata_t*) {});
        r->pLocalHDRMeta = new android::LocalHDRData();
        // The record comes from a plain new, so it is entered in the memory trace by hand with its
        // size.
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(r->pLocalHDRMeta, sizeof(android::LocalHDRData)));
        r->pLocalHDRMeta->valid = 1;
    }
    // Replaces the frame metadata: the old block is freed, then a scratch block gets the sensor
    // name and whatever fill adds, and the request keeps a copy. Of the 8 entries one is the
    // sensor name, which leaves fill seven. Length 5 includes the terminating zero of "wide".
    template <typename Fill>
    void setMeta(AlgoProcessData* r, Fill fill) {
        if (r->logicMeta[0] != nullptr) DIZMemTrace::Native::free(r->logicMeta[0], __FILE__, __LINE__);
        camera_metadata_t* plain = allocate_camera_metadata(8, 70000);
        const char* name = "wide";
        android::DIZMetadata::setMetadata(plain, tags(), "com.tavro.SensorName", name, 5);
        fill(plain);
        r->logicMeta[0] = android::DIZMetadata::copyMetadata(plain);
        free_camera_metadata(plain);
    }
    // Frees the static metadata only; the null pointer makes a second call harmless.
    static void clearMeta(AlgoProcessData* r) {
        if (r->staticMetadata != nullptr) free_camera_metadata(r->staticMetadata);
        r->staticMetadata = nullptr;
    }
    // The returned pointer stays valid while extra grows, because the vector moves the owning
    // pointers and not the requests.
    AlgoProcessData* another(uint32_t format = DIZ_FMT_NV21) {
        extra.push_back(arcimagetest::newRequest());
        prepare(extra.back().get(), format);
        return extra.back().get();
    }
    static VimoFaceRectifyV3* bound(AlgoProcessData* r) { return android::faceRectifyV3BoundObject(r); }
    // Register, pre-process and line detection; the face texts as the detection unit leaves them.
    void analyse(AlgoProcessData* r, const char* boxes = "40 30 80 120 ") {
        // A failed ASSERT leaves only this helper, so the caller runs on with headBoxStr not set.
        ASSERT_EQ(android::faceRectifyRegisterV3(r), 0);
        ASSERT_EQ(android::faceRectifyPreProcessV3(r), 0);
        ASSERT_EQ(android::faceRectifyLineDetectProcessV3(r), 0);
        bound(r)->mSceneInfo.headBoxStr = boxes;
    }
    std::vector<int> procTypes() {
        std::vector<int> out;
        // The head is 24 characters long and 96 hex digits cover 48 bytes, so this reads the byte
        // at offset 48 of each process record: "0c" gives 12. Results keep the journal's order.
        for (const std::string& l : standintest::journal(kStepsLib))
            if (l.rfind("record FdcV3Process 472 ", 0) == 0)
                out.push_back(std::stoi(l.substr(24 + 96, 2), nullptr, 16));
        return out;
    }
    static bool effective(AlgoProcessData* r, bool fallback) {
        return r->pParamsHolder->get<bool>("facerectify_effective", fallback);
    }
    std::vector<std::unique_ptr<AlgoProcessData>> extra;
};

}  // namespace
