// The sub-algorithm table: invariants over all rows, the dependency scan, build and failure.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <atomic>
#include <map>
#include <mutex>
#include <sstream>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "AllocFault.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "DIZFrameCopy.h"
#include "glue/DIZGlueEntries.h"
#include "VimoRotateMirror.h"
#include "DIZHostUtils.h"
#include "DIZSubAlgoTable.h"
#include "bokeh/diz5/trbokeh/TRBokehEntries.h"

namespace android {
// Weak declarations let this test link when nothing defines these two functions; their addresses
// are then null instead of a link error. The row checks below rely on that, in the transcribed
// comparison and in the "encode" row.
__attribute__((weak)) int rtojGroupProcess(AlgoProcessData* data);
__attribute__((weak)) int jpegCodecGroupProcess(AlgoProcessData* data);
}  // namespace android

namespace {

using android::kSubAlgoRowCount;
using android::SubAlgoInfo;
using android::SubAlgoStep;
using android::SubAlgoStepSlot;

// An EXPECT only records the failure, and an ASSERT cannot be used in a function that returns a
// value. A caller that indexes the rows at once therefore needs its own ASSERT_NE to stop before a
// null dereference.
const SubAlgoInfo* table() {
    const SubAlgoInfo* rows = android::subAlgoInfoTable();
    EXPECT_NE(rows, nullptr);
    return rows;
}

// The position in kNames is the function type, so the order must match the ALGO_FUNC values.
// Anything outside 0..3 gives "?", which keeps a bad reference printable in a failure message.
const char* funcName(int ft) {
    static const char* const kNames[] = {"init", "uninit", "preprocess", "process"};
    return ft >= 0 && ft < 4 ? kNames[ft] : "?";
}

// Renders a dependency list in stored order, for example "1005 process 3, 1005 process 4". The
// expected strings in these tests and the waits column of steps.tsv use the same form, so a
// changed order, separator or function name counts as a difference.
std::string refsText(const std::vector<SubAlgoStep>& refs) {
    std::string out;
    for (const SubAlgoStep& s : refs) {
        if (!out.empty()) out += ", ";
        out += std::to_string(s.subAlgo) + " " + funcName(s.funcType) + " " + std::to_string(s.processType);
    }
    return out;
}

// Process type 0 is also a real value: 1061 has a counted process slot of type 0 that waits for
// nothing. An empty slot therefore means "unused" only past the count, and callers compare the
// index with stepCount first.
bool slotEmpty(const SubAlgoStepSlot& s) { return s.processType == 0 && s.dependencies.empty(); }

TEST(SubAlgoTable, IdsAreUniqueCoverTheRangeAndKeepTableOrder) {
    const SubAlgoInfo* rows = table();
    ASSERT_NE(rows, nullptr);
    std::set<int> ids;
    // insert().second is false for an id already seen, so a duplicate is reported by its id and
    // not just as a set of the wrong size.
    for (int i = 0; i < kSubAlgoRowCount; ++i) EXPECT_TRUE(ids.insert(rows[i].subAlgo).second) << rows[i].subAlgo;
    std::set<int> expected;
    // 98 ids less the four left out make 94, which is also the row count. A new id has to be added
    // here, or taken off the exclusions, as well as in the table.
    for (int id = 1001; id <= 1098; ++id) {
        if (id != 1035 && id != 1041 && id != 1042 && id != 1078) expected.insert(id);
    }
    EXPECT_EQ(ids, expected);
    // Positions (1-based rows) where table order departs from id order.
    const std::map<int, int> positions = {{1, 1001},  {12, 1086}, {13, 1087}, {14, 1012}, {47, 1066},
                                          {66, 1061}, {67, 1060}, {84, 1089}, {85, 1085}, {86, 1088},
                                          {89, 1094}, {90, 1092}, {94, 1098}};
    for (const auto& p : positions) EXPECT_EQ(rows[p.first - 1].subAlgo, p.second) << "row " << p.first;
}

// Every row in table order with its name and main algorithm: the host reads rows by position.
TEST(SubAlgoTable, RowsInTableOrder) {
    // One expected row. The test compares these three values at the same index, so moving a row
    // fails even when its contents are unchanged.
    struct Row {
        int id;
        const char* name;
        int mainAlgo;
    };
    const Row kRows[] = {
        {1001, "rotateMirror", 16}, {1002, "upscale", 19}, {1003, "MD", 2}, {1004, "bokehHdr", 2},
        {1005, "bokeh", 2}, {1006, "bokeh", 2}, {1007, "bokeh", 2}, {1008, "bokeh", 2}, {1009, "bokeh", 2},
        {1010, "bokeh", 2}, {1011, "TRBokeh", 2}, {1086, "bokeh", 2}, {1087, "bokeh", 2}, {1012, "bokeh", 2},
        {1013, "bokeh", 2}, {1014, "bokeh", 2}, {1015, "bokeh", 2}, {1016, "bokeh", 2}, {1017, "bokeh", 2},
        {1018, "bokeh", 2}, {1019, "faceinfo", 31}, {1071, "facebaseretouch", 68}, {1020, "facebeauty", 15},
        {1070, "facerestore", 67}, {1021, "filter", 17}, {1022, "watermark", 14}, {1023, "pickbest", 41},
        {1024, "facerectify", 26}, {1025, "facerectify_seg", 26}, {1026, "facerectify_facedetect", 26},
        {1027, "rectify", 10}, {1028, "CFR", 45}, {1029, "hdr", 4}, {1030, "chdr", 37}, {1031, "llhdr", 5},
        {1032, "hdrUnion", 0}, {1033, "copyframe", 0}, {1034, "copyGroup", 0}, {1095, "notify", 0},
        {1036, "getbaseframe", 0}, {1037, "blurless", 1}, {1038, "superphoto", 12}, {1084, "starmode", 49},
        {1039, "yuvsr", 13}, {1040, "adjustframe", 0}, {1062, "sortframe", 0}, {1066, "textEnhance", 62},
        {1043, "r2y", 0}, {1044, "encode", 0}, {1067, "motionBlur", 36}, {1045, "AIDebulur", 44},
        {1046, "sleep", 0}, {1047, "postProcess", 0}, {1048, "serialproc", 0}, {1049, "singleportrait", 48},
        {1050, "singleportrait", 48}, {1051, "singleportrait", 48}, {1052, "singleportrait", 48},
        {1053, "singleportrait", 48}, {1054, "chdr_sp", 48}, {1055, "pf_v1", 27}, {1056, "portraitrepair", 60},
        {1057, "mhdr", 59}, {1058, "supernight", 11}, {1059, "frontnight", 24}, {1061, "2ipe", 0},
        {1060, "iceAinr", 55}, {1063, "fusion", 8}, {1064, "turboHDR", 65}, {1068, "skinuniformity", 61},
        {1065, "tiltshift", 47}, {1069, "singlebokeh", 43}, {1072, "hybridraw", 69}, {1073, "aimoon", 63},
        {1074, "skybeautyengine", 70}, {1075, "swpngencode", 71}, {1076, "maskrefine", 72}, {1077, "aiCut", 73},
        {1079, "MFNR", 74}, {1080, "basictone", 78}, {1081, "raw_sr", 57}, {1082, "snse", 53},
        {1083, "turboMoon", 81}, {1089, "edof", 85}, {1085, "unpackMipiRaw", 0}, {1088, "hdrtransform", 84},
        {1090, "copyUhdrP010", 0}, {1091, "jpegrSrcCodec", 0}, {1094, "jpegSrcCodec", 0}, {1092, "segment", 86},
        {1093, "fbHdrConvert", 87}, {1096, "deflare", 91}, {1097, "aiDeHazy", 93}, {1098, "aiRectify", 94}
    };
    // Stops the build when a row is added or removed without updating this list. The loop below
    // indexes kRows up to kSubAlgoRowCount, so a shorter list would be read past its end.
    static_assert(sizeof(kRows) / sizeof(kRows[0]) == kSubAlgoRowCount, "one line per row");
    const SubAlgoInfo* rows = table();
    ASSERT_NE(rows, nullptr);
    for (int i = 0; i < kSubAlgoRowCount; ++i) {
        SCOPED_TRACE("row " + std::to_string(i + 1));
        EXPECT_EQ(rows[i].subAlgo, kRows[i].id);
        EXPECT_EQ(rows[i].algoName, kRows[i].name);
        EXPECT_EQ(rows[i].mainAlgo, kRows[i].mainAlgo);
    }
}

// Apart from 0, no process type serves two sub-algorithms, and the values used are a fixed set
// (the dispatchers of several rows read the value to choose their step).
TEST(SubAlgoTable, ProcessTypesBelongToOneRowAndFormTheKnownSet) {
    const SubAlgoInfo* rows = table();
    ASSERT_NE(rows, nullptr);
    // The first row seen with a process type becomes its owner. Steps are noted under the row they
    // belong to, not the row that waits: 1049 waits for "1050 init 18", which claims type 18 for
    // 1050.
    std::map<int, int> owner;  // process type -> sub-algorithm
    std::set<int> used;
    for (int i = 0; i < kSubAlgoRowCount; ++i) {
        const SubAlgoInfo& r = rows[i];
        for (int ft = 0; ft < SubAlgoInfo::kFuncTypes; ++ft) {
            for (int k = 0; k < SubAlgoInfo::kMaxSlots; ++k) {
                const SubAlgoStepSlot& slot = r.stepSlots[ft][k];
                // Only slots that are both past the count and empty are skipped. Filled slots past
                // the count, such as type 35 in row 1011, still take part in the ownership check
                // and in the set of used values.
                if (k >= r.stepCount[ft] && slotEmpty(slot)) continue;
                // The slot's own step, then the steps it waits for (of their own rows).
                std::vector<std::pair<int, int>> steps{{r.subAlgo, slot.processType}};
                for (const SubAlgoStep& d : slot.dependencies) steps.emplace_back(d.subAlgo, d.processType);
                for (auto [sub, type] : steps) {
                    used.insert(type);
                    // Type 0 is shared by many rows, so it is noted as used but never given an
                    // owner.
                    if (type == 0) continue;
                    // emplace leaves an existing entry alone, so when nothing is inserted
                    // it->second is still the first owner, and the check is whether this step
                    // belongs to that same row.
                    auto [it, inserted] = owner.emplace(type, sub);
                    EXPECT_TRUE(inserted || it->second == sub)
                        << "process type " << type << " in rows " << it->second << " and " << sub;
                }
            }
        }
    }
    std::set<int> expected;
    // Inclusive ranges: {11, 20} gives ten values and {52, 52} just one. The comparison is for
    // equality, so a type that disappears from the table fails just like a new one that falls in a
    // gap such as 6..10.
    for (auto [lo, hi] : std::vector<std::pair<int, int>>{{0, 5},   {11, 20}, {22, 27}, {30, 40}, {43, 50},
                                                           {52, 52}, {64, 68}, {73, 79}, {81, 84}}) {
        for (int v = lo; v <= hi; ++v) expected.insert(v);
    }
    EXPECT_EQ(used, expected);
}

TEST(SubAlgoTable, MainAlgorithmTypesAreValid) {
    const SubAlgoInfo* rows = table();
    ASSERT_NE(rows, nullptr);
    std::map<int, int> perMain;
    for (int i = 0; i < kSubAlgoRowCount; ++i) {
        EXPECT_GE(rows[i].mainAlgo, 0) << rows[i].subAlgo;
        EXPECT_LT(rows[i].mainAlgo, DIZ_ALGO_MAX) << rows[i].subAlgo;
        ++perMain[rows[i].mainAlgo];
    }
    // Keeps only the main algorithms that serve more than one row, with their row counts.
    std::map<int, int> shared;
    for (const auto& m : perMain) {
        if (m.second > 1) shared.insert(m);
    }
    // The two totals check each other: 17 + 18 + 3 + 6 = 44 rows share four main algorithms, the
    // other 50 rows have one each, and 50 + 4 = 54. A new row changes one of these numbers.
    EXPECT_EQ(shared, (std::map<int, int>{{0, 17}, {2, 18}, {26, 3}, {48, 6}}));
    EXPECT_EQ(perMain.size(), 54u);
}

TEST(SubAlgoTable, NamesAgreeWithTheHostNames) {
    const SubAlgoInfo* rows = table();
    ASSERT_NE(rows, nullptr);
    std::map<std::string, int> perName;
    std::set<std::string> hostNames;
    // regex_match needs the whole name to fit. Both length limits are in use: "MD" has 2
    // characters and "facerectify_facedetect" has 22.
    const std::regex shape("[A-Za-z0-9_]{2,22}");
    for (int i = 0; i < kSubAlgoRowCount; ++i) {
        const SubAlgoInfo& r = rows[i];
        EXPECT_TRUE(std::regex_match(r.algoName, shape)) << r.algoName;
        ++perName[r.algoName];
        const std::string host = android::subAlgoType2String(r.subAlgo);
        // The host name is the row's name, either bare or with the id added, so 1005 may be
        // "bokeh" or "bokeh_1005". The suffix is what lets rows with the same name stay distinct.
        EXPECT_TRUE(host == r.algoName || host == r.algoName + "_" + std::to_string(r.subAlgo))
            << r.subAlgo << ": row " << r.algoName << ", host " << host;
        hostNames.insert(host);
    }
    // Every host name must be different, so at most one of the fifteen "bokeh" rows can go without
    // its id suffix.
    EXPECT_EQ(hostNames.size(), static_cast<size_t>(kSubAlgoRowCount));
    EXPECT_EQ(perName["bokeh"], 15);
    EXPECT_EQ(perName["singleportrait"], 5);
}

// Every step reference names a row that exists and a function that row has; no step waits
// on itself; every slot's function exists; lists are exact allocations with the flag false.
TEST(SubAlgoTable, StepsAndDependenciesAreConsistent) {
    const SubAlgoInfo* rows = table();
    ASSERT_NE(rows, nullptr);
    int lists = 0, refs = 0, maxCount = 0;
    for (int i = 0; i < kSubAlgoRowCount; ++i) {
        const SubAlgoInfo& r = rows[i];
        // Init functions have no counted steps of their own, yet other steps may wait for them, as
        // "1001 init 0" does.
        EXPECT_EQ(r.stepCount[ALGO_FUNC_INIT], 0) << r.subAlgo;
        for (int ft = 0; ft < SubAlgoInfo::kFuncTypes; ++ft) {
            const int count = r.stepCount[ft];
            ASSERT_GE(count, 0);
            ASSERT_LE(count, SubAlgoInfo::kMaxSlots);
            maxCount = std::max(maxCount, count);
            // Starts afresh for each function type. The same process type may appear under both
            // uninit and process, as 78 does in row 1093, but not twice under one function, where
            // a lookup by process type would match two slots.
            std::set<int> processTypes;
            for (int s = 0; s < SubAlgoInfo::kMaxSlots; ++s) {
                const SubAlgoStepSlot& slot = r.stepSlots[ft][s];
                const bool counted = s < count;
                if (!counted && slotEmpty(slot)) continue;
                if (!counted) {
                    // Just these two rows may hold filled slots past their count. In any other row
                    // such a slot points to a count that was not raised along with the slots.
                    EXPECT_TRUE(r.subAlgo == 1011 || r.subAlgo == 1086) << r.subAlgo << " slot " << s << " past count";
                }
                const std::string where = std::to_string(r.subAlgo) + " " + funcName(ft) + " slot " + std::to_string(s);
                EXPECT_NE(r.func(ft), nullptr) << where << ": the row has no such function";
                EXPECT_TRUE(processTypes.insert(slot.processType).second) << where << ": repeated process type";
                // Capacity equal to size shows that the list was allocated at its final length and
                // did not grow by appending.
                EXPECT_EQ(slot.dependencies.capacity(), slot.dependencies.size()) << where;
                if (!slot.dependencies.empty()) ++lists;
                for (const SubAlgoStep& d : slot.dependencies) {
                    ++refs;
                    EXPECT_FALSE(d.flag) << where;
                    // All three parts have to match for a step to wait on itself. Waiting for
                    // another step of the same row is normal: 1005 process 5 waits for 1005
                    // process 3 and 4.
                    EXPECT_FALSE(d.subAlgo == r.subAlgo && d.funcType == ft && d.processType == slot.processType)
                        << where << " waits on itself";
                    // These are ASSERTs because the code below passes the function type to func()
                    // and dereferences the target row; a bad reference has to end the test here.
                    ASSERT_GE(d.funcType, 0) << where;
                    ASSERT_LT(d.funcType, SubAlgoInfo::kFuncTypes) << where;
                    const SubAlgoInfo* target = getSubAlgoInfoById(d.subAlgo);
                    ASSERT_NE(target, nullptr) << where << " waits for unknown id " << d.subAlgo;
                    EXPECT_NE(target->func(d.funcType), nullptr)
                        << where << " waits for " << d.subAlgo << " " << funcName(d.funcType) << ", which has none";
                }
            }
        }
    }
    // Totals over all rows, including the filled slots past the count in 1011 and 1086. They catch
    // a list or a reference lost from the table and have to be updated with every deliberate
    // change to a dependency.
    EXPECT_EQ(lists, 176);
    EXPECT_EQ(refs, 196);
    // The largest count is reached by the process function of 1072, checked on the next line, so
    // kMaxSlots cannot go below 10.
    EXPECT_EQ(maxCount, 10);
    EXPECT_EQ(getSubAlgoInfoById(static_cast<SubAlgoType>(1072))->stepCount[ALGO_FUNC_PROCESS], 10);
}

// Reads a tab-separated fixture into one vector of fields per line, skipping blank lines and lines
// that start with '#'. A file that cannot be opened records a failure and gives an empty result,
// which the size check on rows.tsv then turns into a stop.
std::vector<std::vector<std::string>> fixture(const char* name) {
    std::vector<std::vector<std::string>> out;
    std::ifstream in(std::string(QUORVEL_SOURCE_DIR) + "/tests/fixtures/subalgo/" + name);
    EXPECT_TRUE(in.good()) << name;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::stringstream ss(line);
        std::string f;
        while (std::getline(ss, f, '\t')) fields.push_back(f);
        // getline yields no field after a final tab: "a\tb\t" splits into two fields, not three.
        // Adding the empty one keeps an empty last column, such as a step with no waits, in the
        // field count.
        if (line.back() == '\t') fields.emplace_back();
        out.push_back(fields);
    }
    return out;
}

// The inverse of funcName, for names read from steps.tsv. An unknown name records a failure and
// yields 0, so the test goes on and may report further mismatches that follow from it.
int funcTypeOf(const std::string& name) {
    for (int ft = 0; ft < SubAlgoInfo::kFuncTypes; ++ft)
        if (name == funcName(ft)) return ft;
    ADD_FAILURE() << "function type " << name;
    return 0;
}

// Every row, entry function, count and slot against the transcribed table: a function named
// alike in two rows is the same entry, functions named apart are different entries.
TEST(SubAlgoTable, EveryRowAndSlotAsTranscribed) {
    const auto rowLines = fixture("rows.tsv");
    const auto stepLines = fixture("steps.tsv");
    ASSERT_EQ(rowLines.size(), static_cast<size_t>(kSubAlgoRowCount));
    const SubAlgoInfo* rows = table();
    ASSERT_NE(rows, nullptr);
    // The two maps check both directions: byName that one name always leads to one entry, byEntry
    // that one entry always goes by one name. Either alone would miss two differently named
    // functions that were wired to the same entry, or the reverse.
    std::map<std::string, android::SubAlgoFunc> byName;
    std::map<android::SubAlgoFunc, std::string> byEntry;
    for (int i = 0; i < kSubAlgoRowCount; ++i) {
        const auto& f = rowLines[static_cast<size_t>(i)];
        // Columns: row position, id, name, main algorithm, the four functions in function type
        // order, the four counts, and how the slots are given. All ten are indexed below, so a
        // short line has to stop the test.
        ASSERT_EQ(f.size(), 10u) << "line " << i + 1;
        const SubAlgoInfo& r = rows[i];
        const std::string where = "row " + f[0] + " (" + f[1] + ")";
        EXPECT_EQ(std::to_string(i + 1), f[0]);
        EXPECT_EQ(r.subAlgo, std::stoi(f[1])) << where;
        EXPECT_EQ(r.algoName, f[2]) << where;
        EXPECT_EQ(r.mainAlgo, std::stoi(f[3])) << where;
        for (int ft = 0; ft < SubAlgoInfo::kFuncTypes; ++ft) {
            const std::string& name = f[4 + static_cast<size_t>(ft)];
            const android::SubAlgoFunc entry = r.func(ft);
            if (name == "none") {
                EXPECT_EQ(entry, nullptr) << where << " " << funcName(ft);
                continue;
            }
            // Both are the weak functions declared at the top and may be null. Skipping them also
            // keeps null out of byEntry, where the two names would otherwise appear to share one
            // entry.
            if (entry == nullptr && (name == "rtojGroupProcess" || name == "jpegCodecGroupProcess")) continue;  // host's
            EXPECT_NE(entry, nullptr) << where << " " << funcName(ft) << " " << name;
            const auto known = byName.emplace(name, entry);
            EXPECT_EQ(known.first->second, entry) << where << " " << name << " is another entry elsewhere";
            const auto owner = byEntry.emplace(entry, name);
            EXPECT_EQ(owner.first->second, name) << where << " " << name << " shares the entry of " << owner.first->second;
        }
        int counts[4] = {};
        // The counts are written as init/uninit/preprocess/process, so 0/1/0/1 means one uninit
        // step and one process step. A result other than 4 means the column is malformed, and the
        // counts could not be used.
        ASSERT_EQ(std::sscanf(f[8].c_str(), "%d/%d/%d/%d", &counts[0], &counts[1], &counts[2], &counts[3]), 4) << where;
        for (int ft = 0; ft < SubAlgoInfo::kFuncTypes; ++ft) EXPECT_EQ(r.stepCount[ft], counts[ft]) << where << " " << funcName(ft);

        // The slots the row should hold: (function type, slot) -> (process type, waits).
        std::map<std::pair<int, int>, std::pair<int, std::string>> want;
        const std::string id = f[1];
        if (f[9] == "standard") {
            // The "standard" form needs no lines in steps.tsv: process waits for the row's own
            // init, and uninit waits for its own process, each with process type 0. For 1001 this
            // gives "1001 init 0" and "1001 process 0".
            want[{ALGO_FUNC_UNINIT, 0}] = {0, id + " process 0"};
            want[{ALGO_FUNC_PROCESS, 0}] = {0, id + " init 0"};
        } else if (f[9] == "listed") {
            for (const auto& s : stepLines) {
                // Fields of a step line: id, function name, slot, past-count mark, process type,
                // waits.
                if (s[0] != id) continue;
                const int ft = funcTypeOf(s[1]);
                const int slot = std::stoi(s[2]);
                // The mark in the fixture has to agree with the count from rows.tsv. For 1011
                // process the count is 1, so slot 0 must be unmarked and slot 1, at 1 >= 1, must
                // be marked "1".
                EXPECT_EQ(slot >= counts[ft], s[3] == "1") << where << " " << s[1] << " slot " << s[2];
                want[{ft, slot}] = {std::stoi(s[4]), s.size() > 5 ? s[5] : ""};
            }
            // A row announced as "listed" without a single step line would otherwise be compared
            // as if all its slots should be empty.
            EXPECT_FALSE(want.empty()) << where;
        } else {
            EXPECT_EQ(f[9], "none") << where;
        }
        // Walks every slot and not just the wanted ones. A slot missing from want must have type 0
        // and no waits, so a surplus step in the table fails as surely as a missing one.
        for (int ft = 0; ft < SubAlgoInfo::kFuncTypes; ++ft) {
            for (int s = 0; s < SubAlgoInfo::kMaxSlots; ++s) {
                const SubAlgoStepSlot& slot = r.stepSlots[ft][s];
                const auto w = want.find({ft, s});
                const int processType = w != want.end() ? w->second.first : 0;
                const std::string waits = w != want.end() ? w->second.second : "";
                EXPECT_EQ(slot.processType, processType) << where << " " << funcName(ft) << " slot " << s;
                EXPECT_EQ(refsText(slot.dependencies), waits) << where << " " << funcName(ft) << " slot " << s;
            }
        }
    }
}

// One lookup by function and process type with its expected result. Empty refs can mean two
// things, which slots tells apart: 1061 process 0 finds one slot that waits for nothing, while
// 1034 process 0 finds no slot.
struct ScanCase {
    int id;
    AlgoFuncType funcType;
    int processType;
    int slots;  // counted slots with that process type
    const char* refs;
};

TEST(SubAlgoTable, DependencyScanReadsCountedSlotsOnly) {
    const ScanCase cases[] = {
        {1001, ALGO_FUNC_UNINIT, 0, 1, "1001 process 0"},
        {1001, ALGO_FUNC_PROCESS, 0, 1, "1001 init 0"},
        {1011, ALGO_FUNC_PROCESS, 35, 0, ""},  // slot 1 lies past the count of 1
        {1011, ALGO_FUNC_PROCESS, 34, 1, "1011 init 0"},
        {1011, ALGO_FUNC_UNINIT, 0, 1, "1011 process 39"},
        {1020, ALGO_FUNC_PROCESS, 30, 1, "1019 process 0"},
        {1061, ALGO_FUNC_PROCESS, 0, 1, ""},
        {1034, ALGO_FUNC_PROCESS, 0, 0, ""},
        {1005, ALGO_FUNC_PROCESS, 5, 1, "1005 process 3, 1005 process 4"},
        {1005, ALGO_FUNC_PROCESS, 6, 0, ""},
        {1024, ALGO_FUNC_PROCESS, 2, 1, "1024 preprocess 0, 1024 process 1, 1025 process 0, 1026 process 0"},
        {1086, ALGO_FUNC_PROCESS, 52, 0, ""},
        {1003, ALGO_FUNC_PROCESS, 11, 0, ""},
        {1049, ALGO_FUNC_PROCESS, 23, 1, "1050 init 18, 1052 init 19, 1049 process 22, 1051 init 20"},
        {1072, ALGO_FUNC_PROCESS, 0, 1, "1072 init 0, 1072 preprocess 0"},
        {1072, ALGO_FUNC_PROCESS, 76, 1, "1072 init 0, 1072 preprocess 0"},
        {1076, ALGO_FUNC_PROCESS, 44, 1, "1076 init 0, 1076 process 43"},
        {1093, ALGO_FUNC_PROCESS, 79, 1, "1093 process 78"},
    };
    for (const ScanCase& c : cases) {
        const SubAlgoInfo* row = getSubAlgoInfoById(static_cast<SubAlgoType>(c.id));
        ASSERT_NE(row, nullptr) << c.id;
        int slots = 0;
        // Each comparison adds 0 or 1, and the loop ends at the counted slots. Row 1086 stores
        // type 52 in slot 3 with a count of 3, so the result is 0 although the value is there.
        for (int s = 0; s < row->countedSlots(c.funcType); ++s) slots += row->stepSlots[c.funcType][s].processType == c.processType;
        EXPECT_EQ(slots, c.slots) << c.id << " " << funcName(c.funcType) << " " << c.processType;
        EXPECT_EQ(refsText(row->stepDependencies(c.funcType, c.processType)), c.refs)
            << c.id << " " << funcName(c.funcType) << " " << c.processType;
    }
}

// Reads the stored slots directly and ignores the count, which is how the next test sees the
// filled slots past it. The number asked for must not exceed kMaxSlots.
std::vector<int> processTypes(const SubAlgoInfo& r, AlgoFuncType ft, int slots) {
    std::vector<int> out;
    for (int s = 0; s < slots; ++s) out.push_back(r.stepSlots[ft][s].processType);
    return out;
}

TEST(SubAlgoTable, SlotsKeepTheirStoredOrder) {
    const SubAlgoInfo& r1093 = *getSubAlgoInfoById(static_cast<SubAlgoType>(1093));
    // The process slots are not sorted by type: 79 comes last here but second in the uninit list.
    // Sorting or rebuilding the slots in numeric order would break this.
    EXPECT_EQ(processTypes(r1093, ALGO_FUNC_PROCESS, 4), (std::vector<int>{78, 81, 82, 79}));
    EXPECT_EQ(processTypes(r1093, ALGO_FUNC_UNINIT, 4), (std::vector<int>{78, 79, 81, 82}));
    // Filled past the count, exactly as stored.
    const SubAlgoInfo& r1011 = *getSubAlgoInfoById(static_cast<SubAlgoType>(1011));
    EXPECT_EQ(r1011.stepCount[ALGO_FUNC_PROCESS], 1);
    // Seven slots are filled while the count is 1; the closing 0 shows that slot 7 is unused. Slot
    // 6 holds type 39, whose waits are checked next, also in their stored order.
    EXPECT_EQ(processTypes(r1011, ALGO_FUNC_PROCESS, 8), (std::vector<int>{34, 35, 40, 36, 37, 38, 39, 0}));
    EXPECT_EQ(refsText(r1011.stepSlots[ALGO_FUNC_PROCESS][6].dependencies),
              "1011 process 36, 1011 process 35, 1011 process 40");
    const SubAlgoInfo& r1086 = *getSubAlgoInfoById(static_cast<SubAlgoType>(1086));
    EXPECT_EQ(r1086.stepCount[ALGO_FUNC_PROCESS], 3);
    EXPECT_EQ(processTypes(r1086, ALGO_FUNC_PROCESS, 8), (std::vector<int>{46, 47, 49, 52, 45, 48, 50, 0}));
}

TEST(SubAlgoTable, RowsCarryTheirEntryFunctions) {
    const SubAlgoInfo* rows = table();
    ASSERT_NE(rows, nullptr);
    const SubAlgoInfo& first = rows[0];
    EXPECT_EQ(first.subAlgo, 1001);
    EXPECT_EQ(first.mainAlgo, 16);
    EXPECT_EQ(first.algoName, "rotateMirror");
    EXPECT_EQ(first.pInit, &android::rotateMirrorRegister);
    EXPECT_EQ(first.pUninit, &android::rotateMirrorUnregister);
    EXPECT_EQ(first.pPreprocess, nullptr);
    EXPECT_EQ(first.pProcess, &android::rotateMirrorProcess);
    // Copies the four counts into a vector so that they are compared and printed together, in the
    // order init, uninit, preprocess, process.
    EXPECT_EQ(std::vector<int>(first.stepCount, first.stepCount + 4), (std::vector<int>{0, 1, 0, 1}));

    const SubAlgoInfo& last = rows[kSubAlgoRowCount - 1];
    EXPECT_EQ(last.subAlgo, 1098);
    EXPECT_EQ(last.mainAlgo, 94);
    EXPECT_EQ(last.algoName, "aiRectify");
    EXPECT_EQ(last.pInit, &android::landscapeRectifyRegister);
    EXPECT_EQ(last.pProcess, &android::landscapeRectifyProcess);

    // "encode": the host's two codec steps only.
    const SubAlgoInfo& encode = rows[48];
    EXPECT_EQ(encode.algoName, "encode");
    EXPECT_EQ(encode.pInit, nullptr);
    EXPECT_EQ(encode.pUninit, nullptr);
    // If the weak functions are undefined, both sides are null and the comparison still holds, so
    // this passes with or without the host's definitions.
    EXPECT_EQ(encode.pPreprocess, &android::rtojGroupProcess);
    EXPECT_EQ(encode.pProcess, &android::jpegCodecGroupProcess);

    // Shared entry functions: 1005..1010 all four; 1011..1018 all but the preprocess one.
    const SubAlgoInfo& r1005 = *getSubAlgoInfoById(static_cast<SubAlgoType>(1005));
    for (int id = 1006; id <= 1010; ++id) {
        const SubAlgoInfo& r = *getSubAlgoInfoById(static_cast<SubAlgoType>(id));
        for (int ft = 0; ft < 4; ++ft) EXPECT_EQ(r.func(ft), r1005.func(ft)) << id;
    }
    const SubAlgoInfo& r1011 = *getSubAlgoInfoById(static_cast<SubAlgoType>(1011));
    EXPECT_EQ(r1011.pPreprocess, &android::doTRBokehPreSendFrame);
    for (int id = 1012; id <= 1018; ++id) {
        const SubAlgoInfo& r = *getSubAlgoInfoById(static_cast<SubAlgoType>(id));
        EXPECT_EQ(r.pInit, r1011.pInit) << id;
        EXPECT_EQ(r.pUninit, r1011.pUninit) << id;
        EXPECT_EQ(r.pPreprocess, nullptr) << id;
        EXPECT_EQ(r.pProcess, r1011.pProcess) << id;
    }
    EXPECT_EQ(getSubAlgoInfoById(static_cast<SubAlgoType>(1033))->pPreprocess, &android::doCopyFrameItf);
}

TEST(SubAlgoTable, BuildIsIdempotentAndThreadSafe) {
    // Each thread writes only its own element, and the vector is not resized while they run, so no
    // lock is needed; the elements are read after every thread has been joined.
    std::vector<const SubAlgoInfo*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&seen, i] {
            EXPECT_TRUE(android::buildSubAlgoInfoTable());
            seen[i] = android::subAlgoInfoTable();
        });
    }
    for (std::thread& t : threads) t.join();
    for (const SubAlgoInfo* p : seen) EXPECT_EQ(p, seen[0]);
    // The lookup by id must return a pointer into the shared table itself, not to a copy of the
    // row.
    EXPECT_EQ(getSubAlgoInfoById(static_cast<SubAlgoType>(1001)), &seen[0][0]);
}

// Tells whether a failed fill has rolled everything back. The capacity test is stricter than an
// empty list: a vector that was merely cleared would still hold its memory.
bool allEmpty(const SubAlgoInfo* rows) {
    for (int i = 0; i < kSubAlgoRowCount; ++i) {
        const SubAlgoInfo& r = rows[i];
        if (r.subAlgo != 0 || !r.algoName.empty() || r.pInit || r.pUninit || r.pPreprocess || r.pProcess) return false;
        for (int ft = 0; ft < SubAlgoInfo::kFuncTypes; ++ft) {
            if (r.stepCount[ft] != 0) return false;
            for (const SubAlgoStepSlot& s : r.stepSlots[ft]) {
                if (!slotEmpty(s) || s.dependencies.capacity() != 0) return false;
            }
        }
    }
    return true;
}

// Running out of memory part-way frees what was built and reports it; a later build succeeds.
TEST(SubAlgoTable, OutOfMemoryLeavesNothingBuilt) {
    // A separate array, so the failures forced below do not touch the shared table that the other
    // tests read.
    std::unique_ptr<SubAlgoInfo[]> rows(new SubAlgoInfo[kSubAlgoRowCount]);
    allocfault::resetCount();
    ASSERT_TRUE(android::fillSubAlgoRows(rows.get()));
    // One complete fill gives the number of allocations, from which the failing positions are
    // chosen. It is at least 176 because each non-empty dependency list needs memory of its own.
    const long allocations = allocfault::count();
    ASSERT_GE(allocations, 176);
    // Fails the first, a middle and the last allocation; with the last, nearly everything is built
    // and has to be released. The first pass starts on rows still full from the fill above, so a
    // failed refill must empty the old contents too.
    for (long n : {1L, allocations / 2, allocations}) {
        LogMasksOn masks;
        LogCapture log;
        allocfault::failNth(n);
        EXPECT_FALSE(android::fillSubAlgoRows(rows.get())) << "failing allocation " << n;
        // Ends the fault injection before the checks below, which may allocate memory themselves.
        allocfault::failNth(0);
        EXPECT_TRUE(allEmpty(rows.get())) << "failing allocation " << n;
        // Exactly one error line per failed fill: neither silence nor a message for each row is
        // accepted.
        EXPECT_EQ(linesAt(log.take(), "ERROR", "sub-algorithm table: out of memory, nothing built"), 1u)
            << "failing allocation " << n;
    }
    ASSERT_TRUE(android::fillSubAlgoRows(rows.get()));
    const SubAlgoInfo* global = table();
    for (int i = 0; i < kSubAlgoRowCount; ++i) {
        EXPECT_EQ(rows[i].subAlgo, global[i].subAlgo);
        EXPECT_EQ(refsText(rows[i].stepSlots[ALGO_FUNC_PROCESS][0].dependencies),
                  refsText(global[i].stepSlots[ALGO_FUNC_PROCESS][0].dependencies));
    }
    // A null array is refused with false and not dereferenced.
    EXPECT_FALSE(android::fillSubAlgoRows(nullptr));

    // The once-only build: a failed fill leaves it unbuilt, the next call builds, later ones
    // return at once without filling again.
    std::unique_ptr<SubAlgoInfo[]> once(new SubAlgoInfo[kSubAlgoRowCount]);
    // The once-only build takes its rows, lock and flag from the caller. With its own set the test
    // can go through the unbuilt state, whatever has happened to the shared table.
    std::mutex lock;
    std::atomic<bool> ready{false};
    {
        LogMasksOn masks;
        LogCapture log;
        allocfault::failNth(allocations / 2);
        EXPECT_FALSE(android::buildSubAlgoRowsOnce(once.get(), lock, ready));
        allocfault::failNth(0);
        // The flag has to stay false after a failure; if it were set, the next call would return
        // at once and leave the rows empty for good.
        EXPECT_FALSE(ready.load());
        EXPECT_TRUE(allEmpty(once.get()));
        EXPECT_EQ(linesAt(log.take(), "ERROR", "sub-algorithm table: out of memory, nothing built"), 1u);
    }
    EXPECT_TRUE(android::buildSubAlgoRowsOnce(once.get(), lock, ready));
    EXPECT_TRUE(ready.load());
    for (int i = 0; i < kSubAlgoRowCount; ++i) {
        EXPECT_EQ(once[i].subAlgo, global[i].subAlgo) << i;
        EXPECT_EQ(once[i].algoName, global[i].algoName) << i;
    }
    allocfault::resetCount();
    EXPECT_TRUE(android::buildSubAlgoRowsOnce(once.get(), lock, ready));
    // No allocations at all shows that the third call took the early return, since a refill would
    // need at least one for each dependency list.
    EXPECT_EQ(allocfault::count(), 0);
    // try_lock succeeds only when the mutex is free, so a path that returned while holding it
    // would show up here. The unlock that follows matters as well, because a mutex must not be
    // destroyed while locked.
    EXPECT_TRUE(lock.try_lock());  // no exit keeps it
    lock.unlock();
}

}  // namespace
