// The exported Vega detection against the stand-in Vega library: argument checks, the records
// handed to the library, the face records of a detection, roll folding, preview faces and the
// library's faults and missing entries.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "DIZMemTrace.h"
#include "DIZInterfaceLog.h"
#include "LogCapture.h"
#include "PointerText.h"
#include "TraceCounters.h"
#include "faceinfo/v0/FaceInfoFactory.h"
#include "faceinfo/v0/ffd/FaceSdkBinding.h"
#include "faceinfo/v1/skindetect/SkinDetectV3.h"
#include "faceinfo/v0/ffd/FaceSlotTable.h"
#include "faceinfo/v1/FaceInfoFactoryV1.h"
#include "vega_fixture.h"

using namespace facetest;

namespace {

// Shared state of the detection tests: a 320 x 240 frame, the two handles, and the caller's
// records that a detection fills. result points at faces, so both have to live as long as a call.
// config is not reset between calls, so preview settings made by one call carry over to the next
// one in the same test.
class VegaDetect : public VegaRoot {
protected:
    void SetUp() override {
        VegaRoot::SetUp();
        // Two faces: the second with an occluder over its top-left quarter.
        frame.face(40, 40, 100, 120);
        frame.face(180, 60, 260, 160);
        frame.occluder(180, 60, 220, 110);
    }
    // Binds the library and makes both handles for the tests that need a ready detector. An ASSERT
    // in a helper returns from the helper only, so after a failure here the calling test still
    // runs on with whatever handles it has.
    void create() {
        bind();
        ASSERT_EQ(VEGA_face_create_detector(&detectHandle, &attributeHandle, nullptr), 0);
        ASSERT_NE(detectHandle, 0u);
        ASSERT_NE(attributeHandle, 0u);
    }
    void TearDown() override {
        // Handles go before the base fixture is torn down. Tests that call bind() alone or keep
        // local handles leave detectHandle at 0 and skip this step.
        if (detectHandle != 0) VEGA_face_destroy_detector(detectHandle, attributeHandle, nullptr);
        VegaRoot::TearDown();
    }
    // Runs one detection on cleared records, so a value found afterwards comes from this call and
    // not from an earlier one. Tests that check what stays unwritten fill the records themselves
    // and call VEGA_face_detect directly.
    int detect(faceinfov1::img_info* image) {
        std::memset(faces, 0, sizeof(faces));
        std::memset(attrs, 0, sizeof(attrs));
        // The count starts at -7, which no detection can report, so a call that ends without
        // setting it can be told from one that found 0 faces.
        result = {-7, 0, faces};
        return VEGA_face_detect(detectHandle, attributeHandle, image, &config, &result, attrs);
    }
    Frame frame{320, 240};
    int32_t degrees = 0;
    uint64_t detectHandle = 0;
    uint64_t attributeHandle = 0;
    faceinfov1::FdConfig config{};
    FfdFace faces[kVegaMaxFaces];
    FaceAttrResult attrs[kVegaMaxFaces];
    FfdResultWithFaceNum result{};
};

// The lines of the Vega calls, in order.
std::vector<std::string> vegaLines(LogCapture& log) {
    // Lines under other tags are dropped. The capture is drained by reading: CreateAndDestroyLines
    // expects the attribute handle's "start!" line once in its first read and 0 times in the
    // second, so keep the returned vector when several checks need the same lines.
    std::vector<std::string> out;
    for (const LogLine& l : log.withTag("faceinfo_debug")) out.push_back(l.text);
    return out;
}

// Counts whole-line matches only; a line that merely contains the text does not count. Expected
// texts must therefore match to the last digit and blank.
size_t countLine(const std::vector<std::string>& lines, const std::string& text) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), text));
}

TEST_F(VegaDetect, ArgumentsAreCheckedBeforeTheLibrary) {
    faceinfov1::img_info image = imageOf(frame, &degrees);
    result = {0, 0, faces};
    {
        // Not bound: each call says so.
        LogCapture log;
        // The handles are 1, not 0, so the status can only come from the missing library and not
        // from the check for a zero handle.
        EXPECT_EQ(VEGA_face_detect(1, 1, &image, &config, &result, attrs), kVegaNotBound);
        uint64_t h = 0;
        EXPECT_EQ(VEGA_face_create_detector(&h, nullptr, nullptr), kVegaFailed);
        VEGA_face_destroy_detector(1, 1, nullptr);
        char version[100] = {};
        VEGA_face_get_version(version);
        // Comparing the whole vector fixes the number and order of lines too: one line for each of
        // the four calls. The version call has its own wording.
        EXPECT_EQ(vegaLines(log), (std::vector<std::string>{"g_vega_common_detect_lib is NULL!",
                                                            "g_vega_common_detect_lib is NULL!",
                                                            "g_vega_common_detect_lib is NULL!",
                                                            "g_vega_common_detect_lib or vega_common_get_version_t is null"}));
    }
    create();
    // Creation writes to the journal as well. Clearing it here lets the later check for an empty
    // journal show that none of the refused calls reached the library.
    standin_journal_clear(kVega);
    // Each copy has one side of 39 and leaves the other as it was, so either side alone has to be
    // enough for the refusal.
    faceinfov1::img_info narrow = image;
    narrow.width = 39;
    faceinfov1::img_info low = image;
    low.height = 39;
    struct Row {
        faceinfov1::img_info* image;
        bool config;
        bool result;
        uint64_t handle;
        int status;
        const char* line;
    } rows[] = {{nullptr, true, true, detectHandle, kVegaBadArgument, "detect image is null"},
                {&image, true, false, detectHandle, kVegaBadArgument, "detect result is null"},
                {&narrow, true, true, detectHandle, kVegaBadArgument, "detect image size too small"},
                {&low, true, true, detectHandle, kVegaBadArgument, "detect image size too small"},
                {&image, false, true, detectHandle, kVegaBadArgument, "pFdConfig is nullptr"},
                {&image, true, true, 0, kVegaNotBound, "face detect handle is 0"}};
    // Every row breaks a single argument and keeps the others valid, so the status and line belong
    // to that argument. A zero handle counts as "not bound", while the other five rows are bad
    // arguments.
    for (const Row& r : rows) {
        result = {-7, 0, faces};
        LogCapture log;
        EXPECT_EQ(VEGA_face_detect(r.handle, attributeHandle, r.image, r.config ? &config : nullptr,
                                   r.result ? &result : nullptr, attrs),
                  r.status);
        // An exact match of a one-element vector: a refused call logs its reason once and goes no
        // further.
        EXPECT_EQ(vegaLines(log), std::vector<std::string>{r.line});
    }
    EXPECT_TRUE(journal(kVega).empty());
    LogCapture log;
    // The library is bound here, yet a null handle pointer gives the same text as a missing
    // library. The status tells them apart: kVegaNotBound for the null pointer, kVegaFailed for
    // the unbound call above.
    EXPECT_EQ(VEGA_face_create_detector(nullptr, nullptr, nullptr), kVegaNotBound);
    VEGA_face_get_version(nullptr);
    EXPECT_EQ(vegaLines(log), (std::vector<std::string>{"g_vega_common_detect_lib is NULL!", "p_version_str is null"}));
}

TEST_F(VegaDetect, TwoFacesWithLandmarksAttributesAndTheLibraryRecords) {
    // The overrides touch face 1 only, so the two faces carry different attributes and a mix-up of
    // their entries would show. 41.9 is chosen to reveal how the age is cut to an integer.
    root.writeControl(kVega, R"({"attr1_gender": 0.75, "attr1_age": 41.9})");
    create();
    faceinfov1::img_info image = imageOf(frame, &degrees);
    const auto created = journal(kVega);
    EXPECT_EQ(countContaining(created, "vega_common_create_detector: size 784, detect "
                                       "/odm/etc/camera/Vega_Detect_CommonFace_BGR_PZ.model, track "
                                       "/odm/etc/camera/Vega_Track_FaceRect20cls_snap.model, align "
                                       "/odm/etc/camera/Vega_Align_occlusion_snap.model, attribute "
                                       "/odm/etc/camera/Vega_Attribute_Face_RGB.model, version 0x00020207"),
              1);
    EXPECT_EQ(countContaining(created, "vega_common_create_attribute_handle: size 784"), 1);
    EXPECT_EQ(countContaining(created, "vega_common_detect_set_threshold_for_detect(ptr, 0, 30)"), 1);
    standin_journal_clear(kVega);
    LogCapture log;
    ASSERT_EQ(detect(&image), 0);
    // Each face's attribute record, in the detection's form (no blank before race_black_score).
    EXPECT_EQ(countLine(vegaLines(log),
                        "age is 30.000000, gender_label is 0, gender_score is 0.250000, race_yellow_label is 0, "
                        "race_yellow_score is 0.500000, race_black_label is 1,race_black_score is 0.250000, "
                        "race_white_label is 2, race_white_score is 0.125000, race_brown_label is 3, "
                        "race_brown_score is 0.125000"),
              1u);
    const auto lines = journal(kVega);
    expectImageRecord(lines, "vega_common_detect: size 56, format 3, width {w}, height {h}, stride {s}, "
                             "orientation 0, words 999 998, preview -1",
                      {frame.width, frame.scanline, frame.stride, -1});  // the record's height is the scanline
    EXPECT_EQ(countContaining(lines, "vega_common_release_result(ptr)"), 1);
    // The release line in the journal shows that the call was made; the counter shows that no
    // result is still alive after it.
    EXPECT_EQ(standin_counter_get(kVega, "live_results"), 0);
    ASSERT_EQ(result.faceNum, 2);
    // Upright faces: the top grows by 1.3, the other sides by 1.1, from the library's rectangle.
    const FfdFace& a = faces[0];
    // The library's rectangle is (40, 40, 100, 120): centre (70, 80), half sides 30 and 40. Left
    // is 70 - 33 = 37, top 80 - 52 = 28, right 70 + 33 = 103 and bottom 80 + 44 = 124.
    EXPECT_EQ(a.left, 37);
    EXPECT_EQ(a.top, 28);
    EXPECT_EQ(a.right, 103);
    EXPECT_EQ(a.bottom, 124);
    EXPECT_EQ(a.ID, 100);
    EXPECT_EQ(a.veridOrien, 1);
    EXPECT_FLOAT_EQ(a.score, 0.95f);
    EXPECT_EQ(a.eye_dist, 20);
    EXPECT_EQ(faces[1].ID, 101);
    // Slot 82 holds point 87 of the grid; 71..81 carry no flag; the occluded points are 0.
    EXPECT_EQ(a.points[82].x, 40 + 3 * 60 / 18);
    // Point 87 sits in a grid of 17 columns: 87 % 17 + 1 = 3 and 87 / 17 + 1 = 6. Integer division
    // then gives x = 40 + 180 / 18 = 50 and y = 40 + 480 / 18 = 66.
    EXPECT_EQ(a.points[82].y, 40 + 6 * 80 / 18);
    for (int s = 71; s <= 81; ++s) EXPECT_EQ(a.points[s].flag, 0) << s;
    EXPECT_EQ(a.points[0].flag, 1);
    // A cleared flag does not mean an empty slot: slot 73 holds point 70, in column 3 as well, and
    // its coordinates are filled although its flag is 0.
    EXPECT_EQ(a.points[73].x, 40 + 3 * 60 / 18);
    const FfdFace& b = faces[1];
    // Point 0 of this face falls at (184, 65), within the occluder (180, 60, 220, 110). Point 67
    // falls at (255, 82), to the right of it.
    EXPECT_EQ(b.points[0].flag, 0);   // inside the occluder
    EXPECT_EQ(b.points[67].flag, 1);  // outside it
    for (int s : {68, 69, 70, 254, 255, 300, 511}) EXPECT_EQ(b.points[s].flag, 0) << s;
    // Attributes x 100; skin words stay 0.
    EXPECT_EQ(attrs[0].age, 30);
    EXPECT_EQ(attrs[0].gender, 25);
    EXPECT_EQ(attrs[0].yellow, 50);
    EXPECT_EQ(attrs[0].black, 25);
    // 0.125 x 100 is 12.5 and is stored as 12: the scores are truncated, not rounded.
    EXPECT_EQ(attrs[0].white, 12);
    EXPECT_EQ(attrs[0].brown, 12);
    // Face 1 takes the overrides: 0.75 becomes 75. The age is not scaled, and 41.9 is cut to 41.
    EXPECT_EQ(attrs[1].gender, 75);
    EXPECT_EQ(attrs[1].age, 41);
    EXPECT_EQ(attrs[1].skinLuma, 0);
    EXPECT_EQ(attrs[1].skin_u, 0);
    // The detection writes these ten words into the caller's config. They are compared as one
    // block, so their order matters as much as their values.
    const uint32_t words[10] = {294, 71, 40, 4, 10, 48, 2, 13, 32, 28};
    EXPECT_EQ(std::memcmp(config.layoutWords, words, sizeof(words)), 0);
    EXPECT_EQ(config.isDetectIndependent, 0);
}

// Slot runs as landmark ranges, up or down as written (first and last of each); -1: no landmark.
TEST_F(VegaDetect, EverySlotFollowsTheLandmarkTable) {
    // A run may count downwards: in {82, 90, 87, 79} slot 82 takes point 87, slot 84 point 85 and
    // slot 90 point 79. In runs with -1 the expected zeros may be left from the clearing in
    // detect(); this test cannot tell that from a written 0.
    const struct {
        int firstSlot, lastSlot, firstPoint, lastPoint;
        bool flagged;
    } runs[] = {{0, 67, 0, 67, true},        {71, 81, 68, 78, false},     {82, 90, 87, 79, true},
                {91, 101, 98, 88, true},     {102, 114, 99, 111, true},   {115, 119, 115, 119, true},
                {120, 124, 129, 125, true},  {125, 172, 135, 182, true},  {173, 175, -1, -1, false},
                {176, 176, 183, 183, true},  {177, 179, -1, -1, false},   {180, 180, 184, 184, true},
                {181, 185, 120, 124, true},  {186, 188, 112, 114, true},  {189, 193, 134, 130, true},
                {194, 212, 185, 203, true},  {213, 225, 216, 204, true},  {226, 238, 217, 229, true},
                {239, 253, 244, 230, true},  {256, 295, 245, 284, true}};
    create();
    faceinfov1::img_info image = imageOf(frame, &degrees);
    ASSERT_EQ(detect(&image), 0);
    ASSERT_GE(result.faceNum, 1);
    const FfdFace& f = faces[0];  // (40, 40, 100, 120), nothing occluded
    // Counts the slots visited, so that a run dropped from the table or shortened by mistake fails
    // the test instead of silently checking less.
    int covered = 0;
    for (const auto& run : runs) {
        // Direction comes from the order of the end points. A run of a single slot, such as {176,
        // 176, 183, 183}, gets step 1 and uses it only with a distance of 0.
        const int step = run.lastPoint >= run.firstPoint ? 1 : -1;
        for (int slot = run.firstSlot; slot <= run.lastSlot; ++slot, ++covered) {
            SCOPED_TRACE(slot);
            const int p = run.firstPoint < 0 ? -1 : run.firstPoint + step * (slot - run.firstSlot);
            EXPECT_EQ(f.points[slot].x, p < 0 ? 0 : 40 + (p % 17 + 1) * 60 / 18);
            EXPECT_EQ(f.points[slot].y, p < 0 ? 0 : 40 + (p / 17 + 1) * 80 / 18);
            EXPECT_EQ(f.points[slot].flag, run.flagged ? 1 : 0);
        }
    }
    EXPECT_EQ(covered, 296 - 5);  // 68-70 and 254-255 take no landmark
}

TEST_F(VegaDetect, OnlyTheListedFieldsOfTheCallersRecordsAreWritten) {
    create();
    // Records are filled with 0xA5 beforehand, so a 32-bit field that was not written reads as
    // kPattern and a single byte as kFill. Zero would not do as a fill, since many fields are
    // legitimately set to 0.
    constexpr uint8_t kFill = 0xA5;
    constexpr int32_t kPattern = static_cast<int32_t>(0xA5A5A5A5u);
    std::vector<uint8_t> untouched(sizeof(FfdFace), kFill);
    // The second row stops the walk at object 1. One record is then written, and record 1 has to
    // stay untouched even though the library found a face for it.
    struct Row {
        const char* control;
        int32_t faceNum;
    } rows[] = {{"{}", 2}, {R"({"nonface_at": 1})", 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.control);
        root.writeControl(kVega, r.control);
        faceinfov1::img_info image = imageOf(frame, &degrees);
        // detect() would zero the records and wipe the fill, so this test prepares them and makes
        // the call itself.
        std::memset(faces, kFill, sizeof(faces));
        std::memset(attrs, kFill, sizeof(attrs));
        result = {-7, 0, faces};
        ASSERT_EQ(VEGA_face_detect(detectHandle, attributeHandle, &image, &config, &result, attrs), 0);
        ASSERT_EQ(result.faceNum, r.faceNum);
        for (int i = 0; i < r.faceNum; ++i) {
            SCOPED_TRACE(i);
            const FfdFace& f = faces[i];
            EXPECT_NE(f.ID, kPattern);
            // Every slot's flag is cleared; slots 68-70, 254, 255 and the tail keep their points;
            // the bytes after each flag are never written.
            for (int s = 0; s < kFfdPointSlots; ++s) {
                const FfdPoint& p = f.points[s];
                // Checked for all slots, including those without a landmark: the flag is cleared
                // or set everywhere, while the coordinates of unnamed slots keep the fill.
                EXPECT_NE(p.flag, kFill) << s;
                for (uint8_t b : p.reserved) EXPECT_EQ(b, kFill) << s;
                const bool unnamed = (s >= 68 && s <= 70) || s == 254 || s == 255 || s >= kFaceLandmarkSlots;
                if (unnamed) {
                    EXPECT_EQ(p.x, kPattern) << s;
                    EXPECT_EQ(p.y, kPattern) << s;
                    EXPECT_EQ(p.flag, 0) << s;
                }
            }
            // Attributes: age, gender and the four race scores only.
            const auto* words = reinterpret_cast<const int32_t*>(&attrs[i]);
            // The attribute entry is read as 32 words. Words 0, 1 and 20 to 23 are the ones a
            // detection may change; the rest belong to the caller.
            for (int k = 0; k < 32; ++k) {
                const bool listed = k == 0 || k == 1 || (k >= 20 && k <= 23);
                // Works both ways: a listed word that kept the fill fails, and so does an unlisted
                // word that lost it.
                EXPECT_EQ(words[k] == kPattern, !listed) << k;
            }
        }
        // Records past the reported count must match the fill byte for byte, padding included.
        for (int i = r.faceNum; i < kVegaMaxFaces; ++i)
            EXPECT_EQ(std::memcmp(&faces[i], untouched.data(), sizeof(FfdFace)), 0) << i;
    }
}

TEST_F(VegaDetect, RollFoldsIntoQuarterTurns) {
    // Whole quarter turns move from the roll into the orientation, which is 1, 2, 4 or 8 for 0 to
    // 3 turns. Roll 100 leaves 10 and one turn, so 2; roll -100 leaves -10 and one turn back, so
    // 8. The image's own turn is added and wraps: 270 degrees are 3 turns, and one more from roll
    // 100 makes 4, which is 0 again, so 1.
    struct Row {
        int32_t degrees;
        double roll;
        float wantRoll;
        int32_t orientation;
    } rows[] = {{0, 100, 10, 2}, {0, -100, -10, 8}, {0, 30, 30, 1}, {45, 0, 0, 1},
                {90, 0, 0, 2},  {270, 100, 10, 1}, {180, 200, 20, 1}, {0, 44.5, 44.5f, 1}};
    create();
    for (const Row& r : rows) {
        // The control is rewritten between calls on the same handles, so a new roll takes effect
        // without creating the detector again.
        root.writeControl(kVega, "{\"face0_roll\": " + std::to_string(r.roll) + "}");
        degrees = r.degrees;
        faceinfov1::img_info image = imageOf(frame, &degrees);
        ASSERT_EQ(detect(&image), 0);
        ASSERT_GE(result.faceNum, 1);
        EXPECT_FLOAT_EQ(faces[0].roll, r.wantRoll) << r.degrees << " " << r.roll;
        EXPECT_EQ(faces[0].veridOrien, r.orientation) << r.degrees << " " << r.roll;
    }
    // A null orientation reads as 0 degrees.
    root.writeControl(kVega, "{}");
    faceinfov1::img_info image = imageOf(frame, nullptr);
    ASSERT_EQ(detect(&image), 0);
    EXPECT_EQ(faces[0].veridOrien, 1);
    // Code 1: the left side grows by 1.3; right reaching past the image is held at width - 1.
    EXPECT_EQ(faceinfo::vegaOrientationCode(90), 1);
    // Inside the image: centre (100, 70), half sides 35 and 25; the side of the code grows by 1.3,
    // the others by 1.1, truncated.
    struct Grown {
        // With half sides 35 and 25, a factor of 1.1 gives 38.5 and 27.5, and 1.3 gives 45.5 and
        // 32.5. Code 0 raises the top to 70 - 32.5 = 37.5, stored as 37; code 1 moves the left
        // side to 54, code 2 the bottom to 102 and code 3 the right side to 145.
        int32_t code;
        int32_t left, top, right, bottom;
    } grown[] = {{0, 61, 37, 138, 97}, {1, 54, 42, 138, 97}, {2, 61, 42, 138, 102}, {3, 61, 42, 145, 97}};
    // In the order left, top, right, bottom. The rectangle is far enough from the borders of 320 x
    // 240 that no grown side is clamped.
    const float inside[4] = {65, 45, 135, 95};
    for (const Grown& g : grown) {
        FfdFace e{};
        faceinfo::vegaEnlargeRect(inside, g.code, 320, 240, &e);
        EXPECT_EQ(e.left, g.left) << g.code;
        EXPECT_EQ(e.top, g.top) << g.code;
        EXPECT_EQ(e.right, g.right) << g.code;
        EXPECT_EQ(e.bottom, g.bottom) << g.code;
    }
    FfdFace f{};
    // Centre (155, 130), half sides 175 and 120. Grown for code 1, the sides fall at -72.5, -2,
    // 347.5 and 262, so all four leave the image and are held at 0, 0, 319 and 239.
    const float rect[4] = {-20, 10, 330, 250};
    faceinfo::vegaEnlargeRect(rect, 1, 320, 240, &f);
    EXPECT_EQ(f.left, 0);
    EXPECT_EQ(f.top, 0);
    EXPECT_EQ(f.right, 319);
    EXPECT_EQ(f.bottom, 239);
}

TEST_F(VegaDetect, PreviewFacesReachTheLibraryOnlyForOneToThree) {
    create();
    // Ten entries, more than the largest count used below, so the row with 4 faces is refused for
    // its count and not for lack of data.
    faceinfov1::vega_face_t preview[10] = {};
    for (auto& p : preview) {
        p.left = 40;
        p.top = 40;
        p.right = 100;
        p.bottom = 120;
        // This age does not show up in the expected lines: they read 30, because the attributes
        // logged for a preview face are those the library reports for the converted result.
        p.age = 33;
    }
    // config holds just the address, so pre and preview must outlive the detect() calls. The rows
    // change the count through this same object.
    faceinfov1::PreFaceInfo pre{1, preview};
    config.mPreFaceInfo = &pre;
    // Preview faces are handed over for 1 to 3 faces, outside group photos, and when detection is
    // not forced. The last three rows keep a valid count of 2 and vary the other two conditions:
    // group 1 or forced 2 refuses them, forced 1 does not.
    struct Row {
        int32_t count;
        uint8_t group;
        int32_t forced;
        bool handed;
    } rows[] = {{1, 0, -1, true}, {3, 0, -1, true}, {4, 0, -1, false}, {0, 0, -1, false},
                {2, 1, -1, false}, {2, 0, 2, false}, {2, 0, 1, true}};
    for (const Row& r : rows) {
        pre.mPreFaceNum = r.count;
        config.isGroupPhoto = r.group;
        config.forcedDetection = r.forced;
        faceinfov1::img_info image = imageOf(frame, &degrees);
        standin_journal_clear(kVega);
        LogCapture log;
        ASSERT_EQ(detect(&image), 0);
        const auto lines = journal(kVega);
        EXPECT_EQ(countContaining(lines, "vega_face_to_vega_common_result: face "), r.handed ? r.count : 0);
        // The detection's own journal line shows what it was given: the number of preview faces,
        // or -1 when it starts without any.
        EXPECT_EQ(countContaining(lines, r.handed ? "preview " + std::to_string(r.count) : "preview -1"), 1);
        const std::vector<std::string> texts = vegaLines(log);
        // Otherwise the detector starts from an empty result and says why, with the entry's address.
        const std::string force = "vega_common_detect_t set FORCE_DETECT, isGroupPhoto " + std::to_string(r.group) +
                                  ", isForcedDetection " + std::to_string(r.forced) + ", preFaceNum: " +
                                  std::to_string(r.count) + ", vega_face_to_vega_common_result: " +
                                  pointerText(dlsym(g_vega_common_detect_lib->handle, "vega_face_to_vega_common_result"));
        EXPECT_EQ(countLine(texts, force), r.handed ? 0u : 1u) << r.count;
        // The converted faces are logged between their two lines.
        const auto start = std::find(texts.begin(), texts.end(), "==========read preFaceInfo start===========");
        const auto end = std::find(texts.begin(), texts.end(), "==========read preFaceInfo end===========");
        EXPECT_EQ(start != texts.end(), r.handed) << r.count;
        EXPECT_EQ(end != texts.end(), r.handed) << r.count;
        // Both markers are tested again because the EXPECTs above do not stop the test. Counting
        // from a missing marker would run over an invalid range.
        if (r.handed && start != texts.end() && end != texts.end()) {
            EXPECT_EQ(std::count_if(start, end, [](const std::string& t) { return t.rfind("object id: ", 0) == 0; }),
                      r.count);
            // The preview form of the attribute line: a blank before race_black_score.
            EXPECT_EQ(std::count(start, end,
                                 "age is 30.000000, gender_label is 0, gender_score is 0.250000, race_yellow_label is "
                                 "0, race_yellow_score is 0.500000, race_black_label is 1, race_black_score is "
                                 "0.250000, race_white_label is 2, race_white_score is 0.125000, race_brown_label is "
                                 "3, race_brown_score is 0.125000"),
                      r.count);
        }
        // The count is that of the captured frame, whether or not preview faces were handed over.
        // The converted preview result has to be released as well, or the live counter would stay
        // above 0.
        EXPECT_EQ(result.faceNum, 2);
        EXPECT_EQ(standin_counter_get(kVega, "live_results"), 0);
    }
}

TEST_F(VegaDetect, LibraryFaultsKeepTheRecordsWritten) {
    create();
    // Taken after create(), so memory that the detector itself may hold is part of the baseline
    // and just what a call leaves behind counts.
    const size_t held = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    // Status -10006 from the attribute or angle query is tolerated and the walk goes on; other
    // failures of the same queries end the call with their status. The limit of 2280 bytes is 285
    // points of 8 bytes, and the slot table uses points 0 to 284. With 40 objects the log says 40,
    // but 30 records are returned.
    struct Row {
        const char* control;
        int status;
        int faceNum;
        const char* line;
        bool split = false;  // the chroma plane apart from the luma plane
    } rows[] = {
        {R"({"nonface_at": 0})", 0, 0, "face[0] not human face!"},
        {R"({"points_cnt": 284})", 0, 0, "vega_common_ret_get_object_points_cnt, points_cnt: 284"},
        {R"({"points_buf": 0})", -1, 0, "points.buf_size error, buf_size 0!"},
        {R"({"points_buf": 2279})", 0, 0, "points.buf_size 2279 below 2280, face[0] skipped"},
        {R"({"null_points_buf": 1})", 0, 0, "points data is null points.buf: (nil), occlusions: 0x"},
        {R"({"status": {"vega_common_ret_get_face_attribute": -10006}})", 0, 2, "face[1] has no attributes"},
        {R"({"status": {"vega_common_ret_get_face_euler_angle": -10006}})", 0, 2, "yaw is 0.000000"},
        {R"({"object_count": 40})", 0, 30, "verid faces Count: 40"},
        {R"({"status": {"vega_common_ret_get_object_rect": -3}})", -3, 0,
         "vega_common_ret_get_object_rect failed, ret: -3"},
        {R"({"status": {"vega_common_ret_get_object_at": -4}})", -4, 0, "vega_common_ret_get_object_at failed, ret: -4"},
        {R"({"status": {"vega_common_ret_get_object_evaluation": -7}})", -7, 0,
         "vega_common_ret_get_object_evaluation failed, ret: -7"},
        {R"({"status": {"vega_common_ret_get_object_points_buf_size": -11}})", -11, 0,
         "vega_common_ret_get_object_points_buf_size failed, ret: -11"},
        {R"({"status": {"vega_common_ret_get_object_occlusions": -5}})", -5, 0,
         "vega_common_ret_get_object_occlusions failed, ret: -5"},
        {R"({"status": {"vega_common_detect": -9}})", -9, 0, "vega_common_detect_t yuv failed, ret: -9"},
        {R"({"status": {"vega_common_attribute_detect": -8}})", -8, 0,
         "vega_common_attribute_detect_t yuv failed, ret: -8"},
        {R"({"status": {"vega_common_ret_get_flag": -2}})", -2, 0, "vega_common_ret_get_flag_t failed, ret: -2"},
        {R"({"status": {"vega_common_detect": -9}})", -9, 0, "vega_common_detect_t y uv failed, ret: -9", true},
        {R"({"status": {"vega_common_attribute_detect": -8}})", -8, 0,
         "vega_common_attribute_detect_t y uv failed, ret: -8", true},
        {R"({"status": {"vega_common_ret_get_objects_cnt": -6}})", -6, 0,
         "vega_common_ret_get_objects_cnt_t failed, ret: -6"},
        {R"({"status": {"vega_common_ret_get_face_attribute": -14}})", -14, 0,
         "vega_common_ret_get_face_attribute failed, ret: -14"},
        {R"({"status": {"vega_common_ret_get_face_euler_angle": -13}})", -13, 0,
         "vega_common_ret_get_face_euler_angle failed, ret: -13"},
        {R"({"status": {"vega_common_ret_get_object_points_cnt": -15}})", -15, 0,
         "vega_common_ret_get_object_points_cnt failed, ret: -15"},
        {R"({"status": {"vega_common_ret_get_object_points": -12}})", -12, 0,
         "vega_common_ret_get_object_points failed, ret: -12"},
    };
    // A copy of the chroma plane in its own buffer. Pointing planeUV at it takes the path for
    // separate planes, whose failure lines say "y uv" instead of "yuv".
    std::vector<uint8_t> chroma(frame.chroma(), frame.chroma() + frame.stride * frame.scanline / 2);
    for (const Row& r : rows) {
        root.writeControl(kVega, r.control);
        faceinfov1::img_info image = imageOf(frame, &degrees);
        if (r.split) image.planeUV = chroma.data();
        LogCapture log;
        EXPECT_EQ(detect(&image), r.status) << r.control;
        EXPECT_EQ(result.faceNum, r.status == 0 || r.faceNum > 0 ? r.faceNum : result.faceNum) << r.control;
        // A call that fails before any face is kept may leave the count at the -7 set by detect()
        // or set it to 0; both are accepted, a positive count is not.
        if (r.status != 0 && r.faceNum == 0) EXPECT_LE(result.faceNum, 0) << r.control;
        bool seen = false;
        // A substring search, because some lines go on with values that vary, such as the address
        // after "occlusions: 0x".
        for (const LogLine& l : log.take()) seen = seen || l.text.find(r.line) != std::string::npos;
        EXPECT_TRUE(seen) << r.line;
        // Every way out of the call has to release the library's result and the buffers it
        // allocated. A row that skips one of them fails here or in the next check.
        EXPECT_EQ(standin_counter_get(kVega, "live_results"), 0) << r.control;
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, held) << r.control;
    }
    // A non-face object ends the walk with 0: the face before it stays, the one after it is not read.
    root.writeControl(kVega, R"({"nonface_at": 1})");
    faceinfov1::img_info image = imageOf(frame, &degrees);
    ASSERT_EQ(detect(&image), 0);
    EXPECT_EQ(result.faceNum, 1);
    EXPECT_EQ(faces[0].ID, 100);
    root.writeControl(kVega, R"({"nonface_at": 0})");
    image = imageOf(frame, &degrees);
    ASSERT_EQ(detect(&image), 0);
    EXPECT_EQ(result.faceNum, 0);
    // Faces whose attributes are not ready keep their records; their attribute entries stay as they were.
    root.writeControl(kVega, R"({"status": {"vega_common_ret_get_face_attribute": -10006}})");
    image = imageOf(frame, &degrees);
    // Filled with 0x5a and passed to the library call directly, since detect() would clear the
    // entries. A word that was left alone reads 0x5a5a5a5a.
    std::memset(attrs, 0x5a, sizeof(attrs));
    ASSERT_EQ(VEGA_face_detect(detectHandle, attributeHandle, &image, &config, &result, attrs), 0);
    EXPECT_EQ(result.faceNum, 2);
    EXPECT_EQ(faces[0].ID, 100);
    EXPECT_EQ(faces[1].ID, 101);
    EXPECT_NE(faces[1].score, 0.0f);
    EXPECT_EQ(attrs[0].age, 0x5a5a5a5a);
    EXPECT_EQ(attrs[1].gender, 0x5a5a5a5a);
}

TEST_F(VegaDetect, SplitPlanesGiveAMergedCopyAndTheSameFaces) {
    create();
    const size_t held = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    faceinfov1::img_info image = imageOf(frame, &degrees);
    ASSERT_EQ(detect(&image), 0);
    // detect() clears faces before each run, so the first run's records must be copied out before
    // the second.
    FfdFace first[2];
    std::memcpy(first, faces, sizeof(first));
    std::vector<uint8_t> chroma(frame.chroma(), frame.chroma() + frame.stride * frame.scanline / 2);
    image.planeUV = chroma.data();
    ASSERT_EQ(detect(&image), 0);
    ASSERT_EQ(result.faceNum, 2);
    // A byte comparison is valid here because both runs start from zeroed records, so unwritten
    // bytes and padding are equal.
    EXPECT_EQ(std::memcmp(first, faces, sizeof(first)), 0);
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, held);
}

TEST_F(VegaDetect, NoObjectsStillWritesTheWordsAndReleases) {
    create();
    // A frame without any face drawn. The library still returns a result, which has to be released
    // like any other.
    Frame empty(320, 240);
    faceinfov1::img_info image = imageOf(empty, &degrees);
    ASSERT_EQ(detect(&image), 0);
    EXPECT_EQ(result.faceNum, 0);
    // The layout words do not depend on finding a face: the first and the last are checked after a
    // detection with none.
    EXPECT_EQ(config.layoutWords[0], 294u);
    EXPECT_EQ(config.layoutWords[9], 28u);
    EXPECT_EQ(standin_counter_get(kVega, "live_results"), 0);
    // One byte longer than the 100 that the other test passes, so a write past the hundredth byte
    // would destroy the 0x55 at the end.
    char version[101];
    std::memset(version, 0x55, sizeof(version));
    // Ends the string inside the buffer whatever the call does, because this byte is not one that
    // the call writes.
    version[99] = 0;
    VEGA_face_get_version(version);
    EXPECT_STREQ(version, "vega_common 3.2.1");
    // The version text has 17 characters, so a zero at 50 shows that the remainder is padded with
    // zeros and not just ended by one.
    EXPECT_EQ(version[50], 0);
    EXPECT_EQ(version[100], 0x55);
    // The first 99 bytes only: the hundredth stays as the caller left it.
    version[99] = 0x55;
    VEGA_face_get_version(version);
    EXPECT_EQ(version[98], 0);
    EXPECT_EQ(version[99], 0x55);
}

// A failing query over the converted preview faces only logs; the same query fails the walk after it.
TEST_F(VegaDetect, PreviewQueriesThatFailOnlyLog) {
    create();
    faceinfov1::vega_face_t preview[1] = {};
    preview[0] = {};
    faceinfov1::PreFaceInfo pre{1, preview};
    config.mPreFaceInfo = &pre;
    // The count differs because of the wording. For the object count the capture walk logs a name
    // ending in "_t", so this exact text comes from the preview walk alone; for the object query
    // both walks log the same text, which makes 2.
    struct Row {
        const char* control;
        int status;
        const char* line;
        size_t count;  // the preview walk's line and, for the object query, the capture walk's
    } rows[] = {{R"({"status": {"vega_common_ret_get_objects_cnt": -6}})", -6,
                 "vega_common_ret_get_objects_cnt failed, ret: -6", 1},
                {R"({"status": {"vega_common_ret_get_object_at": -4}})", -4, "vega_common_ret_get_object_at failed, ret: -4", 2}};
    for (const Row& r : rows) {
        root.writeControl(kVega, r.control);
        faceinfov1::img_info image = imageOf(frame, &degrees);
        LogCapture log;
        EXPECT_EQ(detect(&image), r.status) << r.control;
        const std::vector<std::string> texts = vegaLines(log);
        EXPECT_EQ(countLine(texts, r.line), r.count) << r.control;
        // The closing marker still comes after a failed query, so the preview walk finishes and
        // the detection goes on from there.
        EXPECT_EQ(countLine(texts, "==========read preFaceInfo end==========="), 1u) << r.control;
    }
}

// The points and occlusion buffers and the merged copy come from the tracked allocator: a refusal
// ends the call with -1 and holds nothing.
TEST_F(VegaDetect, AllocationRefusalsEndTheCall) {
    create();
    const size_t held = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    std::vector<uint8_t> chroma(frame.chroma(), frame.chroma() + frame.stride * frame.scanline / 2);
    // nth follows the order of allocations in a call. With adjoining planes no merged copy is
    // made, so the points buffer comes first and the occlusions second; with separate planes the
    // merged copy is the first.
    struct Row {
        bool split;
        int nth;
        const char* line;
    } rows[] = {{false, 1, "points.buf is NULL,failed!!!"},
                {false, 2, "occlusions is NULL, MEM MALLOC failed!!!"},
                {true, 1, "mergedImage is NULL!"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        faceinfov1::img_info image = imageOf(frame, &degrees);
        if (r.split) image.planeUV = chroma.data();
        LogCapture log;
        // Armed last, right before the call, so that building the image or the capture cannot use
        // up the count. It is cleared straight after, before the checks allocate anything.
        DIZMemTrace::failNthAllocation(r.nth, DIZMemTrace::Kind::Native);
        EXPECT_EQ(detect(&image), -1);
        DIZMemTrace::clearFaults();
        EXPECT_EQ(countLine(vegaLines(log), r.line), 1u);
        // The second row matters most: when the occlusions are refused, the points buffer already
        // exists and has to be freed on the way out.
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, held);
        EXPECT_EQ(standin_counter_get(kVega, "live_results"), 0);
    }
}

// One face's walk, line by line: a face rolled by 100 degrees in an image turned by 90.
TEST_F(VegaDetect, TheLinesOfOneFace) {
    // Replaces the frame with two faces from SetUp, so that the log holds the walk of a single
    // face.
    frame = Frame(320, 240);
    frame.face(40, 40, 100, 120);
    root.writeControl(kVega, R"({"face0_yaw": 5, "face0_pitch": -2.5, "face0_roll": 100})");
    create();
    degrees = 90;
    faceinfov1::img_info image = imageOf(frame, &degrees);
    LogCapture log;
    ASSERT_EQ(detect(&image), 0);
    const std::vector<std::string> texts = vegaLines(log);
    const std::vector<std::string> head = {"detect degree: 90", "isDetectIndependent flag is: 0", "verid faces Count: 1"};
    for (size_t i = 0; i < head.size(); ++i) EXPECT_EQ(countLine(texts, head[i]), 1u) << head[i];
    // The walk starts at the object's line. What comes before it is checked by count alone, while
    // from here to the end of the log the lines must match exactly.
    const auto first = std::find(texts.begin(), texts.end(),
                                 "object id: 100, type: 4, score: 0.950000, rect: [40.000000 40.000000 100.000000 "
                                 "120.000000]");
    ASSERT_NE(first, texts.end());
    const std::vector<std::string> walk(first, texts.end());
    // Any line added, dropped or moved in the walk breaks this comparison. The image's 90 degrees
    // give code 1 and orientation 2; roll 100 folds to 10 and adds a turn, giving code 2 and
    // orientation 4, while tmpRoll keeps 100 on both lines. The scale line shows 0.3 in second
    // place even though the bottom is the side that grows here.
    EXPECT_EQ(walk, (std::vector<std::string>{
                        "object id: 100, type: 4, score: 0.950000, rect: [40.000000 40.000000 100.000000 120.000000]",
                        "main object evaluation score: 0.900000",
                        "age is 30.000000, gender_label is 0, gender_score is 0.250000, race_yellow_label is 0, "
                        "race_yellow_score is 0.500000, race_black_label is 1,race_black_score is 0.250000, "
                        "race_white_label is 2, race_white_score is 0.125000, race_brown_label is 3, "
                        "race_brown_score is 0.125000",
                        "yaw is 5.000000, pitch is -2.500000, roll is 100.000000",
                        "eye_dist is 20.000000",
                        "1-pose.roll: 100.000000, tmpRoll: 100, vageOrien: 1, veridOrien: 2",
                        "2-pose.roll: 10.000000, tmpRoll: 100, vageOrien: 2, veridOrien: 4",
                        "rect left/top/right/bottom: 40.000000, 40.000000, 100.000000, 120.000000",
                        "scale left/top/right/bottom: 0.100000, 0.300000, 0.100000, 0.100000"}));
    ASSERT_EQ(result.faceNum, 1);
    // Code 2: the bottom grows by 1.3.
    EXPECT_EQ(faces[0].left, 37);
    // Centre (70, 80) with half height 40: the top grows by 1.1 to 80 - 44 = 36, the bottom by 1.3
    // to 80 + 52 = 132.
    EXPECT_EQ(faces[0].top, 36);
    EXPECT_EQ(faces[0].right, 103);
    EXPECT_EQ(faces[0].bottom, 132);
    EXPECT_EQ(faces[0].veridOrien, 4);
    EXPECT_FLOAT_EQ(faces[0].yaw, 5.0f);
    EXPECT_FLOAT_EQ(faces[0].pitch, -2.5f);
}

// Creation and destruction: the steps' lines, with and without an attribute handle.
TEST_F(VegaDetect, CreateAndDestroyLines) {
    // bind() instead of create(): this test makes and destroys its own handles, and the fixture's
    // stay 0, so TearDown does not destroy anything a second time.
    bind();
    LogCapture log;
    uint64_t d = 0, at = 0;
    ASSERT_EQ(VEGA_face_create_detector(&d, &at, nullptr), 0);
    standin_journal_clear(kVega);
    VEGA_face_destroy_detector(d, at, nullptr);
    const auto destroyed = journal(kVega);
    for (const char* call : {"vega_common_destroy_detector(ptr)", "vega_common_destroy_attribute_handle(ptr)",
                             "vega_common_release_permanent_resources(1)"})
        EXPECT_EQ(countContaining(destroyed, call), 1) << call;
    std::vector<std::string> texts = vegaLines(log);
    // Position of a line in texts, or texts.size() if it is missing. It captures texts by
    // reference and so follows later assignments to it.
    auto at_ = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) - texts.begin(); };
    // Listed in the order in which the lines must come. Creation sets up the detector, then the
    // attribute handle, then the threshold; destruction follows the same order and releases the
    // permanent resources last.
    const char* order[] = {"vega common resize image to 1280W",
                           "vega_common_create_detector_t start!",
                           "vega_common_create_detector_t result: 0",
                           "vega_common_create_attribute_handle_t start!",
                           "vega_common_create_attribute_handle_t result: 0",
                           "vega_common_detect_set_threshold_for_detect_t start!",
                           "vega_common_detect_set_threshold_for_detect_t result: 0",
                           "vega_common_destroy_detector detectHandle!",
                           "vega_common_destroy_detector attributeHandle!",
                           "vega_common_release_permanent_resources set true, Result: 0"};
    for (size_t i = 0; i < std::size(order); ++i) {
        EXPECT_EQ(countLine(texts, order[i]), 1u) << order[i];
        // Comparing neighbours is enough to fix the whole order, because each line has been
        // counted exactly once.
        if (i > 0) EXPECT_LT(at_(order[i - 1]), at_(order[i])) << order[i];
    }
    EXPECT_EQ(countLine(texts, "vega_common_create_attribute_handle_t error, attributeHandle is nullptr!"), 0u);
    // Without an attribute handle: said, and the detector is still made; only it is destroyed.
    d = 0;
    ASSERT_EQ(VEGA_face_create_detector(&d, nullptr, nullptr), 0);
    ASSERT_NE(d, 0u);
    faceinfov1::img_info image = imageOf(frame, &degrees);
    result = {-7, 0, faces};
    // An attribute handle of 0 is not an error for a detection: the faces are still returned with
    // status 0, and the log notes the missing handle.
    EXPECT_EQ(VEGA_face_detect(d, 0, &image, &config, &result, attrs), 0);
    EXPECT_EQ(result.faceNum, 2);
    VEGA_face_destroy_detector(d, 0, nullptr);
    texts = vegaLines(log);
    EXPECT_EQ(countLine(texts, "vega_common_create_attribute_handle_t error, attributeHandle is nullptr!"), 1u);
    EXPECT_EQ(countLine(texts, "vega_common_create_attribute_handle_t start!"), 0u);
    EXPECT_EQ(countLine(texts, "attr detect handle is 0"), 1u);
    EXPECT_EQ(countLine(texts, "vega_common_destroy_detector detectHandle!"), 1u);
    EXPECT_EQ(countLine(texts, "vega_common_destroy_detector attributeHandle!"), 0u);
    // A failed creation is returned; the attribute handle and the threshold are still asked for.
    root.writeControl(kVega, R"({"status": {"vega_common_create_detector": -7}})");
    standin_journal_clear(kVega);
    d = at = 0;
    EXPECT_EQ(VEGA_face_create_detector(&d, &at, nullptr), -7);
    const auto failed = journal(kVega);
    // The detector's failure is what the call returns, but it does not cut the sequence short: the
    // later steps succeed and do not hide the -7.
    EXPECT_EQ(countContaining(failed, "vega_common_create_attribute_handle: size 784"), 1);
    EXPECT_EQ(countContaining(failed, "vega_common_detect_set_threshold_for_detect("), 1);
    texts = vegaLines(log);
    EXPECT_EQ(countLine(texts, "vega_common_create_detector_t result: -7"), 1u);
    EXPECT_EQ(countLine(texts, "vega_common_create_attribute_handle_t result: 0"), 1u);
    // The attribute handle was made although the detector was not, so it still has to be given
    // back.
    VEGA_face_destroy_detector(d, at, nullptr);
}

TEST_F(VegaDetect, VariantsWithoutOptionalEntries) {
    struct Row {
        const char* variant;
        int status;
        int32_t independent;
        const char* line;
        const char* absent;  // a line that does not come (null: none)
    } rows[] = {{"vega-no-flag-release-convert", 0, 1, "vega_common_ret_get_flag_t is nullptr", nullptr},
                {"vega-no-flag-release-convert", 0, 1, "vega_common_release_permanent_resources is null", nullptr},
                {"vega-no-eye-dist", kVegaFailed, 0, "vega_common_ret_get_face_eye_dist failed, ret: -10001",
                 "vega_common_release_permanent_resources is null"},
                {"vega-no-threshold", 0, 0, "isDetectIndependent flag is: 0",
                 "vega_common_detect_set_threshold_for_detect_t start!"}};
    // Each row loads a different build of the library from its own root. config is shared by the
    // rows, so the 0 expected after a row with 1 also shows that the flag is written anew by each
    // call.
    for (const Row& r : rows) {
        FaceRoot other;
        writeVegaModels(other);
        other.fbDefault(0, 0, 0, 0);
        other.useVariant(r.variant, "libvega_common.so");
        // Whatever is bound has to go first, so that the load below binds this row's variant.
        android::faceInfoUnLoadlibV1();
        LogCapture log;
        ASSERT_EQ(android::faceInfoLoadlibV1(request.get()), 0);
        uint64_t d = 0, at = 0;
        ASSERT_EQ(VEGA_face_create_detector(&d, &at, nullptr), 0) << r.variant;
        faceinfov1::img_info image = imageOf(frame, &degrees);
        // A single preview face meets the conditions for handing over, so the first variant also
        // shows that a detection succeeds when the faces cannot be converted.
        faceinfov1::vega_face_t preview[1] = {};
        faceinfov1::PreFaceInfo pre{1, preview};
        config.mPreFaceInfo = &pre;
        result = {0, 0, faces};
        EXPECT_EQ(VEGA_face_detect(d, at, &image, &config, &result, attrs), r.status) << r.variant;
        EXPECT_EQ(config.isDetectIndependent, r.independent) << r.variant;
        VEGA_face_destroy_detector(d, at, nullptr);
        const std::vector<LogLine> lines = log.take();
        bool seen = false;
        bool unwanted = false;
        for (const LogLine& l : lines) {
            // Accepts the text alone or followed by ": " and more, so a row can name the fixed
            // part of a line. A longer text that merely begins alike does not match.
            seen = seen || l.text == r.line || l.text.rfind(std::string(r.line) + ": ", 0) == 0;
            unwanted = unwanted || (r.absent != nullptr && l.text == r.absent);
        }
        EXPECT_TRUE(seen) << r.line;
        EXPECT_FALSE(unwanted) << r.absent;
        // Unloaded inside the loop, while this row's root still exists; other is destroyed at the
        // end of the iteration.
        android::faceInfoUnLoadlibV1();
    }
}

// Without the detector's or the attribute handle's entries nothing is created or detected.
TEST_F(VegaDetect, VariantsWithoutTheDetectorEntries) {
    // The two rows mirror each other: a library lacking either group of entries is refused by both
    // creation and detection, each with a line naming the missing entry.
    struct Row {
        const char* variant;
        const char* create;
        const char* detect;
    } rows[] = {{"vega-no-detector", "vega_common_create_detector_t is NULL!", "vega_common_detect_t is NULL!"},
                {"vega-no-attribute", "vega_common_create_attribute_handle_t is NULL!",
                 "vega_common_attribute_detect_t is NULL!"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.variant);
        FaceRoot other;
        writeVegaModels(other);
        other.fbDefault(0, 0, 0, 0);
        other.useVariant(r.variant, "libvega_common.so");
        android::faceInfoUnLoadlibV1();
        standin_journal_clear(kVega);
        ASSERT_EQ(android::faceInfoLoadlibV1(request.get()), 0);
        LogCapture log;
        uint64_t d = 0, at = 0;
        EXPECT_EQ(VEGA_face_create_detector(&d, &at, nullptr), kVegaFailed);
        EXPECT_EQ(d, 0u);
        faceinfov1::img_info image = imageOf(frame, &degrees);
        result = {-7, 0, faces};
        // Handle 1 gets past the check for a zero handle, so the refusal comes from the missing
        // entry.
        EXPECT_EQ(VEGA_face_detect(1, 0, &image, &config, &result, attrs), kVegaFailed);
        EXPECT_EQ(vegaLines(log), (std::vector<std::string>{r.create, r.detect}));
        // The text matches the creation of both the detector and the attribute handle. For the
        // second variant this means that the entries are checked before the detector is made, so
        // no half-built pair is left behind.
        EXPECT_EQ(countContaining(journal(kVega), "vega_common_create"), 0);
        android::faceInfoUnLoadlibV1();
    }
}

// A stage built without an image object says so, has no handle and does nothing.
TEST(VegaStages, WithoutAnImageObject) {
    // A plain test without the fixture: no root is set up and no library is bound, which the
    // stages must not need when they have no image object.
    LogCapture log;
    FaceInfoDecratorFDFA fdfa(nullptr);
    FaceInfoDecratorSD sd(nullptr);
    FaceInfoDecratorSDParalel parallel(nullptr);
    const std::vector<LogLine> lines = log.take();
    const char* texts[] = {"FaceInfoDecratorFDFA Create failed!!!", "FaceInfoDecratorSD Create failed!!!",
                           "FaceInfoDecratorSDParalel Create failed!!!"};
    ASSERT_EQ(lines.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i].priority, ANDROID_LOG_ERROR);
        // Only the end of the line is compared, as the part before "]: " varies. The size check
        // comes first, because compare() throws when its start lies beyond the string.
        const std::string tail = std::string("]: ") + texts[i];
        EXPECT_TRUE(lines[i].text.size() > tail.size() &&
                    lines[i].text.compare(lines[i].text.size() - tail.size(), tail.size(), tail) == 0)
            << lines[i].text;
    }
    EXPECT_EQ(fdfa.handle(), nullptr);
    EXPECT_EQ(sd.handle(), nullptr);
    EXPECT_EQ(parallel.handle(), nullptr);
    fdfa.doProcess();
    sd.doProcess();
    parallel.doProcess();
    // With no handle there is no work to wait for, and join() reports that as false.
    EXPECT_FALSE(parallel.join());
}

// The handles' initialisations run inside their trace sections, on their init threads.
class HandleInitSections : public VegaRoot {
protected:
    void SetUp() override {
        VegaRoot::SetUp();
        root.write(root.camera("fb_model/beauty_body.bin"), "MODEL");
        // Sections are recorded only with this switch on. It is global to the process, so TearDown
        // turns it off again for the tests that follow.
        g_dizInterfaceLogInfo.traceSwitch = 1;
    }
    void TearDown() override {
        g_dizInterfaceLogInfo.traceSwitch = 0;
        android::skinDetectUnregisterV3();
        VegaRoot::TearDown();
    }
    // Counts a name in a comma-separated list. Commas are put around both the list and the name,
    // so a name that is part of a longer one does not match.
    static size_t count(const std::string& sections, const std::string& name) {
        const std::string all = "," + sections + ",";
        size_t n = 0;
        // The search resumes one character on, not after the match, because neighbours share a
        // comma: in ",A,A," the matches start at 0 and 2, and skipping the whole first match would
        // lose the second.
        for (size_t at = all.find("," + name + ","); at != std::string::npos; at = all.find("," + name + ",", at + 1)) ++n;
        return n;
    }
};

TEST_F(HandleInitSections, SecondGeneration) {
    standin_journal_clear("libvega_common");
    bind();
    TraceCounters trace;
    {
        // The inner scope destroys the factory before the sections and the journal are read, so
        // what its lifetime recorded is complete by then.
        faceinfov1::FaceInfoParam_t p{};
        p.modelPath = "/odm/etc/camera/";
        p.faceInfoMode = 7;
        p.debugLevel = 4;
        FaceInfoFactoryV1 factory(&p);
    }
    const std::string sections = trace.sections();
    EXPECT_EQ(count(sections, "FaceDetctInit"), 1u) << sections;
    EXPECT_EQ(count(sections, "SdHandleInit"), 1u) << sections;
    // Thread names keep their first 15 characters.
    EXPECT_GE(countContaining(journal("libvega_common"), ", thread StSnapShotFaceD"), 1);
}

TEST_F(HandleInitSections, FirstGeneration) {
    // Set before the load, so that the library selection sees it.
    root.fbDefault(2, 0, 0, 0);
    standin_journal_clear("libstface_fd_api");
    ASSERT_EQ(android::faceInfoLoadlib(request.get()), 0);
    TraceCounters trace;
    {
        FaceInfoParam_t p{};
        p.modelPath = "/odm/etc/camera/";
        p.faceInfoMode = 22;  // the new detector, attributes and skin
        p.debugLevel = 4;
        FaceInfoFactory factory(&p);
    }
    // The first generation's library is loaded by this test itself and is unloaded here, after the
    // factory that uses it is gone.
    android::faceInfoUnLoadlib();
    const std::string sections = trace.sections();
    EXPECT_EQ(count(sections, "FaceDetctInit"), 1u) << sections;
    EXPECT_EQ(count(sections, "FaceAttrInit"), 1u) << sections;
    EXPECT_EQ(count(sections, "SdHandleInit"), 1u) << sections;
    // The two names differ in their fifteenth character, the last one kept: the detector and the
    // attributes are each set up on a thread of their own.
    EXPECT_EQ(countContaining(journal("libstface_fd_api"), "thread StSnapShotFaceD"), 1);
    EXPECT_EQ(countContaining(journal("libstface_fd_api"), "thread StSnapShotFaceA"), 1);
}

}  // namespace
