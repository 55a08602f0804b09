// Couple HDR's debug value: the image dumps and the parameter text of both generations, the input
// files that replace the frames, the picture title as a file name only, and generation 4's AI
// scene type.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CoupleHdrFixture.h"
#include "DirFiles.h"
#include "couplehdr/CoupleHdrDump.h"
#include "dizandroid/PropertyTable.h"

namespace {

// Both folders are device paths. dir() and dizfs::devicePath map them under the test's device root
// before the disk is touched, while the expected log lines carry them unmapped. The generations
// write to separate folders, so a listing of one never holds files of the other.
constexpr const char* kFolderV4 = "/sdcard/Android/data/com.tavro.camera/files/spdebug/hdrdump/";
constexpr const char* kFolderV2 = "/data/vendor/camera_dump/hdrdump/";

// Reads in binary so that the sizes and first bytes compared later are those on disk. A file that
// cannot be opened gives an empty string, the same as an empty file, so callers check the size or
// the content.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Adds to the run fixture what the debug dumps depend on: properties are honoured
// (g_PropEnableFlag) and the platform is 0. Tests here set properties without clearing them,
// because TearDown drops the whole table.
class CoupleHdrDebug : public CoupleHdrRun {
protected:
    void SetUp() override {
        CoupleHdrRun::SetUp();
        g_PropEnableFlag = true;
        // The platform is saved before it is overwritten. With these two lines exchanged, TearDown
        // would put back 0 and later tests would run on the wrong platform.
        platform_ = getPlatform();
        setPlatform(0);
    }
    void TearDown() override {
        dizandroid::clearProperties();
        g_PropEnableFlag = false;
        setPlatform(platform_);
        CoupleHdrRun::TearDown();
    }
    // One complete round: register, process, release the request, unregister. The answer is that
    // of the process call. request_ is null afterwards, so whatever a test needs from the frames,
    // such as geometry() or luma(), has to be read before this call.
    int run(bool v4) {
        EXPECT_EQ(0, v4 ? coupleHdrRegister_v4(nullptr) : coupleHdrRegister_v2(nullptr));
        const int ret = v4 ? coupleHdrProcess_v4(request_.get()) : coupleHdrProcess_v2(request_.get());
        request_.reset();
        if (v4)
            coupleHdrUnregister_v4(nullptr);
        else
            coupleHdrUnregister_v2(nullptr);
        return ret;
    }
    static std::string dir(const char* folder) { return dizfs::devicePath(folder); }
    // The ASSERT leaves this helper only: a failed mkdir marks the test as failed, but the calling
    // test goes on. The -p makes an existing folder a success, so calling it twice does no harm.
    static void mkdir(const char* folder) { ASSERT_EQ(0, std::system(("mkdir -p '" + dir(folder) + "'").c_str())); }
    // Stride and scanline of the fixture's frames.
    std::string geometry() {
        DizBufferPlanes p;
        // Locks slot 0 just to learn its layout and leaves stride_ and scan_ behind for the
        // callers' size arithmetic. It needs a request from fresh(), and the unlock must come
        // before the run locks the same buffer itself.
        EXPECT_EQ(camDizBufferLockPlanes(request_->dizInputBuff[0].imageBuffer, p, 51, -1), 0);
        stride_ = p.planes[0].rowStride;
        scan_ = p.planes[0].scanline;
        camDizBufferUnlock(request_->dizInputBuff[0].imageBuffer, 0);
        return std::to_string(stride_) + "x" + std::to_string(scan_);
    }
    int platform_ = 0;
    uint32_t stride_ = 0, scan_ = 0;
};

TEST_F(CoupleHdrDebug, DebugValueOneDumpsInputsTextAndResult) {
    property_set("persist.camera.aschdr.debug", "1");
    mkdir(kFolderV4);
    // Generation 4: named by the time, inputs at input 0's geometry, the result is input 0 merged.
    fresh({100, 200}, {7, 9}, {0, 0});
    // Taken before the run, since run() releases the request and the layout could not be read
    // afterwards.
    const std::string g = geometry();
    EXPECT_EQ(0, run(true));
    const std::vector<std::string> files = testutil::dirFiles(dir(kFolderV4));
    ASSERT_EQ(4u, files.size());
    std::string text;
    // Counts the files that match one of the four expected kinds by name and content. With exactly
    // four files, a total of 4 means that none is missing, doubled or misnamed, whatever order the
    // listing has.
    size_t found = 0;
    // NV21 size: a full luma plane plus a half-size chroma plane. A layout of 8 x 4 gives 32 + 16
    // = 48 bytes.
    const size_t image = size_t(stride_) * scan_ * 3 / 2;
    for (const std::string& f : files) {
        const std::string bytes = readFile(dir(kFolderV4) + f);
        if (f.rfind("chdr_params_dump_", 0) == 0) {
            EXPECT_NE(std::string::npos, f.find("_" + g + "_iso1200_idx7.txt")) << f;
            text = bytes;
            ++found;
            continue;
        }
        EXPECT_EQ(image, bytes.size()) << f;
        const std::string tail = "_" + g + ".nv21";
        // The first byte ties the name to the content: idx7 must hold the frame filled with 100
        // and idx9 the one filled with 200. The result has no idx part and must lie strictly
        // between both values, which a mere copy of an input would not.
        found += f.find("_0_" + g + "_iso1200_idx7" + tail) != std::string::npos && uint8_t(bytes[0]) == 100;
        found += f.find("_1_" + g + "_iso1200_idx9" + tail) != std::string::npos && uint8_t(bytes[0]) == 200;
        found += f.find("_out_" + g + "_iso1200" + tail) != std::string::npos && uint8_t(bytes[0]) > 100 &&
                 uint8_t(bytes[0]) < 200;
    }
    EXPECT_EQ(4u, found);
    // The text is compared as a whole, so a label, the order of the lines and the blank lines
    // between the blocks are all fixed here. The 25 printed as Contrast shows up as Tonelength in
    // the generation 2 text below.
    EXPECT_EQ(text,
              "face info start\nface_count:0\nface info end\n\n"
              "hdr params start\nTonelength:0\nContrast:25\nBrightness:0\nSaturation:0\nSceneType:2\nMFNRIndex:-1\n"
              "NorFrameNum:0\ncameraMode:0\nInputMode:4\nEV[0]:0\nEV[1]:0\niImgOri:0\nhdr params end\n\n"
              "denoise params start\nbDenoiseEnabled:0\niso_value:1200\nLuminDenoiseLevel:50\nColorDenoiseLevel:20\n"
              "RingNoiseLevel:0\nSharpLevel:50\ndenoise params end\n\n"
              "other infomation start\ni32EnableFD:0\ni32SceneRatio:0\nlux:0.000000\nhdrscop:0\nDenoiserType:0\n"
              "needNc:1\nvarx:0.000000\nmaxgyro:0.000000\nbypassChdr:0\naiScene:0\nother infomation end\n\n"
              "hdrApiGetHDRVersion:ArcSoft couple HDR v4 stand-in 4.0.0, BuildDate:2026-01-01, CopyRight:stand-in");
    EXPECT_EQ(1u, logged("begin to dump to save debug info"));

    // Generation 2: named by the picture title under the host's dump folder; a longer file of
    // the result's name keeps its tail.
    fresh({100, 200}, {7, 9}, {0, 0});
    request_->pParamsHolder->setValue("picture_title", "shot1");
    const std::string out = dir(kFolderV2) + "chdr_shot1_out_" + g + "_iso1200_" + g + ".yuv";
    mkdir(kFolderV2);
    // Puts a file of image + 5 bytes where the result will go, 53 for an 8 x 4 layout. The
    // temporary stream is closed at the end of this statement, so the bytes are on disk before the
    // run. The dump then writes from the start of the file without cutting it, and the last five x
    // remain.
    std::ofstream(out, std::ios::binary) << std::string(image + 5, 'x');
    EXPECT_EQ(0, run(false));
    // A title makes the names predictable, so the complete listing can be compared, in name order.
    // Without one the names hold the time and can only be searched for their fixed parts.
    EXPECT_EQ((std::vector<std::string>{"chdr_params_dump_shot1.txt", "chdr_shot1_0_8x4_iso1200_idx7_" + g + ".yuv",
                                        "chdr_shot1_1_8x4_iso1200_idx9_" + g + ".yuv", "chdr_shot1_out_" + g + "_iso1200_" + g + ".yuv"}),
              testutil::dirFiles(dir(kFolderV2)));
    const std::string result = readFile(out);
    ASSERT_EQ(image + 5, result.size());
    EXPECT_EQ("xxxxx", result.substr(image));
    EXPECT_GT(uint8_t(result[0]), 100);
    const std::string v2text = readFile(dir(kFolderV2) + "chdr_params_dump_shot1.txt");
    EXPECT_NE(std::string::npos,
              v2text.find("hdr params start\nTonelength:25\nBrightness:0\nSaturation:0\nSceneType:2\ncameraMode:0\n"
                          "EV[0]:0\nEV[1]:0\nhdr params end\n\n"));
    EXPECT_NE(std::string::npos, v2text.find("other infomation start\ni32EnableFD          : 0\n"));
    EXPECT_NE(std::string::npos, v2text.find("curBv                : 0\n"));
    EXPECT_NE(std::string::npos,
              v2text.find("needNcf              : 1\nextension            : 0\nmotion               : 0\n"
                          "other infomation end\n\nhdrApiGetHDRVersion:"));
    // The count covers both runs so far, as lines_ was not cleared: three images of generation 4
    // and three of generation 2. The parameter texts do not log this line.
    EXPECT_EQ(6u, logged("write dump path: "));

    // Generation 2 with the quick JPEG dimming: the short frame is also dumped before its luma
    // scaling, while the ISO is still 0.
    fresh({100, 200}, {7, 9}, {0, -2});
    request_->pParamsHolder->setValue("picture_title", "shot2");
    request_->pParamsHolder->setValue("quick_jpeg_b2y", "1");
    request_->enabledAlgoList.push_back(DIZ_ALGO_BASIC_TONE_LMT_ODT);
    EXPECT_EQ(0, run(false));
    const std::vector<std::string> dimmed = testutil::dirFiles(dir(kFolderV2));
    EXPECT_NE(dimmed.end(), std::find(dimmed.begin(), dimmed.end(), "chdr_original_shot2_1_8x4_iso0_idx9_" + g + ".yuv"));
    // Frame 0 has EV 0 and is not dimmed, so no original of it may be dumped. Only the frame at EV
    // -2 is scaled and therefore saved beforehand.
    EXPECT_EQ(dimmed.end(), std::find_if(dimmed.begin(), dimmed.end(), [](const std::string& f) {
                  return f.rfind("chdr_original_shot2_0_", 0) == 0;
              }));
}

TEST_F(CoupleHdrDebug, DebugValueTwoReplacesInputsFromFiles) {
    struct Case {
        const char* name;
        bool folder;
        bool files;
        uint32_t chromaStride;  // of input 0 (0: its luma stride); the files then run past the image
    };
    property_set("persist.camera.aschdr.debug", "2");
    for (const Case& c : {Case{"no dump folder", false, false, 0}, Case{"replacement files", true, true, 0},
                          Case{"wider chroma rows, longer files", true, true, 3 * kW}}) {
        SCOPED_TRACE(c.name);
        lines_.clear();
        fresh({100, 200}, {1, 2}, {0, 0});
        if (c.chromaStride != 0) {
            DizHostBufferSpec spec;
            spec.format = DIZ_FMT_NV21;
            spec.width = kW;
            spec.height = kH;
            spec.chromaRowStride = c.chromaStride;
            // A reference into the request, so the new buffer belongs to the request like the one
            // it replaces. The old buffer is released first; otherwise its handle would be lost
            // when the slot is overwritten.
            void*& slot = request_->dizInputBuff[0].imageBuffer;
            DIZMemTrace::HardwareBuff::release(slot);
            slot = DizHostBuffers::create(spec);
            ASSERT_NE(slot, nullptr);
            DizBufferPlanes p;
            ASSERT_EQ(camDizBufferLockPlanes(slot, p, 51, -1), 0);
            std::memset(p.planes[0].data, 100, size_t(p.planes[0].rowStride) * p.planes[0].scanline);
            camDizBufferUnlock(slot, 0);
        }
        const std::string g = geometry();
        if (c.folder) {
            std::filesystem::remove_all(dir(kFolderV4));  // a case's own folder
            mkdir(kFolderV4);
        }
        // Computed from the luma stride alone, also in the case with chroma rows of 3 x kW bytes.
        // The replacement files of that case are twice this long, which shows that the read stops
        // at the image size and not at the end of the file.
        const size_t image = size_t(stride_) * scan_ * 3 / 2;
        if (c.files)
            for (const char* f : {"chdrin0.yuv", "chdrin1.yuv"})
                std::ofstream(dir(kFolderV4) + f, std::ios::binary)
                    << std::string(c.chromaStride != 0 ? 2 * image : image, char(30));
        // The steps of run() are spelled out because luma(0) has to be read between the process
        // call and the release of the request.
        EXPECT_EQ(0, coupleHdrRegister_v4(nullptr));
        EXPECT_EQ(0, coupleHdrProcess_v4(request_.get()));
        const uint8_t y = luma(0);
        request_.reset();
        coupleHdrUnregister_v4(nullptr);
        if (!c.files) {
            EXPECT_EQ(1u, logged(std::string("open /sdcard/Android/data/com.tavro.camera/files/spdebug/hdrdump/chdrin0.yuv failed.")));
            // The space after the number ends the match, so that 48 is not found in a longer
            // number such as 480. The result dump fails for the same reason as the reads: the
            // folder does not exist. The fusion of the original frames still stands.
            EXPECT_EQ(1u, logged("failed to write dump, length: " + std::to_string(image) + " "));
            EXPECT_GT(y, 100);
            continue;
        }
        // No input dumps and no text: the two replacement files and the result only.
        const std::vector<std::string> files = testutil::dirFiles(dir(kFolderV4));
        // In name order the result comes first, since "chdr_" sorts before "chdri", followed by
        // the two files the test wrote.
        ASSERT_EQ(3u, files.size());
        EXPECT_NE(std::string::npos, files[0].find("_out_" + g + "_iso1200_" + g + ".nv21")) << files[0];
        // Both replacement files hold 30 throughout, so the fusion is 30 as well. With the
        // original frames it would lie between 100 and 200.
        EXPECT_EQ(30, y);
        // The luma stride alone sizes the read: stride x scanline x 3 / 2.
        for (const char* f : {"chdrin0.yuv", "chdrin1.yuv"})
            EXPECT_EQ(1u, logged(std::string("read ") + kFolderV4 + f + " with length " + std::to_string(image)));
    }
}

// Debug value 3: the simulated face (orientation 2, left 100, bottom 30, the ROI had none) is
// listed in the parameter text.
TEST_F(CoupleHdrDebug, DebugValueThreeListsTheSimulatedFace) {
    // Value 3 joins the two behaviours: the text is written as with value 1 and the simulated
    // input is taken as with value 2. Value 2 alone writes no text to look at.
    property_set("persist.camera.aschdr.debug", "3");
    property_set("persist.camera.chdr.faceorient", "2");
    property_set("persist.camera.chdr.faceleft", "100");
    property_set("persist.camera.chdr.facebottom", "30");
    std::filesystem::remove_all(dir(kFolderV4));
    mkdir(kFolderV4);
    fresh({100, 200}, {7, 9}, {0, 0});
    EXPECT_EQ(0, run(true));
    std::string text;
    for (const std::string& f : testutil::dirFiles(dir(kFolderV4)))
        if (f.rfind("chdr_params_dump_", 0) == 0) text = readFile(dir(kFolderV4) + f);
    EXPECT_EQ(0u, text.rfind("face info start\nface_count:1\ntop:0_bottom:30_left:100_right:0_orient:2\n"
                             "face info end\n\nhdr params start\n", 0))
        << text;
}

// An image path is built in 200 bytes: 199 characters and the terminating NUL fit, 200 do not.
TEST_F(CoupleHdrDebug, ImagePathsOfTwoHundredCharactersAreRefused) {
    struct Case {
        bool v4;
        size_t length;
        bool written;
    } cases[] = {{true, 199, true}, {true, 200, false}, {false, 199, true}, {false, 200, false}};
    const std::vector<uint8_t> image(kW * kH * 3 / 2, 7);
    const std::string size = std::to_string(image.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + (c.v4 ? " v4" : " v2"));
        lines_.clear();
        const char* folder = c.v4 ? kFolderV4 : kFolderV2;
        mkdir(folder);
        const std::string tail = "_8x4" + std::string(c.v4 ? ".nv21" : ".yuv");
        // Pads the name so that folder, name and tail give the wanted length. For generation 4 and
        // 199 characters that is 199 - 60 - 9 = 130 letters, for generation 2 it is 199 - 33 - 8 =
        // 158. The limit counts the device path, without the test root in front.
        const std::string name(c.length - std::strlen(folder) - tail.size(), 'n');
        const std::string path = folder + name + tail;
        ASSERT_EQ(c.length, path.size());
        chdr::vimoCHdrDump(c.v4, image.data(), int32_t(kW), int32_t(kH), name.c_str(), image.size());
        EXPECT_EQ(c.written, std::filesystem::exists(dizfs::devicePath(path.c_str())));
        EXPECT_EQ(c.written ? 1u : 0u, logged("write dump path: " + path + ", length: " + size + " "));
        EXPECT_EQ(c.written ? 0u : 1u, logged("failed to write dump, length: " + size + " "));
    }
}

// An image name is built in 256 bytes: 255 characters and the terminating NUL fit, 256 do not, and
// a dump whose name did not fit is not written at all.
TEST_F(CoupleHdrDebug, ImageNamesOfTwoHundredFiftySixCharactersAreRefused) {
    DizBufferPlanes in;
    // Width and height differ from stride and scanline on purpose: the expected names say 12x6, so
    // generation 4 names are built from the buffer layout and not from the image size.
    in.width = kW;
    in.height = kH;
    in.planes[0].rowStride = 12;
    in.planes[0].scanline = 6;
    struct Case {
        size_t length;
        bool built;
    };
    for (const Case& c : {Case{255, true}, Case{256, false}}) {
        SCOPED_TRACE(c.length);
        // "chdr_" + prefix + "_out_12x6_iso1200"; "chdr_" + prefix + "_1_12x6_iso1200_idx7"
        const std::string result = "chdr_" + std::string(c.length - 22, 'r') + "_out_12x6_iso1200";
        // The fixed parts take 5 + 17 = 22 characters in a result name and 5 + 20 = 25 in an input
        // name; the prefix fills up the rest. The two ASSERTs below guard this arithmetic.
        const std::string input = "chdr_" + std::string(c.length - 25, 'i') + "_1_12x6_iso1200_idx7";
        ASSERT_EQ(c.length, result.size());
        ASSERT_EQ(c.length, input.size());
        // A name that does not fit comes back empty instead of cut short. The second half of the
        // test hands such an empty name to the dump and expects a log line but no file.
        EXPECT_EQ(c.built ? result : "", chdr::resultDumpName(true, std::string(c.length - 22, 'r'), in, 1200));
        EXPECT_EQ(c.built ? input : "", chdr::inputDumpName(true, std::string(c.length - 25, 'i'), 1, in, in, 1200, 7));
    }
    const std::vector<uint8_t> image(kW * kH * 3 / 2, 7);
    for (bool v4 : {true, false}) {
        SCOPED_TRACE(v4 ? "v4" : "v2");
        lines_.clear();
        const char* folder = v4 ? kFolderV4 : kFolderV2;
        std::filesystem::remove_all(dir(folder));
        mkdir(folder);
        chdr::vimoCHdrDump(v4, image.data(), int32_t(kW), int32_t(kH), "", image.size());
        EXPECT_EQ((std::vector<std::string>{}), testutil::dirFiles(dir(folder)));
        EXPECT_EQ(1u, logged("failed to write dump, length: " + std::to_string(image.size()) + " "));
    }
}

TEST_F(CoupleHdrDebug, PictureTitleNamesFilesOnly) {
    property_set("persist.camera.aschdr.debug", "1");
    fresh({100, 200}, {1, 2}, {0, 0});
    // A title with path separators would lead out of the dump folder if it were put into a path.
    // The run must refuse it as a name yet still write its four files.
    request_->pParamsHolder->setValue("picture_title", "../../evil");
    mkdir(kFolderV2);
    EXPECT_EQ(0, run(false));
    EXPECT_EQ(1u, logged("picture_title ../../evil is not a file name, the dumps are named by the time"));
    const std::vector<std::string> files = testutil::dirFiles(dir(kFolderV2));
    EXPECT_EQ(4u, files.size());
    for (const std::string& f : files) EXPECT_EQ(std::string::npos, f.find("evil")) << f;
    // Lists the parent folder, where nothing but the dump folder itself may have appeared.
    EXPECT_EQ((std::vector<std::string>{"hdrdump"}), testutil::dirFiles(dir("/data/vendor/camera_dump/")));
}

TEST_F(CoupleHdrDebug, GenerationFourSceneTypeFromTheAiScene) {
    struct Case {
        const char* name;
        // Three values: a switch, the lux below which AI scene 9 gives type 1, and the lux above
        // which AI scene 12 gives type 2. With {1, 500, 100}, scene 9 at lux 400 is below 500 and
        // gets 1.
        std::vector<int32_t> keys;  // COUPLEHDR_AISCENE_DETECTION
        int32_t aiScene;
        float lux;
        int32_t redboard;  // on the last frame, -1: absent
        // sceneType is the value logged after the AI scene and the red board had their say.
        // engineSceneType is what the engine record holds: in these cases 2 at lux 400, 1 at lux
        // 250 and 0 at lux 100, whatever the AI scene changed.
        int32_t sceneType, engineSceneType;
    };
    const std::vector<Case> cases = {
        {"indoor below its lux", {1, 500, 100}, 9, 400.0f, -1, 1, 2},
        {"low light above its lux", {1, 300, 100}, 12, 250.0f, -1, 2, 1},
        // At either lux itself the row's scene type stays.
        {"indoor at its lux", {1, 400, 100}, 9, 400.0f, -1, 2, 2},
        {"low light at its lux", {1, 300, 250}, 12, 250.0f, -1, 1, 1},
        {"switched off", {0, 300, 100}, 12, 250.0f, -1, 1, 1},
        {"two values are ignored", {1, 300}, 12, 250.0f, -1, 1, 1},
        {"red board", {1, 300, 100}, 0, 100.0f, 1, 2, 0},
    };
    const uint32_t luxTag = DIZVendorTags::registerTag("com.qti.chi.statsaec.AecLux", TYPE_FLOAT);
    const uint32_t boardTag = DIZVendorTags::registerTag("com.tavro.control.ae.redboard.detected", TYPE_INT32);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lines_.clear();
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::setJsonInts("COUPLEHDR_AISCENE_DETECTION", c.keys, "");
        // The lambda refers to the loop variable and is called while fresh() builds the frames'
        // metadata, so it is set anew for each case and cleared after the loop, when c no longer
        // exists.
        extraMeta_ = [&](size_t i, camera_metadata* m) {
            if (i == 0) add_camera_metadata_entry(m, luxTag, &c.lux, 1);
            if (i == 1 && c.redboard >= 0) add_camera_metadata_entry(m, boardTag, &c.redboard, 1);
        };
        fresh({100, 200}, {1, 2}, {0, 0});
        request_->aiSceneId = c.aiScene;
        ASSERT_EQ(0, coupleHdrRegister_v4(nullptr));
        EXPECT_EQ(0, coupleHdrProcess_v4(request_.get()));
        EXPECT_EQ(1u, logged("i32SceneType: " + std::to_string(c.sceneType)));
        // The record has to be read before the unregister below, which frees it.
        EXPECT_EQ(c.engineSceneType, chdr4::engine()->SceneType);
        EXPECT_EQ(1u, logged(c.redboard >= 0 ? ", redboardDetected:1" : "getHDRAlgoMetaData redboard.detected is null"));
        request_.reset();
        coupleHdrUnregister_v4(nullptr);
    }
    extraMeta_ = nullptr;
}

}  // namespace
