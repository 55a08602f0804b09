// Dark sight parameter record from the request's metadata, and the frame registration.
#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "DIZAlgoBaseParams.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "darksight/VimoDarkSight.h"

namespace android {

namespace {

constexpr float kDefaultCcm[9] = {1.40625f,   -0.367188f, -0.039062f, -0.546875f, 1.507812f,
                                  0.039062f,  -0.382812f, -0.265625f, 1.648438f};

const void* named(AlgoProcessData* d, int frame, const char* name, size_t* count) {
    void* v = nullptr;
    size_t n = 0;
    if (d->vendorTagMap == nullptr || d->logicMeta[frame] == nullptr ||
        DIZMetadata::getMetadata(d->logicMeta[frame], *d->vendorTagMap, name, &v, &n) != 0 || v == nullptr || n == 0)
        return nullptr;
    if (count != nullptr) *count = n;
    return v;
}

const void* tagged(AlgoProcessData* d, int frame, int tag, size_t* count) {
    void* v = nullptr;
    size_t n = 0;
    if (d->logicMeta[frame] == nullptr || DIZMetadata::getMetadata(d->logicMeta[frame], tag, &v, &n) != 0 ||
        v == nullptr || n == 0)
        return nullptr;
    if (count != nullptr) *count = n;
    return v;
}

template <typename T>
T first(const void* v) {
    T out;
    std::memcpy(&out, v, sizeof(T));
    return out;
}

const int32_t* jsonInts(const char* key, const char* section, size_t* count) {
    const void* v = nullptr;
    *count = 0;
    if (DIZJsonParser::getJsonMetadata(key, &v, count, section) != 0 || v == nullptr || *count == 0) return nullptr;
    return static_cast<const int32_t*>(v);
}

int32_t truncInt(float v) {
    if (!(v == v)) return 0;
    return int32_t(std::max(-2147483648.0f, std::min(2147483520.0f, std::trunc(v))));
}

// Faces of the platform block, scaled from the detection frame; a block shorter than the
// record is taken as absent.
void readFaces(AlgoProcessData* d, DarkSightParam* param) {
    size_t n = 0;
    const void* block = named(d, 0, "com.tavro.PlatformFaceROIInfoDIZ", &n);
    DIZ_LOGI(ALGO_DARKSIGHT, "getDarkSightAlgoMetaData face meta %p %lu ", block,
             static_cast<unsigned long>(sizeof(PlatformFaceROIInfo)));
    if (block == nullptr || n < sizeof(PlatformFaceROIInfo)) {
        DIZ_LOGE(ALGO_DARKSIGHT, "getDarkSightAlgoMetaData com.tavro.PlatformFaceROIInfoDIZ is null");
        return;
    }
    PlatformFaceROIInfo info;
    std::memcpy(&info, block, sizeof(info));
    DIZ_LOGI(ALGO_DARKSIGHT, "dark sight face_num %d", int(info.faceNum));
    param->faceCount = int32_t(std::min<uint32_t>(info.faceNum, kDarkSightFaces));
    float sx = 1.0f, sy = 1.0f;
    if (info.fdDimensionW >= 1 && info.fdDimensionH >= 1) {
        sx = float(param->iWidth) / float(info.fdDimensionW);
        sy = float(param->iHeight) / float(info.fdDimensionH);
    }
    for (int i = 0; i < param->faceCount; ++i) {
        const PlatformFaceROIInfo::Face& f = info.faces[i];
        DARKSIGHTRECT& r = param->faces[i];
        r.left = truncInt(sx * float(f.left));
        r.top = truncInt(sy * float(f.top));
        r.right = truncInt(sx * float(f.width) + float(r.left));
        r.bottom = truncInt(sy * float(f.height) + float(r.top));
        param->faceOrientation = info.orientation;
        DIZ_LOGI(ALGO_DARKSIGHT, "face %d (%d, %d, %d, %d) fd %dx%d orientation %d", i, r.left, r.top, r.right,
                 r.bottom, info.fdDimensionW, info.fdDimensionH, info.orientation);
    }
}

}  // namespace

void getDarkSightAlgoMetaData(DarkSightParam* param, void* request) {
    auto* d = static_cast<AlgoProcessData*>(request);
    if (param == nullptr || d == nullptr) {
        DIZ_LOGE(ALGO_DARKSIGHT, "ptrParam = %p param = %p", static_cast<void*>(param), request);
        return;
    }
    param->frameCount = d->frameNum;
    param->iCameraId = d->cameraId;
    size_t n = 0;
    if (const void* size = named(d, 0, "com.tavro.ainight.snapshot.size", &n); size != nullptr && n >= 2) {
        const int32_t w = first<int32_t>(size), h = static_cast<const int32_t*>(size)[1];
        if (w >= 1) {
            param->iWidth = w;
            param->iHeight = h;
            param->stride = w * 2;
            DIZ_LOGI(ALGO_DARKSIGHT, "iWidth = %d iHeight = %d", w, h);
        } else {
            DIZ_LOGE(ALGO_DARKSIGHT, "do not get right size");
        }
    } else {
        DizBufferDesc desc;
        if (d->dizInputBuff[0].imageBuffer != nullptr &&
            camDizBufferDesc(d->dizInputBuff[0].imageBuffer, desc, stepinput::oneEmptyEntry()) == 0) {
            param->iWidth = int32_t(desc.width);
            param->iHeight = int32_t(desc.height);
            param->stride = param->iWidth * 2;
        }
        DIZ_LOGI(ALGO_DARKSIGHT, "use input buffer size iWidth = %d iHeight = %d", param->iWidth, param->iHeight);
    }
    if (const void* name = named(d, 0, "com.tavro.SensorName", &n); name == nullptr) {
        DIZ_LOGE(ALGO_DARKSIGHT, "getDarkSightAlgoMetaData SensorName is null");
    } else {
        const size_t len = strnlen(static_cast<const char*>(name), std::min(n, sizeof(param->sensorName) - 1));
        std::memcpy(param->sensorName, name, len);
        param->sensorName[len] = '\0';
        size_t count = 0;
        if (const int32_t* id = jsonInts("SENSOR_PHYSICAL_ID", param->sensorName, &count); id != nullptr) {
            if (id[0] == 0) param->iCameraId = 0;
            else if (id[0] == 2) param->iCameraId = 1;
        } else {
            DIZ_LOGW(ALGO_RECTIFY, "sensor %s : physical id not config !!!", param->sensorName);
            param->iCameraId = 0;
        }
        DIZ_LOGI(ALGO_DARKSIGHT, "sensorName_const = %s, iCameraId = %d", param->sensorName, param->iCameraId);
        // Two values are read, so an entry of one value is left unused.
        if (const int32_t* raw = jsonInts("SENSOR_RAW_SIZE", param->sensorName, &count);
            raw != nullptr && count >= 2 && raw[0] != param->iWidth) {
            param->iWidth = raw[0];
            param->iHeight = raw[1];
            param->stride = raw[0] * 2;
            DIZ_LOGI(ALGO_DARKSIGHT, "reconfig by SENSOR_RAW_SIZE w %d h %d", raw[0], raw[1]);
        }
    }
    if (const void* o = tagged(d, 0, ANDROID_JPEG_ORIENTATION, nullptr); o != nullptr)
        param->orientation = first<int32_t>(o);
    else
        DIZ_LOGI(ALGO_DARKSIGHT, "getDarkSightAlgoMetaData preview.orientation null");
    readFaces(d, param);
    if (const void* wb = tagged(d, 0, ANDROID_COLOR_CORRECTION_GAINS, &n); wb != nullptr && n >= 4) {
        std::memcpy(param->WBGain, wb, sizeof(param->WBGain));
        for (int i = 0; i < 4; ++i)
            DIZ_LOGI(ALGO_DARKSIGHT, "getDarkSightAlgoMetaData WBGain[%d]: %f", i, double(param->WBGain[i]));
    } else {
        DIZ_LOGI(ALGO_DARKSIGHT, "getDarkSightAlgoMetaData ANDROID_COLOR_CORRECTION_GAINS null");
    }
    if (const void* ccm = named(d, 0, "com.tavro.isp.ccm.gains", &n); ccm != nullptr && n >= 9) {
        std::memcpy(param->ccm, ccm, sizeof(param->ccm));
    } else {
        std::memcpy(param->ccm, kDefaultCcm, sizeof(param->ccm));
        DIZ_LOGI(ALGO_DARKSIGHT, "isp.ccm.gains is null");
    }
    if (const void* bl = tagged(d, 0, ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL, &n); bl != nullptr && n >= 4) {
        for (int i = 0; i < 4; ++i) param->blackLevel[i] = truncInt(static_cast<const float*>(bl)[i]);
    } else {
        for (int32_t& b : param->blackLevel) b = 64;
        DIZ_LOGI(ALGO_DARKSIGHT, "getDarkSightAlgoMetaData ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL null");
    }
    if (d->pParamsHolder != nullptr) {
        const int items = d->pParamsHolder->getArray<int>("input_ev_list:", param->iExpValues, kDarkSightFrames);
        for (int i = 0; i < items && i < param->frameCount && i < kDarkSightFrames; ++i)
            DIZ_LOGI(ALGO_DARKSIGHT, "input_ev_list[%d]: %d", i, param->iExpValues[i]);
    }
    if (const void* ct = named(d, 0, "com.tavro.pf.colortemperature", nullptr); ct != nullptr)
        param->colorTemperature = float(first<int32_t>(ct));
    else
        DIZ_LOGI(ALGO_DARKSIGHT, "getDarkSightAlgoMetaData ColorTemperature is null");
    if (const void* s = named(d, 0, "com.tavro.underExpRatio", nullptr); s != nullptr) {
        const float v = first<float>(s);
        param->scale = v < 1.0f ? 1.0f : v;
    } else {
        param->scale = 1.0f;
        DIZ_LOGI(ALGO_DARKSIGHT, "getDarkSightAlgoMetaData scale is null");
    }
    const void* sens = tagged(d, 0, ANDROID_SENSOR_SENSITIVITY, nullptr);
    const void* boost = tagged(d, 0, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, nullptr);
    for (int i = 0; i < param->frameCount && i < kDarkSightFrames && i < AlgoProcessData::kMaxBuffers; ++i) {
        int32_t sensitivity = 0;
        if (sens != nullptr) {
            sensitivity = first<int32_t>(sens);
            param->sensorGain[i] = float(sensitivity) / 100.0f;
        } else {
            DIZ_LOGI(ALGO_DARKSIGHT, "getDarkSightAlgoMetaData  ANDROID_SENSOR_SENSITIVITY null");
        }
        int32_t iso = sensitivity;
        if (boost != nullptr) {
            param->ispDigitalGain[i] = float(first<int32_t>(boost)) / 100.0f;
            iso = truncInt(param->ispDigitalGain[i] * float(sensitivity));
            DIZ_LOGI(ALGO_DARKSIGHT, "getDarkSightAlgoMetaData Total iso with ISP digital gain %d, ISP gain %f", iso,
                     double(param->ispDigitalGain[i]));
        } else {
            DIZ_LOGI(ALGO_DARKSIGHT, "getDarkSightAlgoMetaData ISP digital gain is null");
        }
        param->totalIso[i] = iso;
        if (const void* e = tagged(d, i, ANDROID_SENSOR_EXPOSURE_TIME, nullptr); e != nullptr)
            param->iShutter[i] = first<int64_t>(e);
        else
            DIZ_LOGI(ALGO_DARKSIGHT, "getDarkSightAlgoMetaData exposure time of frame %d null", i);
        if (const void* l = named(d, i, "com.qti.chi.statsaec.AecLux", nullptr); l != nullptr)
            param->fLuxIndex[i] = first<float>(l);
        else
            DIZ_LOGI(ALGO_DARKSIGHT, "getDarkSightAlgoMetaData lux index of frame %d null", i);
        if (const void* g = named(d, i, "com.qti.stats_control.drc_gain", nullptr); g != nullptr)
            param->fDRCGain[i] = first<float>(g);
        else
            DIZ_LOGI(ALGO_DARKSIGHT, "getDarkSightAlgoMetaData drc gain of frame %d null", i);
    }
    std::memset(param->captureTime, 0, sizeof(param->captureTime));
    getFormatTime(param->captureTime, int(sizeof(param->captureTime)));
    DIZ_LOGI(ALGO_DARKSIGHT, "getDarkSightAlgoMetaData current time is :%s", param->captureTime);
}

int mult_image_registration(AlgoProcessData* data, DarkSightParam* param, std::vector<DizBufferPlanes>& planes) {
    using PreProcessFn = int (*)(void**, void*, int, int*, int, int, int, int, float, float, float, float, float, float,
                                 int, void*, int, int, int, int);
    DIZ_LOGI(ALGO_DARKSIGHT, "mult_image_registration in");
    int used = param->frameCount;
    int32_t result[5] = {};
    const float lux = param->fLuxIndex[0];
    int level = 1;
    const DarkSightDenoiseTable& table = darksight::denoiseTable();
    if (table.full) {
        level = 4;
        float kick = 0.99f;
        for (const DarkSightDenoiseRow& row : table.rows)
            if (row.lux < lux) {
                level = truncInt(row.intensity);
                kick = row.kick;
                break;
            }
        DIZ_LOGI(ALGO_DARKSIGHT, "intensityEnhanceLevel is %d, kickThres is %f", level, double(kick));
    } else {
        level = lux > 540.0f ? 6 : lux >= 530.0f ? 5 : lux >= 520.0f ? 3 : 1;
    }
    if (param->iCameraId == 1) level *= 2;
    void* frames[kDarkSightFrames] = {};
    const int count = std::min({param->frameCount, kDarkSightFrames, int(planes.size())});
    for (int i = 0; i < count; ++i) frames[i] = planes[size_t(i)].planes[0].data;
    const float zoom =
        data->pParamsHolder != nullptr ? float(data->pParamsHolder->get<double>("zoom_ratio", 1.0)) : 1.0f;
    auto* fn = g_diz_frame_registration_lib_ptr != nullptr
                   ? reinterpret_cast<PreProcessFn>(g_diz_frame_registration_lib_ptr->preProcess)
                   : nullptr;
    if (fn == nullptr) {
        DIZ_LOGE(ALGO_DARKSIGHT, "g_diz_frame_registration_lib_ptr is null");
    } else {
        fn(frames, frames[1], param->frameCount, &used, param->iWidth, param->iHeight, level, 5, param->WBGain[0],
           param->WBGain[3], param->scale, zoom, lux, 0.99f, 0, result, param->bayerPattern, param->blackLevel[0],
           param->blackLevel[1], param->blackLevel[3]);
        DIZ_LOGI(ALGO_DARKSIGHT, "uZoom left:%d, top:%d, bottom:%d, right:%d", result[1], result[0], result[3],
                 result[2]);
        // Without a registration the request keeps its own crop.
        data->cropRect.left = result[1] + 2;
        data->cropRect.top = result[0] + 2;
        data->cropRect.right = result[2] - 2;
        data->cropRect.bottom = result[3] - 2;
    }
    param->framesUsed = used;
    DIZ_LOGI(ALGO_DARKSIGHT,
             "cropRect left:%d, top:%d, param->cropRect.bottom:%d, param->cropRect.right:%d, numOfFeaturePoint:%d",
             data->cropRect.left, data->cropRect.top, data->cropRect.bottom, data->cropRect.right, result[4]);
    DIZ_LOGI(ALGO_DARKSIGHT, "mult_image_registration end.");
    return used;
}

}  // namespace android
