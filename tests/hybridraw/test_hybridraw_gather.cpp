// Gathering of both versions: a fully tagged frame into the second version's record, the
// edge cases of each value, blocks read only at their own size, the 2-DOL exposures, indexes
// past the 20-entry lists, and the first version's frame-0 and base-frame split.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "DIZAlgoBaseParams.h"
#include "DIZCropUtils.h"
#include "HybridRawRequest.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "hybridraw/HybridRawRecords.h"
#include "hybridraw/v1/VimoHybridRaw.h"
#include "hybridraw/v2/VimoHybridRawV2.h"

using namespace android;
using hrtest::Request;

namespace {

// Element i is start + step * i, so an expected value can be worked out from its index alone:
// ramp(884, 1, 0.5) ends at 1 + 0.5 * 883 = 442.5. A step of 0 gives a constant list.
std::vector<float> ramp(size_t n, float start, float step) {
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = start + step * static_cast<float>(i);
    return v;
}

// Both rectangle lists are filled up to kMaxFaces whatever count is passed, so a count of 7 or
// uint32_t(-2) tests how the gathering limits the count and not what it finds in empty entries.
// The two lists hold different numbers on purpose: face 0 is (2, 3, 4, 5) in faces and (0, 7, 6,
// 5) in captureFaces, so the result shows which list was read. Each entry is left, top, width,
// height.
PlatformFaceROIInfo faceBlock(uint32_t faces, int32_t fdW, int32_t fdH) {
    PlatformFaceROIInfo b{};
    b.faceNum = faces;
    b.fdDimensionW = fdW;
    b.fdDimensionH = fdH;
    b.orientation = 270;
    for (int i = 0; i < PlatformFaceROIInfo::kMaxFaces; ++i) {
        b.faces[i] = {uint32_t(2 + i), uint32_t(3 + i), 4, 5, {}};
        b.captureFaces[i] = {uint32_t(10 * i), 7, 6, 5, {}};
    }
    return b;
}

// The record holds left, top, right, bottom, so an unscaled (2, 3, 4, 5) prints as "2 3 6 8". Only
// the first two rectangles are printed, which keeps the expected strings short; the leading count
// still shows the full number of faces.
std::string faces(const HybridRawFaceInfo& f) {
    std::string s = std::to_string(f.face_cnt) + " rot " + std::to_string(f.rotation);
    for (int i = 0; i < f.face_cnt && i < 2; ++i)
        for (int k = 0; k < 4; ++k) s += " " + std::to_string(f.faceRect[i][k]);
    return s;
}

// Each "LEVEL text" of want is logged as many times as want lists it.
void expectLogged(const std::vector<LogLine>& all, const std::vector<std::string>& want) {
    // The text is split at its first space, so a level may not contain one while the message may.
    // An entry listed twice must be logged exactly twice. Lines that want does not mention are
    // ignored, which means that an empty list checks nothing.
    for (const std::string& w : want) {
        const size_t sp = w.find(' ');
        EXPECT_EQ(linesAt(all, w.substr(0, sp), w.substr(sp + 1)),
                  static_cast<size_t>(std::count(want.begin(), want.end(), w)))
            << w;
    }
}

// The second version keeps its sensor info, face block, 2-DOL flag, input EVs and process
// parameters in namespace globals, which would otherwise carry values from one capture into the
// next. The constructor resets them, so a test that needs a flag, an EV or a left-over value must
// set it after constructing this object and before calling gather.
struct V2Capture {
    explicit V2Capture(int frames = 1) : r(frames) {
        hybridraw2::gSensorInfo = {};
        hybridraw2::gFaceBlock = {};
        hybridraw2::gIsHR2Dol = 0;
        std::memset(hybridraw2::gInputEV, 0, sizeof(hybridraw2::gInputEV));
        hybridraw2::gProcessParams = {};
        // The global now points into this object, so the object must stay where it is and outlive
        // each gather that uses the pointer. A copy would still have the global pointing at the
        // first object's array.
        hybridraw2::gProcessParams.colorLux = colorLux;
        hrtest::sensorJson({});
    }
    // The array dies with this object, so the global pointer is cleared first; otherwise it would
    // dangle for whatever runs next.
    ~V2Capture() { hybridraw2::gProcessParams.colorLux = nullptr; }
    // The fill names the sensor before it gathers; the per-sensor JSON needs the name.
    int gather(int frame = 0) {
        getSensorName(r.get());
        return hybridRawGetMetadataV2(r.get(), frame, &m);
    }
    Request r;
    HybridRawMetadata m{};
    float colorLux[kHybridRawMaxFrames] = {};
};

// Frame 0 gets a tag for nearly every value, one gather call reads them, and then the log, the
// record and the global sensor info are compared in turn. The tag values are chosen so that the
// result differs from the plain default, which makes a skipped or misread tag visible.
TEST(HybridRawGather, FullyTaggedFrameFillsTheSecondVersionRecord) {
    V2Capture c;
    // The values are JSON arrays held as text. 65537 is 0x10001 and is stored as 1, which shows
    // that a face curve entry keeps only its low 16 bits. The background list is read in rows of
    // three: enable value, fixed AE value and lux threshold.
    hrtest::sensorJson({{"HYBRIDRAW_SR_GAMMA_X", "[1, 2, 3]"},
                        {"com.tavro.ccm.main.diagonal.flip", "[1]"},
                        {"TURBO_HDR_RAW_BACKGROUND_INFO", "[1, 0.5, 100, 1, 0.7, 500]"},
                        {"TURBO_RAW_FACE_1DLUT_X", "[65537, 2]"}});
    Request& r = c.r;
    // The background table is applied in capture mode 2 only, so without this line the record
    // would keep a background of 0 although a face and a matching row are present.
    r->capMode = static_cast<DIZCapMode>(2);
    r.params().setValue(DIZCropUtils::kCropRegionHRKey, "[8, 4, 48, 40]");
    hybridraw2::gInputEV[0] = -6;
    // The order is red, two greens, blue, so redGain takes the first value and blueGain the last.
    // Below, the sensor gain of 2.0 and the digital gain of 1.5 multiply to an ISO of 2.0 * 1.5 *
    // 100 = 300, and the exposure time of 30000000 ns becomes a shutter of 30 ms.
    r.standard<float>(0, ANDROID_COLOR_CORRECTION_GAINS, {2.0f, 1.0f, 1.0f, 1.5f});
    r.vendor<float>(0, "com.tavro.rawhdr.sensor.gain", {2.0f});
    r.vendor<float>(0, "com.tavro.rawhdr.isp.digital.gain", {1.5f});
    r.standard<int64_t>(0, ANDROID_SENSOR_EXPOSURE_TIME, {30000000});
    r.standard<int32_t>(0, ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION, {3});
    r.vendor<float>(0, "com.qti.stats_control.drc_gain", {1.25f});
    // This lux index loses its fraction, 321.7 becoming 321, while the AecLux fallback adds a half
    // before it is cut, so 99.6 becomes 100 in the edge cases.
    r.vendor<float>(0, "com.tavro.rawhdr.isp.luxindex", {321.7f});
    r.vendor<float>(0, "com.qti.stats_control.hdr_EV_Plus", {6.0f});
    // A negative tagged ratio ends up as 0. That differs from a missing tag, which leaves the
    // default of -1.
    r.vendor<float>(0, "com.tavro.aec.faceLumaRatio", {-0.4f});
    r.vendor<float>(0, "com.tavro.rawhdr.isp.irratio", {0.25f});
    r.standard<float>(0, ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL, {64, 65, 66, 67});
    // The map has four values for each point, so 884 values are 221 points, and with 17 points to
    // a row that is exactly 13 rows with no remainder.
    r.standard<float>(0, ANDROID_STATISTICS_LENS_SHADING_MAP, ramp(884, 1.0f, 0.5f));
    // The face detection size of 32 x 24 against the 64 x 48 frame gives a scale of 2 on both
    // axes. Face 0 at (2, 3) with size 4 x 5 becomes left 4, top 6, right (2 + 4) * 2 = 12 and
    // bottom (3 + 5) * 2 = 16.
    r.block(0, "com.tavro.PlatformFaceROIInfoDIZ", faceBlock(2, 32, 24));
    r.vendor<float>(0, "com.tavro.gamma.info", ramp(256, 0.0f, 4.0f));
    std::vector<camera_metadata_rational_t> ccm;
    // The entries are 1/2, 2/2, 3/2 and so on, all different, so a transposed matrix cannot be
    // mistaken for a plain one. With the flip set in the JSON, CCM[1] comes from entry 3 of the
    // tag, 4/2 = 2, and CCM[3] from entry 1, 2/2 = 1.
    for (int i = 0; i < 9; ++i) ccm.push_back({i + 1, 2});
    r.standard(0, ANDROID_COLOR_CORRECTION_TRANSFORM, ccm);
    r.vendor<int32_t>(0, "com.tavro.pf.colortemperature", {5000});
    r.standard<int32_t>(0, ANDROID_JPEG_ORIENTATION, {90});
    // The first word is the enable flag and the other 257 are the curve. Bit 16 is set in each
    // curve word to show that only the low 16 bits are stored: lut[1] is 0x1000A and is read back
    // as 10, and lut[257] is read back as 266.
    std::vector<int32_t> lut(258);
    for (int i = 0; i < 258; ++i) lut[i] = i == 0 ? 1 : 0x10000 + 9 + i;
    r.vendor(0, "com.tavro.face.1D.LUT", lut);
    std::vector<int32_t> bps(256, 0);
    // Only the last two entries matter, because entry 256 of the record is continued from them: 2
    // * 3100 - 3000 = 3200, which is then held at the cap of 3178.
    bps[254] = 3000;
    bps[255] = 3100;
    r.vendor(0, "com.tavro.bps.gamma.info", bps);
    r.vendor<float>(0, "com.tavro.color.sensor.lux", {123.5f});
    {
        // The masks and the capture are set up just before the call so that the list holds only
        // what the gathering logs. They end with this block, and the record checks below do not
        // depend on them.
        LogMasksOn masks;
        LogCapture log;
        ASSERT_EQ(c.gather(), 0);
        const std::vector<LogLine> all = log.take();
        // No HAL face tag: its line says so with a count of 0.
        EXPECT_EQ(countMessages(all, "INFO",
                                [](const std::string& m) {
                                    return framedBy(m, "com.tavro.diz.capture.HalInputFaceROI ", " 0 ");
                                }),
                  1u);
        // The preview lux 321 passes the first row's 100, not the second's 500. The reference frame
        // is logged by the gathering and by the crop read.
        expectLogged(all, {"INFO ANDROID_STATISTICS_LENS_SHADING_MAP count: 884",
                                  "INFO TAG HYBRIDRAW_SR_GAMMA_X gammaTableLength :3", "INFO get cct: 5000.000000",
                                  "INFO get device  orientation:90 ",
                                  "INFO arcBackGroundParam:previewLuxIndex:321, fBackBroundFixAE:0.700000, index:1",
                                  "INFO color lux index:0, value:123.500000", "INFO gIsHR2Dol: 0", "INFO is not 2dol: 0",
                                  "INFO hybridraw ref frame index: 0", "INFO hybridraw ref frame index: 0"});
    }

    const HybridRawMetadata& m = c.m;
    char text[512];
    // One formatted string shows all scalar values together when something differs, and the
    // rounding to two decimals keeps float noise out of the comparison.
    std::snprintf(text, sizeof(text),
                  "gains %.2f/%.2f sg %.2f ig %.2f iso %.0f shutter %.2f metaEv %d drc %.2f lux %d ev %d boost %.2f "
                  "face %.2f ir %.2f cct %.0f orient %d bg %d/%.2f",
                  m.redGain, m.blueGain, m.sensorGain, m.ispGain, m.ISO, m.shutter, m.MetaEV, m.adrc_gain, m.luxIndex,
                  m.EV, m.darkBoostGain, m.faceLightRatio, m.IRRatio, m.CCT, m.device_orientation,
                  m.bEnableBackgroundEV, m.fBackgroundFixAE);
    EXPECT_STREQ(text,
                 "gains 2.00/1.50 sg 2.00 ig 1.50 iso 300 shutter 30.00 metaEv 3 drc 1.25 lux 321 ev -6 boost 2.00 "
                 "face 0.00 ir 0.25 cct 5000 orient 90 bg 1/0.70");
    // Faces scaled by 64/32 and 48/24; gamma from the tag, then the JSON x side cut to its values.
    EXPECT_EQ(faces(m.faceInfo), "2 rot 270 4 6 12 16 6 8 14 18");
    // The tag alone would give 256 entries, but the JSON list has three values, so the length
    // drops to 3 and x[3] reads 0. The closing entry 256 still holds 1023, and the y side still
    // comes from the tag: y[255] = 4 * 255 = 1020.
    EXPECT_EQ(m.gamma_table_len, 3);
    EXPECT_EQ(m.gamma_table_x[2], 3.0f);
    EXPECT_EQ(m.gamma_table_x[3], 0.0f);
    EXPECT_EQ(m.gamma_table_x[256], 1023.0f);
    EXPECT_EQ(m.gamma_table_y[255], 1020.0f);
    EXPECT_EQ(m.CCM[1], 2.0f);  // transposed: entry (0,1) is (1,0) = 4/2
    EXPECT_EQ(m.CCM[3], 1.0f);
    EXPECT_EQ(m.bpsGamma[256], 3178u);
    EXPECT_EQ(c.colorLux[0], 123.5f);

    // These values live in the global sensor info and not in the record, so they have to be read
    // before another V2Capture is constructed and resets them.
    const HybridRawSensorInfo& s = hybridraw2::gSensorInfo;
    EXPECT_EQ(s.cropRect[0], 8);
    EXPECT_EQ(s.cropRect[3], 40);
    EXPECT_EQ(s.dynamicBlackLevel[3], 67.0f);
    EXPECT_EQ(s.lscPointCount, 221);
    EXPECT_EQ(hybridraw2::gLscRows, 13);
    EXPECT_EQ(s.lscMap[883], 1.0f + 0.5f * 883);
    EXPECT_EQ(s.faceCurveXLength, 2);
    EXPECT_EQ(s.faceCurveX[0], 1);
    EXPECT_EQ(s.faceCurveEnable, 1);
    EXPECT_EQ(s.faceCurveYLength, 257);
    EXPECT_EQ(s.faceCurveY[0], 10);
    EXPECT_EQ(s.faceCurveY[256], 266);
}

// One row of the table test. setup changes a freshly reset capture before the gathering, show
// turns the values of interest into text afterwards, and want is that text. show may read the
// record or the globals, since the gathering writes to both. With lines left empty only the text
// is checked.
struct EdgeCase {
    const char* name;
    std::function<void(V2Capture&)> setup;
    std::function<std::string(const V2Capture&)> show;
    std::string want;
    std::vector<std::string> lines = {};  // "LEVEL text", each logged as often as it is listed
};


// %g prints up to six significant digits and drops trailing zeros, so a gain of 375.0 is "375" and
// small float errors do not reach the expected strings.
std::string num(double v) {
    char t[32];
    std::snprintf(t, sizeof(t), "%g", v);
    return t;
}

// Each row tags only what it needs, and gather must still return 0, because a missing or wrongly
// sized tag leads to a default and in many cases a log line, not to a failure. The expected
// strings therefore also record the defaults that callers see.
TEST(HybridRawGather, EdgeCasesOfTheSecondVersion) {
    const EdgeCase cases[] = {
        {"no colour gains", [](V2Capture&) {}, [](const V2Capture& c) { return num(c.m.redGain) + "/" + num(c.m.blueGain); },
         "0/0", {"ERROR ANDROID_COLOR_CORRECTION_GAINS is null"}},
        {"no gains at all", [](V2Capture&) {},
         [](const V2Capture& c) { return num(c.m.sensorGain) + " " + num(c.m.ISO); }, "0 0",
         {"ERROR ANDROID_SENSOR_SENSITIVITY and com.tavro.rawhdr.sensor.gain is null"}},
        {"sensitivities / 100",
         [](V2Capture& c) {
             // Used because the gain tags are missing: 250 / 100 = 2.5 and 150 / 100 = 1.5, and
             // the ISO is their product times 100, which is 375.
             c.r.standard<int32_t>(0, ANDROID_SENSOR_SENSITIVITY, {250});
             c.r.standard<int32_t>(0, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, {150});
         },
         [](const V2Capture& c) { return num(c.m.sensorGain) + " " + num(c.m.ispGain) + " " + num(c.m.ISO); },
         "2.5 1.5 375"},
        {"AEC lux plus a half",
         [](V2Capture& c) { c.r.vendor<float>(0, "com.qti.chi.statsaec.AecLux", {99.6f}); },
         [](const V2Capture& c) { return std::to_string(c.m.luxIndex); }, "100"},
        {"220 shading points give 12 rows",
         [](V2Capture& c) { c.r.standard<float>(0, ANDROID_STATISTICS_LENS_SHADING_MAP, ramp(880, 0, 1)); },
         [](const V2Capture&) {
             // 880 values are 220 points. Divided by 17 that is 12 rows with 16 points left over;
             // the row count is rounded down and the remainder causes the error line.
             return std::to_string(hybridraw2::gSensorInfo.lscPointCount) + "/" + std::to_string(hybridraw2::gLscRows);
         },
         "220/12",
         {"INFO ANDROID_STATISTICS_LENS_SHADING_MAP count: 880",
          "ERROR the length of each row is not int32egral multiple of column!"}},
        {"18 shading points: one row and the row error",
         [](V2Capture& c) { c.r.standard<float>(0, ANDROID_STATISTICS_LENS_SHADING_MAP, ramp(72, 0, 1)); },
         [](const V2Capture&) {
             return std::to_string(hybridraw2::gSensorInfo.lscPointCount) + "/" + std::to_string(hybridraw2::gLscRows);
         },
         "18/1", {"ERROR the length of each row is not int32egral multiple of column!"}},
        {"shading map past 4096 values is cut",
         [](V2Capture& c) { c.r.standard<float>(0, ANDROID_STATISTICS_LENS_SHADING_MAP, ramp(5000, 1, 1)); },
         [](const V2Capture&) {
             // The stored values stop at index 4095, which holds 1 + 4095 = 4096. The point count
             // still follows the length of the tag, 5000 / 4 = 1250.
             return std::to_string(hybridraw2::gSensorInfo.lscPointCount) + " " +
                    num(hybridraw2::gSensorInfo.lscMap[4095]);
         },
         "1250 4096"},
        {"shading map from the physical metadata",
         [](V2Capture& c) {
             // The logical metadata has no shading map, so the gathering first logs a count of 0
             // and then takes the 68 values from here, which are 17 points. The buffer has room
             // for four entries and 4096 data bytes, and the map needs one entry and 272 bytes.
             c.r->physicMeta[0] = allocate_camera_metadata(4, 4096);
             std::vector<float> v = ramp(68, 2, 0);
             add_camera_metadata_entry(c.r->physicMeta[0], ANDROID_STATISTICS_LENS_SHADING_MAP, v.data(), v.size());
         },
         [](const V2Capture&) { return std::to_string(hybridraw2::gSensorInfo.lscPointCount); }, "17",
         {"INFO ANDROID_STATISTICS_LENS_SHADING_MAP count: 0",
          "ERROR ANDROID_STATISTICS_LENS_SHADING_MAP count: 68, logicMeta lack the tags, use physicMeta"}},
        {"seven faces give five",
         [](V2Capture& c) { c.r.block(0, "com.tavro.PlatformFaceROIInfoDIZ", faceBlock(7, 0, 0)); },
         [](const V2Capture& c) { return faces(c.m.faceInfo); }, "5 rot 270 2 3 6 8 3 4 7 9",
         {"INFO face scalex:1.000000 , scaley:1.000000 "}},
        // 64 x 48 over face-detection 16 x 24: x by 4, y by 2.
        {"faces scaled per axis",
         [](V2Capture& c) { c.r.block(0, "com.tavro.PlatformFaceROIInfoDIZ", faceBlock(1, 16, 24)); },
         [](const V2Capture& c) { return faces(c.m.faceInfo); }, "1 rot 270 8 6 24 16",
         {"INFO face scalex:4.000000 , scaley:2.000000 "}},
        // Face-detection dimensions of 1 still scale: x by 64, y by 48.
        {"faces scaled from a one-pixel detection",
         [](V2Capture& c) { c.r.block(0, "com.tavro.PlatformFaceROIInfoDIZ", faceBlock(1, 1, 1)); },
         [](const V2Capture& c) { return faces(c.m.faceInfo); }, "1 rot 270 128 144 384 384",
         {"INFO face scalex:64.000000 , scaley:48.000000 "}},
        // Either face-detection dimension below 1 keeps both scales at 1.0.
        {"a face-detection height of 0",
         [](V2Capture& c) { c.r.block(0, "com.tavro.PlatformFaceROIInfoDIZ", faceBlock(1, 16, 0)); },
         [](const V2Capture& c) { return faces(c.m.faceInfo); }, "1 rot 270 2 3 6 8",
         {"INFO face scalex:1.000000 , scaley:1.000000 "}},
        {"five dynamic black levels are not four",
         [](V2Capture& c) { c.r.standard<float>(0, ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL, {64, 65, 66, 67, 68}); },
         [](const V2Capture&) { return num(hybridraw2::gSensorInfo.dynamicBlackLevel[0]); }, "0",
         {"ERROR ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL is NULL"}},
        {"256 gamma values all taken",
         [](V2Capture&) {
             // Builds "[0, 1, ..., 255]". No gamma tag is set, so the length of 256 and the last
             // value of 255 can come only from this list.
             std::string list = "[";
             for (int i = 0; i < 256; ++i) list += std::to_string(i) + (i < 255 ? ", " : "]");
             hrtest::sensorJson({{"HYBRIDRAW_SR_GAMMA_X", list}});
         },
         [](const V2Capture& c) { return std::to_string(c.m.gamma_table_len) + " " + num(c.m.gamma_table_x[255]); },
         "256 255", {"INFO TAG HYBRIDRAW_SR_GAMMA_X gammaTableLength :256"}},
        {"a negative face count gives five",
         [](V2Capture& c) { c.r.block(0, "com.tavro.PlatformFaceROIInfoDIZ", faceBlock(uint32_t(-2), 64, 48)); },
         [](const V2Capture& c) { return std::to_string(c.m.faceInfo.face_cnt); }, "5"},
        {"HAL input faces come first, unscaled",
         [](V2Capture& c) {
             // Both blocks are tagged with different counts, so a result of 2 faces shows that the
             // HAL block wins. Its rectangles come from captureFaces, and the 32 x 24 detection
             // size does not double them: (10, 7, 6, 5) stays 10, 7, 16, 12.
             c.r.block(0, "com.tavro.diz.capture.HalInputFaceROI", faceBlock(2, 32, 24));
             c.r.block(0, "com.tavro.PlatformFaceROIInfoDIZ", faceBlock(4, 32, 24));
         },
         [](const V2Capture& c) { return faces(c.m.faceInfo); }, "2 rot 270 0 7 6 12 10 7 16 12"},
        {"HAL input faces: seven give five",
         [](V2Capture& c) { c.r.block(0, "com.tavro.diz.capture.HalInputFaceROI", faceBlock(7, 32, 24)); },
         [](const V2Capture& c) { return faces(c.m.faceInfo); }, "5 rot 270 0 7 6 12 10 7 16 12"},
        {"HAL input faces: a negative count gives five",
         [](V2Capture& c) { c.r.block(0, "com.tavro.diz.capture.HalInputFaceROI", faceBlock(uint32_t(-2), 32, 24)); },
         [](const V2Capture& c) { return std::to_string(c.m.faceInfo.face_cnt); }, "5"},
        // The last capture's face block is cleared, so the background table sees no face.
        {"no face tags clear the kept face block",
         [](V2Capture& c) {
             // Set after the constructor's reset to stand for a face left from an earlier capture.
             // With mode 2 and a preview lux of 0, below the threshold of 100, a surviving face
             // would give a background of 0.5 instead of 0.
             hybridraw2::gFaceBlock.faceNum = 1;
             hrtest::sensorJson({{"TURBO_HDR_RAW_BACKGROUND_INFO", "[1, 0.5, 100]"}});
             c.r->capMode = static_cast<DIZCapMode>(2);
         },
         [](const V2Capture& c) {
             return std::to_string(hybridraw2::gFaceBlock.faceNum) + " " + num(c.m.fBackgroundFixAE);
         },
         "0 0", {"ERROR get meta 'capture.HalInputFaceROI' fail", "ERROR com.tavro.PlatformFaceROIInfoDIZ is null"}},
        {"a face block of another size is no face block",
         [](V2Capture& c) {
             // Each byte is 1, so a face count read from this block would not be 0. The result of
             // 0 shows that the size is compared before anything is read.
             std::vector<uint8_t> shortBlock(12000, 1);
             c.r.bytes(0, "com.tavro.PlatformFaceROIInfoDIZ", shortBlock.data(), shortBlock.size());
         },
         [](const V2Capture& c) { return std::to_string(c.m.faceInfo.face_cnt); }, "0"},
        {"BPS gamma below the cap",
         [](V2Capture& c) {
             // Entry 256 continues the last step, 2 * 1010 - 1000 = 1020, and stays below the cap,
             // so it is stored unchanged.
             std::vector<int32_t> bps(256, 0);
             bps[254] = 1000;
             bps[255] = 1010;
             c.r.vendor(0, "com.tavro.bps.gamma.info", bps);
         },
         [](const V2Capture& c) { return std::to_string(c.m.bpsGamma[256]); }, "1020"},
        {"gamma of 255 values is absent",
         [](V2Capture& c) { c.r.vendor<float>(0, "com.tavro.gamma.info", ramp(255, 1, 1)); },
         [](const V2Capture& c) { return std::to_string(c.m.gamma_table_len) + " " + num(c.m.gamma_table_x[256]); },
         "0 0", {"ERROR com.tavro.gamma.info is null"}},
        {"gamma tag alone: 256 entries",
         [](V2Capture& c) { c.r.vendor<float>(0, "com.tavro.gamma.info", ramp(256, 1, 1)); },
         [](const V2Capture& c) { return std::to_string(c.m.gamma_table_len) + " " + num(c.m.gamma_table_y[256]); },
         "256 1023"},
        // Any non-zero flip value stores the matrix transposed.
        {"a negative diagonal flip transposes the transform",
         [](V2Capture& c) {
             hrtest::sensorJson({{"com.tavro.ccm.main.diagonal.flip", "[-1]"}});
             // The denominators of 0 check that such an entry becomes 0 rather than infinity. Only
             // entry 1 is a real value, 3/4, and the transposition moves it to CCM[3], while
             // CCM[1] receives entry 3, which is 0.
             std::vector<camera_metadata_rational_t> t(9, camera_metadata_rational_t{3, 0});
             t[1] = {3, 4};
             c.r.standard(0, ANDROID_COLOR_CORRECTION_TRANSFORM, t);
         },
         [](const V2Capture& c) { return num(c.m.CCM[1]) + " " + num(c.m.CCM[3]); }, "0 0.75"},
        {"custom CCM of 8 values falls back to the transform",
         [](V2Capture& c) {
             // A custom matrix must have exactly nine values. With eight it is passed over, and
             // since no flip is configured the 3/4 of the transform stays at CCM[1].
             c.r.vendor<float>(0, "com.tavro.custom.ccm.sync.result", ramp(8, 1, 1));
             std::vector<camera_metadata_rational_t> t(9, camera_metadata_rational_t{3, 0});
             t[1] = {3, 4};
             c.r.standard(0, ANDROID_COLOR_CORRECTION_TRANSFORM, t);
         },
         [](const V2Capture& c) { return num(c.m.CCM[0]) + " " + num(c.m.CCM[1]); }, "0 0.75"},
        {"custom CCM of 9 values wins over the transform",
         [](V2Capture& c) {
             c.r.vendor<float>(0, "com.tavro.custom.ccm.sync.result", ramp(9, 1, 1));
             std::vector<camera_metadata_rational_t> t(9, camera_metadata_rational_t{3, 4});
             c.r.standard(0, ANDROID_COLOR_CORRECTION_TRANSFORM, t);
         },
         [](const V2Capture& c) { return num(c.m.CCM[0]) + " " + num(c.m.CCM[1]) + " " + num(c.m.CCM[8]); },
         "1 2 9"},
        {"background only in capture mode 2",
         [](V2Capture& c) {
             // The face and the lux threshold would both allow the row; only capture mode 2 is
             // missing. The next case turns this round and sets the mode but no face.
             hrtest::sensorJson({{"TURBO_HDR_RAW_BACKGROUND_INFO", "[1, 0.5, 100]"}});
             c.r.block(0, "com.tavro.PlatformFaceROIInfoDIZ", faceBlock(1, 0, 0));
         },
         [](const V2Capture& c) { return num(c.m.fBackgroundFixAE); }, "0"},
        {"background needs a face",
         [](V2Capture& c) {
             hrtest::sensorJson({{"TURBO_HDR_RAW_BACKGROUND_INFO", "[1, 0.5, 100]"}});
             c.r->capMode = static_cast<DIZCapMode>(2);
         },
         [](const V2Capture& c) { return num(c.m.fBackgroundFixAE); }, "0"},
        // The first row whose threshold is above the preview lux index 100.
        {"background row past the preview lux",
         [](V2Capture& c) {
             // The threshold must be strictly above the preview lux. 100 is not above 100, so the
             // first row is passed over, and the second, with 101, supplies 0.75 and the enable
             // value 1.
             hrtest::sensorJson({{"TURBO_HDR_RAW_BACKGROUND_INFO", "[1, 0.5, 100, 1, 0.75, 101]"}});
             c.r.block(0, "com.tavro.PlatformFaceROIInfoDIZ", faceBlock(1, 0, 0));
             c.r.vendor<float>(0, "com.tavro.rawhdr.isp.luxindex", {100.0f});
             c.r->capMode = static_cast<DIZCapMode>(2);
         },
         [](const V2Capture& c) { return num(c.m.fBackgroundFixAE) + " " + std::to_string(c.m.bEnableBackgroundEV); },
         "0.75 1"},
        // Neither lux tag: the preview lux index is 0, below the first threshold of 1.
        {"background without a preview lux index",
         [](V2Capture& c) {
             // The enable value is stored as given, so the record holds 2 and not a plain 1.
             hrtest::sensorJson({{"TURBO_HDR_RAW_BACKGROUND_INFO", "[2, 0.5, 1, 1, 0.75, 2]"}});
             c.r.block(0, "com.tavro.PlatformFaceROIInfoDIZ", faceBlock(1, 0, 0));
             c.r->capMode = static_cast<DIZCapMode>(2);
         },
         [](const V2Capture& c) { return num(c.m.fBackgroundFixAE) + " " + std::to_string(c.m.bEnableBackgroundEV); },
         "0.5 2", {"INFO arcBackGroundParam:previewLuxIndex:0, fBackBroundFixAE:0.500000, index:0"}},
        {"face curve input past 1024 values is cut",
         [](V2Capture& c) {
             // Writes 0 to 1099. The curve holds 1024 entries, so the last one kept is 1023 and
             // the length is reduced to match.
             std::string v = "[";
             for (int i = 0; i < 1100; ++i) v += std::to_string(i) + (i + 1 < 1100 ? "," : "]");
             hrtest::sensorJson({{"TURBO_RAW_FACE_1DLUT_X", v}});
         },
         [](const V2Capture&) {
             return std::to_string(hybridraw2::gSensorInfo.faceCurveXLength) + " " +
                    std::to_string(hybridraw2::gSensorInfo.faceCurveX[1023]);
         },
         "1024 1023"},
        {"no face curve input: 257",
         [](V2Capture&) {}, [](const V2Capture&) { return std::to_string(hybridraw2::gSensorInfo.faceCurveXLength); },
         "257",
         {"DEBUG get 'TURBO_RAW_FACE_1DLUT_X' is null", "ERROR get 'com.tavro.face.1D.LUT' is null",
          "ERROR get 'com.tavro.bps.gamma.info' is null"}},
        {"no face curve output clears the kept flag",
         [](V2Capture&) { hybridraw2::gSensorInfo.faceCurveEnable = 1; },
         [](const V2Capture&) { return std::to_string(hybridraw2::gSensorInfo.faceCurveEnable); }, "0"},
        {"colour lux without an array is dropped",
         [](V2Capture& c) {
             // Undoes the pointer set by the constructor, so the tagged value of 7 has nowhere to
             // go. The capture's own array must stay 0 and the gathering must still succeed.
             hybridraw2::gProcessParams.colorLux = nullptr;
             c.r.vendor<float>(0, "com.tavro.color.sensor.lux", {7.0f});
         },
         [](const V2Capture& c) { return num(c.colorLux[0]); }, "0"},
        // The lux index is looked for twice: the frame's and the preview's.
        {"no exposure data keeps the defaults",
         [](V2Capture&) {},
         [](const V2Capture& c) {
             return num(c.m.adrc_gain) + " " + num(c.m.darkBoostGain) + " " + num(c.m.faceLightRatio);
         },
         "1 1 -1",
         {"ERROR ANDROID_SENSOR_EXPOSURE_TIME is null", "INFO com.tavro.rawhdr.isp.luxindex is NULL",
          "INFO com.tavro.rawhdr.isp.luxindex is NULL", "INFO com.qti.chi.statsaec.AecLux is NULL",
          "INFO com.qti.chi.statsaec.AecLux is NULL", "ERROR ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL is NULL",
          "INFO ANDROID_STATISTICS_LENS_SHADING_MAP count: 0", "ERROR ANDROID_STATISTICS_LENS_SHADING_MAP is null",
          "ERROR com.tavro.custom.ccm.sync.result is null", "ERROR get 'com.tavro.color.sensor.lux' is null",
          "ERROR ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION is null", "ERROR get com.tavro.pf.colortemperature is null"}},
        {"face luma ratio as tagged",
         [](V2Capture& c) { c.r.vendor<float>(0, "com.tavro.aec.faceLumaRatio", {0.25f}); },
         [](const V2Capture& c) { return num(c.m.faceLightRatio); }, "0.25", {"INFO get faceLumaRatio:0.250000 "}},
    };
    LogMasksOn masks;
    for (const EdgeCase& e : cases) {
        SCOPED_TRACE(e.name);
        V2Capture c;
        e.setup(c);
        // Created after setup, so lines logged while the case is being prepared are not counted.
        // The masks outside the loop stay on for all cases. A failed gather ends the whole test,
        // while a wrong value only marks its case, which the trace names.
        LogCapture log;
        ASSERT_EQ(c.gather(), 0);
        EXPECT_EQ(e.show(c), e.want);
        expectLogged(log.take(), e.lines);
    }
}

// With the 2-DOL flag at 1, an even frame takes the long half of the exposure block and an odd
// frame the short half, and the EV and DRC gain are adjusted to match. An odd frame with a
// positive EV is left alone and keeps its own tags: gains of 1, no shutter and the DRC gain of 4.
TEST(HybridRawGather, TwoDolExposuresByFrame) {
    // The numbers give simple results: the long half is 4 * 2 * 40 ms = 320, the short half 2 * 1
    // * 10 ms = 20, a ratio of 16. The DRC gain of 4 divided by 16 is the 0.25 expected for the
    // long frame at EV 0. The short EV of -12 is the same gain of 4 at six steps to a doubling.
    HybridRawDolExposureInfo dol{};
    dol.sensorGain = 4.0f;
    dol.ispGain = 2.0f;
    dol.shortSensorGain = 2.0f;
    dol.shortIspGain = 1.0f;
    dol.exposureTime = 40000000;
    dol.shortExposureTime = 10000000;
    struct Row {
        int frame;
        int32_t ev;
        std::string want;  // sensor gain, isp gain, shutter, EV, DRC gain, ISO
        const char* line = nullptr;
    };
    const Row rows[] = {
        // EV 0: the short frame's EV from the DRC gain of 4 (-12), the DRC brought back to 1.
        {1, 0, "2 1 10 -12 1 200", "fAdrcGain 4.000000, EVValue -12.000000, rawInfo->i32EV[frameIndex] -12"},
        // The long frame: DRC divided by (4 x 2 x 40) / (2 x 1 x 10) = 16.
        {0, 0, "4 2 40 0 0.25 800"},
        {3, -6, "2 1 10 -6 1 200"},
        {1, -6, "2 1 10 -6 1 200"},  // the first odd frame is short too
        {2, -6, "4 2 40 0 1 800"},
        {1, 6, "1 1 0 6 4 100"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.frame);
        V2Capture c(4);
        // The flag and the EV have to be set after the constructor, which zeroes both. The gain
        // tags of 1.0 differ from all sensor gains in the block, so an ISO of 100 means that the
        // block was not used.
        hybridraw2::gIsHR2Dol = 1;
        hybridraw2::gInputEV[row.frame] = row.ev;
        c.r.vendor<float>(row.frame, "com.tavro.rawhdr.sensor.gain", {1.0f});
        c.r.vendor<float>(row.frame, "com.tavro.rawhdr.isp.digital.gain", {1.0f});
        c.r.vendor<float>(row.frame, "com.qti.stats_control.drc_gain", {4.0f});
        c.r.block(row.frame, "com.tavro.DolExposureInfo", dol);
        LogMasksOn masks;
        LogCapture log;
        ASSERT_EQ(c.gather(row.frame), 0);
        if (row.line != nullptr) EXPECT_EQ(linesAt(log.take(), "INFO", row.line), 1u);
        const HybridRawMetadata& m = c.m;
        EXPECT_EQ(num(m.sensorGain) + " " + num(m.ispGain) + " " + num(m.shutter) + " " + std::to_string(m.EV) + " " +
                      num(m.adrc_gain) + " " + num(m.ISO),
                  row.want);
    }
    // Without the flag at 1 the block is not looked at.
    for (int32_t flag : {0, 2}) {
        SCOPED_TRACE(flag);
        // Same frame and EV as the first row above, where the block gives a sensor gain of 2. No
        // gain tags are set here, so 0 shows that the block was ignored; a flag of 2 counts as
        // off.
        V2Capture c(2);
        hybridraw2::gIsHR2Dol = flag;
        hybridraw2::gInputEV[1] = 0;
        c.r.block(1, "com.tavro.DolExposureInfo", dol);
        ASSERT_EQ(c.gather(1), 0);
        EXPECT_EQ(c.m.sensorGain, 0.0f);
    }
}

// Refused calls return -1 and an index past a fixed list is skipped without failing. One log
// capture spans both blocks, and each take() empties it, so the order of the takes decides which
// lines a later check can see.
TEST(HybridRawGather, FailuresAndIndexesPastTheLists) {
    LogMasksOn masks;
    LogCapture log;
    {
        V2Capture c(2);
        log.take();
        EXPECT_EQ(hybridRawGetMetadataV2(nullptr, 0, &c.m), -1);
        // Both addresses, then the rest of the line.
        size_t refused = 0;
        // The line contains two addresses that change from run to run, so only its fixed parts are
        // compared. The order of the conditions matters: compare() runs only after the longer
        // fragments were found, so the text is known to be longer than 12 characters and the
        // subtraction cannot wrap.
        for (const LogLine& l : log.take()) {
            const std::string& t = l.text;
            refused += t.rfind("[ERROR]", 0) == 0 && t.find("()  pParam :") != std::string::npos &&
                       t.find(" is nullptr, or mataData:") != std::string::npos &&
                       t.compare(t.size() - 12, 12, " is nullptr!") == 0;
        }
        EXPECT_EQ(refused, 1u);
        EXPECT_EQ(hybridRawGetMetadataV2(c.r.get(), 0, nullptr), -1);
        EXPECT_EQ(c.gather(5), -1);   // no metadata
        EXPECT_EQ(c.gather(-1), -1);  // no such slot
        EXPECT_EQ(c.gather(24), -1);
        // Without "ref_frame_index" the reference is frame 0 (the gathering and its crop step).
        log.take();
        ASSERT_EQ(c.gather(1), 0);
        expectLogged(log.take(), {"INFO hybridraw ref frame index: 0", "INFO hybridraw ref frame index: 0"});
        // No static metadata: -1, the record keeps what was gathered.
        c.r.standard<int32_t>(0, ANDROID_JPEG_ORIENTATION, {180});
        c.r.dropStatic();
        EXPECT_EQ(c.gather(0), -1);
        EXPECT_EQ(c.m.device_orientation, 180);
    }
    {
        // Frame 21 of a long burst: no EV past the list, no colour lux past the array.
        V2Capture c(22);
        // Each slot of the list is set to -1, so an EV taken from a wrong slot inside the list
        // would show as -1. The expected 0 means that no slot was read for frame 21.
        for (int i = 0; i < kHybridRawMaxFrames; ++i) hybridraw2::gInputEV[i] = -1;
        c.r.vendor<float>(21, "com.tavro.color.sensor.lux", {7.0f});
        ASSERT_EQ(c.gather(21), 0);
        EXPECT_EQ(c.m.EV, 0);
        EXPECT_EQ(c.m.InputFrameIndex, 21);
        for (float l : c.colorLux) EXPECT_EQ(l, 0.0f);
    }
    // Collects everything logged since the take after gather(1). Only the call without static
    // metadata should have produced this line; another take in between would lose it.
    size_t sizeLines = 0;
    for (const LogLine& l : log.take()) sizeLines += l.text.find("staticMetadata is NULL!!!") != std::string::npos;
    EXPECT_EQ(sizeLines, 1u);
}

// The arguments of the first version are the request, the frame and the base frame. Its results
// stay in a global across calls, so the second half of this test sees frame 2's gains and crop on
// top of what frame 0 left behind.
TEST(HybridRawGather, FirstVersionTakesCaptureValuesFromFrameZeroAndTheCropFromTheBase) {
    hrtest::sensorJson({{"HYBRIDRAW_SR_GAMMA_X", "[5, 6]"}});
    Request r(3);
    hybridraw1::gSensorInfo = {};
    // Each frame gets different values, which shows where a result came from: the total gain is
    // 1.0 * 1.5 * 100 = 150 for frame 0 and 3.0 * 1.5 * 100 = 450 for frame 2, and the
    // orientations are 0, 90 and 180.
    for (int f = 0; f < 3; ++f) {
        r.vendor<float>(f, "com.tavro.rawhdr.sensor.gain", {1.0f + f});
        r.vendor<float>(f, "com.tavro.rawhdr.isp.digital.gain", {1.5f});
        r.standard<float>(f, ANDROID_COLOR_CORRECTION_GAINS, {2.0f + f, 1.0f, 1.0f, 3.0f});
        r.standard<int32_t>(f, ANDROID_JPEG_ORIENTATION, {90 * f});
    }
    std::vector<int32_t> gamma(256);
    for (int i = 0; i < 256; ++i) gamma[i] = 3 * i;
    r.vendor(0, "com.tavro.gamma.info", gamma);  // words of the first version's integer form
    // Entry 50 is the one that the gathering logs, so it alone differs from the flat 2048.
    std::vector<int32_t> gtm(256, 2048);
    gtm[50] = 1234;
    r.vendor(0, "com.tavro.gtmcurve.info", gtm);
    r.standard<int32_t>(0, ANDROID_SCALER_CROP_REGION, {8, 4, 48, 40});
    r.vendor<float>(0, "com.tavro.custom.ccm.sync.result", ramp(9, 1, 1));
    r.vendor<int32_t>(0, "com.tavro.pf.colortemperature", {4100});
    r.block(0, "com.tavro.PlatformFaceROIInfoDIZ", faceBlock(1, 32, 24));
    // The second form of the zoom record, one entry naming itself master: the snapshot crop scaled
    // by 64/4000 and 48/3000.
    std::vector<uint8_t> zoom(13896, 0);
    const uint32_t entry[] = {4000, 3000};
    std::memcpy(zoom.data() + 184, entry, sizeof(entry));
    const uint32_t snap[] = {1000, 750, 2000, 1500};
    std::memcpy(zoom.data() + 396, snap, sizeof(snap));
    r.bytes(2, "com.tavro.InputMetadataOpticalZoomDIZ", zoom.data(), zoom.size());

    // A reference to the global and not a copy, so the same name shows the new values after the
    // second call.
    const HybridRawSensorInfoV1& s = hybridraw1::gSensorInfo;
    LogMasksOn masks;
    LogCapture log;
    ASSERT_EQ(hybridRawGetMetadata(r.get(), 0, 2), 0);
    std::vector<LogLine> all = log.take();
    expectLogged(all, {"INFO TAG HYBRIDRAW_SR_GAMMA_X gammaTableLength :2", "INFO prepareParaInfo get gtmcurve: 1234",
                       "INFO get cct: 4100", "INFO rectify sensorArray(0, 0, 4000, 3000)",
                       "INFO rectify crop region(8, 4, 48, 40)"});
    EXPECT_EQ(linesAt(all, "INFO", "crop base idx:", false), 0u);
    EXPECT_EQ(linesAt(all, "ERROR", "com.tavro.custom.ccm.sync.result is null"), 0u);
    EXPECT_EQ(s.totalGain, 150);
    EXPECT_EQ(s.colorGains[0], 2.0f);
    EXPECT_EQ(s.deviceOrientation, 0);
    EXPECT_EQ(s.gammaX[1], 6.0f);    // the JSON x side
    EXPECT_EQ(s.gammaY[255], 765.0f);  // the tag's integers
    EXPECT_EQ(s.gammaXLength, 2);
    EXPECT_EQ(s.gtmCurve[10], 2048u);
    EXPECT_EQ(s.gtmCurveScale, 4096);
    EXPECT_EQ(s.CCM[8], 9.0f);
    EXPECT_EQ(s.CCT, 4100);
    EXPECT_EQ(s.faceCount, 1);
    EXPECT_EQ(s.faceRect[0][2], 12);
    EXPECT_STREQ(s.sensorName, hrtest::kSensor);
    EXPECT_EQ(s.cropRect[2], 0);  // frame 0 is not the base frame

    // Later frames change the gains only; the base frame brings its crop.
    ASSERT_EQ(hybridRawGetMetadata(r.get(), 2, 2), 0);
    expectLogged(log.take(), {"INFO crop base idx:2 crop meta data"});
    EXPECT_EQ(s.totalGain, 450);
    EXPECT_EQ(s.colorGains[0], 4.0f);
    // Frame 2 is tagged with 180, so 0 shows that the orientation of frame 0 was kept.
    EXPECT_EQ(s.deviceOrientation, 0);
    EXPECT_EQ(s.cropRect[0], 16);
    EXPECT_EQ(s.cropRect[1], 12);
    EXPECT_EQ(s.cropRect[2], 32);
    EXPECT_EQ(s.cropRect[3], 24);

    {
        // A frame 0 without the tone tags, a sensor without the JSON gamma.
        hrtest::sensorJson({});
        Request bare(1);
        log.take();
        ASSERT_EQ(hybridRawGetMetadata(bare.get(), 0, 0), 0);
        expectLogged(log.take(), {"ERROR com.tavro.gamma.info is null", "ERROR TAG HYBRIDRAW_SR_GAMMA_X is null",
                                  "ERROR com.tavro.gtmcurve.info is null",
                                  "ERROR com.tavro.custom.ccm.sync.result is null",
                                  "ERROR get com.tavro.pf.colortemperature is null"});
    }

    EXPECT_EQ(hybridRawGetMetadata(nullptr, 0, 0), -1);
    // The request's own static metadata is kept aside while a small buffer takes its place. That
    // buffer has room for one entry and 16 data bytes, enough for three int32 values. It is freed
    // here and the original put back before dropStatic() runs, so the request deals with its own
    // pointer again.
    camera_metadata* active = r->staticMetadata;
    r->staticMetadata = allocate_camera_metadata(1, 16);
    EXPECT_EQ(hybridRawGetMetadata(r.get(), 0, 0), -1);  // no active array
    const int32_t three[3] = {0, 0, 4000};
    add_camera_metadata_entry(r->staticMetadata, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, three, 3);
    EXPECT_EQ(hybridRawGetMetadata(r.get(), 0, 0), -1);  // an active array of three values
    free_camera_metadata(r->staticMetadata);
    r->staticMetadata = active;
    r.dropStatic();
    EXPECT_EQ(hybridRawGetMetadata(r.get(), 0, 0), -1);
    EXPECT_EQ(hybridRawGetMetadata(r.get(), 1, 0), 0);  // only frame 0 reaches the check
}

}  // namespace
