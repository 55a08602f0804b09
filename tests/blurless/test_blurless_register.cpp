// Blurless registration: the dispatcher's version number picks the version from the library's
// text, each version binds its entry points (and nothing when one is missing), loads again after
// a failed load, reports its estimates, and reads its start-up values.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "DIZInterfaceLog.h"
#include "BlurlessTestSupport.h"
#include "DIZMemTrace.h"
#include "GlueScenario.h"
#include "TraceCounters.h"
#include "blurless/VimoBlurlessInterface.h"
#include "blurless/common/BlurlessVersions.h"

using gluetest::Fixture;
using gluetest::Session;
using gluetest::runRows;

namespace {

constexpr const char* kLib = "libVDBlurless";
constexpr const char* kFile = "libVDBlurless.so";

// The version whose context is registered now.
std::string registered() {
    using namespace android;
    std::string out;
    if (g_diz_blurless_lib != nullptr) out += " v1";
    if (g_diz_blurless_lib_v2 != nullptr) out += " v2";
    if (g_diz_blurless_lib_v4 != nullptr) out += " v4";
    if (g_diz_blurless_lib_v5 != nullptr) out += " v5";
    if (g_diz_blurless_lib_v6 != nullptr) out += " v6";
    return out.empty() ? "none" : out.substr(1);
}

// A build of the stand-in (empty: the staged one, version 6) reporting text.
Fixture build(const char* variant, const char* text) {
    Fixture f;
    if (*variant != '\0') f.variants = {{variant, kFile}};
    f.versions = {{kLib, text}};
    return f;
}

size_t nativeOutstanding() { return DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count; }

// The library's closes journalled so far.
std::string closes() {
    const std::vector<std::string> lines = blurlesstest::journal();
    return std::to_string(std::count(lines.begin(), lines.end(), "dlclose"));
}

TEST(BlurlessRegister, TheLibraryTextPicksTheVersionFromRegisterToUnregister) {
    auto body = [](Session& s) {
        const size_t before = nativeOutstanding();
        GLUE_CALL(s, blurlessRegister);
        s.note("registered " + registered() + ", start lines " +
               std::to_string(s.loggedLine("blurlessRegister start!")));
        GLUE_INFO(s, blurlessGetInfoFunc);
        GLUE_CALL(s, blurlessCancel);
        GLUE_CALL(s, blurlessUnregister);
        s.note("after unregister " + registered() + ", " + std::to_string(nativeOutstanding() - before) + " blocks");
    };
    // Versions 1, 4 and 5 log the start line.
    auto row = [&](const char* what, const char* variant, const char* text, const char* version) {
        const std::string v = version;
        const std::string startLines = v == "v1" || v == "v4" || v == "v5" ? "1" : "0";
        return gluetest::Row{what, build(variant, text), body,
                             {"blurlessRegister: = 0",
                              std::string("registered ") + version + ", start lines " + startLines,
                              "blurlessGetInfoFunc: = 0 [" + std::string(std::string(version) == "v6" ? "510" : "255") +
                                  " ms, 0 MB]",
                              "blurlessCancel: = 0", "blurlessUnregister: = 0", "after unregister none, 0 blocks"}};
    };
    runRows({
        row("1.0", "blurless-v1", "VDBlurless v1.0(2019-01-10)", "v1"),
        row("2.5", "blurless-v2", "VDBlurless v2.5(2020-03-02)", "v2"),
        row("3.5", "blurless-v1", "VDBlurless v3.5(2020-11-30)", "v1"),
        row("4.5", "blurless-v4", "VDBlurless v4.5(2021-06-21)", "v4"),
        row("5.0", "blurless-v4", "VDBlurless v5.0(2022-01-04)", "v4"),
        row("5.5", "blurless-v5", "VDBlurless v5.5(2022-09-15)", "v5"),
        row("5.8", "", "VDBlurless v5.8(2023-05-02)", "v6"),
        row("6.1", "", "VDBlurless v6.1(2024-02-19)", "v6"),
    });
}

// Each version's register on a build that lacks one entry: the "find" line, -1, nothing bound.
TEST(BlurlessRegister, AMissingSymbolFailsWithNothingBound) {
    using namespace android;
    struct Case {
        const char* variant;
        int (*reg)(AlgoProcessData*);
        int (*unreg)(AlgoProcessData*);
        const char* line;
        std::function<std::string()> bound;  // "handle+entries" still set, or "none"
    };
    auto entries = [](const void* p, size_t bytes) {
        const auto* words = static_cast<void* const*>(p);
        size_t set = 0;
        for (size_t i = 0; i < bytes / sizeof(void*); ++i) set += words[i] != nullptr;
        return std::to_string(set);
    };
    const std::vector<Case> cases = {
        {"blurless-v1-no-process", doBlurlessRegister_v1, doBlurlessUnregister_v1,
         "loadlibrary: find VDBlurless_Process failed",
         [&] { return g_diz_blurless_lib ? entries(g_diz_blurless_lib, sizeof(blurless_lib_t)) : "freed"; }},
        {"blurless-v2-no-rear-planar", doBlurlessRegister_v2, doBlurlessUnregister_v2,
         "loadlibrary: find VDblurless_ProcessRear_YUVPlanar failed",
         [&] { return g_diz_blurless_lib_v2 ? entries(g_diz_blurless_lib_v2, sizeof(blurless_lib_v2_t)) : "freed"; }},
        {"blurless-v2-first-shape", doBlurlessRegister_v2, doBlurlessUnregister_v2,
         "loadlibrary: find VDInitializeBlurlessWithCores failed",
         [&] { return g_diz_blurless_lib_v2 ? entries(g_diz_blurless_lib_v2, sizeof(blurless_lib_v2_t)) : "freed"; }},
        {"blurless-v4-no-faces", doBlurlessRegister_v4, doBlurlessUnregister_v4,
         "loadlibrary: find VDBlurlessEngine_SetImageFaces failed",
         [&] { return g_diz_blurless_lib_v4 ? entries(g_diz_blurless_lib_v4, sizeof(void*) * 17) : "freed"; }},
        {"blurless-v5-no-tonemap", doBlurlessRegister_v5, doBlurlessUnregister_v5,
         "loadlibrary: find VDBlurlessEngine__GetTonemapedImage failed",
         [&] { return g_diz_blurless_lib_v5 ? entries(g_diz_blurless_lib_v5, sizeof(void*) * 17) : "freed"; }},
        {"blurless-v6-no-error-string", doBlurlessRegister_v6, doBlurlessUnregister_v6,
         "loadlibrary: find VDBlurless_ErrorString failed",
         [&] { return g_diz_blurless_lib_v6 ? entries(g_diz_blurless_lib_v6, sizeof(void*) * 17) : "freed"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        Fixture f;
        f.variants = {{c.variant, kFile}};
        const auto lines = gluetest::runIsolated(f, [&](Session& s) {
            s.note("register " + std::to_string(c.reg(&s.request())));
            s.note(std::to_string(s.logged(c.line, ANDROID_LOG_ERROR)) + " find line, closes " + closes());
            s.note("set " + c.bound());
            const size_t held = nativeOutstanding();
            c.unreg(&s.request());
            s.note(std::to_string(held - nativeOutstanding()) + " block freed by unregister");
        });
        const bool v6 = std::string(c.variant).find("v6") != std::string::npos;
        EXPECT_EQ(lines, (std::vector<std::string>{"register -1", "1 find line, closes 1", v6 ? "set freed" : "set 0",
                                                   v6 ? "0 block freed by unregister" : "1 block freed by unregister"}));
    }
}

// Register opens the library with its version's mode into the global scope and looks the entries
// up in its version's order; unregister logs the request.
TEST(BlurlessRegister, EachVersionOpensWithItsModeAndLooksUpItsEntriesInOrder) {
    using namespace android;
    struct Case {
        const char* variant;
        int (*reg)(AlgoProcessData*);
        int (*unreg)(AlgoProcessData*);
        int mode;
        std::vector<const char*> lookups;
        const char* paramLine;  // pattern
        int level;
    };
    const std::vector<const char*> engine = {"VDBlurless_Initialize", "VDBlurless_GetDefaultInitParameters",
                                             "VDBlurlessEngine_SetImages"};
    const std::vector<const char*> defaults = {"VDBlurlessEngine_SetImageFaces",
                                               "VDBlurlessEngine_GetSharpnessAndBrightness",
                                               "VDBlurlessEngine_GetDefaultProcessParametersForFrontCamera",
                                               "VDBlurlessEngine_GetDefaultProcessParametersForRearCamera",
                                               "VDBlurlessEngine_GetDefaultProcessParametersForDualCamera"};
    const std::vector<const char*> tail = {"VDBlurlessEngine_Process", "VDBlurlessEngine_Release",
                                           "VDBlurless_ErrorString", "VDBlurless_GetVersion"};
    auto join = [](std::initializer_list<std::vector<const char*>> parts) {
        std::vector<const char*> out;
        for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    const std::vector<Case> cases = {
        {"blurless-v1", doBlurlessRegister_v1, doBlurlessUnregister_v1, RTLD_NOW | RTLD_GLOBAL,
         {"VDInitializeBlurless", "VDBlurless_Process", "VDReleaseBlurless", "VDBlurless_GetSharpness",
          "VDBlurless_GetVersion"},
         "param:0x[0-9a-f]+", ANDROID_LOG_ERROR},
        // A library of the second shape: each absent entry, then its alternatives ("-": absent).
        {"blurless-v2", doBlurlessRegister_v2, doBlurlessUnregister_v2, RTLD_NOW | RTLD_GLOBAL,
         {"-VDInitializeBlurless", "VDInitializeBlurlessWithCores", "-VDBlurless_Process",
          "VDBlurless_ProcessRear_YUVPlanar", "VDBlurless_ProcessFront_YUVPlanar", "VDReleaseBlurless",
          "VDBlurless_GetSharpness", "VDBlurless_GetVersion"},
         "param:0x[0-9a-f]+", ANDROID_LOG_INFO},
        {"blurless-v4", doBlurlessRegister_v4, doBlurlessUnregister_v4, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE,
         join({engine, defaults, tail}), "param:0x[0-9a-f]+", ANDROID_LOG_INFO},
        {"blurless-v5", doBlurlessRegister_v5, doBlurlessUnregister_v5, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE,
         join({engine, {"VDBlurlessEngine_SetImageExposureType"}, defaults,
               {"VDBlurlessEngine_GetFilteringWeightMask", "VDBlurlessEngine_GetHighDynamicRangeImage",
                "VDBlurlessEngine__GetTonemapedImage"},
               tail}),
         "param: 0x[0-9a-f]+", ANDROID_LOG_INFO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        Fixture f;
        f.variants = {{c.variant, kFile}};
        const auto lines = gluetest::runIsolated(f, [&](Session& s) {
            c.reg(&s.request());
            for (const std::string& line : blurlesstest::journal())
                if (line.rfind("dlopen(", 0) == 0 || line.rfind("dlsym(", 0) == 0) s.note(line);
            s.note(dlsym(RTLD_DEFAULT, "VDBlurless_GetVersion") != nullptr ? "global" : "local");
            c.unreg(&s.request());
            s.note(std::to_string(s.loggedMatching(c.paramLine, c.level)) + " param line");
        });
        std::vector<std::string> expected = {"dlopen(mode=" + std::to_string(c.mode) + ")"};
        for (const char* name : c.lookups)
            expected.push_back(*name == '-' ? std::string("dlsym(") + (name + 1) + ") missing"
                                            : std::string("dlsym(") + name + ") found");
        expected.push_back("global");
        expected.push_back("1 param line");
        EXPECT_EQ(lines, expected);
    }
}

// A null request: register fails without making a context, unregister returns 0 and keeps one;
// an unload without a context returns 0.
TEST(BlurlessRegister, ANullRequestLeavesTheContextAsItIs) {
    using namespace android;
    struct Case {
        const char* variant;
        int (*reg)(AlgoProcessData*);
        int (*unreg)(AlgoProcessData*);
        int (*unload)();
    };
    for (const Case& c :
         std::vector<Case>{{"blurless-v1", doBlurlessRegister_v1, doBlurlessUnregister_v1, blurlessUnloadlib},
                           {"blurless-v2", doBlurlessRegister_v2, doBlurlessUnregister_v2, blurlessUnloadlib_v2},
                           {"blurless-v4", doBlurlessRegister_v4, doBlurlessUnregister_v4, blurlessUnloadlib_v4},
                           {"blurless-v5", doBlurlessRegister_v5, doBlurlessUnregister_v5, blurlessUnloadlib_v5}}) {
        SCOPED_TRACE(c.variant);
        Fixture f;
        f.variants = {{c.variant, kFile}};
        const auto lines = gluetest::runIsolated(f, [&](Session& s) {
            s.note("register null " + std::to_string(c.reg(nullptr)) + ", " + registered());
            c.reg(&s.request());
            s.note("unregister null " + std::to_string(c.unreg(nullptr)) + ", " + registered());
            c.unreg(&s.request());
            s.note("unload " + registered() + " " + std::to_string(c.unload()));
        });
        const std::string v = std::string(c.variant).substr(9);
        EXPECT_EQ(lines, (std::vector<std::string>{"register null -1, none", "unregister null 0, " + v, "unload none 0"}));
    }
}

// An unload closes the library and frees the context; a second finds nothing.
TEST(BlurlessRegister, AnUnloadFreesTheContext) {
    using namespace android;
    struct Case {
        int version;
        int (*reg)(AlgoProcessData*);
        int (*unload)();
    };
    for (const Case& c : std::vector<Case>{{1, doBlurlessRegister_v1, blurlessUnloadlib},
                                           {2, doBlurlessRegister_v2, blurlessUnloadlib_v2},
                                           {4, doBlurlessRegister_v4, blurlessUnloadlib_v4},
                                           {5, doBlurlessRegister_v5, blurlessUnloadlib_v5},
                                           {6, doBlurlessRegister_v6, blurlessUnloadlib_v6}}) {
        const std::string v = "v" + std::to_string(c.version);
        SCOPED_TRACE(v);
        const blurlesstest::Build b = blurlesstest::buildOf(c.version);
        const auto lines = gluetest::runIsolated(build(b.variant, b.text), [&](Session& s) {
            const size_t before = nativeOutstanding();
            c.reg(&s.request());
            s.note("registered " + registered() + ", closes " + closes());
            const int unloaded = c.unload();
            s.note("unload " + std::to_string(unloaded) + ", " + registered() + ", " +
                   std::to_string(nativeOutstanding() - before) + " blocks, closes " + closes());
            s.note("again " + std::to_string(c.unload()) + ", closes " + closes());
        });
        EXPECT_EQ(lines, (std::vector<std::string>{"registered " + v + ", closes 0", "unload 0, none, 0 blocks, closes 1",
                                                   "again 0, closes 1"}));
    }
}

// A load without its binding record fails with the version's line.
TEST(BlurlessRegister, ALoadWithoutItsRecordFails) {
    const std::vector<std::pair<int (*)(), std::string>> loads = {
        {android::blurlessLoadlib, "g_diz_blurless_lib"},       {android::blurlessLoadlib_v2, "g_diz_blurless_lib_v2"},
        {android::blurlessLoadlib_v4, "g_diz_blurless_lib_v4"}, {android::blurlessLoadlib_v5, "g_diz_blurless_lib_v5"},
        {android::blurlessLoadlib_v6, "g_diz_blurless_lib_v6"}};
    const auto lines = gluetest::runIsolated(Fixture{}, [&](Session& s) {
        for (const auto& [load, record] : loads)
            s.note(std::to_string(load()) + " " +
                   std::to_string(s.loggedLine(record + " Blurless not register", ANDROID_LOG_ERROR)));
    });
    EXPECT_EQ(lines, std::vector<std::string>(loads.size(), "-1 1"));
}

TEST(BlurlessRegister, AFailedLoadLoadsAgainAndALoadedLibraryIsKept) {
    using namespace android;
    struct Case {
        const char* variant;
        int (*reg)(AlgoProcessData*);
        std::function<const void*()> handle;
    };
    for (const Case& c : std::vector<Case>{
             {"blurless-v1", doBlurlessRegister_v1, [] { return g_diz_blurless_lib ? g_diz_blurless_lib->handle : nullptr; }},
             {"blurless-v2", doBlurlessRegister_v2,
              [] { return g_diz_blurless_lib_v2 ? g_diz_blurless_lib_v2->handle : nullptr; }},
             {"blurless-v4", doBlurlessRegister_v4,
              [] { return g_diz_blurless_lib_v4 ? g_diz_blurless_lib_v4->handle : nullptr; }},
             {"blurless-v5", doBlurlessRegister_v5,
              [] { return g_diz_blurless_lib_v5 ? g_diz_blurless_lib_v5->handle : nullptr; }},
             {"", doBlurlessRegister_v6, [] { return g_diz_blurless_lib_v6 ? g_diz_blurless_lib_v6->handle : nullptr; }},
         }) {
        SCOPED_TRACE(c.variant);
        Fixture f;
        f.absent = {kFile};
        const auto lines = gluetest::runIsolated(f, [&](Session& s) {
            s.note("missing: " + std::to_string(c.reg(&s.request())));
            // The reason is the loader's text for the missing file.
            s.note(std::to_string(s.loggedMatching("loadlibrary: /odm/lib64/libVDBlurless.so load failed reason = "
                                                   ".*libVDBlurless\\.so: .+")) +
                   " load error");
            if (*c.variant != '\0') {
                ::symlink((std::string(QUORVEL_BINARY_DIR) + "/standin-variants/" + c.variant + "/odm/lib64/" + kFile).c_str(),
                          (s.root() + "/odm/lib64/" + kFile).c_str());
            } else {
                s.restoreLibrary(kFile);
            }
            s.note(std::string("restored: ") + std::to_string(c.reg(&s.request())) + (c.handle() ? " loaded" : " not loaded") +
                   ", " +
                   std::to_string(s.loggedLine("library of an earlier register is not loaded, loading again",
                                               ANDROID_LOG_WARN)) +
                   " reload line");
            s.removeLibrary(kFile);
            s.note("removed again: " + std::to_string(c.reg(&s.request())) + (c.handle() ? " loaded" : " not loaded"));
        });
        // Version 6 frees the context of a failed load, so its next register starts afresh.
        const std::string reload = *c.variant != '\0' ? "1" : "0";
        EXPECT_EQ(lines, (std::vector<std::string>{"missing: -1", "1 load error",
                                                   "restored: 0 loaded, " + reload + " reload line",
                                                   "removed again: 0 loaded"}));
    }
}

// Each version's own texts: the memory scope and trace sections of register and unregister, the
// finished line, the line of a failed context allocation and of a failed load.
TEST(BlurlessRegister, EachVersionLogsAndTracesUnderItsOwnNames) {
    using namespace android;
    struct Case {
        const char* variant;
        int (*reg)(AlgoProcessData*);
        int (*unreg)(AlgoProcessData*);
        const char* mem;
        const char* regTrace;
        const char* unregTrace;
        const char* mallocFailed;
        const char* failed;
        const char* finished;
    };
    for (const Case& c : std::vector<Case>{
             {"blurless-v1", doBlurlessRegister_v1, doBlurlessUnregister_v1, "blurless", "blurlessRegister",
              "blurlessUnregister", "g_diz_blurless_lib malloc fail!", "blurlessRegister fail!", "blurlessRegister finished!"},
             {"blurless-v2", doBlurlessRegister_v2, doBlurlessUnregister_v2, "blurlessV2", "blurlessRegisterV2",
              "blurlessUnregisterV2", "g_diz_blurless_lib_v2 malloc fail!", "blurlessRegister_v2 fail!",
              "blurlessRegister_v2 finished!"},
             {"blurless-v4", doBlurlessRegister_v4, doBlurlessUnregister_v4, "blurlessV4", "blurlessRegisterV4",
              "blurlessUnregisterV4", "g_diz_blurless_lib_v4 malloc fail!", "blurlessRegister fail!",
              "blurlessRegister finished!"},
             {"blurless-v5", doBlurlessRegister_v5, doBlurlessUnregister_v5, "blurlessV5", "blurlessRegisterV5",
              "blurlessUnregisterV5", "g_diz_blurless_lib_v5 malloc fail!", "blurlessRegister fail!",
              "blurlessRegister finished!"},
             {"", doBlurlessRegister_v6, doBlurlessUnregister_v6, "blurlessV6", "blurlessRegisterV6",
              "blurlessUnregisterV6", "g_diz_blurless_lib_v6 malloc fail!", "blurlessRegister fail!",
              "blurlessRegister finished!"},
         }) {
        SCOPED_TRACE(c.regTrace);
        Fixture f;
        f.absent = {kFile};
        const auto lines = gluetest::runIsolated(f, [&](Session& s) {
            s.note("no library " + std::to_string(c.reg(&s.request())) + " " +
                   std::to_string(s.loggedLine(c.failed, ANDROID_LOG_ERROR)));
            c.unreg(&s.request());
            if (*c.variant != '\0') {
                ::symlink((std::string(QUORVEL_BINARY_DIR) + "/standin-variants/" + c.variant + "/odm/lib64/" + kFile).c_str(),
                          (s.root() + "/odm/lib64/" + kFile).c_str());
            } else {
                s.restoreLibrary(kFile);
            }
            {
                TraceCounters trace;
                g_dizInterfaceLogInfo.traceSwitch = 1;
                const int reg = c.reg(&s.request());
                const int unreg = c.unreg(&s.request());
                g_dizInterfaceLogInfo.traceSwitch = 0;
                s.note(std::to_string(reg) + " " + std::to_string(unreg) + " " + trace.sections());
            }
            // Each of the two registers so far had its memory scope.
            s.note(std::to_string(s.loggedLine(c.finished, ANDROID_LOG_INFO)) + " finished, " +
                   std::to_string(s.logged(std::string("mem: ") + c.mem + " ")) + " scope");
            DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
            s.note("no context " + std::to_string(c.reg(&s.request())) + " " +
                   std::to_string(s.loggedLine(c.mallocFailed, ANDROID_LOG_ERROR)));
            DIZMemTrace::clearFaults();
        });
        EXPECT_EQ(lines, (std::vector<std::string>{"no library -1 1",
                                                   "0 0 " + std::string(c.regTrace) + ",)," + c.unregTrace + ",)",
                                                   "1 finished, 2 scope", "no context -1 1"}));
    }
}

TEST(BlurlessRegister, GetInfoHalvesTheEstimateAndReportsTheBurstMemory) {
    using namespace android;
    struct Version {
        const char* name;
        int (*info)(AlgoInfoData*);
        bool anySize;
    };
    for (const Version& v : std::vector<Version>{{"v1", doBlurlessGetInfoFunc_v1, false},
                                                 {"v2", doBlurlessGetInfoFunc_v2, false},
                                                 {"v4", doBlurlessGetInfoFunc_v4, true},
                                                 {"v5", doBlurlessGetInfoFunc_v5, false}}) {
        SCOPED_TRACE(v.name);
        const auto lines = gluetest::runIsolated({}, [&](Session& s) {
            std::string times;
            for (int i = 0; i < 10; ++i) {
                AlgoInfoData info{4000, 3000, 6, 0, 0};
                v.info(&info);
                times += std::to_string(info.processTimeEstimate) + " ";
                if (i == 0) s.note("4000x3000x6: " + std::to_string(info.runTimeMemSize) + " MB");
            }
            s.note(times);
            AlgoInfoData big{4096, 4096, 6, 0, -7};
            v.info(&big);
            s.note("4096x4096x6: " + std::to_string(big.runTimeMemSize) + " MB");
            AlgoInfoData edge{4095, 4097, 6, 0, -7};
            v.info(&edge);
            s.note("4095x4097x6: " + std::to_string(edge.runTimeMemSize) + " MB");
            s.note("null: " + std::to_string(v.info(nullptr)));
            // Sizes whose memory does not fit the field are held to its range.
            AlgoInfoData widest{INT32_MAX, INT32_MAX, INT32_MAX, 0, -7};
            v.info(&widest);
            AlgoInfoData negative{-20000000, 20000000, 6, 0, -7};
            v.info(&negative);
            s.note("widest: " + std::to_string(widest.runTimeMemSize) + ", negative: " +
                   std::to_string(negative.runTimeMemSize));
        });
        EXPECT_EQ(lines, (std::vector<std::string>{"4000x3000x6: 68 MB", "255 127 63 31 15 7 3 1 0 0 ",
                                                   v.anySize ? "4096x4096x6: 96 MB" : "4096x4096x6: -7 MB",
                                                   "4095x4097x6: 95 MB", "null: 0",
                                                   std::string("widest: ") + (v.anySize ? "2147483647" : "-7") +
                                                       ", negative: -2147483648"}));
    }
    // Version 6 follows the measured process time, 510 ms before any process; its memory has the
    // same size bound.
    const auto v6 = gluetest::runIsolated({}, [](Session& s) {
        struct Size {
            int32_t width, height, count;
        };
        for (const Size& z : {Size{1920, 1080, 5}, Size{4097, 4095, 6}, Size{4096, 4096, 6}, Size{INT32_MAX, 2, 6}}) {
            AlgoInfoData info{z.width, z.height, z.count, 0, -7};
            const int ret = doBlurlessGetInfoFunc_v6(&info);
            s.note(std::to_string(ret) + " " + std::to_string(info.processTimeEstimate) + " " +
                   std::to_string(info.runTimeMemSize));
        }
    });
    EXPECT_EQ(v6, (std::vector<std::string>{"0 510 10", "0 510 95", "0 510 -7", "0 510 -7"}));
    // The first query after a process of 301 ms: (510 + 301) / 2.
    const auto measured = gluetest::runIsolated({}, [](Session& s) {
        blurless::state_v6().lastProcessUs = 301000;
        AlgoInfoData info{1920, 1080, 5, 0, 0};
        doBlurlessGetInfoFunc_v6(&info);
        s.note(std::to_string(info.processTimeEstimate));
    });
    EXPECT_EQ(measured, (std::vector<std::string>{"405"}));
}

TEST(BlurlessRegister, EngineValuesComeFromJsonAtTheFirstRegister) {
    using namespace android;
    const auto lines = gluetest::runIsolated({}, [](Session& s) {
        s.setJson("com.tavro.diz.params.blurless.engine", "[2, 0, 1, 10, 20, 30, 40, 50, 60, 70]");
        s.setJson("com.tavro.diz.aheadhdr.need.inverse", "257");
        s.setJson("com.tavro.diz.params.blurless.distinguish", "258");  // its first byte
        doBlurlessRegister_v4(&s.request());
        for (const char* line : {"get json param com.tavro.diz.aheadhdr.need.inverse get value 1",
                                 "get json param com.tavro.diz.params.blurless.distinguish get value 2"})
            s.note(std::to_string(s.loggedLine(line, ANDROID_LOG_INFO)) + " value line");
        const BlurlessEngineParams& e4 = blurless::state_v4().engine;
        s.note("v4 " + std::to_string(e4.numberOfCores) + " " + std::to_string(e4.enableHexagonHVX) + " " +
               std::to_string(e4.enableVPU) + " " + std::to_string(e4.dspTimeout) + " " +
               std::to_string(e4.processMode) + " " + std::to_string(e4.cpuCoresMask) + " inverse " +
               std::to_string(blurless::state_v4().aheadHdrNeedInverse) + " distinguish " +
               std::to_string(blurless::state_v4().blurlessDistinguish));
        s.setJson("com.tavro.diz.params.blurless.engine", "[3, 0, 1]");
        s.setJson("com.tavro.diz.params.blurless.distinguish", "3");
        doBlurlessRegister_v6(&s.request());
        s.note("v6 distinguish " + std::to_string(blurless::state_v6().blurlessDistinguish));
        const BlurlessEngineSettings& e6 = blurless::state_v6().engineV6;
        s.note("v6 " + std::to_string(e6.numberOfCores) + " " + std::to_string(e6.enableHexagonHVX) + " " +
               std::to_string(e6.enableVPU) + " " + std::to_string(e6.enableGPU) + " " +
               std::to_string(e6.dspTimeout) + " " + std::to_string(e6.initOption) + " " +
               std::to_string(e6.cpuCoresMask));
        // Registered already: nothing is read again.
        s.setJson("com.tavro.diz.params.blurless.engine", "[9]");
        doBlurlessRegister_v6(&s.request());
        s.note("again " + std::to_string(blurless::state_v6().engineV6.numberOfCores));
        // A register after an unregister reads again: ten values set all eight members.
        doBlurlessUnregister_v6(&s.request());
        s.setJson("com.tavro.diz.params.blurless.engine", "[5, 0, 1, 1, 900, 1, 0, 15, 60, 70]");
        doBlurlessRegister_v6(&s.request());
        const BlurlessEngineSettings& all = blurless::state_v6().engineV6;
        std::string members = "v6 all";
        for (int32_t m : {all.numberOfCores, all.enableHexagonHVX, all.enableVPU, all.enableGPU, all.dspTimeout,
                          all.processMode, all.initOption, all.cpuCoresMask})
            members += " " + std::to_string(m);
        s.note(members);
        doBlurlessUnregister_v4(&s.request());
        doBlurlessUnregister_v6(&s.request());
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"1 value line", "1 value line",
                                               "v4 2 0 1 10 20 30 inverse 1 distinguish 2", "v6 distinguish 3",
                                               "v6 3 0 1 0 1000 1 255", "again 3", "v6 all 5 0 1 1 900 1 0 15"}));
    // Without the keys both flags of version 4 are 0, each with its line; the engine key's line too.
    const auto unset = gluetest::runIsolated({}, [](Session& s) {
        doBlurlessRegister_v4(&s.request());
        s.note("inverse " + std::to_string(blurless::state_v4().aheadHdrNeedInverse) + " distinguish " +
               std::to_string(blurless::state_v4().blurlessDistinguish));
        for (const char* key : {"com.tavro.diz.aheadhdr.need.inverse", "com.tavro.diz.params.blurless.distinguish"})
            s.note(std::to_string(s.loggedLine(std::string("get json param ") + key + " failed json count 0")));
        s.note(std::to_string(s.loggedLine(
            "get Blurless json param com.tavro.diz.params.blurless.engine failed, use default param")));
        doBlurlessUnregister_v4(&s.request());
    });
    EXPECT_EQ(unset, (std::vector<std::string>{"inverse 0 distinguish 0", "1", "1", "1"}));
}

}  // namespace
