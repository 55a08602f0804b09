// AI night: the frame information of a capture (size, camera, orientation, faces, colour
// calibration, per-frame exposure with the EV rebalancing) and the debug dump of the inputs.
#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "DIZAlgoBaseParams.h"
#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsHolder.h"
#include "ainight/VimoAiNight.h"
#include "dizcommon/DIZSaturate.h"
#include "hdr/VimoHdrMeta.h"
#include "supernight/SuperNightFrames.h"

namespace android {
namespace ainight {

namespace {

// Serves twice in the exposure split: as the gain limit for the imx586, and as the sensor gain
// given to frames whose exposure time is shortened.
constexpr float kBaseGainImx586 = 1.122807f;
constexpr int32_t kSnapshotPixelsCamera2 = 7990272;  // 3264 x 2448

// An index outside the metadata array gives a source with null metadata instead of a read past the
// array.
HdrMetaSource frameMeta(AlgoProcessData* data, int index) {
    HdrMetaSource src(nullptr);
    src.meta = index >= 0 && index < AlgoProcessData::kMaxBuffers ? data->logicMeta[index] : nullptr;
    src.tags = data->vendorTagMap;
    return src;
}

// Copies the first entry of a standard tag. T must have the width of the tag's entries, for
// example int64_t for the exposure time, as nothing here checks it. When the tag is missing, out
// keeps its old value, so callers preset it.
template <typename T>
bool standardFirst(const HdrMetaSource& m, uint32_t tag, T& out) {
    const void* p = m.standard(tag);
    if (p == nullptr) return false;
    std::memcpy(&out, p, sizeof(T));
    return true;
}

// Sets size, stride and a provisional camera id. An unusable snapshot size leaves all four as they
// were.
void readSize(AiNightParam* p, AlgoProcessData* data, const HdrMetaSource& m0) {
    int32_t width = 0, height = 0, pitch = 0;
    switch (supernight::readRunSize(m0, data->dizInputBuff[0].imageBuffer, &width, &height, &pitch)) {
        case supernight::RunSize::Snapshot:
            p->width = width;
            p->height = height;
            p->stride = pitch;
            // The product is widened to 64 bits before multiplying so that large sizes cannot
            // overflow. Only the exact pixel count selects camera 2; the id is replaced later when
            // the sensor name is known.
            p->cameraId = static_cast<int64_t>(width) * height == kSnapshotPixelsCamera2 ? 2 : 0;
            DIZ_LOGI(ION_AI_Night, "iWidth = %d iHeight = %d", p->width, p->height);
            break;
        case supernight::RunSize::BadSnapshot:
            DIZ_LOGE(ION_AI_Night, "do not get right size");
            break;
        case supernight::RunSize::Buffer:
            p->width = width;
            p->height = height;
            p->stride = pitch;
            p->cameraId = static_cast<int32_t>(data->dizInputBuff[0].role);
            DIZ_LOGE(ION_AI_Night, "getAiNightAlgoMetaData ainight.snapshot.size is null, use the size of input image");
            break;
    }
}

// Needs the width and height that readSize stored, because the face reader is given them. Without
// the face block the face fields stay unchanged.
void readFaces(AiNightParam* p, const HdrMetaSource& m0) {
    const void* block = m0.named("com.tavro.PlatformFaceROIInfoDIZ", sizeof(PlatformFaceROIInfo));
    if (block == nullptr) {
        DIZ_LOGE(ION_AI_Night, "com.tavro.PlatformFaceROIInfoDIZ is null");
        return;
    }
    SNFaceInfo faces{};
    supernight::readFaceRectsPlainCount(diztag::ION_AI_Night, "ai night", block, p->width, p->height, kMaxFaces, &faces);
    p->faceNum = faces.i32FaceNum;
    p->faceOrientation = faces.i32Orientation;
    // The rectangles are copied as edges, not as position and size, and must be copied before the
    // release below. The loop has no limit of its own, so the count must stay within the kMaxFaces
    // passed to the reader.
    for (int k = 0; k < faces.i32FaceNum; ++k)
        p->faces[k] = AIRECT{faces.pFaceRects[k].left, faces.pFaceRects[k].top, faces.pFaceRects[k].right,
                             faces.pFaceRects[k].bottom};
    supernight::releaseFaceRects(&faces);
}

// Fills white balance, colour matrix and black level, each from metadata or, if absent, from a
// fixed fallback, so all three are set on return.
void readColour(AiNightParam* p, const HdrMetaSource& m0) {
    static const float kGains[4] = {1.586f, 1.0f, 1.0f, 2.125f};
    if (const void* g = m0.standard(ANDROID_COLOR_CORRECTION_GAINS, 4)) {
        std::memcpy(p->wbGain, g, sizeof(p->wbGain));
        for (int k = 0; k < 4; ++k) DIZ_LOGI(ION_AI_Night, "get WBGain[%d]: %f", k, static_cast<double>(p->wbGain[k]));
    } else {
        DIZ_LOGE(ION_AI_Night, "isp.wbgain is null");
        std::memcpy(p->wbGain, kGains, sizeof(kGains));
    }
    // Scales the gains so that green becomes 1: 4, 2, 2, 3 turns into 2, 1, 1, 1.5. Red and blue
    // must be divided before the green divisor is overwritten. Gains with green at or below 1,
    // including the fallback, pass unchanged.
    if (p->wbGain[1] > 1.0f) {
        p->wbGain[0] /= p->wbGain[1];
        p->wbGain[3] /= p->wbGain[1];
        p->wbGain[1] = p->wbGain[2] = 1.0f;
    }
    // Each three values add up to about 1 (1.40625 - 0.367188 - 0.039062 = 1), which in a
    // row-major matrix keeps grey neutral.
    static const float kCcm[9] = {1.40625f, -0.367188f, -0.039062f, -0.546875f, 1.507812f,
                                  0.039062f, -0.382812f, -0.265625f, 1.648438f};
    if (const void* c = m0.named("com.tavro.isp.ccm.gains", 9)) {
        std::memcpy(p->ccm, c, sizeof(p->ccm));
        for (int k = 0; k < 9; ++k) DIZ_LOGI(ION_AI_Night, "get CCM[%d]: %f", k, static_cast<double>(p->ccm[k]));
    } else {
        DIZ_LOGI(ION_AI_Night, "getAiNightAlgoMetaData ccm is null");
        std::memcpy(p->ccm, kCcm, sizeof(kCcm));
    }
    if (const void* b = m0.standard(ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL, 4)) {
        std::memcpy(p->blackLevel, b, sizeof(p->blackLevel));
        for (int k = 0; k < 4; ++k) DIZ_LOGI(ION_AI_Night, "get blacklevel[%d]: %f", k, static_cast<double>(p->blackLevel[k]));
    } else {
        DIZ_LOGI(ION_AI_Night, "getAiNightAlgoMetaData  night.sensor.blacklevel is null");
        // Without metadata the four channels share one level.
        for (float& v : p->blackLevel) v = 64.0f;
    }
}

// Sensitivity and boost are read from frame 0 for every frame, while exposure time, lux and DRC
// gain come from the frame's own metadata. The gains are therefore equal across frames until
// rebalance changes them. The caller must keep count within kMaxFrames.
void readExposures(AiNightParam* p, AlgoProcessData* data, const HdrMetaSource& m0, int count) {
    for (int i = 0; i < count; ++i) {
        int32_t sensitivity = 0;
        if (standardFirst(m0, ANDROID_SENSOR_SENSITIVITY, sensitivity)) {
            // Sensitivity 100 counts as gain 1, so 800 becomes 8.
            p->sensorGain[i] = static_cast<float>(sensitivity) / 100.0f;
        } else {
            DIZ_LOGE(ION_AI_Night, "getAiNightAlgoMetaData  ANDROID_SENSOR_SENSITIVITY null");
        }
        int32_t boost = 0;
        if (standardFirst(m0, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, boost)) {
            p->ispGain[i] = static_cast<float>(boost) / 100.0f;
            // The boost is also in hundredths: sensitivity 400 with boost 200 gives ISP gain 2 and
            // total ISO 800. The product is formed in double and saturated, so it cannot overflow
            // the integer.
            p->totalIso[i] = dizcommon::saturatedInt32(static_cast<double>(p->ispGain[i]) * sensitivity);
            DIZ_LOGI(ION_AI_Night, "getAiNightAlgoMetaData Total iso with ISP digital gain %d, ISP gain %f", p->totalIso[i],
                     static_cast<double>(p->ispGain[i]));
        } else {
            DIZ_LOGW(ION_AI_Night, "getAiNightAlgoMetaData ISP digital gain is null, use default value");
            // No boost means an ISP gain of 1, which makes the total equal to the sensor's
            // sensitivity.
            p->ispGain[i] = 1.0f;
            p->totalIso[i] = sensitivity;
        }
        const HdrMetaSource mi = frameMeta(data, i);
        if (standardFirst(mi, ANDROID_SENSOR_EXPOSURE_TIME, p->exposureTime[i])) {
            DIZ_LOGI(ION_AI_Night, "getAiNightAlgoMetaData get iShutter[%d]: %lld", i, static_cast<long long>(p->exposureTime[i]));
        } else {
            DIZ_LOGI(ION_AI_Night, "getAiNightAlgoMetaData  night.sensor.exposure.time is null");
        }
        if (hdrReadFirst(mi, "com.qti.chi.statsaec.AecLux", p->lux[i])) {
            DIZ_LOGI(ION_AI_Night, "get fLuxIndex[%d]: %f", i, static_cast<double>(p->lux[i]));
        } else {
            DIZ_LOGI(ION_AI_Night, "getAiNightAlgoMetaData night.isp.luxindex is null");
        }
        if (hdrReadFirst(mi, "com.qti.stats_control.drc_gain", p->drcGain[i])) {
            DIZ_LOGI(ION_AI_Night, "get fDRCGain[%d]: %f", i, static_cast<double>(p->drcGain[i]));
        } else {
            DIZ_LOGI(ION_AI_Night, "getAiNightAlgoMetaData drc_gain is null");
        }
    }
}

// Frames of another EV than frame 0 trade sensor gain against exposure time (6 EV units a stop).
void rebalance(AiNightParam* p, int count, float factor) {
    // Every frame is derived from frame 0's gains and exposure time, so the per-frame times read
    // earlier are replaced here.
    const float g0 = p->sensorGain[0], p0 = p->ispGain[0];
    const int64_t t0 = p->exposureTime[0];
    for (int i = 0; i < count; ++i) {
        float gain = g0;
        // Frame 0 always takes this branch, as does each frame with the same EV; they all end up
        // with identical exposure.
        if (p->ev[i] == p->ev[0]) {
            p->sensorGain[i] = g0;
            p->ispGain[i] = p0;
            p->exposureTime[i] = t0;
        } else {
            // The division is done in integers, so only whole stops count: an EV of -12 gives f =
            // 4.
            const float f = std::pow(2.0f, std::fabs(static_cast<float>(p->ev[i] / 6)));
            // The ISP gain cancels out, leaving g0 / f as the wanted sensor gain. With g0 = 8 and
            // an EV of -12 that is 2.
            const float g = (g0 * p0) / (p0 * f);
            // A gain above the limit is used directly with frame 0's time. Otherwise the gain
            // stops at the base value and the time shrinks instead. For g0 = 8, EV -24 and a limit
            // of 1.122807, g is 0.5 and the time drops to about 0.445 of t0, so gain times time
            // still equals 0.5 * t0.
            if (g <= factor) {
                p->exposureTime[i] = dizcommon::saturatedInt64((g / factor) * static_cast<float>(t0));
                p->sensorGain[i] = kBaseGainImx586;
                gain = kBaseGainImx586;
            } else {
                p->exposureTime[i] = t0;
                p->sensorGain[i] = g;
                gain = g;
            }
        }
        // The total is recomputed from the new gain, replacing the one from readExposures: gain 2
        // with ISP gain 1.5 gives 300.
        p->totalIso[i] = dizcommon::saturatedInt32(static_cast<double>(gain * 100.0f * p->ispGain[i]));
    }
}

}  // namespace

// The order of steps matters: faces need the size, and rebalance needs the EV list, the exposures
// and the sensor's gain limit. Many fields are written only when their tag exists, so the caller
// must pass an initialised record. A null argument is logged and nothing is filled.
void getAiNightAlgoMetaData(AiNightParam* p, AlgoProcessData* data) {
    if (p == nullptr || data == nullptr) {
        DIZ_LOGE(ION_AI_Night, "ptrParam = %p param = %p", static_cast<void*>(p), static_cast<void*>(data));
        return;
    }
    p->frameNum = data->frameNum;
    // Only a first value: readSize usually replaces it, and a readable sensor name replaces it
    // again below.
    p->cameraId = data->logicCameraId;
    const HdrMetaSource m0 = frameMeta(data, 0);
    readSize(p, data, m0);
    if (standardFirst(m0, ANDROID_JPEG_ORIENTATION, p->orientation)) {
        DIZ_LOGI(ION_AI_Night, "orientation: %d", p->orientation);
    } else {
        DIZ_LOGE(ION_AI_Night, "get meta data ANDROID_JPEG_ORIENTATION fail");
    }
    readFaces(p, m0);
    readColour(p, m0);
    // Without a params holder the EV values stay as the caller set them, and it is those that
    // rebalance compares.
    if (data->pParamsHolder != nullptr) data->pParamsHolder->getArray<int>("input_ev_list:", p->ev, kMaxFrames);
    int32_t cct = 0;
    if (hdrReadFirst(m0, "com.tavro.pf.colortemperature", cct)) {
        p->colorTemperature = static_cast<float>(cct);
        DIZ_LOGI(ION_AI_Night, "get ColorTemperature: %f", static_cast<double>(p->colorTemperature));
    } else {
        DIZ_LOGI(ION_AI_Night, "getAiNightAlgoMetaData ColorTemperature is null");
    }
    // The stored frameNum is not clamped; only this count is, because it indexes the per-frame
    // arrays.
    const int count = std::min(std::max(p->frameNum, 0), kMaxFrames);
    readExposures(p, data, m0, count);
    // Sensors other than the imx586 keep 1.0 as the limit under which exposure time is shortened.
    float factor = 1.0f;
    char sensor[128] = {};
    if (hdrReadText(m0, "com.tavro.SensorName", sensor, sizeof(sensor))) {
        if (std::strcmp(sensor, "imx586") == 0) factor = kBaseGainImx586;
        std::snprintf(p->sensorName, sizeof(p->sensorName), "%s", sensor);
        // The configured physical id overrides the ids chosen so far. A sensor without an entry
        // gets 0, not the earlier id.
        if (!hdrJsonFirstInt("SENSOR_PHYSICAL_ID", sensor, p->cameraId)) {
            p->cameraId = 0;
            DIZ_LOGW(ION_AI_Night, "sensor %s : physical id not config !!!", sensor);
        }
        if (!hdrJsonFirstInt("FLIP_MIRROR_TYPE", sensor, p->flipMirrorType)) {
            p->flipMirrorType = 0;
            DIZ_LOGW(ION_AI_Night, "sensor %s : flipMirror type not config !!!", sensor);
        }
        DIZ_LOGI(ION_AI_Night, "sensorName_const = %s, cameraId : %d, flipMirrorType : %d", sensor, p->cameraId,
                 p->flipMirrorType);
    } else {
        DIZ_LOGI(ION_AI_Night, "getAiNightAlgoMetaData SensorName is null");
    }
    // Bit 0 swaps 90 and 270 and leaves 0 and 180 alone. The else-if keeps a value just changed to
    // 270 from being turned back to 90.
    if ((p->flipMirrorType & 1) != 0) {
        if (p->orientation == 90) {
            p->orientation = 270;
            DIZ_LOGI(ION_AI_Night, "get orientation=90,change to 270");
        } else if (p->orientation == 270) {
            p->orientation = 90;
            DIZ_LOGI(ION_AI_Night, "get orientation=270,change to 90");
        }
    }
    // Bit 1 does the same for 0 and 180. The two pairs do not overlap, so with both bits set (type
    // 3) each of the four orientations turns by exactly 180 degrees.
    if ((p->flipMirrorType & 2) != 0) {
        if (p->orientation == 0) {
            p->orientation = 180;
            DIZ_LOGI(ION_AI_Night, "get orientation=0,change to 180");
        } else if (p->orientation == 180) {
            p->orientation = 0;
            DIZ_LOGI(ION_AI_Night, "get orientation=180,change to 0");
        }
    }
    rebalance(p, count, factor);
    // This text becomes part of the dump's file names, which ties the raw files and the text file
    // of one capture together.
    getFormatTime(p->timeText, sizeof(p->timeText));
    DIZ_LOGI(ION_AI_Night, "get current time is :%s", p->timeText);
}

// Writes one raw file per frame and a single text file with the metadata, faces and engine
// options. The parameters are taken by value and failures are only logged, so a dump cannot alter
// the capture's state.
void dump_rawandparam(const std::vector<DizBufferPlanes>& frames, AlgoProcessData* data, AiNightParam p,
                      const SMegSdkOptions& o, const SMegSIQBayerInfo& bayer) {
    (void)data;
    DIZ_LOGI(ION_AI_Night, "ainight begin dump raw file ");
    const std::string dumpPath = DIZDump::getDumpPath();
    char name[512];
    std::snprintf(name, sizeof(name), "%snight/%s_night_metadata_w[%d]_h[%d]_in_face.txt", dumpPath.c_str(), p.timeText, p.width,
                  p.height);
    // Opened once for all frames. If it fails, the raw files are still written and only the text
    // parts are skipped.
    FILE* text = dizfs::fopen(name, "w");
    // Limited by the announced frames, the array size and the buffers actually passed, since the
    // loop indexes all of them.
    const int count = std::min({std::max(p.frameNum, 0), kMaxFrames, static_cast<int>(frames.size())});
    // The stride is used as bytes per row. A negative one becomes 0, because converted to size_t
    // it would turn into a huge length.
    const size_t rowBytes = static_cast<size_t>(std::max(p.stride, 0));
    for (int i = 0; i < count; ++i) {
        char raw[512];
        // The name carries the frame's own EV but frame 0's total ISO; the ISO of each frame is in
        // the text file.
        std::snprintf(raw, sizeof(raw), "%snight/%s_night_dump_w[%d]_h[%d]_[%d]_[%d]_[%d]_in_face.raw", dumpPath.c_str(),
                      p.timeText, p.width, p.height, i, p.ev[i], p.totalIso[0]);
        const DizBufferPlanes& f = frames[static_cast<size_t>(i)];
        // Never more than the locked plane holds.
        const size_t held = static_cast<size_t>(f.planes[0].rowStride) * f.planes[0].scanline;
        if (FILE* out = dizfs::fopen(raw, "w")) {
            if (f.planes[0].data != nullptr)
                std::fwrite(f.planes[0].data, 1, std::min(held, rowBytes * static_cast<size_t>(std::max(p.height, 0))), out);
            std::fclose(out);
        } else {
            DIZ_LOGE(ION_AI_Night, "the filename = %s is not exist", raw);
        }
        if (text == nullptr) {
            DIZ_LOGE(ION_AI_Night, "not find file: %s", name);
            continue;
        }
        DIZ_LOGI(ION_AI_Night, "ainight start dump metadata file ");
        char buffer[2048];
        // Only one green gain is printed, so the white balance line has three values. The exposure
        // time is divided by a million to turn nanoseconds into milliseconds: 33000000 prints as
        // 33.
        const int n = std::snprintf(
            buffer, sizeof(buffer),
            "Id:%d\nNumOfFrames:%d\nWbGain:%f %f %f\nCCM:%f %f %f %f %f %f %f %f %f\nBlackLevel:%f %f %f %f\nISO:%d \n"
            "Shutter:%f ms \nSensorGain:%f \nDigitalGain:%f \nDRCGain:%f \nEV:%d \nLuxIndex: %f \npattern:%d\n"
            "orientation:%d\nColorTemperature:%f\n",
            i, p.frameNum, static_cast<double>(p.wbGain[0]), static_cast<double>(p.wbGain[1]), static_cast<double>(p.wbGain[3]),
            static_cast<double>(p.ccm[0]), static_cast<double>(p.ccm[1]), static_cast<double>(p.ccm[2]),
            static_cast<double>(p.ccm[3]), static_cast<double>(p.ccm[4]), static_cast<double>(p.ccm[5]),
            static_cast<double>(p.ccm[6]), static_cast<double>(p.ccm[7]), static_cast<double>(p.ccm[8]),
            static_cast<double>(p.blackLevel[0]), static_cast<double>(p.blackLevel[1]), static_cast<double>(p.blackLevel[2]),
            static_cast<double>(p.blackLevel[3]), p.totalIso[i], static_cast<double>(p.exposureTime[i]) / 1000000.0,
            static_cast<double>(p.sensorGain[i]), static_cast<double>(p.ispGain[i]), static_cast<double>(p.drcGain[i]), p.ev[i],
            static_cast<double>(p.lux[i]), bayer.pattern, p.orientation, static_cast<double>(p.colorTemperature));
        DIZ_LOGI(ION_AI_Night, "ainight end dump metadata file ");
        // snprintf returns the length the full text would have had, which can exceed the buffer.
        // Capping at 2047 keeps the write inside it and leaves out the terminating zero; a
        // negative result writes nothing.
        if (n > 0) std::fwrite(buffer, 1, std::min(static_cast<size_t>(n), sizeof(buffer) - 1), text);
    }
    // The rest goes into the text file alone, so there is nothing left to do or close without it.
    if (text == nullptr) return;
    std::fprintf(text, "faceNum:%d\tface_noritation:%d\n", p.faceNum, p.orientation);
    // Faces are stored as edges and printed as position and size: left 100 and right 300 give
    // width 200. The second condition keeps the index inside the array whatever faceNum says.
    for (int k = 0; k < p.faceNum && k < kMaxFaces; ++k)
        std::fprintf(text, "left:%d\ttop:%d\twidth:%d\theight:%d\t\n", p.faces[k].left, p.faces[k].top,
                     p.faces[k].right - p.faces[k].left, p.faces[k].bottom - p.faces[k].top);
    char options[1024];
    const int n = std::snprintf(
        options, sizeof(options),
        "camera_id:%d\ndenoise_strength:%f\nhdr_target_lum:%f\nmode:%d\nbrighten_strength:%f\nnoise_blend_threshold:%f\n"
        "noise_blend_strength:%f\nnoise_blend_start_strength:%f\nface_brighten_strength:%f\nface_saturation_suppress:%f\n"
        "shading_correction_strength:%f\nbackground_brighten_strength:%f\nenable_handshake_detect:%f\n"
        "face_noise_blend_strength:%f\nevn2_max_blend_ratio:%f\nhdr_highlight_suppress_strength:%f\nred_gain_correction:%f\n"
        "local_contrast_strength:%f\nsharpen_strength:%f\n",
        o.camera_id, static_cast<double>(o.denoise_strength), static_cast<double>(o.hdr_target_lum), o.mode,
        static_cast<double>(o.brighten_strength), static_cast<double>(o.noise_blend_threshold),
        static_cast<double>(o.noise_blend_strength), static_cast<double>(o.noise_blend_start_strength),
        static_cast<double>(o.face_brighten_strength), static_cast<double>(o.face_saturation_suppress),
        static_cast<double>(o.shading_correction_strength), static_cast<double>(o.background_brighten_strength),
        static_cast<double>(o.enable_handshake_detect), static_cast<double>(o.face_noise_blend_strength),
        static_cast<double>(o.evn2_max_blend_ratio), static_cast<double>(o.hdr_highlight_suppress_strength),
        static_cast<double>(o.red_gain_correction), static_cast<double>(o.local_contrast_strength),
        static_cast<double>(o.sharpen_strength));
    // Same cap as for the frame text, here at 1023 bytes.
    if (n > 0) std::fwrite(options, 1, std::min(static_cast<size_t>(n), sizeof(options) - 1), text);
    std::fclose(text);
}

}  // namespace ainight
}  // namespace android
