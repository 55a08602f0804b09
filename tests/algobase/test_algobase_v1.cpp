// First-generation adapter against its stand-in library.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "DIZAlgoBase.h"
#include "DIZHostUtils.h"
#include "algobase_test_util.h"

using android::DIZAlgoBase;
using namespace algobase_test;

namespace {

// The using-declarations in the public part open up the adapter's table, handles and time records,
// so a test can read them and overwrite single table entries. The class adds no data of its own:
// what a test sees here is the adapter's real state.
class ProbeV1 : public DIZAlgoBase {
public:
    using DIZAlgoBase::mAlgoApi;
    using DIZAlgoBase::mAlgoHandle;
    using DIZAlgoBase::mInitTimes;
    using DIZAlgoBase::mLibHandle;
    using DIZAlgoBase::mProcessTimes;
    using DIZAlgoBase::mUninitTimes;

    // Compares the raw bytes of the whole table, not named entries, so a single entry left bound
    // makes it false, and an entry added to the table later is covered without a change here.
    bool tableEmpty() const {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&mAlgoApi);
        return std::all_of(p, p + sizeof(mAlgoApi), [](uint8_t b) { return b == 0; });
    }
};

// The test framework builds a new fixture for each test, so the device root, its control files and
// the captured log start afresh. What outlives a test is process-wide: the count of dlclose calls,
// the queued write faults and the libraries that stay mapped.
class AdapterV1 : public ::testing::Test {
protected:
    // Properties are process-wide. Clearing them on both sides keeps the debug switch that the
    // timing test sets from turning on statistics lines in tests that compare the log exactly.
    void SetUp() override { dizandroid::clearProperties(); }
    void TearDown() override { dizandroid::clearProperties(); }

    // Counts journal lines that start with the symbol and an opening bracket. rfind with position
    // 0 can match only at the start of the line, so asking for "processImage" does not pick up
    // "multiProcessImage(". The journal is not emptied by reading: counts add up over the whole
    // test.
    int calls(const std::string& symbol) {
        int n = 0;
        for (const std::string& l : journalLines(kNameV1)) n += l.rfind(symbol + "(", 0) == 0;
        return n;
    }

    // Declared before the log, so the private root is in force before anything is captured, and is
    // given back last.
    DeviceRoot root;
    AdapterLog log;
};

TEST_F(AdapterV1, FailedLoadsHoldNothing) {
    // The entry function itself is made to answer 7. The last case therefore gets as far as
    // calling into a real library, while the three before it stop earlier.
    root.standins().writeControl(kNameV1, R"({"status": {"get_algo_api": 7}})");
    struct Case {
        const char* path;
        const char* name;
        const char* line;
        bool whole;  // the line's whole message, else a part of it
    } cases[] = {
        {nullptr, "algo", "lib_path (nil) pAlgoName", false},
        {kLibV1, nullptr, "pAlgoName (nil)", false},
        {"/odm/lib64/libdiz_standin_missing.so", "algo", "failed reason = ", false},
        {kLibV1, "algo", "algo: algo loadlibrary:find get_algo_api failed!", true},
    };
    // A new adapter for each case, so that the empty state checked at the end comes from this
    // failure and not from the one before.
    for (const Case& c : cases) {
        ProbeV1 algo;
        EXPECT_EQ(1, algo.loadAlgoAPI(c.path, c.name)) << c.line;
        auto lines = log.take();
        // The loader's own reason text varies, so that case compares only the fixed part of the
        // line; the entry-function case compares the whole message.
        EXPECT_TRUE(c.whole ? AdapterLog::hasLine(lines, c.line) : AdapterLog::has(lines, c.line)) << c.line;
        if (c.path == nullptr || c.name == nullptr)
            EXPECT_TRUE(AdapterLog::hasLine(lines, "lib_path " + ptr(c.path) + " pAlgoName " + ptr(c.name)));
        // A failed load has to leave neither a library handle nor a half-filled table, because
        // initAlgo goes by what is bound, not by the earlier load result.
        EXPECT_EQ(nullptr, algo.mLibHandle) << c.line;
        EXPECT_TRUE(algo.tableEmpty()) << c.line;
        EXPECT_EQ(0, algo.initAlgo(nullptr, 0)) << c.line;  // nothing bound: no library call
        EXPECT_EQ(nullptr, algo.mAlgoHandle);
        // The null test comes first because a std::string must not be built from a null pointer.
        if (c.path != nullptr && std::string(c.path).find("missing") != std::string::npos)
            EXPECT_TRUE(AdapterLog::has(lines, "cannot open shared object file"));  // the loader's text
    }
    // A name past 255 characters is cut there.
    ProbeV1 named;
    // 300 characters go in and 255 must come out. The expected text has " loadlibrary" straight
    // after the 255th n, so a cut one character earlier or later fails.
    EXPECT_EQ(1, named.loadAlgoAPI("/odm/lib64/libdiz_standin_missing.so", std::string(300, 'n').c_str()));
    EXPECT_TRUE(AdapterLog::has(log.take(), "algo: " + std::string(255, 'n') + " loadlibrary: /odm/lib64/"));
}

// A new adapter holds an empty table whatever its memory held before: without a library nothing
// is called, and the log shows null entries.
TEST_F(AdapterV1, NewAdapterOnReusedMemoryHasAnEmptyTable) {
    // Raw storage with the class's alignment, filled with a non-zero pattern, stands for memory
    // that an earlier object used. Any table byte the constructor does not set would still read
    // 0xA5.
    alignas(ProbeV1) unsigned char storage[sizeof(ProbeV1)];
    std::memset(storage, 0xA5, sizeof(storage));
    // Written without parentheses on purpose of the language rule: "ProbeV1()" would zero the
    // whole object before the constructor runs, since ProbeV1 has no constructor of its own, and
    // the 0xA5 fill would then prove nothing.
    ProbeV1* algo = new (storage) ProbeV1;
    ASSERT_TRUE(algo->tableEmpty());
    EXPECT_EQ(0, algo->initAlgo(nullptr, 0));
    auto lines = log.take();
    // The two spaces after "algo:" surround an empty name: no load has given this adapter one. "E"
    // and "X" are the lines initAlgo logs on the way in and out.
    EXPECT_EQ((std::vector<std::string>{"E", "algo:  function: algoInitHandle is nullptr", "X"}), lines);
    EXPECT_EQ(1, algo->dumpImageFromAlgo("/data/x", 0));
    lines = log.take();
    EXPECT_TRUE(AdapterLog::hasLine(lines, "algo:  handle " + ptr(nullptr) + " dumpImage " + ptr(nullptr) + " "));
    // Placement new has no matching delete, so the destructor is called by hand; the storage
    // itself goes with the stack frame.
    algo->~ProbeV1();
}

// A loaded library stays mapped (RTLD_NODELETE) under its path: the variant is linked in
// before anything in this root opened that path.
TEST_F(AdapterV1, LibraryWithoutTheEntrySymbol) {
    root.standins().useVariant("diz-algo-v1-notable", "libdiz_standin_algo_v1.so");
    ProbeV1 algo;
    // The library opens here but lacks the symbol, which logs "is nullptr!". An entry function
    // that is found and answers non-zero logs "failed!" instead, as in the failed-load test.
    EXPECT_EQ(1, algo.loadAlgoAPI(kLibV1, "algo"));
    EXPECT_TRUE(AdapterLog::hasLine(log.take(), "algo: algo loadlibrary:find get_algo_api is nullptr!"));
    EXPECT_EQ(nullptr, algo.mLibHandle);
    EXPECT_TRUE(algo.tableEmpty());
    // Without a symbol name the probe goes for get_algo_api, which this variant lacks. With a name
    // it looks for that symbol, so the same library passes the check that follows.
    EXPECT_FALSE(DIZAlgoBase::isSupportAlgoAPI(kLibV1, nullptr));
    EXPECT_TRUE(AdapterLog::hasLine(log.take(), "loadlibrary:find get_algo_api is nullptr!"));
    EXPECT_TRUE(DIZAlgoBase::isSupportAlgoAPI(kLibV1, "DizStandinAlgoV1_Version"));
}

TEST_F(AdapterV1, RunsTheLibraryWithItsHandle) {
    ProbeV1 algo;
    ASSERT_EQ(0, algo.loadAlgoAPI(kLibV1, "gainV1"));
    ASSERT_EQ(0, algo.initAlgo(nullptr, 3));
    ASSERT_NE(nullptr, algo.mAlgoHandle);
    EXPECT_EQ(1, standin_handle_count(kNameV1));
    auto lines = log.take();
    EXPECT_TRUE(
        AdapterLog::hasLine(lines, "algo: gainV1 loadlibrary:dlopen in /odm/lib64/libdiz_standin_algo_v1.so sucessed"));
    EXPECT_TRUE(AdapterLog::has(lines, "algo: gainV1 version:DizStandinAlgoV1 1.0.0"));
    EXPECT_EQ(1, calls("setLogStatus"));

    // Stride 80 and scanline 50 are both larger than the 64x48 picture, so code that steps by
    // width, or finds the chroma plane by height, reads the wrong bytes and fails the pixel
    // checks.
    LockedBuffer in(DIZ_FMT_NV21, 64, 48, 80, 50);
    LockedBuffer out(DIZ_FMT_NV21, 64, 48, 80, 50);
    // Luma stays below 120, so doubling it reaches 238 at most and never clips.
    for (uint32_t y = 0; y < 48; ++y)
        for (uint32_t x = 0; x < 64; ++x) in.row(0, y)[x] = static_cast<uint8_t>((x + 3 * y) % 120);
    // Chroma goes up to 199, so the gain also meets the upper limit: at x 18, y 2 the input is 7 x
    // 18 + 2 = 128, doubled 256, and the output has to be 255.
    for (uint32_t y = 0; y < 24; ++y)
        for (uint32_t x = 0; x < 64; ++x) in.row(1, y)[x] = static_cast<uint8_t>((7 * x + y) % 200);
    DIZAlgoBase::Image inImage, outImage;
    ASSERT_EQ(0, algo.prepareImage(in.planes(), &inImage, 0));
    // The image record refers to the buffer's own memory. The results are read below through
    // out.row with no copy back, so both buffers must outlive the calls that use these records.
    ASSERT_EQ(0, algo.prepareImage(out.planes(), &outImage, 0));

    GainParams params{2.0f};
    EXPECT_EQ(0, algo.setParameters(&params, 0));
    EXPECT_EQ(0, algo.processImage(&inImage, &outImage, nullptr, nullptr, android::TIME_PROCESS_1));
    for (uint32_t y = 0; y < 48; ++y)
        for (uint32_t x = 0; x < 64; ++x)
            ASSERT_EQ(std::min(255, 2 * in.row(0, y)[x]), out.row(0, y)[x]) << x << "," << y;
    // NV21 holds one interleaved chroma plane at half height: 24 rows, still 64 bytes wide, for 48
    // luma rows.
    for (uint32_t y = 0; y < 24; ++y)
        for (uint32_t x = 0; x < 64; ++x)
            ASSERT_EQ(std::min(255, 2 * in.row(1, y)[x]), out.row(1, y)[x]) << x << "," << y;
    EXPECT_EQ(0, out.row(0, 0)[64]);  // row padding untouched

    // Multi-frame: the rounded mean of two frames (the second all 9), times the gain 1.
    LockedBuffer in2(DIZ_FMT_NV21, 64, 48, 80, 50);
    for (uint32_t y = 0; y < 48; ++y) std::memset(in2.row(0, y), 9, 64);
    for (uint32_t y = 0; y < 24; ++y) std::memset(in2.row(1, y), 9, 64);
    auto multi = std::make_unique<DIZAlgoBase::MultInputImage>();
    ASSERT_EQ(0, algo.prepareImage(in.planes(), &multi->images[0], 0));
    ASSERT_EQ(0, algo.prepareImage(in2.planes(), &multi->images[1], 0));
    multi->imageNum = 2;
    params.gain = 1.0f;
    EXPECT_EQ(0, algo.setParameters(&params, 0));
    EXPECT_EQ(0, algo.multiProcess(multi.get(), &outImage, nullptr, nullptr, 2));
    // Either image missing: refused, the library not called.
    EXPECT_EQ(1, algo.multiProcess(nullptr, &outImage, nullptr, nullptr, 2));
    // The output is compared only after both refused calls, so the check that follows also shows
    // that they left the earlier result alone.
    EXPECT_EQ(1, algo.multiProcess(multi.get(), nullptr, nullptr, nullptr, 2));
    // Adding 1 before halving rounds a half upwards: at x 4, y 0 the frames hold 4 and 9, the mean
    // is 6.5 and the output 7.
    for (uint32_t y = 0; y < 48; ++y)
        for (uint32_t x = 0; x < 64; ++x) ASSERT_EQ((in.row(0, y)[x] + 9 + 1) / 2, out.row(0, y)[x]);

    // This call answers 1 for yes and 0 for no, the reverse of the status calls around it, where 0
    // is success.
    EXPECT_EQ(1, algo.isAlgoSupportFormat(algov1::IMAGE_FORMAT_NV21));
    EXPECT_EQ(0, algo.isAlgoSupportFormat(static_cast<algov1::IMAGE_FORMAT_TYPE>(39)));
    EXPECT_EQ(0, algo.debugMode(1));
    EXPECT_EQ(1, calls("debug_mode"));
    EXPECT_EQ(0, algo.starProcess(nullptr));
    EXPECT_EQ(0, algo.stopProcess(nullptr));
    EXPECT_EQ(0, algo.singleProcessImage(&outImage, nullptr, nullptr));
    EXPECT_EQ(0, algo.getResultProcessImage(&outImage, nullptr));
    EXPECT_EQ(0, algo.fatalErrorStatus(nullptr));
    EXPECT_EQ(0, algo.dumpImageFromAlgo("/data/vendor/camera_dump", 1));
    // A record the library refuses: its status comes back unchanged.
    DIZAlgoBase::Image empty;
    EXPECT_EQ(kLibBadParam, algo.processImage(&empty, &outImage, nullptr, nullptr));

    // Empties the log, so that the comparison after uninitAlog sees only lines from the release
    // itself.
    log.take();
    EXPECT_EQ(0, algo.uninitAlog(nullptr));
    EXPECT_EQ(std::vector<std::string>{}, log.take());  // no "E"/"X" lines in this generation's release
    EXPECT_EQ(nullptr, algo.mAlgoHandle);
    EXPECT_EQ(0, standin_handle_count(kNameV1));
    // The counter covers the whole process and is never reset, so closes are always measured as a
    // difference from a value taken just before.
    const int closesBefore = productCloses();
    EXPECT_EQ(0, algo.unLoadAlgoApi());
    EXPECT_EQ(nullptr, algo.mLibHandle);
    EXPECT_EQ(1, productCloses() - closesBefore);  // the library is closed
    // Unloaded, the adapter is empty again: an init asks the library nothing.
    EXPECT_EQ(0, algo.initAlgo(nullptr, 0));
    EXPECT_EQ(nullptr, algo.mAlgoHandle);
    // Still 1 although initAlgo ran twice: the second one came after the unload and found an empty
    // table.
    EXPECT_EQ(1, calls("algoInitHandle"));
    // Every call above carried the live handle (the stand-in answers -1 to any other).
    EXPECT_EQ(2, calls("processImage"));
    // One call out of three: the two with a missing image were turned away in the adapter. The two
    // processImage calls counted above are the gain run and the empty record, which did reach the
    // library.
    EXPECT_EQ(1, calls("multiProcessImage"));
}

TEST_F(AdapterV1, LibraryFailuresComeBack) {
    root.standins().writeControl(kNameV1, R"({"fail_init": -3, "fail_process": -5})");
    ProbeV1 algo;
    ASSERT_EQ(0, algo.loadAlgoAPI(kLibV1, "gainV1"));
    // The library's -3 does not come back. Without a handle the adapter gives its own answer, 1; a
    // library status is passed on only when a handle was made.
    EXPECT_EQ(1, algo.initAlgo(nullptr, 0));  // no handle made
    EXPECT_TRUE(AdapterLog::has(log.take(), "algo: gainV1 get the handle is nullptr"));
    EXPECT_EQ(1, algo.processImage(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(0, calls("processImage"));

    root.standins().writeControl(kNameV1, R"({"fail_process": -5})");
    ASSERT_EQ(0, algo.initAlgo(nullptr, 0));
    DIZAlgoBase::Image a, b;
    EXPECT_EQ(-5, algo.processImage(&a, &b, nullptr, nullptr));

    // debug_mode's result is not passed on, the start and stop results are; a refused release
    // comes back and the handle is dropped.
    root.standins().writeControl(kNameV1,
                                 R"({"status": {"debug_mode": 5, "start_process": 7, "stopProcess": 8, "releaseHandle": 4}})");
    EXPECT_EQ(0, algo.debugMode(1));
    EXPECT_EQ(7, algo.starProcess(nullptr));
    EXPECT_EQ(8, algo.stopProcess(nullptr));
    EXPECT_EQ(4, algo.uninitAlog(nullptr));
    EXPECT_EQ(nullptr, algo.mAlgoHandle);
    EXPECT_EQ(1, standin_handles_release(kNameV1));  // the refused handle

    // A library that makes a handle but reports a status: the status comes back.
    auto real = algo.mAlgoApi.algoInitHandle;
    // A lambda without captures converts to the plain function pointer the table holds. Its static
    // variable gives an address that stays valid after the call returns.
    algo.mAlgoApi.algoInitHandle = [](void** h, void*) {
        static int made;
        *h = &made;
        return 6;
    };
    EXPECT_EQ(6, algo.initAlgo(nullptr, 0));
    // A non-zero status does not mean that no handle is held: the adapter keeps this one, and a
    // caller still has to release it.
    EXPECT_NE(nullptr, algo.mAlgoHandle);
    algo.mAlgoApi.algoInitHandle = real;
    algo.mAlgoHandle = nullptr;  // not the library's
    algo.unLoadAlgoApi();
}

TEST_F(AdapterV1, ForwardingNeedsAHandle) {
    ProbeV1 algo;
    ASSERT_EQ(0, algo.loadAlgoAPI(kLibV1, "gainV1"));
    DIZAlgoBase::Image image;
    DIZAlgoBase::MultInputImage* multi = nullptr;
    // The second round differs from the first in that a handle once existed. The table is bound in
    // both, so the refusals come from the missing handle and not from missing entries.
    for (int round = 0; round < 2; ++round) {  // before initAlgo, then after uninitAlog
        EXPECT_EQ(1, algo.debugMode(1));
        EXPECT_EQ(1, algo.starProcess(nullptr));
        EXPECT_EQ(1, algo.stopProcess(nullptr));
        EXPECT_EQ(1, algo.getResultProcessImage(&image, nullptr));
        EXPECT_EQ(1, algo.setParameters(nullptr, 0));
        EXPECT_EQ(1, algo.singleProcessImage(&image, nullptr, nullptr));
        EXPECT_EQ(1, algo.processImage(&image, &image, nullptr, nullptr));
        EXPECT_EQ(1, algo.multiProcess(multi, &image, nullptr, nullptr, 0));
        // 0 here means "not supported", the negative answer of this call, whereas the others
        // refuse with 1.
        EXPECT_EQ(0, algo.isAlgoSupportFormat(algov1::IMAGE_FORMAT_NV21));
        EXPECT_EQ(1, algo.fatalErrorStatus(nullptr));
        EXPECT_EQ(1, algo.dumpImageFromAlgo("/data/x", 0));
        // With a real input record the refusal can only come from the missing handle; the null one
        // above would be refused in any case.
        auto input = std::make_unique<DIZAlgoBase::MultInputImage>();
        EXPECT_EQ(1, algo.multiProcess(input.get(), &image, nullptr, nullptr, 1));
        auto lines = log.take();
        EXPECT_TRUE(AdapterLog::has(lines, "algo: gainV1 fatalErrorStatus 1"));
        EXPECT_TRUE(AdapterLog::has(lines, "algo: gainV1 dumpImage 1"));
        // The expected lines are built from the live table, so the log has to show the address
        // that is really bound for each entry. The handle prints as null in both rounds.
        const auto& api = algo.mAlgoApi;
        const std::string handle = ptr(algo.mAlgoHandle);
        for (const std::string& line :
             {"algo: gainV1 function: debug_mode " + ptr(api.debug_mode) + " mAlgoHandle " + handle,
              "algo: gainV1 handle " + handle + " start_process " + ptr(api.start_process) + " ",
              "algo: gainV1 handle " + handle + " stopProcess " + ptr(api.stopProcess) + " ",
              "algo: gainV1 function: setInitParameters " + ptr(api.setInitParameters) + " handle " + handle + " ",
              "algo: gainV1 handle " + handle + " multiProcessImage " + ptr(api.multiProcessImage) + " pImage " +
                  ptr(input.get()) + " pOutImage " + ptr(&image),
              "handle " + handle + " isSupportFormat " + ptr(api.isSupportFormat) + " ",
              "algo: gainV1 handle " + handle + " fatalErrorStatus " + ptr(api.fatalErrorStatus) + " ",
              "algo: gainV1 handle " + handle + " dumpImage " + ptr(api.dumpImage) + " "})
            EXPECT_TRUE(AdapterLog::hasLine(lines, line)) << line;
        // Runs between the rounds only. Its own log lines are picked up by the take in round two,
        // which looks for lines rather than comparing the whole list.
        if (round == 0) {
            ASSERT_EQ(0, algo.initAlgo(nullptr, 0));
            ASSERT_EQ(0, algo.uninitAlog(nullptr));
        }
    }
    // Only binding, init and release reached the library.
    for (const std::string& l : journalLines(kNameV1)) {
        // A journal line is the symbol, an opening bracket and the rest; cutting at the bracket
        // leaves the symbol. The five names allowed are those that load, init and release call, so
        // one forwarded call from either round would fail here.
        std::string symbol = l.substr(0, l.find('('));
        EXPECT_TRUE(symbol == "get_algo_api" || symbol == "setLogStatus" || symbol == "algoInitHandle" ||
                    symbol == "get_version" || symbol == "releaseHandle")
            << l;
    }
    // A release without a handle is answered with 0.
    EXPECT_EQ(0, algo.uninitAlog(nullptr));
    // An exact comparison works because the last round's take emptied the log and nothing has been
    // logged since.
    EXPECT_EQ(std::vector<std::string>{"algo: gainV1 function: releaseHandle is nullptr"}, log.take());
}

TEST_F(AdapterV1, InitEdges) {
    ProbeV1 algo;
    ASSERT_EQ(0, algo.loadAlgoAPI(kLibV1, "gainV1"));
    ASSERT_EQ(0, algo.initAlgo(nullptr, 0));
    // Kept to compare with after the second init: a replaced handle would leave the first one
    // alive in the library with nobody to release it.
    void* first = algo.mAlgoHandle;
    // A second init keeps the first handle and asks the library nothing.
    EXPECT_EQ(0, algo.initAlgo(nullptr, 0));
    EXPECT_EQ(first, algo.mAlgoHandle);
    // The same text is logged when no library is bound, so this line alone does not tell a held
    // handle from an empty table; the counts that follow do.
    EXPECT_TRUE(AdapterLog::has(log.take(), "algo: gainV1 function: algoInitHandle is nullptr"));
    EXPECT_EQ(1, calls("algoInitHandle"));
    EXPECT_EQ(1, standin_handle_count(kNameV1));
    EXPECT_EQ(0, algo.uninitAlog(nullptr));

    // Without the log-level and version entries the init goes on.
    const auto table = algo.mAlgoApi;
    // The whole table was copied first and is put back after the check, since the cases further
    // down need every entry.
    algo.mAlgoApi.setLogStatus = nullptr;
    algo.mAlgoApi.get_version = nullptr;
    log.take();
    EXPECT_EQ(0, algo.initAlgo(nullptr, 0));
    EXPECT_NE(nullptr, algo.mAlgoHandle);
    auto lines = log.take();
    EXPECT_TRUE(AdapterLog::hasLine(lines, "algo: gainV1 function: setLogStatus is nullptr"));
    EXPECT_TRUE(AdapterLog::hasLine(lines, "algo: gainV1 function: get_version is nullptr"));
    EXPECT_EQ(0, algo.uninitAlog(nullptr));
    algo.mAlgoApi = table;

    // A library that answers 0 but makes no handle.
    auto real = algo.mAlgoApi.algoInitHandle;
    algo.mAlgoApi.algoInitHandle = [](void**, void*) { return 0; };
    // Status 0 is not enough: what counts as a successful init is that a handle exists.
    EXPECT_EQ(1, algo.initAlgo(nullptr, 0));
    // Put back before the next init, which needs a real handle from the library.
    algo.mAlgoApi.algoInitHandle = real;

    // A second load while a handle is held is refused; after uninit it replaces the library.
    ASSERT_EQ(0, algo.initAlgo(nullptr, 0));
    log.take();
    // Loading now would replace the table whose releaseHandle belongs to the held handle. The
    // adapter therefore refuses and keeps everything, and the caller has to uninit first.
    EXPECT_EQ(1, algo.loadAlgoAPI(kLibV1, "gainV1"));
    EXPECT_EQ(std::vector<std::string>{"algo: gainV1 handle " + ptr(algo.mAlgoHandle) +
                                       " still held: uninitAlog before loading /odm/lib64/libdiz_standin_algo_v1.so"},
              log.take());
    EXPECT_EQ(0, algo.uninitAlog(nullptr));
    // Taken after the release, so the difference holds only the close that the replacing load
    // makes.
    const int closesBefore = productCloses();
    log.take();
    EXPECT_EQ(0, algo.loadAlgoAPI(kLibV1, "gainV1"));
    EXPECT_EQ(1, productCloses() - closesBefore);  // the library held before is closed
    EXPECT_TRUE(AdapterLog::hasLine(
        log.take(), "algo: gainV1 closes the library it held before loading /odm/lib64/libdiz_standin_algo_v1.so"));
    EXPECT_NE(nullptr, algo.mLibHandle);

    // Unloaded while a handle is held: the library is closed, the table kept for the release.
    ASSERT_EQ(0, algo.initAlgo(nullptr, 0));
    // Saved because uninitAlog sets the member to null, while the expected log line needs the old
    // value.
    void* held = algo.mAlgoHandle;
    log.take();
    const int closesBeforeUnload = productCloses();
    EXPECT_EQ(0, algo.unLoadAlgoApi());
    EXPECT_EQ(std::vector<std::string>{"algo: gainV1 library closed while handle " + ptr(held) + " is held"},
              log.take());
    EXPECT_EQ(1, productCloses() - closesBeforeUnload);
    EXPECT_EQ(nullptr, algo.mLibHandle);
    // The release entry has to survive the unload, or the held handle could never be given back.
    // The adapter without a handle, by contrast, is empty after its unload.
    EXPECT_FALSE(algo.tableEmpty());
    // The release runs after dlclose. That works because the library stays mapped, so the address
    // in the table still points to code.
    EXPECT_EQ(0, algo.uninitAlog(nullptr));
    EXPECT_EQ(0, standin_handle_count(kNameV1));
}

TEST_F(AdapterV1, ProbesLibraries) {
    const int closesBefore = productCloses();
    log.take();
    EXPECT_FALSE(DIZAlgoBase::isSupportAlgoAPI(nullptr, nullptr));
    EXPECT_EQ(std::vector<std::string>{"lib_path " + ptr(nullptr)}, log.take());
    EXPECT_FALSE(DIZAlgoBase::isSupportAlgoAPI("/odm/lib64/libdiz_standin_missing.so", nullptr));
    EXPECT_TRUE(AdapterLog::has(log.take(), "loadlibrary: /odm/lib64/libdiz_standin_missing.so failed reason = "));
    // With a null symbol the probe does more than look: it also calls get_algo_api, which is why a
    // non-zero answer from it makes the probe fail further down.
    EXPECT_TRUE(DIZAlgoBase::isSupportAlgoAPI(kLibV1, nullptr));
    EXPECT_TRUE(
        AdapterLog::hasLine(log.take(), "loadlibrary:dlopen in /odm/lib64/libdiz_standin_algo_v1.so sucessed"));
    EXPECT_TRUE(DIZAlgoBase::isSupportAlgoAPI(kLibV1, "get_algo_api"));
    EXPECT_FALSE(DIZAlgoBase::isSupportAlgoAPI(kLibV1, "getAlgoAPI"));
    EXPECT_TRUE(AdapterLog::hasLine(log.take(), "loadlibrary:find getAlgoAPI failed!"));
    root.standins().writeControl(kNameV1, R"({"status": {"get_algo_api": 1}})");
    EXPECT_FALSE(DIZAlgoBase::isSupportAlgoAPI(kLibV1, nullptr));
    EXPECT_TRUE(AdapterLog::hasLine(log.take(), "loadlibrary:find get_algo_api failed!"));
    // Four of the six probes opened a library: the default one, the two with symbol names and the
    // one whose entry answers 1. The null path and the missing file opened nothing, so there was
    // nothing to close. Failed probes close theirs too.
    EXPECT_EQ(4, productCloses() - closesBefore);  // every library opened is closed before the answer
}

TEST_F(AdapterV1, TimingStatisticsRunWithoutLists) {
    ProbeV1 algo;
    algo.calculateTimeVariance(4.0, android::TIME_FLAG_PROCESS, android::TIME_PROCESS_NONE);
    // The property was cleared in SetUp. With the switch unset, no sample is kept and the figures
    // stay at zero.
    EXPECT_EQ(0u, algo.mProcessTimes.count);  // switch unset

    dizandroid::setProperty("cam.algo.diz.algobase.debug", "1");
    log.take();
    algo.calculateTimeVariance(3.0, android::TIME_FLAG_PROCESS, android::TIME_PROCESS_1);
    auto lines = log.take();
    ASSERT_EQ(1u, lines.size());
    // With one sample, the minimum, maximum and average are the sample itself and the spread is 0.
    // The run of spaces is part of the message and is compared as it stands.
    EXPECT_EQ("flag: 2, algo: Process time consuming: 3.000000 ms,                 minValue : 3.000000 ms, "
              "maxValue : 3.000000 ms, average : 3.000000 ms, variance : 0.000000 ms",
              lines[0]);
    algo.calculateTimeVariance(5.0, android::TIME_FLAG_PROCESS, android::TIME_PROCESS_POST);
    algo.calculateTimeVariance(1.0, android::TIME_FLAG_PROCESS, android::TIME_PROCESS_NONE);
    lines = log.take();
    ASSERT_EQ(2u, lines.size());
    EXPECT_TRUE(AdapterLog::has({lines[0]}, "algo: PostProcess time"));
    EXPECT_TRUE(AdapterLog::has({lines[1]}, "flag: 2, algo:  time consuming: 1.000000 ms,"));  // no label
    // The samples are 3, 5 and 1, so the average is 3 and the squared distances are 0, 4 and 4.
    // Their sum over three samples is 2.6667. The line prints the square root of that, 1.632993,
    // after "variance".
    EXPECT_TRUE(AdapterLog::has({lines[1]}, "minValue : 1.000000 ms, maxValue : 5.000000 ms, average : "
                                            "3.000000 ms, variance : 1.632993 ms"));
    EXPECT_EQ(3u, algo.mProcessTimes.count);
    // variance() gives the 8 / 3 itself, not the root that is printed in the log.
    EXPECT_NEAR(8.0 / 3.0, algo.mProcessTimes.variance(), 1e-9);

    // A flag outside the known ones falls through: no sample in any of the records and no line.
    algo.calculateTimeVariance(1.0, static_cast<android::TimeFlag>(7), android::TIME_PROCESS_NONE);
    EXPECT_TRUE(log.take().empty());
    dizandroid::setProperty("cam.algo.diz.algobase.debug", "-1");  // any value but 0 records
    algo.calculateTimeVariance(1.0, android::TIME_FLAG_PROCESS, android::TIME_PROCESS_NONE);
    EXPECT_EQ(4u, algo.mProcessTimes.count);
    dizandroid::setProperty("cam.algo.diz.algobase.debug", "1");
    // Init, process and uninit samples go to separate records; one sample each leaves the process
    // count at 4.
    algo.calculateTimeVariance(1.0, android::TIME_FLAG_INIT, android::TIME_PROCESS_NONE);
    algo.calculateTimeVariance(2.0, android::TIME_FLAG_UNINIT, android::TIME_PROCESS_NONE);
    EXPECT_EQ(1u, algo.mInitTimes.count);
    EXPECT_EQ(1u, algo.mUninitTimes.count);

    // initAlgo and uninitAlog restart the process figures; the init figures last.
    ASSERT_EQ(0, algo.loadAlgoAPI(kLibV1, "gainV1"));
    root.standins().writeControl(kNameV1, R"({"sleep_ms": {"algoInitHandle": 30}})");
    ASSERT_EQ(0, algo.initAlgo(nullptr, 0));
    EXPECT_EQ(0u, algo.mProcessTimes.count);
    // One sample came from the direct call above and one from this initAlgo. The init record is
    // not restarted, unlike the process record, which drops from 4 to 0.
    EXPECT_EQ(2u, algo.mInitTimes.count);
    // The maximum is checked because the record also holds the 1.0 sample made by hand; only the
    // real init, slowed by 30 ms, can reach this value.
    EXPECT_GE(algo.mInitTimes.max, 30.0);  // the init's own time, as the host's timer took it
    // A processing call records a process sample under its label.
    DIZAlgoBase::Image a, b;
    log.take();
    // The status is left unread. The images are blank, and the call is timed and counted all the
    // same.
    algo.processImage(&a, &b, nullptr, nullptr, android::TIME_PROCESS_1);
    EXPECT_EQ(1u, algo.mProcessTimes.count);
    EXPECT_TRUE(AdapterLog::has(log.take(), "flag: 2, algo: gainV1Process time consuming: "));
    // The single-image process and the result query carry no label.
    algo.singleProcessImage(&a, nullptr, nullptr);
    EXPECT_TRUE(AdapterLog::has(log.take(), "flag: 2, algo: gainV1 time consuming: "));
    algo.getResultProcessImage(&a, nullptr);
    EXPECT_TRUE(AdapterLog::has(log.take(), "flag: 2, algo: gainV1 time consuming: "));
    // The three forwarded calls since initAlgo: processImage, singleProcessImage and
    // getResultProcessImage. Each counts as a process sample, with or without a label.
    EXPECT_EQ(3u, algo.mProcessTimes.count);
    algo.uninitAlog(nullptr);
    EXPECT_EQ(0u, algo.mProcessTimes.count);
    // The uninit record, like the init record, lasts across the calls: the sample made by hand
    // plus this release.
    EXPECT_EQ(2u, algo.mUninitTimes.count);
    algo.unLoadAlgoApi();
}

// Reads the file as raw bytes. A file that cannot be opened also gives an empty string, so a
// comparison with "" does not show that the file exists.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(AdapterV1, DumpsWritePlaneByPlane) {
    ProbeV1 algo;
    ASSERT_EQ(0, algo.loadAlgoAPI(kLibV1, "gainV1"));
    // The dump calls do not create folders, as the no_such_dir case below shows, so each target
    // folder is made first.
    StandinRoot::mkdirs(root.path() + "/data/vendor/camera_dump");

    // Two planes at separate addresses, each stride x scanline bytes.
    std::vector<uint8_t> luma(80 * 50, 'Y'), chroma(80 * 25, 'C');
    DIZAlgoBase::Image image;
    image.imageWidth = 64;
    image.imageHeight = 48;
    image.numPlane = 2;
    image.format = algov1::IMAGE_FORMAT_NV21;
    image.planes[0] = {64, 48, 80, 50, 80 * 50, 0, luma.data()};
    image.planes[1] = {64, 24, 80, 25, 80 * 25, 0, chroma.data()};
    // 80 x 75 = 6000 is exactly the two planes together, 4000 and 2000 bytes, so at first the
    // bound cuts nothing.
    image.imageBufferSize = 80 * 75;
    ASSERT_EQ(0, algo.dumpAlgoImage("/data/vendor/camera_dump", &image, 1, 3));
    ASSERT_EQ(0, algo.dumpAlgoImage("/data/vendor/camera_dump", &image, 0, 3));
    std::vector<std::string> names;
    // dizfs takes the device path and finds it under the private root. The plain host calls below,
    // stat and the file stream, need the root put in front.
    DIR* d = dizfs::opendir("/data/vendor/camera_dump");
    ASSERT_NE(nullptr, d);
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(d);
    ASSERT_EQ(2u, names.size());
    // A folder is listed in no fixed order, so the output dump is sorted to the front. The loop
    // below, and the length calculation near the end of this test, rely on names[0] being the
    // "_out" file.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return a.find("_out") != std::string::npos && b.find("_out") == std::string::npos;
    });
    for (int i = 0; i < 2; ++i) {
        // The tail is built from the algorithm name, the picture size, the stride and scanline of
        // the first plane, the index given to the dump, and the direction.
        const std::string tail = i == 0 ? "_gainV1_64x48_80x50_3_out.nv21" : "_gainV1_64x48_80x50_3_in.nv21";
        // The length is checked first because the subtraction in the next substr would wrap around
        // on a shorter name. The 3 stands for "IMG".
        ASSERT_GE(names[i].size(), tail.size() + 3);
        EXPECT_EQ(0u, names[i].rfind("IMG", 0)) << names[i];
        EXPECT_EQ(tail, names[i].substr(names[i].size() - tail.size())) << names[i];
        char stamp[128] = {};
        android::getFormatTime(stamp, sizeof(stamp));  // the host's time stamp comes after "IMG"
        // Only the length of the stamp is compared, as time has moved on since the dump was named.
        EXPECT_EQ(std::strlen(stamp), names[i].size() - 3 - tail.size()) << names[i];
        const std::string path = root.path() + "/data/vendor/camera_dump/" + names[i];
        // The planes follow each other with no gap, and row padding is included: stride x scanline
        // bytes each, not width x height.
        EXPECT_EQ(std::string(80 * 50, 'Y') + std::string(80 * 25, 'C'), readAll(path));
        struct stat st;
        ASSERT_EQ(0, ::stat(path.c_str(), &st));
        // The last octal digit of the mode has to be 0: users outside the owner and group get no
        // access to a dumped image.
        EXPECT_EQ(0u, st.st_mode & 0007u) << std::oct << st.st_mode;
    }

    // The image's buffer size bounds what is written.
    StandinRoot::mkdirs(root.path() + "/data/vendor/camera_dump/bounded");
    // 4010 bytes leave room for all 4000 of luma and the first 10 of chroma. The image keeps this
    // size for the dumps that follow.
    image.imageBufferSize = 80 * 50 + 10;
    ASSERT_EQ(0, algo.dumpAlgoImage("/data/vendor/camera_dump/bounded", &image, 1, 0));
    d = dizfs::opendir("/data/vendor/camera_dump/bounded");
    ASSERT_NE(nullptr, d);
    std::string bounded;
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') bounded = root.path() + "/data/vendor/camera_dump/bounded/" + e->d_name;
    closedir(d);
    EXPECT_EQ(std::string(80 * 50, 'Y') + std::string(10, 'C'), readAll(bounded));

    // Only isOutput 1 names an output dump.
    StandinRoot::mkdirs(root.path() + "/data/vendor/camera_dump/two");
    ASSERT_EQ(0, algo.dumpAlgoImage("/data/vendor/camera_dump/two", &image, 2, 3));
    d = dizfs::opendir("/data/vendor/camera_dump/two");
    ASSERT_NE(nullptr, d);
    std::string two;
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') two = e->d_name;
    closedir(d);
    const std::string inTail = "_gainV1_64x48_80x50_3_in.nv21";
    ASSERT_GE(two.size(), inTail.size());
    EXPECT_EQ(inTail, two.substr(two.size() - inTail.size())) << two;

    const std::string raw = "/data/vendor/camera_dump/raw.bin";
    ASSERT_EQ(0, algo.dumpBuffer(raw.c_str(), luma.data(), 4000));
    // A shorter dump over an existing file leaves no old tail.
    ASSERT_EQ(0, algo.dumpBuffer(raw.c_str(), chroma.data(), 10));
    EXPECT_EQ(std::string(10, 'C'), readAll(root.path() + raw));

    log.take();
    const char* dumpDir = "/data/vendor/camera_dump";
    // A missing image or path is answered with 1, while failures while naming, opening or writing
    // a dump give 65535.
    EXPECT_EQ(1, algo.dumpAlgoImage(nullptr, &image, 1, 0));
    EXPECT_EQ(1, algo.dumpAlgoImage(dumpDir, nullptr, 1, 0));
    EXPECT_EQ((std::vector<std::string>{"algo: gainV1 image:" + ptr(&image) + " path:" + ptr(nullptr),
                                        "algo: gainV1 image:" + ptr(nullptr) + " path:" +
                                            ptr(dumpDir)}),
              log.take());
    EXPECT_EQ(65535, algo.dumpBuffer("/data/vendor/no_such_dir/x.bin", luma.data(), 10));
    EXPECT_TRUE(AdapterLog::has(log.take(), "algo: gainV1 not find /data/vendor/no_such_dir/x.bin"));
    // On Linux /dev/full opens normally and fails each write for lack of space, so this gets past
    // the open and fails in the write.
    EXPECT_EQ(65535, algo.dumpBuffer("/dev/full", luma.data(), 10));  // the write fails
    EXPECT_TRUE(AdapterLog::has(log.take(), "algo: gainV1 write of /dev/full failed: 0 of 10 bytes"));
    // An interrupted write is made again; a write that makes no progress fails the dump, even
    // with errno left at EINTR by an earlier call.
    failNextWrites({{-1, EINTR}});
    EXPECT_EQ(0, algo.dumpBuffer(raw.c_str(), luma.data(), 10));
    EXPECT_EQ(std::string(10, 'Y'), readAll(root.path() + raw));
    failNextWrites({{0, EINTR}});
    // A result of 0 counts as no space left, and the message gives that reason. The EINTR in errno
    // is stale and has to be ignored: only a write that returned -1 sets errno.
    EXPECT_EQ(65535, algo.dumpBuffer(raw.c_str(), chroma.data(), 10));
    EXPECT_TRUE(AdapterLog::has(log.take(), "algo: gainV1 write of " + raw + " failed: 0 of 10 bytes (" +
                                                std::strerror(ENOSPC) + ")"));
    // A write that stops part-way counts the bytes it got out.
    failNextWrites({{4, 0}, {-1, EIO}});
    // The first fault claims 4 bytes without writing them, the second fails. The message has to
    // add up what the calls reported, 4 of 10, and give the error of the last one.
    EXPECT_EQ(65535, algo.dumpBuffer(raw.c_str(), chroma.data(), 10));
    EXPECT_TRUE(AdapterLog::has(log.take(), "algo: gainV1 write of " + raw + " failed: 4 of 10 bytes (" +
                                                std::strerror(EIO) + ")"));
    // Short writes go on from where they stopped until every byte is out.
    const std::string counted = "0123456789";
    std::vector<uint8_t> digits(counted.begin(), counted.end());
    // These are partial faults, which really write: "0123", then "456", then the remaining "789"
    // through an ordinary call. Going on from the wrong offset would repeat or lose digits.
    failNextWrites({{4, 0, true}, {3, 0, true}});
    EXPECT_EQ(0, algo.dumpBuffer(raw.c_str(), digits.data(), 10));
    EXPECT_EQ(counted, readAll(root.path() + raw));
    // Short writes that end in a complete file are not reported.
    EXPECT_TRUE(log.take().empty());
    // Across planes: each plane goes on from its own stop (the buffer size still bounds the second).
    StandinRoot::mkdirs(root.path() + "/data/vendor/camera_dump/short");
    // Luma goes out as 100 and then the remaining 3900, as the second limit of 4000 is above what
    // is left. Chroma is bounded to 10 bytes: 1 under the last limit, then 9 in an ordinary write.
    failNextWrites({{100, 0, true}, {4000, 0, true}, {1, 0, true}});
    ASSERT_EQ(0, algo.dumpAlgoImage("/data/vendor/camera_dump/short", &image, 1, 0));
    d = dizfs::opendir("/data/vendor/camera_dump/short");
    ASSERT_NE(nullptr, d);
    std::string shortDump;
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') shortDump = root.path() + "/data/vendor/camera_dump/short/" + e->d_name;
    closedir(d);
    EXPECT_EQ(std::string(80 * 50, 'Y') + std::string(10, 'C'), readAll(shortDump));
    EXPECT_TRUE(log.take().empty());
    // Drops any fault still queued, since the queue is process-wide and would otherwise hit a
    // later write.
    failNextWrites({});
    EXPECT_EQ(65535, algo.dumpBuffer(raw.c_str(), nullptr, 10));
    log.take();
    EXPECT_EQ(65535, algo.dumpBuffer(nullptr, luma.data(), 10));
    EXPECT_TRUE(AdapterLog::has(log.take(), "algo: gainV1 not find "));
    // A raw dump of 0 bytes leaves an empty file.
    EXPECT_EQ(0, algo.dumpBuffer(raw.c_str(), luma.data(), 0));
    EXPECT_EQ("", readAll(root.path() + raw));
    // A name longer than 127 characters would be cut: refused; 127 characters are taken.
    std::string deep = "/data/vendor/camera_dump/" + std::string(100, 'd');
    log.take();
    // The folder alone has 25 + 100 = 125 characters, so the slash and file name go well past 127.
    // The dump is refused instead of written under a shortened name.
    EXPECT_EQ(65535, algo.dumpAlgoImage(deep.c_str(), &image, 1, 0));
    EXPECT_TRUE(AdapterLog::hasLine(log.take(), "algo: gainV1 dump name in " + deep + " is longer than 127 characters"));
    const std::string base = "/data/vendor/camera_dump/";
    // The size of an earlier name can be reused because the dumps below have the same picture
    // size, index 3 and output direction; another index or "_in" could change the length.
    const size_t rest = 1 + names[0].size();  // "/" and a file name of the same image and index
    for (size_t length : {size_t{127}, size_t{128}}) {
        // Pads the folder so that folder, slash and file name add up to exactly the wanted length,
        // which puts the two cases on either side of the limit.
        const std::string dir = base + std::string(length - rest - base.size(), 'n');
        StandinRoot::mkdirs(root.path() + dir);
        EXPECT_EQ(length <= 127 ? 0 : 65535, algo.dumpAlgoImage(dir.c_str(), &image, 1, 3)) << length;
    }
    algo.unLoadAlgoApi();
}

// Each plane is dumped from its own address, stride x scanline bytes, bounded by its plane size
// (when not negative) and by what is left of the image's buffer size (when it is given).
TEST_F(AdapterV1, DumpsTakeEachPlaneWithinItsBounds) {
    ProbeV1 algo;
    ASSERT_EQ(0, algo.loadAlgoAPI(kLibV1, "gainV1"));
    struct Plane {
        int32_t stride, scanline, size;
        bool data = true;
    };
    // Each row gives the plane count, the image's buffer size, the planes, the expected status and
    // the exact bytes of the file. A plane with data false gets a null address.
    const struct Case {
        const char* what;
        int32_t numPlane;
        int32_t bufferSize;
        std::vector<Plane> planes;
        int status;
        std::string written;
    } cases[] = {
        {"no buffer size: the planes' own sizes", 2, 0, {{8, 3, 24}, {8, 2, 16}}, 0, std::string(24, 'A') + std::string(16, 'B')},
        {"a negative plane count: no plane", -1, 0, {{8, 3, 24}, {8, 2, 16}}, 0, ""},
        {"four planes", 4, 0, {{8, 3, 24}, {8, 2, 16}, {4, 2, 8}, {4, 2, 8}}, 0,
         std::string(24, 'A') + std::string(16, 'B') + std::string(8, 'C') + std::string(8, 'D')},
        {"a plane count above four: four planes", 6, 0, {{8, 3, 24}, {8, 2, 16}, {4, 2, 8}, {4, 2, 8}}, 0,
         std::string(24, 'A') + std::string(16, 'B') + std::string(8, 'C') + std::string(8, 'D')},
        {"the buffer size used up: later planes are not read", 2, 24, {{8, 3, 24}, {8, 2, 16, false}}, 0, std::string(24, 'A')},
        {"a plane without data inside the bound: refused", 2, 0, {{8, 3, 24}, {8, 2, 16, false}}, 65535, ""},
        {"a negative stride: nothing from that plane", 2, 0, {{-8, 3, -1}, {8, 2, 16}}, 0, std::string(16, 'B')},
        {"the plane size bounds its plane", 2, 0, {{8, 3, 10}, {8, 2, 16}}, 0, std::string(10, 'A') + std::string(16, 'B')},
        {"plane size 0: nothing from that plane", 2, 0, {{8, 3, 0}, {8, 2, 16}}, 0, std::string(16, 'B')},
        {"a negative plane size: stride x scanline", 2, 0, {{8, 3, -1}, {8, 2, 16}}, 0, std::string(24, 'A') + std::string(16, 'B')},
    };
    std::vector<std::vector<uint8_t>> bytes;
    // One letter per plane, so the file shows which plane each byte came from. 64 bytes are more
    // than the largest plane here, 8 x 3 = 24.
    for (char c : {'A', 'B', 'C', 'D'}) bytes.emplace_back(64, static_cast<uint8_t>(c));
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder for each case, so the only file found in it is the one this case wrote.
        const std::string dir = "/data/vendor/camera_dump/planes" + std::to_string(n++);
        StandinRoot::mkdirs(root.path() + dir);
        DIZAlgoBase::Image image;
        image.imageWidth = 8;
        image.imageHeight = 3;
        image.numPlane = c.numPlane;
        image.format = algov1::IMAGE_FORMAT_NV21;
        // 0 means no bound from the image. With 24, plane 0 uses up the whole size and the null
        // plane 1 is never needed; with 0, the same null plane makes the dump fail.
        image.imageBufferSize = c.bufferSize;
        for (size_t k = 0; k < c.planes.size(); ++k) {
            const Plane& p = c.planes[k];
            // The fifth value is the plane's own size: 10 cuts a 24-byte plane to 10, 0 leaves it
            // out, and -1 falls back to stride x scanline.
            image.planes[k] = {8, 3, p.stride, p.scanline, p.size, 0, p.data ? bytes[k].data() : nullptr};
        }
        log.take();
        EXPECT_EQ(c.status, algo.dumpAlgoImage(dir.c_str(), &image, 1, 0));
        // Stays empty when no file is found as well as when the file is empty, so the refused case
        // and the case without planes both expect "".
        std::string written;
        DIR* d = dizfs::opendir(dir.c_str());
        ASSERT_NE(nullptr, d);
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') written = readAll(root.path() + dir + "/" + e->d_name);
        closedir(d);
        EXPECT_EQ(c.written, written);
        // Planes are numbered from 0, so "plane 1" is the second one, the one without data.
        if (c.status != 0) EXPECT_TRUE(AdapterLog::has(log.take(), ": plane 1 has no data"));
    }
    algo.unLoadAlgoApi();
}

// Code built against this class calls its virtual methods by slot number. Adding, removing or
// moving a virtual method shifts the slots after it and sends such callers to the wrong method, so
// these numbers must stay as they are.
TEST(AdapterV1Layout, VirtualSlotOrder) {
    EXPECT_EQ(2, vtableSlot(&DIZAlgoBase::loadAlgoAPI));
    EXPECT_EQ(3, vtableSlot(&DIZAlgoBase::unLoadAlgoApi));
    EXPECT_EQ(4, vtableSlot(&DIZAlgoBase::initAlgo));
    EXPECT_EQ(5, vtableSlot(&DIZAlgoBase::uninitAlog));
    // Worked through with 8-byte pointers: the member pointer holds 1 + 9 x 8 = 73, and (73 - 1) /
    // 8 gives slot 9. A method that is no longer virtual would give -1, or another number by
    // chance of its address.
    EXPECT_EQ(9, vtableSlot(&DIZAlgoBase::getResultProcessImage));
    EXPECT_EQ(10, vtableSlot(&DIZAlgoBase::getAlgoBaseParameters));
    EXPECT_EQ(11, vtableSlot(&DIZAlgoBase::getOrientation));
    EXPECT_EQ(14, vtableSlot(&DIZAlgoBase::processImage));
    EXPECT_EQ(18, vtableSlot(&DIZAlgoBase::copyImage));
    EXPECT_EQ(21, vtableSlot(&DIZAlgoBase::dumpBuffer));
    EXPECT_EQ(24, vtableSlot(&DIZAlgoBase::prepareImage));
    // The highest slot checked here: a method inserted at any place before it moves this number,
    // even between methods that have no line of their own.
    EXPECT_EQ(27, vtableSlot(&DIZAlgoBase::getSuffix));
}

}  // namespace
