// The waits the builder adds between a stage that replaces input frame 0 and the stages beside it
// that use frame 0's buffer, in the order the data flows.
#include <android/log.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "BuilderTestUtil.h"
#include "DIZFileSystem.h"
#include "DIZFrameZeroSteps.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "ProcessTempDir.h"
#include "dizandroid/PropertyTable.h"

using namespace buildertest;

namespace {

// The face-beauty command file with value 1 of its "FbParams:" section set to mode and value 0
// of its "FaceInfoParams:" section set to faceInfoMode.
std::string commandFile(int mode, int faceInfoMode) {
    // Both sections are written as a name line followed by a value line, and values are counted
    // from 0 within their section. For commandFile(3, 2) the face information section holds the
    // single value 2, and the FbParams section holds 45 values, all 0 except the 3 after the line
    // "value1".
    std::string text = "FaceInfoParams:\nfbdumpMode\n" + std::to_string(faceInfoMode) + "\nFbParams:\n";
    for (int i = 0; i < 45; ++i) text += "value" + std::to_string(i) + "\n" + std::to_string(i == 1 ? mode : 0) + "\n";
    return text;
}

// Counts the entries of this process's descriptor directory. The descriptor that the iteration
// itself opens may be counted too, so the number means something only when compared with that of
// another call, where it adds the same.
size_t openFds() {
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) n += e.exists() ? 1 : 0;
    return n;
}

// Moves the device root to a directory below this process's temp directory, so that the command
// file is written and read there and not on the device's own path. The root and the JSON values
// are shared by the whole process, so what a test sets has to be taken back for the tests after
// it.
class FrameZeroTest : public BuilderTest {
protected:
    void SetUp() override {
        BuilderTest::SetUp();
        root_ = testutil::processTempDir() + "framezero";
        // Creates the missing parent directories as well. An ofstream does not create directories,
        // so without this line setCommandFile would write nothing.
        std::filesystem::create_directories(root_ + "/odm/etc/camera/config");
        // Has to be read before setDeviceRoot replaces it; TearDown puts it back.
        savedRoot_ = dizfs::deviceRoot();
        dizfs::setDeviceRoot(root_);
    }
    void TearDown() override {
        // Removing a file that is not there is no error, so this also suits tests that wrote no
        // command file.
        std::filesystem::remove(root_ + kCommandFile);
        dizfs::setDeviceRoot(savedRoot_);
        // Otherwise the output-buffer mode of rectify could carry over into a later test of the
        // same process.
        DIZJsonParser::removeJsonValue(kRectifyKey);
        BuilderTest::TearDown();
    }
    // A negative mode means that there is no file at all, which differs from a file with mode 0.
    // faceInfoMode is then dropped, so a row that needs a face information mode must also give a
    // mode of 0 or more, as the rows with faceInfoMode 1 and 2 do.
    void setCommandFile(int mode, int faceInfoMode) {
        if (mode < 0) {
            std::filesystem::remove(root_ + kCommandFile);
            return;
        }
        // Opening the stream empties the file of the row before. The stream is a temporary that
        // closes at the end of this statement, so the text is complete on disk before the builder
        // reads it.
        std::ofstream(root_ + kCommandFile) << commandFile(mode, faceInfoMode);
    }

    static constexpr const char* kCommandFile = "/odm/etc/camera/config/fbparam.txt";
    static constexpr const char* kRectifyKey = "com.tavro.diz.rectify.process.on.output.buffer";

private:
    std::string root_, savedRoot_;
};

// One row per kind of replacing step: a race that needs a wait (and which way), a pair that needs
// none, a stage that consumes the replacer's frame after it.
TEST_F(FrameZeroTest, ReplacerAndUsersBesideItAreOrderedAsTheDataFlows) {
    // The key is set only while autoBuilder is constructed and is removed right after, so the
    // constructor has to pick the option up. The fixture's builder, made before, stays off the
    // auto-pipeline path, which lets one test run both kinds side by side.
    ASSERT_EQ(DIZJsonParser::setJsonInts("com.tavro.diz.autoPipeline", {1}), 0);
    DIZProcPipeline autoBuilder;
    DIZJsonParser::removeJsonValue("com.tavro.diz.autoPipeline");
    autoBuilder.setSubAlgoLookup(&fakeLookup);
    // The flag is global and set anew for each row, so its value is kept here and put back at the
    // end of the test.
    const bool savedFlag = g_PropEnableFlag;
    using Names = std::vector<std::string>;
    const int kI = ALGO_FUNC_INIT, kU = ALGO_FUNC_UNINIT, kPre = ALGO_FUNC_PREPROCESS, kP = ALGO_FUNC_PROCESS;
    // One stage of a set: in is the dependency list it comes with, out the list expected
    // afterwards. An added wait goes behind the existing entries: facebeautyInit comes with hdr
    // and leaves with hdr, aiDeblurProcess. The lists are compared in order, so an added wait in
    // front would fail.
    struct Row {
        const char* name;
        std::vector<algolistKeyValueS> steps;
        Names in;
        Names out;
    };
    // A set of stages with the surroundings that decide which of them replace or read frame 0.
    // Rows fill the fields by position and leave the later ones at their defaults, so a new field
    // belongs at the end; put elsewhere, it would shift the values of the existing rows.
    struct Case {
        const char* what;
        std::vector<Row> rows;
        // One line for each wait added, so the size is also the expected number of waits. The
        // wording gives the direction. With mdprocess earlier in the flow than iceAinrProc, the
        // replacer waits, because mdprocess still needs the old frame. With postprocess after
        // turboHDRProc, the user waits, because it is meant to get the new one.
        std::vector<std::string> warnings;
        // The same steps can replace frame 0 in one mode and not in another: step 1071 does so
        // with value 3 but not with value 1, and step 1020 process 0 does so with value 2.
        int commandMode = -1;  // value 1 of the command file; -1: no file
        // Set in a single row, where step 1027 becomes a replacer and faceinfoProcess has to wait
        // for it.
        bool rectifyOutput = false;
        // Request parameters as key and value text. After a copyFrame stage, faceinfoProcess works
        // on the copy if is_diz_parallel_mode is 1, and then needs no wait; adding
        // faceinfo_serial_process 1 sends it back to slot 0, and it waits for turboHDRProc.
        std::vector<std::pair<const char*, const char*>> params;
        // Value 2 makes faceinfoProcess the replacer, and faceBaseRetouchProcess waits for it;
        // value 1 adds no wait.
        int faceInfoMode = 0;  // value 0 of the command file's face information section
        // Matters for the face rectify pre-process behind a copy. It reads slot 0, and so waits
        // for turboHDRProc, only if the capture is rear bokeh and the serial face path is on. Two
        // rows set just one of these conditions and one row sets neither; all three expect no
        // wait.
        int capMode = android::DIZ_CAPMODE_REAR_NORMAL;
        const char* simulation10bit = "";  // "persist.camera.faceinfo.simu_10bit"
        // Step 1093 process 81 replaces frame 0 only if three things hold together: command mode
        // 4, the property at 1 and this flag on. The other rows for that step each change one of
        // the three and expect no wait.
        bool propFlag = true;              // g_PropEnableFlag
    } cases[] = {
        {"AI deblur beside face beauty's register, which reads frame 0 later: the register waits",
         {{"hdr", {step(1057, kI), step(1057), step(1057, kU)}, {}, {}},
          {"facebeautyInit", {step(1020, kI)}, {"hdr"}, {"hdr", "aiDeblurProcess"}},
          {"aiDeblurProcess", {step(1045)}, {"hdr"}, {"hdr"}}},
         {"facebeautyInit uses frame 0 after aiDeblurProcess replaces it: waits for it"}},
        {"bokeh multi-frame denoise beside ICE AI noise reduction, which replaces frame 0 later: the replacer waits",
         {{"mdprocess", {step(1003, kP, 12)}, {}, {}}, {"iceAinrProc", {step(1060)}, {}, {"mdprocess"}}},
         {"iceAinrProc replaces frame 0: waits for mdprocess"}},
        {"ICE AI noise reduction beside face restore's pre-process: the replacer waits",
         {{"facerestorePreProcess", {step(1070, kPre)}, {}, {}}, {"iceAinrProc", {step(1060)}, {}, {"facerestorePreProcess"}}},
         {"iceAinrProc replaces frame 0: waits for facerestorePreProcess"}},
        {"turbo HDR beside the copy frame, which reads the base frame: the replacer waits",
         {{"copyFrame", {step(1033, kPre)}, {}, {}}, {"turboHDRProc", {step(1064)}, {}, {"copyFrame"}}},
         {"turboHDRProc replaces frame 0: waits for copyFrame"}},
        {"turbo HDR beside face restore's pre-process and the closing pass",
         {{"facerestorePreProcess", {step(1070, kPre)}, {}, {}},
          {"turboHDRProc", {step(1064)}, {}, {"facerestorePreProcess"}},
          {"postprocess", {step(1047)}, {}, {"turboHDRProc"}}},
         {"turboHDRProc replaces frame 0: waits for facerestorePreProcess",
          "postprocess uses frame 0 after turboHDRProc replaces it: waits for it"}},
        {"SDR-to-HDR beside the JPEG-R source stage, which works on the Ultra HDR copy, and the closing pass",
         {{"fbHdrConvertProcessS2H", {step(1093, kP, 79)}, {}, {}},
          {"jpegrSrcCodec", {step(1088, kP, 72), step(1091)}, {}, {}},
          {"postprocess", {step(1047)}, {}, {"fbHdrConvertProcessS2H"}}},
         {"postprocess uses frame 0 after fbHdrConvertProcessS2H replaces it: waits for it"}},
        {"hair refinement beside the segmentation-result stages and the JPEG-R source stage: no wait",
         {{"bokeh3", {step(1086, kP, 50)}, {}, {}},
          {"bokehSetTavroSegResult1", {step(1086, kP, 87)}, {}, {}},
          {"jpegrSrcCodec", {step(1088, kP, 72), step(1091)}, {}, {}}},
         {}},
        {"hybrid raw set-up and release units touch no frame: no wait",
         {{"hybridrawProcStageOneInit", {step(1072, kP, 76)}, {}, {}},
          {"hybridrawProcStageOneUninit", {step(1072, kP, 77)}, {}, {}},
          {"hybridrawProcStagePostUninit", {step(1072, kP, 84)}, {}, {}},
          {"faceinfoProcess", {step(1019)}, {}, {}}},
         {}},
        {"face rectify's pre-process on the copied base frame: no wait",
         {{"copyFrame", {step(1033, kPre)}, {}, {}},
          {"fRPreProcess", {step(1024, kPre)}, {"copyFrame"}, {"copyFrame"}},
          {"turboHDRProc", {step(1064)}, {"copyFrame"}, {"copyFrame"}}},
         {}},
        {"face rectify's pre-process in a rear bokeh capture off the serial face path takes the copy: no wait",
         {{"copyFrame", {step(1033, kPre)}, {}, {}},
          {"fRPreProcess", {step(1024, kPre)}, {"copyFrame"}, {"copyFrame"}},
          {"turboHDRProc", {step(1064)}, {"copyFrame"}, {"copyFrame"}}},
         {},
         -1,
         false,
         {},
         0,
         android::DIZ_CAPMODE_REAR_BOKEH},
        {"face rectify's pre-process on the serial face path off rear bokeh takes the copy: no wait",
         {{"copyFrame", {step(1033, kPre)}, {}, {}},
          {"fRPreProcess", {step(1024, kPre)}, {"copyFrame"}, {"copyFrame"}},
          {"turboHDRProc", {step(1064)}, {"copyFrame"}, {"copyFrame"}}},
         {},
         -1,
         false,
         {{"faceinfo_serial_process", "1"}}},
        {"face rectify's pre-process on the serial face path of a rear bokeh capture takes slot 0: waits",
         {{"copyFrame", {step(1033, kPre)}, {}, {}},
          {"fRPreProcess", {step(1024, kPre)}, {"copyFrame"}, {"copyFrame", "turboHDRProc"}},
          {"turboHDRProc", {step(1064)}, {"copyFrame"}, {"copyFrame"}}},
         {"fRPreProcess uses frame 0 after turboHDRProc replaces it: waits for it"},
         -1,
         false,
         {{"faceinfo_serial_process", "1"}},
         0,
         android::DIZ_CAPMODE_REAR_BOKEH},
        {"face information in parallel mode takes the copied base frame: no wait",
         {{"copyFrame", {step(1033, kPre)}, {}, {}},
          {"faceinfoProcess", {step(1019)}, {"copyFrame"}, {"copyFrame"}},
          {"turboHDRProc", {step(1064)}, {"copyFrame"}, {"copyFrame"}}},
         {},
         -1,
         false,
         {{"is_diz_parallel_mode", "1"}}},
        {"face information after a copy outside parallel mode takes slot 0",
         {{"copyFrame", {step(1033, kPre)}, {}, {}},
          {"faceinfoProcess", {step(1019)}, {"copyFrame"}, {"copyFrame", "turboHDRProc"}},
          {"turboHDRProc", {step(1064)}, {"copyFrame"}, {"copyFrame"}}},
         {"faceinfoProcess uses frame 0 after turboHDRProc replaces it: waits for it"}},
        {"face information on the serial face path takes slot 0 after a copy too",
         {{"copyFrame", {step(1033, kPre)}, {}, {}},
          {"faceinfoProcess", {step(1019)}, {"copyFrame"}, {"copyFrame", "turboHDRProc"}},
          {"turboHDRProc", {step(1064)}, {"copyFrame"}, {"copyFrame"}}},
         {"faceinfoProcess uses frame 0 after turboHDRProc replaces it: waits for it"},
         -1,
         false,
         {{"is_diz_parallel_mode", "1"}, {"faceinfo_serial_process", "1"}}},
        {"face rectify's pre-process without a copy reads frame 0 after turbo HDR",
         {{"fRPreProcess", {step(1024, kPre)}, {}, {"turboHDRProc"}}, {"turboHDRProc", {step(1064)}, {}, {}}},
         {"fRPreProcess uses frame 0 after turboHDRProc replaces it: waits for it"}},
        {"segmentation stage two without a copy reads the base frame in slot 0 after turbo HDR",
         {{"segmentProcessStageTwo", {step(1092, kP, 74)}, {}, {"turboHDRProc"}}, {"turboHDRProc", {step(1064)}, {}, {}}},
         {"segmentProcessStageTwo uses frame 0 after turboHDRProc replaces it: waits for it"}},
        {"segmentation stage two after another pre-process than the copy frame reads slot 0",
         {{"faceBeautyPreprocess", {step(1020, kPre)}, {}, {}},
          {"segmentProcessStageTwo", {step(1092, kP, 74)}, {"faceBeautyPreprocess"}, {"faceBeautyPreprocess", "turboHDRProc"}},
          {"turboHDRProc", {step(1064)}, {}, {}}},
         {"segmentProcessStageTwo uses frame 0 after turboHDRProc replaces it: waits for it"}},
        {"raw-to-YUV without a copy converts slot 0 before turbo HDR replaces it: the replacer waits",
         {{"r2y", {step(1043)}, {}, {}}, {"turboHDRProc", {step(1064)}, {}, {"r2y"}}},
         {"turboHDRProc replaces frame 0: waits for r2y"}},
        {"model loads, line detection and the watermark pre-process use no frame: no wait",
         {{"faceBeautyPreprocess", {step(1020, kPre)}, {}, {}},
          {"teInit", {step(1066, kI), step(1066, kPre)}, {}, {}},
          {"fRlinedetectProcess", {step(1024, kP, 1)}, {}, {}},
          {"watermarkPreProcess", {step(1022, kPre)}, {}, {}},
          {"fRProcess", {step(1024, kP, 2)}, {}, {}}},
         {}},
        {"face base retouch without its replay mode replaces nothing",
         {{"faceinfoProcess", {step(1019)}, {}, {}}, {"faceBaseRetouchProcess", {step(1071)}, {}, {}}},
         {},
         1},
        {"face base retouch in replay mode 3 replaces frame 0",
         {{"faceinfoProcess", {step(1019)}, {}, {}}, {"faceBaseRetouchProcess", {step(1071)}, {}, {"faceinfoProcess"}}},
         {"faceBaseRetouchProcess replaces frame 0: waits for faceinfoProcess"},
         3},
        {"face beauty in offline mode 2 beside a face beauty stage at the same place in the flow: the replacer waits",
         {{"facebeautyProcess", {step(1020)}, {}, {"facebeautyMorph"}}, {"facebeautyMorph", {step(1020, kP, 30)}, {}, {}}},
         {"facebeautyProcess replaces frame 0: waits for facebeautyMorph"},
         2},
        // Two replacers at one place in the flow: the one listed first waits, in either order.
        {"face beauty's two offline process types, the whole run listed first",
         {{"facebeautyProcess", {step(1020)}, {}, {"facebeautyProcess29"}}, {"facebeautyProcess29", {step(1020, kP, 29)}, {}, {}}},
         {"facebeautyProcess replaces frame 0: waits for facebeautyProcess29"},
         2},
        {"face beauty's two offline process types, type 29 listed first",
         {{"facebeautyProcess29", {step(1020, kP, 29)}, {}, {"facebeautyProcess"}}, {"facebeautyProcess", {step(1020)}, {}, {}}},
         {"facebeautyProcess29 replaces frame 0: waits for facebeautyProcess"},
         2},
        {"the HDR transform's two final stages, type 0 listed first",
         {{"hdrTransform", {step(1088)}, {}, {"hdrTransform71"}}, {"hdrTransform71", {step(1088, kP, 71)}, {}, {}}},
         {"hdrTransform replaces frame 0: waits for hdrTransform71"}},
        {"the HDR transform's two final stages, type 71 listed first",
         {{"hdrTransform71", {step(1088, kP, 71)}, {}, {"hdrTransform"}}, {"hdrTransform", {step(1088)}, {}, {}}},
         {"hdrTransform71 replaces frame 0: waits for hdrTransform"}},
        {"face information in its simulation-input mode 2 replaces frame 0",
         {{"faceinfoProcess", {step(1019)}, {}, {}}, {"faceBaseRetouchProcess", {step(1071)}, {}, {"faceinfoProcess"}}},
         {"faceBaseRetouchProcess uses frame 0 after faceinfoProcess replaces it: waits for it"},
         0,
         false,
         {},
         2},
        {"face information in its dump mode 1 replaces nothing",
         {{"faceinfoProcess", {step(1019)}, {}, {}}, {"faceBaseRetouchProcess", {step(1071)}, {}, {}}},
         {},
         0,
         false,
         {},
         1},
        {"YUV-to-RGB conversion in simulation mode 4 with its property set replaces frame 0",
         {{"faceinfoProcess", {step(1019)}, {}, {}}, {"fbHdrConvertProcessY2R", {step(1093, kP, 81)}, {}, {"faceinfoProcess"}}},
         {"fbHdrConvertProcessY2R replaces frame 0: waits for faceinfoProcess"},
         4,
         false,
         {},
         0,
         android::DIZ_CAPMODE_REAR_NORMAL,
         "1"},
        {"YUV-to-RGB conversion in simulation mode 4 with its property at 0 replaces nothing",
         {{"faceinfoProcess", {step(1019)}, {}, {}}, {"fbHdrConvertProcessY2R", {step(1093, kP, 81)}, {}, {}}},
         {},
         4,
         false,
         {},
         0,
         android::DIZ_CAPMODE_REAR_NORMAL,
         "0"},
        {"YUV-to-RGB conversion in simulation mode 4 with its property but the debug switch off replaces nothing",
         {{"faceinfoProcess", {step(1019)}, {}, {}}, {"fbHdrConvertProcessY2R", {step(1093, kP, 81)}, {}, {}}},
         {},
         4,
         false,
         {},
         0,
         android::DIZ_CAPMODE_REAR_NORMAL,
         "1",
         false},
        {"YUV-to-RGB conversion in replay mode 3 with the property replaces nothing",
         {{"faceinfoProcess", {step(1019)}, {}, {}}, {"fbHdrConvertProcessY2R", {step(1093, kP, 81)}, {}, {}}},
         {},
         3,
         false,
         {},
         0,
         android::DIZ_CAPMODE_REAR_NORMAL,
         "1"},
        {"segmentation stage two after a copy works on the copied base frame: no wait",
         {{"copyFrame", {step(1033, kPre)}, {}, {}},
          {"segmentProcessStageTwo", {step(1092, kP, 74)}, {"copyFrame"}, {"copyFrame"}},
          {"turboHDRProc", {step(1064)}, {"copyFrame"}, {"copyFrame"}}},
         {}},
        {"rectify in its output-buffer mode replaces frame 0",
         {{"faceinfoProcess", {step(1019)}, {}, {"rectifyModule"}}, {"rectifyModule", {step(1027)}, {}, {}}},
         {"faceinfoProcess uses frame 0 after rectifyModule replaces it: waits for it"},
         -1,
         true},
        {"two replacers and a filter: two waits, no cycle",
         {{"AIMoonProcess", {step(1073)}, {}, {"superNightProc"}},
          {"superNightProc", {step(1058)}, {}, {}},
          {"filterProc", {step(1021)}, {}, {"AIMoonProcess"}}},
         {"AIMoonProcess replaces frame 0: waits for superNightProc",
          "filterProc uses frame 0 after AIMoonProcess replaces it: waits for it"}},
        {"skin uniformity corrects frame 0 in place after super night replaces it",
         {{"superNightProc", {step(1058)}, {}, {}}, {"skinuniformity", {step(1068)}, {}, {"superNightProc"}}},
         {"skinuniformity uses frame 0 after superNightProc replaces it: waits for it"}},
        {"two stages of one name never wait for their own name",
         {{"iceAinrProc", {step(1060)}, {}, {}}, {"iceAinrProc", {step(1003, kP, 12)}, {}, {}}},
         {}},
        {"two stages of one name after the replacer: both wait, named once among its next stages",
         {{"turboHDRProc", {step(1064)}, {}, {}},
          {"postprocess", {step(1047)}, {}, {"turboHDRProc"}},
          {"postprocess", {step(1047)}, {}, {"turboHDRProc"}}},
         {"postprocess uses frame 0 after turboHDRProc replaces it: waits for it",
          "postprocess uses frame 0 after turboHDRProc replaces it: waits for it"}},
        {"init and uninit stages beside the replacer",
         {{"AIMoonInit", {step(1073, kI)}, {}, {}},
          {"portraitrepairinit", {step(1056, kI)}, {}, {}},
          {"AIMoonProcess", {step(1073)}, {"AIMoonInit"}, {"AIMoonInit"}},
          {"supernightUninit", {step(1058, kU)}, {}, {}}},
         {}},
    };
    // Each case runs on both builders and expects the same dependencies and warnings from them.
    // They differ only in the next stages, which the auto-pipeline builder alone fills in.
    for (DIZProcPipeline* b : {&builder, &autoBuilder}) {
        SCOPED_TRACE(b == &builder ? "records" : "auto pipeline");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // The file, the property, the flag and the JSON key are written for every row, also
            // where the row has the defaults, so that no row runs with the settings of the one
            // before.
            setCommandFile(c.commandMode, c.faceInfoMode);
            dizandroid::setProperty("persist.camera.faceinfo.simu_10bit", c.simulation10bit);
            g_PropEnableFlag = c.propFlag;
            if (c.rectifyOutput) {
                ASSERT_EQ(DIZJsonParser::setJsonInts(kRectifyKey, {1}), 0);
            } else {
                // Needed after the row that sets the key: with the key still there, later rows
                // would run in the output-buffer mode.
                DIZJsonParser::removeJsonValue(kRectifyKey);
            }
            FakeDecision decision;
            for (const Row& r : c.rows) {
                // The set is handed over in two forms, as records here and as ready-made stages
                // below. Both have the same names, dependencies and steps, so one list of expected
                // results holds whichever form a builder works from.
                ProcPipelineC& rec = decision.add(r.name, {}, r.in);
                for (size_t i = 0; i < r.steps.size(); ++i) rec.procAlgoList[i] = r.steps[i];
                decision.stages.push_back(stage(r.name, r.in, r.steps));
            }
            b->setDecisionHook(&decision);
            Request req({}, c.capMode);
            for (const auto& [key, value] : c.params) req.holder.setValue(key, value);
            Stages got;
            // Drops what was logged before. The direct call at the end of each round warns about
            // the same waits again, and those lines would otherwise be counted for the next row.
            log.take();
            // Taken right before the call and compared right after it, so a difference can come
            // only from what the builder opened in between.
            const size_t fds = openFds();
            b->getPipelinesList(req.get(), &got);
            EXPECT_EQ(openFds(), fds) << "the command file is closed";
            // An ASSERT, because the loop below uses the index of got for c.rows too.
            ASSERT_EQ(got.size(), c.rows.size());
            for (size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].dependency, c.rows[i].out) << got[i].pipelineName;
                // A stage is ready, state 1, only if it has nothing to wait for. iceAinrProc comes
                // without dependencies, but once it has to wait for mdprocess its state must be 0;
                // left at 1, it would count as ready before mdprocess has run.
                EXPECT_EQ(got[i].state, c.rows[i].out.empty() ? 1 : 0) << got[i].pipelineName;
                // Off the auto-pipeline path no stage gets next stages.
                if (b != &autoBuilder) {
                    EXPECT_TRUE(got[i].nextPipeline.empty()) << got[i].pipelineName;
                    continue;
                }
                // Each stage waited for names the waiting stage once among its next stages.
                for (const std::string& w : got[i].dependency) {
                    // Takes the first stage of that name. Every dependency, added or brought
                    // along, must name a stage of the set; the ASSERT after it keeps the end
                    // iterator from being dereferenced.
                    auto first = std::find_if(got.begin(), got.end(), [&](const ProcPipeline& p) { return p.pipelineName == w; });
                    ASSERT_NE(first, got.end());
                    // Exactly one, even if several waiting stages share a name: two postprocess
                    // stages wait for turboHDRProc, but its next stages name postprocess once.
                    EXPECT_EQ(std::count(first->nextPipeline.begin(), first->nextPipeline.end(), got[i].pipelineName), 1)
                        << w << " -> " << got[i].pipelineName;
                }
            }
            auto ls = lines();
            size_t warned = 0;
            for (const Line& l : ls) warned += l.msg.find("frame 0") != std::string::npos ? 1 : 0;
            // The count covers lines of any level, while the loop after it looks for the expected
            // texts at warning level. Both are needed: the count finds surplus warnings, and it
            // finds a missing one among two equal texts, as with the two postprocess stages, where
            // a search for the text is satisfied by one line.
            EXPECT_EQ(warned, c.warnings.size());
            for (const std::string& w : c.warnings) EXPECT_TRUE(has(ls, w, ANDROID_LOG_WARN)) << w;
            // Called on its own: the count of waits added.
            Stages direct = decision.stages;
            // Works on a copy of the stages without going through getPipelinesList. The return
            // value counts waits, not stages: two added waits in the row with AIMoonProcess,
            // superNightProc and filterProc give 2.
            EXPECT_EQ(b->orderFrameZeroReplacers(direct, req.get()), static_cast<int>(c.warnings.size()));
            if (b != &autoBuilder) {
                for (const ProcPipeline& p : direct) EXPECT_TRUE(p.nextPipeline.empty()) << p.pipelineName;
            }
        }
    }
    // The property and the flag outlive this test, so both are reset once the last row of the
    // second builder is done.
    dizandroid::setProperty("persist.camera.faceinfo.simu_10bit", "");
    g_PropEnableFlag = savedFlag;
}

// Without the request's parameters (no request, or a request without a holder) parallel mode
// counts as off: face information takes slot 0 after a copy and waits for the replacer.
TEST_F(FrameZeroTest, FaceInformationWithoutTheRequestsParametersTakesSlotZero) {
    const Stages stages = {stage("copyFrame", {}, {step(1033, ALGO_FUNC_PREPROCESS)}),
                           stage("faceinfoProcess", {"copyFrame"}, {step(1019)}),
                           stage("turboHDRProc", {"copyFrame"}, {step(1064)})};
    Request bare;
    // A request that exists but has no holder is a separate case from a null request: both must be
    // handled before any parameter is looked up.
    bare.data->pParamsHolder = nullptr;
    // The cast is needed because nullptr has a type of its own, and the braces need one common
    // type for their elements.
    for (AlgoProcessData* request : {static_cast<AlgoProcessData*>(nullptr), bare.get()}) {
        SCOPED_TRACE(request == nullptr ? "no request" : "no holder");
        // A new copy in each round, because the call adds the wait to the list it is given. On a
        // shared list the second round would start with the wait already in place.
        Stages got = stages;
        // One wait only: faceinfoProcess gets turboHDRProc behind copyFrame, while turboHDRProc
        // itself keeps its single dependency. With parallel mode on and the serial face path off,
        // the same three stages need no wait.
        EXPECT_EQ(builder.orderFrameZeroReplacers(got, request), 1);
        EXPECT_EQ(got[1].dependency, (std::vector<std::string>{"copyFrame", "turboHDRProc"}));
        EXPECT_EQ(got[2].dependency, std::vector<std::string>{"copyFrame"});
    }
}

// A fixture list of steps: one entry per line, its words before the comment.
std::set<std::string> listedSteps(const char* file) {
    std::ifstream in(std::string(QUORVEL_SOURCE_DIR) + "/tests/fixtures/pipeline_builder/" + file);
    // An EXPECT, since ASSERT macros can be used only in functions that return void. If the file
    // cannot be opened, the function goes on and returns an empty set.
    EXPECT_TRUE(in.good()) << file;
    // A set, so neither the order of the lines nor a repeated line makes a difference.
    std::set<std::string> listed;
    for (std::string line; std::getline(in, line);) {
        // Without a # the search gives npos, and substr then takes the whole line.
        std::istringstream words(line.substr(0, line.find('#')));
        std::string entry;
        // Joins the words with single blanks, whatever spacing the file uses, because the test
        // builds its entries that way. The words 1020, process and 29, set far apart, become "1020
        // process 29".
        for (std::string w; words >> w;) entry += (entry.empty() ? "" : " ") + w;
        // Blank lines and lines with only a comment leave no words and are skipped.
        if (!entry.empty()) listed.insert(entry);
    }
    return listed;
}

// The table's steps against their lists as the algorithms' descriptions give them: the ones that
// replace frame 0 (always or in a mode), and the ones that use it in place with the frame they take.
TEST(FrameZeroSteps, StepsAreTheListedOnes) {
    // These names are picked by the numeric value of a row's field, so each array must keep the
    // order of its enum, and a new enum value needs a name at the same place. The first entry only
    // holds its place, since rows that never replace are listed by their frame instead.
    const char* const kWhen[] = {"never", "always", "fb-replay", "fb-offline", "fb-simulation-10bit",
                                 "faceinfo-simulation", "rectify-output-buffer"};
    const char* const kFunc[] = {"init", "uninit", "preprocess", "process"};
    const char* const kFrame[] = {"slot0", "copied", "copied-parallel-face", "copied-off-rear-bokeh-serial"};
    // The second name ends in an underscore because using is a C++ keyword.
    std::set<std::string> replacing, using_;
    int count = 0;
    const framezero::StepRow* rows = framezero::stepRows(&count);
    for (int i = 0; i < count; ++i) {
        const framezero::StepRow& r = rows[i];
        // Gives the words in the order used in the lists: id, function, process type. With
        // funcType 3 and processType 81, a row for 1093 becomes "1093 process 81", and a row for
        // every type has "any" as its third word.
        const std::string step = std::to_string(r.subAlgo) + " " + kFunc[r.funcType] + " " +
                                 (r.processType == framezero::kAnyType ? "any" : std::to_string(r.processType));
        // Each row goes into exactly one set. A row that never replaces is listed with the frame
        // it takes, a replacing row with the condition under which it replaces. The frame of a
        // replacing row is therefore not compared here.
        if (r.replaces == framezero::Replaces::kNever) {
            using_.insert(step + " " + kFrame[static_cast<int>(r.frame)]);
        } else {
            replacing.insert(step + " " + kWhen[static_cast<int>(r.replaces)]);
        }
    }
    // The sets must be equal, so a step missing on either side fails. Whoever adds, drops or
    // changes a row in the table has to change the matching fixture list as well.
    EXPECT_EQ(replacing, listedSteps("frame_zero_replacers.txt"));
    EXPECT_EQ(using_, listedSteps("frame_zero_users.txt"));
}

}  // namespace
