// The pass-through node: debug copy of input to output, chroma shift and face marks.
#include "DIZDummyNode.h"

#include <algorithm>
#include <cstring>

#include "DIZDump.h"
#include "DIZInterfaceLog.h"
#include "DIZNodeCreate.h"
#include "DIZNodeUtils.h"
#include "DIZAlgoVisual.h"

namespace android {

namespace {

constexpr uint64_t kUsageReadWrite = 51;
constexpr const char* kFaceInfoTag = "com.tavro.fb.face.info";

// The input of the frame: the first entry of the camera's image type (1 front, 0 rear), else
// entry 0.
const image_info_t& chooseInput(const AlgoPreviewProcessData& frame) {
    const int32_t wanted = frame.cameraId != 0 ? 1 : 0;
    for (const image_info_t& image : frame.inputImages) {
        if (image.role == wanted) return image;
    }
    return frame.inputImages[0];
}

// Copies the locked input into the locked output within both buffers.
void copyImage(NodeBufferLock& in, NodeBufferLock& out) {
    DizBufferPlanes& src = in.planes();
    DizBufferPlanes& dst = out.planes();
    if (dst.planes[0].rowStride == src.planes[0].rowStride && dst.planes[0].scanline == src.planes[0].scanline) {
        const size_t n = std::min<size_t>({src.size, in.extent(), out.extent()});
        std::memcpy(dst.planes[0].data, src.planes[0].data, n);
        return;
    }
    for (uint32_t p = 0; p < src.planeCount && p < uint32_t(DizBufferPlanes::kPlaneNum); ++p) {
        const DizBufferPlane& s = src.planes[p];
        const DizBufferPlane& d = dst.planes[p];
        if (s.scanline == 0 || s.data == nullptr || d.data == nullptr) continue;
        const uint32_t rows = std::min(s.scanline, d.scanline);
        const uint32_t bytes = std::min(s.rowStride, d.rowStride);
        for (uint32_t r = 0; r < rows; ++r) {
            std::memcpy(static_cast<uint8_t*>(d.data) + size_t(r) * d.rowStride,
                        static_cast<const uint8_t*>(s.data) + size_t(r) * s.rowStride, bytes);
        }
    }
}

// Copies a third of the input's size into the output's chroma plane from the input's chroma
// plane moved back by shift bytes; what falls outside either buffer is left out.
void shiftChroma(NodeBufferLock& in, NodeBufferLock& out, int shift) {
    DizBufferPlanes& src = in.planes();
    DizBufferPlanes& dst = out.planes();
    if (src.planes[1].data == nullptr || dst.planes[1].data == nullptr) return;
    const auto* srcBase = static_cast<const uint8_t*>(src.planes[0].data);
    const auto* srcEnd = srcBase + in.extent();
    auto* dstPos = static_cast<uint8_t*>(dst.planes[1].data);
    const auto* dstEnd = static_cast<const uint8_t*>(dst.planes[0].data) + out.extent();
    const auto* srcPos = static_cast<const uint8_t*>(src.planes[1].data);
    ptrdiff_t from = (srcPos - srcBase) - shift;  // offset in the input
    ptrdiff_t length = ptrdiff_t(src.size / 3);
    if (from < 0) {
        length += from;
        dstPos -= from;
        from = 0;
    }
    length = std::min<ptrdiff_t>({length, (srcEnd - srcBase) - from, dstEnd - dstPos});
    if (length > 0) std::memmove(dstPos, srcBase + from, size_t(length));
}

}  // namespace

DIZDummyNode* DIZDummyNode::create(DIZNodeCreateInfo* info) {
    return createTrackedNode<DIZDummyNode>(info, dizBaseName(__FILE__), __LINE__);
}

bool DIZDummyNode::getEnable(AlgoPreviewProcessData* frame) {
    return DIZAlgoNode::getEnable(frame) && m_previewCopyType != 0;
}

int DIZDummyNode::doInit(AlgoPreviewProcessData* frame) {
    m_useFile = nodeDebugProperty("vendor.diz.algo.dummy.usefile");
    m_previewCopyType = nodeDebugProperty("vendor.diz.algo.dummy.copytype");
    DIZ_LOGI(ALGO_DUMMY, "dummy doinit, pParams: %p, m_previewCopyType: %d, m_useFile: %d",
             static_cast<void*>(frame), m_previewCopyType, m_useFile);
    return 0;
}

int DIZDummyNode::doProcess(AlgoPreviewProcessData* frame) {
    DIZ_LOGD(ALGO_DUMMY, "dummy doprocess");
    // A frame without an input or an output image has nothing to copy (entry 0 would not exist).
    if (frame == nullptr || frame->inputImages.empty() || frame->outputImages.empty()) {
        DIZ_LOGE(ALGO_DUMMY, "no input or output image, frame %p", static_cast<void*>(frame));
        return 0;
    }
    const image_info_t& input = chooseInput(*frame);
    const image_info_t& output = frame->outputImages[0];
    if (m_useFile != 0) DIZDump::loadDataFromFile(input.imageBuffer);
    DIZ_LOGI(ALGO_DUMMY, "copy input to output");
    NodeBufferLock in(input.imageBuffer, kUsageReadWrite);
    NodeBufferLock out(output.imageBuffer, kUsageReadWrite);
    // A buffer that did not lock has no planes to copy from or into: the frame passes uncopied.
    if (!in.ok() || !out.ok()) {
        DIZ_LOGE(ALGO_DUMMY, "lock failed (input %d, output %d): frame not copied", in.ok(), out.ok());
        in.unlock();
        out.unlock();
        return 0;
    }
    copyImage(in, out);
    const int shift = nodeDebugProperty("vendor.diz.algo.dummy.shiftuv");
    if (shift != 0) shiftChroma(in, out, shift);

    const void* record = readVendorRecord(input.metadata, frame->vendorTagMap, kFaceInfoTag,
                                          sizeof(face_data_app_new_t));
    if (record != nullptr) {
        face_data_app_new_t faces;
        std::memcpy(&faces, record, sizeof(faces));
        const face_data_app_new_t::Points& p = faces.ffd_data[0];
        DIZ_LOGI(ALGO_DUMMY,
                 "get ffd sucess, frameIdx: %d, versionId: %d, points_count: %d, faceNum: %d, FFD[0](%d, %d), "
                 "FFD[1](%d, %d), FFD[2](%d, %d)",
                 frame->frameNumber, faces.versionId, faces.points_count, faces.face_num, p.x[0], p.y[0], p.x[1],
                 p.y[1], p.x[2], p.y[2]);
        if (nodeDebugProperty("vendor.diz.algo.dummy.preview.drawmarks") != 0) drawFFDPoint(out.planes(), &faces);
    } else {
        DIZ_LOGE(ALGO_DUMMY, "get meta data [%s] fail, frameIdx: %d", kFaceInfoTag, frame->frameNumber);
    }
    in.unlock();
    out.unlock();
    return 0;
}

int DIZDummyNode::doUninit(AlgoPreviewProcessData* frame) {
    DIZAlgoNode::doUninit(frame);
    DIZ_LOGI(ALGO_DUMMY, "dummy douninit");
    return 0;
}

int DIZDummyNode::doCancel(AlgoPreviewProcessData*) {
    DIZ_LOGI(ALGO_DUMMY, "dummy docancel");
    return 0;
}

}  // namespace android
