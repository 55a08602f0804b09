// Face rectify, staged generation: one pooled object per request shared by its units, reuse
// across requests with the library kept loaded, tear-down of idle objects, bypass and the
// library mode chosen from camera and capture mode.
#include <gtest/gtest.h>

#include <cutils/properties.h>

#include <set>
#include <thread>
#include <vector>

#include "ArcImageTest.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "facerectify/v3/VimoFaceRectifyV3.h"

namespace {

using android::AlgoProcessData;
using android::VimoFaceRectifyV3;

constexpr const char* kFdcLib = "libFaceDistortionCorrection";

class FaceRectifyV3Pool : public arcimagetest::StepTest {
protected:
    FaceRectifyV3Pool() : StepTest(kFdcLib) {}
    void unregisterAll() override {
        // Every request has ended: an unbound request's unregister tears the idle objects down.
        extra.clear();
        // Assigning a new request destroys the old one and so returns its object to the pool. The
        // unregister must come after the requests have ended, because it reaches idle objects and
        // leaves bound ones alone; the free count of 0 then proves the pool empty for the next
        // test.
        request = arcimagetest::newRequest();
        EXPECT_EQ(android::faceRectifyUnRegisterV3(request.get()), 0);
        EXPECT_EQ(android::faceRectifyV3Pool().freeCount(), 0u);
        property_set("persist.camera.fdc.bypass", "");
        DIZJsonParser::clearJsonValues();
    }
    AlgoProcessData* another() {
        // The vector owns the request through a pointer of its own, so the address handed out
        // stays valid when more requests are added, until extra is cleared.
        extra.push_back(arcimagetest::newRequest());
        return extra.back().get();
    }
    static VimoFaceRectifyV3* bound(AlgoProcessData* r) { return android::faceRectifyV3BoundObject(r); }
    // Frame 0's metadata naming the sensor.
    void sensor(const char* name) {
        // The tag map is static because the request keeps a pointer to it beyond this call. The
        // name is stored with its terminating zero, hence the + 1, and the plain metadata can be
        // freed once copyMetadata has made the request's copy.
        static android::DIZVendorTagMap tags;
        android::DIZVendorTags::registerTag("com.tavro.SensorName", TYPE_BYTE);
        android::DIZVendorTags::fillVendorTagMap(tags);
        request->vendorTagMap = &tags;
        camera_metadata_t* plain = allocate_camera_metadata(4, 64);
        EXPECT_EQ(android::DIZMetadata::setMetadata(plain, tags, "com.tavro.SensorName", name,
                                                    static_cast<int>(std::strlen(name) + 1)),
                  0);
        request->logicMeta[0] = android::DIZMetadata::copyMetadata(plain);
        request->frameNum = 1;  // the slot owns the copy
        free_camera_metadata(plain);
    }
    std::vector<std::unique_ptr<AlgoProcessData>> extra;
};

TEST_F(FaceRectifyV3Pool, UnitsOfOneRequestShareAnObjectAndRequestsInFlightGetTheirOwn) {
    // A second register of the same request gives 0, finds the first object and adds no second
    // cleanup callback. The binding itself is the object's address, kept as decimal text under
    // face_rectify_object in the request's parameters.
    ASSERT_EQ(android::faceRectifyRegisterV3(request.get()), 0);
    VimoFaceRectifyV3* first = bound(request.get());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->mAlgoInited);
    EXPECT_EQ(android::faceRectifyRegisterV3(request.get()), 0);
    EXPECT_EQ(bound(request.get()), first) << "a bound request keeps its object";
    EXPECT_EQ(request->releaseCallbacks.size(), 1u) << "one cleanup callback per request";
    EXPECT_EQ(params().getValue("face_rectify_object"), std::to_string(reinterpret_cast<uintptr_t>(first)));

    AlgoProcessData* second = another();
    ASSERT_EQ(android::faceRectifyRegisterV3(second), 0);
    VimoFaceRectifyV3* other = bound(second);
    EXPECT_NE(other, first);
    EXPECT_EQ(standin_handle_count(kFdcLib), 2);

    // Both end: both idle; the next request takes the one cached last, as its request left it.
    request = arcimagetest::newRequest();
    // The order decides which object comes next: the first request ends on the line above, the
    // second here, so the second's object is cached last and handed out first.
    extra.clear();
    EXPECT_EQ(android::faceRectifyV3Pool().freeCount(), 2u);
    AlgoProcessData* third = another();
    ASSERT_EQ(android::faceRectifyRegisterV3(third), 0);
    EXPECT_EQ(bound(third), other);
    EXPECT_EQ(android::faceRectifyV3Pool().freeCount(), 1u);
    EXPECT_EQ(standin_handle_count(kFdcLib), 2) << "the reused object's handle is replaced, not doubled";

    // The bound one's unregister undoes only its own library.
    EXPECT_EQ(android::faceRectifyUnRegisterV3(third), 0);
    // The third request held one of the two loaded objects and the idle one keeps its library, so
    // the handle count goes from 2 to 1.
    EXPECT_EQ(standin_handle_count(kFdcLib), 1);
    EXPECT_TRUE(bound(third)->mAlgoInited) << "done-flags survive the unregister";
}

TEST_F(FaceRectifyV3Pool, RegisterUnitsOnThreadsBindOneObject) {
    // Twenty rounds give the threads a chance to meet inside the binding. A second cleanup
    // callback would show that two units had bound the same request. The requests stay alive in
    // extra, so no object can be reused and the set must hold 20 different ones.
    for (int round = 0; round < 20; ++round) {
        AlgoProcessData* r = another();
        std::vector<std::thread> units;
        // The library's register beside two units that only bind (segmentation, face detection).
        units.emplace_back([r] { android::faceRectifyRegisterV3(r); });
        for (int i = 0; i < 2; ++i) units.emplace_back([r] { android::faceRectifyV3HandleObject(r); });
        for (std::thread& t : units) t.join();
        EXPECT_EQ(r->releaseCallbacks.size(), 1u) << "round " << round;
    }
    std::set<VimoFaceRectifyV3*> objects;
    for (auto& r : extra) objects.insert(bound(r.get()));
    EXPECT_EQ(objects.size(), extra.size());
}

TEST_F(FaceRectifyV3Pool, UnboundUnregisterTearsDownIdleObjectsOnly) {
    AlgoProcessData* ended = another();
    ASSERT_EQ(android::faceRectifyRegisterV3(ended), 0);
    ASSERT_EQ(android::faceRectifyRegisterV3(request.get()), 0);
    VimoFaceRectifyV3* inFlight = bound(request.get());
    // Ending the first request makes its object idle while the fixture's request still holds the
    // other. The unregister through a request that bound nothing must then close one library and
    // leave the bound one.
    extra.clear();
    ASSERT_EQ(android::faceRectifyV3Pool().freeCount(), 1u);

    AlgoProcessData* stranger = another();
    LogCapture log;
    EXPECT_EQ(android::faceRectifyUnRegisterV3(stranger), 0);
    EXPECT_EQ(bound(stranger), nullptr) << "unregister never binds";
    EXPECT_EQ(android::faceRectifyV3Pool().freeCount(), 0u);
    EXPECT_EQ(standin_handle_count(kFdcLib), 1) << "the in-flight object's library stays";
    EXPECT_TRUE(standintest::logged(log, "[FaceRectifyV3] release obj="));
    EXPECT_EQ(bound(request.get()), inFlight);
    EXPECT_EQ(android::faceRectifyUnRegisterV3(request.get()), 0);

    // Releasing is stricter than unregistering: without a bound object it gives -1 and an error
    // line.
    EXPECT_EQ(android::faceRectifyReleaseResourceV3(stranger), -1);
    EXPECT_TRUE(standintest::logged(log, "handle is nullptr!, param="));
}

TEST_F(FaceRectifyV3Pool, BypassOnlyWithThePropertySwitch) {
    property_set("persist.camera.fdc.bypass", "1");
    struct Row {
        bool enable;
        bool bound;
    };
    // The property is 1 in both rows; it takes effect when g_PropEnableFlag is also true. While
    // bypassed, the release gives 0 even without an object, unlike the -1 an unbound request gets
    // otherwise.
    for (const Row& row : {Row{true, false}, Row{false, true}}) {
        SCOPED_TRACE(row.enable);
        g_PropEnableFlag = row.enable;
        AlgoProcessData* r = another();
        LogCapture log;
        EXPECT_EQ(android::faceRectifyRegisterV3(r), 0);
        EXPECT_EQ(android::faceRectifyReleaseResourceV3(r), 0);
        EXPECT_EQ(bound(r) != nullptr, row.bound);
        EXPECT_EQ(standintest::logged(log, "FDC node bypass"), !row.bound);
        if (row.bound) continue;
        // Bypassed, every entry gives 0 and binds nothing, the unbound ones too.
        for (auto entry : {android::faceRectifySegmentRegisterV3, android::faceRectifyFaceDetectRegisterV3,
                           android::faceRectifyPreProcessV3, android::faceRectifyLineDetectProcessV3,
                           android::faceRectifyFaceDetectProcessV3, android::faceRectifySegmentProcessV3,
                           android::faceRectifyProcessV3, android::faceRectifyProcessDiffV3,
                           android::faceRectifyProcessRemapV3, android::faceRectifySegmentUnregisterV3,
                           android::faceRectifyFaceDetectUnregisterV3, android::faceRectifyUnRegisterV3})
            EXPECT_EQ(entry(r), 0);
        EXPECT_EQ(bound(r), nullptr);
    }
    g_PropEnableFlag = false;
}

TEST_F(FaceRectifyV3Pool, LibraryModeAndImageFormatFromTheRequest) {
    {
        // No frame metadata: the sensor name is missing.
        LogCapture log;
        ASSERT_EQ(android::faceRectifyRegisterV3(request.get()), 0);
        EXPECT_TRUE(standintest::logged(log, "getMetaData SensorName is null"));
        EXPECT_EQ(android::faceRectifyUnRegisterV3(request.get()), 0);
        request = arcimagetest::newRequest();
    }
    {
        // A new object whose sensor has no configured id: physical id 0.
        sensor("unknown");
        request->capMode = static_cast<android::DIZCapMode>(4);
        request->logicCameraId = 3;
        request->cameraId = 5;
        LogCapture log;
        ASSERT_EQ(android::faceRectifyRegisterV3(request.get()), 0);
        EXPECT_TRUE(standintest::logged(log, "nMode 0 logicCameraId 3 mPhyCameraId 0, capMode 4 cameraid = 5"));
        EXPECT_EQ(android::faceRectifyUnRegisterV3(request.get()), 0);
    }
    DIZJsonParser::setJsonInts("SENSOR_PHYSICAL_ID", {2}, "wide2");
    DIZJsonParser::setJsonInts("SENSOR_PHYSICAL_ID", {0}, "main0");
    struct Row {
        const char* sensor;
        int capMode;
        int tenBits;
        int ultraHdr;
        int mode;
        int format;
    };
    // The mode depends on both the sensor's physical id and the capture mode: capture mode 4 gives
    // 1 for id 2 and 0 for id 0. Format 9 is expected when either the 10-bit or the ultra-HDR
    // parameter is 1, and 6 otherwise.
    const Row rows[] = {
        {"wide2", 4, 0, 0, 1, 6},  {"wide2", 0, 0, 0, 1, 6},  {"wide2", 28, 0, 0, 1, 6}, {"wide2", 5, 0, 0, 3, 6},
        {"wide2", 29, 0, 0, 0, 6}, {"main0", 4, 0, 0, 0, 6},  {"main0", 1, 0, 0, 3, 6},  {"main0", 29, 0, 0, 0, 6},
        {"main0", 0, 1, 0, 0, 9},  {"main0", 0, 0, 1, 0, 9},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.sensor) + " mode " + std::to_string(row.capMode));
        // Replacing the request returns its object to the pool, so the rows reuse one object, and
        // its mode and format must be worked out again at each register.
        request = arcimagetest::newRequest();
        sensor(row.sensor);
        request->capMode = static_cast<android::DIZCapMode>(row.capMode);
        params().set<int>("10bits_enable", row.tenBits);
        params().set<int>("ultra_hdr_enable", row.ultraHdr);
        ASSERT_EQ(android::faceRectifyRegisterV3(request.get()), 0);
        VimoFaceRectifyV3* self = bound(request.get());
        EXPECT_EQ(self->mFDCInitParams.nMode, row.mode);
        EXPECT_EQ(self->mFDCInitParams.imageformat, row.format);
        EXPECT_STREQ(self->mFDCInitParams.settingsPath, "/odm/etc/camera/");
        EXPECT_EQ(android::faceRectifyUnRegisterV3(request.get()), 0);
    }
    // A sensor without a configured id keeps the object's last one.
    request = arcimagetest::newRequest();
    sensor("unknown");
    request->capMode = static_cast<android::DIZCapMode>(4);
    LogCapture log;
    ASSERT_EQ(android::faceRectifyRegisterV3(request.get()), 0);
    EXPECT_TRUE(standintest::logged(log, "sensor unknown : physical id not config !!!"));
    EXPECT_EQ(android::faceRectifyUnRegisterV3(request.get()), 0);
}

TEST_F(FaceRectifyV3Pool, ResourceSavingLoadsWithoutInitialising) {
    // With saving on, the register returns 0 although no library handle exists yet, so a count of
    // 0 after it is the expected state and not a failed register.
    DIZJsonParser::setJsonInts("com.tavro.diz.params.facerectify.resource.saving", {1});
    // The switch is read when an object is made; the pool is empty here.
    ASSERT_EQ(android::faceRectifyRegisterV3(request.get()), 0);
    EXPECT_EQ(bound(request.get())->mResourceSaving, 1);
    EXPECT_EQ(standin_handle_count(kFdcLib), 0) << "initialised later, by the pre-process step";
    EXPECT_EQ(android::faceRectifyReleaseResourceV3(request.get()), 0);
    EXPECT_EQ(android::faceRectifyUnRegisterV3(request.get()), 0);
}

}  // namespace
