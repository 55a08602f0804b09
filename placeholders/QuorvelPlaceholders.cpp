// Counting of the placeholders still carried: a placeholder body lives in the section
// "quorvel_placeholders"; an entry whose symbol resolves outside it has been replaced.
#include "placeholders/QuorvelPlaceholders.h"

#include <cstdint>

// Bounds of the section, defined by the linker. Weak: absent when no placeholder is left.
extern "C" {
extern const char __start_quorvel_placeholders[] __attribute__((weak, visibility("hidden")));
extern const char __stop_quorvel_placeholders[] __attribute__((weak, visibility("hidden")));
}

namespace quorvel {
namespace placeholders {

bool isCarried(const Entry& entry) {
    const auto address = reinterpret_cast<std::uintptr_t>(entry.address);
    const auto begin = reinterpret_cast<std::uintptr_t>(__start_quorvel_placeholders);
    const auto end = reinterpret_cast<std::uintptr_t>(__stop_quorvel_placeholders);
    return address != 0 && begin != 0 && address >= begin && address < end;
}

}  // namespace placeholders
}  // namespace quorvel

// Kept even when nothing in the library calls them (--gc-sections).
__attribute__((used, retain)) int quorvelPlaceholderCount() {
    std::size_t count = 0;
    const quorvel::placeholders::Entry* table = quorvel::placeholders::entries(&count);
    int carried = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (quorvel::placeholders::isCarried(table[i])) {
            ++carried;
        }
    }
    return carried;
}

__attribute__((used, retain)) std::vector<std::string> quorvelPlaceholderNames() {
    std::size_t count = 0;
    const quorvel::placeholders::Entry* table = quorvel::placeholders::entries(&count);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) {
        if (quorvel::placeholders::isCarried(table[i])) {
            names.emplace_back(table[i].name);
        }
    }
    return names;
}
