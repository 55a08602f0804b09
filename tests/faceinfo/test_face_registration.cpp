// Registration of face information: binding, the face-information mode, the debug switches, the
// register-time settings and the info report, both generations.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "DIZCmdThread.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "PointerText.h"
#include "dizandroid/PropertyTable.h"
#include "face_request.h"
#include "faceinfo/FaceInfoCommon.h"
#include "faceinfo/FaceInfoEntries.h"
#include "faceinfo/v0/ffd/FaceHandles.h"
#include "faceinfo/v0/ffd/FaceSdkBinding.h"
#include "faceinfo/v0/skindetect/SkinDetect.h"
#include "faceinfo/v1/skindetect/SkinDetectV3.h"

#include "new_fault.h"

using namespace facetest;

namespace {

bool logged(const std::vector<LogLine>& lines, const std::string& text) {
    for (const LogLine& l : lines)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

bool endsWith(const std::vector<LogLine>& lines, const std::string& text) {
    for (const LogLine& l : lines)
        if (l.text.size() >= text.size() && l.text.compare(l.text.size() - text.size(), text.size(), text) == 0)
            return true;
    return false;
}

class FaceRegistration : public ::testing::Test {
protected:
    void SetUp() override {
        g_dizInterfaceLogInfo.mask[0][DIZ_LOG_INFO] = ~0ULL;
        g_dizInterfaceLogInfo.mask[1][DIZ_LOG_INFO] = ~0ULL;
        root.write(root.camera("fb_model/beauty_body.bin"), "MODEL");
        DIZJsonParser::clearJsonValues();
        dizandroid::clearProperties();
        g_PropEnableFlag = false;
    }
    void TearDown() override {
        android::faceInfoUnregisterV0(nullptr);
        android::faceInfoUnregisterV1(nullptr);
        faceinfo::resetStatics(0);
        faceinfo::resetStatics(1);
        g_dizInterfaceLogInfo.mask[0][DIZ_LOG_INFO] = 0;
        g_dizInterfaceLogInfo.mask[1][DIZ_LOG_INFO] = 0;
        DIZJsonParser::clearJsonValues();
        g_PropEnableFlag = false;
    }
    int32_t modeV0() {
        auto* h = faceinfo::handleV0();
        return h != nullptr && h->faceInfoFactoryPtr->strategy() != nullptr ? h->faceInfoFactoryPtr->strategy()->mask()
                                                                              : -1;
    }
    FaceRoot root;
};

struct ModeRow {
    int version;
    int skin;      // feature flag bit 30
    int parallel;  // "face_info_sd_parallel"
    int mode;      // logged
    int strategy;  // generation 0's strategy mask
    int modeV1;
};

TEST_F(FaceRegistration, ModeFromTheFaceBeautyFile) {
    const ModeRow rows[] = {
        {0, 0, 0, 3, 3, 3},    {0, 1, 0, 7, 7, 7},    {0, 1, 1, 11, 7, 11}, {1, 0, 1, 18, 18, 3},
        {2, 1, 0, 22, 22, 7},  {2, 1, 1, 26, 26, 11}, {3, 1, 0, 7, 7, 7},
    };
    for (const ModeRow& r : rows) {
        SCOPED_TRACE(std::to_string(r.version) + "/" + std::to_string(r.skin) + "/" + std::to_string(r.parallel));
        root.fbDefault(r.version, r.parallel, 1, r.skin ? (1 << 30) : (1 << 29));
        FaceRequest request;
        LogCapture log;
        ASSERT_EQ(android::faceInfoRegisterV0(request.get()), 0);
        EXPECT_TRUE(logged(log.take(), "init featureFlag: {1, " + std::to_string(r.skin ? (1 << 30) : (1 << 29)) +
                                           "}, faceInfoMode: " + std::to_string(r.mode) + ", countryRegion: 0"));
        EXPECT_EQ(modeV0(), r.strategy);
        android::faceInfoUnregisterV0(request.get());
        EXPECT_EQ(faceinfo::handleV0(), nullptr);
        EXPECT_EQ(g_ai_face_detect_lib, nullptr);
        // Generation 1 takes only the skin bits.
        ASSERT_EQ(android::faceInfoRegisterV1(request.get()), 0);
        EXPECT_TRUE(logged(log.take(), "faceInfoMode: " + std::to_string(r.modeV1) + ", countryRegion: 0, isGroupPhoto: 0"));
        EXPECT_TRUE(faceinfo::handleV1()->faceInfoFactoryPtr->hasStrategy());
        android::faceInfoUnregisterV1(request.get());
    }
    // No file: every value 0, mode 3.
    ::remove(root.camera("fb_default").c_str());
    FaceRequest request;
    ASSERT_EQ(android::faceInfoRegisterV0(request.get()), 0);
    EXPECT_EQ(modeV0(), 3);
    EXPECT_EQ(faceinfo::bindingValues(0).genderIsoThreshold, 0.0f);
}

// The file's node is the request's camera's: camera 1 reads "front", any other "back".
TEST_F(FaceRegistration, ModeFromTheCamerasNode) {
    auto node = [](int value) {
        return "{\"snapshot\": {\"other_params\": {}, \"feature_flag\": {\"enable\": 1, \"value\": " +
               std::to_string(value) + "}}}";
    };
    root.write(root.camera("fb_default"), "{\"facebeauty_version_id\": 12, \"front\": " + node(1 << 30) +
                                              ", \"back\": " + node(1 << 29) + "}");
    struct Row {
        int cameraId, capMode, mode;
    };
    for (const Row& r : {Row{1, 0, 7}, Row{0, 1, 3}}) {
        SCOPED_TRACE(r.cameraId);
        FaceRequest request;
        request.get()->cameraId = r.cameraId;
        request.get()->capMode = static_cast<android::DIZCapMode>(r.capMode);
        LogCapture log;
        ASSERT_EQ(android::faceInfoRegisterV0(request.get()), 0);
        EXPECT_EQ(modeV0(), r.mode);
        android::faceInfoUnregisterV0(request.get());
        log.take();
        ASSERT_EQ(android::faceInfoRegisterV1(request.get()), 0);
        EXPECT_TRUE(logged(log.take(), "faceInfoMode: " + std::to_string(r.mode) + ", countryRegion: 0, isGroupPhoto: 0"));
        android::faceInfoUnregisterV1(request.get());
    }
}

TEST_F(FaceRegistration, FailuresAndASecondRegister) {
    root.fbDefault(0, 0, 0, 0);
    const size_t objects = DIZMemTrace::outstanding(DIZMemTrace::Kind::Object).count;
    FaceRequest request;
    const size_t withRequest = DIZMemTrace::outstanding(DIZMemTrace::Kind::Object).count;
    EXPECT_EQ(android::faceInfoRegisterV0(nullptr), -2);
    for (int (*init)(android::AlgoProcessData*) : {android::faceInfo_init, android::faceInfoInitV1}) {
        LogCapture nullLog;
        EXPECT_EQ(init(nullptr), -2);
        const std::vector<LogLine> lines = nullLog.take();
        EXPECT_EQ(linesAt(lines, "INFO", "E"), 1u);
        EXPECT_EQ(linesAt(lines, "ERROR", "param is null, return"), 1u);
    }
    ASSERT_EQ(android::faceInfoRegisterV0(request.get()), 0);
    faceinfo::FaceInfoHandle* first = faceinfo::handleV0();
    LogCapture log;
    EXPECT_EQ(android::faceInfoRegisterV0(request.get()), -1);
    EXPECT_TRUE(logged(log.take(), "g_faceInfoHandle is not null, needn't init"));
    EXPECT_EQ(faceinfo::handleV0(), first);
    EXPECT_EQ(android::faceInfoUnregisterV0(request.get()), 0);
    EXPECT_EQ(android::faceInfo_uninit(), -1);
    // Debug without a handle reports instead of writing through null.
    EXPECT_EQ(android::faceInfo_debug(), -1);
    EXPECT_EQ(android::faceInfoDebugV1(), -1);
    // Missing library, missing symbol, version 2 without the extended detection.
    struct Row {
        const char* variant;
        int version;
    };
    for (const Row& row : {Row{"-", 0}, Row{"stface-no-detect", 0}, Row{"stface-no-detect-ex", 2}}) {
        FaceRoot other;
        other.fbDefault(row.version, 0, 0, 0);
        if (std::string(row.variant) == "-") other.removeLib("libstface_fd_api.so");
        else other.useVariant(row.variant, "libstface_fd_api.so");
        FaceRequest req;
        EXPECT_EQ(android::faceInfoRegisterV0(req.get()), -3) << row.variant;
        EXPECT_EQ(faceinfo::handleV0(), nullptr);
        android::faceInfoUnregisterV0(req.get());
    }
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Object).count, withRequest);
    request.r.reset();
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Object).count, objects);
}

// Unregister keeps its generation's entries out until its last line, the library unload included:
// another thread cannot take the generation's entry mutex while the closing "X" is logged.
std::atomic<int> gEntryGeneration{-1};
std::atomic<int> gEntryFreeAtX{-1};
void entryProbe(const struct __android_logger_data*, const char* message) {
    const std::string text = message != nullptr ? message : "";
    const char* fn = gEntryGeneration == 0 ? "faceInfoUnregisterV0()" : "faceInfoUnregisterV1()";
    if (text.find(fn) == std::string::npos || text.size() < 5 || text.compare(text.size() - 5, 5, "()  X") != 0)
        return;
    std::thread other([] {
        std::recursive_mutex& m = faceinfo::statics(gEntryGeneration).entryMutex;
        const bool free = m.try_lock();
        if (free) m.unlock();
        gEntryFreeAtX = free ? 1 : 0;
    });
    other.join();
}

TEST_F(FaceRegistration, UnregisterHoldsItsGenerationsEntries) {
    root.fbDefault(0, 0, 0, 0);
    struct Gen {
        int (*reg)(android::AlgoProcessData*);
        int (*unreg)(android::AlgoProcessData*);
    };
    const Gen gens[] = {{android::faceInfoRegisterV0, android::faceInfoUnregisterV0},
                        {android::faceInfoRegisterV1, android::faceInfoUnregisterV1}};
    for (int g = 0; g < 2; ++g) {
        SCOPED_TRACE(g);
        FaceRequest request;
        ASSERT_EQ(gens[g].reg(request.get()), 0);
        gEntryGeneration = g;
        gEntryFreeAtX = -1;
        __android_log_set_minimum_priority(ANDROID_LOG_VERBOSE);
        __android_log_set_logger(&entryProbe);
        EXPECT_EQ(gens[g].unreg(request.get()), 0);
        __android_log_set_logger(__android_log_stderr_logger);
        EXPECT_EQ(gEntryFreeAtX, 0) << "the closing line was not seen, or the entries were open";
    }
}

// A handle or a factory that cannot be created fails the register with -3, both generations; a
// handle that cannot be had leaves none.
TEST_F(FaceRegistration, AHandleThatCannotBeCreated) {
    root.fbDefault(0, 0, 0, 0);
    struct Row {
        const char* name;
        size_t bytes;
        int (*reg)(android::AlgoProcessData*);
        int (*unreg)(android::AlgoProcessData*);
        std::function<bool()> noHandle;
        const char* line;
    };
    const char* noHandle = "mFaceInfoHandle is null, memory alloc failed, return";
    const char* noFactory = "g_faceInfoHandle->faceInfoFactoryPtr is null, memory alloc failed, return";
    const Row rows[] = {
        {"generation 0", sizeof(faceinfo::FaceInfoHandle), android::faceInfoRegisterV0, android::faceInfoUnregisterV0,
         [] { return faceinfo::handleV0() == nullptr; }, noHandle},
        {"generation 1", sizeof(faceinfo::FaceInfoHandleV1), android::faceInfoRegisterV1, android::faceInfoUnregisterV1,
         [] { return faceinfo::handleV1() == nullptr; }, noHandle},
        {"factory 0", sizeof(FaceInfoFactory), android::faceInfoRegisterV0, android::faceInfoUnregisterV0,
         [] { return faceinfo::handleV0()->faceInfoFactoryPtr == nullptr; }, noFactory},
        {"factory 1", sizeof(FaceInfoFactoryV1), android::faceInfoRegisterV1, android::faceInfoUnregisterV1,
         [] { return faceinfo::handleV1()->faceInfoFactoryPtr == nullptr; }, noFactory},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FaceRequest request;
        LogCapture log;
        gFailBytes = row.bytes;
        EXPECT_EQ(row.reg(request.get()), -3);
        EXPECT_EQ(gFailBytes.load(), 0u);
        gFailBytes = 0;
        EXPECT_EQ(linesAt(log.take(), "ERROR", row.line), 1u);
        EXPECT_TRUE(row.noHandle());
        row.unreg(request.get());
    }
}

// A first-generation strategy whose attribute handle cannot be had is not kept.
TEST_F(FaceRegistration, FirstGenerationStrategyWithoutAHandleIsNotKept) {
    root.fbDefault(0, 0, 0, 0);
    FaceRequest request;
    ASSERT_EQ(android::faceInfoLoadlib(request.get()), 0);
    for (bool fail : {false, true}) {
        SCOPED_TRACE(fail);
        FaceInfoParam_t p{};
        p.modelPath = "/odm/etc/camera/";
        p.faceInfoMode = 3;
        p.debugLevel = 4;
        LogCapture log;
        gPassBytes = 0;
        gFailBytes = fail ? sizeof(FaceAttrHandle) : 0;
        {
            FaceInfoFactory factory(&p);
            EXPECT_EQ(gFailBytes.load(), 0u);
            EXPECT_EQ(factory.strategy() != nullptr, !fail);
        }
        gFailBytes = 0;
        EXPECT_EQ(logged(log.take(), "strategy of faceInfoMode 3 is incomplete, none kept"), fail);
    }
    android::faceInfoUnLoadlib();
}

// Each strategy logs its image object and then its stages, in the mask's order, at error level; a
// debug level below it keeps them quiet.
TEST_F(FaceRegistration, StrategiesLogTheObjectsTheyMakeInOrder) {
    root.fbDefault(0, 0, 0, 0);
    FaceRequest request;
    ASSERT_EQ(android::faceInfoLoadlib(request.get()), 0);
    using Names = std::vector<std::string>;
    const std::pair<int32_t, Names> rows[] = {
        {1, {"mFaceInfo", "mFaceInfoDecratorFFD"}},
        {3, {"mFaceInfo", "mFaceInfoDecratorFFD", "mFaceInfoDecratorAttr"}},
        {7, {"mFaceInfo", "mFaceInfoDecratorFFD", "mFaceInfoDecratorAttr", "mFaceInfoDecratorSd"}},
        {18, {"mFaceInfo", "mFaceInfoDecratorFFDNew", "mFaceInfoDecratorAttr"}},
        {22, {"mFaceInfo", "mFaceInfoDecratorFFDNew", "mFaceInfoDecratorAttr", "mFaceInfoDecratorSd"}},
        {26, {"mFaceInfo", "mFaceInfoDecratorFFDNew", "mFaceInfoDecratorSd_parallel", "mFaceInfoDecratorAttr"}},
    };
    for (const auto& [mask, names] : rows) {
        for (const int level : {1, 0}) {
            SCOPED_TRACE(std::to_string(mask) + " at level " + std::to_string(level));
            FaceInfoParam_t p{};
            p.modelPath = "/odm/etc/camera/";
            p.faceInfoMode = mask;
            p.debugLevel = level;
            LogCapture log;
            FaceInfoFactory factory(&p);
            const FaceInfoStratery* st = factory.strategy();
            ASSERT_NE(st, nullptr);
            const std::map<std::string, const void*> made = {
                {"mFaceInfo", st->mFaceInfo},
                {"mFaceInfoDecratorFFD", st->mFaceInfoDecratorFFD},
                {"mFaceInfoDecratorFFDNew", st->mFaceInfoDecratorFFDNew},
                {"mFaceInfoDecratorAttr", st->mFaceInfoDecratorAttr},
                {"mFaceInfoDecratorSd", st->mFaceInfoDecratorSd},
                {"mFaceInfoDecratorSd_parallel", st->mFaceInfoDecratorSd_parallel},
            };
            Names want, got;
            if (level >= 1)
                for (const std::string& n : names) want.push_back("]: " + n + ":" + pointerText(made.at(n)));
            for (const LogLine& l : log.take()) {
                const size_t at = l.text.find("]: mFaceInfo");
                if (l.priority == ANDROID_LOG_ERROR && l.text.rfind("[FaceInfoStratery][", 0) == 0 &&
                    at != std::string::npos)
                    got.push_back(l.text.substr(at));
            }
            EXPECT_EQ(got, want);
        }
    }
    android::faceInfoUnLoadlib();
}

// The attribute and skin handles' own record points at their model file; without a record the
// handle is still made.
TEST_F(FaceRegistration, HandleRecordsNameTheModelFile) {
    FaceHandleInfo_t info{};
    info.modelPath = "/odm/etc/camera/";
    info.debugLevel = 4;
    {
        FaceAttrHandle attr(&info);
        SkinDetectHandle skin(&info);
        ASSERT_NE(attr.handleInfo(), nullptr);
        ASSERT_NE(skin.handleInfo(), nullptr);
        EXPECT_STREQ(attr.handleInfo()->modelPath, "/odm/etc/camera/gasryuv_1.2_wp.model");
        EXPECT_STREQ(skin.handleInfo()->modelPath, "/odm/etc/camera/gasryuv_1.2_wp.model");
    }
    for (int k = 0; k < 2; ++k) {
        gPassBytes = 0;
        gFailBytes = sizeof(FaceHandleInfo_t);
        std::unique_ptr<FaceHandle> h(k == 0 ? static_cast<FaceHandle*>(new FaceAttrHandle(&info))
                                             : static_cast<FaceHandle*>(new SkinDetectHandle(&info)));
        EXPECT_EQ(gFailBytes.load(), 0u);
        gFailBytes = 0;
        EXPECT_EQ(h->handleInfo(), nullptr) << k;
    }
}

// A stage or handle record of the second generation that cannot be had is said; the factory then
// keeps no strategy.
TEST_F(FaceRegistration, AStageThatCannotBeCreatedIsSaid) {
    struct Row {
        uint32_t mask;
        size_t bytes;
        int pass;  // allocations of that size that go through first
        const char* line;
    };
    const Row rows[] = {
        {3, sizeof(FaceInfoDecratorFDFA), 0, "mFaceInfoDecratorFDFA Create failed!!!"},
        {7, sizeof(FaceInfoDecratorSD), 1, "mFaceInfoDecratorSd Create failed!!!"},
        {11, sizeof(FaceInfoDecratorSDParalel), 1, "mFaceInfoDecratorSd_parallel Create failed!!!"},
        {3, sizeof(faceinfov1::FaceHandleInfo_t), 0, "mFaceHandleInfo is NULL, FaceDetectHandleV1 create failed!!!"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        faceinfov1::FaceInfoParam_t p{};
        p.modelPath = "/odm/etc/camera/";
        p.faceInfoMode = r.mask;
        p.debugLevel = 4;
        LogCapture log;
        gPassBytes = r.pass;
        gFailBytes = r.bytes;
        FaceInfoFactoryV1 factory(&p);
        EXPECT_EQ(gFailBytes.load(), 0u);
        gFailBytes = 0;
        gPassBytes = 0;
        EXPECT_FALSE(factory.hasStrategy());
        EXPECT_EQ(countSaid(objectLines(log), Said{ANDROID_LOG_ERROR, r.line}), 1u);
    }
}

// The skin detector object that cannot be had fails its registration, each generation with its line.
TEST_F(FaceRegistration, ASkinDetectorThatCannotBeCreated) {
    root.fbDefault(0, 0, 0, 0);
    struct Row {
        int (*reg)();
        int (*unreg)();
        const char* line;
    };
    const Row rows[] = {
        {[] { return android::skinDetectRegister(nullptr); }, android::skinDetectUnregister, "new gTzSkinDetect failed!"},
        {[] { return android::skinDetectRegisterV3(nullptr); }, android::skinDetectUnregisterV3,
         "DIZ_NEW gTzSkinDetect failed!"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        LogCapture log;
        gFailBytes = kAnySize;
        EXPECT_EQ(r.reg(), -1);
        EXPECT_EQ(gFailBytes.load(), 0u);
        gFailBytes = 0;
        EXPECT_EQ(linesAt(log.take(), "ERROR", r.line), 1u);
        r.unreg();
    }
}

// The statics of each generation as the library loads them, and as the reset gives them back.
TEST_F(FaceRegistration, StaticsStartAtTheirLoadValues) {
    const faceinfo::ModuleStatics loaded;
    std::vector<const faceinfo::ModuleStatics*> views = {&loaded};
    for (int g : {0, 1}) {
        faceinfo::ModuleStatics& s = faceinfo::statics(g);
        s.lastCpuMask = s.bindCpuMask = s.groupFaceNum = s.processTimeEstimate = s.lastCameraId = s.lastGroupPhoto = 7;
        s.lastProcessTimeUs = 7;
        faceinfo::resetStatics(g);
        views.push_back(&s);
    }
    for (const faceinfo::ModuleStatics* s : views) {
        EXPECT_EQ(s->lastCpuMask, 0xFF);
        EXPECT_EQ(s->bindCpuMask, 0xFF);
        EXPECT_EQ(s->groupFaceNum, 30);
        EXPECT_EQ(s->processTimeEstimate, 480);
        EXPECT_EQ(s->lastProcessTimeUs, 480u);
        EXPECT_EQ(s->lastCameraId, -1);
        EXPECT_EQ(s->lastGroupPhoto, -1);
    }
    // The face-beauty values before the first binding.
    const faceinfo::BindingValues unbound;
    EXPECT_EQ(unbound.faceInfoVersion, 0);
    EXPECT_EQ(unbound.faceInfoSdParallel, 0);
    EXPECT_FLOAT_EQ(unbound.genderFaceLumaRatioThreshold, 0.6f);
    EXPECT_FLOAT_EQ(unbound.genderIsoThreshold, 2400.0f);
}

TEST_F(FaceRegistration, DebugSwitchFile) {
    root.fbDefault(2, 0, 0, 0);
    FaceRequest request;
    ASSERT_EQ(android::faceInfoRegisterV0(request.get()), 0);
    FaceInfoDebug_t& d = faceinfo::handleV0()->faceInfoDebug;
    // The handle starts zeroed: the name the dumps take above dumpFlag 1 stays empty until a
    // simulation input gives one.
    const FaceInfoDebug_t zero{};
    EXPECT_EQ(std::memcmp(d.simulationName, zero.simulationName, sizeof(zero.simulationName)), 0);
    struct Row {
        const char* text;
        int status;
        int fbdump, dumpFlag, snapOut, orientation, exMode;
        int drawRect = 0, drawAttr = 0;
    };
    const Row rows[] = {
        {nullptr, -1, 0, 0, 0, 0, -1},
        {"header only\n", 0, 0, 0, 0, 0, -1},
        {"FaceInfoParams:\n", 0, 0, 0, 0, 0, -1},
        {"x\nFaceInfoParams:\na\n1\nb\n2\nc\n0\nd\n0\ne\n4\nf\n90\ng\n0\nh\n0\ni\n2\n", 0, 1, 2, 4, 90, 2},
        {"FaceInfoParams:\na\n1\nb\n1\nc\n0\nd\n0\ne\n0\nf\n0\ng\n0\nh\n0\ni\n5\n", 0, 1, 1, 0, 0, -1},
        {"FaceInfoParams:\na\n0\nb\n0\nc\n0\nd\n0\ne\n0\nf\n0\ng\n0\nh\n0\ni\n3\n", 0, 0, 0, 0, 0, -1},
        {"FaceInfoParams:\na\n0\nb\n0\nc\n0\nd\n0\ne\n0\nf\n0\ng\n0\nh\n0\ni\n0\n", 0, 0, 0, 0, 0, 0},
        {"FaceInfoParams:\na\n3\nFbParams:\nmode\n7\n", 0, 3, 0, 0, 0, -1},
        {"FaceInfoParams:\na\n0\nb\n0\nc\n5\nd\n6\n", 0, 0, 0, 0, 0, -1, 5, 6},
    };
    for (const Row& r : rows) {
        if (r.text != nullptr) root.write(root.camera("config/fbparam.txt"), r.text);
        else ::remove(root.camera("config/fbparam.txt").c_str());
        d.fbdumpMode = d.dumpFlag = d.drawRectFlag = d.drawAttrFlag = d.snapOutFlag = 9;
        LogMasksOn masks;
        LogCapture log;
        EXPECT_EQ(android::faceInfo_debug(), r.status);
        EXPECT_EQ(linesAt(log.take(), "DEBUG", "fb simulation file is not exited!!!"), r.text == nullptr ? 1u : 0u);
        EXPECT_EQ(d.fbdumpMode, r.fbdump);
        EXPECT_EQ(d.dumpFlag, r.dumpFlag);
        EXPECT_EQ(d.snapOutFlag, r.snapOut);
        EXPECT_EQ(d.detectExMode, r.exMode);
        EXPECT_EQ(d.drawRectFlag, r.drawRect);
        EXPECT_EQ(d.drawAttrFlag, r.drawAttr);
        if (r.status == 0) {
            EXPECT_EQ(d.deviceOrientation, r.orientation);
            EXPECT_NE(d.currentTime[0], '\0');
        }
    }
    // Values the file does not give are 0, the ninth -1, whatever the array held before.
    int32_t values[faceinfo::kSwitchValues];
    for (int32_t& v : values) v = 7;
    EXPECT_EQ(faceinfo::readSwitchValues(nullptr, values), 0);
    for (int i = 0; i < faceinfo::kSwitchValues - 1; ++i) EXPECT_EQ(values[i], 0) << i;
    EXPECT_EQ(values[faceinfo::kSwitchValues - 1], -1);
}

TEST_F(FaceRegistration, RegisterSettingsAndInfoReport) {
    root.fbDefault(0, 0, 0, 0);
    FaceRequest request;
    const int cores = android::DIZCmdThread::getCpuCores();
    LogCapture log;
    ASSERT_EQ(android::faceInfoRegisterV0(request.get()), 0);
    std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "get faceinfo bindCpuMask param failed, use default param"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "get faceinfo  group face num param failed, use default param"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "faceinfo lastCpuMask: ", false), 0u);
    faceinfo::ModuleStatics& s = faceinfo::statics(0);
    EXPECT_EQ(s.lastCpuMask, cores);
    EXPECT_EQ(s.bindCpuMask, cores);
    EXPECT_EQ(s.groupFaceNum, 30);
    android::faceInfoUnregisterV0(request.get());
    // Generation 1's line has one space less.
    log.take();
    ASSERT_EQ(android::faceInfoRegisterV1(request.get()), 0);
    lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "get faceinfo group face num param failed, use default param"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "get faceinfo  group face num param failed, use default param"), 0u);
    EXPECT_EQ(faceinfo::statics(1).groupFaceNum, 30);
    android::faceInfoUnregisterV1(request.get());
    DIZJsonParser::setJsonValue("com.tavro.diz.params.faceInfo.bindCpuMask", "3");
    DIZJsonParser::setJsonValue("com.tavro.diz.params.faceInfo.groupfacenum", "50");
    ASSERT_EQ(android::faceInfoRegisterV0(request.get()), 0);
    EXPECT_EQ(s.bindCpuMask, 3);
    EXPECT_EQ(s.groupFaceNum, 30);  // the group records hold 30
    DIZJsonParser::setJsonValue("com.tavro.diz.params.faceInfo.groupfacenum", "5");
    android::faceInfoUnregisterV0(request.get());
    log.take();
    ASSERT_EQ(android::faceInfoRegisterV0(request.get()), 0);
    EXPECT_EQ(s.groupFaceNum, 5);
    lines = log.take();
    char masks[64];
    std::snprintf(masks, sizeof(masks), "faceinfo lastCpuMask: 0x%x bindCpuMask : 0x3", static_cast<unsigned>(cores));
    EXPECT_EQ(linesAt(lines, "INFO", masks), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "faceinfo group face num: 5"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "get faceinfo bindCpuMask param failed", false), 0u);
    // 30, what the group records hold, is taken as it is.
    DIZJsonParser::setJsonValue("com.tavro.diz.params.faceInfo.groupfacenum", "30");
    android::faceInfoUnregisterV0(request.get());
    log.take();
    ASSERT_EQ(android::faceInfoRegisterV0(request.get()), 0);
    EXPECT_EQ(s.groupFaceNum, 30);
    lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "faceinfo group face num: 30"), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "faceinfo group face num ", false), 0u);

    android::AlgoInfoData info{};
    info.width = 4000;
    info.height = 3000;
    EXPECT_EQ(android::faceInfoGetInfoFuncV0(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 240);
    EXPECT_EQ(info.runTimeMemSize, 114);
    s.lastProcessTimeUs = 100000;
    info.width = 5000;
    info.height = 4000;
    info.runTimeMemSize = 7;
    EXPECT_EQ(android::faceInfoGetInfoFuncV0(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 170);
    EXPECT_EQ(info.runTimeMemSize, 7);
    info.width = 4095;
    info.height = 4097;  // 16,777,215 pixels: still reported
    EXPECT_EQ(android::faceInfoGetInfoFuncV0(&info), 0);
    EXPECT_EQ(info.runTimeMemSize, 159);
    info.runTimeMemSize = 7;
    info.width = 70000;
    info.height = 70000;  // wraps a 32-bit product
    EXPECT_EQ(android::faceInfoGetInfoFuncV0(&info), 0);
    EXPECT_EQ(info.runTimeMemSize, 7);
    EXPECT_EQ(android::faceInfoGetInfoFuncV0(nullptr), 0);
}

// The lines of register, init and uninit in both generations: the handle and factory made, a
// second init refused, a library that cannot be bound, an uninit without a handle.
TEST_F(FaceRegistration, RegisterInitAndUninitLines) {
    struct Gen {
        int (*reg)(android::AlgoProcessData*);
        int (*unreg)(android::AlgoProcessData*);
        int (*uninit)();
        const void* (*handle)();
        const void* (*factory)();
        const char* loadFail;
        const char* initFail;
        const char* lib;
    };
    const Gen gens[] = {
        {&android::faceInfoRegisterV0, &android::faceInfoUnregisterV0, &android::faceInfo_uninit,
         [] { return static_cast<const void*>(faceinfo::handleV0()); },
         [] { return static_cast<const void*>(faceinfo::handleV0()->faceInfoFactoryPtr); },
         "faceInfoLoadlib fail, return", "faceInfo_init fail, return", "libstface_fd_api.so"},
        {&android::faceInfoRegisterV1, &android::faceInfoUnregisterV1, &android::faceInfoUninitV1,
         [] { return static_cast<const void*>(faceinfo::handleV1()); },
         [] { return static_cast<const void*>(faceinfo::handleV1()->faceInfoFactoryPtr); },
         "faceInfoLoadlibV1 fail, return", "faceInfoInitV1 fail, return", "libvega_common.so"},
    };
    root.fbDefault(0, 0, 0, 0);
    LogMasksOn masks;
    for (const Gen& g : gens) {
        SCOPED_TRACE(g.lib);
        FaceRequest request;
        LogCapture log;
        ASSERT_EQ(g.reg(request.get()), 0);
        std::vector<LogLine> lines = log.take();
        const std::string handle = pointerText(g.handle());
        EXPECT_EQ(linesAt(lines, "INFO", "ALLOC g_faceInfoHandle " + handle), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "parallel mode: 0"), 1u);
        EXPECT_EQ(linesAt(lines, "DEBUG", "mFaceInfoHandle:" + handle + ", faceInfoFactoryPtr :" + pointerText(g.factory())),
                  1u);
        EXPECT_EQ(g.reg(request.get()), -1);
        lines = log.take();
        EXPECT_EQ(linesAt(lines, "ERROR", "g_faceInfoHandle is not null, needn't init"), 1u);
        EXPECT_EQ(linesAt(lines, "ERROR", g.initFail), 1u);
        g.unreg(request.get());
        log.take();
        EXPECT_EQ(g.uninit(), -1);
        EXPECT_EQ(linesAt(log.take(), "INFO", "faceInfoHandle is null, return"), 1u);
        {
            FaceRoot other;
            other.fbDefault(0, 0, 0, 0);
            other.removeLib(g.lib);
            EXPECT_NE(g.reg(request.get()), 0);
            lines = log.take();
            EXPECT_EQ(linesAt(lines, "ERROR", g.loadFail), 1u);
            EXPECT_EQ(linesAt(lines, "ERROR", g.initFail), 0u);
            g.unreg(request.get());
        }
        dizfs::setDeviceRoot(root.root());
    }
}

TEST_F(FaceRegistration, SdkLogSwitch) {
    root.fbDefault(0, 0, 0, 0);
    root.useVariant("stface-no-open-log", "libstface_fd_api.so");
    FaceRequest request;
    for (const char* value : {"True", "true"}) {
        g_PropEnableFlag = true;
        dizandroid::setProperty("vendor.tavro.faceinfo.openlog", value);
        LogCapture log;
        ASSERT_EQ(android::faceInfoRegisterV0(request.get()), 0);
        EXPECT_EQ(endsWith(log.take(), "loadlibrary: find cv_face_open_log failed"), std::string(value) == "true");
        android::faceInfoUnregisterV0(request.get());
    }
    // With the entry bound the switch reaches the SDK.
    FaceRoot bound;
    bound.fbDefault(0, 0, 0, 0);
    LogCapture log;
    ASSERT_EQ(android::faceInfoRegisterV0(request.get()), 0);
    const auto lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "Open st snape faceinfo log! Tag: fd_android"), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "loadlibrary: find cv_face_open_log failed"), 0u);
}

TEST_F(FaceRegistration, VegaBindingAndItsLogSwitch) {
    root.fbDefault(0, 1, 1, 1 << 30);
    root.write(root.camera("config/fbparam.txt"), "FaceInfoParams:\nfbdumpMode\n1\n");
    FaceRequest request;
    standin_journal_clear("libvega_common");
    {
        LogCapture log;
        ASSERT_EQ(android::faceInfoRegisterV1(request.get()), 0);
        EXPECT_EQ(linesAt(log.take(), "INFO", "Open vega snape faceinfo log! Tag: vegacommon"), 1u);
    }
    ASSERT_NE(g_vega_common_detect_lib, nullptr);
    EXPECT_NE(g_vega_common_detect_lib->handle, nullptr);
    // One entry per symbol, in this order.
    const char* const names[] = {
        "vega_common_get_version", "vega_common_set_debug", "vega_common_get_model_version",
        "vega_common_release_permanent_resources", "vega_common_release_result", "vega_common_create_detector",
        "vega_common_destroy_detector", "vega_common_detect", "vega_common_detect_set_threshold_for_detect",
        "vega_common_create_attribute_handle", "vega_common_destroy_attribute_handle", "vega_common_attribute_detect",
        "vega_common_attribute_detect_by_single", "vega_common_attribute_reset", "vega_common_ret_get_flag",
        "vega_common_ret_get_objects_cnt", "vega_common_ret_get_object_at", "vega_common_ret_get_object_rect",
        "vega_common_ret_get_object_evaluation", "vega_common_ret_get_object_points_cnt",
        "vega_common_ret_get_object_points_buf_size", "vega_common_ret_get_object_points",
        "vega_common_ret_get_object_occlusions", "vega_common_ret_get_face_euler_angle",
        "vega_common_ret_get_face_eye_dist", "vega_common_ret_get_face_attribute", "vega_common_result_to_vega_face",
        "vega_face_to_vega_common_result", "vega_common_release_vega_face"};
    static_assert(sizeof(names) / sizeof(names[0]) == VegaCommonDetectLib::kSymbols, "one entry per symbol");
    for (int i = 0; i < VegaCommonDetectLib::kSymbols; ++i) {
        EXPECT_NE(g_vega_common_detect_lib->entries[i], nullptr) << names[i];
        EXPECT_EQ(g_vega_common_detect_lib->entries[i], dlsym(g_vega_common_detect_lib->handle, names[i])) << names[i];
    }
    EXPECT_EQ(countContaining(journal("libvega_common"), "vega_common_set_debug(1)"), 1);
    EXPECT_TRUE(faceinfo::handleV1()->faceInfoFactoryPtr->hasStrategy());
    // The SDK log follows a dump mode above 0 or a dump flag of 1 or more.
    struct Switch {
        const char* text;
        int calls;
    };
    for (const Switch& sw : {Switch{"FaceInfoParams:\nfbdumpMode\n0\ndumpFlag\n1\n", 1},
                             Switch{"FaceInfoParams:\nfbdumpMode\n0\ndumpFlag\n0\n", 0}}) {
        SCOPED_TRACE(sw.text);
        root.write(root.camera("config/fbparam.txt"), sw.text);
        standin_journal_clear("libvega_common");
        EXPECT_EQ(android::faceInfoDebugV1(), 0);
        EXPECT_EQ(countContaining(journal("libvega_common"), "vega_common_set_debug(1)"), sw.calls);
    }
    android::faceInfoUnregisterV1(request.get());
    EXPECT_EQ(g_vega_common_detect_lib, nullptr);
    // Every symbol is optional: a missing one is named and left null.
    FaceRoot other;
    other.fbDefault(0, 0, 0, 0);
    other.write(other.camera("config/fbparam.txt"), "FaceInfoParams:\nfbdumpMode\n1\n");
    other.useVariant("vega-no-set-debug", "libvega_common.so");
    LogCapture log;
    ASSERT_EQ(android::faceInfoRegisterV1(request.get()), 0);
    const auto lines = log.take();
    EXPECT_TRUE(logged(lines, "Loading vega_common_set_debug error"));
    EXPECT_TRUE(logged(lines, "loadlibrary: find vg_common_open_log failed"));
    EXPECT_EQ(g_vega_common_detect_lib->entries[1], nullptr);
}

}  // namespace

// Each generation reports from its own estimate and last process time, and keeps its new estimate.
TEST_F(FaceRegistration, InfoReportOfEachGeneration) {
    faceinfo::ModuleStatics& g0 = faceinfo::statics(0);
    faceinfo::ModuleStatics& g1 = faceinfo::statics(1);
    const int32_t estimate0 = g0.processTimeEstimate, estimate1 = g1.processTimeEstimate;
    const uint64_t last0 = g0.lastProcessTimeUs, last1 = g1.lastProcessTimeUs;
    g0.processTimeEstimate = 100;
    g0.lastProcessTimeUs = 100000;
    g1.processTimeEstimate = 600;
    g1.lastProcessTimeUs = 200000;
    android::AlgoInfoData info{};
    info.width = 4000;
    info.height = 3000;
    EXPECT_EQ(android::faceInfoGetInfoFuncV1(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 400);
    EXPECT_EQ(info.runTimeMemSize, 114);
    EXPECT_EQ(g1.processTimeEstimate, 400);
    EXPECT_EQ(android::faceInfoGetInfoFuncV0(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 100);
    EXPECT_EQ(g1.processTimeEstimate, 400);
    EXPECT_EQ(android::faceInfoGetInfoFuncV1(nullptr), 0);
    EXPECT_EQ(g1.processTimeEstimate, 400);
    g0.processTimeEstimate = estimate0;
    g0.lastProcessTimeUs = last0;
    g1.processTimeEstimate = estimate1;
    g1.lastProcessTimeUs = last1;
}
