// The implicit text watermark: binds the implicit-watermark library and embeds a fixed text and
// the request's AI-generated-content flag into the luma plane of one input frame, in place. The
// host calls loadLibrary once, addWarkMark per picture and unloadLibrary at the end.
#pragma once

#include <cstdint>
#include <string>

#include "DIZExport.h"
#include "ImplicitWatermarkRecords.h"
#include "dizcommon/AlgoProcessData.h"

namespace android {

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
