// Single portrait glue: the form each wrapper register chooses, and the step dispatchers of
// the per-stage pipelines (process type stored for the calling thread).
#include <gtest/gtest.h>
#include <unistd.h>

#include "DIZJsonParser.h"
#include "DIZThreadGroupUtil.h"
#include "GlueScenario.h"
#include "singleportrait/VimoSinglePortraitInterface.h"

using gluetest::Fixture;
using gluetest::Session;
using gluetest::runRows;

namespace {

constexpr const char* kSwitch = "com.tavro.params.singleportrait";
constexpr const char* kLibrary = "libTZAlgoCamSinglePortrait.so";

void wrapperEntries(Session& s) {
    GLUE_CALL(s, singlePortraitRegister);
    GLUE_CALL(s, singlePortraitProcess);
    GLUE_CALL(s, singlePortraitCancel);
    GLUE_INFO(s, singlePortraitGetInfoFunc);
    GLUE_CALL(s, singlePortraitReleaseResource);
    GLUE_CALL(s, singlePortraitUnregister);
}

std::vector<std::string> form(const std::string& v, bool cancels) {
    return {"singlePortraitRegister: singlePortraitRegister_" + v + " = 0",
            "singlePortraitProcess: singlePortraitProcess_" + v + " = 0",
            cancels ? "singlePortraitCancel: singlePortraitCancel_V3 = 0" : "singlePortraitCancel: = 0",
            "singlePortraitGetInfoFunc: singlePortraitGetInfoFunc_" + v + " = 0",
            "singlePortraitReleaseResource: singlePortraitReleaseResource_" + v + " = 0",
            "singlePortraitUnregister: singlePortraitUnregister_" + v + " = 0"};
}

TEST(SinglePortraitGlue, JsonSwitchLibraryAndParallelModeChooseTheForm) {
    const Fixture on{.json = {{kSwitch, "1"}}};
    runRows({
        {"switch on, library, parallel request: V3", on,
         [](Session& s) {
             s.params().set<bool>("is_diz_parallel_mode", true);
             wrapperEntries(s);
             s.note(std::to_string(s.loggedLine("singleportrait parallel version", ANDROID_LOG_INFO)) + "x form line");
         },
         [] {
             auto lines = form("V3", true);
             lines.push_back("1x form line");
             return lines;
         }()},
        {"switch on, library, serial request: V2", on, wrapperEntries, form("V2", false)},
        {"switch off: V1 even with the library", {.json = {{kSwitch, "[0, 1]"}}},
         [](Session& s) {
             s.params().set<bool>("is_diz_parallel_mode", true);
             wrapperEntries(s);
             s.note(std::to_string(s.logged("isParallelSinglePortrait: 0, count: 2")) + "x switch line");
             s.note(std::to_string(s.loggedLine("singleportrait serial version", ANDROID_LOG_INFO)) + "x form line");
         },
         [] {
             auto lines = form("V1", false);
             lines.push_back("1x switch line");
             lines.push_back("1x form line");
             return lines;
         }()},
        {"switch without elements: V1", {},
         [](Session& s) {
             DIZJsonParser::setJsonNoElements(kSwitch);
             GLUE_CALL(s, singlePortraitRegister);
             s.note(std::to_string(s.logged("isParallelSinglePortrait: 0, count: 0")) + "x switch line");
         },
         {"singlePortraitRegister: singlePortraitRegister_V1 = 0", "1x switch line"}},
        {"no switch: V1", {},
         [](Session& s) {
             GLUE_CALL(s, singlePortraitRegister);
             s.note(std::to_string(s.logged("get filter json param com.tavro.params.singleportrait failed, use "
                                            "default param")) + "x default line");
         },
         {"singlePortraitRegister: singlePortraitRegister_V1 = 0", "1x default line"}},
        {"library without the second-generation API: V1", {.variants = {{"singleportrait-noapi", kLibrary}},
                                                           .json = {{kSwitch, "1"}}},
         [](Session& s) { GLUE_CALL(s, singlePortraitRegister); },
         {"singlePortraitRegister: singlePortraitRegister_V1 = 0"}},
        {"before any wrapper register: V1, the release reaches V3", {},
         [](Session& s) {
             GLUE_CALL(s, singlePortraitUnregister);
             GLUE_CALL(s, singlePortraitProcess);
             GLUE_CALL(s, singlePortraitCancel);
             GLUE_CALL(s, singlePortraitReleaseResource);
         },
         {"singlePortraitUnregister: singlePortraitUnregister_V1 = 0",
          "singlePortraitProcess: singlePortraitProcess_V1 = 0", "singlePortraitCancel: = 0",
          "singlePortraitReleaseResource: singlePortraitReleaseResource_V3 = 0"}},
        {"every register chooses again", on,
         [](Session& s) {
             s.params().set<bool>("is_diz_parallel_mode", true);
             GLUE_CALL(s, singlePortraitRegister);
             s.setJson(kSwitch, "0");
             GLUE_CALL(s, singlePortraitRegister);
             GLUE_CALL(s, singlePortraitUnregister);
         },
         {"singlePortraitRegister: singlePortraitRegister_V3 = 0",
          "singlePortraitRegister: singlePortraitRegister_V1 = 0",
          "singlePortraitUnregister: singlePortraitUnregister_V1 = 0"}},
    });
}

// Runs a dispatcher with the calling thread's process type.
int step(Session& s, const char* label, int (*entry)(android::AlgoProcessData*), int type) {
    s.params().set<int32_t>(gluetest::processTypeKey(), type);
    return s.call((std::string(label) + "(" + std::to_string(type) + ")").c_str(), entry);
}

TEST(SinglePortraitGlue, StepDispatchersRunTheStageOfTheProcessType) {
    runRows({
        {"init stages; a failing one still answers 0", {.statuses = {{"dvAridoSegInit", -3}}},
         [](Session& s) {
             for (int type : {17, 18, 19, 20, 21, 16}) step(s, "init", android::singlePortraitInitItf, type);
             for (const char* line : {"E", "processflag: 19", "X"})
                 s.note(std::to_string(s.loggedLine(line, ANDROID_LOG_INFO)) + "x " + line);
         },
         {"init(17): singlePortraitRegister_V3 = 0", "init(18): dvAridoCommonInit = 0", "init(19): dvAridoSegInit = 0",
          "init(20): dvAridoDepthInit = 0", "init(21): dvAridoMattingInit = 0", "init(16): = 0", "6x E",
          "1x processflag: 19", "6x X"}},
        {"process stages", {},
         [](Session& s) {
             for (int type : {22, 23, 24, 25, 26, 27, 28}) step(s, "process", android::singlePortraitProcessItf, type);
             step(s, "process", android::singlePortraitProcessItf, 29);
             s.note(std::to_string(s.logged("paramholder: process_type")) + "x holder line");
         },
         {"process(22): singlePortraitProcess_V3 doCopyNegtiveEvFrame = 0", "process(23): dvAridoSegmentProcess = 0",
          "process(24): dvAridoBlurmapProcess = 0", "process(25): dvAridoDofmaskProcess = 0",
          "process(26): dvAridoRenderProcess = 0", "process(27): dvAridoRefineProcess = 0",
          "process(28): doBlurlessRegister_v6 doBlurlessProcess_v6 doBlurlessUnregister_v6 = 0", "process(29): = -1",
          "0x holder line"}},
        {"failures do not stop the stage; the process result counts",
         {.statuses = {{"singlePortraitProcess_V3", -6}, {"doCopyNegtiveEvFrame", -8}, {"doBlurlessRegister_v6", -2},
                       {"doBlurlessProcess_v6", 5}, {"doBlurlessUnregister_v6", -9}}},
         [](Session& s) {
             step(s, "process", android::singlePortraitProcessItf, 22);
             step(s, "process", android::singlePortraitProcessItf, 28);
         },
         {"process(22): singlePortraitProcess_V3 doCopyNegtiveEvFrame = -6",
          "process(28): doBlurlessRegister_v6 doBlurlessProcess_v6 doBlurlessUnregister_v6 = 5"}},
        {"process: a boost request moves the thread first", {},
         [](Session& s) {
             DIZThreadGroupUtil::getInstance()->clearRecords();
             s.params().set<bool>("job_l1_boost", true);
             step(s, "process", android::singlePortraitProcessItf, 23);
             const auto records = DIZThreadGroupUtil::getInstance()->getRecords();
             s.note(records.size() == 1 && records[0] == std::make_pair(static_cast<int>(gettid()), 2)
                        ? "moved to group 2"
                        : "not moved");
         },
         {"process(23): dvAridoSegmentProcess = 0", "moved to group 2"}},
        {"face-beauty stages", {},
         [](Session& s) {
             for (int type : {0, 29, 30, 31, 32, 33, 34}) step(s, "fb", android::doFacebeautyProcessitf, type);
         },
         {"fb(0): faceBeautyProcessV0 = 0", "fb(29): faceBeautyProcessV0 = 0", "fb(30): doFacebeautyProcess = 0",
          "fb(31): doFBMakeupProcess = 0", "fb(32): doFBWithoutMorphProcess = 0", "fb(33): doFMorphProcess = 0",
          "fb(34): = -1"}},
        {"units", {},
         [](Session& s) {
             GLUE_CALL(s, singlePortraitUninitItf);
             GLUE_CALL(s, doCopyNegEvFrameItf);
             GLUE_CALL(s, doChdrInitItf_sp);
             GLUE_CALL(s, doChdrProcessItf_sp);
             GLUE_CALL(s, doChdrUninitItf_sp);
             GLUE_CALL(s, doFacebeautyProcessMorph);
             GLUE_CALL(s, doFacebeautyProcessFB);
             GLUE_CALL(s, doFacebeautyProcessMakeup);
             GLUE_CALL(s, doFacebeautyProcessWithoutMorph);
             GLUE_CALL(s, doFacebeautyUninitItf);
         },
         {"singlePortraitUninitItf: dvAridoUninit singlePortraitUnregister_V3 = 0",
          "doCopyNegEvFrameItf: doCopyNegtiveEvFrame = 0", "doChdrInitItf_sp: doChdrInit = 0",
          "doChdrProcessItf_sp: doChdrProcess = 0", "doChdrUninitItf_sp: doChdrUninit = 0",
          "doFacebeautyProcessMorph: doFMorphProcess = 0", "doFacebeautyProcessFB: doFacebeautyProcess = 0",
          "doFacebeautyProcessMakeup: doFBMakeupProcess = 0",
          "doFacebeautyProcessWithoutMorph: doFBWithoutMorphProcess = 0",
          "doFacebeautyUninitItf: faceBeautyUnregisterV0 = 0"}},
    });
}

TEST(SinglePortraitGlue, FaceBeautyInitSetsTheStageMode) {
    struct Case {
        const char* what;
        int capMode;
        const char* json;
        int stageMode;
    };
    struct Init {
        const char* name;
        int (*entry)(android::AlgoProcessData*);
    };
    for (const Init& init : {Init{"doFacebeautyInitItf", android::doFacebeautyInitItf},
                             Init{"doFacebeautyNoMorphInitItf", android::doFacebeautyNoMorphInitItf}}) {
        for (const Case& c : {Case{"capture mode 3", 3, nullptr, 1}, Case{"capture mode 2, beauty stage", 2, "1", 4},
                              Case{"capture mode 2, no beauty stage", 2, "0", 0},
                              Case{"capture mode 2, no key", 2, nullptr, 0}, Case{"capture mode 0", 0, "1", 0}}) {
            SCOPED_TRACE(std::string(init.name) + ", " + c.what);
            Fixture f;
            if (c.json != nullptr) f.json = {{"com.tavro.diz.rearbokeh.fb.stage.processing", c.json}};
            const auto lines = gluetest::runIsolated(f, [&c, &init](Session& s) {
                gluetest::setMode(s, c.capMode, 0);
                s.call(init.name, init.entry);
                s.note("fbStageMode " + std::to_string(s.request().fbStageMode));
                GLUE_CALL(s, doFacebeautyNoMorphUninitItf);
                GLUE_CALL(s, doFacebeautyPreprocessItf);
            });
            EXPECT_EQ(lines, (std::vector<std::string>{std::string(init.name) + ": faceBeautyRegisterV1 = 0",
                                                       "fbStageMode " + std::to_string(c.stageMode),
                                                       "doFacebeautyNoMorphUninitItf: faceBeautyUnregisterV1 = 0",
                                                       "doFacebeautyPreprocessItf: faceBeautyPreprocessV1 = 0"}));
        }
    }
}

}  // namespace
