// Face rectify, staged generation: the parameter text and image files of the dump switch and the
// face detector's debug images.
#include <dirent.h>
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <sstream>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "FaceRectifyV3Fixture.h"
#include "facerectify/v3/FaceRectifyV3Dump.h"

namespace {

// Name -> size of the files in a folder of the device root ("" when missing).
std::map<std::string, long> filesIn(const std::string& folder) {
    std::map<std::string, long> out;
    const std::string path = dizfs::devicePath(folder);
    if (DIR* d = opendir(path.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n == "." || n == "..") continue;
            // The size comes from a separate stat on path + name, which works because the folders
            // passed in end with a slash. st starts zeroed, so a file that stat cannot read is
            // still listed, with size 0. A folder that cannot be opened gives an empty map, which
            // the tests read as nothing written.
            struct stat st {};
            ::stat((path + n).c_str(), &st);
            out[n] = static_cast<long>(st.st_size);
        }
        closedir(d);
    }
    return out;
}

std::string wholeFile(const std::string& devicePath) {
    // A file that cannot be opened gives an empty string and no error, so callers check the text
    // or its size before they look inside it.
    std::ifstream in(dizfs::devicePath(devicePath));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The host's file layer reads its root once: every test of this suite writes under this one.
StandinRoot& fdcDumpRoot() {
    // The root lives until the process ends, not until a test ends. Tests therefore share its
    // files, and SetUp empties the data folder to keep one test's dumps out of the next one's
    // counts.
    static StandinRoot root;
    return root;
}

// Both folders keep their closing slash: filesIn appends file names straight to them, and the
// remap test builds the expected log text the same way.
constexpr const char* kFdcFolder = "/data/vendor/camera_dump/fdcdump/";
constexpr const char* kFdFolder = "/data/data/com.tavro.camera/";

// Two faces of the face stand-in's marker luma near the left and right edges.
uint8_t markedFaces(uint32_t x, uint32_t y) {
    // On the 1280 x 960 working image these coordinates grow by 4, so the left face becomes x 32,
    // y 240, width 128, height 240 and the right one starts at x 1120. The face texts expected
    // below depend on these numbers.
    const bool rows = y >= 60 && y < 120;
    return rows && ((x >= 8 && x < 40) || (x >= 280 && x < 312)) ? 201 : 100;
}

class FaceRectifyV3Dumps : public FaceRectifyV3Steps {
protected:
    void TearDown() override {
        // The properties belong to the whole process, so they are emptied even when a test stopped
        // at a failed assertion; a switch left on would make later tests write files.
        property_set("vendor.tavro.facerectify.debug.dump", "");
        property_set("vendor.camera.debug.shot.FDC.FB.local.loglevel", "");
        FaceRectifyV3Steps::TearDown();
    }
    // Every unit of a request with faces found by the detector: register, pre-process, lines,
    // faces, correction.
    void SetUp() override {
        // The base set-up goes first so that the root chosen here is the one left in force. The
        // environment, the file layer and the library runtime are pointed at the same folder, and
        // clearDumps comes last because it finds the data folder through that file layer.
        FaceRectifyV3Steps::SetUp();
        const std::string shared = fdcDumpRoot().root();
        setenv("QUORVEL_DEVICE_ROOT", shared.c_str(), 1);
        dizfs::setDeviceRoot(shared);
        standin_rt_reset(shared.c_str());
        clearDumps();
    }
    static void clearDumps() {
        std::system(("rm -rf '" + dizfs::devicePath("/data") + "'").c_str());
    }
    // failStatus: the correction library fails the correction with it.
    void runAll(AlgoProcessData* r, bool difference = false, int failStatus = 0) {
        // The request's own frame is released before the marked one takes its slot, since the old
        // pointer is lost afterwards. The title pic becomes the first part of the dumped file
        // names. A failed ASSERT in this helper leaves the helper and not the test, so the test's
        // later checks still run.
        DIZMemTrace::HardwareBuff::release(r->dizInputBuff[0].imageBuffer, __FILE__, __LINE__);
        r->dizInputBuff[0].imageBuffer = arcimagetest::frame(DIZ_FMT_NV21, kW, kH, markedFaces);
        r->pParamsHolder->setValue("picture_title", "pic");
        ASSERT_EQ(android::faceRectifyRegisterV3(r), 0);
        ASSERT_EQ(android::faceRectifyFaceDetectRegisterV3(r), 0);
        ASSERT_EQ(android::faceRectifyPreProcessV3(r), 0);
        ASSERT_EQ(android::faceRectifyLineDetectProcessV3(r), 0);
        ASSERT_EQ(android::faceRectifyFaceDetectProcessV3(r), 0);
        // The difference runs before the correction because the correction gives the working
        // images back when it ends.
        if (difference) ASSERT_EQ(android::faceRectifyProcessDiffV3(r), 0);
        // The failure is asked for after the analysis units have run, as the line detection obeys
        // the same control. It is withdrawn right after the correction, whatever the outcome,
        // because the control file sits in the root the tests share.
        if (failStatus != 0)
            fdcDumpRoot().writeControl(kStepsLib, "{\"fail_process\": " + std::to_string(failStatus) + "}");
        EXPECT_EQ(android::faceRectifyProcessV3(r), failStatus);
        fdcDumpRoot().writeControl(kStepsLib, "{}");
        android::faceRectifyFaceDetectUnregisterV3(r);
    }
};

TEST_F(FaceRectifyV3Dumps, SwitchesChooseWhichFilesAreWritten) {
    struct Row {
        bool propsOn;
        const char* dump;
        const char* faceDebug;
        bool text;
        bool faceFiles;
    };
    // The rows separate the two switches: the first writes nothing, the second the detector's
    // images alone, the third the parameter text without the detector's images.
    const Row rows[] = {
        {true, "0", "false", false, false},
        {true, "0", "true", false, true},
        {true, "1", "false", true, false},
        {false, "1", "true", false, true},  // the dump switch counts only with the host's flag, the log level always
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.dump) + " " + row.faceDebug + (row.propsOn ? " on" : " off"));
        clearDumps();
        g_PropEnableFlag = row.propsOn;
        property_set("vendor.tavro.facerectify.debug.dump", row.dump);
        property_set("vendor.camera.debug.shot.FDC.FB.local.loglevel", row.faceDebug);
        AlgoProcessData* r = another();
        runAll(r);
        EXPECT_EQ(filesIn(kFdcFolder).count("pic_fdcdump_320x240.txt"), row.text ? 1u : 0u);
        if (!row.text) EXPECT_TRUE(filesIn(kFdcFolder).empty());
        const auto fd = filesIn(kFdFolder);
        if (row.faceFiles) {
            // Named width x height _ stride x scanline of the padded copy; stride x scanline x 3 / 2 bytes.
            EXPECT_EQ(fd, (std::map<std::string, long>{{"pic_stfd_facedetect_in_1280x960_1280x1008.NV21", 1935360},
                                                       {"pic_stfd_facedetect_out_1280x960_1280x1008.NV21", 1935360}}));
        } else {
            EXPECT_TRUE(fd.empty());
        }
        android::faceRectifyUnRegisterV3(r);
    }
}

TEST_F(FaceRectifyV3Dumps, TextHoldsTheSectionsInTheOrderTheUnitsRanAndNamesItsFiles) {
    g_PropEnableFlag = true;
    property_set("vendor.tavro.facerectify.debug.dump", "1");
    AlgoProcessData* r = another();
    standintest::KeptLog log;
    runAll(r, true);
    // Each section names the text it is appended to.
    EXPECT_GE(log.at("INFO", "saveParametes dumpTxtPath:/data/vendor/camera_dump/fdcdump/pic_fdcdump_320x240.txt"), 4u);
    const std::string text = wholeFile(std::string(kFdcFolder) + "pic_fdcdump_320x240.txt");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.rfind("FDC Algorithm\nVersion: ", 0), 0u) << text.substr(0, 60);
    // Sections in order: one pre-process, one line detection, difference then correction.
    size_t at = 0;
    for (const char* section : {"\n\n[init]\n====FDCInitParams\nnMode:", "\n\n[preprocess]\n====InputImage\nimageNum:3\n",
                                "\n\n[linedetect]\n====InputImage\nimageNum:1\n========image[0]\nimageWidth:1280\n",
                                "\n\n[process]\n", "procType:3\n", "\n\n[process]\n", "procType:2\n"}) {
        // The search resumes one character past the last match, so the second process heading has
        // to be another section than the first. With procType:3 between them, the difference must
        // come before the correction's procType:2.
        const size_t next = text.find(section, at);
        ASSERT_NE(next, std::string::npos) << section;
        at = next + 1;
    }
    for (const char* line :
         {"planes0-stride|scanline|fd:512,280,", "fileName:pic_fdcdump_preprocess_src_320x240_512x280.NV21\n",
          "fileName:pic_fdcdump_linedetect_line_1280x960_1280x1008.NV21\n", "\n====FDCProcessParams\nstZoomCropRegion:",
          "fileName:pic_fdcdump_process_src_320x240_512x280.NV21\n", "\n========pSceneInfo\nlineData:(",
          "faceData-headBoxStr:32 240 128 240 1120 240 128 240 \n"
          "faceData-confidencesStr:0.900000 0.800000 0.900000 0.800000 \nfaceData-landmarksStr:32 240 128 240 ",
          "maskData:pic_fdcdump_process_mask_640x480.gray\n",
          "reseverdDataTag[1]:getFDCResultMesh,need-allocation,"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    // Only image 0 of the pre-process is named.
    EXPECT_EQ(text.find("fdcdump_preprocess_src_1280"), std::string::npos);
    const auto files = filesIn(kFdcFolder);
    // The padded layout: the 320 x 240 frame has rows of 512 bytes and 280 luma rows, the
    // 1280 x 960 copy 1280 and 1008.
    const std::map<std::string, long> frames = {{"pic_fdcdump_preprocess_src_320x240_512x280.NV21", 215040},
                                                {"pic_fdcdump_linedetect_line_1280x960_1280x1008.NV21", 1935360},
                                                {"pic_fdcdump_process_src_320x240_512x280.NV21", 215040},
                                                {"pic_fdcdump_process_dst_320x240_512x280.NV21", 215040}};
    // Sizes are stride x scanline x 3 / 2, for example 512 x 280 x 3 / 2 = 215040. The files are
    // looked up by name and the map is not compared whole, since the folder also holds the text.
    for (const auto& [name, bytes] : frames) {
        ASSERT_EQ(files.count(name), 1u) << name;
        EXPECT_EQ(files.at(name), bytes) << name;
    }
    android::faceRectifyUnRegisterV3(r);
}

// The library's status -5 comes back from the correction, which runAll checks, and the output
// image is still written at its full padded size.
TEST_F(FaceRectifyV3Dumps, FailedCorrectionStillDumpsItsOutputImage) {
    g_PropEnableFlag = true;
    property_set("vendor.tavro.facerectify.debug.dump", "1");
    AlgoProcessData* r = another();
    runAll(r, false, -5);
    const auto files = filesIn(kFdcFolder);
    ASSERT_EQ(files.count("pic_fdcdump_process_dst_320x240_512x280.NV21"), 1u);
    EXPECT_EQ(files.at("pic_fdcdump_process_dst_320x240_512x280.NV21"), 215040);
    android::faceRectifyUnRegisterV3(r);
}

TEST_F(FaceRectifyV3Dumps, RemapDumpsItsInputAndOutputUnderTheirNames) {
    g_PropEnableFlag = true;
    property_set("vendor.tavro.facerectify.debug.dump", "1");
    AlgoProcessData* r = another();
    r->pParamsHolder->setValue("picture_title", "pic");
    ASSERT_EQ(android::faceRectifyRegisterV3(r), 0);
    ASSERT_EQ(android::faceRectifyPreProcessV3(r), 0);
    standintest::KeptLog log;
    ASSERT_EQ(android::faceRectifyProcessRemapV3(r), 0);
    for (const char* name : {"pic_fdcdump_remap_src_320x240_512x280.NV21", "pic_fdcdump_remap_dst_320x240_512x280.NV21"}) {
        const std::string line = std::string(name).find("_src_") != std::string::npos ? "YUV fdc remap in dump " : "YUV fdc remap out dump ";
        EXPECT_EQ(log.at("INFO", line + kFdcFolder + name), 1u) << name;
        EXPECT_EQ(filesIn(kFdcFolder).count(name), 1u) << name;
    }
    android::faceRectifyUnRegisterV3(r);
}

TEST_F(FaceRectifyV3Dumps, ParameterBlockNamesOnlySetSlotsAndTextFailuresAreLogged) {
    android::FDCProcessParams p{};
    p.stZoomCropRegion = {11, 22, 333, 444};
    p.microModeRect = {5, 6, 77, 88};
    p.envLux = 2.5f;
    p.nMode = 4;
    p.faceCnt = 2;
    p.isMicroMode = 1;
    p.procType = 3;
    p.zoomRatio = 1.5f;
    int32_t value = 7;
    // Slot 0 prints the number its pointer leads to, slot 2 prints need-allocation in place of a
    // value, and slot 5 does not appear although it is set. Slot 1 stays empty and gets no line,
    // so the printed indexes may have gaps.
    android::fdcv3::setSlot(p, 0, "execMode", &value, 4);
    android::fdcv3::setSlot(p, 2, "getFDCropSensor", &value, 8);
    android::fdcv3::setSlot(p, 5, "other", &value, 4);
    const std::string block = android::fdcv3::paramBlock(p);
    EXPECT_EQ(block.rfind("\n====FDCProcessParams\nstZoomCropRegion:11,22,333,444\nmicroModeRect:5,6,77,88\n"
                          "envLux:2.500000\nnMode:4\nfaceCnt:2\nisMicroMode:1\nprocType:3\nzoomRatio:1.500000\n"
                          "reseverdDataTag[0]:",
                          0),
              0u)
        << block;
    EXPECT_NE(block.find("reseverdDataTag[0]:execMode,7,4\n"), std::string::npos) << block;
    EXPECT_NE(block.find("reseverdDataTag[2]:getFDCropSensor,need-allocation,8\n"), std::string::npos);
    EXPECT_EQ(block.find("reseverdDataTag[1]"), std::string::npos);
    EXPECT_EQ(block.find("other"), std::string::npos);

    struct Row {
        const char* path;
        const char* line;
    };
    for (const Row& row : {Row{nullptr, "dumpTxtPath is null!"},
                           Row{"/data/vendor/camera_dump/fdcdump/none/x.txt/", "open file fail :/data/vendor/"}}) {
        LogCapture log;
        EXPECT_EQ(android::fdcv3::dumpProcessParams(row.path, nullptr, p, "pic"), -1);
        EXPECT_TRUE(standintest::logged(log, row.line)) << row.line;
    }
}

// Every text line is formatted in 512 bytes: a longer one keeps its first 511.
TEST_F(FaceRectifyV3Dumps, TextLinesAreCutAt511Bytes) {
    Image image;
    image.imageWidth = 320;
    image.imageHeight = 240;
    // The 9 characters of fileName: leave room for 502 of the 600 letters, 511 together. The rest
    // of the line, its newline included, is lost, so the block ends there.
    const std::string prefix(600, 'p');
    const std::string block = android::fdcv3::imageBlock(image, prefix.c_str(), "%s_%ux%u_%ux%u.NV21");
    const size_t at = block.find("fileName:");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(block.substr(at), "fileName:" + std::string(502, 'p'));
}

// The plane dump hands the host a two-plane view of the image: luma, then the interleaved
// chroma after stride x scanline bytes.
TEST_F(FaceRectifyV3Dumps, PlaneDumpViewOfAnImage) {
    constexpr int32_t kStride = 48, kScanline = 24;
    std::vector<uint8_t> pixels(kStride * kScanline * 3 / 2);
    // The pattern tells right and wrong offsets apart: byte 48, where the second padded row
    // starts, is 83, while byte 36 of an unpadded read would be 255. In the same way the chroma
    // starts at byte 1152 with 131; reading after 20 rows instead of 24 would give 67.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + 3);
    Image image;
    image.imageWidth = 36;
    image.imageHeight = 20;
    image.planes[0].stride = kStride;
    image.planes[0].scanline = kScanline;
    image.planes[0].data = pixels.data();
    for (const auto& [format, line] :
         {std::pair{5, "dumpImage view: format 17, 36x20, size 1728, planes 2, plane 0 48/1/24, plane 1 48/2/12"},
          std::pair{6, "dumpImage view: format 35, 36x20, size 1728, planes 2, plane 0 48/1/24, plane 1 48/2/12"}}) {
        SCOPED_TRACE(format);
        clearDumps();
        // clearDumps has just removed the folder, so it is made again before the dump. That also
        // leaves one file per format, whose name can be taken from the map without knowing its
        // leading part.
        ASSERT_EQ(android::DIZDump::createDumpDirectory("/data/vendor/camera_dump/"), 0);
        image.format = format;
        LogCapture log;
        android::fdcv3::fdcDump("fdcname", &image, 3);
        EXPECT_TRUE(standintest::logged(log, line));
        const auto files = filesIn("/data/vendor/camera_dump/");
        ASSERT_EQ(files.size(), 1u);
        const std::string name = files.begin()->first;
        EXPECT_NE(name.find("_fdcname_3_36x20.yuv"), std::string::npos) << name;
        const std::string bytes = wholeFile("/data/vendor/camera_dump/" + name);
        // The file holds the picture without padding: 36 x 20 luma bytes and 36 x 10 chroma bytes,
        // 1080 against the view's 1728.
        ASSERT_EQ(bytes.size(), 36u * 20 + 36u * 10);
        EXPECT_EQ(static_cast<uint8_t>(bytes[36]), pixels[kStride]) << "luma rows at the stride";
        EXPECT_EQ(static_cast<uint8_t>(bytes[36 * 20]), pixels[kStride * kScanline]) << "chroma after the luma rows";
    }
    LogCapture log;
    image.planes[0].data = nullptr;
    android::fdcv3::fdcDump("fdcname", &image, 3);
    android::fdcv3::fdcDump("fdcname", nullptr, 3);
    EXPECT_FALSE(standintest::logged(log, "dumpImage"));
}

TEST_F(FaceRectifyV3Dumps, ReadFileGivesTheWholeFileOrNull) {
    const std::string path = "/data/vendor/camera_dump/fdcdump/read.bin";
    android::fdcv3::dumpPixels(path, "abcdef", 6);
    // size starts at -1 so that the 6 must come from readFile. The block is allocated by the
    // callee and owned by the caller, who returns it through the traced native free.
    int size = -1;
    uint8_t* block = android::fdcv3::readFile(path.c_str(), size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), static_cast<size_t>(size)), "abcdef");
    DIZMemTrace::Native::free(block, __FILE__, __LINE__);
    LogCapture log;
    EXPECT_EQ(android::fdcv3::readFile("/data/vendor/camera_dump/fdcdump/none.bin", size), nullptr);
    EXPECT_TRUE(standintest::logged(log, "fopen failed for /data/vendor/camera_dump/fdcdump/none.bin"));
}

}  // namespace
