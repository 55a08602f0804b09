// Hybrid raw and turbo HDR glue: the JSON-chosen versions, the staged chain and dispatcher of
// hybrid raw, and turbo HDR's pre-send switch.
#include <gtest/gtest.h>

#include "DIZJsonParser.h"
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
        {"no JSON value: version 1", {},
         [](Session& s) {
             hybridEntries(s);
             s.note(std::to_string(s.loggedLine("gHybridRawVersion: 1", ANDROID_LOG_INFO)) + "x stored version line");
         },
         {"hybridRawRegisterItf: hybridRawRegister = 0", "hybridRawCheckSwithModelItf: = 0",
          "hybridRawPreProcessItf: = 0", "hybridRawCancelItf: = -1", "hybridRawGetInfoItf: hybridRawGetInfo = 0",
          "hybridRawReleaseResource: = 0", "hybridRawUnregisterItf: hybridRawUnregister = 0",
          "3x stored version line"}},
        {"a value without elements: version 1", {},
         [](Session& s) {
             DIZJsonParser::setJsonNoElements(kHybridKey);
             GLUE_CALL(s, hybridRawRegisterItf);
             s.note(std::to_string(s.loggedLine("supportVerison: 1, count: 0", ANDROID_LOG_INFO)) + "x version line");
         },
         {"hybridRawRegisterItf: hybridRawRegister = 0", "1x version line"}},
        {"version 2", {.json = {{kHybridKey, "2"}}}, hybridEntries,
         {"hybridRawRegisterItf: hybridRawRegisterV2 = 0",
          "hybridRawCheckSwithModelItf: hybridRawCheckSwitchModelV2 = 0",
          "hybridRawPreProcessItf: hybridRawPreProcessV2 = 0", "hybridRawCancelItf: hybridRawCancelV2 = 0",
          "hybridRawGetInfoItf: hybridRawGetInfoV2 = 0", "hybridRawReleaseResource: = 0",
          "hybridRawUnregisterItf: hybridRawUnregisterV2 = 0"}},
        {"version 3; a failing pre-process answers 0 silently", {.json = {{kHybridKey, "[3, 9]"}},
                                                                 .statuses = {{"hybridRawPreProcessV3", -4}}},
         [](Session& s) {
             hybridEntries(s);
             s.note(std::to_string(s.logged("supportVerison: 3, count: 2")) + "x version line");
             s.note(std::to_string(s.logged("gHybridRawVersion: 3", ANDROID_LOG_INFO)) + "x stored version line");
             s.note(std::to_string(s.logged("", ANDROID_LOG_ERROR)) + "x error lines");
         },
         {"hybridRawRegisterItf: hybridRawRegisterV3 = 0",
          "hybridRawCheckSwithModelItf: hybridRawCheckSwitchModelV3 = 0",
          "hybridRawPreProcessItf: hybridRawPreProcessV3 = 0", "hybridRawCancelItf: hybridRawCancelV3 = 0",
          "hybridRawGetInfoItf: hybridRawGetInfoV3 = 0",
          "hybridRawReleaseResource: hybridRawReleaseResourceV3 = 0",
          "hybridRawUnregisterItf: hybridRawUnregisterV3 = 0", "3x version line", "3x stored version line",
          "0x error lines"}},
        {"unknown versions end in version 1; a null cancel answers 0", {.json = {{kHybridKey, "4"}}},
         [](Session& s) {
             GLUE_CALL(s, hybridRawRegisterItf);
             GLUE_CALL(s, hybridRawCancelItf, nullptr);
         },
         {"hybridRawRegisterItf: hybridRawRegister = 0", "hybridRawCancelItf: = 0"}},
        {"a release or check after the value changed routes the later entries by the new value",
         {.json = {{kHybridKey, "3"}}},
         [](Session& s) {
             GLUE_CALL(s, hybridRawRegisterItf);
             s.setJson(kHybridKey, "2");
             GLUE_CALL(s, hybridRawReleaseResource);
             GLUE_CALL(s, hybridRawProcessItf);
             GLUE_CALL(s, hybridRawUnregisterItf);
             s.setJson(kHybridKey, "3");
             GLUE_CALL(s, hybridRawCheckSwithModelItf);
             GLUE_CALL(s, hybridRawCancelItf);
             GLUE_INFO(s, hybridRawGetInfoItf);
         },
         {"hybridRawRegisterItf: hybridRawRegisterV3 = 0", "hybridRawReleaseResource: = 0",
          "hybridRawProcessItf: hybridRawProcessV2 = 0", "hybridRawUnregisterItf: hybridRawUnregisterV2 = 0",
          "hybridRawCheckSwithModelItf: hybridRawCheckSwitchModelV3 = 0", "hybridRawCancelItf: hybridRawCancelV3 = 0",
          "hybridRawGetInfoItf: hybridRawGetInfoV3 = 0"}},
    });
}

// All nine stages run whatever fails; the first failure is the answer (the last stage's alone
// would report a failed capture as done).
TEST(HybridRawGlue, StagedChainRunsEveryStage) {
    auto chain = [](Session& s) {
        GLUE_CALL(s, hybridRawRegisterItf);
        GLUE_CALL(s, hybridRawProcessItf);
    };
    const Fixture v3{.json = {{kHybridKey, "3"}}};
    auto with = [&v3](std::vector<std::pair<std::string, int>> statuses) {
        Fixture f = v3;
        f.statuses = std::move(statuses);
        return f;
    };
    const std::string registered = "hybridRawRegisterItf: hybridRawRegisterV3 = 0";
    const std::string all = std::string("hybridRawProcessItf: ") + kChain;
    runRows({
        {"the last stage fails: its result", with({{"hybridRawProcessStagePostUninit", 4}}), chain,
         {registered, all + " = 4"}},
        {"a stage-one failure: the rest still run", with({{"hybridRawProcessStageOneRawAlign", -7}}), chain,
         {registered, all + " = -7"}},
        {"two failures: the first", with({{"hybridRawProcessStageIPE", -2}, {"hybridRawProcessStagePost", -5}}), chain,
         {registered, all + " = -2"}},
    });
}

TEST(HybridRawGlue, ProcessAllRunsTheStageOfTheThreadsProcessType) {
    runRows({
        {"listed types reach the version 3 stages under any version", {},
         [](Session& s) {
             size_t exact = 0;  // an unlisted type's line carries the whole holder
             for (int type : {64, 65, 66, 67, 68, 76, 77, 83, 84, 85, 86, 70, 0}) {
                 s.params().set<int32_t>(gluetest::processTypeKey(), type);
                 const std::string holder = s.params().dumpValues();
                 s.call(("all(" + std::to_string(type) + ")").c_str(), android::hybridRawProcessAllItf);
                 exact += s.loggedLine("get processType: " + gluetest::processTypeKey() + ", " + std::to_string(type) +
                                           ", paramholder: " + holder,
                                       ANDROID_LOG_ERROR);
             }
             s.note(std::to_string(s.logged("PROCESS_HYBRIDRAW_PROC_STAGE_ONE_RAW_ALIGN")) + "x stage line");
             s.note(std::to_string(s.logged(", paramholder: ", ANDROID_LOG_ERROR)) + "x holder lines");
             s.note(std::to_string(exact) + "x whole holder lines");
             s.note(std::to_string(s.loggedLine("get processType: " + gluetest::processTypeKey() + ", 85",
                                                ANDROID_LOG_INFO)) + "x type line");
             s.note(std::to_string(s.loggedMatching("time: hybridRawProcessAllItf [0-9]+ ms \\(20, 0\\)")) +
                    "x timing scopes");
         },
         {"all(64): hybridRawProcessStageOne = 0", "all(65): hybridRawProcessStageIPE = 0",
          "all(66): hybridRawProcessStagePost = 0", "all(67): hybridRawProcessStageSharpening = 0",
          "all(68): hybridRawReleaseBokehBuffer = 0", "all(76): hybridRawProcStageOneInit = 0",
          "all(77): hybridRawProcStageOneUninit = 0", "all(83): hybridRawProcessStagePostInit = 0",
          "all(84): hybridRawProcessStagePostUninit = 0", "all(85): hybridRawProcessStageOneRawAlign = 0",
          "all(86): hybridRawProcessStageOnePreprocess = 0", "all(70): hybridRawProcess = 0",
          "all(0): hybridRawProcess = 0", "1x stage line", "2x holder lines", "2x whole holder lines", "1x type line",
          "13x timing scopes"}},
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
        {"no value: generation 1, logged as 0 and 1", {},
         [&entries](Session& s) {
             entries(s);
             s.note(std::to_string(s.loggedLine("turboVersion:0, Version: 1")) + "x version line");
         },
         [&gen] {
             auto lines = gen("V1");
             lines.push_back("1x version line");
             return lines;
         }()},
        {"value 0: generation 1, logged as 0 and 1", {.json = {{kTurboKey, "0"}}},
         [](Session& s) {
             GLUE_CALL(s, turboHdrRegister);
             s.note(std::to_string(s.logged("turboVersion:0, Version: 1")) + "x version line");
         },
         {"turboHdrRegister: turboHdrRegisterV1 = 0", "1x version line"}},
        {"a negative value: a negative version, generation 1", {.json = {{kTurboKey, "-5"}}},
         [](Session& s) {
             GLUE_CALL(s, turboHdrRegister);
             s.note(std::to_string(s.loggedLine("turboVersion:-5, Version: -5")) + "x version line");
         },
         {"turboHdrRegister: turboHdrRegisterV1 = 0", "1x version line"}},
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
