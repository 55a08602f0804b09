// Debug-level logs of the records the parallel bokeh receives from the host, line by line, and
// its microsecond clock.
#pragma once

#include <cstdint>

#include "DIZCommon.h"
#include "DIZExport.h"
#include "bokeh/v0/bokeh/VimvAridoMeta.h"
#include "bokeh/v0/bokeh/VimvAridoRecords.h"

namespace android {

// The valid camera entries; nothing for null.
DIZ_EXPORT void bokehDumpQInputMetadataParal(InputMetadataBokehDIZ* meta);
DIZ_EXPORT void bokehDumpQFocusRoiInfoParal(QFocusRoiInfo* roi);
DIZ_EXPORT void bokehDumpPlatformFaceROIInfoParal(PlatformFaceROIInfo* faces);
// "name -- id" per entry in key order.
DIZ_EXPORT void dumpVendorTagParal(DIZVendorTagMap& tags);
// The label (when given), sizes, format and plane addresses; nothing for null.
DIZ_EXPORT void dumpImageDataParal(image_data_t* image, const char* label);
// The request's head, its input buffers, the first buffer once more and its metadata pointers,
// nested records one tab further in.
DIZ_EXPORT void bokehDumpAlgoProcessDataParal(AlgoProcessData* request, const char* indent);
DIZ_EXPORT void bokehDumpDIZBufferInfoParal(DIZBufferInfo* buffer, const char* indent);
DIZ_EXPORT void bokehDumpDIZMetaInfoParal(void* meta, const char* indent);
// The monotonic clock in microseconds.
DIZ_EXPORT uint64_t bokehGetCurrentTimeParal();

}  // namespace android
