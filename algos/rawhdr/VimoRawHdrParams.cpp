// Capture values and engine parameters of the raw Bayer HDR runs, and their text dump.
#include "rawhdr/VimoRawHdrParams.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <system/camera_metadata_tags.h>

#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "DIZFileSystem.h"
#include "hdr/VimoHdrMeta.h"
#include "hdr/VimoHdrSupport.h"

namespace android {

// Gathers the capture values of a raw HDR run into the static record gRecord, turns that record
// into engine parameters and can print both as text. Faces, exposure, colour and EV data come from
// frame 0 or the request, gains and exposure times from the single frames, and the Bayer pattern
// from the sensor's tuning. getrawhdrVDParam reads gRecord and the two globals here, so the record
// must be filled and rawhdr_mOpenid set before it is called. The dump comes after that, since it
// prints the finished parameters beside the record.
int rawhdr_mOpenid = 0;
// readEvAndSensor rewrites this on each metadata pass; getrawhdrVDParam passes 1 to 3 on to the
// engine and turns other values into 0.
int bayerpattern = 1;

namespace {

// getrawhdrVDParam and the dump read this object directly, so a caller that fills some other
// record leaves both of them with the old values.
rawhdr_param_t gRecord;

// Stands in for the record's matrix when a run has no transform. Rows add up to 1 within rounding
// (1.40625 - 0.367188 - 0.039062 = 1.0), so grey stays grey; keep that when changing entries.
constexpr float kMatrixA[kRawHdrCcmEntries] = {1.40625f,   -0.367188f, -0.039062f, -0.546875f, 1.507812f,
                                               0.039062f,  -0.382812f, -0.265625f, 1.648438f};
// Goes to the engine while ccmCount is 0, that is, until some run has supplied a transform. Its
// rows add up to 1 as well.
constexpr float kMatrixB[kRawHdrCcmEntries] = {1.345703f,  -0.333984f, -0.011719f, -0.271484f, 1.306641f,
                                               -0.035156f, 0.035156f,  -0.763672f, 1.728516f};

// Frame i's metadata with the request's vendor-tag map.
HdrMetaSource frameSource(AlgoProcessData* pd, int i) {
    // meta may be null here; code that uses it directly has to test it first, as readColour,
    // readTransform and readFrames do.
    HdrMetaSource src(nullptr);
    src.meta = pd->logicMeta[i];
    src.tags = pd->vendorTagMap;
    return src;
}

// Copies sizeof(T) bytes, so T must have the tag's stored type: int32_t for the sensitivities,
// int64_t for the exposure time. out is untouched when the tag is absent, which is how the record
// keeps an older value.
template <typename T>
bool readStandard(const HdrMetaSource& src, int tag, T& out) {
    const void* p = src.standard(tag);
    if (p == nullptr) return false;
    std::memcpy(&out, p, sizeof(T));
    return true;
}

// Scales rectangles from the block's reference size to the input frame. With a record width of
// 4000 and refW 2000 the horizontal scale is 2.0, so x 100 and width 300 become 200 and 600. A
// missing block returns before face_num is written, so the former faces stay.
void readFaces(rawhdr_param_t* r, const HdrMetaSource& src) {
    const void* block = src.named("com.tavro.PlatformFaceROIInfoDIZ", kPlatformFaceBlockBytes);
    if (block == nullptr) {
        DIZ_LOGE(ALGO_RAWHDR, "com.tavro.PlatformFaceROIInfoDIZ is null");
        return;
    }
    const auto* b = static_cast<const uint8_t*>(block);
    int32_t count = 0, refW = 0, refH = 0, orientation = 0;
    std::memcpy(&count, b + 8, 4);
    std::memcpy(&refW, b + 11740, 4);
    std::memcpy(&refH, b + 11744, 4);
    std::memcpy(&orientation, b + 11908, 4);
    float scaleW = 1.0f, scaleH = 1.0f;
    // A zero in either reference dimension leaves both scales at 1.0 and avoids a division by
    // zero.
    if (refW != 0 && refH != 0) {
        scaleW = static_cast<float>(r->width) / static_cast<float>(refW);
        scaleH = static_cast<float>(r->height) / static_cast<float>(refH);
    }
    DIZ_LOGI(ALGO_RAWHDR, "hdr face_num: %d, scaleW: %.4f scaleH: %.4f", count, static_cast<double>(scaleW),
             static_cast<double>(scaleH));
    // The count comes from metadata and bounds the writes to faceRect below, so it is limited
    // before use; a negative count becomes 0.
    if (count < 0 || count > kRawHdrMaxFaces) {
        DIZ_LOGW(ALGO_RAWHDR, "face count %d out of 0..%d, clamped", count, kRawHdrMaxFaces);
        count = count < 0 ? 0 : kRawHdrMaxFaces;
    }
    r->face_num = count;
    for (int i = 0; i < count; ++i) {
        std::array<uint32_t, 4> rect;
        // Entries lie 24 bytes apart, but only the first 16, four 32-bit values, are taken. Face 2
        // starts at 11468 + 48 = 11516.
        std::memcpy(rect.data(), b + 11468 + 24 * i, sizeof(rect));
        const std::array<float, 4> scale = {scaleW, scaleH, scaleW, scaleH};
        for (int k = 0; k < 4; ++k) r->faceRect[i][k] = hdrToUint32(static_cast<float>(rect[k]) * scale[k]);
        // All faces share one orientation, and it changes only in a run that has at least one
        // face.
        r->faceOrientation = orientation;
        DIZ_LOGI(ALGO_RAWHDR, "getHDRAlgoMetaData faceInfo.resultROI[%d].faceRect: <%d, %d, %d, %d>", i, r->faceRect[i][0],
                 r->faceRect[i][1], r->faceRect[i][2], r->faceRect[i][3]);
    }
}

void readExposure(rawhdr_param_t* r, const HdrMetaSource& src, AlgoProcessData* pd) {
    if (hdrReadFirst(src, "com.qti.stats_control.aec_3hdr_ratio", r->aec_3hdr_ratio)) {
        DIZ_LOGI(ALGO_RAWHDR, "getHDRAlgoMetaData aec_3hdr_ratio: %2.4f", static_cast<double>(r->aec_3hdr_ratio));
    } else {
        DIZ_LOGE(ALGO_RAWHDR, "getHDRAlgoMetaData aec_3hdr_ratio is null");
    }
    float longGain = 0;
    if (hdrReadFirst(src, "com.qti.stats_control.aec_long_gain", longGain)) {
        // The ISO is the gain times 100, so 4.0 enters the conversion as 400.5. A missing gain
        // resets the ISO to 100, whereas the ratio above and the lux index below keep their
        // earlier values.
        r->preview_iso = hdrToInt32(longGain * 100.0f + 0.5f);
        DIZ_LOGI(ALGO_RAWHDR, "getHDRAlgoMetaData preview_iso: %d", r->preview_iso);
    } else {
        r->preview_iso = 100;
        DIZ_LOGE(ALGO_RAWHDR, "getHDRAlgoMetaData aec_long_gain is null");
    }
    if (hdrReadFirst(src, "com.tavro.rawhdr.isp.luxindex", r->preview_lux_index)) {
        DIZ_LOGI(ALGO_RAWHDR, "getHDRAlgoMetaData preview_lux_index %f", static_cast<double>(r->preview_lux_index));
    } else {
        DIZ_LOGE(ALGO_RAWHDR, "getHDRAlgoMetaData luxindex is null");
    }
    // The pipeline's scope is stored first as a fallback, and the vendor tag overwrites it when
    // present. In the opposite order the tag would have no effect.
    r->hdr_scope = pd->processDataResult.asdPipelineResult.hdrScope;
    DIZ_LOGI(ALGO_RAWHDR, "hdr.scope from previewResultData: %d", r->hdr_scope);
    if (hdrReadFirst(src, "com.tavro.rawhdr.hdr.scope", r->hdr_scope)) {
        DIZ_LOGI(ALGO_RAWHDR, "getHDRAlgoMetaData hdrscope:%d", r->hdr_scope);
    } else {
        DIZ_LOGE(ALGO_RAWHDR, "getHDRAlgoMetaData hdrscope is null");
    }
}

void readEvAndSensor(rawhdr_param_t* r, const HdrMetaSource& src, AlgoProcessData* pd) {
    int read = pd->pParamsHolder != nullptr ? pd->pParamsHolder->getArray<int>("input_ev_list:", r->m_EV, kRawHdrMaxFrames) : 0;
    for (int i = 0; i < read && i < kRawHdrMaxFrames; ++i) DIZ_LOGI(ALGO_RAWHDR, "ptrParam->m_EV[%d]: %d", i, r->m_EV[i]);
    if (hdrReadText(src, "com.tavro.SensorName", r->sensorName, sizeof(r->sensorName))) {
        DIZ_LOGI(ALGO_RAWHDR, "getHDRAlgoMetaData sensorName: %s", r->sensorName);
    } else {
        DIZ_LOGE(ALGO_RAWHDR, "getHDRAlgoMetaData SensorName is null");
    }
    // The tuning lookup is keyed by sensorName, so the name has to be read before this point.
    int32_t pattern = 0;
    if (hdrJsonFirstInt("RAWHDR_BAYER_PATTERN", r->sensorName, pattern)) {
        bayerpattern = pattern;
        DIZ_LOGI(ALGO_RAWHDR, "bayer pattern: %d", bayerpattern);
    } else {
        // The pattern is reset instead of kept, so a sensor without this setting does not inherit
        // the pattern of the one used before.
        bayerpattern = 1;
        DIZ_LOGE(ALGO_RAWHDR, "RAWHDR_BAYER_PATTERN not config, use default");
    }
}

// The colour transform into out (at most nine entries): the named tag's floats when the tag map
// has the name, else the standard tag's rationals. The entry count, 0 when absent.
size_t readTransform(const HdrMetaSource& src, float* out) {
    size_t count = 0;
    if (const void* m = src.named("android.colorCorrection.transform", 1, &count)) {
        // The cap protects the nine floats of out. A shorter transform writes only its own entries
        // and leaves the others as they were.
        const size_t n = count < static_cast<size_t>(kRawHdrCcmEntries) ? count : static_cast<size_t>(kRawHdrCcmEntries);
        std::memcpy(out, m, sizeof(float) * n);
        return n;
    }
    void* data = nullptr;
    count = 0;
    if (src.meta == nullptr || DIZMetadata::getMetadata(src.meta, ANDROID_COLOR_CORRECTION_TRANSFORM, &data, &count) != 0 ||
        data == nullptr) {
        return 0;
    }
    const size_t n = count < static_cast<size_t>(kRawHdrCcmEntries) ? count : static_cast<size_t>(kRawHdrCcmEntries);
    const auto* q = static_cast<const int32_t*>(data);  // numerator, denominator
    for (size_t i = 0; i < n; ++i) {
        // A rational takes two int32 values, so entry i sits at 2i and 2i + 1: 180 over 128 gives
        // 1.40625. A zero denominator yields 0.0.
        out[i] = q[2 * i + 1] != 0 ? static_cast<float>(q[2 * i]) / static_cast<float>(q[2 * i + 1]) : 0.0f;
    }
    return n;
}

void readColour(rawhdr_param_t* r, const HdrMetaSource& src) {
    size_t count = 0;
    void* data = nullptr;
    if (src.meta != nullptr && DIZMetadata::getMetadata(src.meta, ANDROID_COLOR_CORRECTION_GAINS, &data, &count) == 0 &&
        data != nullptr && count != 0) {
        // No more than four gains are copied, whatever count the tag reports, because m_fWbGain
        // ends there.
        std::memcpy(r->m_fWbGain, data, sizeof(float) * (count < 4 ? count : 4));
        DIZ_LOGI(ALGO_RAWHDR, "ANDROID_COLOR_awb: [%f,%f,%f,%f], count: %d", static_cast<double>(r->m_fWbGain[0]),
                 static_cast<double>(r->m_fWbGain[1]), static_cast<double>(r->m_fWbGain[2]),
                 static_cast<double>(r->m_fWbGain[3]), static_cast<int>(count));
    } else {
        DIZ_LOGE(ALGO_RAWHDR, "ANDROID_COLOR_CORRECTION_GAINS is null");
    }
    const size_t n = readTransform(src, r->CCMGain);
    if (n != 0) {
        r->ccmCount = static_cast<int32_t>(n);
        const float* c = r->CCMGain;
        DIZ_LOGI(ALGO_RAWHDR, "android.colorCorrection.transform: [%f,%f,%f ;%f,%f,%f;%f,%f,%f]", static_cast<double>(c[0]),
                 static_cast<double>(c[1]), static_cast<double>(c[2]), static_cast<double>(c[3]), static_cast<double>(c[4]),
                 static_cast<double>(c[5]), static_cast<double>(c[6]), static_cast<double>(c[7]), static_cast<double>(c[8]));
    } else {
        // ccmCount is not touched here. It decides in getrawhdrVDParam whether the record's matrix
        // is used at all, so in a process that has not yet seen a transform the dump shows this
        // matrix while the engine gets kMatrixB.
        std::memcpy(r->CCMGain, kMatrixA, sizeof(kMatrixA));
        DIZ_LOGE(ALGO_RAWHDR, "android.colorCorrection.transform NULL!");
    }
}

void readFrames(rawhdr_param_t* r, AlgoProcessData* pd) {
    int frames = pd->frameNum;
    if (frames > kRawHdrMaxFrames) {
        DIZ_LOGW(ALGO_RAWHDR, "%d input frames, the values of the first %d are kept", frames, kRawHdrMaxFrames);
        frames = kRawHdrMaxFrames;
    }
    for (int i = 0; i < frames; ++i) {
        const HdrMetaSource src = frameSource(pd, i);
        // The first frame without metadata ends the loop, so later frames are not read even if
        // they have some.
        if (src.meta == nullptr) {
            DIZ_LOGE(ALGO_RAWHDR, "metaAddr is null");
            break;
        }
        int32_t v = 0;
        if (readStandard(src, ANDROID_SENSOR_SENSITIVITY, v)) {
            // Sensitivity 100 counts as gain 1.0, so 800 becomes 8.0.
            r->fSensorGain[i] = static_cast<float>(v / 100.0);
            DIZ_LOGI(ALGO_RAWHDR, "get frm:%d tavro sensor gain: %f", i, static_cast<double>(r->fSensorGain[i]));
        } else {
            DIZ_LOGE(ALGO_RAWHDR, "fSensorGain is null");
        }
        if (readStandard(src, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, v)) {
            r->fISPGain[i] = static_cast<float>(v / 100.0);
            DIZ_LOGI(ALGO_RAWHDR, "get frm:%d tavro fISPGain: %f", i, static_cast<double>(r->fISPGain[i]));
        } else {
            // An absent boost means a neutral gain of 1.0; sensor gain and exposure time keep
            // their older values instead.
            r->fISPGain[i] = 1.0f;
            DIZ_LOGE(ALGO_RAWHDR, "fISPGain is null");
        }
        if (readStandard(src, ANDROID_SENSOR_EXPOSURE_TIME, r->fShutter[i])) {
            DIZ_LOGI(ALGO_RAWHDR, "get frm:%d tavro iShutter: %ld", i, static_cast<long>(r->fShutter[i]));
        } else {
            DIZ_LOGI(ALGO_RAWHDR, "fShutter is null");
        }
    }
}

// A negative v gives 0 before the limit is looked at; limit itself is expected to be 0 or more.
int32_t clampTo(int32_t v, int32_t limit) { return v < 0 ? 0 : (v > limit ? limit : v); }

// Engine rotation of a face orientation code on a camera.
int32_t faceRotation(int32_t orientation, int cameraId) {
    // Codes 2 and 8 trade places on cameras other than 0, while 1 and 4 pass through. An unlisted
    // code, 0 included, becomes 2 on every camera.
    switch (orientation) {
        case 1:
        case 4:
            return orientation;
        case 2:
            return cameraId == 0 ? 2 : 8;
        case 8:
            return cameraId == 0 ? 8 : 2;
        default:
            return 2;
    }
}

// A piece of the dump: formatted into 200 bytes (longer text is cut), written without terminator.
void piece(FILE* f, const char* format, ...) __attribute__((format(printf, 2, 3)));
void piece(FILE* f, const char* format, ...) {
    char buffer[200];
    va_list args;
    va_start(args, format);
    const int n = vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    // vsnprintf returns the length the full text needs, so a result of 250 still means 199
    // characters in the buffer, and only those are written.
    if (n > 0) std::fwrite(buffer, 1, n < static_cast<int>(sizeof(buffer)) ? static_cast<size_t>(n) : sizeof(buffer) - 1, f);
}

}  // namespace

rawhdr_param_t& rawhdrCaptureRecord() { return gRecord; }

void getRawHDRAlgoMetaData(rawhdr_param_t* r, void* request, const DizBufferDesc& desc) {
    auto* pd = static_cast<AlgoProcessData*>(request);
    if (r == nullptr || pd == nullptr) {
        DIZ_LOGE(ALGO_RAWHDR, "getRawHDRAlgoMetaData: record %p, request %p", static_cast<void*>(r), request);
        return;
    }
    // The size has to be stored before readFaces, which derives its scales from it.
    r->width = static_cast<int32_t>(desc.width);
    r->height = static_cast<int32_t>(desc.height);
    const HdrMetaSource src = frameSource(pd, 0);
    readFaces(r, src);
    readExposure(r, src, pd);
    readEvAndSensor(r, src, pd);
    readColour(r, src);
    readFrames(r, pd);
}

void getrawhdrVDParam(VDBayerHDRParameters_s& p, int width, int height, int cameraId) {
    const rawhdr_param_t& r = gRecord;
    DIZ_LOGI(ALGO_RAWHDR, " rawhdr_mOpenid:%d", rawhdr_mOpenid);
    p.pattern = bayerpattern >= 1 && bayerpattern <= 3 ? bayerpattern : 0;
    p.faceMode = 0;
    p.processingMode = 0;
    p.impulseNoiseRemoval = 0;
    p.useFullRGBWarping = 1;
    // A face on camera 1 raises faceMode from 0 to 2. Other cameras keep the noiseRemoval value
    // the caller passed in.
    if (cameraId == 1) {
        if (r.face_num >= 1) p.faceMode = 2;
        p.noiseRemoval = 0;
    }
    p.aeTarget = 0;
    p.cropBorders = 0;
    p.cols = static_cast<uint16_t>(width);
    p.rows = static_cast<uint16_t>(height);
    p.localContrastStretching = 0;
    p.hilightBoost = 0;
    p.shadowBoost = 0;
    p.brightening = 50;
    p.targetBrightness = 50;
    p.saturationPenalty = 20;
    p.wbGain[0] = r.m_fWbGain[0];
    p.wbGain[1] = r.m_fWbGain[1];
    // The engine takes three gains; the odd green at index 2 is left out, hence the jump to 3.
    p.wbGain[2] = r.m_fWbGain[3];
    if (r.ccmCount >= 1) {
        std::memcpy(p.ccm, r.CCMGain, sizeof(float) * static_cast<size_t>(clampTo(r.ccmCount, kRawHdrCcmEntries)));
    } else {
        std::memcpy(p.ccm, kMatrixB, sizeof(kMatrixB));
    }
    const int faces = clampTo(r.face_num, kRawHdrMaxFaces);
    p.face_cnt = faces;
    for (int i = 0; i < faces; ++i) {
        const int32_t x = static_cast<int32_t>(r.faceRect[i][0]), y = static_cast<int32_t>(r.faceRect[i][1]);
        const int32_t w = static_cast<int32_t>(r.faceRect[i][2]), h = static_cast<int32_t>(r.faceRect[i][3]);
        VDBayerHDRFace& f = p.faces[i];
        f.left = clampTo(x, width - 1);
        f.top = clampTo(y, height - 1);
        // The sum is checked in 64 bits so that it cannot overflow. With width 4000, x 3900 and w
        // 200 give 4100, which is clamped to 3999, the last column.
        f.right = clampTo(static_cast<int32_t>(static_cast<int64_t>(x) + w > INT32_MAX ? INT32_MAX : x + w), width - 1);
        f.bottom = clampTo(static_cast<int32_t>(static_cast<int64_t>(y) + h > INT32_MAX ? INT32_MAX : y + h), height - 1);
        p.rotation[i] = faceRotation(r.faceOrientation, rawhdr_mOpenid);
    }
}

void rawHDRDumpParameters(VDBayerHDRParameters_s* p) {
    if (p == nullptr) return;
    const rawhdr_param_t& r = gRecord;
    char time[128] = {};
    getFormatTime(time, sizeof(time));
    char name[256];
    snprintf(name, sizeof(name), "%sIMG%s_hdr_VD_all_softArgs.txt", DIZDump::getDumpPath().c_str(), time);
    FILE* f = dizfs::fopen(name, "w+");
    if (f == nullptr) {
        DIZ_LOGE(ALGO_RAWHDR, "not find file: %s", name);
        return;
    }
    // Limits the per-frame lists to what the record holds: with totalFrames 7 the text still says
    // 7 but lists five values.
    const int frames = clampTo(p->totalFrames, kRawHdrMaxFrames);
    piece(f, "rawhdr version:%s", rawhdrLibraryVersion());
    piece(f, "RAW HDR Algorithm\ninputFrameNum:%d\n", p->totalFrames);
    piece(f, "hdr_scope:%d\n", r.hdr_scope);
    piece(f, "Current_ISO:%d\n", r.preview_iso);
    piece(f, "LuxIndex:%f\n", static_cast<double>(r.preview_lux_index));
    for (int i = 0; i < frames; ++i) piece(f, "fISPGain[%d]:%f\n", i, static_cast<double>(r.fISPGain[i]));
    for (int i = 0; i < frames; ++i) piece(f, "fSensorGain[%d]:%f\n", i, static_cast<double>(r.fSensorGain[i]));
    for (int i = 0; i < frames; ++i) piece(f, "fShutter[%d]:%ld\n", i, static_cast<long>(r.fShutter[i]));
    for (int i = 0; i < frames; ++i) piece(f, "EV[%d]:%d\n", i, r.m_EV[i]);
    piece(f, "m_fWbGain[0]:%f\nm_fWbGain[1]:%f\nm_fWbGain[2]:%f\nm_fWbGain[3]:%f\n", static_cast<double>(r.m_fWbGain[0]),
          static_cast<double>(r.m_fWbGain[1]), static_cast<double>(r.m_fWbGain[2]), static_cast<double>(r.m_fWbGain[3]));
    const float* c = r.CCMGain;
    // Nine negative values with one digit before the point take 9 x 21 = 189 characters, which
    // fits the 199 that piece keeps. Adding entries to this call would cut the text.
    piece(f,
          "CCMGain[0]:%f\nCCMGain[1]:%f\nCCMGain[2]:%f\nCCMGain[3]:%f\nCCMGain[4]:%f\nCCMGain[5]:%f\nCCMGain[6]:%f\n"
          "CCMGain[7]:%f\nCCMGain[8]:%f\n",
          static_cast<double>(c[0]), static_cast<double>(c[1]), static_cast<double>(c[2]), static_cast<double>(c[3]),
          static_cast<double>(c[4]), static_cast<double>(c[5]), static_cast<double>(c[6]), static_cast<double>(c[7]),
          static_cast<double>(c[8]));
    // The black and bright levels are fixed text, taken from neither the record nor the
    // parameters.
    piece(f, "BlackLevel[0]:0\nBlackLevel[1]:0\nBlackLevel[2]:0\nBlackLevel[3]:0\n");
    piece(f, "i32BrightLevel:4095\n");
    piece(f, "aeTarget:%d\n", p->aeTarget);
    piece(f, "brightening:%d\n", p->brightening);
    piece(f, "cropBorders:%d\n", p->cropBorders);
    piece(f, "extraPadCols:%d\n", p->extraPadCols);
    piece(f, "face_cnt:%d\n", p->face_cnt);
    for (int i = 0; i < clampTo(p->face_cnt, kRawHdrMaxFaces); ++i) {
        piece(f, "left:%d\n", p->faces[i].left);
        piece(f, "top:%d\n", p->faces[i].top);
        piece(f, "right:%d\n", p->faces[i].right);
        piece(f, "bottom:%d\n", p->faces[i].bottom);
        piece(f, "rotation:%d\n", p->rotation[i]);
    }
    piece(f, "faceMode:%d\n", p->faceMode);
    piece(f, "hilightBoost:%d\n", p->hilightBoost);
    piece(f, "impulseNoiseRemoval:%d\n", p->impulseNoiseRemoval);
    piece(f, "localContrastStretching:%d\n", p->localContrastStretching);
    piece(f, "noiseRemoval:%d\n", p->noiseRemoval);
    piece(f, "pattern:%d\n", p->pattern);
    piece(f, "saturationPenalty:%d\n", p->saturationPenalty);
    piece(f, "shadowBoost:%d\n", p->shadowBoost);
    piece(f, "targetBrightness:%d\n", p->targetBrightness);
    piece(f, "totalFrames:%d\n", p->totalFrames);
    piece(f, "useFullRGBWarping:%d\n", p->useFullRGBWarping);
    piece(f, "processingMode:%d\n", p->processingMode);
    piece(f, "rows:%d\n", p->rows);
    piece(f, "cols:%d\n", p->cols);
    std::fflush(f);
    std::fclose(f);
}

}  // namespace android
