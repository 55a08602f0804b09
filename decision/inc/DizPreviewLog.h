// Log lines whose format comes from a table (the tuning keys, the metadata steps). The mask of
// the module and level is tested before anything is formatted, as DIZ_LOG* do.
#pragma once

#include "DIZInterfaceLog.h"

void dizpdLogFormat(unsigned level, const DIZLogModule& module, const char* file, int line, const char* func,
                    const char* format, ...);

// func: the name the line shows (the step that owns the table).
#define DIZPD_LOG_TABLE(level, module, func, format, ...)                                                \
    do {                                                                                                 \
        if (dizLogEnabled((level), diztag::module.id))                                                   \
            dizpdLogFormat((level), diztag::module, __FILE__, __LINE__, (func), (format), ##__VA_ARGS__); \
    } while (0)

// A line whose message the caller built (dizpdtext::LineText), with the prefix DIZ_LOG* give it;
// file is the base name the line shows. file and func are texts that never change (the macro's
// literals): a thread keeps the prefix of its last few call sites by them.
void dizpdLogText(unsigned level, const DIZLogModule& module, const char* file, int line, const char* func,
                  const char* text);

// file: the file's base name, found when compiling.
#define DIZPD_LOG_TEXT(level, module, text)                                                      \
    do {                                                                                         \
        static constexpr const char* kDizpdFile = dizBaseName(__FILE__);                         \
        if (dizLogEnabled((level), diztag::module.id))                                           \
            dizpdLogText((level), diztag::module, kDizpdFile, __LINE__, __func__, (text));       \
    } while (0)
