// The host's capture manager object, as a request names it ("apsmanager_ptr", its address as
// decimal text): a pointer-sized word, then the mutex held around buffer descriptions.
#pragma once

#include <pthread.h>

struct DIZApsManager {
    void* owner = nullptr;
    pthread_mutex_t bufferLock = PTHREAD_MUTEX_INITIALIZER;
};
