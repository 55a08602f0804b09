/*
 * Prints the records a capture works from to the debug log and changes nothing in them. The
 * exported functions at the end forward to the namespaced printers, choosing signed 64-bit output
 * where a record has such a value; a caller that wants unsigned output calls the namespaced
 * printers directly. A null record prints nothing, and no state is kept between calls, so the
 * order of calls is free.
 */
#include "bokeh/v0/bokeh/VimvAridoRecordLog.h"

namespace android {

namespace bokehlog {

namespace {

// Bounds the walk over cameraMetadata, so it must not exceed the length of that array.
constexpr int kCameraEntries = 8;

void region(const char* label, const BokehRegion& r) {
    DIZ_LOGD(ALGO_BOKEH, "%s:[%d, %d, %d, %d]", label, r.left, r.top, r.width, r.height);
}

}  // namespace

// Entries that are not valid are skipped rather than ending the loop, so the printed index can
// jump, for example from 0 to 2.
void inputMetadata(const InputMetadataBokehDIZ* meta, bool unsignedValues) {
    if (meta == nullptr) return;
    for (int i = 0; i < kCameraEntries; ++i) {
        const CameraMetadataDIZ& c = meta->cameraMetadata[i];
        if (c.isValid == 0) continue;
        DIZ_LOGD(ALGO_BOKEH, "i                  :%d", i);
        DIZ_LOGD(ALGO_BOKEH, "isValid            :%d", c.isValid);
        region("userCropRegion     ", c.userCropRegion);
        region("pipelineCropRegion ", c.pipelineCropRegion);
        region("fovRectIFE         ", c.fovRectIFE);
        region("ifeAppliedCrop     ", c.ifeAppliedCrop);
        DIZ_LOGD(ALGO_BOKEH, "afFocusROI         :[%d, %d, %d, %d] -- weight:%d", c.afFocusROI.left, c.afFocusROI.top,
                 c.afFocusROI.width, c.afFocusROI.height, c.afFocusWeight);
        region("activeArraySize     ", c.activeArraySize);
        DIZ_LOGD(ALGO_BOKEH, "lux                 :%f", static_cast<double>(c.lux));
        DIZ_LOGD(ALGO_BOKEH, "focusDistCm         :%f", static_cast<double>(c.focusDistCm));
        DIZ_LOGD(ALGO_BOKEH, "afState             :%u", c.afState);
        DIZ_LOGD(ALGO_BOKEH, "isoSensitivity      :%d", c.isoSensitivity);
        // The flag matters only for a value with the top bit set: all ones prints as
        // 18446744073709551615 here and as -1 in the other branch.
        if (unsignedValues)
            DIZ_LOGD(ALGO_BOKEH, "exposureTime        :%llu", static_cast<unsigned long long>(c.exposureTime));
        else
            DIZ_LOGD(ALGO_BOKEH, "exposureTime        :%lld", static_cast<long long>(c.exposureTime));
    }
}

void focusRoi(const QFocusRoiInfo* roi) {
    if (roi == nullptr) return;
    DIZ_LOGD(ALGO_BOKEH, "roiType            :%d", roi->roiType);
    // These four numbers are edges (minimum and maximum), while the camera rectangles above print
    // left, top, width and height.
    DIZ_LOGD(ALGO_BOKEH, "weightedRegion     :[%d, %d, %d, %d], weight=%d", roi->region.xmin, roi->region.ymin,
             roi->region.xmax, roi->region.ymax, roi->region.weight);
}

void platformFaces(const ::PlatformFaceROIInfo* f, bool unsignedValues) {
    if (f == nullptr) return;
    DIZ_LOGD(ALGO_BOKEH, "------------------------");
    if (unsignedValues)
        DIZ_LOGD(ALGO_BOKEH, "requestId            :%llu", static_cast<unsigned long long>(f->requestId));
    else
        DIZ_LOGD(ALGO_BOKEH, "requestId            :%lld", static_cast<long long>(f->requestId));
    // Only the number of faces is logged, not their rectangles.
    DIZ_LOGD(ALGO_BOKEH, "ROICount             :%d", static_cast<int>(f->faceNum));
    DIZ_LOGD(ALGO_BOKEH, "previewScaleRatioW   :%f", static_cast<double>(f->previewScaleRatioW));
    DIZ_LOGD(ALGO_BOKEH, "previewScaleRatioH   :%f", static_cast<double>(f->previewScaleRatioH));
    DIZ_LOGD(ALGO_BOKEH, "fdDimensionW         :%d", f->fdDimensionW);
    DIZ_LOGD(ALGO_BOKEH, "fdDimensionH         :%d", f->fdDimensionH);
}

}  // namespace bokehlog

void dumpImageData(image_data_t* image, const char* title) { bokehlog::image(image, title); }
void bokehDumpQInputMetadata(InputMetadataBokehDIZ* meta) { bokehlog::inputMetadata(meta, false); }
void bokehDumpQFocusRoiInfo(QFocusRoiInfo* roi) { bokehlog::focusRoi(roi); }
void bokehDumpPlatformFaceROIInfo(::PlatformFaceROIInfo* faces) { bokehlog::platformFaces(faces, false); }

}  // namespace android
