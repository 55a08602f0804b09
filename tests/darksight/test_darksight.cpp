// Dark sight: the burst registered into frame 1 and copied into frame 0 by the stand-in
// engines, the denoise rows, the refusals and the library binding.
#include <gtest/gtest.h>
#include <system/camera_metadata.h>
#include <system/camera_metadata_tags.h>
#include <cutils/properties.h>

#include <dirent.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZAlgoBaseParams.h"
#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "LogCapture.h"
#include "StandinJournal.h"
#include "darksight/VimoDarkSight.h"
#include "standin_root.h"
#include "standin_rt.h"

namespace {

// Runs the dark sight night path against small generated bursts and checks it from three sides:
// the samples left in the frames, the log lines, and the calls the engines wrote to their journal.
// A test builds a request with burst(), loads tuning JSON or an engine control file, registers,
// processes and then compares. Registering has to come before processing, and unregistering before
// the fixture compares its memory counts. Log settings, device root, tuning values, properties and
// library records are process-wide, so the fixture and the loops over cases put them back. Some
// tests call the gathering, registration, dump and drawing functions directly.
constexpr const char* kNight = "libapsdarksight";
constexpr const char* kReg = "libaps_frame_registration";
// A tight RAW16 row is 2 * 16 = 32 bytes and a frame holds 128 pixels. The expected log lines,
// journal entries and dump file names spell these numbers out as text, so a change here has to be
// repeated in those strings.
constexpr int kW = 16, kH = 8;

// Within a frame the value rises by at most 15 + 3 * 7 = 36, less than the step of 100 between
// frames, so a sample tells which frame it came from: 206 at (3, 1) is frame 2. The largest burst,
// 14 frames, ends at 1336 and fits 16 bits.
uint16_t sampleOf(int frame, int x, int y) { return uint16_t(100 * frame + x + 3 * y); }

// Owns the device root, the vendor tag map and one request at a time, and takes memory counts
// before the test to compare with those after it.
class DarkSightTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = g_dizInterfaceLogInfo;
        g_dizInterfaceLogInfo.outputSwitch = 1;
        // The tag bits are OR-ed in so bits already set in the mask stay. The tests count log
        // lines, so all the tags involved must be switched on at each level.
        for (int level = 0; level <= 3; ++level)
            g_dizInterfaceLogInfo.mask[0][level] |=
                diztag::ALGO_DARKSIGHT.id | diztag::ION_AI_Night.id | diztag::ALGO_RECTIFY.id;
        root = std::make_unique<StandinRoot>();
        dizfs::setDeviceRoot(root->root());
        using android::DIZVendorTags;
        DIZVendorTags::registerTag("com.tavro.SensorName", TYPE_BYTE);
        DIZVendorTags::registerTag("com.qti.chi.statsaec.AecLux", TYPE_FLOAT);
        DIZVendorTags::registerTag("com.tavro.PlatformFaceROIInfoDIZ", TYPE_BYTE);
        // The map is filled after the tags are registered. The gathering test registers one more
        // tag later and fills the map again for it.
        DIZVendorTags::fillVendorTagMap(tags);
        DIZJsonParser::clearJsonValues();
        // Baselines rather than an expected zero: what was outstanding before the test is not
        // charged to it.
        hwBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        nativeBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    }
    void TearDown() override {
        // Unregistering comes first, while the request still exists, and the frames go next; the
        // checks below then see what is left over. The request is null here for a test that built
        // no burst, and a test may already have unregistered it.
        android::darkSightUnregister(request.get());
        request.reset();
        EXPECT_EQ(android::g_diz_darksight_lib, nullptr);
        EXPECT_EQ(android::g_diz_frame_registration_lib_ptr, nullptr);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, hwBefore) << DIZMemTrace::report();
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, nativeBefore) << DIZMemTrace::report();
        // The engine library has to be closed as well, not just its record dropped.
        EXPECT_EQ(standin_handle_count(kNight), 0);
        g_PropEnableFlag = false;
        DIZJsonParser::clearJsonValues();
        root.reset();
        dizfs::setDeviceRoot(QUORVEL_DEVICE_DIR);
        // The log settings are restored last, so the teardown steps above still run with the
        // test's own settings.
        g_dizInterfaceLogInfo = saved;
    }
    // frames RAW16 frames (formats[i] overrides a frame's format), lux 300 on each.
    void burst(int frames, std::vector<int> formats = {}) {
        // Assigning a new request destroys the previous one, so a test can call burst() once per
        // case. An ASSERT that fails in here returns from burst() alone; the calling test goes on
        // with a partly built request.
        request = std::make_unique<android::AlgoProcessData>();
        // A borrowed pointer. The fixture declares tags before request, so the request is
        // destroyed first and the pointer stays valid for its whole life.
        request->vendorTagMap = &tags;
        request->frameNum = frames;
        request->cropRect = {1, 1, 9, 9};
        for (int i = 0; i < frames; ++i) {
            // A list shorter than the burst leaves the remaining frames RAW16: {DIZ_FMT_NV21} with
            // 3 frames makes frame 0 NV21 and frames 1 and 2 RAW16.
            const int format = i < int(formats.size()) ? formats[size_t(i)] : DIZ_FMT_RAW16;
            ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(kW, kH, format, &request->dizInputBuff[i].imageBuffer,
                                                          0x20003),
                      0);
            // A frame in another format keeps whatever its allocation holds, so tests must not
            // compare its samples.
            if (format == DIZ_FMT_RAW16) fill(request->dizInputBuff[i].imageBuffer, i);
            camera_metadata* m = allocate_camera_metadata(16, 16384);
            // The request keeps a copy from the counted native memory, which is released through
            // DIZMemTrace::Native, while the camera library's own block goes back through
            // free_camera_metadata. The two kinds of block must not be mixed up.
            request->logicMeta[i] = android::DIZMetadata::copyMetadata(m);
            free_camera_metadata(m);
            const float lux = 300.0f;
            ASSERT_EQ(android::DIZMetadata::setMetadata(request->logicMeta[i], tags, "com.qti.chi.statsaec.AecLux",
                                                        &lux, 1),
                      0);
        }
        // The count of 7 is the six letters and the terminating zero. Only frame 0 carries the
        // name, which picks the "imx766" entry under "sensors" in the tuning JSON.
        android::DIZMetadata::setMetadata(request->logicMeta[0], tags, "com.tavro.SensorName", "imx766", 7);
    }
    static void fill(void* buffer, int frame) {
        DizBufferPlanes v;
        ASSERT_EQ(camDizBufferLockPlanes(buffer, v, 51, -1), 0);
        auto* p = static_cast<uint8_t*>(v.planes[0].data);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const uint16_t s = sampleOf(frame, x, y);
                // Rows are placed by the buffer's own stride, which need not be 32 bytes, and x is
                // doubled because a sample takes two bytes.
                std::memcpy(p + size_t(y) * v.planes[0].rowStride + 2 * size_t(x), &s, 2);
            }
        camDizBufferUnlock(buffer, 0);
    }
    // Samples of a RAW16 frame; empty when it cannot be locked.
    std::vector<uint16_t> samples(int frame) {
        DizBufferPlanes v;
        if (camDizBufferLockPlanes(request->dizInputBuff[frame].imageBuffer, v, 51, -1) != 0) return {};
        // The rows are packed without padding, in the same order as original(), so the two vectors
        // compare directly whatever stride the buffer has. An empty result differs from any
        // expected frame, so a failed lock shows up as a mismatch.
        std::vector<uint16_t> out(size_t(kW) * kH);
        for (int y = 0; y < kH; ++y)
            std::memcpy(&out[size_t(y) * kW], static_cast<uint8_t*>(v.planes[0].data) + size_t(y) * v.planes[0].rowStride,
                        size_t(kW) * 2);
        camDizBufferUnlock(request->dizInputBuff[frame].imageBuffer, 0);
        return out;
    }
    static std::vector<uint16_t> original(int frame) {
        std::vector<uint16_t> out;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) out.push_back(sampleOf(frame, x, y));
        return out;
    }

    // Whether a line holding text was logged since the test began.
    bool saw(LogCapture& log, const std::string& text) {
        // The capture is drained into the fixture's lines and the whole collection is searched, so
        // the order of saw() calls does not matter. It also means that a line from an earlier step
        // still matches. Lines a test takes from the capture itself are not seen here unless it
        // adds them to lines.
        for (const LogLine& l : log.take()) lines.push_back(l.text);
        for (const std::string& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> lines;
    android::DIZVendorTagMap tags;
    std::unique_ptr<StandinRoot> root;
    std::unique_ptr<android::AlgoProcessData> request;
    DIZInterfaceLogInfo saved;
    size_t hwBefore = 0;
    size_t nativeBefore = 0;
};

// Follows one full run: 8 frames go in, the registration engine reports 6 as used and writes their
// mean into frame 1, and the night engine copies that into frame 0. The crop, the denoise level
// and the log are checked on the way.
TEST_F(DarkSightTest, BurstRegisteredIntoFrameOneAndDenoisedIntoFrameZero) {
    burst(8);
    // The darksight values are pairs of lux threshold and denoise level. At lux 300 the pair (500,
    // 0.3) is passed over because 500 is not below 300, and (100, 0.7) is taken.
    DIZJsonParser::loadJsonString(R"({"sensors": {"imx766": {"com.diz.params.darksight": [500, 0.3, 100, 0.7],
                                      "NIGHT_SCENE_SENSOR_BAYER_PATTERN": [2]}}})");
    // Makes the registration engine report 6 used frames and a valid region of its own, so the
    // test can tell these values from the frame count 8 and the request's crop.
    root->writeControl(kReg, R"({"frames_used": 6, "rect_top": 4, "rect_left": 3, "rect_right": 14, "rect_bottom": 7})");
    LogCapture registered;
    ASSERT_EQ(android::darkSightRegister(request.get()), 0);
    {
        const std::vector<LogLine> lines = registered.take();
        EXPECT_EQ(linesAt(lines, "ERROR", "darksight loadlib out"), 1u);
        // With no noise mode in the JSON the engine is initialised with mode 1, as the journal
        // entry checked below shows.
        EXPECT_EQ(linesAt(lines, "", "oiseMode not config !!!"), 1u);
    }
    // Changed between register and process, to show that the crop is read when processing starts
    // and not kept from registration.
    request->cropRect.left = 1, request->cropRect.top = 2, request->cropRect.right = 15, request->cropRect.bottom = 7;
    EXPECT_TRUE(standintest::journalHas(kNight, "darksight init \"/odm/etc/camera/darksight/darksight_main.bin\" "
                                                "\"/odm/etc/camera/darksight/darksight_ultrawide.bin\" "
                                                "\"/odm/lib64/libSNPE.so\" noise 1"));
    LogCapture log;
    EXPECT_EQ(android::darkSightProcess(request.get()), 0);
    {
        // Not called lines, because that would hide the fixture's member of that name, which the
        // loop at the end of this block appends to.
        const std::vector<LogLine> run = log.take();
        for (const char* line : {"sensorName: imx766, bayer pattern : 2",
                                 "darksight process fLuxIndex:300.000000, denoiseLevel[0]:0.700000",
                                 "cropRect init left:1, top:2, right:15, bottom:7",
                                 "uZoom left:3, top:4, bottom:7, right:14",
                                 // The crop two pixels inside the region; the stand-in reports 7 feature points.
                                 "cropRect left:5, top:6, param->cropRect.bottom:5, param->cropRect.right:12, "
                                 "numOfFeaturePoint:7"})
            EXPECT_EQ(linesAt(run, "", line), 1u) << line;
        // Stage timings are end minus start: never negative, and far below a minute here.
        size_t timed = 0;
        for (const LogLine& l : run) {
            const size_t at = l.text.find(" cost time ");
            if (at == std::string::npos) continue;
            ++timed;
            // " cost time " is 11 characters long, so the number starts at at + 11; stol stops at
            // the first character that is not a digit.
            const long ms = std::stol(l.text.substr(at + 11));
            EXPECT_GE(ms, 0) << l.text;
            EXPECT_LT(ms, 60000) << l.text;
        }
        // Without this check the loop would pass if no line carried a timing at all.
        EXPECT_GT(timed, 0u);
        // Each timed stage says first that it starts.
        const size_t started = size_t(std::count_if(run.begin(), run.end(), [](const LogLine& l) {
            // " start" has six characters. The size test comes first because size() - 6 would wrap
            // around for a shorter line.
            return l.text.size() > 6 && l.text.compare(l.text.size() - 6, 6, " start") == 0;
        }));
        EXPECT_EQ(started, timed);
        for (const LogLine& l : run) lines.push_back(l.text);  // kept for saw()
    }

    // The expected mean covers frames 0 to 5, the 6 the engine reports. At (0, 0) the sum is 0 +
    // 100 + ... + 500 = 1500 and the mean 250. The division is exact at each position, since x +
    // 3y is added six times, so rounding plays no part.
    std::vector<uint16_t> mean;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            int sum = 0;
            for (int i = 0; i < 6; ++i) sum += sampleOf(i, x, y);
            mean.push_back(uint16_t(sum / 6));
        }
    EXPECT_EQ(samples(1), mean);
    EXPECT_EQ(samples(0), mean);
    // Frame 7 lies outside the 6 used frames and must come through unchanged.
    EXPECT_EQ(samples(7), original(7));
    // Lux 300: the row of 100 (0.7), then 8 - 6 unused frames raise it by 0.02.
    EXPECT_TRUE(standintest::journalHas(kNight, "darksight run 16x8 pixels 128 camera 0 zero 0 bayer 2 one 1 "
                                                "denoise 0.72"));
    // The level is 1 because lux 300 lies below the first step of 520. The burst carries neither
    // white balance gains nor black levels, which gives 0 for the gains and 64 for each black
    // level.
    EXPECT_TRUE(standintest::journalHas(kReg, "registration count 8 16x8 level 1 five 5 wb 0 0 scale 1 zoom 1 lux 300 "
                                              "kick 0.99 zero 0 bayer 2 black 64 64 64"));
    // The engine's region shrunk by two on each side and written back to the request: left 3 + 2 =
    // 5, top 4 + 2 = 6, right 14 - 2 = 12, bottom 7 - 2 = 5.
    EXPECT_EQ(request->cropRect.left, 5);
    EXPECT_EQ(request->cropRect.top, 6);
    EXPECT_EQ(request->cropRect.right, 12);
    EXPECT_EQ(request->cropRect.bottom, 5);
    EXPECT_TRUE(saw(log, "DS: MF Use 6 Frames"));
    EXPECT_TRUE(saw(log, "darksight process_denoiseLevel[1]:0.720000"));
    // Count is the number of JSON values, 4 for two pairs, not the number of rows.
    EXPECT_TRUE(saw(log, "darksight param: luxIndex:300.000000 Count:4 JSON:lux=100.000000 "
                                         "denoiseLevel=0.700000"));
    EXPECT_TRUE(saw(log, "sensor imx766 : physical id not config !!!"));
    EXPECT_TRUE(saw(log, "darksight process_images status:0"));

    android::AlgoInfoData info;
    EXPECT_EQ(android::darkSightGetInfoFunc(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 270);
    EXPECT_EQ(info.runTimeMemSize, 200);
    // A null record is accepted and still answers 0.
    EXPECT_EQ(android::darkSightGetInfoFunc(nullptr), 0);
}

// The registration switch and the switch of the denoise raise: either one off keeps the level
// the table gave (0.7 at lux 300); registration off leaves frame 1 as the night input.
TEST_F(DarkSightTest, RegistrationAndDenoiseRaiseSwitches) {
    // The used field is the frame count expected in the log: 6 as reported by the engine, or 5
    // when registration is switched off. The loop also uses it to tell which of the two switches
    // the case is about.
    struct Case {
        const char* property;
        int used;
    } cases[] = {{"vendor.tavro.num.denoise", 6}, {"vendor.tavro.mult.image", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        burst(8);
        DIZJsonParser::loadJsonString(R"({"sensors": {"imx766": {"com.diz.params.darksight": [500, 0.3, 100, 0.7]}}})");
        root->writeControl(kReg, R"({"frames_used": 6})");
        ASSERT_EQ(android::darkSightRegister(request.get()), 0);
        // The flag and the property are set for the process call alone and put back right after
        // it, so the next case registers under the defaults.
        g_PropEnableFlag = true;
        property_set(c.property, "0");
        LogCapture log;
        EXPECT_EQ(android::darkSightProcess(request.get()), 0);
        const std::vector<LogLine> run = log.take();
        property_set(c.property, "");
        g_PropEnableFlag = false;
        EXPECT_EQ(linesAt(run, "", "DS: MF Use " + std::to_string(c.used) + " Frames"), 1u);
        // With the raise in effect this would read 0.72: 0.7 plus 0.01 for each of the 8 - 6
        // unused frames.
        EXPECT_EQ(linesAt(run, "", "darksight process_denoiseLevel[1]:0.700000"), 1u);
        EXPECT_EQ(standintest::journalHas(kReg, "registration count 8"), c.used == 6);
        if (c.used == 5) {
            // Frame 1 still holds its own samples, so the copy in frame 0 shows them as well
            // instead of a mean.
            EXPECT_EQ(samples(1), original(1));
            EXPECT_EQ(samples(0), original(1));
        }
        android::darkSightUnregister(request.get());
        // Clears the journal. The first case leaves a registration entry, and the second one
        // expects that there is none.
        standin_rt_reset(root->root().c_str());
    }
}

// Calls the row choice directly, without a request. The first row whose threshold lies strictly
// below the lux wins, and unused rows hold zeros.
TEST_F(DarkSightTest, DenoiseRows) {
    const float nan = std::nanf("");
    // A full row takes four values and a plain row two, lux first and denoise second. Lux 300
    // under the thresholds 500 and 400 reaches the first zero row, because 0 is below 300, and
    // gives 0.0. Thirty values of 1000 make 15 pairs, of which 10 fit; none is below 300, so the
    // default 0.5 applies. Five values give two rows, and the lone 100 is dropped.
    struct Case {
        const char* name;
        std::vector<float> values;
        bool full;
        float lux;
        float level;
        int rows;  // rows with a non-zero lux threshold
    } cases[] = {
        {"full, two rows, lux below both: a zero row", {500, 0.3f, 6, 0.9f, 400, 0.4f, 5, 0.8f}, true, 300, 0.0f, 2},
        {"plain, 30 values fill 10 rows", std::vector<float>(30, 1000.0f), false, 300, 0.5f, 10},
        {"plain, a partial last row is dropped", {500, 0.3f, 200, 0.6f, 100}, false, 150, 0.0f, 2},
        {"plain, the first row below the lux", {100, 0.3f, 50, 0.6f}, false, 150, 0.3f, 2},
        {"plain, a threshold equal to the lux is passed over", {150, 0.3f, 50, 0.6f}, false, 150, 0.6f, 2},
        {"lux not a number", {100, 0.3f}, false, nan, 0.5f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(android::darksight::chooseDenoise(c.values.data(), c.values.size(), c.full, c.lux), c.level);
        // A reference to the one shared table, which each chooseDenoise() call refills. The row
        // count therefore also shows that nothing of a longer table from the previous case is
        // left.
        const android::DarkSightDenoiseTable& t = android::darksight::denoiseTable();
        int rows = 0;
        for (const android::DarkSightDenoiseRow& r : t.rows) rows += r.lux != 0.0f;
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(t.full, c.full);
    }
    // The last case left its single pair (100, 0.3) here. A lux that is not a number fails each
    // comparison, so no row was chosen, yet the table was filled.
    const android::DarkSightDenoiseRow& r1 = android::darksight::denoiseTable().rows[0];
    EXPECT_FLOAT_EQ(r1.denoise, 0.3f);
}

// A sensor without either denoise key clears the full flag: the registration's enhance level
// then comes from the lux steps, not from the rows the table kept.
TEST_F(DarkSightTest, DenoiseKeysAbsentAfterAFullTableUseTheLuxSteps) {
    // Processes the same request twice without registering again in between, so the tuning values
    // have to be read anew by each process call.
    burst(3);
    DIZJsonParser::loadJsonString(R"({"sensors": {"imx766": {"com.diz.params.darksight.full":
                                      [500, 0.3, 6, 0.9, 100, 0.7, 7, 0.8]}}})");
    ASSERT_EQ(android::darkSightRegister(request.get()), 0);
    EXPECT_EQ(android::darkSightProcess(request.get()), 0);
    // Lux 300: the row of 100, intensity 7.
    EXPECT_TRUE(standintest::journalHas(kReg, "registration count 3 16x8 level 7 "));
    DIZJsonParser::clearJsonValues();
    // Drops the journal of the first run, so the entries checked below come from the second one.
    standin_rt_reset(root->root().c_str());
    LogCapture log;
    EXPECT_EQ(android::darkSightProcess(request.get()), 0);
    EXPECT_TRUE(saw(log, "ainight json para not configure !!!"));
    // The rows themselves may stay in the table; the flag decides whether the registration looks
    // at them.
    EXPECT_FALSE(android::darksight::denoiseTable().full);
    // Lux 300 is below 520: level 1.
    EXPECT_TRUE(standintest::journalHas(kReg, "registration count 3 16x8 level 1 "));
    EXPECT_TRUE(standintest::journalHas(kNight, "denoise 0.5"));
}

// Without a full table the registration's enhance level steps by the lux index of frame 0: 6
// above 540, 5 from 530, 3 from 520, else 1; a camera of physical id 2 doubles it.
TEST_F(DarkSightTest, EnhanceLevelByLuxStepsWithoutAFullTable) {
    // The values sit on both sides of each step. 540 is not above 540 and gives 5, 530 still gives
    // 5, 529.5 falls to 3, 520 still gives 3 and 519.9 falls to 1. With physical id 2 the 5 of lux
    // 530 doubles to 10.
    struct Case {
        float lux;
        int physicalId;  // -1: not configured
        int level;
    } cases[] = {{541.0f, -1, 6}, {540.0f, -1, 5}, {530.0f, -1, 5}, {529.5f, -1, 3},
                 {520.5f, -1, 3}, {520.0f, -1, 3}, {519.9f, -1, 1}, {530.0f, 2, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lux);
        SCOPED_TRACE(c.physicalId);
        burst(3);
        // Only frame 0 gets the case's lux and the others keep 300. Reading any other frame would
        // give level 1 in each case without a physical id.
        ASSERT_EQ(android::DIZMetadata::setMetadata(request->logicMeta[0], tags, "com.qti.chi.statsaec.AecLux", &c.lux, 1),
                  0);
        DIZJsonParser::clearJsonValues();
        if (c.physicalId >= 0)
            DIZJsonParser::loadJsonString(R"({"sensors": {"imx766": {"SENSOR_PHYSICAL_ID": [)" +
                                          std::to_string(c.physicalId) + "]}}}");
        ASSERT_EQ(android::darkSightRegister(request.get()), 0);
        standin_rt_reset(root->root().c_str());
        EXPECT_EQ(android::darkSightProcess(request.get()), 0);
        // The space after the number matters: without it an expected level 1 would also match an
        // entry with level 10.
        EXPECT_TRUE(standintest::journalHas(kReg, "registration count 3 16x8 level " + std::to_string(c.level) + " "));
        android::darkSightUnregister(request.get());
    }
}

// With the full table the registration takes the first row whose lux threshold lies strictly
// below the lux index of frame 0 (rows 500 and 100, then eight zero rows); with none, level 4
// and kick 0.99. The library always gets the kick 0.99.
TEST_F(DarkSightTest, EnhanceLevelByTheFullTableRows) {
    // Lux 501 is above 500 and takes the first row. Lux 500 is not strictly above it and falls to
    // the row of 100. Lux 100 falls on to a zero row, so level and kick are both 0. Lux 0 is not
    // above even a zero threshold, which leaves the defaults 4 and 0.99.
    struct Case {
        float lux;
        int level;
        const char* line;
    } cases[] = {{501.0f, 6, "intensityEnhanceLevel is 6, kickThres is 0.900000"},
                 {500.0f, 7, "intensityEnhanceLevel is 7, kickThres is 0.800000"},
                 {100.0f, 0, "intensityEnhanceLevel is 0, kickThres is 0.000000"},
                 {0.0f, 4, "intensityEnhanceLevel is 4, kickThres is 0.990000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lux);
        burst(3);
        ASSERT_EQ(android::DIZMetadata::setMetadata(request->logicMeta[0], tags, "com.qti.chi.statsaec.AecLux", &c.lux, 1),
                  0);
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::loadJsonString(R"({"sensors": {"imx766": {"com.diz.params.darksight.full":
                                          [500, 0.3, 6, 0.9, 100, 0.7, 7, 0.8]}}})");
        ASSERT_EQ(android::darkSightRegister(request.get()), 0);
        standin_rt_reset(root->root().c_str());
        LogCapture log;
        EXPECT_EQ(android::darkSightProcess(request.get()), 0);
        EXPECT_TRUE(standintest::journalHas(kReg, "registration count 3 16x8 level " + std::to_string(c.level) + " "));
        // The log line checked next names the kick of the chosen row, while the call itself
        // carries 0.99, so the two are checked apart.
        EXPECT_TRUE(standintest::journalHas(kReg, " kick 0.99 "));
        EXPECT_TRUE(saw(log, c.line));
        android::darkSightUnregister(request.get());
    }
}

// A refusal is not an error: registering and processing both return 0. What proves it is that
// neither engine journals a call and that the RAW16 frames keep their samples.
TEST_F(DarkSightTest, RefusedRequestsKeepTheirFrames) {
    // A null property leaves the property switches off, and a null line means the case expects no
    // particular message.
    struct Case {
        const char* name;
        int frames;
        std::vector<int> formats;
        const char* property;
        const char* line;
    } cases[] = {
        {"first frame NV21", 3, {DIZ_FMT_NV21}, nullptr, nullptr},
        {"switched off", 3, {}, "0", nullptr},
        {"one frame", 1, {}, nullptr, "darksight needs 2 frames, the request holds 1, bypass"},
        {"third frame NV21", 3, {DIZ_FMT_RAW16, DIZ_FMT_RAW16, DIZ_FMT_NV21}, nullptr,
         "input frame 2 format 17 does not hold RAW16 16x8 stride 32, bypass"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        burst(c.frames, c.formats);
        // The binding does not depend on the frames, so registering succeeds even for a request
        // that processing will refuse.
        ASSERT_EQ(android::darkSightRegister(request.get()), 0);
        g_PropEnableFlag = c.property != nullptr;
        if (c.property != nullptr) property_set("vendor.tavro.night.algo", c.property);
        standin_rt_reset(root->root().c_str());
        LogCapture log;
        EXPECT_EQ(android::darkSightProcess(request.get()), 0);
        if (c.line != nullptr) EXPECT_TRUE(saw(log, c.line));
        EXPECT_FALSE(standintest::journalHas(kNight, "darksight run"));
        EXPECT_FALSE(standintest::journalHas(kReg, "registration"));
        // Frames in another format are left out because burst() wrote no samples into them.
        for (int i = 0; i < c.frames; ++i)
            if (i >= int(c.formats.size()) || c.formats[size_t(i)] == DIZ_FMT_RAW16) EXPECT_EQ(samples(i), original(i));
        if (c.property != nullptr) property_set("vendor.tavro.night.algo", "");
        g_PropEnableFlag = false;
        android::darkSightUnregister(request.get());
    }
}

// Takes the binding through three stages: an engine library that cannot be used, a registration
// library without its function, and an engine whose initialisation fails. Each block points the
// device root at its own files before it registers.
TEST_F(DarkSightTest, LibraryBindingAndInitFailures) {
    burst(3);
    {
        StandinRoot variant;
        variant.useVariant("darksight-noapi", "libapsdarksight.so");
        dizfs::setDeviceRoot(variant.root());
        LogCapture log;
        EXPECT_EQ(android::darkSightRegister(request.get()), -1);
        EXPECT_TRUE(saw(log, "loadlibrary: find NyFunc failed!"));
        EXPECT_TRUE(saw(log, "darksight loadlib fail"));
        EXPECT_EQ(android::g_diz_darksight_lib, nullptr);
        // Processing without a bound library logs an error, yet returns 0.
        EXPECT_EQ(android::darkSightProcess(request.get()), 0);
        EXPECT_EQ(linesAt(log.take(), "ERROR", "g_diz_darksight_lib is null"), 1u);
        // The registration record stays for the next register.
        EXPECT_NE(android::g_diz_frame_registration_lib_ptr, nullptr);
        ::remove(variant.lib64("libapsdarksight.so").c_str());
        // With the file gone the load itself fails, a different path from the missing function
        // above; both end in -1.
        EXPECT_EQ(android::darkSightRegister(request.get()), -1);
        EXPECT_TRUE(saw(log, "loadlibrary: /odm/lib64/libapsdarksight.so failed reason = "));
        android::darkSightUnloadlib();
        EXPECT_TRUE(saw(log, "release g_diz_frame_registration_lib_ptr"));
        // The unload above dropped the records, and loading does not create them: that is the job
        // of registering, so a direct load is turned down.
        EXPECT_EQ(android::darkSightLoadlib(), -1);
        EXPECT_EQ(linesAt(log.take(), "ERROR", "g_diz_darksight_lib darksight not registered."), 1u);
    }
    {
        // Without the registration function the engine runs on the unregistered second frame.
        StandinRoot variant;
        variant.useVariant("registration-nofunc", "libaps_frame_registration.so");
        dizfs::setDeviceRoot(variant.root());
        LogCapture log;
        EXPECT_EQ(android::darkSightRegister(request.get()), 0);
        EXPECT_TRUE(saw(log, "can not find function tzNoxviewPreProcess"));
        EXPECT_EQ(android::darkSightProcess(request.get()), 0);
        EXPECT_TRUE(saw(log, "g_diz_frame_registration_lib_ptr is null"));
        EXPECT_TRUE(saw(log, "DS: MF Use 3 Frames"));
        EXPECT_TRUE(saw(log, "ainight json para not configure !!!"));
        // With no registration nothing writes to frame 1, and the night engine copies it as it
        // came. All 3 frames are reported as used, and the crop keeps the values burst() gave it.
        EXPECT_EQ(samples(0), original(1));
        EXPECT_EQ(samples(1), original(1));
        EXPECT_EQ(request->cropRect.left, 1);
        EXPECT_EQ(request->cropRect.bottom, 9);
        // Unbinds before the next block, so that block loads its libraries from its own root.
        android::darkSightUnregister(request.get());
    }
    {
        // A failed init leaves no handle: each process retries once, then leaves the frames.
        // The variant roots left the runtime without a root: point it back at the test's own.
        setenv("QUORVEL_DEVICE_ROOT", root->root().c_str(), 1);
        // Clears the runtime's state for the fixture's root before the device root is pointed back
        // at it.
        standin_rt_reset(root->root().c_str());
        dizfs::setDeviceRoot(root->root());
        root->writeControl(kNight, R"({"fail_init": -3})");
        DIZJsonParser::loadJsonString(R"({"global": {"com.diz.params.darksight.noiseMode": 0}})");
        LogCapture log;
        // A failed engine initialisation does not fail the registration: the library stays bound
        // and the status is logged.
        EXPECT_EQ(android::darkSightRegister(request.get()), 0);
        {
            const std::vector<LogLine> reg = log.take();
            EXPECT_EQ(linesAt(reg, "INFO", "noiseMode is 0, 0 is addition, 1 means subtraction"), 1u);
            for (const LogLine& l : reg) lines.push_back(l.text);  // kept for saw()
        }
        EXPECT_TRUE(saw(log, "init_handle status: -3"));
        // Frame 0 was already overwritten by the block before, so its present content is the
        // reference here, not original(0).
        const std::vector<uint16_t> before = samples(0);
        EXPECT_EQ(android::darkSightProcess(request.get()), 0);
        EXPECT_TRUE(saw(log, "algo handle is null to init"));
        EXPECT_TRUE(saw(log, "dsPtr or darkhandle is null"));
        // The library is open, the engine handle still null.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) {
                                    // The fixture's lines already hold this run, because the saw()
                                    // calls above moved them there. rfind with position 0 tests
                                    // for a prefix, so the message must begin with a library
                                    // pointer that is not null.
                                    const std::optional<std::string> m = messageAt(l, "ERROR");
                                    return m && m->rfind("dsPtr = 0x", 0) == 0 && m->find(" darkhandle = ") != std::string::npos;
                                }),
                  1);
        EXPECT_EQ(samples(0), before);
        root->writeControl(kNight, R"({"status": {"process_images": 9}})");
        // The control file no longer makes the initialisation fail, so the retry gets a handle and
        // the call reaches the engine. Its status 9 is logged, but processing still returns 0.
        EXPECT_EQ(android::darkSightProcess(request.get()), 0);
        EXPECT_TRUE(saw(log, "darksight process_images status error:9"));
        EXPECT_TRUE(saw(log, "AI_EXIT darksight status = 9"));
    }
}

// Makes each step of registering fail in turn: the first record, the second record, then the
// function table. Each one gives -1 and its own message.
TEST_F(DarkSightTest, RegisterWithoutItsRecordsOrTheTable) {
    burst(2);
    LogCapture log;
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(android::darkSightRegister(request.get()), -1);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "g_diz_frame_registration_lib_ptr malloc fail!"), 1u);
    EXPECT_EQ(android::g_diz_frame_registration_lib_ptr, nullptr);
    // The registration record made, the library record not.
    DIZMemTrace::failNthAllocation(2, DIZMemTrace::Kind::Native);
    // The attempt above left no registration record, so that record is the first allocation again
    // and the library record the second. A record still in place would shift the count.
    EXPECT_EQ(android::darkSightRegister(request.get()), -1);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(linesAt(log.take(), "ERROR", "g_diz_darksight_lib malloc fail!"), 1u);
    EXPECT_EQ(android::g_diz_darksight_lib, nullptr);
    // A table getter that answers non-zero.
    root->writeControl(kNight, R"({"status": {"nyxar_get_api": 4}})");
    EXPECT_EQ(android::darkSightRegister(request.get()), -1);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "loadlibrary: find nyxar_get_api failed!"), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "darksight loadlib fail"), 1u);
    root->removeControl(kNight);
    // Drops the records that the failed attempts left behind.
    android::darkSightUnloadlib();
}

// Checks what gathering reads from frame 0 and what it falls back to when an entry is absent, then
// calls the registration directly with the gathered record.
TEST_F(DarkSightTest, GatheringFacesCameraAndBlackLevel) {
    burst(2);
    ::PlatformFaceROIInfo faces{};
    // More faces than the record takes: 5 of the 9 are kept below, although the log names the full
    // count.
    faces.faceNum = 9;
    faces.fdDimensionW = kW / 2;
    faces.fdDimensionH = kH / 2;
    faces.orientation = 90;
    for (int i = 0; i < ::PlatformFaceROIInfo::kFaceSlots; ++i) faces.faces[i] = {uint32_t(i), 1, 2, 3, {}};
    ASSERT_EQ(android::DIZMetadata::setMetadata(request->logicMeta[0], tags, "com.tavro.PlatformFaceROIInfoDIZ",
                                                &faces, int(sizeof(faces))),
              0);
    // Black levels are cut to whole numbers, not rounded: 63.9 gives 63 and 65.5 gives 65.
    const float black[4] = {63.9f, 64.0f, 65.5f, 66.0f};
    add_camera_metadata_entry(request->logicMeta[0], ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL, black, 4);
    DIZJsonParser::loadJsonString(R"({"sensors": {"imx766": {"SENSOR_PHYSICAL_ID": [2]}}})");
    // Starts from zeros, so a field that gathering does not set can be told from one that it does.
    android::DarkSightParam p{};
    LogCapture gathered;
    android::getDarkSightAlgoMetaData(&p, request.get());
    {
        const std::vector<LogLine> lines = gathered.take();
        for (const char* line : {"use input buffer size iWidth = 16 iHeight = 8", "dark sight face_num 9",
                                 "getDarkSightAlgoMetaData preview.orientation null",
                                 "getDarkSightAlgoMetaData ANDROID_COLOR_CORRECTION_GAINS null", "isp.ccm.gains is null",
                                 "getDarkSightAlgoMetaData ColorTemperature is null", "getDarkSightAlgoMetaData scale is null"})
            EXPECT_EQ(linesAt(lines, "", line), 1u) << line;
        // Both frames take the first frame's gains.
        EXPECT_EQ(linesAt(lines, "", "getDarkSightAlgoMetaData  ANDROID_SENSOR_SENSITIVITY null"), 2u);
        EXPECT_EQ(linesAt(lines, "", "getDarkSightAlgoMetaData ISP digital gain is null"), 2u);
        EXPECT_EQ(linesAt(lines, "", "getDarkSightAlgoMetaData ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL null"), 0u);
        EXPECT_EQ(countMessages(lines, "", [](const std::string& m) {
                      return framedBy(m, "getDarkSightAlgoMetaData face meta ", " 12072 ");
                  }),
                  1u);
        EXPECT_EQ(linesAt(lines, "", "getDarkSightAlgoMetaData current time is :", false), 1u);
    }
    EXPECT_EQ(p.iWidth, kW);
    EXPECT_EQ(p.stride, 2 * kW);
    EXPECT_EQ(p.iCameraId, 1);
    // The host's time stamp, which the dump names carry.
    EXPECT_TRUE(std::regex_match(std::string(p.captureTime), std::regex("[0-9]{8}_[0-9]{6}_[0-9]{3}"))) << p.captureTime;
    EXPECT_STREQ(p.sensorName, "imx766");
    EXPECT_EQ(p.faceCount, 5);
    EXPECT_EQ(p.faceOrientation, 90);
    // Detection frame of half the size: x2, then right = 2 x width + left.
    EXPECT_EQ(p.faces[4].left, 8);
    // Face 4 is stored as left 4, top 1, width 2, height 3. Doubled, left is 8 and top 2, then
    // right is 4 + 8 = 12 and bottom 6 + 2 = 8.
    EXPECT_EQ(p.faces[4].top, 2);
    EXPECT_EQ(p.faces[4].right, 12);
    EXPECT_EQ(p.faces[4].bottom, 8);
    EXPECT_EQ(p.blackLevel[0], 63);
    EXPECT_EQ(p.blackLevel[2], 65);
    EXPECT_FLOAT_EQ(p.scale, 1.0f);
    EXPECT_FLOAT_EQ(p.fLuxIndex[1], 300.0f);
    EXPECT_FLOAT_EQ(p.ccm[0], 1.40625f);

    // Camera id 1 doubles the registration's intensity level (lux 300: level 1).
    std::vector<DizBufferPlanes> planes(2);
    // The registration takes planes that are already locked. Called directly like this, the test
    // has to lock the frames itself and unlock them afterwards.
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(camDizBufferLockPlanes(request->dizInputBuff[i].imageBuffer, planes[size_t(i)], 51, -1), 0);
    // Unbound: every frame counts and the request keeps its crop.
    request->cropRect.left = 3, request->cropRect.top = 4, request->cropRect.right = 13, request->cropRect.bottom = 7;
    LogCapture registration;
    EXPECT_EQ(android::mult_image_registration(request.get(), &p, planes), 2);
    // Compares the complete list of messages in order, so an extra line or a changed order fails
    // too.
    EXPECT_EQ(bodiesAt(registration.take(), ""),
              (std::vector<std::string>{"mult_image_registration in", "g_diz_frame_registration_lib_ptr is null",
                                        "cropRect left:3, top:4, param->cropRect.bottom:7, param->cropRect.right:13, "
                                        "numOfFeaturePoint:0",
                                        "mult_image_registration end."}));
    ASSERT_EQ(android::darkSightRegister(request.get()), 0);
    EXPECT_EQ(android::mult_image_registration(request.get(), &p, planes), 2);
    EXPECT_TRUE(standintest::journalHas(kReg, "registration count 2 16x8 level 2 five 5"));
    for (int i = 0; i < 2; ++i) camDizBufferUnlock(request->dizInputBuff[i].imageBuffer, 0);

    // A face block shorter than the record is absent.
    burst(2);
    // Hands over just the first 1000 bytes of the block. A partial block is not read in part: the
    // face count below stays 0.
    ASSERT_EQ(android::DIZMetadata::setMetadata(request->logicMeta[0], tags, "com.tavro.PlatformFaceROIInfoDIZ",
                                                &faces, 1000),
              0);
    // The boost is in percent: 400 * 150 / 100 gives the total ISO of 600, and the ISP gain is
    // 1.5. The line is expected twice, because both frames use the values of frame 0.
    const int32_t sensitivity = 400, boost = 150;
    const float wb[4] = {2.0f, 1.0f, 1.25f, 3.0f};
    add_camera_metadata_entry(request->logicMeta[0], ANDROID_SENSOR_SENSITIVITY, &sensitivity, 1);
    add_camera_metadata_entry(request->logicMeta[0], ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, &boost, 1);
    add_camera_metadata_entry(request->logicMeta[0], ANDROID_COLOR_CORRECTION_GAINS, wb, 4);
    android::DIZVendorTags::registerTag("com.tavro.underExpRatio", TYPE_FLOAT);
    android::DIZVendorTags::fillVendorTagMap(tags);
    const float underExposure = 0.5f;  // below 1.0: the scale is 1.0
    ASSERT_EQ(android::DIZMetadata::setMetadata(request->logicMeta[0], tags, "com.tavro.underExpRatio", &underExposure, 1),
              0);
    android::DarkSightParam q{};
    LogCapture log;
    android::getDarkSightAlgoMetaData(&q, request.get());
    {
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "", "getDarkSightAlgoMetaData Total iso with ISP digital gain 600, ISP gain 1.500000"), 2u);
        EXPECT_EQ(bodiesAt(lines, "", "getDarkSightAlgoMetaData WBGain"),
                  (std::vector<std::string>{"getDarkSightAlgoMetaData WBGain[0]: 2.000000",
                                            "getDarkSightAlgoMetaData WBGain[1]: 1.000000",
                                            "getDarkSightAlgoMetaData WBGain[2]: 1.250000",
                                            "getDarkSightAlgoMetaData WBGain[3]: 3.000000"}));
        EXPECT_EQ(linesAt(lines, "", "getDarkSightAlgoMetaData ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL null"), 1u);
        EXPECT_EQ(linesAt(lines, "", "getDarkSightAlgoMetaData com.tavro.PlatformFaceROIInfoDIZ is null"), 1u);
    }
    EXPECT_EQ(q.faceCount, 0);
    EXPECT_FLOAT_EQ(q.scale, 1.0f);

    // No sensor name on the first frame.
    burst(2);
    {
        camera_metadata* m = allocate_camera_metadata(4, 256);
        // The old copy is freed the way it was allocated before its pointer is overwritten;
        // otherwise it would stay in the native count checked at teardown.
        DIZMemTrace::Native::free(request->logicMeta[0], __FILE__, __LINE__);
        request->logicMeta[0] = android::DIZMetadata::copyMetadata(m);
        free_camera_metadata(m);
    }
    android::DarkSightParam r{};
    android::getDarkSightAlgoMetaData(&r, request.get());
    EXPECT_EQ(linesAt(log.take(), "ERROR", "getDarkSightAlgoMetaData SensorName is null"), 1u);
    EXPECT_STREQ(r.sensorName, "");
}

// Faces are scaled from the detection frame to the 16x8 input only when both detection sizes are
// at least 1, else copied unscaled; right and bottom add the scaled width and height to the
// truncated left and top. Every face takes the block's orientation and is logged.
TEST_F(DarkSightTest, FacesAreScaledOnlyByAWholeDetectionFrame) {
    struct Case {
        int32_t fdW, fdH;
        std::vector<android::DARKSIGHTRECT> expected;  // faces 0 and 1 at (3, 1, 2x3) and (4, 2, 2x3)
    };
    // With 8x4 the factor is 2: face 0 becomes left 6, top 2, right 4 + 6 = 10, bottom 6 + 2 = 8.
    // With 32x16 it is 0.5: left 1.5 is cut to 1 and top 0.5 to 0, then right is 1 + 1 = 2 and
    // bottom 1.5 + 0 is cut to 1. A zero or negative size leaves the block's own numbers.
    const Case cases[] = {
        {8, 4, {{6, 2, 10, 8}, {8, 4, 12, 10}}},
        {32, 16, {{1, 0, 2, 1}, {2, 1, 3, 2}}},
        {8, 0, {{3, 1, 5, 4}, {4, 2, 6, 5}}},
        {0, 4, {{3, 1, 5, 4}, {4, 2, 6, 5}}},
        {-8, -4, {{3, 1, 5, 4}, {4, 2, 6, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fdW) + "x" + std::to_string(c.fdH));
        // One frame is enough here: the minimum of two applies to processing, not to gathering.
        burst(1);
        ::PlatformFaceROIInfo faces{};
        faces.faceNum = 2;
        faces.fdDimensionW = c.fdW;
        faces.fdDimensionH = c.fdH;
        faces.orientation = 270;
        // All slots are filled although faceNum is 2. The zeros expected in faces[2] below
        // therefore show that gathering stops at the count.
        for (int i = 0; i < ::PlatformFaceROIInfo::kFaceSlots; ++i) faces.faces[i] = {uint32_t(3 + i), uint32_t(1 + i), 2, 3, {}};
        ASSERT_EQ(android::DIZMetadata::setMetadata(request->logicMeta[0], tags, "com.tavro.PlatformFaceROIInfoDIZ",
                                                    &faces, int(sizeof(faces))),
                  0);
        android::DarkSightParam p{};
        LogCapture log;
        android::getDarkSightAlgoMetaData(&p, request.get());
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "", "dark sight face_num 2"), 1u);
        EXPECT_EQ(linesAt(lines, "", "face 0 (", false), 1u);
        EXPECT_EQ(linesAt(lines, "", "face 1 (", false), 1u);
        EXPECT_EQ(p.faceCount, 2);
        EXPECT_EQ(p.faceOrientation, 270);
        for (size_t i = 0; i < c.expected.size(); ++i) {
            const android::DARKSIGHTRECT& r = p.faces[i];
            // Compared as vectors so that a mismatch prints all four numbers.
            EXPECT_EQ((std::vector<int32_t>{r.left, r.top, r.right, r.bottom}),
                      (std::vector<int32_t>{c.expected[i].left, c.expected[i].top, c.expected[i].right, c.expected[i].bottom}))
                << "face " << i;
        }
        EXPECT_EQ((std::vector<int32_t>{p.faces[2].left, p.faces[2].top, p.faces[2].right, p.faces[2].bottom}),
                  (std::vector<int32_t>{0, 0, 0, 0}));
    }
}


// "SENSOR_RAW_SIZE" replaces the frame's size only when its width differs.
TEST_F(DarkSightTest, SensorRawSizeReplacesOnlyAnotherWidth) {
    // [16, 6] has the frame's width, so its height 6 is ignored and 16x8 stays. [20, 10] differs
    // in width and replaces both sizes, with the stride following as 2 * 20 = 40.
    struct Case {
        const char* what;
        const char* size;
        int width, height, stride;
    } cases[] = {{"the frame's width: the frame's size", "[16, 6]", kW, kH, 2 * kW},
                 {"another width: the tuning's size", "[20, 10]", 20, 10, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        burst(2);
        DIZJsonParser::loadJsonString(std::string(R"({"sensors": {"imx766": {"SENSOR_RAW_SIZE": )") + c.size + "}}}");
        android::DarkSightParam p{};
        LogCapture log;
        android::getDarkSightAlgoMetaData(&p, request.get());
        EXPECT_EQ(linesAt(log.take(), "", "reconfig by SENSOR_RAW_SIZE w 20 h 10"), c.width == 20 ? 1u : 0u);
        EXPECT_EQ(p.iWidth, c.width);
        EXPECT_EQ(p.iHeight, c.height);
        EXPECT_EQ(p.stride, c.stride);
    }
}

// Dumps under the night folder, switched by "vendor.tavro.night.dump", and the face overlay.
class DarkSightDumpTest : public DarkSightTest {
protected:
    void TearDown() override {
        // Runs before the base teardown, because folder() needs the device root that the base
        // destroys. rm -rf also succeeds when there is no folder.
        EXPECT_EQ(std::system(("rm -rf '" + folder() + "'").c_str()), 0);
        for (const char* p : {"vendor.tavro.night.dump", "vendor.tavro.ainight.drawrect"}) property_set(p, "");
        DarkSightTest::TearDown();
    }
    std::string folder() const { return root->root() + "/data/vendor/camera_dump/night"; }
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        // A missing folder gives an empty list, which the tests read as nothing dumped.
        if (DIR* d = opendir(folder().c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string n = e->d_name;
                if (n != "." && n != "..") names.push_back(n);
            }
            closedir(d);
        }
        // readdir gives no fixed order, so the names are sorted.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string content(const std::string& name) const {
        std::ifstream in(folder() + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static size_t count(const std::string& text, const std::string& needle) {
        size_t n = 0;
        for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
        return n;
    }
    static bool endsWith(const std::string& s, const std::string& tail) {
        // The size is checked first, since the subtraction would wrap around for a text shorter
        // than the tail.
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    }
    void process(const char* dump, const char* draw = "0") {
        ASSERT_EQ(android::darkSightRegister(request.get()), 0);
        // The dump code does not create the folder; without it the files do not open. The flag and
        // the properties set below stay on after this call and are reset at teardown.
        ASSERT_EQ(std::system(("mkdir -p '" + folder() + "'").c_str()), 0);
        g_PropEnableFlag = true;
        property_set("vendor.tavro.night.dump", dump);
        property_set("vendor.tavro.ainight.drawrect", draw);
        EXPECT_EQ(android::darkSightProcess(request.get()), 0);
    }
    // Names are matched by their tail because they begin with the capture time, which changes from
    // run to run.
    std::vector<std::string> matching(const std::string& tail) const {
        std::vector<std::string> out;
        for (const std::string& n : files())
            if (endsWith(n, tail)) out.push_back(n);
        return out;
    }
};

// Checks the whole set of files for one run at switch 1, byte for byte where the content is known.
// Frame 0 carries the metadata entries, so the text also shows which values the other frames take
// from it.
TEST_F(DarkSightDumpTest, InputsTextFusedAndOutputAtSwitchOne) {
    // Two more than the 12 frames that get dumped, so the limit shows: indexes 0 to 11 are written
    // while the text still gives NumOfFrames as 14.
    burst(14);
    // Frame 0's gains, black levels, exposure and orientation; the default colour matrix.
    const float black[4] = {63.9f, 64.0f, 65.5f, 66.0f}, wb[4] = {2.0f, 1.5f, 1.25f, 3.0f};
    const int32_t sensitivity = 400, boost = 150, orientation = 90;
    // In nanoseconds; the text file gives it as 20 milliseconds.
    const int64_t exposure = 20000000;
    camera_metadata* m0 = request->logicMeta[0];
    add_camera_metadata_entry(m0, ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL, black, 4);
    add_camera_metadata_entry(m0, ANDROID_COLOR_CORRECTION_GAINS, wb, 4);
    add_camera_metadata_entry(m0, ANDROID_SENSOR_SENSITIVITY, &sensitivity, 1);
    add_camera_metadata_entry(m0, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, &boost, 1);
    add_camera_metadata_entry(m0, ANDROID_SENSOR_EXPOSURE_TIME, &exposure, 1);
    add_camera_metadata_entry(m0, ANDROID_JPEG_ORIENTATION, &orientation, 1);
    ::PlatformFaceROIInfo faces{};
    faces.faceNum = 2;
    faces.fdDimensionW = kW;
    faces.fdDimensionH = kH;
    faces.orientation = 270;
    faces.faces[0] = {2, 1, 5, 3, {}};
    faces.faces[1] = {6, 2, 4, 5, {}};
    ASSERT_EQ(android::DIZMetadata::setMetadata(m0, tags, "com.tavro.PlatformFaceROIInfoDIZ", &faces, int(sizeof(faces))),
              0);
    root->writeControl(kReg, R"({"frames_used": 6})");
    LogCapture log;
    process("1");
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "darksight begin dump raw files "), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "darksight start dump metadata file "), 12u);
    EXPECT_EQ(linesAt(lines, "INFO", "darksight end dump metadata file "), 12u);
    const std::vector<std::string> inputs = matching("_in_darksight.raw");
    ASSERT_EQ(inputs.size(), 12u);
    for (const std::string& n : inputs) {
        EXPECT_EQ(content(n).size(), size_t(2 * kW * kH)) << n;
        EXPECT_EQ(n.find("_[12]_"), std::string::npos) << n;
    }
    const std::string first = matching("_rawhdr_dump_w[16]_h[8]_[0]_ev[0]_iso[600]_lux[300.000000]_expTime[20000000]_"
                                       "scaleVal[1.000000]_denoise[0.500000]_in_darksight.raw")
                                  .at(0);
    // Processing overwrites frame 0, so this match also shows that the inputs are dumped before
    // the engines run.
    EXPECT_EQ(content(first), std::string(reinterpret_cast<const char*>(original(0).data()), 2 * kW * kH));

    // A single text file collects the records of all 12 frames.
    const std::vector<std::string> text = matching("_rawhdr_metadata_w[16]_h[8]_lux[300]_in_darksight.txt");
    ASSERT_EQ(text.size(), 1u);
    const std::string t = content(text[0]);
    EXPECT_EQ(count(t, "NumOfFrames:"), 12u);
    EXPECT_NE(t.find("Id:11\nNumOfFrames:14\nWbGain:"), std::string::npos);
    EXPECT_NE(t.find("EV:0 \nLuxIndex: 300.000000 \nCCT:"), std::string::npos);
    // WbGain prints three of the four gains, the first, second and fourth, so 1.25 does not
    // appear. SensorGain is the sensitivity 400 over 100, and DigitalGain is the boost 150 over
    // 100.
    EXPECT_NE(t.find("Id:0\nNumOfFrames:14\nWbGain:2.000000 1.500000 3.000000\nCCM:1.406250 -0.367188 -0.039062 "
                     "-0.546875 1.507812 0.039062 -0.382812 -0.265625 1.648438\nBlackLevel:63 64 65 66\nISO:600 \n"
                     "Shutter:20.000000 ms \nSensorGain:4.000000 \nDigitalGain:1.500000 \nDRCGain:0.000000 \nEV:0 \n"
                     "LuxIndex: 300.000000 \nCCT:0.000000\norientation:90\nscale:1.000000\n"),
              std::string::npos)
        << t;
    // The other 11 frames show frame 0's black levels and ISO, but their own exposure time, which
    // is 0 because only frame 0 was given one.
    EXPECT_EQ(count(t, "\nBlackLevel:63 64 65 66\nISO:600 \nShutter:0.000000 ms \nSensorGain:4.000000 \n"), 11u);
    EXPECT_NE(t.find("denoiselevel:0.500000\nusedFrameNum:0\nsensorName:imx766\ncameraId:0\n"), std::string::npos) << t;
    // Width and height are worked out again from the stored edges. The labels are matched exactly
    // as the dump spells them.
    EXPECT_TRUE(endsWith(t, "faceNum:2\tface_noritation:270\nleft:2\ttop:1\twidth:5\theight:3\t\n"
                            "left:6\ttop:2\twidth:4\theight:5\t\n"))
        << t;

    // The fused frame after 6 of 14 frames (+0.08), and the result.
    const std::vector<std::string> fused = matching("_rawhdr_dump_w[16]_h[8]_use[6]_denoise[0.580000]_lux[300]_out_MF.raw");
    // No tuning is loaded, so the level starts at 0.5. The 14 - 6 = 8 unused frames raise it by
    // 0.08 to the 0.58 in the name.
    ASSERT_EQ(fused.size(), 1u);
    const std::vector<std::string> out = matching("_rawhdr_dump_w[16]_h[8]_lux[300]_out_darksight.raw");
    ASSERT_EQ(out.size(), 1u);
    const std::vector<uint16_t> result = samples(0);
    EXPECT_EQ(content(out[0]), std::string(reinterpret_cast<const char*>(result.data()), 2 * kW * kH));
    EXPECT_EQ(content(fused[0]), content(out[0]));
    // 12 inputs, one text file, the fused frame and the result.
    EXPECT_EQ(files().size(), 15u);
}

// The face line ends the text; only the record's faces, none for a count of 0 or below, follow it.
TEST_F(DarkSightDumpTest, NoFaceLinesWithoutFaces) {
    burst(1);
    ASSERT_EQ(std::system(("mkdir -p '" + folder() + "'").c_str()), 0);
    for (const int32_t count : {0, -3}) {
        SCOPED_TRACE(count);
        android::DarkSightParam p{};
        // Each count gets its own capture time and so its own file, which keeps the two texts
        // apart.
        std::snprintf(p.captureTime, sizeof(p.captureTime), "faces%d", count);
        p.iWidth = kW;
        p.iHeight = kH;
        p.stride = 2 * kW;
        p.frameCount = 1;
        p.faceCount = count;
        p.faceOrientation = 90;
        // A face is present despite the count, so a dump that ignored the count would print a line
        // after the one checked below.
        p.faces[0] = {1, 1, 5, 5};
        std::vector<DizBufferPlanes> planes(1);
        ASSERT_EQ(camDizBufferLockPlanes(request->dizInputBuff[0].imageBuffer, planes[0], 51, -1), 0);
        android::dump_ds_rawandparam(request.get(), p, 0.5f, planes);
        camDizBufferUnlock(request->dizInputBuff[0].imageBuffer, 0);
        const std::vector<std::string> text =
            matching(std::string(p.captureTime) + "_rawhdr_metadata_w[16]_h[8]_lux[0]_in_darksight.txt");
        ASSERT_EQ(text.size(), 1u);
        EXPECT_TRUE(endsWith(content(text[0]), "\ncameraId:0\nfaceNum:" + std::to_string(count) + "\tface_noritation:90\n"));
    }
}

// Without the night folder no file opens: each frame logs its RAW file and the missing text file.
TEST_F(DarkSightDumpTest, FilesThatDoNotOpenAreLoggedAndSkipped) {
    burst(2);
    android::DarkSightParam p{};
    std::snprintf(p.captureTime, sizeof(p.captureTime), "%s", "t1");
    p.iWidth = kW;
    p.iHeight = kH;
    p.stride = 2 * kW;
    p.frameCount = 2;
    std::vector<DizBufferPlanes> planes(2);
    LogCapture log;
    // The frames are not locked and the planes stay empty, as this test is about files that cannot
    // be opened.
    android::dump_ds_rawandparam(request.get(), p, 0.5f, planes);
    const std::vector<LogLine> lines = log.take();
    const std::string night = android::DIZDump::getDumpPath() + "night/t1_rawhdr_";
    // Each frame tries the text file again, so the message comes twice for one name.
    EXPECT_EQ(linesAt(lines, "ERROR", "not find file: " + night + "metadata_w[16]_h[8]_lux[0]_in_darksight.txt"), 2u);
    for (const char* frame : {"0", "1"})
        EXPECT_EQ(linesAt(lines, "ERROR", "the filename = " + night + "dump_w[16]_h[8]_[" + frame +
                                              "]_ev[0]_iso[0]_lux[0.000000]_expTime[0]_scaleVal[0.000000]_denoise["
                                              "0.500000]_in_darksight.raw is not exist"),
                  1u)
            << frame;
    EXPECT_TRUE(files().empty());
}

TEST_F(DarkSightDumpTest, OtherSwitchesWriteOnlyTheResultOrTheExit) {
    // Switch 2 with a good run writes the result. Switch 3 is paired with an engine status of 4,
    // and the one file then carries "exit" in its name in place of the lux.
    struct Case {
        const char* dump;
        const char* control;
        const char* tail;
    } cases[] = {
        {"2", "{}", "_rawhdr_dump_w[16]_h[8]_lux[300]_out_darksight.raw"},
        {"3", R"({"status": {"process_images": 4}})", "_rawhdr_dump_w[16]_h[8]_exit_out_darksight.raw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dump);
        burst(3);
        root->writeControl(kNight, c.control);
        process(c.dump);
        const std::vector<std::string> names = files();
        ASSERT_EQ(names.size(), 1u);
        EXPECT_TRUE(endsWith(names[0], c.tail)) << names[0];
        android::darkSightUnregister(request.get());
        // Clears the folder for the next case, which expects to find exactly one file.
        ASSERT_EQ(std::system(("rm -rf '" + folder() + "'").c_str()), 0);
    }
}

TEST_F(DarkSightDumpTest, FaceOverlayPaintsTheFacesOrRejectsTheDefaultSquare) {
    // One face of the whole detection frame's top-left 8 x 4: every position is border.
    burst(2);
    ::PlatformFaceROIInfo faces{};
    faces.faceNum = 1;
    faces.fdDimensionW = kW;
    faces.fdDimensionH = kH;
    faces.faces[0] = {0, 0, 8, 4, {}};
    ASSERT_EQ(android::DIZMetadata::setMetadata(request->logicMeta[0], tags, "com.tavro.PlatformFaceROIInfoDIZ",
                                                &faces, int(sizeof(faces))),
              0);
    process("0", "1");
    // Frame 1 holds the fused picture without the overlay. Painting 255 over its top-left 8 x 4
    // block gives what frame 0 must look like, so the overlay may touch neither frame 1 nor any
    // other position.
    std::vector<uint16_t> want = samples(1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) want[size_t(y) * kW + x] = 255;
    EXPECT_EQ(samples(0), want);
    EXPECT_TRUE(files().empty());

    // No face: the default 100-pixel square at a quarter of 16 x 8 does not fit.
    burst(2);
    LogCapture log;
    process("0", "1");
    EXPECT_EQ(samples(0), samples(1));
    EXPECT_TRUE(saw(log, "rect out of image!"));
    // The square starts at a quarter of each size, left 16 / 4 = 4 and top 8 / 4 = 2, and adding
    // 100 takes it far past both edges, so nothing is drawn.
    EXPECT_TRUE(saw(log, "rect.top = 2, rect.bottom = 102, rect.left = 4, rect.right = 104, stride = 32, "
                         "scanline = 8"));
}

// Calls the drawing function on plain memory, with no request or library. Edges are cut down to a
// multiple of 4, as 1 to 0 and 30 to 28.
TEST(DarkSightDrawRect, BorderBlocksAndBounds) {
    constexpr int kSide = 32;
    const int colour[3] = {255, 255, 255};
    // (1, 1, 30, 30), thickness 8: the border of (0, 0, 28, 28) with 8-wide near and 6-wide far bands.
    std::vector<uint16_t> image(kSide * kSide, 7);
    // The third argument is the row length in bytes, 2 * 32 = 64, while the height is given in
    // rows.
    android::drawRect(image.data(), {1, 1, 30, 30}, 2 * kSide, kSide, 8, colour);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const bool inside = x < 28 && y < 28;
            // The far bands begin at 28 - 6 = 22. The samples from 8 to 21 in both directions form
            // the hollow middle and keep their 7.
            const bool band = x < 8 || x >= 22 || y < 8 || y >= 22;
            EXPECT_EQ(image[size_t(y) * kSide + x], inside && band ? 255 : 7) << x << "," << y;
        }

    // In the last case top 5 and bottom 7 are both cut to 4, which leaves no height, so nothing is
    // painted although the given rectangle lies inside the image.
    struct Case {
        android::DARKSIGHTRECT rect;
        bool drawn;
    } cases[] = {
        {{0, 0, 32, 4}, true},   // right equal to the pixels per row
        {{0, 0, 33, 4}, false},  // one more
        {{0, 24, 8, 32}, true},  // bottom equal to the scanline
        {{0, 0, 8, 33}, false},  // below the scanline
        {{-1, 0, 8, 4}, false},
        {{0, -1, 8, 4}, false},
        {{0, 5, 8, 7}, false},   // aligned top not above aligned bottom
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rect.right);
        std::vector<uint16_t> img(kSide * kSide, 7);
        android::drawRect(img.data(), c.rect, 2 * kSide, kSide, 8, colour);
        // Asks just whether anything was painted; the exact shape is covered by the loop above.
        EXPECT_EQ(std::count(img.begin(), img.end(), 255) > 0, c.drawn);
    }
    // A null image has to be turned away before any write; the check is that the call returns.
    android::drawRect(nullptr, {0, 0, 8, 4}, 2 * kSide, kSide, 8, colour);
}

}  // namespace
