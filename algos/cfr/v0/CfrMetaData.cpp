// The capture metadata of a generation-0 CFR run and its crop window in image pixels.
#include <system/camera_metadata_tags.h>

#include <cstring>

#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "cfr/v0/VimoCfr.h"
#include "dizcommon/DIZSaturate.h"

namespace android {

namespace {

namespace oz = opticalzoom;

// Float results are truncated toward zero, held to 32 bits; integer window sums wrap as 32-bit
// values instead of overflowing.
int32_t sat(double v) { return dizcommon::saturatedInt32(v); }
int32_t wrap(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

struct Meta {
    camera_metadata* meta;
    DIZVendorTagMap* tags;

    const void* find(const char* name, size_t* count, size_t* size) const {
        void* v = nullptr;
        *count = 0;
        *size = 0;
        if (meta == nullptr || tags == nullptr ||
            DIZMetadata::getMetadata(meta, *tags, name, &v, count, size) != 0 || v == nullptr || *count == 0)
            return nullptr;
        return v;
    }
    // The first value as an integer, whatever its width.
    bool integer(const char* name, int32_t& out) const {
        size_t n = 0, size = 0;
        const void* v = find(name, &n, &size);
        if (v == nullptr) return false;
        if (size == 1) {
            out = *static_cast<const uint8_t*>(v);
        } else if (size == 8) {
            int64_t w;
            std::memcpy(&w, v, 8);
            out = int32_t(w);
        } else {
            std::memcpy(&out, v, 4);
        }
        return true;
    }
    bool real(const char* name, float& out) const {
        size_t n = 0, size = 0;
        const void* v = find(name, &n, &size);
        if (v == nullptr || size != 4) return false;
        std::memcpy(&out, v, 4);
        return true;
    }
};

bool readRegion(camera_metadata* meta, uint32_t tag, int32_t out[4]) {
    void* v = nullptr;
    size_t n = 0;
    if (meta == nullptr || DIZMetadata::getMetadata(meta, int(tag), &v, &n) != 0 || v == nullptr || n < 4) return false;
    std::memcpy(out, v, 4 * sizeof(int32_t));
    return true;
}

uint32_t u32At(const uint8_t* rec, size_t at) {
    uint32_t v;
    std::memcpy(&v, rec + at, 4);
    return v;
}

struct Region {
    uint32_t l, t, w, h;
};

Region regionAt(const uint8_t* rec, size_t at) {
    return {u32At(rec, at), u32At(rec, at + 4), u32At(rec, at + 8), u32At(rec, at + 12)};
}

// The optical-zoom record of the first frame with a valid entry, else of the last frame searched
// when it carries one (whole records only).
const uint8_t* chooseRecord(AlgoProcessData* data) {
    const uint8_t* last = nullptr;
    const int frames = data->frameNum < AlgoProcessData::kMaxBuffers ? data->frameNum : AlgoProcessData::kMaxBuffers;
    for (int i = 0; i < frames; ++i) {
        size_t n = 0, size = 0;
        const void* v = Meta{data->logicMeta[i], data->vendorTagMap}.find("com.tavro.InputMetadataOpticalZoomDIZ", &n, &size);
        const size_t bytes = n * size;
        const auto* rec = bytes >= oz::kRecordBytes ? static_cast<const uint8_t*>(v) : nullptr;
        bool valid = false;
        for (int k = 0; rec != nullptr && k < oz::kEntries; ++k) valid = valid || u32At(rec, oz::kEntryBytes * k + oz::kValid) != 0;
        DIZ_LOGI(ALGO_SUPERSENSOR, "pData: %p, size: %zu, dataVaild: %d, index: %d", v, bytes, int(valid), i);
        if (valid) return rec;
        last = rec;
        if (i == frames - 1) return last;
    }
    return nullptr;
}

struct Geometry {
    float W, H, dW, dH, aw, ah, sx, sy, xOff, yOff;
    int32_t hShift, vShift;
    uint32_t awU, ahU;  // the active array as given
};

void pipelineFormula(vd_cfr_param_t* p, const Geometry& g, const Region& r) {
    p->left = sat(g.xOff + g.sx * float(r.l));
    p->top = sat(g.yOff + g.sy * float(r.t));
    p->right = sat(g.sx * float(r.w) + float(p->left));
    p->bottom = sat(g.sy * float(r.h) + float(p->top));
}

void inSensorFormula(vd_cfr_param_t* p, const Geometry& g, const Region& r) {
    const float s2x = float(double(2 * g.W) / double(g.aw));
    const float s2y = float(double(2 * g.H) / double(g.ah));
    p->left = sat((double(r.l) - double(g.awU / 4) + double(g.hShift)) * double(s2x));
    p->top = sat((double(r.t) - double(g.ahU / 4) + double(g.vShift)) * double(s2y));
    p->right = sat(s2x * float(r.w) + float(p->left));
    p->bottom = sat(s2y * float(r.h) + float(p->top));
}

// A zero divisor leaves no window and zoom 1.
bool noWindow(vd_cfr_param_t* p) {
    p->left = p->top = p->right = p->bottom = 0;
    p->zoomRatio = 1.0f;
    return true;
}

// Camera 3 on master 3: the snapshot crop, narrowed by the in-sensor factors under zoom feature 4.
void cameraThree(vd_cfr_param_t* p, AlgoProcessData* data, const Geometry& g, const Region& s) {
    const int feature = data->pParamsHolder != nullptr ? data->pParamsHolder->get<int>("previewdecision_zoom_feature", 0) : 0;
    size_t n = 0;
    const int32_t* xin = stepinput::jsonInts("com.tavro.diz.inSensorZoom.Xin1", &n);
    int32_t x[4] = {2, 2, 0, 0};
    if (xin != nullptr && n >= 4)
        std::memcpy(x, xin, sizeof(x));
    else
        DIZ_LOGE(ALGO_CFR, "obtain inSensorZoom ratio failed");
    const void* mv = nullptr;
    size_t mn = 0;
    float m = 0.0f;
    if (DIZJsonParser::getJsonMetadata("com.tavro.diz.cfr.modify.crop.param", &mv, &mn, "") == 0 && mv != nullptr && mn > 0)
        std::memcpy(&m, mv, sizeof(m));
    if (s.w == 0 || (feature == 4 && (x[0] == 0 || x[1] == 0 || s.h == 0))) {
        noWindow(p);
        return;
    }
    if (feature != 4) {
        pipelineFormula(p, g, s);
        p->zoomRatio = g.aw / float(s.w);
        return;
    }
    const float a = float(x[0]), b = float(x[1]);
    p->left = sat(g.xOff / a + (a - 1) / (2 * a) * g.sx * float(s.w) + g.sx * float(s.l));
    p->top = sat(g.yOff / b + (b - 1) / (2 * b) * g.sy * float(s.h) + g.sy * float(s.t));
    const int32_t cropW = sat(g.sx * float(s.w) / a), cropH = sat(g.sy * float(s.h) / b);
    p->right = wrap(int64_t(p->left) + cropW);
    p->bottom = wrap(int64_t(p->top) + cropH);
    if (m > 0) {
        const int32_t newW = sat(m * float(cropW)), newH = sat(m * float(cropH));
        p->left = wrap(p->left - (int64_t(newW) - cropW) / 2);
        p->top = wrap(p->top - (int64_t(newH) - cropH) / 2);
        p->right = wrap(int64_t(p->left) + newW);
        p->bottom = wrap(int64_t(p->top) + newH);
    }
    p->zoomRatio = g.aw / float(s.w) * a;
}

void cropFromRecord(vd_cfr_param_t* p, AlgoProcessData* data, const uint8_t* rec, const Meta& m0, bool inSensor) {
    Geometry g{};
    g.W = float(int32_t(p->width));
    g.H = float(int32_t(p->height));
    std::memcpy(&g.hShift, rec + 8, 4);
    std::memcpy(&g.vShift, rec + 12, 4);
    size_t n = 0, size = 0;
    const void* dim = m0.find("com.tavro.diz.sat.snapshot.frameDimension", &n, &size);
    if (n < 2 || size != 4) dim = nullptr;
    const bool paramTag = m0.find("com.tavro.diz.optical.zoom.param", &n, &size) != nullptr;
    for (int k = 0; k < oz::kEntries; ++k) {
        const uint8_t* e = rec + oz::kEntryBytes * k;
        const uint32_t camera = u32At(e, oz::kCameraId), master = u32At(e, oz::kMasterId);
        const uint32_t aw = u32At(e, oz::kActiveArray), ah = u32At(e, oz::kActiveArray + 4);
        int32_t dW = int32_t(aw), dH = int32_t(ah);
        if (dim != nullptr) {
            std::memcpy(&dW, dim, 4);
            std::memcpy(&dH, static_cast<const uint8_t*>(dim) + 4, 4);
        }
        const Region pipe = regionAt(e, oz::kPipelineCrop), snap = regionAt(e, oz::kSnapshotCrop);
        const bool matchingMaster = paramTag && camera == master;
        const bool matches = matchingMaster || (camera == 3 && master == 3) || (camera == 2 && (master == 3 || master == 2)) ||
                             (camera == 0 && master == 0);
        if (!matches) continue;
        if (aw == 0 || ah == 0) {
            noWindow(p);
            return;
        }
        g.aw = float(aw);
        g.ah = float(ah);
        g.awU = aw;
        g.ahU = ah;
        g.sx = g.W / g.aw;
        g.sy = g.H / g.ah;
        g.xOff = float(dW) * float(g.hShift) / g.aw;
        g.yOff = float(dH) * float(g.vShift) / g.ah;
        if (matchingMaster) {
            DIZ_LOGI(ALGO_CFR, "OpticalZoomPipelineCrop frameId: %d, numInputs: %d, cameraId: %d, masterCameraId: %d",
                     int(u32At(rec, 0)), int(rec[4]), int(camera), int(master));
            if (pipe.w == 0) {
                noWindow(p);
                return;
            }
            if (inSensor)
                inSensorFormula(p, g, pipe);
            else
                pipelineFormula(p, g, pipe);
            p->zoomRatio = g.aw / float(pipe.w);
        } else if (camera == 3 && master == 3) {
            cameraThree(p, data, g, snap);
        } else if (camera == 2) {
            if (pipe.w == 0) {
                noWindow(p);
                return;
            }
            if (master == 2) pipelineFormula(p, g, pipe);
            p->zoomRatio = g.aw / float(pipe.w);
        } else {
            if (snap.w == 0) {
                noWindow(p);
                return;
            }
            if (p->IZOOMsnapshot != 0)
                inSensorFormula(p, g, snap);
            else
                pipelineFormula(p, g, snap);
            p->zoomRatio = g.aw / float(snap.w);
        }
        return;
    }
    p->zoomRatio = 1.0f;
}

void cropWithoutRecord(vd_cfr_param_t* p, const Meta& m0, uint32_t aw, uint32_t ah, bool inSensor) {
    DIZ_LOGE(ALGO_CFR, "GetMetaData 'com.tavro.InputMetadataOpticalZoomDIZ' failed");
    p->zoomRatio = 1.0f;
    int32_t crop[4];
    if (!readRegion(m0.meta, ANDROID_SCALER_CROP_REGION, crop)) {
        DIZ_LOGE(ALGO_CFR, "GetMetaData 'android.scaler.cropRegion' failed");
        return;
    }
    const uint32_t W = p->width, H = p->height;
    auto scaled = [](uint32_t size, int32_t v, uint32_t a) { return a == 0 ? 0u : size * uint32_t(v) / a; };
    p->left = int32_t(scaled(W, crop[0], aw));
    p->top = int32_t(scaled(H, crop[1], ah));
    p->right = wrap(int64_t(scaled(W, crop[2], aw)) + p->left);
    p->bottom = wrap(int64_t(scaled(H, crop[3], ah)) + p->top);
    size_t n = 0;
    const int32_t* x = stepinput::jsonInts("com.tavro.diz.inSensorZoom.Xin1", &n);
    if (x != nullptr && n >= 4) {
        if (inSensor) {
            p->left = wrap(int64_t(p->left) * x[0] - x[2]);
            p->right = wrap(int64_t(p->right) * x[0] - x[2]);
            p->top = wrap(int64_t(p->top) * x[1] - x[3]);
            p->bottom = wrap(int64_t(p->bottom) * x[1] - x[3]);
        }
    } else if (cfr0::izoomCropRegion() && inSensor) {
        DIZ_LOGI(ALGO_CFR, "reset insensor zoom crop region");
        const int64_t hw = (int64_t(p->right) - p->left) / 2, hh = (int64_t(p->bottom) - p->top) / 2;
        p->left = wrap(p->left - hw);
        p->right = wrap(p->right + hw);
        p->top = wrap(p->top - hh);
        p->bottom = wrap(p->bottom + hh);
    }
    if (p->right == p->left)
        noWindow(p);
    else
        p->zoomRatio = float(W) / float(int64_t(p->right) - p->left);
    DIZ_LOGI(ALGO_CFR, "crop region: left_%d, top_%d, right_%d, bottom_%d", p->left, p->top, p->right, p->bottom);
    DIZ_LOGI(ALGO_CFR, "com.tavro.zoom.ratio %f, preview_iso:%d", double(p->zoomRatio), p->preview_iso);
}

}  // namespace

void getAlgoMetaData(vd_cfr_param_t* p, void* request, const DizBufferPlanes& planes) {
    auto* data = static_cast<AlgoProcessData*>(request);
    if (p == nullptr || data == nullptr) return;
    p->width = p->width2 = planes.width;
    p->height = p->height2 = planes.height;
    p->stride = p->stride2 = planes.planes[0].rowStride;
    p->scanline = p->scanline2 = planes.planes[0].scanline;
    p->seamlessRemosaicEnable = 0;
    p->captureCount = data->frameNum;
    if (data->staticMetadata == nullptr) {
        DIZ_LOGE(ALGO_CFR, "staticMetadata is NULL!!!");
        return;
    }
    int32_t active[4];
    if (!readRegion(data->staticMetadata, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, active)) {
        DIZ_LOGE(ALGO_CFR, "GetMetaData 'android.sensor.info.activeArraySize' failed");
        return;
    }
    const uint32_t aw = uint32_t(active[2]), ah = uint32_t(active[3]);
    if (data->logicMeta[0] == nullptr) {
        DIZ_LOGE(ALGO_CFR, "meta is NULL, return");
        return;
    }
    const Meta m0{data->logicMeta[0], data->vendorTagMap};
    size_t n = 0, size = 0;
    if (const void* mask = m0.find("com.tavro.diz.sat.snapshot.sensors.mask", &n, &size); mask != nullptr && size == 4) {
        int64_t sensors = 0;
        for (size_t i = 0; i < n; ++i) sensors += static_cast<const int32_t*>(mask)[i];
        if (sensors != 0) p->captureCount = int32_t(p->captureCount / sensors);
    } else {
        DIZ_LOGE(ALGO_CFR, "GetMetaData 'com.tavro.diz.sat.snapshot.sensors.mask' failed");
    }
    int32_t inSensorZoom = 0, remosaic = 0;
    m0.integer("com.mediatek.control.capture.inSensorZoom.mode", inSensorZoom);
    if (m0.integer("com.mediatek.control.capture.seamless.remosaicenable", remosaic)) {
        p->seamlessRemosaicEnable = remosaic != 0;
        if (remosaic != 0) inSensorZoom = 1;
    }
    m0.real("com.qti.stats_control.aec_short_gain", p->aec_short_gain);
    m0.real("com.qti.stats_control.drc_gain", p->adrc_gain);
    m0.real("com.qti.stats_control.dark_boost_gain", p->dark_boost_gain);
    const float thresholdShort = float(double(cfr0::superPhotoParams()[3]) / 100);
    const float thresholdDark = float(double(cfr0::superPhotoParams()[4]) / 100);
    p->preview_iso = 100;
    if (p->aec_short_gain > thresholdShort && p->dark_boost_gain > thresholdDark)
        p->preview_iso = sat(double(p->dark_boost_gain * (p->aec_short_gain * p->adrc_gain) * 100.0f) + 0.5);
    if (!m0.integer("com.qti.stats_control.aec_face_num", p->facecount))
        DIZ_LOGE(ALGO_LAO, "GetMetaData 'com.qti.stats_control.aec_face_num' failed");
    if (!m0.integer("com.tavro.IZOOMsnapshot", p->IZOOMsnapshot))
        DIZ_LOGE(ALGO_CFR, "GetMetaData 'com.tavro.IZOOMsnapshot' failed");
    p->masterPipeline = -1;
    if (!m0.integer("com.tavro.diz.sat.snapshot.master.pipeline", p->masterPipeline)) {
        p->masterPipeline = -1;
        DIZ_LOGE(ALGO_CFR, "GetMetaData 'com.tavro.diz.sat.snapshot.master.pipeline' failed");
    }
    if (const void* name = m0.find("com.tavro.SensorName", &n, &size); name != nullptr)
        std::memcpy(p->sensorName, name, strnlen(static_cast<const char*>(name), n * size < 63 ? n * size : 63));
    else
        DIZ_LOGE(ALGO_CFR, "GetMetaData 'com.tavro.SensorName' failed");
    const int frames = data->frameNum < AlgoProcessData::kMaxBuffers ? data->frameNum : AlgoProcessData::kMaxBuffers;
    for (int i = 0; i < frames && i < 10; ++i) Meta{data->logicMeta[i], data->vendorTagMap}.real("com.tavro.gyroSqrCutom", p->gyroSqrCutom[i]);

    const bool inSensor = inSensorZoom != 0 || p->IZOOMsnapshot != 0;
    const uint8_t* rec = data->frameNum >= 1 ? chooseRecord(data) : nullptr;
    if (rec == nullptr) {
        cropWithoutRecord(p, m0, aw, ah, inSensor);
        return;
    }
    cropFromRecord(p, data, rec, m0, inSensor);
    DIZ_LOGI(ALGO_CFR,
             "input: width_%d, height_%d. cfr crop region: left_%d, top_%d, right_%d, bottom_%d. zoomRatio:%f, "
             "preview_iso:%d",
             int(p->width), int(p->height), p->left, p->top, p->right, p->bottom, double(p->zoomRatio), p->preview_iso);
}

}  // namespace android
