// The YUV super resolution's crop rectangle and in-sensor-zoom state: the Qualcomm record's
// entries and output shift, the scaler crop and the remosaic type, the MediaTek record with and
// without the ISP 6s cut, the sensor-mode list and the snapshot state.
#include <gtest/gtest.h>

#include <system/camera_metadata_tags.h>

#include <array>
#include <cstring>
#include <vector>

#include "FusionRecords.h"
#include "YuvsrMetaFixture.h"
#include "yuvsr/VimoYuvsr.h"

namespace {

using android::AlgoProcessData;
using blurlesstest::Entry;
using yuvsrtest::YuvsrMeta;
namespace ys = android::yuvsr;

// The Qualcomm record (one valid entry on a 128 x 96 active array, 64 x 48 frames).
std::vector<uint8_t> qcomRecord(int32_t cam, int32_t master, std::vector<uint32_t> snapshot, std::vector<uint32_t> pipeline,
                                std::vector<uint32_t> user = {0, 0, 0, 0}) {
    std::vector<uint8_t> r(sizeof(android::fusion::InputMetadataOpticalZoom), 0);
    const int32_t valid = 1;
    std::memcpy(r.data() + 16, &valid, 4);
    std::memcpy(r.data() + 20, &cam, 4);
    std::memcpy(r.data() + 24, &master, 4);
    std::memcpy(r.data() + 28, user.data(), 16);
    std::memcpy(r.data() + 44, pipeline.data(), 16);
    const uint32_t active[2] = {128, 96};
    std::memcpy(r.data() + 184, active, 8);
    std::memcpy(r.data() + 396, snapshot.data(), 16);
    return r;
}

TEST_F(YuvsrMeta, CropFromTheQualcommRecord) {
    struct Case {
        const char* name;
        int32_t cam, master;
        std::vector<int32_t> crop;
        float zoom;
        int32_t cameraId;
    } cases[] = {
        {"tele on tele, clamped", 3, 3, {16, 12, 48, 36}, 2.0f, 4},
        {"wide on tele: zoom only", 2, 3, {0, 0, 0, 0}, 4.0f, 2},
        {"wide on wide", 2, 2, {16, 12, 32, 24}, 4.0f, 6},
        {"main", 0, 0, {16, 12, 48, 36}, 2.0f, 2},
        {"unknown pair", 1, 0, {0, 0, 0, 0}, 1.0f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlgoProcessData& pd = request({blurlesstest::vendorBytes(
            android::fusion::kOpticalZoomTag, qcomRecord(c.cam, c.master, {32, 24, 64, 48}, {0, 0, 32, 24}, {4, 6, 100, 80}))});
        log_.clear();
        const android::vd_yuvsr_param_t r = crop(pd);
        // Every run tells that the ISP 6s cut is not configured; each entry logs its three crops.
        EXPECT_EQ(log_.count("If the ISP version is greater than 6s, it is not required"), 1u);
        EXPECT_EQ(log_.count("userCropRegion(4, 6, 100, 80), pipelineCropRegion(0, 0, 32, 24), "
                             "snapshotCropRegion(32, 24, 64, 48)"),
                  1u);
        EXPECT_EQ(log_.count("i:0, cameraId:" + std::to_string(c.cam) + " role:"), 1u);
        EXPECT_EQ(log_.count(", masterCameraId:" + std::to_string(c.master) + ", activeArraySize:128x96"), 1u);
        EXPECT_EQ(std::vector<int32_t>(r.crop, r.crop + 4), c.crop);
        EXPECT_FLOAT_EQ(r.zoomRatio, c.zoom);
        EXPECT_EQ(ys::state().params.cameraId, c.cameraId);
        // The entry that decides logs the rectangle and the ratio; with none there is no result line.
        const std::string result = "input: width_64, height_48. rectify snapshotCropRegion or pipelineCropRegion: left_" +
                                   std::to_string(c.crop[0]) + ", top_" + std::to_string(c.crop[1]) + ", right_" +
                                   std::to_string(c.crop[2]) + ", bottom_" + std::to_string(c.crop[3]) +
                                   ". zoomRation:" + std::to_string(c.zoom);
        EXPECT_EQ(log_.exact(result), c.cam == 1 ? 0u : 1u) << result;
        EXPECT_EQ(log_.count("rectify snapshotCropRegion or pipelineCropRegion"), c.cam == 1 ? 0u : 1u);
    }
}

// The MediaTek record of one input: camera, role and master ids, its crop (left, top, width,
// height) and its full size.
std::vector<uint8_t> mtkRecord(const std::array<int32_t, 3>& ids, const std::array<int32_t, 4>& rect,
                               const std::array<uint32_t, 2>& full) {
    std::vector<uint8_t> r(12 + 136, 0);
    r[4] = 1;
    std::memcpy(r.data() + 12, ids.data(), 12);
    std::memcpy(r.data() + 40, rect.data(), 16);
    std::memcpy(r.data() + 100, full.data(), 8);
    return r;
}

// One camera entry of the Qualcomm record.
struct QcomEntry {
    int32_t cam, master;
    std::vector<uint32_t> snapshot, pipeline;
    uint32_t activeW = 128, activeH = 64;
};

// The record with these entries first (valid), the others of no known pair, and the record's
// output shift.
std::vector<uint8_t> qcomEntries(const std::vector<QcomEntry>& entries, int32_t shiftH = 0, int32_t shiftV = 0,
                                 unsigned validMask = 0xF) {
    std::vector<uint8_t> r(sizeof(android::fusion::InputMetadataOpticalZoom), 0);
    std::memcpy(r.data() + 8, &shiftH, 4);
    std::memcpy(r.data() + 12, &shiftV, 4);
    for (size_t j = 0; j < 4; ++j) {
        uint8_t* e = r.data() + j * sizeof(android::fusion::OpticalZoomCamera);
        const QcomEntry q = j < entries.size() ? entries[j] : QcomEntry{-1, -1, {0, 0, 0, 0}, {0, 0, 0, 0}};
        const int32_t valid = j < entries.size() && (validMask >> j & 1) != 0 ? 1 : 0;
        std::memcpy(e + 16, &valid, 4);
        std::memcpy(e + 20, &q.cam, 4);
        std::memcpy(e + 24, &q.master, 4);
        std::memcpy(e + 44, q.pipeline.data(), 16);
        const uint32_t active[2] = {q.activeW, q.activeH};
        std::memcpy(e + 184, active, 8);
        std::memcpy(e + 396, q.snapshot.data(), 16);
    }
    return r;
}

// The deciding entry's rectangle on a 64 x 48 frame over a 128 x 64 active array (factors 0.5
// and 0.75): the output shift from the shift list of the last frame, the frame's own shift, or
// the record's scaled by the frame dimension; the tele's clamp; the in-sensor-zoom rectangle.
TEST_F(YuvsrMeta, QualcommEntryGeometryAndOutputShift) {
    using V = std::vector<Entry>;
    const auto record = [](std::vector<QcomEntry> e, int32_t h = 0, int32_t v = 0, unsigned validMask = 0xF) {
        return blurlesstest::vendorBytes(android::fusion::kOpticalZoomTag, qcomEntries(e, h, v, validMask));
    };
    const QcomEntry main{0, 0, {32, 24, 64, 32}, {0, 0, 0, 0}};
    const QcomEntry izoom{3, 3, {48, 24, 32, 16}, {0, 0, 0, 0}};
    const Entry snapshotOn = blurlesstest::vendorInt("com.tavro.IZOOMsnapshot", 1);
    struct Case {
        const char* name;
        std::vector<V> frames;
        std::vector<int32_t> crop;
        float zoom;
        int32_t cameraId;
        const char* shiftLine;  // nullptr: no entry decides
        int32_t telTwo = 0;
    } cases[] = {
        {"the record's shift", {{record({main}, 8, 6)}}, {24, 24, 56, 48}, 2.0f, 2,
         "[outputshiftEnable:0][verticalShift=6.000000][horizonalShift=8.000000] "},
        // 8 x 256 / 128 and 6 x 192 / 64.
        {"the record's shift by the frame dimension",
         {{record({main}, 8, 6), rectifytest::vendorInts("com.tavro.diz.sat.snapshot.frameDimension", {256, 192})}},
         {32, 36, 64, 60}, 2.0f, 2, "[outputshiftEnable:0][verticalShift=18.000000][horizonalShift=16.000000] "},
        {"the frame's own shift, scaled",
         {{record({main}, 8, 6), rectifytest::vendorInts("com.tavro.snapshot.outputshift", {4, 8})}},
         {18, 24, 50, 48}, 2.0f, 2, "[outputshiftEnable:1][verticalShift=8.000000][horizonalShift=4.000000] "},
        {"the list's pair of a single frame",
         {{record({main}, 8, 6), rectifytest::vendorInts("com.tavro.snapshot.outputshift.list", {4, 8})}},
         {18, 24, 50, 48}, 2.0f, 2, "[outputshiftEnable:1][verticalShift=8.000000][horizonalShift=4.000000] "},
        // The record on frame 1 only: the pair at index 1 of the last frame's list wins over the
        // frame's own shift.
        {"the list's pair at the record's frame",
         {{}, {record({main}), rectifytest::vendorInts("com.tavro.snapshot.outputshift.list", {1, 2, 4, 8}),
               rectifytest::vendorInts("com.tavro.snapshot.outputshift", {20, 20})}},
         {18, 24, 50, 48}, 2.0f, 2, "[outputshiftEnable:1][verticalShift=8.000000][horizonalShift=4.000000] "},
        // A list without the record's frame: the frame's own shift.
        {"a list too short for the record's frame",
         {{}, {record({main}), rectifytest::vendorInts("com.tavro.snapshot.outputshift", {2, 4}),
               rectifytest::vendorInts("com.tavro.snapshot.outputshift.list", {4, 8})}},
         {17, 21, 49, 45}, 2.0f, 2, "[outputshiftEnable:1][verticalShift=4.000000][horizonalShift=2.000000] "},
        // (-20, -10, 80, 65) held to the frame.
        {"tele clamped on every side", {{record({{3, 3, {0, 0, 200, 100}, {0, 0, 0, 0}}}, -20, -10)}},
         {0, 0, 64, 48}, 0.64f, 4, "[outputshiftEnable:0][verticalShift=-10.000000][horizonalShift=-20.000000] "},
        // ((48 - 32 + 4) x 1, (24 - 16 + 2) x 1.5), sizes by 1 and 1.5; half the zoom.
        {"tele in-sensor snapshot", {{record({izoom}, 4, 2), snapshotOn}}, {20, 15, 52, 39}, 2.0f, 4,
         "[outputshiftEnable:0][verticalShift=2.000000][horizonalShift=4.000000] ", 1},
        {"tele snapshot without the two-step switch", {{record({izoom}, 4, 2), snapshotOn}}, {28, 20, 44, 32}, 4.0f,
         4, "[outputshiftEnable:0][verticalShift=2.000000][horizonalShift=4.000000] "},
        // The snapshot's size is not read by this pair.
        {"wide on wide", {{record({{2, 2, {32, 24, 0, 0}, {0, 0, 64, 32}}})}}, {16, 18, 48, 42}, 2.0f, 6,
         "[outputshiftEnable:0][verticalShift=0.000000][horizonalShift=0.000000] "},
        // Only the fourth entry marked as carrying data.
        {"the fourth entry decides",
         {{record({{1, 1, {0, 0, 0, 0}, {0, 0, 0, 0}}, {1, 2, {0, 0, 0, 0}, {0, 0, 0, 0}},
                   {2, 0, {0, 0, 0, 0}, {0, 0, 0, 0}}, main}, 0, 0, 0x8)}},
         {16, 18, 48, 42}, 2.0f, 2, "[outputshiftEnable:0][verticalShift=0.000000][horizonalShift=0.000000] "},
        {"no pair known", {{record({{1, 3, {32, 24, 64, 32}, {0, 0, 64, 32}}, {3, 0, {32, 24, 64, 32}, {0, 0, 0, 0}}})}},
         {0, 0, 0, 0}, 1.0f, 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlgoProcessData& pd = framesWith(c.frames);
        ys::state().telTwosetingIzoom = c.telTwo;
        log_.clear();
        const android::vd_yuvsr_param_t r = crop(pd);
        EXPECT_EQ(std::vector<int32_t>(r.crop, r.crop + 4), c.crop);
        EXPECT_FLOAT_EQ(r.zoomRatio, c.zoom);
        EXPECT_EQ(ys::state().params.cameraId, c.cameraId);
        if (c.shiftLine != nullptr) EXPECT_EQ(log_.exact(c.shiftLine), 1u);
        EXPECT_EQ(log_.count("[outputshiftEnable:"), c.shiftLine != nullptr ? 1u : 0u);
    }
    // The SR reference frame's record, even one marked as empty; a reference past the frames
    // leaves the search, which finds frame 1's.
    const QcomEntry corner{0, 0, {0, 0, 64, 32}, {0, 0, 0, 0}};
    struct Ref {
        const char* index;
        std::vector<int32_t> crop;
        size_t searched;  // frames the search looked at
    } refs[] = {{"0", {16, 18, 48, 42}, 0}, {"2", {0, 0, 32, 24}, 2}};
    for (const Ref& c : refs) {
        SCOPED_TRACE(c.index);
        AlgoProcessData& pd = framesWith({{record({main}, 0, 0, 0)}, {record({corner})}});
        pd.pParamsHolder->setValue("sr_ref_frame_index", c.index);
        log_.clear();
        const android::vd_yuvsr_param_t r = crop(pd);
        EXPECT_EQ(std::vector<int32_t>(r.crop, r.crop + 4), c.crop);
        EXPECT_EQ(log_.count("pData: "), c.searched);
        EXPECT_EQ(log_.count(", dataVaild: 1, index: 1"), c.searched == 2 ? 1u : 0u);
    }
    // A zero active height or width would divide by zero: no crop, zoom 1.
    for (const auto& [w, h] : {std::pair<uint32_t, uint32_t>{128, 0}, {0, 96}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        AlgoProcessData& flat = framesWith({{record({{0, 0, {32, 24, 64, 32}, {0, 0, 0, 0}, w, h}})}});
        log_.clear();
        const android::vd_yuvsr_param_t r = crop(flat);
        EXPECT_EQ(std::vector<int32_t>(r.crop, r.crop + 4), std::vector<int32_t>({0, 0, 0, 0}));
        EXPECT_FLOAT_EQ(r.zoomRatio, 1.0f);
        EXPECT_EQ(log_.exact("zoom entry 0 has a zero size, no crop"), 1u);
    }
}

// Without a record: the MediaTek scaler tag before the standard one, scaled from the 128 x 96
// active array; with in-sensor zoom the remosaic type 5 and the double step's threshold above 1
// replace the basic ratio 2 and name camera 6, any other type names camera 2.
TEST_F(YuvsrMeta, ScalerCropAndTheRemosaicType) {
    const Entry standard = rectifytest::stdInts(ANDROID_SCALER_CROP_REGION, {32, 24, 64, 48});
    const Entry inSensor = blurlesstest::vendorInt("com.tavro.preview.inSensorZoom.en", 1);
    const auto type = [](int32_t t) { return blurlesstest::vendorInt("com.tavro.remosaic.type", t); };
    struct Case {
        const char* name;
        std::vector<Entry> meta;
        int32_t twice;
        float threshold;
        std::vector<int32_t> crop;
        float zoom;
        int32_t cameraId;
        float ratio;
        bool mtkScaler = false;  // the MediaTek scaler tag is used
    } cases[] = {
        {"the MediaTek scaler tag",
         {rectifytest::vendorInts("com.mediatek.control.capture.scalerCropRegion", {16, 12, 64, 48}), standard}, 0,
         0.0f, {8, 6, 40, 30}, 2.0f, 2, 2.0f, true},
        {"a MediaTek scaler tag of two values",
         {rectifytest::vendorInts("com.mediatek.control.capture.scalerCropRegion", {16, 12}), standard}, 0, 0.0f,
         {16, 12, 48, 36}, 2.0f, 2, 2.0f},
        {"an empty scaler crop", {rectifytest::stdInts(ANDROID_SCALER_CROP_REGION, {16, 12, 0, 0})}, 0, 0.0f,
         {8, 6, 8, 6}, 1.0f, 2, 2.0f},
        // (16, 12, 48, 36) widened by 2, or by 4.
        {"type 3, double step", {standard, inSensor, type(3)}, 1, 4.0f, {0, 0, 64, 48}, 1.0f, 2, 2.0f},
        {"type 5, double step", {standard, inSensor, type(5)}, 1, 4.0f, {-32, -24, 96, 72}, 0.5f, 6, 4.0f},
        {"type 5 without the double step", {standard, inSensor, type(5)}, 0, 4.0f, {0, 0, 64, 48}, 1.0f, 2, 2.0f},
        {"type 5, threshold 1", {standard, inSensor, type(5)}, 1, 1.0f, {0, 0, 64, 48}, 1.0f, 2, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DIZJsonParser::setJsonFloats("com.tavro.yuvsr.insensorzoombasicratio", {2.0f}, "");
        DIZJsonParser::setJsonInts("com.tavro.double.insensorzoom.support", {c.twice});
        DIZJsonParser::setJsonFloats("com.tavro.secend.insensorzoom.threshold", {c.threshold}, "");
        ys::state().inSensorZoomBasicRatio = 2.0f;
        AlgoProcessData& pd = request(c.meta);
        log_.clear();
        const android::vd_yuvsr_param_t r = crop(pd);
        EXPECT_EQ(std::vector<int32_t>(r.crop, r.crop + 4), c.crop);
        EXPECT_FLOAT_EQ(r.zoomRatio, c.zoom);
        EXPECT_EQ(ys::state().params.cameraId, c.cameraId);
        EXPECT_FLOAT_EQ(ys::state().inSensorZoomBasicRatio, c.ratio);
        EXPECT_EQ(log_.exact("get metadata scalerCropRegion: fail"), c.mtkScaler ? 0u : 1u);
    }

    // The reference frame is a frame of the request, the first included.
    struct Ref {
        const char* index;
        int frameNum;
        const char* line;
    } refs[] = {{"0", 2, "get ref Frame, Frame 0"}, {"1", 1, "get ref Frame fail"}};
    for (const Ref& c : refs) {
        SCOPED_TRACE(c.index);
        AlgoProcessData& pd = request({standard}, 2);
        pd.pParamsHolder->setValue("ref_frame_index", c.index);
        pd.frameNum = c.frameNum;
        log_.clear();
        crop(pd);
        pd.frameNum = 2;
        EXPECT_EQ(log_.exact(c.line), 1u);
    }
}

// MediaTek without the ISP 6s cut: the rectangle scaled from the input's full size (128 x 64)
// and moved by the EIS shift; with in-sensor zoom widened by the basic ratio, the zoom ratio
// counting as 1 when the request has none.
TEST_F(YuvsrMeta, MediatekRecordScaledFromTheFullSize) {
    android::setPlatform(2);
    DIZJsonParser::setJsonInts("com.tavro.diz.yuvsr.mtk.isp6s.crop", {0});
    DIZJsonParser::setJsonInts("com.tavro.yuvsr.center.crop", {0});
    DIZJsonParser::setJsonFloats("com.tavro.yuvsr.insensorzoombasicratio", {2.0f}, "");
    DIZJsonParser::setJsonInts("com.tavro.double.insensorzoom.support", {1});
    DIZJsonParser::setJsonFloats("com.tavro.secend.insensorzoom.threshold", {1.5f}, "");
    std::vector<uint8_t> mtk = mtkRecord({5, 3, 5}, {40, 32, 24, 16}, {128, 64});
    const Entry record = blurlesstest::vendorBytes("com.tavro.diz.optical.zoom.param", mtk);
    const Entry eis = rectifytest::vendorInts("com.tavro.display.eis.shift", {3, 2});
    // 64 x 40 / 128 + 3, 48 x 32 / 64 + 2; sizes 24 x 64 / 128 and 16 x 48 / 64.
    AlgoProcessData& plain = request({record, eis});
    log_.clear();
    android::vd_yuvsr_param_t r = crop(plain);
    EXPECT_EQ(std::vector<int32_t>(r.crop, r.crop + 4), std::vector<int32_t>({23, 26, 35, 38}));
    EXPECT_EQ(log_.exact("mtk cropRegion: left:23,top:26,width:12,height:12 pInputMetaOpticalzoom->numInputs: 1"), 1u);
    EXPECT_FLOAT_EQ(r.zoomRatio, 0.0f);
    EXPECT_EQ(log_.count("reset insensor zoom crop region"), 0u);

    AlgoProcessData& widened = request({record, eis, blurlesstest::vendorInt("com.tavro.preview.inSensorZoom.en", 1)});
    log_.clear();
    r = crop(widened);
    EXPECT_EQ(std::vector<int32_t>(r.crop, r.crop + 4), std::vector<int32_t>({17, 20, 41, 44}));
    EXPECT_EQ(log_.exact("current zoom Ratio is 1.000000"), 1u);
    EXPECT_FLOAT_EQ(ys::state().inSensorZoomBasicRatio, 2.0f);

    // Without the record: the Qualcomm path on the scaler crop.
    AlgoProcessData& none = request({rectifytest::stdInts(ANDROID_SCALER_CROP_REGION, {32, 24, 64, 48})});
    log_.clear();
    r = crop(none);
    EXPECT_EQ(std::vector<int32_t>(r.crop, r.crop + 4), std::vector<int32_t>({16, 12, 48, 36}));
    EXPECT_EQ(log_.exact("GetMetaData 'com.tavro.InputMetadataOpticalZoomDIZ' failed"), 1u);

    // A record of its header alone holds no input: an empty rectangle at the EIS shift, the
    // header's input count logged.
    mtk.resize(12);
    AlgoProcessData& header = request({blurlesstest::vendorBytes("com.tavro.diz.optical.zoom.param", mtk), eis});
    log_.clear();
    r = crop(header);
    EXPECT_EQ(std::vector<int32_t>(r.crop, r.crop + 4), std::vector<int32_t>({3, 2, 3, 2}));
    EXPECT_EQ(log_.exact("mtk cropRegion: left:3,top:2,width:0,height:0 pInputMetaOpticalzoom->numInputs: 1"), 1u);
}

// The sensor-mode list is indexed by the master pipeline's camera index; its -1 reads as 0.
// Frame 0 without metadata stops before any tag is read.
TEST_F(YuvsrMeta, SensorModeListByThePipelineIndex) {
    const auto pipeline = [](int32_t v) {
        return blurlesstest::vendorInt("com.tavro.diz.sat.snapshot.master.pipeline", v);
    };
    const Entry list = rectifytest::vendorInts("com.tavro.sensor.mode.list", {7, 9, -1, 5});
    const auto tag = [](const char* name, int32_t v) { return blurlesstest::vendorInt(name, v); };
    struct Case {
        const char* name;
        std::vector<Entry> tags;
        int logicCameraId;
        int32_t mode;
        bool listed;  // the mode came from the list
    } cases[] = {
        {"pipeline 1", {pipeline(1), list}, 0, 7, true},
        {"pipeline 0", {pipeline(0), list}, 0, 0, true},
        {"pipeline 2", {pipeline(2), list}, 0, 5, true},
        {"pipeline 5 names no camera", {pipeline(5), list}, 0, 0, false},
        {"no pipeline: the logical camera", {list}, 3, 5, true},
        {"an index past the list", {pipeline(2), rectifytest::vendorInts("com.tavro.sensor.mode.list", {7, 9, -1})}, 0,
         0, false},
        // Without a list the in-sensor-zoom switch decides.
        {"the MediaTek in-sensor mode", {tag("com.mediatek.control.capture.inSensorZoom.mode", 1)}, 0, 1, false},
        {"the in-sensor switch", {tag("com.tavro.capture.insensorzoom.en", 1)}, 0, 1, false},
        {"the seamless remosaic", {tag("com.mediatek.control.capture.seamless.remosaicenable", 1)}, 0, 1, false},
        {"the seamless remosaic off", {tag("com.mediatek.control.capture.seamless.remosaicenable", 0)}, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Entry> meta = {rectifytest::stdInts(ANDROID_SCALER_CROP_REGION, {32, 24, 64, 48})};
        meta.insert(meta.end(), c.tags.begin(), c.tags.end());
        AlgoProcessData& pd = request(meta);
        pd.logicCameraId = c.logicCameraId;
        log_.clear();
        crop(pd);
        EXPECT_EQ(log_.exact("izoom from sensormodelist " + std::to_string(c.mode)), c.listed ? 1u : 0u);
        EXPECT_EQ(log_.exact("superphoto: inSensorZoomEnable=" + std::to_string(c.mode)), 1u);
        EXPECT_EQ(log_.exact("com.tavro.sensor.mode.list is null or cameraId is -1"), c.listed ? 0u : 1u);
    }
    AlgoProcessData& bare = request({rectifytest::stdInts(ANDROID_SCALER_CROP_REGION, {32, 24, 64, 48})});
    camera_metadata* meta = bare.logicMeta[0];
    bare.logicMeta[0] = nullptr;
    log_.clear();
    crop(bare);
    bare.logicMeta[0] = meta;
    EXPECT_EQ(log_.exact("meta is nullptr, return"), 1u);
    EXPECT_EQ(log_.count("superphoto"), 0u);
}

TEST_F(YuvsrMeta, CropFromTheScalerAndTheMediatekRecord) {
    // No record: the scaler crop scaled to the frame, widened by 2 for in-sensor zoom.
    // The metadata of frame 1, named as the reference, is read.
    AlgoProcessData& pd = request({rectifytest::stdInts(ANDROID_SCALER_CROP_REGION, {32, 24, 64, 48}),
                                   blurlesstest::vendorInt("com.tavro.preview.inSensorZoom.en", 1)}, 2);
    pd.pParamsHolder->setValue("ref_frame_index", "1");
    log_.clear();
    android::vd_yuvsr_param_t r = crop(pd);
    EXPECT_EQ(std::vector<int32_t>(r.crop, r.crop + 4), std::vector<int32_t>({0, 0, 64, 48}));
    EXPECT_FLOAT_EQ(r.zoomRatio, 1.0f);
    EXPECT_EQ(ys::state().params.inSensorZoomEnable, 1);
    for (const char* line : {"com.mediatek.control.capture.seamless.remosaicenable vendorTAG is null",
                             "com.tavro.diz.sat.snapshot.master.pipeline is null",
                             "com.tavro.sensor.mode.list is null or cameraId is -1",
                             "superphoto: inSensorZoomEnable=1",
                             "state_izoom_snapshot vendorTAG is null, g_isSupportIzoom is 0",
                             "get ref Frame, Frame 1", "get metadata scalerCropRegion: fail",
                             "reset insensor zoom crop region", "get insensorzoombasicratio failed!",
                             "com.tavro.remosaic.type vendorTAG is null", "g_InSensorZoomBasicRatio 2.000000",
                             "rectify crop region(32, 24, 64, 48)", "com.tavro.display.eis.shift is NULL",
                             "GetMetaData 'com.tavro.InputMetadataOpticalZoomDIZ' failed"})
        EXPECT_EQ(log_.exact(line), 1u) << line;
    EXPECT_EQ(log_.exact("get ref Frame fail"), 0u);
    EXPECT_EQ(log_.count("remosaicType="), 0u);
    // The remosaic type of the reference frame is logged when it is there.
    AlgoProcessData& typed = request({rectifytest::stdInts(ANDROID_SCALER_CROP_REGION, {32, 24, 64, 48}),
                                      blurlesstest::vendorInt("com.tavro.preview.inSensorZoom.en", 1),
                                      blurlesstest::vendorInt("com.tavro.remosaic.type", 3)});
    log_.clear();
    crop(typed);
    EXPECT_EQ(log_.exact("remosaicType=3"), 1u);
    EXPECT_EQ(log_.exact("com.tavro.remosaic.type vendorTAG is null"), 0u);

    // No scaler crop at all: an empty rectangle; no static metadata: nothing is read.
    AlgoProcessData& bare = request({});
    log_.clear();
    r = crop(bare);
    EXPECT_EQ(log_.exact("get ref Frame fail"), 1u);
    EXPECT_EQ(log_.exact("GetMetaData ANDROID_SCALER_CROP_REGION failed"), 1u);
    EXPECT_EQ(std::vector<int32_t>(r.crop, r.crop + 4), std::vector<int32_t>({0, 0, 0, 0}));
    EXPECT_FLOAT_EQ(r.zoomRatio, 1.0f);
    bare.staticMetadata = nullptr;
    log_.clear();
    crop(bare);
    EXPECT_EQ(log_.exact("staticMetadata is nullptr!!!"), 1u);
    EXPECT_EQ(log_.count("superphoto"), 0u);
    // Without a request the record is left as it came.
    android::vd_yuvsr_param_t untouched;
    std::memset(&untouched, 0, sizeof(untouched));
    DizBufferPlanes view;
    android::getCropRect(&untouched, nullptr, view);
    EXPECT_EQ(untouched.width, 0);
    camera_metadata* noActive = blurlesstest::metadataOf({});
    bare.staticMetadata = noActive;
    log_.clear();
    crop(bare);
    DIZMemTrace::Native::free(noActive, "test", __LINE__);
    EXPECT_EQ(log_.exact("GetMetaData 'android.sensor.info.activeArraySize' failed"), 1u);
    EXPECT_EQ(log_.count("superphoto"), 0u);

    // MediaTek, ISP 6s crop: the rectangle is cut at the image.
    android::setPlatform(2);
    DIZJsonParser::setJsonInts("com.tavro.diz.yuvsr.mtk.isp6s.crop", {1});
    // The master input's role names the SR camera: 3 is 4, 1 is 6, 2 is 2.
    std::vector<uint8_t> mtk(12 + 136, 0);
    mtk[4] = 1;
    const int32_t rect[4] = {40, 30, 64, 48};
    std::memcpy(mtk.data() + 40, rect, 16);
    const uint32_t full[2] = {64, 48};
    std::memcpy(mtk.data() + 100, full, 8);
    for (const auto [role, cameraId] : {std::pair{3, 4}, std::pair{1, 6}, std::pair{2, 2}}) {
        SCOPED_TRACE(role);
        const int32_t ids[3] = {5, role, 5};  // camera, role, master
        std::memcpy(mtk.data() + 12, ids, 12);
        AlgoProcessData& m = request({blurlesstest::vendorBytes("com.tavro.diz.optical.zoom.param", mtk)});
        log_.clear();
        r = crop(m);
        EXPECT_EQ(std::vector<int32_t>(r.crop, r.crop + 4), std::vector<int32_t>({40, 30, 64, 48}));
        EXPECT_EQ(log_.exact("mtk cropRegion: left:40,top:30,width:24,height:18 pInputMetaOpticalzoom->numInputs: 1"),
                  1u);
        EXPECT_FLOAT_EQ(r.zoomRatio, 0.0f);
        EXPECT_EQ(ys::state().params.cameraId, cameraId);
    }

    // The master is the second input: its rectangle and its full size (128 x 96) make the crop;
    // each input's role sets the camera id on the way (role 1: 6, then role 3: 4).
    std::vector<uint8_t> two(12 + 2 * 136, 0);
    two[4] = 2;
    const int32_t first[3] = {5, 1, 7}, master[3] = {7, 3, 7};
    std::memcpy(two.data() + 12, first, 12);
    std::memcpy(two.data() + 12 + 136, master, 12);
    const int32_t firstRect[4] = {0, 0, 10, 10};
    std::memcpy(two.data() + 40, firstRect, 16);
    std::memcpy(two.data() + 40 + 136, rect, 16);
    std::memcpy(two.data() + 100, full, 8);
    const uint32_t masterFull[2] = {128, 96};
    std::memcpy(two.data() + 100 + 136, masterFull, 8);
    AlgoProcessData& m2 = request({blurlesstest::vendorBytes("com.tavro.diz.optical.zoom.param", two)});
    log_.clear();
    r = crop(m2);
    // (40 - (128 - 64) / 2, 30 - (96 - 48) / 2), then 64 + 8 and 48 + 6 cut at the image.
    EXPECT_EQ(std::vector<int32_t>(r.crop, r.crop + 4), std::vector<int32_t>({8, 6, 64, 48}));
    EXPECT_EQ(log_.exact("mtk cropRegion: left:8,top:6,width:56,height:42 pInputMetaOpticalzoom->numInputs: 2"), 1u);
    EXPECT_EQ(ys::state().params.cameraId, 4);

    // Every input the count names is searched: nine inputs, the master the last (role 2: 2).
    std::vector<uint8_t> nine(12 + 9 * 136, 0);
    nine[4] = 9;
    for (int i = 0; i < 9; ++i) {
        const int32_t ids[3] = {i < 8 ? 5 : 7, i < 8 ? 0 : 2, 7};
        std::memcpy(nine.data() + 12 + 136 * i, ids, 12);
    }
    std::memcpy(nine.data() + 40 + 136 * 8, rect, 16);
    std::memcpy(nine.data() + 100 + 136 * 8, full, 8);
    AlgoProcessData& m9 = request({blurlesstest::vendorBytes("com.tavro.diz.optical.zoom.param", nine)});
    log_.clear();
    r = crop(m9);
    EXPECT_EQ(std::vector<int32_t>(r.crop, r.crop + 4), std::vector<int32_t>({40, 30, 64, 48}));
    EXPECT_EQ(log_.exact("mtk cropRegion: left:40,top:30,width:24,height:18 pInputMetaOpticalzoom->numInputs: 9"), 1u);
    EXPECT_EQ(ys::state().params.cameraId, 2);

    // Re-centred on the full size when the centre crop is tuned on and the frame carries an EIS
    // shift: left = (128 - 64) / 2, top = (96 - 48) / 2 before the ISP 6s cut.
    DIZJsonParser::setJsonInts("com.tavro.yuvsr.center.crop", {1});
    AlgoProcessData& centred = request({blurlesstest::vendorBytes("com.tavro.diz.optical.zoom.param", two),
                                        rectifytest::vendorInts("com.tavro.display.eis.shift", {3, 2})});
    r = crop(centred);
    EXPECT_EQ(std::vector<int32_t>(r.crop, r.crop + 4), std::vector<int32_t>({0, 0, 64, 48}));
    EXPECT_EQ(ys::state().eisShiftValid, 1);
    // Without the shift the next run keeps the record's rectangle.
    AlgoProcessData& unshifted = request({blurlesstest::vendorBytes("com.tavro.diz.optical.zoom.param", two)});
    r = crop(unshifted);
    EXPECT_EQ(std::vector<int32_t>(r.crop, r.crop + 4), std::vector<int32_t>({8, 6, 64, 48}));
    EXPECT_EQ(ys::state().eisShiftValid, 0);

    // A record shorter than its inputs holds none of them.
    android::InputMetadataOpticalZoomMTK z;
    EXPECT_TRUE(android::readZoomRecordMTK(mtk.data(), 100, &z));
    EXPECT_EQ(z.count, 0);
    EXPECT_FALSE(android::readZoomRecordMTK(mtk.data(), 11, &z));
    // Inputs past the record's count are not read, though the bytes hold them.
    std::vector<uint8_t> more = mtk;
    more.resize(12 + 2 * 136, 0x11);
    more[4] = 1;
    ASSERT_TRUE(android::readZoomRecordMTK(more.data(), more.size(), &z));
    EXPECT_EQ(z.count, 1);
    EXPECT_EQ(z.inputs[1].cameraId, 0);
    // An input the record does not hold leaves the rectangle.
    ASSERT_TRUE(android::readZoomRecordMTK(mtk.data(), mtk.size(), &z));
    APSRECT kept{1, 2, 3, 4};
    android::getSrCropRegion(&z, kept, z.count);
    EXPECT_EQ(std::vector<uint32_t>({kept.left, kept.top, kept.width, kept.height}), std::vector<uint32_t>({1, 2, 3, 4}));
}

// The in-sensor-zoom snapshot state: the frame's tag when present, else izoom support with the
// bracket mode 12.
TEST_F(YuvsrMeta, InSensorZoomSnapshotState) {
    struct Case {
        const char* name;
        int snapshot;  // -1: no tag
        bool support;
        const char* bracket;
        bool izoom;
    } cases[] = {
        {"support in bracket mode 12", -1, true, "12", true},
        {"support in bracket mode 11", -1, true, "11", false},
        {"bracket mode 12 without support", -1, false, "12", false},
        {"the frame's snapshot tag", 1, false, "0", true},
        {"the frame's snapshot tag at 0", 0, true, "12", false},
        {"a snapshot value past a byte", 256, false, "0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DIZJsonParser::clearJsonValues();
        if (c.support) DIZJsonParser::setJsonInts("com.tavro.diz.yuvsr.izoom.support", {1});
        std::vector<Entry> meta = {rectifytest::stdInts(ANDROID_SCALER_CROP_REGION, {32, 24, 64, 48})};
        if (c.snapshot >= 0) meta.push_back(blurlesstest::vendorInt("com.tavro.IZOOMsnapshot", c.snapshot));
        AlgoProcessData& pd = request(meta);
        pd.pParamsHolder->setValue("decision_bracket_mode", c.bracket);
        const android::vd_yuvsr_param_t r = crop(pd);
        EXPECT_EQ(ys::state().isSupportIzoom, c.izoom);
        EXPECT_EQ(r.izoomSnapshot, c.snapshot > 0 ? c.snapshot : 0);
    }
}

// In-sensor zoom on the MediaTek record with the doubled in-sensor zoom supported: the second
// threshold becomes the basic ratio once the zoom reaches it.
TEST_F(YuvsrMeta, SecondInSensorThresholdReplacesTheBasicRatioFromItsZoom) {
    struct Case {
        const char* zoom;
        bool twice;
        float ratio;
    } cases[] = {{"3.5", true, 2.0f}, {"4.0", true, 4.0f}, {"4.5", true, 4.0f}, {"4.0", false, 2.0f}};
    android::setPlatform(2);
    const std::vector<uint8_t> mtk = mtkRecord({5, 3, 5}, {16, 12, 48, 36}, {64, 48});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zoom) + (c.twice ? " twice" : ""));
        DIZJsonParser::setJsonFloats("com.tavro.yuvsr.insensorzoombasicratio", {2.0f}, "");
        DIZJsonParser::setJsonInts("com.tavro.double.insensorzoom.support", {c.twice ? 1 : 0});
        DIZJsonParser::setJsonFloats("com.tavro.secend.insensorzoom.threshold", {4.0f}, "");
        AlgoProcessData& m = request({blurlesstest::vendorBytes("com.tavro.diz.optical.zoom.param", mtk),
                                      blurlesstest::vendorInt("com.tavro.preview.inSensorZoom.en", 1)});
        m.pParamsHolder->setValue("zoom_ratio", c.zoom);
        log_.clear();
        crop(m);
        EXPECT_FLOAT_EQ(ys::state().inSensorZoomBasicRatio, c.ratio);
        EXPECT_EQ(log_.exact("reset insensor zoom crop region"), 1u);
        EXPECT_EQ(log_.exact("current zoom Ratio is " + std::to_string(std::stof(c.zoom))), 1u);
    }
}

}  // namespace
