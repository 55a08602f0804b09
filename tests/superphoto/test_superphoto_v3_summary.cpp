// The capture summary of the engine interface: ISO, sensors, in-sensor zoom, sensor name, the
// early ends, the multi-camera zoom record and the crop region.
#include "SuperphotoV3RulesFixture.h"

namespace {

using namespace sp3test;

TEST_F(SuperphotoV3Rules, SummaryGainsSensorsAndInSensorZoom) {
    using blurlesstest::vendorFloat;
    using blurlesstest::vendorInt;
    auto p = summary({vendorFloat("com.qti.stats_control.aec_short_gain", 1.5f),
                      vendorFloat("com.qti.stats_control.drc_gain", 2.0f),
                      vendorFloat("com.qti.stats_control.dark_boost_gain", 1.2f),
                      rectifytest::vendorInts("com.tavro.diz.sat.snapshot.sensors.mask", {1, 1}),
                      vendorFloat("com.tavro.gyroSqrCutom", 0.25f)},
                     8);
    EXPECT_EQ(p.iso, 360);
    EXPECT_EQ(p.frameCount, 4);
    EXPECT_FLOAT_EQ(p.gyro[7], 0.25f);  // all eight frames read
    EXPECT_FALSE(p.seamlessRemosaic);
    EXPECT_FALSE(sp3::state().isSupportIzoom);
    EXPECT_EQ(log_.exact("superphoto:aec_short_gain: 1.500000"), 1u);
    EXPECT_EQ(log_.exact("superphoto:adrc_gain: 2.00"), 1u);
    EXPECT_EQ(log_.exact("superphoto:dark_boost_gain: 1.20"), 1u);
    EXPECT_EQ(log_.exact("aecShotGainThreshold: 0.900000, darkBoostGainThreshold: 0.900000"), 1u);
    for (const char* line : {"rectify sensorArray(0, 0, 128, 96)", "superphoto: captureCount=4, sensorNum=2",
                             "facecount vendorTAG is null", "state_izoom_snapshot vendorTAG is null",
                             "supersensor state_pipeline vendorTAG is null",
                             "GetMetaData 'com.tavro.InputMetadataOpticalZoomDIZ' failed",
                             "get metadata scalerCropRegion: fail", "GetMetaData ANDROID_SCALER_CROP_REGION failed"})
        EXPECT_EQ(log_.exact(line), 1u) << line;
    // The record search went over all eight frames and found none.
    EXPECT_EQ(log_.around("pData: ", ", size: 0, dataVaild: 0, index: 7"), 1u);
    EXPECT_EQ(log_.exact("com.mediatek.control.capture.inSensorZoom.mode vendorTAG is null"), 1u);
    EXPECT_EQ(log_.exact("com.mediatek.control.capture.seamless.remosaicenable vendorTAG is null"), 1u);
    EXPECT_EQ(log_.exact(std::string("com.tavro.SensorName sensorName ") + blurlesstest::kSensor), 1u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(log_.exact("com.tavro.gyroSqrCutom index:" + std::to_string(i) + ", : 0.250000"), 1u) << i;
    EXPECT_EQ(log_.exact("com.tavro.gyroSqrCutom is null"), 0u);
    EXPECT_EQ(p.masterPipeline, -1);
    EXPECT_STREQ(p.sensorName, blurlesstest::kSensor);
    // No record and no crop region: zoom 1, no crop.
    EXPECT_FLOAT_EQ(p.zoomRatio, 1.0f);
    EXPECT_EQ(std::vector<int>(p.crop, p.crop + 4), std::vector<int>({0, 0, 0, 0}));
    log_.clear();
    p = summary({vendorFloat("com.qti.stats_control.aec_short_gain", 0.9f),
                 vendorFloat("com.qti.stats_control.dark_boost_gain", 2.0f), vendorInt("com.qti.stats_control.aec_face_num", 2),
                 vendorInt("com.tavro.IZOOMsnapshot", 1), vendorInt("com.tavro.diz.sat.snapshot.master.pipeline", 3)},
                5, {0, 0, 128, 96}, {{"capture_feature_type", "57"}, {"capture_mfnr_num", "9"}});
    EXPECT_EQ(p.iso, 100);
    EXPECT_EQ(p.frameCount, 5);  // held to the frames
    EXPECT_EQ(log_.exact("superphoto:facecount:2"), 1u);
    EXPECT_EQ(log_.exact("superphoto:_IZOOMsnapshot:1"), 1u);
    EXPECT_TRUE(sp3::state().isSupportIzoom);
    EXPECT_EQ(log_.exact("supersensor:_pipeline:3"), 1u);
    EXPECT_EQ(log_.exact("com.tavro.gyroSqrCutom is null"), 5u);
    EXPECT_EQ(log_.exact("diz.sat.snapshot.sensors.mask vendorTAG is null"), 1u);
    EXPECT_EQ(log_.exact("adrc_gain vendorTAG is null"), 1u);
    // Zoom HDR: the burst is the "capture_mfnr_num" frames of the request.
    log_.clear();
    p = summary({}, 8, {0, 0, 128, 96}, {{"capture_feature_type", "57"}, {"capture_mfnr_num", "5"}});
    EXPECT_EQ(p.frameCount, 5);
    EXPECT_EQ(log_.exact("com.tavro.gyroSqrCutom is null"), 5u);
    // Seamless remosaic turns the in-sensor flag on.
    log_.clear();
    p = summary({vendorInt("com.mediatek.control.capture.seamless.remosaicenable", 1)});
    EXPECT_EQ(log_.exact("superphoto: seamlessRemosaicEnable=1 inSensorZoomEnable=1"), 1u);
    EXPECT_EQ(log_.exact("com.mediatek.control.capture.seamless.remosaicenable vendorTAG is null"), 0u);
    EXPECT_TRUE(p.seamlessRemosaic);
    EXPECT_FALSE(sp3::state().isSupportIzoom);  // the latest capture's, without the snapshot tag
    EXPECT_EQ(log_.exact("aec_short_gain vendorTAG is null"), 1u);
    EXPECT_EQ(log_.exact("dark_boost_gain vendorTAG is null"), 1u);
    p = summary({vendorInt("com.mediatek.control.capture.seamless.remosaicenable", 0)});
    EXPECT_EQ(log_.exact("superphoto: seamlessRemosaicEnable=0 inSensorZoomEnable=0"), 1u);
    EXPECT_FALSE(p.seamlessRemosaic);
    // The sensor name: at most 63 characters, the field terminated; a missing one is logged.
    const std::string longName(70, 'S');
    struct NameCase {
        std::vector<Entry> common;
        std::string name, line;
    } names[] = {
        {{blurlesstest::sensorName(longName)}, longName.substr(0, 63), "com.tavro.SensorName sensorName " + longName.substr(0, 63)},
        {{}, "", "sensorName vendorTAG is null "},
    };
    for (const NameCase& c : names) {
        SCOPED_TRACE(c.line);
        log_.clear();
        p = summaryOf({{}}, c.common);
        EXPECT_EQ(std::string(p.sensorName, strnlen(p.sensorName, sizeof(p.sensorName))), c.name);
        EXPECT_EQ(log_.exact(c.line), 1u);
    }
    // A zero active width or height scales its crop values to 0.
    p = summary({rectifytest::stdInts(ANDROID_SCALER_CROP_REGION, {32, 24, 64, 48})}, 1, {0, 0, 0, 96});
    EXPECT_EQ(std::vector<int>(p.crop, p.crop + 4), std::vector<int>({0, 12, 0, 36}));
    p = summary({rectifytest::stdInts(ANDROID_SCALER_CROP_REGION, {32, 24, 64, 48})}, 1, {0, 0, 128, 0});
    EXPECT_EQ(std::vector<int>(p.crop, p.crop + 4), std::vector<int>({16, 0, 48, 0}));
    // The dark-boost threshold is strict too.
    p = summary({vendorFloat("com.qti.stats_control.aec_short_gain", 1.5f), vendorFloat("com.qti.stats_control.drc_gain", 2.0f),
                 vendorFloat("com.qti.stats_control.dark_boost_gain", 0.9f)});
    EXPECT_EQ(p.iso, 100);
    // The sensors' sum is signed: a negative one divides too.
    p = summary({rectifytest::vendorInts("com.tavro.diz.sat.snapshot.sensors.mask", {-1, -1})}, 8);
    EXPECT_EQ(p.frameCount, -4);
    // The platform's four-value scaler crop serves without the standard one.
    p = summary({rectifytest::vendorInts("com.mediatek.control.capture.scalerCropRegion", {32, 24, 64, 48})}, 1,
                {0, 0, 128, 96});
    EXPECT_EQ(std::vector<int>(p.crop, p.crop + 4), std::vector<int>({16, 12, 48, 36}));

    // The in-sensor flag from the mode list without any in-sensor key: the doubled crop.
    log_.clear();
    p = summary({rectifytest::vendorInts("com.tavro.sensor.mode.list", {2, 0}),
                 rectifytest::stdInts(ANDROID_SCALER_CROP_REGION, {32, 24, 64, 48})});
    EXPECT_EQ(std::vector<int>(p.crop, p.crop + 4), std::vector<int>({0, 0, 64, 48}));
    for (const char* line :
         {"izoom from sensormodelist 2", "rectify crop region(32, 24, 64, 48)", "reset insensor zoom crop region",
          "com.tavro.remosaic.type vendorTAG is null", "com.tavro.zoom.ratio 1.000000, preview_iso:100",
          "com.tavro.double.insensorzoom.support failed!", "com.tavro.secend.insensorzoom.threshold !",
          "get abNormalInSensorZoomBasicRatio failed!",
          "input: width_64, height_48. rectify snapshotCropRegion or pipelineCropRegion: left_0, top_0, right_64, "
          "bottom_48. zoomRation:1.000000"})
        EXPECT_EQ(log_.exact(line), 1u) << line;
    // The logical camera id picks the list's value, the first one past the list's end; -1 reads
    // as 0, also over the in-sensor zoom mode.
    struct ModeCase {
        std::vector<int32_t> list;
        int camera;
        const char* line;
    } modeCases[] = {
        {{0, 3}, 1, "izoom from sensormodelist 3"},
        {{5, 3}, 2, "izoom from sensormodelist 5"},
        {{-1, 3}, 0, "izoom from sensormodelist 0"},
    };
    for (const ModeCase& c : modeCases) {
        SCOPED_TRACE(c.line);
        log_.clear();
        summary({rectifytest::vendorInts("com.tavro.sensor.mode.list", c.list),
                 vendorInt("com.mediatek.control.capture.inSensorZoom.mode", 1)},
                1, {0, 0, 128, 96}, {}, c.camera);
        EXPECT_EQ(log_.exact(c.line), 1u);
        EXPECT_EQ(log_.exact("superphoto: inSensorZoomEnable=1"), 1u);
    }

    // The doubled in-sensor crop: remosaic 4 below its base ratio keeps it, beyond it no crop.
    DIZJsonParser::setJsonInts("com.tavro.double.insensorzoom.support", {1});
    DIZJsonParser::setJsonFloats("com.tavro.secend.insensorzoom.threshold", {3.0f});
    struct Case {
        const char* zoom;
        std::vector<int> crop;
        float ratio;
        bool base = true;  // the base ratio given; else missing, read as 2
        float baseRatio = 2.0f;
        int remosaic = 4;
    } cases[] = {{"1.5", {0, 0, 64, 48}, 1.0f}, {"2.5", {-1, -1, -1, -1}, 1.25f}, {"2.5", {-1, -1, -1, -1}, 1.25f, false},
                 // Remosaic 5 goes by the second threshold 3: 3.6 / 3.
                 {"3.6", {-1, -1, -1, -1}, 1.2f, true, 2.0f, 5},
                 // A base ratio of 1.0 is not above 1.0: no decision, the doubled crop stays.
                 {"2.5", {0, 0, 64, 48}, 1.0f, true, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zoom) + (c.base ? "" : " without base ratio") + ", base " +
                     std::to_string(c.baseRatio) + ", remosaic " + std::to_string(c.remosaic));
        if (c.base)
            DIZJsonParser::setJsonFloats("com.tavro.yuvsr.insensorzoombasicratio", {c.baseRatio});
        else
            DIZJsonParser::removeJsonValue("com.tavro.yuvsr.insensorzoombasicratio");
        log_.clear();
        p = summary({rectifytest::vendorInts("com.tavro.sensor.mode.list", {2, 0}),
                     vendorInt("com.tavro.remosaic.type", c.remosaic),
                     rectifytest::stdInts(ANDROID_SCALER_CROP_REGION, {32, 24, 64, 48})},
                    1, {0, 0, 128, 96}, {{"zoom_ratio", c.zoom}});
        EXPECT_EQ(std::vector<int>(p.crop, p.crop + 4), c.crop);
        EXPECT_FLOAT_EQ(p.zoomRatio, c.ratio);
        EXPECT_EQ(log_.exact("remosaicType=" + std::to_string(c.remosaic)), 1u);
        EXPECT_EQ(log_.exact("com.tavro.double.insensorzoom.support failed!"), 0u);
        EXPECT_EQ(log_.exact("com.tavro.secend.insensorzoom.threshold !"), 0u);
        EXPECT_EQ(log_.exact("get insensorzoombasicratio failed!"), c.base ? 0u : 1u);
        // The zoom is read only where a decision takes it.
        EXPECT_EQ(log_.exact("currentZoomRatio " + std::to_string(std::stod(c.zoom))), c.baseRatio > 1.0f ? 1u : 0u);
    }
    DIZJsonParser::setJsonFloats("com.tavro.yuvsr.insensorzoombasicratio", {2.0f});
    // A second threshold equal to the base ratio is not above it: no decision, the doubled crop stays.
    DIZJsonParser::setJsonFloats("com.tavro.secend.insensorzoom.threshold", {2.0f});
    p = summary({rectifytest::vendorInts("com.tavro.sensor.mode.list", {2, 0}),
                 vendorInt("com.tavro.remosaic.type", 4), rectifytest::stdInts(ANDROID_SCALER_CROP_REGION, {32, 24, 64, 48})},
                1, {0, 0, 128, 96}, {{"zoom_ratio", "2.5"}});
    EXPECT_EQ(std::vector<int>(p.crop, p.crop + 4), std::vector<int>({0, 0, 64, 48}));
    EXPECT_FLOAT_EQ(p.zoomRatio, 1.0f);
    DIZJsonParser::setJsonFloats("com.tavro.secend.insensorzoom.threshold", {3.0f});
    // Four in-sensor factors (x0, x1, x2, x3) take the place of the doubling: the crop
    // (16, 12, 48, 36) becomes (16 x 2 - 10, 12 x 2 - 6, 48 x 2 - 10, 36 x 2 - 6).
    DIZJsonParser::setJsonInts("com.tavro.diz.inSensorZoom.Xin1", {2, 2, 10, 6});
    p = summary({rectifytest::vendorInts("com.tavro.sensor.mode.list", {2, 0}),
                 vendorInt("com.tavro.remosaic.type", 4), rectifytest::stdInts(ANDROID_SCALER_CROP_REGION, {32, 24, 64, 48})},
                1, {0, 0, 128, 96}, {{"zoom_ratio", "2.5"}});
    EXPECT_EQ(std::vector<int>(p.crop, p.crop + 4), std::vector<int>({22, 18, 86, 66}));
    DIZJsonParser::removeJsonValue("com.tavro.diz.inSensorZoom.Xin1");
    // The register-time switch stored as 0 turns the doubling off: the scaled crop stays.
    DIZJsonParser::setJsonInts("com.tavro.diz.OffIzoomCropRegion", {0});
    log_.clear();
    android::superphotov3::readRegisterKeys();
    EXPECT_EQ(log_.exact("superphoto diz IzoomCropRegion:0"), 1u);
    p = summary({rectifytest::vendorInts("com.tavro.sensor.mode.list", {2, 0}),
                 vendorInt("com.tavro.remosaic.type", 4), rectifytest::stdInts(ANDROID_SCALER_CROP_REGION, {32, 24, 64, 48})},
                1, {0, 0, 128, 96}, {{"zoom_ratio", "2.5"}});
    EXPECT_EQ(std::vector<int>(p.crop, p.crop + 4), std::vector<int>({16, 12, 48, 36}));
    EXPECT_EQ(log_.exact("reset insensor zoom crop region"), 0u);
    DIZJsonParser::removeJsonValue("com.tavro.diz.OffIzoomCropRegion");
    android::superphotov3::state().izoomCropRegion = true;

    // Without double support the sensor's abnormal ratio 3 decides: a zoom of 4.5 beyond it is
    // zoom 1.5 without a crop, 2.5 below it keeps the doubled crop; a ratio stored for another
    // sensor is not read.
    DIZJsonParser::removeJsonValue("com.tavro.diz.inSensorZoom.Xin1");
    DIZJsonParser::setJsonInts("com.tavro.double.insensorzoom.support", {0});
    struct Abnormal {
        const char* zoom;  // null: no "zoom_ratio", which reads as 1.0
        std::string sensor;
        std::vector<int> crop;
        float ratio;
        float a = 3.0f;
    } abnormal[] = {
        {"4.5", blurlesstest::kSensor, {-1, -1, -1, -1}, 1.5f},
        {"2.5", blurlesstest::kSensor, {0, 0, 64, 48}, 1.0f},
        {"4.5", "IMX_OTHER", {0, 0, 64, 48}, 1.0f},
        {nullptr, blurlesstest::kSensor, {0, 0, 64, 48}, 1.0f, 1.5f},
    };
    for (const Abnormal& c : abnormal) {
        SCOPED_TRACE(std::string(c.zoom != nullptr ? c.zoom : "no zoom") + " " + c.sensor);
        for (const char* s : {blurlesstest::kSensor, "IMX_OTHER"})
            DIZJsonParser::removeJsonValue("com.tavro.diz.inSensorZoom.abnormalRatio", s);
        DIZJsonParser::setJsonFloats("com.tavro.diz.inSensorZoom.abnormalRatio", {c.a}, c.sensor);
        log_.clear();
        std::vector<std::pair<std::string, std::string>> params;
        if (c.zoom != nullptr) params.emplace_back("zoom_ratio", c.zoom);
        p = summary({rectifytest::vendorInts("com.tavro.sensor.mode.list", {2, 0}),
                     rectifytest::stdInts(ANDROID_SCALER_CROP_REGION, {32, 24, 64, 48})},
                    1, {0, 0, 128, 96}, params);
        EXPECT_EQ(std::vector<int>(p.crop, p.crop + 4), c.crop);
        EXPECT_FLOAT_EQ(p.zoomRatio, c.ratio);
        EXPECT_EQ(log_.exact("get abNormalInSensorZoomBasicRatio failed!"), c.sensor == blurlesstest::kSensor ? 0u : 1u);
    }
}

// Without static metadata, its active array or frame 0's metadata the summary ends early: the
// geometry and the request's frame count, zeros elsewhere.
TEST_F(SuperphotoV3Rules, SummaryEndsEarlyWithoutItsMetadata) {
    enum Missing { kStatic, kActive, kFrame0 };
    const struct {
        Missing missing;
        const char* line;
    } cases[] = {{kStatic, "staticMetadata is NULL!!!"},
                 {kActive, "GetMetaData 'android.sensor.info.activeArraySize' failed"},
                 {kFrame0, "meta is NULL, return"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        summary({rectifytest::vendorInts("com.tavro.diz.sat.snapshot.sensors.mask", {1, 1}),
                 blurlesstest::vendorInt("com.tavro.diz.sat.snapshot.master.pipeline", 3)},
                4);
        AlgoProcessData& pd = burst_->pd();
        camera_metadata* frame0 = pd.logicMeta[0];
        if (c.missing == kStatic) pd.staticMetadata = nullptr;
        if (c.missing == kActive) {
            DIZMemTrace::Native::free(static_, "test", __LINE__);
            static_ = blurlesstest::metadataOf({rectifytest::stdInts(ANDROID_SCALER_CROP_REGION, {0, 0, 64, 48})});
            pd.staticMetadata = static_;
        }
        if (c.missing == kFrame0) pd.logicMeta[0] = nullptr;
        log_.clear();
        const sp3::vd_superphoto_param_t p = gather();
        pd.logicMeta[0] = frame0;
        EXPECT_EQ(log_.exact(c.line), 1u);
        EXPECT_EQ(log_.exact("rectify sensorArray(0, 0, 128, 96)"), c.missing == kFrame0 ? 1u : 0u);
        EXPECT_EQ(std::vector<int>({p.width, p.height, p.outputWidth, p.outputHeight}), std::vector<int>({64, 48, 64, 48}));
        EXPECT_EQ(std::vector<int>({p.outputStride, p.outputScanline}), std::vector<int>({p.stride, p.scanline}));
        EXPECT_EQ(p.frameCount, 4);
        EXPECT_EQ(p.masterPipeline, 0);
        EXPECT_EQ(std::vector<int>(p.crop, p.crop + 4), std::vector<int>({0, 0, 0, 0}));
        EXPECT_EQ(p.zoomRatio, 0.0f);
    }
}

// The multi-camera zoom record: the entries by camera and master id, and a record without a
// valid entry counting as none.
TEST_F(SuperphotoV3Rules, ZoomRecordCrop) {
    auto entryBytes = [](int cameraId, int masterId, uint32_t valid, std::vector<uint32_t> pipeline,
                         std::vector<uint32_t> snapshot, int32_t shiftH = 0, int32_t shiftV = 0,
                         uint32_t activeWidth = 128) {
        std::vector<uint8_t> b(sp3::kZoomEntryBytes, 0);
        auto put = [&](size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); };
        put(0, 0x01020304);  // frame id, all four bytes
        b[4] = 2;   // inputs
        put(8, uint32_t(shiftH));
        put(12, uint32_t(shiftV));
        put(16, valid);
        put(20, uint32_t(cameraId));
        put(24, uint32_t(masterId));
        for (int i = 0; i < 4; ++i) {
            put(28 + 4 * i, uint32_t(i + 1));  // user crop
            put(44 + 4 * i, pipeline[i]);
            put(396 + 4 * i, snapshot[i]);
        }
        put(184, activeWidth);
        put(188, 96);
        return b;
    };
    // The fifth entry's fields only (412 bytes): the fixture's metadata holds 64 KB.
    std::vector<uint8_t> fifth = entryBytes(3, 3, 1, {32, 24, 64, 48}, {0, 0, 32, 24});
    fifth.resize(412);
    auto recordOf = [](std::vector<std::vector<uint8_t>> entries) {
        std::vector<uint8_t> all;
        for (const auto& e : entries) all.insert(all.end(), e.begin(), e.end());
        return blurlesstest::vendorBytes("com.tavro.InputMetadataOpticalZoomDIZ", all);
    };
    auto record = [&](int cameraId, int masterId, uint32_t valid, std::vector<uint32_t> pipeline,
                      std::vector<uint32_t> snapshot, int32_t shiftH = 0, int32_t shiftV = 0) {
        return recordOf({entryBytes(cameraId, masterId, valid, pipeline, snapshot, shiftH, shiftV)});
    };
    using blurlesstest::vendorInt;
    const Entry param = vendorInt("com.tavro.diz.optical.zoom.param", 1);
    struct Case {
        const char* name;
        Entry rec;
        std::vector<int> crop;
        float zoom;
        bool sat;
        std::vector<Entry> extra;
        const char* line;  // the crop line after the frame's size, none when no entry fits
        bool zeroSize = false;  // entry 0 refused for a zero size
    } cases[] = {
        {"own camera with the zoom param: pipeline crop", record(1, 1, 1, {32, 24, 64, 48}, {0, 0, 8, 8}),
         {16, 12, 48, 36}, 2.0f, true, {param}, "left_16, top_12, right_48, bottom_36. zoomRatio:2.000000"},
        {"the same in izoom: the izoom form", record(1, 1, 1, {32, 24, 64, 48}, {0, 0, 8, 8}), {0, 0, 64, 48}, 2.0f,
         true, {param, vendorInt("com.tavro.IZOOMsnapshot", 1)}, "left_0, top_0, right_64, bottom_48. zoomRatio:2.000000"},
        {"own camera without the param: no pair", record(1, 1, 1, {32, 24, 64, 48}, {0, 0, 8, 8}), {0, 0, 0, 0},
         1.0f, true, {}, nullptr},
        {"camera 2 under master 3: no crop", record(2, 3, 1, {0, 0, 64, 48}, {0, 0, 32, 24}), {0, 0, 0, 0}, 2.0f, true, {},
         "left_0, top_0, right_0, bottom_0. zoomRatio:2.000000"},
        {"camera 3: pipeline corner, snapshot size", record(3, 3, 1, {32, 24, 64, 48}, {0, 0, 32, 24}),
         {16, 12, 32, 24}, 4.0f, true, {}, "left_16, top_12, right_32, bottom_24. zoomRatio:4.000000"},
        {"camera 0 with zero sizes: no crop", record(0, 0, 1, {0, 0, 0, 0}, {0, 0, 0, 0}), {0, 0, 0, 0}, 1.0f, true, {}, nullptr,
         true},
        {"camera 0 with a zero active width: no crop",
         recordOf({entryBytes(0, 0, 1, {32, 24, 64, 48}, {40, 30, 32, 24}, 0, 0, 0)}), {0, 0, 0, 0}, 1.0f, true, {},
         nullptr, true},
        {"no valid entry: the crop region", record(3, 3, 0, {32, 24, 64, 48}, {0, 0, 32, 24}), {16, 12, 48, 36},
         2.0f, false, {}, nullptr},
        // The output shift (8, 6) of the 128 x 96 active array: scaled by the frame dimension
        // (256, 192) to (16, 12), else (8, 6).
        {"camera 3 shifted, with the frame dimension", record(3, 3, 1, {32, 24, 64, 48}, {0, 0, 32, 24}, 8, 6),
         {32, 24, 48, 36}, 4.0f, true,
         {rectifytest::vendorInts("com.tavro.diz.sat.snapshot.frameDimension", {256, 192})},
         "left_32, top_24, right_48, bottom_36. zoomRatio:4.000000"},
        {"camera 3 shifted, without the frame dimension", record(3, 3, 1, {32, 24, 64, 48}, {0, 0, 32, 24}, 8, 6),
         {24, 18, 40, 30}, 4.0f, true, {}, "left_24, top_18, right_40, bottom_30. zoomRatio:4.000000"},
        {"own camera in the in-sensor zoom: the izoom form", record(1, 1, 1, {32, 24, 64, 48}, {0, 0, 8, 8}),
         {0, 0, 64, 48}, 2.0f, true, {param, vendorInt("com.mediatek.control.capture.inSensorZoom.mode", 1)},
         "left_0, top_0, right_64, bottom_48. zoomRatio:2.000000"},
        {"camera 2 under master 2: pipeline crop", record(2, 2, 1, {32, 24, 64, 48}, {0, 0, 32, 24}), {16, 12, 48, 36},
         2.0f, true, {}, "left_16, top_12, right_48, bottom_36. zoomRatio:2.000000"},
        {"camera 0: pipeline corner, snapshot size", record(0, 0, 1, {32, 24, 64, 48}, {40, 30, 32, 24}),
         {16, 12, 32, 24}, 4.0f, true, {}, "left_16, top_12, right_32, bottom_24. zoomRatio:4.000000"},
        // (40 - 128 / 4, 30 - 96 / 4) scaled by 2 x 64 / 128 and 2 x 48 / 96, then the snapshot size.
        {"camera 0 in izoom: the izoom form of the snapshot", record(0, 0, 1, {32, 24, 64, 48}, {40, 30, 32, 24}),
         {8, 6, 40, 30}, 4.0f, true, {vendorInt("com.tavro.IZOOMsnapshot", 1)},
         "left_8, top_6, right_40, bottom_30. zoomRatio:4.000000"},
        // The first entry that fits decides: entry 0 (1 under 2) does not, entry 1 (3 under 3) does.
        {"the second entry fits",
         recordOf({entryBytes(1, 2, 1, {0, 0, 8, 8}, {0, 0, 8, 8}), entryBytes(3, 3, 1, {32, 24, 64, 48}, {0, 0, 32, 24})}),
         {16, 12, 32, 24}, 4.0f, true, {}, "left_16, top_12, right_32, bottom_24. zoomRatio:4.000000"},
        {"a fifth entry is not looked at",
         recordOf({entryBytes(1, 2, 1, {0, 0, 8, 8}, {0, 0, 8, 8}), entryBytes(1, 2, 1, {0, 0, 8, 8}, {0, 0, 8, 8}),
                   entryBytes(1, 2, 1, {0, 0, 8, 8}, {0, 0, 8, 8}), entryBytes(1, 2, 1, {0, 0, 8, 8}, {0, 0, 8, 8}),
                   fifth}),
         {0, 0, 0, 0}, 1.0f, true, {}, nullptr},
        {"no entry fits", recordOf({entryBytes(1, 2, 1, {0, 0, 8, 8}, {0, 0, 8, 8}), entryBytes(3, 0, 1, {0, 0, 8, 8}, {0, 0, 8, 8})}),
         {0, 0, 0, 0}, 1.0f, true, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sp3::state().sat = false;
        std::vector<Entry> meta = {c.rec, rectifytest::stdInts(ANDROID_SCALER_CROP_REGION, {32, 24, 64, 48})};
        meta.insert(meta.end(), c.extra.begin(), c.extra.end());
        log_.clear();
        auto p = summary(meta);
        EXPECT_EQ(std::vector<int>(p.crop, p.crop + 4), c.crop);
        EXPECT_FLOAT_EQ(p.zoomRatio, c.zoom);
        EXPECT_EQ(sp3::state().sat, c.sat);
        EXPECT_EQ(log_.exact("zoom entry 0 has a zero size, no crop"), c.zeroSize ? 1u : 0u);
        EXPECT_EQ(log_.exact("[ARC_TCF] GetMetaData 'com.tavro.InputMetadataOpticalZoomDIZ' success"), c.sat ? 1u : 0u);
        EXPECT_EQ(log_.around("pData: ", ", dataVaild: 1, index: 0"), c.sat ? 1u : 0u);
        EXPECT_EQ(log_.exact("com.tavro.sensor.mode.list is null or cameraId is -1"), 1u);
        const std::string head = "input: width_64, height_48. superphoto crop region: ";
        EXPECT_EQ(log_.around(head, "preview_iso:100"), c.line != nullptr ? 1u : 0u);
        if (c.line != nullptr) EXPECT_EQ(log_.exact(head + c.line + ", preview_iso:100"), 1u);
        // Without a valid entry the crop region's line.
        EXPECT_EQ(log_.exact("input: width_64, height_48. rectify snapshotCropRegion or pipelineCropRegion: left_16, "
                             "top_12, right_48, bottom_36. zoomRation:2.000000"),
                  c.sat ? 0u : 1u);
    }
    // Only the record's entries are looked at: two here.
    log_.clear();
    summary({recordOf({entryBytes(1, 2, 1, {0, 0, 8, 8}, {0, 0, 8, 8}), entryBytes(3, 0, 1, {0, 0, 8, 8}, {0, 0, 8, 8})})});
    EXPECT_EQ(log_.around("i:1, cameraId:3 role:", ", masterCameraId:0, activeArraySize:128x96"), 1u);
    EXPECT_EQ(log_.count("i:2, cameraId:"), 0u);
    // The entry's fields as logged, and the frame dimension read or missing.
    for (bool dimension : {true, false}) {
        SCOPED_TRACE(dimension);
        std::vector<Entry> meta = {record(3, 3, 1, {32, 24, 64, 48}, {4, 2, 32, 24}, 8, 6)};
        if (dimension) meta.push_back(rectifytest::vendorInts("com.tavro.diz.sat.snapshot.frameDimension", {256, 192}));
        log_.clear();
        summary(meta);
        // The role is left out: the line gives 0 for the first frame's role 1.
        EXPECT_EQ(log_.around("i:0, cameraId:3 role:", ", masterCameraId:3, activeArraySize:128x96"), 1u);
        for (const char* line :
             {"snapshotCropRegion: left_4, top_2, width_32, height_24.",
              "pipelineCropRegion: left_32, top_24, width_64, height_48.", "userCropRegion: left_1, top_2, width_3, height_4.",
              "outputShiftSnapshot: horizonalShift_8, verticalShift_6."})
            EXPECT_EQ(log_.exact(line), 1u) << line;
        EXPECT_EQ(log_.exact("frameDimension (256, 192)"), dimension ? 1u : 0u);
        EXPECT_EQ(log_.exact("com.tavro.diz.sat.snapshot.frameDimension is NULL  "), dimension ? 0u : 1u);
        EXPECT_EQ(log_.count("OpticalZoomPipelineCrop"), 0u);
    }
    // The own-camera case names the first entry's frame id and inputs.
    log_.clear();
    summary({record(1, 1, 1, {32, 24, 64, 48}, {0, 0, 8, 8}), param});
    EXPECT_EQ(log_.exact("OpticalZoomPipelineCrop frameId: 16909060, numInputs: 2, cameraId: 1, masterCameraId: 1"), 1u);

    // Frame by frame, the first record with a valid entry decides and the search stops there.
    const Entry camera3 = record(3, 3, 1, {32, 24, 64, 48}, {0, 0, 32, 24});
    struct Search {
        const char* name;
        std::vector<std::vector<Entry>> frames;
        std::vector<int> crop;
        float zoom;
        const char* tail;  // of the search line
    } searches[] = {
        {"frame 1 after an invalid record", {{record(3, 3, 0, {0, 0, 8, 8}, {0, 0, 8, 8})}, {camera3}, {}},
         {16, 12, 32, 24}, 4.0f, ", dataVaild: 1, index: 1"},
        {"frame 0 before another", {{record(2, 3, 1, {0, 0, 64, 48}, {0, 0, 32, 24})}, {camera3}, {}}, {0, 0, 0, 0}, 2.0f,
         ", dataVaild: 1, index: 0"},
        {"no record", {{}, {}, {}}, {0, 0, 0, 0}, 1.0f, ", size: 0, dataVaild: 0, index: 2"},
    };
    for (const Search& c : searches) {
        SCOPED_TRACE(c.name);
        log_.clear();
        auto p = summaryOf(c.frames, {});
        EXPECT_EQ(std::vector<int>(p.crop, p.crop + 4), c.crop);
        EXPECT_FLOAT_EQ(p.zoomRatio, c.zoom);
        EXPECT_EQ(log_.around("pData: ", c.tail), 1u);
    }
}

}  // namespace
