// The newer Visidon interface: a 16-bit runtime record and 16-bit row strides in samples.
#include "standin_rt.h"
#include "UpscaleLibRecords.h"

// Passes the newer interface's calls to the shared scaler, which doubles the row strides of 16-bit
// images because they are marked as sample counts.
int standinUpscaleVD(const _VDYUVMultiPlaneImage* in, _VDYUVMultiPlaneImage* out, const _VDRect* roi,
                     bool rowStridesInSamples, float sharpen, int threads);

_VDErrorType behave_VDUpScale_ScaleImage(const _VDYUVMultiPlaneImage* in, _VDYUVMultiPlaneImage* out,
                                         _VDUpScaleRuntimeParams p) {
    // The null window selects the whole input image.
    return standinUpscaleVD(in, out, nullptr, true, p.sharpen, p.numberOfProcessingThreads);
}

_VDErrorType behave_VDUpScale_ScaleImageFromROI(const _VDYUVMultiPlaneImage* in, _VDYUVMultiPlaneImage* out,
                                                _VDRect roi, _VDUpScaleRuntimeParams p) {
    return standinUpscaleVD(in, out, &roi, true, p.sharpen, p.numberOfProcessingThreads);
}

// Must list the formats that standinUpscaleVD accepts, or callers would be told otherwise than the
// scaler behaves.
int behave_VDUpScale_IsSupportedFormat(int format) { return format == 8 || format == 9 || format == 17; }
