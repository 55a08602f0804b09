// The capture-blur pieces: face angle, blur strength and the face-record scaling with its bounds.
#include <cutils/properties.h>

#include <limits>

#include "CaptureBlurFixture.h"

namespace {

using android::captureblur::faceAngle;

// The cases sit on both sides of each switch and fit a roll cut to whole degrees before it is
// compared: 45.9 counts as 45 and gives 0, 46.0 gives 90, 135.5 still gives 90 and 136.0 gives
// 180. A negative roll is not wrapped round (-90 gives 0, not 270), and NaN and a value too big
// for an int also give 0.
TEST(CaptureBlurFaces, AngleFromRoll) {
    const std::pair<float, int> cases[] = {{45.9f, 0},  {46.0f, 90},   {135.5f, 90}, {136.0f, 180}, {225.0f, 180},
                                           {226.0f, 270}, {315.9f, 270}, {316.0f, 0},  {-90.0f, 0},
                                           {std::numeric_limits<float>::quiet_NaN(), 0}, {1e20f, 0}};
    for (const auto& c : cases) EXPECT_EQ(faceAngle(c.first), c.second) << c.first;
}

class CaptureBlurStrength : public blurtest::CaptureBlurTest {};

TEST_F(CaptureBlurStrength, BlurValueOrTheDebugLevel) {
    struct Case {
        const char* blurValue;  // nullptr: not given
        bool debug;
        const char* level;
        float strength;
    };
    // The level counts only with the debug flag on and a value was given or not: "60" with the
    // flag off ignores level 100, and levels 0 and 101 fall outside 1 to 100 and leave 0.6. A
    // negative blur value is not clamped, so "-20" gives -0.2.
    const Case cases[] = {{nullptr, false, "", 0.0f},  {nullptr, true, "", 0.0f},   {nullptr, true, "40", 0.4f},
                          {"60", false, "100", 0.6f}, {"60", true, "0", 0.6f},     {"60", true, "101", 0.6f},
                          {"60", true, "100", 1.0f},  {"60", true, "1", 0.01f},    {"-20", false, "", -0.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.blurValue != nullptr ? c.blurValue : "no value") + " level " + c.level);
        fresh();
        if (c.blurValue != nullptr) param("blur_value", c.blurValue);
        g_PropEnableFlag = c.debug;
        property_set("persist.camera.bokeh.blur_level", c.level);
        EXPECT_FLOAT_EQ(android::captureblur::blurStrength(request.get()), c.strength);
    }
    property_set("persist.camera.bokeh.blur_level", "");
}

TEST(CaptureBlurFaces, ScalingAndTheRecordsCapacity) {
    auto record = std::make_unique<PlatformFaceROIInfo>();
    std::memset(record.get(), 0, sizeof(*record));
    record->faceNum = 1000;
    record->fdDimensionW = 1000;
    record->fdDimensionH = 750;
    record->faces[0] = {100, 75, 50, 30, {}};
    // Slot 10 is the last one of the record; its left edge times 4 no longer fits an int32_t.
    record->faces[10] = {0xFFFFFFFFu, 1, 2, 3, {}};
    EXPECT_EQ(android::captureface::faceCount(*record), 11u);
    // Twelve columns, one more than the record holds, filled with a pattern so that a write past
    // the eleventh face shows.
    int32_t a[5][12];
    std::memset(a, 0x55, sizeof(a));
    android::captureblur::scaleFaces(*record, 1000, 4000, 3000, a[0], a[1], a[2], a[3], a[4]);
    EXPECT_EQ(a[0][0], 400);
    EXPECT_EQ(a[1][0], 300);
    EXPECT_EQ(a[2][0], 200);
    EXPECT_EQ(a[3][0], 120);
    EXPECT_EQ(a[4][0], 0);
    EXPECT_EQ(a[0][10], std::numeric_limits<int32_t>::max());  // held in range
    EXPECT_EQ(a[0][11], 0x55555555);                            // past the capacity: untouched
    // A zero or negative detection size saturates instead of overflowing.
    record->fdDimensionW = 0;
    // 4000 / 0 is infinite, so a width of 50 saturates; 3000 / -3 is -1000, so top 75 becomes
    // -75000.
    record->fdDimensionH = -3;
    record->faces[0].left = 0;
    android::captureblur::scaleFaces(*record, 1, 4000, 3000, a[0], a[1], a[2], a[3], a[4]);
    EXPECT_EQ(a[0][0], 0);  // 0 x infinity
    EXPECT_EQ(a[2][0], std::numeric_limits<int32_t>::max());
    EXPECT_EQ(a[1][0], -75000);
}

}  // namespace
