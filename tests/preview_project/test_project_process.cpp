// The processing hooks of 51203 and 51327: the boost action of a realtime job, the scheduling
// events of a deferred one, the request's crop type, and the release after processing.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZQmv.h"
#include "DIZTunelo.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "ProjectRig.h"
#include "TraceCounters.h"
#include "dizandroid/PropertyTable.h"

namespace {

using Tree = DizPreviewDecisionTree;

// The singletons, the JSON values and the properties are shared by the whole process, so a test's
// leftovers would reach the next one. Clearing them on both sides lets a test count calls and
// journal entries from zero.
class ProjectProcess : public ::testing::Test {
protected:
    void SetUp() override {
        DIZJsonParser::clearJsonValues();
        android::DIZTunelo::clearCalls();
        android::DIZQmv::getInstance()->clearJournal();
    }
    // Properties and the decision tree's process state are reset here and not in SetUp, so a test
    // that sets a property relies on this running after it, also when an ASSERT has ended the test
    // early.
    void TearDown() override {
        dizandroid::clearProperties();
        android::DIZTunelo::clearCalls();
        android::DIZQmv::getInstance()->clearJournal();
        DIZJsonParser::clearJsonValues();
        Tree::resetProcessState();
    }
};

// A request of the processing hooks on a live Tunelo client; 2048 MiB is the memory trigger.
struct ProcessRequest : ClientRequest {
    // The parameters go to the base unchanged, and the holder then gets decision_ptr on top of
    // them. With withClient false the hooks have no Tunelo client to call, which the last test
    // uses.
    ProcessRequest(int mode, const std::map<std::string, std::string>& params, bool withClient = true)
        : ClientRequest(mode, params, withClient) {
        holder.setValue("decision_ptr", "1");
    }
};

// The array holds the high trigger first and the low one second, in MiB. Both are 2048 here, so
// tests that use it do not depend on which one the total memory selects.
constexpr const char* kTriggers = R"({"com.tavro.diz.params.availmemory.trigger": [2048, 2048]})";
// One byte above the trigger: 2048 * 1048576 = 2147483648. The comparison is strict, so a row with
// 2147483648 itself does not count as enough memory.
constexpr const char* kEnough = "2147483649";

// Runs each row in each of the six projects and checks the log lines that show the inputs of the
// decision, the one hint acquired, and its release by afterProcess.
TEST_F(ProjectProcess, RealtimeBoostActionByRule) {
    struct Case {
        int mode;
        std::map<std::string, std::string> params;
        // The index is the project's place in kProjectCodes, so the columns must keep that order.
        int action[kProjects];  // 51203, 51327, 52813, 51406, 53041, 51425
    };
    // Some rows fix the precedence of the rules. High IO pressure gives 0 although type 60 alone
    // gives 7, and a CPU load at the threshold gives 0 before the AIS state can give 5. The
    // threshold itself counts as loaded: 86 gives 0, 85 gives 5. Job levels 0 and 6 are handled
    // like a job without a level, as realtime.
    const Case cases[] = {
        {0, {{"is_io_pressure_high", "1"}, {"capture_feature_type", "60"}}, {0, 0, 0, 0, 0, 0}},
        {0, {{"cpu_loading", "86"}, {"ais_state", "3"}}, {0, 0, 0, 0, 0, 0}},
        {0, {{"cpu_loading", "85"}, {"ais_state", "3"}}, {5, 5, 5, 5, 5, 5}},
        // Capture mode 2 and the turbo-HDR types raise the CPU threshold to 95.
        {2, {{"cpu_loading", "94"}, {"ais_state", "3"}}, {5, 5, 5, 5, 5, 5}},
        {2, {{"cpu_loading", "95"}, {"ais_state", "3"}}, {0, 0, 0, 0, 0, 0}},
        {0, {{"cpu_loading", "94"}, {"ais_state", "3"}, {"capture_feature_type", "56"}}, {5, 5, 5, 5, 5, 5}},
        {0, {{"cpu_loading", "94"}, {"ais_state", "3"}, {"capture_feature_type", "61"}}, {5, 5, 5, 5, 5, 5}},
        {2, {{"capture_feature_type", "60"}}, {7, 8, 7, 7, 7, 7}},
        {0, {{"capture_feature_type", "60"}}, {7, 7, 7, 7, 7, 7}},
        {0, {{"capture_feature_type", "63"}}, {7, 7, 7, 7, 7, 7}},
        {0, {{"capture_feature_type", "77"}}, {0, 7, 0, 0, 0, 0}},  // 51203: no rule, the base's action 0
        {2, {{"avai_memory", kEnough}, {"super_night_scene", "4"}}, {8, 8, 8, 8, 8, 8}},
        {0, {{"avai_memory", kEnough}, {"super_night_scene", "1"}}, {7, 7, 7, 7, 7, 7}},
        {0, {{"avai_memory", kEnough}, {"super_night_scene", "2"}}, {0, 0, 0, 0, 0, 0}},
        {0, {{"avai_memory", "2147483648"}, {"super_night_scene", "4"}}, {0, 0, 0, 0, 0, 0}},
        {0, {{"job_level", "0"}, {"capture_feature_type", "60"}}, {7, 7, 7, 7, 7, 7}},
        {0, {{"job_level", "6"}, {"capture_feature_type", "60"}}, {7, 7, 7, 7, 7, 7}},
    };
    for (int p = 0; p < kProjects; ++p) {
        for (size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            ProjectRig r(kProjectCodes[p], kTriggers);
            // One MiB of total memory is far below the 14000 MiB limit, so the low trigger
            // applies. The log shows total memory as MiB times 1000000, hence 1000000 for these
            // 1048576 bytes.
            r.init(c.mode, {{"total_memory", "1048576"}});
            ProcessRequest q(c.mode, c.params);
            // Drops anything recorded while the rig was set up, so that the single call expected
            // below can only come from beforeProcess.
            android::DIZTunelo::clearCalls();
            // The masks and the capture must be in place before the hook runs, since two of its
            // INFO lines are checked below.
            LogMasksOn masks;
            LogCapture cap;
            const int64_t handle = r.rig.decision->beforeProcess(&q.request);
            const std::vector<LogLine> lines = cap.take();
            const auto calls = android::DIZTunelo::calls();
            const std::string at = std::string(kProjectCodes[p]) + " row " + std::to_string(i);
            // Gives a row's parameter, or the text the log shows when the request lacks it: "-1"
            // for the CPU load and the IO pressure, "0" for the available memory and the feature
            // type.
            auto value = [&](const char* key, const char* otherwise) {
                auto it = c.params.find(key);
                return it != c.params.end() ? it->second : std::string(otherwise);
            };
            const std::string avail = value("avai_memory", "0"), ft = value("capture_feature_type", "0");
            // One MiB of total memory; the 2048 MiB trigger.
            EXPECT_EQ(linesAt(lines, "INFO", std::string("isUseTHDRAction:") + (avail == kEnough ? "1" : "0") + ", availMem " + avail +
                                                 ", totalMem:1000000, availMemSizeTrigger:2147483648"),
                      1u)
                << at;
            // The rear bokeh mode and the turbo-HDR types (77 in 51327 only) take 95.
            const bool heavy = c.mode == 2 || ft == "56" || ft == "60" || ft == "61" || ft == "63" || (ft == "77" && p == 1);
            // This line is expected in every row, also where IO pressure or CPU load settles the
            // action. Row 0, for example, logs a load of -1, a pressure of 1 and a threshold of
            // 95, because its type is 60.
            EXPECT_EQ(linesAt(lines, "INFO", "docapture cpuLoading: " + value("cpu_loading", "-1") + ", isIOPressureHigh: " +
                                                 value("is_io_pressure_high", "-1") + ", cpuThreshold:[" + (heavy ? "95" : "86") + "]"),
                      1u)
                << at;
            // An ASSERT, because calls[0] is read next and an empty list would make that
            // undefined.
            ASSERT_EQ(calls.size(), 1u) << at;
            EXPECT_EQ(calls[0].action, c.action[p]) << at;
            EXPECT_EQ(calls[0].durationMs, 8000) << at;
            // The returned handle is stored as decimal text under capture_request. This is how it
            // reaches afterProcess, which ends the hint and removes the key, so the two hooks must
            // be given the same request.
            EXPECT_EQ(q.holder.getValue("capture_request"), std::to_string(handle)) << at;
            EXPECT_EQ(q.holder.getValue("algo_inner_vrms_enable"), "1") << at;
            EXPECT_EQ(r.rig.decision->afterProcess(&q.request), 0) << at;
            EXPECT_EQ(android::DIZTunelo::activeHints(), 0u) << at;
            EXPECT_FALSE(q.holder.hasValue("capture_request")) << at;
        }
    }
}

// A named action of the property replaces every rule of a realtime job.
TEST_F(ProjectProcess, NamedActionReplacesTheRules) {
    dizandroid::clearProperties();
    // Set before the rigs are built and kept for all projects. The request below would otherwise
    // take action 5, so a hint carrying the name shows that the property came first.
    dizandroid::setProperty("persist.camera.diz.vrms.action.beforeProcess", "boost_process");
    for (int p = 0; p < kProjects; ++p) {
        ProjectRig r(kProjectCodes[p], kTriggers);
        r.init(0, {{"total_memory", "1048576"}});
        ProcessRequest q(0, {{"cpu_loading", "85"}, {"ais_state", "3"}});  // the rules' action 5
        android::DIZTunelo::clearCalls();
        const int64_t handle = r.rig.decision->beforeProcess(&q.request);
        const auto calls = android::DIZTunelo::calls();
        ASSERT_EQ(calls.size(), 1u) << kProjectCodes[p];
        // The hint is identified by its name here, not by a number. Its duration, the stored
        // handle and the release stay the same as for a numbered action.
        EXPECT_EQ(calls[0].actionName, "boost_process") << kProjectCodes[p];
        EXPECT_EQ(calls[0].durationMs, 8000) << kProjectCodes[p];
        EXPECT_EQ(q.holder.getValue("capture_request"), std::to_string(handle)) << kProjectCodes[p];
        r.rig.decision->afterProcess(&q.request);
    }
    dizandroid::clearProperties();
}

// The memory trigger: the low one below 14000 MiB of total memory, the high one from it.
TEST_F(ProjectProcess, MemoryTriggerByTotalMemory) {
    // Two different triggers make the choice visible: 4096 is the high one and 2048 the low one.
    const char* triggers = R"({"com.tavro.diz.params.availmemory.trigger": [4096, 2048]})";
    const long long MiB = 1048576;
    for (int p = 0; p < kProjects; ++p) {
        // The two totals lie on either side of the limit. 14000 itself already takes the high
        // trigger. In bytes they exceed 32 bits, so the arithmetic is done in long long.
        for (const long long total : {13999LL, 14000LL}) {
            ProjectRig r(kProjectCodes[p], triggers);
            r.init(0, {{"total_memory", std::to_string(total * MiB)}});
            ProcessRequest q(0, {});
            LogMasksOn masks;
            LogCapture cap;
            r.rig.decision->beforeProcess(&q.request);
            // For 13999 MiB the log shows a total of 13999000000 and a trigger of 2147483648; for
            // 14000 MiB it shows 14000000000 and 4294967296. The request gives no available
            // memory, so isUseTHDRAction stays 0 in both.
            const long long trigger = (total < 14000 ? 2048 : 4096) * MiB;
            EXPECT_EQ(linesAt(cap.take(), "INFO", "isUseTHDRAction:0, availMem 0, totalMem:" + std::to_string(total * 1000000) +
                                                      ", availMemSizeTrigger:" + std::to_string(trigger)),
                      1u)
                << kProjectCodes[p] << " " << total;
            r.rig.decision->afterProcess(&q.request);
        }
    }
}

// The debug CPU threshold, when properties may be read and it is not 0, replaces the default 86:
// at a load of 80 a threshold of 75 takes the light action 0 before the AIS state's 5.
TEST_F(ProjectProcess, DebugCpuThresholdReplacesTheDefault) {
    // The load is 80 in all three rows. Against 86 it is light enough for the AIS state's action
    // 5; against 75 it is too high and gives 0. The first row shows that the property has no
    // effect while reading is off, the last that "0" means no override.
    const struct {
        bool props;
        const char* value;
        const char* threshold;
        int action;
    } rows[] = {{false, "75", "86", 5}, {true, "75", "75", 0}, {true, "0", "86", 5}};
    for (int p = 0; p < kProjects; ++p) {
        for (const auto& row : rows) {
            const std::string at = std::string(kProjectCodes[p]) + " " + row.value + (row.props ? " read" : " not read");
            ProjectRig r(kProjectCodes[p], kTriggers);
            r.init(0, {{"total_memory", "1048576"}});
            ProcessRequest q(0, {{"cpu_loading", "80"}, {"ais_state", "3"}});
            // The flag and the property are set after init, so the hook must read them at the time
            // of the call and not keep a value from set-up.
            g_PropEnableFlag = row.props;
            dizandroid::setProperty("vendor.camera.beforeProcess.heavy.cpuThreshold", row.value);
            android::DIZTunelo::clearCalls();
            LogMasksOn masks;
            LogCapture cap;
            r.rig.decision->beforeProcess(&q.request);
            const std::vector<LogLine> lines = cap.take();
            // The global flag is put back before the checks, because the ASSERT below leaves the
            // test at once on failure and would otherwise leave property reading on for later
            // tests.
            g_PropEnableFlag = false;
            dizandroid::setProperty("vendor.camera.beforeProcess.heavy.cpuThreshold", "");
            EXPECT_EQ(linesAt(lines, "INFO",
                              std::string("docapture cpuLoading: 80, isIOPressureHigh: -1, cpuThreshold:[") + row.threshold + "]"),
                      1u)
                << at;
            const auto calls = android::DIZTunelo::calls();
            ASSERT_EQ(calls.size(), 1u) << at;
            EXPECT_EQ(calls[0].action, row.action) << at;
            r.rig.decision->afterProcess(&q.request);
        }
    }
}

// A deferred job acquires Qmv events in place of a Tunelo hint. Each row checks which events a
// project takes for the job level, mode, feature type and free memory, and that afterProcess
// releases the stored one.
TEST_F(ProjectProcess, DeferredJobEventsAndTheirRelease) {
    struct Case {
        int mode, level, featureType;
        // The first two rows sit on the limit 51327 uses for a level-1 job. At 2700000 it acquires
        // 203 for 300 and then 217 for 8000; at 2699999 it acquires 203 alone for 8000. The other
        // projects take 217 either way.
        long memAvailable;
        std::vector<std::string> acquired[kProjects];  // "event value", the last one's handle stored
        bool stored;
    };
    // Levels 1 and 2 acquire events; levels 3 and 4 acquire none and store no handle. At level 2,
    // 51327 takes 421 in modes 0 and 1 but 218 in mode 2.
    const Case cases[] = {
        {0, 1, 0, 2700000,
         {{"217 8000"}, {"203 300", "217 8000"}, {"217 8000"}, {"217 8000"}, {"217 8000"}, {"217 8000"}}, true},
        {0, 1, 0, 2699999, {{"217 8000"}, {"203 8000"}, {"217 8000"}, {"217 8000"}, {"217 8000"}, {"217 8000"}}, true},
        {1, 2, 0, 0, {{"218 12000"}, {"421 8000"}, {"218 12000"}, {"218 12000"}, {"218 12000"}, {"218 8000"}}, true},
        {2, 2, 0, 0, {{"218 12000"}, {"218 8000"}, {"218 12000"}, {"218 12000"}, {"218 12000"}, {"218 8000"}}, true},
        // MFNR captures take event 55 in 52813; 51425 acquires event 218 with 8000.
        {0, 1, 3, 0, {{"217 8000"}, {"203 8000"}, {"55 8000"}, {"217 8000"}, {"217 8000"}, {"217 8000"}}, true},
        {0, 2, 3, 0, {{"218 12000"}, {"421 8000"}, {"55 12000"}, {"218 12000"}, {"218 12000"}, {"218 8000"}}, true},
        {0, 3, 0, 0, {{}, {}, {}, {}, {}, {}}, false},
        {0, 4, 0, 0, {{}, {}, {}, {}, {}, {}}, false},
    };
    const char* const* codes = kProjectCodes;
    for (int p = 0; p < kProjects; ++p) {
        for (size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            // Set before the rig is built and given anew for each run, since the host's answer is
            // shared and the rows need different amounts.
            DizHostAnswers::setSystemMemInfo("MemAvailable", c.memAvailable);
            ProjectRig r(codes[p]);
            r.init(c.mode);
            ProcessRequest q(c.mode, {{"job_level", std::to_string(c.level)},
                                      {"capture_feature_type", std::to_string(c.featureType)}});
            android::DIZQmv* qmv = android::DIZQmv::getInstance();
            qmv->clearJournal();
            android::DIZTunelo::clearCalls();
            const std::string at = std::string(codes[p]) + " row " + std::to_string(i);
            LogMasksOn masks;
            LogCapture cap;
            // No hint is acquired for a deferred job, so the result is -1, and the same value is
            // written to capture_request.
            EXPECT_EQ(r.rig.decision->beforeProcess(&q.request), -1) << at;
            // 51327 reads the free memory for a level-1 job.
            EXPECT_EQ(linesAt(cap.take(), "INFO", "before defer process availableMem: " + std::to_string(c.memAvailable)),
                      p == 1 && c.level == 1 ? 1u : 0u)
                << at;
            EXPECT_EQ(q.holder.getValue("capture_request"), "-1") << at;
            EXPECT_TRUE(android::DIZTunelo::calls().empty()) << at;
            const auto journal = qmv->journal();
            // The count must match before the entries are compared by index, as the loop runs over
            // the journal and reads the row's list with the same k.
            ASSERT_EQ(journal.size(), c.acquired[p].size()) << at;
            // rfind with position 0 tests for a prefix. An entry reads like "acquire 217 8000 -> "
            // followed by the handle, which differs from run to run and is left out of this
            // comparison.
            for (size_t k = 0; k < journal.size(); ++k)
                EXPECT_EQ(journal[k].rfind("acquire " + c.acquired[p][k] + " -> ", 0), 0u) << at << ": " << journal[k];
            // Filled with -7, a value no check expects, so an element that getArray left untouched
            // would fail the comparisons with 0.
            long long handles[3] = {-7, -7, -7};
            const bool stored = q.holder.hasValue("qmv_dfc_handle");
            EXPECT_EQ(stored, c.stored) << at;
            if (stored) {
                q.holder.getArray<long long>("qmv_dfc_handle", handles, 3);
                // The handle is the text after the last space of the last entry. In 51327's first
                // row that is event 217; the handle of 203, acquired before it for 300, is not in
                // the array, and one release follows for two acquired events.
                const std::string& last = journal.back();
                EXPECT_EQ(std::to_string(handles[0]), last.substr(last.rfind(' ') + 1)) << at;
                EXPECT_EQ(handles[1], 0) << at;
                EXPECT_EQ(handles[2], 0) << at;
            }
            // Cleared between the hooks, so that what follows is the work of afterProcess alone.
            qmv->clearJournal();
            r.rig.decision->afterProcess(&q.request);
            const auto released = qmv->journal();
            if (stored) {
                ASSERT_EQ(released.size(), 1u) << at;
                EXPECT_EQ(released[0], "release " + std::to_string(handles[0])) << at;
            } else {
                EXPECT_TRUE(released.empty()) << at;
            }
            // The key is gone after processing, whether or not an event had been stored.
            EXPECT_FALSE(q.holder.hasValue("qmv_dfc_handle")) << at;
        }
    }
}

TEST_F(ProjectProcess, DeferredEventKeptAsTheHostHandsItBack) {
    // A refused event's handle (-1) is stored all the same; the release skips it.
    for (const char* code : {"51203", "51327", "52813", "51406", "53041", "51425", "51516"}) {
        for (const char* level : {"1", "2"}) {
            // With 0 free memory 51327 takes a single event at level 1 too, so the refused handle
            // is the one that gets stored in every project.
            DizHostAnswers::setSystemMemInfo("MemAvailable", 0);
            ProjectRig r(code);
            r.init(0);
            ProcessRequest q(0, {{"job_level", level}});
            android::DIZQmv* qmv = android::DIZQmv::getInstance();
            qmv->clearJournal();
            // Makes the next acquire return -1, as the host does when it refuses an event.
            qmv->setNextHandle(-1);
            const std::string at = std::string(code) + " level " + level;
            EXPECT_EQ(r.rig.decision->beforeProcess(&q.request), -1) << at;
            // The three-element array is kept as text, with the handle first and the unused places
            // 0.
            EXPECT_EQ(q.holder.getValue("qmv_dfc_handle"), "[-1, 0, 0]") << at;
            qmv->clearJournal();
            EXPECT_EQ(r.rig.decision->afterProcess(&q.request), 0) << at;
            EXPECT_TRUE(qmv->journal().empty()) << at;
            EXPECT_FALSE(q.holder.hasValue("qmv_dfc_handle")) << at;
            // The setting belongs to the shared instance and would outlast this test, so it goes
            // back to 1, a handle that is released normally.
            qmv->setNextHandle(1);
        }
    }
}

// The CPU load is traced for realtime and deferred jobs alike, while the free memory is traced by
// 51327 at level 1 alone. The expected text lists a counter's values separated by commas, with "-"
// for a counter that was not written.
TEST_F(ProjectProcess, TraceCountersOfTheProcessingHooks) {
    struct Case {
        const char* code;
        const char* level;
        const char* memAvail;  // "DeferProcMemAvai": only 51327's first deferred level
    };
    const Case cases[] = {
        {"51203", "5", "-"}, {"51327", "5", "-"}, {"52813", "0", "-"}, {"51406", "5", "-"},
        {"53041", "5", "-"}, {"51425", "5", "-"}, {"51516", "5", "-"}, {"51609", "5", "-"},
        {"51327", "1", "2700000,0"}, {"51327", "2", "-"}, {"51203", "1", "-"},
    };
    for (const Case& c : cases) {
        DizHostAnswers::setSystemMemInfo("MemAvailable", 2700000);
        ProjectRig r(c.code);
        r.init(0);
        // The library's own switch has to be on before the hook runs. It is a global, so it is
        // turned off again at the end of each row, which the part after the loop relies on.
        g_dizInterfaceLogInfo.traceSwitch = 1;
        ProcessRequest q(0, {{"job_level", c.level}, {"cpu_loading", "42"}});
        TraceCounters counters;
        r.rig.decision->beforeProcess(&q.request);
        const std::string at = std::string(c.code) + " level " + c.level;
        EXPECT_EQ(counters.values("cpuLoading_beforeProcess"), "42") << at;
        EXPECT_EQ(counters.values("DeferProcMemAvai"), c.memAvail) << at;
        g_dizInterfaceLogInfo.traceSwitch = 0;
        r.rig.decision->afterProcess(&q.request);
    }
    // The library's trace switch off: no counter, the camera tag on or not.
    ProjectRig r("51327");
    r.init(0);
    // The same project and level that write both counters in the loop, so a "-" for each here
    // comes from the switch and not from the kind of job.
    ProcessRequest q(0, {{"job_level", "1"}, {"cpu_loading", "42"}});
    TraceCounters counters;
    r.rig.decision->beforeProcess(&q.request);
    EXPECT_EQ(counters.values("cpuLoading_beforeProcess"), "-");
    EXPECT_EQ(counters.values("DeferProcMemAvai"), "-");
    r.rig.decision->afterProcess(&q.request);
}

// afterProcess is called without beforeProcess on a hand-made array, which shows that the release
// depends on the stored handles alone. Handles from 1 up are released in array order, 0 and
// negative ones are skipped, and the key is removed in each case.
TEST_F(ProjectProcess, StoredEventsFromOneOnAreReleased) {
    struct Case {
        long long stored[3];
        std::vector<std::string> released;  // in array order
    };
    const Case cases[] = {
        {{1, 0, 0}, {"release 1"}},
        {{0, 7, 1}, {"release 7", "release 1"}},
        {{-1, 0, -9}, {}},
    };
    for (const char* code : {"51203", "51327"}) {
        for (size_t i = 0; i < std::size(cases); ++i) {
            ProjectRig r(code);
            r.init(0);
            ProcessRequest q(0, {});
            long long stored[3] = {cases[i].stored[0], cases[i].stored[1], cases[i].stored[2]};
            q.holder.setArray<long long>("qmv_dfc_handle", stored, 3);
            android::DIZQmv::getInstance()->clearJournal();
            EXPECT_EQ(r.rig.decision->afterProcess(&q.request), 0) << code << " row " << i;
            // The whole journal is compared, so an extra release or a changed order fails as well:
            // {0, 7, 1} must give 7 before 1.
            EXPECT_EQ(android::DIZQmv::getInstance()->journal(), cases[i].released) << code << " row " << i;
            EXPECT_FALSE(q.holder.hasValue("qmv_dfc_handle")) << code << " row " << i;
        }
    }
}

// 51516 has its own table because it differs from the others: a level-2 job takes 218 for 8000,
// and mode 2 with type 60 gives action 7, where 51327 gives 8.
TEST_F(ProjectProcess, HintsAndDeferredEventsOf51516) {
    struct Case {
        int mode;
        std::map<std::string, std::string> params;
        int action;                         // -1: none (a deferred job)
        std::vector<std::string> acquired;  // "event value"
    };
    // The CPU rows show the limit of 95 in mode 2: 95 gives 0 and 94 gives 5. An unknown load of
    // -1 counts as light and lets the AIS state decide. The memory rows differ by one byte around
    // the trigger and give 7 or 0.
    const Case cases[] = {
        {2, {{"capture_feature_type", "60"}}, 7, {}},
        {0, {{"capture_feature_type", "51"}}, 7, {}},
        {0, {{"capture_feature_type", "48"}}, 0, {}},  // no turbo-HDR type: the base's action
        {2, {{"cpu_loading", "95"}, {"ais_state", "3"}}, 0, {}},
        {2, {{"cpu_loading", "94"}, {"ais_state", "3"}}, 5, {}},
        {0, {{"cpu_loading", "-1"}, {"ais_state", "3"}}, 5, {}},
        {2, {{"avai_memory", kEnough}, {"super_night_scene", "4"}}, 8, {}},
        {0, {{"avai_memory", kEnough}, {"super_night_scene", "1"}}, 7, {}},
        {0, {{"avai_memory", "2147483648"}, {"super_night_scene", "1"}}, 0, {}},
        {0, {{"job_level", "1"}}, -1, {"217 8000"}},
        {0, {{"job_level", "2"}}, -1, {"218 8000"}},
        {0, {{"job_level", "3"}}, -1, {}},
        {0, {{"job_level", "4"}}, -1, {}},
        {0, {{"job_level", "0"}, {"capture_feature_type", "72"}}, 7, {}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        ProjectRig r("51516", kTriggers);
        r.init(c.mode, {{"total_memory", "1048576"}});
        ProcessRequest q(c.mode, c.params);
        android::DIZQmv* qmv = android::DIZQmv::getInstance();
        qmv->clearJournal();
        android::DIZTunelo::clearCalls();
        const int64_t handle = r.rig.decision->beforeProcess(&q.request);
        const auto calls = android::DIZTunelo::calls();
        // Holds for both kinds of job: a hint's handle for a realtime one, "-1" for a deferred
        // one.
        EXPECT_EQ(q.holder.getValue("capture_request"), std::to_string(handle)) << i;
        if (c.action < 0) {
            EXPECT_EQ(handle, -1) << i;
            EXPECT_TRUE(calls.empty()) << i;
        } else {
            ASSERT_EQ(calls.size(), 1u) << i;
            EXPECT_EQ(calls[0].action, c.action) << i;
            EXPECT_EQ(calls[0].durationMs, 8000) << i;
        }
        const auto journal = qmv->journal();
        ASSERT_EQ(journal.size(), c.acquired.size()) << i;
        for (size_t k = 0; k < journal.size(); ++k)
            EXPECT_EQ(journal[k].rfind("acquire " + c.acquired[k] + " -> ", 0), 0u) << i << ": " << journal[k];
        // The array is written when an event was acquired and is absent otherwise, as for levels 3
        // and 4.
        EXPECT_EQ(q.holder.hasValue("qmv_dfc_handle"), !c.acquired.empty()) << i;
        EXPECT_EQ(r.rig.decision->afterProcess(&q.request), 0) << i;
        EXPECT_FALSE(q.holder.hasValue("qmv_dfc_handle")) << i;
        EXPECT_EQ(android::DIZTunelo::activeHints(), 0u) << i;
    }
    // The turbo-HDR feature types take threshold 95 and action 7; every other type 86 and the base's 0.
    const std::set<int> thdr = {51, 56, 58, 60, 61, 62, 63, 64, 72};
    // Runs through all types from 0 to 99, so a type wrongly added to the rule is found as well as
    // a missing one. Type 77, which 51327 counts as turbo-HDR, must give 86 and 0 here.
    for (int ft = 0; ft < 100; ++ft) {
        ProjectRig r("51516", kTriggers);
        r.init(0, {{"total_memory", "1048576"}});
        ProcessRequest q(0, {{"capture_feature_type", std::to_string(ft)}});
        android::DIZTunelo::clearCalls();
        LogMasksOn masks;
        LogCapture cap;
        r.rig.decision->beforeProcess(&q.request);
        const bool heavy = thdr.count(ft) != 0;
        EXPECT_EQ(linesAt(cap.take(), "INFO",
                          std::string("docapture cpuLoading: -1, isIOPressureHigh: -1, cpuThreshold:[") + (heavy ? "95" : "86") + "]"),
                  1u)
            << ft;
        const auto calls = android::DIZTunelo::calls();
        ASSERT_EQ(calls.size(), 1u) << ft;
        // No load, AIS state or memory is given, so the feature type alone decides between 7 and
        // 0.
        EXPECT_EQ(calls[0].action, heavy ? 7 : 0) << ft;
        r.rig.decision->afterProcess(&q.request);
    }
}

// The crop type is written by beforeProcess even when there is no client for a hint. Mode 1 gives
// "1" unless the request comes from a camera extension, mode 9 gives "3" for camera 1 but nothing
// for camera 0, and mode 0 gives nothing.
TEST_F(ProjectProcess, CropTypeAndNoClient) {
    struct Case {
        int mode, cameraId;
        bool extension;
        const char* crop;  // "" none
    };
    const Case cases[] = {{1, 0, false, "1"}, {1, 0, true, ""}, {9, 1, false, "3"}, {9, 0, false, ""}, {0, 1, false, ""}};
    for (const char* code : kProjectCodes) {
        for (const Case& c : cases) {
            ProjectRig r(code);
            r.init(c.mode);
            // No Tunelo client: neither the project nor the base calls through one.
            ProcessRequest q(c.mode, {{"is_from_camera_extension", c.extension ? "1" : "0"}}, false);
            // The camera is a field of the request itself and not one of the holder's parameters,
            // so it is set separately, before the hook reads it.
            q.request.cameraId = c.cameraId;
            android::DIZTunelo::clearCalls();
            // The job is a realtime one, so -1 here comes from the absent client; it is still
            // stored in capture_request.
            EXPECT_EQ(r.rig.decision->beforeProcess(&q.request), -1) << code;
            EXPECT_EQ(q.holder.getValue("crop_type"), c.crop) << code << " mode " << c.mode;
            EXPECT_EQ(q.holder.getValue("capture_request"), "-1") << code;
            EXPECT_TRUE(android::DIZTunelo::calls().empty()) << code;
        }
    }
}

}  // namespace
