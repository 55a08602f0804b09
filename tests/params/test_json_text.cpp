#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "DIZDataUtilsTemplates.h"
#include "DIZJsonValue.h"
#include "DIZValueText.h"

namespace {

class JsonValue : public ::testing::Test {
protected:
    void SetUp() override { DIZJsonParser::clearJsonValues(); }
    void TearDown() override { DIZJsonParser::clearJsonValues(); }
};

TEST_F(JsonValue, AbsentKeysGiveTheDefault) {
    using DIZJsonParser::getJsonValue;
    EXPECT_EQ(getJsonValue<int>("com.tavro.diz.absent", 42, ""), 42);
    EXPECT_TRUE(getJsonValue<bool>("com.tavro.diz.absent", true, ""));
    EXPECT_FALSE(getJsonValue<bool>("com.tavro.diz.absent", false, ""));
    EXPECT_EQ(getJsonValue<float>("com.tavro.diz.absent", 1.5f, ""), 1.5f);
    // A configured value without items has no first item to read: the default as well.
    ASSERT_EQ(DIZJsonParser::setJsonNoElements("com.tavro.diz.empty"), 0);
    EXPECT_EQ(getJsonValue<int>("com.tavro.diz.empty", 42, ""), 42);
    EXPECT_TRUE(getJsonValue<bool>("com.tavro.diz.empty", true, ""));
    EXPECT_EQ(getJsonValue<float>("com.tavro.diz.empty", 1.5f, ""), 1.5f);
}

TEST_F(JsonValue, ReadsTheFirstItem) {
    using DIZJsonParser::getJsonValue;
    ASSERT_EQ(DIZJsonParser::setJsonInts("com.tavro.diz.list", {5, 6}), 0);
    ASSERT_EQ(DIZJsonParser::setJsonInts("com.tavro.diz.neg", {-3}), 0);
    ASSERT_EQ(DIZJsonParser::setJsonInts("com.tavro.diz.two", {2}), 0);
    ASSERT_EQ(DIZJsonParser::setJsonInts("com.tavro.diz.zero", {0}), 0);
    ASSERT_EQ(DIZJsonParser::setJsonValue("com.tavro.diz.flag", "true"), 0);
    ASSERT_EQ(DIZJsonParser::setJsonFloats("com.tavro.diz.ratio", {0.75f, 2.0f}), 0);
    EXPECT_EQ(getJsonValue<int>("com.tavro.diz.list", 0, ""), 5);
    EXPECT_EQ(getJsonValue<int>("com.tavro.diz.neg", 0, ""), -3);
    EXPECT_TRUE(getJsonValue<bool>("com.tavro.diz.two", false, ""));
    EXPECT_FALSE(getJsonValue<bool>("com.tavro.diz.zero", true, ""));
    EXPECT_TRUE(getJsonValue<bool>("com.tavro.diz.flag", false, ""));
    EXPECT_EQ(getJsonValue<float>("com.tavro.diz.ratio", 0.0f, ""), 0.75f);
}

TEST_F(JsonValue, PassesTheSensorName) {
    using DIZJsonParser::getJsonValue;
    ASSERT_EQ(DIZJsonParser::setJsonInts("RAWHDR_BAYER_PATTERN", {3}, "IMX766"), 0);
    EXPECT_EQ(getJsonValue<int>("RAWHDR_BAYER_PATTERN", -1, "IMX766"), 3);
    EXPECT_EQ(getJsonValue<int>("RAWHDR_BAYER_PATTERN", -1, ""), -1);
    EXPECT_EQ(getJsonValue<int>("RAWHDR_BAYER_PATTERN", -1), -1);
}

TEST(SplitStrToTypeVec, ReadsBothListForms) {
    struct Case {
        std::string text;
        std::vector<int> expected;
    } cases[] = {
        {"[1, 2, 3]", {1, 2, 3}},
        {"", {}},
        {"7", {7}},
        {"x", {0}},
        {"4,5", {4, 5}},
        {"[1,2,3]", {1, 2, 3}},
        {"[1, x, 3]", {1, 0, 3}},
        {" 12abc", {12}},
        {"[-4, +5]", {-4, 5}},
        {"[99999999999, -99999999999]", {INT_MAX, INT_MIN}},
    };
    for (Case& c : cases) EXPECT_EQ(DIZDataUtils::splitStrToTypeVec<int>(c.text), c.expected) << c.text;
}

TEST(ValueText, ToStringUsesStreamForm) {
    EXPECT_EQ(android::to_string<bool>(true), "1");
    EXPECT_EQ(android::to_string<bool>(false), "0");
    EXPECT_EQ(android::to_string<int>(-5), "-5");
    EXPECT_EQ(android::to_string<long>(-1234567890123L), "-1234567890123");
    EXPECT_EQ(android::to_string<long long>(LLONG_MIN), "-9223372036854775808");
    EXPECT_EQ(android::to_string<unsigned int>(4294967295u), "4294967295");
    const std::pair<float, const char*> floats[] = {
        {0.1f, "0.1"},          {0.5f, "0.5"},   {3.0f, "3"},         {100000.0f, "100000"},
        {1000000.0f, "1e+06"},  {1234567.0f, "1.23457e+06"}, {0.0000001f, "1e-07"},
        {0.0001f, "0.0001"},    {-2.5f, "-2.5"},
    };
    for (const auto& f : floats) EXPECT_EQ(android::to_string<float>(f.first), f.second) << f.second;
}

TEST(ValueText, PrintfParamsWritesOneLinePerCall) {
    std::string out;
    const float half = 0.5f;
    const float three[] = {1.0f, 2.5f, 3.0f};
    const int gains[] = {1, 2};
    const bool flags[] = {true, false};
    const long longs[] = {-7L};
    const unsigned int words[] = {4294967295u};
    const short shorts[] = {-3, 4};
    android::DIZDump::printfParams<float>(out, "half", &half, 1);
    EXPECT_EQ(out, "half:0.5,\n");
    android::DIZDump::printfParams<float>(out, "three", three, 3);
    android::DIZDump::printfParams<int>(out, "gain", gains, 2);
    android::DIZDump::printfParams<int>(out, "none", gains, 0);
    android::DIZDump::printfParams<int>(out, "neg", gains, -1);
    android::DIZDump::printfParams<int>(out, "null", nullptr, 2);
    android::DIZDump::printfParams<bool>(out, "flags", flags, 2);
    android::DIZDump::printfParams<long>(out, "long", longs, 1);
    android::DIZDump::printfParams<unsigned int>(out, "word", words, 1);
    android::DIZDump::printfParams<short>(out, "short", shorts, 2);
    EXPECT_EQ(out,
              "half:0.5,\n"
              "three:1 2.5 3,\n"
              "gain:1 2,\n"
              "none,\n"
              "neg,\n"
              "null,\n"
              "flags:1 0,\n"
              "long:-7,\n"
              "word:4294967295,\n"
              "short:-3 4,\n");
}

}  // namespace
