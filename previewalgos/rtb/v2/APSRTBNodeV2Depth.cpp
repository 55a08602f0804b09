// The capture side's hand-over of the latest preview depth map.
#include "DIZInterfaceLog.h"
#include "dizcommon/AlgoProcessData.h"
#include "rtb/v2/APSRTBNodeV2.h"

namespace android {

int APSRTBNodeV2::rtbGetPreviewDepth(AlgoProcessData* request) {
    std::lock_guard<std::mutex> hold(m_Mutex);
    if (gBokehPreivew == nullptr) {
        DIZ_LOGE(ALGO_RTB, "rtbGetPreviewDepth gBokehPreivew is null !");
        return 0;
    }
    // The live library's depth query is not bound yet: the record stays as it was.
    (void)request;
    DIZ_LOGE(ALGO_RTB, "rtbGetPreviewDepth failed");
    return -1;
}

}  // namespace android
