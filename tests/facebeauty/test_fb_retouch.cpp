// The AI deblemish stages and the AI retouch adapter over the stand-in retouch libraries: which
// library is bound, the strengths and face boxes handed over, the neck extension, and a failing
// retouch that leaves the image.
#include <climits>
#include <fstream>
#include <iterator>
#include <regex>

#include <cutils/properties.h>

#include "StillClock.h"
#include "v1/DIZAlgoBase.h"
#include "facebeauty/v0/AiFaceBeauty/AIRetouch.h"
#include "facebeauty/v0/AiFaceBeauty/BeautyStrategies.h"
#include "facebeauty/v0/AiFaceBeauty/stages/AiDeblemishStages.h"
#include "facebeauty/v0/Utils/FbDebugHelpers.h"
#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZTimeCalculater.h"
#include "AllocFault.h"
#include "StdioFault.h"
#include "TraceCounters.h"
#include "fb_stage_fixture.h"

namespace {

using fbtest::countContaining;
using fbtest::countLogged;
using fbtest::stageLines;

// Library names without the .so suffix. The same string selects the library's journal and control
// file, and removeLib gets it with ".so" appended, so all three have to agree.
constexpr const char* kDirect = "libTZAlgoCamAiBeautyFaceRetouchCn";
constexpr const char* kCnLib = "libtz-ai-beauty-faceretouch-cn";

// Common bench for the stage tests. It writes both model files with contents of known length, so a
// journal entry saying model_size=13 points to the Chinese model and 18 to the Indian one.
class FbRetouch : public fbtest::StageBench {
protected:
    // The base set-up comes first because root_ belongs to it. The journals of all three libraries
    // are emptied here, since the tests count exact entries and an earlier test's calls would
    // spoil those counts.
    void SetUp() override {
        StageBench::SetUp();
        root_.writeCamera("fb_model/face_retouch_chinese.bin", "chinese model");
        root_.writeCamera("fb_model/big_face_retouch_indian.dla", "indian model bytes");
        root_.writeCamera("AiFace.json", "{}");
        for (const char* lib : {kDirect, kCnLib, "libtz-ai-beauty-faceretouch-in"}) standin_journal_clear(lib);
    }
    // A stage initialised and run once over the fixture's faces.
    void run(DIZAiDeblemishStage& stage, snapshotInitParam_t* init = nullptr) {
        // A null init argument selects this default record, so run() cannot hand a null record to
        // the stage; tests that need one call init(nullptr) directly. Both records are locals and
        // end with this call.
        snapshotInitParam_t own = initRecord();
        stage.init(init != nullptr ? init : &own);
        snapshotProcessParam_t p = proc();
        stage.process(&p);
    }
    // A face whose landmarks sit at (bx, by) but for the span's two corners (points 295 and 176) and
    // the points the Chinese box skips, which lie far outside it.
    FfdFace& spanFace(int bx, int by, int minX, int minY, int maxX, int maxY) {
        // addFace supplies the face entry and raises faceNum, so the new face is the one at
        // faceNum - 1. The small rectangle is irrelevant to the Chinese box, which is taken from
        // the landmarks.
        addFace(0, 0, 10, 10);
        FfdFace& f = faces[result.faceNum - 1];
        for (int k = 0; k < kFaceLandmarkSlots; ++k) f.points[k].x = bx, f.points[k].y = by;
        f.points[295].x = minX, f.points[295].y = minY;
        f.points[176].x = maxX, f.points[176].y = maxY;
        // If one of these points were counted, the box would reach to -100 and be clamped to 0. A
        // first face expected at 18,10 would then start at 0,0, so a wrong skip list shows up in
        // the box checks.
        for (int k : {68, 69, 70, 173, 174, 175, 177, 178, 179, 254, 255}) f.points[k].x = f.points[k].y = -100;
        return f;
    }
};

// Compares edge by edge, so a failure names the edge that differs; the text says which row or
// stage it came from.
void expectBox(const FbFaceBox& got, const FbFaceBox& want, const std::string& what) {
    EXPECT_EQ(got.left, want.left) << what;
    EXPECT_EQ(got.top, want.top) << what;
    EXPECT_EQ(got.right, want.right) << what;
    EXPECT_EQ(got.bottom, want.bottom) << what;
}

// The side between the two corners nearest the point moves out by a quarter of the box's size. For
// (150, 260) the bottom corners are nearest, so 200 becomes 200 + 100 / 4 = 225. At the exact
// centre all four corners tie and the left side moves. The distance of the point does not matter:
// y = 990 gives the same 225 as y = 260.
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
    // The same downward growth to 225, but the image is only 210 high, so the bottom edge stops at
    // 210.
    FbFaceBox edge{100, 100, 200, 200};
    EXPECT_TRUE(facebeauty::extendToNeck(&edge, 150, 260, 1000, 210));
    EXPECT_EQ(edge.bottom, 210);
    // Corner distances wrap at 32 bits: this point ranks RT first and LB second, two diagonal corners.
    FbFaceBox far{100, 100, 200, 200};
    // Two diagonal corners share no side, so there is no direction to grow in. The call reports
    // false and must leave the box as it was.
    EXPECT_FALSE(facebeauty::extendToNeck(&far, INT32_MAX, INT32_MIN, 1000, 1000));
    expectBox(far, {100, 100, 200, 200}, "diagonal corners");
}

// One binding per test: a library once loaded stays loaded for the root's paths.
struct BindingRow {
    const char* name;
    bool removeDirect;
    const char* line;
    const char* journal;  // the library that did the work
};

// Joins the stage bench with the row parameter, so each row gets its own set-up and its own
// binding.
class FbRetouchBinding : public FbRetouch, public ::testing::WithParamInterface<BindingRow> {};

TEST_P(FbRetouchBinding, DirectLibraryWinsWhenItExportsTheTable) {
    const BindingRow& r = GetParam();
    addFace(8, 8, 40, 40);
    // With the default ratio of 4, a soften of 20 gives 20 * 4 / 100 = 0.8, which the journal
    // shows below as level=80%.
    params[0].value[kFbSkinSoften] = 20;
    // The library has to go before the stage is initialised, because the binding is chosen during
    // init. With both libraries present the direct one does the work.
    if (r.removeDirect) root_.removeLib(std::string(kDirect) + ".so");
    LogCapture log;
    DIZAiDeblemishProcessCn stage(&config);
    run(stage);
    EXPECT_EQ(countLogged(log.take(), r.line), 1);
    // The journal read belongs to the library expected to serve the row, so a retouch that went
    // through the other binding would leave these counts at 0.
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

// Walks one adapter object through its states and pins the code of each: 1 for a null path, 8192
// for a call with nothing loaded or initialised behind it, 65535 for null arguments once loaded,
// and 1 for a second init. The order matters, since each call depends on the state the previous
// one left.
TEST_F(FbRetouch, AdapterCodesOfTheDirectBinding) {
    {
        // Own scope and own capture, so the constructor's two lines, and whatever the destruction
        // of this object logs, stay out of the capture used for the rest of the test.
        LogCapture made;
        android::AIRetouch fresh;
        EXPECT_EQ(bodiesAt(made.take(), "INFO"), (std::vector<std::string>{"E", "X"}));  // entry and exit
    }
    android::AIRetouch direct;
    LogCapture log;
    EXPECT_EQ(direct.loadAlgoAPI(nullptr, "AiDeblemish"), 1);
    EXPECT_EQ(direct.processImage(nullptr, nullptr, nullptr, nullptr, nullptr), 8192);
    // The path names another library, yet direct() turns true and the calls land in kDirect's
    // journal: the presence of the direct library decides the binding, not the path passed in.
    ASSERT_EQ(direct.loadAlgoAPI("/odm/lib64/other.so", "AiDeblemish"), 0);
    EXPECT_TRUE(direct.direct());
    EXPECT_EQ(direct.processImage(nullptr, nullptr, nullptr, nullptr, nullptr), 65535);
    char record[64] = {};
    EXPECT_EQ(direct.initAlgo(record, 1), 0);
    EXPECT_EQ(direct.initAlgo(record, 1), 1);
    EXPECT_EQ(direct.uninitAlgo(nullptr), 0);
    EXPECT_EQ(direct.uninitAlgo(nullptr), 8192);  // released: nothing left to release
    // Taken as a baseline because loading already closes the library once after probing it. Only
    // the difference made by the unload is of interest.
    const int closes = countContaining(fbtest::journal(kDirect), "dlclose");
    EXPECT_EQ(direct.unLoadAlgoAPI(), 0);
    EXPECT_EQ(countContaining(fbtest::journal(kDirect), "dlclose"), closes + 1) << "the unload closes the library";
    const auto lines = log.take();
    // These are regular expressions, hence the escaped brackets around nil. The first line comes
    // from the refused load with a null path, and each pattern has to match exactly one line of
    // the whole life.
    for (const char* line : {"lib_path \\(nil\\) pAlgoName 0x[0-9a-f]+", "algo: AiDeblemish handle .* processImage .*",
                             "algo: AiDeblemish version:.*",
                             "algo: AiDeblemish handle .* algoInitHandle .* setLogLevel .* getVersion .*",
                             "algo: AiDeblemish handle .* releaseHandle .*"})
        EXPECT_EQ(fbtest::matching(lines, line), 1) << line;
}

TEST_F(FbRetouch, ATableTheDirectLibraryRefusesIsItsStatus) {
    // Makes the library's getAlgoAPI answer 3. The load has to pass that number on unchanged
    // instead of turning it into a code of its own.
    root_.writeControl(kDirect, R"({"status": {"getAlgoAPI": 3}})");
    android::AIRetouch direct;
    LogCapture log;
    const int closes = countContaining(fbtest::journal(kDirect), "dlclose");
    EXPECT_EQ(direct.loadAlgoAPI("/odm/lib64/other.so", "AiDeblemish"), 3);
    // The support probe's close, then the refused library's.
    EXPECT_EQ(countContaining(fbtest::journal(kDirect), "dlclose"), closes + 2);
    root_.removeControl(kDirect);
    EXPECT_EQ(fbtest::matching(log.take(), "getAlgoAPI\\(\\) failed!"), 1);
    // The unload answers 0 even though the load was refused, unlike the 8192 of an adapter object
    // that could not be made.
    EXPECT_EQ(direct.unLoadAlgoAPI(), 0);
}

TEST_F(FbRetouch, AdapterCodesOfTheAdapterBinding) {
    // Without the direct library the object falls back to the adapter binding, whose codes differ
    // in places from those of the direct one.
    root_.removeLib(std::string(kDirect) + ".so");
    android::AIRetouch adapter;
    LogCapture log;
    // Nothing is loaded yet, so unload, init and uninit each answer 8192 and each log the null
    // handle, which accounts for the count of 3.
    EXPECT_EQ(adapter.unLoadAlgoAPI(), 8192);
    char record[64] = {};
    EXPECT_EQ(adapter.initAlgo(record, 1), 8192);
    EXPECT_EQ(adapter.uninitAlgo(nullptr), 8192);
    EXPECT_EQ(countLogged(log.take(), "handle is null!"), 3);
    // The load fails with 1 because the file does not exist, but the adapter made on the way is
    // kept. That is why the first unload below still has something to release and answers 0.
    EXPECT_EQ(adapter.loadAlgoAPI("/odm/lib64/missing.so", "AiDeblemish"), 1);
    EXPECT_FALSE(adapter.direct());
    EXPECT_EQ(adapter.unLoadAlgoAPI(), 0);
    EXPECT_EQ(adapter.unLoadAlgoAPI(), 8192);  // the adapter went with the first unload
}

TEST_F(FbRetouch, AnAdapterThatCannotBeMadeIsRefused) {
    if (!allocfault::available()) GTEST_SKIP() << "no allocation faults in this build";
    root_.removeLib(std::string(kDirect) + ".so");
    android::AIRetouch adapter;
    LogCapture log;
    // The fault is tied to the size of DIZAlgoBase, so it hits the construction of the adapter
    // without having to count the allocations before it.
    allocfault::atSize(sizeof(android::DIZAlgoBase), [] { throw std::bad_alloc(); });
    const int status = adapter.loadAlgoAPI("/odm/lib64/other.so", "AiDeblemish");
    // Disarmed before the first check, because the checks and the log capture allocate too and a
    // block of the same size would throw there.
    allocfault::atSize(0, nullptr);
    // A failed construction has its own code, 65535, and must not escape as an exception. This
    // differs from the 1 of a library that does not load.
    EXPECT_EQ(status, 65535);
    EXPECT_FALSE(adapter.direct());
    const auto lines = log.take();
    EXPECT_EQ(fbtest::moduleLines(lines, "ERROR", "construct DIZAlgoBase failed!"), 1);
    EXPECT_EQ(adapter.unLoadAlgoAPI(), 8192);  // nothing was made
}

// The strength is the largest soften times the ratio over 100, capped at 1. With softens 10 and
// 30, ratio 4 gives 1.2 and so 1.0, ratio 2 gives 0.6 and ratio 1 gives 0.3.
TEST_F(FbRetouch, ChineseStrengthFollowsTheLargestSoftenAndTheRatio) {
    addFace(8, 8, 30, 40);
    addFace(34, 8, 60, 40);
    params[0].value[kFbSkinSoften] = 10;
    params[1].value[kFbSkinSoften] = 30;
    // The first row carries the value 2 with the flag off. Its level of 1.0 instead of 0.6 shows
    // that a value counts only when its flag is enabled.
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
    // An init after a null record (which drops the adapter, kept and released here) starts again
    // from the ratio 4 and the function 1.
    DIZAiDeblemishProcessCn again(&config);
    snapshotInitParam_t init = initRecord();
    // Both flags are raised to 2 first, so the defaults seen after the null record cannot be
    // mistaken for values that were there from the start.
    init.aiDeblemishRatioFlag_enable = init.aiDeblemishFunctionFlag_enable = 1;
    init.aiDeblemishRatioFlag_value = init.aiDeblemishFunctionFlag_value = 2;
    run(again, &init);
    EXPECT_FLOAT_EQ(again.level(), 0.6f);
    // The pointer has to be fetched before init(nullptr), which makes the stage forget the adapter
    // without releasing it.
    android::AIRetouch* kept = again.adapter();
    ASSERT_NE(kept, nullptr);
    again.init(nullptr);
    init.aiDeblemishRatioFlag_enable = init.aiDeblemishFunctionFlag_enable = 0;
    LogCapture log;
    run(again, &init);
    EXPECT_FLOAT_EQ(again.level(), 1.0f);
    EXPECT_EQ(countLogged(log.take(), "faceNum: 2, mLevel: 1.00, aiDeblemishRatio: 4, aiDeblemishFunction: 1"), 1);
    // The stage no longer owns the adapter, so the test releases it: first the algorithm, then the
    // library, then the object. Another order would call into something already gone.
    kept->uninitAlgo(nullptr);
    kept->unLoadAlgoAPI();
    facebeauty::trackedDelete(kept, __LINE__);

    // Softens below 1: the largest counts from 0.
    params[0].value[kFbSkinSoften] = 0.5f;
    params[1].value[kFbSkinSoften] = 0.25f;
    DIZAiDeblemishProcessCn stage(&config);
    run(stage);
    // The largest soften is 0.5, so the level is 0.5 * 4 / 100 = 0.02. A maximum that started from
    // 1 would give 0.04.
    EXPECT_FLOAT_EQ(stage.level(), 0.02f);
}

TEST_F(FbRetouch, IndianStageLevelsBoxesAndFailure) {
    // Three faces side by side: left edges 2, 22 and 42, right edges 18, 38 and 58. The distinct
    // right edges tell later which slot holds which face.
    for (int i = 0; i < 3; ++i) addFace(2 + 20 * i, 4, 18 + 20 * i, 40);
    // The Indian stage takes its strength from ParamLevel and not from the soften values. Levels 0
    // to 3 map to thirds, and a value outside that range, here 7, gets the 0.33 of level 1.
    const struct {
        int paramLevel;
        float level;
    } levels[] = {{0, 0.0f}, {1, 0.33f}, {2, 0.67f}, {3, 1.0f}, {7, 0.33f}};
    DIZAiDeblemishProcessIn stage(&config);
    for (const auto& l : levels) {
        // The stage already exists when this changes, so the row also shows that the level is read
        // anew for each run and not fixed at construction.
        cfg.ParamLevel = l.paramLevel;
        run(stage);
        EXPECT_FLOAT_EQ(stage.level(), l.level) << l.paramLevel;
    }
    // A face fewer: the slot of the third face keeps the earlier capture's box.
    result.faceNum = 2;
    run(stage);
    EXPECT_EQ(stage.faces()[2].right, 58);
    EXPECT_EQ(stage.faces()[1].right, 38);
    const auto j = fbtest::journal(kDirect);  // the direct library serves the Indian stage too
    // The default process record has no skin mask. The library then gets a null pointer with zero
    // sizes, and the retouch still takes place.
    EXPECT_GE(countContaining(j, "mask=null size=0 width=0 height=0"), 1);
    // run() calls init every time, yet the journal holds one init entry: a stage that already has
    // its adapter does not initialise the library again.
    EXPECT_EQ(countContaining(fbtest::journal(kDirect),
                             "init model_size=18 cache=/data/data/com.tavro.camera/fb_cache/faceretouch-in"),
              1);

    // The retouched face moves toward its mean; a failing retouch leaves every byte.
    cfg.ParamLevel = 3;
    // A flat face of 100 with a small patch of 200 in it. The patch gives the retouch something to
    // level out; a uniform face would already equal its mean.
    frame.fill(2, 4, 18, 40, 100);
    frame.fill(4, 6, 8, 10, 200);
    std::vector<uint8_t> before = frame.data;
    run(stage);
    EXPECT_NE(frame.data, before);
    // Row 6, column 4 lay in the patch (200) and row 20, column 10 outside it (100). At strength
    // 1.0 both end at the same value.
    EXPECT_EQ(frame.luma()[6 * frame.stride + 4], frame.luma()[20 * frame.stride + 10]);  // flattened
    before = frame.data;
    // The picture saved just before is the one already retouched, so the comparison proves that
    // the failing call added nothing to it.
    root_.writeControl(kDirect, R"({"status": {"processImage": -5}})");
    LogCapture log;
    run(stage);
    // The status goes back to normal before the next case, whose failure must come from the
    // missing block and not from the library.
    root_.writeControl(kDirect, "{}");
    EXPECT_EQ(frame.data, before);
    EXPECT_EQ(countLogged(log.take(), "processImagef failed! ret = -5"), 1);
    // Without the output block the call is not made and the image stays.
    standin_journal_clear(kDirect);
    // The first native allocation after this point is the output block of process. process is
    // therefore called directly, without the init that run() would put in front.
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
    // Drives the stage through ProcessFactory instead of directly, to check which of the three
    // passes of a capture contains the retouch.
    addFace(8, 8, 40, 40);
    params[0].value[kFbSkinSoften] = 20;
    cfg.isFrontCamera = true;
    std::vector<std::string> sections;
    {
        TraceCounters trace;
        // A process-wide switch, so it is set back to 0 at the end; otherwise later tests would
        // run with tracing on.
        g_dizInterfaceLogInfo.traceSwitch = 1;
        {
            // The factory lives in a scope of its own inside the trace's. Its destruction releases
            // the stage, and the trace has to be alive still to record that as the fifth entry.
            ProcessFactory factory(&config, 17);
            faceBeautyParam_init_t init{};
            init.snapshot = initRecord();
            factory.init(&init);
            sections.push_back(trace.sections());
            for (int pass : {1, 2, 3}) {
                // Both journals are emptied before each pass, so the counts below belong to one
                // pass. The retouch appears in pass 1 alone, while the other library works in
                // every pass.
                standin_journal_clear(kDirect);
                standin_journal_clear("libRiveDezoduZur");
                faceBeautyParam_process_t proc{};
                proc.snapshot = this->proc();
                proc.snapshot.parallelStrategy = pass;
                factory.process(&proc);
                EXPECT_EQ(countContaining(fbtest::journal(kDirect), "retouch level="), pass == 1 ? 1 : 0) << pass;
                EXPECT_EQ(countContaining(fbtest::journal("libRiveDezoduZur"), "process face_num=1"), 1) << pass;
                // sections() returns everything recorded since the trace began, so each entry
                // starts with the text of the one before it.
                sections.push_back(trace.sections());
            }
        }
        sections.push_back(trace.sections());
        g_dizInterfaceLogInfo.traceSwitch = 0;
    }
    // Each step's sections after those of the steps before it.
    const std::string init = "DIZParallelProcessStratery::init,AiDeblemish::init,AIRetouch::initAlgo,),),Slender3D_init,),)";
    // A name opens a section and a bracket closes the innermost open one. The retouch call is thus
    // nested in the stage's process, that in AiDeblemish::init and that in the pass; three
    // brackets close them before Slender3D_process opens.
    const std::string first = ",DIZParallelProcessStratery::process,AiDeblemish::init,DIZAiDeblemishProcessCn::process,"
                              "AIRetouch::processImage,),),),Slender3D_process,),)";
    const std::string later = ",DIZParallelProcessStratery::process,Slender3D_process,),)";
    // One entry after init, three after the passes and one after the release. The test stops here
    // on any other number, since the checks below index into the list.
    ASSERT_EQ(sections.size(), 5u);
    EXPECT_EQ(sections[0], init);
    EXPECT_EQ(sections[1], init + first);
    EXPECT_EQ(sections[3], init + first + later + later);
    EXPECT_EQ(sections[4], init + first + later + later + ",AIRetouch::uninitAlgo,)") << "the stage's release";
}

// The vendor's model cache is copied whole into the application's folder when that is missing,
// and left alone once it exists.
TEST_F(FbRetouch, VendorCacheCopiedOnceIntoTheApplicationFolder) {
    // The vendor's folder is created under the camera directory of the test root, while the
    // application's folder is left missing, which is the condition for the copy.
    fbtest::FbRoot::mkdirs(root_.camera("fb_cache/faceretouch-cn"));
    root_.writeCamera("fb_cache/faceretouch-cn/a.bin", "shipped");
    // The test reads the copy through the root's prefix, whereas the library is told the plain
    // device path without it.
    const std::string copy = root_.root() + "/data/data/com.tavro.camera/fb_cache/faceretouch-cn/a.bin";
    addFace(8, 8, 40, 40);
    params[0].value[kFbSkinSoften] = 20;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The source changes while the copy already exists. If the stage copied again, the check
        // at the end of the round would read "newer" instead of "shipped".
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
    // A valid face is present so that process gets past its face check and reaches the missing
    // adapter. The fopen line then comes from init and the null handle line from process.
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

// The Chinese boxes: the landmark span (skipped points left out) grown by 1/16 of its size on each
// side, clamped to the 64x48 image; with the function flag 2 also stretched toward point 18.
TEST_F(FbRetouch, ChineseBoxesSpanTheLandmarks) {
    params[0].value[kFbSkinSoften] = 20;
    // Width 24 and height 32 give margins of 1.5 and 2. That makes 18.5, 10, 45.5 and 46, and
    // dropping the fractions gives the expected 18, 10, 45, 46.
    FfdFace& inner = spanFace(30, 20, 20, 12, 44, 44);  // span 24x32
    // Point 18 counts in the span as well, so it is placed inside it, where it leaves the plain
    // box alone and only steers the stretch. The box is 36 high: 46 + 9 = 55, cut to the image's
    // 48.
    inner.points[18].x = 31, inner.points[18].y = 43;   // near the bottom edge
    spanFace(60, 56, 56, 52, 70, 60);                   // past the right and bottom edges
    spanFace(0, 0, -10, -6, 10, 6);                     // past the left and top edges
    // The second face spans 56 to 70 and 52 to 60: 55.125 becomes 55, and the other three edges
    // are cut to 64 or 48, leaving a box without height. The third spans -10 to 10 and -6 to 6, so
    // its left and top are cut to 0 and 11.25 and 6.75 become 11 and 6.
    const FbFaceBox border{55, 48, 64, 48}, corner{0, 0, 11, 6};
    // Only an enabled flag with the value 2 stretches. The last field is the number of scale lines
    // expected, and also tells whether a second line with the stretched box appears.
    const struct {
        int enable, value;
        FbFaceBox first;
        int stretched;
    } rows[] = {{0, 2, {18, 10, 45, 46}, 0}, {1, 1, {18, 10, 45, 46}, 0}, {1, 2, {18, 10, 45, 48}, 3}};
    for (const auto& r : rows) {
        const std::string what = std::to_string(r.enable) + "," + std::to_string(r.value);
        standin_journal_clear(kDirect);
        DIZAiDeblemishProcessCn stage(&config);
        snapshotInitParam_t init = initRecord();
        init.aiDeblemishFunctionFlag_enable = r.enable;
        init.aiDeblemishFunctionFlag_value = r.value;
        LogCapture log;
        run(stage, &init);
        const auto lines = log.take();
        ASSERT_EQ(stage.faceCount(), 3) << what;
        expectBox(stage.faces()[0], r.first, what);
        expectBox(stage.faces()[1], border, what);
        expectBox(stage.faces()[2], corner, what);
        // The library gets five box slots whatever the number of faces; the two without a face are
        // zero.
        EXPECT_EQ(countContaining(fbtest::journal(kDirect),
                                  "rects= " + std::to_string(r.first.left) + ",10,45," + std::to_string(r.first.bottom) +
                                      " 55,48,64,48 0,0,11,6 0,0,0,0 0,0,0,0"),
                  1)
            << what;
        EXPECT_EQ(countLogged(lines, "face rect scale (down): 1.250000"), r.stretched) << what;
        // The plain box is logged in every row, including the stretched one, so it is written
        // before the stretch. The line with bottom 48 follows only when there was one.
        EXPECT_EQ(countLogged(lines, "mFaceInfo[0]: [left, top, right, bottom] = [18, 10, 45, 46]"), 1) << what;
        EXPECT_EQ(countLogged(lines, "mFaceInfo[0]: [left, top, right, bottom] = [18, 10, 45, 48]"), r.stretched ? 1 : 0);
        // With the flag off the log shows function 1, even in the row whose record carries the
        // value 2.
        EXPECT_EQ(countLogged(lines, "faceNum: 3, mLevel: 0.80, aiDeblemishRatio: 4, aiDeblemishFunction: " +
                                         std::to_string(r.enable ? r.value : 1)),
                  1)
            << what;
        EXPECT_EQ(countLogged(lines, "snapshotInitParam aiDeblemishRatio_flag enable: 0, value: 0"), 1) << what;
        // Cuts the numbers out of a text such as "1,2", which works because both are single
        // digits.
        EXPECT_EQ(countLogged(lines, "snapshotInitParam aiDeblemishFunction_flag enable: " + what.substr(0, 1) +
                                         ", value: " + what.substr(2)),
                  1)
            << what;
    }
    // Point 18 far out: the two nearest corners are diagonal, the box stays.
    result.faceNum = 0;
    // The landmarks sit on a single point except point 18, which is in the span and pulls it to
    // the ends of the integer range. A sixteenth of that size pushes every edge out of the image,
    // so clamping leaves the full 64x48.
    FfdFace& far = spanFace(10, 10, 10, 10, 10, 10);
    far.points[18].x = INT32_MAX, far.points[18].y = INT32_MIN;
    DIZAiDeblemishProcessCn stage(&config);
    snapshotInitParam_t init = initRecord();
    init.aiDeblemishFunctionFlag_enable = 1;
    init.aiDeblemishFunctionFlag_value = 2;
    LogCapture log;
    run(stage, &init);
    EXPECT_EQ(countLogged(log.take(), "fail to contain neck"), 1);
    expectBox(stage.faces()[0], {0, 0, 64, 48}, "diagonal");
}

// With the drawing property above 0 the Chinese stage draws each box on the capture image (line
// width 8, colour 255,255,0) before the retouch; a failing retouch leaves only the drawing.
TEST_F(FbRetouch, ChineseBoxesDrawnOnRequest) {
    params[0].value[kFbSkinSoften] = 20;
    spanFace(30, 20, 20, 12, 44, 44);
    // Width 20 and height 16 give margins of 1.25 and 1, so the box is 38, 11, 61, 29, as drawn
    // into the expected picture below.
    spanFace(50, 20, 40, 12, 60, 28);  // across x = 48
    // With a failing retouch the image differs from its start only by the drawing, so it can be
    // compared byte for byte.
    root_.writeControl(kDirect, R"({"status": {"processImage": -5}})");
    // The property is set in each round, but it needs this flag too; the log level test shows a
    // property being ignored while the flag is off.
    g_PropEnableFlag = true;
    for (const char* value : {"1", "0", ""}) {  // unset: no boxes
        property_set("vendor.tavro.aideblemish.drawRect", value);
        // Refilled in each round, because the boxes drawn in the first one would still be in the
        // image for the second.
        frame.fill(0, 0, frame.width, frame.height, 90);
        std::vector<uint8_t> want = frame.data;
        if (value[0] == '1') {
            // The expected picture is made by the same drawRect on a copy. The second plane starts
            // after stride * scanline bytes, not after width * height, since the rows and the
            // plane are padded.
            DebugImageView view{frame.width, frame.height, frame.stride, frame.scanline, {}, want.data(),
                                want.data() + static_cast<size_t>(frame.stride) * frame.scanline};
            drawRect(&view, DebugRect{18, 10, 45, 46}, 8, DebugColor{255, 255, 0});
            drawRect(&view, DebugRect{38, 11, 61, 29}, 8, DebugColor{255, 255, 0});
            // If the drawing left the copy as it was, the comparison further down would pass
            // without any box drawn.
            ASSERT_NE(want, frame.data);
        }
        DIZAiDeblemishProcessCn stage(&config);
        run(stage);
        EXPECT_EQ(frame.data, want) << value;
    }
    // Property and flag outlive the fixture's objects, so both go back to their defaults for the
    // tests that follow.
    property_set("vendor.tavro.aideblemish.drawRect", "");
    g_PropEnableFlag = false;
    root_.removeControl(kDirect);
}

// The init lines of a good model and library, the library's log level, and a second init or a null
// record; the null record drops the adapter (kept here and released by the test). The clock stands
// still, so the init times are 0 ms.
TEST_F(FbRetouch, InitLinesLevelAndRepeat) {
    const StillClock still(86400000);
    addFace(8, 8, 40, 40);
    params[0].value[kFbSkinSoften] = 20;
    // The level is 1 unless the property gives another one and the flag is on. The third row has
    // the property at 3 with the flag off and still expects 1.
    const struct {
        const char* property;
        bool enabled;
        const char* level;
    } rows[] = {{"", true, "setLogStatus(1)"}, {"3", true, "setLogStatus(3)"}, {"3", false, "setLogStatus(1)"}};
    for (const auto& r : rows) {
        standin_journal_clear(kDirect);
        property_set("vendor.tavro.aideblemish.loglevel", r.property);
        g_PropEnableFlag = r.enabled;
        DIZAiDeblemishProcessCn stage(&config);
        snapshotInitParam_t init = initRecord();
        LogCapture log;
        stage.init(&init);
        // Switched off before the checks, so a failing one cannot leave the flag on.
        g_PropEnableFlag = false;
        EXPECT_EQ(countContaining(fbtest::journal(kDirect), r.level), 1) << r.property << r.enabled;
        const auto lines = log.take();
        EXPECT_EQ(countLogged(lines, "modelPath: /odm/etc/camera/fb_model/face_retouch_chinese.bin, fileSize: 13"), 1);
        EXPECT_EQ(stageLines(lines, "modelData: 0x[0-9a-f]+, modelSize: 13, libDir: null, "
                                          "cache_path: /data/data/com.tavro.camera/fb_cache/faceretouch-cn"),
                  1);
        EXPECT_EQ(stageLines(lines, "DIZAiDeblemishProcessCn init time = 0 ms"), 1);
    }
    property_set("vendor.tavro.aideblemish.loglevel", "");

    DIZAiDeblemishProcessIn stage(&config);
    snapshotInitParam_t init = initRecord();
    LogCapture log;
    stage.init(&init);
    EXPECT_EQ(stageLines(log.take(), "DIZAiDeblemishProcessIn init time = 0 ms"), 1);
    standin_journal_clear(kDirect);
    stage.init(&init);
    EXPECT_EQ(countLogged(log.take(), "mDIZHandle not NULL"), 1);
    // The second init stops at the existing adapter, and the journal emptied just before it has no
    // init entry. The blank after "init" keeps other words that begin the same way out of the
    // count.
    EXPECT_EQ(countContaining(fbtest::journal(kDirect), "init "), 0);
    // Held here because the null record below clears the stage's pointer without releasing the
    // adapter.
    android::AIRetouch* kept = stage.adapter();
    ASSERT_NE(kept, nullptr);
    stage.init(nullptr);
    EXPECT_EQ(stage.adapter(), nullptr);
    snapshotProcessParam_t p = proc();
    // Process after the null record finds no adapter, logs it and returns, which gives the second
    // of the two lines checked below.
    stage.process(&p);
    const auto lines = log.take();
    EXPECT_EQ(countLogged(lines, "snapshot_init_param is NULL!!!"), 1);
    EXPECT_EQ(countLogged(lines, "mDIZHandle is NULL!!!"), 1);
    kept->uninitAlgo(nullptr);
    kept->unLoadAlgoAPI();
    facebeauty::trackedDelete(kept, __LINE__);
}

// Model files that end the init: each closes its file and makes no adapter; a one-byte model is
// enough to load. A read error is logged and the init goes on with the file's size.
TEST_F(FbRetouch, ModelFailuresCloseTheFile) {
    const struct {
        bool india;
        const char* model;     // contents, nullptr: left as written
        bool failAllocation, failRead;
        const char* line;      // "" when nothing is logged
        const char* loaded;    // the library's model size, nullptr: no adapter
    } rows[] = {
        {false, "x", false, false, "", "model_size=1 "},
        {true, "", false, false, "read file failed! bFaceModelPath:/odm/etc/camera/fb_model/big_face_retouch_indian.dla, "
                                 "bFaceFileSize: 0", nullptr},
        {false, "", false, false, "read file failed! modelPath: /odm/etc/camera/fb_model/face_retouch_chinese.bin, fileSize: 0",
         nullptr},
        {true, nullptr, true, false, "DIZ_MEM_MALLOC failed! bFaceFileSize: 18", nullptr},
        {false, nullptr, true, false, "DIZ_MEM_MALLOC failed! fileSize: 13", nullptr},
        {false, nullptr, false, true, "fread failed! length : ", "model_size=13 "},
        {true, nullptr, false, true, "fread failed! length : ", "model_size=18 "},
    };
    for (const auto& r : rows) {
        const std::string what = r.line;
        const char* file = r.india ? "fb_model/big_face_retouch_indian.dla" : "fb_model/face_retouch_chinese.bin";
        // Written again for each row, since earlier rows leave a short or empty file behind. A
        // null model means the usual contents, of 13 or 18 bytes.
        root_.writeCamera(file, r.model != nullptr ? r.model : r.india ? "indian model bytes" : "chinese model");
        standin_journal_clear(kDirect);
        // The number of open files before init is the baseline. An early return that skipped the
        // close would leave it one higher.
        const int open = fbtest::openFiles();
        LogCapture log;
        {
            std::unique_ptr<DIZAiDeblemishStage> stage;
            if (r.india)
                stage = std::make_unique<DIZAiDeblemishProcessIn>(&config);
            else
                stage = std::make_unique<DIZAiDeblemishProcessCn>(&config);
            snapshotInitParam_t init = initRecord();
            // The first native allocation in init is the buffer for the model file, so this row
            // fails after the size is known and before anything is read.
            if (r.failAllocation) DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
            if (r.failRead) stdiofault::failNth(stdiofault::Call::Read, 1);
            stage->init(&init);
            DIZMemTrace::clearFaults();
            // In the rows with a read fault this shows that the fault was used up, meaning the
            // model was really read through that call.
            EXPECT_FALSE(stdiofault::armed(stdiofault::Call::Read)) << what;
            stdiofault::clear();
            EXPECT_EQ(fbtest::openFiles(), open) << what;
            if (*r.line != '\0') EXPECT_EQ(countLogged(log.take(), r.line, ANDROID_LOG_ERROR), 1) << what;
            if (r.loaded == nullptr) {
                EXPECT_EQ(stage->adapter(), nullptr) << what;
            } else {
                EXPECT_NE(stage->adapter(), nullptr) << what;
                // The expected texts end in a blank, so "model_size=1 " does not match 13 or 18.
                EXPECT_EQ(countContaining(fbtest::journal(kDirect), r.loaded), 1) << what;
            }
        }
    }
}

// A library that does not load or initialise: logged, the adapter stays and init is not repeated.
TEST_F(FbRetouch, LibraryFailuresKeepTheAdapter) {
    addFace(8, 8, 40, 40);
    params[0].value[kFbSkinSoften] = 20;
    // The library refuses with 7, but the adapter reports its own status 1 for a failed init, as
    // the log line checked below shows.
    root_.writeControl(kDirect, R"({"status": {"algoInitHandle": 7}})");
    {
        DIZAiDeblemishProcessCn stage(&config);
        LogCapture log;
        run(stage);
        const auto lines = log.take();
        EXPECT_EQ(countLogged(lines, "initAlgo failed! ret = 1"), 1);
        // The adapter stays although it cannot work. Since init returns early when there is an
        // adapter, the refused library is not tried again by this stage.
        EXPECT_NE(stage.adapter(), nullptr);
    }
    root_.removeControl(kDirect);
}

TEST_F(FbRetouch, LibraryMissingKeepsTheAdapter) {
    // Both bindings are taken away: the direct library is not there to be chosen, and the fallback
    // then fails to load its own.
    root_.removeLib(std::string(kDirect) + ".so");
    root_.removeLib(std::string(kCnLib) + ".so");
    addFace(8, 8, 40, 40);
    DIZAiDeblemishProcessCn stage(&config);
    LogCapture log;
    run(stage);
    // The adapter binding logs the same line for the adapter's status.
    EXPECT_EQ(countLogged(log.take(), "loadAlgoAPI failed! ret = 1"), 2);
    EXPECT_NE(stage.adapter(), nullptr);
}

// A stage's whole life gives back what it took from the memory trace: the model buffer, the
// adapter, and the In stage's output and landmark buffers of each process call.
TEST_F(FbRetouch, StagesReleaseTheirMemory) {
    root_.removeLib(std::string(kDirect) + ".so");  // the adapter binding's object is traced too
    addFace(8, 8, 40, 40);
    params[0].value[kFbSkinSoften] = 20;
    for (bool india : {true, false}) {
        // Taken before the stage exists, so the last comparison covers its whole life, from
        // construction to destruction.
        const DIZMemTrace::Usage before = DIZMemTrace::outstanding();
        LogCapture log;
        {
            std::unique_ptr<DIZAiDeblemishStage> stage;
            if (india)
                stage = std::make_unique<DIZAiDeblemishProcessIn>(&config);
            else
                stage = std::make_unique<DIZAiDeblemishProcessCn>(&config);
            snapshotInitParam_t init = initRecord();
            stage->init(&init);
            // Without an adapter process would return at once, and the checks below would hold
            // without any buffer having been taken.
            ASSERT_NE(stage->adapter(), nullptr);
            // The figure after init includes what the stage keeps, such as the adapter. Process
            // has to come back to exactly this number, so a block left over per capture is caught
            // here.
            const size_t held = DIZMemTrace::outstanding().count;
            snapshotProcessParam_t p = proc();
            stage->process(&p);
            EXPECT_EQ(DIZMemTrace::outstanding().count, held) << india;
        }
        EXPECT_EQ(DIZMemTrace::outstanding().count, before.count) << india;
        EXPECT_EQ(DIZMemTrace::outstanding().bytes, before.bytes) << india;
        EXPECT_EQ(countLogged(log.take(), india ? "destroy DIZAiDeblemishProcessIn" : "destroy DIZAiDeblemishProcessCn"), 1);
    }
}

// The checks that end process, in order, and the null parameter list, which leaves the stage's
// strength and boxes as they were.
TEST_F(FbRetouch, ProcessGuards) {
    addFace(8, 8, 40, 40);
    params[0].value[kFbSkinSoften] = 20;
    for (bool india : {true, false}) {
        std::unique_ptr<DIZAiDeblemishStage> stage;
        if (india)
            stage = std::make_unique<DIZAiDeblemishProcessIn>(&config);
        else
            stage = std::make_unique<DIZAiDeblemishProcessCn>(&config);
        // A first good run leaves a known strength, 0.67 for the In stage and 0.8 for the Cn
        // stage, to be compared after the null parameter list.
        cfg.ParamLevel = 2;
        run(*stage);
        const float level = stage->level();
        // A copy, not a reference, so that a later change in the stage's own slot would be
        // noticed.
        const FbFaceBox box = stage->faces()[0];
        standin_journal_clear(kDirect);
        LogCapture log;
        stage->process(nullptr);
        EXPECT_EQ(countLogged(log.take(), "snapshotProcessParam is NULL!!!"), 1) << india;
        command.aiDIZFbEnable = 0;
        snapshotProcessParam_t p = proc();
        stage->process(&p);
        command.aiDIZFbEnable = 1;
        EXPECT_EQ(countLogged(log.take(), "DIZFbEnable is 0, return!"), 1) << india;
        // The process record was built earlier and still sees this change, so it refers to the
        // face result and does not hold a copy of it.
        result.faceNum = 0;
        stage->process(&p);
        result.faceNum = 1;
        EXPECT_EQ(countLogged(log.take(), "faceNum is 0, return"), 1) << india;
        EXPECT_EQ(countContaining(fbtest::journal(kDirect), "retouch level="), 0) << india;
        // Every input that could alter either stage is changed: ParamLevel and the face rectangle
        // for In, the soften value and the landmarks for Cn. If the null list did not stop the
        // update, strength or box would differ.
        cfg.ParamLevel = 3;
        params[0].value[kFbSkinSoften] = 5;
        faces[0].left = 20;
        for (int k = 0; k < kFaceLandmarkSlots; ++k) faces[0].points[k].x += 10;
        p.beautyParams = nullptr;
        stage->process(&p);
        EXPECT_EQ(countLogged(log.take(), "beautyParams is NULL!!!"), 1) << india;
        EXPECT_FLOAT_EQ(stage->level(), level) << india;
        expectBox(stage->faces()[0], box, india ? "In" : "Cn");
        // The inputs are put back for the next stage; ParamLevel is set again at the top of the
        // loop.
        params[0].value[kFbSkinSoften] = 20;
        faces[0].left = 8;
        for (int k = 0; k < kFaceLandmarkSlots; ++k) faces[0].points[k].x -= 10;
    }
}

// What each stage hands the library: the image record (format 5 for NV21, 6 otherwise), one input
// image, and for the In stage the first five faces, genders, the eight landmarks and the mask.
TEST_F(FbRetouch, RecordsHandedToTheLibrary) {
    FfdFace six[6];
    FaceInfoAnalyse analysed[6];
    std::memset(six, 0, sizeof(six));
    for (int i = 0; i < 6; ++i) six[i] = FfdFace{};
    int attrs[6][kFaceAttrSlots] = {};
    // addFace serves only to build the entry in slot 0, which is copied out before the count is
    // reset. The boxes start at 2, 12, 22, 32, and then 2 again, and their bottoms run from 20 to
    // 25, so each face can be told apart.
    for (int i = 0; i < 6; ++i) {
        addFace(2 + 10 * (i % 4), 4, 10 + 10 * (i % 4), 20 + i);
        six[i] = faces[0];
        result.faceNum = 0;
        // The second gender does not fit in a byte: the library receives 300 - 256 = 44, while the
        // stage's own log line still says 300.
        attrs[i][kAttrGender] = i == 0 ? 20 : i == 1 ? 300 : 7;
        analysed[i].setLogTraceInfo(&config);
        analysed[i].process(&six[i], attrs[i], frame.width, frame.height, kRegion0, kStreamCapture, kFaceLandmarkSlots);
    }
    // All points of the first face get the same value, then the eight wanted ones get k and 100 +
    // k. Any wrong index or swapped coordinate shows in the journal's list, for example as 1,1
    // instead of 35,135.
    for (int k = 0; k < kFaceLandmarkSlots; ++k) six[0].points[k].x = six[0].points[k].y = 1;
    for (int k : {35, 36, 37, 38, 39, 40, 72, 75}) six[0].points[k].x = k, six[0].points[k].y = 100 + k;
    result = FfdResultWithFaceNum{6, 0, six};
    // 8 * 4 = 32 bytes, matching the size, width and height expected in the journal.
    uint8_t maskBytes[32] = {};
    SkinMaskData mask{};
    mask.Y = maskBytes;
    mask.width = 8;
    mask.height = 4;
    image.format = 4;
    cfg.ParamLevel = 1;
    DIZAiDeblemishProcessIn stage(&config);
    // Initialised by hand and not through run(), because the process record needs the analysed
    // faces and the mask added before the call.
    snapshotInitParam_t init = initRecord();
    stage.init(&init);
    snapshotProcessParam_t p = proc();
    p.faceInfoAnalyse = analysed;
    p.skinMaskData = &mask;
    LogCapture log;
    stage.process(&p);
    // Six faces come in and five are kept. The log still gives the incoming number 6, but there is
    // no line for index 5 and the library's box list ends with the fifth face.
    EXPECT_EQ(stage.faceCount(), 5);
    const auto j = fbtest::journal(kDirect);
    EXPECT_EQ(countContaining(j, "image record (process): width 64, height 48, planes 0, format 6; plane 0: width 64, "
                                 "height 48, stride 96, scanline 56"),
              1);
    EXPECT_EQ(countContaining(j, "input images=1"), 1);
    EXPECT_EQ(countContaining(j, "rects= 2,4,10,20 12,4,20,21 22,4,30,22 32,4,40,23 2,4,10,24"), 1);
    EXPECT_EQ(countContaining(j, "retouch genders=20,44 landmarks= 35,135 36,136 37,137 38,138 39,139 40,140 72,172 "
                                 "75,175 mask=ptr size=32 width=8 height=4"),
              1);
    const auto lines = log.take();
    EXPECT_EQ(countLogged(lines, "faceNum: 6, mLevel: 0.33"), 1);
    EXPECT_EQ(countLogged(lines, "mFaceInfo[1]: [left, top, right, bottom] = [12, 4, 20, 21], mGender = 300"), 1);
    EXPECT_EQ(countLogged(lines, "mFaceInfo[5]"), 0);
    EXPECT_EQ(stageLines(lines, "DIZAiDeblemishProcessIn process time = [0-9]+ ms"), 1);

    // The Chinese stage: NV21, its own record (no Indian fields), the level line.
    result = FfdResultWithFaceNum{0, 0, faces};
    addFace(8, 8, 40, 40);
    params[0].value[kFbSkinSoften] = 20;
    image.format = 3;
    standin_journal_clear(kDirect);
    DIZAiDeblemishProcessCn cn(&config);
    run(cn);
    // The first process succeeds and this second one fails. The level and time lines are counted
    // twice below, so they are written whether or not the retouch succeeds.
    root_.writeControl(kDirect, R"({"status": {"processImage": -5}})");
    p = proc();
    cn.process(&p);
    root_.removeControl(kDirect);
    const auto cj = fbtest::journal(kDirect);
    const auto cnLines = log.take();
    EXPECT_EQ(countContaining(cj, "input images=1"), 1);
    EXPECT_EQ(countContaining(cj, "retouch genders="), 0);
    EXPECT_EQ(countLogged(cnLines, "AiDeblemish level: 0.80"), 2);
    EXPECT_EQ(countLogged(cnLines, "processImagef failed! ret = -5"), 1);
    EXPECT_EQ(stageLines(cnLines, "DIZAiDeblemishProcessCn process time = [0-9]+ ms"), 2);
}

// With the AI dump level 1 or more each stage dumps the capture image before and after the
// retouch, tagged "AI".
TEST_F(FbRetouch, DumpsAroundTheRetouch) {
    addFace(8, 8, 40, 40);
    params[0].value[kFbSkinSoften] = 20;
    const std::string folder = root_.root() + android::DIZDump::getDumpPath() + "fbdump/";
    fbtest::FbRoot::mkdirs(folder);
    cfg.ParamLevel = 3;
    command.mode = 1;
    command.dump_time = 7;
    for (bool india : {true, false}) {
        for (int level : {0, 1}) {
            // The names are made of dump_time 7, stride and scanline 96x56, width and height
            // 64_48, and the tag. Leftovers are removed first, so the level 0 rounds can prove
            // that no file is written.
            const std::string in = folder + "7_96x56__64_48_AI_snap_in.yuv", out = folder + "7_96x56__64_48_AI_snap_out.yuv";
            ::remove(in.c_str());
            ::remove(out.c_str());
            command.aiDumpLevel = level;
            frame.fill(8, 8, 40, 40, 100);
            frame.fill(10, 10, 12, 12, 250);
            const std::vector<uint8_t> before = frame.data;
            std::unique_ptr<DIZAiDeblemishStage> stage;
            if (india)
                stage = std::make_unique<DIZAiDeblemishProcessIn>(&config);
            else
                stage = std::make_unique<DIZAiDeblemishProcessCn>(&config);
            run(*stage);
            // The retouch must have changed the image; otherwise the in and out dumps would be
            // equal and a dump taken at the wrong moment would go unnoticed.
            ASSERT_NE(frame.data, before);
            std::ifstream inFile(in, std::ios::binary), outFile(out, std::ios::binary);
            EXPECT_EQ(inFile.good(), level == 1) << india;
            EXPECT_EQ(outFile.good(), level == 1) << india;
            // At level 0 the missing files are the whole result and there is nothing to read back.
            if (level == 0) continue;
            const std::vector<uint8_t> dumpedIn((std::istreambuf_iterator<char>(inFile)), std::istreambuf_iterator<char>());
            const std::vector<uint8_t> dumpedOut((std::istreambuf_iterator<char>(outFile)), std::istreambuf_iterator<char>());
            EXPECT_EQ(dumpedIn, before) << india;
            EXPECT_EQ(dumpedOut, frame.data) << india;
        }
    }
    // Both fields are returned to 0, which turns the dumping off again.
    command.aiDumpLevel = 0;
    command.mode = 0;
}

// The verbose trace of a stage's life: shown at log level 4, none of it at level 3.
TEST_F(FbRetouch, LifeLinesAreVerbose) {
    for (const int level : {4, 3}) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        config.logLevel = level;
        // The capture is declared outside the stages' scope, so it is still there when they are
        // destroyed and log their uninit and destroy lines.
        LogCapture log;
        {
            DIZAiDeblemishProcessCn cn(&config);
            DIZAiDeblemishProcessIn in(&config);
            snapshotInitParam_t init = initRecord();
            cn.init(&init);
            in.init(&init);
        }
        const auto lines = log.take();
        for (const std::string name : {"DIZAiDeblemishProcessCn", "DIZAiDeblemishProcessIn"})
            for (const std::string& text : {name + "::init X", name + "::uninit E", name + "::uninit X", "destroy " + name}) {
                EXPECT_EQ(stageLines(lines, text), level == 4 ? 1 : 0) << text;
                // The "]: " in front requires the message to begin with this text, and the
                // priority has to be verbose, so the same words logged at another priority would
                // not count.
                EXPECT_EQ(countLogged(lines, "]: " + text, ANDROID_LOG_VERBOSE), level == 4 ? 1 : 0) << text;
            }
    }
}

}  // namespace
