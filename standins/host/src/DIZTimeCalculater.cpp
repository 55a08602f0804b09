// Timing scope of the host.
#include "DIZTimeCalculater.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>

#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "HostCoreLog.h"

namespace android {

namespace {

int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Source for the scope timers, replaceable through setClock. getPresentTime has its own source
// below, in milliseconds, and is not affected by it.
std::atomic<AutoTimeCalculater::ClockFn> gClock{&steadyNs};

int64_t nowNs() { return gClock.load()(); }

int64_t steadyMs() { return steadyNs() / 1000000; }

std::atomic<PresentTimeFn> gPresentClock{&steadyMs};
std::atomic<bool> gClockMsUnset{false};

// Sum of the outstanding native allocations and the native memory total, read at both ends of an
// AutoMemCalculator scope.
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

// Division drops the remainder: 1999999 ns reads as 1 ms here and as 1999 us in the next method.
int64_t AutoTimeCalculater::getAlgoProcTime() const { return (nowNs() - mStartNs) / 1000000; }

int64_t AutoTimeCalculater::getAlgoProcTimeUs() const { return (nowNs() - mStartNs) / 1000; }

// Null restores the steady clock. A scope that is already running keeps its start from the old
// clock, so a switch in between mixes two time bases.
void AutoTimeCalculater::setClock(ClockFn clock) { gClock.store(clock != nullptr ? clock : &steadyNs); }

namespace {

std::mutex gPrintMutex;
AutoTimeCalculater::Print::Call gLastPrint;

}  // namespace

void AutoTimeCalculater::Print::printDebugString(const char* text, int value, uint8_t* plane, int x, int y, int width,
                                                 int height, int scale, int argA, int argB, bool flag) {
    {
        std::lock_guard<std::mutex> g(gPrintMutex);
        // The count is read before the record is replaced, so it runs on across calls until
        // reset().
        const int calls = gLastPrint.calls + 1;
        gLastPrint = {text != nullptr ? text : "", value, plane, x, y, width, height, scale, argA, argB, flag, calls};
    }
    // The call is recorded above even when nothing can be drawn. x is not tested here because each
    // column is clipped in the loop.
    if (text == nullptr || plane == nullptr || y < 0 || y >= height || width <= 0) return;
    const size_t room = DizHostBuffers::bytesFrom(plane);
    const int length = static_cast<int>(std::strlen(text));
    for (int i = 0; i < length; ++i) {
        const int col = x + i;
        if (col < 0 || col >= width) continue;
        // Writes one byte of `value` per character, not a glyph, with width as the row stride. At
        // width 640, x 638 and y 2, a four-letter text sets offsets 1918 and 1919 and skips the
        // other two columns.
        const size_t at = size_t(y) * size_t(width) + size_t(col);
        if (at < room) plane[at] = static_cast<uint8_t>(value);
    }
}

AutoTimeCalculater::Print::Call AutoTimeCalculater::Print::lastCall() {
    std::lock_guard<std::mutex> g(gPrintMutex);
    return gLastPrint;
}

void AutoTimeCalculater::Print::reset() {
    std::lock_guard<std::mutex> g(gPrintMutex);
    gLastPrint = {};
}

AutoMemCalculator::AutoMemCalculator(std::string name) : mName(std::move(name)), mStartBytes(trackedBytes()) {}

AutoMemCalculator::~AutoMemCalculator() {
    HOST_LOGD("mem: %s %lld bytes", mName.c_str(), static_cast<long long>(getMemChange()));
}

// Negative when more was freed than allocated since construction.
int64_t AutoMemCalculator::getMemChange() const { return trackedBytes() - mStartBytes; }

int64_t getPresentTime() { return gPresentClock.load()(); }

int getClockTimeMs(int& ms) {
    // ms is left as it was when the clock is marked unset.
    if (gClockMsUnset.load()) return -1;
    ms = static_cast<int>(getPresentTime());
    return 0;
}

void setClockTimeMsUnset(bool unset) { gClockMsUnset.store(unset); }

void setPresentTimeClock(PresentTimeFn clock) { gPresentClock.store(clock != nullptr ? clock : &steadyMs); }

}  // namespace android
