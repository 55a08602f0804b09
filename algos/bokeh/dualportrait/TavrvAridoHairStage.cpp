// Dual-portrait capture bokeh: the stage after face beauty, which renders the final image with
// hair refinement into a new buffer that replaces input frame 0.
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZCodecs.h"
#include "DIZTimeCalculater.h"
#include "bokeh/dualportrait/TavrvAridoDump.h"
#include "bokeh/dualportrait/TavrvAridoEntries.h"
#include "bokeh/dualportrait/TavrvAridoRecords.h"

namespace android {

namespace {

constexpr uint32_t kCommandAfterBeauty = 5;
constexpr size_t kHairMasterAt = 72;
constexpr size_t kHairCommandAt = 104;
constexpr uint64_t kLockUsage = 51;
constexpr uint64_t kOutputUsage = 0x20003;

// What the stage holds until it returns: the locked input, the output buffer.
struct HairRefineRun {
    void* input = nullptr;
    bool inputLocked = false;
    void* output = nullptr;
    bool outputLocked = false;

    void unlockAll() {
        if (inputLocked) camDizBufferUnlock(input);
        if (outputLocked) camDizBufferUnlock(output);
        inputLocked = outputLocked = false;
    }
};

bool hairSwitch(AlgoProcessData* data, const char* key) {
    return data->pParamsHolder != nullptr && data->pParamsHolder->get<bool>(key, false);
}

void releaseFrameCopy(tavrv::Tavrvarido* context) {
    if (context->frameCopy == nullptr) return;
    DIZMemTrace::HardwareBuff::release(context->frameCopy, __FILE__, __LINE__);
    context->frameCopy = nullptr;
}

}  // namespace

int doTavrvAridoDoHairRefine(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_BOKEH, "doTavrvAridoDoHairRefine E");
    DIZTraceScope trace("doTavrvAridoDoHairRefine");
    tavrv::BokehGlobalObject* obj = tavrv::objectOf(data);
    if (obj == nullptr || obj->g_pTavrvArido == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "input params is NULL");
        return -1;
    }
    tavrv::Tavrvarido* context = obj->g_pTavrvArido;
    tavrv::BokehParam& p = context->param;
    HairRefineRun run;
    int rc = 0;
    if (p.debugMode == 5 || obj->rtbOutputMsg != 1 || obj->gTavrvAridoObj == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "bypass afterbeauty bokeh effect");
    } else {
        run.input = data->dizInputBuff[0].imageBuffer;
        if (hairSwitch(data, "blur_edit_enable") && data->pRearDepthInfo != nullptr) {
            // The frame before the effect is kept for the gallery's blur edit.
            if (!hairSwitch(data, "ultra_hdr_enable")) {
                if (data->blurEditSrcImg != nullptr)
                    DIZMemTrace::HardwareBuff::release(data->blurEditSrcImg, __FILE__, __LINE__);
                data->blurEditSrcImg = DIZUtils::copyHardwareBuffer(run.input, nullptr, false);
            }
            tavrv::fillRearDepthData(data, context);
        }
        DizBufferPlanes in;
        run.inputLocked = run.input != nullptr && camDizBufferLockPlanes(run.input, &in, kLockUsage, -1) == 0;
        DizBufferPlanes out;
        if (run.inputLocked) {
            tavrv::initImageData(&context->masterImage, in);
            if (DIZMemTrace::HardwareBuff::allocate(in.width, in.height, in.format, &run.output, kOutputUsage, __FILE__,
                                                    __LINE__) != 0)
                run.output = nullptr;
            run.outputLocked = run.output != nullptr && camDizBufferLockPlanes(run.output, &out, kLockUsage, -1) == 0;
            if (run.outputLocked) tavrv::initImageData(&context->outputImage, out);
        }
        const uint32_t command = kCommandAfterBeauty;
        std::memcpy(obj->stageParams.bytes + kHairCommandAt, &command, sizeof(command));
        const void* master = &context->masterImage;
        std::memcpy(obj->stageParams.bytes + kHairMasterAt, &master, sizeof(master));
        Image inImage{}, outImage{};
        rc = run.inputLocked && run.outputLocked ? 0 : -1;
        if (rc == 0) rc = obj->gTavrvAridoObj->prepareImage(&in, &inImage, data, 0);
        if (rc == 0) rc = obj->gTavrvAridoObj->prepareImage(&out, &outImage, data, 0);
        if (rc != 0) {
            DIZ_LOGE(ALGO_BOKEH, "prepare input/output buffer error");
        } else {
            if (tavrv::dumpsOn(p)) {
                tavrv::dumpImgDataToFile(context->pictureTitle, &context->masterImage, "afterbeauty_dvAridoEffect_inputmaster");
                tavrv::appendParamTxt(context->pictureTitle, 0, 0, &context->outputImage, &p);
            }
            InputImage input{&inImage, 0, 0};  // the reserved word has no value of its own: left zero
            rc = obj->gTavrvAridoObj->processImage(&input, &outImage, &obj->stageParams, nullptr, nullptr);
            if (rc == 0 && tavrv::dumpsOn(p))
                tavrv::dumpImgDataToFile(context->pictureTitle, &context->outputImage, "afterbeauty_dvAridoEffect_out");
            if (rc == 0 && p.debugMode == 12)
                drawMultiObjInfo(reinterpret_cast<CommonMultiObjects*>(context->meta.multiObjects), out.planes[0].data,
                                 int(out.width), int(out.height), int(out.planes[0].rowStride), int(out.format));
        }
        if (rc == 0) {
            // The output takes input frame 0's place; the old buffer is given back.
            run.unlockAll();
            DIZMemTrace::HardwareBuff::release(run.input, __FILE__, __LINE__);
            data->dizInputBuff[0].imageBuffer = run.output;
            rc = tavrv::takeBlurEditData(data, obj->gTavrvAridoObj);
            releaseFrameCopy(context);
            DIZ_LOGI(ALGO_BOKEH, "doTavrvAridoDoHairRefine proc done");
            return rc;
        }
    }
    DIZ_LOGI(ALGO_BOKEH, "process_fail, rc:%d", rc);
    run.unlockAll();
    // With blur editing the frame before the effect goes back into slot 0.
    if (data->blurEditSrcImg != nullptr && !hairSwitch(data, "ultra_hdr_enable") && data->dizInputBuff[0].imageBuffer != nullptr)
        DIZUtils::copyHardwareBuffer(data->blurEditSrcImg, data->dizInputBuff[0].imageBuffer, false);
    if (run.output != nullptr) DIZMemTrace::HardwareBuff::release(run.output, __FILE__, __LINE__);
    releaseFrameCopy(context);
    return rc;
}

}  // namespace android
