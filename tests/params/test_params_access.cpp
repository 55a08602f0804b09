/*
 * Checks the typed accessors of DIZParamsHolder, which keeps every parameter as text. Some tests
 * write a value with set or setArray and compare the stored text. Others plant a raw text with
 * setValue and read it through get or getArray, so parsing is tried on texts the writers would not
 * produce. The static lookups over a key/value list follow the same reading rules. The only
 * process-wide state changed here is g_dizInterfaceLogInfo, which the warning test saves and
 * restores.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <string>
#include <vector>

#include "DIZInterfaceLog.h"
#include "DIZParamsAccess.h"
#include "LogCapture.h"

using android::DIZParamsHolder;

namespace {

// The values skip 2, so the stored "3" of kSide shows that the enumerator's number is written, not
// its position.
enum class CropKind : int { kNone = 0, kCenter = 1, kSide = 3 };
enum BokehMode { kBokehDefault = 32785, kBokehRemapped = 32816 };
enum class NegEnum : int { kMinus = -2 };

TEST(ParamsTyped, SetStoresTextForms) {
    DIZParamsHolder h;
    h.set<int>("i", -5);
    h.set<bool>("t", true);
    h.set<bool>("f", false);
    h.set<long>("l", 1L << 40);
    h.set<long long>("ll", -9000000000LL);
    h.set<float>("half", 0.5f);
    h.set<float>("twelve", 12.0f);
    // A float is written with six decimals, so 0.0000001 rounds to 0.000000. The negative one
    // keeps its sign in the text.
    h.set<float>("tiny", 0.0000001f);
    h.set<float>("negtiny", -0.0000001f);
    h.set<CropKind>("crop_type", CropKind::kSide);
    h.set<BokehMode>("operation_mode", kBokehRemapped);
    h.set<NegEnum>("neg", NegEnum::kMinus);
    const std::pair<const char*, const char*> expected[] = {
        {"i", "-5"},           {"t", "1"},           {"f", "0"},
        {"l", "1099511627776"}, {"ll", "-9000000000"}, {"half", "0.500000"},
        {"twelve", "12.000000"}, {"tiny", "0.000000"}, {"negtiny", "-0.000000"},
        {"crop_type", "3"},     {"operation_mode", "32816"}, {"neg", "-2"},
    };
    for (const auto& e : expected) EXPECT_EQ(h.getValue(e.first), e.second) << e.first;
}

TEST(ParamsTyped, RoundTripsEachType) {
    DIZParamsHolder h;
    h.set<int>("i", INT_MIN);
    EXPECT_EQ(h.get<int>("i", 0), INT_MIN);
    h.set<long>("l", LONG_MAX);
    EXPECT_EQ(h.get<long>("l", 0), LONG_MAX);
    h.set<long long>("ll", LLONG_MIN);
    EXPECT_EQ(h.get<long long>("ll", 0), LLONG_MIN);
    // -2.25 is exact both in binary and in six decimals, so the float and double reads can be
    // compared without a tolerance.
    h.set<float>("f", -2.25f);
    EXPECT_EQ(h.get<float>("f", 0), -2.25f);
    EXPECT_EQ(h.get<double>("f", 0), -2.25);
    h.set<float>("tiny", 0.0000001f);
    EXPECT_EQ(h.get<float>("tiny", 5), 0.0f);  // stored 0.000000: a value, not the default
    h.set<bool>("b", true);
    EXPECT_TRUE(h.get<bool>("b", false));
    EXPECT_EQ(h.get<int>("b", 0), 1);
    h.set<bool>("b", false);
    EXPECT_FALSE(h.get<bool>("b", true));
    // The text "-1" read as unsigned wraps modulo 2^32, giving 4294967295 rather than the default.
    h.set<int>("u", -1);
    EXPECT_EQ(h.get<unsigned int>("u", 0), 4294967295u);
    h.set<CropKind>("crop_type", CropKind::kCenter);
    EXPECT_EQ(h.get<CropKind>("crop_type", CropKind::kNone), CropKind::kCenter);
    // The key holds the plain number of the enumerator, so an int read of the same key works as
    // well.
    EXPECT_EQ(h.get<int>("crop_type", 0), 1);
    h.set<BokehMode>("operation_mode", kBokehDefault);
    EXPECT_EQ(h.get<int>("operation_mode", 0), 32785);
}

template <typename T>
struct ReadCase {
    const char* text;  // nullptr: the key is never set
    T expected;
};

// Reads each text as T under the same default and compares the result. A default that differs from
// the other expected values shows which texts fell back to it.
template <typename T>
void expectReads(const std::vector<ReadCase<T>>& cases, T defaultValue) {
    for (const ReadCase<T>& c : cases) {
        // A new holder for each case, so the unset case cannot find the text of the case before
        // it.
        DIZParamsHolder h;
        if (c.text != nullptr) h.setValue("k", c.text);
        EXPECT_EQ(h.get<T>("k", defaultValue), c.expected) << '"' << (c.text ? c.text : "<unset>") << '"';
    }
}

// Empty, non-numeric and out-of-range texts give the default or a clamped value, never a throw.
TEST(ParamsTyped, ReadsFaultTexts) {
    // The leading number counts: "12abc" gives 12, "1.9" gives 1, and "0x10" gives 0 because the
    // decimal reading stops at the x. Texts without a digit give the default -77.
    expectReads<int>({{nullptr, -77}, {"", -77}, {"abc", -77}, {"-", -77}, {" ", -77},
                      {"12abc", 12}, {" 7", 7}, {"+5", 5}, {"0x10", 0}, {"1.9", 1}, {"-42", -42},
                      {"99999999999", INT_MAX}, {"-99999999999", INT_MIN},
                      {"999999999999999999999999", INT_MAX}},
                     -77);
    // Unsigned int is not clamped at its own upper end: 4294967296 is 2^32, whose low 32 bits are
    // 0. Only the text too long for 64 bits ends at the maximum.
    expectReads<unsigned int>({{"", 9u}, {"abc", 9u}, {"-1", 4294967295u}, {"4294967296", 0u},
                               {"4294967295", 4294967295u}, {"999999999999999999999999", 4294967295u}},
                              9u);
    expectReads<long>({{"x", 3L}, {"123456789012", 123456789012L}, {"99999999999999999999", LONG_MAX}}, 3L);
    expectReads<long long>({{"", 3LL}, {"9223372036854775808", LLONG_MAX},
                            {"-9223372036854775809", LLONG_MIN}, {"77 apples", 77LL}},
                           3LL);
    // An overflow becomes the largest finite float, not infinity. 1e-50 is too small for a float
    // and reads as 0, which is a value and so does not give the default 5.
    expectReads<float>({{"", 5.0f}, {"abc", 5.0f}, {".", 5.0f}, {"0.000000", 0.0f}, {"2.5x", 2.5f},
                        {" -1.5", -1.5f}, {"1e50", FLT_MAX}, {"-1e50", -FLT_MAX}, {"1e-50", 0.0f}},
                       5.0f);
    expectReads<double>({{"", 5.0}, {"0.25", 0.25}, {"1e400", DBL_MAX}, {"-1e400", -DBL_MAX}}, 5.0);
    // Only the exact words "true" and "false" are known. Other texts are read as numbers where any
    // non-zero value is true, and without a number the default stands.
    expectReads<bool>({{"true", true}, {"false", false}, {"2", true}, {"-1", true}, {"0", false},
                       {"1", true}, {"", false}, {"abc", false}, {"True", false}, {"99999999999999999999", true}},
                      false);
    // With the default true, the texts without a number show that the default is taken.
    expectReads<bool>({{"", true}, {"True", true}, {"FALSE", true}, {" false", true}, {"0", false}}, true);
}

// Three reads warn: "abc", 99999999999 as int, and the text beyond 64 bits. The reads in between
// are silent, so the count of three proves both sides, and the lines come in the order of the
// reads.
TEST(ParamsTyped, BadValueLogsOneWarning) {
    const DIZInterfaceLogInfo saved = g_dizInterfaceLogInfo;
    g_dizInterfaceLogInfo.outputSwitch = 1;
    g_dizInterfaceLogInfo.mask[0][DIZ_LOG_WARN] |= diztag::ALGO_INTERFACE.id;
    LogCapture cap;
    DIZParamsHolder h;
    h.setValue("frame_index", "abc");
    EXPECT_EQ(h.get<int>("frame_index", 4), 4);
    // Trailing characters after a number are no fault: this reads as 12 without a warning.
    h.setValue("ok", "12abc");
    EXPECT_EQ(h.get<int>("ok", 4), 12);
    // The ends of a type's range are values, read without a warning.
    h.setValue("int_min", "-2147483648");
    EXPECT_EQ(h.get<int>("int_min", 4), INT_MIN);
    h.setValue("int_max", "2147483647");
    EXPECT_EQ(h.get<int>("int_max", 4), INT_MAX);
    h.setValue("ll_min", "-9223372036854775808");
    EXPECT_EQ(h.get<long long>("ll_min", 4), LLONG_MIN);
    h.setValue("big", "99999999999");
    EXPECT_EQ(h.get<int>("big", 4), INT_MAX);
    h.setValue("u32_max", "4294967295");
    EXPECT_EQ(h.get<uint32_t>("u32_max", 4), UINT32_MAX);
    h.setValue("u64_big", "99999999999999999999999");
    EXPECT_EQ(h.get<unsigned long long>("u64_big", 4), ULLONG_MAX);
    std::vector<LogLine> lines = cap.take();
    // Restored before the first ASSERT, because a failing ASSERT leaves the test at once and would
    // keep the changed settings for later tests.
    g_dizInterfaceLogInfo = saved;
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[2].text.find("parameter u64_big: \"99999999999999999999999\" is out of range, clamped"),
              std::string::npos)
        << lines[2].text;
    EXPECT_NE(lines[0].text.find("parameter frame_index: \"abc\" is not a number, ignored"), std::string::npos)
        << lines[0].text;
    EXPECT_NE(lines[1].text.find("parameter big: \"99999999999\" is out of range, clamped"), std::string::npos)
        << lines[1].text;
}

// The items take the same text form as set gives them, joined by ", " inside brackets. A count of
// 0, a negative count and a null array all store "[]", so the key exists even without items.
TEST(ParamsArray, SetArrayWritesBracketText) {
    DIZParamsHolder h;
    int ints[] = {1, 2, 3};
    int seven = 7;
    float half = 0.5f;
    bool bools[] = {true, false};
    long long longs[] = {-1, 1000000000000LL};
    h.setArray<int>("ints", ints, 3);
    h.setArray<int>("one", &seven, 1);
    h.setArray<int>("none", ints, 0);
    h.setArray<int>("negative", ints, -1);
    h.setArray<float>("half", &half, 1);
    h.setArray<bool>("bools", bools, 2);
    h.setArray<long long>("longs", longs, 2);
    h.setArray<int>("null", nullptr, 3);
    const std::pair<const char*, const char*> expected[] = {
        {"ints", "[1, 2, 3]"}, {"one", "[7]"},        {"none", "[]"},
        {"negative", "[]"},    {"half", "[0.500000]"}, {"bools", "[1, 0]"},
        {"longs", "[-1, 1000000000000]"}, {"null", "[]"},
    };
    for (const auto& e : expected) EXPECT_EQ(h.getValue(e.first), e.second) << e.first;
}

// The bracket text with ", " between items reads back; positions past the count stay as they
// were. The first character is skipped whatever it is, so a text without the bracket starts
// with an empty item; a comma without its blank separates nothing.
TEST(ParamsArray, GetArrayReadsTheBracketText) {
    // No case contains -9 as an item, so a position that still holds it was not written.
    constexpr int kUntouched = -9;
    struct Case {
        const char* text;  // nullptr: the key is never set
        // The most items that may be written; it must not exceed the five positions of the output
        // array below.
        int capacity;
        // The returned number of items: reading ends at the capacity or at the first item without
        // a number, so "[1, abc, 3]" returns 1 and the 3 is not reached.
        int count;
        std::vector<int> items;  // the first count positions
    } cases[] = {
        {"[1, 2, 3]", 3, 3, {1, 2, 3}},
        {"[1, 2, 3]", 2, 2, {1, 2}},
        {"[1, 2, 3]", 5, 3, {1, 2, 3}},
        {"[1, 2, 3]", 0, 0, {}},
        {"[7]", 1, 1, {7}},
        {"[7]", 4, 1, {7}},
        {"[7]", 0, 0, {}},
        {"7", 4, 0, {}},
        {"1, 2", 4, 0, {}},
        {"[]", 4, 0, {}},
        {"[ ]", 4, 0, {}},
        {"", 4, 0, {}},
        {nullptr, 4, 0, {}},
        {"1,2,3", 5, 0, {}},
        {"[1,2,3]", 5, 0, {}},
        {"[1, 2,3]", 5, 2, {1, 2}},  // the last item "2,3]" reads as 2
        {"[1, 2, ", 5, 2, {1, 2}},
        {"1,2,", 5, 0, {}},
        {" [4, 5]", 5, 0, {}},
        {"[12abc, 3]", 5, 2, {12, 3}},
        {"[1, abc, 3]", 5, 1, {1}},
        {"[1, , 3]", 5, 1, {1}},
        {"abc", 5, 0, {}},
        {"[99999999999, -99999999999]", 5, 2, {INT_MAX, INT_MIN}},
    };
    for (const Case& c : cases) {
        DIZParamsHolder h;
        if (c.text != nullptr) h.setValue("k", c.text);
        int out[5] = {kUntouched, kUntouched, kUntouched, kUntouched, kUntouched};
        ASSERT_EQ(h.getArray<int>("k", out, c.capacity), c.count) << c.text << " cap " << c.capacity;
        // Runs over all five positions, not just the count. With "[1, 2, 3]" and capacity 2,
        // positions 2 to 4 must still hold -9.
        for (int i = 0; i < 5; ++i) {
            const int want = i < c.count ? c.items[i] : kUntouched;
            EXPECT_EQ(out[i], want) << c.text << " at " << i;
        }
    }
    int out = kUntouched;
    // The converter itself is called here to show that a null output or a negative capacity
    // returns 0 before anything is written.
    EXPECT_EQ(DIZParamsHolder::Converter<int>::str2array("[1, 2]", nullptr, 2), 0);
    EXPECT_EQ(DIZParamsHolder::Converter<int>::str2array("[1, 2]", &out, -1), 0);
    EXPECT_EQ(out, kUntouched);
}

TEST(ParamsArray, OtherItemTypes) {
    DIZParamsHolder h;
    float f[3] = {};
    h.setValue("f", "[1.500000, 2.000000]");
    ASSERT_EQ(h.getArray<float>("f", f, 3), 2);
    EXPECT_EQ(f[0], 1.5f);
    EXPECT_EQ(f[1], 2.0f);
    h.setValue("f", "[0.5, 0.25]");
    ASSERT_EQ(h.getArray<float>("f", f, 3), 2);
    EXPECT_EQ(f[1], 0.25f);

    // Booleans treat an empty item differently from ints: "[1, , 1]" gives three items with false
    // in the middle, where the int reading ends after the first.
    struct BoolCase {
        const char* text;
        int count;
        std::vector<bool> items;
    } boolCases[] = {
        {"[1, 0, 1]", 3, {true, false, true}},
        // A word as the last item keeps the bracket: no boolean, the reading ends before it.
        {"[true, false]", 1, {true}},
        {"[false, true]", 1, {false}},
        {"[true, 1]", 2, {true, true}},
        {"1,0", 0, {}},
        {"[1, , 1]", 3, {true, false, true}},
        {"[1, 0, ", 2, {true, false}},  // nothing after the last separator is no item
        {"[2, -1, 0]", 3, {true, true, false}},
    };
    for (const BoolCase& c : boolCases) {
        h.setValue("b", c.text);
        bool b[4] = {};
        ASSERT_EQ(h.getArray<bool>("b", b, 4), c.count) << c.text;
        for (int i = 0; i < c.count; ++i) EXPECT_EQ(b[i], c.items[i]) << c.text << " at " << i;
    }

    // Neither LLONG_MIN nor 2^40 fits in an int, so a conversion that passed through int would
    // show in the values read back.
    long long in[] = {LLONG_MIN, 1LL << 40, 0};
    long long back[3] = {};
    h.setArray<long long>("ll", in, 3);
    ASSERT_EQ(h.getArray<long long>("ll", back, 3), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(back[i], in[i]);

    bool flags[] = {true, false, true};
    bool flagsBack[3] = {};
    h.setArray<bool>("flags", flags, 3);
    ASSERT_EQ(h.getArray<bool>("flags", flagsBack, 3), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(flagsBack[i], flags[i]);
}

// convertArray2String writes neither brackets nor blanks, unlike setArray, so its text is not
// meant for getArray.
TEST(ParamsArray, CommaTextAndItsReadBack) {
    using C = DIZParamsHolder::Converter<int>;
    const int items[] = {1, 2, 3, -4, 5, 6, 7, 8};
    EXPECT_EQ(C::convertArray2String(items, 3), "1,2,3");
    EXPECT_EQ(C::convertArray2String(items, 0), "");
    EXPECT_EQ(C::convertArray2String(items + 3, 1), "-4");
    EXPECT_EQ(C::convertArray2String(nullptr, 3), "");
    // The comma text has no ", " between its items: getArray reads none of it.
    DIZParamsHolder h;
    h.setValue("rect8", C::convertArray2String(items, 8));
    int back[8] = {};
    // The first character, here the digit 1, is skipped as if it were the bracket. What follows
    // starts with a comma and holds no number, so the count is 0.
    EXPECT_EQ(h.getArray<int>("rect8", back, 8), 0);
    EXPECT_EQ(back[0], 0);
}

// The list may hold a key twice, and the earlier entry wins: "a" gives 1, not 2. Keys match whole
// and by case, so "ab" is not taken for "a" and "A" finds nothing.
TEST(ParamsList, LookupsTakeTheFirstMatch) {
    std::vector<params_key_value_t> list = {
        {"a", "1"}, {"b", "x"}, {"a", "2"}, {"empty", ""}, {"big", "99999999999"}, {"d", "2.5"}, {"ab", "5"},
    };
    std::vector<params_key_value_t> none;
    EXPECT_EQ(DIZParamsHolder::get(list, "a"), "1");
    // The text lookup returns "" both for an empty value and for a missing key; the caller cannot
    // tell them apart by the result.
    EXPECT_EQ(DIZParamsHolder::get(list, "empty"), "");
    EXPECT_EQ(DIZParamsHolder::get(list, "zz"), "");
    EXPECT_EQ(DIZParamsHolder::get(list, "A"), "");
    EXPECT_EQ(DIZParamsHolder::get(none, "a"), "");

    struct IntCase {
        const char* key;
        int expected;
    } intCases[] = {{"a", 1}, {"zz", 9}, {"b", 9}, {"empty", 9}, {"big", INT_MAX}, {"d", 2}, {"ab", 5}};
    // Missing, empty and non-numeric entries all give the default 9, while "2.5" reads as 2 and
    // the large number is clamped.
    for (const IntCase& c : intCases) EXPECT_EQ(DIZParamsHolder::get<int>(list, c.key, 9), c.expected) << c.key;
    EXPECT_EQ(DIZParamsHolder::get<int>(none, "a", 9), 9);
    // The text that was clamped as int fits a 64-bit long and comes back whole.
    EXPECT_EQ(DIZParamsHolder::get<long>(list, "big", 0L), 99999999999L);
    EXPECT_EQ(DIZParamsHolder::get<long>(list, "b", -1L), -1L);
    EXPECT_EQ(DIZParamsHolder::get<double>(list, "d", 0.0), 2.5);
    EXPECT_EQ(DIZParamsHolder::get<double>(list, "empty", 7.0), 7.0);
}

}  // namespace
