// The capture metadata of a generation-0 run: the crop window and zoom ratio with and without the
// optical-zoom record, in-sensor zoom, the frame count per sensor and the preview ISO.
#include "cfr_fixture.h"

namespace {

using cfrtest::CfrTest;
namespace oz = android::opticalzoom;

class CfrMetaTest : public CfrTest {
protected:
    struct Entry {
        uint32_t valid, camera, master, aw, ah;
        uint32_t pipeline[4], snapshot[4];
    };
    // 4000 x 3000 image, 8000 x 6000 active array.
    android::vd_cfr_param_t run(int frames = 1) {
        request->frameNum = frames;
        attach();
        request->staticMetadata = allocate_camera_metadata(4, 64);
        const int32_t active[4] = {0, 0, activeW, activeH};
        android::DIZMetadata::setMetadata(request->staticMetadata, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, active, 4);
        DizBufferPlanes planes;
        planes.width = 4000;
        planes.height = 3000;
        android::vd_cfr_param_t p;
        std::memset(&p, 0, sizeof(p));
        android::getAlgoMetaData(&p, request.get(), planes);
        free_camera_metadata(request->staticMetadata);
        request->staticMetadata = nullptr;
        return p;
    }
    void record(const std::vector<Entry>& entries, int32_t hShift = 0, int32_t vShift = 0) {
        std::vector<uint8_t> rec(oz::kRecordBytes, 0);
        std::memcpy(&rec[8], &hShift, 4);
        std::memcpy(&rec[12], &vShift, 4);
        for (size_t k = 0; k < entries.size(); ++k) {
            uint8_t* e = &rec[oz::kEntryBytes * k];
            const Entry& x = entries[k];
            std::memcpy(e + oz::kValid, &x.valid, 4);
            std::memcpy(e + oz::kCameraId, &x.camera, 4);
            std::memcpy(e + oz::kMasterId, &x.master, 4);
            std::memcpy(e + oz::kActiveArray, &x.aw, 4);
            std::memcpy(e + oz::kActiveArray + 4, &x.ah, 4);
            std::memcpy(e + oz::kPipelineCrop, x.pipeline, 16);
            std::memcpy(e + oz::kSnapshotCrop, x.snapshot, 16);
        }
        android::DIZMetadata::setMetadata(meta, tags, "com.tavro.InputMetadataOpticalZoomDIZ", rec.data(), int(rec.size()));
    }
    void integer(const char* tag, std::vector<int32_t> v) {
        android::DIZMetadata::setMetadata(meta, tags, tag, v.data(), int(v.size()));
    }
    void real(const char* tag, float v) { android::DIZMetadata::setMetadata(meta, tags, tag, &v, 1); }
    static std::vector<int32_t> window(const android::vd_cfr_param_t& p) { return {p.left, p.top, p.right, p.bottom}; }
    int32_t activeW = 8000, activeH = 6000;
};

TEST_F(CfrMetaTest, CropWithoutRecord) {
    struct Case {
        const char* name;
        bool inSensor;
        const char* xin1;
        int32_t activeW;
        std::vector<int32_t> window;
        float zoom;
        bool crop = true;  // "android.scaler.cropRegion" present
    };
    const Case cases[] = {
        {"plain", false, nullptr, 8000, {0, 0, 4000, 3000}, 1.0f},
        {"in-sensor, doubled about the centre", true, nullptr, 8000, {-2000, -1500, 6000, 4500}, 0.5f},
        {"in-sensor with Xin1", true, "[2, 2, 4000, 3000]", 8000, {-4000, -3000, 4000, 3000}, 0.5f},
        {"zero active array: no window", false, nullptr, 0, {0, 0, 0, 0}, 1.0f},
        {"no crop region: ends early", true, nullptr, 8000, {0, 0, 0, 0}, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DIZJsonParser::clearJsonValues();
        if (c.xin1 != nullptr)
            DIZJsonParser::loadJsonString(std::string(R"({"global": {"com.tavro.diz.inSensorZoom.Xin1": )") + c.xin1 + "}}");
        burst({50});
        if (c.crop) cropRegion(0, 0, 8000, 6000);
        if (c.inSensor) integer("com.mediatek.control.capture.inSensorZoom.mode", {1});
        activeW = c.activeW;
        lines.clear();
        const android::vd_cfr_param_t p = run();
        EXPECT_EQ(window(p), c.window);
        EXPECT_FLOAT_EQ(p.zoomRatio, c.zoom);
        EXPECT_EQ(p.masterPipeline, -1);
        EXPECT_STREQ(p.sensorName, "imx586");
        EXPECT_EQ(loggedAt("ERROR", "GetMetaData 'com.tavro.InputMetadataOpticalZoomDIZ' failed"), 1u);
        EXPECT_EQ(loggedAt("ERROR", "GetMetaData 'android.scaler.cropRegion' failed"), c.crop ? 0u : 1u);
        EXPECT_EQ(loggedAt("", "reset insensor zoom crop region"), c.crop && c.inSensor && c.xin1 == nullptr ? 1u : 0u);
        char ratio[64];
        std::snprintf(ratio, sizeof(ratio), "com.tavro.zoom.ratio %f, preview_iso:100", double(c.zoom));
        EXPECT_EQ(loggedAt("", ratio), c.crop ? 1u : 0u) << ratio;
    }
}

TEST_F(CfrMetaTest, CropFromRecord) {
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        std::vector<int32_t> window;
        float zoom;
        int32_t hShift = 0, vShift = 0;
        bool paramTag = false;        // "com.tavro.diz.optical.zoom.param" present
        bool inSensor = false;        // in-sensor zoom mode 1
        bool izoomSnapshot = false;
        std::vector<int32_t> frameDimension = {};  // snapshot frame dimension, absent when empty
        int zoomFeature = 0;
        const char* modify = nullptr;  // "com.tavro.diz.cfr.modify.crop.param"
    };
    const Entry twoOnTwo = {1, 2, 2, 8000, 6000, {800, 600, 4000, 3000}, {0, 0, 8000, 6000}};
    const Entry twoOnThree = {1, 2, 3, 8000, 6000, {800, 600, 4000, 3000}, {0, 0, 8000, 6000}};
    const Entry zeroOnZero = {1, 0, 0, 8000, 6000, {0, 0, 0, 0}, {2000, 1500, 4000, 3000}};
    const Entry noRule = {1, 1, 2, 8000, 6000, {800, 600, 4000, 3000}, {0, 0, 8000, 6000}};
    const Entry oneOnOne = {1, 1, 1, 8000, 6000, {800, 600, 4000, 3000}, {0, 0, 8000, 6000}};
    const Entry threeOnThree = {1, 3, 3, 8000, 6000, {0, 0, 0, 0}, {2000, 1500, 4000, 3000}};
    const Case cases[] = {
        {"entry 0 camera 2 on 2: pipeline crop, whatever follows", {twoOnTwo, zeroOnZero}, {400, 300, 2400, 1800}, 2.0f},
        {"camera 0 on 0: snapshot crop", {noRule, zeroOnZero}, {1000, 750, 3000, 2250}, 2.0f},
        {"camera 3 on 3, no zoom feature: snapshot crop", {threeOnThree}, {1000, 750, 3000, 2250}, 2.0f},
        {"no rule matches", {noRule}, {0, 0, 0, 0}, 1.0f},
        {"zero active array: no window", {{1, 2, 2, 0, 0, {800, 600, 4000, 3000}, {}}}, {0, 0, 0, 0}, 1.0f},
        {"camera 2 on 3: zoom from the pipeline crop, no window", {twoOnThree, zeroOnZero}, {0, 0, 0, 0}, 2.0f},
        {"camera 1 on 1 without the zoom-param tag: no rule", {oneOnOne}, {0, 0, 0, 0}, 1.0f, 100, -60},
        {"matching master: pipeline crop with the shifts", {oneOnOne}, {500, 240, 2500, 1740}, 2.0f, 100, -60, true},
        {"matching master: shifts scaled by the frame dimension", {oneOnOne}, {450, 270, 2450, 1770}, 2.0f, 100, -60, true,
         false, false, {4000, 3000}},
        {"matching master: a frame dimension of one value is not used", {oneOnOne}, {500, 240, 2500, 1740}, 2.0f, 100,
         -60, true, false, false, {4000}},
        {"matching master with in-sensor zoom", {oneOnOne}, {-1100, -960, 2900, 2040}, 2.0f, 100, -60, true, true},
        {"camera 0 on 0 with the izoom snapshot: in-sensor formula", {zeroOnZero}, {100, -60, 4100, 2940}, 2.0f, 100, -60,
         false, false, true},
        {"camera 0 on 0, in-sensor mode alone: pipeline formula", {zeroOnZero}, {1100, 690, 3100, 2190}, 2.0f, 100, -60,
         false, true},
        {"camera 3 on 3, zoom feature 4, default factors, widened by 1.5", {threeOnThree}, {1250, 938, 2750, 2063}, 4.0f,
         0, 0, false, false, false, {}, 4, "[1.5]"},
        {"camera 3 on 3, zoom feature 4", {threeOnThree}, {1500, 1125, 2500, 1875}, 4.0f, 0, 0, false, false, false, {},
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DIZJsonParser::clearJsonValues();
        if (c.modify != nullptr)
            DIZJsonParser::loadJsonString(std::string(R"({"global": {"com.tavro.diz.cfr.modify.crop.param": )") + c.modify +
                                          "}}");
        burst({50});
        request->pParamsHolder->setValue("previewdecision_zoom_feature", std::to_string(c.zoomFeature));
        record(c.entries, c.hShift, c.vShift);
        if (c.paramTag) integer("com.tavro.diz.optical.zoom.param", {1});
        if (c.inSensor) integer("com.mediatek.control.capture.inSensorZoom.mode", {1});
        if (c.izoomSnapshot) integer("com.tavro.IZOOMsnapshot", {1});
        if (!c.frameDimension.empty()) integer("com.tavro.diz.sat.snapshot.frameDimension", c.frameDimension);
        lines.clear();
        const android::vd_cfr_param_t p = run();
        EXPECT_EQ(window(p), c.window);
        EXPECT_FLOAT_EQ(p.zoomRatio, c.zoom);
        char line[256];
        std::snprintf(line, sizeof(line),
                      "input: width_4000, height_3000. cfr crop region: left_%d, top_%d, right_%d, bottom_%d. "
                      "zoomRatio:%f, preview_iso:100",
                      c.window[0], c.window[1], c.window[2], c.window[3], double(c.zoom));
        EXPECT_EQ(loggedAt("", line), 1u) << line;
        const bool master = c.paramTag && c.entries[0].camera == c.entries[0].master;
        EXPECT_EQ(loggedAt("", "OpticalZoomPipelineCrop frameId: 0, numInputs: 0, cameraId: 1, masterCameraId: 1"),
                  master ? 1u : 0u);
        const bool three = c.entries[0].camera == 3 && c.entries[0].master == 3;
        EXPECT_EQ(loggedAt("ERROR", "obtain inSensorZoom ratio failed"), three ? 1u : 0u);
        // The search stops at frame 0, whose record is valid.
        size_t searched = 0;
        for (const std::string& l : lines) {
            const std::optional<std::string> m = messageAt(l);
            searched += m && framedBy(*m, "pData: ", ", size: " + std::to_string(oz::kRecordBytes) + ", dataVaild: 1, index: 0");
        }
        EXPECT_EQ(searched, 1u);
    }
}

TEST_F(CfrMetaTest, CountsAndGains) {
    // Both gains must be strictly above their thresholds (0.9 each by default).
    struct Case {
        float shortGain, dark, drc;
        int32_t iso;
        bool faceTag = true;  // "com.qti.stats_control.aec_face_num" = 3
    };
    for (const Case& c : {Case{1.0f, 1.0f, 2.0f, 200}, Case{1.0f, 0.5f, 2.0f, 100}, Case{0.5f, 1.0f, 3.0f, 100},
                          Case{0.9f, 1.0f, 2.0f, 100}, Case{1.0f, 0.9f, 2.0f, 100},
                          Case{1.0f, 1.0f, 2.0f, 200, false}}) {
        SCOPED_TRACE(testing::Message() << c.shortGain << " " << c.dark << " " << c.drc
                                        << (c.faceTag ? "" : ", no face count"));
        burst({50});
        integer("com.tavro.diz.sat.snapshot.sensors.mask", {1, 1});
        real("com.qti.stats_control.aec_short_gain", c.shortGain);
        real("com.qti.stats_control.dark_boost_gain", c.dark);
        real("com.qti.stats_control.drc_gain", c.drc);
        if (c.faceTag) integer("com.qti.stats_control.aec_face_num", {3});
        lines.clear();
        const android::vd_cfr_param_t p = run(8);
        EXPECT_EQ(p.captureCount, 4);
        EXPECT_EQ(p.preview_iso, c.iso);
        EXPECT_EQ(p.facecount, c.faceTag ? 3 : 0);
        EXPECT_EQ(loggedAt("ERROR", "GetMetaData 'com.qti.stats_control.aec_face_num' failed", "ALGO_LAO"),
                  c.faceTag ? 0u : 1u);
        EXPECT_EQ(p.width2, 4000u);
    }
}

// The remaining fields straight from their tags: seamless remosaic (which also turns in-sensor
// zoom on), the master pipeline, the sensor name cut to 63 characters, the gyro of the first 10 frames.
TEST_F(CfrMetaTest, FieldsFromTheirTags) {
    const struct {
        int32_t remosaic;
        bool flag;
        std::vector<int32_t> window;
    } rows[] = {{1, true, {-2000, -1500, 6000, 4500}}, {0, false, {0, 0, 4000, 3000}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.remosaic);
        burst({50}, 64, 48, nullptr);
        text("com.tavro.SensorName", std::string(70, 's'));
        cropRegion(0, 0, 8000, 6000);
        integer("com.mediatek.control.capture.seamless.remosaicenable", {row.remosaic});
        integer("com.tavro.diz.sat.snapshot.master.pipeline", {2});
        real("com.tavro.gyroSqrCutom", 0.25f);
        const android::vd_cfr_param_t p = run(12);
        EXPECT_EQ(p.seamlessRemosaicEnable != 0, row.flag);
        EXPECT_EQ(window(p), row.window);
        EXPECT_EQ(p.masterPipeline, 2);
        EXPECT_EQ(std::string(p.sensorName), std::string(63, 's'));
        for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(p.gyroSqrCutom[i], 0.25f) << i;
    }
}

// Values past 32 bits wrap or saturate instead of overflowing (the sanitizers watch the build).
TEST_F(CfrMetaTest, ExtremeValuesStayDefined) {
    DIZJsonParser::loadJsonString(R"({"global": {"com.tavro.diz.inSensorZoom.Xin1": [2147483647, 1, 0, 0]}})");
    burst({50});
    cropRegion(0, 0, 8000, 6000);
    integer("com.mediatek.control.capture.inSensorZoom.mode", {1});
    integer("com.tavro.diz.sat.snapshot.sensors.mask", {2147483647, 2147483647});
    real("com.qti.stats_control.aec_short_gain", 3e30f);
    real("com.qti.stats_control.dark_boost_gain", 3e30f);
    real("com.qti.stats_control.drc_gain", 3e30f);
    const android::vd_cfr_param_t p = run(8);
    EXPECT_EQ(window(p), std::vector<int32_t>({0, 0, -4000, 3000}));  // 4000 x (2^31 - 1), as 32 bits
    EXPECT_EQ(p.captureCount, 0);
    EXPECT_EQ(p.preview_iso, 2147483647);
}

}  // namespace
