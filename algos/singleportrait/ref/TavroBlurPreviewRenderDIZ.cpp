#include "singleportrait/ref/TavroBlurPreviewRenderDIZ.h"

#include <new>

#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "singleportrait/ref/BlurPreviewLibrary.h"

namespace android {

namespace {

constexpr const char* kRenderLibrary = "/odm/lib64/libBokehPre.so";

}  // namespace

BlurPreviewRender::~BlurPreviewRender() { dropTable(); }

void BlurPreviewRender::dropTable() {
    if (mBokehPreviewRender == nullptr) return;
    // A table replaced or left behind closes its library and leaves the memory trace.
    blurpreview::closeLibrary(&mBokehPreviewRender->libHandle);
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(mBokehPreviewRender, dizBaseName(__FILE__), __LINE__));
    delete mBokehPreviewRender;
    mBokehPreviewRender = nullptr;
}

int BlurPreviewRender::loadPreviewRenderLib() {
    BokehPreviewRenderOps* t = mBokehPreviewRender;
    if (t == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "mBokehPreviewRender is null");
        return blurpreview::kNoTable;
    }
    const blurpreview::Symbol symbols[] = {
        {"bokehPreview_init", reinterpret_cast<void**>(&t->bokehPreview_init)},
        {"bokehPreview_process", reinterpret_cast<void**>(&t->bokehPreview_process)},
        {"bokehPreview_getMaskTexture", reinterpret_cast<void**>(&t->bokehPreview_getMaskTexture)},
        {"bokehPreview_textureCopy", reinterpret_cast<void**>(&t->bokehPreview_textureCopy)},
        {"bokehPreview_textureResize", reinterpret_cast<void**>(&t->bokehPreview_textureResize)},
        {"bokehPreview_getYUVTexture", reinterpret_cast<void**>(&t->bokehPreview_getYUVTexture)},
        {"bokehPreview_getVersion", reinterpret_cast<void**>(&t->bokehPreview_getVersion)},
        {"bokehPreview_setParam", reinterpret_cast<void**>(&t->bokehPreview_setParam)},
        {"bokehPreview_setDebug", reinterpret_cast<void**>(&t->bokehPreview_setDebug)},
        {"bokehPreview_setDebugMask", reinterpret_cast<void**>(&t->bokehPreview_setDebugMask)},
        {"bokehPreview_destory", reinterpret_cast<void**>(&t->bokehPreview_destory)},
    };
    return blurpreview::bindLibrary(kRenderLibrary, &t->libHandle, symbols,
                                    static_cast<int>(sizeof symbols / sizeof symbols[0]));
}

int BlurPreviewRender::unloadPreviewRenderLib() {
    if (mBokehPreviewRender == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "mBokehPreviewRender is null , unloadPreviewRenderLib failed!");
        return blurpreview::kNoTable;
    }
    if (mBokehPreviewRender->libHandle == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "unloadPreviewRenderLib libHandle: %p", mBokehPreviewRender->libHandle);
        return blurpreview::kInvalid;
    }
    blurpreview::closeLibrary(&mBokehPreviewRender->libHandle);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "bokehPreviewRenderUnloadLib sucessfully!");
    return blurpreview::kOk;
}

int BlurPreviewRender::isValidRenderLib() const {
    if (mBokehPreviewRender == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "Render handle is invalid!");
        return blurpreview::kInvalid;
    }
    if (mBokehPreviewRender->libHandle == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "Render library handle is invalid!");
        return blurpreview::kInvalid;
    }
    return blurpreview::kOk;
}

void* BlurPreviewRender::bokehPreviewRenderInit(int width, int height, int maskWidth, int maskHeight) {
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "bokehPreviewRenderInit Handle: %p", static_cast<void*>(mBokehPreviewRender));
    dropTable();
    mBokehPreviewRender = new (std::nothrow) BokehPreviewRenderOps();
    if (mBokehPreviewRender == nullptr) return nullptr;
    DIZMemTrace::nativeMemAdd(
        DIZMemTrace::mapInsert(mBokehPreviewRender, sizeof(BokehPreviewRenderOps), dizBaseName(__FILE__), __LINE__));
    const int ret = loadPreviewRenderLib();
    if (ret != blurpreview::kOk) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "loadPreviewRenderLib failed ret: %d!", ret);
        return nullptr;
    }
    return mBokehPreviewRender->bokehPreview_init(width, height, maskWidth, maskHeight);
}

// Runs the validity check, then the call, logging the status.
#define BLUR_RENDER_FORWARD(op, okText, call)                                   \
    do {                                                                        \
        const int valid = isValidRenderLib();                                   \
        if (valid != blurpreview::kOk) {                                        \
            DIZ_LOGE(ALGO_SINGLEPORTRAIT, op " invalid handle: %d", valid);     \
            return valid;                                                       \
        }                                                                       \
        const int ret = mBokehPreviewRender->call;                              \
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, okText, ret);                             \
        return ret;                                                             \
    } while (0)

int BlurPreviewRender::bokehPreviewRenderProcess(void* handle, int inputTexture, int maskTexture, int a, int b,
                                                 int* outputTexture) {
    BLUR_RENDER_FORWARD("bokehPreviewRenderProcess", "bokehPreviewRenderProcess bokehPreview_process ret: %d",
                        bokehPreview_process(handle, inputTexture, maskTexture, a, b, outputTexture));
}

int BlurPreviewRender::bokehPreviewRenderGetMaskTexture(void* handle, unsigned char* mask, int width, int height,
                                                        bool flag, int* maskTexture) {
    BLUR_RENDER_FORWARD("bokehPreviewRenderGetMaskTexture", "bokehPreviewRenderGetMaskTexture ret: %d",
                        bokehPreview_getMaskTexture(handle, mask, width, height, flag, maskTexture));
}

int BlurPreviewRender::bokehPreviewRenderTextureCopy(void* handle, int source, int* target, bool flag) {
    BLUR_RENDER_FORWARD("bokehPreviewRenderTextureCopy", "bokehPreviewRenderTextureCopy ret: %d",
                        bokehPreview_textureCopy(handle, source, target, flag));
}

int BlurPreviewRender::bokehPreviewRenderTextureResize(void* handle, int source, int target, int width, int height,
                                                       bool flag) {
    BLUR_RENDER_FORWARD("bokehPreviewRenderTextureResize", "bokehPreviewRenderTextureResize ret: %d",
                        bokehPreview_textureResize(handle, source, target, width, height, flag));
}

int BlurPreviewRender::bokehPreviewRenderGetYUVTexture(void* handle, unsigned char* data, int a, int b, int c, int d,
                                                       int e, int* texture) {
    BLUR_RENDER_FORWARD("bokehPreviewRenderGetYUVTexture", "bokehPreviewRenderGetYUVTexture ret: %d",
                        bokehPreview_getYUVTexture(handle, data, a, b, c, d, e, texture));
}

int BlurPreviewRender::bokehPreviewRenderSetParam(void* handle, int id, float value) {
    BLUR_RENDER_FORWARD("bokehPreviewRenderSetParam", "bokehPreviewRenderSetParam ret: %d",
                        bokehPreview_setParam(handle, id, value));
}

int BlurPreviewRender::bokehPreviewRenderSetDebug(void* handle, bool on) {
    BLUR_RENDER_FORWARD("bokehPreviewRenderSetDebug", "bokehPreviewRenderSetDebug ret: %d",
                        bokehPreview_setDebug(handle, on));
}

int BlurPreviewRender::bokehPreviewRenderSetDebugMask(void* handle, bool on) {
    BLUR_RENDER_FORWARD("bokehPreviewRenderSetDebugMask", "bokehPreviewRenderSetDebugMask ret: %d",
                        bokehPreview_setDebugMask(handle, on));
}

#undef BLUR_RENDER_FORWARD

const char* BlurPreviewRender::bokehPreviewRenderGetVersion(void* handle) {
    const int valid = isValidRenderLib();
    if (valid != blurpreview::kOk) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "bokehPreviewRenderGetVersion invalid handle: %d", valid);
        return nullptr;
    }
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "bokehPreviewRenderGetVersion");
    return mBokehPreviewRender->bokehPreview_getVersion(handle);
}

int BlurPreviewRender::bokehPreviewRenderDestory(void* handle) {
    if (mBokehPreviewRender == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "mBokehPreviewRender is null,bokehPreview_destory failed!");
        return blurpreview::kNoTable;
    }
    if (mBokehPreviewRender->libHandle != nullptr) {
        const int ret = mBokehPreviewRender->bokehPreview_destory(handle);
        if (ret != 0) DIZ_LOGE(ALGO_SINGLEPORTRAIT, "bokehPreview_destory failed!: %d", ret);
        if (unloadPreviewRenderLib() != blurpreview::kOk) DIZ_LOGE(ALGO_SINGLEPORTRAIT, "unloadPreviewRenderLib failed!");
    }
    dropTable();
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "bokehPreviewRenderDestory sucessfully!");
    return blurpreview::kOk;
}

}  // namespace android
