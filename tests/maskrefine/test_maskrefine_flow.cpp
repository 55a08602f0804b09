// Mask refinement on the stand-in host and libraries: registration and its missing libraries,
// the dispatch, the refined mask against hand-turned crops, the local-HDR version and dump, the
// settings match, the gain-map hand-off and the bokeh split keyed by its request.
#include <gtest/gtest.h>

#include <cutils/properties.h>
#include <system/camera_metadata.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZCodecs.h"
#include "DIZCommon.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsAccess.h"
#include "DIZTimeCalculater.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "glue/DIZGlueCommon.h"
#include "maskrefine/ArcRectify.h"
#include "maskrefine/VimoMaskRefine.h"
#include "MaskCapture.h"
#include "StandinJournal.h"
#include "TraceCounters.h"
#include "standin_root.h"

namespace {

using android::AlgoProcessData;
using android::LocalHDRData;


class MaskRefineTest : public ::testing::Test {
protected:
    void SetUp() override {
        dizfs::setDeviceRoot(root.root());
        held = maskcap::HeldMemory{};
        android::setPlatform(2);
        android::resetHalfFinalImg();
        DIZJsonParser::clearJsonValues();
        DizHostCodecs::reset();
        property_set("ro.build.date.utc", "1718409600");  // 15 June 2024
    }
    void TearDown() override {
        for (auto& r : requests) r.reset();
        android::refineUnregister(nullptr);
        android::setPlatform(1);
        g_PropEnableFlag = false;
        property_set("tavro.diz.debug.localhdr", "");
        DIZJsonParser::clearJsonValues();
        held.expectSame();
    }

    AlgoProcessData* capture(int rotation = 0, int mirror = 0, int mode = 0) {
        requests.push_back(maskcap::capture(rotation, mirror, mode));
        return requests.back().get();
    }
    static void setType(AlgoProcessData* r, int type) { maskcap::setType(r, type); }
    static std::vector<std::vector<int>> bits(void* buffer, int w, int h) { return maskcap::bits(buffer, w, h); }

    void writeSettings(const std::string& text) {
        const std::string dir = root.root() + "/data/vendor/camera_update";
        ASSERT_EQ(system(("mkdir -p " + dir).c_str()), 0);
        std::ofstream(dir + "/localHdrUlx.xml") << text;
    }

    bool saw(const std::string& text) {
        for (const LogLine& l : log.take()) lines.push_back(l.text);
        for (const std::string& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    // The lines of the local-HDR text dumps whose names end so, the files removed.
    std::vector<std::string> takeLocalHdrDump(const std::string& tail) {
        std::vector<std::string> dump;
        const std::string dir = root.root() + "/data/vendor/camera_dump";
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string name = e->d_name;
                if (name.find("turbohdr_IMG") != 0 || name.size() < tail.size() ||
                    name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
                    continue;
                std::ifstream in(dir + "/" + name);
                for (std::string l; std::getline(in, l);) dump.push_back(l);
                std::remove((dir + "/" + name).c_str());
            }
            closedir(d);
        }
        return dump;
    }

    StandinRoot root;
    LogMasksOn masks;
    LogCapture log;
    std::vector<std::string> lines;
    std::vector<std::unique_ptr<AlgoProcessData>> requests;
    maskcap::HeldMemory held;
};

TEST_F(MaskRefineTest, RefinedMaskFollowsTheImagesTurn) {
    using Rows = std::vector<std::vector<int>>;
    struct Case {
        const char* name;
        int rotation, mirror;
        const char* gravity;  // horizon correction with this reading; null: none
        int w, h;
        Rows gain;
    } cases[] = {
        {"upright", 0, 0, nullptr, 4, 2, {{1, 1, 0, 0}, {1, 0, 0, 0}}},
        {"90", 90, 0, nullptr, 2, 4, {{1, 1}, {0, 1}, {0, 0}, {0, 0}}},
        {"180", 180, 0, nullptr, 4, 2, {{0, 0, 0, 1}, {0, 0, 1, 1}}},
        {"270", 270, 0, nullptr, 2, 4, {{0, 0}, {0, 0}, {1, 0}, {1, 1}}},
        {"mirrored", 0, 1, nullptr, 4, 2, {{0, 0, 1, 1}, {0, 0, 0, 1}}},
        {"mirrored at 90 is flipped first", 90, 1, nullptr, 2, 4, {{1, 1}, {1, 0}, {0, 0}, {0, 0}}},
        {"level horizon keeps the mask", 0, 0, "[0, 9.8, 0]", 4, 2, {{1, 1, 0, 0}, {1, 0, 0, 0}}},
        {"upside-down horizon turns it", 0, 0, "[0,-9.8,0]", 4, 2, {{0, 0, 0, 1}, {0, 0, 1, 1}}},
        {"level horizon, 90 and mirrored", 90, 1, "[0, 9.8, 0]", 2, 4, {{1, 1}, {1, 0}, {0, 0}, {0, 0}}},
        {"upside-down horizon at 90", 90, 0, "[0, -9.8, 0]", 2, 4, {{0, 0}, {0, 0}, {1, 0}, {1, 1}}},
        {"upside-down horizon at 270", 270, 0, "[0, -9.8, 0]", 2, 4, {{1, 1}, {0, 1}, {0, 0}, {0, 0}}},
        {"level horizon at 180", 180, 0, "[0, 9.8, 0]", 4, 2, {{0, 0, 0, 1}, {0, 0, 1, 1}}},
        {"upside-down horizon at 180", 180, 0, "[0, -9.8, 0]", 4, 2, {{1, 1, 0, 0}, {1, 0, 0, 0}}},
    };
    DIZJsonParser::setJsonValue("com.tavro.diz.jpegr.enable", "1");
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A padded mask: 32-byte rows of 8 samples.
        const DizHostLayoutConfig saved = DizHostBuffers::defaultLayout();
        DizHostBuffers::setDefaultLayout({32, 1, 0});
        AlgoProcessData* r = capture(c.rotation, c.mirror);
        DizHostBuffers::setDefaultLayout(saved);
        if (c.gravity != nullptr) {
            r->enabledAlgoList.push_back(static_cast<AlgoType>(94));
            r->pParamsHolder->setValue("ai_gravity_value", c.gravity);
        }
        setType(r, 0);
        lines.clear();
        ASSERT_EQ(android::refineProcessitf(r), 0);
        // The 4,2-12,6 image crop on the half-size mask; a quarter turn flips a mirrored mask.
        const bool quarter = c.rotation == 90 || c.rotation == 270;
        const std::string crop = "Crop L/T:R/B-( 2/1:6/3 ) rotation/mir/fli:( " + std::to_string(c.rotation) + "/" +
                                 std::to_string(quarter ? 0 : c.mirror) + "/" + std::to_string(quarter ? c.mirror : 0) +
                                 ") width/stride/height: 8/16/4 outBitDepth:16";
        EXPECT_TRUE(saw("()  " + crop)) << crop;
        // No watermark band; the mask record's size before the refined mask replaces it.
        EXPECT_TRUE(saw("()  qsWatermarkHeight:0, linearMaskWidth: 8, linearMaskHeight: 4"));
        LocalHDRData& h = *r->pLocalHDRMeta;
        EXPECT_EQ(h.linearMaskWidth, c.w);
        EXPECT_EQ(h.linearMaskHeight, c.h);
        EXPECT_EQ(h.linearMaskBitDepth, 8);
        EXPECT_EQ(h.linearMaskBuffer, nullptr);  // released after the gain map
        EXPECT_EQ(h.gainMapEnable, 1);
        EXPECT_EQ(bits(h.gainMapBuffer, c.w, c.h), c.gain);
        EXPECT_FLOAT_EQ(h.maxRatio, 1.0f);
        EXPECT_EQ(h.maskStatus, 4);
    }
}

// A level horizon leaves the scaled mask as the scaling gave it, upright and turned by half.
TEST_F(MaskRefineTest, LevelHorizonKeepsAScaledMask) {
    DIZJsonParser::setJsonValue("com.tavro.diz.jpegr.enable", "1");
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    for (int rotation : {0, 180}) {
        SCOPED_TRACE(rotation);
        std::vector<std::vector<std::vector<int>>> gains;
        for (bool rectify : {false, true}) {
            AlgoProcessData* r = capture(rotation, 0);
            r->pParamsHolder->set<int>("output_width", 16);  // the 4 x 2 crop scaled to 8 x 4
            r->pParamsHolder->set<int>("output_height", 8);
            if (rectify) {
                r->enabledAlgoList.push_back(static_cast<AlgoType>(94));
                r->pParamsHolder->setValue("ai_gravity_value", "[0, 9.8, 0]");
            }
            setType(r, 0);
            ASSERT_EQ(android::refineProcessitf(r), 0);
            ASSERT_EQ(r->pLocalHDRMeta->linearMaskWidth, 8);
            ASSERT_EQ(r->pLocalHDRMeta->linearMaskHeight, 4);
            gains.push_back(bits(r->pLocalHDRMeta->gainMapBuffer, 8, 4));
        }
        EXPECT_EQ(gains[1], gains[0]);
        EXPECT_NE(gains[0], std::vector<std::vector<int>>(4, std::vector<int>(8, 0)));
    }
}

TEST_F(MaskRefineTest, BokehModesKeepAMaskCopyTheRequestReleases) {
    using Rows = std::vector<std::vector<int>>;
    struct Case {
        int mode;
        int w, h;
        Rows copy;
        int outputW = 8, outputH = 4;  // the output size (the mask's is half of it)
        Rows gain = {{1, 1, 0, 0}, {1, 0, 0, 0}};
    } cases[] = {
        {2, 8, 4, {{0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 1, 1, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}}},
        {3, 4, 2, {{1, 1, 0, 0}, {1, 0, 0, 0}}},
        // A 4 x 2 crop over a 2 x 2 output is not scaled: its first two columns, in rows of 2.
        {3, 2, 2, {{1, 1}, {1, 0}}, 4, 4, {{1, 1}, {1, 0}}},
    };
    DIZJsonParser::setJsonValue("com.tavro.diz.jpegr.enable", "1");
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.outputW << "x" << c.outputH);
        AlgoProcessData* r = capture(0, 0, c.mode);
        r->pParamsHolder->set<int>("output_width", c.outputW);
        r->pParamsHolder->set<int>("output_height", c.outputH);
        ASSERT_EQ(android::refineProcess(r), 0);
        EXPECT_EQ(bits(r->pLocalHDRMeta->bokehMaskBuffer, c.w, c.h), c.copy);
        EXPECT_EQ(r->pLocalHDRMeta->linearMaskWidth, int(c.gain[0].size()));
        EXPECT_EQ(bits(r->pLocalHDRMeta->gainMapBuffer, int(c.gain[0].size()), int(c.gain.size())), c.gain);
    }
}

// Rear bokeh at crop stage 16 with the upscale switch: the mask is taken whole, and the up-scale
// step crops it to the ISP crop over the down-scale ((4, 2)-(12, 6) / 2 = mask (2, 1)-(6, 3)),
// as (left, top, width, height), or (top, left, height, width) in a mask turned by 90.
TEST_F(MaskRefineTest, BokehUpscaleCropIsTheIspCropOverTheDownScale) {
    struct Case {
        int rotation;
        const char* rect;
    } cases[] = {
        {0, "getUpscaleCropInfo: bokeh upscale crop rect left: 2, top: 1, width: 4, height: 2"},
        {90, "getUpscaleCropInfo: bokeh upscale crop rect left: 1, top: 2, width: 2, height: 4"},
    };
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        AlgoProcessData* r = capture(c.rotation, 0, 2);
        r->pParamsHolder->set<int>("crop_stage", 16);
        r->pParamsHolder->set<bool>("bokeh_crop_by_upscale", true);
        log.take();
        ASSERT_EQ(android::refineProcess(r), 0);
        EXPECT_EQ(linesAt(log.take(), "INFO", c.rect), 1u);
    }
}

// The other up-scale crop sources, first match, on the whole 8 x 4 mask that the up-scale test
// leaves: the rear-self region halved to even (logged and cropped with its axes exchanged), the
// host's edge crop of the ISP rectangle (2, 4)-(6, 12) (factors 8 / 8 and 4 / 16), else the zoom
// ratio 2 centred. The scaler line shows the new crop size (a quarter turn gives it height first)
// against the 4 x 2 output.
TEST_F(MaskRefineTest, UpscaleCropSourcesFirstMatch) {
    using Rows = std::vector<std::vector<int>>;
    constexpr const char* kEdge = DIZCropUtils::kTurboRawEdgeCropKey;
    struct Case {
        const char* name;
        int rotation, mode;
        std::vector<std::pair<const char*, const char*>> params;
        const char* rect;  // the source's line, null: none
        const char* scaler;
        Rows gain;  // the refined mask, 0 x 0: not checked
        const char* maskCrop = nullptr;  // the dumped crop rectangle, null: not checked
    } cases[] = {
        {"rear-self before the edge crop", 0, 0, {{"rearSelfMode", "1"}, {"host_rear_self_crop_region", "[2, 4, 12, 6]"}, {kEdge, "1"}},
         "getUpscaleCropInfo: rearself upscale crop rect left: 2, top: 0, width: 2, height: 6",
         "SP.inWidth: 6, SP.outWidth: 4, SP.inHeight: 2, SP.outHeight: 2", {}},
        // Half of (4, 4) moves the record's corner by (2, 2); the crop in the turned mask swaps the axes.
        {"rear-self moves the corner", 0, 0, {{"rearSelfMode", "1"}, {"host_rear_self_crop_region", "[4, 4, 12, 4]"}},
         "getUpscaleCropInfo: rearself upscale crop rect left: 2, top: 2, width: 2, height: 6",
         "SP.inWidth: 6, SP.outWidth: 4, SP.inHeight: 2, SP.outHeight: 2", {}, "2 2 8 4"},
        {"edge crop", 0, 0, {{kEdge, "1"}}, "adjustMaskCropRect: inputWidth: 8, inputHeight: 4 rect:(2 0 4 2)",
         "SP.inWidth: 4, SP.outWidth: 4, SP.inHeight: 2, SP.outHeight: 2", {{0, 0, 0, 0}, {1, 1, 0, 0}}},
        {"edge crop at 90", 90, 0, {{kEdge, "1"}}, "adjustMaskCropRect: inputWidth: 8, inputHeight: 4 rect:(0 2 2 4)",
         "SP.inWidth: 2, SP.outWidth: 2, SP.inHeight: 4, SP.outHeight: 4", {}},
        {"zoom", 0, 1, {{"zoom_ratio", "2.0"}}, nullptr, "SP.inWidth: 4, SP.outWidth: 4, SP.inHeight: 2, SP.outHeight: 2",
         {{0, 0, 0, 0}, {1, 1, 0, 0}}},
        // Offsets (0, 2) in the turned mask are (2, 0) in the record's.
        {"zoom at 90", 90, 1, {{"zoom_ratio", "2.0"}}, nullptr,
         "SP.inWidth: 2, SP.outWidth: 2, SP.inHeight: 4, SP.outHeight: 4", {}, "2 0 6 2"},
    };
    g_PropEnableFlag = true;
    property_set("tavro.diz.debug.localhdr", "1");
    ASSERT_EQ(system(("mkdir -p " + root.root() + "/data/vendor/camera_dump").c_str()), 0);
    DIZJsonParser::setJsonValue("com.tavro.diz.jpegr.enable", "1");
    DIZJsonParser::setJsonValue("com.tavro.diz.upscale.frontzoomsupport", "[1]", "");
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlgoProcessData* r = capture(c.rotation, 0, c.mode);
        LocalHDRData& h = *r->pLocalHDRMeta;
        h.ispCropLeft = 2, h.ispCropTop = 4, h.ispCropRight = 6, h.ispCropBottom = 12;
        r->pParamsHolder->set<int>("crop_stage", 16);
        for (const auto& [k, v] : c.params) r->pParamsHolder->setValue(k, v);
        log.take();
        ASSERT_EQ(android::refineProcess(r), 0);
        const std::vector<LogLine> got = log.take();
        if (c.rect != nullptr) EXPECT_EQ(linesAt(got, "INFO", c.rect), 1u) << c.rect;
        for (const char* other : {"getUpscaleCropInfo: rearself", "getUpscaleCropInfo: bokeh", "adjustMaskCropRect: "})
            if (c.rect == nullptr || std::string(c.rect).rfind(other, 0) != 0)
                EXPECT_EQ(linesAt(got, "INFO", other, false), 0u) << other;
        EXPECT_EQ(linesAt(got, "INFO", c.scaler), 1u) << c.scaler;
        if (!c.gain.empty()) EXPECT_EQ(bits(h.gainMapBuffer, 4, 2), c.gain);
        const std::vector<std::string> dump = takeLocalHdrDump(".txt");
        if (c.maskCrop == nullptr) continue;
        ASSERT_GE(dump.size(), 43u);
        int left = -1, top = -1, right = -1, bottom = -1;
        std::sscanf(dump[39].c_str(), "maskcrop.left=%d;", &left);
        std::sscanf(dump[40].c_str(), "maskcrop.top=%d;", &top);
        std::sscanf(dump[41].c_str(), "maskcrop.right=%d;", &right);
        std::sscanf(dump[42].c_str(), "maskcrop.bottom=%d;", &bottom);
        EXPECT_EQ(std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(right) + " " +
                      std::to_string(bottom),
                  c.maskCrop);
    }
}

// With the mask debug switch each step dumps the mask it works on: "<tag>_<time>_<w>x<h>.raw".
TEST_F(MaskRefineTest, DebugSwitchDumpsTheMaskAtEachStep) {
    const std::string dir = root.root() + "/data/vendor/camera_dump";
    ASSERT_EQ(system(("mkdir -p " + dir).c_str()), 0);
    g_PropEnableFlag = true;
    property_set("tavro.diz.debug.maskrefine", "1");
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    struct Case {
        int mode;
        std::vector<std::string> dumps;  // tag and size of each file
        bool cropByUpscale = false;
    } cases[] = {
        // Rear bokeh: the uncropped mask copy.
        {2, {"srcLinearMaskBuf 8x4"}},
        // Front: the crop packed by the turn, the copy at the output size, the copy's distortion
        // restore and the single-portrait replay on the 4 x 2 crop.
        {3, {"rotation-in 8x4", "rotation-out 4x2", "srcLinearMaskBuf 4x2", "distortion-src-in 4x2",
             "distortion-src-out 4x2", "obkeh-in 4x2", "obkeh-out 4x2"}},
        // Rear bokeh cropped for the upscale: the ISP crop's two rows in the mask's rows of 8.
        {2, {"crop4upscale 8x2"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(system(("rm -f " + dir + "/*.raw").c_str()), 0);
        AlgoProcessData* r = capture(0, 0, c.mode);
        if (c.cropByUpscale) {
            r->pParamsHolder->set<int>("crop_stage", 16);
            r->pParamsHolder->set<bool>("bokeh_crop_by_upscale", true);
        }
        ASSERT_EQ(android::refineProcess(r), 0);
        std::vector<std::string> seen;
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string name = e->d_name;
                if (name.size() < 4 || name.compare(name.size() - 4, 4, ".raw") != 0) continue;
                const size_t tag = name.find('_'), size = name.rfind('_');
                seen.push_back(name.substr(0, tag) + " " + name.substr(size + 1, name.size() - size - 5));
            }
            closedir(d);
        }
        for (const std::string& dump : c.dumps)
            EXPECT_EQ(std::count(seen.begin(), seen.end(), dump), 1) << dump << " in " << ::testing::PrintToString(seen);
    }
    property_set("tavro.diz.debug.maskrefine", "");
}

// The debug force scale replaces the mask's scale from 1.0 up; below that it is left alone.
TEST_F(MaskRefineTest, DebugForceScaleFromOneUp) {
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    AlgoProcessData* plain = capture();
    ASSERT_EQ(android::refineProcess(plain), 0);
    const float unforced = plain->pLocalHDRMeta->imForceScale;
    ASSERT_NE(unforced, 2.0f);
    g_PropEnableFlag = true;
    for (const auto& [value, want] : std::vector<std::pair<const char*, float>>{{"2", 2.0f}, {"0.5", unforced}, {"1", 1.0f}}) {
        SCOPED_TRACE(value);
        property_set("tavro.diz.debug.edrForceScale", value);
        AlgoProcessData* r = capture();
        ASSERT_EQ(android::refineProcess(r), 0);
        EXPECT_FLOAT_EQ(r->pLocalHDRMeta->imForceScale, want);
    }
    property_set("tavro.diz.debug.edrForceScale", "");
}

TEST_F(MaskRefineTest, LocalHdrValuesVersionAndDump) {
    g_PropEnableFlag = true;
    property_set("tavro.diz.debug.localhdr", "1");
    ASSERT_EQ(system(("mkdir -p " + root.root() + "/data/vendor/camera_dump").c_str()), 0);
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    AlgoProcessData* r = capture();
    ASSERT_EQ(android::refineProcess(r), 0);
    const LocalHDRData& h = *r->pLocalHDRMeta;
    EXPECT_FLOAT_EQ(h.version, 2.9129f);
    EXPECT_TRUE(saw("intVersion:9129"));
    // 15 June 2024: years since 1900 124 x 372 - 37200, month 5 x 31 + 31, day 15.
    EXPECT_TRUE(saw("pLocalHdrUlx main buffer:2024-06-15 00:00:00"));
    EXPECT_TRUE(saw("pLocalHdrUlx utc_time encode tm_year:8928, tm_mon:186, tm_mday:15 intVersion:9129"));
    EXPECT_TRUE(saw("localhdr version: 2.912900, metaSize:144.000000"));
    EXPECT_EQ(h.metaSize, 144.0f);
    EXPECT_EQ(h.faceLumaRatio, 0.0f);  // fewer than one face
    EXPECT_EQ(h.physicCameraId, 2);
    EXPECT_EQ(h.linearMaskBuffer != nullptr, true);  // no gain map without the JSON switch
    EXPECT_EQ(h.gainMapBuffer, nullptr);
    EXPECT_EQ(DizHostBuffers::lastLockUsage(h.linearMaskBuffer), 0x33u);  // CPU read and write often
    const std::vector<std::string> dump = takeLocalHdrDump("_lhinfo_8x4.txt");
    ASSERT_EQ(dump.size(), 54u);
    EXPECT_EQ(dump[0], "%[LocalHDRData]");
    EXPECT_EQ(dump[1], "lhdata.version=2.912900;");
    EXPECT_EQ(dump[3], "lhdata.metaSize=144.000000;");
    EXPECT_EQ(dump[21], "lhdata.linearMaskWidth=4;");
    EXPECT_EQ(dump[36], "lhdata.capMode=0;");
    EXPECT_EQ(dump[38], "%[MaskCropInfo]");
    EXPECT_EQ(dump[39], "maskcrop.left=2;");
    EXPECT_EQ(dump[42], "maskcrop.bottom=3;");
    EXPECT_EQ(dump[44], "%[MaskTuneInfo]");
    EXPECT_EQ(dump[53], "masktune.isLowDynamic=0;");
}

// The refined mask's size: the output's long and short side over the mask ratio (1 for the front
// camera unless the small-front switch is on), or half the original output for a camera the
// half-final table marks (not in the bokeh modes, whose mask copy keeps the plain size).
TEST_F(MaskRefineTest, OutputSizeByCameraAndHalfFinalImage) {
    struct Case {
        const char* name;
        int mode, cameraId;
        bool smallFront, half;
        int w, h;          // the refined mask
        int copyW, copyH;  // the bokeh mask copy (mode 3), 0: none
        const char* list = nullptr;  // the half-final table given (else [0, 0, 1] when half)
        int originalW = 12, originalH = 6;
        std::vector<std::vector<int>> samples = {};  // the refined mask, empty: not checked
    } cases[] = {
        {"rear", 0, 0, false, false, 4, 2, 0, 0},
        {"front: ratio 1", 0, 1, false, false, 8, 4, 0, 0},
        {"front with the small-front switch", 0, 1, true, false, 4, 2, 0, 0},
        {"half final image", 0, 0, false, true, 6, 3, 0, 0},
        {"half final image, front bokeh", 3, 0, false, true, 6, 3, 4, 2},
        {"half final image, rear bokeh", 2, 0, false, true, 6, 3, 0, 0},
        // Taller only: still scaled, the middle row halfway between the crop's two rows.
        {"half final image, taller only", 0, 0, false, true, 4, 3, 0, 0, nullptr, 8, 6,
         {{255, 255, 0, 0}, {255, 128, 0, 0}, {255, 0, 0, 0}}},
        {"a table of six entries is taken", 0, 0, false, true, 6, 3, 0, 0, "[0, 0, 1, 0, 0, 0]"},
        {"a table of seven entries is ignored", 0, 0, false, false, 4, 2, 0, 0, "[0, 0, 1, 0, 0, 0, 0]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        android::resetHalfFinalImg();
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::setJsonValue("com.tavro.diz.jpegr.enable", "1");
        if (c.smallFront) DIZJsonParser::setJsonValue("com.tavro.diz.localhdr.smallfrontsize.support", "1");
        if (c.half || c.list != nullptr)
            DIZJsonParser::setJsonValue("com.tavro.localhdr.outsize.halfFinalImg", c.list != nullptr ? c.list : "[0, 0, 1]");
        ASSERT_EQ(android::refineRegister(nullptr), 0);
        AlgoProcessData* r = capture(0, 0, c.mode);
        r->cameraId = c.cameraId;
        r->pParamsHolder->set<int>("original_output_width", c.originalW);
        r->pParamsHolder->set<int>("original_output_height", c.originalH);
        log.take();
        lines.clear();
        ASSERT_EQ(android::refineProcess(r), 0);
        EXPECT_TRUE(saw("refineBasicProcess E "));
        // The bokeh modes (2, 3) report the pro-mist switch and, for a half final image, halve
        // the original output size there.
        const bool bokeh = c.mode == 2 || c.mode == 3;
        const std::string half = std::to_string(c.w) + ", height: " + std::to_string(c.h);
        // Neither register nor the step was asked for pro-mist ("blacksoft_enable" not given).
        EXPECT_EQ(saw("proMistEnable 0, sRenderInitiated 0"), bokeh);
        EXPECT_EQ(saw("mask outsize reset outfinal half, width: " + half), bokeh && c.half);
        // Outside the bokeh modes the output size is half the original one.
        EXPECT_EQ(saw("use config reset outWidth: " + std::to_string(c.w) + ", outHeight: " + std::to_string(c.h)),
                  !bokeh && c.half);
        // The 4 x 2 crop scaled to the half output by the face-related step; the front-bokeh copy
        // (mode 3) keeps the size it had before the reset.
        auto scaled = [&](const std::string& line) {
            return std::count_if(lines.begin(), lines.end(),
                                 [&](const std::string& l) { return l.find(line) != std::string::npos; });
        };
        if (c.half)
            EXPECT_EQ(scaled("faceRelatedProcess()  SP.inWidth: 4, SP.outWidth: " + std::to_string(c.w) +
                             ", SP.inHeight: 2, SP.outHeight: " + std::to_string(c.h)),
                      1);
        EXPECT_EQ(scaled("frontBokehMask()  SP.inWidth: 4, SP.outWidth: 4, SP.inHeight: 2, SP.outHeight: 2"),
                  c.mode == 3 ? 1 : 0);
        EXPECT_EQ(r->pLocalHDRMeta->linearMaskWidth, c.w);
        EXPECT_EQ(r->pLocalHDRMeta->linearMaskHeight, c.h);
        if (c.copyW != 0) {
            DizBufferDesc d;
            ASSERT_EQ(camDizBufferDesc(r->pLocalHDRMeta->bokehMaskBuffer, &d), 0);
            EXPECT_EQ(int(d.width), c.copyW);
            EXPECT_EQ(int(d.height), c.copyH);
        }
        if (!c.samples.empty()) EXPECT_EQ(maskcap::bytes(r->pLocalHDRMeta->gainMapBuffer, c.w, c.h), c.samples);
        android::refineUnregister(nullptr);
    }
}

// With the makeup watermark the mask gains a zeroed band below it, sized from the output height
// the mask sees (the short side unless the capture is turned a quarter).
TEST_F(MaskRefineTest, MakeupWatermarkBandBelowTheMask) {
    DIZJsonParser::setJsonValue("com.tavro.diz.jpegr.enable", "1");
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    AlgoProcessData* r = capture();
    r->pParamsHolder->set<int>("watermark_makeup_enable", 1);
    r->pParamsHolder->set<int>("watermark_makeup_height", 6);
    ASSERT_EQ(android::refineProcess(r), 0);
    // 2 x (6 - 4) / 4 = 1 row under the 4 x 2 mask.
    EXPECT_EQ(r->pLocalHDRMeta->linearMaskWidth, 4);
    EXPECT_EQ(r->pLocalHDRMeta->linearMaskHeight, 3);
    EXPECT_TRUE(saw("makeup enable: 1, makeupHeight: 6, watermarkHeight: 1, outputHeight:4, rotation:0"));
    EXPECT_TRUE(saw("BD/W/H: 8/4/3 "));  // the 8-bit mask with its band
    EXPECT_EQ(bits(r->pLocalHDRMeta->gainMapBuffer, 4, 3), (std::vector<std::vector<int>>{{1, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}}));
    // The master watermark takes the place of the makeup band.
    AlgoProcessData* master = capture();
    master->pParamsHolder->set<int>("watermark_makeup_enable", 1);
    master->pParamsHolder->set<int>("watermark_makeup_height", 6);
    master->pParamsHolder->set<int>("ai_master_watermark_enable", 1);
    lines.clear();
    ASSERT_EQ(android::refineProcess(master), 0);
    EXPECT_EQ(master->pLocalHDRMeta->linearMaskHeight, 2);
    EXPECT_FALSE(saw("makeup enable:"));
}

// A missing output size reads as 0: no band when the output height the mask sees is 0. Qpan
// captures (modes 29 and 34) take half their watermark height instead, whatever the output. A
// band is cut to the rows the mask holds below the image, with an error line.
TEST_F(MaskRefineTest, MakeupBandFromAMissingOutputSide) {
    struct Case {
        const char* name;
        const char* key;  // the one output side given, 4
        int rotation;
        int band;
        int mode = 0;
        int outputHeight = 0;  // as logged
        int maskRows = 8;
        int kept = -1;  // rows of the band written (-1: all of it)
    } cases[] = {
        {"height only", "output_height", 0, 0},
        {"width only", "output_width", 0, 0},
        {"height only, turned", "output_height", 90, 1, 0, 4},  // 2 x (6 - 4) / 4
        {"Qpan mode 29", "output_height", 0, 2, 29},  // 5 / 2
        {"Qpan mode 34", "output_height", 0, 2, 34},
        {"mode 35 is no Qpan", "output_height", 0, 0, 35},
        {"no spare row", "output_height", 0, 2, 29, 0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlgoProcessData* r = capture();
        r->capMode = android::DIZCapMode(c.mode);
        r->pParamsHolder->set<int>("qpan_qswatermark_height", 5);
        r->pParamsHolder->removeValue("output_width");
        r->pParamsHolder->removeValue("output_height");
        r->pParamsHolder->set<int>(c.key, 4);
        r->pParamsHolder->set<int>("watermark_makeup_enable", 1);
        r->pParamsHolder->set<int>("watermark_makeup_height", 6);
        std::vector<uint8_t> mask(4 * size_t(c.maskRows), 7);
        android::MaskInfo info;
        info.outBitDepth = 8;
        info.outWidth = 4;
        info.outHeight = 2;
        info.rotation = c.rotation;
        info.maskBuffer = mask.data();
        info.maskBytes = int64_t(mask.size());
        log.take();
        android::putMaskParams(r, &info, nullptr);
        const std::string rotation = std::to_string(c.rotation);
        const int kept = c.kept < 0 ? c.band : c.kept;
        const std::vector<LogLine> got = log.take();
        EXPECT_EQ(bodiesAt(got, "ERROR", "watermark band"),
                  kept == c.band ? std::vector<std::string>{}
                                 : std::vector<std::string>{"watermark band of " + std::to_string(c.band) +
                                                            " rows cut to the " + std::to_string(kept) +
                                                            " rows the mask holds"});
        EXPECT_EQ(bodiesAt(got, "", "makeup enable"),
                  std::vector<std::string>{"makeup enable: 1, makeupHeight: 6, watermarkHeight: " + std::to_string(c.band) +
                                           ", outputHeight:" + std::to_string(c.outputHeight) + ", rotation:" + rotation});
        EXPECT_EQ(r->pLocalHDRMeta->linearMaskHeight, 2 + kept);
        EXPECT_EQ(std::count(mask.begin(), mask.end(), 0), 4 * kept);
    }
}

// Local-HDR data from version 4.0 on is tone-tuned by the second generation, which keeps the
// mask's statistics (the configured 2.0 and 4.0 become 2.9129 and 4.9129 with the build date).
TEST_F(MaskRefineTest, ToneTuneGenerationFromVersion4) {
    for (const char* version : {"2.0", "4.0"}) {
        SCOPED_TRACE(version);
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::setJsonValue("com.tavro.diz.jpegr.enable", "1");
        DIZJsonParser::setJsonValue("com.tavro.diz.localhdr.version", version);
        ASSERT_EQ(android::refineRegister(nullptr), 0);
        AlgoProcessData* r = capture();
        ASSERT_EQ(android::refineProcess(r), 0);
        const bool second = std::string(version) == "4.0";
        EXPECT_EQ(r->pLocalHDRMeta->maskTune.maxGain, second ? 1023 : 0);
        EXPECT_DOUBLE_EQ(r->pLocalHDRMeta->maskTune.maxStop, second ? 10.0 : 0.0);
        android::refineUnregister(nullptr);
    }
}

TEST_F(MaskRefineTest, VersionsFromTheBuildDate) {
    struct Case {
        const char* date;
        const char* json;
        float version;
    } cases[] = {
        {"0", nullptr, 2.0001f},             // 1970
        {"1735689600", "3.7", 3.0032f},      // 1 January 2025: year term 0
        {"1718409600", "1.5", 2.9129f},      // 1.5 rounds down to 1: version 2
        {"978307199", nullptr, 2.0001f},     // 31 December 2000, 23:59:59
        {"978307200", nullptr, 2.0404f},     // 1 January 2001: 1 + 31 + 372
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        property_set("ro.build.date.utc", c.date);
        DIZJsonParser::clearJsonValues();
        if (c.json != nullptr) DIZJsonParser::setJsonValue("com.tavro.diz.localhdr.version", c.json);
        ASSERT_EQ(android::refineRegister(nullptr), 0);
        AlgoProcessData* r = capture();
        lines.clear();
        log.take();
        android::fillLocalHDRData(r);
        EXPECT_FLOAT_EQ(r->pLocalHDRMeta->version, c.version);
        // A build of 2000 or before has no date line; its encoding is still logged.
        EXPECT_EQ(saw("pLocalHdrUlx main buffer:"), c.version != 2.0001f);
        if (std::string(c.date) == "0")
            EXPECT_TRUE(saw("pLocalHdrUlx utc_time encode tm_year:-11160, tm_mon:31, tm_mday:1 intVersion:0"));
        android::refineUnregister(nullptr);
    }
}

TEST_F(MaskRefineTest, GainMapHandOff) {
    struct Case {
        const char* name;
        const char* json;
        bool heif;
        int mode;
        const char* raw;
        const char* status;
        std::string call;  // "" when no gain map is made
        bool earlierGainMap = false;  // the record already holds a gain map of an earlier pass
        const char* line = nullptr;   // the error line of a failed step
        bool noRoom = false;          // the gain map cannot be had
    } cases[] = {
        {"below 4.0: generate", "2.0", false, 0, "", nullptr, "generateGainMap"},
        {"exactly 4.0: fetch", "4.0", false, 0, "", nullptr, "fetchGainMap"},
        {"HEIF in mode 7 with hq_raw", "2.0", true, 7, "hq_raw", nullptr, "generateGainMap"},
        {"HEIF in mode 7 with raw", "2.0", true, 7, "raw", nullptr, "generateGainMap"},
        {"HEIF with another raw value", "2.0", true, 7, "jpeg", nullptr, ""},
        {"HEIF with hq_raw outside mode 7", "2.0", true, 0, "hq_raw", nullptr, ""},
        {"failed generation still releases the mask", "2.0", false, 0, "", "generateGainMap", "generateGainMap", false,
         "generateGainMap failed!"},
        {"failed fetch still releases the mask", "4.0", false, 0, "", "fetchGainMap", "fetchGainMap", false,
         "fetchGainMap failed!"},
        {"no room for the gain map keeps the mask", "2.0", false, 0, "", nullptr, "", false,
         "gainMapBuffer error, gainMapBuffer is nullptr", true},
        {"a repeated pass replaces the earlier gain map", "2.0", false, 0, "", nullptr, "generateGainMap", true},
        {"a repeated pass without a gain map keeps the earlier one", "2.0", true, 0, "jpeg", nullptr, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DIZJsonParser::clearJsonValues();
        DizHostCodecs::reset();
        DIZJsonParser::setJsonValue("com.tavro.diz.jpegr.enable", "1");
        DIZJsonParser::setJsonValue("com.tavro.diz.localhdr.version", c.json);
        if (c.status != nullptr) DizHostCodecs::setStatus(c.status, -5);
        ASSERT_EQ(android::refineRegister(nullptr), 0);
        AlgoProcessData* r = capture(0, 0, c.mode);
        r->pParamsHolder->set<bool>("heif_enable", c.heif);
        r->pParamsHolder->setValue("raw_value", c.raw);
        void* earlier = nullptr;
        if (c.earlierGainMap)
            ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(8, 4, 0x20203859, &r->pLocalHDRMeta->gainMapBuffer, 0x20003), 0);
        earlier = r->pLocalHDRMeta->gainMapBuffer;
        const size_t buffersBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        if (c.noRoom) DIZMemTrace::failAllocationsNamed("GainMap");
        lines.clear();
        ASSERT_EQ(android::refineProcess(r), 0);
        DIZMemTrace::clearFaults();
        const auto calls = DizHostCodecs::calls();
        const LocalHDRData& h = *r->pLocalHDRMeta;
        // A new gain map takes the linear mask's place; one it replaces is released, not left behind.
        const size_t buffersAfter = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        EXPECT_EQ(buffersAfter, buffersBefore - (c.earlierGainMap && !c.call.empty() ? 1 : 0));
        if (c.call.empty()) EXPECT_EQ(h.gainMapBuffer, earlier);
        if (c.call.empty()) {
            EXPECT_TRUE(calls.empty());
            EXPECT_NE(h.linearMaskBuffer, nullptr);
        } else {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].codec, c.call);
            EXPECT_EQ(h.linearMaskBuffer, nullptr);
            EXPECT_NE(h.gainMapBuffer, nullptr);
        }
        if (c.line != nullptr) {
            saw("");
            EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                    [&](const std::string& l) { return messageAt(l, "ERROR") == std::string(c.line); }),
                      1);
        }
        android::refineUnregister(nullptr);
    }
}

// Unregistration releases the bokeh engines and the single portrait before the horizon library.
TEST_F(MaskRefineTest, UnregisterReleasesInOrder) {
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    lines.clear();
    log.take();
    android::refineUnregister(nullptr);
    std::vector<std::string> order;
    for (const LogLine& l : log.take())
        for (const char* step : {"bokehUnregister X", "singlePortraitUnregister X", "arcRectifyUninit E!"})
            if (l.text.find(step) != std::string::npos) order.push_back(step);
    EXPECT_EQ(order, (std::vector<std::string>{"bokehUnregister X", "singlePortraitUnregister X", "arcRectifyUninit E!"}));
}

// Blocks of the step in the memory trace name their source file by its base name.
TEST_F(MaskRefineTest, TrackedBlocksNameTheirSourceFile) {
    DIZJsonParser::setJsonValue("com.tavro.diz.jpegr.enable", "1");
    DIZJsonParser::setJsonValue("com.tavro.diz.localhdr.version", "2.0");
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    ASSERT_EQ(android::refineProcess(capture()), 0);
    std::vector<std::string> files;
    for (const DIZMemTrace::Allocation& a : DIZMemTrace::outstandingList()) {
        EXPECT_EQ(a.file.find("algos/"), std::string::npos) << a.file << ":" << a.line;
        files.push_back(a.file);
    }
    for (const char* file : {"VimoMaskRefine.cpp", "MaskRefineData.cpp"})
        EXPECT_NE(std::find(files.begin(), files.end(), file), files.end()) << file;
}

TEST_F(MaskRefineTest, SettingsMatchSwitchesLocalHdrOff) {
    DIZJsonParser::setJsonValue("com.tavro.diz.jpegr.enable", "1");
    writeSettings("3;\n2.9-3.0,2,-1,4x2;");  // version 2.9129 on camera 2, refined to 4 x 2
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    EXPECT_TRUE(saw("InitLocalHdrUlx buildDateUtc:1718409600 done"));
    AlgoProcessData* r = capture();
    ASSERT_EQ(android::refineProcess(r), 0);
    EXPECT_EQ(r->pLocalHDRMeta->valid, 0);
    EXPECT_TRUE(saw("ulx macth and force close local hdr"));
    EXPECT_TRUE(DizHostCodecs::calls().empty());
    // A second registration replaces the settings (the old object goes first).
    writeSettings("4;\n-1,5,-1,4x2;");
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    saw("");
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                const auto m = messageAt(l, "ERROR");
                                return m && framedBy(*m, "Warning mOperatorInstance.pUlxStr:", " not NULL!");
                            }),
              1);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return messageAt(l, "INFO") == std::string("InitLocalHdrUlx in"); }),
              2);  // once per registration
    AlgoProcessData* other = capture();
    ASSERT_EQ(android::refineProcess(other), 0);
    EXPECT_EQ(other->pLocalHDRMeta->valid, 1);
    EXPECT_EQ(DizHostCodecs::calls().size(), 1u);
    // Settings that give no text: a text that cannot be read into a block of its own (the
    // first native block of a register) is logged with the device path; an empty or missing
    // file is silent. No settings stay to switch local HDR off.
    const struct {
        const char* what;
        const char* text;  // null: no file
        bool noBlock;
        const char* line;  // the one line naming the file, or none
    } unread[] = {
        {"no block", "3;\n2.9-3.0,2,-1,4x2;", true, "INFO fread file /data/vendor/camera_update/localHdrUlx.xml failed!"},
        {"empty file", "", false, nullptr},
        {"no file", nullptr, false, nullptr},
    };
    for (const auto& u : unread) {
        SCOPED_TRACE(u.what);
        android::refineUnregister(nullptr);
        if (u.text != nullptr)
            writeSettings(u.text);
        else
            std::remove((root.root() + "/data/vendor/camera_update/localHdrUlx.xml").c_str());
        saw("");
        lines.clear();
        if (u.noBlock) DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
        ASSERT_EQ(android::refineRegister(nullptr), 0);
        DIZMemTrace::clearFaults();
        saw("");
        std::vector<std::string> steps;
        for (const std::string& l : lines)
            for (const char* level : {"INFO", "ERROR"})
                if (const auto m = messageAt(l, level); m && m->find("localHdrUlx.xml") != std::string::npos)
                    steps.push_back(std::string(level) + " " + *m);
        EXPECT_EQ(steps, u.line != nullptr ? std::vector<std::string>{u.line} : std::vector<std::string>{});
        EXPECT_TRUE(saw("InitLocalHdrUlx in"));
        EXPECT_FALSE(saw("InitLocalHdrUlx buildDateUtc:"));
        AlgoProcessData* plain = capture();
        ASSERT_EQ(android::refineProcess(plain), 0);
        EXPECT_EQ(plain->pLocalHDRMeta->valid, 1);
        EXPECT_FALSE(saw("ulx macth and force close local hdr"));
    }
}

TEST_F(MaskRefineTest, RegistrationAndMissingLibraries) {
    struct Case {
        const char* name;
        const char* variant;  // nullptr: remove the file
        const char* file;
        int result;
        const char* line;
        const char* also = nullptr;
        int unbound = -1;  // the ISP function printed unbound, in binding order
    } cases[] = {
        {"no ISP pre-processing library", nullptr, "libisp_pre.so", -1, "libisp_pre.so load failed"},
        {"ISP library without one function", "isppre-noresize", "libisp_pre.so", 0, "gamma/resize/crop/flip/clip/rotate",
         "dlsym library: /odm/lib64/libisp_pre.so link failed reason = ", 5},
        {"ISP library without gamma", "isppre-nogamma", "libisp_pre.so", 0, "gamma/resize/crop/flip/clip/rotate", nullptr, 0},
        {"ISP library without clip", "isppre-noclip", "libisp_pre.so", 0, "gamma/resize/crop/flip/clip/rotate", nullptr, 1},
        {"ISP library without crop", "isppre-nocrop", "libisp_pre.so", 0, "gamma/resize/crop/flip/clip/rotate", nullptr, 2},
        {"ISP library without flip", "isppre-noflip", "libisp_pre.so", 0, "gamma/resize/crop/flip/clip/rotate", nullptr, 3},
        {"ISP library without rotate", "isppre-norotate", "libisp_pre.so", 0, "gamma/resize/crop/flip/clip/rotate", nullptr,
         4},
        {"rectify without the map wrap is dropped", "rectify-nowrapmap", "lib_rectify.so", 0, "lib_rectify.so dlsym failed!"},
        {"rectify without the sensor size is accepted", "rectify-nosensorsize", "lib_rectify.so", 0, "link ok rectify_dlPtr"},
        {"rectify without uninit is dropped", "rectify-nouninit", "lib_rectify.so", 0, "lib_rectify.so dlsym failed!"},
        {"rectify without the map info is dropped", "rectify-nomapinfo", "lib_rectify.so", 0, "lib_rectify.so dlsym failed!"},
        {"rectify without the wide calibration is dropped", "rectify-nowidecalib", "lib_rectify.so", 0,
         "lib_rectify.so dlsym failed!"},
        {"no rectify library is dropped", nullptr, "lib_rectify.so", 0,
         "loadlibrary: /odm/lib64/lib_rectify.so load failed reason = "},
        {"no image warp library", nullptr, "libImageWarpMask.so", 0, "libImageWarpMask.so load failed"},
        {"image warp library without its table", "imagewarp-noapi", "libImageWarpMask.so", 0,
         "dlsym library: /odm/lib64/libImageWarpMask.so link failed reason = "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandinRoot own;
        dizfs::setDeviceRoot(own.root());
        if (c.variant != nullptr)
            own.useVariant(c.variant, c.file);
        else
            ::remove(own.lib64(c.file).c_str());
        lines.clear();
        const char* const opened[] = {"lib_rectify", "libFaceDistortionCorrection", "libImageWarpMask", "libisp_pre"};
        for (const char* lib : opened) standin_journal_clear(lib);
        EXPECT_EQ(android::refineRegister(nullptr), c.result);
        EXPECT_TRUE(saw(c.line));
        if (c.also != nullptr) EXPECT_TRUE(saw(c.also));
        if (c.unbound >= 0) {
            std::string listed;
            for (const std::string& l : lines)
                if (const auto m = messageAt(l, "ERROR"); m && m->rfind("gamma/resize/crop/flip/clip/rotate:", 0) == 0)
                    listed = m->substr(35);
            std::vector<std::string> pointers;
            for (size_t at = 0, slash; (slash = listed.find('/', at)) != std::string::npos; at = slash + 1)
                pointers.push_back(listed.substr(at, slash - at));
            ASSERT_EQ(pointers.size(), 6u) << listed;
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(pointers[size_t(i)] == "(nil)" || pointers[size_t(i)] == "0x0", i == c.unbound) << i << " " << listed;
        }
        if (std::string(c.name).find("dropped") != std::string::npos) EXPECT_EQ(android::mOperatorInstance.gRectifydata, nullptr);
        if (std::string(c.name).find("sensor") != std::string::npos) EXPECT_NE(android::mOperatorInstance.gRectifydata, nullptr);
        android::refineUnregister(nullptr);
        // Each library opened is closed once: by the failed binding or by the unregister.
        for (const char* lib : opened)
            EXPECT_EQ(standintest::journalCount(lib, "dlclose"), standintest::journalStarting(lib, "dlopen(")) << lib;
        EXPECT_EQ(android::mOperatorInstance.localHdrVersion, 0);
        dizfs::setDeviceRoot(root.root());
    }
    // A distortion record that cannot be made ends the registration.
    for (const auto& refused : std::vector<std::pair<int, std::string>>{
             {1, "mOperatorInstance.gRectifydata DIZ_MEM_MALLOC failed"},
             {2, "mOperatorInstance.gFaceRectifydata DIZ_MEM_MALLOC failed"}}) {
        const int nth = refused.first;
        const std::string& line = refused.second;
        SCOPED_TRACE(line);
        lines.clear();
        DIZMemTrace::failNthAllocation(nth, DIZMemTrace::Kind::Native);
        EXPECT_EQ(android::refineRegister(nullptr), -1);
        DIZMemTrace::clearFaults();
        saw("");
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return messageAt(l, "ERROR") == line; }),
                  1);
        android::refineUnregister(nullptr);
    }
    // Both distortion libraries open, each logged with its path (the optical one with the dump switch).
    lines.clear();
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    saw("");
    auto opened = [&](const char* head, const char* tail) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            const auto m = messageAt(l, "INFO");
            return m && framedBy(*m, head, tail) && (*tail != 0 || m->find("dumpSettings") == std::string::npos);
        });
    };
    EXPECT_EQ(opened("loadlibrary: /odm/lib64/lib_rectify.so link ok rectify_dlPtr:", " dumpSettings:0"), 1);
    EXPECT_EQ(opened("loadlibrary: /odm/lib64/libFaceDistortionCorrection.so link ok rectify_dlPtr:", ""), 1);
    android::refineUnregister(nullptr);
}

TEST_F(MaskRefineTest, HorizonCorrectionLines) {
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    AlgoProcessData* r = capture();
    r->enabledAlgoList.push_back(static_cast<AlgoType>(94));
    r->pParamsHolder->setValue("picture_title", "IMG_T7");
    r->pParamsHolder->setValue("ai_gravity_value", "[1.5,-2,0.25]");
    EXPECT_EQ(android::refineProcess(r), 0);
    // No engine yet: set up on the first 4 x 2 mask (the last size is whatever an earlier run
    // left); the gravity numbers between the brackets.
    for (const char* line : {"E,  pictureTitle:IMG_T7", "need reInit. lastWidth:", ", current width:4, last height:",
                             ", current height:2",
                             "aiRectifyLoadLib E", "aiRectifyLoadLib X", "aiRectifyRegister X",
                             "gradientAngleStr:[1.5,-2,0.25]",
                             "sensordata fData[0]:1.500000, fData[1]:-2.000000, fData[2]:0.250000, fData[3]:0.000000",
                             "srcImg.i32Width = 4, srcImg.i32Height = 2, srcImg.u32PixelArrayFormat = 1793, "
                             "srcImg.pi32Pitch[0] = 4, srcImg.pi32Pitch[1] = 0.",
                             "mArcHlcProcess result:0", "RectifyProcess X"})
        EXPECT_TRUE(saw(line)) << line;
    for (const char* step : {"refineProcess E ", "refineProcess X "})
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& l) { return messageAt(l, "INFO") == std::string(step); }),
                  1)
            << step;
    // A second mask of the same size keeps the engine; no title reads "nullptr".
    AlgoProcessData* untitled = capture();
    untitled->enabledAlgoList.push_back(static_cast<AlgoType>(94));
    EXPECT_EQ(android::refineProcess(untitled), 0);
    EXPECT_TRUE(saw("E,  pictureTitle:nullptr"));
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("need reInit.") != std::string::npos; }),
              1);
    // A mask of another width (the 6 x 2 output of 12 x 4), then of another height, re-creates it.
    for (const auto& [height, line] :
         {std::pair<int, const char*>{4, "need reInit. lastWidth:4, current width:6, last height:2, current height:2"},
          {8, "need reInit. lastWidth:6, current width:6, last height:2, current height:4"}}) {
        AlgoProcessData* other = capture();
        other->enabledAlgoList.push_back(static_cast<AlgoType>(94));
        other->pParamsHolder->set<int>("output_width", 12);
        other->pParamsHolder->set<int>("output_height", height);
        EXPECT_EQ(android::refineProcess(other), 0);
        EXPECT_TRUE(saw(line)) << line;
    }
    android::refineUnregister(nullptr);
    EXPECT_TRUE(saw("arcRectifyUninit X!"));
    // Each re-creation released the engine before it; unregister the last.
    EXPECT_EQ(standin_handle_count("libhorizonlinecorrection"), 0);
}

// The gravity text as the library's sensor record gets it: the first and last characters
// dropped, commas as blanks, single-precision numbers widened to double, at most ten.
TEST_F(MaskRefineTest, HorizonGravityTextToTheSensorRecord) {
    struct Case {
        const char* text;
        std::vector<double> data;  // fData[0] onwards; the rest 0
        const char* line;
    } cases[] = {
        {"[0.1,9.8,0.2]", {double(0.1f), double(9.8f), double(0.2f)},
         "sensordata fData[0]:0.100000, fData[1]:9.800000, fData[2]:0.200000, fData[3]:0.000000"},
        {"", {}, "sensordata fData[0]:0.000000, fData[1]:0.000000, fData[2]:0.000000, fData[3]:0.000000"},
        // The last character goes whatever it is.
        {"[1, 2, 3, 45", {1, 2, 3, 4}, "sensordata fData[0]:1.000000, fData[1]:2.000000, fData[2]:3.000000, fData[3]:4.000000"},
        {"[1,2,3,4,5,6,7,8,9,10,11]", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         "sensordata fData[0]:1.000000, fData[1]:2.000000, fData[2]:3.000000, fData[3]:4.000000"},
    };
    constexpr const char* kHlc = "libhorizonlinecorrection";
    std::vector<uint8_t> work(8, 0x40), mask(8, 0);
    android::MaskInfo info;
    info.workBuffer = work.data();
    info.maskBuffer = mask.data();
    ASSERT_EQ(android::arcRectifyInit(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AlgoProcessData* r = capture();
        r->pParamsHolder->setValue("ai_gravity_value", c.text);
        log.take();
        EXPECT_EQ(android::arcRectifyProcess(r, &info, 4, 2), 0);
        EXPECT_EQ(linesAt(log.take(), "INFO", c.line), 1u);
        for (size_t i = 0; i < 10; ++i) {
            const uint64_t bits = uint64_t(uint32_t(maskcap::recordWord(kHlc, "SensorData", 28 + 8 * i))) << 32 |
                                  uint32_t(maskcap::recordWord(kHlc, "SensorData", 24 + 8 * i));
            double v = 0;
            std::memcpy(&v, &bits, sizeof(v));
            EXPECT_EQ(v, i < c.data.size() ? c.data[i] : 0.0) << i;
        }
    }
    EXPECT_EQ(android::arcRectifyUninit(), 0);
}

// The engine through its own entries: init leaves no last size, so the first mask keeps the
// engine; the sensor record's type, time and count; uninit forgets the engine, so the next mask
// sets it up again; a refused engine init is only logged.
TEST_F(MaskRefineTest, HorizonEngineThroughItsOwnEntries) {
    constexpr const char* kHlc = "libhorizonlinecorrection";
    AlgoProcessData* r = capture();
    std::vector<uint8_t> work(8, 0x40), mask(8, 0);
    android::MaskInfo info;
    info.workBuffer = work.data();
    info.maskBuffer = mask.data();
    ASSERT_EQ(android::arcRectifyInit(), 0);
    const int64_t before = getPresentTime();
    EXPECT_EQ(android::arcRectifyProcess(r, &info, 4, 2), 0);
    const int64_t after = getPresentTime();
    EXPECT_FALSE(saw("need reInit."));
    EXPECT_FALSE(saw("arc hlc init failed."));
    EXPECT_EQ(maskcap::recordWord(kHlc, "SensorData", 0), 9);
    EXPECT_EQ(maskcap::recordWord(kHlc, "SensorData", 16), 4);
    const int64_t stamp = static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(maskcap::recordWord(kHlc, "SensorData", 12))) << 32 |
                                               static_cast<uint32_t>(maskcap::recordWord(kHlc, "SensorData", 8)));
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
    EXPECT_EQ(android::arcRectifyUninit(), 0);
    EXPECT_EQ(standin_handle_count(kHlc), 0);
    lines.clear();
    EXPECT_EQ(android::arcRectifyProcess(r, &info, 4, 2), 0);
    EXPECT_TRUE(saw("need reInit. lastWidth:4, current width:4, last height:2, current height:2"));
    EXPECT_TRUE(saw("RectifyProcess X"));
    // Also when the library's uninit leaves the handle set.
    root.writeControl(kHlc, R"({"keep_handle_on_uninit": 1})");
    EXPECT_EQ(android::arcRectifyUninit(), 0);
    lines.clear();
    EXPECT_EQ(android::arcRectifyProcess(r, &info, 4, 2), 0);
    EXPECT_TRUE(saw("need reInit. lastWidth:4, current width:4, last height:2, current height:2"));
    EXPECT_EQ(android::arcRectifyUninit(), 0);
    root.removeControl(kHlc);

    root.writeControl(kHlc, R"({"status": {"ARC_HLC_Init": 3, "ARC_HLC_SetSensorData": 5}})");
    lines.clear();
    EXPECT_EQ(android::arcRectifyInit(), 0);
    EXPECT_TRUE(saw("arc hlc init failed. result:3"));
    EXPECT_TRUE(saw("aiRectifyRegister X"));
    standin_journal_clear(kHlc);
    EXPECT_EQ(android::arcRectifyUninit(), 0);
    EXPECT_EQ(standintest::journalCount(kHlc, "dlclose"), 1u) << "the uninit closes the library";
    root.removeControl(kHlc);
}

// What the correction hands the library: the field of view of the physical camera, the device
// orientation and frame id; a refused sensor reading or correction is logged and the step goes on.
TEST_F(MaskRefineTest, HorizonCorrectionRecordsAndRefusals) {
    struct Case {
        int camera;
        const char* control;  // the library's fault switches, null: none
        std::vector<std::pair<const char*, const char*>> lines;  // level, message
        const char* absent;   // a message not logged, null: none
    } cases[] = {
        {2, nullptr, {{"INFO", "meta i32DeviceOrientation:90, fFov:95.900002, i32CameraMode:0, i32FrameID:3, rectActive left:0, top:0, right:4, bottom:2"},
                      {"INFO", "mArcHlcProcess result:0"}}, "rectify process failed, ret:"},
        {0, nullptr, {{"INFO", "meta i32DeviceOrientation:90, fFov:71.800003, i32CameraMode:0, i32FrameID:3, rectActive left:0, top:0, right:4, bottom:2"}}, nullptr},
        {1, nullptr, {{"INFO", "meta i32DeviceOrientation:90, fFov:40.299999, i32CameraMode:0, i32FrameID:3, rectActive left:0, top:0, right:4, bottom:2"}}, nullptr},
        {2, R"({"status": {"ARC_HLC_SetSensorData": 5}})",
         {{"ERROR", "mArcHlcSetSensorData failed. ret:5"}, {"ERROR", "rectify process failed, ret:5"}, {"INFO", "RectifyProcess X"}},
         "mArcHlcProcess result:"},
        {2, R"({"status": {"ARC_HLC_Process": 6}})",
         {{"INFO", "mArcHlcProcess result:6"}, {"ERROR", "rectify process failed, ret:6"}, {"INFO", "RectifyProcess X"}}, nullptr},
    };
    constexpr const char* kHlc = "libhorizonlinecorrection";
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.camera) + (c.control != nullptr ? c.control : ""));
        if (c.control != nullptr) root.writeControl(kHlc, c.control);
        AlgoProcessData* r = capture();
        r->physicCameraId = c.camera;
        r->frameIndex = 3;
        r->enabledAlgoList.push_back(static_cast<AlgoType>(94));
        r->pParamsHolder->set<int>("orientation", 90);
        log.take();
        EXPECT_EQ(android::refineProcess(r), 0);
        const std::vector<LogLine> got = log.take();
        for (const auto& [level, line] : c.lines) EXPECT_EQ(linesAt(got, level, line), 1u) << line;
        if (c.absent != nullptr) EXPECT_EQ(linesAt(got, "INFO", c.absent, false) + linesAt(got, "ERROR", c.absent, false), 0u);
        EXPECT_EQ(r->pLocalHDRMeta->linearMaskWidth, 4);
        if (c.control == nullptr) {  // both rectangles of the record: (0, 0)-(4, 2)
            EXPECT_EQ(maskcap::recordWord(kHlc, "Meta", 24), 4);
            EXPECT_EQ(maskcap::recordWord(kHlc, "Meta", 28), 2);
            EXPECT_EQ(maskcap::recordWord(kHlc, "Meta", 40), 4);
            EXPECT_EQ(maskcap::recordWord(kHlc, "Meta", 44), 2);
        }
        if (c.control != nullptr) root.removeControl(kHlc);
    }
    EXPECT_EQ(android::arcRectifyProcess(nullptr, nullptr, 4, 2), -1);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "param : (nil) is nullptr."), 1u);
}

TEST_F(MaskRefineTest, HorizonCorrectionWithoutItsLibrary) {
    struct Case {
        const char* variant;  // nullptr: no library at all
        const char* line;
    } cases[] = {
        {nullptr, "dlopen failed. error:"},
        {"hlc-noprocess", "load ARC_HLC_Process function failed, error:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        StandinRoot own;
        dizfs::setDeviceRoot(own.root());
        if (c.variant != nullptr)
            own.useVariant(c.variant, "libhorizonlinecorrection.arcsoft.so");
        else
            ::remove(own.lib64("libhorizonlinecorrection.arcsoft.so").c_str());
        lines.clear();
        standin_journal_clear("libhorizonlinecorrection");
        ASSERT_EQ(android::refineRegister(nullptr), 0);
        AlgoProcessData* r = capture();
        r->enabledAlgoList.push_back(static_cast<AlgoType>(94));
        EXPECT_EQ(android::refineProcess(r), 0);
        EXPECT_TRUE(saw(c.line));
        EXPECT_TRUE(saw("load Rectify lib failed."));
        // A library that opened and then failed to bind is closed again at once.
        EXPECT_EQ(standintest::journalCount("libhorizonlinecorrection", "dlclose"),
                  standintest::journalStarting("libhorizonlinecorrection", "dlopen("));
        EXPECT_EQ(r->pLocalHDRMeta->linearMaskWidth, 4);
        // The step itself answers -1 when its library cannot be loaded.
        std::vector<uint8_t> work(8, 0x40), mask(8, 0);
        android::MaskInfo info;
        info.workBuffer = work.data();
        info.maskBuffer = mask.data();
        EXPECT_EQ(android::arcRectifyProcess(r, &info, 4, 2), -1);
        EXPECT_EQ(mask, std::vector<uint8_t>(8, 0));
        EXPECT_EQ(linesAt(log.take(), "ERROR", "load Rectify lib failed."), 1u);
        android::refineUnregister(nullptr);
        dizfs::setDeviceRoot(root.root());
    }
    // No room for the library's record: refused before loading.
    lines.clear();
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(android::arcRectifyInit(), -1);
    DIZMemTrace::clearFaults();
    EXPECT_TRUE(saw("arcMaskRectifyLib is null."));
    EXPECT_FALSE(saw("aiRectifyLoadLib E"));
}

TEST_F(MaskRefineTest, ProMistLiftsTheMasksBlacks) {
    struct Case {
        const char* name;
        const char* variant;  // filter library variant; nullptr: the full one
        const char* line;
        std::vector<std::vector<int>> gain;
    } cases[] = {
        // The stand-in's pro-mist lifts blacks to 8 x (type + 1): type 5 is held to 2, so 24.
        {"rendered", nullptr, "param lut=0", {{255, 255, 24, 24}, {255, 24, 24, 24}}},
        {"library without the render call", "msfilter-norender", "dlsym MsRender failed.",
         {{255, 255, 0, 0}, {255, 0, 0, 0}}},
        {"library without the core's release", "msfilter-nodestroycore", "dlsym mMsDestroyRenderCore failed.",
         {{255, 255, 0, 0}, {255, 0, 0, 0}}},
    };
    DIZJsonParser::setJsonValue("com.tavro.diz.jpegr.enable", "1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandinRoot own;
        dizfs::setDeviceRoot(own.root());
        if (c.variant != nullptr) own.useVariant(c.variant, "libmsnativefilter.so");
        lines.clear();
        AlgoProcessData* r = capture();
        r->pParamsHolder->set<int>("blacksoft_enable", 1);
        r->pParamsHolder->set<int>("blacksoft_type", 5);
        ASSERT_EQ(android::refineRegister(r), 0);
        EXPECT_EQ(android::renderInitiated(), c.variant == nullptr);
        ASSERT_EQ(android::refineProcess(r), 0);
        EXPECT_EQ(maskcap::bytes(r->pLocalHDRMeta->gainMapBuffer, 4, 2), c.gain);
        // No filter parameters in the JSON: the loaded library runs on its defaults.
        saw("");
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) {
                                    return messageAt(l, "INFO") ==
                                           std::string("get filter json pProcData com.tavro.diz.params.filter failed, "
                                                       "use default pProcData");
                                }),
                  c.variant == nullptr ? 1 : 0);
        if (c.variant != nullptr) {
            EXPECT_TRUE(saw(c.line));
            EXPECT_TRUE(saw("proMist init fail"));
        } else {
            ASSERT_GE(standin_journal_count("libmsnativefilter"), 1u);
        }
        android::refineUnregister(nullptr);
        EXPECT_FALSE(android::renderInitiated());
        // Init, the render and the release each run in their timing scope.
        saw("");
        for (const char* scope : {"time: proMistInit ", "time: proMistProcess ", "time: proMistUninit "}) {
            if (c.variant != nullptr && std::string(scope) != "time: proMistInit ") continue;
            EXPECT_GE(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(scope, 0) == 0; }),
                      1)
                << scope;
        }
        dizfs::setDeviceRoot(root.root());
    }
}

// The mask is rendered as the one-channel type with the colour selectors of the request's data
// space: code k of 0..3 gives matrix k / 2 and range k mod 2, any other code matrix 0, range 1.
TEST_F(MaskRefineTest, ProMistColourSelectorsFromTheDataSpace) {
    DIZJsonParser::setJsonValue("com.tavro.diz.jpegr.enable", "1");
    struct Case {
        int dataspace;
        const char* call;
    };
    for (const Case& c : {Case{0, "MsRender(ptr, ptr, ptr, ptr, 4, 0, 1, ptr, "},
                          Case{(1 << 16) | (2 << 27), "MsRender(ptr, ptr, ptr, ptr, 4, 1, 0, ptr, "}}) {
        SCOPED_TRACE(c.dataspace);
        StandinRoot own;
        dizfs::setDeviceRoot(own.root());
        AlgoProcessData* r = capture();
        r->pParamsHolder->set<int>("blacksoft_enable", 1);
        r->pParamsHolder->set<int>("input_buffer_dataspace", c.dataspace);
        ASSERT_EQ(android::refineRegister(r), 0);
        ASSERT_EQ(android::refineProcess(r), 0);
        EXPECT_TRUE(standintest::journalHas("libmsnativefilter", c.call));
        android::refineUnregister(nullptr);
        dizfs::setDeviceRoot(root.root());
    }
}

TEST_F(MaskRefineTest, DispatchAndRefusals) {
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    AlgoProcessData* r = capture();
    setType(r, 7);
    EXPECT_EQ(android::refineProcessitf(r), -1);
    EXPECT_EQ(r->pLocalHDRMeta->maskStatus, 0);  // untouched
    r->pLocalHDRMeta->valid = 0;
    for (int type : {0, 43, 44}) {
        SCOPED_TRACE(type);
        setType(r, type);
        EXPECT_EQ(android::refineProcessitf(r), -1);
    }
    EXPECT_TRUE(saw("localHdrInfo is not valid!"));
    AlgoProcessData none;
    EXPECT_EQ(android::refineProcess(&none), -1);
    EXPECT_TRUE(saw("pLocalHDRInfo is nullptr!"));
    // A record naming a larger mask than its buffer holds: the steps stay inside the buffer.
    AlgoProcessData* big = capture();
    big->pLocalHDRMeta->linearMaskWidth = 64;
    big->pLocalHDRMeta->linearMaskHeight = 40;
    EXPECT_EQ(android::refineProcess(big), 0);
    EXPECT_TRUE(saw("linear mask 64x40 does not fit its"));
    // An empty one fits any buffer.
    AlgoProcessData* empty = capture();
    empty->pLocalHDRMeta->linearMaskHeight = 0;
    lines.clear();
    android::refineProcess(empty);
    EXPECT_FALSE(saw("does not fit its"));
    // Platform 1 without the offline buffer data has no crop: the mask geometry fails.
    android::setPlatform(1);
    lines.clear();
    EXPECT_EQ(android::refineProcess(capture()), -1);
    saw("");
    auto fatal = [&] {
        return std::count_if(lines.begin(), lines.end(),
                             [](const std::string& l) { return messageAt(l, "ERROR") == std::string("Fatal error! \n"); });
    };
    EXPECT_EQ(fatal(), 1);
    EXPECT_FALSE(saw("refineProcess X "));
    // So does a bokeh split's first half, and its second half is refused.
    AlgoProcessData* split = capture();
    setType(split, 43);
    lines.clear();
    EXPECT_EQ(android::refineProcessitf(split), -1);
    saw("");
    EXPECT_EQ(fatal(), 1);
    EXPECT_FALSE(saw("maskDvAridoProcess X "));
    setType(split, 44);
    lines.clear();
    EXPECT_EQ(android::refineProcessitf(split), -1);
    saw("");
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return messageAt(l, "INFO") == std::string("localHdrInfo or gmMaskInfoStatus is not valid!");
                            }),
              1);
    android::setPlatform(2);
}

TEST_F(MaskRefineTest, BokehSplitIsKeyedByItsRequest) {
    DIZJsonParser::setJsonValue("com.tavro.diz.jpegr.enable", "1");
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    AlgoProcessData* whole = capture(90);
    ASSERT_EQ(android::refineProcess(whole), 0);
    AlgoProcessData* first = capture(90);
    AlgoProcessData* second = capture(0);
    setType(first, 44);
    EXPECT_EQ(android::refineProcessitf(first), -1);  // no 43 of its own yet
    setType(first, 43);
    lines.clear();
    ASSERT_EQ(android::refineProcessitf(first), 0);
    saw("");
    for (const char* step : {"maskDvAridoProcess E ", "maskDvAridoProcess X "})
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& l) { return messageAt(l, "INFO") == std::string(step); }),
                  1)
            << step;
    setType(second, 43);
    ASSERT_EQ(android::refineProcessitf(second), 0);  // another request's 43 in between
    setType(first, 44);
    ASSERT_EQ(android::refineProcessitf(first), 0);
    EXPECT_EQ(bits(first->pLocalHDRMeta->gainMapBuffer, 2, 4), bits(whole->pLocalHDRMeta->gainMapBuffer, 2, 4));
    EXPECT_EQ(android::refineProcessitf(first), -1);  // consumed
    setType(second, 44);
    std::string sections;
    {
        TraceCounters counters;
        const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
        g_dizInterfaceLogInfo.traceSwitch = 1;
        ASSERT_EQ(android::refineProcessitf(second), 0);
        g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
        sections = counters.sections();
    }
    EXPECT_EQ(second->pLocalHDRMeta->linearMaskWidth, 4);
    // The second half runs in its own trace section.
    EXPECT_EQ(sections.rfind("maskAfterBokehProcess,", 0), 0u) << sections;
}

// A clock whose second reading is sRunMs after the first: one refinement measures sRunMs.
int64_t sClockReads = 0;
int64_t sRunMs = 0;
int64_t runClock() { return 5000 + (sClockReads++ == 0 ? 0 : sRunMs); }

TEST_F(MaskRefineTest, GetInfoEstimate) {
    android::AlgoInfoData info{};
    EXPECT_EQ(android::refineGetInfoFunc(nullptr), 0);
    EXPECT_EQ(android::refineGetInfoFunc(&info), 0);
    EXPECT_EQ(info.runTimeMemSize, 20);
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    android::setPresentTimeClock(&runClock);
    auto run = [&](int64_t ms) {
        sClockReads = 0;
        sRunMs = ms;
        lines.clear();
        ASSERT_EQ(android::refineProcess(capture()), 0);
        EXPECT_TRUE(saw("process_time: " + std::to_string(ms)));
    };
    // Whatever earlier runs left, a long run then repeated reports of a 60 ms run settle on 60.
    run(10000);
    for (int i = 0; i < 20; ++i) android::refineGetInfoFunc(&info);
    run(60);
    for (int i = 0; i < 20; ++i) android::refineGetInfoFunc(&info);
    ASSERT_EQ(info.processTimeEstimate, 60);
    // Each estimate is (last run + previous estimate) / 2, rounded toward zero.
    const struct {
        int64_t runMs;  // -1: no run before the call
        int32_t estimate;
    } rows[] = {{61, 60}, {100, 80}, {-1, 90}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.runMs);
        if (row.runMs >= 0) run(row.runMs);
        EXPECT_EQ(android::refineGetInfoFunc(&info), 0);
        EXPECT_EQ(info.processTimeEstimate, row.estimate);
    }
    android::setPresentTimeClock(nullptr);
}

}  // namespace
