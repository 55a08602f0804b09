/*
 * Converts between stage tables and the fixtures' text notation, and checks a builder's stage list
 * against one assembled from fixture sections. renderTable goes from table to text for tablesDiff,
 * while recordOf goes from text to record for expectMatrix. expectMatrix runs the decision first,
 * then places the row's sections in a fresh array, applies the base removals and common stages in
 * the order the BuilderShape gives, and compares records, counts and log lines. Most checks are
 * non-fatal expectations, so one run can report several mismatches.
 */
#include "ProjectCases.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "DizCapDecisionMode.h"
#include "dizcommon/SubAlgoInfo.h"

namespace dectest {

namespace {

std::string trim(const std::string& s) { return trimText(s); }
std::vector<std::string> split(const std::string& s, char sep) { return splitText(s, sep); }

// U+2212 in UTF-8, three bytes and not the ASCII hyphen. recordOf compares with the same bytes;
// "n-3" typed with a hyphen would reach std::stoi there, which throws.
const char* const kMinus = "\xe2\x88\x92";  // the minus of "n−3"

// The two frame-dependent counts are written as symbols, so the text of a table does not depend on
// a request: dataType 2, evType 0 and kCountFramesLess3 give "2/0/n−3". A dataType of 0 means no
// data dependency and gives an empty cell.
std::string dataText(const dizstage::DataSpec& d) {
    if (d.dataType == 0) return "";
    std::string count = std::to_string(d.count);
    if (d.countOf == dizstage::kCountFrames) count = "n";
    if (d.countOf == dizstage::kCountFramesLess3) count = std::string("n") + kMinus + "3";
    return std::to_string(d.dataType) + "/" + std::to_string(d.evType) + "/" + count;
}

std::string nameOf(const std::string& line) {
    std::string name = split(line, '|').at(0);
    const size_t state = name.find(" (state 1)");
    return state == std::string::npos ? name : name.substr(0, state);
}

// The size test comes first because the subtraction is unsigned and would wrap for a string
// shorter than the tail.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The message of a log line: the text after the location prefix.
std::string message(const LogLine& l) {
    // The mark is four characters long, hence the + 4: "f()  only hdr" gives "only hdr".
    const size_t at = l.text.find("()  ");
    return at == std::string::npos ? l.text : l.text.substr(at + 4);
}

}  // namespace

const std::vector<std::string>& TableFixture::at(const std::string& label) const {
    // EXPECT_NE does not leave the function, so an unknown label still needs something to refer
    // to. Being static, the empty vector outlives the call.
    static const std::vector<std::string> none;
    auto it = sections.find(label);
    EXPECT_NE(it, sections.end()) << "no fixture section " << label;
    return it != sections.end() ? it->second : none;
}

std::string fixturePath(const std::string& name) {
    return std::string(QUORVEL_SOURCE_DIR) + "/tests/fixtures/decision/" + name;
}

TableFixture readTableFixture(const std::string& file) {
    std::ifstream in(fixturePath(file));
    EXPECT_TRUE(in.good()) << file;
    TableFixture f;
    std::string line;
    // Points into f.labels, whose strings may move on push_back, so it is taken anew after each
    // push. While it is null, lines above the first header are dropped.
    std::string* label = nullptr;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("== ", 0) == 0) {
            // The last " (" starts a tail that is not part of the label: "== serial (3)" has it at
            // 9, and substr(3, 6) gives "serial". Without a tail, npos - 3 still exceeds the line
            // length and the rest of the line is taken.
            const size_t open = line.rfind(" (");
            f.labels.push_back(line.substr(3, open - 3));
            label = &f.labels.back();
            // Indexing creates the section, so a header without records is an empty section and
            // not a missing one.
            f.sections[*label];
            continue;
        }
        if (label != nullptr) f.sections[*label].push_back(line);
    }
    return f;
}

std::vector<std::string> renderTable(const dizstage::TableSpec& table) {
    std::vector<std::string> out;
    for (size_t i = 0; i < table.size; ++i) {
        const dizstage::StageSpec& r = table.rows[i];
        std::string steps, deps;
        for (const dizstage::StepSpec& s : r.steps) {
            if (!steps.empty()) steps += ", ";
            steps += std::to_string(s.sub) + "." + std::to_string(s.func);
            // A process type of 0 is left out, and recordOf reads a missing third number as 0, so
            // "7.2" and "7.2.1" both survive the round trip.
            if (s.processType != 0) steps += "." + std::to_string(s.processType);
        }
        for (const char* d : r.deps) deps += (deps.empty() ? "" : ", ") + std::string(d);
        out.push_back(trim(std::string(r.name) + (r.state == 1 ? " (state 1)" : "") + " | " + steps + " | " +
                           (deps.empty() ? "-" : deps) + " | " + dataText(r.data)));
    }
    return out;
}

std::string tablesDiff(const TableFixture& fixture, const std::vector<std::pair<std::string, dizstage::TableSpec>>& tables) {
    std::string out;
    std::set<std::string> seen;
    for (const auto& [label, table] : tables) {
        seen.insert(label);
        auto it = fixture.sections.find(label);
        if (it == fixture.sections.end()) {
            out += "no section " + label + "\n";
            continue;
        }
        const std::vector<std::string> actual = renderTable(table);
        const std::vector<std::string>& expected = it->second;
        // Runs to the longer of the two lists, so a surplus or missing record shows up against
        // "(none)". Records are numbered from 1 in the output.
        for (size_t i = 0; i < std::max(actual.size(), expected.size()); ++i) {
            const std::string e = i < expected.size() ? expected[i] : "(none)";
            const std::string a = i < actual.size() ? actual[i] : "(none)";
            if (e != a) out += label + " #" + std::to_string(i + 1) + "\n  expected: " + e + "\n    actual: " + a + "\n";
        }
    }
    for (const std::string& label : fixture.labels)
        if (seen.count(label) == 0) out += "section " + label + " has no table\n";
    return out;
}

ProcPipelineC recordOf(const std::string& line, int frameNum) {
    const std::vector<std::string> cells = split(line, '|');
    ProcPipelineC r;
    // Zeroing the record first gives the steps and dependencies not filled below their empty
    // value; listProblem stops at the first step whose subAlgo is 0. It also leaves the terminator
    // behind names copied with kNameLen - 1.
    std::memset(static_cast<void*>(&r), 0, sizeof(r));
    std::strncpy(r.pipelineName, nameOf(line).c_str(), ProcPipelineC::kNameLen - 1);
    r.state = cells.at(0).find("(state 1)") != std::string::npos ? 1 : 0;
    int i = 0;
    for (const std::string& s : split(cells.at(1), ',')) {
        const std::vector<std::string> f = split(s, '.');
        r.procAlgoList[i].subAlgo = static_cast<SubAlgoType>(std::stoi(f.at(0)));
        r.procAlgoList[i].funcType = static_cast<AlgoFuncType>(std::stoi(f.at(1)));
        r.procAlgoList[i++].processType = f.size() > 2 ? std::stoi(f[2]) : 0;
    }
    int d = 0;
    if (cells.at(2) != "-")
        for (const std::string& dep : split(cells.at(2), ',')) std::strncpy(r.dependency[d++], dep.c_str(), ProcPipelineC::kNameLen - 1);
    if (cells.size() > 3 && !cells[3].empty()) {
        const std::vector<std::string> f = split(cells[3], '/');
        int count = 0;
        // The symbols become numbers for this request: with frameNum 5, "n" gives 5 and "n−3"
        // gives 2. Nothing is clamped, so "n−3" with one frame gives -2.
        if (f.at(2) == "n") count = frameNum;
        else if (f[2] == std::string("n") + kMinus + "3") count = frameNum - 3;
        else count = std::stoi(f[2]);
        r.dataDependency.dependencyNum = 1;
        r.dataDependency.data[0] = {std::stoi(f.at(0)), std::stoi(f.at(1)), count};
    }
    return r;
}

std::string listProblem(const ProcPipelineC* records, int count, const std::set<std::string>& passedOn) {
    // Checked before anything else, since count bounds the indexing of records below.
    if (count < 0 || count > ProcPipelineC::kMaxStages) return "count " + std::to_string(count);
    std::map<std::string, int> index;
    for (int i = 0; i < count; ++i) {
        // memchr looks for the terminator within the field, so the name can be used as a C string
        // from here on.
        if (memchr(records[i].pipelineName, 0, ProcPipelineC::kNameLen) == nullptr) return "unterminated name at " + std::to_string(i);
        if (!index.emplace(records[i].pipelineName, i).second) return std::string("duplicate ") + records[i].pipelineName;
    }
    for (int i = count; i < ProcPipelineC::kMaxStages; ++i)
        if (!isZero(records[i])) return "record " + std::to_string(i) + " past the count is not empty";
    for (int i = 0; i < count; ++i) {
        const ProcPipelineC& r = records[i];
        for (const std::string& d : deps(r))
            if (d != "endCaptureParallelProc" && index.count(d) == 0 && passedOn.count(d) == 0)
                return std::string(r.pipelineName) + " waits for " + d;
        for (const auto& s : r.procAlgoList) {
            if (s.subAlgo == 0) break;
            if (getSubAlgoInfoById(s.subAlgo) == nullptr) return std::string(r.pipelineName) + ": no row " + std::to_string(s.subAlgo);
        }
    }
    // Depth-first search over the dependencies: 0 is unvisited, 1 is on the current path, 2 is
    // finished.
    std::vector<int> colour(static_cast<size_t>(count), 0);
    std::function<bool(int)> acyclic = [&](int i) {
        colour[static_cast<size_t>(i)] = 1;
        for (const std::string& d : deps(records[i])) {
            auto it = index.find(d);
            if (it == index.end()) continue;
            const int c = colour[static_cast<size_t>(it->second)];
            // Meeting a stage of colour 1 closes a cycle: if A waits for B and B for A, A and B
            // are both 1 when B looks at A. A stage that waits for itself is caught the same way.
            // Names outside the list were skipped above, as they have no record to follow.
            if (c == 1 || (c == 0 && !acyclic(it->second))) return false;
        }
        colour[static_cast<size_t>(i)] = 2;
        return true;
    };
    // The name reported is the stage the search started from, which may lead into the cycle
    // without being part of it.
    for (int i = 0; i < count; ++i)
        if (colour[static_cast<size_t>(i)] == 0 && !acyclic(i)) return std::string("cycle through ") + records[i].pipelineName;
    return "";
}

// Compares the error lines as an ordered list, so a missing, extra or swapped removal failure
// fails the path. A nonzero status must go with the "update pipeline error !" line, and the list
// must not be empty even then.
void expectPathResults(DizCaptureDecision& d, const std::vector<PathResult>& paths) {
    for (size_t n = 0; n < paths.size(); ++n) {
        const PathResult& p = paths[n];
        auto r = runRear(d, p.c);
        std::vector<std::string> expected, actual;
        for (const std::string& e : p.errors)
            expected.push_back(e.find(' ') != std::string::npos ? e : "remove " + e + " pipeline failed !!!, ret: -1 ");
        for (const LogLine& l : r->lines)
            if (l.priority == ANDROID_LOG_ERROR && l.text.find(" failed !!!, ret: ") != std::string::npos) actual.push_back(message(l));
        EXPECT_EQ(actual, expected) << "path " << n;
        EXPECT_EQ(r->logged("update pipeline error !", ANDROID_LOG_ERROR), p.status != 0) << "path " << n;
        EXPECT_GT(r->count, 0) << "path " << n;
    }
}

std::vector<AlgoType> withAll(std::vector<AlgoType> algos) {
    for (AlgoType t : everyRemovable()) algos.push_back(t);
    algos.push_back(DIZ_ALGO_MASK_REFINE);
    return algos;
}

// The expected list is built with the base class's own operations, so this checks which stages a
// builder places and removes, and in what order, and not the operations themselves.
void expectMatrix(DizCaptureDecision& d, const TableFixture& fixture, const BuilderShape& shape,
                  const std::vector<MatrixRow>& rows) {
    for (size_t n = 0; n < rows.size(); ++n) {
        const MatrixRow& row = rows[n];
        const RearCase& c = row.c;
        const std::string where = "row " + std::to_string(n) + " (" + row.line + ")";
        auto actual = runRear(d, c);

        // The list the row expects: its sections, then the base operations in the builder's order.
        LogCapture quiet;
        StageArray e;
        for (const std::string& section : row.sections) {
            const std::string label = section[0] == '/' ? section.substr(1) : shape.prefix + section;
            for (const std::string& line : fixture.at(label)) {
                ProcPipelineC record = recordOf(line, c.frameNum);
                // A replacing record takes the slot of the record with its name, so order and
                // count stay as they were. The replaced section must therefore follow the one that
                // placed the names; otherwise the assertion ends the whole matrix.
                if (endsWith(label, ": replaced")) {
                    const ProcPipelineC* old = e.find(record.pipelineName);
                    ASSERT_NE(old, nullptr) << where << " " << record.pipelineName;
                    e.records[static_cast<size_t>(old - e.records.data())] = record;
                } else {
                    e.records[static_cast<size_t>(e.count++)] = record;
                }
            }
        }
        // Taken before the removals and common stages change the count, as this is the number the
        // placed-count lines carry.
        const int placed = e.count;
        DizCapDecisionMode base;
        auto req = requestFor(c);
        const auto& algos = c.algos;
        auto on = [&](AlgoType t) { return std::find(algos.begin(), algos.end(), t) != algos.end(); };
        // Three conditions together: groupPhoto(1.49f) and groupPhoto(1.5f, 0) both leave this
        // false, groupPhoto(1.5f) makes it true.
        const bool group = c.group && c.groupSupport != 0 && c.groupVersion >= 1.5f;
        int status = 0;
        std::vector<std::string> failures;
        std::map<std::string, int> removalLines;  // per checked line, the removals that log it
        // Starting at 0 makes the later check also demand that a block which stays logs no removal
        // line.
        for (const TestBlock& b : shape.blocks)
            if (!b.line.empty()) removalLines[b.line] = 0;
        auto removals = [&] {
            for (const TestBlock& b : shape.blocks) {
                if (c.burst || (b.keptInGroupPhoto && group) || std::any_of(b.whenOff.begin(), b.whenOff.end(), on)) continue;
                if (!b.line.empty()) ++removalLines[b.line];
                for (const std::string& stage : b.stages) {
                    // Each removal overwrites status, so the last one run decides it: a failure
                    // followed by a success ends at 0, though the failure's error line is still
                    // expected.
                    status = shape.firstStepOnly ? base.removeAlgo(stage, 0, e.data(), e.count)
                                                 : base.removePipeline(stage, e.data(), e.count);
                    if (status == -1) {
                        const std::string name = b.failName.empty() ? stage : b.failName;
                        failures.push_back("remove " + name + (shape.firstStepOnly ? " algo" : " pipeline") + " failed !!!, ret: -1 ");
                    }
                }
            }
        };
        if (row.tail == Tail::kFull) {
            // These stages go in before the removals and the common stages, and the count grows
            // only when the call reports that it added one.
            if (shape.addsDefinite && !c.burst) {
                if (on(DIZ_ALGO_PF_V1) && base.addDefinitePipeline(e.data(), req.get(), e.count, static_cast<SubAlgoType>(1055))) ++e.count;
                if (on(DIZ_ALGO_TEXT_ENHANCE) && base.addDefinitePipeline(e.data(), req.get(), e.count, static_cast<SubAlgoType>(1066)))
                    ++e.count;
            }
            if (!shape.removalsAfterCommon) removals();
            base.addCommonPipelines(e.data(), req.get(), e.count);
            // Sets the third dependency of the last record once the common stages are in. With
            // removalsAfterCommon this happens before the removals, so they work on a list that
            // already has it.
            if (row.mask) dizstage::setName(e.records[static_cast<size_t>(e.count - 1)].dependency[2], "maskrefine");
            if (shape.removalsAfterCommon) removals();
        } else if (row.tail == Tail::kCommonOnly) {
            base.addCommonPipelines(e.data(), req.get(), e.count);
        }

        bool scene = false;
        for (const LogLine& l : actual->lines) scene = scene || message(l) == row.line;
        EXPECT_TRUE(scene) << where;
        if (shape.lines) {
            // Each text is checked for presence or absence as the pair says, against whole
            // messages.
            for (const auto& [text, logged] : shape.lines(row)) {
                bool seen = false;
                for (const LogLine& l : actual->lines) seen = seen || message(l) == text;
                EXPECT_EQ(seen, logged) << where << ": " << text;
            }
        }
        for (const auto& [text, times] : removalLines) {
            int seen = 0;
            for (const LogLine& l : actual->lines) seen += message(l) == text;
            EXPECT_EQ(seen, times) << where << ": " << text;
        }
        EXPECT_EQ(actual->count, e.count) << where;
        if (shape.logsTotal)
            EXPECT_EQ(linesAt(actual->lines, "INFO", "total pipelineNum: " + std::to_string(e.count)), 1u) << where;
        if (shape.logsPlaced || shape.logsPlacedAlone)
            EXPECT_GE(linesAt(actual->lines, "INFO", "algo pipelineNum: " + std::to_string(placed)), 1u) << where;
        if (shape.logsPlaced) {
            EXPECT_EQ(linesAt(actual->lines, "INFO", "before remove and add common pipelineNum: " + std::to_string(placed)),
                      row.tail == Tail::kSerialAlone ? 0u : 1u)
                << where;
        }
        EXPECT_EQ(stageListDiff(std::vector<ProcPipelineC>(e.records.begin(), e.records.begin() + e.count), actual->stages.data(),
                                actual->count),
                  "")
            << where;
        EXPECT_EQ(actual->logged("update pipeline error !", ANDROID_LOG_ERROR), status != 0) << where;
        std::vector<std::string> errors;
        for (const LogLine& l : actual->lines)
            if (l.priority == ANDROID_LOG_ERROR && l.text.find(" failed !!!, ret: ") != std::string::npos) errors.push_back(message(l));
        EXPECT_EQ(errors, failures) << where;
        EXPECT_EQ(listProblem(actual->stages.data(), actual->count, shape.passedOn), "") << where;
        if (!shape.flagSection.empty()) {
            // The flag is tested both ways: it must appear as "key=1;" when the row takes the
            // section and must be absent when it does not.
            const bool taken = std::find(row.sections.begin(), row.sections.end(), shape.flagSection) != row.sections.end();
            EXPECT_EQ(actual->params.find(shape.flagKey + "=1;") != std::string::npos, taken) << where << " " << shape.flagKey;
        }
    }
}

}  // namespace dectest
