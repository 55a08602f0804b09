// The reference path's small helpers: dotted JSON lookups, the country region with its log line and
// the pure-scene test.
#include <gtest/gtest.h>
#include <json.h>

#include <vector>

#include "LogCapture.h"
#include "fb_fixture.h"
#include "facebeauty/ref/Utils/FbDrawRef.h"
#include "facebeauty/ref/Utils/FbUtilsRef.h"

namespace {

TEST(FbRefUtils, DottedLookupsWalkTheTree) {
    json_object* root = json_tokener_parse("{\"a\": {\"b\": {\"c\": \"1,2\", \"d\": 7}}, \"e\": 3}");
    ASSERT_NE(root, nullptr);
    json_object* node = root;
    EXPECT_TRUE(JsonGetObjRef(root, "a.b", &node));
    EXPECT_EQ(JsonGetObjLengthRef(root, "a.b"), 2);
    EXPECT_STREQ(JsonGetStrRef(root, "a.b.c"), "1,2");
    EXPECT_STREQ(JsonGetStrRef(root, "a.b.d"), "7");
    EXPECT_FALSE(JsonGetObjRef(root, "a.x.c", &node));
    EXPECT_EQ(node, nullptr);
    node = root;
    EXPECT_FALSE(JsonGetObjRef(nullptr, "a", &node));
    EXPECT_EQ(node, nullptr);
    EXPECT_EQ(JsonGetStrRef(root, nullptr), nullptr);
    EXPECT_EQ(JsonGetObjLengthRef(root, "e.f"), 0);
    json_object_put(root);
}

TEST(FbRefUtils, CountryRegionByRegionAndLanguage) {
    struct Row {
        const char* region;
        const char* language;
        int expected;
    };
    const Row rows[] = {{"GB", "en-GB", 2}, {"USA", "en-US", 2}, {"IN", "hi-IN", 1}, {"in", "hi-IN", 0},
                        {"CN", "ru-RU", 2}, {"IN", "ru-RU", 2},  {"CN", "zh-CN", 0}, {nullptr, "en", 0},
                        {"GB", nullptr, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.region != nullptr ? r.region : "(null)");
        EXPECT_EQ(getCountryRegionRef("v1", r.region, r.language), r.expected);
    }
    LogCapture log;
    getCountryRegionRef("v1", "IN", "hi-IN");
    EXPECT_EQ(fbtest::countLogged(log.take(),
                                  "PREVIEW_FB: version: v1, region: IN, language: hi-IN, countryRegion: 1"),
              1);
}

TEST(FbRefUtils, PureSceneFromTheSparseHistogram) {
    const uint32_t w = 64, h = 32;
    std::vector<uint8_t> flat(w * h, 120), ramp(w * h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) ramp[y * w + x] = static_cast<uint8_t>(x * 4);
    EXPECT_TRUE(detectPureSceneRef(flat.data(), w, h));
    EXPECT_FALSE(detectPureSceneRef(ramp.data(), w, h));
    // Only every fourth column is sampled: a ramp on the others leaves the scene flat.
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) ramp[y * w + x] = x % 4 == 0 ? 120 : static_cast<uint8_t>(x * 4);
    EXPECT_TRUE(detectPureSceneRef(ramp.data(), w, h));
    EXPECT_FALSE(detectPureSceneRef(nullptr, w, h));
}

}  // namespace

namespace {

// A 16 x 16 semi-planar frame of zeros inside guard bytes, so writes past the planes show.
struct OverlayFrame {
    static constexpr int kSide = 16, kGuard = 64;
    std::vector<uint8_t> bytes = std::vector<uint8_t>(kGuard + kSide * kSide * 3 / 2 + kGuard, 0);
    uint8_t* luma() { return bytes.data() + kGuard; }
    uint8_t* chroma() { return luma() + kSide * kSide; }
    FbDrawImage view() { return FbDrawImage{kSide, kSide, kSide, kSide, {}, luma(), chroma()}; }
    int painted() const {
        int n = 0;
        for (int i = 0; i < kSide * kSide; ++i) n += bytes[kGuard + size_t(i)] == 200;
        return n;
    }
    bool guardsClean() const {
        for (int i = 0; i < kGuard; ++i)
            if (bytes[size_t(i)] != 0 || bytes[bytes.size() - 1 - size_t(i)] != 0) return false;
        return true;
    }
};

TEST(FbRefUtils, OverlaysPaintAlignedBlocksAndRefuseOutside) {
    const int32_t colour[3] = {200, 10, 20};
    struct Row {
        DebugPoint tl, br;
        int thickness, painted;
        const char* refusal;  // "" when drawn
    };
    for (const Row& r : {Row{{0, 2}, {8, 3}, 2, 0, ""},          // top and bottom both align to 0
                         Row{{0, 0}, {16, 16}, 2, 15 * 4, ""},      // the left column and top row of blocks (x > 14 is none)
                         Row{{0, 0}, {8, 8}, 8, 4 * 16, ""},        // thick: every block inside
                         Row{{-1, 0}, {8, 8}, 2, 0, "rect out of image, rect (-1, 0, 8, 8), stride: 16, scanline: 16"},
                         Row{{0, 0}, {17, 8}, 2, 0, "rect out of image, rect (0, 0, 17, 8), stride: 16, scanline: 16"}}) {
        OverlayFrame f;
        FbDrawImage v = f.view();
        LogCapture log;
        drawRectRef(&v, r.tl, r.br, r.thickness, colour);
        EXPECT_EQ(f.painted(), r.painted) << r.br.x << "," << r.br.y << " " << r.thickness;
        bool found = r.refusal[0] == '\0';
        for (const LogLine& l : log.take()) found |= l.tag == "debug_info" && l.text.find(r.refusal) != std::string::npos;
        EXPECT_TRUE(found) << r.refusal;
        EXPECT_TRUE(f.guardsClean());
    }
    // Points: at the edge refused with its line, inside a filled square; text past the right edge
    // is cut at the last column and writes nothing outside the plane.
    OverlayFrame f;
    FbDrawImage v = f.view();
    LogCapture log;
    drawPointRef(&v, {15, 8}, 4, colour);
    EXPECT_EQ(f.painted(), 0);
    bool refused = false;
    for (const LogLine& l : log.take())
        refused |= l.text.find("point out of image, point.y = 8, point.x = 15, stride = 16, scanline = 16") !=
                   std::string::npos;
    EXPECT_TRUE(refused);
    drawPointRef(&v, {8, 8}, 4, colour);
    EXPECT_GT(f.painted(), 0);
    printString_Fb_Ref("WWW", 200, 1, f.luma(), 12, 10, OverlayFrame::kSide, OverlayFrame::kSide);
    printStringMirror_Fb_Ref("WW", 200, 1, f.luma(), 2, 0, OverlayFrame::kSide, OverlayFrame::kSide);
    drawPoint_YUV_Ref(f.luma(), f.chroma(), {13, 13}, OverlayFrame::kSide, OverlayFrame::kSide, colour);
    EXPECT_TRUE(f.guardsClean());
}

}  // namespace
