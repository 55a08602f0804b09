// The host's defer-boost source: it tells its listeners when the user does something that makes
// a running capture urgent (for instance opening the album). A request carries the source's
// address as decimal text under "algo_defer_boost_impl_ptr". The stand-in keeps the listeners in
// order and sends a hint only when a test or the simulator scripts one.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

enum DeferBoostHint : int32_t {
    DEFER_BOOST_HINT_NONE = 0,
    DEFER_BOOST_HINT_CLICK_ALBUM = 1,
};

class DeferBoostListener {
public:
    virtual void onDeferBoostHint(DeferBoostHint hint) = 0;
    virtual ~DeferBoostListener() = default;
};

class DeferBoostImpl {
public:
    // A listener is kept once; null is ignored.
    void registerCallback(DeferBoostListener* listener);
    void unregisterCallback(DeferBoostListener* listener);
    // Scripted hint: every registered listener, in registration order. Listeners are called
    // outside the source's lock, from a copy of the list taken when the hint starts.
    void hint(DeferBoostHint hint);
    size_t listenerCount();
    // Register and unregister calls so far.
    int registerCalls();
    int unregisterCalls();

private:
    std::mutex mLock;
    std::vector<DeferBoostListener*> mListeners;
    int mRegisterCalls = 0;
    int mUnregisterCalls = 0;
};
