// Gallery-edit bokeh on a vendor dual-camera library: register (context, library, depth map,
// linear mask), process (images, half size, refocus, prepare, effect, mask pass), unregister.
#include "bokeh/ipu/bokeh/VimvAridoIPU.h"

#include <cinttypes>
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZDataUtils.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZLibUtils.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "bokeh/VimvAridoInterface.h"
#include "bokeh/ipu/VimvAridoGallery.h"
#include "bokeh/ipu/VimvAridoGalleryKeys.h"
#include "bokeh/ipu/bokeh/VimvAridoIPUParam.h"

namespace android {
namespace ipubokeh {

namespace {

gallery::Registry gContexts;

using InitFn = int (*)(void**, int, int);
using HandleIntFn = int (*)(void*, int);
using ExtraFn = int (*)(void*, int, int);
using DeinitFn = int (*)(void**);
using ExtensionFn = int (*)(void*, void*);
using SpotFn = int (*)(void*, int, int, long, void*);
using EffectFn = int (*)(void*, void*, void*, void*, void*);

template <typename Fn>
Fn libFunc(const Vbokeh* bokeh, const char* name, const char* caller) {
    if (bokeh == nullptr || bokeh->lib == nullptr || bokeh->lib->libPath == nullptr) return nullptr;
    return reinterpret_cast<Fn>(DIZLibUtils::getInstance()->getLibFunc(bokeh->lib->libPath, name, caller, 0));
}

int algoInit(DIZParamsHolder& holder, Vbokeh* bokeh) {
    const int masterType = gallery::param<int>(holder, gallery::Key::MasterType);
    DIZ_LOGI(ALGO_BOKEH, "initMasterType: %d", masterType);
    if (auto init = libFunc<InitFn>(bokeh, "bokehInitializeEx", __func__)) {
        if (init(&bokeh->handle, masterType, 2) == -1) {
            DIZ_LOGE(ALGO_BOKEH, "bokeh init failed!");
            return -1;
        }
    }
    if (auto level = libFunc<HandleIntFn>(bokeh, "bokehSetLogLevel", __func__)) {
        if (level(bokeh->handle, 2) == -1) DIZ_LOGE(ALGO_BOKEH, "bokeh set log level failed!");
    }
    const int bigFace = gallery::param<int>(holder, gallery::Key::BigfaceEnable);
    const int pets = gallery::param<int>(holder, gallery::Key::PetsEnable);
    const int semseg = gallery::param<int>(holder, gallery::Key::MultiSemsegEnable);
    auto extra = libFunc<ExtraFn>(bokeh, "bokehSetExtraEffects", __func__);
    if (extra == nullptr) return 0;
    extra(bokeh->handle, 1, bigFace);
    extra(bokeh->handle, 2, pets);
    extra(bokeh->handle, 3, semseg);
    return 0;
}

int algoUninit(Vbokeh* bokeh) {
    if (bokeh == nullptr || bokeh->handle == nullptr || bokeh->lib == nullptr) return 0;
    if (!DIZLibUtils::getInstance()->isLibHandleExist(bokeh->lib->libPath)) return 0;
    int result = 0;
    if (auto deinit = libFunc<DeinitFn>(bokeh, "bokehdeInitialize", __func__)) {
        if (deinit(&bokeh->handle) == -1) {
            DIZ_LOGE(ALGO_BOKEH, "bokeh deinit failed!");
            result = -1;
        }
    }
    bokeh->handle = nullptr;
    return result;
}

bool initHWImg(void* buffer, image_data_t& image) {
    if (buffer == nullptr) return false;
    DizBufferPlanes planes;
    if (camDizBufferLockPlanes(buffer, planes, 51, -1) != 0) return false;
    image.stride = static_cast<int32_t>(planes.planes[0].rowStride);
    image.scanline = static_cast<int32_t>(planes.planes[0].scanline);
    image.Y = static_cast<uint8_t*>(planes.planes[0].data);
    image.U = static_cast<uint8_t*>(planes.planes[2].data);
    image.V = static_cast<uint8_t*>(planes.planes[1].data);
    camDizBufferUnlock(buffer, 0);
    return true;
}

bool initInputImg(DIZParamsHolder& holder, Vbokeh* bokeh) {
    image_data_t& in = bokeh->input;
    in.imageFormat = gallery::param<int>(holder, gallery::Key::InputImageFormat);
    in.width = gallery::param<int>(holder, gallery::Key::InputImageWidth);
    in.height = gallery::param<int>(holder, gallery::Key::InputImageHeight);
    in.stride = gallery::param<int>(holder, gallery::Key::InputImageStride);
    in.scanline = gallery::param<int>(holder, gallery::Key::InputImageScanline);
    in.meta.object_distance = gallery::param<int>(holder, gallery::Key::ObjectDistance);
    void* buffer = gallery::holderAddress(holder, "input_image_data");
    if (buffer == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "get input image data failed, please check!");
        return false;
    }
    initHWImg(buffer, in);
    gallery::dumpBuffer(gallery::dumpPrefix(holder), buffer, "input");
    return true;
}

bool initOutputImg(DIZParamsHolder& holder, Vbokeh* bokeh) {
    image_data_t& out = bokeh->output;
    out.imageFormat = 0;
    out.width = gallery::param<int>(holder, gallery::Key::OutputImageWidth);
    out.height = gallery::param<int>(holder, gallery::Key::OutputImageHeight);
    out.stride = gallery::param<int>(holder, gallery::Key::OutputImageStride);
    out.scanline = gallery::param<int>(holder, gallery::Key::OutputImageScanline);
    void* buffer = gallery::holderAddress(holder, "output_image_addr");
    if (buffer == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "get outputImgAddr failed, please check!");
        return false;
    }
    if (!initHWImg(buffer, out)) {
        DIZ_LOGE(ALGO_BOKEH, "bokeh init output hardware image failed!");
        return false;
    }
    return true;
}

bool halfSize(DIZParamsHolder& holder, Vbokeh* bokeh) {
    const float scale = gallery::param<float>(holder, gallery::Key::ScaleSize);
    if (scale == 0.f) {
        DIZ_LOGE(ALGO_BOKEH, "get scaleSize failed, please check!");
        return false;
    }
    bool result = true;
    const bool full = gallery::fullSize(scale);
    if (!full && !(scale > 0.f && scale < 1.f)) {
        DIZ_LOGE(ALGO_BOKEH, "scaleSize is out of range, please check!");
        result = false;
    }
    const int flag = full ? 0 : 1;
    DIZ_LOGI(ALGO_BOKEH, "algoHandle: %p, bokehSetHalfsize:%d", bokeh->handle, flag);
    if (auto set = libFunc<HandleIntFn>(bokeh, "bokehSetHalfsize", __func__)) {
        if (set(bokeh->handle, flag) == -1) {
            DIZ_LOGE(ALGO_BOKEH, "do bokeh halfSize failed!");
            return false;
        }
    }
    return result;
}

void initInputParams(DIZParamsHolder& holder, Vbokeh* bokeh) {
    gallery::applyRefocus(gallery::readRefocus(holder), bokeh->refocus);
}

int prepareProcess(DIZParamsHolder& holder, Vbokeh* bokeh) {
    AutoTimeCalculater timer("doIpuBokehPrepareProcess", 20, 0);
    if (bokeh == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "pBokeh is nullptr");
        return -1;
    }
    bokeh->refocus.blurIntensity = gallery::param<int>(holder, gallery::Key::BlurStrength);
    bokeh->cameraExtension.cameraRoll = gallery::param<int>(holder, gallery::Key::CameraRoll);
    bokeh->cameraExtension.fNumber = gallery::param<float>(holder, gallery::Key::FAperture);
    DIZ_LOGI(ALGO_BOKEH, "cameraRoll: %d, fNumber: %f", bokeh->cameraExtension.cameraRoll,
             static_cast<double>(bokeh->cameraExtension.fNumber));
    if (auto ext = libFunc<ExtensionFn>(bokeh, "bokehSetCameraExtension", __func__)) {
        CameraExtension copy = bokeh->cameraExtension;
        // The capture paths bind this entry of the same library as (handle, record); a third value
        // here would give the one entry two signatures, so the gallery edit calls it the same way.
        if (ext(bokeh->handle, &copy) == -1) DIZ_LOGW(ALGO_BOKEH, "bokehSetCameraExtension failed!");
    }
    void* spot = gallery::holderAddress(holder, gallery::spotlightKey());
    if (spot == nullptr) return 0;
    bokeh->spotWidth = static_cast<uint32_t>(gallery::param<int>(holder, gallery::Key::SpotlightImageWidth));
    bokeh->spotHeight = static_cast<uint32_t>(gallery::param<int>(holder, gallery::Key::SpotlightImageHeight));
    bokeh->spotLength = gallery::param<long>(holder, gallery::Key::SpotlightImageLength);
    bokeh->spotImage = static_cast<uint8_t*>(spot);
    DIZ_LOGI(ALGO_BOKEH, "[spotlight] phandle:%p, width:%d, height:%d, buffer:%p, bufferLen:%ld", bokeh->handle,
             bokeh->spotWidth, bokeh->spotHeight, spot, static_cast<long>(bokeh->spotLength));
    const std::string prefix = gallery::dumpPrefix(holder);
    if (!prefix.empty() && bokeh->spotLength > 0)
        gallery::dumpBytes(
            gallery::dumpName("%sspotLightImg_%ux%u.gray", prefix.c_str(), bokeh->spotWidth, bokeh->spotHeight), spot,
            static_cast<size_t>(bokeh->spotLength));
    if (auto set = libFunc<SpotFn>(bokeh, "bokehSetGallerySpotLightData", __func__)) {
        if (set(bokeh->handle, static_cast<int>(bokeh->spotWidth), static_cast<int>(bokeh->spotHeight),
                static_cast<long>(bokeh->spotLength), spot) == -1)
            DIZ_LOGW(ALGO_BOKEH, "bokeh set spot light failed!");
    }
    return 0;
}

std::string imageText(const char* tag, const char* which, const image_data_t& m) {
    char text[2048];
    snprintf(text, sizeof(text),
             "[%s][%s]: object_distance:%d, imageFormat:%d, width:%d, height:%d, stride:%d, scanline:%d, YAddr:%p, "
             "UAddr:%p, VAddr:%p\n",
             tag, which, m.meta.object_distance, m.imageFormat, m.width, m.height, m.stride, m.scanline,
             static_cast<void*>(m.Y), static_cast<void*>(m.U), static_cast<void*>(m.V));
    return text;
}

void logText(const std::string& text) {
    std::string line = text;
    for (char& c : line)
        if (c == '\n') c = ' ';
    DIZ_LOGI(ALGO_BOKEH, "%s", line.c_str());
}

void debugBokehParams(DIZParamsHolder& holder, Vbokeh* bokeh, int width, int height, const char* tag) {
    if (bokeh == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "pBokeh is nullptr");
        return;
    }
    char text[2048];
    std::string all;
    snprintf(text, sizeof(text), "[%s][BokehLibInfo]: libId:%d, libPath:%s, vendor:%s, buildData:%s, version:%s\n", tag,
             bokeh->lib != nullptr ? bokeh->lib->id : -1, bokeh->lib != nullptr ? bokeh->lib->libPath : "",
             bokeh->vendor, bokeh->buildDate, bokeh->version);
    logText(text);
    all += text;
    const std::string params =
        gallery::bokehParamsText(tag, bokeh->effectMask,
                                 gallery::SpotLight{bokeh->spotWidth, bokeh->spotHeight,
                                                    static_cast<int32_t>(bokeh->spotLength), bokeh->spotImage},
                                 bokeh->depthMap, bokeh->refocus);
    logText(params);
    all += params;
    for (const std::string& part :
         {imageText(tag, "InputImage", bokeh->input), imageText(tag, "OutImage", bokeh->output)}) {
        logText(part);
        all += part;
    }
    gallery::writeParamsDump(holder, width, height, all);
}

int maskProcess(DIZParamsHolder& holder, Vbokeh* bokeh) {
    AutoTimeCalculater timer("doIpuMaskProcess", 20, 0);
    if (!gallery::param<bool>(holder, gallery::Key::NeedLinearMaskProcess)) return 0;
    if (bokeh->maskInput.Y == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "linear_mask_image_data is %p!", static_cast<void*>(bokeh->maskInput.Y));
        return -1;
    }
    algoUninit(bokeh);
    algoInit(holder, bokeh);
    prepareProcess(holder, bokeh);
    const std::string env = holder.getValue("jni_callback_env");
    bokeh->maskRefocus = bokeh->refocus;
    bokeh->maskInput.meta.object_distance = gallery::param<int>(holder, gallery::Key::ObjectDistance);
    if (gallery::fullSize(gallery::param<float>(holder, gallery::Key::ScaleSize))) {
        if (auto set = libFunc<HandleIntFn>(bokeh, "bokehSetHalfsize", __func__)) {
            if (set(bokeh->handle, 1) == -1) {
                DIZ_LOGE(ALGO_BOKEH, "do bokeh halfSize failed!");
                return -1;
            }
        }
        for (int32_t& v : bokeh->maskRefocus.focusRect) v /= 2;
    }
    const int32_t* f = bokeh->maskRefocus.focusRect;
    DIZ_LOGI(ALGO_BOKEH, "focus_rect[%d, %d, %d, %d]", f[0], f[1], f[2], f[3]);
    image_data_t& out = bokeh->maskOutput;
    out = bokeh->maskInput;
    const size_t plane = static_cast<size_t>(out.stride) * static_cast<size_t>(out.scanline);
    out.Y = static_cast<uint8_t*>(DIZMemTrace::Native::calloc(plane * 3 / 2, 1, dizBaseName(__FILE__), __LINE__));
    if (out.Y == nullptr) return -1;
    out.U = out.Y + plane;
    out.V = out.U + 1;
    int result = 0;
    if (auto effect = libFunc<EffectFn>(bokeh, "bokehdvAridoEffect", __func__)) {
        if (effect(bokeh->handle, &bokeh->maskInput, &out, &bokeh->depthMap, &bokeh->maskRefocus) == -1) {
            DIZ_LOGE(ALGO_BOKEH, "do bokeh effects failed!");
            result = -1;
        }
    }
    if (result == 0) result = gallery::publishMaskBitmap(holder, out.Y, out.width, out.height, env);
    DIZMemTrace::Native::free(out.Y, dizBaseName(__FILE__), __LINE__);
    out.Y = out.U = out.V = nullptr;
    return result;
}

void releaseContext(DIZParamsHolder& holder, Vbokeh* bokeh) {
    algoUninit(bokeh);
    if (bokeh->maskInput.Y != nullptr) DIZMemTrace::Native::free(bokeh->maskInput.Y, dizBaseName(__FILE__), __LINE__);
    gContexts.release(holder, bokeh);
}

}  // namespace

Vbokeh* publishedContext(DIZParamsHolder& holder) { return static_cast<Vbokeh*>(gContexts.published(holder)); }

}  // namespace ipubokeh

using GalleryVbokeh = ipubokeh::Vbokeh;

int doIpuBokehRegister(std::shared_ptr<DIZParamsHolder> holder) {
    DIZ_LOGI(ALGO_BOKEH, "%s E", __func__);
    AutoTimeCalculater timer("doIpuBokehRegister", 20, 0);
    if (holder == nullptr) return -1;
    // A second register on one holder first releases the edit it names.
    if (GalleryVbokeh* old = ipubokeh::publishedContext(*holder)) ipubokeh::releaseContext(*holder, old);
    auto* bokeh = static_cast<GalleryVbokeh*>(
        DIZMemTrace::Native::calloc(1, sizeof(GalleryVbokeh), dizBaseName(__FILE__), __LINE__));
    if (bokeh == nullptr) return -1;
    ipubokeh::gContexts.publish(*holder, bokeh);
    if (bokehSetupInitParam(bokeh) != 0) {
        // Without a row there is no library to drive: the edit stays registered and refuses to process.
        DIZ_LOGE(ALGO_BOKEH, "bokeh lib info error in pBokehLibs");
        return -1;
    }
    ipubokeh::algoInit(*holder, bokeh);
    gallery::readDepth(*holder, bokeh->depthMap);
    if (gallery::loadLinearMask(*holder, bokeh->maskInput, 1, true) != 0) return -1;
    DIZ_LOGI(ALGO_BOKEH, "%s X", __func__);
    return 0;
}

int doIpuBokehUnregister(std::shared_ptr<DIZParamsHolder> holder) {
    DIZ_LOGI(ALGO_BOKEH, "%s E", __func__);
    AutoTimeCalculater timer("doIpuBokehUnregister", 20, 0);
    if (holder == nullptr) return 0;
    if (GalleryVbokeh* bokeh = ipubokeh::publishedContext(*holder)) ipubokeh::releaseContext(*holder, bokeh);
    DIZ_LOGI(ALGO_BOKEH, "%s X", __func__);
    return 0;
}

int doIpuBokehProcess(std::shared_ptr<DIZParamsHolder> holder) {
    DIZ_LOGI(ALGO_BOKEH, "%s E", __func__);
    AutoTimeCalculater timer("doIpuBokehProcess", 20, 0);
    GalleryVbokeh* bokeh = holder != nullptr ? ipubokeh::publishedContext(*holder) : nullptr;
    if (bokeh == nullptr || bokeh->lib == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "pBokeh is nullptr");
        return -1;
    }
    DIZParamsHolder& h = *holder;
    if (gallery::param<bool>(h, gallery::Key::NeedAlgoReinit)) {
        ipubokeh::algoUninit(bokeh);
        ipubokeh::algoInit(h, bokeh);
        if (!ipubokeh::initInputImg(h, bokeh) || !ipubokeh::initOutputImg(h, bokeh) || !ipubokeh::halfSize(h, bokeh))
            return -1;
        ipubokeh::initInputParams(h, bokeh);
    }
    ipubokeh::prepareProcess(h, bokeh);
    if (gallery::param<int>(h, gallery::Key::DumpType) == 1)
        ipubokeh::debugBokehParams(h, bokeh, bokeh->output.stride, bokeh->output.scanline, "doIpuBokehProcess");
    if (auto effect = ipubokeh::libFunc<ipubokeh::EffectFn>(bokeh, "bokehdvAridoEffect", __func__)) {
        if (effect(bokeh->handle, &bokeh->input, &bokeh->output, &bokeh->depthMap, &bokeh->refocus) == -1) {
            DIZ_LOGE(ALGO_BOKEH, "do bokeh effects failed!");
            return -1;
        }
    }
    ipubokeh::maskProcess(h, bokeh);
    gallery::dumpBuffer(gallery::dumpPrefix(h), gallery::holderAddress(h, "output_image_addr"), "output");
    DIZ_LOGI(ALGO_BOKEH, "%s X", __func__);
    return 0;
}

}  // namespace android
