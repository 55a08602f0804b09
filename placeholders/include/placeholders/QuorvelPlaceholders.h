// Placeholders stand in for the entry functions and classes of subsystems not built yet.
// Each is a weak definition in the section "quorvel_placeholders" that logs one error line
// "<qualified name>: not built" (tag "DIZ_INTERFACE") and fails: int results give
// kPlaceholderStatus, pointers nullptr, bool false, objects a default value. A strong
// definition of the same symbol in the product's object files replaces it at link time.
// (A strong definition inside a static archive is not pulled in: the weak one already
// satisfies the reference.)
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Status of every int placeholder: -ENOSYS, "function not implemented". Never 0.
constexpr int kPlaceholderStatus = -38;

namespace quorvel {
namespace placeholders {

// One row of the generated table: the entity's qualified name and the address its symbol
// resolves to (a constructor: the complete-object constructor).
struct Entry {
    const char* name;
    const void* address;
};

// The generated table, in table order (defined by the generated source).
const Entry* entries(std::size_t* count);

// True while the entry still resolves to its placeholder body.
bool isCarried(const Entry& entry);

}  // namespace placeholders
}  // namespace quorvel

// Number of placeholders the library still carries.
int quorvelPlaceholderCount();
// Qualified names of the placeholders still carried, in table order.
std::vector<std::string> quorvelPlaceholderNames();
