// YUV super resolution on the stand-in SR library: deferred register, the burst merged into
// slot 0 with one frame left, the blocks handed to the library, P010 and NV12 outputs, the
// boost for deferred jobs, get-info, the reference path and the failures.
#include <gtest/gtest.h>

#include <system/camera_metadata_tags.h>

#include <cutils/properties.h>
#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <regex>
#include <string>
#include <vector>

#include "DIZCropUtils.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZTimeCalculater.h"
#include "DIZTunelo.h"
#include "ImageRecordCheck.h"
#include "PointerText.h"
#include "FusionTestSupport.h"
#include "yuvsr/VimoYuvsr.h"

namespace {

using android::AlgoProcessData;
using blurlesstest::Entry;
using blurlesstest::Pixels;
using namespace fusiontest;
using android::yuvsr::YuvsrImage;

// The one name selects the library under test in the fixture, its journal and its control file; on
// disk it is libsdk_sr.so.
constexpr const char* kLib = "libsdk_sr";


class Yuvsr : public EngineTest {
protected:
    Yuvsr() : EngineTest(kLib, kPaddedLayout) {}
    void SetUp() override {
        EngineTest::SetUp();
        // Assigning a fresh State drops what an earlier test left, such as the on-demand register
        // flag and the process time estimate; a stale flag would change which path the next run
        // takes.
        android::yuvsr::state() = android::yuvsr::State{};
        DIZCropUtils::clearCropJournal();
        android::DIZTunelo::clearCalls();
        android::setPlatform(1);
    }
    void TearDown() override {
        // The static metadata belongs to the fixture, not to the request that points at it, so it
        // is freed here and the pointer cleared before the base fixture tears down.
        if (static_ != nullptr) DIZMemTrace::Native::free(static_, "test", __LINE__);
        static_ = nullptr;
        EngineTest::TearDown();
        android::yuvsr::state() = android::yuvsr::State{};
        // Some tests switch to platform 2, which changes the output format and the reference path;
        // later tests count on platform 1.
        android::setPlatform(1);
    }
    // Unregisters with an empty request, so it works after the burst is gone. The result is
    // dropped because unregister returns -1 when no engine is bound, which is an ordinary state
    // after a refused register.
    void unload() override {
        AlgoProcessData any;
        android::yuvsrUnregister(&any);
    }
    // n frames on a 128 x 96 active array, the whole of it as the scaler crop.
    AlgoProcessData& request(int n, uint32_t format = 17, std::vector<Entry> meta = {}) {
        // The crop equals the active array set below, 128 x 96, while the frames are 64 x 48.
        // Mapped onto a frame the whole crop is therefore 0,0,64,48, at a zoom of 1.0.
        meta.push_back(rectifytest::stdInts(ANDROID_SCALER_CROP_REGION, {0, 0, 2 * kW, 2 * kH}));
        AlgoProcessData& pd = burst(n, meta, false, format);
        // Frees the metadata of the previous request, so only the latest request has a valid
        // staticMetadata. Call this again only when the earlier request is finished with.
        if (static_ != nullptr) DIZMemTrace::Native::free(static_, "test", __LINE__);
        static_ = blurlesstest::metadataOf({rectifytest::stdInts(ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, {0, 0, 2 * kW, 2 * kH})});
        pd.staticMetadata = static_;
        return pd;
    }
    // Returns the journalled blocks in the order the library received them, each cut before "
    // hash" so that the expected text holds only id, type and size. A line without a hash is kept
    // whole, since substr takes npos as the rest.
    std::vector<std::string> blocks() {
        std::vector<std::string> out;
        for (const std::string& line : rectifytest::journal(kLib))
            if (line.rfind("block ", 0) == 0) out.push_back(line.substr(0, line.find(" hash")));
        return out;
    }
    // The bytes of each journalled block of the given size, in order.
    static std::vector<std::vector<uint8_t>> blockRecords(size_t size) {
        std::vector<std::vector<uint8_t>> out;
        // The trailing space ends the size, so a search for 16 does not also pick up a block of
        // 168 bytes.
        const std::string head = "record block " + std::to_string(size) + " ";
        for (const std::string& line : rectifytest::journal(kLib)) {
            if (line.rfind(head, 0) != 0) continue;
            std::vector<uint8_t> bytes;
            // Two hex digits make one byte: "1f" gives 31. The k + 1 bound drops a lone last digit
            // instead of reading half a byte.
            for (size_t k = head.size(); k + 1 < line.size(); k += 2)
                bytes.push_back(uint8_t(std::stoi(line.substr(k, 2), nullptr, 16)));
            out.push_back(std::move(bytes));
        }
        return out;
    }
    // Rebuilds the image records of the latest run from their raw bytes. The count is the byte
    // length divided by the record size, so tests can learn from it how many frames were handed
    // over; with no record the vector is empty and the copy is skipped.
    std::vector<YuvsrImage> inputs() {
        const std::vector<uint8_t> bytes = rectifytest::lastRecord(kLib, "inputs");
        std::vector<YuvsrImage> out(bytes.size() / sizeof(YuvsrImage));
        if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * sizeof(YuvsrImage));
        return out;
    }
    // Copies the record only if its length is exactly one image. Otherwise the default image is
    // returned, and the comparison in the caller reports the mismatch.
    YuvsrImage output() {
        const std::vector<uint8_t> bytes = rectifytest::lastRecord(kLib, "output");
        YuvsrImage out;
        if (bytes.size() == sizeof(out)) std::memcpy(&out, bytes.data(), sizeof(out));
        return out;
    }
    // Where a buffer's planes lie and its geometry, taken before the run releases it.
    struct Frame {
        uint8_t* base = nullptr;
        DizHostBufferLayout layout;
        framecheck::Geometry geometry;
    };
    // Keeps addresses and layout by value, so they can still be compared once the buffer is
    // released. The pointers serve for comparison only; after the run they must not be read
    // through for an input frame.
    static Frame frameOf(void* buffer) {
        Frame f;
        EXPECT_TRUE(DizHostBuffers::layout(buffer, &f.layout));
        f.base = DizHostBuffers::data(buffer);
        f.geometry = framecheck::of(buffer);
        return f;
    }
    static std::vector<Frame> framesOf(const AlgoProcessData& pd) {
        std::vector<Frame> out;
        for (int i = 0; i < pd.frameNum; ++i) out.push_back(frameOf(pd.dizInputBuff[i].imageBuffer));
        return out;
    }
    // An image record against its buffer: planes, width, height and row stride each on its own
    // (the frames are 64 x 48 in rows of 80 bytes, 60 scan lines, a gap before the chroma plane).
    // A P010 record carries the width as its stride.
    static void expectRecordOf(const YuvsrImage& im, const Frame& f, bool input, bool p010) {
        // Planes are compared as absolute addresses, base plus offset. This catches a chroma
        // pointer worked out as stride times height, 80 x 48, when the plane really starts after
        // 60 scan lines and a gap.
        EXPECT_EQ(im.luma, f.base + f.layout.planes[0].offset);
        EXPECT_EQ(im.chroma, f.base + f.layout.planes[1].offset);
        // Input records also carry the address one byte into the chroma plane, the second sample
        // of an interleaved pair; an output record leaves it null.
        EXPECT_EQ(im.chromaPlusOne, input ? f.base + f.layout.planes[1].offset + 1 : nullptr);
        EXPECT_EQ(im.format, p010 ? 770 : 2);
        // For P010 the stride goes in as -1 and is compared with the width on its own below,
        // because the buffer's real row stride would not match it.
        framecheck::expectGeometry({im.width, im.height, p010 ? -1 : im.stride, -1}, f.geometry,
                                   input ? "input image" : "output image");
        if (p010) EXPECT_EQ(im.stride, f.geometry.width);
        EXPECT_EQ(im.zero24, 0);
        EXPECT_EQ(std::vector<uint8_t>(im.zero48, im.zero48 + 24), std::vector<uint8_t>(24, 0));
    }
    static uint32_t format(void* buffer) {
        DizBufferDesc d;
        camDizBufferDesc(buffer, d);
        return d.format;
    }
    camera_metadata* static_ = nullptr;
};

// The full path with default settings. The run merges five frames into a new buffer in slot 0,
// empties slots 1 to 4 and sets frameNum to 1. The test then checks what the library was given,
// and the boost and time estimate around the run.
TEST_F(Yuvsr, FiveFramesLeaveOneWithTheMeanAndTheBlocksInOrder) {
    AlgoProcessData& pd = request(5);
    // Each frame gets its own id and timestamp so that its log line can be told apart: frame 3
    // must be logged with id 43 and timestamp 7000099.
    for (int i = 0; i < 5; ++i) {
        pd.dizInputBuff[i].frameId = 40 + i;
        pd.dizInputBuff[i].timestamp = 7000000 + 33 * i;
    }
    ASSERT_EQ(android::yuvsrRegister(&pd), 0);
    EXPECT_EQ(log_.count("yuvsr Version=StandinSR 2.3.0"), 1u);
    EXPECT_EQ(log_.exact("YuvsrLoadlib E"), 1u);
    EXPECT_EQ(log_.exact("YuvsrLoadlib X"), 1u);
    EXPECT_EQ(log_.count("mem: superResolution "), 1u) << "register's memory scope";
    EXPECT_EQ(log_.exact("current skipRegister = 0"), 1u);
    void* before = pd.dizInputBuff[0].imageBuffer;
    // Taken before the run, because the run releases the input buffers and the records can then no
    // longer be matched against them.
    const std::vector<Frame> frames = framesOf(pd);
    ASSERT_EQ(frames[0].layout.planes[0].rowStride, 80u);
    ASSERT_EQ(frames[0].layout.planes[0].scanline, 60u);
    // The slot after the inputs (the host's output slot) is not one of the frames released.
    void* beyond = nullptr;
    ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(8, 6, 17, &beyond, 0x20003, "test", __LINE__), 0);
    pd.dizInputBuff[5].imageBuffer = beyond;
    // Brackets the whole run with the same kind of clock reading, giving an upper bound: the time
    // logged inside the run cannot exceed the time measured around it.
    const int64_t startMs = android::getPresentTime();
    EXPECT_EQ(android::yuvsrProcess(&pd), 0);
    const int64_t tookMs = android::getPresentTime() - startMs;
    // The library run's line gives the time since the step began.
    const std::vector<std::string> timed = log_.starting("process_time ");
    ASSERT_EQ(timed.size(), 1u);
    // Only the leading digits after the prefix are parsed; stoll stops at the first character that
    // is not part of the number.
    const long long ms = std::stoll(timed[0].substr(std::string("process_time ").size()));
    EXPECT_GE(ms, 0);
    EXPECT_LE(ms, tookMs);
    EXPECT_EQ(log_.exact("yuvsr+2ipe is 1"), 1u);
    // The scaler-crop road: camera id 2, named by the frame's sensor.
    EXPECT_EQ(log_.exact("moduleInfo.name = " + sensor_ + ", moduleInfo.id = 2"), 1u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(log_.exact("format = 17,rowStride = 80, frameId = " + std::to_string(40 + i) +
                             ", timestamp: " + std::to_string(7000000 + 33 * i)), 1u) << i;
    EXPECT_EQ(log_.around("All_process_time ", " ms, result: 0"), 1u);
    // The whole frame as the crop rectangle (left, top, width, height) and the run's input line.
    EXPECT_EQ(log_.exact("x: 0 y: 0 weight: 64 height: 48, zoomRatio: 1.000000"), 1u);
    EXPECT_EQ(log_.count("input width: 64, height: 48, stride: 80, imgRefIdx -1"), 1u);
    EXPECT_EQ(log_.count("outImage addr: 0x"), 1u);
    EXPECT_EQ(log_.exact("visual zoomRatio: 1.000000"), 1u) << "no \"zoom_ratio\"";
    EXPECT_EQ(pd.frameNum, 1);
    // Slot 0 must hold a different buffer: the result is written to a new one, not over the first
    // frame. The pointer saved earlier is only compared, since its buffer may be gone.
    EXPECT_NE(pd.dizInputBuff[0].imageBuffer, before);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(pd.dizInputBuff[i].imageBuffer, nullptr) << i;
    EXPECT_EQ(pd.dizInputBuff[5].imageBuffer, beyond);
    EXPECT_TRUE(DIZMemTrace::isAllocated(beyond));
    // The extra buffer was allocated by the test and the run left it alone, so the test releases
    // it and clears the slot before the burst is torn down.
    DIZMemTrace::HardwareBuff::release(beyond, "test", __LINE__);
    pd.dizInputBuff[5].imageBuffer = nullptr;
    // A distance of 0 asks for the exact mean of the five frames. A frame left out, counted twice
    // or read with the wrong stride would change the pixels.
    EXPECT_EQ(blurlesstest::distance(burst_->read(0), meanOf(frames_, 5)), 0u);
    EXPECT_EQ(pd.pParamsHolder->getValue("need_roi_crop"), "1");
    EXPECT_EQ(pd.pParamsHolder->getValue("ipe_output_buffer_format"), "17");
    EXPECT_EQ(pd.need2IPE, 1);
    // The order is that of the calls, not of the ids: 0.8 to 0.10 come before 0.3. The sizes agree
    // with the arrays in the text dump at four bytes a value: 36 bytes are 9 values, 260 are 65
    // and 884 are 221.
    EXPECT_EQ(blocks(), std::vector<std::string>({"block 1003.0 type 131 size 16", "block 0.0 type 2 size 12",
                                                  "block 0.1 type 3 size 4", "block 0.2 type 2 size 12",
                                                  "block 0.8 type 3 size 260", "block 0.9 type 3 size 260",
                                                  "block 0.10 type 3 size 260", "block 0.3 type 3 size 36",
                                                  "block 0.4 type 3 size 884", "block 0.5 type 3 size 884",
                                                  "block 0.6 type 3 size 884", "block 0.7 type 3 size 884",
                                                  "block 1020.0 type 133 size 440"}));
    // The face block points at the module's face rectangles.
    const auto face = blockRecords(16);
    ASSERT_EQ(face.size(), 1u);
    const void* rects = nullptr;
    // The journal holds the block's raw bytes, so the leading pointer can be copied out and
    // compared. The address has to be that of the rectangles in the module's state, which outlive
    // the call that passes them.
    std::memcpy(&rects, face[0].data(), sizeof(rects));
    EXPECT_EQ(rects, static_cast<const void*>(android::yuvsr::state().faceRect));
    const std::vector<std::string> sr = rectifytest::journal(kLib);
    EXPECT_EQ(std::count(sr.begin(), sr.end(), "sr_set_extention(ptr, 2, \"/odm/etc/camera/config/\")"), 1);
    // No "sr_ref_frame_index": the library is left to choose the reference (-1).
    size_t runs = 0;
    // The space after -1 closes the number, and the count of 5 shows that all the frames went into
    // a single run.
    for (const std::string& line : rectifytest::journal(kLib)) runs += line.rfind("run count 5 reference -1 ", 0) == 0;
    EXPECT_EQ(runs, 1u);
    const std::vector<YuvsrImage> in = inputs();
    ASSERT_EQ(in.size(), 5u);
    for (size_t i = 0; i < in.size(); ++i) {
        SCOPED_TRACE(i);
        expectRecordOf(in[i], frames[i], true, false);
    }
    expectRecordOf(output(), frameOf(pd.dizInputBuff[0].imageBuffer), false, false);
    // The journal must end with the destroy call: the handle lives for one run, and nothing may
    // use it afterwards.
    EXPECT_EQ(rectifytest::journal(kLib).back().rfind("sr_destroy(", 0), 0u);
    EXPECT_EQ(DIZCropUtils::cropJournal(), std::vector<std::string>({"getAlgoCropRegion(0,0,64,48 on 64x48)"}));
    // The boost of action 4 for 2000 ms, released at the end.
    const auto calls = android::DIZTunelo::calls();
    // Exactly two calls, an acquire and its release. A third would mean a boost taken twice, a
    // single one a boost left running after the step.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].action, 4);
    EXPECT_EQ(calls[0].durationMs, 2000);
    EXPECT_EQ(calls[0].client->owner(), "mergeyuvsr");
    EXPECT_EQ(calls[1].op, "release");

    // The two times add up to 4001 and the reported estimate is 2000, their mean with the half
    // dropped. The odd sum fixes the rounding: rounding up would give 2001.
    android::yuvsr::state().timeEstimate = 2500;
    android::yuvsr::state().lastProcessTime = 1501;
    android::AlgoInfoData info;
    EXPECT_EQ(android::yuvsrGetInfoFunc(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 2000);
    EXPECT_EQ(info.runTimeMemSize, 400);
    // A null info is accepted with status 0 rather than refused.
    EXPECT_EQ(android::yuvsrGetInfoFunc(nullptr), 0);
}

// "com.tavro.diz.params.yuvsr.2ipe" other than 1 turns the second IPE pass off; the debug
// property "vendor.tavro.yuvsr.imgRefIdx" (debug properties on, not negative) overrides the
// request's "sr_ref_frame_index".
TEST_F(Yuvsr, SecondIpeSwitchAndTheReferenceOverride) {
    struct Case {
        const char* name;
        std::vector<int32_t> twoIpe;  // empty: absent
        bool debug;
        const char* refProperty;  // nullptr: unset
        int need2Ipe, reference;
    } cases[] = {
        {"absent", {}, false, nullptr, 1, 1},
        {"off", {0}, false, nullptr, 0, 1},
        {"on", {1}, false, nullptr, 1, 1},
        {"two", {2}, false, nullptr, 0, 1},
        {"reference property", {}, true, "3", 1, 3},
        {"reference property without debug", {}, false, "3", 1, 1},
        {"negative reference property", {}, true, "-1", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DIZJsonParser::clearJsonValues();
        if (!c.twoIpe.empty()) DIZJsonParser::setJsonInts("com.tavro.diz.params.yuvsr.2ipe", c.twoIpe);
        g_PropEnableFlag = c.debug;
        if (c.refProperty != nullptr) property_set("vendor.tavro.yuvsr.imgRefIdx", c.refProperty);
        AlgoProcessData& pd = request(4);
        // The request asks for reference 1 in all the cases, so a 3 in the journal can only come
        // from the property.
        burst_->param("sr_ref_frame_index", "1");
        ASSERT_EQ(android::yuvsrRegister(&pd), 0);
        // Cleared after register so that only this case's run is counted; lines of earlier cases
        // would otherwise add to the total.
        standin_journal_clear(kLib);
        EXPECT_EQ(android::yuvsrProcess(&pd), 0);
        EXPECT_EQ(pd.need2IPE, c.need2Ipe);
        EXPECT_EQ(log_.exact("yuvsr+2ipe is " + std::to_string(c.need2Ipe)), 1u);
        size_t runs = 0;
        for (const std::string& line : rectifytest::journal(kLib))
            runs += line.rfind("run count 4 reference " + std::to_string(c.reference) + " ", 0) == 0;
        EXPECT_EQ(runs, 1u);
        EXPECT_EQ(android::yuvsrUnregister(&pd), 0);
        // Property, debug flag and log are put back inside the loop. The next case may leave the
        // property unset, and its log counts expect exactly one line.
        property_set("vendor.tavro.yuvsr.imgRefIdx", "");
        g_PropEnableFlag = false;
        log_.clear();
    }
    DIZJsonParser::clearJsonValues();
}

// Each input slot's accelerometer and magnetometer samples reach the library's IMU block at the
// frame's index (per-frame words 0, gyroscope samples from the frames' metadata, none here).
TEST_F(Yuvsr, TheSlotsMotionSamplesReachTheImuBlock) {
    AlgoProcessData& pd = request(5);
    // Each slot and axis gets its own value: slot 2, axis 1 gives 31.5 for the accelerometer and
    // -301.25 for the magnetometer. A swapped slot, axis or sensor is therefore visible, and the
    // fractions are exact in binary, so plain equality holds.
    auto acc = [](int i, int axis) { return float(10 * (i + 1) + axis) + 0.5f; };
    auto mag = [](int i, int axis) { return -float(100 * (i + 1) + axis) - 0.25f; };
    for (int i = 0; i < 5; ++i)
        for (int a = 0; a < 3; ++a) {
            pd.dizInputBuff[i].accelerometer[a] = acc(i, a);
            pd.dizInputBuff[i].magnetometer[a] = mag(i, a);
        }
    ASSERT_EQ(android::yuvsrRegister(&pd), 0);
    ASSERT_EQ(android::yuvsrProcess(&pd), 0);
    // The next step reads the last block of the journal, so this one has to be last for the bytes
    // to be the IMU data.
    ASSERT_EQ(blocks().back(), "block 1020.0 type 133 size 440");
    const std::vector<uint8_t> bytes = rectifytest::lastRecord(kLib, "block");
    ASSERT_EQ(bytes.size(), 440u);
    // The layout fills the block exactly: 11 words are 44 bytes, and 3 sensors x 11 frames x 3
    // axes of four-byte floats are 396, together 440.
    int32_t words[11];
    float samples[3][11][3];  // accelerometer, gyroscope, magnetometer
    std::memcpy(words, bytes.data(), sizeof(words));
    std::memcpy(samples, bytes.data() + sizeof(words), sizeof(samples));
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(words[i], 0);
        for (int a = 0; a < 3; ++a) {
            // Slots 5 to 10 have no frame in a burst of five and must read 0, not values left from
            // elsewhere.
            EXPECT_EQ(samples[0][i][a], i < 5 ? acc(i, a) : 0.0f) << a;
            EXPECT_EQ(samples[1][i][a], 0.0f) << a;
            EXPECT_EQ(samples[2][i][a], i < 5 ? mag(i, a) : 0.0f) << a;
        }
    }
}

// Detected text: a copy of the OCR block (its count word after the ten boxes) goes before the IMU.
TEST_F(Yuvsr, DetectedTextHandsTheOcrBlockOver) {
    AlgoProcessData& pd = request(2);
    burst_->param("ocr_text_detected", "1");
    ASSERT_EQ(android::yuvsrRegister(&pd), 0);
    ASSERT_EQ(android::yuvsrProcess(&pd), 0);
    const std::vector<std::string> b = blocks();
    // Fatal on purpose: b.end() - 2 below is valid only with at least two blocks.
    ASSERT_GE(b.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(b.end() - 2, b.end()),
              std::vector<std::string>({"block 1018.0 type 132 size 168", "block 1020.0 type 133 size 440"}));
    const auto ocr = blockRecords(168);
    ASSERT_EQ(ocr.size(), 1u);
    int32_t count = 0;
    // Ten boxes of 16 bytes take the first 160 bytes, so the count starts at offset 160.
    std::memcpy(&count, ocr[0].data() + 160, 4);
    EXPECT_EQ(count, 1);
}

// With the skip setting on, register returns 0 without binding anything, and the first run does
// the loading. Later runs reuse that binding, and unregister closes the library and clears the
// on-demand flag.
TEST_F(Yuvsr, DeferredRegisterHappensOnceInTheFirstRun) {
    DIZJsonParser::setJsonInts("com.tavro.yuvsr.SkipRegister", {1});
    AlgoProcessData& pd = request(2);
    burst_->param("zoom_ratio", "1.5");
    EXPECT_EQ(android::yuvsrRegister(&pd), 0);
    EXPECT_EQ(log_.count("yuvsrRegister Skip"), 1u);
    EXPECT_EQ(log_.exact("get skipRegister = 1"), 1u);
    EXPECT_EQ(android::yuvsr::g_pYuvsrEngine, nullptr);
    // Status 0 although no engine is bound: a skipped register makes this a normal state. Without
    // the skip setting the same call returns -1.
    EXPECT_EQ(android::yuvsrUnregister(&pd), 0);  // nothing bound yet
    EXPECT_EQ(closes(), 0u);
    EXPECT_EQ(android::yuvsrProcess(&pd), 0);
    EXPECT_NE(android::yuvsr::g_pYuvsrEngine, nullptr);
    EXPECT_TRUE(android::yuvsr::state().registeredOnDemand);
    // The log is not cleared here, so 2 is the total of the skipped register and the one made by
    // the run.
    EXPECT_EQ(log_.exact("get skipRegister = 1"), 2u);  // the run registers
    EXPECT_EQ(log_.exact("visual zoomRatio: 1.500000"), 1u);
    // Drops only the first burst; the engine stays bound, which is what the second run relies on.
    burst_.reset();
    AlgoProcessData& again = request(2);
    EXPECT_EQ(android::yuvsrProcess(&again), 0);
    EXPECT_EQ(log_.count("yuvsrRegister Skip"), 1u);
    // Still 1 after two runs: the second one did not load the library again.
    EXPECT_EQ(log_.exact("YuvsrLoadlib E"), 1u);
    EXPECT_EQ(log_.count("YuvsrLoadlib X"), 1u);
    EXPECT_EQ(android::yuvsrUnregister(&again), 0);
    EXPECT_EQ(closes(), 1u) << "unregister closes the library";
    EXPECT_FALSE(android::yuvsr::state().registeredOnDemand);
}

// Covers the output format. P010 input keeps its format; NV21 input becomes format 35 only when
// the force setting is 1 and the platform is 1. Changing either condition leaves the output at 17.
TEST_F(Yuvsr, WideAndForcedNv12Outputs) {
    // P010 records carry the width as their stride: on rows padded past it the records are
    // checked; on rows of the width the merge.
    constexpr DizHostLayoutConfig kRowsOfTheWidth{1, 20, 256};
    struct Case {
        const char* name;
        uint32_t inFormat;
        int forceNV12;  // -1: absent
        int platform;
        uint32_t outFormat;
        // Under forced NV12 this text stays "17" while the buffer itself has format 35, so the two
        // are checked separately.
        const char* ipeFormat;
        bool padded;
    } cases[] = {
        {"P010", 54, -1, 1, 54, "54", true},
        {"P010 on rows of the width", 54, -1, 1, 54, "54", false},
        {"NV21 forced to NV12", 17, 1, 1, 35, "17", true},
        {"forcing off platform 1", 17, 1, 2, 17, "17", true},
        {"forced value 0", 17, 0, 1, 17, "17", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DIZJsonParser::clearJsonValues();
        if (c.forceNV12 >= 0) DIZJsonParser::setJsonInts("com.tavro.diz.params.yuvsr.forceNV12", {c.forceNV12});
        android::setPlatform(c.platform);
        // Has to come before request(), because the layout applies to buffers as they are
        // allocated.
        DizHostBuffers::setDefaultLayout(c.padded ? kPaddedLayout : kRowsOfTheWidth);
        AlgoProcessData& pd = request(3, c.inFormat);
        const std::vector<Frame> frames = framesOf(pd);
        ASSERT_EQ(android::yuvsrRegister(&pd), 0);
        EXPECT_EQ(android::yuvsrProcess(&pd), 0);
        EXPECT_EQ(format(pd.dizInputBuff[0].imageBuffer), c.outFormat);
        EXPECT_EQ(pd.pParamsHolder->getValue("ipe_output_buffer_format"), c.ipeFormat);
        const bool p010 = c.inFormat == 54;
        const std::vector<YuvsrImage> in = inputs();
        ASSERT_EQ(in.size(), 3u);
        // With the width as its stride, a P010 record leads to the right rows only if the rows
        // have no padding. Pixels are therefore compared only in the unpadded case, and padded
        // cases check the records.
        if (c.padded) {
            for (size_t i = 0; i < in.size(); ++i) expectRecordOf(in[i], frames[i], true, p010);
            expectRecordOf(output(), frameOf(pd.dizInputBuff[0].imageBuffer), false, p010);
        } else {
            EXPECT_EQ(blurlesstest::distance(burst_->read(0), meanOf(frames_, 3)), 0u);
        }
        // Each case registers anew, so the engine is unbound and the burst dropped before the
        // layout and format change again.
        unload();
        burst_.reset();
    }
    DizHostBuffers::setDefaultLayout(kPaddedLayout);
}

// After a failure slot 0 must still hold its original buffer and pixels. The frame count depends
// on how far the run got: 4 stays 4 if the handle is refused, but drops to 1 once the run, the
// output allocation or the output lock fails.
TEST_F(Yuvsr, FailuresKeepFrameZeroAndTheRightFrameCount) {
    struct Case {
        const char* name;
        const char* control;
        bool roleMismatch;
        int status, frameNum;
        const char* line;
    } cases[] = {
        // A failed run still leaves one frame; frame 0 keeps its image.
        {"run fails", R"({"fail_process": -5})", false, -1, 1, "error nRet -1"},
        {"handle refused", R"({"fail_init": -2})", false, -1, 4, "failed to sr_create, error code FFFFFFFE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlgoProcessData& pd = request(4);
        ASSERT_EQ(android::yuvsrRegister(&pd), 0);
        // Written after register, so that the fault strikes during processing and the library
        // loads normally. The library's own code is not passed on: -5 from the run comes back as
        // -1, and the log shows -2 as FFFFFFFE, its 32-bit form.
        root_.writeControl(kLib, c.control);
        void* before = pd.dizInputBuff[0].imageBuffer;
        log_.clear();
        EXPECT_EQ(android::yuvsrProcess(&pd), c.status);
        EXPECT_EQ(log_.count(c.line), 1u);
        EXPECT_EQ(pd.frameNum, c.frameNum);
        EXPECT_EQ(pd.dizInputBuff[0].imageBuffer, before);
        EXPECT_EQ(blurlesstest::distance(burst_->read(0), frames_[0]), 0u);
        // The boost must be released on the failing paths too; one left active would outlast the
        // run.
        EXPECT_EQ(android::DIZTunelo::activeHints(), 0u);
        root_.removeControl(kLib);
        unload();
        burst_.reset();
    }
    // No output buffer: the run fails and frame 0 keeps its image.
    {
        AlgoProcessData& pd = request(3);
        ASSERT_EQ(android::yuvsrRegister(&pd), 0);
        void* before = pd.dizInputBuff[0].imageBuffer;
        // Armed after the burst exists, so the first hardware buffer allocation it meets is the
        // run's output buffer and not an input frame.
        DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff);
        EXPECT_EQ(android::yuvsrProcess(&pd), -1);
        DIZMemTrace::clearFaults();
        EXPECT_EQ(log_.exact("outputBuffer error, camDizBufferAllocate failed, inputBuffer[0].width: 64, "
                             "inputBuffer[0].height: 48"), 1u);
        EXPECT_EQ(pd.dizInputBuff[0].imageBuffer, before);
        EXPECT_EQ(pd.frameNum, 1);
        unload();
        burst_.reset();
    }
    // The output buffer not locked (the three frames lock first): no run into it.
    {
        AlgoProcessData& pd = request(3);
        ASSERT_EQ(android::yuvsrRegister(&pd), 0);
        void* before = pd.dizInputBuff[0].imageBuffer;
        log_.clear();
        // Locks 1 to 3 belong to the input frames, so the fourth is the output. The number depends
        // on the burst size: with four frames the output would be lock 5.
        DizHostBuffers::failNthLock(4);
        EXPECT_EQ(android::yuvsrProcess(&pd), -1);
        DizHostBuffers::clearLockFaults();
        EXPECT_EQ(log_.exact("outImage is nullptr, addr: 0x" + pointerText(nullptr)), 1u);
        EXPECT_EQ(log_.count("outImage addr: "), 0u);
        EXPECT_EQ(pd.dizInputBuff[0].imageBuffer, before);
        EXPECT_EQ(pd.frameNum, 1);
        unload();
        burst_.reset();
    }
    // A frame of another role ends the images handed over: only the filled ones go.
    AlgoProcessData& pd = request(4);
    // Slot 2 is the third frame, so just slots 0 and 1 are handed over. The run still succeeds,
    // the result is the mean of those two and frameNum becomes 1.
    pd.dizInputBuff[2].role = 3;
    ASSERT_EQ(android::yuvsrRegister(&pd), 0);
    EXPECT_EQ(android::yuvsrProcess(&pd), 0);
    EXPECT_EQ(log_.count("this role 3 is not the master"), 1u);
    EXPECT_EQ(inputs().size(), 2u);
    EXPECT_EQ(blurlesstest::distance(burst_->read(0), meanOf(frames_, 2)), 0u);
    EXPECT_EQ(pd.frameNum, 1);
}

// Walks through the ways binding can fail: null request, no memory, no library file, a missing
// entry point. In each, register returns -1, and the next attempt starts from an unbound engine.
// The reference path at the end works with no engine bound.
TEST_F(Yuvsr, BindingRefusalsAndTheReferencePath) {
    AlgoProcessData& pd = request(2);
    EXPECT_EQ(android::yuvsrRegister(nullptr), -1);
    EXPECT_EQ(log_.count("param is NULl!"), 1u);
    // The binding table not allocated: -1, nothing opened, no hint client.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(android::yuvsrRegister(&pd), -1);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(log_.count("g_pYuvsrEngine DIZ_MEM_MALLOC fail!"), 1u);
    EXPECT_EQ(log_.count("YuvsrLoadlib E"), 0u);
    EXPECT_EQ(android::yuvsr::g_pYuvsrEngine, nullptr);
    EXPECT_EQ(android::gVrmsYuvsrPtr, nullptr);
    // No deferral is set here, so a run without an engine is refused instead of registering by
    // itself.
    EXPECT_EQ(android::yuvsrProcess(&pd), -1);
    EXPECT_EQ(log_.count("g_pYuvsrEngine:(nil);param is nullptr return"), 1u);
    EXPECT_EQ(android::yuvsrUnregister(&pd), -1);
    EXPECT_EQ(log_.count("g_pYuvsrEngine is nullptr"), 1u);
    EXPECT_EQ(android::YuvsrLoadlib(), -1);
    EXPECT_EQ(log_.count("g_pYuvsrEngine  not register"), 1u);
    // No library: the line carries the loader's reason.
    EXPECT_EXIT(
        {
            ::remove(root_.lib64("libsdk_sr.so").c_str());
            const bool refused =
                android::yuvsrRegister(&pd) == -1 &&
                log_.around("loadlibrary: /odm/lib64/libsdk_sr.so load failed reason = ",
                            root_.lib64("libsdk_sr.so") + ": cannot open shared object file: No such file or directory") == 1;
            std::_Exit(refused ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // Every entry is needed. The library stays loaded once opened, so each variant is tried in a
    // child of its own.
    struct Missing {
        const char* variant;
        const char* symbol;
    } missing[] = {{"sdk-sr-noversion", "sr_getversion"}, {"sdk-sr-nocreate", "sr_create_ex"},
                   {"sdk-sr-nosetptr", "sr_set_extention_ptr"}, {"sdk-sr-noset", "sr_set_extention"},
                   {"sdk-sr-norun", "sr_run_ex"},           {"sdk-sr-norunscale", "sr_run_scale_ex"}};
    // The conditions are evaluated inside the child, because its log, journal and engine pointer
    // are copies that the parent does not see. Just the exit code crosses over: 0 if all of them
    // held, 1 otherwise.
    for (const Missing& m : missing) {
        EXPECT_EXIT(
            {
                root_.useVariant(m.variant, "libsdk_sr.so");
                const bool refused = android::yuvsrRegister(&pd) == -1 &&
                                     log_.count(std::string("loadlibrary: load ") + m.symbol + " failed") == 1 &&
                                     log_.count("YuvsrLoadlib fail!, ret: -1") == 1 && android::yuvsr::g_pYuvsrEngine == nullptr &&
                                     closes() == 1;
                std::_Exit(refused ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << m.symbol;
    }
    // The last missing entry is tried in the parent itself, which has not loaded any variant so
    // far. This library stays in place for the deferred case below.
    root_.useVariant("sdk-sr-nodestroy", "libsdk_sr.so");
    standin_journal_clear(kLib);
    EXPECT_EQ(android::yuvsrRegister(&pd), -1);
    EXPECT_EQ(closes(), 1u) << "a missing entry closes the library";
    EXPECT_EQ(log_.count("loadlibrary: load sr_destroy failed"), 1u);
    EXPECT_EQ(log_.count("YuvsrLoadlib fail!, ret: -1"), 1u);
    EXPECT_EQ(android::yuvsr::g_pYuvsrEngine, nullptr);
    // A deferred registration refused in the first run fails the run.
    DIZJsonParser::setJsonInts("com.tavro.yuvsr.SkipRegister", {1});
    // Deferral reports 0 although the library in place cannot be bound; the error first shows up
    // in the run.
    EXPECT_EQ(android::yuvsrRegister(&pd), 0);
    EXPECT_EQ(android::yuvsrProcess(&pd), -1);
    EXPECT_EQ(log_.exact("yuvsrRegister fail"), 1u);
    DIZJsonParser::clearJsonValues();

    // The reference path: IPE on platform 1, nothing of the library.
    EXPECT_EQ(android::yuvsrRefRegister(&pd), 0);
    EXPECT_EQ(android::yuvsrRefProcess(&pd), 0);
    EXPECT_EQ(log_.exact("is PLATFORM_QCOM, do yuvsr ipe"), 1u);
    EXPECT_EQ(pd.pParamsHolder->getValue("ipe_crop"), "1");
    EXPECT_EQ(pd.pParamsHolder->getValue("crop_stage"), "1");
    EXPECT_EQ(pd.pParamsHolder->getValue("quick_jpeg_y2y"), "1");
    // Off platform 1 the same call takes the other branch, visible by its own log line, and still
    // returns 0.
    android::setPlatform(2);
    EXPECT_EQ(android::yuvsrRefProcess(&pd), 0);
    EXPECT_EQ(log_.count("do yuvsrref lpnr"), 1u);
    // The reference unregister passes back the number stored under this key, so an unusual value
    // shows that it is read and not replaced by a fixed status.
    burst_->param(android::kY2yRefDestroyKey, "7");
    EXPECT_EQ(android::yuvsrRefUnregister(&pd), 7);
}

// First the bypass, which returns 0 and leaves the burst alone, then a dumping run on the same
// burst, whose files and parameter text are checked. Last comes a dump that cannot be written and
// must not fail the run.
TEST_F(Yuvsr, DebugBypassAndDumps) {
    g_PropEnableFlag = true;
    property_set("vendor.tavro.debug.close.yuvsr", "1");
    AlgoProcessData& pd = request(2);
    ASSERT_EQ(android::yuvsrRegister(&pd), 0);
    EXPECT_EQ(android::yuvsrProcess(&pd), 0);
    // Both frames are still there, which is why the same request can be processed again below
    // without building a new one.
    EXPECT_EQ(pd.frameNum, 2);
    EXPECT_EQ(log_.count("bypass yuvsr"), 1u);
    property_set("vendor.tavro.debug.close.yuvsr", "");

    property_set("vendor.tavro.yuvsr.dump", "1");
    burst_->param("zoom_ratio", "2.0");
    EXPECT_EQ(android::yuvsrProcess(&pd), 0);
    property_set("vendor.tavro.yuvsr.dump", "");
    const std::string dir = dizfs::devicePath(android::DIZDump::getDumpPath() + "sr_dump");
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        // Names starting with a dot are skipped, which removes the "." and ".." entries.
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    int in = 0, out = 0;
    std::string text;
    for (const std::string& n : names) {
        // Named by row stride and scan lines: 80 x 60 for the 64 x 48 frames.
        in += n.find("_sr_80x60_0_0") != std::string::npos && n.size() > 8 && n.substr(n.size() - 8) == "_in.nv21";
        // The x2.0 in the output name comes from the request's zoom_ratio, set just before the
        // run.
        out += n.find("_sr_80x60_0_x2.0_out.nv21") != std::string::npos;
        // The length test comes first: on a name under four characters, size() - 4 would wrap
        // around and substr would throw.
        if (n.size() > 4 && n.substr(n.size() - 4) == ".txt") {
            std::ifstream f(dir + "/" + n);
            std::stringstream ss;
            ss << f.rdbuf();
            text = ss.str();
        }
    }
    EXPECT_EQ(in, 2);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(text.rfind("Super Resolution Algorithm\nSR Version:StandinSR 2.3.0\n\ncameraId:", 0), 0u) << text;
    EXPECT_NE(text.find("visualZoomRatio:2.0\n"), std::string::npos);
    // The scalar lines in their order.
    EXPECT_TRUE(std::regex_search(text, std::regex("\ncameraId:-?[0-9]+\ncameraName:[^\n]*\nimageReferenceIndex:-?[0-9]+\n"
                                                   "inputWidth:64\ninputHeight:48\npixelFormat:2\n"
                                                   "cropRect:x_y_w_h:-?[0-9]+_-?[0-9]+_-?[0-9]+_-?[0-9]+\nfaceNum:[0-9]+\n")))
        << text.substr(0, 400);
    EXPECT_TRUE(std::regex_search(text, std::regex("\nvisualZoomRatio:2\\.0\nrealZoomRatio:[0-9]+\\.[0-9]\niso:-?[0-9]+\n"
                                                   "fAdrcGain:[0-9.]+\nawbGains\\[0\\]:[0-9.]+\nawbGains\\[1\\]:[0-9.]+\n"
                                                   "awbGains\\[2\\]:[0-9.]+\nblackLevel\\[0\\]:[0-9]+\nblackLevel\\[1\\]:[0-9]+\n"
                                                   "blackLevel\\[2\\]:64\nccm:")))
        << text.substr(0, 600);
    EXPECT_NE(text.find("blackLevel[2]:64\n"), std::string::npos);
    EXPECT_NE(text.find("ccm:0.000000 ,0.000000 ,"), std::string::npos);
    // The array lines in order, each with all its values.
    std::vector<std::pair<std::string, size_t>> arrays;
    std::istringstream lines(text);
    for (std::string l; std::getline(lines, l);) {
        const size_t colon = l.find(':');
        // Only array lines contain " ,", so scalar lines drop out. Commas separate the values,
        // hence the + 1: the nine values of ccm have eight commas.
        if (colon != std::string::npos && l.find(" ,") != std::string::npos)
            arrays.emplace_back(l.substr(0, colon + 1), size_t(std::count(l.begin(), l.end(), ',')) + 1);
    }
    EXPECT_EQ(arrays, (std::vector<std::pair<std::string, size_t>>{
                          {"ccm:", 9}, {"R_lscm:", 221}, {"Gr_lscm:", 221}, {"Gb_lscm:", 221}, {"B_lscm:", 221},
                          {"rgb_curve:", 65}}));

    // A file in the dump folder's place: the parameter dump cannot be opened and nothing is written.
    std::filesystem::remove_all(dir);
    // The temporary stream is closed at the end of this statement, so the file is on disk before
    // the run tries to use the path as a folder.
    std::ofstream(dir) << "not a folder";
    // A new burst is needed, since the dumping run reduced the earlier one to a single frame.
    AlgoProcessData& again = request(2);
    burst_->param("zoom_ratio", "2.0");
    property_set("vendor.tavro.yuvsr.dump", "1");
    log_.clear();
    // A failed dump is only logged; the run itself still returns 0.
    EXPECT_EQ(android::yuvsrProcess(&again), 0);
    property_set("vendor.tavro.yuvsr.dump", "");
    EXPECT_EQ(log_.around("open file fail:" + android::DIZDump::getDumpPath() + "sr_dump/", "_sr_64x48_0_x2.0.txt"), 1u);
    std::filesystem::remove(dir);
}

// Both values must fit: the job type has to be "1" and the level within 1 to 4. The cases test
// both ends, 1 and 4 inside, 0 and 5 outside, and a missing value counts as no match.
TEST(YuvsrDeferredJob, BoostSkippedOnlyForDeferredJobsOfLevelOneToFour) {
    struct Case {
        const char* type;
        const char* level;
        bool skip;
    } cases[] = {{"1", "3", true}, {"1", "1", true}, {"1", "4", true}, {"1", "5", false},
                 {"1", nullptr, false}, {"1", "0", false}, {"0", "3", false}, {nullptr, "3", false}};
    for (const Case& c : cases) {
        AlgoProcessData pd;
        android::DIZParamsHolder holder;
        pd.pParamsHolder = &holder;
        if (c.type != nullptr) holder.setValue("capture_job_type", c.type);
        if (c.level != nullptr) holder.setValue("job_level", c.level);
        EXPECT_EQ(android::isYUVSrBypassInnerQmvWhenDeferJob(&pd), c.skip) << (c.type ? c.type : "-") << "/"
                                                                           << (c.level ? c.level : "-");
        // The holder is declared after the request and so is destroyed first. Clearing the pointer
        // keeps the request from being destroyed while it refers to a holder that no longer
        // exists.
        pd.pParamsHolder = nullptr;
    }
    // Without a request there is no sign of a deferred job, so the boost is kept.
    EXPECT_FALSE(android::isYUVSrBypassInnerQmvWhenDeferJob(nullptr));
}

}  // namespace
