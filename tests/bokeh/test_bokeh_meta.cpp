// The capture's bokeh metadata: input metadata and master choice, picture-size correction of
// the camera records, focus region sources, faces, orientation, names, ISO and lux.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "BokehMetaFixture.h"
#include "DIZJsonParser.h"
#include "DIZBufferAccess.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "bokeh/v0/bokeh/VimvAridoRecordLog.h"

namespace {

using namespace android;
using namespace bokehtest;

// Fixture for the version 0 reader. GoogleTest builds a new object for each test, so the record
// starts fresh per test but is shared by successive reads inside one. A later read in the same
// test therefore also shows whether earlier values are overwritten.
class BokehMeta : public ::testing::Test {
protected:
    // The JSON switches live outside the fixture object and would outlast a test. Clearing them on
    // both sides keeps a switch set by one test from changing the corrections seen by the next.
    void SetUp() override { DIZJsonParser::clearJsonValues(); }
    void TearDown() override { DIZJsonParser::clearJsonValues(); }
    int read(MetaRequest& req) { return bokehInitMetaData(req.get(), &meta); }
    // The debug lines captured so far, after the logger's "function()  " prefix.
    static std::vector<std::string> debugTexts(LogCapture& cap) {
        // Taking the lines empties the capture, so a second call on the same capture returns only
        // what was logged in between. Lines of other priorities are dropped in the process and
        // cannot be checked afterwards.
        std::vector<std::string> debug;
        for (const LogLine& l : cap.take()) {
            if (l.priority != ANDROID_LOG_DEBUG) continue;
            // The marker is four characters long, hence the offset of 4. A line without it is kept
            // whole rather than skipped, so unexpected output still shows up in the comparisons.
            const size_t at = l.text.find("()  ");
            debug.push_back(at == std::string::npos ? l.text : l.text.substr(at + 4));
        }
        return debug;
    }
    BokehMetaData meta;
};

TEST_F(BokehMeta, InputMetadataIsRequiredWhole) {
    const InputMetadataBokehDIZ m = inputMeta();
    MetaRequest none({focusTag()});
    EXPECT_EQ(read(none), -1);
    // Eight bytes short of the record: 111192 - 8 = 111184, the count the log lines below must
    // carry. If the struct changes size, these literal numbers have to change too.
    MetaRequest shortTag({bytesTag("com.tavro.InputMetadataBokehDIZ", &m, sizeof(m) - 8), focusTag()});
    {
        LogMasksOn masks;
        LogCapture log;
        EXPECT_EQ(read(shortTag), -1);
        const std::vector<LogLine> lines = log.take();
        // The size line is expected even though the read fails, so both numbers are logged before
        // the record is rejected. The tag name line further down must be absent on this path.
        EXPECT_EQ(linesAt(lines, "INFO",
                          "get meta data [com.tavro.InputMetadataBokehDIZ] entryCount:111184, "
                          "sizeof(InputMetadataBokehDIZ) / sizeof(int8): 111192 "),
                  1u);
        EXPECT_EQ(linesAt(lines, "ERROR", "get meta data [com.tavro.InputMetadataBokehDIZ] entryCount:111184 fail"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "vendorTagName:com.tavro.InputMetadataBokehDIZ"), 0u);
    }
    MetaRequest whole({inputTag(m), focusTag()});
    EXPECT_EQ(read(whole), 0);
    EXPECT_EQ(meta.masterIndex, 0);
    EXPECT_EQ(meta.slaveIndex, 1);
    // With no gain tag in the request, ISO falls back to 100 and lux to 0. Neither absence makes
    // the read fail.
    EXPECT_EQ(meta.iso, 100);  // no gain
    EXPECT_EQ(meta.lux, 0.0f);
    EXPECT_EQ(meta.focusRoi.region.xmax, 300);
    // Passing true moves the master role to the second camera entry, so the two indices swap.
    MetaRequest second({inputTag(inputMeta(true)), focusTag()});
    EXPECT_EQ(read(second), 0);
    EXPECT_EQ(meta.masterIndex, 1);
    EXPECT_EQ(meta.slaveIndex, 0);
}

TEST_F(BokehMeta, PictureSizeCorrectsTheCameraRecords) {
    // One row per request. The first four numbers expected are camera 0's field of view width and
    // height and its applied crop width, then camera 1's crop width. A null mode or zoom leaves
    // that request setting alone, and a null line means no correction may be logged.
    struct Case {
        const char* what;
        std::vector<Tag> extra;
        const char* operationMode;
        std::vector<std::pair<std::string, std::string>> json;
        const char* zoom;
        int fovW, fovH, cropW, slaveCropW;
        const char* line;  // the correction's line, if any
    };
    const char* sized = "masterIFEAppliedCropWidth: 4000 -> 2000";
    // The first pair goes to the master and the second to the slave: with this tag camera 0 ends
    // up 2000 x 1500 and camera 1's crop 1000 wide.
    const std::vector<int32_t> size = {2000, 1500, 1000, 750};
    // The input is 4000 x 3000 for both cameras. The 16M switch doubles the corrected field of
    // view, 2000 to 4000, but leaves the crop at 2000. The update switch and izoom from ratio 2.0
    // double the field of view to 8000 x 6000 without touching the crop, while 1.99 does nothing.
    // A tag width equal to the current 4000 stops the whole correction, so the odd values 1, 2, 3
    // after it are ignored. Mode 32784 is 0x8010.
    const Case cases[] = {
        {"no size", {}, nullptr, {}, nullptr, 4000, 3000, 4000, 4000, nullptr},
        {"size", {intsTag("com.tavro.bokeh.picture.size", size)}, nullptr, {}, nullptr, 2000, 1500, 2000, 1000, sized},
        {"same width changes nothing", {intsTag("com.tavro.bokeh.picture.size", {4000, 1, 2, 3})}, nullptr, {}, nullptr,
         4000, 3000, 4000, 4000, nullptr},
        {"16M crop doubles the master fov", {intsTag("com.tavro.bokeh.picture.size", size)}, nullptr,
         {{"com.tavro.diz.sensor16m.crop12m", "1"}}, nullptr, 4000, 3000, 2000, 1000, sized},
        {"1x variant at 0x8011", {intsTag("com.tavro.bokeh.picture.size.1x", size)}, nullptr, {}, nullptr, 2000, 1500,
         2000, 1000, sized},
        {"2x variant only at 0x8010", {intsTag("com.tavro.bokeh.picture.size.2x", size)}, nullptr, {}, nullptr, 4000,
         3000, 4000, 4000, nullptr},
        {"2x variant at 0x8010", {intsTag("com.tavro.bokeh.picture.size.2x", size)}, "32784", {}, nullptr, 2000, 1500,
         2000, 1000, sized},
        {"update switch", {}, nullptr, {{"com.tavro.diz.params.bokeh.updateFovRectIFE", "1"}}, nullptr, 8000, 6000,
         4000, 4000, nullptr},
        {"izoom below 2", {}, nullptr, {{"com.tavro.diz.params.bokeh.izoom", "1"}}, "1.99", 4000, 3000, 4000, 4000, nullptr},
        {"izoom at 2", {}, nullptr, {{"com.tavro.diz.params.bokeh.izoom", "1"}}, "2.0", 8000, 6000, 4000, 4000,
         "IZoom case, modify fovRectIFE size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once for the whole table, so each row clears the switches itself. Otherwise
        // the 16M switch would still be on for the rows that follow it.
        DIZJsonParser::clearJsonValues();
        for (const auto& [k, v] : c.json) DIZJsonParser::setJsonValue(k, v);
        std::vector<Tag> tags = {inputTag(inputMeta()), focusTag()};
        tags.insert(tags.end(), c.extra.begin(), c.extra.end());
        MetaRequest req(tags);
        if (c.operationMode) req.set("operation_mode", c.operationMode);
        if (c.zoom) req.set("zoom_ratio", c.zoom);
        LogMasksOn masks;
        LogCapture log;
        ASSERT_EQ(read(req), 0);
        const std::vector<LogLine> lines = log.take();
        const std::vector<std::string> corrections = bodiesAt(lines, "INFO", "masterIFEAppliedCropWidth");
        const std::vector<std::string> izoom = bodiesAt(lines, "INFO", "IZoom case");
        // Both kinds of correction line are merged into one list and compared whole. A row fails
        // if its line is missing, logged twice, or joined by a line of the other kind.
        std::vector<std::string> logged = corrections;
        logged.insert(logged.end(), izoom.begin(), izoom.end());
        EXPECT_EQ(logged, c.line != nullptr ? std::vector<std::string>{c.line} : std::vector<std::string>{});
        const CameraMetadataDIZ& master = meta.inputMeta.cameraMetadata[0];
        EXPECT_EQ(master.fovRectIFE.width, c.fovW);
        EXPECT_EQ(master.fovRectIFE.height, c.fovH);
        EXPECT_EQ(master.ifeAppliedCrop.width, c.cropW);
        EXPECT_EQ(meta.inputMeta.cameraMetadata[1].ifeAppliedCrop.width, c.slaveCropW);
    }
}

TEST_F(BokehMeta, FocusRegionSources) {
    const Tag input = inputTag(inputMeta());
    // Four integers are too few for a region, yet the read succeeds and leaves the region at zero.
    // A short tag is thus treated differently from an absent one, which fails below.
    MetaRequest four({input, focusTag({1, 2, 3, 4})});
    EXPECT_EQ(read(four), 0);
    EXPECT_EQ(meta.focusRoi.region.xmin, 0);
    EXPECT_EQ(meta.focusRoi.region.xmax, 0);
    // The fallback tag carries two values before the box. They are skipped, so 10, 20, 30, 40
    // become xmin, ymin, xmax, ymax.
    MetaRequest mtk({input, intsTag("com.mediatek.3afeature.afroi", {9, 9, 10, 20, 30, 40})});
    EXPECT_EQ(read(mtk), 0);
    EXPECT_EQ(meta.focusRoi.region.xmin, 10);
    EXPECT_EQ(meta.focusRoi.region.ymax, 40);
    // With neither tag the read fails. Missing the first source is logged only as INFO because the
    // second is still tried; missing that one is an ERROR.
    MetaRequest nothing({input});
    LogMasksOn masks;
    LogCapture log;
    EXPECT_EQ(read(nothing), -1);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "get meta data [com.tavro.af.focus.roi] entryCount:0 fail"), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "get meta data [com.mediatek.3afeature.afroi] entryCount:0 fail"), 1u);
    // Repeated because the earlier read of this request ran before the capture existed. The
    // previous take has emptied the log, so only this read's lines are counted.
    EXPECT_EQ(read(mtk), 0);
    EXPECT_EQ(linesAt(log.take(), "INFO", "MTK replace af roi info: (10, 20, 30, 40)"), 1u);
}

TEST_F(BokehMeta, FrontCentreBoxStaysInsideSmallFrames) {
    struct Case {
        uint32_t w, h;
        int xmin, ymin, xmax, ymax;
    };
    // The box reaches 50 pixels either side of the frame centre. For 640 x 480 the centre is 320,
    // 240, giving 270 to 370 and 190 to 290. For 64 x 48 the left edge would be 32 - 50 = -18 and
    // is held at 0.
    const Case cases[] = {{640, 480, 270, 190, 370, 290}, {64, 48, 0, 0, 82, 74}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        // No focus tag is supplied on purpose: in front bokeh mode the read must succeed without
        // one and make its own box.
        MetaRequest req({inputTag(inputMeta())}, DIZ_CAPMODE_FRONT_BOKEH);
        DizHostBufferSpec spec;
        spec.format = DIZ_FMT_NV21;
        spec.width = c.w;
        spec.height = c.h;
        req.r->frameNum = 2;
        req.r->dizInputBuff[0].role = 0;
        req.r->dizInputBuff[1].role = 1;
        // Only the buffer with role 1 is given an image here, so the box has to be worked out from
        // that frame's size.
        req.r->dizInputBuff[1].imageBuffer = DizHostBuffers::create(spec, "test", 1);
        LogMasksOn masks;
        LogCapture log;
        ASSERT_EQ(read(req), 0);
        EXPECT_EQ(meta.focusRoi.region.xmin, c.xmin);
        EXPECT_EQ(meta.focusRoi.region.ymin, c.ymin);
        EXPECT_EQ(meta.focusRoi.region.xmax, c.xmax);
        EXPECT_EQ(meta.focusRoi.region.ymax, c.ymax);
        // The box is logged like a region read from the tag.
        const std::vector<LogLine> lines = log.take();
        // Type and weight are 0 for the computed box, whereas the fixture's default focus tag logs
        // 1 for both.
        EXPECT_EQ(linesAt(lines, "DEBUG", "roiType            :0"), 1u);
        EXPECT_EQ(linesAt(lines, "DEBUG",
                          "weightedRegion     :[" + std::to_string(c.xmin) + ", " + std::to_string(c.ymin) + ", " +
                              std::to_string(c.xmax) + ", " + std::to_string(c.ymax) + "], weight=0"),
                  1u);
    }
}

TEST_F(BokehMeta, FacesClampedAndSquared) {
    PlatformFaceROIInfo faces;
    std::memset(&faces, 0, sizeof(faces));
    faces.faceNum = 12;
    // Each box is cut to a square with the shorter side, keeping its centre. The first is 120 x
    // 80, so the side is 80 and left moves by (120 - 80) / 2 = 20 to 120. The second is 30 x 50,
    // so the side is 30 and top moves by 10 to 30.
    faces.faces[0] = {100, 50, 120, 80, {}};
    faces.faces[1] = {10, 20, 30, 50, {}};
    MetaRequest req({inputTag(inputMeta()), focusTag(), bytesTag("com.tavro.PlatformFaceROIInfoDIZ", &faces, sizeof(faces))});
    ASSERT_EQ(read(req), 0);
    // The count is held to 10 although the tag claims 12.
    EXPECT_EQ(meta.faceInfo.faceNum, 10u);
    EXPECT_EQ(meta.faceInfo.faces[0].left, 120u);
    EXPECT_EQ(meta.faceInfo.faces[0].width, 80u);
    EXPECT_EQ(meta.faceInfo.faces[1].top, 30u);
    EXPECT_EQ(meta.faceInfo.faces[1].height, 30u);
    // A truncated face record is not fatal, but no faces may remain. The previous read left 10 in
    // the same record, so a zero here proves the count was reset.
    MetaRequest shortFaces({inputTag(inputMeta()), focusTag(), bytesTag("com.tavro.PlatformFaceROIInfoDIZ", &faces, 100)});
    ASSERT_EQ(read(shortFaces), 0);
    EXPECT_EQ(meta.faceInfo.faceNum, 0u);
}

// The records the reader copies are logged at debug level, line by line: the valid camera
// entries of the input metadata, the focus region and the (clamped) face record.
TEST_F(BokehMeta, RecordsLoggedLineByLine) {
    InputMetadataBokehDIZ m = inputMeta();
    m.cameraMetadata[1].isValid = 0;
    // The values set on this entry differ from one another, so a line that printed the wrong field
    // would not match.
    CameraMetadataDIZ& c = m.cameraMetadata[0];
    c.userCropRegion = {1, 2, 3, 4};
    c.afFocusROI = {10, 20, 30, 40};
    c.afFocusWeight = 5;
    c.lux = 2.5f;
    c.isoSensitivity = 400;
    c.exposureTime = 33000000;
    PlatformFaceROIInfo faces;
    std::memset(&faces, 0, sizeof(faces));
    faces.requestId = 77;
    faces.faceNum = 12;
    faces.previewScaleRatioW = 0.5f;
    faces.fdDimensionW = 640;
    faces.fdDimensionH = 480;
    MetaRequest req({inputTag(m), focusTag(), bytesTag("com.tavro.PlatformFaceROIInfoDIZ", &faces, sizeof(faces))});
    LogMasksOn masks;
    LogCapture cap;
    ASSERT_EQ(read(req), 0);
    const std::vector<std::string> debug = debugTexts(cap);
    // Fields not set above come from the fixture's defaults, such as the focus distance of 60 and
    // the 4000 x 3000 rectangles, or from the zeroed face record.
    const std::vector<std::string> want = {
        "i                  :0", "isValid            :1", "userCropRegion     :[1, 2, 3, 4]",
        "pipelineCropRegion :[0, 0, 0, 0]", "fovRectIFE         :[0, 0, 4000, 3000]",
        "ifeAppliedCrop     :[0, 0, 4000, 3000]", "afFocusROI         :[10, 20, 30, 40] -- weight:5",
        "activeArraySize     :[0, 0, 0, 0]", "lux                 :2.500000", "focusDistCm         :60.000000",
        "afState             :0", "isoSensitivity      :400", "exposureTime        :33000000",
        "roiType            :1", "weightedRegion     :[100, 200, 300, 400], weight=1",
        "------------------------", "requestId            :77", "ROICount             :10",
        "previewScaleRatioW   :0.500000", "previewScaleRatioH   :0.000000", "fdDimensionW         :640",
        "fdDimensionH         :480"};
    // In this order, and the invalid second entry not at all.
    size_t from = 0;
    for (const std::string& w : want) {
        // Each search starts just after the previous match, which enforces the order while
        // allowing other debug lines in between. A match at index 4 makes the next search begin at
        // 5.
        auto it = std::find(debug.begin() + static_cast<long>(from), debug.end(), w);
        // This must stop the test: going on after a miss would put the next starting point past
        // the end of the list.
        ASSERT_NE(it, debug.end()) << w;
        from = static_cast<size_t>(it - debug.begin()) + 1;
    }
    EXPECT_EQ(std::count(debug.begin(), debug.end(), "i                  :1"), 0);
}

// An image record is logged at debug level in five lines after its title; nothing for no record.
TEST_F(BokehMeta, ImageRecordLoggedLineByLine) {
    // Room for a full 4:2:0 image at the padded size: 144 x 104 = 14976 luma bytes plus half as
    // many for chroma. U starts at offset 14976 and V one byte later, as in interleaved chroma.
    std::vector<uint8_t> planes(144 * 104 * 3 / 2);
    image_data_t image{};
    image.width = 128;
    image.height = 96;
    image.stride = 144;
    image.scanline = 104;
    image.imageFormat = 1;
    image.Y = planes.data();
    image.U = image.Y + 144 * 104;
    image.V = image.U + 1;
    char yuv[96];
    // The addresses differ from run to run, so the expected line is formatted from the same
    // pointers.
    std::snprintf(yuv, sizeof yuv, "YUV:%p, %p, %p", static_cast<void*>(image.Y), static_cast<void*>(image.U),
                  static_cast<void*>(image.V));
    const std::vector<std::string> record = {"width x height:[128, 96]", "stride x scanline:[144, 104]",
                                             "imageFormat:1", yuv};
    LogMasksOn masks;
    LogCapture cap;
    dumpImageData(&image, "master");
    std::vector<std::string> titled = {"master"};
    titled.insert(titled.end(), record.begin(), record.end());
    EXPECT_EQ(debugTexts(cap), titled);
    // Without a title the title line is left out entirely, not logged empty.
    dumpImageData(&image, nullptr);
    EXPECT_EQ(debugTexts(cap), record);
    dumpImageData(nullptr, "master");
    // A null record logs nothing at any priority, not even the title it was given.
    EXPECT_TRUE(cap.take().empty());
}

TEST_F(BokehMeta, OrientationNamesIsoAndLux) {
    // Forty characters with no terminator in the tag. The reader must cut the name to 32 and end
    // the string itself; the three bytes of the other name need ending too.
    const std::string longName(40, 'S');
    MetaRequest req({inputTag(inputMeta()), focusTag(), 
                     bytesTag("com.tavro.SensorName", longName.data(), longName.size()),
                     bytesTag("com.tavro.ChromatixName", "chx", 3), floatTag("com.qti.stats_control.aec_long_gain", 1.234f),
                     floatTag("com.qti.chi.statsaec.AecLux", 321.5f)});
    // The standard orientation tag.
    camera_metadata* m = req.r->logicMeta[0];
    const int32_t orientation = 90;
    // Orientation is a standard tag rather than a named vendor tag, so it is written straight into
    // the request's metadata by its identifier.
    ASSERT_EQ(DIZMetadata::setMetadata(m, ANDROID_JPEG_ORIENTATION, &orientation, 1), 0);
    LogMasksOn masks;
    LogCapture log;
    ASSERT_EQ(read(req), 0);
    const std::vector<LogLine> present = log.take();
    // The gain 1.234 gives 123.4 + 0.5 = 123.9, truncated to 123. The E and X lines mark entry and
    // exit, and each may appear just once.
    const std::pair<const char*, std::string> presentLines[] = {
        {"INFO", "debug_bokeh_ISO:123"},
        {"INFO", "orientation: 90"},
        {"INFO", "sensor name:" + std::string(32, 'S')},
        {"INFO", "chromatix name:chx"},
        {"INFO", "com.qti.chi.statsaec.AecLux is 321.500000"},
        {"INFO", "E"},
        {"INFO", "X"},
    };
    for (const auto& [level, text] : presentLines) EXPECT_EQ(linesAt(present, level, text), 1u) << text;
    EXPECT_EQ(meta.orientation, 90);
    EXPECT_EQ(std::string(meta.sensorName), std::string(32, 'S'));
    EXPECT_EQ(std::string(meta.chromatixName), "chx");
    EXPECT_EQ(meta.iso, 123);
    EXPECT_FLOAT_EQ(meta.lux, 321.5f);

    // None of the optional tags: the defaults, each with its line at its level.
    MetaRequest bare({inputTag(inputMeta()), focusTag()});
    // This reads into the record that still holds 90, both names, 123 and 321.5. The defaults
    // checked below must therefore be written by the read, not left over from construction.
    ASSERT_EQ(read(bare), 0);
    const std::vector<LogLine> absent = log.take();
    // None of these absences fails the read. The levels differ by tag: a missing sensor name is an
    // ERROR, a missing chromatix name only INFO. The newline in the gain message is part of the
    // expected text.
    const std::pair<const char*, std::string> absentLines[] = {
        {"ERROR", "get meta data ANDROID_JPEG_ORIENTATION fail"},
        {"ERROR", "get meta data [com.tavro.SensorName] fail"},
        {"INFO", "get meta data [com.tavro.ChromatixName] fail"},
        {"ERROR", "debug_bokeh_ISO get meta data [com.qti.stats_control.aec_long_gain] fail\n"},
        {"INFO", "com.qti.chi.statsaec.AecLux is null"},
        {"ERROR", "get meta data [com.tavro.PlatformFaceROIInfoDIZ] entryCount:0 fail"},
        {"INFO", "X"},
    };
    for (const auto& [level, text] : absentLines) EXPECT_EQ(linesAt(absent, level, text), 1u) << text;
    EXPECT_EQ(meta.orientation, 0);
    EXPECT_EQ(std::string(meta.sensorName), "");
    EXPECT_EQ(std::string(meta.chromatixName), "");
    EXPECT_EQ(meta.iso, 100);
    EXPECT_EQ(meta.lux, 0.0f);
}

TEST_F(BokehMeta, GainsBeyondTheIntRangeAreHeld) {
    // Covers gains whose scaled value does not fit: 2.6e37 x 100 exceeds even the largest float,
    // about 3.4e38, and converting such a value to int is undefined in C++. The result is held at
    // the nearer int limit, and NaN gives the default of 100.
    struct Case {
        float gain;
        int32_t iso;
    };
    // gain x 100 + 0.5, truncated: 1.236 gives 124, 1.234 gives 123.
    const Case cases[] = {{1.236f, 124}, {1.234f, 123}, {2.6e37f, INT32_MAX}, {-2.6e37f, INT32_MIN}, {std::nanf(""), 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gain);
        MetaRequest req({inputTag(inputMeta()), focusTag(), floatTag("com.qti.stats_control.aec_long_gain", c.gain)});
        ASSERT_EQ(read(req), 0);
        EXPECT_EQ(meta.iso, c.iso);
    }
}

}  // namespace

#include "DIZHostUtils.h"
#include "bokeh/v0/bokeh/VimvAridoRules.h"
#include "bokeh/v1/bokeh/VimvAridoMetaV1.h"

namespace {

using namespace android;
using namespace bokehtest;

TEST(BokehRules, RectanglePredicatesAreStrict) {
    // The rectangles are left, top, width, height. The second predicate compares sizes only: a 10
    // x 10 box passes against a 5 x 5 one it merely touches, but fails against one 10 wide and 5
    // high, since being taller alone is not enough.
    struct Case {
        bokeh_rect_t a, b;
        bool overlap, maxlap;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 2, 2}, true, true},
        {{0, 0, 10, 10}, {10, 0, 5, 5}, false, true},   // touching edges do not overlap
        {{0, 0, 10, 10}, {0, 10, 5, 5}, false, true},
        {{0, 0, 10, 10}, {2, 2, 10, 5}, true, false},   // as wide is not wider
        {{20, 20, 5, 5}, {0, 0, 10, 10}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isOverlap(c.a, c.b), c.overlap) << c.b.left << "," << c.b.top;
        EXPECT_EQ(isMaxlap(c.a, c.b), c.maxlap) << c.b.left << "," << c.b.top;
    }
}

TEST(BokehRules, MasterTypeByPlatformAndGeneration) {
    // The platform is a process-wide setting, so it is saved here and put back after the loop. The
    // checks in the loop are EXPECTs, which let the test carry on to the restore even when one
    // fails.
    const int saved = getPlatform();
    for (int platform : {1, 2, 3}) {
        setPlatform(platform);
        SCOPED_TRACE(platform);
        // On platform 2 the argument comes back unchanged; on 1 and 3 it is inverted, 0 to 1 and 1
        // to 0.
        EXPECT_EQ(masterTypeVimoTvArido(0), platform == 2 ? 0 : 1);
        EXPECT_EQ(masterTypeVimoTvArido(1), platform == 2 ? 1 : 0);
        EXPECT_EQ(isNeedResetFocus(), platform == 2);
    }
    setPlatform(saved);
    EXPECT_EQ(masterTypeVimoTvAridoV1(0), 1);
    EXPECT_EQ(masterTypeVimoTvAridoV1(1), 0);
    // Generation one takes no account of the sign: only 0 maps to 1, and -1 gives 0 just as 1
    // does.
    EXPECT_EQ(masterTypeVimoTvAridoV1(-1), 0);
    // The debug-mode names of both generations, by mode.
    const std::vector<std::string> names = {"no",     "dump_input",           "dump_input_ouput", "blur_simulate_yuv",
                                            "blur_simulate_yuvs", "bypass", "denoise_simulate_yuvs", "dump_upscale",
                                            "dump_all", "invalid"};
    // Converting both tables to strings compares text instead of pointers. The position in the
    // table is the mode number, so inserting or reordering a name breaks this check, as does any
    // change in spelling.
    EXPECT_EQ(std::vector<std::string>(TAVRO_BOKEH_DEBUG_MAP, TAVRO_BOKEH_DEBUG_MAP + 10), names);
    EXPECT_EQ(std::vector<std::string>(TAVRO_BOKEH_DEBUG_MAP_V1, TAVRO_BOKEH_DEBUG_MAP_V1 + 10), names);
}

TEST(BokehRules, GenerationOneInputMetadataOnlyWhole) {
    const InputMetadataBokehDIZ m = inputMeta(true);
    MetaRequest whole({inputTag(m)});
    InputMetadataBokehDIZ* got = bokehGetInputMetaDataV1(whole.r->logicMeta[0], whole.r->vendorTagMap);
    // Asserted, not just expected, because the next line dereferences the pointer.
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->cameraMetadata[0].masterCameraId, 2);
    // Only the first 1000 bytes of the record. The accessor reports this by returning null after
    // logging an error, where the version 0 reader returns -1.
    MetaRequest cut({bytesTag("com.tavro.InputMetadataBokehDIZ", &m, 1000)});
    {
        LogMasksOn masks;
        LogCapture log;
        EXPECT_EQ(bokehGetInputMetaDataV1(cut.r->logicMeta[0], cut.r->vendorTagMap), nullptr);
        EXPECT_EQ(linesAt(log.take(), "ERROR", "get meta data [com.tavro.InputMetadataBokehDIZ] entryCount:1000 fail\n"),
                  1u);
    }
    // Starts at a nonzero value so that the 0 checked below can only have been stored by the call
    // when the tag is not found.
    size_t count = 7;
    EXPECT_EQ(bokehGetMetaDataV1(cut.r->logicMeta[0], cut.r->vendorTagMap, "com.tavro.none", &count), nullptr);
    EXPECT_EQ(count, 0u);
    // Null metadata together with a null tag map must yield null instead of being dereferenced.
    EXPECT_EQ(bokehGetInputMetaDataV1(nullptr, nullptr), nullptr);
}

}  // namespace
