// The reference entries' rules and switches: the gender score, the library's init flags, the
// simulation file, the version switch, the point models, the shader folder, and the faults the
// entries survive (a second register, short tags).
#include <cstdio>
#include <filesystem>
#include <type_traits>
#include <sys/stat.h>

#include <cutils/properties.h>

#include "AllocFault.h"
#include "facebeauty/ref/FbRefEntrySteps.h"
#include "facebeauty/ref/ParamAdjust/FaceBeautyParamRef.h"
#include "facebeauty/ref/ParamAdjust/ParamStrategyRef.h"
#include "fbref_entry_fixture.h"

namespace {

using fbreftest::FaceInfoTag;
using fbreftest::PreviewFace;

const std::vector<PreviewFace> kOneFace = {{200, 200, 500, 500, 0, 0, 5}};

// Descriptors the process holds open.
int openFiles() {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) n += e.path().empty() ? 0 : 1;
    return n;
}

TEST(FbRefSteps, GenderScore) {
    struct Row {
        int g, f, score;
    };
    for (const Row& r : {Row{100, 70, 70}, {0, 30, 30}, {0, 60, 0}, {80, 60, 80}, {80, 0, 80}, {100, 40, 100},
                         {0, 50, 50}, {0, 51, 0}, {100, 50, 50}, {100, 49, 100}})
        EXPECT_EQ(fbref::refGenderScore(r.g, r.f), r.score) << r.g << " " << r.f;
}

TEST(FbRefSteps, InitRecordTypesAndFeatureFlag) {
    struct Row {
        bool front;
        int version, platform, makeUp;
        FlagData_t soften, whiten, feature;
        int softenType, whitenType, featureFlag;
    };
    const FlagData_t off{0, 0};
    for (const Row& r : {
             Row{true, 12, 0, 1, off, off, off, 2, 1, 0x8 | 0x20 | 0x1B80},
             Row{true, 7, 1, 1, off, off, off, 1, 2, 0x10 | 0x20 | 0x1B80},
             Row{false, 11, 0, 1, off, off, off, 0, 2, 0x8},
             Row{true, 11, 0, 1, off, off, off, 2, 2, 0x8 | 0x20 | 0x1B80},  // front whitening 1 only past 11
             Row{false, 5, 1, 1, off, off, off, 0, 0, 0x10 | 0x20},
             Row{true, 12, 0, 1, {1, 7}, {1, 9}, {1, 0x400001}, 7, 9, 0x400001},
             Row{true, 12, 0, 0, off, off, {1, 0x400001}, 2, 1, 0x1},  // no make-up: bit 22 cleared
         }) {
        fbref::FaceBeautyParamSet_t set;
        std::memset(&set, 0, sizeof set);
        set.softenType_flag = r.soften;
        set.whitenType_flag = r.whiten;
        set.featureFlag = r.feature;
        set.aiDeblemishRatio_flag = {1, 30, 256, 192};
        fbref::SlenderInitRecord rec;
        fbref::fillInitRecord(&rec, &set, {144, 108, r.version, r.platform, 2, 0, r.makeUp, r.front, "m", "s"});
        EXPECT_EQ(rec.skinSoftenType, r.softenType) << r.version;
        EXPECT_EQ(rec.skinWhitenType, r.whitenType) << r.version;
        EXPECT_EQ(rec.featureFlag, r.featureFlag) << r.version;
        EXPECT_EQ(rec.netWidth, 256);
        EXPECT_EQ(rec.netHeight, 192);
        EXPECT_EQ(rec.countryRegion, 2);
    }
    // With the AiDeblemishRatio pair off the network has no size, whatever the set holds.
    fbref::FaceBeautyParamSet_t set;
    std::memset(&set, 0, sizeof set);
    set.aiDeblemishRatio_flag = {0, 30, 256, 192};
    fbref::SlenderInitRecord rec;
    fbref::fillInitRecord(&rec, &set, {144, 108, 12, 0, 2, 0, 1, true, "m", "s"});
    EXPECT_EQ(rec.netWidth, 0);
    EXPECT_EQ(rec.netHeight, 0);
    // Without a parameter set (its allocation failed) no pair overrides the defaults.
    fbref::fillInitRecord(&rec, nullptr, {144, 108, 12, 0, 2, 0, 1, true, "m", "s"});
    EXPECT_EQ(rec.skinSoftenType, 2);
    EXPECT_EQ(rec.skinWhitenType, 1);
    EXPECT_EQ(rec.featureFlag, 0x8 | 0x20 | 0x1B80);
    EXPECT_EQ(rec.faceMorphType, 0);
    EXPECT_EQ(rec.netWidth, 0);
}

// Without faces only the front camera takes face 0's soften and whiten levels, truncated; the
// AI deblemish level is 0 and the level-3 line shows face 0's values.
TEST(FbRefSteps, NoFacesTakeFaceZerosSoftenAndWhitenOnTheFront) {
    const int32_t level = fbref::g_refLogLevel;
    fbref::g_refLogLevel = 3;
    for (const int front : {1, 0}) {
        SCOPED_TRACE(front);
        const configParam_t config{"RIZO_DO_VID", 3, 0};
        FaceBeautyParamRef holder(&config);
        holder.isFrontCamera = front;
        holder.faceParams[0].skinSoften = 37.6f;
        holder.faceParams[0].skinWhiten = 12.9f;
        holder.faceParams[0].aiMakeUp = 5.0f;
        auto values = std::make_unique<fbref::FaceValues>();
        std::memset(values.get(), 0, sizeof(fbref::FaceValues));
        LogCapture log;
        EXPECT_FLOAT_EQ(fbref::setFaceParameters(values.get(), &holder, nullptr, nullptr, 0), 0.0f);
        const int32_t* b = values->beautyParam[0];
        EXPECT_EQ(b[0], front ? 37 : 0);
        EXPECT_EQ(b[1], front ? 12 : 0);
        EXPECT_EQ(b[24], 0);  // only the two levels
        char line[256];
        std::snprintf(line, sizeof line,
                      "]: m_beauty_param, SkinSoften:%d, SkinWhiten:%d, HigherNose:0, NarrowNose:0, EnlargeEyes:0, "
                      "SlimFace:0, SmallFace:0, CheekBone:0, DragChin:0, Shadow:0, Makeup:0, EyeBrown:0, LipsPink:0, "
                      "TeethWhite:0, AIMakeupLevel:0",
                      front ? 37 : 0, front ? 12 : 0);
        int seen = 0;
        for (const LogLine& l : log.take()) seen += l.text.find(line) != std::string::npos;
        EXPECT_EQ(seen, 1) << line;
    }
    fbref::g_refLogLevel = level;
}

TEST(FbRefSteps, SensorFileCaptureModeOfTheCaptureMode) {
    for (const auto& [capMode, type] : {std::pair<int, int>{0, 0}, {1, 0}, {2, 2}, {3, 2}, {4, 3}, {5, 3}, {7, 0},
                                        {8, 4}, {9, 1}, {24, 6}, {25, 0}})
        EXPECT_EQ(fbref::refCapModeType(capMode), type) << capMode;
}

class FbRefSwitches : public fbreftest::RefEntryBench {
protected:
    // Beauty and its dumps switched on, the title "shot", the dump folder made, one face.
    void dumpingCapture(int fbdump = 1) {
        std::vector<int> v(27, 0);
        v[2] = 1;        // fbenable
        v[21] = fbdump;
        simulation(v);
        req_->set("picture_title", "shot");
        StandinRoot::mkdirs(root_.root() + fbref::kRefDumpDir);
        FaceInfoTag t;
        t.faces(kOneFace);
        tag(t);
    }
};

TEST_F(FbRefSwitches, VersionOneTouchesNothing) {
    FaceInfoTag t;
    t.faces(kOneFace);
    tag(t);
    for (const char* version : {"1", "3", static_cast<const char*>(nullptr)}) {  // absent: 1
        SCOPED_TRACE(version != nullptr ? version : "absent");
        if (version != nullptr)
            req_->set("quick_jpeg_version", version);
        else
            r()->pParamsHolder->removeValue("quick_jpeg_version");
        EXPECT_EQ(run(), 0);
        EXPECT_TRUE(journal().empty());
        EXPECT_EQ(r()->refTextureIn, in_);
    }
    EXPECT_EQ(android::faceBeautyRefRegister(nullptr), 0);
    EXPECT_EQ(android::faceBeautyRefProcess(nullptr), 0);
}

// The library's format word follows "ultra_hdr_enable".
TEST_F(FbRefSwitches, UltraHdrFormatOfTheInitRecord) {
    FaceInfoTag t;
    t.faces(kOneFace);
    tag(t);
    req_->set("ultra_hdr_enable", "1");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(journalCount(" format=1 "), 1) << ::testing::PrintToString(journal());
}

TEST_F(FbRefSwitches, SimulationFileDisablesAndSetsTheLevel) {
    simulation({2, 0, 0});  // fbenable 0
    FaceInfoTag t;
    t.faces(kOneFace);
    tag(t);
    const DIZMemTrace::Usage before = DIZMemTrace::outstanding();
    const int open = openFiles();
    EXPECT_EQ(run(), -3);
    EXPECT_TRUE(logged("pfb disable, return!"));
    EXPECT_EQ(journalCount("process in="), 0);
    EXPECT_EQ(r()->refTextureIn, in_);
    android::faceBeautyRefUnregister(r());
    EXPECT_EQ(DIZMemTrace::outstanding().count, before.count);
    EXPECT_EQ(openFiles(), open);  // the simulation file is closed once read

    // Only three entries: level 4 from the file, the feature values 0, face beauty on.
    simulation({4, 1, 1});
    lines_.clear();
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(logged("adjust fb param finish"));
    EXPECT_EQ(r()->refTextureIn, out_);
    fbref::g_refLogLevel = 2;
}

// Without a simulation file face beauty stays on; the level property sets the entries' level; the
// library's load is timed.
TEST_F(FbRefSwitches, NoSimulationFileLevelPropertyAndLoadTimer) {
    FaceInfoTag t;
    t.faces(kOneFace);
    const int32_t luma[] = {120, 99}, lip[] = {10, 20, 30, 40, 50, 60};
    for (int i = 0; i < 2; ++i) t.put(6672 + 4 * i, luma[i]);
    t.put(6688, 750);   // luma ratio x 1000
    t.put(6692, 5000);  // colour temperature
    for (int i = 0; i < 6; ++i) t.put(6696 + 4 * i, lip[i]);
    tag(t);
    property_set("tavro.camera.facebeautyref.logLevel", "3");
    lines_.clear();
    EXPECT_EQ(run(), 0);
    property_set("tavro.camera.facebeautyref.logLevel", "");
    EXPECT_EQ(fbref::g_refLogLevel, 3);
    EXPECT_TRUE(logged("]: pfb simulation file is not exited"));
    EXPECT_TRUE(logged("ffddump set 0, g_logLevel set 3"));
    // The first face's luma and lip colour only.
    EXPECT_EQ(refExactly("iso: 800, faceLuma[0]: 120, faceLumaRatio: 0.75, colorTemperature: 5000, "
                         "lip_HSV[0]: [10, 20, 30]\n"),
              1);
    EXPECT_EQ(r()->refTextureIn, out_);
    size_t timed = 0;
    for (const LogLine& l : lines_) timed += l.text.rfind("time: refFaceBeautyLoadlib ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(timed, 1u);
    fbref::g_refLogLevel = 2;
}

// The factory's adjustment mode follows the parameter file's version: 10 for 4, 9 for 9, else 8.
TEST_F(FbRefSwitches, FactoryModeOfTheVersion) {
    FaceInfoTag t;
    t.faces(kOneFace);
    tag(t);
    property_set("tavro.camera.facebeautyref.logLevel", "3");
    const struct {
        int version, mode;
    } rows[] = {{4, 10}, {9, 9}, {12, 8}, {5, 8}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.version);
        writeFile("/odm/etc/camera/fb_default", "{\"facebeauty_version_id\": " + std::to_string(row.version) + "}");
        lines_.clear();
        run();
        android::faceBeautyRefUnregister(r());
        EXPECT_EQ(refExactly("paramAdjustMode: " + std::to_string(row.mode)), 1);
    }
    property_set("tavro.camera.facebeautyref.logLevel", "");
    ::remove((root_.root() + "/odm/etc/camera/fb_default").c_str());
    fbref::g_refLogLevel = 2;
}

TEST_F(FbRefSwitches, DumpsOfTheTexturesAndLandmarks) {
    dumpingCapture();
    property_set("tavro.camera.facebeautyref.ffddump", "1");
    EXPECT_EQ(run(), 0);
    property_set("tavro.camera.facebeautyref.ffddump", "");
    const std::string dir = root_.root() + fbref::kRefDumpDir;
    for (const char* name : {"shot_77_144x108_ref_in.bmp", "shot_77_144x108_ref_out.bmp"}) {
        std::ifstream f(dir + name, std::ios::binary);
        ASSERT_TRUE(f.good()) << name;
        std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), {});
        ASSERT_EQ(b.size(), 54u + 144u * 3 * 108);  // rows of 432 bytes need no padding
        EXPECT_EQ(b[0], 'B');
        EXPECT_EQ(b[28], 24);
        // The file's first row is the texture's last: pixel (0, 107) is blue 128, green
        // (107 * 11) & 255, red 230 ((0 + 107) odd).
        if (std::string(name).find("_in") != std::string::npos) {
            EXPECT_EQ(b[54], 128);
            EXPECT_EQ(b[55], (107 * 11) & 0xff);
            EXPECT_EQ(b[56], 230);
        }
    }
    // The landmark text: a line a point, then the face's gender, feature and id.
    std::ifstream ffd(dir + "ref_77_ffd.txt");
    std::vector<std::string> text;
    for (std::string line; std::getline(ffd, line);) text.push_back(line);
    ASSERT_EQ(text.size(), 138u);
    EXPECT_EQ(text[0], "20, 20, 0");
    EXPECT_EQ(text[137], "gender 0, feature 0, faceid 5");
    EXPECT_TRUE(logged("]: FBDEBUG: ffddump >> "));
}

// Without "picture_title" the dumps are named by the host's time; without the dump folder the
// landmark text cannot be opened and says so.
TEST_F(FbRefSwitches, DumpNamesWithoutATitleAndAMissingFolder) {
    dumpingCapture();
    r()->pParamsHolder->removeValue("picture_title");
    EXPECT_EQ(run(), 0);
    android::faceBeautyRefUnregister(r());
    int named = 0;
    for (const auto& e : std::filesystem::directory_iterator(root_.root() + fbref::kRefDumpDir)) {
        const std::string name = e.path().filename().string();
        if (name.find("_77_144x108_ref_") == std::string::npos) continue;
        ++named;
        EXPECT_GT(name.find("_77_144x108_ref_"), 0u) << name;  // a time before the number
    }
    EXPECT_EQ(named, 2);
    std::filesystem::remove_all(root_.root() + fbref::kRefDumpDir);
    property_set("tavro.camera.facebeautyref.ffddump", "1");
    lines_.clear();
    r()->refTextureIn = in_;
    r()->refTextureOut = out_;
    EXPECT_EQ(run(), 0);
    property_set("tavro.camera.facebeautyref.ffddump", "");
    EXPECT_TRUE(logged("]: FBDEBUG: ffddump open txt fail errno = 2 reason = No such file or directory"));
    EXPECT_EQ(r()->refTextureIn, out_);  // the run goes on
}

// Face beauty on with the dump entry off: the run writes no dump.
TEST_F(FbRefSwitches, NoDumpsWithTheDumpEntryOff) {
    dumpingCapture(0);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(r()->refTextureIn, out_);
    EXPECT_TRUE(std::filesystem::is_empty(root_.root() + fbref::kRefDumpDir));
}

// The texture dump reads the texture into four bytes a pixel: 144 x 108 x 4 bytes.
TEST_F(FbRefSwitches, TextureDumpReadsFourBytesAPixel) {
    dumpingCapture();
    ASSERT_EQ(android::faceBeautyRefRegister(r()), 0);
    // The process's native allocations refused one by one until the dump's own is reached.
    std::string refused;
    for (int nth = 1; nth <= 64 && refused.empty(); ++nth) {
        lines_.clear();
        DIZMemTrace::failNthAllocation(nth, DIZMemTrace::Kind::Native);
        android::faceBeautyRefProcess(r());
        DIZMemTrace::clearFaults();
        takeLog();
        for (const LogLine& l : lines_)
            if (l.text.find("failed (injected)") != std::string::npos && l.text.find("FbRefEntrySteps") != std::string::npos)
                refused = l.text;
    }
    EXPECT_NE(refused.find("Native::malloc(62208) from"), std::string::npos) << refused;
    EXPECT_TRUE(logged("malloc failed!!!"));
}

TEST_F(FbRefSwitches, PointModelOfTheFrame) {
    struct Row {
        const char* makeUp;
        int denseCount;     // 0: no dense tag
        size_t denseBytes;
        int points;
    };
    for (const Row& row : {Row{"", 296, 30724, 137}, {"groomed", 296, 30724, 296}, {"groomed", 137, 30724, 137},
                           {"groomed", 296, 30720, 137}}) {
        SCOPED_TRACE(std::string(row.makeUp) + " " + std::to_string(row.denseBytes));
        standin_journal_clear("lib2DSlender");
        req_ = std::make_unique<facetest::FaceRequest>(1, 64, 48);
        req_->set("quick_jpeg_version", "2");
        req_->set("host_ref_buffer_size", "[144, 108]");
        req_->set("makeup_type", row.makeUp);
        r()->cameraId = 1;
        r()->refTextureIn = in_;
        r()->refTextureOut = out_;
        FaceInfoTag t;
        t.faces(kOneFace);
        tag(t);
        std::vector<uint8_t> dense(row.denseBytes, 0);
        for (int j = 0; j < 296; ++j) {
            const int32_t x = 300 + j, y = 400 + j, vis = 1;
            std::memcpy(&dense[4 * j], &x, 4);
            std::memcpy(&dense[2048 + 4 * j], &y, 4);
            std::memcpy(&dense[4096 + 4 * j], &vis, 4);
        }
        if (row.denseBytes >= 30724) std::memcpy(&dense[30720], &row.denseCount, 4);
        req_->addVendor<uint8_t>("com.tavro.preview.ffd", dense);
        log_.take();
        lines_.clear();
        EXPECT_EQ(run(), 0);
        const bool read = row.makeUp[0] != '\0' && row.denseBytes >= 30724;
        EXPECT_EQ(exactly("get preview ffd pointCount = " + std::to_string(row.denseCount)), read ? 1 : 0);
        EXPECT_EQ(exactly("get preview ffd fail"), read ? 0 : 1);
        EXPECT_EQ(exactly("previewFaceNum: -1, faceNum: 1, pointCount: " + std::to_string(row.points)), 1);
        EXPECT_EQ(journalCount("points=" + std::to_string(row.points) +
                               (row.points == 296 ? " first=30,40,0" : " first=20,20,0")),
                  1)
            << ::testing::PrintToString(journal());
        android::faceBeautyRefUnregister(r());
    }
}

TEST_F(FbRefSwitches, ShaderFolderNeedsThreeEntries) {
    const std::string cache = root_.root() + "/mnt/wexa/shader/fb_binary";
    StandinRoot::mkdirs(cache);
    for (const char* f : {"/a.bin", "/b.bin", "/.hidden"}) std::ofstream(cache + f) << "x";
    char dir[256];
    fbref::chooseShaderDir(dir, sizeof dir);
    EXPECT_STREQ(dir, "/odm/etc/camera/pfb_bin/");
    std::ofstream(cache + "/c.bin") << "x";
    const int open = openFiles();
    fbref::chooseShaderDir(dir, sizeof dir);
    EXPECT_STREQ(dir, "/mnt/wexa/shader/fb_binary/");
    EXPECT_EQ(openFiles(), open);  // the folder is closed after the count
}

TEST_F(FbRefSwitches, FaultsTheEntriesSurvive) {
    FaceInfoTag t;
    t.faces(kOneFace);
    tag(t);
    // A second register without an unregister releases the first state.
    ASSERT_EQ(android::faceBeautyRefRegister(r()), 0);
    const DIZMemTrace::Usage once = DIZMemTrace::outstanding();
    ASSERT_EQ(android::faceBeautyRefRegister(r()), 0);
    EXPECT_EQ(DIZMemTrace::outstanding().count, once.count);
    EXPECT_EQ(journalCount("Slender2D_destory("), 1);
    android::faceBeautyRefUnregister(r());
    // A process after the unregister finds no module and leaves the request alone.
    standin_journal_clear("lib2DSlender");
    EXPECT_EQ(android::faceBeautyRefProcess(r()), 0);
    takeLog();
    EXPECT_TRUE(logged("g_pFaceBeautyHandle is NULL!!!"));
    EXPECT_EQ(journalCount("Slender2D_process("), 0);

    // A face tag one byte short counts as missing: no faces from it.
    req_ = std::make_unique<facetest::FaceRequest>(1, 64, 48);
    req_->set("quick_jpeg_version", "2");
    req_->set("host_ref_buffer_size", "[144, 108]");
    r()->cameraId = 1;
    r()->refTextureIn = in_;
    r()->refTextureOut = out_;
    FaceInfoTag shortTag(6867);
    shortTag.faces(kOneFace);
    tag(shortTag);
    standin_journal_clear("lib2DSlender");
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(logged("get fb face info fail!!!"));
    EXPECT_EQ(journalCount("faces=0 "), 1);
    // A metadata index past the frame slots names no frame metadata, whatever follows the slots.
    FaceInfoTag whole;
    whole.faces(kOneFace);
    tag(whole);
    const int index = r()->metaIndex;
    r()->metaIndex = android::AlgoProcessData::kMaxBuffers;
    camera_metadata* physical = r()->physicMeta[0];
    r()->physicMeta[0] = r()->logicMeta[0];
    lines_.clear();
    standin_journal_clear("lib2DSlender");
    EXPECT_EQ(run(), 0);
    r()->physicMeta[0] = physical;
    r()->metaIndex = index;
    EXPECT_TRUE(logged("get fb face info fail!!!"));
    EXPECT_EQ(journalCount("faces=0 "), 1);
}

// No memory for either parameter set: the files cannot be read into them, the registration goes
// on and a process after it still answers 0.
TEST_F(FbRefSwitches, ParameterSetsThatCannotBeAllocated) {
    FaceInfoTag t;
    t.faces(kOneFace);
    tag(t);
    for (int nth : {1, 2}) {  // the classic set, then the original-mode set
        SCOPED_TRACE(nth);
        lines_.clear();
        DIZMemTrace::failNthAllocation(nth, DIZMemTrace::Kind::Native);
        const int reg = android::faceBeautyRefRegister(r());
        DIZMemTrace::clearFaults();
        takeLog();
        EXPECT_EQ(reg, 0);
        EXPECT_EQ(entryLines("faceBeautyRefRegister", "read json failed! error = -4"), 1);
        EXPECT_EQ(android::faceBeautyRefProcess(r()), 0);
        android::faceBeautyRefUnregister(r());
    }
}

// No memory for the parameter object or the factory: the error line, register -3, nothing kept.
TEST_F(FbRefSwitches, HandleObjectsThatCannotBeAllocated) {
    if (!allocfault::available()) GTEST_SKIP() << "no allocation faults in this build";
    FaceInfoTag t;
    t.faces(kOneFace);
    tag(t);
    const struct {
        size_t size;
        const char* line;
    } rows[] = {{sizeof(FaceBeautyParamRef), "new fbParam faild!!!"},
                {sizeof(ParamAdjustFactoryRef), "new ParamAdjustFactory faild!!!"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        lines_.clear();
        const DIZMemTrace::Usage before = DIZMemTrace::outstanding();
        allocfault::atSize(row.size, [] { throw std::bad_alloc(); });
        const int reg = android::faceBeautyRefRegister(r());
        allocfault::atSize(0, nullptr);
        takeLog();
        EXPECT_EQ(reg, -3);
        EXPECT_EQ(entryLines("faceBeautyRefRegister", row.line), 1);
        int errors = 0;
        for (const LogLine& l : lines_)
            errors += l.text.find("[ERROR][ ALGO_FACEBEAUTY ]") != std::string::npos &&
                      l.text.find(row.line) != std::string::npos;
        EXPECT_EQ(errors, 1);
        EXPECT_EQ(DIZMemTrace::outstanding().count, before.count);
        android::faceBeautyRefUnregister(r());
    }
}

// No memory for the face records or their analyses: the process gives up before the library with
// its level-1 line, the ids stay and nothing is kept; at level 0 the line stays out.
TEST_F(FbRefSwitches, FaceRecordsThatCannotBeAllocated) {
    FaceInfoTag t;
    t.faces(kOneFace);
    tag(t);
    // One analysis object, behind the array's element count when it has a destructor.
    const size_t analyses =
        sizeof(FaceInfoAnalyseRef) + (std::is_trivially_destructible_v<FaceInfoAnalyseRef> ? 0 : sizeof(size_t));
    struct Row {
        const char* name;
        bool records;  // else the analyses
        int level;
    };
    for (const Row& row : {Row{"records", true, 2}, {"analyses", false, 2}, {"records at level 0", true, 0},
                           {"analyses at level 0", false, 0}}) {
        SCOPED_TRACE(row.name);
        if (!row.records && !allocfault::available()) continue;
        simulation({row.level, 1, 1});
        ASSERT_EQ(android::faceBeautyRefRegister(r()), 0);
        ASSERT_EQ(fbref::g_refLogLevel, row.level);
        standin_journal_clear("lib2DSlender");
        lines_.clear();
        takeLog();
        lines_.clear();
        const DIZMemTrace::Usage before = DIZMemTrace::outstanding();
        if (row.records)
            DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
        else
            allocfault::atSize(analyses, [] { throw std::bad_alloc(); });
        EXPECT_EQ(android::faceBeautyRefProcess(r()), 0);
        DIZMemTrace::clearFaults();
        allocfault::atSize(0, nullptr);
        takeLog();
        EXPECT_EQ(refExactly("malloc p_faces_array faild!!!"), row.level >= 1 ? 1 : 0);
        EXPECT_FALSE(logged("adjust fb param finish"));
        EXPECT_EQ(r()->refTextureIn, in_);
        EXPECT_EQ(r()->refTextureOut, out_);
        EXPECT_EQ(journalCount("Slender2D_process("), 0);
        EXPECT_EQ(DIZMemTrace::outstanding().count, before.count) << DIZMemTrace::report();
        android::faceBeautyRefUnregister(r());
    }
    fbref::g_refLogLevel = 2;
}

}  // namespace
