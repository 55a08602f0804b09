// Gallery edit on the dual-portrait library: register (context, adapter, library, depth data,
// linear mask), process (images, half size, refocus and faces, prepare, effect, mask pass),
// unregister.
#include "bokeh/ipu/tavrvarido/VimoTavrvAridoIPU.h"

#include <cstring>
#include <new>

#include "DIZBufferAccess.h"
#include "DIZDataUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "bokeh/VimvAridoInterface.h"
#include "bokeh/dualportrait/TavrvAridoRecords.h"
#include "bokeh/ipu/VimvAridoGallery.h"
#include "bokeh/ipu/VimvAridoGalleryKeys.h"

namespace android {
namespace ipudual {

namespace {

gallery::Registry gContexts;

using tavrv::DualPortraitInitParams;
using tavrv::DualPortraitParamPayload;
using tavrv::DualPortraitParamQuery;
using tavrv::DualPortraitStageParams;

constexpr uint32_t kSetEffectParams = 2;
constexpr uint32_t kSetHalfSize = 3;
constexpr uint32_t kGalleryEffect = 6;
constexpr uint32_t kGalleryMaskEffect = 7;
constexpr uint32_t kHairWhiteList = 8;

void deleteAdapter(DualPortraitIpuContext* bokeh) {
    if (bokeh->pBokehIPUOp == nullptr) return;
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(bokeh->pBokehIPUOp, __FILE__, __LINE__));
    delete bokeh->pBokehIPUOp;
    bokeh->pBokehIPUOp = nullptr;
}

template <typename T>
void put(DualPortraitStageParams& params, size_t at, T value) {
    std::memcpy(params.bytes + at, &value, sizeof(value));
}

DualPortraitStageParams stage(uint32_t command) {
    DualPortraitStageParams params{};
    put(params, 104, command);
    return params;
}

// A setting handed through a query (id 0); fill writes the payload's own bytes.
template <typename Fill>
int setting(DualPortraitIpuContext* bokeh, uint32_t type, Fill fill) {
    DualPortraitParamPayload payload{};
    payload.type = type;
    fill(reinterpret_cast<uint8_t*>(&payload));
    DualPortraitParamQuery query{};
    query.payload = &payload;
    return bokeh->pBokehIPUOp->setParameters(&query);
}

int setHalfSizeFlag(DualPortraitIpuContext* bokeh, uint8_t on) {
    return setting(bokeh, kSetHalfSize, [on](uint8_t* p) { p[40] = on; });
}

int algoInit(DIZParamsHolder& holder, DualPortraitIpuContext* bokeh) {
    if (bokeh == nullptr || bokeh->pBokehIPUOp == nullptr) return -1;
    DualPortraitInitParams init{};
    init.initMasterType = static_cast<uint32_t>(gallery::param<int>(holder, gallery::Key::MasterType));
    init.one = 3;
    DIZ_LOGI(ALGO_BOKEH, "initMasterType: %d", static_cast<int>(init.initMasterType));
    const int rc = bokeh->pBokehIPUOp->initAlgo(&init, 31);
    if (rc != 0) {
        bokeh->pBokehIPUOp->unLoadAlgoAPI();
        deleteAdapter(bokeh);
        DIZ_LOGE(ALGO_BOKEH, "initAlgo failed: %d", rc);
    } else {
        DIZ_LOGI(ALGO_BOKEH, "initAlgo success.");
    }
    return 0;
}

int algoUninit(DualPortraitIpuContext* bokeh) {
    if (bokeh == nullptr || bokeh->pBokehIPUOp == nullptr) return -1;
    bokeh->pBokehIPUOp->uninitAlgo(nullptr);
    return 0;
}

int fillImage(DIZParamsHolder& holder, DualPortraitIpuContext* bokeh, const char* key, Image& image, uint64_t& handle,
              const char* missing) {
    image = Image{};
    handle = 0;
    void* buffer = gallery::holderAddress(holder, key);
    if (buffer == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "%s", missing);
        return -1;
    }
    DizBufferPlanes planes;
    if (camDizBufferLockPlanes(buffer, planes, 51, -1) != 0) return -1;
    const int rc = bokeh->pBokehIPUOp->prepareImage(&planes, &image, nullptr, 0);
    handle = reinterpret_cast<uintptr_t>(buffer);
    camDizBufferUnlock(buffer, 0);
    return rc;
}

int setBokehHalfSize(DIZParamsHolder& holder, DualPortraitIpuContext* bokeh) {
    const float scale = gallery::param<float>(holder, gallery::Key::ScaleSize);
    if (scale == 0.f) {
        DIZ_LOGE(ALGO_BOKEH, "get scaleSize failed, please check!");
        return -1;
    }
    const bool full = gallery::fullSize(scale);
    if (!full && !(scale > 0.f && scale < 1.f)) DIZ_LOGE(ALGO_BOKEH, "scaleSize is out of range, please check!");
    const uint8_t flag = full ? 0 : 1;
    DIZ_LOGI(ALGO_BOKEH, "bokehSetHalfsize:%d", flag);
    return setHalfSizeFlag(bokeh, flag);
}

int prepareProcessParams(DIZParamsHolder& holder, DualPortraitIpuContext* bokeh) {
    AutoTimeCalculater timer("prepareProcessParams", 20, 0);
    if (bokeh == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "pBokeh is nullptr");
        return -1;
    }
    bokeh->refocus.blurIntensity = gallery::param<int>(holder, gallery::Key::BlurStrength);
    CameraExtension& ext = bokeh->cameraExtension;
    ext.cameraRoll = gallery::param<int>(holder, gallery::Key::CameraRoll);
    ext.fNumber = gallery::param<float>(holder, gallery::Key::FAperture);
    ext.iso = gallery::param<int>(holder, gallery::Key::Iso);
    ext.iso2 = ext.iso;
    ext.zoomRatio = gallery::param<int>(holder, gallery::Key::ZoomRatio);
    ext.shutter = gallery::param<float>(holder, gallery::Key::Shutter);
    ext.focusRoiType = gallery::param<int>(holder, gallery::Key::FocusRoiType);
    DIZ_LOGI(ALGO_BOKEH, "cameraRoll: %d, fNumber: %f, foucsRoiType:%d", ext.cameraRoll,
             static_cast<double>(ext.fNumber), ext.focusRoiType);
    if (void* spot = gallery::holderAddress(holder, gallery::spotlightKey())) {
        bokeh->spotWidth = bokeh->spotHeight = 0;
        bokeh->spotLength = gallery::param<long>(holder, gallery::Key::SpotlightImageLength);
        bokeh->spotImage = static_cast<uint8_t*>(spot);
        DIZ_LOGI(ALGO_BOKEH, "[spotlight] phandle:%p, width:%d, height:%d, buffer:%p, bufferLen:%ld",
                 static_cast<void*>(bokeh->pBokehIPUOp), 0, 0, spot, static_cast<long>(bokeh->spotLength));
        const std::string prefix = gallery::dumpPrefix(holder);
        if (!prefix.empty() && bokeh->spotLength > 0)
            gallery::dumpBytes(gallery::dumpName("%sspotLightImg_%ux%u.gray", prefix.c_str(), 0u, 0u), spot,
                               static_cast<size_t>(bokeh->spotLength));
    }
    const int32_t* f = bokeh->refocus.focusRect;
    DIZ_LOGD(ALGO_BOKEH, "foucusRect:[%d, %d, %d, %d]", f[0], f[1], f[2], f[3]);
    DIZ_LOGI(ALGO_BOKEH, "galleryDataCompressBuf %p, galleryDataCompressLen:%u",
             static_cast<void*>(bokeh->depth.buffer), static_cast<unsigned>(bokeh->depth.bufferLen));
    GalleryData data{&bokeh->cameraExtension, bokeh->depth.buffer, static_cast<uint32_t>(bokeh->depth.bufferLen), 3};
    GalleryData* dataAddress = &data;
    if (setting(bokeh, kSetEffectParams,
                [dataAddress](uint8_t* p) { std::memcpy(p + 32, &dataAddress, sizeof(dataAddress)); }) != 0)
        DIZ_LOGI(ALGO_BOKEH, "setParameters 'BOKEH_SET_BOKEHEFFECTPARA' failed!");
    WhiteListInput white{};
    white.iso = ext.iso;
    white.luxIndex = static_cast<float>(gallery::param<int>(holder, gallery::Key::LuxIndex));
    white.meta = bokeh->meta;
    white.shutter = ext.shutter;
    DualPortraitStageParams params = stage(kHairWhiteList);
    put(params, 120, &white);
    if (bokeh->pBokehIPUOp->processImage(nullptr, nullptr, &params, nullptr, nullptr, TIME_PROCESS_NONE) != 0)
        DIZ_LOGI(ALGO_BOKEH, "processImage 'BOKEH_PROCESS_TYPE_HAIR_SETWHITELIST' failed!");
    return 0;
}

// A one-plane gray Image over a mask's buffer.
Image maskImage(const image_data_t& mask, int32_t orientation) {
    Image image{};
    image.imageWidth = mask.width;
    image.imageHeight = mask.height;
    image.numPlane = 1;
    image.imageSize = mask.width * mask.height;
    image.imageBufferSize = image.imageSize;
    image.bufferType = 3;
    image.orientation = orientation;
    image.format = IMAGE_FORMAT_TYPE_GRAY;
    image.planes[0].width = mask.width;
    image.planes[0].height = mask.height;
    image.planes[0].stride = mask.width;
    image.planes[0].scanline = mask.height;
    image.planes[0].plane_size = image.imageSize;
    image.planes[0].data = mask.Y;
    return image;
}

int maskProcess(DIZParamsHolder& holder, DualPortraitIpuContext* bokeh) {
    AutoTimeCalculater timer("doIpuTavroMaskProcess", 20, 0);
    if (!gallery::param<bool>(holder, gallery::Key::NeedLinearMaskProcess)) return 0;
    if (bokeh->maskInput.Y == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "linear_mask_image_data is %p!", static_cast<void*>(bokeh->maskInput.Y));
        return -1;
    }
    const std::string env = holder.getValue("jni_callback_env");
    bokeh->maskRefocus = bokeh->refocus;
    bokeh->maskMeta = bokeh->meta;
    if (gallery::fullSize(gallery::param<float>(holder, gallery::Key::ScaleSize))) {
        if (setHalfSizeFlag(bokeh, 1) != 0) {
            DIZ_LOGE(ALGO_BOKEH, "do bokeh halfSize failed!");
            return -1;
        }
        for (int32_t& v : bokeh->maskRefocus.focusRect) v /= 2;
        const int32_t* f = bokeh->maskRefocus.focusRect;
        DIZ_LOGI(ALGO_BOKEH, "focus_rect[%d, %d, %d, %d]", f[0], f[1], f[2], f[3]);
    }
    image_data_t& out = bokeh->maskOutput;
    out = bokeh->maskInput;
    const size_t bytes = static_cast<size_t>(out.stride) * static_cast<size_t>(out.scanline);
    out.Y = static_cast<uint8_t*>(DIZMemTrace::Native::calloc(bytes, 1, dizBaseName(__FILE__), __LINE__));
    if (out.Y == nullptr) return -1;
    Image inImage = maskImage(bokeh->maskInput, gallery::param<int>(holder, gallery::Key::Orientation));
    Image outImage = maskImage(out, gallery::param<int>(holder, gallery::Key::Orientation));
    InputImage input{&inImage, 1, 0};
    DualPortraitStageParams params = stage(kGalleryMaskEffect);
    put(params, 72, &bokeh->maskMeta);
    put(params, 88, &bokeh->maskRefocus);
    int result = 0;
    if (bokeh->pBokehIPUOp->processImage(&input, &outImage, &params, nullptr, nullptr, TIME_PROCESS_NONE) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "do bokeh effects failed!");
        result = -1;
    }
    if (result == 0) result = gallery::publishMaskBitmap(holder, out.Y, out.width, out.height, env);
    DIZMemTrace::Native::free(out.Y, dizBaseName(__FILE__), __LINE__);
    out.Y = nullptr;
    return result;
}

void releaseContext(DIZParamsHolder& holder, DualPortraitIpuContext* bokeh) {
    if (bokeh->pBokehIPUOp != nullptr) bokeh->pBokehIPUOp->uninitAlgo(nullptr);
    if (bokeh->maskInput.Y != nullptr) DIZMemTrace::Native::free(bokeh->maskInput.Y, dizBaseName(__FILE__), __LINE__);
    if (bokeh->pBokehIPUOp != nullptr) bokeh->pBokehIPUOp->unLoadAlgoAPI();
    deleteAdapter(bokeh);
    gContexts.release(holder, bokeh);
}

}  // namespace

DualPortraitIpuContext* publishedContext(DIZParamsHolder& holder) {
    return static_cast<DualPortraitIpuContext*>(gContexts.published(holder));
}

}  // namespace ipudual

using ipudual::DualPortraitIpuContext;

int doIpuTavrvAridoRegister(std::shared_ptr<DIZParamsHolder> holder) {
    AutoTimeCalculater timer("doIpuTavrvAridoRegister", 20, 0);
    if (holder == nullptr) return -1;
    // A second register on one holder first releases the edit it names.
    if (DualPortraitIpuContext* old = ipudual::publishedContext(*holder)) ipudual::releaseContext(*holder, old);
    void* block = DIZMemTrace::Native::calloc(1, sizeof(DualPortraitIpuContext), dizBaseName(__FILE__), __LINE__);
    if (block == nullptr) return -1;
    auto* bokeh = new (block) DualPortraitIpuContext();
    ipudual::gContexts.publish(*holder, bokeh);
    bokeh->pBokehIPUOp = new (std::nothrow) VimoTavrvAridoIPU();
    if (bokeh->pBokehIPUOp == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "pBokeh->pBokehIPUOp is NULL");
        return -1;
    }
    DIZMemTrace::nativeMemAdd(
        DIZMemTrace::mapInsert(bokeh->pBokehIPUOp, sizeof(VimoTavrvAridoIPU), __FILE__, __LINE__));
    const int rc = bokeh->pBokehIPUOp->loadAlgoAPI(tavrv::kLibraryPath, tavrv::kAlgoName);
    if (rc != 0) {
        ipudual::deleteAdapter(bokeh);
        DIZ_LOGE(ALGO_BOKEH, "loadAlgoAPI failed: %d", rc);
    } else {
        DIZ_LOGI(ALGO_BOKEH, "loadAlgoAPI success!");
    }
    ipudual::algoInit(*holder, bokeh);
    gallery::readDepth(*holder, bokeh->depth);
    return gallery::loadLinearMask(*holder, bokeh->maskInput, 3, false);
}

int doIpuTavrvAridoUnregister(std::shared_ptr<DIZParamsHolder> holder) {
    AutoTimeCalculater timer("doIpuTavrvAridoUnregister", 20, 0);
    if (holder == nullptr) return 0;
    if (DualPortraitIpuContext* bokeh = ipudual::publishedContext(*holder)) ipudual::releaseContext(*holder, bokeh);
    return 0;
}

int doIpuTavrvAridoProcess(std::shared_ptr<DIZParamsHolder> holder) {
    AutoTimeCalculater timer("doIpuTavrvAridoProcess", 20, 0);
    DualPortraitIpuContext* bokeh = holder != nullptr ? ipudual::publishedContext(*holder) : nullptr;
    if (bokeh == nullptr || bokeh->pBokehIPUOp == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "pBokeh is nullptr");
        return -1;
    }
    DIZParamsHolder& h = *holder;
    if (gallery::param<bool>(h, gallery::Key::NeedAlgoReinit)) {
        ipudual::algoUninit(bokeh);
        ipudual::algoInit(h, bokeh);
        // A failed initialisation removed the adapter: nothing is left to process with.
        if (bokeh->pBokehIPUOp == nullptr) {
            DIZ_LOGE(ALGO_BOKEH, "pBokeh is nullptr");
            return -1;
        }
        ipudual::updInputImageParams(h, bokeh);
        if (ipudual::fillImage(h, bokeh, "input_image_data", bokeh->input, bokeh->inputHandle,
                               "get input image data failed, please check!") == -1 ||
            ipudual::fillImage(h, bokeh, "output_image_addr", bokeh->output, bokeh->outputHandle,
                               "get outputImgAddr failed, please check!") == -1 ||
            ipudual::setBokehHalfSize(h, bokeh) == -1)
            return -1;
        gallery::dumpBuffer(gallery::dumpPrefix(h), reinterpret_cast<void*>(bokeh->inputHandle), "input");
    }
    ipudual::prepareProcessParams(h, bokeh);
    if (gallery::param<int>(h, gallery::Key::DumpType) == 1)
        ipudual::debugVBokehParams(h, bokeh, "doIpuTavrvAridoProcess");
    InputImage input{&bokeh->input, 1, 0};
    tavrv::DualPortraitStageParams params = ipudual::stage(ipudual::kGalleryEffect);
    ipudual::put(params, 72, &bokeh->meta);
    ipudual::put(params, 88, &bokeh->refocus);
    if (bokeh->pBokehIPUOp->processImage(&input, &bokeh->output, &params, nullptr, nullptr, TIME_PROCESS_NONE) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "do bokeh effects failed!");
        return -1;
    }
    ipudual::maskProcess(h, bokeh);
    gallery::dumpBuffer(gallery::dumpPrefix(h), gallery::holderAddress(h, "output_image_addr"), "after_fb_output");
    return 0;
}

}  // namespace android
