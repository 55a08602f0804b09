// Rules of the parallel bokeh without the library: base frame, faces, the camera table block and
// extra effects by mode, the depth buffer, the tuning rules, the exported helpers, the dump writer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "LogMasks.h"
#include "BokehMetaFixture.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"
#include "bokeh/diz5/bokeh/VimvAridoParalBlur.h"
#include "bokeh/diz5/bokeh/VimvAridoParalDump.h"
#include "bokeh/diz5/bokeh/VimvAridoParalExports.h"
#include "bokeh/diz5/bokeh/VimvAridoParalOis.h"
#include "bokeh/diz5/bokeh/VimvAridoParalUnitSteps.h"
#include "bokeh/v0/bokeh/VimvArido.h"
#include "dizandroid/PropertyTable.h"
#include "turbohdr/TurboBokehLink.h"

namespace {

using namespace android;
using paral::BokehMetaData;
using paral::Vbokeh;

// The deleter pairs with the calloc in context(): the block goes back with free and no destructor
// runs. A buffer that code under test has hung on the struct is not released here, which is why
// DepthBuffer ends by asking for 0 bytes.
struct ContextDeleter {
    void operator()(Vbokeh* v) const { std::free(v); }
};
// Builds the state that most of these tests work on. The block comes from calloc and no
// constructor runs, so a field the test leaves alone is zero or null. Many expectations lean on
// that: a null bokehLibRow, master index 0, an empty crop. A test that needs stale content has to
// write it itself.
std::unique_ptr<Vbokeh, ContextDeleter> context() {
    return std::unique_ptr<Vbokeh, ContextDeleter>(static_cast<Vbokeh*>(std::calloc(1, sizeof(Vbokeh))));
}

// Each pass sets the mode switches and the sharpness of the inputs, then compares the returned
// index and whether the sharpness scan logged its result. The table holds at most one switch per
// case, so it says nothing about which mode wins when two are on.
TEST(BokehParalRules, BaseFrame) {
    struct Case {
        const char* what;
        int frames;
        bool md, hdr, mdhdr, llhdr;
        std::vector<float> sharpness;
        // Expected index into the inputs. For the sharpness list 0.4, 0.7, 0.7 it is 1: input 1
        // beats input 0, and input 2 is equal, not sharper, so it does not take over.
        int base;
    };
    const std::vector<Case> cases = {
        {"denoise-then-HDR, 6 inputs", 6, false, false, true, false, {}, 1},
        {"denoise-then-HDR, 2 inputs", 2, false, false, true, false, {}, 0},
        {"denoise: the sharpest master, ties keep the earlier", 6, true, false, false, false, {0.4f, 0.7f, 0.7f}, 1},
        {"denoise, one input", 1, true, false, false, false, {0.9f}, 0},
        {"denoise, two inputs", 2, true, false, false, false, {0.5f}, 0},
        {"HDR", 6, false, true, false, false, {}, 0},
        {"low-light HDR", 6, false, false, false, true, {}, 2},
        {"none", 6, false, false, false, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bokehtest::MetaRequest req({});
        req.get()->frameNum = c.frames;
        // The list may be shorter than the frame count. The remaining inputs keep the sharpness
        // the request was built with, as in the two-input case that gives just one value.
        for (size_t i = 0; i < c.sharpness.size(); ++i) req.get()->dizInputBuff[i].sharpness = c.sharpness[i];
        auto ctx = context();
        ctx->bokehParam.mdEnable = c.md;
        ctx->bokehParam.hdrEnable = c.hdr;
        ctx->bokehParam.mdhdrEnable = c.mdhdr;
        ctx->bokehParam.llhdrEnable = c.llhdr;
        LogMasksOn masks;
        LogCapture log;
        // This call has to come before log.take(), since the check after it counts the lines this
        // call wrote.
        EXPECT_EQ(paral::getBaseFramIndex(ctx.get(), req.get()), c.base);
        // The sharpness scan runs from two inputs on.
        EXPECT_EQ(linesAt(log.take(), "INFO", "baseindex : " + std::to_string(c.base)), c.md && c.frames >= 2 ? 1u : 0u);
        req.get()->frameNum = 1;
    }
}

// One record is sent under two tag names in turn. It claims more faces than the ten that are
// filled, and its detection frame has the size of the master crop. Master faces therefore keep
// their numbers, and aux faces show the ratio between the two crops.
TEST(BokehParalRules, FacesFromTheHalRecordAndThePlatformRecord) {
    ::PlatformFaceROIInfo rec{};
    // The count is larger than the ten entries filled below. The result must stop at 10, while the
    // log still reports the raw 12 as ROICount.
    rec.faceNum = 12;
    for (int i = 0; i < 10; ++i) {
        // Face i starts at x = 10 i, so an index mix-up shows in the x value. Both arrays get the
        // same rectangles, which makes the expected numbers independent of the array a tag is read
        // from.
        rec.captureFaces[i] = {uint32_t(10 * i), 20, 100, 60, {}};
        rec.faces[i] = rec.captureFaces[i];
    }
    rec.requestId = 4321;
    // Equal to the master's 4000 x 3000 crop below, so the scale from the detection frame to the
    // master is 1 and the expected values can be compared with the record directly.
    rec.fdDimensionW = 4000;
    rec.fdDimensionH = 3000;
    for (const char* tag : {"com.tavro.diz.capture.HalInputFaceROI", "com.tavro.PlatformFaceROIInfoDIZ"}) {
        SCOPED_TRACE(tag);
        bokehtest::MetaRequest req({bokehtest::bytesTag(tag, &rec, sizeof(rec))});
        auto ctx = context();
        BokehMetaData& meta = ctx->bokehMetaData;
        meta.orientation = 90;
        meta.masterMetaIndex = 0;
        meta.slaveMetaIndex = 1;
        meta.inputMetadata.cameraMetadata[0].ifeAppliedCrop = {0, 0, 4000, 3000};
        // Half the master crop in both directions. A master face 100 wide becomes 50 wide in the
        // aux image, and a squared one of 60 becomes 30.
        meta.inputMetadata.cameraMetadata[1].ifeAppliedCrop = {0, 0, 2000, 1500};
        image_metadata_t master{}, aux{};
        LogMasksOn masks;
        LogCapture log;
        paral::getFaceROI(req.get(), &meta, &master, &aux, 0);
        EXPECT_EQ(master.face_num, 10);
        EXPECT_EQ(aux.face_num, 10);
        // Just the second tag name contains "Platform". This flag picks the expected geometry and,
        // further down, the expected number of log lines.
        const bool platform = std::strstr(tag, "Platform") != nullptr;
        // The platform's faces are squared round their centre: width 100 height 60 at x 10
        // becomes 60 wide at x 30.
        EXPECT_EQ(master.faces[1][0], platform ? 30 : 10);
        // The width shrinks to the height, 100 to 60, and x moves by half the difference: 10 +
        // (100 - 60) / 2 = 30. Under the other tag the rectangle stays as recorded.
        EXPECT_EQ(master.faces[1][2], platform ? 60 : 100);
        EXPECT_EQ(master.faces[1][3], 60);
        EXPECT_EQ(aux.faces[1][2], (platform ? 60 : 100) / 2);
        // Index 9 is the last face kept. Checking the angle there shows that the orientation is
        // written for the whole list and not just for the first face.
        EXPECT_EQ(master.faceAngles[9], 90);
        EXPECT_EQ(aux.faceAngles[9], 90);
        // Only the platform record is logged, with each squared face.
        const std::vector<LogLine> lines = log.take();
        // The same expected count serves every check on the platform's log lines, so the pass for
        // the other tag also proves that none of these lines appears.
        const size_t logs = platform ? 1u : 0u;
        EXPECT_EQ(linesAt(lines, "DEBUG", "bokeh get face[1] --> angle:90, rect:[30, 20, 60, 60]"), logs);
        // The last face begins at x = 90 and moves by 20 when squared, hence 110 in the line.
        EXPECT_EQ(linesAt(lines, "DEBUG", "bokeh get face[9] --> angle:90, rect:[110, 20, 60, 60]"), logs);
        // An eleventh entry would be logged as face[10]. Its absence shows that the loop stops at
        // ten although the record's count is 12.
        EXPECT_EQ(linesAt(lines, "DEBUG", "bokeh get face[10] --> angle:90, rect:[100, 20, 60, 60]"), 0u);
        for (const char* line : {"------------------------", "requestId            :4321", "ROICount             :12",
                                 "fdDimensionW         :4000", "fdDimensionH         :3000"})
            EXPECT_EQ(linesAt(lines, "DEBUG", line), logs) << line;
    }
}

// No face record at all leaves no faces of the last request; a master crop size of 0 gives aux
// faces at 0.
TEST(BokehParalRules, FacesWithoutARecordOrAMasterSize) {
    {
        // First part: a request without tags against metadata that still holds three faces from
        // before. Both tag names are tried, each leaves an error line, and the stored count as
        // well as the output count must end at 0.
        bokehtest::MetaRequest req({});
        auto ctx = context();
        BokehMetaData& meta = ctx->bokehMetaData;
        // The stale count. If the missing record left it in place, faces of an earlier capture
        // would be applied to this one.
        meta.faceRoi.faceNum = 3;
        meta.inputMetadata.cameraMetadata[0].ifeAppliedCrop = {0, 0, 4000, 3000};
        meta.inputMetadata.cameraMetadata[1].ifeAppliedCrop = {0, 0, 2000, 1500};
        image_metadata_t master{}, aux{};
        LogMasksOn masks;
        LogCapture log;
        paral::getFaceROI(req.get(), &meta, &master, &aux, 0);
        EXPECT_EQ(master.face_num, 0);
        EXPECT_EQ(meta.faceRoi.faceNum, 0u);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "ERROR", "get meta com.tavro.diz.capture.HalInputFaceROI fail, entryCount:0"), 1u);
        EXPECT_EQ(linesAt(lines, "ERROR", "get meta com.tavro.PlatformFaceROIInfoDIZ fail, entryCount:0"), 1u);
        // The block of lines about the record must not appear when no record was read, not even
        // with a count of 0.
        EXPECT_EQ(linesAt(lines, "DEBUG", "ROICount             :0"), 0u);
    }
    ::PlatformFaceROIInfo rec{};
    // Second part: a valid record with one face, while the master crop keeps the zero size of the
    // fresh context. The aux scale is a ratio to that size, so it has to be guarded against a
    // division by zero.
    rec.faceNum = 1;
    rec.captureFaces[0] = {10, 20, 100, 60, {}};
    bokehtest::MetaRequest req({bokehtest::bytesTag("com.tavro.diz.capture.HalInputFaceROI", &rec, sizeof(rec))});
    auto ctx = context();
    BokehMetaData& meta = ctx->bokehMetaData;
    meta.inputMetadata.cameraMetadata[1].ifeAppliedCrop = {0, 0, 2000, 1500};
    image_metadata_t master{}, aux{};
    paral::getFaceROI(req.get(), &meta, &master, &aux, 0);
    // The face is still counted; its rectangle alone collapses to 0, 0, 0, 0. The assertion stops
    // the test before faces[0] is read if the count is different.
    ASSERT_EQ(aux.face_num, 1);
    EXPECT_EQ(std::vector<int32_t>(aux.faces[0], aux.faces[0] + 4), std::vector<int32_t>({0, 0, 0, 0}));
}

// Local HDR by capture mode: at most 64 entries of the JSON list are used, and only with the
// turbo HDR algorithm (65) enabled.
TEST(BokehParalRules, LocalHdrByCaptureMode) {
    // The capture mode number is the index into the JSON list. All the list's values are 1, so a
    // false result can come from nothing but the index bound, a missing list or the absent
    // algorithm.
    struct Case {
        const char* what;
        int entries;
        int mode;
        bool turbo;
        bool on;
    };
    for (const Case& c : std::vector<Case>{{"entry 63 of 65", 65, 63, true, true},
                                           {"entry 64 of 65: beyond the used 64", 65, 64, true, false},
                                           {"entry 2 of 3", 3, 2, true, true},
                                           {"mode past the list", 3, 3, true, false},
                                           {"without turbo HDR", 3, 2, false, false},
                                           {"no list", 0, 1, true, false}}) {
        SCOPED_TRACE(c.what);
        DIZJsonParser::clearJsonValues();
        // With no entries the key is left out altogether, so the last case tests a missing key and
        // not an empty list.
        if (c.entries > 0) DIZJsonParser::setJsonInts("com.tavro.diz.localhdr.enable", std::vector<int32_t>(c.entries, 1), "");
        bokehtest::MetaRequest req({});
        req.get()->capMode = static_cast<DIZCapMode>(c.mode);
        // The algorithm list of the request is the second condition. The case without it uses
        // entry 2 of 3, which passes in the case above it, so the algorithm alone makes the
        // difference.
        if (c.turbo) req.get()->enabledAlgoList.push_back(static_cast<AlgoType>(65));
        EXPECT_EQ(paral::isSupportLocalHdr(req.get()), c.on);
    }
    DIZJsonParser::clearJsonValues();
}

// Two JSON arrays are generated so that each value tells where it came from: the rotation names
// the camera block and the big-face value names the effect triple. One call to the set-up then
// shows which block and which triple the mode and the host switches chose.
TEST(BokehParalRules, CameraBlockAndExtraEffectsByMode) {
    struct Case {
        const char* mode;
        // A triple can be used as soon as its first value exists. For 32784 that is index 3, so 4
        // values give triple 1. With 3 values the choice falls back to triple 0, while the camera
        // block stays the mode's own, rotation 20.
        int count;  // values of the extra-effect array
        int rotation;
        int bigface;
        // The order of precedence shows in the last case: with both the 1.5x switch and the 3x
        // fallback set, block 9 and triple 0 are expected, the fallback's choice.
        std::vector<const char*> switches = {};  // host switches set on the request
    };
    // Block b's rotation is 10 b; triple t's big-face switch is t + 1, its pets and multi-semseg
    // switches 101 + t and 201 + t.
    const std::vector<Case> cases = {
        {"32785", 21, 0, 1}, {"32784", 21, 20, 2}, {"32784", 3, 20, 1}, {"32816", 21, 30, 3},
        {"32816", 6, 30, 1}, {"32817", 21, 40, 4}, {"32818", 21, 50, 5},
        // Just enough values for the mode's triple.
        {"32784", 4, 20, 2}, {"32816", 7, 30, 3}, {"32817", 10, 40, 4}, {"32818", 13, 50, 5},
        // Rear bokeh 1.5x: block 6, triple 5; 3.7x: block 7, triple 6; the 3x fallback last: block 9, triple 0.
        {"32784", 21, 60, 6, {"rear_bokeh_1_5x"}}, {"32784", 21, 70, 7, {"rear_bokeh_3_7x"}},
        {"32784", 21, 90, 1, {"portrait_3x_fallback"}}, {"32817", 21, 90, 1, {"rear_bokeh_1_5x", "portrait_3x_fallback"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " with " + std::to_string(c.count) + " effect values, " +
                     std::to_string(c.switches.size()) + " switches");
        DIZJsonParser::clearJsonValues();
        std::string table = "[";
        // Ten blocks of 27 values each. Word 0 of a block is its rotation, 10 times the block
        // number, so an expected rotation of 60 means block 6 was read. A wrong block length would
        // land on one of the filler values instead.
        for (int b = 0; b < 10; ++b) {
            // The comma goes before each value except the very first, where b and w are both 0.
            // That keeps the text valid JSON without trimming its end.
            for (int w = 0; w < 27; ++w) table += (b || w ? ", " : "") + std::to_string(w == 0 ? 10 * b : w == 6 ? 800 : 1);
        }
        std::string effects = "[";
        // Value i belongs to triple i / 3 and slot i % 3. For i = 3, 4, 5 this gives 2, 102, 202,
        // which is triple 1 with its big-face, pets and multi-semseg switches.
        for (int i = 0; i < c.count; ++i) effects += (i ? ", " : "") + std::to_string(100 * (i % 3) + i / 3 + 1);
        DIZJsonParser::loadJsonString(("{\"com.tavro.diz.params.bokeh\": " + table +
                                     "], \"com.tavro.diz.bokeh.set.extra.effects\": " + effects + "]}")
                                        );
        bokehtest::MetaRequest req({});
        req.set("operation_mode", c.mode);
        for (const char* k : c.switches) req.set(k, "1");
        auto ctx = context();
        // Left set by an earlier request: each request sets both again.
        ctx->bokehParam.izoomMode = 1;
        ctx->bokehParam.noBinning = 1;
        ctx->bokehParam.extraValue = 0x12;
        // The set-up runs on parameters that already hold values of an earlier request, so the
        // checks below also show which fields it writes again instead of leaving them.
        paral::initBokehParametersParal(ctx.get(), req.get());
        EXPECT_EQ(ctx->bokehParam.extraValue, 0);
        EXPECT_EQ(ctx->bokehParam.zoomFocalLength, 0) << "no zoom focal length given";
        EXPECT_EQ(ctx->bokehParam.rotation, c.rotation);
        EXPECT_EQ(ctx->bokehParam.isBigfaceEnable, c.bigface);
        // Entries past the array's values are 0.
        const int first = 3 * (c.bigface - 1);
        // With 4 values and triple 1, first is 3 and index 4 does not exist, so 0 is expected.
        // With 21 values it is 100 + 2 = 102.
        EXPECT_EQ(ctx->bokehParam.isPetsEnable, c.count > first + 1 ? 100 + c.bigface : 0);
        EXPECT_EQ(ctx->bokehParam.isMultisemsegEnable, c.count > first + 2 ? 200 + c.bigface : 0);
        // Both flags were set to 1 before the call, so the modes that expect 0 prove that the flag
        // is cleared. Mode 32818 expects no binning without in-sensor zoom, which shows that the
        // two flags are decided separately.
        EXPECT_EQ(ctx->bokehParam.izoomMode, std::string(c.mode) == "32816" ? 1 : 0);
        EXPECT_EQ(ctx->bokehParam.noBinning, std::string(c.mode) == "32816" || std::string(c.mode) == "32818" ? 1 : 0);
    }
    DIZJsonParser::clearJsonValues();
}

// In-sensor zoom (0x8030): binning is kept only where the JSON switch allows it and the
// preview's sensor mode is 0 or 3.
TEST(BokehParalRules, NoBinningOfTheInSensorZoom) {
    // Two conditions have to hold together for noBinning to be 0. The cases break them one at a
    // time: a sensor mode other than 0 or 3, no sensor mode, no JSON switch, and a switch of 0.
    struct Case {
        const char* binning;     // "com.tavro.diz.support.bokeh2x.binning", or none
        const char* sensorMode;  // "previewdecision_sensor_mode", or none
        int noBinning;
    };
    const std::vector<Case> cases = {
        {"1", "3", 0}, {"1", "0", 0}, {"1", "1", 1}, {"1", nullptr, 1}, {nullptr, "0", 1}, {"0", "3", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.binning ? c.binning : "-") + " " + (c.sensorMode ? c.sensorMode : "-"));
        DIZJsonParser::clearJsonValues();
        // A null leaves the key out of the store, which is a different case from the explicit "0"
        // in the last row. Both must end with binning off.
        if (c.binning != nullptr)
            DIZJsonParser::loadJsonString(std::string("{\"com.tavro.diz.support.bokeh2x.binning\": [") + c.binning + "]}");
        bokehtest::MetaRequest req({});
        req.set("operation_mode", "32816");
        if (c.sensorMode != nullptr) req.set("previewdecision_sensor_mode", c.sensorMode);
        auto ctx = context();
        paral::initBokehParametersParal(ctx.get(), req.get());
        // In-sensor zoom itself does not depend on the two conditions; it stays on in every case
        // here, and just the binning flag changes.
        EXPECT_EQ(ctx->bokehParam.izoomMode, 1);
        EXPECT_EQ(ctx->bokehParam.noBinning, c.noBinning);
    }
    DIZJsonParser::clearJsonValues();
}

// The rear self-portrait turns the block's rotation half a turn (as a remainder of 360); with the
// mirror switch it takes its own table.
TEST(BokehParalRules, RearSelfRotationAndTable) {
    // Expected rotations are (block rotation + 180) % 360 when rearSelfMode is "1": 90 gives 270,
    // and 270 gives 450, which wraps to 90. Without the mode the block's value is passed on
    // unchanged.
    struct Case {
        const char* json;
        const char* rearSelf;  // null: not set
        int rotation;
    } cases[] = {
        {R"({"com.tavro.diz.params.bokeh": [90]})", nullptr, 90},
        {R"({"com.tavro.diz.params.bokeh": [90]})", "1", 270},
        {R"({"com.tavro.diz.params.bokeh": [270]})", "1", 90},
        {R"({"com.tavro.diz.params.bokeh": [90], "com.tavro.diz.params.bokeh.rearself": [0], "com.tavro.rear.self.mirror": [1]})",
         "1", 180},
        {R"({"com.tavro.diz.params.bokeh": [90], "com.tavro.diz.params.bokeh.rearself": [0]})", "1", 270},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::loadJsonString(c.json);
        bokehtest::MetaRequest req({});
        // When the field is null the request does not carry the key at all, so the first case runs
        // the path of an ordinary capture.
        if (c.rearSelf != nullptr) req.set("rearSelfMode", c.rearSelf);
        auto ctx = context();
        paral::initBokehParametersParal(ctx.get(), req.get());
        EXPECT_EQ(ctx->bokehParam.rotation, c.rotation);
    }
    paral::rearSelfMode = 0;  // the request's mode stays process-wide after the set-up
    DIZJsonParser::clearJsonValues();
}

// Walks one context through the life of its depth buffer: first request, smaller request, growth,
// release. The number of outstanding native allocations is taken before and after, so a buffer
// lost on the way shows even though the pointers look right.
TEST(BokehParalRules, DepthBuffer) {
    auto ctx = context();
    const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    uint8_t* a = paral::getDepthmapDataBufferParal(ctx.get(), 100);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(paral::getDepthmapDataBufferParal(ctx.get(), 60), a) << "not larger: the same buffer";
    // Just non-null is checked, because an allocator may hand out the same address again after the
    // old block was freed. That the buffer did grow is seen from the stored size on the next line.
    EXPECT_NE(paral::getDepthmapDataBufferParal(ctx.get(), 200), nullptr);
    EXPECT_EQ(ctx->depthMapBufferSize, 200);
    // Asking for 0 bytes is the release call. It returns null and also clears the stored size and
    // pointer, so a later request cannot take the freed block for a usable one.
    EXPECT_EQ(paral::getDepthmapDataBufferParal(ctx.get(), 0), nullptr) << "0 bytes: freed";
    EXPECT_EQ(ctx->depthMapBufferSize, 0);
    EXPECT_EQ(ctx->depthMapBuffer, nullptr);
    // Back to the starting count: both the 100-byte buffer replaced during growth and the 200-byte
    // one have been freed.
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, before);
}

}  // namespace

namespace {

// The type depends on the operation mode and, for the portrait modes, on the focal length too:
// 32785 with 35 gives 5, with 50 gives 1. The logged line is compared as well, because it shows
// which mode and length were really used.
TEST(BokehParalRules, InitMasterTypeOfTheTurboRawEngine) {
    struct Case {
        const char* mode;
        const char* focal;
        bool fallback;
        int type;
    };
    const std::vector<Case> cases = {
        {"32785", "35", false, 5}, {"32785", "50", false, 1}, {"32784", "85", false, 4}, {"32784", "0", false, 0},
        {"32821", "12", false, 5}, {"32822", "0", false, 4},  {"32816", "0", false, 2},  {"32817", "7", false, 3},
        {"40000", "0", false, 1},  {"32784", "85", true, 1},
        // No mode: 32785.
        {nullptr, "35", false, 5},
    };
    for (const Case& c : cases) {
        // A missing mode is logged as 32785, so the expected text uses that number although the
        // request carries no such key.
        const std::string mode = c.mode != nullptr ? c.mode : "32785";
        SCOPED_TRACE(mode + "/" + c.focal + (c.fallback ? " fallback" : ""));
        bokehtest::MetaRequest req({});
        if (c.mode != nullptr) req.set("operation_mode", c.mode);
        req.set("zoom_focal_length", c.focal);
        // The same mode and focal length appear twice in the table: 32784 with 85 gives 4 without
        // this switch and 1 with it, because the switch discards both inputs.
        if (c.fallback) req.set("portrait_3x_fallback", "1");
        LogMasksOn masks;
        LogCapture log;
        EXPECT_EQ(getBokehInitMasterType(req.get()), c.type);
        // A fallback reads as the default mode without a focal length.
        const std::string line = "initMasterType: " + std::to_string(c.type) + ", optMode: " +
                                 (c.fallback ? std::string("32785") : mode) +
                                 ", foucusLength: " + (c.fallback ? std::string("0") : std::string(c.focal));
        EXPECT_EQ(linesAt(log.take(), "INFO", line), 1u) << line;
    }
    // Without a request nothing is read: the defaults.
    LogMasksOn masks;
    LogCapture log;
    // A null request must not be dereferenced. The result and the logged line are those of a
    // request with no keys at all.
    EXPECT_EQ(getBokehInitMasterType(nullptr), 1);
    EXPECT_EQ(linesAt(log.take(), "INFO", "initMasterType: 1, optMode: 32785, foucusLength: 0"), 1u);
}

}  // namespace

namespace {

// Covers two small helpers: one turns a 16-bit sensor word into a signed value, the other finds
// the time stamp closest to a target.
TEST(BokehParalRules, HallWordsAndNearestSamples) {
    EXPECT_EQ(paral::convertComplement2Original(0x7FFF), 32767);
    // 0x8000 has no positive counterpart in 16 bits, and the helper maps it to 0 rather than to
    // -32768.
    EXPECT_EQ(paral::convertComplement2Original(0x8000), 0);
    // For negative words just the low 16 bits are compared, so the test makes no promise about the
    // upper half of the returned integer. Callers that need the sign have to narrow the value to
    // int16_t, as the next check does: 0xFFFF then reads as -1.
    EXPECT_EQ(paral::convertComplement2Original(0x8001) & 0xFFFF, static_cast<int32_t>(uint16_t(-32767)));
    EXPECT_EQ(static_cast<int16_t>(paral::convertComplement2Original(0xFFFF) & 0xFFFF), -1);
    const uint64_t t[] = {10, 20, 30};
    struct Case {
        uint64_t target;
        uint32_t index;
    };
    // Target 24 is 4 away from 20 and 6 away from 30, so index 1. Target 25 is equally far from
    // both and takes the later sample, index 2. Targets outside the range give the first or the
    // last index.
    for (const Case& c : std::vector<Case>{{24, 1}, {25, 2}, {5, 0}, {40, 2}, {10, 0}, {20, 1}})
        EXPECT_EQ(paral::getSimilarSamples(3, t, c.target), c.index) << "target " << c.target;
    // Equal time stamps behave differently from a tie in distance: here the earliest index wins,
    // both at the start and at the end of the list.
    const uint64_t same[] = {10, 10, 30};
    EXPECT_EQ(paral::getSimilarSamples(3, same, 10), 0u) << "the first sample at the target";
    const uint64_t sameLast[] = {10, 20, 20};
    EXPECT_EQ(paral::getSimilarSamples(3, sameLast, 20), 1u) << "the first of the samples at the target";
}

// The mode picks a triple of coefficients in the same way as the extra effects: 32785 takes triple
// 0, 32784 triple 1, up to 32818 with triple 4. When the list is too short to hold the start of
// that triple, triple 0 is used.
TEST(BokehParalRules, HallCoefficientTriples) {
    struct Case {
        const char* mode;
        int count;
        bool oneAndHalf, fallback;
        float x;  // triple t's x coefficient is t + 1 in the JSON
    };
    const std::vector<Case> cases = {
        {"32785", 21, false, false, 1}, {"32784", 21, false, false, 2}, {"32816", 5, false, false, 1},
        {"32816", 21, false, false, 3}, {"32818", 21, false, false, 5}, {"32785", 2, false, false, 1},
        {"32785", 0, false, false, -0.086896069347858429f},
        // Just enough values for the mode's triple.
        {"32784", 4, false, false, 2}, {"32784", 3, false, false, 1}, {"32816", 7, false, false, 3},
        {"32817", 10, false, false, 4}, {"32818", 13, false, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " with " + std::to_string(c.count));
        DIZJsonParser::clearJsonValues();
        std::vector<float> v;
        // Every third value carries the number of its triple plus one, and the others are 0.5.
        // Reading from a wrong offset therefore gives 0.5 or the number of another triple, and the
        // check fails.
        for (int i = 0; i < c.count; ++i) v.push_back(i % 3 == 0 ? static_cast<float>(i / 3 + 1) : 0.5f);
        // For a count of 0 the key is not stored, so the built-in coefficients are tested against
        // a missing key.
        if (c.count > 0) DIZJsonParser::setJsonFloats("com.tavro.rear.bokeh.ois", v, "");
        bokehtest::MetaRequest req({});
        req.set("operation_mode", c.mode);
        paral::ConfigHalCoeff out{};
        paral::getHalCoeffData(req.get(), out, "com.tavro.rear.bokeh.ois");
        EXPECT_FLOAT_EQ(out.xcoeff, c.x);
    }
    DIZJsonParser::clearJsonValues();
}

}  // namespace

namespace {

TEST(BokehParalRules, IsoAndLuxFromTheirTags) {
    struct Case {
        float gain;
        int iso;
    };
    // Rounded to the nearest integer; a gain beyond the int range saturates (it was undefined).
    for (const Case& c : std::vector<Case>{{1.234f, 123}, {1.235f, 124}, {1e30f, 2147483647}}) {
        SCOPED_TRACE(c.gain);
        const InputMetadataBokehDIZ m = bokehtest::inputMeta();
        // The input record and the focus region are needed for the metadata step to return 0 in a
        // rear capture. The gain and the lux tag are what this test is about.
        bokehtest::MetaRequest req({bokehtest::inputTag(m), bokehtest::focusTag(),
                                    bokehtest::floatTag("com.qti.stats_control.aec_long_gain", c.gain),
                                    bokehtest::floatTag("com.qti.chi.statsaec.AecLux", 12.5f)});
        auto ctx = context();
        LogMasksOn masks;
        LogCapture log;
        ASSERT_EQ(paral::bokehInitMetaDataParal(req.get(), &ctx->bokehMetaData), 0);
        EXPECT_EQ(ctx->bokehMetaData.iso, c.iso);
        EXPECT_EQ(ctx->bokehMetaData.lux, 12.5f);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "debug_bokeh_ISO:" + std::to_string(c.iso)), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "com.qti.chi.statsaec.AecLux is 12.500000"), 1u);
        // The request has no zoom crop switch, so the camera geometry is left alone and this line
        // says so. The zoom crop test expects the opposite count.
        EXPECT_EQ(linesAt(lines, "INFO", "not need to update caminfo"), 1u);
    }
    // Without the gain tag the ISO is 100, with its error line.
    const InputMetadataBokehDIZ m = bokehtest::inputMeta();
    // The same request without the two exposure tags. The step still succeeds, because a missing
    // gain has a default and is no reason to give up.
    bokehtest::MetaRequest req({bokehtest::inputTag(m), bokehtest::focusTag()});
    auto ctx = context();
    LogMasksOn masks;
    LogCapture log;
    ASSERT_EQ(paral::bokehInitMetaDataParal(req.get(), &ctx->bokehMetaData), 0);
    EXPECT_EQ(ctx->bokehMetaData.iso, 100);
    // The line break at the end belongs to the expected message and has to stay.
    EXPECT_EQ(linesAt(log.take(), "ERROR", "debug_bokeh_ISO get meta data [com.qti.stats_control.aec_long_gain] fail\n"),
              1u);
}

// With the zoom crop switch the crop record's sizes go to the camera geometry, logged whole.
TEST(BokehParalRules, ZoomCropReachesTheCameraGeometry) {
    const InputMetadataBokehDIZ m = bokehtest::inputMeta();
    // The crop tag holds the master's x, y, width and height, then the same four for the slave,
    // then one more value. The sizes 3000 x 2250 and 1600 x 1200 are what has to arrive in the
    // camera geometry.
    bokehtest::MetaRequest req({bokehtest::inputTag(m), bokehtest::focusTag(),
                                bokehtest::intsTag("com.tavro.bokeh.crop.size", {8, 6, 3000, 2250, 4, 2, 1600, 1200, 0})});
    req.set("portrait_support_zoom_crop", "true");
    auto ctx = context();
    // The metadata step is given the metadata part alone, yet the result is read back from
    // bokehParam of the whole context. The global pointer has to refer to this context while the
    // call runs.
    paral::g_pBokeh = ctx.get();
    LogMasksOn masks;
    LogCapture log;
    EXPECT_EQ(paral::bokehInitMetaDataParal(req.get(), &ctx->bokehMetaData), 0);
    // Cleared before the test ends. The context is freed on leaving the function, and a pointer
    // kept here would dangle for the next test.
    paral::g_pBokeh = nullptr;
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "master cropRegion: [8, 6, 3000, 2250], slave cropRegion: [4, 2, 1600, 1200]"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "not need to update caminfo"), 0u);
    const auto& info = ctx->bokehParam.cameraImageInfo;
    // Elements 2 and 3 are width and height. The offsets are covered by the logged line above, and
    // the geometry check is limited to the sizes.
    EXPECT_EQ(std::vector<int32_t>({info.master[2], info.master[3], info.slave[2], info.slave[3]}),
              std::vector<int32_t>({3000, 2250, 1600, 1200}));
}

}  // namespace

namespace {

// Two sensors are looked up without any JSON for them, so their strengths come from built-in
// rules. The made-up sensor imx999 gets its strength from the JSON table set below, in which four
// lux bounds are followed by four strengths.
TEST(BokehParalRules, LightSpotStrengthBySensorAndLux) {
    struct Case {
        const char* sensor;
        float lux;
        int strength;
        bool izoom = false;  // in-sensor zoom: the ".izoom" table
    };
    // The last bound of each rule belongs to the range below it (it gave -1).
    const std::vector<Case> cases = {
        {"imx689", 220, 45}, {"imx689", 255, 50}, {"imx689", 285, 75}, {"imx689", 300, 100}, {"imx689", 310, 64},
        {"s5k3m5", 255, 18}, {"s5k3m5", 310, 24}, {"s5k3m5", 320, 32}, {"s5k3m5", 330, 64},
        {"imx999", 250, 50}, {"imx999", 50, 80},  {"imx999", 450, 20}, {"imx999", 250, 25, true},
    };
    DIZJsonParser::clearJsonValues();
    DIZJsonParser::setJsonFloats("diz.params.bokeh.lightspotstrength", {100, 200, 300, 400, 80, 60, 40, 20}, "imx999");
    // The zoom table has the same bounds but rising strengths, so at lux 250 the two tables give
    // 25 and 50 and cannot be mistaken for each other.
    DIZJsonParser::setJsonFloats("diz.params.bokeh.lightspotstrength.izoom", {100, 200, 300, 400, 10, 20, 30, 40},
                                 "imx999");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sensor) + " at " + std::to_string(c.lux) + (c.izoom ? " izoom" : ""));
        auto ctx = context();
        // The sensor name is the key to the JSON values as well as to the built-in rules, so it
        // has to be set before the tuning call.
        std::snprintf(ctx->bokehParam.sensorName, sizeof(ctx->bokehParam.sensorName), "%s", c.sensor);
        ctx->bokehParam.aecLuxIdx = c.lux;
        ctx->bokehParam.izoomMode = c.izoom ? 1 : 0;
        paral::bokehEffectTuningParal(ctx.get(), false);
        EXPECT_EQ(ctx->bokehParam.refocusParam.light.light_spot_strength, c.strength);
    }
    DIZJsonParser::clearJsonValues();
}

// The background saturation by lux: B1 below T1, B2 from T1 to below T2, B3 from T2 on (no
// interpolation), from the neon key with neon, the ".izoom" key in in-sensor zoom; the property
// "vendor.camera.intensity" wins. The foreground blur scale property: 6 stores 1, -1 keeps the value.
TEST(BokehParalRules, BackgroundSaturationAndForegroundBlurScale) {
    // Every case starts from a fresh context and a cleared property table, and differs in lux, the
    // neon or zoom flag, or one property. The saturation and the foreground scale are checked
    // together, so a property meant for one of them must leave the other at its usual value.
    struct Case {
        const char* what;
        float lux;
        bool neon, izoom;
        std::vector<std::pair<const char*, const char*>> properties;
        float saturation;
        int32_t foreground;  // 8 before the call
    };
    const std::vector<Case> cases = {
        {"below the first threshold", 99.5f, false, false, {}, 0.5f, 8},
        {"at the first threshold", 100.0f, false, false, {}, 1.5f, 8},
        {"just below the second", 199.5f, false, false, {}, 1.5f, 8},
        {"at the second threshold", 200.0f, false, false, {}, 2.5f, 8},
        {"neon: its own key", 15.0f, true, false, {}, 8.0f, 8},
        {"in-sensor zoom: the zoom key", 250.0f, false, true, {}, 4.5f, 8},
        {"the property wins", 99.5f, false, false, {{"vendor.camera.intensity", "0.75"}}, 0.75f, 8},
        {"foreground scale 6 stores 1", 99.5f, false, false, {{"persist.camera.bokeh.foregroundBlurScale", "6"}}, 0.5f, 1},
        {"foreground scale 3", 99.5f, false, false, {{"persist.camera.bokeh.foregroundBlurScale", "3"}}, 0.5f, 3},
        {"foreground scale -1 keeps the value", 99.5f, false, false,
         {{"persist.camera.bokeh.foregroundBlurScale", "-1"}}, 0.5f, 8},
    };
    DIZJsonParser::clearJsonValues();
    // Two lux bounds followed by three saturations. The neon and the zoom key have the same layout
    // but other bounds and values.
    DIZJsonParser::setJsonFloats("diz.params.bokeh.backgroundsaturation", {100, 200, 0.5f, 1.5f, 2.5f}, "imx999");
    DIZJsonParser::setJsonFloats("diz.params.bokeh.neonbackgroundsaturation", {10, 20, 7, 8, 9}, "imx999");
    DIZJsonParser::setJsonFloats("diz.params.bokeh.backgroundsaturation.izoom", {300, 400, 4.5f, 5.5f, 6.5f}, "imx999");
    // The property table is consulted while this process-wide switch is on. It is turned off again
    // after the loop so that later tests do not pick up properties.
    g_PropEnableFlag = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dizandroid::clearProperties();
        for (const auto& [k, v] : c.properties) dizandroid::setProperty(k, v);
        auto ctx = context();
        auto& p = ctx->bokehParam;
        std::snprintf(p.sensorName, sizeof(p.sensorName), "%s", "imx999");
        p.aecLuxIdx = c.lux;
        p.neonEnable = c.neon ? 1 : 0;
        p.izoomMode = c.izoom ? 1 : 0;
        // A starting value that none of the property cases writes, so an unchanged 8 means the
        // field was left alone.
        p.refocusParam.foregroundBlurScale = 8;
        paral::bokehEffectTuningParal(ctx.get(), false);
        EXPECT_FLOAT_EQ(p.bgsaturation, c.saturation);
        EXPECT_EQ(p.refocusParam.foregroundBlurScale, c.foreground);
    }
    g_PropEnableFlag = false;
    dizandroid::clearProperties();
    {
        auto ctx = context();
        // A sensor none of the keys was set for. With no table and no property the field stays at
        // the 0 of the fresh context.
        std::snprintf(ctx->bokehParam.sensorName, sizeof(ctx->bokehParam.sensorName), "%s", "imx000");
        paral::bokehEffectTuningParal(ctx.get(), false);
        EXPECT_FLOAT_EQ(ctx->bokehParam.bgsaturation, 0.0f) << "no key";
    }
    DIZJsonParser::clearJsonValues();
}

// Neon light spot values, neon blur values and an ordinary light spot table are all present, and
// the neon ones have to be taken. The call is made for day and night, because a neon list may hold
// one value for each.
TEST(BokehParalRules, NeonValuesWinOverTheOtherKeys) {
    DIZJsonParser::clearJsonValues();
    DIZJsonParser::setJsonInts("diz.params.bokeh.llhdr.neon.lightSpotStrength", {40, 41, 42}, "imx999");
    DIZJsonParser::setJsonInts("diz.params.bokeh.llhdr.neon.blurIntensity", {70, 90}, "imx999");
    // At lux 0 this ordinary table would give 80. The expected 40 can therefore come from the neon
    // key alone.
    DIZJsonParser::setJsonFloats("diz.params.bokeh.lightspotstrength", {100, 200, 300, 400, 80, 60, 40, 20}, "imx999");
    for (bool night : {false, true}) {
        auto ctx = context();
        std::snprintf(ctx->bokehParam.sensorName, sizeof(ctx->bokehParam.sensorName), "%s", "imx999");
        ctx->bokehParam.neonEnable = 1;
        ctx->bokehMetaData.orientation = 270;
        paral::bokehEffectTuningParal(ctx.get(), night);
        const auto& p = ctx->bokehParam;
        EXPECT_EQ(p.refocusParam.light.light_spot_strength, 40) << "three values: element 0 at night too";
        // Two values are read as day and night: 70 without the night flag, 90 with it. The
        // three-value list above is not read that way and stays with its first element.
        EXPECT_EQ(p.refocusParam.focus.blur_intensity, night ? 90 : 70);
        EXPECT_EQ(p.refocusParam.light.trigger_light_spot_bright, 5);
        EXPECT_FLOAT_EQ(p.refocusParam.light.lightSpotSaturation, 3.5f);
        // The tuning also passes the capture's orientation on from the metadata to the camera
        // extension. 270 is set before the call and has to arrive unchanged.
        EXPECT_EQ(p.cameraExtension.orientation, 270);
    }
    DIZJsonParser::clearJsonValues();
}

// imx362, imx586 and s5k3m5 take rows 3, 2 and 4 of the library table and refocus mode 1, each
// with its line (s5k3m5 shares imx586's); other sensors keep the row. In the rear self-portrait
// the neon keys are the ".rearself" ones.
TEST(BokehParalRules, SensorRowsAndRearSelfNeonKeys) {
    // The first half checks which library row a sensor gets when no JSON is present. The second
    // half checks the neon keys in the four combinations of rear self-portrait and night.
    DIZJsonParser::clearJsonValues();
    struct Row {
        const char* sensor;
        int row;
        const char* line;
    };
    const Row rows[] = {{"imx362", 3, "this is imx362_s5k2t7sxPortrait"},
                        {"imx586", 2, "this is imx586_Gc5035Portrait"},
                        {"s5k3m5", 4, "this is imx586_Gc5035Portrait"},
                        {"imx999", -1, nullptr}};
    for (const auto& [sensor, row, line] : rows) {
        SCOPED_TRACE(sensor);
        auto ctx = context();
        std::snprintf(ctx->bokehParam.sensorName, sizeof(ctx->bokehParam.sensorName), "%s", sensor);
        LogMasksOn masks;
        LogCapture log;
        paral::bokehEffectTuningParal(ctx.get(), false);
        const std::vector<LogLine> lines = log.take();
        // The field starts as null in the fresh context, so null for imx999 means that the tuning
        // did not choose a row. For the others it has to be the very entry of the library table,
        // compared by address.
        EXPECT_EQ(ctx->bokehLibRow, row < 0 ? nullptr : bokehLibRow(row));
        EXPECT_EQ(ctx->bokehParam.refocusParam.focus.refocus_mode, row < 0 ? 0 : 1);
        // Both texts are looked for in each pass, so a sensor that logs the other sensor's line,
        // or logs its own twice, fails as well.
        for (const char* text : {"this is imx362_s5k2t7sxPortrait", "this is imx586_Gc5035Portrait"})
            EXPECT_EQ(linesAt(lines, "INFO", text), line != nullptr && std::strcmp(line, text) == 0 ? 1u : 0u) << text;
    }
    DIZJsonParser::clearJsonValues();
    DIZJsonParser::setJsonInts("diz.params.bokeh.llhdr.neon.lightSpotStrength", {40, 41}, "imx999");
    DIZJsonParser::setJsonInts("diz.params.bokeh.llhdr.neon.rearself.lightSpotStrength", {55, 66}, "imx999");
    // No plain neon blur key is stored. Outside the rear self-portrait the blur therefore ends at
    // 100, which also shows that the rear-self values are not borrowed.
    DIZJsonParser::setJsonInts("diz.params.bokeh.llhdr.neon.rearself.blurIntensity", {71, 91}, "imx999");
    for (int rearSelf : {0, 1}) {
        // The tuning reads this mode from a process-wide variable, not from the context, so the
        // test sets it directly. It has to be put back to 0 after the loops.
        paral::rearSelfMode = rearSelf;
        for (bool night : {false, true}) {
            SCOPED_TRACE("rear self " + std::to_string(rearSelf) + (night ? " night" : " normal"));
            auto ctx = context();
            std::snprintf(ctx->bokehParam.sensorName, sizeof(ctx->bokehParam.sensorName), "%s", "imx999");
            ctx->bokehParam.neonEnable = 1;
            paral::bokehEffectTuningParal(ctx.get(), night);
            const auto& p = ctx->bokehParam;
            // The day value is element 0 and the night value element 1: 40 and 41 from the plain
            // key, 55 and 66 from the rear-self key.
            EXPECT_EQ(p.refocusParam.light.light_spot_strength, rearSelf ? (night ? 66 : 55) : (night ? 41 : 40));
            EXPECT_EQ(p.refocusParam.focus.blur_intensity, rearSelf ? (night ? 91 : 71) : 100);
        }
    }
    paral::rearSelfMode = 0;
    DIZJsonParser::clearJsonValues();
}

}  // namespace

namespace {

// Blur intensity of an application blur value with a library row whose every level is 50.
TEST(BokehParalRules, BlurStrength) {
    // The context keeps just a pointer to the row, so the row has to outlive each case's context.
    // It is filled once, before the loop.
    static BokehLib row{};
    row.id = 1;
    for (BokehBlurParam* t : {&row.halfPortraitBlur, &row.fullPortraitBlur}) {
        for (int r = 0; r < 13; ++r) {
            (*t)[r].sceneType = r == 0 ? kBokehFaceScene : kBokehObjectScene;
            // The third number of a point is its blur intensity. With 50 in every point, the level
            // part of the formula is a constant and the cases can concentrate on the ratio.
            for (auto& point : (*t)[r].param) point = {0, 100000, 50};
        }
    }
    struct Case {
        const char* what;
        const char* sensor;
        int32_t portraitMode, appSets, focal, bv;
        // Pairs of a blur level and a ratio. A -1 followed by a focal length opens a section of
        // pairs for that length: in the first case level 60 with ratio 0.9 applies to focal length
        // 35, and the pairs before the -1 form the default part.
        std::vector<float> levels;  // empty: no level table
        std::vector<float> ratio;   // empty: no ratio key
        int32_t intensity;
        std::vector<std::string> lines;  // the ratio and result lines after the sensor line
        int32_t mode = 0x8011;
        std::vector<int32_t> izoomEnable = {};  // "com.diz.params.bokehlevel.izoom.enable", empty: none
        bool izoomLevels = false;               // the level table under its ".izoom" key
    };
    const std::vector<Case> cases = {
        // temp = trunc(bv / 10 x 50); intensity = trunc(ratio x temp x bv / 10)
        // (0.9 is the float 0.899999976: 2204.99 truncates to 2204.)
        {"section of focal length 35", "imx999", 2, 1, 35, 70, {80, 1.0f, 40, 0.8f, -1, 35, 60, 0.9f}, {}, 2204,
         {"tempblurIntensity param: blurlevelRatio:70.000000, count:0, blurlevelRatio:0.900000",
          "tempblurIntensity is 350, blur_value is 70, blurlevelRatio is 0.900000, blurIntensity is 2204"}},
        {"default part for focal length 50", "imx999", 2, 1, 50, 70, {80, 1.0f, 40, 0.8f, -1, 35, 60, 0.9f}, {}, 1960,
         {"tempblurIntensity param: blurlevelRatio:70.000000, count:1, blurlevelRatio:0.800000",
          "tempblurIntensity is 350, blur_value is 70, blurlevelRatio is 0.800000, blurIntensity is 1960"}},
        {"no listed level below: the entry after the pairs, ratio 0", "imx999", 2, 1, 0, 50, {80, 1.0f}, {}, 0,
         {"tempblurIntensity param: blurlevelRatio:50.000000, count:1, blurlevelRatio:0.000000",
          "tempblurIntensity is 250, blur_value is 50, blurlevelRatio is 0.000000, blurIntensity is 0"}},
        {"blur value 0: ratio 1, intensity 0", "imx999", 2, 1, 0, 0, {80, 1.0f}, {}, 0,
         {"tempblurIntensity is 0, blur_value is 0, blurlevelRatio is 1.000000, blurIntensity is 0"}},
        {"a blur value equal to a listed level passes it: the entry after the pairs, ratio 0", "imx999", 2, 1, 0, 40,
         {80, 1.0f, 40, 0.8f}, {}, 0,
         {"tempblurIntensity param: blurlevelRatio:40.000000, count:2, blurlevelRatio:0.000000",
          "tempblurIntensity is 200, blur_value is 40, blurlevelRatio is 0.000000, blurIntensity is 0"}},
        {"no table, imx586, app does not set: bv / 100 x level", "imx586", 2, 0, 0, 60, {}, {}, 30, {}},
        {"no table, no ratio key: 0.48", "imx999", 2, 1, 0, 100, {}, {}, 48,
         {"sensor imx999 : BLUR_LEVEL_RATIO use defalut 0.480000!!!"}},
        {"no table, ratio key", "imx999", 2, 1, 0, 100, {}, {0.3f}, 30, {}},
        // Operation mode 0x8010 takes the ".izoom" level table when its enable value is not 0.
        {"0x8010, izoom levels enabled", "imx999", 2, 1, 0, 70, {80, 1.0f, 40, 0.8f}, {}, 1960,
         {"tempblurIntensity param: blurlevelRatio:70.000000, count:1, blurlevelRatio:0.800000",
          "tempblurIntensity is 350, blur_value is 70, blurlevelRatio is 0.800000, blurIntensity is 1960"},
         0x8010, {1}, true},
        {"0x8010, izoom levels enable 0: the plain table", "imx999", 2, 1, 0, 70, {80, 1.0f, 40, 0.8f}, {}, 1960,
         {"tempblurIntensity param: blurlevelRatio:70.000000, count:1, blurlevelRatio:0.800000",
          "tempblurIntensity is 350, blur_value is 70, blurlevelRatio is 0.800000, blurIntensity is 1960"},
         0x8010, {0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DIZJsonParser::clearJsonValues();
        if (!c.levels.empty())
            DIZJsonParser::setJsonFloats(c.izoomLevels ? "com.diz.params.bokehLevel.izoom" : "com.diz.params.bokehLevel",
                                         c.levels, c.sensor);
        // The enable key spells "bokehlevel" in lower case, while the table key has "bokehLevel"
        // with a capital L. They are separate strings in the store, so the difference matters
        // here.
        if (!c.izoomEnable.empty())
            DIZJsonParser::setJsonInts("com.diz.params.bokehlevel.izoom.enable", c.izoomEnable, c.sensor);
        if (!c.ratio.empty()) DIZJsonParser::setJsonFloats("diz.params.bokeh.blurlevel.ratio", c.ratio, c.sensor);
        auto ctx = context();
        auto& p = ctx->bokehParam;
        std::snprintf(p.sensorName, sizeof(p.sensorName), "%s", c.sensor);
        p.portraitMode = c.portraitMode;
        p.isAppSetBlurintensity = c.appSets;
        p.zoomFocalLength = c.focal;
        // Mode 0x8010 is the one in which the enable value is looked at. The two zoom cases store
        // the level table under one key each, so reading the wrong key would find no table.
        p.registerOperationMode = c.mode;
        ctx->bokehLibRow = &row;
        LogMasksOn masks;
        LogCapture log;
        EXPECT_EQ(paral::bokehGetBlurStrengthParal(c.bv, ctx.get()), c.intensity);
        const std::vector<LogLine> all = log.take();
        std::vector<std::string> expected = {std::string("tempblurIntensity sensorName is ") + c.sensor};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        // The lines are gathered in two sweeps, first those beginning with "tempblurIntensity",
        // then the ones about the ratio. Their order in the list is by sweep and not by time, and
        // the expected list follows it.
        std::vector<std::string> lines;
        for (const std::string& m : bodiesAt(all, "", "tempblurIntensity")) lines.push_back(m);
        for (const std::string& m : bodiesAt(all, "", "sensor ")) {
            if (m.find("BLUR_LEVEL_RATIO") != std::string::npos) lines.push_back(m);
        }
        EXPECT_EQ(lines, expected);
    }
    DIZJsonParser::clearJsonValues();
}

}  // namespace

namespace {

// The curve value the effect tuning sets by the biggest face and sensor; a JSON curve value of
// the older generation is not read.
TEST(BokehParalRules, CurveValueByFaceAndSensor) {
    // The tuning call and the helper it relies on are both compared with the same number, so they
    // cannot drift apart. The sensor, the portrait mode and the width of the chosen face decide:
    // imx362 in mode 2 gives 1.8 for a face 150 wide and 1.1 for one 100 wide.
    struct Case {
        const char* sensor;
        int32_t portraitMode;
        std::vector<std::array<int32_t, 2>> faces;  // width, height
        float curve;
    };
    const std::vector<Case> cases = {
        {"imx362", 2, {{150, 150}}, 1.8f},
        {"imx586", 2, {{200, 200}}, 1.2f},
        {"imx999", 1, {{150, 10}}, 1.5f},
        {"s5k3m5", 2, {{149, 300}}, 1.8f},
        {"imx362", 1, {{100, 100}}, 1.5f},
        {"imx362", 2, {{100, 100}}, 1.1f},
        {"imx586", 2, {}, 1.1f},
        // The taller face wins over the wider earlier one; its width counts.
        {"imx586", 2, {{160, 100}, {120, 200}}, 1.1f},
        {"imx586", 2, {{120, 200}, {160, 100}}, 1.2f},
    };
    DIZJsonParser::clearJsonValues();
    dizandroid::clearProperties();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sensor) + " faces " + std::to_string(c.faces.size()));
        // A value that no case expects. If the tuning read this key, every case would come out as
        // 3.0.
        DIZJsonParser::setJsonFloats("diz.params.bokeh.curve_val", {3.0f}, c.sensor);
        auto ctx = context();
        std::snprintf(ctx->bokehParam.sensorName, sizeof(ctx->bokehParam.sensorName), "%s", c.sensor);
        ctx->bokehParam.portraitMode = c.portraitMode;
        image_metadata_t& meta = ctx->masterImage.meta;
        meta.face_num = static_cast<int32_t>(c.faces.size());
        for (size_t k = 0; k < c.faces.size(); ++k) {
            // Width and height sit at positions 2 and 3. The position of the face stays 0, as the
            // curve depends on its size.
            meta.faces[k][2] = c.faces[k][0];
            meta.faces[k][3] = c.faces[k][1];
        }
        paral::bokehEffectTuningParal(ctx.get(), false);
        EXPECT_FLOAT_EQ(ctx->bokehParam.refocusParam.light.curve_val, c.curve);
        EXPECT_FLOAT_EQ(paral::getCurveValueParal(ctx->bokehParam.sensorName, &meta,
                                                  static_cast<PortraitMode>(c.portraitMode)),
                        c.curve);
    }
    DIZJsonParser::clearJsonValues();
}

// Scene 2 is chosen above an ISO limit that depends on the sensor: 800 for imx362 and 1600 for
// imx999, both exclusive. At or below the limit the HDR type decides between 0 and 1.
TEST(BokehParalRules, SceneType) {
    struct Case {
        const char* sensor;
        int iso;
        float lux;
        int hdrType;
        std::vector<float> luxThreshold;  // empty: no key
        int scene;
    };
    const std::vector<Case> cases = {
        {"imx362", 900, 0, 0, {}, 2},   {"imx362", 800, 0, 0, {}, 0},   {"imx362", 800, 0, 4, {}, 1},
        {"imx999", 1601, 0, 1, {}, 2},  {"imx999", 1600, 0, 5, {}, 0},  {"imx362", 5000, 300, 0, {400}, 0},
        {"imx362", 100, 401, 2, {400}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sensor) + " iso " + std::to_string(c.iso) + " hdr " + std::to_string(c.hdrType));
        DIZJsonParser::clearJsonValues();
        if (!c.luxThreshold.empty())
            DIZJsonParser::setJsonFloats("diz.params.bokeh.night.scene.luxthreshold", c.luxThreshold, c.sensor);
        char sensor[33];
        std::snprintf(sensor, sizeof(sensor), "%s", c.sensor);
        EXPECT_EQ(paral::getCurrentSceneTypeParal(sensor, c.iso, c.lux, c.hdrType), c.scene);
    }
    DIZJsonParser::clearJsonValues();
}

// 57 integers: two rows replaced, the last integer ignored, row 2 kept.
TEST(BokehParalRules, JsonBlurRows) {
    // One row takes 28 integers: the scene type and nine points of three values. 57 is two rows
    // and one left over, too few for a third row, so row 2 has to keep its content.
    BokehBlurParam table{};
    table[2].param[0].blurIntensity = 77;
    std::vector<int32_t> v(57);
    // Each value equals its own index, so a field shows directly which input element it was filled
    // from.
    for (size_t k = 0; k < v.size(); ++k) v[k] = static_cast<int32_t>(k);
    paral::ParseJsonParamForBlurParamParal(v.data(), table, v.size());
    EXPECT_EQ(table[0].sceneType, 0);
    // Point 8 of row 0 starts at index 1 + 8 x 3 = 25, and its blur intensity is the third value,
    // 27.
    EXPECT_EQ(table[0].param[8].blurIntensity, 27);
    EXPECT_EQ(table[1].sceneType, 28);
    EXPECT_EQ(table[1].param[0].faceWidth, 29);
    // The second row starts at 28, so its last value is at 28 + 27 = 55.
    EXPECT_EQ(table[1].param[8].blurIntensity, 55);
    // The marker set before the call is still there, so the leftover integer at index 56 did not
    // start a new row.
    EXPECT_EQ(table[2].param[0].blurIntensity, 77);
    EXPECT_EQ(table[2].sceneType, 0);
}

}  // namespace

namespace {

// The focus rectangle chosen for the AF region (1000, 1000)-(1400, 1400) of a 4000 x 3000 master.
TEST(BokehParalRules, FocusRectangle) {
    // One AF region is run through the choice of the focus rectangle, with the rule version, the
    // faces, the touch flag, the front or rear capture mode, the portrait mode and the platform as
    // inputs. The region is 400 x 400 about the point (1200, 1200), which makes the expected
    // numbers easy to follow.
    struct Face {
        int32_t x, y, w, h;
    };
    struct Case {
        const char* what;
        bool v2;
        std::vector<Face> faces;
        int isTouch, capMode, portraitMode;
        bool md;
        std::array<int32_t, 4> rect;
        // In these cases the flag is 1 when the AF region is used because there are no faces, and
        // 0 once the faces have a say, even if the AF square is the one returned. A negative scale
        // also gives 0.
        int valid;
        int platform = 1;
        const char* scale = nullptr;  // "persist.camera.bokeh.scale"
        // The usual default of -1 cannot serve here, since -1 is itself one of the face counts
        // tested.
        int faceCount = -2;           // the metadata's count when it is not the faces listed
    };
    const std::vector<Case> cases = {
        {"no faces: halved about the centre", false, {}, 0, 2, 2, false, {1100, 1100, 200, 200}, 1},
        {"V2, no faces: halved about the centre", true, {}, 0, 2, 2, false, {1100, 1100, 200, 200}, 1},
        // The count is unsigned to the AF mapping (no shrink) and below one to the face rules.
        {"a negative face count: the region's own size", false, {}, 0, 2, 2, false, {1000, 1000, 400, 400}, 1, 1,
         nullptr, -1},
        {"V2, a negative face count", true, {}, 0, 2, 2, false, {1000, 1000, 400, 400}, 1, 1, nullptr, -1},
        // A negative focus scale divides as it is and leaves the rectangle invalid.
        {"V2, focus scale -1: invalid", true, {}, 0, 2, 2, false, {1400, 1400, -400, -400}, 0, 1, "-1"},
        {"focus scale 4: a quarter", false, {}, 0, 2, 2, false, {1150, 1150, 100, 100}, 1, 1, "4"},
        {"V2, one face outside, no touch: the face", true, {{10, 10, 50, 60}}, 0, 2, 2, false, {10, 10, 50, 60}, 0},
        {"V2, one face outside, touch: the square", true, {{10, 10, 50, 60}}, 1, 2, 2, false, {1000, 1000, 400, 400}, 0},
        {"V2, the larger of the overlapping faces", true,
         {{1100, 1100, 100, 100}, {1100, 1100, 120, 90}, {1100, 1100, 130, 140}}, 1, 2, 2, false, {1100, 1100, 130, 140}, 0},
        {"V1 front: face 0", false, {{10, 10, 50, 60}, {20, 20, 300, 300}}, 1, 3, 2, false, {10, 10, 50, 60}, 0},
        {"V2 front: the larger", true, {{10, 10, 50, 60}, {20, 20, 300, 300}}, 1, 3, 2, false, {20, 20, 300, 300}, 0},
        {"V1 portrait mode 3: up by 438", false, {}, 0, 2, 3, false, {1100, 662, 200, 200}, 1},
        {"V1 portrait mode 3 with denoise: up by 241", false, {}, 0, 2, 3, true, {1100, 859, 200, 200}, 1},
        // Rear, no touch: on platform 2 the first face wider and taller than face 0 (or than the
        // AF rectangle when face 0 is all zero), overlapping or not; elsewhere the first
        // overlapping face, else the square.
        {"V1 rear, no touch, platform 2: the first face larger than face 0", false,
         {{10, 10, 50, 60}, {20, 20, 40, 70}, {30, 30, 80, 90}, {40, 40, 200, 200}}, 0, 2, 2, false,
         {30, 30, 80, 90}, 0, 2},
        {"V1 rear, no touch, platform 2, face 0 empty: the first face larger than the AF rectangle", false,
         {{0, 0, 0, 0}, {20, 20, 40, 70}, {5, 5, 500, 450}}, 0, 2, 2, false, {5, 5, 500, 450}, 0, 2},
        {"V1 rear, no touch, platform 2, no larger face: face 0", false, {{10, 10, 50, 60}, {20, 20, 40, 70}}, 0, 2, 2,
         false, {10, 10, 50, 60}, 0, 2},
        {"V1 rear, no touch, platform 1: the first overlapping face", false,
         {{10, 10, 50, 60}, {1100, 1100, 100, 100}, {1050, 1050, 300, 300}}, 0, 2, 2, false, {1100, 1100, 100, 100}, 0},
        {"V1 rear, no touch, platform 1, none overlaps: the square", false, {{10, 10, 50, 60}, {1500, 900, 70, 80}}, 0,
         2, 2, false, {1000, 1000, 400, 400}, 0},
        {"V1 rear, touch, platform 2: the overlap rule", false, {{10, 10, 50, 60}, {1100, 1100, 100, 100}}, 1, 2, 2,
         false, {1100, 1100, 100, 100}, 0, 2},
        {"V1, one overlapping face, touch: the face", false, {{1100, 1100, 100, 100}}, 1, 2, 2, false,
         {1100, 1100, 100, 100}, 0},
        // V1 writes no rectangle when the scale is negative; 0 counts as 1 (no shrink).
        {"V1, focus scale -1: invalid", false, {}, 0, 2, 2, false, {0, 0, 0, 0}, 0, 1, "-1"},
        {"focus scale 0: as 1", false, {}, 0, 2, 2, false, {1000, 1000, 400, 400}, 1, 1, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DIZJsonParser::clearJsonValues();
        if (c.v2) DIZJsonParser::setJsonValue("com.tavro.bokeh.config.refocus.v2", "true");
        // The platform number is process-wide. It has to be set for each case, and it is put back
        // to 1 after the loop.
        setPlatform(c.platform);
        dizandroid::clearProperties();
        // The property switch is turned on just for the cases that bring a scale. The others run
        // with the built-in factor.
        g_PropEnableFlag = c.scale != nullptr;
        if (c.scale != nullptr) dizandroid::setProperty("persist.camera.bokeh.scale", c.scale);
        auto ctx = context();
        auto& cam = ctx->bokehMetaData.inputMetadata.cameraMetadata[0];
        // The field of view and the applied crop have the same size, so the region is mapped one
        // to one and the expected rectangle is in the region's own units.
        cam.fovRectIFE = {0, 0, 4000, 3000};
        cam.ifeAppliedCrop = {0, 0, 4000, 3000};
        // The region is given by its two corners and a weight, whereas the result is x, y, width
        // and height. Mixing up the two forms would turn 1400 into a width.
        ctx->bokehMetaData.focusRoi.region = {1000, 1000, 1400, 1400, 1};
        ctx->bokehMetaData.slaveMetaIndex = 1;
        auto& p = ctx->bokehParam;
        p.isTouch = c.isTouch;
        p.capMode = c.capMode;
        p.portraitMode = c.portraitMode;
        p.mdEnable = c.md;
        image_metadata_t meta{};
        // The count can be overridden independently of the faces listed. In the negative cases the
        // list is empty, so there is no face that could be used by mistake.
        meta.face_num = c.faceCount != -2 ? c.faceCount : static_cast<int32_t>(c.faces.size());
        for (size_t i = 0; i < c.faces.size(); ++i) {
            const Face& f = c.faces[i];
            meta.faces[i][0] = f.x;
            meta.faces[i][1] = f.y;
            meta.faces[i][2] = f.w;
            meta.faces[i][3] = f.h;
        }
        paral::configRefocusParamsParal(ctx.get(), &meta);
        const auto& r = p.refocusParam.focus;
        EXPECT_EQ((std::array<int32_t, 4>{r.focus_rect[0], r.focus_rect[1], r.focus_rect[2], r.focus_rect[3]}), c.rect);
        EXPECT_EQ(r.focus_rect_valid, c.valid);
        EXPECT_EQ(r.refocus_mode, 1);
        const auto& l = p.refocusParam.light;
        EXPECT_EQ((std::array<int32_t, 6>{l.setDepthLowTh1, l.depthLowTh1BlurStrength, l.setDepthLowTh2,
                                          l.depthLowTh2BlurStrength, l.spotSharpenAmount, l.spotSharpenRadius}),
                  (std::array<int32_t, 6>{1, 0, 4, 10, 150, 1}))
            << "light-spot shape defaults";
    }
    g_PropEnableFlag = false;
    dizandroid::clearProperties();
    setPlatform(1);
    DIZJsonParser::clearJsonValues();
}

// An empty field of view and a region whose maximum lies before its minimum (a division by zero
// and a negative rectangle before).
TEST(BokehParalRules, AfRegionGuards) {
    // The field of view is left empty at first. The scale to the crop would divide by its size, so
    // the region has to come through unscaled: corners 100 and 300 give a size of 200.
    CameraMetadataDIZ cam{};
    cam.ifeAppliedCrop = {0, 0, 4000, 3000};
    int32_t out[4] = {};
    paral::bokehFillAfInfoParal(cam, {100, 100, 300, 300, 1}, out, 1);
    EXPECT_EQ((std::array<int32_t, 4>{out[0], out[1], out[2], out[3]}), (std::array<int32_t, 4>{100, 100, 200, 200}));
    cam.fovRectIFE = {0, 0, 4000, 3000};
    // Both corners are swapped, which would give a width of 100 - 300 = -200. The size is held at
    // 0 instead.
    paral::bokehFillAfInfoParal(cam, {300, 300, 100, 100, 1}, out, 0);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[3], 0);
}

// The JSON blur record keeps its own copy of the library path (the last of the list, at most 127
// characters): the store's value may be replaced while the row is in use.
TEST(BokehParalRules, JsonBlurRecordKeepsItsOwnPath) {
    // Checks who owns the path string in a row built from JSON and how long that row is valid. The
    // path is 164 characters long, so the copy is cut at 127, and the list has two entries, of
    // which the last is taken.
    DIZJsonParser::clearJsonValues();
    const std::string longPath = "/odm/lib64/" + std::string(150, 'p') + ".so";
    DIZJsonParser::setJsonValue("diz.params.bokeh.blus.param.id", "7", "imx999");
    DIZJsonParser::setJsonValue("diz.params.bokeh.blus.param.path", "[\"/odm/lib64/a.so\", \"" + longPath + "\"]", "imx999");
    auto ctx = context();
    std::snprintf(ctx->bokehParam.sensorName, sizeof(ctx->bokehParam.sensorName), "%s", "imx999");
    paral::bokehEffectTuningParal(ctx.get(), false);
    ASSERT_NE(ctx->bokehLibRow, nullptr);
    EXPECT_EQ(ctx->bokehLibRow->id, 7);
    // The stored value is replaced while the context still points to the row. If the row had kept
    // a pointer into the store, the comparison below would see other text or freed memory.
    DIZJsonParser::setJsonValue("diz.params.bokeh.blus.param.path", "[\"/odm/lib64/other.so\"]", "imx999");
    EXPECT_EQ(std::string(ctx->bokehLibRow->libPath), longPath.substr(0, 127));
    EXPECT_EQ(ctx->bokehParam.refocusParam.focus.refocus_mode, 1);
    // Rebuilt per call: without the keys the record is cleared and not chosen.
    DIZJsonParser::clearJsonValues();
    auto next = context();
    std::snprintf(next->bokehParam.sensorName, sizeof(next->bokehParam.sensorName), "%s", "imx999");
    paral::bokehEffectTuningParal(next.get(), false);
    EXPECT_EQ(next->bokehLibRow, nullptr);
    EXPECT_EQ(next->bokehParam.refocusParam.focus.refocus_mode, 0);
    // The first context sees the cleared record too, so both contexts share one process-wide row.
    // A row taken from JSON is valid until the next tuning call, and nobody should keep it longer
    // than that.
    EXPECT_EQ(ctx->bokehLibRow->id, 0);
    EXPECT_EQ(ctx->bokehLibRow->libPath, nullptr);
}

// The exported face converter: faces of the detection frame scaled to the frame, down-sized to
// the tele size in operation mode 0x8010 when allowed, or mapped through the scaler crop when the
// face-coordinate key is set.
TEST(BokehParalRules, FaceConverter) {
    // The detection frame is half the size of the 2000 x 1000 image, so a face grows by 2 in each
    // direction: 100, 50, 40, 40 becomes 200, 100, 80, 80. With the tele down-size of 1000 x 500
    // as the target the factor is 1 and the numbers stay.
    struct Case {
        const char* what;
        int32_t face[4];       // on the 1000 x 500 detection frame
        bool downSize;         // tele down-size 1000 x 500
        int mode;
        // Whether the caller permits the down-size. The log line about down-scaling does not take
        // it into account: in the case where it is false, the line still says 1 while the face is
        // scaled to the full frame.
        bool allow;
        bool coordinateKey;
        std::vector<int32_t> crop;  // "com.mediatek.control.capture.scalerCropRegion"
        int fdWidth;
        std::vector<int32_t> expected;  // count, then the first face
        std::vector<std::string> lines;  // between the down-scale line and the face count line
    };
    const std::vector<Case> cases = {
        {"scaled to the frame", {100, 50, 40, 40}, false, 0x8011, true, false, {}, 1000, {1, 200, 100, 80, 80},
         {"bokeh faceROI (left,top.width,heght): (200,100,80,80)"}},
        {"down-sized in 0x8010", {100, 50, 40, 40}, true, 0x8010, true, false, {}, 1000, {1, 100, 50, 40, 40},
         {"bokeh faceROI (left,top.width,heght): (100,50,40,40)"}},
        {"down-size not allowed", {100, 50, 40, 40}, true, 0x8010, false, false, {}, 1000, {1, 200, 100, 80, 80},
         {"bokeh faceROI (left,top.width,heght): (200,100,80,80)"}},
        {"down-size only in 0x8010", {100, 50, 40, 40}, true, 0x8011, true, false, {}, 1000, {1, 200, 100, 80, 80},
         {"bokeh faceROI (left,top.width,heght): (200,100,80,80)"}},
        {"through the scaler crop", {400, 200, 40, 40}, false, 0x8011, true, true, {500, 250, 1000, 500}, 1000,
         {1, 600, 300, 160, 160},
         {"current faceCoordinateType = 1", "get metadata scalerCropRegion: <500, 250, 1000, 500>",
          "Before convert 800 400 80 80", "AFter convert 600 300 160 160",
          "bokeh faceROI (left,top.width,heght): (600,300,160,160)"}},
        {"key without a crop: scaled only", {400, 200, 40, 40}, false, 0x8011, true, true, {}, 1000, {1, 800, 400, 80, 80},
         {"current faceCoordinateType = 1", "get metadata scalerCropRegion: fail",
          "bokeh faceROI (left,top.width,heght): (800,400,80,80)"}},
        {"an empty crop converts nothing", {400, 200, 40, 40}, false, 0x8011, true, true, {500, 250, 0, 500}, 1000,
         {1, 800, 400, 80, 80},
         {"current faceCoordinateType = 1", "get metadata scalerCropRegion: <500, 250, 0, 500>",
          "bokeh faceROI (left,top.width,heght): (800,400,80,80)"}},
        {"a detection frame without a size gives no faces", {100, 50, 40, 40}, false, 0x8011, true, false, {}, 0, {0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DIZJsonParser::clearJsonValues();
        if (c.coordinateKey) DIZJsonParser::setJsonInts("com.tavro.diz.sat.portrait.repair.facecoordinatetype", {1});
        std::vector<bokehtest::Tag> tags;
        if (!c.crop.empty()) tags.push_back(bokehtest::intsTag("com.mediatek.control.capture.scalerCropRegion", c.crop));
        bokehtest::MetaRequest req(tags);
        // The new object is zero-filled, so teleDownsize stays 0 x 0 in the cases that do not set
        // it and no down-size is asked for.
        auto meta = std::make_unique<BokehMetaData>();
        meta->orientation = 90;
        meta->faceRoi.faceNum = 1;
        meta->faceRoi.fdDimensionW = c.fdWidth;
        meta->faceRoi.fdDimensionH = 500;
        meta->faceRoi.faces[0] = {uint32_t(c.face[0]), uint32_t(c.face[1]), uint32_t(c.face[2]), uint32_t(c.face[3])};
        if (c.downSize) {
            meta->teleDownsize[0] = 1000;
            meta->teleDownsize[1] = 500;
        }
        APSRECT frame{0, 0, 2000, 1000};
        image_data_t image{};
        image.width = 2000;
        image.height = 1000;
        LogMasksOn masks;
        LogCapture log;
        EXPECT_EQ(paral::bokehFillFaceInfoParal(meta.get(), &frame, &image, c.allow, c.mode, req.get()), 0);
        // Of everything logged, just messages that begin with one of these heads are kept, in the
        // order they were written. The comparison therefore covers the sequence of steps and
        // ignores unrelated lines.
        std::vector<std::string> lines;
        for (const LogLine& l : log.take()) {
            const std::optional<std::string> m = messageAt(l.text);
            for (const char* head : {"Bokeh isDownScale:", "current faceCoordinateType", "get metadata scalerCropRegion:",
                                     "Before convert", "AFter convert", "bokeh faceROI", "faceInfo.face_num="})
                if (m && m->rfind(head, 0) == 0) lines.push_back(*m);
        }
        // The expected sequence starts with the down-scale flag and ends with the face count; the
        // case's own lines go in between.
        std::vector<std::string> expectedLines = {std::string("Bokeh isDownScale:") +
                                                  (c.downSize && c.mode == 0x8010 ? "1" : "0")};
        expectedLines.insert(expectedLines.end(), c.lines.begin(), c.lines.end());
        expectedLines.push_back("faceInfo.face_num=" + std::to_string(c.expected[0]));
        EXPECT_EQ(lines, expectedLines);
        std::vector<int32_t> got = {image.meta.face_num};
        // Without faces the list holds the count alone, so it is compared with {0} and entry 0 of
        // the face array is not looked at.
        if (image.meta.face_num > 0) {
            got.insert(got.end(), image.meta.faces[0], image.meta.faces[0] + 4);
            EXPECT_EQ(image.meta.faceAngles[0], 90);
        }
        EXPECT_EQ(got, c.expected);
    }
    DIZJsonParser::clearJsonValues();
}

// The simulation overrides: each set property other than its sentinel replaces its field; the
// curve value is read as an integer (2 is the sentinel); nothing without the property switch.
TEST(BokehParalRules, SimulateModeOverrides) {
    // One property is set at a time, and all seven fields are compared afterwards. This shows that
    // the property reaches its field and also that the other six are left alone.
    struct Case {
        const char* property;
        const char* value;
        std::vector<float> fields;  // light spot, trigger, saturation, curve, amount, radius, blur
    };
    // Seven different numbers, so that a value written to the wrong field or read from the wrong
    // one cannot go unnoticed.
    const std::vector<float> loaded = {11, 12, 0.5f, 1.5f, 13, 14, 15};
    const std::vector<Case> cases = {
        {"persist.camera.bokeh.lightSpot", "7", {7, 12, 0.5f, 1.5f, 13, 14, 15}},
        {"persist.camera.bokeh.tlightSpot", "-1", loaded},
        {"persist.camera.bokeh.saturation", "0.25", {11, 12, 0.25f, 1.5f, 13, 14, 15}},
        {"persist.camera.bokeh.curveVal", "3.7", {11, 12, 0.5f, 3, 13, 14, 15}},
        {"persist.camera.bokeh.curveVal", "2.6", loaded},
        {"persist.camera.bokeh.spotAmount", "90", {11, 12, 0.5f, 1.5f, 90, 14, 15}},
        {"persist.camera.bokeh.spotRadius", "1", loaded},
        {"persist.camera.bokeh.blur_img", "40", {11, 12, 0.5f, 1.5f, 13, 14, 40}},
    };
    // Runs one override from a clean start: the property table is emptied, the fields are loaded
    // with the known values, and the result comes back as one list. It does not touch the property
    // switch, so the caller can run it with the switch on or off.
    auto run = [](const char* property, const char* value) {
        dizandroid::clearProperties();
        dizandroid::setProperty(property, value);
        auto p = std::make_unique<paral::BokehParam>();
        paral::BokehParalLight& l = p->refocusParam.light;
        l = {};
        l.light_spot_strength = 11;
        l.trigger_light_spot_bright = 12;
        l.lightSpotSaturation = 0.5f;
        l.curve_val = 1.5f;
        l.spotSharpenAmount = 13;
        l.spotSharpenRadius = 14;
        p->refocusParam.focus.blur_intensity = 15;
        paral::configSimulateModeRefocusParamsParal(p.get());
        return std::vector<float>{static_cast<float>(l.light_spot_strength), static_cast<float>(l.trigger_light_spot_bright),
                                  l.lightSpotSaturation, l.curve_val, static_cast<float>(l.spotSharpenAmount),
                                  static_cast<float>(l.spotSharpenRadius),
                                  static_cast<float>(p->refocusParam.focus.blur_intensity)};
    };
    g_PropEnableFlag = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.property) + " = " + c.value);
        EXPECT_EQ(run(c.property, c.value), c.fields);
    }
    g_PropEnableFlag = false;
    // The same property changed the light spot value in the first case. With the switch off it has
    // no effect.
    EXPECT_EQ(run("persist.camera.bokeh.lightSpot", "7"), loaded);
    dizandroid::clearProperties();
    // A null parameter block has to be accepted without a crash. There is nothing else to check.
    paral::configSimulateModeRefocusParamsParal(nullptr);
}

// The dump writer replaces a file whole (a shorter second dump leaves no tail) and leaves it at
// mode 0644.
TEST(BokehParalRules, DumpWriterReplacesTheFile) {
    // mkdtemp writes the chosen name into this array, so it has to be a writable buffer and not a
    // pointer to the literal.
    char dir[] = "/tmp/bokeh-dump-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/frame.yuv";
    const std::string first(100, 'a'), second(10, 'b');
    dumpYuvToFileParal(path.c_str(), first.data(), static_cast<unsigned>(first.size()), false);
    // The second dump is 90 bytes shorter than the first. If the file were opened without
    // truncating it, the text read back would still end in 90 letters of the first dump. The last
    // argument differs between the two calls, and the file is replaced with either value.
    dumpYuvToFileParal(path.c_str(), second.data(), static_cast<unsigned>(second.size()), true);
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, second);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask keeps the nine permission bits, since st_mode also carries the file type.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    // The file has to be gone before the next part, where a failing stat is the proof that nothing
    // was created.
    std::remove(path.c_str());

    // No data to write (a frame without planes): no file, no dump line.
    LogCapture log;
    // The size is 10 although the pointer is null, so the pointer itself has to be checked. Going
    // by the size alone would read from address 0.
    dumpYuvToFileParal(path.c_str(), nullptr, 10, false);
    EXPECT_NE(stat(path.c_str(), &st), 0);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "dumped file: " + path + " size:0"), 0u);
    // rmdir removes an empty directory, which this one is, as the first file was deleted and the
    // second call made none.
    rmdir(dir);
}

// The depth map file: the map's bytes at mode 0644, also when its descriptor is 0 (a host run
// without standard input), and closed; without the folder only the open failure is logged.
TEST(BokehParalRules, DepthMapDumpFileAndMode) {
    // The dump runs three times: without the target folder, with descriptor 0 in use, and with
    // descriptor 0 free. A temporary directory stands in for the device's root, so the logged path
    // is the device path while the file lies under the temporary one.
    char dir[] = "/tmp/bokeh-depth-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    // The root is process-wide, so the old one is kept here and put back before the directory is
    // deleted.
    const std::string savedRoot = dizfs::deviceRoot();
    dizfs::setDeviceRoot(dir);
    const std::string folder = "/data/vendor/camera_dump/bokehdump/";
    const std::string head = "P_id_size_12x5header3stride16_";
    std::vector<uint8_t> map(60);
    // Every byte is different from its neighbours, so a shifted or repeated row would show when
    // the file is compared with the map.
    for (size_t i = 0; i < map.size(); ++i) map[i] = static_cast<uint8_t>(i * 3);
    // 12 x 5 gives the 60 bytes of the buffer, and the same 60 is expected in the log as the size
    // written.
    depth_map_data_t depth{12, 5, 60, 0, map.data()};
    LogMasksOn masks;
    LogCapture log;
    // The folder does not exist yet, so the file cannot be opened. One error line names the path,
    // and the closing line about a dumped file must not follow.
    dumpDepthMapToFileParal("P", &depth, 3, 16, "T");
    {
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "depthMap.bufferLen:60"), 1u);
        EXPECT_EQ(linesAt(lines, "ERROR", "file:" + folder + head, false), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "dumped depthmap file: ", false), 0u);
    }
    const std::string mapped = std::string(dir) + folder;
    std::filesystem::create_directories(mapped);
    // Counts the open descriptors of this process by listing /proc/self/fd. The listing itself
    // holds one open while it runs, which adds the same one to both counts and cancels out.
    auto descriptors = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator{});
    };
    const auto open = descriptors();
    for (bool stdinClosed : {false, true}) {
        SCOPED_TRACE(stdinClosed ? "descriptor 0 free" : "descriptor 0 taken");
        // The copy keeps standard input alive while descriptor 0 is closed. The system hands out
        // the lowest free number, so the next file opened gets 0, a valid descriptor that a check
        // for "greater than 0" would take for a failure.
        const int saved = stdinClosed ? dup(0) : -1;
        if (stdinClosed) close(0);
        dumpDepthMapToFileParal("P", &depth, 3, 16, "T");
        // Standard input is put back straight after the dump, before the directory is listed,
        // because the listing opens a descriptor of its own and could otherwise be given number 0.
        if (stdinClosed) {
            dup2(saved, 0);
            close(saved);
        }
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(mapped)) names.push_back(e.path().filename().string());
        // The file of the first pass is removed at the end of that pass, so exactly one is
        // expected each time.
        ASSERT_EQ(names.size(), 1u);
        const std::string& name = names[0];
        EXPECT_EQ(name.rfind(head, 0), 0u) << name;
        // The start and the end of the name are compared and the part between them is left open.
        // The complete name, as found in the folder, is then looked up in the log line below.
        EXPECT_EQ(name.substr(name.size() - std::strlen("_type_depthmap_T.gray")), "_type_depthmap_T.gray");
        std::ifstream in(mapped + name, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes, std::string(map.begin(), map.end()));
        struct stat st {};
        ASSERT_EQ(stat((mapped + name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0644u);
        EXPECT_EQ(linesAt(log.take(), "INFO", "dumped depthmap file: " + folder + name + " size:60"), 1u);
        std::filesystem::remove(mapped + name);
    }
    // Taken after both passes. One descriptor left open by a dump would make this count larger
    // than the first.
    EXPECT_EQ(descriptors(), open);  // each file closed
    dizfs::setDeviceRoot(savedRoot);
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// Returns the focus region as six plain integers so that a case can compare it in one go: the
// region type, the four coordinates, then the weight. The copy fits because the record is exactly
// as large as six integers; another field in it would overrun the vector.
std::vector<int32_t> focusWords(const BokehMetaData& m) {
    std::vector<int32_t> w(6);
    std::memcpy(w.data(), &m.focusRoi, sizeof(m.focusRoi));
    return w;
}

// What the metadata step falls back to, and where it gives up, on a record filled with stale values.
TEST(BokehParalRules, MetaDataFallbacksAndFailures) {
    // Each case starts from a valid input record and removes or damages one thing. The table says
    // whether the metadata step then gives up with -1 or carries on with a fallback, and which
    // line it logs.
    const InputMetadataBokehDIZ m = bokehtest::inputMeta();
    InputMetadataBokehDIZ noCrop = m;
    // A master crop without a width makes the step look for the picture size in its own tag. The
    // other cases use the record with its crop and do not get that far.
    noCrop.cameraMetadata[0].ifeAppliedCrop.width = 0;
    // The record as raw bytes, so that it can be sent one byte short or one byte long. The size
    // has to match exactly; a longer record is refused just like a shorter one.
    const std::string whole(reinterpret_cast<const char*>(&m), sizeof(m));
    struct Case {
        const char* what;
        std::vector<bokehtest::Tag> tags;
        DIZCapMode mode;
        int rc;
        std::vector<std::pair<const char*, std::string>> lines;  // level, text
        std::vector<int32_t> focus;                             // empty: not checked
    };
    const std::vector<Case> cases = {
        {"input one byte short", {bokehtest::bytesTag("com.tavro.InputMetadataBokehDIZ", whole.data(), whole.size() - 1)},
         DIZ_CAPMODE_REAR_BOKEH, -1,
         {{"ERROR", "get meta data [com.tavro.InputMetadataBokehDIZ] entryCount:111191 fail"}}, {}},
        {"input one byte long",
         {bokehtest::bytesTag("com.tavro.InputMetadataBokehDIZ", (whole + '\0').data(), whole.size() + 1)},
         DIZ_CAPMODE_REAR_BOKEH, -1,
         {{"ERROR", "get meta data [com.tavro.InputMetadataBokehDIZ] entryCount:111193 fail"}}, {}},
        {"rear without any focus region", {bokehtest::inputTag(m)}, DIZ_CAPMODE_REAR_BOKEH, -1,
         {{"ERROR", "get meta data [com.mediatek.3afeature.afroi] entryCount:0 fail"}}, {}},
        {"rear with the platform region", {bokehtest::inputTag(m), bokehtest::intsTag("com.mediatek.3afeature.afroi", {9, 9, 10, 20, 30, 40})},
         DIZ_CAPMODE_REAR_BOKEH, 0, {{"INFO", "MTK replace af roi info: (10, 20, 30, 40)"}}, {0, 10, 20, 30, 40, 0}},
        {"focus region of seven values", {bokehtest::inputTag(m), bokehtest::focusTag({1, 100, 200, 300, 400, 1, 5})},
         DIZ_CAPMODE_REAR_BOKEH, 0, {{"INFO", "get meta data [com.tavro.af.focus.roi] entryCount:7 fail"}}, {0, 0, 0, 0, 0, 0}},
        {"no names, gain or lux", {bokehtest::inputTag(m), bokehtest::focusTag()}, DIZ_CAPMODE_REAR_BOKEH, 0,
         {{"ERROR", "get meta data [com.tavro.SensorName] fail"},
          {"INFO", "get meta data [com.tavro.ChromatixName] fail"},
          {"INFO", "com.qti.chi.statsaec.AecLux is null"}},
         {}},
        {"picture size by the default operation mode",
         {bokehtest::inputTag(noCrop), bokehtest::focusTag(),
          bokehtest::intsTag("com.tavro.bokeh.picture.size.1x", {1000, 750, 800, 600})},
         DIZ_CAPMODE_REAR_BOKEH, 0,
         {{"INFO", "com.tavro.bokeh.picture.size no data, use meta com.tavro.bokeh.picture.size.1x"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bokehtest::MetaRequest req(c.tags, c.mode);
        auto ctx = context();
        BokehMetaData& meta = ctx->bokehMetaData;
        // In the platform region case an old type is planted, so the expected 0 proves that the
        // type is written too and not just the coordinates.
        if (c.rc == 0 && !c.focus.empty() && c.focus[1] != 0) meta.focusRoi.roiType = 7;
        std::strcpy(meta.sensorName, "stale");
        std::strcpy(meta.chromatixName, "stale");
        // Old values for the names and the lux, as left by a previous capture. Without their tags
        // they have to be cleared and not carried over.
        meta.lux = 5.0f;
        LogMasksOn masks;
        LogCapture log;
        EXPECT_EQ(paral::bokehInitMetaDataParal(req.get(), &meta), c.rc);
        const std::vector<LogLine> lines = log.take();
        for (const auto& l : c.lines) EXPECT_EQ(linesAt(lines, l.first, l.second), 1u) << l.second;
        if (!c.focus.empty()) EXPECT_EQ(focusWords(meta), c.focus);
        // The extra checks are tied to the case by its text. When a case is renamed in the table,
        // the text here has to change with it, or the checks are skipped.
        if (std::string(c.what) == "no names, gain or lux") {
            // The whole array is compared, not just its first character, so no remains of "stale"
            // may be left behind the terminator.
            EXPECT_EQ(std::string(meta.sensorName, sizeof(meta.sensorName)), std::string(sizeof(meta.sensorName), '\0'));
            EXPECT_EQ(std::string(meta.chromatixName, sizeof(meta.chromatixName)), std::string(sizeof(meta.chromatixName), '\0'));
            EXPECT_EQ(meta.iso, 100);
            EXPECT_EQ(meta.lux, 0.0f);
        }
        if (std::string(c.what) == "picture size by the default operation mode") {
            // Not doubled: the 12m-crop switch is off without its JSON value.
            const auto& b = meta.inputMetadata.cameraMetadata;
            // The tag holds the master's width and height, then the slave's. Both the applied crop
            // and the field of view of each camera take them over, which makes the later mapping
            // between the two one to one.
            EXPECT_EQ(std::vector<int32_t>({b[0].ifeAppliedCrop.width, b[0].ifeAppliedCrop.height, b[1].ifeAppliedCrop.width,
                                            b[1].ifeAppliedCrop.height, b[0].fovRectIFE.width, b[0].fovRectIFE.height,
                                            b[1].fovRectIFE.width, b[1].fovRectIFE.height}),
                      std::vector<int32_t>({1000, 750, 800, 600, 1000, 750, 800, 600}));
        }
    }
}

// A front capture without its focus tag takes a box of region type 0.
TEST(BokehParalRules, FrontFocusBoxType) {
    // The front mode replaces a missing focus tag by a box of its own, so the step returns 0 where
    // a rear capture would fail.
    bokehtest::MetaRequest req({bokehtest::inputTag(bokehtest::inputMeta())}, DIZ_CAPMODE_FRONT_BOKEH);
    auto ctx = context();
    // An old type from an earlier capture. The box has to overwrite it, otherwise the region would
    // be read as the wrong kind.
    ctx->bokehMetaData.focusRoi.roiType = 7;
    EXPECT_EQ(paral::bokehInitMetaDataParal(req.get(), &ctx->bokehMetaData), 0);
    EXPECT_EQ(ctx->bokehMetaData.focusRoi.roiType, 0);
}

// 17 and 35 are the formats the converter knows. Any other value, here 20, falls back to the same
// code as 17, so the warning is the one way to tell the two apart, and it must not appear for 17.
TEST(BokehParalRules, FormatCodes) {
    LogMasksOn masks;
    LogCapture log;
    EXPECT_EQ(paral::formatVimoTvAridocParal(17), 0);
    EXPECT_EQ(paral::formatVimoTvAridocParal(35), 1);
    EXPECT_EQ(paral::formatVimoTvAridocParal(20), 0);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "WARN", "unknown format:20"), 1u);
    EXPECT_EQ(linesAt(lines, "WARN", "unknown format:17"), 0u);
}

}  // namespace
