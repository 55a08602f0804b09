// The face-information process: a capture request from register to unregister, against the
// stand-in SDK and body-detection libraries, with the face block, group record and skin mask the
// stand-ins' geometry predicts.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "DIZHostUtils.h"
#include "DIZCmdThread.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "PointerText.h"
#include "TraceCounters.h"
#include "dizandroid/PropertyTable.h"
#include "dizcommon/DIZThreadManager.h"
#include "face_request.h"
#include "new_fault.h"
#include "vega_fixture.h"
#include "faceinfo/FaceInfoCommon.h"
#include "faceinfo/FaceInfoEntries.h"
#include "faceinfo/v0/ffd/FaceSlotTable.h"

using namespace facetest;

namespace {

constexpr const char* kSdk = "libstface_fd_api";
constexpr const char* kSkin = "libTZAlgoCamAIBeautyBodyDetection";

class FaceProcess : public ::testing::Test {
protected:
    void SetUp() override {
        root.write(root.camera("fb_model/beauty_body.bin"), "MODEL");
        root.fbDefault(0, 0, 1, 1 << 30);  // mode 7: serial skin detection
        dizandroid::clearProperties();
        g_PropEnableFlag = false;
        standin_journal_clear(kSdk);
        standin_journal_clear(kSkin);
    }
    void TearDown() override {
        android::faceInfoUnregisterV0(nullptr);
        android::faceInfoUnregisterV1(nullptr);
        faceinfo::resetStatics(0);
        faceinfo::resetStatics(1);
        g_PropEnableFlag = false;
        dizandroid::clearProperties();
        DIZJsonParser::clearJsonValues();
    }
    // Two faces, the second with an occluder over its lower right quarter.
    void twoFaces(FaceRequest& r) {
        r.face(0, 40, 40, 120, 120);
        r.face(0, 180, 60, 260, 140);
        r.fill(0, 220, 100, 260, 140, kOccluder);
    }
    FaceRoot root;
    LogMasksOn masks;
};

TEST_F(FaceProcess, RearCaptureWithTwoFacesOneOccluded) {
    FaceRequest r;
    twoFaces(r);
    // The run binds the thread to the configured cores and restores the caller's afterwards.
    const unsigned cores = static_cast<unsigned>(android::DIZCmdThread::getCpuCores());
    const unsigned bound = cores & (~cores + 1);
    DIZJsonParser::setJsonValue("com.tavro.diz.params.faceInfo.bindCpuMask", std::to_string(bound));
    ASSERT_EQ(android::faceInfoRegisterV0(r.get()), 0);
    LogCapture log;
    ASSERT_EQ(android::faceInfoProcessV0(r.get()), 0);
    {
        const std::vector<LogLine> lines = log.take();
        char text[64];
        std::snprintf(text, sizeof(text), "faceinfo DIZ thread set cpu cores mask 0x%x", bound);
        EXPECT_EQ(linesAt(lines, "INFO", text), bound != cores ? 1u : 0u);
        std::snprintf(text, sizeof(text), "faceinfo DIZ thread restore cpu cores mask 0x%x", cores);
        EXPECT_EQ(linesAt(lines, "INFO", text), bound != cores ? 1u : 0u);
        EXPECT_EQ(static_cast<unsigned>(android::DIZCmdThread::getCpuCores()), cores);
        // The parallel-mode lines go out under the LAO tag, as the camera-id line does.
        for (const char* m : {"parallel mode: 0", "parallel mode: 0, serialPipelineProcess:0",
                              "faceinfo cameraId: 0, g_lastCameraId: 0"}) {
            size_t tagged = 0;
            for (const LogLine& l : lines)
                tagged += l.text.rfind("[INFO][ ALGO_LAO ] ", 0) == 0 && messageAt(l.text) == std::string(m);
            EXPECT_EQ(tagged, 1u) << m;
        }
    }
    // The SDK sees the buffer geometry (stride as width, scanline as height) and the detection
    // setting 3 with a minimum face of 5 % of the shorter frame side; the skin detector the frame's
    // own sizes with the plane's stride and scanline.
    const quorvel_test::ImageSize frame = r.size();
    ASSERT_EQ(frame.height, 240);
    expectImageRecord(journal(kSdk),
                      "cv_face_detect: setting 3, min face 12, format 3, width {w}, height {h}, stride {s}, "
                      "orientation 1, preview 0",
                      {frame.stride, frame.scanline, frame.stride, -1});
    expectImageRecord(journal(kSkin), "input {w}x{h} format 5 orientation 0 planes 2 stride {s} scanline {sl} uv", frame);
    const SnapFaceInfo& b = r.block();
    ASSERT_EQ(b.snapFaceFFdData.faceNum, 2);
    // The SDK boxes (40, 40, 120, 120) and (180, 60, 260, 140), stretched upward by the chin point.
    const android::DIZFaceRect expect[2] = {{36, 26, 124, 132}, {176, 46, 264, 152}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(b.snapFaceFFdData.rect[i].left, expect[i].left) << i;
        EXPECT_EQ(b.snapFaceFFdData.rect[i].top, expect[i].top) << i;
        EXPECT_EQ(b.snapFaceFFdData.rect[i].right, expect[i].right) << i;
        EXPECT_EQ(b.snapFaceFFdData.rect[i].bottom, expect[i].bottom) << i;
        EXPECT_FLOAT_EQ(b.snapFaceFFdData.score[i], 0.99f);
    }
    // Slot 82 holds SDK point 87 (column 2, row 5 of the grid); slots 71..81 carry no flag.
    EXPECT_EQ(b.snapFaceFFdData.landmarks[0].x[82], 40 + 3 * 80 / 18);
    EXPECT_EQ(b.snapFaceFFdData.landmarks[0].y[82], 40 + 6 * 80 / 18);
    int occluded[2] = {0, 0};
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < kFaceLandmarkSlots; ++k) occluded[i] += b.snapFaceFFdData.landmarks[i].flag[k];
    EXPECT_EQ(occluded[0], 0);
    EXPECT_GT(occluded[1], 20);
    EXPECT_EQ(b.snapFaceFFdData.landmarks[1].flag[295], 1);  // point 284 at (237, 135)
    for (int k = 71; k <= 81; ++k) EXPECT_EQ(b.snapFaceFFdData.landmarks[1].flag[k], 0);
    // Attributes in block order; the second face's box takes in the occluder.
    EXPECT_EQ(countContaining(journal(kSdk),
                              "cv_face_create_attribute_detector: model /odm/etc/camera/gasryuv_1.2_wp.model,"),
              1);
    EXPECT_EQ(b.snapFaceAttrData.age[0], 25);
    EXPECT_EQ(b.snapFaceAttrData.gender[1], 90);
    EXPECT_EQ(b.snapFaceAttrData.skinLuma[0], kMarker);
    EXPECT_LT(b.snapFaceAttrData.skinLuma[1], kMarker);
    EXPECT_EQ(b.snapFaceAttrData.skin_u[0], 128);
    EXPECT_EQ(b.snapFaceAttrData.skinType[0], 2);
    EXPECT_EQ(b.snapFaceAttrData.yellow[0], 70);
    EXPECT_EQ(b.snapFaceAttrData.brown[1], 5);
    // The factory's own mask, sampled from the frame: 1 on the faces.
    ASSERT_NE(b.skinMaskData, nullptr);
    EXPECT_EQ(b.skinMaskData, faceinfo::handleV0()->faceInfoFactoryPtr->getSkinMask());
    EXPECT_EQ(b.skinMaskData->Y[(80 * 2) * 640 + 80 * 2], 1);
    EXPECT_EQ(b.skinMaskData->Y[(200 * 2) * 640 + 20 * 2], 0);
    EXPECT_EQ(r.params().getValue("faceinfo_process_done"), "1");
    EXPECT_EQ(r.get()->faceInfoVersion, 0);
    android::AlgoInfoData info{};
    EXPECT_EQ(android::faceInfoGetInfoFuncV0(&info), 0);
    EXPECT_GE(info.processTimeEstimate, 240);
}

// A chroma plane with rows of its own length: the detectors of both generations still see the
// luma's stride.
TEST_F(FaceProcess, FrameStrideIsTheLumaRowStride) {
    writeVegaModels(root);
    struct Generation {
        int (*reg)(android::AlgoProcessData*);
        int (*process)(android::AlgoProcessData*);
        int (*unreg)(android::AlgoProcessData*);
        const char* lib;
        const char* record;
        bool strideAsWidth;
    } generations[] = {
        {android::faceInfoRegisterV0, android::faceInfoProcessV0, android::faceInfoUnregisterV0, kSdk,
         "format 3, width {w}, height {h}, stride {s}, orientation 1, preview 0", true},
        {android::faceInfoRegisterV1, android::faceInfoProcessV1, android::faceInfoUnregisterV1, kVega,
         "vega_common_detect: size 56, format 3, width {w}, height {h}, stride {s}, orientation 0", false},
    };
    for (const Generation& g : generations) {
        SCOPED_TRACE(g.lib);
        FaceRequest r(1, 320, 240, DIZ_FMT_NV21, static_cast<uint32_t>(paddedStride(320)) + 64);
        twoFaces(r);
        ASSERT_EQ(g.reg(r.get()), 0);
        ASSERT_EQ(g.process(r.get()), 0);
        const quorvel_test::ImageSize frame = r.size();
        expectImageRecord(journal(g.lib), g.record,
                          {g.strideAsWidth ? frame.stride : frame.width, frame.scanline, frame.stride, -1});
        g.unreg(r.get());
    }
}

// A request from another camera starts a new handle without reading the debug switches again; a
// group-photo switch starts one and reads them. Either way the run goes on with the new handle.
TEST_F(FaceProcess, CameraOrGroupPhotoSwitchStartsANewHandle) {
    writeVegaModels(root);
    root.write(root.camera("config/fbparam.txt"), "FaceInfoParams:\na\n0\nb\n0\nc\n0\nd\n0\ne\n0\nf\n90\n");
    struct Generation {
        int (*reg)(android::AlgoProcessData*);
        int (*process)(android::AlgoProcessData*);
        int (*unreg)(android::AlgoProcessData*);
        const void* (*handle)();
        int32_t (*orientation)();
        const char* freed;
    } generations[] = {
        {android::faceInfoRegisterV0, android::faceInfoProcessV0, android::faceInfoUnregisterV0,
         [] { return static_cast<const void*>(faceinfo::handleV0()); },
         [] { return faceinfo::handleV0()->faceInfoDebug.deviceOrientation; }, "free g_faceInfoHandle "},
        {android::faceInfoRegisterV1, android::faceInfoProcessV1, android::faceInfoUnregisterV1,
         [] { return static_cast<const void*>(faceinfo::handleV1()); },
         [] { return faceinfo::handleV1()->faceInfoDebug.deviceOrientation; }, "DIZ_DELETE g_faceInfoHandle "},
    };
    struct Row {
        int32_t camera;
        const char* group;
        const char* cameraLine;
        bool renewed;
        int32_t orientation;  // of the debug record after the run
    };
    const Row rows[] = {
        {0, "0", "faceinfo cameraId: 0, g_lastCameraId: 0", false, 90},
        {1, "0", "faceinfo cameraId: 1, g_lastCameraId: 0", true, 0},
        {1, "0", "faceinfo cameraId: 1, g_lastCameraId: 1", false, 0},
        {1, "1", "faceinfo cameraId: 1, g_lastCameraId: 1", true, 90},
        {1, "1", "faceinfo cameraId: 1, g_lastCameraId: 1", false, 90},
        {0, "1", "faceinfo cameraId: 0, g_lastCameraId: 1", true, 0},
    };
    for (const Generation& g : generations) {
        SCOPED_TRACE(g.freed);
        FaceRequest r;
        twoFaces(r);
        ASSERT_EQ(g.reg(r.get()), 0);
        EXPECT_EQ(g.orientation(), 90);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.cameraLine);
            r.get()->cameraId = row.camera;
            r.set("group_photo_on_off", row.group);
            LogCapture log;
            ASSERT_EQ(g.process(r.get()), 0);
            const std::vector<LogLine> lines = log.take();
            EXPECT_EQ(linesAt(lines, "INFO", row.cameraLine), 1u);
            EXPECT_EQ(linesAt(lines, "INFO", g.freed, false), row.renewed ? 1u : 0u);
            EXPECT_EQ(linesAt(lines, "INFO", "ALLOC g_faceInfoHandle " + pointerText(g.handle())),
                      row.renewed ? 1u : 0u);
            EXPECT_EQ(linesAt(lines, "ERROR", "mFaceInfoHandle is null"), 0u);
            EXPECT_EQ(g.orientation(), row.orientation);
        }
        g.unreg(r.get());
    }
}

TEST_F(FaceProcess, SkipsRefusalsAndDynamicBypass) {
    FaceRequest r(2);
    twoFaces(r);
    ASSERT_EQ(android::faceInfoRegisterV0(r.get()), 0);
    SnapFaceInfo& b = r.block();
    b.snapFaceFFdData.faceNum = 7;  // a value no run writes
    r.get()->faceInfoDoneBySinglePortrait = 1;
    LogCapture log;
    EXPECT_EQ(android::faceInfoProcessV0(r.get()), 0);
    EXPECT_EQ(r.get()->faceInfoDoneBySinglePortrait, 0);
    EXPECT_EQ(linesAt(log.take(), "INFO", "faceinfo is done in singleportrait"), 1u);
    EXPECT_EQ(countContaining(journal(kSdk), "cv_face_detect: setting"), 0);
    // Frame indexes beyond the slots or the input frames are refused, the block untouched.
    r.set("is_diz_parallel_mode", "true");
    for (const char* index : {"30", "2", "-1"}) {
        r.set("copied_base_frame_index", index);
        EXPECT_EQ(android::faceInfoProcessV0(r.get()), -1) << index;
    }
    // Parallel and dynamic with faces present and the reference frame unchanged: bypass.
    r.set("faceinfo_dynamic_process", "true");
    r.set("copied_base_frame_index", "1");
    log.take();
    EXPECT_EQ(android::faceInfoProcessV0(r.get()), 0);
    EXPECT_EQ(b.snapFaceFFdData.faceNum, 7);
    EXPECT_EQ(r.params().getValue("faceinfo_process_done"), "");
    std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "parallel mode: 1, serialPipelineProcess:0"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "bypass process, NumFaces: 7 faceinfoFrameIdx: 1"), 1u);
    // Changed: slot 0 is analysed.
    r.set("ref_frame_changed_flag", "true");
    EXPECT_EQ(android::faceInfoProcessV0(r.get()), 0);
    EXPECT_EQ(b.snapFaceFFdData.faceNum, 2);
    lines = log.take();
    const std::string slot0 = pointerText(r.get()->dizInputBuff[0].imageBuffer);
    EXPECT_EQ(linesAt(lines, "INFO", "isRefFrameChange! NumFaces: 7"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "copyImageBuffer: " + slot0), 1u);
    EXPECT_EQ(countMessages(lines, "INFO", [&](const std::string& m) {
                  return framedBy(m, "buffer addr0: ", ", hardwareBuffer: " + slot0 + ", faceinfoFrameIdx: 0");
              }),
              1u);
    // No face found and the process done: slot 0 is analysed again.
    ASSERT_EQ(r.params().getValue("faceinfo_process_done"), "1");
    b.snapFaceFFdData.faceNum = 0;
    EXPECT_EQ(android::faceInfoProcessV0(r.get()), 0);
    lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "reprocess"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "copyImageBuffer: " + slot0), 1u);
    // A RAW16 frame: 0, nothing written.
    FaceRequest raw(1, 64, 48, DIZ_FMT_RAW16);
    raw.block().snapFaceFFdData.faceNum = 7;
    EXPECT_EQ(android::faceInfoProcessV0(raw.get()), 0);
    EXPECT_EQ(raw.block().snapFaceFFdData.faceNum, 7);
    // No face block: refused.
    FaceRequest none;
    void* block = none.get()->pSnapFaceInfo;
    android::dizrec::deleteTrackedRaw(block, 1);
    none.get()->pSnapFaceInfo = nullptr;
    EXPECT_EQ(android::faceInfoProcessV0(none.get()), -1);
    // Unregistered: the inner step finds no handle and the step fails.
    android::faceInfoUnregisterV0(r.get());
    log.take();
    EXPECT_EQ(android::faceInfoProcessV0(r.get()), -1);
    lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "g_faceInfoHandle is null, return"), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "faceInfo_process fail"), 1u);
    // The same on the NV21 copy of a P010 frame; the copy is given back.
    FaceRequest tenBit(1, 320, 240, DIZ_FMT_P010);
    const size_t buffers = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
    EXPECT_EQ(android::faceInfoProcessV0(tenBit.get()), -1);
    lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "g_faceInfoHandle is null, return"), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "faceInfo_process fail"), 1u);
    EXPECT_EQ(tenBit.params().getValue("faceinfo_process_done"), "");
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, buffers);
}

// The analysed slot: the copied or base frame only in parallel mode without serial processing.
TEST_F(FaceProcess, FrameChoiceByPipelineMode) {
    struct Case {
        const char* parallel;
        const char* serial;
        const char* copied;  // nullptr: key absent
        int slot;
    } const cases[] = {
        {"true", "false", "1", 1},
        {"true", "false", nullptr, 2},
        {"true", "true", "1", 0},
        {"false", "false", "1", 0},
        {"false", "true", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.parallel) + "/" + c.serial + "/" + (c.copied ? c.copied : "-"));
        FaceRequest r(3);
        twoFaces(r);
        r.get()->baseFrameIndex = 2;
        r.set("is_diz_parallel_mode", c.parallel);
        r.set("faceinfo_serial_process", c.serial);
        if (c.copied != nullptr) r.set("copied_base_frame_index", c.copied);
        ASSERT_EQ(android::faceInfoRegisterV0(r.get()), 0);
        LogCapture log;
        EXPECT_EQ(android::faceInfoProcessV0(r.get()), 0);
        const std::string slot = pointerText(r.get()->dizInputBuff[c.slot].imageBuffer);
        EXPECT_EQ(linesAt(log.take(), "INFO", "copyImageBuffer: " + slot), 1u);
        android::faceInfoUnregisterV0(r.get());
    }
}

// The two preview arrays are the run's first native allocations; either failing ends it with -3.
TEST_F(FaceProcess, PreviewArrayAllocationFailures) {
    struct Case {
        int nth;
        const char* line;
    } cases[] = {{1, "preFaceInfo is null, memory alloc failed, return"},
                 {2, "preGender is null, memory alloc failed, return"}};
    FaceRequest r;
    twoFaces(r);
    ASSERT_EQ(android::faceInfoRegisterV0(r.get()), 0);
    // A first run joins the init threads, whose own allocations would race the fault.
    ASSERT_EQ(android::faceInfoProcessV0(r.get()), 0);
    r.block().snapFaceFFdData.faceNum = 7;  // a value no run writes
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const size_t native = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
        LogCapture log;
        DIZMemTrace::failNthAllocation(c.nth, DIZMemTrace::Kind::Native);
        EXPECT_EQ(android::faceInfoProcessV0(r.get()), -3);
        DIZMemTrace::clearFaults();
        EXPECT_EQ(linesAt(log.take(), "ERROR", c.line), 1u);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, native);
        EXPECT_EQ(r.block().snapFaceFFdData.faceNum, 7);
    }
}

// No request, or a frame whose planes cannot be mapped (under the thread manager's lock or
// without it): the step fails, the SDK is not run, the block and the done flag stay as they
// were, and the step's arrays go back.
TEST_F(FaceProcess, NoRequestOrAnUnmappedFrameFails) {
    {
        LogCapture log;
        EXPECT_EQ(android::faceInfoProcessV0(nullptr), -1);
        EXPECT_EQ(android::faceInfoProcessV1(nullptr), -1);
        const auto lines = log.take();
        EXPECT_EQ(linesAt(lines, "ERROR", "param is null, return"), 2u);
        EXPECT_EQ(linesAt(lines, "ERROR", "faceInfo_process fail"), 2u);
    }
    struct Case {
        const char* what;
        bool manager;
        void (*fault)();
    } const cases[] = {
        {"lock fails", false, [] { DizHostBuffers::failNthLock(1); }},
        {"lock fails under the manager", true, [] { DizHostBuffers::failNthLock(1); }},
        {"no luma memory", false, [] { DizHostBuffers::dropLumaOnNthLock(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FaceRequest r;
        twoFaces(r);
        android::ThreadManager manager;
        if (c.manager) r.get()->pThreadManager = &manager;
        ASSERT_EQ(android::faceInfoRegisterV0(r.get()), 0);
        // A first run joins the init threads.
        ASSERT_EQ(android::faceInfoProcessV0(r.get()), 0);
        r.block().snapFaceFFdData.faceNum = 7;  // a value no run writes
        r.set("faceinfo_process_done", "0");
        standin_journal_clear(kSdk);
        const size_t native = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
        LogCapture log;
        c.fault();
        EXPECT_EQ(android::faceInfoProcessV0(r.get()), -1);
        DizHostBuffers::clearLockFaults();
        EXPECT_EQ(linesAt(log.take(), "ERROR", "faceInfo_process fail"), 1u);
        EXPECT_EQ(countContaining(journal(kSdk), "cv_face_detect"), 0);
        EXPECT_EQ(r.block().snapFaceFFdData.faceNum, 7);
        EXPECT_EQ(r.params().getValue("faceinfo_process_done"), "0");
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, native);
        // Only the buffer manager's kept locks stay.
        void* slot = r.get()->dizInputBuff[0].imageBuffer;
        EXPECT_EQ(DizHostBuffers::lockCount(slot), DizHostBuffers::keptLockCount(slot));
        r.get()->pThreadManager = nullptr;
        android::faceInfoUnregisterV0(r.get());
    }
}

TEST_F(FaceProcess, SkinMaskOwnership) {
    size_t native = 0;
    {
        FaceRequest r;
        twoFaces(r);
        ASSERT_EQ(android::faceInfoRegisterV0(r.get()), 0);
        // Parallel: a copy of the factory's mask, recorded on the request.
        r.set("is_diz_parallel_mode", "1");
        ASSERT_EQ(android::faceInfoProcessV0(r.get()), 0);
        // Counted once the first detection has joined the init threads (they load models into
        // blocks of their own until then).
        native = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
        const SkinMaskData* own = faceinfo::handleV0()->faceInfoFactoryPtr->getSkinMask();
        SkinMaskData* copy = r.block().skinMaskData;
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, own);
        EXPECT_EQ(copy, r.get()->pFaceSkinMaskCopy);
        EXPECT_EQ(std::memcmp(copy->Y, own->Y, 640 * 480), 0);
        // A second run replaces the copy, and a changed parameter does not decide what is freed.
        ASSERT_EQ(android::faceInfoProcessV0(r.get()), 0);
        r.set("is_diz_parallel_mode", "0");
    }
    // The request's metadata block and its mask copy (record and plane) are gone with it.
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, native - 3);
    // Non-parallel: the factory's mask, never freed with the request.
    FaceRequest shared;
    twoFaces(shared);
    ASSERT_EQ(android::faceInfoProcessV0(shared.get()), 0);
    EXPECT_EQ(shared.block().skinMaskData, faceinfo::handleV0()->faceInfoFactoryPtr->getSkinMask());
    EXPECT_EQ(shared.get()->pFaceSkinMaskCopy, nullptr);
    // A hybrid-raw mask stays and the skin stage does not run.
    FaceRequest hybrid;
    twoFaces(hybrid);
    SkinMaskData preset{};
    hybrid.block().skinMaskData = &preset;
    hybrid.block().useHybridrawSkinMask = 1;
    standin_journal_clear(kSkin);
    {
        LogCapture log;
        ASSERT_EQ(android::faceInfoProcessV0(hybrid.get()), 0);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "skinMaskData: ", false), 0u);  // not named in this generation
        EXPECT_EQ(linesAt(lines, "INFO", "parallel mode: 0"), 0u);
    }
    EXPECT_EQ(hybrid.block().skinMaskData, &preset);
    EXPECT_EQ(countContaining(journal(kSkin), "processImage: input"), 0);
    hybrid.block().skinMaskData = nullptr;
    // A copy that cannot be had leaves no half record in the block (a factory without skin
    // detection keeps the empty mask it is given).
    android::faceInfoUnregisterV0(nullptr);
    root.fbDefault(0, 0, 0, 0);
    FaceRequest failing;
    ASSERT_EQ(android::faceInfoRegisterV0(failing.get()), 0);
    twoFaces(failing);
    failing.set("is_diz_parallel_mode", "1");
    faceinfo::handleV0()->faceInfoFactoryPtr->getSkinMask()->width = 0;
    EXPECT_EQ(android::faceInfoProcessV0(failing.get()), -1);
    EXPECT_EQ(failing.block().skinMaskData, nullptr);
    EXPECT_EQ(failing.get()->pFaceSkinMaskCopy, nullptr);
}

TEST_F(FaceProcess, GroupPhotoViewsRecordAndDump) {
    root.fbDefault(2, 0, 1, 1 << 30);  // the new detector: group settings
    FaceRequest r(1, 640, 480);
    // Five faces in scan order; areas 40x40, 100x100, 60x60, 80x80, 20x20 (the last under the
    // minimum size of a normal capture but kept in group mode).
    r.face(0, 10, 10, 50, 50);
    r.face(0, 100, 20, 200, 120);
    r.face(0, 300, 40, 360, 100);
    r.face(0, 400, 200, 480, 280);
    r.face(0, 500, 400, 520, 420);
    r.set("group_photo_on_off", "1");
    r.set("picture_title", "IMG_0001");
    r.get()->enabledAlgoList = {static_cast<AlgoType>(67)};
    ASSERT_EQ(android::faceInfoRegisterV0(r.get()), 0);
    StandinRoot::mkdirs(root.root() + "/data/vendor/camera_dump/faceinfo");
    LogCapture log;
    ASSERT_EQ(android::faceInfoProcessV0(r.get()), 0);
    const SnapFaceInfo& b = r.block();
    {
        // No preview faces: the snapshot genders, by the group-mode rule.
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "Use snap gender info: FaceInfoVersion: 2, snap facenum: 5, prefacenum: 0"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "ffd faceNum: 5"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "snapFaceFFdData faceNum: ", false), 0u);
        EXPECT_EQ(linesAt(lines, "INFO",
                          "snapFaceFFdData: " + pointerText(&b.snapFaceFFdData) + ", snapFaceAttrData: " +
                              pointerText(&b.snapFaceAttrData) + ", groupSnapFaceFFdData: " +
                              pointerText(b.groupSnapFaceFFdData) + ", groupSnapFaceAttrData: " +
                              pointerText(b.groupSnapFaceAttrData)),
                  1u);
    }
    ASSERT_NE(b.groupSnapFaceFFdData, nullptr);
    ASSERT_EQ(b.groupSnapFaceFFdData->faceNum, 5);
    EXPECT_EQ(b.groupSnapFaceFFdData->rect[1].left, 95);  // detector order kept: (100, 20, 200, 120)
    ASSERT_EQ(b.snapFaceFFdData.faceNum, 3);
    // The main view holds the three largest, largest first, with every member of their entries.
    EXPECT_EQ(b.snapFaceFFdData.rect[0].left, b.groupSnapFaceFFdData->rect[1].left);
    EXPECT_EQ(b.snapFaceFFdData.rect[1].left, b.groupSnapFaceFFdData->rect[3].left);
    EXPECT_EQ(b.snapFaceFFdData.rect[2].left, b.groupSnapFaceFFdData->rect[2].left);
    EXPECT_EQ(b.snapFaceAttrData.skinLuma[2], b.groupSnapFaceAttrData->skinLuma[2]);
    // The group view's attributes are the factory's records, in detector order.
    const int32_t* attrs = faceinfo::handleV0()->faceInfoFactoryPtr->getAttrResult();
    for (int i = 0; i < 5; ++i) {
        const int32_t* a = attrs + i * kFaceAttrSlots;
        EXPECT_NE(a[kAttrSkinLuma], 0) << i;
        EXPECT_EQ(b.groupSnapFaceAttrData->skinLuma[i], a[kAttrSkinLuma]) << i;
        EXPECT_EQ(b.groupSnapFaceAttrData->skinType[i], a[kAttrSkinType]) << i;
        EXPECT_EQ(b.groupSnapFaceAttrData->age[i], a[kAttrAge]) << i;
        EXPECT_EQ(b.groupSnapFaceAttrData->gender[i], a[kAttrGender]) << i;
    }
    EXPECT_FLOAT_EQ(b.snapFaceFFdData.score[0], 0.99f);
    // The group record: five faces, restoration marks on the three largest, no dump without the switch.
    EXPECT_EQ(r.group.faceNum, 5);
    EXPECT_EQ(r.group.landmarkNum, 296);
    EXPECT_EQ(r.group.facesEntered, 1);
    EXPECT_FLOAT_EQ(r.group.version, 1.0f);
    const uint8_t marks[5] = {0, 1, 1, 1, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(r.group.restoreMark[i], marks[i]) << i;
    const std::string dump = root.root() + "/data/vendor/camera_dump/faceinfo/GroupInfo_IMG_0001.bin";
    struct stat st;
    EXPECT_NE(stat(dump.c_str(), &st), 0);
    dizandroid::setProperty("persist.vendor.tavro.GroupInfo.dump", "1");
    ASSERT_EQ(android::faceInfoProcessV0(r.get()), 0);
    EXPECT_NE(stat(dump.c_str(), &st), 0);  // the property switch is still off
    g_PropEnableFlag = true;
    ASSERT_EQ(android::faceInfoProcessV0(r.get()), 0);
    ASSERT_EQ(stat(dump.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 81232);
    std::ifstream in(dump, std::ios::binary);
    android::GroupPhotoInfo fromFile;
    in.read(reinterpret_cast<char*>(&fromFile), sizeof(fromFile));
    EXPECT_EQ(std::memcmp(&fromFile, &r.group, sizeof(fromFile)), 0);
    // A title that would leave the dump folder names no file.
    r.set("picture_title", "../../evil");
    ASSERT_EQ(android::faceInfoProcessV0(r.get()), 0);
    EXPECT_NE(stat((root.root() + "/data/vendor/camera_dump/evil.bin").c_str(), &st), 0);
    EXPECT_NE(stat((root.root() + "/data/vendor/GroupInfo_../../evil.bin").c_str(), &st), 0);
}

// A group view that cannot be made fails the run with its line, never a write through a missing
// record; the record that was made stays with the request and the next run completes the view.
TEST_F(FaceProcess, GroupViewAllocationFailures) {
    root.fbDefault(2, 0, 1, 1 << 30);  // the new detector: group settings
    struct Row {
        const char* what;
        int generation;
        size_t size;  // of the record whose allocation fails
    };
    const Row rows[] = {
        {"generation 0, detection view", 0, sizeof(GroupSnapFaceFfdData)},
        {"generation 0, attribute view", 0, sizeof(GroupSnapFaceAttrData)},
        {"generation 1, detection view", 1, sizeof(GroupSnapFaceFfdData)},
        {"generation 1, attribute view", 1, sizeof(GroupSnapFaceAttrData)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto process = row.generation == 0 ? android::faceInfoProcessV0
                                           : static_cast<int (*)(android::AlgoProcessData*)>(android::faceInfoProcessV1);
        FaceRequest warm;
        twoFaces(warm);
        warm.set("group_photo_on_off", "1");
        ASSERT_EQ((row.generation == 0 ? android::faceInfoRegisterV0 : android::faceInfoRegisterV1)(warm.get()), 0);
        ASSERT_EQ(process(warm.get()), 0);  // joins the init threads, whose allocations would race the fault
        FaceRequest r;
        twoFaces(r);
        r.set("group_photo_on_off", "1");
        LogCapture log;
        gPassBytes = 0;
        gFailBytes = row.size;
        EXPECT_EQ(process(r.get()), -1);
        EXPECT_EQ(gFailBytes.load(), 0u);
        gFailBytes = 0;
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "ERROR", "group records cannot be made"), 1u);
        EXPECT_EQ(linesAt(lines, "ERROR", "faceInfo_process fail"), 1u);
        const bool detection = row.size == sizeof(GroupSnapFaceFfdData);
        EXPECT_EQ(r.block().groupSnapFaceFFdData == nullptr, detection);
        EXPECT_EQ(r.block().groupSnapFaceAttrData == nullptr, !detection);
        EXPECT_EQ(process(r.get()), 0);
        EXPECT_NE(r.block().groupSnapFaceFFdData, nullptr);
        EXPECT_NE(r.block().groupSnapFaceAttrData, nullptr);
        (row.generation == 0 ? android::faceInfoUnregisterV0 : android::faceInfoUnregisterV1)(nullptr);
    }
}

TEST_F(FaceProcess, PreviewGendersUnderTheVersionTwoConditions) {
    struct Row {
        int preview;     // platform faces
        float lumaRatio;
        int iso;
        bool used;
        const char* lumaThreshold = "0.6";
        const char* isoThreshold = "2400";
    };
    const Row rows[] = {{2, 0.9f, 100, true},   {3, 0.9f, 100, false},  {2, 0.5f, 100, false},
                        {2, 0.9f, 3000, false}, {2, 0.6f, 100, false},  {2, 0.9f, 2400, false},
                        // thresholds on the ends of their ranges stay; one outside becomes 0 or 8000
                        {2, 0.9f, 1500, false, "0.6", "1000"}, {2, 0.9f, 100, false, "1.0", "2400"},
                        {2, 0.9f, 3000, true, "0.6", "900"},   {2, 0.1f, 100, true, "1.5", "2400"},
                        {2, 0.9f, 7500, true, "0.6", "8000"},  {2, 0.9f, 7500, true, "0.6", "9000"},
                        {2, 0.1f, 100, true, "-0.5", "2400"}, {2, 0.1f, 100, true, "0.0", "2400"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.lumaThreshold) + " " + row.isoThreshold);
        root.fbDefault(2, 0, 0, 0, std::string("\"genderFaceLumaRatioThreshold\": \"") + row.lumaThreshold +
                                       "\", \"genderIsoThreshold\": \"" + row.isoThreshold + "\"");
        FaceRequest r;
        twoFaces(r);
        PlatformFaceROIInfo platform = platformFaces(static_cast<uint32_t>(row.preview), 320, 240);
        for (int i = 0; i < row.preview; ++i) {
            platform.faces[i] = {static_cast<uint32_t>(40 + 100 * i), 40, 80, 80, {}};
            platform.genderClass[i] = 0;
            platform.genderScore[i] = 33;
        }
        r.addFaceTag("com.tavro.PlatformFaceROIInfoDIZ", platform);
        r.addVendor<float>("com.tavro.aec.faceLumaRatio", {row.lumaRatio});
        r.add<int32_t>(ANDROID_SENSOR_SENSITIVITY, {row.iso});
        ASSERT_EQ(android::faceInfoRegisterV0(r.get()), 0);
        LogCapture log;
        ASSERT_EQ(android::faceInfoProcessV0(r.get()), 0);
        EXPECT_EQ(r.block().snapFaceAttrData.gender[0], row.used ? 33 : 90) << row.preview << " " << row.iso;
        const std::vector<LogLine> lines = log.take();
        const float luma = std::stof(row.lumaThreshold);
        const float iso = std::stof(row.isoThreshold);
        char text[160];
        std::snprintf(text, sizeof(text),
                      "FaceInfoVersion: 2, g_GenderFaceLumaRatioThreshold: %.2f, g_GenderIsoThreshold: %.2f",
                      static_cast<double>(luma), static_cast<double>(iso));
        EXPECT_EQ(linesAt(lines, "INFO", text), 1u);
        EXPECT_EQ(linesAt(lines, "ERROR", "g_GenderFaceLumaRatioThreshold set error!!"), luma < 0 || luma > 1 ? 1u : 0u);
        EXPECT_EQ(linesAt(lines, "ERROR", "g_GenderIsoThreshold set error!!"), iso < 1000 || iso > 8000 ? 1u : 0u);
        EXPECT_EQ(linesAt(lines, "INFO", "preview gender Available!!"), row.used ? 1u : 0u);
        EXPECT_EQ(linesAt(lines, "INFO",
                          "Use snap gender info: FaceInfoVersion: 2, snap facenum: 2, Prefacenum: " +
                              std::to_string(row.preview)),
                  row.used ? 0u : 1u);
        for (int i = 0; i < 2; ++i) {
            const std::string n = std::to_string(i);
            EXPECT_EQ(linesAt(lines, "INFO", "Use preview gender info! Gender[" + n + "]: 33! (and snap gender is: 90)"),
                      row.used ? 1u : 0u);
            EXPECT_EQ(linesAt(lines, "INFO", "Use snap gender info! Gender[" + n + "]: 90! ID = " + n),
                      row.used ? 0u : 1u);
        }
        // The run's frame and face lines.
        EXPECT_EQ(linesAt(lines, "INFO", "faceinfo cameraId: 0, g_lastCameraId: 0"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "inImageData.pixel_format is VERID_PIX_FMT_NV21"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "ffd faceNum: 2"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "snapFaceFFdData faceNum: 2"), 1u);
        const faceinfo::FaceInfoHandle* h = faceinfo::handleV0();
        EXPECT_EQ(linesAt(lines, "INFO",
                          "mFaceInfoHandle:" + pointerText(h) + ", mFaceInfoHandle->faceInfoFactoryPtr: " +
                              pointerText(h->faceInfoFactoryPtr) +
                              ", dumpTime: " + std::to_string(h->faceInfoDebug.dumpTime) +
                              ", currentTime: " + h->faceInfoDebug.currentTime),
                  1u);
        EXPECT_EQ(linesAt(lines, "INFO",
                          "snapFaceFFdData: " + pointerText(&r.block().snapFaceFFdData) +
                              ", snapFaceAttrData: " + pointerText(&r.block().snapFaceAttrData)),
                  1u);
        android::faceInfoUnregisterV0(r.get());
    }
}

DizHostBufferLayout gCopyLayout;
// On the copy's "nv21 stride" line: the layout of the newest hardware buffer.
void copyProbe(const struct __android_logger_data*, const char* message) {
    if (message == nullptr || std::string(message).find("()  nv21 stride ") == std::string::npos) return;
    const std::vector<DIZMemTrace::Allocation> live = DIZMemTrace::outstandingList(DIZMemTrace::Kind::HardwareBuff);
    if (!live.empty()) DizHostBuffers::layout(live.back().ptr, &gCopyLayout);
}

TEST_F(FaceProcess, FortyFacesAndTenBitInput) {
    FaceRequest r;
    twoFaces(r);
    ASSERT_EQ(android::faceInfoRegisterV0(r.get()), 0);
    root.writeControl(kSdk, R"({"face_count": 40})");
    ASSERT_EQ(android::faceInfoProcessV0(r.get()), 0);
    EXPECT_EQ(faceinfo::handleV0()->faceInfoFactoryPtr->getFaceNum(), 30);
    EXPECT_EQ(r.block().snapFaceFFdData.faceNum, 10);
    root.removeControl(kSdk);
    // P010 with the values in the low bits: analysed on a same-size NV21 copy, released afterwards.
    FaceRequest p010(1, 320, 240, DIZ_FMT_P010);
    void* buffer = p010.get()->dizInputBuff[0].imageBuffer;
    DizHostBufferLayout layout;
    ASSERT_TRUE(DizHostBuffers::layout(buffer, &layout));
    for (uint32_t y = 0; y < 240; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(DizHostBuffers::planeRow(buffer, 0, y));
        for (uint32_t x = 0; x < 320; ++x) row[x] = (x >= 40 && x < 120 && y >= 40 && y < 120 ? kMarker : kBackground) << 2;
    }
    for (uint32_t y = 0; y < layout.planes[1].rows; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(DizHostBuffers::planeRow(buffer, 1, y));
        for (uint32_t x = 0; x < layout.planes[1].rowBytes / 2; ++x) row[x] = 128 << 2;
    }
    const size_t buffers = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
    {
        // The copy as the host made it, looked at while it is mapped ("nv21 stride" line).
        LogMasksOn masks;
        gCopyLayout = DizHostBufferLayout{};
        __android_log_set_minimum_priority(ANDROID_LOG_VERBOSE);
        __android_log_set_logger(&copyProbe);
        ASSERT_EQ(android::faceInfoProcessV0(p010.get()), 0);
        __android_log_set_logger(__android_log_stderr_logger);
    }
    EXPECT_EQ(gCopyLayout.usage, 0x20003u);
    EXPECT_EQ(gCopyLayout.format, static_cast<uint32_t>(DIZ_FMT_NV21));
    EXPECT_EQ(gCopyLayout.width, 320u);
    EXPECT_EQ(gCopyLayout.height, 240u);
    EXPECT_EQ(p010.block().snapFaceFFdData.faceNum, 1);
    EXPECT_EQ(p010.block().snapFaceAttrData.skinLuma[0], kMarker);
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, buffers);
}

// Every unlock of the step passes no fence: the frame mapped under the thread manager's lock, the
// NV21 copy of a P010 frame and a simulation input that takes the slot.
TEST_F(FaceProcess, UnlocksPassNoFence) {
    dizfs::mkdir("/data", 0771);
    dizfs::mkdir("/data/fbdump", 0771);
    const std::string input = root.root() + "/data/fbdump/IMGT9_352x288_352x288_0-800-5000-45-0-100_0.yuv";
    struct Case {
        const char* what;
        uint32_t format;
        bool manager, simulation;
    } cases[] = {
        {"thread manager", DIZ_FMT_NV21, true, false},
        {"P010 copy", DIZ_FMT_P010, false, false},
        {"simulation input", DIZ_FMT_NV21, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        root.write(root.camera("config/fbparam.txt"), c.simulation ? "FaceInfoParams:\nfbdumpMode\n2\n" : "");
        if (c.simulation) std::ofstream(input) << std::string(64, '\x50');
        FaceRequest r(1, 320, 240, c.format);
        android::ThreadManager manager;
        if (c.manager) r.get()->pThreadManager = &manager;
        ASSERT_EQ(android::faceInfoRegisterV0(r.get()), 0);
        void* slot = r.get()->dizInputBuff[0].imageBuffer;
        const uint64_t fenced = DizHostBuffers::fencedUnlocks();
        EXPECT_EQ(android::faceInfoProcessV0(r.get()), 0);
        EXPECT_EQ(DizHostBuffers::fencedUnlocks(), fenced) << "unlocked with no fence";
        if (c.manager) EXPECT_EQ(DizHostBuffers::lockCount(slot), 0);
        if (c.simulation) {
            void* taken = r.get()->dizInputBuff[0].imageBuffer;
            EXPECT_NE(taken, slot);
            EXPECT_EQ(DizHostBuffers::lockCount(taken), 0);
        }
        r.get()->pThreadManager = nullptr;
        android::faceInfoUnregisterV0(r.get());
        std::remove(input.c_str());
    }
}

TEST_F(FaceProcess, VegaGenerationFillsTheGroupView) {
    FaceRequest r;
    twoFaces(r);
    ASSERT_EQ(android::faceInfoRegisterV1(r.get()), 0);
    LogCapture log;
    ASSERT_EQ(android::faceInfoProcessV1(r.get()), 0);
    // No models: the detection fails and leaves the detector's flag as set before it, -1.
    EXPECT_EQ(countMessages(log.take(), "INFO",
                            [](const std::string& m) {
                                return framedBy(m, "use use snap attribute: ", "detectIndependent: -1");
                            }),
              1u);
    const SnapFaceInfo& b = r.block();
    ASSERT_NE(b.groupSnapFaceFFdData, nullptr);
    EXPECT_EQ(b.groupSnapFaceFFdData->faceNum, 0);
    EXPECT_EQ(b.snapFaceFFdData.faceNum, 0);
    EXPECT_EQ(b.skinMaskData, faceinfo::handleV1()->faceInfoFactoryPtr->getSkinMask());
    EXPECT_EQ(r.params().getValue("faceinfo_process_done"), "");
    EXPECT_EQ(r.group.faceNum, 0);
    EXPECT_FLOAT_EQ(r.group.version, 1.0f);  // the group record is filled for camera input
    // The forced detection of a gallery request stays with that request; its group record is not filled.
    r.set("input_is_gallery", "1");
    r.group.version = -3.0f;
    ASSERT_EQ(android::faceInfoProcessV1(r.get()), 0);
    EXPECT_EQ(faceinfo::handleV1()->faceInfoDebug.detectExMode, -1);
    EXPECT_FLOAT_EQ(r.group.version, -3.0f);
    // Hybrid raw's mask stays: the mask step does not run, but this generation still names the mask.
    r.set("input_is_gallery", "0");
    SkinMaskData preset{};
    r.block().skinMaskData = &preset;
    r.block().useHybridrawSkinMask = 1;
    log.take();
    ASSERT_EQ(android::faceInfoProcessV1(r.get()), 0);
    EXPECT_EQ(r.block().skinMaskData, &preset);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "skinMaskData: " + pointerText(&preset)), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "parallel mode: 0"), 0u);
    r.block().skinMaskData = nullptr;
}

// The frame record's pixel format: both generations name NV12 and NV21; generation 0 also both
// P010 layouts, which it sees only when the NV21 copy cannot be had; generation 1 refuses them.
TEST_F(FaceProcess, PixelFormatLines) {
    writeVegaModels(root);
    struct Row {
        int generation;
        uint32_t format;
        bool noCopy;  // the NV21 copy's allocation fails
        const char* level;
        const char* line;
        int sdkFormat = -1;  // the code the detector is given (generation 0)
    };
    const Row rows[] = {
        {0, DIZ_FMT_YCBCR_420_888, false, "INFO", "inImageData.pixel_format is VERID_PIX_FMT_NV12", 2},
        {0, DIZ_FMT_P010_QC, true, "INFO", "inImageData.pixel_format is VERID_PIX_FMT_P010", 10},
        {0, DIZ_FMT_P010, true, "INFO", "inImageData.pixel_format is VERID_PIX_FMT_P010YCBCR", 11},
        {0, DIZ_FMT_P010, false, "INFO", "inImageData.pixel_format is VERID_PIX_FMT_NV21", 3},
        {1, DIZ_FMT_YCBCR_420_888, false, "INFO", "inImageData.pixel_format is VERID_PIX_FMT_NV12"},
        {1, DIZ_FMT_NV21, false, "INFO", "inImageData.pixel_format is VERID_PIX_FMT_NV21"},
        {1, DIZ_FMT_P010, true, "ERROR", "inImageData.pixel_format is NOT SUPPORT!!!"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.generation) + " " + std::to_string(row.format));
        FaceRequest r(1, 320, 240, row.format);
        ASSERT_EQ(row.generation == 0 ? android::faceInfoRegisterV0(r.get()) : android::faceInfoRegisterV1(r.get()), 0);
        standin_journal_clear(kSdk);
        LogCapture log;
        if (row.noCopy) DIZMemTrace::failAllAllocations(true, DIZMemTrace::Kind::HardwareBuff);
        const int status = row.generation == 0 ? android::faceInfoProcessV0(r.get()) : android::faceInfoProcessV1(r.get());
        DIZMemTrace::clearFaults();
        EXPECT_EQ(status, 0);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, row.level, row.line), 1u);
        EXPECT_EQ(linesAt(lines, "", "inImageData.pixel_format is ", false), 1u);
        if (row.sdkFormat >= 0)
            EXPECT_EQ(countContaining(journal(kSdk), ", format " + std::to_string(row.sdkFormat) + ", width "), 1);
        if (row.generation == 0) android::faceInfoUnregisterV0(r.get());
        else android::faceInfoUnregisterV1(r.get());
    }
}

// A gallery request takes orientation, ISO, colour temperature, face luma ratio and zoom from its
// keys, as the input dump's name shows, and the face beauty level, as its line shows; without the
// keys the defaults: 0, 1000, 4500, 1.0, 1 and level 1.
TEST_F(FaceProcess, GalleryRequestTakesItsKeysOrTheDefaults) {
    root.write(root.camera("config/fbparam.txt"), "FaceInfoParams:\nfbdumpMode\n1\n");
    dizfs::mkdir("/data", 0771);
    struct Row {
        std::vector<std::pair<const char*, const char*>> keys;
        const char* fields;
        const char* line;
    };
    const Row rows[] = {
        {{}, "_0-1000-4500-100-0-1_", "deviceOrientation: 0, frontCameraFlag: 0, faceBeautyLevel: 1"},
        {{{"jpeg_real_orientation", "90"},
          {"input_face_beauty_level", "3"},
          {"face_info_iso", "800"},
          {"face_info_color_temperature", "5000"},
          {"face_info_face_luma_ratio", "0.75"},
          {"zoom_ratio", "3"}},
         "_90-800-5000-75-0-3_",
         "deviceOrientation: 90, frontCameraFlag: 0, faceBeautyLevel: 3"},
    };
    const std::string dir = root.root() + "/data/vendor/camera_dump/fbdump";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fields);
        std::filesystem::remove_all(dir);
        FaceRequest r(1, 320, 240);
        r.get()->cameraId = 0;
        twoFaces(r);
        r.set("input_is_gallery", "1");
        for (const auto& [key, value] : row.keys) r.set(key, value);
        ASSERT_EQ(android::faceInfoRegisterV0(r.get()), 0);
        LogCapture log;
        ASSERT_EQ(android::faceInfoProcessV0(r.get()), 0);
        EXPECT_EQ(linesAt(log.take(), "INFO", row.line), 1u);
        std::vector<std::string> names;
        if (DIR* d = ::opendir(dir.c_str())) {
            while (const dirent* e = ::readdir(d))
                if (std::strstr(e->d_name, ".yuv") != nullptr) names.push_back(e->d_name);
            ::closedir(d);
        }
        ASSERT_EQ(names.size(), 1u);
        const std::string sizes = "_320x240_" + std::to_string(r.size().stride) + "x" + std::to_string(r.size().scanline);
        EXPECT_NE(names[0].find(sizes + row.fields), std::string::npos) << names[0];
        android::faceInfoUnregisterV0(r.get());
    }
}

// A request without parameters is no group photo: its faces go into the main view only.
TEST_F(FaceProcess, RequestWithoutParametersIsNoGroupPhoto) {
    FaceRequest r(1, 320, 240);
    r.get()->cameraId = 0;
    twoFaces(r);
    ASSERT_EQ(android::faceInfoRegisterV0(r.get()), 0);
    ASSERT_EQ(android::faceInfoProcessV0(r.get()), 0);
    android::DIZParamsHolder* held = r.get()->pParamsHolder;
    r.get()->pParamsHolder = nullptr;
    r.block().snapFaceFFdData.faceNum = -1;
    const int status = android::faceInfoProcessV0(r.get());
    r.get()->pParamsHolder = held;
    ASSERT_EQ(status, 0);
    EXPECT_EQ(r.block().snapFaceFFdData.faceNum, 2);
    EXPECT_EQ(r.block().groupSnapFaceFFdData, nullptr);
}

// The inner step of each generation: its null parameter record line, the trace section around the
// factory's run, and the parallel mask copy that cannot be had.
// A single JPEG from another application takes "jpeg_real_orientation", 270 without it.
TEST_F(FaceProcess, SingleJpegFromAnotherApplicationOrientation) {
    struct Row {
        const char* orientation;
        const char* line;
    };
    for (const Row& row : {Row{nullptr, "deviceOrientation: 270, frontCameraFlag: 0, faceBeautyLevel: 0"},
                           Row{"90", "deviceOrientation: 90, frontCameraFlag: 0, faceBeautyLevel: 0"}}) {
        FaceRequest r(1, 320, 240);
        r.get()->cameraId = 0;
        twoFaces(r);
        r.set("is_single_jpeg_from_3rd_app", "1");
        if (row.orientation != nullptr) r.set("jpeg_real_orientation", row.orientation);
        ASSERT_EQ(android::faceInfoRegisterV0(r.get()), 0);
        LogCapture log;
        ASSERT_EQ(android::faceInfoProcessV0(r.get()), 0);
        EXPECT_EQ(linesAt(log.take(), "INFO", row.line), 1u);
        android::faceInfoUnregisterV0(r.get());
    }
}

TEST_F(FaceProcess, InnerStepRefusalTraceAndMaskCopyFailure) {
    writeVegaModels(root);
    root.fbDefault(0, 0, 0, 0);
    struct Row {
        int generation;
        const char* nullParam;
        const char* maskFail;
    };
    const Row rows[] = {{0, "faceinfo_processParam_ptr is null, return", "skinMaskData->Y alloc fail!"},
                        {1, "faceinfoProcessParamPtr is null, return", "skinMaskData->Y ALLOC fail!"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.generation);
        FaceRequest r(1, 320, 240);
        twoFaces(r);
        ASSERT_EQ(row.generation == 0 ? android::faceInfoRegisterV0(r.get()) : android::faceInfoRegisterV1(r.get()), 0);
        auto run = [&] {
            return row.generation == 0 ? android::faceInfoProcessV0(r.get()) : android::faceInfoProcessV1(r.get());
        };
        DizBufferPlanes planes{};
        {
            LogCapture log;
            const int status = row.generation == 0 ? android::faceInfo_process(r.get(), nullptr, planes)
                                                   : android::faceInfoProcessV1(r.get(), nullptr, planes);
            EXPECT_EQ(status, -4);
            EXPECT_EQ(linesAt(log.take(), "ERROR", row.nullParam), 1u);
            android::faceInfo_processParam_t p0{};
            faceinfov1::faceInfo_processParam_t p1{};
            EXPECT_EQ(row.generation == 0 ? android::faceInfo_process(nullptr, &p0, planes)
                                          : android::faceInfoProcessV1(nullptr, &p1, planes),
                      -4);
            EXPECT_EQ(linesAt(log.take(), "ERROR", "param is null, return"), 1u);
        }
        {
            g_dizInterfaceLogInfo.traceSwitch = 1;
            TraceCounters trace;
            const int status = run();
            g_dizInterfaceLogInfo.traceSwitch = 0;
            ASSERT_EQ(status, 0);
            const std::string sections = "," + trace.sections() + ",";
            EXPECT_NE(sections.find(",faceInfoFactoryProcess,"), std::string::npos) << sections;
        }
        r.set("is_diz_parallel_mode", "1");
        SkinMaskData* mask = row.generation == 0 ? faceinfo::handleV0()->faceInfoFactoryPtr->getSkinMask()
                                                 : faceinfo::handleV1()->faceInfoFactoryPtr->getSkinMask();
        mask->width = 0;
        LogCapture log;
        EXPECT_NE(run(), 0);
        EXPECT_EQ(linesAt(log.take(), "ERROR", row.maskFail), 1u);
        EXPECT_EQ(r.block().skinMaskData, nullptr);
        if (row.generation == 0) android::faceInfoUnregisterV0(r.get());
        else android::faceInfoUnregisterV1(r.get());
        // Without a handle the inner step refuses first.
        const int status = row.generation == 0 ? android::faceInfo_process(r.get(), nullptr, planes)
                                               : android::faceInfoProcessV1(r.get(), nullptr, planes);
        EXPECT_EQ(status, -2);
        EXPECT_EQ(linesAt(log.take(), "ERROR", "g_faceInfoHandle is null, return"), 1u);
    }
}

// Generation 1 takes age and gender from the preview faces only under the version-2 conditions.
TEST_F(FaceProcess, VegaAttributeLines) {
    writeVegaModels(root);
    for (const int version : {0, 2}) {
        SCOPED_TRACE(version);
        root.fbDefault(version, 0, 1, 1 << 30);
        FaceRequest r;
        twoFaces(r);
        PlatformFaceROIInfo platform = platformFaces(2, 320, 240);
        const int32_t ages[2] = {41, 27};
        for (int i = 0; i < 2; ++i) {
            platform.faces[i] = {static_cast<uint32_t>(40 + 140 * i), static_cast<uint32_t>(40 + 20 * i), 80, 80, {}};
            platform.genderClass[i] = 0;
            platform.genderScore[i] = 50;
            platform.age[i] = ages[i];
        }
        r.addFaceTag("com.tavro.PlatformFaceROIInfoDIZ", platform);
        ASSERT_EQ(android::faceInfoRegisterV1(r.get()), 0);
        LogCapture log;
        ASSERT_EQ(android::faceInfoProcessV1(r.get()), 0);
        const std::vector<LogLine> lines = log.take();
        const bool preview = version == 2;
        EXPECT_EQ(linesAt(lines, "INFO",
                          std::string(preview ? "use use pre attribute" : "use use snap attribute") +
                              ": FaceInfoVersion: " + std::to_string(version) +
                              ", snap facenum: 2, prefacenum: 2, preGenderAvailable: 1, isGroupPhoto: 0, "
                              "detectIndependent: 0"),
                  1u);
        EXPECT_EQ(linesAt(lines, "INFO", preview ? "use use snap attribute" : "use use pre attribute", false), 0u);
        // Version 0 forces the detection (mode 2): the detector starts without the preview faces.
        size_t forced = 0;
        for (const LogLine& l : lines)
            forced += l.text.find("set FORCE_DETECT, isGroupPhoto 0, isForcedDetection 2, preFaceNum: 2,") !=
                      std::string::npos;
        EXPECT_EQ(forced, preview ? 0u : 1u);
        EXPECT_EQ(linesAt(lines, "INFO",
                          std::string("forcedDetection: ") + (preview ? "0" : "1") + ", gFaceInfoVersion " +
                              std::to_string(version) + " isGallery: 0"),
                  1u);
        // The stand-in's snapshot attributes: age 30, gender probability 0.25, score 0.95; boxes
        // grown by a tenth on the sides and bottom and three tenths on top.
        const char* rects[2] = {"rect[36, 28, 124, 124]", "rect[176, 48, 264, 144]"};
        for (int i = 0; i < 2; ++i) {
            const std::string n = std::to_string(i);
            if (preview)
                EXPECT_EQ(linesAt(lines, "INFO", "Use preview attribute info! face[" + n + "]: age: " +
                                                     std::to_string(ages[i]) + " gender: 50! and snap age: 30 gender: 25"),
                          1u);
            else
                EXPECT_EQ(linesAt(lines, "INFO", "Use snap attribute info! face[" + n + "]: age: 30 gender: 25"), 1u);
            EXPECT_EQ(linesAt(lines, "INFO",
                              "face[" + n + "], score:0.95, yaw 0.00, pitch 0.00, roll 0.00, " + rects[i]),
                      1u);
        }
        EXPECT_EQ(linesAt(lines, "INFO", "ffd faceNum: 2"), 1u);
        const faceinfo::FaceInfoHandleV1* h = faceinfo::handleV1();
        EXPECT_EQ(linesAt(lines, "INFO",
                          "mFaceInfoHandle:" + pointerText(h) + ", mFaceInfoHandle->faceInfoFactoryPtr: " +
                              pointerText(h->faceInfoFactoryPtr) +
                              ", dumpTime: " + std::to_string(h->faceInfoDebug.dumpTime) +
                              ", currentTime: " + h->faceInfoDebug.currentTime),
                  1u);
        const SnapFaceInfo& b = r.block();
        EXPECT_EQ(linesAt(lines, "INFO",
                          "snapFaceFFdData: " + pointerText(&b.snapFaceFFdData) + ", snapFaceAttrData: " +
                              pointerText(&b.snapFaceAttrData) + ", groupSnapFaceFFdData: " +
                              pointerText(b.groupSnapFaceFFdData) + ", groupSnapFaceAttrData: " +
                              pointerText(b.groupSnapFaceAttrData)),
                  1u);
        android::faceInfoUnregisterV1(r.get());
    }
}

}  // namespace
