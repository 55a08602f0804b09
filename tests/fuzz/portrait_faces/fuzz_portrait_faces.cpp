// The single portrait's reading of the platform face block (any count, face space, rectangles and
// rolls) into the segmentation record of a base frame, with the setup's effect mode: the record
// holds at most ten faces, a rotation of 0, 90, 180 or 270 and the effect mode 0, 3, 4 or 5, and
// every face entry is written inside its array.
#include <cstdlib>
#include <cstring>

#include "FuzzSupport.h"
#include "singleportrait/SinglePortraitParams.h"

using namespace android;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    android::PlatformFaceROIInfo info;
    info.ROICount = in.take<uint32_t>();
    info.fdDimensionW = in.take<uint32_t>();
    info.fdDimensionH = in.take<uint32_t>();
    for (FaceROIData& f : info.faces) f = {0, 0, in.take<uint32_t>(), in.take<uint32_t>(), in.take<uint32_t>(), in.take<uint32_t>()};
    for (float& r : info.roll) r = in.take<float>();
    DizBufferPlanes base;
    base.width = static_cast<uint32_t>(in.range(0, 8192));
    base.height = static_cast<uint32_t>(in.range(0, 8192));
    base.planes[0].rowStride = base.width;
    base.planes[0].scanline = base.height;
    SinglePortraitEffect effect;
    effect.effectMode = portrait::effectModeOf(in.range(-2, 4), portrait::faceCount(info));
    if (effect.effectMode != 0 && effect.effectMode != 3 && effect.effectMode != 4 && effect.effectMode != 5) abort();
    const int faces = portrait::faceCount(info);
    if (faces < 0 || faces > 10) abort();
    int32_t* arrays[5];
    if (!portrait::allocFaceArrays(faces, arrays)) return 0;
    BokehProcessParam bp;
    portrait::fillSegmentParams(bp, base, info, arrays, effect, in.take<int32_t>(), in.take<float>());
    if (bp.faceCount != faces) abort();
    if (bp.rotation != 0 && bp.rotation != 90 && bp.rotation != 180 && bp.rotation != 270) abort();
    portrait::freeFaceArrays(arrays);
    return 0;
}
