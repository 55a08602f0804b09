/*
 * Turns numbers and names into bounded text and keeps the key-value list that carries results. The
 * setters look a key up from a caller's hint and either replace its value or append a pair. The
 * array and name formatters fill a caller's buffer, while LineText gathers pieces in its own
 * buffer through put, which cuts off what does not fit.
 */
#include "DizPreviewText.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace dizpdtext {

int decimalInt(std::string_view text) {
    // strtol needs a terminated text: a short one is copied on the stack, a longer one to the heap.
    char digits[32];
    if (text.size() >= sizeof digits) return static_cast<int>(std::strtol(std::string(text).c_str(), nullptr, 10));
    std::memcpy(digits, text.data(), text.size());
    digits[text.size()] = '\0';
    return static_cast<int>(std::strtol(digits, nullptr, 10));
}

// Returns the one-based place of the key, so passing the result back as hint finds keys that
// follow each other in the list at the first probe. The search wraps: with n 4 and hint 3 it tries
// 3, 0, 1, 2. An empty list skips the loop, so % n never divides by zero.
size_t setParam(std::vector<params_key_value_t>& list, const char* key, const char* value, size_t hint) {
    const size_t n = list.size();
    for (size_t k = 0; k < n; ++k) {
        const size_t i = (hint + k) % n;
        if (list[i].key == key) {
            list[i].value.assign(value);
            return i + 1;
        }
    }
    list.push_back(params_key_value_t{key, value});
    return list.size();
}

size_t setParamInt(std::vector<params_key_value_t>& list, const char* key, int value, size_t hint) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return setParam(list, key, text, hint);
}

void formatIntArray(char* out, size_t size, const int* values, int count) {
    if (size == 0) return;
    // snprintf reports the length it wanted, not what it wrote, so used may pass size on a cut;
    // the used < size tests then stop further writes.
    size_t used = static_cast<size_t>(std::snprintf(out, size, "["));
    for (int i = 0; i < count && used < size; ++i) {
        used += static_cast<size_t>(std::snprintf(out + used, size - used, i == 0 ? "%d" : ", %d", values[i]));
    }
    if (used < size) std::snprintf(out + used, size - used, "]");
}

void joinNames(char* out, size_t size, const std::vector<std::string>& names) {
    if (size == 0) return;
    size_t used = 0;
    out[0] = '\0';
    for (const std::string& n : names) {
        if (used + 1 >= size) break;
        used += static_cast<size_t>(std::snprintf(out + used, size - used, "%s ", n.c_str()));
    }
}

void LineText::put(const char* text, size_t n) {
    // One byte stays reserved for the terminator.
    const size_t room = sizeof mText - 1 - mUsed;
    if (n > room) n = room;
    std::memcpy(mText + mUsed, text, n);
    mUsed += n;
    mText[mUsed] = '\0';
}

LineText& LineText::add(const char* text) {
    put(text, std::strlen(text));
    return *this;
}

LineText& LineText::add(const char* text, size_t n) {
    put(text, n);
    return *this;
}

LineText& LineText::add(int value) {
    char digits[12];
    char* p = digits + sizeof digits;
    // Negating in unsigned arithmetic keeps INT_MIN defined; its sign and ten digits fit the 12
    // bytes.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--p = '-';
    put(p, static_cast<size_t>(digits + sizeof digits - p));
    return *this;
}

LineText& LineText::fixed(double value) {
    const double magnitude = std::fabs(value);
    // The negated test also sends NaN to snprintf, along with infinities, huge values and other
    // rounding modes, which the integer path does not handle.
    if (!(magnitude < 1e12) || std::fegetround() != FE_TONEAREST) {
        char text[400];
        const int n = std::snprintf(text, sizeof text, "%f", value);
        put(text, n > 0 ? std::min(static_cast<size_t>(n), sizeof text - 1) : 0);
        return *this;
    }
    // The value is m * 2^e exactly; its millionths rounded to the nearest, ties to even.
    uint64_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int field = static_cast<int>(bits >> 52);
    uint64_t m = bits & ((uint64_t{1} << 52) - 1);
    int e = -1074;
    if (field != 0) {
        m |= uint64_t{1} << 52;
        e = field - 1075;
    }
    uint64_t millionths = 0;
    // m is below 2^53 and a million below 2^20, so the product stays below 2^73.
    const unsigned __int128 scaled = static_cast<unsigned __int128>(m) * 1000000u;
    if (e >= 0) {
        millionths = static_cast<uint64_t>(scaled << e);  // below 1e18: the magnitude is below 1e12
    } else if (-e < 75) {
        const int k = -e;
        const unsigned __int128 q = scaled >> k;
        const unsigned __int128 rest = scaled - (q << k);
        const unsigned __int128 half = static_cast<unsigned __int128>(1) << (k - 1);
        millionths = static_cast<uint64_t>(q);
        // 0.0078125 is 7812.5 millionths: the rest equals half and 7812 is even, so it prints
        // 0.007812.
        if (rest > half || (rest == half && (millionths & 1) != 0)) ++millionths;
    }  // else below 2^-21 * 1e-6 of a millionth: 0
    char digits[32];
    char* p = digits + sizeof digits;
    for (int i = 0; i < 6; ++i) {
        *--p = static_cast<char>('0' + millionths % 10);
        millionths /= 10;
    }
    *--p = '.';
    do {
        *--p = static_cast<char>('0' + millionths % 10);
        millionths /= 10;
    } while (millionths != 0);
    // signbit keeps the minus of negative zero, as %f does.
    if (std::signbit(value)) *--p = '-';
    put(p, static_cast<size_t>(digits + sizeof digits - p));
    return *this;
}

}  // namespace dizpdtext
