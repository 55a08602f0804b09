#include <errno.h>
#include <fcntl.h>
#include <json.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZTimeCalculater.h"
#include "DizAlgoTraversal.h"

namespace {

constexpr int kLastAlgoType = 94;

}  // namespace

std::string& DizAlgoTraversal::modeCameraId() {
    static std::string sModeCameraId;
    return sModeCameraId;
}

bool DizAlgoTraversal::readAndParseAlgoSwitchJson() {
    const int fd = dizfs::open(kAlgoSwitchPath, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "unable to open %s: %s, not support algo switch json", kAlgoSwitchPath,
                 std::strerror(errno));
        return false;
    }
    android::AutoTimeCalculater timer("PreviewDecisionTotalParseAlgoSwitchJson", 20, 0);
    json_object* root = json_object_from_fd(fd);
    if (root == nullptr)
        DIZ_LOGE(ALGO_PREVIEWDECISION, "unable to parse contents of %s: %s", kAlgoSwitchPath, json_util_get_last_err());
    const bool ok = parseSwitchJsonData(root);
    json_object_put(root);
    ::close(fd);
    DIZ_LOGI(ALGO_PREVIEWDECISION, "X readRet: %d, readAndParseJsonTotalTime: %llu us", ok ? 1 : 0,
             static_cast<unsigned long long>(timer.getAlgoProcTimeUs()));
    return ok;
}

bool DizAlgoTraversal::parseSwitchJsonData(json_object* root) {
    if (root == nullptr) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "invalid json object : %p", static_cast<void*>(root));
        return false;
    }
    json_object* array = nullptr;
    if (!getJsonObjectByNameJsonType(&array, root, "diz_capture_configs", json_type_array)) return false;
    size_t length = 0;
    return parseSingleAlgoSwitchJson("", length, array, 1);
}

bool DizAlgoTraversal::parseSingleAlgoSwitchJson(std::string mode, size_t& length, json_object* array,
                                                 const int& kind) {
    if (array == nullptr) return false;
    length = json_object_array_length(array);
    DIZ_LOGI(ALGO_PREVIEWDECISION, "[algoSwitchType: %d, mode: %s, length: %u]", kind, mode.c_str(),
             static_cast<unsigned>(length));
    for (size_t i = 0; i < length; ++i) {
        json_object* element = json_object_array_get_idx(array, i);
        if (json_object_get_type(element) != json_type_object) {
            DIZ_LOGE(ALGO_PREVIEWDECISION, "%s has empty object", mode.c_str());
            continue;
        }
        std::string text;
        json_object* value = nullptr;
        if (getJsonObjectByNameJsonType(&value, element, "mode", json_type_string)) {
            text = json_object_get_string(value);
            DIZ_LOGD(ALGO_PREVIEWDECISION, "AlgoSwitchPrint mode: %s", text.c_str());
        }
        if (getJsonObjectByNameJsonType(&value, element, "entity", json_type_array)) parseJsonEntity(value, text);
    }
    return true;
}

bool DizAlgoTraversal::parseJsonEntity(json_object* entities, std::string mode) {
    if (entities == nullptr) {
        DIZ_LOGI(ALGO_PREVIEWDECISION, "%s entity is null", mode.c_str());
        return false;
    }
    const size_t n = json_object_array_length(entities);
    for (size_t i = 0; i < n; ++i) {
        json_object* entity = json_object_array_get_idx(entities, i);
        if (json_object_get_type(entity) != json_type_object) continue;
        int value = 0;
        getJsonAlgoSwitchVal(nullptr, entity, "id", value, mode);
        getJsonAlgoSwitchVal(nullptr, entity, "enable", value, mode);
        for (int t = 0; t <= kLastAlgoType; ++t)
            getJsonAlgoSwitchVal(nullptr, entity, android::algoTypeToString(static_cast<AlgoType>(t)), value, mode);
    }
    return true;
}

bool DizAlgoTraversal::getJsonAlgoSwitchVal(json_object* /*ignored*/, json_object* entity, const std::string& name,
                                            int& value, const std::string& mode) {
    json_object* member = nullptr;
    if (json_object_get_type(entity) != json_type_object || !json_object_object_get_ex(entity, name.c_str(), &member) ||
        json_object_get_type(member) != json_type_int)
        return false;
    value = json_object_get_int(member);
    std::string& key = modeCameraId();
    if (name == "enable") {
        if (value == 1)
            mAlgoSwitchMap[key].clear();
        else
            key.clear();
    } else if (name == "id") {
        key = mode + "_" + std::to_string(value);
        DIZ_LOGD(ALGO_PREVIEWDECISION, "AlgoSwitchPrint output %s", key.c_str());
    } else if (!key.empty() && value == 1) {
        mAlgoSwitchMap[key].push_back(name);
    }
    DIZ_LOGD(ALGO_PREVIEWDECISION, "AlgoSwitchPrint %s: %d", name.c_str(), value);
    return false;
}

bool DizAlgoTraversal::algoSwitchResearchTest(const std::string& key,
                                              std::unordered_map<std::string, std::vector<std::string>>& map,
                                              const std::string& name) {
    const std::vector<std::string>& names = map[key];
    return std::find(names.begin(), names.end(), name) != names.end();
}
