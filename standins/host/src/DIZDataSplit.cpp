// Integer list and matrix texts of the gallery.
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "DIZDataUtils.h"

namespace DIZDataUtils {

namespace {

// One list; false when a token is not an integer of the int range.
bool parseList(const std::string& text, std::vector<int>& out) {
    out.clear();
    size_t at = 0;
    const size_t end = text.size();
    auto blank = [&](size_t i) {
        return i < end && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r');
    };
    while (blank(at)) ++at;
    if (at == end) return true;
    for (;;) {
        while (blank(at)) ++at;
        const char* start = text.c_str() + at;
        char* stop = nullptr;
        errno = 0;
        const long v = std::strtol(start, &stop, 10);
        if (stop == start || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
        out.push_back(static_cast<int>(v));
        at += static_cast<size_t>(stop - start);
        while (blank(at)) ++at;
        if (at == end) return true;
        if (text[at] != ',') return false;
        ++at;
    }
}

}  // namespace

std::vector<int> splitStringToArray(const std::string& text) {
    std::vector<int> out;
    if (!parseList(text, out)) out.clear();
    return out;
}

std::vector<std::vector<int>> splitStringToMatrix(const std::string& text) {
    std::vector<std::vector<int>> rows;
    if (text.empty()) return rows;
    size_t from = 0;
    for (;;) {
        const size_t semi = text.find(';', from);
        std::vector<int> row;
        if (!parseList(text.substr(from, semi == std::string::npos ? std::string::npos : semi - from), row)) return {};
        rows.push_back(std::move(row));
        if (semi == std::string::npos) break;
        from = semi + 1;
    }
    return rows;
}

std::vector<int> getColumnData(const std::vector<std::vector<int>>& rows, size_t column) {
    std::vector<int> out;
    for (const auto& row : rows)
        if (column < row.size()) out.push_back(row[column]);
    return out;
}

}  // namespace DIZDataUtils
