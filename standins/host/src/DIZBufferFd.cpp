// File descriptors and native handles of host buffers.
#include "DIZBufferAccess.h"
#include "DIZHostBufferImpl.h"
#include "HostCoreLog.h"

// The buffer keeps ownership of the descriptor: it is not duplicated, so the caller must not close
// it.
int camDizBufferGetFd(void* buffer, const params_list_t&) {
    if (!DizHostBuffers::isBuffer(buffer)) {
        HOST_LOGE("camDizBufferGetFd: %p is not a live buffer", buffer);
        return -1;
    }
    const int fd = dizhost::bufferFd(static_cast<const DizHostBuffer*>(buffer));
    if (fd < 0) HOST_LOGE("camDizBufferGetFd: buffer %p has no descriptor", buffer);
    return fd;
}

int camDizBufferGetFd(void* buffer, const params_list_t* attrs) {
    // A null list is replaced by an empty one; the attributes are not read either way.
    return attrs != nullptr ? camDizBufferGetFd(buffer, *attrs) : camDizBufferGetFd(buffer, params_list_t());
}

// The handle is the buffer pointer itself, returned only while the buffer is live, so it needs no
// release of its own.
void* camDizBufferGetHandle(void* buffer, const params_list_t&) {
    if (!DizHostBuffers::isBuffer(buffer)) {
        HOST_LOGE("camDizBufferGetHandle: %p is not a live buffer", buffer);
        return nullptr;
    }
    return buffer;
}

void* camDizBufferGetHandle(void* buffer, const params_list_t* attrs) {
    return attrs != nullptr ? camDizBufferGetHandle(buffer, *attrs) : camDizBufferGetHandle(buffer, params_list_t());
}
