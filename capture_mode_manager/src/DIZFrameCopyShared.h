// What the frame copies and the copy steps share inside the library: slot limits and usages,
// the list of the library's slots in a request, slot release and metadata copies, and the way
// to the host's capture record.
#pragma once

#include <cstdint>

#include "DIZCommon.h"

namespace android {
namespace framecopy {

constexpr int kSlotCount = AlgoProcessData::kMaxBuffers;
constexpr int kGroupCopyCaller = 4;  // callerKind of the copy-group tasks

inline bool validSlot(long long index) { return index >= 0 && index < kSlotCount; }
constexpr uint32_t slotBit(int slot) { return 1u << slot; }

// The slots a holder lists as the library's (bit i: slot i).
uint32_t librarySlots(DIZParamsHolder* holder);
// Adds and takes slots off a holder's list in one step (copies run in parallel); `remove` goes
// first, so ~0u with `add` replaces the list.
void updateLibrarySlots(DIZParamsHolder* holder, uint32_t add, uint32_t remove);

// Releases what a slot owns: both buffers and both metadata entries (not the face block's
// per-frame entry, which belongs to face information).
void releaseSlot(AlgoProcessData* data, int index);
// Gives slot dst of `to` fresh copies of the metadata of slot src of `from`; a source without
// metadata leaves the slot without it.
void copySlotMetadata(AlgoProcessData* to, int dst, AlgoProcessData* from, int src);
// The request's capture record at the host, or null (error logged by the caller).
AlgoCaptureProcessDataInfo* captureInfo(AlgoProcessData* data);

}  // namespace framecopy
}  // namespace android
