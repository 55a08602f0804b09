// The AI composition node: creation, properties, the frame flow and the conversion of the
// detector's active-array rectangles into input-image pixels.
#include "APSAICompositionNode.h"
#include "APSAICompositionMath.h"

#include <system/camera_metadata.h>

#include <cstring>
#include <utility>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "DIZNodeCreate.h"
#include "DIZNodeParams.h"
#include "DIZNodeUtils.h"
#include "DIZTimeCalculater.h"
#include "dizcommon/AlgoPreviewProcessData.h"

namespace android {

namespace {

constexpr const char* kAiCompositionFile = "APSAICompositionNode.cpp";
constexpr const char* kMultiObjectTag = "com.tavro.multiobjects.objectinfo";

}  // namespace

APSAICompositionNode* APSAICompositionNode::create(DIZNodeCreateInfo* info) {
    DIZ_LOGI(ALGO_AI_COMPOSITION, "create node");
    return createTrackedNode<APSAICompositionNode>(info, kAiCompositionFile, __LINE__);
}

bool APSAICompositionNode::imageSize(AlgoPreviewProcessData* data, int* width, int* height) const {
    *width = 0;
    *height = 0;
    if (data == nullptr || data->inputImages.empty()) return false;
    DizBufferDesc desc{};
    if (camDizBufferDesc(data->inputImages[0].imageBuffer, &desc) != 0) return false;
    *width = int(desc.width);
    *height = int(desc.height);
    return true;
}

bool APSAICompositionNode::getEnable(AlgoPreviewProcessData* data) {
    return DIZAlgoNode::getEnable(data) && param<bool>(data, "ai_composition_open", false);
}

int APSAICompositionNode::doInit(AlgoPreviewProcessData* data) {
    DIZTraceScope trace("APSAICompositionNode::doInit");
    if (data == nullptr) {
        DIZ_LOGE(ALGO_AI_COMPOSITION, "input param is NULL");
        return -22;
    }
    DIZ_LOGI(ALGO_AI_COMPOSITION, "APSAICompositionNode::doInit E");
    m_DebugMode = nodeDebugProperty("persist.camera.ai.composition.debug.mode");
    m_FdSimulate = nodeDebugProperty("persist.vendor.camera.fdSimulate");
    DIZ_LOGI(ALGO_AI_COMPOSITION, "APSAICompositionNode::doInit X");
    return 0;
}

int APSAICompositionNode::doProcess(AlgoPreviewProcessData* data) {
    DIZTraceScope trace("APSAICompositionNode::doProcess");
    if (data == nullptr) {
        DIZ_LOGE(ALGO_AI_COMPOSITION, "input param is NULL");
        return -22;
    }
    AutoMemCalculator memory("aiCompositionProcess");
    if (param<bool>(data, "ai_composition_open", false)) processCompositionRect(data, m_DebugMode);
    if (!data->inputImages.empty() && !data->outputImages.empty())
        std::swap(data->inputImages[0], data->outputImages[0]);
    return 0;
}

int APSAICompositionNode::doUninit(AlgoPreviewProcessData* data) {
    DIZ_LOGI(ALGO_AI_COMPOSITION, "doUninit E");
    DIZAlgoNode::doUninit(data);
    DIZ_LOGI(ALGO_AI_COMPOSITION, "doUninit X");
    return 0;
}

int APSAICompositionNode::doCancel(AlgoPreviewProcessData*) { return 0; }

void APSAICompositionNode::processCompositionRect(AlgoPreviewProcessData* data, int debugMode) {
    if (data == nullptr || data->inputImages.empty()) {
        DIZ_LOGE(ALGO_AI_COMPOSITION, "input param is NULL");
        return;
    }
    int width = 0;
    int height = 0;
    imageSize(data, &width, &height);
    CompositionMultiObject record;
    camera_metadata* meta = data->inputImages[0].metadata;
    void* entry = nullptr;
    size_t count = 0;
    size_t elementSize = 0;
    const bool present = meta != nullptr && data->vendorTagMap != nullptr &&
                         DIZMetadata::getMetadata(meta, *data->vendorTagMap, kMultiObjectTag, &entry, &count,
                                                  &elementSize) == 0 &&
                         entry != nullptr;
    // A shorter entry than the record is taken as no objects rather than read past its end.
    if (present && count * elementSize >= sizeof(record)) {
        std::memcpy(&record, entry, sizeof(record));
        if (record.count > CompositionMultiObject::kMaxObjects) record.count = CompositionMultiObject::kMaxObjects;
    } else {
        DIZ_LOGD(ALGO_AI_COMPOSITION, "get meta data [%s] entryCount:%zu fail", kMultiObjectTag, count);
    }
    smoothBodyInfo(data, &record);
    convertMultiObjInfo(&record, data, width, height);
    if (debugMode == 3) {
        NodeBufferLock lock(data->inputImages[0].imageBuffer, 0x33);
        if (lock.ok()) {
            DizBufferPlanes& p = lock.planes();
            drawMultiObjInfo(&record, p.planes[0].data, width, height, int(p.planes[0].rowStride), p.format);
        }
    }
    processMultiObject(data, &record, debugMode);
}

void APSAICompositionNode::convertMultiObjInfo(CompositionMultiObject* objects, AlgoPreviewProcessData* data,
                                               int inW, int inH) {
    if (objects == nullptr || data == nullptr || objects->count == 0 || inW <= 0 || inH <= 0) {
        DIZ_LOGE(ALGO_AI_COMPOSITION, "input param is NULL");
        return;
    }
    uint32_t activeW = 4096;
    uint32_t activeH = 3072;
    void* active = nullptr;
    size_t count = 0;
    if (data->metadata != nullptr &&
        DIZMetadata::getMetadata(data->metadata, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, &active, &count) == 0 &&
        active != nullptr && count >= 4) {
        int32_t a[4];
        std::memcpy(a, active, sizeof(a));
        activeW = uint32_t(a[2]);
        activeH = uint32_t(a[3]);
    } else {
        DIZ_LOGD(ALGO_AI_COMPOSITION, "GetMetaData 'android.sensor.info.activeArraySize' failed");
    }
    const float zoom = float(param<double>(data, "zoom_ratio", 1.0));
    uint32_t zoomW = saturatingUnsigned(float(activeW) / zoom);
    uint32_t zoomH = saturatingUnsigned(float(activeH) / zoom);
    const double aspectRatio = double(inW) / inH;
    const double cropAspectRatio = zoomH != 0 ? double(zoomW) / zoomH : 0.0;
    float ratio = 0;
    if (aspectRatio < cropAspectRatio) {
        zoomW = uint32_t(uint64_t(uint64_t(inW) * zoomH / uint64_t(inH))) & ~1u;
        ratio = float(zoomW) / float(inW);
    } else {
        zoomH = uint32_t(uint64_t(uint64_t(inH) * zoomW / uint64_t(inW))) & ~1u;
        ratio = float(zoomH) / float(inH);
    }
    DIZ_LOGD(ALGO_AI_COMPOSITION,
             "inputImageWidth: %d inputImageHeight: %d, zoomDimension.width: %u zoomDimension.height: %u, "
             "aspectRatio: %f, cropAspectRatio: %f, ratio: %f, currentZoom: %f",
             inW, inH, zoomW, zoomH, aspectRatio, cropAspectRatio, ratio, zoom);
    const int32_t offX = saturatingInt(double((int64_t(activeW) - int64_t(zoomW)) / 2));
    const int32_t offY = saturatingInt(double((int64_t(activeH) - int64_t(zoomH)) / 2));
    if (m_FdSimulate != 0) {
        const uint64_t r = objects->requestId;
        if (m_LastRequestId >= r) {
            ++m_RequestId;
        } else if (m_RequestId != r) {
            m_RequestId = r;
            m_LastRequestId = r;
        } else {
            m_RequestId = r + 1;
        }
    }
    // A crop without size leaves the rectangles as they are.
    if (!(ratio > 0)) return;
    const auto scaled = [ratio](uint32_t v) { return saturatingUnsigned(float(v) / ratio); };
    for (int i = 0; i < objects->count; ++i) {
        ROIData& o = objects->objects[i];
        DIZ_LOGD(ALGO_AI_COMPOSITION,
                 "before convert count[%d], requestId: %llu, id: %u, type: %u, confidence: %u, evaluationScore: %u, "
                 "rect: [%u %u %u %u]",
                 i, static_cast<unsigned long long>(objects->requestId), o.id, o.type, o.confidence, o.evaluationScore,
                 o.rect.left, o.rect.top, o.rect.width, o.rect.height);
        o.rect.left = o.rect.left > uint32_t(offX) ? scaled(o.rect.left - uint32_t(offX)) : 0;
        o.rect.top = o.rect.top > uint32_t(offY) ? scaled(o.rect.top - uint32_t(offY)) : 0;
        o.rect.width = scaled(o.rect.width);
        o.rect.height = scaled(o.rect.height);
    }
}

}  // namespace android
