// The host's simulation objects: a queue of live instances, the current one at the front.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

namespace android {

struct decisionInput_info_t;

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
    // The preview decision hands both traversal flags over before the traversal runs; the host
    // may rewrite them. Scripted here: a value other than -1 replaces the flag.
    static void DIZSimulationCaseIdChange(android::decisionInput_info_t& input, int& simulationState,
                                          int& traversalFlag);
    static void scriptCaseIdChange(int simulationState, int traversalFlag);

    // Journal: instances destroyed since the last reset, and the flags each case-id call was handed.
    struct CaseIdCall {
        int simulationState;
        int traversalFlag;
    };
    static int destroyedCount();
    static std::vector<CaseIdCall> caseIdCalls();
    // Empties the queue, the journal and the script.
    static void resetJournal();
};
