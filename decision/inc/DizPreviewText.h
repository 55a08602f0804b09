// Text helpers of the preview decision that build no strings of their own: parameters written
// into a result list in place, and fixed-buffer texts for log lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "dizcommon/DIZKeyValue.h"

namespace dizpdtext {

// Sets key to value in the list: the first entry with the key gets the value (its text keeps
// its capacity), else the pair is appended. hint is where the key is expected (the lists are
// written in the same order every frame); returns the hint for the next key.
size_t setParam(std::vector<params_key_value_t>& list, const char* key, const char* value, size_t hint = 0);
size_t setParamInt(std::vector<params_key_value_t>& list, const char* key, int value, size_t hint = 0);

// The base-10 integer of a text that need not end in a NUL (leading blanks and a sign allowed),
// read whole as strtol reads it.
int decimalInt(std::string_view text);

// "[a, b, c]" into out (cut to size).
void formatIntArray(char* out, size_t size, const int* values, int count);
// Every name followed by one blank, into out (cut to size).
void joinNames(char* out, size_t size, const std::vector<std::string>& names);

// A log line's text built in a fixed buffer (cut to size) without the printf engine, which a
// line logged on every frame would pay for each number: numbers as "%d" and "%f" print them.
class LineText {
public:
    LineText() { mText[0] = '\0'; }
    LineText& add(const char* text);
    LineText& add(const char* text, size_t n);  // the first n bytes
    LineText& add(int value);  // "%d"
    // "%f" in the default rounding mode (printf itself for other modes, non-finite values and
    // magnitudes from 1e12 on).
    LineText& fixed(double value);
    const char* c_str() const { return mText; }
    size_t size() const { return mUsed; }

private:
    void put(const char* text, size_t n);
    char mText[1024];  // as much as a logged line holds; terminated at mUsed
    size_t mUsed = 0;
};

}  // namespace dizpdtext
