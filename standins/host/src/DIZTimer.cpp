// One-shot host timer.
#include "DIZTimer.h"

#include <atomic>
#include <chrono>


namespace android {

namespace {

std::mutex& journalMutex() {
    static std::mutex m;
    return m;
}
std::vector<std::string>& journalLines() {
    static std::vector<std::string> lines;
    return lines;
}
// Factor on each timer's delay. A timer reads it once as its thread starts, so a later change does
// not move a deadline already set.
std::atomic<double> gTimeScale{1.0};

void note(const std::string& line) {
    std::lock_guard<std::mutex> lock(journalMutex());
    journalLines().push_back(line);
}

}  // namespace

void DIZTimer::thirdPartyAlgoTimerFunc(union sigval value) { note("timeout type=" + std::to_string(value.sival_int)); }

DIZTimer::DIZTimer(int type, Callback callback, long seconds, long nanoseconds, int value)
    : mType(type), mCallback(callback), mValue(value) {
    if (seconds < 0) seconds = 0;
    if (nanoseconds < 0) nanoseconds = 0;
    note("start type=" + std::to_string(type) + " seconds=" + std::to_string(seconds) + " ns=" + std::to_string(nanoseconds));
    // Started last, when the other members are built and the start line is in the journal, so
    // "start" comes before "fired".
    mThread = std::thread(&DIZTimer::run, this, seconds, nanoseconds);
}

DIZTimer::~DIZTimer() {
    bool cancelled = false;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // The mutex makes cancelling and firing exclusive: whichever side sets its flag first
        // wins.
        if (!mFired) {
            mCancelled = true;
            cancelled = true;
        }
    }
    mCv.notify_all();
    // If the timer has fired, this waits for the callback to finish. The callback must therefore
    // not destroy its own timer, as the thread would join itself.
    if (mThread.joinable()) mThread.join();
    if (cancelled) note("cancel type=" + std::to_string(mType));
}

bool DIZTimer::fired() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mFired;
}

void DIZTimer::run(long seconds, long nanoseconds) {
    // With 1 s, 500000000 ns and a scale of 0.01, the delay is 15 ms.
    const double ns = (static_cast<double>(seconds) * 1e9 + static_cast<double>(nanoseconds)) * gTimeScale.load();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::nanoseconds(static_cast<long long>(ns));
    {
        std::unique_lock<std::mutex> lock(mMutex);
        // The predicate guards against spurious wake-ups and catches a cancel made before the wait
        // began.
        mCv.wait_until(lock, deadline, [this] { return mCancelled; });
        if (mCancelled) return;
        mFired = true;
    }
    // The lock has ended by now, so the callback may call fired() without a deadlock.
    note("fired type=" + std::to_string(mType));
    if (mCallback != nullptr) {
        union sigval v;
        v.sival_int = mValue;
        mCallback(v);
    }
}

void DIZTimer::setTimeScale(double scale) { gTimeScale.store(scale > 0 ? scale : 1.0); }

std::vector<std::string> DIZTimer::journal() {
    std::lock_guard<std::mutex> lock(journalMutex());
    return journalLines();
}

void DIZTimer::clearJournal() {
    std::lock_guard<std::mutex> lock(journalMutex());
    journalLines().clear();
}

}  // namespace android
