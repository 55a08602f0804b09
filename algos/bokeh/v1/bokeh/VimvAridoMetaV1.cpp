#include "bokeh/v1/bokeh/VimvAridoMetaV1.h"

#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "bokeh/v0/bokeh/VimvAridoRecordLog.h"

namespace android {

const char* const TAVRO_BOKEH_DEBUG_MAP_V1[10] = {
    "no", "dump_input", "dump_input_ouput", "blur_simulate_yuv", "blur_simulate_yuvs",
    "bypass", "denoise_simulate_yuvs", "dump_upscale", "dump_all", "invalid",
};

int masterTypeVimoTvAridoV1(int type) { return type == 0 ? 1 : 0; }

void* bokehGetMetaDataV1(camera_metadata* meta, DIZVendorTagMap* tags, const char* name) {
    return bokehGetMetaDataV1(meta, tags, name, nullptr);
}

void* bokehGetMetaDataV1(camera_metadata* meta, DIZVendorTagMap* tags, const char* name, size_t* count) {
    void* data = nullptr;
    size_t n = 0;
    if (meta != nullptr && name != nullptr) DIZMetadata::getMetadata(meta, tags, name, &data, &n);
    if (count != nullptr) *count = data != nullptr ? n : 0;
    return data;
}

InputMetadataBokehDIZ* bokehFindInputMetaData(camera_metadata* meta, DIZVendorTagMap* tags) {
    constexpr const char* kTag = "com.tavro.InputMetadataBokehDIZ";
    size_t count = 0;
    void* data = bokehGetMetaDataV1(meta, tags, kTag, &count);
    if (data == nullptr || count != sizeof(InputMetadataBokehDIZ)) {
        DIZ_LOGE(ALGO_BOKEH, "get meta data [%s] entryCount:%zu fail\n", kTag, count);
        return nullptr;
    }
    DIZ_LOGI(ALGO_BOKEH, "vendorTagName:%s", kTag);
    return static_cast<InputMetadataBokehDIZ*>(data);
}

InputMetadataBokehDIZ* bokehGetInputMetaDataV1(camera_metadata* meta, DIZVendorTagMap* tags) {
    InputMetadataBokehDIZ* record = bokehFindInputMetaData(meta, tags);
    bokehDumpQInputMetadata(record);
    return record;
}

}  // namespace android
