// Dependency-driven single portrait: register and the libraries, the per-capture parameters, the
// five stage tables through whole captures on the stand-in library, and the scheduler's orders.
#include <gtest/gtest.h>

#include <cutils/properties.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <regex>

#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZRefFrameSelector.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "PointerText.h"
#include "PortraitFixture.h"
#include "TraceCounters.h"
#include "dizcommon/DIZThreadManager.h"
#include "facebeauty/VimoFaceBeautyInterface.h"
#include "glue/DIZGlueEntries.h"
#include "singleportrait/SinglePortraitAdapter.h"
#include "singleportrait/SinglePortraitCopy.h"
#include "singleportrait/SinglePortraitParams.h"
#include "singleportrait/v2/SinglePortraitScheduler_V2.h"
#include "singleportrait/v2/SinglePortraitSteps_V2.h"
#include "singleportrait/v2/SinglePortraitTables_V2.h"
#include "singleportrait/v2/VimoSinglePortrait_V2.h"
#include <system/camera_metadata.h>

namespace {

using namespace android;
using sptest::capture;
using sptest::Scene;

class SinglePortraitV2 : public ::testing::Test {
protected:
    void SetUp() override {
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::setJsonInts("com.tavro.params.singleportrait", {1});
        dizfs::setDeviceRoot(root_.root());
        standin_journal_clear(sptest::kLib);
        before_ = DIZMemTrace::outstanding();
    }
    void TearDown() override {
        setSinglePortraitStepHook(nullptr);
        setSinglePortraitLaunchFault(nullptr);
        DIZJsonParser::clearJsonValues();
        g_PropEnableFlag = false;
        EXPECT_EQ(singlePortraitContextV2(), nullptr);
        EXPECT_EQ(DIZMemTrace::outstanding().count, before_.count) << DIZMemTrace::report();
    }
    bool logged(LogCapture& log, const std::string& text) {
        for (LogLine& l : log.take()) lines_.push_back(std::move(l));
        for (const LogLine& l : lines_)
            if (l.text.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> matching(LogCapture& log, const std::string& text) {
        logged(log, text);
        std::vector<std::string> out;
        for (const LogLine& l : lines_)
            if (l.text.find(text) != std::string::npos) out.push_back(l.text);
        return out;
    }
    // One whole capture: register, process, unregister; the process result.
    int run(hdrtest::Capture& c) {
        EXPECT_EQ(singlePortraitRegister(&c.pd()), 0);
        const int result = singlePortraitProcess(&c.pd());
        EXPECT_EQ(singlePortraitUnregister(&c.pd()), 0);
        return result;
    }

    StandinRoot root_;
    LogMasksOn masks_;
    std::vector<LogLine> lines_;
    DIZMemTrace::Usage before_;
};

TEST_F(SinglePortraitV2, RegisterBindsBothLibrariesAndUnregisterReleasesThem) {
    auto c = capture();
    LogCapture log;
    ASSERT_EQ(singlePortraitRegister(&c->pd()), 0);
    SinglePortrait* ctx = singlePortraitContextV2();
    ASSERT_NE(ctx, nullptr);
    {
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "singleportrait parallel version"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "load library: /odm/lib64/libTZAlgoCamSinglePortrait.so"), 1u);
        // The adapter logs under the library's algorithm name.
        EXPECT_GE(linesAt(lines, "INFO", "algo: gSinglePortraitBokehProc version:", false), 1u);
    }
    // Both init stages hand the library the log level 7.
    EXPECT_EQ(sptest::libLines(sptest::kLib, "setLogStatus("), std::vector<std::string>(2, "setLogStatus(7)"));
    // An adapter already in place is not loaded over.
    VimoSinglePortraitBokeh* held = ctx->mBokehAlgoHandle;
    EXPECT_EQ(portrait::loadAdapter(ctx->mBokehAlgoHandle), -1);
    EXPECT_EQ(ctx->mBokehAlgoHandle, held);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "getAlgoAPI not dlsym failed"), 1u);
    EXPECT_TRUE(isSinglePortraitLibraryLoaded_V2(ctx));
    EXPECT_TRUE(isSinglePortraitCHdrLibraryLoaded_V2(&ctx->chdrEngine));
    EXPECT_TRUE(isSinglePortraitLLHdrLibraryLoaded_V2(&ctx->llhdrEngine));
    EXPECT_NE(ctx->pThreadManager, nullptr);
    EXPECT_EQ(ctx->facebeautyFunc.algoType, DIZ_ALGO_FACEBEAUTY);
    EXPECT_EQ(ctx->faceinfoFunc.process, &faceInfoProcess);
    EXPECT_EQ(ctx->blurlessFunc.algoType, getBlurlessFunc().algoType);
    EXPECT_EQ(ctx->blurlessFunc.process, getBlurlessFunc().process);
    // A second register over the live context releases it first: nothing accumulates.
    const size_t once = DIZMemTrace::outstanding().count;
    ASSERT_EQ(singlePortraitRegister(&c->pd()), 0);
    EXPECT_EQ(DIZMemTrace::outstanding().count, once);
    EXPECT_EQ(standin_handle_count(sptest::kLib), 1);
    EXPECT_EQ(singlePortraitUnregister(&c->pd()), 0);
    EXPECT_EQ(standin_handle_count(sptest::kLib), 0);
    const std::vector<std::string> j = sptest::journal();
    EXPECT_EQ(std::count(j.begin(), j.end(), "init initType=1 path=/odm/lib64/libTZAlgoCamSinglePortrait.so"), 2);
}

TEST_F(SinglePortraitV2, RegisterFailuresLeaveNoContext) {
    struct Case {
        const char* what;
        std::function<void(StandinRoot&)> arrange;
        const char* line;
        const char* loadInit;  // the load-and-init's own failure line
    };
    const Case cases[] = {
        {"library without table", [](StandinRoot& r) { r.useVariant("singleportrait-noapi", "libTZAlgoCamSinglePortrait.so"); },
         "load api failed", "singlePortraitLoadlib fail: 1"},
        {"segment init fails", [](StandinRoot& r) { r.writeControl(sptest::kLib, "{\"fail_init_type\": 2}"); },
         "singlePortraitInit fail: 1", "singlePortraitLoadAndInitLib X, result: -1"},
        {"no couple HDR", [](StandinRoot& r) { ::remove(r.lib64("libarcsoft_hdr_couple_api.so").c_str()); },
         "singlePortraitCHdrLoadLibrary fail: -1", "singlePortraitLoadAndInitLib X, result: -1"},
        {"no low-light HDR", [](StandinRoot& r) {
             ::remove(r.lib64("libarcsoft_low_light_hdr.so").c_str());
             ::remove(r.lib64("libarcsoft_low_light_hdr_for_neon.so").c_str());
         },
         "singlePortraitLLHdrLoadLibrary fail: -1", "singlePortraitLoadAndInitLib X, result: -1"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto c = capture();
        StandinRoot root;
        dizfs::setDeviceRoot(root.root());
        k.arrange(root);
        LogCapture log;
        EXPECT_EQ(singlePortraitRegister_V2(&c->pd()), -1);
        EXPECT_TRUE(logged(log, k.loadInit));
        EXPECT_TRUE(logged(log, "singlePortraitLoadAndInitLib failed: -1"));
        EXPECT_TRUE(logged(log, k.line)) << [&] {
            std::string all;
            for (const LogLine& l : lines_) all += l.text + "\n";
            return all;
        }();
        EXPECT_EQ(singlePortraitContextV2(), nullptr);
        EXPECT_EQ(singlePortraitProcess_V2(&c->pd()), -1);
        EXPECT_TRUE(logged(log, "input param is NULL or library is not loaded, pParam: "));
        EXPECT_EQ(standin_handle_count(sptest::kLib), 0);
        lines_.clear();
    }
    setenv("QUORVEL_DEVICE_ROOT", root_.root().c_str(), 1);
    standin_rt_reset(root_.root().c_str());
    dizfs::setDeviceRoot(root_.root());
    LogCapture log;
    EXPECT_EQ(singlePortraitRegister_V2(nullptr), -1);
    EXPECT_TRUE(logged(log, "input param is NULL!!!"));
    // No context can be allocated.
    auto c = capture();
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(singlePortraitRegister_V2(&c->pd()), -1);
    DIZMemTrace::clearFaults();
    EXPECT_TRUE(logged(log, "malloc failed!"));
    EXPECT_EQ(singlePortraitContextV2(), nullptr);
}

// Without a context or a record the entries do nothing and answer as they always do.
TEST_F(SinglePortraitV2, EntriesWithoutAContext) {
    EXPECT_EQ(singlePortraitLoadlib_V2(), -1);
    EXPECT_EQ(singlePortraitUnregister_V2(nullptr), 0);
    EXPECT_EQ(singlePortraitCancel_V2(nullptr), 0);
    EXPECT_EQ(singlePortraitGetInfoFunc_V2(nullptr), 0);
}

// The couple-HDR library binds four entries it needs and the crop entry it may lack.
TEST_F(SinglePortraitV2, CoupleHdrBindingNamesWhatIsMissing) {
    struct Case {
        const char* variant;
        int result;
        const char* level;
        const char* head;
    } const cases[] = {
        {"couple-no-process", -1, "ERROR", "dlsym hdrApiProcess NOT found: "},
        {"couple-no-crop", 0, "INFO", "dlsym hdrApiGetCropInfo NOT found: "},
        {"", -1, "ERROR", "dlopen /odm/lib64/libarcsoft_hdr_couple_api.so failed: "},  // no library
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.variant);
        auto c = capture();
        StandinRoot root;
        dizfs::setDeviceRoot(root.root());
        if (*k.variant != '\0')
            root.useVariant(k.variant, "libarcsoft_hdr_couple_api.so");
        else
            ::remove(root.lib64("libarcsoft_hdr_couple_api.so").c_str());
        LogCapture log;
        EXPECT_EQ(singlePortraitRegister_V2(&c->pd()), k.result);
        EXPECT_EQ(linesAt(log.take(), k.level, k.head, false), 1u);
        if (k.result == 0) EXPECT_EQ(singlePortraitUnregister_V2(&c->pd()), 0);
    }
    setenv("QUORVEL_DEVICE_ROOT", root_.root().c_str(), 1);
    standin_rt_reset(root_.root().c_str());
    dizfs::setDeviceRoot(root_.root());
    LogCapture log;
    EXPECT_EQ(singlePortraitCHdrLoadLibrary_V2(nullptr), -1);
    EXPECT_EQ(singlePortraitLLHdrLoadLibrary_V2(nullptr), -1);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "input parameter is NULL!"), 2u);
}

// The thread status init and deinit each signal done and leave no routine result (-1).
TEST_F(SinglePortraitV2, ThreadStatusInitAndDeinitSignalDoneWithoutAResult) {
    for (auto step : {&singlePortraitThreadStatusInit_V2, &singlePortraitThreadStatusDeinit_V2}) {
        SinglePortrait ctx;
        ctx.routineDone = 0;
        ctx.routineStatus = 0;
        EXPECT_EQ(step(&ctx), 0);
        EXPECT_EQ(ctx.routineDone, 1);
        EXPECT_EQ(ctx.routineStatus, -1);
    }
    EXPECT_EQ(singlePortraitThreadStatusInit_V2(nullptr), 0);
}

TEST_F(SinglePortraitV2, GetInfoReportsTheConfiguredEstimate) {
    struct Case {
        std::vector<int32_t> json;
        int32_t time, memory;
    };
    const Case cases[] = {{{}, 240, 50}, {{300}, 240, 50}, {{300, 80, 1}, 240, 50}, {{300, 80}, 300, 80}};
    for (const Case& k : cases) {
        DIZJsonParser::removeJsonValue("com.tavro.diz.params.singlePortrait");
        if (!k.json.empty()) DIZJsonParser::setJsonInts("com.tavro.diz.params.singlePortrait", k.json);
        auto c = capture();
        ASSERT_EQ(singlePortraitRegister(&c->pd()), 0);
        for (int i = 0; i < 2; ++i) {
            AlgoInfoData info{};
            EXPECT_EQ(singlePortraitGetInfoFunc(&info), 0);
            EXPECT_EQ(info.processTimeEstimate, k.time);
            EXPECT_EQ(info.runTimeMemSize, k.memory);
        }
        EXPECT_EQ(singlePortraitUnregister(&c->pd()), 0);
    }
    DIZJsonParser::setJsonInts("com.tavro.diz.params.singlePortrait", {240, 50});
    auto c = capture();
    ASSERT_EQ(singlePortraitRegister(&c->pd()), 0);
    EXPECT_EQ(singlePortraitUnregister(&c->pd()), 0);
}

// The setup of one capture, read back from the context.
class SinglePortraitV2Setup : public SinglePortraitV2 {
protected:
    const SinglePortraitParam& setup(hdrtest::Capture& c, int expect = 0) {
        if (singlePortraitContextV2() == nullptr) {
            EXPECT_EQ(singlePortraitRegister(&c.pd()), 0);
        }
        SinglePortrait* ctx = singlePortraitContextV2();
        ctx->procData = &c.pd();
        EXPECT_EQ(singlePortraitSetupParameters_V2(&c.pd(), ctx), expect);
        return ctx->algoParam;
    }
    // A three-frame capture of feature 24 with the EV- frame on, set up.
    std::unique_ptr<hdrtest::Capture> evCapture() {
        DIZJsonParser::setJsonInts("com.tavro.params.singleportraitEV-", {1});
        Scene s;
        s.frames = 3;
        auto c = capture(s);
        c->param("capture_feature_type", "24");
        setup(*c);
        return c;
    }
    void TearDown() override {
        if (SinglePortrait* ctx = singlePortraitContextV2()) {
            ctx->procData = nullptr;
            singlePortraitUnregister_V2(nullptr);
        }
        SinglePortraitV2::TearDown();
    }
};

TEST_F(SinglePortraitV2Setup, EffectModesFollowTheParameterAndTheFaces) {
    struct Case {
        const char* value;  // null: not set, which reads as 0
        size_t faces;
        int32_t mode;
    };
    const Case cases[] = {{"2", 1, 5}, {"1", 1, 4}, {"1", 0, 3}, {"0", 1, 0}, {"7", 1, 0}, {nullptr, 1, 0}};
    for (const Case& k : cases) {
        Scene s;
        s.faces.resize(k.faces);
        auto c = capture(s);
        if (k.value != nullptr) c->param("single_portrait_effect_mode", k.value);
        EXPECT_EQ(setup(*c).effect.effectMode, k.mode) << (k.value != nullptr ? k.value : "none") << " faces " << k.faces;
    }
}

TEST_F(SinglePortraitV2Setup, BlurStrengthFromTheFrameDiagonal) {
    struct Case {
        int width, height;
        const char* effect;
        const char* blur;  // null: not set, which reads as 0
        int level;
        float strength;
    };
    const Case cases[] = {
        // A diagonal of 10000: one blur step would give 0.0104, none leaves the floor.
        {8000, 6000, "0", nullptr, 0, 0.01f},
        {4000, 3000, "0", "60", 0, 0.3125f},  {4000, 3000, "2", "0", 0, 0.625f},   {4000, 3000, "0", "0", 0, 0.01f},
        {4000, 3000, "0", "60", 100, 0.520833f}, {4000, 3000, "0", "60", 101, 0.3125f}, {4000, 3000, "0", "60", 0, 0.3125f},
        {4000, 3000, "0", "60", 1, 0.01f},
        {64, 48, "0", "60", 0, 0.01f},
    };
    for (const Case& k : cases) {
        Scene s;
        s.width = k.width;
        s.height = k.height;
        s.frames = 1;
        auto c = capture(s);
        c->param("single_portrait_effect_mode", k.effect);
        if (k.blur != nullptr) c->param("blur_value", k.blur);
        g_PropEnableFlag = k.level != 0;
        property_set("persist.camera.bokeh.blur_level", std::to_string(k.level).c_str());
        LogCapture log;
        EXPECT_NEAR(setup(*c).effect.blurStrength, k.strength, 1e-5f) << k.width << " " << (k.blur != nullptr ? k.blur : "none") << " " << k.level;
        char line[40];
        std::snprintf(line, sizeof(line), "blurStrength:%f", double(k.strength));
        EXPECT_EQ(linesAt(log.take(), "INFO", line), 1u) << line;
        g_PropEnableFlag = false;
        singlePortraitUnregister_V2(nullptr);
    }
    property_set("persist.camera.bokeh.blur_level", "");
}

TEST_F(SinglePortraitV2Setup, FeatureTypesChooseFlagsBaseFrameAndTable) {
    struct Case {
        int feature;
        int frames;
        int scene;  // curHDRScene
        int ev;     // "com.tavro.params.singleportraitEV-"
        const char* flags;  // chdr, llhdr, tuning, md, mdchdr
        int base;
        int table;
    };
    const Case cases[] = {
        {2, 3, 0, 0, "00010", 0, 4},  {4, 3, 0, 0, "10000", 0, 4},  {33, 3, 0, 0, "10000", 0, 4},
        {8, 3, 0, 0, "01100", 2, 5},  {24, 3, 0, 0, "00001", 0, 2}, {30, 3, 1, 1, "00001", 0, 1},
        {24, 3, 0, 1, "00001", 0, 3}, {24, 1, 0, 1, "00001", 0, 4}, {5, 3, 0, 0, "00000", 0, 4},
        {-1, 3, 0, 0, "00000", 0, 4},  // no feature type: 0
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.feature);
        DIZJsonParser::removeJsonValue("com.tavro.params.singleportraitEV-");
        if (k.ev) DIZJsonParser::setJsonInts("com.tavro.params.singleportraitEV-", {1});
        Scene s;
        s.frames = k.frames;
        auto c = capture(s);
        if (k.feature >= 0) c->param("capture_feature_type", std::to_string(k.feature));
        c->pd().curHDRScene = k.scene;
        std::vector<LogLine> setupLines;
        const SinglePortraitParam* set = nullptr;
        {
            LogMasksOn masks;
            LogCapture setupLog;
            set = &setup(*c);
            setupLines = setupLog.take();
        }
        const SinglePortraitParam& p = *set;
        const std::string flags = {char('0' + p.chdrEnable), char('0' + p.llhdrEnable), char('0' + p.llhdrTuningEnable),
                                   char('0' + p.mdEnable), char('0' + p.mdCHdrEnable)};
        EXPECT_EQ(flags, k.flags);
        char chosen[120];
        std::snprintf(chosen, sizeof(chosen),
                      "chdrEnable:%c, neonEnable:%c/%c, mdEnable: %c, mdCHdrEnable: %c, featureType: %d, baseIndex: %d",
                      k.flags[0], k.flags[1], k.flags[2], k.flags[3], k.flags[4], std::max(k.feature, 0), k.base);
        EXPECT_EQ(linesAt(setupLines, "INFO", chosen), 1u) << chosen;
        LogCapture log;
        EXPECT_EQ(singlePortraitTableOf(singlePortraitContextV2()), k.table);
        char choice[120];
        std::snprintf(choice, sizeof(choice),
                      "mdCHdrEnable: %c, bNeonEnable: %c, frameNum: %d, asdChdrEnable: %d, curHDRScene: %d", k.flags[4],
                      k.flags[2], k.frames, k.scene == 0 ? 1 : 0, k.scene);
        // The EV- switch is read afresh for the choice.
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "singleportrait ev- frame enable: 1, count: 1"), k.ev ? 1u : 0u);
        EXPECT_EQ(linesAt(lines, "INFO", choice), 1u) << choice;
        EXPECT_EQ(linesAt(lines, "INFO",
                          "get filter json param com.tavro.params.singleportraitEV- failed, use default param"),
                  k.ev ? 0u : 1u);
        EXPECT_EQ(p.baseFrame.width, 64u);
        singlePortraitUnregister_V2(nullptr);
    }
}

TEST_F(SinglePortraitV2Setup, BaseIndexFromParameterSelectorOrFeature) {
    struct Case {
        int frames;
        const char* ref;  // "ref_frame_index" or null
        int selector;     // -2: none
        int metaIndex;
        int base;
        const char* stored;
    };
    const Case cases[] = {
        {4, "3", -2, 0, 3, "3"}, {1, "5", -2, 0, 0, "5"}, {4, "9", 2, 0, 2, "2"},
        {4, nullptr, -1, 1, 1, "1"}, {4, nullptr, -2, 0, 0, ""},
    };
    for (const Case& k : cases) {
        Scene s;
        s.frames = k.frames;
        auto c = capture(s);
        if (k.ref) c->param("ref_frame_index", k.ref);
        std::unique_ptr<DIZRefFrameSelector> selector;
        if (k.selector != -2) {
            selector = std::make_unique<DIZRefFrameSelector>(k.selector);
            c->param("reference_frame_selector_ptr", std::to_string(reinterpret_cast<intptr_t>(selector.get())));
        }
        c->pd().metaIndex = k.metaIndex;
        c->pd().baseFrameIndex = 3;  // not the fallback of this form
        EXPECT_EQ(portrait::baseIndex(&c->pd(), false, c->pd().metaIndex), k.base);
        EXPECT_EQ(c->pd().pParamsHolder->getValue("ref_frame_index"), k.stored);
    }
    // Low-light HDR without a selector takes frame 2; two frames then fail the copy.
    Scene s;
    s.frames = 2;
    auto c = capture(s);
    c->param("capture_feature_type", "8");
    LogCapture log;
    setup(*c, -1);
    EXPECT_TRUE(logged(log, "base index is invalid: 2"));
    EXPECT_TRUE(logged(log, "singlePortraitCopyBaseFrame fail!"));
    // The copy itself refuses an index outside the frames and a frame it cannot lock.
    SinglePortraitParam param;
    for (int index : {-1, 2}) {
        EXPECT_EQ(singlePortraitCopyBaseFrame_V2(&param, &c->pd(), index), -1);
        EXPECT_TRUE(logged(log, "base index is invalid: " + std::to_string(index))) << index;
    }
    void* frame = c->pd().dizInputBuff[0].imageBuffer;
    c->pd().dizInputBuff[0].imageBuffer = nullptr;
    EXPECT_EQ(singlePortraitCopyBaseFrame_V2(&param, &c->pd(), 0), -1);
    // No view is a zero size: the copy fails with the allocation message.
    EXPECT_EQ(matching(log, "Allocate memory for copy base frame fail!").size(), 1u);
    c->pd().dizInputBuff[0].imageBuffer = frame;
    EXPECT_EQ(param.baseCopy, nullptr);
    // A copy of frame 0: one tracked block of the buffer's allocation size, plane 1 after plane
    // 0's rows in it.
    const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).bytes;
    ASSERT_EQ(singlePortraitCopyBaseFrame_V2(&param, &c->pd(), 0), 0);
    DizBufferPlanes view;
    ASSERT_EQ(camDizBufferLockPlanes(frame, view, 51, -1), 0);
    camDizBufferUnlock(frame, 0);
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).bytes - before, size_t(view.allocSize));
    EXPECT_EQ(param.baseFrame.planes[0].data, param.baseCopy);
    EXPECT_EQ(param.baseFrame.planes[1].data,
              param.baseCopy + static_cast<size_t>(view.planes[0].rowStride) * view.planes[0].scanline);
    // The first four extra entries repeat the four plane entries as updated.
    for (int p = 0; p < DizBufferPlanes::kPlaneNum; ++p) {
        const DizBufferPlane& extra = param.baseFrame.extraPlanes[p];
        const DizBufferPlane& plane = param.baseFrame.planes[p];
        EXPECT_EQ(extra.data, plane.data) << p;
        EXPECT_EQ(extra.rowStride, plane.rowStride) << p;
        EXPECT_EQ(extra.scanline, plane.scanline) << p;
        EXPECT_EQ(extra.colStride, plane.colStride) << p;
    }
    EXPECT_EQ(param.baseFrame.extraPlanes[0].data, param.baseCopy);
    portrait::freeCopy(param.baseCopy, __FILE__, __LINE__);
}

TEST_F(SinglePortraitV2Setup, ExposureAndMissingMetadata) {
    auto c = capture();
    LogCapture exposure;
    const SinglePortraitParam& p = setup(*c);
    EXPECT_EQ(p.isoValue, 1200);  // 800 x 150 / 100
    {
        const std::vector<LogLine> lines = exposure.take();
        EXPECT_EQ(linesAt(lines, "INFO", "single portrait iso:800"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "getHDRAlgoMetaData total_iso:1200"), 1u);
    }
    EXPECT_FLOAT_EQ(p.lux, 321.5f);
    EXPECT_EQ(p.effect.lightStrength, 0.7f);
    EXPECT_STREQ(p.effect.portraitLutPath, "/odm/etc/camera/singleblur/singlut_portrait.png");
    EXPECT_STREQ(p.effect.backgroundLutPath, "/odm/etc/camera/singleblur/singlut_background.png");
    // The base frame was locked for CPU reads and writes.
    EXPECT_EQ(DizHostBuffers::lastLockUsage(c->pd().dizInputBuff[0].imageBuffer), 51u);
    hdrtest::Meta bare;
    auto b = std::make_unique<hdrtest::Capture>(std::vector<double>{0.0, 0.0}, 64, 48, bare);
    LogCapture log;
    const SinglePortraitParam& q = setup(*b);
    EXPECT_EQ(q.isoValue, 0);
    EXPECT_EQ(q.faceRoiInfo.ROICount, 0u);
    for (const char* line : {"com.tavro.PlatformFaceROIInfoDIZ is null", "single portrait iso is null",
                             "single portrait preview_isp_dgain is null", "com.qti.chi.statsaec.AecLux is null"})
        EXPECT_TRUE(logged(log, line)) << line;
    camera_metadata* kept = b->pd().logicMeta[0];
    b->pd().logicMeta[0] = nullptr;
    setup(*b, -1);
    b->pd().logicMeta[0] = kept;
    EXPECT_TRUE(logged(log, "metaAddr is NULL"));
}

// "quick_jpeg" (default false) with a YUV frame 0 and a RAW frame 1 asks for the host's
// multi-frame raw-to-YUV pass.
TEST_F(SinglePortraitV2Setup, QuickJpegOfAYuvAndARawFrameAsksForTheRawToYuvPass) {
    const struct {
        const char* quick;  // null: not set
        uint8_t pass;
    } cases[] = {{nullptr, 0}, {"false", 0}, {"true", 1}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.quick != nullptr ? k.quick : "none");
        auto c = capture(Scene{});
        if (k.quick != nullptr) c->param("quick_jpeg", k.quick);
        setup(*c);
        void* raw = nullptr;  // RAW16 in slot 1 for the step
        ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(64, 48, 32, &raw, 0x20003, "test", __LINE__), 0);
        void* yuv = c->pd().dizInputBuff[1].imageBuffer;
        c->pd().dizInputBuff[1].imageBuffer = raw;
        LogCapture log;
        EXPECT_EQ(sp2::doR2YProcess(singlePortraitContextV2()), 0);
        c->pd().dizInputBuff[1].imageBuffer = yuv;
        DIZMemTrace::HardwareBuff::release(raw, "test", __LINE__);
        EXPECT_EQ(c->pd().mfllR2yEnable, k.pass);
        EXPECT_EQ(linesAt(log.take(), "INFO",
                          "quick jpeg is not enable or format not match, r2y will not call mfllprocess!"),
                  k.pass != 0 ? 0u : 1u);
        singlePortraitUnregister_V2(nullptr);
    }
}

// With the EV- frame on, the r2y step keeps its own copy of input frame 1, not of the base frame.
TEST_F(SinglePortraitV2Setup, R2yStepCopiesInputFrameOne) {
    auto c = evCapture();
    sptest::brighten(c->pd(), 20);
    SinglePortrait* ctx = singlePortraitContextV2();
    ASSERT_TRUE(isSinglePortraitNagEvEnable_V2(&c->pd()));
    ASSERT_EQ(sp2::doR2YProcess(ctx), 0);
    const DizBufferPlanes& ev = ctx->algoParam.evFrame;
    ASSERT_NE(ctx->algoParam.evCopy, nullptr);
    EXPECT_EQ(ev.planes[0].data, ctx->algoParam.evCopy);
    const std::vector<uint8_t> copied = sptest::viewBytes(ev);
    EXPECT_EQ(copied, sptest::frameBytes(c->pd(), 1));
    EXPECT_NE(copied, sptest::frameBytes(c->pd(), 0));
}

// Steps that cannot get what they need say so: the library adapter, the EV- copy, the mask
// buffer, the couple-HDR preparation; the base-frame copy of the setup.
TEST_F(SinglePortraitV2Setup, StepsReportWhatTheyCannotGet) {
    auto c = evCapture();
    SinglePortrait* ctx = singlePortraitContextV2();
    AlgoProcessData* d = &c->pd();
    LogCapture log;
    VimoSinglePortraitBokeh* held = ctx->mBokehAlgoHandle;
    ctx->mBokehAlgoHandle = nullptr;
    EXPECT_EQ(sp2::dvAridoSegmentProcess(ctx), -1);
    ctx->mBokehAlgoHandle = held;
    EXPECT_EQ(linesAt(log.take(), "ERROR", "mBokehAlgoHandle is nullptr!"), 1u);
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(sp2::doR2YProcess(ctx), -1);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(linesAt(log.take(), "ERROR", "Allocate memory for ev- frame fail!"), 1u);
    EXPECT_EQ(ctx->algoParam.evFrame.planes[0].data, nullptr);
    EXPECT_EQ(ctx->algoParam.evFrame.planes[1].data, nullptr);
    // The mask step's record comes first, then the mask.
    DIZMemTrace::failNthAllocation(2, DIZMemTrace::Kind::Native);
    sp2::dvAridoDofmaskProcess(ctx);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(linesAt(log.take(), "ERROR", "dofImg is null"), 1u);
    if (d->dofMaskData != nullptr) {
        DIZMemTrace::Native::free(d->dofMaskData->Y, "test", __LINE__);
        DIZMemTrace::Native::free(d->dofMaskData, "test", __LINE__);
        d->dofMaskData = nullptr;
    }
    // The couple-HDR preparation without its image array.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    sp2::doHDRProcess(ctx);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(linesAt(log.take(), "ERROR", "singlePortraitCHdrAllocSetupParam failed: -1"), 1u);
    // Face arrays that cannot be made skip the library's segmentation and drop the faces.
    ASSERT_EQ(ctx->algoParam.faceRoiInfo.ROICount, 1u);
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(sp2::dvAridoSegmentProcess(ctx), 0);
    DIZMemTrace::clearFaults();
    {
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "ERROR", "faceLeft malloc fail!"), 1u);
        EXPECT_EQ(linesAt(lines, "", "malloc fail!"), 1u);
    }
    EXPECT_EQ(ctx->algoParam.faceRoiInfo.ROICount, 0u);
    EXPECT_EQ(ctx->algoParam.listImage.image, nullptr);
    // Without a context every step refuses; without the adapter every later library stage does.
    for (const sp2::StepName& step : sp2::kStepNames) EXPECT_EQ(step.func(nullptr), -1) << step.name;
    {
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "ERROR", "tParam is null"), 9u);
        EXPECT_EQ(linesAt(lines, "ERROR", "input dvAridoSegmentProcess is NULL!"), 1u);
    }
    EXPECT_EQ(sp2::dvAridoSegmentProcess(ctx), 0);
    ctx->mBokehAlgoHandle = nullptr;
    for (sp2::StepFunc stage : {sp2::dvAridoBlurmapProcess, sp2::dvAridoDofmaskProcess, sp2::dvAridoRenderProcess,
                                sp2::dvAridoRefineProcess})
        EXPECT_EQ(stage(ctx), -1);
    ctx->mBokehAlgoHandle = held;
    EXPECT_EQ(linesAt(log.take(), "ERROR", "mBokehAlgoHandle is null"), 4u);
    DIZMemTrace::Native::free(d->dofMaskData->Y, "test", __LINE__);
    DIZMemTrace::Native::free(d->dofMaskData, "test", __LINE__);
    d->dofMaskData = nullptr;
    DIZMemTrace::Native::free(ctx->algoParam.listImage.image, "test", __LINE__);
    ctx->algoParam.listImage.image = nullptr;
    // No HDR flag: the HDR step runs nothing and leaves the crop as it is.
    ctx->algoParam.mdCHdrEnable = 0;
    EXPECT_EQ(sp2::doHDRProcess(ctx), 0);
    {
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "Not trigger algorithm process for promoting image quality"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "rect(0, 0, 0, 0)"), 1u);
    }
    // A setup whose base-frame copy cannot be made.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(singlePortraitSetupParameters_V2(d, ctx), -1);
    DIZMemTrace::clearFaults();
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "Allocate memory for copy base frame fail!"), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "singlePortraitCopyBaseFrame fail!"), 1u);
}

// Running the stages of a set-up capture answers 0 and frees the capture's buffers, clearing
// their pointers.
TEST_F(SinglePortraitV2Setup, TheStagesAnswerZeroAndFreeTheCapturesBuffers) {
    auto c = capture();
    setup(*c);
    SinglePortrait* ctx = singlePortraitContextV2();
    AlgoProcessData* d = &c->pd();
    d->pThreadManager = ctx->pThreadManager;
    EXPECT_EQ(doALLProcess(ctx), 0);
    d->pThreadManager = nullptr;
    EXPECT_EQ(d->dofMaskData, nullptr);
    EXPECT_EQ(ctx->algoParam.listImage.image, nullptr);
    EXPECT_EQ(ctx->algoParam.baseFrame.planes[0].data, nullptr);
    // Face information and face beauty are marked done for the host; the depth and matting
    // instances are made; the refinement locked frame 0 for CPU reads and writes.
    EXPECT_EQ(d->faceInfoDoneBySinglePortrait, 1);
    EXPECT_EQ(d->faceBeautyDoneBySinglePortrait, 1);
    EXPECT_EQ(ctx->depthMattingInited, 1);
    EXPECT_EQ(DizHostBuffers::lastLockUsage(d->dizInputBuff[0].imageBuffer), 51u);
    // Face beauty is not registered: the face step runs no face information, its status is kept.
    ASSERT_FALSE(hasRegistered());
    ASSERT_NE(ctx->faceinfoFunc.process, nullptr);
    ctx->routineStatus = 77;
    EXPECT_EQ(sp2::doFFDProcess(ctx), 0);
    EXPECT_EQ(ctx->routineStatus, 77);
}

TEST(SinglePortraitV2Crop, CoupleHdrCropKeepsTheAspectRatio) {
    struct Case {
        int32_t rect[4];
        int32_t crop[4];
    };
    // Margins 31 and 20: 4/3 x 20 is not above 31, so the top margin is 31 x 3/4 = 23, made even: 22.
    const Case cases[] = {{{10, 20, 3980, 2990}, {26, 20, 3974, 2980}},
                          {{40, 10, 3960, 2995}, {40, 30, 3960, 2970}},
                          {{10, 20, 3969, 2990}, {31, 22, 3969, 2978}},
                          // 4/3 x 22 = 29.33 is above 20: the left margin is 29, made even.
                          {{10, 22, 3980, 2990}, {28, 22, 3972, 2978}}};
    for (const Case& k : cases) {
        int32_t out[4];
        sp2::hdrCropOf(k.rect, 4000, 3000, out);
        EXPECT_EQ(std::vector<int32_t>(out, out + 4), std::vector<int32_t>(k.crop, k.crop + 4));
    }
}

TEST(SinglePortraitV2Rotation, RollAnglesToRotations) {
    const std::pair<float, int32_t> cases[] = {{45.9f, 0}, {46.0f, 90}, {135.9f, 90}, {136.0f, 180},
                                              {315.9f, 270}, {316.0f, 0}, {-20.0f, 0}};
    for (const auto& k : cases) EXPECT_EQ(portrait::rotationOfRoll(k.first), k.second) << k.first;
}

// Whole captures of every table on the stand-in library.
struct TableCase {
    int feature;
    int frames;
    int scene;
    int ev;
    int table;
};

class SinglePortraitV2Capture : public SinglePortraitV2, public ::testing::WithParamInterface<TableCase> {};

TEST_P(SinglePortraitV2Capture, BlursFrameZeroOutsideTheSubjectWithTheStagesInOrder) {
    const TableCase k = GetParam();
    if (k.ev) DIZJsonParser::setJsonInts("com.tavro.params.singleportraitEV-", {1});
    Scene s;
    s.frames = k.frames;
    auto c = capture(s);
    c->param("capture_feature_type", std::to_string(k.feature));
    c->pd().curHDRScene = k.scene;
    LogCapture log;
    EXPECT_EQ(run(*c), 0);
    const std::vector<std::string> expected = {k.ev && k.table != 4 ? "stage procType=6" : "stage procType=0",
                                               "stage procType=2", "stage procType=3", "stage procType=4",
                                               "stage procType=5"};
    EXPECT_EQ(sptest::stages(), expected);
    // Only the segmentation with the EV- frame is handed two images.
    const std::vector<std::string> handed = {k.ev && k.table != 4 ? "stage procType=6 images=2" : "stage procType=0 images=1",
                                             "stage procType=2 images=1", "stage procType=3 images=1",
                                             "stage procType=4 images=1", "stage procType=5 images=1"};
    EXPECT_EQ(sptest::libLines(sptest::kLib, "stage "), handed);
    // The first segmentation made the depth and matting instances, in that order.
    std::vector<std::string> inits;
    for (const std::string& l : sptest::libLines(sptest::kLib, "init initType=")) inits.push_back(l.substr(0, 15));
    EXPECT_EQ(inits, (std::vector<std::string>{"init initType=1", "init initType=2", "init initType=3", "init initType=4"}));
    EXPECT_EQ(standin_counter_get(sptest::kLib, "overlap"), 0);
    const std::vector<uint8_t> y = c->luma(0);
    int blurred = 0;
    for (int r = 1; r < s.height - 1; ++r)
        for (int x = 1; x < s.width - 1; ++x) {
            const uint8_t v = y[static_cast<size_t>(r) * s.width + x];
            if (sptest::inSubject(x, r, s.width, s.height)) {
                EXPECT_EQ(v, sptest::kSubject) << x << "," << r;
            } else if (!sptest::inSubject(x - 1, r - 1, s.width, s.height) && !sptest::inSubject(x + 1, r + 1, s.width, s.height)) {
                blurred += v != sptest::background(x, r);
            }
        }
    EXPECT_GT(blurred, 1000);
    // One table line per pipeline; the printed list of the chosen table.
    const size_t rows = k.table == 2 ? 7 : k.table == 3 ? 8 : 6;
    EXPECT_EQ(matching(log, "[Parallel PipelineInfo] [").size(), rows);
    EXPECT_EQ(matching(log, "delete thread ").size(), rows);
    // Each pipeline with its steps by name, each bound to a function ("!" marks an unbound one).
    std::vector<std::string> lists;
    for (const std::string& line : matching(log, "[Parallel PipelineInfo] [")) {
        const size_t name = line.find("pipelineName: ") + 14;
        std::string row = line.substr(name, line.find(", state: ") - name) + ":";
        const size_t open = line.find("procAlgoList: {"), close = line.find("}, dependency");
        for (size_t at = line.find("[ ", open); at != std::string::npos && at < close; at = line.find("[ ", at + 2)) {
            const size_t comma = line.find(", ", at), end = line.find(" ]", at);
            const std::string address = line.substr(comma + 2, end - comma - 2);
            row += " " + line.substr(at + 2, comma - at - 2) + (address == "(nil)" || address == "0x0" ? "!" : "");
        }
        lists.push_back(row);
    }
    const std::vector<std::string> common = {"render: bokeh_dofmask bokeh_render", "fb1: facebeauty1",
                                             "refine: bokeh_refine fb_makeup"};
    std::vector<std::string> want;
    switch (k.table) {
        case 1: want = {"r2y: r2y_process bokeh_segment", "ffd: ffd_process", "blurmap: bokeh_blurmap"}; break;
        case 2:
            want = {"hdr: r2y_process hdr_process", "segment: bokeh_segment", "ffd: ffd_process", "blurmap: bokeh_blurmap"};
            break;
        case 3:
            want = {"r2y: r2y_process", "ffd: ffd_process", "hdr: hdr_process", "segment: bokeh_segment",
                    "blurmap: bokeh_blurmap"};
            break;
        case 4: want = {"segment: bokeh_segment", "ffd: ffd_process", "blurmap: bokeh_blurmap"}; break;
        default: want = {"hdr: ffd_process hdr_process", "segment: bokeh_segment", "blurmap: bokeh_blurmap"}; break;
    }
    want.insert(want.end(), common.begin(), common.end());
    EXPECT_EQ(lists, want);
    EXPECT_EQ(c->pd().dofMaskData, nullptr);
    EXPECT_EQ(c->pd().pThreadManager, nullptr);
    // The mask record and segmentation parameters the library was handed.
    const std::vector<uint8_t> seg = sptest::record("params");
    EXPECT_EQ(sptest::at<int32_t>(seg, 0), 3);
    EXPECT_EQ(sptest::at<int32_t>(seg, 4), 64);
    EXPECT_EQ(sptest::at<int32_t>(seg, 24), 1);
    const std::vector<uint8_t> mask = sptest::record("output", 0);
    EXPECT_EQ(sptest::at<int32_t>(mask, 8), 1);     // one plane
    EXPECT_EQ(sptest::at<int32_t>(mask, 12), 64 * 48);
}

INSTANTIATE_TEST_SUITE_P(Tables, SinglePortraitV2Capture,
                         ::testing::Values(TableCase{30, 3, 1, 1, 1}, TableCase{24, 3, 0, 0, 2}, TableCase{24, 3, 0, 1, 3},
                                           TableCase{2, 3, 0, 0, 4}, TableCase{24, 1, 0, 1, 4}, TableCase{8, 3, 0, 0, 5}));

// Messages at a level that match a pattern whole ("P" in the pattern stands for a pointer).
size_t matchingAt(const std::vector<LogLine>& lines, const std::string& level, const std::string& pattern) {
    std::string re;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char ch = pattern[i];
        if (ch == 'P' && i + 1 < pattern.size() && pattern[i + 1] == '@') {
            re += "(0x[0-9a-f]+|\\(nil\\))";
            ++i;
        } else if (std::strchr("\\^$.|?*+()[]{}", ch) != nullptr) {
            re += std::string("\\") + ch;
        } else {
            re += ch;
        }
    }
    const std::regex whole(re);
    return countMessages(lines, level, [&](const std::string& m) { return std::regex_match(m, whole); });
}

std::string ptr(const void* p) { return pointerText(p); }

// One capture of each kind, register to unregister: the lines of register and its library
// load, the setup, the stage table and its scheduler, every step, unregister.
TEST_F(SinglePortraitV2, ACaptureWritesTheLinesOfEachStep) {
    struct Row {
        const char* what;
        int frames;
        const char* feature;
        bool ev;
        int steps;      // steps of the chosen table
        int pipelines;  // pipelines of the chosen table
    } const rows[] = {
        {"table 4", 2, "2", false, 8, 6},
        {"table 2", 3, "24", false, 10, 7},
        {"table 3", 3, "24", true, 10, 8},
        {"table 5", 3, "8", false, 9, 6},
        {"table 5 with five frames", 5, "8", false, 9, 6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        DIZJsonParser::removeJsonValue("com.tavro.params.singleportraitEV-");
        if (row.ev) DIZJsonParser::setJsonInts("com.tavro.params.singleportraitEV-", {1});
        Scene s;
        s.frames = row.frames;
        auto c = capture(s);
        c->param("capture_feature_type", row.feature);
        c->param("single_portrait_effect_mode", "2");
        AlgoProcessData* d = &c->pd();
        DizBufferPlanes v0;
        ASSERT_EQ(camDizBufferLockPlanes(d->dizInputBuff[0].imageBuffer, &v0, 3, -1), 0);
        camDizBufferUnlock(d->dizInputBuff[0].imageBuffer);
        LogCapture log;
        ASSERT_EQ(singlePortraitRegister(d), 0);
        SinglePortrait* ctx = singlePortraitContextV2();
        ASSERT_NE(ctx, nullptr);
        const std::string P = ptr(ctx), A = ptr(&ctx->algoParam), L = ptr(&ctx->algoParam.listImage), D = ptr(d);
        const std::string TM = ptr(ctx->pThreadManager);
        std::vector<LogLine> lines = log.take();
        const std::pair<const char*, std::string> registered[] = {
            {"INFO", "singlePortraitRegister V2 E"},
            {"INFO", "register param: " + D},
            {"INFO", "SinglePortraitLoadlib E"},
            {"INFO", "SinglePortraitLoadlib X, result: 0"},
            {"INFO", "singlePortraitLoadAndInitLib E gSinglePortrait: " + P + ", param: " + D},
            {"INFO", "captureBlurInitSegment end, result: 0"},
            {"INFO", "dumpEnable: 0"},
            {"INFO", "singlePortraitLoadAndInitLib X, result: 0"},
            {"INFO", "load facebeauty function E"},
            {"INFO", "load facebeauty function X"},
            {"INFO", "load faceinfo function E"},
            {"INFO", "load faceinfo function X"},
            {"INFO", "singlePortraitRegister X"},
        };
        for (const auto& [level, text] : registered) EXPECT_EQ(linesAt(lines, level, text), 1u) << text;
        EXPECT_EQ(matchingAt(lines, "INFO", "captureBlurInitCommon end, handle: P@, result: 0"), 1u);
        const int result = singlePortraitProcess(d);
        EXPECT_EQ(result, 0);
        lines = log.take();
        const bool md = std::string(row.feature) == "2", llhdr = std::string(row.feature) == "8";
        const int mdchdr = std::string(row.feature) == "24" ? 1 : 0;
        const int evOn = row.ev && mdchdr != 0 ? 1 : 0;
        char flags[160];
        std::snprintf(flags, sizeof(flags),
                      "chdrEnable:0, neonEnable:%d/%d, mdEnable: %d, mdCHdrEnable: %d, featureType: %s, baseIndex: %d",
                      llhdr ? 1 : 0, llhdr ? 1 : 0, md ? 1 : 0, mdchdr, row.feature, llhdr ? 2 : 0);
        char table[120];
        std::snprintf(table, sizeof(table),
                      "mdCHdrEnable: %d, bNeonEnable: %d, frameNum: %d, asdChdrEnable: 1, curHDRScene: 0", mdchdr,
                      llhdr ? 1 : 0, row.frames);
        char ev[120];
        std::snprintf(ev, sizeof(ev), "ev-config: %d, frameNum: %d, mdchdrEnable: %d, singleportrait ev- frame enabled: %d",
                      row.ev ? 1 : 0, row.frames, mdchdr, evOn);
        const std::pair<const char*, std::string> processed[] = {
            {"INFO", "E, process param: " + D},
            {"INFO", "singlePortraitSetupParameters E"},
            {"INFO", "singlePortrait effect mode is 5"},
            {"INFO", flags},
            {"INFO", "singlePortraitSetupParameters X"},
            {"INFO", "singlePortraitSetupParameters result: 0"},
            {"INFO", "do parallel process"},
            {"INFO", table},
            {"INFO", "X, result: 0"},
            {"INFO", "singlePortraitDoProcess result: 0"},
            // Face beauty is not asked for.
            {"INFO", "facebeauty disabled"},
            {"INFO", "fb and makeup disabled"},
            {"INFO", "X, process param: " + D},
            // Face detection: the context, the manager the request got, the post.
            {"INFO", "pSPParam: " + P + ", !tParam: 0"},
            {"INFO", "first time to do faceinfo, pThreadManager: " + TM},
            {"INFO", "ffd proc done post sem"},
            // The segmentation's first run makes the depth and matting instances.
            {"INFO", "captureBlurInitDepth end, result: 0"},
            {"INFO", "captureBlurInitMatting end, result: 0"},
            {"INFO", "parallel pSinglePortrait: " + P + ", pAlgoParam: " + A + ", listImage: " + L},
            {"INFO", "parallel pSinglePortrait: " + P + ", pAlgoParam: " + A + ", listImage: " + L + ", imageNum: 1"},
            {"INFO", "pAlgoParam: " + A},
            {"INFO", "parallel pSinglePortrait: " + P + ", pAlgoParam: " + A + ", listImage: " + L +
                         ", image: " + ptr(&ctx->algoParam.outImage)},
        };
        for (const auto& [level, text] : processed) EXPECT_EQ(linesAt(lines, level, text), 1u) << text;
        if (!llhdr) {
            EXPECT_EQ(linesAt(lines, "INFO", "buffer addr0: " + ptr(v0.planes[0].data) + ", addr1: " +
                                                 ptr(v0.planes[1].data) + ", format: " + std::to_string(v0.format)),
                      1u);
        }
        // The table's choice and the segmentation read the EV- switch, and the r2y step of the HDR
        // tables.
        EXPECT_EQ(linesAt(lines, "INFO", ev), mdchdr ? 3u : 2u) << ev;
        EXPECT_EQ(linesAt(lines, "INFO", "proc list test E"), size_t(row.steps + 1));
        EXPECT_EQ(linesAt(lines, "INFO", "proc list test X"), size_t(row.steps + 1));
        EXPECT_EQ(linesAt(lines, "INFO",
                          "parallel pSinglePortrait: " + P + ", procData: " + D + ", input0: " +
                              ptr(d->dizInputBuff[0].imageBuffer)),
                  size_t(row.steps));
        EXPECT_EQ(linesAt(lines, "INFO", "pSPParam: " + P), size_t(row.steps));
        EXPECT_EQ(matchingAt(lines, "INFO", "do parallel process, pParams: P@"), 1u);
        EXPECT_EQ(matchingAt(lines, "INFO", "parallel pSinglePortrait: " + P + ", pAlgoParam: " + A + ", listImage: " +
                                                L + ", image: P@, frameNum: " + std::to_string(row.frames)),
                  1u);
        EXPECT_EQ(matchingAt(lines, "INFO",
                             "parallel pSinglePortrait: " + P + ", pAlgoParam: " + A + ", listImage: " + L + ", image: P@"),
                  mdchdr || llhdr ? 3u : 2u);  // the HDR step, the mask step and the refinement
        // The scheduler's launch and worker lines, once per pipeline of the table.
        const std::string n = std::to_string(row.pipelines);
        EXPECT_EQ(matchingAt(lines, "INFO", "test set pParams: P@, procPipeline: P@, pSinglePortrait: " + P),
                  size_t(row.pipelines));
        EXPECT_EQ(matchingAt(lines, "INFO",
                             "test get pParams: P@, pSinglePortrait:" + P + ", pPprocPipelineV: P@, size: " + n +
                                 ", procPipeline: P@"),
                  size_t(row.pipelines));
        EXPECT_EQ(matchingAt(lines, "INFO", "test use pParams: P@, pPprocPipelineV: P@, size: " + n),
                  size_t(row.pipelines));
        EXPECT_EQ(linesAt(lines, "", "trigger new thread, procPipeline: 0", false), size_t(row.pipelines));
        // Each launched thread is queued once and taken off the queue once; the wait reports the
        // queue before it starts. The sizes depend on when the workers queue the next pipelines.
        const auto count = [&](const char* re) {
            const std::regex whole(re);
            return countMessages(lines, "INFO", [&](const std::string& m) { return std::regex_match(m, whole); });
        };
        EXPECT_EQ(count("cmdThreadV size: [0-9]+, pThread: 0x[0-9a-f]+"), size_t(row.pipelines));
        EXPECT_EQ(count("cmdThreadV size: [0-9]+, \\*iter: (0x[0-9a-f]+), pCmd: \\1"), size_t(row.pipelines));
        EXPECT_EQ(count("cmdThreadV size: [0-9]+"), size_t(row.pipelines) + 1);
        // The scheduler's entry and exit lines: once per capture, or once per pipeline.
        const auto framing = [&](const std::string& function, const char* message) {
            return size_t(std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) {
                return l.text.find(" " + function + "()  ") != std::string::npos && messageAt(l.text, "INFO") == message;
            }));
        };
        for (const char* function : {"getProcAlgoList", "parsePipelineInfo", "startPipelineProcess", "doALLProcess"})
            for (const char* message : {"E", "X"}) EXPECT_EQ(framing(function, message), 1u) << function << " " << message;
        EXPECT_EQ(framing("waitAllProcessDone", "X"), 1u);
        EXPECT_EQ(framing("triggerProcessThread", "X"), size_t(row.pipelines));
        EXPECT_EQ(framing("procPipelineRoutine", "E"), size_t(row.pipelines));
        if (std::string(row.what) == "table 4") {
            const std::pair<const char*, std::vector<std::string>> pipelines[] = {
                {"segment", {"bokeh_segment"}},
                {"ffd", {"ffd_process"}},
                {"blurmap", {"bokeh_blurmap"}},
                {"render", {"bokeh_dofmask", "bokeh_render"}},
                {"fb1", {"facebeauty1"}},
                {"refine", {"bokeh_refine", "fb_makeup"}}};
            for (const auto& [name, algos] : pipelines) {
                const std::string named = name;
                const size_t steps = algos.size();
                for (const std::string& algo : algos)
                    EXPECT_EQ(matchingAt(lines, "INFO", "pipelineName: " + named + " algoName: " + algo + ", pFunc: P@"), 1u)
                        << algo;
                EXPECT_EQ(matchingAt(lines, "INFO", "trigger new thread, procPipeline: P@, start pipelineName: " + named + " E"),
                          1u) << name;
                EXPECT_EQ(linesAt(lines, "INFO",
                                  "pipelineName: " + named + ", procAlgoList size: " + std::to_string(steps) +
                                      ", threadName: " + named),
                          1u) << name;
                EXPECT_EQ(matchingAt(lines, "INFO", "pipelineName: " + named + " process done, skinMaskData: P@"), 1u)
                    << name;
            }
        }
        if (row.ev) {
            // The planes of the EV- frame's copy.
            EXPECT_EQ(matchingAt(lines, "INFO", "evPlanes.planes[0].data P@"), 1u);
            EXPECT_EQ(matchingAt(lines, "INFO", "evPlanes.planes[1].data P@"), 1u);
        }
        if (mdchdr) {
            EXPECT_EQ(linesAt(lines, "INFO",
                              "quick jpeg is not enable or format not match, r2y will not call mfllprocess!"),
                      1u);
            EXPECT_EQ(linesAt(lines, "INFO",
                              "chdrEnable:0, llhdrEnable:0, mdEnable: 0, mdCHdrEnable: 1, frameNum: " +
                                  std::to_string(row.frames)),
                      1u);
            EXPECT_EQ(linesAt(lines, "INFO",
                              "parallel pSinglePortrait: " + P + ", pAlgoParam: " + A + ", listImage: " + L +
                                  ", image: " + L),
                      1u);
            // The couple-HDR run takes the frames under the context's manager, merges frame 0 into
            // its own buffer and waits for the face detection before it copies back.
            EXPECT_EQ(linesAt(lines, "INFO", "pThreadManager: " + TM), 1u);
            const std::string input0 = ptr(v0.planes[0].data);
            EXPECT_EQ(matchingAt(lines, "INFO", "test input0 addr: " + input0 + ", output addr: P@"), 1u);
            EXPECT_EQ(linesAt(lines, "INFO", "wait ffd proc"), 1u);
            EXPECT_EQ(matchingAt(lines, "INFO", "ffd proc done, input0 addr: " + input0 + ", output addr: P@"), 1u);
            // The library's version, build date and rights text on one line.
            EXPECT_EQ(linesAt(lines, "INFO", "ArcSoft_HDR_Couple_Standin_1.0 2026-01-01 stand-in"), 1u);
        }
        if (llhdr && row.frames < 5) {
            // Three frames are too few for the low-light merge.
            EXPECT_EQ(linesAt(lines, "ERROR", "singlePortraitLLHdrAllocSetupParam failed: -1"), 1u);
        } else if (llhdr) {
            // The merge waits for the face detection before it copies over frame 0.
            EXPECT_EQ(linesAt(lines, "INFO", "ffd proc done,"), 1u);
            EXPECT_EQ(matchingAt(lines, "INFO", "ffd proc done, input0 addr: " + ptr(v0.planes[0].data) + ", output addr: P@"),
                      1u);
        }
        EXPECT_EQ(singlePortraitUnregister(d), 0);
        lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "singlePortraitUnregister V2 E"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "capture realease"), 1u);
    }
    LogCapture log;
    EXPECT_EQ(singlePortraitReleaseResource_V2(nullptr), 0);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "NOT IMPLEMENT!"), 1u);
}

// Every step is timed under its name on tag 20 and traced under it, but for the depth-of-field
// mask step, which opens no trace section; each frames its work with the entry and exit lines.
TEST(SinglePortraitV2Steps, EachStepIsTimedAndTracedUnderItsName) {
    LogMasksOn masks;
    const struct {
        sp2::StepFunc step;
        const char* name;
        bool traced;
    } rows[] = {
        {sp2::doR2YProcess, "doR2YProcess", true},
        {sp2::doHDRProcess, "doHDRProcess", true},
        {sp2::doFFDProcess, "doFFDProcess", true},
        {sp2::doFacebeautyProcess, "doFacebeautyProcess", true},
        {sp2::doFBMakeupProcess, "doFBMakeupProcess", true},
        {sp2::dvAridoSegmentProcess, "dvAridoSegmentProcess", true},
        {sp2::dvAridoBlurmapProcess, "dvAridoBlurmapProcess", true},
        {sp2::dvAridoDofmaskProcess, "dvAridoDofmaskProcess", false},
        {sp2::dvAridoRenderProcess, "dvAridoRenderProcess", true},
        {sp2::dvAridoRefineProcess, "dvAridoRefineProcess", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LogCapture log;
        int result = 0;
        EXPECT_EQ(sectionsOf([&] { result = row.step(nullptr); }), row.traced ? std::string(row.name) + ",)" : "-");
        EXPECT_EQ(result, -1);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "proc list test E"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "proc list test X"), 1u);
        const std::string head = std::string("time: ") + row.name + " ";
        size_t timed = 0;
        for (const LogLine& l : lines) {
            if (l.text.find(head) == std::string::npos) continue;
            ++timed;
            const std::string tail = " ms (20, 0)";
            EXPECT_EQ(l.text.substr(l.text.size() - std::min(l.text.size(), tail.size())), tail) << l.text;
        }
        EXPECT_EQ(timed, 1u);
    }
}

// The dependency checks: each pipeline is named for the finished one, each dependency examined,
// the matching one removed; a pipeline without dependencies left becomes ready.
TEST(SinglePortraitV2Scheduler, DependencyChecksLogWhatTheyExamineAndRelease) {
    LogMasksOn masks;
    std::vector<ProcPipeline3_0> list(3);
    list[0].pipelineName = "blurmap";
    list[0].dependency = {"segment", "ffd"};
    list[1].pipelineName = "render";
    list[1].dependency = {"blurmap"};
    list[2].pipelineName = "segment";
    list[2].state = kPipelineDone;
    SinglePortraitParallel record;
    record.pPprocPipelineV = &list;
    LogCapture log;
    EXPECT_EQ(checkPipelineDependency(&record, "segment"), 0);
    std::vector<LogLine> lines = log.take();
    for (const char* text :
         {"pipelineName: segment is done, procPipeline[0: 3]: blurmap", "blurmap's dependency: segment",
          "remove dependency segment", "pipelineName: segment is done, procPipeline[1: 3]: render",
          "render's dependency: blurmap", "pipelineName: segment is done, procPipeline[2: 3]: segment", "X readyNum: 0"})
        EXPECT_EQ(linesAt(lines, "INFO", text), 1u) << text;
    EXPECT_EQ(linesAt(lines, "INFO", "X vec->size(): 1"), 2u);
    EXPECT_EQ(linesAt(lines, "INFO", "segment's dependency: segment"), 0u) << "a finished pipeline is not examined";
    EXPECT_EQ(checkPipelineDependency(&record, "ffd"), 1);
    lines = log.take();
    for (const char* text : {"blurmap's dependency: ffd", "remove dependency ffd", "X vec->size(): 0",
                             "procPipeline: blurmap is ready, readyNum: 1", "X vec->size(): 1", "X readyNum: 1"})
        EXPECT_EQ(linesAt(lines, "INFO", text), 1u) << text;
    EXPECT_EQ(list[0].state, kPipelineReady);
    // The pipeline list printout frames its lines.
    printPipelineInfo({});
    lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "proc list test E"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "proc list test X"), 1u);
    // No record: the worker and the run refuse it.
    EXPECT_EQ(procPipelineRoutine(nullptr), nullptr);
    EXPECT_EQ(doParallelProcess(nullptr), -1);
    lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "thread param is null"), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "pParams is null"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "X, result: -1"), 1u);
    // A worker that has run its steps leaves its pipeline done (it names the thread it runs on).
    char threadName[16] = {};
    pthread_getname_np(pthread_self(), threadName, sizeof(threadName));
    ThreadManager manager;
    SinglePortrait ctx;
    ctx.pThreadManager = &manager;
    std::vector<ProcPipeline3_0> solo(1);
    solo[0].pipelineName = "ffd";
    solo[0].state = kPipelineRunning;
    std::vector<DIZCmdThread*> threads;
    SinglePortraitParallel run;
    run.pSinglePortrait = &ctx;
    run.pPprocPipelineV = &solo;
    run.cmdThreadV = &threads;
    auto* copy = new SinglePortraitParallel(run);
    copy->procPipeline = &solo[0];
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(copy, sizeof(*copy), "test", __LINE__));
    EXPECT_EQ(procPipelineRoutine(copy), nullptr);
    pthread_setname_np(pthread_self(), threadName);
    EXPECT_EQ(solo[0].state, kPipelineDone);
    EXPECT_TRUE(threads.empty());
}

TEST_F(SinglePortraitV2, TablePrintsPipelinesWithTheirStates) {
    auto c = capture();
    LogCapture log;
    std::string sections;
    {
        TraceCounters counters;
        const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
        g_dizInterfaceLogInfo.traceSwitch = 1;
        EXPECT_EQ(run(*c), 0);
        g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
        sections = counters.sections();
    }
    // The capture's run in its section, each of the six pipelines' workers in its own.
    EXPECT_NE(sections.find("doALLProcess,"), std::string::npos) << sections;
    size_t workers = 0;
    for (size_t at = sections.find("preprocPipelineRoutine,"); at != std::string::npos;
         at = sections.find("preprocPipelineRoutine,", at + 1))
        ++workers;
    EXPECT_EQ(workers, 6u) << sections;
    // The run's timing scope carries the same name.
    EXPECT_TRUE(logged(log, "time: doALLProcess "));
    const std::vector<std::string> printed = matching(log, "[Parallel PipelineInfo] [");
    ASSERT_EQ(printed.size(), 6u);
    // Table 4 (no HDR step): each pipeline's steps in order, then its dependencies in order.
    struct Pipeline {
        const char* name;
        int state;
        std::vector<const char*> steps;
        const char* dependencies;
    } const table[] = {
        {"segment", 1, {"bokeh_segment"}, ""},
        {"ffd", 1, {"ffd_process"}, ""},
        {"blurmap", 0, {"bokeh_blurmap"}, "[ segment ], [ ffd ], "},
        {"render", 0, {"bokeh_dofmask", "bokeh_render"}, "[ blurmap ], "},
        {"fb1", 0, {"facebeauty1"}, "[ blurmap ], "},
        {"refine", 0, {"bokeh_refine", "fb_makeup"}, "[ render ], [ fb1 ], "},
    };
    for (size_t i = 0; i < 6; ++i) {
        const Pipeline& p = table[i];
        const std::string head = "[Parallel PipelineInfo] [" + std::to_string(i) + ": 6] pipelineName: " + p.name +
                                 ", state: " + std::to_string(p.state) + ", needCopy: 0, procAlgoList: {";
        size_t at = printed[i].find(head);
        ASSERT_NE(at, std::string::npos) << printed[i];
        at += head.size();
        for (const char* step : p.steps) {
            const std::string entry = std::string("[ ") + step + ", 0x";
            EXPECT_EQ(printed[i].compare(at, entry.size(), entry), 0) << printed[i];
            at = printed[i].find(" ], ", at);
            ASSERT_NE(at, std::string::npos) << printed[i];
            at += 4;
        }
        EXPECT_EQ(printed[i].substr(at), std::string("}, dependency: {") + p.dependencies + "}") << printed[i];
    }
}

// Gates the named steps so that they start in the given order.
class Gate {
public:
    explicit Gate(std::vector<std::string> order) : order_(std::move(order)) {}
    void operator()(const std::string& step) {
        std::unique_lock<std::mutex> lock(m_);
        const auto it = std::find(order_.begin(), order_.end(), step);
        if (it == order_.end()) {
            seen_.push_back(step);
            return;
        }
        const size_t turn = static_cast<size_t>(it - order_.begin());
        cv_.wait(lock, [&] { return next_ == turn; });
        seen_.push_back(step);
        ++next_;
        cv_.notify_all();
    }
    std::vector<std::string> seen() {
        std::lock_guard<std::mutex> lock(m_);
        return seen_;
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<std::string> order_;
    std::vector<std::string> seen_;
    size_t next_ = 0;
};

// The five stage tables, row by row: name, steps in order, dependencies in order.
TEST(SinglePortraitV2Tables, EachTableHoldsItsRowsInOrder) {
    using Row = std::vector<std::string>;  // name, then steps, "|", then dependencies
    const std::vector<Row> common = {{"render", "bokeh_dofmask", "bokeh_render", "|", "blurmap"},
                                     {"fb1", "facebeauty1", "|", "blurmap"},
                                     {"refine", "bokeh_refine", "fb_makeup", "|", "render", "fb1"}};
    const std::vector<std::vector<Row>> tables = {
        {{"r2y", "r2y_process", "bokeh_segment", "|"}, {"ffd", "ffd_process", "|"},
         {"blurmap", "bokeh_blurmap", "|", "r2y", "ffd"}},
        {{"hdr", "r2y_process", "hdr_process", "|"}, {"segment", "bokeh_segment", "|"}, {"ffd", "ffd_process", "|"},
         {"blurmap", "bokeh_blurmap", "|", "segment", "hdr", "ffd"}},
        {{"r2y", "r2y_process", "|"}, {"ffd", "ffd_process", "|"}, {"hdr", "hdr_process", "|", "r2y"},
         {"segment", "bokeh_segment", "|", "r2y"}, {"blurmap", "bokeh_blurmap", "|", "segment", "hdr", "ffd"}},
        {{"segment", "bokeh_segment", "|"}, {"ffd", "ffd_process", "|"}, {"blurmap", "bokeh_blurmap", "|", "segment", "ffd"}},
        {{"hdr", "ffd_process", "hdr_process", "|"}, {"segment", "bokeh_segment", "|"},
         {"blurmap", "bokeh_blurmap", "|", "segment", "hdr"}},
    };
    ASSERT_EQ(std::size(sp2::kTables), tables.size());
    for (size_t t = 0; t < tables.size(); ++t) {
        SCOPED_TRACE("table " + std::to_string(t + 1));
        std::vector<Row> want = tables[t];
        want.insert(want.end(), common.begin(), common.end());
        std::vector<Row> got;
        for (int r = 0; r < sp2::kTables[t].count; ++r) {
            const sp2::TableRow& row = sp2::kTables[t].rows[r];
            Row line = {row.name};
            for (const char* step : row.steps)
                if (step != nullptr) line.push_back(step);
            line.push_back("|");
            for (const char* dep : row.deps)
                if (dep != nullptr) line.push_back(dep);
            got.push_back(line);
        }
        EXPECT_EQ(got, want);
    }
}

TEST_F(SinglePortraitV2, BlurmapWaitsForEveryEdgeWhateverTheOrder) {
    // Table 2: segment, hdr and ffd start together; blur map only after all three.
    std::vector<std::string> edge = {"bokeh_segment", "hdr_process", "ffd_process"};
    std::sort(edge.begin(), edge.end());
    do {
        auto gate = std::make_shared<Gate>(edge);
        setSinglePortraitStepHook([gate](const std::string& s) { (*gate)(s); });
        auto c = capture();
        c->param("capture_feature_type", "24");
        standin_journal_clear(sptest::kLib);
        EXPECT_EQ(run(*c), 0);
        const std::vector<std::string> seen = gate->seen();
        const auto blurmap = std::find(seen.begin(), seen.end(), "bokeh_blurmap") - seen.begin();
        for (const std::string& e : edge)
            EXPECT_LT(std::find(seen.begin(), seen.end(), e) - seen.begin(), blurmap) << e;
        EXPECT_EQ(sptest::stages().size(), 5u);
    } while (std::next_permutation(edge.begin(), edge.end()));
}

TEST_F(SinglePortraitV2, FailedLaunchStillReleasesItsDependants) {
    setSinglePortraitLaunchFault([](const std::string& name) { return name == "fb1" || name == "ffd"; });
    auto c = capture();
    LogCapture log;
    EXPECT_EQ(run(*c), 0);
    EXPECT_TRUE(logged(log, "trigger new thread failed, pipelineName: fb1: marked done"));
    EXPECT_TRUE(logged(log, "trigger new thread failed, pipelineName: ffd: marked done"));
    EXPECT_EQ(sptest::stages().back(), "stage procType=5");
}

TEST_F(SinglePortraitV2, FailingStepsDoNotStopTheCapture) {
    // The library fails every processing call: each pipeline still ends and releases the next.
    root_.writeControl(sptest::kLib, "{\"fail_process\": -5}");
    auto c = capture();
    LogCapture log;
    EXPECT_EQ(run(*c), 0);
    EXPECT_EQ(matching(log, "delete thread ").size(), 6u);
    const std::vector<std::string> j = sptest::journal();
    EXPECT_EQ(std::count_if(j.begin(), j.end(), [](const std::string& l) { return l.rfind("processImage(", 0) == 0; }), 5);
}

TEST_F(SinglePortraitV2, EachCaptureStartsWithoutEarlierFaceDetectionPosts) {
    auto c = capture();
    ASSERT_EQ(singlePortraitRegister(&c->pd()), 0);
    ThreadManager* manager = singlePortraitContextV2()->pThreadManager;
    std::atomic<int> atStart{-1};
    setSinglePortraitStepHook([&](const std::string& s) {
        if (s == "ffd_process") atStart = static_cast<int>(manager->ffdCount());
    });
    EXPECT_EQ(singlePortraitProcess(&c->pd()), 0);
    EXPECT_EQ(manager->ffdCount(), 1u);  // table 4 has no HDR run to take it
    EXPECT_EQ(singlePortraitProcess(&c->pd()), 0);
    EXPECT_EQ(atStart.load(), 0);
    setSinglePortraitStepHook(nullptr);
    EXPECT_EQ(singlePortraitUnregister(&c->pd()), 0);
}

// With the dump switch the blur map and refine steps write frame 0 as the HDR engines' image dump
// does: "selfbokeh/IMG<time>_<stride>x<scanline>_<name>.yuv" under the dump folder, the whole view.
TEST_F(SinglePortraitV2, StageDumpsTakeTheImageDumpNames) {
    StandinRoot::mkdirs(root_.root() + "/data/vendor/camera_dump/selfbokeh");
    g_PropEnableFlag = true;
    property_set("persist.camera.diz.single.portrait.dumpenable", "1");
    auto c = capture();
    DizBufferPlanes view;
    ASSERT_EQ(camDizBufferLockPlanes(c->pd().dizInputBuff[0].imageBuffer, &view, 51, -1), 0);
    camDizBufferUnlock(c->pd().dizInputBuff[0].imageBuffer);
    LogCapture log;
    EXPECT_EQ(run(*c), 0);
    property_set("persist.camera.diz.single.portrait.dumpenable", "");
    const std::string size = "_" + std::to_string(view.planes[0].rowStride) + "x" + std::to_string(view.planes[0].scanline);
    for (const char* name : {"BokehBlurmap_input", "portrait_effect_input"}) {
        SCOPED_TRACE(name);
        const std::string tail = size + "_" + name + ".yuv";
        std::string file;
        for (const std::string& l : matching(log, "dump file name: "))
            if (l.size() >= tail.size() && l.compare(l.size() - tail.size(), tail.size(), tail) == 0)
                file = l.substr(l.find('/'));
        ASSERT_FALSE(file.empty());
        EXPECT_NE(file.find("/data/vendor/camera_dump/selfbokeh/IMG"), std::string::npos) << file;
        struct stat st {};
        EXPECT_EQ(dizfs::stat(file.c_str(), &st), 0) << file;
        EXPECT_EQ(static_cast<uint32_t>(st.st_size), view.size);
    }
}

TEST_F(SinglePortraitV2, FaceCountAndFaceSpaceAreHeld) {
    struct Case {
        int32_t count;
        int spaceW, spaceH;
        int32_t faces, left, top;
    };
    const Case cases[] = {{12, 32, 24, 10, 16, 12}, {1, 0, 0, 1, 8, 6}, {-3, 32, 24, 0, 0, 0}};
    for (const Case& k : cases) {
        Scene s;
        s.faces.assign(10, {8, 6, 16, 12, 0.0f});
        s.count = k.count;
        s.spaceW = k.spaceW;
        s.spaceH = k.spaceH;
        auto c = capture(s);
        standin_journal_clear(sptest::kLib);
        EXPECT_EQ(run(*c), 0);
        const std::vector<uint8_t> seg = sptest::record("params");
        EXPECT_EQ(sptest::at<int32_t>(seg, 24), k.faces) << k.count;
        // The padding is the base frame's luma stride and scanline (80 and 56 for 64 x 48).
        EXPECT_EQ(sptest::at<int32_t>(seg, 12), 80);
        EXPECT_EQ(sptest::at<int32_t>(seg, 16), 56);
    }
}

}  // namespace
