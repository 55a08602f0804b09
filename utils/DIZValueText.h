// Values as log and dump text (default stream form: booleans 1/0, floats %g style with
// six significant digits) and parameter-dump lines.
#pragma once

#include <sstream>
#include <string>

#include "DIZDump.h"

namespace android {

namespace valuetext {

// A fresh default stream per value, so no setting carries over.
template <typename T>
std::string streamText(T value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace valuetext

// One value as text; each source file has its own copy.
template <typename T>
static std::string to_string(T value) {
    return valuetext::streamText(value);
}

namespace DIZDump {

// Appends "name:v1 v2 ... vn,\n" to out ("name,\n" when n is below 1 or values is null).
template <typename T>
void printfParams(std::string& out, const std::string& name, const T* values, int n) {
    out += name;
    out += ':';
    if (values != nullptr) {
        for (int i = 0; i < n; ++i) {
            out += valuetext::streamText(values[i]);
            out += ' ';
        }
    }
    out.back() = ',';
    out += '\n';
}

}  // namespace DIZDump
}  // namespace android
