// Helpers of the tests of projects 53041, 51425, 51516 and 51609: their table fixtures (one
// section per stage table, one line per record: "name[ (state 1)] | steps | dependencies | data"
// with steps "sub.func[.process]" and data "type/ev/count", count n or n−3 for the request's
// frames), and the matrix that runs a builder over rows of requests and checks each list against
// one built from those sections.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "DizStageTable.h"
#include "RearNormalCases.h"

namespace dectest {

// A fixture file: its sections by label, each a list of record lines.
struct TableFixture {
    std::vector<std::string> labels;  // in file order
    std::map<std::string, std::vector<std::string>> sections;
    const std::vector<std::string>& at(const std::string& label) const;
};
TableFixture readTableFixture(const std::string& file);
std::string fixturePath(const std::string& name);

// The lines of a table, in the fixture's notation.
std::vector<std::string> renderTable(const dizstage::TableSpec& table);
// The differences between the tables and their sections ("" when every table equals its section
// and every section has a table).
std::string tablesDiff(const TableFixture& fixture, const std::vector<std::pair<std::string, dizstage::TableSpec>>& tables);

// A record from a fixture line, n being frameNum.
ProcPipelineC recordOf(const std::string& line, int frameNum);

// What is wrong with a list ("" when nothing): more than 100 records, a duplicate or unterminated
// name, a step without a sub-algorithm row, a cycle, or a dependency on a name that is not a stage,
// not the capture's end and not one of passedOn. Records past count must be empty.
std::string listProblem(const ProcPipelineC* records, int count, const std::set<std::string>& passedOn);

// One removal block of a builder, as the test knows it.
struct TestBlock {
    std::vector<AlgoType> whenOff;
    std::vector<std::string> stages;
    bool keptInGroupPhoto = false;
    std::string failName;  // the error line's name, when not the stage's
    std::string line;      // the builder's line when it removes the block ("": not checked)
};

struct MatrixRow;

// How a builder ends its list.
struct BuilderShape {
    std::string prefix;              // the fixture labels' prefix: "rear normal: "
    std::vector<TestBlock> blocks;
    bool removalsAfterCommon = false;  // bokeh builders
    bool firstStepOnly = false;        // front bokeh builders
    bool addsDefinite = false;         // 51609 rear normal: pf_v1 and text enhance after the scene
    bool logsTotal = false;            // the builder ends with "total pipelineNum: <count>"
    // The scene's placed count as "algo pipelineNum: <n>", then (not on the serial path)
    // "before remove and add common pipelineNum: <n>".
    bool logsPlaced = false;
    bool logsPlacedAlone = false;      // "algo pipelineNum: <n>" without the second line
    std::set<std::string> passedOn;    // dependency names kept although no stage carries them
    // A request flag the builder sets to true exactly when a row takes this section ("": none).
    std::string flagSection, flagKey;
    // Lines a row's call logs (true) or must not log (false), whole messages.
    std::function<std::vector<std::pair<std::string, bool>>(const MatrixRow&)> lines;
};

enum class Tail {
    kFull,         // removals, common stages
    kSerialAlone,  // the three serial stages and nothing else
    kCommonOnly,   // no removal, the common stages
};

// A case written with its non-default inputs: Case({...}, mode, frames).faces().groupPhoto(1.5f).
struct Case : RearCase {
    Case(std::vector<AlgoType> a, int mode, int frames = 1) {
        algos = std::move(a);
        capMode = mode;
        frameNum = frames;
    }
    Case& bursts() { return set(burst, true); }
    Case& faces() { return set(face, true); }
    // group_photo_on_off with the version (< 0: absent) and group_photo_support.
    Case& groupPhoto(float version, int support = 1) {
        group = true;
        groupVersion = version;
        return set(groupSupport, support);
    }
    Case& flying(int n) { return set(inFlight, n); }
    Case& feature(int t) { return set(featureType, t); }
    Case& raw(int s) { return set(rawScene, s); }
    Case& supports(std::vector<int32_t> v) { return set(support, std::move(v)); }
    Case& prop(int p) { return set(property, p); }
    Case& menu(int m) { return set(mainMenu, m); }
    Case& param(const std::string& key, const std::string& value) {
        params.emplace_back(key, value);
        return *this;
    }

private:
    template <typename T, typename V>
    Case& set(T& field, V value) {
        field = std::move(value);
        return *this;
    }
};

struct MatrixRow {
    RearCase c;
    std::string line;                   // the scene's log line
    // Fixture sections in order, after the shape's prefix ("/" first: a whole label); the records
    // of a section "...: replaced" replace those of their names.
    std::vector<std::string> sections;
    bool mask = false;                  // postprocess waits for maskrefine in slot 2
    Tail tail = Tail::kFull;
};

// Runs every row through the decision and checks the scene line, the whole list against the one
// built from the sections, the removals and the common stages with the base operations, the count,
// the status, the error lines in order and the list's invariants.
void expectMatrix(DizCaptureDecision& d, const TableFixture& fixture, const BuilderShape& shape,
                  const std::vector<MatrixRow>& rows);

// A path with the removal errors it logs ("remove <stage> pipeline failed !!!, ret: -1 " as
// "<stage>", or the whole text when it holds a blank) and its result.
struct PathResult {
    RearCase c;
    int status;
    std::vector<std::string> errors;
};
void expectPathResults(DizCaptureDecision& d, const std::vector<PathResult>& paths);

// Algorithms with stage groups that some builder removes, all enabled.
std::vector<AlgoType> withAll(std::vector<AlgoType> algos);

}  // namespace dectest
