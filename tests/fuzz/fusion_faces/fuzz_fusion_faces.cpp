// Zoom fusion's face conversion on any platform face record: the frame size, shift flag, shift
// and IPE rectangle from the first 32 bytes, the 92-byte record after them (what is missing is
// zero). At most five faces are kept, each inside the output frame of its aspect row.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "FuzzSupport.h"
#include "fusion/qcom/VimoFusion.h"

using namespace android::fusion;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t head[32] = {};
    if (size > 0) std::memcpy(head, data, size < sizeof(head) ? size : sizeof(head));
    int32_t width, height, applyShift;
    ImageShiftDataDIZ shift;
    APSRECT ipe;
    std::memcpy(&width, head, 4);
    std::memcpy(&height, head + 4, 4);
    std::memcpy(&applyShift, head + 8, 4);
    std::memcpy(&shift, head + 12, sizeof(shift));
    // The IPE rectangle's parts from 16-bit values (the host's frame sizes).
    int16_t r[4];
    std::memcpy(r, head + 20, sizeof(r));
    ipe = {r[0], r[1], r[2], r[3]};
    FDMetadataResults faces;
    if (size > sizeof(head))
        std::memcpy(&faces, data + sizeof(head), size - sizeof(head) < sizeof(faces) ? size - sizeof(head) : sizeof(faces));
    ArcRect out[kFaceRects + 1] = {};
    const ArcRect canary{-7, -7, -7, -7};
    out[kFaceRects] = canary;
    ARC_TCOZ_FACEINFO info;
    info.count = -1;
    info.faces = out;
    android::ConvertToArcFaceInfo(faces, shift, ipe, info, applyShift, width, height);
    if (info.count < 0 || info.count > kFaceRects || info.count > faces.numFaces) std::abort();
    if (std::memcmp(&out[kFaceRects], &canary, sizeof(canary)) != 0) std::abort();
    for (int i = 0; i < info.count; ++i) {
        const ArcRect& f = out[i];
        if (f.left <= 0 || f.left >= 2224 || f.top <= 0 || f.top > 1079 || f.right < f.left || f.right >= 2224 ||
            f.bottom < f.top || f.bottom > 1079)
            std::abort();
    }
    return 0;
}
