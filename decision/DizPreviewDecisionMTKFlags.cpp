// The second platform's edits of the capture's algorithm list and its AINR / MFLL choice.
#include <cstring>

#include "DIZJsonParser.h"
#include "DizPreviewAccess.h"
#include "DizPreviewDecisionMTK.h"

namespace {

constexpr int kSlots = DizPreviewDecisionMTK::kFlagSlots;

int usedLength(const int* list) {
    int len = 0;
    while (len < kSlots && list[len] != 0) ++len;
    return len;
}

}  // namespace

int DizPreviewDecisionMTK::insertAlgoFlag(int flag, int reference, int* algoFlags, InsertType type) {
    if (algoFlags == nullptr) return 0;
    const int len = usedLength(algoFlags);
    int p = 0;
    if (type == INSERT_TAIL) {
        p = len;
    } else if (type == INSERT_AFTER || type == INSERT_BEFORE) {
        p = -1;
        for (int i = 0; i < len; ++i)
            if (algoFlags[i] == reference) p = i;
        if (p < 0) return 0;
    }
    if (len >= kSlots) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "insertAlgoFlag: list full (%d entries), algo %d not inserted", len, flag);
        return len;
    }
    for (int i = len; i > p; --i) algoFlags[i] = algoFlags[i - 1];
    algoFlags[type == INSERT_AFTER ? p + 1 : p] = flag;
    return len + 1;
}

bool DizPreviewDecisionMTK::listContainFlag(int flag, const int* algoFlags) {
    if (algoFlags == nullptr) return false;
    for (int i = 0; i < kSlots; ++i)
        if (algoFlags[i] == flag) return true;
    return false;
}

int DizPreviewDecisionMTK::removeAlgoFlag(int flag, int* algoFlags) {
    if (algoFlags == nullptr) return 22;
    const int len = usedLength(algoFlags);
    for (int i = 0; i < len; ++i) {
        if (algoFlags[i] != flag) continue;
        for (int j = i; j + 1 < len; ++j) algoFlags[j] = algoFlags[j + 1];
        algoFlags[len - 1] = 0;
        return 0;
    }
    return 22;
}

void DizPreviewDecisionMTK::takeCount(int result, int& count) {
    if (result > 0) count = result;
}

void DizPreviewDecisionMTK::dizAlgoflagDecisionExt(int* flags, int& count, DizMetadataDecision& md) {
    if (flags == nullptr || isSkipDIZ(false)) return;
    if (count > kSlots) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "algo list of %d entries exceeds %d, not edited", count, kSlots);
        return;
    }
    int list[kSlots] = {};
    const int given = count < 0 ? 0 : count;
    std::memcpy(list, flags, sizeof(int) * static_cast<size_t>(given));
    int n = given;

    const DizMetadataDecision::InputParam& in = md.inputParam;
    const DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    const DizMtkStatics& s = gDizMtk;
    const bool rear = in.cameraId != 1;
    switch (md.tempResult.decisionSceneMode) {
        case 1:
            if (s.gCapMixedFormatRequestSupport && rear) takeCount(insertAlgoFlag(22, 4, list, INSERT_BEFORE), n);
            break;
        case 2:
            if (list[0] == 8) {
                takeCount(insertAlgoFlag(23, 8, list, INSERT_BEFORE), n);
                DIZ_LOGI(ALGO_PREVIEWDECISION, "fusion decision insertAlgoFlag DIZ_ALGO_MFLL");
            } else if (list[0] != 1) {
                takeCount(insertAlgoFlag(1, 0, list, INSERT_HEAD), n);
            }
            break;
        case 14:
            takeCount(insertAlgoFlag(22, 0, list, INSERT_HEAD), n);
            takeCount(insertAlgoFlag(6, 0, list, INSERT_HEAD), n);
            break;
        case 15:
            takeCount(insertAlgoFlag(22, 11, list, INSERT_AFTER), n);
            break;
        case 17:
            takeCount(insertAlgoFlag(22, 24, list, INSERT_AFTER), n);
            break;
        case 22:
            takeCount(insertAlgoFlag(23, 37, list, INSERT_BEFORE), n);
            break;
        case 23:
            if (md.tempResult.frontFiveHdr == 0) {
                takeCount(insertAlgoFlag(23, 4, list, INSERT_BEFORE), n);
            } else if (in.captureMode == 1) {
                takeCount(insertAlgoFlag(4, 0, list, INSERT_HEAD), n);
            }
            break;
        case 27:
            takeCount(insertAlgoFlag(23, 0, list, INSERT_HEAD), n);
            break;
        case 28:
            if (gDizPd.tuning.sChdrForNeonEnable) takeCount(insertAlgoFlag(23, 0, list, INSERT_HEAD), n);
            break;
        case 33:
            if (s.gCapMixedFormatRequestSupport) {
                const int e = md.finalResult.hdrExtendtionType;
                const int algo = (e >= 1 && e <= 3) ? 22 : (e == 4 || e == 5) ? 23 : (e == 6 || e == 7) ? 29 : 0;
                if (algo != 0) {
                    takeCount(insertAlgoFlag(algo, 59, list, INSERT_BEFORE), n);
                } else {
                    DIZ_LOGE(ALGO_PREVIEWDECISION, "hdr hdrExtendtionType error");
                }
            }
            break;
        default:
            break;
    }

    // Portrait repair.
    const int* pr = gDizPd.tuning.sPortraitRepairEnable;
    android::DIZParamsHolder* h = in.paramsHolder;
    const bool blocked = dizpd::param<int>(h, "face_restore_enable", 0) != 0 &&
                         (dizpd::param<int>(h, "camera_id", 0) != 0 || dizpd::param<int>(h, "rearSelfMode", 0) != 0);
    if (pr[0] != 0 && pr[1] <= pm.currentIso && pm.currentIso <= pr[2] && pm.faceCnt >= pr[3] && pm.faceCnt <= pr[4] &&
        !blocked) {
        if (n >= 0 && n < kSlots) {
            list[n] = 60;
            ++n;
        } else {
            DIZ_LOGE(ALGO_PREVIEWDECISION, "portrait repair: algo list full (%d entries), not appended", n);
        }
    }

    if (list[0] == 1) getMfnrFlag(list, n);

    bool cfr = false;
    for (int i = 0; i < kSlots && list[i] != 0; ++i) cfr = cfr || list[i] == 45;
    if (cfr && (pm.currentIso >= gDizPd.tuning.sCfrIsoTrrigger || pm.hdrScope <= gDizPd.tuning.sCfrHdrScopeTrrigger)) {
        if (removeAlgoFlag(45, list) == 0) --n;
    }

    if (n < 0) n = 0;
    if (n > kSlots) n = kSlots;
    std::memcpy(flags, list, sizeof(int) * static_cast<size_t>(n));
    count = n;
}

void DizPreviewDecisionMTK::getMfnrFlag(int* algoFlags, int& count) {
    DizMetadataDecision& md = mDizDecision;
    const DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    DizMtkStatics& s = gDizMtk;
    const DizPreviewTuning& t = gDizPd.tuning;
    int v = 0;
    const void* json = nullptr;
    size_t n = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.quick.snap.ainr.threshold", &json, &n, "");
    if (json != nullptr && n >= 1) {
        std::memcpy(&v, json, sizeof v);
        s.sQuickSnapAinrThreshold = v;
    }
    const bool noFlash = pm.isFlashSnapshot == 0 && mFlashMode == 0;
    const bool a = mAlgoFlagCnt[DIZ_ALGO_AINR].load(std::memory_order_acquire) < s.sQuickSnapAinrThreshold;
    const bool front = md.inputParam.cameraId == 1;
    const bool aiShutter = pm.aishutterEnable != 0 && pm.aishutExistMotion != 0;
    const bool wish = aiShutter ? ((front || noFlash) && pm.aishutterIso >= s.sAishutterSceneIsoAinrTrrigger && a)
                                : (noFlash && pm.currentIso >= t.sNormalSceneIsoAinrTrrigger && a);
    bool ainr = false;
    bool mfll = true;
    if (wish && algoEnabled(DIZ_ALGO_AINR)) {
        const bool plainAinr =
            front ? (pm.hdrScope < 19 || md.inputParam.captureMode == 3 || t.sHdrVersion == 7)
                  : (md.inputParam.cameraId != 0 || !s.sCoupleHdrNeeded || t.sHdrVersion == 7);
        if (front || md.inputParam.zoomRatio < 1.001f) {
            mfll = false;
            ainr = true;
            algoFlags[0] = DIZ_ALGO_AINR;
            if (plainAinr) {
                md.finalResult.decisionFeatureType = pm.currentIso >= s.sRearNormalAinrAisIso ? 19 : 18;
            } else if (front) {
                takeCount(insertAlgoFlag(4, DIZ_ALGO_AINR, algoFlags, INSERT_AFTER), count);
                md.finalResult.decisionFeatureType = 36;
            } else {
                takeCount(insertAlgoFlag(37, DIZ_ALGO_AINR, algoFlags, INSERT_AFTER), count);
                md.finalResult.decisionFeatureType = 37;
            }
        }
    }
    if (mfll && algoEnabled(DIZ_ALGO_MFLL)) {
        algoFlags[0] = DIZ_ALGO_MFLL;
        md.finalResult.decisionFeatureType = pm.lumaIndex < static_cast<float>(t.sNightSceneLuxIndexNightMax) ? 3 : 17;
    }
    if (aiShutter || ainr) {
        DIZ_LOGD(ALGO_PREVIEWDECISION,
                 "Aishutter Decision, algo/featureType %d/%d, cur iso/aishutterISO: %d/%d, aishutterEnable:%d", algoFlags[0],
                 md.finalResult.decisionFeatureType, pm.currentIso, pm.aishutterIso, md.tempResult.decisionAiShutterEnable);
    }
}
