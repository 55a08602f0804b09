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

json_object* quickShotObject(const QuickShotThresholdInfo& q) {
    json_object* o = json_object_new_object();
    json_object_object_add(o, "switchNewQuickShot", json_object_new_int(q.switchNewQuickShot));
    json_object_object_add(o, "quickShotThreshold", ints(q.quickShotThreshold, 5));
    json_object_object_add(o, "thresholdTempHigh", json_object_new_int(q.thresholdTempHigh));
    return o;
}

}  // namespace

json_object* treeObject(const DizPreviewDecisionBase* decision, const decisionResult_info_t& r) {
    // By name: the class's type information lives in the library, which the simulator does not link.
    // The project classes (a five-digit code) derive from the tree.
    if (decision == nullptr) return nullptr;
    const std::string name = typeid(*decision).name();
    const std::string project = name.size() == 25 && name.rfind("23DizPreviewDecision", 0) == 0 &&
                                        name.find_first_not_of("0123456789", 20) == std::string::npos
                                    ? name.substr(20)
                                    : "";
    if (name != "22DizPreviewDecisionTree" && project.empty()) return nullptr;
    const auto* d = static_cast<const DizPreviewDecisionTree*>(decision);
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
    if (!project.empty()) {
        json_object_object_add(o, "mSensorMask", ints(r.mSensorMask, 3));
        json_object_object_add(o, "mQuickShotInfo", quickShotObject(d->mQuickShotInfo));
    }
    return o;
}

}  // namespace sim
