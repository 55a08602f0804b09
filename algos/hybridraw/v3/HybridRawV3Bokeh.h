// Hybrid raw, staged version: the tables of the bokeh hand-off (native or in a locked hardware
// buffer) and the release unit of the hand-off buffers.
#pragma once

#include "DIZAlgoBase_V2.h"
#include "DIZCommon.h"
#include "hybridraw/HybridRawCrop.h"
#include "hybridraw/HybridRawRecords.h"
#include "hybridraw/v3/HybridRawV3Records.h"

struct DizBufferPlanes;

namespace android {

// A native table of width x height elements of bytes each, zeroed; a table the record held is
// freed first (the record owns it). -1 for a missing record, a size below 1 (bufferSize keeps it)
// or past 2^31 - 1 bytes (bufferSize 0), with no table, or a failed allocation.
int mallocRemapTable(RemapTableInfo* info, int width, int height, int bytes);
int mallocRemapTable(MotionRemapTableInfo* info, int width, int height, int bytes);
// A table in a Y8 hardware buffer of (width x bytes) x height, locked until released; the record
// is made when missing. -1 when the record or the buffer cannot be made or locked.
int hybridrawInitRemapTableInfo(RemapTableInfo*& info, int width, int height, int bytes);
// Unlocks and releases the record's buffer, deletes the record; info becomes null.
void hybridrawReleaseRemapTableInfo(RemapTableInfo*& info);

// The capture asks for the second darker frame (EV-24): a 2-DOL feature (61, 78) with bracket 25,
// or 37 with "ais_state" 7, or the binning feature 63 with bracket 28.
bool negEv24Enabled(AlgoProcessData* data);
// Raw align of a rear bokeh: the hand-off buffers of the request's record (made when missing,
// tables allocated anew) named by the output record too; in the input size of the base frame, out
// the P010 size. -1 at the first item that cannot be made (what was made stays for the release).
int hybridrawSetBokehParam(AlgoProcessData* data, HybridRawProcess_OutputParamsV3& out, bool& isNegEv24Enable,
                           const PictureSize& in, const PictureSize& outSize);
// Rear bokeh and capture mode 3: the request's spotlight buffer, RAW16 of half the crop (the
// input size as the host's crop lets it, at most "crop_width" x "crop_height"), unless it has one.
// -1 for a missing request or a buffer that cannot be made.
int hybridrawSetSpotlightImgInfo(AlgoProcessData* data, const PictureSize& input);
// The warped images locked into the plane views and prepared for the library.
int hybridrawPrepareBokehImage(AlgoProcessData* data, DIZAlgoBase_V2& object, HybridRawProcess_OutputParamsV3& out,
                               bool isNegEv24Enable, DizBufferPlanes& ev12, DizBufferPlanes& ev24);
// After a fusion: the status words, crop and exposures into the hand-off copies; each table
// logged; with dump the warped images (ev12, ev24: their plane views) and the tables written
// under "hybridRawDump/".
int hybridrawSetOutInfoTvArido(AlgoProcessData* data, const HybridRawProcess_OutputParamsV3& out,
                               const HybridRawProcess_InputParamsV3& params, const DizBufferPlanes& ev12,
                               const DizBufferPlanes& ev24, int dump);

// After a successful fusion: the warped images and the request's spotlight buffer unlocked (they
// stay allocated), the output record's image records and warped-image records deleted (their
// buffers stay), the skin mask's buffer released. The per-frame metadata blocks stay for the post
// pass. -1 (logged) without a request; the process record is not used.
int releaseMem(AlgoProcessData* data, HybridRawProcess_InputParamsV3& params, HybridRawProcess_OutputParamsV3& out);

// Release unit (process type 68): frees the hand-off buffers of the request's record; 0.
int hybridRawReleaseBokehBuffer(AlgoProcessData* data);

}  // namespace android
