// The generation-2 node's blur intensity and f-number from the application's level, the tuning
// slope and intercept, and the face-width and distance tables.
#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "RtbV2Fixture.h"

namespace {

using android::APSRTBNodeV2;

class RtbV2Blur : public RtbV2Test {};

TEST_F(RtbV2Blur, LevelsSlopesAndTablesGiveTheIntensityAndFNumber) {
    struct Case {
        const char* name;
        float level;  // < 0: no level tag; -2: a tag of no value
        bool dynamic;
        int32_t slope, intercept;
        int32_t faceWidth;  // 0: no face, -1: a negative face count
        int32_t distance;
        int32_t intensity;
        size_t tableLookups;  // "adjustBlurLevelDynamic" lines
        float fnum;  // 9.9: kept from before
    };
    const Case cases[] = {
        {"level 0.45", 0.45f, false, 100, 0, 0, 70, 45, 0, 3.5f},
        {"level 0.46 has no f-number", 0.46f, false, 100, 0, 0, 70, 46, 0, 9.9f},
        {"slope 0", 0.45f, false, 0, 0, 0, 70, 1, 0, 3.5f},
        {"out of range goes to the table", 0.45f, false, 100, 60, 0, 70, 98, 1, 3.5f},
        {"level 1.0: 99 is the last in range", 1.0f, false, 100, 0, 0, 70, 100, 0, 1.4f},
        {"100 is out of range", 0.45f, false, 100, 56, 0, 70, 98, 1, 3.5f},
        {"0 is in range", 0.45f, false, 100, -44, 0, 70, 1, 0, 3.5f},
        {"-1 is out of range", 0.45f, false, 100, -45, 0, 70, 98, 1, 3.5f},
        {"no tag, distance 70", -1.0f, false, 100, 0, 0, 70, 98, 1, 9.9f},
        {"an empty tag is no tag", -2.0f, false, 100, 0, 0, 70, 98, 1, 9.9f},
        {"no tag, distance 600", -1.0f, false, 100, 0, 0, 600, 120, 1, 9.9f},
        {"no tag, face 120", -1.0f, false, 100, 0, 120, 0, 90, 1, 9.9f},
        {"no tag, face 5", -1.0f, false, 100, 0, 5, 0, 70, 1, 9.9f},
        {"dynamic", 0.5f, true, 100, 0, 120, 0, 46, 1, 9.9f},
        {"no tag, a negative face count", -1.0f, false, 100, 0, -1, 70, 0, 1, 9.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DIZJsonParser::clearJsonValues();
        if (c.dynamic) DIZJsonParser::setJsonInts("com.diz.params.rtb.enableDynamicblurIntensity", {1});
        APSRTBNodeV2 node;
        std::strcpy(node.m_sensorName, "s5kgw3");
        node.m_blurSlope = c.slope;
        node.m_blurIntercept = c.intercept;
        node.m_paramsV2.fNumber = 9.9f;
        node.m_paramsV2.master.object_distance = c.distance;
        if (c.faceWidth > 0) {
            node.m_paramsV2.master.face_num = 1;
            node.m_paramsV2.master.faceROI[0][2] = c.faceWidth;
        }
        if (c.faceWidth < 0) node.m_paramsV2.master.face_num = -1;
        RtbFrame frame(1);
        if (c.level >= 0.0f) frame.setTag(0, "com.tavro.bokeh.level", std::vector<float>{c.level});
        if (c.level == -2.0f) frame.setTag(0, "com.tavro.bokeh.level", std::vector<float>{});
        messages();
        node.getBlurIntensity(&frame.data);
        EXPECT_EQ(node.m_paramsV2.blurIntensity, c.intensity);
        EXPECT_FLOAT_EQ(node.m_paramsV2.fNumber, c.fnum);
        const auto lines = messages();
        EXPECT_EQ(has(lines, "sensor s5kgw3 : enableDynamicblurIntensity not config !!!"), !c.dynamic);
        EXPECT_EQ(has(lines, "get meta data [com.tavro.bokeh.level] fail"), c.level < 0.0f);
        EXPECT_EQ(size_t(std::count(lines.begin(), lines.end(), "adjustBlurLevelDynamic")), c.tableLookups);
        // The face-width table gives 90 for a face 120 wide.
        if (c.dynamic)
            EXPECT_TRUE(has(lines, "tempbokehLevel:90, appBokehLevel:0.500000,m_blurSlope:100,m_blurIntercept:0,"
                                   "bokehLevel: 46"));
    }
    RtbFrame frame(2);
    frame.setTag(0, "com.tavro.bokeh.level", std::vector<float>{0.45f});
    APSRTBNodeV2 node;
    node.getBlurIntensity(&frame.data);
    RtbFrame none(3);
    node.getBlurIntensity(&none.data);
    const auto lines = messages();
    EXPECT_TRUE(has(lines, "get meta data [com.tavro.bokeh.level], bokehLevel: 45"));
    EXPECT_TRUE(has(lines, "get pBlurlevel NULL"));
    // The table reads the width of the selected face, not the first.
    node.m_paramsV2.master.face_num = 2;
    node.m_paramsV2.master.faceROI[0][2] = 5;
    node.m_paramsV2.master.faceROI[1][2] = 120;
    node.m_faceIndex = 1;
    EXPECT_EQ(node.adjustBlurLevelDynamic(&node.m_paramsV2), 90);
    EXPECT_EQ(messages(), std::vector<std::string>{"adjustBlurLevelDynamic"});
}

// The 22 blur levels and their f-numbers; another level keeps the f-number.
TEST_F(RtbV2Blur, TheFNumberOfEachBlurLevel) {
    const std::pair<int, float> pairs[] = {{3, 16},   {5, 14},   {7, 13},   {12, 11},  {14, 10},  {16, 9},
                                           {18, 8},   {20, 7.1f}, {22, 6.3f}, {24, 5.6f}, {27, 5},   {32, 4.5f},
                                           {38, 4},   {45, 3.5f}, {51, 3.2f}, {60, 2.8f}, {69, 2.5f}, {78, 2.2f},
                                           {84, 2},   {91, 1.8f}, {96, 1.6f}, {100, 1.4f}};
    APSRTBNodeV2 node;
    for (const auto& [level, fnum] : pairs) {
        node.m_paramsV2.fNumber = 0.0f;
        node.getFnum(level);
        EXPECT_FLOAT_EQ(node.m_paramsV2.fNumber, fnum) << level;
        node.getFnum(level + 1);  // none of the levels follows another
        EXPECT_FLOAT_EQ(node.m_paramsV2.fNumber, fnum) << level + 1;
    }
}

// A blur table from its two scene rows of (compared value : intensity) pairs: row 0 compares the
// face width, row 1 the distance; the other word of a triple and rows 2 to 12 are 0.
std::vector<int32_t> blurTable(const std::array<std::pair<int32_t, int32_t>, 9>& widths,
                               const std::array<std::pair<int32_t, int32_t>, 9>& distances) {
    std::vector<int32_t> t(13 * 28, 0);
    t[28] = 1;
    for (size_t k = 0; k < 9; ++k) {
        t[1 + 3 * k] = widths[k].first;
        t[3 + 3 * k] = widths[k].second;
        t[28 + 2 + 3 * k] = distances[k].first;
        t[28 + 3 + 3 * k] = distances[k].second;
    }
    return t;
}

TEST_F(RtbV2Blur, TheDefaultAndTheTunableTableAtLoad) {
    const std::vector<int32_t> defaults =
        blurTable({{{175, 100}, {145, 95}, {110, 90}, {100, 78}, {70, 75}, {50, 74}, {30, 73}, {10, 72}, {0, 70}}},
                  {{{40, 120}, {60, 110}, {80, 98}, {100, 96}, {120, 90}, {160, 85}, {240, 85}, {300, 80}, {500, 80}}});
    const std::vector<int32_t> tunable =
        blurTable({{{150, 80}, {100, 60}, {100, 60}, {68, 40}, {50, 40}, {40, 40}, {30, 40}, {20, 40}, {0, 40}}},
                  {{{40, 70}, {60, 70}, {120, 50}, {120, 50}, {150, 50}, {180, 50}, {210, 50}, {250, 50}, {300, 50}}});
    const int32_t* d = &android::rtbDefaultBlurTable()[0][0];
    EXPECT_EQ(std::vector<int32_t>(d, d + 13 * 28), defaults);
    const int32_t* t = &android::g_rtbV2BlurTable[0][0];
    EXPECT_EQ(std::vector<int32_t>(t, t + 13 * 28), tunable);
}

TEST_F(RtbV2Blur, ATuningArrayOverwritesTheFrontOfTheSharedTable) {
    // The process-wide table is handed back as found.
    int32_t found[13][28];
    std::memcpy(found, android::g_rtbV2BlurTable, sizeof(found));
    // One value is an array too: the shared table's two rows as they are at load.
    DIZJsonParser::setJsonInts("diz.params.rtb.blus.param", {0});
    APSRTBNodeV2 fresh;
    for (const auto& [width, intensity] : {std::pair<int, int>{150, 80}, {120, 60}, {99, 40}, {0, 40}})
        EXPECT_EQ(fresh.getBlurIntensity(0, width, 0), intensity) << width;
    for (const auto& [distance, intensity] : {std::pair<int, int>{40, 70}, {50, 70}, {61, 50}, {299, 50}, {301, 70}})
        EXPECT_EQ(fresh.getBlurIntensity(1, 0, distance), intensity) << distance;
    DIZJsonParser::clearJsonValues();
    // Scene word 0 and three triples of row 0: thresholds 200, 100, 50 with intensities 11, 22, 33.
    DIZJsonParser::setJsonInts("diz.params.rtb.blus.param", {0, 200, 0, 11, 100, 0, 22, 50, 0, 33});
    APSRTBNodeV2 node;
    EXPECT_EQ(node.getBlurIntensity(0, 120, 0), 22);
    EXPECT_EQ(node.getBlurIntensity(1, 0, 130), 50);  // row 1 as it was at load
    DIZJsonParser::clearJsonValues();
    // Without the array the default table; the tunable one keeps what was written.
    EXPECT_EQ(node.getBlurIntensity(0, 120, 0), 90);
    EXPECT_EQ(android::g_rtbV2BlurTable[0][6], 22);
    // A present empty array copies nothing, and the tunable table is used.
    DIZJsonParser::setJsonNoElements("diz.params.rtb.blus.param");
    EXPECT_EQ(node.getBlurIntensity(0, 120, 0), 22);
    DIZJsonParser::clearJsonValues();
    // In izoom mode only the izoom array counts.
    DIZJsonParser::setJsonInts("diz.params.rtb.blus.param", {0, 200, 0, 11, 100, 0, 22, 50, 0, 33});
    DIZJsonParser::setJsonInts("diz.params.rtb.blus.param.izoom", {0, 200, 0, 44, 100, 0, 55, 50, 0, 66});
    node.m_isIzoomMode = 1;
    EXPECT_EQ(node.getBlurIntensity(0, 120, 0), 55);
    EXPECT_EQ(node.getBlurIntensity(0, 60, 0), 66);
    node.m_isIzoomMode = 0;
    EXPECT_EQ(node.getBlurIntensity(0, 120, 0), 22);
    DIZJsonParser::clearJsonValues();
    std::memcpy(android::g_rtbV2BlurTable, found, sizeof(found));
}

}  // namespace
