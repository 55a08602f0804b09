// Typed access to the host's parameter holder and to key/value lists.
//
// Text forms: integers and enumerations in decimal, booleans "1"/"0", floats with six
// decimals ("%f"), arrays "[1, 2, 3]" (setArray) or "1,2,3" (convertArray2String).
// An empty value reads as absent. Readers never throw: a text without a number gives
// the default, a number out of the type's range is clamped, and reading stops at the
// first character that cannot continue the number ("12abc" reads as 12). getArray reads the
// bracket form only (items separated by ", "); the comma form is not read back by it.
#pragma once

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "DIZParamsHolder.h"

namespace android {
namespace paramtext {

enum class ReadStatus { Ok, Clamped, Invalid };

// One warning line for a value that could not be read as given: what it is, where it
// came from (a key, or the whole array text) and the text itself. The readers are otherwise
// silent; this line is kept so that a malformed host value shows in the log.
void reportBadValue(const char* what, const std::string& where, const std::string& text, ReadStatus status);

inline bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Base-10 integer as strtoll/strtoull read it. Signed results are clamped to T; an
// unsigned result keeps the low bits of the 64-bit reading (so "-1" is all ones).
template <typename T>
ReadStatus parseInteger(const std::string& text, T& out) {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>, "integer type");
    const char* begin = text.c_str();
    char* end = nullptr;
    const int savedErrno = errno;
    errno = 0;
    ReadStatus status = ReadStatus::Ok;
    if constexpr (std::is_signed_v<T>) {
        long long v = std::strtoll(begin, &end, 10);
        if (errno == ERANGE) status = ReadStatus::Clamped;
        if (v > static_cast<long long>(std::numeric_limits<T>::max())) {
            v = std::numeric_limits<T>::max();
            status = ReadStatus::Clamped;
        } else if (v < static_cast<long long>(std::numeric_limits<T>::min())) {
            v = std::numeric_limits<T>::min();
            status = ReadStatus::Clamped;
        }
        out = static_cast<T>(v);
    } else {
        unsigned long long v = std::strtoull(begin, &end, 10);
        if (errno == ERANGE) status = ReadStatus::Clamped;
        out = static_cast<T>(v);
    }
    errno = savedErrno;
    return end == begin ? ReadStatus::Invalid : status;
}

// Floating-point text as strtof/strtod read it; an overflow is clamped to the largest
// finite value of its sign, an underflow keeps the tiny result.
template <typename T>
ReadStatus parseFloating(const std::string& text, T& out) {
    static_assert(std::is_floating_point_v<T>, "floating-point type");
    const char* begin = text.c_str();
    char* end = nullptr;
    const int savedErrno = errno;
    errno = 0;
    T v;
    if constexpr (std::is_same_v<T, float>) {
        v = std::strtof(begin, &end);
    } else if constexpr (std::is_same_v<T, double>) {
        v = std::strtod(begin, &end);
    } else {
        v = std::strtold(begin, &end);
    }
    ReadStatus status = ReadStatus::Ok;
    if (errno == ERANGE) {
        status = ReadStatus::Clamped;
        if (v > std::numeric_limits<T>::max()) v = std::numeric_limits<T>::max();
        if (v < std::numeric_limits<T>::lowest()) v = std::numeric_limits<T>::lowest();
    }
    errno = savedErrno;
    if (end == begin) return ReadStatus::Invalid;
    out = v;
    return status;
}

// Boolean: exactly "true" or "false", else a base-10 integer that is true when non-zero.
inline ReadStatus parseBool(const std::string& text, bool& out) {
    if (text == "true") {
        out = true;
        return ReadStatus::Ok;
    }
    if (text == "false") {
        out = false;
        return ReadStatus::Ok;
    }
    long long v = 0;
    ReadStatus status = parseInteger(text, v);
    if (status != ReadStatus::Invalid) out = v != 0;
    return status;
}

// One value of any supported type; out is written only when a number was read.
template <typename T>
ReadStatus readValue(const std::string& text, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
        return parseBool(text, out);
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> v{};
        ReadStatus status = parseInteger(text, v);
        if (status != ReadStatus::Invalid) out = static_cast<T>(v);
        return status;
    } else if constexpr (std::is_integral_v<T>) {
        return parseInteger(text, out);
    } else {
        static_assert(std::is_floating_point_v<T>, "unsupported parameter type");
        return parseFloating(text, out);
    }
}

// The stored text of one value.
template <typename T>
std::string valueText(T value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "1" : "0";
    } else if constexpr (std::is_enum_v<T>) {
        return std::to_string(static_cast<std::underlying_type_t<T>>(value));
    } else {
        static_assert(std::is_arithmetic_v<T>, "unsupported parameter type");
        return std::to_string(value);  // floating point: "%f"
    }
}

// One list item: surrounding blanks are ignored; an empty boolean item reads as false.
template <typename T>
ReadStatus readItem(const std::string& piece, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
        size_t b = 0;
        size_t e = piece.size();
        while (b < e && isBlank(piece[b])) ++b;
        while (e > b && isBlank(piece[e - 1])) --e;
        if (b == e) {
            out = false;
            return ReadStatus::Ok;
        }
        return parseBool(piece.substr(b, e - b), out);
    } else {
        return readValue(piece, out);
    }
}

}  // namespace paramtext

template <typename T>
struct DIZParamsHolder::Converter {
    // "[a, b, c]"; "[]" for n below 1.
    static std::string array2str(const T* values, int n) {
        std::string text = "[";
        if (values != nullptr) {
            for (int i = 0; i < n; ++i) {
                if (i > 0) text += ", ";
                text += paramtext::valueText(values[i]);
            }
        }
        text += ']';
        return text;
    }

    // Reads the bracket text of a list, items separated by ", " (a comma and a blank), into at
    // most n positions; returns the number stored. Positions beyond it are untouched. The first
    // character (normally the bracket) is skipped whatever it is, the last item keeps the closing
    // bracket, which the conversions ignore; without a separator only the bracket text of one
    // item reads. An item without a number ends the reading (the items before it stay).
    static int str2array(const std::string& text, T* values, int n) {
        if (values == nullptr || text.size() < 2) return 0;
        size_t separator = text.find(", ");
        if (separator == std::string::npos) {
            const bool one = n >= 1 && text.front() == '[' && text.back() == ']' && text.find(',') == std::string::npos;
            return one && text.size() > 2 && readInto(text, text.substr(1, text.size() - 2), values[0]) ? 1 : 0;
        }
        if (n < 1) return 0;
        int count = 0;
        size_t start = 1;
        while (separator != std::string::npos && count < n) {
            if (separator >= start) {
                if (!readInto(text, text.substr(start, separator - start), values[count])) return count;
                ++count;
            }
            start = separator + 2;
            separator = text.find(", ", start);
        }
        if (separator == std::string::npos && count < n && start < text.size() &&
            readInto(text, text.substr(start), values[count]))
            ++count;
        return count;
    }

    // "a,b,c" (no blanks, no brackets); "" for n below 1.
    static std::string convertArray2String(const T* values, int n) {
        std::string text;
        if (values == nullptr) return text;
        for (int i = 0; i < n; ++i) {
            if (i > 0) text += ',';
            text += paramtext::valueText(values[i]);
        }
        return text;
    }

private:
    // One item of text into out; false, with the warning, when it holds no number. A value out
    // of range is clamped, with the warning.
    static bool readInto(const std::string& text, const std::string& piece, T& out) {
        T value{};
        const paramtext::ReadStatus status = paramtext::readItem(piece, value);
        if (status != paramtext::ReadStatus::Ok) paramtext::reportBadValue("array item", text, piece, status);
        if (status == paramtext::ReadStatus::Invalid) return false;
        out = value;
        return true;
    }
};

template <typename T>
T DIZParamsHolder::get(std::string key, T defaultValue) {
    const std::string text = getValue(key);
    if (text.empty()) return defaultValue;
    T value = defaultValue;
    paramtext::ReadStatus status = paramtext::readValue(text, value);
    if (status != paramtext::ReadStatus::Ok) {
        paramtext::reportBadValue("parameter", key, text, status);
        if (status == paramtext::ReadStatus::Invalid) return defaultValue;
    }
    return value;
}

template <typename T>
void DIZParamsHolder::set(std::string key, T value) {
    setValue(std::move(key), paramtext::valueText(value));
}

template <typename T>
int DIZParamsHolder::getArray(std::string key, T* values, int n) {
    return Converter<T>::str2array(getValue(std::move(key)), values, n);
}

template <typename T>
void DIZParamsHolder::setArray(std::string key, T* values, int n) {
    setValue(std::move(key), Converter<T>::array2str(values, n));
}

template <typename T>
T DIZParamsHolder::get(std::vector<params_key_value_t>& list, std::string key, T defaultValue) {
    for (const params_key_value_t& kv : list) {
        if (kv.key != key) continue;
        T value = defaultValue;
        paramtext::ReadStatus status = paramtext::readValue(kv.value, value);
        if (status != paramtext::ReadStatus::Ok) {
            paramtext::reportBadValue("list value", key, kv.value, status);
            if (status == paramtext::ReadStatus::Invalid) return defaultValue;
        }
        return value;
    }
    return defaultValue;
}

// Instantiated once in DIZParamsAccess.cpp.
extern template int DIZParamsHolder::get<int>(std::string, int);
extern template unsigned int DIZParamsHolder::get<unsigned int>(std::string, unsigned int);
extern template long DIZParamsHolder::get<long>(std::string, long);
extern template long long DIZParamsHolder::get<long long>(std::string, long long);
extern template float DIZParamsHolder::get<float>(std::string, float);
extern template double DIZParamsHolder::get<double>(std::string, double);
extern template bool DIZParamsHolder::get<bool>(std::string, bool);
extern template void DIZParamsHolder::set<int>(std::string, int);
extern template void DIZParamsHolder::set<long>(std::string, long);
extern template void DIZParamsHolder::set<long long>(std::string, long long);
extern template void DIZParamsHolder::set<float>(std::string, float);
extern template void DIZParamsHolder::set<bool>(std::string, bool);
extern template int DIZParamsHolder::getArray<int>(std::string, int*, int);
extern template int DIZParamsHolder::getArray<float>(std::string, float*, int);
extern template int DIZParamsHolder::getArray<bool>(std::string, bool*, int);
extern template int DIZParamsHolder::getArray<long long>(std::string, long long*, int);
extern template void DIZParamsHolder::setArray<int>(std::string, int*, int);
extern template void DIZParamsHolder::setArray<float>(std::string, float*, int);
extern template void DIZParamsHolder::setArray<bool>(std::string, bool*, int);
extern template void DIZParamsHolder::setArray<long long>(std::string, long long*, int);
extern template struct DIZParamsHolder::Converter<int>;
extern template struct DIZParamsHolder::Converter<float>;
extern template struct DIZParamsHolder::Converter<bool>;
extern template struct DIZParamsHolder::Converter<long long>;
extern template int DIZParamsHolder::get<int>(std::vector<params_key_value_t>&, std::string, int);
extern template long DIZParamsHolder::get<long>(std::vector<params_key_value_t>&, std::string, long);
extern template double DIZParamsHolder::get<double>(std::vector<params_key_value_t>&, std::string, double);

}  // namespace android
