// Loading and unloading the Turbo RAW SDK in both generations: required and optional symbols, the
// QNN companion, and what stays open after a failure. Each row runs in a child process of its own.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "GlueScenario.h"
#include "TraceCounters.h"
#include "TurboTest.h"
#include "turbohdr/TurboRawLib.h"

using gluetest::Fixture;
using gluetest::Row;
using gluetest::Session;

namespace {

Fixture withQnn(const std::string& name) {
    Fixture f;
    f.json = {{"com.tavro.diz.params.qnn.libpath", "\"" + name + "\""}};
    return f;
}

Fixture variant(const char* name) {
    Fixture f;
    f.variants = {{name, trtest::kSdkFile}};
    return f;
}

// First generation: load into a fresh record and report the result and what the record holds.
void firstLoad(Session& s) {
    using namespace android;
    turboHdrAllocLib();
    const int r = turboHdrLoadlib();
    TurboHdrLib* lib = gTurboHdrLib;
    s.note("v1 load " + std::to_string(r) + ", sdk " + (lib->sdkHandle ? "open" : "none") + ", qnn " +
           (lib->qnnHandle ? "open" : "none") + ", process " + (lib->process ? "bound" : "null") + ", initV2 " +
           (lib->initV2 ? "bound" : "null"));
    if (r != 0) {
        turboHdrFreeLib();
    } else {
        turboHdrUnloadlib();
    }
    // A failed load and an unload both leave the SDK library closed.
    void* still = ::dlopen(dizfs::devicePath(kTurboRawLibPath).c_str(), RTLD_LAZY | RTLD_NOLOAD);
    s.note(std::string("v1 sdk ") + (still != nullptr ? "still loaded" : "closed"));
    if (still != nullptr) ::dlclose(still);
    s.note(std::string("v1 record ") + (gTurboHdrLib == nullptr ? "freed" : "kept"));
}

void secondLoad(Session& s) {
    using namespace android;
    TurboRawBinding b;
    // The SDK is kept mapped (RTLD_NODELETE): only its journal shows the close.
    const size_t closesBefore = trtest::journal(trtest::kSdk, "dlclose").size();
    const int r = turboRawLoadLib(b);
    s.note("v2 load " + std::to_string(r) + ", sdk " + (b.sdkHandle ? "open" : "none") + ", qnn " +
           (b.qnnHandle ? "open" : "none") + ", process " + (b.ops.Process ? "bound" : "null") + ", dcir enable " +
           (b.ops.DCIR_SetEnableControl ? "bound" : "null"));
    turboRawUnloadLib(b);
    s.note(std::string("v2 after unload ") + (b.sdkHandle == nullptr && b.qnnHandle == nullptr ? "closed" : "open"));
    s.note("v2 sdk closes " + std::to_string(trtest::journal(trtest::kSdk, "dlclose").size() - closesBefore));
}

}  // namespace

TEST(TurboRawBinding, EdgeCasesOfBothGenerations) {
    auto row = [](const char* what, Fixture f, std::vector<std::string> logs, std::vector<std::string> expected) {
        return Row{what, f,
                   [logs](Session& s) {
                       firstLoad(s);
                       secondLoad(s);
                       for (const std::string& l : logs) s.note(l + ": " + std::to_string(s.logged(l)));
                   },
                   expected};
    };
    gluetest::runRows({
        row("no QNN path", Fixture{}, {"QNNPath not config, load default libs"},
            {"v1 load 0, sdk open, qnn none, process bound, initV2 bound", "v1 sdk closed", "v1 record freed",
             "v2 load 0, sdk open, qnn none, process bound, dcir enable bound", "v2 after unload closed", "v2 sdk closes 1",
             "QNNPath not config, load default libs: 2"}),
        row("QNN companion", withQnn(trtest::kQnnFile), {"QNNPath /odm/lib64/libQnnTurboStub.so"},
            {"v1 load 0, sdk open, qnn open, process bound, initV2 bound", "v1 sdk closed", "v1 record freed",
             "v2 load 0, sdk open, qnn open, process bound, dcir enable bound", "v2 after unload closed", "v2 sdk closes 1",
             "QNNPath /odm/lib64/libQnnTurboStub.so: 2"}),
        row("QNN path that does not open", withQnn("libMissingQnn.so"), {"libMissingQnn.so load failed reason"},
            {"v1 load -1, sdk none, qnn none, process null, initV2 null", "v1 sdk closed", "v1 record freed",
             "v2 load 0, sdk open, qnn none, process bound, dcir enable bound", "v2 after unload closed", "v2 sdk closes 1",
             "libMissingQnn.so load failed reason: 2"}),
        // A name past the path's 128 bytes: the path cut at 127 characters, which opens nothing.
        Row{"QNN name past the path buffer", withQnn(std::string(130, 'q')),
            [](Session& s) {
                firstLoad(s);
                secondLoad(s);
                const std::string cut = "/odm/lib64/" + std::string(116, 'q');
                s.note("cut path lines " + std::to_string(s.loggedLine("QNNPath " + cut + " ")));
            },
            {"v1 load -1, sdk none, qnn none, process null, initV2 null", "v1 sdk closed", "v1 record freed",
             "v2 load 0, sdk open, qnn none, process bound, dcir enable bound", "v2 after unload closed", "v2 sdk closes 1",
             "cut path lines 2"}},
        row("QNN name naming a path", withQnn("../lib/libQnnTurboStub.so"), {"refused"},
            {"v1 load -1, sdk none, qnn none, process null, initV2 null", "v1 sdk closed", "v1 record freed",
             "v2 load 0, sdk open, qnn none, process bound, dcir enable bound", "v2 after unload closed", "v2 sdk closes 1",
             "refused: 2"}),
        row("no Process", variant("turboraw-noprocess"),
            {"loadlibrary: find ARC_Turbo_RAW_Process failed!", "find ARC_Turbo_RAW_Process failed!! dlerror:"},
            {"v1 load -1, sdk none, qnn none, process null, initV2 null", "v1 sdk closed", "v1 record freed",
             "v2 load 0, sdk open, qnn none, process null, dcir enable bound", "v2 after unload closed", "v2 sdk closes 1",
             "loadlibrary: find ARC_Turbo_RAW_Process failed!: 1",
             "find ARC_Turbo_RAW_Process failed!! dlerror:: 1"}),
        row("no InitV2", variant("turboraw-noinitv2"), {"ARC_Turbo_RAW_InitV2 failed"},
            {"v1 load 0, sdk open, qnn none, process bound, initV2 null", "v1 sdk closed", "v1 record freed",
             "v2 load 0, sdk open, qnn none, process bound, dcir enable bound", "v2 after unload closed", "v2 sdk closes 1",
             "ARC_Turbo_RAW_InitV2 failed: 2"}),
        row("no SetEnableControl", variant("turboraw-nodcirenable"), {"failed!!", "ARC_TRB_DCIR_SetEnableControl"},
            {"v1 load 0, sdk open, qnn none, process bound, initV2 bound", "v1 sdk closed", "v1 record freed",
             "v2 load 0, sdk open, qnn none, process bound, dcir enable null", "v2 after unload closed", "v2 sdk closes 1",
             "failed!!: 1", "ARC_TRB_DCIR_SetEnableControl: 1"}),
        row("no UnInit", variant("turboraw-nouninit"),
            {"loadlibrary: find ARC_Turbo_RAW_Uninit failed!", "find ARC_Turbo_RAW_UnInit failed!! dlerror:"},
            {"v1 load -1, sdk none, qnn none, process null, initV2 null", "v1 sdk closed", "v1 record freed",
             "v2 load -1, sdk none, qnn none, process null, dcir enable null", "v2 after unload closed", "v2 sdk closes 1",
             "loadlibrary: find ARC_Turbo_RAW_Uninit failed!: 1",
             "find ARC_Turbo_RAW_UnInit failed!! dlerror:: 1"}),
        row("QNN companion, no library", [] {
                Fixture f = withQnn(trtest::kQnnFile);
                f.absent = {trtest::kSdkFile};
                return f;
            }(),
            {"libarcsoft_turbo_raw.so load failed reason", "libarcsoft_turbo_raw.so dlopen failed!!"},
            {"v1 load -1, sdk none, qnn none, process null, initV2 null", "v1 sdk closed", "v1 record freed",
             "v2 load -1, sdk none, qnn none, process null, dcir enable null", "v2 after unload closed", "v2 sdk closes 0",
             "libarcsoft_turbo_raw.so load failed reason: 1", "libarcsoft_turbo_raw.so dlopen failed!!: 1"}),
        row("no library", [] {
                Fixture f;
                f.absent = {trtest::kSdkFile};
                return f;
            }(),
            {"libarcsoft_turbo_raw.so load failed reason", "libarcsoft_turbo_raw.so dlopen failed!!"},
            {"v1 load -1, sdk none, qnn none, process null, initV2 null", "v1 sdk closed", "v1 record freed",
             "v2 load -1, sdk none, qnn none, process null, dcir enable null", "v2 after unload closed", "v2 sdk closes 0",
             "libarcsoft_turbo_raw.so load failed reason: 1", "libarcsoft_turbo_raw.so dlopen failed!!: 1"}),
    });
}

// Each missing symbol's line in both generations, with its level; the loader's own text is cut.
TEST(TurboRawBinding, MissingSymbolLinesAndTheirLevels) {
    auto row = [](const char* name, std::vector<std::string> expected) {
        return Row{name, variant(name),
                   [](Session& s) {
                       android::turboHdrAllocLib();
                       if (android::turboHdrLoadlib() == 0) {
                           android::turboHdrUnloadlib();
                       } else {
                           android::turboHdrFreeLib();
                       }
                       android::TurboRawBinding b;
                       android::turboRawLoadLib(b);
                       android::turboRawUnloadLib(b);
                       for (const auto& [level, tag] : {std::make_pair(ANDROID_LOG_ERROR, "E "),
                                                        std::make_pair(ANDROID_LOG_INFO, "I ")}) {
                           for (std::string m : s.messagesMatching("(loadlibrary: )?find .*", level)) {
                               const size_t why = m.find("dlerror:");
                               s.note(tag + (why == std::string::npos ? m : m.substr(0, why + 8)));
                           }
                       }
                   },
                   expected};
    };
    gluetest::runRows({
        row("turboraw-noinit", {"E loadlibrary: find ARC_Turbo_RAW_Init failed!",
                                "E find ARC_Turbo_RAW_Init failed!! but not end dlerror:"}),
        row("turboraw-nopostprocess", {"E loadlibrary: find ARC_Turbo_RAW_PostProcess failed!",
                                       "E find ARC_Turbo_RAW_PostProcess failed!! but not end dlerror:"}),
        row("turboraw-nosetparamimagessize",
            {"E find ARC_Turbo_RAW_SetParam failed!! but not end dlerror:",
             "E find ARC_TRB_DCIR_SetImages failed!! but not end dlerror:",
             "E find ARC_TRB_DCIR_GetDisparityDataSize failed!! but not end dlerror:",
             "I loadlibrary: find ARC_Turbo_RAW_SetParam failed!"}),
        row("turboraw-nodcirenable", {"E find ARC_TRB_DCIR_SetEnableControl failed!! dlerror:"}),
        row("turboraw-noqnn", {"I loadlibrary: find ARC_Turbo_RAW_InitQNN failed!",
                               "I loadlibrary: find ARC_Turbo_RAW_UnInitQNN failed!",
                               "I find ARC_Turbo_RAW_InitQNN failed!! dlerror:",
                               "I find ARC_Turbo_RAW_UnInitQNN failed!! dlerror:"}),
    });
}

// The QNN companion opens before the SDK; InitQNN follows the load and UnInitQNN precedes the close.
TEST(TurboRawBinding, QnnCallsInOrderAndLoadingTwiceOpensOnce) {
    gluetest::runRows({
        {"with QNN", withQnn(trtest::kQnnFile),
         [](Session& s) {
             android::TurboRawBinding b;
             s.note("sections " + sectionsOf([&] { android::turboRawLoadLib(b); }));
             s.note("again " + std::to_string(android::turboRawLoadLib(b)) + ", " +
                    std::to_string(s.logged("no need do more")) + " line");
             s.note("unload " + std::to_string(android::turboRawUnloadLib(b)));
             s.note("unload again " + std::to_string(android::turboRawUnloadLib(b)) + ", " +
                    std::to_string(s.logged("no need do more")) + " lines");
             s.note(trtest::joined(trtest::merged()));
             // Kept mapped after the close (RTLD_NODELETE).
             void* still = ::dlopen(dizfs::devicePath(android::kTurboRawLibPath).c_str(), RTLD_LAZY | RTLD_NOLOAD);
             s.note(std::string("sdk ") + (still != nullptr ? "still mapped" : "unmapped"));
             if (still != nullptr) ::dlclose(still);
             for (const char* scope : {"mTRBokehOps.initQNN", "mTRBokehOps.unInitQNN"})
                 s.note(std::string(scope) + " timed " +
                        std::to_string(s.loggedMatching(std::string("time: ") + scope + " [0-9]+ ms \\(20, 0\\)")));
             for (const char* line : {"loadLib in", "mTRBokehOps.initQNN, ret: 0", "loadLib out", "turboHdrUnloadlib in",
                                      "mTRBokehOps.unInitQNN, ret: 0", "turboHdrUnloadlib out"})
                 s.note(std::string(line) + ": " + std::to_string(s.loggedLine(line)));
         },
         {"sections loadLib,)", "again 0, 1 line", "unload 0", "unload again 0, 2 lines",
          "qnn: dlopen(mode=4097) | sdk: ARC_Turbo_RAW_InitQNN() | sdk: ARC_Turbo_RAW_UnInitQNN() | sdk: dlclose | qnn: dlclose", "sdk still mapped",
          "mTRBokehOps.initQNN timed 1", "mTRBokehOps.unInitQNN timed 1", "loadLib in: 1",
          "mTRBokehOps.initQNN, ret: 0: 1", "loadLib out: 1", "turboHdrUnloadlib in: 1",
          "mTRBokehOps.unInitQNN, ret: 0: 1", "turboHdrUnloadlib out: 1"}},
        {"first generation with QNN", withQnn(trtest::kQnnFile),
         [](Session& s) {
             s.note("no record " + std::to_string(android::turboHdrLoadlib()));
             android::turboHdrAllocLib();
             s.note("load " + std::to_string(android::turboHdrLoadlib()));
             s.note("unload " + std::to_string(android::turboHdrUnloadlib()));
             s.note(trtest::joined(trtest::merged()));
             for (const char* scope : {"gTurboHdrLib->initQNN", "gTurboHdrLib->unInitQNN"})
                 s.note(std::string(scope) + " timed " +
                        std::to_string(s.loggedMatching(std::string("time: ") + scope + " [0-9]+ ms \\(20, 0\\)")));
             for (const char* line : {"gTurboHdrLib is null !", "turboHdrLoadlib in", "gTurboHdrLib->initQNN, ret: 0",
                                      "turboHdrLoadlib out", "turboHdrUnloadlib in", "gTurboHdrLib->unInitQNN, ret: 0",
                                      "turboHdrUnloadlib out"})
                 s.note(std::string(line) + ": " + std::to_string(s.loggedLine(line)));
         },
         {"no record -1", "load 0", "unload 0",
          "qnn: dlopen(mode=4097) | sdk: ARC_Turbo_RAW_InitQNN() | sdk: ARC_Turbo_RAW_UnInitQNN() | sdk: dlclose | qnn: dlclose",
          "gTurboHdrLib->initQNN timed 1", "gTurboHdrLib->unInitQNN timed 1", "gTurboHdrLib is null !: 1", "turboHdrLoadlib in: 2",
          "gTurboHdrLib->initQNN, ret: 0: 1", "turboHdrLoadlib out: 1", "turboHdrUnloadlib in: 1",
          "gTurboHdrLib->unInitQNN, ret: 0: 1", "turboHdrUnloadlib out: 1"}},
        {"without the QNN pair", variant("turboraw-noqnn"),
         [](Session& s) {
             android::turboHdrAllocLib();
             s.note("load " + std::to_string(android::turboHdrLoadlib()));
             android::turboHdrUnloadlib();
             s.note(std::to_string(s.logged("loadlibrary: find ARC_Turbo_RAW_InitQNN failed!")) + " " +
                    std::to_string(s.logged("loadlibrary: find ARC_Turbo_RAW_UnInitQNN failed!")) + " " +
                    trtest::joined(trtest::journal(trtest::kSdk)));
         },
         {"load 0", "1 1 dlclose"}},
    });
}

TEST(TurboRawBinding, CompanionNameIsReadWithinItsBlock) {
    using android::turbohdr::qnnPathFromBlock;
    struct Case {
        const char* what;
        std::vector<uint8_t> block;
        int expected;
        const char* path;
    };
    auto text = [](uint32_t length, const std::string& chars) {
        std::vector<uint8_t> b(4 + chars.size());
        std::memcpy(b.data(), &length, 4);
        std::memcpy(b.data() + 4, chars.data(), chars.size());
        return b;
    };
    const Case cases[] = {
        {"plain", text(6, std::string("libQ.so") + '\0'), 1, "/odm/lib64/libQ.s"},
        {"length beyond the block", text(4000, "libQ.so"), 1, "/odm/lib64/libQ.so"},
        {"empty", text(0, ""), 0, ""},
        {"slash", text(9, "a/libQ.so"), -1, ""},
        {"dots", text(6, "..libQ"), -1, ""},
        {"only the length word", text(5, ""), 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char out[128];
        EXPECT_EQ(qnnPathFromBlock(c.block.data(), 1, c.block.size(), out, sizeof(out)), c.expected);
        EXPECT_STREQ(out, c.path);
    }
    char small[16];
    const std::vector<uint8_t> longName = text(20, "libAVeryLongName.so");
    EXPECT_EQ(qnnPathFromBlock(longName.data(), 1, longName.size(), small, sizeof(small)), 1);
    EXPECT_STREQ(small, "/odm/lib64/libA");
}
