// The simulation dump: the frame's variables and its result record as one JSON file.
#include <fcntl.h>
#include <json.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DizPreviewDecisionTree.h"

namespace {

int gDumpNumber = 0;

// Members are added by name, so a variable name holding '/' or '~' stays one member.
void putText(json_object* obj, const std::string& key, const std::string& text) {
    json_object_object_add(obj, key.c_str(), json_object_new_string(text.c_str()));
}

std::string numberText(bool v) { return v ? "1" : "0"; }
std::string numberText(int32_t v) { return std::to_string(v); }
std::string numberText(int64_t v) { return std::to_string(v); }
std::string numberText(float v) { return std::to_string(v); }
std::string numberText(double v) { return std::to_string(v); }

template <typename V>
void putTable(json_object* params, const DizVarTable<V>& table) {
    table.forEach([&](const std::string& name, const typename DizVarTable<V>::Entry& e) {
        putText(params, name, numberText(e.value));
    });
}

template <typename V>
json_object* listOf(const V* values, int n) {
    json_object* a = json_object_new_array();
    for (int i = 0; i < n; ++i) json_object_array_add(a, json_object_new_string(std::to_string(values[i]).c_str()));
    return a;
}

std::string namesOf(const std::vector<std::string>& names) {
    std::string s = "[";
    for (size_t i = 0; i < names.size(); ++i) s += (i ? "," : "") + names[i];
    return s + "]";
}

json_object* pairsOf(const std::vector<params_key_value_t>& list) {
    json_object* a = json_object_new_array();
    for (const params_key_value_t& kv : list) {
        json_object* o = json_object_new_object();
        putText(o, "key", kv.key);
        putText(o, "value", kv.value);
        json_object_array_add(a, o);
    }
    return a;
}

}  // namespace

void DizPreviewDecisionTree::setKeyValueToJsonObject(const DizVarTable<std::string>& table, json_object* root) {
    json_object* params = nullptr;
    if (root == nullptr || !json_object_object_get_ex(root, "inputParams", &params)) return;
    table.forEach([&](const std::string& name, const DizVarTable<std::string>::Entry& e) {
        putText(params, name, e.value);
    });
}

void DizPreviewDecisionTree::setResultInfoToJsonObject(const decisionResult_info_t& r, json_object* root) {
    if (root == nullptr) return;
    json_object* o = nullptr;
    if (!json_object_object_get_ex(root, "resultParams", &o)) {
        o = json_object_new_object();
        json_object_object_add(root, "resultParams", o);
    }
    auto num = [&](const char* key, int32_t v) { putText(o, key, std::to_string(v)); };
    num("multiFrameCount", r.mMultiFrameCount);
    putText(o, "dizAlgoFlag", namesOf(r.mDizAlgoFlag));
    putText(o, "dizBurstAlgoFlag", namesOf(r.mDizBurstAlgoFlag));
    json_object_object_add(o, "captureEVList", listOf(r.mCaptureEVList, 20));
    json_object_object_add(o, "requestSensorModeList", listOf(r.mRequestSensorModeList, 20));
    json_object_object_add(o, "flashTypeList", listOf(r.mFlashTypeList, 20));
    json_object_object_add(o, "captureETList", listOf(r.mCaptureETList, 20));
    num("dizDecisionFeatureType", r.mDizDecisionFeatureType);
    num("superNightScene", r.mSuperNightScene);
    num("turboRwScene", r.mTurboRwScene);
    num("metaIndex", r.mMetaIndex);
    num("thumbnailIndex", r.mThumbnailIndex);
    num("nightTotalExpTime", r.mNightTotalExpTime);
    num("turboFusionNightTotalExpTime", r.mTurboFusionNightTotalExpTime);
    num("dizDecisionSceneMode", r.mDizDecisionSceneMode);
    num("cameraId", r.mCameraId);
    num("requestFormat", r.mRequestFormat);
    json_object_object_add(o, "requestFormatList", listOf(r.mRequestFormatList, 20));
    num("dizBracketMode", r.mDizBracketMode);
    num("mFSRFrameCount", r.mMFSRFrameCount);
    num("preCollectFrameCount", r.mPreCollectFrameCount);
    json_object_object_add(o, "sensorMask", listOf(r.mSensorMask, 3));
    json_object_object_add(o, "sensorMaskExt", listOf(r.mSensorMaskExt, 4));
    num("masterPipeline", r.mMasterPipeline);
    num("supportCaptureZoomFeature", r.mSupportCaptureZoomFeature);
    num("captureNoNeedMatchMeta", r.mCaptureNoNeedMatchMeta);
    json_object_object_add(o, "resultVector", pairsOf(r.resultVector));
    num("aiShutterEnable", r.mAiShutterEnable);
    num("highDynamicRangeScene", r.mHighDynamicRangeScene);
    num("isNeedFlash", r.mIsNeedFlash);
    json_object_object_add(o, "reserveValue", pairsOf(r.reserveValue));
    putText(o, "requestMixedFormat", r.mRequestMixedFormat ? "1" : "0");
    putText(o, "portraitHDRType", r.portraitHDRType);
    num("brackeMode", r.brackeMode);
    num("decisionSceneMode", r.decisionSceneMode);
    num("bokehDecision", r.bokehDecision);
    num("superNightHdr", r.superNightHdr);
    num("superNightBlurless", r.superNightBlurless);
    num("superNightMode", r.superNightMode);
    num("superNightSuperPhoto", r.superNightSuperPhoto);
    num("brightenFrameIndex", r.mBrightenFrameIndex);
    num("hdrExtendtionType", r.mHdrExtendtionType);
    num("turboRawShutterWaitTime", r.mTurboRawShutterWaitTime);
}

void DizPreviewDecisionTree::dumpSimulationParameters(const android::decisionInput_info_t& input,
                                                      const decisionResult_info_t& result, const void* metadata) {
    // Every variable a condition or plan names is looked up (and computed) once.
    if (const DizPreviewDecisionJson* parser = DizPreviewDecisionTreeInstance::getInstance().parser()) {
        AllDecisionResult scratch;
        for (PreviewDecisionJsonNode* node : parser->mAllJsonNodes) {
            if (node->conditionTree != nullptr && node->conditionTree->firstChild != nullptr)
                handleCondition(input, metadata, node->conditionTree->firstChild, nullptr);
            if (!node->resultPlans.empty())
                handlePlanConditions(&scratch, node->resultPlans, node->previewDecisionType, input, metadata);
        }
    }
    json_object* root = json_object_new_object();
    if (root == nullptr) return;
    json_object* params = json_object_new_object();
    json_object_object_add(root, "inputParams", params);
    json_object_object_add(root, "resultParams", json_object_new_object());
    putTable(params, mBoolVar);
    putTable(params, mInt32Var);
    putTable(params, mInt64Var);
    putTable(params, mFloatVar);
    putTable(params, mDoubleVar);
    setKeyValueToJsonObject(mStringVar, root);
    setResultInfoToJsonObject(result, root);
    const std::string path =
        android::DIZDump::getDumpPath() + "simulationParames/json" + std::to_string(gDumpNumber++) + ".json";
    const int fd = dizfs::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "FAIL: unable to open %s %s", path.c_str(), strerror(errno));
        json_object_put(root);
        return;
    }
    const int rc = json_object_to_fd(fd, root, JSON_C_TO_STRING_PRETTY);
    DIZ_LOGE(ALGO_PREVIEWDECISION, "write %s file %s", path.c_str(), rc == 0 ? "successfully" : "failed");
    close(fd);
    json_object_put(root);
}
