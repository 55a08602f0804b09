/*
 * Implements the handshake between a capture run and the library's completion callback. begin
 * publishes the request and clears the last pass's flags and posts, wait sleeps until a post is
 * counted or time runs out, and end withdraws the request, booking a debt if the wait gave up and
 * no completion came. That debt outlives the pass, because begin leaves mOwed alone, and the next
 * callback settles it first. Changes to a PassState happen under its mutex.
 */
#include "hybridraw/HybridRawPass.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include "DIZInterfaceLog.h"
#include "dizcommon/AlgoProcessData.h"

namespace android {
namespace hybridraw {

namespace {
std::atomic<int> gTimeoutMs{kDefaultPassTimeoutMs};
}

int passTimeoutMs() { return gTimeoutMs.load(); }
void setPassTimeoutMs(int ms) { gTimeoutMs.store(ms > 0 ? ms : kDefaultPassTimeoutMs); }

// Clamping to 1 << 29 keeps the doubling inside int. The default 10000 ms gives 20000, and a 300
// ms bound gives the floor of 1000.
int owedGraceMs() { return std::max(1000, 2 * std::min(passTimeoutMs(), 1 << 29)); }

bool PassState::takeOwedLocked() {
    if (mOwed == 0) return false;
    if (std::chrono::steady_clock::now() >= mOwedUntil) {
        mOwed = 0;
        return false;
    }
    --mOwed;
    DIZ_LOGE(ALGO_HYBRIDRAW, "late completion of an earlier pass: ignored");
    return true;
}

void PassState::begin(AlgoProcessData* request) {
    std::lock_guard<std::mutex> lock(mMutex);
    mRequest = request;
    mCompleted = false;
    mGaveUp = false;
    mCount = 0;
}

bool PassState::wait(int timeoutMs) {
    std::unique_lock<std::mutex> lock(mMutex);
    const bool posted = mCond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return mCount > 0; });
    if (posted) {
        --mCount;
    } else {
        mGaveUp = true;
    }
    return posted;
}

bool PassState::end() {
    std::lock_guard<std::mutex> lock(mMutex);
    const bool completed = mRequest != nullptr && mCompleted;
    if (mRequest != nullptr && mGaveUp && !mCompleted) {
        mOwed = std::min(mOwed + 1, kMaxOwed);
        // One deadline serves the whole debt, so a further timeout restarts it for earlier passes
        // too.
        mOwedUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(owedGraceMs());
    }
    mRequest = nullptr;
    mCount = 0;
    return completed;
}

AlgoProcessData* PassState::current() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mRequest;
}

PassState& passStateV1() {
    static PassState* state = new PassState();  // never destroyed: late posts find it
    return *state;
}

PassState& passStateV2() {
    static PassState* state = new PassState();
    return *state;
}

int keptFrame(int base, int count) {
    if (base < 0) return 0;
    if (base >= count) return std::max(0, count - 1);
    return base;
}

int callbackSlots(const AlgoProcessData* request) {
    if (request == nullptr) return 0;
    return std::min(std::max(1, request->frameNum), static_cast<int>(AlgoProcessData::kMaxBuffers));
}

}  // namespace hybridraw
}  // namespace android
