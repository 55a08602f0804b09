// Dual-portrait capture bokeh: the exported helpers the host may call by name (rectangle tests,
// scene and platform tests, tag lookups, the aspect-ratio text).
#include "bokeh/diz5/bokeh/VimvAridoParalExports.h"
#include "bokeh/dualportrait/TavrvAridoExports.h"
#include "bokeh/v0/bokeh/VimvAridoBlur.h"

namespace android {

bool isOverlapParalV2(const bokeh_rect_t& a, const bokeh_rect_t& b) { return isOverlap(a, b); }
bool isMaxlapParalV2(const bokeh_rect_t& a, const bokeh_rect_t& b) { return isMaxlap(a, b); }
bool isNeedResetFocusParalV2() { return isNeedResetFocus(); }
bool isBokehHdrSceneParalV2(int scene) { return isBokehHdrScene(scene); }

InputMetadataBokehDIZ* bokehGetInputMetaDataParalV2(camera_metadata* frameMetadata, DIZVendorTagMap* tagMap) {
    return paral::bokehGetInputMetaDataParal(frameMetadata, tagMap);
}

void* parseBokehMetaData(void* frameMetadata, DIZVendorTagMap* tagMap, const char* name) {
    return paral::bokehGetMetaDataParal(static_cast<camera_metadata*>(frameMetadata), tagMap, name);
}

void* parseBokehMetaData(void* frameMetadata, DIZVendorTagMap* tagMap, const char* name, unsigned long* count) {
    uint64_t n = 0;
    void* data = paral::bokehGetMetaDataParal(static_cast<camera_metadata*>(frameMetadata), tagMap, name, &n);
    if (count != nullptr) *count = static_cast<unsigned long>(n);
    return data;
}

const char* bokehAspectRatio(const tavrv::image_data_t* image) {
    if (image == nullptr) return "full";
    const int32_t w = image->mData.width, h = image->mData.height;
    if (h / 3 == w / 4) return "4:3";
    if (w == h) return "1:1";
    if (h / 9 == w / 16) return "16:9";
    return "full";
}

}  // namespace android
