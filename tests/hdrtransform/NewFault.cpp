/*
 * Makes the nth operator new of one size throw: the handler re-arms itself on each earlier hit and
 * throws once the count runs out.
 */
#include "NewFault.h"

#include <new>

#include "AllocFault.h"

namespace hdrtranstest {
namespace {
size_t gFailSize = 0;
int gFailLeft = 0;
void failArmedNew() {
    // With nth 2 the first hit leaves 1 and re-arms; the second leaves 0 and throws.
    if (--gFailLeft > 0) {
        allocfault::atSize(gFailSize, failArmedNew);
        return;
    }
    throw std::bad_alloc();
}
}  // namespace

void failNewOfSize(size_t size, int nth) {
    gFailSize = size;
    gFailLeft = nth;
    allocfault::atSize(size, failArmedNew);
}

void clearNewFault() { allocfault::atSize(0, nullptr); }

bool newFaultsAvailable() { return allocfault::available(); }

}  // namespace hdrtranstest
