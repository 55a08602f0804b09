// Merge HDR parameters from the request and the library set-up: faces from the two face
// records, the EV list, the HDR mode and camera-mode tables, the couple-HDR EV pair, the format
// codes, the simulation overrides, the tuning key, rows, input mode, face rectangles with their
// orientation codes and the scene type.
#include <gtest/gtest.h>

#include <system/camera_metadata_tags.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "MergeHdrFixture.h"
#include "dizandroid/PropertyTable.h"
#include "mergehdr/MergeHdrFaces.h"
#include "standin_rt.h"

using namespace android;
using namespace hdrtest;
using namespace mergehdrtest;

namespace {

// The HAL face record: count at 8, rectangles at 260 + 24 i, rolls at 11952 + 4 i.
std::vector<uint8_t> halBlock(int32_t count, const std::vector<std::array<int32_t, 5>>& faces) {
    // The block is zeroed, so the 8 bytes between the 16 of a rectangle and the next 24-byte slot
    // stay zero.
    std::vector<uint8_t> b(kMergeHdrFaceBlockBytes, 0);
    // The announced count is written as given and need not match the number of faces, which lets a
    // case announce -3 while seven faces are present.
    std::memcpy(&b[8], &count, 4);
    for (size_t i = 0; i < faces.size(); ++i) {
        // Four of the five values are the rectangle; the fifth goes into the separate roll list as
        // a float. Face 1, for example, has its rectangle at 260 + 24 = 284 and its roll at 11952
        // + 4 = 11956.
        std::memcpy(&b[260 + 24 * i], faces[i].data(), 16);
        const float roll = static_cast<float>(faces[i][4]);
        std::memcpy(&b[11952 + 4 * i], &roll, 4);
    }
    return b;
}

// Adds one helper to the shared fixture: it runs the metadata step on an otherwise empty parameter
// record, so a test sees just what that step wrote.
class MergeHdrParamsTest : public MergeHdrTest {
protected:
    MergeHdrParam gather(Capture& c) {
        MergeHdrParam p{};
        // The frame size has to be set before the call, because the face scale is the frame size
        // divided by the detection size in the platform record.
        p.Width = 64;
        p.Height = 48;
        hdr.getHDRAlgoMetaData(&p, &c.pd());
        return p;
    }
};

// The HAL record is used only when no platform record is present. It yields at most 5 faces with
// unscaled rectangles, the platform record at most 10 with scaled ones. A negative count or a
// record that is too short yields no face.
TEST_F(MergeHdrParamsTest, FacesFromTheTwoRecords) {
    struct Case {
        const char* name;
        std::vector<uint8_t> hal;       // empty: absent
        std::vector<uint8_t> platform;  // empty: absent
        int faces;
        std::vector<int32_t> first;     // left, top, width, height, angle of face 0
        // For a 64 x 48 frame and a 128 x 48 detection size the ratios are 0.5 and 1.0. The
        // smaller one serves both directions, so {100, 50, 40, 30} becomes {50, 25, 20, 15}, and
        // the roll 200.9 is cut to 200. A detection size of 0 gives scale 1.
        const char* scaleLine;          // the platform record's count and scale, when it serves
        std::vector<int32_t> second = {};  // the same of face 1, when there is one
    };
    std::vector<std::array<int32_t, 5>> seven(7, {10, 12, 20, 22, 100});
    // Face 1 differs from the others in each value, so a wrong step between faces shows even
    // though the others are alike.
    seven[1] = {11, 13, 21, 23, 101};
    // Ten faces are supplied while the record announces twelve, so the count has to be held to 10.
    // Rolls are cut towards zero: -30.5 becomes -30 and -40.5 becomes -40.
    std::vector<Face> twelve(10, Face{100, 50, 40, 30, -30.5f});
    twelve[1] = Face{200, 100, 80, 60, -40.5f};
    const Case cases[] = {
        {"HAL record, seven faces", halBlock(7, seven), {}, 5, {10, 12, 20, 22, 100}, nullptr, {11, 13, 21, 23, 101}},
        {"HAL record, negative count", halBlock(-3, seven), {}, 0, {0, 0, 0, 0, 0}, nullptr},
        {"both: the platform wins, scaled by the smaller ratio", halBlock(7, seven),
         faceBlock({{100, 50, 40, 30, 200.9f}}, 128, 48), 1, {50, 25, 20, 15, 200}, "yuv hdr face_num _1 scale:0.5000"},
        {"platform, no detection size", {}, faceBlock({{10, 5, 4, 3, 45.0f}}, 0, 0), 1, {10, 5, 4, 3, 45},
         "yuv hdr face_num _1 scale:1.0000"},
        {"platform announcing twelve", {}, faceBlock(twelve, 640, 480, 12), 10, {10, 5, 4, 3, -30},
         "yuv hdr face_num _10 scale:0.1000", {20, 10, 8, 6, -40}},
        {"platform record too short", {}, std::vector<uint8_t>(100, 1), 0, {0, 0, 0, 0, 0}, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Meta m = Meta::typical();
        if (!k.hal.empty()) m.bytes.push_back({"com.tavro.diz.capture.HalInputFaceROI", k.hal});
        if (!k.platform.empty()) m.bytes.push_back({"com.tavro.PlatformFaceROIInfoDIZ", k.platform});
        Capture c = capture({0}, 64, 48, m);
        lines.clear();
        const MergeHdrParam p = gather(c);
        EXPECT_EQ(p.face_num, k.faces);
        // The scale line belongs to the platform record only, so its absence shows that the HAL
        // record or no record served.
        EXPECT_EQ(loggedCount("yuv hdr face_num "), k.scaleLine != nullptr ? 1u : 0u);
        if (k.scaleLine != nullptr) EXPECT_EQ(loggedLine(k.scaleLine), 1u);
        EXPECT_EQ((std::vector<int32_t>{p.faceRect[0][0], p.faceRect[0][1], p.faceRect[0][2], p.faceRect[0][3], p.faceAngle[0]}),
                  k.first);
        if (!k.second.empty())
            EXPECT_EQ((std::vector<int32_t>{p.faceRect[1][0], p.faceRect[1][1], p.faceRect[1][2], p.faceRect[1][3],
                                            p.faceAngle[1]}),
                      k.second);
    }
}

// The last listed entry is the base and is subtracted from each entry that has a frame. With [-12,
// 0, 12] and 2 frames, -12 - 12 = -24 and 0 - 12 = -12, while the third entry has no frame and
// keeps its 12. With 3 frames it becomes 0.
TEST_F(MergeHdrParamsTest, ExposureValuesAreRebasedOnTheLastEntryWithinTheFrames) {
    struct Case {
        const char* list;
        int frames;
        // In the last case the difference 2147483647 - (-2147483648) does not fit 32 bits and is
        // held to 2147483647; the base minus itself gives 0.
        std::vector<int32_t> ev;
        size_t listed;
        int32_t last;  // the last listed entry, the base
    } cases[] = {
        {"[-12, 0, 12]", 2, {-24, -12, 12}, 3, 12},
        {"[-12, 0, 12]", 3, {-24, -12, 0}, 3, 12},
        {"[6]", 3, {0, 0, 0}, 1, 6},
        {"[2147483647, -2147483648]", 2, {2147483647, 0}, 2, INT32_MIN},  // held to the range
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.list);
        // The capture gets one frame per value, so the length of this vector sets the frame count
        // that limits the rebasing.
        Capture c = capture(std::vector<double>(static_cast<size_t>(k.frames), 0.0));
        // The colon is part of the parameter name.
        c.param("input_ev_list:", k.list);
        lines.clear();
        const MergeHdrParam p = gather(c);
        EXPECT_EQ((std::vector<int32_t>(p.ev, p.ev + k.ev.size())), k.ev);
        // One line is logged for each listed entry, including those past the frame count, which
        // show their unchanged value.
        for (size_t i = 0; i < k.listed; ++i)
            EXPECT_EQ(loggedLine("mParamPtr.ev[" + std::to_string(i) + "]: " + std::to_string(k.ev[i]) + " tempEV0: " +
                                 std::to_string(k.last) + " frameNum: " + std::to_string(k.frames)),
                      1u) << i;
    }
}

TEST_F(MergeHdrParamsTest, OutOfRangeValuesAreHeldToTheIntegerRange) {
    // The largest boost on ISO 800; a face scaled by 2 past the range, with a roll past it.
    Meta m = Meta::typical();
    // The next line changes the last standard entry by position. This check stops the test if the
    // boost is no longer in that place.
    ASSERT_EQ(m.standard.back().first, static_cast<uint32_t>(ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST));
    m.standard.back().second = INT32_MAX;
    // The detection size 32 x 24 is half the frame, so the scale is 2. The left edge 4000000000 x
    // 2 exceeds a 32-bit integer and is held to the maximum, while the top edge 1 x 2 = 2 passes
    // normally.
    m.bytes.push_back({"com.tavro.PlatformFaceROIInfoDIZ", faceBlock({{4000000000u, 1, 2, 3, 1e20f}}, 32, 24)});
    Capture c = capture({0}, 64, 48, m);
    const MergeHdrParam p = gather(c);
    EXPECT_EQ(p.iso, INT32_MAX);
    EXPECT_EQ((std::vector<int32_t>{p.faceRect[0][0], p.faceRect[0][1], p.faceAngle[0]}),
              (std::vector<int32_t>{INT32_MAX, 2, INT32_MAX}));
    // Tuning values: a row count past the rows, and fields past the range, NaN and negative.
    JsonArcParamsMergeHDR json{};
    // One row has eleven values: ISO, four levels, lux, tone length, brightness, saturation, scene
    // type and contrast. Here NaN must become 0, 2.5 and -2.5 are cut towards zero, and 1e20 and
    // -1e20 end at the integer limits.
    const float row[11] = {1e20f, -1e20f, NAN, 2.5f, -2.5f, 0, 0, 0, 0, -5.0f, 1e20f};
    // Value 1 is the row count. 1e20 is cut down to the fifteen rows the record has, as the "/15"
    // in the expected line shows.
    json.values[1] = 1e20f;
    // Rows start at value 3, after the NCF switch, the row count and the denoise switch.
    std::copy(row, row + 11, json.values + 3);
    ArcsoftMergeHdrSensorParam out{};
    // A marker in the last row: the tuning values there are zero, so the 7 disappears only if the
    // fifteenth row is really written.
    out.rows[14].iso = 7;
    lines.clear();
    HybridHDR::populateJsonToDIZData(json, &out);
    EXPECT_EQ(loggedLine("final HDRParams[0/15]: needNcf: 0, denoiseEnable: 0, iso: 2147483647, LuminDenoiseLevel: "
                         "-2147483648, ColorDenoiseLevel: 0  , SharpLevel: 2  , RingNoiseLevel: -2 , lux: 0  , "
                         "ToneLength: 0  , Brightness: 0  , Saturation: 0  , SceneType: 0, Contrast: 2147483647"),
              1u);
    EXPECT_EQ(loggedCount("final HDRParams["), 15u);
    const MergeHdrTuningRow& r = out.rows[0];
    // The negative scene type becomes 0, whereas the ring noise level keeps its -2: only the scene
    // type is held at zero from below.
    EXPECT_EQ((std::vector<int64_t>{r.iso, r.LuminDenoiseLevel, r.ColorDenoiseLevel, r.SharpLevel, r.RingNoiseLevel,
                                    r.SceneType, r.Contrast}),
              (std::vector<int64_t>{INT32_MAX, INT32_MIN, 0, 2, -2, 0, INT32_MAX}));
    EXPECT_EQ(out.rows[14].iso, 0);  // fifteen rows read, no more

    // A negative row count reads no row; the two switches are still read.
    JsonArcParamsMergeHDR negative{};
    // Both switches are set so that the test can tell "no rows read" from "nothing read".
    negative.values[0] = 1;
    negative.values[1] = -2;
    negative.values[2] = 1;
    std::copy(row, row + 11, negative.values + 3);
    ArcsoftMergeHdrSensorParam kept{};
    // With no row read this 7 has to survive, and the call still returns 0.
    kept.rows[0].iso = 7;
    lines.clear();
    EXPECT_EQ(HybridHDR::populateJsonToDIZData(negative, &kept), 0);
    EXPECT_EQ(kept.rows[0].iso, 7);
    EXPECT_EQ(kept.rows[0].Contrast, 0);
    EXPECT_TRUE(kept.needNcf);
    EXPECT_TRUE(kept.denoiseEnable);
    EXPECT_EQ(loggedCount("final HDRParams["), 0u);

    // An array longer than 168 values: the first 168 fill the fifteen rows, the rest are not read.
    std::vector<float> longer(200, 0.0f);
    // This sets the row count. The values are a flat list, so the count and not the length of the
    // list decides how far rows are read.
    longer[1] = 15;
    // Contrast is the last of a row's eleven values, at 3 + 11 r + 10. For r = 14 that is index
    // 167, the last of the 168 values that fit, so a correct 15 there shows that the final value
    // is still read.
    for (int r = 0; r < 15; ++r) longer[static_cast<size_t>(3 + 11 * r + 10)] = static_cast<float>(r + 1);
    DIZJsonParser::setJsonFloats("diz.params.snapshot.long", longer, kSensor);
    ArcsoftMergeHdrSensorParam filled{};
    int zones = 0;
    EXPECT_EQ(hdr.parseJsonParams("diz.params.snapshot.long", kSensor, &filled, zones), 0);
    // The last argument returns the number of rows in use.
    EXPECT_EQ(zones, 15);
    EXPECT_EQ(filled.rows[14].Contrast, 15);
}

// Four captures are read in turn: one with the tags present, one with empty metadata, one with a
// version pair and one with an overlong sensor name. Null arguments close the test.
TEST_F(MergeHdrParamsTest, CaptureValuesFromTheBaseFrame) {
    Meta m = Meta::typical();
    m.floats.push_back({"com.qti.chi.statsaec.AecLux", {333.5f}});
    m.floats.push_back({"com.tavro.awb.colorsensor.dataIR", {0.25f}});
    m.floats.push_back({"com.qti.stats_control.drcGain", {2.5f}});
    m.floats.push_back({"com.tavro.rawhdr.isp.irratio", {0.75f}});
    m.floats.push_back({"com.qti.stats_control.aec_3hdr_ratio", {1.5f}});
    m.ints.push_back({"com.tavro.InputMetadataOpticalZoomDIZ", {1}});
    Capture c = capture({0, 0}, 64, 48, m);
    c.pd().processDataResult.asdPipelineResult.hdrScope = 3;
    // With the optical-zoom tag the position is the camera role, not the logical camera id.
    c.pd().logicCameraId = 3;
    // The role 4 and the logical camera 3 differ on purpose, so the position shows which of the
    // two was used.
    c.pd().dizInputBuff[0].role = 4;
    DIZJsonParser::setJsonInts("ENABLE_HDR_2IPE", {1}, kSensor);
    // Five of the six values have a destination in the record; the 99 at the end must not appear
    // anywhere.
    DIZJsonParser::setJsonFloats("MERGE_HDR_EFFECT_PARAMETERS", {100, 200, 10, 0.5f, 1, 99}, kSensor);
    const MergeHdrParam p = gather(c);
    EXPECT_EQ(p.iso, 1200);  // sensitivity 800 x boost 1.5
    EXPECT_FLOAT_EQ(p.previewIspDgain, 1.5f);
    EXPECT_FLOAT_EQ(p.lux, 333.5f);
    EXPECT_FLOAT_EQ(p.dataIR, 0.25f);
    EXPECT_FLOAT_EQ(p.drcGain, 2.5f);
    EXPECT_FLOAT_EQ(p.previewIrRatio, 0.75f);
    EXPECT_FLOAT_EQ(p.aec_3hdr_ratio, 1.5f);
    EXPECT_EQ(p.hdrscop, 3);
    EXPECT_EQ(p.position, 4);
    EXPECT_STREQ(p.SensorName, kSensor);
    EXPECT_EQ((std::vector<float>{p.outdoorLux, p.indoorLux, p.nightLux, p.irRatio, p.effectValue5}),
              (std::vector<float>{100, 200, 10, 0.5f, 1}));
    // This result is written into the request, not into the parameter record.
    EXPECT_EQ(c.pd().need2IPE, 1);
    EXPECT_TRUE(logged("MERGE_HDR_VERSION_SUPPORT is null"));
    EXPECT_EQ(loggedLine("ENABLE_HDR_2IPE not find, hdr+2ipe is disabled"), 0u);
    for (const std::string& line :
         {std::string("get new face tag com.tavro.diz.capture.HalInputFaceROI fail"),
          std::string("hdr.scope 3"), std::string("getHDRAlgoMetaData preview_iso_700"),
          std::string("get tavro LuxIndex: 333.500000"),
          std::string("getHDRAlgoMetaData previewIspDgain:1.500000"),
          std::string("getHDRAlgoMetaData total iso:1200"), std::string("getHDRAlgoMetaData position:4"),
          std::string("getHDRAlgoMetaData, SensorName:") + kSensor,
          std::string("getHDRAlgoMetaData, outdoorLux:100.000000, indoorLux:200.000000, nightLux:10.000000, "
                      "irRatio:0.500000")})
        EXPECT_EQ(loggedLine(line), 1u) << line;

    // None of the values in the frame: each one is named; the two infrared values fall to 0, the
    // others keep what the record held.
    lines.clear();
    // An empty Meta leaves out the optical-zoom tag as well, so the position falls back to the
    // logical camera id 3.
    Capture bare = capture({0, 0}, 64, 48, Meta{});
    bare.pd().logicCameraId = 3;
    bare.pd().dizInputBuff[0].role = 4;
    MergeHdrParam held{};
    held.Width = 64;
    held.Height = 48;
    // The value 9 is a marker that tells a field reset to 0 from a field left alone.
    held.dataIR = held.previewIrRatio = held.aec_3hdr_ratio = held.drcGain = held.lux = 9.0f;
    hdr.getHDRAlgoMetaData(&held, &bare.pd());
    EXPECT_EQ((std::vector<float>{held.dataIR, held.previewIrRatio, held.aec_3hdr_ratio, held.drcGain, held.lux}),
              (std::vector<float>{0.0f, 0.0f, 9.0f, 9.0f, 9.0f}));
    EXPECT_EQ(held.position, 3);
    EXPECT_EQ(loggedLine("getHDRAlgoMetaData position:3"), 1u);
    EXPECT_EQ(loggedLine("getHDRAlgoMetaData (nil) 12072 "), 1u);  // no platform face record
    // Without a preview ISO there is nothing to multiply by the boost, so no total is logged.
    EXPECT_EQ(loggedCount("getHDRAlgoMetaData total iso:"), 0u);
    for (const char* line : {"getHDRAlgoMetaData aec_long_gain is null", "getHDRAlgoMetaData luxindex is null",
                             "com.qti.chi.statsaec.AecLux is nullptr", "getHDRAlgoMetaData previewIso is null",
                             "yuvllhdr getHDRAlgoMetaData drcGain is null", "getHDRAlgoMetaData previewIspDgain is null",
                             "getHDRAlgoMetaData dataIR is null", "MERGE_HDR_EFFECT_PARAMETERS is null",
                             "ENABLE_HDR_2IPE not find, hdr+2ipe is disabled", "getHDRAlgoMetaData aec_3hdr_ratio is null",
                             "getHDRAlgoMetaData irratio is null"})
        EXPECT_EQ(loggedLine(line), 1u) << line;

    // The sensor's version pair: its first two values, told in one line.
    lines.clear();
    // Three values are given, but only 1 and 4 may be used; the 9 has no destination.
    DIZJsonParser::setJsonInts("MERGE_HDR_VERSION_SUPPORT", {1, 4, 9}, kSensor);
    Capture versioned = capture({0, 0}, 64, 48, Meta::typical());
    const MergeHdrParam v = gather(versioned);
    EXPECT_EQ(v.hdrVersion, 1);
    EXPECT_EQ(v.chdrVersion, 4);
    EXPECT_FLOAT_EQ(v.lux, 240.0f);  // the lux index, with no AecLux to replace it
    EXPECT_EQ(loggedLine("getHDRAlgoMetaData, hdr ver:1, chdr ver:4"), 1u);
    EXPECT_EQ(loggedLine("MERGE_HDR_VERSION_SUPPORT is null"), 0u);

    // A sensor name past the member keeps its first 127 characters.
    Meta named = Meta::typical();
    for (auto& e : named.bytes)
        if (e.first == "com.tavro.SensorName") {
            // 200 characters and their terminating zero. The stored name stops at 127, and the
            // string comparison below also shows that it is terminated there.
            e.second.assign(200, 'n');
            e.second.push_back(0);
        }
    Capture longName = capture({0, 0}, 64, 48, named);
    const MergeHdrParam cut = gather(longName);
    EXPECT_EQ(std::string(cut.SensorName), std::string(127, 'n'));
    EXPECT_EQ(loggedLine("getHDRAlgoMetaData, SensorName:" + std::string(127, 'n')), 1u);

    // A missing block or request: nothing read, nothing written.
    lines.clear();
    MergeHdrParam untouched{};
    // The 5 shows that a missing request leaves the record as it was. With a missing record the
    // call must return before its first log line.
    untouched.iso = 5;
    hdr.getHDRAlgoMetaData(&untouched, nullptr);
    hdr.getHDRAlgoMetaData(nullptr, &versioned.pd());
    EXPECT_EQ(untouched.iso, 5);
    EXPECT_EQ(untouched.position, 0);
    EXPECT_EQ(loggedCount("getHDRAlgoMetaData"), 0u);
}

// Two lookups are checked: the scene, with further inputs, gives the HDR mode, and the HDR mode
// with the camera ids gives the camera mode that goes to the library.
TEST_F(MergeHdrParamsTest, HdrModeAndCameraModeTables) {
    struct Mode {
        // For scene 1 the first three rows change one input at a time: camera 0 with 4 frames
        // gives mode 1, while camera 1 or 3 frames gives 0. Scene 22 with chdrVersion 4 gives mode
        // 4, and scene 42 with version 3 gives mode 2.
        int scene, cameraId, frames, hdrVersion, chdrVersion, mode;
    } modes[] = {
        {1, 0, 4, 1, 0, 1}, {1, 1, 4, 1, 0, 0}, {1, 0, 3, 1, 0, 0}, {11, 0, 3, 0, 0, 5}, {12, 0, 3, 0, 0, 3},
        {27, 0, 3, 0, 0, 3}, {30, 0, 3, 0, 0, 3}, {13, 0, 3, 0, 0, 6}, {28, 0, 3, 0, 0, 6}, {22, 0, 3, 0, 4, 4},
        {42, 0, 3, 0, 3, 2}, {24, 0, 3, 0, 4, 4}, {33, 0, 3, 0, 0, 7}, {2, 0, 3, 0, 0, 0},
        {-1, 0, 4, 1, 0, 0},  // no scene: 0, not the first row's 1
    };
    for (const Mode& k : modes) {
        SCOPED_TRACE(k.scene);
        Capture c = capture(std::vector<double>(static_cast<size_t>(k.frames), 0.0));
        c.pd().cameraId = k.cameraId;
        // A scene of -1 leaves the parameter out. The log then shows scene 0, the value an absent
        // parameter is read as.
        if (k.scene >= 0) c.param("capture_scene", std::to_string(k.scene));
        MergeHdrParam p{};
        p.hdrVersion = k.hdrVersion;
        p.chdrVersion = k.chdrVersion;
        lines.clear();
        EXPECT_EQ(hdr.getHdrMode(&p, &c.pd()), k.mode);
        EXPECT_EQ(loggedLine("sceneMode: " + std::to_string(k.scene < 0 ? 0 : k.scene)), 1u);
    }
    struct Cap {
        // Mode 5 uses both ids: camera 1 gives 2 with logical camera 2 and 1 with logical camera
        // 0, while camera 0 gives 0. Modes 3, 6 and 9 give 0 even for camera 1.
        int mode, logical, cameraId, value;
    } caps[] = {{0, 2, 0, 1280}, {7, 0, 1, 512}, {8, 0, 0, 0}, {5, 2, 1, 2}, {5, 0, 1, 1},
                {5, 0, 0, 0},    {3, 2, 1, 0},   {6, 0, 1, 0}, {9, 2, 1, 0}};
    for (const Cap& k : caps) {
        SCOPED_TRACE(::testing::Message() << k.mode << "/" << k.logical << "/" << k.cameraId);
        AlgoProcessData pd;
        pd.logicCameraId = k.logical;
        pd.cameraId = k.cameraId;
        EXPECT_EQ(HybridHDR::getCapMode(&pd, k.mode), k.value);
    }
}

TEST_F(MergeHdrParamsTest, CoupleEvPairFromTheCopiedFramesDrcGain) {
    struct Case {
        float gain;  // NaN: tag absent
        // The expected value is -6 x log2(gain), cut to an integer: 4 gives -12, 0.5 gives 6, and
        // 1e-30 gives 597.9, cut to 597. A gain of zero, a negative one or an absent tag has no
        // usable logarithm and gives 0.
        int ev1;
    } cases[] = {{4.0f, -12}, {0.5f, 6}, {1.0f, 0}, {0.0f, 0}, {-2.0f, 0}, {NAN, 0}, {1e-30f, 597}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.gain);
        Capture c = capture({0, 0});
        if (!std::isnan(k.gain)) {
            const uint32_t tag = DIZVendorTags::registerTag("com.qti.stats_control.drc_gain", TYPE_FLOAT);
            vendorTagMap();
            // The gain goes into the metadata of frame 1, the index passed to the call below.
            // Frame 0 does not get it, so reading the wrong frame would give 0.
            ASSERT_EQ(DIZMetadata::setMetadata(c.pd().logicMeta[1], tag, &k.gain, 1), 0);
        }
        MergeHdrParam p{};
        // The 5 has to be overwritten: the first value of the pair is 0 in each case.
        p.ev[0] = 5;
        hdr.getChdrAlgoMetaData(&p, &c.pd(), 1);
        EXPECT_EQ(p.ev[0], 0);
        EXPECT_EQ(p.ev[1], k.ev1);
    }
}

// Two host formats share the code 3842. An unknown format gets the same code as 17, so only the
// error line tells the fallback from a real match.
TEST_F(MergeHdrParamsTest, FormatCodes) {
    const struct {
        int host, code;
        bool error;
    } cases[] = {{35, 2049, false}, {54, 3842, false}, {2141391882, 3842, false}, {17, 2050, false}, {34, 2050, true}};
    for (const auto& k : cases) {
        lines.clear();
        EXPECT_EQ(HybridHDR::convertHDRFormat(k.host), k.code) << k.host;
        EXPECT_EQ(logged("unknown format:" + std::to_string(k.host) + ", set to default nv21"), k.error) << k.host;
        EXPECT_EQ(loggedLine("inFormat:" + std::to_string(k.host) + " outFormat:" + std::to_string(k.code)), 1u) << k.host;
    }
}

// The overrides apply when debugType has the bit of value 2: types 1 and 4 change nothing. ISO 100
// is not taken while 101 is, so a simulated ISO has to lie above 100.
TEST_F(MergeHdrParamsTest, SimulationOverridesNeedBitOneAndDebugProperties) {
    struct Case {
        int debugType;
        const char* iso;
        int wantIso;
        int wantFaces;
    } cases[] = {{2, "100", 1200, 0}, {2, "101", 101, 1}, {1, "101", 1200, 3}, {4, "101", 1200, 3}};
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.debugType << "/" << k.iso);
        g_PropEnableFlag = true;
        dizandroid::setProperty("persist.camera.hdr.iso", k.iso);
        // 1000 counts as "not set" for an EV, so ev[1] keeps its 4, while the -7 for ev[2] is
        // taken.
        dizandroid::setProperty("persist.camera.hdr.ev1", "1000");
        dizandroid::setProperty("persist.camera.hdr.ev2", "-7");
        // With the override active the orientation decides the face count: a value makes it 1 and
        // an unset property makes it 0, in both cases replacing the 3 set below.
        dizandroid::setProperty("persist.camera.hdr.faceorient", k.wantFaces == 1 ? "90" : "");
        dizandroid::setProperty("persist.camera.hdr.lux", "55.5");
        MergeHdrParam p{};
        p.lux = 10;
        p.iso = 1200;
        p.face_num = 3;
        p.ev[1] = 4;
        lines.clear();
        hdr.overrideMergeHdrParam(&p, k.debugType);
        const bool simulated = (k.debugType & 2) != 0;
        EXPECT_FLOAT_EQ(p.lux, simulated ? 55.5f : 10.0f);
        // The line is logged only when the override is active, and it shows the values after the
        // change: the kept ev[1] = 4 next to the new ev[2] = -7.
        EXPECT_EQ(loggedLine("hdr simulation input, ISO:" + std::to_string(k.wantIso) + ", ev:[0, 4, -7, 0], fLux:55.500000"),
                  simulated ? 1u : 0u);
        EXPECT_EQ(p.iso, k.wantIso);
        EXPECT_EQ(p.face_num, k.wantFaces);
        EXPECT_EQ(p.ev[1], 4);
        EXPECT_EQ(p.ev[2], (k.debugType & 2) != 0 ? -7 : 0);
    }
    // A lux property unset, 0 or negative leaves the lux as it was.
    for (const char* lux : {"", "0", "-3"}) {
        SCOPED_TRACE(lux);
        dizandroid::setProperty("persist.camera.hdr.lux", lux);
        MergeHdrParam p{};
        p.lux = 10;
        hdr.overrideMergeHdrParam(&p, 2);
        EXPECT_FLOAT_EQ(p.lux, 10.0f);
    }
    // Without debug properties none is read.
    g_PropEnableFlag = false;
    dizandroid::setProperty("persist.camera.hdr.lux", "55.5");
    dizandroid::setProperty("persist.camera.hdr.faceorient", "90");
    MergeHdrParam off{};
    off.lux = 10;
    off.iso = 1200;
    off.face_num = 3;
    hdr.overrideMergeHdrParam(&off, 2);
    EXPECT_FLOAT_EQ(off.lux, 10.0f);
    EXPECT_EQ(off.iso, 1200);
    EXPECT_EQ(off.face_num, 0);
    EXPECT_EQ(off.ev[2], 0);
}

// ---------------------------------------------------------------- library set-up

class MergeHdrSetupTest : public MergeHdrTest {
protected:
    // Links the nested library records by hand: the engine points to the block, the block to the
    // tone, other and denoise records, and the other record to the faces with their rectangle and
    // orientation arrays. The set-up code writes through these pointers, so they must be in place
    // before a test calls it.
    void SetUp() override {
        MergeHdrTest::SetUp();
        engine.hdrDenoiseParam = &block;
        block.hdrParam = &r.tone;
        block.otherInfo = &r.other;
        block.denoiseParam = &r.denoise;
        r.other.faces = &r.faces;
        r.faces.rcFace = r.rects;
        r.faces.lFaceOrient = r.orients;
        p.Width = 64;
        p.Height = 48;
        p.iso = 3200;
        // Tuning keys and noise files are looked up by this name, so it must match the sensor
        // under which the tests store their JSON values.
        std::strcpy(p.SensorName, kSensor);
    }
    void TearDown() override {
        // The engine was given the address of a member of this fixture. It is taken back first,
        // since that member is gone once the test object is destroyed.
        MergeHdrTestAccess::setParam(nullptr);
        MergeHdrTest::TearDown();
    }
    // Runs one library set-up and then frees the noise file it may have loaded. A test that looks
    // into the noise table cannot use this helper, as the table must be read before the release.
    void setUp(Capture& c, int mode) {
        MergeHdrTestAccess::setParam(&p);
        hdr.setupArcParam(&engine, &p, &c.pd(), mode);
        hdr.releaseNcf();
    }
    MergeHdrEngine engine{};
    MergeHdrParamBlock block{};
    MergeHdrLibraryRecords r{};
    MergeHdrParam p{};
};

// Bit 1 simulates the library's first face: the orientation makes one face and sets the image
// orientation, each edge is taken unless 10000.
TEST_F(MergeHdrSetupTest, SimulatedFirstFaceOfTheLibraryRecord) {
    g_PropEnableFlag = true;
    // The right edge is set to 10000, the "leave it" value, so it must keep the 40 from the record
    // while the other three edges change.
    const std::vector<std::pair<const char*, const char*>> props = {
        {"persist.camera.hdr.faceorient", "270"}, {"persist.camera.hdr.faceleft", "12"},
        {"persist.camera.hdr.facetop", "7"},      {"persist.camera.hdr.faceright", "10000"},
        {"persist.camera.hdr.facebottom", "33"},
    };
    for (const auto& pr : props) dizandroid::setProperty(pr.first, pr.second);
    // Type 2 has the simulation bit and type 1 does not. The second pass shows that the properties
    // alone change nothing.
    for (int debugType : {2, 1}) {
        SCOPED_TRACE(debugType);
        // The records are filled again for each pass because the first pass overwrites them.
        r.faces.nFace = 3;
        r.rects[0] = {1, 2, 40, 4};
        r.orients[0] = 1;
        r.other.iImgOri = 90;
        EXPECT_EQ(hdr.overrideMergeHdrParam(&engine, debugType), 0);
        const bool on = debugType == 2;
        EXPECT_EQ(r.faces.nFace, on ? 1 : 3);
        EXPECT_EQ(r.orients[0], on ? 270 : 1);
        EXPECT_EQ(r.other.iImgOri, on ? 270 : 90);
        EXPECT_EQ((std::vector<int32_t>{r.rects[0].left, r.rects[0].top, r.rects[0].right, r.rects[0].bottom}),
                  on ? (std::vector<int32_t>{12, 7, 40, 33}) : (std::vector<int32_t>{1, 2, 40, 4}));
    }
    for (const auto& pr : props) dizandroid::setProperty(pr.first, "");
    g_PropEnableFlag = false;
}

// The HDR mode picks the base key, and frame count, faces, position and feature type refine it. In
// mode 0 with five frames and no face, position 2 leads to the ".face" key and position 4 to
// ".fiveframe"; with three frames and position 1 it is the plain key.
TEST_F(MergeHdrSetupTest, TuningKeyByModeFramesFacesAndPosition) {
    struct Case {
        int mode, frames, faces, position;
        // Feature type 57 turns the couple key of mode 4 into the zoom key.
        const char* feature;
        const char* key;
    } cases[] = {
        {0, 5, 0, 2, "0", "diz.params.snapshot.hdr.face"}, {0, 5, 0, 4, "0", "diz.params.snapshot.hdr.fiveframe"},
        {0, 8, 1, 1, "0", "diz.params.snapshot.hdr.face"}, {0, 8, 0, 4, "0", "diz.params.snapshot.hdr.fiveframe"},
        {0, 3, 0, 1, "0", "diz.params.snapshot.hdr"},
        {2, 3, 2, 0, "0", "diz.params.snapshot.couplehdr.face"}, {4, 3, 0, 0, "57", "diz.params.snapshot.couplehdr.zoomhdr"},
        {3, 3, 0, 0, "0", "diz.params.snapshot.thr.bokehhdr"}, {5, 3, 0, 0, "0", "diz.params.snapshot.llhdr"},
        {8, 2, 1, 0, "0", "diz.params.snapshot.hdrultra.face"}, {9, 3, 0, 0, "0", "diz.params.snapshot"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.key);
        AlgoProcessData pd;
        pd.frameNum = k.frames;
        DIZParamsHolder holder;
        holder.setValue("capture_feature_type", k.feature);
        pd.pParamsHolder = &holder;
        MergeHdrParam q{};
        q.face_num = k.faces;
        q.position = k.position;
        EXPECT_EQ(HybridHDR::tuningKey(q, pd, k.mode), k.key);
        // The holder is declared after pd and is therefore destroyed first. Taking the pointer out
        // keeps pd from pointing to an object that no longer exists.
        pd.pParamsHolder = nullptr;
    }
}

TEST_F(MergeHdrSetupTest, RowsByIsoAndLuxWithTheFaceFallback) {
    // Rows: ISO 6400 lux 500, ISO 3200 lux 200, ISO 0 lux 50; only the key without ".face".
    DIZJsonParser::setJsonFloats("diz.params.snapshot.couplehdr",
                                 {1, 3, 0, 6400, 1, 2, 3, 4, 500, 5, 6, 7, 8, 9, 3200, 11, 12, 13, 14, 200, 15, 16, 17,
                                  18, 19, 0, 21, 22, 23, 24, 50, 25, 26, 27, 28, 29},
                                 kSensor);
    struct Case {
        int mode, iso;
        float lux;
        // The denoise row is the first whose ISO is not above the request: 3200 gives row 1, 100
        // gives row 2 and 10000 gives row 0. The tone row is the first whose lux is below the
        // request: 300 gives row 1. When no row is below, as with 49, row 0 is used.
        int denoiseRow, toneRow;
    } cases[] = {
        {2, 3200, 300, 1, 1}, {2, 100, 200, 2, 2},  // lux equal to a row's is not below it
        {2, 10000, 49, 0, 0}, {0, 3200, 300, 1, 1},
        // Modes 2 and 4 take the tone from the lux row, the denoise levels and tuning ISO from the ISO row.
        {2, 3200, 49, 1, 0}, {4, 100, 300, 2, 1},
    };
    Capture c = capture({0, 0, 0});
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.mode << "/" << k.iso << "/" << k.lux);
        p.iso = k.iso;
        p.lux = k.lux;
        // One face makes the code ask for the ".face" key first; as only the plain key is stored,
        // that lookup has to fail and fall back.
        p.face_num = 1;
        p.faceRect[0][0] = 1;
        lines.clear();
        setUp(c, k.mode);
        // These arrays repeat, row by row, the columns of the key stored above, so the checks
        // below can name a row instead of a value.
        const int lumin[] = {1, 11, 21};
        const int tone[] = {5, 15, 25};
        const int contrast[] = {9, 19, 29};
        const int rowIso[] = {6400, 3200, 0};
        if (k.mode == 2 || k.mode == 4) {
            EXPECT_EQ(r.denoise.i32LuminDenoiseLevel, lumin[k.denoiseRow]);
            EXPECT_EQ(r.other.i32TuningIso, rowIso[k.denoiseRow]);
            EXPECT_EQ(r.tone.i32ToneLength, tone[k.toneRow]);
            EXPECT_EQ(r.tone.i32Contrast, contrast[k.toneRow]);
            EXPECT_TRUE(logged("get json param diz.params.snapshot.couplehdr.face failed, try to get no face params"));
            // This follows the third value of the key, the denoise switch, which is 0.
            EXPECT_EQ(p.bEnableDenoise, 0);
            EXPECT_TRUE(logged("/odm/etc/camera/ashdr/ncf_pack.ncf not exist"));
            // The key asks for the noise table with its first value 1, but without a file the
            // switch is cleared again.
            EXPECT_EQ(r.denoise.needNcf, 0);  // no NCF file
        } else {
            // The built-in record: ISO 3200 is its row 2.
            EXPECT_TRUE(logged("get diz.params.snapshot.hdr.face failed, use default param, paramArraySize: 15"));
            EXPECT_EQ(r.denoise.i32LuminDenoiseLevel, 400);
            EXPECT_EQ(r.tone.i32ToneLength, 25);
            EXPECT_EQ(r.other.i32TuningIso, 3200);
            EXPECT_EQ(p.bEnableDenoise, 1);
        }
    }
    // Both keys present: the one with ".face" is read.
    DIZJsonParser::setJsonFloats("diz.params.snapshot.hdrultra", {0, 1, 0, 0, 90, 0, 0, 0, 0, 0, 0, 0, 0, 0}, kSensor);
    DIZJsonParser::setJsonFloats("diz.params.snapshot.hdrultra.face", {0, 1, 0, 0, 91, 0, 0, 0, 0, 0, 0, 0, 0, 0}, kSensor);
    lines.clear();
    setUp(c, 7);
    EXPECT_EQ(r.denoise.i32LuminDenoiseLevel, 91);
    EXPECT_FALSE(logged("try to get no face params"));
    // No couple key: the built-in record's 15 rows are searched, so lux 300 (below no row's 550)
    // takes row 10, which is all zero, for the tone.
    DIZJsonParser::clearJsonValues();
    p.iso = 3200;
    p.lux = 300;
    lines.clear();
    setUp(c, 2);
    // ISO 3200 still finds row 2, while the tone comes from row 10. The zeros checked below are
    // that row's content and not a sign that nothing was written.
    EXPECT_TRUE(logged("iso:3200, iso index:2, lux: 300.00, lux index: 10, nfc:1"));
    EXPECT_EQ(r.denoise.i32LuminDenoiseLevel, 400);
    EXPECT_EQ(r.tone.i32ToneLength, 0);
    EXPECT_EQ(r.tone.i32Saturation, 0);
}

// Reads the expected values from a text file and compares them with the record in the code, so a
// change to the built-in tuning has to be made in both places.
TEST_F(MergeHdrSetupTest, BuiltInRecordEqualsItsFixture) {
    std::istringstream in(fixture("default_tuning.txt"));
    ArcsoftMergeHdrSensorParam want{};
    std::string line;
    int row = 0;
    while (std::getline(in, line)) {
        // Empty lines and lines starting with # are skipped.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string first;
        words >> first;
        // A line is either a switch with its name and value or a row of eleven numbers. The first
        // word decides, before it is converted to a number.
        if (first == "needNcf" || first == "denoiseEnable") {
            int v = 0;
            words >> v;
            (first == "needNcf" ? want.needNcf : want.denoiseEnable) = v != 0;
            continue;
        }
        // Checked before the row is stored, so a file with too many rows stops the test instead of
        // writing past the array.
        ASSERT_LT(row, ArcsoftMergeHdrSensorParam::kRows) << line;
        MergeHdrTuningRow& w = want.rows[row++];
        w.iso = std::stoi(first);
        words >> w.LuminDenoiseLevel >> w.ColorDenoiseLevel >> w.SharpLevel >> w.RingNoiseLevel >> w.lux >> w.ToneLength >>
            w.Brightness >> w.Saturation >> w.SceneType >> w.Contrast;
        // A row with fewer than eleven numbers stops the test here.
        ASSERT_FALSE(words.fail()) << line;
    }
    ASSERT_EQ(row, ArcsoftMergeHdrSensorParam::kRows);
    const ArcsoftMergeHdrSensorParam& got = HybridHDR::defaultSensorParam();
    EXPECT_EQ(got.needNcf, want.needNcf);
    EXPECT_EQ(got.denoiseEnable, want.denoiseEnable);
    for (int i = 0; i < ArcsoftMergeHdrSensorParam::kRows; ++i) {
        SCOPED_TRACE(i);
        // Whole rows are compared as bytes. A member that the reader above does not fill stays
        // zero, so a new row member with a value also needs a column in the file and a place in
        // the reader.
        EXPECT_EQ(std::memcmp(&got.rows[i], &want.rows[i], sizeof(MergeHdrTuningRow)), 0);
    }
}

TEST_F(MergeHdrSetupTest, NoiseTableBySizeThenIsoAndTheFilesThatCannotServe) {
    // needNcf on, one row.
    DIZJsonParser::setJsonFloats("diz.params.snapshot.hdr", {1, 1, 1, 0, 1, 2, 3, 4, 0, 5, 6, 7, 0, 8}, kSensor);
    const std::string folder = root.root() + "/odm/etc/camera/ashdr/";
    StandinRoot::mkdirs(folder);
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the code under test opens it.
    auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(folder + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    // Frame sizes A, A, B, A with A = 64 x 48 and B = 32 x 24; table k holds the byte k + 1.
    const auto aaba = noisePack({{100, 64, 48}, {800, 64, 48}, {400, 32, 24}, {3200, 64, 48}});
    // Two records of ISO 100 first, and after the run of 64 x 48 one of the same width, 64 x 24.
    const auto pairs = noisePack({{100, 64, 48}, {100, 64, 48}, {800, 64, 48}, {1600, 64, 48}, {400, 64, 24}});
    // The longest name whose file path fits its 64 bytes, and one character more.
    const std::string fits(28, 'S'), tooLong(29, 'L'), fitsFile = "ncf_pack_" + fits + ".ncf",
                      fitsLine = "NCFPath:/odm/etc/camera/ashdr/" + fitsFile,
                      tooLongLine = "sensor name '" + tooLong + "' too long for a pack name";
    // Records are searched in two steps. First comes the run of neighbouring records with the
    // frame's size, or the whole file if there is none; then the ISO picks within that range. For
    // 64 x 48 in the A, A, B, A file the run is records 0 and 1, so ISO 6400 gives record 1 and
    // not record 3, which has the same size but stands apart.
    const struct {
        const char* name;
        const char* file;  // "" none
        std::vector<uint8_t> bytes;
        int width, height, iso;
        // Numbered from 1, so record k is expected as k + 1. For the unlisted size 16 x 16 the ISO
        // values are 100, 800, 400, 3200, and ISO 1000 gives record 2, which is followed by a
        // higher ISO, even though the 800 of record 1 is nearer.
        int table;  // byte of the chosen table, 0 none
        // The switch is cleared only when neither the sensor's file nor the default file exists. A
        // file that exists but offers no table leaves it at 1, with a null or empty result for the
        // table.
        int64_t needNcf;
        const char* line;
        const char* sensor = kSensor;
    } cases[] = {
        {"ISO within the first run", "ncf_pack_IMX_TEST.ncf", aaba, 64, 48, 500, 1, 1,
         "Current iso = 500, use 0 idx iso:100 denoise table"},
        {"ISO above the run: its end, not the later A", "ncf_pack_IMX_TEST.ncf", aaba, 64, 48, 6400, 2, 1,
         "Current iso = 6400, use 1 idx iso:800 denoise table"},
        {"ISO below the first record", "ncf_pack_IMX_TEST.ncf", aaba, 64, 48, 50, 1, 1,
         "Current iso = 50, use 0 idx iso:100 denoise table"},
        {"the run of size B", "ncf_pack_IMX_TEST.ncf", aaba, 32, 24, 6400, 3, 1,
         "Current iso = 6400, use 2 idx iso:400 denoise table"},
        {"a size of no record: all records by ISO", "ncf_pack_IMX_TEST.ncf", aaba, 16, 16, 1000, 3, 1,
         "Warning! No mapping size ncf table, use start_idx:0 to end_idx:3 need gernerate IMX_TEST 16 x 16 table"},
        {"no file of the sensor: the default file", "ncf_pack.ncf", aaba, 64, 48, 800, 2, 1, "Use default path"},
        {"ISO of the run's start: the start, not its equal next", "ncf_pack_IMX_TEST.ncf", pairs, 64, 48, 100, 1, 1,
         "Current iso = 100, use 0 idx iso:100 denoise table"},
        {"ISO of a record within the run: that record", "ncf_pack_IMX_TEST.ncf", pairs, 64, 48, 800, 3, 1,
         "Current iso = 800, use 2 idx iso:800 denoise table"},
        {"the run ends before a record of the same width", "ncf_pack_IMX_TEST.ncf", pairs, 64, 48, 6400, 4, 1,
         "Current iso = 6400, use 3 idx iso:1600 denoise table"},
        {"the same width, another height: its own record", "ncf_pack_IMX_TEST.ncf", pairs, 64, 24, 6400, 5, 1,
         "Current iso = 6400, use 4 idx iso:400 denoise table"},
        {"300 bytes: no table, the switch stays", "ncf_pack_IMX_TEST.ncf", std::vector<uint8_t>(300, 0), 64, 48, 500, 0,
         1, "can not find ncf for 64x48 iso 500"},
        {"264 bytes: read, no whole record", "ncf_pack_IMX_TEST.ncf", std::vector<uint8_t>(264, 0), 64, 48, 500, 0, 1,
         "can not find ncf for 64x48 iso 500"},
        {"263 bytes: too short to read", "ncf_pack_IMX_TEST.ncf", std::vector<uint8_t>(263, 0), 64, 48, 500, 0, 1,
         "invalid file size 263"},
        {"no file at all: the switch is cleared", "", {}, 64, 48, 500, 0, 0,
         "/odm/etc/camera/ashdr/ncf_pack.ncf not exist"},
        {"a name of 28 characters: its own file", fitsFile.c_str(), aaba, 64, 48, 800, 2, 1, fitsLine.c_str(), fits.c_str()},
        {"29 characters: the default file", "ncf_pack.ncf", aaba, 64, 48, 800, 2, 1, tooLongLine.c_str(), tooLong.c_str()},
    };
    Capture c = capture({0, 0, 0});
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // All names the cases use are removed first, since a file left by an earlier case would be
        // found in place of the default file or of none.
        for (const std::string& name : {std::string("ncf_pack_IMX_TEST.ncf"), std::string("ncf_pack.ncf"), fitsFile})
            ::remove((folder + name).c_str());
        if (k.file[0] != '\0') write(k.file, k.bytes);
        // The path for 28 characters takes 22 for the folder, 9 for the prefix, 28 for the name
        // and 4 for the ending: 63, plus the terminating zero 64. One character more no longer
        // fits, and the default file is used.
        std::strcpy(p.SensorName, k.sensor);
        p.Width = k.width;
        p.Height = k.height;
        p.iso = k.iso;
        lines.clear();
        MergeHdrTestAccess::setParam(&p);
        // Called directly rather than through the helper, because the table's first byte is read
        // before the file's contents are released at the end of the pass.
        hdr.setupArcParam(&engine, &p, &c.pd(), 0);
        EXPECT_EQ(r.denoise.needNcf, k.needNcf);
        EXPECT_EQ(r.denoise.pNcfTable != nullptr ? r.denoise.pNcfTable[0] : 0, k.table);
        EXPECT_TRUE(logged(k.line));
        hdr.releaseNcf();
    }
    // Through a run: the library gets the table of record 1 for 64 x 48 at ISO 1200, and the
    // file's contents are freed when the run ends, whatever its outcome.
    MergeHdrTestAccess::setParam(nullptr);
    // Written again because each pass of the loop above removed it.
    write("ncf_pack_IMX_TEST.ncf", aaba);
    char checksum[32];
    // The expected checksum is that of the table filled with 2, the content of record 1.
    snprintf(checksum, sizeof(checksum), "ncf checksum=%08x", tableChecksum(2));
    const struct {
        const char* name;
        const char* control;
        int status;
    } runs[] = {{"fused", "{}", 0}, {"library failure", R"({"status": {"hdrApiProcess": -5}})", -5}};
    for (const auto& k : runs) {
        SCOPED_TRACE(k.name);
        // Three counts are taken before the run: the library's live blocks, native allocations and
        // hardware buffers. Each has to return to its start value for a successful run and for a
        // failing one.
        const long long blocks = standin_counter_get("libmpbase", "live_blocks");
        const size_t natives = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
        const size_t buffers = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        {
            // The capture lives in an inner block so that its own buffers and metadata are gone
            // when the counts are compared.
            Capture burst = capture({-2, 0, 2});
            ASSERT_EQ(mergeHdrRegister(&burst.pd()), 0);
            // Set after register, so that the failure concerns the process call and not the
            // initialisation.
            control(k.control);
            clearJournal(kLib);
            lines.clear();
            EXPECT_EQ(mergeHdrProcess(&burst.pd()), k.status);
            // The library is put back to normal before unregister, whatever the run returned.
            control("{}");
            EXPECT_EQ(loggedLine("loadNcfFile E"), 1u);
            EXPECT_TRUE(logged("NCFPath:/odm/etc/camera/ashdr/ncf_pack_IMX_TEST.ncf"));
            if (k.status == 0) {  // a failing library journals no records
                EXPECT_TRUE(journalHas(checksum)) << ::testing::PrintToString(journal());
                // The levels 1, 2, 3, 4 are those of the single row in the key stored at the start
                // of the test.
                EXPECT_TRUE(journalHas("denoise lumin=1 color=2 sharp=3 ring=4 type=0 needNcf=1"));
            }
            EXPECT_EQ(standin_counter_get("libmpbase", "live_blocks"), blocks);  // freed by the run, not by unregister
            EXPECT_EQ(mergeHdrUnregister(&burst.pd()), 0);
        }
        EXPECT_EQ(standin_counter_get("libmpbase", "live_blocks"), blocks);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, natives);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, buffers);
    }
}

// Faces arrive as left, top, width and height and go to the library as left, top, right and
// bottom, with the last pixel of the frame as the limit.
TEST_F(MergeHdrSetupTest, FacesAreClippedToTheFrameWithOrientationCodes) {
    Capture c = capture({0, 0, 0});
    // The values sit on both sides of the limits: 45 still has code 1 and 46 has code 2; 315 has
    // code 3 and 316 is back at 1. A negative angle such as -90 is not turned into 270 but gets
    // code 1.
    const int angles[] = {45, 46, 315, 316, -90, 180};
    p.face_num = 6;
    for (int i = 0; i < 6; ++i) {
        // For each face left plus width is 10 i + (64 - 10 i) = 64, one past the last column, so
        // the right edge becomes 63. The bottom is 5 + 43 = 48 and becomes 47.
        const int32_t rect[4] = {10 * i, 5, 64 - 10 * i, 43};  // right edge exactly Width; bottom exactly Height
        std::memcpy(p.faceRect[i], rect, sizeof(rect));
        p.faceAngle[i] = angles[i];
    }
    setUp(c, 7);
    EXPECT_EQ(r.faces.nFace, 6);
    const int codes[] = {1, 2, 3, 1, 1, 4};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(r.rects[i].left, 10 * i);
        EXPECT_EQ(r.rects[i].top, 5);
        EXPECT_EQ(r.rects[i].right, 63);
        EXPECT_EQ(r.rects[i].bottom, 47);
        EXPECT_EQ(r.orients[i], codes[i]) << angles[i];
    }
    // The entry after the last face stays zero.
    EXPECT_EQ(r.rects[6].right, 0);
    EXPECT_EQ(r.other.i32EnableFD, 0);
    // Two faces over the six: the entries from the third on are zero again.
    p.cameraMode = 512;
    // Fewer faces than before on the same records. Entries 2 to 5 still hold the earlier faces at
    // this point and have to be cleared by the set-up.
    p.face_num = 2;
    setUp(c, 7);
    // The switch follows the camera mode: it was 0 with mode 0 above and is 1 with 512.
    EXPECT_EQ(r.other.i32EnableFD, 1);
    EXPECT_EQ(r.faces.nFace, 2);
    for (int i = 2; i < MERGE_HDR_MAX_FACES; ++i) {
        EXPECT_EQ((std::vector<int32_t>{r.rects[i].left, r.rects[i].top, r.rects[i].right, r.rects[i].bottom}),
                  (std::vector<int32_t>{0, 0, 0, 0}))
            << i;
        EXPECT_EQ(r.orients[i], 0) << i;
    }
}

// The request's faces are converted first and the simulation then works on the library record. An
// unset orientation and 10000 both set the face count to 0 but leave entry 0 as converted: code 2
// for 90 degrees and left edge 10.
TEST_F(MergeHdrSetupTest, SimulatedFaceReplacesTheRequestFaces) {
    const struct {
        const char* orient;
        // With a simulated 180 the entry holds the angle itself and not an orientation code, and
        // the image orientation changes from the 270 of the metadata to 180.
        int faces, orient0, left0, imgOri;
    } cases[] = {{"", 0, 2, 10, 270}, {"10000", 0, 2, 10, 270}, {"180", 1, 180, 7, 180}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.orient);
        g_PropEnableFlag = true;
        // The set-up takes its debug type from this property; 2 is the bit that allows the
        // simulation.
        dizandroid::setProperty("persist.camera.ashdr.debug", "2");
        dizandroid::setProperty("persist.camera.hdr.faceorient", k.orient);
        dizandroid::setProperty("persist.camera.hdr.faceleft", k.faces == 1 ? "7" : "");
        Meta m = Meta::typical();
        m.standard.push_back({ANDROID_JPEG_ORIENTATION, 270});
        Capture c = capture({0, 0, 0}, 64, 48, m);
        p.face_num = 2;
        for (int i = 0; i < 2; ++i) {
            const int32_t rect[4] = {10 + 20 * i, 6, 12, 9};
            std::memcpy(p.faceRect[i], rect, sizeof(rect));
            p.faceAngle[i] = 90;
        }
        setUp(c, 7);
        EXPECT_EQ(r.faces.nFace, k.faces);
        EXPECT_EQ(r.orients[0], k.orient0);
        EXPECT_EQ(r.rects[0].left, k.left0);
        EXPECT_EQ(r.other.iImgOri, k.imgOri);
    }
}

// The input mode depends on HDR mode, frame count and platform. In mode 7 five frames give 11 on
// platform 2 and 21 on platform 1, and three frames give 16 and 19. Modes 4 and 8 both give 4 in
// the cases here.
TEST_F(MergeHdrSetupTest, InputModeOrientationAndLowLightValues) {
    struct Case {
        int mode, frames, platform, inputMode;
    } cases[] = {{4, 3, 1, 4}, {8, 2, 1, 4}, {7, 5, 2, 11}, {7, 5, 1, 21}, {7, 3, 2, 16}, {7, 3, 1, 19}, {0, 3, 1, 3}};
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.mode << "/" << k.frames << "/" << k.platform);
        // The platform is global and has to be set before the set-up reads it; it goes back to 0
        // after the loop.
        setPlatform(k.platform);
        Meta m = Meta::typical();
        m.standard.push_back({ANDROID_JPEG_ORIENTATION, 270});
        Capture c = capture(std::vector<double>(static_cast<size_t>(k.frames), 0.0), 64, 48, m);
        setUp(c, k.mode);
        EXPECT_EQ(r.other.inputMode, k.inputMode);
        EXPECT_EQ(r.other.iImgOri, 270);
    }
    setPlatform(0);
    // This capture has no orientation entry added, so the image orientation falls back to 0 and
    // the log says so.
    Capture c = capture({0, 0, 0});
    p.drcGain = 2.0f;
    p.previewIspDgain = 1.5f;
    p.ev[2] = -6;
    lines.clear();
    // HDR mode 5 is the low-light case: the two gains are passed on, the low-light type becomes 6
    // and the EV value is taken from ev[2].
    setUp(c, 5);
    EXPECT_TRUE(logged("get angle is null!"));
    EXPECT_EQ(r.other.iImgOri, 0);
    EXPECT_FLOAT_EQ(r.other.fDrcGain, 2.0f);
    EXPECT_FLOAT_EQ(r.other.fIspDgain, 1.5f);
    EXPECT_EQ(r.other.i32LowLightType, 6);
    EXPECT_FLOAT_EQ(r.other.fEvValue, -6.0f);
}

// Lux is compared with the outdoor bound 100 and the indoor bound 200, and both bounds belong to
// the lower range. Modes 0 and 2 give 1 up to the indoor bound and 2 above it; modes 4, 7 and 8
// have these two results the other way round.
TEST_F(MergeHdrSetupTest, SceneTypeRules) {
    struct Case {
        const char* name;
        int mode;
        // In the infrared case dataIR 1 is above irRatio 0.5 and gives 0 at lux 150, while an
        // equal 0.5 does not. A previewIr of 0.9 swaps 1 and 2, but only with lux strictly between
        // the night bound 50 and the indoor bound 200.
        float lux, dataIR, irRatio, effect5, previewIr;
        // With a face, equal values for ev0 and ev2 give scene 5 if they are not zero: -6 and -6
        // count, 0 and 0 do not. Scene icon 9 turns the outdoor result 0 into 1.
        int faces, ev0, ev2, aiScene;
        int scene;
    } cases[] = {
        {"outdoor", 0, 90, 9, 0.5f, 1, 9, 0, 0, 0, 0, 0},
        {"outdoor with scene 9", 0, 90, 0, 0, 0, 0, 0, 0, 0, 9, 1},
        {"infrared", 7, 150, 1, 0.5f, 1, 0, 0, 0, 0, 0, 0},
        {"indoor A", 2, 150, 0, 0.5f, 0, 0, 0, 0, 0, 0, 1},
        {"indoor B", 7, 150, 0, 0.5f, 0, 0, 0, 0, 0, 0, 2},
        {"bright A", 0, 300, 0, 0.5f, 0, 0, 0, 0, 0, 0, 2},
        {"bright B", 4, 300, 0, 0.5f, 0, 0, 0, 0, 0, 0, 1},
        {"night infrared A", 0, 150, 0, 0.5f, 0, 0.9f, 0, 0, 0, 0, 2},
        {"night infrared B", 8, 150, 0, 0.5f, 0, 0.9f, 0, 0, 0, 0, 1},
        {"faces, equal dark EVs", 0, 90, 0, 0, 0, 0, 1, -6, -6, 0, 5},
        {"faces, EVs both 0: not dark", 0, 90, 0, 0, 0, 0, 1, 0, 0, 0, 0},
        {"lux on the outdoor bound", 2, 100, 0, 0.5f, 0, 0, 0, 0, 0, 0, 0},
        {"infrared on its threshold: not above", 7, 150, 0.5f, 0.5f, 1, 0, 0, 0, 0, 0, 2},
        {"lux on the indoor bound A", 0, 200, 0, 0.5f, 0, 0, 0, 0, 0, 0, 1},
        {"night infrared on the indoor bound: no change", 0, 200, 0, 0.5f, 0, 0.9f, 0, 0, 0, 0, 1},
        {"scene 9 on the night bound: no change", 0, 50, 0, 0.5f, 0, 0.9f, 0, 0, 0, 9, 1},
        {"low light keeps the row's", 5, 90, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    Capture c = capture({0, 0, 0});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        p.lux = k.lux;
        // The bounds are the same for every case; the rows vary lux around them and also hit 50,
        // 100 and 200 exactly.
        p.outdoorLux = 100;
        p.indoorLux = 200;
        p.nightLux = 50;
        p.dataIR = k.dataIR;
        p.irRatio = k.irRatio;
        p.effectValue5 = k.effect5;
        p.previewIrRatio = k.previewIr;
        p.face_num = k.faces;
        p.ev[0] = k.ev0;
        p.ev[2] = k.ev2;
        p.iso = 100;  // the built-in row 9: scene type 0
        // The scene icon is read from the request and not from the parameter record, so it is set
        // on the shared capture in each pass.
        c.pd().processDataResult.asdPipelineResult.sceneIcon = k.aiScene;
        setUp(c, k.mode);
        EXPECT_EQ(r.other.i32SceneType, k.scene);
    }
}

}  // namespace
