// Face-information input from metadata: values, the three preview-face sources and their choice,
// the gender rule, the front zoom and the rear-selfie mirror, both generations.
#include <gtest/gtest.h>

#include <array>

#include "DIZCropUtils.h"
#include "DIZJsonParser.h"
#include "DIZParamsAccess.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "face_request.h"
#include "faceinfo/FaceInfoCommon.h"
#include "faceinfo/FaceInfoMetadata.h"
#include "faceinfo/v0/ffd/FaceSdkBinding.h"

using namespace facetest;

namespace {

// The INFO lines that begin with head and end with tail (a pointer between).
size_t framed(const std::vector<LogLine>& lines, const std::string& head, const std::string& tail) {
    // The printed pointer differs from run to run, so only the text on either side of it is
    // compared.
    return countMessages(lines, "INFO", [&](const std::string& m) { return framedBy(m, head, tail); });
}

// A request of W x H with the metadata face information reads.
struct Meta {
    // The parameter blocks point into this object's own arrays, so a copied or moved Meta would
    // still write to the original's. The planes take the request's size, which sets the scale of
    // the preview faces.
    explicit Meta(uint32_t w = 4000, uint32_t h = 3000) : request(1, w, h) {
        planes.width = w;
        planes.height = h;
        // The face arrays have no initialiser of their own. Zeroing them lets a test tell an entry
        // that was not written from a result.
        std::memset(faces, 0, sizeof(faces));
        std::memset(facesV1, 0, sizeof(facesV1));
        param.preFaceInfo = faces;
        param.preGender = gender;
        paramV1.preFaceInfo = facesV1;
        paramV1.preGender = genderV1;
    }
    // Both generations run on the same request but fill separate outputs, so a test can call one
    // after the other and compare them.
    int run() { return android::getAlgoMetaData(&param, request.get(), &planes); }
    int runV1() { return android::getAlgoMetaDataV1(&paramV1, request.get(), &planes); }
    // "face_data" of at least 1001 characters: count, boxes, face-detection size, class and score.
    void faceData(int count, int fdW, int fdH, std::vector<std::array<int, 4>> boxes, int cls = 0, int score = 0) {
        // Index 1 holds the count, 8 on the classes, 1687 on the scores, 1695 on the boxes, and
        // 1711 and 1712 the detection size. Four boxes fill 1695 to 1710, so a fifth would
        // overwrite the detection width: pass at most four.
        std::vector<int> v(1717, 0);
        v[1] = count;
        v[1711] = fdW;
        v[1712] = fdH;
        for (size_t i = 0; i < boxes.size(); ++i) {
            for (int k = 0; k < 4; ++k) v[1695 + 4 * i + k] = boxes[i][k];
            v[8 + i] = cls;
            v[1687 + i] = score;
            v[4 + i] = 30 + static_cast<int>(i);
        }
        // The array is stored as text. Even with one digit per value, 1717 values and their
        // separators exceed 1001 characters.
        request.params().setArray<int>("face_data", v.data(), static_cast<int>(v.size()));
    }
    FaceRequest request;
    DizBufferPlanes planes;
    android::faceInfo_processParam_t param{};
    faceinfov1::faceInfo_processParam_t paramV1{};
    cv_face_t faces[10];
    int32_t gender[10] = {};
    faceinfov1::vega_face_t facesV1[10];
    int32_t genderV1[10] = {};
};

TEST(FaceMetadata, ValuesFromTheMetadata) {
    Meta m;
    m.request.add<int32_t>(ANDROID_JPEG_ORIENTATION, {90});
    m.request.add<int32_t>(ANDROID_SENSOR_SENSITIVITY, {800});
    m.request.add<int32_t>(ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, {150});
    m.request.addVendor<int32_t>("com.tavro.facebeauty.level", {3});
    m.request.addVendor<int32_t>("com.tavro.pf.colortemperature", {5100});
    m.request.addVendor<float>("com.tavro.aec.faceLumaRatio", {0.75f});
    m.request.set("zoom_ratio", "1.5");
    m.request.get()->cameraId = 1;
    // These binding values are shared beyond this test, so the version is set back to 0 at its
    // end.
    faceinfo::bindingValues(0).faceInfoVersion = 2;
    ASSERT_EQ(m.run(), 0);
    EXPECT_EQ(m.param.orientation, 90);
    // The boost is a percentage: 800 * 150 / 100 = 1200.
    EXPECT_EQ(m.param.iso, 1200);
    EXPECT_EQ(m.param.faceBeautyLevel, 3);
    EXPECT_EQ(m.param.colorTemperature, 5100);
    EXPECT_FLOAT_EQ(m.param.faceLumaRatio, 0.75f);
    EXPECT_EQ(m.param.cameraId, 1);
    // The zoom is kept in hundredths, so the text "1.5" becomes 150.
    EXPECT_EQ(m.param.zoomRatio, 150);
    EXPECT_EQ(m.request.get()->faceInfoVersion, 2);
    // Without the boost tag the ISO is the sensitivity; without metadata -2.
    Meta n;
    n.request.add<int32_t>(ANDROID_SENSOR_SENSITIVITY, {800});
    ASSERT_EQ(n.run(), 0);
    EXPECT_EQ(n.param.iso, 800);
    // Without "zoom_ratio" the zoom is 1.0; without "face_beauty_type" the type is 0.
    EXPECT_EQ(n.param.zoomRatio, 100);
    ASSERT_EQ(n.runV1(), 0);
    EXPECT_EQ(n.paramV1.faceBeautyType, 0);
    // Without the sensitivity tag it is 0.
    Meta b;
    b.request.add<int32_t>(ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, {150});
    ASSERT_EQ(b.run(), 0);
    EXPECT_EQ(b.param.iso, 0);
    // Without a parameter holder the zoom is 1.0 as well.
    android::DIZParamsHolder* held = b.request.get()->pParamsHolder;
    b.request.get()->pParamsHolder = nullptr;
    // The impossible -1 makes sure that the 100 found below was written by this run.
    b.param.zoomRatio = -1;
    // EXPECT rather than ASSERT, so the holder is put back even if this check fails.
    EXPECT_EQ(b.run(), 0);
    b.request.get()->pParamsHolder = held;
    EXPECT_EQ(b.param.zoomRatio, 100);
    // The metadata block is freed before its pointer is cleared, because afterwards nothing would
    // lead to it.
    DIZMemTrace::Native::free(n.request.get()->logicMeta[0]);
    n.request.get()->logicMeta[0] = nullptr;
    EXPECT_EQ(n.run(), -2);
    faceinfo::bindingValues(0).faceInfoVersion = 0;
}

TEST(FaceMetadata, GenderRule) {
    struct Row {
        int cls, score, value;
    };
    // A class the host wrote out of range keeps 100 x class within int32.
    const Row rows[] = {{1, 80, 80}, {1, 30, 100},       {0, 30, 30},           {0, 0, 0},
                        {1, 0, 100}, {0, 60, 0},         {1, -5, 100},          {INT32_MAX, 0, INT32_MAX},
                        {INT32_MIN, 7, INT32_MIN}, {1, 100, 100}, {1, 101, 100}, {1, 51, 51}, {0, 50, 50},
                        {0, 51, 0}, {0, 1, 1}};
    // A score replaces 100 x class only when it agrees with the class. For class 1, scores 51, 80
    // and 100 are kept while 30, 0, -5 and 101 give 100; for class 0, scores 1, 30 and 50 are kept
    // while 51 and 60 give 0.
    for (const Row& r : rows) EXPECT_EQ(faceinfo::previewGender(r.cls, r.score), r.value) << r.cls << "/" << r.score;
}

TEST(FaceMetadata, PlatformAndCaptureTags) {
    Meta m;
    // Twelve faces are announced, two more than the output arrays hold, so the count has to be cut
    // to 10.
    PlatformFaceROIInfo platform = platformFaces(12, 640, 480);
    for (int i = 0; i < 11; ++i) platform.faces[i] = {100, 48, 50, 24, {}};
    platform.genderClass[0] = 1;
    platform.genderScore[0] = 80;
    platform.genderClass[1] = 100;  // class 100 counts as 1 in generation 1 only (gen 0: "face_data" only)
    platform.genderScore[1] = 70;
    {
        // Nine faces lie below the limit and are taken unchanged, which shows that 10 is a cap and
        // not a fixed count.
        Meta nine;
        nine.request.addFaceTag("com.tavro.PlatformFaceROIInfoDIZ", platformFaces(9, 640, 480));
        ASSERT_EQ(nine.run(), 0);
        EXPECT_EQ(nine.param.preFaceNum, 9);
    }
    m.request.addFaceTag("com.tavro.PlatformFaceROIInfoDIZ", platform);
    LogMasksOn masks;
    LogCapture log;
    ASSERT_EQ(m.run(), 0);
    EXPECT_EQ(m.param.preFaceNum, 10);
    {
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "com.tavro.PlatformFaceROIInfoDIZ: previewGender[0]: gender:80 feature:80"), 1u);
        // Generation 0 leaves class 100 from a tag as it is: 100 * 100 = 10000, and the score of
        // 70 is not used.
        EXPECT_EQ(linesAt(lines, "INFO", "com.tavro.PlatformFaceROIInfoDIZ: previewGender[1]: gender:10000 feature:70"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "com.tavro.PlatformFaceROIInfoDIZ: previewGender[9]: gender:0 feature:0"), 1u);
        // The last argument relaxes the match to the start of the line, so this counts one gender
        // line for each face taken.
        EXPECT_EQ(linesAt(lines, "INFO", "com.tavro.PlatformFaceROIInfoDIZ: previewGender[", false), 10u);
        // The label spellings are compared as they are logged, so they must match the log call
        // letter for letter.
        EXPECT_EQ(framed(lines, "com.tavro.PlatformFaceROIInfoDIZ: previewFaceNum: 10, preFaceInfo:",
                         ", left:625, rgith:937, top:300, bottom:450, preGender:80, fdDimensionW x H: 640 x 480"),
                  1u);
        EXPECT_EQ(linesAt(lines, "INFO", "com.tavro.diz.capture.HalInputFaceROI is NULL!"), 1u);
        EXPECT_EQ(framed(lines, "KEY_FACE_DATA's length is 0! faceDataArray is ", "!"), 1u);
        // Length and scales are 0 because no face data was given; the scales describe that source
        // and not the tag's own scaling.
        EXPECT_EQ(linesAt(lines, "INFO",
                          "Use com.tavro.PlatformFaceROIInfoDIZ data! keyFaceData.length 0 scaleW_fad 0.000000 "
                          "scaleH_fad 0.000000"),
                  1u);
    }
    // The scale is 4000 / 640 = 6.25. Left is 100 * 6.25 = 625 and right (100 + 50) * 6.25 =
    // 937.5, cut to 937; top is 48 * 6.25 = 300 and bottom (48 + 24) * 6.25 = 450.
    EXPECT_EQ(m.faces[0].rect[0], 625);
    EXPECT_EQ(m.faces[0].rect[2], 937);
    EXPECT_EQ(m.faces[0].rect[1], 300);
    EXPECT_EQ(m.faces[0].rect[3], 450);
    EXPECT_EQ(m.gender[0], 80);
    EXPECT_EQ(m.gender[1], 10000);
    // The gender counts as available although there is no face data: the tag's own values are
    // used.
    EXPECT_EQ(faceinfo::previewGenderAvailable(0), 1);
    // Generation 1 keeps the float rectangle.
    m.request.set("face_beauty_type", "2");
    ASSERT_EQ(m.runV1(), 0);
    {
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "KEY_FACE_BEAUTY_TYPE face_beauty_Type: 2"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "com.tavro.PlatformFaceROIInfoDIZ: previewGender[0]: gender:80 feature:80 age:0"),
                  1u);
        // Here class 100 is taken as 1, so the score of 70 agrees with it and is kept, where
        // generation 0 logged 10000.
        EXPECT_EQ(linesAt(lines, "INFO", "com.tavro.PlatformFaceROIInfoDIZ: previewGender[1]: gender:70 feature:70 age:0"),
                  1u);
        EXPECT_EQ(framed(lines, "com.tavro.PlatformFaceROIInfoDIZ: previewFaceNum: 10, preFaceInfo:",
                         ", left:625.000000, rgith:937.500000, top:300.000000, bottom:450.000000, preGender:80, "
                         "fdDimensionW x H: 640 x 480"),
                  1u);
        EXPECT_EQ(linesAt(lines, "INFO",
                          "Use PlatformFaceROIInfoDIZ / diz.capture.HalInputFaceROI data!keyFaceData.length 0 "
                          "scaleW_fad 0.000000 scaleH_fad 0.000000"),
                  1u);
    }
    m.request.set("face_beauty_type", "3");
    ASSERT_EQ(m.runV1(), 0);
    // Type "3" is reported as 0, whereas "2" was passed through above.
    EXPECT_EQ(linesAt(log.take(), "INFO", "KEY_FACE_BEAUTY_TYPE face_beauty_Type: 0"), 1u);
    EXPECT_FLOAT_EQ(m.facesV1[0].left, 625.0f);
    EXPECT_FLOAT_EQ(m.facesV1[0].right, 937.5f);
    // The probability is the gender value divided by 100: 80 becomes 0.8.
    EXPECT_FLOAT_EQ(m.facesV1[0].genderProbability, 0.8f);
    EXPECT_EQ(m.facesV1[1].gender, 1);
    EXPECT_EQ(m.genderV1[1], 70);

    // A capture tag with no face wins over the platform faces.
    PlatformFaceROIInfo capture = platformFaces(0, 0, 0);
    m.request.addFaceTag("com.tavro.diz.capture.HalInputFaceROI", capture);
    ASSERT_EQ(m.run(), 0);
    // The mere presence of the capture tag decides, not its face count, so ten usable platform
    // faces are ignored.
    EXPECT_EQ(m.param.preFaceNum, 0);
    // For a video snapshot the capture tag is passed over, and the same request yields the ten
    // platform faces again.
    m.request.set("video_snapshot", "true");
    ASSERT_EQ(m.run(), 0);
    EXPECT_EQ(m.param.preFaceNum, 10);

    // Capture faces in pixels (left, top, width, height); class 100 counts as 1 in generation 1 only.
    Meta c;
    PlatformFaceROIInfo held = platformFaces(1, 0, 0);
    held.captureFaces[0] = {120, 90, 200, 240, {}};
    held.genderClass[0] = 100;
    held.genderScore[0] = 70;
    c.request.addFaceTag("com.tavro.diz.capture.HalInputFaceROI", held);
    ASSERT_EQ(c.run(), 0);
    ASSERT_EQ(c.param.preFaceNum, 1);
    // Right is 120 + 200 = 320 and bottom 90 + 240 = 330. Nothing is scaled, so the detection size
    // of 0 x 0 does no harm here.
    EXPECT_EQ(c.faces[0].rect[2], 320);
    EXPECT_EQ(c.faces[0].rect[3], 330);
    EXPECT_EQ(c.gender[0], 10000);
    log.take();
    ASSERT_EQ(c.runV1(), 0);
    {
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO",
                          "FaceInfo get com.tavro.diz.capture.HalInputFaceROI: [face 0/1], left: 120.00, top: 90.00, "
                          "right: 320.00, bottom: 330.00 preGender: 70 feature: 70, age: 0"),
                  1u);
        EXPECT_EQ(linesAt(lines, "INFO", "FaceInfo get com.tavro.diz.capture.HalInputFaceROI success"), 1u);
        // Zero matches, because the tag was found in this run.
        EXPECT_EQ(linesAt(lines, "INFO", "com.tavro.diz.capture.HalInputFaceROI is NULL!"), 0u);
    }
    EXPECT_EQ(c.facesV1[0].gender, 1);
    EXPECT_EQ(c.genderV1[0], 70);

    // No face-detection size: the platform faces are dropped; a tag shorter than the record is not read.
    Meta z;
    // The detection size divides the frame size to give the scale, so a width of 0 leaves no
    // usable scale, and all three faces go.
    z.request.addFaceTag("com.tavro.PlatformFaceROIInfoDIZ", platformFaces(3, 0, 480));
    log.take();
    ASSERT_EQ(z.run(), 0);
    EXPECT_EQ(z.param.preFaceNum, 0);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "com.tavro.PlatformFaceROIInfoDIZ fdDimension 0 x 480: faces dropped"), 1u);
    Meta s;
    PlatformFaceROIInfo shortTag = platformFaces(2, 640, 480);
    // The third argument stores just 11900 bytes of the record, so the tag exists but is too
    // short.
    s.request.addFaceTag("com.tavro.PlatformFaceROIInfoDIZ", shortTag, 11900);
    ASSERT_EQ(s.run(), 0);
    EXPECT_EQ(s.param.preFaceNum, 0);

    // ROICount is signed: a negative count takes no face from either tag.
    for (const char* tag : {"com.tavro.PlatformFaceROIInfoDIZ", "com.tavro.diz.capture.HalInputFaceROI"}) {
        SCOPED_TRACE(tag);
        Meta n;
        PlatformFaceROIInfo negative = platformFaces(1, 640, 480);
        // The field is unsigned, so -1 is stored as the largest 32-bit value. Read without a sign,
        // it would pass for a huge count and be cut to 10.
        negative.faceNum = static_cast<uint32_t>(-1);
        // All ten entries hold usable faces in both layouts, so taking any of them by mistake
        // would leave a visible rectangle.
        for (int i = 0; i < 10; ++i) {
            negative.faces[i] = {100, 48, 50, 24, {}};
            negative.captureFaces[i] = {120, 90, 200, 240, {}};
        }
        n.request.addFaceTag(tag, negative);
        ASSERT_EQ(n.run(), 0);
        EXPECT_EQ(n.param.preFaceNum, 0);
        // Still the zero from the constructor, so no entry was written.
        EXPECT_EQ(n.faces[0].rect[2], 0);
        ASSERT_EQ(n.runV1(), 0);
        EXPECT_EQ(n.paramV1.preFaceNum, 0);
    }
}

TEST(FaceMetadata, FaceDataLengthDecides) {
    struct Row {
        size_t length;   // text length asked for
        int faces;       // preview faces taken
        uint8_t available;
    };
    // 999 characters take the tag with its gender, 1000 take the tag but mark the gender
    // unavailable, and from 1001 on the face data itself is used.
    const Row rows[] = {{999, 1, 1}, {1000, 1, 0}, {1001, 2, 1}};
    LogMasksOn masks;
    LogCapture log;
    for (const Row& r : rows) {
        Meta m;
        // The tag carries one face and the face data two, so the face count alone tells which
        // source was chosen.
        PlatformFaceROIInfo platform = platformFaces(1, 4000, 3000);
        platform.faces[0] = {10, 10, 10, 10, {}};
        m.request.addFaceTag("com.tavro.PlatformFaceROIInfoDIZ", platform);
        m.faceData(2, 1000, 750, {{{100, 100, 50, 50}}, {{400, 300, 100, 100}}}, 1, 70);
        std::string text = m.request.params().getValue("face_data");
        // Guards the cuts below: a shorter text would make substr return fewer characters than the
        // row asks for.
        ASSERT_GE(text.size(), 1001u);
        // Shorter rows cut the text to their length (it is not parsed below 1001 characters).
        if (r.length < 1001) m.request.set("face_data", text.substr(0, r.length));
        // The 1001 row keeps the full text, so the logged length is the text's real size and not
        // 1001.
        const std::string length = std::to_string(r.length < 1001 ? r.length : text.size());
        log.take();
        ASSERT_EQ(m.run(), 0);
        EXPECT_EQ(m.param.preFaceNum, r.faces) << r.length;
        EXPECT_EQ(faceinfo::previewGenderAvailable(0), r.available) << r.length;
        std::vector<LogLine> lines = log.take();
        const char* choice = r.length == 999 ? "Use com.tavro.PlatformFaceROIInfoDIZ data! keyFaceData.length "
                             : r.length == 1000 ? "Use PlatformFaceROIInfoDIZ data, preGender is unavailable! keyFaceData.length "
                                                : "Use KEY_FACE_DATA data! keyFaceData.length ";
        // The scales are 4000 / 1000 = 4 and 3000 / 750 = 4. They stay 0 when the tag is used.
        const char* scales = r.faces == 2 ? " scaleW_fad 4.000000 scaleH_fad 4.000000" : " scaleW_fad 0.000000 scaleH_fad 0.000000";
        EXPECT_EQ(linesAt(lines, "INFO", choice + length + scales), 1u);
        EXPECT_EQ(framed(lines, "KEY_FACE_DATA's length is " + length + "! faceDataArray is ", "!"), r.faces == 2 ? 0u : 1u);
        if (r.faces == 2) {
            // The second box starts at 400 * 4 = 1600 and ends at (400 + 100) * 4 = 2000.
            EXPECT_EQ(m.faces[1].rect[0], 1600);
            EXPECT_EQ(m.faces[1].rect[2], 2000);
            // Class 1 with score 70 agree, so the score is the gender value.
            EXPECT_EQ(m.gender[1], 70);
            // Only the first 100 characters of the long text are logged, followed by a marker.
            EXPECT_EQ(linesAt(lines, "INFO",
                              "KEY_FACE_DATA: length: " + length + ", data: " + text.substr(0, 100) + " ......"),
                      1u);
            EXPECT_EQ(linesAt(lines, "INFO", "KEY_FACE_DATA: previewGender[0]: gender:70 feature:70"), 1u);
            EXPECT_EQ(linesAt(lines, "INFO", "KEY_FACE_DATA: previewGender[1]: gender:70 feature:70"), 1u);
            EXPECT_EQ(framed(lines, "KEY_FACE_DATA: previewFaceNum: 2, preFaceInfo:",
                             ", left:400 , rgith:600, top:400, bottom:600, preGender:70, fadData->fdDimensionWxH: 1000 x 750"),
                      1u);
            // The same face data in generation 1 gives the same numbers, kept as floats.
            ASSERT_EQ(m.runV1(), 0);
            lines = log.take();
            EXPECT_EQ(framed(lines, "KEY_FACE_DATA: previewFaceNum: 2, preFaceInfo:",
                             ", left:400.000000 , rgith:600.000000, top:400.000000, bottom:600.000000, preGender:70, "
                             "fadData->fdDimensionWxH: 1000 x 750"),
                      1u);
            // Without the face-data block the tags are used.
            DIZMemTrace::failAllAllocations(true, DIZMemTrace::Kind::Native);
            ASSERT_EQ(m.run(), 0);
            // The fault is lifted before the log is read, because it would fail every native
            // allocation from here on.
            DIZMemTrace::clearFaults();
            lines = log.take();
            EXPECT_EQ(linesAt(lines, "INFO", "KEY_FACE_DATA's length is " + length + "! faceDataArray is NULL"), 1u);
            // The text was long enough, but with no memory to hold the parsed data the platform
            // tag's single face is taken.
            EXPECT_EQ(m.param.preFaceNum, 1);
        }
    }
    // A text of exactly 1001 characters is parsed (too short to hold the face-detection size).
    {
        Meta cut;
        cut.request.addFaceTag("com.tavro.PlatformFaceROIInfoDIZ", platformFaces(1, 4000, 3000));
        cut.faceData(1, 1000, 750, {{{100, 100, 50, 50}}});
        // 1001 characters hold about 500 values, far short of index 1711 where the detection width
        // is stored.
        const std::string text = cut.request.params().getValue("face_data").substr(0, 1001);
        cut.request.set("face_data", text);
        log.take();
        ASSERT_EQ(cut.run(), 0);
        EXPECT_EQ(linesAt(log.take(), "INFO", "KEY_FACE_DATA: length: 1001, data: " + text.substr(0, 100) + " ......"), 1u);
        EXPECT_EQ(cut.param.preFaceNum, 1);
        // The text was parsed and then rejected, so the face comes from the tag and its gender is
        // marked unavailable.
        EXPECT_EQ(faceinfo::previewGenderAvailable(0), 0);
    }
    // A face whose coordinates sum to 0 falls back to the tags; a negative face count takes no face.
    struct Counted {
        int count;
        std::vector<std::array<int, 4>> boxes;
        uint8_t available;
    };
    // A zero box makes the face data unusable, so the choice falls back to tags that are absent
    // here. A count of -1 leaves it in use with no face. Both end with 0 faces, and the
    // availability flag tells them apart.
    for (const Counted& c : {Counted{1, {{{0, 0, 0, 0}}}, 0}, Counted{-1, {}, 1}}) {
        Meta d;
        d.faceData(c.count, 1000, 750, c.boxes);
        log.take();
        ASSERT_EQ(d.run(), 0);
        EXPECT_EQ(d.param.preFaceNum, 0) << c.count;
        EXPECT_EQ(faceinfo::previewGenderAvailable(0), c.available) << c.count;
        // The available flag serves as the expected number of lines: 1 when the face data was
        // chosen, 0 when it was not.
        EXPECT_EQ(linesAt(log.take(), "INFO", "Use KEY_FACE_DATA data! keyFaceData.length ", false), c.available)
            << c.count;
    }
    // A face of zero coordinates, or a face-detection width under 101, falls back to the tags.
    Meta m;
    // A detection width of 100 is the largest one refused.
    m.faceData(1, 100, 75, {{{10, 10, 10, 10}}});
    ASSERT_EQ(m.run(), 0);
    EXPECT_EQ(faceinfo::previewGenderAvailable(0), 0);
    // A width of exactly 101 is used; the face data's gender class 100 counts as 1.
    Meta at;
    at.faceData(1, 101, 75, {{{10, 10, 10, 10}}}, 100, 70);
    ASSERT_EQ(at.run(), 0);
    EXPECT_EQ(faceinfo::previewGenderAvailable(0), 1);
    EXPECT_EQ(at.param.preFaceNum, 1);
    // Class 100 is taken as 1 for face data even in generation 0, so the result is the score 70
    // and not 10000 as with the tags.
    EXPECT_EQ(at.gender[0], 70);
    // At most four faces are taken from the face data, whatever its count says.
    Meta five;
    // The count says five, but the layout has room for four boxes, and the value after them is
    // already the detection width.
    five.faceData(5, 1000, 750, {{{100, 100, 50, 50}}, {{200, 100, 50, 50}}, {{300, 100, 50, 50}}, {{400, 100, 50, 50}}});
    ASSERT_EQ(five.run(), 0);
    EXPECT_EQ(faceinfo::previewGenderAvailable(0), 1);
    EXPECT_EQ(five.param.preFaceNum, 4);
}

TEST(FaceMetadata, RearSelfieMirrorAndFrontZoom) {
    Meta m(1000, 800);
    // The switch is a shared JSON value, so it is cleared after the run to keep it from later
    // requests.
    DIZJsonParser::setJsonValue("com.tavro.rear.self.mirror", "[1]");
    m.request.set("rearSelfMode", "1");
    m.request.set(DIZCropUtils::kRearRealZoomKey, "2.0");
    // The detection size equals the frame size, so the scale is 1 and the changes come from the
    // mirror and the zoom alone.
    m.faceData(1, 1000, 800, {{{100, 200, 100, 40}}});
    ASSERT_EQ(m.run(), 0);
    ASSERT_EQ(m.param.preFaceNum, 1);
    // X = 1000 - (100 + 100) = 800: left (800 - 500) / 2 + 500 = 650, top (200 - 400) / 2 + 400 = 300,
    // right 100 / 2 + 650 = 700, bottom 100 / 2 + 300 = 350 (the width gives the bottom).
    EXPECT_EQ(m.faces[0].rect[0], 650);
    EXPECT_EQ(m.faces[0].rect[1], 300);
    EXPECT_EQ(m.faces[0].rect[2], 700);
    EXPECT_EQ(m.faces[0].rect[3], 350);
    DIZJsonParser::clearJsonValues();
    // The mirror needs both the rear-selfie mode and the mirror switch: each alone leaves the face.
    struct Mirror {
        bool mode, mirror;
    };
    // Each row turns on one of the two switches; the rear zoom of 2.0 is set in both.
    for (const Mirror& r : {Mirror{false, true}, Mirror{true, false}}) {
        Meta u(1000, 800);
        if (r.mirror) DIZJsonParser::setJsonValue("com.tavro.rear.self.mirror", "[1]");
        if (r.mode) u.request.set("rearSelfMode", "1");
        u.request.set(DIZCropUtils::kRearRealZoomKey, "2.0");
        u.faceData(1, 1000, 800, {{{100, 200, 100, 40}}});
        LogMasksOn masks;
        LogCapture log;
        ASSERT_EQ(u.run(), 0);
        // The line is logged when the mirror switch cannot be read, which happens in the row that
        // does not set it.
        EXPECT_EQ(linesAt(log.take(), "INFO", "get com.tavro.rear.self.mirror fail"), r.mirror ? 0u : 1u);
        ASSERT_EQ(u.param.preFaceNum, 1);
        // The box 100, 200, 100 x 40 merely becomes edges: right 100 + 100 = 200 and bottom 200 +
        // 40 = 240. The rear zoom is not applied either.
        EXPECT_EQ(u.faces[0].rect[0], 100) << r.mode;
        EXPECT_EQ(u.faces[0].rect[1], 200) << r.mode;
        EXPECT_EQ(u.faces[0].rect[2], 200) << r.mode;
        EXPECT_EQ(u.faces[0].rect[3], 240) << r.mode;
        DIZJsonParser::clearJsonValues();
    }

    DizBufferPlanes planes;
    planes.width = 1000;
    planes.height = 800;
    cv_face_t f[1] = {};
    f[0].rect[0] = 300;
    f[0].rect[1] = 100;
    f[0].rect[2] = 900;
    f[0].rect[3] = 500;
    // Each edge moves away from the centre (500, 400) by the factor 2: left (300 - 500) * 2 + 500
    // = 100, bottom (500 - 400) * 2 + 400 = 600. Top gives -200 and becomes 0; right gives 1300
    // and becomes 999.
    EXPECT_EQ(android::faceInfoFrontZoom(f, 1, 2.0f, &planes), 0);
    EXPECT_EQ(f[0].rect[0], 100);
    EXPECT_EQ(f[0].rect[2], 999);
    EXPECT_EQ(f[0].rect[1], 0);
    EXPECT_EQ(f[0].rect[3], 600);
    // Results of -1 become 0, results of exactly W or H become W - 1 or H - 1.
    struct Edge {
        uint32_t w, h;
        int32_t in[4], out[4];
    };
    // In the first row left is exactly 0, top is -2, right is 1000 and bottom 800. In the second
    // the centre is (501, 401): left (250 - 501) * 2 + 501 = -1, top also -1, right 99 and bottom
    // 199.
    const Edge edges[] = {{1000, 800, {250, 199, 750, 600}, {0, 0, 999, 799}},
                          {1002, 802, {250, 200, 300, 300}, {0, 0, 99, 199}}};
    for (const Edge& e : edges) {
        DizBufferPlanes p;
        p.width = e.w;
        p.height = e.h;
        cv_face_t g[1] = {};
        std::memcpy(g[0].rect, e.in, sizeof(e.in));
        EXPECT_EQ(android::faceInfoFrontZoom(g, 1, 2.0f, &p), 0);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(g[0].rect[k], e.out[k]) << e.w << " edge " << k;
    }
    int v = 300;
    // This divides the distance from the centre instead of multiplying it: (300 - 500) / 2 + 500 =
    // 400, the reverse direction of the front zoom above.
    EXPECT_EQ(android::centerTransformValueForZoom(v, 500, 2.0f), 400);
    // Beyond int32 the value saturates (a zoom of 0 or a huge distance).
    v = INT32_MAX;
    EXPECT_EQ(android::centerTransformValueForZoom(v, -INT32_MAX, 1e-30f), INT32_MAX);
    v = 10;
    // The distance 10 - 500 is negative, so dividing by 0 tends to minus infinity and the result
    // stops at the lower bound.
    EXPECT_EQ(android::centerTransformValueForZoom(v, 500, 0.0f), INT32_MIN);

    struct Row {
        const char* zoom;
        // The value "16" suppresses the zoom, while "0" or a missing parameter lets it through.
        const char* cropStage;
        bool zoomed;
    };
    // A null text leaves the parameter out.
    for (const Row& r : {Row{"1.0009", "0", false}, Row{"1.001", "0", true}, Row{"2", "16", false},
                         Row{nullptr, "0", false}, Row{"2", nullptr, true}}) {
        Meta z(1000, 800);
        z.request.get()->cameraId = 1;
        if (r.zoom != nullptr) z.request.set("zoom_ratio", r.zoom);
        if (r.cropStage != nullptr) z.request.set("crop_stage", r.cropStage);
        PlatformFaceROIInfo platform = platformFaces(1, 1000, 800);
        // Frame and detection size match, so the left edge is 300 before any zoom. At 1.001 it is
        // (300 - 500) * 1.001 + 500 = 299.8, cut to 299, so even the smallest accepted zoom is
        // visible.
        platform.faces[0] = {300, 100, 600, 400, {}};
        z.request.addFaceTag("com.tavro.PlatformFaceROIInfoDIZ", platform);
        ASSERT_EQ(z.run(), 0);
        // Any left edge other than 300 counts as zoomed. At 1.0009 the edge would also be cut to
        // 299 if the zoom ran, so staying at 300 proves it was skipped.
        EXPECT_EQ(z.faces[0].rect[0] != 300, r.zoomed) << (r.zoom != nullptr ? r.zoom : "-");
    }
}

}  // namespace
