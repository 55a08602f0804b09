// Super-clear portrait entries: loading and binding the library, instances across registers,
// the tuning record from JSON and the scheduler's figures.
#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ScpTest.h"
#include "dizcommon/DIZAlgoWrapper.h"

namespace {

using scptest::kScpFile;
using scptest::kScpLib;

// Adds nothing to the shared fixture; the class name only groups these tests. The request, the
// root and restoreRoot() they use are inherited.
class ScpEntries : public scptest::ScpTest {};

// Each row breaks a different stage of the load. Without a file dlopen fails; without the process
// symbol the library is opened and closed again inside the register; with a failing init the
// library stays open until scportraitUnloadlib(). After each row the ordinary root comes back, and
// a register has to succeed, so no state of the failure may survive.
TEST_F(ScpEntries, FailedLoadsLeaveNothingLoadedAndTheNextRegisterLoadsAgain) {
    struct Case {
        const char* variant;  // null: no library file; "": the staged one with a failing init
        const char* line;
        // True only for the failing init. It selects the control text, the expected dlclose count,
        // the load-failure line and the expected state of dg_portrait_lib.
        bool stillLoaded;
    };
    const Case cases[] = {
        {nullptr, "dlopen '/odm/lib64/libTAVRO_SCPortrait.so' failed!!! reason: ", false},
        {"scp-noprocess", "dlsym SCPortrait_Process failed!!! reason: ", false},
        {"", "dlsym SCPortrait_Init hProcess failed!!!", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        {
            // Lives only for this inner block, so restoreRoot() below runs after the row's own
            // root has been destroyed.
            StandinRoot own;
            useRoot(own, kScpFile, c.variant, c.stillLoaded ? R"({"fail_init": 1})" : nullptr);
            standintest::KeptLog log;
            // The register and unregister that end the previous row also leave journal entries, so
            // the counts below hold only from a cleared journal.
            standin_journal_clear(kScpLib);
            EXPECT_EQ(android::scportraitRegister(request.get()), -1);
            EXPECT_TRUE(log.has(c.line));
            const bool opened = c.variant != nullptr;
            // Straight after the failed register the rows expect 0, 1 and 0 closes: nothing was
            // opened, closed at once, and still open.
            EXPECT_EQ(standintest::journalCount(kScpLib, "dlclose"), opened && !c.stillLoaded ? 1u : 0u);
            EXPECT_EQ(log.has(" SCPortrait load lib fail!"), !c.stillLoaded);
            EXPECT_EQ(android::dg_portrait_lib != nullptr, c.stillLoaded);
            // With no instance created there is nothing to release, so the unregister fails in all
            // three rows, even where the library is still loaded.
            EXPECT_EQ(android::scportraitUnregister(request.get()), -1);
            android::scportraitUnloadlib();
            // Now the rows expect 0, 1 and 1. The second row must not reach 2, as its library was
            // already closed by the register itself.
            EXPECT_EQ(standintest::journalCount(kScpLib, "dlclose"), opened ? 1u : 0u) << "the unload closes what stayed";
        }
        restoreRoot();
        EXPECT_EQ(android::scportraitRegister(request.get()), 0) << "the next register starts from scratch";
        EXPECT_EQ(android::scportraitUnregister(request.get()), 0);
    }
    EXPECT_EQ(android::scportraitRegister(nullptr), -1);
    EXPECT_EQ(android::dg_portrait_lib, nullptr);
}

// The info lines of the entries, with the timed one's figure checked and dropped.
std::vector<std::string> entryLines(LogCapture& log) {
    std::vector<std::string> out;
    // The callers compare whole lists and expect only the lines logged since their last call, so
    // each call has to take the capture empty.
    for (std::string& l : bodiesAt(log.take(), "INFO")) {
        if (l.rfind("SCPortrait init time = ", 0) == 0) {
            // The prefix is 23 characters long, so the search starts at the first digit. For a
            // figure of 12 the line has 28 characters and the first non-digit is at 25, which is
            // 28 - 3, the start of " ms".
            EXPECT_TRUE(framedBy(l, "SCPortrait init time = ", " ms") &&
                        l.find_first_not_of("0123456789", 23) == l.size() - 3)
                << l;
            l = "SCPortrait init time = # ms";
        }
        out.push_back(l);
    }
    return out;
}

TEST_F(ScpEntries, EntriesLogTheirStepsInOrder) {
    LogMasksOn masks;
    LogCapture log;
    ASSERT_EQ(android::scportraitRegister(request.get()), 0);
    EXPECT_EQ(entryLines(log), (std::vector<std::string>{"SCPortrait Register start!", " SCPortrait Loadlib in",
                                                         "SCPortrait Loadlib out", "SCPortrait init time = # ms",
                                                         "SCPortrait version: SCPortrait stand-in 1.0.0.",
                                                         " SCPortrait Register finished!"}));
    // The library is still loaded from the first register, so the two Loadlib lines are absent
    // while init and version are logged again.
    ASSERT_EQ(android::scportraitRegister(request.get()), 0);
    EXPECT_EQ(entryLines(log), (std::vector<std::string>{"SCPortrait Register start!", "SCPortrait init time = # ms",
                                                         "SCPortrait version: SCPortrait stand-in 1.0.0.",
                                                         " SCPortrait Register finished!"}))
        << "loaded once";
    ASSERT_EQ(android::scportraitUnregister(request.get()), 0);
    EXPECT_EQ(entryLines(log), (std::vector<std::string>{" SCPortrait Unregister start!", " SCPortrait Unregister finished!"}));
    EXPECT_EQ(android::scportraitUnregister(nullptr), -1);
    EXPECT_EQ(entryLines(log),
              (std::vector<std::string>{" SCPortrait Unregister start!", " SCPortrait Unregister param is null!"}));

    // A version text filling the whole buffer is cut to its first 127 characters.
    root->writeControl(kScpLib, "{\"version\": \"" + std::string(130, 'v') + "\"}");
    // The unregister above closed the library, so this register loads it afresh and the Loadlib
    // lines return.
    ASSERT_EQ(android::scportraitRegister(request.get()), 0);
    EXPECT_EQ(entryLines(log), (std::vector<std::string>{"SCPortrait Register start!", " SCPortrait Loadlib in",
                                                         "SCPortrait Loadlib out", "SCPortrait init time = # ms",
                                                         "SCPortrait version: " + std::string(127, 'v') + ".",
                                                         " SCPortrait Register finished!"}));
}

TEST_F(ScpEntries, InstancesAcrossRegistersUnregistersAndUnloads) {
    standintest::KeptLog log;
    standin_journal_clear(kScpLib);
    ASSERT_EQ(android::scportraitRegister(request.get()), 0);
    // The journal holds the mode as decimal text, so the expected text is built from the
    // platform's own flag values. RTLD_NODELETE keeps the library mapped after dlclose.
    EXPECT_EQ(standintest::journalCount(kScpLib, "dlopen(mode=" + std::to_string(RTLD_LAZY | RTLD_NODELETE) + ")"), 1u);
    EXPECT_TRUE(log.has("SCPortrait version: SCPortrait stand-in 1.0.0."));
    EXPECT_TRUE(standintest::journalHas(kScpLib,
                                        "SetAdspLibraryPath(\";/odm/lib/rfsa/adsp/hta_lib;/odm/lib/rfsa/adsp;/odm/lib/"
                                        "rfsa/adsp/QNN_lib;/system/vendor/lib/rfsa/adsp;/system/lib/rfsa/adsp;/dsp;/"
                                        "vendor/dsp\")"));
    // A second register replaces the instance and releases the one it replaces.
    ASSERT_EQ(android::scportraitRegister(request.get()), 0);
    // Two registers created two instances and one UnInit released the first, which leaves one live
    // handle.
    EXPECT_EQ(standin_handle_count(kScpLib), 1);
    EXPECT_EQ(arcimagetest::calls(kScpLib, "SCPortrait_UnInit"), 1u);
    EXPECT_EQ(standintest::journalCount(kScpLib, "dlclose"), 0u) << "the library stays across registers";
    EXPECT_EQ(android::scportraitUnregister(request.get()), 0);
    EXPECT_EQ(standintest::journalCount(kScpLib, "dlclose"), 1u);
    EXPECT_EQ(standin_handle_count(kScpLib), 0);
    // The first unregister cleared the instance, so a repeated call fails instead of releasing it
    // twice.
    EXPECT_EQ(android::scportraitUnregister(request.get()), -1);
    EXPECT_TRUE(log.has("hProcess is null!"));
    EXPECT_EQ(android::scportraitUnregister(nullptr), -1);
    EXPECT_TRUE(log.has(" SCPortrait Unregister param is null!"));

    // After an unload the instance cannot be released through the gone context: nothing called.
    ASSERT_EQ(android::scportraitRegister(request.get()), 0);
    EXPECT_EQ(android::scportraitUnloadlib(), 0);
    EXPECT_EQ(android::dg_portrait_lib, nullptr);
    // The instance outlives the unload here: the unregister returns -1 and the UnInit count stays
    // at 2, one from the replaced instance and one from the earlier unregister.
    EXPECT_EQ(android::scportraitUnregister(request.get()), -1);
    EXPECT_EQ(arcimagetest::calls(kScpLib, "SCPortrait_UnInit"), 2u);
    // Unloading with nothing loaded still returns 0.
    EXPECT_EQ(android::scportraitUnloadlib(), 0);
    // The next register loads again and releases the instance left behind.
    ASSERT_EQ(android::scportraitRegister(request.get()), 0);
    // Without the release of the leftover instance this count would be 2.
    EXPECT_EQ(standin_handle_count(kScpLib), 1);
}

TEST_F(ScpEntries, TuningTakesFifteenValuesAndKeepsTheLastOnes) {
    // The order is that of the names array below: index 7 is isoHighIso with 400, index 14 is
    // scpFaceLowYaw with -20.
    const std::vector<float> fifteen = {1000, 350.7f, 1, 2, 100, 200, 50, 400, 0.5f, 2, 70, 0.2f, 0.3f, 20, -20};
    std::vector<float> fourteen(fifteen.begin(), fifteen.end() - 1);
    standintest::KeptLog log;
    ASSERT_EQ(DIZJsonParser::setJsonFloats("com.tavro.diz.params.scportrait", fourteen), 0);
    ASSERT_EQ(android::scportraitRegister(request.get()), 0);
    EXPECT_TRUE(log.has("get com.tavro.diz.params.scportrait failed, use the default params"));
    // Fourteen values are one short, so none of them is taken; otherwise this would read 400 and
    // not the default 3000.
    EXPECT_EQ(android::scportrait::tuning().isoHighIso, 3000.0f);
    ASSERT_EQ(DIZJsonParser::setJsonFloats("com.tavro.diz.params.scportrait", fifteen), 0);
    {
        LogMasksOn masks;
        log.clear();
        ASSERT_EQ(android::scportraitRegister(request.get()), 0);
        const char* names[] = {"estimateTime", "runTimeMemSize", "isoIndoorFaceDarklight", "isoOutdoorFaceDarklight",
                               "isoFaceLowLight", "isoFaceLowLightHighNoise", "isoFaceNormalLight", "isoHighIso",
                               "scpFiltergradRatioHighIso", "scpHighgradPerMovingScene", "scpBrightAveLowLight",
                               "scpHighgradPerOutOfFocus", "scpFiltergradRatioOutOfFocus", "scpFaceHighYaw",
                               "scpFaceLowYaw"};
        std::string line = "SCPortrait";
        for (size_t i = 0; i < fifteen.size(); ++i) {
            char field[96];
            // The float is widened before printing, so 350.7f appears as 350.700012. The expected
            // line must be made from the same floats, not from the decimal literals.
            std::snprintf(field, sizeof(field), ", %s: %f", names[i], double(fifteen[i]));
            line += field;
        }
        EXPECT_EQ(log.at("INFO", line), 1u) << line;
    }
    EXPECT_EQ(android::scportrait::tuning().isoHighIso, 400.0f);
    EXPECT_EQ(android::scportrait::tuning().scpFaceLowYaw, -20.0f);
    DIZJsonParser::clearJsonValues();
    // With the JSON values gone the register finds nothing to read. It leaves the record alone and
    // does not go back to the default 3000.
    ASSERT_EQ(android::scportraitRegister(request.get()), 0);
    EXPECT_EQ(android::scportrait::tuning().isoHighIso, 400.0f) << "the last value read is kept";
}

// The estimate a process starts from (480 ms) shows in its first report; the fixture resets it,
// so the report runs in a fresh process.
TEST(ScpLoadTime, FirstReportOfAProcessStartsFrom480) {
    // In this style the death test runs the program again for the child, so the estimate has its
    // initial value there. A plain fork would inherit whatever earlier tests had left.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto firstReport = [] {
        // 3000 microseconds count as 3 ms, so the first report is (480 + 3) / 2 = 241 in whole
        // numbers.
        android::scportrait::lastRunMicros() = 3000;
        android::AlgoInfoData info{4000, 3000, 1, 0, 0};
        android::scportraitGetInfoFunc(&info);
        return info.processTimeEstimate;
    };
    // The child can hand its result back only through the exit code: 0 when the estimate matched,
    // 1 otherwise. _Exit ends it without running destructors or exit handlers.
    EXPECT_EXIT(std::_Exit(firstReport() == (480 + 3) / 2 ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST_F(ScpEntries, GetInfoHalvesTowardsTheLastRunAndSizesTheMemory) {
    android::AlgoInfoData info{4000, 3000, 1, 0, 0};
    EXPECT_EQ(android::scportraitGetInfoFunc(&info), 0);
    // The estimate is the mean of the previous one and the last run in ms. Starting from 480 with
    // no run it gives 240, then 120, and with a run of 2000 ms (120 + 2000) / 2 = 1060.
    EXPECT_EQ(info.processTimeEstimate, 240);
    EXPECT_EQ(info.runTimeMemSize, 188);
    EXPECT_EQ(android::scportraitGetInfoFunc(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 120);
    android::scportrait::lastRunMicros() = 2000000;
    EXPECT_EQ(android::scportraitGetInfoFunc(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 1060);

    // 4095 x 4097 is 16777215, the last size that gets a computed figure; 4096 x 4096 below is one
    // pixel more.
    android::AlgoInfoData edge{4095, 4097, 1, 0, 77};  // 0xFFFFFF pixels: still sized
    android::scportraitGetInfoFunc(&edge);
    EXPECT_EQ(edge.runTimeMemSize, 247);
    android::AlgoInfoData big{4096, 4096, 1, 0, 77};
    android::scportraitGetInfoFunc(&big);
    EXPECT_EQ(big.runTimeMemSize, 77) << "above 0xFFFFFF pixels the host's figure stays";
    // A tuning value takes precedence even above the pixel limit, and its fraction is dropped:
    // 350.7 is reported as 350.
    android::scportrait::tuning().runTimeMemSize = 350.7f;
    android::scportraitGetInfoFunc(&big);
    EXPECT_EQ(big.runTimeMemSize, 350);
    // A null record is not reported as an error.
    EXPECT_EQ(android::scportraitGetInfoFunc(nullptr), 0);
}

}  // namespace
