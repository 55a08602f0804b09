// Hybrid raw, staged version: the tables of the bokeh hand-off (native or in a locked hardware
// buffer) and the release unit of the hand-off buffers.
#pragma once

#include "DIZCommon.h"
#include "hybridraw/v3/HybridRawV3Records.h"

namespace android {

// A native table of width x height elements of bytes each, zeroed; a table the record held is
// freed first. -1 for a missing record, a size below 1 or past 2^31 - 1 bytes (bufferSize keeps
// the computed size, held to int32; no table), or a failed allocation.
int mallocRemapTable(RemapTableInfo* info, int width, int height, int bytes);
int mallocRemapTable(MotionRemapTableInfo* info, int width, int height, int bytes);
// A table in a Y8 hardware buffer of (width x bytes) x height, locked until released; the record
// is made when missing. -1 when the record or the buffer cannot be made or locked.
int hybridrawInitRemapTableInfo(RemapTableInfo*& info, int width, int height, int bytes);
// Unlocks and releases the record's buffer, deletes the record; info becomes null.
void hybridrawReleaseRemapTableInfo(RemapTableInfo*& info);

// Release unit (process type 68): frees the hand-off buffers of the request's record; 0.
int hybridRawReleaseBokehBuffer(AlgoProcessData* data);

}  // namespace android
