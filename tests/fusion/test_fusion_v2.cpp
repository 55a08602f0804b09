// Zoom fusion, second generation on the stand-in fusion object: the roles at zoom 0.8 and 2.0 in
// NV21, NV12 and P010, the focus and preview-master refusals that keep the master, the dumps,
// and the register failures.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "StandinJournal.h"
#include "DIZTimeCalculater.h"
#include "FusionTestSupport.h"
#include "OwnProcess.h"
#include "dizandroid/PropertyTable.h"
#include "fusion/common/FusionMeta.h"
#include "fusion/common/VimoFusionV2.h"
#include "fusion/qcom/FusionDumpFiles.h"
#include "system/camera_metadata_tags.h"

namespace {

using android::AlgoProcessData;
using blurlesstest::Entry;
using blurlesstest::Pixels;
using namespace android::fusion;
using namespace fusiontest;

constexpr const char* kLib = "libarc_fusion";
constexpr const char* kZoomLib = "libtriplecam_image_optical_zoom";
// The two flat lumas lie far apart so that one pixel of the result tells which frame it came from:
// 40 means the master, 200 the auxiliary.
constexpr uint8_t kMasterY = 40, kAuxY = 200;

// The optical-zoom block: at zoom below 1 an ultra-wide entry naming itself master and a wide
// entry; else a wide entry naming itself master and a tele entry. Full crops: zooms 1. The wide
// entry is the first: the unused ones (other ids count as wide) come before it in the walk.
// wideCropWidth, when not 0, narrows the wide entry's user crop.
std::vector<uint8_t> zoomBlock(bool ultraWide, bool wideNamesItself = false, int32_t wideCropWidth = 0) {
    auto r = std::make_unique<InputMetadataOpticalZoom>();
    // The struct is copied out byte by byte at the end, so it is cleared as a whole first and no
    // field that stays unset carries garbage into the metadata.
    std::memset(r.get(), 0, sizeof(*r));
    // Ids 9 and 8 belong to none of the cameras used here. Two of the four entries are overwritten
    // below and the other two keep these ids, which is how the log checks recognise them.
    for (auto& e : r->cameraMetadata) {
        e.cameraId = 9;
        e.masterCameraId = 8;
    }
    // Crops are left, top, width and height, unlike the logged rectangles that end at width - 1.
    // Pipeline and user crop both cover the full active array, so the entry itself is unzoomed.
    auto fill = [](OpticalZoomCamera& e, int32_t id, int32_t master, uint32_t w, uint32_t h) {
        e.cameraId = id;
        e.masterCameraId = master;
        e.activeWidth = w;
        e.activeHeight = h;
        e.pipelineCropRegion = {0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h)};
        e.userCropRegion = {0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h)};
        e.ISO = 400;
    };
    // wideNamesItself matters only in this branch. The entries are walked from 3 down to 0, so the
    // wide entry comes last, and when it names itself the preview's master is the wide camera
    // although the zoom asks for the ultra-wide one. In the other branch the wide entry names
    // itself in any case.
    if (ultraWide) {
        fill(r->cameraMetadata[3], CameraIdTypeUltraWide, CameraIdTypeUltraWide, 3264, 2448);
        fill(r->cameraMetadata[0], CameraIdTypeWide, wideNamesItself ? CameraIdTypeWide : CameraIdTypeUltraWide, 8000, 6000);
    } else {
        fill(r->cameraMetadata[1], CameraIdTypeTele, CameraIdTypeWide, 4208, 3120);
        fill(r->cameraMetadata[0], CameraIdTypeWide, CameraIdTypeWide, 8000, 6000);
    }
    // The wide entry sits at index 0 in both branches, so one line serves both. Only the user
    // crop's width changes: 4000 against the active width of 8000 gives a current zoom of 2.
    if (wideCropWidth != 0) r->cameraMetadata[0].userCropRegion.width = wideCropWidth;
    std::vector<uint8_t> bytes(sizeof(*r));
    std::memcpy(bytes.data(), r.get(), bytes.size());
    return bytes;
}

// A substring search over the whole journal. It says that a line was written at some time since
// the journal was last cleared, not how often or by which call.
bool journalHas(const std::string& text) {
    for (const std::string& line : rectifytest::journal(kLib))
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// Fixture that gives each test the tuning record and builds two-frame requests. It owns both the
// burst and the static metadata the burst points to, and it keeps one of each: a second request()
// destroys the first, so a reference returned earlier must not be used afterwards.
class FusionV2Test : public EngineTest {
protected:
    FusionV2Test() : EngineTest(kLib) {}
    void SetUp() override {
        EngineTest::SetUp();
        // The 24 integers in order: default camera 1, calibration sizes 16 (ultra-wide) and 12
        // (tele), then three pairs of field of view in millionths of a degree and camera id
        // (106568970 with 2 is 106.569 degrees), then three groups of two sizes, one per camera in
        // the same order, with the fetch window first and the active array second. 600 and 250 are
        // the time estimate and memory size that the info call reports.
        DIZJsonParser::setJsonInts("com.tavro.diz.params.fusion",
                                   {1, 16, 12, 106568970, 2, 79964676, 0, 45475002, 3, 3264, 2448, 3264, 2448, 8000, 6000,
                                    4000, 3000, 4208, 3120, 4000, 3000, 600, 250, 0});
    }
    void unload() override { android::fusionUnregisterV2(nullptr); }
    void TearDown() override {
        // Properties, and the switch that makes them count, outlive a test. Left set, a dump mode
        // or the bypass would change the tests that follow.
        dizandroid::clearProperties();
        g_PropEnableFlag = false;
        // The burst goes first because its request still points to static_, which this fixture
        // frees itself.
        burst_.reset();
        if (static_ != nullptr) DIZMemTrace::Native::free(static_, "test", __LINE__);
        static_ = nullptr;
        EngineTest::TearDown();
    }
    // Two frames of the roles, the master flat kMasterY, the auxiliary kAuxY; the block on frame 0;
    // calibrations of calBytes bytes.
    AlgoProcessData& request(int role0, int role1, float zoom, uint32_t format, bool ultraWide, size_t calBytes = 16,
                             bool wideNamesItself = false) {
        burst_.reset();
        if (static_ != nullptr) DIZMemTrace::Native::free(static_, "test", __LINE__);
        // Both calibrations get the same length, though the record wants 16 bytes for the
        // ultra-wide and 12 for the tele. The default of 16 satisfies both, the tele one being
        // handed over as 12. With 15 the tele would still have enough, but the ultra-wide would
        // not.
        std::vector<uint8_t> cal(calBytes, 7);
        static_ = blurlesstest::metadataOf({blurlesstest::vendorBytes("com.tavro.bokeh.dual.calibration", cal),
                                            blurlesstest::vendorBytes("com.tavro.tele.calibration", cal)});
        // Below zoom 1 the ultra-wide role 2 is master, from 1.0 up the wide role 0. Here the
        // choice only sets the frames' brightness. If neither frame has that role, as with two
        // tele frames, both are filled with kAuxY.
        const int masterRole = zoom < 1.0f ? 2 : 0;
        std::vector<blurlesstest::FrameSpec> specs;
        for (int i = 0; i < 2; ++i) {
            const int role = i == 0 ? role0 : role1;
            Pixels p = flatFrame(role == masterRole ? kMasterY : kAuxY, 128);
            std::vector<Entry> meta;
            // The block goes on frame 0 whatever its role. At zoom 2.0 with roles 3 and 0 it
            // therefore sits on the auxiliary frame, and the fusion still has to find it there.
            if (i == 0 && !noBlock_)
                meta.push_back(blurlesstest::vendorBytes(kOpticalZoomTag, zoomBlock(ultraWide, wideNamesItself, wideCropWidth_)));
            specs.push_back({p, role, 0, meta});
        }
        burst_ = std::make_unique<blurlesstest::Burst>(std::move(specs), format, isoEntries());
        // The request only borrows this pointer; static_ stays with the fixture and must outlive
        // the burst.
        burst_->pd().staticMetadata = static_;
        burst_->param("zoom_ratio", std::to_string(zoom));
        return burst_->pd();
    }
    // The luma at the corner and at the centre of slot 0.
    std::pair<int, int> cornerAndCentre() const {
        const Pixels p = burst_->read(0);
        // The luma is indexed row by row: with 64 x 48 frames the centre is 24 * 64 + 32 = 1568.
        // The corner lies outside the area the auxiliary is fused into, the centre inside it.
        return {p.y[0], p.y[static_cast<size_t>(kH / 2) * kW + kW / 2]};
    }
    // Owned here and replaced by each request(); TearDown frees the last one.
    camera_metadata* static_ = nullptr;
    // Read only while request() builds the block, so it has to be set before that call. 0 keeps
    // the full crop.
    int32_t wideCropWidth_ = 0;
    bool noBlock_ = false;  // frame 0 without the optical-zoom block
};

// Runs each of the four role and zoom cases in three formats and checks a successful fusion from
// four sides: the log, the state of the request, the pixels, and what the fusion object was
// handed.
TEST_F(FusionV2Test, RolesAndFormatsFuseIntoSlotZero) {
    struct Case {
        const char* name;
        int role0, role1;
        float zoom;
        // The slot the master starts in. After processing, the result is in slot 0 in every case,
        // so the test has to remember where to look beforehand.
        int masterSlot;
    } cases[] = {{"zoom 0.8: ultra-wide master in slot 0", 2, 0, 0.8f, 0},
                 {"zoom 0.8: the tele frame is an auxiliary too", 2, 3, 0.8f, 0},
                 {"zoom 2.0: wide master in slot 1", 3, 0, 2.0f, 1},
                 {"zoom 1.0: the wide camera is master", 3, 0, 1.0f, 1}};
    // 17, 35 and 54 are NV21, NV12 and P010, as the last three rows of the line table tell apart.
    for (uint32_t format : {17u, 35u, 54u}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.name) + " format " + std::to_string(format));
            AlgoProcessData& pd = request(k.role0, k.role1, k.zoom, format, k.zoom < 1.0f);
            ASSERT_EQ(android::fusionRegisterV2(&pd), 0);
            // Taken before the run, because processing rewrites slot 0 and empties slot 1.
            void* master = pd.dizInputBuff[k.masterSlot].imageBuffer;
            camera_metadata* masterMeta = pd.logicMeta[k.masterSlot];
            // Started after registering, so the exact counts below cover the process call alone.
            rectifytest::Log log;
            EXPECT_EQ(android::fusionProcessV2(&pd), 0);
            EXPECT_EQ(pd.logicMeta[0], masterMeta);  // the master's metadata moves with it
            // The camera step's lines: each entry's camera and crops (the unused entries count as
            // wide, camera 1), then the cameras chosen.
            const bool ultra = k.zoom < 1.0f;
            // Each line is paired with the exact number of times it must appear; 0 asserts that it
            // is absent. The three CAM1 pipeline crops are the wide entry and the two unused ones.
            // The three format lines stand for master, auxiliary and output.
            const std::pair<const char*, size_t> lines[] = {
                {"Current cameraId: CameraIdTypeUltraWide", ultra ? 1u : 0u},
                {"Current cameraId: CameraIdTypeTele", ultra ? 0u : 1u},
                {"Current cameraRole: CameraIdTypeWide", 1u},
                {"[ARC_TCF] eARC_TCOZ_CAM0, userCropRegion(l,t,w,h) = [0,0,3264,2448]:", ultra ? 1u : 0u},
                {"[ARC_TCF] eARC_TCOZ_CAM1, pipelineCropRegion(l,t,w,h) = [", 3u},
                // Rectangles as left, top, left + width - 1, top + height - 1 (no fetch window given).
                {ultra ? "[ARC_TCF]Master activerange[l,t,r,b] [0,0,3263,2447], fetchwindow[l,t,r,b] [0,0,-1,-1]:"
                       : "[ARC_TCF]Master activerange[l,t,r,b] [0,0,7999,5999], fetchwindow[l,t,r,b] [0,0,-1,-1]:",
                 1u},
                {ultra ? "[ARC_TCF]Aux activerange[l,t,r,b] [0,0,7999,5999], fetchwindow[l,t,r,b] [0,0,-1,-1]:"
                       : "[ARC_TCF]Aux activerange[l,t,r,b] [0,0,4207,3119], fetchwindow[l,t,r,b] [0,0,-1,-1]:",
                 1u},
                {ultra ? "[ARC_TCF]ViewRect(l,t,r,b)[0,0,3263,2447]:" : "[ARC_TCF]ViewRect(l,t,r,b)[0,0,7999,5999]:", 1u},
                {ultra ? "[ARC_TCF]MasterImageRect(l,t,r,b)[0,0,3263,2447]:"
                       : "[ARC_TCF]MasterImageRect(l,t,r,b)[0,0,7999,5999]:",
                 1u},
                {ultra ? "[ARC_TCF]AuxImageRect(l,t,r,b)[0,0,7999,5999]:" : "[ARC_TCF]AuxImageRect(l,t,r,b)[0,0,4207,3119]:",
                 1u},
                // Every entry from 3 down: its master id, its ids, its active array; the unused
                // entries name 9 and 8.
                {"+++++++++++++++++++++++++++++++++++++++++++++++++++++++++++", 4u},
                {"index: 3, cameraRole: 2", ultra ? 1u : 0u},
                {"index: 2, cameraRole: 8", 1u},
                {"index: 1, cameraRole: 0", ultra ? 0u : 1u},
                {"cameraId = 2, masterCameraId = 2", ultra ? 1u : 0u},
                {"cameraId = 3, masterCameraId = 0", ultra ? 0u : 1u},
                {"cameraId = 9, masterCameraId = 8", 2u},
                {"preview Designate Master to eARC_TCOZ_CAM0", ultra ? 1u : 0u},
                {"preview Designate Master to eARC_TCOZ_CAM1", ultra ? 0u : 1u},
                {"Current activearray(l,t,w,h)=(0,0,8000,6000)", 1u},
                {"Current activearray(l,t,w,h)=(0,0,3264,2448)", ultra ? 1u : 0u},
                {"Current activearray(l,t,w,h)=(0,0,4208,3120)", ultra ? 0u : 1u},
                // The ultra-wide active array's right less its left (inclusive right).
                {ultra ? "[ARC_TCF]curUWActiveArrayHeight:3263 " : "[ARC_TCF]curUWActiveArrayHeight:0 ", 1u},
                {ultra ? "m_MasterCamera:eARC_TCOZ_CAM0, m_AuxCamera:eARC_TCOZ_CAM1"
                       : "m_MasterCamera:eARC_TCOZ_CAM1, m_AuxCamera:eARC_TCOZ_CAM2",
                 1u},
                // The run around it.
                {"fusionProcessV2 E, param->frameNum = 2", 1u},
                {k.masterSlot == 0 ? "masterImage: dizInputBuff[0], auxImage: dizInputBuff[1]"
                                   : "masterImage: dizInputBuff[1], auxImage: dizInputBuff[0]",
                 1u},
                {"[ARC_TCF]:fusion process begin", 1u},
                {"[ARC_TCF]:DO ACTUAL FUSION", 1u},
                {ultra ? "[ARC_TCF]:m_MasterCamera(0), m_AuxCamera(1)" : "[ARC_TCF]:m_MasterCamera(1), m_AuxCamera(2)", 1u},
                {"[ARC_TCF]:fusion_process with return value:0", 1u},
                {"fusion cost time ", 1u},
                {"fusionProcessV2 X", 1u},
                // Master, auxiliary and output mapped from the frames' format.
                {"format is ASVL_PAF_NV21", format == 17 ? 3u : 0u},
                {"format is ASVL_PAF_NV12", format == 35 ? 3u : 0u},
                {"format is FORMAT_YCBCR_P010", format == 54 ? 3u : 0u}};
            for (const auto& [line, times] : lines) EXPECT_EQ(log.count(line), times) << line;
            for (int i = 0; i < 2; ++i) {
                const std::string role = "fusion, param->dizInputBuff[" + std::to_string(i) +
                                         "].role = " + std::to_string(i == 0 ? k.role0 : k.role1);
                EXPECT_EQ(log.count(role), 1u) << role;
            }
            // A successful fusion leaves a one-frame request: slot 1 has lost its buffer and slot
            // 0 holds a new one, not the master's own. With the wide master in slot 1, slot 0 also
            // changes its role from 3 to 0.
            EXPECT_EQ(pd.frameNum, 1);
            EXPECT_EQ(pd.dizInputBuff[1].imageBuffer, nullptr);
            EXPECT_NE(pd.dizInputBuff[0].imageBuffer, master);  // the working buffer
            EXPECT_EQ(pd.dizInputBuff[0].role, k.zoom < 1.0f ? 2 : 0);
            // The working buffer: allocated for the camera path, locked for CPU writes.
            DizHostBufferLayout work;
            // An assertion rather than an expectation, because the usage check below reads the
            // layout this call fills in.
            ASSERT_TRUE(DizHostBuffers::layout(pd.dizInputBuff[0].imageBuffer, &work));
            EXPECT_EQ(work.usage, 0x20003u);
            EXPECT_EQ(DizHostBuffers::lastLockUsage(pd.dizInputBuff[0].imageBuffer), 0x30u);
            const auto [corner, centre] = cornerAndCentre();
            // The same two values hold in all three formats, so the burst's read has to return
            // P010 luma on the 8-bit scale.
            EXPECT_EQ(corner, kMasterY);
            EXPECT_EQ(centre, kAuxY);
            EXPECT_TRUE(journalHas("fused"));
            // The share is the part of the master's view that the auxiliary covers, the ratio of
            // the tangents of the half fields of view. Ultra-wide and wide: tan(39.98) /
            // tan(53.28) = 0.8386 / 1.3408 = 0.6254. Wide and tele: tan(22.74) / tan(39.98) =
            // 0.4191 / 0.8386 = 0.4998.
            EXPECT_TRUE(journalHas(k.zoom < 1.0f ? "share=0.6254" : "share=0.4998"));
            // The dual calibration for the ultra-wide camera, the tele one for the tele, none else.
            EXPECT_TRUE(journalHas("camera id=2 fov=106.569 calibration=ptr size=16"));
            EXPECT_TRUE(journalHas("camera id=0 fov=79.9647 calibration=null size=0"));
            EXPECT_TRUE(journalHas("camera id=3 fov=45.475 calibration=ptr size=12"));
            // Each case registers afresh, since the next request() replaces the static metadata
            // this registration was made with.
            android::fusionUnregisterV2(nullptr);
        }
    }
}

// Without the tuning record the built-in one holds: calibrations of 3230 and 2578 bytes.
TEST_F(FusionV2Test, BuiltInTuningWithoutTheRecord) {
    // Run in a process of its own, so the removed record and the tuning taken up in its place
    // cannot reach other tests. The checks are gathered into one bool, the lambda's result.
    expectInOwnProcess([&] {
        DIZJsonParser::removeJsonValue("com.tavro.diz.params.fusion");
        // 3230 bytes are exactly what the built-in ultra-wide size needs and more than the tele's
        // 2578, so one length serves both calibrations.
        AlgoProcessData& pd = request(2, 0, 0.8f, 17, true, 3230);
        rectifytest::Log log;
        const bool registered = android::fusionRegisterV2(&pd) == 0;
        const bool logged =
            log.count("Fusion fovCfg: defaultCameraId: 1, calibrationSizeUW: 3230, calibrationSizeWT: 2578") == 1;
        const bool handed = journalHas("camera id=2 fov=106.569 calibration=ptr size=3230") &&
                            journalHas("camera id=3 fov=45.475 calibration=ptr size=2578");
        android::fusionUnregisterV2(nullptr);
        return registered && logged && handed;
    });
}

// The current zoom: the wide entry's active width over its user crop width.
TEST_F(FusionV2Test, CurrentZoomFromTheWideCrop) {
    // 8000 / 4000 = 2 and 8000 / 1 = 8000. A width of 1 is the smallest crop that can be divided
    // by and shows that the quotient is not clamped.
    const std::pair<int32_t, const char*> cases[] = {{4000, "[ARC_TCF] curZoom=2.000000"},
                                                     {1, "[ARC_TCF] curZoom=8000.000000"}};
    for (const auto& [width, line] : cases) {
        SCOPED_TRACE(width);
        wideCropWidth_ = width;
        // The requested zoom stays 2.0 in both rows, so the logged value can only have come from
        // the crop.
        AlgoProcessData& pd = request(3, 0, 2.0f, 17, false);
        ASSERT_EQ(android::fusionRegisterV2(&pd), 0);
        rectifytest::Log log;
        // The result is left unchecked, because only the logged zoom matters here.
        android::fusionProcessV2(&pd);
        EXPECT_EQ(log.count(line), 1u) << line;
        android::fusionUnregisterV2(nullptr);
    }
}

// Each row makes the fusion decline for one reason. The caller must then get -1 together with a
// usable single frame: the original master, unfused, in slot 0.
TEST_F(FusionV2Test, RefusalsKeepTheMasterFrame) {
    struct Case {
        const char* name;
        int role0, role1;
        float zoom;
        bool wideNamesItself;
        bool unfocused;
        const char* line;
        // Where the frame to be kept starts. In the rows that name slot 1 it also has to move to
        // slot 0. With roles 3 and 5 neither frame has the wide role, and slot 1 is still the one
        // expected to survive.
        int masterSlot;
    } cases[] = {
        {"aux not focused", 2, 0, 0.8f, false, true, "aux sensor not focused!", 0},
        {"preview named the wide camera", 2, 0, 0.8f, true, false, "[ARC_TCF] bypass fusion!! previewDesignatedMaster:1", 0},
        {"roles out of range", 2, 0, 2.0f, false, false, "is out of range, fusion no process", 1},
        {"frame 0 auxiliary, frame 1 out of range", 3, 5, 2.0f, false, false, "is out of range, fusion no process", 1},
    };
    // The list is indexed by camera role: role 0 is "W0", role 2 "UW2". The focus switch is set
    // under "W0" alone, so it applies when the wide camera is the auxiliary.
    DIZJsonParser::setJsonValue("com.tavro.diz.fusion.sensorName", R"(["W0", "X", "UW2"])");
    DIZJsonParser::setJsonInts("NEED_CHECK_AUX_FOCUS", {1}, "W0");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        AlgoProcessData& pd = request(k.role0, k.role1, k.zoom, 17, k.zoom < 1.0f, 16, k.wideNamesItself);
        // Set after request(), which builds new frames, and before processing, where the focus
        // check reads the auxiliary's physical metadata.
        pd.physicMeta[1] = blurlesstest::metadataOf({blurlesstest::stdByte(ANDROID_CONTROL_AF_STATE, k.unfocused ? 4 : 2)});
        ASSERT_EQ(android::fusionRegisterV2(&pd), 0);
        void* master = pd.dizInputBuff[k.masterSlot].imageBuffer;
        camera_metadata* masterPhysic = pd.physicMeta[k.masterSlot];
        rectifytest::Log log;
        EXPECT_EQ(android::fusionProcessV2(&pd), -1);
        // The physical metadata follows the kept frame into slot 0, just as its buffer does.
        // Otherwise later steps would pair the master's pixels with the auxiliary's data.
        EXPECT_EQ(pd.physicMeta[0], masterPhysic);
        EXPECT_TRUE(log.count(k.line)) << k.line;
        EXPECT_EQ(pd.frameNum, 1);
        // This is the frame's own buffer, where a successful fusion would have left a working
        // buffer.
        EXPECT_EQ(pd.dizInputBuff[0].imageBuffer, master);
        EXPECT_EQ(pd.dizInputBuff[1].imageBuffer, nullptr);
        EXPECT_EQ(DizHostBuffers::lastLockUsage(master), 0x33u);  // read and written by the CPU
        // The refusal has to come before the fusion object is asked to process anything, in every
        // row.
        EXPECT_FALSE(journalHas("process frames="));
        android::fusionUnregisterV2(nullptr);
    }
}

// Calls the focus check directly, without registering: it needs only the request and the JSON
// settings. The rows cover the edges of the distance window.
TEST_F(FusionV2Test, FocusWindowRows) {
    struct Case {
        // The lens reports diopters and the window is in centimetres: 100 / 0.5 = 200 cm.
        float diopters;
        // Minimum and optional maximum. Both ends are inclusive, as 200 cm passes {200} as well as
        // {100, 200}. A missing maximum or one of 0 sets no upper limit.
        std::vector<int32_t> window;
        // The less obvious rows: {250, -1} passes although 200 is below 250, and {0, 100} passes
        // although 200 is above 100, so a negative maximum or a minimum of 0 switches the window
        // off. At 0 diopters {1, 0} fails on its minimum, so that distance counts as below 1 cm
        // and not as infinity.
        bool pass;
    } cases[] = {{0.5f, {100, 300}, true}, {0.5f, {250}, false}, {0.0f, {1, 0}, false}, {0.5f, {250, -1}, true}, {0.5f, {0, 100}, true},
                   {0.5f, {200}, true}, {0.5f, {100, 200}, true}};
    DIZJsonParser::setJsonValue("com.tavro.diz.fusion.sensorName", R"(["W0"])");
    DIZJsonParser::setJsonInts("NEED_CHECK_AUX_FOCUS", {1}, "W0");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.window[0]);
        AlgoProcessData& pd = request(2, 0, 0.8f, 17, true);
        DIZJsonParser::setJsonInts("AUX_FOCUS_DISTANCE_THRESH", k.window, "W0");
        pd.physicMeta[1] = blurlesstest::metadataOf({blurlesstest::stdByte(ANDROID_CONTROL_AF_STATE, 2),
                                                     blurlesstest::stdFloats(ANDROID_LENS_FOCUS_DISTANCE, {k.diopters})});
        EXPECT_EQ(isAuxFocusReady(&pd, 1), k.pass);
        // A role past the list's names passes.
        pd.dizInputBuff[1].role = 5;
        // Repeated in every row with the same metadata and window, so the rows that have just
        // failed show that the role alone lifts the check.
        EXPECT_TRUE(isAuxFocusReady(&pd, 1));
    }
}

// Walks the focus check from its first exit to its last, adding one missing piece of input at a
// time. The blocks depend on their order, as each keeps the settings of those before it.
TEST_F(FusionV2Test, FocusCheckLines) {
    AlgoProcessData& pd = request(2, 0, 0.8f, 17, true);
    // A new log for each call, so a count of 1 means once in this call and not once in the test.
    auto check = [&](bool pass, std::vector<std::string> lines) {
        rectifytest::Log log;
        EXPECT_EQ(isAuxFocusReady(&pd, 1), pass);
        for (const std::string& line : lines) EXPECT_EQ(log.count(line), 1u) << line;
    };
    {
        SCOPED_TRACE("no physical metadata");
        pd.physicMeta[1] = nullptr;
        check(true, {"Get physicMetadata failed! Bypass check, auxIndex: 1"});
    }
    // Holds a focus distance but no AF state, so the check can later get as far as the missing
    // state.
    pd.physicMeta[1] = blurlesstest::metadataOf({blurlesstest::stdFloats(ANDROID_LENS_FOCUS_DISTANCE, {0.5f})});
    {
        SCOPED_TRACE("no sensor names");
        check(true, {"Get com.tavro.diz.fusion.sensorName failed! Bypass check."});
    }
    DIZJsonParser::setJsonValue("com.tavro.diz.fusion.sensorName", R"(["W0"])");
    {
        SCOPED_TRACE("neither switch nor window");
        // A missing setting is logged and skipped, so with neither the switch nor the window the
        // frame passes.
        check(true, {"NEED_CHECK_AUX_FOCUS not configured", "AUX_FOCUS_DISTANCE_THRESH not configured"});
    }
    DIZJsonParser::setJsonInts("NEED_CHECK_AUX_FOCUS", {1}, "W0");
    DIZJsonParser::setJsonInts("AUX_FOCUS_DISTANCE_THRESH", {250}, "W0");
    {
        SCOPED_TRACE("no AF state");
        // Once the switch is on, a missing AF state counts as not focused and refuses the frame,
        // the opposite of what a missing setting does.
        check(false, {"ANDROID_CONTROL_AF_STATE is null", "aux sensor not focused!"});
    }
    // Focused at 0.5 diopters: 200 cm, below the minimum 250 (no maximum).
    DIZMemTrace::Native::free(pd.physicMeta[1], "test", __LINE__);
    pd.physicMeta[1] = blurlesstest::metadataOf({blurlesstest::stdByte(ANDROID_CONTROL_AF_STATE, 2),
                                                 blurlesstest::stdFloats(ANDROID_LENS_FOCUS_DISTANCE, {0.5f})});
    {
        SCOPED_TRACE("too near");
        // The message prints the maximum as 0 because the window {250} gives only a minimum.
        check(false, {"afState: 2", "focus distance: 200 is less than 250 or more than 0, bypass fusion"});
    }
}

// An image file: height rows of pitch bytes from plane 0, then height / 2 such rows from plane 1
// (an odd height drops the last chroma row; one row has no chroma).
TEST(FusionImageFile, PlaneZeroRowsThenHalfAsManyChromaRows) {
    struct Row {
        int32_t width, height, pitch;
        long luma, chroma;
    };
    // Height 5 at pitch 8 gives 5 * 8 = 40 luma bytes and 5 / 2 = 2 chroma rows, 16 bytes. The
    // width of 6 is less than the pitch, which shows that the padding is written too.
    const Row rows[] = {{6, 5, 8, 40, 16}, {6, 1, 8, 8, 0}, {6, 0, 8, 0, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.height);
        // The buffers keep 6 and 3 rows in every case, more than is written, and the fills 1 and 2
        // show which plane each byte of the file came from.
        std::vector<uint8_t> y(static_cast<size_t>(r.pitch) * 6, 1), uv(static_cast<size_t>(r.pitch) * 3, 2);
        ASVLOffscreen image;
        image.i32Width = r.width;
        image.i32Height = r.height;
        image.ppu8Plane[0] = y.data();
        image.ppu8Plane[1] = uv.data();
        image.pi32Pitch[0] = image.pi32Pitch[1] = r.pitch;
        // An anonymous file in memory: there is no path to clean up, and it goes away when the
        // descriptor is closed.
        const int fd = memfd_create("fusion-image", 0);
        ASSERT_GE(fd, 0);
        const android::fusion::dumpfiles::PlaneBytes b = android::fusion::dumpfiles::writeNv21(fd, image);
        EXPECT_EQ(b.luma, r.luma);
        EXPECT_EQ(b.chroma, r.chroma);
        // One byte more than expected, so a file that is too long shows in the count pread
        // returns. For height 5 that is room for 57 bytes and a result of 56. The spare byte is
        // dropped before the contents are compared.
        std::vector<uint8_t> file(static_cast<size_t>(r.luma + r.chroma) + 1);
        EXPECT_EQ(pread(fd, file.data(), file.size(), 0), r.luma + r.chroma);
        file.pop_back();
        std::vector<uint8_t> expected(static_cast<size_t>(r.luma), 1);
        expected.insert(expected.end(), static_cast<size_t>(r.chroma), 2);
        EXPECT_EQ(file, expected);
        close(fd);
    }
}

// Goes through the dump modes and compares the log with the files found on disk. Mode 1 writes the
// master input, 2 the auxiliary, 3 both, 4 the output and 5 all three.
TEST_F(FusionV2Test, DumpModesWriteTheirFiles) {
    struct Case {
        const char* mode;
        // How many files the mode tries to write. Without the folder the attempts are still
        // counted, but no file may appear.
        size_t inputs, outputs;
        bool folder;
        bool gate = true;  // the host's property switch
    } cases[] = {{"1", 1, 0, true}, {"2", 1, 0, true}, {"3", 2, 0, true}, {"4", 0, 1, true}, {"5", 2, 1, true}, {"5", 2, 1, false},
                 {"5", 0, 0, true, false}};
    const std::string folder = dizfs::devicePath("/data/vendor/camera_dump/fusionblurless/");
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.mode) + (k.folder ? "" : " no folder") + (k.gate ? "" : " switch off"));
        g_PropEnableFlag = k.gate;
        dizandroid::setProperty("persist.arcsoft.camera.fusion.dumpyuv", k.mode);
        if (k.folder) ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);  // the folder is the host's
        AlgoProcessData& pd = request(2, 0, 0.8f, 17, true);
        // Started before registering, because the register's lines are checked here as well as
        // those of the process call.
        rectifytest::Log log;
        ASSERT_EQ(android::fusionRegisterV2(&pd), 0);
        // The record as logged: all three camera entries.
        EXPECT_EQ(log.count("fovMap[2] {45475002, 3}"), 1u);
        EXPECT_EQ(log.count("defaultCameraInfo[2] {4208, 3120, 4000, 3000}"), 1u);
        // The register's own lines: the record's head, each camera's rectangles (active array from
        // the fetch sizes), no sensor layout, the init record's ids and fields of view.
        for (const char* line : {"fusionRegistervV2 E", "param->frameNum = 2", "fusionGetVerison: ArcTripleCamOpticalZoom 2.4.0.31",
                                 "Fusion count: 24, (sizeof(JsonParamsFusion) / sizeof(int32)): 24",
                                 "Fusion fovCfg: defaultCameraId: 1, calibrationSizeUW: 16, calibrationSizeWT: 12",
                                 "activeArray: [0, 0, 3263, 2447], fetchWindowBasedOnCalRect: [0, 0, 3263, 2447]",
                                 "activeArray: [0, 0, 3999, 2999], fetchWindowBasedOnCalRect: [0, 0, 7999, 5999]",
                                 "activeArray: [0, 0, 3999, 2999], fetchWindowBasedOnCalRect: [0, 0, 4207, 3119]",
                                 "get com.tavro.diz.params.fusion.sensorLayout failed.",
                                 "init param nCameraId[2,0,3],Fov[106.5689", "fusionRegistervV2 X"})
            EXPECT_EQ(log.count(line), 1u) << line;
        // Dumping must not affect the fusion: the result is 0 even when no dump file can be
        // opened.
        EXPECT_EQ(android::fusionProcessV2(&pd), 0);
        // Each file written as the dual fusion writes its own, the lines under "[ARC_TCF] ".
        const size_t written = k.folder ? k.inputs + k.outputs : 0;
        EXPECT_EQ(log.count("[ARC_TCF] try to open file : "), k.inputs + k.outputs);
        // Without the folder every open fails with ENOENT and nothing is written.
        EXPECT_EQ(log.count("[ARC_TCF] fileopen  error: 2"), k.inputs + k.outputs - written);
        EXPECT_EQ(log.count("[ARC_TCF] dualDumpYUVData open success"), written);
        // 64 x 48 in rows of 64: 48 luma rows, 24 chroma rows.
        EXPECT_EQ(log.count("[ARC_TCF] plane[0] bytes_read: 3072"), written);
        EXPECT_EQ(log.count("[ARC_TCF] plane[1] bytes_read: 1536"), written);
        // The master input carries m_MasterCamera (the ultra-wide, 0, here), the auxiliary m_AuxCamera (1).
        EXPECT_EQ(log.count("[ARC_TCF]:m_MasterCamera(0), m_AuxCamera(1)"), 1u);
        size_t inputs = 0, outputs = 0, masters = 0, auxes = 0;
        // opendir returns null when the folder is missing, and the counts stay 0 as expected.
        if (DIR* d = opendir(folder.c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string n = e->d_name;
                // Every input file shares this ending, while the number in brackets tells master
                // from auxiliary. The two counts below therefore also show that the files are the
                // right ones.
                if (n.find("1000000_V1000000.NV21") != std::string::npos) ++inputs;
                masters += n.find("_64X48_[0]1000000_V1000000.NV21") != std::string::npos;
                auxes += n.find("_64X48_[1]1000000_V1000000.NV21") != std::string::npos;
                if (n.find("_64X48_out_ratio_w0.00_tl1.00_UW0.00_Ver") != std::string::npos && n.find("_FR0.NV21") != std::string::npos)
                    ++outputs;
            }
            closedir(d);
        }
        EXPECT_EQ(inputs, k.folder ? k.inputs : 0);
        const std::string mode = k.mode;
        // The mode alone does not say whether the switch was on, so the gate is tested here. The
        // counts in the table already allow for it.
        EXPECT_EQ(masters, k.folder && k.gate && (mode == "1" || mode == "3" || mode == "5") ? 1u : 0u);
        EXPECT_EQ(auxes, k.folder && k.gate && (mode == "2" || mode == "3" || mode == "5") ? 1u : 0u);
        EXPECT_EQ(outputs, k.folder ? k.outputs : 0);
        // Removed after each row, so the next one counts only its own files and the row without a
        // folder really has none.
        EXPECT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
        android::fusionUnregisterV2(nullptr);
    }
}

TEST_F(FusionV2Test, BypassLayoutAndFrameCountLines) {
    AlgoProcessData& pd = request(2, 0, 0.8f, 17, true);
    {
        // The debug bypass: neither register nor unregister runs.
        g_PropEnableFlag = true;
        dizandroid::setProperty("vendor.camera.fusion.bypass", "1");
        // One log for the whole block: the bypass line is counted again after the later
        // registrations.
        rectifytest::Log log;
        EXPECT_EQ(android::fusionRegisterV2(&pd), -1);
        EXPECT_EQ(android::fusionUnregisterV2(nullptr), -1);
        EXPECT_EQ(log.count("Debug fusionRegisterV2 bypass !"), 1u);
        EXPECT_EQ(log.count("Debug fusionUnregisterV2 bypass !"), 1u);
        EXPECT_EQ(log.count("fusionRegistervV2 E"), 0u);
        // The property counts only while the host's switch is on.
        g_PropEnableFlag = false;
        // The property is still "1" here; only the switch has changed.
        EXPECT_EQ(android::fusionRegisterV2(&pd), 0);
        EXPECT_EQ(android::fusionUnregisterV2(nullptr), 0);
        // With the switch on, a property of zero is no bypass.
        g_PropEnableFlag = true;
        dizandroid::setProperty("vendor.camera.fusion.bypass", "0");
        EXPECT_EQ(android::fusionRegisterV2(&pd), 0);
        EXPECT_EQ(android::fusionUnregisterV2(nullptr), 0);
        // Still one from the first call, so neither of the two later registrations took the
        // bypass.
        EXPECT_EQ(log.count("Debug fusionRegisterV2 bypass !"), 1u);
        g_PropEnableFlag = false;
    }
    {
        // The two values must arrive in order, the first as 1 and the second as 0, both in the log
        // and at the fusion object.
        DIZJsonParser::setJsonInts("com.tavro.diz.params.fusion.sensorLayout", {1, 0});
        rectifytest::Log log;
        ASSERT_EQ(android::fusionRegisterV2(&pd), 0);
        EXPECT_EQ(log.count("sensorlayout[1, 0]"), 1u);
        EXPECT_EQ(log.count("sensorLayout failed."), 0u);
        EXPECT_TRUE(journalHas("layout first 1"));
        EXPECT_TRUE(journalHas("layout second 0"));
        // One frame only: no fusion, and the master-only bypass changes nothing.
        pd.frameNum = 1;
        // Only the count is lowered and both buffers are still attached. Unlike the other refusals
        // this one releases nothing, so slot 1 keeps its buffer.
        EXPECT_EQ(android::fusionProcessV2(&pd), -1);
        EXPECT_EQ(pd.frameNum, 1);
        EXPECT_NE(pd.dizInputBuff[1].imageBuffer, nullptr);
        // Back to the number of frames the burst was built with.
        pd.frameNum = 2;
        EXPECT_EQ(log.count("fusion no process, frameNum error, param->frameNum = 1"), 1u);
        EXPECT_EQ(android::fusionUnregisterV2(nullptr), 0);
        EXPECT_EQ(log.count("fusionUnregisterV2 E"), 1u);
        EXPECT_EQ(log.count("fusionUnregisterV2 X"), 1u);
    }
    {
        // No optical-zoom block: the camera step fails, the master is kept.
        noBlock_ = true;
        // This destroys the burst behind pd, so only bare may be used from here on. The flag is
        // read while the request is built and can be cleared straight away.
        AlgoProcessData& bare = request(2, 0, 0.8f, 17, true);
        noBlock_ = false;
        ASSERT_EQ(android::fusionRegisterV2(&bare), 0);
        rectifytest::Log log;
        EXPECT_EQ(android::fusionProcessV2(&bare), -1);
        EXPECT_EQ(log.count("[ARC_TCF] GetMetaData ' com.tavro.InputMetadataOpticalZoomDIZ' failed"), 1u);
        EXPECT_EQ(log.count("[ARC_TCF]:PrepareParams failed with return value:-1"), 1u);
        android::fusionUnregisterV2(nullptr);
    }
    {
        // Two tele frames at zoom 2 without a fusion object: no master to keep.
        root_.writeControl(kLib, R"({"null_object": 1})");
        // At zoom 2.0 the master would be the wide role 0, which neither frame has.
        AlgoProcessData& tele = request(3, 3, 2.0f, 17, false);
        ASSERT_EQ(android::fusionRegisterV2(&tele), 0);
        rectifytest::Log log;
        EXPECT_EQ(android::fusionProcessV2(&tele), -1);
        EXPECT_EQ(log.count("fusion master role not found!"), 1u);
        root_.removeControl(kLib);
        android::fusionUnregisterV2(nullptr);
    }
}

// Each way registration can fall short, and what processing does afterwards. A missing fusion
// object still registers with 0 and is refused only when processing, whereas a short calibration
// or a library problem already fails the registration.
TEST_F(FusionV2Test, RegisterFailuresAndGetInfo) {
    {
        // No fusion object: register answers 0, process keeps the master.
        root_.writeControl(kLib, R"({"null_object": 1})");
        AlgoProcessData& pd = request(3, 0, 2.0f, 17, false);
        // The wide master starts in slot 1, so finding its buffer in slot 0 later proves it was
        // moved.
        void* master = pd.dizInputBuff[1].imageBuffer;
        rectifytest::Log log;
        EXPECT_EQ(android::fusionRegisterV2(&pd), 0);
        EXPECT_TRUE(log.count(" mpFusionAlgoImp is nullptr"));
        EXPECT_EQ(log.count("fusionRegistervV2 X"), 1u);
        EXPECT_EQ(android::fusionProcessV2(&pd), -1);
        EXPECT_TRUE(log.count("fusion init fail!! do nothing "));
        // The master kept at zoom 2: frame 0 is the tele, frame 1 the wide master.
        EXPECT_EQ(log.count("fusion, zoomRatio: 2.00, param->dizInputBuff[0].role = 3"), 1u);
        EXPECT_EQ(log.count("fusion, zoomRatio: 2.00, param->dizInputBuff[1].role = 0"), 1u);
        EXPECT_EQ(log.count("fusion master role not found!"), 0u);
        EXPECT_EQ(pd.dizInputBuff[0].imageBuffer, master);
        EXPECT_EQ(pd.frameNum, 1);
        root_.removeControl(kLib);
        android::fusionUnregisterV2(nullptr);
    }
    {
        // Without "zoom_ratio" the zoom is 1: the wide frame 0 is the master kept.
        root_.writeControl(kLib, R"({"null_object": 1})");
        AlgoProcessData& pd = request(0, 3, 1.0f, 17, false);
        // request() sets the parameter every time, so it has to be taken out again afterwards.
        pd.pParamsHolder->removeValue("zoom_ratio");
        void* master = pd.dizInputBuff[0].imageBuffer;
        rectifytest::Log log;
        EXPECT_EQ(android::fusionRegisterV2(&pd), 0);
        EXPECT_EQ(android::fusionProcessV2(&pd), -1);
        EXPECT_EQ(log.count("fusion, zoomRatio: 1.00, param->dizInputBuff[0].role = 0"), 1u);
        EXPECT_EQ(pd.dizInputBuff[0].imageBuffer, master);
        root_.removeControl(kLib);
        android::fusionUnregisterV2(nullptr);
    }
    {
        // A calibration shorter than its configured size is missing.
        AlgoProcessData& pd = request(2, 0, 0.8f, 17, true, 15);
        rectifytest::Log log;
        EXPECT_EQ(android::fusionRegisterV2(&pd), -1);
        EXPECT_TRUE(log.count("get calibration failed"));
        // The object existed by the time the calibration was found too short, so the failing
        // registration has to release it itself.
        EXPECT_TRUE(journalHas("object released"));
        android::fusionUnregisterV2(nullptr);
    }
    {
        // This variant of the library loads but lacks the factory function, so registration fails
        // at the symbol lookup, with both libraries already open.
        root_.useVariant("arcfusion-nofactory", "libarc.fusion.so");
        AlgoProcessData& pd = request(2, 0, 0.8f, 17, true);
        rectifytest::Log log;
        // Cleared so that the dlclose counts below start from zero for these two registrations.
        standin_journal_clear(kLib);
        standin_journal_clear(kZoomLib);
        EXPECT_EQ(android::fusionRegisterV2(&pd), -1);
        EXPECT_TRUE(log.count("getFpOfGetArcFusion failed: "));
        EXPECT_EQ(closes(), 1u) << "both libraries are closed again";
        EXPECT_EQ(standintest::journalCount(kZoomLib, "dlclose"), 1u);
        ::remove(root_.lib64("libarc.fusion.so").c_str());
        EXPECT_EQ(android::fusionRegisterV2(&pd), -1);
        EXPECT_TRUE(log.count("dlopen libarc.fusion.so or libtriplecam_image_optical_zoom.so failed"));
        // The count adds up over both attempts: one close from the missing factory and one from
        // this failed load.
        EXPECT_EQ(standintest::journalCount(kZoomLib, "dlclose"), 2u) << "the one that opened is closed";
        // Without an object the master is kept and input 1 released.
        EXPECT_EQ(android::fusionProcessV2(&pd), -1);
        EXPECT_EQ(pd.frameNum, 1);
    }
    android::AlgoInfoData info{};
    EXPECT_EQ(android::fusionGetInfoFuncV2(&info), 0);
    // Both numbers come from the tuning record. Estimate and last run are both 600, so their mean
    // is 600 as well, and none of the refused runs above has changed it.
    EXPECT_EQ(info.processTimeEstimate, 600);
    EXPECT_EQ(info.runTimeMemSize, 250);
}

// The scheduler's estimate: the mean of the estimate and the last run, here measured at 0 ms.
TEST_F(FusionV2Test, TheEstimateFollowsTheMeasuredRun) {
    AlgoProcessData& pd = request(2, 0, 0.8f, 17, true);
    ASSERT_EQ(android::fusionRegisterV2(&pd), 0);  // estimate and last time 600
    // A clock that stands still gives the run the same start and end time, so it measures exactly
    // 0 ms however long it takes.
    android::setPresentTimeClock([]() -> int64_t { return 9000; });
    EXPECT_EQ(android::fusionProcessV2(&pd), 0);
    // The replaced clock is shared state, so it is taken out as soon as the run is over.
    android::setPresentTimeClock(nullptr);
    android::AlgoInfoData info{};
    // Asking for the info updates the estimate: (600 + 0) / 2 = 300, and the second call, without
    // another run, gives (300 + 0) / 2 = 150.
    for (int32_t want : {300, 150}) {
        EXPECT_EQ(android::fusionGetInfoFuncV2(&info), 0);
        EXPECT_EQ(info.processTimeEstimate, want);
    }
    // Cleared just before unregistering, so the counts below hold only the closes that
    // unregistering makes.
    standin_journal_clear(kLib);
    standin_journal_clear(kZoomLib);
    android::fusionUnregisterV2(nullptr);
    EXPECT_EQ(closes(), 1u) << "unregister closes both libraries";
    EXPECT_EQ(standintest::journalCount(kZoomLib, "dlclose"), 1u);
}

}  // namespace
