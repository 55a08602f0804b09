// Private frame copies of a capture request: plane copy, slot copies (same request or the
// host's copy record) and the copy-frame, copy-group, release and notify pipeline steps.
#pragma once

#include <cstdint>

#include "DIZCommon.h"

namespace android {

// Status of a copy that was refused or failed (bad index, empty source, occupied
// destination, failed allocation, lock or conversion).
constexpr int32_t kFrameCopyFailed = -1;

// Slots that the library filled with its own copies in a holder's request ("[5]", "[0, 1]"):
// every copy into the request's own slots and the moved bokeh slave are listed. The release step
// frees only listed slots, the request's destructor what is still listed.
constexpr const char* kCopiedFrameSlotsKey = dizrec::kLibrarySlotsKey;

// Copies the pixels of a locked image into another locked image. Every destination plane
// receives at most the rows and bytes per row that both images have for that plane, read
// from the source plane's own address and stride; identical contiguous layouts are one
// block copy of the smaller size.
void copyBufferPlanes(DizBufferPlanes& src, DizBufferPlanes& dst);

// Copies slot `srcIdx` of `slots` (the request's dizInputBuff) into the empty slot `dstIdx`:
// role, frame id, a new image (binned 2x2 for quad-Bayer raw when the host asks) and the
// frame's tdata buffer. callerKind: 0 copy-frame step, 4 copy-group task. Returns 0, the
// allocation's status, or -1 (bad index, empty source, occupied destination, failed
// lock/conversion). Nothing is left in the destination when the image copy fails. A copy into
// the request's own slots is listed under kCopiedFrameSlotsKey (group tasks are listed by their
// step once all have finished).
int copyFrameLegacy(DIZBufferInfo* slots, int dstIdx, int srcIdx, int featureType,
                    AlgoProcessData* data, int callerKind);

// Copies slot `srcIdx` of the request into slot 0 of the host's copy record (new copy
// method), metadata included. dstIdx is only logged. 0, the allocation's status or -1.
int copyFrame(AlgoProcessData* data, int dstIdx, int srcIdx);

// 1 when the slot holds a RAW16 or RAW10 image, 0 for another format, -1 for an index
// above 23, an empty slot or a null request.
int isFormatRaw(AlgoProcessData* data, uint32_t index);

// Pipeline steps (sub-algorithm rows "copyframe", "copyGroup", "notify" and their units).
int doCopyFrameItf(AlgoProcessData* data);
int doCopyGroupItf(AlgoProcessData* data);
int doReleaseCopyFrameItf(AlgoProcessData* data);
int notifyProcess(AlgoProcessData* data);

}  // namespace android
