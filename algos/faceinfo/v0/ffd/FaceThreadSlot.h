// The one thread slot of a face-information handle: every start joins what runs first, so at most
// one thread of the handle exists; the destructor joins too.
#pragma once

#include <pthread.h>

#include <cstdio>

namespace faceinfo {

class FaceThreadSlot {
public:
    FaceThreadSlot() = default;
    ~FaceThreadSlot() { join(); }
    FaceThreadSlot(const FaceThreadSlot&) = delete;
    FaceThreadSlot& operator=(const FaceThreadSlot&) = delete;

    // false when the thread cannot be created (the slot is then empty).
    bool start(void* (*entry)(void*), void* arg) {
        join();
        if (pthread_create(&mThread, nullptr, entry, arg) != 0) return false;
        mRunning = true;
        return true;
    }
    // true when a thread was joined.
    bool join() {
        if (!mRunning) return false;
        pthread_join(mThread, nullptr);
        mRunning = false;
        return true;
    }
    bool running() const { return mRunning; }

private:
    pthread_t mThread{};
    bool mRunning = false;
};

// Names the calling thread; the system keeps 15 characters and refuses longer names whole.
inline void nameFaceThread(const char* name) {
    char shortName[16];
    std::snprintf(shortName, sizeof(shortName), "%.15s", name);
    pthread_setname_np(pthread_self(), shortName);
}

}  // namespace faceinfo
