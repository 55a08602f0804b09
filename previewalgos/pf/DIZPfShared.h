// What both "preview_pf" versions answer alike: the null-record refusal and the cancel.
#pragma once

#include "DIZInterfaceLog.h"
#include "dizcommon/AlgoPreviewProcessData.h"

namespace android {

// True (after the log line) when the record is null.
inline bool pfNullRecord(const AlgoPreviewProcessData* frame) {
    if (frame != nullptr) return false;
    DIZ_LOGE(ALGO_PF, "input param is NULL");
    return true;
}

inline int pfCancel(const AlgoPreviewProcessData* frame) {
    if (pfNullRecord(frame)) return -22;
    DIZ_LOGI(ALGO_PF, "Pf docancel");
    return 0;
}

}  // namespace android
