#include "traversal_fixture.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZPreviewHost.h"
#include "DIZMemTrace.h"
#include "DizPreviewDecisionTree.h"
#include "DizTraversalMemory.h"

namespace traversal_test {

ScratchDeviceRoot::ScratchDeviceRoot() : saved_(dizfs::deviceRoot()) {
    char tmpl[] = "/tmp/traversal_root_XXXXXX";
    if (::mkdtemp(tmpl) == nullptr) {
        ADD_FAILURE() << "mkdtemp";
        return;
    }
    dir_ = tmpl;
    dizfs::setDeviceRoot(dir_);
}

void writeSwitchFile(const std::vector<AlgoType>& algorithms) {
    const std::string path = dizfs::devicePath(DizAlgoTraversal::kAlgoSwitchPath);
    std::system(("mkdir -p '" + path.substr(0, path.rfind('/')) + "'").c_str());
    std::ofstream out(path);
    out << "{\"diz_capture_configs\": [";
    for (int mode = 0; mode <= 36; ++mode) {
        out << (mode ? "," : "") << "{\"mode\": \"" << android::getDIZCapModeString(mode) << "\", \"entity\": [";
        for (int camera = 0; camera < 2; ++camera) {
            out << (camera ? "," : "") << "{\"id\": " << camera << ", \"enable\": 1";
            for (AlgoType a : algorithms) out << ", \"" << android::algoTypeToString(a) << "\": 1";
            out << "}";
        }
        out << "]}";
    }
    out << "]}";
}

ScratchDeviceRoot::~ScratchDeviceRoot() {
    dizfs::setDeviceRoot(saved_);
    if (!dir_.empty()) std::system(("rm -rf '" + dir_ + "'").c_str());
}

size_t outstandingTraversalObjects() {
    size_t n = 0;
    for (const DIZMemTrace::Allocation& a : DIZMemTrace::outstandingList(DIZMemTrace::Kind::Object))
        n += a.file.find("traversal/") != std::string::npos;
    return n;
}

ConditionData relation(const std::string& field, const std::string& op, int32_t value) {
    ConditionData d;
    d.nodeType = 0;
    d.operatorName = op;
    d.op = dizRelOpOf(op);
    d.relation.fieldParts = DizPreviewDecisionJson::getArrayStrBySplitField(field);
    d.relation.constant.type = CONDITION_VAL_INT32;
    d.relation.constant.int32Val = value;
    return d;
}

ConditionData relationF(const std::string& field, const std::string& op, float value) {
    ConditionData d = relation(field, op, 0);
    d.relation.constant.type = CONDITION_VAL_FLOAT;
    d.relation.constant.floatVal = value;
    return d;
}

ConditionData group(const std::string& name) {
    ConditionData d;
    d.nodeType = 1;
    d.operatorName = name;
    d.logicalSymbol = name == "or" ? "||" : "&&";
    d.isInverse = name != "and";
    return d;
}

Cond leaf(const std::string& field, const std::string& op, int32_t value) { return {relation(field, op, value), {}}; }
Cond leafF(const std::string& field, const std::string& op, float value) {
    return {relationF(field, op, value), {}};
}
Cond grp(const std::string& name, std::vector<Cond> children) { return {group(name), std::move(children)}; }

ConditionTreeNode* build(const Cond& c, ConditionTreeNode* parent) {
    ConditionTreeNode* node = DIZ_TRAVERSAL_NEW(ConditionTreeNode, c.data, parent);
    ConditionTreeNode** link = &node->firstChild;
    for (const Cond& child : c.children) {
        *link = build(child, node);
        link = &(*link)->nextSibling;
    }
    node->data.childNum = static_cast<uint32_t>(c.children.size());
    return node;
}

ConditionTreeNode* rootOver(const Cond* c) {
    if (c == nullptr) return nullptr;
    ConditionData rootData;
    rootData.nodeType = 2;
    ConditionTreeNode* root = DIZ_TRAVERSAL_NEW(ConditionTreeNode, rootData, nullptr);
    root->firstChild = build(*c, root);
    return root;
}

AlgoTraversalRelyNode* addRule(AlgoTraversalRelyNode*& head, const Cond* condition, const Cond* result,
                               int32_t relyId, bool filterResult) {
    if (head == nullptr) head = DIZ_TRAVERSAL_NEW(AlgoTraversalRelyNode);
    AlgoTraversalRelyNode** link = &head->next;
    while (*link != nullptr) link = &(*link)->next;
    AlgoTraversalRelyNode* e = DIZ_TRAVERSAL_NEW(AlgoTraversalRelyNode);
    e->relyId = relyId;
    e->filterResult = filterResult;
    e->condition = rootOver(condition);
    e->relyResult = rootOver(result);
    e->branchResult = rootOver(result);
    *link = e;
    return e;
}

std::vector<std::string> conditionsOf(const AlgoTraversalConditionMap& m) {
    std::vector<std::string> out;
    for (const auto& e : m)
        out.push_back(e.first + " " + e.second->data.operatorName + " " +
                      e.second->data.relation.constant.getConditionValStr());
    std::sort(out.begin(), out.end());
    return out;
}

std::string render(const AlgoTraversalConditionNode* node, size_t capacity) {
    std::vector<char> buffer(capacity, '\0');
    charArrayPtrAddress text;
    text.reset(buffer.data(), capacity);
    DizAlgoTraversal::printConditionTree(node, &text);
    return buffer.data();
}

TraversalTest::TraversalTest() : traversal_(std::make_unique<DizAlgoTraversal>()) {
    DizAlgoTraversal::resetProcessState();
}

TraversalTest::~TraversalTest() {
    traversal_.reset();
    DizAlgoTraversal::resetProcessState();
    // Whatever a test made through the traversal is released by now.
    const size_t left = outstandingTraversalObjects();
    if (left != 0) ADD_FAILURE() << left << " traversal objects outstanding\n" << DIZMemTrace::report(DIZMemTrace::Kind::Object);
}

}  // namespace traversal_test
