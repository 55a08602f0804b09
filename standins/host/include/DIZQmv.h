// The host's scheduling-hint service: short boosts asked for by event id, each given a handle
// that releases it. The stand-in hands out increasing handles from a settable start and keeps a
// journal of the calls.
#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace android {

class DIZQmv {
public:
    static DIZQmv* getInstance();

    // A hint for event (value: its duration in ms); the new handle. Journal "acquire <event> <value> -> <handle>".
    int64_t acquireQMVEvent(int32_t event, int32_t value);
    // Ends the hint of a handle; 0, or -1 for a handle not held (journalled either way as
    // "release <handle>").
    int releaseQMV(int64_t handle);

    // Test side.
    void setNextHandle(int64_t handle);
    size_t heldCount() const;
    std::vector<std::string> journal() const;
    void clearJournal();

private:
    mutable std::mutex mMutex;
    int64_t mNext = 1;
    std::set<int64_t> mHeld;
    std::vector<std::string> mJournal;
};

}  // namespace android
