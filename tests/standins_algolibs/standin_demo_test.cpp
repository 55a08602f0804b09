// The generated demonstration stand-in, loaded from a private device root
// and driven through every control switch.
#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "standin_demo.h"
#include "standin_root.h"

namespace {

constexpr const char* kLib = "libstandin_demo";
constexpr const char* kFile = "libstandin_demo.so";
constexpr int kW = 7, kH = 5, kStride = 9, kFrames = 3;
constexpr uint8_t kUntouched = 0xEE;

struct DemoApi {
    const char* (*getVersion)();
    int (*init)(void**, int);
    int (*setProgress)(void*, StandinDemoProgress, void*);
    int (*process)(void*, const StandinDemoPlane*, int, StandinDemoPlane*);
    int (*gain)(void*, const StandinDemoPlane*, float, StandinDemoPlane*);
    int (*cancel)(void*);
    int (*uninit)(void**);
    int (*getApi)(StandinDemoApi*);
};

// Three input planes with distinct patterns and an output plane whose every
// byte (padding included) starts as kUntouched.
struct Frames {
    std::vector<uint8_t> in[kFrames];
    std::vector<uint8_t> out = std::vector<uint8_t>(kStride * kH, kUntouched);
    StandinDemoPlane planes[kFrames];
    StandinDemoPlane output{out.data(), kW, kH, kStride};

    Frames() {
        for (int k = 0; k < kFrames; ++k) {
            in[k].assign(kStride * kH, 0);
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) in[k][y * kStride + x] = static_cast<uint8_t>(x * 13 + y * 7 + k * 50 + 90);
            planes[k] = {in[k].data(), kW, kH, kStride};
        }
    }
    uint8_t meanAt(int x, int y) const {
        int sum = 0;
        for (int k = 0; k < kFrames; ++k) sum += in[k][y * kStride + x];
        return static_cast<uint8_t>((sum + 1) / 3);
    }
    bool outputUntouched() const {
        for (uint8_t b : out)
            if (b != kUntouched) return false;
        return true;
    }
    void expectMean() const {
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kStride; ++x) {
                uint8_t want = x < kW ? meanAt(x, y) : kUntouched;
                ASSERT_EQ(want, out[y * kStride + x]) << "at " << x << "," << y;
            }
        }
    }
};

template <typename F>
void bind(void* lib, const char* name, F* fn) {
    *fn = reinterpret_cast<F>(dlsym(lib, name));
}

class StandinDemo : public ::testing::Test {
protected:
    void SetUp() override { load(); }
    void TearDown() override { unload(); }

    void load() {
        lib_ = dlopen(root_.lib64(kFile).c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(nullptr, lib_) << dlerror();
        bind(lib_, "Demo_GetVersion", &api_.getVersion);
        bind(lib_, "Demo_Init", &api_.init);
        bind(lib_, "Demo_SetProgress", &api_.setProgress);
        bind(lib_, "Demo_Process", &api_.process);
        bind(lib_, "Demo_Gain", &api_.gain);
        bind(lib_, "Demo_Cancel", &api_.cancel);
        bind(lib_, "Demo_Uninit", &api_.uninit);
        bind(lib_, "get_demo_api", &api_.getApi);
    }
    void unload() {
        if (lib_ != nullptr) dlclose(lib_);
        lib_ = nullptr;
    }

    void* initOk() {
        void* h = nullptr;
        EXPECT_EQ(0, api_.init(&h, kFrames));
        EXPECT_NE(nullptr, h);
        return h;
    }

    // Waits until the journal shows a call of symbol (the call is under way).
    bool waitForCall(const std::string& symbol) {
        for (int i = 0; i < 10000; ++i) {
            for (const std::string& line : journalLines(kLib))
                if (line.rfind(symbol + "(", 0) == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    StandinRoot root_;
    void* lib_ = nullptr;
    DemoApi api_{};
};

long long msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
}

TEST_F(StandinDemo, NormalRunWritesExactPixelsAndJournalsEveryCall) {
    ASSERT_NE(nullptr, api_.process);
    Frames f;
    void* h = initOk();
    ASSERT_EQ(0, api_.process(h, f.planes, kFrames, &f.output));
    f.expectMean();

    std::vector<uint8_t> gained(kStride * kH, kUntouched);
    StandinDemoPlane g{gained.data(), kW, kH, kStride};
    ASSERT_EQ(0, api_.gain(h, &f.planes[2], 1.5f, &g));
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            int want = std::min(255, static_cast<int>(f.in[2][y * kStride + x] * 1.5 + 0.5));
            ASSERT_EQ(want, gained[y * kStride + x]) << x << "," << y;
        }
        ASSERT_EQ(kUntouched, gained[y * kStride + kW]);
    }

    // Bad parameters get a status, not a crash.
    StandinDemoPlane small{f.out.data(), kW - 1, kH, kStride};
    EXPECT_EQ(-2, api_.process(h, f.planes, 0, &f.output));
    EXPECT_EQ(-2, api_.process(h, f.planes, kFrames, &small));
    EXPECT_EQ(-2, api_.gain(h, &f.planes[0], 1.0f, nullptr));

    EXPECT_STREQ("StandinDemo 1.2.0", api_.getVersion());
    StandinDemoApi table{};
    ASSERT_EQ(0, api_.getApi(&table));
    ASSERT_NE(nullptr, table.getVersion);
    EXPECT_STREQ("StandinDemo 1.2.0", table.getVersion());
    EXPECT_EQ(nullptr, table.reserved);
    ASSERT_NE(nullptr, table.ping);
    EXPECT_EQ(5, table.ping(4));
    EXPECT_EQ(-1, api_.getApi(nullptr));

    EXPECT_EQ(1, standin_handle_count(kLib));
    void* stale = h;
    ASSERT_EQ(0, api_.uninit(&h));
    EXPECT_EQ(nullptr, h);
    EXPECT_EQ(0, standin_handle_count(kLib));
    EXPECT_EQ(-1, api_.uninit(&h));  // already released
    EXPECT_EQ(-1, api_.process(stale, f.planes, kFrames, &f.output));

    std::vector<std::string> want = {
        "Demo_Init(ptr, 3)",
        "Demo_Process(ptr, ptr, 3, ptr)",
        "Demo_Gain(ptr, ptr, 1.5, ptr)",
        "Demo_Process(ptr, ptr, 0, ptr)",
        "Demo_Process(ptr, ptr, 3, ptr)",
        "Demo_Gain(ptr, ptr, 1, null)",
        "Demo_GetVersion()",
        "get_demo_api(ptr)",
        "get_version()",
        "ping(4)",
        "get_demo_api(null)",
        "Demo_Uninit(ptr)",
        "Demo_Uninit(ptr)",
        "Demo_Process(ptr, ptr, 3, ptr)",
    };
    EXPECT_EQ(want, journalLines(kLib));
    std::vector<std::string> file = root_.journalFile(kLib);
    ASSERT_EQ(want.size(), file.size());
    unsigned long long prev = 0;
    for (size_t i = 0; i < want.size(); ++i) {
        unsigned long long seq = standin_journal_seq(kLib, i);
        EXPECT_GT(seq, prev);
        prev = seq;
        EXPECT_EQ(std::to_string(seq) + " " + want[i], file[i]);
    }
}

TEST_F(StandinDemo, ControlSwitchesAreReadAndReReadWhenTheFileChanges) {
    struct Case {
        const char* control;  // nullptr: no control file
        int init, process, gain;
        const char* version;
    };
    const Case cases[] = {
        {R"({"fail_init": -3})", -3, 0, 0, "StandinDemo 1.2.0"},
        {R"({"fail_process": -5})", 0, -5, -5, "StandinDemo 1.2.0"},
        {R"({"status": {"Demo_Gain": 7}})", 0, 0, 7, "StandinDemo 1.2.0"},
        {R"({"version": "StandinDemo 9.9.9"})", 0, 0, 0, "StandinDemo 9.9.9"},
        {R"({"status": {"Demo_Init": 4, "Demo_Process": "x"}, "fail_process": [1]})", 4, 0, 0,
         "StandinDemo 1.2.0"},
        {"{not json", 0, 0, 0, "StandinDemo 1.2.0"},
        {nullptr, 0, 0, 0, "StandinDemo 1.2.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control != nullptr ? c.control : "(no control file)");
        if (c.control != nullptr)
            root_.writeControl(kLib, c.control);
        else
            root_.removeControl(kLib);
        Frames f;
        void* h = nullptr;
        ASSERT_EQ(c.init, api_.init(&h, kFrames));
        if (c.init != 0) {
            EXPECT_EQ(nullptr, h);  // a failed init hands out no handle
            EXPECT_EQ(0, standin_handle_count(kLib));
            continue;
        }
        EXPECT_EQ(c.process, api_.process(h, f.planes, kFrames, &f.output));
        if (c.process == 0)
            f.expectMean();
        else
            EXPECT_TRUE(f.outputUntouched());
        std::vector<uint8_t> gained(kStride * kH, kUntouched);
        StandinDemoPlane g{gained.data(), kW, kH, kStride};
        EXPECT_EQ(c.gain, api_.gain(h, &f.planes[0], 2.0f, &g));
        EXPECT_EQ(c.gain == 0, gained[0] != kUntouched);
        EXPECT_STREQ(c.version, api_.getVersion());
        StandinDemoApi table{};
        ASSERT_EQ(0, api_.getApi(&table));
        EXPECT_STREQ(c.version, table.getVersion());
        EXPECT_EQ(0, api_.uninit(&h));
    }
}

TEST_F(StandinDemo, SleepSwitchStallsTheNamedSymbol) {
    root_.writeControl(kLib, R"({"sleep_ms": {"Demo_Process": 120}})");
    Frames f;
    void* h = initOk();
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(0, api_.process(h, f.planes, kFrames, &f.output));
    EXPECT_GE(msSince(t0), 120);
    f.expectMean();
    EXPECT_EQ(0, api_.uninit(&h));
}

int progressAnswer(int percent, void* user) {
    EXPECT_EQ(50, percent);
    return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

TEST_F(StandinDemo, CancelEndsAStalledProcessFromAnotherThread) {
    enum How { kCancelSymbol, kCallback, kIgnored };
    struct Case {
        How how;
        const char* control;
        int status;       // what the stalled Process answers
        bool early;       // returns long before its sleep is over
    };
    const Case cases[] = {
        {kCancelSymbol, R"({"sleep_ms": {"Demo_Process": 20000}})", -7, true},
        {kCallback, R"({"sleep_ms": {"Demo_Process": 20000}, "cancel_status": -9})", -9, true},
        {kIgnored, R"({"sleep_ms": {"Demo_Process": 150}, "honour_cancel": false})", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        standin_journal_clear(kLib);
        root_.writeControl(kLib, c.control);
        Frames f;
        void* h = initOk();
        std::atomic<bool> stop{false};
        if (c.how == kCallback) ASSERT_EQ(0, api_.setProgress(h, progressAnswer, &stop));
        int status = 1;
        long long took = 0;
        std::thread worker([&] {
            auto t0 = std::chrono::steady_clock::now();
            status = api_.process(h, f.planes, kFrames, &f.output);
            took = msSince(t0);
        });
        ASSERT_TRUE(waitForCall("Demo_Process"));
        if (c.how == kCallback)
            stop = true;
        else
            EXPECT_EQ(0, api_.cancel(h));
        worker.join();
        EXPECT_EQ(c.status, status);
        if (c.early) {
            EXPECT_LT(took, 20000);
            EXPECT_TRUE(f.outputUntouched());
        } else {
            EXPECT_GE(took, 150);
            f.expectMean();
        }
        // The cancel does not carry over into the next run.
        root_.removeControl(kLib);
        stop = false;
        Frames next;
        EXPECT_EQ(0, api_.process(h, next.planes, kFrames, &next.output));
        next.expectMean();
        EXPECT_EQ(0, api_.uninit(&h));
    }
}

TEST_F(StandinDemo, ExportsAreExactlyTheDescribedSymbolsAndTheVariantLacksItsOwn) {
    const std::set<std::string> full = {"Demo_GetVersion", "Demo_Init",   "Demo_SetProgress", "Demo_Process",
                                        "Demo_Gain",       "Demo_Cancel", "Demo_Uninit",      "get_demo_api"};
    std::set<std::string> lean = full;
    lean.erase("Demo_Gain");
    EXPECT_EQ(full, dynamicSymbols(root_.lib64(kFile)));
    for (const std::string& s : full) EXPECT_NE(nullptr, dlsym(lib_, s.c_str())) << s;
    EXPECT_EQ(nullptr, dlsym(lib_, "behave_Demo_Process"));
    EXPECT_EQ(nullptr, dlsym(lib_, "standin_self"));

    unload();
    root_.useVariant("demo-nogain", kFile);
    EXPECT_EQ(lean, dynamicSymbols(root_.lib64(kFile)));
    load();
    EXPECT_EQ(nullptr, api_.gain);
    ASSERT_NE(nullptr, api_.getVersion);
    EXPECT_STREQ("StandinDemo 0.9.0", api_.getVersion());
    StandinDemoApi table{};
    ASSERT_EQ(0, api_.getApi(&table));
    EXPECT_NE(nullptr, table.getVersion);
    EXPECT_EQ(nullptr, table.ping);  // the variant's table leaves the slot empty
    Frames f;
    void* h = initOk();
    EXPECT_EQ(0, api_.process(h, f.planes, kFrames, &f.output));
    f.expectMean();
    EXPECT_EQ(0, api_.uninit(&h));
}

}  // namespace
