// The slogan block of a request: text form, copy and move.
#include <gtest/gtest.h>

#include "DIZCommon.h"

namespace {

slogan_info_t slogan(uint32_t ref, uint32_t h, uint32_t w, uint64_t addr, params_list_t kv = {}) {
    slogan_info_t s;
    s.refWidth = ref;
    s.sloganHeight = h;
    s.sloganWidth = w;
    s.sloganAddr = addr;
    s.KV = std::move(kv);
    return s;
}

TEST(SloganRecord, BuiltBlockHoldsOneEmptySlogan) {
    const slogan_info_v block;
    EXPECT_EQ("slogan: [{refWidth: 0, sloganHeight: 0, sloganWidth: 0, sloganAddr: 0},], reserve value: []",
              block.toStr());
    EXPECT_EQ(0u, block.bgWidth);
    EXPECT_EQ(0u, block.bgHeight);
    EXPECT_EQ(0u, block.bgType);
    EXPECT_EQ(0, block.makeupX);
    EXPECT_EQ(0, block.makeupY);
}

TEST(SloganRecord, TextForm) {
    struct Case {
        std::vector<slogan_info_t> slogans;
        params_list_t reserves;
        const char* text;
    } cases[] = {
        {std::vector<slogan_info_t>(1), {}, "slogan: [{refWidth: 0, sloganHeight: 0, sloganWidth: 0, sloganAddr: 0},], reserve value: []"},
        {{}, {{"final_buffer", "0"}}, "slogan: [], reserve value: [{key:final_buffer,value:0},]"},
        {{slogan(4000, 100, 300, 18446744073709551615ull, {{"watermark_border_x", "12"}, {"watermark_border_Y", "7"}}),
          slogan(0xFFFFFFFFu, 2, 3, 9)},
         {{"a", "1"}, {"b", ""}},
         "slogan: [{refWidth: 4000, sloganHeight: 100, sloganWidth: 300, sloganAddr: 18446744073709551615, "
         "KV: watermark_border_x - 12, KV: watermark_border_Y - 7},{refWidth: -1, sloganHeight: 2, sloganWidth: 3, "
         "sloganAddr: 9},], reserve value: [{key:a,value:1},{key:b,value:},]"},
    };
    for (const Case& c : cases) {
        slogan_info_v block;
        block.slogans = c.slogans;
        block.reserves = c.reserves;
        EXPECT_EQ(c.text, block.toStr());
    }
}

TEST(SloganRecord, CopyNamesTheSamePixelsAndMoveLeavesTheSourceEmpty) {
    slogan_info_v a;
    a.bgWidth = 4000;
    a.bgHeight = 3400;
    a.bgType = 2;
    a.makeupX = -3;
    a.makeupY = 5;
    a.slogans = {slogan(1, 2, 2, 0x1000, {{"k", "v"}})};
    a.reserves = {{"gain_map", "77"}};

    a = a;  // self-assignment keeps both lists
    ASSERT_EQ(1u, a.slogans.size());
    ASSERT_EQ(1u, a.reserves.size());

    slogan_info_v b;
    b = a;
    EXPECT_EQ(a.toStr(), b.toStr());
    EXPECT_EQ(0x1000u, b.slogans[0].sloganAddr) << "copies name the same block";
    EXPECT_EQ(4000u, b.bgWidth);
    EXPECT_EQ(3400u, b.bgHeight);
    EXPECT_EQ(2u, b.bgType);
    EXPECT_EQ(-3, b.makeupX);
    EXPECT_EQ(5, b.makeupY);

    slogan_info_v c;
    c = std::move(a);
    EXPECT_EQ(b.toStr(), c.toStr());
    EXPECT_EQ(2u, c.bgType);
    EXPECT_TRUE(a.slogans.empty()) << "the moved-from block names no slogan";
    EXPECT_TRUE(a.reserves.empty());
    slogan_info_v d(std::move(c));
    EXPECT_EQ(b.toStr(), d.toStr());
    EXPECT_TRUE(c.slogans.empty());
}

}  // namespace
