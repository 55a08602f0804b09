// Log lines of the host services (tag "DIZ_HOST").
#pragma once

#include <android/log.h>

// Sends log lines to the Android log under one shared tag, with one macro per level and
// printf-style arguments passed straight through.
#define DIZ_HOST_TAG "DIZ_HOST"
#define HOST_LOGE(...) __android_log_print(ANDROID_LOG_ERROR, DIZ_HOST_TAG, __VA_ARGS__)
#define HOST_LOGW(...) __android_log_print(ANDROID_LOG_WARN, DIZ_HOST_TAG, __VA_ARGS__)
#define HOST_LOGI(...) __android_log_print(ANDROID_LOG_INFO, DIZ_HOST_TAG, __VA_ARGS__)
#define HOST_LOGD(...) __android_log_print(ANDROID_LOG_DEBUG, DIZ_HOST_TAG, __VA_ARGS__)
