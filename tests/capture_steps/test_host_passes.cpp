// IPE, serial and post-process passes, the sleep step and the copy-group release step.
#include <optional>

#include "DIZCaptureSteps.h"
#include "DIZHostPasses.h"
#include "TraceCounters.h"
#include "steps_fixture.h"

using namespace android;

namespace {

class HostPasses : public StepsFixture {
protected:
    void SetUp() override {
        StepsFixture::SetUp();
        request->pAlgoInterface = &host;
    }
    std::vector<std::string> passes() const {
        std::vector<std::string> names;
        for (const Quorvel::Call& c : host.calls()) {
            EXPECT_EQ(c.record, request.get());
            names.push_back(c.pass);
        }
        return names;
    }
    Quorvel host;
};

// ---------------------------------------------------------------- IPE

struct IpeCase {
    const char* name;
    std::optional<int> processType;  // under this thread's id
    std::optional<int> sunset;
    bool blurless;
    int secondPass;
    const char* ipeType;
    const char* format;     // "" = not written
    const char* roiCrop;    // "" = not written
    bool passRuns;
    const char* iceLine;    // the blurless info line, "" = neither
};
void PrintTo(const IpeCase& c, std::ostream* os) { *os << c.name; }

class Ipe : public HostPasses, public ::testing::WithParamInterface<IpeCase> {};

TEST_P(Ipe, WritesTheParametersAndRunsThePass) {
    const IpeCase& c = GetParam();
    if (c.processType) params().set<int>(processTypeKey(), *c.processType);
    if (c.sunset) params().set<int>("sunsetStatus", *c.sunset);
    if (c.blurless) request->enabledAlgoList = {DIZ_ALGO_HDR, DIZ_ALGO_BLURLESS};
    stepwords::setSecondIpePass(*request, c.secondPass);

    EXPECT_EQ(ipeProcess(request.get()), 0);
    EXPECT_EQ(params().getValue("ipe_type"), c.ipeType);
    EXPECT_EQ(params().getValue("ipe_output_buffer_format"), c.format);
    EXPECT_EQ(params().getValue("need_roi_crop"), c.roiCrop);
    EXPECT_EQ(passes(), c.passRuns ? std::vector<std::string>{"ipeHWProcess"} : std::vector<std::string>{});
    const std::vector<LogLine> lines = log.take();
    for (const std::string text : {"not ice, no need execute ipe algo", "ice, need execute ipe algo"})
        EXPECT_EQ(linesAt(lines, "INFO", text), text == c.iceLine ? 1u : 0u) << text;
    // An absent process type reads as 0.
    const std::string typeLine =
        "get processType: " + processTypeKey() + ", " + std::to_string(c.processType.value_or(0));
    EXPECT_EQ(linesAt(lines, "INFO", typeLine), 1u) << typeLine;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Ipe,
    ::testing::Values(
        IpeCase{"Type59Sunset", 59, 1, false, 0, "4", "17", "", true, ""},
        IpeCase{"Type59NoSunset", 59, 0, false, 0, "2", "17", "", true, ""},
        IpeCase{"Type59SunsetAbsent", 59, std::nullopt, false, 0, "2", "17", "", true, ""},
        IpeCase{"Type0", 0, 1, false, 0, "1", "", "", true, ""},
        IpeCase{"TypeAbsent", std::nullopt, std::nullopt, false, 0, "1", "", "", true, ""},
        IpeCase{"BlurlessWithoutSecondPassSkips", 59, 1, true, 0, "4", "17", "", false,
                "not ice, no need execute ipe algo"},
        IpeCase{"BlurlessSecondPassCrops", 0, std::nullopt, true, 1, "1", "", "1", true,
                "ice, need execute ipe algo"},
        IpeCase{"FlagWithoutBlurlessIgnored", 0, std::nullopt, false, 1, "1", "", "", true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostPasses, IpeSeesOnlyItsOwnThreadsProcessType) {
    params().set<int>(processTypeKey(gettid() + 1), 59);
    EXPECT_EQ(ipeProcess(request.get()), 0);
    EXPECT_EQ(params().getValue("ipe_type"), "1");
    EXPECT_FALSE(params().hasValue("ipe_output_buffer_format"));
}

// ---------------------------------------------------------------- forwarding passes

struct ForwardCase {
    const char* name;
    int (*step)(AlgoProcessData*);
    const char* pass;
};
void PrintTo(const ForwardCase& c, std::ostream* os) { *os << c.name; }

class Forward : public HostPasses, public ::testing::WithParamInterface<ForwardCase> {};

TEST_P(Forward, CallsTheHostPassOnce) {
    const ForwardCase& c = GetParam();
    EXPECT_EQ(c.step(request.get()), 0);
    EXPECT_EQ(passes(), std::vector<std::string>{c.pass});
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(countText(lines, std::string(c.name) + "()  E"), 1u);
    EXPECT_EQ(countText(lines, std::string(c.name) + "()  X"), 1u);
    // "X" is logged before the step's timing scope ends (the host's "time:" line).
    auto at = [&lines](const std::string& text) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].text.find(text) != std::string::npos) return i;
        return lines.size();
    };
    const size_t exitLine = at(std::string(c.name) + "()  X");
    const size_t timerEnd = at("time: " + std::string(c.name) + " ");
    ASSERT_LT(timerEnd, lines.size());
    EXPECT_LT(exitLine, timerEnd);
}

// Without a host object (or a request) the step logs and still returns 0.
TEST_P(Forward, ToleratesAMissingHostObject) {
    const ForwardCase& c = GetParam();
    request->pAlgoInterface = nullptr;
    EXPECT_EQ(c.step(request.get()), 0);
    EXPECT_EQ(countText(log.take(), "has no algorithm-interface object"), 1u);
    EXPECT_EQ(c.step(nullptr), 0);
    EXPECT_TRUE(host.calls().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, Forward,
                         ::testing::Values(ForwardCase{"postProcess", postProcess, "postProcess"},
                                           ForwardCase{"serialInit", serialInit, "init"},
                                           ForwardCase{"serialProcess", serialProcess, "process"},
                                           ForwardCase{"serialUninit", serialUninit, "uninit"},
                                           ForwardCase{"ipeProcess", ipeProcess, "ipeHWProcess"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- sleep

std::vector<long long> gSleeps;
int recordSleep(useconds_t us) {
    gSleeps.push_back(us);
    return 0;
}

struct SleepCase {
    const char* name;
    std::optional<int> processType;
    bool ownThread;
    long long micros;  // total asked for
};
void PrintTo(const SleepCase& c, std::ostream* os) { *os << c.name; }

class Sleep : public StepsFixture, public ::testing::WithParamInterface<SleepCase> {
protected:
    void SetUp() override {
        StepsFixture::SetUp();
        gSleeps.clear();
        setStepSleepFunction(recordSleep);
    }
    void TearDown() override {
        setStepSleepFunction(nullptr);
        StepsFixture::TearDown();
    }
};

TEST_P(Sleep, SleepsTheProcessTypeInMilliseconds) {
    const SleepCase& c = GetParam();
    if (c.processType) params().set<int>(processTypeKey(c.ownThread ? gettid() : gettid() + 1), *c.processType);
    log.take();
    EXPECT_EQ(sleepItf(request.get()), 0);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(countText(lines, "sleepItf()  E"), 1u);
    EXPECT_EQ(countText(lines, "sleepItf()  X"), 1u);
    long long total = 0;
    for (long long us : gSleeps) {
        EXPECT_GT(us, 0);
        EXPECT_LE(us, 1000000) << "each call stays within useconds_t";
        total += us;
    }
    EXPECT_EQ(total, c.micros);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Sleep,
    ::testing::Values(SleepCase{"HundredMs", 100, true, 100000},
                      SleepCase{"OneMs", 1, true, 1000},
                      SleepCase{"Zero", 0, true, 0},
                      SleepCase{"Negative", -5, true, 0},
                      SleepCase{"Absent", std::nullopt, true, 0},
                      SleepCase{"OtherThread", 100, false, 0},
                      // p x 1000 beyond 32 bits is computed in 64.
                      SleepCase{"BeyondThirtyTwoBits", 3000000, true, 3000000000LL}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StepsFixture, SleepWithoutARequestReturnsAtOnce) {
    setStepSleepFunction(recordSleep);
    gSleeps.clear();
    EXPECT_EQ(sleepItf(nullptr), 0);
    EXPECT_TRUE(gSleeps.empty());
    setStepSleepFunction(nullptr);
}

// ---------------------------------------------------------------- copy-group release

TEST_F(StepsFixture, ReleaseCopyGroupTouchesNothing) {
    makeBurst({0, -6, 6});
    params().set<int>("group_photo_end_index", 5);
    const std::string before = params().dumpValues();
    EXPECT_EQ(doReleaseCopyGroupItf(request.get()), 0);
    EXPECT_EQ(doReleaseCopyGroupItf(nullptr), 0);
    EXPECT_EQ(request->frameNum, 3);
    EXPECT_EQ(slotOrder(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(params().dumpValues(), before);
    EXPECT_TRUE(releasedFrames().empty());
}

// ---------------------------------------------------------------- scopes

// The timing scope each step closes (name and its two integers) and the trace section it
// brackets its work in, when tracing is on; with the request's defaults, on whichever return.
struct ScopeCase {
    const char* name;
    int (*step)(AlgoProcessData*);
    const char* timer;     // the two integers, nullptr: no timing scope
    const char* sections;  // "-": none; nullptr: not checked
};
void PrintTo(const ScopeCase& c, std::ostream* os) { *os << c.name; }

class Scopes : public HostPasses, public ::testing::WithParamInterface<ScopeCase> {};

TEST_P(Scopes, EachStepOpensItsOwnScopes) {
    const ScopeCase& c = GetParam();
    setStepSleepFunction(recordSleep);
    const std::string sections = sectionsOf([&] { c.step(request.get()); });
    setStepSleepFunction(nullptr);
    if (c.sections != nullptr) EXPECT_EQ(sections, c.sections);
    std::vector<std::string> timers;
    for (const LogLine& l : log.take())
        if (l.text.rfind("time: ", 0) == 0) timers.push_back(l.text);
    if (c.timer == nullptr) {
        EXPECT_TRUE(timers.empty());
        return;
    }
    ASSERT_EQ(timers.size(), 1u);
    const std::string head = std::string("time: ") + c.name + " ";
    const std::string tail = std::string(" ms ") + c.timer;
    EXPECT_EQ(timers[0].rfind(head, 0), 0u) << timers[0];
    ASSERT_GE(timers[0].size(), tail.size());
    EXPECT_EQ(timers[0].substr(timers[0].size() - tail.size()), tail);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Scopes,
    ::testing::Values(ScopeCase{"doHDRUnionInitItf", doHDRUnionInitItf, "(20, 0)", "-"},
                      ScopeCase{"doHDRUnionProcessItf", doHDRUnionProcessItf, "(20, 0)", "-"},
                      ScopeCase{"doHDRUnionUninitItf", doHDRUnionUninitItf, "(20, 0)", "-"},
                      ScopeCase{"doReleaseCopyGroupItf", doReleaseCopyGroupItf, "(0, 0)", "doReleaseCopyGroupItf,)"},
                      ScopeCase{"doGetBaseFrameItf", doGetBaseFrameItf, "(0, 0)", nullptr},
                      ScopeCase{"ipeProcess", ipeProcess, "(20, 0)", "ipeProcess,)"},
                      ScopeCase{"postProcess", postProcess, "(20, 0)", "postProcess,)"},
                      ScopeCase{"serialInit", serialInit, "(20, 0)", "serialInit,)"},
                      ScopeCase{"serialProcess", serialProcess, "(20, 0)", "serialProcess,)"},
                      ScopeCase{"serialUninit", serialUninit, "(20, 0)", "serialUninit,)"},
                      ScopeCase{"sleepItf", sleepItf, nullptr, "-"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
