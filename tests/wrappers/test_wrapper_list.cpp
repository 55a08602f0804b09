// The exported wrapper lists, the job-level map and the algorithm-type names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "DIZAlgoWrapperList.h"
#include "LogCapture.h"
#include "wrapper_fields.h"

// Checks the exported wrapper tables against wrapper_expected.inc, which is included three times
// behind different macros: to declare the functions, to build the expected records and to build
// the gallery rows. wholeTable fetches the exported bytes as records, and kWrapperFields reads
// them member by member for comparison with expectedRecords. nameOf ties a record's index to the
// type-name table. Further tests cover the byte-count limit of the copy, the null buffer,
// appending to a caller's list, and the two name lookups. This first include sits at file scope
// because a namespace cannot be opened inside a function body.
#define WRAPPER_FUNCTION(function, parameters) \
    namespace android {                        \
    int function parameters;                   \
    }
#include "wrapper_expected.inc"

namespace {

constexpr size_t kRecordBytes = sizeof(AlgoWrapper);
// 95 records of 152 bytes: an int, four bytes of padding and 18 pointers of eight bytes. The first
// test asserts that the record size and the table size still agree.
constexpr size_t kTableBytes = 14440;

struct ExpectedRecord {
    // Separates a record that has no row in the expected list from one whose row names no
    // function; both have an empty map.
    bool listed = false;
    const char* name = nullptr;
    std::map<std::string, const void*> fields;  // non-null fields only
};

std::vector<ExpectedRecord> expectedRecords() {
    std::vector<ExpectedRecord> records(DIZ_ALGO_MAX);
// The parameter is nm because one called name would also replace the member in .name. at() throws
// on a type outside the table, so a bad row cannot write past the vector.
#define WRAPPER_RECORD(type, nm) \
    records.at(type).listed = true; \
    records.at(type).name = nm;
// The key is the member's spelling, the same text kWrapperFields makes with its own #, so the two
// must match for a row to be found.
#define WRAPPER_FIELD(type, field, function) \
    records.at(type).fields[#field] = reinterpret_cast<const void*>(&android::function);
#include "wrapper_expected.inc"
    return records;
}

// Uses EXPECT because ASSERT returns without a value and so needs a void function. The size
// argument counts bytes, not records, and the return value is the number of records.
std::vector<AlgoWrapper> wholeTable() {
    std::vector<AlgoWrapper> table(DIZ_ALGO_MAX);
    EXPECT_EQ(getAlgoWrapperList(table.data(), kTableBytes), 95);
    return table;
}

// Linear search by value, null when the value has no name. The result points into the table's own
// string, so it is valid only while that table lives.
const char* nameOf(int value) {
    for (const auto& [name, type] : dizAlgoTypeNames())
        if (type == value) return name.c_str();
    return nullptr;
}

TEST(WrapperTable, EveryRecordHoldsExactlyItsListedFunctions) {
    const std::vector<ExpectedRecord> expected = expectedRecords();
    const std::vector<AlgoWrapper> table = wholeTable();
    ASSERT_EQ(kRecordBytes * table.size(), kTableBytes);
    for (int i = 0; i < DIZ_ALGO_MAX; ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        const AlgoWrapper& w = table[size_t(i)];
        ASSERT_TRUE(expected[size_t(i)].listed);
        EXPECT_EQ(w.algoType, i);
        // No member names these four bytes, so they are copied out by offset. Starting from 1
        // shows that the zero came from the record.
        uint32_t padding = 1;
        std::memcpy(&padding, reinterpret_cast<const char*>(&w) + 4, sizeof padding);
        EXPECT_EQ(padding, 0u);
        // Stated apart from the loop below, so it would still fail if the expected list gave this
        // member a function.
        EXPECT_EQ(w.reserved24, nullptr);
        for (const WrapperField& f : kWrapperFields) {
            const auto it = expected[size_t(i)].fields.find(f.name);
            // A field without a row must be null, so a surplus function fails just as a missing
            // one does.
            const void* want = it == expected[size_t(i)].fields.end() ? nullptr : it->second;
            EXPECT_EQ(f.get(w), want) << f.name;
        }
        const char* name = nameOf(i);
        const char* listed = expected[size_t(i)].name;
        // Null and the empty string are folded together, so a record without a name matches
        // however its row writes that.
        EXPECT_STREQ(listed ? listed : "", name ? name : "") << "name column against the type-name table";
    }
}

// Points of the table that are easy to get wrong, checked against the built records.
TEST(WrapperTable, RareFieldsAreSetOnlyWhereTheHostExpectsThem) {
    const std::vector<AlgoWrapper> table = wholeTable();
    // Maps a field to the complete set of records that hold it. Sets are compared whole, so an
    // extra record fails as well as a missing one; fields not named here are skipped.
    const std::map<std::string, std::set<int>> only = {
        {"cancel", {2, 11, 24, 48, 53, 65, 69}},
        {"refPreProcess", {2, 22}},
        {"refProcessAlt", {15, 48}},
        {"refProcess2", {14}},
        {"register4BitMap", {26}},
        {"unregister4BitMap", {26}},
        {"contextInit", {65}},
        {"contextUnInit", {65}},
        {"checkSwitchModel", {69}},
        {"reserved24", {}},
    };
    for (const WrapperField& f : kWrapperFields) {
        const auto it = only.find(f.name);
        if (it == only.end()) continue;
        std::set<int> set;
        for (int i = 0; i < DIZ_ALGO_MAX; ++i)
            if (f.get(table[size_t(i)]) != nullptr) set.insert(i);
        EXPECT_EQ(set, it->second) << f.name;
    }
    // Collects the records in which no function field is set; these still carry their algoType.
    std::set<int> empty;
    for (int i = 0; i < DIZ_ALGO_MAX; ++i) {
        bool any = false;
        for (const WrapperField& f : kWrapperFields) any = any || f.get(table[size_t(i)]) != nullptr;
        if (!any) empty.insert(i);
    }
    EXPECT_EQ(empty, (std::set<int>{0, 23, 29, 30, 38, 66, 75, 82, 88, 90}));

    // Records 15 and 48 hold refProcessAlt in place of refProcess, while 14 holds both refProcess
    // and refProcess2.
    EXPECT_EQ(table[15].refProcess, nullptr);
    EXPECT_EQ(table[48].refProcess, nullptr);
    EXPECT_NE(table[14].refProcess, nullptr);
    // Record 22 can be unregistered by reference without a matching register, so the pair must not
    // be assumed complete.
    EXPECT_EQ(table[22].refRegister, nullptr);
    EXPECT_NE(table[22].refUnregister, nullptr);
    EXPECT_EQ(table[1].cancel, nullptr);
    // These three share the info, register and unregister functions of record 78 and differ from
    // it in refProcess.
    for (int t : {79, 80, 89}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(table[size_t(t)].getInfo, table[78].getInfo);
        EXPECT_EQ(table[size_t(t)].refRegister, table[78].refRegister);
        EXPECT_EQ(table[size_t(t)].refUnregister, table[78].refUnregister);
        EXPECT_NE(table[size_t(t)].refProcess, table[78].refProcess);
        EXPECT_EQ(table[size_t(t)].registerFunc, nullptr);
        EXPECT_EQ(table[size_t(t)].process, nullptr);
    }
    EXPECT_EQ(table[92].registerFunc, table[22].registerFunc);
    EXPECT_EQ(table[92].getInfo, table[22].getInfo);
    EXPECT_NE(table[92].process, table[22].process);
}

TEST(WrapperTable, CopiesTheFirstBytesUpToTheTableSize) {
    std::vector<unsigned char> reference(kTableBytes);
    ASSERT_EQ(getAlgoWrapperList(reference.data(), reference.size()), 95);
    constexpr unsigned char kFill = 0xA5;
    // Counts are bytes and may end inside a record: 23 * 152 + 12 = 3508 stops four bytes into the
    // first pointer of record 23. The largest size_t checks that the count is clamped before any
    // arithmetic on it can wrap.
    const size_t counts[] = {0,   1,          kRecordBytes, kRecordBytes + 1, 23 * kRecordBytes + 12, kTableBytes - 1,
                             kTableBytes, kTableBytes + 1, kTableBytes + kRecordBytes, std::numeric_limits<size_t>::max()};
    for (size_t count : counts) {
        SCOPED_TRACE("byte count " + std::to_string(count));
        // Two records of slack, so a copy of one record too many (14592 bytes) stays inside these
        // 14744 bytes and shows up as changed fill.
        std::vector<unsigned char> buffer(kTableBytes + 2 * kRecordBytes, kFill);
        EXPECT_EQ(getAlgoWrapperList(buffer.data(), count), 95);
        const size_t copied = std::min(count, kTableBytes);
        EXPECT_EQ(std::memcmp(buffer.data(), reference.data(), copied), 0);
        // Counted rather than compared byte by byte, so a failure prints one number. For a count
        // of 14439 it must reach 305.
        size_t untouched = 0;
        for (size_t i = copied; i < buffer.size(); ++i) untouched += buffer[i] == kFill;
        EXPECT_EQ(untouched, buffer.size() - copied);
    }
    // Record 0 is all zero.
    std::vector<unsigned char> first(kRecordBytes, kFill);
    EXPECT_EQ(getAlgoWrapperList(first.data(), first.size()), 95);
    EXPECT_EQ(std::count(first.begin(), first.end(), 0), long(kRecordBytes));
}

TEST(WrapperTable, NullBufferCopiesNothing) {
    LogCapture log;
    // A null buffer is accepted when nothing is to be copied. This call comes first, while the
    // capture is empty, so the single line found later belongs to the second call.
    EXPECT_EQ(getAlgoWrapperList(nullptr, 0), 95);
    EXPECT_TRUE(log.withTag("DIZ_INTERFACE").empty());
    EXPECT_EQ(getAlgoWrapperList(nullptr, kTableBytes), -1);
    const std::vector<LogLine> lines = log.withTag("DIZ_INTERFACE");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].priority, ANDROID_LOG_ERROR);
    EXPECT_NE(lines[0].text.find("null buffer for 14440 bytes"), std::string::npos) << lines[0].text;
}

TEST(GalleryTable, AppendsSixRecordsInOrderWithoutClearing) {
    struct Want {
        int type;
        const void* fns[3];
    };
    std::vector<Want> want;
// Rows must come in list order: the size before the push is the index the new row will get.
#define GALLERY_RECORD(position, type, reg, unreg, proc)                                                        \
    EXPECT_EQ(want.size(), size_t(position));                                                                   \
    want.push_back({type,                                                                                       \
                    {reinterpret_cast<const void*>(&android::reg), reinterpret_cast<const void*>(&android::unreg), \
                     reinterpret_cast<const void*>(&android::proc)}});
#include "wrapper_expected.inc"
    ASSERT_EQ(want.size(), 6u);
    // Written out here as well, so a reordering of the expected rows does not pass unnoticed.
    const std::vector<int> order = {2, 48, 14, 17, 15, 93};

    std::vector<IPUAlgoWrapper> list(2);
    list[0].algoType = DIZ_ALGO_HDR;
    list[1].algoType = DIZ_ALGO_FILTER;
    // Returns the number appended, not the new size: two calls turn 2 entries into 14, and both
    // return 6.
    EXPECT_EQ(getIPUAlgoWrapperList(list), 6);
    EXPECT_EQ(getIPUAlgoWrapperList(list), 6);
    ASSERT_EQ(list.size(), 14u);
    EXPECT_EQ(list[0].algoType, DIZ_ALGO_HDR);
    EXPECT_EQ(list[0].registerFunc, nullptr);
    EXPECT_EQ(list[1].algoType, DIZ_ALGO_FILTER);
    for (size_t i = 0; i < 12; ++i) {
        SCOPED_TRACE("appended " + std::to_string(i));
        const IPUAlgoWrapper& w = list[2 + i];
        // The modulo folds both rounds onto the same six rows, so entry 7 is checked against row
        // 1.
        EXPECT_EQ(w.algoType, order[i % 6]);
        EXPECT_EQ(w.algoType, want[i % 6].type);
        EXPECT_EQ(reinterpret_cast<const void*>(w.registerFunc), want[i % 6].fns[0]);
        EXPECT_EQ(reinterpret_cast<const void*>(w.unregister), want[i % 6].fns[1]);
        EXPECT_EQ(reinterpret_cast<const void*>(w.process), want[i % 6].fns[2]);
        EXPECT_NE(w.registerFunc, nullptr);
    }
}

TEST(JobLevelMap, HoldsTheFiveLevels) {
    const std::map<std::string, int> want = {
        {"levle_rt", 0}, {"levle_df_1", 1}, {"levle_df_2", 2}, {"levle_df_3", 3}, {"levle_df_default", 4}};
    EXPECT_EQ(gStr2DJLevelMap.size(), want.size());
    for (const auto& [key, value] : want) {
        // find, unlike operator[], leaves the map as it is when a key is absent.
        const auto it = gStr2DJLevelMap.find(key);
        ASSERT_NE(it, gStr2DJLevelMap.end()) << key;
        EXPECT_EQ(int(it->second), value) << key;
    }
    EXPECT_EQ(gStr2DJLevelMap.at("levle_df_1"), DJ_LEVEL_DF_1);
    // Lookup is exact in spelling and case: the keys begin with levle, so level_df_1 must miss.
    for (const char* key : {"levle_df_4", "level_df_1", "LEVLE_RT", ""}) EXPECT_EQ(gStr2DJLevelMap.count(key), 0u) << key;
    EXPECT_FLOAT_EQ(gStr2DJLevelMap.max_load_factor(), 1.0f);
}

TEST(AlgoTypeNames, OrderAndGaps) {
    const auto& names = dizAlgoTypeNames();
    ASSERT_EQ(names.size(), 80u);
    struct At {
        size_t position;  // 1-based
        int value;
        const char* name;
    };
    // The list is not sorted by value: 77 stands at position 16 and moves 16 to 17, and 49 follows
    // 50.
    const At at[] = {{1, 1, "diz_algo_blurless"},      {15, 15, "diz_algo_face_beauty"}, {16, 77, "diz_algo_avatoon"},
                     {17, 16, "diz_algo_rotate_mirror"}, {50, 50, "diz_algo_eye_enhance"}, {51, 49, "diz_algo_starmode"},
                     {57, 84, "diz_algo_hdr_transform"}, {62, 65, "diz_algo_turbo_hdr"},  {78, 91, "diz_algo_deflare"},
                     {79, 93, "diz_algo_ai_de_hazy"},    {80, 94, "diz_algo_ai_rectify"}};
    for (const At& a : at) {
        EXPECT_EQ(int(names[a.position - 1].second), a.value) << a.position;
        EXPECT_EQ(names[a.position - 1].first, a.name) << a.position;
    }
    EXPECT_STREQ(nameOf(77), "diz_algo_avatoon");
    // These 15 values are the gaps: 95 possible values less the 80 named ones.
    for (int v : {0, 66, 78, 79, 80, 81, 82, 83, 85, 86, 87, 88, 89, 90, 92}) EXPECT_EQ(nameOf(v), nullptr) << v;
    std::set<std::string> distinctNames;
    std::set<int> distinctValues;
    for (const auto& [name, type] : names) {
        distinctNames.insert(name);
        distinctValues.insert(type);
        EXPECT_GT(type, 0);
        EXPECT_LT(type, DIZ_ALGO_MAX);
    }
    // With names and values both unique, the first match nameOf finds is the only one.
    EXPECT_EQ(distinctNames.size(), 80u);
    EXPECT_EQ(distinctValues.size(), 80u);
}

}  // namespace
