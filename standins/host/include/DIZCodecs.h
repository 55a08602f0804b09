// Host source codecs (Ultra HDR and plain JPEG) and the hardware-buffer copy.
//
// The stand-in codecs do no encoding: each records the call in a journal and answers the
// status set for it (0 by default). The copy is a real pixel copy of a host buffer.
#pragma once

#include <string>
#include <vector>

#include "DIZCommon.h"
#include "DIZRectUtils.h"

namespace android {

class DIZUltraHdr {
public:
    // Gain-map JPEG source codec of a request: the status set for "jpegrSrcCodec".
    static int jpegrSrcCodec(AlgoProcessData* request);
    // Gain map of a request's refined local-HDR mask: the 8-bit mask (packed rows of
    // linearMaskWidth samples in the first plane of linearMaskBuffer) is copied into
    // gainMapBuffer. Journalled under its name; a status set for it is answered without a copy.
    // -1 without a request, a local-HDR record or either buffer.
    static int generateGainMap(AlgoProcessData* request);
    static int fetchGainMap(AlgoProcessData* request);
};

// Plain JPEG source codec of a request: the status set for "jpegSrcCodec".
int jpegSrcCodec(AlgoProcessData* request);

class DIZUtils {
public:
    // Copies src into dst, or into a new buffer of src's format and size when dst is null
    // (made with DIZMemTrace::HardwareBuff::allocate, owned by the caller). Each plane is
    // copied row by row, as much of each row as both sides hold. Returns the destination, or
    // null for an unknown source, a destination of another format or a failed allocation.
    // The flag is accepted and logged; the copy is the same either way.
    static void* copyHardwareBuffer(void* src, void* dst, bool flag);
    // True when the request is a master-mode high-resolution capture: the stand-in answers what
    // DizHostAnswers::setMasterModeHighResolution set (false by default), whatever the request.
    static bool isMasterModeHighResolution(AlgoProcessData* request);
    // Rear bokeh kinds and the bokeh crop of a capture request or, without one, of a preview
    // frame; the stand-in answers the parameters "rear_bokeh_1_5x", "rear_bokeh_3_7x" and
    // "bokeh_need_crop" (bool, default false; false without a record or holder). The base frame
    // index is accepted and ignored.
    static bool isRearBokeh_1_5X(AlgoProcessData* request, AlgoPreviewProcessData* frame = nullptr);
    static bool isRearBokeh_3_7X(AlgoProcessData* request, AlgoPreviewProcessData* frame = nullptr);
    // True for the rear 2x portrait with OIS (the request's parameter "rear_bokeh_2x_ois"); the
    // coefficients are then replaced by the parameters "rear_bokeh_2x_ois_xcoeff", "_ycoeff" and
    // "_zcoeff" (float) that are set, the others kept. The last argument is accepted and ignored.
    static bool isRearBokeh_2X_OIS(AlgoProcessData* request, float* x, float* y, float* z, void* reserved);
    static bool isBokehNeedCrop(AlgoProcessData* request, int baseIndex);
    // Non-zero when the two floats differ by more than 1e-6.
    static int compareFloat(float a, float b);
    // Fits the rectangle into a width x height image in place: a side longer than the image
    // becomes the image's, then the rectangle is moved inside. False (rectangle unchanged) for a
    // null rectangle, an empty image or an empty rectangle.
    static bool adjustRectByBorder(RectCoordinate_t* rect, int width, int height);
};

}  // namespace android

// Test side of the codecs.
namespace DizHostCodecs {

struct Call {
    std::string codec;            // "jpegrSrcCodec" or "jpegSrcCodec"
    const void* request = nullptr;
};

std::vector<Call> calls();
void clearCalls();
// Status the codec answers from now on (0 restores success).
void setStatus(const std::string& codec, int status);
// Forgets the calls and every status set.
void reset();

}  // namespace DizHostCodecs
