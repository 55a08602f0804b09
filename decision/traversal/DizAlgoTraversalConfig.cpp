#include <errno.h>
#include <fcntl.h>
#include <json.h>
#include <unistd.h>

#include <cstring>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DizAlgoTraversal.h"
#include "DizTraversalMemory.h"

namespace {

std::string keyPath(AlgoTraversalRelyKeyType group, AlgoTraversalRelyKeyType member) {
    return std::string(DizAlgoTraversal::relyKeyName(group)) + "/" + DizAlgoTraversal::relyKeyName(member);
}

}  // namespace

bool DizAlgoTraversal::getJsonObjectByNameJsonType(json_object** out, json_object* source, const std::string& path,
                                                   const json_type& type) {
    DIZ_LOGD(ALGO_PREVIEWDECISION, "jsonStr: %s, jsonType: %s", path.c_str(), json_type_to_name(type));
    if (out == nullptr || source == nullptr) return false;
    json_object* found = nullptr;
    if (json_pointer_getf(source, &found, "/%s", path.c_str()) != 0 || found == nullptr) return false;
    if (json_object_get_type(found) != type) return false;
    *out = found;
    DIZ_LOGD(ALGO_PREVIEWDECISION, "srcJso: %s", json_object_to_json_string(found));
    return true;
}

bool DizAlgoTraversal::readAndParseAlgoTraversalJson() {
    // Read-only is the rule; close-on-exec only keeps the short-lived descriptor from a child.
    const int fd = dizfs::open(kTraversalConfigPath, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "unable to open %s: %s", kTraversalConfigPath, std::strerror(errno));
        return false;
    }
    json_object* root = json_object_from_fd(fd);
    if (root == nullptr)
        DIZ_LOGE(ALGO_PREVIEWDECISION, "unable to parse contents of %s: %s", kTraversalConfigPath,
                 json_util_get_last_err());
    const bool ok = parseAlgoTraversalJsonData(root);
    json_object_put(root);
    ::close(fd);
    return ok;
}

bool DizAlgoTraversal::parseAlgoTraversalJsonData(json_object* root) {
    if (root == nullptr) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "invalid json object : %p", static_cast<void*>(root));
        return false;
    }
    struct List {
        AlgoTraversalRelyKeyType key;
        AlgoTraversalRelyType kind;
    } lists[] = {{ALGO_TRAVERSAL_KEY_RELY, ALGO_TRAVERSAL_RELY},
                 {ALGO_TRAVERSAL_KEY_CONDITIONAL_FILTER, ALGO_TRAVERSAL_FILTER},
                 {ALGO_TRAVERSAL_KEY_CONDITIONAL_BRANCH, ALGO_TRAVERSAL_BRANCH}};
    bool ok = true;
    for (const List& l : lists) {
        const std::string path = keyPath(ALGO_TRAVERSAL_KEY_ALGO_TRAVERSAL_RELY, l.key);
        json_object* array = nullptr;
        size_t length = 0;
        if (!getJsonObjectByNameJsonType(&array, root, path, json_type_array) ||
            !parseSingleRelyJson(path, length, array, l.kind))
            ok = false;
    }
    json_object* threshold = nullptr;
    if (getJsonObjectByNameJsonType(&threshold, root, keyPath(ALGO_TRAVERSAL_KEY_FALL_BACK_THRESHOLD, ALGO_TRAVERSAL_KEY_WIDE),
                                    json_type_double))
        mFallBackThresholdWide = static_cast<float>(json_object_get_double(threshold));
    if (getJsonObjectByNameJsonType(&threshold, root, keyPath(ALGO_TRAVERSAL_KEY_FALL_BACK_THRESHOLD, ALGO_TRAVERSAL_KEY_TELE),
                                    json_type_double))
        mFallBackThresholdTele = static_cast<float>(json_object_get_double(threshold));
    return ok;
}

bool DizAlgoTraversal::parseSingleRelyJson(std::string path, size_t& length, json_object* array,
                                           const AlgoTraversalRelyType& kind) {
    if (array == nullptr) return false;
    length = json_object_array_length(array);
    DIZ_LOGI(ALGO_PREVIEWDECISION, "[algoTraversalRelyType: %d, mode: %s, length: %u]", static_cast<int>(kind),
             path.c_str(), static_cast<unsigned>(length));
    auto build = [this](json_object* object, AlgoTraversalRelyKeyType key) -> ConditionTreeNode* {
        json_object* value = nullptr;
        if (!getJsonObjectByNameJsonType(&value, object, relyKeyName(key), json_type_object)) return nullptr;
        ConditionData rootData;
        rootData.nodeType = 2;
        ConditionTreeNode* root = DIZ_TRAVERSAL_NEW(ConditionTreeNode, rootData, nullptr);
        (mConstructConditionTree != nullptr ? mConstructConditionTree : DizPreviewDecisionJson::constructConditionTree)(
            value, &root);
        return root;
    };
    AlgoTraversalRelyNode* head = DIZ_TRAVERSAL_NEW(AlgoTraversalRelyNode);
    AlgoTraversalRelyNode* tail = head;
    for (size_t i = 0; i < length; ++i) {
        json_object* element = json_object_array_get_idx(array, i);
        if (json_object_get_type(element) != json_type_object) {
            DIZ_LOGE(ALGO_PREVIEWDECISION, "%s has empty object", path.c_str());
            continue;
        }
        AlgoTraversalRelyNode* entry = DIZ_TRAVERSAL_NEW(AlgoTraversalRelyNode);
        entry->condition = build(element, ALGO_TRAVERSAL_KEY_CONDITION);
        json_object* value = nullptr;
        if (kind == ALGO_TRAVERSAL_RELY) {
            if (getJsonObjectByNameJsonType(&value, element, relyKeyName(ALGO_TRAVERSAL_KEY_RELY_ID), json_type_int))
                entry->relyId = json_object_get_int(value);
            entry->relyResult = build(element, ALGO_TRAVERSAL_KEY_RELY_RESULT);
        } else if (kind == ALGO_TRAVERSAL_FILTER) {
            if (getJsonObjectByNameJsonType(&value, element, relyKeyName(ALGO_TRAVERSAL_KEY_FILTER_RESULT),
                                            json_type_boolean))
                entry->filterResult = json_object_get_boolean(value);
        } else {
            entry->branchResult = build(element, ALGO_TRAVERSAL_KEY_BRANCH_RESULT);
        }
        tail->next = entry;
        tail = entry;
    }
    AlgoTraversalRelyNode** slot = kind == ALGO_TRAVERSAL_RELY ? &mRelyHead : kind == ALGO_TRAVERSAL_FILTER ? &mFilterHead : &mBranchHead;
    // A list read before is released, not lost, when a later read replaces it.
    if (*slot != nullptr) {
        freeAlgoTraversalConditionTree(slot);
        DIZ_TRAVERSAL_DELETE(*slot);
    }
    *slot = head;
    return true;
}
