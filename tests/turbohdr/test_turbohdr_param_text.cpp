// The first generation's parameter text: header, frame blocks and tail per burst, the gains by
// Bayer order, shading rows, deleted frames and the pre-send file merged at the last frame.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZParamsAccess.h"
#include "DIZMemTrace.h"
#include "GlueScenario.h"
#include "TurboRequest.h"
#include "turbohdr/TurboHdrDumps.h"
#include "turbohdr/TurboHdrParamText.h"
#include "turbohdr/v1/VimoTurboHdrParamText.h"
#include "turbohdr/v1/VimoTurboHdrParams.h"
#include "turbohdr/v2/VimoTurboHdrV2.h"

using gluetest::Fixture;
using gluetest::Session;

namespace {

constexpr const char* kFile = "/data/vendor/camera_dump/turbohdr/cap_turbohdr_16x12.txt";
constexpr const char* kPreSendFile = "/data/vendor/camera_dump/turbohdr/cap_turbohdr_16x12_preSend.txt";

std::string readFile(const char* path) {
    std::string out;
    FILE* f = dizfs::fopen(path, "r");
    if (f == nullptr) return "(none)";
    char b[4096];
    for (size_t n; (n = std::fread(b, 1, sizeof(b), f)) > 0;) out.append(b, n);
    std::fclose(f);
    return out;
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

// The value of the first line starting with key.
std::string value(const std::string& text, const std::string& key) {
    const size_t p = text.find("\n" + key);
    if (p == std::string::npos) return "(absent)";
    const size_t start = p + 1 + key.size();
    return text.substr(start, text.find('\n', start) - start);
}

void setUp(Session& s, int frames) {
    android::gTurboHdrParam.src_w = 16;
    android::gTurboHdrParam.src_h = 12;
    android::setTurboHdrDumpName("cap");
    s.request().frameNum = frames;
    s.request().identity = 77;
}

void save(Session& s, int i, android::TRMetaInfo& r, std::vector<DizBufferPlanes> buffers = {}) {
    android::saveParametes(&s.request(), i, r, buffers);
}

Fixture dumpOn() {
    Fixture f;
    f.propEnable = true;
    f.properties = {{"persist.vendor.tavro.turbohdr.dump", "1"}};
    return f;
}

}  // namespace

TEST(TurboHdrParamText, BurstBlocksGainsShadingAndDeletedFrames) {
    gluetest::runRows({{"three frames", dumpOn(), [](Session& s) {
        using namespace android;
        setUp(s, 3);
        s.note(std::string("switch ") + (turbohdr1::paramDumpOn() ? "on" : "off"));
        TRMetaInfo r{};
        r.i32RawType = 3339;  // GBRG
        const float wb[4] = {1.1f, 1.8f, 2.0f, 1.0f};
        std::copy(wb, wb + 4, r.fWBGain);
        r.fSensorGain = 2.0f;
        r.fISPGain = 1.5f;
        r.i32LSChannelLength[0] = 221;
        r.i32EV[1] = -6;
        save(s, 0, r);
        r.i32LSChannelLength[0] = 5000;  // past the table: held to 1024 entries
        std::vector<DizBufferPlanes> buffers(6);
        for (size_t k = 0; k < buffers.size(); ++k) buffers[k].planes[0].data = (k == 2 || k == 5) ? nullptr : &r;
        save(s, 1, r);
        r.i32LSChannelLength[0] = 16;
        save(s, 2, r, buffers);
        const std::string t = readFile(kFile);
        s.note("headers " + std::to_string(count(t, "ArcsoftArgs TurboRaw Algorithm, identity: 77\n")) + ", frames " +
               std::to_string(count(t, "[InputFrameIndex:")) + ", tails " + std::to_string(count(t, "bEnableBackgroundEV:")) +
               ", tail after the third frame " + (t.find("bEnableBackgroundEV:") > t.find("[InputFrameIndex:2]") ? "yes" : "no") +
               ", header before the first " + (t.find("identity: 77") < t.find("[InputFrameIndex:0]") ? "yes" : "no"));
        s.note("gains " + value(t, "redGain:") + "/" + value(t, "blueGain:") + ", ISO " + value(t, "ISO:") + ", EV " +
               value(t, "EV[1]:") + ", flash " + value(t, "bFlashUsed:"));
        const size_t second = t.find("[InputFrameIndex:1]"), third = t.find("[InputFrameIndex:2]");
        const std::string f0 = t.substr(0, second), f1 = t.substr(second, third - second), f2 = t.substr(third);
        s.note("frame 0 shading " + value(f0, "nLscChannelLength:") + " " + value(f0, "lsc_width:") + "x" +
               value(f0, "lsc_height:") + ", rows " + std::to_string(count(f0, ", \n")));
        s.note("frame 1 shading " + value(f1, "nLscChannelLength:") + " rows " + std::to_string(count(f1, ", \n")) +
               ", frame 2 rows " + std::to_string(count(f2, ", \n")) + " titles " + std::to_string(count(f2, "=======LSC Table")));
        s.note("deleted " + value(t, "deleteFrame:") + ", sky " + value(t, "fSkyFixAE:") + ", ipe gamma values " +
               std::to_string(count(value(t, "ipe_gamma_table_x="), " ,") + 1));
    }, {"switch on", "headers 1, frames 3, tails 1, tail after the third frame yes, header before the first yes",
        "gains 2.000000/1.800000, ISO 300, EV -6, flash 0", "frame 0 shading 221 17x13, rows 52",
        "frame 1 shading 1020 rows 240, frame 2 rows 0 titles 4", "deleted 2,5, sky -1.000000, ipe gamma values 257"}},
        {"values of the record and the request", dumpOn(), [](Session& s) {
        using namespace android;
        setUp(s, 1);
        TRMetaInfo r{};
        for (int k = 0; k < 4; ++k) r.i32BlackLevel[k] = 60 + k;
        r.i32LuxIndex = 310;
        r.i32ExpIndex = 420;
        r.fShutter = 0.25f;
        ASDPipelineResult& asd = s.request().processDataResult.asdPipelineResult;
        asd.sceneOut.clsOut[0] = {7, 0.5f};
        asd.sceneOut.clsOut[1] = {9, 0.25f};
        asd.hdrScope = 3;
        save(s, 0, r);
        const std::string t = readFile(kFile);
        s.note("black " + value(t, "blackLevel[0]:") + "," + value(t, "blackLevel[1]:") + "," + value(t, "blackLevel[2]:") +
               "," + value(t, "blackLevel[3]:") + " in " + std::to_string(count(t, "\nblackLevel[")) + " lines");
        s.note("cls " + value(t, "cls[0]:") + " / " + value(t, "cls[1]:") + " in " + std::to_string(count(t, "\ncls[")) +
               " lines, hdrScope " + value(t, "hdrScope:"));
        s.note("lux " + value(t, "luxIndex:") + ", exp " + value(t, "expIndex:") + ", shutter " + value(t, "shutter:"));
    }, {"black 60,61,62,63 in 4 lines", "cls 7, precision[0]:0.500000 / 9, precision[1]:0.250000 in 2 lines, hdrScope 3",
        "lux 310, exp 420, shutter 0.250000"}},
        {"frame past the EV lists", dumpOn(), [](Session& s) {
        using namespace android;
        setUp(s, 21);
        TRMetaInfo r{};
        save(s, 20, r);
        const std::string t = readFile(kFile);
        s.note("EV " + value(t, "EV[20]:") + ", MetaEV " + value(t, "MetaEV[20]:"));
    }, {"EV 0, MetaEV 0"}}});
}

TEST(TurboHdrParamText, PreSendFileMergedOnceAtTheLastFrame) {
    gluetest::runRows({{"pre-send merge", dumpOn(), [](Session& s) {
        using namespace android;
        setUp(s, 2);
        s.request().preSendFrameInfos.resize(1);
        TRMetaInfo r{};
        const std::string key = "process_type" + std::to_string(gettid());
        // Frame 0 pre-sent, frame 1 pre-sent too: the last frame's own pre-send file is not merged into itself.
        s.params().setValue(key, "1");
        save(s, 0, r);
        save(s, 1, r);
        s.note("pre-send file frames " + std::to_string(count(readFile(kPreSendFile), "[InputFrameIndex:")) +
               ", capture file " + (readFile(kFile) == "(none)" ? "none" : "written") + ", self-merge lines " +
               std::to_string(s.logged("is the pre-send file, not merged")));
        // The process step's call at the last frame takes the pre-send file's text first.
        s.params().setValue(key, "0");
        save(s, 1, r);
        const std::string t = readFile(kFile);
        s.note("capture file frames " + std::to_string(count(t, "[InputFrameIndex:")) + ", pre-send file " +
               readFile(kPreSendFile) + ", moved " + std::to_string(s.logged("start move Parametes buf:")));
    }, {"pre-send file frames 2, capture file none, self-merge lines 1",
        "capture file frames 3, pre-send file (none), moved 1"}}});
}

TEST(TurboHdrParamText, SwitchOffOrUnwritableFolderWritesNothing) {
    Fixture off;
    off.properties = {{"persist.vendor.tavro.turbohdr.dump", "1"}};  // property switch off
    Fixture two = dumpOn();
    two.properties = {{"persist.vendor.tavro.turbohdr.dump", "2"}};
    gluetest::runRows({
        {"property switch off", off, [](Session& s) {
            s.note(std::string("switch ") + (android::turbohdr1::paramDumpOn() ? "on" : "off"));
        }, {"switch off"}},
        {"dump level 2", two, [](Session& s) {
            s.note(std::string("switch ") + (android::turbohdr1::paramDumpOn() ? "on" : "off"));
        }, {"switch off"}},
        {"picture title naming a folder", dumpOn(), [](Session& s) {
            using namespace android;
            setUp(s, 1);
            setTurboHdrDumpName("../x");
            TRMetaInfo r{};
            save(s, 0, r);
            s.note(std::string("escaped ") + (readFile("/data/vendor/camera_dump/x_turbohdr_16x12.txt") == "(none)" ? "no" : "yes"));
        }, {"escaped no"}},
    });
}

// The engine's text: a resolution-enhance last frame of another size gets a file of its own with
// its own header and tail; the flash list's entries past its end count as absent; the bokeh's
// append follows the dump switch.
TEST(TurboHdrParamText, EngineFilesByFrameSizeFlashAndAppend) {
    gluetest::runRows({{"engine", dumpOn(), [](Session& s) {
        using namespace android;
        TurboRaw* e = TurboRaw::getInstance();
        std::snprintf(e->mDumpName, sizeof(e->mDumpName), "%s", "eng");
        e->dumpLevel = 1;
        AlgoProcessData& d = s.request();
        d.frameNum = 4;
        for (int i = 0; i < 4; ++i) {
            const uint32_t w = i == 3 ? 32 : 16, h = i == 3 ? 24 : 12;
            DIZMemTrace::HardwareBuff::allocate(w, h, 32, &d.dizInputBuff[i].imageBuffer, 0x20003, __FILE__, __LINE__);
            d.dizInputBuff[i].frameId = 40 + i;
        }
        d.dizInputBuff[3].qbcMode = 6;
        d.logicMeta[0] = trtest::buildMeta({trtest::ints("com.tavro.flash.snapshot.trigger.list", {1, 0})});
        DIZVendorTagMap tags;
        DIZVendorTags::fillVendorTagMap(tags);
        d.vendorTagMap = &tags;
        TRBufferInfo none;
        TRMetaInfo r{};
        e->mArea = TRProcessArea{};
        for (int i = 0; i < 4; ++i) {
            e->mEvList[i] = -12 + 4 * i;
            e->MetaEV[i] = -6 + 3 * i;
        }
        for (int i = 0; i < 4; ++i) e->dumpTRParamsTxt(&d, i, r, none);
        for (int i = 0; i < 4; ++i) e->mEvList[i] = e->MetaEV[i] = 0;
        const std::string small = readFile("/data/vendor/camera_dump/turbohdr/eng_turbohdr_16x12.txt");
        const std::string big = readFile("/data/vendor/camera_dump/turbohdr/eng_turbohdr_32x24.txt");
        auto shape = [](const std::string& t) {
            return std::to_string(count(t, "identity:")) + " header, " + std::to_string(count(t, "[frameId:")) +
                   " frames, " + std::to_string(count(t, "grf_livephotomode:")) + " tail";
        };
        s.note("small file " + shape(small) + ", tail after frame 2 " +
               (small.find("grf_livephotomode:") > small.find("[InputFrameIndex:2]") ? "yes" : "no"));
        s.note("big file " + shape(big) + ", frame id " + value(big, "[frameId:"));
        s.note("EV " + value(small, "EV[1]:") + "/" + value(small, "MetaEV[1]:") + ", " + value(big, "EV[3]:") + "/" +
               value(big, "MetaEV[3]:"));
        s.note("flash " + value(small, "bFlashUsed[0]:") + "," + value(small, "bFlashUsed[1]:") + ", then " +
               std::to_string(count(small, "bFlashUsed:0\n")));
        // The area as construction or a process step's clearing leaves it: the fog flag zero.
        s.note("fog " + value(small, "isFoggingScene:"));
        e->dumpTRParamsTxtAppend(&d, "bokeh:1\n");
        e->dumpLevel = 0;
        e->dumpTRParamsTxtAppend(&d, "bokeh:2\n");
        const std::string after = readFile("/data/vendor/camera_dump/turbohdr/eng_turbohdr_32x24.txt");
        s.note("appended " + std::to_string(count(after, "bokeh:")) + ", lines " +
               std::to_string(s.logged("success write dump to refframe: ")));
        // A file that cannot be opened: nothing written, the path told.
        e->dumpLevel = 1;
        const char* missing = "/data/vendor/camera_dump/no_such_folder/eng_turbohdr_32x24.txt";
        std::snprintf(e->mParamTextPath, sizeof(e->mParamTextPath), "%s", missing);
        e->dumpTRParamsTxtAppend(&d, "bokeh:3\n");
        e->dumpLevel = 0;
        s.note("unopened " + std::to_string(s.loggedLine(std::string("failed to write dump to: ") + missing,
                                                         ANDROID_LOG_ERROR)));
        d.vendorTagMap = nullptr;
    }, {"small file 1 header, 3 frames, 1 tail, tail after frame 2 yes", "big file 1 header, 1 frames, 1 tail, frame id 43]",
        "EV -8/-3, 0/3", "flash 1,0, then 1", "fog 0", "appended 1, lines 5", "unopened 1"}}});
}

// Faces: only the rectangles the set holds, at most ten, whatever the count says.
TEST(TurboHdrParamText, FacesWrittenOnlyForTheRectanglesHeld) {
    using namespace android;
    TRMetaInfo r{};
    const TRFaceRect rects[2] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    struct Case {
        int32_t count;
        int32_t slots;
        const TRFaceRect* faces;
        size_t lines;
    };
    const Case cases[] = {{2, 2, rects, 2}, {5, 2, rects, 2}, {2, 0, rects, 0}, {-3, 2, rects, 0}, {2, 2, nullptr, 0}};
    for (const Case& c : cases) {
        turbohdr::ParamText p;
        p.record = &r;
        p.faces = c.faces;
        p.faceSlots = c.slots;
        p.faceCount = c.count;
        const std::string t = turbohdr::paramText(p);
        EXPECT_EQ(count(t, "\nleft:"), c.lines) << c.count << "/" << c.slots;
        EXPECT_EQ(value(t, "face_cnt:"), std::to_string(c.count));
    }
}

namespace {

// The engine's text of frame `frame` of a burst of `frames` (16x12, the given frame tags and
// request parameters) after the process preparation.
std::string preparedEngineText(const char* name, int frames, int frame, const std::vector<trtest::Entry>& tags,
                               const std::vector<std::pair<const char*, const char*>>& params = {}) {
    using namespace android;
    setPlatform(2);
    TurboRaw* e = TurboRaw::getInstance();
    std::snprintf(e->mDumpName, sizeof(e->mDumpName), "%s", name);
    e->dumpLevel = 1;
    trtest::Request r(frames, 16, 12, tags, {});
    for (const auto& kv : params) r.params().setValue(kv.first, kv.second);
    e->mArea = TRProcessArea{};
    e->preparedProcessParam(r.get());
    TRBufferInfo none;
    TRMetaInfo rec{};
    e->dumpTRParamsTxt(r.get(), frame, rec, none);
    e->releaseFaceRects(frames);
    e->mArea = TRProcessArea{};
    e->dumpLevel = 0;
    return readFile(("/data/vendor/camera_dump/turbohdr/" + std::string(name) + "_turbohdr_16x12.txt").c_str());
}

trtest::Entry oneFace() {
    return trtest::bytes("com.tavro.diz.capture.HalInputFaceROI", trtest::faceRoi(1, {}, 0, 0, 90, {{{10, 20, 30, 40}}}));
}

}  // namespace

// The engine's text carries what the process preparation computed for the capture: the scene code,
// the zoom mode and ratio, and frame 0's face set; the face sets cover the first twenty frames, so a
// frame past them has none.
TEST(TurboHdrParamText, EngineTextCarriesThePreparedValues) {
    gluetest::runRows({{"prepared", dumpOn(), [](Session& s) {
        const std::string t = preparedEngineText("prep", 1, 0, {oneFace(), trtest::ints("com.tavro.asd.ui.value", {2})},
                                                 {{"capture_feature_type", "48"}, {"zoom_ratio", "2.56"}});
        s.note("scene " + value(t, "scene_mode:") + ", zoom mode " + value(t, "data_zoom_mode:") + ", ratio " +
               value(t, "zoomratio:"));
        s.note("faces " + value(t, "face_cnt:") + ": " + value(t, "left:") + "," + value(t, "top:") + "," +
               value(t, "right:") + "," + value(t, "bottom:") + " rotation " + value(t, "rotation:"));
    }, {"scene 13, zoom mode 1, ratio 2.500000", "faces 1: 10,20,40,60 rotation 90"}},
        {"frame past the face sets", dumpOn(), [](Session& s) {
        const std::string t = preparedEngineText("past", 21, 20, {oneFace()});
        s.note("frame 20 faces " + value(t, "face_cnt:") + ", rectangles " + std::to_string(count(t, "\nleft:")) +
               ", EV " + value(t, "EV[20]:") + "/" + value(t, "MetaEV[20]:"));
    }, {"frame 20 faces 0, rectangles 0, EV 0/0"}}});
}

// The engine's shading lines: the channel length is the whole rows (entries / 17) times 17; with
// fewer than 17 entries only the four titles are written.
TEST(TurboHdrParamText, EngineShadingLengthIsWholeRows) {
    using namespace android;
    struct Case {
        int32_t entries;
        const char* length;
        const char* height;
        size_t rows;
    };
    const Case cases[] = {{221, "221", "13", 52}, {230, "221", "13", 52}, {16, "0", "0", 0}};
    for (const Case& c : cases) {
        TRMetaInfo r{};
        r.i32LSChannelLength[0] = c.entries;
        turbohdr::ParamText p;
        p.generation = 2;
        p.record = &r;
        const std::string t = turbohdr::paramText(p);
        EXPECT_EQ(value(t, "nLscChannelLength:"), c.length) << c.entries;
        EXPECT_EQ(value(t, "lsc_width:"), "17") << c.entries;
        EXPECT_EQ(value(t, "lsc_height:"), c.height) << c.entries;
        EXPECT_EQ(count(t, ",\n"), c.rows) << c.entries;
        EXPECT_EQ(count(t, "=======LSC Table"), 4u) << c.entries;
    }
}

namespace {

// The key of each line: the text up to its first ':' or '=' (the whole of a title line or of a
// line with neither).
std::vector<std::string> keys(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
        out.push_back(line.rfind(" =", 0) == 0 ? line : line.substr(0, line.find_first_of(":=")));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return out;
}

}  // namespace

// Both generations' lines in their fixed order, from the header to the tail, and the list styles:
// the first generation's matrices as its other lists ("v ," and "v \n"), the second's matrices as
// "v," and "v\n", the curves and gamma lists of both as "v ," and "v \n".
TEST(TurboHdrParamText, LinesInOrderAndListStyles) {
    using namespace android;
    TRMetaInfo r{};
    r.i32LSChannelLength[0] = 17;
    const TRFaceRect face[1] = {{30, 40, 50, 60}};
    static TRFace1DLut curve;
    curve.enable = 1;
    curve.xCount = 2;
    curve.yCount = 2;
    curve.x[0] = 3, curve.x[1] = 4, curve.y[0] = 5, curve.y[1] = 6;
    static float gamma[256];
    static uint16_t ipe[kGammaEntries];
    const float ccm[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    turbohdr::ParamTextEngineTail engine;
    engine.hasZoom = true;
    engine.trBokehCameraID = 3;
    engine.isNeedCrop = 1;
    engine.mainInputWidth = 4000;
    engine.mainInputHeight = 3000;
    engine.subInputWidth = 2000;
    engine.subInputHeight = 1500;
    engine.needFallback = 1;
    engine.fakePslNum = 2;
    const std::vector<std::string> frame1 = {
        "", "[InputFrameIndex", "redGain", "blueGain", "totalGain", "sensorGain", "ispGain", "EV[0]", "MetaEV[0]",
        "ISO", "bFlashUsed", "CCM", "shutter", "luxIndex", "expIndex", "blackLevel[0]", "blackLevel[1]",
        "blackLevel[2]", "blackLevel[3]", "adrc_gain", "darkBoostGain", "faceLightRatio", "turboRawMode",
        "isIZoomMode", "scene_mode", "inputMode", "data_zoom_mode", "camera_state", "camera_mode", "raw_format",
        "device_orientation", "cls[0]", "cls[1]", "hdrScope", "face_cnt", "left", "top", "right", "bottom",
        "rotation", "IRRatio", "bEnableLSC", "nLscChannelLength", "lsc_width", "lsc_height", "",
        " =======LSC Table R=======", "row",
        " =======LSC Table Gr=======", "row",
        " =======LSC Table Gb=======", "row",
        " =======LSC Table B=======", "row"};
    const std::vector<std::string> tailStart = {
        "bEnableBackgroundEV", "fBackgroundFixAE", "bEnableBodyEV", "fBodyFixAE", "bEnableSkyEV", "fSkyFixAE",
        "bTurnONTCM", "bTurnONTCMEV", "EVFixAE", "nFaceHighlightThres", "bEnableFaceCurve", "nFaceCurveLength",
        "face_curve_x", "face_curve_y", "gamma_table_len", "gamma_table_x", "gamma_table_y", "ipe_gamma_table_x",
        "ipe_gamma_table_y", "CCT", "baseFrameIndex"};
    for (int generation : {1, 2}) {
        SCOPED_TRACE(generation);
        turbohdr::ParamText p;
        p.generation = generation;
        p.header = p.tail = true;
        p.sdkVersion = "sdk";
        p.algVersion = "alg";
        p.identity = 77;
        p.record = &r;
        p.ccm = ccm;
        p.faces = face;
        p.faceSlots = p.faceCount = 1;
        p.faceCurve = &curve;
        p.gammaX = p.gammaY = gamma;
        p.ipeGammaX = p.ipeGammaY = ipe;
        p.deleteFrames = "2,5";
        p.faceCcm = ccm;
        p.engine = generation == 2 ? &engine : nullptr;
        p.algMode = 5;
        p.fogScene = 1;
        p.flickerMode = 6;
        const std::string t = turbohdr::paramText(p);
        EXPECT_EQ(t.rfind("TR Version:sdk\nTR Algo Version:alg\n", 0), 0u);
        if (generation == 2) {
            for (const char* line : {"\nalgMode:5\n", "\nisFoggingScene:1\nflickerMode:6\n", "\ntrBokehCameraID:3\nisNeedCrop:1\n",
                                     "\nmainInputWidth:4000\nmainInputHeight:3000\nsubInputWidth:2000\nsubInputHeight:1500\n"
                                     "needFallback:1\n",
                                     "\nfakepslnum:2\n", "\ngrf_flickermode:6\n"})
                EXPECT_NE(t.find(line), std::string::npos) << line;
        }
        std::vector<std::string> want = {"TR Version", "TR Algo Version", "ArcsoftArgs TurboRaw Algorithm, identity"};
        std::vector<std::string> frame = frame1;
        if (generation == 2) {
            frame.erase(frame.begin());                   // no empty line before the index
            frame.erase(std::find(frame.begin(), frame.end(), "lsc_height") + 1);  // nor after lsc_height
            frame.insert(frame.begin() + 1, "[frameId");
            frame.insert(std::find(frame.begin(), frame.end(), "data_zoom_mode"), "algMode");
            frame.insert(std::find(frame.begin(), frame.end(), "bEnableLSC"), {"isFoggingScene", "flickerMode"});
        }
        // One shading row of 17 values.
        std::string row;
        for (int k = 0; k < 17; ++k) row += generation == 1 ? "0.000000, " : "0.000000,";
        for (std::string& line : frame)
            if (line == "row") line = row;
        want.insert(want.end(), frame.begin(), frame.end());
        want.insert(want.end(), tailStart.begin(), tailStart.end());
        if (generation == 1) {
            want.insert(want.end(), {"deleteFrame", "faceCCM"});
        } else {
            want.insert(want.end(),
                        {"trBokehCameraID", "isNeedCrop", "crop_left", "crop_top", "crop_right", "crop_bottom",
                         "mainInputWidth", "mainInputHeight", "subInputWidth", "subInputHeight", "needFallback",
                         "recMainCaliCrop left", "recMainCaliCrop top", "recMainCaliCrop right",
                         "recMainCaliCrop bottom", "recSubCaliCrop left", "recSubCaliCrop top",
                         "recSubCaliCrop right", "recSubCaliCrop bottom", "deleteFrame", "faceCCM", "fakepslnum",
                         "zoomratio", "zoom_left", "zoom_top", "zoom_right", "zoom_bottom", "grf_flickermode",
                         "grf_livephotomode"});
        }
        const std::vector<std::string> got = keys(t);
        size_t at = 0;
        while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
        EXPECT_EQ(got, want) << "first difference at line " << at << ": \""
                             << (at < got.size() ? got[at] : "(end)") << "\", want \""
                             << (at < want.size() ? want[at] : "(end)") << "\"";
        EXPECT_NE(t.find(generation == 1 ? "identity: 77\n" : "identity:77\n"), std::string::npos);
        const std::string matrix = generation == 1
                                       ? "1.000000 ,2.000000 ,3.000000 ,4.000000 ,5.000000 ,6.000000 ,7.000000 ,8.000000 ,9.000000 \n"
                                       : "1.000000,2.000000,3.000000,4.000000,5.000000,6.000000,7.000000,8.000000,9.000000\n";
        EXPECT_NE(t.find("\nCCM:" + matrix), std::string::npos);
        EXPECT_NE(t.find("\nfaceCCM:" + matrix), std::string::npos);
        EXPECT_NE(t.find("\nnFaceHighlightThres:0\nbEnableFaceCurve:1\nnFaceCurveLength:2\nface_curve_x=3 ,4 \n"
                         "face_curve_y=5 ,6 \n"),
                  std::string::npos);
        EXPECT_NE(t.find("\nbEnableBodyEV:0\nfBodyFixAE:-0.500000\nbEnableSkyEV:0\nfSkyFixAE:-1.000000\n"),
                  std::string::npos);
        EXPECT_NE(t.find("\nipe_gamma_table_y=0 ," ), std::string::npos);
        EXPECT_EQ(count(t, "\ngamma_table_x=0.000000 ,"), 1u);
        EXPECT_EQ(count(value(t, "gamma_table_y="), " ,") + 1, 256u);
    }
}

// The red and blue gains by the raw code's Bayer order, any other code as RGGB.
TEST(TurboHdrParamText, GainsByBayerOrder) {
    using namespace android;
    struct Case {
        int32_t code;
        const char* red;
        const char* blue;
    };
    const Case cases[] = {{3337, "1.100000", "1.000000"}, {3346, "1.800000", "2.000000"}, {4375, "2.000000", "1.800000"},
                          {4392, "1.000000", "1.100000"}, {3340, "1.000000", "1.100000"}, {0, "1.100000", "1.000000"}};
    for (const Case& c : cases) {
        TRMetaInfo r{};
        r.i32RawType = c.code;
        const float wb[4] = {1.1f, 1.8f, 2.0f, 1.0f};
        std::copy(wb, wb + 4, r.fWBGain);
        turbohdr::ParamText p;
        p.record = &r;
        const std::string t = turbohdr::paramText(p);
        EXPECT_EQ(value(t, "redGain:"), c.red) << c.code;
        EXPECT_EQ(value(t, "blueGain:"), c.blue) << c.code;
    }
    // The gains and the two EV lists of the frame.
    TRMetaInfo r{};
    r.fSensorGain = 2.0f;
    r.fISPGain = 1.5f;
    turbohdr::ParamText p;
    p.record = &r;
    p.frameIndex = 3;
    p.ev = -12;
    p.metaEv = -6;
    const std::string t = turbohdr::paramText(p);
    for (const auto& [key, want] : std::vector<std::pair<std::string, std::string>>{
             {"totalGain:", "3.000000"}, {"sensorGain:", "2.000000"}, {"ispGain:", "1.500000"}, {"EV[3]:", "-12"},
             {"MetaEV[3]:", "-6"}, {"ISO:", "300"}})
        EXPECT_EQ(value(t, key), want) << key;
}
