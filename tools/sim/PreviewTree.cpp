#include "PreviewTree.h"

#include <json-c/json.h>

#include <string>
#include <typeinfo>

#include "DizPreviewDecisionTree.h"

namespace sim {

namespace {

template <typename T>
json_object* ints(const T* v, int n) {
    json_object* a = json_object_new_array();
    for (int i = 0; i < n; ++i) json_object_array_add(a, json_object_new_int64(v[i]));
    return a;
}

}  // namespace

json_object* treeObject(const DizPreviewDecisionBase* decision, const decisionResult_info_t& r) {
    // By name: the class's type information lives in the library, which the simulator does not link.
    if (decision == nullptr || std::string(typeid(*decision).name()) != "22DizPreviewDecisionTree") return nullptr;
    const auto* d = static_cast<const DizPreviewDecisionTree*>(decision);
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
