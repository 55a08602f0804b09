// AI super resolution: the output in place of frame 0, strengths by lux row, the 2IPE decision,
// the motion mask handed over and freed, the failures and the scheduler's figures.
#include <gtest/gtest.h>
#include <system/camera_metadata.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "LogCapture.h"
#include "StandinJournal.h"
#include "aisr/VimoAISR.h"
#include "dizandroid/PropertyTable.h"
#include "StandinRequestTest.h"
#include <cutils/properties.h>

namespace {

// Names the library both in the journal it writes and in the control data that makes it fail on
// request.
constexpr const char* kLib = "libaisr";

// Each test gets a request and a clean set of figures through the overrides below. The adapter
// lives in the global gAISRObj, so whatever a test registers must be unregistered before the next
// one starts.
class AisrTest : public StandinRequestTest {
protected:
    AisrTest()
        : StandinRequestTest(1, diztag::ALGO_AI_SR.id,
                             {{"com.tavro.SensorName", TYPE_BYTE}, {"com.qti.chi.statsaec.AecLux", TYPE_FLOAT}}) {}
    void makeRequest() override { fresh(); }
    void unregister() override { android::aisrUnregister(nullptr); }
    // These values are global to the process and would carry over between tests. The time estimate
    // matters most: aisrGetInfo changes it at each call, and its test counts on starting from 510.
    void resetFigures() override {
        android::aisr::timeEstimate() = 510;
        android::aisr::lastRunMs() = 0;
        dizandroid::clearProperties();
        g_PropEnableFlag = false;
    }

    // A request with frames NV21 64 x 48 frames of luma 40 + slot, metadata with sensor and lux on frame 0.
    void fresh(int frames = 2, const char* sensor = "imx_sr", float lux = 150.0f) {
        newRequest();
        request->frameNum = frames;
        for (int i = 0; i < frames; ++i) {
            ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(64, 48, DIZ_FMT_NV21, &request->dizInputBuff[i].imageBuffer,
                                                          0x20003),
                      0);
            // Each slot gets its own brightness, 40, 41 and so on, so a test can tell from one
            // pixel which frame a buffer came from.
            fill(request->dizInputBuff[i].imageBuffer, uint8_t(40 + i));
        }
        camera_metadata* m = allocate_camera_metadata(8, 512);
        if (sensor != nullptr)
            android::DIZMetadata::setMetadata(m, tags, "com.tavro.SensorName", sensor, int(std::strlen(sensor) + 1));
        // A negative lux leaves the tag out, which is how a test asks for a capture without a lux
        // value.
        if (lux >= 0) android::DIZMetadata::setMetadata(m, tags, "com.qti.chi.statsaec.AecLux", &lux, 1);
        // The request receives its own copy, so the block allocated here can be freed straight
        // away. Handing over the original as well as freeing it would leave the request with a
        // dangling pointer.
        request->logicMeta[0] = android::DIZMetadata::copyMetadata(m);
        free_camera_metadata(m);
    }
    static void fill(void* buffer, uint8_t luma) {
        DizBufferPlanes v;
        ASSERT_EQ(camDizBufferLockPlanes(buffer, v, 51, -1), 0);
        // Filled row by row, because the stride may be larger than the width. Just the brightness
        // plane is written, which is the one luma() reads back.
        for (uint32_t y = 0; y < v.height; ++y) std::memset(static_cast<uint8_t*>(v.planes[0].data) + y * v.planes[0].rowStride, luma, v.width);
        camDizBufferUnlock(buffer, 0);
    }
    static int luma(void* buffer) {
        DizBufferPlanes v;
        camDizBufferLockPlanes(buffer, v, 51, -1);
        const int y = static_cast<uint8_t*>(v.planes[0].data)[0];
        camDizBufferUnlock(buffer, 0);
        return y;
    }
    // Puts a mask on the registered object, so aisrRegister must have run before. The block comes
    // from the traced allocator because the adapter takes it over and frees it during aisrProcess;
    // the test must not free it.
    void giveMask(int w, int h, uint8_t value) {
        auto* mask = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(size_t(w) * h, __FILE__, __LINE__));
        std::memset(mask, value, size_t(w) * h);
        android::gAISRObj->maskBuffer = mask;
        android::gAISRObj->maskWidth = w;
        android::gAISRObj->maskHeight = h;
    }
    std::vector<std::string> journal() { return standintest::journal(kLib); }
    bool journalHas(const std::string& text) { return standintest::journalHas(kLib, text); }
    static bool logged(LogCapture& log, const std::string& text) { return standintest::logged(log, text); }

};

TEST_F(AisrTest, OutputReplacesFrameZero) {
    ASSERT_EQ(android::aisrRegister(request.get()), 0);
    android::VimoAISR* obj = android::gAISRObj;
    LogCapture log;
    // A second registration succeeds but keeps the existing object, so the pointer taken above
    // stays valid and the library is not set up twice.
    EXPECT_EQ(android::aisrRegister(request.get()), 0);
    EXPECT_EQ(android::gAISRObj, obj);
    char again[64];
    std::snprintf(again, sizeof(again), "gAISRObj is not null %p", static_cast<void*>(obj));
    EXPECT_EQ(linesAt(log.take(), "INFO", again), 1u) << again;
    void* before = request->dizInputBuff[0].imageBuffer;
    EXPECT_EQ(android::aisrProcess(request.get()), 0);
    {
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "initAlgo success: 0"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "initAlgo is already done"), 0u);
    }
    EXPECT_NE(request->dizInputBuff[0].imageBuffer, before);
    // The old buffer must be released as well as replaced. Its address is just looked up here, not
    // read, since the memory is already gone.
    EXPECT_FALSE(DIZMemTrace::isAllocated(before));
    expectOutputInFrameZero(48);  // a new buffer, written through a lock of usage 48
    // The test library writes inverted brightness, so 40 becomes 215. The value proves that the
    // output was produced from frame 0 and is not a plain copy of it.
    EXPECT_EQ(luma(request->dizInputBuff[0].imageBuffer), 255 - 40);
    EXPECT_EQ(luma(request->dizInputBuff[1].imageBuffer), 41);
    EXPECT_EQ(request->pParamsHolder->getValue("aisr"), "1");
    // Two frames are in the request but one image is handed over, and no table is loaded, so the
    // three strengths are the default 0.5.
    EXPECT_TRUE(journalHas("aisr zoom 1 lux 150 strengths 0.5 0.5 0.5 images 1"));
    // The next capture keeps the initialised library.
    fresh(1);
    EXPECT_EQ(android::aisrProcess(request.get()), 0);
    EXPECT_EQ(linesAt(log.take(), "INFO", "initAlgo is already done"), 1u);
    // Unregister closes the library it opened.
    standin_journal_clear(kLib);
    // The journal was cleared just before, so the single dlclose counted below belongs to this
    // call.
    EXPECT_EQ(android::aisrUnregister(request.get()), 0);
    EXPECT_EQ(standintest::journalCount(kLib, "dlclose"), 1u);
}

// The first number of a table is the row's width; each row starts with its lower lux bound, and
// the next row's bound closes it. With bounds 0, 100 and 1000, lux 99.5 takes the first row and
// 100 the second, while 1000 lies outside and gives zeros. A table that cannot be used also gives
// zeros, and not the default 0.5.
TEST_F(AisrTest, StrengthsByLuxRow) {
    struct Case {
        const char* table;  // null: no table
        float lux;  // negative: no lux tag
        const char* strengths;
    };
    const Case cases[] = {
        {nullptr, 150.0f, "0.5 0.5 0.5"},
        {"[4, 0, 0.1, 0.2, 0.3, 100, 0.4, 0.5, 0.6, 1000]", 100.0f, "0.4 0.5 0.6"},   // lower bound: the row
        {"[4, 0, 0.1, 0.2, 0.3, 100, 0.4, 0.5, 0.6, 1000]", 99.5f, "0.1 0.2 0.3"},
        {"[4, 0, 0.1, 0.2, 0.3, 100, 0.4, 0.5, 0.6, 1000]", 1000.0f, "0 0 0"},        // no row holds it
        {"[4, 0, 0.1, 0.2, 0.3, 100, 0.4, 0.5, 0.6]", 5000.0f, "0.4 0.5 0.6"},        // no closing bound: open
        // 15 values of rows of 5: three rows, the last without its fifth value and closing bound
        {"[5, 0, 0.1, 0.2, 0.3, 9, 100, 0.4, 0.5, 0.6, 9, 200, 0.7, 0.8, 0.9]", 250.0f, "0.7 0.8 0.9"},
        {"[4, 0, 0.1, 0.2, 0.3, 100, 0.4, 0.5]", 150.0f, "0 0 0"},                    // two rows, the second short
        {"[2, 0, 0.7, 100, 0.8, 1000]", 50.0f, "0 0 0"},                              // short rows refused
        {"[0, 1, 2, 3]", 1.0f, "0 0 0"},
        {"[4, 0, 0.1, 0.2, 0.3, 100, 0.4, 0.5, 0.6, 1000]", -1.0f, "0.1 0.2 0.3"},    // no tag: lux 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table != nullptr ? c.table : "none");
        DIZJsonParser::clearJsonValues();
        if (c.table != nullptr)
            DIZJsonParser::loadJsonString(std::string(R"({"global": {"com.tavro.aisr.postprocessparams": )") + c.table + "}}");
        fresh(1, "imx_sr", c.lux);
        ASSERT_EQ(android::aisrRegister(request.get()), 0);
        // The object and its journal live on from row to row. Clearing here keeps the strengths of
        // an earlier row from satisfying the check below.
        standin_journal_clear(kLib);
        LogCapture log;
        EXPECT_EQ(android::aisrProcess(request.get()), 0);
        EXPECT_TRUE(journalHas(std::string("strengths ") + c.strengths)) << testing::PrintToString(journal());
        const std::vector<LogLine> lines = log.take();
        // Both sides are truth values: the message must appear exactly when the row has no lux
        // tag, however often it is logged.
        EXPECT_EQ(countMessages(lines, "", [](const std::string& m) { return m == "Fail to get aecLux!!!"; }) > 0, c.lux < 0);
        EXPECT_EQ(linesAt(lines, "INFO", "get postprocess params error, use default params"), c.table == nullptr ? 1u : 0u);
    }
}

// The tuning turns the second pass on with the value 1 and no other shown here; 3 counts as off.
// The property is applied afterwards: "0" and "1" override the tuning, while "2" leaves its answer
// standing.
TEST_F(AisrTest, SecondIpeFromTuningAndProperty) {
    struct Case {
        const char* json;
        const char* property;  // null: unset
        int expected;
        const char* tuned;  // the tuning's line (before the property), null: none
    };
    const Case cases[] = {
        {R"({"sensors": {"imx_sr": {"ENABLE_SUPERPHOTO_2IPE": 1}}})", nullptr, 1, "aisr+2ipe is 1"},
        {R"({"sensors": {"imx_sr": {"ENABLE_SUPERPHOTO_2IPE": 1}}})", "2", 1, "aisr+2ipe is 1"},
        {R"({"sensors": {"imx_sr": {"ENABLE_SUPERPHOTO_2IPE": 1}}})", "0", 0, "aisr+2ipe is 1"},
        {R"({"sensors": {"imx_sr": {"ENABLE_SUPERPHOTO_2IPE": 3}}})", nullptr, 0, "aisr+2ipe is 0"},
        {R"({"sensors": {}})", "1", 1, nullptr},
    };
    ASSERT_EQ(android::aisrRegister(request.get()), 0);
    g_PropEnableFlag = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::loadJsonString(c.json);
        dizandroid::clearProperties();
        if (c.property != nullptr) property_set("persist.vendor.camera.need2ipe", c.property);
        fresh(1);
        // Neither 0 nor 1, so a run that did not write the decision would be noticed.
        request->need2IPE = 7;
        LogCapture log;
        EXPECT_EQ(android::aisrProcess(request.get()), 0);
        EXPECT_EQ(request->need2IPE, c.expected);
        // The logged line gives the tuning's answer before the property is applied. In the third
        // row it reads 1 although the final decision is 0.
        EXPECT_EQ(bodiesAt(log.take(), "INFO", "aisr+2ipe is "),
                  c.tuned != nullptr ? std::vector<std::string>{c.tuned} : std::vector<std::string>{});
    }
}

TEST_F(AisrTest, MaskHandedAsSecondImageAndFreedEvenOnFailure) {
    ASSERT_EQ(android::aisrRegister(request.get()), 0);
    giveMask(8, 4, 3);
    char handed[64];
    // The expected text is made before the run, because aisrProcess sets the pointer to null once
    // the mask has been used.
    std::snprintf(handed, sizeof(handed), "mask image buffer: %p", static_cast<void*>(android::gAISRObj->maskBuffer));
    {
        // With the debug level on and no dump folder, the mask's dump is named as not written.
        LogCapture log;
        g_PropEnableFlag = true;
        property_set("persist.camera.aisr.debug", "1");
        EXPECT_EQ(android::aisrProcess(request.get()), 0);
        property_set("persist.camera.aisr.debug", "");
        g_PropEnableFlag = false;
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", handed), 1u) << handed;
        EXPECT_EQ(linesAt(lines, "ERROR", "failed to write mask, length: 0 "), 1u);
    }
    EXPECT_TRUE(journalHas("images 2"));
    // Thirty-two bytes of value 3 add up to 96, so the sum shows that the whole mask arrived and
    // not just its size.
    EXPECT_TRUE(journalHas("aisr mask 8x4 format 1 sum 96"));
    EXPECT_EQ(android::gAISRObj->maskBuffer, nullptr);
    EXPECT_EQ(android::gAISRObj->maskWidth, 0);

    fresh(1);
    void* before = request->dizInputBuff[0].imageBuffer;
    root->writeControl(kLib, R"({"fail_process": -5})");
    giveMask(8, 4, 3);
    LogCapture log;
    // The library's own error code is passed through unchanged, unlike a failed initialisation,
    // which the next test expects as 1.
    EXPECT_EQ(android::aisrProcess(request.get()), -5);
    EXPECT_TRUE(logged(log, "sr processImage error: -5"));
    // The output buffer must not be put in place after a failure: the caller still finds the
    // untouched input in slot 0.
    EXPECT_EQ(request->dizInputBuff[0].imageBuffer, before);
    EXPECT_EQ(android::gAISRObj->maskBuffer, nullptr);

    fresh(1, nullptr);  // fails before the run: the mask goes too
    giveMask(8, 4, 3);
    EXPECT_EQ(android::aisrProcess(request.get()), -1);
    EXPECT_EQ(android::gAISRObj->maskBuffer, nullptr);
}

TEST_F(AisrTest, FailuresKeepFrameZero) {
    // Each row stops the run at a different step, and the frame in slot 0 must be the same pointer
    // afterwards. For the row with an empty slot 0, that means it stays null.
    struct Case {
        const char* name;
        int frames;
        const char* sensor;
        const char* control;
        int status;
        const char* line;
        int emptySlot = -1;  // an input slot left without a buffer
        bool outputMisreported = false;  // the output's lock (the run's first) names no known format
    };
    const Case cases[] = {
        {"no sensor", 1, nullptr, nullptr, -1, "sensorName vendorTAG is null"},
        {"no input", 0, "s", nullptr, 1, "failed to prepare Input buff"},
        {"init", 1, "s", R"({"fail_init": -3})", 1, "initAlgo failed: 1"},  // the adapter's answer
        {"frame 0 empty", 1, "s", nullptr, -1, "outputBuffer error, camDizBufferAllocate failed", 0},
        {"frame 1 without planes", 2, "s", nullptr, -1, "input buff is null_1", 1},
        {"output not describable", 1, "s", nullptr, 1, "failed to prepare Output buff", -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The library is initialised once per registered object, so the object is dropped for each
        // row. Without this, the failure asked for in the init row would not be met, as initAlgo
        // would already be done.
        android::aisrUnregister(nullptr);
        fresh(c.frames == 0 ? 1 : c.frames, c.sensor);
        // Set apart from fresh() so that the row with 0 frames still has one real buffer and its
        // metadata, and just the count is wrong.
        request->frameNum = c.frames;
        if (c.emptySlot >= 0) {
            DIZMemTrace::HardwareBuff::release(request->dizInputBuff[c.emptySlot].imageBuffer);
            request->dizInputBuff[c.emptySlot].imageBuffer = nullptr;
        }
        if (c.control != nullptr) root->writeControl(kLib, c.control);
        ASSERT_EQ(android::aisrRegister(request.get()), 0);
        void* before = request->dizInputBuff[0].imageBuffer;
        LogCapture log;
        // The fault is armed right before the run, since it counts locks from here: the run's
        // first lock is the output's. It is cleared after the call so that later locks are not
        // affected.
        if (c.outputMisreported) DizHostBuffers::misreportFormatOnNthLock(1, 0x7777);
        EXPECT_EQ(android::aisrProcess(request.get()), c.status);
        DizHostBuffers::clearLockFaults();
        EXPECT_TRUE(logged(log, c.line));
        EXPECT_EQ(request->dizInputBuff[0].imageBuffer, before);
        // The row with 0 frames still holds one buffer, so the count is put back before the
        // request is replaced or torn down.
        request->frameNum = 1;
        root->removeControl(kLib);
    }
    EXPECT_EQ(android::aisrProcess(nullptr), -1);
}

TEST_F(AisrTest, MissingTableAndEntries) {
    root->useVariant("aisr-notable", "libaisr.so");
    LogCapture log;
    // Registration fails with 1 but leaves the object in place. The caller therefore still has to
    // unregister, and until then a cancel with a request is answered with -1.
    EXPECT_EQ(android::aisrRegister(request.get()), 1);
    EXPECT_TRUE(logged(log, "loadAlgoAPI failed: 1"));
    EXPECT_NE(android::gAISRObj, nullptr);
    EXPECT_EQ(android::aisrCancel(request.get()), -1);
    EXPECT_EQ(android::aisrCancel(nullptr), 0);
    EXPECT_EQ(android::aisrUnregister(request.get()), 0);
    EXPECT_EQ(android::gAISRObj, nullptr);
    EXPECT_EQ(android::aisrProcess(request.get()), -1);
}

// With no run recorded, each call halves the estimate by integer division, starting from 510: 255,
// 127, 63, 31, 15.
TEST_F(AisrTest, GetInfoHalvesWithoutRunsAndSizesTheMemory) {
    android::AlgoInfoData info;
    info.width = 4000;
    info.height = 3000;
    info.count = 2;
    std::vector<int> estimates;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(android::aisrGetInfo(&info), 0);
        estimates.push_back(info.processTimeEstimate);
    }
    EXPECT_EQ(estimates, std::vector<int>({255, 127, 63, 31, 15}));
    // The size is four bytes per pixel in whole MiB, rounded down: 48,000,000 >> 20 is 45.
    EXPECT_EQ(info.runTimeMemSize, (3 * 12000000 + 12000000) >> 20);
    // Written up to 16,777,215 pixels; from 4096 x 4096 on the field keeps what it had.
    struct Size {
        int32_t width, height;
        int32_t memSize;  // 9: left as it was
    };
    const Size sizes[] = {{4095, 4097, (3 * 16777215 + 16777215) >> 20}, {4096, 4096, 9}, {5000, 4000, 9}};
    for (const Size& s : sizes) {
        info.width = s.width;
        info.height = s.height;
        // A marker that none of the computed sizes equals (4095 x 4097 gives 63), so a field left
        // alone can be told from one that was written.
        info.runTimeMemSize = 9;
        android::aisrGetInfo(&info);
        EXPECT_EQ(info.runTimeMemSize, s.memSize) << s.width << "x" << s.height;
    }
    EXPECT_EQ(android::aisrGetInfo(nullptr), 0);
}

// Both dumps create a missing file and overwrite an existing one from its start without truncating it.
TEST_F(AisrTest, DumpsCreateAndOverwriteWithoutTruncating) {
    const std::string folder = android::DIZDump::getDumpPath() + "/srdump/";
    android::createDumpDirectory(folder);
    auto read = [](const std::string& path) {
        std::ifstream in(dizfs::devicePath(path), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    struct Case {
        bool mask;
        const char* name;
        size_t bytes;  // of a 10 x 6 block
    };
    // The same 10 x 6 block has two sizes: 60 x 3 / 2 = 90 bytes as NV21 and 60 bytes as a grey
    // mask. The file name is built from the prefix, size, lux and suffix passed to the dump.
    const Case cases[] = {{false, "pre_10x6_lux_150_input.NV21", 90}, {true, "pre_10x6_lux_150_mask.gray", 60}};
    std::vector<char> block(90);
    for (size_t i = 0; i < block.size(); ++i) block[i] = char('a' + i % 26);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder + c.name;
        // Removes a file left by an earlier run, so that the first dump really has to create it.
        std::remove(dizfs::devicePath(path).c_str());
        auto dump = [&](void* data, int w, int h) {
            return c.mask ? android::vimoDumpMask(data, w, h, 150, "pre", "mask")
                          : android::vimoDumpAISR(data, w, h, 150, "pre", "input");
        };
        EXPECT_EQ(dump(block.data(), 10, 6), int(c.bytes));
        EXPECT_EQ(read(path), std::string(block.data(), c.bytes));
        std::remove(dizfs::devicePath(path).c_str());
        // The temporary stream closes at the end of the statement, so the old contents are on disk
        // before the dump opens the file. They are four bytes longer than the dump, and those four
        // must survive.
        std::ofstream(dizfs::devicePath(path), std::ios::binary) << std::string(c.bytes, 'z') << "tail";
        EXPECT_EQ(dump(block.data(), 10, 6), int(c.bytes));
        EXPECT_EQ(read(path), std::string(block.data(), c.bytes) + "tail");
        std::remove(dizfs::devicePath(path).c_str());
    }
}

}  // namespace
