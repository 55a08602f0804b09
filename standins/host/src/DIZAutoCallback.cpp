// Cancel-delay scope of the host.
#include <atomic>

#include "DIZTimeCalculater.h"
#include "HostCoreLog.h"

namespace android {

namespace {
std::atomic<int32_t> gLastDelay{-1};
}

AutoCallback::AutoCallback(AlgoProcessData* request, const int32_t& cancelDetectedMs, int cancelTiming)
    : mRequest(request), mPlain(&cancelDetectedMs), mCancelTiming(cancelTiming) {}

AutoCallback::AutoCallback(AlgoProcessData* request, const std::atomic<int32_t>& cancelDetectedMs, int cancelTiming)
    : mRequest(request), mAtomic(&cancelDetectedMs), mCancelTiming(cancelTiming) {}

AutoCallback::~AutoCallback() {
    const int32_t detected = mAtomic != nullptr ? mAtomic->load() : *mPlain;
    if (mCancelTiming < 1 || detected == 0) return;
    int now = 0;
    getClockTimeMs(now);
    const int32_t delay = static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(detected));
    HOST_LOGI("[TR Cancel Delay Test] cancel delay %d ms (request %p)", delay, static_cast<void*>(mRequest));
    gLastDelay.store(delay);
}

int32_t AutoCallback::lastCancelDelay() { return gLastDelay.load(); }

void AutoCallback::resetLastCancelDelay() { gLastDelay.store(-1); }

}  // namespace android
