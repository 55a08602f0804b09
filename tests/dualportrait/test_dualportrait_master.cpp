// The dual-portrait capture bokeh's master-frame stage: the OIS, gyro and focus-motor samples
// handed to the library, the image-extension record, the frame command and the segmentation
// mask switches.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BokehCaptureFixture.h"
#include "DIZFileSystem.h"
#include "DIZMemTrace.h"
#include "DualPortraitJournal.h"
#include "GlueScenario.h"
#include "ImageRecordCheck.h"
#include "bokeh/dualportrait/TavrvAridoEntries.h"
#include "bokeh/dualportrait/TavrvAridoRecords.h"

using gluetest::Fixture;
using gluetest::Session;

namespace {

using namespace android;
using bokehtest::Tag;

constexpr const char* kOisTag = "com.tavro.camera.ois.value.oistoeis";

struct Hall {
    uint32_t x, y;
    uint64_t ms;
};

std::string oisBytes(const std::vector<Hall>& samples) {
    std::string b(1608, '\0');
    const int32_t n = static_cast<int32_t>(samples.size());
    std::memcpy(&b[0], &n, 4);
    for (size_t i = 0; i < samples.size(); ++i) {
        const uint64_t ns = samples[i].ms * 1000000;
        std::memcpy(&b[8 + 16 * i], &samples[i].x, 4);
        std::memcpy(&b[12 + 16 * i], &samples[i].y, 4);
        std::memcpy(&b[16 + 16 * i], &ns, 8);
    }
    return b;
}

// Gyro samples at the given times (ms); sample i turns (i + 1, i + 1.5, i + 2).
Tag gyroTag(uint64_t sofMs, const std::vector<uint64_t>& ms) {
    std::string b(2896, '\0');
    const int32_t n = static_cast<int32_t>(ms.size());
    const uint64_t sof = sofMs * 1000000;
    std::memcpy(&b[0], &n, 4);
    std::memcpy(&b[8], &sof, 8);
    for (size_t i = 0; i < ms.size(); ++i) {
        const float v[3] = {i + 1.0f, i + 1.5f, i + 2.0f};
        const uint64_t ns = ms[i] * 1000000;
        std::memcpy(&b[16 + 24 * i], v, sizeof(v));
        std::memcpy(&b[32 + 24 * i], &ns, 8);
    }
    return {"com.tavro.camera.gyro.value.gyrotoeis", 0, TYPE_BYTE, b};
}

// The master and auxiliary frame stages hand each frame's width, height, row stride and
// scanline in the library image and in the frame record, each field on its own.
TEST(DualPortraitMaster, FrameStagesCarryTheFrameGeometry) {
    Fixture f;
    f.controls.push_back({dualtest::kDualLibrary, R"({"journal_images": 1})"});
    const std::vector<std::string> lines = gluetest::runIsolated(f, [](Session& s) {
        bokehtest::StereoCapture cap(2);
        AlgoProcessData* r = cap.get();
        r->rtBokehOutputMsg = 1;
        checkInitProcess(r);
        const int master = doTavrvAridoCalDepthMapSetMaster(r);
        const int aux = doTavrvAridoCalDepthMapSetSlave(r);
        s.note("stages " + std::to_string(master) + " " + std::to_string(aux));
        const bokehtest::StereoScene& sc = cap.scene();
        const standintest::FrameGeometry frame{sc.width, sc.height, sc.stride(), sc.scanline()};
        s.note("master: " + standintest::imageRecordCheck(dualtest::kDualLibrary, frame, "command3"));
        s.note("auxiliary: " + standintest::imageRecordCheck(dualtest::kDualLibrary, frame, "command4"));
        for (const char* l : {"image command3 in0 fd 0 0", "image command4 in0 fd 0 0"})
            s.note(std::string(l) + (standintest::journalHas(dualtest::kDualLibrary, l) ? " journalled" : " missing"));
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"stages 0 0", "master: 2 records as the frame",
                                               "auxiliary: 2 records as the frame", "image command3 in0 fd 0 0 journalled",
                                               "image command4 in0 fd 0 0 journalled"}));
}

TEST(DualPortraitMaster, MasterFrameHandsOverItsSamples) {
    const std::vector<Hall> masterHall = {{100, 32768, 10}, {65535, 5, 20}, {32769, 6, 30}};
    const std::vector<Hall> slaveHall = {{7, 8, 24}};
    struct Case {
        const char* name;
        bool masterOis;
        bool slaveOis;
        gluetest::Pairs params;
        gluetest::Pairs json;
        gluetest::Pairs properties;
        int depthScene;
        std::vector<std::string> expect;
    };
    const gluetest::Pairs nineFloats = {{"com.tavro.rear.bokeh.ois", "[0.5, 0.5, 10.0, 0.5, 0.5, 20.0, 0.5, 0.5, 30.0]"}};
    const std::vector<Case> cases = {
        {"samples nearest the start of frame from both cameras", true, true, {}, {}, {}, 1,
         {"stage 0",
          "param 0 dualOis=1 valid=1,1 hall=-1,5 gyro=2,2.5,3 slave=7,8 z=1544,1544 | "
          "process command=3 format=0 size=128x96 stride=144 scanline=104 image=128x96 count=0 buffer=1",
          "dac 5,6,7", "extension roll 90 iso 600/600 shutter 12.5 at 64 yes",
          // No sensor time stamp in the frame: 0, without a line.
          "stamp line 0"}},
        {"dual OIS off by property: the auxiliary camera is skipped", true, true, {}, {},
         {{"cam.diz.bokeh.dualois.enable", "0"}}, 1,
         {"stage 0", "param 0 dualOis=0 valid=1,0 hall=-1,5 gyro=2,2.5,3 slave=0,0 z=1544,1544 | "
                     "process command=3 format=0 size=128x96 stride=144 scanline=104 image=128x96 count=0 buffer=1"}},
        {"dual OIS property 1 behaves as unset", true, true, {}, {}, {{"cam.diz.bokeh.dualois.enable", "1"}}, 1,
         {"stage 0", "param 0 dualOis=1 valid=1,1 hall=-1,5 gyro=2,2.5,3 slave=7,8 z=1544,1544 | "
                     "process command=3 format=0 size=128x96 stride=144 scanline=104 image=128x96 count=0 buffer=1"}},
        {"no master OIS: gyro and coefficients still go", false, true, {}, {}, {}, 1,
         {"stage 0", "param 0 dualOis=1 valid=0,1 hall=0,0 gyro=2,2.5,3 slave=7,8 z=1544,1544 | "
                     "process command=3 format=0 size=128x96 stride=144 scanline=104 image=128x96 count=0 buffer=1"}},
        {"mode 0x8031 with nine floats takes triple 0", true, false, {{"operation_mode", "32817"}}, nineFloats, {}, 1,
         {"stage 0", "param 0 dualOis=1 valid=1,0 hall=-1,5 gyro=2,2.5,3 slave=0,0 z=10,1544 | "
                     "process command=3 format=0 size=128x96 stride=144 scanline=104 image=128x96 count=0 buffer=1"}},
        // Without the parameter the mode is 0x8011: triple 0.
        {"no operation mode takes triple 0", true, false, {}, nineFloats, {}, 1,
         {"stage 0", "param 0 dualOis=1 valid=1,0 hall=-1,5 gyro=2,2.5,3 slave=0,0 z=10,1544 | "
                     "process command=3 format=0 size=128x96 stride=144 scanline=104 image=128x96 count=0 buffer=1"}},
        {"mode 0x8030 with nine floats takes triple 2", true, false, {{"operation_mode", "32816"}}, nineFloats, {}, 1,
         {"stage 0", "param 0 dualOis=1 valid=1,0 hall=-1,5 gyro=2,2.5,3 slave=0,0 z=30,1544 | "
                     "process command=3 format=0 size=128x96 stride=144 scanline=104 image=128x96 count=0 buffer=1"}},
        // Only three modes pick a triple: 0x8032 keeps triple 0 whatever the value holds.
        {"mode 0x8032 with fifteen floats takes triple 0", true, false, {{"operation_mode", "32818"}},
         {{"com.tavro.rear.bokeh.ois",
           "[0.5, 0.5, 10.0, 0.5, 0.5, 20.0, 0.5, 0.5, 30.0, 0.5, 0.5, 40.0, 0.5, 0.5, 50.0]"}}, {}, 1,
         {"stage 0", "param 0 dualOis=1 valid=1,0 hall=-1,5 gyro=2,2.5,3 slave=0,0 z=10,1544 | "
                     "process command=3 format=0 size=128x96 stride=144 scanline=104 image=128x96 count=0 buffer=1"}},
        {"the 6x fallback takes triple 1", true, false, {{"portrait_6x_fallback", "true"}}, nineFloats, {}, 1,
         {"stage 0", "param 0 dualOis=1 valid=1,0 hall=-1,5 gyro=2,2.5,3 slave=0,0 z=20,1544 | "
                     "process command=3 format=0 size=128x96 stride=144 scanline=104 image=128x96 count=0 buffer=1"}},
        {"the 6x fallback takes triple 1 when the value holds only triple 0", true, false,
         {{"portrait_6x_fallback", "true"}}, {{"com.tavro.rear.bokeh.ois", "[0.5, 0.5, 10.0]"}}, {}, 1,
         {"stage 0", "param 0 dualOis=1 valid=1,0 hall=-1,5 gyro=2,2.5,3 slave=0,0 z=1544,1544 | "
                     "process command=3 format=0 size=128x96 stride=144 scanline=104 image=128x96 count=0 buffer=1"}},
        {"no depth scene: samples and extension, no frame call", true, true, {}, {}, {}, 0,
         {"stage 0", "param 0 dualOis=1 valid=1,1 hall=-1,5 gyro=2,2.5,3 slave=7,8 z=1544,1544",
          "extension roll 90 iso 600/600 shutter 12.5 at 64 yes", "no depth scene lines 1"}},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.json = c.json;
        f.properties = c.properties;
        f.propEnable = !c.properties.empty();
        // The list handed over has count 0 and its image carries the frame's buffer.
        f.controls.push_back({dualtest::kDualLibrary, R"({"journal_frame_handle": 1})"});
        const std::vector<std::string> lines = gluetest::runIsolated(f, [&](Session& s) {
            std::vector<Tag> tags = {gyroTag(24, {10, 20, 30}), bokehtest::intsTag("com.tavro.af.dac.value", {5, 6, 7})};
            if (c.masterOis) tags.push_back({kOisTag, 0, TYPE_BYTE, oisBytes(masterHall)});
            DIZVendorTags::registerTag(kOisTag, TYPE_BYTE);  // the auxiliary frame's tag, in any case
            bokehtest::StereoCapture cap(2, bokehtest::StereoScene{}, tags);
            AlgoProcessData* r = cap.get();
            if (c.slaveOis) {
                camera_metadata* m = allocate_camera_metadata(4, 4000);
                r->physicMeta[1] = DIZMetadata::copyMetadata(m);
                free_camera_metadata(m);
                const std::string b = oisBytes(slaveHall);
                DIZMetadata::setMetadata(r->physicMeta[1], *r->vendorTagMap, kOisTag, b.data(), static_cast<int>(b.size()));
            }
            for (auto& [k, v] : c.params) cap.meta().set(k, v);
            r->rtBokehOutputMsg = c.depthScene;
            checkInitProcess(r);
            tavrv::BokehGlobalObject* obj = tavrv::objectOf(r);
            tavrv::Tavrvarido* context = obj->g_pTavrvArido;
            context->meta.orientation = 90;
            context->meta.shortIso = 600;
            context->meta.shutter = 12.5f;
            const size_t from = dualtest::journalSize();
            s.note("stage " + std::to_string(doTavrvAridoCalDepthMapSetMaster(r)));
            s.note(dualtest::journalFrom(from, {"param 0", "process command"}));
            s.note("stamp line " + std::to_string(s.logged("get timestamp failed")));
            s.note("no depth scene lines " + std::to_string(s.loggedLine("no depth scene", ANDROID_LOG_INFO)));
            s.note("dac " + std::to_string(context->afDac[0]) + "," + std::to_string(context->afDac[1]) + "," +
                   std::to_string(context->afDac[2]));
            const tavrv::BokehParam& p = context->param;
            const void* at64 = nullptr;
            std::memcpy(&at64, obj->stageParams.bytes + 64, sizeof(at64));
            char shutter[16];
            std::snprintf(shutter, sizeof(shutter), "%.1f", static_cast<double>(p.shutter));
            s.note("extension roll " + std::to_string(p.cameraRoll) + " iso " + std::to_string(p.metaIso) + "/" +
                   std::to_string(p.exif_iso) + " shutter " + shutter + " at 64 " +
                   (at64 == &p.cameraRoll ? "yes" : "no"));
        });
        for (const std::string& e : c.expect) {
            std::string all;
            for (const std::string& l : lines) all += "\n  " + l;
            EXPECT_NE(std::find(lines.begin(), lines.end(), e), lines.end()) << c.name << ": " << e << all;
        }
    }
}

TEST(DualPortraitMaster, SegmentationMaskSwitches) {
    struct Case {
        const char* name;
        bool bypass;
        std::vector<std::string> expect;
    };
    const std::vector<Case> cases = {
        {"bypass keeps the engine record", true, {"stage 0", "engine orientation 77", "logged skip do multiseg", "index lines 1"}},
        {"no engine or switch off clears the record", false, {"stage 0", "engine orientation 0", "index lines 1"}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = gluetest::runIsolated(Fixture{}, [&](Session& s) {
            bokehtest::StereoCapture cap(2);
            cap.get()->rtBokehOutputMsg = 1;
            checkInitProcess(cap.get());
            tavrv::BokehGlobalObject* obj = tavrv::objectOf(cap.get());
            obj->segEngine.orientation = 77;
            obj->g_pTavrvArido->param.multiSegBypass = c.bypass ? 1 : 0;
            obj->g_pTavrvArido->param.isMultisemsegEnable = 1;
            s.note("stage " + std::to_string(doTavrvAridoCalDepthMapSetMaster(cap.get())));
            s.note("engine orientation " + std::to_string(obj->segEngine.orientation));
            if (s.logged("skip do multiseg") > 0) s.note("logged skip do multiseg");
            // The master frame is slot 0, the auxiliary the next.
            s.note("index lines " + std::to_string(s.loggedLine("masterIndex: 0, slaveIndex: 1", ANDROID_LOG_DEBUG)));
        });
        for (const std::string& e : c.expect)
            EXPECT_NE(std::find(lines.begin(), lines.end(), e), lines.end()) << c.name << ": " << e;
    }
    bokehtest::MetaRequest none({}, DIZ_CAPMODE_REAR_BOKEH);
    EXPECT_EQ(doTavrvAridoCalDepthMapSetMaster(none.get()), -1);
}

// With the multi-segment engine loaded, each capture's mask goes with the depth map (dumped in
// the dump modes as the engine made it) and its pixels are given back after it, the depth stage's
// and release-resource's alike: captures leave no memory behind.
TEST(DualPortraitMaster, MultiSegmentMaskIsDumpedAndGivenBack) {
    Fixture f;
    f.files.push_back({"/odm/etc/camera/ixosegbase/ixosegmulti_2_model.data", std::string(20, 'b')});
    f.files.push_back({"/odm/etc/camera/ixosegbase/ixosegmulti_5_model.data", std::string(50, 'm')});
    const std::vector<std::string> lines = gluetest::runIsolated(f, [](Session& s) {
        dizfs::mkdir("/data/vendor/camera_dump/bokehdump/", 0777);
        bokehtest::StereoCapture cap(2);
        AlgoProcessData* r = cap.get();
        r->rtBokehOutputMsg = 1;
        checkInitProcess(r);
        tavrv::BokehGlobalObject* obj = tavrv::objectOf(r);
        obj->g_pTavrvArido->param.isMultisemsegEnable = 1;
        const DIZMemTrace::Usage before = DIZMemTrace::outstanding();
        s.note("engine " + std::to_string(bokehIxoSegInit(r)));
        std::strcpy(obj->g_pTavrvArido->pictureTitle, "A");
        for (int capture = 0; capture < 2; ++capture) {
            initTavrvAridoProcessParam(r);
            obj->g_pTavrvArido->param.debugMode = 1;
            doTavrvAridoCalDepthMapSetMaster(r);
            const bool masked = obj->segEngine.mask != nullptr && obj->segEngine.mask->Y != nullptr;
            // The first capture ends at the depth map, the second at release-resource.
            const int depth = capture == 0 ? doTavrvAridoCalDepthMap(r) : doTavrvAridoReleaseResource(r);
            s.note("capture " + std::to_string(capture) + (masked ? " masked" : " unmasked") + ", " +
                   std::to_string(depth) + ", mask pixels " +
                   (obj->segEngine.mask != nullptr && obj->segEngine.mask->Y != nullptr ? "kept" : "given back"));
        }
        bokehIxoSegUninit(r);
        // The engine's entry and exit lines, and the depth stage's (the first capture) mask line.
        std::string counts;
        for (const char* l : {"bokehIxoSegInit E", "bokehIxoSegInit X", "bokehIxoSegUnInit E", "bokehIxoSegUnInit X",
                              "need multisegmask"})
            counts += std::to_string(s.loggedLine(l, ANDROID_LOG_INFO));
        s.note("lines " + counts);
        const DIZMemTrace::Usage after = DIZMemTrace::outstanding();
        s.note("bytes left " + std::to_string(after.bytes > before.bytes ? after.bytes - before.bytes : 0));
        struct stat st {};
        const char* dump = "/data/vendor/camera_dump/bokehdump/A_wh=640x480_ss=640x480_multisegmask.gray";
        s.note(std::string("mask dump ") + (dizfs::stat(dump, &st) == 0 ? std::to_string(st.st_size) : "missing"));
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"engine 0", "capture 0 masked, 0, mask pixels given back",
                                               "capture 1 masked, 0, mask pixels given back", "lines 11111",
                                               "bytes left 0", "mask dump 307200"}));
}


// A mask the engine cannot make is logged with the engine's -1 and the depth stage still runs.
TEST(DualPortraitMaster, FailedSegmentationIsLoggedAndTheStageGoesOn) {
    Fixture f;
    f.files.push_back({"/odm/etc/camera/ixosegbase/ixosegmulti_2_model.data", std::string(20, 'b')});
    f.files.push_back({"/odm/etc/camera/ixosegbase/ixosegmulti_5_model.data", std::string(50, 'm')});
    f.controls = {{"libIxoSegMultiSdk", R"({"fail_process": 6})"}};
    const std::vector<std::string> lines = gluetest::runIsolated(f, [](Session& s) {
        bokehtest::StereoCapture cap(2);
        AlgoProcessData* r = cap.get();
        r->rtBokehOutputMsg = 1;
        checkInitProcess(r);
        tavrv::BokehGlobalObject* obj = tavrv::objectOf(r);
        obj->g_pTavrvArido->param.isMultisemsegEnable = 1;
        s.note("engine " + std::to_string(bokehIxoSegInit(r)));
        initTavrvAridoProcessParam(r);
        obj->g_pTavrvArido->meta.orientation = 180;
        s.note("stage " + std::to_string(doTavrvAridoCalDepthMapSetMaster(r)) + ", lines " +
               std::to_string(s.loggedLine("ixo seg process failed, return. rc: 6", ANDROID_LOG_ERROR)) + " " +
               std::to_string(s.loggedLine("failed to calc multisegmask, ret=-1", ANDROID_LOG_ERROR)));
        // The engine gets the capture's orientation.
        s.note("engine orientation " + std::to_string(obj->segEngine.orientation));
        bokehIxoSegUninit(r);
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"engine 0", "stage 0, lines 1 1", "engine orientation 180"}));
}

// An engine the library refuses to create is logged with the loader's -1.
TEST(DualPortraitMaster, RefusedSegmentationEngineIsLogged) {
    Fixture f;
    f.files.push_back({"/odm/etc/camera/ixosegbase/ixosegmulti_5_model.data", std::string(50, 'm')});
    f.controls = {{"libIxoSegMultiSdk", R"({"fail_init": 4})"}};
    const std::vector<std::string> lines = gluetest::runIsolated(f, [](Session& s) {
        bokehtest::StereoCapture cap(2);
        AlgoProcessData* r = cap.get();
        checkInitProcess(r);
        // What an earlier engine left in the area does not survive the next init.
        tavrv::BokehGlobalObject* obj = tavrv::objectOf(r);
        obj->segEngine.orientation = 270;
        s.note("engine " + std::to_string(bokehIxoSegInit(r)) + ", lines " +
               std::to_string(s.loggedLine("bokehDepthIxoSegLoadLibraryAndInit failed!!, ret: -1", ANDROID_LOG_ERROR)) +
               std::to_string(s.loggedLine("bokehIxoSegInit X", ANDROID_LOG_INFO)));
        s.note("orientation " + std::to_string(obj->segEngine.orientation));
        bokehIxoSegUninit(r);
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"engine -1, lines 11", "orientation 0"}));
}

// In the dump modes every sample, the chosen ones with their coefficients and the focus-motor
// positions go to the request's gyro text file.
TEST(DualPortraitMaster, SamplesDumpInTheDumpModes) {
    const std::vector<std::string> lines = gluetest::runIsolated(Fixture{}, [](Session& s) {
        dizfs::mkdir("/data/vendor/camera_dump/bokehdump/", 0777);
        const std::vector<Tag> tags = {gyroTag(24, {10, 20, 30}), bokehtest::intsTag("com.tavro.af.dac.value", {5, 6, 7}),
                                       {kOisTag, 0, TYPE_BYTE, oisBytes({{100, 32768, 10}, {65535, 5, 20}, {32769, 6, 30}})}};
        bokehtest::StereoCapture cap(2, bokehtest::StereoScene{}, tags);
        AlgoProcessData* r = cap.get();
        camera_metadata* m = allocate_camera_metadata(4, 4000);
        r->physicMeta[1] = DIZMetadata::copyMetadata(m);
        free_camera_metadata(m);
        const std::string b = oisBytes({{7, 8, 24}});
        DIZMetadata::setMetadata(r->physicMeta[1], *r->vendorTagMap, kOisTag, b.data(), static_cast<int>(b.size()));
        checkInitProcess(r);
        tavrv::BokehGlobalObject* obj = tavrv::objectOf(r);
        std::strcpy(obj->g_pTavrvArido->pictureTitle, "D");
        obj->g_pTavrvArido->param.debugMode = 1;
        tavrv::bokehSetOISValueParalV2(obj->g_pTavrvArido, r, 0, 1, obj->gTavrvAridoObj);
        std::ifstream in(s.root() + "/data/vendor/camera_dump/bokehdump/D_gyro.txt", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        s.note(text.str());
    });
    std::string text;  // the notes split the file at its line ends
    for (size_t i = 0; i < lines.size(); ++i) text += (i > 0 ? "\n" : "") + lines[i];
    const std::string used = "Hall_x , Hall_y, Hal_xcoeff, Hal_ycoeff, Hal_zcoeff \n";
    EXPECT_EQ(text, std::string(
                         "frame timestamp: 0, frame_sof: 24.000000 \n"
                         "\n[ALL] TimeStamp , RotateX , RotateY , RotateZ \n"
                         "10.000000, 1.000000, 1.500000, 2.000000 \n"
                         "20.000000, 2.000000, 2.500000, 3.000000 \n"
                         "30.000000, 3.000000, 3.500000, 4.000000 \n"
                         "\n[USE] TimeStamp , RotateX , RotateY , RotateZ \n"
                         "20.000000, 2.000000, 2.500000, 3.000000 \n"
                         "\n[ALL MASTER FrameNum: 0] TimeStamp , Hall_x , Hall_y \n"
                         "10.000000, 100.000000, 0.000000 \n"
                         "20.000000, -1.000000, 5.000000 \n"
                         "30.000000, -32767.000000, 6.000000 \n"
                         "\n[USE MASTER] TimeStamp , " + used +
                         "20.000000, -1.000000, 5.000000, -0.086896, 0.086896, 1544.000000 \n"
                         "\n[ALL SLAVE FrameNum: 1] TimeStamp , Hall_x , Hall_y \n"
                         "24.000000, 7.000000, 8.000000 \n"
                         "\n[USE SLAVE] TimeStamp , " + used +
                         "24.000000, 7.000000, 8.000000, -0.086896, 0.086896, 1544.000000 \n"
                         "\nmainAfDac , wideAfDac , teleAfDac \n"
                         "5, 6, 7 \n"));
}

// The OIS values reach no library when there is no adapter.
TEST(DualPortraitMaster, OisValuesWithoutAnAdapterAreLogged) {
    const std::vector<std::string> lines = gluetest::runIsolated(Fixture{}, [](Session& s) {
        bokehtest::StereoCapture cap(2);
        AlgoProcessData* r = cap.get();
        checkInitProcess(r);
        tavrv::BokehGlobalObject* obj = tavrv::objectOf(r);
        tavrv::bokehSetOISValueParalV2(obj->g_pTavrvArido, r, 0, 1, nullptr);
        s.note("lines " + std::to_string(s.loggedLine("TavrvAridoObj is NULL", ANDROID_LOG_ERROR)));
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"lines 1"}));
}

}  // namespace
