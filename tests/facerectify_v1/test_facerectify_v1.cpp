// Face rectify on the plain entry points: the init thread and its join, the mode rules, the
// failure paths and the estimate, over the stand-in library (which pulls the outer fifths of the
// luma in).
#include <gtest/gtest.h>

#include <cutils/properties.h>

#include <unistd.h>

#include <cerrno>

#include <string>

#include "FdcRequestFixture.h"
#include "ThreadFault.h"
#include "facerectify/VimoFaceRectifyInterface.h"
#include "facerectify/v1/VimoFaceRectifyV1.h"

namespace {

using fdctest::kFdcLib;

// The estimate and the last correction time as the library left them at load.
const int32_t kEstimateAtLoad = android::gFaceRectifyTimeEstimate;
// Copied during static initialisation, before any test body runs. The estimate test assigns both
// globals, so their load values could not be recovered from them afterwards.
const int64_t kLastTimeAtLoad = android::gFaceRectifyLastProcessTime;

class FaceRectifyV1 : public fdctest::FdcRequestTest {
protected:
    // The gate has to open first: unregister joins a pending init thread, and a test that stopped
    // early with the gate closed would otherwise block here. Tests that already unregistered come
    // through as well, so a repeated unregister has to leave the handle null.
    void unregisterGeneration() override {
        releaseGate();
        android::faceRectifyUnregisterV1(request.get());
        EXPECT_EQ(android::gFaceRectifyLibHandle, nullptr);
    }
    // With the gate closed the stand-in's init waits until releaseGate.
    void closeGate() { root->writeControl(kFdcLib, "{\"init_gate\": 1}"); }
    // Writes an empty control object, so a setting such as init_status does not stay in force
    // either.
    void releaseGate() { root->writeControl(kFdcLib, "{}"); }
    // Counts journal lines that start with head. The callers' trailing space matters: "init "
    // matches an init call but not a longer word with the same beginning.
    static size_t count(const char* head) {
        size_t n = 0;
        // A range-for keeps the returned list alive for the whole loop, so binding to its strings
        // by reference is fine.
        for (const std::string& l : standintest::journal(kFdcLib))
            if (l.rfind(head, 0) == 0) ++n;
        // Zero when nothing matches, which is how the tests show that a library call was not made.
        return n;
    }
    bool corrected() { return arcimagetest::luma(slot0(), 10, 50) != fdctest::ramp(10, 50); }
    // Boxes are left, top, width, height. Both lie strictly inside the open central region, x 40
    // to 160 and y 24 to 96: the first spans 50..90 by 30..60, the second 50..159 by 30..95.
    static const std::vector<fdctest::FaceBox>& central() {
        // The second reaches one pixel short of the far fifths (x 159 of 160, y 95 of 96).
        static const std::vector<fdctest::FaceBox> boxes = {{50, 30, 40, 30}, {50, 30, 109, 65}};
        return boxes;
    }
    // Spans x 5..25, so its left edge is well outside the bound at 40 and the request needs the
    // correction.
    static const std::vector<fdctest::FaceBox>& border() {
        static const std::vector<fdctest::FaceBox> boxes = {{5, 30, 20, 20}};
        return boxes;
    }
};

// Walks one handle through three registers in a row with no unregister between them, so each later
// step depends on the engine and join state the previous one left.
TEST_F(FaceRectifyV1, CentralRequestsReturnAtOnceUntilABorderFaceJoinsTheInitThread) {
    closeGate();
    ASSERT_EQ(android::faceRectifyRegisterV1(request.get()), 0);
    EXPECT_TRUE(android::faceRectifyInitPending());
    // Nothing to correct: back at once, untouched, the thread still initialising.
    for (bool withRecord : {true, false}) {
        // The two rounds reach the same early return differently: a record whose faces are all
        // central, and metadata with no face record at all.
        SCOPED_TRACE(withRecord);
        if (withRecord) faces(central());
        else setMeta({});
        // The gate is still closed, so a join here would hang rather than return. Coming back at
        // all is part of the check.
        EXPECT_EQ(android::faceRectifyProcessV1(request.get()), 0);
        EXPECT_FALSE(corrected());
        EXPECT_TRUE(android::faceRectifyInitPending());
    }
    // An untouched pixel alone could also come from a correction that did nothing, so the journal
    // confirms the library was not asked to process.
    EXPECT_EQ(count("process "), 0u);
    // Must precede the border request, which joins the init thread and would wait on the gate for
    // ever.
    releaseGate();
    faces(border());
    EXPECT_EQ(android::faceRectifyProcessV1(request.get()), 0);
    EXPECT_FALSE(android::faceRectifyInitPending()) << "joined";
    EXPECT_TRUE(corrected());
    expectFrameRecord();
    EXPECT_EQ(arcimagetest::luma(slot0(), 100, 50), 100) << "the middle is untouched";
    // After the join a central face is corrected too.
    freshFrame();
    // This is the same metadata that returned early above. Once the engine is up, the position of
    // the faces no longer decides whether the frame is corrected.
    faces(central());
    EXPECT_EQ(android::faceRectifyProcessV1(request.get()), 0);
    EXPECT_TRUE(corrected());
    // Three kinds of request have run by now, yet the engine was set up once: the join only waits
    // for the thread that register started.
    EXPECT_EQ(count("init "), 1u);
    EXPECT_EQ(standin_handle_count(kFdcLib), 1);
    // A later register initialises again for its own capture mode, after releasing the engine it
    // replaces: front normal takes flag 0, and one engine is held.
    request->capMode = static_cast<android::DIZCapMode>(1);
    // The previous init was joined by a process call, so nothing is pending and this register may
    // replace the engine. With an init still pending it would start nothing.
    EXPECT_EQ(android::faceRectifyRegisterV1(request.get()), 0);
    freshFrame();
    faces(border());
    EXPECT_EQ(android::faceRectifyProcessV1(request.get()), 0);
    EXPECT_FALSE(android::faceRectifyInitPending()) << "joined";
    EXPECT_TRUE(corrected());
    EXPECT_EQ(count("init "), 2u);
    EXPECT_FALSE(lastLine("init settings=/odm/etc/camera/ extra=16 format=-1 flag=0").empty());
    // Two inits but one live handle: had the replaced engine not been released, this would be 2.
    EXPECT_EQ(standin_handle_count(kFdcLib), 1);
    // A capture mode without an init leaves no engine behind.
    request->capMode = static_cast<android::DIZCapMode>(2);
    // Register still reports success for a mode that gets no engine. The lack shows only in the
    // next process call, which returns -1.
    EXPECT_EQ(android::faceRectifyRegisterV1(request.get()), 0);
    EXPECT_EQ(android::faceRectifyProcessV1(request.get()), -1);
    EXPECT_EQ(count("init "), 2u);
    EXPECT_EQ(standin_handle_count(kFdcLib), 0);
    // The library is still bound although it holds no engine, so unregister must cope with a
    // handle that has nothing to uninitialise.
    EXPECT_EQ(android::faceRectifyUnregisterV1(request.get()), 0);
    EXPECT_EQ(standin_handle_count(kFdcLib), 0);
}

// One request through register, process and unregister, on the wide sensor at zoom 1.25 (micro
// mode); then a second, NV12 frame without a lens facing.
TEST_F(FaceRectifyV1, EachStepLogsItsLines) {
    // Created before register so that the load and init lines are kept too; the counts below cover
    // the whole run up to unregister.
    standintest::KeptLog log;
    request->logicCameraId = 3;
    ASSERT_EQ(android::faceRectifyRegisterV1(request.get()), 0);
    // Together with the zoom ratio of 1.25 this makes the request a wide, micro mode one, which is
    // why both frames are expected to log microMode = 1 and mode 2.
    DIZJsonParser::setJsonInts("SENSOR_PHYSICAL_ID", {2}, "wide");
    request->pParamsHolder->setValue("zoom_ratio", "1.25");
    // The face record, of the given size, and the crop region.
    const auto meta = [&](size_t recordSize) {
        // recordSize is captured by value because the returned lambda outlives this call; a
        // reference to the parameter would dangle by the time setMeta runs it.
        return [&, recordSize](camera_metadata_t* m) {
            putTag(m, "com.tavro.PlatformFaceROIInfoDIZ", fdctest::faceRecord(recordSize, 1, border()));
            const int32_t crop[4] = {10, 20, 300, 200};
            add_camera_metadata_entry(m, ANDROID_SCALER_CROP_REGION, crop, 4);
        };
    };
    setMeta(meta(12072));
    EXPECT_EQ(android::faceRectifyProcessV1(request.get()), 0);
    // The slot owns its frame, so the old buffer is released before the pointer is overwritten
    // with the NV12 one.
    DIZMemTrace::HardwareBuff::release(slot0(), __FILE__, __LINE__);
    request->dizInputBuff[0].imageBuffer =
        arcimagetest::frame(DIZ_FMT_YCBCR_420_888, fdctest::kW, fdctest::kH, fdctest::ramp);
    // The replacement holds no entries, so the lens facing lookup fails on the second request.
    // That is an error line, not a failed request: the call below still returns 0.
    free_camera_metadata(request->staticMetadata);
    request->staticMetadata = allocate_camera_metadata(2, 16);
    // A face record longer than its layout is refused.
    setMeta(meta(12080));
    // The refused record leaves this request without faces, yet it is still corrected, because the
    // first request already joined the init. Hence previewFaceNum is logged once but m_asProcess
    // twice.
    EXPECT_EQ(android::faceRectifyProcessV1(request.get()), 0);
    EXPECT_EQ(android::faceRectifyUnregisterV1(request.get()), 0);
    // Checked before teardown, whose own unregister runs later and must find the library already
    // closed.
    EXPECT_EQ(standintest::journalCount(kFdcLib, "dlclose"), 1u);
    // A line is matched by level and text, and times is exact, so a line logged too often fails
    // just as a missing one does.
    struct Line {
        const char* level;
        const char* text;
        size_t times;
    };
    // Counts span both requests. A 2 means the line appears for each frame, while a 1 belongs to
    // register, init and unregister or to just one of the frames, such as NV21 for the first and
    // NV12 for the second.
    const Line lines[] = {
        {"INFO", "faceRectifyRegister E", 1},
        {"INFO", "faceRectifyLoadLib E", 1},
        {"INFO", "faceRectifyLoadLib X", 1},
        {"INFO", "faceRectifyRegister X", 1},
        {"INFO", "faceRectifyInitArc START", 1},
        {"INFO", "paramCapMode is 0", 1},
        {"INFO", "faceRectifyInitArc END", 1},
        {"INFO", "faceRectifyProcess E, cameraId 3", 2},
        {"INFO", "cameraID is 3", 2},
        {"DEBUG", "[faceRectifyChiRect2ArcRect] (In) 10 20 300 200", 2},
        {"DEBUG", "[faceRectifyChiRect2ArcRect] (OUT) 10 20 300 200", 2},
        {"INFO", "faceRectifyProcess width is 200, height is 120", 2},
        {"INFO", "get meta data [ANDROID_LENS_FACING]: 0", 1},
        {"ERROR", "get meta data [ANDROID_LENS_FACING] fail", 1},
        {"INFO", "facerectify zoom ration: 1.250000", 2},
        {"", "FaceRectify get meta data com.tavro.PlatformFaceROIInfoDIZ entryCount:12080 fail", 1},
        {"INFO", "facerectify microMode = 1", 2},
        {"INFO", "frontzoomsupport 0", 2},
        {"INFO", "frame number 0, crop region(10, 20, 300, 200)", 2},
        {"WARN", "GetMetaData 'InputMetadataOpticalZoom' failed", 2},
        {"INFO", "FaceRectify previewFaceNum: 1", 1},
        {"INFO", "FaceRectify previewFaceNum: 1.000000, scale_x: 1.000000, scale_y: 1.000000", 1},
        {"INFO", "FaceRectify faceRect:[5, 30, 25, 50], needToBypass is 0", 1},
        {"INFO", "[faceRectifyPrepareImage]: format is FDC_IMAGE_FORMAT_YUV_NV21", 1},
        {"INFO", "[faceRectifyPrepareImage]: format is FDC_IMAGE_FORMAT_YUV_NV12", 1},
        {"INFO", "stMetaData.mode is 2, size id  48", 2},
        {"INFO", "m_asProcess ret = 0", 2},
        {"INFO", "faceRectifyProcess X", 2},
        {"INFO", "faceRectifyUnregister E", 1},
        {"INFO", "gFaceRectifyLibHandle->m_param != NULL", 1},
        {"INFO", "RectifyDestroyParam end", 1},
        {"INFO", "gFaceRectifyLibHandle->arPtr final", 1},
        {"INFO", "faceRectifyUnregister X", 1},
    };
    // Expected counts are compared one by one without stopping, so a single run reports every line
    // that differs.
    for (const Line& l : lines) EXPECT_EQ(log.at(l.level, l.text), l.times) << l.level << " " << l.text;
    // Lines that carry an address or a time: their beginnings.
    const Line heads[] = {
        {"INFO", "hRectifySDK 0x", 1},
        {"INFO", "param: 0x", 1},
        {"INFO", "process_time:", 2},
        {"DEBUG", "[faceRectifyPrepareImage] faceRectifyPrepareImage:", 4},
    };
    // The false argument asks for a match on the beginning only. The prepare line comes to 4
    // because it is logged twice in each of the two requests.
    for (const Line& l : heads) EXPECT_EQ(log.at(l.level, l.text, false), l.times) << l.level << " " << l.text;
}

TEST_F(FaceRectifyV1, RegisterGivesUpWhenAnAllocationFails) {
    // nth is counted from 1 at the time the fault is set: the first native allocation in register
    // is the library handle, the second the parameter block.
    for (const auto& [nth, line] : {std::pair<int, const char*>{1, "faceRectifyRegister malloc DizFaceRectifyLibHandle failed!"},
                                    {2, "faceRectifyRegister malloc PFaceRectifyParam failed!"}}) {
        SCOPED_TRACE(line);
        standintest::KeptLog log;
        DIZMemTrace::failNthAllocation(nth, DIZMemTrace::Kind::Native);
        EXPECT_EQ(android::faceRectifyRegisterV1(request.get()), -1);
        // Disarms the fault before anything else allocates, so that neither the checks nor the
        // next round are hit by it.
        DIZMemTrace::failNthAllocation(0);
        EXPECT_EQ(log.at("ERROR", line), 1u);
        EXPECT_EQ(log.at("INFO", "faceRectifyRegister X"), 0u);
        // Matters most in the second round, where the handle was already allocated when the
        // parameter block failed and has to be given back.
        EXPECT_EQ(android::gFaceRectifyLibHandle, nullptr);
        EXPECT_FALSE(android::faceRectifyInitPending());
    }
}

// The central region is open: a face edge on one of its bounds (a fifth of the 200 x 120 frame
// in, or a fifth from the far side) makes the request need the correction; faces of a smaller
// detection frame are scaled to the image first. A request that needs none is not joined.
TEST_F(FaceRectifyV1, AFaceEdgeOnTheCentralBoundNeedsTheCorrection) {
    // Expected results follow from the scaled edges. For example, 50,30,40,30 in a 100 x 50
    // detection frame becomes 100..180 by 72..144, past both 160 and 96, while 25,15,30,20 in 100
    // x 60 becomes 50..110 by 30..70 and stays inside.
    struct Row {
        fdctest::FaceBox box;
        uint32_t frameW, frameH;
        bool corrected;
    };
    // W / 5 = 40, 4W / 5 = 160, H / 5 = 24, 4H / 5 = 96.
    const Row rows[] = {
        {{40, 30, 40, 30}, 0, 0, true},
        {{50, 24, 40, 30}, 0, 0, true},
        {{50, 30, 110, 30}, 0, 0, true},
        {{50, 30, 40, 66}, 0, 0, true},
        {{140, 82, 15, 10}, 0, 0, false},   // near the lower right, inside
        {{50, 30, 40, 30}, 100, 50, true},  // scales 2 and 2.4: out to the right
        {{25, 15, 30, 20}, 100, 60, false}, // scales 2: 50..110 x 30..70
        {{25, 15, 30, 40}, 100, 60, true},  // scales 2: down to 110
        {{50, 30, 40, 30}, 0, 50, false},   // frame width 0: both scales 1
    };
    for (const Row& row : rows) {
        const fdctest::FaceBox& b = row.box;
        SCOPED_TRACE(std::to_string(b.left) + " " + std::to_string(b.top) + " " + std::to_string(b.width) + " " +
                     std::to_string(b.height) + " of " + std::to_string(row.frameW) + " x " + std::to_string(row.frameH));
        // Closed afresh in each round, before register starts the thread, and opened before
        // process, since the rows that need the correction join inside that call.
        closeGate();
        freshFrame();
        ASSERT_EQ(android::faceRectifyRegisterV1(request.get()), 0);
        faces({b}, row.frameW, row.frameH);
        releaseGate();
        // The counter runs on across rows and tests, so it is compared with its value just before
        // the call rather than with zero.
        const uint64_t fenced = DizHostBuffers::fencedUnlocks();
        EXPECT_EQ(android::faceRectifyProcessV1(request.get()), 0);
        EXPECT_EQ(DizHostBuffers::fencedUnlocks(), fenced) << "unlocked with no fence";
        // Pending means started but not yet joined, whether or not the thread has finished. A row
        // that needs no correction therefore leaves it set even with the gate open.
        EXPECT_EQ(android::faceRectifyInitPending(), !row.corrected) << "joined only to correct";
        EXPECT_EQ(corrected(), row.corrected);
        EXPECT_EQ(DizHostBuffers::lockCount(slot0()), 0);
        // Each row needs a new, unjoined init. With an engine left over from an earlier row, the
        // central rows would be corrected too and the table would prove nothing.
        EXPECT_EQ(android::faceRectifyUnregisterV1(request.get()), 0);
    }
}

// A register while the init thread is still pending (finished but not joined) starts nothing and
// keeps its engine.
TEST_F(FaceRectifyV1, RegisterWhileTheInitIsPendingStartsNothing) {
    ASSERT_EQ(android::faceRectifyRegisterV1(request.get()), 0);
    // Waits up to about five seconds, in steps of a millisecond, for the init thread to create its
    // engine. Polling the handle count avoids a join, which would end the state under test.
    for (int waited = 0; waited < 5000 && standin_handle_count(kFdcLib) == 0; ++waited) usleep(1000);
    ASSERT_EQ(standin_handle_count(kFdcLib), 1) << "the init ran";
    // The engine exists but nobody has joined the thread, so the init still counts as pending.
    EXPECT_TRUE(android::faceRectifyInitPending());
    // Success here means nothing had to be done. The single init and single handle checked at the
    // end show that no second thread was started.
    EXPECT_EQ(android::faceRectifyRegisterV1(request.get()), 0);
    faces(border());
    EXPECT_EQ(android::faceRectifyProcessV1(request.get()), 0);
    EXPECT_TRUE(corrected());
    EXPECT_EQ(count("init "), 1u);
    EXPECT_EQ(standin_handle_count(kFdcLib), 1);
}

// An init thread that cannot be created: its error number is logged and returned.
TEST_F(FaceRectifyV1, RegisterWhoseInitThreadCannotStartGivesItsError) {
    // Without a way to make thread creation fail, the register would simply succeed, so the test
    // is skipped rather than reported as a failure.
    if (!threadfault::available()) GTEST_SKIP() << "the runtime makes the threads here";
    standintest::KeptLog log;
    // Refuses from the first thread creation on; cleared right after the call so that the fault
    // does not reach later threads.
    threadfault::refuseFrom(0);
    const int result = android::faceRectifyRegisterV1(request.get());
    threadfault::clear();
    // The positive error number itself comes back, not the -1 used for the allocation and load
    // failures, so a caller must test for non-zero rather than for a negative value.
    EXPECT_EQ(result, EAGAIN);
    EXPECT_EQ(log.at("ERROR", "faceRectifyRegister faceRectifyInitArc failed: " + std::to_string(EAGAIN)), 1u);
    EXPECT_EQ(log.at("INFO", "faceRectifyRegister X"), 0u);
    // A thread that did not start must not be marked pending, or the unregister in teardown would
    // try to join it.
    EXPECT_FALSE(android::faceRectifyInitPending());
}

// The record carries a real border box, so a count taken as unsigned, or ignored, would lead to a
// correction and a join. The closed gate would turn that join into a hang.
TEST_F(FaceRectifyV1, ANegativeFaceCountNamesNoFace) {
    closeGate();
    ASSERT_EQ(android::faceRectifyRegisterV1(request.get()), 0);
    faces(border(), 0, 0, static_cast<uint32_t>(-1));
    EXPECT_EQ(android::faceRectifyProcessV1(request.get()), 0);
    EXPECT_FALSE(corrected()) << "the border box is not read";
    EXPECT_TRUE(android::faceRectifyInitPending()) << "nothing to correct: not joined";
    // Unregister joins the thread that process left alone, so the gate has to be open by then.
    releaseGate();
    EXPECT_EQ(android::faceRectifyUnregisterV1(request.get()), 0);
}

// Covers a generation that never processed a frame: unregister alone must wait for the init thread
// and then release the engine that thread created.
TEST_F(FaceRectifyV1, UnregisterJoinsAPendingInit) {
    closeGate();
    ASSERT_EQ(android::faceRectifyRegisterV1(request.get()), 0);
    EXPECT_TRUE(android::faceRectifyInitPending());
    releaseGate();
    EXPECT_EQ(android::faceRectifyUnregisterV1(request.get()), 0);
    EXPECT_FALSE(android::faceRectifyInitPending());
    EXPECT_EQ(android::gFaceRectifyLibHandle, nullptr);
    // The engine came into being on the init thread, possibly after unregister was called, so
    // releasing without joining first could leave it behind.
    EXPECT_EQ(standin_handle_count(kFdcLib), 0);
}

// Reads the library's own process line to see which metadata reached it. The rows pin the cases:
// wide gives mode 2, back mode 1, front or external mode 0, and front with zoom support, or with
// multi-angle at a zoom of practically 1.0, mode 3.
TEST_F(FaceRectifyV1, MetadataRecordCarriesModeCropsZoomAndOrientation) {
    // Each row sets every input anew, and expect is just a fragment of the journal line, so a row
    // states the fields it is about.
    struct Row {
        const char* name;
        int facing;  // -1: no lens facing
        bool wide;   // the sensor has physical id 2 (the logical camera maps elsewhere)
        const char* zoom;  // null: not given
        int frontZoom, multiAngle;
        int32_t orientation;
        bool zoomTag;
        const char* expect;
        bool sameSensor = false;  // the logical camera maps to physical id 2
    };
    const Row rows[] = {
        {"wide at 1.5", 1, true, "1.5", 0, 0, 0, false, "mode=2 micro=1 faces=1 crop=10,20,300,200 "},
        {"wide at 1.5 on the logical camera's own sensor", 1, true, "1.5", 0, 0, 0, false, "mode=2 micro=0 ", true},
        {"wide without a zoom ratio (1.0)", 1, true, nullptr, 0, 0, 0, false, "mode=2 micro=1 "},
        {"wide at 2.0", 1, true, "2.0", 0, 0, 0, false, "mode=2 micro=0 "},
        {"back", 1, false, "1.0", 0, 0, 0, false, "mode=1 micro=0 faces=1 crop=0,0,0,0 sensor=0,0,1,1 zoomratio=1.00 "},
        {"no lens facing counts as back", -1, false, "1.0", 0, 0, 0, false, "mode=1 "},
        {"external", 2, false, "1.0", 0, 0, 0, false, "mode=0 "},
        {"front", 0, false, "1.0", 0, 0, 0, false, "mode=0 "},
        {"front zoom support", 0, false, "2.0", 1, 0, 0, false, "mode=3 "},
        {"front multi-angle at 1.00005", 0, false, "1.00005", 0, 1, 0, false, "mode=3 "},
        {"front multi-angle at 1.0002", 0, false, "1.0002", 0, 1, 0, false, "mode=0 "},
        {"orientation 90 kept", 1, false, "1.0", 0, 0, 90, false, "orientation=90 "},
        {"orientation 180 kept", 1, false, "1.0", 0, 0, 180, false, "orientation=180 "},
        {"orientation 270 kept", 1, false, "1.0", 0, 0, 270, false, "orientation=270 "},
        {"orientation 45 taken as 0", 1, false, "1.0", 0, 0, 45, false, "orientation=0 "},
        {"centred sensor crop", 1, false, "1.0", 0, 0, 0, true, "sensor=1000,750,2000,1500 "},
    };
    // One register serves all rows: the first row's border face joins the init and the others
    // reuse the engine.
    ASSERT_EQ(android::faceRectifyRegisterV1(request.get()), 0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // JSON values persist between rows, so a wide or front zoom setting would otherwise carry
        // over into the next one.
        DIZJsonParser::clearJsonValues();
        android::gMultiAngleParam = row.multiAngle;
        if (row.wide) DIZJsonParser::setJsonInts("SENSOR_PHYSICAL_ID", {2}, "wide");
        if (row.frontZoom != 0) DIZJsonParser::setJsonInts("com.tavro.diz.upscale.frontzoomsupport", {row.frontZoom});
        if (request->staticMetadata != nullptr) free_camera_metadata(request->staticMetadata);
        request->staticMetadata = allocate_camera_metadata(2, 16);
        if (row.facing >= 0) {
            const uint8_t facing = static_cast<uint8_t>(row.facing);
            add_camera_metadata_entry(request->staticMetadata, ANDROID_LENS_FACING, &facing, 1);
        }
        if (row.zoom != nullptr)
            request->pParamsHolder->setValue("zoom_ratio", row.zoom);
        else
            request->pParamsHolder->removeValue("zoom_ratio");
        // 2 is the physical id given to the wide sensor above. With the same id on both sides the
        // request is not micro; with -1 they differ and the zoom decides, 1.5 being micro and 2.0
        // not.
        android::setLogic2Physic(request->logicCameraId, row.sameSensor ? 2 : -1);
        setMeta([&](camera_metadata_t* m) {
            putTag(m, "com.tavro.PlatformFaceROIInfoDIZ", fdctest::faceRecord(12072, 1, border()));
            const int32_t crop[4] = {10, 20, 300, 200};
            // The tag is present in every row, yet the back row expects crop=0,0,0,0: the region
            // is passed on for the wide sensor and not for that one.
            add_camera_metadata_entry(m, ANDROID_SCALER_CROP_REGION, crop, 4);
            // Orientation 0 is expressed by leaving the tag out, which is why those rows expect
            // the "get angle is null!" error below.
            if (row.orientation != 0) add_camera_metadata_entry(m, ANDROID_JPEG_ORIENTATION, &row.orientation, 1);
            // A 2000 x 1500 crop centred in 4000 x 3000 starts at (4000 - 2000) / 2 = 1000 and
            // (3000 - 1500) / 2 = 750, the origin the last row expects.
            if (row.zoomTag) putTag(m, "com.tavro.InputMetadataOpticalZoomDIZ", fdctest::zoomRecord(4000, 3000, 2000, 1500));
        });
        freshFrame();
        standintest::KeptLog log;
        ASSERT_EQ(android::faceRectifyProcessV1(request.get()), 0);
        // The trailing space in the fragments closes the value, so "orientation=0 " cannot be
        // satisfied by part of a longer number.
        EXPECT_NE(lastLine("process ").find(row.expect), std::string::npos) << lastLine("process ");
        // The log shows the angle as read, so the 45 row logs 45 although the library is handed 0.
        if (row.orientation != 0) EXPECT_EQ(log.at("INFO", "get angle is" + std::to_string(row.orientation)), 1u);
        EXPECT_EQ(log.at("ERROR", "get angle is null!"), row.orientation == 0 ? 1u : 0u);
        EXPECT_NE(lastLine("process ").find("same=1"), std::string::npos);
        EXPECT_NE(lastLine("process ").find("zoomsize=1"), std::string::npos) << lastLine("process ");
        EXPECT_EQ(log.at("WARN", "sensor wide : physical id not config !!!"), row.wide ? 0u : 1u);
        EXPECT_EQ(DizHostBuffers::lockCount(slot0()), 0);
        EXPECT_EQ(DizHostBuffers::lastLockUsage(slot0()), 0x33u);
    }
    // The mapping is kept outside the request, so it is set back for whatever runs next.
    android::setLogic2Physic(request->logicCameraId, -1);
}

// Covers the path from capture mode to init flag, and what follows when the init is not made or
// fails.
TEST_F(FaceRectifyV1, InitFollowsTheCaptureModeAndAnEngineIsNeededToCorrect) {
    struct Row {
        const char* name;
        int capMode;
        const char* control;
        const char* initLine;  // null: no init call
        int status;
    };
    const Row rows[] = {
        {"rear normal", 0, "{}", "init settings=/odm/etc/camera/ extra=16 format=-1 flag=1", 0},
        {"high picture size", 13, "{}", "init settings=/odm/etc/camera/ extra=16 format=-1 flag=1", 0},
        {"high pixel", 28, "{}", "init settings=/odm/etc/camera/ extra=16 format=-1 flag=1", 0},
        {"front normal", 1, "{}", "init settings=/odm/etc/camera/ extra=16 format=-1 flag=0", 0},
        {"other capture mode: no engine", 2, "{}", nullptr, -1},
        {"failing init: no engine", 0, "{\"init_status\": 5}", "init ", -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Written before register, because the init thread may read it as soon as it starts.
        root->writeControl(kFdcLib, row.control);
        // Journal counts are per row, so the lines of earlier rows have to go first.
        standin_journal_clear(kFdcLib);
        request->capMode = static_cast<android::DIZCapMode>(row.capMode);
        freshFrame();
        faces(border());
        standintest::KeptLog log;
        // Returns 0 even in the failing init row: the init runs on its own thread, and its failure
        // surfaces as the -1 of the process call that joins it.
        ASSERT_EQ(android::faceRectifyRegisterV1(request.get()), 0);
        const uint64_t fenced = DizHostBuffers::fencedUnlocks();
        EXPECT_EQ(android::faceRectifyProcessV1(request.get()), row.status);
        EXPECT_EQ(DizHostBuffers::fencedUnlocks(), fenced) << "unlocked with no fence";
        EXPECT_EQ(corrected(), row.status == 0);
        if (row.initLine != nullptr) EXPECT_EQ(lastLine(row.initLine).empty(), false) << row.initLine;
        else EXPECT_EQ(count("init "), 0u);
        if (row.status != 0) EXPECT_EQ(count("process "), 0u) << "never called without an engine";
        EXPECT_EQ(android::faceRectifyUnregisterV1(request.get()), 0);
        EXPECT_EQ(count("FDC_APIUninit("), row.status == 0 ? 1u : 0u) << "only an engine is given back";
        // Tells the rows apart by the control text: in "{}" the second character is the closing
        // brace, in the failing row it is a quote.
        const bool failing = row.control[1] != '}';
        if (failing) EXPECT_TRUE(log.has("ARC_DC_Init failed, ret 5"));
        EXPECT_EQ(log.at("ERROR", "faceRectifyInitArc return Err No: 5"), failing ? 1u : 0u);
        EXPECT_EQ(log.at("INFO", "paramCapMode is " + std::to_string(row.capMode)), 1u);
        EXPECT_TRUE(log.has("mem: faceRectifyV1 ")) << "the init thread's memory scope, whatever the mode";
    }
    // The init routine refuses a missing record or parameter block.
    android::DizFaceRectifyLibHandle bare{};
    // Two ways to be refused: no handle at all, and a zeroed handle whose m_param is null. The
    // routine is called directly here, without a thread.
    for (android::DizFaceRectifyLibHandle* handle : {static_cast<android::DizFaceRectifyLibHandle*>(nullptr), &bare}) {
        LogCapture log;
        EXPECT_EQ(android::faceRectifyInitArc(static_cast<android::DIZCapMode>(0), handle), -1);
        EXPECT_TRUE(standintest::logged(log, "NULL Pointer pLibHandle or m_param"));
    }
    standintest::KeptLog log;
    EXPECT_EQ(android::faceRectifyLoadLib(nullptr), -1);
    EXPECT_EQ(log.at("ERROR", "faceRectifyLoadLib NULL pLibHandle"), 1u);
}

// The first request joins and succeeds, so each later -1 comes from the row's own change and not
// from a missing engine.
TEST_F(FaceRectifyV1, RequestsTheProcessCannotTake) {
    ASSERT_EQ(android::faceRectifyRegisterV1(request.get()), 0);
    faces(border());
    ASSERT_EQ(android::faceRectifyProcessV1(request.get()), 0);  // joins
    struct Row {
        const char* name;
        std::function<void()> set;
        const char* line;
    };
    const Row rows[] = {
        {"no sensor name",
         [&] {
             // Swaps in metadata that has no sensor name. The request gets its own copy, so the
             // plain one is freed at once.
             if (request->logicMeta[0] != nullptr) DIZMemTrace::Native::free(request->logicMeta[0], __FILE__, __LINE__);
             camera_metadata_t* plain = allocate_camera_metadata(2, 16);
             request->logicMeta[0] = android::DIZMetadata::copyMetadata(plain);
             free_camera_metadata(plain);
         },
         "getMetaData SensorName is null"},
        {"no vendor tag map", [&] { request->vendorTagMap = nullptr; }, "getMetaData SensorName is null"},
        {"wide sensor without crop region", [&] { DIZJsonParser::setJsonInts("SENSOR_PHYSICAL_ID", {2}, "wide"); },
         "GetMetaData 'android.scaler.cropRegion' failed"},
        {"ten-bit frame",
         [&] {
             DIZMemTrace::HardwareBuff::release(slot0(), __FILE__, __LINE__);
             request->dizInputBuff[0].imageBuffer = arcimagetest::frame(DIZ_FMT_P010, fdctest::kW, fdctest::kH, fdctest::ramp);
         },
         "format:54 not support"},
    };
    // Saved because one row nulls the pointer; it is restored before each row and again after the
    // loop.
    auto* const tagMap = request->vendorTagMap;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DIZJsonParser::clearJsonValues();
        faces(border());
        freshFrame();
        request->vendorTagMap = tagMap;
        // Applied last, since faces, freshFrame and the tag map reset would undo parts of what the
        // row sets.
        row.set();
        LogCapture log;
        const uint64_t fenced = DizHostBuffers::fencedUnlocks();
        EXPECT_EQ(android::faceRectifyProcessV1(request.get()), -1);
        EXPECT_EQ(DizHostBuffers::fencedUnlocks(), fenced) << "unlocked with no fence";
        EXPECT_TRUE(standintest::logged(log, row.line)) << row.line;
        // Only the "format:" line begins with f. The other refusals happen before the frame is
        // locked, while the ten-bit one is found after a lock, which must then be undone.
        EXPECT_EQ(DizHostBuffers::totalLocks(slot0()), row.line[0] == 'f' ? 1 : 0) << "locked only for the format";
        EXPECT_EQ(DizHostBuffers::lockCount(slot0()), 0);
    }
    request->vendorTagMap = tagMap;
    LogCapture log;
    EXPECT_EQ(android::faceRectifyRegisterV1(nullptr), -1);
    EXPECT_TRUE(standintest::logged(log, "faceRectifyRegister NULL param!"));
    EXPECT_EQ(android::faceRectifyUnregisterV1(request.get()), 0);
    // After unregister the handle is null and process has to refuse the request rather than use
    // it.
    EXPECT_EQ(android::faceRectifyProcessV1(request.get()), -1);
    EXPECT_TRUE(standintest::logged(log, "is NULL return"));
}

// Each entry point is missing in turn, so every dlsym failure, as well as the dlopen one, has to
// undo what was already bound.
TEST_F(FaceRectifyV1, LibraryWithoutAnEntryIsGivenBack) {
    // An empty entry: no library file at all.
    for (const char* entry : {"", "FDC_APIGetVersion", "FDC_APISET_ParamSet", "FDC_APIUninit"}) {
        SCOPED_TRACE(entry);
        // Builds the variant's file name from the entry: FDC_APISET_ParamSet loses FDC_API, SET_
        // becomes set-, and lower case gives fdc-v1-without-set-paramset.
        std::string variant = std::string("fdc-v1-without-") + entry;
        // The search is case-sensitive, so it skips the leading "fdc" and finds the entry's
        // prefix. It has to come before the lower-casing below.
        if (*entry != '\0') variant.erase(variant.find("FDC_API"), 7);
        if (variant.find("SET_") != std::string::npos) variant.replace(variant.find("SET_"), 4, "set-");
        // Going through unsigned char keeps tolower within its defined range when char is signed.
        for (char& c : variant) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        StandinRoot own;
        useRoot(own, "libFaceDistortionCorrection.so", *entry != '\0' ? variant.c_str() : nullptr);
        standintest::KeptLog log;
        EXPECT_EQ(android::faceRectifyRegisterV1(request.get()), -1);
        const std::string line = *entry != '\0' ? std::string("faceRectifyLoadLib dlsym ") + entry + " failed "
                                                 : std::string("faceRectifyLoadLib dlopen failed ");
        EXPECT_TRUE(log.has(line)) << line;
        EXPECT_EQ(log.at("ERROR", " faceRectifyRegister Load lib failed!"), 1u);
        EXPECT_EQ(android::gFaceRectifyLibHandle, nullptr) << "the half-bound record is given back";
        // The library is closed once if it was opened; after a failed dlopen there is nothing to
        // close.
        EXPECT_EQ(standintest::journalCount(kFdcLib, "dlclose"), *entry != '\0' ? 1u : 0u);
        EXPECT_FALSE(android::faceRectifyInitPending());
        EXPECT_EQ(android::faceRectifyProcessV1(request.get()), -1);
        // Puts the fixture's root back while own still exists, as own is destroyed at the end of
        // each round.
        restoreRoot();
    }
}

TEST_F(FaceRectifyV1, EstimateIsTheMeanOfItselfAndTheLastCorrection) {
    EXPECT_EQ(kEstimateAtLoad, 50);
    EXPECT_EQ(kLastTimeAtLoad, 50);
    // Set explicitly because corrections in earlier tests of the same process may have moved them.
    android::gFaceRectifyTimeEstimate = 50;
    android::gFaceRectifyLastProcessTime = 50;
    android::AlgoInfoData info{};
    EXPECT_EQ(android::faceRectifyGetInfoFuncV1(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 50);
    android::gFaceRectifyLastProcessTime = 130;
    // Each query stores its result as the new estimate: (50 + 130) / 2 = 90, then (90 + 130) / 2 =
    // 110. Asking for the info therefore changes state, and repeated calls approach the last time.
    for (int expected : {90, 110}) {
        EXPECT_EQ(android::faceRectifyGetInfoFuncV1(&info), 0);
        EXPECT_EQ(info.processTimeEstimate, expected);
        EXPECT_EQ(info.runTimeMemSize, 210);
    }
    // A null info is accepted but must not advance the estimate, which would otherwise become (110
    // + 130) / 2 = 120.
    EXPECT_EQ(android::faceRectifyGetInfoFuncV1(nullptr), 0);
    EXPECT_EQ(android::gFaceRectifyTimeEstimate, 110);
    EXPECT_EQ(android::faceRectifyCancelV1(request.get()), 0);
}

}  // namespace
