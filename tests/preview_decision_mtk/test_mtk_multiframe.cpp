// The second platform's multi-frame rules: the bilinear lookup, rear, couple, front and bokeh
// HDR lists with their clamps, the quick capture's lists, and the night lists.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "DizPreviewDecisionMTKRules.h"
#include "dizandroid/PropertyTable.h"
#include "mtk_fixture.h"

namespace {

using H = DizMultiFeatureHdrMTK;

// Fixture for these tests. It holds one output list, ev, that the rules write into, and short cuts
// to the decision state behind d(). A test that walks a table of rows can call TearDown() and
// SetUp() itself between rows, which builds the state anew. SetUp() does not touch ev, so a test
// has to call clearList() as well.
class MtkLists : public MtkTest {
public:
    void SetUp() override {
        MtkTest::SetUp();
        makeMtk(0);
    }
    DizMetadataDecision::ParserMetadata& pm() { return d().parserMetadata; }
    // Copies the first n entries for comparing with an expected vector. There is no range check,
    // so n must lie between 0 and 20, the length of ev.
    std::vector<int> list(int n) const { return std::vector<int>(ev, ev + n); }
    // Fills the list before a rule runs, so that entries the rule leaves alone can be told from
    // those it writes. The default 99 lies above the clamps seen here (18 for the rear lists, 12
    // for the front). After a fill of 0, an expected 0 also matches an entry that was never
    // written.
    void clearList(int fill = 99) {
        for (int& v : ev) v = fill;
    }
    // Twenty entries, the same number the tests pass as the list length. Change both together, or
    // a rule would be told of room that isn't there.
    int ev[20] = {};
};

// Checks getEvValue on small hand-made tables. The arguments are the table, the column count with
// its axis and x, then the row count with its axis and y. Cells are stored row by row, so with 3
// columns the second row starts at index 3.
TEST_F(MtkLists, EvLookupAtBreakpointsAndBeyondTheEnds) {
    // 3 columns x 2 rows.
    const int table[6] = {0, 10, 20, 100, 110, 121};
    // The columns are deliberately uneven. The weight has to come from the distance between the
    // two neighbours: x 3 is halfway from 2 to 4 and gives 15, halfway between the cells 10 and
    // 20.
    const float cols[3] = {1, 2, 4};
    const float rows[2] = {10, 20};
    struct Row {
        float x, y;
        int value;
    };
    // Points outside an axis take the edge cell and are not extrapolated. The last case mixes both
    // axes: x 3 gives 15 in the first row and 115.5 in the second, y 15 is halfway, so the result
    // is 65.25 and rounds to 65. Rounding the second row first to 116 would give 65.5 and then 66.
    const std::vector<Row> cases = {
        {2, 0, 10},       // an interior breakpoint, below the first row
        {4, 10, 20},      // the last breakpoint
        {9, 10, 20},      // beyond the last column
        {-5, 10, 0},      // below the first column
        {1.5f, 10, 5},    // halfway
        {3, 10, 15},      // halfway in the second pair
        {1, 15, 50},      // halfway between the rows
        {4, 99, 121},     // beyond the last row
        {3, 15, 65},      // 15 and 115.5 halfway: 65.25
    };
    for (const Row& c : cases) {
        EXPECT_EQ(H::getEvValue(table, 3, cols, c.x, 2, rows, c.y), c.value) << c.x << "," << c.y;
    }
    // Halves round away from zero; equal neighbours weigh 0.
    const int halves[2] = {-1, -2};
    // With these two columns an x of 0.5 gives -1.5 for the negative table and 1.5 for the
    // positive one. The results -2 and 2 rule out both truncation, which would give -1 and 1, and
    // rounding halves upwards, which would turn -1.5 into -1.
    const float two[2] = {0, 1};
    const float one[1] = {0};
    EXPECT_EQ(H::getEvValue(halves, 2, two, 0.5f, 1, one, 0), -2);
    const int ups[2] = {1, 2};
    EXPECT_EQ(H::getEvValue(ups, 2, two, 0.5f, 1, one, 0), 2);
    // On an axis of equal values the distance between neighbours is 0, and dividing by it would
    // give no usable weight. An x of 5 lies past the end and falls in the last pair, cells 7 and
    // 9. Weight 0 leaves the left one, so 7 is expected and not 9.
    const float flat[3] = {1, 1, 1};
    const int t3[3] = {5, 7, 9};
    EXPECT_EQ(H::getEvValue(t3, 3, flat, 5.0f, 1, one, 0), 7);
    // Comparisons with NaN are false, so a search along the axis could end anywhere. The result is
    // pinned to the first column, here -1.
    EXPECT_EQ(H::getEvValue(halves, 2, two, std::numeric_limits<float>::quiet_NaN(), 1, one, 0), -1);
    // The same two values read as one column of two rows. With a single column x has no influence,
    // and y 1 picks the second row.
    EXPECT_EQ(H::getEvValue(ups, 1, one, 3.0f, 2, two, 1.0f), 2);  // one column, the second row
}

TEST_F(MtkLists, RearHdrLists) {
    // Each row carries a function that sets the inputs, because the cases differ in which fields
    // they need. Just the leading out.size() entries of the list are compared with out.
    struct Row {
        const char* what;
        std::function<void(MtkLists&)> prep;
        std::vector<int> out;
    };
    // Builds the common part of a row's inputs. The returned function captures by value, since the
    // arguments are gone by the time it runs. It sets the DRC gain to 1, which adds no gain steps,
    // so a row that wants another gain has to call this first and set the gain afterwards.
    auto at = [](int cam, int scene, int ec, int faces) {
        return [=](MtkLists& t) {
            t.d().inputParam.logicCameraId = cam;
            t.d().tempResult.decisionSceneMode = scene;
            t.pm().exposureCompensation = ec;
            t.pm().faceCnt = faces;
            t.pm().currentdrcGain = 1.0f;
        };
    };
    // Three-entry lists hold the normal, the short and the long frame, and the exposure
    // compensation shifts all three. On camera 1 with a face, 3 gives 3, 3 - 24 = -21 and 3 + 6 =
    // 9; without a face the short frame is only 18 lower. Scene 11 has four equal frames and then
    // one short frame. Scene 23 on camera 0 leaves the compensation out.
    const std::vector<Row> rows = {
        {"cam 1, scene 1, ec 3, faces", at(1, 1, 3, 1), {3, -21, 9}},
        {"cam 1, scene 1, no faces", at(1, 1, 0, 0), {0, -18, 6}},
        {"cam 1, scene 11", at(1, 11, 2, 0), {2, 2, 2, 2, -16}},
        {"cam 0, scene 23 ignores ec", at(0, 23, 4, 0), {0, 0, 0, 0, 0, 0, -12, 5}},
        {"cam 0 no faces, scope 8, lux 350", [&](MtkLists& t) {
             at(0, 1, 0, 0)(t);
             t.pm().hdrScope = 8;
             t.pm().lumaIndex = 350.0f;
         },
         {0, -14, 7}},
        {"cam 0 no faces, drc gain 4: six steps per doubling", [&](MtkLists& t) {
             at(0, 1, 0, 0)(t);
             // Gain 4 is two doublings, so 12 steps. The sums 10.6, -7.856 and 16.6 are cut toward
             // zero to 10, -7 and 16; rounding down would make the short frame -8.
             t.pm().currentdrcGain = 4.0f;
             t.pm().hdrScope = 8;
             t.pm().lumaIndex = 350.0f;
         },
         // g 12: 9.6 + 1, 6.144 - 14, 9.6 + 7
         {10, -7, 16}},
        {"clamp: ec -20 takes the short frame below -36", [&](MtkLists& t) {
             // Scope 120 and lux index 430 give the table values 0, -25 and 7. With -20 added they
             // become -20, -45 and -13, and the lower clamp raises just the middle one, to -36.
             at(0, 1, -20, 0)(t);
             t.pm().hdrScope = 120;
             t.pm().lumaIndex = 430.0f;
         },
         {-20, -36, -13}},
        {"clamp: ec 20 above 18", at(1, 1, 20, 0), {18, 2, 18}},
        {"NaN gain counts as no gain", [&](MtkLists& t) {
             at(0, 1, 0, 0)(t);
             // The steps come from the logarithm of the gain, and converting a NaN to an integer
             // is undefined in C++. The rule therefore has to catch such a gain first. The
             // expected list is the one for gain 1 at the same scope and lux index.
             t.pm().currentdrcGain = std::numeric_limits<float>::quiet_NaN();
             t.pm().hdrScope = 8;
             t.pm().lumaIndex = 350.0f;
         },
         {0, -14, 7}},
        {"zero gain counts as no gain", [&](MtkLists& t) {
             at(0, 1, 0, 0)(t);
             // The logarithm of 0 is minus infinity, which has no integer value either, so this
             // case needs the same result as NaN. The negative gain in the next row has no real
             // logarithm at all.
             t.pm().currentdrcGain = 0.0f;
             t.pm().hdrScope = 8;
             t.pm().lumaIndex = 350.0f;
         },
         {0, -14, 7}},
        {"negative gain counts as no gain", [&](MtkLists& t) {
             at(0, 1, 0, 0)(t);
             t.pm().currentdrcGain = -3.0f;
             t.pm().hdrScope = 8;
             t.pm().lumaIndex = 350.0f;
         },
         {0, -14, 7}},
        {"cam 0 scene 11 no faces, dark", [&](MtkLists& t) {
             at(0, 11, 0, 0)(t);
             t.pm().lumaIndex = 370.0f;
         },
         {2, 2, 2, 2, -22}},
        // D exactly 211 with lux below 390: the second branch, 2 for 325 <= L < 365.
        {"cam 0 scene 11 no faces, D 211, lux 330", [&](MtkLists& t) {
             at(0, 11, 0, 0)(t);
             // D is the DRC gain times the dark boost gain times 100, here 2.11 x 1 x 100 = 211.
             // This is the first value of the second branch, which gives 2 at lux index 330. The
             // next row, with D 210, still takes the first branch and gives 1.
             t.pm().currentdrcGain = 2.11f;
             t.pm().darkBoostGain = 1.0f;
             t.pm().lumaIndex = 330.0f;
         },
         {2, 2, 2, 2, -22}},
        {"cam 0 scene 11 no faces, D 210, lux 330", [&](MtkLists& t) {
             at(0, 11, 0, 0)(t);
             t.pm().currentdrcGain = 2.10f;
             t.pm().darkBoostGain = 1.0f;
             t.pm().lumaIndex = 330.0f;
         },
         {1, 1, 1, 1, -22}},
        {"cam 0 scene 11 faces, low ratio", [&](MtkLists& t) {
             at(0, 11, 0, 1)(t);
             t.pm().faceLumaRatio = 0.2f;
             t.pm().lumaIndex = 300.0f;
         },
         {1, 1, 1, 1, -28}},
        {"cam 2 no faces, scope 18, lux 365", [&](MtkLists& t) {
             at(2, 1, 0, 0)(t);
             t.pm().hdrScope = 18;
             t.pm().lumaIndex = 365.0f;
         },
         {0, -13, 8}},
        {"cam 2 faces, ratio 0.38, scope 25, lux 380", [&](MtkLists& t) {
             at(2, 1, 1, 1)(t);
             t.pm().faceLumaRatio = 0.38f;
             t.pm().hdrScope = 25;
             t.pm().lumaIndex = 380.0f;
         },
         {3, -15, 5}},
        {"cam 2 scene 11 no faces, narrow scope, lux 320", [&](MtkLists& t) {
             at(2, 11, 0, 0)(t);
             t.pm().hdrScope = 20;
             t.pm().lumaIndex = 320.0f;
         },
         {2, 2, 2, 2, -24}},
        {"cam 2 scene 11 no faces, scope exactly 55, lux 320", [&](MtkLists& t) {
             at(2, 11, 0, 0)(t);
             // Scope 55 already belongs to the wider group: at the same lux index 320 the normal
             // frames are 3 here and 2 at scope 20, while the short frame stays at -24.
             t.pm().hdrScope = 55;
             t.pm().lumaIndex = 320.0f;
         },
         {3, 3, 3, 3, -24}},
        {"cam 2 scene 11 no faces, scope 60, lux 270", [&](MtkLists& t) {
             at(2, 11, 0, 0)(t);
             t.pm().hdrScope = 60;
             t.pm().lumaIndex = 270.0f;
         },
         {1, 1, 1, 1, -24}},
        {"cam 2 scene 11 faces, scope 60, lux 280", [&](MtkLists& t) {
             at(2, 11, 0, 1)(t);
             t.pm().hdrScope = 60;
             t.pm().lumaIndex = 280.0f;
         },
         {2, 2, 2, 2, -21}},
        {"cam 2 scene 11 faces, scope 20, lux exactly 290", [&](MtkLists& t) {
             at(2, 11, 0, 1)(t);
             // Lux index 290 still belongs to the darker-list side of its bound with 0 and -25.
             // The next row, at 300 with the same scope, gives 2 and -28.
             t.pm().hdrScope = 20;
             t.pm().lumaIndex = 290.0f;
         },
         {0, 0, 0, 0, -25}},
        {"cam 2 scene 11 faces, scope 20, lux 300", [&](MtkLists& t) {
             at(2, 11, 0, 1)(t);
             t.pm().hdrScope = 20;
             t.pm().lumaIndex = 300.0f;
         },
         {2, 2, 2, 2, -28}},
        {"cam 2 scene 11 faces, ec 1, scope 20, lux 330", [&](MtkLists& t) {
             at(2, 11, 1, 1)(t);
             t.pm().hdrScope = 20;
             t.pm().lumaIndex = 330.0f;
         },
         {4, 4, 4, 4, -25}},
    };
    // All rows run inside one test, so the framework would set the state up just once. Tearing
    // down and setting up by hand keeps one row's inputs from reaching the next. The row's own
    // inputs must come after SetUp(), which builds the state they are written to.
    for (const Row& r : rows) {
        TearDown();
        SetUp();
        clearList(0);
        r.prep(*this);
        H rule;
        rule.rearHdrAEDecision(ev, 20, d());
        EXPECT_EQ(list(static_cast<int>(r.out.size())), r.out) << r.what;
    }
    // A shorter list than the rule's: nothing is written past it.
    TearDown();
    SetUp();
    // The fill must differ from the 0 that scene 23 writes in its first entries, or a write past
    // the limit would not show.
    clearList(5);
    at(0, 23, 0, 0)(*this);
    {
        H rule;
        // Scene 23 has eight entries on camera 0, but the rule is told there is room for three. It
        // has to cut the list there: three zeros are written and the fourth entry keeps its 5.
        rule.rearHdrAEDecision(ev, 3, d());
    }
    EXPECT_EQ(list(4), std::vector<int>({0, 0, 0, 5}));
    // The line after the clamp: the inputs, the first five entries and the rounded gains.
    TearDown();
    SetUp();
    // The log line prints five entries while this list has three, so the last two come from what
    // was in the buffer before. Clearing it to 0 is what makes the expected text end in 0 0.
    clearList(0);
    at(1, 1, 3, 1)(*this);
    pm().hdrScope = 12;
    pm().faceMaxSize = 0.25f;
    pm().faceLumaRatio = 0.5f;
    pm().lumaIndex = 300.0f;
    pm().currentAecShortGain = 1.234f;
    pm().currentdrcGain = 1.5f;
    pm().darkBoostGain = 2.0f;
    pm().currentdrb2d = 7;
    // Drops the lines logged so far, so the count of 1 below refers to this one call. In the
    // expected line the gains are printed as hundredths: 1.234 becomes 123, and 1.5 x 2.0 becomes
    // 300.
    log->take();
    H rule;
    rule.rearHdrAEDecision(ev, 20, d());
    EXPECT_EQ(linesAt(log->take(), "INFO",
                      "scope 12 faceSize:0.250000, faceLumaRatio:0.500000, luxIdx:300.000000, EV(3 -21 9 0 0), shortGain:123, "
                      "drcGain:300, currentb2d:7"),
              1u);
}

// The main camera's low-light HDR lists (scene 11) at their lux, gain and scope bounds.
TEST_F(MtkLists, MainCameraLowLightHdrBounds) {
    // The columns after the name are faces, DRC gain, lux index, face luma ratio and scope. The
    // dark boost gain is held at 1 in the loop, so D is simply 100 times the DRC gain.
    struct Row {
        const char* what;
        int faces;
        float drc, luma, ratio;
        int scope;
        std::vector<int> out;
    };
    // The lux bands include their lower bound. With D 220 the normal frames go from 2 at 325 to 3
    // at 365 and back to 2 at 390. At lux index 300 the scope decides: 111 gives -1 and 81 gives
    // 0. With faces, a ratio of 0.35, a ratio of 0 or a lux index of 390 all leave the dark-face
    // lists for the common list 1, 1, 1, 1, -26.
    const std::vector<Row> rows = {
        // No faces: D 100 (below 211) or D 220.
        {"D 100, lux index 365", 0, 1.0f, 365.0f, 0.0f, 50, {2, 2, 2, 2, -22}},
        {"D 100, lux index 325", 0, 1.0f, 325.0f, 0.0f, 50, {1, 1, 1, 1, -22}},
        {"D 100, lux index 315", 0, 1.0f, 315.0f, 0.0f, 50, {0, 0, 0, 0, -24}},
        {"D 100, lux index 305", 0, 1.0f, 305.0f, 0.0f, 50, {0, 0, 0, 0, -26}},
        {"D 220, lux index 390", 0, 2.2f, 390.0f, 0.0f, 50, {2, 2, 2, 2, -22}},
        {"D 220, lux index 365", 0, 2.2f, 365.0f, 0.0f, 50, {3, 3, 3, 3, -22}},
        {"D 220, lux index 325", 0, 2.2f, 325.0f, 0.0f, 50, {2, 2, 2, 2, -22}},
        {"D 220, lux index 300, scope 111", 0, 2.2f, 300.0f, 0.0f, 111, {-1, -1, -1, -1, -28}},
        {"D 220, lux index 300, scope 81", 0, 2.2f, 300.0f, 0.0f, 81, {0, 0, 0, 0, -28}},
        // Faces: the dark-face lists below ratio 0.35 and lux index 390.
        {"faces, ratio 0.2, lux index 305", 1, 1.0f, 305.0f, 0.2f, 50, {1, 1, 1, 1, -27}},
        {"faces, ratio 0.2, lux index 365", 1, 1.0f, 365.0f, 0.2f, 50, {2, 2, 2, 2, -24}},
        {"faces, ratio 0.35", 1, 1.0f, 300.0f, 0.35f, 50, {1, 1, 1, 1, -26}},
        {"faces, ratio 0.2, lux index 390", 1, 1.0f, 390.0f, 0.2f, 50, {1, 1, 1, 1, -26}},
        {"faces, ratio 0", 1, 1.0f, 300.0f, 0.0f, 50, {1, 1, 1, 1, -26}},
    };
    for (const Row& r : rows) {
        TearDown();
        SetUp();
        clearList(0);
        d().inputParam.logicCameraId = 0;
        d().tempResult.decisionSceneMode = 11;
        pm().faceCnt = r.faces;
        pm().currentdrcGain = r.drc;
        pm().darkBoostGain = 1.0f;
        pm().lumaIndex = r.luma;
        pm().faceLumaRatio = r.ratio;
        pm().hdrScope = r.scope;
        H rule;
        rule.rearHdrAEDecision(ev, 20, d());
        // Five entries cover the whole scene 11 list: four equal normal frames and the short frame
        // at the end.
        EXPECT_EQ(list(5), r.out) << r.what;
    }
}

// The third camera's low-light HDR lists (scene 11) at their scope and lux index bounds.
TEST_F(MtkLists, ThirdCameraLowLightHdrBounds) {
    // These rows have no name, as the faces, the scope and the lux index identify a case and are
    // printed on a failure. The other inputs are the same for all rows.
    struct Row {
        int faces, scope;
        float luma;
        std::vector<int> out;
    };
    // Most rows sit right on a bound, and the last three just past one. Scope 68 at lux index 250
    // gives 1 and scope 69 gives 2. With a face at lux index 330, scope 58 gives a short frame of
    // -22 and scope 59 gives -25. The pair 320 and 320.5 shows that this bound belongs to the
    // lower band; a step to 321 could not tell "above 320" from "321 and up".
    const std::vector<Row> rows = {
        // No faces.
        {0, 30, 315.0f, {2, 2, 2, 2, -25}},
        {0, 23, 320.0f, {3, 3, 3, 3, -24}},
        {0, 10, 325.0f, {3, 3, 3, 3, -24}},
        {0, 60, 295.0f, {2, 2, 2, 2, -24}},
        {0, 10, 230.0f, {0, 0, 0, 0, -20}},
        {0, 11, 200.0f, {1, 1, 1, 1, -18}},
        {0, 60, 280.0f, {2, 2, 2, 2, -24}},
        {0, 68, 250.0f, {1, 1, 1, 1, -24}},
        {0, 58, 250.0f, {0, 0, 0, 0, -24}},
        {0, 50, 274.0f, {0, 0, 0, 0, -24}},
        {0, 14, 250.0f, {0, 0, 0, 0, -24}},
        // Faces.
        {1, 40, 238.0f, {0, 0, 0, 0, -25}},
        {1, 50, 250.0f, {0, 0, 0, 0, -21}},
        {1, 60, 260.0f, {2, 2, 2, 2, -21}},
        {1, 99, 250.0f, {0, 0, 0, 0, -21}},
        {1, 58, 270.0f, {2, 2, 2, 2, -21}},
        {1, 60, 285.0f, {3, 3, 3, 3, -22}},
        {1, 32, 300.0f, {2, 2, 2, 2, -28}},
        {1, 20, 316.0f, {2, 2, 2, 2, -28}},
        {1, 33, 330.0f, {2, 2, 2, 2, -22}},
        {1, 40, 320.0f, {2, 2, 2, 2, -28}},
        {1, 40, 320.5f, {2, 2, 2, 2, -22}},  // just above 320
        {1, 58, 330.0f, {2, 2, 2, 2, -22}},
        {1, 40, 290.0f, {0, 0, 0, 0, -25}},
        // Just past the bounds: scope 12 below lux 230, scope 69 below lux 280, a face scope 59.
        {0, 12, 220.0f, {0, 0, 0, 0, -20}},
        {0, 69, 250.0f, {2, 2, 2, 2, -24}},
        {1, 59, 330.0f, {2, 2, 2, 2, -25}},
    };
    for (const Row& r : rows) {
        TearDown();
        SetUp();
        clearList(0);
        d().inputParam.logicCameraId = 2;
        d().tempResult.decisionSceneMode = 11;
        pm().faceCnt = r.faces;
        pm().currentdrcGain = 1.0f;
        pm().hdrScope = r.scope;
        pm().lumaIndex = r.luma;
        H rule;
        rule.rearHdrAEDecision(ev, 20, d());
        EXPECT_EQ(list(5), r.out) << "faces " << r.faces << " scope " << r.scope << " lux index " << r.luma;
    }
}

// Night lists at their band edges: the tripod bands, the faces that drop the DRC offset, and the
// front flash list of the last hand-held band before 501.
TEST_F(MtkLists, NightListBandEdges) {
    // scene is the night scene (1 the tripod, 2 hand-held) and not the scene mode the HDR tests
    // set. camera goes to cameraId, where 1 is the front.
    struct Row {
        const char* what;
        int scene, faces, camera, flashMode;
        float luma;
        std::vector<int> out;
    };
    // The tripod list is nine entries 6 apart, from -36 to 12, with one offset added to all. Lux
    // band 1 adds 2. At DRC gain 1 the DRC part is -3, and halving it as an integer gives -1 and
    // not -2, so the list starts at -36 + 2 - 1 = -35. A face drops the DRC part and the list
    // starts at -34.
    const std::vector<Row> rows = {
        // Tripod, DRC gain 1 (no DRC band: R -3, halved to -1).
        {"tripod, lux index 436: band 1", 1, 0, 0, 0, 436.0f, {-35, -29, -23, -17, -11, -5, 1, 7, 13}},
        {"tripod, lux index 440: band 1", 1, 0, 0, 0, 440.0f, {-35, -29, -23, -17, -11, -5, 1, 7, 13}},
        {"tripod, lux index 436, a face: no DRC offset", 1, 1, 0, 0, 436.0f, {-34, -28, -22, -16, -10, -4, 2, 8, 14}},
        {"front with flash, lux index 496", 2, 0, 1, 3, 496.0f, {-22, -14, -4, -4, -4, -4, -4, -4}},
    };
    for (const Row& r : rows) {
        TearDown();
        SetUp();
        clearList(0);
        d().superNight.superNightScene = r.scene;
        pm().faceCnt = r.faces;
        d().inputParam.cameraId = r.camera;
        pm().flashMode = r.flashMode;
        pm().currentdrcGain = 1.0f;
        pm().lumaIndex = r.luma;
        DizMultiFeatureNightMTK rule;
        rule.superNightAEDecision(ev, 20, d());
        EXPECT_EQ(list(static_cast<int>(r.out.size())), r.out) << r.what;
    }
    // Eight night frames only for the tripod type 9 of night version 7.
    DizMultiFeatureNightMTK night;
    // Version and type must both match. The second and third entries each change one of them and
    // expect 0 frames.
    const struct {
        int version, type, frames;
    } counts[] = {{7, 9, 8}, {7, 10, 0}, {6, 9, 0}};
    for (const auto& c : counts) {
        gDizPd.settings.sSuperNightVersion = c.version;
        d().finalResult.decisionFeatureType = c.type;
        EXPECT_EQ(night.getSupernightNumInputExt(d()), c.frames) << c.version << "/" << c.type;
    }
    // The nearest index: the last i with a[i] < v <= a[i + 1].
    const int a[] = {1, 5, 9};
    // A value equal to an array entry belongs to the interval that ends there: 5 gives index 0,
    // because 1 < 5 <= 5, and 6 gives index 1.
    EXPECT_EQ(DizMultiFeatureNightMTK::getNearestIndexFromArrary(a, 3, 5), 0);
    EXPECT_EQ(DizMultiFeatureNightMTK::getNearestIndexFromArrary(a, 3, 6), 1);
}

// The bokeh HDR short frames at their brightness and scope bounds, and the face lists of scene 12.
TEST_F(MtkLists, BokehHdrBounds) {
    // bv is the brightness value, shortGain the short frame's gain, which scene 12 uses as S (the
    // gain times 100), and luma the lux index. Scenes 30 and 35 are given a gain of 0 here, and
    // their rows vary the faces, bv and scope.
    struct Row {
        const char* what;
        int scene, faces, bv, scope;
        float shortGain, ratio, luma;
        std::vector<int> out;
    };
    // For scenes 30 and 35 the last entry is what changes. Without faces it is -12 up to bv 79 and
    // -8 from bv 80. With faces at bv 49 it goes from -16 at scope 13 to -18 at scope 14. Scene 12
    // has two entries. Its outdoor bump adds 1 to the first: ratio 0.3 gives -1 at lux index 230
    // and 0 at 231, with the second entry still -17.
    const std::vector<Row> rows = {
        {"no faces, bv 79", 30, 0, 79, 2, 0.0f, 0.0f, 0.0f, {0, 0, 0, 0, -12}},
        {"no faces, bv 50", 30, 0, 50, 2, 0.0f, 0.0f, 0.0f, {0, 0, 0, 0, -12}},
        {"faces, bv 49, scope 13", 30, 1, 49, 13, 0.0f, 0.0f, 0.0f, {0, 0, 0, 0, -16}},
        {"faces, bv 49, scope 14", 30, 1, 49, 14, 0.0f, 0.0f, 0.0f, {0, 0, 0, 0, -18}},
        {"faces, bv 60, scope 14", 35, 1, 60, 14, 0.0f, 0.0f, 0.0f, {0, 0, 0, 0, -18}},
        {"faces, bv 119, scope 31", 30, 1, 119, 31, 0.0f, 0.0f, 0.0f, {0, 0, 0, 0, -18}},
        {"no faces, bv 80", 30, 0, 80, 2, 0.0f, 0.0f, 0.0f, {0, 0, 0, 0, -8}},
        // Scene 12 indoors (S 500): the scope bands start at 10, 24, 76 and 120.
        {"scene 12, scope 10", 12, 1, 0, 10, 5.0f, 0.5f, 200.0f, {1, -19}},
        {"scene 12, scope 24", 12, 1, 0, 24, 5.0f, 0.5f, 200.0f, {1, -25}},
        {"scene 12, scope 76", 12, 1, 0, 76, 5.0f, 0.5f, 200.0f, {-2, -28}},
        {"scene 12, scope 120", 12, 1, 0, 120, 5.0f, 0.5f, 200.0f, {-1, -25}},
        // Outdoor faces (S 300): the bump for dark faces.
        {"scene 12 outdoor, ratio 0.25, lux index 100", 12, 1, 0, 0, 3.0f, 0.25f, 100.0f, {-1, -17}},
        {"scene 12 outdoor, ratio 0.2, lux index 190", 12, 1, 0, 0, 3.0f, 0.2f, 190.0f, {-1, -17}},
        {"scene 12 outdoor, ratio 0.4, lux index 300", 12, 1, 0, 0, 3.0f, 0.4f, 300.0f, {-1, -17}},
        {"scene 12 outdoor, ratio 0.3, lux index 230", 12, 1, 0, 0, 3.0f, 0.3f, 230.0f, {-1, -17}},
        {"scene 12 outdoor, ratio 0.3, lux index 231", 12, 1, 0, 0, 3.0f, 0.3f, 231.0f, {0, -17}},
        {"scene 12 outdoor, scope 130", 12, 1, 0, 130, 3.0f, 0.5f, 200.0f, {-1, -29}},
        {"scene 12 below the outdoor ISO (S 100), scope 0", 12, 1, 0, 0, 1.0f, 0.5f, 200.0f, {2, -14}},
        {"scene 12 below the outdoor ISO (S 100), scope 10", 12, 1, 0, 10, 1.0f, 0.5f, 200.0f, {0, -16}},
        {"scene 12 below the outdoor ISO (S 100), scope 24", 12, 1, 0, 24, 1.0f, 0.5f, 200.0f, {-1, -19}},
        {"scene 12 below the outdoor ISO (S 100), scope 100", 12, 1, 0, 100, 1.0f, 0.5f, 200.0f, {0, -20}},
        {"scene 12 below the outdoor ISO (S 100), scope 120", 12, 1, 0, 120, 1.0f, 0.5f, 200.0f, {-1, -23}},
    };
    for (const Row& r : rows) {
        TearDown();
        SetUp();
        clearList(0);
        d().tempResult.decisionSceneMode = r.scene;
        pm().faceCnt = r.faces;
        pm().currentbv = r.bv;
        pm().hdrScope = r.scope;
        pm().currentAecShortGain = r.shortGain;
        pm().faceLumaRatio = r.ratio;
        pm().lumaIndex = r.luma;
        H rule;
        // Asks the bokeh rule directly. BokehHdrLists goes through aeConfigDecision instead, and
        // so also checks that the scene mode leads to this rule.
        rule.rearBokehHdrAEDecision(ev, 20, d());
        EXPECT_EQ(list(static_cast<int>(r.out.size())), r.out) << r.what;
    }
}

// The front HDR list choice at its lux index and scope bounds.
TEST_F(MtkLists, FrontHdrListBounds) {
    // fiveOn is the tuning switch and five says whether five frames were chosen for the shot; the
    // lists depend on both. detected is the highlight flag, 1 in the rows called open and 0 in
    // those called auto.
    struct Row {
        const char* what;
        int fiveOn, five, detected, scope;
        float luma;
        std::vector<int> out;
    };
    // Both bounds belong to the lower side. Lux index 430 and scope 60 keep the list with -12,
    // while 430.5 or scope 61 moves to the one with -15. With five frames chosen in auto, the
    // five-entry list needs a scope above 60; at 60 the three-entry list is used although five
    // frames were chosen.
    const std::vector<Row> rows = {
        {"five-frame tuning, open, lux index 430: high", 1, 0, 1, 0, 430.0f, {0, -12, -24}},
        {"five-frame tuning, open, lux index 430.5: low", 1, 0, 1, 0, 430.5f, {0, -15, -24}},
        {"five-frame tuning, open, scope 61: low", 1, 0, 1, 61, 300.0f, {0, -15, -24}},
        {"five-frame tuning, open, scope 60: high", 1, 0, 1, 60, 300.0f, {0, -12, -24}},
        {"five frames, auto, scope 61: the five-frame list", 1, 1, 0, 61, 300.0f, {0, -3, -18, -27, -36}},
        {"five frames, auto, scope 60: other", 1, 1, 0, 60, 300.0f, {0, -15, -24}},
        {"three frames, auto, lux index 180: low", 0, 0, 0, 0, 180.0f, {0, -12, -24}},
    };
    for (const Row& r : rows) {
        TearDown();
        SetUp();
        clearList(0);
        d().inputParam.cameraId = 1;
        d().tempResult.decisionSceneMode = 1;
        gDizMtk.sEnableFiveHDR = r.fiveOn;
        d().tempResult.frontFiveHdr = static_cast<uint8_t>(r.five);
        pm().isHdrDetected = r.detected;
        pm().hdrScope = r.scope;
        pm().lumaIndex = r.luma;
        H rule;
        rule.frontHdrQCFAAEDecision(ev, 20, d());
        EXPECT_EQ(list(static_cast<int>(r.out.size())), r.out) << r.what;
    }
    // Scene 23 from the main menu with couple HDR: e0 four times, then e1 and e2 (the bright
    // auto list 0, -12, -24); scene 28 without the neon couple HDR: its own list plus ec 1.
    struct Scene {
        // For scene 28, subtracting the compensation of 1 from the expected entries leaves its own
        // list, 0, -10, 0, -15, 0.
        int scene, ec;
        std::vector<int> out;
    } const scenes[] = {{23, 0, {0, 0, 0, 0, -12, -24}}, {28, 1, {1, -9, 1, -14, 1}}};
    for (const Scene& c : scenes) {
        TearDown();
        SetUp();
        clearList(0);
        d().inputParam.cameraId = 1;
        d().inputParam.isFromMainMenuApp = 1;
        gDizMtk.sCoupleHdrSupported = true;
        d().tempResult.decisionSceneMode = c.scene;
        pm().lumaIndex = 300.0f;
        pm().exposureCompensation = c.ec;
        H{}.frontHdrQCFAAEDecision(ev, 20, d());
        EXPECT_EQ(list(static_cast<int>(c.out.size())), c.out) << c.scene;
    }
    // The flag lives in a global and not in the fixture, so it is switched off again here and not
    // left on for whatever runs next.
    gDizMtk.sCoupleHdrSupported = false;
}

// The quick capture at its bounds: the night lux index of the MFLL end, the rear zoom that keeps
// MFLL, and the AINR ISO limit of the AI shutter switch. Every MFNR count asks for flash need 2;
// AINR leaves it as it was (-1 here).
TEST_F(MtkLists, QuickCaptureBounds) {
    // The inputs come first, from flashMode to luma, and after them the expected feature type,
    // frame count, AI shutter switch and flash need.
    struct Row {
        const char* what;
        int flashMode, iso, aiShutter, aiShutterIso;
        float zoom, luma;
        int type, frames, aiShutterEnable;
        int flashNeed;
    };
    // The rows step across one bound at a time. ISO 2000 would be enough for AINR, but zoom 1.001
    // keeps MFLL, type 3. ISO 1599 misses the AINR trigger by one. With the AI shutter, ISO 7999
    // gives type 18 and switches it on, while 8000 gives type 19 and leaves it off.
    const std::vector<Row> rows = {
        {"flash off, lux index 450: dark MFLL", 0, 100, 0, 0, 1.0f, 450.0f, 17, 6, 0, 2},
        {"auto flash, ISO 2000, zoom 1.001: MFLL", 1, 2000, 0, 0, 1.001f, 0.0f, 3, 6, 0, 2},
        {"auto flash, ISO 1599 below the AINR trigger: MFLL", 1, 1599, 0, 0, 1.0f, 0.0f, 3, 6, 0, 2},
        {"AI shutter, ISO at the AINR limit 8000", 1, 8000, 1, 2400, 1.0f, 0.0f, 19, 6, 0, -1},
        {"AI shutter, ISO below the AINR limit", 1, 7999, 1, 2400, 1.0f, 0.0f, 18, 6, 1, -1},
    };
    for (const Row& r : rows) {
        TearDown();
        SetUp();
        clearList(0);
        d().tempResult.decisionSceneMode = 0;
        pm().flashMode = r.flashMode;
        pm().currentIso = r.iso;
        pm().aishutterEnable = r.aiShutter;
        // The motion flag follows the enable flag, so the rows cover the AI shutter enabled with
        // motion, or neither.
        pm().aishutExistMotion = r.aiShutter;
        pm().aishutterIso = r.aiShutterIso;
        d().inputParam.zoomRatio = r.zoom;
        pm().lumaIndex = r.luma;
        d().tempResult.decisionAiShutterEnable = 0;
        // -1 is not a value the rule sets in these rows (they expect 2 or no change), so finding
        // it afterwards shows that AINR did not write the field.
        d().tempResult.flashNeed = -1;
        DizMultiFeatureBlurMTK rule;
        rule.aeConfigDecision(ev, 20, d());
        EXPECT_EQ(d().finalResult.decisionFeatureType, r.type) << r.what;
        EXPECT_EQ(d().finalResult.multiFrameCount, r.frames) << r.what;
        EXPECT_EQ(d().tempResult.decisionAiShutterEnable, r.aiShutterEnable) << r.what;
        EXPECT_EQ(d().tempResult.flashNeed, r.flashNeed) << r.what;
    }
    // The AINR ISO limit by logical camera: 30000, 7000, and 12000 from camera 3 on.
    const struct {
        // Each limit belongs to the upper side: on camera 1 ISO 30000 gives type 19 and 29999
        // gives 18. Cameras 3 and 4 share the limit of 12000, tested from both sides.
        int cam, iso, type;
    } limits[] = {{1, 30000, 19}, {1, 29999, 18}, {2, 7000, 19}, {3, 12000, 19}, {4, 11999, 18}};
    for (const auto& l : limits) {
        TearDown();
        SetUp();
        pm().flashMode = 1;
        pm().currentIso = l.iso;
        // The zoom must not be above 1 here. The rows above show that 1.001 already keeps MFLL,
        // and then the ISO limit would not be reached.
        d().inputParam.zoomRatio = 1.0f;
        d().inputParam.logicCameraId = l.cam;
        DizMultiFeatureBlurMTK{}.aeConfigDecision(ev, 20, d());
        EXPECT_EQ(d().finalResult.decisionFeatureType, l.type) << l.cam << " " << l.iso;
    }
}

TEST_F(MtkLists, TableCellsAtTheirBreakpoints) {
    // On an axis breakpoint the lookup is the cell itself; drc gain 1 gives no gain steps.
    struct Row {
        // There is no teardown between these rows. It works because the loop sets each input that
        // the rows vary, plus the scene mode and the exposure compensation, so a field added to
        // the table must be set in the loop as well.
        int cam;
        int faces;
        int scope;
        float ratio;
        float lux;
        float drcGain;
        std::vector<int> out;  // normal, short, long
    } const rows[] = {
        {0, 0, 120, 0.0f, 430.0f, 1.0f, {0, -25, 7}},
        {0, 0, 30, 0.0f, 395.0f, 1.0f, {0, -19, 8}},
        {0, 0, 80, 0.0f, 410.0f, 1.0f, {0, -25, 8}},
        // drc 3: 9 steps; 7.2 + 1, 4.608 - 20, 7.2 + 9 truncated toward zero
        {0, 0, 50, 0.0f, 350.0f, 3.0f, {8, -15, 16}},
        // drc 4: 12 steps; 9.6 + 1, 6.144 - 16, 9.6 + 8
        {0, 0, 15, 0.0f, 380.0f, 4.0f, {10, -9, 17}},
        {0, 1, 70, 0.45f, 410.0f, 1.0f, {1, -25, 5}},
        {0, 1, 140, 1.2f, 425.0f, 1.0f, {0, -26, 6}},
        {0, 1, 20, 0.1f, 395.0f, 1.0f, {2, -17, 4}},
        {2, 0, 60, 0.0f, 425.0f, 1.0f, {0, -21, 8}},
        {2, 0, 36, 0.0f, 410.0f, 1.0f, {0, -19, 8}},
        {2, 0, 120, 0.0f, 395.0f, 1.0f, {0, -24, 9}},
        {2, 1, 150, 0.9f, 425.0f, 1.0f, {0, -27, 5}},
        {2, 1, 40, 0.15f, 365.0f, 1.0f, {3, -19, 5}},
        {2, 1, 120, 1.5f, 380.0f, 1.0f, {0, -24, 6}},
    };
    for (const Row& r : rows) {
        clearList(0);
        d().inputParam.logicCameraId = r.cam;
        d().tempResult.decisionSceneMode = 1;
        pm().exposureCompensation = 0;
        pm().faceCnt = r.faces;
        pm().hdrScope = r.scope;
        pm().faceLumaRatio = r.ratio;
        pm().lumaIndex = r.lux;
        pm().currentdrcGain = r.drcGain;
        H rule;
        rule.rearHdrAEDecision(ev, 20, d());
        EXPECT_EQ(list(3), r.out) << "cam " << r.cam << " faces " << r.faces << " scope " << r.scope << " lux " << r.lux;
    }
    // Couple-HDR short frame over its own scope axes and the seven-row lux axis.
    struct Couple {
        // getCoupleHdrEv returns the short frame's EV straight from the state. No list or rule
        // object is needed, and the three inputs given here are set anew for each row.
        int faces;
        int scope;
        float lux;
        int value;
    } const couples[] = {
        {0, 12, 465.0f, -20}, {0, 8, 425.0f, -16}, {0, 20, 395.0f, -14},
        {1, 40, 425.0f, -17}, {1, 80, 465.0f, -21}, {1, 25, 410.0f, -13},
        // Above the last lux entry the last row holds.
        {0, 6, 1.0e6f, -19},
    };
    for (const Couple& c : couples) {
        pm().faceCnt = c.faces;
        pm().hdrScope = c.scope;
        pm().lumaIndex = c.lux;
        EXPECT_EQ(H::getCoupleHdrEv(d()), c.value) << "faces " << c.faces << " scope " << c.scope << " lux " << c.lux;
    }
}

// name -> values of tests/fixtures/preview/mtk_rear_hdr_tables.txt, rows run together.
std::map<std::string, std::vector<float>> readHdrTables() {
    // Reads lines of the form "name | 1 2 3 / 4 5 6" into one flat vector per name. If the file
    // can't be opened the loop does not run and the map comes back empty. The caller notices that
    // through its size check.
    std::map<std::string, std::vector<float>> t;
    std::ifstream in(QUORVEL_SOURCE_DIR "/tests/fixtures/preview/mtk_rear_hdr_tables.txt");
    std::string line;
    while (std::getline(in, line)) {
        const size_t bar = line.find(" | ");
        // Skips blank lines, comment lines and lines without the separator. The name is everything
        // before the first " | ", so names may contain blanks.
        if (line.empty() || line[0] == '#' || bar == std::string::npos) continue;
        // 3 is the length of the separator. The slashes between table rows are then turned into
        // blanks, because reading a number stops for good at the first word that is not one, and
        // the values after the first row would be lost.
        std::string values = line.substr(bar + 3);
        for (char& c : values)
            if (c == '/') c = ' ';
        std::istringstream words(values);
        std::vector<float>& v = t[line.substr(0, bar)];
        for (float x; words >> x;) v.push_back(x);
    }
    return t;
}

TEST_F(MtkLists, EveryRearHdrCellOnItsBreakpoints) {
    // The map is not const because looking up with [] adds an empty vector for an unknown name.
    // The size checks on the axes turn such a name into a clear failure before any element is read
    // from them.
    auto t = readHdrTables();
    ASSERT_EQ(t["cam 0 short"].size(), 36u);
    // On a breakpoint of both axes the lookup is the cell itself; drc gain 1 adds no steps.
    struct Kind {
        // One camera and face setting, with the names of its axes and tables in the fixture file.
        // Without faces the short and long frames both follow the scope. With faces the normal and
        // long frames follow the face luma ratio, and the short frame still follows the scope.
        int cam;
        int faces;
        const char* lux;
        const char* scopeAxis;
        const char* ratioAxis;  // the normal and long frames' axis with faces
        const char* normal;     // null: the normal frame is 0 at drc gain 1
        const char* shortFrame;
        const char* longFrame;
    } const kinds[] = {
        {0, 0, "lux1", "scope cam0", nullptr, nullptr, "cam 0 short", "cam 0 long"},
        {0, 1, "lux2", "scope cam0 faces", "ratio cam0", "cam 0 faces normal", "cam 0 faces short", "cam 0 faces long"},
        {2, 0, "lux2", "scope cam2", nullptr, nullptr, "cam 2 short", "cam 2 long"},
        {2, 1, "lux2", "scope cam2 faces", "ratio cam2", "cam 2 faces normal", "cam 2 faces short", "cam 2 faces long"},
    };
    for (const Kind& k : kinds) {
        const std::vector<float>& lux = t[k.lux];
        const std::vector<float>& scope = t[k.scopeAxis];
        ASSERT_EQ(lux.size(), 6u) << k.lux;
        ASSERT_EQ(scope.size(), 6u) << k.scopeAxis;
        for (int i = 0; i < 6; ++i) {
            for (int j = 0; j < 6; ++j) {
                clearList(0);
                d().inputParam.logicCameraId = k.cam;
                d().tempResult.decisionSceneMode = 1;
                pm().exposureCompensation = 0;
                pm().faceCnt = k.faces;
                pm().hdrScope = static_cast<int>(scope[j]);
                // Column j is used on the scope axis and the ratio axis at once. The short frame
                // and the ratio-driven frames then all land on column j of their own tables, and
                // one cell index serves for all three.
                pm().faceLumaRatio = k.ratioAxis != nullptr ? t[k.ratioAxis][j] : 0.0f;
                pm().lumaIndex = lux[i];
                pm().currentdrcGain = 1.0f;
                H rule;
                rule.rearHdrAEDecision(ev, 20, d());
                // The tables are 6 x 6 and stored lux row by lux row: row 2, column 3 is cell 15.
                const int cell = 6 * i + j;
                const std::vector<int> want = {k.normal != nullptr ? static_cast<int>(t[k.normal][cell]) : 0,
                                               static_cast<int>(t[k.shortFrame][cell]),
                                               static_cast<int>(t[k.longFrame][cell])};
                EXPECT_EQ(list(3), want) << k.shortFrame << ", lux row " << i << ", column " << j;
            }
        }
    }
    // Camera 0 without faces: the normal frame over the drc gain; g steps add 0.8 g, 0.512 g, 0.8 g.
    const std::vector<float>& drc = t["drc"];
    ASSERT_EQ(drc.size(), 4u);
    for (int i = 0; i < 6; ++i) {
        for (int c = 0; c < 4; ++c) {
            clearList(0);
            d().inputParam.logicCameraId = 0;
            d().tempResult.decisionSceneMode = 1;
            pm().exposureCompensation = 0;
            pm().faceCnt = 0;
            // The scope stays on its first column, so the short frame's cell is 6 * i. The normal
            // table has four columns, one per DRC gain, and its cell is 4 * i + c.
            pm().hdrScope = static_cast<int>(t["scope cam0"][0]);
            pm().lumaIndex = t["lux1"][i];
            pm().currentdrcGain = drc[c];
            H rule;
            rule.rearHdrAEDecision(ev, 20, d());
            // Six steps per doubling, cut to a whole number. The divisor is slightly below ln 2,
            // so a gain of 4 gives 12.000003 and is cut to 12; a divisor a little too large would
            // give 11. Gain 3 gives 9.5 and is cut to 9.
            const int g = static_cast<int>(std::log(static_cast<double>(drc[c])) * 6.0 / 0.693147);
            const int want0 = static_cast<int>(0.8 * g + t["cam 0 normal"][4 * i + c]);
            // The cut comes after the sum. With 12 steps and a cell of -16, 6.144 - 16 = -9.856
            // becomes -9; cutting 6.144 to 6 first would give -10.
            const int want1 = static_cast<int>(0.512 * g + t["cam 0 short"][6 * i]);
            EXPECT_EQ(ev[0], want0) << "lux row " << i << ", drc " << drc[c];
            EXPECT_EQ(ev[1], want1) << "lux row " << i << ", drc " << drc[c];
        }
    }
    // Couple HDR: the short frame over its own scope axes and the seven-row lux axis.
    const std::vector<float>& lux3 = t["lux3"];
    ASSERT_EQ(lux3.size(), 7u);
    for (int faces = 0; faces < 2; ++faces) {
        // Faces select both another scope axis and another table. Each table holds seven lux rows
        // of four scope columns, which makes the 28 cells checked below.
        const std::vector<float>& scope = t[faces != 0 ? "scope couple faces" : "scope couple"];
        const std::vector<float>& table = t[faces != 0 ? "couple faces short" : "couple short"];
        ASSERT_EQ(table.size(), 28u);
        for (int i = 0; i < 7; ++i) {
            for (int j = 0; j < 4; ++j) {
                pm().faceCnt = faces;
                pm().hdrScope = static_cast<int>(scope[j]);
                pm().lumaIndex = lux3[i];
                EXPECT_EQ(H::getCoupleHdrEv(d()), static_cast<int>(table[4 * i + j]))
                    << "faces " << faces << ", lux row " << i << ", column " << j;
            }
        }
    }
}

TEST_F(MtkLists, CoupleHdrListsClampTheirFrameCount) {
    // The 7 at the end of each expected list is the fill from clearList and marks the first entry
    // that must stay unwritten.
    struct Row {
        int frames;
        std::vector<int> out;
    };
    // Scope 4, lux 350, no faces: short frame -8; ec 2 -> X = -8 + 1, each entry + 2.
    const std::vector<Row> rows = {
        {5, {2, 2, 2, 2, -5, 7}},
        {7, {2, 2, 2, 2, 2, 2, -5, 7}},
        {9, {2, 2, 2, 2, 2, 2, -5, 7}},
        {0, {-5, 7}},
    };
    for (const Row& r : rows) {
        clearList(7);
        d().inputParam.logicCameraId = 0;
        d().tempResult.decisionSceneMode = 22;
        // The rule reads the frame count from the final result, so it must be set before the call.
        // A count of 5 gives four entries of 2 and then the short frame, -8 + 1 + 2 = -5. 9 is cut
        // to 7 entries, and 0 still writes the short frame.
        d().finalResult.multiFrameCount = r.frames;
        pm().exposureCompensation = 2;
        pm().hdrScope = 4;
        pm().lumaIndex = 350.0f;
        pm().faceCnt = 0;
        H rule;
        rule.rearHdrAEDecision(ev, 20, d());
        EXPECT_EQ(list(static_cast<int>(r.out.size())), r.out) << r.frames;
    }
    // Front scene 27: n - 1 entries ec, then ec - 18; a count of 0 writes one entry.
    for (const Row& r : std::vector<Row>{{3, {1, 1, -17, 7}}, {0, {-17, 7}}, {12, {1, 1, 1, 1, 1, 1, -17, 7}}}) {
        clearList(7);
        // The camera id sends aeConfigDecision to the front rule. The same upper limit shows
        // there: a count of 12 gives six entries of 1 and then 1 - 18 = -17, seven in all.
        d().inputParam.cameraId = 1;
        d().tempResult.decisionSceneMode = 27;
        d().finalResult.multiFrameCount = r.frames;
        pm().exposureCompensation = 1;
        H rule;
        rule.aeConfigDecision(ev, 20, d());
        EXPECT_EQ(list(static_cast<int>(r.out.size())), r.out) << "front " << r.frames;
    }
}

// The list holds 20 entries: a larger count clamps those 20 and writes nothing past them.
TEST_F(MtkLists, RearHdrClampStopsAtTheTwentiethEntry) {
    // Two entries longer than the list the rule works on, so a write to the 21st is still inside
    // the array and can be seen.
    int wide[22];
    for (int& v : wide) v = 99;
    d().inputParam.logicCameraId = 1;
    d().tempResult.decisionSceneMode = 11;
    pm().currentdrcGain = 1.0f;
    H rule;
    rule.rearHdrAEDecision(wide, 22, d());
    // The scene 11 list has five entries, so the 20th still held the fill of 99. Finding 18 there
    // shows that the clamp ran as far as this entry, and the 99 after it shows that it stopped.
    EXPECT_EQ(wide[19], 18);
    EXPECT_EQ(wide[20], 99);
}

TEST_F(MtkLists, FrontHdrLists) {
    struct Row {
        const char* what;
        float lux;
        int scope, ec, hdrDetected, five, fiveHdr;
        std::vector<int> out;
    };
    // The front clamp is narrower than the rear one. With -5 the bright list 0, -12, -24 gives -5,
    // -17 and -29, which is raised to -27. With 14 it gives 14, cut to 12, then 2 and -10. The
    // five-frame list is not held to -27, as it reaches -36. The trailing 99 in the last row shows
    // that three entries are written and not five.
    const std::vector<Row> rows = {
        {"auto, between: entry 1 raised", 200.0f, 0, 0, 0, 0, 0, {0, -14, -24}},
        {"auto, bright", 220.0f, 0, 0, 0, 0, 0, {0, -12, -24}},
        {"open, dark", 180.0f, 0, 0, 1, 0, 0, {0, -15, -24}},
        {"open, bright", 220.0f, 0, 0, 1, 0, 0, {0, -12, -24}},
        {"clamp to -27 and 12", 220.0f, 0, -5, 0, 0, 0, {-5, -17, -27}},
        {"clamp at 12", 220.0f, 0, 14, 0, 0, 0, {12, 2, -10}},
        {"five-frame tuning, not chosen: low by scope", 200.0f, 61, 0, 0, 1, 0, {0, -12, -24}},
        {"five-frame open list", 200.0f, 0, 0, 1, 1, 1, {0, -3, -18, -27, -36}},
        {"five-frame auto, narrow scope: other list", 200.0f, 60, 0, 0, 1, 1, {0, -15, -24, 99}},
    };
    for (const Row& r : rows) {
        clearList();
        d().inputParam.cameraId = 1;
        d().tempResult.decisionSceneMode = 1;
        pm().lumaIndex = r.lux;
        pm().hdrScope = r.scope;
        pm().exposureCompensation = r.ec;
        pm().isHdrDetected = r.hdrDetected;
        gDizMtk.sEnableFiveHDR = r.five;
        d().tempResult.frontFiveHdr = static_cast<uint8_t>(r.fiveHdr);
        H rule;
        log->take();
        rule.aeConfigDecision(ev, 20, d());
        EXPECT_EQ(list(static_cast<int>(r.out.size())), r.out) << r.what;
        char line[160];
        std::snprintf(line, sizeof line,
                      "frontHdrQCFAAEDecision, exposureCompenstation: %d, isHighlightScene: %d, lumaIndex: %f, hdrScope: %d",
                      r.ec, r.hdrDetected, static_cast<double>(r.lux), r.scope);
        EXPECT_EQ(linesAt(log->take(), "DEBUG", line), 1u) << r.what;
    }
    // A tuned bright list: lux 220 already takes it.
    const int bright[3] = {1, -10, -20};
    // Replaces the bright auto list in the global tuning. The same inputs gave 0, -12, -24 in the
    // rows above, so the new result shows that the rule reads the tuning on each call. This step
    // has to come after the loop, whose rows expect the earlier list.
    std::copy(bright, bright + 3, gDizPd.tuning.sFrontAutoHdrOutDoorLuxHighEv);
    clearList();
    pm().lumaIndex = 220.0f;
    pm().hdrScope = 0;
    pm().exposureCompensation = 0;
    pm().isHdrDetected = 0;
    gDizMtk.sEnableFiveHDR = 0;
    d().tempResult.frontFiveHdr = 0;
    H rule;
    rule.aeConfigDecision(ev, 20, d());
    EXPECT_EQ(list(3), (std::vector<int>{1, -10, -20}));
}

TEST_F(MtkLists, BokehHdrLists) {
    struct Row {
        const char* what;
        int scene, faces, scope, bv;
        float shortGain;
        std::vector<int> out;
    };
    // Scene 38 has six normal frames before the short one, where 30 and 35 have four. Scene 13 has
    // a fixed pattern with two short frames between normal ones. In scene 12 the gain picks the
    // group: 4.6 is indoor, 2.6 outdoor and 1.0 below both.
    const std::vector<Row> rows = {
        {"30, no faces, scope 2, bv 90", 30, 0, 2, 90, 0, {0, 0, 0, 0, -8}},
        {"30, no faces, scope 4", 30, 0, 4, 90, 0, {0, 0, 0, 0, -14}},
        {"35, faces, bv 120, scope 31", 35, 1, 31, 120, 0, {0, 0, 0, 0, -16}},
        {"38, faces, bv 40, scope 13", 38, 1, 13, 40, 0, {0, 0, 0, 0, 0, 0, -16}},
        {"30, faces, bv 79, scope 13", 30, 1, 13, 79, 0, {0, 0, 0, 0, -12}},
        {"30, faces, bv 80, scope 13", 30, 1, 13, 80, 0, {0, 0, 0, 0, -10}},
        {"13", 13, 0, 0, 0, 0, {0, -12, 0, -18, 0}},
        {"12, faces, indoor gain, scope 30", 12, 1, 30, 0, 4.6f, {1, -25}},
        {"12, faces, outdoor gain, scope 5", 12, 1, 5, 0, 2.6f, {-1, -17}},
        {"12, faces, low gain, scope 200", 12, 1, 200, 0, 1.0f, {-1, -23}},
    };
    for (const Row& r : rows) {
        clearList(0);
        d().tempResult.decisionSceneMode = r.scene;
        pm().faceCnt = r.faces;
        pm().hdrScope = r.scope;
        pm().currentbv = r.bv;
        pm().currentAecShortGain = r.shortGain;
        // Ratio 0.5 and lux index 200 stay the same for all rows and keep the outdoor bump for
        // dark faces out of these lists. BokehHdrBounds tests the bump.
        pm().faceLumaRatio = 0.5f;
        pm().lumaIndex = 200.0f;
        H rule;
        rule.aeConfigDecision(ev, 20, d());
        EXPECT_EQ(list(static_cast<int>(r.out.size())), r.out) << r.what;
    }
}

// The MFNR count asked directly: 4 in scenes 22, 23 and 27, else 6; a fired flash on a camera
// that is not the front one: 3 with the thumbnail at 2.
TEST_F(MtkLists, MfnrCountByScene) {
    const struct {
        // Flash mode 3 counts as fired by itself. Mode 2 needs the trigger as well: 4 counts as
        // fired and 3 does not. On camera 1 even mode 3 leaves the scene's own count, here 4.
        int scene, flashMode, trigger, camera;
        int count, thumbnail, flashNeed;
    } rows[] = {
        {22, 1, 0, 0, 4, -7, 2}, {23, 1, 0, 0, 4, -7, 2}, {27, 1, 0, 2, 4, -7, 2}, {24, 1, 0, 0, 6, -7, 2},
        {21, 1, 0, 0, 6, -7, 2}, {0, 1, 0, 0, 6, -7, 2},  {22, 3, 0, 0, 3, 2, 1},   {0, 2, 4, 2, 3, 2, 1},
        {0, 2, 3, 0, 6, -7, 2},  {22, 3, 0, 1, 4, -7, 2},
    };
    for (const auto& r : rows) {
        d().tempResult.decisionSceneMode = r.scene;
        pm().flashMode = r.flashMode;
        pm().autoFlashTrigger = r.trigger;
        d().inputParam.cameraId = r.camera;
        // -7 is a mark that no case expects to be written. It must still be there unless the flash
        // fired, the one case that sets the thumbnail, to 2. The flash need then becomes 1 and
        // otherwise 2.
        d().finalResult.thumbnailIndex = -7;
        d().tempResult.flashNeed = 0;
        DizMultiFeatureBlurMTK rule;
        const std::string what = "scene " + std::to_string(r.scene) + ", flash " + std::to_string(r.flashMode) + "/" +
                                 std::to_string(r.trigger) + ", camera " + std::to_string(r.camera);
        EXPECT_EQ(rule.getMfnrNumInput(d()), r.count) << what;
        EXPECT_EQ(d().finalResult.thumbnailIndex, r.thumbnail) << what;
        EXPECT_EQ(d().tempResult.flashNeed, r.flashNeed) << what;
    }
}

TEST_F(MtkLists, QuickCaptureLists) {
    DizMultiFeatureBlurMTK rule;
    d().tempResult.decisionSceneMode = 36;
    rule.multiframeConfigDecision(d());
    EXPECT_EQ(d().finalResult.multiFrameCount, 4);
    EXPECT_EQ(d().finalResult.mfsrFrameCount, 4);
    // Filled with 5 so that the twenty zeros expected below can't be left over; the rule has to
    // write them all.
    clearList(5);
    log->take();
    rule.aeConfigDecision(ev, 20, d());
    EXPECT_EQ(list(20), std::vector<int>(20, 0));
    EXPECT_EQ(linesAt(log->take(), "INFO", "aeEVList:len:20, all is 0"), 1u);

    // lines holds the log entries a row expects, as level and text. It defaults to empty, so rows
    // without such entries can leave it out.
    struct Row {
        const char* what;
        std::function<void(MtkLists&)> prep;
        int type, frames, scene;
        std::vector<std::pair<const char*, const char*>> lines = {};  // level, text
    };
    // Enables the AI shutter and its motion flag together, with flash mode 1. shutterIso is
    // compared with the trigger of 2400, while iso decides between MFNR and AINR.
    auto aiShutter = [](int iso, int shutterIso) {
        return [=](MtkLists& t) {
            t.pm().aishutterEnable = 1;
            t.pm().aishutExistMotion = 1;
            t.pm().flashMode = 1;
            t.pm().currentIso = iso;
            t.pm().aishutterIso = shutterIso;
        };
    };
    // ISO 1600 (AINR), with or without the AI shutter at its trigger, by camera, mode and scope.
    auto scoped = [aiShutter](bool shutter, int camera, int mode, int scope) {
        return [=](MtkLists& t) {
            // With the shutter on, this sets its flags and ISO values first. The lines below then
            // set the flash mode and ISO to the same values, so both kinds of row differ just in
            // the AI shutter.
            if (shutter) aiShutter(1600, 2400)(t);
            t.d().inputParam.cameraId = camera;
            t.d().inputParam.captureMode = mode;
            t.pm().flashMode = 1;
            t.pm().currentIso = 1600;
            t.pm().hdrScope = scope;
        };
    };
    // The front AINR list, type 36 with 8 frames and scene mode 2, needs three things together:
    // camera 1, a capture mode other than 3, and scope 19 or more. The rows break one at a time
    // and fall back to type 18. With couple HDR needed, the ISO picks between type 37 with scene
    // mode 2 and type 30 with scene mode 22. Keep a front AINR row last, because the list check
    // after the loop depends on it.
    const std::vector<Row> rows = {
        {"AI shutter below its ISO trigger: MFNR", aiShutter(800, 2399), 3, 6, 0,
         {{"INFO", "mfnr enable aishutter"}, {"DEBUG", "Aishutter Decision, featureType 3, cur iso/aishutterISO: 800/2399, aishutterEnable:1"}}},
        {"AI shutter at its ISO trigger: AINR", aiShutter(1600, 2400), 18, 6, 0,
         {{"DEBUG", "Aishutter Decision, featureType 18, cur iso/aishutterISO: 1600/2400, aishutterEnable:1"}}},
        {"flash snapshot: MFLL", [](MtkLists& t) { t.pm().isFlashSnapshot = 1; }, 3, 6, 0},
        {"forced flash: three frames", [](MtkLists& t) { t.pm().flashMode = 3; }, 3, 3, 0},
        {"AINR ISO", [](MtkLists& t) {
             t.pm().flashMode = 1;
             t.pm().currentIso = 1600;
         },
         18, 6, 0},
        {"AINR above the camera's limit", [](MtkLists& t) {
             t.pm().flashMode = 1;
             t.pm().currentIso = 8000;
         },
         19, 6, 0},
        {"couple AINR", [](MtkLists& t) {
             t.pm().flashMode = 1;
             t.pm().currentIso = 1600;
             gDizMtk.sCoupleHdrNeeded = true;
         },
         37, 7, 2},
        {"couple MFNR", [](MtkLists& t) {
             t.pm().flashMode = 1;
             t.pm().currentIso = 100;
             gDizMtk.sCoupleHdrNeeded = true;
         },
         30, 7, 22},
        {"front AINR", scoped(false, 1, 0, 19), 36, 8, 2},
        {"front below scope 19: AINR", scoped(false, 1, 0, 18), 18, 6, 0},
        {"front in capture mode 3: AINR", scoped(false, 1, 3, 40), 18, 6, 0},
        {"rear at scope 19: AINR, not the front list", scoped(false, 0, 0, 19), 18, 6, 0},
        {"AI shutter, front below scope 19: AINR", scoped(true, 1, 0, 18), 18, 6, 0},
        {"AI shutter, front at scope 19: front AINR", scoped(true, 1, 0, 19), 36, 8, 2},
    };
    for (const Row& r : rows) {
        TearDown();
        SetUp();
        clearList(0);
        r.prep(*this);
        log->take();
        rule.aeConfigDecision(ev, 20, d());
        const std::vector<LogLine> lines = log->take();
        for (const auto& l : r.lines) EXPECT_EQ(linesAt(lines, l.first, l.second), 1u) << r.what << ": " << l.second;
        // A row with exactly one expected line is the AINR one, where the MFNR message must not
        // appear. Giving another row a single line would apply this check to it too.
        if (r.lines.size() == 1) EXPECT_EQ(linesAt(lines, "INFO", "mfnr enable aishutter"), 0u) << r.what;
        EXPECT_EQ(d().finalResult.decisionFeatureType, r.type) << r.what;
        EXPECT_EQ(d().finalResult.multiFrameCount, r.frames) << r.what;
        EXPECT_EQ(d().tempResult.decisionSceneMode, r.scene) << r.what;
    }
    // Checks the list left by the last row, the front AINR one: eight frames, of which the last
    // two are short.
    EXPECT_EQ(list(8), std::vector<int>({0, 0, 0, 0, 0, 0, -18, -10}));
}

TEST_F(MtkLists, NightLists) {
    DizMultiFeatureNightMTK rule;
    // li is the lux index, kept whole because these rows don't test fractions. version is the
    // night version: 7 has its own eight-entry lists, and -1 stands for the lists without it.
    struct Row {
        const char* what;
        int scene, version, li, faces, cameraId, logicCam;
        float drc;
        std::vector<int> out;
    };
    // The tripod offset is the lux band plus half the DRC part: at lux index 445 the band gives 3,
    // and a DRC part of -3 takes away 1, leaving 2. Hand-held lists take the DRC part whole, so
    // the second camera's long run of 1 becomes -2, while its first two entries stay at -24 and
    // -12. In version 7 the tripod list is the hand-held one with 3 added to each entry.
    const std::vector<Row> rows = {
        {"tripod, lux 445, drc 2", 1, -1, 445, 0, 0, 0, 2.0f, {-33, -27, -21, -15, -9, -3, 3, 9, 15}},
        {"tripod, lux 445, drc 1.56: R -3 halves to -1", 1, -1, 445, 0, 0, 0, 1.56f, {-34, -28, -22, -16, -10, -4, 2, 8, 14}},
        {"tripod, lux 438: first band", 1, -1, 438, 0, 0, 0, 2.0f, {-34, -28, -22, -16, -10, -4, 2, 8, 14}},
        {"tripod, lux 430: no lux band, T 0", 1, -1, 430, 0, 0, 0, 2.0f, {-36, -30, -24, -18, -12, -6, 0, 6, 12}},
        {"tripod, version 7", 1, 7, 445, 0, 0, 0, 2.0f, {3, 3, 3, -35, -16, 3, 3, 3}},
        {"hand-held, version 7, rear", 2, 7, 445, 0, 0, 0, 2.0f, {0, 0, 0, -38, -19, 0, 0, 0}},
        {"hand-held, rear, second camera", 2, -1, 445, 0, 0, 1, 2.0f, {-24, -12, 1, 1, 1, 1, 1, 1}},
        {"hand-held, rear, second camera, lux 460: band 2", 2, -1, 460, 0, 0, 1, 2.0f, {-24, -12, 1, 1, 1, 1, 1, 1}},
        {"hand-held, rear, second camera, drc 1: no DRC band, R -3", 2, -1, 445, 0, 0, 1, 1.0f, {-24, -12, -2, -2, -2, -2, -2, -2}},
        {"hand-held, rear main, drc 2", 2, -1, 445, 0, 0, 0, 2.0f, {-24, -7, 4, 4, 4, 4, 4, 4}},
        {"front", 6, -1, 445, 0, 1, 0, 1.0f, {-18, -10, 0, 0, 0, 0, 0, 0}},
        {"scene 5", 5, -1, 445, 0, 0, 0, 1.0f, {0}},
    };
    for (const Row& r : rows) {
        clearList(0);
        gDizPd.settings.sSuperNightVersion = r.version;
        d().superNight.superNightScene = r.scene;
        pm().lumaIndex = static_cast<float>(r.li);
        pm().faceCnt = r.faces;
        pm().currentdrcGain = r.drc;
        d().inputParam.cameraId = r.cameraId;
        d().inputParam.logicCameraId = r.logicCam;
        log->take();
        rule.superNightAEDecision(ev, 20, d());
        EXPECT_EQ(list(static_cast<int>(r.out.size())), r.out) << r.what;
        // The log prints three entries whatever the list length. Scene 5 expects just one, so the
        // expected list is padded with zeros to match the cleared buffer.
        std::vector<int> first = r.out;
        first.resize(3, 0);  // the cleared entries
        EXPECT_EQ(linesAt(log->take(), "INFO",
                          "superNightScene: " + std::to_string(r.scene) + ", evlist: " + std::to_string(first[0]) + " " +
                              std::to_string(first[1]) + " " + std::to_string(first[2])),
                  1u)
            << r.what;
    }
    const int arr[4] = {10, 20, 30, 40};
    EXPECT_EQ(DizMultiFeatureNightMTK::getNearestIndexFromArrary(arr, 4, 25), 1);
    EXPECT_EQ(DizMultiFeatureNightMTK::getNearestIndexFromArrary(arr, 4, 40), 2);
    // A value below the whole array has no interval of its own and gives index 0. A null array
    // also gives 0 without being read.
    EXPECT_EQ(DizMultiFeatureNightMTK::getNearestIndexFromArrary(arr, 4, 5), 0);
    EXPECT_EQ(DizMultiFeatureNightMTK::getNearestIndexFromArrary(nullptr, 4, 25), 0);
}

TEST_F(MtkLists, HdrFrameCounts) {
    struct Row {
        // ext is the extended HDR type, which matters in scene 33: 2 gives 4 frames, 6 gives 9 and
        // 7 gives 10. five is the front five-frame choice, which turns 3 frames into 5 in scene 1
        // and 6 into 5 in scene 23.
        int scene, ext;
        bool five;
        int frames;
    };
    const std::vector<Row> rows = {{1, 0, false, 3}, {1, 0, true, 5},  {12, 0, false, 2}, {23, 0, false, 6},
                                   {23, 0, true, 5}, {33, 2, false, 4}, {33, 7, false, 10}, {33, 1, false, -1},
                                   {38, 0, false, 7}, {99, 0, false, 3}, {11, 0, false, 5}, {13, 0, false, 5},
                                   {30, 0, false, 5}, {14, 0, false, 2}, {22, 0, false, 5}, {27, 0, false, 5},
                                   {36, 0, false, 4}, {33, 6, false, 9}};
    for (const Row& r : rows) {
        d().tempResult.decisionSceneMode = r.scene;
        d().finalResult.hdrExtendtionType = r.ext;
        d().tempResult.frontFiveHdr = r.five ? 1 : 0;
        // Set to -1 so that a count the rule does not write can be seen. Type 1 in scene 33 is
        // such a case, and the check below uses the same -1 to expect the error line. Scene 99, in
        // contrast, gets 3 frames although it has no list.
        d().finalResult.multiFrameCount = -1;
        log->take();
        H rule;
        rule.multiframeConfigDecision(d());
        EXPECT_EQ(d().finalResult.multiFrameCount, r.frames) << r.scene << "/" << r.ext;
        const std::vector<LogLine> lines = log->take();
        EXPECT_EQ(linesAt(lines, "ERROR", "this hdrExtendtionType is not supported"), r.frames == -1 ? 1u : 0u);
        // The extended HDR of scene 33 logs its type and count, also a count it could not set.
        EXPECT_EQ(linesAt(lines, "INFO",
                          "hdrExtendtionType: " + std::to_string(r.ext) + ", framecount: " + std::to_string(r.frames)),
                  r.scene == 33 ? 1u : 0u)
            << r.scene << "/" << r.ext;
    }
    // A rear scene without an HDR list: only the line.
    d().tempResult.decisionSceneMode = 99;
    log->take();
    H rule;
    // Scene 99 must leave the list alone, and the 7s prove it, since a written 0 would show.
    clearList(7);
    rule.aeConfigDecision(ev, 20, d());
    EXPECT_EQ(linesAt(log->take(), "INFO", "Unsupport scenemode: 99"), 1u);
    EXPECT_EQ(list(3), std::vector<int>({7, 7, 7}));
    // Scene 24 takes the rear list: on a camera other than 0 and 2, ec, ec - 18, ec + 6.
    d().tempResult.decisionSceneMode = 24;
    // Neither 0 nor 2, so the fixed offsets apply and no table is used. With no compensation they
    // give 0, -18 and 6.
    d().inputParam.logicCameraId = 5;
    clearList(7);
    rule.aeConfigDecision(ev, 20, d());
    EXPECT_EQ(linesAt(log->take(), "INFO", "Unsupport scenemode: 24"), 0u);
    EXPECT_EQ(list(3), std::vector<int>({0, -18, 6}));
    d().inputParam.logicCameraId = 0;
    // The MFSR frames of the HDR scenes; scene 28 has them only with the neon couple HDR.
    const struct {
        // An expected mfsr of -1 means the rule leaves the field as it was set before the call.
        // That is so for scene 23 with five frames and for scene 28 without the neon flag.
        int scene;
        bool neonChdr, five;
        int mfsr;
    } mfsrRows[] = {{22, false, false, 4}, {27, false, false, 4}, {23, false, false, 4}, {23, false, true, -1},
                    {28, false, false, -1}, {28, true, false, 4}, {35, true, false, 4}, {38, false, false, 6}};
    for (const auto& m : mfsrRows) {
        gDizPd.tuning.sChdrForNeonEnable = m.neonChdr;
        d().tempResult.decisionSceneMode = m.scene;
        d().tempResult.frontFiveHdr = m.five ? 1 : 0;
        d().finalResult.mfsrFrameCount = -1;
        H{}.multiframeConfigDecision(d());
        EXPECT_EQ(d().finalResult.mfsrFrameCount, m.mfsr) << m.scene << " " << m.neonChdr << " " << m.five;
    }
    // Both flags would otherwise keep the values of the last row. The neon flag is in the global
    // tuning and not in the state of this test.
    gDizPd.tuning.sChdrForNeonEnable = false;
    d().tempResult.frontFiveHdr = 0;
    // The quick capture: six frames, four (and four MFSR frames) in scene 36.
    for (const int scene : {0, 36}) {
        d().tempResult.decisionSceneMode = scene;
        d().finalResult.multiFrameCount = -1;
        d().finalResult.mfsrFrameCount = -1;
        DizMultiFeatureBlurMTK blur;
        blur.multiframeConfigDecision(d());
        EXPECT_EQ(d().finalResult.multiFrameCount, scene == 36 ? 4 : 6) << scene;
        EXPECT_EQ(d().finalResult.mfsrFrameCount, scene == 36 ? 4 : -1) << scene;
    }
}

TEST_F(MtkLists, NightListDebugOffsetsNeedTheSwitch) {
    DizMultiFeatureNightMTK rule;
    // Both debug offsets are set once and stay set for all rows, including those with the switch
    // off. Those rows must still give the plain lists, which shows that the switch and not the
    // property decides.
    dizandroid::setProperty("tavro.debug.night.ev.offset", "2");
    dizandroid::setProperty("tavro.camera.adjexptime.flag", "1");
    struct Row {
        bool switchOn;
        int scene;
        std::vector<int> out;
        // Rows that don't name this value get 3. The last row passes an empty string, and its list
        // matches the plain one although the switch is on.
        const char* adjustEv = "3";  // "": unset, adds nothing
    };
    // With the switch on, the tripod list moves by the offset of 2, from -33 to -31, and ignores
    // the exposure-time EV. Scene 6 does the reverse: it moves by 3, from -18 to -15, and ignores
    // the offset.
    const std::vector<Row> rows = {
        {false, 1, {-33, -27, -21}},
        {true, 1, {-31, -25, -19}},  // tripod: the offset
        {false, 6, {-18, -10, 0, 0, 0, 0, 0, 0}},
        {true, 6, {-15, -7, 3, 3, 3, 3, 3, 3}},  // hand-held and front: the exposure-time EV
        {true, 6, {-18, -10, 0, 0, 0, 0, 0, 0}, ""},
    };
    for (const Row& r : rows) {
        // Set before each call on the same rule object. The last two rows differ in nothing else
        // and give different lists, so the property has to be read on every call and not kept from
        // the first one.
        dizandroid::setProperty("tavro.camera.adjexptime.ev", r.adjustEv);
        clearList(0);
        g_PropEnableFlag = r.switchOn;
        d().superNight.superNightScene = r.scene;
        d().inputParam.cameraId = r.scene == 6 ? 1 : 0;
        pm().lumaIndex = 445.0f;
        pm().currentdrcGain = 2.0f;
        rule.superNightAEDecision(ev, 20, d());
        EXPECT_EQ(list(static_cast<int>(r.out.size())), r.out) << r.switchOn << "/" << r.scene << "/" << r.adjustEv;
    }
}

}  // namespace
