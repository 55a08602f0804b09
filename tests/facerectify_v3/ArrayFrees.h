// Tells whether delete[] gave one watched block back. Built only without sanitizers, which
// own the array operators (a sanitized build reports the leak itself).
#pragma once

namespace frv3test {

// False where the operators are not replaced: the check is skipped.
bool arrayFreesSeen();
void watchArrayFree(const void* block);
bool watchedArrayFreed();

}  // namespace frv3test
