// The AI deblemish stages and the AI retouch adapter over the stand-in retouch libraries: which
// library is bound, the strengths and face boxes handed over, the neck extension, and a failing
// retouch that leaves the image.
#include <fstream>
#include <iterator>

#include "facebeauty/v0/AiFaceBeauty/AIRetouch.h"
#include "facebeauty/v0/AiFaceBeauty/BeautyStrategies.h"
#include "facebeauty/v0/AiFaceBeauty/stages/AiDeblemishStages.h"
#include "TraceCounters.h"
#include "fb_stage_fixture.h"

namespace {

using fbtest::countContaining;
using fbtest::countLogged;

constexpr const char* kDirect = "libTZAlgoCamAiBeautyFaceRetouchCn";
constexpr const char* kCnLib = "libtz-ai-beauty-faceretouch-cn";

class FbRetouch : public fbtest::StageBench {
protected:
    void SetUp() override {
        StageBench::SetUp();
        root_.writeCamera("fb_model/face_retouch_chinese.bin", "chinese model");
        root_.writeCamera("fb_model/big_face_retouch_indian.dla", "indian model bytes");
        root_.writeCamera("AiFace.json", "{}");
        for (const char* lib : {kDirect, kCnLib, "libtz-ai-beauty-faceretouch-in"}) standin_journal_clear(lib);
    }
    // A stage initialised and run once over the fixture's faces.
    void run(DIZAiDeblemishStage& stage, snapshotInitParam_t* init = nullptr) {
        snapshotInitParam_t own = initRecord();
        stage.init(init != nullptr ? init : &own);
        snapshotProcessParam_t p = proc();
        stage.process(&p);
    }
};

TEST(FbNeck, BoxGrowsTowardTheNeck) {
    const struct {
        int px, py;
        FbFaceBox box;
    } rows[] = {{150, 260, {100, 100, 200, 225}}, {150, 40, {100, 75, 200, 200}}, {20, 150, {75, 100, 200, 200}},
                {280, 150, {100, 100, 225, 200}}, {150, 150, {75, 100, 200, 200}}, {150, 990, {100, 100, 200, 225}}};
    for (const auto& r : rows) {
        FbFaceBox box{100, 100, 200, 200};
        EXPECT_TRUE(facebeauty::extendToNeck(&box, r.px, r.py, 1000, 1000));
        EXPECT_EQ(box.left, r.box.left) << r.px << "," << r.py;
        EXPECT_EQ(box.top, r.box.top) << r.px << "," << r.py;
        EXPECT_EQ(box.right, r.box.right) << r.px << "," << r.py;
        EXPECT_EQ(box.bottom, r.box.bottom) << r.px << "," << r.py;
    }
    FbFaceBox edge{100, 100, 200, 200};
    EXPECT_TRUE(facebeauty::extendToNeck(&edge, 150, 260, 1000, 210));
    EXPECT_EQ(edge.bottom, 210);
}

// One binding per test: a library once loaded stays loaded for the root's paths.
struct BindingRow {
    const char* name;
    bool removeDirect;
    const char* line;
    const char* journal;  // the library that did the work
};

class FbRetouchBinding : public FbRetouch, public ::testing::WithParamInterface<BindingRow> {};

TEST_P(FbRetouchBinding, DirectLibraryWinsWhenItExportsTheTable) {
    const BindingRow& r = GetParam();
    addFace(8, 8, 40, 40);
    params[0].value[kFbSkinSoften] = 20;
    if (r.removeDirect) root_.removeLib(std::string(kDirect) + ".so");
    LogCapture log;
    DIZAiDeblemishProcessCn stage(&config);
    run(stage);
    EXPECT_EQ(countLogged(log.take(), r.line), 1);
    const auto j = fbtest::journal(r.journal);
    EXPECT_EQ(countContaining(j, "init model=/odm/etc/camera/fb_model/face_retouch_chinese.bin model_size=13 "
                                 "cache=/data/data/com.tavro.camera/fb_cache/faceretouch-cn value=4 "
                                 "json=/odm/etc/camera/AiFace.json"),
              1);
    EXPECT_EQ(countContaining(j, "retouch level=80% format=5 orientation=270"), 1);
}

INSTANTIATE_TEST_SUITE_P(Bindings, FbRetouchBinding,
                         ::testing::Values(BindingRow{"direct", false, "DIZ FaceRetouch V1", kDirect},
                                           BindingRow{"adapter", true, "DIZ FaceRetouch V0", kCnLib}),
                         [](const ::testing::TestParamInfo<BindingRow>& i) { return std::string(i.param.name); });

TEST_F(FbRetouch, AdapterCodesOfTheDirectBinding) {
    android::AIRetouch direct;
    EXPECT_EQ(direct.loadAlgoAPI(nullptr, "AiDeblemish"), 1);
    EXPECT_EQ(direct.processImage(nullptr, nullptr, nullptr, nullptr, nullptr), 8192);
    ASSERT_EQ(direct.loadAlgoAPI("/odm/lib64/other.so", "AiDeblemish"), 0);
    EXPECT_TRUE(direct.direct());
    EXPECT_EQ(direct.processImage(nullptr, nullptr, nullptr, nullptr, nullptr), 65535);
    char record[64] = {};
    EXPECT_EQ(direct.initAlgo(record, 1), 0);
    EXPECT_EQ(direct.initAlgo(record, 1), 1);
    EXPECT_EQ(direct.uninitAlgo(nullptr), 0);
    EXPECT_EQ(direct.unLoadAlgoAPI(), 0);
}

TEST_F(FbRetouch, ATableTheDirectLibraryRefusesIsItsStatus) {
    root_.writeControl(kDirect, R"({"status": {"getAlgoAPI": 3}})");
    android::AIRetouch direct;
    LogCapture log;
    EXPECT_EQ(direct.loadAlgoAPI("/odm/lib64/other.so", "AiDeblemish"), 3);
    root_.removeControl(kDirect);
    EXPECT_EQ(fbtest::matching(log.take(), "getAlgoAPI\\(\\) failed!"), 1);
    EXPECT_EQ(direct.unLoadAlgoAPI(), 0);
}

TEST_F(FbRetouch, AdapterCodesOfTheAdapterBinding) {
    root_.removeLib(std::string(kDirect) + ".so");
    android::AIRetouch adapter;
    LogCapture log;
    EXPECT_EQ(adapter.unLoadAlgoAPI(), 8192);
    EXPECT_EQ(countLogged(log.take(), "handle is null!"), 1);
    EXPECT_EQ(adapter.loadAlgoAPI("/odm/lib64/missing.so", "AiDeblemish"), 1);
    EXPECT_FALSE(adapter.direct());
    EXPECT_EQ(adapter.unLoadAlgoAPI(), 0);
}

TEST_F(FbRetouch, ChineseStrengthFollowsTheLargestSoftenAndTheRatio) {
    addFace(8, 8, 30, 40);
    addFace(34, 8, 60, 40);
    params[0].value[kFbSkinSoften] = 10;
    params[1].value[kFbSkinSoften] = 30;
    const struct {
        int enable, value;
        float level;
    } rows[] = {{0, 2, 1.0f}, {1, 2, 0.6f}, {1, 1, 0.3f}};
    for (const auto& r : rows) {
        DIZAiDeblemishProcessCn stage(&config);
        snapshotInitParam_t init = initRecord();
        init.aiDeblemishRatioFlag_enable = r.enable;
        init.aiDeblemishRatioFlag_value = r.value;
        run(stage, &init);
        EXPECT_FLOAT_EQ(stage.level(), r.level) << r.enable << " " << r.value;
        EXPECT_EQ(stage.faceCount(), 2);
    }
}

TEST_F(FbRetouch, IndianStageLevelsBoxesAndFailure) {
    for (int i = 0; i < 3; ++i) addFace(2 + 20 * i, 4, 18 + 20 * i, 40);
    const struct {
        int paramLevel;
        float level;
    } levels[] = {{0, 0.0f}, {1, 0.33f}, {2, 0.67f}, {3, 1.0f}, {7, 0.33f}};
    DIZAiDeblemishProcessIn stage(&config);
    for (const auto& l : levels) {
        cfg.ParamLevel = l.paramLevel;
        run(stage);
        EXPECT_FLOAT_EQ(stage.level(), l.level) << l.paramLevel;
    }
    // A face fewer: the slot of the third face is cleared.
    result.faceNum = 2;
    run(stage);
    EXPECT_EQ(stage.faces()[2].right, 0);
    EXPECT_EQ(stage.faces()[1].right, 38);
    const auto j = fbtest::journal(kDirect);  // the direct library serves the Indian stage too
    EXPECT_GE(countContaining(j, "mask=null size=0 width=0 height=0"), 1);
    EXPECT_EQ(countContaining(fbtest::journal(kDirect),
                             "init model_size=18 cache=/data/data/com.tavro.camera/fb_cache/faceretouch-in"),
              1);

    // The retouched face moves toward its mean; a failing retouch leaves every byte.
    cfg.ParamLevel = 3;
    frame.fill(2, 4, 18, 40, 100);
    frame.fill(4, 6, 8, 10, 200);
    std::vector<uint8_t> before = frame.data;
    run(stage);
    EXPECT_NE(frame.data, before);
    EXPECT_EQ(frame.luma()[6 * frame.stride + 4], frame.luma()[20 * frame.stride + 10]);  // flattened
    before = frame.data;
    root_.writeControl(kDirect, R"({"status": {"processImage": -5}})");
    LogCapture log;
    run(stage);
    root_.writeControl(kDirect, "{}");
    EXPECT_EQ(frame.data, before);
    EXPECT_EQ(countLogged(log.take(), "processImagef failed! ret = -5"), 1);
    // Without the output block the call is not made and the image stays.
    standin_journal_clear(kDirect);
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    snapshotProcessParam_t p = proc();
    stage.process(&p);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(frame.data, before);
    EXPECT_EQ(countLogged(log.take(), "outputData is NULL!!!"), 1);
    EXPECT_EQ(countContaining(fbtest::journal(kDirect), "retouch level="), 0);
}

// With tracing on, init, each pass and the retouch calls run in their named sections.
TEST_F(FbRetouch, SplitPortraitRetouchesInTheFirstPassOnly) {
    addFace(8, 8, 40, 40);
    params[0].value[kFbSkinSoften] = 20;
    cfg.isFrontCamera = true;
    std::vector<std::string> sections;
    {
        TraceCounters trace;
        g_dizInterfaceLogInfo.traceSwitch = 1;
        {
            ProcessFactory factory(&config, 17);
            faceBeautyParam_init_t init{};
            init.snapshot = initRecord();
            factory.init(&init);
            sections.push_back(trace.sections());
            for (int pass : {1, 2, 3}) {
                standin_journal_clear(kDirect);
                standin_journal_clear("libRiveDezoduZur");
                faceBeautyParam_process_t proc{};
                proc.snapshot = this->proc();
                proc.snapshot.parallelStrategy = pass;
                factory.process(&proc);
                EXPECT_EQ(countContaining(fbtest::journal(kDirect), "retouch level="), pass == 1 ? 1 : 0) << pass;
                EXPECT_EQ(countContaining(fbtest::journal("libRiveDezoduZur"), "process face_num=1"), 1) << pass;
                sections.push_back(trace.sections());
            }
        }
        sections.push_back(trace.sections());
        g_dizInterfaceLogInfo.traceSwitch = 0;
    }
    // Each step's sections after those of the steps before it.
    const std::string init = "DIZParallelProcessStratery::init,AiDeblemish::init,AIRetouch::initAlgo,),),Slender3D_init,),)";
    const std::string first = ",DIZParallelProcessStratery::process,AiDeblemish::init,DIZAiDeblemishProcessCn::process,"
                              "AIRetouch::processImage,),),),Slender3D_process,),)";
    const std::string later = ",DIZParallelProcessStratery::process,Slender3D_process,),)";
    ASSERT_EQ(sections.size(), 5u);
    EXPECT_EQ(sections[0], init);
    EXPECT_EQ(sections[1], init + first);
    EXPECT_EQ(sections[3], init + first + later + later);
    EXPECT_EQ(sections[4], init + first + later + later + ",AIRetouch::uninitAlgo,)") << "the stage's release";
}

// The vendor's model cache is copied whole into the application's folder when that is missing,
// and left alone once it exists.
TEST_F(FbRetouch, VendorCacheCopiedOnceIntoTheApplicationFolder) {
    fbtest::FbRoot::mkdirs(root_.camera("fb_cache/faceretouch-cn"));
    root_.writeCamera("fb_cache/faceretouch-cn/a.bin", "shipped");
    const std::string copy = root_.root() + "/data/data/com.tavro.camera/fb_cache/faceretouch-cn/a.bin";
    addFace(8, 8, 40, 40);
    params[0].value[kFbSkinSoften] = 20;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 1) root_.writeCamera("fb_cache/faceretouch-cn/a.bin", "newer");
        DIZAiDeblemishProcessCn stage(&config);
        LogCapture log;
        run(stage);
        EXPECT_EQ(countLogged(log.take(), "copy fb_cache"), round == 0 ? 1 : 0);
        std::ifstream in(copy);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "shipped");
    }
}

TEST_F(FbRetouch, NoModelNoAdapter) {
    ::remove(root_.camera("fb_model/face_retouch_chinese.bin").c_str());
    addFace(8, 8, 40, 40);
    DIZAiDeblemishProcessCn stage(&config);
    LogCapture log;
    run(stage);
    const auto lines = log.take();
    EXPECT_EQ(countLogged(lines, "fopen '/odm/etc/camera/fb_model/face_retouch_chinese.bin' failed!!!"), 1);
    EXPECT_EQ(countLogged(lines, "mDIZHandle is NULL!!!"), 1);
    EXPECT_EQ(stage.adapter(), nullptr);
    // An empty model file (size below 1) ends the init the same way.
    root_.writeCamera("fb_model/face_retouch_chinese.bin", "");
    DIZAiDeblemishProcessCn empty(&config);
    LogCapture emptyLog;
    run(empty);
    EXPECT_EQ(countLogged(emptyLog.take(),
                          "read file failed! modelPath: /odm/etc/camera/fb_model/face_retouch_chinese.bin, fileSize: 0"),
              1);
    EXPECT_EQ(empty.adapter(), nullptr);
}

}  // namespace
