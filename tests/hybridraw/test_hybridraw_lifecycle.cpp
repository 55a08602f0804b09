// Hybrid raw versions 1 and 2 through the glue (algorithm type 69) on the stand-in library:
// early initialisation and the init record the library receives, register and unregister
// cycles, the model-switch check, estimates, thread priority, the SD-to-GAN counters, and the
// failures of loading and initialising. Each row runs in a child process of its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "DIZAlgoEntries.h"
#include "DIZCmdThread.h"
#include "DIZHostUtils.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "GlueScenario.h"
#include "HybridRawBytes.h"
#include "hybridraw/HybridRawLifecycle.h"
#include "hybridraw/v1/VimoHybridRaw.h"
#include "hybridraw/v2/VimoHybridRawV2.h"
#include "standin_rt.h"

using gluetest::Fixture;
using gluetest::Row;
using gluetest::runRows;
using gluetest::Session;

namespace {

constexpr const char* kLib = "libTZAlgoCamHybridRaw";
constexpr long long kLarge = 10000000001LL;
constexpr long long kSmall = 10000000000LL;

Fixture version(int v) {
    Fixture f;
    f.json = {{"com.tavro.diz.hybridraw.support.version", std::to_string(v)}};
    return f;
}

void request(Session& s, int capMode, long long totalMemory) {
    s.request().capMode = static_cast<android::DIZCapMode>(capMode);
    s.params().setValue("total_memory", std::to_string(totalMemory));
}

// The stand-in's journal lines for symbol, in order.
std::vector<std::string> journal(const char* symbol) {
    std::vector<std::string> out;
    char buf[512];
    for (size_t i = 0; standin_journal_line(kLib, i, buf, sizeof(buf)) >= 0; ++i) {
        if (std::strncmp(buf, symbol, std::strlen(symbol)) == 0) out.emplace_back(buf);
    }
    return out;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += (out.empty() ? "" : " | ") + l;
    return out.empty() ? "none" : out;
}

hrtest::Bytes savedInit(Session& s) {
    std::ifstream in(s.root() + "/standin/libTZAlgoCamHybridRaw.init", std::ios::binary);
    return hrtest::Bytes(std::istreambuf_iterator<char>(in), {});
}

size_t objects() { return DIZMemTrace::outstanding(DIZMemTrace::Kind::Object).count; }

// The object of the version registered now: "none", "loaded" or "inited".
std::string state(int v) {
    using namespace android;
    const bool exists = v == 2 ? hybridraw2::gHybridRawObj != nullptr : hybridraw1::gHybridRawObj != nullptr;
    if (!exists) return "none";
    const bool inited =
        v == 2 ? hybridraw2::gHybridRawObj->config.isInited : hybridraw1::gHybridRawObj->config.isInited;
    return inited ? "inited" : "loaded";
}

TEST(HybridRawLifecycle, RegisterInitialisesAtOnceOnlyAboveTenGigabytes) {
    using namespace android;
    struct Case {
        const char* what;
        int version;
        int capMode;
        bool master;
        long long memory;
        int type;  // -1: no initialisation
    };
    const Case cases[] = {
        {"v1 large", 1, 0, false, kLarge, 0},       {"v1 exactly 10^10", 1, 0, false, kSmall, -1},
        {"v2 rear normal", 2, 0, false, kLarge, 1}, {"v2 master", 2, 33, false, kLarge, 2},
        {"v2 master high", 2, 33, true, kLarge, 5}, {"v2 front", 2, 1, false, kLarge, 0},
        {"v2 exactly 10^10", 2, 0, false, kSmall, -1},
        {"v2 rear night", 2, 4, false, kLarge, 1},  {"v2 street 23", 2, 23, false, kLarge, 1},
        {"v2 street 35", 2, 35, false, kLarge, 1},  {"v2 master 7", 2, 7, false, kLarge, 2},
        {"v2 master 29 high", 2, 29, true, kLarge, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto lines = gluetest::runIsolated(version(c.version), [&](Session& s) {
            setPresentTimeClock([] { return int64_t{5000}; });  // a stopped clock: 0 ms
            DizHostAnswers::setMasterModeHighResolution(c.master);
            request(s, c.capMode, c.memory);
            s.note("register " + std::to_string(hybridRawRegisterItf(&s.request())) + ", " + state(c.version));
            const void* object = c.version == 2 ? static_cast<const void*>(hybridraw2::gHybridRawObj)
                                                : static_cast<const void*>(hybridraw1::gHybridRawObj);
            s.note("object " + std::to_string(DIZMemTrace::allocationSize(object)) + " bytes");
            s.note("inits " + joined(journal("init type")));
            s.note("log " + joined(journal("setLogStatus")));
            const void* events = c.version == 2 ? reinterpret_cast<const void*>(&HRAlgoCallbackV2)
                                                : reinterpret_cast<const void*>(&HRAlgoCallback);
            const void* process = c.version == 2 ? reinterpret_cast<const void*>(&hybridProcessCallback) : nullptr;
            const hrtest::Bytes saved = savedInit(s);
            s.note(saved.empty() ? "no record"
                                 : (saved == hrtest::initRecord(c.type, events, process) ? "record as expected"
                                                                                          : "record differs"));
            // Version 1 refuses to initialise an initialised object.
            if (c.version == 1 && c.type >= 0) s.note("again " + std::to_string(hybridRawInit()));
            if (c.version == 2 && c.type >= 0) {
                // The type by its log name; a second initialisation is refused as done.
                static const char* const kNames[] = {"PICK_FRAME", "NORMAL", "PROFESSION", "", "", "RAW_MAX"};
                const std::string init = "capMode: " + std::to_string(c.capMode) + ", algoType: " +
                                         std::to_string(c.type) + ", algorithmType: HYBRIDRAW_RAW_ALGORITHM_TYPE_" +
                                         kNames[c.type];
                const int again = hybridRawInitV2(&s.request());
                s.note(std::to_string(s.logged(init, ANDROID_LOG_INFO)) + " init line, again " + std::to_string(again) +
                       ", " + std::to_string(s.logged("initAlgo has been done!", ANDROID_LOG_INFO)) + " done line");
            }
            hybridRawUnregisterItf(&s.request());
            // An initialised library's handle is released before the library is closed.
            s.note("after unregister " + state(c.version) + ", " + std::to_string(objects()) + " objects, " +
                   std::to_string(s.standinCalls(kLib, "releaseHandle")) + " release");
            s.note(std::to_string(s.logged("uninitAlgo done.", ANDROID_LOG_INFO)) + " uninit, " +
                   std::to_string(s.logged("hybridRawUnregister time = 0 ms", ANDROID_LOG_INFO)) + " unregister, " +
                   std::to_string(s.logged("hybridRawRegister time = 0 ms", ANDROID_LOG_INFO)) + " register");
        });
        const std::string ptrs = c.version == 2 ? "ptr process=ptr" : "ptr process=null";
        const std::string bytes = c.version == 2 ? "object 504 bytes" : "object 488 bytes";
        // Only the second version says it uninitialised.
        const std::string uninit = std::string(c.type >= 0 && c.version == 2 ? "1" : "0") + " uninit, 1 unregister, 1 register";
        if (c.type < 0) {
            EXPECT_EQ(lines, (std::vector<std::string>{"register 0, loaded", bytes, "inits none", "log none", "no record",
                                                       "after unregister none, 1 objects, 0 release", uninit}));
        } else {
            std::vector<std::string> want{"register 0, inited", bytes,
                                          "inits init type=" + std::to_string(c.type) + " event=" + ptrs,
                                          "log setLogStatus(31)", "record as expected"};
            want.push_back(c.version == 2 ? "1 init line, again 0, 1 done line" : "again -1");
            want.push_back("after unregister none, 1 objects, 1 release");
            want.push_back(uninit);
            EXPECT_EQ(lines, want);
        }
    }
}

// Version 1's uninit releases the library's handle but keeps the object loaded, so a later init
// starts the library again; on an object never initialised it does nothing.
TEST(HybridRawLifecycle, UninitKeepsTheObjectLoadedForTheNextInit) {
    using namespace android;
    for (const long long memory : {kLarge, kSmall}) {
        SCOPED_TRACE(memory);
        const auto lines = gluetest::runIsolated(version(1), [&](Session& s) {
            request(s, 0, memory);
            s.note("register " + std::to_string(hybridRawRegisterItf(&s.request())) + ", " + state(1));
            s.note("uninit " + std::to_string(hybridRawUninit()) + ", " + state(1) + ", " +
                   std::to_string(s.standinCalls(kLib, "releaseHandle")) + " release");
            s.note("init " + std::to_string(hybridRawInit()) + ", " + state(1) + ", " +
                   std::to_string(journal("init type").size()) + " inits");
            hybridRawUnregisterItf(&s.request());
        });
        if (memory == kLarge) {
            EXPECT_EQ(lines, (std::vector<std::string>{"register 0, inited", "uninit 0, loaded, 1 release",
                                                       "init 0, inited, 2 inits"}));
        } else {
            EXPECT_EQ(lines, (std::vector<std::string>{"register 0, loaded", "uninit 0, loaded, 0 release",
                                                       "init 0, inited, 1 inits"}));
        }
    }
}

// A second register keeps the object and refreshes its configuration; unregister and register
// load the library again, and the type of the last initialisation outlives the object.
TEST(HybridRawLifecycle, RegisterTwiceKeepsTheObjectAndUnregisterLetsTheNextOneLoadAgain) {
    using namespace android;
    for (int v : {1, 2}) {
        SCOPED_TRACE(v);
        Fixture f = version(v);
        f.json.push_back({"com.tavro.hybrid.raw.param", "[900, 1500, 12]"});
        f.json.push_back({"com.tavro.diz.hybridraw.thread.priority", "[-3]"});
        const auto lines = gluetest::runIsolated(f, [&](Session& s) {
            auto priority = [v] {
                return v == 2 ? hybridraw2::gHybridRawObj->threadPriority : hybridraw1::gHybridRawObj->threadPriority;
            };
            request(s, 33, kLarge);
            hybridRawRegisterItf(&s.request());
            const void* first = v == 2 ? static_cast<void*>(hybridraw2::gHybridRawObj)
                                       : static_cast<void*>(hybridraw1::gHybridRawObj);
            const int before = priority();
            s.setJson("com.tavro.hybrid.raw.param", "[700, 2500, 6]");
            // The key gone, the refreshed priority is 0.
            s.removeJson("com.tavro.diz.hybridraw.thread.priority");
            const int again = hybridRawRegisterItf(&s.request());
            const void* second = v == 2 ? static_cast<void*>(hybridraw2::gHybridRawObj)
                                        : static_cast<void*>(hybridraw1::gHybridRawObj);
            AlgoInfoData info;
            hybridRawGetInfoItf(&info);
            s.note("second register " + std::to_string(again) + (first == second ? ", same object" : ", new object") +
                   ", " + std::to_string(info.processTimeEstimate) + " ms, priority " + std::to_string(before) +
                   " then " + std::to_string(priority()));
            s.note(std::to_string(s.logged("gHybridRawObj is not null", ANDROID_LOG_ERROR)) + " not-null line");
            hybridRawUnregisterItf(&s.request());
            // Without "total_memory" the device memory is taken as 0.
            request(s, 0, kSmall);
            s.params().removeValue("total_memory");
            s.note("register " + std::to_string(hybridRawRegisterItf(&s.request())) + ", " + state(v) + ", " +
                   std::to_string(s.loggedLine("totalMemory: 0", ANDROID_LOG_INFO)) + " zero-memory line");
            s.note("loads " + std::to_string(s.standinCalls(kLib, "getAlgoAPI")) + ", last type " +
                   std::to_string(hybridraw2::gLastInitAlgoType));
            hybridRawUnregisterItf(&s.request());
        });
        EXPECT_EQ(lines, (std::vector<std::string>{"second register -1, same object, 2500 ms, priority -3 then 0",
                                                   "1 not-null line", "register 0, loaded, 1 zero-memory line",
                                                   std::string("loads 2, last type ") + (v == 2 ? "2" : "0")}));
    }
}

TEST(HybridRawLifecycle, ModelSwitchCheckReinitialisesOnlyWhenTheTypeChanges) {
    using namespace android;
    struct Step {
        int capMode;
        long long memory;
    };
    // logs: texts and the times the checks log them.
    auto row = [](const char* what, bool registered, std::vector<Step> steps, bool master,
                  std::vector<std::string> expected, std::vector<std::pair<std::string, int>> logs = {}) {
        for (const auto& [text, times] : logs) expected.push_back(text + " x" + std::to_string(times));
        Fixture f = version(2);
        f.json.push_back({"com.tavro.hybrid.raw.param", "[900, 1500, 12]"});
        return Row{what, f,
                   [=](Session& s) {
                       DizHostAnswers::setMasterModeHighResolution(master);
                       if (registered) {
                           request(s, steps.front().capMode, kLarge);
                           hybridRawRegisterItf(&s.request());
                       }
                       for (const Step& st : steps) {
                           standin_journal_clear(kLib);
                           request(s, st.capMode, st.memory);
                           const int r = hybridRawCheckSwithModelItf(&s.request());
                           std::string calls;
                           for (const char* sym : {"getAlgoAPI", "algoInitHandle", "releaseHandle"})
                               calls += " " + std::string(sym) + "=" + std::to_string(s.standinCalls(kLib, sym));
                           s.note("check " + std::to_string(st.capMode) + ": " + std::to_string(r) + calls + ", " +
                                  state(2) + ", type " + std::to_string(hybridraw2::gLastInitAlgoType));
                       }
                       AlgoInfoData info;
                       hybridRawGetInfoItf(&info);
                       s.note("estimate " + std::to_string(info.processTimeEstimate) + " ms, priority " +
                              std::to_string(hybridraw2::gHybridRawObj->threadPriority));
                       for (const auto& [text, times] : logs)
                           s.note(text + " x" + std::to_string(s.logged(text, ANDROID_LOG_INFO)));
                       hybridRawUnregisterItf(&s.request());
                   },
                   expected};
    };
    runRows({
        row("same type twice", true, {{0, kLarge}, {0, kLarge}}, false,
            {"check 0: 0 getAlgoAPI=0 algoInitHandle=0 releaseHandle=0, inited, type 1",
             "check 0: 0 getAlgoAPI=0 algoInitHandle=0 releaseHandle=0, inited, type 1", "estimate 1500 ms, priority 0"},
            {{"algoType:1, gLastInitAlgoType:1, capMode:0", 2}, {"do not need to switch HR algo model.", 2}}),
        row("rear normal then master", true, {{0, kLarge}, {33, kLarge}}, false,
            {"check 0: 0 getAlgoAPI=0 algoInitHandle=0 releaseHandle=0, inited, type 1",
             "check 33: 0 getAlgoAPI=0 algoInitHandle=1 releaseHandle=1, inited, type 2", "estimate 1500 ms, priority 0"},
            {{"algoType:2, gLastInitAlgoType:1, capMode:33", 1},
             {"need to swich HR algo model, uninit before scene and init current scene.", 1},
             {"do not need to switch HR algo model.", 1},
             {"released the held handle", 0}}),
        row("rear normal then master high resolution", true, {{0, kLarge}, {33, kLarge}}, true,
            {"check 0: 0 getAlgoAPI=0 algoInitHandle=0 releaseHandle=0, inited, type 1",
             "check 33: 0 getAlgoAPI=0 algoInitHandle=1 releaseHandle=1, inited, type 5", "estimate 1500 ms, priority 0"}),
        row("small memory leaves the library alone", true, {{0, kSmall}, {33, kSmall}}, false,
            {"check 0: 0 getAlgoAPI=0 algoInitHandle=0 releaseHandle=0, inited, type 1",
             "check 33: 0 getAlgoAPI=0 algoInitHandle=0 releaseHandle=0, inited, type 1", "estimate 1500 ms, priority 0"}),
        row("no object: loaded with its defaults", false, {{33, kLarge}}, false,
            {"check 33: 0 getAlgoAPI=1 algoInitHandle=0 releaseHandle=0, loaded, type 0", "estimate 1000 ms, priority 0"}),
    });
}

TEST(HybridRawLifecycle, GetInfoReportsTheObjectsEstimates) {
    using namespace android;
    struct Case {
        const char* what;
        int version;
        bool registered;
        int width, height, count;
        const char* memsize;  // "com.tavro.diz.hybridhdr.runtime.memsize", or null
        std::string expected;
    };
    const Case cases[] = {
        {"v1 4000x3000x6", 1, true, 4000, 3000, 6, nullptr, "2500 ms, 137 MB"},
        {"v2 4000x3000x6", 2, true, 4000, 3000, 6, nullptr, "2500 ms, 137 MB"},
        {"v2 configured memory", 2, true, 4000, 3000, 6, "[1800]", "2500 ms, 1800 MB"},
        {"v1 past 32 bits", 1, true, 12000, 9000, 20, nullptr, "2500 ms, 4119 MB"},
        {"v2 past 64 bits", 2, true, INT32_MAX, INT32_MAX, INT32_MAX, nullptr, "2500 ms, 2147483647 MB"},
        {"v2 negative past 64 bits", 2, true, INT32_MIN, INT32_MAX, INT32_MAX, nullptr,
         "2500 ms, -2147483648 MB"},
        {"v1 without object", 1, false, 4000, 3000, 6, nullptr, "1000 ms, 800 MB"},
        {"v2 without object", 2, false, 4000, 3000, 6, "[1800]", "1000 ms, 800 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f = version(c.version);
        f.json.push_back({"com.tavro.hybrid.raw.param", "[900, 2500, 12]"});
        if (c.memsize != nullptr) f.json.push_back({"com.tavro.diz.hybridhdr.runtime.memsize", c.memsize});
        const auto lines = gluetest::runIsolated(f, [&](Session& s) {
            request(s, 0, kSmall);
            if (c.registered) hybridRawRegisterItf(&s.request());
            AlgoInfoData info;
            info.width = c.width;
            info.height = c.height;
            info.count = c.count;
            const int r = hybridRawGetInfoItf(&info);
            s.note(std::to_string(r) + ": " + std::to_string(info.processTimeEstimate) + " ms, " +
                   std::to_string(info.runTimeMemSize) + " MB, logged " +
                   std::to_string(s.logged("set runTimeMemSize: " + std::to_string(info.runTimeMemSize) +
                                               "M, processTimeEstimate: " + std::to_string(info.processTimeEstimate) +
                                               "ms",
                                           ANDROID_LOG_INFO)));
            s.note("null record " + std::to_string(hybridRawGetInfoItf(nullptr)));
            hybridRawUnregisterItf(&s.request());
        });
        EXPECT_EQ(lines, (std::vector<std::string>{"0: " + c.expected + ", logged 1", "null record 0"}));
    }
}

// Loading and initialising failures: the status and line, no object left, and the next
// register (on a working library) succeeds.
TEST(HybridRawLifecycle, FailedLoadsAndInitsLeaveNoObjectAndTheNextRegisterWorks) {
    using namespace android;
    struct Case {
        const char* what;
        int version;
        std::function<void(Fixture&)> setup;
        long long memory;
        std::string result;
        const char* line;
    };
    auto control = [](const char* json) { return [json](Fixture& f) { f.controls = {{kLib, json}}; }; };
    const std::vector<Case> cases = {
        {"missing library", 1, [](Fixture& f) { f.absent = {"libTZAlgoCamHybridRaw.so"}; }, kSmall, "1",
         "loadAlgoAPI failed: 1"},
        {"no getAlgoAPI", 2, [](Fixture& f) { f.variants = {{"hybridraw-notable", "libTZAlgoCamHybridRaw.so"}}; },
         kSmall, "1", "loadAlgoAPI failed: 1"},
        {"refusing getAlgoAPI", 1, control("{\"status\": {\"getAlgoAPI\": -4}}"), kSmall, "1",
         "loadAlgoAPI failed: 1"},
                // The adapter answers 1 for an init that gave no handle.
        {"v1 failed init", 1, control("{\"fail_init\": -3}"), kLarge, "1", "initAlgo failed: 1"},
        {"v2 failed init", 2, control("{\"fail_init\": -3}"), kLarge, "1", "initAlgo failed: 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f = version(c.version);
        c.setup(f);
        const auto lines = gluetest::runIsolated(f, [&](Session& s) {
            request(s, 0, c.memory);
            const int r = hybridRawRegisterItf(&s.request());
            s.note(std::to_string(r) + ", " + state(c.version) + ", " + std::to_string(objects()) + " objects");
            s.note(std::to_string(s.logged(c.line, ANDROID_LOG_ERROR)) + " line");
            // The adapter keeps a library it opened mapped, so a build without the entry stays in
            // place for this process; the other rows go on with the working library.
            if (!f.variants.empty()) return;
            s.restoreLibrary("libTZAlgoCamHybridRaw.so");
            ::remove((s.root() + "/standin/libTZAlgoCamHybridRaw.json").c_str());
            standin_control_reload(kLib);
            s.note("next " + std::to_string(hybridRawRegisterItf(&s.request())) + ", " + state(c.version));
            hybridRawUnregisterItf(&s.request());
        });
        std::vector<std::string> want{c.result + ", none, 1 objects", "1 line"};
        if (f.variants.empty()) want.push_back(c.memory == kLarge ? "next 0, inited" : "next 0, loaded");
        EXPECT_EQ(lines, want);
    }
}

// A load that fails gives no object back: the object made for it is untracked and destroyed.
struct RefusedLoad : android::DIZAlgoBase_V2 {
    static int destroyed;
    ~RefusedLoad() override { ++destroyed; }
    int loadAlgoAPI(const char*, const char*) override { return 1; }
};
int RefusedLoad::destroyed = 0;

TEST(HybridRawLifecycle, AFailedLoadDestroysItsObject) {
    const size_t native = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    int status = 0;
    EXPECT_EQ(android::hybridraw::createLoaded<RefusedLoad>(488, &status), nullptr);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(RefusedLoad::destroyed, 1);
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, native);
}

TEST(HybridRawLifecycle, TheInitBypassPropertyRefuses) {
    using namespace android;
    // Any non-zero integer bypasses.
    for (const std::pair<int, const char*>& row : {std::pair{1, "1"}, std::pair{2, "1"}, std::pair{1, "-1"}, std::pair{2, "-1"}}) {
        const int v = row.first;
        const char* value = row.second;
        SCOPED_TRACE(std::to_string(v) + " " + value);
        Fixture f = version(v);
        f.propEnable = true;
        f.properties = {{"vendor.camera.hybridraw.init.bypass", value}};
        f.json.push_back({"com.tavro.diz.hybridraw.thread.priority", "[-2]"});
        const auto lines = gluetest::runIsolated(f, [&](Session& s) {
            request(s, 0, kLarge);
            s.note("register " + std::to_string(hybridRawRegisterItf(&s.request())) + ", " + state(v));
            s.note(std::to_string(s.logged("hybridRawinit bypass", ANDROID_LOG_ERROR)) + " bypass line");
            if (v == 2) {
                s.note("check " + std::to_string(hybridRawCheckSwithModelItf(&s.request())) + ", " +
                       std::to_string(s.logged("hybridRawinit bypass.", ANDROID_LOG_ERROR)) + " check line");
                s.note("config " + std::to_string(hybridrawParseConfig(&s.request())) + ", " +
                       std::to_string(s.logged("gHybridRawObj is nullptr", ANDROID_LOG_ERROR)) + " no-object line");
            }
            if (v == 1) {
                // Register stopped before the configuration: the object keeps priority 0.
                DIZCmdThread::clearJournal();
                hybridRawSetThreadPriority();
                size_t calls = 0;
                for (const std::string& l : DIZCmdThread::journal()) calls += l.rfind("setPriority", 0) == 0;
                s.note("init " + std::to_string(hybridRawInit()) + ", " + std::to_string(calls) + " priority calls");
            }
            hybridRawUnregisterItf(&s.request());
        });
        // Version 1 has loaded the library before its initialisation refuses.
        if (v == 1)
            EXPECT_EQ(lines, (std::vector<std::string>{"register -1, loaded", "1 bypass line", "init -1, 0 priority calls"}));
        else
            EXPECT_EQ(lines, (std::vector<std::string>{"register -1, none", "1 bypass line", "check -1, 1 check line",
                                                       "config -1, 1 no-object line"}));
    }
}

// No request: register and the model-switch check refuse and make no object; the type of a
// missing request is the pick-frame one. Neither version initialises without object.
TEST(HybridRawLifecycle, AMissingRequestOrObjectIsRefused) {
    using namespace android;
    for (int v : {1, 2}) {
        SCOPED_TRACE(v);
        const auto lines = gluetest::runIsolated(version(v), [&](Session& s) {
            request(s, 0, kLarge);
            const int r = v == 2 ? hybridRawRegisterV2(nullptr) : hybridRawRegister(nullptr);
            s.note("register " + std::to_string(r) + ", " + state(v) + ", " +
                   std::to_string(s.loggedLine("pParam is null", ANDROID_LOG_ERROR)) + " line");
            if (v == 1) {
                s.note("init " + std::to_string(hybridRawInit()));
                return;
            }
            s.note("check " + std::to_string(hybridRawCheckSwitchModelV2(nullptr)) + ", " + state(v) + ", " +
                   std::to_string(s.loggedLine("pParam is null", ANDROID_LOG_ERROR)) + " lines");
            s.note("type " + std::to_string(hybridrawGetInitType(nullptr)) + ", " +
                   std::to_string(s.loggedMatching("input pParam:(0x0|\\(nil\\))", ANDROID_LOG_ERROR)) + " line");
            s.note("init " + std::to_string(hybridRawInitV2(&s.request())));
        });
        if (v == 1)
            EXPECT_EQ(lines, (std::vector<std::string>{"register -1, none, 1 line", "init -1"}));
        else
            EXPECT_EQ(lines, (std::vector<std::string>{"register -1, none, 1 line", "check -1, none, 2 lines",
                                                       "type 0, 1 line", "init -1"}));
    }
}

// Start-up configuration: only complete values are taken.
TEST(HybridRawLifecycle, ConfigurationKeysAreTakenOnlyWithTheirCount) {
    using namespace android;
    struct Case {
        const char* key;
        const char* value;
        std::string expected;
        std::vector<std::string> lines = {};  // logged once each
    };
    const char* noParam = "com.tavro.hybrid.raw.param is null";
    const char* noPriority = "com.tavro.diz.hybridraw.thread.priority is null";
    const Case cases[] = {
        {"com.tavro.hybrid.raw.param", "[900, 1500]", "800 1000 8 prio 0 vrms 0/1000",
         {"com.tavro.diz.inner.hybridraw.vrms.params is null", noParam, noPriority}},
        {"com.tavro.hybrid.raw.param", "[900, 1500, 12, 4]", "800 1000 8 prio 0 vrms 0/1000", {noParam}},
        {"com.tavro.hybrid.raw.param", "[900, 1500, 12]", "900 1500 12 prio 0 vrms 0/1000",
         {"get runtime memory size 900M, process time 1500ms, minMemory 12G", noPriority}},
        {"com.tavro.diz.hybridraw.thread.priority", "[-4, 3]", "800 1000 8 prio -4 vrms 0/1000",
         {noParam, "hybridrawThreadPriority:-4"}},
        {"com.tavro.diz.inner.hybridraw.vrms.params", "[1, 600]", "800 1000 8 prio 0 vrms 1/600"},
        {"com.tavro.diz.inner.hybridraw.vrms.params", "[1]", "800 1000 8 prio 0 vrms 1/1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value);
        Fixture f = version(2);
        f.json.push_back({c.key, c.value});
        const auto lines = gluetest::runIsolated(f, [&](Session& s) {
            request(s, 0, kSmall);
            hybridRawRegisterItf(&s.request());
            const VimoHybridRaw2& o = *hybridraw2::gHybridRawObj;
            s.note(std::to_string(o.config.runtimeMemSize) + " " + std::to_string(o.config.processTime) + " " +
                   std::to_string(o.config.minMemory) + " prio " + std::to_string(o.threadPriority) + " vrms " +
                   std::to_string(o.isInnerTuneloEnable) + "/" + std::to_string(o.durTuneloTimeout));
            for (const std::string& l : c.lines) s.note(l + " x" + std::to_string(s.logged(l)));
            hybridRawUnregisterItf(&s.request());
        });
        std::vector<std::string> want{c.expected};
        for (const std::string& l : c.lines) want.push_back(l + " x1");
        EXPECT_EQ(lines, want);
    }
}

TEST(HybridRawLifecycle, ThreadPriorityIsRaisedAndRestoredOnlyWhenConfigured) {
    using namespace android;
    struct Case {
        int version;
        const char* priority;  // JSON, or null
        std::string calls;
    };
    const Case cases[] = {
        {1, "[-2]", "setPriority(-2) setPriority(0)"},
        {2, "[-2]", "setPriority(-2) setPriority(0)"},
        {2, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Fixture f = version(c.version);
        if (c.priority != nullptr) f.json.push_back({"com.tavro.diz.hybridraw.thread.priority", c.priority});
        const auto lines = gluetest::runIsolated(f, [&](Session& s) {
            const int before = c.version == 2 ? hybridRawSetThreadPriorityV2() : hybridRawSetThreadPriority();
            request(s, 0, kSmall);
            hybridRawRegisterItf(&s.request());
            DIZCmdThread::clearJournal();
            const int raised = c.version == 2 ? hybridRawSetThreadPriorityV2() : hybridRawSetThreadPriority();
            const int restored = c.version == 2 ? hybridRawReleaseThreadPriorityV2() : hybridRawReleaseThreadPriority();
            std::string calls;
            for (const std::string& l : DIZCmdThread::journal())
                if (l.rfind("setPriority", 0) == 0) calls += (calls.empty() ? "" : " ") + l.substr(0, l.find(' '));
            s.note(std::to_string(before) + " " + std::to_string(raised) + " " + std::to_string(restored) + " [" +
                   calls + "]");
            s.note(std::to_string(s.logged("gHybridRawObj is null", ANDROID_LOG_ERROR)) + " without object, " +
                   std::to_string(s.logged("setPriority:-2", ANDROID_LOG_INFO)) + " raised, " +
                   std::to_string(s.logged("setPriority:0", ANDROID_LOG_INFO)) + " restored");
            hybridRawUnregisterItf(&s.request());
        });
        const bool set = c.priority != nullptr;
        EXPECT_EQ(lines, (std::vector<std::string>{"-1 0 0 [" + c.calls + "]",
                                                   set ? "1 without object, 1 raised, 1 restored"
                                                       : "1 without object, 0 raised, 0 restored"}));
    }
}

// The SD-to-GAN decision over a sequence of captures: (job level, SD on, clock ms) each, with
// parameters (1, 2, 10000, 5000) and 4000 kB available.
TEST(HybridRawLifecycle, SdToGanCountsSdCapturesWithinTheTimeWindow) {
    using namespace android;
    struct Capture {
        int jobLevel;
        int sd;
        int64_t clock;
    };
    struct Case {
        const char* what;
        const char* params;
        long memory;
        std::vector<Capture> captures;
        std::string expected;  // "<answer>:<count>" per capture
        std::vector<std::pair<std::string, int>> lines = {};  // a text and the times it is logged
    };
    static int64_t gNow = 0;
    constexpr int kNoLevel = INT32_MIN;  // "job_level" absent
    const std::vector<Case> cases = {
        {"three at level 1 switch on the third", "[1, 2, 10000, 5000]", 4000,
         {{1, 1, 100}, {1, 1, 200}, {1, 1, 300}}, "0:1 0:2 1:3",
         {{"switchEnable:1 memThre:5000 countThre:2 timeThre:10000", 3},
          {"jobLevel=1, gLastL0TimeMs=0, gL0L1Count=2 isOpenSD:1", 1},
          {"jobLevel=1, gLastL0TimeMs=0, gL0L1Count=3 mem:4000", 1},
          {"switch to gan", 1}}},
        {"enough memory: no switch", "[1, 2, 10000, 5000]", 6000, {{1, 1, 100}, {1, 1, 200}, {1, 1, 300}},
         "0:1 0:2 0:3", {{"jobLevel=1, gLastL0TimeMs=0, gL0L1Count=3 mem:6000", 1}, {"switch to gan", 0}}},
        {"level 2 and negative levels do not count", "[1, 2, 10000, 5000]", 4000,
         {{2, 1, 100}, {-1, 1, 200}, {1, 0, 300}}, "0:0 0:0 0:0",
         {{"jobLevel=-1, gLastL0TimeMs=0, gL0L1Count=0 mem:4000", 1}}},
        {"no job level is level 5", "[1, 2, 10000, 5000]", 4000, {{kNoLevel, 1, 100}}, "0:0",
         {{"jobLevel=5, gLastL0TimeMs=0, gL0L1Count=0 isOpenSD:1", 1}}},
        {"memory at the threshold: no switch", "[1, 2, 10000, 5000]", 5000,
         {{1, 1, 100}, {1, 1, 200}, {1, 1, 300}}, "0:1 0:2 0:3", {{"switch to gan", 0}}},
        {"the first level-0 capture does not reset", "[1, 2, 10000, 5000]", 4000,
         {{1, 1, 100}, {1, 1, 200}, {0, 1, 20000}}, "0:1 0:2 1:3"},
        {"exactly the window apart it adds", "[1, 2, 10000, 5000]", 4000,
         {{0, 1, 1000}, {0, 1, 2000}, {0, 1, 12000}}, "0:1 0:2 1:3"},
        {"a level-0 capture after the window resets first", "[1, 2, 10000, 5000]", 4000,
         {{0, 1, 1000}, {0, 1, 2000}, {0, 1, 12001}, {0, 1, 13000}}, "0:1 0:2 0:1 0:2",
         {{"now:12001 gLastL0TimeMs:2000", 1},
          {"jobLevel=0, gLastL0TimeMs=2000, gL0L1Count=2 isOpenSD:1", 1},
          {"jobLevel=0, gLastL0TimeMs=12001, gL0L1Count=1 mem:4000", 1}}},
        {"within the window it adds", "[1, 2, 10000, 5000]", 4000,
         {{0, 1, 1000}, {0, 1, 2000}, {0, 1, 11000}}, "0:1 0:2 1:3"},
        {"disabled", "[0, 2, 10000, 5000]", 4000, {{1, 1, 100}, {1, 1, 200}, {1, 1, 300}}, "0:0 0:0 0:0",
         {{"switchEnable :0 is not enable", 3}, {"switchEnable:", 0}}},
        {"three values", "[1, 2, 10000]", 4000, {{1, 1, 100}}, "0:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f = version(2);
        f.json.push_back({"com.tavro.diz.hr.switch.sdtogan.params", c.params});
        const auto lines = gluetest::runIsolated(f, [&](Session& s) {
            DizHostAnswers::setSystemMemInfo("MemAvailable", c.memory);
            setPresentTimeClock([] { return gNow; });
            std::string out;
            for (const Capture& cap : c.captures) {
                gNow = cap.clock;
                if (cap.jobLevel == kNoLevel)
                    s.params().removeValue("job_level");
                else
                    s.params().setValue("job_level", std::to_string(cap.jobLevel));
                const int r = hyrbidrawGetSwitchSDToGANInfo(&s.request(), cap.sd);
                out += (out.empty() ? "" : " ") + std::to_string(r) + ":" + std::to_string(hybridraw2::gL0L1Count);
            }
            s.note(out);
            for (const auto& [text, times] : c.lines)
                s.note(text + " x" + std::to_string(s.logged(text, ANDROID_LOG_INFO)));
            s.note("null " + std::to_string(hyrbidrawGetSwitchSDToGANInfo(nullptr, 1)));
        });
        std::vector<std::string> want{c.expected};
        for (const auto& [text, times] : c.lines) want.push_back(text + " x" + std::to_string(times));
        want.push_back("null 0");
        EXPECT_EQ(lines, want);
    }
}

}  // namespace
