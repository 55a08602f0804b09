// The host's layout check of a buffer, with a settable answer.
#include <atomic>

#include "DIZBufferAccess.h"
#include "HostCoreLog.h"

namespace {
std::atomic<int> gFormatSameAnswer{1};
}

int camDizBufferCheckFormatSame(void* buffer) {
    if (!DizHostBuffers::isBuffer(buffer)) {
        HOST_LOGE("camDizBufferCheckFormatSame: unknown buffer %p", buffer);
        return 0;
    }
    return gFormatSameAnswer.load();
}

namespace DizHostBuffers {
void setFormatSameAnswer(int answer) { gFormatSameAnswer = answer; }
}  // namespace DizHostBuffers
