// One-shot host timer.
#include "DIZTimer.h"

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
void note(const std::string& line) {
    std::lock_guard<std::mutex> lock(journalMutex());
    journalLines().push_back(line);
}

}  // namespace

DIZTimer::DIZTimer(int type, Callback callback, long seconds, long nanoseconds, int value)
    : mType(type), mCallback(callback), mValue(value) {
    if (seconds < 0) seconds = 0;
    if (nanoseconds < 0) nanoseconds = 0;
    note("start type=" + std::to_string(type) + " seconds=" + std::to_string(seconds) + " ns=" + std::to_string(nanoseconds));
    mThread = std::thread(&DIZTimer::run, this, seconds, nanoseconds);
}

DIZTimer::~DIZTimer() {
    bool cancelled = false;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (!mFired) {
            mCancelled = true;
            cancelled = true;
        }
    }
    mCv.notify_all();
    if (mThread.joinable()) mThread.join();
    if (cancelled) note("cancel type=" + std::to_string(mType));
}

bool DIZTimer::fired() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mFired;
}

void DIZTimer::run(long seconds, long nanoseconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds) + std::chrono::nanoseconds(nanoseconds);
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mCv.wait_until(lock, deadline, [this] { return mCancelled; });
        if (mCancelled) return;
        mFired = true;
    }
    note("fired type=" + std::to_string(mType));
    if (mCallback != nullptr) {
        union sigval v;
        v.sival_int = mValue;
        mCallback(v);
    }
}

std::vector<std::string> DIZTimer::journal() {
    std::lock_guard<std::mutex> lock(journalMutex());
    return journalLines();
}

void DIZTimer::clearJournal() {
    std::lock_guard<std::mutex> lock(journalMutex());
    journalLines().clear();
}

}  // namespace android
