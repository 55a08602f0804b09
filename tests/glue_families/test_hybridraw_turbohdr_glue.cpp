// Hybrid raw and turbo HDR glue: the JSON-chosen versions, the staged chain and dispatcher of
// hybrid raw, and turbo HDR's pre-send switch.
#include <gtest/gtest.h>

#include "GlueScenario.h"
#include "hybridraw/VimoHybridRawInterface.h"
#include "turbohdr/VimoTurboHdrInterface.h"

using gluetest::Fixture;
using gluetest::Session;
using gluetest::runRows;

namespace {

constexpr const char* kHybridKey = "com.tavro.diz.hybridraw.support.version";
constexpr const char* kTurboKey = "com.tavro.diz.turboraw.version";

void hybridEntries(Session& s) {
    GLUE_CALL(s, hybridRawRegisterItf);
    GLUE_CALL(s, hybridRawCheckSwithModelItf);
    GLUE_CALL(s, hybridRawPreProcessItf);
    GLUE_CALL(s, hybridRawCancelItf);
    GLUE_INFO(s, hybridRawGetInfoItf);
    GLUE_CALL(s, hybridRawReleaseResource);
    GLUE_CALL(s, hybridRawUnregisterItf);
}

const char* const kChain =
    "hybridRawProcStageOneInit hybridRawProcessStageOnePreprocess hybridRawProcessStageOneRawAlign "
    "hybridRawProcessStageOne hybridRawProcStageOneUninit hybridRawProcessStageIPE hybridRawProcessStagePostInit "
    "hybridRawProcessStagePost hybridRawProcessStagePostUninit";

TEST(HybridRawGlue, SupportedVersionRoutesEveryEntry) {
    runRows({
        {"no JSON value: version 1", {}, hybridEntries,
         {"hybridRawRegisterItf: hybridRawRegister = 0", "hybridRawCheckSwithModelItf: = 0",
          "hybridRawPreProcessItf: = 0", "hybridRawCancelItf: = -1", "hybridRawGetInfoItf: hybridRawGetInfo = 0",
          "hybridRawReleaseResource: = 0", "hybridRawUnregisterItf: hybridRawUnregister = 0"}},
        {"version 2", {.json = {{kHybridKey, "2"}}}, hybridEntries,
         {"hybridRawRegisterItf: hybridRawRegisterV2 = 0",
          "hybridRawCheckSwithModelItf: hybridRawCheckSwitchModelV2 = 0",
          "hybridRawPreProcessItf: hybridRawPreProcessV2 = 0", "hybridRawCancelItf: hybridRawCancelV2 = 0",
          "hybridRawGetInfoItf: hybridRawGetInfoV2 = 0", "hybridRawReleaseResource: = 0",
          "hybridRawUnregisterItf: hybridRawUnregisterV2 = 0"}},
        {"version 3; pre-process failures are only logged", {.json = {{kHybridKey, "[3, 9]"}},
                                                             .statuses = {{"hybridRawPreProcessV3", -4}}},
         [](Session& s) {
             hybridEntries(s);
             s.note(std::to_string(s.logged("supportVerison: 3, count: 2")) + "x version line");
             s.note(std::to_string(s.logged("gHybridRawVersion: 3", ANDROID_LOG_INFO)) + "x stored version line");
         },
         {"hybridRawRegisterItf: hybridRawRegisterV3 = 0",
          "hybridRawCheckSwithModelItf: hybridRawCheckSwitchModelV3 = 0",
          "hybridRawPreProcessItf: hybridRawPreProcessV3 = 0", "hybridRawCancelItf: hybridRawCancelV3 = 0",
          "hybridRawGetInfoItf: hybridRawGetInfoV3 = 0",
          "hybridRawReleaseResource: hybridRawReleaseResourceV3 = 0",
          "hybridRawUnregisterItf: hybridRawUnregisterV3 = 0", "3x version line", "3x stored version line"}},
        {"unknown versions end in version 1; a null cancel answers 0", {.json = {{kHybridKey, "4"}}},
         [](Session& s) {
             GLUE_CALL(s, hybridRawRegisterItf);
             GLUE_CALL(s, hybridRawCancelItf, nullptr);
         },
         {"hybridRawRegisterItf: hybridRawRegister = 0", "hybridRawCancelItf: = 0"}},
        {"a release after the value changed: the unregister still reaches what was registered",
         {.json = {{kHybridKey, "3"}}},
         [](Session& s) {
             GLUE_CALL(s, hybridRawRegisterItf);
             s.setJson(kHybridKey, "2");
             GLUE_CALL(s, hybridRawReleaseResource);
             GLUE_CALL(s, hybridRawProcessItf);
             GLUE_CALL(s, hybridRawUnregisterItf);
             GLUE_CALL(s, hybridRawProcessItf);
         },
         {"hybridRawRegisterItf: hybridRawRegisterV3 = 0", "hybridRawReleaseResource: = 0",
          std::string("hybridRawProcessItf: ") + kChain + " = 0", "hybridRawUnregisterItf: hybridRawUnregisterV3 = 0",
          "hybridRawProcessItf: hybridRawProcessV2 = 0"}},
    });
}

TEST(HybridRawGlue, StagedChainStopsAtTheFirstFailure) {
    auto chain = [](Session& s) {
        GLUE_CALL(s, hybridRawRegisterItf);
        GLUE_CALL(s, hybridRawProcessItf);
    };
    const Fixture v3{.json = {{kHybridKey, "3"}}};
    auto failing = [&v3](const char* stage, int status) {
        Fixture f = v3;
        f.statuses = {{stage, status}};
        return f;
    };
    runRows({
        {"all nine stages; the last result", failing("hybridRawProcessStagePostUninit", 4), chain,
         {"hybridRawRegisterItf: hybridRawRegisterV3 = 0", std::string("hybridRawProcessItf: ") + kChain + " = 4"}},
        {"a stage-one failure: its uninit runs, nothing after", failing("hybridRawProcessStageOneRawAlign", -7), chain,
         {"hybridRawRegisterItf: hybridRawRegisterV3 = 0",
          "hybridRawProcessItf: hybridRawProcStageOneInit hybridRawProcessStageOnePreprocess "
          "hybridRawProcessStageOneRawAlign hybridRawProcStageOneUninit = -7"}},
        {"a post failure: the post uninit still runs", failing("hybridRawProcessStagePost", -2), chain,
         {"hybridRawRegisterItf: hybridRawRegisterV3 = 0", std::string("hybridRawProcessItf: ") + kChain + " = -2"}},
    });
}

TEST(HybridRawGlue, ProcessAllRunsTheStageOfTheThreadsProcessType) {
    runRows({
        {"listed types reach the version 3 stages under any version", {},
         [](Session& s) {
             for (int type : {64, 65, 66, 67, 68, 76, 77, 83, 84, 85, 86, 70, 0}) {
                 s.params().set<int32_t>(gluetest::processTypeKey(), type);
                 s.call(("all(" + std::to_string(type) + ")").c_str(), android::hybridRawProcessAllItf);
             }
             s.note(std::to_string(s.logged("PROCESS_HYBRIDRAW_PROC_STAGE_ONE_RAW_ALIGN")) + "x stage line");
             s.note(std::to_string(s.logged(", paramholder: ", ANDROID_LOG_ERROR)) + "x holder lines");
         },
         {"all(64): hybridRawProcessStageOne = 0", "all(65): hybridRawProcessStageIPE = 0",
          "all(66): hybridRawProcessStagePost = 0", "all(67): hybridRawProcessStageSharpening = 0",
          "all(68): hybridRawReleaseBokehBuffer = 0", "all(76): hybridRawProcStageOneInit = 0",
          "all(77): hybridRawProcStageOneUninit = 0", "all(83): hybridRawProcessStagePostInit = 0",
          "all(84): hybridRawProcessStagePostUninit = 0", "all(85): hybridRawProcessStageOneRawAlign = 0",
          "all(86): hybridRawProcessStageOnePreprocess = 0", "all(70): hybridRawProcess = 0",
          "all(0): hybridRawProcess = 0", "1x stage line", "2x holder lines"}},
    });
}

TEST(TurboHdrGlue, EngineVersionIsReadOnce) {
    auto entries = [](Session& s) {
        GLUE_CALL(s, turboHdrContextInit);
        GLUE_CALL(s, turboHdrRegister);
        GLUE_CALL(s, turbohdrPreSendFrame);
        GLUE_CALL(s, turboHdrProcess);
        GLUE_CALL(s, turboHdrCancel);
        GLUE_INFO(s, turboHdrGetInfo);
        GLUE_CALL(s, turboHdrUnregister);
        GLUE_CALL(s, turboHdrContextUnInit);
    };
    auto gen = [](const std::string& v) {
        const std::string pre = "turbohdrPreSendFrame" + v;
        return std::vector<std::string>{
            "turboHdrContextInit: turboHdrContextInit" + v + " = 0", "turboHdrRegister: turboHdrRegister" + v + " = 0",
            "turbohdrPreSendFrame: " + pre + " = 0", "turboHdrProcess: turboHdrProcess" + v + " = 0",
            "turboHdrCancel: turboHdrCancel" + v + " = 0", "turboHdrGetInfo: turboHdrGetInfo" + v + " = 0",
            "turboHdrUnregister: turboHdrUnregister" + v + " = 0",
            "turboHdrContextUnInit: turboHdrContextUnInit" + v + " = 0"};
    };
    runRows({
        {"value 2: the engine", {.json = {{kTurboKey, "2"}}}, entries, gen("V2")},
        {"no value: generation 1", {}, entries, gen("V1")},
        {"value 0: generation 1, logged as 0 and 1", {.json = {{kTurboKey, "0"}}},
         [](Session& s) {
             GLUE_CALL(s, turboHdrRegister);
             s.note(std::to_string(s.logged("turboVersion:0, Version: 1")) + "x version line");
         },
         {"turboHdrRegister: turboHdrRegisterV1 = 0", "1x version line"}},
        {"a negative value: generation 1", {.json = {{kTurboKey, "-5"}}},
         [](Session& s) { GLUE_CALL(s, turboHdrRegister); }, {"turboHdrRegister: turboHdrRegisterV1 = 0"}},
        {"a second register keeps the first choice", {.json = {{kTurboKey, "3"}}},
         [](Session& s) {
             GLUE_CALL(s, turboHdrRegister);
             s.setJson(kTurboKey, "1");
             GLUE_CALL(s, turboHdrRegister);
         },
         {"turboHdrRegister: turboHdrRegisterV2 = 0", "turboHdrRegister: turboHdrRegisterV2 = 0"}},
        {"pre-send refused by the request", {.json = {{kTurboKey, "2"}}},
         [](Session& s) {
             GLUE_CALL(s, turboHdrRegister);
             s.params().set<bool>("preSendFrame_disable", true);
             GLUE_CALL(s, turbohdrPreSendFrame);
         },
         {"turboHdrRegister: turboHdrRegisterV2 = 0", "turbohdrPreSendFrame: = -1"}},
    });
}

}  // namespace
