// The debug marks: stamps clipped to the image, built-in colours by channel count, cycling
// landmark colours and rectangle bands widened by the brush.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "facebeauty/ipu/FbIpuDebugDraw.h"

namespace {

// A width x height image of channels bytes inside guard bytes, so writes past it show.
struct MarkImage {
    static constexpr size_t kGuard = 32;
    int width, height, channels;
    std::vector<uint8_t> bytes;
    MarkImage(int w, int h, int c) : width(w), height(h), channels(c), bytes(kGuard * 2 + size_t(w * h * c), 7) {}
    uint8_t* data() { return bytes.data() + kGuard; }
    const uint8_t* px(int x, int y) const { return bytes.data() + kGuard + size_t((y * width + x) * channels); }
    bool marked(int x, int y) const { return px(x, y)[0] != 7 || (channels > 1 && px(x, y)[1] != 7); }
    // The marked pixels as rows of '#' and '.'.
    std::string map() const {
        std::string s;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) s += marked(x, y) ? '#' : '.';
            s += '\n';
        }
        return s;
    }
    bool guardsClean() const {
        for (size_t i = 0; i < kGuard; ++i)
            if (bytes[i] != 7 || bytes[bytes.size() - 1 - i] != 7) return false;
        return true;
    }
};

TEST(FbIpuDraw, StampsAndRectanglesStayInsideTheImage) {
    const int white[4] = {255, 255, 255, 255};
    struct Row {
        const char* name;
        int x, y, radius;
        int rect[4];  // left < 0: a point
        const char* map;
    };
    const Row rows[] = {
        {"point at the corner", 0, 0, 2, {-1, 0, 0, 0}, "##....\n##....\n......\n......\n......\n"},
        {"point off the image", -5, -5, 3, {-1, 0, 0, 0}, "......\n......\n......\n......\n......\n"},
        {"point at the far corner", 5, 4, 2, {-1, 0, 0, 0}, "......\n......\n...###\n...###\n...###\n"},
        {"rectangle outside", 0, 0, 1, {40, 40, 50, 50}, "......\n......\n......\n......\n......\n"},
        // Radius 0 covers nothing, for a point and for the brush of a rectangle.
        {"point of radius 0", 3, 2, 0, {-1, 0, 0, 0}, "......\n......\n......\n......\n......\n"},
        {"rectangle with brush 0", 0, 0, 0, {1, 1, 4, 3}, "......\n......\n......\n......\n......\n"},
        // Bands of half width 1 around each edge, widened by brush 1 to the left and above.
        {"rectangle", 0, 0, 1, {1, 1, 4, 3}, "#####.\n#####.\n#####.\n####..\n......\n"},
        // Right and bottom edges outside: only the top and left bands.
        {"rectangle past the far edges", 0, 0, 1, {3, 2, 9, 9}, "..####\n.#####\n.#####\n.###..\n.###..\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        MarkImage img(6, 5, 4);
        if (r.rect[0] < 0)
            android::drawPoint(img.data(), 6, 5, 4, r.x, r.y, r.radius, white);
        else
            EXPECT_EQ(android::drawRect(img.data(), 6, 5, 4, r.rect, 0, r.radius, 1, white), 0);
        EXPECT_EQ(img.map(), r.map);
        EXPECT_TRUE(img.guardsClean());
    }
}

TEST(FbIpuDraw, BuiltInColoursFollowTheChannelsAndTheFlags) {
    // drawRect without a colour, brush 1, half band 2 at top 10: rows 7..11 of the top edge.
    const int rect[4] = {5, 10, 20, 30};
    MarkImage luma(32, 40, 1);
    android::drawRect(luma.data(), 32, 40, 1, rect, 0, 1, 2, nullptr);
    EXPECT_EQ(luma.px(12, 7)[0], 250);
    EXPECT_EQ(luma.px(12, 11)[0], 250);
    EXPECT_EQ(luma.px(12, 6)[0], 7);
    EXPECT_EQ(luma.px(12, 12)[0], 7);
    MarkImage four(32, 40, 4);
    android::drawRect(four.data(), 32, 40, 4, rect, 0, 1, 2, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(four.px(12, 9), four.px(12, 9) + 4), (std::vector<uint8_t>{128, 0, 0, 0}));
    MarkImage three(32, 40, 3);
    android::drawRect(three.data(), 32, 40, 3, rect, 0, 1, 2, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(three.px(12, 9), three.px(12, 9) + 3), (std::vector<uint8_t>{0, 255, 0}));

    // Float pairs: seven points take colours 0..4 then 0, 1 again; 3.9 -> 3, -0.5 -> 0.
    MarkImage pts(16, 4, 4);
    const float p[14] = {0.5f, 1, 3.9f, 1, 5, 1, 7, 1, 9, 1, 11, 1, -0.5f + 13.0f, 1};
    EXPECT_EQ(android::drawLandmark(pts.data(), 16, 4, 4, p, 14, 1), 0);
    const std::vector<std::vector<uint8_t>> want = {{0, 0, 255, 0},   {0, 255, 0, 0}, {255, 0, 0, 0}, {255, 255, 0, 0},
                                                    {0, 255, 255, 0}, {0, 0, 255, 0}, {0, 255, 0, 0}};
    const int xs[7] = {-1, 2, 4, 6, 8, 10, 11};  // each stamp's pixel left of and above its centre
    for (int i = 1; i < 7; ++i)
        EXPECT_EQ(std::vector<uint8_t>(pts.px(xs[i], 0), pts.px(xs[i], 0) + 4), want[size_t(i)]) << i;
    EXPECT_EQ(std::vector<uint8_t>(pts.px(0, 0), pts.px(0, 0) + 4), want[0]);
    EXPECT_TRUE(pts.guardsClean());

    // Flags: set -> channel 0, clear -> channel 1; the int variant on 3 channels is red.
    MarkImage flagged(8, 2, 4);
    const int fx[2] = {1, 5}, fy[2] = {1, 1};
    const uint8_t flags[2] = {1, 0};
    android::drawLandmark(flagged.data(), 8, 2, 4, fx, fy, flags, 2, 1);
    EXPECT_EQ(std::vector<uint8_t>(flagged.px(0, 0), flagged.px(0, 0) + 4), (std::vector<uint8_t>{255, 0, 0, 0}));
    EXPECT_EQ(std::vector<uint8_t>(flagged.px(4, 0), flagged.px(4, 0) + 4), (std::vector<uint8_t>{0, 255, 0, 0}));
    MarkImage rgb(8, 2, 3);
    android::drawLandmark(rgb.data(), 8, 2, 3, fx, fy, 2, 1);
    EXPECT_EQ(std::vector<uint8_t>(rgb.px(4, 0), rgb.px(4, 0) + 3), (std::vector<uint8_t>{255, 0, 0}));
    EXPECT_EQ(android::drawLandmark(rgb.data(), 8, 2, 0, fx, fy, 2, 1), 0);
    EXPECT_TRUE(rgb.guardsClean());
}

// Every landmark variant gives 0, whether it draws or has nothing to draw.
TEST(FbIpuDraw, LandmarkVariantsGiveZeroOnEveryPath) {
    const int xs[2] = {1, 4}, ys[2] = {1, 2};
    const float pairs[4] = {1.5f, 1.2f, 4.9f, 2.0f};
    const uint8_t flags[2] = {1, 0};
    const char* const two = "##....\n##.##.\n...##.\n......\n";
    const char* const none = "......\n......\n......\n......\n";
    struct Row {
        const char* name;
        std::function<int(uint8_t*)> draw;
        const char* map;
    };
    const Row rows[] = {
        {"ints", [&](uint8_t* im) { return android::drawLandmark(im, 6, 4, 4, xs, ys, 2, 1); }, two},
        {"ints, no points", [&](uint8_t* im) { return android::drawLandmark(im, 6, 4, 4, xs, ys, 0, 1); }, none},
        {"ints, no channels", [&](uint8_t* im) { return android::drawLandmark(im, 6, 4, 0, xs, ys, 2, 1); }, none},
        {"pairs", [&](uint8_t* im) { return android::drawLandmark(im, 6, 4, 4, pairs, 4, 1); }, two},
        {"pairs, one float", [&](uint8_t* im) { return android::drawLandmark(im, 6, 4, 4, pairs, 1, 1); }, none},
        {"pairs, no channels", [&](uint8_t* im) { return android::drawLandmark(im, 6, 4, 0, pairs, 4, 1); }, none},
        {"flags", [&](uint8_t* im) { return android::drawLandmark(im, 6, 4, 4, xs, ys, flags, 2, 1); }, two},
        {"flags, no points", [&](uint8_t* im) { return android::drawLandmark(im, 6, 4, 4, xs, ys, flags, 0, 1); }, none},
        {"flags, no channels", [&](uint8_t* im) { return android::drawLandmark(im, 6, 4, 0, xs, ys, flags, 2, 1); },
         none},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        MarkImage img(6, 4, 4);
        EXPECT_EQ(r.draw(img.data()), 0);
        EXPECT_EQ(img.map(), r.map);
        EXPECT_TRUE(img.guardsClean());
    }
}

}  // namespace
