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

template <typename T>
json_object* ints(const T* v, int n) {
    json_object* a = json_object_new_array();
    for (int i = 0; i < n; ++i) json_object_array_add(a, json_object_new_int64(v[i]));
    return a;
}

// By name: the class's type information lives in the library, which the simulator does not link.
const DizPreviewDecisionTree* asTree(const DizPreviewDecisionBase* decision) {
    if (decision == nullptr || std::string(typeid(*decision).name()) != "22DizPreviewDecisionTree") return nullptr;
    return static_cast<const DizPreviewDecisionTree*>(decision);
}

}  // namespace

json_object* traversalObject(const DizPreviewDecisionBase* decision) {
    const DizPreviewDecisionTree* d = asTree(decision);
    if (d == nullptr || d->mAlgoTraversal == nullptr) return nullptr;
    const DizAlgoTraversal& t = *d->mAlgoTraversal;
    json_object* o = json_object_new_object();
    json_object_object_add(o, "caseSelected", json_object_new_boolean(t.isActive()));
    json_object_object_add(o, "case", t.isActive() ? json_object_new_string(t.mCaseKey.c_str()) : nullptr);
    const char* root = std::getenv("QUORVEL_DEVICE_ROOT");
    const std::string list = std::string(root != nullptr ? root : "") + DizAlgoTraversal::kAlgoListFile;
    json_object_object_add(o, "listFile",
                           ::access(list.c_str(), R_OK) == 0 ? json_object_new_string(DizAlgoTraversal::kAlgoListFile)
                                                             : nullptr);
    return o;
}

json_object* treeObject(const DizPreviewDecisionBase* decision, const decisionResult_info_t& r) {
    const DizPreviewDecisionTree* d = asTree(decision);
    if (d == nullptr) return nullptr;
    const AllDecisionResult& all = d->mAllDecisionResult;
    json_object* o = json_object_new_object();
    json_object* levels = json_object_new_object();
    json_object_object_add(levels, "multiAlgo", json_object_new_int(int(all.multiAlgoLevelList.size())));
    json_object_object_add(levels, "algoParam", json_object_new_int(int(all.algoParamsLevelList.size())));
    json_object_object_add(levels, "singleAlgo", json_object_new_int(int(all.singleAlgoLevelList.size())));
    json_object_object_add(o, "levels", levels);
    json_object_object_add(o, "mIsMfnrSelected", json_object_new_boolean(r.mIsMfnrSelected));
    json_object_object_add(o, "portraitHDRType", json_object_new_string(r.portraitHDRType.c_str()));
    json_object_object_add(o, "mRequestSensorModeList", ints(r.mRequestSensorModeList, 4));
    json_object_object_add(o, "mSensorMaskExt", ints(r.mSensorMaskExt, 4));
    return o;
}

}  // namespace sim
