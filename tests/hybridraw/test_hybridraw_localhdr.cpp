// The local-HDR record both versions fill after a fusion: scene values of the reference frame,
// the request's crop, orientation and mirror rules, the JSON intervals, the mask size, and the
// staged version's DRC gain after the EV-zero adjustment; the mask's debug dump.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <functional>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "GlueScenario.h"
#include "HybridRawRequest.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "hybridraw/HybridRawLocalHdr.h"
#include "hybridraw/v2/VimoHybridRawV2.h"

namespace {

using android::LocalHDRData;

// One case's inputs for fill(). What a row leaves empty is never written to the request, so the
// fill meets an absent tag, parameter or JSON key. The case rows are positional and stop early
// where the last members keep their defaults, so a new member belongs at the end, with a default.
struct FillSetup {
    const char* what;
    bool staged;
    std::vector<std::pair<const char*, float>> floats;  // float vendor tags of frame 0
    std::vector<std::pair<const char*, int32_t>> ints;  // int32 vendor tags of frame 0
    hrtest::Json params;                                // request parameters
    hrtest::Json json;                                  // global JSON values
    bool orientation = true;                            // frame 0 has ANDROID_JPEG_ORIENTATION 90
    std::vector<int64_t> exposure = {};                 // frame 0's ANDROID_SENSOR_EXPOSURE_TIME (none: absent)
    std::vector<float> gyro = {};                       // frame 0's "com.tavro.gyro.data" (none: absent)
};

// The record filled over s; the fill's log lines into log.
LocalHDRData fill(const FillSetup& s, std::vector<LogLine>* log) {
    for (const char* t : {"com.qti.stats_control.hdr_detected", "com.qti.stats_control.aec_face_num"})
        android::DIZVendorTags::registerTag(t, TYPE_INT32);
    for (const char* t : {"com.qti.stats_control.hdr_EV_Zero", "com.tavro.gyro.data"})
        android::DIZVendorTags::registerTag(t, TYPE_FLOAT);
    hrtest::Request r(1, 32, 24);
    // The JSON values outlive a request, so they are cleared before each fill. "rear self without
    // the key" runs after a row that set com.tavro.rear.self.mirror and needs it gone.
    DIZJsonParser::clearJsonValues();
    for (const auto& [k, v] : s.json) DIZJsonParser::setJsonValue(k, v, "");
    // This list can give a tag just one value, which the one-value gyro row uses; a full
    // three-axis reading goes through the gyro member below.
    for (const auto& [k, v] : s.floats) r.vendor<float>(0, k, {v});
    for (const auto& [k, v] : s.ints) r.vendor<int32_t>(0, k, {v});
    if (s.orientation) r.standard<int32_t>(0, ANDROID_JPEG_ORIENTATION, {90});
    if (!s.exposure.empty()) r.standard<int64_t>(0, ANDROID_SENSOR_EXPOSURE_TIME, s.exposure);
    if (!s.gyro.empty()) r.vendor<float>(0, "com.tavro.gyro.data", s.gyro);
    for (const auto& [k, v] : s.params) r.params().setValue(k, v);
    // Four different edges, so a swapped pair shows up in the "mask and crop" row.
    r->cropRect.left = 4;
    r->cropRect.top = 2;
    r->cropRect.right = 36;
    r->cropRect.bottom = 30;
    r->processDataResult.asdPipelineResult.sceneIcon = 6;
    LocalHDRData h;
    // A marker the fill must overwrite or leave: 90 afterwards means the tag was copied, 7 means
    // the field was not touched.
    h.jpegOrientation = 7;
    // The intervals start at -1 so that a refused JSON list can be told from an accepted one.
    h.motionInterval = h.hdrInterval = -1.0f;
    // These two work the other way round: the fill is expected to reset them, so they start away
    // from 0.
    h.maxRatio = h.imForceScale = 9.0f;
    // The request only borrows the record. The pointer must be set before the fill and taken back
    // after it.
    r->pLocalHDRMeta = &h;
    DizBufferPlanes mask;
    mask.width = 4000;
    mask.height = 3000;
    // Masks and capture start after the request is set up, so the lines taken belong to the fill.
    LogMasksOn masks;
    LogCapture capture;
    if (s.staged) {
        android::fillHrLocalHDRDataV3(r.get(), nullptr, &mask);
    } else {
        android::fillHrLocalHDRData(r.get(), nullptr, &mask);
    }
    // The request's destructor runs after h has been handed to the caller or destroyed, so the
    // pointer is cleared while the record is still in place.
    r->pLocalHDRMeta = nullptr;
    *log = capture.take();
    return h;
}

// Each row runs its own fill, then checks the record through its lambda and the log through its
// lines. Lines that a row does not list are not checked.
TEST(HybridRawLocalHdr, FieldsFollowTheirSources) {
    struct Case {
        FillSetup setup;
        std::function<void(const LocalHDRData&)> check;
        std::vector<std::string> lines = {};  // "LEVEL text", each logged once
    };
    // The values stand in the order of FillSetup's members: name, staged, float tags, int tags,
    // parameters, JSON, then orientation, exposure and gyro. In the staged DRC row the gain 2.0 is
    // multiplied by the logged ratio 0.5 and gives 1.0; without the face count tag, or with a
    // tagged gain of 1.0, the gain stays as tagged. A dng_fd of 0 counts as a written DNG just as
    // 5 does, so the orientation keeps its 7.
    const Case cases[] = {
        {{"detected 0", false, {}, {{"com.qti.stats_control.hdr_detected", 0}}, {}, {}},
         [](const LocalHDRData& h) { EXPECT_EQ(h.hdrDetected, 0.0f); }},
        {{"detected 1", false, {}, {{"com.qti.stats_control.hdr_detected", 1}}, {}, {}},
         [](const LocalHDRData& h) { EXPECT_EQ(h.hdrDetected, 1.0f); }},
        {{"detected 7", false, {}, {{"com.qti.stats_control.hdr_detected", 7}}, {}, {}},
         [](const LocalHDRData& h) { EXPECT_EQ(h.hdrDetected, 1.0f); }},
        {{"negative face luma", false, {{"com.tavro.aec.faceLumaRatio", -0.2f}}, {}, {}, {}},
         [](const LocalHDRData& h) { EXPECT_EQ(h.faceLumaRatio, 0.0f); },
         {"DEBUG LuxIndex is null", "DEBUG CCT is null"}},
        {{"orientation", false, {}, {}, {}, {}}, [](const LocalHDRData& h) { EXPECT_EQ(h.jpegOrientation, 90); }},
        {{"no orientation tag", false, {}, {}, {}, {}, false},
         [](const LocalHDRData& h) { EXPECT_EQ(h.jpegOrientation, 7); },
         {"ERROR get ANDROID_JPEG_ORIENTATION is null!"}},
        {{"dng written", false, {}, {}, {{"dng_fd", "5"}}, {}},
         [](const LocalHDRData& h) { EXPECT_EQ(h.jpegOrientation, 7); }},
        {{"dng fd 0", false, {}, {}, {{"dng_fd", "0"}}, {}},
         [](const LocalHDRData& h) { EXPECT_EQ(h.jpegOrientation, 7); }},
        {{"mirror enabled, rotation skipped, scene values", false, {}, {},
          {{"mirror_enable", "1"}, {"skip_rotate", "3"}, {"asd_scene_value", "4"}, {"asd_over_exposure_ratio", "0.25"}},
          {}},
         [](const LocalHDRData& h) {
             // The mirror flag has two sources: mirror_enable here, and in later rows the JSON
             // value [1], which counts only when rearSelfMode is 1.
             EXPECT_EQ(h.mirror, 1);
             EXPECT_EQ(h.skipRotate, 3);
             EXPECT_EQ(h.scene, 4.0f);
             EXPECT_EQ(h.overExposureRatio, 0.25f);
         }},
        {{"scene absent", false, {}, {}, {}, {}}, [](const LocalHDRData& h) {
             // With the parameters missing, the scene reads -1 and the other three read 0, the
             // defaults that the shared key rows list for them.
             EXPECT_EQ(h.mirror, 0);
             EXPECT_EQ(h.skipRotate, 0);
             EXPECT_EQ(h.scene, -1.0f);
             EXPECT_EQ(h.overExposureRatio, 0.0f);
         }},
        {{"rear self mirror without the mode", false, {}, {}, {}, {{"com.tavro.rear.self.mirror", "[1]"}}},
         [](const LocalHDRData& h) { EXPECT_EQ(h.mirror, 0); }},
        {{"rear self mirror", false, {}, {}, {{"rearSelfMode", "1"}}, {{"com.tavro.rear.self.mirror", "[1]"}}},
         [](const LocalHDRData& h) { EXPECT_EQ(h.mirror, 1); }},
        {{"rear self without the key", false, {}, {}, {{"rearSelfMode", "1"}}, {}},
         [](const LocalHDRData& h) { EXPECT_EQ(h.mirror, 0); }, {"ERROR get com.tavro.rear.self.mirror fail"}},
        {{"rear self mode 2", false, {}, {}, {{"rearSelfMode", "2"}}, {{"com.tavro.rear.self.mirror", "[1]"}}},
         [](const LocalHDRData& h) { EXPECT_EQ(h.mirror, 0); }},
        {{"asd three values", false, {}, {}, {}, {{"com.tavro.asd.libv2.params", "[2.0, 3.0, 4.0]"}}},
         [](const LocalHDRData& h) {
             // The first two of the three values are the intervals; the third, 4.0, reaches
             // neither.
             EXPECT_EQ(h.motionInterval, 2.0f);
             EXPECT_EQ(h.hdrInterval, 3.0f);
         },
         {"INFO get json data, motionInterval = 2.000000, hdrInterval = 3.000000"}},
        {{"asd two values", false, {}, {}, {}, {{"com.tavro.asd.libv2.params", "[2.0, 3.0]"}}},
         [](const LocalHDRData& h) {
             // Two values would be enough for both intervals, yet the list is refused as a whole
             // and the -1 set in fill() stays.
             EXPECT_EQ(h.motionInterval, -1.0f);
             EXPECT_EQ(h.hdrInterval, -1.0f);
         },
         {"INFO get asd motion param failed json count 2, use default param"}},
        {{"asd four values", false, {}, {}, {}, {{"com.tavro.asd.libv2.params", "[2.0, 3.0, 4.0, 5.0]"}}},
         [](const LocalHDRData& h) {
             // A longer list is refused as well: the count must be exactly three.
             EXPECT_EQ(h.motionInterval, -1.0f);
             EXPECT_EQ(h.hdrInterval, -1.0f);
         },
         {"INFO get asd motion param failed json count 4, use default param"}},
        {{"mask and crop", false, {}, {}, {}, {}},
         [](const LocalHDRData& h) {
             EXPECT_EQ(h.valid, 1);
             // The size comes from the mask's planes (4000 x 3000), not from the 32 x 24 request.
             // The bit depth is 16 although the test gives the mask none.
             EXPECT_EQ(h.linearMaskWidth, 4000);
             EXPECT_EQ(h.linearMaskHeight, 3000);
             EXPECT_EQ(h.linearMaskBitDepth, 16);
             EXPECT_EQ(h.maskcrop.left, 4);
             EXPECT_EQ(h.maskcrop.top, 2);
             EXPECT_EQ(h.maskcrop.right, 36);
             EXPECT_EQ(h.maskcrop.bottom, 30);
             // The 6 is the sceneIcon that fill() put into the request's ASD result.
             EXPECT_EQ(h.AIID, 6);
             // Both were 9 before the fill, so a 0 here was written by it.
             EXPECT_EQ(h.maxRatio, 0.0f);
             EXPECT_EQ(h.imForceScale, 0.0f);
         },
         {"INFO localhdr cropRect, left: 4, top: 2, right: 36, bottom: 30"}},
        {{"gyro of one value", false, {{"com.tavro.gyro.data", 5.0f}}, {}, {}, {}},
         [](const LocalHDRData& h) { EXPECT_EQ(h.gyroDataX, 0.0f); }, {"DEBUG gyroData is null"}},
        {{"gyro and exposure time", false, {}, {}, {}, {}, true, {33000000}, {0.5f, -1.5f, 2.5f}},
         [](const LocalHDRData& h) {
             // The axes keep their signs: -1.5 stays negative, while a face luma ratio of -0.2
             // becomes 0.
             EXPECT_EQ(h.gyroDataX, 0.5f);
             EXPECT_EQ(h.gyroDataY, -1.5f);
             EXPECT_EQ(h.gyroDataZ, 2.5f);
             // The int64 tag value goes into a float without a change of unit. 33000000 is even
             // and below 2^25, so a float holds it exactly and the comparison can be exact.
             EXPECT_EQ(h.exposureTime, 33000000.0f);
         }},
        {{"staged exposure time", true, {}, {}, {}, {}, true, {8000000}},
         [](const LocalHDRData& h) { EXPECT_EQ(h.exposureTime, 8000000.0f); }},
        {{"no exposure time", false, {}, {}, {}, {}},
         [](const LocalHDRData& h) { EXPECT_EQ(h.exposureTime, 0.0f); }, {"DEBUG exposureTime is null"}},
        {{"staged drc adjusted", true,
          {{"com.qti.stats_control.drc_gain", 2.0f}, {"com.qti.stats_control.hdr_EV_Zero", -6.0f}},
          {{"com.qti.stats_control.aec_face_num", 1}}, {}, {}},
         [](const LocalHDRData& h) { EXPECT_FLOAT_EQ(h.drcGain, 1.0f); },
         {"INFO localHDRMeta.hdrEVZero: -6.000000, zslEvZeroAdjRatio:0.500000", "INFO localHDRMeta.drcGain: 1.000000"}},
        {{"staged drc without faces", true,
          {{"com.qti.stats_control.drc_gain", 2.0f}, {"com.qti.stats_control.hdr_EV_Zero", -6.0f}}, {}, {}, {}},
         [](const LocalHDRData& h) { EXPECT_FLOAT_EQ(h.drcGain, 2.0f); }, {"INFO localHDRMeta.drcGain: 2.000000"}},
        {{"staged drc of one", true,
          {{"com.qti.stats_control.drc_gain", 1.0f}, {"com.qti.stats_control.hdr_EV_Zero", -6.0f}},
          {{"com.qti.stats_control.aec_face_num", 1}}, {}, {}},
         [](const LocalHDRData& h) { EXPECT_FLOAT_EQ(h.drcGain, 1.0f); }, {"INFO localHDRMeta.drcGain: 1.000000"}},
        {{"second version drc as tagged", false,
          {{"com.qti.stats_control.drc_gain", 2.0f}, {"com.qti.stats_control.hdr_EV_Zero", -6.0f}},
          {{"com.qti.stats_control.aec_face_num", 1}}, {}, {}},
         [](const LocalHDRData& h) {
             // The same tags give 1.0 in the staged version; here the gain is not adjusted,
             // although the EV-zero value is still logged.
             EXPECT_FLOAT_EQ(h.drcGain, 2.0f);
             EXPECT_EQ(h.faceNum, 1.0f);
         }, {"INFO localHDRMeta.hdrEVZero: -6.000000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup.what);
        std::vector<LogLine> log;
        c.check(fill(c.setup, &log));
        for (const std::string& l : c.lines) {
            // Splits at the first space only: "INFO localHDRMeta.drcGain: 2.000000" gives the
            // level INFO and the rest, with its own spaces, as the text.
            const size_t sp = l.find(' ');
            // The count must be exactly one, so a line logged twice fails just as a missing one
            // does.
            EXPECT_EQ(linesAt(log, l.substr(0, sp), l.substr(sp + 1)), 1u) << l;
        }
    }
    // Later tests in the process would otherwise see the last row's JSON values.
    DIZJsonParser::clearJsonValues();
}

// With the debug switch the mask's first plane is dumped under each version's dump name: a PNG
// and the raw rows, width x 2 bytes each, without the stride's padding.
TEST(HybridRawLocalHdr, DebugDumpOfTheMaskTakesTheRowsOfItsFirstPlane) {
    gluetest::Fixture f;
    f.propEnable = true;
    // This property reads 0 while unset, so the dump needs it set as well as the switch above.
    f.properties = {{"tavro.diz.debug.localhdr", "1"}};
    // The body only notes texts; they are compared after runIsolated has handed them back.
    const auto lines = gluetest::runIsolated(f, [](gluetest::Session& s) {
        const std::string dir = android::DIZDump::getDumpPath();
        // The dump path is the one the code under test uses; file calls made by the test itself
        // need the mapped path.
        const std::string mapped = dizfs::devicePath(dir);
        // Creates each parent in turn: for "/a/b" the loop makes "/a" at i = 2 and "/a/b" at i =
        // 4. It starts at 1 to pass over the leading slash, and the results of mkdir are ignored
        // because a directory may already exist.
        for (size_t i = 1; i <= mapped.size(); ++i)
            if (i == mapped.size() || mapped[i] == '/') ::mkdir(mapped.substr(0, i).c_str(), 0755);
        // 5 x 3 samples of 16 bits in rows of 16 bytes; byte k of row y is 16y + k, a second
        // plane of another pitch after them.
        std::vector<uint8_t> bytes(16 * 3 + 64);
        // There are 112 bytes, so each value occurs once and tells its own position in the dump.
        for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<uint8_t>(k);
        DizBufferPlanes mask;
        mask.width = 5;
        mask.height = 3;
        mask.planes[0].data = bytes.data();
        // Of 16 bytes per row, 5 samples x 2 = 10 are picture and 6 are padding.
        mask.planes[0].rowStride = 16;
        mask.planes[0].scanline = 3;
        // The second plane starts right after the three rows with the value 48, so a 48 or more in
        // the dump would mean that the first plane was overrun.
        mask.planes[1].data = bytes.data() + 48;
        mask.planes[1].rowStride = 32;
        mask.planes[1].scanline = 2;
        // Two names keep the versions' dumps apart; with one name the second dump would land on
        // the paths of the first.
        android::hybridraw2::gDumpName = "M2";
        android::hybridraw3::gDumpName = "M3";
        for (bool staged : {false, true}) {
            hrtest::Request r(1, 32, 24);
            LocalHDRData h;
            r->pLocalHDRMeta = &h;
            if (staged) {
                android::fillHrLocalHDRDataV3(r.get(), nullptr, &mask);
            } else {
                android::fillHrLocalHDRData(r.get(), nullptr, &mask);
            }
            r->pLocalHDRMeta = nullptr;
            // The name carries the version's dump name and the size in samples. The directory is
            // joined without a separator, so the path must already end in one.
            const std::string stem = dir + "LocalHDR_" + (staged ? "M3" : "M2") + "_linearmask_5x3";
            std::string text = staged ? "v3" : "v2";
            struct stat st{};
            text += ::stat(dizfs::devicePath(stem + ".png").c_str(), &st) == 0 ? " png" : " no png";
            if (FILE* in = std::fopen(dizfs::devicePath(stem + ".data").c_str(), "rb")) {
                // An int, not a char: a byte of 255 must stay different from EOF.
                int c;
                while ((c = std::fgetc(in)) != EOF) text += " " + std::to_string(c);
                std::fclose(in);
            } else {
                // A missing dump becomes text too, so it shows up in the comparison.
                text += " no data";
            }
            s.note(text);
        }
    });
    // Row y contributes 16y to 16y + 9: 0-9, 16-25 and 32-41. The gaps 10-15 and 26-31 are the
    // padding.
    EXPECT_EQ(lines, (std::vector<std::string>{"v2 png 0 1 2 3 4 5 6 7 8 9 16 17 18 19 20 21 22 23 24 25 32 33 34 35 36 37 38 39 40 41",
                                               "v3 png 0 1 2 3 4 5 6 7 8 9 16 17 18 19 20 21 22 23 24 25 32 33 34 35 36 37 38 39 40 41"}));
}

// There are two ways to have no record: a request whose record pointer was never set, given to the
// second version, and no request at all, given to the staged one. Both calls must return, and the
// pointer must still be null.
TEST(HybridRawLocalHdr, NoRecordIsLoggedAndLeftAlone) {
    hrtest::Request r(1, 32, 24);
    DizBufferPlanes mask;
    android::fillHrLocalHDRData(r.get(), nullptr, &mask);
    android::fillHrLocalHDRDataV3(nullptr, nullptr, &mask);
    EXPECT_EQ(r->pLocalHDRMeta, nullptr);
}

}  // namespace
