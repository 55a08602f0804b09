// Log lines of code shared by several modules: the module tag is a const DIZLogModule& chosen at
// run time, the line otherwise that of DIZ_LOGE and its kin.
#pragma once

#include "DIZInterfaceLog.h"

// The same line from a given source place and function field: a sink that logs for its callers.
#define DIZ_LOG_TAG_FROM(tag, file, line, function, testLevel, printLevel, word, fmt, ...)             \
    do {                                                                                            \
        const DIZLogModule& diz_tag_ = (tag);                                                       \
        if (dizLogEnabled((testLevel), diz_tag_.id)) {                                              \
            DIZInterfaceLog::logPrint((printLevel), "[" word "][ %s ] %s: %d  %s()  " fmt,          \
                                      diz_tag_.text(), dizBaseName(file), (line), (function),       \
                                      ##__VA_ARGS__);                                               \
        }                                                                                           \
    } while (0)

// The same line with its function field given: a step that logs through helpers under its own name.
#define DIZ_LOG_TAG_IN(tag, function, testLevel, printLevel, word, fmt, ...) \
    DIZ_LOG_TAG_FROM(tag, __FILE__, __LINE__, function, testLevel, printLevel, word, fmt, ##__VA_ARGS__)

#define DIZ_LOG_TAG_AT(tag, testLevel, printLevel, word, fmt, ...) \
    DIZ_LOG_TAG_IN(tag, __func__, testLevel, printLevel, word, fmt, ##__VA_ARGS__)

#define DIZ_LOGE_TAG(tag, fmt, ...) DIZ_LOG_TAG_AT(tag, DIZ_LOG_ERROR, 0, "ERROR", fmt, ##__VA_ARGS__)
#define DIZ_LOGW_TAG(tag, fmt, ...) DIZ_LOG_TAG_AT(tag, DIZ_LOG_WARN, 1, "WARN", fmt, ##__VA_ARGS__)
#define DIZ_LOGI_TAG(tag, fmt, ...) DIZ_LOG_TAG_AT(tag, DIZ_LOG_INFO, 2, "INFO", fmt, ##__VA_ARGS__)
#define DIZ_LOGD_TAG(tag, fmt, ...) DIZ_LOG_TAG_AT(tag, DIZ_LOG_DEBUG, 3, "DEBUG", fmt, ##__VA_ARGS__)
