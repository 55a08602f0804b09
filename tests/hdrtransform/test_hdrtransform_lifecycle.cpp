// Registration, the init record, the camera mode, dispatch, library failures, and the stages on
// several threads.
#include <atomic>
#include <thread>

#include "DIZParamsHolder.h"
#include "HdrTransformFixture.h"
#include "NewFault.h"
#include "standin_root.h"
#include "standin_rt.h"

namespace hdrtranstest {
namespace {

using namespace android;

// Drives the transform's entry points and judges them by return codes, log lines, the library's
// journal and the global pHDRTransform. Register creates that object, a stage picked by process
// type then runs init, process and release in the library, and unregister clears the object. An
// init that fails in a stage clears it too, so the next stage call fails until register runs
// again. The last tests put stages and unregister on different threads and read the order of the
// library calls back from the journal.
class Lifecycle : public HdrTransformTest {};

// Unregister must return 0 even with nothing registered. A second register also returns 0 but
// keeps the object it finds, so the pointer saved in first must not change.
TEST_F(Lifecycle, RegistersOnceAndUnregistersAlways) {
    Request r(8, 8);
    EXPECT_EQ(hdrTransformUnregister(&r.pd()), 0);
    ASSERT_EQ(hdrTransformRegister(&r.pd()), 0);
    VimoHdrTransform* first = pHDRTransform;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(hdrTransformRegister(&r.pd()), 0);
    EXPECT_EQ(pHDRTransform, first);
    EXPECT_TRUE(logged("pHDRTransform is not null!"));
    AlgoInfoData info{};
    // A marker value: hdrTransformGetInfo reports success yet leaves the 17 as it was.
    info.processTimeEstimate = 17;
    EXPECT_EQ(hdrTransformGetInfo(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 17);
    EXPECT_EQ(hdrTransformUnregister(&r.pd()), 0);
    EXPECT_EQ(pHDRTransform, nullptr);
    // Two register and two unregister calls were made, so counts of 2 show that the calls with
    // nothing to do log their lines as well.
    EXPECT_EQ(bodiesMatching("HdrTransformRegister E"), 2u);
    EXPECT_EQ(bodiesMatching("HdrTransformRegister time = [0-9]+ ms"), 2u);
    EXPECT_EQ(linesAt(seen, "INFO", "hdrTransformUnregister E"), 2u);
    EXPECT_EQ(linesAt(seen, "INFO", "hdrTransformUnregister X"), 2u);
}

// A handle without an object, and a library whose release fails (the stage still succeeds).
TEST_F(Lifecycle, HandleFailuresAreLogged) {
    HDRTransform_InitParams params{};
    EXPECT_EQ(hdrTransformInit(nullptr, params), -1);
    EXPECT_EQ(linesAt(logs.take(), "ERROR", "VimoHdrTransform pHandler is null!"), 1u);
    Request r(16, 8);
    r.source();
    ASSERT_EQ(hdrTransformRegister(&r.pd()), 0);
    // The library answers releaseHandle with 5. That number must turn up in the error line, while
    // the stage's own result stays 0.
    root.writeControl(kLib, R"({"status": {"releaseHandle": 5}})");
    r.processType(72);
    EXPECT_EQ(hdrTransformProcess(&r.pd()), 0);
    EXPECT_EQ(linesAt(logs.take(), "ERROR", "capture hdrTransform uninit failed, ret 5"), 1u);
    EXPECT_EQ(standin_handles_release(kLib), 1) << "the refused handle";
}

TEST_F(Lifecycle, LibraryFailuresLeaveNoObject) {
    Request r(16, 8);
    r.source();
    root.writeControl(kLib, R"({"status": {"getAlgoAPI": 1}})");
    EXPECT_EQ(hdrTransformRegister(&r.pd()), -1);
    EXPECT_TRUE(logged("loadAlgoAPI failed! ret = "));
    EXPECT_EQ(pHDRTransform, nullptr);
    // Init belongs to the stage, so register still returns 0 here. The stage then returns -1
    // rather than the library's -3 and drops the object, which is why the second call finds a null
    // pointer.
    root.writeControl(kLib, R"({"fail_init": -3})");
    ASSERT_EQ(hdrTransformRegister(&r.pd()), 0);
    r.processType(72);
    EXPECT_EQ(hdrTransformProcess(&r.pd()), -1);
    EXPECT_TRUE(logged("initAlgo failed! pHandler: "));
    EXPECT_EQ(pHDRTransform, nullptr);
    EXPECT_EQ(hdrTransformProcess(&r.pd()), -1);
    EXPECT_TRUE(logged("pHDRTransform is null!"));
    root.removeControl(kLib);
    if (!newFaultsAvailable()) return;
    // The fault selects its allocation by size, so it is armed right before register and cleared
    // right after, to keep it off other blocks of the same size.
    failNewOfSize(sizeof(VimoHdrTransform));
    EXPECT_EQ(hdrTransformRegister(&r.pd()), -1);
    clearNewFault();
    EXPECT_EQ(linesAt(logs.take(), "ERROR", "construct HDRTransform failed!"), 1u);
    EXPECT_EQ(pHDRTransform, nullptr);
}

struct InitCase {
    DIZCapMode mode;
    int sunset;            // -1: no "sunsetStatus"
    const char* line;      // the library's init line
    const char* initLine;  // the init record's line, at register and at the stage
};

class InitRecord : public HdrTransformTest, public ::testing::WithParamInterface<InitCase> {};

TEST_P(InitRecord, FollowsTheCaptureMode) {
    const InitCase c = GetParam();
    Request r(16, 8);
    r.source();
    r.pd().capMode = c.mode;
    // A row with -1 leaves the parameter out; that must give tmcModeFlag 0, the same as an
    // explicit 0.
    if (c.sunset >= 0) r.param("sunsetStatus", std::to_string(c.sunset));
    ASSERT_EQ(hdrTransformRegister(&r.pd()), 0);
    r.processType(72);
    ASSERT_EQ(hdrTransformProcess(&r.pd()), 0);
    EXPECT_TRUE(journalHas(c.line)) << journal();
    EXPECT_TRUE(journalHas("setLogStatus(32)")) << journal();
    EXPECT_EQ(linesAt(logs.take(), "INFO", c.initLine), 2u);
}

// LutEnable and SharpenEnable go together in these rows and GammaEnable is their opposite: master
// and parallel capture give gamma 0 with 1 and 1, rear normal and bokeh give gamma 1 with 0 and 0.
// tmcModeFlag takes the sunsetStatus number, so 2 gives 2.
INSTANTIATE_TEST_SUITE_P(
    Modes, InitRecord,
    ::testing::Values(
        InitCase{DIZ_CAPMODE_REAR_NORMAL, 0,
                 "init word0=0 APIType=0 GammaEnable=1 LutEnable=0 SharpenEnable=0 tmcModeFlag=0 HRCameraMode=1 "
                 "hdrTransformFlag=0 tail=zero",
                 "X, initParam tmcModeFlag: 0, GammaEnable: 1, LutEnable: 0 SharpenEnable: 0"},
        InitCase{DIZ_CAPMODE_MASTER, 2, "GammaEnable=0 LutEnable=1 SharpenEnable=1 tmcModeFlag=2 HRCameraMode=1",
                 "X, initParam tmcModeFlag: 2, GammaEnable: 0, LutEnable: 1 SharpenEnable: 1"},
        InitCase{DIZ_CAPMODE_QPAN_PARALLEL, 0, "GammaEnable=0 LutEnable=1 SharpenEnable=1",
                 "X, initParam tmcModeFlag: 0, GammaEnable: 0, LutEnable: 1 SharpenEnable: 1"},
        InitCase{DIZ_CAPMODE_REAR_BOKEH, 1, "GammaEnable=1 LutEnable=0 SharpenEnable=0 tmcModeFlag=1",
                 "X, initParam tmcModeFlag: 1, GammaEnable: 1, LutEnable: 0 SharpenEnable: 0"},
        InitCase{DIZ_CAPMODE_REAR_NORMAL, -1, "GammaEnable=1 LutEnable=0 SharpenEnable=0 tmcModeFlag=0",
                 "X, initParam tmcModeFlag: 0, GammaEnable: 1, LutEnable: 0 SharpenEnable: 0"}));

TEST_F(Lifecycle, CameraModeOfThePhysicalCamera) {
    // Pairs of physical camera id and expected mode. Id 5 falls back to 1, the mode of id 0. The
    // logical id stays at 7 to show that it reaches the log line without changing the mode.
    const std::pair<int, int> rows[] = {{0, 1}, {1, 16}, {2, 2}, {3, 4}, {4, 8}, {5, 1}};
    Request r(8, 8);
    r.pd().logicCameraId = 7;
    for (const auto& row : rows) {
        r.pd().physicCameraId = row.first;
        logs.take();
        EXPECT_EQ(getInitCameraMode(&r.pd()), row.second) << row.first;
        EXPECT_EQ(linesAt(logs.take(), "ERROR",
                          "cameraId:7, physicCameraId:" + std::to_string(row.first) +
                              " cameraMode:" + std::to_string(row.second)),
                  1u);
    }
    EXPECT_EQ(getInitCameraMode(nullptr), 1);
    // The printed form of a null pointer differs between C libraries, hence the three spellings.
    EXPECT_EQ(bodiesMatching("input pParam:(\\(nil\\)|0x0|0)"), 1u);
}

TEST_F(Lifecycle, WithoutAProcessTypeTheFinalStageRuns) {
    Request r(16, 8);
    r.output();
    r.param("ultra_hdr_enable", "true");
    ASSERT_EQ(hdrTransformRegister(&r.pd()), 0);
    logs.take();
    EXPECT_EQ(hdrTransformProcess(&r.pd()), 0);
    const std::vector<LogLine> all = logs.take();
    // The key ends in the id of the calling thread, so a process type set on one thread is not the
    // one another thread looks up. With none set the value read is 0.
    EXPECT_EQ(linesAt(all, "INFO", "get processType: process_type" + std::to_string(gettid()) + ", 0"), 1u);
    EXPECT_EQ(linesAt(all, "INFO", "hdrTransformProcessFinal E"), 1u);
}

// The journal's init, process and release lines of the library, in call order.
std::string runOrder() {
    std::string order;
    const std::string j = journal();
    for (size_t start = 0; start < j.size();) {
        size_t end = j.find('\n', start);
        // Handles a last line without a newline. Left at npos, end + 1 would wrap to 0 and the
        // loop would start over without end.
        if (end == std::string::npos) end = j.size();
        const std::string l = j.substr(start, end - start);
        // The space in each prefix matters: "process " matches the call's record but not the entry
        // line that begins with "processImage(".
        if (l.rfind("init ", 0) == 0) order += 'i';
        if (l.rfind("process ", 0) == 0) order += 'p';
        if (l.rfind("release ", 0) == 0) order += 'r';
        start = end + 1;
    }
    return order;
}

TEST_F(Lifecycle, StagesOnTwoThreadsRunOneAfterTheOther) {
    // The 30 ms sleep keeps one stage inside the library long enough for the other to arrive.
    // Overlapping stages would mix their letters, for example "iipprr".
    root.writeControl(kLib, R"({"sleep_ms": {"processImage": 30}})");
    Request src(32, 16), fin(32, 16);
    src.source();
    fin.output();
    fin.param("ultra_hdr_enable", "true");
    ASSERT_EQ(hdrTransformRegister(&src.pd()), 0);
    int a = -9, b = -9;
    std::thread t1([&] {
        // Set inside the thread because the stage looks the type up under its own thread id.
        src.processType(72);
        a = hdrTransformProcess(&src.pd());
    });
    std::thread t2([&] {
        fin.processType(71);
        b = hdrTransformProcess(&fin.pd());
    });
    t1.join();
    t2.join();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    // The string is the same whichever thread gets in first. It also shows that one register
    // serves two stages, each with its own init and release.
    EXPECT_EQ(runOrder(), "ipripr");
}

TEST_F(Lifecycle, UnregisterWaitsForARunningStage) {
    root.writeControl(kLib, R"({"sleep_ms": {"processImage": 50}})");
    Request r(32, 16);
    r.source();
    ASSERT_EQ(hdrTransformRegister(&r.pd()), 0);
    std::atomic<bool> done{false};
    int result = -9;
    std::thread stage([&] {
        r.processType(72);
        result = hdrTransformProcess(&r.pd());
        done = true;
    });
    // The library journals its entry before the 50 ms sleep and the call's record after it: an
    // unregister that did not wait would journal its release in between.
    while (journalCount("processImage(") == 0 && !done) std::this_thread::yield();
    EXPECT_EQ(hdrTransformUnregister(nullptr), 0);
    // result is a plain int written by the other thread, so it may be read only after the join.
    stage.join();
    EXPECT_EQ(result, 0);
    // A single r: the stage released its handle and the unregister that followed added no second
    // release.
    EXPECT_EQ(runOrder(), "ipr");
}

}  // namespace
}  // namespace hdrtranstest
