// File descriptors of host buffers: the memory file that holds the buffer's bytes.
#include "DIZBufferAccess.h"
#include "DIZHostBufferImpl.h"
#include "HostCoreLog.h"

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
    return attrs != nullptr ? camDizBufferGetFd(buffer, *attrs) : camDizBufferGetFd(buffer, params_list_t());
}
