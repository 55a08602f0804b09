// Control of the in-process system property table, for tests and the
// simulator. The table is seeded on first use from the file named by the
// environment variable QUORVEL_PROPERTIES_FILE (a device path is mapped under
// the device root): one "name=value" per line, '#' comments and blank lines
// skipped, whitespace around the name trimmed.
#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace dizandroid {

// Longest property name property_set accepts.
constexpr size_t kPropertyNameMax = 255;

// Reads a property file into the table (existing names are replaced).
// Returns the number of properties read, or -1 when the file can't be opened.
int loadPropertyFile(const char* path);

// Empties the table. The seed file is not read again afterwards.
void clearProperties();

// Empties the table and seeds it again from QUORVEL_PROPERTIES_FILE as it is
// now set. Returns the number read, 0 when unset, -1 when unreadable.
int reseedProperties();

// Sets a property without the value length limit of property_set (readers
// still get at most PROP_VALUE_MAX - 1 characters). False on an empty name.
bool setProperty(const std::string& name, const std::string& value);

// Every property, by name.
std::map<std::string, std::string> dumpProperties();

}  // namespace dizandroid
