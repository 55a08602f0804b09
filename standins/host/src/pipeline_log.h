// Log lines of the host's pipeline classes (tag "DIZ_HOST").
#pragma once

#include <android/log.h>

// Sends pipeline log lines to the Android log with the calling function's name in front; fmt must
// be a string literal, since it is joined to the prefix.
#define PIPE_LOGE(fmt, ...) __android_log_print(ANDROID_LOG_ERROR, "DIZ_HOST", "%s: " fmt, __func__, ##__VA_ARGS__)
#define PIPE_LOGW(fmt, ...) __android_log_print(ANDROID_LOG_WARN, "DIZ_HOST", "%s: " fmt, __func__, ##__VA_ARGS__)
#define PIPE_LOGI(fmt, ...) __android_log_print(ANDROID_LOG_INFO, "DIZ_HOST", "%s: " fmt, __func__, ##__VA_ARGS__)
#define PIPE_LOGD(fmt, ...) __android_log_print(ANDROID_LOG_DEBUG, "DIZ_HOST", "%s: " fmt, __func__, ##__VA_ARGS__)
