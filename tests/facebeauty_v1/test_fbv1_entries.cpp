// The second generation end to end on the stand-in library: register, the mode of the handle,
// the run on the faces, the rebuild rules, unregister, and the entries' errors.
#include "fbv1_fixture.h"

#include "AllocFault.h"
#include "DIZHostPasses.h"
#include "v2/DIZAlgoBase_V2.h"

namespace {

using fbv1test::changedInsideFacesOnly;
using fbv1test::paramFile;
using fbv1test::runCapture;
using fbv1test::twoFaces;

class V1Entries : public fbv1test::V1Bench {};

TEST_F(V1Entries, ModesOfTheHandleAndWhatTheyDoToTheFaces) {
    struct Row {
        bool front;
        int version, enable, value;
        int mode;
        bool changes;              // the feature bits of 18 and 14 carry no soften or whiten
        const char* featureFlag;   // of the library's init, "" when not initialised
    };
    for (const Row& row : {Row{false, 12, 0, 0, 3, true, "featureFlag=0x28"},
                           Row{true, 12, 0, 0, 12, true, "featureFlag=0xFBAC"},
                           Row{true, 7, 0, 0, 5, false, ""},
                           Row{true, 12, 1, 0x30000000, 18, false, "featureFlag=0x30000000"},
                           Row{false, 12, 1, 0x20000000, 14, false, "featureFlag=0x20000000"},
                           Row{false, 12, 1, 0x20000078, 14, true, "featureFlag=0x20000078"}}) {
        SCOPED_TRACE(row.mode);
        fbv1::resetEntryState();
        writeParams(paramFile(row.version, row.enable, row.value));
        fbtest::DriverRequest req(row.front, 0);
        twoFaces(req);
        mark();
        const fbv1test::Run r = runCapture(req);
        ASSERT_EQ(r.registerStatus, 0);
        ASSERT_EQ(r.processStatus, 0);
        ASSERT_NE(fbv1::beautyHandle(), nullptr);
        EXPECT_EQ(fbv1::beautyHandle()->mode, row.mode);
        if (row.changes)
            EXPECT_TRUE(changedInsideFacesOnly(r));
        else
            EXPECT_EQ(r.before, r.after);
        if (row.featureFlag[0] != '\0') {
            EXPECT_EQ(journalCount(row.featureFlag), 1) << ::testing::PrintToString(journal());
            EXPECT_EQ(journalCount("param region=0 face_num=2"), 1);
        } else {
            EXPECT_EQ(journalCount("algoInitHandle"), 0);
        }
        android::faceBeautyUnregisterV1(req.get());
    }
}

// The process entry leaves raw captures and rear captures without faces alone, passes on a
// face-block failure, and measures a run.
TEST_F(V1Entries, ProcessEntryStopsAndMeasures) {
    writeParams(paramFile(12));
    for (const uint32_t format : {DIZ_FMT_RAW10, DIZ_FMT_RAW16}) {
        fbtest::DriverRequest raw(false, 0, format);
        log_.take();
        EXPECT_EQ(android::faceBeautyProcessV1(raw.get()), 0) << format;
        EXPECT_EQ(fbv1test::exactLines(log_.take(), "current format is raw and return"), 1u) << format;
    }
    fbtest::DriverRequest empty(false, 0);
    empty.capture(1, "imx586", 0);
    ASSERT_EQ(android::faceBeautyRegisterV1(empty.get()), 0);
    log_.take();
    EXPECT_EQ(android::faceBeautyProcessV1(empty.get()), 0);
    EXPECT_EQ(fbv1test::exactLines(log_.take(), "no need do process, return"), 1u);

    fbtest::DriverRequest req(true, 0);
    twoFaces(req);
    req.set("is_single_jpeg_from_3rd_app", "1");
    ASSERT_EQ(android::faceBeautyRegisterV1(req.get()), 0);
    ASSERT_NE(fbv1::beautyHandle(), nullptr);
    EXPECT_EQ(fbv1::beautyHandle()->fbCommand.processStarted, 1);
    EXPECT_EQ(fbv1::beautyHandle()->fbCommand.dump_time, 0);  // no debug file
    log_.take();
    ASSERT_EQ(android::faceBeautyProcessV1(req.get()), 0);
    lines_ = log_.take();
    EXPECT_EQ(fbv1test::exactLines(lines_, "previewFaceNum = -1, faceNum = 2, orientation = 270"), 1u);
    // The process path, not the pre-initialisation, stamps the command's dump time.
    EXPECT_EQ(fbv1::beautyHandle()->fbCommand.processStarted, 1);
    EXPECT_GT(fbv1::beautyHandle()->fbCommand.dump_time, 0);
    EXPECT_NE(fbv1::beautyHandle()->fbCommand.currentTime[0], '\0');
    EXPECT_GT(fbv1::entryState().lastProcessTimeUs, 0);
    EXPECT_EQ(fbv1test::exactLines(lines_, "process_time:" + std::to_string(fbv1::entryState().lastProcessTimeUs)),
              1u);
    {
        // Without the other-app key the capture's own orientation stays.
        fbtest::DriverRequest own(true, 0);
        twoFaces(own);
        own.request.add<int32_t>(ANDROID_JPEG_ORIENTATION, {90});
        log_.take();
        ASSERT_EQ(android::faceBeautyProcessV1(own.get()), 0);
        lines_ = log_.take();
        EXPECT_EQ(fbv1test::exactLines(lines_, "previewFaceNum = -1, faceNum = 2, orientation = 90"), 1u);
        // A source image takes the blur-edit pass (the library set up again on it) only when
        // "blur_edit_enable" asks for it.
        facetest::FaceRequest source(1, 96, 64, DIZ_FMT_NV21);
        void* src = source.get()->dizInputBuff[0].imageBuffer;
        own.get()->fbBeautyOutput.srcImage = &src;
        for (const char* blurEdit : {static_cast<const char*>(nullptr), "1"}) {
            if (blurEdit != nullptr) own.set("blur_edit_enable", blurEdit);
            log_.take();
            ASSERT_EQ(android::faceBeautyProcessV1(own.get()), 0);
            EXPECT_EQ(fbv1test::exactLines(log_.take(), "3dFB init Slender3D_init success"), blurEdit != nullptr ? 1u : 0u);
        }
        own.get()->fbBeautyOutput.srcImage = nullptr;
    }
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    const int status = android::faceBeautyProcessV1(req.get());
    DIZMemTrace::clearFaults();
    EXPECT_EQ(status, -3);
}

TEST_F(V1Entries, OneParameterReadPerHandleAndARebuildOnAnotherCamera) {
    writeParams(paramFile(12));
    fbtest::DriverRequest front(true, 0);
    twoFaces(front);
    mark();
    ASSERT_EQ(android::faceBeautyRegisterV1(front.get()), 0);
    log_.take();
    ASSERT_EQ(android::faceBeautyProcessV1(front.get()), 0);
    ASSERT_EQ(android::faceBeautyProcessV1(front.get()), 0);
    EXPECT_EQ(logged("destroy BeautyParamsParseV1"), 0);  // read once, at register
    fbtest::DriverRequest rear(false, 0);
    twoFaces(rear);
    ASSERT_EQ(android::faceBeautyProcessV1(rear.get()), 0);
    EXPECT_EQ(logged("destroy BeautyParamsParseV1"), 2);  // the classic and the original-mode file
    EXPECT_EQ(fbv1::beautyHandle()->mode, 3);
    EXPECT_TRUE(android::hasRegisteredV1());
    log_.take();
    ASSERT_EQ(android::faceBeautyUnregisterV1(front.get()), 0);
    EXPECT_EQ(fbv1test::matchingLines(log_.take(), "free g_faceBeautyHandle 0x[0-9a-f]+"), 1u);
    EXPECT_FALSE(android::hasRegisteredV1());
    EXPECT_EQ(ownAllocations(), 0u) << DIZMemTrace::report();
    EXPECT_EQ(standin_handle_count(fbv1test::kLib), 0);
    // The library, opened once at register, is closed by the unregister; a second one finds no
    // adapter and closes nothing.
    auto exact = [&](const std::string& line) {
        const std::vector<std::string> lines = journal();
        return std::count(lines.begin(), lines.end(), line);
    };
    EXPECT_EQ(exact("dlclose"), 1);
    ASSERT_EQ(android::faceBeautyUnregisterV1(front.get()), 0);
    EXPECT_EQ(fbv1::faceBeautyUnLoadlib_V1(), 0);
    EXPECT_EQ(exact("dlclose"), 1);
}

// The request's capture mode picks the mode node of the parameter file; a capture in none of the
// modes reads the common node.
TEST_F(V1Entries, TheCaptureModePicksTheParameterFileModeNode) {
    std::string text = paramFile(12);
    const std::string flag = "\"support_mode_param_flag\": 0";
    ASSERT_NE(text.find(flag), std::string::npos);
    text.replace(text.find(flag), flag.size(), "\"support_mode_param_flag\": 1");
    writeParams(text);
    struct Row {
        int capMode;
        const char* node;
    };
    const char* const modes[] = {"commonMode", "videoMode", "portraitMode", "nightMode", "stickerMode",
                                 "dualViewVideoMode", "idPhotoMode"};
    for (const Row& r : {Row{0, "commonMode"}, Row{9, "videoMode"}, Row{3, "portraitMode"}, Row{5, "nightMode"},
                         Row{8, "stickerMode"}, Row{24, "idPhotoMode"}}) {
        SCOPED_TRACE(r.capMode);
        fbv1::resetEntryState();
        fbtest::DriverRequest req(true, r.capMode);
        twoFaces(req);
        log_.take();
        ASSERT_EQ(android::faceBeautyRegisterV1(req.get()), 0);
        const std::vector<LogLine> lines = log_.take();
        for (const char* mode : modes) {
            const std::string node = std::string("nodePath: ") + mode + ".front.snapshot, paramTypeLength";
            // The common node is also the fallback of a mode node the file lacks.
            if (std::strcmp(mode, r.node) == 0)
                EXPECT_GT(fbtest::countLogged(lines, node), 0) << mode;
            else if (std::strcmp(mode, "commonMode") != 0)
                EXPECT_EQ(fbtest::countLogged(lines, node), 0) << mode;
        }
        android::faceBeautyUnregisterV1(req.get());
    }
}

TEST_F(V1Entries, RegisterFailuresAndALibraryFlagWithoutTheBeautyBit) {
    fbtest::DriverRequest req(false, 0);
    twoFaces(req);
    log_.take();
    EXPECT_EQ(android::faceBeautyRegisterV1(nullptr), -2);
    EXPECT_EQ(fbv1test::exactLines(log_.take(), "param_ptr is null, return"), 1u);
    EXPECT_EQ(android::faceBeautyProcessV1(nullptr), -2);

    writeParams(paramFile(12, 0, 0, 0, 3));
    const fbv1test::Run off = runCapture(req);
    EXPECT_EQ(off.registerStatus, 0);
    EXPECT_EQ(gTzRiveDezoduZur, nullptr);
    EXPECT_EQ(off.before, off.after);
    EXPECT_GE(logged("mDIZHandle is NULL!!!"), 1);
    android::faceBeautyUnregisterV1(req.get());

    writeParams(paramFile(12));
    root_.useVariant("rivedezoduzur-notable", "libTZAlgoCamRiveDezoduZur.so");
    EXPECT_EQ(android::faceBeautyRegisterV1(req.get()), -3);
    lines_ = log_.take();
    EXPECT_EQ(fbtest::countLogged(lines_, "loadAlgoAPI failed! ret = 1"), 1);
    EXPECT_EQ(fbv1test::exactLines(lines_, "faceBeautyLoadlib_V1 fail, return"), 1u);
    EXPECT_FALSE(android::hasRegisteredV1());
    // The adapter of the failed load stays; the next register loads it again and fails again.
    EXPECT_EQ(android::faceBeautyRegisterV1(req.get()), -3);
    EXPECT_EQ(fbtest::countLogged(log_.take(), "loadAlgoAPI failed! ret = 1"), 1);
    EXPECT_FALSE(android::hasRegisteredV1());
    android::faceBeautyUnregisterV1(req.get());
    EXPECT_EQ(gTzRiveDezoduZur, nullptr);
    EXPECT_EQ(ownAllocations(), 0u) << DIZMemTrace::report();
}

// No memory for the library's adapter: the error line and -3, nothing bound.
TEST_F(V1Entries, AnAdapterThatCannotBeMadeFailsTheRegister) {
    if (!allocfault::available()) GTEST_SKIP() << "no allocation faults in this build";
    writeParams(paramFile(12));
    fbtest::DriverRequest req(false, 0);
    twoFaces(req);
    log_.take();
    allocfault::atSize(sizeof(android::DIZAlgoBase_V2), [] { throw std::bad_alloc(); });
    const int status = android::faceBeautyRegisterV1(req.get());
    allocfault::atSize(0, nullptr);
    EXPECT_EQ(status, -3);
    EXPECT_EQ(fbtest::moduleLines(log_.take(), "ERROR", "construct DIZAlgoBase_V2 failed!"), 1);
    EXPECT_EQ(gTzRiveDezoduZur, nullptr);
    EXPECT_FALSE(android::hasRegisteredV1());
    android::faceBeautyUnregisterV1(req.get());
    EXPECT_EQ(ownAllocations(), 0u) << DIZMemTrace::report();
}

// No memory for the original-mode set: the files cannot be read into the sets, and the
// registration goes on.
TEST_F(V1Entries, ParameterSetThatCannotBeAllocatedLeavesTheFilesUnread) {
    writeParams(paramFile(12));
    fbtest::DriverRequest req(false, 0);
    twoFaces(req);
    // Once through, so that the first registration's one-time allocations are behind.
    ASSERT_EQ(android::faceBeautyRegisterV1(req.get()), 0);
    android::faceBeautyUnregisterV1(req.get());
    log_.take();
    DIZMemTrace::failNthAllocation(5, DIZMemTrace::Kind::Native);  // the original-mode set
    const int status = android::faceBeautyRegisterV1(req.get());
    DIZMemTrace::clearFaults();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(fbv1test::exactLines(log_.take(), "read json failed! error = -4"), 1u);
    ASSERT_NE(fbv1::beautyHandle(), nullptr);
    EXPECT_EQ(fbv1::beautyHandle()->faceBeautyParam->mOriginalSet, nullptr);
    EXPECT_TRUE(android::hasRegisteredV1());
    EXPECT_EQ(android::faceBeautyProcessV1(req.get()), 0);
    android::faceBeautyUnregisterV1(req.get());
    EXPECT_EQ(ownAllocations(), 0u) << DIZMemTrace::report();
}

// Register and the handle's release forget the capture mode and camera, so the next
// initialisation builds a new handle; both clear the initialised flag.
TEST_F(V1Entries, RegisterAndReleaseForgetTheCaptureOfTheHandle) {
    // A file without the library flag keeps its start value 7, which binds the library.
    std::string noFlag = fbtest::paramFile(12);
    const std::string flag = "\"facebeauty_algo_lib_flag\": 7,";
    for (size_t at; (at = noFlag.find(flag)) != std::string::npos;) noFlag.erase(at, flag.size());
    writeParams(noFlag);
    fbtest::DriverRequest req(true, 0);
    twoFaces(req);
    const std::string forgotten = "fb capMode: 0, g_lastCapMode: 37, cameraId: 1, g_lastCameraId: -1";
    log_.take();
    ASSERT_EQ(fbv1::facebeauty_algo_init_V1(req.get()), 0);
    EXPECT_EQ(fbv1test::exactLines(log_.take(), forgotten), 1u);
    ASSERT_EQ(android::faceBeautyRegisterV1(req.get()), 0);
    log_.take();
    ASSERT_EQ(android::faceBeautyRegisterV1(req.get()), 0);
    lines_ = log_.take();
    EXPECT_EQ(fbv1test::exactLines(lines_, forgotten), 1u);
    EXPECT_EQ(fbv1test::matchingLines(lines_, "free g_faceBeautyHandle 0x[0-9a-f]+"), 1u);
    EXPECT_NE(gTzRiveDezoduZur, nullptr);
    // A failed register clears the flag a successful one set.
    EXPECT_EQ(android::faceBeautyRegisterV1(nullptr), -2);
    EXPECT_FALSE(android::hasRegisteredV1());
    ASSERT_TRUE(fbv1::entryState().algoInitDone);
    EXPECT_EQ(fbv1::faceBeauty_uninit_V1(), 0);
    EXPECT_FALSE(fbv1::entryState().algoInitDone);
    log_.take();
    ASSERT_EQ(fbv1::facebeauty_algo_init_V1(req.get()), 0);
    EXPECT_EQ(fbv1test::exactLines(log_.take(), forgotten), 1u);
    // A raw capture stops the initialisation with 0, and register leaves the flag clear.
    fbtest::DriverRequest raw(true, 0, DIZ_FMT_RAW16);
    twoFaces(raw);
    ASSERT_TRUE(fbv1::entryState().algoInitDone);
    EXPECT_EQ(fbv1::facebeauty_algo_init_V1(raw.get()), 0);
    EXPECT_EQ(android::faceBeautyRegisterV1(raw.get()), 0);
    EXPECT_EQ(fbv1test::exactLines(log_.take(), "current format is raw and return"), 2u);
    EXPECT_FALSE(fbv1::entryState().algoInitDone);
}

// Until an initialisation stores a geometry the last one is -1 in all four words: a buffer that
// reads as raw to the pre-initialisation stops it, and the process compares against the start.
TEST_F(V1Entries, ProcessBeforeAnyStoredGeometryComparesWithMinusOne) {
    writeParams(paramFile(12));
    fbv1::resetEntryState();
    fbtest::DriverRequest req(true, 0);
    twoFaces(req);
    DizHostBuffers::misreportFormatOnNthLock(1, DIZ_FMT_RAW16);
    EXPECT_EQ(android::faceBeautyRegisterV1(req.get()), 0);
    ASSERT_FALSE(fbv1::entryState().algoInitDone);
    DizHostBuffers::misreportFormatOnNthLock(2, DIZ_FMT_RAW16);  // the process's own lock is the first
    log_.take();
    android::faceBeautyProcessV1(req.get());
    DizHostBuffers::clearLockFaults();
    const std::vector<LogLine> lines = log_.take();
    EXPECT_EQ(fbv1test::exactLines(lines, "current format is raw and return"), 1u);
    EXPECT_EQ(fbv1test::exactLines(lines, "input [96, 64, 128, 72], last input[-1, -1, -1, -1]"), 1u);
    android::faceBeautyUnregisterV1(req.get());
}

// With the alignment parameter the initialisation rounds stride and scanline up to 64.
TEST_F(V1Entries, TheStrideAlignmentRoundsUpToSixtyFour) {
    writeParams(paramFile(12));
    fbtest::DriverRequest req(true, 0, DIZ_FMT_NV21, 65, 65);
    twoFaces(req);
    req.set("is_fb_stride_need_aligment", "1");
    DizBufferPlanes planes;
    ASSERT_EQ(android::DIZBufferManager::getLockPlanes(req.get()->dizInputBuff[0].imageBuffer, &planes, 51, -1), 0);
    ASSERT_EQ(planes.planes[0].rowStride, 96u);  // the host's row pitch
    ASSERT_EQ(planes.planes[0].scanline, 72u);
    ASSERT_EQ(android::faceBeautyRegisterV1(req.get()), 0);
    EXPECT_EQ(fbv1::entryState().lastInitStride, 128);
    EXPECT_EQ(fbv1::entryState().lastInitScanline, 128);
    EXPECT_EQ(fbv1::entryState().lastInitWidth, 65);
}

TEST_F(V1Entries, RegisterWithAnInitVersionAndUltraHdrOffInitialisesTheFixedGeometry) {
    writeParams(paramFile(12));
    DIZJsonParser::setJsonInts("com.tavro.diz.params.fb.fbinitversion", {2});
    fbtest::DriverRequest req(false, 0);
    twoFaces(req);
    mark();
    ASSERT_EQ(android::faceBeautyRegisterV1(req.get()), 0);
    EXPECT_EQ(journalCount("init width=3328 height=2464 stride=3328 scanline=2464"), 1);
    EXPECT_EQ(journalCount("format=5"), 1);
    // Another geometry with an init version set keeps the initialisation.
    ASSERT_EQ(android::faceBeautyProcessV1(req.get()), 0);
    EXPECT_EQ(journalCount("algoInitHandle"), 1);
}

// Another application's request: the register's soften-whiten stage is told that nothing was
// initialised yet, so it initialises with init version 0 (a new geometry) and 1, not with 2.
TEST_F(V1Entries, RegisterForAnotherApplicationInitialisesByTheInitVersion) {
    writeParams(paramFile(12));
    for (const auto& [version, inits] : {std::pair{0, 1}, {1, 1}, {2, 0}}) {
        SCOPED_TRACE(version);
        fbv1::resetEntryState();
        DIZJsonParser::setJsonInts("com.tavro.diz.params.fb.fbinitversion", {version});
        fbtest::DriverRequest req(true, 0);
        twoFaces(req);
        req.set("diz_facebeauty_params", R"({"isOpen": 1, "fbParam": "40,0,0,0,0,0,0,0,30"})");
        mark();
        ASSERT_EQ(android::faceBeautyRegisterV1(req.get()), 0);
        EXPECT_EQ(fbv1test::exactLines(log_.take(), "faceBeautyMode: 16"), 1u);
        EXPECT_EQ(journalCount("algoInitHandle"), inits) << ::testing::PrintToString(journal());
        android::faceBeautyUnregisterV1(req.get());
    }
    DIZJsonParser::clearJsonValues();
}

// The pre-initialisation stops without a buffer, without its geometry, or without a handle; the
// handle's users stop without it or its process factory.
TEST_F(V1Entries, PreInitialisationAndHandleUsersStopWithoutWhatTheyNeed) {
    writeParams(paramFile(12));
    fbtest::DriverRequest req(true, 0);
    twoFaces(req);
    void* buffer = req.get()->dizInputBuff[0].imageBuffer;
    req.get()->dizInputBuff[0].imageBuffer = nullptr;
    log_.take();
    EXPECT_EQ(fbv1::facebeauty_algo_init_V1(req.get()), -2);
    EXPECT_EQ(fbv1test::exactLines(lines_ = log_.take(), "no buffer info, return X"), 1u);
    EXPECT_EQ(fbv1test::exactLines(lines_, "fbinitversion is 0"), 1u);
    EXPECT_EQ(fbv1::facebeauty_algo_init_V1(nullptr), -1);
    EXPECT_EQ(fbv1test::matchingLines(log_.take(), "param : .* is nullptr"), 1u);
    req.get()->dizInputBuff[0].imageBuffer = buffer;
    DizHostBuffers::failAllLocks(true);
    EXPECT_EQ(fbv1::facebeauty_algo_init_V1(req.get()), -2);
    DizHostBuffers::clearLockFaults();
    EXPECT_EQ(fbv1test::exactLines(log_.take(), "no buffer info, return X"), 1u);
    // The face blocks, then the handle.
    DIZMemTrace::failNthAllocation(3, DIZMemTrace::Kind::Native);
    const int status = fbv1::facebeauty_algo_init_V1(req.get());
    DIZMemTrace::clearFaults();
    EXPECT_EQ(status, -3);
    EXPECT_EQ(fbv1test::exactLines(log_.take(), "faceBeauty_init fail, return"), 1u);
    EXPECT_EQ(fbv1::beautyHandle(), nullptr);

    EXPECT_EQ(android::faceBeautyPreprocessV1(req.get()), -2);
    EXPECT_EQ(fbv1test::exactLines(log_.take(), "faceBeautyHandle is null, return"), 1u);
    EXPECT_EQ(fbv1::faceBeauty_uninit_V1(), 0);
    EXPECT_EQ(fbv1test::exactLines(log_.take(), "faceBeautyHandle is null, return"), 1u);
    ASSERT_EQ(android::faceBeautyRegisterV1(req.get()), 0);
    ASSERT_NE(fbv1::beautyHandle(), nullptr);
    fbv1::ProcessFactoryV1* factory = fbv1::beautyHandle()->processFactory;
    fbv1::beautyHandle()->processFactory = nullptr;
    log_.take();
    EXPECT_EQ(android::faceBeautyPreprocessV1(req.get()), -2);
    fbv1::beautyHandle()->processFactory = factory;
    EXPECT_EQ(fbv1test::exactLines(log_.take(), "processFactory is null, return"), 1u);
    EXPECT_EQ(android::faceBeautyPreprocessV1(req.get()), 0);
}

TEST_F(V1Entries, TimeAndMemoryEstimate) {
    android::AlgoInfoData info;
    info.width = 4096;
    info.height = 4096;
    info.runTimeMemSize = 7;
    fbv1::entryState().lastProcessTimeUs = 1000;  // a run of 1 ms after the start estimate of 480 ms
    EXPECT_EQ(android::faceBeautyGetInfoFuncV1(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 240);
    EXPECT_EQ(info.runTimeMemSize, 7);
    info.width = 4000;
    info.height = 3000;
    android::faceBeautyGetInfoFuncV1(&info);
    EXPECT_EQ(info.processTimeEstimate, 120);
    EXPECT_EQ(info.runTimeMemSize, 114);
    info.width = 0xFFFFFF;  // the largest image still estimated
    info.height = 1;
    android::faceBeautyGetInfoFuncV1(&info);
    EXPECT_EQ(info.runTimeMemSize, 159);
    EXPECT_EQ(android::faceBeautyGetInfoFuncV1(nullptr), 0);
    EXPECT_EQ(android::faceBeautyCancelV1(nullptr), 0);
}

TEST_F(V1Entries, DebugFile) {
    fbv1::FbCommand c;
    log_.take();
    EXPECT_EQ(fbv1::faceBeauty_debug_V1(&c), -13);
    EXPECT_EQ(fbv1test::exactLines(log_.take(), "fb simulation file is not exited, not do simulation!!!"), 1u);
    for (int k = 6; k <= 9; ++k) EXPECT_EQ(fbv1test::commandWord(c, k), 1) << k;
    EXPECT_EQ(fbv1::entryState().debugLevel, 2);
    // The marker wants its colon as the ninth character.
    root_.write(root_.camera("config/fbparam.txt"), "FbParams-\nname0\n5\nname1\n6\n");
    EXPECT_EQ(fbv1::faceBeauty_debug_V1(&c), 0);
    EXPECT_EQ(c.DIZFbEnable, 0);
    EXPECT_EQ(fbv1::entryState().debugLevel, 0);
    std::string full = "header\nFbParams:\n";
    for (int n = 0; n < 45; ++n) full += "name" + std::to_string(n) + "\n" + std::to_string(100 + n) + "\n";
    root_.write(root_.camera("config/fbparam.txt"), full);
    EXPECT_EQ(fbv1::faceBeauty_debug_V1(&c), 0);
    EXPECT_EQ(fbv1test::matchingLines(log_.take(), "drawmarks: 110, fbparamFileExisted: 114, countryRegion: 115, "
                                                   "human_type: 116, raceType: 117, dump_time: [0-9]+, "
                                                   "currentTime: .+"),
              1u);
    EXPECT_EQ(fbv1::entryState().debugLevel, 100);
    EXPECT_EQ(c.fbdump, 101);
    EXPECT_EQ(c.dumpEnable, 103);
    EXPECT_EQ(c.drawmarks, 110);
    // Words 6 to 9 take values 4 to 7; the stages' switch is the ninth word.
    for (int k = 6; k <= 9; ++k) EXPECT_EQ(fbv1test::commandWord(c, k), 98 + k) << k;
    EXPECT_EQ(c.DIZFbEnable, 106);
    EXPECT_EQ(c.simWidth, 112);
    EXPECT_EQ(c.raceType, 117);
    EXPECT_EQ(c.human_type, 116);
    EXPECT_EQ(c.simulated[0], 118);
    EXPECT_EQ(c.simulated2[16], 144);
    EXPECT_GT(c.dump_time, 0);
}

}  // namespace

namespace {

class V1TenBit : public fbv1test::V1Bench {};

// With an init version the ten-bit flag is set by either parameter; a raw buffer's format does not
// change it, an NV21 one clears it.
TEST_F(V1TenBit, AnInitVersionTakesTheTenBitFlagFromEitherParameter) {
    writeParams(fbv1test::paramFile(12));
    struct Row {
        const char* tenBits;  // null: absent
        const char* ultraHdr;
        uint32_t format;
        bool tenBit;
    };
    const Row rows[] = {
        {"1", "0", DIZ_FMT_NV21, true},  {"0", "0", DIZ_FMT_NV21, false},  {nullptr, "0", DIZ_FMT_NV21, false},
        {"0", "1", DIZ_FMT_RAW16, true}, {"1", "1", DIZ_FMT_RAW16, true},  {nullptr, "1", DIZ_FMT_RAW16, true},
        {"1", "1", DIZ_FMT_NV21, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.tenBits != nullptr ? r.tenBits : "-") + "/" + r.ultraHdr + "/" +
                     std::to_string(r.format));
        fbv1::resetEntryState();
        DIZJsonParser::setJsonInts("com.tavro.diz.params.fb.fbinitversion", {2});
        fbtest::DriverRequest req(true, 0, r.format);
        fbv1test::twoFaces(req);
        if (r.tenBits != nullptr) req.set("10bits_enable", r.tenBits);
        req.set("ultra_hdr_enable", r.ultraHdr);
        ASSERT_EQ(android::faceBeautyRegisterV1(req.get()), 0);
        EXPECT_TRUE(fbv1::entryState().algoInitDone);
        EXPECT_EQ(fbv1::entryState().lastTenBit, r.tenBit);
        android::faceBeautyUnregisterV1(req.get());
    }
    DIZJsonParser::clearJsonValues();
}

// The init record carries the library's code of the capture's format.
TEST_F(V1TenBit, TheInitRecordTakesTheLibraryFormatCode) {
    writeParams(fbv1test::paramFile(12));
    struct Row {
        uint32_t format;
        const char* code;
    };
    for (const Row& r : {Row{DIZ_FMT_YCBCR_420_888, "format=6 "}, Row{DIZ_FMT_P010, "format=9 "},
                         Row{DIZ_FMT_P010_QC, "format=9 "}, Row{DIZ_FMT_Y8, "format=0 "}}) {
        SCOPED_TRACE(r.format);
        fbv1::resetEntryState();
        fbtest::DriverRequest req(false, 0, r.format);
        fbv1test::twoFaces(req);
        mark();
        ASSERT_EQ(android::faceBeautyRegisterV1(req.get()), 0);
        EXPECT_EQ(journalCount(r.code), 1) << ::testing::PrintToString(journal());
        android::faceBeautyUnregisterV1(req.get());
    }
}

// A format the library has no code for leaves the own path's ten-bit flag as the request gave it
// (clear): no new initialisation, and the stages are told of an eight-bit image.
TEST_F(V1TenBit, AFormatWithoutALibraryCodeStaysEightBit) {
    writeParams(fbv1test::paramFile(12));
    fbv1::resetEntryState();
    fbtest::DriverRequest req(true, 0);
    fbv1test::twoFaces(req);
    ASSERT_EQ(android::faceBeautyRegisterV1(req.get()), 0);
    mark();
    DizHostBuffers::misreportFormatOnNthLock(1, 0x7777);
    ASSERT_EQ(android::faceBeautyProcessV1(req.get()), 0);
    DizHostBuffers::clearLockFaults();
    EXPECT_EQ(logged("fb process bufferPlanes.format: 30583, inImageData.pixel_format"), 1);
    EXPECT_FALSE(fbv1::entryState().lastTenBit);
    EXPECT_EQ(journalCount("tenBit=1"), 0) << ::testing::PrintToString(journal());
    EXPECT_EQ(journalCount("init width="), 0) << ::testing::PrintToString(journal());
    android::faceBeautyUnregisterV1(req.get());
}

TEST_F(V1TenBit, ATenBitCaptureWithoutUltraHdrTakesModeThree) {
    writeParams(fbv1test::paramFile(12));
    for (const bool ultraHdr : {false, true}) {
        fbv1::resetEntryState();
        fbtest::DriverRequest req(true, 0, DIZ_FMT_P010);
        fbv1test::twoFaces(req);
        if (ultraHdr) req.set("ultra_hdr_enable", "1");
        ASSERT_EQ(android::faceBeautyRegisterV1(req.get()), 0);
        ASSERT_NE(fbv1::beautyHandle(), nullptr);
        EXPECT_EQ(fbv1::beautyHandle()->mode, ultraHdr ? 12 : 3);
        EXPECT_TRUE(fbv1::entryState().lastTenBit);
        android::faceBeautyUnregisterV1(req.get());
    }
}

}  // namespace
