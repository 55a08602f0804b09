/*
 * Keeps a locked first-in, first-out queue of raw pointers and a set of simulation calls that are
 * recorded and can be scripted. Destroying an instance takes one object from the shared queue and
 * counts it. A case-id change records the incoming values and then applies the script, both under
 * one mutex, while the queue has its own.
 */
#include "DIZSimulation.h"

#include <atomic>

namespace android {

bool DIZQueue::isEmpty() const {
    std::lock_guard<std::mutex> lock(mLock);
    return mItems.empty();
}

void* DIZQueue::peek(int index) const {
    std::lock_guard<std::mutex> lock(mLock);
    // The negative test must come first, as the cast would turn -1 into a huge index.
    if (index < 0 || static_cast<size_t>(index) >= mItems.size()) return nullptr;
    return mItems[static_cast<size_t>(index)];
}

void DIZQueue::push(void* object) {
    std::lock_guard<std::mutex> lock(mLock);
    mItems.push_back(object);
}

void* DIZQueue::pop() {
    std::lock_guard<std::mutex> lock(mLock);
    if (mItems.empty()) return nullptr;
    void* front = mItems.front();
    mItems.pop_front();
    return front;
}

size_t DIZQueue::size() const {
    std::lock_guard<std::mutex> lock(mLock);
    return mItems.size();
}

void DIZQueue::clear() {
    std::lock_guard<std::mutex> lock(mLock);
    mItems.clear();
}

}  // namespace android

namespace {
std::atomic<int> gDestroyed{0};
std::mutex gCaseIdLock;
std::vector<DIZSimulation::CaseIdCall> gCaseIdCalls;
int gScriptState = -1;
int gScriptFlag = -1;
}  // namespace

android::DIZQueue DIZSimulation::smultObjQueue;

void DIZSimulation::simulationDestroyInstance(int index) {
    if (index != -1) return;
    // Only the pointer leaves the queue; the object is not deleted here. An empty queue, or a null
    // that was pushed, is not counted.
    if (smultObjQueue.pop() != nullptr) ++gDestroyed;
}

void DIZSimulation::DIZSimulationCaseIdChange(android::decisionInput_info_t&, int& simulationState,
                                              int& traversalFlag) {
    std::lock_guard<std::mutex> lock(gCaseIdLock);
    // Recorded before the overrides, so the journal shows what the caller passed in.
    gCaseIdCalls.push_back({simulationState, traversalFlag});
    // -1 means no script, and the caller's value stays.
    if (gScriptState != -1) simulationState = gScriptState;
    if (gScriptFlag != -1) traversalFlag = gScriptFlag;
}

void DIZSimulation::scriptCaseIdChange(int simulationState, int traversalFlag) {
    std::lock_guard<std::mutex> lock(gCaseIdLock);
    gScriptState = simulationState;
    gScriptFlag = traversalFlag;
}

int DIZSimulation::destroyedCount() { return gDestroyed.load(); }

std::vector<DIZSimulation::CaseIdCall> DIZSimulation::caseIdCalls() {
    std::lock_guard<std::mutex> lock(gCaseIdLock);
    return gCaseIdCalls;
}

void DIZSimulation::resetJournal() {
    gDestroyed = 0;
    smultObjQueue.clear();
    std::lock_guard<std::mutex> lock(gCaseIdLock);
    gCaseIdCalls.clear();
    gScriptState = gScriptFlag = -1;
}
