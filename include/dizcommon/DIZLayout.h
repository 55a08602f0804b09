// Layout checks of the records shared with the host.
#pragma once

#include <cstddef>

// Offsets that hold with any C++ library (records of plain words only).
#define DIZ_CHECK_OFFSET(type, member, offset) \
    static_assert(offsetof(type, member) == (offset), #type "::" #member " must sit at " #offset)
#define DIZ_CHECK_SIZE(type, size) static_assert(sizeof(type) == (size), "sizeof(" #type ") must be " #size)

// Offsets that depend on the device's C++ library (24-byte string, 48-byte std::function, ...):
// checked only when building against libc++.
#ifdef _LIBCPP_VERSION
#define DIZ_HOST_LAYOUT 1
#define DIZ_CHECK_HOST_OFFSET(type, member, offset) DIZ_CHECK_OFFSET(type, member, offset)
#define DIZ_CHECK_HOST_SIZE(type, size) DIZ_CHECK_SIZE(type, size)
#else
#define DIZ_HOST_LAYOUT 0
#define DIZ_CHECK_HOST_OFFSET(type, member, offset) static_assert(true, "")
#define DIZ_CHECK_HOST_SIZE(type, size) static_assert(true, "")
#endif
