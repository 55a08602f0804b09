// Project 51327's rear-normal tables, row for row, against tests/fixtures/decision/tables_51327.txt
// (name, state, steps with process type and flag, dependencies, data entry), and the graph of
// every scene with and without its group-photo records; where a closing group is placed.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "DizCapDecision51327.h"
#include "DizRearNormalTables51327.h"

namespace tables51327 {

using diz51327::BokehScene;
using diz51327::FrontClosing;
using diz51327::FrontScene;
using diz51327::RearClosing;
using diz51327::RearScene;
using dizstage::StageSpec;
using dizstage::TableSpec;

// The output is compared as plain text, so separators and spacing are part of the fixture format.
// Empty lists still print their bar: a row named x with state 1, no steps, no dependencies and no
// data entry comes out as "x | 1 | | | -".
void renderRows(std::ostringstream& out, const std::string& label, const TableSpec& t) {
    out << "== " << label << " (" << t.size << ")\n";
    for (size_t i = 0; i < t.size; ++i) {
        const StageSpec& r = t.rows[i];
        out << r.name << " | " << int(r.state) << " |";
        // The cast to int prints func as a number whatever its declared type. A set flag adds ":f"
        // and a clear one adds nothing, so a step with func 2 and the flag set ends in ":f" after
        // its process type.
        for (const dizstage::StepSpec& s : r.steps)
            out << ' ' << s.sub << ':' << int(s.func) << ':' << s.processType << (s.flag ? ":f" : "");
        out << " |";
        for (const char* d : r.deps) out << ' ' << d;
        out << " | ";
        // A dataType of 0 stands for a row without a data entry. It prints as a single dash, and
        // evType and count are not rendered for it.
        if (r.data.dataType == 0) {
            out << '-';
        } else {
            out << int(r.data.dataType) << ',' << int(r.data.evType) << ',';
            // A count taken from the number of frames has no fixed value in the table, so the
            // letter n takes the place of the number.
            if (r.data.countOf == dizstage::kCountFrames) {
                out << 'n';
            } else {
                out << r.data.count;
            }
        }
        out << '\n';
    }
}

// Both the rendering and the graph test walk this list. Its order sets the order of the sections
// in the fixture, so moving an entry changes the rendered text, and a scene left out of the list
// is checked by neither test.
const std::pair<const char*, RearScene> kScenes[] = {
    {"HybridRawFrRectify", RearScene::HybridRawFrRectify}, {"HybridRawFr", RearScene::HybridRawFr},
    {"HybridRaw", RearScene::HybridRaw},                   {"TurboHdrEarlyFr", RearScene::TurboHdrEarlyFr},
    {"TurboHdrFr", RearScene::TurboHdrFr},                 {"TurboHdr", RearScene::TurboHdr},
    {"MfnrFr", RearScene::MfnrFr},                         {"Mfnr", RearScene::Mfnr},
    {"Edof", RearScene::Edof},                             {"Serial", RearScene::Serial},
    {"SingleFr", RearScene::SingleFr},                     {"Single", RearScene::Single},
};

const std::pair<const char*, FrontScene> kFrontScenes[] = {{"Mfnr", FrontScene::Mfnr},
                                                           {"TurboHdr", FrontScene::TurboHdr},
                                                           {"HybridRaw", FrontScene::HybridRaw},
                                                           {"Single", FrontScene::Single},
                                                           {"Serial", FrontScene::Serial}};

// Used for the rendering and for the bokeh part of the graph test. As with the other scene lists,
// the order here is the section order of the fixture.
const std::pair<const char*, BokehScene> kBokehScenes[] = {
    {"TurboRaw", BokehScene::TurboRaw},     {"HybridRaw", BokehScene::HybridRaw},       {"HybridRawFr", BokehScene::HybridRawFr},
    {"Chdr", BokehScene::Chdr},             {"TurboHdr", BokehScene::TurboHdr},         {"StagedMfnr", BokehScene::StagedMfnr},
    {"StagedMfnrFr", BokehScene::StagedMfnrFr}, {"BasicMfnr", BokehScene::BasicMfnr}, {"Default", BokehScene::Default}};

// Builds one string whose sections follow the order of the calls below. The fixture must have the
// same sections in the same order, so a new table needs its section at the matching place in the
// file.
std::string renderAll51327() {
    std::ostringstream out;
    for (const auto& [name, s] : kScenes) renderRows(out, std::string("rear normal ") + name, diz51327::rearNormalTable(s));
    // The braced list works in the loop because every element deduces to the same pair type: the
    // names decay to const char* despite their different lengths.
    for (const auto& [name, s] : {std::pair{"HybridRawFrRectify", RearScene::HybridRawFrRectify},
                                  std::pair{"HybridRawFr", RearScene::HybridRawFr}, std::pair{"HybridRaw", RearScene::HybridRaw},
                                  std::pair{"Mfnr", RearScene::Mfnr}})
        renderRows(out, std::string("rear normal group records ") + name, diz51327::rearGroupRecords(s));
    renderRows(out, "group photo stages", diz51327::groupPhotoStages());
    // For a closing group the table alone goes into the text. Its row and slot, which say where
    // the dependency on the preceding stage is written, are used by the placement test at the end
    // of the file.
    const std::pair<const char*, RearClosing> closing[] = {{"BasicTone", RearClosing::BasicTone},
                                                           {"FilterUltraHdr", RearClosing::FilterUltraHdr},
                                                           {"HdrTransform", RearClosing::HdrTransform},
                                                           {"PostProcess", RearClosing::PostProcess}};
    for (const auto& [name, g] : closing) renderRows(out, std::string("rear normal closing ") + name, diz51327::rearClosingGroup(g).table);
    for (const auto& [name, s] : kFrontScenes) renderRows(out, std::string("front normal ") + name, diz51327::frontNormalTable(s));
    renderRows(out, "front normal group records Mfnr", diz51327::frontGroupRecords(FrontScene::Mfnr));
    renderRows(out, "front normal group records HybridRaw", diz51327::frontGroupRecords(FrontScene::HybridRaw));
    const std::pair<const char*, FrontClosing> frontClosing[] = {{"FilterUltraHdr", FrontClosing::FilterUltraHdr},
                                                                 {"HdrTransform", FrontClosing::HdrTransform},
                                                                 {"BasicToneIpe", FrontClosing::BasicToneIpe},
                                                                 {"BasicTone", FrontClosing::BasicTone},
                                                                 {"PostProcess", FrontClosing::PostProcess}};
    for (const auto& [name, g] : frontClosing)
        renderRows(out, std::string("front normal closing ") + name, diz51327::frontClosingGroup(g).table);
    for (const auto& [name, s] : kBokehScenes) renderRows(out, std::string("rear bokeh ") + name, diz51327::rearBokehTable(s));
    renderRows(out, "rear bokeh SerialNotify", diz51327::serialNotifyRecord());
    // The rear bokeh closing sections come from frontClosingGroup, the same source as the front
    // normal closing sections above. A change to one of these three groups therefore shows up
    // twice in the rendering, and both places in the fixture have to follow.
    for (const auto& [name, g] : {std::pair{"HdrTransform", FrontClosing::HdrTransform},
                                  std::pair{"BasicToneIpe", FrontClosing::BasicToneIpe},
                                  std::pair{"PostProcess", FrontClosing::PostProcess}})
        renderRows(out, std::string("rear bokeh closing ") + name, diz51327::frontClosingGroup(g).table);
    return out.str();
}

TEST(Tables51327, EveryRowAsRecorded) {
    std::ifstream in(std::string(QUORVEL_SOURCE_DIR) + "/tests/fixtures/decision/tables_51327.txt");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. A file that cannot be opened yields an empty string here, not an error.
    const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Catches a missing or empty fixture and ends the test before the comparison.
    ASSERT_FALSE(expected.empty());
    const std::string actual = renderAll51327();
    // The strings are compared by hand so that a mismatch reports one line and a path, not two
    // whole renderings. The written file can be diffed against the fixture.
    if (actual != expected) {
        const std::string path = testing::TempDir() + "tables_51327.actual";
        // The temporary stream is destroyed at the end of this statement, so the file is flushed
        // and closed before the failure names it.
        std::ofstream(path) << actual;
        ADD_FAILURE() << "the tables differ from the fixture; rendering written to " << path;
    }
}

// A scene as the builder lists it: the group stages in front and the records replaced by name.
struct SceneGraph {
    // Keeps list order and keeps duplicates; graphProblem finds a repeated name by comparing this
    // length with the size of a set.
    std::vector<std::string> names;
    // Keyed by stage name, with an entry for each stage in names, empty if it waits for nothing.
    // The cycle search relies on that when it looks names up with at().
    std::map<std::string, std::vector<std::string>> deps;
    // Names of the rows whose state is 1, to be compared with the rows that have no dependencies.
    std::set<std::string> ready;
};

// Order matters: the scene's rows must be in deps before the records are applied, or add would
// overwrite the replacements.
SceneGraph graphOf(const TableSpec& t, bool group, const TableSpec& records) {
    SceneGraph g;
    auto add = [&](const StageSpec& r) {
        g.names.push_back(r.name);
        g.deps[r.name].assign(r.deps.begin(), r.deps.end());
        if (r.state == 1) g.ready.insert(r.name);
    };
    if (group) {
        const TableSpec stages = diz51327::groupPhotoStages();
        for (size_t i = 0; i < stages.size; ++i) add(stages.rows[i]);
    }
    for (size_t i = 0; i < t.size; ++i) add(t.rows[i]);
    if (group) {
        // A record replaces the whole dependency list and leaves the ready set alone, because the
        // state still comes from the scene's row. If a stage with state 1 and no dependencies got
        // a record that waits for copyGroupFrame, it would stay in ready with a non-empty list and
        // fail the ready check.
        for (size_t i = 0; i < records.size; ++i) g.deps[records.rows[i].name].assign(records.rows[i].deps.begin(), records.rows[i].deps.end());
    }
    return g;
}

// Returns the first problem found as text, or an empty string for a sound graph, so a failing
// EXPECT_EQ prints the reason. Duplicates are checked first because deps is keyed by name and
// would hold just the last of two equal rows.
std::string graphProblem(const SceneGraph& g) {
    std::set<std::string> known(g.names.begin(), g.names.end());
    if (known.size() != g.names.size()) return "duplicate stage name";
    for (const auto& [name, deps] : g.deps) {
        // The name endCaptureParallelProc is accepted although it need not be a stage of the list;
        // other names must be in it.
        for (const std::string& d : deps)
            if (d != "endCaptureParallelProc" && known.count(d) == 0) return name + " waits for unknown " + d;
    }
    // Depth-first search for a cycle.
    std::map<std::string, int> mark;
    // Marks are 0 for unvisited, 1 for on the current path and 2 for finished. If a waits for b
    // and b waits for a, the search marks a, then b, meets a again with mark 1 and reports "cycle
    // through a". It is a std::function so that the lambda can call itself by name.
    std::function<bool(const std::string&)> cyclic = [&](const std::string& n) {
        if (mark[n] == 1) return true;
        if (mark[n] == 2) return false;
        mark[n] = 1;
        // The test against known comes before the recursive call, since a name outside the list
        // has no deps entry and at() would throw for it.
        for (const std::string& d : g.deps.at(n))
            if (known.count(d) != 0 && cyclic(d)) return true;
        // Without this mark, two stages that wait for the same third one would look like a cycle
        // on the second visit.
        mark[n] = 2;
        return false;
    };
    // The search starts from every stage, because one start reaches just the stages it waits for,
    // directly or through others.
    for (const std::string& n : g.names)
        if (cyclic(n)) return "cycle through " + n;
    return "";
}

// The group stages come first and nothing waits for procGroupFrame.
void expectGroupShape(const SceneGraph& g, const std::string& label) {
    // The fixed indexes need the group stages at the front, so call this for graphs built with
    // group set to true.
    EXPECT_EQ(g.names[0], "copyGroupFrame") << label;
    EXPECT_EQ(g.names[1], "procGroupFrame") << label;
    for (const auto& [name, deps] : g.deps)
        EXPECT_EQ(std::count(deps.begin(), deps.end(), "procGroupFrame"), 0) << label << " " << name;
}

TEST(Tables51327, ScenesAreGraphsWithTheirReadyStages) {
    for (const auto& [label, scene] : kScenes) {
        const TableSpec t = diz51327::rearNormalTable(scene);
        const TableSpec records = diz51327::rearGroupRecords(scene);
        for (bool group : {false, true}) {
            // An empty record table means the scene has no group variant to check.
            if (group && records.size == 0) continue;
            const SceneGraph g = graphOf(t, group, records);
            EXPECT_EQ(graphProblem(g), "") << label << (group ? " group" : "");
            // Ready exactly where nothing is waited for; the single frame's faceinfoinit alone stays 0.
            for (const std::string& n : g.names) {
                const bool free = g.deps.at(n).empty();
                const bool exception = scene == RearScene::Single && n == "faceinfoinit";
                // The comparison works both ways: a stage with no dependencies but another state
                // fails, and so does a stage with state 1 that still waits for something.
                EXPECT_EQ(g.ready.count(n) != 0, free && !exception) << label << " " << n;
            }
            if (group) expectGroupShape(g, label);
        }
    }
    for (const auto& [label, scene] : kFrontScenes) {
        const TableSpec t = diz51327::frontNormalTable(scene);
        const TableSpec records = diz51327::frontGroupRecords(scene);
        for (bool group : {false, true}) {
            if (group && records.size == 0) continue;
            const SceneGraph g = graphOf(t, group, records);
            EXPECT_EQ(graphProblem(g), "") << label << (group ? " group" : "");
            for (const std::string& n : g.names) EXPECT_EQ(g.ready.count(n) != 0, g.deps.at(n).empty()) << label << " " << n;
            if (group) expectGroupShape(g, label);
        }
    }
    // Bokeh tables may also wait for the closing hdrTransformInit.
    for (const auto& [label, scene] : kBokehScenes) {
        // With group false the record table is not read, so an empty one with a null pointer is
        // enough.
        SceneGraph g = graphOf(diz51327::rearBokehTable(scene), false, {nullptr, 0});
        // The name is removed before both checks. It then does not count as unknown, and a stage
        // that waits for nothing else counts as free and must have state 1.
        for (auto& [name, deps] : g.deps) deps.erase(std::remove(deps.begin(), deps.end(), "hdrTransformInit"), deps.end());
        EXPECT_EQ(graphProblem(g), "") << label;
        for (const std::string& n : g.names) EXPECT_EQ(g.ready.count(n) != 0, g.deps.at(n).empty()) << label << " " << n;
    }
}

}  // namespace tables51327

namespace {

// A closing group placed after the list: the count grows by its table, its row waits for the
// stage before it; a list without room for it is left as it was.
TEST(Closing51327, GroupPlacedOnlyWhereTheListHasRoom) {
    using Proc = DizCapDecisionMode::ProcPipelineC;
    const diz51327::ClosingGroup g = diz51327::rearClosingGroup(diz51327::RearClosing::PostProcess);
    // An ASSERT, because row is used as an index below and a negative one must stop the test.
    ASSERT_GE(g.row, 0);
    // The list is passed as a bare pointer without a length, so it must really have kMaxStages
    // entries.
    std::vector<Proc> list(DizCapDecisionMode::kMaxStages);
    dizstage::setName(list[1].pipelineName, "before");
    // Entries 0 and 1 count as occupied, and entry 1, the last of them, carries the name the group
    // has to wait for.
    int count = 2;
    EXPECT_TRUE(diz51327::placeClosingGroup(g, list.data(), count));
    EXPECT_EQ(count, 2 + static_cast<int>(g.table.size));
    // The group's rows start at index 2, the old count, so its row g.row lands at 2 + g.row.
    EXPECT_STREQ(list[2 + g.row].dependency[g.slot], "before");
    // One entry short of fitting. With a limit of 10 and a table of 3 rows, for example, the count
    // would be 8, leaving 2 free entries for 3 rows.
    int full = DizCapDecisionMode::kMaxStages - static_cast<int>(g.table.size) + 1;
    EXPECT_FALSE(diz51327::placeClosingGroup(g, list.data(), full));
    EXPECT_EQ(full, DizCapDecisionMode::kMaxStages - static_cast<int>(g.table.size) + 1);
}

}  // namespace
