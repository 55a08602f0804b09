// The implicit text watermark: binds the implicit-watermark library and embeds a fixed text and
// the request's AI-generated-content flag into the luma plane of one input frame, in place. The
// host calls loadLibrary once, addWarkMark per picture and unloadLibrary at the end.
#pragma once

#include <cstdint>
#include <string>

#include "DIZExport.h"
#include "dizcommon/AlgoProcessData.h"

namespace android {

// The library's image record (64 bytes, built for each call).
struct ImplicitWaterMarkImage {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t reserved8[8] = {};
    std::string text;
    int32_t aigcFlag = -1;
    int32_t reserved44 = 0;
    uint8_t* src = nullptr;
    uint8_t* dst = nullptr;
};

DIZ_CHECK_HOST_OFFSET(ImplicitWaterMarkImage, text, 16);
DIZ_CHECK_HOST_OFFSET(ImplicitWaterMarkImage, aigcFlag, 40);
DIZ_CHECK_HOST_OFFSET(ImplicitWaterMarkImage, src, 48);
DIZ_CHECK_HOST_OFFSET(ImplicitWaterMarkImage, dst, 56);
DIZ_CHECK_HOST_SIZE(ImplicitWaterMarkImage, 64);

class DIZ_EXPORT ImplicitWaterMark {
public:
    struct Library {
        int (*init)(void** instance) = nullptr;
        void (*destroy)(void* instance) = nullptr;
        int (*addTextWatermarkColorImage)(void* image, void* instance) = nullptr;  // an ImplicitWaterMarkImage
        void* handle = nullptr;
        void* instance = nullptr;
    };

    // 0 loaded, -1 the library or one of its symbols is missing.
    static int loadLibrary();
    // 0 after the library ran (whatever its status); -1 for a missing request, library, slot or
    // frame data, or an instance the library did not create.
    static int addWarkMark(AlgoProcessData* data, int inputIndex);
    static int unloadLibrary();

    static constexpr const char* kText = "RUVI AI";

private:
    static Library mLib;
};

}  // namespace android
