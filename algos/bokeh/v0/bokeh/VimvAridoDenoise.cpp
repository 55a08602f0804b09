// Multi-frame denoise rows by ISO, the debug-property row, and the capture faces.
#include "bokeh/v0/bokeh/VimvAridoDenoise.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "bokeh/v0/bokeh/VimvAridoBlur.h"
#include "bokeh/v0/bokeh/VimvAridoProps.h"
#include "bokeh/v1/bokeh/VimvAridoMetaV1.h"

namespace android {

namespace {

constexpr BokehDenoiseRow kFullRows[16] = {
    {9000, 4, 2, 0.7f, 0, 0, 2, 55, 4, 4}, {8000, 4, 2, 1.0f, 0, 0, 2, 55, 4, 4},
    {7200, 3, 2, 1.0f, 0, 0, 2, 45, 3, 4}, {6400, 3, 2, 1.0f, 0, 0, 2, 45, 3, 3},
    {5600, 3, 2, 1.0f, 0, 0, 2, 45, 3, 3}, {4800, 3, 2, 1.0f, 0, 0, 2, 35, 3, 3},
    {4000, 3, 1, 1.0f, 0, 0, 2, 35, 3, 3}, {3200, 3, 1, 1.0f, 0, 0, 2, 35, 3, 3},
    {2800, 3, 1, 1.0f, 0, 0, 2, 35, 3, 3}, {2400, 3, 0, 1.0f, 0, 0, 2, 25, 3, 3},
    {2000, 2, 0, 1.0f, 0, 0, 2, 25, 2, 2}, {1600, 2, 0, 1.0f, 0, 0, 2, 25, 2, 2},
    {1200, 2, 0, 1.0f, 0, 0, 2, 25, 2, 2}, {800, 2, 0, 1.0f, 0, 0, 2, 25, 2, 1},
    {400, 1, 0, 1.0f, 0, 0, 2, 25, 1, 1},  {0, 1, 0, 1.0f, 0, 0, 2, 25, 0, 0},
};
constexpr int32_t kHalfIsos[12] = {8000, 7200, 6400, 5600, 4800, 4000, 3200, 2400, 1600, 1200, 800, 400};

blurlessParams makeDefaults() {
    blurlessParams t{};
    for (uint32_t b = 0; b < 2; ++b) {
        t.half[b].processType = b;
        t.full[b].processType = b;
        for (int r = 0; r < kBlurlessRows; ++r) {
            t.half[b].rows[r] = {r < 12 ? kHalfIsos[r] : 0, 3, 3, 1.0f, 0, 0, 2, 15, 0, 0};
            t.full[b].rows[r] = kFullRows[std::min(r, 15)];
        }
    }
    return t;
}

int32_t toInt(float v) { return bokehTruncInt(static_cast<double>(v)); }
uint32_t toUnsigned(float v) {
    if (std::isnan(v)) return 0;
    return static_cast<uint32_t>(std::clamp(static_cast<double>(v), 0.0, 4294967295.0));
}

void logRow(int index, const BokehDenoiseRow& r) {
    DIZ_LOGD(ALGO_BOKEH,
             "[%2d/%d]: iso: %5d, lnr: %d, cnr: %d, sharpen: %.2f, brightening: %d, cb: %d, monr: %d, sharpTh: %d, "
             "fnrs: %d, snrs: %d",
             index, kBlurlessRows, r.iso, r.lnr, r.cnr, static_cast<double>(r.sharpen), r.brightening, r.cb, r.monr,
             r.sharpTh, r.fnrs, r.snrs);
}

void convertBlock(const float* v, BlurlessBlock* out) {
    out->processType = toUnsigned(v[0]);
    for (int r = 0; r < kBlurlessRows; ++r) {
        const float* f = v + 1 + r * 10;
        BokehDenoiseRow& row = out->rows[r];
        row = {toInt(f[0]), toInt(f[1]), toInt(f[2]), f[3], toInt(f[4]),
               toInt(f[5]), toInt(f[6]), toInt(f[7]), toInt(f[8]), toInt(f[9])};
    }
}

}  // namespace

const blurlessParams& bokehDefaultBlurless() {
    static const blurlessParams defaults = makeDefaults();
    return defaults;
}

int bokehDenoiseRowIndex(const BlurlessBlock& block, int iso) {
    for (int r = 0; r < kBlurlessRows; ++r) {
        if (block.rows[r].iso <= iso) return r;
    }
    return 0;
}

void populateJsonToDIZData(JsonParamsBokehBlurless& json, blurlessParams* out) {
    if (out == nullptr) return;
    BlurlessBlock* blocks[4] = {&out->half[0], &out->half[1], &out->full[0], &out->full[1]};
    for (int b = 0; b < 4; ++b) {
        const float* v = json.values + b * 201;
        convertBlock(v, blocks[b]);
        if (b < 2) {
            DIZ_LOGD(ALGO_BOKEH, "[%d/%d]half process type: %d, json process_type: %f", b, 2,
                     static_cast<int>(blocks[b]->processType), static_cast<double>(v[0]));
        } else {
            DIZ_LOGD(ALGO_BOKEH, "[%d/%d]full process type: %d", b - 2, 2, static_cast<int>(blocks[b]->processType));
        }
        for (int r = 0; r < kBlurlessRows; ++r) logRow(r, blocks[b]->rows[r]);
    }
}

bool bokehBlurlessFromJson(const void* data, size_t count, size_t minCount, blurlessParams* out) {
    if (data == nullptr || out == nullptr || count == 0 || count < minCount) return false;
    JsonParamsBokehBlurless json{};
    std::memcpy(json.values, data, std::min(count, kBlurlessValues) * sizeof(float));
    populateJsonToDIZData(json, out);
    return true;
}

int parseJsonParams(std::string key, std::string sensorName, blurlessParams* out) {
    const void* data = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata(key.c_str(), &data, &count, sensorName.c_str());
    DIZ_LOGI(ALGO_BOKEH, "get blurless json param %s , pData: %p, count: %lu, sensorName: %s, size: %lu", key.c_str(),
             data, static_cast<unsigned long>(count), sensorName.c_str(), static_cast<unsigned long>(kBlurlessValues));
    if (!bokehBlurlessFromJson(data, count, 1, out)) {
        DIZ_LOGI(ALGO_BOKEH, "get blurless json param %s failed, use default param", key.c_str());
        return -1;
    }
    return 0;
}

int bokehDenoiseIso(const BokehMetaData* meta) {
    const int iso = bokehPropInt(BokehProp::BlurlessIso);
    if (iso > 0) return iso;
    return getPlatform() == 2 ? meta->inputMeta.cameraMetadata[std::clamp(meta->masterIndex, 0, 7)].isoSensitivity
                              : meta->iso;
}

BokehDenoiseRow bokehPickDenoiseRow(const BlurlessBlock* set, bool faces, int iso) {
    for (int b = 0; b < 2; ++b) {
        DIZ_LOGD(ALGO_BOKEH, "[%d/%d]half process type: %d", b, 2, static_cast<int>(set[b].processType));
        for (int r = 0; r < kBlurlessRows; ++r) logRow(r, set[b].rows[r]);
    }
    const BlurlessBlock& block = set[faces ? 1 : 0];
    const int row = bokehDenoiseRowIndex(block, iso);
    DIZ_LOGI(ALGO_BOKEH, "debug_boken_ISO_match blurless_param_process_index: %u, ISO: %d", static_cast<unsigned>(row),
             iso);
    return block.rows[row];
}

void bokehSetupMultiframeParam(Vbokeh* ctx, BokehMetaData* meta) {
    if (ctx == nullptr || meta == nullptr) return;
    BokehParam& p = ctx->param;
    blurlessParams work{};
    const bool fromJson = parseJsonParams("diz.params.bokeh.proc.blurless", p.sensorName, &work) == 0;
    const int faces = static_cast<int>(meta->faceInfo.faceNum);
    const int masterIndex = std::clamp(meta->masterIndex, 0, 7);
    const CameraMetadataDIZ& master = meta->inputMeta.cameraMetadata[masterIndex];
    DIZ_LOGI(ALGO_BOKEH, "sensor_name:%s, faceCnt:%d, process_setting_type:%d, iso_value:%d, blurless_sensor_index:%u",
             p.sensorName, faces, faces != 0 ? 1 : 0, master.isoSensitivity, 4294967295u);
    const blurlessParams& tables = fromJson ? work : bokehDefaultBlurless();
    const BlurlessBlock* set = meta->halfProcess == 1 ? tables.half : tables.full;
    p.denoiseParam = bokehPickDenoiseRow(set, faces != 0, bokehDenoiseIso(meta));
}

void bokehDebugDenoiseRow(BokehDenoiseRow* row) {
    if (row == nullptr) return;
    BokehDenoiseRow& d = *row;
    // A value of 0 or below gives the row's default.
    auto positive = [](BokehProp p) {
        const int v = bokehPropInt(p);
        return v > 0 ? v : static_cast<int>(bokehPropRow(p).def);
    };
    d.lnr = positive(BokehProp::VdLum);
    d.cnr = positive(BokehProp::VdChr);
    const float sharpen = bokehPropFloat(BokehProp::VdSha);
    d.sharpen = sharpen > 0.0f ? sharpen : bokehPropRow(BokehProp::VdSha).def;
    d.brightening = std::max(bokehPropInt(BokehProp::VdBri), 0);
    d.cb = std::max(bokehPropInt(BokehProp::VdCol), 0);
    d.monr = positive(BokehProp::VdMov);
    d.sharpTh = positive(BokehProp::VdThr);
    DIZ_LOGI(ALGO_BOKEH,
             "luminanceNoiseReduction:%d chromaNoiseReduction:%d sharpen:%f brightening:%d        colorBoost:%d "
             "movingObjectNoiseRemoval:%d sinputSharpnessThreshold:%d",
             d.lnr, d.cnr, static_cast<double>(d.sharpen), d.brightening, d.cb, d.monr, d.sharpTh);
}

void bokehSetupDebugMultiframeParam(Vbokeh* ctx) {
    if (ctx != nullptr) bokehDebugDenoiseRow(&ctx->param.denoiseParam);
}

void bokehScaleFaces(const BokehMetaData* meta, const APSRECT* frame, int32_t* faceNum, int32_t (*faces)[4],
                     int32_t* angles) {
    if (meta == nullptr || frame == nullptr || faceNum == nullptr) return;
    const PlatformFaceROIInfo& f = meta->faceInfo;
    const int count = static_cast<int>(std::min<uint32_t>(f.faceNum, kBokehMaxFaces));
    // A face frame without a size gives no faces (the scale would divide by zero).
    const bool sized = f.fdDimensionW > 0 && f.fdDimensionH > 0;
    *faceNum = sized ? count : 0;
    if (sized) {
        const float sx = static_cast<float>(frame->width) / static_cast<float>(f.fdDimensionW);
        const float sy = static_cast<float>(frame->height) / static_cast<float>(f.fdDimensionH);
        for (int k = 0; k < count; ++k) {
            const PlatformFaceROIInfo::Face& r = f.faces[k];
            faces[k][0] = toInt(sx * static_cast<float>(r.left));
            faces[k][1] = toInt(sy * static_cast<float>(r.top));
            faces[k][2] = toInt(sx * static_cast<float>(r.width));
            faces[k][3] = toInt(sy * static_cast<float>(r.height));
            angles[k] = meta->orientation;
        }
    }
    DIZ_LOGD(ALGO_BOKEH, "----------------------------------------");
    DIZ_LOGD(ALGO_BOKEH, "faceInfo.face_num=%d", *faceNum);
    for (int k = 0; k < *faceNum; ++k) {
        DIZ_LOGD(ALGO_BOKEH, "face[%d] --> angle:%d, rect:[%d, %d, %d, %d]", k, angles[k], faces[k][0], faces[k][1],
                 faces[k][2], faces[k][3]);
    }
}

void bokehFillFaceInfo(BokehMetaData* meta, APSRECT* crop, image_metadata_t* out) {
    if (out != nullptr) bokehScaleFaces(meta, crop, &out->face_num, out->faces, out->faceAngles);
}

InputMetadataBokehDIZ* bokehGetInputMetaData(camera_metadata* metadata, DIZVendorTagMap* tags) {
    return bokehGetInputMetaDataV1(metadata, tags);
}

}  // namespace android
