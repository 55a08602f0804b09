// Local-HDR records, metadata back to the HAL, the inner performance hints of both generations,
// and the image dumps under the device root.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <system/camera_metadata.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <regex>
#include <thread>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZThreadGroupUtil.h"
#include "DIZTunelo.h"
#include "dizandroid/PropertyTable.h"
#include "DizPreviewDecisionTree.h"
#include "GlueScenario.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "TurboRequest.h"
#include "TurboTest.h"
#include "turbohdr/TurboHdrDumps.h"
#include "turbohdr/TurboHdrHandBack.h"
#include "turbohdr/v1/VimoTurboHdr.h"
#include "turbohdr/v1/VimoTurboHdrLocal.h"
#include "turbohdr/v1/VimoTurboHdrParams.h"
#include "turbohdr/v2/VimoTurboHdrV2.h"

using gluetest::Fixture;
using gluetest::Session;
using namespace trtest;

namespace {

// Two entries are deliberately out of range so the readers' limits show: the gyro tag has two
// values and must read as absent, and the face luma ratio of -0.5 must come out as 0. No bracket
// mode is given either, which is what makes the "bracketMode is null" line appear.
std::vector<Entry> sceneMeta() {
    return {standard<int32_t>(ANDROID_JPEG_ORIENTATION, TYPE_INT32, {270}),
            floats("com.qti.stats_control.drc_gain", {2.5f}),
            ints("com.qti.stats_control.hdr_detected", {1}),  // the least that counts
            floats("com.qti.stats_control.hdr_EV_Minus", {-11.97f}),
            ints("com.tavro.diz.feature.type", {65}),
            floats("com.tavro.gyro.data", {0.5f, 0.25f}),  // two of the three values: absent
            standard<int64_t>(ANDROID_SENSOR_EXPOSURE_TIME, TYPE_INT64, {33000000}),
            ints("com.qti.stats_control.aec_face_num", {2}),
            floats("com.tavro.aec.faceLumaRatio", {-0.5f}),
            floats("com.qti.chi.statsaec.AecLux", {321.0f}),
            ints("com.tavro.pf.colortemperature", {4800})};
}

// Reads the tag straight out of one frame's metadata. -100 stands for a missing tag; it cannot be
// mistaken for a frame index such as the 1, 2, 3 and 5 the cases expect, so a frame that was not
// written fails with a clear value.
int32_t refIndexOf(android::AlgoProcessData* data, int frame) {
    void* v = nullptr;
    size_t n = 0;
    if (android::DIZMetadata::getMetadata(data->logicMeta[frame], data->vendorTagMap, "com.tavro.capture.ref.index", &v,
                                          &n) != 0)
        return -100;
    return *static_cast<int32_t*>(v);
}

// Gives the pair in the same "3,4" form that the case table uses. A tag with fewer than two values
// counts as missing, which also keeps s[1] from being read past the end.
std::string shiftOf(android::AlgoProcessData* data, int frame) {
    void* v = nullptr;
    size_t n = 0;
    if (android::DIZMetadata::getMetadata(data->logicMeta[frame], data->vendorTagMap, "com.tavro.snapshot.outputshift",
                                          &v, &n) != 0 ||
        n < 2)
        return "none";
    const int32_t* s = static_cast<int32_t*>(v);
    return std::to_string(s[0]) + "," + std::to_string(s[1]);
}

// Lines whose message, after the logger's prefix, is exactly text.
int exactLines(const std::vector<LogLine>& lines, const std::string& text) {
    // The message starts four characters after the first "()  " of a line, the marker's own
    // length. For "fill()  CCT is null" the marker is at 4, so the comparison starts at 8 and runs
    // to the end of the line; a longer message with the same beginning does not count, nor does a
    // line without the marker.
    int n = 0;
    for (const LogLine& l : lines) {
        const size_t body = l.text.find("()  ");
        n += body != std::string::npos && l.text.compare(body + 4, std::string::npos, text) == 0 ? 1 : 0;
    }
    return n;
}

// A locked view of one plane: w x h, its pitch and rows.
DizBufferPlanes onePlane(void* data, uint32_t w, uint32_t h, uint32_t pitch, uint32_t rows) {
    // Only plane 0 is filled. The pitch is in bytes and may be larger than the visible width, and
    // the rows may exceed the visible height, so that writers can be checked for which of the two
    // they go by.
    DizBufferPlanes p;
    p.width = w;
    p.height = h;
    p.planes[0].data = data;
    p.planes[0].rowStride = pitch;
    p.planes[0].scanline = rows;
    return p;
}

// Makes the turbohdr dump folder; the answer gives a dump file's size, or "none".
std::function<std::string(const std::string&)> dumpSizes() {
    const std::string dir = android::DIZDump::getDumpPath();
    const std::string mapped = dizfs::devicePath(dir + "turbohdr");
    // Creates each parent in turn, because mkdir makes one level at a time. With "/a/b" the slash
    // at 2 makes "/a" and the end at 4 makes "/a/b". Starting at 1 skips the leading slash, and
    // the result is ignored since a level may already exist.
    for (size_t i = 1; i <= mapped.size(); ++i)
        if (i == mapped.size() || mapped[i] == '/') ::mkdir(mapped.substr(0, i).c_str(), 0755);
    // The folder is captured by value because the returned function outlives this call. Names are
    // given relative to the dump root, so a file directly under the root can be asked for as well
    // as one in "turbohdr/".
    return [dir](const std::string& name) {
        struct stat st{};
        return ::stat(dizfs::devicePath(dir + name).c_str(), &st) == 0 ? std::to_string(st.st_size) : "none";
    };
}

}  // namespace

// Runs the fill three times on one record: a full pass, one with raw-to-raw output, and one
// without the rear self switch. A second request then covers the absent tags. Settings live in
// shared state and parsed values in a shared store, so both are reset around the passes.
TEST(TurboHdrLocalHdr, FirstGenerationRecordFromTheBaseFrame) {
    using namespace android;
    DIZJsonParser::clearJsonValues();
    DIZJsonParser::setJsonValue("com.tavro.rear.self.mirror", "[1]");
    // Four values where the reader wants a different count: the list is refused whole, the default
    // line is logged with "count 4", and motionInterval stays 0 instead of becoming 3. The second
    // half gives three values and gets 3 and 4.
    DIZJsonParser::setJsonValue("com.tavro.asd.libv2.params", "[3.0, 4.0, 5.0, 6.0]");
    // Taken before either request exists and compared after both are gone. Nothing here deletes
    // the records made with new, so the final comparison also holds the request's teardown to
    // releasing them.
    const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Any).count;
    {
        Request r(3, 8, 8, sceneMeta(), {});
        r.get()->pLocalHDRMeta = new LocalHDRData();
        // The record is allocated by hand, so it is also entered in the memory trace by hand,
        // under its size. Without that the outstanding count at the end would know nothing of it.
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(r.get()->pLocalHDRMeta, sizeof(LocalHDRData)));
        // Stale values: the fill must overwrite them, which the checks for 0 on both fields show
        // later.
        r.get()->pLocalHDRMeta->maxRatio = r.get()->pLocalHDRMeta->imForceScale = 9.0f;  // left by an earlier run
        r.get()->cropRect.left = 10;
        r.get()->cropRect.bottom = 40;
        r.get()->cropList.push_back({"crop", "1"});
        r.params().setValue("rearSelfMode", "1");
        r.params().setValue("skip_rotate", "1");
        r.params().setValue("asd_scene_value", "7");
        r.get()->processDataResult.asdPipelineResult.sceneIcon = 12;
        DizBufferPlanes mask;
        mask.width = 4;
        mask.height = 2;
        // Must come before the fill, since settings left by another test, raw2raw above all, would
        // change whether the crop is taken over.
        turbohdr1::resetState();
        LogMasksOn masks;
        LogCapture log;
        fillLocalHDRData(r.get(), nullptr, &mask);
        const std::vector<LogLine> lines = log.take();
        // Each line is expected exactly once, so a reader that runs twice, or logs for several
        // frames, fails here as much as one that is silent.
        for (const char* line : {"localhdr cropRect, left: 10, top: 0, right: 0, bottom: 40",
                                 "scene: 7.000000, overexposureratio: 0.000000", "localHDRMeta.hdrDetected: 1.000000",
                                 "localHDRMeta.featureType : 65.000000", "bracketMode is null", "gyroData is null",
                                 "get asd motion param failed json count 4, use default param",
                                 "localHDRMeta.faceNum: 2.000000", "localHDRMeta.faceLumaRatio: 0.000000",
                                 "localHDRMeta.cct: 4800"})
            EXPECT_EQ(exactLines(lines, line), 1) << line;
        // The counterpart of the list above: these are the messages for absent tags, and with
        // every one of these values present none may appear. The second request, which lacks them,
        // expects the same five once each.
        for (const char* line : {"get com.tavro.rear.self.mirror fail", "get ANDROID_JPEG_ORIENTATION is null!",
                                 "hdrDetected is null", "featureType is null", "CCT is null"})
            EXPECT_EQ(exactLines(lines, line), 0) << line;
        // A reference into the request's record, not a copy. The later fills work on the same
        // object, so h shows their results without being fetched again.
        const LocalHDRData& h = *r.get()->pLocalHDRMeta;
        EXPECT_EQ(h.valid, 1);
        EXPECT_EQ(h.maskcrop.left, 10);
        EXPECT_EQ(h.maskcrop.bottom, 40);
        EXPECT_EQ(h.cropList.size(), 1u);
        EXPECT_EQ(h.jpegOrientation, 270);
        EXPECT_EQ(h.mirror, 1);
        EXPECT_EQ(h.skipRotate, 1);
        EXPECT_FLOAT_EQ(h.drcGain, 2.5f);
        EXPECT_FLOAT_EQ(h.scene, 7.0f);
        EXPECT_FLOAT_EQ(h.hdrDetected, 1.0f);
        // The expected value goes through the same adjustEvValue that the code applies, so this
        // checks that the tag is read and adjusted, and leaves the adjustment's own numbers open.
        EXPECT_FLOAT_EQ(h.hdrEVMinus, adjustEvValue(-11.97f));
        EXPECT_FLOAT_EQ(h.featureType, 65.0f);
        EXPECT_FLOAT_EQ(h.gyroDataX, 0.0f);
        EXPECT_FLOAT_EQ(h.exposureTime, 33000000.0f);
        EXPECT_FLOAT_EQ(h.motionInterval, 0.0f);  // four values: not taken
        EXPECT_EQ(h.linearMaskWidth, 4);
        EXPECT_EQ(h.linearMaskBitDepth, 16);
        EXPECT_FLOAT_EQ(h.faceNum, 2.0f);
        EXPECT_FLOAT_EQ(h.faceLumaRatio, 0.0f);
        EXPECT_FLOAT_EQ(h.luxindex, 321.0f);
        EXPECT_EQ(h.CCT, 4800);
        // Scene and AIID have different sources: 7 comes from the request's "asd_scene_value" and
        // 12 from the ASD pipeline result's sceneIcon. Distinct numbers would expose a mix-up.
        EXPECT_EQ(h.AIID, 12);
        EXPECT_EQ(h.maxRatio, 0.0f);
        EXPECT_EQ(h.imForceScale, 0.0f);
        // Raw-to-raw output keeps the crop; mode 2 of the rear self switch does not mirror.
        turbohdr1::state().settings.raw2raw = true;
        // cropRect.left is still 10. Setting the record's own value to 0 first makes the two
        // outcomes differ: a fill that copies the crop gives 10, one that leaves it alone gives 0.
        r.get()->pLocalHDRMeta->maskcrop.left = 0;
        r.params().setValue("rearSelfMode", "2");
        fillLocalHDRData(r.get(), nullptr, &mask);
        EXPECT_EQ(h.maskcrop.left, 0);
        EXPECT_EQ(h.mirror, 0);
        // Nor does a capture without the switch.
        r.params().removeValue("rearSelfMode");
        // The previous pass already left mirror at 0, so it is raised to 1 here; the 0 expected
        // afterwards then proves the fill writes the field even when the switch is absent.
        r.get()->pLocalHDRMeta->mirror = 1;
        fillLocalHDRData(r.get(), nullptr, &mask);
        EXPECT_EQ(h.mirror, 0);
        turbohdr1::resetState();
    }
    {
        // A frame without the tags, a rear self capture without its mirror switch, the intervals given;
        // no skip-rotate value (0) and no ASD scene (-1).
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::setJsonValue("com.tavro.asd.libv2.params", "[3.0, 4.0, 5.0]");
        Request r(3, 8, 8, {ints("com.tavro.BracketMode", {3}), floats("com.tavro.gyro.data", {0.5f, -0.25f, 2.0f})}, {});
        r.get()->pLocalHDRMeta = new LocalHDRData();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(r.get()->pLocalHDRMeta, sizeof(LocalHDRData)));
        r.params().setValue("rearSelfMode", "1");
        turbohdr1::resetState();
        // A size left from an earlier mask. With a null mask the fill must set both to 0 rather
        // than skip the fields, or a reader would take the record to hold a 7 x 5 mask that does
        // not exist.
        r.get()->pLocalHDRMeta->linearMaskWidth = 7;
        r.get()->pLocalHDRMeta->linearMaskHeight = 5;
        LogMasksOn masks;
        LogCapture log;
        fillLocalHDRData(r.get(), nullptr, nullptr);
        const std::vector<LogLine> lines = log.take();
        // No mask: a mask of no size.
        EXPECT_EQ(r.get()->pLocalHDRMeta->linearMaskWidth, 0);
        EXPECT_EQ(r.get()->pLocalHDRMeta->linearMaskHeight, 0);
        EXPECT_EQ(r.get()->pLocalHDRMeta->linearMaskBitDepth, 16);
        for (const char* line : {"get com.tavro.rear.self.mirror fail", "get ANDROID_JPEG_ORIENTATION is null!",
                                 "hdrDetected is null", "featureType is null", "CCT is null",
                                 "get json data, motionInterval = 3.000000, hdrInterval = 4.000000",
                                 "localHDRMeta.bracketMode : 3.000000", "scene: -1.000000, overexposureratio: 0.000000"})
            EXPECT_EQ(exactLines(lines, line), 1) << line;
        EXPECT_FLOAT_EQ(r.get()->pLocalHDRMeta->motionInterval, 3.0f);
        // Exactly the three gyro values: taken.
        EXPECT_EQ(exactLines(lines, "gyroData is null"), 0);
        EXPECT_FLOAT_EQ(r.get()->pLocalHDRMeta->gyroDataX, 0.5f);
        EXPECT_FLOAT_EQ(r.get()->pLocalHDRMeta->gyroDataY, -0.25f);
        EXPECT_FLOAT_EQ(r.get()->pLocalHDRMeta->gyroDataZ, 2.0f);
        EXPECT_EQ(r.get()->pLocalHDRMeta->skipRotate, 0);
        EXPECT_FLOAT_EQ(r.get()->pLocalHDRMeta->scene, -1.0f);
        turbohdr1::resetState();
        DIZJsonParser::clearJsonValues();
    }
    // Both requests have ended by now, so any record, copy or list still held would leave the
    // count above its starting value.
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Any).count, before);
}

TEST(TurboHdrLocalHdr, MetadataToTheHal) {
    using namespace android;
    // Registered with the types they are written in: two int32 tags and one byte tag. The sunset
    // mark is therefore read back through a uint8_t pointer and expected to have a count of 1.
    DIZVendorTags::registerTag("com.tavro.capture.ref.index", TYPE_INT32);
    DIZVendorTags::registerTag("com.tavro.snapshot.outputshift", TYPE_INT32);
    DIZVendorTags::registerTag("com.tavro.snapshot.isSunset", TYPE_BYTE);
    // base is the frame the run was built on, target the frame whose metadata goes back to the
    // HAL; in each row here that is the last one. shift is "none" or the pair, and ref is the
    // reference index expected on the target.
    struct Case {
        const char* what;
        int frames;
        int base;
        bool dol;
        std::vector<std::vector<Entry>> perFrame;
        int target;
        std::string shift;
        int32_t ref;
    };
    // The list holds a pair per frame, picked at twice the base index: base 1 reads entries 2 and
    // 3 of {1, 2, 7, 8} and gets 7,8, while base 3 would need entries 6 and 7 and gets nothing
    // from a list of two. In a two-exposure burst two frames make one reference, so bases 3 and 4
    // become 3 / 2 = 1 and 4 / 2 = 2.
    const Case cases[] = {
        {"base 2 of 6, no list, frame 2 has a shift", 6, 2, false,
         {{}, {}, {ints("com.tavro.snapshot.outputshift", {3, 4})}}, 5, "3,4", 2},
        {"base 5 of 6 (the target) without list", 6, 5, false, {}, 5, "none", 5},
        {"list entry of the base frame", 4, 1, false,
         {{}, {}, {}, {ints("com.tavro.snapshot.outputshift.list", {1, 2, 7, 8})}}, 3, "7,8", 1},
        {"list too short for the base frame", 4, 3, false,
         {{}, {}, {}, {ints("com.tavro.snapshot.outputshift.list", {1, 2})}}, 3, "none", 3},
        {"two-exposure burst, base 3", 6, 3, true, {}, 5, "none", 1},
        {"two-exposure burst, base 4: halved", 6, 4, true, {}, 5, "none", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Request r(c.frames, 8, 8, {}, {}, c.perFrame);
        r.get()->baseFrameIndex = c.base;
        // The parameter block is global and is emptied for every case, so that is2Dol from one row
        // cannot halve the reference index of the next.
        gTurboHdrParam = TurboHdrParam{};
        gTurboHdrParam.is2Dol = c.dol;
        gTurboHdrParam.isSunset = 1;
        LogMasksOn masks;
        LogCapture log;
        updateMetaInfo2HAL(r.get(), c.base);
        const std::vector<LogLine> lines = log.take();
        // Turns the table's "3,4" into the log's "3, 4". For "none" it stays empty, and the shift
        // lines are then expected not to appear.
        const std::string shown = c.shift == "none" ? "" : c.shift.substr(0, c.shift.find(',')) + ", " +
                                                           c.shift.substr(c.shift.find(',') + 1);
        // The case is recognised by the beginning of its description, so rewording that text
        // changes which log line is expected. The list's line and the single tag's line exclude
        // each other; the update line follows either source.
        const bool fromList = std::string(c.what).rfind("list entry", 0) == 0;
        EXPECT_EQ(exactLines(lines, "get snapshot outputshiftlist baseframe outputShifData " + shown),
                  fromList ? 1 : 0);
        EXPECT_EQ(exactLines(lines, "get snapshot outputShift " + shown), !fromList && !shown.empty() ? 1 : 0);
        EXPECT_EQ(exactLines(lines, "update snapshot outputShift " + shown), shown.empty() ? 0 : 1);
        EXPECT_EQ(exactLines(lines, "set sunset metadata"), 1);
        EXPECT_EQ(shiftOf(r.get(), c.target), c.shift);
        EXPECT_EQ(refIndexOf(r.get(), c.target), c.ref);
        void* s = nullptr;
        size_t count = 0;
        ASSERT_EQ(DIZMetadata::getMetadata(r.get()->logicMeta[c.target], r.get()->vendorTagMap,
                                           "com.tavro.snapshot.isSunset", &s, &count),
                  0);
        EXPECT_EQ(count, 1u);
        EXPECT_EQ(*static_cast<uint8_t*>(s), 1);
    }
    // The engine writes into the IPE frame's metadata and no sunset mark.
    Request r(4, 8, 8, {}, {}, {{}, {ints("com.tavro.snapshot.outputshift", {5, 6})}});
    // Frame 3 is set apart from the others by its qbcMode and is also named by "ref_frame_index".
    // The shift sits on base frame 1, and both it and the reference index 1 must arrive on frame
    // 3.
    for (int i = 0; i < 4; ++i) r.get()->dizInputBuff[i].qbcMode = i == 3 ? 2 : 1;
    r.get()->baseFrameIndex = 1;
    r.params().setValue("ref_frame_index", "3");
    // The engine is one shared instance, so the flag is set rather than assumed: with it on, the
    // reference index would be 1 / 2 = 0 if halved as in the cases above.
    TurboRaw::getInstance()->is2Dol = false;
    LogMasksOn masks;
    LogCapture log;
    TurboRaw::getInstance()->updateMetaInfo2HAL(r.get(), 1);
    EXPECT_EQ(exactLines(log.take(), "set sunset metadata"), 0);
    EXPECT_EQ(shiftOf(r.get(), 3), "5,6");
    EXPECT_EQ(refIndexOf(r.get(), 3), 1);
    void* s = nullptr;
    // A result other than 0 is how a missing tag is told, so this asserts that the engine left no
    // sunset mark.
    EXPECT_NE(DIZMetadata::getMetadata(r.get()->logicMeta[3], r.get()->vendorTagMap, "com.tavro.snapshot.isSunset", &s), 0);
}

TEST(TurboHdrLocalHdr, EngineMetadataUpdateReplacesTheZslCopy) {
    using namespace android;
    DIZJsonParser::clearJsonValues();
    DIZJsonParser::setJsonValue("com.tavro.diz.zslexif.enable", "[1]");
    const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Any).count;
    {
        Request r(2, 8, 8, {}, {});
        TurboRaw* e = TurboRaw::getInstance();
        // Called twice with the key on and no bracket mode given. Each call leaves a copy in the
        // request, and the one from the first call must be released when the second is stored; the
        // trace count at the end shows a copy that was dropped without release.
        e->updateMetaInfo(r.get());
        camera_metadata* first = r.get()->zslMetadata;
        EXPECT_NE(first, nullptr);
        e->updateMetaInfo(r.get());
        EXPECT_NE(r.get()->zslMetadata, nullptr);
        // A bracket mode that does not keep the exif copy: the call must release the held one and
        // leave null, not just refrain from making another.
        r.params().setValue("decision_bracket_mode", "3");
        e->updateMetaInfo(r.get());
        EXPECT_EQ(r.get()->zslMetadata, nullptr);
        // Back to a mode that copies, now with 10-bit output requested. The same call must also
        // leave the output format, the "turboraw_enable" mark and need2IPE on the request.
        r.params().setValue("decision_bracket_mode", "26");
        r.params().setValue("10bits_enable", "true");
        e->updateMetaInfo(r.get());
        EXPECT_EQ(r.params().getValue("ipe_output_buffer_format"), "2141391882");
        EXPECT_EQ(r.params().getValue("turboraw_enable"), "1");
        EXPECT_EQ(r.get()->need2IPE, 1);
    }
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Any).count, before);
}

// The ZSL exif copy of both generations' completions: frame 0's metadata (not frame 1's) copied
// or cleared by the key and the bracket mode (bracket 0 copies on the engine only), left alone
// without the key; the copy held before never leaks.
TEST(TurboHdrLocalHdr, ZslExifCopyByKeyAndBracket) {
    using namespace android;
    struct Case {
        const char* key;  // null: absent
        int bracket;
        bool bracketZero;
        const char* expected;  // "copy", "none" or "kept"
    };
    // With the key on, brackets 25, 26 and 27 copy, 24 does not, and 0 depends on the flag. A key
    // of 0 clears the held copy, whereas an absent key leaves it as it was. In "[1, 0]" the first
    // value decides.
    const Case cases[] = {
        {"[1]", 26, false, "copy"}, {"[1]", 25, true, "copy"},  {"[1]", 27, false, "copy"},
        {"[1]", 0, false, "none"},  {"[1]", 0, true, "copy"},   {"[1]", 24, true, "none"},
        {"[0]", 26, true, "none"},  {nullptr, 26, true, "kept"}, {"[1, 0]", 26, false, "copy"},
    };
    const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Any).count;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key != nullptr ? c.key : "absent") + " bracket " + std::to_string(c.bracket) +
                     (c.bracketZero ? " engine" : " first generation"));
        DIZJsonParser::clearJsonValues();
        if (c.key != nullptr) DIZJsonParser::setJsonValue("com.tavro.diz.zslexif.enable", c.key);
        // Frames' values differ: the copy carries frame 0's.
        Request r(2, 8, 8, {}, {},
                  {{ints("com.tavro.diz.feature.type", {65})}, {ints("com.tavro.diz.feature.type", {66})}});
        r.params().setValue("decision_bracket_mode", std::to_string(c.bracket));
        // A copy held from before: replaced, released or kept.
        r.get()->zslMetadata = DIZMetadata::copyMetadata(r.get()->logicMeta[1]);
        // Kept to compare addresses afterwards. The held copy is made from frame 1, whose feature
        // type is 66, so a fresh copy of frame 0 differs from it in content too.
        camera_metadata* held = r.get()->zslMetadata;
        turbohdr::zslExifCopy(r.get(), c.bracketZero);
        camera_metadata* now = r.get()->zslMetadata;
        // The outcome is read from the pointer: null means released without replacement, the same
        // address means untouched, another address means a new copy. Only the last is opened, to
        // see that it carries frame 0's 65.
        const std::string got = now == nullptr ? "none" : (now == held ? "kept" : "copy");
        EXPECT_EQ(got, c.expected);
        if (got == "copy") {
            void* v = nullptr;
            ASSERT_EQ(DIZMetadata::getMetadata(now, r.get()->vendorTagMap, "com.tavro.diz.feature.type", &v), 0);
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(*static_cast<const int32_t*>(v), 65);
        }
    }
    DIZJsonParser::clearJsonValues();
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Any).count, before);
}

TEST(TurboHdrLocalHdr, EngineLocalHdrDecision) {
    using namespace android;
    DIZJsonParser::clearJsonValues();
    DIZJsonParser::setJsonValue("com.tavro.diz.localhdr.enable", "[1, 0, 1]");
    TurboRaw* e = TurboRaw::getInstance();
    // The table is indexed by capture mode. From [1, 0, 1], mode 1 reads 0 and mode 2 reads 1;
    // modes 5 and 99 lie past the end and count as off, without reading beyond the list.
    for (const auto& [mode, expected] : std::vector<std::pair<int, bool>>{{1, false}, {2, true}, {5, false}, {99, false}}) {
        SCOPED_TRACE(mode);
        Request r(1, 8, 8, {}, {});
        r.get()->capMode = static_cast<DIZCapMode>(mode);
        EXPECT_EQ(e->isSupportLocalHDR(r.get()), expected);
    }
    // Mode 2 has it unless one of these rules it out; an absent "is_from_system_camera" counts as true.
    for (const auto& [key, value] : std::vector<std::pair<const char*, const char*>>{
             {"tilt_shift", "true"}, {"auto_composition_enable", "true"}, {"high_pic_size_enable", "1"},
             {"is_from_system_camera", "false"}}) {
        SCOPED_TRACE(key);
        Request r(1, 8, 8, {}, {});
        r.get()->capMode = DIZ_CAPMODE_REAR_BOKEH;
        r.params().setValue(key, value);
        EXPECT_FALSE(e->isSupportLocalHDR(r.get()));
    }
    // The bypass property, read only with the property switch on.
    Request r(1, 8, 8, {}, {});
    r.get()->capMode = DIZ_CAPMODE_REAR_BOKEH;
    // The switch is global, so its value is put back after the checks. The first check needs it
    // off on entry: the bypass is already "1" and must be ignored. With the switch on, "1" rules
    // local HDR out and "0" allows it again.
    const bool propSwitch = g_PropEnableFlag;
    dizandroid::setProperty("persist.vendor.tavro.turbohdr.localhdr.bypass", "1");
    EXPECT_TRUE(e->isSupportLocalHDR(r.get()));
    g_PropEnableFlag = true;
    EXPECT_FALSE(e->isSupportLocalHDR(r.get()));
    dizandroid::setProperty("persist.vendor.tavro.turbohdr.localhdr.bypass", "0");
    EXPECT_TRUE(e->isSupportLocalHDR(r.get()));
    g_PropEnableFlag = propSwitch;
    dizandroid::clearProperties();
    // A table of 65 values: the first 64 are taken, mode 63 the last of them.
    DIZJsonParser::setJsonValue("com.tavro.diz.localhdr.enable", modeTable(65, 63));
    r.get()->capMode = static_cast<DIZCapMode>(63);
    EXPECT_TRUE(e->isSupportLocalHDR(r.get()));
    // The parser's values outlive this test, so the long table is taken out again.
    DIZJsonParser::removeJsonValue("com.tavro.diz.localhdr.enable");
}

TEST(TurboHdrLocalHdr, InnerHintsInOrder) {
    using namespace android;
    // Records the calls made on it instead of boosting anything. It is declared before the
    // requests because they carry its address as a decimal string in "vrms_ptr", and it has to be
    // alive for each apply and release.
    DIZTunelo client("host");
    auto hintRequest = [&](Request& r, int mode) {
        r.get()->capMode = static_cast<DIZCapMode>(mode);
        r.params().setValue("vrms_ptr", std::to_string(reinterpret_cast<intptr_t>(&client)));
        r.params().setValue("algo_inner_vrms_enable", "true");
    };
    // The call list is shared by all clients, so calls from earlier tests are dropped before an
    // exact sequence is compared.
    DIZTunelo::clearCalls();
    // First generation: rear pair active; the handle passes through "capture_request".
    turbohdr1::resetState();
    // A pair is a switch and a duration. Rear mode 2 with 300 gives action 11 for 300 ms, the
    // first entry in the sequence checked below.
    turbohdr1::state().settings.rearVrms[0] = 1;
    turbohdr1::state().settings.rearVrms[1] = 300;
    {
        Request r(1, 8, 8, {}, {});
        hintRequest(r, 2);
        addThdrInnerVrms(r.get());
        EXPECT_NE(r.params().getValue("capture_request"), "");
        removeThdrInnerVrms(r.get());
        EXPECT_FALSE(r.params().hasValue("capture_request"));
        // No client: skipped, logged.
        r.params().setValue("vrms_ptr", "0");
        LogCapture noClient;
        addThdrInnerVrms(r.get());
        EXPECT_EQ(r.params().getValue("capture_request"), "-1");
        int errors = 0;
        for (const LogLine& l : noClient.take()) errors += l.priority == ANDROID_LOG_ERROR;
        EXPECT_EQ(errors, 1);
    }
    turbohdr1::resetState();
    // Engine: TMC-callback pending, quick shot, deferred levels.
    TurboRaw* e = TurboRaw::getInstance();
    e->rearVrms[0] = 1;
    e->rearVrms[1] = 200;
    LogMasksOn masks;
    LogCapture log;
    {
        Request r(1, 8, 8, {}, {});
        hintRequest(r, 0);
        // With the callback on, apply does not start the hint but parks the request until the TMC
        // stage. Cancelling before that stage must clear the parked pointer, because the request
        // may be gone by the time a late callback arrives.
        e->tmcCallbackEnable = true;
        e->applyInnerSchedQMV(r.get(), 0);
        EXPECT_EQ(turbohdr2::state().pendingRequest.load(), r.get());
        e->cancelInnerSchedQMV(r.get(), 0);
        EXPECT_EQ(turbohdr2::state().pendingRequest.load(), nullptr);
        e->tmcCallbackEnable = false;
        // During a quick shot the apply starts nothing, yet the cancel still releases -1. The flag
        // is static and is turned off again at once, or the applies that follow would be skipped
        // too.
        DizPreviewDecisionTree::mIsQuickShot.store(true);
        e->applyInnerSchedQMV(r.get(), 0);
        e->cancelInnerSchedQMV(r.get(), 0);
        DizPreviewDecisionTree::mIsQuickShot.store(false);
        // For this job type the level decides: level 3 adds no call to the list, level 5 applies.
        // The handle is kept in a static atomic, where -1 means that no hint is running.
        r.params().setValue("capture_job_type", "1");
        r.params().setValue("job_level", "3");
        e->applyInnerSchedQMV(r.get(), 0);
        r.params().setValue("job_level", "5");
        e->applyInnerSchedQMV(r.get(), 0);
        EXPECT_GT(DizPreviewDecisionTree::mAlgoTuneloRequest.load(), 0);
        e->cancelInnerSchedQMV(r.get(), 0);
        EXPECT_EQ(DizPreviewDecisionTree::mAlgoTuneloRequest.load(), -1);
        // The rear switch off, the front pair unset: no hint, though the rear value is set.
        e->rearVrms[0] = 0;
        e->applyInnerSchedQMV(r.get(), 0);
        EXPECT_EQ(DizPreviewDecisionTree::mAlgoTuneloRequest.load(), -1);
        // The gate is closed here, so this cancel neither releases nor logs. That is why four
        // cancels in this block give three "remove the thdr action" lines.
        e->cancelInnerSchedQMV(r.get(), 0);
        e->rearVrms[0] = 1;
    }
    std::string seen;
    for (const DIZTunelo::Call& c : DIZTunelo::calls()) {
        seen += c.op + (c.op == "apply" ? "(" + std::to_string(c.action) + "," + std::to_string(c.durationMs) + ")"
                                        : "(" + std::to_string(c.handle) + ")") +
                " ";
    }
    // In order: the first generation's apply and release of handle 1; -1 for the hint that was
    // still pending; -1 for the quick shot; then the level 5 apply with action 10 and 200 ms, and
    // the release of its handle 2. The missing client, level 3 and the switched-off pair add
    // nothing.
    EXPECT_EQ(seen, "apply(11,300) release(1) release(-1) release(-1) apply(10,200) release(2) ");
    // Every end of the engine's hint is told, the quick shot's and the pending one's too.
    EXPECT_EQ(exactLines(log.take(), "remove the thdr action"), 3);
    // With the TMC callback the pending hint starts at the run's status 92, once.
    {
        Request r(1, 8, 8, {}, {});
        hintRequest(r, 0);
        e->tmcCallbackEnable = true;
        e->applyInnerSchedQMV(r.get(), 0);
        const size_t before = DIZTunelo::calls().size();
        // The callback takes the parked request out as it starts the hint. The second callback at
        // the same status finds none, so the count stays at one more than before.
        turbohdr2::processCallback(1, 92, nullptr);
        EXPECT_EQ(turbohdr2::state().pendingRequest.load(), nullptr);
        EXPECT_EQ(DIZTunelo::calls().size(), before + 1);
        turbohdr2::processCallback(2, 92, nullptr);
        ASSERT_EQ(DIZTunelo::calls().size(), before + 1);
        EXPECT_EQ(DIZTunelo::calls().back().op, "apply");
        EXPECT_GT(DizPreviewDecisionTree::mAlgoTuneloRequest.load(), 0);
        e->cancelInnerSchedQMV(r.get(), 0);
        e->tmcCallbackEnable = false;
        EXPECT_EQ(DizPreviewDecisionTree::mAlgoTuneloRequest.load(), -1);
    }
    // The engine's hints are on when the request does not name "algo_inner_vrms_enable".
    {
        Request r(1, 8, 8, {}, {});
        r.get()->capMode = static_cast<DIZCapMode>(0);
        r.params().setValue("vrms_ptr", std::to_string(reinterpret_cast<intptr_t>(&client)));
        DIZTunelo::clearCalls();
        e->applyInnerSchedQMV(r.get(), 0);
        // Read before the cancel, which resets the stored value to -1; the release recorded last
        // must name this same handle.
        const int64_t handle = DizPreviewDecisionTree::mAlgoTuneloRequest.load();
        EXPECT_GT(handle, 0);
        e->cancelInnerSchedQMV(r.get(), 0);
        ASSERT_EQ(DIZTunelo::calls().size(), 2u);
        EXPECT_EQ(DIZTunelo::calls()[0].op, "apply");
        EXPECT_EQ(DIZTunelo::calls()[0].action, 10);
        EXPECT_EQ(DIZTunelo::calls()[0].durationMs, 200);
        EXPECT_EQ(DIZTunelo::calls()[1].op, "release");
        EXPECT_EQ(DIZTunelo::calls()[1].handle, handle);
    }
    // The engine keeps its pair across registers: back to the defaults for the later tests.
    e->rearVrms[0] = e->rearVrms[1] = 0;
}

// The face-restore copy by capture mode from the list [0, 1]: a mode past it, a mode it turns off,
// a mode it turns on (face restore enabled, the run failed: no copy; then two successful runs).
TEST(TurboHdrHandBack, FaceRestoreCopyByCaptureMode) {
    using namespace android;
    DIZJsonParser::clearJsonValues();
    DIZJsonParser::setJsonValue("com.tavro.diz.params.facerestore.copy.p010.enable", "[0, 1]");
    Request r(1, 8, 8, {}, {});
    // Face restore stays enabled for all rows, so what varies is the capture mode and, at the end,
    // whether the run succeeded.
    r.get()->enabledAlgoList.push_back(DIZ_ALGO_FACE_RESTORE);
    LogMasksOn masks;
    LogCapture log;
    struct Row {
        int mode;
        const char* line;
        bool copyLine;
    };
    // Mode 2 is past the list's two values and gets the failure line with the count; mode 0 reads
    // 0 and stops; mode 1 reads 1 and goes on to the copy.
    for (const Row& row : {Row{2, "get json data com.tavro.diz.params.facerestore.copy.p010.enable failed, count:2", false},
                           Row{0, "frCopyP010[0] = 0", false}, Row{1, "frCopyP010[1] = 1", true}}) {
        // The first false says the run failed. Mode 1 still logs its copy line, but the buffer
        // field must stay null, because there is no result worth copying.
        turbohdr::faceRestoreCopy(r.get(), row.mode, false, diztag::ALGO_TURBO_HDR, false);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(exactLines(lines, row.line), 1) << row.mode;
        EXPECT_EQ(exactLines(lines, "Copy p010 for facerestore"), row.copyLine ? 1 : 0) << row.mode;
        EXPECT_EQ(r.get()->hwBuffer33928, nullptr);
    }
    // After a successful run the field holds a copy of slot 0; a later copy replaces it and the
    // request owns only the last one.
    const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
    // Two copies are made but the count rises by one: the second call has to release the first
    // buffer before the field is overwritten, or the total would be before + 2.
    for (int run = 0; run < 2; ++run) turbohdr::faceRestoreCopy(r.get(), 1, true, diztag::ALGO_TURBO_HDR, false);
    EXPECT_TRUE(DIZMemTrace::isAllocated(r.get()->hwBuffer33928, DIZMemTrace::Kind::HardwareBuff));
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, before + 1);
    DIZJsonParser::clearJsonValues();
}

// The backup copy takes as many rows and bytes as both planes hold; with either plane not
// locked (no address) nothing is copied.
TEST(TurboHdrHandBack, CopyPlaneRowsBoundsAndUnlockedPlanes) {
    using namespace android;
    std::vector<uint8_t> src(24 * 5, 7), dst(16 * 7, 0);
    DizBufferPlanes from, to;
    // The plane's braces are data, rows, pitch, in that order. The source has 5 rows of 24 bytes
    // and the destination 7 rows of 16, so each side is the smaller one in one direction.
    from.width = 20, from.height = 5, from.planes[0] = {src.data(), 5, 24};
    to.width = 12, to.height = 7, to.planes[0] = {dst.data(), 7, 16};
    DizBufferPlanes unlockedFrom = from, unlockedTo = to;
    unlockedFrom.planes[0].data = nullptr;
    unlockedTo.planes[0].data = nullptr;
    turbohdr::copyPlaneRows(unlockedFrom, to);
    // All 112 destination bytes are still 0, so the call with an unlocked source wrote nothing.
    // The next call has no destination to inspect; it just has to return.
    EXPECT_EQ(std::count(dst.begin(), dst.end(), 0), 16 * 7);
    turbohdr::copyPlaneRows(from, unlockedTo);
    turbohdr::copyPlaneRows(from, to);
    // min(5, 7) = 5 rows and min(24, 16) = 16 bytes are copied. The whole pitch of 16 is filled
    // although the width is 12, and rows 5 and 6 keep their zeros.
    for (size_t y = 0; y < 7; ++y)
        EXPECT_EQ(std::count(dst.begin() + y * 16, dst.begin() + y * 16 + 16, 7), y < 5 ? 16 : 0) << y;
}

// Each dump is bracketed by its begin and end lines, also with nothing to write.
TEST(TurboHdrDumps, BeginAndEndLines) {
    using namespace android;
    LogMasksOn masks;
    LogCapture log;
    std::vector<DizBufferPlanes> none;
    struct Row {
        const char* what;
        std::function<void()> dump;
    };
    for (const Row& r : {Row{"input", [&] { inputDump(nullptr, none); }}, Row{"output", [] { outputDump(nullptr, false); }},
                         Row{"spotlight", [] { spotlightImgDump(nullptr, false); }}}) {
        r.dump();
        // Taking the lines also empties the capture, which is why each dump can be expected to
        // show exactly one begin and one end line.
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(exactLines(lines, "begin dump"), 1) << r.what;
        EXPECT_EQ(exactLines(lines, "end dump"), 1) << r.what;
    }
}

TEST(TurboHdrDumps, NamesSizesAndBounds) {
    using namespace android;
    Fixture f;
    // The body runs in an isolated session and reports through notes. They are compared as one
    // list at the end, so adding or moving a note means changing the expected list in the same
    // place.
    const auto lines = gluetest::runIsolated(f, [](Session& s) {
        const auto size = dumpSizes();
        Request r(3, 16, 4, {}, {});
        gTurboHdrParam.src_w = 16;
        gTurboHdrParam.src_h = 4;
        setTurboHdrDumpName("P");
        std::vector<DizBufferPlanes> planes(2);  // fewer planes than frames: two files
        std::vector<uint16_t> pix(16 * 4, 7);
        planes[0].planes[0].data = pix.data();
        planes[0].planes[0].rowStride = 32;
        planes[0].planes[0].scanline = 4;
        // The file count follows the smaller of frames and planes: 3 frames with 2 planes give
        // files 00 and 01 and no 02. Each is 16 x 4 pixels of 2 bytes, or 128; the second plane is
        // left unset and its file still has the full size.
        inputDump(r.get(), planes);
        s.note(size("turbohdr/P_turbohdr_16x4_00_100.raw") + " " + size("turbohdr/P_turbohdr_16x4_01_101.raw") + " " +
               size("turbohdr/P_turbohdr_16x4_02_102.raw"));
        // A plane smaller than the frame: only what the plane holds.
        planes[0].planes[0].scanline = 2;
        setTurboHdrDumpName("Q");
        // Two rows of 32 bytes remain, so the file has 64 bytes although its name still says 16x4.
        // A new stem for each step keeps an earlier file from being measured by mistake.
        inputDump(r.get(), planes);
        s.note(size("turbohdr/Q_turbohdr_16x4_00_100.raw"));
        // A frame of one row: that row.
        planes[0].planes[0].scanline = 4;
        gTurboHdrParam.src_h = 1;
        setTurboHdrDumpName("R");
        inputDump(r.get(), planes);
        s.note(size("turbohdr/R_turbohdr_16x1_00_100.raw"));
        gTurboHdrParam.src_h = 4;
        // A title naming a path falls back to the time; a name too long for the buffer skips.
        setTurboHdrDumpName("../evil");
        // Only the absence of a slash is checked, as the fallback name depends on the clock.
        s.note(std::string(turboHdrDumpName()).find('/') == std::string::npos ? "time name" : "path name");
        // 250 characters plus the folder and suffix do not fit the path buffer. The dump is
        // skipped once for each of the two planes, hence "2 skipped".
        setTurboHdrDumpName(std::string(250, 'x').c_str());
        inputDump(r.get(), planes);
        s.note(std::to_string(s.logged("file skipped")) + " skipped");
        // Engine output: P010 of pitch 64 x 4 rows, plane 1 half.
        TurboRaw* e = TurboRaw::getInstance();
        e->dumpLevel = 1;
        std::snprintf(e->mDumpName, sizeof(e->mDumpName), "E");
        TRBufferInfo b;
        std::vector<uint8_t> y(64 * 4), uv(64 * 2);
        b.outputBufferPlanes.width = 32;
        b.outputBufferPlanes.height = 4;
        // Fields in order are data, rows and pitch. The file holds whole pitches of both planes:
        // 64 * 4 + 64 * 2 = 384 bytes, not the 32 pixel width.
        b.outputBufferPlanes.planes[0] = {y.data(), 4, 64, 2, {}};
        b.outputBufferPlanes.planes[1] = {uv.data(), 2, 64, 2, {}};
        e->dumpImageInfo(r.get(), b, 2);
        e->dumpImageInfo(r.get(), b, 5);
        s.note(size("turbohdr/E_turbohdr_32x4_out_face.p010_lsb"));
        std::vector<uint16_t> m(4 * 2, 1000);
        b.linearMaskBufferPlanes.width = 4;
        b.linearMaskBufferPlanes.height = 2;
        b.linearMaskBufferPlanes.planes[0] = {m.data(), 2, 8, 2, {}};
        e->dumpImageInfo(r.get(), b, 3);
        // The raw mask is 4 x 2 values of 2 bytes, 16 in all. The picture's size depends on its
        // compression, so only its existence is noted. Both files lie in the dump root, not in the
        // "turbohdr" folder.
        s.note(size("turbohdr_E_linearmask_4x2.data") + " png " +
               (size("turbohdr_E_linearmask_4x2.png") != "none" ? "written" : "missing"));
        e->dumpLevel = 0;
        e->dumpImageInfo(r.get(), b, 2);
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"128 128 none", "64", "32", "time name", "2 skipped", "384", "16 png written"}));
}

// The other writers: first-generation spotlight and RAW output, the engine's inputs (named from the
// buffer's description, at most 20 frames), its spotlight by switch, and the local-HDR debug switch
// alone opening the engine's dumps.
TEST(TurboHdrDumps, SpotlightRawOutputAndEngineKinds) {
    using namespace android;
    Fixture f;
    f.propEnable = true;
    // Set on the fixture, before the session starts. The engine's localHdrDebug is a separate
    // field, which the body turns on and off by hand.
    f.properties = {{"tavro.diz.debug.localhdr", "1"}};
    const auto lines = gluetest::runIsolated(f, [](Session& s) {
        const auto size = dumpSizes();
        gTurboHdrParam.src_w = 6;
        gTurboHdrParam.src_h = 4;
        setTurboHdrDumpName("S");
        std::vector<uint8_t> bytes(64 * 8, 3);
        DizBufferPlanes img = onePlane(bytes.data(), 5, 3, 64, 8);
        // The flag chooses the dimensions: the plain dump uses the global 6 x 4 and has 48 bytes,
        // the cropped one the image's own 5 x 3 and has 30. The pitch of 64 bytes does not enter
        // either size.
        spotlightImgDump(&img, false);
        spotlightImgDump(&img, true);
        s.note(size("turbohdr/S_turbohdr_6x4.gray16") + " " + size("turbohdr/S_turbohdr_5x3.crop.gray16"));
        img.planes[0].rowStride = 24;
        img.planes[0].scanline = 5;
        // The RAW output goes by the plane instead: 24 bytes x 5 rows = 120, while the name
        // carries the visible 5x3.
        outputDump(&img, true);
        s.note(size("turbohdr/S_turbohdr_5x3_out_face.raw"));
        // 21 frames of 6 x 4: the cap of 20 in both generations.
        Request r(21, 6, 4, {}, {});
        std::vector<DizBufferPlanes> planes(21);
        inputDump(r.get(), planes);
        // Index 19 is the twentieth file and exists with 6 x 4 x 2 = 48 bytes; index 20 must be
        // missing.
        s.note(size("turbohdr/S_turbohdr_6x4_19_119.raw") + " " + size("turbohdr/S_turbohdr_6x4_20_120.raw"));
        TurboRaw* e = TurboRaw::getInstance();
        // Level 0 would keep the engine's dumps shut, so the files noted below exist because of
        // the debug switch alone.
        e->dumpLevel = 0;
        e->localHdrDebug = 1;
        std::snprintf(e->mDumpName, sizeof(e->mDumpName), "T");
        TRBufferInfo b;
        b.inputBufferPlanes.resize(21);
        e->dumpImageInfo(r.get(), b, 1);
        s.note(size("turbohdr/T_turbohdr_6x4_00.raw") + " " + size("turbohdr/T_turbohdr_6x4_19.raw") + " " +
               size("turbohdr/T_turbohdr_6x4_20.raw"));
        b.singleSpotlightImgPlanes = img;
        struct Row {
            bool rear;
            bool front;
            const char* name;
        };
        // With both switches on, the rear kind is written and the front one is not; the front kind
        // appears when it is on by itself. Each row has its own stem, so a file from the row
        // before cannot count. The size is again pitch x rows, 24 x 5 = 120.
        for (const Row& row : {Row{false, false, "X"}, Row{true, true, "R"}, Row{false, true, "F"}}) {
            std::snprintf(e->mDumpName, sizeof(e->mDumpName), "%s", row.name);
            e->spotlightEnable = row.rear;
            e->singlePortraitSpotlightEnable = row.front;
            e->dumpImageInfo(r.get(), b, 4);
            const std::string n(row.name);
            s.note(n + " " + size("turbohdr/" + n + "_spotlight_5x3.gray16") + " " +
                   size("turbohdr/" + n + "_singleportaritspotlight_5x3.gray16"));
        }
        e->spotlightEnable = false;
        e->singlePortraitSpotlightEnable = false;
        e->localHdrDebug = 0;
        // The first generation's local-HDR debug dump of the mask, under its own stem.
        r.get()->pLocalHDRMeta = new LocalHDRData();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(r.get()->pLocalHDRMeta, sizeof(LocalHDRData)));
        std::vector<uint16_t> m(4 * 2, 1000);
        DizBufferPlanes mask = onePlane(m.data(), 4, 2, 8, 2);
        fillLocalHDRData(r.get(), nullptr, &mask);
        s.note(size("LocalHDR_S_linearmask_4x2.data") + " png " +
               (size("LocalHDR_S_linearmask_4x2.png") != "none" ? "written" : "missing"));
        // A file that cannot be opened is told and skipped, by both writers.
        const std::string bad = DIZDump::getDumpPath() + "nodir/x.raw";
        // The folder "nodir" is not created anywhere here, so opening the file fails. Each of the
        // two writers must log the same line and return, giving a count of 2 and no file.
        vimo_SN_dumraw(nullptr, bad.c_str(), 4, 2);
        e->dumpOutImage(img.planes[0], img.planes[1], bad.c_str(), 4, 2);
        s.note(std::to_string(s.loggedLine("the filename = " + bad + " is not exist")) + " " + size("nodir/x.raw"));
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"48 30", "120", "48 none", "48 48 none", "X none none", "R 120 none",
                                               "F none 120", "16 png written", "2 none"}));
}

// First generation: the gate over both pairs (switch on and value above 0), the action and value
// by capture mode, the action property over both, and the handle released at the end.
TEST(TurboHdrLocalHdr, FirstGenerationHintByModeAndGate) {
    using namespace android;
    DIZTunelo client("host");
    // Each pair is a switch and a duration in ms. calls is the complete expected record, so an
    // empty string means that not even a release was made.
    struct Case {
        int rear[2];
        int front[2];
        int mode;
        const char* enable;  // null: absent
        const char* action;
        const char* calls;
    };
    // One pair with its switch on and a value above 0 opens the gate; {1, 0} with {0, 150} does
    // not, since neither pair has both. Modes 0 and 2 then use the rear value and mode 1 the front
    // one. Mode 5 starts nothing but still releases -1, unless the action property is set, which
    // applies for 8000 ms in place of the pair's value.
    const Case cases[] = {
        {{1, 300}, {0, 0}, 0, "true", "", "apply(10,300) release(1) "},
        {{0, 300}, {1, 150}, 1, "true", "", "apply(10,150) release(1) "},
        {{1, 300}, {1, 150}, 2, "true", "", "apply(11,300) release(1) "},
        {{1, 0}, {0, 150}, 0, "true", "", ""},
        // The front switch on with no value, and a negative switch that still counts as on.
        {{0, 300}, {1, 0}, 1, "true", "", ""},
        {{0, 300}, {-1, 150}, 1, "true", "", "apply(10,150) release(1) "},
        {{-1, 300}, {0, 150}, 0, "true", "", "apply(10,300) release(1) "},
        {{1, 300}, {1, 150}, 0, "false", "", ""},
        {{1, 300}, {0, 0}, 0, nullptr, "", ""},
        {{1, 300}, {0, 0}, 5, "true", "", "release(-1) "},
        {{0, 0}, {1, 1}, 5, "true", "boost_capture", "apply(boost_capture,8000) release(1) "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + c.action + " rear " + std::to_string(c.rear[0]) + "," +
                     std::to_string(c.rear[1]) + " front " + std::to_string(c.front[0]) + "," + std::to_string(c.front[1]));
        turbohdr1::resetState();
        turbohdr1::Settings& st = turbohdr1::state().settings;
        st.rearVrms[0] = c.rear[0];
        st.rearVrms[1] = c.rear[1];
        st.frontVrms[0] = c.front[0];
        st.frontVrms[1] = c.front[1];
        // Written in every round, also when empty, because a property set for one case would
        // otherwise override the action of the next.
        dizandroid::setProperty("persist.camera.diz.vrms.action.beforeProcess", c.action);
        DIZTunelo::clearCalls();
        Request r(1, 8, 6, {}, {});
        r.get()->capMode = static_cast<DIZCapMode>(c.mode);
        r.params().setValue("vrms_ptr", std::to_string(reinterpret_cast<intptr_t>(&client)));
        // An absent key is left out rather than set to a default: this generation then gives no
        // hint, while the engine treats the same absence as on.
        if (c.enable != nullptr) r.params().setValue("algo_inner_vrms_enable", c.enable);
        LogMasksOn masks;
        LogCapture log;
        addThdrInnerVrms(r.get());
        // Taken before the removal, so the error count further down judges the start of the hint
        // alone.
        const std::vector<LogLine> lines = log.take();
        removeThdrInnerVrms(r.get());
        std::string seen;
        for (const DIZTunelo::Call& call : DIZTunelo::calls()) {
            seen += call.op + "(" +
                    (call.op == "apply" ? (call.actionName.empty() ? std::to_string(call.action) : call.actionName) + "," +
                                              std::to_string(call.durationMs)
                                        : std::to_string(call.handle)) +
                    ") ";
        }
        EXPECT_EQ(seen, c.calls);
        // Holds for a closed gate as well: no handle, not even "-1", may remain on the request
        // after the removal.
        EXPECT_FALSE(r.params().hasValue("capture_request"));
        // With a client, the only error-level line is the action property's.
        int errors = 0, action = 0;
        for (const LogLine& l : lines) {
            errors += l.priority == ANDROID_LOG_ERROR;
            action += l.priority == ANDROID_LOG_ERROR && l.text.find("Apply VRMS action boost_capture") != std::string::npos;
        }
        // Equal counts mean that no other error was logged; the next check then fixes that count
        // at 1 with the property set and 0 without.
        EXPECT_EQ(errors, action);
        EXPECT_EQ(action, c.action[0] != '\0' ? 1 : 0);
    }
    dizandroid::setProperty("persist.camera.diz.vrms.action.beforeProcess", "");
    turbohdr1::resetState();
    DIZTunelo::clearCalls();
}

// At the SDK's TMC stage (status 92) a boosted job moves each SDK thread to the camera background
// group once; other stages, and a job without the boost, move none.
TEST(TurboHdrLocalHdr, TmcStageMovesEachBoostedSdkThreadOnce) {
    using namespace android;
    turbohdr2::State& s = turbohdr2::state();
    const auto moves = [&](bool boost, const std::vector<long>& statuses) {
        {
            // The inner block drops the lock before any callback runs. The callbacks work with
            // this same shared state, and a std::mutex must not be locked twice by one thread.
            std::lock_guard<std::mutex> lock(s.workerLock);
            s.workers.clear();
        }
        s.l1Boost.store(boost);
        DIZThreadGroupUtil::getInstance()->clearRecords();
        for (long status : statuses) EXPECT_EQ(turbohdr2::processCallback(1, status, nullptr), 0);
        int other = 0;
        // A second thread stands in for another SDK thread with its own id. It is joined before
        // other and the records are read, so both are complete and there is no race on them.
        std::thread([&] {
            other = static_cast<int>(gettid());
            for (long status : statuses) turbohdr2::processCallback(2, status, nullptr);
        }).join();
        std::string seen;
        for (const auto& [tid, group] : DIZThreadGroupUtil::getInstance()->getRecords())
            seen += std::string(tid == static_cast<int>(gettid()) ? "this" : tid == other ? "other" : "?") + ":" +
                    std::to_string(group) + " ";
        return seen;
    };
    // Two callbacks at 92 on each thread give one record per thread, both for group 2. Statuses 91
    // and 93 on either side of it give none, nor does 92 with the boost off.
    EXPECT_EQ(moves(true, {92, 92}), "this:2 other:2 ");
    EXPECT_EQ(moves(true, {91, 93}), "");
    EXPECT_EQ(moves(false, {92}), "");
    // The state is shared with later tests: the boost goes off and the list is emptied, as it
    // holds the id of a thread that has already ended.
    s.l1Boost.store(false);
    std::lock_guard<std::mutex> lock(s.workerLock);
    s.workers.clear();
}

// The dump name is the picture title, or the host's formatted time when there is none or when the
// title would leave the dump folder.
TEST(TurboHdrDumps, DumpNameFromTheTitleOrTheTime) {
    using namespace android;
    const std::regex time("[0-9]{8}_[0-9]{6}_[0-9]{3}");
    // The cast gives all elements the type const char*; a bare nullptr among string literals would
    // leave the list's type undeducible. "../x" and "a/b" both contain a slash and must fall back
    // to the time.
    for (const char* title : {static_cast<const char*>(nullptr), "", "../x", "a/b", "cap"}) {
        SCOPED_TRACE(title != nullptr ? title : "(null)");
        // Filled beforehand so that a call that writes nothing is noticed: "old" matches neither
        // the title nor the time pattern.
        char name[64] = "old";
        turbohdr::makeDumpName(title, name, sizeof(name));
        if (title != nullptr && std::string(title) == "cap")
            EXPECT_STREQ(name, "cap");
        else
            EXPECT_TRUE(std::regex_match(name, time)) << name;
    }
}
