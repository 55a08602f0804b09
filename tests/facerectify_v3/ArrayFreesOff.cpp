/*
 * Stubs for builds that keep the standard array operators; nothing is watched.
 */
#include "ArrayFrees.h"

namespace frv3test {

bool arrayFreesSeen() { return false; }
void watchArrayFree(const void*) {}
bool watchedArrayFreed() { return false; }

}  // namespace frv3test
