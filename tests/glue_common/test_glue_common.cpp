// Version choice, forwarding and the version probes of the interface glue, with the staged
// demonstration stand-in library.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "DIZFileSystem.h"
#include "DIZJsonParser.h"
#include "LogCapture.h"
#include "glue/DIZGlueCommon.h"

using namespace android;

namespace {

constexpr const char* kDemo = "/odm/lib64/libstandin_demo.so";

// Function-local static, so the operations below and the tests share one journal for the whole
// process; a test clears it before it reads it.
std::vector<int>& calls() {
    static std::vector<int> c;
    return c;
}
// Each operation records its own number and adds that same number to the argument, so the journal
// and the result identify it independently: an argument of 100 gives 101 here.
int32_t v1Op(int* arg) { calls().push_back(1); return *arg + 1; }
int32_t v2Op(int* arg) { calls().push_back(2); return *arg + 2; }
int32_t v5Op(int* arg) { calls().push_back(5); return *arg + 5; }

// Holds one table that covers an exact match, a version whose operation is null and an open range.
// Version 7 matches neither 2 nor 3 but satisfies >= 5, so v5Op returns 105; version 1 matches no
// entry and falls to v1Op.
int32_t dispatch(int version, int32_t missing = 0) {
    int arg = 100;
    return glue::forward<int, int*>(version,
                                    {{2, &v2Op}, {3, nullptr}, {5, &v5Op, glue::Cmp::GreaterEqual}},
                                    &v1Op, &arg, missing);
}

// RTLD_NOLOAD yields a handle only if the library is already resident, so asking never maps it.
bool loaded(const char* devicePath) {
    void* h = dlopen(dizfs::devicePath(devicePath).c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (h == nullptr) return false;
    // The successful dlopen took a reference even with RTLD_NOLOAD. Without this dlclose the check
    // itself would keep the library mapped and spoil later checks.
    dlclose(h);
    return true;
}

bool anyLineHas(const std::vector<LogLine>& lines, const std::string& text) {
    for (const LogLine& l : lines)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

class GlueProbe : public ::testing::Test {
protected:
    void SetUp() override {
        const char* root = std::getenv("QUORVEL_DEVICE_ROOT");
        // The build-time directory applies only when the variable is unset or empty; a non-empty
        // value leaves the device root untouched here.
        if (root == nullptr || *root == '\0') dizfs::setDeviceRoot(QUORVEL_DEVICE_DIR);
    }
};

}  // namespace

TEST(GlueVersion, OnceFamiliesChooseUntilSetEveryRegisterFamiliesAlways) {
    // The caller owns the chosen version and passes the same variable to each call, which is how
    // an earlier choice is remembered.
    int version = glue::kVersionUnset<int>;
    int rules = 0;
    // The outer lambda binds an answer and returns the actual rule. The inner one copies the
    // answer, because the parameter is gone by the time the rule runs, but counts through a
    // reference.
    auto rule = [&rules](int answer) { return [&rules, answer] { ++rules; return answer; }; };
    // A failed once-rule leaves -1: the next register probes again.
    EXPECT_EQ(glue::chooseVersion(version, glue::Choice::Once, rule(-1)), -1);
    EXPECT_EQ(glue::chooseVersion(version, glue::Choice::Once, rule(4)), 4);
    EXPECT_EQ(glue::chooseVersion(version, glue::Choice::Once, rule(6)), 4);
    // Three calls but two runs: the rules answering -1 and 4 ran, while the one answering 6 was
    // skipped because 4 was already set.
    EXPECT_EQ(rules, 2);
    // The same variable already holds 4, yet the rule runs again and its 6 replaces it.
    EXPECT_EQ(glue::chooseVersion(version, glue::Choice::EveryRegister, rule(6)), 6);
    EXPECT_EQ(rules, 3);

    float blurless = glue::kVersionUnset<float>;
    EXPECT_EQ(blurless, -1.0f);
    EXPECT_EQ(glue::chooseVersion(blurless, glue::Choice::Once, [] { return 5.1f; }), 5.1f);
}

TEST(GlueForward, ChainEndsInTheDefaultAndMissingOperationsCallNothing) {
    struct Case {
        int version;
        int32_t missing;
        int32_t result;
        std::vector<int> called;
    };
    const Case cases[] = {
        {glue::kVersionUnset<int>, 0, 101, {1}},  // not chosen yet: the default version
        {1, 0, 101, {1}},
        {2, 0, 102, {2}},
        {3, 0, 0, {}},     // version without the operation
        {3, -1, -1, {}},   // a family's own answer for it
        {7, 0, 105, {5}},  // a range comparison
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // The journal outlives each row; without clearing, the second row would see {1, 1} instead
        // of {1}.
        calls().clear();
        EXPECT_EQ(dispatch(c.version, c.missing), c.result);
        EXPECT_EQ(calls(), c.called);
    }
    int arg = 0;
    // With no last argument the answer for a missing operation is 0. Version -1 does not match 2,
    // and the default is null, so nothing is called. The extra parentheses keep the template comma
    // from splitting the macro argument.
    EXPECT_EQ((glue::forward<int, int*>(-1, {{2, &v2Op}}, nullptr, &arg)), 0) << "default without the operation";
    // "Every version but 1": the default only for 1.
    for (const int version : {1, 0, 4}) {
        SCOPED_TRACE(version);
        // The argument stays 0 because the operations only read it. Versions 0 and 4 differ from 1
        // and reach v2Op, giving 2; version 1 fails the comparison and reaches v1Op, giving 1.
        EXPECT_EQ((glue::forward<int, int*>(version, {{1, &v2Op, glue::Cmp::NotEqual}}, &v1Op, &arg)),
                  version == 1 ? 1 : 2);
    }
}

TEST_F(GlueProbe, LazyProbeClosesTheLibraryNoDeleteKeepsItMapped) {
    // Everything below depends on starting unmapped. The last step of this test leaves the library
    // mapped for the rest of the process, so nothing run earlier in the same process may have done
    // so.
    ASSERT_FALSE(loaded(kDemo));
    {
        LogCapture log;
        // The probe lives in an inner scope so that its destructor has run before the mapping is
        // checked again.
        glue::LibraryProbe probe(diztag::ALGO_INTERFACE, kDemo, glue::kProbeLazy);
        ASSERT_TRUE(probe.isOpen());
        using VersionFn = const char* (*)();
        auto version = probe.function<VersionFn>("Demo_GetVersion");
        // Fatal on purpose: the next line calls through this pointer.
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(std::string(version()), "StandinDemo 1.2.0");
        EXPECT_EQ(probe.symbol("Demo_NoSuchSymbol"), nullptr);
        EXPECT_TRUE(anyLineHas(log.take(), "loadlibrary: find Demo_NoSuchSymbol failed"));
    }
    EXPECT_FALSE(loaded(kDemo)) << "a lazy probe closes what it opened";

    EXPECT_TRUE(glue::hasSymbol(diztag::ALGO_INTERFACE, kDemo, "Demo_Gain", glue::kProbeLazyNoDelete));
    EXPECT_TRUE(loaded(kDemo)) << "RTLD_NODELETE keeps the library mapped after its probe";
}

TEST_F(GlueProbe, MissingLibraryOrSymbolIsAnAnswerNotAFailure) {
    LogCapture log;
    EXPECT_FALSE(glue::hasSymbol(diztag::ALGO_INTERFACE, "/odm/lib64/libnot_staged.so", "x", glue::kProbeLazy));
    // The match stops before the reason, whose wording comes from the dynamic loader and can vary.
    EXPECT_TRUE(anyLineHas(log.take(), "loadlibrary: /odm/lib64/libnot_staged.so load failed reason = "));
    // Here the library does open and only the lookup fails, so a different log line is expected.
    EXPECT_FALSE(glue::hasSymbol(diztag::ALGO_INTERFACE, kDemo, "Demo_Missing", glue::kProbeLazy));
    EXPECT_TRUE(anyLineHas(log.take(), "loadlibrary: find Demo_Missing failed"));
    // A null path leaves the probe closed, and a lookup on a closed probe answers null.
    glue::LibraryProbe none(diztag::ALGO_INTERFACE, nullptr, glue::kProbeLazy);
    EXPECT_FALSE(none.isOpen());
    EXPECT_EQ(none.symbol("Demo_GetVersion"), nullptr);
}

TEST_F(GlueProbe, FileAndJsonRules) {
    EXPECT_TRUE(glue::fileExists(kDemo));
    EXPECT_FALSE(glue::fileExists("/odm/lib64/libnot_staged.so"));
    EXPECT_FALSE(glue::fileExists(nullptr));

    // A value that no lookup below returns, so an unwanted write would show.
    int32_t value = 9;
    // The JSON values are static state shared across tests, hence the clearing both before and
    // after.
    DIZJsonParser::clearJsonValues();
    EXPECT_FALSE(glue::jsonFirstInt("com.tavro.diz.basictone.version", &value));
    EXPECT_EQ(value, 9) << "an absent key leaves the previous value";
    DIZJsonParser::setJsonInts("com.tavro.diz.basictone.version", {1, 7});
    EXPECT_TRUE(glue::jsonFirstInt("com.tavro.diz.basictone.version", &value));
    EXPECT_EQ(value, 1);
    // Starts at a wrong count, so the 2 expected for {1, 7} must have been written by the call.
    size_t count = 5;
    EXPECT_TRUE(glue::jsonFirstIntCount("com.tavro.diz.basictone.version", &value, &count));
    EXPECT_EQ(count, 2u);
    // Nothing to look up or nowhere to put it: no value.
    EXPECT_FALSE(glue::jsonFirstIntCount(nullptr, &value, &count));
    EXPECT_FALSE(glue::jsonFirstIntCount("com.tavro.diz.basictone.version", nullptr, &count));
    EXPECT_FALSE(glue::jsonFirstIntCount("com.tavro.diz.basictone.version", &value, nullptr));
    DIZJsonParser::clearJsonValues();
}
