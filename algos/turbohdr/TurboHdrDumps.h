// Raw image dumps of turbo HDR under the host's dump folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "DIZCommon.h"
#include "dizcommon/DIZBufferPlanes.h"

namespace android {
namespace turbohdr {

constexpr size_t kDumpNameBytes = 256;

// The dump name of a capture: the picture title, or the formatted time when the title is empty or
// names a path ("/" or ".."). Cut to fit out.
void makeDumpName(const char* title, char* out, size_t outSize);

// Formats a dump path into out (256 bytes); false, logged, when it does not fit.
bool dumpPath(char* out, size_t outSize, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Bytes a locked plane holds (row stride x rows).
size_t planeBytes(const DizBufferPlane& plane);

// Writes rowBytes x rows bytes of buffer (zeros when buffer is null), at most `available` of them
// from the buffer; "the filename = %s is not exist" when the file does not open.
void dumpRaw(const char* path, const void* buffer, size_t rowBytes, size_t rows, size_t available);
// Plane 0 for rowPitch x rows bytes, then plane 1 for half that, each held to what its plane holds.
void dumpP010(const char* path, const DizBufferPlane& plane0, const DizBufferPlane& plane1, size_t rowPitch,
              size_t rows);

// The linear mask as a 16-bit grey PNG and as raw bytes (width x height x 2), named
// "<dump path><stem>_<name>_linearmask_<w>x<h>.png" and ".data".
void dumpLinearMask(const DizBufferPlanes& mask, const char* stem, const char* name);

}  // namespace turbohdr

// First generation writers; the capture's dump name is set by its process step.
void setTurboHdrDumpName(const char* title);
const char* turboHdrDumpName();
void vimo_SN_dumraw(const void* buffer, const char* path, int rowBytes, int rows);
void inputDump(AlgoProcessData* request, std::vector<DizBufferPlanes>& buffers);
void outputDump(DizBufferPlanes* output, bool raw);
void spotlightImgDump(DizBufferPlanes* image, bool cropped);

}  // namespace android
