// Binding of the preview blur render library: one operation per library function, each behind
// a validity check. The caller keeps the library's render handle.
#pragma once

#include <cstdint>

namespace android {

struct BokehPreviewRenderOps {
    void* (*bokehPreview_init)(int width, int height, int maskWidth, int maskHeight);
    int (*bokehPreview_process)(void* handle, int inputTexture, int maskTexture, int a, int b, int* outputTexture);
    int (*bokehPreview_getMaskTexture)(void* handle, unsigned char* mask, int width, int height, bool flag,
                                       int* maskTexture);
    int (*bokehPreview_textureCopy)(void* handle, int source, int* target, bool flag);
    int (*bokehPreview_textureResize)(void* handle, int source, int target, int width, int height, bool flag);
    int (*bokehPreview_getYUVTexture)(void* handle, unsigned char* data, int a, int b, int c, int d, int e,
                                      int* texture);
    const char* (*bokehPreview_getVersion)(void* handle);
    int (*bokehPreview_setParam)(void* handle, int id, float value);
    int (*bokehPreview_setDebug)(void* handle, bool on);
    int (*bokehPreview_setDebugMask)(void* handle, bool on);
    int (*bokehPreview_destory)(void* handle);
    void* libHandle;
};
static_assert(sizeof(BokehPreviewRenderOps) == 96, "eleven functions and the handle");

class BlurPreviewRender {
public:
    BlurPreviewRender() = default;
    ~BlurPreviewRender();
    BlurPreviewRender(const BlurPreviewRender&) = delete;
    BlurPreviewRender& operator=(const BlurPreviewRender&) = delete;

    int loadPreviewRenderLib();
    int unloadPreviewRenderLib();
    int isValidRenderLib() const;

    // A fresh table, the library loaded, the library's init; the render handle or null.
    void* bokehPreviewRenderInit(int width, int height, int maskWidth, int maskHeight);
    int bokehPreviewRenderProcess(void* handle, int inputTexture, int maskTexture, int a, int b, int* outputTexture);
    int bokehPreviewRenderGetMaskTexture(void* handle, unsigned char* mask, int width, int height, bool flag,
                                         int* maskTexture);
    int bokehPreviewRenderTextureCopy(void* handle, int source, int* target, bool flag);
    int bokehPreviewRenderTextureResize(void* handle, int source, int target, int width, int height, bool flag);
    int bokehPreviewRenderGetYUVTexture(void* handle, unsigned char* data, int a, int b, int c, int d, int e,
                                        int* texture);
    const char* bokehPreviewRenderGetVersion(void* handle);
    int bokehPreviewRenderSetParam(void* handle, int id, float value);
    int bokehPreviewRenderSetDebug(void* handle, bool on);
    int bokehPreviewRenderSetDebugMask(void* handle, bool on);
    // The library's destroy, the library closed, the table freed: 0, or 1025 without a table.
    int bokehPreviewRenderDestory(void* handle);

private:
    void dropTable();

    BokehPreviewRenderOps* mBokehPreviewRender = nullptr;
};

}  // namespace android
