// HDR, low-light HDR and couple HDR glue: which implementation each entry reaches.
#include <gtest/gtest.h>

#include "GlueScenario.h"
#include "couplehdr/VimoCoupleHdrInterface.h"
#include "hdr/VimoHdrInterface.h"

using gluetest::Fixture;
using gluetest::Session;
using gluetest::runRows;

namespace {

constexpr const char* kHdrV4 = "libarcsoft_hdr_denoise_api_v4.so";
constexpr const char* kCoupleV4 = "libarcsoft_hdr_couple_api_v4.so";

TEST(HdrGlue, VersionFollowsCameraLibraryAndCaptureMode) {
    const Fixture noSymbol{.variants = {{"hdr-v4-noversion", kHdrV4}}};
    runRows({
        {"before any register: v1", {},
         [](Session& s) {
             s.note("exported " + std::to_string(gHdrVersion) + " " + std::to_string(gllHdrVersion) + " " +
                    std::to_string(gPreHDRCapMode) + " " + std::to_string(gPreLLHDRCapMode));
             GLUE_INFO(s, hdrGetInfoFunc);
             GLUE_CALL(s, hdrUnregister);
             GLUE_INFO(s, llhdrGetInfoFunc);
         },
         {"exported -1 -1 -1 -1", "hdrGetInfoFunc: hdrGetInfoFunc_v1 = 0", "hdrUnregister: hdrUnregister_v1 = 0",
          "llhdrGetInfoFunc: llhdrGetInfoFunc_v1 = 0"}},
        {"version-4 library with its version query: v2 throughout", {},
         [](Session& s) {
             GLUE_CALL(s, hdrRegister);
             GLUE_CALL(s, hdrProcess);
             GLUE_INFO(s, hdrGetInfoFunc);
             GLUE_CALL(s, hdrUnregister);
             s.note("gHdrVersion " + std::to_string(gHdrVersion) + ", mode " + std::to_string(gPreHDRCapMode));
         },
         {"hdrRegister: hdrRegister_v2 = 0", "hdrProcess: hdrProcess_v2 = 0",
          "hdrGetInfoFunc: hdrGetInfoFunc_v2 = 0", "hdrUnregister: hdrUnregister_v2 = 0", "gHdrVersion 1, mode 0"}},
        {"library without the query", noSymbol,
         [](Session& s) {
             GLUE_CALL(s, hdrRegister);
             GLUE_CALL(s, hdrProcess);
         },
         {"hdrRegister: hdrRegister_v1 = 0", "hdrProcess: hdrProcess_v1 = 0"}},
        {"library absent", {.absent = {kHdrV4}},
         [](Session& s) { GLUE_CALL(s, llhdrRegister); },
         {"llhdrRegister: llhdrRegister_v1 = 0"}},
        {"camera 1: v1 on register and on every re-choice", {},
         [](Session& s) {
             gluetest::setMode(s, 0, 1);
             GLUE_CALL(s, hdrRegister);
             gluetest::setMode(s, 2, 1);
             GLUE_CALL(s, hdrProcess);
         },
         {"hdrRegister: hdrRegister_v1 = 0", "hdrProcess: hdrProcess_v1 = 0"}},
        {"same capture mode: no re-choice even when the camera changed", {},
         [](Session& s) {
             GLUE_CALL(s, hdrRegister);
             gluetest::setMode(s, 0, 1);
             GLUE_CALL(s, hdrProcess);
         },
         {"hdrRegister: hdrRegister_v2 = 0", "hdrProcess: hdrProcess_v2 = 0"}},
        {"mode change to another version: unregister, register, process", {},
         [](Session& s) {
             GLUE_CALL(s, hdrRegister);
             gluetest::setMode(s, 3, 1);
             GLUE_CALL(s, hdrProcess);
             s.note("mode " + std::to_string(gPreHDRCapMode));
         },
         {"hdrRegister: hdrRegister_v2 = 0", "hdrProcess: hdrUnregister_v2 hdrRegister_v1 hdrProcess_v1 = 0",
          "mode 3"}},
        {"mode change to the same version: only the process", {},
         [](Session& s) {
             GLUE_CALL(s, llhdrRegister);
             gluetest::setMode(s, 5, 0);
             GLUE_CALL(s, llhdrProcess);
         },
         {"llhdrRegister: llhdrRegister_v2 = 0", "llhdrProcess: llhdrProcess_v2 = 0"}},
        {"first process without a register: the v1 unregister runs first", {},
         [](Session& s) {
             GLUE_CALL(s, hdrProcess);
             GLUE_CALL(s, llhdrProcess);
         },
         {"hdrProcess: hdrUnregister_v1 hdrRegister_v2 hdrProcess_v2 = 0",
          "llhdrProcess: llhdrUnregister_v1 llhdrRegister_v2 llhdrProcess_v2 = 0"}},
        {"re-register's status is not used: the process runs", {.statuses = {{"hdrRegister_v1", -5}}},
         [](Session& s) {
             GLUE_CALL(s, hdrRegister);
             gluetest::setMode(s, 1, 1);
             GLUE_CALL(s, hdrProcess);
         },
         {"hdrRegister: hdrRegister_v2 = 0", "hdrProcess: hdrUnregister_v2 hdrRegister_v1 hdrProcess_v1 = 0"}},
        {"switch after a failed register or an unregister: the stored version is unregistered",
         {.statuses = {{"hdrRegister_v2", -3}}},
         [](Session& s) {
             GLUE_CALL(s, hdrRegister);
             gluetest::setMode(s, 1, 1);
             GLUE_CALL(s, hdrProcess);
             GLUE_CALL(s, hdrUnregister);
             gluetest::setMode(s, 2, 0);
             GLUE_CALL(s, hdrProcess);
         },
         {"hdrRegister: hdrRegister_v2 = -3", "hdrProcess: hdrUnregister_v2 hdrRegister_v1 hdrProcess_v1 = 0",
          "hdrUnregister: hdrUnregister_v1 = 0", "hdrProcess: hdrUnregister_v1 hdrRegister_v2 hdrProcess_v2 = 0"}},
        {"a target's status passes unchanged", {.statuses = {{"hdrProcess_v2", 7}, {"hdrRegister_v2", 3}}},
         [](Session& s) {
             GLUE_CALL(s, hdrRegister);
             GLUE_CALL(s, hdrProcess);
         },
         {"hdrRegister: hdrRegister_v2 = 3", "hdrProcess: hdrProcess_v2 = 7"}},
        {"HDR and low-light HDR choose apart", {},
         [](Session& s) {
             GLUE_CALL(s, hdrRegister);
             gluetest::setMode(s, 0, 1);
             GLUE_CALL(s, llhdrRegister);
             GLUE_CALL(s, hdrUnregister);
             GLUE_CALL(s, llhdrUnregister);
         },
         {"hdrRegister: hdrRegister_v2 = 0", "llhdrRegister: llhdrRegister_v1 = 0",
          "hdrUnregister: hdrUnregister_v2 = 0", "llhdrUnregister: llhdrUnregister_v1 = 0"}},
        {"null request refused", {},
         [](Session& s) {
             GLUE_CALL(s, hdrRegister, nullptr);
             GLUE_CALL(s, llhdrProcess, nullptr);
             s.note(std::to_string(s.loggedLine("hdrRegister: no request", ANDROID_LOG_ERROR)) + " + " +
                    std::to_string(s.loggedLine("llhdrProcess: no request", ANDROID_LOG_ERROR)) + " error lines");
         },
         {"hdrRegister: = -1", "llhdrProcess: = -1", "1 + 1 error lines"}},
    });
}

TEST(CoupleHdrGlue, LibraryFileDecidesAtEveryRegister) {
    runRows({
        {"before any register: v2", {},
         [](Session& s) {
             GLUE_CALL(s, coupleHdrProcess);
             GLUE_INFO(s, coupleHdrGetInfoFunc);
         },
         {"coupleHdrProcess: coupleHdrProcess_v2 = 0", "coupleHdrGetInfoFunc: coupleHdrGetInfoFunc_v2 = 0"}},
        {"library present: v4, reference path alike", {},
         [](Session& s) {
             GLUE_CALL(s, coupleHdrRegister);
             GLUE_CALL(s, coupleHdrProcess);
             GLUE_CALL(s, coupleHdrRefRegister);
             GLUE_CALL(s, coupleHdrRefProcess);
             GLUE_CALL(s, coupleHdrRefUnregister);
             s.note(std::to_string(s.logged("gCoupleHdrV4 = 1", ANDROID_LOG_DEBUG)) + " debug lines");
         },
         {"coupleHdrRegister: coupleHdrRegister_v4 = 0", "coupleHdrProcess: coupleHdrProcess_v4 = 0",
          "coupleHdrRefRegister: coupleHdrRegister_v4 = 0", "coupleHdrRefProcess: coupleHdrProcess_v4 = 0",
          "coupleHdrRefUnregister: coupleHdrUnregister_v4 = 0", "2 debug lines"}},
        {"library removed between two registers", {},
         [](Session& s) {
             GLUE_CALL(s, coupleHdrRegister);
             s.removeLibrary(kCoupleV4);
             GLUE_CALL(s, coupleHdrRegister);
             GLUE_INFO(s, coupleHdrGetInfoFunc);
             GLUE_CALL(s, coupleHdrUnregister);
             s.note(std::to_string(s.loggedLine("gCoupleHdrV4 = 0", ANDROID_LOG_DEBUG)) + " line of 0");
         },
         {"coupleHdrRegister: coupleHdrRegister_v4 = 0", "coupleHdrRegister: coupleHdrRegister_v2 = 0",
          "coupleHdrGetInfoFunc: coupleHdrGetInfoFunc_v2 = 0", "coupleHdrUnregister: coupleHdrUnregister_v2 = 0",
          "1 line of 0"}},
        {"reference process answers 0 whatever the process gave, and logs nothing",
         {.absent = {kCoupleV4}, .statuses = {{"coupleHdrProcess_v2", -4}}},
         [](Session& s) {
             GLUE_CALL(s, coupleHdrRefRegister);
             GLUE_CALL(s, coupleHdrProcess);
             GLUE_CALL(s, coupleHdrRefProcess);
             s.note(std::to_string(s.messagesMatching(".*", ANDROID_LOG_ERROR).size()) + " error lines");
         },
         {"coupleHdrRefRegister: coupleHdrRegister_v2 = 0", "coupleHdrProcess: coupleHdrProcess_v2 = -4",
          "coupleHdrRefProcess: coupleHdrProcess_v2 = 0", "0 error lines"}},
    });
}

}  // namespace
