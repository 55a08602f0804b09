// Tuning and crop rules of the older SuperPhoto interface: the stored set by scene, in-sensor
// zoom and capture mode, its fallbacks and the whole-set rule, the block and entry choice, and
// the crop region from the scaler crop or the multi-camera zoom record.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZJsonParser.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "superphoto/v2/SuperphotoV2.h"

namespace {

using android::superphotov2::SuperPhotoV2ProcessParams;
using android::superphotov2::vd_superphoto_param_t;
namespace sp2 = android::superphotov2;

// Sets are stored under this name and configure asks with it, so both sides of a lookup agree.
// configure copies it into a 16-byte array, so the name may have at most 15 characters.
constexpr const char* kSensor = "IMX_SP";

// A stored set: `entries` in use, limits per block, every entry's threshold from `thresholds`
// and its first noise-reduction value = marker + block x 100 + entry.
std::vector<float> storedSet(float entries, const std::vector<float>& limits, const std::vector<float>& thresholds,
                             float marker) {
    // One count, then five blocks of 481 values, each a zoom limit and twelve entries of 40: 1 + 5
    // x (1 + 12 x 40) = 2406. A set one value shorter or longer is refused whole.
    std::vector<float> v(2406, 0.0f);
    v[0] = entries;
    for (int k = 0; k < 5; ++k) {
        float* block = v.data() + 1 + k * 481;
        // limits is read without a size check, so it must hold five values.
        block[0] = limits[k];
        // Fewer than twelve thresholds leave the last entries all zero. kThresholds has ten, so
        // entries 10 and 11 stay empty even when the count says twelve are in use.
        for (int r = 0; r < 12 && r < int(thresholds.size()); ++r) {
            block[1 + r * 40] = thresholds[r];
            // With marker 1000, block 1 and entry 6 this is 1106. Over ten thresholds the values
            // run from marker to marker + 409, so sets marked 1000 and 5000 cannot be mixed up,
            // and one number names the set, the block and the entry.
            block[1 + r * 40 + 1] = marker + k * 100 + r;
        }
    }
    return v;
}

// Upper zoom limits of the five blocks, rising: zoom 2 lies between the first two and takes block
// 1. A limit is not part of its own block, so zoom 100 is already past the last one and ends in
// block 0.
const std::vector<float> kLimits = {1.5f, 3.0f, 4.0f, 10.0f, 100.0f};
// Falling ISO thresholds, one per entry; the first one the ISO reaches decides. ISO 900 misses
// 1200 and reaches 800, which is entry 6.
const std::vector<float> kThresholds = {8000, 7000, 5000, 3200, 2000, 1200, 800, 400, 200, 0};

SuperPhotoV2ProcessParams configure(float zoom, int iso, int scene, int mode, int izoom) {
    SuperPhotoV2ProcessParams p;
    // The name goes over in a writable local array, since kSensor points to a literal that must
    // not be written to.
    char name[16];
    std::strcpy(name, kSensor);
    android::APSsuperZoomConfigPara(name, zoom, false, false, iso, &p, 0,
                                    static_cast<sp2::superphoto_params_select_scene>(scene),
                                    static_cast<android::DIZCapMode>(mode), izoom);
    return p;
}

// Stored JSON values are shared by the whole process. Clearing them before a test keeps out sets
// left by others, and clearing them after it keeps these sets from the next test.
class SuperphotoV2Tuning : public ::testing::Test {
protected:
    void SetUp() override { DIZJsonParser::clearJsonValues(); }
    void TearDown() override { DIZJsonParser::clearJsonValues(); }
};

TEST_F(SuperphotoV2Tuning, SetKeyByInSensorZoomSceneAndMode) {
    struct Case {
        const char* name;
        // The number of values matters as well as the value: only a list of exactly one counts as
        // the switch, so {1, 1} acts like an absent one.
        std::vector<int32_t> izoomEnable;  // empty: absent
        int scene, mode, izoom;
        const char* key;
    } cases[] = {
        {"switch absent, face", {}, 1, 14, 1, "com.tavro.diz.params.superphoto.haveface"},
        {"switch on, face, ultra HD", {1}, 1, 14, 0, "com.tavro.diz.params.superphoto.ultrahd.haveface"},
        {"switch on, face, ultra HD, izoom", {1}, 1, 14, 1, "com.tavro.diz.params.superphoto.izoom.haveface"},
        {"switch on, no face, ultra HD", {1}, 0, 14, 0, "com.tavro.diz.params.superphoto.ultrahd.noface"},
        {"switch on, no face, izoom", {1}, 0, 0, 1, "com.tavro.diz.params.superphoto.izoom.noface"},
        {"switch on, face, other mode", {1}, 1, 13, 0, "com.tavro.diz.params.superphoto.haveface"},
        {"switch as two values is off", {1, 1}, 1, 14, 1, "com.tavro.diz.params.superphoto.haveface"},
        {"switch 0 is off", {0}, 1, 14, 1, "com.tavro.diz.params.superphoto.haveface"},
    };
    LogMasksOn masks;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // Without this, the switch or a set of an earlier row would still be stored and could
        // answer this row's lookup.
        DIZJsonParser::clearJsonValues();
        if (!c.izoomEnable.empty())
            DIZJsonParser::setJsonInts("com.tavro.diz.params.superphoto.izoomparam.enable", c.izoomEnable);
        // A decoy with marker 5000 under the plain no-face key, which no row expects: a lookup
        // that ended here would give 5106 instead of 1106.
        DIZJsonParser::setJsonFloats("com.tavro.diz.params.superphoto.noface", storedSet(12, kLimits, kThresholds, 5000),
                                     kSensor);
        DIZJsonParser::setJsonFloats(c.key, storedSet(12, kLimits, kThresholds, 1000), kSensor);
        // Zoom 2, ISO 900: block 1, the 800 entry (6).
        EXPECT_FLOAT_EQ(configure(2.0f, 900, c.scene, c.mode, c.izoom).noiseReduction[0], 1106.0f);
        const std::vector<LogLine> lines = log.take();
        // A list of one value gives one info line with that value and no error line; an absent
        // list and a list of two give the error line instead.
        const bool one = c.izoomEnable.size() == 1;
        EXPECT_EQ(linesAt(lines, "INFO", one ? "izoom_enable: " + std::to_string(c.izoomEnable[0]) : "izoom_enable: ",
                          one),
                  one ? 1u : 0u);
        EXPECT_EQ(linesAt(lines, "ERROR", "get com.tavro.diz.params.superphoto.izoomparam.enable failed"),
                  one ? 0u : 1u);
        // The chosen set is taken with its count.
        const std::string count = ", count: " + std::to_string(storedSet(12, kLimits, kThresholds, 1000).size());
        EXPECT_EQ(countMessages(lines, "INFO",
                                [&](const std::string& m) {
                                    // The text between the beginning and the count is a pointer
                                    // that changes by run, so only both ends are compared. The
                                    // length is tested first because the subtraction is unsigned
                                    // and would wrap on a shorter message.
                                    return m.rfind("getJsonMetadata, pData: ", 0) == 0 && m.size() > count.size() &&
                                           m.compare(m.size() - count.size(), count.size(), count) == 0;
                                }),
                  1u);
    }
}

// The steps build on each other through the stored values: the no-face set stored first is later
// replaced by one that is too long, so the last call finds two sets and must refuse both.
TEST_F(SuperphotoV2Tuning, FallbacksAndWholeSets) {
    const char* face = "com.tavro.diz.params.superphoto.haveface";
    const char* noface = "com.tavro.diz.params.superphoto.noface";
    // No face set: the no-face set.
    DIZJsonParser::setJsonFloats(noface, storedSet(12, kLimits, kThresholds, 5000), kSensor);
    EXPECT_FLOAT_EQ(configure(2.0f, 900, 1, 0, 0).noiseReduction[0], 5106.0f);
    // A face set one value short is not taken, nor a no-face set one value long: built-in.
    std::vector<float> shortSet = storedSet(12, kLimits, kThresholds, 1000);
    shortSet.pop_back();
    DIZJsonParser::setJsonFloats(face, shortSet, kSensor);
    std::vector<float> longSet = storedSet(12, kLimits, kThresholds, 5000);
    longSet.push_back(1.0f);
    DIZJsonParser::setJsonFloats(noface, longSet, kSensor);
    // The capture starts after the first call, so the lines counted below come from the built-in
    // case alone.
    LogMasksOn masks;
    LogCapture log;
    const SuperPhotoV2ProcessParams builtIn = configure(2.0f, 900, 1, 0, 0);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "get supersensor json param  failed, use default param"), 1u);
    // Each lookup with its key, the count found and the sensor.
    for (const auto& [key, count] : std::vector<std::pair<std::string, int>>{{face, 2405}, {noface, 2407}}) {
        const std::string head = "get supersensor json param " + key + " , pData: ";
        const std::string tail = ", count: " + std::to_string(count) + ", sensorName: " + kSensor;
        EXPECT_EQ(countMessages(lines, "INFO", [&](const std::string& m) {
                      return m.rfind(head, 0) == 0 && m.size() > head.size() + tail.size() &&
                             m.compare(m.size() - tail.size(), tail.size(), tail) == 0;
                  }),
                  1u)
            << key;
    }
    // Neither rejected set leaves a trace: a value taken from one would be 1106 or 5106.
    EXPECT_FLOAT_EQ(builtIn.noiseReduction[0], 2.0f);
    EXPECT_EQ(builtIn.isoValue, -1);
}

TEST_F(SuperphotoV2Tuning, BlockAndEntryChoice) {
    const char* noface = "com.tavro.diz.params.superphoto.noface";
    struct Case {
        const char* name;
        // With eight entries in use the thresholds end at 400, so ISO 100 reaches none of them and
        // gets a zero entry. In the set of twelve it would have taken entry 9, value 1109.
        float entries;
        std::vector<float> limits;
        // Zoom 1.2 is below the stored limit 1.5 and would give 1006 if that limit were used; 1106
        // shows that block 0 ends at 1.0.
        float zoom;
        int iso;
        float nr;  // 0: the all-zero entry
    } cases[] = {
        {"zoom above every limit: block 0", 12, kLimits, 100.0f, 900, 1006},
        {"negative ISO: entry 0", 12, kLimits, 2.0f, -5, 1100},
        {"a stored 1.5 limit acts as 1.0", 12, {1.5f, 3.0f, 4.0f, 10.0f, 100.0f}, 1.2f, 900, 1106},
        {"eight entries: the ninth is zero", 8, kLimits, 2.0f, 100, 0},
    };
    LogMasksOn masks;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row overwrites the same key, so no clearing is needed between rows.
        DIZJsonParser::setJsonFloats(noface, storedSet(c.entries, c.limits, kThresholds, 1000), kSensor);
        LogCapture log;
        const SuperPhotoV2ProcessParams p = configure(c.zoom, c.iso, 0, 0, 0);
        EXPECT_FLOAT_EQ(p.noiseReduction[0], c.nr);
        const std::vector<LogLine> lines = log.take();
        char zoom[32];
        std::snprintf(zoom, sizeof(zoom), "%f", static_cast<double>(c.zoom));
        EXPECT_EQ(linesAt(lines, "INFO", std::string("mask_zoom: 0, is_high_Res: 0, setting_type: 0, usr_zoom: ") + zoom), 1u);
        // The marker names the block (hundreds) and the entry (units) chosen.
        if (c.nr != 0)
            EXPECT_EQ(linesAt(lines, "INFO",
                              std::string("VDSuperPhotoSelectsensor:") + kSensor + ",VDSuperPhotoSelectzoomtype:" +
                                  std::to_string((int(c.nr) - 1000) / 100) + ", VDSuperPhotoSelectisopara:" +
                                  std::to_string((int(c.nr) - 1000) % 100) + ", usr_zoom:" + zoom +
                                  ", iso_value:" + std::to_string(c.iso)),
                      1u);
    }
}

// Crop rule with the multi-camera record on a 64 x 48 frame: entries in order, the first known
// camera pair decides; sizes of zero give no crop and zoom 1.
TEST(SuperphotoV2Crop, ZoomRecordEntries) {
    struct Cam {
        int32_t id, master;
        uint32_t aw, ah;
        // Rectangles are left, top, width, height in array pixels, while the expected crop is
        // left, top, right, bottom in frame pixels.
        android::fusion::APSRECT pipeline, snapshot;
    };
    struct Case {
        const char* name;
        std::vector<Cam> cams;
        int izoom;
        int32_t shiftH, shiftV;
        // Worked row: {32, 24, 64, 48} on a 128 x 96 array scales by 64 / 128 = 0.5 to left 16,
        // top 12, right 48, bottom 36. A shift of (8, 4) is scaled the same way and moves both
        // corners by (4, 2).
        std::vector<int> crop;
        float zoom;
    } cases[] = {
        {"tele on tele", {{9, 9, 0, 0, {}, {}}, {3, 3, 128, 96, {}, {32, 24, 64, 48}}}, 0, 0, 0, {16, 12, 48, 36}, 2.0f},
        {"wide on tele: zoom only", {{2, 3, 128, 96, {0, 0, 32, 24}, {32, 24, 64, 48}}}, 0, 0, 0, {0, 0, 0, 0}, 4.0f},
        {"wide on wide: shifted", {{2, 2, 128, 96, {0, 0, 64, 48}, {32, 24, 64, 48}}}, 0, 8, 4, {20, 14, 52, 38}, 2.0f},
        {"main: snapshot", {{0, 0, 128, 96, {}, {32, 24, 64, 48}}}, 0, 0, 0, {16, 12, 48, 36}, 2.0f},
        // (32 - 32 + 0) x 1 = 0; right = 1 x 64 + 0.
        {"main, izoom", {{0, 0, 128, 96, {}, {32, 24, 64, 48}}}, 1, 0, 0, {0, 0, 64, 48}, 2.0f},
        // On a 256 x 192 array: ((80 - 64 + 8) x 0.5, (60 - 48 + 4) x 0.5), then + 0.5 x (64, 48).
        {"main, izoom, shifted", {{0, 0, 256, 192, {}, {80, 60, 64, 48}}}, 1, 8, 4, {12, 8, 44, 32}, 4.0f},
        {"no known pair", {{1, 0, 128, 96, {}, {32, 24, 64, 48}}}, 0, 0, 0, {0, 0, 0, 0}, 1.0f},
        {"zero active width", {{3, 3, 0, 96, {}, {32, 24, 64, 48}}}, 0, 0, 0, {0, 0, 0, 0}, 1.0f},
        {"zero pipeline width", {{2, 3, 128, 96, {0, 0, 0, 0}, {}}}, 0, 0, 0, {0, 0, 0, 0}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = std::make_unique<android::fusion::InputMetadataOpticalZoom>();
        // An unused entry is all zero and so looks like camera 0 on master 0, a known pair. The
        // count returned by zoomEntriesFrom is what keeps such entries out of the choice.
        std::memset(record.get(), 0, sizeof(*record));
        record->outputShiftSnapshot[0] = c.shiftH;
        record->outputShiftSnapshot[1] = c.shiftV;
        for (size_t i = 0; i < c.cams.size(); ++i) {
            auto& e = record->cameraMetadata[i];
            e.cameraId = c.cams[i].id;
            e.masterCameraId = c.cams[i].master;
            e.activeWidth = c.cams[i].aw;
            e.activeHeight = c.cams[i].ah;
            e.pipelineCropRegion = c.cams[i].pipeline;
            e.snapshotCrop = c.cams[i].snapshot;
        }
        vd_superphoto_param_t p{};
        p.width = 64;
        p.height = 48;
        p.izoomSnapshot = c.izoom;
        // Neither 1 nor a result of any row, so a zoom that was never written would show.
        p.zoomRatio = 7.0f;
        // The state is shared by the process. Resetting it here means the sat flag checked below
        // was set by this call, also in the rows that give no crop.
        sp2::state() = sp2::State{};
        // Only the entries the bytes hold are read.
        const size_t bytes = 20 + c.cams.size() * sizeof(android::fusion::OpticalZoomCamera);
        auto copy = std::make_unique<android::fusion::InputMetadataOpticalZoom>();
        EXPECT_EQ(sp2::zoomEntriesFrom(record.get(), bytes, copy.get()), int(c.cams.size()));
        sp2::cropFromZoomRecord(*copy, int(c.cams.size()), &p);
        EXPECT_EQ(std::vector<int>(p.crop, p.crop + 4), c.crop);
        EXPECT_FLOAT_EQ(p.zoomRatio, c.zoom);
        EXPECT_TRUE(sp2::state().sat);
    }
    // At most four entries are read: a known pair in a fifth does not decide.
    {
        using android::fusion::OpticalZoomCamera;
        std::vector<uint8_t> bytes(20 + 5 * sizeof(OpticalZoomCamera), 0);
        for (int i = 0; i < 5; ++i) {
            OpticalZoomCamera e{};
            // Cameras 1 on 0 are no known pair, while 3 on 3 would give the crop {16, 12, 48, 36}
            // and zoom 2. The zero crop and zoom 1 expected below prove that the fifth entry was
            // not used.
            e.cameraId = i < 4 ? 1 : 3;
            e.masterCameraId = i < 4 ? 0 : 3;
            e.activeWidth = 128;
            e.activeHeight = 96;
            e.snapshotCrop = {32, 24, 64, 48};
            std::memcpy(bytes.data() + 20 + i * sizeof(e), &e, sizeof(e));
        }
        auto copy = std::make_unique<android::fusion::InputMetadataOpticalZoom>();
        ASSERT_EQ(sp2::zoomEntriesFrom(bytes.data(), bytes.size(), copy.get()), 4);
        vd_superphoto_param_t p{};
        p.width = 64;
        p.height = 48;
        sp2::cropFromZoomRecord(*copy, 4, &p);
        EXPECT_EQ(std::vector<int>(p.crop, p.crop + 4), std::vector<int>({0, 0, 0, 0}));
        EXPECT_FLOAT_EQ(p.zoomRatio, 1.0f);
    }
    // Leaves no sat flag or zoom behind for the tests that run next in this process.
    sp2::state() = sp2::State{};
}

TEST(SuperphotoV2Crop, ScalerRegion) {
    struct Case {
        const char* name;
        std::vector<int32_t> region;
        uint32_t aw, ah;
        bool inSensor;
        std::vector<int> crop;
        // The two zooms differ only with in-sensor zoom: the crop {16, 12, 48, 36} grows by 16 and
        // 12 on each side to the whole frame, the ratio handed on halves to 1, and the user's zoom
        // stays 2.
        float zoom, userZoom;
    } cases[] = {
        {"centre quarter", {32, 24, 64, 48}, 128, 96, false, {16, 12, 48, 36}, 2.0f, 2.0f},
        // Widened by half its size each side, zoom 2 x (64 / 64) / 2.
        {"in-sensor zoom widens it", {32, 24, 64, 48}, 128, 96, true, {0, 0, 64, 48}, 1.0f, 2.0f},
        {"zero active array", {32, 24, 64, 48}, 0, 0, false, {0, 0, 0, 0}, 1.0f, 1.0f},
        {"zero width", {32, 24, 0, 48}, 128, 96, true, {16, 0, 16, 48}, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sp2::state() = sp2::State{};
        vd_superphoto_param_t p{};
        p.width = 64;
        p.height = 48;
        sp2::cropFromScaler(c.region.data(), c.aw, c.ah, c.inSensor, &p);
        EXPECT_EQ(std::vector<int>(p.crop, p.crop + 4), c.crop);
        EXPECT_FLOAT_EQ(p.zoomRatio, c.zoom);
        EXPECT_FLOAT_EQ(sp2::state().userZoom, c.userZoom);
    }
    sp2::state() = sp2::State{};
}

TEST(SuperphotoV2Crop, PaddingCopy) {
    // 4 x 2 packed NV21 into stride 6, scanline 3.
    std::vector<unsigned char> src = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // Three luma rows and two spare rows of 6 bytes. Chroma starts at 6 x 3 = 18, after the unused
    // third luma row, and the last row must stay zero, since two luma rows have one chroma row.
    std::vector<unsigned char> dst(6 * 5, 0);
    android::crop2padding(src.data(), dst.data(), 4, 2, 6, 3);
    EXPECT_EQ(dst, std::vector<unsigned char>({1, 2, 3, 4, 0, 0, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0,
                                               9, 10, 11, 12, 0, 0, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
