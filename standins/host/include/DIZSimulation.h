// The host's simulation objects: a queue of live instances, the current one at the front.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>

namespace android {

class DIZQueue {
public:
    bool isEmpty() const;
    // The object at the position; null when nothing is there.
    void* peek(int index) const;
    void push(void* object);
    void* pop();
    size_t size() const;
    void clear();

private:
    mutable std::mutex mLock;
    std::deque<void*> mItems;
};

}  // namespace android

class DIZSimulation {
public:
    static android::DIZQueue smultObjQueue;
    // -1: destroys the current (front) instance and removes it from the queue.
    static void simulationDestroyInstance(int index);
    // Journal: instances destroyed since the last reset.
    static int destroyedCount();
    static void resetJournal();
};
