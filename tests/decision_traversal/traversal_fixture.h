// Shared pieces of the traversal suites: the traversal's outstanding traced objects, and
// condition parts written in one line.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "DizAlgoTraversal.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "dizcommon/DIZAlgoTypes.h"

namespace traversal_test {

// Objects the traversal's sources entered in the memory trace and have not removed.
size_t outstandingTraversalObjects();

// A relational condition part: field, operator, an int32 value.
ConditionData relation(const std::string& field, const std::string& op, int32_t value);
// The same with a float value.
ConditionData relationF(const std::string& field, const std::string& op, float value);
// A group part: "and", "or" or "not".
ConditionData group(const std::string& name);

// A decision condition written as a nested value: a part and its children.
struct Cond {
    ConditionData data;
    std::vector<Cond> children;
};
Cond leaf(const std::string& field, const std::string& op, int32_t value);
Cond leafF(const std::string& field, const std::string& op, float value);
Cond grp(const std::string& name, std::vector<Cond> children);
// The parsed form (traced nodes); release with DizPreviewDecisionJson::freeConditionTree.
ConditionTreeNode* build(const Cond& c, ConditionTreeNode* parent = nullptr);

// A parsed condition root (type 2) over the condition.
ConditionTreeNode* rootOver(const Cond* c);

// Appends a rule to a rely, filter or branch list (the dummy head is made on first use); the
// traversal object releases the lists. A null Cond pointer leaves that tree out.
AlgoTraversalRelyNode* addRule(AlgoTraversalRelyNode*& head, const Cond* condition, const Cond* result,
                               int32_t relyId = 1, bool filterResult = false);

// A map's entries as "key operator value", sorted.
std::vector<std::string> conditionsOf(const AlgoTraversalConditionMap& m);

// The one-line rendering of a traversal tree.
std::string render(const AlgoTraversalConditionNode* node, size_t capacity = 1024);

// The "current decisionNode is null" lines that call logs at the level word ("DEBUG", "INFO").
template <class Call>
size_t nullNodeLines(const std::string& level, Call call) {
    LogMasksOn masks;
    LogCapture cap;
    call();
    return linesAt(cap.take(), level, "current decisionNode is null");
}

// A private device root under /tmp for a test's lifetime; removed with everything below it.
class ScratchDeviceRoot {
public:
    ScratchDeviceRoot();
    ~ScratchDeviceRoot();
    ScratchDeviceRoot(const ScratchDeviceRoot&) = delete;
    ScratchDeviceRoot& operator=(const ScratchDeviceRoot&) = delete;
    const std::string& path() const { return dir_; }

private:
    std::string dir_, saved_;
};

// A switch file under the device root in which every mode and camera lists these algorithms.
void writeSwitchFile(const std::vector<AlgoType>& algorithms);

// A traversal object on the heap whose statics are released before and after each test.
class TraversalTest {
public:
    TraversalTest();
    ~TraversalTest();
    DizAlgoTraversal& t() { return *traversal_; }

private:
    std::unique_ptr<DizAlgoTraversal> traversal_;
};

}  // namespace traversal_test
