#include <fcntl.h>
#include <json.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>

#include "dizcommon/DIZDecisionRecords.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsHolder.h"
#include "DIZSimulation.h"
#include "DIZTimeCalculater.h"
#include "DizAlgoTraversal.h"
#include "DizPreviewAccess.h"

namespace {

// The list file parsed from a read-only descriptor; null when it does not open or parse.
json_object* openAlgoList(int* fd) {
    *fd = dizfs::open(DizAlgoTraversal::kAlgoListFile, O_RDONLY | O_CLOEXEC);
    if (*fd < 0) return nullptr;
    return json_object_from_fd(*fd);
}

void closeAlgoList(json_object* document, int fd) {
    if (document != nullptr) json_object_put(document);
    if (fd >= 0) ::close(fd);
}

}  // namespace

bool& DizAlgoTraversal::algoListChecked() {
    static bool sAlgoListChecked = false;
    return sAlgoListChecked;
}

void DizAlgoTraversal::algoTraversalInit(android::decisionInput_info_t& input, int& simulationState,
                                         int& traversalFlag, const DizParamKeyIndex<MultiAlgoLevel>& multiIndex,
                                         const DizParamKeyIndex<AlgoParamsLevel>& paramIndex,
                                         const DizParamKeyIndex<SingleAlgoLevel>& singleIndex,
                                         const std::unordered_map<int32_t, std::string>& hashInt2Str,
                                         void (*constructConditionTree)(json_object*, ConditionTreeNode**),
                                         DizFieldParts (*getArrayStrBySplitField)(const std::string&),
                                         const PreviewDecisionJsonNode* multiHead,
                                         const PreviewDecisionJsonNode* singleHead) {
    if (multiHead == nullptr || singleHead == nullptr) return;
    std::lock_guard<std::mutex> lock(traversalMutex());
    const std::string caseText =
        input.mParamsHolder != nullptr ? input.mParamsHolder->getValue("algoTraversalCaseId") : std::string();
    mConstructConditionTree = constructConditionTree;
    mGetArrayStrBySplitField = getArrayStrBySplitField;
    createAlgoList(multiIndex, paramIndex, singleIndex, hashInt2Str, multiHead, singleHead);
    if (simulationState == 2) {
        mCaseSelected = 0;
    } else if (!caseText.empty()) {
        mCaseSelected = 1;
        mCaseKey = caseText;
        if (simulationState != 1) {
            while (!DIZSimulation::smultObjQueue.isEmpty()) {
                if (DIZSimulation::smultObjQueue.peek(0) == nullptr) break;
                DIZSimulation::simulationDestroyInstance(-1);
            }
        }
    }
    mCaptureMode = input.mCaptureMode;
    DIZ_LOGI(ALGO_PREVIEWDECISION, "algoTraversalFlag:%d, algoTraversalKey:%s", traversalFlag, caseText.c_str());
}

void DizAlgoTraversal::createAlgoList(const DizParamKeyIndex<MultiAlgoLevel>& multiIndex,
                                      const DizParamKeyIndex<AlgoParamsLevel>& paramIndex,
                                      const DizParamKeyIndex<SingleAlgoLevel>& singleIndex,
                                      const std::unordered_map<int32_t, std::string>& hashInt2Str,
                                      const PreviewDecisionJsonNode* multiHead,
                                      const PreviewDecisionJsonNode* singleHead) {
    if (multiHead == nullptr || singleHead == nullptr) return;
    if (algoListChecked()) {
        if (MapVec.empty() && memRecorder_Results.empty() && memMap.empty()) {
            int fd = -1;
            json_object* document = openAlgoList(&fd);
            if (fd >= 0) {
                parseAlgoListData(document);
                DIZ_LOGI(ALGO_PREVIEWDECISION, "reparse Algolist");
            }
            closeAlgoList(document, fd);
        }
        return;
    }
    if (isNeedCreateAlgolist()) {
        android::AutoTimeCalculater timer("createAlgoList", 20, 0);
        // Only a test's new process builds twice on one object.
        clearRoadsAndPlans();
        setResMapIndex(multiIndex, paramIndex, singleIndex, hashInt2Str);
        readAndParseAlgoTraversalJson();
        parseJsonTree(multiHead);
        parseJsonTree(singleHead);
        getPrerequistiesEntryRealCondition(mSceneCondition);
        getAlgoEntryRealCondition(mAlgoCondition);
        getPlanRealCondition(mAlgoPlan, 2);
        getPlanRealCondition(mParamPlan, 2);
        getPlanRealCondition(mSingleAlgoPlan, 1);
        getMultiAlgoCase();
        getSigleAlgoCase();
        writeAlgoList2Json();
        for (AlgoTraversalRelyNode** head : {&mRelyHead, &mFilterHead, &mBranchHead}) freeAlgoTraversalConditionTree(head);
        needDoFree = true;
        DIZ_LOGI(ALGO_PREVIEWDECISION, "createAlgoListTotalTime: %llu us",
                 static_cast<unsigned long long>(timer.getAlgoProcTimeUs()));
    }
    algoListChecked() = true;
}

bool DizAlgoTraversal::isNeedCreateAlgolist() {
    android::AutoTimeCalculater timer("readAlgoList", 20, 0);
    int feature = 0;
    mFeatureOpen = std::to_string(
        g_PropEnableFlag && dizpd::intProperty("persist.vendor.camera.algoListFeatureOpen", feature) ? feature : 0);
    mDecisionJsonCreateTime = getFileCreateTime(kDecisionConfigPath);
    mTraversalConfigCreateTime = getFileCreateTime(kTraversalConfigPath);
    mInterfaceCreateTime = getFileCreateTime(kLibraryPath);
    int fd = -1;
    json_object* document = openAlgoList(&fd);
    bool need = true;
    if (fd >= 0) {
        const bool decision = stateChange(document, "decisionJsonCreateTime", mDecisionJsonCreateTime);
        const bool library = stateChange(document, "interfaceCreateTime", mInterfaceCreateTime);
        const bool config = stateChange(document, "traversalConfigCreateTime", mTraversalConfigCreateTime);
        const bool featureOpen = stateChange(document, "featureOpen", mFeatureOpen);
        need = decision || library || config || featureOpen;
        if (!need) {
            parseAlgoListData(document);
            DIZ_LOGI(ALGO_PREVIEWDECISION, "readAlgoListTotalTime: %llu us",
                     static_cast<unsigned long long>(timer.getAlgoProcTimeUs()));
        }
    }
    closeAlgoList(document, fd);
    DIZ_LOGI(ALGO_PREVIEWDECISION, "needCreateAlgolist: %d", need ? 1 : 0);
    return need;
}

std::string DizAlgoTraversal::getFileCreateTime(std::string path) {
    struct ::stat st {};
    if (dizfs::stat(path.c_str(), &st) != 0) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "read %s createTimer fail", path.c_str());
        return std::string();
    }
    char text[64] = {};
    const time_t changed = st.st_ctime;
    std::string out = ::ctime_r(&changed, text) != nullptr ? text : "";
    out.erase(std::remove(out.begin(), out.end(), '\n'), out.end());
    return out;
}

bool DizAlgoTraversal::stateChange(json_object* list, const std::string& key, std::string value) {
    if (list == nullptr) return true;
    json_object* text = nullptr;
    if (!getJsonObjectByNameJsonType(&text, list, key, json_type_string) || text == nullptr) return true;
    return value != json_object_get_string(text);
}

void DizAlgoTraversal::setResMapIndex(const DizParamKeyIndex<MultiAlgoLevel>& multiIndex,
                                      const DizParamKeyIndex<AlgoParamsLevel>& paramIndex,
                                      const DizParamKeyIndex<SingleAlgoLevel>& singleIndex,
                                      const std::unordered_map<int32_t, std::string>& hashInt2Str) {
    mMultiAlgoResMapIndex = multiIndex;
    mAlgoParamResMapIndex = paramIndex;
    mSingleAlgoResMapIndex = singleIndex;
    mHashInt2StrMap = hashInt2Str;
}
