// Blurless glue: the library's version text, read once per process, picks the version.
#include <gtest/gtest.h>

#include <cfloat>

#include "DIZMemTrace.h"
#include "GlueScenario.h"
#include "blurless/VimoBlurlessInterface.h"

using gluetest::Fixture;
using gluetest::Session;
using gluetest::runRows;

namespace {

constexpr const char* kBlurless = "libVDBlurless.so";

// Bytes the glue still holds in tracked memory.
std::string heldBytes() {
    size_t bytes = 0;
    for (const DIZMemTrace::Allocation& a : DIZMemTrace::outstandingList(DIZMemTrace::Kind::Native))
        if (a.file.find("VimoBlurlessInterface") != std::string::npos) bytes += a.size;
    return std::to_string(bytes) + " bytes held";
}

TEST(BlurlessGlue, VersionTextsReadAsMajorDotMinor) {
    struct Case {
        const char* text;
        float value;
    };
    for (const Case& c : {Case{"VDBlurless v5.8.0 (2024)", 5.8f}, Case{"v5.08 (x)", 5.08f}, Case{"v5.81 (x)", 5.81f},
                          Case{"v5.0 (x)", 5.0f}, Case{"v4.6 (x)", 4.6f}, Case{"v2.1 (x)", 2.1f},
                          Case{"v10.2 (x)", 10.2f},
                          // without a '.' the digits are all fraction
                          Case{"v3 (x)", 0.3f}, Case{"VDBlurless v58 (x)", 0.58f},
                          // every digit after the first '.' up to the '(' is fraction
                          Case{"VDBlurless v5.8.0_1 (2024)", 5.801f},
                          // one character between the 'v' and the '('; the cut two before the '.'
                          Case{"v5(x)", 0.5f}, Case{"v125.8 (x)", 25.8f},
                          // no '(' after the 'v', or nothing between them
                          Case{"v5.8", 0.0f}, Case{"VDBlurless_v12.1.3", 0.0f}, Case{"5.9", 0.0f},
                          Case{"v(5.8)", 0.0f}, Case{"version x", 0.0f}, Case{"(5) v8", 0.0f},
                          // a '.' before the 'v' keeps the text whole: long wholes
                          Case{"r.v2000000.5 (x)", 2000000.5f},
                          Case{"r.v99999999999999999999999999999999999999999999.5 (x)", FLT_MAX}, Case{"", 0.0f}}) {
        SCOPED_TRACE(c.text);
        EXPECT_FLOAT_EQ(android::blurless::versionValue(c.text), c.value);
    }
}

TEST(BlurlessGlue, NumberRangesPickTheVersion) {
    auto text = [](const char* version) { return Fixture{.versions = {{"libVDBlurless", version}}}; };
    auto reg = [](Session& s) { GLUE_CALL(s, blurlessRegister); };
    runRows({
        {"5.8 and above: v6", text("VDBlurless v5.8.0 (2024)"), reg, {"blurlessRegister: doBlurlessRegister_v6 = 0"}},
        {"two-digit major: v6", text("v10.2 (x)"), reg, {"blurlessRegister: doBlurlessRegister_v6 = 0"}},
        {"5.08: v5", text("v5.08 (x)"), reg, {"blurlessRegister: doBlurlessRegister_v5 = 0"}},
        {"5.0: v4", text("v5.0 (x)"), reg, {"blurlessRegister: doBlurlessRegister_v4 = 0"}},
        {"4.6: v4", text("v4.6 (x)"), reg, {"blurlessRegister: doBlurlessRegister_v4 = 0"}},
        {"4.0: v1", text("v4.0 (x)"), reg, {"blurlessRegister: doBlurlessRegister_v1 = 0"}},
        {"3.0: v2", text("v3.0 (x)"), reg, {"blurlessRegister: doBlurlessRegister_v2 = 0"}},
        {"no '.', read as 0.3: v1", text("v3 (x)"), reg, {"blurlessRegister: doBlurlessRegister_v1 = 0"}},
        {"2.1: v2", text("v2.1 (x)"), reg, {"blurlessRegister: doBlurlessRegister_v2 = 0"}},
        {"2.0: v1", text("v2.0 (x)"), reg, {"blurlessRegister: doBlurlessRegister_v1 = 0"}},
        {"no number: v1", text("VDBlurless"), reg, {"blurlessRegister: doBlurlessRegister_v1 = 0"}},
        {"no '(' after the 'v': v1", text("v5.8"), reg, {"blurlessRegister: doBlurlessRegister_v1 = 0"}},
    });
}

TEST(BlurlessGlue, VersionIsReadOnceAndRetriedAfterAFailure) {
    runRows({
        {"one read for every entry and wrapper record", {},
         [](Session& s) {
             const AlgoWrapper a = android::getBlurlessFunc();
             s.note(std::to_string(s.standinCalls("libVDBlurless", "VDBlurless_GetVersion")) + " version read, " +
                    std::to_string(s.loggedLine("E", ANDROID_LOG_INFO)) + " E line");
             const AlgoWrapper b = android::getBlurlessFunc();
             GLUE_CALL(s, blurlessRegister);
             GLUE_CALL(s, blurlessProcess);
             GLUE_CALL(s, blurlessCancel);
             GLUE_INFO(s, blurlessGetInfoFunc);
             GLUE_CALL(s, blurlessUnregister);
             s.note(std::to_string(s.standinCalls("libVDBlurless", "VDBlurless_GetVersion")) + " version read");
             const bool same = a.algoType == b.algoType && a.registerFunc == b.registerFunc &&
                               a.unregister == b.unregister && a.process == b.process && a.cancel == b.cancel &&
                               a.getInfo == b.getInfo;
             const bool fields = a.algoType == DIZ_ALGO_BLURLESS && a.registerFunc == android::blurlessRegister &&
                                 a.unregister == android::blurlessUnregister &&
                                 a.process == android::blurlessProcess && a.cancel == android::blurlessCancel &&
                                 a.getInfo == android::blurlessGetInfoFunc && a.refRegister == nullptr &&
                                 a.releaseResource == nullptr;
             s.note(std::string(same ? "equal" : "different") + " records, " + (fields ? "blurless entries" : "wrong"));
             s.note(heldBytes());
         },
         {"1 version read, 1 E line", "blurlessRegister: doBlurlessRegister_v6 = 0",
          "blurlessProcess: doBlurlessProcess_v6 = 0",
          "blurlessCancel: doBlurlessCancel_v6 = 0", "blurlessGetInfoFunc: doBlurlessGetInfoFunc_v6 = 0",
          "blurlessUnregister: doBlurlessUnregister_v6 = 0", "1 version read", "equal records, blurless entries",
          "0 bytes held"}},
        {"before any register: v1", {},
         [](Session& s) {
             GLUE_CALL(s, blurlessCancel);
             GLUE_CALL(s, blurlessProcess);
         },
         {"blurlessCancel: doBlurlessCancel_v1 = 0", "blurlessProcess: doBlurlessProcess_v1 = 0"}},
        {"library missing at the first register, present at the second", {.absent = {kBlurless}},
         [](Session& s) {
             GLUE_CALL(s, blurlessRegister);
             s.note(std::to_string(s.logged("loadlibrary: /odm/lib64/libVDBlurless.so load failed reason = ",
                                            ANDROID_LOG_ERROR)) + " load error");
             s.restoreLibrary(kBlurless);
             GLUE_CALL(s, blurlessRegister);
         },
         {"blurlessRegister: doBlurlessRegister_v1 = 0", "1 load error",
          "blurlessRegister: doBlurlessRegister_v6 = 0"}},
        {"library record not allocated: v1, read at the next register", {},
         [](Session& s) {
             DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
             GLUE_CALL(s, blurlessRegister);
             s.note(std::to_string(s.logged(" g_diz_blurless_lib malloc fail!", ANDROID_LOG_ERROR)) + " malloc error, " +
                    std::to_string(s.standinCalls("libVDBlurless", "VDBlurless_GetVersion")) + " version read");
             GLUE_CALL(s, blurlessRegister);
         },
         {"blurlessRegister: doBlurlessRegister_v1 = 0", "1 malloc error, 0 version read",
          "blurlessRegister: doBlurlessRegister_v6 = 0"}},
        {"a text read as 0.0 is a version: read once", {.versions = {{"libVDBlurless", "v5.8"}}},
         [](Session& s) {
             GLUE_CALL(s, blurlessRegister);
             GLUE_CALL(s, blurlessRegister);
             s.note(std::to_string(s.standinCalls("libVDBlurless", "VDBlurless_GetVersion")) + " version read");
         },
         {"blurlessRegister: doBlurlessRegister_v1 = 0", "blurlessRegister: doBlurlessRegister_v1 = 0",
          "1 version read"}},
        {"no version text: v1, read again at the next register",
         {.controls = {{"libVDBlurless", "{\"status\": {\"VDBlurless_GetVersion\": 0}}"}}},
         [](Session& s) {
             GLUE_CALL(s, blurlessRegister);
             GLUE_CALL(s, blurlessRegister);
             s.note(std::to_string(s.standinCalls("libVDBlurless", "VDBlurless_GetVersion")) + " version reads, " +
                    std::to_string(s.logged("VDBlurless_GetVersion gave no text", ANDROID_LOG_ERROR)) + " errors");
             s.note(heldBytes());
         },
         {"blurlessRegister: doBlurlessRegister_v1 = 0", "blurlessRegister: doBlurlessRegister_v1 = 0",
          "2 version reads, 2 errors", "16 bytes held"}},
        {"version function missing: v1 at every register", {.variants = {{"blurless-noversion", kBlurless}}},
         [](Session& s) {
             GLUE_CALL(s, blurlessRegister);
             GLUE_CALL(s, blurlessRegister);
             s.note(std::to_string(s.logged("loadlibrary: find VDBlurless_GetVersion failed", ANDROID_LOG_ERROR)) +
                    " symbol errors");
             s.note(heldBytes());  // the library record, kept for the next try
         },
         {"blurlessRegister: doBlurlessRegister_v1 = 0", "blurlessRegister: doBlurlessRegister_v1 = 0",
          "2 symbol errors", "16 bytes held"}},
    });
}

}  // namespace
