// Support functions of the YUV HDR captures and the library's part of the error record.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "DIZAlgoError.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "HdrTestUtil.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "dizandroid/PropertyTable.h"
#include "hdr/VimoHdrDebug.h"
#include "hdr/VimoHdrSupport.h"
#include "standin_root.h"

using namespace android;

namespace {

TEST(HdrSupport, EngineFormats) {
    struct Case {
        int host;
        uint32_t v1;
        uint32_t v2;
        bool v1Error;
        bool v2Error;
    } cases[] = {
        {17, ASVL_PAF_NV21, ASVL_PAF_NV21, false, false},
        {35, ASVL_PAF_NV12, ASVL_PAF_NV12, false, false},
        {54, ASVL_PAF_NV21, ASVL_PAF_P010_LSB, true, false},
        {0x7FA30C0A, ASVL_PAF_NV21, ASVL_PAF_P010_LSB, true, false},
        {1, ASVL_PAF_NV21, ASVL_PAF_NV21, true, true},
    };
    LogMasksOn masks;
    // Every call ends with the info line of both formats; an unknown format is told first.
    const auto expectLines = [](const std::vector<LogLine>& lines, int in, uint32_t out, bool error) {
        const std::string unknown = "unknown format:" + std::to_string(in) + ", set to default nv21";
        const std::string formats = "inFormat:" + std::to_string(in) + " outFormat:" + std::to_string(out);
        EXPECT_EQ(linesAt(lines, "ERROR", unknown), error ? 1u : 0u) << in;
        EXPECT_EQ(linesAt(lines, "INFO", formats), 1u) << in;
        EXPECT_EQ(lines.size(), error ? 2u : 1u) << in;
        if (error && lines.size() == 2) EXPECT_EQ(messageAt(lines[0].text), unknown) << in;
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(formatVimoToHdr_v1(c.host), c.v1) << c.host;
        expectLines(log.take(), c.host, c.v1, c.v1Error);
        EXPECT_EQ(formatVimoToHdr(c.host), c.v2) << c.host;
        expectLines(log.take(), c.host, c.v2, c.v2Error);
    }
}

TEST(HdrSupport, SceneTypeByLux) {
    hdr_array_lux_to_scenetype table[] = {{550, 2}, {350, 2}, {300, 2}, {230, 1}, {190, 1}, {165, 0}};
    struct Case {
        int lux;
        int count;
        int scene;
    } cases[] = {{240, 6, 1}, {100, 6, 0}, {600, 6, 2}, {165, 6, 0}, {300, 6, 2}, {240, 0, 0}, {240, -1, 0}};
    for (const Case& c : cases) EXPECT_EQ(getSceneTypeByLux(table, c.count, c.lux), c.scene) << c.lux;
    EXPECT_EQ(getSceneTypeByLux(nullptr, 6, 240), 0);
}

TEST(HdrSupport, ParseEv) {
    struct Case {
        const char* text;
        int max;
        std::vector<int> values;
        int result;
    } cases[] = {
        {"ev:-2,0,2", 3, {-2, 0, 2}, 1},
        {"ev:-2,0,2", 2, {-2, 0}, 3},
        {"", 3, {}, 0},
        {"abc", 3, {}, 3},
        {"3-4,5", 3, {3, 5}, 1},   // 3 directly followed by -4 gives only 3
        {"a - b 7", 3, {0, 7}, 1},  // a '-' without a digit gives 0
        {"1,2", 0, {}, 3},
        {nullptr, 3, {}, 0},  // no text: nothing stored, length 0
    };
    for (const Case& c : cases) {
        int out[8] = {99, 99, 99, 99, 99, 99, 99, 99};
        const char* label = c.text != nullptr ? c.text : "(null)";
        EXPECT_EQ(parseEV(out, c.text, c.max), c.result) << label;
        for (size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(out[i], c.values[i]) << label << " [" << i << "]";
        EXPECT_EQ(out[c.values.size()], 99) << label;
    }
}

// Engine orientation codes of face angles at the edges of each band; a negative angle counts as
// a large one.
TEST(HdrSupport, FaceAngleBands) {
    const std::pair<int, int> cases[] = {{0, 1},   {45, 1},  {46, 2},  {135, 2}, {136, 4}, {225, 4},
                                         {226, 3}, {315, 3}, {316, 1}, {359, 1}, {-5, 1}};
    for (const auto& [angle, code] : cases) EXPECT_EQ(hdrFaceOrientation(angle), code) << angle;
}

// Only the run's faces (at most the record's ten) are written into the engine's face arrays.
TEST(HdrSupport, FaceRecordTakesTheRunsFacesOnly) {
    struct Case {
        int32_t faceNum;
        int32_t nFace;
    } cases[] = {{2, 2}, {0, 0}, {-3, 0}, {kHdrMaxFaces, kHdrMaxFaces}, {kHdrMaxFaces + 2, kHdrMaxFaces}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.faceNum);
        hdr_param_t p;
        p.faceNum = k.faceNum;
        for (int i = 0; i < kHdrMaxFaces; ++i) {
            const uint32_t base = static_cast<uint32_t>(10 * i);
            p.faceRect[i][0] = base + 30;
            p.faceRect[i][1] = base + 5;
            p.faceRect[i][2] = 12;
            p.faceRect[i][3] = 20;
            p.faceAngle[i] = 90;
        }
        HdrFaceRect rects[kHdrMaxFaces + 1];
        int32_t orients[kHdrMaxFaces + 1];
        for (int i = 0; i <= kHdrMaxFaces; ++i) {
            rects[i] = {-7, -7, -7, -7};
            orients[i] = -7;
        }
        HdrFaceInfo faces;
        hdrBuildFaceInfo(p, faces, rects, orients);
        EXPECT_EQ(faces.nFace, k.nFace);
        EXPECT_EQ(faces.rcFace, rects);
        EXPECT_EQ(faces.lFaceOrient, orients);
        for (int i = 0; i <= kHdrMaxFaces; ++i) {
            const bool set = i < k.nFace;
            const int32_t base = 10 * i;
            EXPECT_EQ((std::vector<int32_t>{rects[i].left, rects[i].top, rects[i].right, rects[i].bottom}),
                      set ? (std::vector<int32_t>{base + 30, base + 5, base + 42, base + 25})
                          : (std::vector<int32_t>{-7, -7, -7, -7}))
                << i;
            EXPECT_EQ(orients[i], set ? 2 : -7) << i;
        }
    }
}

// Simulated capture values: ISO only from 101, EVs unless 1000, one face unless 10000, lux above 0.
TEST(HdrSupport, SimulationPropertiesAndTheirSentinels) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> properties;
        int32_t iso;
        std::vector<int32_t> ev;
        int32_t faces;
        float lux;
    } cases[] = {
        {"nothing set", {}, 1200, {-2, 0, 2}, 0, 240.0f},
        {"ISO 100 is not taken", {{"persist.camera.hdr.iso", "100"}}, 1200, {-2, 0, 2}, 0, 240.0f},
        {"ISO 101 is", {{"persist.camera.hdr.iso", "101"}}, 101, {-2, 0, 2}, 0, 240.0f},
        {"EV sentinel", {{"persist.camera.hdr.ev0", "1000"}, {"persist.camera.hdr.ev2", "-3"}}, 1200, {-2, 0, -3}, 0, 240.0f},
        {"face sentinel", {{"persist.camera.hdr.faceorient", "10000"}}, 1200, {-2, 0, 2}, 0, 240.0f},
        {"one face, lux", {{"persist.camera.hdr.faceorient", "90"}, {"persist.camera.hdr.lux", "300.5"}}, 1200, {-2, 0, 2}, 1,
         300.5f},
    };
    g_PropEnableFlag = true;
    const char* names[] = {"persist.camera.hdr.iso", "persist.camera.hdr.ev0", "persist.camera.hdr.ev2",
                           "persist.camera.hdr.faceorient", "persist.camera.hdr.lux"};
    for (const Case& k : cases) {
        for (const char* n : names) dizandroid::setProperty(n, "");
        for (const auto& p : k.properties) dizandroid::setProperty(p.first, p.second);
        int32_t iso = 1200, faces = 0;
        int32_t ev[3] = {-2, 0, 2};
        float lux = 240.0f;
        hdrApplySimulation(iso, ev, 3, faces, lux);
        EXPECT_EQ(iso, k.iso) << k.name;
        EXPECT_EQ(std::vector<int32_t>(ev, ev + 3), k.ev) << k.name;
        EXPECT_EQ(faces, k.faces) << k.name;
        EXPECT_FLOAT_EQ(lux, k.lux) << k.name;
    }
    for (const char* n : names) dizandroid::setProperty(n, "");
    g_PropEnableFlag = false;
}

// The fourth EV of version 2, the simulated first face (each edge unless 10000) and the contrast
// override that only version 1 takes.
TEST(HdrSupport, FourthEvFirstFaceAndContrastProperties) {
    g_PropEnableFlag = true;
    const std::vector<std::pair<const char*, const char*>> props = {
        {"persist.camera.hdr.ev3", "5"},          {"persist.camera.hdr.faceorient", "270"},
        {"persist.camera.hdr.faceleft", "12"},    {"persist.camera.hdr.facetop", "7"},
        {"persist.camera.hdr.faceright", "10000"}, {"persist.camera.hdr.facebottom", "33"},
        {"persist.camera.hdr.contrast", "55"},
    };
    for (const auto& p : props) dizandroid::setProperty(p.first, p.second);
    int32_t iso = 1200, faceNum = 0;
    int32_t ev[4] = {-2, 0, 2, 4};
    float lux = 240.0f;
    hdrApplySimulation(iso, ev, 4, faceNum, lux);
    EXPECT_EQ(std::vector<int32_t>(ev, ev + 4), (std::vector<int32_t>{-2, 0, 2, 5}));
    HdrFaceRect rects[kHdrMaxFaces];
    rects[0] = {1, 2, 40, 4};
    int32_t orients[kHdrMaxFaces] = {};
    HdrFaceInfo faces;
    faces.nFace = 3;
    faces.rcFace = rects;
    faces.lFaceOrient = orients;
    hdrApplyFaceProperties(faces);
    EXPECT_EQ(faces.nFace, 1);
    EXPECT_EQ(orients[0], 270);
    EXPECT_EQ((std::vector<int32_t>{rects[0].left, rects[0].top, rects[0].right, rects[0].bottom}),
              (std::vector<int32_t>{12, 7, 40, 33}));
    // Without an orientation (sentinel or unset) the built faces are dropped and none is set.
    for (const char* orient : {"10000", ""}) {
        SCOPED_TRACE(orient);
        dizandroid::setProperty("persist.camera.hdr.faceorient", orient);
        faces.nFace = 3;
        orients[0] = 90;
        hdrApplyFaceProperties(faces);
        EXPECT_EQ(faces.nFace, 0);
        EXPECT_EQ(orients[0], 90);
    }
    for (bool withContrast : {true, false}) {
        HdrEngineParam engine;
        engine.i32Contrast = 3;
        HdrDenoiseParam denoise;
        hdrApplyTuningProperties(engine, denoise, withContrast);
        EXPECT_EQ(engine.i32Contrast, withContrast ? 55 : 3);
    }
    for (const auto& p : props) dizandroid::setProperty(p.first, "");
    g_PropEnableFlag = false;
}

// Tuning overrides: each property sets its field unless it holds 10000; the scene type unless 1000.
TEST(HdrSupport, TuningAndScenePropertiesAndTheirSentinels) {
    g_PropEnableFlag = true;
    const std::vector<std::pair<const char*, const char*>> props = {
        {"persist.camera.hdr.tonelenght", "31"},        {"persist.camera.hdr.brightness", "32"},
        {"persist.camera.hdr.saturation", "10000"},     {"persist.camera.hdr.lumadenoiselevel", "34"},
        {"persist.camera.hdr.colordenoiselevel", "35"}, {"persist.camera.hdr.sharplevel", "10000"},
        {"persist.camera.hdr.ringnoiselevel", "37"},    {"persist.camera.hdr.scenetype", "1000"},
    };
    for (const auto& p : props) dizandroid::setProperty(p.first, p.second);
    HdrEngineParam engine;
    engine.i32ToneLength = 1;
    engine.i32Brightness = 2;
    engine.i32Saturation = 3;
    engine.i32SceneType = 4;
    HdrDenoiseParam denoise;
    denoise.i32LuminDenoiseLevel = 5;
    denoise.i32ColorDenoiseLevel = 6;
    denoise.i32SharpLevel = 7;
    denoise.i32RingNoiseLevel = 8;
    hdrApplyTuningProperties(engine, denoise, false);
    hdrApplySceneProperty(engine);
    EXPECT_EQ((std::vector<int32_t>{engine.i32ToneLength, engine.i32Brightness, engine.i32Saturation, engine.i32SceneType}),
              (std::vector<int32_t>{31, 32, 3, 4}));
    EXPECT_EQ((std::vector<int32_t>{denoise.i32LuminDenoiseLevel, denoise.i32ColorDenoiseLevel, denoise.i32SharpLevel,
                                    denoise.i32RingNoiseLevel}),
              (std::vector<int32_t>{34, 35, 7, 37}));
    dizandroid::setProperty("persist.camera.hdr.scenetype", "9");
    hdrApplySceneProperty(engine);
    EXPECT_EQ(engine.i32SceneType, 9);
    for (const auto& p : props) dizandroid::setProperty(p.first, "");
    g_PropEnableFlag = false;
}

// A simulated frame is read from its file; a file that cannot be opened or read whole is logged.
TEST(HdrSupport, InjectedFrameIsReadOrItsFailureLogged) {
    const StandinRoot& root = hdrtest::hdrRoot();
    dizfs::setDeviceRoot(root.root());
    ASSERT_EQ(DIZDump::createDumpDirectory(DIZDump::getDumpPath() + "hdrdump/"), 0);
    const std::string name = DIZDump::getDumpPath() + "hdrdump/hdrin7.yuv";
    const std::string file = root.root() + name;
    std::ofstream(file, std::ios::binary) << std::string(40, 'x');
    std::vector<uint8_t> frame(64, 1);
    const auto openFds = [] {
        size_t n = 0;
        for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) n += e.is_symlink() ? 1 : 0;
        return n;
    };
    const size_t fdsBefore = openFds();
    LogMasksOn masks;
    LogCapture log;
    hdrInjectFrame(name.c_str(), frame.data(), 32, frame.size());
    EXPECT_EQ(frame[31], 'x');
    EXPECT_EQ(frame[32], 1);
    hdrInjectFrame(name.c_str(), frame.data(), 48, frame.size());  // 40 bytes there
    hdrInjectFrame(name.c_str(), frame.data(), 41, frame.size());  // one byte short
    // More than the frame holds: only the frame's bytes are read.
    std::fill(frame.begin(), frame.end(), 1);
    hdrInjectFrame(name.c_str(), frame.data(), 48, 36);
    EXPECT_EQ(frame[35], 'x');
    EXPECT_EQ(frame[36], 1);
    const std::string missing = DIZDump::getDumpPath() + "nofolder/hdrin0.yuv";
    hdrInjectFrame(missing.c_str(), frame.data(), 32, frame.size());
    // A missing file in the folder is created (mode 0777 less the umask) and then cannot be read.
    const std::string absent = DIZDump::getDumpPath() + "hdrdump/hdrin5.yuv";
    const std::string absentFile = root.root() + absent;
    ::remove(absentFile.c_str());
    const mode_t mask = ::umask(0);
    ::umask(mask);
    hdrInjectFrame(absent.c_str(), frame.data(), 32, frame.size());
    struct stat made {};
    ASSERT_EQ(::stat(absentFile.c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 0777, 0777 & ~mask);
    EXPECT_EQ(made.st_size, 0);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "read " + name + " with length 32"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "read " + name + " with length 36"), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "read " + name + " failed."), 2u);
    EXPECT_EQ(linesAt(lines, "ERROR", "open " + missing + " failed."), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "read " + absent + " failed."), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "open " + absent + " failed."), 0u);
    EXPECT_EQ(openFds(), fdsBefore);  // every file opened is closed again
    ::remove(file.c_str());
    ::remove(absentFile.c_str());
}

TEST(HdrSupport, CameraModeAndFormatTest) {
    AlgoProcessData pd;
    struct Case {
        int logical;
        int mode;
        int expected;
    } cases[] = {{2, 1, 0x500}, {0, 1, 0x200}, {0, 0, 0}, {1, 2, 0}};
    for (const Case& c : cases) {
        pd.logicCameraId = c.logical;
        pd.capMode = static_cast<DIZCapMode>(c.mode);
        EXPECT_EQ(getCapMode(&pd), c.expected);
    }
    EXPECT_EQ(getCapMode(nullptr), 0);
    EXPECT_EQ(isHDRSupportFormat(17), 0);
}

// The parameter dump's face count and AE lines, and the error record's ISO line.
TEST(HdrSupport, ParameterTextsCarryTheFacesTheTargetAndTheIso) {
    HdrFaceRect rect{4, 6, 20, 30};
    int32_t orient = 1;
    HdrFaceInfo faces;
    faces.nFace = 1;
    faces.rcFace = &rect;
    faces.lFaceOrient = &orient;
    HdrEngineParam engine;
    HdrDenoiseParam denoise;
    hdr_param_t p;
    p.iso = 800;
    p.aeBTY = 3;
    p.aeAlgoTarget = 2;
    HdrDumpView view;
    view.faces = &faces;
    view.engine = &engine;
    view.denoise = &denoise;
    view.param = &p;
    const std::string text = hdrParamDumpText(view);
    for (const char* line : {"\nnFace               : 1\nrcFace[0].left      : 4\n", "\naeAlgoTarget         : 2\n",
                             "\nnewDrcGain           : 150\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
    const std::string error = hdrErrorParameterText(view);
    EXPECT_NE(error.find("iso                 :800"), std::string::npos) << error;
}

TEST(HdrSupport, ErrorRecordParameterTextGrowsByLines) {
    DIZAlgoError error;
    error.setParameter("a");
    error.setParameter("a");
    EXPECT_EQ(error.mParameter, "a      \na      \n");
}

TEST(HdrSupport, FrameDumpWritesTheLumaAndChromaBytes) {
    const StandinRoot& root = hdrtest::hdrRoot();
    dizfs::setDeviceRoot(root.root());
    ASSERT_EQ(DIZDump::createDumpDirectory(DIZDump::getDumpPath() + "hdrdump/"), 0);
    std::vector<uint8_t> frame(64 * 48 * 3 / 2, 7);
    const std::string path = root.root() + "/data/vendor/camera_dump/hdrdump/hdr_x_0_64x48.yuv";
    ::remove(path.c_str());
    const mode_t mask = umask(0);
    EXPECT_EQ(vimo_dump_v1(frame.data(), 64, 48, "hdr_x_0"), 64 * 48 * 3 / 2);
    umask(mask);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0777u);  // made with mode 0777
    EXPECT_EQ(st.st_size, 64 * 48 * 3 / 2);
    // A longer file is written over, not truncated.
    std::vector<uint8_t> small(16 * 8 * 3 / 2, 9);
    std::rename(path.c_str(), (root.root() + "/data/vendor/camera_dump/hdrdump/hdr_y_0_16x8.yuv").c_str());
    EXPECT_EQ(vimo_dump_v1(small.data(), 16, 8, "hdr_y_0"), 16 * 8 * 3 / 2);
    std::ifstream in(root.root() + "/data/vendor/camera_dump/hdrdump/hdr_y_0_16x8.yuv", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(bytes.size(), frame.size());
    EXPECT_EQ(bytes[16 * 8 * 3 / 2 - 1], 9);
    EXPECT_EQ(bytes[16 * 8 * 3 / 2], 7);
    EXPECT_EQ(vimo_dump_v1(frame.data(), 64, 48, "missing/folder/x"), 0);
    LogMasksOn masks;
    LogCapture log;
    EXPECT_EQ(vimo_dump_v2(frame.data(), 64, 48, "missing/folder/x"), 0);
    EXPECT_EQ(linesAt(log.take(), "WARN", "failed to write dump, length:0 "), 1u);
}

TEST(HdrSupport, FixedFolderDumpPathIsCutAt127Characters) {
    const StandinRoot& root = hdrtest::hdrRoot();
    dizfs::setDeviceRoot(root.root());
    const std::string folder = "/sdcard/Android/data/com.tavro.camera/files/spdebug/hdrdump/";
    ASSERT_EQ(DIZDump::createDumpDirectory(folder), 0);
    const std::string name(90, 'n');
    const std::string cut = (folder + name + "_24x16.yuv").substr(0, 127);
    ::remove((root.root() + cut).c_str());
    std::vector<uint8_t> frame(24 * 16 * 3 / 2, 5);
    LogMasksOn masks;
    LogCapture log;
    EXPECT_EQ(vimo_dump_v2(frame.data(), 24, 16, name.c_str()), 24 * 16 * 3 / 2);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "write dump buf:" + cut + ",length:576 "), 1u);
    struct stat st {};
    EXPECT_EQ(stat((root.root() + cut).c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 24 * 16 * 3 / 2);
}

}  // namespace
