// Denoise tuning of a parallel bokeh request: the full pair of the per-sensor JSON table or the
// built-in one, the block by faces, the row by ISO; or, in debug mode 6, the debug properties.
#include <algorithm>
#include <cstring>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "bokeh/diz5/md/VimvAridoParalMd.h"
#include "bokeh/v0/bokeh/VimvAridoProps.h"

namespace android {
namespace paral {

// Chooses the denoise strength row for a request. The context comes from the request or, failing
// that, from the global one; its metadata supplies the sensor name, face count and ISO. The
// sensor's JSON table is tried first and the built-in table stands in when it cannot be used. In
// debug mode 6 a row from the debug properties is filled in by a separate function, and the caller
// picks between the two.
Vbokeh* bokehMdContextParal(AlgoProcessData* r) {
    if (r != nullptr && r->pAlgoContext != nullptr) return static_cast<Vbokeh*>(r->pAlgoContext);
    return g_pBokeh;
}

void bokehMdPopulateJsonToDIZDataParal(JsonParamsBokehBlurless& json, blurlessParams* out) {
    populateJsonToDIZData(json, out);
}

// Returns 0 when out was filled and -1 otherwise; the caller then reads the built-in table and
// ignores out.
int bokehMdParseJsonParamsParal(const char* key, const char* sensorName, blurlessParams* out) {
    const void* data = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata(key, &data, &count, sensorName);
    DIZ_LOGI(ALGO_BOKEH, "get blurless json param %s , pData: %p, count: %d, sensorName: %s, size: %lu", key, data,
             static_cast<int>(count), sensorName, static_cast<unsigned long>(kBlurlessValues));
    // A table shorter than its 804 numbers is not taken (the rest would be read past its end).
    if (data != nullptr && count != 0 && count < kBlurlessValues)
        DIZ_LOGE(ALGO_BOKEH, "blurless json param %s holds %zu of %zu numbers", key, count, kBlurlessValues);
    if (!bokehBlurlessFromJson(data, count, kBlurlessValues, out)) {
        DIZ_LOGE(ALGO_BOKEH, "get blurless json param %s failed, use default param", key);
        return -1;
    }
    return 0;
}

int bokehMdIsoParal(const BokehMetaData& meta) {
    // A property of zero or less counts as unset, so a debug value cannot force ISO 0.
    const int debugIso = bokehPropInt(BokehProp::BlurlessIso);
    if (debugIso > 0) return debugIso;
    if (getPlatform() != 2) return meta.iso;
    constexpr int kBlocks = static_cast<int>(sizeof(meta.inputMetadata.cameraMetadata) /
                                             sizeof(meta.inputMetadata.cameraMetadata[0]));
    // The clamp keeps the index inside the block array: -1 reads block 0, and an index past the
    // end reads the last block.
    return meta.inputMetadata.cameraMetadata[std::clamp(meta.masterMetaIndex, 0, kBlocks - 1)].isoSensitivity;
}

// Without a context the row is left untouched, so the caller has to initialise it; doMdInit passes
// a zeroed one.
void bokehSetupMultiframeParamParal(AlgoProcessData* request, BokehDenoiseRow* tuning) {
    Vbokeh* ctx = bokehMdContextParal(request);
    if (ctx == nullptr || tuning == nullptr) return;
    const BokehMetaData& meta = ctx->bokehMetaData;
    blurlessParams work{};
    const bool fromJson = bokehMdParseJsonParamsParal(kMdTuningKey, meta.sensorName, &work) == 0;
    const blurlessParams& tables = fromJson ? work : bokehDefaultBlurless();
    // Only presence matters: one face and five faces both select the face block.
    const int faces = meta.faceRoi.faceNum != 0 ? 1 : 0;
    const int iso = bokehMdIsoParal(meta);
    DIZ_LOGI(ALGO_BOKEH, "sensor_name:%s, faceCnt:%d, process_setting_type:%d, iso_value:%d", meta.sensorName,
             static_cast<int>(meta.faceRoi.faceNum), faces, iso);
    *tuning = bokehPickDenoiseRow(tables.full, faces != 0, iso);
}

void bokehSetupDebugMultiframeParamParal(AlgoProcessData* request, BokehDenoiseRow* tuning) {
    Vbokeh* ctx = bokehMdContextParal(request);
    // Outside debug mode 6 the row stays as the caller passed it.
    if (ctx == nullptr || tuning == nullptr || ctx->bokehParam.debugMode != 6) return;
    bokehDebugDenoiseRow(tuning);
}

}  // namespace paral
}  // namespace android
