// Light face rectify: the reference and capture paths, the face mapping, the landmark text, the
// bypass switch and the register rules, over the stand-in light library (which narrows the
// luma inside each face of its block).
#include <gtest/gtest.h>

#include <cutils/properties.h>

#include <unistd.h>

#include <array>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "ArcImageTest.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "ImageRecordCheck.h"
#include "FdcTagBuilders.h"
#include "facerectify/VimoFaceRectifyInterface.h"
#include "facerectify/lite/VimoFaceRectifyLite.h"

namespace {

using android::AlgoProcessData;

constexpr const char* kLiteLib = "libFDClite";

// Varies along both axes, so a narrowing shows in either orientation.
uint8_t stripesX(uint32_t x, uint32_t y) { return static_cast<uint8_t>(x * 7 + y * 13); }

// Each test puts a patterned frame in input slot 0 and a metadata packet in the request, calls a
// light-rectify entry, and then compares three witnesses: the library's journal, the captured log
// and the luma of the frame. Registration state, properties, JSON values and the tag table live
// outside the fixture, so what a test changes there has to be put back before the next one.
class FaceRectifyLite : public arcimagetest::StepTest {
protected:
    // As a member it is in force before SetUp allocates the first frame and stays so until the
    // fixture is destroyed. With padding, a row stride differs from the width, so code that passes
    // the width on as the stride shows up in the journal.
    quorvel_test::PaddedHostFrames padded_;  // rows and luma planes padded
    FaceRectifyLite() : StepTest(kLiteLib) {}
    void SetUp() override {
        StepTest::SetUp();
        request->vendorTagMap = &tags();
        request->staticMetadata = allocate_camera_metadata(2, 16);
        useFrame(64, 48);
    }
    // The unregister result is ignored on purpose: it is -1 when a test has already unregistered,
    // and a test may end in either state. It comes first because it still receives the request.
    // The static packet is freed with the platform call that matches its allocation, and the
    // pointer is cleared so a second run does not free it again.
    void unregisterAll() override {
        android::faceRectifyUnregisterLite(request.get());
        if (request->staticMetadata != nullptr) free_camera_metadata(request->staticMetadata);
        request->staticMetadata = nullptr;
        property_set("persist.camera.fdclite.bypass", "");
        DIZJsonParser::clearJsonValues();
    }
    // The tag is registered once per process, guarded by the static flag, because the table
    // outlives a single test. The map is refilled on each call, so it also holds the tag added
    // here.
    static android::DIZVendorTagMap& tags() {
        static bool added = false;
        if (!added) {
            android::DIZVendorTags::registerTag("com.tavro.fb.face.info", TYPE_BYTE);
            added = true;
        }
        android::DIZVendorTagMap& map = fdctest::fdcTags();
        android::DIZVendorTags::fillVendorTagMap(map);
        return map;
    }
    // Replaces the frame in slot 0 and gives the old one back first, so it can be called once per
    // table row without leaking. Pointers obtained earlier from slot0() are stale afterwards. The
    // new frame carries the plain pattern, so a correction made for one row cannot be taken for
    // that of the next.
    void useFrame(uint32_t w, uint32_t h) {
        if (slot0() != nullptr) DIZMemTrace::HardwareBuff::release(slot0(), __FILE__, __LINE__);
        request->dizInputBuff[0].imageBuffer = arcimagetest::frame(DIZ_FMT_NV21, w, h, stripesX);
        request->frameNum = 1;
        w_ = w;
        h_ = h;
    }
    // Replaces the whole packet, so tags of an earlier call do not survive. An empty function
    // gives a packet without tags, which is a different case from a face tag that is present with
    // a count of 0.
    void setMeta(const std::function<void(camera_metadata_t*)>& fill) {
        if (request->logicMeta[0] != nullptr) DIZMemTrace::Native::free(request->logicMeta[0], __FILE__, __LINE__);
        camera_metadata_t* plain = allocate_camera_metadata(8, 40000);
        if (fill) fill(plain);
        // The request must hold the copy, not the packet built above: the next call releases
        // logicMeta through the traced allocator, while the plain packet belongs to the platform's
        // allocate and free pair.
        request->logicMeta[0] = android::DIZMetadata::copyMetadata(plain);
        free_camera_metadata(plain);
    }
    // Frame metadata holding only the platform face record of these faces.
    static std::function<void(camera_metadata_t*)> platformFaces(const std::vector<fdctest::FaceBox>& boxes,
                                                                 uint32_t frameW = 0, uint32_t frameH = 0) {
        // Captured by value, because the function is stored in a table row and runs long after the
        // list of boxes passed in has gone. The boxes are x, y, width and height, unlike the
        // statistics faces, which are given by their four edges.
        return [=](camera_metadata_t* m) {
            const auto rec = fdctest::faceRecord(12072, static_cast<uint32_t>(boxes.size()), boxes, frameW, frameH);
            android::DIZMetadata::setMetadata(m, tags(), "com.tavro.PlatformFaceROIInfoDIZ", rec.data(), 12072);
        };
    }
    // The values are left, top, right and bottom, four for each face, while the journal prints x,
    // y, width and height: {10, 5, 18, 20} comes out as 10 5 8 15. An empty list still adds the
    // tag, with a count of 0.
    static void statFaces(camera_metadata_t* m, const std::vector<int32_t>& values) {
        add_camera_metadata_entry(m, ANDROID_STATISTICS_FACE_RECTANGLES, values.data(), values.size());
    }
    // Keeps the journal lines that begin with the head, in journal order. An empty head matches
    // each line, which the bypass test uses to show that the library was not touched at all.
    static std::vector<std::string> lines(const char* head) {
        std::vector<std::string> out;
        for (const std::string& l : standintest::journal(kLiteLib))
            if (l.rfind(head, 0) == 0) out.push_back(l);
        return out;
    }
    // Compares with the formula that painted the frame, so no copy of the original is needed. Only
    // luma is looked at; a change in chroma would go unnoticed here.
    bool unchangedAt(uint32_t x, uint32_t y) { return arcimagetest::luma(slot0(), x, y) == stripesX(x, y); }
    uint32_t w_ = 0, h_ = 0;
};

// The statistics tag decides by its presence, not its content: if it is there with no face in it,
// the platform record is left unread. The record is used only when the tag is absent. From either
// source at most five faces are passed on, and this path returns 0 whether or not a face was
// found.
TEST_F(FaceRectifyLite, ReferenceFacesFromStatisticsOrThePlatformRecord) {
    struct Row {
        const char* name;
        std::function<void(camera_metadata_t*)> meta;
        std::vector<std::string> faces;  // journalled block rectangles
        int statisticsCount;             // -1: the statistics tag is absent
        const char* platformLine;        // the face line of the platform record, if read
    };
    // Platform edges are scaled by frame size over record size and then held to the frame. For
    // {700, 500, 100, 100} at scale 2 the right edge is 1600, past 1440, so it becomes 1439 and
    // the width 39. An edge exactly at 1440 is kept, which gives the width 200 from 1240. A face
    // starting at 1440 has its right edge pulled back to 1439, and the negative width reaches the
    // library as 0.
    const Row rows[] = {
        {"statistics, seven faces: five used",
         [](camera_metadata_t* m) {
             std::vector<int32_t> v;
             for (int i = 0; i < 7; ++i) v.insert(v.end(), {10 * i, 5, 10 * i + 8, 20});
             statFaces(m, v);
         },
         {"lite face 0 0 5 8 15", "lite face 1 10 5 8 15", "lite face 2 20 5 8 15", "lite face 3 30 5 8 15",
          "lite face 4 40 5 8 15"},
         5, nullptr},
        {"statistics, two faces", [](camera_metadata_t* m) { statFaces(m, {10, 5, 18, 20, 30, 5, 38, 20}); },
         {"lite face 0 10 5 8 15", "lite face 1 30 5 8 15"}, 2, nullptr},
        {"statistics present but empty: the record is not consulted",
         [](camera_metadata_t* m) {
             statFaces(m, {});
             const auto rec = fdctest::faceRecord(12072, 1, {{2, 2, 10, 10}});
             android::DIZMetadata::setMetadata(m, tags(), "com.tavro.PlatformFaceROIInfoDIZ", rec.data(), 12072);
         },
         {}, 0, nullptr},
        {"platform record scaled and clamped",
         platformFaces({{700, 500, 100, 100}}, 720, 540),
         {"lite face 0 1400 1000 39 79"}, -1,
         "cnt: 0/1, srcPlanes: [1440, 1080], fdDimension: [720, 540], scale: [2.000000, 2.000000]inFaceRect: [700, "
         "500, 100, 100], faceRects(1400, 1000, 1439, 1079)\n"},
        {"platform record scaled apart on each axis",
         platformFaces({{100, 200, 50, 60}}, 480, 540),
         {"lite face 0 300 400 150 120"}, -1,
         "cnt: 0/1, srcPlanes: [1440, 1080], fdDimension: [480, 540], scale: [3.000000, 2.000000]inFaceRect: [100, "
         "200, 50, 60], faceRects(300, 400, 450, 520)\n"},
        {"platform record, seven faces: five used, frame size 0 scales by 1",
         platformFaces({{10, 20, 5, 5}, {20, 20, 5, 5}, {30, 20, 5, 5}, {40, 20, 5, 5}, {50, 20, 5, 5}, {60, 20, 5, 5},
                        {70, 20, 5, 5}}),
         {"lite face 0 10 20 5 5", "lite face 1 20 20 5 5", "lite face 2 30 20 5 5", "lite face 3 40 20 5 5",
          "lite face 4 50 20 5 5"},
         -1,
         "cnt: 0/5, srcPlanes: [1440, 1080], fdDimension: [0, 0], scale: [1.000000, 1.000000]inFaceRect: [10, 20, 5, "
         "5], faceRects(10, 20, 15, 25)\n"},
        {"platform record with only the frame width 0",
         platformFaces({{100, 200, 50, 60}}, 0, 540),
         {"lite face 0 100 400 50 120"}, -1,
         "cnt: 0/1, srcPlanes: [1440, 1080], fdDimension: [0, 540], scale: [1.000000, 2.000000]inFaceRect: [100, "
         "200, 50, 60], faceRects(100, 400, 150, 520)\n"},
        {"platform face ending on the frame's edges keeps them",
         platformFaces({{620, 440, 100, 100}}, 720, 540),
         {"lite face 0 1240 880 200 200"}, -1,
         "cnt: 0/1, srcPlanes: [1440, 1080], fdDimension: [720, 540], scale: [2.000000, 2.000000]inFaceRect: [620, "
         "440, 100, 100], faceRects(1240, 880, 1440, 1080)\n"},
        {"platform face starting on the frame's far edges keeps them",
         platformFaces({{720, 540, 10, 10}}, 720, 540),
         {"lite face 0 1440 1080 0 0"}, -1,
         "cnt: 0/1, srcPlanes: [1440, 1080], fdDimension: [720, 540], scale: [2.000000, 2.000000]inFaceRect: [720, "
         "540, 10, 10], faceRects(1440, 1080, 1439, 1079)\n"},
        {"no faces anywhere", {}, {}, -1, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh frame for each row, so the lock count checked at the end is that of a buffer
        // only this row has used. The size 1440 x 1080 is twice 720 x 540, which makes the
        // expected scales whole numbers.
        useFrame(1440, 1080);
        setMeta(row.meta);
        standin_journal_clear(kLiteLib);
        standintest::KeptLog log;
        // The counter runs on across calls, so the value is taken before the call and must be the
        // same after it.
        const uint64_t fenced = DizHostBuffers::fencedUnlocks();
        EXPECT_EQ(android::faceRectifyRefProcessLite(request.get()), 0);
        EXPECT_EQ(DizHostBuffers::fencedUnlocks(), fenced) << "unlocked with no fence";
        EXPECT_EQ(lines("lite face "), row.faces);
        // One library call carries the faces of a frame together; without a face there is no call
        // at all.
        EXPECT_EQ(lines("lite mode=").size(), row.faces.empty() ? 0u : 1u);
        EXPECT_EQ(log.has("no active face detected, return directly"), row.faces.empty());
        if (std::string(row.name) == "no faces anywhere") {
            // The missing record is told once, in this path's own words.
            EXPECT_TRUE(log.has("com.tavro.PlatformFaceROIInfoDIZ is NULL!"));
            EXPECT_FALSE(log.has("entryCount"));
        }
        EXPECT_EQ(log.at("INFO", "ANDROID_STATISTICS_FACE_RECTANGLES faceCount: ", false),
                  row.statisticsCount < 0 ? 0u : 1u);
        if (row.statisticsCount >= 0)
            EXPECT_EQ(log.at("INFO", "ANDROID_STATISTICS_FACE_RECTANGLES faceCount: " +
                                         std::to_string(row.statisticsCount) + "\n"),
                      1u);
        // One such line is written for each face of the record, so seven faces held to five give
        // five lines. The full text is compared for the first face only.
        EXPECT_EQ(log.at("INFO", "cnt: ", false), row.platformLine != nullptr ? row.faces.size() : 0u);
        if (row.platformLine != nullptr) EXPECT_EQ(log.at("INFO", row.platformLine), 1u);
        if (!row.faces.empty()) {
            const std::string mode = lines("lite mode=")[0];
            EXPECT_NE(mode.find(" zoom=1.00 "), std::string::npos) << "no zoom ratio: 1.0; " << mode;
            EXPECT_NE(mode.find(" tags=zoomratio,ismtkplatform,FDCLiteGetLandmark sizes=1,1"), std::string::npos)
                << mode;
        }
        // The input must be unlocked on each way out, including the early return of the rows
        // without a face.
        EXPECT_EQ(DizHostBuffers::lockCount(slot0()), 0);
        EXPECT_EQ(DizHostBuffers::lastLockUsage(slot0()), 0x33u);
    }
    // The test never registers by itself. The journal is cleared at the start of each row, so the
    // init line of the first registration may be gone by now; the handle that is still open then
    // serves as the proof.
    EXPECT_NE(lines("init ").size() + standin_handle_count(kLiteLib), 0u) << "the path registered the library";
}

// The capture path makes a turned copy of the input, has the library correct that copy and turns
// the result back into slot 0. The two passes differ in camera, platform, zoom and jpeg version
// together, so each value in the journal line can be told from the other pass.
TEST_F(FaceRectifyLite, CaptureIsTurnedCorrectedAndTurnedBack) {
    const int platform = android::getPlatform();
    for (int cameraId : {0, 1}) {
        SCOPED_TRACE(cameraId);
        useFrame(64, 48);
        request->pParamsHolder->set<int>("camera_id", cameraId);
        // The reserved entries: the zoom, and 1 on platform 2 only.
        android::setPlatform(cameraId == 0 ? 2 : 1);
        request->pParamsHolder->setValue("zoom_ratio", cameraId == 0 ? "1.5" : "2.25");
        // The image's orientation: the request's under the second jpeg version, else (the first, the
        // default) 360 minus it.
        if (cameraId == 0) request->pParamsHolder->removeValue("quick_jpeg_version");
        else request->pParamsHolder->set<int>("quick_jpeg_version", 2);
        // With the version absent the library is given 360 - 90 = 270, and with version 2 it is
        // given 90 unchanged; the rot= field of the journal shows which rule was applied.
        request->pParamsHolder->set<int>("orientation", 90);
        // One face in the turned (48 x 64) image's coordinates.
        setMeta([](camera_metadata_t* m) {
            statFaces(m, {8, 8, 40, 24});
            // A value with an exact binary form, so both the six-decimal log line and the
            // one-decimal journal field can be compared as text.
            const float lux = 250.5f;
            android::DIZMetadata::setMetadata(m, tags(), "com.qti.chi.statsaec.AecLux", &lux, 1);
        });
        standin_journal_clear(kLiteLib);
        standintest::KeptLog log;
        const uint64_t fenced = DizHostBuffers::fencedUnlocks();
        ASSERT_EQ(android::faceRectifyProcessLite(request.get()), 0);
        EXPECT_EQ(DizHostBuffers::fencedUnlocks(), fenced) << "the input and the turned copy are unlocked with no fence";
        EXPECT_EQ(DizHostBuffers::lockCount(slot0()), 0);
        EXPECT_EQ(DizHostBuffers::lastLockUsage(slot0()), 0x33u);
        EXPECT_EQ(log.at("INFO", "get fLuxIndex: 250.500000"), 1u);
        // No crop region was put in the metadata, so the crop falls back to the size of the turned
        // image, 48 x 64, and not to that of the 64 x 48 input.
        EXPECT_EQ(log.at("INFO", "cameraId: " + std::to_string(cameraId) + ", cropRect: [0 0 48 64]"), 1u);
        EXPECT_EQ(log.at("INFO", cameraId == 0 ? "facerectify zoom ration: 1.500000" : "facerectify zoom ration: 2.250000"),
                  1u);
        EXPECT_EQ(log.at("INFO", cameraId == 0 ? "stMetaData.mode: 1" : "stMetaData.mode: 0"), 1u);
        EXPECT_EQ(log.at("INFO", "gFDCOpsPtr->process, ret: 0"), 1u);
        // The library corrects the turned copy: a buffer of the input's height by its width, with
        // that buffer's own rows.
        DizHostBufferSpec turned;
        // The expected layout is computed for the swapped size instead of being written as 48
        // bytes a row, because padded rows make the stride differ from the width.
        turned.format = DIZ_FMT_NV21;
        turned.width = 48;
        turned.height = 64;
        DizHostBufferLayout copy;
        ASSERT_TRUE(DizHostBuffers::computeLayout(turned, &copy));
        quorvel_test::expectProcessImages(standintest::journal(kLiteLib),
                                          {48, 64, copy.planes[0].rowStride, copy.planes[0].scanline});
        const auto modeLine = lines("lite mode=");
        ASSERT_EQ(modeLine.size(), 1u);
        EXPECT_NE(modeLine[0].find(cameraId == 0 ? "image=48x64 rot=270 " : "image=48x64 rot=90 "), std::string::npos)
            << modeLine[0];
        EXPECT_NE(modeLine[0].find(cameraId == 0 ? "mode=1 " : "mode=0 "), std::string::npos) << modeLine[0];
        EXPECT_NE(modeLine[0].find(cameraId == 0 ? " zoom=1.50 mtk=1 lux=250.5 " : " zoom=2.25 mtk=0 lux=250.5 "),
                  std::string::npos)
            << modeLine[0];
        android::setPlatform(platform);
        // Far from the face the turn and the turn back leave every byte.
        size_t changed = 0;
        // At least one changed pixel proves that the correction came back into the input. The two
        // opposite corners prove that the turn back undoes the turn: the pattern is 0 at (0, 0)
        // and (63 * 7 + 47 * 13) mod 256 = 28 at (63, 47), so an image left upside down would
        // fail.
        for (uint32_t y = 0; y < h_; ++y)
            for (uint32_t x = 0; x < w_; ++x) changed += unchangedAt(x, y) ? 0 : 1;
        EXPECT_GT(changed, 0u);
        EXPECT_TRUE(unchangedAt(0, 0) && unchangedAt(63, 47));
    }
    setMeta({});
    // Unlike the reference path, which returns 0 for a frame without faces, the capture path
    // reports -1.
    EXPECT_EQ(android::faceRectifyProcessLite(request.get()), -1) << "no face";
    // A face tag that holds no face: the same, and the library is not called.
    setMeta([](camera_metadata_t* m) { statFaces(m, {}); });
    standin_journal_clear(kLiteLib);
    LogCapture log;
    EXPECT_EQ(android::faceRectifyProcessLite(request.get()), -1);
    EXPECT_TRUE(standintest::logged(log, "no active face detected, return directly"));
    EXPECT_TRUE(lines("lite mode=").empty());
    // The library's status is only logged: the path reports 0.
    setMeta([](camera_metadata_t* m) { statFaces(m, {8, 8, 40, 24}); });
    // A non-zero status from the library must not become the status of the path: callers see 0 and
    // the 7 appears only in the log.
    root->writeControl(kLiteLib, "{\"fail_process\": 7}");
    standintest::KeptLog failing;
    EXPECT_EQ(android::faceRectifyProcessLite(request.get()), 0);
    EXPECT_EQ(failing.at("INFO", "gFDCOpsPtr->process, ret: 7"), 1u);
    root->writeControl(kLiteLib, "{}");
}

// Without the input's lock or the turned copy nothing is corrected, and the path says so.
TEST_F(FaceRectifyLite, CaptureWithoutItsBuffersCorrectsNothing) {
    struct Row {
        const char* line;
        std::function<void()> fault;
    };
    // The rows follow the order in which the path takes its buffers: first the lock of the input,
    // then the allocation of the turned copy, then the lock of that copy, which is therefore the
    // second lock. Taking another lock earlier in the path would shift these numbers.
    const Row rows[] = {
        {"lock input failed, no correction", [] { DizHostBuffers::failNthLock(1); }},
        {"temporary buffer allocation failed, no correction",
         [] { DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff); }},
        {"temporary buffer lock failed, no correction", [] { DizHostBuffers::failNthLock(2); }},
    };
    // Registered before any fault is armed, so the -1 below stems from the missing buffer and not
    // from a missing engine.
    ASSERT_EQ(android::faceRectifyRegisterLite(request.get()), 0);
    setMeta([](camera_metadata_t* m) { statFaces(m, {8, 8, 40, 24}); });
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        // Taken with the input frame already allocated, so an equal count afterwards means the
        // turned copy was released, also when its lock failed after the allocation had succeeded.
        const size_t buffers = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        standin_journal_clear(kLiteLib);
        standintest::KeptLog log;
        const uint64_t fenced = DizHostBuffers::fencedUnlocks();
        row.fault();
        EXPECT_EQ(android::faceRectifyProcessLite(request.get()), -1);
        // Both faults are disarmed straight after the call, so one that was not reached cannot
        // strike the checks or the next row.
        DizHostBuffers::failNthLock(0);
        DIZMemTrace::clearFaults();
        EXPECT_EQ(DizHostBuffers::fencedUnlocks(), fenced) << "unlocked with no fence";
        EXPECT_EQ(log.at("ERROR", row.line), 1u);
        EXPECT_TRUE(lines("lite mode=").empty()) << "the library is not called";
        EXPECT_EQ(DizHostBuffers::lockCount(slot0()), 0);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, buffers) << "the turned copy is given back";
        EXPECT_TRUE(unchangedAt(20, 20) && unchangedAt(63, 47));
    }
}

// Register and unregister are called explicitly, so that each of the four entries runs once and
// leaves its own timing line. The order matters: the two process paths need the engine that the
// first call sets up, and the last call takes it down.
TEST_F(FaceRectifyLite, EntriesAreTimedUnderTheirNames) {
    useFrame(64, 48);
    setMeta([](camera_metadata_t* m) { statFaces(m, {8, 8, 40, 24}); });
    standintest::KeptLog log;
    ASSERT_EQ(android::faceRectifyRegisterLite(request.get()), 0);
    ASSERT_EQ(android::faceRectifyProcessLite(request.get()), 0);
    ASSERT_EQ(android::faceRectifyRefProcessLite(request.get()), 0);
    ASSERT_EQ(android::faceRectifyUnregisterLite(request.get()), 0);
    for (const char* line : {"time: faceRectifyRegisterLite ", "mem: faceRectifyLite ", "time: faceRectifyProcessLite ",
                             "time: faceRectifyRefProcessLite ", "time: faceRectifyUnregisterLite "})
        EXPECT_TRUE(log.has(line)) << line;
    for (const char* line : {"time: faceRectifyRegisterLite ", "time: faceRectifyProcessLite ",
                             "time: faceRectifyRefProcessLite "})
        EXPECT_TRUE(log.has(line, " ms (20, 0)")) << line;
    // One line from the capture call and one from the reference call; registering adds none.
    EXPECT_EQ(log.at("INFO", "version: FDClite stand-in 1.0.0"), 2u) << "both paths";
}

// The mode: camera 0 gives 1; camera 1 gives 3 with the front-zoom value or with the multi-angle
// switch at zoom 1 (within 0.0001); otherwise 0.
TEST_F(FaceRectifyLite, ModeFollowsTheCameraTheFrontZoomAndTheMultiAngleSwitch) {
    struct Row {
        int cameraId, frontZoom, multiAngle;
        const char* zoom;
        int mode;
    };
    // Camera 0 gives 1 even with both switches on, and camera 2 gives 0 with both on, so the
    // switches count for camera 1 alone. The front-zoom value works at any zoom, here 2.0. The
    // multi-angle switch depends on the zoom: 1.00005 is 0.00005 away from 1 and gives 3, while
    // 1.0002 is 0.0002 away and gives 0.
    const Row rows[] = {
        {0, 1, 1, "1.0", 1},     {1, 1, 0, "2.0", 3}, {1, 0, 1, "1.00005", 3}, {1, 0, 1, "1.0002", 0},
        {1, 0, 0, "1.0", 0},     {2, 1, 1, "1.0", 0},
    };
    useFrame(64, 48);
    setMeta([](camera_metadata_t* m) { statFaces(m, {8, 8, 40, 24}); });
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.cameraId) + " " + std::to_string(row.frontZoom) + " " +
                     std::to_string(row.multiAngle) + " " + row.zoom);
        // Cleared for each row, because a row with front zoom 0 sets nothing and would otherwise
        // still see the 1 of an earlier row.
        DIZJsonParser::clearJsonValues();
        if (row.frontZoom != 0) DIZJsonParser::setJsonInts("com.tavro.diz.upscale.frontzoomsupport", {row.frontZoom});
        android::gMultiAngleParam = row.multiAngle;
        request->pParamsHolder->set<int>("camera_id", row.cameraId);
        request->pParamsHolder->setValue("zoom_ratio", row.zoom);
        standin_journal_clear(kLiteLib);
        standintest::KeptLog log;
        ASSERT_EQ(android::faceRectifyRefProcessLite(request.get()), 0);
        const auto modeLine = lines("lite mode=");
        ASSERT_EQ(modeLine.size(), 1u);
        // The blank after the number closes it, so an expected 1 would not also accept a mode such
        // as 10.
        EXPECT_EQ(modeLine[0].rfind("lite mode=" + std::to_string(row.mode) + " ", 0), 0u) << modeLine[0];
        EXPECT_EQ(log.at("INFO", "stMetaData.mode: " + std::to_string(row.mode)), 1u);
        EXPECT_EQ(log.at("INFO", "frontzoomsupport " + std::to_string(row.frontZoom)), 1u);
    }
    // The switch is a global of the program, so it is put back for the tests that follow.
    android::gMultiAngleParam = 0;
}

// The library's format code: 257 for host format 35, 256 for NV21.
TEST_F(FaceRectifyLite, ImageFormatCodeOfTheInput) {
    for (const auto& [format, code] : {std::pair<uint32_t, int>{DIZ_FMT_NV21, 256}, {35u, 257}, {DIZ_FMT_P010, 9},
                                       {DIZ_FMT_P010_QC, 9}}) {
        SCOPED_TRACE(format);
        useFrame(64, 48);
        if (format != DIZ_FMT_NV21) {
            // useFrame makes NV21 frames only, so for another format its buffer is released and
            // one of that format takes the slot. No pattern is painted into it, which is why this
            // test compares codes and planes but no pixels. The next useFrame releases the new
            // buffer.
            DIZMemTrace::HardwareBuff::release(slot0(), __FILE__, __LINE__);
            ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(64, 48, format, &request->dizInputBuff[0].imageBuffer, 0x20003,
                                                          __FILE__, __LINE__),
                      0);
        }
        request->pParamsHolder->set<int>("camera_id", 0);
        setMeta([](camera_metadata_t* m) { statFaces(m, {8, 8, 40, 24}); });
        standin_journal_clear(kLiteLib);
        ASSERT_EQ(android::faceRectifyProcessLite(request.get()), 0);
        const auto modeLine = lines("lite mode=");
        ASSERT_EQ(modeLine.size(), 1u);
        EXPECT_NE(modeLine[0].find(" format=" + std::to_string(code) + " "), std::string::npos) << modeLine[0];
        EXPECT_TRUE(standintest::journalHas(kLiteLib, "planes 2, format " + std::to_string(code) + ";")) << "both planes";
    }
}

// Calls the mapping directly, without the library. Faces are shifted and scaled from the crop to
// the planes, held to the image and, for cameras 1 and 2, mirrored left to right. The exception is
// version 2 with platform faces, which are taken over without any of that, and whose log line
// accordingly ends before the scale and offset.
TEST_F(FaceRectifyLite, FaceMappingMirrorsFrontFacesAndKeepsPlatformFacesOfVersionTwo) {
    struct Row {
        const char* name;
        int cameraId, version;
        bool platform;
        // The input is given by its edges, while the expected values are x, y, width and height:
        // {100, 10, 300, 50} becomes {100, 10, 200, 40}.
        android::DIZRectEXT rect;
        uint32_t expect[4];
        int orientation;
        const char* line;  // the face line, after "[0/1] "
    };
    // Mirroring puts the new left edge at 400 minus the old right edge: {10, 10, 30, 50} moves to
    // 400 - 30 = 370. The face from 100 to 300 is symmetric about the middle, so it stays at 100
    // even when mirrored, and the narrow faces are the ones that show the mirroring. In the row
    // past the image, 500 and 400 are cut to 400 and 300, which leaves 10 x 10.
    const Row rows[] = {
        {"back, version 1", 0, 1, false, {100, 10, 300, 50}, {100, 10, 200, 40}, 270,
         "orientation: 270, pFaceRects: [100 10 300 50], faceInfo: [100 10 200 40], scale: [1.000000 1.000000 "
         "1.000000], offset: [0 0]"},
        {"front, version 1: mirrored", 1, 1, false, {100, 10, 300, 50}, {100, 10, 200, 40}, 270,
         "orientation: 270, pFaceRects: [100 10 300 50], faceInfo: [100 10 200 40], scale: [1.000000 1.000000 "
         "1.000000], offset: [0 0]"},
        {"front narrow face mirrored", 1, 1, false, {10, 10, 30, 50}, {370, 10, 20, 40}, 270,
         "orientation: 270, pFaceRects: [10 10 30 50], faceInfo: [370 10 20 40], scale: [1.000000 1.000000 "
         "1.000000], offset: [0 0]"},
        {"camera 2, version 1: mirrored", 2, 1, false, {10, 10, 30, 50}, {370, 10, 20, 40}, 270,
         "orientation: 270, pFaceRects: [10 10 30 50], faceInfo: [370 10 20 40], scale: [1.000000 1.000000 "
         "1.000000], offset: [0 0]"},
        {"version 2, platform faces as they are", 1, 2, true, {10, 10, 30, 50}, {10, 10, 20, 40}, 90,
         "orientation: 90, pFaceRects: [10 10 30 50], faceInfo: [10 10 20 40]"},
        {"past the image: held to it", 0, 1, false, {390, 290, 500, 400}, {390, 290, 10, 10}, 270,
         "orientation: 270, pFaceRects: [390 290 500 400], faceInfo: [390 290 10 10], scale: [1.000000 1.000000 "
         "1.000000], offset: [0 0]"},
        {"no version: as version 1, platform faces mirrored", 1, 0, true, {10, 10, 30, 50}, {370, 10, 20, 40}, 270,
         "orientation: 270, pFaceRects: [10 10 30 50], faceInfo: [370 10 20 40], scale: [1.000000 1.000000 "
         "1.000000], offset: [0 0]"},
    };
    DizBufferPlanes planes;
    planes.width = 400;
    planes.height = 300;
    // A crop of the same size as the planes gives scale 1 and offset 0, so what the table shows is
    // the mirroring and the clamping alone.
    setMeta([](camera_metadata_t* m) {
        const int32_t crop[4] = {0, 0, 400, 300};
        add_camera_metadata_entry(m, ANDROID_SCALER_CROP_REGION, crop, 4);
    });
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        request->pParamsHolder->set<int>("camera_id", row.cameraId);
        // Version 0 in the table stands for no parameter at all. It has to be removed, since the
        // value set for the row before stays in the holder.
        if (row.version != 0) request->pParamsHolder->set<int>("quick_jpeg_version", row.version);
        else request->pParamsHolder->removeValue("quick_jpeg_version");
        request->pParamsHolder->set<int>("orientation", 90);
        android::fdcapi::FdcFaceInfo info{};
        android::fdcapi::FdcRect crop{};
        standintest::KeptLog log;
        ASSERT_TRUE(android::fdclite::fillFaceInfo(request.get(), planes, 1, &row.rect, row.platform, info, crop));
        EXPECT_EQ(log.at("INFO", "cameraId: " + std::to_string(row.cameraId) + ", cropRect: [0 0 400 300]"), 1u);
        EXPECT_EQ(log.at("INFO", std::string("[0/1] ") + row.line), 1u) << row.line;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(info.rects[0][i], row.expect[i]) << i;
        EXPECT_EQ(info.orientation, row.orientation);
        EXPECT_EQ(info.ones[0], 1.0f);
        EXPECT_EQ(info.tens[0], 10.0f);
    }
    // Planes without a size give no scale: nothing is corrected.
    planes.width = 0;
    android::fdcapi::FdcFaceInfo info{};
    android::fdcapi::FdcRect crop{};
    LogCapture log;
    EXPECT_FALSE(android::fdclite::fillFaceInfo(request.get(), planes, 1, &rows[0].rect, false, info, crop));
    EXPECT_TRUE(standintest::logged(log, "empty planes or crop"));
    planes.width = 400;
    // Each dimension is set to zero alone, with the other one valid, so a check of just one of
    // them would not pass. The crops below are tried in the same way.
    planes.height = 0;
    EXPECT_FALSE(android::fdclite::fillFaceInfo(request.get(), planes, 1, &rows[0].rect, false, info, crop));
    planes.height = 300;
    for (const std::array<int32_t, 4>& empty : {std::array<int32_t, 4>{0, 0, 0, 300}, std::array<int32_t, 4>{0, 0, 400, 0}}) {
        setMeta([&](camera_metadata_t* m) { add_camera_metadata_entry(m, ANDROID_SCALER_CROP_REGION, empty.data(), 4); });
        EXPECT_FALSE(android::fdclite::fillFaceInfo(request.get(), planes, 1, &rows[0].rect, false, info, crop))
            << empty[2] << " x " << empty[3];
        EXPECT_TRUE(standintest::logged(log, "empty planes or crop"));
    }
    // A crop twice as wide as the planes: scale min(2, 1) = 1, offset x (800 / 1 - 400) / 2 = 200.
    planes.width = 400;
    setMeta([](camera_metadata_t* m) {
        const int32_t wide[4] = {0, 0, 800, 300};
        add_camera_metadata_entry(m, ANDROID_SCALER_CROP_REGION, wide, 4);
    });
    request->pParamsHolder->set<int>("camera_id", 0);
    request->pParamsHolder->set<int>("quick_jpeg_version", 1);
    // The offset of 200 is taken from both edges: 300 becomes 100 and 500 becomes 300, so the
    // width stays 200. Camera 0 keeps mirroring out of the sum.
    const android::DIZRectEXT face{300, 10, 500, 50};
    android::fdcapi::FdcFaceInfo shifted{};
    standintest::KeptLog wideLog;
    ASSERT_TRUE(android::fdclite::fillFaceInfo(request.get(), planes, 1, &face, false, shifted, crop));
    EXPECT_EQ(wideLog.at("INFO", "cameraId: 0, cropRect: [0 0 800 300]"), 1u);
    EXPECT_EQ(wideLog.at("INFO", "[0/1] orientation: 270, pFaceRects: [300 10 500 50], faceInfo: [100 10 200 40], "
                                 "scale: [2.000000 1.000000 1.000000], offset: [200 0]"),
              1u);
    EXPECT_EQ((std::array<uint32_t, 4>{shifted.rects[0][0], shifted.rects[0][1], shifted.rects[0][2], shifted.rects[0][3]}),
              (std::array<uint32_t, 4>{100, 10, 200, 40}));
    // Platform faces are mapped as well under version 1, and kept as they are under version 2.
    const auto rectOf = [](const android::fdcapi::FdcFaceInfo& i) {
        return std::array<uint32_t, 4>{i.rects[0][0], i.rects[0][1], i.rects[0][2], i.rects[0][3]};
    };
    for (int version : {1, 2}) {
        request->pParamsHolder->set<int>("quick_jpeg_version", version);
        android::fdcapi::FdcFaceInfo platformInfo{};
        ASSERT_TRUE(android::fdclite::fillFaceInfo(request.get(), planes, 1, &face, true, platformInfo, crop));
        EXPECT_EQ(rectOf(platformInfo), (version == 1 ? std::array<uint32_t, 4>{100, 10, 200, 40}
                                                       : std::array<uint32_t, 4>{300, 10, 200, 40}))
            << version;
    }
    request->pParamsHolder->set<int>("quick_jpeg_version", 1);
    // A crop twice as tall: offset y (600 - 300) / 2 = 150.
    setMeta([](camera_metadata_t* m) {
        const int32_t tall[4] = {0, 0, 400, 600};
        add_camera_metadata_entry(m, ANDROID_SCALER_CROP_REGION, tall, 4);
    });
    // The width of the crop equals that of the planes, so the smaller scale is 1 and only y moves:
    // 200 - 150 = 50 and 250 - 150 = 100, a height of 50.
    const android::DIZRectEXT low{100, 200, 300, 250};
    android::fdcapi::FdcFaceInfo lowered{};
    ASSERT_TRUE(android::fdclite::fillFaceInfo(request.get(), planes, 1, &low, false, lowered, crop));
    EXPECT_EQ(rectOf(lowered), (std::array<uint32_t, 4>{100, 50, 200, 50}));
    // Version 2: the active array replaces the crop only when both its width and height differ.
    setMeta([](camera_metadata_t* m) {
        const int32_t whole[4] = {0, 0, 400, 300};
        add_camera_metadata_entry(m, ANDROID_SCALER_CROP_REGION, whole, 4);
    });
    request->pParamsHolder->set<int>("quick_jpeg_version", 2);
    struct ArrayRow {
        int32_t array[4];
        int32_t crop[4];
    };
    // 400 x 600 shares its width with the 400 x 300 crop and 800 x 300 shares its height, so in
    // both cases the crop stays. 800 x 600 differs in both and is taken over whole, with its
    // origin (8, 6).
    for (const ArrayRow& a : {ArrayRow{{0, 0, 400, 600}, {0, 0, 400, 300}}, ArrayRow{{0, 0, 800, 300}, {0, 0, 400, 300}},
                              ArrayRow{{8, 6, 800, 600}, {8, 6, 800, 600}}}) {
        SCOPED_TRACE(a.array[2]);
        // The packet is made anew for each row, because its 16 data bytes hold just one rectangle
        // of four integers; a second one would not fit.
        free_camera_metadata(request->staticMetadata);
        request->staticMetadata = allocate_camera_metadata(2, 16);
        add_camera_metadata_entry(request->staticMetadata, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, a.array, 4);
        android::fdcapi::FdcFaceInfo info{};
        ASSERT_TRUE(android::fdclite::fillFaceInfo(request.get(), planes, 1, &face, false, info, crop));
        // The crop is also an output: fillFaceInfo writes the region it settled on there, so the
        // choice can be read directly.
        EXPECT_EQ((std::array<int32_t, 4>{crop.x, crop.y, crop.width, crop.height}),
                  (std::array<int32_t, 4>{a.crop[0], a.crop[1], a.crop[2], a.crop[3]}));
    }
}

TEST_F(FaceRectifyLite, LandmarkTextTakesAtMost137PointsAndNeedsTheWholeTag) {
    std::vector<uint8_t> tag(6868, 0);
    auto put = [&tag](size_t at, int32_t v) { std::memcpy(&tag[at], &v, 4); };
    // As the text is read from the tag, the face count lies at byte 4, the point count at byte 12
    // and the first face at byte 48. The x values of a face come first and its y values follow 548
    // bytes later, which is 137 integers of 4 bytes.
    put(4, 2);
    // More points than a face has room for. Without the limit of 137 the x values would run on
    // into the y values.
    put(12, 200);
    put(48, 720);        // face 0, x of point 0
    put(48 + 548, 540);  // face 0, y of point 0
    DizBufferPlanes planes;
    planes.width = 1440;
    planes.height = 1080;
    request->pParamsHolder->set<int>("preview_width", 720);
    request->pParamsHolder->set<int>("preview_height", 540);
    // The shorter size still covers the counts and both faces, which end at 48 + 2 * 1644 = 3336.
    // The empty text therefore comes from the rule that the whole tag must be there, not from data
    // that is missing.
    for (size_t size : {size_t{6868}, size_t{6000}}) {
        SCOPED_TRACE(size);
        standintest::KeptLog log;
        setMeta([&](camera_metadata_t* m) {
            android::DIZMetadata::setMetadata(m, tags(), "com.tavro.fb.face.info", tag.data(), static_cast<int>(size));
        });
        const std::string text = android::fdclite::landmarkText(request.get(), planes);
        if (size < 6868) {
            EXPECT_EQ(text, "") << "a short tag is absent";
            continue;
        }
        // x and y of a point stand side by side, each multiplied by its own scale: 720 * 1440 /
        // 720 = 1440 and 540 * 1080 / 540 = 1080. The zeros after them are point 1.
        EXPECT_EQ(text.rfind("1440.000000 1080.000000 0.000000 0.000000 ", 0), 0u) << text.substr(0, 60);
        EXPECT_EQ(log.at("INFO", "faceNum: 2, pointCount: 137, previewWidth: 720, previewHeight: 540, scaleW: "
                                 "2.000000, scaleH: 2.000000"),
                  1u);
        std::istringstream in(text);
        std::string number;
        size_t count = 0;
        while (in >> number) ++count;
        // Two faces, 137 points and two coordinates make 548 numbers. They are split at white
        // space, so this count does not depend on which separator is used.
        EXPECT_EQ(count, 2u * 137u * 2u);
        EXPECT_NE(text.back(), ' ');
    }
}

// Four faces at most; each face's own arrays; the preview size scales, 1.0 below 1, 1440 x 1080
// when not given.
TEST_F(FaceRectifyLite, LandmarkTextFacesPointsAndPreviewScale) {
    std::vector<uint8_t> tag(6868, 0);
    auto put = [&tag](size_t at, int32_t v) { std::memcpy(&tag[at], &v, 4); };
    // Six faces are announced, but the text stops after four. Faces follow each other at steps of
    // 1644 bytes, so the marks set below in faces 1 and 3 would turn up wrong if that step were.
    put(4, 6);
    put(12, 2);
    put(48 + 1644 + 4, 100);        // face 1, x of point 1
    put(48 + 1644 + 548 + 4, 200);  // face 1, y of point 1
    put(48 + 3 * 1644, 7);          // face 3, x of point 0
    setMeta([&](camera_metadata_t* m) {
        android::DIZMetadata::setMetadata(m, tags(), "com.tavro.fb.face.info", tag.data(), static_cast<int>(tag.size()));
    });
    DizBufferPlanes planes;
    planes.width = 1440;
    planes.height = 1080;
    struct Row {
        int previewW, previewH;  // -1: not given
        const char* face1point1;
        const char* face3point0;
    };
    // The scale is plane size over preview size: 1440 / 720 = 2 turns 100 into 200, and a preview
    // of 1 x 1 gives 100 * 1440 = 144000 and 200 * 1080 = 216000. A missing preview and one of 0
    // end at the same numbers by different ways: the first by the default size, the second by the
    // fixed scale of 1.0.
    const Row rows[] = {
        {-1, -1, "100.000000 200.000000", "7.000000 0.000000"},
        {720, 540, "200.000000 400.000000", "14.000000 0.000000"},
        {0, 0, "100.000000 200.000000", "7.000000 0.000000"},
        {1, 1, "144000.000000 216000.000000", "10080.000000 0.000000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.previewW) + " x " + std::to_string(row.previewH));
        if (row.previewW < 0) {
            request->pParamsHolder->removeValue("preview_width");
            request->pParamsHolder->removeValue("preview_height");
        } else {
            request->pParamsHolder->set<int>("preview_width", row.previewW);
            request->pParamsHolder->set<int>("preview_height", row.previewH);
        }
        std::istringstream in(android::fdclite::landmarkText(request.get(), planes));
        std::vector<std::string> numbers;
        for (std::string n; in >> n;) numbers.push_back(n);
        ASSERT_EQ(numbers.size(), 4u * 2u * 2u) << "faces 0 to 3, two points each";
        // Each face has two points and so four numbers. Face 1, point 1 starts at (1 * 2 + 1) * 2
        // = 6, and face 3, point 0 at 3 * 2 * 2 = 12.
        EXPECT_EQ(numbers[6] + " " + numbers[7], row.face1point1);
        EXPECT_EQ(numbers[12] + " " + numbers[13], row.face3point0);
    }
}

// One face with one point, left at 0, so the text is a single pair of zeros at any scale. The dump
// is a side effect: the returned text is the same whether the file could be written or not.
TEST_F(FaceRectifyLite, LandmarkTextIsDumpedUnderItsSwitchWhereTheFolderExists) {
    std::vector<uint8_t> tag(6868, 0);
    const int32_t one = 1;
    std::memcpy(&tag[4], &one, 4);
    std::memcpy(&tag[12], &one, 4);
    setMeta([&](camera_metadata_t* m) {
        android::DIZMetadata::setMetadata(m, tags(), "com.tavro.fb.face.info", tag.data(), static_cast<int>(tag.size()));
    });
    // The time stamp of the input becomes part of the file name.
    request->dizInputBuff[0].timestamp = 123456789;
    DizBufferPlanes planes;
    planes.width = 720;
    planes.height = 540;
    // On the host the device path lies below the root folder of the test, while the log line names
    // it without that prefix.
    const std::string folder = root->root() + "/sdcard/Android/data/com.tavro.camera/files/spdebug/fdclite_dump/";
    const std::string file = folder + "ref_123456789_ffd.txt";
    g_PropEnableFlag = true;
    property_set("tavro.camera.fdclite.ref.ffddump", "1");
    LogCapture log;
    // The first call finds no folder. The code does not create it: opening the file fails with
    // errno 2, no such file or directory, this is logged, and the text is still returned for
    // comparison with the second call.
    const std::string text = android::fdclite::landmarkText(request.get(), planes);
    EXPECT_TRUE(standintest::logged(log, "FBDEBUG: ffddump open txt fail errno = 2 reason = "));
    StandinRoot::mkdirs(folder);
    EXPECT_EQ(android::fdclite::landmarkText(request.get(), planes), text);
    EXPECT_EQ(linesAt(log.take(), "INFO",
                      "FBDEBUG: ffddump >> /sdcard/Android/data/com.tavro.camera/files/spdebug/fdclite_dump/"
                      "ref_123456789_ffd.txt"),
              1u);
    std::ifstream in(file);
    std::stringstream written;
    written << in.rdbuf();
    EXPECT_EQ(written.str(), "0.000000 0.000000");
    ::remove(file.c_str());
    property_set("tavro.camera.fdclite.ref.ffddump", "2");
    // The file of the earlier call was removed before this one, so finding none now shows that the
    // value 2 wrote nothing.
    android::fdclite::landmarkText(request.get(), planes);
    EXPECT_NE(::access(file.c_str(), F_OK), 0) << "only 1 switches it on";
    property_set("tavro.camera.fdclite.ref.ffddump", "");
}

// The stages build on each other and share the registration state of the process, so each one has
// to end unregistered before the next begins. The log is emptied between stages by take(), which
// keeps the counts apart.
TEST_F(FaceRectifyLite, RegisterRulesBypassAndMissingLibrary) {
    LogCapture log;
    EXPECT_EQ(android::faceRectifyUnregisterLite(request.get()), -1);
    EXPECT_TRUE(standintest::logged(log, "hasn't done faceRectifyRegisterLite"));
    ASSERT_EQ(android::faceRectifyRegisterLite(request.get()), 0);
    EXPECT_EQ(linesAt(log.take(), "INFO", "gFDCOpsPtr->init, ret: 0"), 1u);
    EXPECT_TRUE(standintest::journalHas(kLiteLib, "init settings=/odm/etc/camera/ extra=16 format=6 flag=1"));
    // A second registration is refused with -1 and leaves the engine alone. It is not counted
    // either: the single unregister that follows closes the last handle and unloads the library.
    EXPECT_EQ(android::faceRectifyRegisterLite(request.get()), -1);
    EXPECT_TRUE(standintest::logged(log, "fdclite is already init, so return"));
    EXPECT_EQ(android::faceRectifyUnregisterLite(request.get()), 0);
    EXPECT_EQ(standin_handle_count(kLiteLib), 0);
    EXPECT_EQ(standintest::journalCount(kLiteLib, "dlclose"), 1u);
    // The parameter is read when registering, so the engine had to be taken down first. The init
    // line then shows format 9 in place of 6.
    request->pParamsHolder->set<bool>("ultra_hdr_enable", true);
    ASSERT_EQ(android::faceRectifyRegisterLite(request.get()), 0);
    EXPECT_TRUE(standintest::journalHas(kLiteLib, "init settings=/odm/etc/camera/ extra=16 format=9 flag=1"));
    EXPECT_EQ(android::faceRectifyUnregisterLite(request.get()), 0);
    request->pParamsHolder->set<bool>("ultra_hdr_enable", false);

    // An init that fails with -1 stops the path that registered; the next one goes on without an engine.
    setMeta([](camera_metadata_t* m) { statFaces(m, {8, 8, 40, 24}); });
    for (auto path : {android::faceRectifyProcessLite, android::faceRectifyRefProcessLite}) {
        root->writeControl(kLiteLib, "{\"init_status\": -1}");
        // Emptied here so that the counts below belong to this call alone.
        log.take();
        // The two paths report the same stop differently: -1 for the capture, 0 for the reference
        // path.
        EXPECT_EQ(path(request.get()), path == android::faceRectifyProcessLite ? -1 : 0);
        const std::vector<LogLine> stopped = log.take();
        EXPECT_EQ(linesAt(stopped, "ERROR", "gFDCOpsPtr is null"), 1u);
        EXPECT_EQ(linesAt(stopped, "INFO", "version: FDClite stand-in 1.0.0"), 0u) << "stopped before the work";
        root->writeControl(kLiteLib, "{}");
        // The failed attempt left a record behind, so although the library would now accept an
        // init, none is tried. The path runs through without an engine and returns 0, even for the
        // capture.
        EXPECT_EQ(path(request.get()), 0);
        EXPECT_EQ(linesAt(log.take(), "INFO", "no need to register again"), 1u);
        // Succeeds although no engine exists, because the record counts as registered. It has to
        // be cleared, or the second path would not try its own init.
        EXPECT_EQ(android::faceRectifyUnregisterLite(request.get()), 0);
    }

    // A failed init keeps the record without an engine, never initialised again.
    root->writeControl(kLiteLib, "{\"init_status\": 5}");
    EXPECT_EQ(android::faceRectifyRegisterLite(request.get()), 5);
    EXPECT_EQ(linesAt(log.take(), "INFO", "gFDCOpsPtr->init, ret: 5"), 1u);
    root->writeControl(kLiteLib, "{}");
    // The control file allows success again, so a renewed init would have been logged with ret: 0.
    // The log instead says that nothing needs registering, and the caller gets 0 although there is
    // still no engine.
    EXPECT_EQ(android::faceRectifyRegisterLite(request.get()), 0);
    EXPECT_EQ(linesAt(log.take(), "INFO", "no need to register again"), 1u);
    EXPECT_EQ(android::faceRectifyUnregisterLite(request.get()), 0);

    // With the switch every entry succeeds and does nothing.
    g_PropEnableFlag = true;
    property_set("persist.camera.fdclite.bypass", "1");
    // A frame with a face is in place, so without the switch the two process paths would have
    // reached the library, and the empty journal means something.
    setMeta([](camera_metadata_t* m) { statFaces(m, {8, 8, 40, 24}); });
    standin_journal_clear(kLiteLib);
    // Unregister is included though nothing is registered. It returns 0 here and not the -1 seen
    // at the start, so the switch is looked at before the registration state.
    for (auto entry : {android::faceRectifyRegisterLite, android::faceRectifyProcessLite,
                       android::faceRectifyRefProcessLite, android::faceRectifyUnregisterLite})
        EXPECT_EQ(entry(request.get()), 0);
    EXPECT_TRUE(lines("").empty());
    {
        const std::vector<LogLine> bypassed = log.take();
        for (const char* l : {"FDCLite init node bypass", "FDCLite process node bypass", "FDCRefProcessLite node bypass",
                              "FDCLite uinit node bypass"})
            EXPECT_EQ(linesAt(bypassed, "INFO", l), 1u) << l;
    }
    property_set("persist.camera.fdclite.bypass", "");
    // This flag is a global, so it is switched off again for whatever runs later in the process.
    g_PropEnableFlag = false;

    // Null stands for a library file that is not there; the other variant loads but lacks
    // FDC_APIProcess. Both must end alike, with a null engine pointer, and differ only in the
    // logged reason.
    for (const char* variant : {static_cast<const char*>(nullptr), "fdclite-without-process"}) {
        SCOPED_TRACE(variant != nullptr ? variant : "absent");
        StandinRoot own;
        useRoot(own, "libFDClite.so", variant);
        standintest::KeptLog missing;
        EXPECT_EQ(android::faceRectifyRegisterLite(request.get()), -1);
        EXPECT_TRUE(missing.has("failed to load library"));
        // The loader's own message follows this head and varies by system, so only the beginning
        // of the line is compared.
        EXPECT_EQ(missing.at("ERROR", variant == nullptr ? "loadlibrary: /odm/lib64/libFDClite.so failed, error msg: "
                                                         : "loadlibrary: find FDC_APIProcess failed, error msg: ",
                             false),
                  1u);
        EXPECT_EQ(android::gFDCOpsPtr, nullptr);
        EXPECT_EQ(android::faceRectifyProcessLite(request.get()), -1);
        // The reference path treats a missing engine as nothing to do and returns 0, while the
        // capture path just above fails with -1.
        EXPECT_EQ(android::faceRectifyRefProcessLite(request.get()), 0);
        EXPECT_TRUE(missing.has("gFDCOpsPtr is null"));
        // Done before the local root goes out of scope at the end of the pass, so that later loads
        // do not look below a root whose object is gone.
        restoreRoot();
    }
}

}  // namespace
