// Generation-1 multi-frame denoise rows: always the full tables, a JSON value only when complete.
#include "bokeh/v1/bokeh/VimvAridoDenoiseV1.h"

#include <algorithm>
#include <cstdio>

#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"

namespace android {
namespace bokehv1 {

int populateJsonToDIZDataV1(JsonParamsBokehBlurless& json, blurlessParams* out) {
    populateJsonToDIZData(json, out);
    return 0;
}

// The key and sensor name select the value. A lookup that sets nothing leaves data null and count
// 0, which is rejected below as incomplete, so the caller falls back to the built-in tables.
int parseJsonParamsV1(std::string key, std::string sensorName, blurlessParams* out) {
    const void* data = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata(key.c_str(), &data, &count, sensorName.c_str());
    // The count is capped at 2147483647 for the %d in this log line only; the check below gets the
    // full size_t.
    DIZ_LOGI(ALGO_BOKEH, "get blurless json param %s , pData: %p, count: %d, sensorName: %s, size: %lu", key.c_str(),
             data, static_cast<int>(std::min<size_t>(count, 2147483647)), sensorName.c_str(),
             static_cast<unsigned long>(kBlurlessValues));
    if (!bokehBlurlessFromJson(data, count, kBlurlessValues, out)) {
        DIZ_LOGI(ALGO_BOKEH, "get blurless json param %s failed, use default param", key.c_str());
        return -1;
    }
    return 0;
}

void bokehSetupMultiframeParamV1(Vbokeh* ctx, BokehMetaData* meta) {
    if (ctx == nullptr || meta == nullptr) return;
    char sensor[sizeof(meta->sensorName)];
    // The precision stops reading after 32 characters, so a name without a terminator in that span
    // is still handled, and snprintf cuts the copy to the buffer.
    std::snprintf(sensor, sizeof(sensor), "%.32s", meta->sensorName);
    const int faces = static_cast<int>(meta->faceInfo.faceNum);
    blurlessParams work{};
    const bool fromJson = parseJsonParamsV1("diz.params.bokeh.proc.blurless", sensor, &work) == 0;
    // An index outside 0 to 7 is pulled to the nearest end, so -1 reads camera 0 and 9 reads
    // camera 7.
    const CameraMetadataDIZ& master = meta->inputMeta.cameraMetadata[std::clamp(meta->masterIndex, 0, 7)];
    DIZ_LOGI(ALGO_BOKEH, "sensor_name:%s, faceCnt:%d, process_setting_type:%d, iso_value:%d, blurless_sensor_index:%u",
             sensor, faces, faces != 0 ? 1 : 0, master.isoSensitivity, 4294967295u);
    // The set may point into the local work tables, so the row has to be picked before this
    // function returns. One face or twenty choose the same group; only zero differs.
    const BlurlessBlock* set = fromJson ? work.full : bokehDefaultBlurless().full;
    ctx->param.denoiseParam = bokehPickDenoiseRow(set, faces != 0, bokehDenoiseIso(meta));
}

void bokehSetupDebugMultiframeParamV1(Vbokeh* ctx) {
    if (ctx != nullptr) bokehDebugDenoiseRow(&ctx->param.denoiseParam);
}

}  // namespace bokehv1
}  // namespace android
