// Frame dumps of preview records: one packed frame of a record's image.
#include "DIZBufferAccess.h"
#include "DIZCommon.h"
#include "DIZDump.h"
#include "HostCoreLog.h"

namespace android {
namespace DIZDump {

// Dumps one frame of the first input or output image of a record. The buffer is locked, the wanted
// frame's planes are put in the view's main slots, and dumpImage packs and writes them before the
// unlock.
int dumpPreviewFrame(AlgoPreviewProcessData* frame, const std::string& name, int type, bool input, int index) {
    const std::vector<image_info_t>* images = frame == nullptr ? nullptr : input ? &frame->inputImages : &frame->outputImages;
    if (images == nullptr || images->empty() || (*images)[0].imageBuffer == nullptr) {
        HOST_LOGE("dumpPreviewFrame: record without %s image (%s)", input ? "input" : "output", name.c_str());
        return -1;
    }
    void* buffer = (*images)[0].imageBuffer;
    constexpr int kFrames = DizBufferPlanes::kExtraPlaneNum / DizBufferPlanes::kPlaneNum;
    DizBufferPlanes planes;
    // The lock comes last in the test, so a refused index never takes it and this exit needs no
    // unlock.
    if (index < 0 || index >= kFrames || camDizBufferLockPlanes(buffer, &planes, 0x3, -1) != 0) {
        HOST_LOGE("dumpPreviewFrame: frame %d of buffer %p cannot be read", index, buffer);
        return -1;
    }
    if (index > 0) {
        for (int p = 0; p < DizBufferPlanes::kPlaneNum; ++p) {
            // Frame n starts at entry n * kPlaneNum of extraPlanes. Frame 0 uses the main planes
            // as locked. The view is a local, so overwriting its slots leaves the buffer's own
            // description alone.
            const DizBufferPlane& from = planes.extraPlanes[index * DizBufferPlanes::kPlaneNum + p];
            planes.planes[p].data = from.data;
            planes.planes[p].rowStride = from.rowStride;
            planes.planes[p].scanline = from.scanline;
        }
    }
    const int rc = dumpImage(&planes, index, 0, name, "_" + std::to_string(type));
    camDizBufferUnlock(buffer);
    return rc;
}

}  // namespace DIZDump
}  // namespace android
