// A small frame dumped by either interface's dump function at a fixed time, and the file it
// lands in primed and read back.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DIZDateTime.h"

namespace sptest {

using DumpFn = int (*)(const void*, void*, int, int, int, const char*, int, android::DateTime*);

// A frame of at most 8 x 4 (Y bytes 1, UV bytes 2) dumped at 2026-12-29 22:05:09 as index 3 of
// group 7.
inline int dumpFrame(DumpFn dump, const char* name, int width = 8, int height = 4) {
    android::DateTime t;
    t.year = 126;
    t.month = 11;
    t.day = 29;
    t.hour = 22;
    t.minute = 5;
    t.second = 9;
    std::vector<unsigned char> y(32, 1), uv(16, 2);
    return dump(y.data(), uv.data(), 3, width, height, name, 7, &t);
}

// 100 bytes 'z' in the file at `path` (a host path).
inline void primeFile(const std::string& path) { std::ofstream(path) << std::string(100, 'z'); }

inline std::string fileBytes(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace sptest
