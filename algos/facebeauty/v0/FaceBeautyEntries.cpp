#include "FaceBeautyEntries.h"

#include "DIZCmdThread.h"
#include "DIZInterfaceLog.h"
#include "DIZTimeCalculater.h"
#include "FaceBeautyLib.h"
#include "Utils/FbTrace.h"
#include "faceinfo/FaceShared.h"

namespace facebeauty {

EntryState& entryState() {
    static EntryState state;
    return state;
}

void resetEntryState() {
    std::lock_guard<std::recursive_mutex> lock(entryMutex());
    entryState() = EntryState();
}

}  // namespace facebeauty

namespace android {

using facebeauty::entryState;

int faceBeautyRegisterV0(AlgoProcessData* data) {
    std::lock_guard<std::recursive_mutex> lock(facebeauty::entryMutex());
    DIZTraceScope trace(__func__);
    DIZ_LOGI(ALGO_FACEBEAUTY, "E");
    facebeauty::EntryState& s = entryState();
    s.registered = false;
    AutoMemCalculator memory("faceBeautyV0");
    if (data == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "param_ptr is null, return");
        return -2;
    }
    s.lastCapMode = 37;
    s.lastCameraId = -1;
    const int status = faceBeautyLoadlib();
    if (status != 0) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "faceBeautyLoadlib fail, return");
        return status;
    }
    s.lastCpuMask = DIZCmdThread::getCpuCores();
    int32_t mask = 0;
    if (faceinfo::jsonFirstInt("com.tavro.diz.params.faceBeauty.bindCpuMask", &mask)) {
        s.bindCpuMask = mask;
        DIZ_LOGI(ALGO_FACEBEAUTY, "faceBeauty lastCpuMask: 0x%x bindCpuMask : 0x%x", s.lastCpuMask, s.bindCpuMask);
    } else {
        s.bindCpuMask = s.lastCpuMask;
        DIZ_LOGI(ALGO_FACEBEAUTY, "get faceBeauty bindCpuMask param failed, use default param");
    }
    s.registered = true;
    DIZ_LOGI(ALGO_FACEBEAUTY, "X");
    return 0;
}

int faceBeautyUnregisterV0(AlgoProcessData*) {
    std::lock_guard<std::recursive_mutex> lock(facebeauty::entryMutex());
    DIZTraceScope trace(__func__);
    DIZ_LOGI(ALGO_FACEBEAUTY, "E");
    faceBeauty_uninit();
    faceBeautyUnLoadlib();
    entryState().registered = false;
    DIZ_LOGI(ALGO_FACEBEAUTY, "X");
    return 0;
}

int faceBeautyGetInfoFuncV0(AlgoInfoData* info) {
    std::lock_guard<std::recursive_mutex> lock(facebeauty::entryMutex());
    facebeauty::EntryState& s = entryState();
    return faceinfo::reportInfo(info, &s.timeEstimate, s.lastProcessTimeUs);
}

int faceBeautyCancelV0(AlgoProcessData*) { return 0; }

bool hasRegisteredV0() {
    std::lock_guard<std::recursive_mutex> lock(facebeauty::entryMutex());
    return entryState().registered;
}

}  // namespace android
