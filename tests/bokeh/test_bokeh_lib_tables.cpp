// The vendor library tables of the two capture generations and of the gallery edit: ids, paths and
// blur curves, as transcribed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bokeh/ipu/bokeh/VimvAridoIPUParam.h"
#include "bokeh/v0/bokeh/VimvArido.h"
#include "bokeh/v1/bokeh/VimvAridoV1.h"

namespace {

using namespace android;

// Pins three vendor library tables to literal copies of their ids, paths and blur curves, so a
// changed number fails with a message naming where it sits. All three tests take their paths from
// kPaths, and the two generation tests take their ids from it too. The first test compares one
// threshold column per curve row, while the other two give full triples to expectCurves, which
// reaches its table through a callable. Every curve block compared must have face points in row 0,
// object points in row 1 and zeros after them. The tests only read the tables, so they can run in
// any order.
struct Path {
    // Not the row index: rows 1, 2, 3 and 5 all hold 1. The gallery-edit test therefore ignores
    // this field and expects the index itself.
    int32_t id;
    // Compared by text, not by pointer. Row 3 differs from rows 1, 2 and 4 only in its directory,
    // lib instead of lib64.
    const char* path;
};

// Ids and paths of the six rows; both generations hold the same.
const Path kPaths[6] = {{0, "/odm/lib/libSTDualCamCaptureBokeh.so"},
                        {1, "/odm/lib64/libarcsoft_dualcam_bokeh_api.so"},
                        {1, "/odm/lib64/libarcsoft_dualcam_bokeh_api.so"},
                        {1, "/odm/lib/libarcsoft_dualcam_bokeh_api.so"},
                        {4, "/odm/lib64/libarcsoft_dualcam_bokeh_api.so"},
                        {1, "/odm/lib64/libarcsoft_dualcam_bokeh_frt_api.so"}};

// Rows 2 to 12 of a block are all zero.
void expectZeroTail(const BokehBlurParam& block, const std::string& what) {
    // Starts after the face and object rows. The bound is the table's own constant, so rows added
    // to a block would be checked as well.
    for (int r = 2; r < kBokehBlurRows; ++r) {
        EXPECT_EQ(block[r].sceneType, 0) << what << " row " << r;
        for (const BokehBlurPoint& p : block[r].param) {
            EXPECT_EQ(p.faceWidth, 0) << what << " row " << r;
            EXPECT_EQ(p.objectDistance, 0) << what << " row " << r;
            EXPECT_EQ(p.blurIntensity, 0) << what << " row " << r;
        }
    }
}

// Compares each point's intensity and only the threshold column that belongs to its row; the
// triples further down cover both columns.
TEST(BokehLibTables, FirstGenerationCurvesAsTranscribed) {
    // Points threshold:intensity; face rows read the width, object rows the distance.
    struct Curves {
        int record;
        bool half;
        // Widths fall from point to point and end at 0, the reverse of the object distances, which
        // rise from 20 to 500.
        int face[9][2];
        int object[9][2];
    };
    // Keep the order and the uneven steps as they are, because points are compared by index.
    // Record 4's object curve, for example, goes from 45 at 200 up to 47 at 300, then 35 at 400
    // and 36 at 500.
    const std::vector<Curves> rows = {
        {0, true, {{320, 6}, {265, 5}, {175, 5}, {155, 4}, {135, 4}, {110, 3}, {85, 3}, {80, 2}, {0, 2}},
         {{20, 7}, {50, 6}, {80, 6}, {120, 5}, {160, 5}, {200, 4}, {300, 4}, {400, 3}, {500, 3}}},
        {0, false, {{240, 35}, {195, 35}, {95, 35}, {80, 30}, {65, 30}, {50, 25}, {40, 20}, {30, 15}, {0, 10}},
         {{20, 45}, {50, 45}, {80, 40}, {120, 35}, {160, 35}, {200, 30}, {300, 30}, {400, 30}, {500, 30}}},
        {1, true, {{600, 60}, {500, 55}, {450, 50}, {400, 46}, {350, 40}, {300, 34}, {200, 34}, {100, 30}, {0, 20}},
         {{20, 60}, {50, 60}, {80, 60}, {120, 60}, {160, 60}, {200, 60}, {300, 60}, {400, 60}, {500, 60}}},
        {1, false, {{350, 40}, {300, 35}, {250, 30}, {200, 30}, {150, 30}, {100, 25}, {50, 20}, {25, 15}, {0, 10}},
         {{20, 45}, {50, 45}, {80, 40}, {120, 35}, {160, 35}, {200, 30}, {300, 30}, {400, 30}, {500, 30}}},
        {2, true, {{320, 35}, {265, 35}, {125, 35}, {110, 30}, {90, 30}, {80, 25}, {65, 20}, {50, 20}, {0, 20}},
         {{20, 35}, {50, 35}, {80, 35}, {120, 35}, {160, 35}, {200, 30}, {300, 30}, {400, 25}, {500, 20}}},
        {2, false, {{720, 70}, {630, 66}, {540, 66}, {468, 60}, {396, 58}, {288, 55}, {216, 55}, {90, 44}, {0, 42}},
         {{20, 70}, {50, 65}, {80, 60}, {120, 58}, {160, 56}, {200, 55}, {300, 52}, {400, 50}, {500, 46}}},
        {3, true, {{320, 35}, {265, 35}, {125, 35}, {110, 30}, {90, 30}, {80, 25}, {65, 20}, {50, 15}, {0, 10}},
         {{20, 45}, {50, 45}, {80, 40}, {120, 35}, {160, 35}, {200, 30}, {300, 30}, {400, 25}, {500, 20}}},
        {3, false, {{720, 60}, {630, 50}, {540, 50}, {468, 40}, {396, 40}, {288, 30}, {216, 30}, {90, 25}, {0, 25}},
         {{20, 35}, {50, 35}, {80, 35}, {120, 35}, {160, 35}, {200, 35}, {300, 35}, {400, 35}, {500, 35}}},
        {4, true, {{720, 65}, {630, 60}, {540, 60}, {468, 50}, {396, 48}, {288, 45}, {216, 43}, {90, 38}, {0, 37}},
         {{20, 70}, {50, 65}, {80, 65}, {120, 53}, {160, 50}, {200, 45}, {300, 47}, {400, 35}, {500, 36}}},
        {4, false, {{720, 65}, {630, 60}, {540, 60}, {468, 50}, {396, 48}, {288, 45}, {216, 43}, {90, 38}, {0, 37}},
         {{20, 70}, {50, 65}, {80, 65}, {120, 53}, {160, 50}, {200, 45}, {300, 47}, {400, 35}, {500, 36}}},
    };
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(bokehLibRow(i)->id, kPaths[i].id) << i;
        EXPECT_STREQ(bokehLibRow(i)->libPath, kPaths[i].path) << i;
    }
    // Record 5 has record 1's curves.
    std::vector<Curves> all = rows;
    // Reads rows and appends to the copy: growing the vector being iterated would invalidate the
    // loop. Two of the ten entries belong to record 1, so all ends with twelve, a half and a full
    // block for each of six records.
    for (const Curves& c : rows) {
        if (c.record != 1) continue;
        Curves same = c;
        same.record = 5;
        all.push_back(same);
    }
    for (const Curves& c : all) {
        const std::string what = "record " + std::to_string(c.record) + (c.half ? " half" : " full");
        // Binds to the block inside the table, without a copy.
        const BokehBlurParam& block = c.half ? bokehLibRow(c.record)->halfPortraitBlur : bokehLibRow(c.record)->fullPortraitBlur;
        EXPECT_EQ(block[0].sceneType, kBokehFaceScene) << what;
        EXPECT_EQ(block[1].sceneType, kBokehObjectScene) << what;
        for (int k = 0; k < 9; ++k) {
            EXPECT_EQ(block[0].param[k].faceWidth, c.face[k][0]) << what << " point " << k;
            EXPECT_EQ(block[0].param[k].blurIntensity, c.face[k][1]) << what << " point " << k;
            EXPECT_EQ(block[1].param[k].objectDistance, c.object[k][0]) << what << " point " << k;
            EXPECT_EQ(block[1].param[k].blurIntensity, c.object[k][1]) << what << " point " << k;
        }
        expectZeroTail(block, what);
    }
}

// (face width, distance, intensity) triples of the records' half (portrait mode 1) and full blocks.
struct Curves {
    // Table rows that share these curves; {1, 5} checks the same numbers against both.
    std::vector<int> records;
    // Both flags may be set: record 4 has one entry that serves its half and its full block.
    bool half, full;
    int face[9][3];
    int object[9][3];
};

// Second generation rows 0, 1, 4 and 5; the gallery-edit table holds the same values in these rows.
const std::vector<Curves> kSharedCurves = {
    {{0}, true, false,
     {{320, 20, 6}, {265, 50, 5}, {175, 80, 5}, {155, 120, 4}, {135, 160, 4}, {110, 200, 3}, {85, 300, 3}, {80, 400, 2}, {0, 90000, 2}},
     {{320, 20, 7}, {265, 50, 6}, {175, 80, 6}, {155, 120, 5}, {135, 160, 5}, {110, 200, 4}, {85, 300, 4}, {80, 400, 3}, {0, 500, 3}}},
    {{0}, false, true,
     {{240, 20, 35}, {195, 50, 35}, {95, 80, 35}, {80, 120, 30}, {65, 160, 30}, {50, 200, 25}, {40, 300, 20}, {30, 400, 15}, {0, 90000, 10}},
     {{320, 20, 45}, {265, 50, 45}, {175, 80, 40}, {155, 120, 35}, {135, 160, 35}, {110, 200, 30}, {85, 300, 30}, {80, 400, 30}, {0, 500, 30}}},
    {{1, 5}, true, false,
     {{600, 0, 60}, {500, 0, 55}, {450, 0, 50}, {400, 0, 46}, {350, 0, 40}, {300, 0, 34}, {200, 0, 34}, {100, 0, 30}, {0, 0, 20}},
     {{0, 20, 60}, {0, 50, 60}, {0, 80, 60}, {0, 120, 60}, {0, 160, 60}, {0, 200, 60}, {0, 300, 60}, {0, 400, 60}, {0, 500, 60}}},
    {{1, 5}, false, true,
     {{350, 20, 40}, {300, 50, 35}, {250, 80, 30}, {200, 120, 30}, {150, 160, 30}, {100, 200, 25}, {50, 300, 20}, {25, 400, 15}, {0, 90000, 10}},
     {{320, 20, 45}, {265, 50, 45}, {175, 80, 40}, {155, 120, 35}, {135, 160, 35}, {110, 200, 30}, {85, 300, 30}, {80, 400, 30}, {0, 500, 30}}},
    {{4}, true, true,
     {{720, 20, 65}, {630, 50, 60}, {540, 80, 60}, {468, 120, 50}, {396, 160, 48}, {288, 200, 45}, {216, 300, 43}, {90, 400, 38}, {0, 90000, 37}},
     {{320, 20, 70}, {265, 50, 65}, {175, 80, 65}, {155, 120, 53}, {135, 160, 50}, {110, 200, 45}, {85, 300, 47}, {80, 400, 35}, {0, 500, 36}}},
};

// A template so that it accepts both a plain function and a lambda. rowOf gets a record index and
// must return a non-null pointer, since the result is dereferenced unchecked.
template <typename RowOf>
void expectCurves(const std::vector<Curves>& rows, RowOf rowOf) {
    for (const Curves& c : rows) {
        for (int record : c.records) {
            for (bool half : {true, false}) {
                // Skips the block an entry doesn't describe. The five shared entries thus give 1 +
                // 1 + 2 + 2 + 2 = 8 blocks, which is both blocks of rows 0, 1, 4 and 5.
                if (half ? !c.half : !c.full) continue;
                const std::string what = "record " + std::to_string(record) + (half ? " half" : " full");
                const BokehLib& lib = *rowOf(record);
                const BokehBlurParam& block = half ? lib.halfPortraitBlur : lib.fullPortraitBlur;
                EXPECT_EQ(block[0].sceneType, kBokehFaceScene) << what;
                EXPECT_EQ(block[1].sceneType, kBokehObjectScene) << what;
                for (int k = 0; k < 9; ++k) {
                    for (int r = 0; r < 2; ++r) {
                        const auto& e = r == 0 ? c.face[k] : c.object[k];
                        const BokehBlurPoint& p = block[r].param[k];
                        // One vector comparison prints all three values on a mismatch. The outer
                        // parentheses are needed because the macro would otherwise split its
                        // arguments at the commas inside the braces.
                        EXPECT_EQ((std::vector<int>{p.faceWidth, p.objectDistance, p.blurIntensity}),
                                  (std::vector<int>{e[0], e[1], e[2]}))
                            << what << " row " << r << " point " << k;
                    }
                }
                expectZeroTail(block, what);
            }
        }
    }
}

TEST(BokehLibTables, SecondGenerationCurvesAsTranscribed) {
    // Rows 2 and 3 are never chosen.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(bokehv1::bokehLibRow(i)->id, kPaths[i].id) << i;
        EXPECT_STREQ(bokehv1::bokehLibRow(i)->libPath, kPaths[i].path) << i;
    }
    expectCurves(kSharedCurves, bokehv1::bokehLibRow);
}

TEST(BokehLibTables, GalleryEditRowsAsTranscribed) {
    // The set-up that selects a row refuses a missing context.
    EXPECT_EQ(bokehSetupInitParam(nullptr), -1);
    // Row i has id i; row 6 is empty.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(gIpuBokehLibTable[i].id, i) << i;
        EXPECT_STREQ(gIpuBokehLibTable[i].libPath, kPaths[i].path) << i;
    }
    // Its id equals row 0's, so the null path is what tells the two apart.
    const BokehLib& empty = gIpuBokehLibTable[6];
    EXPECT_EQ(empty.id, 0);
    EXPECT_EQ(empty.libPath, nullptr);
    for (const BokehBlurParam* block : {&empty.halfPortraitBlur, &empty.fullPortraitBlur}) {
        // Runs from row 0, unlike expectZeroTail, so the scene types of the first two rows must be
        // zero here too.
        for (const BokehBlurRow& row : *block) {
            EXPECT_EQ(row.sceneType, 0);
            for (const BokehBlurPoint& p : row.param) EXPECT_EQ(std::vector<int>({p.faceWidth, p.objectDistance, p.blurIntensity}), std::vector<int>(3, 0));
        }
    }
    // A copy, because the shared list is const and the second generation test must not see the
    // entries for rows 2 and 3.
    std::vector<Curves> rows = kSharedCurves;
    // In this half block the face points carry distance 0 and the object points width 0; the full
    // block below fills both columns.
    rows.push_back({{2}, true, false,
                    {{320, 0, 35}, {265, 0, 35}, {125, 0, 35}, {110, 0, 30}, {90, 0, 30}, {80, 0, 25}, {65, 0, 20}, {50, 0, 20}, {0, 0, 20}},
                    {{0, 20, 35}, {0, 50, 35}, {0, 80, 35}, {0, 120, 35}, {0, 160, 35}, {0, 200, 30}, {0, 300, 30}, {0, 400, 25}, {0, 500, 20}}});
    rows.push_back({{2}, false, true,
                    {{720, 20, 70}, {630, 50, 66}, {540, 80, 66}, {468, 120, 60}, {396, 160, 58}, {288, 200, 55}, {216, 300, 55}, {90, 400, 44}, {0, 90000, 42}},
                    {{320, 20, 70}, {265, 50, 65}, {175, 80, 60}, {155, 120, 58}, {135, 160, 56}, {110, 200, 55}, {85, 300, 52}, {80, 400, 50}, {0, 500, 46}}});
    // Same face thresholds as row 2's half block, but the last two intensities are 15 and 10
    // instead of 20 and 20.
    rows.push_back({{3}, true, false,
                    {{320, 0, 35}, {265, 0, 35}, {125, 0, 35}, {110, 0, 30}, {90, 0, 30}, {80, 0, 25}, {65, 0, 20}, {50, 0, 15}, {0, 0, 10}},
                    {{0, 20, 45}, {0, 50, 45}, {0, 80, 40}, {0, 120, 35}, {0, 160, 35}, {0, 200, 30}, {0, 300, 30}, {0, 400, 25}, {0, 500, 20}}});
    rows.push_back({{3}, false, true,
                    {{720, 20, 60}, {630, 50, 50}, {540, 80, 50}, {468, 120, 40}, {396, 160, 40}, {288, 200, 30}, {216, 300, 30}, {90, 400, 25}, {0, 90000, 25}},
                    {{320, 20, 35}, {265, 50, 35}, {175, 80, 35}, {155, 120, 35}, {135, 160, 35}, {110, 200, 35}, {85, 300, 35}, {80, 400, 35}, {0, 500, 35}}});
    // With the four added entries, all twelve blocks of rows 0 to 5 are compared. The lambda
    // indexes the array directly and needs no capture, as the table is a global.
    expectCurves(rows, [](int i) { return &gIpuBokehLibTable[i]; });
}

}  // namespace
