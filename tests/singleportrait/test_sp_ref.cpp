// The reference-image portrait on a surfaceless GLES context with the preview stand-ins.
#include <cutils/properties.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZMemTraceJournal.h"
#include "LogMasks.h"
#include "RefFixture.h"
#include "singleportrait/ref/SinglePortraitRefGles.h"

using namespace spreftest;

namespace {

bool grey(const uint8_t* p) { return std::abs(p[0] - p[1]) <= 1 && std::abs(p[1] - p[2]) <= 1; }

}  // namespace

TEST_F(RefBench, BlurKeepsThePersonAndBlursTheRestIntoTheSpareTexture) {
    LogMasksOn masks;
    oneFace();
    req_->set("blur_value", "40");
    run();
    // Register, the two inits, the parameters, the frame copy, the face, the segmentation, the mask.
    for (const char* line :
         {"singlePortraitRefRegister E", "doBlurPreviewSegInit E", "doBlurPreviewInit E", "singlePortraitRefRegister X",
          "singlePortraitRefProcess E", "setBlurPreviewParam E", "init, retentionOpen: 0", "setBlurPreviewParam X",
          "doBlurPreviewSegmentProcess E", "face_num: 1, orientation: 0",
          "face[0/1]: [16 8 16 20], imageSize: [48, 36], fdDimensionW: 96 fdDimensionH: 72, scaleX: 0.500000, "
          "scaleY: 0.500000, oritation: 0",
          "onSegment E", "snapshot_width:48 snapshot_hight:36 face l:16 t:8 w:16 h:20", "onSegment X",
          "getMaskTextureBySegment E", "doBlurPreviewSegmentProcess X, result: 0", "singlePortraitRefProcess X"})
        EXPECT_EQ(log_.at("INFO", line), 1u) << line;
    for (const char* head :
         {"doBlurPreviewSegInit X, result: 0, segVersion: AiSeg stand-in 1.0.0, g_makeSize: 192, "
          "g_bokehPreviewSegHandle: 0x",
          "doBlurPreviewInit, g_bokehPreviewRenderHandle: 0x", "getMaskTextureBySegment X, result: "})
        EXPECT_EQ(log_.at("INFO", head, false), 1u) << head;
    DizBufferPlanes v;
    void* frame0 = r()->dizInputBuff[0].imageBuffer;
    ASSERT_EQ(camDizBufferLockPlanes(frame0, &v, 3, -1), 0);
    camDizBufferUnlock(frame0);
    char copied[240];
    std::snprintf(copied, sizeof copied,
                  "buffer addr0: %p, addr1: %p, format: %d, rowStride: %d, colStride: %d, srcPlanes.size: %d, "
                  "srcPlanes.allocSize: %d",
                  v.planes[0].data, v.planes[1].data, int(v.format), int(v.planes[0].rowStride),
                  int(v.planes[0].colStride), int(v.size), int(v.allocSize));
    EXPECT_EQ(log_.at("INFO", copied), 1u) << copied;
    EXPECT_EQ(log_.at("INFO", "data: 0x", false), 1u);
    EXPECT_TRUE(log_.has(", snapshot_width: 48, snapshot_height: 36, format: 0, switchMode: 0, faceOrientation: 0"));
    // Until the next segmentation the mask texture made from the last one is handed out again.
    std::vector<uint8_t> unread(192 * 192);
    const int again = android::getMaskTextureBySegment(unread.data(), 1);
    EXPECT_NE(first("libBokehPre", "maskTexture size=192x192 flag=1 texture=" + std::to_string(again)), "");
    android::singlePortraitRefUnregister(r());
    EXPECT_EQ(log_.at("INFO", "singlePortraitRefUnregister E"), 1u);
    EXPECT_EQ(log_.at("INFO", "singlePortraitRefUnregister X"), 1u);
    EXPECT_EQ(count("libBokehPre", "param id=6 value=0"), 1);
    EXPECT_EQ(count("libBokehPre", "param id=0 value=0.4"), 1);
    EXPECT_EQ(count("libBokehPre", "init size=48x36 mask=192x192"), 1);
    // The segmentation is initialised with its model and configuration files at the reference size.
    EXPECT_EQ(count("libaiseg", "init model=/odm/etc/camera/singleblur/personseg.bin size=48x36 "
                                "config=/odm/etc/camera/singleblur/preview_seg.json "),
              1);
    // The detection frame is twice the image: the face is halved; NV21 at the reference size.
    EXPECT_NE(first("libaiseg", "execute format=0 size=48x36 orientation=0 switch=0 faces=1 face0=-1,16,8,16,20"), "");
    EXPECT_EQ(count("libBokehPre", "maskTexture size=192x192"), 1);
    // The current texture with the mask texture, no further textures, into the spare one.
    EXPECT_NE(first("libBokehPre", "process in=" + std::to_string(in_) + " mask=" + std::to_string(again) +
                                       " a=-1 b=-1 out=" + std::to_string(out_) + " "),
              "");
    ASSERT_EQ(r()->refTextureIn, out_);
    ASSERT_EQ(r()->refTextureOut, in_);
    const std::vector<uint8_t> px = current();
    ASSERT_EQ(px.size(), input_.size());
    // Face 0's ellipse is kept, the corners are averaged.
    EXPECT_EQ(std::vector<uint8_t>(at(px, 24, 18), at(px, 24, 18) + 4), std::vector<uint8_t>(at(input_, 24, 18), at(input_, 24, 18) + 4));
    EXPECT_GT(at(px, 1, 1)[0], 60);
    EXPECT_LT(at(px, 1, 1)[0], 190);
    EXPECT_GT(at(px, 46, 34)[0], 60);
    EXPECT_LT(at(px, 46, 34)[0], 190);
}

TEST_F(RefBench, ColourRetentionGreysTheBackgroundOfADownscaledReadBack) {
    LogMasksOn masks;
    oneFace();
    req_->set("single_portrait_effect_mode", "1");
    req_->set("blur_value", "40");
    run();
    for (const char* line : {"init, retentionOpen: 1", "doAIColorPortraitSegmentProcess E", "face_num: 1, orientation: 0",
                             "doAIColorPortraitSegmentProcess X, result: 0"})
        EXPECT_EQ(log_.at("INFO", line), 1u) << line;
    EXPECT_EQ(count("libBokehPre", "param id=6 value=1"), 1);
    EXPECT_EQ(count("libBokehPre", "param id=0 "), 0);
    EXPECT_EQ(count("libBokehPre", "copy source=" + std::to_string(in_)), 1);
    EXPECT_EQ(count("libBokehPre", "size=192x192 flag=0"), 1);
    EXPECT_EQ(count("libaiseg", "execute format=1 size=192x192 orientation=0 switch=1 faces=1 face0=0,0,0,0,0"), 1);
    // The input is copied into a texture of the reference size, that one shrunk into the small
    // one and rendered; both work textures are gone afterwards.
    auto word = [](const std::string& line, const std::string& key) {
        const size_t at = line.find(key);
        return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + key.size());
    };
    const int copyTex = word(first("libBokehPre", "copy source="), "target=");
    const std::string resize = first("libBokehPre", "resize source=");
    EXPECT_EQ(word(resize, "source="), copyTex);
    const int smallTex = word(resize, "target=");
    EXPECT_NE(first("libBokehPre", "process in=" + std::to_string(copyTex) + " "), "");
    for (const int t : {copyTex, smallTex}) {
        EXPECT_GT(t, 0);
        EXPECT_NE(t, in_);
        EXPECT_NE(t, out_);
        EXPECT_EQ(glIsTexture(static_cast<GLuint>(t)), GL_FALSE) << t;
    }
    ASSERT_EQ(r()->refTextureIn, out_);
    const std::vector<uint8_t> px = current();
    ASSERT_EQ(px.size(), input_.size());
    EXPECT_TRUE(grey(at(px, 0, 0)));
    EXPECT_TRUE(grey(at(px, 47, 35)));
    EXPECT_FALSE(grey(at(px, 24, 18)));
    EXPECT_EQ(at(px, 24, 18)[1], 100);
}

// A colour render without its read-back (1) or its mask (2) renders the copy without a mask and
// keeps neither buffer.
TEST_F(RefBench, AColourRenderWithoutItsBuffersRendersWithoutAMaskAndKeepsNone) {
    LogMasksOn masks;
    oneFace();
    req_->set("single_portrait_effect_mode", "1");
    ASSERT_EQ(android::singlePortraitRefRegister(r()), 0);
    const size_t native = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    for (const int nth : {1, 2}) {
        SCOPED_TRACE(nth);
        standin_journal_clear("libBokehPre");
        standin_journal_clear("libaiseg");
        r()->refTextureIn = in_;
        r()->refTextureOut = out_;
        const size_t ends = log_.at("INFO", "doAIColorPortraitSegmentProcess X, result: 0");
        DIZMemTrace::failNthAllocation(nth, DIZMemTrace::Kind::Native);
        EXPECT_EQ(android::singlePortraitRefProcess(r()), 0);
        DIZMemTrace::clearFaults();
        EXPECT_EQ(count("libaiseg", "execute"), 0);
        const std::string render = first("libBokehPre", "process in=");
        EXPECT_NE(render.find(" mask=-1 a=-1 b=-1 out=" + std::to_string(out_) + " "), std::string::npos) << render;
        EXPECT_EQ(r()->refTextureIn, out_);
        EXPECT_EQ(r()->refTextureOut, in_);
        EXPECT_EQ(log_.at("INFO", "doAIColorPortraitSegmentProcess X, result: 0"), ends + 1);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, native) << DIZMemTrace::report();
    }
}

// Buffers the blur cannot get: the mask, then the frame copy.
TEST_F(RefBench, TheBlurSaysWhichBufferItCouldNotGet) {
    oneFace();
    ASSERT_EQ(android::singlePortraitRefRegister(r()), 0);
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(android::singlePortraitRefProcess(r()), 0);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(log_.at("ERROR", "malloc segMask faild!!!"), 1u);
    DIZMemTrace::failNthAllocation(2, DIZMemTrace::Kind::Native);
    EXPECT_EQ(android::singlePortraitRefProcess(r()), 0);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(log_.at("ERROR", "Allocate memory for copy base frame fail!"), 1u);
    // The frame locked for the copy is unlocked again, without a fence.
    void* frame0 = r()->dizInputBuff[0].imageBuffer;
    EXPECT_EQ(DizHostBuffers::lockCount(frame0), 0);
    EXPECT_EQ(DizHostBuffers::lastUnlockFence(frame0), 0);
}

// Without "blur_value" (0) the render is set to no blur; without the dump switch nothing is dumped.
TEST_F(RefBench, APlainRunSetsNoBlurAndDumpsNothing) {
    oneFace();
    StandinRoot::mkdirs(root_.root() + "/sdcard/Android/data/com.tavro.camera/files/spdebug/selfbokeh");
    req_->set("picture_title", "IMG_1");
    g_PropEnableFlag = true;
    run();
    g_PropEnableFlag = false;
    EXPECT_EQ(count("libBokehPre", "param id=6 value=0"), 1);
    EXPECT_EQ(count("libBokehPre", "param id=0 "), 1);
    const std::string blur = first("libBokehPre", "param id=0 ");
    EXPECT_EQ(blur.substr(blur.find("value=")), "value=0") << blur;
    struct stat st{};
    EXPECT_NE(::stat((root_.root() + "/sdcard/Android/data/com.tavro.camera/files/spdebug/selfbokeh/IMG_1_48x36_ref_in.bmp")
                         .c_str(),
                     &st),
              0);
}

TEST_F(RefBench, WithoutAFaceNothingIsSegmentedIntoTheColourRender) {
    req_->set("single_portrait_effect_mode", "1");
    run();
    EXPECT_EQ(count("libaiseg", "execute"), 0);
    EXPECT_EQ(count("libBokehPre", "process in=") , 1);
    EXPECT_NE(first("libBokehPre", "mask=-1"), "");
    EXPECT_TRUE(logged("no face!!!"));
    EXPECT_TRUE(grey(at(current(), 24, 18)));
}

// A first face without width or without height is no face to segment for the colour render.
class RefFlatFace : public RefBench, public ::testing::WithParamInterface<Face> {};

TEST_P(RefFlatFace, IsNotSegmentedIntoTheColourRender) {
    faces({GetParam()}, 2 * kRefW, 2 * kRefH);
    req_->set("single_portrait_effect_mode", "1");
    run();
    EXPECT_EQ(count("libaiseg", "execute"), 0);
    EXPECT_EQ(count("libBokehPre", "process in="), 1);
}

INSTANTIATE_TEST_SUITE_P(WidthOrHeightZero, RefFlatFace,
                         ::testing::Values(Face{32, 16, 0, 40}, Face{32, 16, 32, 0}));

TEST_F(RefBench, OnlyQuickJpegVersionTwoRegistersAndRenders) {
    oneFace();
    // Version 1, and no version (which reads as 1).
    for (const char* version : {"1", ""}) {
        SCOPED_TRACE(version);
        req_->set("quick_jpeg_version", version);
        run();
        EXPECT_TRUE(journal("libaiseg").empty());
        EXPECT_TRUE(journal("libBokehPre").empty());
        EXPECT_EQ(r()->refTextureIn, in_);
    }
    // No request: nothing done.
    EXPECT_EQ(android::singlePortraitRefRegister(nullptr), 0);
    EXPECT_EQ(android::singlePortraitRefProcess(nullptr), 0);
    EXPECT_TRUE(journal("libaiseg").empty());
    // Registered under version 2, then unregistered under version 1: everything is released.
    req_->set("quick_jpeg_version", "2");
    ASSERT_EQ(android::singlePortraitRefRegister(r()), 0);
    req_->set("quick_jpeg_version", "1");
    EXPECT_EQ(android::singlePortraitRefUnregister(r()), 0);
    EXPECT_EQ(standin_handle_count("libaiseg"), 0);
    EXPECT_EQ(standin_handle_count("libBokehPre"), 0);
}

// Only -1 keeps the names: any other status, 1026 (invalid binding) too, hands the result on.
TEST_F(RefBench, TexturesChangePlacesUnlessTheRenderFails) {
    oneFace();
    const struct {
        int status;
        bool exchanged;
    } rows[] = {
        {0, true},
        {-1, false},
        {1026, true},
    };
    ASSERT_EQ(android::singlePortraitRefRegister(r()), 0);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.status);
        root_.writeControl("libBokehPre", "{\"status\": {\"bokehPreview_process\": " + std::to_string(row.status) + "}}");
        r()->refTextureIn = in_;
        r()->refTextureOut = out_;
        EXPECT_EQ(android::singlePortraitRefProcess(r()), 0);
        EXPECT_EQ(r()->refTextureIn, row.exchanged ? out_ : in_);
        EXPECT_EQ(r()->refTextureOut, row.exchanged ? in_ : out_);
        EXPECT_EQ(logged("nativeBokehPreviewProcess faild!!! result = " + std::to_string(row.status)), !row.exchanged);
    }
    // Each process segments anew, so each makes its own mask texture.
    EXPECT_EQ(count("libBokehPre", "maskTexture size="), 3);
}

// A mask texture the render makes but answers non-zero for is handed to this process only: it is
// not kept, so the next request makes its own.
TEST_F(RefBench, AMaskTextureTheRenderRefusesIsUsedOnceAndNotKept) {
    LogMasksOn masks;
    oneFace();
    root_.writeControl("libBokehPre", "{\"mask_texture_status\": 4}");
    run();
    const std::string made = first("libBokehPre", "maskTexture size=192x192 flag=1 texture=");
    ASSERT_NE(made, "");
    const std::string tex = made.substr(made.rfind('=') + 1);
    EXPECT_EQ(log_.at("INFO", "getMaskTextureBySegment X, result: " + tex + ", maskTexture: 0"), 1u);
    EXPECT_NE(first("libBokehPre", "process in=" + std::to_string(in_) + " mask=" + tex + " "), "");
    std::vector<uint8_t> mask(192 * 192);
    EXPECT_NE(android::getMaskTextureBySegment(mask.data(), 1), std::stoi(tex));
    EXPECT_EQ(count("libBokehPre", "maskTexture size="), 2);
    // A refusal that leaves the texture argument alone gives the preset 0.
    root_.writeControl("libBokehPre", "{\"mask_texture_status\": 4, \"mask_texture_untouched\": 1}");
    EXPECT_EQ(android::getMaskTextureBySegment(mask.data(), 1), 0);
    EXPECT_EQ(log_.at("INFO", "getMaskTextureBySegment X, result: 0, maskTexture: 0"), 1u);
}

TEST_F(RefBench, AFailedSegmentationInitLeavesThePathDisabled) {
    oneFace();
    root_.writeControl("libaiseg", "{\"fail_init\": -3}");
    run();
    EXPECT_TRUE(logged("doBlurPreviewInit X, Bokeh preview seg init faild!!!"));
    EXPECT_TRUE(logged("Bokeh preview seg init faild!!!"));
    EXPECT_TRUE(journal("libBokehPre").empty());
    EXPECT_EQ(r()->refTextureIn, in_);
    // No render was bound: the mask texture cannot be made.
    uint8_t mask[4] = {};
    LogMasksOn masks;
    EXPECT_EQ(android::getMaskTextureBySegment(mask, 1), -1);
    EXPECT_EQ(log_.at("ERROR", "malloc pFuncHandle faild!!!"), 1u);
}

TEST_F(RefBench, ASecondRegisterReleasesTheFirst) {
    ASSERT_EQ(android::singlePortraitRefRegister(r()), 0);
    ASSERT_EQ(android::singlePortraitRefRegister(r()), 0);
    EXPECT_EQ(standin_handle_count("libaiseg"), 1);
    EXPECT_EQ(standin_handle_count("libBokehPre"), 1);
    EXPECT_EQ(count("libBokehPre", "bokehPreview_destory"), 1);
    EXPECT_EQ(count("libaiseg", "segUnInitCPP"), 1);
}

// The side the library writes back sizes the render's mask, also above the stand-in's own cap.
TEST_F(RefBench, TheLibrarysMaskSideIsUsed) {
    oneFace();
    const struct {
        int side;
        int used;
    } rows[] = {{64, 64}, {2048, 2048}, {-5, 1}};
    for (const auto& row : rows) {
        const int used = row.used;
        SCOPED_TRACE(row.side);
        standin_journal_clear("libBokehPre");
        root_.writeControl("libaiseg", "{\"mask_side\": " + std::to_string(row.side) + "}");
        run();
        EXPECT_EQ(android::singlePortraitRefMaskSide(), used);
        const std::string side = std::to_string(used) + "x" + std::to_string(used);
        EXPECT_EQ(count("libBokehPre", "init size=48x36 mask=" + side), 1);
        EXPECT_EQ(count("libBokehPre", "maskTexture size=" + side), 1);
        EXPECT_EQ(android::singlePortraitRefUnregister(r()), 0);
    }
    root_.writeControl("libaiseg", "{\"mask_side\": 192}");
    run();
}

TEST_F(RefBench, AFrameOfAnotherSizeIsNotSegmented) {
    oneFace();
    req_->set("host_ref_buffer_size", "[40, 30]");
    run();
    EXPECT_TRUE(logged("singlePortraitCopyBaseFrame: frame 48x36 is not the reference size 40x30"));
    EXPECT_EQ(count("libaiseg", "execute"), 0);
    EXPECT_NE(first("libBokehPre", "mask=-1"), "");
    void* frame0 = r()->dizInputBuff[0].imageBuffer;
    EXPECT_EQ(DizHostBuffers::totalLocks(frame0), 1);
    EXPECT_EQ(DizHostBuffers::lockCount(frame0), 0);
    EXPECT_EQ(DizHostBuffers::lastUnlockFence(frame0), 0);
}

// After the unregister no render is bound: both modes say so, call no library and keep the
// textures where they are.
TEST_F(RefBench, AProcessAfterTheUnregisterRendersNothing) {
    oneFace();
    run();
    android::singlePortraitRefUnregister(r());
    for (const char* mode : {"0", "1"}) {
        SCOPED_TRACE(mode);
        req_->set("single_portrait_effect_mode", mode);
        standin_journal_clear("libBokehPre");
        standin_journal_clear("libaiseg");
        const int32_t current = r()->refTextureIn, spare = r()->refTextureOut;
        LogMasksOn masks;
        log_.clear();
        EXPECT_EQ(android::singlePortraitRefProcess(r()), 0);
        EXPECT_EQ(log_.at("ERROR", "malloc pFuncHandle faild!!!"), 2u);
        EXPECT_EQ(log_.at("INFO", "singlePortraitRefProcess X"), 1u);
        EXPECT_EQ(count("libBokehPre", ""), 0);
        EXPECT_EQ(count("libaiseg", ""), 0);
        EXPECT_EQ(r()->refTextureIn, current);
        EXPECT_EQ(r()->refTextureOut, spare);
    }
}

TEST_F(RefBench, FaceRecordsAreClampedScaledAndOriented) {
    const struct {
        const char* what;
        uint32_t reported, fdW, fdH;
        uint32_t faceNum, left, top, width, height;
    } rows[] = {
        {"twelve faces", 12, 96, 72, 10, 16, 8, 16, 20},
        {"no detection width", 1, 0, 72, 1, 32, 16, 32, 40},
        {"no detection height", 1, 96, 0, 1, 32, 16, 32, 40},
        {"detection frame 1 wide", 1, 1, 72, 1, 1536, 8, 1536, 20},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        req_ = std::make_unique<facetest::FaceRequest>(1, kRefW, kRefH);
        req_->set("quick_jpeg_version", "2");
        req_->set("host_ref_buffer_size", "[48, 36]");
        ASSERT_EQ(android::singlePortraitRefRegister(r()), 0);
        faces(std::vector<Face>(10, Face{32, 16, 32, 40}), row.fdW, row.fdH, row.reported, 3);
        android::TZ_BLUR_PREVIEW_FACEINFO info;
        android::prepareBlurPreviewFaceInfo(r(), &info);
        EXPECT_EQ(info.faceNum, row.faceNum);
        EXPECT_EQ(info.faceRects[row.faceNum - 1][0], row.left);
        EXPECT_EQ(info.faceRects[row.faceNum - 1][1], row.top);
        EXPECT_EQ(info.faceRects[row.faceNum - 1][2], row.width);
        EXPECT_EQ(info.faceRects[row.faceNum - 1][3], row.height);
        EXPECT_EQ(info.orientation, 3);
    }
    const int platform = android::getPlatform();
    android::setPlatform(2);
    android::TZ_BLUR_PREVIEW_FACEINFO info;
    android::prepareBlurPreviewFaceInfo(r(), &info);
    EXPECT_EQ(info.orientation, 1);
    for (const auto& [jpeg, code] : {std::pair{90, 2}, {180, 4}, {270, 8}, {45, 1}}) {
        req_->add<int32_t>(ANDROID_JPEG_ORIENTATION, {jpeg});
        android::prepareBlurPreviewFaceInfo(r(), &info);
        EXPECT_EQ(info.orientation, code) << jpeg;
    }
    android::setPlatform(platform);
}

// The face record and, on the second platform, the JPEG orientation are the base frame's: the
// record's baseFrameIndex, not the host's metaIndex nor frame 0.
TEST_F(RefBench, FacesAndOrientationAreTheBaseFramesOnes) {
    req_ = std::make_unique<facetest::FaceRequest>(3, kRefW, kRefH);
    req_->set("quick_jpeg_version", "2");
    req_->set("host_ref_buffer_size", "[48, 36]");
    ASSERT_EQ(android::singlePortraitRefRegister(r()), 0);
    r()->metaIndex = 1;
    r()->baseFrameIndex = 2;
    faces({{8, 8, 8, 8}, {20, 8, 8, 8}}, 96, 72, 0, 1, 0);
    faces({{8, 8, 8, 8}, {20, 8, 8, 8}, {30, 8, 8, 8}}, 96, 72, 0, 2, 1);
    faces({{32, 16, 32, 40}}, 96, 72, 0, 3, 2);
    android::TZ_BLUR_PREVIEW_FACEINFO info;
    android::prepareBlurPreviewFaceInfo(r(), &info);
    EXPECT_EQ(info.faceNum, 1u);
    EXPECT_EQ(info.faceRects[0][0], 16u);
    EXPECT_EQ(info.faceRects[0][1], 8u);
    EXPECT_EQ(info.orientation, 3);
    const int platform = android::getPlatform();
    android::setPlatform(2);
    req_->add<int32_t>(ANDROID_JPEG_ORIENTATION, {90}, 0);
    req_->add<int32_t>(ANDROID_JPEG_ORIENTATION, {180}, 1);
    req_->add<int32_t>(ANDROID_JPEG_ORIENTATION, {270}, 2);
    android::prepareBlurPreviewFaceInfo(r(), &info);
    EXPECT_EQ(info.orientation, 8);
    android::setPlatform(platform);
}

TEST_F(RefBench, DumpsTheTexturesAsBitmapsWhenSwitchedOn) {
    oneFace();
    StandinRoot::mkdirs(root_.root() + "/sdcard/Android/data/com.tavro.camera/files/spdebug/selfbokeh");
    req_->set("picture_title", "IMG_1");
    g_PropEnableFlag = true;
    property_set("persist.camera.diz.ref.blur.preview.dumpenable", "1");
    run();
    property_set("persist.camera.diz.ref.blur.preview.dumpenable", "");
    g_PropEnableFlag = false;
    const std::string dir = root_.root() + "/sdcard/Android/data/com.tavro.camera/files/spdebug/selfbokeh/";
    for (const char* name : {"IMG_1_48x36_ref_in.bmp", "IMG_1_48x36_ref_out.bmp"}) {
        SCOPED_TRACE(name);
        struct stat st{};
        ASSERT_EQ(::stat((dir + name).c_str(), &st), 0);
        EXPECT_EQ(st.st_size, 54 + 36 * 48 * 3);
    }
    // The input dump holds the input: the last row of the buffer is the first row of the image.
    std::ifstream in(dir + "IMG_1_48x36_ref_in.bmp", std::ios::binary);
    std::vector<uint8_t> bmp((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bmp.size(), 60u);
    const size_t top = 54 + static_cast<size_t>(35) * 48 * 3;
    EXPECT_EQ(bmp[top], 50);
    EXPECT_EQ(bmp[top + 1], 100);
    EXPECT_EQ(bmp[top + 2], 20);
    // The output dump holds the rendered texture, not the input.
    std::ifstream out(dir + "IMG_1_48x36_ref_out.bmp", std::ios::binary);
    EXPECT_NE(std::vector<uint8_t>((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>()), bmp);
}

TEST(RefBitmap, RowsArePaddedToFourBytesBottomUp) {
    StandinRoot root;
    dizfs::setDeviceRoot(root.root());
    std::vector<uint8_t> rgba(5 * 2 * 4);
    for (size_t i = 0; i < 10; ++i) {
        rgba[4 * i] = static_cast<uint8_t>(i);
        rgba[4 * i + 1] = 100;
        rgba[4 * i + 2] = 200;
    }
    StandinRoot::mkdirs(root.root() + "/sdcard");
    android::refgles::saveSinglePortraitBitmap(5, 2, rgba.data(), "/sdcard/small.bmp");
    std::ifstream in(root.root() + "/sdcard/small.bmp", std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(b.size(), 86u);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[2], 86);
    EXPECT_EQ(b[10], 54);
    EXPECT_EQ(b[18], 5);
    EXPECT_EQ(b[22], 2);
    EXPECT_EQ(b[28], 24);
    // Reserved words zero, 40-byte information header, one plane, nothing else set.
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 6, b.begin() + 10), std::vector<uint8_t>(4, 0));
    EXPECT_EQ(b[14], 40);
    EXPECT_EQ(b[26], 1);
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 30, b.begin() + 54), std::vector<uint8_t>(24, 0));
    // First stored row: image row 1 (pixels 5..9), B G R, one pad byte.
    EXPECT_EQ(b[54], 200);
    EXPECT_EQ(b[55], 100);
    EXPECT_EQ(b[56], 5);
    EXPECT_EQ(b[69], 0);
    EXPECT_EQ(b[70], 200);
    EXPECT_EQ(b[72], 0);
    // One pixel wide: three bytes and one pad byte a row.
    const std::vector<uint8_t> column = {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255};
    android::refgles::saveSinglePortraitBitmap(1, 3, column.data(), "/sdcard/column.bmp");
    std::ifstream col(root.root() + "/sdcard/column.bmp", std::ios::binary);
    const std::vector<uint8_t> c((std::istreambuf_iterator<char>(col)), std::istreambuf_iterator<char>());
    ASSERT_EQ(c.size(), 66u);
    EXPECT_EQ(c[2], 66);
    EXPECT_EQ(c[18], 1);
    EXPECT_EQ(c[22], 3);
    EXPECT_EQ(std::vector<uint8_t>(c.begin() + 54, c.end()), (std::vector<uint8_t>{9, 8, 7, 0, 6, 5, 4, 0, 3, 2, 1, 0}));
}

// The lowest descriptor number free now: one left open by a call shows as a higher number.
int freeDescriptor() {
    const int fd = ::open("/dev/null", O_RDONLY);
    ::close(fd);
    return fd;
}

// A path that cannot be opened, or no buffer for the pixels: the line says which, no descriptor
// or buffer is kept, nothing is written.
TEST(RefBitmap, AFailedOpenOrBufferWritesNothingAndKeepsNothing) {
    StandinRoot root;
    dizfs::setDeviceRoot(root.root());
    StandinRoot::mkdirs(root.root() + "/sdcard");
    const std::vector<uint8_t> rgba(5 * 2 * 4, 7);
    LogMasksOn masks;
    standintest::KeptLog log;
    const int fd = freeDescriptor();
    const size_t buffers = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    android::refgles::saveSinglePortraitBitmap(5, 2, rgba.data(), "/sdcard/none/small.bmp");
    EXPECT_EQ(log.at("ERROR", "fopen failed!!!"), 1u);
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    android::refgles::saveSinglePortraitBitmap(5, 2, rgba.data(), "/sdcard/small.bmp");
    DIZMemTrace::clearFaults();
    EXPECT_EQ(log.at("ERROR", "malloc failed!!!"), 1u);
    EXPECT_EQ(log.at("INFO", "saveBitmap finish, fileName: /sdcard/small.bmp", false), 0u);
    EXPECT_EQ(freeDescriptor(), fd);
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, buffers);
    struct stat st{};
    if (::stat((root.root() + "/sdcard/small.bmp").c_str(), &st) == 0) EXPECT_EQ(st.st_size, 0);
}

// Fills frame 0 (8-bit NV21 or a P010 form) with a pattern and gives the journal line of the tight
// NV21 block the segmentation is to get: the high byte of each P010 sample, chroma V before U.
std::string filledFrameAsNV21(void* frame, bool wide) {
    std::vector<uint8_t> expect(static_cast<size_t>(kRefW) * kRefH * 3 / 2);
    for (int plane = 0; plane < 2; ++plane) {
        const int rows = plane == 0 ? kRefH : kRefH / 2;
        for (int y = 0; y < rows; ++y) {
            uint8_t* row = DizHostBuffers::planeRow(frame, plane, static_cast<uint32_t>(y));
            uint8_t* out = &expect[static_cast<size_t>(plane * kRefH + y) * kRefW];
            for (int x = 0; x < kRefW; ++x) {
                const uint8_t v = static_cast<uint8_t>(x * 3 + y * 5 + plane * 100);
                if (!wide) {
                    row[x] = v;
                    out[x] = v;
                    continue;
                }
                row[2 * x] = 0x3f;  // low bits, dropped
                row[2 * x + 1] = v;
                out[plane == 0 ? x : x ^ 1] = v;  // U,V pairs become V,U
            }
        }
    }
    static const char kHex[] = "0123456789abcdef";
    std::string hex = "record nv21 " + std::to_string(expect.size()) + " ";
    for (uint8_t b : expect) hex += {kHex[b >> 4], kHex[b & 15]};
    return hex;
}

// The blur segments frame 0 as one tight NV21 block: padded rows are dropped, a P010 frame (both
// codes) is converted.
class RefFrameCopy : public RefBench, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t frameFormat() const override { return GetParam(); }
};

TEST_P(RefFrameCopy, SegmentsFrameZeroAsTightNV21) {
    oneFace();
    const std::string hex = filledFrameAsNV21(r()->dizInputBuff[0].imageBuffer, GetParam() != DIZ_FMT_NV21);
    DIZMemTrace::clearReleased();
    run();
    EXPECT_EQ(count("libaiseg", "record nv21 "), 1);
    EXPECT_EQ(first("libaiseg", "record nv21 "), hex);
    // The copy is one block of width x height x 3 / 2 bytes, freed after the segmentation.
    size_t copies = 0;
    for (const DIZMemTrace::Allocation& a : DIZMemTrace::releasedList(DIZMemTrace::Kind::Native))
        copies += a.file == "VimoSinglePortraitRef.cpp" && a.size == size_t{kRefW} * kRefH * 3 / 2;
    EXPECT_EQ(copies, 1u);
    // Locked for the copy with usage 51, and unlocked again.
    void* frame0 = r()->dizInputBuff[0].imageBuffer;
    EXPECT_EQ(DizHostBuffers::lastLockUsage(frame0), 51u);
    EXPECT_EQ(DizHostBuffers::lastLockFence(frame0), -1);
    EXPECT_EQ(DizHostBuffers::totalLocks(frame0), 1);
    EXPECT_EQ(DizHostBuffers::lockCount(frame0), 0);
    EXPECT_EQ(DizHostBuffers::lastUnlockFence(frame0), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, RefFrameCopy,
                         ::testing::Values(uint32_t{DIZ_FMT_NV21}, uint32_t{DIZ_FMT_P010}, uint32_t{DIZ_FMT_P010_QC}));

// Unpadded NV21 frames: one block when the chroma plane follows the luma, else row by row with
// each plane's own stride.
TEST_F(RefBench, UnpaddedFramesAreCopiedPlaneByPlane) {
    oneFace();
    struct Row {
        const char* what;
        int64_t gap;
        uint32_t chromaStride;
    };
    for (const Row& row : {Row{"planes adjoin", 0, 0}, {"a gap before the chroma", 64, 0},
                           {"a wider chroma stride", 64, 80}}) {
        SCOPED_TRACE(row.what);
        standin_journal_clear("libaiseg");
        DizHostBufferSpec spec;
        spec.format = DIZ_FMT_NV21;
        spec.width = kRefW;
        spec.height = kRefH;
        spec.rowStride = kRefW;
        spec.scanline = kRefH;
        spec.planeGap = row.gap;
        spec.chromaRowStride = row.chromaStride;
        void* tight = DizHostBuffers::create(spec, "test", __LINE__);
        ASSERT_NE(tight, nullptr);
        void* own = r()->dizInputBuff[0].imageBuffer;
        r()->dizInputBuff[0].imageBuffer = tight;
        const std::string hex = filledFrameAsNV21(tight, false);
        run();
        r()->dizInputBuff[0].imageBuffer = own;
        DIZMemTrace::HardwareBuff::release(tight, "test", __LINE__);
        EXPECT_EQ(first("libaiseg", "record nv21 "), hex);
        android::singlePortraitRefUnregister(r());
    }
}
