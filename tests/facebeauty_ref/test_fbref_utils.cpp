// The reference path's small helpers: dotted JSON lookups, the country region with its log line and
// the pure-scene test.
#include <gtest/gtest.h>
#include <json.h>

#include <vector>

#include "LogCapture.h"
#include "fb_fixture.h"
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
