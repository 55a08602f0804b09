// Timing scope of the host.
#include "DIZTimeCalculater.h"

#include <atomic>
#include <chrono>

#include "HostCoreLog.h"

namespace android {

namespace {

int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::atomic<AutoTimeCalculater::ClockFn> gClock{&steadyNs};

int64_t nowNs() { return gClock.load()(); }

}  // namespace

AutoTimeCalculater::AutoTimeCalculater(std::string name, int arg1, int arg2)
    : mName(std::move(name)), mArg1(arg1), mArg2(arg2), mStartNs(nowNs()) {}

AutoTimeCalculater::~AutoTimeCalculater() {
    HOST_LOGD("time: %s %lld ms (%d, %d)", mName.c_str(), static_cast<long long>(getAlgoProcTime()), mArg1, mArg2);
}

int64_t AutoTimeCalculater::getAlgoProcTime() const { return (nowNs() - mStartNs) / 1000000; }

int64_t AutoTimeCalculater::getAlgoProcTimeUs() const { return (nowNs() - mStartNs) / 1000; }

void AutoTimeCalculater::setClock(ClockFn clock) { gClock.store(clock != nullptr ? clock : &steadyNs); }

}  // namespace android
