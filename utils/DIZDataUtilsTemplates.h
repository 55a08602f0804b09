// List text to numbers: "[1, 2, 3]" and "1,2,3" alike.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "DIZDataUtils.h"
#include "DIZHostUtils.h"

namespace DIZDataUtils {

// Brackets are dropped, the rest split at ","; each piece gives one item, read with a
// stream (leading blanks skipped, stops at the first other character). A piece without
// a number gives 0; an out-of-range one the type's limit.
template <typename T>
std::vector<T> splitStrToTypeVec(const std::string& text) {
    std::vector<T> result;
    if (text.empty()) return result;
    const std::string bare = removeSubstrings(text, {"[", "]"});
    std::vector<std::string> pieces;
    android::splitString(bare, pieces, ",");
    result.reserve(pieces.size());
    for (const std::string& piece : pieces) {
        T value{};
        std::istringstream in(piece);
        in >> value;
        result.push_back(value);
    }
    return result;
}

}  // namespace DIZDataUtils
