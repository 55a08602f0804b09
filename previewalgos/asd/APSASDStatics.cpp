// The scene nodes' shared configuration and delay counters, each behind a lock.
#include "APSASDStatics.h"

#include <algorithm>
#include <mutex>

namespace android {

namespace {

// Guards the values behind statics(). It is separate from gDelayLock, so stepping a counter never
// waits for a configuration update.
std::mutex gStaticsLock;
ASDFileStatics& statics() {
    static ASDFileStatics values;
    return values;
}

std::mutex gDelayLock;
int gPortraitDelay = 200;
int gBeachDelay = 200;

}  // namespace

ASDFileStatics::ASDFileStatics() {
    // Fills row 0 only; the remaining rows stay zero from the member initialisers.
    const float row0[kHdrValues] = {14, 60, 20, 40, 1600, 0.9f, 0.9f, 0.3f, 0, 0.3f, 0, 1.0f};
    std::copy(row0, row0 + kHdrValues, hdrParams[0]);
}

ASDFileStatics asdFileStatics() {
    std::lock_guard<std::mutex> lock(gStaticsLock);
    return statics();
}

// The mutex is not recursive, so an update callback must not call asdFileStatics() or
// resetAsdFileStatics().
void lockAsdFileStatics() { gStaticsLock.lock(); }
void unlockAsdFileStatics() { gStaticsLock.unlock(); }
ASDFileStatics& asdFileStaticsLocked() { return statics(); }

void resetAsdFileStatics() {
    std::lock_guard<std::mutex> lock(gStaticsLock);
    statics() = ASDFileStatics();
}

int stepAsdDelayCounter(ASDDelayCounter counter, bool reset, int limit) {
    std::lock_guard<std::mutex> lock(gDelayLock);
    int& value = counter == ASDDelayCounter::Portrait ? gPortraitDelay : gBeachDelay;
    // The limit also pulls a higher value down: from 200 with limit 30, the next step gives
    // min(201, 30) = 30.
    value = reset ? 0 : std::min(value + 1, limit);
    return value;
}

void resetAsdDelayCounters() {
    std::lock_guard<std::mutex> lock(gDelayLock);
    gPortraitDelay = 200;
    gBeachDelay = 200;
}

}  // namespace android
