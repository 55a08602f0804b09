// The scripted output-buffer supplier.
#include "DIZSurfaceBuffer.h"

#include <deque>
#include <mutex>

#include "HostCoreLog.h"

namespace android {

namespace {

// One scripted reply, used up by a single call to supply().
struct SurfaceAnswer {
    void* buffer;
    bool result;
};

struct SurfaceScriptState {
    std::mutex lock;
    std::deque<SurfaceAnswer> answers;
    std::vector<DizSurfaceBufScript::Call> calls;
};

// Allocated once and not deleted, so it remains usable while other static objects are being
// destroyed.
SurfaceScriptState& surfaceScript() {
    static SurfaceScriptState* state = new SurfaceScriptState();
    return *state;
}

}  // namespace

void DizSurfaceBufScript::reset() {
    SurfaceScriptState& s = surfaceScript();
    std::lock_guard<std::mutex> lock(s.lock);
    s.answers.clear();
    s.calls.clear();
}

void DizSurfaceBufScript::push(void* buffer, bool result) {
    SurfaceScriptState& s = surfaceScript();
    std::lock_guard<std::mutex> lock(s.lock);
    // A non-null buffer always counts as success. The result argument matters only for a null
    // buffer, where true means success without a buffer.
    s.answers.push_back({buffer, buffer != nullptr || result});
}

std::vector<DizSurfaceBufScript::Call> DizSurfaceBufScript::calls() {
    SurfaceScriptState& s = surfaceScript();
    std::lock_guard<std::mutex> lock(s.lock);
    return s.calls;
}

bool DizSurfaceBufScript::supply(DIZAlgoPipeline*, DIZAlgoNode*, AlgoPreviewProcessData* data, int kind,
                                 int encoder) {
    SurfaceScriptState& s = surfaceScript();
    std::lock_guard<std::mutex> lock(s.lock);
    if (data == nullptr) {
        HOST_LOGE("getSurfaceBufFunc: null record");
        return false;
    }
    // The call is recorded even when no answer is left. A null record returned earlier, so it
    // neither appears here nor uses up an answer.
    s.calls.push_back({data, data->frameNumber, kind, encoder});
    if (s.answers.empty()) return false;
    const SurfaceAnswer a = s.answers.front();
    s.answers.pop_front();
    if (a.buffer != nullptr) {
        // Grows the list only when it is empty; otherwise entry 0 has its buffer pointer replaced
        // and the other entries stay.
        if (data->outputImages.empty()) data->outputImages.resize(1);
        data->outputImages[0].imageBuffer = a.buffer;
    }
    return a.result;
}

}  // namespace android
