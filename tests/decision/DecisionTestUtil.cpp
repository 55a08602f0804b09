/*
 * Checks and compares lists of capture stages for the decision tests. One path turns a text
 * fixture into zeroed records and reports where a built list departs from them; the other inspects
 * a built list on its own for broken names, waits and steps. Both report through a string that is
 * empty when nothing is wrong, so a test can print the result as its failure message. The checker
 * stops at the first problem, while the comparison goes through the whole of both lists.
 */
#include "DecisionTestUtil.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "dizcommon/SubAlgoInfo.h"

namespace dectest {

std::string trimText(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    // The carriage return is cut only at the end, so fixture lines with CRLF endings parse like
    // those with LF.
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

std::vector<std::string> splitText(const std::string& s, char sep) {
    // Empty pieces between separators are kept, but a trailing separator adds none: "a||b" gives
    // three pieces, "a|b|" only two. A fixture row with no data therefore needs "-" in its last
    // column to reach five.
    std::vector<std::string> out;
    std::stringstream in(s);
    std::string item;
    while (std::getline(in, item, sep)) out.push_back(trimText(item));
    return out;
}

namespace {

std::string trim(const std::string& s) { return trimText(s); }
std::vector<std::string> split(const std::string& s, char sep) { return splitText(s, sep); }

std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream in(s);
    std::string w;
    while (in >> w)
        if (w != "-") out.push_back(w);
    return out;
}

std::string stageText(const ProcPipelineC& r) {
    std::string t = std::string(r.pipelineName) + " | " + std::to_string(r.state) + " |";
    for (const auto& s : r.procAlgoList) {
        // A zero subAlgo ends the step list, so whatever follows it stays out of the text.
        if (s.subAlgo == 0) break;
        t += " " + std::to_string(s.subAlgo) + "/" + std::to_string(s.funcType) + "/" + std::to_string(s.processType);
    }
    t += " |";
    for (const std::string& d : deps(r)) t += " " + d;
    t += " |";
    // The cap of 24 bounds the loop even when a record under test carries a larger dependencyNum.
    for (int i = 0; i < r.dataDependency.dependencyNum && i < 24; ++i) {
        const auto& e = r.dataDependency.data[i];
        t += " " + std::to_string(e.dataType) + "," + std::to_string(e.evType) + "," + std::to_string(e.count);
    }
    return t;
}

}  // namespace

std::string stageListProblem(const ProcPipelineC* records, int count, bool absentWaitsMet) {
    if (count < 0 || count > ProcPipelineC::kMaxStages) return "count " + std::to_string(count);
    std::map<std::string, int> index;
    for (int i = 0; i < count; ++i) {
        const ProcPipelineC& r = records[i];
        // Must come before the name is used as a C string, which would otherwise read on past the
        // field.
        if (memchr(r.pipelineName, 0, ProcPipelineC::kNameLen) == nullptr) return "unterminated name at " + std::to_string(i);
        if (!index.emplace(r.pipelineName, i).second) return std::string("duplicate ") + r.pipelineName;
    }
    // Reads up to kMaxStages records whatever the count, so the caller must pass a full array.
    for (int i = count; i < ProcPipelineC::kMaxStages; ++i)
        if (!isZero(records[i])) return "record " + std::to_string(i) + " past the count is not empty";
    // Starts only once every name is indexed, so a stage may wait for one that stands later in the
    // list.
    for (int i = 0; i < count; ++i) {
        const ProcPipelineC& r = records[i];
        for (const std::string& d : deps(r)) {
            // endCaptureParallelProc is accepted as a wait even when no stage has that name.
            if (!absentWaitsMet && d != "endCaptureParallelProc" && index.count(d) == 0) return std::string(r.pipelineName) + " waits for unknown " + d;
        }
        for (const auto& s : r.procAlgoList) {
            if (s.subAlgo == 0) break;
            android::SubAlgoInfo* row = getSubAlgoInfoById(s.subAlgo);
            if (row == nullptr) return std::string(r.pipelineName) + ": no row " + std::to_string(s.subAlgo);
            if (row->func(s.funcType) == nullptr)
                return std::string(r.pipelineName) + ": row " + std::to_string(s.subAlgo) + " has no function " +
                       std::to_string(s.funcType);
        }
    }
    // Cycle: depth-first colouring.
    std::vector<int> colour(static_cast<size_t>(count), 0);
    std::string cycle;
    // Colour 0 is unvisited, 1 is on the current path, 2 is finished. Meeting a 1 closes a loop:
    // if A waits for B and B for A, visiting A colours it 1, then B finds A still 1 and the result
    // is "cycle B -> A".
    std::function<bool(int)> visit = [&](int i) {
        colour[static_cast<size_t>(i)] = 1;
        for (const std::string& d : deps(records[i])) {
            auto it = index.find(d);
            // Waits without a stage have no edges to follow; whether they are allowed was settled
            // above.
            if (it == index.end()) continue;
            const int j = it->second;
            if (colour[static_cast<size_t>(j)] == 1) {
                cycle = std::string(records[i].pipelineName) + " -> " + d;
                return false;
            }
            if (colour[static_cast<size_t>(j)] == 0 && !visit(j)) return false;
        }
        colour[static_cast<size_t>(i)] = 2;
        return true;
    };
    for (int i = 0; i < count; ++i)
        if (colour[static_cast<size_t>(i)] == 0 && !visit(i)) return "cycle " + cycle;
    return "";
}

std::vector<ProcPipelineC> readStageFixture(const std::string& path) {
    std::ifstream in(path);
    // A missing file records a test failure and yields an empty list instead of ending the test.
    EXPECT_TRUE(in.good()) << path;
    std::vector<ProcPipelineC> out;
    std::string line;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> cols = split(line, '|');
        EXPECT_EQ(cols.size(), 5u) << line;
        if (cols.size() != 5) continue;
        ProcPipelineC r;
        // Clears padding and unused slots too, since stageListDiff compares whole records byte by
        // byte.
        std::memset(static_cast<void*>(&r), 0, sizeof(r));
        std::strncpy(r.pipelineName, cols[0].c_str(), ProcPipelineC::kNameLen - 1);
        r.state = std::stoi(cols[1]);
        int i = 0;
        for (const std::string& s : words(cols[2])) {
            const std::vector<std::string> f = split(s, '/');
            r.procAlgoList[i].subAlgo = static_cast<SubAlgoType>(std::stoi(f.at(0)));
            r.procAlgoList[i].funcType = static_cast<AlgoFuncType>(std::stoi(f.at(1)));
            // The third number is optional: "7/2" reads as sub 7, func 2, process 0.
            r.procAlgoList[i].processType = f.size() > 2 ? std::stoi(f[2]) : 0;
            ++i;
        }
        int d = 0;
        for (const std::string& dep : words(cols[3])) std::strncpy(r.dependency[d++], dep.c_str(), ProcPipelineC::kNameLen - 1);
        const std::vector<std::string> data = words(cols[4]);
        r.dataDependency.dependencyNum = static_cast<int32_t>(data.size());
        for (size_t k = 0; k < data.size(); ++k) {
            const std::vector<std::string> f = split(data[k], ',');
            r.dataDependency.data[k] = {std::stoi(f.at(0)), std::stoi(f.at(1)), std::stoi(f.at(2))};
        }
        out.push_back(r);
    }
    return out;
}

std::string stageListDiff(const std::vector<ProcPipelineC>& expected, const ProcPipelineC* actual, int count) {
    std::string out;
    // Runs to the longer list's length, so a missing or surplus stage shows as "(none)" on one
    // side.
    const size_t n = std::max(expected.size(), static_cast<size_t>(count));
    for (size_t i = 0; i < n; ++i) {
        const std::string e = i < expected.size() ? stageText(expected[i]) : "(none)";
        const std::string a = i < static_cast<size_t>(count) ? stageText(actual[i]) : "(none)";
        if (e != a) out += "#" + std::to_string(i + 1) + " expected: " + e + "\n#" + std::to_string(i + 1) + "   actual: " + a + "\n";
        else if (i < expected.size() && std::memcmp(&expected[i], &actual[i], sizeof(ProcPipelineC)) != 0)
            out += "#" + std::to_string(i + 1) + " differs in bytes beyond the notation\n";
    }
    return out;
}

}  // namespace dectest
