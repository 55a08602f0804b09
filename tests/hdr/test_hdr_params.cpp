// A run's capture values from the metadata, the ISO-zone tuning rows and the noise packs.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "DIZFileSystem.h"
#include "DIZJsonParser.h"
#include "HdrTestUtil.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "hdr/VimoHdrMeta.h"
#include "hdr/VimoHdrTuning.h"
#include "standin_root.h"
#include "standin_rt.h"
#include "system/camera_metadata_tags.h"

using namespace android;
using namespace hdrtest;

namespace {

// A version's record read from the capture, its frame size set first as the run sets it.
template <typename Param>
Param readWith(void (*read)(Param*, void*), Capture& c) {
    // The readers scale faces to the frame, so the size has to be in the record before the read: a
    // face space 32 wide in a frame 64 wide gives a scale of 2.
    Param p;
    p.width = c.width();
    p.height = c.height();
    read(&p, &c.pd());
    return p;
}
hdr_param_t readV1(Capture& c) { return readWith(getHDRAlgoMetaDataV1, c); }
hdr_param_v2_t readV2(Capture& c) { return readWith(getHDRAlgoMetaDataV2, c); }

// Log lines captured with every mask on.
class Logged {
public:
    // Counts over everything logged since this object was made, not since the last call. A test
    // that reads twice under one Logged therefore expects the sum of both reads.
    size_t at(const char* level, const std::string& text) { return linesAt(keep(), level, text); }
    const std::vector<LogLine>& lines() { return keep(); }

private:
    // Moves newly captured lines to the end of lines_, so that lines taken by one query are still
    // there for the next. The returned reference is to the member itself and its contents grow
    // with later calls.
    const std::vector<LogLine>& keep() {
        for (LogLine& l : capture_.take()) lines_.push_back(std::move(l));
        return lines_;
    }
    // Members are constructed in this order and destroyed in reverse, so the masks are on before
    // capturing starts and stay on until it has ended. Swapping the two would open a gap at either
    // end.
    LogMasksOn masks_;
    LogCapture capture_;
    std::vector<LogLine> lines_;
};

TEST(HdrMetadata, ExposureIsoSceneAndSensor) {
    Capture c({-2, 0, 2});
    // Differs from the cameraId of 1 that Capture sets, so the log lines show which of the two is
    // used: the position is 3, while the sensor line carries cameraId 1.
    c.pd().logicCameraId = 3;
    Logged log;
    const hdr_param_t p = readV1(c);
    for (const char* line : {"ptrParam->m_EV[0]: -2", "ptrParam->m_EV[1]: 0", "ptrParam->m_EV[2]: 2",
                             "getHDRAlgoMetaData preview_iso:800", "getHDRAlgoMetaData preview_isp_dgain:1.500000",
                             "getHDRAlgoMetaData total_iso:1200",
                             "getHDRAlgoMetaData aiSceneID 61 3 0",
                             "getHDRAlgoMetaData aiSceneConfidenceLevel 0.950000 0.200000 0.000000",
                             "getHDRAlgoMetaData position:3", "getHDRAlgoMetaData faceLumaRatio is null",
                             "getHDRAlgoMetaData, SensorName:IMX_TEST, cameraId:1"})
        EXPECT_EQ(log.at("INFO", line), 1u) << line;
    // The long gain of 7 alone would give 700, but the sensitivity tag replaces it: 800 x 150 /
    // 100 = 1200. The same boost divided by 100 is the ispDgain of 1.5.
    EXPECT_EQ(p.iso, 1200);  // sensitivity 800 raised by a boost of 150
    EXPECT_FLOAT_EQ(p.ispDgain, 1.5f);
    EXPECT_FLOAT_EQ(p.luxIndex, 240.0f);
    EXPECT_EQ(p.aiSceneID[0], 61);
    EXPECT_STREQ(p.sensorName, kSensor);
    EXPECT_EQ(p.m_EV[0], -2);
    EXPECT_EQ(p.m_EV[2], 2);
    EXPECT_EQ(p.faceNum, 0);  // no face block

    // Up to three labels and confidences, the third logged too; fewer leave the rest alone; an
    // entry without values is no label at all.
    const struct {
        // Labels and levels to store, the log level and two lines expected from them, and the
        // expected third element of each array. With two labels the third is still logged, as the
        // 0 it started with.
        std::vector<int32_t> ids;
        std::vector<float> levels;
        const char *level, *idLine, *levelLine;
        int32_t third;
        float thirdLevel;
    } scenes[] = {
        {{61, 3, 7}, {0.95f, 0.2f, 0.5f}, "INFO", "getHDRAlgoMetaData aiSceneID 61 3 7",
         "getHDRAlgoMetaData aiSceneConfidenceLevel 0.950000 0.200000 0.500000", 7, 0.5f},
        {{44, 9}, {0.8f, 0.7f}, "INFO", "getHDRAlgoMetaData aiSceneID 44 9 0",
         "getHDRAlgoMetaData aiSceneConfidenceLevel 0.800000 0.700000 0.000000", 0, 0.0f},
        {{}, {}, "ERROR", "getHDRAlgoMetaData aiSceneID is null", "getHDRAlgoMetaData aiSceneConfidenceLevel is null",
         0, 0.0f},
    };
    for (const auto& k : scenes) {
        SCOPED_TRACE(k.idLine);
        Meta m = Meta::typical();
        // Only the values are replaced, so the empty case still adds both tags, with a count of 0.
        // That is a different input from a tag that is absent, and the expected outcome is the
        // same null message.
        for (auto& e : m.ints)
            if (e.first == "com.tavro.sceneClassifyLabelID") e.second = k.ids;
        for (auto& e : m.floats)
            if (e.first == "com.tavro.sceneClassifyConfidenceLevel") e.second = k.levels;
        Capture s({-2, 0, 2}, 64, 48, m);
        Logged scene;
        const hdr_param_t q = readV1(s);
        EXPECT_EQ(q.aiSceneID[2], k.third);
        EXPECT_EQ(q.aiSceneConfidenceLevel[2], k.thirdLevel);
        EXPECT_EQ(scene.at(k.level, k.idLine), 1u);
        EXPECT_EQ(scene.at(k.level, k.levelLine), 1u);
        EXPECT_EQ(q.aiSceneID[0], k.ids.empty() ? 0 : k.ids[0]);
        EXPECT_EQ(q.aiSceneConfidenceLevel[0], k.levels.empty() ? 0.0f : k.levels[0]);
        // Counts every line that mentions the scene, whatever its level. Two means one for the
        // labels and one for the levels, so a null message cannot appear beside a line with
        // values.
        size_t sceneLines = 0;
        for (const LogLine& l : scene.lines())
            if (l.text.find("aiScene") != std::string::npos) ++sceneLines;
        EXPECT_EQ(sceneLines, 2u);
    }

    // With the optical-zoom tag the position is the first slot's camera.
    Meta zoom = Meta::typical();
    zoom.ints.push_back({"com.tavro.InputMetadataOpticalZoomDIZ", {1}});
    Capture z({-2, 0, 2}, 64, 48, zoom);
    // Position candidates 3 and 5 differ, so the result tells which one was taken. Here the tag's
    // presence makes the slot's role win over logicCameraId, which gave the position in the first
    // capture.
    z.pd().logicCameraId = 3;
    z.pd().dizInputBuff[0].role = 5;
    EXPECT_EQ(readV1(z).position, 5);
    // A sensor name is cut to 127 characters.
    Meta longName = Meta::typical();
    // The 200 bytes contain no terminator. Reading back exactly 127 characters shows that the
    // record both cut the name and ended it itself.
    for (auto& b : longName.bytes)
        if (b.first == "com.tavro.SensorName") b.second = std::vector<uint8_t>(200, 'S');
    Capture n({-2, 0, 2}, 64, 48, longName);
    EXPECT_EQ(std::string(readV1(n).sensorName), std::string(127, 'S'));
}

// Values missing from the metadata: errors in version 1, warnings for the scene in version 2.
TEST(HdrMetadata, MissingValuesAreLogged) {
    // Starts from an empty Meta, not typical(), so everything except the two tags added below is
    // missing. The gain 12.0055 x 100 = 1200.55 becomes 1201 and stays, as there is no sensitivity
    // tag.
    Meta m;
    m.floats.push_back({"com.tavro.aec.faceLumaRatio", {0.35f}});
    m.floats.push_back({"com.qti.stats_control.aec_long_gain", {12.0055f}});
    Capture c({-2, 0, 2}, 64, 48, m);
    Logged log;
    const hdr_param_t p = readV1(c);
    EXPECT_FLOAT_EQ(p.faceLumaRatio, 0.35f);
    EXPECT_EQ(p.iso, 1201);  // gain x 100, rounded half up, and no sensitivity to replace it
    EXPECT_EQ(log.at("INFO", "getHDRAlgoMetaData preview_iso_1201"), 1u);
    EXPECT_EQ(log.at("ERROR", "getHDRAlgoMetaData SensorName is null"), 1u);
    EXPECT_EQ(log.at("INFO", "getHDRAlgoMetaData faceLumaRatio 0.350000"), 1u);
    for (const char* line : {"getHDRAlgoMetaData preview_iso is null", "getHDRAlgoMetaData preview_isp_dgain is null",
                             "getHDRAlgoMetaData aiSceneID is null", "getHDRAlgoMetaData roiAdjustRatio is null"})
        EXPECT_EQ(log.at("ERROR", line), 1u) << line;
    // Reads the same capture again under the same log. From here on a message that both versions
    // log as an error counts 2, while one that version 2 lowers to a warning counts 1 at each
    // level.
    readV2(c);
    EXPECT_EQ(log.at("WARN", "getHDRAlgoMetaData aiSceneID is null"), 1u);
    EXPECT_EQ(log.at("ERROR", "getHDRAlgoMetaData aiSceneID is null"), 1u);  // version 1's only
    // Errors in both versions.
    for (const char* line : {"getHDRAlgoMetaData luxindex is null", "getHDRAlgoMetaData preview_iso is null",
                             "getHDRAlgoMetaData preview_isp_dgain is null", "getHDRAlgoMetaData SensorName is null"}) {
        EXPECT_EQ(log.at("ERROR", line), 2u) << line;
        EXPECT_EQ(log.at("WARN", line), 0u) << line;
    }
    EXPECT_EQ(log.at("INFO", "ENABLE_HDR_2IPE not find, hdr+2ipe is disabled"), 1u);
    // The call has nothing to assert; coming back from it without touching the null record is the
    // check.
    hdrset2IPEenable_v2(nullptr, &c.pd());  // no record: nothing read

    // No exposure tag at all: the values keep their zeros, each miss is one line per version.
    Capture bare({-2, 0, 2}, 64, 48, Meta{});
    Logged none;
    const hdr_param_t q = readV1(bare);
    const hdr_param_v2_t w2 = readV2(bare);
    // With neither a gain nor a sensitivity there is nothing to derive an ISO from, so both
    // records keep 0.
    EXPECT_EQ(q.iso, 0);
    EXPECT_EQ(w2.iso, 0);
    EXPECT_EQ(q.luxIndex, 0.0f);
    // One row per message, with the level version 1 uses and the level version 2 uses.
    const struct {
        const char *line, *first, *second;
    } misses[] = {
        {"getHDRAlgoMetaData aec_3hdr_ratio is null", "ERROR", "WARN"},
        {"getHDRAlgoMetaData roiAdjustRatio is null", "ERROR", "WARN"},
        {"getHDRAlgoMetaData aec_long_gain is null", "ERROR", "ERROR"},
        {"getHDRAlgoMetaData luxindex is null", "ERROR", "ERROR"},
    };
    for (const auto& k : misses) {
        SCOPED_TRACE(k.line);
        // When both versions use one level, the single query finds both lines and must give 2.
        // Otherwise each level holds one line, and the second level is checked separately.
        const bool same = std::string(k.first) == k.second;
        EXPECT_EQ(none.at(k.first, k.line), same ? 2u : 1u);
        if (!same) EXPECT_EQ(none.at(k.second, k.line), 1u);
    }
    // The trailing underscore matters: this line is written when an ISO is worked out from the
    // gain, whereas the "preview_iso is null" message has no underscore and is not matched.
    EXPECT_EQ(linesAt(none.lines(), "INFO", "getHDRAlgoMetaData preview_iso_", false), 0u);
}

TEST(HdrMetadata, ExposureRatiosOfBothVersions) {
    Meta m = Meta::typical();
    // Neither ratio is in typical(), so both are added here. The two values differ, so a reader
    // that swapped the tags would fail.
    m.floats.push_back({"com.qti.stats_control.aec_3hdr_ratio", {3.25f}});
    m.floats.push_back({"com.tavro.aec.roiAdjustRatio", {1.75f}});
    Capture c({-2, 0, 2}, 64, 48, m);
    const hdr_param_t p = readV1(c);
    EXPECT_FLOAT_EQ(p.aec3hdrRatio, 3.25f);
    EXPECT_FLOAT_EQ(p.roiAdjustRatio, 1.75f);
    const hdr_param_v2_t v2 = readV2(c);
    EXPECT_FLOAT_EQ(v2.aec3hdrRatio, 3.25f);
    EXPECT_FLOAT_EQ(v2.roiAdjustRatio, 1.75f);
}

TEST(HdrMetadata, FacesAreScaledIntoTheFrameAndBounded) {
    struct Case {
        // The scale is the larger of frame width / spaceW and frame height / spaceH. For a 32 x 32
        // space in the 64 x 48 frame that is max(2, 1.5) = 2, so the face at (10, 4) lands at (20,
        // 8). A zero on either side means a scale of 1.
        int spaceW, spaceH;
        // Written into the block as it stands, independently of the two rectangles stored there.
        // The faces field is the number expected after bounding: 40 becomes 10, and a negative
        // count becomes 0.
        int32_t count;
        int faces;
        uint32_t left, top;
    } cases[] = {
        {32, 24, kFacesGiven, 2, 20, 8},  // scale 2
        {32, 32, kFacesGiven, 2, 20, 8},  // 2 across, 1.5 down: the larger, 2, both ways
        {0, 0, kFacesGiven, 2, 10, 4},    // no coordinate space: unscaled
        {32, 0, kFacesGiven, 2, 10, 4},   // nor with one side of it 0
        {32, 24, 40, 10, 20, 8},  // a count past the block's ten faces is cut to ten
        {32, 24, 10, 10, 20, 8},
        {32, 24, 0, 0, 0, 0},  // a block of no face
        {32, 24, -5, 0, 0, 0},
        {32, 24, -1, 0, 0, 0},
    };
    for (const Case& k : cases) {
        Meta m = Meta::typical();
        m.bytes.push_back({"com.tavro.PlatformFaceROIInfoDIZ",
                           faceBlock({{10, 4, 6, 8, 100.0f}, {1, 1, 2, 2, 300.0f}}, k.spaceW, k.spaceH, k.count)});
        Capture c({-2, 0, 2}, 64, 48, m);
        Logged log;
        const hdr_param_t p = readV1(c);
        EXPECT_EQ(p.faceNum, k.faces) << k.count;
        // The width ratio is enough for the expected value, because in every scaled row it is at
        // least as large as the height ratio.
        const float scale = k.spaceW == 0 || k.spaceH == 0 ? 1.0f : 64.0f / static_cast<float>(k.spaceW);
        char line[64];
        // The message carries the count as stored in the block, before bounding: the row with 40
        // logs 40 although faceNum ends up as 10, and the row with -5 logs -5.
        snprintf(line, sizeof(line), "yuv hdr face_num _%d scale:%.4f", k.count == kFacesGiven ? 2 : k.count,
                 static_cast<double>(scale));
        EXPECT_EQ(log.at("INFO", line), 1u) << line;
        // One rectangle line is logged for each face kept, so this count follows the bounded
        // number and not the one in the message above.
        EXPECT_EQ(linesAt(log.lines(), "INFO", "getHDRAlgoMetaData faceInfo.resultROI[", false), static_cast<size_t>(k.faces))
            << k.count;
        if (k.spaceW == 32 && k.spaceH == 24 && k.faces == 2) {
            // (10, 4, 6, 8) and (1, 1, 2, 2) at scale 2.
            EXPECT_EQ(log.at("INFO", "getHDRAlgoMetaData faceInfo.resultROI[0].faceRect.left _20 ,top 8 width 12 height 16"),
                      1u);
            EXPECT_EQ(log.at("INFO", "getHDRAlgoMetaData faceInfo.resultROI[1].faceRect.left _2 ,top 2 width 4 height 4"),
                      1u);
        }
        // Only the first face is compared. In the rows that claim ten faces, the block holds two
        // real rectangles and zeros after them.
        if (k.faces > 0) {
            EXPECT_EQ(p.faceRect[0][0], k.left);
            EXPECT_EQ(p.faceRect[0][1], k.top);
            EXPECT_EQ(p.faceAngle[0], 100);
        }
    }
    // A block shorter than its layout counts as absent.
    Meta shortBlock = Meta::typical();
    // Every byte is 1, so a reader that ignored the length would find 0x01010101, or 16843009, as
    // the count at offset 8 and report ten faces. A result of 0 shows the block was not used.
    shortBlock.bytes.push_back({"com.tavro.PlatformFaceROIInfoDIZ", std::vector<uint8_t>(100, 1)});
    Capture c({-2, 0, 2}, 64, 48, shortBlock);
    EXPECT_EQ(readV1(c).faceNum, 0);
}

// Products of metadata values past the integer range are held to it; a NaN angle is 0.
TEST(HdrMetadata, ValuesPastTheIntegerRangeAreHeldToIt) {
    Meta m = Meta::typical();
    // The space gives a scale of 2, so the left edge 4294967280 doubles to 8589934560, past the
    // unsigned 32-bit range, and is held at UINT32_MAX. The top of 4 still becomes 8, which shows
    // that each value is bounded by itself.
    m.bytes.push_back({"com.tavro.PlatformFaceROIInfoDIZ", faceBlock({{0xFFFFFFF0u, 4, 6, 8, NAN}}, 32, 24)});
    // INT32_MAX x 150 / 100 is about 3.2 billion, too large for the signed ISO field, so the
    // result is held at INT32_MAX and does not wrap to a negative number.
    for (auto& s : m.standard)
        if (s.first == ANDROID_SENSOR_SENSITIVITY) s.second = INT32_MAX;  // raised by the boost of 150
    Capture c({-2, 0, 2}, 64, 48, m);
    const hdr_param_t p = readV1(c);
    ASSERT_EQ(p.faceNum, 1);
    EXPECT_EQ(p.faceRect[0][0], UINT32_MAX);
    EXPECT_EQ(p.faceRect[0][1], 8u);
    EXPECT_EQ(p.faceAngle[0], 0);
    EXPECT_EQ(p.iso, INT32_MAX);
}

TEST(HdrMetadata, EvListsOfBothVersions) {
    // Feature type 30 with a last EV of 0 rotates the three values right; otherwise they stay.
    // Three counts when the smaller of the frame count and the values read is three.
    const struct {
        std::vector<double> evs;
        const char* featureType;  // null: key absent
        std::vector<int32_t> ev;
        // The list and the frame count can disagree. Four frames with three listed values count as
        // three and rotate; three frames with four values also count as three, and the 6 is
        // ignored; four frames with four values count as four, so nothing rotates even with type
        // 30 and a last EV of 0.
        const char* list = nullptr;  // null: the frames' EVs
        unsigned logged = 3;         // "ptrParam->m_EV[%d]" lines
    } v1Cases[] = {{{-4, 4, 0}, "30", {0, -4, 4}},
                   {{-4, 4, 2}, "30", {-4, 4, 2}},
                   {{-4, 4, 0}, "24", {-4, 4, 0}},
                   {{-4, 4, 0}, nullptr, {-4, 4, 0}},
                   {{-4, 4, 0, 0}, "30", {0, -4, 4}, "[-4, 4, 0]"},
                   {{-4, 4, 0}, "30", {0, -4, 4}, "[-4, 4, 0, 6]"},
                   {{-4, 4, 0, 0}, "30", {-4, 4, 0}, nullptr, 4}};
    for (const auto& k : v1Cases) {
        SCOPED_TRACE(k.list != nullptr ? k.list : "frames' list");
        Capture ahead(k.evs);
        // Set after construction, so it takes the place of the list Capture wrote from its EVs.
        if (k.list != nullptr) ahead.param("input_ev_list:", k.list);
        if (k.featureType != nullptr) ahead.param("capture_feature_type", k.featureType);
        Logged log;
        const hdr_param_t p = readV1(ahead);
        EXPECT_EQ(std::vector<int32_t>(p.m_EV, p.m_EV + 3), k.ev) << (k.featureType != nullptr ? k.featureType : "none");
        // Rotation is inferred from the first expected value: 0 differs from the -4 the frames
        // start with. This works because no case starts with an EV of 0.
        const bool rotated = k.ev[0] != static_cast<int32_t>(k.evs[0]);
        EXPECT_EQ(log.at("INFO", "Enabled AheadHdr before swap evlist:[-4, 4, 0]"), rotated ? 1u : 0u);
        EXPECT_EQ(log.at("INFO", "Enabled AheadHdr after swap evlist:[0, -4, 4]"), rotated ? 1u : 0u);
        // The last index expected must be logged and the next one must not. For three values that
        // means a line for m_EV[2] and none for m_EV[3]. The EV itself follows the text, so only
        // the start of the line is matched.
        EXPECT_EQ(linesAt(log.lines(), "INFO", "ptrParam->m_EV[" + std::to_string(k.logged - 1) + "]: ", false), 1u);
        EXPECT_EQ(linesAt(log.lines(), "INFO", "ptrParam->m_EV[" + std::to_string(k.logged) + "]: ", false), 0u);
    }

    struct Case {
        // Version 2 makes the values relative to the last one read. [0, -4, 2, 2] with four frames
        // has the reference 2, so the first three become -2, -6 and 0, and the last stays 2.
        const char* list;
        // Entries with an index below frames - 1 are offset. With [-2, 2] and four frames, the
        // unlisted third entry becomes 0 - 2 = -2 and the fourth stays 0. With five frames and a
        // reference of 1, all four checked entries move: -2, 0, 2, 0 become -3, -1, 1, -1.
        int frames;
        std::vector<int32_t> ev;
    } cases[] = {
        {"[-2, 2, 0, 0]", 4, {-2, 2, 0, 0}},
        {"[0, -4, 2, 2]", 4, {-2, -6, 0, 2}},
        {"[]", 4, {0, 0, 0, 0}},  // nothing read: no reference, nothing converted
        {"[-2147483648, 2147483647, 0, 1]", 4, {INT32_MIN, 2147483646, -1, 1}},  // offsets held to the range
        {"[2147483647, 0, 0, -1]", 4, {INT32_MAX, 1, 1, -1}},
        {"[-2, 2]", 4, {-4, 0, -2, 0}},  // entries below the frame count less one are offset, listed or not
        {"[2]", 4, {0, -2, -2, 0}},      // one value is its own reference
        {"[-2, 0, 2, 0, 1]", 5, {-3, -1, 1, -1}},
    };
    for (const Case& k : cases) {
        // The frames matter only for their number here; their EVs are all 0 and the list parameter
        // replaces them.
        Capture c(std::vector<double>(static_cast<size_t>(k.frames), 0.0));
        c.param("input_ev_list:", k.list);
        Logged log;
        const hdr_param_v2_t v2 = readV2(c);
        EXPECT_EQ(std::vector<int32_t>(v2.m_EV, v2.m_EV + 4), k.ev) << k.list;
        if (std::string(k.list) == "[0, -4, 2, 2]")  // each value as read, before the offsets
            for (const char* line : {"ptrParam->m_EV[0]: 0", "ptrParam->m_EV[1]: -4", "ptrParam->m_EV[2]: 2",
                                     "ptrParam->m_EV[3]: 2"})
                EXPECT_EQ(log.at("INFO", line), 1u) << line;
    }
}

class HdrTuningTest : public ::testing::Test {
protected:
    // The parser's values are static and outlive a test, so they are cleared before and after.
    // Otherwise a section set by one test could be found by another that expects it to be missing.
    void SetUp() override { DIZJsonParser::clearJsonValues(); }
    void TearDown() override { DIZJsonParser::clearJsonValues(); }
    // Lays out a section as needNcf, the row count, then the rows. Column 0 is the ISO, 1000 - 100
    // x r, and column c is 10 x r + c, so row 1 reads 900, 11, 12 and so on up to 19. A negative
    // declared means the true row count; other values let the header disagree with the data.
    static std::vector<float> table(int rows, int rowLength, float needNcf = 1.0f, float declared = -1) {
        std::vector<float> v = {needNcf, declared < 0 ? static_cast<float>(rows) : declared};
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < rowLength; ++c) v.push_back(static_cast<float>(c == 0 ? 1000 - 100 * r : 10 * r + c));
        return v;
    }
};

TEST_F(HdrTuningTest, RowsOfTenCarryContrastRowsOfNineDoNot) {
    struct Case {
        std::vector<float> values;
        int rows;
        bool contrast;
        int result;
        // False when values laid out in tens are read in nines. Row 0 then ends at 8 and row 1
        // starts with the leftover 9 where 900 would be, so the cell checks below do not apply.
        bool aligned = true;
        // The level and the message are joined by a colon; null means that no particular line is
        // checked.
        const char* line = nullptr;  // a warning or error line
    } cases[] = {
        {table(3, 10), 3, true, 0},
        {table(3, 9), 3, false, 0},
        {table(20, 10), 15, true, 0},                   // at most 15 rows
        // Rows of 9 come from the first buffer, which holds 2 + 15 x 9 values.
        {table(16, 9), 15, false, 0, true, "WARN:isoZoneNumber 16 with 137 values: 15 rows used"},
        {table(3, 10, 1.0f, 9.0f), 3, false, 0, false},  // more rows declared than read: rows of 9, no more than read
        {table(3, 10, 1.0f, 0.0f), 0, false, -1, true,  // no row
         "ERROR:get json param diz.params.snapshot.hdr: no usable row, use default params"},
        {{1, -1, 1000, 1, 2, 3, 4, 5, 6, 7, 0, 9}, 0, false, -1},  // a negative row count: no row
    };
    for (const Case& k : cases) {
        DIZJsonParser::setJsonFloats("diz.params.snapshot.hdr", k.values, kSensor);
        arcsoft_hdr_sensor_param_t t;
        // Starts at a value no case expects, so a parse that succeeds without setting the count is
        // noticed.
        int count = -1;
        Logged log;
        EXPECT_EQ(parseJsonParams_v1("diz.params.snapshot.hdr", kSensor, &t, count), k.result);
        EXPECT_EQ(log.at("INFO", std::string("isContrastVaild: ") + (k.contrast ? "1" : "0")), 1u);
        if (k.line != nullptr) {
            const std::string line = k.line;
            // Splits at the first colon only, because the message after it can contain colons of
            // its own.
            const size_t colon = line.find(':');
            EXPECT_EQ(log.at(line.substr(0, colon).c_str(), line.substr(colon + 1)), 1u) << line;
        }
        if (k.result != 0) continue;
        EXPECT_EQ(count, k.rows);
        // Takes no argument, so it speaks for the latest parse and has to be asked before another
        // one runs.
        EXPECT_EQ(hdrContrastValid(), k.contrast);
        if (!k.aligned) continue;
        EXPECT_EQ(t.rows[1][0], 900);
        // A row of ten ends in 10 x 1 + 9 = 19. A row of nine has no tenth value, and the cell
        // must read 0.
        EXPECT_EQ(t.rows[1][9], k.contrast ? 19 : 0);
        EXPECT_EQ(t.needNcf, 1);
    }
}

// Values are truncated toward zero, the scene type as unsigned; needNcf is 1 for a non-zero
// integer part. Each row is logged.
TEST_F(HdrTuningTest, ValuesAreTruncatedAndEachRowLogged) {
    struct Case {
        // The fraction is dropped before the test for zero: 0.6 becomes 0 and switches off, while
        // -1.2 becomes -1, which is not zero and so counts as on.
        float needNcf;
        int expectedNcf;
    } cases[] = {{1.7f, 1}, {0.6f, 0}, {-1.2f, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.needNcf);
        // Two rows of ten after the two header values. The scene type -3.5 cannot be held as
        // unsigned and is expected as 0, while the signed contrast -2.7 becomes -2, toward zero
        // and not down to -3.
        DIZJsonParser::setJsonFloats("diz.params.snapshot.hdr",
                                     {k.needNcf, 2, 1000.9f, 11.5f, 12, 13, 14, 15, 16, 17, -3.5f, -2.7f,  //
                                      320, 21, 22, 23, 24, 25, 26, 27, 2.9f, 29},
                                     kSensor);
        arcsoft_hdr_sensor_param_t t;
        int count = 0;
        Logged log;
        EXPECT_EQ(parseJsonParams_v1("diz.params.snapshot.hdr", kSensor, &t, count), 0);
        EXPECT_EQ(count, 2);
        EXPECT_EQ(t.needNcf, k.expectedNcf);
        EXPECT_EQ(std::vector<int32_t>(t.rows[0], t.rows[0] + 10),
                  (std::vector<int32_t>{1000, 11, 12, 13, 14, 15, 16, 17, 0, -2}));
        EXPECT_EQ(t.rows[1][8], 2);
        const std::string ncf = std::to_string(k.expectedNcf);
        EXPECT_EQ(log.at("INFO", "final HDRParams[0/2]: needNcf: " + ncf +
                                     ", iso: 1000 , LuminDenoiseLevel: 11 , ColorDenoiseLevel: 12 , SharpLevel: 13 , "
                                     "RingNoiseLevel: 14 , lux, ToneLength: 15 , Brightness: 16 , Saturation: 17 , SceneType: 0, "
                                     "Contrast: -2 "),
                  1u);
        // The ISO is padded to four columns, so 320 is followed by two spaces where 1000 has one.
        EXPECT_EQ(log.at("INFO", "final HDRParams[1/2]: needNcf: " + ncf +
                                     ", iso: 320  , LuminDenoiseLevel: 21 , ColorDenoiseLevel: 22 , SharpLevel: 23 , "
                                     "RingNoiseLevel: 24 , lux, ToneLength: 25 , Brightness: 26 , Saturation: 27 , SceneType: 2, "
                                     "Contrast: 29 "),
                  1u);
    }
}

TEST_F(HdrTuningTest, FaceSectionFallsBackAndRowsFollowTheIso) {
    // Only the plain section exists, so asking for the face section must fail once and then
    // succeed with these three rows.
    DIZJsonParser::setJsonFloats("diz.params.snapshot.hdr", table(3, 10), kSensor);
    arcsoft_hdr_sensor_param_t t;
    int count = 0;
    {
        Logged log;
        EXPECT_EQ(parseJsonParams_v1("diz.params.snapshot.hdr.face", kSensor, &t, count), 0);
        EXPECT_EQ(count, 3);
        EXPECT_EQ(log.at("INFO", "get json param diz.params.snapshot.hdr.face failed, try to get no face params"), 1u);
        // Both attempts log their own line: the face section with a count of 0, then the plain one
        // with 32, which is 2 header values and 3 rows of 10.
        for (const char* section : {"diz.params.snapshot.hdr.face", "diz.params.snapshot.hdr"}) {
            const std::string head = std::string("get json param ") + section + " , pData: ";
            const std::string tail = section == std::string("diz.params.snapshot.hdr") ? ", count: 32, sensorName: IMX_TEST"
                                                                                      : ", count: 0, sensorName: IMX_TEST";
            // The pointer in the middle of the line changes from run to run, so only the text
            // before and after it is compared.
            EXPECT_EQ(countMessages(log.lines(), "INFO", [&](const std::string& m) { return framedBy(m, head, tail); }), 1u)
                << section;
        }
        EXPECT_EQ(countMessages(log.lines(), "INFO",
                                [](const std::string& m) {
                                    return framedBy(m, "getJsonMetadata, pData: 0x", ", count: 32, isoZoneNumber: 3.000000");
                                }),
                  1u);
    }
    {
        Logged log;
        // This name has no face suffix to drop, so there is no second attempt, even though the
        // plain section is still set.
        EXPECT_EQ(parseJsonParams_v1("diz.params.snapshot.other", kSensor, &t, count), -1);
        EXPECT_EQ(log.at("INFO", "get json param diz.params.snapshot.other failed, use default params"), 1u);
        EXPECT_EQ(log.at("INFO", "isContrastVaild: 0"), 1u);
    }
    // A section that cannot be read takes the built-in table, with 15 rows.
    {
        Logged log;
        // The return value is the row chosen for the ISO, and the table is left in t. ISO 700
        // passes over 1000 in row 5 and stops at 640 in row 6, whose luminance level is 100.
        EXPECT_EQ(hdrLoadTuningRow("diz.params.snapshot.other", kSensor, 700, false, t), 6);
        EXPECT_EQ(log.at("INFO", "get diz.params.snapshot.other failed, use default param, paramArraySize: 15"), 1u);
        EXPECT_EQ(t.rows[6][1], 100);
        EXPECT_EQ(hdrLoadTuningRow("diz.params.snapshot.other", kSensor, 0, true, t), 9);
    }

    const arcsoft_hdr_sensor_param_t& builtIn = hdrBuiltInTuning();
    struct Case {
        // The first row whose ISO is not above the given one wins: 99999 takes row 0 at once. ISO
        // 0 reaches row 9 and stops there, ahead of the zero rows that follow. A negative ISO
        // matches no row and falls back to row 0.
        int iso;
        int row;
    } cases[] = {{700, 6}, {-1, 0}, {6400, 0}, {0, 9}, {99999, 0}};
    for (const Case& k : cases) EXPECT_EQ(hdrChooseIsoRow(builtIn, 15, k.iso), k.row) << k.iso;
    // ISO, lumin, color, sharp, ring, tone, brightness, saturation, scene, contrast; five zero rows.
    const int32_t expected[kHdrIsoRows][10] = {
        {6400, 500, 250, 100, 0, 25, 0, 2, 2, 0}, {4000, 400, 200, 100, 0, 25, 0, 2, 2, 0},
        {3200, 400, 200, 100, 0, 25, 0, 2, 2, 0}, {2000, 350, 200, 50, 0, 20, 0, 2, 0, 0},
        {1600, 150, 150, 50, 0, 20, 0, 5, 0, 0},  {1000, 120, 150, 50, 0, 20, 0, 6, 0, 0},
        {640, 100, 150, 25, 0, 20, 0, 8, 0, 0},   {320, 90, 120, 12, 0, 30, 3, 20, 0, 0},
        {160, 80, 120, 6, 0, 35, 3, 20, 0, 0},    {0, 55, 100, 3, 0, 35, 3, 25, 0, 0},
    };
    // The array above lists ten rows and the language fills the others with zeros, so this loop
    // also checks the empty rows at the end of the table.
    for (int r = 0; r < kHdrIsoRows; ++r)
        EXPECT_EQ(std::vector<int32_t>(builtIn.rows[r], builtIn.rows[r] + 10), std::vector<int32_t>(expected[r], expected[r] + 10))
            << "row " << r;
    EXPECT_EQ(builtIn.needNcf, 1);
}

// Version 2 reads rows of ten only; a missing section, no usable row or a missing argument fail
// and leave the table as it was; the conversions always answer 0.
TEST_F(HdrTuningTest, SecondVersionTablesAndRefusals) {
    DIZJsonParser::setJsonFloats("diz.params.snapshot.hdr", table(3, 10), kSensor);
    // Holds three full rows but declares none, so it is found and still refused. The section
    // ending in "missing" used further down is never set at all.
    DIZJsonParser::setJsonFloats("diz.params.snapshot.hdr.none", table(3, 10, 1.0f, 0.0f), kSensor);
    arcsoft_hdr_sensor_param_t t;
    int count = 0;
    Logged log;
    EXPECT_EQ(parseJsonParams_v2("diz.params.snapshot.hdr", kSensor, &t, count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(t.rows[1][9], 19);
    EXPECT_EQ(countMessages(log.lines(), "INFO",
                            [](const std::string& m) {
                                return framedBy(m, "getJsonMetadata, pData: 0x", ", count: 32, isoZoneNumber: 3.000000");
                            }),
              1u);
    // Its buffer holds fifteen rows of ten; a sixteenth is cut off.
    for (int rows : {15, 16}) {
        // Fifteen rows take 2 + 15 x 10 = 152 values. The last kept row has index 14, so its ISO
        // is 1000 - 1400 = -400 and its cells run from 141 to 149, the same whether or not a
        // sixteenth row follows.
        DIZJsonParser::setJsonFloats("diz.params.snapshot.hdr.full", table(rows, 10), kSensor);
        arcsoft_hdr_sensor_param_t full;
        EXPECT_EQ(parseJsonParams_v2("diz.params.snapshot.hdr.full", kSensor, &full, count), 0) << rows;
        EXPECT_EQ(count, 15) << rows;
        EXPECT_EQ(std::vector<int32_t>(full.rows[14], full.rows[14] + 10),
                  (std::vector<int32_t>{-400, 141, 142, 143, 144, 145, 146, 147, 148, 149}))
            << rows;
    }
    for (const char* section : {"diz.params.snapshot.hdr.missing", "diz.params.snapshot.hdr.none"}) {
        // A marker value: it must survive the failed parse, just as the 900 in t must still be
        // there from the successful parse at the top of the test.
        count = 7;
        EXPECT_EQ(parseJsonParams_v2(section, kSensor, &t, count), -1) << section;
        EXPECT_EQ(count, 7) << section;
        EXPECT_EQ(t.rows[1][0], 900) << section;
    }
    EXPECT_EQ(log.at("ERROR", "get json param diz.params.snapshot.hdr.none: no usable row, use default params"), 1u);
    // A missing argument fails with the section present: no table to fill, the count stays.
    for (auto* parse : {&parseJsonParams_v1, &parseJsonParams_v2}) {
        count = 7;
        EXPECT_EQ(parse(nullptr, kSensor, &t, count), -1);
        EXPECT_EQ(parse("diz.params.snapshot.hdr", kSensor, nullptr, count), -1);
        EXPECT_EQ(count, 7);
    }
    // The contents of these structures play no part; only the returned 0 is checked, with a table
    // and with null.
    JsonParamsHDR raw;
    JsonParamsHDR2 raw2;
    EXPECT_EQ(populateJsonToDIZData_v1(raw, raw2, &t), 0);
    EXPECT_EQ(populateJsonToDIZData_v2(raw, &t), 0);
    EXPECT_EQ(populateJsonToDIZData_v1(raw, raw2, nullptr), 0);
    EXPECT_EQ(populateJsonToDIZData_v2(raw, nullptr), 0);
}

TEST_F(HdrTuningTest, LuxTableNeedsExactlyTwelveValues) {
    hdr_array_lux_to_scenetype rows[kHdrLuxRows];
    // Nothing has been set yet, so this first load must give the built-in rows.
    hdrLoadLuxTable(kSensor, rows);
    const int32_t defaults[kHdrLuxRows][2] = {{550, 2}, {350, 2}, {300, 2}, {230, 1}, {190, 1}, {165, 0}};
    for (int i = 0; i < kHdrLuxRows; ++i) {
        EXPECT_EQ(rows[i].lux, defaults[i][0]) << i;
        EXPECT_EQ(rows[i].sceneType, defaults[i][1]) << i;
    }
    // Six pairs of lux and scene type, exactly the twelve values needed, so the first row now
    // starts at 900.
    DIZJsonParser::setJsonInts("diz.params.snapshot.hdr.scenetype.lux.table", {900, 3, 800, 3, 700, 2, 600, 2, 500, 1, 400, 0},
                               kSensor);
    hdrLoadLuxTable(kSensor, rows);
    EXPECT_EQ(rows[0].lux, 900);
    // One pair, which also starts with 900. Getting 550 shows that a short list is dropped as a
    // whole, not merged into the defaults, and that the rows from the previous load are
    // overwritten.
    DIZJsonParser::setJsonInts("diz.params.snapshot.hdr.scenetype.lux.table", {900, 3}, kSensor);
    hdrLoadLuxTable(kSensor, rows);
    EXPECT_EQ(rows[0].lux, 550);
    // Seven pairs: a list that is too long is refused as well, not cut to its first six.
    DIZJsonParser::setJsonInts("diz.params.snapshot.hdr.scenetype.lux.table",
                               {900, 3, 800, 3, 700, 2, 600, 2, 500, 1, 400, 0, 300, 0}, kSensor);
    hdrLoadLuxTable(kSensor, rows);
    EXPECT_EQ(rows[0].lux, 550);
}

class NoisePackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The root is the one shared by the whole process, so the packs are looked up below it
        // under their usual device paths.
        dizfs::setDeviceRoot(root.root());
        StandinRoot::mkdirs(root.root() + "/odm/etc/camera/ashdr");
    }
    void TearDown() override {
        // The root outlives each test, so every pack name the tests write has to be in this list.
        // A leftover sensor pack would be picked up where a later test expects the default one.
        for (const char* f : {"ncf_pack_IMX_TEST.ncf", "ncf_pack.ncf", "ncf_pack_x.ncf", "logcat.ncf"})
            ::remove((root.root() + "/odm/etc/camera/ashdr/" + f).c_str());
    }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) {
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before a pick reads it. An existing file of that name is replaced.
        std::ofstream(root.root() + "/odm/etc/camera/ashdr/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The fill byte of the chosen table (its entry index + 1), 0 for none.
    int pick(const char* sensor, int w, int h, int iso, int64_t* needNcf = nullptr) {
        HdrNoisePack pack;
        // Starts at 1 on every call, whatever the caller's variable holds, so a 0 handed back
        // means that choose() cleared it.
        int64_t need = 1;
        const uint8_t* t = pack.choose(sensor, w, h, iso, need);
        if (needNcf != nullptr) *needNcf = need;
        // The byte is read while pack still exists, so the table pointer is not used after its
        // end.
        return t != nullptr ? t[0] : 0;
    }
    const StandinRoot& root = hdrRoot();
};

TEST_F(NoisePackTest, TableByFrameSizeThenIso) {
    // Bytes 1 to 3 mark the tables for 64 x 48 and bytes 4 to 6 those for 640 x 480, with the same
    // three ISOs, so the result shows which size was matched as well as which ISO.
    write("ncf_pack_IMX_TEST.ncf", noisePack({{100, 64, 48}, {800, 64, 48}, {3200, 64, 48},
                                             {100, 640, 480}, {800, 640, 480}, {3200, 640, 480}}));
    struct Case {
        // The highest ISO not above the requested one is used: 1000 takes the 800 table and 6400
        // the 3200 one. Below the lowest, 50 takes the first. Without a matching size, 1000 stops
        // at the first 800, entry 2, and not at entry 5.
        int w, h, iso, entry;
    } cases[] = {{64, 48, 1000, 2}, {64, 48, 50, 1}, {64, 48, 6400, 3}, {64, 48, 800, 2}, {64, 48, 3200, 3},
                 {640, 480, 1000, 5}, {640, 480, 6400, 6},
                 {32, 24, 1000, 2}, {32, 24, 50, 1}};  // no such size: the whole pack by ISO
    for (const Case& k : cases) EXPECT_EQ(pick(kSensor, k.w, k.h, k.iso), k.entry) << k.w << "x" << k.h << " " << k.iso;
    // The whole pack read: its header and six tables; the start entry's ISO.
    Logged log;
    pick(kSensor, 640, 480, 1000);
    // 256 + 6 x 4108 = 24904 bytes. Indexes in the log count from 0, so idx 4 below is the table
    // filled with 5.
    const std::string bytes = std::to_string(256 + 6 * 4108);
    EXPECT_EQ(log.at("INFO", "Read ISO NCF file len: " + bytes), 1u);
    EXPECT_EQ(log.at("INFO", "Read ISo NCF file read: " + bytes), 1u);
    EXPECT_EQ(log.at("INFO", "get HDRParams isoVal 100"), 1u);
    EXPECT_EQ(log.at("INFO", "NCFPath:/odm/etc/camera/ashdr/ncf_pack_IMX_TEST.ncf"), 1u);
    EXPECT_EQ(log.at("INFO", "Current iso = 1000, use 4 idx iso:800 denoise table"), 1u);
    EXPECT_EQ(log.at("INFO", "Use default path"), 0u);
    // Goes into the same log. The range 0 to 5 in the warning is the whole pack, and the index
    // chosen changes from 4 to 1.
    pick(kSensor, 32, 24, 1000);
    EXPECT_EQ(log.at("WARN", "Warning! No mapping size ncf table, use start_idx:0 to end_idx:5 need gernerate IMX_TEST 32 x 24 table"),
              1u);
    EXPECT_EQ(log.at("INFO", "Current iso = 1000, use 1 idx iso:800 denoise table"), 1u);
}

TEST_F(NoisePackTest, DefaultPackAndUnusableNames) {
    // At ISO 500 this pack yields its second table, while the pack for x has only one, so the
    // number returned tells which file was read.
    write("ncf_pack.ncf", noisePack({{100, 64, 48}, {400, 64, 48}}));
    write("ncf_pack_x.ncf", noisePack({{100, 64, 48}}));
    struct Case {
        const char* sensor;
        int entry;
    } cases[] = {{"OTHER", 2}, {"../camera/ashdr/x", 2}, {"a/b", 2}, {"", 2}, {"x", 1}};  // a one-letter name has its own pack
    {
        Logged log;
        for (const Case& k : cases) EXPECT_EQ(pick(k.sensor, 64, 48, 500), k.entry) << k.sensor;
        // Four of the five names end at the default pack: the one without a pack, the two with a
        // slash and the empty one.
        EXPECT_EQ(log.at("INFO", "Use default path"), 4u);
        EXPECT_EQ(log.at("INFO", "NCFPath:/odm/etc/camera/ashdr/ncf_pack.ncf"), 4u);
    }
    int64_t need = 1;
    {
        Logged log;
        EXPECT_EQ(pick("OTHER", 64, 48, 0, &need), 0);  // ISO 0: only logcat.ncf is looked for
        EXPECT_EQ(need, 0);
        EXPECT_EQ(log.at("INFO", "/odm/etc/camera/ashdr/logcat.ncf not exist"), 1u);
    }
    // Filled with 1, so a table taken from this file would make pick return 1. The expected 0
    // means that it supplies no table, yet its presence leaves needNcf at 1.
    write("logcat.ncf", std::vector<uint8_t>(10, 1));
    Logged log;
    need = 1;
    EXPECT_EQ(pick("OTHER", 64, 48, 0, &need), 0);
    EXPECT_EQ(need, 1);
    EXPECT_EQ(log.at("INFO", "NCFPath:/odm/etc/camera/ashdr/logcat.ncf"), 1u);
    EXPECT_EQ(log.at("INFO", "NCF file len: 10"), 1u);
    EXPECT_EQ(log.at("INFO", "NCF file read: 10"), 1u);
}

TEST_F(NoisePackTest, MissingOrShortPacksClearTheSwitch) {
    int64_t need = 1;
    {
        Logged missing;
        // Neither the sensor's own pack nor the default exists; the message names the default, the
        // last one tried.
        EXPECT_EQ(pick(kSensor, 64, 48, 500, &need), 0);
        EXPECT_EQ(need, 0);
        EXPECT_EQ(missing.at("INFO", "/odm/etc/camera/ashdr/ncf_pack.ncf not exist"), 1u);
    }
    // 300 - 256 leaves 44 bytes, far short of the 4108 an entry takes.
    write("ncf_pack.ncf", std::vector<uint8_t>(300, 0));  // header and less than one entry
    need = 1;
    EXPECT_EQ(pick(kSensor, 64, 48, 500, &need), 0);
    EXPECT_EQ(need, 0);
    {
        // 264 is above the header size, so the failure is a missing table and not an invalid size;
        // the two messages are kept apart.
        write("ncf_pack.ncf", std::vector<uint8_t>(264, 0));  // a size that is read, without an entry
        Logged small;
        need = 1;
        EXPECT_EQ(pick(kSensor, 64, 48, 500, &need), 0);
        EXPECT_EQ(small.at("ERROR", "can not find ncf for 64x48 iso 500"), 1u);
        EXPECT_EQ(small.at("ERROR", "invalid file size 264"), 0u);
    }
    write("ncf_pack.ncf", std::vector<uint8_t>(200, 0));  // not even the header
    Logged log;
    need = 1;
    EXPECT_EQ(pick(kSensor, 64, 48, 500, &need), 0);
    EXPECT_EQ(need, 0);
    EXPECT_EQ(log.at("ERROR", "invalid file size 200"), 1u);
    // A whole pack with no memory to read it into.
    write("ncf_pack.ncf", noisePack({{100, 64, 48}}));
    // The pack is valid at 256 + 4108 = 4364 bytes, so the failure comes from the allocation
    // alone. The control takes effect through the reload that follows.
    root.writeControl("libmpbase", R"({"fail_alloc_min": 1024})");
    standin_control_reload("libmpbase");
    need = 1;
    EXPECT_EQ(pick(kSensor, 64, 48, 500, &need), 0);
    // Removed and reloaded straight after the pick, because the setting belongs to the whole
    // process and would otherwise make allocations fail in later tests.
    root.removeControl("libmpbase");
    standin_control_reload("libmpbase");
    EXPECT_EQ(need, 0);
    EXPECT_EQ(log.at("ERROR", "no memory for /odm/etc/camera/ashdr/ncf_pack.ncf (4364 bytes)"), 1u);
}

}  // namespace
