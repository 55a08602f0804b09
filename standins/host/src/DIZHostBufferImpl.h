// Between the memory tracker and the buffer store: raw creation and destruction of buffers.
// The tracker owns the references; the store owns the pixels and the lock state.
#pragma once

#include "DIZBufferAccess.h"

namespace dizhost {

// New buffer (untracked), zero-filled; null for a bad spec or when memory runs out.
DizHostBuffer* bufferNew(const DizHostBufferSpec& spec);
// Frees a buffer made by bufferNew; logs an error when it is still locked.
void bufferDelete(DizHostBuffer* buffer);
// The memory file holding a buffer's bytes (owned by the buffer), -1 when unknown or none.
int bufferFd(const DizHostBuffer* buffer);
// Bytes allocated for a buffer (0 when unknown).
size_t bufferAllocSize(const DizHostBuffer* buffer);

// HardwareBuff::allocate with a full spec (tracker side): 0 and *out, or -1 and *out null.
int trackedAllocate(const DizHostBufferSpec& spec, void** out, const char* file, int line);

}  // namespace dizhost
