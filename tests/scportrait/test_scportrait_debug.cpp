// Super-clear portrait's debug drawing: the switches, the white face borders and the overlay.
#include <gtest/gtest.h>

#include <cutils/properties.h>

#include <string>
#include <vector>

#include "DIZHostUtils.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "facerestore/common/FrDebugOverlay.h"
#include "scportrait/ScpDebugDraw.h"

namespace {


using android::SCP_param_t;

struct ScpDebugSwitches : ::testing::Test {
    void TearDown() override {
        property_set("persist.camera.superClearPortrait.draw", "");
        property_set("persist.camera.clarity.show", "");
        g_PropEnableFlag = false;
    }
};

TEST_F(ScpDebugSwitches, DrawOnAnyNumberShowOnlyOnOneBothBehindTheHostFlag) {
    struct Row {
        bool flag;
        const char* value;
        bool draw, show;
    };
    for (const Row& row : {Row{true, "1", true, true}, Row{true, "2", true, false}, Row{true, "abc", false, false},
                           Row{true, "", false, false}, Row{false, "1", false, false}}) {
        SCOPED_TRACE(std::string(row.value) + (row.flag ? " flag" : " no flag"));
        g_PropEnableFlag = row.flag;
        property_set("persist.camera.superClearPortrait.draw", row.value);
        property_set("persist.camera.clarity.show", row.value);
        EXPECT_EQ(android::scpDrawEnabled(), row.draw);
        EXPECT_EQ(android::scpShowEnabled(), row.show);
    }
}

TEST(ScpDebugDraw, BordersInsideKeptBoxesAndBoxesPastTheImageSkipped) {
    constexpr int W = 48, H = 40;
    std::vector<uint8_t> luma(static_cast<size_t>(W) * H, 50);
    SCP_param_t param{};
    param.inputStride = W;
    param.inputScanline = H;
    SCP_ffd_result_t kept{};
    kept.face_num = 3;
    kept.rect[0] = {10, 10, 31, 31};
    kept.rect[1] = {-2, 0, 8, 8};    // negative left
    kept.rect[2] = {30, 30, 40, 41};  // past the scanline
    android::scpDrawFaceBoxes(luma.data(), param, kept);
    auto at = [&](int x, int y) { return luma[static_cast<size_t>(y) * W + x]; };
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const bool box = x >= 8 && x < 28 && y >= 8 && y < 28;
            const bool middle = x >= 16 && x < 22 && y >= 16 && y < 22;
            EXPECT_EQ(at(x, y), !box || middle ? 50 : 255) << x << "," << y;
        }
}

TEST(ScpDebugDraw, OverlayLinesPlainOrMirrored) {
    struct Row {
        int cameraId, capMode;
        bool mirrored;
    };
    constexpr int W = 400, H = 200;  // x = 40, line pitch 4
    for (const Row& row : {Row{0, 0, false}, Row{1, 0, true}, Row{1, 16, false}}) {
        SCOPED_TRACE(row.cameraId * 100 + row.capMode);
        std::vector<uint8_t> luma(static_cast<size_t>(W) * H, 50), chroma(static_cast<size_t>(W) * H / 2, 128);
        SCP_ffd_result_t kept{};
        LogMasksOn masks;
        LogCapture log;
        android::scpShowOverlay(luma.data(), chroma.data(), W, H, row.cameraId, row.capMode, 2, kept, 150000);
        EXPECT_EQ(bodiesAt(log.take(), "INFO"),
                  std::vector<std::string>{"scp test:cameraid = " + std::to_string(row.cameraId)});
        size_t left = 0, right = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (luma[static_cast<size_t>(y) * W + x] != 50) (x < 40 ? left : right) += 1;
        EXPECT_EQ(left > 0, row.mirrored);
        EXPECT_EQ(right > 0, true);
        EXPECT_EQ(chroma[0], 128) << "chroma comes back as it was";
    }
}

// The four lines read the counts, the first kept face's width and height and the time in whole ms.
TEST(ScpDebugDraw, OverlayTextsCarryTheCountsTheFirstFaceAndTheTime) {
    constexpr int W = 400, H = 200;  // x = 40, line pitch 4
    struct Row {
        int32_t keptFaces;
        const char* firstFace;
    };
    for (const Row& row : {Row{1, "first face: 60 40"}, Row{2, "first face: 60 40"}, Row{0, "first face: 0 0"}}) {
        SCOPED_TRACE(row.keptFaces);
        std::vector<uint8_t> luma(static_cast<size_t>(W) * H, 50), chroma(static_cast<size_t>(W) * H / 2, 128);
        SCP_ffd_result_t kept{};
        kept.face_num = row.keptFaces;
        kept.rect[0] = {110, 70, 170, 110};
        kept.rect[1] = {200, 50, 230, 90};
        std::vector<uint8_t> expected = luma;
        const std::string texts[] = {"face_before: 3", "face_after: " + std::to_string(row.keptFaces), row.firstFace,
                                     "process_time: 2000"};
        for (int i = 0; i < 4; ++i) android::printString(texts[i].c_str(), 0, 255, expected.data(), 40, 4 * (i + 1), W, H);
        android::scpShowOverlay(luma.data(), chroma.data(), W, H, 0, 0, 3, kept, 2000999);
        EXPECT_TRUE(luma == expected);
    }
}

}  // namespace
