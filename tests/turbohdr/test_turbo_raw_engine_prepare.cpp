// The turbo raw engine's per-process preparation: reference frame, camera state and zoom mode,
// the face sets, colour matrix, scene and fog codes, and the bokeh crop records it hands over.
#include <gtest/gtest.h>

#include <system/camera_metadata.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "DIZCropUtils.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "GlueScenario.h"
#include "DIZInterfaceLog.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "TurboRequest.h"
#include "TurboTest.h"
#include "turbohdr/v2/VimoTurboHdrV2.h"

using android::TurboRaw;
using gluetest::Fixture;
using gluetest::Session;

namespace {

// TurboRaw is a singleton, so the fields one test sets stay set for the next. That is why the
// tests put back the switches and matrices they change, and why prepare() sets its own starting
// values.
TurboRaw* engine() { return TurboRaw::getInstance(); }

// The engine on platform 2 with the SDK bound.
TurboRaw* loadedEngine() {
    android::setPlatform(2);
    engine()->loadLib();
    return engine();
}

// The SDK stand-in journalling the value blocks of the parameter ids given (a JSON array).
Fixture sdkBlocks(const std::string& ids) {
    // The ids text goes unchanged into the JSON object: "[38]" gives {"block_ids": [38]}. The
    // journal line of that parameter then shows the values of the block, as in "param 38 block 1
    // 998 750 3002".
    Fixture f;
    f.controls = {{trtest::kSdk, R"({"block_ids": )" + ids + "}"}};
    return f;
}

// A face-ROI record with the faces in the platform layout and the detection space.
trtest::Entry platformFaces(uint32_t count, int32_t fdW, int32_t fdH, const std::vector<uint32_t>& face) {
    // The record is 12072 bytes, zeroed first, so a count larger than the rectangles given
    // describes empty faces after them. The face words start at 11468 and the detection width at
    // 11740, which leaves 272 bytes: at most 17 faces of four words before the sizes would
    // overwrite them.
    std::vector<uint8_t> rec(12072, 0);
    std::memcpy(rec.data() + 8, &count, 4);
    std::memcpy(rec.data() + 11468, face.data(), face.size() * 4);
    std::memcpy(rec.data() + 11740, &fdW, 4);
    std::memcpy(rec.data() + 11744, &fdH, 4);
    return trtest::bytes("com.tavro.PlatformFaceROIInfoDIZ", rec);
}

// A face-ROI record with one face in the HAL layout (x, y, width, height).
trtest::Entry halFace(int32_t x, int32_t y, int32_t w, int32_t h) {
    // This layout keeps its rectangle at 260, far before the platform one at 11468, but shares the
    // count at 8. The detection size stays 0, so the coordinates come out unscaled.
    std::vector<uint8_t> rec(12072, 0);
    const uint32_t count = 1;
    const int32_t face[4] = {x, y, w, h};
    std::memcpy(rec.data() + 8, &count, 4);
    std::memcpy(rec.data() + 260, face, sizeof(face));
    return trtest::bytes("com.tavro.diz.capture.HalInputFaceROI", rec);
}

// Plain copies of what a preparation left in the request and the engine. The first face is kept as
// text because its rectangle is released before prepare() returns.
struct Prepared {
    int base, ref, state, zoom, scene, fog, faces;
    std::string face0;
};

// Runs one preparation from a fixed start: sensor, snapshot size and an empty process area are set
// here, while lux, tripod switch, dump level and platform come from the caller. The request is
// changed by the run, so repeated calls with the same request build on one another.
Prepared prepare(trtest::Request& r) {
    TurboRaw* e = engine();
    // The engine is a singleton: another suite may have left its own sensor's tuning rows.
    std::snprintf(e->sensorName, sizeof(e->sensorName), "%s", "imx586");
    // Faces with a detection space are scaled to this size, so the expected rectangles of the
    // tests depend on 4000x3000.
    e->snapshotWidth = 4000;
    e->snapshotHeight = 3000;
    // The release has to come before the area is overwritten: mArea holds the pointers to the face
    // rectangles, and the assignment below would lose them.
    e->releaseFaceRects(20);
    e->mArea = android::TRProcessArea{};
    e->preparedProcessParam(r.get());
    const android::TRFaceParam& f = e->mArea.faces.main;
    // A dash stands for no face, which keeps it apart from a face at 0,0,0,0.
    std::string face0 = "-";
    if (f.faceNum > 0)
        face0 = std::to_string(f.pFaceRects[0].left) + "," + std::to_string(f.pFaceRects[0].top) + "," +
                std::to_string(f.pFaceRects[0].right) + "," + std::to_string(f.pFaceRects[0].bottom);
    // The base index is read back from the request, not from the engine, because the preparation
    // writes the chosen reference frame there.
    Prepared p{r.get()->baseFrameIndex, e->mArea.i32RefIndex, e->cameraState, e->mArea.zoomModeData,
               e->mArea.scene_mode, e->mArea.isFoggingScene, e->faceCount, face0};
    e->releaseFaceRects(20);
    return p;
}

}  // namespace

// The first block reuses one request and adds parameters step by step, so each check also depends
// on the values set before it. The later blocks build their own requests for zoom mode, fog code,
// face source and the copying of face metadata.
TEST(TurboRawEnginePrepare, ReferenceStateZoomAndFaces) {
    using namespace android;
    setPlatform(2);
    // 250 lies between the two lux bounds in use when the sensor has no scene tuning, which gives
    // the scene code 1 expected below.
    engine()->previewLuxIndex = 250;
    {
        trtest::Request r(4, 16, 8, {}, {});
        Prepared p = prepare(r);
        // Without a ref_frame_index parameter the reference is -2 and the base stays 0. The value
        // differs from the -1 a request can pass itself, which ends with the reference equal to
        // the base.
        EXPECT_EQ(p.ref, -2);
        EXPECT_EQ(p.base, 0);
        EXPECT_EQ(p.state, 2);
        EXPECT_EQ(p.zoom, 0);
        EXPECT_EQ(p.scene, 1);
        EXPECT_EQ(p.fog, -1);
        EXPECT_EQ(p.faces, 0);
        // Three parameters change at once: the reference moves base and ref to 3, scene 3 moves
        // the camera state from 2 to 1, and feature type 75 moves the zoom mode from 0 to 1.
        r.params().setValue("ref_frame_index", "3");
        r.params().setValue("turbo_raw_sence", "3");
        r.params().setValue("capture_feature_type", "75");
        p = prepare(r);
        EXPECT_EQ(p.base, 3);
        EXPECT_EQ(p.ref, 3);
        EXPECT_EQ(p.state, 1);
        EXPECT_EQ(p.zoom, 1);
        // An index outside the burst (the first past it) keeps the base.
        r.get()->baseFrameIndex = 1;
        // Four frames have the indices 0 to 3, so 4 is the first one outside. The base was put on
        // 1 beforehand, which tells a kept base from both the default 0 and the 3 of the run
        // before.
        r.params().setValue("ref_frame_index", "4");
        {
            // The masks are opened and the capture started just around this run, so lines of
            // earlier preparations cannot add to the count.
            LogMasksOn masks;
            LogCapture log;
            p = prepare(r);
            EXPECT_EQ(linesAt(log.take(), "ERROR", "ref_frame_index 4 outside the 4 frames: base frame 1 kept"), 1u);
        }
        EXPECT_EQ(p.base, 1);
        EXPECT_EQ(p.ref, 1);
        // Frame 0 is a reference like any other.
        r.params().setValue("ref_frame_index", "0");
        p = prepare(r);
        EXPECT_EQ(p.base, 0);
        EXPECT_EQ(p.ref, 0);
        // No reference (-1) keeps the base, unlogged.
        r.get()->baseFrameIndex = 1;
        r.params().setValue("ref_frame_index", "-1");
        r.params().setValue("quick_jpeg", "true");
        r.params().setValue("capture_feature_type", "76");
        {
            LogMasksOn masks;
            LogCapture log;
            p = prepare(r);
            EXPECT_EQ(linesAt(log.take(), "ERROR", "ref_frame_index ", false), 0u);
        }
        EXPECT_EQ(p.ref, 1);
        // With quick_jpeg and feature type 76 set, the zoom mode is 0 again after the 1 that type
        // 75 gave.
        EXPECT_EQ(p.zoom, 0);
        // Scene 4: camera state 1 only with the daytime tripod switch on.
        r.params().setValue("turbo_raw_sence", "4");
        for (bool tripod : {true, false}) {
            engine()->daytimeTripodEnable = tripod;
            EXPECT_EQ(prepare(r).state, tripod ? 1 : 2) << tripod;
        }
        // The loop ends with the switch off, and it belongs to the shared engine, so it is turned
        // on again for the code that follows.
        engine()->daytimeTripodEnable = true;
    }
    // Zoom mode 2 for feature types 49, 65, 66 and 74 and for binning zoom (platform 1, type 48,
    // operation mode 32816, no bokeh binning); 1 for type 48 otherwise.
    struct ZoomCase {
        int platform, feature;
        const char* operation;
        const char* binning;  // null: absent
        int expected;
    };
    // The last four rows start from the binning zoom row {1, 48, "32816", null} and break one
    // condition each: a bokeh binning entry, platform 2, or no operation mode. Each of these three
    // falls back from 2 to 1.
    for (const ZoomCase& z : {ZoomCase{2, 49, nullptr, nullptr, 2}, ZoomCase{2, 65, nullptr, nullptr, 2},
                              ZoomCase{2, 66, nullptr, nullptr, 2}, ZoomCase{2, 74, nullptr, nullptr, 2},
                              ZoomCase{2, 48, nullptr, nullptr, 1}, ZoomCase{1, 48, "32816", nullptr, 2},
                              ZoomCase{1, 48, "32816", "[1]", 1}, ZoomCase{2, 48, "32816", nullptr, 1},
                              ZoomCase{1, 48, nullptr, nullptr, 1}}) {
        SCOPED_TRACE(std::to_string(z.feature) + " on " + std::to_string(z.platform));
        setPlatform(z.platform);
        // The JSON values are shared by the whole process. This one must be present before
        // prepare() runs and is removed at the end of the pass, or the next row would see it.
        if (z.binning != nullptr) DIZJsonParser::setJsonValue("com.tavro.diz.support.bokeh2x.binning", z.binning);
        trtest::Request r(4, 16, 8, {}, {});
        r.params().setValue("capture_feature_type", std::to_string(z.feature));
        if (z.operation != nullptr) r.params().setValue("operation_mode", z.operation);
        EXPECT_EQ(prepare(r).zoom, z.expected);
        DIZJsonParser::removeJsonValue("com.tavro.diz.support.bokeh2x.binning");
    }
    // The last row of the table ran on platform 1, and the blocks below expect platform 2 unless
    // they set another.
    setPlatform(2);
    {
        // Faces of the platform tag scaled from the detection space; fifteen give ten.
        trtest::Request r(2, 16, 8,
                          {platformFaces(15, 1000, 750, {100, 100, 50, 50}),
                           trtest::ints("com.tavro.aec.isbigbacklightcase", {1})},
                          {});
        // The address of the entry is looked up before the run, so that the log line can be
        // checked to name this very entry and not another copy of the tag.
        void* entry = nullptr;
        DIZMetadata::getMetadata(r.get()->logicMeta[0], *r.get()->vendorTagMap, "com.tavro.PlatformFaceROIInfoDIZ", &entry);
        char address[32];
        std::snprintf(address, sizeof(address), "%p", entry);
        LogMasksOn masks;
        LogCapture log;
        const Prepared p = prepare(r);
        const std::vector<LogLine> lines = log.take();
        // Dump level 0: no per-frame sets, each frame told; the main set from the platform entry.
        EXPECT_EQ(linesAt(lines, "INFO", "MutipleFrameInfo get meta 'capture.HalInputFaceROI' fail"), 2u);
        // The line carries the address and the full length of 12072 bytes, which shows that the
        // main face set was read from the platform entry.
        EXPECT_EQ(linesAt(lines, "INFO", std::string("Meta 'PlatformFaceROIInfoDIZ' ") + address + " 12072 "), 1u);
        // The absent HAL tag is still reported as an error, although the platform tag then
        // supplies the faces.
        EXPECT_EQ(linesAt(lines, "ERROR", "get meta 'capture.HalInputFaceROI' fail"), 1u);
        EXPECT_EQ(linesAt(lines, "ERROR", "com.tavro.PlatformFaceROIInfoDIZ is null"), 0u);
        EXPECT_EQ(p.faces, 10);
        // Both axes scale by 4, as 4000 / 1000 and 3000 / 750. Left and top 100 become 400, and
        // the far edges 100 + 50 = 150 become 600.
        EXPECT_EQ(p.face0, "400,400,600,600");
        // Backlight case 1 gives fog code 1 because faces are present; without faces the same case
        // gives 0 further down.
        EXPECT_EQ(p.fog, 1);
    }
    {
        // Backlight case 10: 10 without faces, 0 with them.
        trtest::Request bare(2, 16, 8, {trtest::ints("com.tavro.aec.isbigbacklightcase", {10})}, {});
        LogMasksOn masks;
        LogCapture log;
        const Prepared p = prepare(bare);
        // Case 10 works the other way round from case 1: its code passes through when there is no
        // face and is dropped to 0 when there is one.
        EXPECT_EQ(p.fog, 10);
        // Neither face tag: both told, no faces.
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "ERROR", "get meta 'capture.HalInputFaceROI' fail"), 1u);
        EXPECT_EQ(linesAt(lines, "ERROR", "com.tavro.PlatformFaceROIInfoDIZ is null"), 1u);
        EXPECT_EQ(p.faces, 0);
        trtest::Request faced(2, 16, 8,
                              {platformFaces(1, 1000, 750, {100, 100, 50, 50}),
                               trtest::ints("com.tavro.aec.isbigbacklightcase", {10})},
                              {});
        EXPECT_EQ(prepare(faced).fog, 0);
        // Case 1 without faces, and any other case: 0.
        for (int32_t value : {1, 5}) {
            // Case 1 fails for want of a face, while case 5 is none of the handled ones. Both end
            // at 0, not at the -1 seen when the tag is absent altogether.
            trtest::Request other(2, 16, 8, {trtest::ints("com.tavro.aec.isbigbacklightcase", {value})}, {});
            EXPECT_EQ(prepare(other).fog, 0) << value;
        }
    }
    {
        // A detection space of 0 by 0 cannot give a scale factor, so the rectangle must be taken
        // as it is: 100 + 50 = 150 for both far edges.
        trtest::Request r(2, 16, 8, {platformFaces(1, 0, 0, {100, 100, 50, 50})}, {});
        EXPECT_EQ(prepare(r).face0, "100,100,150,150");
    }
    {
        // Platform 1, base 0: the platform faces come from frame 1 and are copied into the metadata
        // of frame 0, the last of the base frame's kind; a frame 0 without metadata gets no write,
        // and the faces are still read.
        setPlatform(1);
        // The last argument gives entries per frame: frame 0 has none and frame 1 has the face
        // record, so a face found here can only come from frame 1.
        trtest::Request r(2, 16, 8, {}, {}, {{}, {platformFaces(1, 0, 0, {100, 100, 50, 50})}});
        // The different qbcMode makes frame 1 another kind than the base frame 0. That leaves
        // frame 0 as the last frame of the base kind and so the target of the copy.
        r.get()->dizInputBuff[1].qbcMode = 1;
        EXPECT_EQ(prepare(r).face0, "100,100,150,150");
        void* entry = nullptr;
        // Frame 0 started without this tag, so finding it now proves that the preparation wrote it
        // there.
        DIZMetadata::getMetadata(r.get()->logicMeta[0], *r.get()->vendorTagMap, "com.tavro.PlatformFaceROIInfoDIZ", &entry);
        EXPECT_NE(entry, nullptr);
        // The pointer is kept and put back after the run, so the request is whole again before it
        // goes out of scope.
        camera_metadata* zero = r.get()->logicMeta[0];
        r.get()->logicMeta[0] = nullptr;
        std::vector<LogLine> lines;
        {
            LogCapture log;
            EXPECT_EQ(prepare(r).face0, "100,100,150,150");
            lines = log.take();
        }
        r.get()->logicMeta[0] = zero;
        size_t writes = 0;
        // A line naming setMetadata would betray a write to the frame without metadata. The face
        // must still come out right, since reading frame 1 does not depend on the copy.
        for (const LogLine& l : lines) writes += l.text.find("setMetadata") != std::string::npos;
        EXPECT_EQ(writes, 0u);
        setPlatform(2);
    }
    {
        // With dump level 1 every frame gets its own set, logged under the frame's name; the main set
        // keeps its own line.
        trtest::Request r(2, 16, 8, {halFace(100, 200, 50, 60)}, {});
        // Both INFO masks are saved because they are global. They are put back right after the
        // run, together with the dump level, before the lines are examined.
        const uint64_t info[2] = {g_dizInterfaceLogInfo.mask[0][DIZ_LOG_INFO], g_dizInterfaceLogInfo.mask[1][DIZ_LOG_INFO]};
        // All bits set lets every module's INFO lines through; a closed bit would make a face line
        // look missing.
        g_dizInterfaceLogInfo.mask[0][DIZ_LOG_INFO] = g_dizInterfaceLogInfo.mask[1][DIZ_LOG_INFO] = ~0ULL;
        engine()->dumpLevel = 1;
        // The entry's own address in the face frame's metadata.
        void* entry = nullptr;
        // The lookup comes before the log capture starts, so lines it may cause do not mix with
        // those of the preparation.
        DIZMetadata::getMetadata(r.get()->logicMeta[0], *r.get()->vendorTagMap, "com.tavro.diz.capture.HalInputFaceROI",
                                 &entry);
        char address[32];
        std::snprintf(address, sizeof(address), "%p", entry);
        LogCapture log;
        // The HAL rectangle is given as position and size and comes out as edges: 100 + 50 = 150
        // and 200 + 60 = 260.
        EXPECT_EQ(prepare(r).face0, "100,200,150,260");
        engine()->dumpLevel = 0;
        g_dizInterfaceLogInfo.mask[0][DIZ_LOG_INFO] = info[0];
        g_dizInterfaceLogInfo.mask[1][DIZ_LOG_INFO] = info[1];
        std::vector<std::string> faces;
        size_t entryLines = 0;
        for (const LogLine& l : log.take()) {
            // The message is cut two characters after the "()" that ends the function name, so the
            // comparison starts at the text itself and ignores the log prefix.
            if (l.text.find("faceInfo.resultROI") != std::string::npos) faces.push_back(l.text.substr(l.text.find("()") + 4));
            entryLines += l.text.find(std::string("Meta 'capture.HalInputFaceROI' ") + address + " 12072 ") !=
                          std::string::npos;
        }
        // Three face sets are built, two for the frames and one main set, yet this line with the
        // entry's address appears once, for the main set.
        EXPECT_EQ(entryLines, 1u);
        // The order matters as well: the per-frame sets in frame order, then the main set. Both
        // frames show the same face because the request gives its metadata entry to each of them.
        EXPECT_EQ(faces, (std::vector<std::string>{
                             "MutipleFrameInfo faceInfo.resultROI[0]-frame[0].faceRect.left=100 top=200 right=150 bottom=260 "
                             "fdDimensionW=0 fdDimensionH=0 oritation=0",
                             "MutipleFrameInfo faceInfo.resultROI[0]-frame[1].faceRect.left=100 top=200 right=150 bottom=260 "
                             "fdDimensionW=0 fdDimensionH=0 oritation=0",
                             "super night faceInfo.resultROI[0].faceRect.left=100 top=200 right=150 bottom=260 "
                             "fdDimensionW=0 fdDimensionH=0 oritation=0"}));
    }
    // The face frame's entry (either tag) is written into the IPE frame's metadata, here the last
    // frame of the burst (all of one kind), not the base frame's.
    for (const trtest::Entry& face : {halFace(100, 200, 50, 60), platformFaces(1, 0, 0, {100, 100, 50, 50})}) {
        SCOPED_TRACE(face.name);
        // Only frame 0 starts with the face entry. Afterwards frame 2, the last of the burst, must
        // hold it too, while frame 1 must stay without it.
        trtest::Request r(3, 16, 8, {}, {}, {{face}, {}, {}});
        prepare(r);
        for (int i = 0; i < 3; ++i) {
            void* entry = nullptr;
            DIZMetadata::getMetadata(r.get()->logicMeta[i], *r.get()->vendorTagMap, face.name.c_str(), &entry);
            // Frame 0 has the entry from the start and frame 2 from the copy, so frame 1 is the
            // one index where it is absent.
            EXPECT_EQ(entry != nullptr, i != 1) << "frame " << i;
        }
    }
    // No frame after the first is of the enhance kind: the IPE frame is frame 0, not the base frame.
    {
        trtest::Request r(3, 16, 8, {}, {}, {{}, {}, {halFace(100, 200, 50, 60)}});
        // The base is put on frame 2, which also carries the face entry. A copy that went to the
        // base frame would leave frame 0 empty and fail the check below.
        r.get()->baseFrameIndex = 2;
        r.params().setValue("turboraw_resolution_enhance", "true");
        prepare(r);
        for (int i = 0; i < 3; ++i) {
            void* entry = nullptr;
            DIZMetadata::getMetadata(r.get()->logicMeta[i], *r.get()->vendorTagMap, "com.tavro.diz.capture.HalInputFaceROI",
                                     &entry);
            // Frame 2 holds its own entry and frame 0 the copy. The kind wanted by the enhance
            // parameter occurs on neither frame 1 nor frame 2, so the target falls back to 0.
            EXPECT_EQ(entry != nullptr, i != 1) << "frame " << i;
        }
    }
    {
        // An entry shorter than the record counts as absent.
        trtest::Entry shortEntry = platformFaces(1, 0, 0, {100, 100, 50, 50});
        // One byte less than the 12072 of a full record. The stored bytes and the element count
        // are both cut, so that the entry is consistent in itself and merely too short.
        shortEntry.bytes.resize(12071);
        shortEntry.count = 12071;
        trtest::Request r(2, 16, 8, {shortEntry}, {});
        const Prepared p = prepare(r);
        // The record still holds a count of 1 and a valid rectangle, so zero faces here shows that
        // the length is checked before the content is used.
        EXPECT_EQ(p.faces, 0);
        EXPECT_EQ(p.face0, "-");
    }
}

// The scene code is built in steps: the lux value gives 1, 2 or 3, an AI scene or race label with
// its flag on may replace that, and a preset scene has the last word. Each row checks the final
// code as well as the lines logged on the way.
TEST(TurboRawEnginePrepare, SceneCodesAndColourMatrix) {
    using namespace android;
    // One row of the table. A null aiFlags or sceneTuning leaves that JSON value unset for the
    // run, which is a case of its own with its own log line.
    struct Case {
        const char* what;
        int lux;
        std::vector<trtest::Entry> meta;
        const char* aiFlags;
        int scene;
        int told = 0;  // the code the AI scene rule sets and logs, 0 for none
        const char* sceneTuning = nullptr;  // TURBO_RAW_SCENE_MODE_PARAMETERS of the sensor
    };
    // The order is outdoor, indoor, night, as the log line checked below shows. A lux above 100
    // and up to 500 gives code 1, 100 still gives 2, and 501 gives 3.
    const char* bounds = "[100.0, 500.0, 50.0]";
    // Flag 0 goes with AI scene 6, flag 1 with AI scene 15 and flag 2 with race label 4. In the
    // row with scene 6 and preset 2, the AI rule sets and logs 9 and the preset then changes the
    // result to 13, so told and scene differ. A list of one flag has no flag 1, so scene 15 leaves
    // the lux code 1.
    const std::vector<Case> cases = {
        {"lux 250", 250, {}, nullptr, 1},
        {"lux 200", 200, {}, nullptr, 2},
        {"lux 301", 301, {}, nullptr, 3},
        {"AI scene 6, flag 0", 250, {trtest::ints("com.tavro.asd.scene.value", {6})}, "[1, 0, 0]", 9, 9},
        {"AI scene 6, then preset 2", 250,
         {trtest::ints("com.tavro.asd.scene.value", {6}), trtest::ints("com.tavro.asd.ui.value", {2})}, "[1, 0, 0]", 13, 9},
        {"race label 4", 250, {trtest::ints("com.tavro.face.RaceLabel", {4})}, "[0, 0, 1]", 104, 104},
        {"one flag only, AI scene 15", 250, {trtest::ints("com.tavro.asd.scene.value", {15})}, "[1]", 1},
        {"AI scene 15, flag 1", 250, {trtest::ints("com.tavro.asd.scene.value", {15})}, "[0, 1, 0]", 10, 10},
        {"preset 1", 250, {trtest::ints("com.tavro.asd.ui.value", {1})}, nullptr, 16},
        {"preset 3", 250, {trtest::ints("com.tavro.asd.ui.value", {3})}, nullptr, 9},
        {"preset 4 changes nothing", 301, {trtest::ints("com.tavro.asd.ui.value", {4})}, nullptr, 3},
        {"tuned bounds, lux 400", 400, {}, nullptr, 1, 0, bounds},
        {"tuned bounds, lux 100", 100, {}, nullptr, 2, 0, bounds},
        {"tuned bounds, lux 501", 501, {}, nullptr, 3, 0, bounds},
    };
    setPlatform(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.aiFlags != nullptr) DIZJsonParser::setJsonValue("com.tavro.scene.AIscenemode", c.aiFlags);
        // The tuning is stored under the sensor name that prepare() gives the engine. With another
        // name the lookup would miss it and the default bounds would apply.
        if (c.sceneTuning != nullptr) DIZJsonParser::setJsonValue("TURBO_RAW_SCENE_MODE_PARAMETERS", c.sceneTuning, "imx586");
        trtest::Request r(2, 16, 8, c.meta, {});
        engine()->previewLuxIndex = c.lux;
        LogMasksOn masks;
        LogCapture log;
        EXPECT_EQ(prepare(r).scene, c.scene);
        // The JSON values go away before the checks, whether or not this row set them, so a failed
        // expectation cannot leave them for the next row.
        DIZJsonParser::removeJsonValue("com.tavro.scene.AIscenemode");
        DIZJsonParser::removeJsonValue("TURBO_RAW_SCENE_MODE_PARAMETERS", "imx586");
        const std::vector<LogLine> lines = log.take();
        // Tuned rows must log the three bounds as read, and the others must warn that the entry is
        // missing. This tells a real lookup from a lucky scene code.
        if (c.sceneTuning != nullptr)
            EXPECT_EQ(linesAt(lines, "INFO", "outdoorLux:100.000000, indoorLux:500.000000, nightLux:50.000000"), 1u);
        else
            EXPECT_EQ(linesAt(lines, "WARN", "TURBO_RAW_SCENE_MODE_PARAMETERS is null"), 1u);
        // None of the face curve and luma entries is given.
        EXPECT_EQ(linesAt(lines, "DEBUG", "TAG 'TURBO_RAW_FACE_1DLUT_X' is null"), 1u);
        EXPECT_EQ(linesAt(lines, "DEBUG", "Meta 'com.tavro.face.1D.LUT' is null"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "Meta 'com.tavro.aec.faceLumaRatio' is null"), 1u);
        // The scene step's lines: the race label, the AI scene (0 without its tag) and a present
        // preset scene, the last under the hybrid-raw module.
        int32_t race = -1, ai = 0, preset = -1;
        // The expected log values are taken from the row's own entries, so a new row needs no
        // extra columns. Entries with another name are passed over through the null target.
        for (const trtest::Entry& e : c.meta) {
            int32_t* to = e.name == "com.tavro.face.RaceLabel"  ? &race
                          : e.name == "com.tavro.asd.scene.value" ? &ai
                          : e.name == "com.tavro.asd.ui.value"    ? &preset
                                                                  : nullptr;
            // The entry holds raw bytes, so the value is copied out of them instead of being read
            // through a cast pointer.
            if (to != nullptr) std::memcpy(to, e.bytes.data(), sizeof(*to));
        }
        if (race >= 0)
            EXPECT_EQ(linesAt(lines, "INFO", "facelabel:" + std::to_string(race)), 1u);
        else
            EXPECT_EQ(linesAt(lines, "WARN", "face.RaceLabel is null"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "aiSceneValue:" + std::to_string(ai)), 1u);
        const std::string hybridRaw = std::string("[ ") + diztag::ALGO_HYBRIDRAW.text() + " ]";
        size_t presetLines = 0;
        // The same text may be logged under another module, so a line counts only when it matches
        // exactly and also carries the hybrid-raw tag.
        for (const LogLine& l : lines)
            presetLines += messageAt(l.text, "INFO") == "get presetAiScene: " + std::to_string(preset) &&
                           l.text.find(hybridRaw) != std::string::npos;
        // Preset 4 leaves the scene code as it was but is still logged, so the count depends on
        // the tag being present and not on its effect.
        EXPECT_EQ(presetLines, preset >= 0 ? 1u : 0u);
        const std::vector<std::string> told = bodiesAt(lines, "INFO", "gTurboHdrParam.scene_mode:");
        // The whole list is compared, which also rules out a second scene_mode line. A preset that
        // changes the code, such as 1 to 16, logs nothing here.
        EXPECT_EQ(told, c.told == 0 ? std::vector<std::string>{}
                                    : std::vector<std::string>{"gTurboHdrParam.scene_mode:" + std::to_string(c.told)});
    }
    // The colour transform with a zero denominator leaves the tuning matrix in use.
    std::vector<int32_t> rationals;
    // Nine numerator and denominator pairs, 1/1 to 9/1, except that the fifth is 5/0. One bad
    // denominator is enough to reject the whole matrix.
    for (int i = 0; i < 9; ++i) rationals.insert(rationals.end(), {i + 1, i == 4 ? 0 : 1});
    trtest::Entry transform = trtest::standard<int32_t>(ANDROID_COLOR_CORRECTION_TRANSFORM, TYPE_RATIONAL, rationals);
    // The count of a rational entry is in pairs, not in integers: the 18 numbers are 9 elements.
    transform.count = 9;
    trtest::Request r(2, 16, 8, {transform}, {});
    prepare(r);
    // The pointers are compared, not the values: the area must refer to the engine's own tuning
    // matrix.
    EXPECT_EQ(engine()->mArea.colour.pCcm, engine()->ccm);
    // Without a face matrix in the metadata the face matrix is a copy of the one in use.
    const bool faceCcm = engine()->supportSetFaceCcm;
    engine()->supportSetFaceCcm = true;
    // The face matrix is filled with -1 first, so that a copy that did not happen would show in
    // the comparison below.
    std::fill(std::begin(engine()->faceCcm), std::end(engine()->faceCcm), -1.0f);
    {
        LogMasksOn masks;
        LogCapture log;
        prepare(r);
        EXPECT_EQ(linesAt(log.take(), "INFO", "fill Face CCM with global CCM"), 1u);
    }
    // The source is whatever pCcm points to, here the tuning matrix because the transform was
    // rejected.
    EXPECT_EQ(std::vector<float>(engine()->faceCcm, engine()->faceCcm + 9),
              std::vector<float>(engine()->mArea.colour.pCcm, engine()->mArea.colour.pCcm + 9));
    engine()->supportSetFaceCcm = faceCcm;
}

// The face curve, luma, orientation, IR ratio and colour matrices of the base frame; a second
// preparation without those entries writes each absent entry's value over the first one's.
TEST(TurboRawEnginePrepare, FaceCurveLumaOrientationAndTransformMatrix) {
    using namespace android;
    setPlatform(2);
    TurboRaw* e = engine();
    // 65537 is 0x10001, of which the low 16 bits are kept, so the curve's x values come out as 1
    // and 3.
    trtest::sensorJson("imx586", {{"TURBO_RAW_FACE_1DLUT_X", "[65537, 3]"}});
    DIZJsonParser::setJsonValue("com.tavro.ccm.main.diagonal.flip", "1");
    std::vector<int32_t> lut(258);
    // Element 0 is the enable flag and the other 257 are the y values, each with a bit set above
    // the low 16. After the cut y[0] = 2, y[1] = 4 and y[256], from element 257, = 514.
    for (int i = 0; i < 258; ++i) lut[i] = i == 0 ? 1 : 0x10000 + 2 * i;
    std::vector<int32_t> rationals;
    for (int i = 0; i < 9; ++i) rationals.insert(rationals.end(), {i + 1, 1});
    trtest::Entry transform = trtest::standard<int32_t>(ANDROID_COLOR_CORRECTION_TRANSFORM, TYPE_RATIONAL, rationals);
    transform.count = 9;
    // The switch and the tuning matrix are saved here and put back at the end of the test, since
    // both belong to the shared engine.
    const bool faceCcm = e->supportSetFaceCcm;
    e->supportSetFaceCcm = true;
    float tuning[9];
    std::copy(std::begin(e->ccm), std::end(e->ccm), tuning);
    // One value for all nine places makes the tuning matrix easy to tell from the transform's 1 to
    // 9, so the checks show which of the two was used.
    std::fill(std::begin(e->ccm), std::end(e->ccm), 0.25f);
    e->previewLuxIndex = 300;  // not above the indoor bound
    // This request holds all the optional entries at once. The luma ratio is negative, which is a
    // given value out of range and not the same as an absent one.
    trtest::Request r(2, 16, 8,
                      {trtest::ints("com.tavro.face.1D.LUT", lut), trtest::floats("com.tavro.aec.faceLumaRatio", {-0.3f}),
                       trtest::standard<int32_t>(ANDROID_JPEG_ORIENTATION, TYPE_INT32, {270}),
                       trtest::floats("com.tavro.rawhdr.isp.irratio", {0.5f}), transform},
                      {});
    const Prepared p = prepare(r);
    // The curve's x values and the flip are removed right after the run, so the later preparations
    // go without them unless they are set again.
    DIZJsonParser::removeJsonValue("TURBO_RAW_FACE_1DLUT_X", "imx586");
    DIZJsonParser::removeJsonValue("com.tavro.ccm.main.diagonal.flip");
    // A reference into the process area, so the checks near the end of the test see the values of
    // the later preparation through the same name.
    const TRFace1DLut& curve = e->mArea.faceCurve;
    EXPECT_EQ(p.scene, 1);
    EXPECT_EQ(curve.xCount, 2);
    EXPECT_EQ(std::vector<int>(curve.x, curve.x + 2), (std::vector<int>{1, 3}));
    EXPECT_EQ(curve.enable, 1);
    EXPECT_EQ(curve.yCount, 257);
    EXPECT_EQ(std::vector<int>({curve.y[0], curve.y[1], curve.y[256]}), (std::vector<int>{2, 4, 514}));
    // The given -0.3 is raised to 0. An absent entry gives -1 instead, as the second part of the
    // test shows, so the two cases stay apart.
    EXPECT_FLOAT_EQ(e->mArea.faceLumaRatio, 0.0f);
    EXPECT_EQ(e->mArea.deviceOrientation, 270);
    EXPECT_FLOAT_EQ(e->mArea.irratio, 0.5f);
    // The flip transposes the transform: [1 4 7; 2 5 8; 3 6 9]; the face matrix copies it.
    const std::vector<float> flipped = {1, 4, 7, 2, 5, 8, 3, 6, 9};
    // This time the area points to the matrix built from the metadata, not to the tuning matrix.
    EXPECT_EQ(e->mArea.colour.pCcm, e->transformCcm);
    EXPECT_EQ(std::vector<float>(e->transformCcm, e->transformCcm + 9), flipped);
    EXPECT_EQ(std::vector<float>(e->faceCcm, e->faceCcm + 9), flipped);
    // A flip value of 0 keeps the rows.
    DIZJsonParser::setJsonValue("com.tavro.ccm.main.diagonal.flip", "0");
    // The same request runs again with the flip alone changed, so the order of the nine values is
    // the one thing that can differ.
    prepare(r);
    DIZJsonParser::removeJsonValue("com.tavro.ccm.main.diagonal.flip");
    EXPECT_EQ(std::vector<float>(e->transformCcm, e->transformCcm + 9), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9}));

    // Eight rationals are no transform, and no fault: the tuning matrix is in use.
    rationals.resize(16);
    // Sixteen integers make eight pairs, one short of a 3 by 3 matrix. All denominators are 1, so
    // the error line about a zero denominator must not appear.
    transform = trtest::standard<int32_t>(ANDROID_COLOR_CORRECTION_TRANSFORM, TYPE_RATIONAL, rationals);
    transform.count = 8;
    trtest::Request bare(2, 16, 8, {transform}, {});
    // The preparation is called directly here and not through prepare(), because that would clear
    // the area first. The values of the earlier run must still be there for the test to show that
    // they are overwritten.
    e->releaseFaceRects(20);
    {
        LogMasksOn masks;
        LogCapture log;
        e->preparedProcessParam(bare.get());
        const std::vector<LogLine> lines = log.take();
        // A transform of the wrong length is passed over without the error that a zero denominator
        // causes.
        EXPECT_EQ(linesAt(lines, "ERROR", "colour transform with a zero denominator: the tuning matrix is used"), 0u);
        EXPECT_EQ(linesAt(lines, "ERROR", "get device  orientation is null!"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "get 'com.tavro.rawhdr.isp.irratio' is null"), 1u);
    }
    e->releaseFaceRects(20);
    // These checks go through the absent entries one by one. If the preparation skipped a field
    // when its tag is missing, the value of the first request would still stand here: 1, 0, 270
    // and 0.5.
    EXPECT_EQ(curve.enable, 0);
    EXPECT_FLOAT_EQ(e->mArea.faceLumaRatio, -1.0f);
    EXPECT_EQ(e->mArea.deviceOrientation, 0);
    EXPECT_FLOAT_EQ(e->mArea.irratio, 0.0f);
    EXPECT_EQ(e->mArea.colour.pCcm, e->ccm);
    // The face matrix follows the matrix in use, which is now the tuning one with its fill of
    // 0.25, and no longer the flipped transform.
    EXPECT_EQ(std::vector<float>(e->faceCcm, e->faceCcm + 9), std::vector<float>(9, 0.25f));
    e->supportSetFaceCcm = faceCcm;
    std::copy(tuning, tuning + 9, e->ccm);
}

// Each row runs the crop preparation alone, between initialisation and release of the engine, and
// reads the result from the journal of SDK calls. A row without a need for the records must hand
// over none of them.
TEST(TurboRawEnginePrepare, BokehCropRecordsHandedToTheSdk) {
    using namespace android;
    // Builds one table row. The request parameters are captured by value, because the body runs
    // later, inside runRows.
    auto row = [](const char* what, int capMode, std::vector<std::pair<std::string, std::string>> params,
                  std::vector<std::string> expected) {
        return gluetest::Row{what, sdkBlocks("[38]"), [capMode, params](Session& s) {
            TurboRaw* e = loadedEngine();
            trtest::Request r(4, 16, 8, {}, {});
            r.get()->capMode = static_cast<DIZCapMode>(capMode);
            // The parameters must be in the request before the initialisation, which reads the
            // same request.
            for (const auto& [k, v] : params) r.params().setValue(k, v);
            e->checkAndInitBeforeProcess(r.get());
            e->snapshotWidth = 4000;
            e->snapshotHeight = 3000;
            e->mArea = TRProcessArea{};
            e->prepareBokehCrop(r.get());
            std::string ids;
            for (const std::string& l : trtest::journal(trtest::kSdk, "param ")) {
                // Parameter 33 is left out of the comparison. The others are cut to their first
                // eight characters, "param 57" for instance, and only 38 keeps its whole line with
                // the block values.
                if (l.rfind("param 33", 0) == 0) continue;
                ids += (ids.empty() ? "" : " | ") + (l.rfind("param 38", 0) == 0 ? l : l.substr(0, 8));
            }
            // The ratio is cut after three characters, not rounded: 2.99 prints as 2.990000 and
            // shows as 2.9.
            s.note("zoom " + std::to_string(e->mArea.zoomRatio).substr(0, 3) + ", params " + (ids.empty() ? "-" : ids));
            // Each row releases what its initialisation set up, so the next one starts anew.
            e->turboRawUnInit();
        }, expected};
    };
    // The block shows the crop flag, left, top and right. In the zoomed portrait row the region of
    // 2001 by 1499 is centred in the snapshot: 998 on the left and 4000 - 3002 = 998 on the right.
    // In the last row the region equals the snapshot, so the flag is 0.
    gluetest::runRows({
        row("normal capture: nothing", 0, {{"zoom_ratio", "2.99"}}, {"zoom 2.9, params -"}),
        row("zoomed portrait, size mode 1", 2,
            {{"portrait_support_zoom_crop", "true"}, {"size_mode", "1"}, {DIZCropUtils::kCropRegionKey, "[0, 0, 2001, 1499]"}},
            {"zoom 1.0, params param 57 | param 65 | param 38 block 1 998 750 3002"}),
        row("size mode 0, whole snapshot", 2,
            {{"bokeh_need_crop", "1"}, {DIZCropUtils::kCropRegionKey, "[0, 0, 4000, 3000]"}},
            {"zoom 1.0, params param 57 | param 65 | param 38 block 0 0 0 4000"}),
    });
}

// The flash trigger list of a bracket-39 capture, from slot 0's metadata: the request's frame
// count and the list's flags go to the SDK as parameter 71; without the list a warning instead.
TEST(TurboRawEnginePrepare, FlashTriggerListOfBracket39) {
    using namespace android;
    auto row = [](const char* what, const char* bracket, bool list, std::vector<std::string> expected) {
        return gluetest::Row{what, sdkBlocks("[71]"), [bracket, list](Session& s) {
            TurboRaw* e = loadedEngine();
            std::vector<std::vector<trtest::Entry>> perFrame;
            // The list goes into the metadata of slot 0 alone. Without it no frame has any
            // entries, which is what leads to the warning.
            if (list) perFrame.push_back({trtest::ints("com.tavro.flash.snapshot.trigger.list", {1, 0, 1})});
            trtest::Request r(4, 16, 8, {}, {}, perFrame);
            r.params().setValue("decision_bracket_mode", bracket);
            e->checkAndInitBeforeProcess(r.get());
            e->mArea = TRProcessArea{};
            e->setParamsBeforProcess(r.get());
            const std::vector<std::string> sent = trtest::journal(trtest::kSdk, "param 71");
            // Both outcomes are noted together, so a row shows that the parameter and the warning
            // exclude each other.
            s.note((sent.empty() ? std::string("no param 71") : sent[0]) + ", warnings " +
                   std::to_string(s.logged("get com.tavro.flash.snapshot.trigger.list fail", ANDROID_LOG_WARN)));
            e->turboRawUnInit();
        }, expected};
    };
    // In "4 1 0 1" the 4 is the number of frames in the request and 1 0 1 are the flags as given.
    // Bracket 38 has the list too but neither sends nor warns, so the mode is tested before the
    // list is looked up.
    gluetest::runRows({
        row("bracket 39 with the list", "39", true, {"param 71 block 4 1 0 1, warnings 0"}),
        row("bracket 39 without the list", "39", false, {"no param 71, warnings 1"}),
        row("another bracket", "38", true, {"no param 71, warnings 0"}),
    });
}

// The conditional SDK parameters before the run: the GRF record's address only when not 0, the AI
// scene value (0 from 35 on) sent only when 6, the fog code and the flicker mode only when 0 or more.
TEST(TurboRawEnginePrepare, SceneFogAndFlickerParamsBeforeTheRun) {
    using namespace android;
    struct Case {
        const char* what;
        int32_t scene, fog, flicker;
        const char* line;  // the value told
        const char* expected;
        const char* grf = nullptr;  // "thdr_grf_info"
    };
    // Parameter 26 is the scene, 54 the fog code, 25 the flicker mode and 9 the GRF address. Scene
    // 34 is told with its value but not sent, 35 is already told as 0, and fog and flicker are
    // sent at 0 but not at -1.
    const Case cases[] = {
        {"scene 6, fog and flicker unset", 6, -1, -1, "aiSceneValue:6", "params 26, lines 1,1"},
        {"scene 35 counts as 0; fog and flicker 0", 35, 0, 0, "aiSceneValue:0", "params 54 | 25, lines 1,0"},
        {"scene 34 not sent", 34, -1, 2, "aiSceneValue:34", "params 25, lines 1,0"},
        {"GRF record 0x1234", 6, -1, -1, "set grf info: 0x1234", "params 9 | 26, lines 1,0", "4660"},
    };
    std::vector<gluetest::Row> rows;
    for (const Case& c : cases) {
        // The body runs after this loop, when runRows goes through the table, so it captures its
        // own copy of the case.
        const Case k = c;
        rows.push_back({c.what, Fixture{}, [k](Session& s) {
            TurboRaw* e = loadedEngine();
            trtest::Request r(4, 16, 8, {}, {});
            r.get()->processDataResult.asdPipelineResult.sceneIcon = k.scene;
            // The address travels as decimal text: 4660 is 0x1234, the form in which the log tells
            // it.
            if (k.grf != nullptr) r.params().setValue("thdr_grf_info", k.grf);
            e->checkAndInitBeforeProcess(r.get());
            e->mArea = TRProcessArea{};
            // The fog code is part of the area, so it has to be set after the area is cleared or
            // it would be lost.
            e->mArea.isFoggingScene = k.fog;
            e->flickerMode = k.flicker;
            e->setParamsBeforProcess(r.get());
            std::string ids;
            for (const std::string& l : trtest::journal(trtest::kSdk, "param ")) {
                // The id starts after the six characters of "param " and ends at the next space,
                // so 2 and 26 are told apart.
                const std::string id = l.substr(6, l.find(' ', 6) - 6);
                if (id == "9" || id == "26" || id == "54" || id == "25") ids += (ids.empty() ? "" : " | ") + id;
            }
            const std::string shown = k.line;
            // The two numbers count the line that tells the value and the line that says it was
            // sent. Scene 6 gives 1,1, while scene 34 gives 1,0 because it is told but not sent.
            s.note("params " + (ids.empty() ? std::string("-") : ids) + ", lines " +
                   std::to_string(s.loggedLine(shown, ANDROID_LOG_INFO)) + "," +
                   std::to_string(s.loggedLine(shown + " sent to arc", ANDROID_LOG_INFO)));
            e->turboRawUnInit();
        }, {k.expected}});
    }
    gluetest::runRows(rows);
}

// The second crop record: the first record's flag and rectangle as floats, the camera sizes,
// fallback flag and calibration crops from the turbo-raw bokeh's record (never its own flag and
// rectangle); the size-mode rule without zoom crop; and the operation-mode condition, which holds
// only when the current initialisation is not an iZoom one.
TEST(TurboRawEnginePrepare, SecondCropRecordAndTheOperationModeCondition) {
    using namespace android;
    // One row of the table: the request, whether a bokeh record is passed, the state of the
    // initialisation, and the two notes expected, first the fields and then the log lines.
    struct Case {
        const char* what;
        int capMode;
        std::vector<std::pair<std::string, std::string>> params;
        bool bokehRecord;
        bool izoom;
        const char* expected;  // flag | rectangle | main, sub sizes | fallback | main crop | sub crop, or "none"
        std::vector<std::string> lines;  // the second record's line, then the first's (the host finds no input crop: -1)
    };
    // The two lines of a request without a bokeh record.
    auto plain = [](int need, const std::string& rect, const std::string& floats) {
        // Both lines carry the same rectangle, once as floats with six decimals for the second
        // record and once as integers for the first. The sizes, the fallback flag and the
        // calibration crops are 0 because no bokeh record supplies them.
        return std::vector<std::string>{
            "i32NeedCrop:" + std::to_string(need) + ", i32NeedFallback:0, cropRect: [" + floats +
                "], recMainCaliCrop: [0.000000, 0.000000, 0.000000, 0.000000], recSubCaliCrop:[0.000000, 0.000000, "
                "0.000000, 0.000000], MainInputSize: [0, 0], SubInputSize:[0, 0]",
            "trbokeh i32NeedCrop:" + std::to_string(need) + ", cropRect: " + rect +
                ", MainInputSize: [0, 0], SubInputSize:[0, 0], InputCropRet: -1"};
    };
    // The region is given as position and size: [100, 50, 2000, 1500] becomes the edges 100, 50,
    // 2100, 1550. In size mode 0 a crop is needed unless the region covers the snapshot in both
    // directions, so 4000 by 1500 gives flag 1 and 4000 by 3000 gives 0. In size mode 1 without
    // zoom crop, 2001 and 1499 are used unrounded: 10 + 2001 = 2011.
    const std::vector<Case> cases = {
        {"bokeh record: its sizes, fallback and calibration crops", 2,
         {{"bokeh_need_crop", "1"}, {DIZCropUtils::kCropRegionKey, "[100, 50, 2000, 1500]"}}, true, false,
         "1 | 100 50 2100 1550 | 4000x3000 3264x2448 | 1 | 1.5 2 3 4 | 5 6 7 8.25",
         {"i32NeedCrop:1, i32NeedFallback:1, cropRect: [100.000000, 50.000000, 2100.000000, 1550.000000], recMainCaliCrop: "
          "[1.500000, 2.000000, 3.000000, 4.000000], recSubCaliCrop:[5.000000, 6.000000, 7.000000, 8.250000], "
          "MainInputSize: [4000, 3000], SubInputSize:[3264, 2448]",
          "trbokeh i32NeedCrop:1, cropRect: 100, 50, 2100, 1550, MainInputSize: [4000, 3000], SubInputSize:[3264, 2448], "
          "InputCropRet: -1"}},
        {"no bokeh record: those fields 0", 2,
         {{"bokeh_need_crop", "1"}, {DIZCropUtils::kCropRegionKey, "[100, 50, 2000, 1500]"}}, false, false,
         "1 | 100 50 2100 1550 | 0x0 0x0 | 0 | 0 0 0 0 | 0 0 0 0",
         plain(1, "100, 50, 2100, 1550", "100.000000, 50.000000, 2100.000000, 1550.000000")},
        {"size mode 0, the snapshot's width only: crop needed", 2,
         {{"bokeh_need_crop", "1"}, {DIZCropUtils::kCropRegionKey, "[0, 0, 4000, 1500]"}}, false, false,
         "1 | 0 0 4000 1500 | 0x0 0x0 | 0 | 0 0 0 0 | 0 0 0 0",
         plain(1, "0, 0, 4000, 1500", "0.000000, 0.000000, 4000.000000, 1500.000000")},
        {"size mode 1 without zoom crop: the rectangle as given", 2,
         {{"bokeh_need_crop", "1"}, {"size_mode", "1"}, {DIZCropUtils::kCropRegionKey, "[10, 20, 2001, 1499]"}}, false,
         false, "1 | 10 20 2011 1519 | 0x0 0x0 | 0 | 0 0 0 0 | 0 0 0 0",
         plain(1, "10, 20, 2011, 1519", "10.000000, 20.000000, 2011.000000, 1519.000000")},
        {"operation mode 32816, non-iZoom initialisation: prepared", 0,
         {{"operation_mode", "32816"}, {DIZCropUtils::kCropRegionKey, "[0, 0, 4000, 3000]"}}, false, false,
         "0 | 0 0 4000 3000 | 0x0 0x0 | 0 | 0 0 0 0 | 0 0 0 0",
         plain(0, "0, 0, 4000, 3000", "0.000000, 0.000000, 4000.000000, 3000.000000")},
        {"operation mode 32816, iZoom initialisation: nothing", 0,
         {{"operation_mode", "32816"}, {DIZCropUtils::kCropRegionKey, "[0, 0, 4000, 3000]"}}, false, true, "none", {}},
    };
    std::vector<gluetest::Row> rows;
    for (const Case& c : cases) {
        const Case k = c;
        rows.push_back({c.what, Fixture{}, [k](Session& s) {
            TurboRaw* e = loadedEngine();
            trtest::Request r(4, 16, 8, {}, {});
            r.get()->capMode = static_cast<DIZCapMode>(k.capMode);
            for (const auto& [key, v] : k.params) r.params().setValue(key, v);
            _tag_ARC_TRB_DCIR_CROPHOMOINFO_V2 bokeh;
            // The flag 7 and the rectangle 11 to 14 are marker values. They must not turn up in
            // the result, which takes these two fields from the first crop record.
            bokeh.i32NeedCrop = 7;
            for (int i = 0; i < 4; ++i) bokeh.cropRect[i] = 11.0f + static_cast<float>(i);
            bokeh.MainInputSize[0] = 4000;
            bokeh.MainInputSize[1] = 3000;
            bokeh.SubInputSize[0] = 3264;
            bokeh.SubInputSize[1] = 2448;
            bokeh.i32NeedFallback = 1;
            const float mainCrop[4] = {1.5f, 2.0f, 3.0f, 4.0f}, subCrop[4] = {5.0f, 6.0f, 7.0f, 8.25f};
            std::memcpy(bokeh.recMainCaliCrop, mainCrop, sizeof(mainCrop));
            std::memcpy(bokeh.recSubCaliCrop, subCrop, sizeof(subCrop));
            // The record's address is passed as decimal text. The record is a local of this body,
            // so it outlives the preparation that reads it through that address.
            if (k.bokehRecord)
                r.params().setValue("turbo_bokeh_crop_info_struct",
                                    std::to_string(reinterpret_cast<intptr_t>(&bokeh)));
            e->checkAndInitBeforeProcess(r.get());
            // The flag is set by hand after the initialisation and before prepareBokehCrop, so
            // that the same request can be tried in both states.
            turbohdr2::state().lastIZoomMode = k.izoom;
            e->snapshotWidth = 4000;
            e->snapshotHeight = 3000;
            e->mArea = TRProcessArea{};
            e->prepareBokehCrop(r.get());
            // Parameter 57 in the journal is the sign that the second record was handed over.
            // Without it the fields of the area are not worth showing and the note is "none".
            const bool handed = !trtest::journal(trtest::kSdk, "param 57").empty();
            const _tag_ARC_TRB_DCIR_CROPHOMOINFO_V2& v = e->mArea.cropInfoV2;
            auto num = [](float f) {
                char b[32];
                // The %g format drops trailing zeros, so 1.5 and 2 print as in the table and not
                // with six decimals.
                std::snprintf(b, sizeof(b), "%g", static_cast<double>(f));
                return std::string(b);
            };
            auto four = [&](const float* a) {
                return num(a[0]) + " " + num(a[1]) + " " + num(a[2]) + " " + num(a[3]);
            };
            s.note(!handed ? std::string("none")
                           : std::to_string(v.i32NeedCrop) + " | " + four(v.cropRect) + " | " +
                                 std::to_string(v.MainInputSize[0]) + "x" + std::to_string(v.MainInputSize[1]) + " " +
                                 std::to_string(v.SubInputSize[0]) + "x" + std::to_string(v.SubInputSize[1]) + " | " +
                                 std::to_string(v.i32NeedFallback) + " | " + four(v.recMainCaliCrop) + " | " +
                                 four(v.recSubCaliCrop));
            std::string lines;
            // The pattern takes the lines with and without the trbokeh prefix in the order they
            // were logged, so the test also fixes that the second record's line comes first.
            for (const std::string& m : s.messagesMatching("(trbokeh )?i32NeedCrop:.*", ANDROID_LOG_INFO))
                lines += (lines.empty() ? "" : " / ") + m;
            s.note(lines);
            // The iZoom flag is global state and would otherwise carry over to later rows and
            // tests.
            turbohdr2::state().lastIZoomMode = false;
            e->turboRawUnInit();
        }, {c.expected, [&] {
            // This lambda is called on the spot and joins the expected lines with the same
            // separator as the body, so the two texts can be compared whole.
            std::string l;
            for (const std::string& m : c.lines) l += (l.empty() ? "" : " / ") + m;
            return l;
        }()}});
    }
    gluetest::runRows(rows);
}

// The TMC settings go to the SDK before the run only when TMC is on.
TEST(TurboRawEnginePrepare, TmcStatusOnlyWhenTurnedOn) {
    using namespace android;
    auto row = [](const char* what, int32_t on, std::vector<std::string> expected) {
        return gluetest::Row{what, Fixture{}, [on](Session& s) {
            TurboRaw* e = loadedEngine();
            trtest::Request r(4, 16, 8, {}, {});
            e->checkAndInitBeforeProcess(r.get());
            e->mArea = TRProcessArea{};
            // The three settings are given in every row, so the switch alone decides whether the
            // call is made.
            e->turnONTMC = on;
            e->turnONTMCEV = 1;
            e->eVFixAE = 0.5f;
            e->setParamsBeforProcess(r.get());
            const std::vector<std::string> told = trtest::journal(trtest::kSdk, "ARC_Turbo_RAW_SetTMCStatus(");
            // The text is taken from behind the first comma, which drops the first argument of the
            // call. What is left, "1, 1, 0.5)", is the switch, the EV switch and the fixed value
            // in the order the SDK gets them.
            s.note(told.empty() ? std::string("no TMC status") : told[0].substr(told[0].find(',') + 2));
            e->turboRawUnInit();
        }, expected};
    };
    gluetest::runRows({
        row("TMC on", 1, {"1, 1, 0.5)"}),
        row("TMC off", 0, {"no TMC status"}),
    });
}

// The SDK parameters before the run, in their order: the area's IR ratio always, the IPE gamma
// and the face matrix when supported, the background record only for a rear bokeh capture whose
// record has a non-zero index (parameters 5, 2 and 10 are the engine's own fields).
TEST(TurboRawEnginePrepare, ParamsBeforeTheRunInTheirOrder) {
    using namespace android;
    struct Case {
        const char* what;
        DIZCapMode mode;
        int32_t index;
        bool supported;  // IPE gamma and face matrix
        const char* expected;
    };
    // The rows take away one condition at a time. Index 9 is sent like index 1, index 0 drops
    // parameter 2, and a capture that is not rear bokeh drops it even with index 1. Without
    // support 1 and 10 are missing, while 5 is sent in each row.
    const Case cases[] = {
        {"rear bokeh, index 1, both supported", DIZ_CAPMODE_REAR_BOKEH, 1, true, "5 own | 1 | 2 own | 10 own"},
        {"rear bokeh, index 9, neither supported", DIZ_CAPMODE_REAR_BOKEH, 9, false, "5 own | 2 own"},
        {"rear bokeh, index 0", DIZ_CAPMODE_REAR_BOKEH, 0, true, "5 own | 1 | 10 own"},
        {"normal capture, index 1", static_cast<DIZCapMode>(0), 1, false, "5 own"},
    };
    std::vector<gluetest::Row> rows;
    for (const Case& c : cases) {
        const Case k = c;
        rows.push_back({c.what, Fixture{}, [k](Session& s) {
            TurboRaw* e = loadedEngine();
            trtest::Request r(4, 16, 8, {}, {});
            r.get()->capMode = k.mode;
            e->checkAndInitBeforeProcess(r.get());
            e->mArea = TRProcessArea{};
            // The record is cleared before its index is set, since the engine may still hold one
            // from an earlier run.
            e->arcBackGroundParam = {};
            e->arcBackGroundParam.index = k.index;
            // The support switches are set after the initialisation, so that the row's values are
            // the ones in force when the parameters are sent.
            e->supportSetIpeGamma = k.supported;
            e->supportSetFaceCcm = k.supported;
            // The journal is emptied after the initialisation, so parameters sent up to that point
            // do not appear in the list.
            standin_journal_clear(trtest::kSdk);
            e->setParamsBeforProcess(r.get());
            // The addresses of the engine's own fields by parameter id. These three are passed by
            // pointer, so the test can check that the SDK gets the field itself and not a
            // temporary copy.
            const std::map<std::string, const void*> own = {
                {"5", &e->mArea.irratio}, {"2", &e->arcBackGroundParam}, {"10", e->faceCcm}};
            std::string ids;
            for (const std::string& l : trtest::journal(trtest::kSdk, "param ")) {
                const std::string id = l.substr(6, l.find(' ', 6) - 6);
                if (id == "26" || id == "54" || id == "25") continue;  // scene, fog, flicker: their own test
                std::string shown = id;
                // Ids that are not in the map, such as 1, are shown without a suffix. For the
                // others the whole line must match, address included, or the note reads
                // "elsewhere" and the row fails.
                const auto field = own.find(id);
                if (field != own.end())
                    shown += l == "param " + id + " value " + std::to_string(reinterpret_cast<intptr_t>(field->second))
                                 ? " own"
                                 : " elsewhere";
                ids += (ids.empty() ? "" : " | ") + shown;
            }
            s.note(ids.empty() ? std::string("-") : ids);
            e->turboRawUnInit();
        }, {k.expected}});
    }
    gluetest::runRows(rows);
}
