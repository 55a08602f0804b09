// YUV super night's run parameters and input record on both sides: sizes from the snapshot tag
// or the buffer, format codes, camera mode and state, the ISO-zone parser, and the per-frame
// descriptors, EVs, gains and tuning picked by ISO.
#include <gtest/gtest.h>
#include <system/camera_metadata.h>
#include <system/camera_metadata_tags.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "LogMasks.h"
#include "PointerText.h"
#include "StandinJournal.h"
#include "yuvnight/YuvNightLib.h"

namespace {

// Exercises the two steps that prepare a run: params fills the side's global parameters from
// metadata, buffer and settings, then input fills the image record and picks gains and tuning for
// the frames. A row of kSides supplies the functions and globals of one side, so that both go
// through the same checks. The fixture builds a request with fresh, maps its buffers with lock and
// stores ISO zones with tuning. The order is settings, fresh, params, lock, input, unlock, since
// input works on what params and lock have left. The globals outlive a test, so stale values must
// be told apart from new ones.
struct Side {
    const char* name;
    int (*params)(android::AlgoProcessData*);
    int (*input)(android::AlgoProcessData*, std::vector<DizBufferPlanes>&);
    int (*parse)(const char*, const char*, android::JsonParamsYUVNIGHTSetting*);
    android::YuvNightGlobalParams& g;
    android::YuvNightInputImages& in;
    // The camera mode used when the sensor has no key of its own: 0 for the rear, 1 for the front.
    int defaultMode;
    const char* notConfigured;
    const char* ispMissing;  // a frame without the ISP gain
};
// The two gain messages differ by the space after the comma, so one text cannot serve both sides.
const Side kSides[] = {
    {"rear", android::RearPrepareYNParaInfo, android::RearPrepareYNInputInfo, android::RearParseJsonParamsYN,
     android::g_rearYNGlobalParams, android::g_rearYNInputImages, 0, "ARC_YUVSN_BACK_WIDE_CAMERA",
     "prepareInputInfo ISP digital gain is null,use default value"},
    {"front", android::frontYuvNightPrepareYNParaInfo, android::frontYuvNightPrepareYNInputInfo,
     android::frontYuvNightParseJsonParamsYN, android::g_frontYNGlobalParams, android::g_frontYNInputImages, 1,
     "ASN_SN_FRONT_CAMERA1", "prepareInputInfo ISP digital gain is null, use default value"},
};

// Far from the 4000 x 3000 of the size tag, so a result shows which of the two sources it came
// from.
constexpr uint32_t kW = 16, kH = 8;

// What one frame's metadata says. A negative sensitivity or boost, sized = false or a null sensor
// leaves that entry out altogether, which differs from storing a zero.
struct FrameMeta {
    int sensitivity = 640, boost = 150;
    bool sized = true;
    int32_t size[2] = {4000, 3000};
    const char* sensor = "imx766";
};

class YuvNightParamsTest : public ::testing::Test {
protected:
    void SetUp() override {
        android::DIZVendorTags::registerTag("com.tavro.yuvnight.snapshot.size", TYPE_INT32);
        android::DIZVendorTags::fillVendorTagMap(tags);
        // Stays empty: the tests need it only to be non-null.
        staticMeta = allocate_camera_metadata(1, 8);
        DIZJsonParser::clearJsonValues();
    }
    void TearDown() override {
        // The request goes first because it points to staticMeta, which is freed next.
        request.reset();
        free_camera_metadata(staticMeta);
        DIZJsonParser::clearJsonValues();
    }
    // Replaces the request with one of the given length. Metadata is taken by frame index and the
    // last entry repeats, so one entry serves a whole burst and {high, low} gives frame 0 the
    // first and later frames the second. metas must not be empty, or size() - 1 wraps.
    void fresh(int frames, uint32_t format = DIZ_FMT_NV21, std::vector<FrameMeta> metas = {FrameMeta()}) {
        request = std::make_unique<android::AlgoProcessData>();
        request->pParamsHolder = new android::DIZParamsHolder();
        // The holder comes from plain new, so it is entered in the memory trace by hand.
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(android::DIZParamsHolder)));
        request->vendorTagMap = &tags;
        request->staticMetadata = staticMeta;
        request->frameNum = frames;
        // Slots are filled up to the array's limit, while frameNum keeps the number asked for.
        for (int i = 0; i < frames && i < android::AlgoProcessData::kMaxBuffers; ++i) {
            ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(kW, kH, format, &request->dizInputBuff[i].imageBuffer, 0x20003),
                      0);
            request->logicMeta[i] = metadata(metas[std::min<size_t>(size_t(i), metas.size() - 1)]);
        }
    }
    camera_metadata* metadata(const FrameMeta& f) {
        camera_metadata* m = allocate_camera_metadata(8, 256);
        // The length includes the terminating zero.
        if (f.sensor != nullptr)
            android::DIZMetadata::setMetadata(m, tags, "com.tavro.SensorName", f.sensor, int(std::strlen(f.sensor) + 1));
        if (f.sized) android::DIZMetadata::setMetadata(m, tags, "com.tavro.yuvnight.snapshot.size", f.size, 2);
        if (f.sensitivity >= 0) add_camera_metadata_entry(m, ANDROID_SENSOR_SENSITIVITY, &f.sensitivity, 1);
        if (f.boost >= 0) add_camera_metadata_entry(m, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, &f.boost, 1);
        // The request is handed the copy; the block built here is freed at once, so the caller has
        // a single block to own.
        camera_metadata* copy = android::DIZMetadata::copyMetadata(m);
        free_camera_metadata(m);
        return copy;
    }
    // Plane entry i belongs to frame i. A test pairs this with unlock once input has run, because
    // the descriptors in the image record point into the mapped memory.
    std::vector<DizBufferPlanes> lock() {
        std::vector<DizBufferPlanes> planes(size_t(request->frameNum));
        for (int i = 0; i < request->frameNum; ++i)
            camDizBufferLockPlanes(request->dizInputBuff[i].imageBuffer, planes[size_t(i)], 51, -1);
        return planes;
    }
    void unlock() {
        for (int i = 0; i < request->frameNum; ++i) camDizBufferUnlock(request->dizInputBuff[i].imageBuffer, 0);
    }
    // Stored for imx766, the default sensor of FrameMeta; frames naming another sensor do not get
    // these values.
    void tuning(const std::vector<float>& values) {
        DIZJsonParser::setJsonFloats("com.tavro.diz.params.yuvnight", values, "imx766");
    }

    android::DIZVendorTagMap tags;
    std::unique_ptr<android::AlgoProcessData> request;
    camera_metadata* staticMeta = nullptr;
};

TEST_F(YuvNightParamsTest, ParametersFromTheSizeTagTheBufferAndTheSensor) {
    LogMasksOn masks;
    for (const Side& s : kSides) {
        SCOPED_TRACE(s.name);
        standintest::KeptLog log;
        // Size tag, camera mode from the sensor's key, scene 1.
        DIZJsonParser::setJsonInts("YUVNIGHT_SCENE_CAMERA_MODE", {7}, "imx766");
        // Frames carry the size tag here, so the 16 x 8 buffer is ignored: the stride is twice the
        // tagged width, 8000, and the camera id stays 0.
        fresh(3);
        request->pParamsHolder->set<int>("super_night_scene", 1);
        EXPECT_EQ(s.params(request.get()), 0);
        EXPECT_EQ(log.at("INFO", "setYUVInputParams, input_num:3, src_w:4000 src_h:3000camera_mode:7 camera_state:1"), 1u);
        EXPECT_EQ(log.at("INFO", "iWidth: 4000, iHeight: 3000"), 1u);
        EXPECT_EQ(std::vector<int>({s.g.src_w, s.g.src_h, s.g.src_stride, s.g.camera_id, s.g.src_format, s.g.camera_mode,
                                    s.g.camera_state, s.g.input_num}),
                  std::vector<int>({4000, 3000, 8000, 0, 0x802, 7, 1, 3}));
        DIZJsonParser::clearJsonValues();

        // A sensor name of 160 characters is looked up whole.
        const std::string longName(160, 's');
        DIZJsonParser::setJsonInts("YUVNIGHT_SCENE_CAMERA_MODE", {5}, longName);
        FrameMeta named;
        // Only the pointer is kept, so longName must live until fresh has copied the text into the
        // metadata.
        named.sensor = longName.c_str();
        fresh(1, DIZ_FMT_NV21, {named});
        EXPECT_EQ(s.params(request.get()), 0);
        EXPECT_EQ(s.g.camera_mode, 5);
        DIZJsonParser::clearJsonValues();

        // No size tag: the buffer's size and slot 0's role; no key: the side's camera mode.
        FrameMeta unsized;
        unsized.sized = false;
        fresh(2, DIZ_FMT_YCBCR_420_888, {unsized});
        // Without a size tag the role of slot 0 becomes the camera id, so a value other than 0 is
        // needed to see it.
        request->dizInputBuff[0].role = 2;
        // Scene 3 comes out as camera state 2, where scene 1 above gave 1: the state is derived
        // from the scene, not copied.
        request->pParamsHolder->set<int>("super_night_scene", 3);
        log.clear();
        EXPECT_EQ(s.params(request.get()), 0);
        EXPECT_EQ(log.at("INFO", "getHDRAlgoMetaData yuvnight.snapshot.size is null"), 1u);
        EXPECT_EQ(log.at("INFO", "setYUVInputParams, input_num:2, src_w:16 src_h:8camera_mode:" +
                                     std::to_string(s.defaultMode) + " camera_state:2"), 1u);
        EXPECT_EQ(std::vector<int>({s.g.src_w, s.g.src_h, s.g.camera_id, s.g.src_format, s.g.camera_mode, s.g.camera_state}),
                  std::vector<int>({int(kW), int(kH), 2, 0x801, s.defaultMode, 2}));
        EXPECT_TRUE(log.has(std::string("sensor imx766 : YUVNIGHT_SCENE_CAMERA_MODE not config !!!,camera_mode use value ") +
                            s.notConfigured));

        // A zero width in the tag: the buffer's size and stride, no role.
        FrameMeta zero;
        // Only the width is zeroed, yet the height of 3000 is dropped too: the size is taken from
        // one source as a whole.
        zero.size[0] = 0;
        zero.sensor = nullptr;
        fresh(2, DIZ_FMT_NV21, {zero});
        request->dizInputBuff[0].role = 2;
        DizHostBufferSpec padded;
        padded.format = DIZ_FMT_NV21;
        padded.width = kW;
        padded.height = kH;
        // A stride of 24 is neither the width nor twice the width, so the result can only be the
        // buffer's own.
        padded.rowStride = kW + 8;
        // The buffer made by fresh is released before its slot is overwritten, as nothing else
        // would still refer to it.
        DIZMemTrace::HardwareBuff::release(request->dizInputBuff[0].imageBuffer);
        request->dizInputBuff[0].imageBuffer = DizHostBuffers::create(padded, __FILE__, __LINE__);
        log.clear();
        EXPECT_EQ(s.params(request.get()), 0);
        EXPECT_EQ(std::vector<int>({s.g.src_w, s.g.src_h, s.g.src_stride, s.g.camera_id, s.g.camera_mode}),
                  std::vector<int>({int(kW), int(kH), int(kW + 8), 0, s.defaultMode}));
        // A tag with an unusable size and a missing tag are reported differently, so the
        // missing-tag line must not appear here.
        EXPECT_EQ(log.at("INFO", "do not get right size"), 1u);
        EXPECT_EQ(log.at("INFO", "getHDRAlgoMetaData yuvnight.snapshot.size is null"), 0u);
        EXPECT_TRUE(log.has(std::string("getYuvNightAlgoMetaData SensorName is null,get YUVNIGHT_SCENE_CAMERA_MODE error, "
                                        "camera_mode use value ") + s.notConfigured));

        // A width of 1 is a size.
        FrameMeta narrow;
        // The smallest width that counts as a size; the stride is again doubled, giving 2.
        narrow.size[0] = 1;
        narrow.size[1] = 5;
        fresh(1, DIZ_FMT_NV21, {narrow});
        EXPECT_EQ(s.params(request.get()), 0);
        EXPECT_EQ(std::vector<int>({s.g.src_w, s.g.src_h, s.g.src_stride}), std::vector<int>({1, 5, 2}));

        fresh(2, DIZ_FMT_P010);
        // A format the side cannot take returns 22. The count reads 0 although the run before left
        // 1, so a refused request does not keep old parameters.
        EXPECT_EQ(s.params(request.get()), 22);
        EXPECT_EQ(log.at("ERROR", "Invalid input format 54"), 1u);
        EXPECT_EQ(s.g.input_num, 0);
        fresh(2);
        // Frame metadata alone is not enough: without the static metadata the call fails with -1,
        // and the width is 0 instead of the 1 set by the narrow case.
        request->staticMetadata = nullptr;
        EXPECT_EQ(s.params(request.get()), -1);
        EXPECT_EQ(s.g.src_w, 0);
        EXPECT_EQ(log.at("ERROR", "metaAddr _" + pointerText(request->logicMeta[0]) + " staticMetadata:" +
                                      pointerText(nullptr) + ", meta is NULL, return"),
                  1u);
    }
}

TEST_F(YuvNightParamsTest, IsoZoneParserConvertsTheZonesTheCountNames) {
    // Lays out the setting as the parser expects it: the zone count, then ten zones of four
    // values, 41 floats in total. The .9 shows that conversion cuts instead of rounding: zone 0,
    // value 1 is 101.9 and must become 101.
    auto list = [](float count) {
        std::vector<float> v(41, 0.0f);
        v[0] = count;
        for (int k = 0; k < 10; ++k)
            for (int j = 0; j < 4; ++j) v[size_t(1 + 4 * k + j)] = float(100 * (k + 1) + j) + 0.9f;
        return v;
    };
    struct Case {
        float count;
        int written;
    };
    for (const Side& s : kSides) {
        // The count is compared as a float, so 2.5 lets zones 0, 1 and 2 through. Zero or less
        // converts nothing, and 15 stops at the ten zones that exist.
        for (const Case& c : {Case{2.0f, 2}, Case{2.5f, 3}, Case{0.0f, 0}, Case{-1.0f, 0}, Case{15.0f, 10}}) {
            SCOPED_TRACE(std::string(s.name) + " " + std::to_string(c.count));
            tuning(list(c.count));
            android::JsonParamsYUVNIGHTSetting t;
            // 99 occurs nowhere in the list, so a zone still holding it was not written.
            for (auto& z : t.zones)
                for (int& x : z) x = 99;
            EXPECT_EQ(s.parse("com.tavro.diz.params.yuvnight", "imx766", &t), 0);
            for (int k = 0; k < 10; ++k)
                EXPECT_EQ(t.zones[k][1], k < c.written ? 100 * (k + 1) + 1 : 99) << k;
        }
        // As a caller lays the table out: ten entries of four values, nothing written past them.
        tuning(list(10.0f));
        int32_t flat[60];  // room for a wider table, so that one shows here
        for (int32_t& x : flat) x = 99;
        EXPECT_EQ(s.parse("com.tavro.diz.params.yuvnight", "imx766", reinterpret_cast<android::JsonParamsYUVNIGHTSetting*>(flat)),
                  0);
        // Zones lie back to back, so zone k, value j is at 4 * k + j; the last one, index 39, must
        // be 1003.
        for (int k = 0; k < 10; ++k)
            for (int j = 0; j < 4; ++j) EXPECT_EQ(flat[4 * k + j], 100 * (k + 1) + j) << k << " " << j;
        for (int i = 40; i < 60; ++i) EXPECT_EQ(flat[i], 99) << i;
        std::vector<float> negative = list(1.0f);
        // Cutting goes toward zero: -1.5 becomes -1, where rounding down would give -2.
        negative[1] = -1.5f;
        tuning(negative);
        android::JsonParamsYUVNIGHTSetting t{};
        EXPECT_EQ(s.parse("com.tavro.diz.params.yuvnight", "imx766", &t), 0);
        EXPECT_EQ(t.zones[0][0], -1);
        // One value short of the 41 needed, so the whole list is refused rather than read in part.
        tuning(std::vector<float>(40, 1.0f));
        standintest::KeptLog log;
        EXPECT_EQ(s.parse("com.tavro.diz.params.yuvnight", "imx766", &t), -1);
        EXPECT_TRUE(log.has("json param com.tavro.diz.params.yuvnight failed,use default param"));
    }
}

TEST_F(YuvNightParamsTest, InputRecordDescribesEachFrameWithItsEvAndTheGains) {
    for (const Side& s : kSides) {
        SCOPED_TRACE(s.name);
        // A known byte pattern makes untouched members visible: a 32-bit one that input skips
        // still reads 0x11111111.
        std::memset(&s.in, 0x11, sizeof(s.in));
        fresh(5);
        ASSERT_EQ(s.params(request.get()), 0);
        // Three EVs for five frames: just the values given are copied, and entry 3 keeps its fill.
        const std::vector<float> evs = {0.0f, -2.0f, -4.0f};
        // The colon is part of the key. The cast is needed because setArray takes a non-const
        // pointer.
        request->pParamsHolder->setArray<float>("input_ev_list:", const_cast<float*>(evs.data()), 3);
        std::vector<DizBufferPlanes> planes = lock();
        EXPECT_EQ(s.input(request.get(), planes), 0);
        // The index is that of the last frame described, 4, while the number is the count, 5.
        EXPECT_EQ(std::vector<int>({s.in.i32FrameIndex, s.in.i32InputNum, s.in.i32Reserved}),
                  std::vector<int>({4, 5, 0x11111111}));
        for (int i = 0; i < 5; ++i) {
            const __tag_ASVL_OFFSCREEN& d = s.in.InputImages[i];
            const DizBufferPlane& p = planes[size_t(i)].planes[0];
            EXPECT_EQ(d.u32PixelArrayFormat, 0x802u);
            EXPECT_EQ(d.ppu8Plane[0], p.data);
            // The second plane starts after scanline rows of rowStride bytes; using the image
            // height instead would be wrong for a buffer with padded rows at the bottom.
            EXPECT_EQ(d.ppu8Plane[1], static_cast<uint8_t*>(p.data) + size_t(p.rowStride) * p.scanline);
            EXPECT_EQ(d.pi32Pitch[1], int32_t(p.rowStride));
        }
        EXPECT_EQ(std::vector<float>(s.in.InputImagesEV, s.in.InputImagesEV + 3), evs);
        // Compared as bits, since the fill is not a meaningful float.
        uint32_t kept;
        std::memcpy(&kept, &s.in.InputImagesEV[3], 4);
        EXPECT_EQ(kept, 0x11111111u);
        // Sensitivity 640 and boost 150 are both in hundredths: 6.4 * 1.5 = 9.6.
        EXPECT_FLOAT_EQ(s.g.pParam.fSensorGain, 6.4f);
        EXPECT_FLOAT_EQ(s.g.pParam.fISPGain, 1.5f);
        EXPECT_FLOAT_EQ(s.g.pParam.totalGain, 9.6f);
        EXPECT_EQ(std::vector<int>({s.g.pParam.i32CurveBrightness, s.g.pParam.i32CurveContrast, s.g.pParam.i32Sharpness}),
                  std::vector<int>({20, 20, 20}));  // no tuning for the sensor
        unlock();
    }
}

TEST_F(YuvNightParamsTest, TuningZoneByTheFramesIso) {
    std::vector<float> zones(41, 0.0f);
    zones[0] = 3;
    // A row is a threshold followed by brightness, contrast and sharpness. Thresholds fall from
    // row to row and the first one below the ISO wins: 6400 takes the 3200 row although it also
    // passes 1600 and 400, and 800 falls through to 400.
    const float rows[3][4] = {{3200, 10, 20, 30}, {1600, 11, 21, 31}, {400, 12, 22, 32}};
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 4; ++j) zones[size_t(1 + 4 * k + j)] = rows[k][j];
    // A fourth zone of threshold 0: a frame of ISO 100 takes it, a frame without sensitivity (ISO 0)
    // takes no zone.
    std::vector<float> zeroZone = zones;
    // The count must rise with the added row, or the parser stops after three. The row begins at 1
    // + 4 * 3 = 13 and holds 0, 13, 23, 33.
    zeroZone[0] = 4;
    for (int j = 0; j < 4; ++j) zeroZone[size_t(13 + j)] = j == 0 ? 0.0f : float(10 * j + 3);
    struct Case {
        int sensitivity, boost;
        std::vector<int> picked;
        bool tuned = true;
        bool fourZones = false;
    };
    // Two different fallbacks: a tuned sensor whose ISO matches no zone gets 0, 0, 0, while a
    // sensor without tuning gets 20, 20, 20.
    const Case cases[] = {{6400, -1, {10, 20, 30}},         {800, 100, {12, 22, 32}},
                          {300, -1, {0, 0, 0}},             {-1, 150, {0, 0, 0}},
                          {6400, -1, {20, 20, 20}, false},  {100, -1, {13, 23, 33}, true, true},
                          {-1, -1, {0, 0, 0}, true, true}};
    LogMasksOn masks;
    for (const Side& s : kSides) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(s.name) + " " + std::to_string(c.sensitivity) + (c.tuned ? "" : " untuned") +
                         (c.fourZones ? " four zones" : ""));
            DIZJsonParser::clearJsonValues();
            if (c.tuned) tuning(c.fourZones ? zeroZone : zones);
            // A new log for each case, so the exact counts below start from zero.
            standintest::KeptLog log;
            FrameMeta f;
            f.sensitivity = c.sensitivity;
            f.boost = c.boost;
            fresh(2, DIZ_FMT_NV21, {f});
            ASSERT_EQ(s.params(request.get()), 0);
            std::vector<DizBufferPlanes> planes = lock();
            s.input(request.get(), planes);
            EXPECT_EQ(std::vector<int>({s.g.pParam.i32CurveBrightness, s.g.pParam.i32CurveContrast, s.g.pParam.i32Sharpness}),
                      c.picked);
            // Each of the two frames logs the three values it leaves.
            EXPECT_EQ(log.at("DEBUG", "i32CurveBrightness: " + std::to_string(c.picked[0])), 2u);
            EXPECT_EQ(log.at("DEBUG", "i32CurveContrast: " + std::to_string(c.picked[1])), 2u);
            EXPECT_EQ(log.at("DEBUG", "i32Sharpness: " + std::to_string(c.picked[2])), 2u);
            // The missing tuning is reported once for each of the two frames, and the cost-time
            // line once for the whole call.
            EXPECT_EQ(log.at("ERROR", "arcsoft_param_ptr is NULL!!!"), c.tuned ? 0u : 2u);
            EXPECT_EQ(log.at("INFO", "ARC_SN::prepare yuvInfo & add one input cost time ", false), 1u);
            if (c.boost < 0) EXPECT_FLOAT_EQ(s.g.pParam.fISPGain, 1.0f);
            // Compares two conditions: the message must appear when the boost is left out and must
            // be absent when it is given.
            EXPECT_EQ(log.at("ERROR", s.ispMissing) > 0, c.boost < 0);
            unlock();
        }
    }
    // The rear reads each frame's ISO, the front frame 0's for every frame.
    DIZJsonParser::clearJsonValues();
    tuning(zones);
    FrameMeta high, low;
    high.sensitivity = 6400;
    high.boost = -1;
    low.sensitivity = 800;
    low.boost = -1;
    // The parameters are shared by the burst, so the last frame's pick remains. On the rear that
    // is frame 1 with ISO 800, giving the 400 row; on the front frame 0's 6400 decides for both
    // frames.
    const std::vector<int> expected[2] = {{12, 22, 32}, {10, 20, 30}};
    for (int side = 0; side < 2; ++side) {
        const Side& s = kSides[side];
        fresh(2, DIZ_FMT_NV21, {high, low});
        ASSERT_EQ(s.params(request.get()), 0);
        std::vector<DizBufferPlanes> planes = lock();
        s.input(request.get(), planes);
        EXPECT_EQ(std::vector<int>({s.g.pParam.i32CurveBrightness, s.g.pParam.i32CurveContrast, s.g.pParam.i32Sharpness}),
                  expected[side]) << s.name;
        unlock();
    }
}

// The record holds 20 frames: a longer burst is described as 20, the last of them setting the gain.
TEST_F(YuvNightParamsTest, BurstsPastTwentyFramesAreHeldToTheRecord) {
    const Side& s = kSides[0];
    fresh(22);
    ASSERT_EQ(s.params(request.get()), 0);
    // The parameters keep the full count of 22; the limit of 20 applies only to the image record,
    // so the two counts differ for long bursts.
    EXPECT_EQ(s.g.input_num, 22);
    std::vector<DizBufferPlanes> planes = lock();
    // Cleared because the global may still hold 9.6 from an earlier run, which would hide a gain
    // that was not set.
    s.g.pParam.totalGain = 0;
    EXPECT_EQ(s.input(request.get(), planes), 0);
    EXPECT_EQ(s.in.i32InputNum, 20);
    // Frames 0 to 19 are described, so the last index is 19 and not 21.
    EXPECT_EQ(s.in.i32FrameIndex, 19);
    EXPECT_FLOAT_EQ(s.g.pParam.totalGain, 9.6f);
    unlock();
}

}  // namespace
