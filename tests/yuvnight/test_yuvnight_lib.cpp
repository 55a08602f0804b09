// YUV super night's binding on both sides: register once, the rear's time-out key on every
// register, a missing symbol per variant with its line, the estimate, and the rear's time-out
// flag as the progress callback sees it.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "LogCapture.h"
#include "StandinJournal.h"
#include "algobase_test_util.h"
#include "standin_root.h"
#include "yuvnight/YuvNightLib.h"

namespace {

// Runs the same checks on the rear and front bindings by describing a side as a row of functions,
// references to its globals and expected log texts. The fixture gives a test its own device root,
// empty settings and a baseline of native memory, then unregisters both sides and compares the
// total with that baseline. Tests drive a side through register, load, unload and unregister and
// watch the record, the count of closed libraries and the log. Globals that the fixture does not
// restore are put back by the test that changes them.
struct SideCase {
    const char* name;
    int (*reg)(android::AlgoProcessData*);
    int (*unreg)(android::AlgoProcessData*);
    int (*info)(android::AlgoInfoData*);
    // A reference to the global pointer itself, so a test sees it become null after an unregister.
    android::YuvNightLib*& record;
    int32_t& estimate;
    int32_t& lastTime;
    const char* file;
    const char* variant;  // variant prefix
    const char* loadFail;
    const char* mallocFail;
    const char* notRegistered;
    int (*load)();
    int (*unload)();
};

// The rows are const, but their reference members still allow writes to the globals, which the
// estimate test uses.
const SideCase kSides[] = {
    {"rear", android::rearYuvNightRegister, android::rearYuvNightUnregister, android::rearYuvNightGetInfo,
     android::g_rear_diz_yuv_night_lib, android::g_rearYNTimeEstimate, android::g_rearYNLastTime,
     "libarcsoft_supernight.so", "yuvsn", "RearYuvNightLoadlib fail", "g_rear_diz_yuv_night_lib DIZ_MEM_MALLOC fail!",
     "g_rear_diz_yuv_night_lib yuvnight not register.", android::rearYuvNightLoadlib, android::rearYuvNightUnloadlib},
    {"front", android::frontYuvNightRegister, android::frontYuvNightUnregister, android::frontYuvNightGetInfo,
     android::g_portrait_diz_yuv_night_lib, android::g_frontYNTimeEstimate, android::g_frontYNLastTime,
     "libarcsoft_portraitsupernight.so", "portraitsn", "frontYuvNightLoadlib fail",
     "g_portrait_diz_yuv_night_lib DIZ_MEM_MALLOC fail!", "g_portrait_diz_yuv_night_lib frontYuvNight not register.",
     android::frontYuvNightLoadlib, android::frontYuvNightUnloadlib},
};

class YuvNightLibTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = g_dizInterfaceLogInfo;
        // Output and these tags must be on before a test runs, since the tests look for exact log
        // lines; TearDown puts the whole structure back.
        g_dizInterfaceLogInfo.outputSwitch = 1;
        for (int level = 0; level <= 3; ++level)
            g_dizInterfaceLogInfo.mask[0][level] |=
                diztag::ALGO_REARYUVNIGHT.id | diztag::ALGO_PORTRAIYUVNIGHT.id | diztag::ALGO_SUPER_NIGHT.id |
                diztag::ALGO_INTERFACE.id;
        freshRoot();
        DIZJsonParser::clearJsonValues();
        // Taken after the root and the settings are in place, so that what they allocate is part
        // of the baseline and not counted as a leak.
        nativeBefore = DIZMemTrace::nativeMemTotal();
    }
    void TearDown() override {
        // Both sides are unregistered whether or not the test used them; without a record the call
        // just returns 0. It must precede the memory check, which would otherwise count a record
        // still held.
        for (const SideCase& s : kSides) s.unreg(nullptr);
        EXPECT_EQ(DIZMemTrace::nativeMemTotal(), nativeBefore);
        DIZJsonParser::clearJsonValues();
        root.reset();
        dizfs::setDeviceRoot(QUORVEL_DEVICE_DIR);
        g_dizInterfaceLogInfo = saved;
    }
    // A root of its own, so that a variant is opened under a path not loaded yet.
    void freshRoot() {
        // The old root is dropped first, because assignment alone would build the new one while
        // the old still exists.
        root.reset();
        root = std::make_unique<StandinRoot>();
        dizfs::setDeviceRoot(root->root());
    }

    std::unique_ptr<StandinRoot> root;
    DIZInterfaceLogInfo saved;
    int64_t nativeBefore = 0;
};

TEST_F(YuvNightLibTest, RegisterBindsOnceAndUnregisterFreesTheRecord) {
    for (const SideCase& s : kSides) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(s.unreg(nullptr), 0);
        ASSERT_EQ(s.reg(nullptr), 0);
        android::YuvNightLib* lib = s.record;
        ASSERT_NE(lib, nullptr);
        EXPECT_NE(lib->init, nullptr);
        EXPECT_NE(lib->process, nullptr);
        // The progress callback is bound on the rear side only; on the front the pointer stays
        // null.
        EXPECT_EQ(lib->setCallback != nullptr, std::string(s.name) == "rear");
        void* handle = lib->libHandle;
        // A second register succeeds without binding again: same record, same library handle. One
        // unregister is therefore enough, however often the side was registered.
        EXPECT_EQ(s.reg(nullptr), 0);
        EXPECT_EQ(s.record, lib);
        EXPECT_EQ(s.record->libHandle, handle);
        // Both later counts start from this one: unregister makes it +1, and the unload after a
        // new register +2.
        const int closes = algobase_test::productCloses();
        EXPECT_EQ(s.unreg(nullptr), 0);
        EXPECT_EQ(s.record, nullptr);
        EXPECT_EQ(algobase_test::productCloses(), closes + 1) << "unregister closes the library";
        // Unloading does the same, and nothing without a record.
        ASSERT_EQ(s.reg(nullptr), 0);
        EXPECT_EQ(s.unload(), 0);
        EXPECT_EQ(s.record, nullptr);
        EXPECT_EQ(algobase_test::productCloses(), closes + 2) << "unloading closes the library";
        EXPECT_EQ(DIZMemTrace::nativeMemTotal(), nativeBefore) << "unloading frees the record";
        EXPECT_EQ(s.unload(), 0);
    }
    // Without a record the load refuses; a record that cannot be allocated fails the register.
    for (const SideCase& s : kSides) {
        SCOPED_TRACE(s.name);
        standintest::KeptLog log;
        EXPECT_EQ(s.load(), -1);
        EXPECT_TRUE(log.has(s.notRegistered));
        // Makes the next native allocation fail, which is the record's. The fault is cleared
        // straight after the register so that it cannot hit later allocations.
        DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
        EXPECT_EQ(s.reg(nullptr), -1);
        DIZMemTrace::clearFaults();
        EXPECT_TRUE(log.has(s.mallocFail));
        EXPECT_EQ(s.record, nullptr);
    }
}

TEST_F(YuvNightLibTest, RearTimeoutKeyIsReadOnEveryRegister) {
    // The threshold is a global that the fixture does not reset, so it is kept here and written
    // back at the end.
    const int64_t before = android::g_rearYNTimeoutThreshold;
    ASSERT_EQ(android::rearYuvNightRegister(nullptr), 0);
    EXPECT_EQ(android::g_rearYNTimeoutThreshold, before);
    DIZJsonParser::loadJsonString(R"({"global": {"com.tavro.diz.yuvnight.process.canceltime": 1500}})");
    standintest::KeptLog log;
    // The side is already registered, yet the key is read again: the new threshold applies without
    // an unregister in between.
    EXPECT_EQ(android::rearYuvNightRegister(nullptr), 0);
    EXPECT_EQ(android::g_rearYNTimeoutThreshold, 1500);
    EXPECT_TRUE(log.has("set process timeout threshold to 1500"));
    EXPECT_EQ(android::frontYuvNightRegister(nullptr), 0);
    android::g_rearYNTimeoutThreshold = before;
}

TEST_F(YuvNightLibTest, AMissingSymbolLeavesTheSideUnregistered) {
    // A null symbol stands for the library file itself being absent.
    struct Case {
        int side;
        const char* symbol;
        const char* line;
    };
    // The rear has five symbols to lose and the front four, having no setcallback.
    const Case cases[] = {
        {0, "init", "loadlibrary: find ARC_YN_Init failed! reason = "},
        {0, "uninit", "loadlibrary: find ARC_YN_Uninit failed! reason = "},
        {0, "setcallback", "loadlibrary: find ARC_YUVSN_SetCallback failed! reason = "},
        {0, "process", "loadlibrary: find ARC_YN_Process failed! reason = "},
        {0, "getversion", "loadlibrary: find ARC_YN_GetVersion failed! reason = "},
        {1, "init", "loadlibrary: find ARC_SN_Init failed! reason = "},
        {1, "uninit", "loadlibrary: find ARC_SN_Uninit failed! reason = "},
        {1, "process", "loadlibrary: find ARC_SN_Process failed! reason = "},
        {1, "getversion", "loadlibrary: find ARC_SN_GetVersion failed! reason = "},
        {0, nullptr, "loadlibrary: /odm/lib64/libarcsoft_supernight.so load failed reason = "},
        {1, nullptr, "loadlibrary: /odm/lib64/libarcsoft_portraitsupernight.so load failed reason = "},
    };
    for (const Case& c : cases) {
        const SideCase& s = kSides[c.side];
        SCOPED_TRACE(std::string(s.name) + " " + (c.symbol != nullptr ? c.symbol : "no file"));
        freshRoot();
        // Prefix and symbol form the variant's name, such as yuvsn-noinit, which then takes the
        // place of the real library file.
        if (c.symbol != nullptr)
            root->useVariant(std::string(s.variant) + "-no" + c.symbol, s.file);
        else
            std::remove(root->lib64(s.file).c_str());
        standintest::KeptLog log;
        const int closes = algobase_test::productCloses();
        EXPECT_EQ(s.reg(nullptr), -1);
        // The library was opened before its symbols were looked up, so it must be closed again.
        // With the file removed nothing was opened, and the count must not move.
        EXPECT_EQ(algobase_test::productCloses(), closes + (c.symbol != nullptr ? 1 : 0))
            << "a library without the symbol is closed";
        EXPECT_TRUE(log.has(c.line));
        EXPECT_TRUE(log.has(s.loadFail));
        // A failed register leaves no record behind, so a later call starts from nothing; the
        // memory check in TearDown confirms that it was freed.
        EXPECT_EQ(s.record, nullptr);
    }
}

TEST_F(YuvNightLibTest, EstimateHalvesTowardTheLastRun) {
    for (const SideCase& s : kSides) {
        SCOPED_TRACE(s.name);
        const int32_t estimate = s.estimate, last = s.lastTime;
        // The new estimate is the mean of the old one and the last run, cut to an integer: (2500 +
        // 4001) / 2 = 3250, then (3250 + 4001) / 2 = 3625.
        s.estimate = 2500;
        s.lastTime = 4001;
        android::AlgoInfoData info;
        EXPECT_EQ(s.info(&info), 0);
        EXPECT_EQ(std::vector<int>({info.processTimeEstimate, info.runTimeMemSize}), std::vector<int>({3250, 600}));
        s.info(&info);
        EXPECT_EQ(info.processTimeEstimate, 3625);
        // Without a place for the result the call still returns 0 but leaves the estimate alone;
        // another step would have made it 3813.
        EXPECT_EQ(s.info(nullptr), 0);
        EXPECT_EQ(s.estimate, 3625);
        s.estimate = estimate;
        s.lastTime = last;
    }
}

TEST_F(YuvNightLibTest, ProgressCallbackStopsOnceTheTimerExpired) {
    android::g_rearYNCancelFlag = false;
    EXPECT_EQ(android::processCancelCallback(10, 0, nullptr), 0);
    standintest::KeptLog log;
    sigval v{};
    v.sival_int = 7;
    // Called directly with a made-up timer value, so the test neither starts a timer nor waits for
    // one.
    android::rearYuvNightTimerFunc(v);
    EXPECT_TRUE(log.has("timeout, sigval: 7, superNight algo flag: 1 error!!!"));
    // The flag stays set after it has been reported, so a later progress call gets 6 too, until
    // something clears the flag.
    EXPECT_EQ(android::processCancelCallback(20, 1, nullptr), 6);
    EXPECT_EQ(android::processCancelCallback(30, 1, nullptr), 6);
    EXPECT_TRUE(log.has("rearYuvNight process Callback, lProgress 20 lStatus 1 flag:1 timeout:"));
    android::g_rearYNCancelFlag = false;
}

}  // namespace
