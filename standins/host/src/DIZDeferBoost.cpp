#include "DIZDeferBoost.h"

#include <algorithm>

void DeferBoostImpl::registerCallback(DeferBoostListener* listener) {
    std::lock_guard<std::mutex> lock(mLock);
    ++mRegisterCalls;
    if (listener == nullptr) return;
    if (std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end()) mListeners.push_back(listener);
}

void DeferBoostImpl::unregisterCallback(DeferBoostListener* listener) {
    std::lock_guard<std::mutex> lock(mLock);
    ++mUnregisterCalls;
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), listener), mListeners.end());
}

void DeferBoostImpl::hint(DeferBoostHint hint) {
    std::vector<DeferBoostListener*> listeners;
    {
        std::lock_guard<std::mutex> lock(mLock);
        listeners = mListeners;
    }
    for (DeferBoostListener* listener : listeners) listener->onDeferBoostHint(hint);
}

size_t DeferBoostImpl::listenerCount() {
    std::lock_guard<std::mutex> lock(mLock);
    return mListeners.size();
}

int DeferBoostImpl::registerCalls() {
    std::lock_guard<std::mutex> lock(mLock);
    return mRegisterCalls;
}

int DeferBoostImpl::unregisterCalls() {
    std::lock_guard<std::mutex> lock(mLock);
    return mUnregisterCalls;
}
