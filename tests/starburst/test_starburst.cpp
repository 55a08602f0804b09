// Starburst: rays drawn only from a whole light-source analysis, the spotlight threshold as the
// library gets it, refused frames and library failures leaving the frame, dumps, estimates.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "AllocFault.h"
#include "PersonFrameFixture.h"
#include "algobase_test_util.h"
#include "standin_starburst.h"
#include "starburst/Starburst.h"
#include "starburst/VimoStarburst.h"

namespace {

using persontest::kH;
using persontest::kStride;

constexpr const char* kLib = "lib_tavro_starburst_capture";
constexpr const char* kTag = "com.tavro.tzx.StarburstInfo";
constexpr const char* kThreshold = "persist.vendor.camera.starburst.spotlightThreshold";

// Lights on the person (luma 220..227) and on the dim background.
std::vector<int32_t> analysis() {
    // The block is a count followed by triples: light i fills indices 1 + 3i to 3 + 3i, so the
    // third light ends at index 9 and the values after it stay 0.
    std::vector<int32_t> v(standin_starburst::kInfoValues, 0);
    const int32_t lights[][3] = {{20, 15, 5}, {17, 10, 3}, {3, 3, 2}};
    v[0] = 3;
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) v[size_t(1 + 3 * i + k)] = lights[i][k];
    return v;
}

// Finds a dump by the end of its name, as the tests do not know what stands before it. The result
// is empty when the folder cannot be opened or nothing matches, and the last match read when there
// are several.
std::string fileEndingIn(const std::string& folder, const std::string& end) {
    DIR* d = opendir(folder.c_str());
    std::string found;
    // With a null d the condition is null at once, so readdir is not called on a directory that
    // failed to open.
    while (dirent* e = d != nullptr ? readdir(d) : nullptr) {
        const std::string name = e->d_name;
        if (name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0)
            found = folder + "/" + name;
    }
    if (d != nullptr) closedir(d);
    return found;
}

class StarburstTest : public persontest::PersonFrameTest {
protected:
    void SetUp() override {
        start(diztag::ALGO_STARBURST, 1);
        // The tag is registered before the map is filled, because tag() looks it up through that
        // map.
        EXPECT_NE(0u, android::DIZVendorTags::registerTag(kTag, TYPE_INT32));
        android::DIZVendorTags::fillVendorTagMap(tags);
        android::starburst::resetEstimates();
    }
    // Tests end both registered and unregistered, so the unregister here must also accept an
    // object that is already gone. Only after it can the pointer and the handle count be expected
    // empty. The properties are emptied so that no threshold or dump switch reaches the next test.
    void TearDown() override {
        android::starburstUnregister(nullptr);
        EXPECT_EQ(android::p_StarburstAlgo, nullptr);
        EXPECT_EQ(standin_handle_count(kLib), 0);
        property_set(kThreshold, "");
        property_set("persist.vendor.camera.starburst.snapshot.enableDumps", "");
        property_set("persist.vendor.camera.starburst.snapshot.logStatus", "");
        finish();
    }
    // Puts the analysis on frame 0 cut or padded with zeros to the given length, so one value less
    // than kInfoValues gives a short block and ten more a long one. It must follow fresh(), which
    // sets up the frame. A failed ASSERT leaves only this helper, not the test that called it.
    void tag(size_t values) {
        std::vector<int32_t> v = analysis();
        v.resize(values, 0);
        ASSERT_EQ(0, android::DIZMetadata::setMetadata(request->logicMeta[0], tags, kTag, v.data(), int(v.size())));
    }
};

TEST_F(StarburstTest, RaysOnlyFromAWholeAnalysis) {
    struct Case {
        const char* name;
        const char* threshold;  // property, null: default
        size_t values;          // int32 values under the tag, 0: no tag
        int drawnThreshold;     // -1: the frame stays
        int lights;             // lights bright enough for the threshold
    };
    // The lights lie at luma 220 to 227, so the default of 230 reaches the library but draws
    // nothing, while 200 draws the two on the person. The property value 300 arrives as 300 - 256
    // = 44, which the same two pass; the third light, on the dim background, is below both. Extra
    // values after a whole analysis do no harm.
    const Case cases[] = {
        {"no tag", nullptr, 0, -1, 0},
        {"short analysis", nullptr, standin_starburst::kInfoValues - 1, -1, 0},
        {"default threshold", nullptr, standin_starburst::kInfoValues, 230, 0},
        {"low byte of 300", "300", standin_starburst::kInfoValues, 44, 2},
        {"longer block", "200", standin_starburst::kInfoValues + 10, 200, 2},
    };
    {
        // The library's own version text, from its table, when it is loaded.
        standintest::KeptLog log;
        ASSERT_EQ(android::starburstRegister(request.get()), 0);
        EXPECT_TRUE(log.has("Capture library version: StandinStarburst 1.4.2"));
        android::starburstUnregister(nullptr);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The property is written before the register, so register and run both see this case's
        // value. A case without a threshold writes an empty one, which has to give the default.
        property_set(kThreshold, c.threshold != nullptr ? c.threshold : "");
        ASSERT_EQ(android::starburstRegister(request.get()), 0);
        fresh(DIZ_FMT_NV21);
        if (c.values != 0) tag(c.values);
        // Cleared after the register, so that an empty journal further down means the run itself
        // made no library call.
        standin_journal_clear(kLib);
        persontest::Luma want = frame();
        const std::vector<uint8_t> before = want.bytes;
        int drawn = 0;
        // For a case that must leave the frame alone, want stays the untouched copy and drawn
        // stays 0.
        if (c.drawnThreshold >= 0)
            drawn = standin_starburst::draw(want.bytes.data(), int(kStride), int(kH), analysis().data(), c.drawnThreshold);
        // These two checks guard the test itself: without them a reference that drew nothing would
        // let a step that draws nothing pass.
        EXPECT_EQ(drawn, c.lights);
        EXPECT_EQ(want.bytes != before, c.lights > 0);
        standintest::KeptLog log;
        EXPECT_EQ(android::starburstProcess(request.get()), 0);
        // Frame 0 is locked for reading and writing, and unlocked again.
        EXPECT_EQ(DizHostBuffers::lastLockUsage(request->dizInputBuff[0].imageBuffer), 51u);
        EXPECT_EQ(DizHostBuffers::lockCount(request->dizInputBuff[0].imageBuffer), 0);
        const persontest::Luma got = frame();
        EXPECT_EQ(got.bytes, want.bytes);
        EXPECT_EQ(got.chroma, frame().chroma);
        // Without a whole analysis the step still answers 0, but it must stop before the library,
        // so none of the journal lines below can exist.
        if (c.drawnThreshold < 0) {
            EXPECT_TRUE(log.has("pStarburstInfo is NULL, skip process"));
            EXPECT_EQ(standintest::journal(kLib).size(), 0u);
            continue;
        }
        // The size given to the library is the row stride of 48, not the picture width of 40. The
        // threshold in the text is the byte that arrived, 44 for a property of 300.
        EXPECT_TRUE(standintest::journalHas(kLib, "StarburstConfig 48 x 30, isSuperNight 1, threshold " +
                                                      std::to_string(c.drawnThreshold) + ", info set, other bytes 0"));
        EXPECT_TRUE(standintest::journalHas(kLib, "image 48 x 30, pixels set, in and out equal, extra null"));
        EXPECT_TRUE(standintest::journalHas(kLib, "lights drawn " + std::to_string(drawn)));
        EXPECT_TRUE(log.has("Create handle result : 0, input size : 48x30, spotlight threshold : " +
                            std::to_string(c.drawnThreshold) + ", isSuperNight : 1"));
        EXPECT_TRUE(log.has("Result : 0"));
        // One destroy for each run: the handle is created and destroyed within starburstProcess,
        // although the registered object lives on into the next case.
        EXPECT_EQ(log.at("INFO", "Destroy handle result : 0"), 1u);
        // No instance is left over from an earlier run: none is destroyed before the create.
        EXPECT_EQ(log.at("INFO", "Handle is already created! Destroy handle result : ", false), 0u);
    }
}

TEST_F(StarburstTest, RefusedFramesAndLibraryFailuresKeepTheFrame) {
    // A RAW16 frame fails the step; without a registration, a library or a request nothing runs.
    fresh(DIZ_FMT_RAW16, persontest::kW, kH, 0);
    tag(standin_starburst::kInfoValues);
    ASSERT_EQ(android::starburstRegister(request.get()), 0);
    persontest::Luma before = frame();
    {
        standintest::KeptLog log;
        // RAW16 is the one refusal here that fails the step with -1. The frame is locked before
        // its format is refused, so the refusal also has to unlock it, as the lock count of 0
        // shows.
        EXPECT_EQ(android::starburstProcess(request.get()), -1);
        EXPECT_TRUE(log.has("RAW can't to starburst!"));
        EXPECT_EQ(DizHostBuffers::lastLockUsage(request->dizInputBuff[0].imageBuffer), 51u);
        EXPECT_EQ(DizHostBuffers::lockCount(request->dizInputBuff[0].imageBuffer), 0);
    }
    EXPECT_EQ(frame().bytes, before.bytes);
    // A null request is no error for the run, although the register refuses one with -1.
    EXPECT_EQ(android::starburstProcess(nullptr), 0);
    {
        standintest::KeptLog log;
        EXPECT_EQ(android::starburstRegister(nullptr), -1);
        EXPECT_EQ(log.at("ERROR", "input param is NULL"), 1u);
    }
    android::starburstUnregister(nullptr);
    fresh(DIZ_FMT_NV21);
    tag(standin_starburst::kInfoValues);
    before = frame();
    // The frame is NV21 with a whole analysis, so the missing registration alone keeps it
    // unchanged.
    EXPECT_EQ(android::starburstProcess(request.get()), 0);
    EXPECT_EQ(frame().bytes, before.bytes);

    struct Failure {
        const char* name;
        const char* variant;  // null: the library is missing; "": staged
        const char* control;
        std::vector<const char*> lines;
        bool noCopy = false;  // the run's copy of the analysis cannot be allocated
    };
    // Two rows break the binding of the library, the others the run. A failed run still has to
    // destroy the handle it created, hence the destroy line in "run fails"; a failed create has
    // none to destroy.
    const Failure failures[] = {
        {"missing", nullptr, nullptr, {"dlopen fail", "StarburstAlgo initialize failed!"}},
        {"no entry table", "starburst-noapi", nullptr, {"Fail to load get_algo_api", "StarburstAlgo initialize failed!"}},
        {"create fails", "", R"({"fail_init": -3})", {"Create handle result : -3", "Handle is NULL", "StarburstAlgo runProcess failed!"}},
        {"run fails", "", R"({"fail_process": -5})", {"Result : -5", "Destroy handle result : 0", "StarburstAlgo runProcess failed!"}},
        {"no copy", "", nullptr, {"StarburstInfo malloc failed!", "StarburstAlgo runProcess failed!"}, true},
    };
    for (const Failure& c : failures) {
        SCOPED_TRACE(c.name);
        reroot("lib_tavro_starburst_capture.so", c.variant);
        if (c.control != nullptr) root->writeControl(kLib, c.control);
        fresh(DIZ_FMT_NV21);
        tag(standin_starburst::kInfoValues);
        before = frame();
        standintest::KeptLog log;
        // The register answers 0 even when the library is missing or has no entry table; the
        // failure shows only in the log and in the unchanged frame.
        EXPECT_EQ(android::starburstRegister(request.get()), 0);
        // Armed after the register and cleared right after the run, so that the failure hits the
        // run's own allocations and not the object or the reads of the frame below.
        if (c.noCopy) DIZMemTrace::failAllAllocations(true, DIZMemTrace::Kind::Native);
        EXPECT_EQ(android::starburstProcess(request.get()), 0);
        DIZMemTrace::clearFaults();
        for (const char* line : c.lines) EXPECT_TRUE(log.has(line)) << line;
        EXPECT_EQ(frame().bytes, before.bytes);
        // Counted before the unregister, so it is the run that must have cleaned up its handle.
        EXPECT_EQ(standin_handle_count(kLib), 0);
        EXPECT_EQ(android::starburstUnregister(request.get()), 0);
    }

    // A second register replaces the earlier object (the memory trace at tear-down holds none).
    reroot("", "");
    ASSERT_EQ(android::starburstRegister(request.get()), 0);
    // Equal totals after one and after two registers mean the second gave back what the first had
    // taken.
    const int64_t once = DIZMemTrace::nativeMemTotal();
    ASSERT_EQ(android::starburstRegister(request.get()), 0);
    EXPECT_EQ(DIZMemTrace::nativeMemTotal(), once);

    // An object that cannot be made fails the register.
    if (allocfault::available()) {
        standintest::KeptLog log;
        // The fault is tied to the size of the object, so other allocations in the register go
        // through. It is lifted right after the call, before anything else can ask for a block of
        // that size.
        allocfault::atSize(sizeof(android::StarburstAlgo), [] { throw std::bad_alloc(); });
        EXPECT_EQ(android::starburstRegister(request.get()), -1);
        allocfault::atSize(0, nullptr);
        EXPECT_TRUE(log.has("StarburstAlgo new failed!"));
    }
}

// initialize answers whether the library opened and gave its entry table.
TEST_F(StarburstTest, InitializeAnswersWhetherTheLibraryBound) {
    const struct {
        const char* variant;  // null: the library is missing; "": staged
        int result;
    } rows[] = {{nullptr, -1}, {"starburst-noapi", -1}, {"", 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.variant != nullptr ? row.variant : "missing");
        reroot("lib_tavro_starburst_capture.so", row.variant);
        // The object is local to the turn and made after reroot, so each row opens its library
        // from its own root and the object is gone before the next row.
        android::StarburstAlgo algo;
        EXPECT_EQ(algo.initialize(), row.result);
        EXPECT_EQ(algo.loaded(), row.result == 0);
    }
}

// Unregister destroys the object: no instance is left between runs, and the library closes; a
// library that never opened is not closed.
TEST_F(StarburstTest, UnregisterDestroysTheObjectAndClosesTheLibrary) {
    for (const bool loaded : {true, false}) {
        SCOPED_TRACE(loaded);
        if (!loaded) reroot("lib_tavro_starburst_capture.so", nullptr);
        ASSERT_EQ(android::starburstRegister(request.get()), 0);
        standintest::KeptLog log;
        // The close counter runs on through the whole process, so only its growth over the
        // unregister counts.
        const int closes = algobase_test::productCloses();
        EXPECT_EQ(android::starburstUnregister(request.get()), 0);
        EXPECT_EQ(algobase_test::productCloses() - closes, loaded ? 1 : 0);
        EXPECT_EQ(log.at("INFO", "destructor"), 1u);
        // No frame has been run, so there is no handle to destroy and the unregister only warns
        // about it.
        EXPECT_EQ(log.at("WARN", "Handle is already destroyed"), 1u);
        EXPECT_EQ(log.at("INFO", "dlclose success"), loaded ? 1u : 0u);
        EXPECT_EQ(android::p_StarburstAlgo, nullptr);
    }
}

TEST_F(StarburstTest, DumpsBeforeAndAfterAndEstimates) {
    const std::string folder = root->root() + "/sdcard/Android/data/com.tavro.camera/files/spdebug/starBurstDump";
    ASSERT_EQ(std::system(("mkdir -p " + folder).c_str()), 0);
    // Both switches are set before the register, since the log status must reach the library while
    // registering, as the journal check below shows.
    property_set("persist.vendor.camera.starburst.snapshot.enableDumps", "1");
    property_set("persist.vendor.camera.starburst.snapshot.logStatus", "3");
    ASSERT_EQ(android::starburstRegister(request.get()), 0);
    EXPECT_TRUE(standintest::journalHas(kLib, "setLogStatus(3)")) << "the log status property reaches the library";
    tag(standin_starburst::kInfoValues);
    standintest::KeptLog log;
    EXPECT_EQ(android::starburstProcess(request.get()), 0);
    EXPECT_EQ(log.at("INFO", "image info: w: 40 h: 30, Rs: 48, Cs: 30, type: 17"), 1u);
    EXPECT_EQ(log.at("INFO", "starburst snapshot process_time ", false), 1u);
    EXPECT_TRUE(log.has("()  starburst snapshot process_time ", " ms"));
    size_t files = 0;
    for (const char* end : {"_48x30_input.nv21", "_48x30_output.nv21"}) {
        EXPECT_TRUE(log.has(std::string(end) + ", 2160 bytes")) << end;
        const std::string found = fileEndingIn(folder, end);
        if (found.empty()) continue;
        struct stat st{};
        ASSERT_EQ(stat(found.c_str(), &st), 0);
        // An NV21 frame takes stride x scan lines x 3 / 2 bytes: 48 x 30 x 3 / 2 = 2160.
        EXPECT_EQ(st.st_size, 2160);
        EXPECT_EQ(st.st_mode & 0007, 0u);  // no access for others
        ++files;
    }
    EXPECT_EQ(files, 2u);

    // Without the dump folder neither file opens; the run goes on. The frame is padded to 36
    // scan lines, which name the files and the column stride.
    ASSERT_EQ(std::system(("rm -rf " + folder).c_str()), 0);
    fresh(DIZ_FMT_NV21, persontest::kW, persontest::kH, persontest::kStride, 36);
    tag(standin_starburst::kInfoValues);
    {
        LogCapture failed;
        EXPECT_EQ(android::starburstProcess(request.get()), 0);
        const std::vector<LogLine> lines = failed.take();
        EXPECT_EQ(linesAt(lines, "INFO", "image info: w: 40 h: 30, Rs: 48, Cs: 36, type: 17"), 1u);
        const std::string head =
            "Dump snapshot yuv file:/sdcard/Android/data/com.tavro.camera/files/spdebug/starBurstDump/tzxStarburst_snapshot_";
        for (const char* end : {"_48x36_input.nv21", "_48x36_output.nv21"})
            EXPECT_EQ(countMessages(lines, "ERROR",
                                    [&](const std::string& m) {
                                        // Only the fixed start and end of the message are
                                        // compared; what stands between them in the file name is
                                        // left open. The message names the device path, without
                                        // the test's root.
                                        return framedBy(m, head, std::string(end) + " failed: No such file or directory");
                                    }),
                      1u)
                << end;
    }

    android::starburstUnregister(nullptr);
    // Frames have been run above, so the estimates are put back first; the exact numbers below
    // hold for a fresh start.
    android::starburst::resetEstimates();
    android::AlgoInfoData info;
    info.width = 4000;
    info.height = 3000;
    EXPECT_EQ(android::starburstGetInfoFunc(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 20);
    EXPECT_EQ(info.runTimeMemSize, 44);
    info.width = 8000;
    info.height = 4000;
    // A mark: 8000 x 4000 is 32000000 pixels, above the last size reported, so the field must be
    // left as it was.
    info.runTimeMemSize = 7;
    EXPECT_EQ(android::starburstGetInfoFunc(&info), 0);
    EXPECT_EQ(info.runTimeMemSize, 7);
    info.width = 4095;  // 16777215 pixels, the last size reported
    info.height = 4097;
    EXPECT_EQ(android::starburstGetInfoFunc(&info), 0);
    EXPECT_EQ(info.runTimeMemSize, 57);
    EXPECT_EQ(android::starburstGetInfoFunc(nullptr), 0);
}

}  // namespace
