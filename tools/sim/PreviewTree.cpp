/*
 * Turns what a decision-tree preview decision holds after a frame into JSON objects for a report.
 * Both entry points first put the decision through one class check that compares type names as
 * text, and return null when it fails; only after that is the pointer cast and its members read.
 * The decision is read and never changed. The caller owns the object it gets back, and each child
 * passes to its parent when it is added.
 */
#include "PreviewTree.h"

#include <json-c/json.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

#include "DizAlgoTraversal.h"
#include "DizPreviewDecisionTree.h"

namespace sim {

namespace {

// Widens each value to int64, so one template serves the differing element types. The caller must
// pass an n no larger than the array, since a pointer carries no length.
template <typename T>
json_object* ints(const T* v, int n) {
    json_object* a = json_object_new_array();
    for (int i = 0; i < n; ++i) json_object_array_add(a, json_object_new_int64(v[i]));
    return a;
}

json_object* quickShotObject(const QuickShotThresholdInfo& q) {
    json_object* o = json_object_new_object();
    json_object_object_add(o, "switchNewQuickShot", json_object_new_int(q.switchNewQuickShot));
    json_object_object_add(o, "quickShotThreshold", ints(q.quickShotThreshold, 5));
    json_object_object_add(o, "thresholdTempHigh", json_object_new_int(q.thresholdTempHigh));
    return o;
}

// The project code of a project class (its name ends in a five-digit code), else "". By name: the
// class's type information lives in the library, which the simulator does not link.
std::string projectOf(const DizPreviewDecisionBase* decision) {
    const std::string name = typeid(*decision).name();
    // The type name is the length, then the class name: 18 letters of "DizPreviewDecision" plus 5
    // digits make 23, so the text is "23" and 23 characters, 25 in all. The digits start at offset
    // 20, after the 20-character prefix.
    const bool project = name.size() == 25 && name.rfind("23DizPreviewDecision", 0) == 0 &&
                         name.find_first_not_of("0123456789", 20) == std::string::npos;
    return project ? name.substr(20) : "";
}

// The tree or a project class (which derives from it), else null.
const DizPreviewDecisionTree* asTree(const DizPreviewDecisionBase* decision) {
    if (decision == nullptr) return nullptr;
    // The null test has to come first, because typeid on a dereferenced null pointer throws. The
    // static_cast below checks nothing at run time and rests wholly on this name test.
    if (std::string(typeid(*decision).name()) != "22DizPreviewDecisionTree" && projectOf(decision).empty()) return nullptr;
    return static_cast<const DizPreviewDecisionTree*>(decision);
}

}  // namespace

json_object* traversalObject(const DizPreviewDecisionBase* decision) {
    const DizPreviewDecisionTree* d = asTree(decision);
    if (d == nullptr || d->mAlgoTraversal == nullptr) return nullptr;
    const DizAlgoTraversal& t = *d->mAlgoTraversal;
    json_object* o = json_object_new_object();
    json_object_object_add(o, "caseSelected", json_object_new_boolean(t.isActive()));
    // A null pointer is stored as JSON null, so the key is present even when no case is forced.
    json_object_object_add(o, "case", t.isActive() ? json_object_new_string(t.mCaseKey.c_str()) : nullptr);
    const char* root = std::getenv("QUORVEL_DEVICE_ROOT");
    // The environment's root is only a prefix for the access test. The report gets the path
    // without it, so reports from different roots compare equal.
    const std::string list = std::string(root != nullptr ? root : "") + DizAlgoTraversal::kAlgoListFile;
    json_object_object_add(o, "listFile",
                           ::access(list.c_str(), R_OK) == 0 ? json_object_new_string(DizAlgoTraversal::kAlgoListFile)
                                                             : nullptr);
    return o;
}

json_object* treeObject(const DizPreviewDecisionBase* decision, const decisionResult_info_t& r) {
    const DizPreviewDecisionTree* d = asTree(decision);
    if (d == nullptr) return nullptr;
    const std::string project = projectOf(decision);
    const AllDecisionResult& all = d->mAllDecisionResult;
    json_object* o = json_object_new_object();
    if (!project.empty()) json_object_object_add(o, "project", json_object_new_string(project.c_str()));
    json_object* levels = json_object_new_object();
    json_object_object_add(levels, "multiAlgo", json_object_new_int(int(all.multiAlgoLevelList.size())));
    json_object_object_add(levels, "algoParam", json_object_new_int(int(all.algoParamsLevelList.size())));
    json_object_object_add(levels, "singleAlgo", json_object_new_int(int(all.singleAlgoLevelList.size())));
    json_object_object_add(o, "levels", levels);
    json_object_object_add(o, "mIsMfnrSelected", json_object_new_boolean(r.mIsMfnrSelected));
    json_object_object_add(o, "portraitHDRType", json_object_new_string(r.portraitHDRType.c_str()));
    json_object_object_add(o, "mRequestSensorModeList", ints(r.mRequestSensorModeList, 4));
    json_object_object_add(o, "mSensorMaskExt", ints(r.mSensorMaskExt, 4));
    // The same test as for "project" above: these members appear only for a project class, and a
    // plain tree's object lacks the keys altogether.
    if (!project.empty()) {
        json_object_object_add(o, "mSensorMask", ints(r.mSensorMask, 3));
        json_object_object_add(o, "mQuickShotInfo", quickShotObject(d->mQuickShotInfo));
    }
    return o;
}

}  // namespace sim
