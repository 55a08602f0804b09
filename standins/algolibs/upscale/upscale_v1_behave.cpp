// The older Visidon interface: the same scale, a 20-byte runtime record and byte row strides.
#include <algorithm>

#include "standin_rt.h"
#include "UpscaleLibRecords.h"

// Passes the older interface's calls to the shared scaler, with row strides marked as bytes. Both
// entries journal the CPU mask first, since the scaler has no argument for it.
int standinUpscaleVD(const _VDYUVMultiPlaneImage* in, _VDYUVMultiPlaneImage* out, const _VDRect* roi,
                     bool rowStridesInSamples, float sharpen, int threads);

_VDErrorType behave_VDUpScale_ScaleImage(const _VDYUVMultiPlaneImage* in, _VDYUVMultiPlaneImage* out,
                                         _VDUpScaleRuntimeParamsV1 p) {
    standin_journal(standin_self(), "runtime cpu mask %d", p.activeCPUMask);
    // The null window selects the whole input image.
    return standinUpscaleVD(in, out, nullptr, false, p.sharpen, p.numberOfProcessingThreads);
}

_VDErrorType behave_VDUpScale_ScaleImageFromROI(const _VDYUVMultiPlaneImage* in, _VDYUVMultiPlaneImage* out,
                                                _VDRect roi, _VDUpScaleRuntimeParamsV1 p) {
    standin_journal(standin_self(), "runtime cpu mask %d", p.activeCPUMask);
    // The rectangle arrives by value, so its address is non-null and stays valid during the call.
    return standinUpscaleVD(in, out, &roi, false, p.sharpen, p.numberOfProcessingThreads);
}
