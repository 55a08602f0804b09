// Face restore, second generation: the debug outputs of a capture (parameter text, image files,
// output image, result files, face boxes and result lines in the picture) and the pre-process
// backup they show.
#include <cutils/properties.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "FaceRestoreV2Capture.h"
#include "facerestore/common/FrDebugOverlay.h"
#include "facerestore/v2/FaceRestoreV2Dump.h"
#include "LogCapture.h"
#include "LogMasks.h"

namespace {

using namespace frv2test;

constexpr const char* kMotionDetectedTag = "com.qti.stats_control.motion_detected";

// The host's file layer reads its root once: every test of this suite writes under this one.
StandinRoot& frDumpRoot() {
    // The object is built on the first call and never deleted, so its destructor does not run
    // while later tests, or code running at exit, may still refer to the root.
    static StandinRoot* shared = new StandinRoot();
    return *shared;
}

// Each test starts from an empty dump folder under the shared root and reads back what the debug
// code wrote there. The switches are system properties plus the global g_PropEnableFlag; a test
// sets the ones it needs after SetUp, and TearDown empties the properties again.
class FaceRestoreV2Dumps : public FaceRestoreV2Process {
protected:
    void SetUp() override {
        // The base set-up comes first, so the shared root set below is the last one in force when
        // the test body runs.
        FaceRestoreV2Process::SetUp();
        const std::string shared = frDumpRoot().root();
        setenv("QUORVEL_DEVICE_ROOT", shared.c_str(), 1);
        dizfs::setDeviceRoot(shared);
        standin_rt_reset(shared.c_str());
        // As the root outlives a test, the dumps and the library's control file of the previous
        // test are removed here. Without this a leftover text could satisfy a check, or an old
        // "output_faces" setting could change the number of faces reported.
        std::system(("rm -rf '" + shared + "/data' '" + shared + "/standin/" + kFrLib + ".json'").c_str());
    }
    void TearDown() override {
        // Properties are shared by the whole process, so a switch left on would make the next test
        // write or draw as well.
        for (const char* p : {"persist.camera.facerestore.debug", "persist.camera.facerestore.drawfacerect",
                              "persist.camera.facerestore.drawprocinfo", "persist.camera.facerestore.dumpprocinfo"})
            property_set(p, "");
        FaceRestoreV2Process::TearDown();
    }
    // A file that does not exist gives an empty string, the same as an empty file. Tests use this
    // both ways: as proof that something was not written, and with an assertion that the text is
    // not empty before looking into it.
    std::string readDump(const std::string& file) const {
        std::ifstream in(frDumpRoot().root() + "/data/vendor/camera_dump/frdump/" + file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The cast turns the signed result of std::count into the unsigned type that the expectations
    // compare with.
    static size_t count(const std::string& text, char c) { return static_cast<size_t>(std::count(text.begin(), text.end(), c)); }
    static std::string lineAfter(const std::string& text, const std::string& head, size_t from = 0) {
        const size_t at = text.find(head, from);
        if (at == std::string::npos) return "<none>";
        return text.substr(at, text.find('\n', at) - at);
    }
};

TEST_F(FaceRestoreV2Dumps, DebugLevelWritesTextImagesAndResultsAndDrawsNothing) {
    // The reference run: the same picture and faces with no switch set. Its frame is what the
    // debug run's frame is compared with further down.
    AlgoProcessData* plain = capture({{10, 8, 30, 30}});
    platformFaces(plain, "com.tavro.PlatformFaceROIInfoDIZ", 1, {{4, 4, 4, 4}}, 48, 32);
    ASSERT_EQ(fr::faceRestoreProcessV2(plain), 0);

    AlgoProcessData* r = capture({{10, 8, 30, 30}});
    platformFaces(r, "com.tavro.PlatformFaceROIInfoDIZ", 1, {{4, 4, 4, 4}}, 48, 32);
    // The title becomes the prefix of the dump names, here shot1_frdump_... and
    // shot1_frresult.txt, which keeps the files of different captures apart.
    r->pParamsHolder->setValue("picture_title", "shot1");
    // The global flag and the property are both set: the property alone does not turn the debug
    // output on, as the row {false, "1", "1", false} of the pre-process record test shows for the
    // backup.
    g_PropEnableFlag = true;
    property_set("persist.camera.facerestore.debug", "1");
    ASSERT_EQ(fr::faceRestoreProcessV2(r), 0);

    const quorvel_test::ImageSize f = quorvel_test::hostFrameSize(r->dizInputBuff[0].imageBuffer);
    // Bytes of the luma plane with its padding, since the dumps hold whole rows of stride bytes
    // and all scanlines, not just the 96x64 picture.
    const size_t frameBytes = static_cast<size_t>(f.stride * f.scanline);
    // Image files carry the picture size and the buffer size in their names, while the parameter
    // text is named by the picture size alone.
    const std::string sizes = "96x64_" + std::to_string(f.stride) + "x" + std::to_string(f.scanline);
    // Only luma inside the picture is compared; the padding is left out. The assertion ends the
    // test at the first differing pixel instead of reporting thousands of them.
    for (uint32_t y = 0; y < kH; ++y)
        for (uint32_t x = 0; x < kW; ++x)
            ASSERT_EQ(arcimagetest::luma(r->dizInputBuff[0].imageBuffer, x, y),
                      arcimagetest::luma(plain->dizInputBuff[0].imageBuffer, x, y))
                << "no drawing at " << x << "," << y;
    const std::string text = readDump("shot1_frdump_96x64.txt");
    ASSERT_FALSE(text.empty());
    // rfind with position 0 can match only at the very start, so this checks a prefix without
    // searching the rest of the text.
    EXPECT_EQ(text.rfind("FaceRestore Algorithm\nVersion: 4.2.0\n\n\n[init]\n====sFaceRestoreInitParam\ncameraMode:", 0), 0u);
    EXPECT_NE(text.find("\n\n[preprocess]\n====sFaceRestoreSetParam\nisSetParam:"), std::string::npos);
    EXPECT_NE(text.find("\n\n[process]\n====InputImage\nimageNum:3\n========image[0]\nimageWidth:96\nimageHeight:64\n"
                        "stride:" + std::to_string(f.stride) + "\nscanLine:" + std::to_string(f.scanline) + "\n"),
              std::string::npos);
    EXPECT_NE(text.find("fileName:shot1_frdump_" + sizes + "_in.NV21\n"), std::string::npos);
    EXPECT_NE(text.find("========image[1]\nnull\n========image[2]\nnull\n"), std::string::npos);
    EXPECT_NE(text.find("inputImgTag:null\n"), std::string::npos);
    // The first "keypointX:" line belongs to the capture face, because that face is written before
    // the preview face, whose line is empty.
    const std::string keypoints = lineAfter(text, "keypointX:");
    // 296 values joined by commas need 295 commas. Together with the next check this rules out a
    // shortened list and a trailing comma.
    EXPECT_EQ(count(keypoints, ','), 295u) << "capture face: 296 values written whole";
    EXPECT_NE(keypoints.back(), ',');
    EXPECT_NE(text.find("keypointNum:0\nkeypointX:\nkeypointY:\n"), std::string::npos) << "the preview face";
    // NV21 is a full luma plane followed by interleaved chroma of half that size, hence frameBytes
    // * 3 / 2.
    EXPECT_EQ(readDump("shot1_frdump_" + sizes + "_in.NV21").size(), frameBytes * 3 / 2);
    EXPECT_EQ(readDump("shot1_frdump_" + sizes + "_out.NV21").size(), frameBytes * 3 / 2);
    const std::string result = readDump("shot1_frresult.txt");
    // Two faces are counted, the capture face and the platform's. The face went in as left, top,
    // right, bottom (10, 8, 30, 30) and is written as left, top, width, height: 30 - 10 = 20 and
    // 30 - 8 = 22.
    EXPECT_EQ(result.rfind("faceNum: 2\nzoomValue: 1\nisoValue: 400\nfaceID: 0, blurDetLevel: 1, doDeblurMode: 0, "
                           "doFaceSRMode: 0, roi:[10, 8, 20, 22], fusionAlpha: 0, lossyValue: 0, blurValue: 0, version: 420\n",
                           0),
              0u)
        << result;
    EXPECT_TRUE(readDump("facerestore_process_result.txt").empty()) << "its own switch";
}

// The depth-of-field mask goes to the library as image 1: its section of the parameter text and
// its file of stride x scanline bytes.
// The output image lands in the dump folder even when nothing was dumped before it.
TEST_F(FaceRestoreV2Dumps, OutputImageMakesItsFolder) {
    // The buffers are larger than the 6x4 picture: 8 bytes per row and 6 rows of luma, 3 rows of
    // chroma.
    std::vector<uint8_t> luma(8 * 6, 0x21), chroma(8 * 3, 0x80);
    Image image{};
    image.imageWidth = 6;
    image.imageHeight = 4;
    image.numPlane = 2;
    // The plane's size field stays 0, so the expected bytes can only come from stride times
    // scanline: 8 * 6 = 48 for luma and 8 * 3 = 24 for chroma.
    image.planes[0] = {6, 4, 8, 6, 0, 0, luma.data()};
    image.planes[1] = {6, 2, 8, 3, 0, 0, chroma.data()};
    // SetUp has removed the data folder and nothing else has run, so this call has to create the
    // path itself before it can write.
    fr::dumpOutputImage(image, "first");
    EXPECT_EQ(readDump("first_frdump_6x4_8x6_out.NV21"), std::string(48, '\x21') + std::string(24, '\x80'));
}

// The mask is a 40x24 picture in a 48x32 buffer, and both sizes must be kept apart: imageSize is
// 40 * 24 = 960, imageBufferSize is 48 * 32 = 1536, and the file holds all 1536 bytes, padding
// included.
TEST_F(FaceRestoreV2Dumps, MaskImageSectionShowsTheMaskAndItsFile) {
    AlgoProcessData* r = capture({{10, 8, 30, 30}});
    // The 90 given here comes back as the orientation of the mask image, in the log line and in
    // the parameter text.
    jpeg(r, 90);
    r->pParamsHolder->setValue("picture_title", "mask");
    std::vector<uint8_t> pixels(48 * 32, 7);
    // The order is pixels, a second pointer, stride, scanline, width, height. Swapping the two
    // pairs would exchange 48x32 and 40x24 in every expected string below.
    SkinMaskData mask{pixels.data(), nullptr, 48, 32, 40, 24};
    r->dofMaskData = &mask;
    g_PropEnableFlag = true;
    property_set("persist.camera.facerestore.debug", "1");
    LogMasksOn masks;
    standintest::KeptLog log;
    const int status = fr::faceRestoreProcessV2(r);
    // The mask lives on this function's stack. The pointer is cleared before the status is
    // asserted, because a failed ASSERT returns at once and would leave the request pointing at a
    // dead object.
    r->dofMaskData = nullptr;
    ASSERT_EQ(status, 0);
    EXPECT_EQ(log.at("INFO", "algo: FaceRestore numPlane 1 bt 1 o 90 image_info(40 24 960 1536) format 1"), 1u)
        << "the mask image printed";
    const std::string text = readDump("mask_frdump_96x64.txt");
    EXPECT_NE(text.find("========image[1]\nimageWidth:40\nimageHeight:24\nstride:48\nscanLine:32\nnumPlane:1\n"
                        "imageSize:960\nimageBufferSize:1536\nbufferType:1\norientation:90\nformat:1\n"
                        "fileName:mask_frdump_40x24_48x32_dofMaskData.gray\n========image[2]\nnull\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\naccessMask:1\n"), std::string::npos);
    EXPECT_EQ(readDump("mask_frdump_40x24_48x32_dofMaskData.gray"), std::string(48 * 32, '\x07'));
}

// Each gain series of the candid-photo record is written whole, twenty values, then the motion
// map's bytes and size.
TEST_F(FaceRestoreV2Dumps, CandidBlockWritesTheThreeSeriesAndTheMap) {
    fr::sFaceRestoreCandidPhotoParam candid{};
    candid.motionMode = 2;
    candid.baseIndex = 1;
    candid.is2Dol = 1;
    // One value is set in each series, at a different place: first, last and second. A series that
    // is cut short, shifted or mixed up with another therefore shows in the text.
    candid.totalGain[0] = 1.5f;
    candid.drcGain[19] = 0.25f;
    candid.expTime[1] = 33.0f;
    uint8_t map[6] = {1, 2, 3, 4, 5, 6};
    candid.motionMap = map;
    candid.motionMapWidth = 3;
    candid.motionMapHeight = 2;
    fr::sFaceRestoreInputParam call{};
    call.candidPhotoParam = &candid;
    android::DIZFaceRestoreV2 lib;
    Image images[3];
    images[0].imageWidth = 6;
    images[0].imageHeight = 4;
    fr::saveParameters(lib, "candid", images, call);
    const std::string text = readDump("candid_frdump_6x4.txt");
    // Builds one expected series: twenty values in the six-decimal form, comma-separated with none
    // after the last, all zero except the one at index at, then a newline.
    const auto series = [](int at, const char* value) {
        std::string s;
        for (int i = 0; i < 20; ++i) s += std::string(i > 0 ? "," : "") + (i == at ? value : "0.000000");
        return s + "\n";
    };
    const std::string block = "========candidPhotoParam:\nmotionMode:2\nbaseIndex:1\nis2Dol:1\ntotalGain:" +
                              series(0, "1.500000") + "drcGain:" + series(19, "0.250000") + "expTime:" +
                              series(1, "33.000000") + "============motionMaps:\nbuf:1,2,3,4,5,6\nwidth:3\nheight:2\n";
    // The search runs from the end because the text can hold an earlier candid block, that of the
    // pre-process record. Taking everything from there to the end also proves that nothing follows
    // the call's own block.
    const size_t at = text.rfind("========candidPhotoParam:\n");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.substr(at), block);
}

// Three faces go in and two come back, so an output entry's index is not its input index:
// Output[1] is face 2, the third input. Pairing by position would label face 1 and write its box;
// the ID must be used.
TEST_F(FaceRestoreV2Dumps, OnlyReportedFacesAreLabelledAndWrittenPairedInOrder) {
    AlgoProcessData* r = capture({{8, 8, 24, 24}, {40, 8, 56, 24}, {8, 40, 24, 56}});
    // Two output faces with an ID step of 2 give the IDs 0 and 2 and leave 1 unreported.
    frDumpRoot().writeControl(kFrLib, R"({"output_faces": 2, "output_id_stride": 2})");
    g_PropEnableFlag = true;
    property_set("persist.camera.facerestore.drawprocinfo", "1");
    property_set("persist.camera.facerestore.dumpprocinfo", "1");
    // With 1 here the labels take the unmirrored path; mirror mode needs this value to be 0.
    r->pParamsHolder->set<int>("rearSelfMode", 1);
    standintest::KeptLog log;
    ASSERT_EQ(fr::faceRestoreProcessV2(r), 0);
    EXPECT_TRUE(log.has("Output[1] has faceID(2)"));
    EXPECT_TRUE(log.has("Input faceID(1) has been filtered!"));
    EXPECT_TRUE(log.has("tagName = FaceID: 0"));
    EXPECT_TRUE(log.has("tagName = FaceID: 2"));
    EXPECT_FALSE(log.has("tagName = FaceID: 1"));
    EXPECT_TRUE(log.has("tagName = id: 2, blurDetLvl: 2, deblurMode: 0"));
    const std::string text = readDump("facerestore_process_result.txt");
    // Drops the first line, which is not checked here. If the text has no newline, npos + 1 wraps
    // to 0 and the whole text is compared, so a missing file fails the comparison instead of
    // throwing.
    const std::string body = text.substr(text.find('\n') + 1);
    EXPECT_EQ(body,
              "imageWidth: 96, imageHeight: 64, faceNum: 2\n"
              "FaceID: 0, blurDetectLevel: 1, doDeblurMode: 0, doFaceSRMode: 0, zoomValue: 1, faceWidth: 16, "
              "isoValue: 400, fusionAlpha: 0, accessMask: 0, faceROI(left, top, width, height): [8, 8, 16, 16]\n"
              "FaceID: 2, blurDetectLevel: 2, doDeblurMode: 0, doFaceSRMode: 0, zoomValue: 1, faceWidth: 16, "
              "isoValue: 400, fusionAlpha: 0, accessMask: 0, faceROI(left, top, width, height): [8, 40, 16, 16]\n");
}

// Calls the placement function directly with frame sizes far larger than the test pictures. In the
// first two rows the distance is the same 464, from the right edge for 90 (4096 - 3632) and from
// the bottom for 0 (3000 - 2536), although i is 1 in one and 3 in the other: unmirrored lines do
// not move with i.
TEST_F(FaceRestoreV2Dumps, ResultLinesStartWhereTheOrientationPutsThem) {
    struct Row {
        bool mirror;
        int32_t orientation, T, H, s;
        int k, i;
        fr::TextPlace at;
    };
    // The orientation that is no multiple of 90 yields drawn false and a zero position. The
    // mirrored row has k 0 and i 2 and expects 3000 - 320 - 64 * 2 = 2552, so there i decides.
    const Row rows[] = {
        {false, 90, 4096, 3072, 2, 1, 1, {3632, 3056, true}},  // P010 stride 8192 halved
        {false, 0, 4000, 3000, 2, 1, 3, {16, 2536, true}},
        {false, 180, 4000, 3000, 1, 2, 2, {3984, 448, true}},
        {false, 270, 4000, 3000, 2, 0, 0, {512, 16, true}},
        {false, 45, 4000, 3000, 2, 0, 0, {0, 0, false}},
        {true, 90, 4000, 3000, 2, 0, 2, {2048, 2552, true}},  // by the input face's index
    };
    for (const Row& r : rows) {
        const fr::TextPlace at = fr::resultLinePlace(r.mirror, r.orientation, r.T, r.H, r.s, r.k, r.i);
        EXPECT_EQ(at.x, r.at.x) << r.orientation;
        EXPECT_EQ(at.y, r.at.y) << r.orientation;
        EXPECT_EQ(at.drawn, r.at.drawn) << r.orientation;
    }
}

// Each reported face's label starts at the corner of its box that the orientation names, in
// the unmirrored font of thickness 1; another orientation leaves the picture as it was. The
// picture is small enough that every result line falls outside it.
TEST_F(FaceRestoreV2Dumps, FaceLabelsStartAtTheCornerTheOrientationNames) {
    constexpr int32_t W = 200, T = 208, H = 120;
    struct Row {
        int32_t orientation;
        int32_t x, y;  // the label's start, box (40, 30, 48, 36)
        bool drawn;
        int32_t format = 3;  // 9 and 10: P010, 16-bit samples, the stride in bytes halved
    };
    // The box spans x 40 to 88 and y 30 to 66. Orientation 0 names its top left corner, 90 the
    // bottom left, 180 the bottom right and 270 the top right.
    const Row rows[] = {{0, 40, 30, true},     {90, 40, 66, true}, {180, 88, 66, true}, {270, 88, 30, true},
                        {45, 0, 0, false},     {0, 40, 30, true, 9}, {90, 40, 66, true, 10}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.orientation) + " format " + std::to_string(row.format));
        // The request supplies only the parameters; the picture drawn into is image0, over the
        // buffer made below.
        AlgoProcessData* r = capture({});
        r->pParamsHolder->set<int>("rearSelfMode", 1);
        const bool p010 = row.format == 9 || row.format == 10;
        // The plane holds its stride in bytes, 416 for P010, while the font function takes it in
        // samples, 208. Passing bytes there would put the text on the wrong rows.
        const int32_t strideBytes = p010 ? 2 * T : T;
        // Both buffers start as the same uniform grey; expected is copied from pixels before
        // anything is drawn.
        std::vector<uint8_t> pixels(static_cast<size_t>(strideBytes) * H * 3 / 2, 128), expected = pixels;
        Image image0;
        image0.imageWidth = W;
        image0.imageHeight = H;
        image0.orientation = row.orientation;
        image0.format = row.format;
        image0.planes[0] = {W, H, strideBytes, H, strideBytes * H, 0, pixels.data()};
        fr::sFaceRestoreFace face{};
        face.faceID = 5;
        face.roi[0] = 40, face.roi[1] = 30, face.roi[2] = 48, face.roi[3] = 36;
        fr::sFaceRestoreProcessFaceInfo faces{};
        faces.faceNum = 1;
        faces.faces = &face;
        fr::sFaceRestoreInputParam in{};
        in.faceInfo = &faces;
        fr::sFaceRestoreOutputFace reported{};
        // The label appears only for an input face whose ID is also among the reported ones, so
        // both records carry 5.
        reported.faceID = 5;
        fr::sFaceRestoreOutputParam out{};
        out.faceNum = 1;
        out.faces = &reported;
        fr::drawProcessResultInfo(r, image0, in, out);
        // The expected picture is made with the same font function at the corner from the table,
        // so the test checks place, orientation and depth, not the shape of the letters.
        if (row.drawn)
            fr::printStringFD("FaceID: 5", expected.data(), row.x, row.y, T, H, row.orientation, 1, p010);
        EXPECT_TRUE(pixels == expected);
        // Equality alone would also hold if neither call painted a pixel. This makes sure that a
        // label is really there when one is due, and that the grey is untouched otherwise.
        EXPECT_EQ(pixels != std::vector<uint8_t>(pixels.size(), 128), row.drawn);
    }
}

// Mirror mode (a camera other than 0, "rearSelfMode" 0): the label runs leftwards from the box's
// bottom-right corner, the result line from x 2048 at (H - 320) - 64 i for input face i.
TEST_F(FaceRestoreV2Dumps, MirroredLabelsAndResultLinesRunLeftwards) {
    // The sizes are picked to make the result line visible: the width lies beyond the start at x
    // 2048, and for input face 1 the height gives 400 - 320 - 64 = 16, still inside the picture.
    constexpr int32_t W = 2100, T = 2112, H = 400;
    AlgoProcessData* r = capture({});
    r->cameraId = 1;
    r->pParamsHolder->set<int>("rearSelfMode", 0);
    std::vector<uint8_t> pixels(static_cast<size_t>(T) * H * 3 / 2, 128), expected = pixels;
    Image image0;
    image0.imageWidth = W;
    image0.imageHeight = H;
    image0.format = 3;
    image0.planes[0] = {W, H, T, H, T * H, 0, pixels.data()};
    // The unreported face comes first so that face 5 has input index 1 but output index 0.
    // Counting by output index would put its line at y 80 instead of 16.
    fr::sFaceRestoreFace faces[2]{};
    faces[0].faceID = 3;  // not reported
    faces[1].faceID = 5;
    faces[1].roi[0] = 40, faces[1].roi[1] = 200, faces[1].roi[2] = 48, faces[1].roi[3] = 36;
    // The line mixes both records: skinLumaY is taken from the input face, while the ISO, zoom and
    // fusion values come from the reported one.
    faces[1].skinLumaY = 77;
    fr::sFaceRestoreProcessFaceInfo list{};
    list.faceNum = 2;
    list.faces = faces;
    fr::sFaceRestoreInputParam in{};
    in.faceInfo = &list;
    fr::sFaceRestoreOutputFace reported{};
    reported.faceID = 5;
    reported.isoValue = 640;
    // Two values of 39 digits make the line longer than the 255 characters it is cut to.
    reported.zoomValue = 3.0e38f;
    reported.fusionAlpha = 3.0e38f;
    fr::sFaceRestoreOutputParam out{};
    out.faceNum = 1;
    out.faces = &reported;
    standintest::KeptLog log;
    fr::drawProcessResultInfo(r, image0, in, out);
    // Room for the uncut line, so that the cut to 255 characters is made by the test itself and
    // not by this snprintf.
    char full[512];
    std::snprintf(full, sizeof(full),
                  "id: 5, blurDetLvl: 0, deblurMode: 0, faceSRMode: 0, zoom: %f, faceW: 0, iso: 640, fusionAlpha: %f, "
                  "lossyValue: 0, blurValue: 0, accessMask: 0, skinLumaY: 77, luxindex: 0.000000",
                  static_cast<double>(3.0e38f), static_cast<double>(3.0e38f));
    const std::string line = std::string(full).substr(0, 255);
    // Guards the test's own premise: if the text were short enough to fit, the cut would not be
    // exercised.
    ASSERT_GT(std::string(full).size(), 256u);
    EXPECT_EQ(log.at("INFO", "tagName = " + line), 1u);
    // The label's start is the bottom right corner of the box: 40 + 48 = 88 and 200 + 36 = 236.
    fr::printStringMirrorFD("FaceID: 5", expected.data(), 88, 236, T, H, false);
    fr::printStringMirrorFD(line.c_str(), expected.data(), 2048, 16, T, H, false);
    // Keeps the comparison below from passing merely because nothing was painted on either side.
    EXPECT_NE(expected, std::vector<uint8_t>(expected.size(), 128));
    EXPECT_TRUE(pixels == expected);
}

TEST_F(FaceRestoreV2Dumps, FaceBoxesShowTheCallsAndTheLibrarysFaces) {
    AlgoProcessData* r = capture({{16, 16, 48, 48}});
    frDumpRoot().writeControl(kFrLib, R"({"output_faces": 1})");
    g_PropEnableFlag = true;
    property_set("persist.camera.facerestore.drawfacerect", "1");
    ASSERT_EQ(fr::faceRestoreProcessV2(r), 0);
    // The sampled point lies on the left edge of the box. Luma row 30 is chroma row 15, and in
    // NV21 the even column holds V and the odd one U, so 0xFF0000 reads as luma 0, V 0, U 255.
    void* frame = r->dizInputBuff[0].imageBuffer;
    EXPECT_EQ(arcimagetest::luma(frame, 16, 30), 0) << "the output box (0xFF0000) drawn last, over the face's (0xFF)";
    EXPECT_EQ(arcimagetest::chroma(frame, 16, 15), 0);
    EXPECT_EQ(arcimagetest::chroma(frame, 17, 15), 255);
    EXPECT_NE(arcimagetest::luma(frame, 32, 32), 0) << "middle untouched";
}

// Three kinds of box, each with its thickness and colour (luma, then the V and U bytes): the
// pre-process faces (16, 0xFF00), the call's faces (8, 0xFF) and the library's faceNum faces (8,
// 0xFF0000); an output entry past the count is not drawn.
TEST_F(FaceRestoreV2Dumps, FaceBoxesTakeTheirThicknessAndColourPerKind) {
    // A face list of one face, its region (left, top, width, height).
    struct OneFace {
        // The three records point into one another inside the same object: in to info, info to
        // face. A copy would still point at the original, so the objects are used only as named
        // locals that outlive the calls.
        fr::sFaceRestoreFace face{};
        fr::sFaceRestoreProcessFaceInfo info{};
        fr::sFaceRestoreInputParam in{};
        explicit OneFace(std::array<int32_t, 4> roi) {
            std::copy(roi.begin(), roi.end(), face.roi);
            info.faceNum = 1;
            info.faces = &face;
            in.faceInfo = &info;
        }
    };
    OneFace pre({4, 4, 36, 36}), call({48, 4, 24, 24});
    // Called directly, the backup is taken whatever the switches say; they are tested by the
    // caller of this function, not in it.
    fr::backupPreProcessParams(pre.in);
    fr::sFaceRestoreInputParam& in = call.in;
    fr::sFaceRestoreOutputFace faces[2]{};
    const int32_t first[4] = {48, 36, 24, 24}, past[4] = {4, 44, 16, 16};
    std::copy(first, first + 4, faces[0].faceROI);
    std::copy(past, past + 4, faces[1].faceROI);
    fr::sFaceRestoreOutputParam out{};
    // One face is counted although the array holds two, so the second entry must be ignored.
    out.faceNum = 1;
    out.faces = faces;

    constexpr int32_t W = 96, H = 64, S = 104;
    // The stride of 104 is larger than the width of 96, so code that used the width to step
    // between rows would paint in the wrong places.
    std::vector<uint8_t> nv21(S * H * 3 / 2, 128);
    Image image;
    image.imageWidth = W, image.imageHeight = H, image.numPlane = 2, image.format = 2;
    image.planes[0] = {W, H, S, H, S * H, 0, nv21.data()};
    image.planes[1] = {W, H / 2, S, H / 2, S * H / 2, 0, nv21.data() + S * H};
    fr::drawDebugFaceRects(image, in, out);
    const auto luma = [&](int x, int y) { return static_cast<int>(nv21[y * S + x]); };
    // Takes a luma row and halves it, so one pair of coordinates serves both planes. An even x
    // reads V and the odd one after it U.
    const auto chroma = [&](int x, int y) { return static_cast<int>(nv21[S * H + (y / 2) * S + x]); };
    // Each box's left edge on a row between its top and bottom edges.
    EXPECT_EQ(luma(19, 22), 0x00) << "pre-process box, 16 wide";
    // The box starts at 4 and its border is 16 thick, so columns 4 to 19 are painted and 20 is the
    // first free one. In a box 36 wide this leaves only a 4x4 opening, 20 to 23 both ways, which
    // is why row 22 is used.
    EXPECT_EQ(luma(20, 22), 128);
    // The colour's low byte is luma, the next V and the third U: 0xFF00 gives luma 0, V 0xFF, U 0.
    EXPECT_EQ((std::array<int, 2>{chroma(18, 22), chroma(19, 22)}), (std::array<int, 2>{0xFF, 0x00}));
    EXPECT_EQ(luma(55, 14), 0xFF) << "the call's box, 8 wide";
    // The border starts at 48 and is 8 thick, so it covers columns 48 to 55. Row 14 lies below the
    // top edge, which ends at 11, and above the bottom one, which starts at 20.
    EXPECT_EQ(luma(56, 14), 128);
    EXPECT_EQ((std::array<int, 2>{chroma(54, 14), chroma(55, 14)}), (std::array<int, 2>{0x00, 0x00}));
    EXPECT_EQ(luma(55, 46), 0x00) << "the library's box, 8 wide";
    EXPECT_EQ(luma(56, 46), 128);
    EXPECT_EQ((std::array<int, 2>{chroma(54, 46), chroma(55, 46)}), (std::array<int, 2>{0x00, 0xFF}));
    // At 16x16 with a border of 8 the second entry would be filled completely, from (4, 44) to
    // (19, 59). Both points lie inside that area and must still be grey.
    EXPECT_EQ(luma(8, 48), 128) << "the output entry past the count";
    EXPECT_EQ(luma(4, 58), 128);
}

// The pre-process record is kept for the dumps when the debug level or the face boxes are on.
TEST_F(FaceRestoreV2Dumps, PreProcessRecordIsKeptForTheDebugLevelOrTheFaceBoxes) {
    struct Row {
        bool enable;
        const char* debug;
        const char* boxes;
        bool kept;
    };
    // The global flag is needed in each kept case; with it, either property is enough. The last
    // row has both properties on and the flag off, and keeps nothing.
    const Row rows[] = {{true, "1", "", true}, {true, "", "1", true}, {true, "", "", false}, {false, "1", "1", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.debug) + "/" + row.boxes);
        fr::sFaceRestoreFace earlier{};
        // A record with one face is planted first. The call under test brings a list without
        // faces, so afterwards a count of 0 means it replaced the record and a count of 1 means
        // the planted one survived.
        earlier.faceID = 900;
        fr::sFaceRestoreProcessFaceInfo earlierList{};
        earlierList.faceNum = 1;
        earlierList.faces = &earlier;
        fr::sFaceRestoreInputParam before{};
        before.faceInfo = &earlierList;
        fr::backupPreProcessParams(before);
        g_PropEnableFlag = row.enable;
        property_set("persist.camera.facerestore.debug", row.debug);
        property_set("persist.camera.facerestore.drawfacerect", row.boxes);
        AlgoProcessData* r = capture({});  // no bound object: a list without faces
        fr::sFaceRestoreProcessFaceInfo faces{};
        fr::sFaceRestoreCandidPhotoParam candid{};
        fr::sFaceRestoreInputParam in{};
        in.faceInfo = &faces;
        in.candidPhotoParam = &candid;
        ASSERT_EQ(fr::faceRestoreSetPreProcessParam(r, in), 0);
        fr::sFaceRestoreProcessFaceInfo drawn{};
        fr::sFaceRestoreFace kept[10];
        // The caller provides the storage for the faces, ten entries, which is the most the backup
        // keeps.
        ASSERT_TRUE(fr::preProcessFacesForDrawing(drawn, kept));
        EXPECT_EQ(drawn.faceNum, row.kept ? 0 : 1);
    }
    g_PropEnableFlag = false;
}

// The reset's set-parameter record shows marked in the first parameter text written after it;
// that capture clears the mark, so the next one shows the same record unmarked.
TEST_F(FaceRestoreV2Dumps, SetParameterMarkIsClearedByTheTextThatShowsIt) {
    // The two values are there to be recognised in the text: setType 0 and cameraMode 3 must show
    // up in both captures, while only the mark changes.
    fr::sFaceRestoreSetParam reset{};
    reset.setType = 0;
    reset.cameraMode = 3;
    fr::keepSetParamForDump(reset);
    g_PropEnableFlag = true;
    property_set("persist.camera.facerestore.debug", "1");
    // The order of the titles matters: the first capture uses up the mark, and the second finds it
    // cleared.
    for (const char* title : {"marked", "unmarked"}) {
        SCOPED_TRACE(title);
        AlgoProcessData* r = capture({{10, 8, 30, 30}});
        r->pParamsHolder->setValue("picture_title", title);
        ASSERT_EQ(fr::faceRestoreProcessV2(r), 0);
        const std::string mark = std::string(title) == "marked" ? "1" : "0";
        EXPECT_NE(readDump(std::string(title) + "_frdump_96x64.txt")
                      .find("\n\n[preprocess]\n====sFaceRestoreSetParam\nisSetParam:" + mark + "\nsetType:0\ncameraMode:3\n"),
                  std::string::npos);
    }
    // Asks for the mark alone, with no record to fill in; after the two captures it is down.
    EXPECT_FALSE(fr::lastSetParamForDump(nullptr));
}

TEST_F(FaceRestoreV2Dumps, PreProcessBackupKeepsItsOwnMotionMapAndAtMostTenFaces) {
    g_PropEnableFlag = true;
    property_set("persist.camera.facerestore.debug", "1");
    DIZJsonParser::setJsonInts("com.tavro.diz.params.facerestore.candid.photo.enable", {1});
    AlgoProcessData* pre = another();
    pre->cameraId = 1;
    // The blob is the width and the height as 32-bit little-endian numbers, 2 and 2, followed by
    // the 2 * 2 map bytes 9, 8, 7, 6, the same values the text must show.
    frameTags(pre, 0, {vendorInt(kMotionDetectedTag, 1)}, {2, 0, 0, 0, 2, 0, 0, 0, 9, 8, 7, 6});
    fr::sFaceRestoreProcessFaceInfo faces{};
    fr::sFaceRestoreCandidPhotoParam candid{};
    fr::sFaceRestoreInputParam in{};
    in.faceInfo = &faces;
    in.candidPhotoParam = &candid;
    ASSERT_EQ(fr::faceRestoreSetPreProcessParam(pre, in), 0);
    // Without a map the later check on the backup's own copy would have nothing to prove.
    ASSERT_NE(candid.motionMap, nullptr);
    std::vector<fr::sFaceRestoreFace> many(12);
    // IDs 100 to 111 make each position recognisable: the tenth and last face kept is 109, and 110
    // and 111 must be dropped.
    for (int i = 0; i < 12; ++i) many[i].faceID = 100 + i;
    faces.faces = many.data();
    faces.faceNum = 12;
    fr::backupPreProcessParams(in);
    extra.clear();  // the pre-processed request and its motion map are gone

    fr::sFaceRestoreProcessFaceInfo drawn{};
    fr::sFaceRestoreFace kept[10];
    ASSERT_TRUE(fr::preProcessFacesForDrawing(drawn, kept));
    EXPECT_EQ(drawn.faceNum, 10);
    EXPECT_EQ(drawn.faces[9].faceID, 109);
    android::DIZFaceRestoreV2 lib;
    Image images[3];
    images[0].imageWidth = 4;
    images[0].imageHeight = 2;
    // The call's own record is left empty, so every face and motion map found in the text can come
    // only from the backup.
    fr::sFaceRestoreInputParam call{};
    fr::saveParameters(lib, "backup", images, call);
    const std::string text = readDump("backup_frdump_4x2.txt");
    EXPECT_NE(text.find("============motionMaps:\nbuf:9,8,7,6\nwidth:2\nheight:2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("============faces[9]:\nfaceID:109\n"), std::string::npos);
    EXPECT_EQ(text.find("faces[10]"), std::string::npos);
    // The backup's record in its pre-process form, its faces and candid block under their headers.
    EXPECT_TRUE(std::regex_search(text, std::regex("\n====sFaceRestoreInputParam\nzoomValue:[-0-9.]+\nisoValue:-?[0-9]+\n"
                                                   "isPreprocess:1\nisGroupPhoto:[01]\nrawBaseMode:-?[0-9]+\nisShutter:[01]\n"
                                                   "preInitModelDeblur:-?[0-9]+\nluxindex:[-0-9.]+\n"
                                                   "========faceInfo:\nfaceNum:10\n")))
        << text;
    EXPECT_NE(text.find("========candidPhotoParam:\nmotionMode:"), std::string::npos);
    // The call's own record, all zero without faces or candid parameters: only the two headers.
    EXPECT_NE(text.find("\n====sFaceRestoreInputParam\nzoomValue:0.000000\nisoValue:0\naccessMask:0\ninputImgTag:null\n"
                        "isPreprocess:0\nisGroupPhoto:0\ncropAttr:0,0,0,0,0\nrawBaseMode:0\nisShutter:0\n"
                        "isThermalLimit:0\nluxindex:0.000000\n========faceInfo:\n========candidPhotoParam:\n"),
              std::string::npos);
}

}  // namespace

namespace {

// A box paints the same colour at both depths: P010 (formats 9 and 10) in 16-bit samples, times 4,
// U before V; any other format in bytes, V before U.
TEST(FaceRestoreV2Boxes, BothDepthsPaintTheBorderAndLeaveTheMiddle) {
    constexpr int W = 40, H = 24, kStrideSamples = 48;
    // Three different bytes, so that a mix-up of luma 0x30, V 0x60 and U 0x90 changes the result.
    constexpr int kColour = 0x30 | (0x60 << 8) | (0x90 << 16);
    struct Row {
        int format;
        bool wide;
    };
    for (const Row& r : {Row{9, true}, Row{10, true}, Row{3, false}}) {
        SCOPED_TRACE(r.format);
        const int sampleBytes = r.wide ? 2 : 1;
        std::vector<uint8_t> luma(static_cast<size_t>(kStrideSamples) * H * sampleBytes, 0);
        std::vector<uint8_t> chroma(static_cast<size_t>(kStrideSamples) * H / 2 * sampleBytes, 0);
        Image image;
        image.imageWidth = W;
        image.imageHeight = H;
        image.numPlane = 2;
        image.format = r.format;
        // The plane takes its stride in bytes, 96 for the wide formats and 48 otherwise, although
        // both rows of the picture hold 48 samples.
        image.planes[0] = {W, H, kStrideSamples * sampleBytes, H, 0, 0, luma.data()};
        image.planes[1] = {W, H / 2, kStrideSamples * sampleBytes, H / 2, 0, 0, chroma.data()};
        android::facerestorev2::Rect box{9, 5, 30, 21};  // aligned to 8, 4, 28, 20
        android::facerestorev2::drawRect(image, box, 4, kColour);
        // Coordinates count samples, not bytes. A wide sample is put together from two bytes, the
        // low one first.
        auto sample = [&](const std::vector<uint8_t>& plane, int x, int y) -> int {
            const size_t at = static_cast<size_t>(y) * kStrideSamples + static_cast<size_t>(x);
            return r.wide ? plane[2 * at] | plane[2 * at + 1] << 8 : plane[at];
        };
        // Scaled by 4, 0x90 becomes 576, which no longer fits in one byte, so a painter that wrote
        // single bytes would fail here.
        const int scale = r.wide ? 4 : 1;
        // The first and the last pixel of the aligned box: its right and bottom limits, 28 and 20,
        // are not part of it, so the last one painted is (27, 19).
        EXPECT_EQ(sample(luma, 8, 4), 0x30 * scale);
        EXPECT_EQ(sample(luma, 27, 19), 0x30 * scale);
        // Chroma row 2 is luma row 4, the top edge. The same column holds U in the wide formats
        // and V in the byte format.
        EXPECT_EQ(sample(chroma, 8, 2), (r.wide ? 0x90 : 0x60) * scale);
        EXPECT_EQ(sample(chroma, 9, 2), (r.wide ? 0x60 : 0x90) * scale);
        // With a border of 4 the opening runs from 12 to 23 across and from 8 to 15 down, and this
        // point lies inside it.
        EXPECT_EQ(sample(luma, 16, 12), 0) << "the middle";
        EXPECT_EQ(sample(luma, 7, 4), 0) << "left of the box";
        EXPECT_EQ(sample(luma, 28, 12), 0) << "right of the box";
    }
}

// Without the call's face list or the library's faces the result lines are neither drawn nor
// written.
TEST(FaceRestoreV2Results, MissingRecordsDrawAndWriteNothing) {
    std::vector<uint8_t> luma(64 * 32, 7), chroma(64 * 16, 7);
    Image image{};
    image.format = 3;
    image.numPlane = 2;
    image.planes[0] = {64, 32, 64, 32, 0, 0, luma.data()};
    image.planes[1] = {64, 16, 64, 16, 0, 0, chroma.data()};
    android::facerestorev2::sFaceRestoreProcessFaceInfo faces{};
    android::facerestorev2::sFaceRestoreInputParam in{};
    // All zero: the faces pointer is null and the count 0. The null pointer is reported as an
    // error even though no face is claimed.
    android::facerestorev2::sFaceRestoreOutputParam out{};
    auto request = arcimagetest::newRequest();
    LogMasksOn masks;
    LogCapture log;
    in.faceInfo = &faces;
    android::facerestorev2::drawProcessResultInfo(request.get(), image, in, out);
    std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "outParam.faces is null!"), 1u);
    // Now both records are missing. Only the first one is reported, which shows that the call's
    // face list is checked before the library's faces and ends the function.
    in.faceInfo = nullptr;
    android::facerestorev2::dumpProcessResultInfo(image, in, out);
    // Each take returns only the lines since the previous one. Otherwise the message of the first
    // call would be counted again and the expected 0 below could not hold.
    lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "inParam.faceInfo is null!"), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "outParam.faces is null!"), 0u);
    in.faceInfo = &faces;
    android::facerestorev2::dumpProcessResultInfo(image, in, out);
    lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "outParam.faces is null!"), 1u);
    EXPECT_EQ(luma, std::vector<uint8_t>(64 * 32, 7));
}

}  // namespace
