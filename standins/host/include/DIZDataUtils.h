// Host data helpers (the library adds its own templates to this scope).
#pragma once

#include <string>
#include <vector>

namespace DIZDataUtils {

// The text with every occurrence of each listed substring removed, in list order
// (empty substrings are ignored).
std::string removeSubstrings(const std::string& text, const std::vector<std::string>& substrings);

}  // namespace DIZDataUtils
