// Timing scope of the host.
#include "DIZTimeCalculater.h"

#include <atomic>
#include <chrono>

#include "DIZMemTrace.h"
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

int64_t steadyMs() { return steadyNs() / 1000000; }

std::atomic<PresentTimeFn> gPresentClock{&steadyMs};

int64_t trackedBytes() {
    return static_cast<int64_t>(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).bytes) +
           DIZMemTrace::nativeMemTotal();
}

}  // namespace

AutoTimeCalculater::AutoTimeCalculater(std::string name, int arg1, int arg2)
    : mName(std::move(name)), mArg1(arg1), mArg2(arg2), mStartNs(nowNs()) {}

AutoTimeCalculater::~AutoTimeCalculater() {
    HOST_LOGD("time: %s %lld ms (%d, %d)", mName.c_str(), static_cast<long long>(getAlgoProcTime()), mArg1, mArg2);
}

int64_t AutoTimeCalculater::getAlgoProcTime() const { return (nowNs() - mStartNs) / 1000000; }

int64_t AutoTimeCalculater::getAlgoProcTimeUs() const { return (nowNs() - mStartNs) / 1000; }

void AutoTimeCalculater::setClock(ClockFn clock) { gClock.store(clock != nullptr ? clock : &steadyNs); }

AutoMemCalculator::AutoMemCalculator(std::string name) : mName(std::move(name)), mStartBytes(trackedBytes()) {}

AutoMemCalculator::~AutoMemCalculator() {
    HOST_LOGD("mem: %s %lld bytes", mName.c_str(), static_cast<long long>(getMemChange()));
}

int64_t AutoMemCalculator::getMemChange() const { return trackedBytes() - mStartBytes; }

int64_t getPresentTime() { return gPresentClock.load()(); }

int getClockTimeMs(int& ms) {
    ms = static_cast<int>(getPresentTime());
    return 0;
}

void setPresentTimeClock(PresentTimeFn clock) { gPresentClock.store(clock != nullptr ? clock : &steadyMs); }

}  // namespace android
