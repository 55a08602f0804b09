// RAW super resolution: six RAW16 frames merged into frame 0 by the stand-in SuperRAW library,
// the DNG outputs (scaled raw, YUV slot 0), the input crop rule and the refusals.
#include <filesystem>
#include <vector>

#include "AllocFault.h"
#include "DIZBayerToYuv.h"
#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "RtoyRequest.h"
#include "StandinJournal.h"
#include "TraceCounters.h"
#include "standin_root.h"
#include "DIZFileSystem.h"
#include "dizandroid/PropertyTable.h"
#include "superraw/VimoSuperRaw.h"

namespace {

using standintest::logged;
constexpr const char* kLib = "libSuperRaw";
// 20 x 12 gives 240 pixels, or 480 bytes of RAW16 without padding. The output record and the file
// size checks rest on these numbers.
constexpr uint32_t kW = 20, kH = 12;
// RAW16 rows of 40 bytes padded to 48, 12 rows to 16 scan lines.
constexpr DizHostLayoutConfig kPadded{48, 16, 64};

class SuperRawTest : public RtoyTest {
protected:
    // The layout must be changed before a test calls frames(), since buffers take the default
    // layout when they are made. The old default is kept for TearDown.
    void SetUp() override {
        RtoyTest::SetUp();
        root = std::make_unique<StandinRoot>();
        dizfs::setDeviceRoot(root->root());
        android::b2y::clearJournal();
        layout = DizHostBuffers::defaultLayout();
        DizHostBuffers::setDefaultLayout(kPadded);
    }
    // Unregisters first, because the object and library handle checks below hold only after it.
    // Tests that have already unregistered pass through here too: unregistering without an object
    // answers 0.
    void TearDown() override {
        android::superRawUnregister(request.get());
        EXPECT_EQ(android::gSuperRaw, nullptr);
        EXPECT_EQ(standin_handle_count(kLib), 0);
        // InputCropAndPatternRows switches the platform to 2. The setting is global, so it is put
        // back for the tests that follow.
        android::setPlatform(1);
        root.reset();
        dizfs::setDeviceRoot(QUORVEL_DEVICE_DIR);
        RtoyTest::TearDown();
        DizHostBuffers::setDefaultLayout(layout);
    }
    // Reads a RAW16 slot back without its padding, 240 values row by row. The slot is locked and
    // unlocked here, so this also fails when a run has left the buffer unusable.
    std::vector<uint16_t> samples(int slot) {
        DizBufferPlanes v;
        EXPECT_EQ(camDizBufferLockPlanes(request->dizInputBuff[slot].imageBuffer, v, 51, -1), 0);
        std::vector<uint16_t> out;
        for (uint32_t y = 0; y < kH; ++y) {
            // The row stride counts bytes, so the offset is added to a byte pointer before the
            // cast. Row 1 starts at byte 48, not 40.
            const auto* row = reinterpret_cast<const uint16_t*>(static_cast<uint8_t*>(v.planes[0].data) +
                                                                y * v.planes[0].rowStride);
            out.insert(out.end(), row, row + kW);
        }
        camDizBufferUnlock(request->dizInputBuff[slot].imageBuffer, 0);
        return out;
    }
    // The sample a slot starts with, wrapped to 10 bits. In slot 1 pixel 0 is 1000 and pixel 24 is
    // 1024, which wraps to 0, so frames differ from each other and within themselves.
    static std::vector<uint16_t> original(int slot) {
        std::vector<uint16_t> out;
        for (uint32_t y = 0; y < kH; ++y)
            for (uint32_t x = 0; x < kW; ++x) out.push_back(uint16_t((slot * 1000 + y * kW + x) & 0x3FF));
        return out;
    }
    // The rounded average of the six original frames. Pixel 0 has 0, 1000, 976, 952, 928 and 904,
    // a sum of 4760, and (4760 + 3) / 6 gives 793.
    static std::vector<uint16_t> mean() {
        std::vector<uint16_t> out(kW * kH);
        for (size_t k = 0; k < out.size(); ++k) {
            unsigned sum = 0;
            for (int i = 0; i < 6; ++i) sum += original(i)[k];
            // Adding 3, half of the divisor, rounds to nearest instead of down.
            out[k] = uint16_t((sum + 3) / 6);
        }
        return out;
    }
    std::unique_ptr<StandinRoot> root;
    // The default layout found at SetUp, restored last in TearDown.
    DizHostLayoutConfig layout;
};

// The plain path, without "dng_fd": the merge goes back into slot 0 and neither a scaled raw nor a
// YUV conversion is made.
TEST_F(SuperRawTest, SixFramesMergedIntoFrameZero) {
    frames(6, DIZ_FMT_RAW16, kW, kH);
    metadata("imx_sr", false);
    // Frames 1 to 5 carry an exposure compensation; frame 0 has none.
    const int32_t evs[] = {0, -6, -3, 3, 6, 12};
    for (int i = 1; i < 6; ++i) {
        // Room for two entries and 64 data bytes, more than the single compensation value needs.
        camera_metadata* m = allocate_camera_metadata(2, 64);
        ASSERT_EQ(add_camera_metadata_entry(m, ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION, &evs[i], 1), 0);
        // The request gets its own copy, so the block built here can be freed right after.
        request->logicMeta[i] = android::DIZMetadata::copyMetadata(m);
        free_camera_metadata(m);
    }
    LogCapture log;
    ASSERT_EQ(android::superRawRegister(request.get()), 0);
    EXPECT_EQ(android::superRawProcess(request.get()), 0);
    const std::vector<LogLine> lines = log.take();
    for (const char* line : {"in", "finished!", "E"}) EXPECT_EQ(linesAt(lines, "INFO", line), 1u) << line;
    // The values differ from frame to frame, so a compensation handed on under the wrong index
    // would show.
    EXPECT_EQ(bodiesAt(lines, "", "dump ev["),
              std::vector<std::string>({"dump ev[0] = 0, 0.000000", "dump ev[1] = -6, -6.000000", "dump ev[2] = -3, -3.000000",
                                        "dump ev[3] = 3, 3.000000", "dump ev[4] = 6, 6.000000", "dump ev[5] = 12, 12.000000"}));
    // Slot 0 is both an input and the place of the result. The other five slots must come back
    // unchanged.
    EXPECT_EQ(samples(0), mean());
    for (int i = 1; i < 6; ++i) EXPECT_EQ(samples(i), original(i));
    EXPECT_EQ(request->pOutputRawImage, nullptr);
    EXPECT_TRUE(android::b2y::journal().empty());
    EXPECT_TRUE(standintest::journalHas(kLib, "multiProcessImage(ptr, ptr, ptr, ptr, null, 1)"));
    // The record starts zeroed; without faces or colour temperature in the metadata those fields stay so.
    EXPECT_TRUE(standintest::journalHas(kLib, "merge record frameNum=6 maxValue=1023 face_num=0 colorTemperature[0]=0"));
    // Frame 0's plane 0 (rows of 48 bytes, 16 scan lines) and the first image's format type (16: no
    // Bayer pattern for the sensor), in the record and in the output image.
    EXPECT_TRUE(standintest::journalHas(kLib, "merge record 20x12 stride 48 scanline 16 format 16"));
    EXPECT_TRUE(standintest::journalHas(kLib, "image record (output): width 20, height 12, planes 1, format 16; plane 0: "
                                              "width 20, height 12, stride 48, scanline 16"));
    // 240 pixels of two bytes each: the padding of the 48-byte rows and 16 scan lines is not
    // counted.
    EXPECT_TRUE(standintest::journalHas(kLib, "output pixels 240 bytes 480"));
    // Matched by its start only, as the measured time differs from run to run.
    EXPECT_EQ(linesAt(lines, "INFO", "X,process_time = ", false), 1u);

    android::AlgoInfoData info;
    EXPECT_EQ(android::superRawGetInfoFunc(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 160);
    EXPECT_EQ(info.runTimeMemSize, 160);
    // A null info record is accepted and still answers 0.
    EXPECT_EQ(android::superRawGetInfoFunc(nullptr), 0);
    EXPECT_EQ(android::superRawCancel(request.get()), 0);

    // Unregister releases the object; without one it says so and answers 0.
    EXPECT_EQ(android::superRawUnregister(request.get()), 0);
    // The second call finds no object left. It logs the error between its "in" and "out" lines,
    // which is why two of each are expected below.
    EXPECT_EQ(android::superRawUnregister(request.get()), 0);
    const std::vector<LogLine> closing = log.take();
    EXPECT_EQ(linesAt(closing, "INFO", "in"), 2u);
    EXPECT_EQ(linesAt(closing, "INFO", "out"), 2u);
    EXPECT_EQ(bodiesAt(closing, "ERROR"), std::vector<std::string>{"gSuperRaw is null"});
}

// Register, process and unregister each run in their trace section; register under its memory scope.
TEST_F(SuperRawTest, EntriesRunInTheirTraceSections) {
    frames(6, DIZ_FMT_RAW16, kW, kH);
    metadata("imx_sr", false);
    LogCapture log;
    const std::string sections = sectionsOf([&] {
        EXPECT_EQ(android::superRawRegister(request.get()), 0);
        EXPECT_EQ(android::superRawProcess(request.get()), 0);
        EXPECT_EQ(android::superRawUnregister(request.get()), 0);
    });
    // A find at position 0 means a prefix: register's section has to be the first one recorded.
    EXPECT_EQ(sections.rfind("superRawRegister,", 0), 0u) << sections;
    EXPECT_NE(sections.find(",superRawProcess,"), std::string::npos) << sections;
    // The closing mark has to follow the name directly, so no other section may be recorded inside
    // unregister.
    EXPECT_NE(sections.find(",superRawUnregister,)"), std::string::npos) << sections;
    size_t meters = 0;
    // Adds 1 for each line that starts with the meter's text. Three entries run but one line is
    // expected, the one from register.
    for (const LogLine& l : log.take()) meters += l.text.rfind("mem: superRaw ", 0) == 0;
    EXPECT_EQ(meters, 1u);
}

// With debug properties on, the debug switch dumps every input and the merged frame into the
// debug folder, and the log level property reaches the library.
TEST_F(SuperRawTest, DebugPropertiesDumpTheFramesAndSetTheLogLevel) {
    frames(6, DIZ_FMT_RAW16, kW, kH);
    metadata("imx_sr", false);
    constexpr const char* kDebug = "/sdcard/Android/data/com.tavro.camera/files/spdebug/superRaw";
    const std::string folder = dizfs::devicePath(kDebug);
    std::filesystem::create_directories(folder);
    // Both cases set the same properties and differ only in the enable flag. With the flag off the
    // stored level 5 is ignored and the library gets 2, and no file is written.
    struct Case {
        bool enabled;
        const char* level;  // the log level the library is handed
        size_t inputs, outputs;
    } cases[] = {{false, "setLogStatus(2)", 0, 0}, {true, "setLogStatus(5)", 6, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.enabled);
        g_PropEnableFlag = k.enabled;
        dizandroid::setProperty("vendor.camera.superRaw.debug", "1");
        dizandroid::setProperty("vendor.camera.superRaw.loglevel", "5");
        ASSERT_EQ(android::superRawRegister(request.get()), 0);
        // Cleared after register, so the log level and dump calls found below were made by this
        // process call and not by the previous case.
        standin_journal_clear(kLib);
        EXPECT_EQ(android::superRawProcess(request.get()), 0);
        // Needed before the next case, because a register while the object still exists is
        // refused.
        android::superRawUnregister(request.get());
        EXPECT_TRUE(standintest::journalHas(kLib, k.level));
        // The library is handed the device path, while the files are counted in the host folder it
        // maps to.
        EXPECT_EQ(standintest::journalHas(kLib, "dumpImage(ptr, \"" + std::string(kDebug) + "\", 1)"), k.enabled);
        size_t inputs = 0, outputs = 0;
        for (const auto& e : std::filesystem::directory_iterator(folder)) {
            const std::string name = e.path().filename().string();
            if (name.rfind("IMG", 0) != 0 || name.find("_SuperRAW_20x12_") == std::string::npos) continue;
            // Input names carry the slot index before "_in", so six dumped frames add 6. The
            // merged frame is found by index 0 and "_out".
            for (int i = 0; i < 6; ++i) inputs += name.find("_" + std::to_string(i) + "_in") != std::string::npos;
            outputs += name.find("_0_out") != std::string::npos;
        }
        EXPECT_EQ(inputs, k.inputs);
        EXPECT_EQ(outputs, k.outputs);
        dizandroid::clearProperties();
        g_PropEnableFlag = false;
        std::filesystem::remove_all(folder);
        // The folder is made anew because the directory iterator throws on a missing path, and the
        // files of one case must not count in the next.
        std::filesystem::create_directories(folder);
    }
    std::filesystem::remove_all(folder);
}

// A refusal answers -1 before the library's merge is called. The first two cases fail on frame
// count or format. The third has valid frames and fails only for want of a registered object.
TEST_F(SuperRawTest, RefusedRequestsKeepTheirFrames) {
    struct Case {
        const char* name;
        int frames;
        uint32_t format;
        bool registered;
        const char* line;
    } cases[] = {
        {"five frames", 5, DIZ_FMT_RAW16, true, "format: 32 not support width 20 stride 48 height 12 5"},
        {"six NV21 frames", 6, DIZ_FMT_NV21, true, "format: 17 not support width 20"},
        {"not registered", 6, DIZ_FMT_RAW16, false, "err: gSuperRaw is null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh request for each case, so no slots of the previous one remain and the frame
        // count is the case's own.
        request = std::make_unique<android::AlgoProcessData>();
        frames(c.frames, c.format, kW, kH);
        if (c.registered) ASSERT_EQ(android::superRawRegister(request.get()), 0);
        LogCapture log;
        EXPECT_EQ(android::superRawProcess(request.get()), -1);
        EXPECT_TRUE(logged(log, c.line));
        // Checked for RAW16 only, since samples() reads 16-bit pixels and would not fit an NV21
        // buffer.
        if (c.format == DIZ_FMT_RAW16) EXPECT_EQ(samples(0), original(0));
        EXPECT_FALSE(standintest::journalHas(kLib, "multiProcessImage("));
        android::superRawUnregister(request.get());
    }
    // A null request: each entry logs the line itself.
    for (auto entry : {android::superRawProcess, android::superRawRegister}) {
        LogCapture log;
        EXPECT_EQ(entry(nullptr), -1);
        EXPECT_TRUE(logged(log, "param is NULL"));
    }
}

// With "dng_fd" set the merged frame yields two results: a raw scaled to 10 x 6 in
// pOutputRawImage, and an NV21 frame that takes the merged buffer's place in slot 0. The second
// half makes the conversion fail and expects the raw frame to stay.
TEST_F(SuperRawTest, DngCaptureScalesTheRawAndConvertsSlotZero) {
    // The raw holders take rows of 2 x width: frames whose rows are of the width.
    DizHostBuffers::setDefaultLayout({1, 16, 64});
    frames(6, DIZ_FMT_RAW16, kW, kH);
    // The second argument matters here: with false, as in the loop further down, no DNG pattern
    // type is set.
    metadata("imx_sr", true);
    set("dng_fd", "5");
    set("output_width", "10");
    set("output_height", "6");
    set(DIZCropUtils::kCropRegionKey, "[0, 0, 20, 12]");
    ASSERT_EQ(android::superRawRegister(request.get()), 0);
    // Kept only to compare addresses later, when slot 0 must hold a different buffer.
    void* merged = request->dizInputBuff[0].imageBuffer;
    // With the debug switch on: the scaled raw and the YUV frame go to the dump folder as well.
    g_PropEnableFlag = true;
    dizandroid::setProperty("vendor.camera.superRaw.debug", "1");
    const std::string dumps = dizfs::devicePath(android::DIZDump::getDumpPath() + "superRawDump");
    std::filesystem::create_directories(dumps);
    LogCapture log;
    EXPECT_EQ(android::superRawProcess(request.get()), 0);
    dizandroid::clearProperties();
    g_PropEnableFlag = false;
    const std::vector<LogLine> lines = log.take();
    // The dumped YUV file is named by row stride and scan lines, not by 10 x 6, so both are read
    // from the buffer the run left in slot 0.
    DizHostBufferLayout yuv;
    ASSERT_TRUE(DizHostBuffers::layout(request->dizInputBuff[0].imageBuffer, &yuv));
    const std::string yuvTail = "_superraw_" + std::to_string(yuv.planes[0].rowStride) + "x" +
                                std::to_string(yuv.planes[0].scanline) + "_out.yuv";
    size_t bayer = 0, converted = 0;
    for (const auto& e : std::filesystem::directory_iterator(dumps)) {
        const std::string name = e.path().filename().string();
        auto ends = [&](const std::string& tail) {
            // The length test comes first: with a name shorter than the tail the subtraction would
            // wrap around.
            return name.size() > tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
        };
        // 10 x 6 samples of two bytes are 120 bytes, so the raw dump must hold no row padding.
        if (ends("_rawdump_10x6_outputBayer.raw") && std::filesystem::file_size(e.path()) == 10u * 6 * 2) ++bayer;
        if (ends(yuvTail)) ++converted;
    }
    std::filesystem::remove_all(dumps);
    EXPECT_EQ(bayer, 1u);
    EXPECT_EQ(converted, 1u) << yuvTail;
    EXPECT_EQ(linesAt(lines, "INFO", "yuvOutputBufPlanes [", false), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "cropRegion (l: 0, t: 0, w: 20, h: 12)"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "inputCropRegion (l: 0, t: 0, w: 20, h: 12)"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "b2yProcess success, buffer size: 10x6"), 1u);
    android::RawImage* raw = request->pOutputRawImage;
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->width, 10);
    EXPECT_EQ(raw->height, 6);
    // Nearest neighbour of the merged frame: output (x, y) is merged (2x + 1, 2y + 1).
    const auto* px = static_cast<const uint16_t*>(raw->getAddr());
    ASSERT_NE(px, nullptr);
    // Output (0, 0) is merged (1, 1), index 20 + 1 = 21. Output (1, 1) is merged (3, 3), index 3 x
    // 20 + 3 = 63.
    EXPECT_EQ(px[0], mean()[kW + 1]);
    EXPECT_EQ(px[10 + 1], mean()[3 * kW + 3]);
    EXPECT_NE(request->dizInputBuff[0].imageBuffer, merged);
    EXPECT_EQ(format(request->dizInputBuff[0].imageBuffer), DIZ_FMT_NV21);
    EXPECT_EQ(android::b2y::journal(), std::vector<std::string>({"b2yProcess 10x6 base 0 crop 0,0,20,12"}));
    ASSERT_FALSE(value("dng_bayer_pattern_type").empty());
    EXPECT_EQ(linesAt(lines, "INFO", "set DNG bayer pattern type " + value("dng_bayer_pattern_type")), 1u);
    char scaled[64];
    // The address is part of the line, so the logged image must be the very one handed out in the
    // request.
    std::snprintf(scaled, sizeof(scaled), "scale success, pOutputRawImage %p", static_cast<void*>(raw));
    EXPECT_EQ(linesAt(lines, "INFO", scaled), 1u);

    // A failed conversion, or a status 0 that hands back no buffer, keeps the merged raw in slot 0.
    for (void (*fault)(bool) : {&android::b2y::setFail, &android::b2y::setSucceedEmpty}) {
        // Only the request is new. The registered object is global and serves these runs without
        // another register.
        request = std::make_unique<android::AlgoProcessData>();
        request->pParamsHolder = new android::DIZParamsHolder();
        // The holder is made with a plain new, so it is entered into the memory trace by hand.
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(android::DIZParamsHolder)));
        frames(6, DIZ_FMT_RAW16, kW, kH);
        metadata("imx_sr", false);
        set("dng_fd", "5");
        fault(true);
        // A failed conversion is not a failed capture: the run still answers 0 and only logs the
        // error.
        EXPECT_EQ(android::superRawProcess(request.get()), 0);
        fault(false);
        const std::vector<LogLine> failed = log.take();
        EXPECT_EQ(linesAt(failed, "ERROR", "b2yProcess failed"), 1u);
        EXPECT_EQ(linesAt(failed, "INFO", "b2yProcess success", false), 0u);
        EXPECT_TRUE(value("dng_bayer_pattern_type").empty()) << "no master pipeline tag";
        ASSERT_NE(request->dizInputBuff[0].imageBuffer, nullptr);
        EXPECT_EQ(format(request->dizInputBuff[0].imageBuffer), DIZ_FMT_RAW16);
        EXPECT_EQ(samples(0), mean());
    }
}

// The DNG pattern type and the merge's format type are the first image's: a sensor of Bayer
// pattern 1 (format type 19, pattern 3) whose later frames are NV21.
TEST_F(SuperRawTest, DngPatternTypeIsTheFirstImages) {
    DIZJsonParser::loadJsonString(R"({"sensors": {"imx_sr": {"NIGHT_SCENE_SENSOR_BAYER_PATTERN": 1}}})");
    // Slot 0 is RAW16 and slots 1 to 5 are NV21. The run is accepted, unlike six NV21 frames, so
    // the format check goes by the first image.
    frames(1, DIZ_FMT_RAW16, kW, kH);
    frames(5, DIZ_FMT_NV21, kW, kH, 1);
    metadata("imx_sr", true);
    set("dng_fd", "5");
    ASSERT_EQ(android::superRawRegister(request.get()), 0);
    LogCapture log;
    EXPECT_EQ(android::superRawProcess(request.get()), 0);
    EXPECT_EQ(value("dng_bayer_pattern_type"), "3");
    EXPECT_EQ(linesAt(log.take(), "INFO", "set DNG bayer pattern type 3"), 1u);
}

// A run gives back every record it makes for the library (the second run: the first fills caches).
TEST_F(SuperRawTest, ARunFreesWhatItAllocates) {
    if (!allocfault::available()) GTEST_SKIP() << "the sanitizer's runtime owns operator new";
    frames(6, DIZ_FMT_RAW16, kW, kH);
    metadata("imx_sr", false);
    root->writeControl(kLib, R"({"journal": false})");
    ASSERT_EQ(android::superRawRegister(request.get()), 0);
    ASSERT_EQ(android::superRawProcess(request.get()), 0);
    allocfault::resetCount();
    ASSERT_EQ(android::superRawProcess(request.get()), 0);
    // Both counters are read before the comparison, so allocations made by the check itself stay
    // out.
    const long made = allocfault::count(), freed = allocfault::frees();
    EXPECT_EQ(made, freed);
}

// Checks how a crop is fitted to a 4000 x 3000 frame: platform adjustment first, then odd values
// up to even, then the limit at the frame's edge.
TEST_F(SuperRawTest, InputCropAndPatternRows) {
    struct Case {
        const char* name;
        int platform;
        const char* key;  // a host value the case sets, with its text
        const char* value;
        APSRECT in, out;
    } cases[] = {
        {"rounded up to even", 1, nullptr, nullptr, {101, 51, 3001, 2001}, {102, 52, 3002, 2002}},
        {"held inside the width", 1, nullptr, nullptr, {1001, 0, 3001, 3000}, {1002, 0, 2998, 3000}},
        {"divided by the QCFA factor, then rounded", 1, android::kQcfaFactorKey, "[2]", {101, 51, 3001, 2001},
         {50, 26, 1500, 1000}},
        {"refined off Qualcomm, then rounded", 2, DIZCropUtils::kMtkCropShiftKey, "[3, 0]", {101, 50, 3000, 2000},
         {104, 50, 3000, 2000}},
        {"a host factor of 0 takes the whole frame", 1, android::kQcfaFactorZeroKey, "1", {101, 51, 3001, 2001},
         {0, 0, 4000, 3000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        android::setPlatform(c.platform);
        // The request is shared by the cases and no key is removed, so the factor 2 of the third
        // case is still set in the last two. Platform 2 does not divide by it, and the zero key
        // wins over it.
        if (c.key != nullptr) set(c.key, c.value);
        // Second case: 1001 becomes 1002 and 3001 becomes 3002, which would end at 4004, so the
        // width is cut to 4000 - 1002 = 2998. Third case: 101 / 2 is 50 and 51 / 2 is 25, rounded
        // up to 26; rounding before dividing would give 51 for the left edge. Fourth case: the
        // shift of 3 moves 101 to 104.
        const APSRECT r = android::superraw::inputCrop(request.get(), c.in, 4000, 3000);
        EXPECT_EQ(std::vector<uint32_t>({r.left, r.top, r.width, r.height}),
                  std::vector<uint32_t>({c.out.left, c.out.top, c.out.width, c.out.height}));
    }
    bool refined = false;
    // The journal shows the odd 101, so the refinement receives the crop before it is rounded.
    for (const std::string& l : DIZCropUtils::cropJournal()) refined |= l == "refineMTKCropRegion(101,50,3000,2000)";
    EXPECT_TRUE(refined);

    const int patterns[] = {0, 1, 2, 3, 0, 0, 1, 2, 3, 0, 0, 1, 2, 3, 0};  // format types 11 .. 25
    // Entry t - 11 belongs to format type t: type 19 is entry 8, pattern 3, the value the DNG test
    // above expects.
    for (int t = 11; t <= 25; ++t)
        EXPECT_EQ(android::getRawPatternType(android::DIZAlgoBase::IMAGE_FORMAT_TYPE(t)), patterns[t - 11]) << t;
}

// Takes one registered object through failures in turn. Library errors are logged and answer 0,
// while missing metadata and a failed lock are passed on as 1 and -1. In the cases whose pixels
// are read back, frame 0 keeps its original samples.
TEST_F(SuperRawTest, LibraryFailures) {
    frames(6, DIZ_FMT_RAW16, kW, kH);
    metadata("imx_sr", false);
    ASSERT_EQ(android::superRawRegister(request.get()), 0);
    LogCapture log;
    root->writeControl(kLib, R"({"fail_init": -3})");
    EXPECT_EQ(android::superRawProcess(request.get()), 0);
    EXPECT_TRUE(logged(log, "init fail ret = "));
    EXPECT_EQ(samples(0), original(0));
    // Replaces the earlier control, so init succeeds again and the failure comes from the merge
    // call itself.
    root->writeControl(kLib, R"({"fail_process": -5})");
    EXPECT_EQ(android::superRawProcess(request.get()), 0);
    EXPECT_TRUE(logged(log, "multiProcess fail ret = -5 x"));
    EXPECT_EQ(samples(0), original(0));
    root->removeControl(kLib);
    // Without request metadata the base parameters fail and their status is returned; a frame
    // that does not lock stops the run before the library is called.
    camera_metadata* meta = request->logicMeta[0];
    // Taken out for one run only. The pointer is put back afterwards, as the later runs need the
    // metadata.
    request->logicMeta[0] = nullptr;
    // Drops the lines logged so far, so the count below covers the next run alone.
    log.take();
    EXPECT_EQ(android::superRawProcess(request.get()), 1);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "getAlgoBaseParameters error ret = 1"), 1u);
    request->logicMeta[0] = meta;
    // The base parameters lock frame 0 once for its size: the third lock is frame 1's.
    DizHostBuffers::failNthLock(3);
    EXPECT_EQ(android::superRawProcess(request.get()), -1);
    DizHostBuffers::clearLockFaults();
    EXPECT_EQ(linesAt(log.take(), "ERROR", "lock frame 1 failed"), 1u);
    EXPECT_EQ(samples(0), original(0));
    // The same object then merges correctly, which shows that the failures left no lock or state
    // behind.
    EXPECT_EQ(android::superRawProcess(request.get()), 0);
    EXPECT_EQ(samples(0), mean());
    // The working library has to be released before the root changes, or the register below would
    // be refused instead of loading the variant.
    android::superRawUnregister(request.get());

    StandinRoot variant;
    variant.useVariant("superraw-noapi", "libSuperRaw.so");
    dizfs::setDeviceRoot(variant.root());
    EXPECT_NE(android::superRawRegister(request.get()), 0);
    EXPECT_TRUE(logged(log, "gSuperRaw loadAlgoAPI ERROR ret = "));
    // The object stays until unregister, so a second register is refused.
    EXPECT_NE(android::gSuperRaw, nullptr);
    // Even an object whose library failed to load counts as present. A caller must unregister
    // after a failed register before trying again.
    EXPECT_EQ(android::superRawRegister(request.get()), -1);
    EXPECT_TRUE(logged(log, "gSuperRaw is not null"));
    android::superRawUnregister(request.get());
    setenv("QUORVEL_DEVICE_ROOT", root->root().c_str(), 1);
    standin_rt_reset(root->root().c_str());
    dizfs::setDeviceRoot(root->root());
}

}  // namespace
