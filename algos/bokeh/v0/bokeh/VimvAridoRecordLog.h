// Debug-level logs of the records a bokeh capture reads, line by line. Both generations read the
// capture metadata through one reader, so these lines serve both; the parallel bokeh prints the
// same lines with its 64-bit values unsigned.
#pragma once

#include "DIZExport.h"
#include "DIZInterfaceLog.h"
#include "bokeh/v0/bokeh/VimvAridoMeta.h"
#include "bokeh/v0/bokeh/VimvAridoRecords.h"

namespace android {

namespace bokehlog {

// The valid camera entries; nothing for null.
void inputMetadata(const InputMetadataBokehDIZ* meta, bool unsignedValues);
void focusRoi(const QFocusRoiInfo* roi);
void platformFaces(const ::PlatformFaceROIInfo* faces, bool unsignedValues);

// The title (when given), sizes, format and plane addresses of an image record of either
// generation; nothing for null.
template <class Image>
void image(const Image* image, const char* title) {
    if (image == nullptr) return;
    if (title != nullptr) DIZ_LOGD(ALGO_BOKEH, "%s", title);
    DIZ_LOGD(ALGO_BOKEH, "width x height:[%d, %d]", image->width, image->height);
    DIZ_LOGD(ALGO_BOKEH, "stride x scanline:[%d, %d]", image->stride, image->scanline);
    DIZ_LOGD(ALGO_BOKEH, "imageFormat:%d", image->imageFormat);
    DIZ_LOGD(ALGO_BOKEH, "YUV:%p, %p, %p", static_cast<const void*>(image->Y), static_cast<const void*>(image->U),
             static_cast<const void*>(image->V));
}

}  // namespace bokehlog

DIZ_EXPORT void dumpImageData(image_data_t* image, const char* title);
DIZ_EXPORT void bokehDumpQInputMetadata(InputMetadataBokehDIZ* meta);
DIZ_EXPORT void bokehDumpQFocusRoiInfo(QFocusRoiInfo* roi);
DIZ_EXPORT void bokehDumpPlatformFaceROIInfo(::PlatformFaceROIInfo* faces);

}  // namespace android
