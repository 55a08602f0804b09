// Second-generation adapter against its stand-in library.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "DIZAlgoBase_V2.h"
#include "algobase_test_util.h"

using android::DIZAlgoBase_V2;
using namespace algobase_test;

// Closes a handle this test opened without counting it as the product's (close_count.cpp).
extern "C" int __real_dlclose(void* handle);

namespace {

// The using-declarations lift these members to public so that tests can read the adapter's state
// and even overwrite it, as SecondInitReleasesTheHeldHandle does with one table entry. The class
// adds no data of its own, so what tests see is the adapter's own state.
class ProbeV2 : public DIZAlgoBase_V2 {
public:
    using DIZAlgoBase_V2::mAlgoApi;
    using DIZAlgoBase_V2::mAlgoHandle;
    using DIZAlgoBase_V2::mLibHandle;
    using DIZAlgoBase_V2::mProcessTimes;
    using DIZAlgoBase_V2::mVtestSwitch;

    // Scans the raw bytes of the table, any padding included, so a single entry left behind by a
    // failed load makes this false.
    bool tableEmpty() const {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&mAlgoApi);
        return std::all_of(p, p + sizeof(mAlgoApi), [](uint8_t b) { return b == 0; });
    }
};

// GoogleTest builds a new fixture object for each test, so the device root and the log start
// afresh. They are constructed before SetUp runs and destroyed after TearDown, the log ahead of
// the root.
class AdapterV2 : public ::testing::Test {
protected:
    // The properties and g_PropEnableFlag are global to the process, so they are reset on both
    // sides of a test. The reset must come before a ProbeV2 is built, because its constructor
    // takes the self-test switch from them.
    void SetUp() override {
        dizandroid::clearProperties();
        g_PropEnableFlag = false;
    }
    void TearDown() override {
        dizandroid::clearProperties();
        g_PropEnableFlag = false;
    }

    // Reduces each journal line to the text before its first '(' and keeps the journal's order, so
    // tests can check which entry was called before which. A line without '(' is kept whole, since
    // find then gives npos.
    std::vector<std::string> symbols() {
        std::vector<std::string> out;
        for (const std::string& l : journalLines(kNameV2)) out.push_back(l.substr(0, l.find('(')));
        return out;
    }
    // Compares whole names, so "algoInitHandle" does not count towards a shorter name, and a
    // symbol that was never called gives 0.
    int calls(const std::string& symbol) {
        auto s = symbols();
        return static_cast<int>(std::count(s.begin(), s.end(), symbol));
    }
    // Self-test runs seen in the log (the harness, or its placeholder while it is not built).
    static int vtestRuns(const std::vector<std::string>& lines) {
        // The sum lets the same expected number hold whether or not the harness is built, as long
        // as a run logs one of the two messages.
        return AdapterLog::count(lines, "runVtest start") +
               AdapterLog::count(lines, "DIZAlgoVtest::runVtest: not built");
    }

    DeviceRoot root;
    AdapterLog log;
};

TEST_F(AdapterV2, FailedLoadsHoldNothing) {
    struct Case {
        bool variant;  // the build without the entry symbol, linked in before any open of the path
        const char* path;
        const char* line;
        int closes;  // a library that opened is closed again by the load, the version query and the probe
    } cases[] = {
        {true, kLibV2, "algo: portrait loadlibrary:find getAlgoAPI is nullptr!", 3},
        {false, "/odm/lib64/libdiz_standin_missing.so", "cannot open shared object file", 0},
    };
    for (const Case& c : cases) {
        if (c.variant) root.standins().useVariant("diz-algo-v2-notable", "libdiz_standin_algo_v2.so");
        // The close counter keeps running across tests, so only the difference from this starting
        // value means anything.
        const int closesBefore = productCloses();
        ProbeV2 algo;
        EXPECT_EQ(1, algo.loadAlgoAPI(c.path, "portrait"));
        const auto lines = log.take();
        // The missing entry has a fixed message and is compared as a whole line. The missing
        // file's message carries the loader's own reason text, so a fragment is searched for
        // instead.
        EXPECT_TRUE(c.variant ? AdapterLog::hasLine(lines, c.line) : AdapterLog::has(lines, c.line)) << c.line;
        EXPECT_EQ(nullptr, algo.mLibHandle);
        EXPECT_TRUE(algo.tableEmpty());
        EXPECT_EQ(nullptr, DIZAlgoBase_V2::getVersion(c.path));
        EXPECT_FALSE(DIZAlgoBase_V2::isSupportAlgoAPI(c.path, nullptr));
        EXPECT_EQ(c.closes, productCloses() - closesBefore) << c.line;
        // The version query and the probe each name the missing entry.
        const auto probed = log.take();
        // std::count compares whole strings, so a line with the "algo: portrait " prefix would not
        // match. The load's own message was already drained above, which leaves one line from
        // getVersion and one from isSupportAlgoAPI. A library that never opened gets as far as no
        // symbol lookup, hence 0.
        EXPECT_EQ(c.variant ? 2 : 0, std::count(probed.begin(), probed.end(), "loadlibrary:find getAlgoAPI is nullptr!"));
    }
    EXPECT_EQ(nullptr, DIZAlgoBase_V2::getVersion(nullptr));
    // Comparing the whole list shows that a null path is logged and refused with no attempt to
    // open anything.
    EXPECT_EQ(std::vector<std::string>{"lib_path " + ptr(nullptr)}, log.take());
    // A name past 255 characters is cut there.
    ProbeV2 named;
    // The fragment is pinned on both sides: "algo: " stands before the 255 letters and a space
    // right after them, so a name cut at 254 or 256 characters would not match.
    EXPECT_EQ(1, named.loadAlgoAPI("/odm/lib64/libdiz_standin_missing.so", std::string(300, 'n').c_str()));
    EXPECT_TRUE(AdapterLog::has(log.take(), "algo: " + std::string(255, 'n') + " loadlibrary: /odm/lib64/"));
}

TEST_F(AdapterV2, EntryThatFails) {
    // Here the entry symbol exists but answers 4, unlike the variant library above where the
    // lookup itself fails. The load turns that status into its own 1, and must still close the
    // library and leave the table cleared.
    root.standins().writeControl(kNameV2, R"({"status": {"getAlgoAPI": 4}})");
    const int closesBefore = productCloses();
    ProbeV2 algo;
    EXPECT_EQ(1, algo.loadAlgoAPI(kLibV2, "portrait"));
    EXPECT_TRUE(AdapterLog::hasLine(log.take(), "algo: portrait loadlibrary:find getAlgoAPI failed!"));
    EXPECT_EQ(nullptr, algo.mLibHandle);
    EXPECT_TRUE(algo.tableEmpty());
    // The version query and the probe each name the entry that failed.
    EXPECT_EQ(nullptr, DIZAlgoBase_V2::getVersion(kLibV2));
    {
        const auto lines = log.take();
        // The count asks for a single mention, and hasLine asks for the bare text. These static
        // calls have no algorithm name, so the "algo: portrait " prefix of the load must be
        // absent.
        EXPECT_EQ(1, AdapterLog::count(lines, "loadlibrary:find getAlgoAPI failed!"));
        EXPECT_TRUE(AdapterLog::hasLine(lines, "loadlibrary:find getAlgoAPI failed!"));
    }
    EXPECT_FALSE(DIZAlgoBase_V2::isSupportAlgoAPI(kLibV2, nullptr));
    {
        const auto lines = log.take();
        EXPECT_EQ(1, AdapterLog::count(lines, "loadlibrary:find getAlgoAPI failed!"));
        EXPECT_TRUE(AdapterLog::hasLine(lines, "loadlibrary:find getAlgoAPI failed!"));
    }
    EXPECT_EQ(3, calls("getAlgoAPI"));  // opened, asked, closed again each time
    EXPECT_EQ(3, productCloses() - closesBefore);
}

TEST_F(AdapterV2, VersionQuery) {
    const int closesBefore = productCloses();
    EXPECT_EQ(nullptr, DIZAlgoBase_V2::getVersion("/odm/lib64/libdiz_standin_missing.so"));
    EXPECT_TRUE(AdapterLog::has(log.take(), ",but doesn't affect program operation"));
    log.take();
    const char* version = DIZAlgoBase_V2::getVersion(kLibV2);
    ASSERT_NE(nullptr, version);
    // The whole list is compared, so the query may log these two lines and nothing else. The text
    // has to agree with the adapter's log character for character, spelling included.
    EXPECT_EQ((std::vector<std::string>{"loadlibrary:dlopen in /odm/lib64/libdiz_standin_algo_v2.so sucessed",
                                        "loadlibrary:dlopen SDK_SUCCESS == status"}),
              log.take());
    EXPECT_STREQ("DizStandinAlgoV2 2.1.0", version);  // readable after the library was closed
    // Opened with RTLD_NODELETE: the closed library is still mapped.
    void* mapped = ::dlopen(dizfs::devicePath(kLibV2).c_str(), RTLD_LAZY | RTLD_NOLOAD);
    // RTLD_NOLOAD loads nothing: it gives a handle if the library is still resident and null
    // otherwise. A handle obtained this way adds a reference, so it has to be closed, and going
    // through __real_dlclose keeps it out of the total checked at the end.
    EXPECT_NE(nullptr, mapped);
    if (mapped != nullptr) __real_dlclose(mapped);
    // Changing the control file between two queries shows that the version is asked for again on
    // each query and not remembered from the first one.
    root.standins().writeControl(kNameV2, R"({"version": "DizStandinAlgoV2 3.0.1"})");
    EXPECT_STREQ("DizStandinAlgoV2 3.0.1", DIZAlgoBase_V2::getVersion(kLibV2));
    // With no symbol name the probe falls back to the entry itself and calls it, as EntryThatFails
    // shows by counting that call. With a name, the symbol just has to be found.
    EXPECT_TRUE(DIZAlgoBase_V2::isSupportAlgoAPI(kLibV2, nullptr));
    log.take();
    EXPECT_TRUE(DIZAlgoBase_V2::isSupportAlgoAPI(kLibV2, "getAlgoAPI"));
    EXPECT_EQ(std::vector<std::string>{"loadlibrary:dlopen in /odm/lib64/libdiz_standin_algo_v2.so sucessed"},
              log.take());
    EXPECT_FALSE(DIZAlgoBase_V2::isSupportAlgoAPI(kLibV2, "get_algo_api"));
    EXPECT_TRUE(AdapterLog::hasLine(log.take(), "loadlibrary:find get_algo_api failed!"));
    // Each query and probe that opened the library closed it before answering.
    EXPECT_EQ(5, productCloses() - closesBefore);
}

// Gives a leftover pointer a harmless target: if the adapter called through uninitialised memory,
// the test would see "stale" in place of null and fail with a readable message, not a crash.
const char* staleVersion() { return "stale"; }

// Leaves pointers to staleVersion where the next call's locals will lie.
__attribute__((noinline)) void soilStack() {
    using VersionFunc = const char* (*)();
    // volatile keeps the compiler from dropping writes that nobody reads, and noinline gives the
    // array a stack frame of its own that is released before the next call. With 8-byte pointers
    // it covers 256 x 8 = 2048 bytes.
    volatile VersionFunc soil[256];
    for (auto& f : soil) f = &staleVersion;
}

// An entry that answers 0 and fills nothing leaves the scratch table as it was handed: zeroed,
// so there is no version to read.
TEST_F(AdapterV2, VersionOfAnEntryThatFillsNothing) {
    root.standins().writeControl(kNameV2, R"({"table_slots": 0})");
    soilStack();
    EXPECT_EQ(nullptr, DIZAlgoBase_V2::getVersion(kLibV2));
    // Shows that the null version came after the entry had really been called, and not from a
    // library that failed to open.
    EXPECT_EQ(1, calls("getAlgoAPI"));
}

// The missing path appears twice because its message is checked in two parts, around the loader's
// reason text, whose wording belongs to the system.
TEST_F(AdapterV2, SymbolProbeLogsWhyItAnswersFalse) {
    struct Case {
        const char* path;
        const char* line;
    } cases[] = {
        {nullptr, "lib_path (nil)"},
        {"/odm/lib64/libdiz_standin_missing.so",
         "loadlibrary: /odm/lib64/libdiz_standin_missing.so failed reason = "},
        {"/odm/lib64/libdiz_standin_missing.so", ",but doesn't affect program operation"},
    };
    for (const Case& c : cases) {
        // Drains the log so that the match below can come from this probe alone.
        log.take();
        EXPECT_FALSE(DIZAlgoBase_V2::isSupportAlgoAPI(c.path, "getAlgoAPI"));
        EXPECT_TRUE(AdapterLog::has(log.take(), c.line)) << c.line;
    }
}

TEST_F(AdapterV2, RunsTheLibraryOnAnInputList) {
    ProbeV2 algo;
    ASSERT_EQ(0, algo.loadAlgoAPI(kLibV2, "portrait"));
    ASSERT_EQ(0, algo.initAlgo(nullptr, 2));
    EXPECT_TRUE(AdapterLog::has(log.take(), "algo: portrait version:DizStandinAlgoV2 2.1.0"));

    LockedBuffer a(DIZ_FMT_NV21, 32, 16, 48, 18);
    LockedBuffer b(DIZ_FMT_NV21, 32, 16, 48, 18);
    LockedBuffer out(DIZ_FMT_NV21, 32, 16, 48, 18);
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 32; ++x) {
            // The two images follow different patterns, so ignoring one of them or mixing up rows
            // and columns changes the result. The largest values are 31 + 15 = 46 and 3 x 31 = 93,
            // so nothing is lost in the cast to a byte.
            a.row(0, y)[x] = static_cast<uint8_t>(x + y);
            b.row(0, y)[x] = static_cast<uint8_t>(3 * x);
        }
    // NV21 stores chroma as interleaved byte pairs at half resolution in both directions: 16 rows
    // of luma go with 8 rows of chroma, each still 32 bytes wide.
    for (uint32_t y = 0; y < 8; ++y) {
        std::memset(a.row(1, y), 100, 32);
        std::memset(b.row(1, y), 201, 32);
    }
    Image images[2];
    Image outImage;
    ASSERT_EQ(0, algo.prepareImage(a.planes(), &images[0], nullptr, 0));
    ASSERT_EQ(0, algo.prepareImage(b.planes(), &images[1], nullptr, 0));
    ASSERT_EQ(0, algo.prepareImage(out.planes(), &outImage, nullptr, 0));
    InputImage input;
    // The input list points at the local array, so images has to outlive every processImage call
    // that uses input.
    input.image = images;
    input.imageNum = 2;

    GainParams params{1.5f};
    EXPECT_EQ(0, algo.setParameters(&params));
    // Starts at 0 so that reading 1.5 back proves getParameters filled the struct.
    GainParams back{0.0f};
    EXPECT_EQ(0, algo.getParameters(&back));
    EXPECT_FLOAT_EQ(1.5f, back.gain);
    int extra3 = 0;
    log.take();
    EXPECT_EQ(0, algo.processImage(&input, &outImage, nullptr, nullptr, &extra3, android::TIME_PROCESS_4));
    // "E" and "X" mark entry and exit. Nothing may stand between them, so this also shows that a
    // successful call with the self-test off logs no refusal.
    EXPECT_EQ((std::vector<std::string>{"E", "X"}), log.take());
    // The call runs under the host's timer named after it, with the arguments 0 and 0.
    EXPECT_EQ(0, algo.processImage(&input, &outImage, nullptr, nullptr, &extra3, android::TIME_PROCESS_4));
    const auto timers = log.takeHost();
    // The elapsed time differs from run to run, so the text before and after the number is matched
    // and the number itself is left open.
    EXPECT_EQ(1, std::count_if(timers.begin(), timers.end(), [](const std::string& t) {
                  return framedBy(t, "time: DIZAlgoBase::processImage ", " ms (0, 0)");
              }));
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 32; ++x) {
            // Adding 1 before halving rounds a half up, and so does the 0.5 inside floor. For x =
            // 3, y = 1 the inputs are 4 and 9: the mean is 14 / 2 = 7, then 7 x 1.5 + 0.5 = 11, so
            // 11 is expected. The brightest luma mean is 70, giving 105, so the limit of 255 is
            // not reached here.
            int mean = (a.row(0, y)[x] + b.row(0, y)[x] + 1) / 2;
            ASSERT_EQ(std::min(255, static_cast<int>(std::floor(mean * 1.5 + 0.5))), out.row(0, y)[x]);
        }
    EXPECT_EQ(227, out.row(1, 0)[0]);  // mean of 100 and 201 is 151; 151 x 1.5 = 226.5 -> 227
    EXPECT_STREQ("STANDIN_BAD_PARAM", algo.convertStatusToString(kLibBadParam));
    log.take();
    algo.setLogLevel(4);
    EXPECT_EQ(2, calls("setLogStatus"));  // initAlgo, then setLogLevel
    // That text belongs to the message logged when setLogLevel is refused, as CallsBeforeInit
    // shows, so its absence means the call went through to the library.
    EXPECT_EQ(0, AdapterLog::count(log.take(), "function: setLogLevel"));
    // The library's own refusal comes back unchanged.
    input.imageNum = 0;
    // The adapter's own refusals answer 1, so getting kLibBadParam shows that the library was
    // reached and its status was not translated.
    EXPECT_EQ(kLibBadParam, algo.processImage(&input, &outImage, nullptr, nullptr, nullptr));

    log.take();
    // Uninit has to come before the unload, because the handle is released through the entry table
    // that the load filled.
    EXPECT_EQ(0, algo.uninitAlgo(nullptr));
    EXPECT_EQ((std::vector<std::string>{"E", "X"}), log.take());
    EXPECT_EQ(0, standin_handle_count(kNameV2));
    EXPECT_EQ(0, algo.unLoadAlgoAPI());
    EXPECT_EQ(nullptr, algo.mLibHandle);
}

TEST_F(AdapterV2, SecondInitReleasesTheHeldHandle) {
    ProbeV2 algo;
    ASSERT_EQ(0, algo.loadAlgoAPI(kLibV2, "portrait"));
    ASSERT_EQ(0, algo.initAlgo(nullptr, 0));
    void* first = algo.mAlgoHandle;
    ASSERT_EQ(0, algo.initAlgo(nullptr, 0));
    EXPECT_NE(nullptr, algo.mAlgoHandle);
    EXPECT_EQ(1, standin_handle_count(kNameV2));  // the first one was released
    // An allocator may hand the freed block straight back (ThreadSanitizer's does).
    if (algo.mAlgoHandle != first) EXPECT_FALSE(standin_handle_valid(standin_lib_find(kNameV2), first));
    std::vector<std::string> s = symbols();
    auto firstInit = std::find(s.begin(), s.end(), "algoInitHandle");
    auto release = std::find(s.begin(), s.end(), "releaseHandle");
    // The search starts one past the first init so that it cannot find the same call again. Had no
    // release been logged, release would equal s.end() and the comparison below would fail.
    auto secondInit = std::find(firstInit + 1, s.end(), "algoInitHandle");
    EXPECT_TRUE(firstInit < release && release < secondInit);

    // A failed release of the held handle comes back, and the handle is kept.
    root.standins().writeControl(kNameV2, R"({"status": {"releaseHandle": 4}})");
    void* kept = algo.mAlgoHandle;
    log.take();
    // The library's status 4 comes back as it is, and no new handle is made. Keeping the old one
    // leaves the caller a handle that can still be released later.
    EXPECT_EQ(4, algo.initAlgo(nullptr, 0));
    EXPECT_TRUE(AdapterLog::has(log.take(), "algo: portrait release of the held handle " + ptr(kept) + " failed: 4"));
    EXPECT_EQ(kept, algo.mAlgoHandle);
    // An empty control object lifts the forced failure, so the later release can succeed.
    root.standins().writeControl(kNameV2, "{}");

    // Without a release entry the second init is refused and the handle kept.
    void* held = algo.mAlgoHandle;
    // The entry is saved so that it can be put back after the refusal. Without it the uninitAlgo
    // below would have nothing to release the handle with, and the handle count would not return
    // to 0.
    auto releaseEntry = algo.mAlgoApi.releaseHandle;
    algo.mAlgoApi.releaseHandle = nullptr;
    log.take();
    EXPECT_EQ(1, algo.initAlgo(nullptr, 0));
    // The refusal is logged after "E", and this path logs no "X".
    EXPECT_EQ((std::vector<std::string>{"E", "algo: portrait handle " + ptr(held) +
                                                 " held and no releaseHandle: refusing a second init"}),
              log.take());
    EXPECT_EQ(held, algo.mAlgoHandle);
    algo.mAlgoApi.releaseHandle = releaseEntry;
    EXPECT_EQ(0, algo.uninitAlgo(nullptr));
    EXPECT_EQ(0, standin_handle_count(kNameV2));

    // A failed init (switch in the control file) over a held handle releases it and keeps none: 1.
    ASSERT_EQ(0, algo.initAlgo(nullptr, 0));
    root.standins().writeControl(kNameV2, R"({"fail_init": -3})");
    // The held handle is released before the new one is asked for, so a failure at this point
    // leaves none at all. The caller gets the adapter's 1 and not the -3 from the control file,
    // unlike the failed release above, whose status is passed on.
    EXPECT_EQ(1, algo.initAlgo(nullptr, 0));
    EXPECT_TRUE(AdapterLog::has(log.take(), "algo: portrait get the handle is nullptr"));
    EXPECT_EQ(nullptr, algo.mAlgoHandle);
    EXPECT_EQ(0, standin_handle_count(kNameV2));
    algo.unLoadAlgoAPI();
}

// The library is loaded and the table filled, but no handle exists yet. Each call must check for
// the handle before using its entry, and the messages print both values so that a reader can tell
// which of the two was missing.
TEST_F(AdapterV2, CallsBeforeInit) {
    ProbeV2 algo;
    ASSERT_EQ(0, algo.loadAlgoAPI(kLibV2, "portrait"));
    log.take();
    EXPECT_EQ(nullptr, algo.convertStatusToString(0));
    algo.setLogLevel(1);
    EXPECT_EQ(1, algo.setParameters(nullptr));
    EXPECT_EQ(1, algo.getParameters(nullptr));
    EXPECT_EQ(1, algo.processImage(nullptr, nullptr, nullptr, nullptr, nullptr));
    auto lines = log.take();
    const auto& api = algo.mAlgoApi;
    const std::string handle = ptr(algo.mAlgoHandle);
    // The punctuation differs between messages: the first two have "handle:" and the other two
    // "handle ". These are whole-line comparisons, so each form must be kept.
    for (const std::string& line :
         {"algo: portrait handle:" + handle + ", function: statusToString " + ptr(api.statusToString),
          "algo: portrait handle:" + handle + ", function: setLogLevel " + ptr(api.setLogStatus),
          "algo: portrait handle " + handle + ", function: setInitParameters " + ptr(api.setInitParameters),
          "algo: portrait handle " + handle + ", function: getParameters " + ptr(api.getParameters)})
        EXPECT_TRUE(AdapterLog::hasLine(lines, line)) << line;
    // Repeated after the log was drained, so that the complete output of one refused processImage
    // can be compared, entry and exit marks included.
    EXPECT_EQ(1, algo.processImage(nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ((std::vector<std::string>{"E", "algo: portrait handle " + handle + " processImage " + ptr(api.processImage),
                                        "X"}),
              log.take());
    // The journal holds nothing but the load's own call, which proves that none of the refused
    // calls reached the library.
    EXPECT_EQ(std::vector<std::string>{"getAlgoAPI"}, symbols());
    // Uninit without a handle counts as success and answers 0, so it can be called whether or not
    // init ever ran. The logged text is the same one that appears when nothing was loaded.
    EXPECT_EQ(0, algo.uninitAlgo(nullptr));
    EXPECT_EQ((std::vector<std::string>{"E", "algo: portrait function: releaseHandle is nullptr", "X"}), log.take());
    algo.unLoadAlgoAPI();
}

// Built over stale memory and never loaded: no table, no handles, and every message names no
// algorithm.
TEST_F(AdapterV2, CallsBeforeLoadOverStaleMemory) {
    alignas(ProbeV2) unsigned char storage[sizeof(ProbeV2)];
    // Fills the storage with nonzero bytes so that a member the constructor forgets to set shows
    // up as garbage, where fresh memory might happen to be zero.
    std::memset(storage, 'x', sizeof(storage));
    ProbeV2* algo = new (storage) ProbeV2;
    // An ASSERT and not an EXPECT: with garbage in the table, the calls below could jump through
    // stray pointers.
    ASSERT_TRUE(algo->tableEmpty());
    EXPECT_EQ(nullptr, algo->mAlgoHandle);
    EXPECT_EQ(nullptr, algo->mLibHandle);
    EXPECT_EQ(0, algo->mVtestSwitch);
    log.take();
    EXPECT_EQ(nullptr, algo->convertStatusToString(0));
    algo->setLogLevel(1);
    EXPECT_EQ(1, algo->setParameters(nullptr));
    EXPECT_EQ(1, algo->getParameters(nullptr));
    EXPECT_EQ(1, algo->processImage(nullptr, nullptr, nullptr, nullptr, nullptr));
    // Without an init entry initAlgo still answers 0, so a zero result alone does not prove that a
    // handle exists.
    EXPECT_EQ(0, algo->initAlgo(nullptr, 0));
    EXPECT_EQ(0, algo->uninitAlgo(nullptr));
    const std::string none = ptr(nullptr);
    // The two spaces after "algo:" surround the empty algorithm name, which is empty because no
    // load has set it.
    EXPECT_EQ((std::vector<std::string>{"algo:  handle:" + none + ", function: statusToString " + none,
                                        "algo:  handle:" + none + ", function: setLogLevel " + none,
                                        "algo:  handle " + none + ", function: setInitParameters " + none,
                                        "algo:  handle " + none + ", function: getParameters " + none,
                                        "E", "algo:  handle " + none + " processImage " + none, "X",
                                        "E", "algo:  function: algoInitHandle is nullptr", "X",
                                        "E", "algo:  function: releaseHandle is nullptr", "X"}),
              log.take());
    EXPECT_EQ(0u, algo->mProcessTimes.count);
    // Placement new has no matching delete, so the destructor is called by hand before the storage
    // goes out of scope.
    algo->~ProbeV2();
}

TEST_F(AdapterV2, SelfTestSwitch) {
    struct Case {
        bool propsAllowed;
        // Null leaves the property unset. The value "10" checks that the whole number is parsed
        // and not just its first digit.
        const char* value;
        int32_t expected;
    } cases[] = {{false, "1", 0}, {true, nullptr, 0}, {true, "0", 0}, {true, "1", 1}, {true, "3", 3}, {true, "10", 10}};
    for (const Case& c : cases) {
        dizandroid::clearProperties();
        if (c.value != nullptr) dizandroid::setProperty("vendor.tavro.debug.algo.vtest", c.value);
        g_PropEnableFlag = c.propsAllowed;
        // Built after the property and the flag are in place, because the switch is read during
        // construction.
        ProbeV2 algo;
        EXPECT_EQ(c.expected, algo.mVtestSwitch) << c.value;
    }

    // Switched on (any value of 1 or more), the self-test follows every processing call, also a
    // failing one; 0, a negative value or the property switch off leave it out.
    struct Run {
        bool propsAllowed;
        const char* value;
        int runs;  // of two processing calls
    } runs[] = {{true, "1", 2}, {true, "2", 2}, {true, "0", 0}, {true, "-1", 0}, {false, "1", 0}};
    Image out;
    InputImage in;
    for (const Run& r : runs) {
        dizandroid::setProperty("vendor.tavro.debug.algo.vtest", r.value);
        g_PropEnableFlag = r.propsAllowed;
        ProbeV2 algo;
        // The flag is turned on for load and init and off again before processing, the opposite of
        // what some rows started with. The row {false, "1"} still expects 0 runs and {true, "1"}
        // still expects 2, so the value taken at construction is the one that counts.
        g_PropEnableFlag = true;
        ASSERT_EQ(0, algo.loadAlgoAPI(kLibV2, "portrait")) << r.value;
        ASSERT_EQ(0, algo.initAlgo(nullptr, 0)) << r.value;
        g_PropEnableFlag = false;
        root.standins().writeControl(kNameV2, R"({"fail_process": -5})");
        log.take();
        // The library's -5 must come back even when the self-test runs afterwards, so the
        // self-test may not replace the result of the call.
        EXPECT_EQ(-5, algo.processImage(&in, &out, nullptr, nullptr, nullptr)) << r.value;
        EXPECT_EQ(-5, algo.processImage(&in, &out, nullptr, nullptr, nullptr)) << r.value;
        EXPECT_EQ(r.runs, vtestRuns(log.take())) << r.value << " allowed " << r.propsAllowed;
        algo.uninitAlgo(nullptr);
        algo.unLoadAlgoAPI();
    }
}

TEST_F(AdapterV2, TimingLabels) {
    // g_PropEnableFlag stays false in this test, so the timing lines expected below do not depend
    // on it.
    dizandroid::setProperty("cam.algo.diz.algobase.debug", "1");
    ProbeV2 algo;
    log.take();
    // By number, as callers of the library's interface give the flag.
    struct Case {
        int flag;
        const char* text;
    } cases[] = {{1, "algo: PreProcess time"},
                 {2, "algo: PostProcess time"},
                 {3, "algo: ProfProcess time"},
                 {4, "algo: Process time"},
                 {0, "algo:  time"}};
    for (const Case& c : cases) {
        // Each call must log a single line, and flag 0 gives an empty label, hence the two spaces
        // in "algo:  time".
        algo.calculateTimeVariance(2.0, android::TIME_FLAG_PROCESS, static_cast<android::TimeProcessFlag>(c.flag));
        auto lines = log.take();
        ASSERT_EQ(1u, lines.size());
        EXPECT_TRUE(AdapterLog::has(lines, c.text)) << lines[0];
    }
    // All five calls are counted, including the one with flag 0: the process flag picks the label,
    // and the time flag decides whether anything is recorded.
    EXPECT_EQ(5u, algo.mProcessTimes.count);
    // A time flag other than init, uninit or process records nothing.
    algo.calculateTimeVariance(1.0, static_cast<android::TimeFlag>(7), android::TIME_PROCESS_NONE);
    EXPECT_TRUE(log.take().empty());
    EXPECT_EQ(5u, algo.mProcessTimes.count);
}

// Callers compiled against the class reach a virtual method by its slot number, so adding,
// removing or reordering virtuals would make them call the wrong one. Slots such as 8 and 11 to 13
// are not named here, but a method inserted among them shifts the later ones that are. Under the
// Itanium C++ ABI a virtual destructor takes two slots, so a first method at 2 leaves room for one
// declared ahead of it.
TEST(AdapterV2Layout, VirtualSlotOrder) {
    EXPECT_EQ(2, vtableSlot(&DIZAlgoBase_V2::loadAlgoAPI));
    EXPECT_EQ(3, vtableSlot(&DIZAlgoBase_V2::unLoadAlgoAPI));
    EXPECT_EQ(4, vtableSlot(&DIZAlgoBase_V2::initAlgo));
    EXPECT_EQ(5, vtableSlot(&DIZAlgoBase_V2::uninitAlgo));
    EXPECT_EQ(6, vtableSlot(&DIZAlgoBase_V2::getOrientation));
    EXPECT_EQ(7, vtableSlot(&DIZAlgoBase_V2::setParameters));
    EXPECT_EQ(9, vtableSlot(&DIZAlgoBase_V2::getAlgoBaseParameters));
    EXPECT_EQ(10, vtableSlot(&DIZAlgoBase_V2::processImage));
    EXPECT_EQ(14, vtableSlot(&DIZAlgoBase_V2::prepareImage));
    EXPECT_EQ(16, vtableSlot(&DIZAlgoBase_V2::convertStatusToString));
    EXPECT_EQ(19, vtableSlot(&DIZAlgoBase_V2::getSuffix));
}

}  // namespace
