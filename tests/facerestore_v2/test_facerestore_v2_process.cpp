// Face restore, second generation: the capture call restores the faces of frame 0 in place,
// the input record's faces and crop of the P010 copy, the write-back of at most three faces in
// output coordinates, and the release of every record and buffer on each path.
#include "FaceRestoreV2Capture.h"
#include "HostFaultCheck.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "PointerText.h"

#include "DIZBufferAccess.h"
#include "DIZCropUtils.h"
#include "DIZHostUtils.h"
#include "StandinJournal.h"
#include "dizcommon/DIZAttachedRecords.h"
#include "dizcommon/DIZFaceRecords.h"

#include <atomic>
#include <new>

namespace {

// A non-zero size: the next non-throwing array allocation of exactly that many bytes fails, after
// gPassArrays such allocations went through.
std::atomic<size_t> gFailArrayBytes{0};
// Counted down inside the replaced operator new[]. The value before the decrement decides, so 0
// fails the first allocation of the armed size and 1 lets that one through and fails the second.
std::atomic<int> gPassArrays{0};

}  // namespace

// A replacement allocation function has to be declared at global scope, which is why it stands
// between two anonymous namespaces. It also serves the non-throwing array allocations of the code
// under test, and that is how a failure reaches the inside of a call.
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    size_t armed = gFailArrayBytes.load();
    // The tests run left to right: a size that does not match leaves the pass count alone, and a
    // match that is let through leaves the size armed. With a count of 1 the first match sees 1
    // and passes, and the second sees 0 and goes on to the exchange. The exchange sets the size
    // back to 0, so one arming gives one failure, even if two threads match together, and a 0 read
    // later proves that the failure took place.
    if (armed != 0 && size == armed && gPassArrays.fetch_sub(1) <= 0 && gFailArrayBytes.compare_exchange_strong(armed, 0))
        return nullptr;
    // This form promises not to throw, so the bad_alloc of the ordinary operator has to be turned
    // into a null pointer here; leaving a noexcept function by an exception would end the program.
    try {
        return ::operator new[](size);
    } catch (...) {
        return nullptr;
    }
}

namespace {

using namespace frv2test;
using android::AlgoProcessData;
using android::FaceRestoreResultInfo;
using android::PlatformFaceROIInfo;
namespace fr = android::facerestorev2;

// The whole run on the plain case: no turn, no mirror, no crop. It checks the three outlets one
// after another, namely the pixels of the frame, the result record with its parameters, and what
// the library was handed as input.
TEST_F(FaceRestoreV2Process, RestoresTheFacesInPlaceAndWritesBackAtMostThree) {
    AlgoProcessData* r = capture({{10, 8, 30, 30}, {50, 20, 70, 44}});
    // Detection size 48 x 32 against a 96 x 64 picture doubles the boxes, so the first one becomes
    // (8, 8, 16, 16) in picture pixels before it is widened.
    platformFaces(r, "com.tavro.PlatformFaceROIInfoDIZ", 3, {{4, 4, 4, 4}, {12, 4, 4, 4}, {4, 12, 4, 4}}, 48, 32);
    root->writeControl(kFrLib, "{\"output_faces\": 5, \"aigc\": 1}");
    void* frame = r->dizInputBuff[0].imageBuffer;
    LogMasksOn masks;
    standintest::KeptLog log;
    ASSERT_EQ(fr::faceRestoreProcessV2(r), 0);
    // No JPEG orientation: 0; the sizes of image 0.
    EXPECT_EQ(log.at("INFO", "orientation: 0, width: 96, height: 64"), 1u) << "the face record's frame";
    quorvel_test::expectProcessImages(standintest::journal(kFrLib), quorvel_test::hostFrameSize(frame));

    // The first capture face spans x 10 to 30 and y 8 to 30, so (12, 10) lies inside it and must
    // differ from the stripes the frame was filled with. The point (90, 60) is right of and below
    // every face and must still hold its stripe value.
    EXPECT_NE(arcimagetest::luma(frame, 12, 10), stripes(12, 10)) << "inside a capture face";
    EXPECT_EQ(arcimagetest::luma(frame, 90, 60), stripes(90, 60)) << "outside every face";
    // The call locks the frame to work on its pixels; a count above 0 here would mean that a path
    // returned without the matching unlock.
    EXPECT_EQ(DizHostBuffers::lockCount(frame), 0);
    const FaceRestoreResultInfo& result = *r->pFaceRestoreResult;
    EXPECT_EQ(result.faceNum, 3) << "five library faces, three kept";
    // With no turn, crop or other output size the box comes back unchanged, but as left, top,
    // width and height: (10, 8, 30, 30) gives a width of 30 - 10 = 20.
    EXPECT_EQ(result.faces[0].left, 10);
    EXPECT_EQ(result.faces[0].top, 8);
    EXPECT_EQ(result.faces[0].width, 20);
    EXPECT_EQ(result.faces[1].faceID, 1);
    EXPECT_EQ(result.faces[2].blurDetectLevel, 3);
    EXPECT_EQ(result.isoValue, 400);
    EXPECT_EQ(result.faces[0].version, 420) << "library version 4.2.0";
    EXPECT_EQ(r->pParamsHolder->getValue("aigc_flag"), "1");
    EXPECT_EQ(r->pParamsHolder->getValue("facerestore_save_result"), "1");

    // From here on the checks look at the other side of the call: the records the library
    // received, read back from its journal.
    const auto in = arcimagetest::lastRecord<fr::sFaceRestoreInputParam>(kFrLib, "FrInput");
    EXPECT_FALSE(in.isPreprocess);
    EXPECT_EQ(in.isoValue, 400);
    const auto info = arcimagetest::lastRecord<fr::sFaceRestoreProcessFaceInfo>(kFrLib, "FrFaceInfo");
    // This 5 counts the faces put in. It equals the "output_faces" value by chance of the numbers;
    // the two are independent, and the cut to three applies to the result alone.
    EXPECT_EQ(info.faceNum, 5) << "two capture faces, then three preview faces";
    EXPECT_EQ(info.imageWidth, static_cast<int32_t>(kW));
    EXPECT_EQ(info.orientation, 0);
}

// Each row looks at the last entry of the prepared list. Its id, key point count and box together
// tell how many faces were taken, from which source the last one came and which box of that source
// it is.
TEST_F(FaceRestoreV2Process, FaceListTakesCaptureThenPreviewFacesUpToTwenty) {
    struct Row {
        const char* what;
        int cameraId;
        int capture;
        uint32_t preview;
        int32_t faceNum;
        // Ids run on across both sources, so the last one is faceNum - 1, whichever source it came
        // from.
        int32_t lastId;
        // Tells the sources apart: a capture face brings 296 key points, a preview face none.
        int32_t lastKeypoints;
        std::array<int32_t, 4> lastRoi;
    };
    // Preview box j (2 + 2j, 2, 4, 4): the platform record scales it by 2 (48 x 32 onto 96 x 64), the
    // HAL record does not; both widen it by 15 % a side.
    const Row rows[] = {
        {"12 capture, 15 preview", 1, 12, 15, 20, 19, 0, {38, 2, 11, 11}},
        {"no capture, 3 preview", 1, 0, 3, 3, 2, 0, {10, 2, 11, 11}},
        {"no capture, a count past the record's ten", 1, 0, 15, 10, 9, 0, {38, 2, 11, 11}},
        {"rear, 2 capture, HAL record of 1", 0, 2, 1, 3, 2, 0, {1, 1, 5, 5}},
        {"capture only", 1, 4, 0, 4, 3, 296, {1, 1, 4, 4}},
        {"2 capture, a negative preview count: no preview face", 1, 2, static_cast<uint32_t>(-1), 2, 1, 296,
         {1, 1, 4, 4}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // All capture faces share one rectangle, because the last id already tells them apart.
        // Right and bottom are edges, so (1, 1, 5, 5) is prepared as (1, 1, 4, 4).
        std::vector<std::array<int32_t, 4>> faces(static_cast<size_t>(row.capture), {1, 1, 5, 5});
        AlgoProcessData* r = capture(faces, row.cameraId);
        std::vector<std::array<uint32_t, 4>> boxes;
        // Ten boxes are filled in whatever the row's count says. A count of 15 therefore claims
        // more than the record holds, and the preparation has to stop at the tenth.
        for (uint32_t j = 0; j < 10; ++j) boxes.push_back({2 + 2 * j, 2, 4, 4});
        // The rear camera's faces come from the HAL record, which is already in picture pixels,
        // the front camera's from the platform record with its detection size. A record under the
        // other tag would not be picked up and the preview faces would be missing.
        platformFaces(r, row.cameraId == 0 ? "com.tavro.diz.capture.HalInputFaceROI" : "com.tavro.PlatformFaceROIInfoDIZ",
                      row.preview, boxes, 48, 32);
        fr::sFaceRestoreProcessFaceInfo info{};
        fr::sFaceRestoreInputParam in{};
        // The caller lends the face record and the preparation fills it; without this pointer the
        // call ends with status 22.
        in.faceInfo = &info;
        ASSERT_EQ(fr::faceRestorePrepareInputParam(r, in, image(kW, kH)), 0);
        EXPECT_EQ(info.faceNum, row.faceNum);
        // Read at faceNum - 1, so a row added to the table must expect at least one face.
        EXPECT_EQ(info.faces[info.faceNum - 1].faceID, row.lastId);
        EXPECT_EQ(info.faces[info.faceNum - 1].keypointNum, row.lastKeypoints);
        const int32_t* roi = info.faces[info.faceNum - 1].roi;
        EXPECT_EQ((std::array<int32_t, 4>{roi[0], roi[1], roi[2], roi[3]}), row.lastRoi);
        // The face array belongs to the prepared input although it hangs on the caller's local
        // record. The release frees it and clears the pointer, which keeps the record from
        // pointing at freed memory.
        fr::faceRestoreReleaseInputParam(in);
        EXPECT_EQ(info.faces, nullptr);
    }
}

// The input's lines: each capture face as the block gives it and as handed on, the preview scale
// (3 across, 2 down) and faces, the crop and the thermal state.
TEST_F(FaceRestoreV2Process, InputLines) {
    AlgoProcessData* r = capture({{10, 12, 40, 44}, {50, 8, 80, 38}});
    // A 32 x 32 detection size on a 96 x 64 picture gives a different factor on each axis, so
    // swapped factors would show. The box (5, 5, 10, 10) becomes (15, 10, 30, 20); widened by 4.5
    // and 3 it runs from 10.5 to 49.5 and from 7 to 33, which is logged as [10, 7, 39, 26].
    platformFaces(r, "com.tavro.PlatformFaceROIInfoDIZ", 3, {{5, 5, 10, 10}, {5, 5, 10, 10}, {5, 5, 10, 10}}, 32, 32);
    r->capMode = static_cast<android::DIZCapMode>(1);
    r->cropRect.left = 4, r->cropRect.top = 6, r->cropRect.right = 40, r->cropRect.bottom = 30;
    r->pParamsHolder->set<int>("crop_stage", 1);
    r->pParamsHolder->set<float>("zoom_ratio", 2.5f);
    // The list is indexed by the capture mode: mode 1 reads the second value, and that 1 switches
    // the crop on.
    DIZJsonParser::setJsonInts("com.tavro.diz.params.facerestore.copy.p010.enable", {0, 1});
    // A limit of 0: a capture without its thermal level (-1) is below it.
    DIZJsonParser::setJsonInts("com.tavro.diz.params.facerestore.thermalLimit", {0});
    LogMasksOn masks;
    standintest::KeptLog log;
    fr::sFaceRestoreProcessFaceInfo info{};
    fr::sFaceRestoreInputParam in{};
    in.faceInfo = &info;
    ASSERT_EQ(fr::faceRestorePrepareInputParam(r, in, image(kW, kH)), 0);
    EXPECT_EQ(info.faceNum, 5);
    EXPECT_FLOAT_EQ(in.zoomValue, 2.5f);
    EXPECT_FALSE(in.isGroupPhoto) << "not given";
    // The log holds all that is checked below, so the prepared input can be given back before the
    // lines are compared.
    fr::faceRestoreReleaseInputParam(in);
    const std::vector<std::string> lines = {
        "use tag com.tavro.PlatformFaceROIInfoDIZ",
        "DIZ faceRect(left, top, right, bottom)[10, 12, 40, 44]",
        "DIZ faceRect(left, top, right, bottom)[50, 8, 80, 38]",
        "CaptureFaceInfo: [0/2], faceID: 0, faceRect(left, top, width, height)[10, 12, 30, 32], (yaw, roll, "
        "pitch)[0.000000, 0.000000, 0.000000], skinLuma(Y, U, V)[100, 0, 0]",
        "CaptureFaceInfo: [1/2], faceID: 1, faceRect(left, top, width, height)[50, 8, 30, 30], (yaw, roll, "
        "pitch)[0.000000, 0.000000, 0.000000], skinLuma(Y, U, V)[101, 0, 0]",
        "fdDimensionW: 32, fdDimensionH: 32, imageWidth: 96, imageHeight: 64, scaleW: 3.000000, scaleH: 2.000000",
        "PreviewFaceInfo: [0/3], faceInfoIndex: 2, faceID: 2, faceRect(left, top, width, height)[10, 7, 39, 26], (yaw, "
        "roll, pitch)[0.000000, 0.000000, 0.000000]",
        "PreviewFaceInfo: [2/3], faceInfoIndex: 4, faceID: 4, faceRect(left, top, width, height)[10, 7, 39, 26], (yaw, "
        "roll, pitch)[10.000000, 0.000000, 0.000000]",
        "diz crop ltrb: (4, 6, 40, 30), image WH: (96, 64)",
        "zoomValue: 2.500000",
        "capMode: 1, isCrop: 1, crop ltrb: (4, 6, 40, 30)",
        "isThermalLimit: 0",
    };
    // Each line must appear exactly once, so a line printed twice fails as well as a missing one.
    for (const std::string& line : lines) EXPECT_EQ(log.at("INFO", line), 1u) << line;
    // The false asks for a partial match, which counts the lines of all three preview faces,
    // including the middle one that the table leaves out.
    EXPECT_EQ(log.at("INFO", "PreviewFaceInfo: ", false), 3u);
    EXPECT_TRUE(log.has("zoomValue: 2.500000, isoValue: ", ", isGroupPhoto: 0"));
    // A frame without a size gives no crop; a thermal level at the limit is limited; a group photo.
    void* frame = r->dizInputBuff[0].imageBuffer;
    // The buffer is taken out of the request for one call to make its size read as 0 x 0. The
    // pointer is kept in a local and put back below, since the request still owns the frame.
    r->dizInputBuff[0].imageBuffer = nullptr;
    DIZJsonParser::setJsonInts("com.tavro.diz.params.facerestore.thermalLimit", {3, 1});
    r->pParamsHolder->set<int>("capture_thermal_level", 3);
    r->pParamsHolder->set<int>("group_photo_on_off", 1);
    log.clear();
    fr::sFaceRestoreProcessFaceInfo again{};
    fr::sFaceRestoreInputParam in2{};
    in2.faceInfo = &again;
    {
        // Announces one buffer fault for this block. The inner scope ends the expectation right
        // after the call, so that a fault in a later step is not covered by it.
        quorvel_test::ExpectHostFaults noFrame({.buffer = 1});
        ASSERT_EQ(fr::faceRestorePrepareInputParam(r, in2, image(kW, kH)), 0);
    }
    fr::faceRestoreReleaseInputParam(in2);
    r->dizInputBuff[0].imageBuffer = frame;
    // The crop is first logged as it was given, then refused for want of a picture size. The
    // "capMode: " line belongs to an accepted crop and must be absent, yet the preparation as a
    // whole still returns 0.
    EXPECT_EQ(log.at("INFO", "diz crop ltrb: (4, 6, 40, 30), image WH: (0, 0)"), 1u);
    EXPECT_EQ(log.at("ERROR", "image WH error!"), 1u);
    EXPECT_EQ(log.at("INFO", "capMode: ", false), 0u);
    EXPECT_EQ(log.at("INFO", "isThermalLimit: 1"), 1u);
    // Read after the release: freeing the parts of the input must leave its plain values as they
    // were.
    EXPECT_TRUE(in2.isGroupPhoto);
    EXPECT_TRUE(log.has("zoomValue: 2.500000, isoValue: ", ", isGroupPhoto: 1"));
    r->pParamsHolder->set<int>("group_photo_on_off", 0);
    // No face list to fill.
    log.clear();
    fr::sFaceRestoreInputParam none{};
    EXPECT_EQ(fr::faceRestorePrepareInputParam(r, none, image(kW, kH)), 22);
    // A preparation that failed is released in the same way as one that worked, so the release has
    // to cope with an input that has no face record at all.
    fr::faceRestoreReleaseInputParam(none);
    EXPECT_EQ(log.at("ERROR", "Input faceInfo is null!"), 1u);
    EXPECT_EQ(log.at("ERROR", "faceRestorePrepareFaceInfo failed!"), 1u);
}

// The same capture is prepared on platform 2 and then on platform 1. The first must derive the box
// from the landmarks, the second must take the rectangle of the face block, so one set of data
// shows both choices.
TEST_F(FaceRestoreV2Process, SecondPlatformTakesTheCaptureRectangleFromTheLandmarks) {
    struct Row {
        const char* what;
        int32_t x0, y0, x1, y1;  // the span of the counted landmarks
        std::array<int32_t, 4> roi;
    };
    // A sixteenth of the span on each side, toward zero, clamped to the frame.
    const Row rows[] = {
        {"inside", 20, 10, 52, 42, {18, 8, 36, 36}},
        {"past the edges", 1, 2, 94, 63, {0, 0, 96, 64}},
    };
    // Landmark indices that must not count towards the span. Their coordinates are overwritten
    // below with values far outside the picture.
    const int excluded[] = {68, 69, 70, 173, 174, 175, 177, 178, 179, 254, 255};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        AlgoProcessData* r = capture({{60, 30, 90, 60}});  // the block's own rectangle is not used here
        FaceLandmarks& marks = r->pSnapFaceInfo->snapFaceFFdData.landmarks[0];
        // The two axes alternate with different steps, so both ends of each span occur many times,
        // also among the landmarks that count.
        for (int k = 0; k < kFaceLandmarkSlots; ++k) {
            marks.x[k] = k % 2 == 0 ? row.x0 : row.x1;
            marks.y[k] = k % 3 == 0 ? row.y1 : row.y0;
        }
        for (int k : excluded) {
            // Even indices lie far left of and above the frame, odd ones far right and below. If
            // one of them were counted, the first row's box would be pulled to an edge of the
            // frame; the second row could not show it, as its box fills the frame anyway.
            marks.x[k] = k % 2 == 0 ? -500 : 900;
            marks.y[k] = k % 2 == 0 ? -500 : 900;
        }
        for (int platform : {2, 1}) {
            // The platform is a setting shared by all tests, not part of the request. It is set
            // anew before each preparation and put back to 1 after the loop, because later tests
            // rely on it.
            android::setPlatform(platform);
            fr::sFaceRestoreProcessFaceInfo info{};
            fr::sFaceRestoreInputParam in{};
            in.faceInfo = &info;
            ASSERT_EQ(fr::faceRestorePrepareInputParam(r, in, image(kW, kH)), 0);
            // Stops the test before the first face is read, as an empty list has no entry 0.
            ASSERT_GE(info.faceNum, 1);
            const fr::sFaceRestoreFace& face = info.faces[0];
            // The rectangle of the face block, (60, 30, 90, 60), rewritten as left, top, width and
            // height.
            const std::array<int32_t, 4> qcom{60, 30, 30, 30};
            EXPECT_EQ((std::array<int32_t, 4>{face.roi[0], face.roi[1], face.roi[2], face.roi[3]}),
                      platform == 2 ? row.roi : qcom)
                << platform;
            fr::faceRestoreReleaseInputParam(in);
        }
    }
    android::setPlatform(1);
}

// Calls the two box helpers directly, without a request, so that widening and clamping can be
// checked on picture sizes the test frames do not have.
TEST_F(FaceRestoreV2Process, PreviewRectanglesAreWidenedByFifteenPercentAndClamped) {
    struct Row {
        bool hal;
        std::array<uint32_t, 4> box;
        uint32_t fdW;
        int32_t w, h;
        std::array<int32_t, 4> roi;
    };
    // First row: 15 % of 200 is 30, so 100 becomes 70 and 200 becomes 260. Second: 10 - 15 is held
    // at 0 and 110 + 15 at 100. Third: the factor 4000 / 640 = 6.25 gives (400, 300, 400, 300),
    // widened by 60 and 45. Fourth: the factor 0 folds the box up at the origin.
    const Row rows[] = {
        {true, {100, 100, 200, 200}, 0, 4000, 3000, {70, 70, 260, 260}},
        {true, {10, 10, 100, 100}, 0, 100, 100, {0, 0, 100, 100}},
        {false, {64, 48, 64, 48}, 640, 4000, 3000, {340, 255, 520, 390}},
        {false, {64, 48, 64, 48}, 0, 4000, 3000, {0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        fr::sFaceRestoreFace face{};
        if (row.hal) {
            // A HAL entry is six integers with the box in the last four. It is in picture pixels,
            // so its helper takes the picture size and no factor.
            const int32_t entry[6] = {0, 0, int32_t(row.box[0]), int32_t(row.box[1]), int32_t(row.box[2]), int32_t(row.box[3])};
            fr::roiFromHalEntry(face, entry, row.w, row.h);
        } else {
            const android::FaceROIData e{0, 0, row.box[0], row.box[1], row.box[2], row.box[3]};
            // The 0 stands in for a division by a detection width of 0. One factor serves both
            // axes, since 4000 / 640 and 3000 / 480 are both 6.25.
            const float s = row.fdW != 0 ? static_cast<float>(row.w) / static_cast<float>(row.fdW) : 0.0f;
            fr::roiFromPreviewEntry(face, e, s, s, row.w, row.h);
        }
        EXPECT_EQ((std::array<int32_t, 4>{face.roi[0], face.roi[1], face.roi[2], face.roi[3]}), row.roi);
    }
}

// The rows go through the sources a crop can come from and the conditions that leave the copy
// uncropped. Each runs the whole call and reads the crop as the library received it, not as the
// test could compute it from the request.
TEST_F(FaceRestoreV2Process, CropOfTheP010CopyFromTheRecordTheIspOrTheCentre) {
    struct Row {
        const char* what;
        std::vector<int32_t> enable;
        bool rectRecord;
        int cropStage;
        uint32_t p010W, p010H;
        // In the order on or off, left, top, right, bottom. Five zeros mean that the library gets
        // no crop.
        fr::sFaceRestoreCropAttr expected;
        int32_t cropRight = 40;  // the request's crop, (4, 6) to (cropRight, 30)
    };
    // Centred: the copy is 16 wider and 8 higher than the picture, so half of each, 8 and 4, is
    // left out on every side. The request's rectangle is stored as left, top, width, height, so
    // (2, 3, 10, 20) turns into the edges 2, 3, 12, 23. In the last row a right edge of 96 + 24 is
    // held at 96.
    const Row rows[] = {
        {"centred copy", {0, 1}, false, 0, kW + 16, kH + 8, {1, 8, 4, kW + 8, kH + 4}},
        {"same size", {0, 1}, false, 0, kW, kH, {0, 0, 0, 0, 0}},
        {"list shorter than the mode", {0}, false, 0, kW + 16, kH + 8, {0, 0, 0, 0, 0}},
        {"switched off", {0, 0}, false, 0, kW + 16, kH + 8, {0, 0, 0, 0, 0}},
        {"the request's rectangle", {0, 1}, true, 0, kW + 16, kH + 8, {1, 2, 3, 12, 23}},
        {"the ISP's evaluation", {0, 1}, false, 1, kW + 16, kH + 8, {1, 4, 6, 40, 30}},
        {"the ISP's evaluation holds a crop past the picture to it", {0, 1}, false, 1, kW + 16, kH + 8,
         {1, 4, 6, static_cast<int32_t>(kW), 30}, static_cast<int32_t>(kW) + 24},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        DIZJsonParser::setJsonInts("com.tavro.diz.params.facerestore.copy.p010.enable", row.enable);
        AlgoProcessData* r = capture({});
        r->capMode = static_cast<android::DIZCapMode>(1);
        r->cropRect.left = 4, r->cropRect.top = 6, r->cropRect.right = row.cropRight, r->cropRect.bottom = 30;
        // The copy is handed over with the request: the call releases it and clears the pointer,
        // so the test must not free it and has to make a new one for each row.
        r->imageBufferP010 = arcimagetest::frame(DIZ_FMT_P010, row.p010W, row.p010H, stripes);
        if (row.rectRecord) {
            // The rectangle travels as the decimal text of its address in a parameter. The call
            // takes it over and deletes it, so it has to live on the heap.
            auto* rect = new android::FaceRestoreCropRect{2, 3, 10, 20};
            // Entered into the memory trace by hand, to match the traced delete that the call
            // carries out on the record.
            DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(rect, sizeof(*rect), __FILE__, __LINE__));
            r->pParamsHolder->setValue("face_restore_crop_rect", std::to_string(reinterpret_cast<uintptr_t>(rect)));
        }
        if (row.cropStage != 0) r->pParamsHolder->set<int>("crop_stage", row.cropStage);  // else not given
        // Taken before the call, which resets the parameter to 0. Rows without a record yield the
        // text of a null pointer here, and the delete line is expected for them too.
        const std::string rectText =
            pointerText(reinterpret_cast<void*>(r->pParamsHolder->get<long>("face_restore_crop_rect", 0)));
        LogMasksOn masks;
        standintest::KeptLog log;
        ASSERT_EQ(fr::faceRestoreProcessV2(r), 0);
        EXPECT_EQ(log.at("INFO", "DIZ_DELETE KEY_FACE_RESTORE_CROP_RECT: " + rectText), 1u);
        const auto crop = arcimagetest::lastRecord<fr::sFaceRestoreCropAttr>(kFrLib, "FrCrop");
        EXPECT_EQ(crop.isCrop, row.expected.isCrop);
        EXPECT_EQ((std::array<int32_t, 4>{crop.left, crop.top, crop.right, crop.bottom}),
                  (std::array<int32_t, 4>{row.expected.left, row.expected.top, row.expected.right, row.expected.bottom}));
        // The copy goes to the library as the third input image.
        const auto third = arcimagetest::lastRecord<Image>(kFrLib, "FrImage2");
        EXPECT_EQ((std::array<int32_t, 2>{third.imageWidth, third.imageHeight}),
                  (std::array<int32_t, 2>{static_cast<int32_t>(row.p010W), static_cast<int32_t>(row.p010H)}));
        EXPECT_EQ(r->imageBufferP010, nullptr) << "the copy is released by the call";
        // The picture and the copy are printed as prepared.
        EXPECT_TRUE(log.has("algo: FaceRestore numPlane", "image_info(96 64 "));
        EXPECT_TRUE(log.has("algo: FaceRestore numPlane",
                            "image_info(" + std::to_string(row.p010W) + " " + std::to_string(row.p010H) + " "));
        // The address has to go together with the record; left in place, another run on the same
        // request would read and delete freed memory.
        if (row.rectRecord) EXPECT_EQ(r->pParamsHolder->getValue("face_restore_crop_rect"), "0");
    }
    // A missing list has no values, even from a host that leaves its outputs alone on a miss.
    DIZJsonParser::removeJsonValue("com.tavro.diz.params.facerestore.copy.p010.enable");
    // In this setting a failed lookup does not touch the count it was given. The "count:0" in the
    // log therefore shows that the caller set its count to 0 before it asked.
    DIZJsonParser::setKeepOutputsOnMiss(true);
    AlgoProcessData* r = capture({});
    r->capMode = static_cast<android::DIZCapMode>(1);
    LogMasksOn masks;
    standintest::KeptLog log;
    EXPECT_EQ(fr::faceRestoreProcessV2(r), 0);
    // The setting is shared by the whole process, so it is switched back as soon as the call is
    // over.
    DIZJsonParser::setKeepOutputsOnMiss(false);
    EXPECT_EQ(log.at("INFO", "get json data com.tavro.diz.params.facerestore.copy.p010.enable failed, count:0"), 1u);
}

// The steps follow one another: turn and mirror the library's box, cut it to the zoom's crop,
// scale to the output size, then store left, top, width and height. The log prints the box between
// these steps, so a wrong result can be traced to the step that caused it.
TEST_F(FaceRestoreV2Process, WriteBackRotatesMirrorsCropsAndScalesTheFaces) {
    struct Row {
        const char* what;
        int32_t jpeg;
        bool skipRotate;
        int mirror;
        float zoom;
        // The same box is given to the library as the capture face, and the library hands it back
        // as its result.
        std::array<int32_t, 4> face;  // library box, left top right bottom
        std::array<int32_t, 4> ltwh;
        // On a 96 x 64 picture an orientation of 90 maps (10, 20, 15, 26) to left 64 - 26 = 38,
        // top 10, right 64 - 20 = 44, bottom 15. An orientation of 180 gives 96 - 15 = 81 and 64 -
        // 26 = 38, and a mirror changes left and right alone.
        std::array<int32_t, 4> ltrb;     // turned and mirrored, before the crop
        // The centred part that the zoom leaves: at zoom 2 it is 48 x 32, starting at (96 - 48) /
        // 2 = 24 and (64 - 32) / 2 = 16.
        std::array<int32_t, 4> crop;     // the crop rectangle, zero without one
        const char* afterCrop;           // null without a crop
        unsigned outW = 0, outH = 0;  // "output_width", "output_height"; 0: unset
    };
    // Edges are scaled first and subtracted afterwards: 10 and 15 times 128 / 96 are cut to 13 and
    // 20, so the width is 7 and not 6. With the crop, (30, 20, 40, 30) less (24, 16) is (6, 4, 16,
    // 14), and doubled (12, 8, 32, 28). A face wholly outside the crop becomes four zeros but
    // keeps its place in the list.
    const Row rows[] = {
        // 96 x 64 written out as 128 x 192: upright sx = 128 / 96, sy = 192 / 64; turned sx = 192 / 64, sy = 128 / 96.
        {"upright, another output size", 0, false, 0, 1.0f, {10, 20, 15, 26}, {13, 60, 7, 18}, {10, 20, 15, 26},
         {0, 0, 0, 0}, nullptr, 128, 192},
        {"orientation 90, another output size", 90, false, 0, 1.0f, {10, 20, 15, 26}, {114, 13, 18, 7},
         {38, 10, 44, 15}, {0, 0, 0, 0}, nullptr, 128, 192},
        {"upright", 0, false, 0, 1.0f, {10, 20, 15, 26}, {10, 20, 5, 6}, {10, 20, 15, 26}, {0, 0, 0, 0}, nullptr},
        {"orientation 90", 90, false, 0, 1.0f, {10, 20, 15, 26}, {38, 10, 6, 5}, {38, 10, 44, 15}, {0, 0, 0, 0}, nullptr},
        {"orientation 90 skipped", 90, true, 0, 1.0f, {10, 20, 15, 26}, {10, 20, 5, 6}, {10, 20, 15, 26}, {0, 0, 0, 0},
         nullptr},
        {"orientation 180", 180, false, 0, 1.0f, {10, 20, 15, 26}, {81, 38, 5, 6}, {81, 38, 86, 44}, {0, 0, 0, 0},
         nullptr},
        {"mirrored", 0, false, 1, 1.0f, {10, 20, 15, 26}, {81, 20, 5, 6}, {81, 20, 86, 26}, {0, 0, 0, 0}, nullptr},
        // Crop 48 x 32 at (24, 16).
        {"zoom 2 crop", 0, false, 0, 2.0f, {30, 20, 40, 30}, {12, 8, 20, 20}, {30, 20, 40, 30}, {24, 16, 72, 48},
         "rect after crop ltrb: [12, 8, 32, 28]"},
        {"zoom 2, left of the crop", 0, false, 0, 2.0f, {2, 20, 10, 30}, {0, 0, 0, 0}, {2, 20, 10, 30},
         {24, 16, 72, 48}, "rect after crop ltrb: [0, 0, 0, 0]"},
        {"zoom 2, across the crop's start", 0, false, 0, 2.0f, {20, 10, 30, 20}, {0, 0, 12, 8}, {20, 10, 30, 20},
         {24, 16, 72, 48}, "rect after crop ltrb: [0, 0, 12, 8]"},
        {"zoom 2, across the crop's end", 0, false, 0, 2.0f, {60, 40, 80, 56}, {72, 48, 24, 16}, {60, 40, 80, 56},
         {24, 16, 72, 48}, "rect after crop ltrb: [72, 48, 96, 64]"},
    };
    LogMasksOn masks;
    // Stops the clock for the test, so that the line with the run time below can be compared with
    // a fixed 0 ms.
    StillClock still;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        AlgoProcessData* r = capture({row.face});
        jpeg(r, row.jpeg);
        if (row.skipRotate) r->pParamsHolder->set<int>("skip_rotate", 1);  // else not given
        r->pParamsHolder->set<int>("mirror_enable", row.mirror);
        r->pParamsHolder->set<float>("zoom_ratio", row.zoom);
        // Each output side is given on its own and as text. A side left unset falls back to the
        // picture's own size, which makes the factor 1 in most rows.
        if (row.outW != 0) r->pParamsHolder->setValue("output_width", std::to_string(row.outW));
        if (row.outH != 0) r->pParamsHolder->setValue("output_height", std::to_string(row.outH));
        r->identity = 77;
        standintest::KeptLog log;
        ASSERT_EQ(fr::faceRestoreProcessV2(r), 0);
        const FaceRestoreResultInfo::Face& f = r->pFaceRestoreResult->faces[0];
        EXPECT_EQ((std::array<int32_t, 4>{f.left, f.top, f.width, f.height}), row.ltwh);
        // The object is named when the call binds it and again when the images are prepared.
        EXPECT_EQ(log.at("INFO", "pFaceRestoreV2=" + pointerText(fr::faceRestoreV2BoundObject(r)->pFaceRestoreV2) +
                                     ", identity=77"),
                  2u);
        EXPECT_EQ(log.at("INFO", "dofMaskData is null!"), 1u);
        char line[160];
        std::snprintf(line, sizeof(line), "rect ltrb: [%d, %d, %d, %d], cropRect ltrb: [%d, %d, %d, %d]", row.ltrb[0],
                      row.ltrb[1], row.ltrb[2], row.ltrb[3], row.crop[0], row.crop[1], row.crop[2], row.crop[3]);
        EXPECT_EQ(log.at("INFO", line), 1u) << line;
        if (row.afterCrop != nullptr) EXPECT_EQ(log.at("INFO", row.afterCrop), 1u);
        // Counts by partial match: a row without a zoom must print no such line, not even one with
        // an unchanged box.
        EXPECT_EQ(log.at("INFO", "rect after crop ltrb: ", false), row.afterCrop != nullptr ? 1u : 0u);
        std::snprintf(line, sizeof(line), "final rect ltwh: [%d, %d, %d, %d]", row.ltwh[0], row.ltwh[1], row.ltwh[2],
                      row.ltwh[3]);
        EXPECT_EQ(log.at("INFO", line), 1u) << line;
        EXPECT_EQ(log.at("INFO", "version: 4.2.0, versionInt: 420"), 1u);
        EXPECT_EQ(log.at("INFO", "faceRestoreProcessV2 time = 0 ms"), 1u);
    }
}

// Without a result record the write-back is skipped whole, with its line; the run still succeeds.
TEST_F(FaceRestoreV2Process, WriteBackNeedsAResultRecord) {
    LogMasksOn masks;
    // The run with a record comes first as the counterpart: it shows that the lines and the
    // parameter checked below do appear when there is something to write into.
    for (const bool record : {true, false}) {
        SCOPED_TRACE(record);
        AlgoProcessData* r = capture({{10, 8, 30, 30}});
        if (!record) releaseResult(r);
        standintest::KeptLog log;
        ASSERT_EQ(fr::faceRestoreProcessV2(r), 0);
        // The text speaks of an allocation, but nothing is made to fail in this test; the line is
        // what a missing result record produces.
        EXPECT_EQ(log.at("INFO", "DIZ_MEM_MALLOC failed!"), record ? 0u : 1u);
        // The parameter is set together with the write-back, so a reader of it can take its
        // presence to mean that the result record was filled.
        EXPECT_EQ(r->pParamsHolder->hasValue("facerestore_save_result"), record);
        EXPECT_EQ(log.at("INFO", "faceNum: 1, orientation: 0, needCrop: 0, mirror: 0, width: 96, height: 64", false),
                  record ? 1u : 0u);
        EXPECT_EQ(log.at("INFO", "version: 4.2.0, versionInt: 420"), record ? 1u : 0u);
        EXPECT_EQ(r->pFaceRestoreResult == nullptr, !record);
        if (record) EXPECT_EQ(r->pFaceRestoreResult->faceNum, 1);
    }
}

// Each row breaks one step of the call and then checks the same aftermath: the picture as it was,
// no lock left, the P010 copy released, no face in the result and no sign of a saved result.
TEST_F(FaceRestoreV2Process, FailuresReleaseEverythingAndLeaveThePictureAlone) {
    struct Row {
        const char* what;
        bool faceBlock;
        const char* control;
        int status;
        // Looked for in this order, from the step that failed out to its callers; other errors may
        // stand in between.
        std::vector<const char*> lines;  // errors, in order
        bool blindBase = false;          // the base frame has no metadata
        // The allocation is picked by its size in bytes alone. An earlier one of the same size
        // would be hit instead, and the error lines would then name another step.
        size_t failArrayBytes = 0;       // a tracked array of this size cannot be made
        int passArrays = 0;              // ... after this many of that size were
    };
    // Both key point arrays hold 296 integers, so they differ in order and not in size: letting
    // none pass fails keypointX, letting one pass fails keypointY. The face list is made for the
    // full twenty faces however many there are, while the output list here is made for one.
    const Row rows[] = {
        {"no capture face block", false, "{}", 22,
         {"Input param->pAlgoDetectResult is null!", "faceRestorePrepareFaceInfo failed!",
          "faceRestorePrepareInputParam failed!"}},
        {"library failure", true, "{\"fail_process\": -5}", -1, {"processImage failed! ret = -5"}},
        {"candid photo without the base frame's metadata", true, "{}", 22,
         {"faceRestoreSetCandidPhotoParam failed!", "faceRestorePrepareInputParam failed!"}, true},
        {"capture landmarks without memory", true, "{}", 22,
         {"DIZ_NEW faceInfo->faces[i].keypointX failed!", "getCaptureFaceInfo failed!",
          "faceRestorePrepareFaceInfo failed!", "faceRestorePrepareInputParam failed!"},
         false, 296 * sizeof(int32_t)},
        {"second capture landmarks without memory", true, "{}", 22,
         {"DIZ_NEW faceInfo->faces[i].keypointY failed!", "getCaptureFaceInfo failed!",
          "faceRestorePrepareFaceInfo failed!", "faceRestorePrepareInputParam failed!"},
         false, 296 * sizeof(int32_t), 1},
        {"face list without memory", true, "{}", 22,
         {"DIZ_NEW faceInfo->faces failed!", "faceRestorePrepareFaceInfo failed!", "faceRestorePrepareInputParam failed!"},
         false, 20 * sizeof(fr::sFaceRestoreFace)},
        {"candid-photo record without memory", true, "{}", -1,
         {"sFaceRestoreCandidPhotoParam DIZ_NEW failed!", "faceRestorePrepareInputParam failed!"}, false,
         sizeof(fr::sFaceRestoreCandidPhotoParam)},
        {"crop attribute without memory", true, "{}", -1,
         {"sFaceRestoreCropAttr DIZ_NEW failed!", "faceRestorePrepareInputParam failed!"}, false,
         sizeof(fr::sFaceRestoreCropAttr)},
        {"output faces without memory", true, "{}", -1,
         {"DIZ_NEW outputParam.faces failed!", "faceRestorePrepareOutputParam failed!"}, false,
         sizeof(fr::sFaceRestoreOutputFace)},
    };
    LogMasksOn masks;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The control text stays in force until it is written again, so every row writes its own;
        // otherwise the failure of the second row would carry over into the rows after it.
        root->writeControl(kFrLib, row.control);
        AlgoProcessData* r = capture({{10, 8, 30, 30}});
        if (!row.faceBlock) {
            // Takes the block out of the memory trace before it is freed. Together with the null
            // pointer set afterwards this leaves the request as if it had come without faces, and
            // nothing is released twice.
            DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(r->pSnapFaceInfo, __FILE__, __LINE__));
            ::operator delete(r->pSnapFaceInfo);
            r->pSnapFaceInfo = nullptr;
        }
        DIZJsonParser::clearJsonValues();
        if (row.blindBase) {
            // Candid photos are switched on and a second frame is made the reference. That frame
            // gets pixels but no metadata, and the candid-photo step fails on it.
            DIZJsonParser::setJsonInts("com.tavro.diz.params.facerestore.candid.photo.enable", {1, 1});
            r->dizInputBuff[1].imageBuffer = arcimagetest::frame(DIZ_FMT_NV21, kW, kH, stripes);
            r->frameNum = 2;
            r->pParamsHolder->set<int>("ref_frame_index", 1);
        }
        // Every row carries a copy, so the check for a null pointer below covers its release on
        // each failing path.
        r->imageBufferP010 = arcimagetest::frame(DIZ_FMT_P010, kW, kH, stripes);
        void* frame = r->dizInputBuff[0].imageBuffer;
        LogCapture log;
        // The pass count is set before the size, because the size is what arms the failure. Both
        // come after the request and the log capture are made, so that allocations of the set-up
        // are neither counted nor hit.
        gPassArrays = row.passArrays;
        gFailArrayBytes = row.failArrayBytes;
        EXPECT_EQ(fr::faceRestoreProcessV2(r), row.status);
        // Reads and disarms in one step. A value other than 0 means that the size was not asked
        // for, and clearing it keeps the failure from striking in the next row.
        EXPECT_EQ(gFailArrayBytes.exchange(0), 0u) << "the allocation was not made";
        const std::vector<std::string> errors = bodiesAt(log.take(), "ERROR");
        size_t at = 0;
        // The search goes on from the last match, so the lines must occur in the listed order.
        // Once one is missing the end is reached, and the rows after it are reported as well.
        for (const char* line : row.lines) {
            while (at < errors.size() && errors[at] != line) ++at;
            EXPECT_LT(at, errors.size()) << line;
        }
        // The point (12, 10) lies inside the capture face, where a successful run changes the
        // pixels, so an unchanged value shows that the failed run wrote nothing back.
        EXPECT_EQ(arcimagetest::luma(frame, 12, 10), stripes(12, 10));
        EXPECT_EQ(DizHostBuffers::lockCount(frame), 0);
        EXPECT_EQ(r->imageBufferP010, nullptr);
        EXPECT_EQ(r->pFaceRestoreResult->faceNum, 0);
        EXPECT_FALSE(r->pParamsHolder->hasValue("facerestore_save_result"));
    }
    EXPECT_EQ(fr::faceRestoreProcessV2(nullptr), 22);
    // No input frame to prepare.
    AlgoProcessData* r = capture({{10, 8, 30, 30}});
    // Kept aside so that the frame can be put back after the call; the request still has to
    // release it.
    void* frame = r->dizInputBuff[0].imageBuffer;
    r->dizInputBuff[0].imageBuffer = nullptr;
    LogCapture log;
    EXPECT_EQ(fr::faceRestoreProcessV2(r), -1);
    r->dizInputBuff[0].imageBuffer = frame;
    const std::vector<std::string> errors = bodiesAt(log.take(), "ERROR");
    const auto prepared = std::find(errors.begin(), errors.end(), "prepareImage failed!");
    // Has to hold before the next search, which starts at this position: the failure of the image
    // must be logged ahead of the failure of the step that asked for it.
    ASSERT_NE(prepared, errors.end());
    EXPECT_NE(std::find(prepared, errors.end(), "faceRestorePrepareInputImage failed!"), errors.end());
    // The images are prepared before the other input, so this failure must end the call without
    // the second preparation having been tried.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "faceRestorePrepareInputParam failed!"), 0);
    // A P010 copy whose view has no pixels is refused by name.
    r->imageBufferP010 = arcimagetest::frame(DIZ_FMT_P010, kW, kH, stripes);
    // Noted before the call, which clears the pointer even when it refuses the copy.
    const std::string copy = pointerText(r->imageBufferP010);
    // The second lock succeeds but gives no plane address. The code has to look at the plane
    // pointer itself and not just at the status of the lock.
    DizHostBuffers::nullPlanesOnNthLock(2);  // the frame's lock, then the copy's
    EXPECT_EQ(fr::faceRestoreProcessV2(r), -1);
    DizHostBuffers::clearLockFaults();
    EXPECT_EQ(linesAt(log.take(), "ERROR", "param->imageBufferP010 = " + copy + ", but planes[0].data is nullptr!"), 1u);
    EXPECT_EQ(r->imageBufferP010, nullptr);
}

// Modes 4 and 5 make an extra library call ahead of the main one, mode 1 does not. The second part
// then follows the library object across repeated calls on one request, where a changed mode or
// camera forces a new initialisation.
TEST_F(FaceRestoreV2Process, NightModesRunThePreProcessFirst) {
    struct Row {
        int capMode;
        int cameraId;
        size_t preProcessCalls;
    };
    for (const Row& row : {Row{4, 0, 1}, Row{5, 1, 1}, Row{1, 1, 0}}) {
        SCOPED_TRACE(row.capMode);
        // The journal collects calls across requests, so it is emptied to make the count below
        // belong to this row.
        standin_journal_clear(kFrLib);
        AlgoProcessData* r = capture({{10, 8, 30, 30}}, row.cameraId);
        r->capMode = static_cast<android::DIZCapMode>(row.capMode);
        ASSERT_EQ(fr::faceRestoreProcessV2(r), 0);
        size_t pre = 0;
        // The pre-process goes through the same library function as the main run and is told apart
        // by its null image arguments.
        for (const std::string& l : standintest::journal(kFrLib)) pre += l.find("processImage(ptr, null, null") != std::string::npos;
        EXPECT_EQ(pre, row.preProcessCalls);
    }
    // Rear night: the library's camera mode follows the capture; a changed one re-initialises it.
    AlgoProcessData* r = capture({{10, 8, 30, 30}}, 0);
    r->capMode = static_cast<android::DIZCapMode>(4);
    LogMasksOn masks;
    standintest::KeptLog log;
    // The first call binds an object that is made for mode 2 from the start, so the last and the
    // current mode agree and there is nothing to initialise again.
    ASSERT_EQ(fr::faceRestoreProcessV2(r), 0);
    EXPECT_EQ(log.at("INFO", "set mInitCameraId 0"), 1u);
    EXPECT_EQ(log.at("INFO", "DIZ capmode: 4, last fr capmode: 2, current fr capmode: 2"), 1u);
    EXPECT_EQ(log.at("INFO", "fr capmode changes, re-init!"), 0u);
    // Used on the same request, whose object remembers mode 2. At this zoom the mode becomes 3,
    // and the camera id is logged once more as a mark of the new initialisation.
    r->pParamsHolder->set<float>("zoom_ratio", 8.0f);  // no motion tag: mode 3
    log.clear();
    ASSERT_EQ(fr::faceRestoreProcessV2(r), 0);
    EXPECT_EQ(log.at("INFO", "DIZ capmode: 4, last fr capmode: 2, current fr capmode: 3"), 1u);
    EXPECT_EQ(log.at("INFO", "fr capmode changes, re-init!"), 1u);
    EXPECT_EQ(log.at("INFO", "set mInitCameraId 0"), 1u);
    // Front night on a camera the library was not made for, and its re-initialisation fails: the
    // images cannot be prepared without a library object.
    AlgoProcessData* moved = capture({{10, 8, 30, 30}}, 0);
    // Registered while the camera is still 0 and the library works. The camera, the mode and the
    // failing control text are changed afterwards, so the first initialisation succeeds and the
    // repeated one fails.
    ASSERT_EQ(fr::faceRestoreRegisterV2(moved), 0);
    moved->cameraId = 1;
    moved->capMode = static_cast<android::DIZCapMode>(5);
    root->writeControl(kFrLib, "{\"fail_init\": -3}");
    log.clear();
    // The failed pre-process does not end the call. It goes on to the image preparation, which
    // finds no library object and supplies the -1.
    EXPECT_EQ(fr::faceRestoreProcessV2(moved), -1);
    root->writeControl(kFrLib, "{}");
    EXPECT_EQ(log.at("INFO", "fr cameraId changes, re-init!"), 1u);
    EXPECT_EQ(log.at("ERROR", "pFaceRestoreV2 is null!"), 2u) << "by the pre-process, then by the image preparation";
    EXPECT_EQ(log.at("ERROR", "faceRestorePrepareInputImage failed!"), 1u);
    EXPECT_EQ(log.at("ERROR", "faceRestorePrepareInputParam failed!"), 0u);
    EXPECT_EQ(arcimagetest::luma(moved->dizInputBuff[0].imageBuffer, 12, 10), stripes(12, 10));
    EXPECT_EQ(DizHostBuffers::lockCount(moved->dizInputBuff[0].imageBuffer), 0);
}

// The pre-process works before there are capture faces, so it takes its faces from the preview
// records. The front camera scales them into the "crop_width" by "crop_height" picture, the rear
// camera keeps them in the pixels of the frame.
TEST_F(FaceRestoreV2Process, PreProcessFacesFromThePreviewRecordInCapturePixels) {
    struct Row {
        const char* what;
        int cameraId;
        // When set, the boxes are taken to fit the picture already, and even the widening is left
        // out.
        int adjustCrop;
        std::array<uint32_t, 4> box;
        std::array<int32_t, 4> roi;
        int32_t imageWidth;
        uint32_t count = 1;  // of the record
        uint32_t fdWidth = 640;
        // With a detection side of 0 the face stays in the list with an empty box; the count is
        // not reduced.
        int32_t faceNum = 1;
        uint32_t fdHeight = 480;
        uint32_t orientation = 0;
    };
    // Front: (64, 48, 64, 48) times 6.25 is (400, 300, 400, 300), and 15 % more on each side gives
    // (340, 255, 520, 390). Rear: (20, 10, 20, 20) is widened by 3 to (17, 7, 26, 26).
    const Row rows[] = {
        {"front, scaled 6.25 into the crop", 1, 0, {64, 48, 64, 48}, {340, 255, 520, 390}, 4000},
        {"front, twelve preview faces: the first ten", 1, 0, {64, 48, 64, 48}, {340, 255, 520, 390}, 4000, 12, 640, 10,
         480, 270},
        {"front, no detection size: empty boxes at the origin", 1, 0, {64, 48, 64, 48}, {0, 0, 0, 0}, 4000, 1, 0},
        {"front, no detection height: empty boxes at the origin", 1, 0, {64, 48, 64, 48}, {0, 0, 0, 0}, 4000, 1, 640,
         1, 0},
        {"rear single frame, widened only", 0, 0, {20, 10, 20, 20}, {17, 7, 26, 26}, int32_t(kW)},
        {"rear, hybrid raw adjusted the crop", 0, 1, {20, 10, 20, 20}, {20, 10, 20, 20}, int32_t(kW), 1, 640, 1, 480,
         90},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        AlgoProcessData* r = capture({}, row.cameraId);
        r->pParamsHolder->set<int>("crop_width", 4000);
        r->pParamsHolder->set<int>("crop_height", 3000);
        r->pParamsHolder->set<int>("hybridraw_adjuct_crop", row.adjustCrop);
        platformFaces(r, row.cameraId == 0 ? "com.tavro.diz.capture.HalInputFaceROI" : "com.tavro.PlatformFaceROIInfoDIZ",
                      row.count, std::vector<std::array<uint32_t, 4>>(10, row.box), row.fdWidth, row.fdHeight,
                      row.orientation);
        LogMasksOn masks;
        standintest::KeptLog log;
        // Called directly and not through the night modes. The call binds the library object by
        // itself, so no registration is needed before it.
        ASSERT_EQ(fr::faceRestorePreProcess(r), 0);
        const auto info = arcimagetest::lastRecord<fr::sFaceRestoreProcessFaceInfo>(kFrLib, "FrFaceInfo");
        EXPECT_EQ(info.faceNum, row.faceNum);
        EXPECT_EQ(info.imageWidth, row.imageWidth);
        const auto face = arcimagetest::lastRecord<fr::sFaceRestoreFace>(kFrLib, "FrFace");
        EXPECT_EQ((std::array<int32_t, 4>{face.roi[0], face.roi[1], face.roi[2], face.roi[3]}), row.roi);
        EXPECT_EQ(fr::faceRestoreV2BoundObject(r)->preprocessFaces[0].roi[2], row.roi[2]) << "kept on the request's object";
        char line[160];
        std::snprintf(line, sizeof(line),
                      "PreviewFaceInfo: index: 0, faceNum: %d, faceID: 0, faceRect(left, top, width, height)[%d, %d, %d, %d]",
                      row.faceNum, row.roi[0], row.roi[1], row.roi[2], row.roi[3]);
        EXPECT_EQ(log.at("INFO", line), 1u);
        // The factors are logged when there is something to divide by: a front camera with both
        // detection sides above 0.
        EXPECT_EQ(log.at("INFO",
                         "fdDimensionW: 640, fdDimensionH: 480, imageWidth: 4000, imageHeight: 3000, scaleW: 6.250000, "
                         "scaleH: 6.250000"),
                  row.cameraId != 0 && row.fdWidth != 0 && row.fdHeight != 0 ? 1u : 0u);
        EXPECT_EQ(log.at("INFO", "fdDimensionW: ", false), row.cameraId != 0 && row.fdWidth != 0 && row.fdHeight != 0 ? 1u : 0u);
        EXPECT_EQ(log.at("INFO", "PreviewFaceInfo: index: ", false), static_cast<size_t>(row.faceNum));
        // The record's own count and orientation, before the count is held to ten.
        std::snprintf(line, sizeof(line), "preview faceNum: %u, orientation: %u", row.count, row.orientation);
        EXPECT_EQ(log.at("INFO", line), 1u);
        std::snprintf(line, sizeof(line), "faceNum: %d, orientation: %u, width: 4000, height: 3000", row.faceNum,
                      row.orientation);
        EXPECT_EQ(log.at("INFO", line), row.cameraId != 0 ? 1u : 0u) << "the front camera's summary";
        // The row stride is chosen by the host and can exceed the width of 96, so it is read from
        // the buffer and not written down as a number.
        const quorvel_test::ImageSize size = quorvel_test::hostFrameSize(r->dizInputBuff[0].imageBuffer);
        const std::string desc = ", format 17, width 96, height 64, rowStride " + std::to_string(size.stride) + ", ";
        EXPECT_EQ(log.at("INFO", "hardwareBuffer desc: usage ", false), 1u);
        EXPECT_TRUE(log.has("hardwareBuffer desc: usage ", desc)) << desc;
    }
    // A record count that reads negative holds no face.
    {
        AlgoProcessData* front = capture({}, 1);
        front->pParamsHolder->set<int>("crop_width", 4000);
        front->pParamsHolder->set<int>("crop_height", 3000);
        // The boxes are filled in all the same, so a faceNum of 0 can come from the count alone:
        // all bits set reads as -1 once it is taken as a signed number.
        platformFaces(front, "com.tavro.PlatformFaceROIInfoDIZ", static_cast<uint32_t>(-1),
                      std::vector<std::array<uint32_t, 4>>(10, {64, 48, 64, 48}), 640, 480);
        ASSERT_EQ(fr::faceRestorePreProcess(front), 0);
        EXPECT_EQ(arcimagetest::lastRecord<fr::sFaceRestoreProcessFaceInfo>(kFrLib, "FrFaceInfo").faceNum, 0);
    }
    // A rear frame without a size and no frame dimension: no faces.
    AlgoProcessData* r = capture({}, 0);
    // The record does hold one face, so the empty list checked below is due to the missing picture
    // size and not to missing faces.
    platformFaces(r, "com.tavro.diz.capture.HalInputFaceROI", 1, {{20, 10, 20, 20}}, 640, 480);
    ASSERT_EQ(fr::faceRestorePreProcess(r), 0);  // binds the request's object
    void* frame = r->dizInputBuff[0].imageBuffer;
    r->dizInputBuff[0].imageBuffer = nullptr;
    LogMasksOn masks;
    standintest::KeptLog log;
    {
        quorvel_test::ExpectHostFaults noFrame({.buffer = 1});
        fr::sFaceRestoreProcessFaceInfo info{};
        fr::getFaceInfoForPreprocess(r, info);
        EXPECT_EQ(info.faceNum, 0);
    }
    EXPECT_EQ(log.at("ERROR", "imageWidth = 0, imageHeight = 0!"), 1u);
    // The frame dimension of the base frame's metadata stands in for the size.
    android::DIZVendorTags::registerTag("com.tavro.diz.sat.snapshot.frameDimension", TYPE_INT32);
    // The tag map is filled again after the registration; it is what the metadata call below uses
    // to find the new tag by name.
    android::DIZVendorTags::fillVendorTagMap(tagMap());
    const int32_t dimension[2] = {200, 100};
    ASSERT_EQ(android::DIZMetadata::setMetadata(r->logicMeta[0], tagMap(), "com.tavro.diz.sat.snapshot.frameDimension",
                                                dimension, 2),
              0);
    log.clear();
    {
        quorvel_test::ExpectHostFaults noFrame({.buffer = 1});
        fr::sFaceRestoreProcessFaceInfo info{};
        fr::getFaceInfoForPreprocess(r, info);
        ASSERT_EQ(info.faceNum, 1);
        EXPECT_EQ(info.imageWidth, 200);
        EXPECT_EQ(info.imageHeight, 100);
        // The same widened box as in the rear row above: the dimension of 200 x 100 serves as the
        // limit for clamping and does not scale the face.
        EXPECT_EQ((std::array<int32_t, 4>{info.faces[0].roi[0], info.faces[0].roi[1], info.faces[0].roi[2],
                                          info.faces[0].roi[3]}),
                  (std::array<int32_t, 4>{17, 7, 26, 26}));
    }
    r->dizInputBuff[0].imageBuffer = frame;
    EXPECT_EQ(log.at("INFO", "frameDimension (200, 100)"), 1u);
    EXPECT_EQ(log.at("ERROR", "imageWidth = ", false), 0u);
}

// The pre-process record's checks and its summary line.
TEST_F(FaceRestoreV2Process, PreProcessParamLines) {
    AlgoProcessData* r = capture({});
    r->capMode = static_cast<android::DIZCapMode>(1);
    r->pParamsHolder->set<float>("zoom_ratio", 2.5f);
    r->pParamsHolder->set<int>("group_photo_on_off", 1);
    // Two inputs that reach the library under other names and values: a bracket mode of 26 shows
    // up as rawBaseMode 4, and job type 1 as isShutter 1.
    r->pParamsHolder->set<int>("decision_bracket_mode", 26);
    r->pParamsHolder->set<int>("capture_job_type", 1);
    fr::sFaceRestoreProcessFaceInfo faces{};
    fr::sFaceRestoreCandidPhotoParam candid{};
    fr::sFaceRestoreInputParam in{};
    LogMasksOn masks;
    standintest::KeptLog log;
    // Neither record is set yet. The face record is asked for first, so its line is the one
    // expected, and the candid-photo line follows once the face record is there.
    EXPECT_EQ(fr::faceRestoreSetPreProcessParam(r, in), -1);
    EXPECT_EQ(log.at("ERROR", "preProcInParam.faceInfo is null!"), 1u);
    EXPECT_EQ(log.at("INFO", "E"), 1u) << "entered, refused before any other step";
    EXPECT_EQ(log.at("INFO", "X"), 0u);
    in.faceInfo = &faces;
    EXPECT_EQ(fr::faceRestoreSetPreProcessParam(r, in), -1);
    EXPECT_EQ(log.at("ERROR", "preProcInParam.candidPhotoParam is null!"), 1u);
    in.candidPhotoParam = &candid;
    // The two refused calls have logged an entry each, which would spoil the count of entries
    // below.
    log.clear();
    EXPECT_EQ(fr::faceRestoreSetPreProcessParam(r, in), 0);
    EXPECT_EQ(log.at("INFO",
                     "zoomValue: 2.500000, isoValue: 400, isPreprocess: 1, isGroupPhoto: 1, rawBaseMode: 4, isShutter: 1, "
                     "preInitModelDeblur: 1"),
              1u);
    // Its own entry and exit, and the candid-photo step's entry: no candid list, it ends early.
    EXPECT_EQ(log.at("INFO", "E"), 2u);
    EXPECT_EQ(log.at("INFO", "X"), 1u);
    EXPECT_EQ(in.preInitModelDeblur, 1);
    // The deblur model is made ready ahead only for a front normal capture.
    r->capMode = static_cast<android::DIZCapMode>(0);
    // Each condition is broken by itself while the other holds: first the capture mode, then, with
    // mode 1 restored, the job type. The flag must fall back to 0 both times although the record
    // still holds the 1 of the earlier call.
    EXPECT_EQ(fr::faceRestoreSetPreProcessParam(r, in), 0);
    EXPECT_EQ(in.preInitModelDeblur, 0);
    r->capMode = static_cast<android::DIZCapMode>(1);
    r->pParamsHolder->set<int>("capture_job_type", 2);
    EXPECT_EQ(fr::faceRestoreSetPreProcessParam(r, in), 0);
    EXPECT_EQ(in.preInitModelDeblur, 0);
    // A candid photo whose base frame has no metadata ends the step.
    DIZJsonParser::setJsonInts("com.tavro.diz.params.facerestore.candid.photo.enable", {0, 1});
    r->frameNum = 2;
    r->pParamsHolder->set<int>("ref_frame_index", 1);
    log.clear();
    // The status of the candid-photo step is passed on, and the summary line is missing because
    // the step comes before it.
    EXPECT_EQ(fr::faceRestoreSetPreProcessParam(r, in), 22);
    EXPECT_EQ(log.at("ERROR", "faceRestoreSetCandidPhotoParam failed!"), 1u);
    EXPECT_EQ(log.at("INFO", "zoomValue: ", false), 0u);
    r->frameNum = 1;
}

// The digits are joined and the dots dropped: "4.2.0" gives 420 and "3.10.1" gives 3101. The
// number therefore identifies a version but does not sort versions, since 3101 is above 420. Text
// with a letter, without digits or beyond the 32-bit range gives 0, and so does "0.9".
TEST(FaceRestoreV2Version, TextToInteger) {
    const std::pair<const char*, int32_t> rows[] = {{"3.1.2", 312}, {"3.10.1", 3101}, {"4.2.0", 420}, {"0.9", 0},
                                                    {"v3.1", 0},    {"...", 0},       {"0", 0},       {"99999999999", 0}};
    LogMasksOn masks;
    for (const auto& [text, value] : rows) {
        LogCapture log;
        EXPECT_EQ(fr::convertVersionToInt(text), value) << text;
        // The value 0 stands both for the text "0" and for a refusal; the error line is what
        // separates the two.
        const bool invalid = value == 0 && std::string(text) != "0";
        EXPECT_EQ(linesAt(log.take(), "ERROR", std::string("Invalid input string: ") + text + "!"), invalid ? 1u : 0u)
            << text;
    }
}

}  // namespace

namespace {

// The second platform's crop of a rear burst: the pipeline crop of the input whose camera is the
// master, moved by the display shift when there is one; the capture faces (widened by 15 %) are
// taken into that crop and scaled to the picture.
TEST_F(FaceRestoreV2Process, SecondPlatformCropsRearFacesByTheMasterInputsPipelineCrop) {
    android::DIZVendorTags::registerTag("com.tavro.diz.optical.zoom.param", TYPE_BYTE);
    android::DIZVendorTags::registerTag("com.tavro.display.eis.shift", TYPE_INT32);
    struct Row {
        const char* what;
        bool shift;
        std::array<int32_t, 4> roi;
    };
    // Crop (8, 4, 48, 32) of the 96 x 64 picture: x2 both ways; the face (20, 10, 20, 20) widened by 3.
    // With the shift (2, 6): left 2 + (96 - 48) / 2 = 26, top 6 + (64 - 32) / 2 = 22.
    const Row rows[] = {{"pipeline crop", false, {18, 6, 52, 52}}, {"moved by the display shift", true, {0, 0, 34, 22}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        android::setPlatform(2);
        AlgoProcessData* r = capture({}, 0);
        frameTags(r, 1, {});
        // The record is built as raw bytes: 12 bytes of head and one input of 136 bytes. Fields
        // that are not written stay 0.
        std::vector<uint8_t> zoom(12 + 136, 0);
        // Copies byte by byte, which makes the write independent of how the vector's storage is
        // aligned.
        auto put = [&zoom](size_t at, int32_t v) { std::memcpy(&zoom[at], &v, 4); };
        put(0, 41);   // frame id
        zoom[4] = 1;  // one input
        // The two ids at offsets 12 and 20 must be equal for this input to be chosen as the
        // master's.
        put(12, 5);   // its camera is the master
        put(20, 5);
        // The other rectangles hold values that occur nowhere else, so the log line shows that
        // each one is read from its own offset, and the face box shows that the pipeline crop is
        // the one used.
        put(24, 1), put(28, 2), put(32, 3), put(36, 7);      // user crop
        put(40, 8), put(44, 4), put(48, 48), put(52, 32);    // pipeline crop
        put(56, 11), put(60, 12), put(64, 13), put(68, 14);  // IFE field of view
        put(92, 21), put(96, 22), put(100, 96), put(104, 64);  // active array, its width and height last
        android::DIZVendorTags::fillVendorTagMap(tagMap());
        EXPECT_EQ(android::DIZMetadata::setMetadata(r->logicMeta[1], tagMap(), "com.tavro.diz.optical.zoom.param",
                                                    zoom.data(), static_cast<int>(zoom.size())),
                  0);
        if (row.shift) {
            const int32_t shift[2] = {2, 6};
            EXPECT_EQ(android::DIZMetadata::setMetadata(r->logicMeta[1], tagMap(), "com.tavro.display.eis.shift", shift, 2),
                      0);
        }
        PlatformFaceROIInfo record;
        record.ROICount = 1;
        const int32_t hal[6] = {0, 0, 20, 10, 20, 20};
        // The face is written over the record's bytes at offset 252 in the HAL layout of six
        // integers, with the box in the last four.
        std::memcpy(reinterpret_cast<uint8_t*>(&record) + 252, hal, sizeof(hal));
        EXPECT_EQ(android::DIZMetadata::setMetadata(r->logicMeta[1], tagMap(), "com.tavro.diz.capture.HalInputFaceROI",
                                                    &record, sizeof(record)),
                  0);
        LogCapture log;
        ASSERT_EQ(fr::faceRestorePreProcess(r), 0);
        EXPECT_EQ(linesAt(log.take(), "INFO",
                          "frameId: 41, numInputs: 1, cameraId: 5, masterCameraId: 5 userCropRegion(1 2 3 7) "
                          "pipelineCropRegion(8 4 48 32) fovRectIFE(11 12 13 14) activeArraySize(21 22 96 64)"),
                  1u);
        const auto face = arcimagetest::lastRecord<fr::sFaceRestoreFace>(kFrLib, "FrFace");
        EXPECT_EQ((std::array<int32_t, 4>{face.roi[0], face.roi[1], face.roi[2], face.roi[3]}), row.roi);
    }
    android::setPlatform(1);
}

// The first platform's crop of a rear burst from the optical-zoom record of the base frame: the
// snapshot crop of the first entry whose camera is the master, scaled from the active array to the
// reference buffer and moved by a shift: the list's pair at the base frame index, else the base
// frame's own pair (not when the base frame is the last), else the record's shift scaled by the
// frame dimension over the active array. Without a master entry 0 serves. The crop is then cut to
// the output's aspect, and the faces are scaled by the picture over the crop before the cut.
TEST_F(FaceRestoreV2Process, FirstPlatformCropsRearFacesByTheMasterEntrysSnapshotCrop) {
    constexpr const char* kZoom = "com.tavro.InputMetadataOpticalZoomDIZ";
    constexpr const char* kPairShift = "com.tavro.snapshot.outputshift";
    constexpr const char* kShiftList = "com.tavro.snapshot.outputshift.list";
    constexpr const char* kDimension = "com.tavro.diz.sat.snapshot.frameDimension";
    enum class Shift { None, Pair, List };
    struct Row {
        const char* what;
        // Entry 1 belongs to camera 3. A 3 here makes it the master's entry; with a 2 no entry
        // names its own camera as master.
        int32_t masterOf1;
        const char* crop;
        const char* region;
        const char* adjusted;
        const char* shiftLine;
        Shift shift = Shift::None;   // frame 1's pair (4, 2), or its list of pairs (2i, 4i)
        int32_t baseFrameIndex = 0;
        bool dimension = false;      // frame 1's frame dimension 384 x 256
        int32_t cropWidth = 96;      // the output: 3:1 unless given
        int32_t cropHeight = 32;
        // The leading -1 marks a row whose face box is not compared.
        std::array<int32_t, 4> roi = {-1, -1, -1, -1};  // of the face (50, 35, 20, 10)
        int32_t refIndex = -1;  // "ref_frame_index"; set: frame 1 is a 192 x 128 buffer
        int32_t frameNum = 2;   // 3: a last frame without metadata
    };
    // In the first row the face (50, 35, 20, 10) is taken relative to the crop after the cut, (40,
    // 30), and doubled: (20, 10, 40, 20). Widened by 6 and 3 this is (14, 7, 52, 26). For the
    // square output the start is (48, 22): left 4 - 6 is held at 0, the right edge is 50, and the
    // top is 26 - 3 = 23.
    const Row rows[] = {
        // 96 x 64 over 192 x 128 halves the crop; the shift (20, 10) scaled by 192 / 192 and
        // 128 / 128: left 20 + 40 / 2, top 10 + 24 / 2; a 3:1 output keeps the width: height
        // 48 / 3, centred. Faces x 96 / 48 and 64 / 32, widened by 15 %.
        {"entry 1 is the master", 3, "tele cropRegion: left:40,top:22,width:48,height:32", "cropRegion ltwh(40, 22, 48, 32)",
         "cropRegion after adjust ltwh(40, 30, 48, 16)",
         "[outputshiftEnable: 0],[verticalShift=10.000000] [horizonalShift=20.000000] ", Shift::None, 0, false, 96, 32,
         {14, 7, 52, 26}},
        // Entry 0 over 384 x 256: a quarter of (80, 40, 192, 128), no shift without a frame dimension.
        {"no master", 2, "wide cropRegion: left:20,top:10,width:48,height:32", "cropRegion ltwh(20, 10, 48, 32)",
         "cropRegion after adjust ltwh(20, 18, 48, 16)",
         "[outputshiftEnable: 0],[verticalShift=0.000000] [horizonalShift=0.000000] "},
        // The base frame's own shift, added before the halving: (4 + 40) / 2, (2 + 24) / 2.
        {"shift of the base frame", 3, "tele cropRegion: left:22,top:13,width:48,height:32",
         "cropRegion ltwh(22, 13, 48, 32)", "cropRegion after adjust ltwh(22, 21, 48, 16)",
         "[outputshiftEnable: 1],[verticalShift=2.000000] [horizonalShift=4.000000] ", Shift::Pair},
        {"the base frame is the last: its own pair is not read", 3, "tele cropRegion: left:40,top:22,width:48,height:32",
         "cropRegion ltwh(40, 22, 48, 32)", "cropRegion after adjust ltwh(40, 30, 48, 16)",
         "[outputshiftEnable: 0],[verticalShift=10.000000] [horizonalShift=20.000000] ", Shift::Pair, 1},
        // The list's pair 1, (2, 4): (2 + 40) / 2, (4 + 24) / 2.
        {"the list's pair at the base frame index", 3, "tele cropRegion: left:21,top:14,width:48,height:32",
         "cropRegion ltwh(21, 14, 48, 32)", "cropRegion after adjust ltwh(21, 22, 48, 16)",
         "[outputshiftEnable: 1],[verticalShift=4.000000] [horizonalShift=2.000000] ", Shift::List, 1},
        // The shift scaled by 384 / 192 and 256 / 128: 40 + 40 / 2, 20 + 24 / 2.
        {"the frame dimension scales the record's shift", 3, "tele cropRegion: left:60,top:32,width:48,height:32",
         "cropRegion ltwh(60, 32, 48, 32)", "cropRegion after adjust ltwh(60, 40, 48, 16)",
         "[outputshiftEnable: 0],[verticalShift=20.000000] [horizonalShift=40.000000] ", Shift::None, 0, true},
        // A square output keeps the height: width 32, centred.
        {"a narrower output cuts the width", 3, "tele cropRegion: left:40,top:22,width:48,height:32",
         "cropRegion ltwh(40, 22, 48, 32)", "cropRegion after adjust ltwh(48, 22, 32, 32)",
         "[outputshiftEnable: 0],[verticalShift=10.000000] [horizonalShift=20.000000] ", Shift::None, 0, false, 32, 32,
         {0, 23, 50, 26}},
        // A reference index past the frames is the last frame: its 192 x 128 keeps the crop's scale.
        {"the reference frame is the last", 3, "tele cropRegion: left:60,top:34,width:96,height:64",
         "cropRegion ltwh(60, 34, 96, 64)", "cropRegion after adjust ltwh(60, 50, 96, 32)",
         "[outputshiftEnable: 0],[verticalShift=10.000000] [horizonalShift=20.000000] ", Shift::None, 0, false, 96, 32,
         {-1, -1, -1, -1}, 2},
        // A last frame without metadata gives no shift data: the record's shift serves.
        {"the last frame has no metadata", 3, "tele cropRegion: left:40,top:22,width:48,height:32",
         "cropRegion ltwh(40, 22, 48, 32)", "cropRegion after adjust ltwh(40, 30, 48, 16)",
         "[outputshiftEnable: 0],[verticalShift=10.000000] [horizonalShift=20.000000] ", Shift::List, 0, false, 96, 32,
         {14, 7, 52, 26}, -1, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        android::DIZVendorTags::registerTag(kZoom, TYPE_BYTE);
        for (const char* tag : {kPairShift, kShiftList, kDimension}) android::DIZVendorTags::registerTag(tag, TYPE_INT32);
        android::DIZVendorTags::fillVendorTagMap(tagMap());
        AlgoProcessData* r = capture({}, 0);
        // A head of 20 bytes and four entries of 13896 bytes each, so every offset below is 20
        // plus a multiple of that size plus the place within the entry.
        std::vector<uint8_t> zoom(20 + 4 * 13896, 0);
        auto put = [&zoom](size_t at, int32_t v) { std::memcpy(&zoom[at], &v, 4); };
        put(8, 20), put(12, 10);  // horizontal and vertical shift
        // Entry 0 has its own active array and crop, unlike those of entry 1, so the logged crop
        // tells which of the two entries was used.
        put(20 + 0, 2), put(20 + 4, 3);  // entry 0: wide, not the master
        put(20 + 164, 384), put(20 + 168, 256);
        put(20 + 376, 80), put(20 + 380, 40), put(20 + 384, 192), put(20 + 388, 128);
        const size_t e = 20 + 13896;  // entry 1: tele
        put(e + 0, 3), put(e + 4, row.masterOf1);
        put(e + 8, 21), put(e + 12, 22), put(e + 16, 23), put(e + 20, 24);      // user crop (logged only)
        put(e + 24, 11), put(e + 28, 12), put(e + 32, 13), put(e + 36, 14);     // pipeline crop (logged only)
        put(e + 164, 192), put(e + 168, 128);                                    // active array
        put(e + 376, 40), put(e + 380, 24), put(e + 384, 96), put(e + 388, 64);  // snapshot crop
        // The unused entries keep camera 0, and their master id is set to 3. Left at 0 they would
        // name their own camera as master and be taken for a master entry.
        put(e + 13896 + 4, 3), put(e + 2 * 13896 + 4, 3);                     // entries 2, 3: camera 0 on 3
        PlatformFaceROIInfo faces;
        faces.ROICount = 1;
        const int32_t hal[6] = {0, 0, 50, 35, 20, 10};
        std::memcpy(reinterpret_cast<uint8_t*>(&faces) + 252, hal, sizeof(hal));
        // Made large enough beforehand: the zoom record alone takes 20 + 4 x 13896 = 55604 bytes,
        // and the block does not grow when tags are added. Eight entries are more than the four
        // that a row can set.
        camera_metadata_t* plain = allocate_camera_metadata(8, zoom.size() + sizeof(faces) + 256);
        ASSERT_EQ(android::DIZMetadata::setMetadata(plain, tagMap(), kZoom, zoom.data(), static_cast<int>(zoom.size())),
                  0);
        ASSERT_EQ(android::DIZMetadata::setMetadata(plain, tagMap(), "com.tavro.diz.capture.HalInputFaceROI", &faces,
                                                    sizeof(faces)),
                  0);
        const int32_t pair[2] = {4, 2};
        if (row.shift == Shift::Pair) ASSERT_EQ(android::DIZMetadata::setMetadata(plain, tagMap(), kPairShift, pair, 2), 0);
        int32_t list[32];
        // Pair i is (2i, 4i), so a pair read at a wrong index, or with its two values swapped,
        // gives a different crop.
        for (int i = 0; i < 16; ++i) list[2 * i] = 2 * i, list[2 * i + 1] = 4 * i;
        if (row.shift == Shift::List) ASSERT_EQ(android::DIZMetadata::setMetadata(plain, tagMap(), kShiftList, list, 32), 0);
        const int32_t dimension[2] = {384, 256};
        if (row.dimension) ASSERT_EQ(android::DIZMetadata::setMetadata(plain, tagMap(), kDimension, dimension, 2), 0);
        // The request gets a copy of its own, and the block built here is freed at once.
        r->logicMeta[1] = android::DIZMetadata::copyMetadata(plain);
        free_camera_metadata(plain);
        // With a count of 3 the last frame is index 2, which has no metadata. The shift data is
        // asked of the last frame, so the list stored in frame 1 is then not read.
        r->frameNum = row.frameNum;
        r->baseFrameIndex = row.baseFrameIndex;
        r->dizInputBuff[0].role = 5, r->dizInputBuff[1].role = 6;  // the reference frame's role is logged
        if (row.refIndex >= 0) {
            r->pParamsHolder->set<int>("ref_frame_index", row.refIndex);
            // Needed just for the rows with a reference index: the size of the reference buffer
            // sets the scale of the crop, and 192 x 128 equals the active array, which makes that
            // scale 1.
            r->dizInputBuff[1].imageBuffer = arcimagetest::frame(DIZ_FMT_NV21, 192, 128, stripes);
        }
        r->pParamsHolder->set<int>("crop_width", row.cropWidth);
        r->pParamsHolder->set<int>("crop_height", row.cropHeight);
        LogMasksOn masks;
        standintest::KeptLog log;
        ASSERT_EQ(fr::faceRestorePreProcess(r), 0);
        EXPECT_TRUE(log.has(row.crop));
        EXPECT_EQ(log.at("INFO", row.region), 1u);
        EXPECT_EQ(log.at("INFO", row.adjusted), 1u);
        EXPECT_EQ(log.at("INFO", row.shiftLine), 1u) << row.shiftLine;
        // The base frame's own pair is read while another frame follows it. With base index 1 of
        // two frames it is skipped, although the tag is present.
        EXPECT_EQ(log.at("INFO", "get snapshot outputshift baseframe outputShifData 4, 2"),
                  row.shift == Shift::Pair && row.baseFrameIndex == 0 ? 1u : 0u);
        const bool listRead = row.shift == Shift::List && row.frameNum == 2;
        EXPECT_EQ(log.at("INFO", "snapshot.outputshift.list ", false), listRead ? 16u : 0u);
        EXPECT_EQ(log.at("INFO", "snapshot.outputshift.list 15: 30, 60"), listRead ? 1u : 0u);
        EXPECT_EQ(log.at("ERROR", "The input pMetadata is nullptr"), row.frameNum == 3 ? 1u : 0u);
        EXPECT_EQ(log.at("INFO", "frameDimension (384, 256)"), row.dimension ? 1u : 0u);
        // The index after it was held to the frames: the request's 2 becomes 1, the last of two.
        EXPECT_EQ(log.at("INFO", "ref frame index: " + std::to_string(row.refIndex >= 0 ? 1 : 0)), 1u);
        // The master entry's lines; none without a master.
        const bool master = row.masterOf1 == 3;
        const std::string role = row.refIndex >= 0 ? "6" : "5";
        EXPECT_EQ(log.at("INFO", "i:1, cameraId:3 role:" + role + ", masterCameraId:3, activeArraySize:192x128"),
                  master ? 1u : 0u);
        EXPECT_EQ(log.at("INFO", "snapshotCropRegion: left_40, top_24, width_96, height_64."), master ? 1u : 0u);
        EXPECT_EQ(log.at("INFO", "pipelineCropRegion: left_11, top_12, width_13, height_14."), master ? 1u : 0u);
        EXPECT_EQ(log.at("INFO", "userCropRegion: left_21, top_22, width_23, height_24."), master ? 1u : 0u);
        EXPECT_EQ(log.at("INFO", "outputShiftSnapshot: horizonalShift_20, verticalShift_10."), master ? 1u : 0u);
        EXPECT_EQ(log.at("INFO", "i:", false) + log.at("INFO", "outputShiftSnapshot: ", false), master ? 2u : 0u);
        if (row.roi[0] >= 0) {
            const auto face = arcimagetest::lastRecord<fr::sFaceRestoreFace>(kFrLib, "FrFace");
            EXPECT_EQ((std::array<int32_t, 4>{face.roi[0], face.roi[1], face.roi[2], face.roi[3]}), row.roi);
        }
    }
    // No metadata for frame 1: the crop stays the whole picture before the cut to 3:1.
    AlgoProcessData* r = capture({}, 0);
    r->frameNum = 2;
    r->pParamsHolder->set<int>("crop_width", 96);
    r->pParamsHolder->set<int>("crop_height", 32);
    LogMasksOn masks;
    standintest::KeptLog log;
    ASSERT_EQ(fr::faceRestorePreProcess(r), 0);
    // The missing metadata is logged as an error but does not end the call. The whole picture
    // serves as the crop, and for 3:1 its height becomes 96 / 3 = 32, starting at (64 - 32) / 2 =
    // 16.
    EXPECT_EQ(log.at("ERROR", "The input pMetadata is nullptr"), 1u);
    EXPECT_EQ(log.at("INFO", "cropRegion ltwh(0, 0, 96, 64)"), 1u);
    EXPECT_EQ(log.at("INFO", "cropRegion after adjust ltwh(0, 16, 96, 32)"), 1u);
    // No optical-zoom record: the host's crop region, in input pixels when the host has them.
    frameTags(r, 1, {});
    r->pParamsHolder->setValue(DIZCropUtils::kCropRegionHRKey, "8, 4, 48, 32");
    LogCapture hostCrop;
    ASSERT_EQ(fr::faceRestorePreProcess(r), 0);
    std::vector<LogLine> lines = hostCrop.take();
    EXPECT_EQ(linesAt(lines, "INFO", "cropRegion: left:8,top:4,width:48,height:32"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "cropRegion ltwh(8, 4, 48, 32)"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "ref frame index: 0"), 1u);
    // The first crop parameter is still set, so this also shows that the region in input pixels
    // wins when both are there.
    r->pParamsHolder->setValue(DIZCropUtils::kInputCropRegionKey, "10, 6, 60, 30");
    ASSERT_EQ(fr::faceRestorePreProcess(r), 0);
    EXPECT_EQ(linesAt(hostCrop.take(), "INFO", "cropRegion: left:10,top:6,width:60,height:30"), 1u);
    // An output of the crop's own aspect, or a crop or output without a height, leaves the crop
    // alone, even where the float ratio does not give the side back exactly.
    struct Same {
        const char* crop;
        int32_t cropWidth, cropHeight;
        const char* adjusted;
    };
    // 62 x 14 and 31 x 7 have the same aspect, as 62 x 7 and 14 x 31 are both 434. A side worked
    // out again through a rounded ratio could come out one pixel short, so equal aspects must
    // leave the crop as it is. The last two rows hold a height of 0, which cannot serve as a
    // divisor.
    for (const Same& row : {Same{"10, 6, 62, 14", 31, 7, "cropRegion after adjust ltwh(10, 6, 62, 14)"},
                            Same{"10, 6, 64, 7", 64, 7, "cropRegion after adjust ltwh(10, 6, 64, 7)"},
                            Same{"10, 6, 60, 30", 96, 0, "cropRegion after adjust ltwh(10, 6, 60, 30)"},
                            Same{"10, 6, 60, 0", 96, 32, "cropRegion after adjust ltwh(10, 6, 60, 0)"}}) {
        SCOPED_TRACE(row.crop);
        r->pParamsHolder->setValue(DIZCropUtils::kInputCropRegionKey, row.crop);
        r->pParamsHolder->set<int>("crop_width", row.cropWidth);
        r->pParamsHolder->set<int>("crop_height", row.cropHeight);
        ASSERT_EQ(fr::faceRestorePreProcess(r), 0);
        lines = hostCrop.take();
        EXPECT_EQ(linesAt(lines, "INFO", row.adjusted), 1u);
        // Shows that the row's output size was really in force, since a crop that stays unchanged
        // would not reveal it.
        EXPECT_EQ(linesAt(lines, "INFO",
                          "crop width: " + std::to_string(row.cropWidth) + ", height: " + std::to_string(row.cropHeight)),
                  1u);
    }
}

}  // namespace
