// The edge filter node: the per-frame switch and colour, the frame record from the locked buffer,
// the overlay and the hand-on.
#include "DIZEdgeFilterNode.h"

#include <cstring>
#include <new>

#include "DIZAlgoPipeline.h"
#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZNodeCreate.h"
#include "DIZNodeParams.h"
#include "DIZNodeUtils.h"
#include "DIZTimeCalculater.h"
#include "inc/feature_edge.h"

namespace android {

namespace {

constexpr const char* kEdgeFile = "DIZEdgeFilterNode.cpp";

int32_t edgeFormatCode(uint32_t format) {
    if (format == 17) return 0;
    if (format == 35) return 1;
    return 2;
}

tz_camera_frame_yvu420_t edgeFrame(const DizBufferPlanes& p) {
    tz_camera_frame_yvu420_t f;
    f.luma.data = p.planes[0].data;
    f.luma.stride = int32_t(p.planes[0].rowStride);
    f.luma.scanline = int32_t(p.planes[0].scanline);
    f.luma.width = int32_t(p.width);
    f.luma.height = int32_t(p.height);
    f.luma.size = int32_t(p.size);
    f.chroma.data = p.planes[1].data;
    f.chroma.stride = f.luma.stride;
    f.chroma.scanline = f.luma.scanline / 2;
    f.chroma.width = f.luma.width;
    f.chroma.height = f.luma.height / 2;
    f.chroma.size = f.luma.width * (f.luma.height / 2);
    f.base = p.planes[0].data;
    f.bufferSize = int32_t(p.size);
    f.formatCode = edgeFormatCode(p.format);
    return f;
}


}  // namespace

DIZEdgeFilterNode* DIZEdgeFilterNode::create(DIZNodeCreateInfo* info) {
    return createTrackedNode<DIZEdgeFilterNode>(info, kEdgeFile, __LINE__);
}

DIZAlgoNode* DIZEdgeFilterNodeCreate(DIZNodeCreateInfo* info) { return DIZEdgeFilterNode::create(info); }

DIZEdgeFilterNode::~DIZEdgeFilterNode() { releaseKernel(); }

void DIZEdgeFilterNode::releaseKernel() {
    if (mEdge != nullptr) {
        DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(mEdge, kEdgeFile, __LINE__));
        delete mEdge;  // past the trace: only the leak checker of the asan tree sees it left out
        mEdge = nullptr;
    }
}

int DIZEdgeFilterNode::doInit(AlgoPreviewProcessData* frame) {
    DIZTraceScope trace("DIZEdgeFilterNode::doInit");
    DIZ_LOGI(ALGO_TZXEDGE, "E");
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_TZXEDGE, "input param is NULL");
        return -22;
    }
    if (mEdge == nullptr) {
        mEdge = new (std::nothrow) feature_Edge();
        if (mEdge != nullptr)
            DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(mEdge, sizeof(feature_Edge), kEdgeFile, __LINE__));
    }
    const void* data = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.diz.params.edge.filter.strength", &data, &count, "");
    mStrength = 0;
    if (data != nullptr && count > 0) std::memcpy(&mStrength, data, sizeof(mStrength));
    DIZ_LOGI(ALGO_TZXEDGE, "X result: %d, strength: %d", 0, mStrength);
    return 0;
}

int DIZEdgeFilterNode::doProcess(AlgoPreviewProcessData* frame) {
    DIZ_LOGI(ALGO_TZXEDGE, "E");
    AutoTimeCalculater timing("DIZEdgeFilterNode::doProcess");
    DIZTraceScope trace("DIZEdgeFilterNode::doProcess");
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_TZXEDGE, "input param is NULL");
        return -22;
    }
    const int enable = param<int>(frame, "edge_filter_enable", 1);
    const int colorU = param<int>(frame, "edge_filter_color_u", -1);
    const int colorV = param<int>(frame, "edge_filter_color_v", -1);
    DIZ_LOGI(ALGO_TZXEDGE, "edgeFilterEnable:%d, edgeFilterColorU:%d, edgeFilterColorV:%d", enable, colorU, colorV);
    if (enable == 0) {
        DIZ_LOGI(ALGO_TZXEDGE, "skip DIZEdgeFilterNode");
        exchangeFirstEntries(frame);  // the host forwards the input as the output
        return -22;
    }
    // No input entry: no buffer to lock, so refused rather than read past the list.
    if (frame->inputImages.empty()) {
        DIZ_LOGE(ALGO_TZXEDGE, "no input buffer");
        return -22;
    }
    void* buffer = frame->inputImages[0].imageBuffer;
    static const params_list_t attributes(1);  // one empty pair
    DizBufferPlanes planes;
    planes.reset();
    const bool locked = camDizBufferLockPlanes(buffer, &planes, 51, -1, attributes) == 0;
    if (!locked) planes.reset();
    DIZ_LOGI(ALGO_TZXEDGE, "FrameId %d, rowStride %d, colStride %d w %d h %d size %d, format: %d", frame->frameNumber,
             planes.planes[0].rowStride, planes.planes[0].scanline, planes.width, planes.height, planes.size,
             planes.format);
    tz_camera_frame_yvu420_t record = edgeFrame(planes);
    DIZ_LOGI(ALGO_TZXEDGE, "format: %d, %dx%d, %dx%d, %dx%d, %dx%d", record.formatCode, record.luma.width,
             record.luma.height, record.luma.stride, record.luma.scanline, record.chroma.width, record.chroma.height,
             record.chroma.stride, record.chroma.scanline);
    if (mEdge != nullptr) {
        if (colorU >= 0 && colorV >= 0) mEdge->setColor(colorU, colorV);
        preview_edge_module_param_t edgeParam;
        edgeParam.frame = &record;
        edgeParam.strength = mStrength;
        mEdge->process_EDGE(&edgeParam);
    }
    if (locked) camDizBufferUnlock(buffer, DizUnlockArg(), attributes);
    if (mPipeline != nullptr) mPipeline->deliverBuffer(this, frame, 0);
    DIZ_LOGI(ALGO_TZXEDGE, "X result: %d", 0);
    return 0;
}

int DIZEdgeFilterNode::doUninit(AlgoPreviewProcessData* frame) {
    DIZAlgoNode::doUninit(frame);
    releaseKernel();
    return 0;
}

int DIZEdgeFilterNode::doCancel(AlgoPreviewProcessData*) { return 0; }

}  // namespace android
