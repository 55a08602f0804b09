// The fuzz input read as a json-c document the way the readers read their files
// (json_object_from_fd on an open file); null when it does not parse. The caller releases it.
#pragma once

#include <fcntl.h>
#include <json.h>
#include <unistd.h>

#include <cstdint>

#include "MemoryFile.h"

namespace fuzz {

inline json_object* jsonFromInput(MemoryFile& file, const uint8_t* data, size_t size) {
    const int fd = ::open(file.hold(data, size).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    json_object* root = json_object_from_fd(fd);
    ::close(fd);
    return root;
}

}  // namespace fuzz
