// Portrait repair inputs: the ISO and its tuning row, the fixed record and its refresh rule, the
// settings each table kind sends, and the faces of each source mapped into the image.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "PortraitRepairTest.h"

namespace prtest {
namespace {

using android::AlgoProcessData;
using android::PortraitRepairFaceInfo;
using android::_stm_rect;
using android::_yuv_image;

// A table of Cols columns: rows at the given ISOs, every field of row r = 10 r + field index.
template <int Cols>
std::vector<float> table(const std::vector<float>& isos) {
    // The values tell where they came from: with kIsos, row 3 is 800, 31, 32 and so on, so an
    // alpha of 31 means row 3, field 1. With 15 or 16 columns the numbers of neighbouring rows
    // overlap: 44 is field 14 of row 3 and also field 4 of row 4.
    std::vector<float> v;
    for (size_t r = 0; r < 10; ++r) {
        // Missing ISOs become 0, so table<10>({0}) is ten rows at ISO 0 and a positive ISO takes
        // the first of them.
        v.push_back(r < isos.size() ? isos[r] : 0.0f);
        for (int f = 1; f < Cols; ++f) v.push_back(float(10 * r + f));
    }
    return v;
}

// Descending order matters because the first row at or below the ISO wins; with the lowest ISO
// first, that row would hide the others.
const std::vector<float> kIsos = {6400, 3200, 1600, 800, 400, 200, 100, 50, 0, 0};

// Feeds flat tables of 10, 15 and 16 columns to the overloads of getportraitRepairValue and reads
// the outcome from the process-wide tuning. The pointer type alone tells the callee the row width,
// so the cast must match the Cols of the table.
TEST_F(PortraitRepairTest, RowIsTheFirstAtOrBelowTheCurrentIso) {
    struct Case {
        float iso;
        float alpha;  // -1: values left as they were
    };
    // 850.7 skips 6400, 3200 and 1600 and stops at 800, row 3, alpha 31. 799.9 misses 800 and
    // takes 400, row 4, alpha 41. 6400 equals row 0 and takes it. 0.5 takes row 8, the first of
    // the two zero rows. -5 is below every row, so nothing is applied.
    const Case cases[] = {{850.7f, 31}, {799.9f, 41}, {6400.0f, 1}, {99.9f, 71}, {0.5f, 81}, {1e30f, 1}, {-5.0f, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iso);
        // Each case starts from the defaults; otherwise the alpha of the case before could pass as
        // a result, and the -5 case expects the default 0.8.
        android::portraitrepair::resetTuning();
        // Followed by a row that matches any ISO: the table is ten rows, what follows is not read.
        std::vector<float> t = table<10>(kIsos);
        // The -5 case is the one that would notice: its ISO lies below all ten rows, so reading on
        // would reach this row and give alpha 999.
        t.insert(t.end(), {-1e30f, 999, 999, 999, 999, 999, 999, 999, 999, 999});
        float iso = c.iso;
        android::getportraitRepairValue(reinterpret_cast<const android::PortraitRepairJsonParamsByIso*>(t.data()), iso);
        const auto& p = android::portraitrepair::tuning().param;
        EXPECT_FLOAT_EQ(p.f[android::kPrAlpha], c.alpha < 0 ? 0.8f : c.alpha);
        // Holds for -5 too: the flag records that a table was seen, not that a row was applied.
        EXPECT_TRUE(android::portraitrepair::tuning().byIsoLoaded);
        if (c.alpha >= 0) EXPECT_FLOAT_EQ(p.f[android::kPrBlendWeightFace], 0.0f);  // a 10-column row clears them
    }
    // 15 columns set the blend weights; 16 columns leave the plain record alone.
    android::portraitrepair::resetTuning();
    float iso = 850.7f;
    const std::vector<float> t15 = table<15>(kIsos);
    android::getportraitRepairValue(reinterpret_cast<const android::PortraitRepairJsonParamsByIsoEx*>(t15.data()), iso);
    // Row 3, field 14: 10 x 3 + 14 = 44.
    EXPECT_FLOAT_EQ(android::portraitrepair::tuning().param.f[android::kPrBlendWeightBorder], 44.0f);
    const std::vector<float> t16 = table<16>(kIsos);
    android::getportraitRepairValue(reinterpret_cast<const android::PortraitRepairJsonParamsByIsoExTwo*>(t16.data()), iso);
    EXPECT_FLOAT_EQ(android::portraitrepair::tuning().param.f[android::kPrAlpha], 31.0f);
    // The jaw weight is field 15, 10 x 3 + 15 = 45, and is kept in exTwo, apart from the plain
    // record.
    EXPECT_FLOAT_EQ(android::portraitrepair::tuning().exTwo.f[android::kPrBlendWeightJaw], 45.0f);
    // The whole 16-column table is kept as well, ISO column included.
    EXPECT_FLOAT_EQ(android::portraitrepair::tuning().table16.rows[3][0], 800.0f);
    // A null table must simply return; nothing is checked afterwards, so the failure here would be
    // a crash.
    android::getportraitRepairValue(static_cast<const android::PortraitRepairJsonParamsByIso*>(nullptr), iso);
}

// Runs the library three times on one request, changing only the JSON table between runs, and
// compares the complete list of settings in the order they were sent. The journal is cleared
// before the second and third runs so that each list belongs to one run.
TEST_F(PortraitRepairTest, TableKindDecidesTheSettingsSent) {
    // Rows 0..9 all at ISO 800, alpha 0.3, jaw 0.5 in the 16-column table.
    std::vector<float> t16;
    for (int r = 0; r < 10; ++r) {
        // Fields 1 to 7 go out as ids 1 to 7, field 8 as id 9, fields 10 to 13 under their own
        // numbers, field 14 as id 14 and the jaw, field 15, as id 19. Field 9, the 500, has no
        // line in the expected list.
        const std::vector<float> row = {800, 0.3f, 0.2f, 0.5f, 0.9f, 0.6f, 0.1f, 0, 0, 500, 1, 1, 1, 1, 0.65f, 0.5f};
        t16.insert(t16.end(), row.begin(), row.end());
    }
    DIZJsonParser::setJsonFloats("diz.params.portrait.repair.nightbyiso", t16, kSensor);
    AlgoProcessData& pd = request(gains(800, 100));
    ASSERT_EQ(android::portraitRepairRegister(&pd), 0);
    LogCapture log;
    ASSERT_EQ(android::portraitRepairProcess(&pd), 0);
    EXPECT_EQ(linesAt(log.take(), "DEBUG", "git iso_thres fail iso_thres: 800.000000"), 1u);
    // Order counts as well as content. This list carries the jaw as id 19 and has no id 0, whereas
    // the plain record below sends id 0 and no id 19.
    EXPECT_EQ(settings(), std::vector<std::string>({"1 0.3", "4 0.9", "5 0.6", "2 0.2", "6 0.1", "3 0.5", "7 0", "9 0",
                                                    "10 1", "11 1", "12 1", "13 1", "14 0.65", "19 0.5"}));
    // A 10-column table: the plain record without blend weights; the jaw row of the last
    // 16-column table stays until a 16-column row with jaw 0 comes.
    for (int r = 0; r < 10; ++r) t16[16 * r + 15] = 0.0f;
    DIZJsonParser::setJsonFloats("diz.params.portrait.repair.nightbyiso", t16, kSensor);
    standin_journal_clear(kOcl);
    ASSERT_EQ(android::portraitRepairProcess(&pd), 0);
    std::vector<float> t10 = table<10>(kIsos);
    DIZJsonParser::setJsonFloats("diz.params.portrait.repair.nightbyiso", t10, kSensor);
    // A one-value record that replaces the threshold of 800 logged above; it is sent as id 0, the
    // last line of the list below.
    DIZJsonParser::setJsonFloats("diz.params.portrait.repair.iso", {640.0f}, kSensor);
    standin_journal_clear(kOcl);
    ASSERT_EQ(android::portraitRepairProcess(&pd), 0);
    // ISO 800 picks row 3 of kIsos, so the values are 31 to 38. Field 9, which would be 39, is
    // again not sent.
    EXPECT_EQ(settings(), std::vector<std::string>({"1 31", "4 34", "5 35", "2 32", "6 36", "3 33", "7 37", "9 38",
                                                    "0 640"}));
    // The 1, 1, 1, 1 and 0.65 of the earlier table must not survive: a 10-column row zeroes the
    // five blend weights.
    for (int i = android::kPrBlendWeightMouth; i <= android::kPrBlendWeightBorder; ++i)
        EXPECT_FLOAT_EQ(android::portraitrepair::tuning().param.f[i], 0.0f) << i;
    EXPECT_EQ(linesAt(log.take(), "DEBUG", "iso_thres: 640.000000"), 1u);
}

// Stores two tables that differ only in the alpha of row 0, 1 under the night key and 7 under the
// plain key, so the alpha read back tells which key was used. Both have ten rows at ISO 0, and ISO
// 100 therefore takes row 0.
TEST_F(PortraitRepairTest, TableKeyFollowsTheCaptureMode) {
    DIZJsonParser::setJsonFloats("diz.params.portrait.repair.nightbyiso", table<10>({0}), kSensor);
    DIZJsonParser::setJsonFloats("diz.params.portrait.repair.byiso", [] {
        auto t = table<10>({0});
        t[1] = 7.0f;
        return t;
    }(), kSensor);
    struct Case {
        int mode;
        float alpha;
    };
    // Modes 0, 4 and 5 read the night table. Mode 2 reads the plain one, and so do -3 and 99. The
    // cases that give 7 come last because the check after the loop expects 7 to be still in place.
    for (const Case c : {Case{0, 1}, Case{4, 1}, Case{5, 1}, Case{2, 7}, Case{-3, 7}, Case{99, 7}}) {
        SCOPED_TRACE(c.mode);
        AlgoProcessData& pd = request({});
        pd.capMode = static_cast<android::DIZCapMode>(c.mode);
        float iso = 100;
        android::getportraitRepairJson(&pd, pd.logicMeta[0], iso);
        EXPECT_FLOAT_EQ(android::portraitrepair::tuning().param.f[android::kPrAlpha], c.alpha);
    }
    // No metadata to name the sensor: the tuning stays.
    AlgoProcessData& pd = request({});
    LogCapture log;
    float iso = 100;
    // Without metadata there is no sensor name to look the table up by, so the call logs the error
    // and leaves the alpha of the last case.
    android::getportraitRepairJson(&pd, nullptr, iso);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "get com.tavro.SensorName fail"), 1u);
    EXPECT_FLOAT_EQ(android::portraitrepair::tuning().param.f[android::kPrAlpha], 7.0f);
}

// Follows one tuning record through a series of refreshes, each step building on the values the
// one before left. Reordering the steps changes the expected numbers.
TEST_F(PortraitRepairTest, FixedRecordReadOncePerCaptureModeUntilATableIsSeen) {
    // Alpha is the first value and the run-time memory size the ninth.
    std::vector<float> nine = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 300.0f};
    DIZJsonParser::setJsonFloats("diz.params.portrait.repair", nine, kSensor);
    AlgoProcessData& pd = request({});
    pd.capMode = static_cast<android::DIZCapMode>(1);
    // Refreshes through prepareProcessParams on the same request with only the capture mode
    // changed. The image has sizes but null planes, as this step needs no pixels.
    auto refresh = [&](int mode) {
        pd.capMode = static_cast<android::DIZCapMode>(mode);
        _yuv_image img{kW, kH, 1, kW, kW, 0, nullptr, nullptr};
        PortraitRepairFaceInfo faces{};
        float iso = 200;
        android::prepareProcessParams(&pd, &img, faces, iso);
    };
    // A reference to the live tuning, so each check sees the outcome of the latest refresh.
    const auto& p = android::portraitrepair::tuning().param;
    refresh(1);
    EXPECT_FLOAT_EQ(p.f[android::kPrAlpha], 0.1f);
    EXPECT_FLOAT_EQ(p.f[android::kPrRunTimeMemSize], 300.0f);
    // Nine values switch the five blend weights off.
    for (int i = android::kPrBlendWeightMouth; i <= android::kPrBlendWeightBorder; ++i) EXPECT_FLOAT_EQ(p.f[i], 0.0f) << i;
    // The stored value changes but the mode does not: the second refresh(1) keeps 0.1, and only
    // the move to mode 3 brings 0.9.
    nine[0] = 0.9f;
    DIZJsonParser::setJsonFloats("diz.params.portrait.repair", nine, kSensor);
    refresh(1);
    EXPECT_FLOAT_EQ(p.f[android::kPrAlpha], 0.1f);
    refresh(3);
    EXPECT_FLOAT_EQ(p.f[android::kPrAlpha], 0.9f);
    // Fourteen values set the blend weights; twelve are refused.
    std::vector<float> fourteen(14, 0.25f);
    DIZJsonParser::setJsonFloats("diz.params.portrait.repair", fourteen, kSensor);
    // Going back from 3 to 1 is a change of mode too, so the record is read again.
    refresh(1);
    EXPECT_FLOAT_EQ(p.f[android::kPrBlendWeightBorder], 0.25f);
    DIZJsonParser::setJsonFloats("diz.params.portrait.repair", std::vector<float>(12, 0.5f), kSensor);
    LogCapture log;
    // The mode is new, so the record is looked up, but twelve values are neither nine nor
    // fourteen. The refusal keeps the 0.25 of the step before.
    refresh(2);
    EXPECT_TRUE(standintest::logged(log, "IMX_PR get diz.params.portrait.repair/night failed"));
    EXPECT_FLOAT_EQ(p.f[android::kPrAlpha], 0.25f);
    // Front night takes the night record over the plain one.
    std::vector<float> night = {0.25f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 450.0f};
    DIZJsonParser::setJsonFloats("diz.params.portrait.repair.night", night, kSensor);
    refresh(5);
    EXPECT_FLOAT_EQ(p.f[android::kPrRunTimeMemSize], 450.0f);
    DIZJsonParser::removeJsonValue("diz.params.portrait.repair.night", kSensor);
    // A table of a wrong count is refused and blocks the fixed record.
    DIZJsonParser::setJsonFloats("diz.params.portrait.repair", nine, kSensor);
    // Ten rows need 100, 150 or 160 values; 50 fits none of the widths.
    DIZJsonParser::setJsonFloats("diz.params.portrait.repair.byiso", std::vector<float>(50, 1.0f), kSensor);
    // Mode 6 has not been used before, so the unchanged alpha cannot be put down to a skipped
    // refresh.
    refresh(6);
    EXPECT_TRUE(standintest::logged(log, "IMX_PR get diz.params.portrait.repair.byiso failed"));
    EXPECT_FLOAT_EQ(p.f[android::kPrAlpha], 0.25f);
}

// The ISO goes in and out through the last argument of prepareProcessParams. It starts at 200,
// which no case expects, so a value that was not written would show.
TEST_F(PortraitRepairTest, IsoFromTheSensorAndIspGains) {
    struct Case {
        std::vector<Entry> meta;
        float iso;
    };
    // 800 x 100 / 100 = 800. A sensitivity without its boost gives 0, not the caller's 200. In the
    // last case the boost is missing as well, so the 800 comes from the two gains: 4 x 2 x 100.
    const Case cases[] = {
        {gains(800, 100), 800.0f},
        {{blurlesstest::stdInt(ANDROID_SENSOR_SENSITIVITY, 800)}, 0.0f},
        {{blurlesstest::vendorFloat("com.tavro.rawhdr.sensor.gain", 4.0f),
          blurlesstest::vendorFloat("com.tavro.rawhdr.isp.digital.gain", 2.0f), gains(100, 100)[0]},
         800.0f},
    };
    for (const Case& c : cases) {
        AlgoProcessData& pd = request(c.meta);
        _yuv_image img{kW, kH, 1, kW, kW, 0, nullptr, nullptr};
        PortraitRepairFaceInfo faces{};
        float iso = 200;
        android::prepareProcessParams(&pd, &img, faces, iso);
        EXPECT_FLOAT_EQ(iso, c.iso);
    }
    // No metadata: the caller's ISO and no faces.
    AlgoProcessData& pd = request({halFaces({{1, 1, 5, 5}})});
    // No metadata is found at this index. The request does carry a HAL face, and the zero face
    // count shows it was not picked up by another way.
    pd.metaIndex = 30;
    _yuv_image img{kW, kH, 1, kW, kW, 0, nullptr, nullptr};
    PortraitRepairFaceInfo faces{};
    float iso = 200;
    android::prepareProcessParams(&pd, &img, faces, iso);
    EXPECT_FLOAT_EQ(iso, 200.0f);
    EXPECT_EQ(faces.faceNum, 0);
}

// The angle is snapped to a quarter turn and counted the other way round: 46 to 135 gives 270, 136
// to 225 gives 180, 226 to 315 gives 90 and the rest 0. A limit such as 45 or 135 belongs to the
// range below it, and a negative angle gives 0.
TEST_F(PortraitRepairTest, OrientationOfTheRollAngle) {
    const std::pair<int, int> cases[] = {{90, 270}, {45, 0}, {46, 270}, {135, 270}, {136, 180}, {225, 180},
                                         {226, 90}, {315, 90}, {316, 0}, {-60, 0}, {0, 0}};
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_EQ(android::convertToPROrientation(c.first), c.second) << c.first;
        EXPECT_EQ(linesAt(log.take(), "DEBUG", "inputAngle: " + std::to_string(c.first)), 1u) << c.first;
    }
}

TEST_F(PortraitRepairTest, ImageOnlyFromNv21OrNv12) {
    DizBufferPlanes planes;
    // 0x20 is the 32 in the expected error line.
    planes.format = 0x20;
    planes.width = kW;
    planes.height = kH;
    // Zeroed first, so a width of 0 after the call means the refused format left the image
    // untouched.
    _yuv_image img{};
    LogCapture log;
    android::prepareImage(planes, &img);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "not supprot format 32"), 1u);
    EXPECT_EQ(img.width, 0);
    // Both layouts give one luma and one interleaved chroma plane, both at the luma stride.
    uint8_t luma[4] = {}, chroma[4] = {};
    for (const std::pair<uint32_t, int> c : {std::pair<uint32_t, int>{35, 0}, {17, 1}}) {
        SCOPED_TRACE(c.first);
        planes.format = c.first;
        planes.planes[0].data = luma;
        planes.planes[0].rowStride = 80;
        planes.planes[1].data = chroma;
        // Chroma stride 96 against luma stride 80: the 80 expected for strideUV can only have come
        // from the luma plane.
        planes.planes[1].rowStride = 96;
        _yuv_image out{};
        android::prepareImage(planes, &out);
        EXPECT_EQ(std::vector<int>({out.width, out.height, out.format, out.stride, out.strideUV}),
                  std::vector<int>({kW, kH, c.second, 80, 80}));
        EXPECT_EQ(out.luma, luma);
        EXPECT_EQ(out.chroma, chroma);
    }
}

// The cases fill this by position, so a new member belongs at the end with a default; the last two
// may be left out of a case.
struct FaceCase {
    const char* name;
    std::vector<Entry> meta;
    // Set without a sensor name, unlike the tuning records, and cleared before the next case.
    std::vector<std::pair<std::string, std::string>> json;    // global JSON values
    // The zoom ratio scales a face about the image centre. For a 100-pixel face at zoom 5.4,
    // feature type 52 brings the scale down to 5.4 / 2 = 2.7 and the face to 270 pixels. At 5.3
    // with the same type the full ratio applies and gives 530, and 5.4 without the type gives 540.
    std::vector<std::pair<std::string, std::string>> params;  // request parameters
    int platform;
    // The reported count may exceed the rectangles filled in: eight platform faces stay 8 though
    // five are mapped, and a count of 3 stays 3 when the statistic holds two.
    int faceNum;
    // Left, top, right, bottom. A closing 0, 0, 0, 0 in a case checks that the slot after the last
    // mapped face was not written.
    std::vector<_stm_rect> rects;  // the first rectangles of the record
    std::vector<std::pair<std::string, std::string>> logs;  // level ("" any), message: each once
    // The "sat main camera" case alone sets this. There the coordinates double from the image
    // origin, 100 to 200 and 450 to 900, and not about the centre.
    int logicCameraId = 0;
};


// Covers the face sources in turn: the HAL block, the preview rectangles when their JSON switch is
// on, and the Android statistic, which is used only with a platform block present. HAL faces are
// clamped to the 4000 x 3000 image: left 3950 plus width 200 is 4150 and becomes 3999, and top -5
// plus height 3100 is 3095 and becomes 2999.
TEST_F(PortraitRepairTest, FacesOfEachSourceMappedIntoTheImage) {
    // Preview faces grow by the larger of the two size ratios: 4000 / 1000 = 4 wins over 3000 /
    // 1000 = 3, so x 10 with width 30 becomes 40 to 160. A preview width of 0 gives ratio 1. For
    // "centre z2" an edge at 1200 becomes (1200 - 2000) x 2 + 2000 = 400, and one at 900 becomes
    // -200 and is clamped to 0.
    const FaceCase cases[] = {
        {"hal clamp", {halFaces({{3950, 100, 200, 200}, {-5, -5, 10, 3100}, {3800, 2800, 200, 200}})}, {}, {}, 1, 3,
         {{3950, 100, 3999, 300}, {0, 0, 5, 2999}, {3800, 2800, 3999, 2999}},
         {{"", "get tag, left: 3950, top: 100, width: 200, height: 200"},
          {"", "[face 0], dimension w-h: 4000x3000, num: 3, orient: 0, left: 3950, top: 100, right: 3999, bottom: 300"},
          {"", "[face 1], dimension w-h: 4000x3000, num: 3, orient: 0, left: 0, top: 0, right: 5, bottom: 2999"},
          {"", "[face 2], dimension w-h: 4000x3000, num: 3, orient: 0, left: 3800, top: 2800, right: 3999, bottom: 2999"}}},
        {"hal over ten", {blurlesstest::vendorBytes("com.tavro.diz.capture.HalInputFaceROI", faceBlock({{1, 1, 2, 2}}, {}, 0, 0, 40))},
         {}, {}, 1, 10, {{1, 1, 3, 3}}},
        {"hal count negative: no face", {blurlesstest::vendorBytes("com.tavro.diz.capture.HalInputFaceROI", faceBlock({{1, 1, 2, 2}}, {}, 0, 0, -1))},
         {}, {}, 1, 0, {{0, 0, 0, 0}}},
        {"preview x4", {platformFaces({{10, 20, 30, 40}}, 1000, 750, 1)},
         {{"com.tavro.portraitRepair.usePreviewFaceEnable", "1"}}, {}, 1, 1, {{40, 80, 160, 240}},
         {{"ERROR", "get new face tag com.tavro.diz.capture.HalInputFaceROI fail"},
          {"ERROR", "get com.tavro.diz.sat.snapshot.master.pipeline fail"},
          {"WARN", "current insensorzoombasicratio = 2.000000"},
          {"", "visual zoomRatio: 1.000000, realTeleRatio = 0.500000, isMTKPlatform = 0"},
          {"", "[face 0], dimension w-h: 4000x3000, num: 1, orient: 0, left: 40, top: 80, right: 160, bottom: 240"},
          {"ERROR", "ANDROID_STATISTICS_FACE_RECTANGLES is null"}}},
        {"preview rectangle past the count", {platformFaces({{10, 20, 30, 40}, {50, 60, 70, 80}}, 1000, 750, 1)},
         {{"com.tavro.portraitRepair.usePreviewFaceEnable", "1"}}, {}, 1, 1, {{40, 80, 160, 240}, {0, 0, 0, 0}}},
        {"preview by the larger ratio", {platformFaces({{10, 20, 30, 40}}, 1000, 1000, 1)},
         {{"com.tavro.portraitRepair.usePreviewFaceEnable", "1"}}, {}, 1, 1, {{40, 80, 160, 240}}},
        {"preview x1", {platformFaces({{10, 20, 30, 40}}, 0, 750, 1), androidRects({{0, 0, 9, 9}})},
         {{"com.tavro.portraitRepair.usePreviewFaceEnable", "1"}}, {}, 1, 1, {{10, 20, 40, 60}}},
        {"centre z2", {platformFaces({}, 0, 0, 2), androidRects({{1000, 750, 1200, 950}, {900, 750, 1100, 950}})},
         {}, {{"zoom_ratio", "2.0"}}, 1, 2, {{0, 0, 400, 400}, {0, 0, 200, 400}},
         {{"", "visual zoomRatio: 2.000000, realTeleRatio = 1.000000, isMTKPlatform = 0"},
          {"", "after convert get [face 0], num: 2, left: 0, top: 0, right: 400, bottom: 400"},
          {"", "after convert get [face 1], num: 2, left: 0, top: 0, right: 200, bottom: 400"}}},
        {"sat main camera",
         {blurlesstest::vendorBytes("com.tavro.diz.sat.snapshot.master.pipeline", {1, 0, 0, 0}),
          platformFaces({}, 0, 0, 1), androidRects({{100, 200, 300, 450}})},
         {{"com.tavro.zoom.insensorzoombasicratio", "4.0"}}, {{"zoom_ratio", "2.0"}}, 2, 1, {{200, 400, 600, 900}},
         {{"", "visual zoomRatio: 2.000000, realTeleRatio = 0.500000, isMTKPlatform = 1"},
          {"", "sat main camera"},
          {"", "after convert get [face 0], num: 1, left: 200, top: 400, right: 600, bottom: 900"}},
         4},
        {"eight give five", {platformFaces({}, 0, 0, 8), androidRects(std::vector<std::vector<int32_t>>(8, {10, 10, 20, 30}))},
         {}, {}, 1, 8, {{10, 10, 20, 30}, {10, 10, 20, 30}, {10, 10, 20, 30}, {10, 10, 20, 30}, {10, 10, 20, 30}, {0, 0, 0, 0}}},
        {"short statistic", {platformFaces({}, 0, 0, 3), androidRects({{10, 10, 20, 30}, {40, 40, 50, 50}})},
         {}, {}, 1, 3, {{10, 10, 20, 30}, {40, 40, 50, 50}, {0, 0, 0, 0}}},
        {"tele 5.4", {platformFaces({}, 0, 0, 1), androidRects({{2000, 1500, 2100, 1600}})}, {},
         {{"zoom_ratio", "5.4"}, {"capture_feature_type", "52"}}, 2, 1, {{1999, 1500, 2269, 1770}},
         {{"", "visual zoomRatio: 5.400000, realTeleRatio = 2.700000, isMTKPlatform = 1"},
          {"", "teleIzoom captureFeatureType: 52"},
          {"", "after convert get [face 0], num: 1, left: 1999, top: 1500, right: 2269, bottom: 1770"}}},
        {"no tele 5.3", {platformFaces({}, 0, 0, 1), androidRects({{2000, 1500, 2100, 1600}})}, {},
         {{"zoom_ratio", "5.3"}, {"capture_feature_type", "52"}}, 2, 1, {{2000, 1499, 2530, 2029}}},
        {"no feature type at 5.4", {platformFaces({}, 0, 0, 1), androidRects({{2001, 1501, 2101, 1601}})}, {},
         {{"zoom_ratio", "5.4"}}, 2, 1, {{2005, 1505, 2545, 2045}}},
        {"no platform faces", {androidRects({{10, 10, 20, 30}})}, {}, {}, 1, 0, {{0, 0, 0, 0}},
         {{"ERROR", "get face from meta data fail"}}},
    };
    for (const FaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp ran once for all the cases, so a preview switch or a zoom ratio set by one of them
        // would otherwise reach the next.
        DIZJsonParser::clearJsonValues();
        for (const auto& j : c.json) DIZJsonParser::setJsonValue(j.first, j.second);
        android::setPlatform(c.platform);
        AlgoProcessData& pd = request(c.meta);
        for (const auto& p : c.params) pd.pParamsHolder->setValue(p.first, p.second);
        pd.logicCameraId = c.logicCameraId;
        // The mapping takes its limits and its centre (2000, 1500) from this image, not from the
        // 64 x 48 buffer behind the request. The planes are null because only the geometry is
        // worked on.
        _yuv_image img{4000, 3000, 1, 4000, 4000, 0, nullptr, nullptr};
        PortraitRepairFaceInfo faces{};
        float iso = 200;
        LogCapture log;
        android::prepareProcessParams(&pd, &img, faces, iso);
        const std::vector<LogLine> lines = log.take();
        // Exactly one line: a message logged twice fails just as a missing one does.
        for (const auto& l : c.logs) EXPECT_EQ(linesAt(lines, l.first, l.second), 1u) << l.second;
        EXPECT_EQ(faces.faceNum, c.faceNum);
        for (size_t i = 0; i < c.rects.size(); ++i) {
            const _stm_rect& r = faces.rects[i];
            EXPECT_EQ(std::vector<int>({r.left, r.top, r.right, r.bottom}),
                      std::vector<int>({c.rects[i].left, c.rects[i].top, c.rects[i].right, c.rects[i].bottom}))
                << "face " << i;
        }
    }
}

// Optical zoom record: one input (camera = master) with a pipeline crop and an IFE field of view.
Entry zoomRecord(const std::vector<int32_t>& pipeline, const std::vector<int32_t>& fov) {
    // A 12-byte head followed by one 136-byte input record. Within that record the two camera ids
    // are at 0 and 8, the crop at 28 and the field of view at 44.
    std::vector<uint8_t> b(12 + 136, 0);
    b[4] = 1;
    const int32_t cam = 3;
    std::memcpy(&b[12], &cam, 4);
    std::memcpy(&b[20], &cam, 4);
    // Sixteen bytes are copied whatever the length, so both vectors must hold at least four
    // values: x, y, width, height.
    std::memcpy(&b[40], pipeline.data(), 16);
    std::memcpy(&b[56], fov.data(), 16);
    return blurlesstest::vendorBytes("com.tavro.diz.optical.zoom.param", b);
}

// Sends one face, 1500, 1250 to 1700, 1450, through convertToRealFaceRect with different crops,
// zooms and fields of view. The expected rectangle is in image pixels after the crop has been
// stretched to 4000 x 3000 or the field-of-view margin taken off.
TEST_F(PortraitRepairTest, RealFaceRectThroughTheCropAndFieldOfView) {
    struct Case {
        const char* name;
        int mode;
        int zoom;
        int sat;
        std::vector<Entry> meta;
        _stm_rect expected;
        std::string fov;
        float gate = 0;  // "com.tavro.diz.sat.telelen.zoom.gate"; 0: absent (1.99)
    };
    // The crop starts at 1000, 750 and measures 2000 x 1500, half the image each way, so mapping
    // through it doubles distances from its corner.
    const Entry scaler = [] {
        std::vector<int32_t> v = {1000, 750, 2000, 1500};
        std::vector<uint8_t> b(16);
        std::memcpy(b.data(), v.data(), 16);
        return blurlesstest::vendorBytes("com.mediatek.control.capture.scalerCropRegion", b);
    }();
    // Through the scaler crop, left is (1500 - 1000) x 4000 / 2000 = 1000 and right (1700 - 1000)
    // x 2 = 1400. In bokeh this needs a zoom strictly above the gate: 2 passes 1.99 but not 2.0. A
    // field of view of 4200 x 3100 takes off half the excess, 100 and 50, giving 1400, 1200; a
    // smaller one takes off nothing. A face that reaches or passes the crop's edges on all sides
    // becomes the whole image, with no margin taken off.
    const Case cases[] = {
        {"bokeh scaler", 2, 2, 0, {scaler}, {1000, 1000, 1400, 1400}, "fovRect<0:0> inputSize<4000:3000>"},
        {"bokeh below gate", 2, 1, 0, {scaler}, {1500, 1250, 1700, 1450}, "fovRect<0:0> inputSize<4000:3000>"},
        {"bokeh below a configured gate", 2, 2, 0, {scaler}, {1500, 1250, 1700, 1450}, "fovRect<0:0> inputSize<4000:3000>",
         2.5f},
        {"bokeh above a configured gate", 2, 2, 0, {scaler}, {1000, 1000, 1400, 1400}, "fovRect<0:0> inputSize<4000:3000>",
         1.5f},
        {"bokeh no scaler", 2, 2, 0, {}, {0, 0, 0, 0}, "fovRect<0:0> inputSize<4000:3000>"},
        {"fov offset", 0, 1, 0, {zoomRecord({0, 0, 4000, 3000}, {0, 0, 4200, 3100})}, {1400, 1200, 1600, 1400},
         "fovRect<4200:3100> inputSize<4000:3000>"},
        {"fov smaller", 0, 1, 0, {zoomRecord({0, 0, 4000, 3000}, {0, 0, 100, 100})}, {1500, 1250, 1700, 1450},
         "fovRect<100:100> inputSize<4000:3000>"},
        {"sat crop", 0, 1, 1, {zoomRecord({1000, 750, 2000, 1500}, {0, 0, 4000, 3000})}, {1000, 1000, 1400, 1400},
         "fovRect<4000:3000> inputSize<4000:3000>"},
        {"sat outside", 0, 1, 1, {zoomRecord({1600, 1300, 50, 50}, {0, 0, 4000, 3000})}, {0, 0, 4000, 3000},
         "fovRect<4000:3000> inputSize<4000:3000>"},
        {"sat edges on the crop", 0, 1, 1, {zoomRecord({1500, 1250, 200, 200}, {0, 0, 4200, 3100})}, {0, 0, 4000, 3000},
         "fovRect<4200:3100> inputSize<4000:3000>"},
        {"bokeh at the gate", 2, 2, 0, {scaler}, {1500, 1250, 1700, 1450}, "fovRect<0:0> inputSize<4000:3000>", 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlgoProcessData& pd = request(c.meta);
        pd.capMode = static_cast<android::DIZCapMode>(c.mode);
        // Set only for cases that name a gate; the others rely on the clearing at the end of the
        // round to get 1.99 again.
        if (c.gate != 0) DIZJsonParser::setJsonFloats("com.tavro.diz.sat.telelen.zoom.gate", {c.gate});
        _yuv_image img{4000, 3000, 1, 4000, 4000, 0, nullptr, nullptr};
        _stm_rect in{1500, 1250, 1700, 1450};
        LogCapture log;
        const _stm_rect r = android::convertToRealFaceRect(&pd, in, &img, c.zoom, c.sat);
        EXPECT_EQ(std::vector<int>({r.left, r.top, r.right, r.bottom}),
                  std::vector<int>({c.expected.left, c.expected.top, c.expected.right, c.expected.bottom}));
        const std::vector<LogLine> lines = log.take();
        char gateLine[64];
        // %f prints six decimals, as the log does: 1.99 becomes 1.990000. The configured gates
        // 1.5, 2.0 and 2.5 are exact as floats, so the texts match.
        std::snprintf(gateLine, sizeof(gateLine), "current telelen.zoom.gate = %f", c.gate != 0 ? double(c.gate) : 1.99);
        EXPECT_EQ(linesAt(lines, "", gateLine), 1u);
        DIZJsonParser::clearJsonValues();
        EXPECT_EQ(linesAt(lines, "", c.fov), 1u) << c.fov;
        // The comparison on the right counts as 1 or 0: one error line in the case without a
        // scaler, none in the others.
        EXPECT_EQ(linesAt(lines, "ERROR", "get metadata scalerCropRegion: fail"), std::string(c.name) == "bokeh no scaler");
    }
    // Values other than zero, so the all-zero result shows that a null request or image does not
    // hand the input rectangle back.
    _stm_rect in{1, 2, 3, 4};
    LogCapture log;
    const _stm_rect r = android::convertToRealFaceRect(nullptr, in, nullptr, 1, 0);
    EXPECT_EQ(std::vector<int>({r.left, r.top, r.right, r.bottom}), std::vector<int>({0, 0, 0, 0}));
    EXPECT_EQ(linesAt(log.take(), "ERROR", "input Ptr nullptr"), 1u);
}

}  // namespace
}  // namespace prtest
