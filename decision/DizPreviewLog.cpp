/*
 * Builds log lines from a level word, the module text, the source position and the function name,
 * and passes them to DIZInterfaceLog. One entry expands a printf-style format, the other takes
 * finished text and reuses prefixes cached per thread, which needs no lock. Levels past debug are
 * handed on as debug, though the line keeps its own word.
 */
#include "DizPreviewLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "DizPreviewText.h"

namespace {

const char* const kWords[] = {"ERROR", "WARN", "INFO", "DEBUG", "VERBOSE"};

// Levels past verbose print as verbose.
unsigned wordLevel(unsigned level) { return level > DIZ_LOG_VERBOSE ? DIZ_LOG_VERBOSE : level; }

}  // namespace

void dizpdLogFormat(unsigned level, const DIZLogModule& module, const char* file, int line, const char* func,
                    const char* format, ...) {
    level = wordLevel(level);
    // Longer messages are cut to 767 characters, as vsnprintf bounds the write and terminates it.
    char text[768];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    DIZInterfaceLog::logPrint(level > DIZ_LOG_DEBUG ? DIZ_LOG_DEBUG : level, "[%s][ %s ] %s: %d  %s()  %s",
                              kWords[level], module.text(), dizBaseName(file), line, func, text);
}

namespace {

// The prefix of a call site's lines, kept per thread for the last few sites (lines logged on
// every frame build it once).
struct SitePrefix {
    // The three pointers are compared by address, not content, so they must stay valid and
    // unchanged, as literals do.
    const char* file = nullptr;
    const char* func = nullptr;
    const char* module = nullptr;
    int line = 0;
    unsigned level = 0;
    size_t size = 0;
    char text[240];
};
constexpr int kSites = 4;
thread_local SitePrefix tSites[kSites];
thread_local int tNextSite = 0;

void putPrefix(dizpdtext::LineText& out, unsigned level, const DIZLogModule& module, const char* file, int line,
               const char* func) {
    out.add("[").add(kWords[level]).add("][ ").add(module.text()).add(" ] ").add(file).add(": ");
    out.add(line).add("  ").add(func).add("()  ");
}

}  // namespace

void dizpdLogText(unsigned level, const DIZLogModule& module, const char* file, int line, const char* func,
                  const char* text) {
    level = wordLevel(level);
    dizpdtext::LineText out;
    SitePrefix* site = nullptr;
    for (SitePrefix& s : tSites)
        if (s.file == file && s.line == line && s.func == func && s.module == module.storedText && s.level == level)
            site = &s;
    if (site != nullptr) {
        out.add(site->text, site->size);
    } else {
        putPrefix(out, level, module, file, line, func);
        // A prefix of 240 bytes or more is not cached, but its line is still written.
        if (out.size() < sizeof site->text) {
            SitePrefix& s = tSites[tNextSite];
            // Slots are reused in turn: a fifth site replaces the first.
            tNextSite = (tNextSite + 1) % kSites;
            s = SitePrefix{file, func, module.storedText, line, level, out.size(), {}};
            std::memcpy(s.text, out.c_str(), out.size());
        }
    }
    out.add(text);
    DIZInterfaceLog::logWrite(level > DIZ_LOG_DEBUG ? DIZ_LOG_DEBUG : level, out.c_str());
}
