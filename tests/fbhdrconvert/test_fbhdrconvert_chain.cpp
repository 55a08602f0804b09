// The portrait conversion chain on the stand-in portrait library: HDR to SDR, the RGBA half-float
// copy and back, SDR to HDR, the Ultra HDR copy stage, the per-request object and its pool.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <new>
#include <regex>

#include "AllocFault.h"
#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZParamsHolder.h"
#include "DirFiles.h"
#include "FbHdrConvertFixture.h"
#include "HostFaultCheck.h"
#include "DIZHostUtils.h"
#include "dizandroid/PropertyTable.h"
#include "dizcommon/DIZRecordRelease.h"
#include "standin_root.h"
#include "standin_rt.h"

namespace fbhctest {
namespace {

using namespace android;
using hdrtranstest::Request;

int32_t* published(Request& r, const char* key) {
    return static_cast<int32_t*>(dizrec::readAddress(r.pd().pParamsHolder, key));
}

FBHdrConvertGlobalObject* objectOf(Request& r) { return fbhc::objectOf(&r.pd()); }

uint32_t formatOf(void* buffer) {
    DizHostBufferLayout l;
    return DizHostBuffers::layout(buffer, &l) ? l.format : 0;
}

uint16_t sample16(void* buffer, int plane, int x, int y) {
    uint16_t v = 0;
    std::memcpy(&v, DizHostBuffers::planeRow(buffer, plane, static_cast<uint32_t>(y)) + 2 * x, 2);
    return v;
}

class Chain : public FbHdrConvertTest {};

TEST_F(Chain, HdrToSdrRgbaAndBackOnOneObject) {
    const int w = 34, h = 18;
    auto r = std::make_unique<Request>(w, h, ispRampMeta());
    r->param("sunsetStatus", "2");
    void* hlgInput = r->pd().dizInputBuff[0].imageBuffer;
    // Each stage closes once with its time line, then "X"; all but SDR to HDR (whose handle release
    // comes last) release both records just before.
    auto closed = [&](const std::string& stage) {
        logged("");
        size_t n = 0;
        for (size_t i = 0; i + 1 < seen.size(); ++i) {
            const std::optional<std::string> m = messageAt(seen[i].text, "INFO");
            if (!m || !framedBy(*m, stage + " timecost: ", "ms")) continue;
            ++n;
            EXPECT_EQ(messageAt(seen[i + 1].text, "INFO").value_or(""), "X") << stage;
            if (stage == "fbHdrConvertProcessSDR2HDR" || i < 4) continue;
            std::vector<std::string> before;
            for (size_t k = i - 4; k < i; ++k) before.push_back(messageAt(seen[k].text, "INFO").value_or(""));
            const std::vector<std::string> releases = {
                "fbHdrConvertReleaseInputParam E", "fbHdrConvertReleaseInputParam X",
                "fbHdrConvertReleaseOutputParam E", "fbHdrConvertReleaseOutputParam X"};
            EXPECT_EQ(before, releases) << stage;
        }
        return n;
    };

    // 78 without a register stage: the stage binds an object and loads the library itself.
    ASSERT_EQ(run(*r, 78), 0);
    FBHdrConvertGlobalObject* object = objectOf(*r);
    ASSERT_NE(object, nullptr);
    ASSERT_NE(object->gFbHdrConvert, nullptr);
    FBHdrConvert& f = *object->gFbHdrConvert;
    EXPECT_TRUE(f.mIsAlgoInit);
    EXPECT_EQ(closed("fbHdrConvertProcessHDR2SDR"), 1u);
    void* sdr = r->pd().dizInputBuff[0].imageBuffer;
    EXPECT_NE(sdr, hlgInput);
    EXPECT_EQ(formatOf(sdr), DIZ_FMT_P010);  // same format as the image it replaces
    // Allocated for the camera and the CPU, described through a write lock; both images logged.
    DizHostBufferLayout made;
    ASSERT_TRUE(DizHostBuffers::layout(sdr, &made));
    EXPECT_EQ(made.usage, 0x20003u);
    EXPECT_EQ(DizHostBuffers::lastLockUsage(sdr), 48u);
    EXPECT_EQ(countMessages(seen, "INFO", [](const std::string& m) { return m.rfind("algo: FBHC numPlane ", 0) == 0; }),
              2u);
    // HLG table from the ISP tag (4 x i): Y8 = min(255, (4 x Y) >> 2) = Y.
    EXPECT_EQ(field("process ", "transTypeFlag"), "0");
    EXPECT_EQ(field("process ", "APIType"), "3");
    EXPECT_EQ(field("process ", "hlg256"), "1024");
    EXPECT_TRUE(logged("GammaCheck_hlg from IPE: gam[1] = 4, gam[50] = 200,"));
    int32_t* hlg = published(*r, "hdrTransformHLGGamma");
    int32_t* srgb = published(*r, "hdrTransformSRGBGamma");
    ASSERT_NE(hlg, nullptr);
    ASSERT_NE(srgb, nullptr);
    EXPECT_EQ(std::memcmp(hlg, f.mHlgGammaTable, sizeof(f.mHlgGammaTable)), 0);
    EXPECT_EQ(std::memcmp(srgb, f.mSrgbGammaTable, sizeof(f.mSrgbGammaTable)), 0);
    // The stand-in hands the source tables back swapped: the sRGB destination is the HLG input.
    for (int i = 0; i < 257; ++i) ASSERT_EQ(srgb[i], 4 * i) << i;

    // 81: the RGBA half-float image of the SDR luma, published in the request's slot.
    ASSERT_EQ(run(*r, 81), 0);
    logged("");
    EXPECT_EQ(linesAt(seen, "INFO", "allocate RGBA16F"), 1u);
    EXPECT_EQ(closed("fbHdrConvertProcessYUV2RGB"), 1u);
    void* rgba = r->pd().pRgbaImage;
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba, f.mRgba16fBuffer);
    EXPECT_EQ(formatOf(rgba), DIZ_FMT_RGBA_FP16);
    {
        // The new image's geometry as the host laid it out, format 22.
        DizHostBufferLayout l;
        ASSERT_TRUE(DizHostBuffers::layout(rgba, &l));
        const std::regex line("width: 34, height: 18, stride: " + std::to_string(l.planes[0].rowStride) +
                              ", scanline: " + std::to_string(l.planes[0].rows) +
                              ", outputFormat: 0x16, hardWareBuffer: 0x[0-9a-f]+, nativeHandle: 0x[0-9a-f]+");
        EXPECT_EQ(countMessages(seen, "INFO", [&](const std::string& m) { return std::regex_match(m, line); }), 1u);
    }
    EXPECT_EQ(r->pd().dizInputBuff[0].imageBuffer, sdr);
    EXPECT_EQ(DizHostBuffers::lastLockUsage(sdr), 51u);  // read as the input
    for (int y = 0; y < h; y += 5)
        for (int x = 0; x < w; x += 3) {
            uint16_t px[4];
            std::memcpy(px, DizHostBuffers::planeRow(rgba, 0, static_cast<uint32_t>(y)) + 8 * x, 8);
            const float luma = static_cast<float>(sample16(sdr, 0, x, y) >> 8);
            EXPECT_NEAR(halfToFloat(px[0]), luma / 255.0f, 0.003f) << x << "," << y;
            EXPECT_EQ(halfToFloat(px[3]), 1.0f);
        }

    // 82: back to YUV in a new image; the RGBA buffer and the slot are released.
    ASSERT_EQ(run(*r, 82), 0);
    EXPECT_EQ(r->pd().pRgbaImage, nullptr);
    EXPECT_EQ(f.mRgba16fBuffer, nullptr);
    EXPECT_EQ(closed("fbHdrConvertProcessRGB2YUV"), 1u);
    EXPECT_EQ(field("process ", "transTypeFlag", 2), "3");
    EXPECT_EQ(field("process ", "GammaEnable", 2), "0");
    EXPECT_EQ(field("process ", "hlg", 2), "00000000");

    // 79: SDR back to HLG with the tables of the 78 run; the handle is released.
    ASSERT_EQ(run(*r, 79), 0);
    logged("");
    EXPECT_EQ(linesAt(seen, "INFO", "E, copyUltraHDR: 0"), 1u);
    EXPECT_EQ(closed("fbHdrConvertProcessSDR2HDR"), 1u);
    EXPECT_EQ(field("process ", "transTypeFlag", 3), "1");
    EXPECT_EQ(field("process ", "hlg256", 3), std::to_string(f.mHlgGammaTable[256]));
    EXPECT_EQ(field("process ", "hlg", 3), field("process ", "srgb"));  // the 78 run's HLG destination
    EXPECT_EQ(field("process ", "srgb256", 3), "1024");
    EXPECT_FALSE(f.mIsAlgoInit);
    EXPECT_EQ(journalCount("release hdrTransformFlag="), 1u);
    // Stages 78, 81, 82 and 79 in turn: the handles and image buffers each hands over (none where
    // the RGBA image stands in), the sunset status first in every output record.
    const struct {
        const char* in;
        const char* out;
    } handles[] = {{"ptr", "ptr"}, {"ptr", "null"}, {"null", "ptr"}, {"ptr", "ptr"}};
    for (size_t k = 0; k < std::size(handles); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(field("process ", "inputHandle", k), handles[k].in);
        EXPECT_EQ(field("output ", "outputHandle", k), handles[k].out);
        EXPECT_EQ(field("images ", "inBuffer", k), handles[k].in);
        EXPECT_EQ(field("images ", "outBuffer", k), handles[k].out);
        EXPECT_EQ(field("output ", "tmcModeFlag", k), "2");
    }

    // Uninit stage: the instance goes, the object stays with the request until it is destroyed.
    EXPECT_EQ(fbHdrConvertUnregister(&r->pd()), 0);
    EXPECT_EQ(object->gFbHdrConvert, nullptr);
    const size_t pooled = fbHdrConvertPool().freeCount();
    r.reset();
    EXPECT_EQ(fbHdrConvertPool().freeCount(), pooled + 1);

    // A second request reuses the pooled object (last in, first out).
    Request second(16, 8, ispRampMeta());
    ASSERT_EQ(fbHdrConvertRegister(&second.pd()), 0);
    EXPECT_EQ(objectOf(second), object);
    logs.take();
    EXPECT_EQ(fbHdrConvertRegister(&second.pd()), 0);
    // A loaded instance is kept: the step still opens, is timed and closes.
    const std::vector<std::string> again = bodiesAt(logs.take(), "INFO");
    ASSERT_EQ(again.size(), 4u);
    EXPECT_EQ(again[0], "E");
    EXPECT_EQ(again[1], "gFbHdrConvert is not null!");
    EXPECT_EQ(again[2].rfind("fbHdrConvertRegister timecost: ", 0), 0u) << again[2];
    EXPECT_EQ(again[3], "X");
}

TEST_F(Chain, OneCallbackPerObjectEvenWhenTheKeyIsReplaced) {
    auto r = std::make_unique<Request>(16, 8);
    FBHdrConvertGlobalObject* first = getFbHdrConvertObj(&r->pd());
    FBHdrConvertGlobalObject* second = getFbHdrConvertObj(&r->pd());
    ASSERT_NE(first, second);
    EXPECT_EQ(objectOf(*r), second);
    r.reset();
    // Both objects come back once each.
    EXPECT_EQ(fbHdrConvertPool().freeCount(), 2u);
    Request next(16, 8);
    next.param(kFbHdrConvertObjectKey, "12345");
    EXPECT_EQ(objectOf(next), nullptr);
    EXPECT_TRUE(logged("which is no object of this library: ignored"));
}

TEST_F(Chain, UltraHdrCopyStage) {
    Request r(16, 8, ispRampMeta());
    ASSERT_EQ(run(r, 78), 0);
    // Rear bokeh light-up: nothing is touched, even without an Ultra HDR record.
    r.pd().capMode = DIZ_CAPMODE_REAR_BOKEH;
    r.param("hdrtransform_lightup", "true");
    EXPECT_EQ(run(r, 80), 0);
    logged("");
    EXPECT_EQ(linesAt(seen, "INFO", "return for rear bokeh lightup scene. Do SDR+2SDR in VimoHdrTransform."), 1u);
    EXPECT_EQ(linesAt(seen, "INFO", "E, copyUltraHDR: 1"), 0u);
    r.pd().capMode = DIZ_CAPMODE_REAR_NORMAL;
    r.param("hdrtransform_lightup", "false");
    // Not enabled, or no record: -1 and the handle stays.
    EXPECT_EQ(run(r, 80), -1);
    EXPECT_TRUE(logged("X, ultra hdr is not enable or ptr is null!"));
    r.param("ultra_hdr_enable", "true");
    EXPECT_EQ(run(r, 80), -1);
    UltraHDRInfo& info = r.source();
    void* before = info.p010Image;
    ASSERT_EQ(run(r, 80), 0);
    logged("");
    EXPECT_EQ(linesAt(seen, "INFO", "E, copyUltraHDR: 1"), 3u);  // the three runs past the light-up return
    EXPECT_NE(info.p010Image, before);
    EXPECT_EQ(formatOf(info.p010Image), DIZ_FMT_P010);
    // Type 80 keeps the handle initialised.
    EXPECT_TRUE(objectOf(r)->gFbHdrConvert->mIsAlgoInit);
    EXPECT_EQ(journalCount("release hdrTransformFlag="), 0u);
    EXPECT_EQ(fbHdrConvertReleaseResource(&r.pd()), 0);
    EXPECT_FALSE(objectOf(r)->gFbHdrConvert->mIsAlgoInit);
}

TEST_F(Chain, SdrToHdrFailingItsPreparationStillReleasesRgbaAndHandle) {
    for (bool noImage : {true, false}) {
        SCOPED_TRACE(noImage ? "an image the adapter cannot lock" : "no HLG table");
        if (!noImage && !allocfault::available()) continue;
        Request r(16, 8, ispRampMeta());
        ASSERT_EQ(run(r, 78), 0);
        ASSERT_EQ(run(r, 81), 0);
        ASSERT_NE(r.pd().pRgbaImage, nullptr);
        void* image = r.pd().dizInputBuff[0].imageBuffer;
        logs.take();
        if (noImage) {
            r.pd().dizInputBuff[0].imageBuffer = nullptr;
            quorvel_test::ExpectHostFaults refused({.buffer = 1});  // the host refuses to lock no buffer
            EXPECT_EQ(run(r, 79), -1);
        } else {
            allocfault::atSize(sizeof(int32_t) * 257, [] { throw std::bad_alloc(); });
            EXPECT_EQ(run(r, 79), -1);
            allocfault::atSize(0, nullptr);
        }
        const std::vector<LogLine> lines = logs.take();
        EXPECT_EQ(linesAt(lines, "ERROR", noImage ? "prepareImage failed!" : "DIZ_NEW hlgGammaTable failed!"), 1u);
        EXPECT_EQ(linesAt(lines, "ERROR", "fbHdrConvertPrepareInputParam failed!"), noImage ? 0u : 1u);
        r.pd().dizInputBuff[0].imageBuffer = image;
        EXPECT_EQ(r.pd().pRgbaImage, nullptr);
        EXPECT_FALSE(objectOf(r)->gFbHdrConvert->mIsAlgoInit);
    }
}

// YUV to RGB refusing its input, or refused by the library, makes no RGBA image; RGB to YUV
// refused by the library replaces nothing.
TEST_F(Chain, YuvToRgbRefusingItsInputMakesNoRgbaImage) {
    Request r(16, 8, ispRampMeta());
    ASSERT_EQ(run(r, 78), 0);
    DizHostBuffers::misreportFormatOnNthLock(1, 0x7777);
    logs.take();
    EXPECT_EQ(run(r, 81), -1);
    DizHostBuffers::clearLockFaults();
    EXPECT_EQ(linesAt(logs.take(), "ERROR", "prepareImage failed!"), 1u);
    EXPECT_EQ(r.pd().pRgbaImage, nullptr);
    EXPECT_EQ(objectOf(r)->gFbHdrConvert->mRgba16fBuffer, nullptr);
    // No RGBA buffer from the allocator: the stage fails.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff);
    EXPECT_EQ(run(r, 81), -1);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(r.pd().pRgbaImage, nullptr);
    EXPECT_EQ(objectOf(r)->gFbHdrConvert->mRgba16fBuffer, nullptr);
    // The library refusing the conversion fails the stage; the RGBA buffer stays with the instance.
    root.writeControl(kPortraitLib, R"({"fail_process": -5})");
    logs.take();
    EXPECT_EQ(run(r, 81), -1);
    root.removeControl(kPortraitLib);
    EXPECT_EQ(linesAt(logs.take(), "ERROR", "processImage failed! ret = -5"), 1u);
    EXPECT_EQ(r.pd().pRgbaImage, nullptr);
    EXPECT_NE(objectOf(r)->gFbHdrConvert->mRgba16fBuffer, nullptr);
    // RGB to YUV refused by the library: the request keeps its image; the RGBA buffer and the new
    // output buffer are given back.
    ASSERT_EQ(run(r, 81), 0);
    void* image = r.pd().dizInputBuff[0].imageBuffer;
    const size_t buffers = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
    root.writeControl(kPortraitLib, R"({"fail_process": -5})");
    logs.take();
    EXPECT_EQ(run(r, 82), -1);
    root.removeControl(kPortraitLib);
    const std::vector<LogLine> refused = logs.take();
    EXPECT_EQ(linesAt(refused, "ERROR", "processImage failed! ret = -5"), 1u);
    EXPECT_EQ(linesAt(refused, "INFO", "release RGBA16F"), 1u);
    EXPECT_EQ(r.pd().dizInputBuff[0].imageBuffer, image);
    EXPECT_EQ(r.pd().pRgbaImage, nullptr);
    EXPECT_EQ(objectOf(r)->gFbHdrConvert->mRgba16fBuffer, nullptr);
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, buffers - 1);
    // RGB to YUV with an output the adapter cannot describe: the failure code, the image kept.
    ASSERT_EQ(run(r, 81), 0);
    logs.take();
    DizHostBuffers::misreportFormatOnNthLock(2, 0x7777);  // the request's image, then the new output
    EXPECT_EQ(run(r, 82), 1);
    DizHostBuffers::clearLockFaults();
    EXPECT_EQ(linesAt(logs.take(), "ERROR", "prepare output error, bufferPlanes: ", false), 1u);
    EXPECT_EQ(r.pd().dizInputBuff[0].imageBuffer, image);
}

struct Dispatch {
    const char* name;
    int type;
    const char* line;
    const char* typeName;  // the type's own line; nullptr for an unknown type
};

class DispatchRows : public FbHdrConvertTest, public ::testing::WithParamInterface<Dispatch> {};

TEST_P(DispatchRows, BypassAndUnknownTypesReturnZeroAndTouchNothing) {
    const Dispatch& d = GetParam();
    Request r(16, 8);
    void* image = r.pd().dizInputBuff[0].imageBuffer;
    if (d.type != 77) {
        g_PropEnableFlag = true;
        dizandroid::setProperty("persist.camera.tavro.fbhc.bypass", "1");
    }
    EXPECT_EQ(run(r, d.type), 0);
    EXPECT_TRUE(logged(d.line));
    EXPECT_EQ(linesAt(seen, "INFO", "get processType: process_type" + std::to_string(gettid()) + ", " +
                                        std::to_string(d.type)),
              1u);
    if (d.typeName != nullptr) EXPECT_EQ(linesAt(seen, "INFO", d.typeName), 1u);
    EXPECT_EQ(linesAt(seen, "INFO", "PROCESS_FB_HDR_CONVERT_", false), d.typeName != nullptr ? 1u : 0u);
    // The entry closes with its time line and "X", after the stage's own lines.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(linesAt({seen[seen.size() - 2]}, "INFO", "fbHdrConvertProcessItf timecost: ", false), 1u);
    EXPECT_EQ(linesAt({seen.back()}, "INFO", "X"), 1u);
    EXPECT_EQ(r.pd().dizInputBuff[0].imageBuffer, image);
    EXPECT_EQ(journal(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Types, DispatchRows,
    ::testing::Values(Dispatch{"unknown", 77, "processflag: 77, not support!", nullptr},
                      Dispatch{"h2s", 78, "fbHdrConvertProcessHDR2SDR bypass", "PROCESS_FB_HDR_CONVERT_HDR2SDR"},
                      Dispatch{"s2h", 79, "fbHdrConvertProcessSDR2HDR bypass", "PROCESS_FB_HDR_CONVERT_SDR2HDR"},
                      Dispatch{"s2hCopy", 80, "fbHdrConvertProcessSDR2HDR bypass",
                               "PROCESS_FB_HDR_CONVERT_SDR2HDR_COPY_ULTRAHDR"},
                      Dispatch{"y2r", 81, "fbHdrConvertProcessYUV2RGB bypass", "PROCESS_FB_HDR_CONVERT_YUV2RGB"},
                      Dispatch{"r2y", 82, "fbHdrConvertProcessRGB2YUV bypass", "PROCESS_FB_HDR_CONVERT_RGB2YUV"}),
    [](const ::testing::TestParamInfo<Dispatch>& i) { return std::string(i.param.name); });

// The init record of the HDR-to-SDR stage and the flag the release hands back.
struct InitRow {
    const char* name;
    const char* tenBits;  // nullptr: no "10bits_enable" key
    const char* ultraHdr;
    int sunset;
    int physicalCamera;
    const char* panic;  // persist.sys.assert.panic
    const char* init;
    const char* release;
    const char* levelLine;
    const char* modeLine;  // the portrait conversion's own camera-mode line
    const char* initLine;
    const char* cameraPanic = "";  // persist.camera.assert.panic
};

class InitRows : public FbHdrConvertTest, public ::testing::WithParamInterface<InitRow> {};

TEST_P(InitRows, RecordFollowsTheRequest) {
    const InitRow& c = GetParam();
    Request r(34, 18, ispRampMeta());
    if (c.tenBits != nullptr) r.param("10bits_enable", c.tenBits);
    r.param("ultra_hdr_enable", c.ultraHdr);
    r.param("sunsetStatus", std::to_string(c.sunset));
    r.pd().physicCameraId = c.physicalCamera;
    dizandroid::setProperty("persist.sys.assert.panic", c.panic);
    dizandroid::setProperty("persist.camera.assert.panic", c.cameraPanic);
    ASSERT_EQ(fbHdrConvertRegister(&r.pd()), 0);
    logs.take();
    ASSERT_EQ(run(r, 78), 0);
    // The stage opens with "E", then the initialisation with its own "E", its camera mode and its
    // record line.
    const std::vector<LogLine> lines = logs.take();
    seen.insert(seen.end(), lines.begin(), lines.end());
    const std::vector<std::string> info = bodiesAt(lines, "INFO");
    const auto at = std::find(info.begin(), info.end(), "PROCESS_FB_HDR_CONVERT_HDR2SDR");
    ASSERT_LE(5, info.end() - at);
    EXPECT_EQ(std::vector<std::string>(at + 1, at + 3), (std::vector<std::string>{"E", "E"}));
    EXPECT_TRUE(framedBy(at[3], "cameraId: ", c.modeLine)) << at[3];
    EXPECT_EQ(at[4], c.initLine);
    EXPECT_EQ(journalCount(c.init), 1u) << journal();
    EXPECT_TRUE(logged(c.levelLine));
    // The library gets the level the line names.
    const std::string level(c.levelLine);
    EXPECT_EQ(journalCount("setLogStatus(" + level.substr(level.rfind(' ') + 1) + ")"), 1u) << journal();
    EXPECT_TRUE(logged(c.modeLine));
    EXPECT_EQ(linesAt(seen, "INFO", c.initLine), 1u);
    ASSERT_EQ(run(r, 79), 0);
    EXPECT_EQ(journalCount(c.release), 1u) << journal();
}

INSTANTIATE_TEST_SUITE_P(
    Requests, InitRows,
    ::testing::Values(
        InitRow{"plain", "0", "0", 0, 0, "",
                "init word0=0 APIType=0 GammaEnable=1 LutEnable=0 SharpenEnable=0 tmcModeFlag=0 HRCameraMode=1 "
                "hdrTransformFlag=0 tail=zero",
                "release hdrTransformFlag=0 tail=zero", "the log capture is closed, logLevel: 1",
                "physicCameraId: 0, cameraMode: 1", "APIType: 0, tmcModeFlag: 0, HRCameraMode: 1, hdrTransformFlag: 0"},
        InitRow{"tenBitsTele", "1", "0", 2, 3, "true", "tmcModeFlag=2 HRCameraMode=4 hdrTransformFlag=1",
                "release hdrTransformFlag=1", "the log capture is open, logLevel: 31", "physicCameraId: 3, cameraMode: 4",
                "APIType: 0, tmcModeFlag: 2, HRCameraMode: 4, hdrTransformFlag: 1"},
        InitRow{"ultraFront", "0", "1", 1, 1, "TRUE", "tmcModeFlag=1 HRCameraMode=16 hdrTransformFlag=1",
                "release hdrTransformFlag=1", "the log capture is closed, logLevel: 1", "physicCameraId: 1, cameraMode: 16",
                "APIType: 0, tmcModeFlag: 1, HRCameraMode: 16, hdrTransformFlag: 1"},
        InitRow{"ultraWideTrailingBlank", "0", "0", 0, 2, "true ", "HRCameraMode=2 hdrTransformFlag=0",
                "release hdrTransformFlag=0", "the log capture is closed, logLevel: 1", "physicCameraId: 2, cameraMode: 2",
                "APIType: 0, tmcModeFlag: 0, HRCameraMode: 2, hdrTransformFlag: 0"},
        InitRow{"noTenBitsKey", nullptr, "0", 0, 0, "", "hdrTransformFlag=0", "release hdrTransformFlag=0",
                "the log capture is closed, logLevel: 1", "physicCameraId: 0, cameraMode: 1",
                "APIType: 0, tmcModeFlag: 0, HRCameraMode: 1, hdrTransformFlag: 0"},
        InitRow{"ultraTele", "0", "0", 0, 4, "", "HRCameraMode=8 hdrTransformFlag=0", "release hdrTransformFlag=0",
                "the log capture is closed, logLevel: 1", "physicCameraId: 4, cameraMode: 8",
                "APIType: 0, tmcModeFlag: 0, HRCameraMode: 8, hdrTransformFlag: 0"},
        InitRow{"cameraPanic", "0", "0", 0, 4, "", "HRCameraMode=8 hdrTransformFlag=0", "release hdrTransformFlag=0",
                "the log capture is open, logLevel: 31", "physicCameraId: 4, cameraMode: 8",
                "APIType: 0, tmcModeFlag: 0, HRCameraMode: 8, hdrTransformFlag: 0", "true"}),
    [](const ::testing::TestParamInfo<InitRow>& i) { return std::string(i.param.name); });

// HDR to SDR refused by its input record (a light-up mask the instance cannot prepare, a gamma
// table it cannot allocate) or by its output (no buffer, a view the adapter cannot describe): the
// error line and result, the request's image kept.
TEST_F(Chain, HdrToSdrPreparationFailures) {
    enum class Fault { InputView, Mask, OutputBuffer, OutputView, SrgbTable, ToneCurve };
    struct Case {
        const char* name;
        Fault fault;
        int result;
        const char* line;
        bool whole = true;  // else the line begins so
    };
    const Case cases[] = {
        {"input not describable", Fault::InputView, -1, "prepareImage failed!"},
        {"refused mask", Fault::Mask, 1, "fbHdrConvertPrepareInputParam failed!"},
        {"no output buffer", Fault::OutputBuffer, -1, "outputBuffer DIZ_MEM_HARDWARE_ALLOCATE failed !"},
        {"output not describable", Fault::OutputView, 1, "prepare output error, bufferPlanes: ", false},
        {"no sRGB table", Fault::SrgbTable, -1, "DIZ_NEW srgbGammaTable failed!"},
        {"no tone curve", Fault::ToneCurve, -1, "fbHdrConvertPrepareOutputParam failed!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if ((c.fault == Fault::ToneCurve || c.fault == Fault::SrgbTable) && !allocfault::available()) continue;
        Request r(34, 18, ispRampMeta());
        ASSERT_EQ(fbHdrConvertRegister(&r.pd()), 0);
        if (c.fault == Fault::InputView) {
            DizHostBuffers::misreportFormatOnNthLock(1, 0x7777);
        } else if (c.fault == Fault::ToneCurve) {
            allocfault::atSize(260, [] { throw std::bad_alloc(); });  // the output record's 260-byte curve
        } else if (c.fault == Fault::Mask) {
            lightUpMask(r, DIZ_FMT_RGBA_8888);
        } else if (c.fault == Fault::OutputBuffer) {
            DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff);
        } else if (c.fault == Fault::OutputView) {
            DizHostBuffers::misreportFormatOnNthLock(2, 0x7777);  // the input's lock, then the output's
        } else {
            // The second 257-entry table of the run (the first is the HLG table) is refused.
            allocfault::atSize(sizeof(int32_t) * 257, [] {
                allocfault::atSize(sizeof(int32_t) * 257, [] { throw std::bad_alloc(); });
            });
        }
        void* image = r.pd().dizInputBuff[0].imageBuffer;
        logs.take();
        EXPECT_EQ(run(r, 78), c.result);
        DIZMemTrace::clearFaults();
        DizHostBuffers::clearLockFaults();
        allocfault::atSize(0, nullptr);
        EXPECT_EQ(linesAt(logs.take(), "ERROR", c.line, c.whole), 1u);
        EXPECT_EQ(r.pd().dizInputBuff[0].imageBuffer, image);
    }
}

// With the dump switch on, HDR to SDR logs the dump of its input, of the light-up mask and of its
// output, named by the picture title, the image's size and its plane-0 stride and scanline.
TEST_F(Chain, HdrToSdrDumpLines) {
    g_PropEnableFlag = true;
    dizandroid::setProperty("persist.camera.tavro.fbhc.dump", "1");
    Request r(34, 18, ispRampMeta());
    r.param("picture_title", "pic");
    ASSERT_EQ(fbHdrConvertRegister(&r.pd()), 0);
    lightUpMask(r, DIZ_FMT_RAW16);
    DizHostBufferLayout in;
    ASSERT_TRUE(DizHostBuffers::layout(r.pd().dizInputBuff[0].imageBuffer, &in));
    logs.take();
    ASSERT_EQ(run(r, 78), 0);
    DizHostBufferLayout out;
    ASSERT_TRUE(DizHostBuffers::layout(r.pd().dizInputBuff[0].imageBuffer, &out));
    const std::string dir = "/data/vendor/camera_dump/fbhcdump/pic_34x18_";
    auto name = [&](const DizHostBufferLayout& l, const char* what) {
        return dir + std::to_string(l.planes[0].rowStride) + "x" + std::to_string(l.planes[0].scanline) +
               "_fbhc_" + what + ".P010";
    };
    const std::vector<LogLine> all = logs.take();
    const std::vector<std::string> times = bodiesAt(all, "INFO", "fbHdrConvertProcessHDR2SDR timecost: ");
    ASSERT_EQ(times.size(), 1u);
    EXPECT_TRUE(framedBy(times[0], "fbHdrConvertProcessHDR2SDR timecost: ", "ms")) << times[0];
    char allocated[128];
    std::snprintf(allocated, sizeof(allocated), "width: 34, height: 18, format: 0x%x, outputBuffer: %p", in.format,
                  r.pd().dizInputBuff[0].imageBuffer);
    EXPECT_EQ(linesAt(all, "INFO", allocated), 1u) << allocated;
    const std::vector<std::string> dumps = bodiesAt(all, "INFO", "dump ");
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_EQ(dumps[0], "dump input: " + name(in, "h2s_in"));
    EXPECT_TRUE(framedBy(dumps[1], "dump linearmask: /data/vendor/camera_dump/fbhcdump/pic_8x4_",
                         "_fbhc_h2s_linearmask.raw16"))
        << dumps[1];
    EXPECT_EQ(dumps[2], "dump input: " + name(out, "h2s_out"));
    const std::string written = root.root() + "/data/vendor/camera_dump/fbhcdump/";
    for (const std::string& f : testutil::dirFiles(written))
        if (f.rfind("pic_", 0) == 0) std::remove((written + f).c_str());
}

// The dumps of the stages after HDR to SDR: the images each stage reads and writes, with the
// extension of their format, and each stage's output-buffer and time lines.
TEST_F(Chain, ChainDumpsAndStageLines) {
    g_PropEnableFlag = true;
    dizandroid::setProperty("persist.camera.tavro.fbhc.dump", "1");
    Request r(34, 18, ispRampMeta());
    r.param("picture_title", "chain");
    DIZDump::createDumpDirectory(DIZDump::getDumpPath() + "fbhcdump");
    ASSERT_EQ(fbHdrConvertRegister(&r.pd()), 0);
    const std::string written = root.root() + "/data/vendor/camera_dump/fbhcdump/";
    auto layout = [&] {
        DizHostBufferLayout l;
        EXPECT_TRUE(DizHostBuffers::layout(r.pd().dizInputBuff[0].imageBuffer, &l));
        return l;
    };
    auto name = [](const DizHostBufferLayout& l, const std::string& what, const char* ext) {
        return "chain_34x18_" + std::to_string(l.planes[0].rowStride) + "x" + std::to_string(l.planes[0].scanline) +
               "_fbhc_" + what + "." + ext;
    };
    ASSERT_EQ(run(r, 78), 0);
    const DizHostBufferLayout sdr = layout();
    logs.take();
    ASSERT_EQ(run(r, 81), 0);
    const FBHdrConvert& f = *objectOf(r)->gFbHdrConvert;
    char rgba[128];
    std::snprintf(rgba, sizeof(rgba), "FB_RGBA: hardWareBuffer: %p, nativeHandle: %p", f.mRgba16fBuffer, f.mRgba16fHandle);
    ASSERT_EQ(run(r, 82), 0);
    const DizHostBufferLayout back = layout();
    ASSERT_EQ(run(r, 79), 0);
    const DizHostBufferLayout hdr = layout();
    const std::vector<LogLine> all = logs.take();
    // The SDR images stay in the P010 format.
    const std::vector<std::string> expected = {name(sdr, "y2r_in", "P010"), name(back, "r2y_out", "P010"),
                                               name(back, "s2h_in", "P010"), name(hdr, "s2h_out", "P010")};
    std::vector<std::string> dumps;
    for (const std::string& line : bodiesAt(all, "INFO", "dump input: "))
        dumps.push_back(line.substr(line.rfind('/') + 1));
    EXPECT_EQ(dumps, expected);
    for (const std::string& f : expected) {
        const DizHostBufferLayout& l =
            f.find("s2h_out") != std::string::npos ? hdr : (f.find("y2r") != std::string::npos ? sdr : back);
        std::error_code e;
        EXPECT_EQ(std::filesystem::file_size(written + f, e), uintmax_t{l.planes[0].rowStride} * l.planes[0].scanline * 3 / 2)
            << f;
    }
    EXPECT_EQ(bodiesAt(all, "INFO", "width: 34, height: 18, format: 0x").size(), 2u) << "RGB to YUV and SDR to HDR";
    // The RGBA image in the input records of YUV to RGB and RGB to YUV, and when YUV to RGB made it.
    EXPECT_EQ(linesAt(all, "INFO", rgba), 3u);
    for (const char* stage : {"fbHdrConvertProcessYUV2RGB", "fbHdrConvertProcessRGB2YUV", "fbHdrConvertProcessSDR2HDR"}) {
        const std::vector<std::string> times = bodiesAt(all, "INFO", std::string(stage) + " timecost: ");
        ASSERT_EQ(times.size(), 1u) << stage;
        EXPECT_TRUE(framedBy(times[0], std::string(stage) + " timecost: ", "ms")) << times[0];
    }
    // Without "sunsetStatus" every stage's process and output records carry 0.
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(field("process ", "tmcModeFlag", k), "0") << k;
        EXPECT_EQ(field("output ", "tmcModeFlag", k), "0") << k;
    }
    for (const std::string& f : testutil::dirFiles(written))
        if (f.rfind("chain_", 0) == 0) std::remove((written + f).c_str());
}

// Register and unregister with the bypass switch on: their bypass lines and nothing bound.
TEST_F(Chain, RegisterAndUnregisterBypass) {
    Request r(16, 8);
    g_PropEnableFlag = true;
    dizandroid::setProperty("persist.camera.tavro.fbhc.bypass", "1");
    logs.take();
    EXPECT_EQ(fbHdrConvertRegister(&r.pd()), 0);
    EXPECT_EQ(fbHdrConvertUnregister(&r.pd()), 0);
    const std::vector<std::string> lines = bodiesAt(logs.take(), "INFO");
    EXPECT_EQ(lines, (std::vector<std::string>{"fbHdrConvertRegister bypass", "fbHdrConvertUnregister bypass"}));
    EXPECT_EQ(objectOf(r), nullptr);
}

// A stage's own object: the binding line with the request's holder and capture id, the register
// and unregister time lines before their "X", the release's state line and a refused handle release.
TEST_F(Chain, ObjectLifecycleLines) {
    auto r = std::make_unique<Request>(34, 18, ispRampMeta());
    r->pd().captureSequenceId = 4321;
    logs.take();
    FBHdrConvertGlobalObject* object = getFbHdrConvertObj(&r->pd());
    ASSERT_NE(object, nullptr);
    std::vector<std::string> lines = bodiesAt(logs.take(), "INFO");
    char bound[128];
    std::snprintf(bound, sizeof(bound), "set obj=%p to pParam=%p, captureSqId=4321", static_cast<void*>(object),
                  static_cast<void*>(r->pd().pParamsHolder));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), bound), 1) << bound;
    ASSERT_GE(lines.size(), 2u);
    EXPECT_TRUE(framedBy(lines[lines.size() - 2], "fbHdrConvertRegister timecost: ", "ms")) << lines[lines.size() - 2];
    EXPECT_EQ(lines.back(), "X");

    ASSERT_EQ(run(*r, 78), 0);
    ASSERT_EQ(run(*r, 81), 0);
    char state[96];
    std::snprintf(state, sizeof(state), "mIsAlgoInit: 1, RGBA16F: %p", object->gFbHdrConvert->mRgba16fBuffer);
    root.writeControl(kPortraitLib, R"({"status": {"releaseHandle": -2}})");
    logs.take();
    EXPECT_EQ(fbHdrConvertReleaseResource(&r->pd()), 0);
    const std::vector<LogLine> released = logs.take();
    EXPECT_EQ(linesAt(released, "INFO", state), 1u) << state;
    EXPECT_EQ(linesAt(released, "ERROR", "uninitAlgo failed! ret = -2"), 1u);
    EXPECT_TRUE(object->gFbHdrConvert->mIsAlgoInit);
    root.removeControl(kPortraitLib);

    EXPECT_EQ(fbHdrConvertUnregister(&r->pd()), 0);
    lines = bodiesAt(logs.take(), "INFO");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_TRUE(framedBy(lines[lines.size() - 2], "fbHdrConvertUnregister timecost: ", "ms")) << lines[lines.size() - 2];
    EXPECT_EQ(lines.back(), "X");
    standin_handles_release(kPortraitLib);  // the refused release's handle
    // A request without a holder can name no object.
    android::AlgoProcessData bare;
    EXPECT_EQ(fbHdrConvertRegister(&bare), -1);
    EXPECT_EQ(linesAt(logs.take(), "ERROR", "gObj is null!"), 1u);
}

TEST_F(Chain, LibraryFailures) {
    Request r(16, 8, ispRampMeta());
    if (allocfault::available()) {
        allocfault::atSize(sizeof(FBHdrConvert), [] { throw std::bad_alloc(); });
        EXPECT_EQ(fbHdrConvertRegister(&r.pd()), -1);
        allocfault::atSize(0, nullptr);
        EXPECT_EQ(linesAt(logs.take(), "ERROR", "construct FBHdrConvert failed!"), 1u);
    }
    root.writeControl(kPortraitLib, R"({"status": {"getAlgoAPI": 1}})");
    EXPECT_EQ(fbHdrConvertRegister(&r.pd()), -1);
    EXPECT_TRUE(logged("loadAlgoAPI failed! ret = "));
    EXPECT_EQ(run(r, 78), -1);
    EXPECT_TRUE(logged("gFbHdrConvert is null!"));
    root.writeControl(kPortraitLib, R"({"fail_init": -3})");
    ASSERT_EQ(fbHdrConvertRegister(&r.pd()), 0);
    void* image = r.pd().dizInputBuff[0].imageBuffer;
    EXPECT_EQ(run(r, 78), -1);
    EXPECT_TRUE(logged("initAlgo failed! ret = 1"));
    EXPECT_TRUE(logged("fbHdrConvertInit failed!"));
    EXPECT_EQ(r.pd().dizInputBuff[0].imageBuffer, image);
    root.writeControl(kPortraitLib, R"({"fail_process": -5})");
    EXPECT_EQ(run(r, 78), -1);
    EXPECT_TRUE(logged("processImage failed! ret = -5"));
    EXPECT_EQ(r.pd().dizInputBuff[0].imageBuffer, image);
    EXPECT_EQ(published(r, "hdrTransformHLGGamma"), nullptr);
    // A failing SDR-to-HDR run keeps the request's image too.
    root.removeControl(kPortraitLib);
    ASSERT_EQ(run(r, 78), 0);
    image = r.pd().dizInputBuff[0].imageBuffer;
    root.writeControl(kPortraitLib, R"({"fail_process": -5})");
    EXPECT_NE(run(r, 79), 0);
    EXPECT_EQ(r.pd().dizInputBuff[0].imageBuffer, image);
    EXPECT_TRUE(DIZMemTrace::isAllocated(image));
    root.removeControl(kPortraitLib);
}

// A pooled instance still holding its handle and RGBA image releases both when it is destroyed.
TEST_F(Chain, DestroyingAnInstanceReleasesWhatItStillOwns) {
    auto r = std::make_unique<Request>(16, 8, ispRampMeta());
    ASSERT_EQ(run(*r, 78), 0);
    ASSERT_EQ(run(*r, 81), 0);
    r.reset();
    EXPECT_EQ(fbHdrConvertUnregister(nullptr), 0);
    EXPECT_EQ(journalCount("release hdrTransformFlag="), 1u);
    EXPECT_TRUE(logged("release RGBA16F"));
}

// Unregistering a request whose instance still holds the RGBA image leaves the request no
// pointer to the released image.
TEST_F(Chain, UnregisterOfTheRequestDropsItsPointerToTheReleasedRgbaImage) {
    Request r(24, 10, ispRampMeta());
    ASSERT_EQ(run(r, 78), 0);
    ASSERT_EQ(run(r, 81), 0);
    ASSERT_NE(r.pd().pRgbaImage, nullptr);
    EXPECT_EQ(fbHdrConvertUnregister(&r.pd()), 0);
    EXPECT_TRUE(logged("release RGBA16F"));
    EXPECT_EQ(r.pd().pRgbaImage, nullptr);
}

// A second YUV-to-RGB run replaces the RGBA image instead of losing the first one.
TEST_F(Chain, SecondYuvToRgbRunReleasesTheFirstRgbaImage) {
    Request r(16, 8, ispRampMeta());
    ASSERT_EQ(run(r, 78), 0);
    ASSERT_EQ(run(r, 81), 0);
    const size_t buffers = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
    ASSERT_EQ(run(r, 81), 0);
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, buffers);
    EXPECT_EQ(r.pd().pRgbaImage, fbhc::objectOf(&r.pd())->gFbHdrConvert->mRgba16fBuffer);
    ASSERT_EQ(run(r, 82), 0);
}

// A second HDR-to-SDR run keeps the initialised handle and replaces the tables it published
// (the earlier ones are released: the memory trace balances at the end).
TEST_F(Chain, SecondHdrToSdrRunSkipsInitAndReleasesEarlierTables) {
    Request r(16, 8, ispRampMeta());
    ASSERT_EQ(run(r, 78), 0);
    int32_t* first = published(r, "hdrTransformHLGGamma");
    EXPECT_FALSE(logged("library handle already initialised, init skipped"));
    ASSERT_EQ(run(r, 78), 0);
    EXPECT_EQ(journalCount("init "), 1u);
    EXPECT_EQ(linesAt(logs.take(), "INFO", "library handle already initialised, init skipped"), 1u);
    EXPECT_NE(published(r, "hdrTransformHLGGamma"), first);
    EXPECT_FALSE(DIZMemTrace::isAllocated(first, DIZMemTrace::Kind::Object));
}

// Init and uninit each open with "E" and close with "X" when they succeed.
TEST_F(Chain, InitAndUninitOpenAndCloseWithTheirLines) {
    Request r(16, 8);
    ASSERT_EQ(fbHdrConvertRegister(&r.pd()), 0);
    for (const auto& step : {fbHdrConvertInit, fbHdrConvertUninit}) {
        logs.take();
        EXPECT_EQ(step(&r.pd()), 0);
        const std::vector<std::string> infos = bodiesAt(logs.take(), "INFO");
        ASSERT_FALSE(infos.empty());
        EXPECT_EQ(infos.front(), "E");
        EXPECT_EQ(infos.back(), "X");
        // The adapter's call inside brackets its own work the same way.
        EXPECT_EQ(std::count(infos.begin(), infos.end(), "X"), std::count(infos.begin(), infos.end(), "E"));
    }
}

// Every entry that takes a request refuses a null one with 22 and one error line.
TEST_F(Chain, NullRequestIsRefusedWith22) {
    const struct {
        const char* name;
        int (*entry)(AlgoProcessData*);
    } entries[] = {{"register", fbHdrConvertRegister},
                   {"process", fbHdrConvertProcessItf},
                   {"init", fbHdrConvertInit},
                   {"uninit", fbHdrConvertUninit}};
    for (const auto& e : entries) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(e.entry(nullptr), 22);
        const std::vector<LogLine> lines = logs.take();
        EXPECT_EQ(bodiesAt(lines, "ERROR"), std::vector<std::string>{"Input param is null!"});
    }
    EXPECT_EQ(fbHdrConvertPool().freeCount(), 0u);
}

// The resource release gives back a linear mask whose record is not valid, and only for a
// request that has an object.
TEST_F(Chain, ReleaseResourceGivesBackALinearMaskNoRecordHolds) {
    for (uint8_t valid : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(valid));
        Request r(16, 8);
        ASSERT_EQ(fbHdrConvertRegister(&r.pd()), 0);
        lightUpMask(r, DIZ_FMT_RGBA_8888);
        r.pd().pLocalHDRMeta->valid = valid;
        void* mask = r.pd().pLocalHDRMeta->hwBuffer72;
        logs.take();
        EXPECT_EQ(fbHdrConvertReleaseResource(&r.pd()), 0);
        const std::vector<LogLine> lines = logs.take();
        EXPECT_EQ(linesAt(lines, "INFO", "release linearMaskBuffer"), valid == 0 ? 1u : 0u);
        // Opened by "E" and closed by "X".
        const std::vector<std::string> info = bodiesAt(lines, "INFO");
        ASSERT_FALSE(info.empty());
        EXPECT_EQ(info.front(), "E");
        EXPECT_EQ(info.back(), "X");
        EXPECT_EQ(r.pd().pLocalHDRMeta->hwBuffer72, valid == 0 ? nullptr : mask);
        EXPECT_EQ(DIZMemTrace::isAllocated(mask), valid != 0);
    }
    Request none(16, 8);
    lightUpMask(none, DIZ_FMT_RGBA_8888);
    logs.take();
    EXPECT_EQ(fbHdrConvertReleaseResource(&none.pd()), -1);
    EXPECT_NE(none.pd().pLocalHDRMeta->hwBuffer72, nullptr);
    EXPECT_EQ(bodiesAt(logs.take(), "INFO"), std::vector<std::string>{"E"});  // no "X" on the failure
}

TEST_F(Chain, UnregisterWithoutObjectEmptiesThePool) {
    auto r = std::make_unique<Request>(16, 8);
    ASSERT_EQ(fbHdrConvertRegister(&r->pd()), 0);
    FBHdrConvertGlobalObject* object = objectOf(*r);
    r.reset();  // back to the pool with its loaded instance
    ASSERT_EQ(fbHdrConvertPool().freeCount(), 1u);
    ASSERT_NE(object->gFbHdrConvert, nullptr);
    Request none(16, 8);
    EXPECT_EQ(fbHdrConvertUnregister(&none.pd()), 0);
    EXPECT_EQ(fbHdrConvertPool().freeCount(), 0u);
    EXPECT_FALSE(fbHdrConvertPool().owns(object));
    EXPECT_TRUE(logged("[FBHdrConvert] release obj="));
    // Resource release without an object: -1 and nothing released.
    EXPECT_EQ(fbHdrConvertReleaseResource(&none.pd()), -1);
    EXPECT_TRUE(logged("obj is null!"));
    AlgoInfoData info{};
    info.processTimeEstimate = 9;
    EXPECT_EQ(fbHdrConvertGetInfoFunc(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 9);
}

}  // namespace
}  // namespace fbhctest
