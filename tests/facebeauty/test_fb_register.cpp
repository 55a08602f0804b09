// Register, unregister and get-info of the first face-beauty generation: which libraries the
// default parameter file's flag binds, how a missing library or symbol fails, and that no record
// or library outlives unregister.
#include <android/log.h>

#include <memory>

#include "DIZCmdThread.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "facebeauty/v0/FaceBeautyEntries.h"
#include "facebeauty/v0/FaceBeautyLib.h"
#include "fb_fixture.h"

namespace {

using fbtest::countContaining;
using fbtest::countLogged;
using fbtest::FbRoot;
using fbtest::journal;

constexpr const char* kBeautyShot = "libarcsoft_beautyshot.so";
constexpr const char* k3D = "libRiveDezoduZur.so";
constexpr const char* kVdEye = "libVDEyeEnhance.so";

// Entry n (1-based) of the record as the stages read it.
const void* entry(int n) { return reinterpret_cast<void* const*>(g_ai_face_beauty_lib)[n - 1]; }

int setEntries(int first, int last) {
    int n = 0;
    for (int i = first; i <= last; ++i) n += entry(i) != nullptr ? 1 : 0;
    return n;
}

class FbRegister : public ::testing::Test {
protected:
    void SetUp() override {
        facebeauty::resetEntryState();
        baseline_ = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    }
    void TearDown() override {
        EXPECT_EQ(0, android::faceBeautyUnregisterV0(nullptr));
        EXPECT_EQ(g_ai_face_beauty_lib, nullptr);
        EXPECT_FALSE(android::hasRegisteredV0());
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, baseline_);
    }
    int registerOnce() {
        android::AlgoProcessData request;
        return android::faceBeautyRegisterV0(&request);
    }

    FbRoot root_;
    LogMasksOn masks_;
    size_t baseline_ = 0;
};

struct LoadCase {
    const char* name;
    const char* fbDefault;       // null: no file
    const char* variant;         // null: the staged libraries
    const char* variantFile;
    int result;
    bool threeD, beautyShot, vdEye;  // handle words left set
    const char* line;            // a log line the case writes
    int flag;                    // the library flag read (7 without one)
};

// Lines whose message, after the logger's prefix, is exactly text.
int exactLines(const std::vector<LogLine>& lines, const std::string& text) {
    int n = 0;
    for (const LogLine& l : lines) {
        const size_t body = l.text.find("()  ");
        n += body != std::string::npos && l.text.compare(body + 4, std::string::npos, text) == 0 ? 1 : 0;
    }
    return n;
}

TEST_F(FbRegister, LibraryFlagAndVariantsDecideWhatIsBound) {
    const LoadCase cases[] = {
        {"flag 1", R"({"facebeauty_algo_lib_flag": 1})", nullptr, nullptr, 0, false, true, false, "load lib 1 sucess", 1},
        {"flag 4, no setMask", R"({"facebeauty_algo_lib_flag": 4})", "slender3d-nosetmask", k3D, 0, true, false, false,
         "loadlibrary: find Slender3D_setMask failed", 4},
        {"flag 4, no printVersion", R"({"facebeauty_algo_lib_flag": 4})", "slender3d-noprintversion", k3D, -3, false,
         false, false, "loadlibrary: find Print3DBeautyVersion failed", 4},
        {"no flag, no blush", R"({"facebeauty_version_id": 12})", "beautyshot-noblush", kBeautyShot, -3, true, false,
         false, "loadlibrary: find VERID_IMAGE_ProcessBlush failed", 7},
        {"no file", nullptr, nullptr, nullptr, 0, true, true, true, "load lib 2 sucess", 7},
        {"no Visidon library", nullptr, "-", kVdEye, -3, true, true, false, "loadlibrary: /odm/lib64/libVDEyeEnhance.so load failed", 7},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        FbRoot root;
        if (c.fbDefault != nullptr) root.writeCamera("fb_default", c.fbDefault);
        if (c.variant != nullptr && std::string(c.variant) == "-")
            root.removeLib(c.variantFile);
        else if (c.variant != nullptr)
            root.useVariant(c.variant, c.variantFile);
        LogCapture log;
        EXPECT_EQ(registerOnce(), c.result);
        EXPECT_EQ(android::hasRegisteredV0(), c.result == 0);
        const std::vector<LogLine> lines = log.take();
        EXPECT_GE(countLogged(lines, c.line), 1);
        EXPECT_EQ(exactLines(lines, "fbParamFile: /odm/etc/camera/fb_default, algoLibFlag: " + std::to_string(c.flag)), 1);
        EXPECT_EQ(exactLines(lines, "faceBeautyLoadlib fail, return"), c.result != 0 ? 1 : 0);
        if (c.result == 0) {  // a register that succeeds ends on its exit line
            std::string last;
            for (const LogLine& l : lines)
                if (l.text.find("faceBeautyRegisterV0()  ") != std::string::npos) last = l.text;
            EXPECT_EQ(last.substr(last.find("()  ") + 4), "X") << last;
        }
        ASSERT_NE(g_ai_face_beauty_lib, nullptr);
        EXPECT_EQ(entry(1), nullptr);
        EXPECT_EQ(entry(2) != nullptr, c.threeD);
        EXPECT_EQ(entry(3) != nullptr, c.beautyShot);
        EXPECT_EQ(entry(4) != nullptr, c.vdEye);
        if (c.beautyShot) EXPECT_EQ(setEntries(11, 28), 18);
        if (c.result == 0) {
            EXPECT_EQ(setEntries(5, 8), c.threeD ? 4 : 0);
            EXPECT_EQ(entry(10) != nullptr, c.threeD && c.variant == nullptr);
            EXPECT_EQ(setEntries(11, 28), c.beautyShot ? 18 : 0);
            EXPECT_EQ(setEntries(29, 31), c.vdEye ? 3 : 0);
        }
        EXPECT_EQ(entry(9), nullptr);
        EXPECT_EQ(setEntries(32, 37), 0);
        EXPECT_EQ(0, android::faceBeautyUnregisterV0(nullptr));
        EXPECT_EQ(g_ai_face_beauty_lib, nullptr);
        // A library missing an entry is closed at once, every bound one by the unregister.
        int closes = 0;
        for (const char* lib : {"libRiveDezoduZur", "libarcsoft_beautyshot", "libVDEyeEnhance"})
            closes += countContaining(journal(lib), "dlclose");
        const bool refusedEntry = c.result != 0 && c.variant != nullptr && std::string(c.variant) != "-";
        EXPECT_EQ(closes, int(refusedEntry) + int(c.threeD) + int(c.beautyShot) + int(c.vdEye));
    }
}

TEST_F(FbRegister, FlagOneOpensOnlyBeautyShotLazilyAndLooksUpItsEighteenEntries) {
    root_.writeCamera("fb_default", R"({"facebeauty_algo_lib_flag": 1})");
    ASSERT_EQ(registerOnce(), 0);
    const auto lines = journal("libarcsoft_beautyshot");
    EXPECT_EQ(countContaining(lines, "dlopen(mode=4097)"), 1);
    EXPECT_EQ(countContaining(lines, ") found"), 18);
    EXPECT_EQ(countContaining(lines, "missing"), 0);
    EXPECT_EQ(countContaining(lines, "dlsym(VERID_IMAGE_ProcessFaceContour) found"), 1);
    EXPECT_TRUE(journal("libRiveDezoduZur").empty());
    EXPECT_TRUE(journal("libVDEyeEnhance").empty());
}

TEST_F(FbRegister, RepeatedAndFailedRegistersLeaveOneRecordAndNoLeak) {
    root_.useVariant("beautyshot-noblush", kBeautyShot);
    LogCapture log;
    EXPECT_EQ(registerOnce(), -3);
    const size_t afterFailure = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    EXPECT_EQ(afterFailure, baseline_ + 1);  // the record, with the libraries bound before the miss
    root_.writeCamera("fb_default", R"({"facebeauty_algo_lib_flag": 4})");
    EXPECT_EQ(registerOnce(), 0);
    EXPECT_EQ(registerOnce(), 0);
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, afterFailure);
    EXPECT_TRUE(android::hasRegisteredV0());
    EXPECT_EQ(fbtest::matching(log.take(), "ALLOC g_ai_face_beauty_lib 0x[0-9a-f]+"), 3);  // one per register
    EXPECT_EQ(0, android::faceBeautyUnregisterV0(nullptr));
    EXPECT_EQ(fbtest::matching(log.take(), "free g_ai_face_beauty_lib 0x[0-9a-f]+"), 1);
}

TEST_F(FbRegister, ARecordThatCannotBeMadeFailsTheRegister) {
    LogCapture log;
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(registerOnce(), -3);
    DIZMemTrace::clearFaults();
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(exactLines(lines, "g_ai_face_beauty_lib DIZ_MEM_MALLOC fail!"), 1);
    EXPECT_EQ(exactLines(lines, "faceBeautyLoadlib fail, return"), 1);
    EXPECT_EQ(g_ai_face_beauty_lib, nullptr);
    EXPECT_FALSE(android::hasRegisteredV0());
}

TEST_F(FbRegister, NullRequestBindsNothing) {
    EXPECT_FALSE(android::hasRegisteredV0());  // as loaded
    EXPECT_EQ(android::faceBeautyRegisterV0(nullptr), -2);
    EXPECT_EQ(g_ai_face_beauty_lib, nullptr);
    EXPECT_FALSE(android::hasRegisteredV0());
    // Both masks, the capture mode and the camera id keep their load values, so a run binds
    // nothing.
    EXPECT_EQ(facebeauty::entryState().lastCpuMask, 255);
    EXPECT_EQ(facebeauty::entryState().bindCpuMask, 255);
    EXPECT_EQ(facebeauty::entryState().lastCapMode, 37);
    EXPECT_EQ(facebeauty::entryState().lastCameraId, -1);
    EXPECT_EQ(android::faceBeautyCancelV0(nullptr), 0);
}

TEST_F(FbRegister, RegisterReadsTheThreadMaskAndTheBindMask) {
    {
        LogCapture log;
        ASSERT_EQ(registerOnce(), 0);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(exactLines(lines, "get faceBeauty bindCpuMask param failed, use default param"), 1);
        // The registration's memory scope, reported by the host when it ends.
        size_t scopes = 0;
        for (const LogLine& l : lines) scopes += l.text.rfind("mem: faceBeautyV0 ", 0) == 0 ? 1 : 0;
        EXPECT_EQ(scopes, 1u);
    }
    EXPECT_EQ(facebeauty::entryState().bindCpuMask, facebeauty::entryState().lastCpuMask);
    EXPECT_EQ(facebeauty::entryState().lastCpuMask, android::DIZCmdThread::getCpuCores());
    ASSERT_EQ(0, DIZJsonParser::setJsonInts("com.tavro.diz.params.faceBeauty.bindCpuMask", {0xF0}));
    LogCapture log;
    ASSERT_EQ(registerOnce(), 0);
    DIZJsonParser::removeJsonValue("com.tavro.diz.params.faceBeauty.bindCpuMask");
    EXPECT_EQ(facebeauty::entryState().bindCpuMask, 0xF0);
    char line[96];
    std::snprintf(line, sizeof line, "faceBeauty lastCpuMask: 0x%x bindCpuMask : 0xf0",
                  static_cast<unsigned>(android::DIZCmdThread::getCpuCores()));
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(exactLines(lines, line), 1);
    EXPECT_EQ(countLogged(lines, "use default param"), 0);
    EXPECT_EQ(facebeauty::entryState().lastCapMode, 37);
    EXPECT_EQ(facebeauty::entryState().lastCameraId, -1);
}

TEST(FbGetInfo, EstimateHalvesAndMemoryFollowsTheImageSize) {
    {
        // From the start estimate of 480 ms and a run of 1 ms.
        facebeauty::resetEntryState();
        facebeauty::entryState().lastProcessTimeUs = 1000;
        android::AlgoInfoData info;
        EXPECT_EQ(android::faceBeautyGetInfoFuncV0(&info), 0);
        EXPECT_EQ(info.processTimeEstimate, 240);
    }
    facebeauty::resetEntryState();
    struct Row {
        int32_t width, height;
        int32_t time, memory;  // memory as found afterwards (77: left as it was)
    };
    const Row rows[] = {{4000, 3000, 240, 114}, {4000, 3000, 120, 114}, {5000, 4000, 60, 77},
                        {4095, 4097, 30, 159},  {4096, 4096, 15, 77},   {65536, 65536, 7, 77}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.width) + "x" + std::to_string(r.height));
        android::AlgoInfoData info;
        info.width = r.width;
        info.height = r.height;
        info.runTimeMemSize = 77;
        EXPECT_EQ(android::faceBeautyGetInfoFuncV0(&info), 0);
        EXPECT_EQ(info.processTimeEstimate, r.time);
        EXPECT_EQ(info.runTimeMemSize, r.memory);
    }
    EXPECT_EQ(android::faceBeautyGetInfoFuncV0(nullptr), 0);
}

}  // namespace
