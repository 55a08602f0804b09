// Super sensor parameter record: gains, geometry, the zoom crop from the optical-zoom blob, and
// the engine's tuning profile text.
#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZStepInputs.h"
#include "supersensor/VimoSupersensor.h"

namespace android {

const char profileStrDefault[] =
    "deepFilter=1;preciseAlignment=1;deepFilterLeak=1;movFiltAdd=0;sharpen=1.0;srMul=1.0;filterMul=0.7;"
    "grainStrength=0.3;deepFilterYMul=2.8,1.6,1.2,1.0;deepFilterUVMul=1.4,1.2,0.9,1.0;"
    "sensitivityScale=0.4,0.5,0.7,0.7,0.7,0.6,0.7,1.0,1.2,1.2,1.3,1.4;"
    "srIsoScale=0.8,0.8,0.8,0.8,0.8,0.8,0.8,0.8,0.5,0.3,0.3,0.3;"
    "sharpenIsoScale=1.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0;";

namespace {

struct ProfileKey {
    const char* name;
    int first;
    int count;  // 1: a scalar
    bool isInt;
};
constexpr ProfileKey kScalars[] = {
    {"preciseAlignment", 2, 1, true}, {"deepFilterLeak", 3, 1, true}, {"movFiltAdd", 4, 1, true},
    {"deepFilterCorner", 5, 1, true}, {"sharpen", 6, 1, false},       {"srMul", 7, 1, false},
    {"filterMul", 8, 1, false},       {"grainStrength", 9, 1, false},
};
constexpr ProfileKey kArrays[] = {
    {"deepSharpen", 10, 4, false},       {"deepFilterYMul", 14, 4, false},    {"deepFilterUVMul", 18, 4, false},
    {"sharpenZoomScale", 22, 9, false},  {"sensitivityScale", 31, 12, false}, {"sharpenIsoScale", 43, 12, false},
    {"srIsoScale", 55, 12, false},
};

template <typename T>
bool readTag(AlgoProcessData* d, const char* name, T& out) {
    void* v = nullptr;
    size_t n = 0;
    if (d->vendorTagMap == nullptr ||
        DIZMetadata::getMetadata(d->logicMeta[0], *d->vendorTagMap, name, &v, &n) != 0 || v == nullptr || n == 0)
        return false;
    std::memcpy(&out, v, sizeof(T));
    return true;
}

// Truncation of a double into int32 without overflow.
int32_t toInt(double v) {
    if (!(v == v)) return 0;
    return int32_t(std::max(-2147483648.0, std::min(2147483647.0, std::trunc(v))));
}

uint32_t u32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void logEntry(const OpticalZoomEntry& e, int role, int32_t hShift, int32_t vShift) {
    DIZ_LOGI(ALGO_SUPERSENSOR, "cameraId:%d role:%d, masterCameraId:%d, activeArraySize:%dx%d", e.cameraId, role,
             e.masterCameraId, int(e.activeSize[0]), int(e.activeSize[1]));
    DIZ_LOGI(ALGO_SUPERSENSOR, "snapshotCropRegion: left_%d, top_%d, width_%d, height_%d.", int(e.snapshotCrop[0]),
             int(e.snapshotCrop[1]), int(e.snapshotCrop[2]), int(e.snapshotCrop[3]));
    DIZ_LOGI(ALGO_SUPERSENSOR, "pipelineCropRegion: left_%d, top_%d, width_%d, height_%d.", int(e.pipelineCrop[0]),
             int(e.pipelineCrop[1]), int(e.pipelineCrop[2]), int(e.pipelineCrop[3]));
    DIZ_LOGI(ALGO_SUPERSENSOR, "outputShiftSnapshot: horizonalShift_%d, verticalShift_%d.", hShift, vShift);
}

// Rules S and P share their scaling: crop (left + dx, top + dy, w, h) on the active array.
void scaleCrop(const OpticalZoomEntry& e, const uint32_t* crop, int64_t dx, int64_t dy, vimo_supersensor_param_t& p) {
    const int64_t aw = e.activeSize[0], ah = e.activeSize[1];
    p.crop_left = int32_t(int64_t(p.input_width) * (dx + crop[0]) / aw);
    p.crop_top = int32_t(int64_t(p.input_height) * (dy + crop[1]) / ah);
    p.crop_width = int32_t(uint64_t(crop[2]) * uint32_t(p.input_width) / uint64_t(aw));
    p.crop_height = int32_t(uint64_t(crop[3]) * uint32_t(p.input_height) / uint64_t(ah));
    p.zoom_ratio = float(aw) / float(crop[2]);
}

}  // namespace

namespace supersensor {

bool readOpticalZoom(const void* blob, size_t bytes, OpticalZoomInfo& out) {
    std::memset(&out, 0, sizeof(out));
    if (blob == nullptr || bytes < 16) return false;
    const auto* b = static_cast<const uint8_t*>(blob);
    out.horizontalShift = int32_t(u32(b + 8));
    out.verticalShift = int32_t(u32(b + 12));
    for (int k = 0; k < OpticalZoomInfo::kEntries; ++k) {
        const size_t base = OpticalZoomInfo::kEntryBytes * size_t(k);
        if (bytes < base + 412) break;  // the snapshot crop ends at 396 + 16
        const uint8_t* e = b + base;
        OpticalZoomEntry& o = out.entries[k];
        o.inUse = u32(e + 16);
        o.cameraId = int32_t(u32(e + 20));
        o.masterCameraId = int32_t(u32(e + 24));
        for (int i = 0; i < 4; ++i) o.pipelineCrop[i] = u32(e + 44 + 4 * i);
        for (int i = 0; i < 2; ++i) o.activeSize[i] = u32(e + 184 + 4 * i);
        for (int i = 0; i < 4; ++i) o.snapshotCrop[i] = u32(e + 396 + 4 * i);
        if (o.inUse != 0) out.valid = true;
    }
    return true;
}

void selectCrop(const OpticalZoomInfo& blob, int requestCameraId, vimo_supersensor_param_t& p) {
    p.zoom_ratio = 1.0f;
    for (int k = 0; k < OpticalZoomInfo::kEntries; ++k) {
        const OpticalZoomEntry& e = blob.entries[k];
        logEntry(e, requestCameraId, blob.horizontalShift, blob.verticalShift);
        if (e.activeSize[0] == 0 || e.activeSize[1] == 0) continue;  // nothing to scale by
        if (e.cameraId == 3 && p.master_pipeline == 2 && e.snapshotCrop[2] != 0) {
            scaleCrop(e, e.snapshotCrop, 0, 0, p);
            break;
        }
        if (e.cameraId == 2 && p.master_pipeline == 0 && e.pipelineCrop[2] != 0) {
            scaleCrop(e, e.pipelineCrop, blob.horizontalShift, blob.verticalShift, p);
            break;
        }
        if (e.cameraId == 0 && p.master_pipeline == 1 && e.snapshotCrop[2] != 0) {
            if (p.izoom_snapshot == 1) {
                p.crop_left = int32_t(e.snapshotCrop[0] - (e.activeSize[0] >> 2));
                p.crop_top = int32_t(e.snapshotCrop[1] - (e.activeSize[1] >> 2));
                p.crop_width = int32_t(e.snapshotCrop[2]);
                p.crop_height = int32_t(e.snapshotCrop[3]);
                p.zoom_ratio = float(e.activeSize[0] / 2) / float(e.snapshotCrop[2]);
            } else {
                scaleCrop(e, e.snapshotCrop, 0, 0, p);
            }
            break;
        }
    }
    const float ratio = p.input_height != 0 ? float(p.input_width) / float(p.input_height) : 0.0f;
    DIZ_LOGI(ALGO_SUPERSENSOR, "fResolutionRatio: %f, snapshotcropregion(l: %d, t: %d, w: %d, h: %d)", double(ratio),
             p.crop_left, p.crop_top, p.crop_width, p.crop_height);
    if (p.izoom_snapshot == 1) {
        const double r = ratio;
        const double iw = p.input_width, ih = p.input_height;
        auto fitHeight = [&](double newHeight) {
            p.crop_top = toInt(p.crop_top + std::trunc((p.crop_height - newHeight) * 0.5) -
                               std::trunc((iw * 0.75 - ih) * 0.5));
            p.crop_height = toInt(newHeight);
        };
        if (std::fabs(r - 1.0) < 0.01) {
            DIZ_LOGI(ALGO_SUPERSENSOR, "resolutionRatio is 1:1 !");
            p.crop_left = toInt(p.crop_left + std::trunc((double(p.crop_width) - p.crop_height) / 2.0) -
                                std::trunc((ih * 4 / 3 - iw) * 0.5));
        } else if (std::fabs(r - 1.777) < 0.01) {
            DIZ_LOGI(ALGO_SUPERSENSOR, "resolutionRatio is 16:9 !");
            fitHeight(double(p.crop_width) * 9 * 0.0625);
        } else if (std::fabs(r - 2.2) < 0.01) {
            DIZ_LOGI(ALGO_SUPERSENSOR, "resolutionRatio is fullsize!");
            fitHeight(double(p.crop_width) * 1818 / 4000);
        }
    }
    char suffix[kSupersensorSuffixBytes] = {0};
    supersensorGetAlgoSuffixTag(p.sensor_name, p.izoom_snapshot, suffix);
    DIZ_LOGI(ALGO_SUPERSENSOR,
             "Adapt to %s. input: width_%d, height_%d. modify snapshotCropRegion or pipelineCropRegion: left_%d, "
             "top_%d, right_%d, bottom_%d.",
             suffix, p.input_width, p.input_height, p.crop_left, p.crop_top, p.crop_width, p.crop_height);
    if (p.crop_left < 0) p.crop_left = 0;
    if (p.crop_top < 0) p.crop_top = 0;
    if (int64_t(p.crop_left) + p.crop_width > p.input_width) p.crop_width = p.input_width - p.crop_left;
    if (int64_t(p.crop_top) + p.crop_height > p.input_height) p.crop_height = p.input_height - p.crop_top;
    if (p.crop_width > 0 && p.crop_height > 0) {
        const float rW = float(p.input_width) / float(p.crop_width);
        const float rH = float(p.input_height) / float(p.crop_height);
        if (rH < rW)
            p.crop_height = toInt(float(p.input_height) / rW);
        else
            p.crop_width = toInt(float(p.input_width) / rH);
    }
    DIZ_LOGI(ALGO_SUPERSENSOR,
             "Adapt to %s. input: width_%d, height_%d. rectify snapshotCropRegion or pipelineCropRegion: left_%d, "
             "top_%d, right_%d, bottom_%d.",
             suffix, p.input_width, p.input_height, p.crop_left, p.crop_top, p.crop_width, p.crop_height);
}

}  // namespace supersensor

void supersensorGetAlgoMetaData(vimo_supersensor_param_t* param, void* request) {
    DIZ_LOGI(ALGO_SUPERSENSOR, "supersensorGetAlgoMetaData start.");
    auto* d = static_cast<AlgoProcessData*>(request);
    if (param == nullptr || d == nullptr) return;
    vimo_supersensor_param_t& p = *param;
    camera_metadata* meta = d->logicMeta[0];
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_SUPERSENSOR, "metaAddr _%p is NULL, return!", static_cast<void*>(meta));
        return;
    }
    void* v = nullptr;
    size_t n = 0;
    if (DIZMetadata::getMetadata(meta, ANDROID_SENSOR_EXPOSURE_TIME, &v, &n) == 0 && v != nullptr && n > 0) {
        std::memcpy(&p.exposure_time, v, sizeof(int64_t));
        DIZ_LOGI(ALGO_SUPERSENSOR, "supersensor:ANDROID_SENSOR_EXPOSURE_TIME %lld ms",
                 static_cast<long long>(p.exposure_time / 1000000));
    } else {
        DIZ_LOGE(ALGO_SUPERSENSOR, "ANDROID_SENSOR_EXPOSURE_TIME vendorTAG is null!");
    }
    if (readTag(d, "com.qti.stats_control.aec_short_gain", p.aec_short_gain))
        DIZ_LOGI(ALGO_SUPERSENSOR, "supersensor:aec_short_gain _%d_%f", d->frameIndex, double(p.aec_short_gain));
    else
        DIZ_LOGE(ALGO_SUPERSENSOR, "aec_short_gain vendorTAG is null!");
    if (readTag(d, "com.qti.stats_control.drc_gain", p.drc_gain))
        DIZ_LOGI(ALGO_SUPERSENSOR, "supersensor:adrc_gain _%d_%.2f", d->frameIndex, double(p.drc_gain));
    else
        DIZ_LOGE(ALGO_SUPERSENSOR, "adrc_gain vendorTAG is null!");
    if (readTag(d, "com.qti.stats_control.dark_boost_gain", p.dark_boost_gain))
        DIZ_LOGI(ALGO_SUPERSENSOR, "supersensor:dark_boost_gain _%d_%.2f", d->frameIndex, double(p.dark_boost_gain));
    else
        DIZ_LOGE(ALGO_SUPERSENSOR, "dark_boost_gain vendorTAG is null!");
    if (p.aec_short_gain > 0.9f && p.dark_boost_gain > 0.9f)
        p.iso = toInt(double(p.dark_boost_gain * (p.aec_short_gain * p.drc_gain) * 100.0f) + 0.5);
    else
        p.iso = 100;
    if (readTag(d, "com.qti.stats_control.aec_face_num", p.face_count))
        DIZ_LOGI(ALGO_SUPERSENSOR, "supersensor:facecount:%d", p.face_count);
    else
        DIZ_LOGE(ALGO_SUPERSENSOR, "facecount vendorTAG is null!");
    v = nullptr;
    n = 0;
    if (d->vendorTagMap != nullptr &&
        DIZMetadata::getMetadata(meta, *d->vendorTagMap, "com.tavro", "SensorName", &v, &n) == 0 && v != nullptr) {
        const size_t len = std::min(n, sizeof(p.sensor_name) - 1);
        std::memset(p.sensor_name, 0, sizeof(p.sensor_name));
        std::memcpy(p.sensor_name, v, len);
        DIZ_LOGI(ALGO_SUPERSENSOR, "supersensor SensorName: %s", p.sensor_name);
    } else {
        DIZ_LOGE(ALGO_SUPERSENSOR, "supersensor SensorName is null");
    }
    if (readTag(d, "com.tavro.diz.sat.snapshot.master.pipeline", p.master_pipeline))
        DIZ_LOGI(ALGO_SUPERSENSOR, "supersensor:_%d_pipeline:%d", d->frameIndex, p.master_pipeline);
    else
        DIZ_LOGE(ALGO_SUPERSENSOR, "supersensor state_pipeline vendorTAG is null");

    OpticalZoomInfo blob{};
    bool found = false;
    const int frames = std::min(d->frameNum, AlgoProcessData::kMaxBuffers);
    for (int i = 0; i < frames; ++i) {
        void* z = nullptr;
        size_t bytes = 0;
        const bool present = d->vendorTagMap != nullptr && d->logicMeta[i] != nullptr &&
                             DIZMetadata::getMetadata(d->logicMeta[i], *d->vendorTagMap,
                                                      "com.tavro.InputMetadataOpticalZoomDIZ", &z, &bytes) == 0 &&
                             z != nullptr;
        found = present && supersensor::readOpticalZoom(z, bytes, blob);
        DIZ_LOGI(ALGO_SUPERSENSOR, "pData: %p, size: %zu, dataVaild: %d, index: %d", z, bytes, int(blob.valid), i);
        if (found && blob.valid) break;
    }
    if (!found) {
        DIZ_LOGE(ALGO_SUPERSENSOR, "[ARC_TCF] GetMetaData 'InputMetadataOpticalZoomDIZ' failed!");
        p.zoom_ratio = 1.0f;
        return;
    }
    if (readTag(d, "com.tavro.IZOOMsnapshot", p.izoom_snapshot))
        DIZ_LOGI(ALGO_SUPERSENSOR, "supersensor:_%d_IZOOMsnapshot:%d", d->frameIndex, p.izoom_snapshot);
    else
        DIZ_LOGE(ALGO_SUPERSENSOR, "supersensor state_izoom_snapshot vendorTAG is null");

    DizBufferPlanes planes;
    void* frame0 = d->dizInputBuff[0].imageBuffer;
    const bool locked = frame0 != nullptr &&
                        camDizBufferLockPlanes(frame0, planes, 51, -1, stepinput::oneEmptyEntry()) == 0;
    if (locked) {
        p.input_width = p.output_width = int32_t(planes.width);
        p.input_height = p.output_height = int32_t(planes.height);
        p.input_stride = p.output_stride = int32_t(planes.planes[0].rowStride);
        p.input_scanline = p.output_scanline = int32_t(planes.planes[0].scanline);
    }
    p.images_count = d->frameNum;
    supersensor::selectCrop(blob, d->cameraId, p);
    DIZ_LOGI(ALGO_SUPERSENSOR, "zoom.ratio:%f, preview_iso:%u", double(p.zoom_ratio), unsigned(p.iso));
    DIZ_LOGI(ALGO_SUPERSENSOR, "supersensorGetAlgoMetaData end.");
    if (locked) camDizBufferUnlock(frame0, 0, stepinput::oneEmptyEntry());
}

int populateJsonToDIZData(JsonParamsupersensor& json, int* profileId, char* text) {
    const float* v = json.values;
    if (profileId != nullptr) *profileId = toInt(v[0]);
    std::string s = "deepFilter=" + std::to_string(toInt(v[1]));
    char num[64];
    for (const ProfileKey& k : kScalars) {
        const float x = v[k.first];
        if (k.isInt ? toInt(x) < 0 : !(x >= 0.0f)) continue;
        if (k.isInt)
            std::snprintf(num, sizeof(num), "%d", toInt(x));
        else
            std::snprintf(num, sizeof(num), "%.2f", double(x));
        s += std::string(";") + k.name + "=" + num;
    }
    for (const ProfileKey& k : kArrays) {
        if (!(v[k.first] >= 0.0f)) continue;
        if (s.back() != ';') s += ";";
        s += std::string(k.name) + "=";
        for (int i = 0; i < k.count; ++i) {
            std::snprintf(num, sizeof(num), i == 0 ? "%.2f" : ",%.2f", double(v[k.first + i]));
            s += num;
        }
        s += ";";
    }
    if (s.size() >= kSupersensorProfileBytes) {
        // A cut text would hand the engine a broken value: the caller keeps the default.
        DIZ_LOGE(ALGO_SUPERSENSOR, "profile text of %zu bytes does not fit %zu", s.size(), kSupersensorProfileBytes);
        return -1;
    }
    if (text != nullptr) std::memcpy(text, s.c_str(), s.size() + 1);
    DIZ_LOGI(ALGO_SUPERSENSOR, "profilestrID:%d,profilestr:%s", profileId != nullptr ? *profileId : 0, s.c_str());
    return 0;
}

void supersensorGetAlgoParas(const char* sensorName, int izoom, char** profile, int* profileId) {
    DIZ_LOGI(ALGO_SUPERSENSOR, "supersensorGetAlgoParas start.");
    const char* key = izoom == 1 ? SupersensorParamsTagIzoom : SupersensorParamsTagBase;
    const char* section = sensorName != nullptr ? sensorName : "";
    const void* data = nullptr;
    size_t count = 0;
    if (DIZJsonParser::getJsonMetadata(key, &data, &count, section) != 0) data = nullptr;
    DIZ_LOGI(ALGO_SUPERSENSOR, "get supersensor json param %s , pData: %p, count: %d, sensorName: %s", key, data,
             int(count), section);
    bool done = false;
    if (data != nullptr && count >= size_t(JsonParamsupersensor::kValues)) {
        JsonParamsupersensor json{};
        std::memcpy(json.values, data, sizeof(json.values));
        DIZ_LOGI(ALGO_SUPERSENSOR, "getJsonMetadata, pData: %p, count: %lu", data, static_cast<unsigned long>(count));
        char* text = new char[kSupersensorProfileBytes]();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(text, kSupersensorProfileBytes));
        int id = kSupersensorDefaultProfileId;
        if (populateJsonToDIZData(json, &id, text) == 0) {
            *profile = text;
            *profileId = id;
            done = true;
        } else {
            DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(text));
            delete[] text;
        }
    } else if (data != nullptr && count > 0) {
        DIZ_LOGE(ALGO_SUPERSENSOR, "supersensor json param %s holds %zu of %d values", key, count,
                 JsonParamsupersensor::kValues);
    }
    if (!done) {
        DIZ_LOGE(ALGO_SUPERSENSOR, "get supersensor json param  failed, use default param");
        *profile = const_cast<char*>(profileStrDefault);
        *profileId = kSupersensorDefaultProfileId;
    }
    DIZ_LOGI(ALGO_SUPERSENSOR, "supersensorGetAlgoParas end.");
}

void supersensorGetAlgoSuffixTag(const char* sensorName, int izoom, char* out) {
    if (out == nullptr) return;
    std::snprintf(out, kSupersensorSuffixBytes, "%.31s_%s", sensorName != nullptr ? sensorName : "",
                  izoom == 1 ? "izoom" : "bin");
    DIZ_LOGI(ALGO_SUPERSENSOR, "suffixTag: %s.", out);
}

}  // namespace android
