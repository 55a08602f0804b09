#include "DizPreviewLog.h"

#include <cstdarg>
#include <cstdio>

#include "DizPreviewText.h"

namespace {

const char* const kWords[] = {"ERROR", "WARN", "INFO", "DEBUG", "VERBOSE"};

}  // namespace

void dizpdLogFormat(unsigned level, const DIZLogModule& module, const char* file, int line, const char* func,
                    const char* format, ...) {
    if (level > DIZ_LOG_VERBOSE) level = DIZ_LOG_VERBOSE;
    char text[768];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    DIZInterfaceLog::logPrint(level > DIZ_LOG_DEBUG ? DIZ_LOG_DEBUG : level, "[%s][ %s ] %s: %d  %s()  %s",
                              kWords[level], module.text(), dizBaseName(file), line, func, text);
}

void dizpdLogText(unsigned level, const DIZLogModule& module, const char* file, int line, const char* func,
                  const char* text) {
    if (level > DIZ_LOG_VERBOSE) level = DIZ_LOG_VERBOSE;
    dizpdtext::LineText out;
    out.add("[").add(kWords[level]).add("][ ").add(module.text()).add(" ] ").add(file).add(": ");
    out.add(line).add("  ").add(func).add("()  ").add(text);
    DIZInterfaceLog::logWrite(level > DIZ_LOG_DEBUG ? DIZ_LOG_DEBUG : level, out.c_str());
}
