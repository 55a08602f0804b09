// Dual-portrait capture bokeh: the master-frame stage, with the OIS, gyro and focus-motor samples
// and the multi-class segmentation mask.
#include <cstring>

#include "DIZHostPasses.h"
#include "DIZInterfaceLog.h"
#include "DIZTimeCalculater.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"
#include "bokeh/diz5/bokeh/VimvAridoParalOis.h"
#include "bokeh/dualportrait/TavrvAridoEntries.h"
#include "bokeh/dualportrait/TavrvAridoRecords.h"

namespace android {

namespace tavrv {

namespace {

constexpr uint32_t kCommandMasterFrame = 3;
constexpr size_t kStageExtension = 64;
constexpr size_t kStageMasterImage = 72;
constexpr size_t kStageCommandAt = 104;

static_assert(sizeof(paral::BokehOISValue) >= 18 * 4, "OIS summary");
static_assert(sizeof(::android::image_data_t) == sizeof(image_data_t), "the engine's image record");

void writeStage(DualPortraitStageParams& params, size_t at, const void* value, size_t size) {
    std::memcpy(params.bytes + at, value, size);
}

}  // namespace

void bokehSetOISValueParalV2(Tavrvarido* context, AlgoProcessData* data, int masterIndex, int slaveIndex,
                             VimoTavrvArido* algo) {
    paral::OisExtras extras;
    paral::BokehOISValue ois = paral::readOISValue(data, masterIndex, slaveIndex, context->param.debugMode,
                                                   context->pictureTitle, paral::kDualPortraitOisStyle, &extras);
    std::memcpy(context->afDac, extras.afDac, sizeof(context->afDac));
    if (algo == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "TavrvAridoObj is NULL");
        return;
    }
    DualPortraitParamPayload payload{};
    payload.type = 0;
    payload.oisValue = &ois;
    payload.dualOis = extras.dualOis;
    sendPayload(algo, payload);
}

}  // namespace tavrv

int doTavrvAridoCalDepthMapSetMaster(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_BOKEH, "doTavrvAridoCalDepthMapSetMaster E");
    DIZTraceScope trace("doTavrvAridoCalDepthMapSetMaster");
    tavrv::BokehGlobalObject* obj = tavrv::stageObject(data);
    if (obj == nullptr) return -1;
    tavrv::Tavrvarido* context = obj->g_pTavrvArido;
    const int master = getMasterBaseFramIndex(data);
    DizBufferPlanes planes;
    void* buffer = tavrv::framePlanes(data, master, &planes);
    tavrv::initImageData(&context->masterImage, planes);
    DIZ_LOGD(ALGO_BOKEH, "masterIndex: %d, slaveIndex: %d", master, master + 1);
    tavrv::bokehSetOISValueParalV2(context, data, master, master + 1, obj->gTavrvAridoObj);

    tavrv::BokehParam& param = context->param;
    param.cameraRoll = context->meta.orientation;
    param.metaIso = param.exif_iso = context->meta.shortIso;
    param.shutter = context->meta.shutter;
    const void* extension = &param.cameraRoll;
    tavrv::writeStage(obj->stageParams, tavrv::kStageExtension, &extension, sizeof(extension));
    if (obj->rtbOutputMsg != 1) {
        DIZ_LOGI(ALGO_BOKEH, "no depth scene");
        return 0;
    }
    tavrv::writeStage(obj->stageParams, tavrv::kStageCommandAt, &tavrv::kCommandMasterFrame, sizeof(uint32_t));
    Image image{};
    obj->gTavrvAridoObj->prepareImage(&planes, &image, data, 0);
    std::memcpy(image.reserved160, &buffer, sizeof(buffer));  // the frame's buffer rides in the image

    depth_ixo_seg_engine& seg = obj->segEngine;
    if (param.multiSegBypass != 0) {
        DIZ_LOGE(ALGO_BOKEH, "skip do multiseg");
    } else if (seg.sdkHandle == nullptr || param.isMultisemsegEnable == 0) {
        std::memset(static_cast<void*>(&seg), 0, sizeof(seg));
    } else {
        ::android::image_data_t input;
        std::memcpy(static_cast<void*>(&input), &context->masterImage, sizeof(input));
        seg.input = &input;
        seg.orientation = context->meta.orientation;
        const int rc = paral::bokehDepthIxoSegProcessParal(&seg);
        seg.input = nullptr;  // the record lived for the call
        if (rc != 0) DIZ_LOGE(ALGO_BOKEH, "failed to calc multisegmask, ret=%d", rc);
    }
    const void* masterImage = &context->masterImage;
    tavrv::writeStage(obj->stageParams, tavrv::kStageMasterImage, &masterImage, sizeof(masterImage));
    InputImage input{&image, 0, 0};
    const int rc = obj->gTavrvAridoObj->processImage(&input, nullptr, &obj->stageParams, nullptr, nullptr);
    DIZ_LOGI(ALGO_BOKEH, "doTavrvAridoCalDepthMapSetMaster X, rc:%d", rc);
    return rc;
}

}  // namespace android
