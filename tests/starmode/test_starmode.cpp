// Star mode: the mean of the RAW16 burst over frame 0 in a single request, one instance across a
// video run, the refused inputs, the parameters handed to the library, and the hand-off to the
// offline raw-to-YUV step.
#include <gtest/gtest.h>
#include <cutils/properties.h>
#include <system/camera_metadata.h>
#include <system/camera_metadata_tags.h>

#include <cstdio>
#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZCaptureSteps.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "LogCapture.h"
#include "PointerText.h"
#include "StandinJournal.h"
#include "standin_root.h"
#include "starmode/VimoStarMode.h"

namespace {

constexpr const char* kLib = "libStarMode";
// A RAW16 pixel takes two bytes, so a row of 8 gives the stride of 16 seen in the journal.
constexpr uint32_t kW = 8, kH = 4;

// What one frame's metadata will carry. A null name, a negative number or an empty gain list
// leaves that entry out altogether, which is how the tests reach the paths for absent metadata.
// The exposure is in nanoseconds: 33333333 is logged and handed over as 33.333332 ms, the nearest
// float.
struct Meta {
    const char* sensor = "imx766";
    int orientation = 90;  // -1: none
    std::vector<float> gains = {1.9f, 1.0f, 1.0f, 1.6f};
    int sensitivity = 800;  // -1: none
    int boost = 100;        // -1: none
    int64_t exposure = 33333333;
};

// Kept outside the fixture because onData is a plain function whose address travels through the
// request's parameters, with no object to hold the counts.
int gCallbacks = 0;
int gCallbackCode = 0;
void onData(int code, std::vector<callback_data_t>&, void*, std::vector<params_key_value_t>&) {
    ++gCallbacks;
    gCallbackCode = code;
}

class StarModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The log settings are global to the process, so they are copied here and put back in
        // TearDown. Until then all four levels are opened for this algorithm, as many tests
        // compare the log text.
        saved = g_dizInterfaceLogInfo;
        g_dizInterfaceLogInfo.outputSwitch = 1;
        for (int level = 0; level <= 3; ++level) g_dizInterfaceLogInfo.mask[0][level] |= diztag::ALGO_STAR_MODE.id;
        root = std::make_unique<StandinRoot>();
        dizfs::setDeviceRoot(root->root());
        android::DIZVendorTags::registerTag("com.tavro.preview.orientation", TYPE_INT32);
        // Filled after the registration above, so that metadata() can find the orientation tag in
        // the map.
        android::DIZVendorTags::fillVendorTagMap(tags);
        // Sensor tuning is global too; a key left by another test would change the defaults
        // expected here.
        DIZJsonParser::clearJsonValues();
        staticMeta = allocate_camera_metadata(1, 8);
        // Both baselines are taken before a test makes its first frame, and TearDown expects to
        // come back to exactly these values.
        hwBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        nativeBefore = DIZMemTrace::nativeMemTotal();
        gCallbacks = 0;
    }
    // The order matters. The library is unregistered while its root still exists, then the request
    // lets go of its frames, and only then are the counts compared with the baselines. The static
    // metadata is freed after the request that points to it.
    void TearDown() override {
        android::starModeUnregister(nullptr);
        EXPECT_EQ(android::gStarModeLib, nullptr);
        request.reset();
        EXPECT_EQ(standin_handle_count(kLib), 0);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, hwBefore) << DIZMemTrace::report();
        EXPECT_EQ(DIZMemTrace::nativeMemTotal(), nativeBefore);
        free_camera_metadata(staticMeta);
        DIZJsonParser::clearJsonValues();
        root.reset();
        dizfs::setDeviceRoot(QUORVEL_DEVICE_DIR);
        g_dizInterfaceLogInfo = saved;
    }

    // frames RAW16 frames, frame i filled with 100 + 10 i; every frame carries the same metadata,
    // or the frames after frame 0 carry `later`.
    void fresh(int capMode, int frames, const Meta& meta = Meta(), uint32_t format = DIZ_FMT_RAW16,
               const Meta* later = nullptr) {
        // Replaces the previous request, so a test can call fresh() again and again; anything kept
        // in the old request, such as the frame flag or the pixels, is gone and must be set anew.
        request = std::make_unique<android::AlgoProcessData>();
        request->pParamsHolder = new android::DIZParamsHolder();
        // The holder comes from a plain new, so it is entered in the memory trace by hand; the
        // total compared in TearDown depends on this entry.
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(android::DIZParamsHolder)));
        request->vendorTagMap = &tags;
        request->staticMetadata = staticMeta;
        request->capMode = android::DIZCapMode(capMode);
        request->frameNum = frames;
        for (int i = 0; i < frames; ++i) {
            void*& b = request->dizInputBuff[i].imageBuffer;
            // The format argument applies to frame 0 only, the others are RAW16 in any case. As in
            // fill(), a failed ASSERT returns from the helper but does not stop the test.
            ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(kW, kH, i == 0 ? format : DIZ_FMT_RAW16, &b, 0x20003), 0);
            // The values make the means easy to foresee: 2 frames give 105, 3 give 110 and 15 give
            // 170, while frame 0 alone holds 100. A pixel of 100 thus tells an untouched frame
            // from a processed one.
            fill(i, uint16_t(100 + 10 * i));
            request->logicMeta[i] = metadata(i > 0 && later != nullptr ? *later : meta);
        }
    }
    // Writes one value into each pixel of a RAW16 frame, row by row through the row stride. A
    // frame of another format is locked and unlocked but keeps its content.
    void fill(int slot, uint16_t value) {
        DizBufferPlanes v;
        ASSERT_EQ(camDizBufferLockPlanes(request->dizInputBuff[slot].imageBuffer, v, 51, -1), 0);
        if (v.format == DIZ_FMT_RAW16)
            for (uint32_t y = 0; y < kH; ++y)
                for (uint32_t x = 0; x < kW; ++x)
                    std::memcpy(static_cast<uint8_t*>(v.planes[0].data) + y * v.planes[0].rowStride + 2 * x, &value, 2);
        camDizBufferUnlock(request->dizInputBuff[slot].imageBuffer, 0);
    }
    // Builds a frame's metadata from the values given. The caller gets the copy, and the block
    // assembled here is freed before returning, so each frame has metadata of its own even when
    // the values are the same.
    camera_metadata* metadata(const Meta& c) {
        camera_metadata* m = allocate_camera_metadata(8, 256);
        // The length includes the terminating zero, so the name can be read back as a C string.
        if (c.sensor != nullptr)
            android::DIZMetadata::setMetadata(m, tags, "com.tavro.SensorName", c.sensor, int(std::strlen(c.sensor) + 1));
        if (c.orientation >= 0)
            android::DIZMetadata::setMetadata(m, tags, "com.tavro.preview.orientation", &c.orientation, 1);
        // Four values are read whatever the size of the vector, so a list that is not empty must
        // hold at least four gains.
        if (!c.gains.empty()) add_camera_metadata_entry(m, ANDROID_COLOR_CORRECTION_GAINS, c.gains.data(), 4);
        if (c.sensitivity >= 0) add_camera_metadata_entry(m, ANDROID_SENSOR_SENSITIVITY, &c.sensitivity, 1);
        if (c.boost >= 0) add_camera_metadata_entry(m, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, &c.boost, 1);
        if (c.exposure >= 0) add_camera_metadata_entry(m, ANDROID_SENSOR_EXPOSURE_TIME, &c.exposure, 1);
        camera_metadata* copy = android::DIZMetadata::copyMetadata(m);
        free_camera_metadata(m);
        return copy;
    }
    // Reads one 16-bit pixel. It does not look at the format, so it is meant for slots that hold a
    // RAW16 frame.
    uint16_t pixel(int slot, uint32_t x = 0, uint32_t y = 0) {
        DizBufferPlanes v;
        camDizBufferLockPlanes(request->dizInputBuff[slot].imageBuffer, v, 51, -1);
        uint16_t value = 0;
        std::memcpy(&value, static_cast<uint8_t*>(v.planes[0].data) + y * v.planes[0].rowStride + 2 * x, 2);
        camDizBufferUnlock(request->dizInputBuff[slot].imageBuffer, 0);
        return value;
    }
    bool journalHas(const std::string& text) { return standintest::journalHas(kLib, text); }
    // A root of its own, so that a variant is opened under a path not loaded yet.
    void freshRoot() {
        root.reset();
        root = std::make_unique<StandinRoot>();
        dizfs::setDeviceRoot(root->root());
    }
    // Counts journal lines that contain the text, not the occurrences within a line. A short text
    // such as "star init " therefore covers both kinds of start, video or not.
    size_t journalCount(const std::string& text) {
        size_t n = 0;
        for (const std::string& l : standintest::journal(kLib)) n += l.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
    // Must follow fresh(), which makes a new parameter holder. Without this call the run reads
    // flag 0.
    void frameFlag(int flag) { request->pParamsHolder->set<int>("frame_flag", flag); }

    // The request keeps a pointer to this map, so the map is declared before it and outlives it.
    android::DIZVendorTagMap tags;
    std::unique_ptr<StandinRoot> root;
    std::unique_ptr<android::AlgoProcessData> request;
    // Owned by the fixture; a test may take it out of the request, and TearDown still frees it
    // here.
    camera_metadata* staticMeta = nullptr;
    DIZInterfaceLogInfo saved;
    size_t hwBefore = 0;
    int64_t nativeBefore = 0;
};

// 15 frames of 100, 110, ..., 240: the mean 170 goes over frame 0; the instance lives for the
// request only, and a failed run still reports 0 with frame 0 as it was.
TEST_F(StarModeTest, SingleRequestPutsTheMeanOverFrameZero) {
    // The register needs no request; the tests of this file pass null throughout.
    ASSERT_EQ(android::starModeRegister(nullptr), 0);
    fresh(17, 15);
    LogCapture log;
    EXPECT_EQ(android::starModeProcess(request.get()), 0);
    {
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "WARN", "param->frameNum 15 bufferPlaness[0].format 0x20"), 1u);
        for (const char* l : {"starModeProcess, frameFlag: 0", "initImageAlgo start get_version\n",
                              "initImageAlgo get version StarMode stand-in 1.0.0\n",
                              "param->frameNum 15 inputImage.imageNum 15", "rowStride 16 colStride 4",
                              "successfully runned, copy output",
                              "starModeProcess X, ret: 0"})
            EXPECT_EQ(linesAt(lines, "INFO", l), 1u) << l;
    }
    // The first and the last pixel are read, so that a copy stopping short or using a wrong stride
    // would show.
    EXPECT_EQ(pixel(0), 170);
    EXPECT_EQ(pixel(0, kW - 1, kH - 1), 170);
    // Only frame 0 receives the result; frame 1 still holds its own value.
    EXPECT_EQ(pixel(1), 110);
    // Outside the video modes the instance is made without a size or raw type; these come with the
    // images instead.
    EXPECT_TRUE(journalHas("star init video 0 raw 0 size 0x0"));
    EXPECT_TRUE(journalHas("star rect 0,0,4000,3000"));
    // The images carry the orientation code 1, for the 90 degrees in the metadata, while the
    // output below is described with 0.
    EXPECT_TRUE(journalHas("star images 15 8x4 stride 16 fixed 1,3 orientation 1 raw 13"));
    EXPECT_TRUE(journalHas("star output 8x4 stride 16 fixed 1,3 orientation 0 raw 13"));
    EXPECT_TRUE(journalHas("star tails images 0 output 0"));  // padding and tails zero
    EXPECT_EQ(android::gStarModeLib->instance, nullptr);
    EXPECT_EQ(standin_handle_count(kLib), 0);

    root->writeControl(kLib, R"({"fail_process": -5})");
    fresh(17, 15);
    // Mode 17 hides the library's -5 from the caller; the log and the untouched frame 0 are the
    // only signs. The video test below gets its -5 back in mode 21.
    EXPECT_EQ(android::starModeProcess(request.get()), 0);
    {
        // A failed run of mode 17 is reported, then ends as done.
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "ERROR", "Not successfully runned ! copy input to output, ret: -5\n"), 1u);
        EXPECT_EQ(linesAt(lines, "ERROR", "starModeProcess fail"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "starModeProcess X, ret: 0"), 1u);
    }
    EXPECT_EQ(pixel(0), 100);
    EXPECT_EQ(android::gStarModeLib->instance, nullptr);

    // Other modes keep the instance unless the flag is -1, and report the library's status.
    root->removeControl(kLib);
    // The control file is gone, so the runs succeed again: three frames give (100 + 110 + 120) / 3
    // = 110.
    fresh(0, 3);
    EXPECT_EQ(android::starModeProcess(request.get()), 0);
    EXPECT_EQ(pixel(0), 110);
    EXPECT_NE(android::gStarModeLib->instance, nullptr);
    // Frame flag 0 starts over only in the video modes.
    const size_t inits = journalCount("star init ");
    // The second request also runs with flag 0, yet the number of starts must not grow, as mode 0
    // goes on with the live instance.
    fresh(0, 3);
    EXPECT_EQ(android::starModeProcess(request.get()), 0);
    EXPECT_EQ(journalCount("star init "), inits);
    // The exported uninit destroys the live instance and keeps the library bound.
    EXPECT_EQ(android::uninitImageAlgo(), 0);
    EXPECT_EQ(android::gStarModeLib->instance, nullptr);
    EXPECT_EQ(standin_handle_count(kLib), 0);
    // A second call finds no instance and still answers 0. The library record stays, so the next
    // run needs no new register.
    EXPECT_EQ(android::uninitImageAlgo(), 0);
    EXPECT_NE(android::gStarModeLib, nullptr);
}

// Follows one instance through a whole run: flag 0 creates it, a failure in the middle keeps it,
// and flag -1 processes once more and then destroys it. Both ways of handing over the images are
// covered: all in one call, or added first and processed after.
TEST_F(StarModeTest, VideoRunKeepsOneInstanceFromFlagZeroToMinusOne) {
    struct Case {
        const char* variant;  // null: the library with the one-call entry
        const char* path;
    };
    // The instance takes frame 0's own Bayer order (pattern 3: type 14), not the last one prepared.
    DIZJsonParser::loadJsonString(R"({"sensors": {"imx766": {"NIGHT_SCENE_SENSOR_BAYER_PATTERN": 3}}})");
    for (const Case& c : {Case{nullptr, "star images"}, Case{"starmode-no-once", "star added 2"}}) {
        SCOPED_TRACE(c.path);
        LogCapture log;
        // The new root comes before the variant is chosen, as freshRoot() would throw the choice
        // away with the old root.
        freshRoot();
        if (c.variant != nullptr) root->useVariant(c.variant, "libStarMode.so");
        ASSERT_EQ(android::starModeRegister(nullptr), 0);
        Meta other;  // frame 1 of a sensor without a pattern (type 13)
        other.sensor = "imx999";
        // Frame 0 has the sensor with pattern 3, so type 14, and frame 1 would give 13. If the
        // instance took the type of the last frame looked at, the journal would show 13.
        fresh(21, 2, Meta(), DIZ_FMT_RAW16, &other);
        frameFlag(0);
        // A stale value that fits neither frame: type 15 in the journal would mean the instance
        // was made before frame 0 was looked at.
        android::rawImageType = 15;
        EXPECT_EQ(android::starModeProcess(request.get()), 0);
        EXPECT_EQ(pixel(0), 105);
        void* instance = android::gStarModeLib->instance;
        ASSERT_NE(instance, nullptr);
        EXPECT_TRUE(journalHas("star init video 1 raw 14 size 8x4"));
        EXPECT_TRUE(journalHas("star rect 0,0,8,4"));
        EXPECT_TRUE(journalHas(c.path));
        // The message belongs to the path that adds images first, so it is expected with the
        // variant only and must be absent with the one-call entry.
        EXPECT_EQ(linesAt(log.take(), "INFO", "add_image_videoMode, ret: 0"), c.variant != nullptr ? 1u : 0u);

        root->writeControl(kLib, R"({"fail_process": -5})");
        fresh(21, 2);
        frameFlag(3);
        // In mode 21 the library's status reaches the caller, frame 0 keeps its 100 and the
        // instance survives for the next request.
        EXPECT_EQ(android::starModeProcess(request.get()), -5);
        EXPECT_EQ(pixel(0), 100);
        EXPECT_EQ(android::gStarModeLib->instance, instance);
        root->removeControl(kLib);

        fresh(21, 2);
        // The last request still delivers its mean of 105; the instance is destroyed after the
        // work, not in place of it.
        frameFlag(-1);
        EXPECT_EQ(android::starModeProcess(request.get()), 0);
        EXPECT_EQ(pixel(0), 105);
        EXPECT_EQ(android::gStarModeLib->instance, nullptr);
        // Three requests have run by now, the failed one included, on a single start.
        EXPECT_EQ(journalCount("star init video 1"), 1u);

        // A new run with a live instance starts over.
        fresh(18, 2);
        // No instance is alive here, so one is made although the flag is not 0. That is the second
        // start; flag 0 below meets a live instance and causes the third.
        frameFlag(2);
        EXPECT_EQ(android::starModeProcess(request.get()), 0);
        frameFlag(0);
        EXPECT_EQ(android::starModeProcess(request.get()), 0);
        EXPECT_EQ(journalCount("star init video 1"), 3u);
        // Three starts but one handle left: starting over destroyed the instance it replaced.
        EXPECT_EQ(standin_handle_count(kLib), 1);
        android::starModeUnregister(nullptr);
        // The journal is shared by both turns, so it is emptied before the start counts of the
        // next one.
        standin_journal_clear(kLib);
    }
}

// A table without add images in the video modes: nothing is added (status -1), process video
// still runs and fails on no images, and frame 0 keeps its input.
TEST_F(StarModeTest, VideoRunWithoutAddImagesKeepsTheInput) {
    // A root of its own keeps a copy of the library that is already loaded from standing in for
    // the variant.
    freshRoot();
    root->useVariant("starmode-no-add", "libStarMode.so");
    ASSERT_EQ(android::starModeRegister(nullptr), 0);
    fresh(21, 2);
    frameFlag(0);
    LogCapture log;
    // The caller sees the status of the processing call, -2, and not the -1 from adding the
    // images, which is only logged.
    EXPECT_EQ(android::starModeProcess(request.get()), -2);  // the library's bad-parameter status
    EXPECT_EQ(linesAt(log.take(), "INFO", "add_image_videoMode, ret: -1"), 1u);
    EXPECT_FALSE(journalHas("star added"));
    EXPECT_EQ(pixel(0), 100);
    android::starModeUnregister(nullptr);
}

// An output block that cannot be taken ends the run before the library: frame 0 keeps its input.
TEST_F(StarModeTest, NoOutputBlockFailsTheRun) {
    ASSERT_EQ(android::starModeRegister(nullptr), 0);
    fresh(0, 3);
    LogCapture log;
    // The first native allocation from here on fails. It is armed after the register and fresh(),
    // which take native memory themselves, so that it hits the run.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(android::starModeProcess(request.get()), -1);
    DIZMemTrace::clearFaults();
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "data is NULL!"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "width 8 height 4"), 1u);
    EXPECT_EQ(pixel(0), 100);
    // The journal shows no images, so the run gave up before it handed anything over.
    EXPECT_FALSE(journalHas("star images"));
}

// Two kinds of refusal with different messages: a request whose count or first format is wrong,
// and a frame whose size differs from frame 0's. Both answer -1 and keep the pixels of frame 0.
TEST_F(StarModeTest, RefusedInputsLeaveFrameZeroWithoutALibraryCall) {
    struct Case {
        const char* name;
        int capMode, frames;
        uint32_t format;
        bool sizes;  // frame 1 of another size
    };
    // The limits are tried from just outside: mode 17 takes 15 frames, so 14 are refused, and the
    // list holds 20, so 21 are too many. Their good counterparts run at the end of this test and
    // in the single-request test.
    const Case cases[] = {
        {"14 frames in mode 17", 17, 14, DIZ_FMT_RAW16, false},
        {"NV21 frame 0", 0, 3, DIZ_FMT_NV21, false},
        {"no frame", 21, 0, DIZ_FMT_RAW16, false},
        {"21 frames", 0, 21, DIZ_FMT_RAW16, false},
        {"frame 1 of another size", 0, 3, DIZ_FMT_RAW16, true},
        {"frame 1 of another size, video", 21, 3, DIZ_FMT_RAW16, true},
    };
    ASSERT_EQ(android::starModeRegister(nullptr), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh(c.capMode, c.frames, Meta(), c.format);
        if (c.sizes) {
            // The block made by fresh() is released before its slot is reused, otherwise the
            // hardware buffer count in TearDown would not come out even.
            DIZMemTrace::HardwareBuff::release(request->dizInputBuff[1].imageBuffer);
            ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(kW * 2, kH, DIZ_FMT_RAW16, &request->dizInputBuff[1].imageBuffer,
                                                          0x20003), 0);
        }
        LogCapture log;
        EXPECT_EQ(android::starModeProcess(request.get()), -1);
        // pixel() needs a RAW16 frame in slot 0, which the cases without a frame or with NV21 do
        // not have.
        if (c.frames > 0 && c.format == DIZ_FMT_RAW16) EXPECT_EQ(pixel(0), 100);
        // The journal is not cleared between cases, so this also confirms that none of the earlier
        // ones handed over images.
        EXPECT_EQ(journalHas("star images"), false);
        // The frame count, the request and frame 0's format (0 without a frame).
        const int format0 = c.frames > 0 ? int(c.format) : 0;
        if (!c.sizes)
            EXPECT_EQ(linesAt(log.take(), "ERROR", "inputRawNum:" + std::to_string(c.frames) + ", p_buffer:" +
                                                       pointerText(request.get()) + " format:" + std::to_string(format0) +
                                                       " input params error! just Ignore it."),
                      1u);
        else
            EXPECT_TRUE(standintest::logged(
                log, "frame 1 (" + pointerText(DizHostBuffers::planeRow(request->dizInputBuff[1].imageBuffer, 0, 0)) +
                         ", format "))
                << "the frame's own pixels";
        // The video instance takes frame 0's size.
        if (c.sizes && c.capMode == 21) EXPECT_TRUE(journalHas("star init video 1 raw 13 size 8x4"));
    }
    // Checked while registered, so it is the null request that gives the -1.
    EXPECT_EQ(android::starModeProcess(nullptr), -1);
    // Twenty frames fill the input list.
    fresh(0, 20);
    EXPECT_EQ(android::starModeProcess(request.get()), 0);
    EXPECT_TRUE(journalHas("star images 20 "));
}

// Each case changes the metadata or the sensor tuning, runs two frames and looks for the resulting
// text in the library's journal. Most cases name only the part of the text they are about.
TEST_F(StarModeTest, ParametersFollowTheFrameAndTheSensorTuning) {
    struct Case {
        const char* name;
        Meta meta;
        const char* json;  // sensor section of imx766
        // Matched as a piece of a journal line. The space at the end of many entries closes the
        // last number, so that "iso 3 " cannot match "iso 300".
        const char* params;
        std::vector<std::string> lines;  // whole messages, each logged once
        const char* tuning = nullptr;    // the tuning record handed over
    };
    // The raw type sets the order of the gains. With 2, 1.1, 1.2, 1.7 type 14 swaps within each
    // pair (1.1, 2, 1.7, 1.2), type 15 swaps the pairs (1.2, 1.7, 2, 1.1) and type 16 reverses the
    // list; type 13 keeps it. The ISO is multiplied by boost / 100 and rounded to hundreds: 850 x
    // 1 gives 900, 820 x 1.5 = 1230 gives 1200, and the forced 3 x 17 = 51 gives 100. Without a
    // boost it is not rounded, so a forced 3 stays 3.
    const Case cases[] = {
        {"defaults", Meta(), "{}",
         "star params iso 800 shutter 33.333332 wb 1.9,1,1,1.6 black 64,64,64,64",
         {"bayer pattern is: 13", "ANDROID_SENSOR_SENSITIVITY sensor ISO: 800",
          "ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST isp gain 1.000000 sensor ISO: 800", "get iShutter(ms): 33.333332"},
         "star tuning 0,0,0,2,6,0,0"},
        {"pattern 2 orders the gains for 15", Meta(), R"({"NIGHT_SCENE_SENSOR_BAYER_PATTERN": 2})",
         "wb 1,1.6,1.9,1 ", {"bayer pattern is: 15"}},
        {"pattern 3 orders the gains for 14", Meta(), R"({"NIGHT_SCENE_SENSOR_BAYER_PATTERN": 3})",
         "wb 1,1.9,1.6,1 ", {"bayer pattern is: 14"}},
        // Four different gains, so that any two exchanged show.
        {"pattern 4, type 14", [] { Meta m; m.gains = {2.0f, 1.1f, 1.2f, 1.7f}; return m; }(),
         R"({"NIGHT_SCENE_SENSOR_BAYER_PATTERN": 4})", "wb 1.1,2,1.7,1.2 "},
        {"pattern 5, type 15", [] { Meta m; m.gains = {2.0f, 1.1f, 1.2f, 1.7f}; return m; }(),
         R"({"NIGHT_SCENE_SENSOR_BAYER_PATTERN": 5})", "wb 1.2,1.7,2,1.1 "},
        {"pattern 1, type 16", [] { Meta m; m.gains = {2.0f, 1.1f, 1.2f, 1.7f}; return m; }(),
         R"({"NIGHT_SCENE_SENSOR_BAYER_PATTERN": 1})", "wb 1.7,1.2,1.1,2 ", {"bayer pattern is: 16"}},
        {"850 at boost 100", [] { Meta m; m.sensitivity = 850; return m; }(), "{}", "iso 900 "},
        {"820 at boost 150", [] { Meta m; m.sensitivity = 820; m.boost = 150; return m; }(), "{}", "iso 1200 "},
        {"forced gain, boost 1700", [] { Meta m; m.boost = 1700; return m; }(), R"({"IS_FORCE_STAR_MODE_GAIN_TO_3": 1})",
         "iso 100 ",
         {"isForceStarModeGainTo3: 1, sensor ISO: 3",
          "ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST isp gain 17.000000 sensor ISO: 100"}},
        {"forced gain, no boost", [] { Meta m; m.boost = -1; return m; }(), R"({"IS_FORCE_STAR_MODE_GAIN_TO_3": 1})",
         "iso 3 ", {"ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST ISP digital gain is null"}},
        // Without a boost the ISO of step one reaches the engine as it is: 0 when none was read.
        {"switch 2", [] { Meta m; m.boost = -1; return m; }(), R"({"IS_FORCE_STAR_MODE_GAIN_TO_3": 2})", "iso 0 ",
         {"ANDROID_SENSOR_SENSITIVITY null"}},
        {"no sensitivity", [] { Meta m; m.sensitivity = -1; m.boost = -1; return m; }(), "{}", "iso 0 ",
         {"ANDROID_SENSOR_SENSITIVITY null"}},
        {"no gains", [] { Meta m; m.gains.clear(); return m; }(), "{}", "wb 0,0,0,0 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared first, so that a pattern or forced gain from the case before cannot leak into
        // this one.
        DIZJsonParser::clearJsonValues();
        // The case supplies only the object for imx766, braces included; the two braces at the end
        // close the sensor list and the document.
        DIZJsonParser::loadJsonString(std::string(R"({"sensors": {"imx766": )") + c.json + "}}");
        ASSERT_EQ(android::starModeRegister(nullptr), 0);
        fresh(0, 2, c.meta);
        // Emptied after the register and right before the run, so the parameters found below were
        // sent by this case.
        standin_journal_clear(kLib);
        LogCapture log;
        EXPECT_EQ(android::starModeProcess(request.get()), 0);
        EXPECT_TRUE(journalHas(c.params));
        const std::vector<LogLine> lines = log.take();
        // Exactly once although the request has two frames, so the values are reported per run and
        // not per frame.
        for (const std::string& line : c.lines) EXPECT_EQ(linesAt(lines, "", line), 1u) << line;
        if (c.tuning != nullptr) {
            EXPECT_TRUE(journalHas(c.tuning));
            // The name of the key in the middle is left open. The ending has 15 characters, which
            // is where the 15 comes from, and the seven messages match the seven numbers of the
            // tuning record.
            EXPECT_EQ(countMessages(lines, "WARN", [](const std::string& m) {
                          return m.rfind("sensor imx766 : NORMAL_STAR_MODE_", 0) == 0 &&
                                 m.size() > 15 && m.compare(m.size() - 15, 15, " not config !!!") == 0;
                      }),
                      7u);
        }
        android::starModeUnregister(nullptr);
    }
    // Tuning: defaults, a flag of 2 reads false, numbers as given.
    DIZJsonParser::clearJsonValues();
    // The record lists first preview frame, bad sensor, deep net, threads, minimum frames and the
    // two brightness values. The thread count is left out here and keeps its default of 2, so the
    // result reads 1,1,0,2,9,40,70.
    DIZJsonParser::loadJsonString(
        R"({"sensors": {"imx766": {"NORMAL_STAR_MODE_DEEPNET_ENABLE": 2, "NORMAL_STAR_MODE_IS_BAD_SENSOR": 1,
                                 "NORMAL_STAR_MODE_MIN_FRAME_NUM": 9, "NORMAL_STAR_MODE_FIRST_PREVIEW_FRAME": 1,
                                 "NORMAL_STAR_MODE_LOWLIGHT_REFER": 40, "NORMAL_STAR_MODE_SLIGHTLY_REFER": 70}}})");
    ASSERT_EQ(android::starModeRegister(nullptr), 0);
    fresh(0, 2);
    LogCapture log;
    EXPECT_EQ(android::starModeProcess(request.get()), 0);
    EXPECT_TRUE(journalHas("star tuning 1,1,0,2,9,40,70"));
    const std::vector<LogLine> lines = log.take();
    // The keys present, each under its field's name; a flag of 2 reads 0.
    for (const char* line : {"st_starModeParam.hasFirstPreviewFrame: 1", "st_starModeParam.isBadSensor: 1",
                             "st_starModeParam.deepNetInference_enable: 0", "st_starModeParam.minProcessFrameNum: 9",
                             "st_starModeParam.lowLight_Brightness_referValue: 40",
                             "st_starModeParam.slightlyHigher_Brightness_referValue: 70"})
        EXPECT_EQ(linesAt(lines, "INFO", line), 1u) << line;
    EXPECT_EQ(countMessages(lines, "", [](const std::string& m) {
                  return m == "sensor imx766 : NORMAL_STAR_MODE_MAX_THREAD not config !!!";
              }),
              1u);
    // The thread count is a number, not a flag; flags of 2 read false.
    DIZJsonParser::clearJsonValues();
    DIZJsonParser::loadJsonString(R"({"sensors": {"imx766": {"NORMAL_STAR_MODE_MAX_THREAD": 4,
        "NORMAL_STAR_MODE_FIRST_PREVIEW_FRAME": 2, "NORMAL_STAR_MODE_IS_BAD_SENSOR": 2}}})");
    // There is no new register after the JSON is replaced, so the changed record below shows that
    // the tuning is read for each run.
    fresh(0, 2);
    EXPECT_EQ(android::starModeProcess(request.get()), 0);
    EXPECT_TRUE(journalHas("star tuning 0,0,0,4,6,0,0"));
    // take() hands out only what was logged since the last take(), so lines of the previous run
    // are not counted again.
    const std::vector<LogLine> numbers = log.take();
    for (const char* line : {"st_starModeParam.multiThread_num: 4", "st_starModeParam.hasFirstPreviewFrame: 0",
                             "st_starModeParam.isBadSensor: 0"})
        EXPECT_EQ(linesAt(numbers, "INFO", line), 1u) << line;
}

// The first half calls getRawImageType() without any registered library, which it does not need;
// preparing the parameters in the second half does.
TEST_F(StarModeTest, BayerPatternsAndOrientationCodes) {
    // Patterns 0 to 7 each have an assigned type. Beyond them, 8 and the largest 32-bit value,
    // which is stored as -1, both fall to type 14.
    const uint32_t patterns[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 0xFFFFFFFFu};
    const int types[] = {13, 16, 15, 14, 14, 15, 13, 16, 14, 14};
    fresh(0, 1);
    for (size_t i = 0; i < std::size(patterns); ++i) {
        SCOPED_TRACE(patterns[i]);
        DIZJsonParser::setJsonRawWords("NIGHT_SCENE_SENSOR_BAYER_PATTERN", {int32_t(patterns[i])}, "imx766");
        EXPECT_EQ(android::getRawImageType(request.get(), request->logicMeta[0]), types[i]);
    }
    DIZJsonParser::clearJsonValues();
    {
        LogCapture log;
        // A pattern that is not configured gives 13, the same as pattern 0, but with a warning; a
        // value out of range gave 14 above.
        EXPECT_EQ(android::getRawImageType(request.get(), request->logicMeta[0]), 13);
        EXPECT_EQ(linesAt(log.take(), "WARN", "sensor imx766 : bayer pattern not config !!!"), 1u);
    }
    {
        LogCapture log;
        // Missing metadata answers 0, which is none of the types, so a caller can tell it from a
        // sensor without a pattern.
        EXPECT_EQ(android::getRawImageType(request.get(), nullptr), 0);
        EXPECT_EQ(linesAt(log.take(), "ERROR", "metaAddr _" + pointerText(nullptr) + " meta is NULL, return"), 1u);
    }
    Meta unnamed;
    unnamed.sensor = nullptr;
    fresh(0, 1, unnamed);
    {
        LogCapture log;
        // Without a name no sensor section can match, so the default of 13 and its warning follow
        // the error about the name.
        EXPECT_EQ(android::getRawImageType(request.get(), request->logicMeta[0]), 13);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "ERROR", "SensorName is null"), 1u);
        // Only the fixed part is searched for, as the test does not settle what is printed in
        // place of the missing name.
        EXPECT_EQ(countMessages(lines, "WARN", [](const std::string& m) {
                      return m.find(" : bayer pattern not config !!!") != std::string::npos;
                  }),
                  1u);
    }

    ASSERT_EQ(android::starModeRegister(nullptr), 0);
    // Degrees and the code expected for them. Without an orientation in the metadata the code is
    // 2, as for 0 degrees.
    for (const auto& [degrees, code] : std::vector<std::pair<int, int>>{{0, 2}, {90, 1}, {180, 0}, {270, 3}, {-1, 2}}) {
        Meta m;
        m.orientation = degrees;
        fresh(0, 1, m);
        // 9 is none of the codes, so a value that was not written anew would show.
        android::gOrientation = 9;
        LogCapture log;
        EXPECT_EQ(android::prepareInputParametersInfo(request.get()), 0);
        EXPECT_EQ(android::gOrientation, code) << degrees;
        // The degrees read are logged, not the code.
        EXPECT_EQ(linesAt(log.take(), "INFO", "orientation: " + std::to_string(degrees)), degrees >= 0 ? 1u : 0u)
            << degrees;
    }
    // Without static metadata nothing is sent and the two values stay.
    fresh(0, 1);
    // Only the request's pointer is cleared; the fixture still holds the block and frees it.
    request->staticMetadata = nullptr;
    // The frame itself would give type 13, so a 15 afterwards proves that the early return came
    // before the value was written.
    android::rawImageType = 15;
    standin_journal_clear(kLib);
    LogCapture log;
    EXPECT_EQ(android::prepareInputParametersInfo(request.get()), -1);
    std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "SensorName imx766"), 1u);  // read before the metadata check
    EXPECT_EQ(linesAt(lines, "ERROR",
                      "metaAddr _" + pointerText(request->logicMeta[0]) + " staticMetadata:" + pointerText(nullptr) +
                          ", meta is NULL, return"),
              1u);
    EXPECT_EQ(android::rawImageType, 15);
    EXPECT_FALSE(journalHas("star params"));
    // Without a sensor name the error is logged and the preparation goes on.
    unnamed.orientation = 90;
    fresh(0, 1, unnamed);
    // A missing name is not fatal, unlike missing static metadata: the parameters are prepared and
    // the raw type moves from the 15 left above to 13.
    EXPECT_EQ(android::prepareInputParametersInfo(request.get()), 0);
    lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "SensorName is null"), 2u);  // the preparation's, then the raw type's
    EXPECT_EQ(android::rawImageType, 13);
    // Unregistered, or no request: nothing is read or sent.
    android::starModeUnregister(nullptr);
    // Successful preparations earlier in this test have left parameter lines, so the journal is
    // emptied before their absence is checked.
    standin_journal_clear(kLib);
    fresh(0, 1);
    EXPECT_EQ(android::prepareInputParametersInfo(request.get()), -1);
    EXPECT_EQ(android::prepareInputParametersInfo(nullptr), -1);
    EXPECT_FALSE(journalHas("star params"));
}

// When the raw-to-YUV step follows in the algorithm list, the run leaves that step a request with
// one frame, the base frame's metadata in front, and reports through the callback. A base index
// outside the burst leaves the frames as they are but still sets the output parameters.
TEST_F(StarModeTest, HandOffToRawToYuvLeavesOneFrameWithTheBaseMetadata) {
    struct Case {
        bool tenBits;
        int base;
        const char* format;
        int frames;
        int status = 0;  // the library's
    };
    // The hand-off follows whatever the run gave.
    for (const Case& c : {Case{false, 3, "17", 1}, Case{true, 3, "2141391882", 1}, Case{false, 6, "17", 6},
                          Case{false, 3, "17", 1, -5}}) {
        SCOPED_TRACE(std::to_string(c.base) + "/" + std::to_string(c.status));
        // Written before the register and removed at the end of the turn, so the failure stays
        // within its own case.
        if (c.status != 0) root->writeControl(kLib, "{\"fail_process\": " + std::to_string(c.status) + "}");
        ASSERT_EQ(android::starModeRegister(nullptr), 0);
        fresh(0, 6);
        request->enabledAlgoList = {AlgoType(DIZ_ALGO_STARMODE), AlgoType(DIZ_ALGO_RAW2YUV)};
        request->baseFrameIndex = c.base;
        request->metaIndex = 1;  // the host's index is not the base frame
        request->pParamsHolder->set<bool>("10bits_enable", c.tenBits);
        // The function address travels as a number in the parameters, and the run turns it back
        // into a function to call.
        request->pParamsHolder->set<long long>("jni_custom_data_callback_ptr",
                                               static_cast<long long>(reinterpret_cast<intptr_t>(&onData)));
        // Taken before the run, because afterwards slot 0 is expected to hold this very pointer:
        // the metadata block is moved to the front, not copied. With base 6 no slot is read.
        camera_metadata* baseMeta = c.base < 6 ? request->logicMeta[c.base] : nullptr;
        gCallbacks = 0;
        EXPECT_EQ(android::starModeProcess(request.get()), c.status);
        EXPECT_EQ(request->pParamsHolder->getValue("ipe_output_buffer_format"), c.format);
        EXPECT_EQ(request->pParamsHolder->getValue("ipe_crop"), "1");
        EXPECT_EQ(request->frameNum, c.frames);
        if (c.frames == 1) {
            // Both indices are also set to 0, as the base frame is now the only frame; the slots
            // after it are emptied.
            EXPECT_EQ(request->logicMeta[0], baseMeta);
            EXPECT_EQ(request->baseFrameIndex, 0);
            EXPECT_EQ(request->metaIndex, 0);
            EXPECT_EQ(request->dizInputBuff[1].imageBuffer, nullptr);
            EXPECT_EQ(gCallbacks, 1);
            EXPECT_EQ(gCallbackCode, 6);
        } else {
            // The last buffer is still there and no callback came, so nothing of the burst was
            // dropped.
            EXPECT_NE(request->dizInputBuff[5].imageBuffer, nullptr);
            EXPECT_EQ(gCallbacks, 0);
        }
        android::starModeUnregister(nullptr);
        root->removeControl(kLib);
    }
    // Without a registration the run answers 0 and skips the hand-off as well: the crop parameter
    // was not set, so it reads as empty, and both frames remain.
    fresh(0, 2);
    EXPECT_EQ(android::starModeProcess(request.get()), 0);  // not registered
    EXPECT_EQ(request->pParamsHolder->getValue("ipe_crop"), "");
    EXPECT_EQ(request->frameNum, 2);
}

TEST_F(StarModeTest, RegisterBindsOnceAndMissingPiecesRefuse) {
    // Unregistering before any register is accepted.
    EXPECT_EQ(android::starModeUnregister(nullptr), 0);
    android::AlgoInfoData info;
    // A mark that shows the call below leaves the record alone while nothing is registered; the
    // real figures appear only after the register.
    info.processTimeEstimate = 7;
    android::starModeGetInfoFunc(&info);
    EXPECT_EQ(info.processTimeEstimate, 7);
    ASSERT_EQ(android::starModeRegister(nullptr), 0);
    // Kept to compare with the handle after a second register, which has to keep the library
    // already bound and not open it again.
    void* lib = android::gStarModeLib->libHandle;
    {
        LogCapture log;
        EXPECT_EQ(android::starModeRegister(nullptr), 0);
        EXPECT_EQ(linesAt(log.take(), "INFO", "starModeRegister out"), 1u) << "bound already";
    }
    EXPECT_EQ(android::gStarModeLib->libHandle, lib);
    android::starModeGetInfoFunc(&info);
    EXPECT_EQ(std::vector<int>({info.processTimeEstimate, info.runTimeMemSize}), std::vector<int>({2500, 800}));
    EXPECT_EQ(android::starModeGetInfoFunc(nullptr), 0);
    // Emptied here so that the close counted below belongs to this unregister.
    standin_journal_clear(kLib);
    android::starModeUnregister(nullptr);
    EXPECT_EQ(standintest::journalCount(kLib, "dlclose"), 1u) << "unregister closes the library";
    EXPECT_EQ(android::starModeUnloadLib(), 0);  // no record: nothing to close
    EXPECT_EQ(standintest::journalCount(kLib, "dlclose"), 1u);

    // A null instance from the library.
    root->writeControl(kLib, R"({"status": {"star_create": 0}})");
    ASSERT_EQ(android::starModeRegister(nullptr), 0);
    fresh(0, 2);
    {
        LogCapture log;
        EXPECT_EQ(android::starModeProcess(request.get()), -1);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "ERROR", "initImageAlgo get algohandle fail\n"), 1u);
        EXPECT_EQ(linesAt(lines, "ERROR", "starModeProcess initImageAlgo fail"), 1u);
        EXPECT_EQ(pixel(0), 100);
    }
    android::starModeUnregister(nullptr);
    root->removeControl(kLib);

    struct Case {
        const char* variant;  // null: no library file
        const char* line;
    };
    // In the first case the library opens but lacks its table, in the second there is no file to
    // open. Both must fail the register and leave no record behind.
    for (const Case& c : {Case{"starmode-notable", "loadlibrary: find image_algo_get_api failed!"},
                          Case{nullptr, "load failed reason = "}}) {
        freshRoot();
        if (c.variant != nullptr)
            root->useVariant(c.variant, "libStarMode.so");
        else
            std::remove(root->lib64("libStarMode.so").c_str());
        standintest::KeptLog log;
        standin_journal_clear(kLib);
        EXPECT_EQ(android::starModeRegister(nullptr), -1);
        EXPECT_TRUE(log.has(c.line));
        EXPECT_TRUE(log.has("starModeLoadLib fail"));
        // What was opened has to be closed again on the failure path, so one close is expected for
        // the library without a table and none for the missing file.
        EXPECT_EQ(standintest::journalCount(kLib, "dlclose"), c.variant != nullptr ? 1u : 0u);
        EXPECT_EQ(android::gStarModeLib, nullptr);
    }
    // Without a record nothing is loaded; a record that cannot be had fails the register.
    standintest::KeptLog log;
    // The failed registers above left gStarModeLib null, which is the state this call has to
    // refuse.
    EXPECT_EQ(android::starModeLoadLib(), -1);
    EXPECT_EQ(log.at("ERROR", "ImageAlgoStaticLib starMode not register."), 1u);
    freshRoot();
    // The record is the first native memory the register asks for, so it is the one that fails
    // here.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(android::starModeRegister(nullptr), -1);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(log.at("ERROR", "ImageAlgoStaticLib malloc fail!"), 1u);
    EXPECT_EQ(android::gStarModeLib, nullptr);
}

// The parameter text, one value a line in its fixed order, in the "starVideo" dump folder.
TEST_F(StarModeTest, ParameterDumpText) {
    const std::string base = root->root() + "/data/vendor/camera_dump";
    // mkdir makes one level at a time, so the parents come first. The "starVideo" folder is left
    // out on purpose: the dump has to make it itself.
    for (const std::string& d : {root->root() + "/data", root->root() + "/data/vendor", base}) mkdir(d.c_str(), 0755);
    android::BaseParameters p{};
    for (float& b : p.fBlackLevel) b = 64.0f;
    // Only the outer two gains are set and they differ, so a wrong index or order would show in
    // the text.
    p.fWbGain[0] = 1.5f;
    p.fWbGain[3] = 2.25f;
    p.iso = 1200;
    p.fShutter = 33.333332f;
    // The orientation line of the dump comes from this global and not from the structure.
    android::gOrientation = 1;
    {
        LogCapture log;
        EXPECT_EQ(android::starDizDumpParams(nullptr, &p), -1);
        // Kept in a variable because the expected message contains the pointer itself, which must
        // be the same one that was passed.
        const char* const path = "/any/";
        EXPECT_EQ(android::starDizDumpParams(path, nullptr), -1);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "ERROR", "pPath: " + pointerText(nullptr) + ", baseParam: " + pointerText(&p)), 1u);
        EXPECT_EQ(linesAt(lines, "ERROR", "pPath: " + pointerText(path) + ", baseParam: " + pointerText(nullptr)), 1u);
    }
    // The path must not be null, but the file does not go there: with "/any/" it still lands in
    // the "starVideo" folder under the camera dump directory.
    ASSERT_EQ(android::starDizDumpParams("/any/", &p), 0);
    // Lists the dumps by the fixed end of their names. A folder that does not exist counts as
    // empty.
    auto dumps = [&] {
        std::vector<std::string> names;
        if (DIR* d = opendir((base + "/starVideo").c_str())) {
            while (dirent* e = readdir(d))
                if (std::string(e->d_name).find("_star_Params.txt") != std::string::npos) names.push_back(e->d_name);
            closedir(d);
        }
        return names;
    };
    std::vector<std::string> files = dumps();
    ASSERT_EQ(files.size(), 1u);
    std::ifstream in(base + "/starVideo/" + files[0]);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(),
              "fBlackLevel[0] = 64.000000\nfBlackLevel[1] = 64.000000\nfBlackLevel[2] = 64.000000\n"
              "fBlackLevel[3] = 64.000000\nsensor = 0\nfWbGain[0] = 1.500000\nfWbGain[1] = 0.000000\n"
              "fWbGain[2] = 0.000000\nfWbGain[3] = 2.250000\niso = 1200\nfShutter = 33.333332\norientation = 1\n");

    // The parameter preparation dumps what it sends only under "persist.camera.starmode.debug".
    std::remove((base + "/starVideo/" + files[0]).c_str());
    ASSERT_EQ(android::starModeRegister(nullptr), 0);
    fresh(0, 2);
    // Held on only while the property is tried, and switched off again below.
    g_PropEnableFlag = true;
    // "0" has to come first: the earlier dump has been removed, so an empty folder proves that
    // nothing was written, which could not be told once "1" has made its file.
    for (const char* value : {"0", "1"}) {
        SCOPED_TRACE(value);
        property_set("persist.camera.starmode.debug", value);
        EXPECT_EQ(android::prepareInputParametersInfo(request.get()), 0);
        files = dumps();
        // An ASSERT, because the first name is used after the loop and would not exist in an empty
        // list.
        ASSERT_EQ(files.size(), value[0] == '1' ? 1u : 0u);
    }
    property_set("persist.camera.starmode.debug", "");
    g_PropEnableFlag = false;
    std::ifstream sent(base + "/starVideo/" + files[0]);
    std::stringstream sentText;
    sentText << sent.rdbuf();
    // The values are those of the default metadata: ISO 800 at boost 100, 33333333 ns, and 90
    // degrees as code 1.
    EXPECT_NE(sentText.str().find("\niso = 800\nfShutter = 33.333332\norientation = 1\n"), std::string::npos)
        << sentText.str();
}

}  // namespace
