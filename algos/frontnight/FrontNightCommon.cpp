// What the front night generations share.
#include "frontnight/FrontNightCommon.h"

#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstring>
#include <string>

#include "DIZAlgoBaseParams.h"
#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "hdr/VimoHdrSupport.h"
#include "dizcommon/DIZSaturate.h"
#include "glue/DIZGlueCommon.h"
#include "supernight/SuperNightFrames.h"

namespace android {
namespace frontnight {

HdrMetaSource frameMeta(AlgoProcessData* data, int index) {
    HdrMetaSource src(nullptr);
    src.meta = index >= 0 && index < AlgoProcessData::kMaxBuffers ? data->logicMeta[index] : nullptr;
    src.tags = data->vendorTagMap;
    return src;
}

void readRunSize(AlgoProcessData* data, const HdrMetaSource& m0, int32_t* width, int32_t* height, int32_t* pitch,
                 int32_t* cameraId, const char* absentLine) {
    void* buffer0 = data->dizInputBuff[0].imageBuffer;
    const supernight::RunSize size = supernight::readRunSize(m0, buffer0, width, height, pitch);
    if (size == supernight::RunSize::Snapshot) {
        DIZ_LOGI(ALGO_SUPER_NIGHT, "iWidth: %d, iHeight: %d", *width, *height);
    } else if (size == supernight::RunSize::BadSnapshot) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "do not get right size");
        DizBufferDesc desc;
        if (camDizBufferDesc(buffer0, &desc) == 0) {
            *width = static_cast<int32_t>(desc.width);
            *height = static_cast<int32_t>(desc.height);
            *pitch = static_cast<int32_t>(desc.rowStride);
        }
    } else if (absentLine != nullptr) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "%s", absentLine);
        *cameraId = data->dizInputBuff[0].role;
    }
}

void readSkelName(char* block, size_t size) {
    if (glue::jsonText("com.tavro.diz.params.sn.skelname", block, size)) {
        DIZ_LOGI(ALGO_SUPER_NIGHT, "skelname %s ", block);
    } else {
        std::strcpy(block, "null");
        DIZ_LOGE(ALGO_SUPER_NIGHT, "com.tavro.diz.params.sn.skelname not config");
    }
}

bool readSensitivity(const HdrMetaSource& frame, float* gain) {
    const void* p = frame.standard(ANDROID_SENSOR_SENSITIVITY);
    if (p == nullptr) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "prepareInputInfo  ANDROID_SENSOR_SENSITIVITY null");
        return false;
    }
    int32_t iso = 0;
    std::memcpy(&iso, p, sizeof(iso));
    *gain = static_cast<float>(iso) / 100.0f;
    return true;
}

void readFrameGains(const HdrMetaSource& frame, float* sensorGain, float* ispGain, int32_t* lux) {
    if (!hdrReadFirst(frame, "com.tavro.rawhdr.sensor.gain", *sensorGain)) readSensitivity(frame, sensorGain);
    if (!hdrReadFirst(frame, "com.tavro.rawhdr.isp.digital.gain", *ispGain)) {
        if (const void* p = frame.standard(ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST)) {
            int32_t boost = 0;
            std::memcpy(&boost, p, sizeof(boost));
            *ispGain = static_cast<float>(boost) / 100.0f;
        } else {
            *ispGain = 1.0f;
            DIZ_LOGE(ALGO_SUPER_NIGHT, "prepareInputInfo ISP digital gain is null, use default value");
        }
    }
    if (!(*ispGain >= 1.0f)) *ispGain = 1.0f;
    float value = 0;
    if (hdrReadFirst(frame, "com.tavro.rawhdr.isp.luxindex", value)) {
        *lux = dizcommon::saturatedInt32(value);
    } else {
        DIZ_LOGI(ALGO_SUPER_NIGHT, "com.tavro.rawhdr.isp.luxindex is NULL");
        if (hdrReadFirst(frame, "com.qti.chi.statsaec.AecLux", value)) *lux = dizcommon::saturatedInt32(static_cast<double>(value) + 0.5);
    }
}

long addOneInput(ArcSnAddOneInputInfoFn add, void* handle, void* raw, SNImageInfo* image, int index, int64_t (*clock)()) {
    DIZ_LOGI(ALGO_SUPER_NIGHT, "%s start", "ARC_PSN_addOneInputInfo");
    const int64_t t0 = clock();
    const long ret = add(handle, raw, image, nullptr);
    DIZ_LOGI(ALGO_SUPER_NIGHT, "%s process_time %ld ms", "ARC_PSN_addOneInputInfo", static_cast<long>(clock() - t0));
    DIZ_LOGI(ALGO_SUPER_NIGHT, "ARC_PSN_AddOneInputInfo index[%d] nRet:%ld", index, ret);
    if (ret != 0) DIZ_LOGI(ALGO_SUPER_NIGHT, "ARC_PSN_AddOneInputInfo error::index = %d, nRet = %ld \n", index, ret);
    return ret;
}

void redBluePositions(int32_t code, int* red, int* blue) {
    switch (code) {
        case 3338:
        case 3346: *red = 1, *blue = 2; return;
        case 3339:
        case 3347: *red = 2, *blue = 1; return;
        case 3340:
        case 3348: *red = 3, *blue = 0; return;
        default: *red = 0, *blue = 3; return;
    }
}

ParamText::ParamText(const char* name) {
    DIZ_LOGI(ALGO_SUPER_NIGHT, "saveParametes to file:%s", name);
    file_ = dizfs::fopen(name, "a+");
    if (file_ == nullptr) DIZ_LOGI(ALGO_SUPER_NIGHT, "open file fail: %s", name);
}

ParamText::~ParamText() {
    if (file_ != nullptr) std::fclose(file_);
}

void ParamText::put(const char* fmt, ...) {
    if (file_ == nullptr) return;
    char piece[512];
    va_list args;
    va_start(args, fmt);
    const int n = std::vsnprintf(piece, sizeof(piece), fmt, args);
    va_end(args);
    if (n > 0) std::fwrite(piece, 1, std::min(static_cast<size_t>(n), sizeof(piece) - 1), file_);
}

void ParamText::header(const void* versionRecord) {
    if (versionRecord != nullptr) put("PSN Version:%s\n", hdrVersionText(versionRecord));
    put("%s", "ArcsoftArgs PortraitSuperNight Algorithm\n");
}

void ParamText::gains(int frameIndex, int32_t code, const float wb[4], float sensorGain, float ispGain, int32_t ev) {
    int red = 0, blue = 3;
    redBluePositions(code, &red, &blue);
    const float total = sensorGain * ispGain;
    put("\n[InputFrameIndex:%d]\nredGain:%f\nblueGain:%f\n", frameIndex, double(wb[red]), double(wb[blue]));
    put("totalGain:%f\nsensorGain:%f\nispGain:%f\n", double(total), double(sensorGain), double(ispGain));
    put("EV[%d]:%d\nISO:%d\nbFlashUsed:%d\n", frameIndex, ev, dizcommon::saturatedInt32(total * 100.0f), 0);
}

void ParamText::faces(const SNFaceInfo& faces) {
    put("face_cnt:%d\n", faces.i32FaceNum);
    for (int k = 0; k < faces.i32FaceNum && faces.pFaceRects != nullptr; ++k) {
        const SNFaceRect& r = faces.pFaceRects[k];
        put("left:%d\ntop:%d\nright:%d\nbottom:%d\nrotation:%d\n", r.left, r.top, r.right, r.bottom, faces.i32Orientation);
    }
}

void ParamText::lsc(int64_t enable, int rows, const float (*tables)[1024]) {
    constexpr int kColumns = 17;
    put("bEnableLSC:%ld\nnLscChannelLength:%d\nlsc_width:%d\nlsc_height:%d\n\n", static_cast<long>(enable),
        rows * kColumns, kColumns, rows);
    const char* names[4] = {"R", "Gr", "Gb", "B"};
    for (int c = 0; c < 4; ++c) {
        put(" =======LSC Table %s=======\n", names[c]);
        for (int row = 0; row < rows && (row + 1) * kColumns <= 1024; ++row) {
            const float* v = &tables[c][row * kColumns];
            std::string line;
            for (int k = 0; k < kColumns; ++k) {
                char one[48];
                std::snprintf(one, sizeof(one), "%f, ", double(v[k]));
                line += one;
            }
            put("%s\n", line.c_str());
        }
    }
}

int brightestEv(const int32_t* evs, int count) {
    int index = 0;
    int32_t best = 0;
    for (int i = 0; i < count; ++i) {
        DIZ_LOGI(ALGO_SUPER_NIGHT, "get gRawInfo.i32EV[%d]: %d", i, evs[i]);
        if (evs[i] > best) {
            best = evs[i];
            index = i;
        }
    }
    DIZ_LOGI(ALGO_SUPER_NIGHT, "maxEvIndex: %d", index);
    return index;
}

bool faceArrayRefused(const void* block) {
    uint32_t count = 0;
    std::memcpy(&count, static_cast<const uint8_t*>(block) + offsetof(PlatformFaceROIInfo, faceNum), sizeof(count));
    if (static_cast<int32_t>(count * uint32_t(sizeof(SNFaceRect))) >= 0) return false;
    DIZ_LOGI(ALGO_SUPER_NIGHT, "pFaceRects is NULL");
    return true;
}

}  // namespace frontnight
}  // namespace android
