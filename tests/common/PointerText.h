// The text "%p" gives for a pointer, to match log lines that print one.
#pragma once

#include <cstdio>
#include <string>

inline std::string pointerText(const void* p) {
    char text[32];
    std::snprintf(text, sizeof(text), "%p", p);
    return text;
}
