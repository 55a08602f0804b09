// Avatar effect: the input and frame records the wrapper library gets, the marker drawn at the
// preview's orientation, the init step once per registration (or not at all when the preview
// side initialised the library), refusals and load failures, the get-info figures.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "PersonFrameFixture.h"
#include "algobase_test_util.h"
#include "avatoon/VimoAvatoon.h"
#include "standin_avatoon.h"

namespace {

using persontest::kH;
using persontest::kW;

constexpr const char* kLib = "libNamaWrapper";

class AvatoonTest : public persontest::PersonFrameTest {
protected:
    void SetUp() override {
        start(diztag::ALGO_AVATOON, 1);
        wrapperCall<int (*)()>("fuWrapperUnint")();  // the library's own state starts clear
        standin_journal_clear(kLib);
        android::avatoon::storeOrientation(0);
    }
    void TearDown() override {
        android::avatoonUnRegister(request.get());
        EXPECT_EQ(android::mAvatoonLibHandlelc, nullptr);
        finish();
    }
    // An entry of the staged wrapper library, as another user in the process reaches it.
    template <typename Fn>
    Fn wrapperCall(const char* name) {
        void* h = dlopen(root->lib64("libNamaWrapper.so").c_str(), RTLD_NOW | RTLD_NODELETE);
        EXPECT_NE(h, nullptr) << dlerror();
        auto fn = reinterpret_cast<Fn>(dlsym(h, name));
        EXPECT_NE(fn, nullptr) << name;
        dlclose(h);
        return fn;
    }
    size_t calls(const char* symbol) {
        size_t n = 0;
        for (const std::string& l : standintest::journal(kLib)) n += l.rfind(symbol, 0) == 0;
        return n;
    }
};

TEST_F(AvatoonTest, DrawsAtTheStoredOrientationWithTheRequestsRecords) {
    struct Case {
        const char* name;
        uint32_t format;
        int32_t cameraId, orientation;
        std::string json;
        int formatCode, lensFacing;
        size_t jsonBytes;
    };
    const std::string longJson = "{\"a\":\"" + std::string(9000, 'x') + "\"}";
    const Case cases[] = {
        {"nv21 rear", DIZ_FMT_NV21, 0, 90, "{\"avatar\":3}", 4, 1, 12},
        {"yuv front", DIZ_FMT_YCBCR_420_888, 1, 180, "{}", 2, 0, 2},
        {"third camera, no json", DIZ_FMT_NV21, 2, 270, "", 4, 1, 0},
        {"longer json", DIZ_FMT_NV21, 0, 0, longJson, 4, 1, android::kAvatoonJsonBytes},
    };
    ASSERT_EQ(android::avatoonRegister(request.get()), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh(c.format);
        request->cameraId = c.cameraId;
        if (!c.json.empty()) request->pParamsHolder->setValue("avatar_json_info", c.json);
        android::avatoon::storeOrientation(c.orientation);
        standin_journal_clear(kLib);
        persontest::Luma want = frame();
        standin_avatoon::draw(want.bytes.data(), int(kW), int(kH), int(want.stride), c.orientation, c.lensFacing,
                              c.jsonBytes);
        request->frameIndex = 3;
        request->dizInputBuff[0].timestamp = 123456789;
        standintest::KeptLog log;
        EXPECT_EQ(android::avatoonProcess(request.get()), 0);
        EXPECT_EQ(frame().bytes, want.bytes);
        EXPECT_EQ(log.at("INFO", "Vimoavatoon process frameIndex: 3, frameId: 77, timestamp: 123456789"), 1u);
        EXPECT_EQ(log.at("INFO",
                         "Vimoavatoon in-format=" + std::to_string(c.formatCode) +
                             ", w=40, h=30, size=2160, stride=48, scanline=30, Y_addr=0x",
                         false),
                  1u);
        EXPECT_TRUE(log.has("()  Vimoavatoon in-format=", ", UV_addr=0x"));
        char line[160];
        snprintf(line, sizeof(line), "FuWrapperInput orientation %d, 1, 40 x 30, 40 x 30, lens %d, 1 1, json %zu bytes, tail 0",
                 c.orientation, c.lensFacing, c.jsonBytes);
        EXPECT_TRUE(standintest::journalHas(kLib, line)) << line;
        snprintf(line, sizeof(line), "FuWrapperFrame format %d, 40 x 30, stride 48, scanline 30, orientation %d, lens %d, 0; n 1",
                 c.formatCode, c.orientation, c.lensFacing);
        EXPECT_TRUE(standintest::journalHas(kLib, line)) << line;
        EXPECT_TRUE(log.has("Vimoavatoon get meta data, orientation: " + std::to_string(c.orientation)));
        EXPECT_TRUE(log.has("Vimoavatoon mLensFacingl:" + std::to_string(c.lensFacing)));
        // The text lives for one call only.
        EXPECT_EQ(android::mJsonInfoc[0], '\0');
    }

    // The preview side keeps storing orientations while captures run.
    android::avatoon::storeOrientation(90);
    standin_journal_clear(kLib);
    std::atomic<bool> stop{false};
    std::thread preview([&] {
        for (int i = 0; !stop.load(); ++i) android::avatoon::storeOrientation(i % 2 == 0 ? 90 : 270);
    });
    for (int i = 0; i < 3; ++i) EXPECT_EQ(android::avatoonProcess(request.get()), 0);
    stop = true;
    preview.join();
    size_t seen = 0;
    for (const std::string& l : standintest::journal(kLib))
        seen += l.find("FuWrapperFrame format 4, 40 x 30, stride 48, scanline 30, orientation 90,") == 0 ||
                l.find("FuWrapperFrame format 4, 40 x 30, stride 48, scanline 30, orientation 270,") == 0;
    EXPECT_EQ(seen, 3u);
}

TEST_F(AvatoonTest, InitOncePerRegistrationAndNeverUndone) {
    ASSERT_EQ(android::avatoonRegister(request.get()), 0);
    // Lazy binding, and the library stays mapped after its handle is closed.
    EXPECT_TRUE(standintest::journalHas(kLib, "dlopen(mode=" + std::to_string(RTLD_LAZY | RTLD_NODELETE) + ")"));
    standintest::KeptLog firstRuns;
    android::mNeedUpdateAvatorc = true;  // both branches of the load step clear the update flag
    EXPECT_EQ(android::avatoonProcess(request.get()), 0);
    EXPECT_FALSE(android::mNeedUpdateAvatorc);
    EXPECT_EQ(firstRuns.at("INFO", "return success"), 1u);
    EXPECT_EQ(calls("fuWrapperReturnInitState("), 1u);
    EXPECT_TRUE(standintest::journalHas(kLib, "fuWrapperInit(\"/odm/etc/camera/avatoon/\", 65793)"));
    EXPECT_TRUE(android::mInitc);
    EXPECT_EQ(android::mInitStatec, 1);
    android::mNeedUpdateAvatorc = true;
    EXPECT_EQ(android::avatoonProcess(request.get()), 0);
    EXPECT_FALSE(android::mNeedUpdateAvatorc);
    EXPECT_EQ(firstRuns.at("INFO", "return success"), 1u) << "the load step runs once per registration";
    EXPECT_EQ(calls("fuWrapperReturnInitState("), 1u);
    EXPECT_EQ(calls("fuWrapperInit("), 1u);
    EXPECT_EQ(calls("fuWrapperDoprocess("), 2u);

    // A new registration runs the init step again; the library, still initialised, answers 2.
    LogCapture unregisterLines;
    const size_t closes = standintest::journalCount(kLib, "dlclose");
    EXPECT_EQ(android::avatoonUnRegister(request.get()), 0);
    EXPECT_EQ(standintest::journalCount(kLib, "dlclose"), closes + 1) << "unregister closes the library";
    size_t entryAndExit = 0;  // both under the module's tag
    for (const LogLine& l : unregisterLines.take())
        entryAndExit += l.text.rfind("[INFO][ ALGO_AVATOON ] ", 0) == 0 &&
                        l.text.find("  avatoonUnRegister()  ") != std::string::npos;
    EXPECT_EQ(entryAndExit, 2u);
    EXPECT_FALSE(android::mInitc);
    EXPECT_EQ(android::mInitStatec, 0);
    ASSERT_EQ(android::avatoonRegister(request.get()), 0);
    standintest::KeptLog log;
    EXPECT_EQ(android::avatoonProcess(request.get()), 0);
    EXPECT_TRUE(log.has("Vimoavatoon result = 2"));
    EXPECT_EQ(calls("fuWrapperReturnInitState("), 2u);
    EXPECT_EQ(calls("fuWrapperInit("), 1u);
    EXPECT_TRUE(android::mInitc);
    EXPECT_EQ(calls("fuWrapperUnint("), 0u);
    EXPECT_EQ(android::avatoonUnRegister(request.get()), 0);
    EXPECT_EQ(calls("fuWrapperUnint("), 0u);

    // The preview side initialised the library first, on its own thread.
    wrapperCall<int (*)()>("fuWrapperUnint")();
    std::thread([this] { wrapperCall<int (*)(const char*, int)>("fuWrapperInit")("/odm/etc/camera/avatoon/", 65793); })
        .join();
    standin_journal_clear(kLib);
    ASSERT_EQ(android::avatoonRegister(request.get()), 0);
    fresh(DIZ_FMT_NV21);
    const persontest::Luma before = frame();
    EXPECT_EQ(android::avatoonProcess(request.get()), 0);
    EXPECT_EQ(calls("fuWrapperInit("), 0u);
    EXPECT_TRUE(android::mInitc);
    EXPECT_NE(frame().bytes, before.bytes);
    EXPECT_EQ(android::avatoonUnRegister(request.get()), 0);

    // A failed init is logged; the call still renders (the library refuses without init).
    wrapperCall<int (*)()>("fuWrapperUnint")();
    root->writeControl(kLib, R"({"fail_init": -3})");
    ASSERT_EQ(android::avatoonRegister(request.get()), 0);
    standintest::KeptLog failed;
    EXPECT_EQ(android::avatoonProcess(request.get()), 0);
    EXPECT_TRUE(failed.has("Vimoavatoon m_fuWrapperInit failed,ret =  -3"));
    EXPECT_TRUE(failed.has("Vimoavatoon process failed,ret = -2"));
    EXPECT_FALSE(android::mInitc);
    EXPECT_EQ(android::mInitStatec, 1);
}

TEST_F(AvatoonTest, UnboundLibraryLeavesTheFrame) {
    // No registration: nothing is called.
    persontest::Luma before = frame();
    EXPECT_EQ(android::avatoonProcess(request.get()), 0);
    EXPECT_EQ(frame().bytes, before.bytes);
    EXPECT_EQ(standintest::journal(kLib).size(), 0u);
    {
        standintest::KeptLog log;
        EXPECT_EQ(android::avatoonProcess(nullptr), -22);
        EXPECT_EQ(android::avatoonInit(nullptr), -22);
        EXPECT_EQ(android::avatoonUnRegister(nullptr), -22);
        EXPECT_EQ(android::avatoonLoadLib(nullptr), -22);
        EXPECT_EQ(log.at("ERROR", "Vimoavatoon input param is NULL"), 2u);
        EXPECT_EQ(log.at("ERROR", "Vimoavatoon input pParams is NULL"), 1u);
        EXPECT_EQ(log.at("ERROR", "VimoavatoonLoadLib NULL pLibHandle."), 1u);
        // No memory for the library record.
        DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
        EXPECT_EQ(android::avatoonRegister(request.get()), -1);
        DIZMemTrace::clearFaults();
        EXPECT_EQ(log.at("ERROR", "VimoavatoonRegister malloc DizAvatoonLibHandle failed!"), 1u);
        EXPECT_EQ(android::mAvatoonLibHandlelc, nullptr);
    }

    struct Failure {
        const char* variant;  // null: the library is missing
        const char* line;
    };
    const Failure failures[] = {
        {nullptr, "Vimoavatoon dlopen failed "},
        {"namawrapper-noinit", "Vimoavatoon dlsym fuWrapperInit failed "},
        {"namawrapper-nopreprocess", "Vimoavatoon dlsym fuWrapperPreprocess failed "},
        {"namawrapper-nodoprocess", "Vimoavatoon dlsym fuWrapperDoprocess failed "},
        {"namawrapper-nounint", "Vimoavatoon dlsym fuWrapperUnint failed "},
        {"namawrapper-nostate", "Vimoavatoon dlsym fuWrapperReturnInitState failed "},
    };
    for (const Failure& c : failures) {
        SCOPED_TRACE(c.variant != nullptr ? c.variant : "missing");
        reroot("libNamaWrapper.so", c.variant);
        fresh(DIZ_FMT_NV21);
        standintest::KeptLog log;
        const int closes = algobase_test::productCloses();
        const size_t journalled = standintest::journalCount(kLib, "dlclose");
        EXPECT_EQ(android::avatoonRegister(request.get()), -1);
        EXPECT_EQ(algobase_test::productCloses(), closes + (c.variant != nullptr ? 1 : 0))
            << "a library without the symbol is closed";
        EXPECT_EQ(standintest::journalCount(kLib, "dlclose"), journalled + (c.variant != nullptr ? 1 : 0));
        EXPECT_TRUE(log.has(c.line));
        EXPECT_TRUE(log.has("VimoavatoonLoadLib failed!"));
        ASSERT_NE(android::mAvatoonLibHandlelc, nullptr);
        EXPECT_EQ(android::mAvatoonLibHandlelc->library, nullptr);
        // The record stays: a second register does not retry, and process leaves the frame.
        EXPECT_EQ(android::avatoonRegister(request.get()), 0);
        before = frame();
        EXPECT_EQ(android::avatoonProcess(request.get()), 0);
        EXPECT_EQ(frame().bytes, before.bytes);
        EXPECT_EQ(calls("fuWrapper"), 0u);
        EXPECT_EQ(android::avatoonUnRegister(request.get()), 0);
        EXPECT_EQ(android::mAvatoonLibHandlelc, nullptr);
    }
}

TEST_F(AvatoonTest, EstimateHalvesAndMemoryFollowsTheFrame) {
    const uint32_t saved = android::gAvatoonEstimate;
    android::gAvatoonEstimate = 480;
    android::AlgoInfoData info;
    info.width = 4000;
    info.height = 3000;
    for (int want : {240, 120, 60}) {
        EXPECT_EQ(android::avatoonGetInfoFunc(&info), 0);
        EXPECT_EQ(info.processTimeEstimate, want);
    }
    EXPECT_EQ(info.runTimeMemSize, 114);
    info.width = 8000;
    info.height = 4000;  // above 16777215 pixels: the size stays
    EXPECT_EQ(android::avatoonGetInfoFunc(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 30);
    EXPECT_EQ(info.runTimeMemSize, 114);
    info.width = 4095;
    info.height = 4097;  // 16777215 pixels, the largest that still reports: (p x 10) >> 20
    EXPECT_EQ(android::avatoonGetInfoFunc(&info), 0);
    EXPECT_EQ(info.runTimeMemSize, 159);
    EXPECT_EQ(android::avatoonGetInfoFunc(nullptr), 0);
    android::gAvatoonEstimate = saved;
}

}  // namespace
