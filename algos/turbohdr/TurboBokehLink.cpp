/*
 * Hands a pre-depth entry and its handle from the code that sets them to the code that triggers
 * the call, and separately maps a request's mode and focal length to a camera type. One mutex
 * guards entry and handle as a pair.
 */
#include "turbohdr/TurboBokehLink.h"

#include <atomic>
#include <mutex>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsAccess.h"

namespace android {

namespace {

std::mutex gLock;
bokehlink::PreDepthFn gPreDepth = nullptr;
void* gHandle = nullptr;
std::atomic<uint64_t> gCalls{0};

struct MasterRow {
    int32_t operationMode;
    int32_t focalLength;  // 0 matches any
    int32_t masterType;
};

// The first match wins, so a row with a focal length must stand before the any-focal row of its
// mode: 32785 with 35 gives 5, with 50 it falls through to 1.
constexpr MasterRow kMasterTypes[] = {
    {32785, 35, 5}, {32784, 85, 4}, {32821, 0, 5}, {32822, 0, 4},
    {32785, 0, 1},  {32784, 0, 0},  {32816, 0, 2}, {32817, 0, 3},
};

}  // namespace

namespace bokehlink {

void setPreDepth(PreDepthFn entry, void* handle) {
    std::lock_guard<std::mutex> g(gLock);
    gPreDepth = entry;
    gHandle = handle;
}

uint64_t notifyCalls() { return gCalls.load(); }

}  // namespace bokehlink

void notifyCalcBokehDepth() {
    gCalls.fetch_add(1);
    // Stays locked through the library call, so setPreDepth cannot swap the handle while it is in
    // use. The entry must not call setPreDepth itself: the mutex is not recursive.
    std::lock_guard<std::mutex> g(gLock);
    if (gPreDepth == nullptr || gHandle == nullptr) return;
    const int ret = gPreDepth(gHandle);
    DIZ_LOGI(ALGO_BOKEH, "bokehNotifyPreDepth, ret: %d", ret);
}

int32_t getBokehInitMasterType(AlgoProcessData* request) {
    int32_t mode = 32785;
    int32_t focal = 0;
    if (request != nullptr && request->pParamsHolder != nullptr) {
        mode = request->pParamsHolder->get<int>("operation_mode", 32785);
        focal = request->pParamsHolder->get<int>("zoom_focal_length", 0);
        if (isPortrait3xFallback(request->pParamsHolder)) {
            mode = 32785;
            focal = 0;
        }
    }
    int32_t type = 1;
    for (const MasterRow& row : kMasterTypes) {
        if (row.operationMode == mode && (row.focalLength == 0 || row.focalLength == focal)) {
            type = row.masterType;
            break;
        }
    }
    DIZ_LOGI(ALGO_BOKEH, "initMasterType: %d, optMode: %d, foucusLength: %d", type, mode, focal);
    return type;
}

}  // namespace android
