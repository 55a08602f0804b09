// In-place mirrors of a locked 4:2:0 semi-planar image (NV21, NV12 and P010).
//
// Plane 0 is the luma plane, plane 1 the interleaved chroma plane; both are addressed with
// plane 0's row stride. Luma has h rows, chroma h / 2 rows of w / 2 pairs; a pair (2 bytes,
// or 4 for P010) moves whole, so NV21 stays NV21 and NV12 stays NV12. Only the image bytes
// of a row move: stride padding keeps its content.
#pragma once

#include "DIZCommon.h"

// Left to right: luma (y, x) -> (y, w - 1 - x), chroma pair (y, k) -> (y, w/2 - 1 - k).
DIZ_EXPORT void horMirror_neon(DizBufferPlanes& planes);
DIZ_EXPORT void horMirror_neon_p010(DizBufferPlanes& planes);
// Top to bottom: luma row r <-> h - 1 - r, chroma row r <-> h/2 - 1 - r.
DIZ_EXPORT void verMirror_neon(DizBufferPlanes& planes);
DIZ_EXPORT void verMirror_neon_p010(DizBufferPlanes& planes);
