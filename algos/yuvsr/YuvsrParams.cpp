// The YUV super resolution's parameter blocks: camera id and name, the capture's black level,
// gains, colour matrix, shading, gamma, ISO, faces, OCR box and motion samples, their hand-over
// to a library handle, and the text dump of the record.
#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "dizcommon/DIZSaturate.h"
#include "yuvsr/VimoYuvsr.h"
#include "yuvsr/YuvsrMeta.h"

namespace android {

namespace {

using yuvsr::state;

constexpr size_t kFaceRecordBytes = 12072;
constexpr size_t kFaceCountAt = 8;
constexpr size_t kFaceRectAt = 260;
constexpr size_t kFaceRectStride = 24;
constexpr size_t kFaceRollAt = 11952;
constexpr int kMaxFaces = 5;
constexpr const char* kConfigDir = "/odm/etc/camera/config/";

const void* tag(AlgoProcessData* data, camera_metadata* meta, const char* name, size_t* count, size_t* element = nullptr) {
    size_t bytes = 0, n = 0;
    const void* v = yuvsr::vendorTag(data, meta, name, &bytes, &n);
    if (v == nullptr) return nullptr;
    *count = n;
    if (element != nullptr) *element = bytes / n;
    return v;
}

const void* standard(camera_metadata* meta, uint32_t id, size_t* count) { return yuvsr::standardTag(meta, id, count); }

// Values of a per-sensor tuning key; null when absent (or without a sensor name).
const void* tuning(const char* key, const char* sensor, size_t* count) {
    const void* v = nullptr;
    size_t n = 0;
    if (sensor == nullptr || DIZJsonParser::getJsonMetadata(key, &v, &n, sensor) != 0 || v == nullptr || n == 0)
        return nullptr;
    *count = n;
    return v;
}

bool inSensor() { return state().params.inSensorZoomEnable == 1 || state().isSupportIzoom; }

template <typename T>
T at(const void* bytes, size_t offset) {
    T v;
    std::memcpy(&v, static_cast<const uint8_t*>(bytes) + offset, sizeof(T));
    return v;
}

}  // namespace

namespace yuvsr {

void lensShadingFrom(const float* map, size_t count, YuvsrParamBlocks* b) {
    const size_t points = std::min<size_t>(count / 4, kLscPoints);
    for (size_t i = 0; i < points; ++i) {
        b->R_lscm[i] = map[4 * i];
        b->Gr_lscm[i] = map[4 * i + 1];
        b->Gb_lscm[i] = map[4 * i + 2];
        b->B_lscm[i] = map[4 * i + 3];
    }
}

bool faceRecordCount(const void* bytes, size_t size, uint32_t* count) {
    if (bytes == nullptr || size < kFaceRecordBytes) return false;
    *count = at<uint32_t>(bytes, kFaceCountAt);
    return true;
}

void ocrBox(const int32_t v[10], int32_t w, int32_t h, const int32_t cropRect[4], int32_t cameraId, int32_t out[4]) {
    const int32_t a4 = v[8], b4 = v[9];
    // A zero extent gives factor 0; quotients are taken wide (INT32_MIN / -1).
    const int64_t fa = a4 != 0 ? int64_t(w) / a4 : 0, fb = b4 != 0 ? int64_t(h) / b4 : 0;
    int32_t minA = v[0], maxA = v[0], minB = v[1], maxB = v[1];
    for (int k = 1; k < 4; ++k) {
        minA = std::min(minA, v[2 * k]);
        maxA = std::max(maxA, v[2 * k]);
        minB = std::min(minB, v[2 * k + 1]);
        maxB = std::max(maxB, v[2 * k + 1]);
    }
    maxA = std::min(maxA, a4);
    maxB = std::min(maxB, b4);
    minA = std::max(minA, 0);
    minB = std::max(minB, 0);
    const int64_t lowA = fa * minA, highA = fa * maxA;
    const int64_t lowB = fb * minB, highB = fb * maxB;
    int32_t box[4] = {dizcommon::saturatedInt32(double(lowB)), dizcommon::saturatedInt32(double(lowA)),
                      dizcommon::saturatedInt32(double(lowB > highB ? 0 : highB - lowB)),
                      dizcommon::saturatedInt32(double(lowA > highA ? 0 : highA - lowA))};
    // Sums held to the int32 range.
    auto held = [](int64_t v) { return dizcommon::saturatedInt32(double(v)); };
    if (cropRect[0] > box[0]) box[0] = held(int64_t(cropRect[0]) + 1);
    if (cropRect[1] > box[1]) box[1] = held(int64_t(cropRect[1]) + 1);
    if (box[2] > cropRect[2]) box[2] = held(int64_t(cropRect[2]) - 1);
    if (box[3] > cropRect[3]) box[3] = held(int64_t(cropRect[3]) - 1);
    if (cameraId == 3 || cameraId == 4) box[0] = held(int64_t(box[0]) * 2);
    std::copy(box, box + 4, out);
}

}  // namespace yuvsr

int roll2faceOrientation(int roll) {
    int angle = 0;
    if (roll >= 46 && roll <= 135)
        angle = 270;
    else if (roll >= 136 && roll <= 225)
        angle = 180;
    else if (roll >= 226 && roll <= 315)
        angle = 90;
    DIZ_LOGD(ALGO_YUVSR, "get outputAngle: %d", angle);
    return angle;
}

void getPreParams(AlgoProcessData* data) {
    if (data == nullptr) return;
    yuvsr::YuvsrProcessParams& p = state().params;
    size_t n = 0;
    const void* name = tag(data, data->logicMeta[0], "com.tavro.SensorName", &n);
    p.cameraName = static_cast<const char*>(name);
    if (p.cameraName == nullptr) {
        DIZ_LOGD(ALGO_YUVSR, "sensorName vendorTAG is null ");
    } else {
        const int high = data->pParamsHolder != nullptr ? data->pParamsHolder->get<int>("high_pic_size_enable", 0) : 0;
        const void* tele = tuning("HIGHPIXEL_TELEPHOTO_CAMERAID", p.cameraName, &n);
        if (high == 1 && tele != nullptr)
            p.cameraId = at<int32_t>(tele, 0);
        else
            DIZ_LOGD(ALGO_YUVSR, "HIGHPIXEL_TELEPHOTO_CAMERAID vendorTAG is null");
        if (const void* id = tuning("SR_CAMERAID", p.cameraName, &n))
            p.cameraId = at<int32_t>(id, 0);
        else
            DIZ_LOGD(ALGO_YUVSR, "SR_CAMERAID vendorTAG is null");
    }
    if (inSensor()) p.cameraId -= 1;
    DIZ_LOGI(ALGO_YUVSR, "sensorName: %s, sensorRole: %d, pixelFormat: %d", p.cameraName != nullptr ? p.cameraName : "",
             p.cameraId, p.pixelFormat);
    p.pixelFormat = 2;
}

void fillProcessParams(AlgoProcessData* data) {
    if (data == nullptr) return;
    yuvsr::State& s = state();
    yuvsr::YuvsrProcessParams& p = s.params;
    yuvsr::YuvsrParamBlocks& b = p.blocks;
    camera_metadata* meta = data->logicMeta[0];
    size_t n = 0;
    for (int i = 0; i < 3; ++i) {
        b.blackLevel[i] = 64;
        DIZ_LOGD(ALGO_YUVSR, "staticOb get blacklevel[%d]: %d", i, b.blackLevel[i]);
    }
    if (const void* g = standard(meta, ANDROID_COLOR_CORRECTION_GAINS, &n); g != nullptr && n >= 4) {
        b.awbGains[0] = at<float>(g, 0);
        b.awbGains[1] = at<float>(g, 4);
        b.awbGains[2] = at<float>(g, 12);
    } else {
        DIZ_LOGE(ALGO_YUVSR, "roiAdjustRatio is null");
    }
    if (const void* c = tag(data, meta, "com.tavro.custom.ccm.sync.result", &n); c != nullptr && n >= 9) {
        std::memcpy(b.ccm, c, sizeof(b.ccm));
    } else if (const void* j = tuning("SUPER_RESOLUTION_CCM", p.cameraName, &n); j != nullptr && n >= 9) {
        for (int i = 0; i < 9; ++i) {
            b.ccm[i] = at<float>(j, 4 * i);
            DIZ_LOGD(ALGO_YUVSR, "get CCM[%d]: %f from json config", i, static_cast<double>(b.ccm[i]));
        }
    } else {
        DIZ_LOGE(ALGO_YUVSR, "getRawSRAlgoMetaData ccm is null");
    }
    if (const void* m = standard(meta, ANDROID_STATISTICS_LENS_SHADING_MAP, &n))
        yuvsr::lensShadingFrom(static_cast<const float*>(m), n, &b);
    if (const void* g = tag(data, meta, "com.tavro.gamma.info", &n)) {
        for (size_t i = 0; i < size_t(yuvsr::kGammaPoints) && i < n; ++i)
            b.rgb_curve[i] = b.g_curve[i] = b.b_curve[i] = static_cast<float>(at<int32_t>(g, 4 * i));
    } else {
        DIZ_LOGE(ALGO_YUVSR, "prepareParaInfo get gamma fail");
    }
    if (const void* g = tuning("SUPER_NIGHT_GAMMA", p.cameraName, &n)) {
        for (size_t i = 0; i < size_t(yuvsr::kGammaPoints); ++i)
            b.rgb_curve[i] = b.g_curve[i] = b.b_curve[i] = i < n ? at<float>(g, 4 * i) : 0.0f;
    } else {
        DIZ_LOGE(ALGO_YUVSR, "TAG SUPER_NIGHT_GAMMA is null");
    }
    float ratio = 1.0f;
    if (const void* ev = tag(data, meta, "com.qti.stats_control.hdr_EV_Zero", &n)) {
        const float zero = at<float>(ev, 0);
        ratio = std::pow(2.0f, adjustEvValue(zero) / 6.0f);
        DIZ_LOGD(ALGO_YUVSR, "get HDR EV_Zero: %f, zslEvZeroAdjRatio: %f", static_cast<double>(zero),
                 static_cast<double>(ratio));
    }
    // The run's own faces decide the DRC boost: read them first.
    int32_t faceNum = b.face.faceNum;
    int32_t faceAngle = b.face.faceAngle;
    size_t faceBytes = 0, element = 0;
    uint32_t count = 0;
    if (const void* f = tag(data, meta, "com.tavro.diz.capture.HalInputFaceROI", &faceBytes, &element);
        f != nullptr && yuvsr::faceRecordCount(f, faceBytes * std::max<size_t>(element, 1), &count)) {
        faceNum = int32_t(std::min<uint32_t>(count, kMaxFaces));
        for (int i = 0; i < faceNum; ++i) {
            faceAngle = roll2faceOrientation(static_cast<int>(at<float>(f, kFaceRollAt + 4 * i)));
            std::memcpy(s.faceRect[i], static_cast<const uint8_t*>(f) + kFaceRectAt + kFaceRectStride * i, 16);
            DIZ_LOGI(ALGO_YUVSR, "[face %d], num: %d, left: %d, top: %d, W: %d, H: %d", i, faceNum, s.faceRect[i][0],
                     s.faceRect[i][1], s.faceRect[i][2], s.faceRect[i][3]);
        }
    } else {
        DIZ_LOGW(ALGO_YUVSR, "get new face tag com.tavro.diz.capture.HalInputFaceROI fail");
        const void* record = tag(data, meta, "com.tavro.PlatformFaceROIInfoDIZ", &faceBytes, &element);
        if (record != nullptr && yuvsr::faceRecordCount(record, faceBytes * std::max<size_t>(element, 1), &count)) {
            faceNum = int32_t(std::min<uint32_t>(count, kMaxFaces));
        } else {
            DIZ_LOGE(ALGO_YUVSR, "get face from meta data fail");
            record = nullptr;
        }
        size_t rn = 0;
        const void* rects = standard(meta, ANDROID_STATISTICS_FACE_RECTANGLES, &rn);
        if (rects == nullptr) {
            DIZ_LOGE(ALGO_YUVSR, "ANDROID_STATISTICS_FACE_RECTANGLES is null");
        } else {
            faceNum = std::min<int32_t>(faceNum, int32_t(rn / 4));
            for (int i = 0; i < faceNum; ++i) {
                faceAngle = roll2faceOrientation(
                    record != nullptr ? static_cast<int>(at<float>(record, kFaceRollAt + 4 * i)) : 0);
                int32_t c[4];
                std::memcpy(c, static_cast<const uint8_t*>(rects) + 16 * i, 16);
                if (inSensor()) {
                    const float r = s.inSensorZoomBasicRatio, k = 1.0f - 1.0f / r;
                    for (int j = 0; j < 4; j += 2) {
                        c[j] = dizcommon::saturatedInt32(double((float(c[j]) - float(p.inputWidth) * k * 0.5f) * r));
                        c[j + 1] = dizcommon::saturatedInt32(double((float(c[j + 1]) - float(p.inputHeight) * k * 0.5f) * r));
                    }
                }
                int32_t w = c[2] - c[0], h = c[3] - c[1];
                if (w >= p.inputWidth) w = p.inputWidth - 1;
                if (h >= p.inputHeight) h = p.inputHeight - 1;
                const int32_t rect[4] = {std::max(c[0], 0), std::max(c[1], 0), w, h};
                std::memcpy(s.faceRect[i], rect, sizeof(rect));
                DIZ_LOGI(ALGO_YUVSR, "[face %d], num: %d, left: %d, top: %d, W: %d, H: %d", i, faceNum, rect[0], rect[1],
                         rect[2], rect[3]);
            }
        }
    }
    b.face.faceNum = faceNum;
    b.face.faceAngle = faceAngle;
    if (const void* g = tag(data, meta, "com.qti.stats_control.drc_gain", &n)) {
        const float gain = at<float>(g, 0);
        b.fAdrcGain = std::fabs(gain - 1.0f) > 0.000001f && b.face.faceNum >= 1 ? ratio * gain : gain;
        DIZ_LOGD(ALGO_YUVSR, "get aDrcGain: %f", static_cast<double>(b.fAdrcGain));
    } else {
        b.fAdrcGain = 1.0f;
    }
    float sensorGain = 0.0f, ispGain = 0.0f;
    if (const void* g = tag(data, meta, "com.tavro.rawhdr.sensor.gain", &n))
        sensorGain = at<float>(g, 0);
    else if (const void* v = standard(meta, ANDROID_SENSOR_SENSITIVITY, &n))
        sensorGain = static_cast<float>(at<int32_t>(v, 0) / 100.0);
    else
        DIZ_LOGE(ALGO_YUVSR, "prepareInputInfo  ANDROID_SENSOR_SENSITIVITY null");
    if (const void* g = tag(data, meta, "com.tavro.rawhdr.isp.digital.gain", &n))
        ispGain = at<float>(g, 0);
    else if (const void* v = standard(meta, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, &n))
        ispGain = static_cast<float>(at<int32_t>(v, 0) / 100.0);
    else
        DIZ_LOGE(ALGO_YUVSR, "prepareInputInfo ISP digital gain vendorTAG is null, use default value");
    b.iso = dizcommon::saturatedInt32(double(sensorGain * ispGain * 100.0f));
    DIZ_LOGD(ALGO_YUVSR, "get ISO: %d", b.iso);

    s.ocr = yuvsr::YuvsrOcrInfo{};
    const int detected = data->pParamsHolder != nullptr ? data->pParamsHolder->get<int>("ocr_text_detected", 0) : 0;
    if (detected >= 1) {
        s.ocr.count = detected;
        int32_t v[10] = {};
        data->pParamsHolder->getArray<int>("ocr_text_rect", v, 10);
        DIZ_LOGI(ALGO_YUVSR, "ocr text coordinate: [(%d, %d), (%d, %d), (%d, %d), (%d, %d), (%d, %d)]", v[0], v[1], v[2],
                 v[3], v[4], v[5], v[6], v[7], v[8], v[9]);
        yuvsr::ocrBox(v, p.inputWidth, p.inputHeight, b.cropRect, p.cameraId, s.ocr.rects[0]);
        DIZ_LOGI(ALGO_YUVSR, "ocr text num : %d,border: (%d, %d, %d, %d)", s.ocr.count, s.ocr.rects[0][0],
                 s.ocr.rects[0][1], s.ocr.rects[0][2], s.ocr.rects[0][3]);
    } else if (data->aiSceneId == 4) {
        s.ocr.count = 1;
    }
    DIZ_LOGI(ALGO_YUVSR, "ocr text num : %d", s.ocr.count);

    for (int i = 0; i < data->frameNum && i < 11 && i < AlgoProcessData::kMaxBuffers; ++i) {
        if (const void* g = tag(data, data->logicMeta[i], "com.tavro.gyro.data", &n); g != nullptr && n >= 3)
            std::memcpy(s.imu.gyro[i], g, sizeof(s.imu.gyro[i]));
        else
            DIZ_LOGD(ALGO_YUVSR, "com.tavro.gyro.data is NULL");
        std::memcpy(s.imu.acc[i], data->dizInputBuff[i].accelerometer, sizeof(s.imu.acc[i]));
        std::memcpy(s.imu.mag[i], data->dizInputBuff[i].magnetometer, sizeof(s.imu.mag[i]));
        s.imu.words[i] = 0;
    }
}

void setProcessParams(AlgoProcessData* data, void* handle) {
    fillProcessParams(data);
    yuvsr::State& s = state();
    yuvsr::YuvsrParamBlocks& b = s.params.blocks;
    const yuvsr::YuvsrEngine* e = yuvsr::g_pYuvsrEngine;
    if (e == nullptr || e->sr_set_extention == nullptr || e->sr_set_extention_ptr == nullptr) return;
    char dir[64] = {};
    std::strncpy(dir, kConfigDir, sizeof(dir) - 1);
    e->sr_set_extention(handle, 2, dir);
    b.face.rects = s.faceRect;
    struct Block {
        int32_t group, index, size, type;
        const void* address;
    };
    const Block blocks[] = {
        {1003, 0, 16, 131, &b.face},        {0, 0, 12, 2, b.blackLevel},      {0, 1, 4, 3, &b.iso},
        {0, 2, 12, 2, b.awbGains},          {0, 8, 260, 3, b.rgb_curve},      {0, 9, 260, 3, b.g_curve},
        {0, 10, 260, 3, b.b_curve},         {0, 3, 36, 3, b.ccm},             {0, 4, 884, 3, b.R_lscm},
        {0, 5, 884, 3, b.Gr_lscm},          {0, 6, 884, 3, b.Gb_lscm},        {0, 7, 884, 3, b.B_lscm},
    };
    for (const Block& k : blocks) e->sr_set_extention_ptr(handle, k.group, k.index, k.size, k.type, k.address, 1, nullptr);
    // The OCR block goes over as a copy, only with a box.
    yuvsr::YuvsrOcrInfo ocr = s.ocr;
    if (ocr.count >= 1) e->sr_set_extention_ptr(handle, 1018, 0, sizeof(ocr), 132, &ocr, 1, nullptr);
    e->sr_set_extention_ptr(handle, 1020, 0, sizeof(s.imu), 133, &s.imu, 1, nullptr);
}

namespace {

void writeArray(FILE* f, const char* label, const float* v, int n) {
    std::fputs(label, f);
    for (int i = 0; i < n; ++i) std::fprintf(f, i + 1 < n ? "%f ," : "%f ", static_cast<double>(v[i]));
    std::fputs("\n", f);
}

}  // namespace

void saveParametes(AlgoProcessData* data) {
    if (data == nullptr) return;
    yuvsr::State& s = state();
    const yuvsr::YuvsrProcessParams& p = s.params;
    const yuvsr::YuvsrParamBlocks& b = p.blocks;
    createDumpDirectory(DIZDump::getDumpPath() + "sr_dump/");
    char path[512];
    std::snprintf(path, sizeof(path), "%ssr_dump/%s_sr_%dx%d_%d_x%.1f.txt", DIZDump::getDumpPath().c_str(), s.stamp,
                  p.inputWidth, p.inputHeight, data->frameIndex, static_cast<double>(p.visualZoomRatio));
    DIZ_LOGI(ALGO_YUVSR, "saveParametes buf:%s", path);
    FILE* f = dizfs::fopen(path, "a+");
    if (f == nullptr) {
        DIZ_LOGE(ALGO_YUVSR, "open file fail:%s", path);
        return;
    }
    std::fputs("Super Resolution Algorithm\n", f);
    const yuvsr::YuvsrEngine* e = yuvsr::g_pYuvsrEngine;
    if (e != nullptr && e->sr_getversion != nullptr)
        if (const char* v = e->sr_getversion()) std::fprintf(f, "SR Version:%.240s\n", v);
    std::fprintf(f, "\ncameraId:%d\n", p.cameraId);
    std::fprintf(f, "cameraName:%.240s\n", p.cameraName != nullptr ? p.cameraName : "");
    std::fprintf(f, "imageReferenceIndex:%d\n", p.imageReferenceIndex);
    std::fprintf(f, "inputWidth:%d\n", p.inputWidth);
    std::fprintf(f, "inputHeight:%d\n", p.inputHeight);
    std::fprintf(f, "pixelFormat:%d\n", p.pixelFormat);
    std::fprintf(f, "cropRect:x_y_w_h:%d_%d_%d_%d\n", b.cropRect[0], b.cropRect[1], b.cropRect[2], b.cropRect[3]);
    std::fprintf(f, "faceNum:%d\n", b.face.faceNum);
    if (b.face.faceNum >= 1) {
        std::fprintf(f, "faceAngle:%d\n", b.face.faceAngle);
        for (int i = 0; i < b.face.faceNum && i < kMaxFaces; ++i)
            std::fprintf(f, "g_faceRect[%d]:x_y_w_h:%d_%d_%d_%d\n", i, s.faceRect[i][0], s.faceRect[i][1],
                         s.faceRect[i][2], s.faceRect[i][3]);
    }
    std::fprintf(f, "visualZoomRatio:%.1f\n", static_cast<double>(p.visualZoomRatio));
    std::fprintf(f, "realZoomRatio:%.1f\n", static_cast<double>(p.realZoomRatio));
    std::fprintf(f, "iso:%d\n", b.iso);
    std::fprintf(f, "fAdrcGain:%f\n", static_cast<double>(b.fAdrcGain));
    for (int i = 0; i < 3; ++i) std::fprintf(f, "awbGains[%d]:%f\n", i, static_cast<double>(b.awbGains[i]));
    for (int i = 0; i < 3; ++i) std::fprintf(f, "blackLevel[%d]:%d\n", i, b.blackLevel[i]);
    writeArray(f, "ccm:", b.ccm, 9);
    writeArray(f, "R_lscm:", b.R_lscm, yuvsr::kLscPoints);
    writeArray(f, "Gr_lscm:", b.Gr_lscm, yuvsr::kLscPoints);
    writeArray(f, "Gb_lscm:", b.Gb_lscm, yuvsr::kLscPoints);
    writeArray(f, "B_lscm:", b.B_lscm, yuvsr::kLscPoints);
    writeArray(f, "rgb_curve:", b.rgb_curve, yuvsr::kGammaPoints);
    std::fclose(f);
}

}  // namespace android
