/*
 * Answers with a reference frame index that is set at construction and fitted to each request's
 * frame count. Selectors enter a registry of live objects when constructed and leave it when
 * destroyed, so fromAddress can turn a number back into a pointer only while that object exists.
 * One mutex guards both the registry and the call journal.
 */
#include "DIZRefFrameSelector.h"

#include <mutex>
#include <set>

#include "HostCoreLog.h"

namespace android {

namespace {

std::mutex& liveSelectorsLock() {
    static std::mutex lock;
    return lock;
}
std::set<const DIZRefFrameSelector*>& liveSelectors() {
    static std::set<const DIZRefFrameSelector*> live;
    return live;
}
std::vector<std::string>& calls() {
    static std::vector<std::string> lines;
    return lines;
}

}  // namespace

DIZRefFrameSelector::DIZRefFrameSelector(int reference) : mReference(reference) {
    std::lock_guard<std::mutex> lock(liveSelectorsLock());
    liveSelectors().insert(this);
}

DIZRefFrameSelector::~DIZRefFrameSelector() {
    std::lock_guard<std::mutex> lock(liveSelectorsLock());
    liveSelectors().erase(this);
}

int DIZRefFrameSelector::getReference(AlgoProcessData* request) {
    int index = -1;
    if (request != nullptr) {
        index = mReference;
        // A reference of 5 in a 3-frame request gives 2. With no frames this gives -1, which the
        // next line lifts to 0.
        if (index >= request->frameNum) index = request->frameNum - 1;
        if (index < 0 && mReference != -1) index = 0;  // -1: the selector chose nothing
    }
    std::lock_guard<std::mutex> lock(liveSelectorsLock());
    calls().push_back("getReference frames=" + std::to_string(request != nullptr ? request->frameNum : -1) + " -> " +
                      std::to_string(index));
    return index;
}

DIZRefFrameSelector* DIZRefFrameSelector::fromAddress(intptr_t address) {
    std::lock_guard<std::mutex> lock(liveSelectorsLock());
    // The number is only compared with known addresses and not dereferenced, so a stale one gives
    // null. The lock ends on return, so the caller must keep the selector alive while using it.
    for (const DIZRefFrameSelector* s : liveSelectors()) {
        if (reinterpret_cast<intptr_t>(s) == address) return const_cast<DIZRefFrameSelector*>(s);
    }
    HOST_LOGE("DIZRefFrameSelector: no live selector at 0x%lx", static_cast<unsigned long>(address));
    return nullptr;
}

std::string DIZRefFrameSelector::addressText() const { return std::to_string(reinterpret_cast<intptr_t>(this)); }

std::vector<std::string> DIZRefFrameSelector::journal() {
    std::lock_guard<std::mutex> lock(liveSelectorsLock());
    return calls();
}

void DIZRefFrameSelector::clearJournal() {
    std::lock_guard<std::mutex> lock(liveSelectorsLock());
    calls().clear();
}

}  // namespace android
