/*
 * Checks the interface log from the text of a mask to the line that is written, along with the tag
 * table, the group text and the trace scope. Most tests work on one process-wide record,
 * g_dizInterfaceLogInfo, whose masks are indexed by tag group and then by level. The LogInit tests
 * set properties, JSON values and a parameter file, have the library rebuild the record and read
 * the masks back; the LogPrint tests set the record directly and look at the captured lines.
 * Because the record outlives a test, whatever a test changes in it has to be put back or rebuilt
 * before the next one relies on it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>
#include <thread>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "TraceCounters.h"
#include "DIZJsonParser.h"
#include "LogCapture.h"
#include "dizandroid/PropertyTable.h"

namespace {

// Bits 0 to 62, a fully open mask. Bit 63 is left out because in a tag id it marks the second
// group and selects no tag.
constexpr uint64_t kAll = 0x7FFFFFFFFFFFFFFFULL;

// The last 16 hex digits go to the first group and the digits before them to the second: 0x1234
// followed by 0000000000000005 gives a = 5 and b = 0x1234. Bit 63 is dropped from each half, white
// space is skipped even between digits, and reading stops at the first other character, so 0x12zz
// gives 0x12. Up to 32 digits are accepted; the row with 33 is refused.
TEST(LogParam, ParsesMaskTexts) {
    struct Case {
        const char* text;
        uint64_t a, b;
        const char* message;  // expected config message, or nullptr
    } cases[] = {
        {"0x", 0, 0, nullptr},
        {" 0x 12 34 ", 0x1234, 0, nullptr},
        {"0x8000000000000001", 1, 0, nullptr},
        {"0x12340000000000000005", 5, 0x1234, nullptr},
        {"0xffffffffffffffffffffffffffffffff", kAll, kAll, nullptr},
        {"0x123456789012345678901234567890123", 0, 0, "The length of log control parameters is wrong! too long!"},
        {"12", 0, 0, "The format of log control parameters is wrong! start with 0x!"},
        {"0", 0, 0, "The format of log control parameters is wrong! start with 0x!"},
        {"0x12zz", 0x12, 0, nullptr},
        {"0xzz", 0, 0, nullptr},
        {"\t0x\r\n4\n", 4, 0, nullptr},
    };
    LogCapture cap;
    for (const Case& c : cases) {
        // Neither 99 is an expected result, so the rows that expect 0 also prove that a refused
        // text sets both halves to 0 and does not leave them as they were.
        uint64_t a = 99, b = 99;
        // The second group's half is the first output argument, hence b before a.
        DIZInterfaceLog::parseLogParam(c.text, b, a);
        EXPECT_EQ(a, c.a) << c.text;
        EXPECT_EQ(b, c.b) << c.text;
        // One capture serves all rows, so the counts below depend on withTag handing over only the
        // lines logged since the previous call.
        auto lines = cap.withTag("DIZ interface");
        if (c.message == nullptr) {
            EXPECT_TRUE(lines.empty()) << c.text;
        } else {
            ASSERT_EQ(lines.size(), 1u) << c.text;
            EXPECT_EQ(lines[0].text, c.message);
        }
    }
}

// An id is one bit from 0 to 62, plus bit 63 for tags of the second group. The low bit alone does
// not identify a tag: ALGO_REDEYE and ALGO_LAO both use bit 38 and differ only in bit 63.
TEST(LogTags, TableHasTheTagsAndBits) {
    constexpr uint64_t kB = 1ULL << 63;
    struct Row {
        const char* text;
        uint64_t id;
    } rows[] = {
        {"LOGIC", 1ULL << 0}, {"ALGO_INTERFACE", 1ULL << 1}, {"ALGO_BLURLESS", 1ULL << 2},
        {"ALGO_BOKEH", 1ULL << 3}, {"ALGO_HDR", 1ULL << 4}, {"ALGO_PF", 1ULL << 5}, {"ALGO_EIS", 1ULL << 6},
        {"ION_AI_Night", 1ULL << 7}, {"ALGO_RECTIFY", 1ULL << 8}, {"ALGO_SUPER_NIGHT", 1ULL << 9},
        {"ALGO_FUSION", 1ULL << 10}, {"ALGO_SUPERPHOTO", 1ULL << 11}, {"ALGO_WATERMARK", 1ULL << 12},
        {"ALGO_FACEBEAUTY", 1ULL << 13}, {"ALGO_ROTATEMIRROR", 1ULL << 14}, {"ALGO_SINGLEBLUR", 1ULL << 15},
        {"ALGO_FILTER", 1ULL << 16}, {"ALGO_UPSCALE", 1ULL << 17}, {"ALGO_VIDEOBLURCAPTURE", 1ULL << 18},
        {"ALGO_PREVIEWDECISION", 1ULL << 19}, {"ALGO_DUMP", 1ULL << 20}, {"ALGO_DARKSIGHT", 1ULL << 21},
        {"ALGO_RTB", 1ULL << 22}, {"ALGO_DUMMY", 1ULL << 23}, {"ALGO_ASD", 1ULL << 24},
        {"ALGO_ISPDEVICE", 1ULL << 27}, {"ALGO_RAWHDR", 1ULL << 28}, {"ALGO_SUPEREIS", 1ULL << 30},
        {"ALGO_FRONTBOKEH", 1ULL << 31}, {"ALGO_SUPERSENSOR", 1ULL << 33}, {"ALGO_PF_V1", 1ULL << 34},
        {"ALGO_SUPER_TEXT", 1ULL << 35}, {"ALGO_FACEINFO", 1ULL << 36}, {"ALGO_SCPORTRAIT", 1ULL << 37},
        {"ALGO_REDEYE", 1ULL << 38}, {"ALGO_PREFACEBEAUTY", 1ULL << 39}, {"ALGO_VIDEORETENTION", 1ULL << 40},
        {"ALGO_LSD", 1ULL << 41}, {"ALGO_AICOLOR", 1ULL << 42}, {"ALGO_ALGO_BASE", 1ULL << 43},
        {"ALGO_FLOWING_WATER", 1ULL << 44}, {"ALGO_FRC", 1ULL << 45}, {"ALGO_SINGLEAICOLOR", 1ULL << 46},
        {"ALGO_ANTIBANDING", 1ULL << 47}, {"ALGO_MOTIONBLUR", 1ULL << 48}, {"ALGO_COUPLEHDR", 1ULL << 49},
        {"ALGO_MICROSCOPE", 1ULL << 50}, {"ALGO_SUPERRAW", 1ULL << 51}, {"ALGO_PICBEST", 1ULL << 52},
        {"ALGO_REARYUVNIGHT", 1ULL << 53}, {"ALGO_SINGLEBOKEH", 1ULL << 54}, {"ALGO_AI_DEBLUR", 1ULL << 55},
        {"ALGO_CFR", 1ULL << 56}, {"ALGO_PORTRAIYUVNIGHT", 1ULL << 57}, {"ALGO_TILT_SHIFT", 1ULL << 58},
        {"ALGO_SINGLEPORTRAIT", 1ULL << 59}, {"ALGO_STAR_MODE", 1ULL << 60}, {"ALGO_EYEENHANCE", 1ULL << 61},
        {"ALGO_NIGHT_VISION", kB | 1ULL << 1}, {"ALGO_AVATOON", kB | 1ULL << 2},
        {"ALGO_STARBURST", kB | 1ULL << 3}, {"ALGO_TZXEDGE", kB | 1ULL << 4}, {"ALGO_AI_SR", kB | 1ULL << 5},
        {"ALGO_LONGEXPOSURE", kB | 1ULL << 6}, {"ALGO_SUPERNIGHT_SE", kB | 1ULL << 7},
        {"ALGO_GESTURE", kB | 1ULL << 8}, {"ALGO_FISHEYE", kB | 1ULL << 9}, {"ALGO_ICE_AINR", kB | 1ULL << 10},
        {"ALGO_3D_PHOTO", kB | 1ULL << 11}, {"ALGO_RAWSR", kB | 1ULL << 12},
        {"ALGO_PORTRAITREPAIR", kB | 1ULL << 13}, {"ALGO_SKIN_UNIFORMITY", kB | 1ULL << 14},
        {"ALGO_FACE_WHITEN", kB | 1ULL << 15}, {"ALGO_TEXTENHANCE", kB | 1ULL << 16},
        {"ALGO_CAPTUREDECISION", kB | 1ULL << 17}, {"ALGO_AIMOON", kB | 1ULL << 18},
        {"ALGO_UPC_PHOTO", kB | 1ULL << 19}, {"ALGO_CAMTEST", kB | 1ULL << 20}, {"ALGO_RAW2YUV", kB | 1ULL << 21},
        {"ALGO_TURBO_HDR", kB | 1ULL << 22}, {"ALGO_CAMDEBUG", kB | 1ULL << 23},
        {"ALGO_FACERESTORE", kB | 1ULL << 24}, {"ALGO_YUVSR", kB | 1ULL << 26},
        {"ALGO_CENTER_STAGE", kB | 1ULL << 27}, {"ALGO_FACEBASE_RETOUCH", kB | 1ULL << 28},
        {"ALGO_HYBRIDRAW", kB | 1ULL << 29}, {"ALGO_SKY_BEAUTY_ENGINE", kB | 1ULL << 30},
        {"ALGO_SWPNGENCODE", kB | 1ULL << 31}, {"ALGO_MASKREFINE", kB | 1ULL << 32},
        {"ALGO_AI_CUT", kB | 1ULL << 33}, {"ALGO_MFNR", kB | 1ULL << 34},
        {"ALGO_AUTO_COMPOSITION", kB | 1ULL << 35}, {"ALGO_REMOSAIC", kB | 1ULL << 36},
        {"ALGO_BLOCK", kB | 1ULL << 37}, {"ALGO_LAO", kB | 1ULL << 38}, {"ALGO_BASIC_TONE", kB | 1ULL << 39},
        {"ALGO_TURBO_MOON", kB | 1ULL << 40}, {"ALGO_HDR_TRANSFORM", kB | 1ULL << 42},
        {"ALGO_EDOF", kB | 1ULL << 43}, {"ALGO_TAVRO_SEGMENT", kB | 1ULL << 44},
        {"ALGO_FB_HDR_CONVERT", kB | 1ULL << 45}, {"ALGO_AI_COMPOSITION", kB | 1ULL << 46},
        {"ALGO_DEFLARE", kB | 1ULL << 47}, {"ALGO_AI_DE_HAZY", kB | 1ULL << 48},
        {"ALGO_AI_RECTIFY", kB | 1ULL << 49},
    };
    unsigned n = 0;
    const DIZLogModule* m = dizLogModules(&n);
    // The rows above spell out 105 tags and the table has one more. A new tag changes this count
    // and should get a row of its own.
    EXPECT_EQ(n, 106u);
    for (const Row& r : rows) {
        const DIZLogModule* found = nullptr;
        for (unsigned i = 0; i < n; ++i) {
            if (strcmp(m[i].text(), r.text) == 0) found = &m[i];
        }
        ASSERT_NE(found, nullptr) << r.text;
        EXPECT_EQ(found->id, r.id) << r.text;
        // The stored text carries a DIZ_LOG prefix that text() leaves out: DIZ_LOGALGO_HDR is
        // stored for ALGO_HDR.
        EXPECT_EQ(std::string(found->storedText), std::string("DIZ_LOG") + r.text);
    }
    // Its bit is ours to choose; it stays in group B.
    EXPECT_EQ(diztag::ALGO_VIDEOAICOLOR.id & kB, kB);
    EXPECT_STREQ(diztag::ALGO_HDR.text(), "ALGO_HDR");
    // Compares whole ids, bit 63 included, so one low bit may appear once in each group. Two tags
    // with the same id could not be switched separately.
    for (unsigned i = 0; i < n; ++i) {
        for (unsigned j = i + 1; j < n; ++j) {
            EXPECT_NE(m[i].id, m[j].id) << m[i].text() << " " << m[j].text();
        }
    }
}

// The record as the library left it at load, before any test ran.
const DIZInterfaceLogInfo kAtLoad = g_dizInterfaceLogInfo;

// Reads the copy taken during static initialisation, because by the time this runs other tests may
// have changed the live record.
TEST(LogRecord, LoadTimeValues) {
    for (int group = 0; group < 2; ++group) {
        EXPECT_EQ(kAtLoad.mask[group][DIZ_LOG_ERROR], kAll) << "group " << group;
        for (unsigned l = DIZ_LOG_WARN; l <= DIZ_LOG_VERBOSE; ++l) EXPECT_EQ(kAtLoad.mask[group][l], 0u) << l;
    }
    EXPECT_EQ(kAtLoad.outputSwitch, 1u);
    EXPECT_EQ(kAtLoad.traceSwitch, 0u);
    // Logged under the record as loaded: only the error line of a tag is written.
    const DIZInterfaceLogInfo saved = g_dizInterfaceLogInfo;
    // The load-time record is put in place just for the five lines and taken out again before the
    // assertions, so a failing ASSERT, which returns at once, cannot leave it behind.
    g_dizInterfaceLogInfo = kAtLoad;
    LogCapture cap;
    DIZ_LOGE(LOGIC, "error");
    DIZ_LOGW(LOGIC, "warning");
    DIZ_LOGI(LOGIC, "info");
    DIZ_LOGD(LOGIC, "debug");
    DIZ_LOGV(LOGIC, "verbose");
    g_dizInterfaceLogInfo = saved;
    const auto lines = cap.withTag("DIZ_INTERFACE");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].priority, ANDROID_LOG_ERROR);
}

// Gives each test cleared properties and JSON values and an empty temporary directory as device
// root, so a rebuild of the record sees only what the test itself sets. Without writeParamFile
// there is no parameter file under that root.
class LogInit : public ::testing::Test {
protected:
    void SetUp() override {
        dizandroid::clearProperties();
        DIZJsonParser::clearJsonValues();
        // mkdtemp writes the generated name over the six X characters, so this must be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/logrootXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        savedRoot_ = dizfs::deviceRoot();
        dizfs::setDeviceRoot(root_);
        // Set by hand because initLogInfo does not touch the output switch; a value left by an
        // earlier test would otherwise stay.
        g_dizInterfaceLogInfo.outputSwitch = 1;
    }
    void TearDown() override {
        dizfs::setDeviceRoot(savedRoot_);
        dizandroid::clearProperties();
        DIZJsonParser::clearJsonValues();
        std::string cmd = "rm -rf '" + root_ + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
        // Comes after the properties, the JSON values and the device root are reset, so the masks
        // are rebuilt from the defaults. Run earlier, it would carry this test's settings into the
        // next one.
        DIZInterfaceLog::initLogInfo();
    }
    // Creates the directories from the top down, each inside the one before, because the temporary
    // root starts out empty. Call it before initLogInfo, which reads the file while rebuilding the
    // record.
    void writeParamFile(const std::string& text) {
        dizfs::mkdir("/odm", 0777);
        dizfs::mkdir("/odm/etc", 0777);
        dizfs::mkdir("/odm/etc/camera", 0777);
        FILE* f = dizfs::fopen("/odm/etc/camera/apscorelogparameter.txt", "w");
        ASSERT_NE(f, nullptr);
        fputs(text.c_str(), f);
        fclose(f);
    }
    static uint64_t mask(int group, unsigned level) { return g_dizInterfaceLogInfo.mask[group][level]; }
    std::string root_, savedRoot_;
};

TEST_F(LogInit, DefaultsKeepOnlyErrors) {
    // Non-zero masks in both groups show that the rebuild clears the levels that are closed by
    // default, and does not merely leave a record that was already empty.
    g_dizInterfaceLogInfo.mask[0][DIZ_LOG_INFO] = 5;
    g_dizInterfaceLogInfo.mask[1][DIZ_LOG_VERBOSE] = 5;
    InitItfLogInfoFunc();
    EXPECT_EQ(mask(0, DIZ_LOG_ERROR), kAll);
    EXPECT_EQ(mask(1, DIZ_LOG_ERROR), kAll);
    for (unsigned l = DIZ_LOG_WARN; l <= DIZ_LOG_VERBOSE; ++l) {
        EXPECT_EQ(mask(0, l), 0u);
        EXPECT_EQ(mask(1, l), 0u);
    }
    EXPECT_EQ(g_dizInterfaceLogInfo.traceSwitch, 0u);
}

// Forced logging opens warning and info and leaves debug closed. The notice about it is written at
// error priority although it speaks of the info log.
TEST_F(LogInit, ForceLogOpensWarningAndInfo) {
    dizandroid::setProperty("tavro.autotest.camera.debug.forcelog", "true");
    LogCapture cap;
    DIZInterfaceLog::initLogInfo();
    EXPECT_EQ(mask(0, DIZ_LOG_INFO), kAll);
    EXPECT_EQ(mask(1, DIZ_LOG_WARN), kAll);
    EXPECT_EQ(mask(0, DIZ_LOG_DEBUG), 0u);
    auto lines = cap.withTag("DIZ interface");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "force open info log");
    EXPECT_EQ(lines[0].priority, ANDROID_LOG_ERROR);
}

// Panic properties win over the forced log, which wins over LAO; a release build with the MP
// flag ignores panic only.
TEST_F(LogInit, PanicOverForceLogOverLao) {
    // The ways a rebuild can go. Apart from the defaults, each is recognised below by the line it
    // logs.
    enum Path { kDefaults, kParameterFile, kForceLog, kLao };
    struct Case {
        const char* what;
        bool panic, forceLog, lao, releaseWithMpFlag;
        Path path;
    };
    const Case cases[] = {
        {"all three", true, true, true, false, kParameterFile},
        {"panic and LAO", true, false, true, false, kParameterFile},
        {"forced log and LAO", false, true, true, false, kForceLog},
        {"LAO alone", false, false, true, false, kLao},
        {"release build: panic gives way to the forced log", true, true, true, true, kForceLog},
        {"release build: panic gives way to LAO", true, false, true, true, kLao},
        {"release build, panic alone", true, false, false, true, kDefaults},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dizandroid::clearProperties();
        if (c.panic) dizandroid::setProperty("persist.sys.assert.panic", "true");
        if (c.forceLog) dizandroid::setProperty("tavro.autotest.camera.debug.forcelog", "true");
        if (c.lao) dizandroid::setProperty("persist.sys.camera.lao.enable", "true");
        // These three values together make a release build. No JSON value is set here, and the MP
        // flag then counts as on, so the panic property is ignored.
        if (c.releaseWithMpFlag) {
            dizandroid::setProperty("ro.build.release_type", "true");
            dizandroid::setProperty("ro.build.version.ota", "V1.0");
            dizandroid::setProperty("ro.version.confidential", "false");
        }
        LogCapture cap;
        DIZInterfaceLog::initLogInfo();
        bool fileLine = false, forceLine = false, laoLine = false;
        for (const LogLine& l : cap.withTag("DIZ interface")) {
            // The temporary root holds no parameter file, so the complaint about the missing file
            // is the sign that the panic path was taken.
            fileLine |= l.text == "The file of log control parameters does not exist !";
            forceLine |= l.text == "force open info log";
            laoLine |= l.text == "LAO open info log";
        }
        // Checking all three flags in each row proves that the winning path ran alone: with panic
        // and LAO both set, the LAO line must be absent. On the defaults none of the three may
        // appear.
        EXPECT_EQ(fileLine, c.path == kParameterFile);
        EXPECT_EQ(forceLine, c.path == kForceLog);
        EXPECT_EQ(laoLine, c.path == kLao);
        // LAO opens just bit 38 of info, the defaults open nothing, and the other two paths open
        // the whole level. The panic path does so even without a parameter file.
        const uint64_t info = c.path == kLao ? 1ULL << 38 : (c.path == kDefaults ? 0 : kAll);
        EXPECT_EQ(mask(0, DIZ_LOG_INFO), info);
        EXPECT_EQ(mask(1, DIZ_LOG_WARN), c.path == kParameterFile || c.path == kForceLog ? kAll : 0u);
        // Tracing follows the parameter file and LAO paths; forced logging changes masks only.
        EXPECT_EQ(g_dizInterfaceLogInfo.traceSwitch, c.path == kParameterFile || c.path == kLao ? 1u : 0u);
    }
}

// The same bit 38 is set in both groups, although ALGO_LAO belongs to the second. In the first
// group that bit is ALGO_REDEYE, which is therefore enabled too, while ALGO_HDR with bit 4 stays
// closed.
TEST_F(LogInit, LaoSetsBit38AndTrace) {
    dizandroid::setProperty("persist.sys.camera.lao.enable", "true");
    DIZInterfaceLog::initLogInfo();
    EXPECT_EQ(mask(0, DIZ_LOG_INFO), 1ULL << 38);
    EXPECT_EQ(mask(1, DIZ_LOG_INFO), 1ULL << 38);
    EXPECT_EQ(g_dizInterfaceLogInfo.traceSwitch, 1u);
    EXPECT_TRUE(dizLogEnabled(DIZ_LOG_INFO, diztag::ALGO_LAO.id));
    EXPECT_TRUE(dizLogEnabled(DIZ_LOG_INFO, diztag::ALGO_REDEYE.id));
    EXPECT_FALSE(dizLogEnabled(DIZ_LOG_INFO, diztag::ALGO_HDR.id));
}

TEST_F(LogInit, ParameterFileSetsLevelsAndOverridesOrIn) {
    dizandroid::setProperty("persist.camera.assert.panic", "true");
    // Seventeen hex digits: the leading 1 falls to the second group and the remaining sixteen give
    // 2 to the first.
    dizandroid::setProperty("persist.camera.diz.interface.debugMask", "0x10000000000000002");
    // Covers a repeated level, a line without a level word, an empty line, an equals sign in place
    // of the space and a last line without a line break.
    writeParamFile("info 0x4\nno level here 0x8\n\ndebug 0x8000\nverbose=0x1\ninfo 0x1");
    LogCapture cap;
    DIZInterfaceLog::initLogInfo();
    EXPECT_EQ(mask(0, DIZ_LOG_INFO), 0x1u);  // the later info line replaces the first
    EXPECT_EQ(mask(1, DIZ_LOG_INFO), 0u);
    // The property is ORed into what the file set: 0x8000 | 0x2 = 0x8002 in the first group, 0 |
    // 0x1 = 0x1 in the second. Within the file a later line replaces an earlier one, so info is
    // 0x1 and not 0x4 | 0x1 = 0x5.
    EXPECT_EQ(mask(0, DIZ_LOG_DEBUG), 0x8002u);
    EXPECT_EQ(mask(1, DIZ_LOG_DEBUG), 0x1u);
    EXPECT_EQ(mask(0, DIZ_LOG_VERBOSE), 0x1u);
    // The file has no warning line, so that level keeps the full mask the panic path gave it.
    EXPECT_EQ(mask(0, DIZ_LOG_WARN), kAll);
    EXPECT_EQ(g_dizInterfaceLogInfo.traceSwitch, 1u);
    int wrongFormat = 0;
    std::string debugOverride;
    for (const LogLine& l : cap.take()) {
        if (l.text == "The input format of log control parameters is wrong") ++wrongFormat;
        if (l.tag == "DIZ interface override parameter debug :") debugOverride = l.text;
    }
    EXPECT_EQ(wrongFormat, 2);  // the line without a level word and the empty line
    // The second group's half is printed first, in the digit order of the property text.
    EXPECT_EQ(debugOverride, "value: 0x1 8002");
}

TEST_F(LogInit, ReleaseBuildWithMpFlagIgnoresPanic) {
    dizandroid::setProperty("persist.sys.assert.panic", "true");
    dizandroid::setProperty("ro.build.release_type", "true");
    dizandroid::setProperty("ro.build.version.ota", "V1.0");
    dizandroid::setProperty("ro.version.confidential", "false");
    DIZInterfaceLog::initLogInfo();
    EXPECT_EQ(mask(0, DIZ_LOG_INFO), 0u);

    // The properties still describe a release build; the JSON value false alone makes the panic
    // property count again.
    DIZJsonParser::setJsonValue("com.tavro.camera.disable.log.for.mpversion", "false");
    DIZInterfaceLog::initLogInfo();
    EXPECT_EQ(mask(0, DIZ_LOG_INFO), kAll);  // no parameter file: both levels stay open
}

// Only the first row is a release build. An OTA version with -PRE, a missing version, or a
// confidential property that is unset or true is enough for panic to be honoured.
TEST_F(LogInit, ReleaseBuildNeedsAllThreeProperties) {
    struct Case {
        const char* releaseType;
        const char* ota;
        const char* confidential;
        bool panicHonoured;
    } cases[] = {
        {"true", "V1.0", "false", false},
        {"true", "V1.0-PRE", "false", true},
        {"true", "", "false", true},
        {"true", "V1.0", "", true},
        {"true", "V1.0", "true", true},
        {"false", "V1.0", "false", true},
    };
    for (const Case& c : cases) {
        dizandroid::clearProperties();
        dizandroid::setProperty("persist.camera.assert.panic", "true");
        dizandroid::setProperty("ro.build.release_type", c.releaseType);
        // An empty text in a row means the property is not set at all, which is a different case
        // from setting it to an empty value.
        if (*c.ota != '\0') dizandroid::setProperty("ro.build.version.ota", c.ota);
        if (*c.confidential != '\0') dizandroid::setProperty("ro.version.confidential", c.confidential);
        DIZInterfaceLog::initLogInfo();
        // There is no parameter file, so an honoured panic shows as a fully open info level and an
        // ignored one as 0.
        EXPECT_EQ(mask(1, DIZ_LOG_INFO), c.panicHonoured ? kAll : 0u)
            << c.releaseType << " '" << c.ota << "' '" << c.confidential << "'";
    }
}

TEST_F(LogInit, OutputSwitchOffSilencesOnlyLogPrint) {
    dizandroid::setProperty("tavro.autotest.camera.debug.forcelog", "true");
    // Forced logging leaves tracing off, so the traceSwitch of 1 expected below comes from this
    // property.
    dizandroid::setProperty("persist.tavro.diz.trace", "true");
    g_dizInterfaceLogInfo.outputSwitch = 0;
    LogCapture cap;
    DIZInterfaceLog::initLogInfo();
    EXPECT_EQ(g_dizInterfaceLogInfo.outputSwitch, 0u);  // the rebuild leaves it to the host
    EXPECT_EQ(g_dizInterfaceLogInfo.traceSwitch, 1u);
    // Forced logging has opened info for every tag, so the output switch is the one thing that
    // holds this line back.
    DIZ_LOGI(ALGO_HDR, "not written");
    g_dizInterfaceLogInfo.outputSwitch = 2;  // only 1 writes
    DIZ_LOGI(ALGO_HDR, "not written");
    g_dizInterfaceLogInfo.outputSwitch = 1;
    // Takes the lines of every tag, so a DIZ_LOGI line that slipped through would raise the count.
    // The notice from initLogInfo is written although the switch was 0 at that moment.
    std::vector<LogLine> lines = cap.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].tag, "DIZ interface");
    EXPECT_EQ(lines[0].text, "force open info log");
}

TEST_F(LogInit, MissingParameterFileIsReported) {
    dizandroid::setProperty("persist.sys.assert.panic", "true");
    LogCapture cap;
    DIZInterfaceLog::initLogInfo();
    bool reported = false;
    for (const LogLine& l : cap.withTag("DIZ interface")) {
        reported |= l.text == "The file of log control parameters does not exist !";
    }
    EXPECT_TRUE(reported);
}

TEST(LogPrint, WritesTheLineFormatAndPriority) {
    g_dizInterfaceLogInfo.outputSwitch = 1;
    // Opens info for ALGO_HDR alone, which is why the ALGO_BOKEH line below must not appear.
    g_dizInterfaceLogInfo.mask[0][DIZ_LOG_INFO] = diztag::ALGO_HDR.id;
    LogCapture cap;
    // Holds the number of the next line, which the logged text must contain. Nothing may be
    // inserted between this statement and the DIZ_LOGI call, not even a comment.
    int line = __LINE__ + 1;
    DIZ_LOGI(ALGO_HDR, "value %d", 7);
    DIZ_LOGI(ALGO_BOKEH, "not shown");
    // A direct logPrint call names no tag and is written whatever the masks say. Level 7 lies
    // outside the known levels and comes out at error priority.
    DIZInterfaceLog::logPrint(7, "level seven");
    g_dizInterfaceLogInfo.outputSwitch = 0;
    DIZ_LOGE(ALGO_HDR, "switched off");
    g_dizInterfaceLogInfo.outputSwitch = 1;
    g_dizInterfaceLogInfo.mask[0][DIZ_LOG_INFO] = 0;
    auto lines = cap.withTag("DIZ_INTERFACE");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "[INFO][ ALGO_HDR ] test_interface_log.cpp: " + std::to_string(line) +
                                 "  TestBody()  value 7");
    EXPECT_EQ(lines[0].priority, ANDROID_LOG_INFO);
    EXPECT_EQ(lines[1].priority, ANDROID_LOG_ERROR);
}

// Verbose lines are tested against the verbose masks and written at debug priority.
TEST(LogPrint, VerboseLinesUseTheVerboseMask) {
    const DIZInterfaceLogInfo saved = g_dizInterfaceLogInfo;
    g_dizInterfaceLogInfo.outputSwitch = 1;
    // With every mask at 0, a line can appear only through the one mask set before it.
    for (auto& group : g_dizInterfaceLogInfo.mask)
        for (uint64_t& m : group) m = 0;
    LogCapture cap;
    // Verbose lines are written at debug priority, so this makes sure that an open debug mask does
    // not let them through.
    g_dizInterfaceLogInfo.mask[0][DIZ_LOG_DEBUG] = diztag::ALGO_HDR.id;
    DIZ_LOGV(ALGO_HDR, "under the debug mask only");
    g_dizInterfaceLogInfo.mask[0][DIZ_LOG_DEBUG] = 0;
    // ALGO_TURBO_HDR belongs to the second group, so its bit goes into mask[1]. The first group's
    // verbose mask stays 0 and keeps the ALGO_HDR line out.
    g_dizInterfaceLogInfo.mask[1][DIZ_LOG_VERBOSE] = diztag::ALGO_TURBO_HDR.id;
    // As above, the DIZ_LOGV call has to stay on the very next line for the expected number to
    // match.
    int line = __LINE__ + 1;
    DIZ_LOGV(ALGO_TURBO_HDR, "verbose %d", 3);
    DIZ_LOGV(ALGO_HDR, "other tag");
    g_dizInterfaceLogInfo = saved;
    auto lines = cap.withTag("DIZ_INTERFACE");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "[VERBOSE][ ALGO_TURBO_HDR ] test_interface_log.cpp: " + std::to_string(line) +
                                 "  TestBody()  verbose 3");
    EXPECT_EQ(lines[0].priority, ANDROID_LOG_DEBUG);
}

// Of 3000 characters, 1023 are kept. logPrint adds no prefix of its own, so the count is that of
// the message alone.
TEST(LogPrint, CutsLongMessages) {
    g_dizInterfaceLogInfo.outputSwitch = 1;
    LogCapture cap;
    std::string big(3000, 'x');
    DIZInterfaceLog::logPrint(2, "%s", big.c_str());
    auto lines = cap.withTag("DIZ_INTERFACE");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text.size(), 1023u);
}

// A line formatted by the caller: written as logPrint writes its own, at the level's priority,
// cut as long ones are, and not while the output switch is off.
TEST(LogPrint, WritesLinesFormattedByTheCaller) {
    g_dizInterfaceLogInfo.outputSwitch = 1;
    LogCapture cap;
    const std::string big(3000, 'y');
    DIZInterfaceLog::logWrite(0, "error text");
    DIZInterfaceLog::logWrite(1, "warn text");
    DIZInterfaceLog::logWrite(2, "info text");
    DIZInterfaceLog::logWrite(3, "debug text");
    // A level outside 0 to 3 is written at error priority, as logPrint does with its level 7. The
    // same call also covers the cut from 3000 to 1023 characters.
    DIZInterfaceLog::logWrite(9, big.c_str());
    // Exactly the longest text that still passes whole, which pins the limit from the other side.
    DIZInterfaceLog::logWrite(2, std::string(1023, 'z').c_str());
    // Both 0 and 2 must silence the line, because 1 is the only value that lets it through.
    for (uint32_t off : {0u, 2u}) {
        g_dizInterfaceLogInfo.outputSwitch = off;
        DIZInterfaceLog::logWrite(0, "switched off");
    }
    g_dizInterfaceLogInfo.outputSwitch = 1;
    // Only the lines written here are looked at (anything else of the process may log meanwhile).
    const struct {
        // The rows stand in the order of the logWrite calls above, since the loop at the end
        // compares them with the captured lines by index.
        std::string text;
        int priority;
    } kRows[] = {{"error text", ANDROID_LOG_ERROR},      {"warn text", ANDROID_LOG_WARN},
                 {"info text", ANDROID_LOG_INFO},        {"debug text", ANDROID_LOG_DEBUG},
                 {std::string(1023, 'y'), ANDROID_LOG_ERROR}, {std::string(1023, 'z'), ANDROID_LOG_INFO}};
    std::vector<LogLine> mine;
    for (const LogLine& l : cap.withTag("DIZ_INTERFACE")) {
        EXPECT_NE(l.text, "switched off");
        for (const auto& row : kRows)
            if (l.text == row.text) mine.push_back(l);
    }
    // Must stop the test on a mismatch: the loop below indexes mine by the size of kRows and would
    // otherwise read past its end.
    ASSERT_EQ(mine.size(), std::size(kRows));
    for (size_t i = 0; i < std::size(kRows); ++i) {
        EXPECT_EQ(mine[i].text, kRows[i].text) << i;
        EXPECT_EQ(mine[i].priority, kRows[i].priority) << i;
    }
}

TEST(GroupToString, BracketsTheGroupInOneBufferPerThread) {
    // The returned pointer refers to a buffer that the next call on this thread overwrites, so a
    // caller who needs the text for longer has to copy it.
    const char* a = DIZInterfaceLog::GroupToString("ALGO_FUSION");
    EXPECT_STREQ(a, "[ALGO_FUSION   ]");
    EXPECT_EQ(DIZInterfaceLog::GroupToString("X"), a);  // the same buffer, overwritten
    EXPECT_STREQ(a, "[X   ]");
    // A null group gives the brackets and the three padding blanks with no name between them.
    EXPECT_STREQ(DIZInterfaceLog::GroupToString(nullptr), "[   ]");
    // A long name is cut to 63 characters in total, the opening bracket and 62 of the name, so the
    // blanks and the closing bracket are lost.
    EXPECT_EQ(std::strlen(DIZInterfaceLog::GroupToString(std::string(200, 'g').c_str())), 63u);
    std::string other;
    // The text is copied into a std::string inside the thread, because that thread's buffer must
    // not be read after it has ended.
    std::thread([&] { other = DIZInterfaceLog::GroupToString("T"); }).join();
    EXPECT_EQ(other, "[T   ]");
    // The first thread's buffer still holds the cut text, which shows that the call on the other
    // thread wrote elsewhere.
    EXPECT_EQ(std::string(a), "[" + std::string(62, 'g'));
}

// A trace section is opened only with the switch on and the camera tag enabled, and a scope
// closes only the section it opened: one begun while the tag was off closes nothing later.
TEST(TraceScope, ClosesOnlyTheSectionItOpened) {
    const uint64_t saved = g_dizInterfaceLogInfo.traceSwitch;
    g_dizInterfaceLogInfo.traceSwitch = 1;
    // An optional lets this scope begin before the TraceCounters object exists and end while it is
    // counting, which a plain block could not do.
    std::optional<DIZTraceScope> early;
    early.emplace("early");
    {
        TraceCounters trace;
        { DIZTraceScope inner("inner"); }
        early.reset();
        // One section opened and one closed, both by inner. Had the end of early closed a section
        // as well, a second closing mark would follow.
        EXPECT_EQ(trace.sections(), "inner,)");
    }
    g_dizInterfaceLogInfo.traceSwitch = 0;
    {
        TraceCounters trace;
        { DIZTraceScope off("off"); }
        // The text for no sections at all: with the switch at 0 the scope neither opens nor closes
        // one.
        EXPECT_EQ(trace.sections(), "-");
    }
    g_dizInterfaceLogInfo.traceSwitch = saved;
}

}  // namespace
