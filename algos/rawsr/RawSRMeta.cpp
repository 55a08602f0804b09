// The quad raw super-resolution records: values from metadata, tuning and the parameter holder,
// the per-frame input added to the library, and the parameter text.
#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "DIZStepInputs.h"
#include "DIZAlgoBaseParams.h"
#include "dizcommon/DIZSaturate.h"
#include "rawsr/VimoRawSR.h"

namespace android {

namespace {

// Builds the parameter set for quad raw super-resolution and feeds the input frames to the library
// one by one. getRawSRMetaData runs first: it clears the shared object behind rawsr::param() and
// refills it from frame 0's metadata, per-sensor JSON tuning, the parameter holder and built-in
// defaults such as this gamma table. getInputData then relies on the size, format and frame count
// stored there, refreshes the gains, exposure and EV for each frame, and passes them on with an
// image description. When the dump switch is on, it also writes these values as text. The face
// rectangles are heap memory owned by the shared object and are released at the start of the next
// metadata pass.
constexpr float kGammaTable[RawSRParam::kGamma] = {
    0,    64,   128,  192,  256,  300,  344,  388,  432,  468,  504,  540,  576,  608,  640,  672,  705,  734,  763,
    792,  821,  848,  875,  902,  929,  955,  981,  1007, 1033, 1057, 1081, 1105, 1129, 1151, 1173, 1195, 1217, 1239,
    1261, 1283, 1305, 1326, 1347, 1368, 1389, 1409, 1429, 1449, 1469, 1488, 1507, 1526, 1545, 1564, 1583, 1602, 1621,
    1639, 1657, 1675, 1693, 1711, 1729, 1747, 1765, 1782, 1799, 1816, 1833, 1850, 1867, 1884, 1901, 1917, 1933, 1949,
    1965, 1981, 1997, 2013, 2029, 2045, 2062, 2078, 2094, 2109, 2124, 2139, 2154, 2169, 2184, 2199, 2214, 2229, 2244,
    2259, 2274, 2289, 2304, 2319, 2334, 2348, 2362, 2376, 2390, 2404, 2418, 2432, 2446, 2460, 2474, 2488, 2502, 2515,
    2528, 2541, 2554, 2567, 2580, 2593, 2606, 2620, 2634, 2648, 2662, 2675, 2688, 2701, 2714, 2726, 2738, 2750, 2762,
    2775, 2788, 2801, 2814, 2826, 2838, 2850, 2862, 2875, 2888, 2901, 2914, 2926, 2938, 2950, 2962, 2974, 2986, 2998,
    3010, 3022, 3034, 3046, 3058, 3069, 3080, 3091, 3102, 3114, 3126, 3138, 3150, 3161, 3172, 3183, 3194, 3206, 3218,
    3230, 3242, 3253, 3264, 3275, 3286, 3297, 3308, 3319, 3330, 3341, 3352, 3363, 3374, 3385, 3396, 3407, 3419, 3430,
    3441, 3452, 3463, 3473, 3483, 3493, 3503, 3514, 3525, 3536, 3547, 3557, 3567, 3577, 3587, 3598, 3609, 3620, 3631,
    3641, 3651, 3661, 3671, 3681, 3691, 3701, 3711, 3721, 3731, 3741, 3751, 3761, 3771, 3781, 3791, 3801, 3811, 3821,
    3831, 3841, 3851, 3861, 3871, 3881, 3891, 3901, 3911, 3921, 3931, 3941, 3951, 3960, 3969, 3978, 3987, 3997, 4007,
    4017, 4027, 4036, 4045, 4054, 4063, 4071, 4079, 4087, 4095};

// Complete rows of 17 points in the last shading map, kept outside the record because writeTables
// needs it to lay out the tables; 0 when there was no map.
int32_t gLscRows = 0;

bool metaValue(camera_metadata* meta, uint32_t tag, void** value, size_t* count) {
    *value = nullptr;
    *count = 0;
    // A successful lookup with a null pointer or a count of 0 also counts as missing, so callers
    // may read the first element without further checks.
    return DIZMetadata::getMetadata(meta, int(tag), value, count) == 0 && *value != nullptr && *count > 0;
}

// T must match the tag's stored type, since sizeof(T) bytes are copied: int32_t for sensitivity
// and boost, int64_t for exposure time. out keeps its value on failure, which the callers use for
// their defaults.
template <typename T>
bool metaFirst(camera_metadata* meta, uint32_t tag, T& out) {
    void* v = nullptr;
    size_t n = 0;
    if (!metaValue(meta, tag, &v, &n)) return false;
    std::memcpy(&out, v, sizeof(T));
    return true;
}

// Reads a vendor tag by name through the request's tag map. The value has to be stored as a float,
// and out stays as it was when the tag is missing.
bool namedFloat(AlgoProcessData* data, camera_metadata* meta, const char* name, float& out) {
    void* v = nullptr;
    if (DIZMetadata::getMetadata(meta, data->vendorTagMap, name, &v) != 0 || v == nullptr) return false;
    std::memcpy(&out, v, sizeof(float));
    return true;
}

// A per-sensor JSON value of at least `need` elements; null otherwise.
const void* sensorJson(const char* key, const char* sensor, size_t need, size_t* count) {
    const void* v = nullptr;
    *count = 0;
    // Too few elements are treated like a missing key, so callers can copy `need` elements without
    // reading past the end.
    if (DIZJsonParser::getJsonMetadata(key, &v, count, sensor) != 0 || v == nullptr || *count < need) return nullptr;
    return v;
}

// Gains, ISO and shutter of one frame's metadata (missing values keep what the record holds).
void gains(camera_metadata* meta, RawSRRawInfo& r) {
    // Sensitivity 400 and boost 200 give sensorGain 4.0, ispGain 2.0, totalIso 2.0 x 400 = 800 and
    // totalGain 8.0. It runs once for frame 0 in getRawSRMetaData and again for each frame in
    // getInputData, on the same record.
    int32_t s = 0, boost = 0;
    const bool haveS = metaFirst(meta, ANDROID_SENSOR_SENSITIVITY, s);
    if (haveS)
        r.sensorGain = float(s) / 100.0f;
    else
        DIZ_LOGE(ALGO_RAWSR, "getRawSRMetaData ANDROID_SENSOR_SENSITIVITY null");
    if (!haveS) s = 0;
    if (metaFirst(meta, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, boost)) {
        r.ispGain = float(boost) / 100.0f;
        r.totalIso = dizcommon::saturatedInt32(double(r.ispGain) * s);
    } else {
        DIZ_LOGE(ALGO_RAWSR, "getRawSRMetaData ISP digital gain is null, use default value");
        // Without a boost the ISP gain is neutral, so the total ISO is the plain sensitivity.
        r.ispGain = 1.0f;
        r.totalIso = s;
    }
    r.totalGain = r.ispGain * r.sensorGain;
    int64_t exposure = 0;
    // The tag is in nanoseconds and the record in milliseconds: 20000000 becomes 20.0. The
    // division is done in double to keep precision for long exposures.
    if (metaFirst(meta, ANDROID_SENSOR_EXPOSURE_TIME, exposure))
        r.shutter = float(double(exposure) / 1000000.0);
    else
        DIZ_LOGE(ALGO_RAWSR, "getRawSRMetaData sensor.exposure.time is null");
}

void drcAndLux(AlgoProcessData* data, camera_metadata* meta, RawSRRawInfo& r) {
    if (!namedFloat(data, meta, "com.qti.stats_control.drc_gain", r.adrcGain))
        DIZ_LOGE(ALGO_RAWSR, "getRawSRMetaData drc_gain is null");
    float lux = 0.0f;
    if (namedFloat(data, meta, "com.qti.chi.statsaec.AecLux", lux))
        r.luxIndex = dizcommon::saturatedInt32(lux);
    else
        DIZ_LOGE(ALGO_RAWSR, "getRawSRMetaData isp.luxindex is null");
    // The exposure index has no metadata source here and is the same for each frame.
    r.expIndex = 100;
}

// Reorders the gains from the platform's red, even green, odd green, blue into the order that
// belongs to the source format. For format 4374, gains 2.0, 1.0, 1.0, 1.5 are stored as 1.0, 2.0,
// 1.5, 1.0. p.srcFormat must therefore be set before the call.
void whiteBalance(camera_metadata* meta, RawSRParam& p) {
    float g[4] = {0, 0, 0, 0};
    void* v = nullptr;
    size_t n = 0;
    float* out = p.rawInfo.wbGains;
    if (!metaValue(meta, ANDROID_COLOR_CORRECTION_GAINS, &v, &n) || n < 4) {
        DIZ_LOGE(ALGO_RAWSR, "ANDROID_COLOR_CORRECTION_GAINS is null");
        const float d[4] = {1.586f, 1.0f, 1.0f, 2.125f};
        std::memcpy(out, d, sizeof(d));
        return;
    }
    std::memcpy(g, v, sizeof(g));
    const float r = g[0], ge = g[1], go = g[2], b = g[3];
    switch (p.srcFormat) {
        case 4373: out[0] = r, out[1] = ge, out[2] = go, out[3] = b; break;
        case 4374: out[0] = ge, out[1] = r, out[2] = b, out[3] = go; break;
        case 4375: out[0] = go, out[1] = b, out[2] = r, out[3] = ge; break;
        default: out[0] = b, out[1] = ge, out[2] = go, out[3] = r; break;
    }
}

// Splits the interleaved map, four floats a point, into one table for each channel. A map of 884
// values has 221 points, which makes 13 rows of 17, provided it fits the record's tables.
void lensShading(camera_metadata* meta, RawSRRawInfo& r) {
    void* v = nullptr;
    size_t n = 0;
    if (!metaValue(meta, ANDROID_STATISTICS_LENS_SHADING_MAP, &v, &n)) {
        DIZ_LOGE(ALGO_RAWSR, "getRawSRMetaData ANDROID_STATISTICS_LENS_SHADING_MAP (LSC) is null");
        gLscRows = 0;
        return;
    }
    size_t points = n / 4;
    // The tables hold kLscPoints entries, so a larger map is cut here before the copy loop could
    // run past their ends.
    if (points > size_t(RawSRRawInfo::kLscPoints)) {
        DIZ_LOGE(ALGO_RAWSR, "lens shading map of %zu points a channel, %d taken", points, RawSRRawInfo::kLscPoints);
        points = RawSRRawInfo::kLscPoints;
    }
    gLscRows = int32_t(points / 17);
    for (int32_t& len : r.lscLength) len = int32_t(points);
    // An uneven map is only logged: its leftover points are still copied and counted in lscLength,
    // but they are not part of gLscRows.
    if (points % 17 != 0) DIZ_LOGI(ALGO_RAWSR, "the length of each row is not integral multiple of column!");
    const float* map = static_cast<const float*>(v);
    for (size_t k = 0; k < points; ++k) {
        r.lscR[k] = map[4 * k];
        r.lscGr[k] = map[4 * k + 1];
        r.lscGb[k] = map[4 * k + 2];
        r.lscB[k] = map[4 * k + 3];
    }
}

// Converts faces from left, top, width, height in the detector's dimensions to left, top, right,
// bottom in input pixels. p.width and p.height must already be set. When the block is missing or
// too short, the record keeps the zero faces left by the memset in getRawSRMetaData.
void faces(AlgoProcessData* data, camera_metadata* meta, RawSRParam& p) {
    void* v = nullptr;
    size_t n = 0;
    if (DIZMetadata::getMetadata(meta, data->vendorTagMap, "com.tavro.PlatformFaceROIInfoDIZ", &v, &n) != 0 ||
        v == nullptr || n < sizeof(PlatformFaceROIInfo)) {
        DIZ_LOGE(ALGO_RAWSR, "com.tavro.PlatformFaceROIInfoDIZ is null");
        return;
    }
    PlatformFaceROIInfo info;
    std::memcpy(&info, v, sizeof(info));
    // The count is bounded by the record's 10 rectangles: entries past them are not faces.
    const int32_t count = int32_t(std::min<uint32_t>(info.faceNum, PlatformFaceROIInfo::kMaxFaces));
    p.faces.faceNum = count;
    p.faces.rotation = info.orientation;
    if (count < 1) {
        DIZ_LOGI(ALGO_RAWSR, "pFaceRects is NULL");
        return;
    }
    // Four 32-bit values, 16 bytes, for each face. The buffer outlives this call and is released
    // through rawsr::freeFaceRects. If the allocation fails, faceNum stays set with a null
    // pointer, so readers have to test the pointer as well.
    p.faces.pFaceRects = static_cast<int32_t*>(
        DIZMemTrace::Native::malloc(size_t(count) * 16, dizBaseName(__FILE__), __LINE__));
    if (p.faces.pFaceRects == nullptr) {
        DIZ_LOGE(ALGO_RAWSR, "pFaceRects is NULL");
        return;
    }
    // The scale stays 1.0 in both directions unless both detector dimensions are at least 1, which
    // also rules out a division by zero.
    float sx = 1.0f, sy = 1.0f;
    if (info.fdDimensionW >= 1 && info.fdDimensionH >= 1) {
        sx = float(p.width) / float(info.fdDimensionW);
        sy = float(p.height) / float(info.fdDimensionH);
    }
    for (int32_t k = 0; k < count; ++k) {
        const PlatformFaceROIInfo::Face& f = info.faces[k];
        int32_t* o = p.faces.pFaceRects + 4 * k;
        o[0] = dizcommon::saturatedInt32(sx * float(f.left));
        o[1] = dizcommon::saturatedInt32(sy * float(f.top));
        // The right edge is the scaled width added to the stored left edge: with scale 2.0, left
        // 100 and width 300 give 200 and 800. The sum is formed in double and then saturated, so
        // it cannot overflow an int32.
        o[2] = dizcommon::saturatedInt32(double(sx * float(f.width)) + o[0]);
        o[3] = dizcommon::saturatedInt32(double(sy * float(f.height)) + o[1]);
    }
}

// Fills the gamma curves and the colour matrix inside p and points p.camera at them. Those
// pointers refer to p's own arrays, so a plain copy of p would still point into the original.
void cameraBlock(AlgoProcessData* data, camera_metadata* meta, const char* sensor, RawSRParam& p) {
    size_t n = 0;
    const void* g = nullptr;
    if (DIZJsonParser::getJsonMetadata("com.tavro.diz.params.bps.gamma", &g, &n, "") == 0 && g != nullptr && n > 0) {
        if (n >= size_t(RawSRParam::kGamma)) {
            std::memcpy(p.gamma1, g, sizeof(p.gamma1));
            DIZ_LOGI(ALGO_RAWSR, "getRawSRMetaData get gamma from Json");
        } else {
            // A shorter value would be read past its end: the built-in table stands in.
            DIZ_LOGE(ALGO_RAWSR, "gamma of %zu values, the built-in table taken", n);
            std::memcpy(p.gamma1, kGammaTable, sizeof(p.gamma1));
        }
    } else {
        std::memcpy(p.gamma1, kGammaTable, sizeof(p.gamma1));
        DIZ_LOGI(ALGO_RAWSR, "getRawSRMetaData get gamma from const array");
    }
    // Both curves are the same, whichever source the first one came from.
    std::memcpy(p.gamma2, p.gamma1, sizeof(p.gamma2));
    p.camera.gammaLength = RawSRParam::kGamma;
    p.camera.gamma1 = p.gamma1;
    p.camera.gamma2 = p.gamma2;
    // The matrix has two sources and the later one wins: the tuning value is written first and the
    // synchronised metadata matrix replaces it when it has at least nine entries. With neither,
    // the matrix stays all zero from the memset.
    if (const void* ccm = sensorJson("RAWSR_CCM", sensor, 9, &n)) {
        std::memcpy(p.ccm, ccm, sizeof(p.ccm));
        for (int i = 0; i < 9; ++i) DIZ_LOGI(ALGO_RAWSR, "get CCM[%d]: %f from json config", i, double(p.ccm[i]));
    } else {
        DIZ_LOGE(ALGO_RAWSR, "TAG RAWSR_CCM is null");
    }
    void* v = nullptr;
    size_t count = 0;
    if (DIZMetadata::getMetadata(meta, data->vendorTagMap, "com.tavro.custom.ccm.sync.result", &v, &count) == 0 &&
        v != nullptr && count >= 9)
        std::memcpy(p.ccm, v, sizeof(p.ccm));
    else
        DIZ_LOGE(ALGO_RAWSR, "getRawSRAlgoMetaData ccm is null");
    p.camera.ccm = p.ccm;
}

// The R and B gain sites of each format.
void redBlue(const RawSRRawInfo& r, float& red, float& blue) {
    // This has to mirror the order whiteBalance stores: for 4374 red is at index 1 and blue at
    // index 2, so 1.0, 2.0, 1.5, 1.0 gives red 2.0 and blue 1.5. Change both switches together.
    switch (r.rawFormat) {
        case 4373: red = r.wbGains[0], blue = r.wbGains[3]; break;
        case 4374: red = r.wbGains[1], blue = r.wbGains[2]; break;
        case 4375: red = r.wbGains[2], blue = r.wbGains[1]; break;
        default: red = r.wbGains[3], blue = r.wbGains[0]; break;
    }
}

// Prints the shared record as it stands for frame i, so it has to run after that frame's gains
// were read and before the next frame overwrites them. The heading is written for frame 0 only.
void writeFrameText(FILE* f, int i, const RawSRParam& p) {
    const RawSRRawInfo& r = p.rawInfo;
    if (i == 0) {
        if (const char* v = rawsr::versionText()) std::fprintf(f, "QSR Version:%s\n", v);
        std::fprintf(f, "ArcsoftArgs QuadSuperResolution Algorithm\n");
    }
    float red = 0, blue = 0;
    redBlue(r, red, blue);
    std::fprintf(f, "\n[InputFrameIndex:%d]\n", i);
    std::fprintf(f, "redGain:%f\nblueGain:%f\ntotalGain:%f\nsensorGain:%f\nispGain:%f\n", double(red), double(blue),
                 double(r.sensorGain * r.ispGain), double(r.sensorGain), double(r.ispGain));
    // The ISO is worked out again from the two gains, 4.0 x 2.0 x 100 = 800, and frames from index
    // 8 on print an EV of 0 because the list ends there.
    std::fprintf(f, "EV[%d]:%d\nISO:%d\nbFlashUsed:%d\nshutter:%f\nluxIndex:%d\nexpIndex:%d\n", i, i < 8 ? r.ev[i] : 0,
                 dizcommon::saturatedInt32(double(r.sensorGain) * r.ispGain * 100), 0, double(r.shutter), r.luxIndex,
                 r.expIndex);
    for (int k = 0; k < 4; ++k) std::fprintf(f, "blackLevel[%d]:%d\n", k, r.blackLevel[k]);
    for (int k = 0; k < 9; ++k) std::fprintf(f, "CCM[%d]:%f\n", k, double(p.ccm[k]));
    std::fprintf(f, "adrc_gain:%f\nscene_mode:%d\ncamera_state:%d\ncamera_mode:%d\nraw_format:%d\nface_cnt:%d\n",
                 double(r.adrcGain), p.sceneMode, p.cameraState, p.cameraMode, r.rawFormat, p.faces.faceNum);
    // The null test covers the case where the rectangles could not be allocated although the face
    // count is set.
    for (int k = 0; k < p.faces.faceNum && p.faces.pFaceRects != nullptr; ++k) {
        const int32_t* o = p.faces.pFaceRects + 4 * k;
        std::fprintf(f, "left:%d\ntop:%d\nright:%d\nbottom:%d\nrotation:%d\n", o[0], o[1], o[2], o[3], p.faces.rotation);
    }
}

// Written once per run, after the last frame's text. Only complete shading rows are printed, so
// the length shown is gLscRows x 17 and can be smaller than the number of points in the record.
void writeTables(FILE* f, const RawSRParam& p) {
    const RawSRRawInfo& r = p.rawInfo;
    std::fprintf(f, "bEnableLSC:%ld\nnLscChannelLength:%d\nlsc_width:%d\nlsc_height:%d\n\n", long(r.lscEnable),
                 gLscRows * 17, 17, gLscRows);
    std::fprintf(f, "\ngamma_table_len:%d\ngamma_table_x:", RawSRParam::kGamma);
    for (int i = 0; i < RawSRParam::kGamma; ++i) std::fprintf(f, i == 0 ? "%f " : ",%f ", double(p.gamma1[i]));
    std::fprintf(f, "\n\n");
    const char* names[4] = {" =======LSC Table R=======\n", " =======LSC Table Gr=======\n",
                            " =======LSC Table Gb=======\n", " =======LSC Table B=======\n"};
    const float* tables[4] = {r.lscR, r.lscGr, r.lscGb, r.lscB};
    for (int t = 0; t < 4; ++t) {
        std::fprintf(f, "%s", names[t]);
        for (int row = 0; row < gLscRows; ++row) {
            for (int c = 0; c < 17; ++c) std::fprintf(f, "%f, ", double(tables[t][row * 17 + c]));
            std::fprintf(f, "\n");
        }
    }
}

}  // namespace

int getRawSRMetaData(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_RAWSR, " RawSR getmetadata start!");
    if (data == nullptr) {
        DIZ_LOGE(ALGO_RAWSR, " RawSR getmetadata param is null!");
        return -1;
    }
    camera_metadata* meta = data->logicMeta[0];
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_RAWSR, "meta is NULL, return");
        return -1;
    }
    RawSRParam& p = rawsr::param();
    // The old rectangles must be released before the memset, which would zero the only pointer to
    // them and leak the memory.
    rawsr::freeFaceRects();
    // From here on a value without a source reads as 0 unless a default is set below. Nothing of
    // an earlier run survives.
    std::memset(&p, 0, sizeof(p));
    // Serves as the tuning key when the metadata has no sensor name. The name is copied up to its
    // terminator or the tag's count, whichever comes first.
    std::string sensor = "imx766";
    void* name = nullptr;
    size_t nameCount = 0;
    if (DIZMetadata::getMetadata(meta, data->vendorTagMap, "com.tavro.SensorName", &name, &nameCount) == 0 &&
        name != nullptr && nameCount > 0)
        sensor.assign(static_cast<const char*>(name), strnlen(static_cast<const char*>(name), nameCount));
    else
        DIZ_LOGE(ALGO_RAWSR, "SensorName is null");
    DizBufferDesc desc;
    desc.reset();
    if (data->dizInputBuff[0].imageBuffer != nullptr)
        camDizBufferDesc(data->dizInputBuff[0].imageBuffer, desc, stepinput::oneEmptyEntry());
    p.width = int32_t(desc.width);
    p.height = int32_t(desc.height);
    p.pitch = int32_t(desc.rowStride);
    p.cameraId = data->dizInputBuff[0].role;
    DIZ_LOGI(ALGO_RAWSR, "iWidth = %d iHeight = %d w_pitch = %d camera_id = %d", p.width, p.height, p.pitch, p.cameraId);
    size_t n = 0;
    // Set before the lookup, so a sensor without a configured mode keeps this value.
    p.cameraMode = 388;
    if (const void* mode = sensorJson("RAWSR_CAMERA_MODE", sensor.c_str(), 1, &n))
        std::memcpy(&p.cameraMode, mode, sizeof(int32_t));
    else
        DIZ_LOGW(ALGO_RAWSR, "sensor %s : camera mode not config !!!", sensor.c_str());
    p.inputCount = data->frameNum;
    p.cameraState = 2;
    p.sceneMode = 3;
    p.srcFormat = 4376;
    if (const void* pattern = sensorJson("NIGHT_SCENE_SENSOR_BAYER_PATTERN", sensor.c_str(), 1, &n)) {
        int32_t v = 0;
        std::memcpy(&v, pattern, sizeof(v));
        // Tuning values 0, 1 and 2 select 4373, 4376 and 4374, and anything else 4375. A sensor
        // without the setting keeps 4376, the same as value 1.
        p.srcFormat = v == 0 ? 4373 : v == 1 ? 4376 : v == 2 ? 4374 : 4375;
    } else {
        DIZ_LOGI(ALGO_RAWSR, "sensor %s : bayer pattern not config, use default", sensor.c_str());
    }
    RawSRRawInfo& r = p.rawInfo;
    // whiteBalance switches on srcFormat and redBlue on rawFormat, so the two must stay equal for
    // the dump to find red and blue.
    r.rawFormat = p.srcFormat;
    whiteBalance(meta, p);
    void* v = nullptr;
    // The tag holds floats, one for each of the four channels; a shorter value is treated as
    // missing and all four levels become 64.
    if (metaValue(meta, ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL, &v, &n) && n >= 4) {
        const float* bl = static_cast<const float*>(v);
        for (int k = 0; k < 4; ++k) r.blackLevel[k] = dizcommon::saturatedInt32(bl[k]);
    } else {
        DIZ_LOGE(ALGO_RAWSR, "getRawSRAlgoMetaData  sensor.blacklevel is null");
        for (int32_t& b : r.blackLevel) b = 64;
    }
    for (int32_t& w : r.whiteLevel) w = 1023;
    // The list gives the starting EVs; getInputData replaces an entry when that frame's metadata
    // has an exposure compensation.
    if (data->pParamsHolder != nullptr) data->pParamsHolder->getArray<int>("input_ev_list:", r.ev, 8);
    gains(meta, r);
    drcAndLux(data, meta, r);
    r.lscEnable = 1;
    lensShading(meta, r);
    cameraBlock(data, meta, sensor.c_str(), p);
    faces(data, meta, p);
    DIZ_LOGI(ALGO_RAWSR, "RawSR getmetadata end");
    return 0;
}

int getInputData(AlgoProcessData* data, std::vector<DizBufferPlanes>& planes) {
    DIZ_LOGI(ALGO_RAWSR, "%s start", "ARC_QSRR::prepare rawInfo & add one input");
    RawSRParam& p = rawsr::param();
    char stamp[128] = {0};
    getFormatTime(stamp, sizeof(stamp));
    char path[256] = {0};
    std::snprintf(path, sizeof(path), "%srawsr/%s_rawsrdump_%dx%d.txt", DIZDump::getDumpPath().c_str(), stamp,
                  p.width, p.height);
    DIZ_LOGI(ALGO_RAWSR, "saveParametes to file:%s", path);
    FILE* file = dizfs::fopen(path, "w+");
    int64_t status = 0;
    // The smaller of the two counts keeps the loop inside planes, while image.inputCount still
    // reports the full number of frames.
    const int frames = std::min<int>(p.inputCount, int(planes.size()));
    for (int i = 0; i < frames; ++i) {
        // One static object is refilled for each frame, so its address stays valid after the
        // function returns but its content belongs to the latest frame. Two runs must not be in
        // here at the same time.
        static RawSRImage image;
        std::memset(&image, 0, sizeof(image));
        image.cameraState = uint32_t(p.cameraState);
        image.frameIndex = i;
        image.inputCount = p.inputCount;
        image.format = uint32_t(p.srcFormat);
        image.width = p.width;
        image.height = p.height;
        image.pitch[0] = p.pitch;
        image.planes[0] = static_cast<uint8_t*>(planes[i].planes[0].data);
        image.fd = camDizBufferGetFd(data->dizInputBuff[i].imageBuffer);
        // Taken before the metadata value is stored below, so the image carries the EV from the
        // list while rawInfo.ev holds the adjusted one.
        image.ev = float(i < 8 ? p.rawInfo.ev[i] : 0);
        camera_metadata* meta = data->logicMeta[i];
        float ev = 0.0f;
        int32_t comp = 0;
        // The index test protects the eight entries of rawInfo.ev; later frames leave the list
        // alone.
        if (metaFirst(meta, ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION, comp) && i < 8) {
            ev = adjustEvValue(float(comp));
            p.rawInfo.ev[i] = int32_t(std::lround(ev));
            DIZ_LOGI(ALGO_RAWSR, "algo: get ev[%d]: %d", i, p.rawInfo.ev[i]);
        } else {
            DIZ_LOGE(ALGO_RAWSR, "algo: get ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION failed");
        }
        // The library gets the same rawInfo object on every call, so it must be refreshed before
        // this frame is added. A sensitivity, exposure time or lux value missing from this frame's
        // metadata carries over from the frame before.
        gains(meta, p.rawInfo);
        drcAndLux(data, meta, p.rawInfo);
        if (rawsr::dumpSwitch() != 0) {
            if (file != nullptr) {
                writeFrameText(file, i, p);
                if (i == frames - 1) writeTables(file, p);
            } else {
                DIZ_LOGE(ALGO_RAWSR, "open file failed");
            }
        }
        // The add function is looked up for each frame and skipped when it is null. status keeps
        // the result of the latest call and only reaches the closing log line; the return value is
        // 0 in either case.
        if (rawsr::AddOneInputFn add = rawsr::addOneInput()) status = add(rawsr::engine(), &p.rawInfo, &image);
        DIZ_LOGI(ALGO_RAWSR, "input num %d addOneInputInfo success", i);
    }
    if (file != nullptr) std::fclose(file);
    DIZ_LOGI(ALGO_RAWSR, "QSRR::ARC_QSRR_AddOneInputInfo end, nRet = %ld \n", long(status));
    return 0;
}

}  // namespace android
