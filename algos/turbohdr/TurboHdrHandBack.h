// What both turbo HDR generations do alike when a run hands its result back: the backup copy of
// a frame, the optical-zoom tag's crop regions, the face-restore copy, the ZSL exif copy and the
// custom-data callback.
#pragma once

#include <cstddef>
#include <cstdint>

#include "DIZCommon.h"
#include "DIZInterfaceLog.h"
#include "dizcommon/DIZBufferPlanes.h"

namespace android {
namespace turbohdr {

// Copies plane 0 row by row, as many rows and bytes as both planes hold.
void copyPlaneRows(const DizBufferPlanes& from, DizBufferPlanes& to);

// The optical-zoom record ("com.tavro.diz.optical.zoom.param"): a count at byte 4, entries of
// 136 bytes from byte 8; an entry applies when its int32 at 4 and at 12 agree, its region is
// int32 left, top, width, height at 32. Only entries the record holds are read (at most 255).
constexpr size_t kZoomEntryBytes = 136;
struct ZoomRegions {
    size_t named = 0;    // the count byte
    size_t entries = 0;  // entries read: the count, bounded by the bytes
    bool applies[255] = {};
    int32_t region[255][4] = {};  // scaled, truncated, held to 0..INT32_MAX
    int32_t last[255][4] = {};    // the values set after entry k (0 before any)
};
ZoomRegions opticalZoomEntries(const uint8_t* record, size_t bytes, float scale);

// The face-restore copy of slot 0 when the capture mode's entry of
// "com.tavro.diz.params.facerestore.copy.p010.enable" is set and face restore is enabled; the
// request's copy field owns it (an earlier copy is released). No copy after a failed run. The
// lines carry tag; with clearWhenShort a key without the mode's entry clears the field (a copy it
// held is released).
void faceRestoreCopy(AlgoProcessData* data, int captureMode, bool succeeded,
                     const DIZLogModule& tag = diztag::ALGO_TURBO_HDR, bool clearWhenShort = false);

// With "com.tavro.diz.zslexif.enable" holding a value: the request's ZSL metadata becomes a copy
// of frame 0's metadata when the first value is non-zero and "decision_bracket_mode" is 25, 26 or
// 27 (or 0, with bracketZero), else none; a copy held before is released. Without the key the
// field keeps its value.
void zslExifCopy(AlgoProcessData* data, bool bracketZero);

// Calls the host's data callback ("jni_custom_data_callback_ptr") with message 6 and a copy of
// the request's image list, without slot 0's buffers when withoutSlot0 is set.
void customDataCallback(AlgoProcessData* data, bool withoutSlot0);

}  // namespace turbohdr
}  // namespace android
