// Dual-portrait capture bokeh: the per-request parameter stage, the auxiliary-frame stage and the
// library's image records.
#include <cstdlib>
#include <cstring>

#include "DIZHostPasses.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "bokeh/dualportrait/TavrvAridoEntries.h"
#include "bokeh/dualportrait/TavrvAridoRecords.h"
#include "bokeh/v0/bokeh/VimvAridoProps.h"
#include "dizcommon/DIZSaturate.h"

namespace android {

namespace tavrv {

namespace {

constexpr uint32_t kCommandSlaveFrame = 4;
constexpr size_t kStageSlaveImage = 80;
constexpr size_t kStageCommand = 104;

void putWord(DualPortraitStageParams& params, size_t at, uint32_t value) {
    std::memcpy(params.bytes + at, &value, sizeof(value));
}

void putPointer(DualPortraitStageParams& params, size_t at, const void* pointer) {
    std::memcpy(params.bytes + at, &pointer, sizeof(pointer));
}

}  // namespace

BokehGlobalObject* stageObject(AlgoProcessData* data) {
    BokehGlobalObject* obj = objectOf(data);
    if (obj != nullptr && obj->gTavrvAridoObj != nullptr && obj->g_pTavrvArido != nullptr) return obj;
    DIZ_LOGE(ALGO_BOKEH, "input params is NULL");
    return nullptr;
}

void freeSegMask(BokehGlobalObject* obj) {
    ::android::image_data_t* mask = obj != nullptr ? obj->segEngine.mask : nullptr;
    if (mask == nullptr || mask->Y == nullptr) return;
    DIZMemTrace::Native::free(mask->Y, __FILE__, __LINE__);
    mask->Y = nullptr;
}

void* framePlanes(AlgoProcessData* data, int slot, DizBufferPlanes* planes) {
    void* buffer = slot < AlgoProcessData::kMaxBuffers ? data->dizInputBuff[slot].imageBuffer : nullptr;
    if (buffer != nullptr) DIZBufferManager::getBufferPlanes(buffer, planes);
    return buffer;
}

void initImageData(image_data_t* image, const DizBufferPlanes& planes) {
    image->mData.imageFormat = formatVimoTvAridocParalV2(static_cast<int>(planes.format));
    image->mData.width = static_cast<int32_t>(planes.width);
    image->mData.height = static_cast<int32_t>(planes.height);
    image->mData.paddingWidth = static_cast<int32_t>(planes.planes[0].rowStride);
    image->mData.paddingHeight = static_cast<int32_t>(planes.planes[0].scanline);
    image->y = static_cast<uint8_t*>(planes.planes[0].data);
    const bool planar = planes.format == 35;
    image->u = static_cast<uint8_t*>(planes.planes[planar ? 1 : 2].data);
    image->v = static_cast<uint8_t*>(planes.planes[planar ? 2 : 1].data);
}

}  // namespace tavrv

int initTavrvAridoProcessParam(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_BOKEH, "initTavrvAridoProcessParam E");
    DIZTraceScope trace("initTavrvAridoProcessParam");
    tavrv::BokehGlobalObject* obj = tavrv::objectOf(data);
    tavrv::Tavrvarido* context = obj != nullptr ? obj->g_pTavrvArido : nullptr;
    if (context == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "error pTavrvArido is NULL");
        return -1;
    }
    std::memset(static_cast<void*>(&context->meta), 0, sizeof(context->meta));
    for (tavrv::image_data_t* image : {&context->masterImage, &context->slaveImage, &context->outputImage})
        std::memset(static_cast<void*>(image), 0, sizeof(*image));
    tavrv::initBokehMetaData(data, &context->meta);
    tavrv::initFaceROIInfo(data, &context->meta, &context->masterImage.mData, &context->slaveImage.mData,
                           &context->param.faceRoiInfo);
    const uint32_t masterIndex = context->meta.masterIndex < 8 ? context->meta.masterIndex : 0;
    const float distance = context->meta.inputMeta.cameraMetadata[masterIndex].focusDistCm;
    context->masterImage.mData.object_distance = dizcommon::saturatedInt32(static_cast<double>(distance));
    tavrv::bokehSetupParametersParal(context, data, &context->meta);
    context->param.multiSegBypass = bokehPropInt(BokehProp::BypassMultiseg) != 0 ? 1 : 0;
    std::memset(static_cast<void*>(&context->param.refocus_param), 0, sizeof(context->param.refocus_param));
    DIZ_LOGI(ALGO_BOKEH, "initTavrvAridoProcessParam X");
    return 0;
}

int doTavrvAridoCalDepthMapSetSlave(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_BOKEH, "doTavrvAridoCalDepthMapSetSlave E");
    DIZTraceScope trace("doTavrvAridoCalDepthMapSetSlave");
    tavrv::BokehGlobalObject* obj = tavrv::stageObject(data);
    if (obj == nullptr) return -1;
    DizBufferPlanes planes;
    void* buffer = tavrv::framePlanes(data, getMasterBaseFramIndex(data) + 1, &planes);
    tavrv::image_data_t& slave = obj->g_pTavrvArido->slaveImage;
    tavrv::initImageData(&slave, planes);
    tavrv::DualPortraitStageParams params{};
    tavrv::putPointer(params, tavrv::kStageSlaveImage, &slave);
    tavrv::putWord(params, tavrv::kStageCommand, tavrv::kCommandSlaveFrame);
    if (obj->rtbOutputMsg != 1) {
        DIZ_LOGI(ALGO_BOKEH, "no depth scene");
        return 0;
    }
    Image image{};
    obj->gTavrvAridoObj->prepareImage(&planes, &image, data, 0);
    std::memcpy(image.reserved160, &buffer, sizeof(buffer));  // the frame's buffer rides in the image
    InputImage input{&image, 0, 0};
    const int rc = obj->gTavrvAridoObj->processImage(&input, nullptr, &params, nullptr, nullptr);
    DIZ_LOGI(ALGO_BOKEH, "doTavrvAridoCalDepthMapSetSlave X, rc:%d", rc);
    return rc;
}

}  // namespace android
