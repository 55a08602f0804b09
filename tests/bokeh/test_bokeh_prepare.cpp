// Preparation of a generation-0 bokeh capture without the vendor library: frame indexes, image
// records, the index checks against the frames, faces, the focus rectangle, blur strength and
// the per-capture switches.
#include <gtest/gtest.h>

#include <cutils/properties.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "BokehCaptureFixture.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "bokeh/v0/bokeh/VimvAridoDenoise.h"
#include "bokeh/v0/bokeh/VimvAridoMdEngine.h"
#include "bokeh/v0/bokeh/VimvAridoProcess.h"

namespace {

using namespace android;
using bokehtest::StereoCapture;

class BokehPrepare : public ::testing::Test {
protected:
    void SetUp() override {
        DIZJsonParser::clearJsonValues();
        std::memset(static_cast<void*>(&ctx), 0, sizeof(ctx));
    }
    void TearDown() override { DIZJsonParser::clearJsonValues(); }

    // Locks the capture's frames into planes (unlocked by unlock()).
    std::vector<DizBufferPlanes> lock(StereoCapture& c) {
        std::vector<DizBufferPlanes> frames(static_cast<size_t>(c.get()->frameNum));
        for (int i = 0; i < c.get()->frameNum; ++i) {
            camDizBufferLockPlanes(c.get()->dizInputBuff[i].imageBuffer, &frames[static_cast<size_t>(i)], 0x33, -1);
        }
        return frames;
    }
    void unlock(StereoCapture& c) {
        for (int i = 0; i < c.get()->frameNum; ++i) camDizBufferUnlock(c.get()->dizInputBuff[i].imageBuffer, nullptr);
    }

    Vbokeh ctx;
};

TEST_F(BokehPrepare, FrameIndexesByModeAndEngine) {
    struct Case {
        int frames, debugMode;
        bool hdr;
        int select, offsetArg, offsetParam;
    } cases[] = {
        {6, 0, false, 0, 3, 3}, {6, 6, false, 0, 4, 4}, {6, 3, false, 0, 1, 1},
        {6, 9, false, 0, 2, 1}, {10, 0, true, 0, 5, 5}, {2, 11, false, 0, 1, 1},
    };
    for (const Case& c : cases) {
        AlgoProcessData request;
        request.frameNum = c.frames;
        ctx.param.debugMode = c.debugMode;
        ctx.param.isHdr = c.hdr;
        ctx.param.frameSelect = 0;
        int offset = -1;
        bokehConfigIndex(&ctx, &request, offset);
        EXPECT_EQ(ctx.param.frameSelect, c.select) << c.frames << " " << c.debugMode;
        EXPECT_EQ(offset, c.offsetArg) << c.frames << " " << c.debugMode;
        EXPECT_EQ(ctx.param.slaveOffset, c.offsetParam) << c.frames << " " << c.debugMode;
    }
}

TEST_F(BokehPrepare, ImageRecordsFollowTheFormat) {
    EXPECT_EQ(formatVimoTvArido(17), 0);
    EXPECT_EQ(formatVimoTvArido(35), 1);
    EXPECT_EQ(formatVimoTvArido(54), 0);
    for (uint32_t format : {17u, 35u}) {
        DizBufferPlanes planes;
        planes.format = format;
        planes.width = 64;
        planes.height = 48;
        uint8_t y = 0, c1 = 0, c2 = 0;
        planes.planes[0] = {&y, 48, 64, 1};
        planes.planes[1].data = &c1;
        planes.planes[2].data = &c2;
        image_data_t image;
        std::memset(static_cast<void*>(&image), 0xAB, sizeof(image));
        bokehInitImageData(&image, planes);
        EXPECT_EQ(image.meta.face_num, 0);
        EXPECT_EQ(image.imageFormat, format == 35 ? 1 : 0);
        EXPECT_EQ(image.stride, 64);
        EXPECT_EQ(image.scanline, 48);
        EXPECT_EQ(image.U, format == 35 ? &c1 : &c2);
        EXPECT_EQ(image.V, format == 35 ? &c2 : &c1);
    }
    EXPECT_TRUE(isSimulateMode(3));
    EXPECT_TRUE(isSimulateMode(11));
    EXPECT_FALSE(isSimulateMode(5));
    EXPECT_FALSE(isSimulateMode(10));
}

TEST_F(BokehPrepare, MasterAndSlaveFramesByCapture) {
    struct Case {
        const char* feature;
        int frames, master, slave;
    } cases[] = {
        {"1", 6, 0, 3},
        {"10", 10, 2, 7},  // the low-light HDR's result lands on the third frame
    };
    LogMasksOn masks;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.feature);
        LogCapture log;
        StereoCapture c(k.frames);
        c.meta().set("capture_feature_type", k.feature);
        BokehMetaData meta{};
        ASSERT_EQ(bokehInitMetaData(c.get(), &meta), 0);
        std::memset(static_cast<void*>(&ctx), 0, sizeof(ctx));
        bokehSetupParameters(&ctx, c.get(), &meta);
        std::vector<DizBufferPlanes> frames = lock(c);
        ASSERT_EQ(fillBokehImageInfo(&ctx, c.get(), &meta, frames), 0);
        EXPECT_EQ(ctx.param.frameSelect, k.master);
        EXPECT_EQ(ctx.master.Y, frames[static_cast<size_t>(k.master)].planes[0].data);
        EXPECT_EQ(ctx.slave.Y, frames[static_cast<size_t>(k.slave)].planes[0].data);
        EXPECT_EQ(ctx.output.Y, frames[0].planes[0].data);
        EXPECT_EQ(ctx.output.V, frames[0].planes[1].data);
        // NV21 128 x 96 frames in rows of 144 over 104 lines; the index is logged before the
        // low-light engine moves it.
        const std::vector<LogLine> lines = log.take();
        const std::string slaveOffset = std::to_string(k.frames / 2);
        EXPECT_EQ(linesAt(lines, "INFO", "frame_select_0"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "masterIndex:0"), 1u) << "camera record 0 is the master";
        EXPECT_EQ(linesAt(lines, "DEBUG",
                          "masterInputBuffIndex:" + std::to_string(k.master) +
                              ", slaveInputBuffIndex:" + std::to_string(k.slave)),
                  1u);
        EXPECT_EQ(linesAt(lines, "INFO", "pMaster width:128 height:96 stride:144 scanline:104 format 0"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO",
                          "pSlave width:128 height:96 stride:144 scanline:104 format 0,slaveOffset:" + slaveOffset +
                              ", pBokehParam->frameSelect:" + std::to_string(k.master)),
                  1u);
        unlock(c);
    }
}

// Each image's faces are the metadata faces scaled by its camera's applied crop: a camera record
// without a crop (width and height 0) scales every face to nothing.
TEST_F(BokehPrepare, FacesOfEachImageScaledByItsCamerasCrop) {
    StereoCapture c(2);
    BokehMetaData meta{};
    ASSERT_EQ(bokehInitMetaData(c.get(), &meta), 0);
    ASSERT_EQ(meta.masterIndex, 0);
    ASSERT_EQ(meta.slaveIndex, 1);
    PlatformFaceROIInfo& f = meta.faceInfo;
    f.faceNum = 2;
    f.fdDimensionW = 512;
    f.fdDimensionH = 256;
    f.faces[0] = {100, 60, 128, 64, {}};
    f.faces[1] = {0, 0, 512, 256, {}};  // the whole face frame
    meta.inputMeta.cameraMetadata[0].ifeAppliedCrop = {16, 8, 2048, 768};
    meta.inputMeta.cameraMetadata[1].ifeAppliedCrop = {0, 0, 0, 0};
    bokehSetupParameters(&ctx, c.get(), &meta);
    std::vector<DizBufferPlanes> frames = lock(c);
    ASSERT_EQ(fillBokehImageInfo(&ctx, c.get(), &meta, frames), 0);
    auto faces = [](const image_metadata_t& m) {
        std::vector<int> out;
        for (int k = 0; k < m.face_num; ++k) out.insert(out.end(), m.faces[k], m.faces[k] + 4);
        return out;
    };
    // x 4 across, x 3 down
    EXPECT_EQ(faces(ctx.master.meta), (std::vector<int>{400, 180, 512, 192, 0, 0, 2048, 768}));
    EXPECT_EQ(faces(ctx.slave.meta), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0}));
    unlock(c);
}

// Denoise then HDR (slave offset = frames / 2, at least 2): the last master frame and its EV value
// trade places with frame 1 for the HDR, and stay so for the rest of the capture.
TEST_F(BokehPrepare, DenoiseThenHdrTradesFrameOneWithTheLastMasterFrame) {
    struct Case {
        int frames;
        std::vector<size_t> order;  // former index of each frame after the step
        std::vector<int> ev;
    } cases[] = {
        {8, {0, 3, 2, 1, 4, 5, 6, 7}, {1, 4, 3, 2, 5, 6, 7, 8}},
        {4, {0, 1, 2, 3}, {1, 2, 3, 4}},  // the last master frame is frame 1
    };
    LogMasksOn masks;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.frames);
        LogCapture log;
        DIZJsonParser::setJsonValue("com.tavro.mdhdr.enable", "[1]");
        StereoCapture c(k.frames);
        c.meta().set("capture_feature_type", "11");
        c.meta().set("input_ev_list:", "[1, 2, 3, 4, 5, 6, 7, 8]");
        BokehMetaData meta{};
        ASSERT_EQ(bokehInitMetaData(c.get(), &meta), 0);
        std::memset(static_cast<void*>(&ctx), 0, sizeof(ctx));
        bokehSetupParameters(&ctx, c.get(), &meta);
        ASSERT_EQ(ctx.param.isMdHdr, 1);
        std::vector<DizBufferPlanes> frames = lock(c);
        std::vector<void*> before;
        for (const DizBufferPlanes& f : frames) before.push_back(f.planes[0].data);
        // No HDR library is loaded here: the HDR does not start, and the step still fills the records.
        EXPECT_EQ(fillBokehImageInfo(&ctx, c.get(), &meta, frames), 0);
        EXPECT_NE(ctx.master.Y, nullptr);
        // The denoise was handed the capture.
        EXPECT_NE(ctx.captureId, 0u);
        EXPECT_EQ(ctx.mdEngine.captureId, ctx.captureId);
        bokehFinishEngines(&ctx);
        EXPECT_EQ(ctx.param.slaveOffset, k.frames / 2);
        std::vector<void*> after, expected;
        for (size_t i = 0; i < frames.size(); ++i) {
            after.push_back(frames[i].planes[0].data);
            expected.push_back(before[k.order[i]]);
        }
        EXPECT_EQ(after, expected);
        EXPECT_EQ(std::vector<int>(ctx.param.inputEvList, ctx.param.inputEvList + k.frames), k.ev);
        for (const LogLine& l : log.take()) EXPECT_EQ(l.text.find("mdhdr needs a slave offset"), std::string::npos);
        unlock(c);
        DIZJsonParser::clearJsonValues();
    }
}

// A finished denoise lands on frame 0 whole (luma and chroma, rows of 144 over 104 lines), which
// becomes the output record.
TEST_F(BokehPrepare, DenoiseThenHdrCopiesTheDenoisedFrameOverFrameZero) {
    DIZJsonParser::setJsonValue("com.tavro.mdhdr.enable", "[1]");
    StereoCapture c(8);
    c.meta().set("capture_feature_type", "11");
    BokehMetaData meta{};
    ASSERT_EQ(bokehInitMetaData(c.get(), &meta), 0);
    bokehSetupParameters(&ctx, c.get(), &meta);
    const std::string saved = dizfs::deviceRoot();
    dizfs::setDeviceRoot(QUORVEL_DEVICE_DIR);
    ASSERT_EQ(bokehMdLoadLibrary(&ctx.mdEngine), 0);
    ASSERT_EQ(bokehMdInit(&ctx.mdEngine), 0);
    std::vector<DizBufferPlanes> frames = lock(c);
    const size_t bytes = 144 * 104 * 3 / 2;
    for (size_t i = 0; i < frames.size(); ++i) {
        ASSERT_EQ(frames[i].planes[0].rowStride, 144u);
        ASSERT_EQ(frames[i].planes[0].scanline, 104u);
        std::memset(frames[i].planes[0].data, i == 0 ? 10 : 200, bytes);
    }
    uint8_t* frame0 = static_cast<uint8_t*>(frames[0].planes[0].data);
    fillBokehImageInfo(&ctx, c.get(), &meta, frames);
    bokehFinishEngines(&ctx);
    bokehMdDeinit(&ctx.mdEngine);
    bokehMdUnloadLibrary(&ctx.mdEngine);
    dizfs::setDeviceRoot(saved);
    EXPECT_EQ(ctx.output.Y, frame0);
    EXPECT_EQ(ctx.output.stride, 144);
    EXPECT_EQ(ctx.output.scanline, 104);
    EXPECT_NE(frame0[0], 10);
    EXPECT_NE(frame0[bytes - 1], 10);  // the chroma's last byte came with the luma
    unlock(c);
}

// Indexes outside the frames leave the records untouched and nothing running.
TEST_F(BokehPrepare, IndexesOutsideTheFramesAreRefused) {
    struct Case {
        const char* feature;
        const char* ref;
        int frames;
        bool mdhdr;
        const char* line;
    } cases[] = {
        {"9", "30", 6, false, "ref_frame_index 30 outside the 6 frames"},  // reference beyond the burst
        {"9", "6", 6, false, "ref_frame_index 6 outside the 6 frames"},    // reference at the frame count
        {"9", "-5", 6, false, "ref_frame_index -5 outside the 6 frames"},
        {"11", "-1", 2, true, "mdhdr needs a slave offset of 2 or more, got "},  // denoise-then-HDR needs 2
        {"11", "-1", 3, true, "mdhdr needs a slave offset of 2 or more, got "},
    };
    LogMasksOn masks;
    for (const Case& k : cases) {
        LogCapture log;
        if (k.mdhdr) DIZJsonParser::setJsonValue("com.tavro.mdhdr.enable", "[1]");
        StereoCapture c(k.frames);
        c.meta().set("capture_feature_type", k.feature);
        c.meta().set("ref_frame_index", k.ref);
        BokehMetaData meta{};
        ASSERT_EQ(bokehInitMetaData(c.get(), &meta), 0);
        std::memset(static_cast<void*>(&ctx), 0, sizeof(ctx));
        bokehSetupParameters(&ctx, c.get(), &meta);
        std::vector<DizBufferPlanes> frames = lock(c);
        EXPECT_EQ(fillBokehImageInfo(&ctx, c.get(), &meta, frames), -1) << k.feature << " " << k.ref << " " << k.frames;
        EXPECT_EQ(ctx.master.Y, nullptr);
        EXPECT_EQ(ctx.mdEngine.sync.started, 0);
        size_t logged = 0;
        for (const LogLine& l : log.take()) logged += l.text.find(k.line) != std::string::npos;
        EXPECT_EQ(logged, 1u) << k.line;
        unlock(c);
        DIZJsonParser::clearJsonValues();
    }
}

TEST_F(BokehPrepare, CaptureSwitchesFromTheFeatureType) {
    struct Case {
        const char* feature;
        const char* mdhdr;  // "com.tavro.mdhdr.enable", or null
        int multi, hdr, mdHdr, asHdr;
    } cases[] = {
        {"9", nullptr, 1, 0, 0, 0}, {"8", nullptr, 1, 0, 0, 0}, {"5", nullptr, 0, 1, 0, 0},
        {"11", "[1]", 0, 0, 1, 0},  {"11", "[0]", 0, 0, 0, 1},  {"10", nullptr, 0, 0, 0, 1},
        {"3", "[1]", 0, 0, 0, 0},
    };
    for (const Case& k : cases) {
        DIZJsonParser::clearJsonValues();
        if (k.mdhdr != nullptr) DIZJsonParser::setJsonValue("com.tavro.mdhdr.enable", k.mdhdr);
        StereoCapture c(2);
        c.meta().set("capture_feature_type", k.feature);
        BokehMetaData meta{};
        ASSERT_EQ(bokehInitMetaData(c.get(), &meta), 0);
        std::memset(static_cast<void*>(&ctx.param), 0, sizeof(ctx.param));
        // Left over from an earlier capture: each is rewritten from its default or cleared.
        ctx.param.hdrSelect = ctx.param.blur_value = ctx.param.bokehZoomRatio = ctx.param.isTouch = 7;
        ctx.param.reservedAfterMdHdr = ctx.param.reservedAfterPortraitMode = 7;
        bokehSetupParameters(&ctx, c.get(), &meta);
        EXPECT_EQ((std::vector<int>{ctx.param.isMultiFrame, ctx.param.isHdr, ctx.param.isMdHdr, ctx.param.isMdHdrAsHdr}),
                  (std::vector<int>{k.multi, k.hdr, k.mdHdr, k.asHdr}))
            << k.feature;
        // No properties, no "blur_value", no AF mode, "operation_mode" 0x8011.
        EXPECT_EQ((std::vector<int>{ctx.param.hdrSelect, ctx.param.blur_value, ctx.param.bokehZoomRatio,
                                    ctx.param.isTouch, ctx.param.reservedAfterMdHdr,
                                    ctx.param.reservedAfterPortraitMode}),
                  (std::vector<int>{0, 0, 1, 0, 0, 0}))
            << k.feature;
        // A capture with the denoise engine gets its tuning row (every built-in row reduces noise).
        EXPECT_EQ(ctx.param.denoiseParam.lnr != 0, k.multi != 0 || k.mdHdr != 0) << k.feature;
    }
    {
        // Debug mode 6 takes the denoise row from its properties, defaults where unset.
        StereoCapture c(2);
        c.meta().set("capture_feature_type", "9");
        BokehMetaData meta{};
        ASSERT_EQ(bokehInitMetaData(c.get(), &meta), 0);
        std::memset(static_cast<void*>(&ctx.param), 0, sizeof(ctx.param));
        ctx.param.debugMode = 6;
        bokehSetupParameters(&ctx, c.get(), &meta);
        EXPECT_EQ(ctx.param.denoiseParam.lnr, static_cast<int>(bokehPropRow(BokehProp::VdLum).def));
    }
    StereoCapture c(2);
    c.meta().set("input_ev_list:", "[-2, 0, 0, 0, 4, 0]");
    c.meta().set("blur_value", "40");
    c.meta().set("operation_mode", "32784");
    BokehMetaData meta{};
    ASSERT_EQ(bokehInitMetaData(c.get(), &meta), 0);
    {
        LogMasksOn masks;
        LogCapture log;
        bokehSetupParameters(&ctx, c.get(), &meta);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "pBokehParam->bokehZoomRatio: 2"), 1u);
        // The capture's metadata holds no AF mode.
        EXPECT_EQ(linesAt(lines, "ERROR", "pBokehParam->isTouch is NULL"), 1u);
    }
    EXPECT_EQ(ctx.param.isTouch, 0);
    EXPECT_EQ(ctx.param.inputEvList[0], 4);
    EXPECT_EQ(ctx.param.inputEvList[4], -2);
    EXPECT_EQ(ctx.param.blur_value, 40);
    EXPECT_EQ(ctx.param.bokehZoomRatio, 2);
    EXPECT_EQ(ctx.param.depthMapSize[0], 900);
    EXPECT_EQ(ctx.param.depthMapSize[1], 1200);
    EXPECT_EQ((std::vector<int>{ctx.param.bBright, ctx.param.unfaceBlur}), (std::vector<int>{0, 0}));
    // The debug properties, while the host allows them.
    g_PropEnableFlag = true;
    property_set("persist.camera.bokeh.Bbright", "3");
    property_set("persist.camera.bokeh.UnfaceBlur", "4");
    bokehSetupParameters(&ctx, c.get(), &meta);
    property_set("persist.camera.bokeh.Bbright", "");
    property_set("persist.camera.bokeh.UnfaceBlur", "");
    g_PropEnableFlag = false;
    EXPECT_EQ((std::vector<int>{ctx.param.bBright, ctx.param.unfaceBlur}), (std::vector<int>{3, 4}));
}

TEST_F(BokehPrepare, FocusRegionMappedIntoTheImage) {
    CameraMetadataDIZ cam{};
    cam.fovRectIFE = {0, 0, 1000, 750};
    cam.ifeAppliedCrop = {0, 0, 4000, 3000};
    const WeightedRegion region{100, 100, 300, 200, 1};
    rect_t out{};
    {
        LogMasksOn masks;
        LogCapture log;
        bokehFillAfInfo(&cam, &region, &out, 0);  // no faces: halved about its centre
        EXPECT_EQ(linesAt(log.take(), "INFO", "widthRatio:4.000000, heightRatio:4.000000"), 1u);
    }
    EXPECT_EQ((std::vector<int>{out.left, out.top, out.width, out.height}), (std::vector<int>{600, 500, 400, 200}));
    bokehFillAfInfo(&cam, &region, &out, 2);
    EXPECT_EQ((std::vector<int>{out.left, out.top, out.width, out.height}), (std::vector<int>{400, 400, 800, 400}));
}

TEST_F(BokehPrepare, FacesScaledFromTheFaceFrame) {
    BokehMetaData meta{};
    meta.orientation = 90;
    meta.faceInfo.faceNum = 12;  // at most ten are taken
    meta.faceInfo.fdDimensionW = 1000;
    meta.faceInfo.fdDimensionH = 750;
    meta.faceInfo.faces[1] = {10, 20, 30, 40, {}};
    APSRECT crop{0, 0, 4000, 3000};
    image_metadata_t out{};
    bokehFillFaceInfo(&meta, &crop, &out);
    EXPECT_EQ(out.face_num, 10);
    EXPECT_EQ((std::vector<int>(out.faces[1], out.faces[1] + 4)), (std::vector<int>{40, 80, 120, 160}));
    EXPECT_EQ(out.faceAngles[1], 90);
    meta.faceInfo.fdDimensionW = 0;  // a face frame without a size holds no faces
    bokehFillFaceInfo(&meta, &crop, &out);
    EXPECT_EQ(out.face_num, 0);
}

TEST_F(BokehPrepare, RefocusRectangleSceneAndBlur) {
    struct Case {
        int portraitMode, multi, faceNum, capMode, blur;
        int rect[4];
        int valid, intensity;
        int face0[4] = {3000, 2000, 100, 100};
        int face1[4] = {};
        int platform = 1, touch = 0, crop12m = 0;
        int masterFaces = -1;  // the master image's face count; -1: faceNum
    } cases[] = {
        // no faces: the region halved about its centre
        {2, 0, 0, 2, 40, {600, 500, 400, 200}, 1, 19},
        {3, 0, 0, 2, 0, {600, 62, 400, 200}, 1, 0},
        {3, 1, 0, 2, 100, {600, 259, 400, 200}, 1, 48},
        // faces away from the region: a square at its corner; the front takes the first face
        {2, 0, 1, 2, 40, {400, 400, 400, 400}, 0, 19},
        {2, 0, 1, 3, 40, {3000, 2000, 100, 100}, 0, 19},
        // With faces the region is not halved: {400, 400, 800, 400}. The first face over it wins.
        {2, 0, 2, 2, 40, {900, 500, 60, 60}, 0, 19, {3000, 2000, 100, 100}, {900, 500, 60, 60}},
        {2, 0, 2, 2, 40, {500, 450, 100, 100}, 0, 19, {500, 450, 100, 100}, {900, 500, 60, 60}},
        // A face touching the region's right edge does not overlap it.
        {2, 0, 1, 2, 40, {400, 400, 400, 400}, 0, 19, {1200, 500, 50, 50}},
        // The 16M-crop switch takes the first face without the overlap test.
        {2, 0, 1, 2, 40, {3000, 2000, 100, 100}, 0, 19, {3000, 2000, 100, 100}, {}, 1, 0, 1},
        // Second platform: face 0, or the first face both wider and taller than it.
        {2, 0, 2, 2, 40, {100, 100, 200, 150}, 0, 19, {3000, 2000, 100, 100}, {100, 100, 200, 150}, 2},
        {2, 0, 2, 2, 40, {3000, 2000, 100, 100}, 0, 19, {3000, 2000, 100, 100}, {100, 100, 200, 100}, 2},
        // ... but not for a touch focus: the overlap rule, no face over the region.
        {2, 0, 2, 2, 40, {400, 400, 400, 400}, 0, 19, {3000, 2000, 100, 100}, {100, 100, 200, 150}, 2, 1},
        // A face slot past the master's face count is never looked at, by either rule.
        {2, 0, 1, 2, 40, {400, 400, 400, 400}, 0, 19, {3000, 2000, 100, 100}, {500, 450, 100, 100}},
        {2, 0, 1, 2, 40, {3000, 2000, 100, 100}, 0, 19, {3000, 2000, 100, 100}, {100, 100, 200, 150}, 2},
        // Faces in the capture but none in the master image: its region halved, then the square.
        {2, 0, 1, 2, 40, {600, 500, 200, 200}, 0, 19, {3000, 2000, 100, 100}, {}, 2, 0, 0, 0},
    };
    LogMasksOn masks;
    const int platform = getPlatform();
    for (const Case& k : cases) {
        BokehMetaData meta{};
        CameraMetadataDIZ& cam = meta.inputMeta.cameraMetadata[0];
        cam.fovRectIFE = {0, 0, 1000, 750};
        cam.ifeAppliedCrop = {0, 0, 4000, 3000};
        cam.focusDistCm = 55.7f;
        meta.focusRoi.region = {100, 100, 300, 200, 1};
        meta.faceInfo.faceNum = static_cast<uint32_t>(k.faceNum);
        std::memset(static_cast<void*>(&ctx), 0, sizeof(ctx));
        ctx.param.portraitMode = k.portraitMode;
        ctx.param.isMultiFrame = static_cast<uint8_t>(k.multi);
        ctx.param.captureMode = k.capMode;
        ctx.param.blur_value = k.blur;
        ctx.param.isAppSetBlurintensity = 1;  // without ratio keys: blur x 0.48
        ctx.master.meta.face_num = k.masterFaces < 0 ? k.faceNum : k.masterFaces;
        std::copy(k.face0, k.face0 + 4, ctx.master.meta.faces[0]);
        std::copy(k.face1, k.face1 + 4, ctx.master.meta.faces[1]);
        ctx.param.isTouch = k.touch;
        setPlatform(k.platform);
        DIZJsonParser::clearJsonValues();
        if (k.crop12m != 0) DIZJsonParser::setJsonValue("com.tavro.diz.sensor16m.crop12m", "[1]", "");
        LogCapture log;
        configRefocusParams(&ctx, &meta);
        setPlatform(platform);
        const BokehRefocusParam& rf = ctx.param.refocusParam;
        EXPECT_EQ((std::vector<int>(rf.focus_rect, rf.focus_rect + 4)), (std::vector<int>(k.rect, k.rect + 4)))
            << k.portraitMode << " " << k.faceNum << " " << k.capMode;
        const std::string line = "af focus rect(" + std::to_string(k.rect[0]) + ", " + std::to_string(k.rect[1]) + ", " +
                                 std::to_string(k.rect[2]) + ", " + std::to_string(k.rect[3]) +
                                 "), focus_rect_valid:" + std::to_string(k.valid);
        size_t lines = 0;
        const std::vector<LogLine> taken = log.take();
        for (const LogLine& l : taken) lines += l.priority == ANDROID_LOG_INFO && l.text.find(line) != std::string::npos;
        EXPECT_EQ(lines, 1u) << line;
        EXPECT_EQ(linesAt(taken, "DEBUG", "focusRect valid, portrait_mode=" + std::to_string(k.portraitMode)), 1u) << line;
        EXPECT_EQ(rf.focus_rect_valid, k.valid);
        EXPECT_EQ(rf.blur_intensity, k.intensity);
        EXPECT_EQ(rf.refocus_mode, 1);
        EXPECT_EQ(ctx.master.meta.object_distance, 55);
    }
    // Scene: HDR captures 1 (2 with the neon look), night ISO 2. The empty focus region leaves
    // the AF rectangle invalid.
    BokehMetaData meta{};
    std::memset(static_cast<void*>(&ctx), 0, sizeof(ctx));
    ctx.param.isHdr = 1;
    {
        LogCapture invalid;
        configRefocusParams(&ctx, &meta);
        const std::vector<LogLine> taken = invalid.take();
        EXPECT_EQ(linesAt(taken, "DEBUG", "focusRect not valid"), 1u);
        EXPECT_EQ(linesAt(taken, "DEBUG", "focusRect valid, portrait_mode=0"), 0u);
    }
    EXPECT_EQ(ctx.param.refocusParam.focus_rect_valid, 0);
    EXPECT_EQ(ctx.param.refocusParam.scene, 1);
    ctx.param.neonEnable = 1;
    configRefocusParams(&ctx, &meta);
    EXPECT_EQ(ctx.param.refocusParam.scene, 2);
    ctx.param.isHdr = 0;
    ctx.param.iso_value = 1601;
    configRefocusParams(&ctx, &meta);
    EXPECT_EQ(ctx.param.refocusParam.scene, 2);
    ctx.param.iso_value = 1600;
    configRefocusParams(&ctx, &meta);
    EXPECT_EQ(ctx.param.refocusParam.scene, 0);
    // A missing context or metadata record: one error line, the parameters untouched.
    ctx.param.refocusParam.scene = 7;
    LogCapture log;
    configRefocusParams(&ctx, nullptr);
    configRefocusParams(nullptr, &meta);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "invalid argument"), 2u);
    EXPECT_EQ(ctx.param.refocusParam.scene, 7);
}

// The process step refuses a capture of one frame or none before it looks at anything else.
TEST_F(BokehPrepare, ProcessStepNeedsTwoFrames) {
    LogMasksOn masks;
    for (int frames : {0, 1}) {
        SCOPED_TRACE(frames);
        AlgoProcessData request;
        request.frameNum = frames;
        LogCapture log;
        EXPECT_EQ(bokehDoProcess(&ctx, &request), -1);
        EXPECT_EQ(bodiesAt(log.take(), "ERROR"), std::vector<std::string>{"input is not enough"});
    }
}

TEST_F(BokehPrepare, ReplayListsAreFreed) {
    const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    for (int mode : {0, 3, 6, 9, 11}) {
        ctx.param.debugMode = mode;
        EXPECT_EQ(bokehSimulate(&ctx, nullptr, nullptr), 0) << mode;
    }
    EXPECT_EQ(bokehSimulate(nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, before);
    // Without memory for the list each mode names its list and reads nothing.
    const std::pair<int, const char*> refusals[] = {{3, "pBokehYuvFile malloc failed!!"},
                                                    {6, "pBokehYuvFile malloc failed!!"},
                                                    {9, "pHdrYuvFiles malloc failed!!"},
                                                    {11, "pRelightYuvFiles malloc failed!!"}};
    LogMasksOn masks;
    LogCapture log;
    for (const auto& [mode, line] : refusals) {
        SCOPED_TRACE(mode);
        ctx.param.debugMode = mode;
        DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
        EXPECT_EQ(bokehSimulate(&ctx, nullptr, nullptr), -1);
        DIZMemTrace::clearFaults();
        EXPECT_EQ(bodiesAt(log.take(), "ERROR"), std::vector<std::string>{line});
    }
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, before);
}

}  // namespace
