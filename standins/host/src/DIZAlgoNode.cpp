// The preview-node base: the node's switch, queue bookkeeping, metadata access and face scaling.
#include "DIZAlgoNode.h"

#include <algorithm>

#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "HostCoreLog.h"

namespace android {

namespace {

std::atomic<int> gFailInits{0};
std::atomic<int> gLiveNodes{0};
std::atomic<int> gBaseUninits{0};
std::atomic<int> gBaseInits{0};

}  // namespace

DIZAlgoNode::DIZAlgoNode() : mCmdThread("DIZAlgoNode") { ++gLiveNodes; }

DIZAlgoNode::~DIZAlgoNode() { --gLiveNodes; }

bool DIZAlgoNode::isProcessOnInputMem() { return false; }
int DIZAlgoNode::getPriority() { return 0; }
bool DIZAlgoNode::mayHoldInput() { return false; }
bool DIZAlgoNode::getEnable(AlgoPreviewProcessData*) { return mEnable.load(); }
bool DIZAlgoNode::tryProcess(AlgoPreviewProcessData*) { return true; }
int DIZAlgoNode::doInit(AlgoPreviewProcessData*) {
    ++gBaseInits;
    return 0;
}
int DIZAlgoNode::doProcess(AlgoPreviewProcessData*) { return 0; }
int DIZAlgoNode::doUninit(AlgoPreviewProcessData*) {
    ++gBaseUninits;
    return 0;
}
int DIZAlgoNode::doCancel(AlgoPreviewProcessData*) { return 0; }

int DIZAlgoNode::init(DIZNodeCreateInfo* info) {
    if (info == nullptr) {
        HOST_LOGE("DIZAlgoNode::init: null create info");
        return -1;
    }
    int pending = gFailInits.load();
    while (pending > 0 && !gFailInits.compare_exchange_weak(pending, pending - 1)) {
    }
    if (pending > 0) {
        HOST_LOGE("DIZAlgoNode::init(%s): injected failure", info->nodeName.c_str());
        return -1;
    }
    mPipeline = info->pipeline;
    mNodeName = info->nodeName;
    mStreamKind = info->streamKind;
    HOST_LOGD("DIZAlgoNode::init(%s) pipeline %p", mNodeName.c_str(), static_cast<void*>(mPipeline));
    return 0;
}

void* DIZAlgoNode::getMetaData(camera_metadata* meta, DIZVendorTagMap* tags, const char* name) {
    return getMetaData(meta, tags, name, nullptr);
}

void* DIZAlgoNode::getMetaData(camera_metadata* meta, DIZVendorTagMap& tags, const char* name) {
    return getMetaData(meta, &tags, name, nullptr);
}

void* DIZAlgoNode::getMetaData(camera_metadata* meta, DIZVendorTagMap* tags, const char* name, size_t* count) {
    if (count != nullptr) *count = 0;
    if (meta == nullptr || tags == nullptr || name == nullptr) return nullptr;
    void* data = nullptr;
    size_t n = 0;
    if (DIZMetadata::getMetadata(meta, *tags, name, &data, &n) != 0) return nullptr;
    if (count != nullptr) *count = n;
    return data;
}

void* DIZAlgoNode::getMetaData(camera_metadata* meta, DIZVendorTagMap& tags, const char* name, size_t* count) {
    return getMetaData(meta, &tags, name, count);
}

int DIZAlgoNode::setMetaData(camera_metadata* meta, DIZVendorTagMap* tags, const char* name, const void* data,
                             int count) {
    if (tags == nullptr) return -1;
    return DIZMetadata::setMetadata(meta, *tags, name, data, count);
}

int DIZAlgoNode::setMetaData(camera_metadata* meta, DIZVendorTagMap& tags, const char* name, const void* data,
                             int count) {
    return DIZMetadata::setMetadata(meta, tags, name, data, count);
}

void DIZAlgoNode::setEnable(bool enable) { mEnable.store(enable); }

int DIZAlgoNode::getProcessQueueLength() { return mQueueLength.load(); }

bool DIZAlgoNode::isProcessing() { return mProcessing.load(); }

void DIZAlgoNode::setProcessQueueMaxLength(int length) { mQueueMaxLength.store(std::clamp(length, 1, 8)); }

int DIZAlgoNode::getProcessQueueMaxLength() const { return mQueueMaxLength.load(); }

void DIZAlgoNode::setQueueState(int waiting, bool processing) {
    mQueueLength.store(waiting);
    mProcessing.store(processing);
}

int DIZAlgoNode::scaleFaceData2PreviewSize(int width, int height, PlatformFaceROIInfo& faces) {
    if (width <= 0 || height <= 0) return -1;
    const float sx = faces.fdDimensionW != 0 ? float(width) / float(faces.fdDimensionW) : 1.0f;
    const float sy = faces.fdDimensionH != 0 ? float(height) / float(faces.fdDimensionH) : 1.0f;
    const uint32_t n = std::min<uint32_t>(faces.ROICount, PlatformFaceROIInfo::kMaxFaces);
    for (uint32_t i = 0; i < n; ++i) {
        FaceROIData& f = faces.faces[i];
        // Products held to the 32-bit range before the conversion.
        auto scaled = [](uint32_t v, float s) { return uint32_t(std::clamp(double(v) * s, 0.0, 4294967295.0)); };
        f.left = scaled(f.left, sx);
        f.top = scaled(f.top, sy);
        f.width = scaled(f.width, sx);
        f.height = scaled(f.height, sy);
        for (int k = 0; k < PlatformFaceROIInfo::kLandmarks; ++k) {
            faces.landmarks[i].x[k] *= sx;
            faces.landmarks[i].y[k] *= sy;
        }
    }
    faces.previewScaleRatioW = sx;
    faces.previewScaleRatioH = sy;
    faces.fdDimensionW = uint32_t(width);
    faces.fdDimensionH = uint32_t(height);
    return 0;
}

void DIZAlgoNode::failNextInits(int n) { gFailInits.store(n > 0 ? n : 0); }

int DIZAlgoNode::liveNodes() { return gLiveNodes.load(); }

int DIZAlgoNode::baseUninits() { return gBaseUninits.load(); }
int DIZAlgoNode::baseInits() { return gBaseInits.load(); }

void releaseAlgoNode(DIZAlgoNode* node) {
    if (node == nullptr) return;
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(node, __FILE__, __LINE__));
    delete node;
}

}  // namespace android
