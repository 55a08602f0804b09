// Super night, front night, superphoto, CFR and perfectly-clear glue: versions chosen once per
// process from JSON values, ArcSoft code bases, version texts and library probes.
#include <gtest/gtest.h>

#include <climits>

#include "GlueScenario.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "cfr/VimoCfrInterface.h"
#include "frontnight/VimoFrontNightInterface.h"
#include "perfectlyclear/VimoPerfectlyClearInterface.h"
#include "superphoto/VimoSuperphotoInterface.h"
#include "supernight/VimoSuperNightInterface.h"

using gluetest::Fixture;
using gluetest::Session;
using gluetest::runRows;

namespace {

constexpr const char* kSnKey = "com.tavro.diz.params.supernight.version";
constexpr const char* kFrontKey = "com.tavro.diz.params.front.supernight.version";
constexpr const char* kFromLibKey = "com.tavro.diz.front.supernight.GetVersion.from.lib";
constexpr const char* kQnnKey = "com.tavro.diz.params.qnn.libpath";

Fixture codeBase(const char* lib, int value, gluetest::Pairs json = {}) {
    Fixture f;
    f.controls = {{lib, "{\"code_base\": " + std::to_string(value) + "}"}};
    f.json = std::move(json);
    return f;
}

std::string reg(const char* entry, const std::string& target) { return std::string(entry) + ": " + target + " = 0"; }

// Notes how often each whole line was logged at info level, as "<n>x <line>".
void noteLines(Session& s, std::initializer_list<const char*> texts) {
    for (const char* t : texts) s.note(std::to_string(s.loggedLine(t, ANDROID_LOG_INFO)) + "x " + t);
}
// Lines of log whose function field is getVersion and whose message contains text.
size_t ofGetVersion(LogCapture& log, const std::string& text) {
    size_t n = 0;
    for (const LogLine& l : log.take()) n += l.text.find("  getVersion()  ") != std::string::npos &&
                                             l.text.find(text) != std::string::npos;
    return n;
}

constexpr const char* kNoQnn = "'com.tavro.diz.params.qnn.libpath' not config, load default libs";
constexpr const char* kNoSn = "'com.tavro.diz.params.supernight.version' not config, use default api";
constexpr const char* kNoFront = "'com.tavro.diz.params.front.supernight.version' not config, use default api";

TEST(SuperNightGlue, JsonVersionElseLibraryCodeBase) {
    auto sn = [](Session& s) { GLUE_CALL(s, superNightRegister); };
    const char* lib = "libarcsoft_super_night_raw";
    runRows({
        {"code base 7: V7", codeBase(lib, 7),
         [](Session& s) {
             GLUE_CALL(s, superNightRegister);
             noteLines(s, {kNoQnn, kNoSn, "getVersion: ArcSoft super night raw stand-in 7.0.0, code base: 7"});
         },
         {reg("superNightRegister", "superNightRegisterV7"), std::string("1x ") + kNoQnn, std::string("1x ") + kNoSn,
          "1x getVersion: ArcSoft super night raw stand-in 7.0.0, code base: 7"}},
        {"code base 6 alone: V3", codeBase(lib, 6), sn, {reg("superNightRegister", "superNightRegisterV3")}},
        {"code base 2: V1", codeBase(lib, 2), sn, {reg("superNightRegister", "superNightRegisterV1")}},
        {"JSON 6: V6 without asking the library", codeBase(lib, 2, {{kSnKey, "6"}}),
         [](Session& s) {
             GLUE_CALL(s, superNightRegister);
             s.note(std::to_string(s.standinCalls("libarcsoft_super_night_raw", "ARC_SN_GetVersion")) + " asks");
             noteLines(s, {"gDizSupernightVersion 6 ", kNoSn});
         },
         {reg("superNightRegister", "superNightRegisterV6"), "0 asks", "1x gDizSupernightVersion 6 ",
          std::string("0x ") + kNoSn}},
        {"JSON 5 is no version: the library decides", codeBase(lib, 3, {{kSnKey, "5"}}), sn,
         {reg("superNightRegister", "superNightRegisterV3")}},
        {"JSON 3 and 7 name their versions", codeBase(lib, 7, {{kSnKey, "3"}}),
         [](Session& s) {
             GLUE_CALL(s, superNightRegister);
             s.note(std::to_string(s.standinCalls("libarcsoft_super_night_raw", "ARC_SN_GetVersion")) + " asks");
         },
         {reg("superNightRegister", "superNightRegisterV3"), "0 asks"}},
        {"JSON 7: V7 whatever the library", codeBase(lib, 2, {{kSnKey, "7"}}), sn,
         {reg("superNightRegister", "superNightRegisterV7")}},
        {"JSON 8 with code base 6: V6", codeBase(lib, 6, {{kSnKey, "8"}}), sn,
         {reg("superNightRegister", "superNightRegisterV6")}},
        {"JSON 8 with code base 3: V3", codeBase(lib, 3, {{kSnKey, "8"}}), sn,
         {reg("superNightRegister", "superNightRegisterV3")}},
        {"QNN path cut to its 128-byte buffer",
         codeBase(lib, 7, {{kQnnKey, "\"lib" + std::string(122, 'q') + ".so\""}}),
         [](Session& s) {
             GLUE_CALL(s, superNightRegister);
             s.note(std::to_string(s.loggedLine("QNNPath /odm/lib64/lib" + std::string(113, 'q') + " ", ANDROID_LOG_INFO)) +
                    "x cut QNN line");
         },
         {reg("superNightRegister", "superNightRegisterV7"), "1x cut QNN line"}},
        {"no record: V1", {.controls = {{"libarcsoft_super_night_raw", "{\"null_record\": 1}"}}}, sn,
         {reg("superNightRegister", "superNightRegisterV1")}},
        {"version function missing: V1 for the process",
         {.variants = {{"supernight-noversion", "libarcsoft_super_night_raw.so"}}},
         [](Session& s) {
             LogCapture log;
             GLUE_CALL(s, superNightRegister);
             GLUE_CALL(s, superNightProcess);
             s.note(std::to_string(ofGetVersion(log, "loadlibrary: find ARC_SN_GetVersion failed")) + "x symbol error");
         },
         {reg("superNightRegister", "superNightRegisterV1"), "superNightProcess: superNightProcessV1 = 0",
          "1x symbol error"}},
        {"QNN runtime that does not open: logged, the choice goes on",
         codeBase(lib, 7, {{kQnnKey, "\"libQnnNone.so\""}}),
         [](Session& s) {
             LogCapture log;
             GLUE_CALL(s, superNightRegister);
             s.note(std::to_string(ofGetVersion(log, "loadlibrary: /odm/lib64/libQnnNone.so load failed reason = ")) +
                    "x load error");
         },
         {reg("superNightRegister", "superNightRegisterV7"), "1x load error"}},
        {"before any register: V1; cancel answers 0", {},
         [](Session& s) {
             GLUE_INFO(s, superNightGetInfo);
             GLUE_CALL(s, superNightCancel);
         },
         {"superNightGetInfo: superNightGetInfoV1 = 0", "superNightCancel: = 0"}},
        {"chosen once; the QNN runtime preloaded", codeBase(lib, 7, {{kQnnKey, "\"libstandin_demo.so\""}}),
         [](Session& s) {
             GLUE_CALL(s, superNightRegister);
             s.setJson(kSnKey, "3");
             GLUE_CALL(s, superNightRegister);
             GLUE_CALL(s, superNightUnregister);
             s.note(std::to_string(s.logged("QNNPath /odm/lib64/libstandin_demo.so")) + "x QNN line");
         },
         {reg("superNightRegister", "superNightRegisterV7"), reg("superNightRegister", "superNightRegisterV7"),
          "superNightUnregister: superNightUnregisterV7 = 0", "1x QNN line"}},
    });
}

TEST(FrontNightGlue, JsonVersionsUnlessTheLibraryIsAsked) {
    auto fn = [](Session& s) { GLUE_CALL(s, frontNightRegister); };
    const char* lib = "libarcsoft_portrait_super_night_raw";
    runRows({
        {"no JSON, code base 7: V7", codeBase(lib, 7),
         [](Session& s) {
             GLUE_CALL(s, frontNightRegister);
             noteLines(s, {kNoSn, kNoFront, "getVersion: ArcSoft portrait super night raw stand-in 7.0.0, code base: 7"});
         },
         {reg("frontNightRegister", "frontNightRegisterV7"), std::string("1x ") + kNoSn, std::string("1x ") + kNoFront,
          "1x getVersion: ArcSoft portrait super night raw stand-in 7.0.0, code base: 7"}},
        {"code base 6: V3", codeBase(lib, 6), fn, {reg("frontNightRegister", "frontNightRegisterV3")}},
        {"code base 2: V1", codeBase(lib, 2), fn, {reg("frontNightRegister", "frontNightRegisterV1")}},
        {"rear JSON 7: V7", codeBase(lib, 2, {{kSnKey, "7"}}), fn, {reg("frontNightRegister", "frontNightRegisterV7")}},
        {"rear JSON 6 is not enough: the library decides", codeBase(lib, 2, {{kSnKey, "6"}}), fn,
         {reg("frontNightRegister", "frontNightRegisterV1")}},
        {"front JSON 6: V3", codeBase(lib, 2, {{kFrontKey, "6"}}), fn, {reg("frontNightRegister", "frontNightRegisterV3")}},
        {"front JSON 7: V7", codeBase(lib, 2, {{kFrontKey, "7"}}), fn, {reg("frontNightRegister", "frontNightRegisterV7")}},
        {"not asked to use the library (0): the JSON versions decide",
         codeBase(lib, 7, {{kFromLibKey, "0"}, {kFrontKey, "3"}}), fn, {reg("frontNightRegister", "frontNightRegisterV3")}},
        {"QNN runtime preloaded; every entry on the chosen version",
         codeBase(lib, 7, {{kQnnKey, "\"libstandin_demo.so\""}}),
         [](Session& s) {
             GLUE_CALL(s, frontNightRegister);
             GLUE_CALL(s, frontNightProcess);
             GLUE_CALL(s, frontNightUnregister);
             s.note(std::to_string(s.loggedLine("QNNPath /odm/lib64/libstandin_demo.so ", ANDROID_LOG_INFO)) + "x QNN line");
         },
         {reg("frontNightRegister", "frontNightRegisterV7"), "frontNightProcess: frontNightProcessV7 = 0",
          "frontNightUnregister: frontNightUnregisterV7 = 0", "1x QNN line"}},
        {"front JSON 3", codeBase(lib, 7, {{kSnKey, "6"}, {kFrontKey, "3"}}),
         [](Session& s) {
             GLUE_CALL(s, frontNightRegister);
             noteLines(s, {"gDizSupernightVersion 6 ", "gDizSupernightVersion 3 "});
         },
         {reg("frontNightRegister", "frontNightRegisterV3"), "1x gDizSupernightVersion 6 ", "1x gDizSupernightVersion 3 "}},
        {"asked to use the library: the JSON versions and the QNN runtime are left",
         codeBase(lib, 6, {{kFromLibKey, "1"}, {kSnKey, "7"}, {kFrontKey, "7"}, {kQnnKey, "\"libstandin_demo.so\""}}),
         [](Session& s) {
             GLUE_CALL(s, frontNightRegister);
             s.note(std::to_string(s.logged("QNNPath")) + "x QNN line");
         },
         {reg("frontNightRegister", "frontNightRegisterV3"), "0x QNN line"}},
        {"library absent: V1; cancel 0", {.absent = {"libarcsoft_portrait_super_night_raw.so"}},
         [](Session& s) {
             LogCapture log;
             GLUE_CALL(s, frontNightRegister);
             GLUE_CALL(s, frontNightCancel);
             GLUE_INFO(s, frontNightGetInfo);
             s.note(std::to_string(ofGetVersion(
                        log, "loadlibrary: /odm/lib64/libarcsoft_portrait_super_night_raw.so load failed reason = ")) +
                    "x load error");
         },
         {reg("frontNightRegister", "frontNightRegisterV1"), "frontNightCancel: = 0",
          "frontNightGetInfo: frontNightGetInfoV1 = 0", "1x load error"}},
    });
}

TEST(SuperphotoGlue, CodeBaseAfterTheV) {
    const std::string noV = "[ERROR]No match was found for 'V', and the result returned is:-1";
    const std::string noDot = "[ERROR]No match was found for '.', and the result returned is:-1";
    const std::string empty = "[ERROR]Version number acquisition exception, Version length is:0";
    auto codeBase = [](int v) { return "[INFO]the superphoto version lCodebase is : " + std::to_string(v); };
    struct Case {
        const char* text;
        int value;
        std::vector<std::string> errors;
    };
    for (const Case& c : {Case{"VDSuperPhoto_v3.1.0", 3, {}}, Case{"VDSuperPhoto_v2.9", 2, {}}, Case{"v10.2", 0, {noV, noDot}},
                          Case{"v.3", 0, {empty}}, Case{"3.1", 0, {noV, noDot}}, Case{"", 0, {noV, noDot}},
                          // no '.' after the 'v'; the cut two characters before the first '.'
                          Case{"VDSuperPhoto_v3", 0, {noDot}}, Case{"VDSuperPhoto_v3a.1", 0, {noV, noDot}},
                          Case{"SP.v12.0", 12, {}}, Case{"1.v99999999999.5", INT_MAX, {}}}) {
        SCOPED_TRACE(c.text);
        LogMasksOn masks;
        LogCapture log;
        EXPECT_EQ(getVersionValue(c.text), c.value);
        std::vector<std::string> lines;
        for (const LogLine& l : log.take()) {
            if (const auto m = messageAt(l.text)) lines.push_back((l.priority == ANDROID_LOG_ERROR ? "[ERROR]" : "[INFO]") + *m);
        }
        std::vector<std::string> expected = c.errors;
        expected.push_back(codeBase(c.value));
        EXPECT_EQ(lines, expected);
    }
    auto text = [](const char* t) { return Fixture{.versions = {{"libVDSuperPhotoAPI", t}}}; };
    auto sp = [](Session& s) {
        GLUE_CALL(s, superphotoRegister);
        GLUE_CALL(s, superphotoProcess);
    };
    runRows({
        {"code base 3: V3", text("VDSuperPhoto_v3.1.0"),
         [&sp](Session& s) {
             sp(s);
             s.note(std::to_string(s.loggedLine("getVersion: VDSuperPhoto_v3.1.0", ANDROID_LOG_INFO)) + " text line");
         },
         {reg("superphotoRegister", "superphotoRegisterV3"), "superphotoProcess: superphotoProcessV3 = 0",
          "1 text line"}},
        {"code base 2: V2", text("VDSuperPhoto_v2.9"), sp,
         {reg("superphotoRegister", "superphotoRegisterV2"), "superphotoProcess: superphotoProcessV2 = 0"}},
        {"two-digit code base: the cut drops its 'v', V2", text("VDSuperPhoto_v10.2"), sp,
         {reg("superphotoRegister", "superphotoRegisterV2"), "superphotoProcess: superphotoProcessV2 = 0"}},
        {"no '.' after the 'v': V2", text("VDSuperPhoto_v3"),
         [](Session& s) {
             GLUE_CALL(s, superphotoRegister);
             s.note(std::to_string(s.logged("No match was found for '.', and the result returned is:-1",
                                            ANDROID_LOG_ERROR)) + " error, gVersion " + std::to_string(gVersion));
         },
         {reg("superphotoRegister", "superphotoRegisterV2"), "1 error, gVersion 0"}},
        {"library absent: V2 for the process", {.absent = {"libVDSuperPhotoAPI.so"}},
         [](Session& s) {
             GLUE_CALL(s, superphotoRegister);
             s.restoreLibrary("libVDSuperPhotoAPI.so");
             GLUE_CALL(s, superphotoRegister);
             s.note("gVersion " + std::to_string(gVersion));
         },
         {reg("superphotoRegister", "superphotoRegisterV2"), reg("superphotoRegister", "superphotoRegisterV2"),
          "gVersion 1"}},
        {"version function missing: V2, code base 1", {.variants = {{"superphoto-noversion", "libVDSuperPhotoAPI.so"}}},
         [](Session& s) {
             LogCapture log;
             GLUE_CALL(s, superphotoRegister);
             s.note(std::to_string(ofGetVersion(log, "loadlibrary: find VDSuperPhoto_GetVersion failed")) + " symbol error, gVersion " +
                    std::to_string(gVersion));
         },
         {reg("superphotoRegister", "superphotoRegisterV2"), "1 symbol error, gVersion 1"}},
        {"no text: V2, code base 1", {.controls = {{"libVDSuperPhotoAPI", "{\"status\": {\"VDSuperPhoto_GetVersion\": 0}}"}}},
         [&sp](Session& s) {
             sp(s);
             s.note("gVersion " + std::to_string(gVersion));
         },
         {reg("superphotoRegister", "superphotoRegisterV2"), "superphotoProcess: superphotoProcessV2 = 0", "gVersion 1"}},
        {"the second text decides, the first is logged",
         {.controls = {{"libVDSuperPhotoAPI", "{\"version\": [\"VDSuperPhoto_v2.9\", \"VDSuperPhoto_v3.1.0\"]}"}}},
         [](Session& s) {
             GLUE_CALL(s, superphotoRegister);
             GLUE_CALL(s, superphotoUnregister);
             s.note(std::to_string(s.loggedLine("getVersion: VDSuperPhoto_v2.9", ANDROID_LOG_INFO)) + " first text line");
         },
         {reg("superphotoRegister", "superphotoRegisterV3"), "superphotoUnregister: superphotoUnregisterV3 = 0",
          "1 first text line"}},
        {"before any register: V2; cancel 0", {},
         [](Session& s) {
             GLUE_INFO(s, superphotoGetInfoFunc);
             GLUE_CALL(s, superphotoCancel);
         },
         {"superphotoGetInfoFunc: superphotoGetInfoFuncV2 = 0", "superphotoCancel: = 0"}},
    });
}

TEST(CfrAndPerfectlyClearGlue, CapabilityProbes) {
    runRows({
        {"CFR with pre-runs: generation 1", {},
         [](Session& s) {
             GLUE_CALL(s, cfrRegister);
             GLUE_CALL(s, cfrProcess);
             GLUE_INFO(s, cfrGetInfo);
             GLUE_CALL(s, cfrUnregister);
         },
         {"cfrRegister: doCfrRegisterV1 = 0", "cfrProcess: doCfrProcessV1 = 0", "cfrGetInfo: doCfrGetInfoV1 = 0",
          "cfrUnregister: doCfrUnregisterV1 = 0"}},
        {"CFR without pre-runs: generation 0, the missing symbol not logged",
         {.variants = {{"cfr-noprerun", "libalCFR.so"}}},
         [](Session& s) {
             GLUE_CALL(s, cfrRegister);
             GLUE_CALL(s, cfrRegister);
             s.note(std::to_string(s.messagesMatching(".*", ANDROID_LOG_ERROR).size()) + " error lines");
         },
         {"cfrRegister: doCfrRegister = 0", "cfrRegister: doCfrRegister = 0", "0 error lines"}},
        {"CFR library missing at the first register, present at the second", {.absent = {"libalCFR.so"}},
         [](Session& s) {
             GLUE_CALL(s, cfrProcess);
             GLUE_CALL(s, cfrRegister);
             s.note(std::to_string(s.logged("/odm/lib64/libalCFR.so dlopen failed!! dlerror:", ANDROID_LOG_ERROR)) +
                    "x error");
             s.restoreLibrary("libalCFR.so");
             GLUE_CALL(s, cfrRegister);
         },
         {"cfrProcess: doCfrProcess = 0", "cfrRegister: doCfrRegister = 0", "1x error",
          "cfrRegister: doCfrRegisterV1 = 0"}},
        {"PerfectColor with the algorithm API: V2", {},
         [](Session& s) {
             GLUE_CALL(s, perfectlyClearRegister);
             GLUE_INFO(s, perfectlyClearGetInfoFunc);
             GLUE_CALL(s, perfectlyClearCancel);
         },
         {"perfectlyClearRegister: perfectlyClearRegisterV2 = 0",
          "perfectlyClearGetInfoFunc: perfectlyClearGetInfoFuncV2 = 0", "perfectlyClearCancel: = 0"}},
        {"API that fails: V1 for the process, even once the library works",
         {.controls = {{"libPerfectColor", "{\"status\": {\"get_algo_api\": 3}}"}}},
         [](Session& s) {
             GLUE_CALL(s, perfectlyClearRegister);
             s.note("gPerfectlyClearAIVersion " + std::to_string(gPerfectlyClearAIVersion));
             std::remove((s.root() + "/standin/libPerfectColor.json").c_str());
             GLUE_CALL(s, perfectlyClearRegister);
             GLUE_CALL(s, perfectlyClearUnregister);
         },
         {"perfectlyClearRegister: pfRegister_V1 = 0", "gPerfectlyClearAIVersion 0",
          "perfectlyClearRegister: pfRegister_V1 = 0", "perfectlyClearUnregister: pfUnregister_V1 = 0"}},
        {"before any register: V1", {},
         [](Session& s) { GLUE_CALL(s, perfectlyClearProcess); }, {"perfectlyClearProcess: pfProcess_V1 = 0"}},
    });
}

}  // namespace
