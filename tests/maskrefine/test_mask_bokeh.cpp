// The portrait blurs replayed on the mask: the rear bokeh through either library (chosen once by
// the JSON switch), the engine kept per master type, faces and refocus halved, failures leaving
// the mask; the front single portrait initialised per mask and handed the capture's AI result.
#include <gtest/gtest.h>
#include <cutils/properties.h>
#include <sys/stat.h>
#include <dirent.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "LogMasks.h"
#include "MaskCapture.h"
#include "StandinJournal.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"
#include "maskrefine/MaskBokeh.h"
#include "maskrefine/VimoMaskRefine.h"
#include "standin_root.h"
#include "standin_rt.h"

namespace {

using android::AlgoProcessData;
using Rows = std::vector<std::vector<int>>;

constexpr const char* kArc = "libarcsoft_dualcam_bokeh_api";
constexpr const char* kDual = "libTZAlgoCamCaptureDualPortrait";
constexpr const char* kSingle = "libTZAlgoCamSinglePortrait";

int count(const char* lib, const std::string& text) {
    int n = 0;
    for (const std::string& l : standintest::journal(lib)) n += l.find(text) != std::string::npos;
    return n;
}

// The capture bokeh's hand-off: faces, refocus and a depth map whose top row is far.
struct BokehHandOff {
    android::paral::BokehLocalHdrInfo info{};
    android::image_metadata_t meta{};
    std::unique_ptr<android::paral::BokehParalRefocus> refocus = std::make_unique<android::paral::BokehParalRefocus>();
    std::vector<uint8_t> depth = std::vector<uint8_t>(8 * 4);
    BokehHandOff(int master, std::vector<std::vector<int32_t>> faces) {
        meta.face_num = int32_t(faces.size());
        for (size_t i = 0; i < faces.size(); ++i)
            for (int k = 0; k < 4; ++k) meta.faces[i][k] = faces[i][k];
        *refocus = {};
        refocus->focus.focus_rect[0] = 0, refocus->focus.focus_rect[1] = 0;
        refocus->focus.focus_rect[2] = 8, refocus->focus.focus_rect[3] = 6;
        refocus->focus.blur_intensity = 800;
        for (int x = 0; x < 8; ++x) depth[size_t(x)] = 255;
        info.initMasterType = master;
        info.refocusParam = refocus.get();
        info.imageMeta = &meta;
        info.depthWidth = 8;
        info.depthHeight = 4;
        info.depthLength = int32_t(depth.size());
        info.depthData = depth.data();
    }
};

class MaskBokehTest : public ::testing::Test {
protected:
    void SetUp() override {
        dizfs::setDeviceRoot(root.root());
        held = maskcap::HeldMemory{};
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::setJsonValue("com.tavro.diz.jpegr.enable", "1");
        android::setPlatform(2);
        android::resetHalfFinalImg();
        android::resetBokehVersion();
    }
    void TearDown() override {
        requests.clear();
        android::refineUnregister(nullptr);
        android::setPlatform(1);
        DIZJsonParser::clearJsonValues();
        android::resetBokehVersion();
        held.expectSame();
    }
    // The refined mask of a rear bokeh capture with this hand-off (null: none); padded: the mask
    // in rows of 16 samples.
    Rows rear(BokehHandOff* handOff, void* spotLight = nullptr, bool padded = false) {
        const DizHostLayoutConfig saved = DizHostBuffers::defaultLayout();
        if (padded) DizHostBuffers::setDefaultLayout({32, 1, 0});
        requests.push_back(maskcap::capture(0, 0, 2));
        DizHostBuffers::setDefaultLayout(saved);
        AlgoProcessData* r = requests.back().get();
        if (handOff != nullptr) r->pLocalHdrBokehInfo = &handOff->info;
        r->spotlightInputBuffer = spotLight;
        EXPECT_EQ(android::refineProcess(r), 0);
        return maskcap::bytes(r->pLocalHDRMeta->gainMapBuffer, 4, 2);
    }

    StandinRoot root;
    LogMasksOn masks;
    standintest::KeptLog log;
    std::vector<std::unique_ptr<AlgoProcessData>> requests;
    maskcap::HeldMemory held;
};

TEST_F(MaskBokehTest, DualCameraBokehBlursTheMaskWithOneEnginePerMasterType) {
    root.writeControl(kArc, "{\"journal_records\": 1}");
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    const Rows plain = rear(nullptr);
    BokehHandOff first(1, {{-5, 7, 9, 11}});
    first.info.isPetsEnable = 1;
    const Rows blurred = rear(&first);
    EXPECT_NE(blurred, plain);
    EXPECT_EQ(blurred[1], plain[1]);  // near: kept
    EXPECT_TRUE(standintest::journalHas(kArc, "faces 1: -2,3 4x5"));
    // The refocus rectangle (0, 0, 8, 6) halved in the hand-off.
    const int32_t* focus = first.refocus->focus.focus_rect;
    EXPECT_EQ(std::vector<int32_t>(focus, focus + 4), (std::vector<int32_t>{0, 0, 4, 3}));
    EXPECT_TRUE(standintest::journalHas(kArc, "bokehInitializeEx(ptr, 1, 2)"));
    EXPECT_TRUE(standintest::journalHas(kArc, "bokehSetHalfsize(ptr, 1)"));
    EXPECT_TRUE(standintest::journalHas(kArc, "bokehSetExtraEffects(ptr, 1, 0)"));  // big face
    EXPECT_TRUE(standintest::journalHas(kArc, "bokehSetExtraEffects(ptr, 2, 1)"));  // pets
    EXPECT_EQ(count(kArc, "bokehSetCameraExtension("), 0);  // no extension data
    BokehHandOff same(1, {});
    rear(&same);
    EXPECT_EQ(count(kArc, "bokehInitializeEx("), 1);
    BokehHandOff other(3, {});
    rear(&other);
    EXPECT_EQ(count(kArc, "bokehdeInitialize("), 1);
    EXPECT_EQ(count(kArc, "bokehInitializeEx("), 2);
    EXPECT_TRUE(log.has("bokehMasterType: 3"));
    EXPECT_FALSE(log.has("failed to do bokehInit!"));  // every init succeeded
    EXPECT_TRUE(log.has("bokehVersion:0, gBokehVersion: 0"));  // no JSON switch
    // Each step's entry and exit; the master-type change released the first engine.
    android::refineUnregister(nullptr);
    for (const char* line : {"bokehRegister E", "bokehLoadLibrary E", "bokehLoadLibrary X", "bokehRegister X", "bokehInit E",
                             "bokehInit X", "bokehProcess E", "bokehProcess X", "bokehUninit E", "bokehUninit X",
                             "setExtraEffects, bokehIsBigfaceEnable: 0, bokehIsPetsEnable: 0", "bokehUnregister E"})
        EXPECT_TRUE(log.has(line)) << line;
    // A request without local-HDR data is refused.
    AlgoProcessData invalid;
    android::image_data_t image{};
    EXPECT_EQ(android::arcBokehProcess(&invalid, &image), 22);
    EXPECT_TRUE(log.has("bokehProcess X, param invalid!"));
    // Nothing to release, without a record or with one but no engine, is no failure.
    EXPECT_EQ(android::bokehUninit(), 0);
    ASSERT_EQ(android::arcBokehRegister(), 0);
    EXPECT_EQ(android::bokehUninit(), 0);
    EXPECT_EQ(android::bokehInit(nullptr), 22);
    EXPECT_EQ(log.at("ERROR", "failed to do bokehInit! rc: 22"), 1u);
    EXPECT_EQ(android::arcBokehUnregister(), 0);
}

// The records the dual-camera bokeh hands over: the spot-light image (format 6, its buffer's
// size), the depth map width first, the mask and the output with V one byte after U, the output
// in the mask's format and size, and faces past the tenth never touched.
TEST_F(MaskBokehTest, DualCameraBokehHandsItsRecords) {
    root.writeControl(kArc, "{\"journal_records\": 1}");
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    BokehHandOff handOff(1, std::vector<std::vector<int32_t>>(10, {2, 4, 6, 8}));
    handOff.meta.face_num = 11;
    handOff.meta.faceAngles[0] = 41;  // where an eleventh face would start
    void* spotLight = nullptr;
    ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(12, 6, DIZ_FMT_NV21, &spotLight, 0x33), 0);
    {  // luma and chroma told apart: the spot-light image carries plane 0
        DizBufferPlanes p;
        ASSERT_EQ(camDizBufferLockPlanes(spotLight, p, 0x33, -1), 0);
        static_cast<uint8_t*>(p.planes[0].data)[0] = 77;
        static_cast<uint8_t*>(p.planes[1].data)[0] = 201;
        camDizBufferUnlock(spotLight, 0);
    }
    rear(&handOff, spotLight, true);
    DIZMemTrace::HardwareBuff::release(spotLight);
    EXPECT_TRUE(standintest::journalHas(kArc, "spotlight format 6 12x6"));
    EXPECT_TRUE(standintest::journalHas(kArc, "spotlight first byte 77"));
    EXPECT_TRUE(standintest::journalHas(kArc, "depth 8x4 len 32, out format 1 8x4, V-U 1,1, angle0 41"));
    EXPECT_TRUE(log.has("face[9]: 1, 2, 3, 4"));
    EXPECT_FALSE(log.has("face[10]:"));
    root.removeControl(kArc);
}

// Registering again first frees the record in place, with its engine.
TEST_F(MaskBokehTest, RegisteringAgainFreesTheEarlierRecord) {
    struct Case {
        const char* lib;
        bool dualPortrait;  // the JSON switch
        int (*reg)();
        const char* release;
        const char* init;
    };
    const Case cases[] = {
        {kArc, false, android::arcBokehRegister, "bokehdeInitialize(", "bokehInitializeEx("},
        {kDual, true, android::tavrvAridoRegister, "releaseHandle(", "init masterType=1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lib);
        if (c.dualPortrait) DIZJsonParser::setJsonValue("com.tavro.diz.tavro.bokeh.support", "1");
        ASSERT_EQ(android::refineRegister(nullptr), 0);
        const Rows plain = rear(nullptr);
        BokehHandOff first(1, {});
        EXPECT_NE(rear(&first), plain);
        const size_t natives = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
        EXPECT_EQ(c.reg(), 0);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, natives);
        EXPECT_EQ(count(c.lib, c.release), 1);
        BokehHandOff again(1, {});
        EXPECT_NE(rear(&again), plain);
        EXPECT_EQ(count(c.lib, c.init), 2);  // the new record has no engine yet
        TearDown();
        SetUp();
    }
}

// With the bokeh debug switch the replay dumps the gray mask before and after the bokeh
// ("<tag>_<time>_<stride>x<height>.gray") and appends the bokeh's input, gray plane and chroma,
// to "beforBokehInput_<time>_<stride>x<height>.yuv". The switch at "0" dumps nothing; an input
// without chroma (the dual portrait's) is not dumped; a folder that cannot take the file is told.
TEST_F(MaskBokehTest, BokehDebugSwitchDumpsTheReplay) {
    const std::string dir = root.root() + "/data/vendor/camera_dump";
    auto dumped = [&](const char* property, bool dualPortrait) {
        if (dualPortrait) DIZJsonParser::setJsonValue("com.tavro.diz.tavro.bokeh.support", "1");
        EXPECT_EQ(system(("rm -rf " + dir + " && mkdir -p " + dir).c_str()), 0);
        EXPECT_EQ(android::refineRegister(nullptr), 0);
        g_PropEnableFlag = true;
        property_set("tavro.diz.debug.bokeh", property);
        BokehHandOff handOff(1, {{-5, 7, 9, 11}});
        rear(&handOff, nullptr, true);
        property_set("tavro.diz.debug.bokeh", "");
        g_PropEnableFlag = false;
        std::vector<std::pair<std::string, size_t>> files;
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string name = e->d_name;
                struct stat st {};
                if (name[0] != '.' && ::stat((dir + "/" + name).c_str(), &st) == 0)
                    files.emplace_back(name, size_t(st.st_size));
            }
            closedir(d);
        }
        return files;
    };
    const std::vector<std::pair<std::string, size_t>> files = dumped("1", false);
    // The 8 x 4 rear mask in rows of 16.
    const struct {
        const char* head;
        const char* tail;
        size_t bytes;
    } want[] = {{"beforeBokeh_", "_16x4.gray", 64}, {"afterBokeh_", "_16x4.gray", 64}, {"beforBokehInput_", "_16x4.yuv", 96}};
    for (const auto& w : want) {
        SCOPED_TRACE(w.head);
        const std::string tail = w.tail;
        size_t n = 0;
        for (const auto& [name, bytes] : files)
            if (name.rfind(w.head, 0) == 0 && name.size() > tail.size() &&
                name.compare(name.size() - tail.size(), tail.size(), tail) == 0) {
                ++n;
                EXPECT_EQ(bytes, w.bytes) << name;
                if (w.bytes != 96) continue;
                // Neutral chroma after the gray plane.
                std::ifstream in(dir + "/" + name, std::ios::binary);
                const std::vector<char> all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                ASSERT_EQ(all.size(), 96u);
                EXPECT_EQ(std::vector<char>(all.begin() + 64, all.end()), std::vector<char>(32, char(128)));
            }
        EXPECT_EQ(n, 1u);
    }
    EXPECT_EQ(files.size(), 3u);
    EXPECT_TRUE(dumped("0", false).empty());
    TearDown();
    SetUp();
    const std::vector<std::pair<std::string, size_t>> dual = dumped("1", true);
    EXPECT_EQ(dual.size(), 2u);  // the gray dumps only
    for (const auto& [name, bytes] : dual) EXPECT_EQ(name.find("beforBokehInput_"), std::string::npos) << name;
    TearDown();
    SetUp();
    // The dump folder is a file: the input's file cannot be opened.
    ASSERT_EQ(system(("rm -rf " + dir + " && touch " + dir).c_str()), 0);
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    g_PropEnableFlag = true;
    property_set("tavro.diz.debug.bokeh", "1");
    BokehHandOff handOff(1, {});
    rear(&handOff, nullptr, true);
    property_set("tavro.diz.debug.bokeh", "");
    g_PropEnableFlag = false;
    EXPECT_TRUE(log.has("[ERROR][ ALGO_DUMP ]", "()  fopen /data/vendor/camera_dump/beforBokehInput_"));
    EXPECT_TRUE(log.has("[ERROR][ ALGO_DUMP ]", "_16x4.yuv failed"));
    ASSERT_EQ(system(("rm -f " + dir).c_str()), 0);
}

// Failures of the optional calls go on to the blur; a refused release of the engine ends the run.
TEST_F(MaskBokehTest, OptionalCallFailuresGoOnAndARefusedReleaseStops) {
    root.writeControl(kArc, R"({"status": {"bokehSetHalfsize": -4, "bokehSetCameraExtension": -7, "bokehdeInitialize": -6,
                                            "bokehSetSpotLightImgs": -8}})");
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    const Rows plain = rear(nullptr);
    EXPECT_FALSE(log.has("setSpotLightImgs"));
    BokehHandOff first(1, {});
    android::paral::BokehCameraExtension extension{};
    first.info.imageExtension = &extension;
    first.info.isBigfaceEnable = 1;
    void* spotLight = nullptr;
    ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(12, 6, DIZ_FMT_NV21, &spotLight, 0x33), 0);
    EXPECT_NE(rear(&first, spotLight), plain);
    EXPECT_EQ(DizHostBuffers::lastLockUsage(spotLight), 3u);
    EXPECT_EQ(DizHostBuffers::lockCount(spotLight), 0);
    DIZMemTrace::HardwareBuff::release(spotLight);
    EXPECT_EQ(log.at("DEBUG", "setSpotLightImgs"), 1u);
    EXPECT_EQ(log.at("ERROR", "setSpotLightImgs fail! rc: -8"), 1u);
    EXPECT_TRUE(log.has("setHalfsize fail! rc: -4"));
    EXPECT_TRUE(log.has("setCameraExtension", "[DEBUG]"));  // the call itself, besides its failure
    EXPECT_TRUE(log.has("setCameraExtension fail! rc: -7"));
    EXPECT_TRUE(log.has("setExtraEffects, bokehIsBigfaceEnable: 1, bokehIsPetsEnable: 0"));
    BokehHandOff other(3, {});
    EXPECT_EQ(rear(&other), plain);
    EXPECT_TRUE(log.has("failed to deinitialize, rc: -6"));
    EXPECT_TRUE(log.has("bokehUninit fail! rc: -6"));
    EXPECT_TRUE(log.has("failed to do bokehProcess! rc: -6"));
    // The engine whose release was refused stays: the next capture tries to release it again.
    BokehHandOff again(3, {});
    EXPECT_EQ(rear(&again), plain);
    EXPECT_EQ(count(kArc, "bokehdeInitialize("), 2);
    EXPECT_EQ(count(kArc, "bokehInitializeEx("), 1);
    root.removeControl(kArc);
}

// A released engine is forgotten even when the library leaves the handle: the next master type
// gets an engine of its own.
TEST_F(MaskBokehTest, ReleasedEngineIsForgotten) {
    root.writeControl(kArc, R"({"release_keeps_handle": 1})");
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    const Rows plain = rear(nullptr);
    BokehHandOff first(1, {});
    EXPECT_NE(rear(&first), plain);
    BokehHandOff other(3, {});
    EXPECT_NE(rear(&other), plain);
    EXPECT_EQ(count(kArc, "bokehdeInitialize("), 1);
    EXPECT_EQ(count(kArc, "bokehInitializeEx("), 2);
    EXPECT_TRUE(log.has("bokehMasterType: 3"));
    root.removeControl(kArc);
}

TEST_F(MaskBokehTest, FailedInitOrLoadLeavesTheMask) {
    root.writeControl(kArc, R"({"status": {"bokehInitializeEx": -5}})");
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    const Rows plain = rear(nullptr);
    BokehHandOff refused(1, {});
    EXPECT_EQ(rear(&refused), plain);
    EXPECT_TRUE(log.has("failed to initializeEx, rc: -5"));
    EXPECT_EQ(log.at("ERROR", "failed to do bokehInit! rc: -5"), 1u);
    EXPECT_TRUE(log.has("bokehInit fail! rc: -5"));
    root.removeControl(kArc);
}

// On a root of its own: the loader keeps a library opened under the same path.
TEST_F(MaskBokehTest, MissingLibraryLeavesTheMask) {
    ::remove(root.lib64("libarcsoft_dualcam_bokeh_api.so").c_str());
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    const Rows plain = rear(nullptr);
    BokehHandOff unloaded(1, {});
    EXPECT_EQ(rear(&unloaded), plain);
    EXPECT_TRUE(log.has("/odm/lib64/libarcsoft_dualcam_bokeh_api.so dlopen failed! dlerror: "));
    EXPECT_TRUE(log.has("load library fail! rc: -1"));
    EXPECT_TRUE(log.has("failed to do bokehRegister! rc: -1"));
}

TEST_F(MaskBokehTest, DualPortraitReplaysWhenTheSwitchIsOn) {
    DIZJsonParser::setJsonValue("com.tavro.diz.tavro.bokeh.support", "1");
    root.writeControl(kDual, R"({"journal_images": 1})");
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    const Rows plain = rear(nullptr, nullptr, true);
    BokehHandOff faceless(1, {});
    EXPECT_NE(rear(&faceless, nullptr, true), plain);  // blurred everywhere
    // The images take their rows from the width, not from the padded mask's stride of 16.
    EXPECT_TRUE(standintest::journalHas(kDual, "image command7 in0 width 8 height 4 stride 8 scanline 4"));
    EXPECT_EQ(count(kDual, "setLogStatus(31)"), 1);
    DIZJsonParser::setJsonValue("com.tavro.diz.tavro.bokeh.support", "0");  // read once: no effect now
    BokehHandOff covered(1, {{0, 0, 100, 100}});
    EXPECT_EQ(rear(&covered), plain);  // the face covers the mask
    EXPECT_TRUE(standintest::journalHas(kDual, "process value=7 format=3 faces=1 first=0,0,50,50"));
    EXPECT_EQ(count(kDual, "init masterType=1 second=2"), 1);
    BokehHandOff other(4, {});
    rear(&other);
    EXPECT_EQ(count(kDual, "init masterType=4 second=2"), 1);
    EXPECT_EQ(count(kArc, "bokehInitializeEx("), 0);
    EXPECT_TRUE(log.has("bokehVersion:1, gBokehVersion: 1"));
    android::refineUnregister(nullptr);
    for (const char* line : {"bokehRegister E", "tavrvAridoLoadLibrary E", "tavrvAridoLoadLibrary X", "bokehRegister X",
                             "tavrvAridoProcess E", "tavrvAridoUninit E", "tavrvAridoUninit X, isInited:0", "bokehInit E",
                             "bokehInit X, isInited:1", "tavrvAridoProcess X", "bokehUnregister E",
                             "tavrvAridoUnLoadLibrary E", "tavrvAridoUnLoadLibrary X"})
        EXPECT_TRUE(log.has(line)) << line;
    // A record whose local-HDR data is not valid: refused before anything loads.
    AlgoProcessData invalid;
    android::LocalHDRData h;
    invalid.pLocalHDRMeta = &h;
    android::image_data_t image{};
    EXPECT_EQ(android::tavrvAridoProcess(&invalid, &image), 22);
    invalid.pLocalHDRMeta = nullptr;
}

// The dual portrait's images: one gray plane of bt 3 whose size words are width x height, the
// input carrying the mask's hardware buffer, the output none.
TEST_F(MaskBokehTest, DualPortraitImagesCarryTheMaskBuffer) {
    DIZJsonParser::setJsonValue("com.tavro.diz.tavro.bokeh.support", "1");
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    BokehHandOff handOff(1, {});
    rear(&handOff, nullptr, true);
    void* buffer = requests.back()->pLocalHDRMeta->bokehMaskBuffer;
    ASSERT_NE(buffer, nullptr);
    char want[128];
    snprintf(want, sizeof(want), "mask image bt=3,3 info=32,32 hardware=%p,%p", buffer, static_cast<void*>(nullptr));
    EXPECT_TRUE(standintest::journalHas(kDual, want)) << want;
}

// Hand-offs the replays refuse before any library call: the status, the line, nothing initialised.
TEST_F(MaskBokehTest, RefusedHandOffsReachNoLibrary) {
    struct Case {
        const char* name;
        void (*spoil)(AlgoProcessData*, BokehHandOff&);
        int (*run)(AlgoProcessData*, android::image_data_t*);
        int code;
        const char* level;
        const char* line;
        const char* lib;
        const char* init;
    };
    auto arc = [](AlgoProcessData* r, android::image_data_t* i) { return android::arcBokehProcess(r, i); };
    auto dual = [](AlgoProcessData* r, android::image_data_t* i) { return android::tavrvAridoProcess(r, i); };
    auto single = [](AlgoProcessData* r, android::image_data_t*) {
        EXPECT_EQ(android::singlePortraitRegister(), 0);
        return android::singlePortraitBeforeProcess(r, 4, 2);
    };
    auto invalid = [](AlgoProcessData* r, BokehHandOff&) { r->pLocalHDRMeta->valid = 0; };
    const Case cases[] = {
        {"dual camera, local HDR not valid", invalid, arc, 22, "ERROR", "bokehProcess X, param invalid!", kArc,
         "bokehInitializeEx("},
        {"dual camera, no refocus", [](AlgoProcessData*, BokehHandOff& b) { b.info.refocusParam = nullptr; }, arc, 22,
         "ERROR", "bokehProcess X, param invalid!", kArc, "bokehInitializeEx("},
        {"dual camera, no depth", [](AlgoProcessData*, BokehHandOff& b) { b.info.depthData = nullptr; }, arc, 22,
         "ERROR", "bokehProcess X, param invalid!", kArc, "bokehInitializeEx("},
        {"dual portrait, local HDR not valid", invalid, dual, 22, "ERROR", "failed to do tavrvAridoProcess! rc: 22", kDual,
         "init masterType="},
        {"single portrait, local HDR not valid", invalid, single, -1, "INFO", "beforeProcess E ,mInit: 0", kSingle, "init initType="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        requests.push_back(maskcap::capture(0, 0, 2));
        AlgoProcessData* r = requests.back().get();
        BokehHandOff handOff(1, {});
        r->pLocalHdrBokehInfo = &handOff.info;
        android::PortraitLocalHdrHandOff portrait;
        portrait.maskImage = DIZMemTrace::Native::calloc(1, 168);
        portrait.paramCopy = DIZMemTrace::Native::calloc(1, 1024);
        r->pLocalHdrPortrait = &portrait;
        c.spoil(r, handOff);
        android::image_data_t image{};
        image.meta = handOff.meta;
        const size_t before = log.at(c.level, c.line);
        EXPECT_EQ(c.run(r, &image), c.code);
        EXPECT_EQ(log.at(c.level, c.line), before + 1) << c.line;
        EXPECT_EQ(count(c.lib, c.init), 0);
        requests.clear();
        android::refineUnregister(nullptr);
    }
}

TEST_F(MaskBokehTest, FailedBokehLeavesTheMask) {
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    const Rows plain = rear(nullptr);
    root.writeControl(kArc, "{\"status\": {\"bokehdvAridoEffect\": -9}}");
    BokehHandOff failing(1, {});
    void* spotLight = nullptr;
    ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(12, 6, DIZ_FMT_NV21, &spotLight, 0x33), 0);
    EXPECT_EQ(rear(&failing, spotLight), plain);
    EXPECT_EQ(DizHostBuffers::lockCount(spotLight), 0);  // unlocked after the failed call
    DIZMemTrace::HardwareBuff::release(spotLight);
    EXPECT_TRUE(log.has("dvAridoEffect fail! rc: -9"));
    EXPECT_TRUE(log.has("failed to do bokehProcess! rc: -9"));
}

// On a root of its own: the loader keeps a library opened under the same path.
TEST_F(MaskBokehTest, DualPortraitWithoutItsLibraryLeavesTheMask) {
    DIZJsonParser::setJsonValue("com.tavro.diz.tavro.bokeh.support", "1");
    ::remove(root.lib64("libTZAlgoCamCaptureDualPortrait.so").c_str());
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    const Rows plain = rear(nullptr);
    BokehHandOff unloaded(1, {});
    EXPECT_EQ(rear(&unloaded), plain);
    EXPECT_TRUE(log.has("load library fail! rc: "));
    EXPECT_TRUE(log.has("failed to do bokehRegister! rc: "));
    EXPECT_TRUE(log.has("tavrvAridoRegister fail! rc: "));
}

// The faces are halved toward zero before the call; a failing dual-portrait call leaves the mask.
TEST_F(MaskBokehTest, FailedDualPortraitLeavesTheMask) {
    DIZJsonParser::setJsonValue("com.tavro.diz.tavro.bokeh.support", "1");
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    const Rows plain = rear(nullptr);
    root.writeControl(kDual, R"({"fail_process": -9})");
    BokehHandOff failing(1, {{-3, 7, 9, 11}, {2, 2, 4, 4}});
    void* spotLight = nullptr;
    ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(12, 6, DIZ_FMT_NV21, &spotLight, 0x33), 0);
    EXPECT_EQ(rear(&failing, spotLight), plain);
    EXPECT_EQ(DizHostBuffers::lastLockUsage(spotLight), 51u);
    EXPECT_EQ(DizHostBuffers::lockCount(spotLight), 0);  // unlocked after the failed call
    DIZMemTrace::HardwareBuff::release(spotLight);
    EXPECT_TRUE(log.has("face[0]: -1, 3, 4, 5"));
    EXPECT_TRUE(log.has("face[1]: 1, 1, 2, 2"));
    EXPECT_TRUE(log.has("tavrvAridoEffect fail! rc: -9"));
    EXPECT_TRUE(log.has("failed to do tavrvAridoProcess! rc: -9"));
}

// A refused set-up or release of the dual portrait leaves the mask; a spot-light image is locked
// around the call.
TEST_F(MaskBokehTest, DualPortraitRefusedSetUpAndRelease) {
    DIZJsonParser::setJsonValue("com.tavro.diz.tavro.bokeh.support", "1");
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    const Rows plain = rear(nullptr);
    root.writeControl(kDual, R"({"status": {"algoInitHandle": -6}})");
    BokehHandOff refused(1, {});
    EXPECT_EQ(rear(&refused), plain);
    // No handle came back: the adapter answers 1.
    EXPECT_EQ(log.at("ERROR", "tavrvAridoInit fail! rc: 1"), 1u);
    EXPECT_EQ(log.at("ERROR", "failed to do tavrvAridoProcess! rc: 1"), 1u);
    root.removeControl(kDual);

    void* spotLight = nullptr;
    ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(12, 6, DIZ_FMT_NV21, &spotLight, 0x33), 0);
    BokehHandOff first(1, {});
    EXPECT_NE(rear(&first, spotLight), plain);
    DIZMemTrace::HardwareBuff::release(spotLight);
    EXPECT_EQ(log.at("DEBUG", "tavrvAridoSetSpotLightImgs"), 1u);

    // A new master type releases the engine first; refused, the run stops there.
    root.writeControl(kDual, R"({"status": {"releaseHandle": -4}})");
    BokehHandOff other(4, {});
    EXPECT_EQ(rear(&other), plain);
    EXPECT_EQ(log.at("ERROR", "failed to tavrvAridoUninit, rc: -4"), 1u);
    EXPECT_EQ(log.at("ERROR", "tavrvAridoUninit fail! rc: -4"), 1u);
    EXPECT_EQ(log.at("ERROR", "failed to do tavrvAridoProcess! rc: -4"), 1u);
    EXPECT_EQ(count(kDual, "init masterType=4"), 0);
    root.removeControl(kDual);
    EXPECT_EQ(standin_handles_release(kDual), 1) << "the engine whose release was refused";
}

TEST_F(MaskBokehTest, LibraryMissingAnEntryIsNotUsed) {
    // Not used, and tried again at the next capture.
    root.useVariant("bokeh-nocameraext", "libarcsoft_dualcam_bokeh_api.so");
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    const Rows plain = rear(nullptr);
    BokehHandOff a(1, {}), b(1, {});
    EXPECT_EQ(rear(&a), plain);
    EXPECT_EQ(rear(&b), plain);
    EXPECT_EQ(count(kArc, "bokehInitializeEx("), 0);
    EXPECT_TRUE(log.has("bokehSetCameraExtension failed! dlerror:"));
    EXPECT_TRUE(log.has("failed to do bokehLoadLibrary! rc: -1"));
    EXPECT_TRUE(log.has("bokehRegister fail! rc: -1"));
}

// Without its library the single portrait is not registered and a front mask goes on unchanged;
// a call without its images is refused before anything is loaded.
TEST_F(MaskBokehTest, SinglePortraitWithoutItsLibraryOrImages) {
    requests.push_back(maskcap::capture(0, 0, 3));
    AlgoProcessData* r = requests.back().get();
    EXPECT_EQ(android::singlePortraitProcess(r, nullptr, nullptr), -1);
    EXPECT_EQ(log.at("ERROR", "input params is nullptr!"), 1u);
    EXPECT_FALSE(log.has("singlePortraitRegister E"));

    ::remove(root.lib64("libTZAlgoCamSinglePortrait.so").c_str());
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    EXPECT_EQ(android::refineProcess(r), 0);
    // The loader answers 1 for a library it cannot open.
    for (const char* line : {"load library fail! result: 1", "failed to do singlePortraitRegister! result: 1",
                             "singlePortraitRegister fail! ret: 1"})
        EXPECT_EQ(log.at("ERROR", line), 1u) << line;
    EXPECT_FALSE(log.has("beforeProcess E"));
}

TEST_F(MaskBokehTest, SinglePortraitRunsOnEveryFrontMask) {
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    auto front = [&](bool handOff, android::PortraitLocalHdrHandOff* record) {
        requests.push_back(maskcap::capture(0, 0, 3));
        AlgoProcessData* r = requests.back().get();
        if (handOff) {
            auto* ai = static_cast<uint8_t*>(DIZMemTrace::Native::calloc(1, 168));
            void* block = DIZMemTrace::Native::calloc(1, 96);
            std::memcpy(ai + 160, &block, sizeof(block));
            record->maskImage = ai;
            record->paramCopy = DIZMemTrace::Native::calloc(1, 1024);
            r->pLocalHdrPortrait = record;
        }
        EXPECT_EQ(android::refineProcess(r), 0);
        return maskcap::bytes(r->pLocalHDRMeta->gainMapBuffer, 4, 2);
    };
    android::PortraitLocalHdrHandOff none;
    const Rows plain = front(false, &none);
    EXPECT_TRUE(log.has("singlePortraitBeforeProcess fail! ret: -1"));
    EXPECT_EQ(count(kSingle, "mask run"), 0);
    android::PortraitLocalHdrHandOff one, two;
    EXPECT_NE(front(true, &one), plain);
    void* block = reinterpret_cast<void*>(1);
    std::memcpy(&block, static_cast<uint8_t*>(one.maskImage) + 160, sizeof(block));
    EXPECT_EQ(block, nullptr);  // handed over and released
    front(true, &two);
    EXPECT_TRUE(log.has("beforeProcess E ,mInit: 1"));  // the first mask's init succeeded
    EXPECT_EQ(count(kSingle, "mask run 4x2"), 2);
    EXPECT_EQ(count(kSingle, "init initType=6"), 2);  // once per mask
    // The mask's size width first, in the head and in the block, the block's 3, no small front;
    // the AI result handed with 1 at its head.
    EXPECT_EQ(count(kSingle, "localhdr init 4,2,4,2 small=0 block=4,2,4,2,3"), 2);
    EXPECT_EQ(count(kSingle, "set params first=1 pointer=1"), 2);
    EXPECT_EQ(count(kSingle, "setLogStatus(7)"), 2);  // the library's log status, at each init
    EXPECT_EQ(android::singlePortraitRegister(), 0);  // loaded already: nothing more
    EXPECT_EQ(count(kSingle, "getAlgoAPI("), 1);      // loaded once
    int32_t procType = 0;
    std::memcpy(&procType, static_cast<uint8_t*>(two.paramCopy) + 112, sizeof(procType));
    EXPECT_EQ(procType, 1);
    // Each mask: the release of the last engine, a set-up on the 4 x 2 mask, the AI result, the run.
    for (const char* line : {"singlePortraitRegister E", "singlePortraitLoadLibrary X", "singlePortraitRegister X, result:0",
                             "singlePortraitUninit E",
                             "singlePortrait uninit", "singlePortraitUninit X",
                             "init localhdr ret:0 maskwidth:4 maskheight:2 crop:[4,2,12,6]", "()  X, result:0",
                             "setAIResultToMask ret:0", "beforeProcess X ret:0", "singlePortraitProcess E",
                             "singlePortraitProcess X, ret:0"})
        EXPECT_TRUE(log.has(line)) << line;
    DIZJsonParser::setJsonValue("com.tavro.diz.localhdr.smallfrontsize.support", "2");
    android::PortraitLocalHdrHandOff small;
    front(true, &small);
    EXPECT_EQ(count(kSingle, "localhdr init 4,2,4,2 small=1 block=4,2,4,2,3"), 1);
    // The last engine's release refused: logged with the library's status.
    root.writeControl(kSingle, R"({"status": {"releaseHandle": -3}})");
    standin_control_reload(kSingle);
    android::PortraitLocalHdrHandOff three;
    front(true, &three);
    EXPECT_EQ(log.at("ERROR", "failed to do singlePortraitUninit! rc: -3"), 1u);
    EXPECT_EQ(standin_handles_release(kSingle), 1);
    // The AI result refused: the library's status stops the mask run.
    root.writeControl(kSingle, R"({"status": {"setInitParameters": -4}})");
    standin_control_reload(kSingle);
    const int runs = count(kSingle, "mask run");
    android::PortraitLocalHdrHandOff unset;
    front(true, &unset);
    EXPECT_EQ(log.at("INFO", "setAIResultToMask ret:-4"), 1u);
    EXPECT_EQ(log.at("ERROR", "singlePortraitBeforeProcess fail! ret: -4"), 1u);
    EXPECT_EQ(count(kSingle, "mask run"), runs);
    // The adapter logs under the library's algorithm name.
    EXPECT_TRUE(log.has("algo: gSinglePortraitBokehProc version:"));
    // A library that gives no handle: the adapter answers 1, logged, and the mask run stops.
    root.writeControl(kSingle, R"({"fail_init_type": 6})");
    standin_control_reload(kSingle);
    android::PortraitLocalHdrHandOff refused;
    front(true, &refused);
    EXPECT_TRUE(log.has("initAlgo fail,result:1"));
    EXPECT_TRUE(log.has("singlePortraitBeforeProcess fail! ret: 1"));
    for (auto& r : requests) r.reset();
    requests.clear();
    EXPECT_EQ(android::singlePortraitUnRegister(), 0);
    EXPECT_TRUE(log.has("singlePortraitUnregister E"));
    EXPECT_EQ(android::singlePortraitUnRegister(), 0);  // nothing left
    EXPECT_EQ(android::tavrvAridoUnregister(), 0);
    EXPECT_EQ(android::tavrvAridoUnLoadLibrary(), -1);
    EXPECT_EQ(android::tavrvAridoUninit(), 22);
    EXPECT_EQ(android::fillTavrvAridoImgData(nullptr, nullptr), -1);
    EXPECT_EQ(android::fillBokehImgData(nullptr, nullptr), -1);
}

}  // namespace
