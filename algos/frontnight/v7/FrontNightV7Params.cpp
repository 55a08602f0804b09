// Front night, seventh generation: the capture parameters, the reference and per-frame parts of
// the raw record and the parameter text of a frame.
#include <system/camera_metadata.h>
#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "DIZAlgoBaseParams.h"
#include "DIZBufferAccess.h"
#include "DIZMetadata.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsHolder.h"
#include "dizcommon/DIZSaturate.h"
#include "frontnight/FrontNightCommon.h"
#include "frontnight/v3/VimoFrontNightV3.h"
#include "frontnight/v7/VimoFrontNightV7.h"
#include "hdr/VimoHdrMeta.h"
#include "hdr/VimoHdrSupport.h"
#include "supernight/TurboFusionRaw.h"

namespace android {
namespace fnv7 {

namespace {

using frontnight::frameMeta;

// Looks up an integer for this sensor in the tuning. The result starts as the fallback, so a
// lookup that writes nothing returns it unchanged. Whether the key was there comes back through
// found, which must not be null and which callers use to choose a log line.
int32_t sensorInt(const char* key, const char* sensor, int32_t fallback, bool* found) {
    int32_t v = fallback;
    *found = hdrJsonFirstInt(key, sensor, v);
    return v;
}

// Up to max floats of a per-sensor JSON key into out: the number copied (0 when absent).
size_t jsonFloats(const char* key, const char* sensor, float* out, size_t max) {
    // The count starts at 0 and the pointer is tested before the copy, so a missing key leaves out
    // untouched and returns 0. With max 257, a key of 300 values copies 257 and returns 257, and
    // one of 100 copies and returns 100.
    size_t count = 0;
    const float* v = tfusion::jsonValues<float>(key, sensor, &count);
    const size_t n = std::min(count, max);
    if (v != nullptr && n > 0) std::memcpy(out, v, n * sizeof(float));
    return v != nullptr ? n : 0;
}

// Fills the gamma and colour matrix arrays in s.para and points s.isp at them. The engine reads
// those arrays through the pointers during process, so s.para must keep its contents until the run
// and the fall-back are over. A pointer left null means that no source supplied the table, which
// is why the caller resets s.isp first.
void readGammaAndCcm(const HdrMetaSource& m0, const char* sensor, State& s) {
    FrontParaInfo& g = s.para;
    FrontNightIspParams& isp = s.isp;
    const size_t x = jsonFloats("SUPER_NIGHT_GAMMA", sensor, g.gammaX, kGammaValues);
    if (x > 0) {
        // The table length comes from the X values and stays 0 without them. The Y table can
        // shorten it further down but never raises it.
        isp.i32GammaLen = static_cast<int32_t>(x);
        isp.pGammaX = g.gammaX;
    } else {
        DIZ_LOGI(ALGO_SUPER_NIGHT, "TAG SUPER_NIGHT_GAMMA is null");
    }
    size_t count = 0;
    // Y has three sources in falling priority: the tuning, the frame's vendor tag, then a copy of
    // X. A Y table from the tuning leaves i32GammaLen as X set it.
    if (jsonFloats("SUPER_NIGHT_GAMMA_Y", sensor, g.gammaY, kGammaValues) > 0) {
        isp.pGammaY = g.gammaY;
    } else if (const void* p = m0.named("com.tavro.gamma.info", 1, &count)) {
        // At most the 257 entries the table holds.
        const size_t n = std::min<size_t>(count, kGammaValues);
        // The copy is bounded by n, while the log and the size comparison use the tag's full
        // count, so a tag with more values than the table holds is still reported as different.
        std::memcpy(g.gammaY, p, n * sizeof(float));
        DIZ_LOGI(ALGO_SUPER_NIGHT, "prepareParaInfo get gamma count: %u, gamma16[0]: %.2f", static_cast<unsigned>(count),
                 static_cast<double>(g.gammaY[0]));
        isp.pGammaY = g.gammaY;
        if (isp.i32GammaLen != 0 && static_cast<size_t>(isp.i32GammaLen) != count)
            DIZ_LOGW(ALGO_SUPER_NIGHT, "The size of gamma table is different, X: %d, Y: %u", isp.i32GammaLen,
                     static_cast<unsigned>(count));
        // The length must not pass the entries Y really has. With 257 X values and a tag of 129,
        // it drops to 129. With no X table it is 0 and remains 0.
        isp.i32GammaLen = std::min(isp.i32GammaLen, static_cast<int32_t>(n));
    } else {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "fail to get gamma from vendor tag!");
        if (isp.pGammaX != nullptr) {
            // Using X as Y gives an identity curve, so the engine still gets a usable pair. The
            // whole array is copied, whatever the length, and pGammaX is set only when X values
            // were read, so it serves as the test for having any.
            std::memcpy(g.gammaY, g.gammaX, sizeof(g.gammaY));
            isp.pGammaY = g.gammaY;
        } else {
            DIZ_LOGI(ALGO_SUPER_NIGHT, "TAG SUPER_NIGHT_GAMMA_Y is null");
        }
    }
    // The frame's matrix is taken first and the tuning is looked at afterwards, so a valid tuning
    // matrix overwrites it in the same array. Changing the order would let the frame win.
    if (const void* p = m0.named("com.tavro.custom.ccm.sync.result", 9)) {
        std::memcpy(g.ccm, p, sizeof(g.ccm));
        isp.pCCM = g.ccm;
        for (int i = 0; i < 9; ++i) DIZ_LOGI(ALGO_SUPER_NIGHT, "get CCM[%d]: %f", i, static_cast<double>(g.ccm[i]));
    } else {
        DIZ_LOGI(ALGO_SUPER_NIGHT, "get ccm is null");
    }
    // Only a full 3 x 3 matrix from the tuning replaces the frame's.
    const float* json = tfusion::jsonValues<float>("SUPER_NIGHT_CCM", sensor, &count);
    // A list of another length is logged and ignored, which leaves the frame's matrix, or the null
    // pointer, as it was.
    if (json != nullptr && count == 9) {
        std::memcpy(g.ccm, json, sizeof(g.ccm));
        isp.pCCM = g.ccm;
        for (int i = 0; i < 9; ++i)
            DIZ_LOGI(ALGO_SUPER_NIGHT, "get CCM[%d]: %f from json config", i, static_cast<double>(g.ccm[i]));
    } else if (json != nullptr) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "SUPER_NIGHT_CCM holds %u values, 9 needed: ignored", static_cast<unsigned>(count));
    } else {
        DIZ_LOGI(ALGO_SUPER_NIGHT, "TAG SUPER_NIGHT_CCM is null");
    }
}

// Floats into 16-bit table entries, truncated (held to 0 and 65535).
void toUint16(const float* v, size_t n, uint16_t* out) {
    for (size_t i = 0; i < n; ++i) {
        const float x = v[i];
        // The limits are applied before the cast because converting a float outside the range of
        // uint16_t is undefined. 70000 gives 65535, 12.9 gives 12 and -3 gives 0. A NaN fails both
        // comparisons and also ends as 0.
        out[i] = static_cast<uint16_t>(x >= 65535.0f ? 65535.0f : (x > 0.0f ? x : 0.0f));
    }
}

// The IPE gamma tables: X from the tuning; Y from the last frame's tag, then the tuning's
// (portrait when the capture has faces) over its first entries.
void readIpeGamma(AlgoProcessData* data, const char* sensor, bool faces, State& s) {
    // Both tables live in the shared state across captures. Clearing them makes entries that no
    // source supplies read as 0 instead of keeping an earlier capture's values.
    std::memset(s.ipeGammaX, 0, sizeof(s.ipeGammaX));
    std::memset(s.ipeGammaY, 0, sizeof(s.ipeGammaY));
    size_t n = 0;
    if (const float* x = tfusion::jsonValues<float>("TURBO_RAW_IPE_GAMMAX", sensor, &n)) {
        toUint16(x, std::min<size_t>(n, kGammaValues), s.ipeGammaX);
    } else {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "TAG TURBO_RAW_IPE_GAMMAX is null");
    }
    // The clamp keeps the index inside the buffer array even for an odd frame count: 6 frames give
    // index 5, and a count of 0 gives index 0. It reads s.para.frameNum, so that must be set
    // before this function is called.
    const int last = std::clamp(s.para.frameNum, 1, AlgoProcessData::kMaxBuffers) - 1;
    size_t count = 0;
    if (const void* p = frameMeta(data, last).named("com.tavro.ipe.gamma.info", 1, &count)) {
        const auto* v = static_cast<const float*>(p);
        // The log prints entry 50 as a sample, so the count is tested first: a shorter tag prints
        // 0 and is not read past its end.
        DIZ_LOGI(ALGO_SUPER_NIGHT, "prepareParaInfo get gamma: %f", count > 50 ? double(v[50]) : 0.0);
        toUint16(v, std::min<size_t>(count, kGammaValues), s.ipeGammaY);
    }
    if (const float* y = tfusion::jsonValues<float>(faces ? "TURBO_RAW_IPE_GAMMAY_PORTRAIT" : "TURBO_RAW_IPE_GAMMAY",
                                                    sensor, &n)) {
        // This writes over what the tag supplied, entry by entry. A tuning list of 100 values
        // replaces entries 0 to 99 and leaves the tag's values from entry 100 on.
        toUint16(y, std::min<size_t>(n, kGammaValues), s.ipeGammaY);
    } else {
        DIZ_LOGI(ALGO_SUPER_NIGHT, "TAG TURBO_RAW_IPE_GAMMAY is null");
    }
}

}  // namespace

// Gathers the capture parameters into the shared state, mostly from frame 0's metadata and the
// per-sensor tuning. It must run before getEv0RawInfoMetaData, which takes the format, levels and
// black level switch from here. It returns -1 when metadata is missing or the face array is
// refused, 0 when there is no face record or no face, and otherwise the result of the face reader.
int prepareFrontParaInfo(AlgoProcessData* data) {
    State& s = state();
    FrontParaInfo& g = s.para;
    const HdrMetaSource m0 = frameMeta(data, 0);
    if (m0.meta == nullptr || data->staticMetadata == nullptr) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "metaAddr _%p staticMetadata:%p, meta is NULL, return", static_cast<void*>(m0.meta),
                 static_cast<void*>(data->staticMetadata));
        return -1;
    }
    int32_t cameraId = 0;
    // Nothing is logged without the size tag; a width below 1 logs as generation 1 does.
    frontnight::readRunSize(data, m0, &g.width, &g.height, &g.pitch, &cameraId, nullptr);
    // The name is the key for the tuning lookups below, so a frame without the tag is tuned as
    // this default sensor.
    char sensor[128] = "s5kgh1";
    if (hdrReadText(m0, "com.tavro.SensorName", sensor, sizeof(sensor))) {
        DIZ_LOGI(ALGO_SUPER_NIGHT, "sensorName_const = %s", sensor);
    } else {
        DIZ_LOGI(ALGO_SUPER_NIGHT, "getAiNightAlgoMetaData SensorName is null");
    }
    // Clears the table pointers and the gamma length, so that those of an earlier capture cannot
    // pass for values read now. It has to come before readGammaAndCcm, which sets just the ones it
    // finds.
    s.isp = FrontNightIspParams{};
    readGammaAndCcm(m0, sensor, s);
    if (hdrReadFirst(m0, "com.tavro.pf.colortemperature", g.cct))
        DIZ_LOGI(ALGO_SUPER_NIGHT, "get cct: %d", g.cct);
    else
        DIZ_LOGI(ALGO_SUPER_NIGHT, "get com.tavro.pf.colortemperature is null");
    if (const void* p = m0.standard(ANDROID_JPEG_ORIENTATION)) {
        std::memcpy(&g.orientation, p, sizeof(g.orientation));
        DIZ_LOGI(ALGO_SUPER_NIGHT, "get device  orientation:%d ", g.orientation);
    } else {
        DIZ_LOGI(ALGO_SUPER_NIGHT, "get device  orientation is null!");
    }
    // frontNightPrepare compares this name with the text "null" to decide whether a name or a null
    // pointer goes to the engine.
    frontnight::readSkelName(g.skelName, sizeof(g.skelName));
    bool found = false;
    g.cameraMode = sensorInt("NIGHT_SCENE_CAMERA_MODE_V7", sensor, 0, &found);
    if (!found) DIZ_LOGW(ALGO_SUPER_NIGHT, "sensor %s : camera mode not config !!!", sensor);
    // Read ahead of the bright and black levels because their defaults depend on it: with this
    // switch on, an unset bright level is 4095 instead of 1023, and an unset black level is the
    // forced one instead of 64.
    s.pureRawLsc = sensorInt("NIGHT_AI_PURERAW_ENABLE_LSC_V7", sensor, 0, &found);
    if (!found) DIZ_LOGI(ALGO_SUPER_NIGHT, "sensor %s : pureraw enable not config, use default set: disable", sensor);
    g.brightLevel = sensorInt("SENSOR_BRIGHT_LEVEL", sensor, s.pureRawLsc != 0 ? 4095 : 1023, &found);
    if (!found) DIZ_LOGI(ALGO_SUPER_NIGHT, "sensor %s : SENSOR_BRIGHT_LEVEL not config !!!", sensor);
    s.dynamicObEnable = sensorInt("SENSOR_BLACK_LEVEL_ISDYNAMIC", sensor, 1, &found);
    if (!found)
        DIZ_LOGI(ALGO_SUPER_NIGHT, "sensor %s : SENSOR_BLACK_LEVEL_V7 is DynamicObEnable From The HAL !!!", sensor);
    // The forced level is looked up with an empty sensor name and stored only when the key exists.
    // It has to be read before the static black level, which may use it as its default.
    int32_t forced = 0;
    if (hdrJsonFirstInt("com.tavro.blackLevel.force", "", forced)) {
        s.forcedBlackLevel = forced;
        DIZ_LOGI(ALGO_SUPER_NIGHT, "get blackLevel: %d", forced);
    }
    g.staticBlackLevel = sensorInt("SENSOR_BLACK_LEVEL_V7", sensor, s.pureRawLsc != 0 ? s.forcedBlackLevel : 64, &found);
    if (!found) DIZ_LOGI(ALGO_SUPER_NIGHT, "sensor %s : SENSOR_BLACK_LEVEL_V7 not config !!!", sensor);
    size_t dynCount = 0;
    // The switch counts as on only if it equals 1 and the levels could be read. In all other cases
    // it is set to 0, so getEv0RawInfoMetaData can test it for non-zero and rely on dynamicBlack
    // being filled for this capture.
    if (s.dynamicObEnable == 1 && tfusion::readDynamicBlackLevel(m0.meta, s.dynamicBlack, &dynCount)) {
        DIZ_LOGI(ALGO_SUPER_NIGHT, "frontNight dynamicBlackLevel is %f, %f, %f, %f, count is %u, gDynamicObEnable is %d",
                 double(s.dynamicBlack[0]), double(s.dynamicBlack[1]), double(s.dynamicBlack[2]),
                 double(s.dynamicBlack[3]), static_cast<unsigned>(dynCount), s.dynamicObEnable);
    } else {
        s.dynamicObEnable = 0;
    }
    int32_t bayer = 0;
    const bool present = hdrJsonFirstInt("NIGHT_SCENE_SENSOR_BAYER_PATTERN", sensor, bayer);
    if (!present) DIZ_LOGW(ALGO_SUPER_NIGHT, "sensor %s : bayer pattern not config !!!", sensor);
    // The code from the tuning is the starting point, and present is passed along so that an
    // absent key can be told from a configured 0. The colour filter tag below may replace it.
    g.srcFormat = fnv3::bayerCode(present, bayer);
    int32_t fromScf = 0;
    // The static metadata decides the pattern only for sensors whose tuning sets this key to 1.
    if (hdrJsonFirstInt("SUPERNINGT_USEPATTEN_FROM_SCF", sensor, fromScf) && fromScf == 1) {
        void* p = nullptr;
        size_t n = 0;
        if (DIZMetadata::getMetadata(data->staticMetadata, ANDROID_SENSOR_INFO_COLOR_FILTER_ARRANGEMENT, &p, &n) == 0 &&
            p != nullptr && n > 0) {
            const uint8_t cfa = *static_cast<const uint8_t*>(p);
            // The platform's four Bayer arrangements are numbered 0 to 3 and map to consecutive
            // codes: 0 (RGGB) gives 3345 and 3 (BGGR) gives 3348. Larger values are not Bayer
            // orders and leave the tuning's format in place.
            if (cfa <= 3) g.srcFormat = 3345 + cfa;
            DIZ_LOGI(ALGO_SUPER_NIGHT, "color filter arrangement: %d, src_format: 0x%x", cfa, g.srcFormat);
        } else {
            DIZ_LOGE(ALGO_SUPER_NIGHT, "can't find tag: ANDROID_SENSOR_INFO_COLOR_FILTER_ARRANGEMENT");
        }
    }
    DIZ_LOGI(ALGO_SUPER_NIGHT, "camera id : %d, camera mode : %d, src format : %d", 0, g.cameraMode, g.srcFormat);
    g.frameNum = data->frameNum;
    g.sceneMode = 3;
    g.cameraState = 2;
    DIZ_LOGI(ALGO_SUPER_NIGHT,
             "setGlobalInputParams, inputNum:%d, srcWidth:%d srcHeight:%d, cameraMode:%d, camera_state:%d sceneMode:%d",
             g.frameNum, g.width, g.height, g.cameraMode, g.cameraState, g.sceneMode);
    // The EV list is needed here to find the brightest frame, and again later by evAt, the choice
    // of fall-back frame and the parameter text.
    if (data->pParamsHolder != nullptr) data->pParamsHolder->getArray<int>("input_ev_list:", s.rawInfo.i32EV, kEvs);
    const int evCount = std::clamp(g.frameNum, 0, kEvs);
    // Faces are read from the metadata of the frame with the highest EV, not from frame 0. The
    // clamp keeps the search inside the kEvs entries of the list.
    const int maxEvIndex = frontnight::brightestEv(s.rawInfo.i32EV, evCount);
    g.inputMode = 0;
    // The rectangles are released before the struct is reset. The other way round, the reset would
    // wipe the pointers that the release needs.
    supernight::releaseFaceRects(&s.faces);
    s.faces = FrontNightFaceInfo{};
    // A tag shorter than the platform record counts as absent; at most the record's face slots.
    const void* block = frameMeta(data, maxEvIndex).named("com.tavro.PlatformFaceROIInfoDIZ", sizeof(PlatformFaceROIInfo));
    // The face count is signed: a negative one reports no face.
    int32_t faceCount = 0;
    // The field is copied out byte by byte at its offset, so the tag's data needs no particular
    // alignment. Without a record the count remains 0.
    if (block != nullptr)
        std::memcpy(&faceCount, static_cast<const uint8_t*>(block) + offsetof(PlatformFaceROIInfo, faceNum), sizeof(faceCount));
    // Called this late because it needs both the face count, which selects the portrait table, and
    // s.para.frameNum. It also has to come before the returns below, so that captures without
    // faces get their tables too.
    readIpeGamma(data, sensor, faceCount > 0, s);
    if (block == nullptr) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "com.tavro.PlatformFaceROIInfoDIZ is null");
        return 0;
    }
    DIZ_LOGI(ALGO_SUPER_NIGHT, "front night %p %d ", block, static_cast<int>(sizeof(PlatformFaceROIInfo)));
    if (faceCount == 0) {
        // No face: the count and the rotation, no rectangles.
        DIZ_LOGI(ALGO_SUPER_NIGHT, "front night face_num _%d", faceCount);
        std::memcpy(&s.faces.i32Orientation, static_cast<const uint8_t*>(block) + offsetof(PlatformFaceROIInfo, orientation),
                    sizeof(s.faces.i32Orientation));
        return 0;
    }
    // Checked before the rectangles are read, so a refused record ends the preparation with -1 and
    // no rectangles are taken from it.
    if (frontnight::faceArrayRefused(block)) return -1;
    return supernight::readFaceRectsSignedColons(diztag::ALGO_SUPER_NIGHT, "front night", block, g.width, g.height,
                                                 PlatformFaceROIInfo::kFaceSlots, &s.faces);
}

// Fills the parts of the shared raw record that are the same for all frames, using frame 0.
// getRawInfoMetaData later changes only gains, lux index and shutter in the same record, so this
// runs once before the frames are handed over.
void getEv0RawInfoMetaData(AlgoProcessData* data) {
    State& s = state();
    const FrontParaInfo& g = s.para;
    _tag_ARC_TFRPSN_RawInfo& raw = s.rawInfo;
    const HdrMetaSource m0 = frameMeta(data, 0);
    raw.i32RawFormat = g.srcFormat;
    for (int k = 0; k < 4; ++k) {
        raw.i32BrightLevel[k] = g.brightLevel;
        DIZ_LOGI(ALGO_SUPER_NIGHT, "get i32BrightLevel[%d]: %d", k, raw.i32BrightLevel[k]);
    }
    if (s.dynamicObEnable != 0) {
        for (int k = 0; k < 4; ++k) {
            // The dynamic levels are floats and the record holds 32-bit integers, so the
            // conversion saturates where a plain cast of a huge value would be undefined.
            raw.i32BlackLevel[k] = dizcommon::saturatedInt32(s.dynamicBlack[k]);
            DIZ_LOGI(ALGO_SUPER_NIGHT, "DynamicOb get blacklevel[%d]: %d", k, raw.i32BlackLevel[k]);
        }
    } else {
        char sensor[128] = "imx709";
        if (!hdrReadText(m0, "com.tavro.SensorName", sensor, sizeof(sensor)))
            DIZ_LOGI(ALGO_SUPER_NIGHT, "getAiNightAlgoMetaData SensorName is null");
        float sensorGain = 1.0f;
        // The platform sensitivity is asked for only when the vendor gain is absent. If both fail,
        // the gain is put back to 1, whatever the failed reads left in it.
        if (!hdrReadFirst(m0, "com.tavro.rawhdr.sensor.gain", sensorGain) && !frontnight::readSensitivity(m0, &sensorGain)) {
            sensorGain = 1.0f;
            DIZ_LOGE(ALGO_SUPER_NIGHT, "getRawInfoMetaData  ANDROID_SENSOR_SENSITIVITY null");
        }
        DIZ_LOGI(ALGO_SUPER_NIGHT, "get sensor gain: %f", static_cast<double>(sensorGain));
        float ispGain = 1.0f;
        if (!hdrReadFirst(m0, "com.tavro.rawhdr.isp.digital.gain", ispGain)) {
            if (const void* p = m0.standard(ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST)) {
                int32_t boost = 0;
                std::memcpy(&boost, p, sizeof(boost));
                // The platform expresses this boost in hundredths, so 100 means a gain of 1 and
                // 250 gives 2.5.
                ispGain = static_cast<float>(boost) / 100.0f;
            } else {
                DIZ_LOGE(ALGO_SUPER_NIGHT, "prepareInputInfo ISP digital gain is null, use default value");
            }
        }
        DIZ_LOGI(ALGO_SUPER_NIGHT, "get fISPGain: %f", static_cast<double>(ispGain));
        // A total gain of 1 corresponds to ISO 100: a sensor gain of 4 with an ISP gain of 2 gives
        // 800. The product is formed in double and saturated, so extreme gains cannot overflow the
        // integer.
        const int32_t iso = dizcommon::saturatedInt32(static_cast<double>(sensorGain) * ispGain * 100.0);
        size_t count = 0;
        // Only the number of values matters here, so the returned pointer is dropped. An even,
        // non-zero count selects the ISO-dependent table; an empty or odd list falls back to the
        // static level for all four channels.
        tfusion::jsonValues<int32_t>("SUPER_NIGHT_OB_OFFSET", sensor, &count);
        if (count > 0 && count % 2 == 0) {
            // Logs each level it takes.
            tfusion::obOffsetLevel(diztag::ALGO_SUPER_NIGHT, "SUPER_NIGHT_OB_OFFSET", sensor, iso, 1024, s.obTable,
                                   raw.i32BlackLevel);
        } else {
            for (int k = 0; k < 4; ++k) {
                raw.i32BlackLevel[k] = g.staticBlackLevel;
                DIZ_LOGI(ALGO_SUPER_NIGHT, "get blacklevel[%d]: %d", k, raw.i32BlackLevel[k]);
            }
        }
    }
    raw.bEnableLSC = s.pureRawLsc;
    DIZ_LOGI(ALGO_SUPER_NIGHT, "bEnableLSC:%ld", static_cast<long>(raw.bEnableLSC));
    camera_metadata_ro_entry_t entry{};
    // The first lookup tells whether the tag can be used; the second supplies the entry itself,
    // whose count is needed to split the map into channels.
    if (m0.standard(ANDROID_STATISTICS_LENS_SHADING_MAP) != nullptr &&
        find_camera_metadata_ro_entry(m0.meta, ANDROID_STATISTICS_LENS_SHADING_MAP, &entry) == 0) {
        DIZ_LOGI(ALGO_SUPER_NIGHT, "ANDROID_STATISTICS_LENS_SHADING_MAP count: %d", static_cast<int>(entry.count));
        // A map past 4 x 1024 values is cut to what the tables hold.
        const int n = tfusion::fillShading(entry.data.f, entry.count, raw.fLscTable);
        if (entry.count / 4 > static_cast<size_t>(tfusion::kShadingEntries))
            DIZ_LOGE(ALGO_SUPER_NIGHT, "lens shading map of %d values cut to %d per channel", static_cast<int>(entry.count),
                     n);
        for (int c = 0; c < 4; ++c) {
            raw.i32LSChannelLength[c] = n;
            DIZ_LOGI(ALGO_SUPER_NIGHT, "i32LSChannelLength[%d]:%d", c, n);
        }
        // The map is treated as rows of 17 entries. 221 entries per channel give 13 rows exactly;
        // 225 also give 13, and since 13 x 17 is 221 the remainder is logged.
        s.lscRows = n / 17;
        if (n != s.lscRows * 17)
            DIZ_LOGE(ALGO_SUPER_NIGHT, "the length of each row is not integral multiple of column!");
    }
    if (const void* gains = m0.standard(ANDROID_COLOR_CORRECTION_GAINS, 4)) {
        float rggb[4];
        std::memcpy(rggb, gains, sizeof(rggb));
        // The platform lists the gains as red, two greens and blue, while the record wants them
        // arranged for its Bayer format. i32RawFormat must therefore be set already, as it is at
        // the top of this function.
        tfusion::orderGains(raw.i32RawFormat, rggb, raw.fWBGain);
        for (int k = 0; k < 4; ++k) DIZ_LOGI(ALGO_SUPER_NIGHT, "get tavro WBGain[%d]: %f", k, double(raw.fWBGain[k]));
    } else {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "roiAdjustRatio is null");
    }
    raw.fADRCGain = 1.0f;
    DIZ_LOGI(ALGO_SUPER_NIGHT, "get tavro fADRCGain: %f", double(raw.fADRCGain));
    raw.i32ExpIndex = 100;
}

// Updates the fields that differ between frames, in the record it is given. handFrames calls it
// before each frame goes to the engine, and the fall-back calls it once more for the frame it
// corrects.
void getRawInfoMetaData(AlgoProcessData* data, _tag_ARC_TFRPSN_RawInfo* raw, int frameIndex) {
    const HdrMetaSource mi = frameMeta(data, frameIndex);
    frontnight::readFrameGains(mi, &raw->fSensorGain, &raw->fISPGain, &raw->i32LuxIndex);
    if (const void* p = mi.standard(ANDROID_SENSOR_EXPOSURE_TIME)) {
        int64_t ns = 0;
        std::memcpy(&ns, p, sizeof(ns));
        // Platform 2 gets the exposure time in nanoseconds, the others in whole milliseconds. The
        // division is on integers, so 33333333 ns becomes 33.
        raw->iShutter = getPlatform() == 2 ? static_cast<float>(ns) : static_cast<float>(ns / 1000000);
        DIZ_LOGI(ALGO_SUPER_NIGHT, "get tavro iShutter: %f", double(raw->iShutter));
    } else {
        DIZ_LOGI(ALGO_SUPER_NIGHT, "rawhdr.sensor.exposure.time is null");
    }
}

// Writes the parameters of one frame as text. It prints the shared raw record, so it has to run
// after getRawInfoMetaData has loaded this frame's values. The stamp and size are the same for all
// frames of a capture, so they share one file name: the header goes with frame 0 and the tables
// with the last frame.
void saveParametes(int frameIndex, const char* stamp) {
    const State& s = state();
    const FrontParaInfo& g = s.para;
    const _tag_ARC_TFRPSN_RawInfo& raw = s.rawInfo;
    char name[256];
    std::snprintf(name, sizeof(name), "%sturbonight/%s_%dx%d_PSN.txt", DIZDump::getDumpPath().c_str(), stamp, g.width,
                  g.height);
    frontnight::ParamText text(name);
    if (!text.open()) return;
    if (frameIndex == 0) text.header(s.lib != nullptr && s.lib->getVersion != nullptr ? s.lib->getVersion() : nullptr);
    // A frame past the EV list is written with EV 0, the same value evAt gives the engine for it.
    text.gains(frameIndex, raw.i32RawFormat, raw.fWBGain, raw.fSensorGain, raw.fISPGain,
               frameIndex < kEvs ? raw.i32EV[frameIndex] : 0);
    if (s.isp.pCCM != nullptr) {
        std::string line = "CCM:";
        for (int i = 0; i < 9; ++i) {
            char one[48];
            // The comma goes in front of each value but the first, so the line reads
            // "CCM:1.000000,0.000000" and so on without a trailing comma.
            std::snprintf(one, sizeof(one), "%s%f", i ? "," : "", double(s.isp.pCCM[i]));
            line += one;
        }
        text.put("%s\n", line.c_str());
    }
    text.put("shutter:%f\nluxIndex:%d\nexpIndex:%d\n", double(raw.iShutter), raw.i32LuxIndex, raw.i32ExpIndex);
    for (int k = 0; k < 4; ++k) text.put("blackLevel[%d]:%d\n", k, raw.i32BlackLevel[k]);
    text.put("adrc_gain:%f\n", double(raw.fADRCGain));
    text.put("scene_mode:%d\ncamera_state:%d\ncamera_mode:%d\nraw_format:%d\ninput_mode:%d\n", g.sceneMode,
             g.cameraState, g.cameraMode, raw.i32RawFormat, g.inputMode);
    text.put("device_orientation:%d\n", g.orientation);
    text.faces(s.faces);
    text.lsc(raw.bEnableLSC, s.lscRows, raw.fLscTable);
    // The gamma tables, colour temperature and reference index belong to the whole capture, so
    // they are written once, after the last frame's values.
    if (frameIndex == g.frameNum - 1) {
        text.put("gamma_table_len:%d\n", s.isp.i32GammaLen);
        // The pairs hold pointers to the arrays, not copies. 256 entries are printed whatever
        // gamma_table_len says, so entries past that length are not part of the curve in use.
        for (const auto& [label, table] : {std::pair{"gamma_table_x=", g.gammaX}, std::pair{"gamma_table_y=", g.gammaY}}) {
            text.put("%s", label);
            for (int i = 0; i < 256; ++i) text.put("%s%f ", i ? "," : "", double(table[i]));
            text.put("\n");
        }
        for (const auto& [label, table] : {std::pair{"ipe_gamma_table_x=", s.ipeGammaX}, std::pair{"ipe_gamma_table_y=", s.ipeGammaY}}) {
            text.put("%s", label);
            for (int i = 0; i < kGammaValues; ++i) text.put("%s%d ", i ? "," : "", table[i]);
            text.put("\n");
        }
        text.put("CCT:%d\n", g.cct);
        text.put("BaseFrameIndex:%d\n", s.refFrameIndex);
    }
}

}  // namespace fnv7
}  // namespace android
