// Arrays taken with new (std::nothrow) T[n] and not yet given back with delete[]: the test binary
// replaces those two operators to count them.
#pragma once

#include <cstddef>

namespace facetest {

size_t liveNothrowArrays();

}  // namespace facetest
