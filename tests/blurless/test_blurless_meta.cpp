// Blurless request metadata: the values each version reads, the faces it prepares for the
// library, and the second-IPE decision.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>

#include "BlurlessTestSupport.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "blurless/common/BlurlessMeta.h"
#include "dizandroid/PropertyTable.h"
#include "system/camera_metadata.h"
#include "system/camera_metadata_tags.h"

using namespace android;
using namespace blurlesstest;

namespace {

// Frames of 16 x 16 with the sensor name and the given entries.
std::unique_ptr<Burst> burst(std::vector<Entry> common, int frames = 1, int mode = 0) {
    // Frames get no entries of their own here; what the caller passes goes on every frame through
    // the burst's common entries.
    std::vector<FrameSpec> specs(static_cast<size_t>(frames));
    for (FrameSpec& f : specs) f.pixels = pattern(16, 16, false);
    // Every burst made here carries the sensor name, since the JSON switches in these tests are
    // stored under kSensor. Tests about an absent name build their Burst directly.
    common.insert(common.begin(), sensorName(kSensor));
    auto b = std::make_unique<Burst>(std::move(specs), DIZ_FMT_NV21, std::move(common));
    b->pd().capMode = static_cast<DIZCapMode>(mode);
    return b;
}

// The readers scale faces from the detection frame into this image size, so it must be set before
// a call whose face rectangles are checked.
vd_blurless_param_t sized(int w, int h) {
    vd_blurless_param_t p{};
    p.frameInfo.inputWidth = w;
    p.frameInfo.inputHeight = h;
    return p;
}

// The sensor name keeps at most 31 characters.
TEST(BlurlessMeta, SensorNameOfAtMost31Characters) {
    const std::string name31 = "SENSOR_NAME_OF_31_CHARACTERS_AB";
    ASSERT_EQ(name31.size(), 31u);
    // The second name has 31 + 9 = 40 characters and must come out as the same 31, which shows the
    // cut; the first has exactly 31 and shows that the last allowed character is not lost.
    for (const std::string& given : {name31, name31 + "CDEFGHIJK"}) {
        SCOPED_TRACE(given);
        std::vector<FrameSpec> specs(1);
        specs[0].pixels = pattern(16, 12, false);
        Burst b(std::move(specs), DIZ_FMT_NV21, {sensorName(given.c_str())});
        vd_blurless_param_t p{};
        getAlgoMetaData(&p, &b.pd());
        EXPECT_EQ(std::string(p.frameInfo.sensorName), name31);
    }
    // Without the entry the name stays empty; versions 1 and 2 end the line with a blank.
    std::vector<FrameSpec> specs(1);
    specs[0].pixels = pattern(16, 12, false);
    Burst unnamed(std::move(specs), DIZ_FMT_NV21, {});
    for (int version : {1, 4}) {
        // Fresh for each version, so a name left by one reader cannot hide what the next one does.
        vd_blurless_param_t p{};
        BlurlessFaces faces{};
        LogMasksOn masks;
        LogCapture log;
        if (version == 1) {
            getAlgoMetaData(&p, &unnamed.pd());
        } else {
            getAlgoMetaData_v4(&p, &unnamed.pd(), faces);
        }
        EXPECT_EQ(p.frameInfo.sensorName[0], '\0') << version;
        EXPECT_EQ(linesAt(log.take(), "ERROR", version == 1 ? "sensorName is null " : "sensorName is null"), 1u) << version;
    }
}

TEST(BlurlessMeta, IsoGainsAndSensorOfEveryVersion) {
    // The values are chosen to show the conversions. Gain 2.555 x 100 = 255.5 gives ISO 256, where
    // cutting off would give 255. The exposure of 40000000 ns becomes 0.04 s. The 64-bit exposure
    // entry has a 7 in its upper half, and just the lower 32 bits, 60000000, may arrive.
    auto b = burst({vendorFloat("com.qti.stats_control.aec_long_gain", 2.555f), vendorInt("com.tavro.BracketMode", 11),
                    vendorFloat("com.tavro.gyroSqr.value", 0.25f), vendorFloat("com.tavro.is.stable.enough", 1.0f),
                    vendorFloat("com.qti.stats_control.aec_3hdr_ratio", 1.5f),
                    vendorInt64("com.qti.stats_control.ais_safe_exposure_time", (7LL << 32) | 60000000),
                    vendorFloat("com.qti.stats_control.drc_gain", 2.0f), stdByte(ANDROID_FLASH_MODE, 2),
                    stdInt64(ANDROID_SENSOR_EXPOSURE_TIME, 40000000)});
    vd_blurless_param_t p1{};
    {
        LogMasksOn masks;
        LogCapture log;
        getAlgoMetaData(&p1, &b->pd());
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "get bracketMode = 11"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", std::string("SensorName sensorName ") + kSensor), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "openID _0"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "gyroSqr.value:0.250000"), 1u);
        // The value's bits: 1.0f is 0x3f800000.
        EXPECT_EQ(linesAt(lines, "INFO", "isStableEnough:1065353216"), 1u);
    }
    EXPECT_EQ(p1.frameInfo.iso_value, 256);
    EXPECT_EQ(p1.bracketMode, 11);
    EXPECT_STREQ(p1.frameInfo.sensorName, "IMX_BLUR");
    EXPECT_FLOAT_EQ(p1.expTime, 0.04f);
    EXPECT_FLOAT_EQ(p1.gyroSqr, 0.25f);
    EXPECT_EQ(p1.frameInfo.flash_mode, 2);
    EXPECT_EQ(p1.frameInfo.openId, 0);
    // The mask is 2 when no face was found and 1 when there is at least one; this burst has no
    // face record.
    EXPECT_EQ(p1.frameInfo.mask, 2);
    vd_blurless_param_t p2{};
    getAlgoMetaData_v2(&p2, &b->pd());
    EXPECT_EQ(p2.bracketMode, 0);  // version 2 reads no bracketing mode
    vd_blurless_param_t p4 = sized(64, 48);
    BlurlessFaces faces{};
    {
        LogMasksOn masks;
        LogCapture log;
        getAlgoMetaData_v4(&p4, &b->pd(), faces);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "get drc_gain 2.000000"), 1u);
        // This burst carries drc_gain but no dark_boost_gain, so one value is read and the other
        // must be reported and left at its default of 1.0, not at 0.
        EXPECT_EQ(linesAt(lines, "ERROR", "dark_boost_gain is null"), 1u);
    }
    EXPECT_EQ(p4.frameInfo.CapExposureTime, 60000000);
    EXPECT_FLOAT_EQ(p4.frameInfo.adrc_gain, 2.0f);
    EXPECT_FLOAT_EQ(p4.frameInfo.dark_boost_gain, 1.0f);
    EXPECT_FLOAT_EQ(p4.frameInfo.aec_3hdr_ratio, 1.5f);
    // The counterpart for version 5: with the entry present its value replaces the default, and
    // the error line must not appear.
    auto boosted = burst({vendorFloat("com.qti.stats_control.dark_boost_gain", 1.25f)});
    vd_blurless_param_t p5 = sized(64, 48);
    {
        LogMasksOn masks;
        LogCapture log;
        getAlgoMetaData_v5(&p5, &boosted->pd(), 1, faces, 0);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "get dark_boost_gain 1.250000"), 1u);
        EXPECT_EQ(linesAt(lines, "ERROR", "dark_boost_gain is null"), 0u);
    }
    EXPECT_FLOAT_EQ(p5.frameInfo.dark_boost_gain, 1.25f);

    auto missing = burst({});
    {
        vd_blurless_param_t none{};
        none.expTime = 5.0f;  // both preset to 0 before the lookup
        none.isStableEnough = 5.0f;
        LogMasksOn masks;
        LogCapture log;
        // The list has 21 values, one more than is read. Indexes 0 to 19 must be told and stored,
        // and no line may appear for index 20.
        std::vector<int32_t> evs = {-6, 0, 6};
        evs.resize(21, 12);  // at most 20 are read
        missing->pd().pParamsHolder->setArray<int>("input_ev_list:", evs.data(), int(evs.size()));
        getAlgoMetaData(&none, &missing->pd());
        const std::vector<LogLine> lines = log.take();
        for (const char* line : {"com.tavro.bracketMode is null", "aec_3hdr_ratio is null", "aec_long_gain is null",
                                 "gyroSqr.value is null ", "ANDROID_SENSOR_EXPOSURE_TIME is NULL", "is.stable.enough is NULL",
                                 "flash_mode is null "})
            EXPECT_EQ(linesAt(lines, "ERROR", line), 1u) << line;
        for (const char* line : {"ptrParam->evList[0]: -6", "ptrParam->evList[1]: 0", "ptrParam->evList[2]: 6",
                                 "ptrParam->evList[19]: 12"})
            EXPECT_EQ(linesAt(lines, "INFO", line), 1u) << line;
        EXPECT_EQ(linesAt(lines, "INFO", "ptrParam->evList[20]", false), 0u);
        EXPECT_EQ(none.evList[19], 12);
        vd_blurless_param_t none2{};
        getAlgoMetaData_v2(&none2, &missing->pd());  // version 2 reads no EV list
        EXPECT_EQ(none2.evList[0], 0);
        // An absent gyro value becomes the largest float instead of 0, so it cannot be taken for a
        // perfectly still camera; the exposure time and the stability value fall back to 0.
        EXPECT_FLOAT_EQ(none.gyroSqr, std::numeric_limits<float>::max());
        EXPECT_EQ(none.expTime, 0.0f);
        EXPECT_EQ(none.isStableEnough, 0.0f);
    }
    vd_blurless_param_t p{};
    // A missing safe exposure time: an info line in version 4, an error line in version 5.
    auto exposureLine = [](const std::vector<LogLine>& lines) {
        // Returns the log priority of the first line that reports the exposure time as null, or -1
        // when there is none, so a line that was not written fails the comparison as well.
        for (const LogLine& l : lines)
            if (l.text.find("exposure_time is null") != std::string::npos) return l.priority;
        return -1;
    };
    {
        LogMasksOn masks;
        LogCapture log;
        // A stale count from an earlier request: the reader has to set it to 0 when the frame has
        // no face record, or old faces would be used again.
        faces.faceCount = 3;  // no face record: none
        getAlgoMetaData_v4(&p, &missing->pd(), faces);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(exposureLine(lines), ANDROID_LOG_INFO);
        for (const char* line : {"com.tavro.PlatformFaceROIInfoDIZ is null", "drc_gain is null"})
            EXPECT_EQ(linesAt(lines, "ERROR", line), 1u) << line;
        vd_blurless_param_t p5{};
        getAlgoMetaData_v5(&p5, &missing->pd(), 1, faces, 0);
        // take() hands over the collected lines and empties the capture. Version 4's lines were
        // taken above, so this search sees those of version 5 alone.
        EXPECT_EQ(exposureLine(log.take()), ANDROID_LOG_ERROR);
    }
    // Without a gain the ISO is 100, the same result as a gain of 1.0.
    EXPECT_EQ(p.frameInfo.iso_value, 100);  // no gain
    EXPECT_FLOAT_EQ(p.frameInfo.adrc_gain, 1.0f);
    EXPECT_FLOAT_EQ(p.frameInfo.dark_boost_gain, 1.0f);
    EXPECT_EQ(faces.faceCount, 0);
    EXPECT_EQ(p.frameInfo.mask, 2);
    // With no static metadata the reader gives up before it applies defaults: the ISO stays 0 and
    // does not become 100.
    missing->pd().staticMetadata = nullptr;
    vd_blurless_param_t untouched{};
    getAlgoMetaData_v4(&untouched, &missing->pd(), faces);
    EXPECT_EQ(untouched.frameInfo.iso_value, 0);
}

// An entry present without a value is missing: its error line, and the field keeps its default
// (vendor tags by name and standard tags alike).
TEST(BlurlessMeta, EntriesWithoutValuesCountAsMissing) {
    // Builds an entry that exists under its tag but has a count of 0 and no bytes, so a reader
    // that tests only for presence would take a value that is not there.
    auto empty = [](const char* name, uint32_t tag, int type) {
        Entry e;
        e.name = name;
        e.tag = tag;
        e.type = type;
        return e;
    };
    auto b = burst({empty("com.tavro.BracketMode", 0, TYPE_INT32), empty("com.qti.stats_control.aec_long_gain", 0, TYPE_FLOAT),
                    empty("com.qti.stats_control.drc_gain", 0, TYPE_FLOAT), empty("com.tavro.gyroSqr.value", 0, TYPE_FLOAT),
                    empty("", ANDROID_FLASH_MODE, TYPE_BYTE), empty("", ANDROID_SENSOR_EXPOSURE_TIME, TYPE_INT64)});
    struct Case {
        int version;
        std::vector<const char*> missing;
    };
    // The lists differ because the versions read different tags: the gyro value and the sensor
    // exposure time are checked for version 1, the drc gain for version 4.
    const std::vector<Case> cases = {
        {1, {"com.tavro.bracketMode is null", "aec_long_gain is null", "gyroSqr.value is null ",
             "ANDROID_SENSOR_EXPOSURE_TIME is NULL", "flash_mode is null "}},
        {4, {"com.tavro.bracketMode is null", "aec_long_gain is null", "drc_gain is null", "flash_mode is null "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        vd_blurless_param_t p = sized(64, 48);
        // Marker values: a bracket mode or flash entry that holds nothing must leave the field as
        // it was. The fields checked after them take a fixed default instead, for example ISO 100.
        p.bracketMode = 7;
        p.frameInfo.flash_mode = 3;
        BlurlessFaces faces{};
        LogMasksOn masks;
        LogCapture log;
        if (c.version == 1) {
            getAlgoMetaData(&p, &b->pd());
        } else {
            getAlgoMetaData_v4(&p, &b->pd(), faces);
        }
        const std::vector<LogLine> lines = log.take();
        for (const char* line : c.missing) EXPECT_EQ(linesAt(lines, "ERROR", line), 1u) << line;
        EXPECT_EQ(p.bracketMode, 7);
        EXPECT_EQ(p.frameInfo.flash_mode, 3);
        EXPECT_EQ(p.frameInfo.iso_value, 100);
        if (c.version == 1) {
            EXPECT_FLOAT_EQ(p.gyroSqr, std::numeric_limits<float>::max());
            EXPECT_EQ(p.expTime, 0.0f);
        } else {
            EXPECT_FLOAT_EQ(p.frameInfo.adrc_gain, 1.0f);
        }
    }
}

// Lines of a level, module and message.
size_t linesOf(const std::vector<LogLine>& lines, const std::string& level, const std::string& module,
               const std::string& message) {
    size_t n = 0;
    // The level and the module must stand at the very start of the line and the message must match
    // in full, so the same text logged under another module does not count.
    for (const LogLine& l : lines)
        n += l.text.rfind("[" + level + "][ " + module + " ]", 0) == 0 && messageAt(l.text) == message ? 1 : 0;
    return n;
}

// A front capture with two faces and the torch: each version's facing, flash and face lines.
TEST(BlurlessMeta, FacingFlashAndFacesOfEveryVersion) {
    std::vector<FrameSpec> specs(1);
    specs[0].pixels = pattern(16, 12, false);
    Burst b(std::move(specs), DIZ_FMT_NV21,
            {sensorName(kSensor), stdByte(ANDROID_FLASH_MODE, 2),
             vendorInt64("com.qti.stats_control.ais_safe_exposure_time", 60000000),
             vendorBytes("com.tavro.PlatformFaceROIInfoDIZ",
                         faceRecord({{16, 16, 32, 32}, {100, 120, 64, 48}}, 640, 480, 90))},
            true);
    // One call shape for the four readers. Versions 1 and 2 have no faces parameter, so for them
    // the faces record stays as the caller made it. Version 5 is told that one frame is handed
    // over and that it sits in slot 0.
    auto read = [&](int version, vd_blurless_param_t& p, BlurlessFaces& faces) {
        switch (version) {
            case 1: getAlgoMetaData(&p, &b.pd()); break;
            case 2: getAlgoMetaData_v2(&p, &b.pd()); break;
            case 4: getAlgoMetaData_v4(&p, &b.pd(), faces); break;
            default: getAlgoMetaData_v5(&p, &b.pd(), 1, faces, 0); break;
        }
    };
    for (int version : {1, 2, 4, 5}) {
        SCOPED_TRACE(version);
        // 4000 / 640 and 3000 / 480 are both 6.25. The first face, 16, 16, 32, 32, becomes 100,
        // 100, 200, 200; the second, 100, 120, 64, 48, becomes 625, 750, 400, 300, the numbers in
        // the lines expected below.
        vd_blurless_param_t p = sized(4000, 3000);
        BlurlessFaces faces{};
        LogMasksOn masks;
        LogCapture log;
        read(version, p, faces);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(p.frameInfo.openId, 1);
        EXPECT_EQ(p.frameInfo.flash_mode, 2);
        EXPECT_EQ(p.frameInfo.hasFace, 1);
        EXPECT_EQ(p.frameInfo.mask, 1);
        // Versions 1 and 2 write an underscore or a colon where versions 4 and 5 write a blank, so
        // the expected texts are chosen by this flag.
        const bool early = version <= 2;
        EXPECT_EQ(linesAt(lines, "INFO", early ? "openID _1" : "openID 1"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", early ? "flash_mode _2" : "flash_mode 2"), 1u);
        // Version 1 tells the face count under the LAO module.
        EXPECT_EQ(linesOf(lines, "INFO", version == 1 ? "ALGO_LAO" : "ALGO_BLURLESS",
                          early ? "face_num: 2" : "face_num 2"),
                  1u);
        // The remaining checks concern the scaled faces and the capped exposure time, which are
        // expected of versions 4 and 5 here.
        if (early) continue;
        EXPECT_EQ(faces.faceCount, 2);
        EXPECT_EQ(linesAt(lines, "INFO", "exposure_time 60000000"), 1u);
        EXPECT_EQ(bodiesAt(lines, "INFO", "faceInfo.resultROI["),
                  (std::vector<std::string>{
                      "faceInfo.resultROI[0].faceRect.left _100 top 100 width 200 height 200 fdDimensionW = 640 "
                      "fdDimensionH = 480 oritation = 90",
                      "faceInfo.resultROI[1].faceRect.left _625 top 750 width 400 height 300 fdDimensionW = 640 "
                      "fdDimensionH = 480 oritation = 90"}));
    }
    // Without the first frame's or the static metadata no version reads anything; the line gives both
    // addresses, versions 1 and 2 spell "metaAddr_".
    auto* const frameMeta = b.pd().logicMeta[0];
    auto* const staticMeta = b.pd().staticMetadata;
    // One of the two pointers is null in each pass while the other stays valid, so each must stop
    // the readers on its own.
    for (const bool frameMissing : {false, true}) {
        b.pd().logicMeta[0] = frameMissing ? nullptr : frameMeta;
        b.pd().staticMetadata = frameMissing ? staticMeta : nullptr;
        for (int version : {1, 2, 4, 5}) {
            SCOPED_TRACE(version);
            vd_blurless_param_t p{};
            BlurlessFaces faces{};
            LogMasksOn masks;
            LogCapture log;
            read(version, p, faces);
            EXPECT_EQ(p.frameInfo.iso_value, 0);
            // A gyro value of 0 and not the largest float shows that the return comes before the
            // defaults for absent entries are set.
            EXPECT_EQ(p.gyroSqr, 0.0f);
            EXPECT_EQ(p.frameInfo.sensorName[0], '\0');
            char want[128];
            // The expected line is formatted with %p as well, so the platform's own spelling of a
            // null address matches without being written out here.
            std::snprintf(want, sizeof(want), "metaAddr%s%p staticMetaAddr:%p ,meta is NULL,return",
                          version <= 2 ? "_" : " ", static_cast<void*>(b.pd().logicMeta[0]),
                          static_cast<void*>(b.pd().staticMetadata));
            EXPECT_EQ(linesAt(log.take(), "ERROR", want), 1u) << want;
        }
    }
    // Both pointers are put back before b goes out of scope, so the burst ends with the metadata
    // it was built with.
    b.pd().logicMeta[0] = frameMeta;
    b.pd().staticMetadata = staticMeta;
}

TEST(BlurlessMeta, FacesScaledIntoTheImageAndClipped) {
    struct Case {
        const char* what;
        std::vector<FaceRect> faces;
        int fdW, fdH;
        // The count written into the record. -1 is the default argument of faceRecord and is used
        // where the row does not set a count; the last row gives 0 explicitly.
        int32_t count;
        // Left, top, width and height in image pixels, one row for each face that must remain, in
        // the order of the record.
        std::vector<std::vector<int32_t>> expected;
    };
    // The scale is 6.25 on both axes and fractions are cut: 2 x 6.25 = 12.5 gives 12. The face at
    // 600 starts at 3750 and would end at 4250, so its width shrinks to 4000 - 3750 = 250. The
    // full-width face, 640 x 6.25 = 4000, is dropped. If either detection dimension is 0, neither
    // axis is scaled.
    const std::vector<Case> cases = {
        {"640x480 faces on 4000x3000, the full-width one dropped",
         {{16, 16, 32, 32}, {0, 0, 640, 48}, {100, 100, 64, 48}}, 640, 480, -1,
         {{100, 100, 200, 200}, {625, 625, 400, 300}}},
        {"a face past the right edge is clipped", {{600, 400, 80, 40}}, 640, 480, -1, {{3750, 2500, 250, 250}}},
        {"seven faces: five considered", std::vector<FaceRect>(7, FaceRect{1, 1, 2, 2}), 640, 480, -1,
         std::vector<std::vector<int32_t>>(5, {6, 6, 12, 12})},
        {"no detection size: unscaled", {{10, 20, 30, 40}}, 0, 0, -1, {{10, 20, 30, 40}}},
        {"no detection height: unscaled", {{10, 20, 30, 40}}, 640, 0, -1, {{10, 20, 30, 40}}},
        {"a detection width of 1 scales", {{0, 16, 0, 32}}, 1, 480, -1, {{0, 100, 0, 200}}},
        {"a face at the corner is kept", {{0, 0, 32, 32}}, 640, 480, -1, {{0, 0, 200, 200}}},
        {"a count without faces", {}, 640, 480, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto b = burst({vendorBytes("com.tavro.PlatformFaceROIInfoDIZ", faceRecord(c.faces, c.fdW, c.fdH, 90, c.count))});
        vd_blurless_param_t p = sized(4000, 3000);
        BlurlessFaces faces{};
        getAlgoMetaData_v5(&p, &b->pd(), 1, faces, 0);
        // Fatal on a mismatch, since the loop below reads as many rectangles as the row expects.
        ASSERT_EQ(faces.faceCount, static_cast<int>(c.expected.size()));
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(std::vector<int32_t>(faces.faceRects[i], faces.faceRects[i] + 4), c.expected[i]) << i;
        EXPECT_EQ(p.frameInfo.hasFace, c.expected.empty() ? 0 : 1);
        EXPECT_EQ(p.frameInfo.mask, c.expected.empty() ? 2 : 1);
        if (!c.expected.empty()) {
            EXPECT_EQ(faces.faceOrientation, 90);
        }
    }
}

// Versions 5 and 6 alike: the sensor ISO, the lens shading map, the base frame of the last frame
// handed over, and nothing read without the metadata.
TEST(BlurlessMeta, SensorIsoLensShadingAndBaseFrameOfVersions5And6) {
    // The reader of a version over n frames whose last one sits in slot last.
    auto read = [](int version, vd_blurless_param_t& p, Burst& b, int n, int last) {
        // Version 5 takes the last slot as a plain index, while version 6 takes a list with the
        // slot of each frame.
        if (version == 5) {
            BlurlessFaces faces{};
            getAlgoMetaData_v5(&p, &b.pd(), n, faces, last);
        } else {
            BlurlessFrameFaces blocks[kBlurlessFaceFrames] = {};
            std::vector<int> slots(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) slots[static_cast<size_t>(i)] = i;
            // The list is 0, 1, ... n - 1 with its last element replaced: n = 3 and last = 1 give
            // 0, 1, 1. Both versions thus look for the base frame in the same slot.
            slots.back() = last;
            getAlgoMetaData_v6(&p, &b.pd(), n, blocks, slots.data());
        }
    };
    for (int version : {5, 6}) {
        SCOPED_TRACE(::testing::Message() << "version " << version);
        struct Iso {
            int s, boost, mode, expected;
        };
        // The ISO is sensitivity x boost / 100 with the fraction cut: 123 x 150 / 100 = 184.5
        // gives 184 in modes 0 and 1. In modes 7, 13 and 33 it is rounded to the nearest hundred:
        // 184 becomes 200, 149 becomes 100 and 151 becomes 200.
        for (const Iso& c : std::vector<Iso>{{400, 200, 7, 800}, {400, 200, 1, 800}, {123, 150, 1, 184}, {123, 150, 7, 200},
                                                  {123, 150, 13, 200}, {123, 150, 33, 200}, {123, 150, 0, 184},
                                                  {149, 100, 13, 100}, {151, 100, 33, 200}}) {
            auto b = burst({stdInt(ANDROID_SENSOR_SENSITIVITY, c.s), stdInt(ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, c.boost)},
                           1, c.mode);
            vd_blurless_param_t p = sized(64, 48);
            read(version, p, *b, 1, 0);
            EXPECT_EQ(p.sensorIso, c.expected) << c.s << " " << c.boost << " mode " << c.mode;
        }
        // A missing sensitivity or boost counts as 0.
        for (const Entry& only : {stdInt(ANDROID_SENSOR_SENSITIVITY, 400), stdInt(ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, 200)}) {
            auto b = burst({only});
            vd_blurless_param_t p = sized(64, 48);
            // A marker: the reader has to overwrite it with 0, because the product with the absent
            // factor is 0, and may not leave the field alone as it does with the base frame.
            p.sensorIso = 5;
            read(version, p, *b, 1, 0);
            EXPECT_EQ(p.sensorIso, 0);
        }
        struct Lsc {
            size_t values;
            // Values per channel, a quarter of the total but at most 1024, and full rows of 17:
            // 884 / 4 = 221 = 17 x 13. With 900 values a channel has 225, which is 13 rows and 4
            // values over, hence the error line expected for it.
            int length, rows;
        };
        LogMasksOn masks;
        LogCapture log;
        for (const Lsc& c : std::vector<Lsc>{{884, 221, 13}, {900, 225, 13}, {4096, 1024, 60}, {8000, 1024, 60}}) {
            std::vector<float> map(c.values);
            // Each value is its own index, so a wrong stride or channel offset shows at once. The
            // channels are interleaved: value i of channel ch comes from index 4 x i + ch.
            for (size_t i = 0; i < map.size(); ++i) map[i] = static_cast<float>(i);
            auto b = burst({stdFloats(ANDROID_STATISTICS_LENS_SHADING_MAP, map)});
            vd_blurless_param_t p = sized(64, 48);
            // Both row counts are globals that outlive a call, so they are set to -1 to show which
            // one this reader writes and that the other version's stays untouched.
            lsc_height = gLscRows_v6 = -1;
            read(version, p, *b, 1, 0);
            for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(p.i32LSChannelLength[ch], c.length) << ch;
            EXPECT_EQ(version == 5 ? lsc_height : gLscRows_v6, c.rows);
            EXPECT_EQ(version == 5 ? gLscRows_v6 : lsc_height, -1);  // each version keeps its own rows
            const std::vector<LogLine> lines = log.take();
            EXPECT_EQ(linesAt(lines, "INFO", "ANDROID_STATISTICS_LENS_SHADING_MAP count: " + std::to_string(c.values)), 1u);
            for (int ch = 0; ch < 4; ++ch)
                EXPECT_EQ(linesAt(lines, "INFO", "i32LSChannelLength[" + std::to_string(ch) + "]:" + std::to_string(c.length)),
                          1u);
            // 17 columns a row.
            EXPECT_EQ(linesAt(lines, "ERROR", "the length of each row is not integral multiple of column!"),
                      c.length % 17 != 0 ? 1u : 0u);
            // Only a map past the 1024 values a channel holds is cut.
            EXPECT_EQ(linesAt(lines, "WARN", "lens shading map of ", false), c.values > 4096 ? 1u : 0u);
            EXPECT_FLOAT_EQ(p.lensShadingMap[0][0], 0.0f);
            EXPECT_FLOAT_EQ(p.lensShadingMap[1][0], 1.0f);
            EXPECT_FLOAT_EQ(p.lensShadingMap[2][5], 22.0f);  // value 4 x 5 + 2
            // The end of the last channel: with 884 values index 220 holds 4 x 220 + 3 = 883, the
            // last one of the map. With 8000 it holds 4095, the last one that still fits.
            EXPECT_FLOAT_EQ(p.lensShadingMap[3][c.length - 1], static_cast<float>(4 * (c.length - 1) + 3));
        }
        // The base frame chosen upstream comes from the last frame handed over.
        std::vector<FrameSpec> frames(3);
        for (size_t i = 0; i < frames.size(); ++i) {
            frames[i].pixels = pattern(16, 16, false);
            // The frames carry 40, 41 and 42. Calling with last = 1 must give 41, so taking the
            // first slot, or the slot at the frame count less one, fails.
            frames[i].meta = {vendorInt("com.tavro.hybridHDR.blurlessBaseFrame", 40 + static_cast<int>(i))};
        }
        Burst three(std::move(frames), DIZ_FMT_NV21, {});
        vd_blurless_param_t p = sized(16, 16);
        log.take();
        read(version, p, three, 3, 1);
        EXPECT_EQ(p.blurlessBaseFrame, 41);
        std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "DEBUG", "get frameIndex = 41"), 1u);
        EXPECT_EQ(linesAt(lines, "ERROR", "com.tavro.hybridHDR.blurlessBaseFrame is null"), 0u);
        // One frame: it is the last one.
        auto one = burst({vendorInt("com.tavro.hybridHDR.blurlessBaseFrame", 7)});
        vd_blurless_param_t single = sized(64, 48);
        read(version, single, *one, 1, 0);
        EXPECT_EQ(single.blurlessBaseFrame, 7);
        log.take();
        // A last frame without the entry keeps the value.
        auto without = burst({}, 2);
        // p still holds 41 from the burst of three, so an unchanged value shows that the absent
        // entry did not reset it to 0.
        read(version, p, *without, 2, 1);
        EXPECT_EQ(p.blurlessBaseFrame, 41);
        lines = log.take();
        EXPECT_EQ(linesAt(lines, "ERROR", "com.tavro.hybridHDR.blurlessBaseFrame is null"), 1u);
        EXPECT_EQ(linesAt(lines, "DEBUG", "get frameIndex = ", false), 0u);
        // A last slot without metadata: told, and the reader goes on to the sensor ISO.
        auto iso = burst({stdInt(ANDROID_SENSOR_SENSITIVITY, 400), stdInt(ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, 200)}, 2);
        // The burst has two frames, so slot 5 has no metadata. The sensor ISO comes from elsewhere
        // and must still be computed: 400 x 200 / 100 = 800.
        read(version, p, *iso, 2, 5);
        EXPECT_EQ(p.blurlessBaseFrame, 41);
        EXPECT_EQ(p.sensorIso, 800);
        // A null pointer prints as "(nil)" or "0x0" depending on the C library; the pattern takes
        // both.
        const std::regex noMeta("metaAddr (\\(nil\\)|0x0) ,meta is NULL,return");
        EXPECT_EQ(countMessages(log.take(), "ERROR", [&](const std::string& m) { return std::regex_match(m, noMeta); }), 1u);
        // Without the static metadata nothing at all is read.
        auto bare = burst({stdInt(ANDROID_SENSOR_SENSITIVITY, 400), stdInt(ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, 200),
                           vendorInt("com.tavro.hybridHDR.blurlessBaseFrame", 9),
                           stdFloats(ANDROID_STATISTICS_LENS_SHADING_MAP, std::vector<float>(884, 1.0f))});
        bare->pd().staticMetadata = nullptr;
        vd_blurless_param_t unread = sized(64, 48);
        // Marker values that the entries above would change to 200-based and 9-based results if
        // the reader went on; they must come back as 5 and 6.
        unread.sensorIso = 5;
        unread.blurlessBaseFrame = 6;
        read(version, unread, *bare, 1, 0);
        EXPECT_EQ(unread.sensorIso, 5);
        EXPECT_EQ(unread.blurlessBaseFrame, 6);
        EXPECT_EQ(unread.i32LSChannelLength[0], 0);
        EXPECT_EQ(unread.lensShadingMap[0][0], 0.0f);
        // Version 6 writes its frame limit and the number of frames directly behind "return",
        // without a separator, so its pattern differs from version 5's.
        const std::regex staticMissing(
            version == 5 ? "metaAddr 0x[0-9a-f]+ staticMetaAddr:(\\(nil\\)|0x0) ,meta is NULL,return"
                         : "metaAddr 0x[0-9a-f]+ staticMetaAddr:(\\(nil\\)|0x0) ,meta is NULL,returnMaxFrameCounnt is 10 "
                           "totalFrameNum 1");
        EXPECT_EQ(countMessages(log.take(), "ERROR", [&](const std::string& m) { return std::regex_match(m, staticMissing); }),
                  1u);
    }
}

TEST(BlurlessMeta, MultiExposureModesAndKeepFov) {
    // The switch is stored under the sensor name that burst() writes into the metadata. It stays
    // set for the whole test and has to be removed at the end, as the JSON values are shared with
    // the other tests.
    DIZJsonParser::setJsonValue("IS_NEWBLURLESSLIB_SUPPORTKEEPFOV", "1", kSensor);
    for (int mode : {2, 21, 22, 5}) {
        auto b = burst({vendorInt("com.tavro.BracketMode", mode)});
        vd_blurless_param_t p4 = sized(64, 48), p5 = sized(64, 48);
        BlurlessFaces faces{};
        getAlgoMetaData_v4(&p4, &b->pd(), faces);
        getAlgoMetaData_v5(&p5, &b->pd(), 1, faces, 0);
        // Version 4 treats only bracket mode 2 of these four as multi-exposure, version 5 also 21
        // and 22. Mode 5 is the negative case for both, and the field-of-view flag follows the
        // same split.
        EXPECT_EQ(p4.isMDHdr, mode == 2 ? 1 : 0) << mode;
        EXPECT_EQ(p4.keepFovEnable, mode == 2 ? 1 : 0) << mode;
        EXPECT_EQ(p5.isMDHdr, mode != 5 ? 1 : 0) << mode;
        EXPECT_EQ(p5.keepFovEnable, mode != 5 ? 1 : 0) << mode;
    }
    // With one face or more, capture mode 3 keeps the field of view; version 6 also mode 2.
    struct Row {
        int mode;
        // Goes into the record's count field. The rectangle itself is present in every row, so
        // with 0 the readers have to go by the count and ignore it.
        int32_t count;
        // The expected keepFovEnable, one value shared by versions 4 and 5 and one for version 6;
        // the two differ only for mode 2 with a face.
        int32_t v45, v6;
    };
    for (const Row& c : {Row{3, 1, 1, 1}, Row{3, 0, 0, 0}, Row{2, 1, 0, 1}, Row{2, 0, 0, 0}, Row{4, 1, 0, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.mode << " " << c.count);
        // Bracket mode 5 is not multi-exposure, so here the flag can be set by the capture mode
        // together with the face alone.
        auto b = burst({vendorInt("com.tavro.BracketMode", 5),
                        vendorBytes("com.tavro.PlatformFaceROIInfoDIZ", faceRecord({{16, 16, 32, 32}}, 640, 480, 90, c.count))},
                       1, c.mode);
        vd_blurless_param_t p4 = sized(4000, 3000), p5 = sized(4000, 3000), p6 = sized(4000, 3000);
        BlurlessFaces faces{};
        BlurlessFrameFaces blocks[kBlurlessFaceFrames] = {};
        getAlgoMetaData_v4(&p4, &b->pd(), faces);
        getAlgoMetaData_v5(&p5, &b->pd(), 1, faces, 0);
        getAlgoMetaData_v6(&p6, &b->pd(), 1, blocks);
        EXPECT_EQ(p4.keepFovEnable, c.v45);
        EXPECT_EQ(p5.keepFovEnable, c.v45);
        EXPECT_EQ(p6.keepFovEnable, c.v6);
        // The counts in the table are 0 or 1, so the count itself is the expected flag.
        EXPECT_EQ(p6.frameInfo.hasFace, c.count);
        EXPECT_EQ(p6.frameInfo.mask, c.count >= 1 ? 1 : 2);
    }
    DIZJsonParser::removeJsonValue("IS_NEWBLURLESSLIB_SUPPORTKEEPFOV", kSensor);
}

TEST(BlurlessMeta, Version6FacesPerFrameClearedEveryRequest) {
    std::vector<FrameSpec> frames(3);
    for (FrameSpec& f : frames) f.pixels = pattern(16, 16, false);
    // The request's tags come from the first frame, the faces from each frame.
    frames[0].meta = {vendorFloat("com.qti.stats_control.aec_long_gain", 1.234f)};
    // Frame 1 also has a gain of 4.0, which would give ISO 400. The 123 expected below, from 1.234
    // x 100 with the fraction cut or rounded, shows that frame 0 was read for it.
    frames[1].meta = {vendorBytes("com.tavro.PlatformFaceROIInfoDIZ",
                                  faceRecord({{100, 100, 64, 48}, {0, 0, 640, 10}, {1, 1, 1, 1}}, 640, 480, 270)),
                      vendorFloat("com.qti.stats_control.aec_long_gain", 4.0f)};
    Burst withFaces(std::move(frames), DIZ_FMT_NV21, {});
    BlurlessFrameFaces blocks[kBlurlessFaceFrames] = {};
    vd_blurless_param_t p = sized(4000, 3000);
    {
        LogMasksOn masks;
        LogCapture log;
        getAlgoMetaData_v6(&p, &withFaces.pd(), 3, blocks);
        // Each kept face under its new index; the dropped one is not told.
        EXPECT_EQ(bodiesAt(log.take(), "INFO", "faceInfo.resultROI["),
                  (std::vector<std::string>{
                      "faceInfo.resultROI[0].faceRect.left _625 top 625 width 1025 height 925 fdDimensionW = 640 "
                      "fdDimensionH = 480 oritation = 270",
                      "faceInfo.resultROI[1].faceRect.left _6 top 6 width 12 height 12 fdDimensionW = 640 "
                      "fdDimensionH = 480 oritation = 270"}));
    }
    EXPECT_EQ(blocks[0].count, 0);
    ASSERT_EQ(blocks[1].count, 2);  // the face whose right edge reaches 4000 is dropped
    EXPECT_EQ(std::vector<int32_t>(blocks[1].rects[0], blocks[1].rects[0] + 4), (std::vector<int32_t>{625, 625, 1025, 925}));
    EXPECT_EQ(blocks[1].orientation, 270);
    EXPECT_EQ(p.frameInfo.hasFace, 0);  // the last frame read has none
    EXPECT_EQ(p.frameInfo.iso_value, 123);

    // The next request's frames carry no face record: no earlier face reaches the library.
    auto none = burst({}, 3);
    vd_blurless_param_t q = sized(4000, 3000);
    // The same blocks are passed again while block 1 still holds two faces. The reader has to
    // clear the blocks itself, or these would pass for faces of the new request.
    getAlgoMetaData_v6(&q, &none->pd(), 3, blocks);
    EXPECT_EQ(blocks[1].count, 0);

    // Eleven frames: the request's tags are read all the same.
    auto eleven = burst({vendorFloat("com.qti.stats_control.aec_long_gain", 3.0f)}, 11);
    vd_blurless_param_t r = sized(64, 48);
    getAlgoMetaData_v6(&r, &eleven->pd(), 11, blocks);
    EXPECT_EQ(r.frameInfo.iso_value, 300);
    EXPECT_STREQ(r.frameInfo.sensorName, "IMX_BLUR");

    // Without the static metadata nothing is read.
    eleven->pd().staticMetadata = nullptr;
    vd_blurless_param_t unread = sized(64, 48);
    LogMasksOn masks;
    LogCapture log;
    getAlgoMetaData_v6(&unread, &eleven->pd(), 11, blocks);
    EXPECT_EQ(unread.frameInfo.iso_value, 0);
    const std::regex missing("metaAddr 0x[0-9a-f]+ staticMetaAddr:(\\(nil\\)|0x0) ,meta is NULL,returnMaxFrameCounnt "
                             "is 10 totalFrameNum 11");
    EXPECT_EQ(countMessages(log.take(), "ERROR", [&](const std::string& m) { return std::regex_match(m, missing); }), 1u);
}

TEST(BlurlessMeta, SecondIpeDecision) {
    struct Case {
        const char* what;
        int version, mode, master, logicCamera, json, bracket, ais;
        bool md, nullParam, prop;
        int expected;
        // Needed to tell "cleared" from "left alone": the rows for switch 0 and switch 3 both
        // start at 1 and must end at 0 and 1.
        int before = 0;  // the request's flag before the decision
        const char* value = "1";  // the property's text while the switch is on ("": unset)
    };
    // Most rows differ from a neighbour in one input. Without a master pipeline (-1) the logical
    // camera decides: 0 is eligible, 2 is not. Under switch 2, version 4 accepts bracket modes 11
    // and 1 unless multi-exposure is on, while version 5 goes by the AIS state, where 1 and 2 give
    // 1 and 3 and 6 give 0.
    const std::vector<Case> cases = {
        {"master 1, switch 2, motion", 4, 0, 1, 0, 2, 11, 0, false, false, false, 1},
        {"the same with multi-exposure", 4, 0, 1, 0, 2, 11, 0, true, false, false, 0},
        {"switch 2, bracket mode 1", 4, 0, 1, 0, 2, 1, 0, false, false, false, 1},
        {"switch 0", 4, 0, 1, 0, 0, 11, 0, false, false, false, 0, 1},
        {"switch 3 keeps the flag", 4, 0, 1, 0, 3, 11, 0, false, false, false, 1, 1},
        {"mode 16 whatever the switch", 4, 16, 1, 0, 0, 0, 0, false, false, false, 1},
        {"no master pipeline, logical camera 2", 4, 0, -1, 2, 1, 0, 0, false, false, false, 0},
        {"no master pipeline, logical camera 0", 4, 0, -1, 0, 1, 0, 0, false, false, false, 1},
        {"v5 switch 2, AIS 6", 5, 0, 1, 0, 2, 11, 6, false, false, false, 0},
        {"v5 switch 2, AIS 2, no motion", 5, 1, 1, 0, 2, 0, 2, false, false, false, 1},
        {"v5 switch 2, AIS 1, no motion", 5, 0, 1, 0, 2, 0, 1, false, false, false, 1},
        {"v5 switch 2, AIS 3", 5, 0, 1, 0, 2, 11, 3, false, false, false, 0},
        {"v6 switch 2, no AIS, no motion", 6, 0, 1, 0, 2, 0, 0, false, false, false, 0},
        {"the property forces it", 4, 2, 1, 0, 0, 0, 0, false, false, true, 1},
        {"the switch on, the property unset", 4, 2, 1, 0, 0, 0, 0, false, false, true, 0, 0, ""},
        {"a null record on an eligible mode", 4, 0, 1, 0, 1, 0, 0, false, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AlgoProcessData pd;
        pd.capMode = static_cast<DIZCapMode>(c.mode);
        pd.logicCameraId = c.logicCamera;
        pd.set2IPEBlurlessEn(c.before);
        vd_blurless_param_t p{};
        p.jsonEnable2IPE = c.json;
        p.bracketMode = c.bracket;
        p.aisState = c.ais;
        p.isMDHdr = c.md ? 1 : 0;
        // Forcing takes both the global switch and a property text that reads as 1: with the
        // switch on and an empty text the decision stays 0. Rows without the switch get "0", so no
        // value carries over from the row before.
        const char* text = c.prop ? c.value : "0";
        dizandroid::setProperty("persist.vendor.camera.need2ipe", text);
        // The switch is global, so it is saved here and restored right after the call, before the
        // checks.
        const bool saved = g_PropEnableFlag;
        g_PropEnableFlag = c.prop;
        void (*decide)(vd_blurless_param_t*, AlgoProcessData*, int) =
            c.version == 4 ? set2IPEenable_v4 : (c.version == 5 ? set2IPEenable_v5 : set2IPEenable_v6);
        LogMasksOn masks;
        LogCapture log;
        decide(c.nullParam ? nullptr : &p, &pd, c.master);
        g_PropEnableFlag = saved;
        EXPECT_EQ(pd.get2IPEBlurlessEn(), c.expected);
        // The decision and its inputs; version 4 with sixteen blanks before the master pipeline.
        std::vector<std::string> told;
        // Without a record no decision line may be logged: the expected list stays empty, and the
        // comparison below fails on any such line.
        if (!c.nullParam)
            told.push_back("2IPEBlurlessEn:" + std::to_string(c.expected) + " jsonEnable2IPE:" + std::to_string(c.json) +
                           " capMode:" + std::to_string(c.mode) + (c.version == 4 ? std::string(16, ' ') : " ") +
                           "masterPipeline:" + std::to_string(c.master) + " logicCameraId:" +
                           std::to_string(c.logicCamera) + " bracketMode:" + std::to_string(c.bracket) +
                           " propNeedPP:" + std::to_string(std::atoi(text)));
        EXPECT_EQ(bodiesAt(log.take(), "INFO", "2IPEBlurlessEn:"), told);
    }
    dizandroid::setProperty("persist.vendor.camera.need2ipe", "0");
    // The metadata readers hand over -1 without the master pipeline entry: logical camera 0 is eligible.
    DIZJsonParser::setJsonValue("ENABLE_BLURLESS_2IPE", "1", kSensor);
    for (int version : {4, 5}) {
        SCOPED_TRACE(version);
        // No entry for the master pipeline is given, so the readers themselves have to supply the
        // -1 that the rows above passed by hand.
        auto b = burst({});
        b->pd().logicCameraId = 0;
        vd_blurless_param_t p = sized(64, 48);
        BlurlessFaces faces{};
        LogMasksOn masks;
        LogCapture log;
        if (version == 4) {
            getAlgoMetaData_v4(&p, &b->pd(), faces);
        } else {
            getAlgoMetaData_v5(&p, &b->pd(), 1, faces, 0);
        }
        EXPECT_EQ(b->pd().get2IPEBlurlessEn(), 1);
        // Counts the decision lines that carry -1. Exactly one means that the reader took the
        // decision once and with that value.
        size_t minusOne = 0;
        for (const std::string& body : bodiesAt(log.take(), "INFO", "2IPEBlurlessEn:"))
            minusOne += body.find("masterPipeline:-1 ") != std::string::npos ? 1 : 0;
        EXPECT_EQ(minusOne, 1u);
    }
    DIZJsonParser::removeJsonValue("ENABLE_BLURLESS_2IPE", kSensor);
}

}  // namespace
