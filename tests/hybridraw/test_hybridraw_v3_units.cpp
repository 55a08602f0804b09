// Hybrid raw, staged version: the request pool as the host sees it (records returned by the
// request's destructor, last in first out, left-over hand-off buffers released before reuse),
// the lifecycle on the stand-in library, the units that open and close stage one, and the
// controls (events, hints, cancel, the NPU notice, the defer-boost hint).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <regex>
#include <tuple>

#include "bokeh/dualportrait/TavrvAridoRecords.h"
#include "DIZBufferAccess.h"
#include "DIZDeferBoost.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZQmv.h"
#include "DIZThreadGroupUtil.h"
#include "DizPreviewDecisionTree.h"
#include "GlueScenario.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZInterfaceLog.h"
#include "HybridRawBytes.h"
#include "HybridRawRequest.h"
#include "TraceCounters.h"
#include "bokeh/BokehNpuNotice.h"
#include "dizcommon/AlgoProcessData.h"
#include "hybridraw/VimoHybridRawInterface.h"
#include "hybridraw/v3/HybridRawV3Bokeh.h"
#include "hybridraw/v3/HybridRawV3HdrTransform.h"
#include "hybridraw/v3/HybridRawV3Meta.h"
#include "hybridraw/v3/VimoHybridRawV3.h"
#include "standin_rt.h"

namespace {

using namespace android;
using gluetest::Fixture;
using gluetest::Session;

constexpr const char* kLib = "libTZAlgoCamHybridRaw";

// Builds the barest request the units accept: a parameter holder, no frames and no record, which a
// test adds with bindRecord if it needs one. The holder comes from plain new and is entered in the
// memory trace by hand with its exact size. That size is how outstandingBesidesPool recognises a
// holder and leaves it out.
std::unique_ptr<AlgoProcessData> newRequest() {
    auto r = std::make_unique<AlgoProcessData>();
    r->pParamsHolder = new android::DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(r->pParamsHolder, sizeof(android::DIZParamsHolder)));
    return r;
}

// Decimal text, the form in which the request's parameters carry pointers. Tests use it in both
// directions: to compare with "hybridraw_global_object" after a bind, and to plant the address of
// a listener or bokeh object before a call.
std::string address(const void* p) { return std::to_string(reinterpret_cast<uintptr_t>(p)); }

// Outstanding tracked memory that is not a pooled record or a live request's holder.
size_t outstandingBesidesPool() {
    // Callers compare this count with one taken earlier in the same test, so whatever other tests
    // left outstanding does not matter, only the difference.
    size_t n = 0;
    for (const auto& a : DIZMemTrace::outstandingList()) {
        // The match is by kind and size, not by address. An object of another type with exactly
        // one of these two sizes would be left out of the count as well, which matters when a new
        // tracked type is added.
        if (a.kind == DIZMemTrace::Kind::Object &&
            (a.size == sizeof(HybridRawGlobalObject) || a.size == sizeof(android::DIZParamsHolder)))
            continue;
        ++n;
    }
    return n;
}

// Makes the hand-off buffers a rear-bokeh raw align would leave in a record.
void fillHandOff(HybridRawGlobalObject* r) {
    // The depth table's record is made by the call itself through the pointer it is given, while
    // the other records below are made by hand. An ASSERT returns from this helper alone, which is
    // why the helper is void; the calling test goes on after such a failure.
    ASSERT_EQ(hybridrawInitRemapTableInfo(r->pDepthRemapTableInfo, 8, 6, 8), 0);
    r->pMotionMask = new MotionRemapTableInfo{};
    // Entered in the trace under its own size, so that a record left behind after a release shows
    // up in outstandingBesidesPool. The same is done for the other records made here with new.
    hybridraw::trackObject(r->pMotionMask, sizeof(MotionRemapTableInfo), __FILE__, __LINE__);
    // The table is a block separate from its record, here 8 x 6 x 1 = 48 bytes, so a release has
    // two things to free: the table and the record that points to it.
    ASSERT_EQ(mallocRemapTable(r->pMotionMask, 8, 6, 1), 0);
    r->pEv12FlowXInfo = new RemapTableInfo{};
    hybridraw::trackObject(r->pEv12FlowXInfo, sizeof(RemapTableInfo), __FILE__, __LINE__);
    ASSERT_EQ(mallocRemapTable(r->pEv12FlowXInfo, 4, 3, 4), 0);
    // This record describes the EV0 image with numbers and gets no table or buffer of its own
    // here, unlike the motion mask and the flow.
    r->pBokehEv0ImgInfo = new WarpNegImageInfo{};
    hybridraw::trackObject(r->pBokehEv0ImgInfo, sizeof(WarpNegImageInfo), __FILE__, __LINE__);
    DIZMemTrace::HardwareBuff::allocate(8, 6, DIZ_FMT_NV21, &r->pBokehNegEv12ImgPtr, 0x20003, __FILE__, __LINE__);
    r->hrStageOneOutImageP010 = new ::Image{};
    hybridraw::trackObject(r->hrStageOneOutImageP010, sizeof(::Image), __FILE__, __LINE__);
    // The buffer is allocated into a local first because the image record keeps it inside its own
    // structure and takes it through setImageBuffer. The hand-off then holds two allocations for
    // this one image, the record and the buffer behind it.
    void* copy = nullptr;
    DIZMemTrace::HardwareBuff::allocate(8, 6, DIZ_FMT_NV21, &copy, 0x20003, __FILE__, __LINE__);
    setImageBuffer(*r->hrStageOneOutImageP010, copy);
}

// The second darker frame (EV-24): a 2-DOL feature (61, 78) with bracket 25, or 37 with ais 7;
// the binning feature 63 with bracket 28; nothing else.
TEST(HybridRawV3Bokeh, NegativeEv24SwitchByFeatureBracketAndAis) {
    // The rows vary one input at a time. {78, 37, 7} against {78, 37, 6} shows that bracket 37
    // depends on the ais value, {78, 25, 3} that bracket 25 does not, {62, 25} that the feature
    // counts, and {63, 25} that the binning feature does not accept the 2-DOL bracket.
    struct Row {
        int feature, bracket, ais;
        bool enabled;
    } rows[] = {{78, 37, 7, true}, {78, 37, 6, false}, {61, 25, -1, true}, {78, 25, 3, true}, {61, 37, -1, false},
                {62, 25, -1, false}, {63, 28, -1, true}, {63, 25, -1, false}, {0, 0, -1, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.feature) + " " + std::to_string(row.bracket) + " " + std::to_string(row.ais));
        auto r = newRequest();
        r->pParamsHolder->set<int>("capture_feature_type", row.feature);
        r->pParamsHolder->set<int>("decision_bracket_mode", row.bracket);
        // In this table -1 means that "ais_state" is left absent, not that -1 is stored. The row
        // {61, 37, -1} therefore shows that bracket 37 without any ais state gives no second
        // darker frame.
        if (row.ais != -1) r->pParamsHolder->set<int>("ais_state", row.ais);
        EXPECT_EQ(negEv24Enabled(r.get()), row.enabled);
    }
}

// The spotlight output: half the smaller of the input and the crop in each direction (the crop
// defaults to the input); a buffer the request holds already is kept.
TEST(HybridRawV3Bokeh, SpotlightIsHalfTheSmallerOfInputAndCrop) {
    // The two directions are worked separately. With the input 64 x 48 and a crop of 40 x 72, the
    // width is min(64, 40) / 2 = 20 and the height is min(48, 72) / 2 = 24, so neither the input
    // nor the crop wins as a whole.
    struct Row {
        int cropW, cropH;  // 0: not set
        const char* expected;
    } rows[] = {{40, 30, "20x15"}, {96, 72, "32x24"}, {0, 0, "32x24"}, {40, 72, "20x24"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.cropW) + "x" + std::to_string(row.cropH));
        auto r = newRequest();
        // A zero in the row leaves the key out of the request instead of storing 0, so that the
        // row {0, 0} runs the default and not a crop of no size.
        if (row.cropW != 0) r->pParamsHolder->set<int>("crop_width", row.cropW);
        if (row.cropH != 0) r->pParamsHolder->set<int>("crop_height", row.cropH);
        ASSERT_EQ(hybridrawSetSpotlightImgInfo(r.get(), PictureSize{64, 48}), 0);
        DizBufferDesc d;
        ASSERT_EQ(camDizBufferDesc(r->spotlightImgo, &d), 0);
        EXPECT_EQ(std::to_string(d.width) + "x" + std::to_string(d.height), row.expected);
        // The second call asks with a 16 x 12 input, for which a new buffer would be 8 x 6 in each
        // of these rows. It still reports success, and the unchanged pointer proves that the first
        // buffer was neither replaced nor freed by it.
        void* held = r->spotlightImgo;
        EXPECT_EQ(hybridrawSetSpotlightImgInfo(r.get(), PictureSize{16, 12}), 0);
        EXPECT_EQ(r->spotlightImgo, held);
    }
    // No buffer to be had: refused with the missing buffer told.
    auto r = newRequest();
    LogMasksOn masks;
    LogCapture log;
    // The first hardware buffer allocation from here on fails, which is the spotlight's own, as
    // the request holds no buffer yet.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff);
    EXPECT_EQ(hybridrawSetSpotlightImgInfo(r.get(), PictureSize{64, 48}), -1);
    // The fault injection belongs to the process and not to this request, so it is taken back at
    // once; allocations made later must not inherit it.
    DIZMemTrace::clearFaults();
    EXPECT_EQ(r->spotlightImgo, nullptr);
    // The expected text rests on the C library printing a null pointer given to %p as "(nil)", as
    // glibc does. Comparing the whole list also proves that no second error line is logged.
    EXPECT_EQ(bodiesAt(log.take(), "ERROR"), std::vector<std::string>{"spotlightImgo:(nil)"});
}

// Without a request (or, for the two hand-off steps, without its record) each step refuses with
// its own error line.
TEST(HybridRawV3Bokeh, MissingRequestOrRecordIsRefusedWithItsLine) {
    auto out = std::make_unique<HybridRawProcess_OutputParamsV3>();
    auto params = std::make_unique<HybridRawProcess_InputParamsV3>();
    DizBufferPlanes ev12, ev24;
    // This request has its parameter holder but was never given to bindRecord, so it has no
    // record. It stands for the second half of the test, where the request exists and its record
    // does not.
    auto noRecord = newRequest();
    LogMasksOn masks;
    // The cast is needed for the braced list: a bare nullptr and an AlgoProcessData pointer have
    // different types, and the loop could not deduce one element type from the two.
    for (AlgoProcessData* data : {static_cast<AlgoProcessData*>(nullptr), noRecord.get()}) {
        SCOPED_TRACE(data == nullptr ? "no request" : "no record");
        LogCapture log;
        bool negEv24 = false;
        EXPECT_EQ(hybridrawSetBokehParam(data, *out, negEv24, PictureSize{64, 48}, PictureSize{64, 48}), -1);
        EXPECT_EQ(hybridrawSetOutInfoTvArido(data, *out, *params, ev12, ev24, 0), -1);
        // The lines are compared in the order of the two calls above. The second line names
        // hybridrawSetBokehNegImage although it comes from hybridrawSetOutInfoTvArido; it is the
        // text as logged, so searching the log for the name of the called function would miss it.
        std::vector<std::string> expected = {"hybridrawSetBokehParam pParam is nullptr",
                                             "hybridrawSetBokehNegImage pParam is nullptr"};
        // The spotlight step is tried without a request only. It needs the request and its
        // parameters but no record, as the spotlight test shows by succeeding on a request that
        // was never bound, so the second round has no refusal to expect from it.
        if (data == nullptr) {
            EXPECT_EQ(hybridrawSetSpotlightImgInfo(data, PictureSize{64, 48}), -1);
            expected.push_back("hybridrawSetSpotImgInfo pParam is nullptr");
        }
        // The release after the fusion refuses only a missing request, at info level.
        EXPECT_EQ(releaseMem(data, *params, *out), data == nullptr ? -1 : 0);
        // Taking the log empties the capture, so the lines are kept in a variable; they are looked
        // through twice, once for the errors and once for the info line of the release.
        const std::vector<LogLine> all = log.take();
        EXPECT_EQ(bodiesAt(all, "ERROR"), expected);
        EXPECT_EQ(bodiesAt(all, "INFO", "pParam"),
                  data == nullptr ? std::vector<std::string>{"pParam is nullptr"} : std::vector<std::string>{});
    }
}

// The release after the fusion: the output record's image and warped-image records are deleted
// and their fields cleared; the skin mask's buffer is unlocked and released; the EV-12 and EV-24
// images and the request's spotlight buffer are unlocked and stay allocated.
TEST(HybridRawV3Bokeh, ReleaseAfterTheFusionDeletesTheOutputRecords) {
    // Three owners take part in this release: the request holds the spotlight buffer, the record
    // holds the two darker images, and the global object holds their lock planes and the skin
    // mask. The test sets up all three by hand, in the state they have when the fusion has
    // returned.
    auto r = newRequest();
    HybridRawGlobalObject* record = hybridraw3::bindRecord(r.get());
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(hybridrawSetSpotlightImgInfo(r.get(), PictureSize{64, 48}), 0);
    DizBufferPlanes spot;
    // The spotlight buffer is locked here so that the lock count of 0 checked after the release is
    // the result of an unlock, and not of a buffer that was never locked.
    ASSERT_EQ(camDizBufferLockPlanes(r->spotlightImgo, &spot, 51, -1), 0);
    // The record's state remembers which spotlight buffer is locked. It is set here together with
    // the lock above, and the release must set it back to null, which is checked below; a stale
    // pointer here would name a buffer as locked that no longer is.
    hybridraw3::stateOf(record).spotlightLocked = r->spotlightImgo;
    // The release works on the global object, so the test puts its own in place and keeps the old
    // pointer. The old one has to be back before the local object is destroyed at the end of the
    // test.
    VimoHybridRaw3* const saved = hybridraw3::gHybridRawObj;
    auto object = std::make_unique<VimoHybridRaw3>();
    hybridraw3::gHybridRawObj = object.get();
    // The image goes into the record and its locked planes into the object. The release has to
    // bring the two together to unlock the image, yet must leave the buffer in the record for the
    // bokeh that follows.
    ASSERT_TRUE(hybridraw3::allocateLocked(40, 30, DIZ_FMT_NV21, &record->pBokehNegEv12ImgPtr, &object->ev12Planes));
    ASSERT_TRUE(hybridraw3::allocateLocked(40, 30, DIZ_FMT_NV21, &record->pBokehNegEv24ImgPtr, &object->ev24Planes));
    DizBufferPlanes skin;
    // Unlike the darker images, the skin mask's buffer is held by the object itself, and the
    // release gives it back entirely instead of just unlocking it.
    ASSERT_TRUE(hybridraw3::allocateLocked(24, 18, DIZ_FMT_Y8, &object->skinMaskBuffer, &skin));
    // Kept aside because the release clears the object's field; without this copy there would be
    // no address left to ask about afterwards.
    void* const skinBuffer = object->skinMaskBuffer;
    // Counted after the record, the buffers and the process records exist and before the output's
    // small records are made, so that the difference is exactly what the release has to delete.
    const size_t objects = DIZMemTrace::outstanding(DIZMemTrace::Kind::Object).count;
    auto out = std::make_unique<HybridRawProcess_OutputParamsV3>();
    auto params = std::make_unique<HybridRawProcess_InputParamsV3>();
    ::Image** images[] = {&out->grayImage, &out->linearImage, &out->fusionImage, &out->spotLightImage,
                          &out->skinMaskForFaceInfo};
    for (::Image** image : images) *image = hybridraw3::newImage();
    void** warps[] = {&out->bokehHandOff.warpNegEv12ImageInfo, &out->bokehHandOff.warpNegEv24ImageInfo};
    // The warp fields are plain void pointers, so the release must know their real type in order
    // to delete them. They are made here as WarpNegImageInfo and tracked under that size.
    for (void** warp : warps) {
        auto* info = new WarpNegImageInfo{};
        hybridraw::trackObject(info, sizeof(*info), __FILE__, __LINE__);
        *warp = info;
    }
    // Five images and two warp records make the 7. Checking the number before the release keeps
    // the later equality honest: if newImage tracked nothing, the count could return to its start
    // without anything having been deleted.
    ASSERT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Object).count, objects + 7);
    EXPECT_EQ(releaseMem(r.get(), *params, *out), 0);
    for (::Image** image : images) EXPECT_EQ(*image, nullptr);
    for (void** warp : warps) EXPECT_EQ(*warp, nullptr);
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Object).count, objects);
    // For these three buffers the two checks belong together: a lock count of 0 says that the CPU
    // access has ended, and being still allocated says that the next step can use them.
    for (void* kept : {r->spotlightImgo, record->pBokehNegEv12ImgPtr, record->pBokehNegEv24ImgPtr}) {
        EXPECT_EQ(DizHostBuffers::lockCount(kept), 0);
        EXPECT_TRUE(DIZMemTrace::isAllocated(kept));
    }
    EXPECT_EQ(hybridraw3::stateOf(record).spotlightLocked, nullptr);
    EXPECT_EQ(object->skinMaskBuffer, nullptr);
    // The pointer is used here as a key for the trace and is not read through, since the buffer
    // behind it has been released.
    EXPECT_FALSE(DIZMemTrace::isAllocated(skinBuffer));
    hybridraw3::gHybridRawObj = saved;
    // The darker images kept above still belong to the record; this unit is what finally frees
    // them, so that the record does not go back to the pool with buffers in it.
    EXPECT_EQ(hybridRawReleaseBokehBuffer(r.get()), 0);
}

// Each hand-off buffer refused in turn (the depth table first, then the EV-12 image, with the
// second darker frame the EV-24 image): the step refuses with the line naming what it holds, and
// without the EV-12 image the bokeh images are not prepared either.
TEST(HybridRawV3Bokeh, HandOffBufferNotAllocatedRefusesTheHandOff) {
    // Each row fails one allocation by its position, so the table depends on the order in which
    // the step asks for its hardware buffers: the depth table, the EV-12 image, then the EV-24
    // image. A new buffer allocated in between would shift the numbers in failAt.
    struct Row {
        const char* what;
        int failAt;  // the hardware buffer allocation that fails
        bool negEv24;
        // The lines contain addresses that differ from run to run, hence patterns. What a step did
        // make matches as 0x and hex digits and the refused buffer as "(nil)", so the line also
        // proves which records existed when the step gave up.
        const char* line;  // the last error line, as a pattern
    } rows[] = {
        {"depth table", 1, false, "gHybridrawOutputTvArido\\.pDepthRemapTableInfo alloc error!"},
        {"EV-12 image", 2, false,
         " motionMask:0x[0-9a-f]+, baseTag:0x[0-9a-f]+, ev0 info:0x[0-9a-f]+, ev12 info:0x[0-9a-f]+,bokeh neg img:\\(nil\\)"},
        {"EV-24 image", 3, true, "pBokehNegEv24Img:\\(nil\\) pBokehNegEv24ImgInfo:0x[0-9a-f]+"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto r = newRequest();
        // Feature 63 with bracket 28 is a pair for which negEv24Enabled says yes. Without it the
        // step would not ask for a third buffer, and the fault set for the third allocation would
        // not strike.
        if (row.negEv24) {
            r->pParamsHolder->set<int>("capture_feature_type", 63);
            r->pParamsHolder->set<int>("decision_bracket_mode", 28);
        }
        HybridRawGlobalObject* record = hybridraw3::bindRecord(r.get());
        ASSERT_NE(record, nullptr);
        auto out = std::make_unique<HybridRawProcess_OutputParamsV3>();
        // False even in the EV-24 row. That this row still reaches the third allocation shows that
        // the step decides from the request's parameters, not from the value passed in.
        bool negEv24 = false;
        LogMasksOn masks;
        LogCapture log;
        DIZMemTrace::failNthAllocation(row.failAt, DIZMemTrace::Kind::HardwareBuff);
        EXPECT_EQ(hybridrawSetBokehParam(r.get(), *out, negEv24, PictureSize{64, 48}, PictureSize{64, 48}), -1);
        // Cleared before the next step is called, so that its refusal below comes from the missing
        // image and not from a fault that is still armed.
        DIZMemTrace::clearFaults();
        const std::vector<std::string> errors = bodiesAt(log.take(), "ERROR");
        // Other error lines may come before the deciding one, so the last is compared. An empty
        // log gives an empty string, which fails the match with a readable message instead of
        // reading past the list.
        const std::string last = errors.empty() ? std::string() : errors.back();
        EXPECT_TRUE(std::regex_match(last, std::regex(row.line))) << last;
        // The EV-12 image exists in just the one row where the failure comes after it, the third
        // allocation, and that is also the row with negEv24 set. The flag can therefore stand in
        // for that condition in this table.
        EXPECT_EQ(record->pBokehNegEv12ImgPtr != nullptr, row.negEv24);
        // When the depth table is refused the step stops there, so the motion mask that comes
        // later in its order must not have been made.
        if (row.failAt == 1) EXPECT_EQ(record->pMotionMask, nullptr);
        // Two of the three rows arrive here, the refused depth table and the refused EV-12 image.
        // In the third the EV-12 image is there, so this refusal would not apply.
        if (record->pBokehNegEv12ImgPtr == nullptr) {
            DIZAlgoBase_V2 library;
            DizBufferPlanes ev12, ev24;
            EXPECT_EQ(hybridrawPrepareBokehImage(r.get(), library, *out, negEv24, ev12, ev24), -1);
            // The earlier take emptied the capture, so this list holds the lines of the second
            // step alone.
            EXPECT_EQ(bodiesAt(log.take(), "ERROR"), std::vector<std::string>{"pBokehNegEv12Img:(nil)"});
        }
        // The records and buffers made before the failed one go with the request's release unit.
        EXPECT_EQ(hybridRawReleaseBokehBuffer(r.get()), 0);
    }
}

// The reference index held to a library pass of no frames is frame 0, never the record before it;
// frame 0's exposure goes with it.
TEST(HybridRawV3Bokeh, ReferenceOfAnEmptyPassIsFrameZero) {
    // The request asks for frame 2 while the library's pass holds no frames. Limiting 2 to the
    // last frame, frameNum - 1, gives -1, and the limit at 0 has to come after it; otherwise
    // metaDatas would be read one entry before its start.
    auto r = newRequest();
    r->pParamsHolder->set<int>("ref_frame_index", 2);
    HybridRawGlobalObject* record = hybridraw3::bindRecord(r.get());
    ASSERT_NE(record, nullptr);
    auto out = std::make_unique<HybridRawProcess_OutputParamsV3>();
    auto params = std::make_unique<HybridRawProcess_InputParamsV3>();
    auto frame0 = std::make_unique<HybridRawMetadata>();
    frame0->EV = -6;
    // Frame 0 has metadata although frameNum is 0. Its unusual exposure of -6 shows that the
    // publish read exactly this entry and did not leave the field at a default.
    params->metaDatas[0] = frame0.get();
    params->frameNum = 0;
    bool negEv24 = false;
    // This step has to run before the publish: it makes the EV0 record that the publish then
    // fills. Called the other way round there would be nothing to check below.
    ASSERT_EQ(hybridrawSetBokehParam(r.get(), *out, negEv24, PictureSize{64, 48}, PictureSize{64, 48}), 0);
    DizBufferPlanes ev12, ev24;
    ASSERT_EQ(hybridrawSetOutInfoTvArido(r.get(), *out, *params, ev12, ev24, 0), 0);
    ASSERT_NE(record->pBokehEv0ImgInfo, nullptr);
    EXPECT_EQ(record->pBokehEv0ImgInfo->isEnable, 1);
    EXPECT_EQ(record->pBokehEv0ImgInfo->frameIdx, 0);
    EXPECT_EQ(record->pBokehEv0ImgInfo->evValue, -6);
    EXPECT_EQ(hybridRawReleaseBokehBuffer(r.get()), 0);
}

// The publish copies the library's fusion count, status and crop into the hand-off record and logs
// each table the record holds, in the order depth, motion mask, base tag, EV-12 x and y, EV-24 x
// and y; a table the record lacks has no line.
TEST(HybridRawV3Bokeh, PublishLogsEachHeldTableInOrder) {
    // The record is filled by hand, partly by fillHandOff and partly below, so that some tables
    // are present and others are not. The order of creation differs from the order of the log
    // lines, which shows that the lines follow a fixed order of their own.
    auto r = newRequest();
    HybridRawGlobalObject* record = hybridraw3::bindRecord(r.get());
    ASSERT_NE(record, nullptr);
    fillHandOff(record);  // depth table, motion mask, EV-12 x flow; EV-12 y and EV-24 x stay absent
    // The first entry names std::tuple and so fixes the type for the braced second one. The two
    // entries add the base tag of 10 x 4 and the EV-24 y flow of 6 x 2, each with 4 bytes an
    // element, which makes tables of 160 and 48 bytes.
    for (auto [table, w, h] : {std::tuple{&record->pBaseTag, 10, 4}, {&record->pEv24FlowYInfo, 6, 2}}) {
        *table = new RemapTableInfo{};
        hybridraw::trackObject(*table, sizeof(RemapTableInfo), __FILE__, __LINE__);
        ASSERT_EQ(mallocRemapTable(*table, w, h, 4), 0);
    }
    // A generic function because the motion mask's record has a different type from the other
    // tables, though both have these two fields.
    const auto sizes = [](auto* t, int32_t uw, int32_t uh) {
        t->useWidth = uw;
        t->useHeight = uh;
    };
    // The used sizes are smaller than the source sizes and differ from table to table. The depth
    // table, for example, is 8 x 6 and used at 7 x 5, so a line that mixed up the two sizes or
    // took another table's values would not match.
    sizes(record->pDepthRemapTableInfo, 7, 5);
    sizes(record->pMotionMask, 6, 4);
    sizes(record->pEv12FlowXInfo, 3, 2);
    sizes(record->pBaseTag, 9, 3);
    sizes(record->pEv24FlowYInfo, 5, 1);
    auto out = std::make_unique<HybridRawProcess_OutputParamsV3>();
    out->bokehHandOff.fusionFrameNum = 3;
    out->bokehHandOff.fusionFrameStatus = 5;
    const int32_t crop[4] = {4, 6, 40, 30};
    std::copy(crop, crop + 4, out->bokehHandOff.crop);
    auto params = std::make_unique<HybridRawProcess_InputParamsV3>();
    DizBufferPlanes ev12, ev24;
    LogMasksOn masks;
    LogCapture log;
    ASSERT_EQ(hybridrawSetOutInfoTvArido(r.get(), *out, *params, ev12, ev24, 0), 0);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(record->fusionFrameNum, 3);
    EXPECT_EQ(record->fusionFrameStatus, 5);
    EXPECT_EQ(std::vector<int32_t>(record->crop, record->crop + 4), std::vector<int32_t>(crop, crop + 4));
    // This summary is logged at error level although nothing failed, and the test pins that level.
    // Moving it to info level would break this check while the publish still works.
    EXPECT_EQ(bodiesAt(lines, "ERROR", "fusionFrameNum"),
              std::vector<std::string>{"fusionFrameNum:3 fusionFrameStatus:5, crop 4 6 40 30"});
    // The expected line is built from the same record the publish logged, because the table's
    // address is known only at run time. It is built after the call, so it assumes that the
    // publish neither moves nor resizes the tables.
    const auto line = [](const char* name, const auto* t) {
        char text[160];
        std::snprintf(text, sizeof(text), "%s:%p, srcWidth:%d %d useWidth:%d %d bufferSize:%d", name, t->table,
                      t->srcWidth, t->srcHeight, t->useWidth, t->useHeight, t->bufferSize);
        return std::string(text);
    };
    std::vector<std::string> tables;
    // The publish may log other info lines as well; those without ", srcWidth:" are dropped here
    // so that the comparison is about the tables alone.
    for (const std::string& m : bodiesAt(lines, "INFO"))
        if (m.find(", srcWidth:") != std::string::npos) tables.push_back(m);
    // The EV-12 y and EV-24 x flows were not made, and the exact list shows that they leave no
    // line behind, not even one with a null address.
    EXPECT_EQ(tables, (std::vector<std::string>{line("pDepthRemapTableInfo", record->pDepthRemapTableInfo),
                                                line("pMotionMask", record->pMotionMask),
                                                line("pBaseTag", record->pBaseTag),
                                                line("pEv12FlowXInfo", record->pEv12FlowXInfo),
                                                line("pEv24FlowYInfo", record->pEv24FlowYInfo)}));
    EXPECT_EQ(hybridRawReleaseBokehBuffer(r.get()), 0);
}

// The library's EV-12 frame index is held to the pass's frame count, the EV-24 one to the
// request's; each copy takes the frame's exposure and the library's warp gain.
TEST(HybridRawV3Bokeh, DarkerFrameIndexesAreHeldToTheirFrameCounts) {
    // The two frame counts are made different on purpose, 4 on the request and 2 on the pass, so
    // that the result tells which of them limits which index.
    auto r = newRequest();
    r->frameNum = 4;
    HybridRawGlobalObject* record = hybridraw3::bindRecord(r.get());
    ASSERT_NE(record, nullptr);
    // The publish fills records that exist already, so both darker images get an information
    // record and a buffer here, in place of hybridrawSetBokehParam.
    for (auto [info, buffer] : {std::pair{&record->pBokehNegEv12ImgInfo, &record->pBokehNegEv12ImgPtr},
                                {&record->pBokehNegEv24ImgInfo, &record->pBokehNegEv24ImgPtr}}) {
        *info = new WarpNegImageInfo{};
        hybridraw::trackObject(*info, sizeof(WarpNegImageInfo), __FILE__, __LINE__);
        DIZMemTrace::HardwareBuff::allocate(8, 6, DIZ_FMT_NV21, buffer, 0x20003, __FILE__, __LINE__);
    }
    // These stand for what the library reports. They live on the stack and the output record
    // merely points at them, so this test must not run releaseMem, which would delete them.
    WarpNegImageInfo ev12Lib{}, ev24Lib{};
    for (WarpNegImageInfo* lib : {&ev12Lib, &ev24Lib}) {
        lib->isEnable = 1;
        // Index 7 lies beyond both counts. Held to the pass it becomes min(7, 2 - 1) = 1, and held
        // to the request it becomes min(7, 4 - 1) = 3.
        lib->frameIdx = 7;
    }
    ev12Lib.warpGain = 1.5f;
    ev24Lib.warpGain = 2.5f;
    auto out = std::make_unique<HybridRawProcess_OutputParamsV3>();
    out->bokehHandOff.warpNegEv12ImageInfo = &ev12Lib;
    out->bokehHandOff.warpNegEv24ImageInfo = &ev24Lib;
    auto params = std::make_unique<HybridRawProcess_InputParamsV3>();
    params->frameNum = 2;
    HybridRawMetadata frames[4]{};
    // The values rise with the index, so the frame that was copied can be read off the result.
    // They are all exactly representable, which keeps the printed decimals below free of rounding.
    for (int i = 0; i < 4; ++i) {
        frames[i].EV = -6 * i;
        frames[i].sensorGain = 1.0f + i;
        frames[i].shutter = 10.0f * (i + 1);
        frames[i].adrc_gain = 0.5f * (i + 1);
        frames[i].ispGain = 0.25f * (i + 1);
        // All four frames are given to the pass although it counts 2, because the EV-24 lookup
        // goes by the request's count and reads entry 3. With just two pointers set, that entry
        // would be null.
        params->metaDatas[i] = &frames[i];
    }
    DizBufferPlanes ev12, ev24;
    ASSERT_EQ(hybridrawSetOutInfoTvArido(r.get(), *out, *params, ev12, ev24, 0), 0);
    const auto text = [](const WarpNegImageInfo& w) {
        return std::to_string(w.isEnable) + " " + std::to_string(w.frameIdx) + " " + std::to_string(w.evValue) + " " +
               std::to_string(w.sensorGain) + " " + std::to_string(w.shutter) + " " + std::to_string(w.adrcGain) + " " +
               std::to_string(w.ispGain) + " " + std::to_string(w.warpGain);
    };
    // Frame 1: exposure -6 x 1, sensor gain 1 + 1, shutter 10 x 2, adrc gain 0.5 x 2 and isp gain
    // 0.25 x 2. The last number, 1.5, is the library's warp gain and not a value of the frame.
    EXPECT_EQ(text(*record->pBokehNegEv12ImgInfo), "1 1 -6 2.000000 20.000000 1.000000 0.500000 1.500000");
    // Frame 3: exposure -6 x 3 = -18, sensor gain 1 + 3, shutter 10 x 4, adrc gain 0.5 x 4 and isp
    // gain 0.25 x 4, followed by the library's 2.5.
    EXPECT_EQ(text(*record->pBokehNegEv24ImgInfo), "1 3 -18 4.000000 40.000000 2.000000 1.000000 2.500000");
    EXPECT_EQ(hybridRawReleaseBokehBuffer(r.get()), 0);
}

// What the library's load made, taken while this program's own statics are made: after the
// library's, before any test has used the pool or the staged values.
struct AtLoad {
    // The member initialisers run while kAtLoad is constructed, before main, and freeze what the
    // pointers and the count were at that moment. Reading them inside a test would show the state
    // after other tests had used the pool.
    const void* pool = hybridraw3::gPoolAtLoad;
    // Without a pool the count becomes the largest size_t, which cannot be mistaken for the
    // expected 0. The flag for the staged values below works the same way and is false when there
    // is nothing to look at.
    size_t pooled = hybridraw3::gPoolAtLoad != nullptr ? hybridraw3::gPoolAtLoad->freeCount() : ~size_t(0);
    const void* staged = hybridraw3::gStagedAtLoad;
    bool stagedZero = hybridraw3::gStagedAtLoad != nullptr && hybridraw3::gStagedAtLoad->turnONTMC == 0 &&
                      hybridraw3::gStagedAtLoad->turnONTMCEV == 0 && hybridraw3::gStagedAtLoad->eVFixAE == 0.0f;
} const kAtLoad;

TEST(HybridRawV3Pool, PoolAndToneMappingValuesAreMadeAtLoad) {
    // Comparing addresses shows that pool() hands out the very object made at load and does not
    // create a second one at its first call. The staged values are checked in the same way.
    EXPECT_EQ(kAtLoad.pool, &hybridraw3::pool());
    EXPECT_EQ(kAtLoad.pooled, 0u);
    EXPECT_EQ(kAtLoad.staged, &hybridraw3::staged());
    EXPECT_TRUE(kAtLoad.stagedZero);
}

TEST(HybridRawV3Pool, RecordsComeBackThroughTheRequestsDestructorLastInFirstOut) {
    // The pool is shared by the whole process and other tests may have left records in it, so the
    // expected numbers below are worked from what is there now.
    const size_t before = hybridraw3::pool().freeCount();
    auto a = newRequest();
    auto b = newRequest();
    HybridRawGlobalObject* ra = hybridraw3::bindRecord(a.get());
    HybridRawGlobalObject* rb = hybridraw3::bindRecord(b.get());
    ASSERT_NE(ra, nullptr);
    ASSERT_NE(ra, rb);
    EXPECT_EQ(a->pParamsHolder->getValue("hybridraw_global_object"), address(ra));
    EXPECT_EQ(ra->hybridrawProcessResult, 1);
    // Two binds take two records from the pool as far as it has them and make the rest new. With 3
    // free, 1 is left; with 1 free, that one is used, one is made and 0 are left. The condition
    // keeps the unsigned subtraction from wrapping below 0.
    EXPECT_EQ(hybridraw3::pool().freeCount(), before > 1 ? before - 2 : 0);
    // The order of the two resets decides the check further down: the second request is destroyed
    // last, so its record lies on top of the pool.
    a.reset();
    b.reset();
    // Both records are back. If at least two were free at the start, the number is what it was; if
    // there were none or one, the newly made records raise it to 2.
    EXPECT_EQ(hybridraw3::pool().freeCount(), std::max<size_t>(before, 2));
    auto c = newRequest();
    EXPECT_EQ(hybridraw3::bindRecord(c.get()), rb);  // the one returned last
    // A request without a record returns nothing.
    auto d = newRequest();
    // A callback that does nothing, so that the destructor has release work to run although no
    // record was ever bound to this request.
    d->addReleaseCallback([](AlgoProcessData*) {});
    d.reset();
}

TEST(HybridRawV3Pool, AReusedRecordIsClearedOnlyAfterItsBuffersAreReleased) {
    // The baseline leaves out pooled records and holders, so creating requests and binding records
    // does not move it. What moves it is the content of a hand-off.
    const size_t start = outstandingBesidesPool();
    auto a = newRequest();
    HybridRawGlobalObject* r = hybridraw3::bindRecord(a.get());
    fillHandOff(r);
    // A plain number besides the pointers, to show that reuse clears the whole record and not just
    // the fields that own memory.
    r->crop[2] = 99;
    a.reset();  // no release unit ran
    // The request is gone and its buffers are still allocated: the record went back to the pool
    // with them inside. They stay reachable through the pooled record alone until somebody binds
    // or sweeps it.
    EXPECT_GT(outstandingBesidesPool(), start);
    auto b = newRequest();
    // The record returned last is handed out first, so the bind gives back the same one. The
    // checks after it rely on this, as they go on using the old pointer.
    ASSERT_EQ(hybridraw3::bindRecord(b.get()), r);
    // The bind itself has to free the old buffers before it zeroes the record. In the other order
    // the pointers would be lost and the count would stay above the baseline for good.
    EXPECT_EQ(outstandingBesidesPool(), start);
    HybridRawGlobalObject fresh{};
    // A record does not leave the pool as all zero: its result byte starts at 1, the same value
    // the pool test reads after a bind. The comparison by bytes then covers the pointers, the crop
    // and the rest at once.
    fresh.hybridrawProcessResult = 1;
    EXPECT_EQ(std::memcmp(r, &fresh, sizeof(fresh)), 0);
}

TEST(HybridRawV3Pool, ReleaseUnitAndSweepFreeEveryHandOffBuffer) {
    const size_t start = outstandingBesidesPool();
    // The trace counts its own errors. Keeping the number from before shows that releasing twice
    // did not give it an address a second time.
    const size_t errors = DIZMemTrace::errorCount();
    // The release unit of the request's own record; a second release frees nothing twice.
    auto a = newRequest();
    fillHandOff(hybridraw3::bindRecord(a.get()));
    EXPECT_EQ(hybridRawReleaseBokehBuffer(a.get()), 0);
    EXPECT_EQ(hybridRawReleaseBokehBuffer(a.get()), 0);
    EXPECT_EQ(outstandingBesidesPool(), start);
    EXPECT_EQ(DIZMemTrace::errorCount(), errors);
    // The sweep: pooled records of requests that are gone, for a request without its own.
    auto b = newRequest();
    fillHandOff(hybridraw3::bindRecord(b.get()));
    // Destroying the request without the release unit puts a full record into the pool, which is
    // the situation the sweep exists for.
    b.reset();
    auto sweeper = newRequest();
    sweeper->capMode = DIZ_CAPMODE_REAR_BOKEH;
    hybridraw3::releaseRequestHandOff(sweeper.get());
    // The sweeper came without a record and must still be without one afterwards. Binding one just
    // to release it would take a record out of the pool and attach it to a request that has no use
    // for it.
    EXPECT_FALSE(sweeper->pParamsHolder->hasValue("hybridraw_global_object"));
    EXPECT_EQ(outstandingBesidesPool(), start);
}

TEST(HybridRawV3Tables, SizesAreWorkedInSixtyFourBitsAndOldTablesFreed) {
    struct Case {
        int w, h, bytes;
        int status;
        int32_t bufferSize;
        const char* error;  // the one error line, or none
        bool noMemory = false;
    };
    // The sizes are width x height x bytes: 1000 x 750 x 4 = 3000000 is accepted. 60000 x 60000 x
    // 8 is 28800000000, beyond what an int32 holds, and is stored as 0. -2 x 3 x 1 = -6 is stored
    // as it is. 6 x 5 x 4 = 120 also stays in the record when the allocation fails, so bufferSize
    // alone does not tell whether there is a table.
    const Case cases[] = {
        {1000, 750, 4, 0, 3000000, nullptr},
        {0, 750, 4, -1, 0, "remapTable bufferSize  <= 0"},  // a flow of an input 3 pixels wide
        {60000, 60000, 8, -1, 0, "remapTable bufferSize  <= 0"},  // past int32: refused, not wrapped
        {-2, 3, 1, -1, -6, "remapTable bufferSize  <= 0"},        // below 1: kept as computed
        {6, 5, 4, -1, 120, "tableInfo is nullptr", true},
    };
    LogMasksOn masks;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        RemapTableInfo info{};
        // This arms the allocator of the table itself, of kind Native, and in the last case alone.
        // The other refusals must come from the size check, before any memory is asked for.
        if (c.noMemory) DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
        LogCapture log;
        EXPECT_EQ(mallocRemapTable(&info, c.w, c.h, c.bytes), c.status);
        DIZMemTrace::clearFaults();
        EXPECT_EQ(info.bufferSize, c.bufferSize);
        // A caller may go by either sign: status 0 and a table that is not null occur together in
        // each of the cases.
        EXPECT_EQ(info.table != nullptr, c.status == 0);
        const std::vector<std::string> errors = bodiesAt(log.take(), "ERROR");
        EXPECT_EQ(errors, c.error != nullptr ? std::vector<std::string>{c.error} : std::vector<std::string>{});
        DIZMemTrace::Native::free(info.table);
    }
    // The count is taken again before the second half, where one record gets two tables in a row.
    // Just one more block than here may be outstanding at the end, although two were allocated.
    const size_t start = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    RemapTableInfo info{};
    ASSERT_EQ(mallocRemapTable(&info, 4, 4, 1), 0);
    ASSERT_EQ(mallocRemapTable(&info, 8, 4, 1), 0);  // the first table is freed
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, start + 1);
    DIZMemTrace::Native::free(info.table);
    LogCapture log;
    // The cast tells the call which kind of table record is meant, because the function also
    // serves the motion mask's type and a bare nullptr names neither.
    EXPECT_EQ(mallocRemapTable(static_cast<RemapTableInfo*>(nullptr), 4, 4, 1), -1);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "remapTable is nullptr"), 1u);
}

// The hardware table: (width x bytes) x height pixels of Y8 with usage 819, kept locked until released.
TEST(HybridRawV3Tables, HardwareTableIsY8WithItsUsage) {
    const size_t start = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
    // The function makes the record itself and returns it through this pointer, so the caller
    // starts with null and owns the result until hybridrawReleaseRemapTableInfo.
    RemapTableInfo* info = nullptr;
    ASSERT_EQ(hybridrawInitRemapTableInfo(info, 10, 6, 4), 0);
    ASSERT_NE(info, nullptr);
    DizBufferDesc desc;
    ASSERT_EQ(camDizBufferDesc(info->hardwareBuffer, &desc), 0);
    // Each pixel of Y8 is one byte, so 10 elements of 4 bytes make a row of 40 pixels. The height
    // stays at 6 because the bytes of an element lie side by side in a row.
    EXPECT_EQ(desc.width, 40u);
    EXPECT_EQ(desc.height, 6u);
    EXPECT_EQ(desc.format, static_cast<uint32_t>(DIZ_FMT_Y8));
    EXPECT_EQ(desc.usage, 819u);
    // The record keeps the size in elements, not the buffer's 40 pixels. Code that walks the table
    // must take the element size into account itself.
    EXPECT_EQ(info->srcWidth, 10);
    EXPECT_EQ(info->srcHeight, 6);
    // The address the CPU uses, there because the buffer is still locked. It loses its meaning
    // with the release.
    EXPECT_NE(info->table, nullptr);
    hybridrawReleaseRemapTableInfo(info);
    EXPECT_EQ(info, nullptr);
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, start);
}

// The object without a library, for the controls.
struct ControlObject {
    // The callbacks and hint operations work on the global object, so the tests put up one with
    // hints switched on and a duration of 300. That number returns as the second value of each
    // "acquire" entry in the journal.
    ControlObject() {
        hybridraw3::gHybridRawObj = new VimoHybridRaw3();
        hybridraw3::gHybridRawObj->isInnerTuneloEnable = 1;
        hybridraw3::gHybridRawObj->durTuneloTimeout = 300;
        // The hint service is one for the process and keeps a journal of what it was asked.
        // Emptying it and setting the next handle to 1 makes both the entries and the handles
        // predictable.
        DIZQmv::getInstance()->clearJournal();
        DIZQmv::getInstance()->setNextHandle(1);
    }
    ~ControlObject() {
        delete hybridraw3::gHybridRawObj;
        hybridraw3::gHybridRawObj = nullptr;
        // The cancel flag does not belong to the object, so deleting the object would leave a
        // cancel standing, and the next test to poll would be told to stop.
        hybridraw3::gCancelFlag.store(false);
    }
};

// Each case plays one event against a fresh request and compares everything it may touch: the log,
// the journal, the stored handle, the shared handle, the locks, the reference frame and the
// result. An event that does more than its row says fails as surely as one that does less.
TEST(HybridRawV3Events, EventsActOnTheRequestOfTheRunningPassOnly) {
    ControlObject object;
    struct Case {
        const char* what;
        int capMode;
        int type;
        // The request keeps the handle of its running hint as text under "hybridraw_qmv". A hint
        // event first releases such a handle and then acquires a new one, which takes its place.
        const char* qmvBefore;  // null: absent
        std::vector<std::string> qmv;
        int result;             // byte 8 after; -1: no "hr_to_bokeh_buffer_ptr"
        std::vector<std::string> messages;  // after "call back type:<type>"
        const char* qmvAfter = nullptr;     // null: absent
        // The shared handle starts at 42, a value the service does not give out here. After an
        // acquire it is 1, after a release without a new hint -1, and if it is still 42 the event
        // did not touch it.
        int64_t tunelo = 42;                // the shared hint handle after (42 before)
        bool quickShot = false, vrms = true;
        int innerTunelo = 1;
    };
    // The hint events run from 204 to 412; the rows with 203 and 413 sit directly outside and show
    // that both ends are included. Type 4 gives two different lines, depending on whether the
    // request is a rear bokeh, and the rows pair the two capture modes for this reason.
    const Case cases[] = {
        {"hint over 17", 0, 300, "17", {"release 17", "acquire 300 300 -> 1"}, -1,
         {"vrms qmv type:300!", "releaseHybridRawVrmsV3 OK!", "isInnerTuneloEnable:1", "addHybridRawVrmsV3 OK!"}, "1", 1},
        {"hint without one", 0, 412, nullptr, {"acquire 412 300 -> 1"}, -1,
         {"vrms qmv type:412!", "isInnerTuneloEnable:1", "addHybridRawVrmsV3 OK!"}, "1", 1},
        {"first hint event", 0, 204, nullptr, {"acquire 204 300 -> 1"}, -1,
         {"vrms qmv type:204!", "isInnerTuneloEnable:1", "addHybridRawVrmsV3 OK!"}, "1", 1},
        // A quick shot stops the add, not the release.
        {"hint in a quick shot", 0, 300, "17", {"release 17"}, -1,
         {"vrms qmv type:300!", "releaseHybridRawVrmsV3 OK!", "isInnerTuneloEnable:1"}, nullptr, -1, true},
        {"hints off for the request", 0, 300, "17", {}, -1, {"vrms qmv type:300!", "isInnerTuneloEnable:1"}, "17", 42,
         false, false},
        {"hints off in the object", 0, 300, "17", {}, -1, {"vrms qmv type:300!", "isInnerTuneloEnable:0"}, "17", 42,
         false, true, 0},
        {"below the hint events", 0, 203, nullptr, {}, -1, {"No return type in callback!"}},
        {"error of a rear bokeh", 2, 2, nullptr, {}, 0, {"HYBRID_RAW_CALLBACK_TYPE_RETURN_ERROR in callback!"}},
        {"notice of a rear normal", 0, 3, nullptr, {}, -1, {"No return type in callback!"}},
        {"motion mask of a rear bokeh", 2, 4, nullptr, {}, -1, {"notify bokeh to get motion mask!"}},
        {"motion mask of a rear normal", 0, 4, nullptr, {}, -1, {"No return type in callback!"}},
        {"unknown", 0, 413, nullptr, {}, -1, {"No return type in callback!"}},
    };
    LogMasksOn masks;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DIZQmv::getInstance()->clearJournal();
        // Reset for each case, so that the first handle given out is 1 in every row and the rows
        // do not depend on their order.
        DIZQmv::getInstance()->setNextHandle(1);
        // Both frames of this request are locked beforehand. An event that ends the pass must
        // bring the number of locks to 0, and the others must leave both alone.
        hrtest::LockedRequest locked(2);
        hrtest::Request& r = locked.request;
        r->capMode = static_cast<DIZCapMode>(c.capMode);
        // Any value but 0 would do: it marks the reference frame so that a reset can be told from
        // a field that was never written.
        r->metaIndex = 3;
        HybridRawGlobalObject* record = hybridraw3::bindRecord(r.get());
        if (c.qmvBefore != nullptr) r.params().setValue("hybridraw_qmv", c.qmvBefore);
        r.params().set<bool>("algo_inner_vrms_enable", c.vrms);
        // These two are process-wide switches of the preview side, not part of the request. They
        // are put back further down before the next case.
        DizPreviewDecisionTree::mIsQuickShot.store(c.quickShot);
        DizPreviewDecisionTree::mAlgoTuneloRequest.store(42);
        hybridraw3::gHybridRawObj->isInnerTuneloEnable = c.innerTunelo;
        std::vector<std::string> messages;
        // The host counts unlocks that were given a fence, and locks or unlocks passed without the
        // expected single entry. The pass must leave both counters where they are.
        const uint64_t fenced = DizHostBuffers::fencedUnlocks();
        const uint64_t offList = DizHostBuffers::offListLocks();
        {
            // The callback gets nothing but the event type and a null pointer here. It finds its
            // request through the pass state, which this scope sets for the duration of the block.
            hybridraw::PassScope pass(hybridraw3::passState(), r.get());
            LogCapture log;
            HRAlgoCallbackV3(c.type, nullptr);
            // With an empty level the lines of all levels are taken, so the exact comparison below
            // also catches a line that nobody expected.
            messages = bodiesAt(log.take(), "");
        }
        EXPECT_EQ(DizHostBuffers::fencedUnlocks(), fenced) << "unlocked with no fence";
        EXPECT_EQ(DizHostBuffers::offListLocks(), offList) << "locks and unlocks pass one empty entry";
        // The error's unlocks pass one empty attribute entry.
        for (int i = 0; i < 2 && c.type == 2; ++i)
            EXPECT_EQ(DizHostBuffers::lastUnlockAttributes(r->dizInputBuff[i].imageBuffer), 1) << i;
        std::vector<std::string> expected = {"call back type:" + std::to_string(c.type)};
        expected.insert(expected.end(), c.messages.begin(), c.messages.end());
        EXPECT_EQ(messages, expected);
        EXPECT_EQ(locked.locks(), c.type == 2 ? 0 : 2) << "an error ends the pass's locks";
        EXPECT_EQ(DIZQmv::getInstance()->journal(), c.qmv);
        EXPECT_EQ(r->metaIndex, c.type == 2 ? 0 : 3) << "only the error resets the reference frame";
        EXPECT_EQ(r.params().hasValue("hybridraw_qmv"), c.qmvAfter != nullptr);
        if (c.qmvAfter != nullptr) EXPECT_EQ(r.params().getValue("hybridraw_qmv"), c.qmvAfter);
        EXPECT_EQ(DizPreviewDecisionTree::mAlgoTuneloRequest.load(), c.tunelo);
        // Put back before the next case. Otherwise a quick shot would suppress the hint of the
        // rows after it, and the shared handle would outlive this test.
        DizPreviewDecisionTree::mIsQuickShot.store(false);
        DizPreviewDecisionTree::mAlgoTuneloRequest.store(-1);
        hybridraw3::gHybridRawObj->isInnerTuneloEnable = 1;
        if (c.result < 0) {
            EXPECT_FALSE(r.params().hasValue("hr_to_bokeh_buffer_ptr"));
        } else {
            // For the error of a rear bokeh the record itself is handed on, by address, with its
            // result set from the initial 1 to 0. This is how the bokeh side learns that the pass
            // failed, rather than waiting for a hand-off.
            EXPECT_EQ(r.params().getValue("hr_to_bokeh_buffer_ptr"), address(record));
            EXPECT_EQ(record->hybridrawProcessResult, c.result);
        }
        hybridraw3::pool().cache(record);
    }
    // After the pass: a late event finds no request.
    hrtest::Request r(1);
    // The stored handle is a bait: if the late event found this request, it would release 5 and
    // the journal would not be empty. The frame checked after it does the same for the completion
    // event.
    r.params().setValue("hybridraw_qmv", "5");
    DIZQmv::getInstance()->clearJournal();
    HRAlgoCallbackV3(300, nullptr);
    HRAlgoCallbackV3(1, nullptr);
    EXPECT_TRUE(DIZQmv::getInstance()->journal().empty());
    ASSERT_NE(r->dizInputBuff[0].imageBuffer, nullptr);
    // A completion or an error without a current request is told as such and does nothing else.
    for (const int type : {1, 2}) {
        LogCapture log;
        HRAlgoCallbackV3(type, nullptr);
        EXPECT_EQ(bodiesAt(log.take(), ""),
                  (std::vector<std::string>{"call back type:" + std::to_string(type), "param is nullptr!"}));
    }
    ASSERT_NE(r->dizInputBuff[0].imageBuffer, nullptr);
}

// The kept frame is the process record's base frame; the request's own base frame field (1 here)
// does not count.
TEST(HybridRawV3Events, TypeOneKeepsTheBaseFrameAndReleasesTheRest) {
    // The completion event frees input memory while the capture is still running, so the test
    // follows a request of four frames from the locks to the memory total, once with a base frame
    // in range and once beyond each end.
    ControlObject object;
    struct Case {
        int base;
        int kept;
        const char* memory;  // "capture_mem_size" before; null: absent, then the released total is the start
    };
    // With four frames the base index is held to 0 to 3, so 7 keeps frame 3 and -1 keeps frame 0.
    // An index used as it came would keep no frame at all or reach outside the slots.
    for (const Case c : {Case{2, 2, "1000000000"}, Case{7, 3, nullptr}, Case{-1, 0, "1000000000"}}) {
        SCOPED_TRACE(c.base);
        hrtest::Request r(4);
        if (c.memory != nullptr) r.params().setValue("capture_mem_size", c.memory);
        // Differs from each of the kept frames in the table, so keeping frame 1 would give away
        // that the wrong field was read.
        r->baseFrameIndex = 1;
        HybridRawGlobalObject* record = hybridraw3::bindRecord(r.get());
        HybridRawRequestState& state = hybridraw3::stateOf(record);
        // The callback looks for the base frame in the process record held by the record's state.
        // A real pass has filled it by then; here it holds just the index.
        state.params = std::make_unique<HybridRawProcess_InputParamsV3>();
        state.params->baseFrameIndex = c.base;
        // The frames are locked as in a running pass, because the completion has to unlock a
        // buffer before it can let it go.
        for (int i = 0; i < 4; ++i) {
            DizBufferPlanes planes;
            camDizBufferLockPlanes(r->dizInputBuff[i].imageBuffer, &planes, 0x33, -1);
        }
        // Read before the event, as slot 0 is empty afterwards in two of the cases. The four
        // frames have the same size, so one description is enough for the sum.
        DizBufferDesc desc;
        camDizBufferDesc(r->dizInputBuff[0].imageBuffer, &desc);
        std::vector<std::string> released;
        const uint64_t fenced = DizHostBuffers::fencedUnlocks();
        const uint64_t offList = DizHostBuffers::offListLocks();
        {
            hybridraw::PassScope pass(hybridraw3::passState(), r.get());
            LogMasksOn masks;
            LogCapture log;
            HRAlgoCallbackV3(1, nullptr);
            // The list compared below has one line although the event came twice. A second run
            // would otherwise free frames again and lower the memory total a second time.
            HRAlgoCallbackV3(1, nullptr);  // a second completion acts on nothing
            released = bodiesAt(log.take(), "INFO", "HRAlgoCallbackV3 releaseMemSize: ");
        }
        EXPECT_EQ(DizHostBuffers::fencedUnlocks(), fenced) << "unlocked with no fence";
        EXPECT_EQ(DizHostBuffers::offListLocks(), offList) << "locks and unlocks pass one empty entry";
        // The frame that stays is unlocked too, it is just not released; the next stage takes it
        // from the request without a lock of this pass on it.
        EXPECT_EQ(DizHostBuffers::lastUnlockAttributes(r->dizInputBuff[c.kept].imageBuffer), 1);
        EXPECT_EQ(released, (std::vector<std::string>{"HRAlgoCallbackV3 releaseMemSize: " +
                                                      std::to_string(3LL * desc.allocSize) + " B"}));
        for (int i = 0; i < 4; ++i) EXPECT_EQ(r->dizInputBuff[i].imageBuffer != nullptr, i == c.kept) << i;
        // Three frames go, so the total falls by three allocation sizes. With no total to start
        // from, the released amount serves as the start, and taking it away again leaves 0 and not
        // a negative number.
        EXPECT_EQ(r.params().getValue("capture_mem_size"),
                  c.memory != nullptr ? std::to_string(1000000000LL - 3LL * desc.allocSize) : "0");
        hybridraw3::pool().cache(record);
    }
}

TEST(HybridRawV3Controls, CancelReachesTheNextPollAndHintsSkipDeferredJobs) {
    ControlObject object;
    auto r = newRequest();
    {
        // Each store of the flag sets "HRV3_CANCEL" to it, also raw align's clearing at its start.
        TraceCounters counters;
        // The counters are written only while the trace switch is set. The old value is kept and
        // restored below, since the switch is shared by the whole process.
        const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
        g_dizInterfaceLogInfo.traceSwitch = 1;
        r->pParamsHolder->set<bool>("algo_cancel_status", true);
        {
            LogMasksOn masks;
            LogCapture log;
            EXPECT_EQ(hybridRawCancelV3(r.get()), 0);
            EXPECT_EQ(bodiesAt(log.take(), ""), (std::vector<std::string>{"hybridRawCancelV3 E", "hybridRawCancelV3 X"}));
        }
        // This is the function the library polls during a run: 1 asks it to stop, 0 lets it go on.
        EXPECT_EQ(hybridProcessCallbackV3(nullptr), 1);
        hybridRawCancelV3(nullptr);  // no request: nothing changes
        // The call fails for lack of a record and still has its effect, as the flag is cleared
        // before anything is checked. So a cancel meant for an earlier capture cannot stop the
        // next one.
        EXPECT_EQ(hybridRawProcessStageOneRawAlign(r.get()), -1);  // no request record: refused after the clearing
        EXPECT_EQ(hybridProcessCallbackV3(nullptr), 0);
        // The parameter is still true from above, so this sets the flag once more after raw align
        // had cleared it.
        hybridRawCancelV3(r.get());
        r->pParamsHolder->set<bool>("algo_cancel_status", false);
        hybridRawCancelV3(r.get());
        g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
        // Four stores, in order: the cancel, raw align's clearing, the second cancel and the one
        // with false. The call without a request appears nowhere, so it did not even store the old
        // value again.
        EXPECT_EQ(counters.values("HRV3_CANCEL"), "1,0,1,0");
    }
    EXPECT_EQ(hybridProcessCallbackV3(nullptr), 0);
    // A cancel without the key clears the flag.
    r->pParamsHolder->set<bool>("algo_cancel_status", true);
    hybridRawCancelV3(r.get());
    // The flag is 1 at this point. Taking the key away, rather than storing false, shows that an
    // absent key is read as no cancel.
    r->pParamsHolder->removeValue("algo_cancel_status");
    hybridRawCancelV3(r.get());
    EXPECT_EQ(hybridProcessCallbackV3(nullptr), 0);

    struct Case {
        int jobType, jobLevel;
        bool applied;
    };
    // The first two rows have the same job type and differ in level: 3 is skipped and 5 is
    // applied. The third has a low level with another job type and is applied as well, so it takes
    // both values together to skip the hint.
    for (const Case c : {Case{1, 3, false}, Case{1, 5, true}, Case{-1, 2, true}}) {
        SCOPED_TRACE(c.jobLevel);
        DIZQmv::getInstance()->clearJournal();
        r->pParamsHolder->set<int>("capture_job_type", c.jobType);
        r->pParamsHolder->set<int>("job_level", c.jobLevel);
        // A handle from before, to tell the cases apart at the end: a skipped job must leave it in
        // place, an applied one replaces it and then removes it with its release.
        r->pParamsHolder->setValue("hybridraw_qmv", "9");
        hybridraw::PassScope pass(hybridraw3::passState(), r.get());
        int32_t event = 205;
        // The result is 0 whether or not a hint was set, so a caller cannot tell from it that the
        // job was skipped; the journal can.
        EXPECT_EQ(hybridraw3::gHybridRawObj->applyInnerSchedQMV(&event, 0), 0);
        // Counted before the release below adds its own entry, so the one entry is the acquire.
        EXPECT_EQ(DIZQmv::getInstance()->journal().size(), c.applied ? 1u : 0u);
        EXPECT_EQ(hybridraw3::gHybridRawObj->cancelInnerSchedQMV(nullptr, 0), 0);
        EXPECT_EQ(r->pParamsHolder->hasValue("hybridraw_qmv"), !c.applied);
    }
    {
        // No event: nothing; an id below 204 stores -1 without asking the service, and its release
        // passes the -1 on.
        hybridraw::PassScope pass(hybridraw3::passState(), r.get());
        DIZQmv::getInstance()->clearJournal();
        EXPECT_EQ(hybridraw3::gHybridRawObj->applyInnerSchedQMV(nullptr, 0), 0);
        // The last case above removed the handle with its release, so the key is absent here and a
        // null event must leave it so.
        EXPECT_FALSE(r->pParamsHolder->hasValue("hybridraw_qmv"));
        int32_t event = 203;
        EXPECT_EQ(hybridraw3::gHybridRawObj->applyInnerSchedQMV(&event, 0), 0);
        EXPECT_EQ(r->pParamsHolder->getValue("hybridraw_qmv"), "-1");
        EXPECT_EQ(hybridraw3::gHybridRawObj->cancelInnerSchedQMV(nullptr, 0), 0);
        // A single entry and no "acquire": the event below 204 never reached the service, yet its
        // -1 is stored like a handle and is later released like one.
        EXPECT_EQ(DIZQmv::getInstance()->journal(), (std::vector<std::string>{"release -1"}));
    }
    // Without a running pass the hint operations have no request.
    EXPECT_EQ(addHybridRawVrmsV3(205), -1);
    // The album hint asks the library to work faster, then says so.
    LogMasksOn masks;
    LogCapture log;
    hybridraw3::gHybridRawObj->onDeferBoostHint(DEFER_BOOST_HINT_CLICK_ALBUM);
    // Just the last error line is compared, the one logged when the request to the library has
    // been made; what comes before it is left open, as this object has no library behind it.
    const std::vector<std::string> errors = bodiesAt(log.take(), "ERROR");
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), "on CLICK_ALBUM");
}

// A bokeh adapter that keeps what it is told.
class FakeBokeh : public tavrv::VimoTavrvArido {
public:
    // The record carries a pointer to its payload at byte 8; the payload begins with its type and
    // has the hint at byte 44. Reading by memcpy keeps the test to this byte layout and makes no
    // demand on alignment.
    int setParameters(void* record) override {
        void* payload = nullptr;
        std::memcpy(&payload, static_cast<uint8_t*>(record) + 8, sizeof(payload));
        std::memcpy(&type, payload, sizeof(type));
        std::memcpy(&hint, static_cast<uint8_t*>(payload) + 44, sizeof(hint));
        ++calls;
        return 0;
    }
    uint32_t type = 0, hint = 0;
    int calls = 0;
    // A record shaped like a global object's head.
    struct Head {
        // One pointer, in the place where the notice would look for the adapter. Its address looks
        // plausible, but the pool has never handed it out, and that alone must be enough to turn
        // it down.
        DIZAlgoBase_V2* adapter;
    };
};

TEST(HybridRawV3Controls, NpuNoticeReachesTheBokehObjectOfARearBokehRequest) {
    ControlObject object;
    FakeBokeh bokeh;
    // A global object of the bokeh's pool whose adapter is the fake.
    tavrv::BokehGlobalObject& global = *tavrv::pool().allocate();
    // The fake lives on this test's stack, while the global object goes back to a pool that
    // outlives it. The pointer is therefore set to null again before the object is returned.
    global.gTavrvAridoObj = &bokeh;
    for (int capMode : {2, 0}) {
        SCOPED_TRACE(capMode);
        // Reset in each round, and the last round is the one without bokeh. The count is thus 0
        // when the three direct calls after the loop begin, which the final check relies on.
        bokeh.calls = 0;
        auto r = newRequest();
        r->capMode = static_cast<DIZCapMode>(capMode);
        r->pParamsHolder->setValue("bokeh_global_object", address(&global));
        hybridraw::PassScope pass(hybridraw3::passState(), r.get());
        {
            LogMasksOn masks;
            LogCapture log;
            // The event is the library's word that it no longer needs the NPU. It passes through
            // the same callback as the others and is forwarded for a rear bokeh request alone,
            // here the round with mode 2.
            HRAlgoCallbackV3(3, nullptr);
            EXPECT_EQ(linesAt(log.take(), "INFO", "notify bokeh npu release!"), capMode == 2 ? 1u : 0u);
        }
        EXPECT_EQ(bokeh.calls, capMode == 2 ? 1 : 0);
        if (capMode == 2) {
            EXPECT_EQ(bokeh.type, 5u);
            EXPECT_EQ(bokeh.hint, 1u);
        }
    }
    // A request without bokeh object: nothing is called.
    auto r = newRequest();
    notifyNpuFree(r.get());
    // Second case: the object is a real one from the pool but has no adapter, so there is nobody
    // to tell. The first was a request without the key, the third is an address unknown to the
    // pool.
    global.gTavrvAridoObj = nullptr;
    r->pParamsHolder->setValue("bokeh_global_object", address(&global));
    notifyNpuFree(r.get());
    // An address the pool did not make is no object.
    FakeBokeh::Head fake{&bokeh};
    r->pParamsHolder->setValue("bokeh_global_object", address(&fake));
    notifyNpuFree(r.get());
    // None of the three calls reached the fake, although the last one held a pointer to it.
    EXPECT_EQ(bokeh.calls, 0);
    tavrv::pool().cache(&global);
}

Fixture staged(const char* controls = nullptr) {
    Fixture f;
    f.json = {{"com.tavro.diz.hybridraw.support.version", "3"}};
    if (controls != nullptr) f.controls = {{kLib, controls}};
    return f;
}

// Puts the object's life into one word: "none" when there is no object, "loaded" when it exists
// but is not initialised, "inited" after a successful initialisation. The expected lines below use
// these words.
std::string objectState() {
    VimoHybridRaw3* o = hybridraw3::gHybridRawObj;
    if (o == nullptr) return "none";
    return o->config.isInited ? "inited" : "loaded";
}

// Walks through the four units in the order the host calls them: register, init, uninit and
// unregister. After each the state of the object and the number of its listeners is noted, so a
// row reads as the whole life of the object.
TEST(HybridRawV3Lifecycle, RegisterInitAndDeletionOnTheStandIn) {
    struct Case {
        const char* what;
        const char* controls;
        const char* memory;
        std::vector<std::string> expected;
    };
    // The memory decides whether the library is initialised: 8000000000 is too small, and
    // 10000000001, one more than 10^10, is enough. A small device still gets its record bound,
    // although init answers -1, whereas the failed initialisation leaves neither object nor
    // record.
    const Case cases[] = {
        {"small device: init refuses, record bound", nullptr, "8000000000",
         {"register 0 loaded listeners 1", "init -1 loaded flag 0 bound 1", "uninit 0 loaded",
          "unregister 0 none listeners 0"}},
        {"large device: library initialised, threads reported", nullptr, "12000000000",
         {"register 0 loaded listeners 1", "init 0 inited flag 0 bound 1 threads 7001,7002,7003", "uninit 0 loaded",
          "unregister 0 none listeners 0"}},
        {"10^10 + 1 bytes: large", nullptr, "10000000001",
         {"register 0 loaded listeners 1", "init 0 inited flag 0 bound 1 threads 7001,7002,7003", "uninit 0 loaded",
          "unregister 0 none listeners 0"}},
        // The failed init deletes the object: its listener must go with it.
        {"failed init", R"({"fail_init_type": 1})", "12000000000",
         {"register 0 loaded listeners 1", "init 1 none flag - bound 0 listeners 0 hint survived", "uninit 0 none",
          "unregister 0 none listeners 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto lines = gluetest::runIsolated(staged(c.controls), [&](Session& s) {
            DeferBoostImpl boost;
            // The object registers itself as a listener with the helper named by this address. It
            // must be in the parameters before the registration and live until after it is undone,
            // hence its place in this function.
            s.params().setValue("algo_defer_boost_impl_ptr", address(&boost));
            s.params().setValue("total_memory", c.memory);
            s.note("register " + std::to_string(hybridRawRegisterItf(&s.request())) + " " + objectState() +
                   " listeners " + std::to_string(boost.listenerCount()));
            const int init = hybridRawProcStageOneInit(&s.request());
            // A dash stands for an absent flag, as opposed to a flag of 0. The case with the
            // failed init relies on the difference.
            std::string line = "init " + std::to_string(init) + " " + objectState() + " flag " +
                               (s.params().hasValue("hybridraw_status_flag") ? s.params().getValue("hybridraw_status_flag")
                                                                           : std::string("-")) +
                               " bound " + std::to_string(s.params().hasValue("hybridraw_global_object") ? 1 : 0);
            if (objectState() == "inited") {
                std::string ids;
                for (int i = 0; i < 32 && hybridraw3::gCoreThreadIds[i] != 0; ++i)
                    ids += (ids.empty() ? "" : ",") + std::to_string(hybridraw3::gCoreThreadIds[i]);
                line += " threads " + ids;
            }
            if (objectState() == "none") {
                line += " listeners " + std::to_string(boost.listenerCount());
                // Sends a hint after the object was deleted. If the listener were still
                // registered, the helper would call into freed memory here; reaching the next line
                // is the proof that it is not.
                boost.hint(DEFER_BOOST_HINT_CLICK_ALBUM);
                line += " hint survived";
            }
            s.note(line);
            // After the failed init these two units run with no object left and still answer 0, so
            // the host may go through its usual sequence without asking how init ended.
            s.note("uninit " + std::to_string(hybridRawProcStageOneUninit(&s.request())) + " " + objectState());
            s.note("unregister " + std::to_string(hybridRawUnregisterItf(&s.request())) + " " + objectState() +
                   " listeners " + std::to_string(boost.listenerCount()));
        });
        EXPECT_EQ(lines, c.expected);
    }
}

// The plain uninitialisation leaves the library loaded and ready for a new initialisation with its
// pre-process; on an object that is not initialised it does nothing.
TEST(HybridRawV3Lifecycle, UninitKeepsTheLibraryLoaded) {
    const auto lines = gluetest::runIsolated(staged(), [](Session& s) {
        s.params().setValue("total_memory", "12000000000");
        hybridRawRegisterItf(&s.request());
        hybridRawProcStageOneInit(&s.request());
        // Set by hand, so that the 0 noted after the uninitialisation shows a reset and not a
        // value that was false all along.
        hybridraw3::gHybridRawObj->isPreprocess = true;
        s.note("before " + objectState());
        for (const char* round : {"uninit ", "again "}) {
            // The count of log lines runs over the whole session. It stays at 1 in the second
            // round, which shows that the repeated call stopped before doing any work although it
            // answers 0 as well.
            s.note(round + std::to_string(hybridRawUninitV3()) + " " + objectState() + " pre " +
                   std::to_string(hybridraw3::gHybridRawObj->isPreprocess ? 1 : 0) + " lines " +
                   std::to_string(s.logged("uninitAlgo done.", ANDROID_LOG_INFO)));
        }
        // Two lines in all, one from the first initialisation and one from this. The library was
        // not loaded again in between, as the state was "loaded" after both rounds.
        s.note("init " + std::to_string(hybridRawInitV3(&s.request())) + " " + objectState() + " lines " +
               std::to_string(s.logged("initAlgo success.", ANDROID_LOG_INFO)));
        hybridRawProcStageOneUninit(&s.request());
        hybridRawUnregisterItf(&s.request());
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"before inited", "uninit 0 loaded pre 0 lines 1",
                                               "again 0 loaded pre 0 lines 1", "init 0 inited lines 2"}));
}

// The library's core threads go to the camera background group once while requests keep job
// level 2; a request of another level ends that, and the next level-2 request moves them again.
TEST(HybridRawV3Lifecycle, CoreThreadsMoveOnceWhileJobLevelStaysTwo) {
    const auto lines = gluetest::runIsolated(staged(), [](Session& s) {
        s.params().setValue("total_memory", "12000000000");
        hybridRawRegisterItf(&s.request());
        // The thread helper is shared by the process and its list is read as a running total
        // below, so it has to start empty.
        DIZThreadGroupUtil::getInstance()->clearRecords();
        std::string moved;
        for (const char* level : {"2", "2", "5", "2"}) {
            s.params().setValue("job_level", level);
            hybridRawProcStageOneInit(&s.request());
            // The total after each request: 3 threads move with the first level 2, none with the
            // second, none with level 5, and 3 more with the next level 2, which makes 6. Only the
            // change back to level 2 moves them again.
            moved += std::to_string(DIZThreadGroupUtil::getInstance()->getRecords().size()) + " ";
        }
        s.note("moved " + moved);
        const auto records = DIZThreadGroupUtil::getInstance()->getRecords();
        s.note("first " + std::to_string(records.front().first) + " group " + std::to_string(records.front().second));
        hybridRawProcStageOneUninit(&s.request());
        hybridRawUnregisterItf(&s.request());
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"moved 3 3 3 6 ", "first 7001 group 2"}));
}

// Releasing every working buffer succeeds with nothing held and refuses without a request.
TEST(HybridRawV3Lifecycle, ReleasingAllBuffersReportsItsStatus) {
    const auto lines = gluetest::runIsolated(staged(), [](Session& s) {
        hybridRawRegisterV3(&s.request());
        s.note("held nothing " + std::to_string(hybridrawProcessReleaseAllBuffer(&s.request())));
        s.note("no request " + std::to_string(hybridrawProcessReleaseAllBuffer(nullptr)));
        hybridRawUnregisterV3(&s.request());
        // With the object gone the same request is refused: the unit needs both a request and an
        // object, but not anything to release.
        s.note("no object " + std::to_string(hybridrawProcessReleaseAllBuffer(&s.request())));
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"held nothing 0", "no request -1", "no object -1"}));
}

// One long session in which each step builds on the state the last one left. The numbers of log
// lines are compared at the end over all of it, so a call added or removed anywhere changes the
// counts below.
TEST(HybridRawV3Lifecycle, RegisterTwiceBypassConfigurationAndEstimates) {
    const auto lines = gluetest::runIsolated(staged(), [](Session& s) {
        s.note("first " + std::to_string(hybridRawRegisterV3(&s.request())));
        VimoHybridRaw3* first = hybridraw3::gHybridRawObj;
        // The second registration reports -1 and leaves the first object in use; a new object
        // would have dropped the library and settings held by the first.
        s.note("second " + std::to_string(hybridRawRegisterV3(&s.request())) + " kept " +
               std::to_string(first == hybridraw3::gHybridRawObj ? 1 : 0));
        hybridrawParseConfigV3(&s.request());  // no vrms value yet
        // One vrms value: the duration stays.
        s.setJson("com.tavro.diz.inner.hybridraw.vrms.params", "[1]");
        // The array has one value, so it sets the switch and says nothing about the duration. The
        // odd 450 shows that the duration is then left alone, not set back to a default.
        hybridraw3::gHybridRawObj->durTuneloTimeout = 450;
        hybridrawParseConfigV3(&s.request());
        s.note("vrms " + std::to_string(hybridraw3::gHybridRawObj->isInnerTuneloEnable) + " " +
               std::to_string(hybridraw3::gHybridRawObj->durTuneloTimeout));
        AlgoInfoData info{};
        hybridRawGetInfoV3(&info);
        s.note("info " + std::to_string(info.processTimeEstimate));
        hybridRawUnregisterV3(&s.request());
        // Cleared, so that the numbers noted next come from the second call and are not left over
        // from the first.
        info = AlgoInfoData{};
        hybridRawGetInfoV3(&info);
        s.note("info without object " + std::to_string(info.processTimeEstimate) + " " +
               std::to_string(info.runTimeMemSize));
        // Asked without a request, the check must not create an object either; the state "none"
        // shows it. The next call, with a request, does create one.
        s.note("check without request " + std::to_string(hybridRawCheckSwitchModelV3(nullptr)) + " " + objectState());
        s.note("check creates " + std::to_string(hybridRawCheckSwitchModelV3(&s.request())) + " " + objectState());
        // Initialised (the stand-in reports three core threads), initialised again, then the
        // resources released twice, the second time after the host's own uninitialisation.
        s.note("init " + std::to_string(hybridRawInitV3(&s.request())) + " again " +
               std::to_string(hybridRawInitV3(&s.request())));
        // Each release keeps the object; the first one uninitialises it.
        s.note("release " + std::to_string(hybridRawReleaseResourceV3(&s.request())) + " " + objectState());
        // The host sets this key when it has uninitialised the library on its own; the next
        // release sees it and skips that step.
        s.params().setValue("hr_already_uninit", "1");
        // The second one only opens and closes its trace section.
        const std::string sections = sectionsOf([&] {
            s.note("release again " + std::to_string(hybridRawReleaseResourceV3(&s.request())) + " " + objectState());
        });
        s.note("release again sections " + sections);
        hybridRawUnregisterV3(&s.request());
        s.note("config without object " + std::to_string(hybridrawParseConfigV3(&s.request())));
        s.note("init without object " + std::to_string(hybridRawInitV3(&s.request())));
        for (const auto& [text, times] : std::vector<std::pair<std::string, int>>{
                 {"com.tavro.diz.inner.hybridraw.vrms.params is null", 1},
                 {"hybridRawRegister time = ", 2},
                 {"isInited:0", 1},
                 {"isInited:1", 1},
                 {"initAlgo has been done!", 1},
                 {"gHybridRawObj core thread: 7002", 1},
                 {"gHybridRawObj core thread: 0", 29},
                 {"hybridRawCancelV3 hybridRawReleaseResourceV3 E", 2},
                 {"gHybridRawObj->isInited :1", 1},
                 {"hybridRawCancelV3 hybridRawUninitV3............", 1},
                 {"HR already uninit, skip uinit", 1},
                 {"hybridRawCancelV3 hybridRawReleaseResourceV3 X", 2},
                 {"hybridRawReleaseResourceV3 time = ", 2},
                 {"gHybridRawObj is nullptr", 1},
                 {"pParam is null", 1},
                 {"hybridRawRegister X, gHybridRawObj: ", 2},
                 {"hybridRawUnregister E, gHybridRawObj: ", 2},
                 {"hybridrawProcessReleaseAllBuffer E", 1},
                 {"hybridRawProcessStagePostUninit X", 3},
                 {"gHybridRawObj is not null 0x", 1},
                 {"pOutputBuffer:(nil), pOutputRawImage:(nil) fusionImage:(nil)", 1}})
            s.note(text + (s.logged(text) == static_cast<size_t>(times) ? " as often as expected"
                                                                         : " x" + std::to_string(s.logged(text))));
        // Each initialisation first names the object it found: twice an object, once none.
        s.note("init object lines " + std::to_string(s.logged("gHybridRawObj:0x", ANDROID_LOG_INFO)) + " " +
               std::to_string(s.loggedLine("gHybridRawObj:(nil)", ANDROID_LOG_INFO)));
    });
    std::vector<std::string> want = {"first 0", "second -1 kept 1", "vrms 1 450", "info 1000",
                                     "info without object 1000 800", "check without request -1 none",
                                     "check creates 0 loaded", "init 0 again 0", "release 0 loaded",
                                     "release again 0 loaded", "release again sections hybridRawReleaseResourceV3,)",
                                     "config without object -1", "init without object -1"};
    // The same texts in the same order as in the table above. A text added to one list has to be
    // added at the same place in the other, as the lines are compared by position.
    for (const char* text : {"com.tavro.diz.inner.hybridraw.vrms.params is null", "hybridRawRegister time = ",
                             "isInited:0", "isInited:1", "initAlgo has been done!", "gHybridRawObj core thread: 7002",
                             "gHybridRawObj core thread: 0", "hybridRawCancelV3 hybridRawReleaseResourceV3 E",
                             "gHybridRawObj->isInited :1", "hybridRawCancelV3 hybridRawUninitV3............",
                             "HR already uninit, skip uinit", "hybridRawCancelV3 hybridRawReleaseResourceV3 X",
                             "hybridRawReleaseResourceV3 time = ", "gHybridRawObj is nullptr", "pParam is null",
                             "hybridRawRegister X, gHybridRawObj: ", "hybridRawUnregister E, gHybridRawObj: ",
                             "hybridrawProcessReleaseAllBuffer E", "hybridRawProcessStagePostUninit X",
                             "gHybridRawObj is not null 0x",
                             "pOutputBuffer:(nil), pOutputRawImage:(nil) fusionImage:(nil)"})
        want.push_back(std::string(text) + " as often as expected");
    want.push_back("init object lines 2 1");
    EXPECT_EQ(lines, want);
    // From here on come fresh sessions with vendor properties. The init bypass alone lets the
    // registration report success without making an object, and the later calls then fail with -1
    // because there is none.
    Fixture bypass = staged();
    bypass.propEnable = true;
    bypass.properties = {{"vendor.camera.hybridraw.init.bypass", "1"}};
    const auto bypassed = gluetest::runIsolated(bypass, [](Session& s) {
        s.note("register " + std::to_string(hybridRawRegisterV3(&s.request())) + " " + objectState());
        s.note("init " + std::to_string(hybridRawProcStageOneInit(&s.request())));
        s.note("check " + std::to_string(hybridRawCheckSwitchModelV3(&s.request())) + ", " +
               std::to_string(s.logged("hybridRawinit bypass.", ANDROID_LOG_ERROR)) + " check line");
    });
    EXPECT_EQ(bypassed, (std::vector<std::string>{"register 0 none", "init -1", "check -1, 1 check line"}));
    // With the software RAW-to-P010 switch too, the units themselves are bypassed.
    bypass.properties.push_back({"vendor.camera.hybridraw.sw.raw2p010", "1"});
    // With the second switch the units themselves turn back early and answer 0, so the host sees a
    // success and not the -1 of the session before. The bypass lines add up to 1, 2 and 3 over the
    // three calls.
    const auto units = gluetest::runIsolated(bypass, [](Session& s) {
        s.note("init " + std::to_string(hybridRawProcStageOneInit(&s.request())) + ", " +
               std::to_string(s.logged("hybridRaw bypass, return", ANDROID_LOG_INFO)) + " bypass line");
        // The post stage's init and uninit too, each with its own line.
        s.note("post init " + std::to_string(hybridRawProcessStagePostInit(&s.request())) + ", " +
               std::to_string(s.logged("hybridRaw bypass, return", ANDROID_LOG_INFO)) + " bypass lines");
        // The missing entry line shows that the bypass is checked first, before this unit says
        // that it has started.
        s.note("post uninit " + std::to_string(hybridRawProcessStagePostUninit(&s.request())) + ", " +
               std::to_string(s.logged("hybridRaw bypass, return", ANDROID_LOG_INFO)) + " bypass lines, " +
               std::to_string(s.loggedMatching("hybridRawProcessStagePostUninit E.*")) + " entry line");
    });
    EXPECT_EQ(units, (std::vector<std::string>{"init 0, 1 bypass line", "post init 0, 2 bypass lines",
                                               "post uninit 0, 3 bypass lines, 0 entry line"}));
    // Both switches, but properties not read: nothing is bypassed.
    bypass.propEnable = false;
    const auto unread = gluetest::runIsolated(bypass, [](Session& s) {
        s.note("init " + std::to_string(hybridRawProcStageOneInit(&s.request())) + ", " +
               std::to_string(s.logged("hybridRaw bypass, return", ANDROID_LOG_INFO)) + " bypass line");
    });
    EXPECT_EQ(unread, (std::vector<std::string>{"init -1, 0 bypass line"}));
}

}  // namespace

namespace {

using namespace android;

// The summary is read by byte offsets on the other side, so the test checks the positions and not
// just the names of the fields. Nearly all values differ, which lets a swapped pair show up.
TEST(HybridRawV3HdrSummary, BaseFrameFieldsAtTheirOffsetsAndARepeatedPassFreesTheOldOne) {
    auto meta = std::make_unique<HybridRawMetadata>();
    // Cleared by bytes, so that the fields not set below are zero no matter what defaults the type
    // may give them.
    std::memset(meta.get(), 0, sizeof(HybridRawMetadata));
    meta->InputFrameIndex = 2;
    meta->EV = -6;
    meta->luxIndex = 310;
    meta->expIndex = 44;
    meta->camera_mode = 3;
    meta->scene_mode = 5;
    meta->isIZoomMode = 1;
    meta->totalGain = 8.0f;
    meta->sensorGain = 4.0f;
    meta->ispGain = 2.0f;
    meta->ISO = 800.0f;
    meta->shutter = 33.0f;
    meta->adrc_gain = 1.5f;
    meta->darkBoostGain = 1.25f;
    meta->zoomFactor = 3.0f;
    meta->faceLightRatio = -1.0f;
    meta->IRRatio = 0.5f;
    meta->CCT = 5000.0f;
    meta->faceInfo.face_cnt = 3;
    meta->hdrScope = 9;  // never carried over
    HdrTransformMetadataHDR record{};
    EXPECT_EQ(getHdrTransformMetadata(meta.get(), &record), meta.get());
    // The fixture: (offset, int or float bits) as the HDR conversion reads them.
    const int32_t ints[][2] = {{0, 2}, {4, -6}, {8, 310}, {12, 44}, {16, 3}, {20, 5}, {24, 1}, {72, 3}};
    // Together with the integers above this covers the record without a gap: 19 values of 4 bytes
    // at offsets 0 to 72. A field inserted in the middle would shift all those after it and fail
    // here.
    const std::pair<int, float> floats[] = {{28, 8.0f},  {32, 4.0f},  {36, 2.0f},   {40, 800.0f}, {44, 33.0f},
                                            {48, 1.5f},  {52, 1.25f}, {56, 3.0f},   {60, -1.0f},  {64, 0.5f},
                                            {68, 5000.0f}};
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    for (const auto& [offset, value] : ints) {
        int32_t v = 0;
        std::memcpy(&v, bytes + offset, 4);
        EXPECT_EQ(v, value) << offset;
    }
    for (const auto& [offset, value] : floats) {
        float v = 0;
        // The floats are copied and not computed, so they are compared exactly, without a
        // tolerance.
        std::memcpy(&v, bytes + offset, 4);
        EXPECT_EQ(v, value) << offset;
    }
    {
        LogMasksOn masks;
        LogCapture log;
        EXPECT_EQ(getHdrTransformMetadata(nullptr, &record), nullptr);
        // The function hands back its first argument even when it refuses, so this result is not
        // null although nothing was written. The error line is the sign of the refusal, and both
        // calls must log it.
        EXPECT_EQ(getHdrTransformMetadata(meta.get(), nullptr), meta.get());
        // Under the HDR conversion's tag.
        size_t tagged = 0;
        for (const LogLine& l : log.take())
            tagged += l.text.find("[ERROR][ ALGO_HDR_TRANSFORM ]") != std::string::npos &&
                      l.text.find("getHdrTransformMetadata input is null") != std::string::npos;
        EXPECT_EQ(tagged, 2u);
    }

    auto request = std::make_unique<AlgoProcessData>();
    request->pParamsHolder = new android::DIZParamsHolder();
    // The trace files the holder as an object, not as native memory, so creating it here and
    // destroying it with the request leaves the native count used below untouched.
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(android::DIZParamsHolder)));
    HybridRawProcess_InputParamsV3 params{};
    params.baseFrameIndex = 1;
    params.metaDatas[1] = meta.get();
    // Taken before the first publish, to follow the summary alone: one block more while the
    // request names one, and back to this number when the request is gone.
    const size_t native = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    ASSERT_EQ(publishHdrTransformMetadata(request.get(), params), 0);
    // The request carries the summary's address as a number under "hybridRawMetadata". The pointer
    // read here is good until the next publish, which frees the block; the test does not use it
    // after that.
    const auto* first = reinterpret_cast<const HdrTransformMetadataHDR*>(
        static_cast<uintptr_t>(request->pParamsHolder->get<long long>("hybridRawMetadata", 0LL)));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->LuxIndex, 310) << "the base frame's record";
    params.baseFrameIndex = -1;  // no base frame: an all-zero summary
    ASSERT_EQ(publishHdrTransformMetadata(request.get(), params), 0);
    // Two publishes, one block: the second freed the summary of the first before the key was given
    // the new address. Otherwise the old block would have had no one left to free it.
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, native + 1);
    const auto* summary = reinterpret_cast<const HdrTransformMetadataHDR*>(
        static_cast<uintptr_t>(request->pParamsHolder->get<long long>("hybridRawMetadata", 0LL)));
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->LuxIndex, 0);
    request.reset();  // the request frees the summary it names
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, native);
}

}  // namespace

namespace {

using namespace android;

TEST(HybridRawV3Lifecycle, ModelSwitchReinitialisesOnlyForANewTypeOrCameraMode) {
    struct Step {
        int capMode;
        int physicCameraId;
        const char* memory;
        // A new object forgets which type and camera mode were initialised last, so the same
        // request has to initialise again. Without this step the row would read like the one with
        // the same type and mode.
        bool reregister = false;  // unregister and register before the check
    };
    struct Case {
        const char* what;
        bool registered;
        std::vector<Step> steps;
        std::vector<std::string> expected;
        std::vector<std::pair<std::string, int>> lines = {};  // a text and the times it is logged
    };
    // Rear normal: type 1; physical camera 0 gives camera mode 1, camera 2 mode 2.
    const std::string first = "algoType:1, cameraMode:1, gLastInitAlgoInfo algoType:0, cameraMode:0";
    const std::string need = "need to swich HR algo model, uninit before scene and init current scene.";
    // Capture modes 0 and 4 both give type 1, so going from one to the other changes nothing,
    // while mode 33 gives type 2 and does. The memory rows show the same limit as for init:
    // exactly 10000000000 bytes is still a small device.
    const Case cases[] = {
        {"no object: created and loaded", false, {{0, 0, "12000000000"}}, {"check 0 loaded inits 0"}},
        {"small device: nothing", true, {{0, 0, "8000000000"}}, {"check 0 loaded inits 0"}},
        {"10000000000 bytes: nothing", true, {{0, 0, "10000000000"}}, {"check 0 loaded inits 0"}},
        {"10000000001 bytes: initialised", true, {{0, 0, "10000000001"}}, {"check 0 inited inits 1"},
         {{"hybridRawCheckSwitchModelV2 E", 1}, {first, 1}, {need, 1},
          {"isInited:0", 1}, {"capMode: 0, algoType: 1, algorithmType: HYBRIDRAW_RAW_ALGORITHM_TYPE_NORMAL", 1},
          {"hybridRawCheckSwitchModelV2 X", 1}, {"uninitAlgo done.", 1}, {"hybridRawUnregister X", 1},
          {"hybridRawUnregister time = ", 1}}},
        {"same type and mode once initialised", true, {{0, 0, "12000000000"}, {4, 0, "12000000000"}},
         {"check 0 inited inits 1", "check 0 inited inits 1"},
         {{"algoType:1, cameraMode:1, gLastInitAlgoInfo algoType:1, cameraMode:1", 1},
          {"do not need to switch HR algo model.", 1}, {"hybridRawCheckSwitchModelV2 X", 2}}},
        {"new type", true, {{0, 0, "12000000000"}, {33, 0, "12000000000"}},
         {"check 0 inited inits 1", "check 0 inited inits 2"}},
        // A new object starts from no last initialisation.
        {"registered again", true, {{0, 0, "12000000000"}, {0, 0, "12000000000", true}},
         {"check 0 inited inits 1", "check 0 inited inits 2"}},
        {"new camera mode", true, {{0, 0, "12000000000"}, {0, 2, "12000000000"}},
         {"check 0 inited inits 1", "check 0 inited inits 2"},
         {{"algoType:1, cameraMode:2, gLastInitAlgoInfo algoType:1, cameraMode:1", 1}, {need, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto lines = gluetest::runIsolated(staged(), [&](Session& s) {
            // The first row leaves this out, so that the check has to create the object itself. It
            // is then loaded and not initialised, even with 12000000000 bytes.
            if (c.registered) hybridRawRegisterV3(&s.request());
            for (const Step& step : c.steps) {
                s.request().capMode = static_cast<DIZCapMode>(step.capMode);
                s.request().physicCameraId = step.physicCameraId;
                s.params().setValue("total_memory", step.memory);
                if (step.reregister) {
                    hybridRawUnregisterV3(&s.request());
                    hybridRawRegisterV3(&s.request());
                }
                const int ret = hybridRawCheckSwitchModelV3(&s.request());
                s.note("check " + std::to_string(ret) + " " + objectState() + " inits " +
                       std::to_string(s.standinCalls(kLib, "algoInitHandle")));
            }
            // Comes before the lines are counted, because some of the expected ones are logged by
            // the unregistration.
            hybridRawUnregisterV3(&s.request());
            for (const auto& [text, times] : c.lines) s.note(text + " x" + std::to_string(s.logged(text)));
        });
        std::vector<std::string> expected = c.expected;
        // The expected texts get their numbers in the same form as the notes above, so a wrong
        // count appears in the failure next to its text.
        for (const auto& [text, times] : c.lines) expected.push_back(text + " x" + std::to_string(times));
        EXPECT_EQ(lines, expected);
    }
}

// The init record the library receives: the algorithm type (byte 168) by capture mode, the init
// camera mode (byte 192) by physical camera.
TEST(HybridRawV3Lifecycle, InitTypeByCaptureModeAndCameraModeByPhysicalCamera) {
    struct Case {
        int capMode, physicCameraId;
        bool masterHighResolution;
        const char* expected;
    };
    // The modes fall into groups: 6 gives type 0, 34 gives type 5, and 7, 29 and 33 give type 2,
    // or 5 when the master mode is high resolution. The other modes listed give 1. Cameras 0 to 4
    // give 1, 16, 2, 4 and 8, and camera 5, which is outside that range, gives 1 like camera 0.
    const Case cases[] = {
        {28, 4, false, "init 0 type 1 camera mode 8"},  {2, 2, false, "init 0 type 1 camera mode 2"},
        {29, 1, false, "init 0 type 2 camera mode 16"}, {33, 1, true, "init 0 type 5 camera mode 16"},
        {34, 3, false, "init 0 type 5 camera mode 4"},  {6, 0, false, "init 0 type 0 camera mode 1"},
        {0, 5, false, "init 0 type 1 camera mode 1"},
        {1, 1, false, "init 0 type 1 camera mode 16"}, {3, 2, false, "init 0 type 1 camera mode 2"},
        {4, 3, false, "init 0 type 1 camera mode 4"},  {5, 4, false, "init 0 type 1 camera mode 8"},
        {23, 0, false, "init 0 type 1 camera mode 1"}, {7, 1, false, "init 0 type 2 camera mode 16"},
        {7, 2, true, "init 0 type 5 camera mode 2"},   {29, 3, true, "init 0 type 5 camera mode 4"},
        {33, 4, false, "init 0 type 2 camera mode 8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.capMode) + " camera " + std::to_string(c.physicCameraId));
        const auto lines = gluetest::runIsolated(staged(), [&](Session& s) {
            hybridRawRegisterV3(&s.request());
            s.request().capMode = static_cast<DIZCapMode>(c.capMode);
            s.request().physicCameraId = c.physicCameraId;
            // The answer belongs to the host and not to the request, so it is set just around the
            // initialisation and put back before anything else runs.
            DizHostAnswers::setMasterModeHighResolution(c.masterHighResolution);
            const int ret = hybridRawInitV3(&s.request());
            DizHostAnswers::setMasterModeHighResolution(false);
            const std::string init = hrtest::readFile(s.root() + "/standin/libTZAlgoCamHybridRaw.init");
            s.note("init " + std::to_string(ret) + " type " + std::to_string(hrtest::at<int32_t>(init, 168)) +
                   " camera mode " + std::to_string(hrtest::at<int32_t>(init, 192)));
            hybridRawUnregisterV3(&s.request());
        });
        EXPECT_EQ(lines, std::vector<std::string>{c.expected});
    }
}

}  // namespace

namespace android {
// Declared by hand in the library's namespace and outside the unnamed one, where it would become a
// different function. The signature has to match the definition, or the program does not link.
void hybridRawSetSkinMaskData(AlgoProcessData* data, ::Image* skin);
}  // namespace android

namespace {

using namespace android;

// The skin-mask copy stops at its switch: without the JSON array, or with 0, the face record
// gets no copy. With the switch on, an empty image (scanline 0) gets no block (none is asked of
// the host) and the copy stops after describing the image.
TEST(HybridRawV3SkinMask, SwitchAbsentOrOffOrAnEmptyImageCopiesNothing) {
    struct Case {
        const char* json;  // null: absent
        std::vector<std::pair<const char*, std::string>> lines;
        int32_t scanline = 4;
        size_t described = 0;  // "skinMaskForFaceInfo ..." lines
    };
    // The first two rows stop at the switch, one with no value at all and one with 0. The third
    // passes it and fails later, at the block for the pixels, because 6 x 0 rows ask for nothing.
    const Case cases[] = {
        {nullptr, {{"ERROR", "com.tavro.diz.use.hybridraw.skinMask is null"}}},
        {"[0]",
         {{"INFO", "hybridraw  skinMaskApply: 0, count: 1"}, {"INFO", "com.tavro.diz.use.hybridraw.skinMask is 0  return"}}},
        {"[1]", {{"ERROR", "skinMaskData->Y alloc fail!"}}, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json != nullptr ? c.json : "absent");
        // The configuration is shared by the process, so the row without a value removes it
        // explicitly instead of trusting that no test has set it before.
        if (c.json != nullptr)
            DIZJsonParser::setJsonValue("com.tavro.diz.use.hybridraw.skinMask", c.json);
        else
            DIZJsonParser::removeJsonValue("com.tavro.diz.use.hybridraw.skinMask");
        auto r = newRequest();
        SnapFaceInfo face{};
        // The request borrows this face record from the stack. The pointer is taken back before
        // the end of the round, because the face record is destroyed before the request, whose
        // destructor must not find it.
        r->pSnapFaceInfo = &face;
        uint8_t pixels[6 * 4] = {};
        ::Image skin{};
        skin.imageWidth = 6;
        skin.imageHeight = c.scanline;
        skin.numPlane = 1;
        skin.planes[0] = {6, c.scanline, 6, c.scanline, 6 * c.scanline, 0, pixels};
        std::vector<LogLine> all;
        {
            LogMasksOn masks;
            LogCapture log;
            hybridRawSetSkinMaskData(r.get(), &skin);
            all = log.take();
        }
        for (const auto& [level, text] : c.lines) EXPECT_EQ(linesAt(all, level, text), 1u) << text;
        EXPECT_EQ(countMessages(all, "", [](const std::string& m) { return m.rfind("skinMaskForFaceInfo ", 0) == 0; }),
                  c.described);
        for (const LogLine& l : all) EXPECT_EQ(l.text.find("Native::malloc(0)"), std::string::npos) << l.text;
        EXPECT_EQ(face.useHybridrawSkinMask, 0);
        // Checked where the copy stops at the switch. With the switch on, the description has been
        // written already by the time the block is refused, so this row makes no claim about the
        // pointer.
        if (c.described == 0) EXPECT_EQ(face.skinMaskData, nullptr);
        r->pSnapFaceInfo = nullptr;
    }
    DIZJsonParser::removeJsonValue("com.tavro.diz.use.hybridraw.skinMask");
}

// Run again on one request, the copy replaces the one this request made before: the face record
// and the request hold the newer copy, and tearing the request down leaves neither behind.
TEST(HybridRawV3SkinMask, SecondCopyReplacesTheFirst) {
    DIZJsonParser::setJsonValue("com.tavro.diz.use.hybridraw.skinMask", "[1]");
    const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    // Collects the marked pixel after each copy. The two values are compared at the end, when both
    // copies and the request are gone.
    std::vector<int> centre;
    {
        auto r = newRequest();
        SnapFaceInfo face{};
        r->pSnapFaceInfo = &face;
        uint8_t pixels[8 * 5] = {};  // 6 x 4 in rows of 8
        ::Image skin{};
        skin.imageWidth = 6;
        skin.imageHeight = 4;
        skin.numPlane = 1;
        // Rows of 8 bytes for 6 pixels, and 5 rows for 4: the plane is 8 x 5 = 40 bytes with
        // padding on both sides.
        skin.planes[0] = {6, 4, 8, 5, 40, 0, pixels};
        for (uint8_t level : {3, 9}) {
            // Row 2, column 3, counted in rows of 8 bytes, is byte 19. The copy is read at the
            // same index below, so it must keep the padded row length; packed to 6 bytes a row the
            // pixel would lie at 15.
            pixels[2 * 8 + 3] = level;
            hybridRawSetSkinMaskData(r.get(), &skin);
            ASSERT_NE(face.skinMaskData, nullptr);
            centre.push_back(face.skinMaskData->Y[2 * 8 + 3]);
        }
        EXPECT_EQ(face.useHybridrawSkinMask, 1);
        // The face record and the request point to one and the same copy. The request's pointer is
        // the one that outlasts the face record, and through it the copy is freed with the
        // request.
        EXPECT_EQ(r->pFaceSkinMaskCopy, face.skinMaskData);
        r->pSnapFaceInfo = nullptr;
    }
    EXPECT_EQ(centre, (std::vector<int>{3, 9}));
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, before);
    DIZJsonParser::removeJsonValue("com.tavro.diz.use.hybridraw.skinMask");
}

// Stage one's input release: the base frame's metadata moves to frame 0, slots 1 to the frame count
// minus 1 are released, one frame is left; a slot beyond the count stays as it is.
TEST(HybridRawV3InputRelease, KeepsFrameZeroWithTheBaseMetadata) {
    hrtest::Request r(4, 60, 44);
    r.trackMetadata();
    // One less than the four frames built, so that slot 3 is occupied but does not count. A
    // release that went through all slots instead of the counted ones would empty it.
    r->frameNum = 3;
    r->metaIndex = 2;
    r->baseFrameIndex = 2;
    r.params().set<int>("ref_frame_index", 2);
    // Pointers kept from before: the image of slot 0 has to stay and just its metadata change, and
    // slot 3 has to keep both.
    void* const first = r->dizInputBuff[0].imageBuffer;
    void* const beyond = r->dizInputBuff[3].imageBuffer;
    camera_metadata* const baseMeta = r->logicMeta[2];
    camera_metadata* const beyondMeta = r->logicMeta[3];
    std::vector<LogLine> lines;
    {
        LogMasksOn masks;
        LogCapture log;
        EXPECT_EQ(hybridrawReleaseInputBuffer(r.get(), 2), 0);
        lines = log.take();
    }
    EXPECT_EQ(linesAt(lines, "INFO", "swap base frame[2] metadata to frame[0]"), 1u);
    EXPECT_EQ(r->dizInputBuff[0].imageBuffer, first);
    // Slot 0 now pairs its own image with the base frame's metadata. The old pointer is compared,
    // so the metadata was moved and not copied, and slot 2 must be empty of it below.
    EXPECT_EQ(r->logicMeta[0], baseMeta);
    for (int i : {1, 2}) {
        EXPECT_EQ(r->dizInputBuff[i].imageBuffer, nullptr) << i;
        EXPECT_EQ(r->logicMeta[i], nullptr) << i;
    }
    EXPECT_EQ(r->dizInputBuff[3].imageBuffer, beyond);
    EXPECT_EQ(r->logicMeta[3], beyondMeta);
    EXPECT_EQ(r->frameNum, 1);
    // The three notions of the reference frame, two fields and one parameter, all started at 2 and
    // must all follow to 0. One left at 2 would point to a slot that has just been emptied.
    EXPECT_EQ(r->baseFrameIndex, 0);
    EXPECT_EQ(r->metaIndex, 0);
    EXPECT_EQ(r.params().getValue("ref_frame_index"), "0");
    EXPECT_EQ(hybridrawReleaseInputBuffer(nullptr, 2), -1);
}

// Raw align starts each request from nothing: new zeroed process and output records, the staged
// sensor values and the object's output image and light-up coefficients cleared, so a capture's
// night Bayer flag, bracket mode, crop or shading count do not reach the next one.
TEST(HybridRawV3RawAlign, EachRequestStartsFromClearedRecordsAndSensorValues) {
    // The staged values are one object for the process, which is how they could carry over from
    // capture to capture. The test leaves marks in fields of several kinds and expects none of
    // them to survive.
    hybridraw3::StagedCapture& c = hybridraw3::staged();
    c.sensor.nightBayerPattern = 1;
    c.sensor.inputMode = 11;
    c.sensor.cropRect[2] = 48;
    c.sensor.lscPointCount = 290;
    c.sensor.faceCurveX[3] = 7;
    std::strcpy(c.sensor.sensorName, hrtest::kSensor);
    VimoHybridRaw3 object;
    object.outputImage.imageWidth = 64;
    object.outputImage.planes[0].stride = 128;
    object.lightUpCoeff[4] = 2.5f;
    HybridRawRequestState state;
    // The state gets records from an earlier request, filled with values. Whether they are
    // replaced or cleared in place is not tested, just that what is there afterwards is all zero.
    state.params = std::make_unique<HybridRawProcess_InputParamsV3>();
    state.params->frameNum = 4;
    state.params->baseFrameIndex = 2;
    state.out = std::make_unique<HybridRawProcess_OutputParamsV3>();
    state.out->fusiomImageEnable = 1;
    state.out->motionCropRegion[2] = 60;
    hybridraw3::clearForRequest(object, state);
    // Looks at the raw bytes, so fields this test did not mark are covered too, including those
    // added to the structures later.
    auto zeroed = [](const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        return std::all_of(b, b + n, [](uint8_t v) { return v == 0; });
    };
    // Checked first and as an ASSERT, because the byte checks below read through both pointers.
    ASSERT_NE(state.params, nullptr);
    ASSERT_NE(state.out, nullptr);
    EXPECT_TRUE(zeroed(state.params.get(), sizeof(HybridRawProcess_InputParamsV3)));
    EXPECT_TRUE(zeroed(state.out.get(), sizeof(HybridRawProcess_OutputParamsV3)));
    EXPECT_TRUE(zeroed(&c.sensor, sizeof(c.sensor)));
    EXPECT_TRUE(zeroed(&object.outputImage, sizeof(object.outputImage)));
    EXPECT_TRUE(zeroed(object.lightUpCoeff, sizeof(object.lightUpCoeff)));
}

}  // namespace
