// Best-frame selection: the chosen frame in slot 0 and the list for blurless, the library's
// failure, the faces handed over, the frame cap, registration failures and the scheduler figures.
#include <gtest/gtest.h>
#include <system/camera_metadata.h>
#include <cutils/properties.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "DIZAlgoBaseParams.h"
#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "LogCapture.h"
#include "OwnProcess.h"
#include "PointerText.h"
#include "StandinJournal.h"
#include "algobase_test_util.h"
#include "picbest/VimoPicBest.h"
#include "standin_root.h"

namespace {

constexpr const char* kLib = "libarcsoft_pic_best";
constexpr const char* kFile = "libarcsoft_pic_best.so";

class PicBestTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = g_dizInterfaceLogInfo;
        g_dizInterfaceLogInfo.outputSwitch = 1;
        for (int level = 0; level <= 3; ++level) g_dizInterfaceLogInfo.mask[0][level] |= diztag::ALGO_PICBEST.id;
        root = std::make_unique<StandinRoot>();
        dizfs::setDeviceRoot(root->root());
        android::DIZVendorTags::registerTag("com.tavro.PlatformFaceROIInfoDIZ", TYPE_BYTE);
        android::DIZVendorTags::fillVendorTagMap(tags);
        hwBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        nativeBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    }
    void TearDown() override {
        android::picBestUnregister(nullptr);
        request.reset();
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, hwBefore) << DIZMemTrace::report();
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, nativeBefore) << DIZMemTrace::report();
        android::picbest::timeEstimate() = 510;
        android::picbest::lastRunMs() = 510;
        root.reset();
        dizfs::setDeviceRoot(QUORVEL_DEVICE_DIR);
        g_dizInterfaceLogInfo = saved;
    }

    // frames 64 x 48 frames (NV21 unless told); frame `sharp` gets a checkerboard luma (the
    // highest variance), the others a flat luma of 50 + slot; the chroma of each is 100 + slot.
    void burst(int frames, int sharp, uint32_t format = DIZ_FMT_NV21) {
        request = std::make_unique<android::AlgoProcessData>();
        request->pParamsHolder = new android::DIZParamsHolder();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(android::DIZParamsHolder)));
        request->vendorTagMap = &tags;
        request->frameNum = frames;
        request->pPicBestProcResult = &result;
        result = android::PicBestProcResult();
        for (int i = 0; i < frames; ++i) {
            ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(64, 48, format, &request->dizInputBuff[i].imageBuffer, 0x20003),
                      0);
            DizBufferPlanes v;
            ASSERT_EQ(camDizBufferLockPlanes(request->dizInputBuff[i].imageBuffer, v, 51, -1), 0);
            for (uint32_t y = 0; y < 48; ++y)
                for (uint32_t x = 0; x < 64; ++x)
                    static_cast<uint8_t*>(v.planes[0].data)[y * v.planes[0].rowStride + x] =
                        i == sharp ? uint8_t(((x + y) & 1) ? 200 : 20) : uint8_t(50 + i);
            if (v.planeCount > 1)
                for (uint32_t y = 0; y < v.planes[1].scanline; ++y)
                    std::memset(static_cast<uint8_t*>(v.planes[1].data) + y * v.planes[1].rowStride, 100 + i, 64);
            camDizBufferUnlock(request->dizInputBuff[i].imageBuffer, 0);
        }
    }
    void face(int frame, uint32_t x, uint32_t y, uint32_t w, uint32_t h, int fdW, int fdH, float roll, uint32_t count = 1) {
        auto info = std::make_unique<PlatformFaceROIInfo>();
        std::memset(info.get(), 0, sizeof(PlatformFaceROIInfo));
        info->faceNum = count;
        for (uint32_t f = 0; f < 10; ++f) info->faces[f] = {x, y, w, h, {}};
        info->fdDimensionW = fdW;
        info->fdDimensionH = fdH;
        info->roll[0] = roll;
        camera_metadata* m = allocate_camera_metadata(4, 13000);
        android::DIZMetadata::setMetadata(m, tags, "com.tavro.PlatformFaceROIInfoDIZ", info.get(), int(sizeof(PlatformFaceROIInfo)));
        request->logicMeta[frame] = android::DIZMetadata::copyMetadata(m);
        free_camera_metadata(m);
    }
    int sample(int slot, int plane, int x, int y) {
        DizBufferPlanes v;
        camDizBufferLockPlanes(request->dizInputBuff[slot].imageBuffer, v, 51, -1);
        const int out = static_cast<uint8_t*>(v.planes[plane].data)[y * v.planes[plane].rowStride + x];
        camDizBufferUnlock(request->dizInputBuff[slot].imageBuffer, 0);
        return out;
    }
    int luma(int slot, int x, int y) { return sample(slot, 0, x, y); }
    std::vector<int> list() const { return std::vector<int>(result.selectedFrames, result.selectedFrames + result.selectNum); }
    std::vector<std::string> journal() { return standintest::journal(kLib); }
    bool journalHas(const std::string& text) { return standintest::journalHas(kLib, text); }
    static bool logged(LogCapture& log, const std::string& text) { return standintest::logged(log, text); }

    android::DIZVendorTagMap tags;
    android::PicBestProcResult result;
    std::unique_ptr<StandinRoot> root;
    std::unique_ptr<android::AlgoProcessData> request;
    DIZInterfaceLogInfo saved;
    size_t hwBefore = 0;
    size_t nativeBefore = 0;
};

TEST_F(PicBestTest, ChosenFrameInSlotZeroAndTheListForBlurless) {
    struct Case {
        int frames;
        int sharp;
        int capMode;
        std::vector<int> list;
        const char* handed;  // the first four entries as handed to blurless
    };
    const Case cases[] = {
        {6, 3, 0, {0, 2, 1, 4, 5}, "[0], [2], [1], [4]"},
        {6, 0, 0, {0, 1, 2, 3, 4}, "[0], [1], [2], [3]"},
        {6, 3, 1, {0, 2, 1, 4}, "[0], [2], [1], [4]"},
        {12, 9, 0, {0, 8, 7, 6, 5, 4, 3, 2, 1, 10, 11}, "[0], [8], [7], [6]"},  // ten frames reach the library
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames * 10 + c.sharp);
        burst(c.frames, c.sharp);
        request->capMode = android::DIZCapMode(c.capMode);
        LogCapture log;
        ASSERT_EQ(android::picBestRegister(request.get()), 0);
        {
            const std::vector<LogLine> lines = log.take();
            EXPECT_EQ(linesAt(lines, "INFO", "pbRegister E param: " + pointerText(request.get())), 1u);
            EXPECT_EQ(linesAt(lines, "INFO", "picBestApiInit with result: 0"), 1u);
        }
        standin_journal_clear(kLib);
        EXPECT_EQ(android::picBestProcess(request.get()), 0);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "picBestApiGetResult res: 0, fusionBaseIndex: " + std::to_string(c.sharp)), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "selectNum: " + std::to_string(c.list.size())), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", std::string("picBestProcResult to send blurless: ") + c.handed), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "X ! process_time:" + std::to_string(android::picbest::lastRunMs())), 1u);
        EXPECT_TRUE(journalHas("chosen " + std::to_string(c.sharp)));
        EXPECT_EQ(journalHas("frame 10 "), false);
        EXPECT_EQ(luma(0, 0, 0), 20);
        EXPECT_EQ(luma(0, 1, 0), 200);
        EXPECT_EQ(sample(0, 1, 63, 23), 100 + c.sharp);  // the chroma plane too, to its last row
        EXPECT_EQ(linesAt(lines, "ERROR", "get face from meta data fail"), size_t(std::min(c.frames, 10)));
        EXPECT_EQ(result.picBestProcessFlag, 1);
        EXPECT_EQ(list(), c.list);
    }
}

TEST_F(PicBestTest, OneFrameListsNoneButWritesEntryZero) {
    burst(1, 0);
    result.selectedFrames[0] = 7;
    ASSERT_EQ(android::picBestRegister(request.get()), 0);
    EXPECT_EQ(android::picBestProcess(request.get()), 0);
    EXPECT_EQ(result.selectNum, 0);
    EXPECT_EQ(result.picBestProcessFlag, 1);
    EXPECT_EQ(result.selectedFrames[0], 0);
    // A request without a result record gets no list.
    request->pPicBestProcResult = nullptr;
    LogCapture log;
    EXPECT_EQ(android::picBestProcess(request.get()), 0);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "selectNum: ", false), 0u);
    EXPECT_EQ(linesAt(lines, "INFO", "picBestProcResult to send blurless: ", false), 0u);
    EXPECT_EQ(linesAt(lines, "INFO", "picBestApiGetResult res: 0, fusionBaseIndex: 0"), 1u);
}

TEST_F(PicBestTest, LibraryFailureKeepsFrameZeroAndHandsFlagTwo) {
    burst(6, 3);
    ASSERT_EQ(android::picBestRegister(request.get()), 0);
    root->writeControl(kLib, R"({"fail_process": -9})");
    LogCapture log;
    EXPECT_EQ(android::picBestProcess(request.get()), 0);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "picBestApiGetResult ERROR!"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "picBestApiGetResult res: -9, fusionBaseIndex: ", false), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "picBestProcResult to send blurless: [0], [1], [2], [3]"), 1u);
    EXPECT_EQ(luma(0, 0, 0), 50);
    EXPECT_EQ(result.picBestProcessFlag, 2);
    EXPECT_EQ(list(), std::vector<int>({0, 1, 2, 3, 4}));
    // A chosen frame whose output record holds no plane: nothing is copied into frame 0.
    root->writeControl(kLib, R"({"empty_output": 1})");
    EXPECT_EQ(android::picBestProcess(request.get()), 0);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "imagebuffer is null!"), 1u);
    EXPECT_EQ(luma(0, 0, 0), 50);
    EXPECT_EQ(result.picBestProcessFlag, 1);
}

// The chosen image is copied plane by plane into frame 0, only the planes frame 0 uses: rows of
// the output pitch, frame 0's scanline rows at its stride. A plane past the count (a view kept
// from an earlier lock) is left alone.
TEST(PicBestOutput, CopiesOnlyTheFramesPlanesRowByRow) {
    std::vector<uint8_t> y(8 * 3, 0xee), stale(8 * 2, 0xee);
    std::vector<uint8_t> outY(6 * 3), outUv(6 * 2, 0x77);
    for (size_t i = 0; i < outY.size(); ++i) outY[i] = uint8_t(i + 1);
    std::vector<DizBufferPlanes> planes(1);
    planes[0].planeCount = 1;
    planes[0].planes[0].data = y.data();
    planes[0].planes[0].rowStride = 8;
    planes[0].planes[0].scanline = 3;
    planes[0].planes[1].data = stale.data();
    planes[0].planes[1].rowStride = 8;
    planes[0].planes[1].scanline = 2;
    ASVLOffscreen out{};
    out.i32Width = 6;
    out.i32Height = 3;
    out.ppu8Plane[0] = outY.data();
    out.ppu8Plane[1] = outUv.data();
    out.pi32Pitch[0] = out.pi32Pitch[1] = 6;
    android::PicBestParam param{};
    param.outputImg = &out;
    android::fillOutputImgInfo(planes, nullptr, param);
    for (size_t row = 0; row < 3; ++row) {
        EXPECT_TRUE(std::equal(outY.begin() + long(row * 6), outY.begin() + long(row * 6 + 6), y.begin() + long(row * 8)))
            << row;
        EXPECT_EQ(y[row * 8 + 6], 0xee) << row;  // the padding kept
    }
    EXPECT_EQ(stale, std::vector<uint8_t>(8 * 2, 0xee));
}

// A burst without frames is a failed choice, the library not asked: its failure is the only
// error, and no chosen index is reported.
TEST_F(PicBestTest, NoFrameIsAFailedChoiceWithoutTheLibrary) {
    burst(0, 0);
    ASSERT_EQ(android::picBestRegister(request.get()), 0);
    LogCapture log;
    EXPECT_EQ(android::picBestProcess(request.get()), 0);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "picBestApiGetResult res: -1, fusionBaseIndex: 0"), 1u);
    EXPECT_EQ(bodiesAt(lines, "ERROR"), std::vector<std::string>{"picBestApiGetResult ERROR!"});
    EXPECT_EQ(result.picBestProcessFlag, 2);
    EXPECT_EQ(result.selectNum, 0);
}

TEST_F(PicBestTest, FacesScaledClampedAndOriented) {
    burst(4, 1);
    face(0, 10, 5, 20, 10, 32, 24, 46.0f);   // s = 2: (20, 10)-(60, 30)
    face(1, 20, 10, 30, 20, 32, 24, 316.0f, 12);  // right and bottom reach the image: 63, 47; ten faces
    face(2, 10, 5, 20, 10, 0, 24, 0.0f);     // no detection width: s = 1
    face(3, 2, 1, 5, 3, 32, 6, 0.0f);        // the larger of 64 / 32 and 48 / 6: s = 8
    ASSERT_EQ(android::picBestRegister(request.get()), 0);
    standin_journal_clear(kLib);
    EXPECT_EQ(android::picBestProcess(request.get()), 0);
    EXPECT_TRUE(journalHas("frame 0 face 0 rect 20,10,60,30 orient 2"));
    EXPECT_TRUE(journalHas("frame 1 format 0x802 64x48 faces 10"));
    EXPECT_TRUE(journalHas("frame 1 face 0 rect 40,20,63,47 orient 1"));
    EXPECT_TRUE(journalHas("frame 2 face 0 rect 10,5,30,15 orient 1"));
    EXPECT_TRUE(journalHas("frame 3 face 0 rect 16,8,56,32 orient 1"));
    struct Row {
        float roll;
        int code;
    };
    for (const Row& r : {Row{45, 1}, Row{46, 2}, Row{135, 2}, Row{136, 4}, Row{225, 4}, Row{226, 3}, Row{315, 3},
                         Row{316, 1}, Row{-90, 1}})
        EXPECT_EQ(android::convertToArcsoftOrientation(r.roll), r.code) << r.roll;
}

// The library's format codes of the host's formats; any other format goes as NV21, told per frame.
TEST_F(PicBestTest, FormatCodesOfTheBurst) {
    struct Case {
        uint32_t format;
        const char* code;
        size_t told;
    };
    const Case cases[] = {{DIZ_FMT_NV21, "0x802", 0},        {DIZ_FMT_YCBCR_420_888, "0x801", 0},
                          {DIZ_FMT_P010, "0xf02", 0},        {DIZ_FMT_P010_QC, "0xf02", 0},
                          {DIZ_FMT_RAW16, "0x802", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        burst(2, 1, c.format);
        ASSERT_EQ(android::picBestRegister(request.get()), 0);
        standin_journal_clear(kLib);
        LogCapture log;
        EXPECT_EQ(android::picBestProcess(request.get()), 0);
        EXPECT_TRUE(journalHas(std::string("frame 0 format ") + c.code + " 64x48 faces 0"));
        EXPECT_TRUE(journalHas(std::string("frame 1 format ") + c.code + " 64x48 faces 0"));
        EXPECT_EQ(linesAt(log.take(), "ERROR", "invalid format: " + std::to_string(c.format) + ", set to default nv21"),
                  c.told);
    }
}

// The debug property (debug properties on) dumps every input under its index and frame number,
// the chosen output under slot 0's, and the parameter text (also for a single frame), whose face
// section ends before the version line.
TEST_F(PicBestTest, DebugDumpsTheFramesAndTheParameterText) {
    const std::string folder = dizfs::devicePath("/sdcard/Android/data/com.tavro.camera/files/spdebug/PicBest");
    const std::regex input(R"(pb_in_\d{14}_\d{1,4}_(\d+)_frameidx(\d+)_64x48\.nv21)");
    const std::regex output(R"(pb_out_\d{14}_\d{1,4}_0_frame_(\d+)_64x48\.nv21)");
    g_PropEnableFlag = true;
    property_set("persist.camera.picbest.debug", "1");
    for (const int frames : {2, 1}) {
        SCOPED_TRACE(frames);
        std::filesystem::create_directories(folder);
        burst(frames, frames - 1);
        for (int i = 0; i < frames; ++i) request->dizInputBuff[i].frameId = 700 + i;
        if (frames == 2) face(1, 5, 5, 10, 10, 32, 24, 136.0f, 2);  // s = 2: (10, 10)-(30, 30), the second roll 0
        ASSERT_EQ(android::picBestRegister(request.get()), 0);
        EXPECT_EQ(android::picBestProcess(request.get()), 0);
        std::vector<std::string> inputs, outputs;
        std::string text;
        for (const auto& e : std::filesystem::directory_iterator(folder)) {
            const std::string n = e.path().filename().string();
            std::smatch m;
            if (std::regex_match(n, m, input)) inputs.push_back(m[1].str() + " " + m[2].str());
            if (std::regex_match(n, m, output)) outputs.push_back(m[1].str());
            if (n.rfind("picbest_params_dump_", 0) == 0) {
                std::ifstream f(e.path());
                std::stringstream ss;
                ss << f.rdbuf();
                text = ss.str();
            }
        }
        std::sort(inputs.begin(), inputs.end());
        EXPECT_EQ(inputs, (frames == 2 ? std::vector<std::string>{"0 700", "1 701"} : std::vector<std::string>{"0 700"}));
        EXPECT_EQ(outputs, std::vector<std::string>{"700"});
        // Each face's lines carry the number of its frame.
        std::string faces = "========== face Info Start ==========\n\n selected[0] faces num = 0 \n\n";
        if (frames == 2) faces += "\n selected[1] faces num = 2 \n\n";
        for (int f = 0; f < (frames == 2 ? 2 : 0); ++f)
            faces += "Face[" + std::to_string(f) + "] : \nrcFace[1].left             : 10\nrcFace[1].top              : 10\n"
                     "rcFace[1].right            : 30\nrcFace[1].bottom           : 30\nlFaceOrient[1]             : " +
                     std::to_string(f == 0 ? 4 : 1) + "\n\n";
        faces += "========== face Info End ============\n\nPicBestVersion:StandinPicBest 1.2.0, BuildDate:2026-01-01,";
        EXPECT_EQ(text.substr(0, faces.size()), faces) << text;
        EXPECT_NE(text.find("stand-in, no rights", faces.size()), std::string::npos) << text;
        std::filesystem::remove_all(folder);
    }
    property_set("persist.camera.picbest.debug", "");
    g_PropEnableFlag = false;
}

// The dump's path is cut to its buffer of 128 bytes; an existing file is overwritten in place.
TEST_F(PicBestTest, DumpPathIsCutTo127Characters) {
    const std::string dir = "/sdcard/Android/data/com.tavro.camera/files/spdebug/PicBest/";
    std::filesystem::create_directories(dizfs::devicePath(dir));
    const std::string name(100, 'n');
    const std::string full = dir + name + "_4x2.nv21";
    const std::string cut = full.substr(0, 127);
    {
        std::ofstream old(dizfs::devicePath(cut), std::ios::binary);
        old << std::string(20, 'x');
    }
    const std::vector<uint8_t> image(12, 0x41);
    EXPECT_EQ(android::picBestDump(const_cast<uint8_t*>(image.data()), 4, 2, name.c_str()), 12);
    std::ifstream f(dizfs::devicePath(cut), std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    EXPECT_EQ(ss.str(), std::string(12, 'A') + std::string(8, 'x'));
    EXPECT_FALSE(std::filesystem::exists(dizfs::devicePath(full.substr(0, 128))));
    std::filesystem::remove_all(dizfs::devicePath(dir));
    // Without the folder nothing is written.
    LogCapture log;
    EXPECT_EQ(android::picBestDump(const_cast<uint8_t*>(image.data()), 4, 2, "gone"), 0);
    EXPECT_EQ(linesAt(log.take(), "INFO", "failed to write dump, length:0 "), 1u);
}

// Scaled edges that land exactly on the image's width and height are pulled inside it as well.
TEST_F(PicBestTest, FaceEdgesOnTheImageBorder) {
    burst(1, 0);
    face(0, 12, 4, 20, 20, 32, 24, 90.0f);  // s = 2: right 24 + 40 = 64, bottom 8 + 40 = 48
    ASSERT_EQ(android::picBestRegister(request.get()), 0);
    standin_journal_clear(kLib);
    EXPECT_EQ(android::picBestProcess(request.get()), 0);
    EXPECT_TRUE(journalHas("frame 0 face 0 rect 24,8,63,47 orient 2"));
}

TEST_F(PicBestTest, RegistrationFailures) {
    // A library that opened is closed again.
    struct Case {
        const char* variant;
        const char* line;
        int closes;
    };
    const Case cases[] = {
        {nullptr, "load PicBest Lib failed! reason = ", 0},
        {"picbest-noinit", "ARC_BESTF_Init not found!", 1},
        {"picbest-nouninit", "ARC_BESTF_Uninit not found!", 1},
        {"picbest-noresult", "ARC_BESTF_GetResult not found!", 1},
        {"picbest-noversion", "ARC_BESTF_GetVersion not found!", 1},
    };
    burst(2, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        if (c.variant == nullptr)
            ::remove(root->lib64(kFile).c_str());
        else
            root->useVariant(c.variant, kFile);
        LogCapture log;
        const int closes = algobase_test::productCloses();
        EXPECT_EQ(android::picBestRegister(request.get()), -1);
        EXPECT_EQ(algobase_test::productCloses() - closes, c.closes);
        EXPECT_TRUE(logged(log, c.line));
        EXPECT_EQ(android::picBestProcess(request.get()), -1);
        EXPECT_TRUE(logged(log, "dlLibHandle is null"));
    }
    root->useVariant("picbest-noinit", kFile);
    ::remove(root->lib64(kFile).c_str());
    ASSERT_EQ(0, symlink((std::string(QUORVEL_DEVICE_DIR) + "/odm/lib64/" + kFile).c_str(), root->lib64(kFile).c_str()));
    root->writeControl(kLib, R"({"fail_init": -4})");
    LogCapture log;
    const int closes = algobase_test::productCloses();
    EXPECT_EQ(android::picBestRegister(request.get()), -1);
    EXPECT_EQ(algobase_test::productCloses() - closes, 1);
    EXPECT_TRUE(logged(log, "picBestApiInit error"));
    EXPECT_EQ(android::picBestProcess(nullptr), -1);
}

// Unregister destroys the engine and closes the library; without a registration it does nothing.
TEST_F(PicBestTest, UnregisterEndsTheEngineAndTheLibrary) {
    burst(1, 0);
    ASSERT_EQ(android::picBestRegister(request.get()), 0);
    ASSERT_EQ(standin_handle_count(kLib), 1);
    const int closes = algobase_test::productCloses();
    EXPECT_EQ(android::picBestUnregister(request.get()), 0);
    EXPECT_EQ(standin_handle_count(kLib), 0);
    EXPECT_EQ(algobase_test::productCloses() - closes, 1);
    EXPECT_EQ(android::picBestUnregister(request.get()), 0);
    EXPECT_EQ(algobase_test::productCloses() - closes, 1);
    EXPECT_EQ(android::picBestProcess(request.get()), -1);
}

TEST_F(PicBestTest, GetInfoAveragesTheLastRun) {
    android::AlgoInfoData info;
    info.width = 4000;
    info.height = 3000;
    info.count = 6;
    EXPECT_EQ(android::picBestGetInfoFunc(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 510);
    EXPECT_EQ(info.runTimeMemSize, (3 * 12000000 + 3 * 12000000) >> 20);
    android::picbest::lastRunMs() = 90;
    android::picBestGetInfoFunc(&info);
    EXPECT_EQ(info.processTimeEstimate, 300);
    info.width = 5000;
    info.height = 4000;
    info.runTimeMemSize = 3;
    android::picBestGetInfoFunc(&info);
    EXPECT_EQ(info.runTimeMemSize, 3);
    info.width = 4095;  // 16,777,215 pixels, the largest counted
    info.height = 4097;
    android::picBestGetInfoFunc(&info);
    EXPECT_EQ(info.runTimeMemSize, (3 * 16777215 + 3 * 16777215) >> 20);
}

// The estimate the library loads with: a first run of odd length halves toward it.
TEST(PicBestLoad, EstimateAtLoad) {
    expectInOwnProcess([] {
        android::picbest::lastRunMs() = 91;
        android::AlgoInfoData info;
        android::picBestGetInfoFunc(&info);
        return info.processTimeEstimate == (510 + 91) / 2;
    });
}

}  // namespace
