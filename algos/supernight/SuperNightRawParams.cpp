// Third and sixth super night generations: capture parameters, faces, the per-frame raw
// information with black levels and lens-shading tables, and the text dump of the engine
// arguments.
#include <cutils/properties.h>
#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "DIZAlgoBaseParams.h"
#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "dizcommon/DIZSaturate.h"
#include "glue/DIZGlueCommon.h"
#include "hdr/VimoHdrMeta.h"
#include "hdr/VimoHdrSupport.h"
#include "supernight/SuperNightRaw.h"
#include "supernight/SuperNightRawKeys.h"
#include "supernight/TurboFusionEngine.h"

namespace android {
namespace snraw {

namespace {

// An index outside the logicMeta slots gives a source whose meta is null instead of a read past
// the array; prepareParaInfo tests for that null and returns early.
HdrMetaSource frameMeta(AlgoProcessData* data, int index) {
    HdrMetaSource src(nullptr);
    src.meta = index >= 0 && index < AlgoProcessData::kMaxBuffers ? data->logicMeta[index] : nullptr;
    src.tags = data->vendorTagMap;
    return src;
}

// Clamps to a usable slot: a frameNum of 0 or below gives 0 and one above kMaxBuffers gives the
// last slot, so shadingTables can index logicMeta with the result without a check of its own.
int lastFrame(int frameNum) { return std::max(std::min(frameNum, AlgoProcessData::kMaxBuffers) - 1, 0); }

// The sensor name of a frame, fallback when absent.
void sensorName(const HdrMetaSource& m, const char* fallback, char (&out)[128]) {
    std::snprintf(out, sizeof(out), "%s", fallback);
    hdrReadText(m, "com.tavro.SensorName", out, sizeof(out));
}

bool textDumpOn() {
    if (DIZDump::isDumpPropEnable()) return true;
    char value[PROPERTY_VALUE_MAX] = {};
    // property_get returns the length of the value, so an unset property with its empty default
    // gives 0 and leaves the dump off. The gate is tested first, so the property is not read while
    // the gate is closed.
    return g_PropEnableFlag && property_get("persist.vendor.tavro.rawhdr.dump", value, "") > 0 && std::atoi(value) == 1;
}

// A file of lines each cut to a 256-byte line buffer.
class DumpFile {
public:
    explicit DumpFile(FILE* f) : f_(f) {}
    ~DumpFile() {
        if (f_ != nullptr) std::fclose(f_);
    }
    // The format attribute counts the hidden this pointer as argument 1, hence 2 for the format
    // string and 3 for the first value.
    __attribute__((format(printf, 2, 3))) void put(const char* fmt, ...) {
        char line[256];
        va_list args;
        va_start(args, fmt);
        const int n = std::vsnprintf(line, sizeof(line), fmt, args);
        va_end(args);
        // vsnprintf returns the length the whole text would have had, not what was stored. A text
        // of 300 characters gives n = 300, and the minimum writes the 255 that are in the buffer,
        // without the terminator.
        if (n > 0) std::fwrite(line, 1, std::min(static_cast<size_t>(n), sizeof(line) - 1), f_);
    }

private:
    FILE* f_;
};

void textDump(State& s, int frameIndex, bool last) {
    const GlobalParams& g = s.global;
    const _tag_ARC_SN_RawInfoV3& r = s.frameRawInfo;
    char stamp[128] = {};
    getFormatTime(stamp, sizeof(stamp));
    char name[512];
    std::snprintf(name, sizeof(name), "%srawhdr/%s_%dx%d_SN.txt", DIZDump::getDumpPath().c_str(), stamp, g.width, g.height);
    FILE* f = dizfs::fopen(name, "a+");
    if (f == nullptr) {
        DIZ_LOGE_TAG(snTag(s), "open file fail :%s", name);
        return;
    }
    DumpFile out(f);
    if (frameIndex == 0) {
        if (s.lib != nullptr && s.lib->getVersion != nullptr) {
            // The SE text opens the version line on a line of its own.
            if (const void* record = s.lib->getVersion()) {
                if (s.generation == kSeGeneration)
                    out.put("\nSN Version:%s\n", hdrVersionText(record));
                else
                    out.put("SN Version:%s\n", hdrVersionText(record));
            }
        }
        out.put("ArcsoftArgs SuperNight Algorithm\n");
    }
    // Finds the red and blue positions by sending the numbers 0 to 3 through orderGains in place
    // of gains: the slot where 0 lands is red, the slot where 3 lands is blue. An order of {1, 0,
    // 3, 2} would give red = 1 and blue = 2, so the Bayer layout need not be known here.
    int red = 0, blue = 3;
    const float probe[4] = {0, 1, 2, 3};
    float ordered[4];
    tfusion::orderGains(r.i32RawFormat, probe, ordered);
    for (int k = 0; k < 4; ++k) {
        if (ordered[k] == 0) red = k;
        if (ordered[k] == 3) blue = k;
    }
    const float total = r.fSensorGain * r.fISPGain;
    out.put("\n[InputFrameIndex:%d]\n", frameIndex);
    out.put("redGain:%f\nblueGain:%f\n", static_cast<double>(r.fWBGain[red]), static_cast<double>(r.fWBGain[blue]));
    out.put("totalGain:%f\nsensorGain:%f\nispGain:%f\n", static_cast<double>(total), static_cast<double>(r.fSensorGain),
            static_cast<double>(r.fISPGain));
    out.put("EV[%d]:%d\n", frameIndex, frameIndex < kMaxEngineFrames ? r.i32EV[frameIndex] : 0);
    // ISO is the total gain times 100, so a sensor gain of 4.0 with an ISP gain of 2.0 prints 800.
    out.put("ISO:%d\n", dizcommon::saturatedInt32(static_cast<double>(total) * 100.0));
    out.put("bFlashUsed:0\n");
    out.put("shutter:%f\nluxIndex:%d\nexpIndex:%d\n", static_cast<double>(r.iShutter), r.i32LuxIndex, r.i32ExpIndex);
    out.put("blackLevel[0]:%d\nblackLevel[1]:%d\nblackLevel[2]:%d\nblackLevel[3]:%d\n", r.i32BlackLevel[0], r.i32BlackLevel[1],
            r.i32BlackLevel[2], r.i32BlackLevel[3]);
    out.put("adrc_gain:%f\nscene_mode:%d\ncamera_state:%d\ncamera_mode:%d\n", static_cast<double>(r.fADRCGain), g.sceneMode,
            g.cameraState, g.cameraMode);
    out.put("raw_format:%d\n", r.i32RawFormat);
    if (s.generation == 6) out.put("device_orientation:%d\n", s.deviceOrientation);
    out.put("face_cnt:%d\n", s.faceInfo.i32FaceNum);
    for (int k = 0; k < s.faceInfo.i32FaceNum && s.faceInfo.pFaceRects != nullptr; ++k) {
        const SNFaceRect& fr = s.faceInfo.pFaceRects[k];
        out.put("left:%d\ntop:%d\nright:%d\nbottom:%d\nrotation:%d\n", fr.left, fr.top, fr.right, fr.bottom,
                s.faceInfo.i32Orientation);
    }
    if (!last) return;
    const _tag_ARC_SN_RawInfoV3& c = s.rawInfo;
    out.put("bEnableLSC:%ld\nnLscChannelLength:%d\nlsc_width:%d\nlsc_height:%d\n\n", static_cast<long>(c.bEnableLSC),
            17 * s.lscRows, 17, s.lscRows);
    static const char* kHeadings[4] = {" =======LSC Table R=======\n", " =======LSC Table Gr=======\n",
                                       " =======LSC Table Gb=======\n", " =======LSC Table B=======\n"};
    // Limits the rows to those a channel's table holds in full, so row * 17 + col stays inside it;
    // 1024 entries give at most 60 rows.
    const int rows = std::min(s.lscRows, tfusion::kShadingEntries / 17);
    for (int t = 0; t < 4; ++t) {
        out.put("%s", kHeadings[t]);
        for (int row = 0; row < rows; ++row) {
            // The seventeen values of a row in one 512-byte line, cut there.
            char line[512];
            size_t used = 0;
            // snprintf also returns the uncut length, so used is held at 511 at most and the
            // remaining size passed to the next call cannot wrap below zero. The loop ends once
            // there is room for the terminator alone.
            for (int col = 0; col < 17 && used + 1 < sizeof(line); ++col) {
                const int n = std::snprintf(line + used, sizeof(line) - used, "%f, ",
                                            static_cast<double>(c.fLscTable[t][row * 17 + col]));
                if (n < 0) break;
                used = std::min(used + static_cast<size_t>(n), sizeof(line) - 1);
            }
            // Written straight to f because put would cut the row at 255 characters. DumpFile
            // writes to the same stream, so the lines keep their order, and it closes f when the
            // function returns.
            std::fwrite(line, 1, used, f);
            std::fputs("\n", f);
        }
    }
}

void readFaces(State& s, AlgoProcessData* data, int faceFrame) {
    const void* block =
        frameMeta(data, faceFrame).named("com.tavro.PlatformFaceROIInfoDIZ", sizeof(PlatformFaceROIInfo));
    // The state outlives a capture, so without this release the rectangles of an earlier capture
    // would pass for faces of this one.
    if (block == nullptr) {
        DIZ_LOGE_TAG(snTag(s), "com.tavro.PlatformFaceROIInfoDIZ is null");
        supernight::releaseFaceRects(&s.faceInfo);
        return;
    }
    // The sixth generation keeps every face the record holds; the third and SE at most ten. The SE
    // engine reads the count signed, so a count with its top bit set is no face.
    const int cap = s.generation == 6 ? 1 << 20 : kMaxFacesV3;
    if (s.generation == kSeGeneration)
        supernight::readFaceRectsSigned(block, s.global.width, s.global.height, cap, &s.faceInfo);
    else
        supernight::readFaceRects(block, s.global.width, s.global.height, cap, &s.faceInfo);
}

void readOrientation(State& s, AlgoProcessData* data, int faceFrame) {
    int32_t value = 0;
    const bool present = hdrReadFirst(frameMeta(data, faceFrame), "com.tavro.preview.orientation", value);
    if (present) {
        DIZ_LOGI_TAG(snTag(s), "orientation: %d", value);
    } else {
        DIZ_LOGE_TAG(snTag(s), "get com.tavro.preview.orientation null");
    }
    s.deviceOrientation = engineOrientation(present, value);
}

// The common values of a capture (or a frame's own, over them): gains, lux and exposure.
void frameValues(State& s, const HdrMetaSource& m, _tag_ARC_SN_RawInfoV3& raw, bool keepBoost) {
    const char* who = s.generation == kSeGeneration ? "SNSEprepareInputInfo" : "prepareInputInfo";
    // A value missing from the metadata leaves the field of raw as it was. When prepareInputInfo
    // calls this on a copy of the common record, a frame without its own sensor gain, lux or
    // exposure time therefore inherits the common one. The ISP gain is the exception and falls
    // back to 1.0.
    const tfusion::FrameValues v = tfusion::readFrameValues(m);
    if (v.hasSensorGain) {
        raw.fSensorGain = v.sensorGain;
    } else {
        DIZ_LOGE_TAG(snTag(s), "%s  ANDROID_SENSOR_SENSITIVITY null", who);
    }
    if (v.hasIspGain) {
        raw.fISPGain = v.ispGain;
        // keepBoost is true just for the frame at data->metaIndex, so the boost saved for the
        // write-back is the base frame's and not that of whichever frame came last.
        if (v.ispFromBoost && keepBoost) s.savedBoost = v.boost;
    } else {
        raw.fISPGain = 1.0f;
        DIZ_LOGE_TAG(snTag(s), "%s ISP digital gain is null, use default value", who);
    }
    if (v.hasLux) raw.i32LuxIndex = v.lux;
    if (v.hasShutter) {
        raw.iShutter = v.shutterMs;
    } else {
        DIZ_LOGI_TAG(snTag(s), "rawhdr.sensor.exposure.time is null");
    }
}

}  // namespace

// The value is an index into the table: 1 gives 3340 and 4 gives 3347. Values 0 to 3, an absent
// key and an unknown value all end in a code that narrowCode accepts, so they also select its
// white level and black level rules.
int32_t bayerCode(bool present, int32_t value) {
    if (!present) return 3337;
    static const int32_t kCodes[8] = {3337, 3340, 3338, 3339, 3347, 3346, 3345, 3348};
    return value >= 0 && value < 8 ? kCodes[value] : 3339;
}

// This one range decides several things together: white level 1023 instead of 4095, a static black
// level of 64 instead of a base of 256, and the factor 16 on dynamic levels where the generation
// applies it. A new code has to fit all of them.
bool narrowCode(int32_t code) { return code >= 3337 && code <= 3340; }

int fallbackFrame(const int32_t* evs, int count) {
    for (int i = 0; i < count; ++i)
        if (evs[i] == 0) return i;
    // Reached when no frame has EV 0. For {10, 30, 20, 5} the choice moves from frame 0 to 1 and
    // then to 2, because 20 beats the second-largest value 10, and 5 changes nothing, so the
    // result is 2. Both maxima start at 0, so a list of negative EVs, or an empty one, gives 0.
    int32_t largest = 0, second = 0;
    int chosen = 0;
    for (int i = 0; i < count; ++i) {
        if (evs[i] > second) chosen = i;
        if (evs[i] > largest) {
            second = largest;
            largest = evs[i];
        } else if (evs[i] > second) {
            second = evs[i];
        }
    }
    return chosen;
}

// 0 and 180 change places while 90 and 270 pass through; any other value, such as 45, is treated
// like 0 and gives 180.
int32_t engineOrientation(bool present, int32_t value) {
    if (!present) return 180;
    if (value == 90 || value == 270) return value;
    return value == 180 ? 0 : 180;
}

void releaseFaces(State& s) { supernight::releaseFaceRects(&s.faceInfo); }

// Fills the capture parameters and switches that prepareInputInfo and blackLevel read later, so it
// runs before them. The order inside matters too: the sensor name selects the JSON values, the
// size must be settled before the faces are scaled to it, and the EV list must be in place before
// the face frame is picked.
void prepareParaInfo(State& s, AlgoProcessData* data) {
    GlobalParams& g = s.global;
    // Clearing first means that the early return below leaves frameNum at 0, with which
    // prepareInputInfo hands no frame to the engine.
    g = GlobalParams{};
    const HdrMetaSource m0 = frameMeta(data, 0);
    if (m0.meta == nullptr || data->staticMetadata == nullptr) {
        DIZ_LOGE_TAG(snTag(s), "metaAddr _%p staticMetadata:%p, meta is NULL, return", static_cast<void*>(m0.meta),
                 static_cast<void*>(data->staticMetadata));
        return;
    }
    // For BadSnapshot no size is delivered, so width, height and pitch stay at the zeros set above
    // unless the third generation's SENSOR_RAW_SIZE replaces them.
    switch (supernight::readRunSize(m0, data->dizInputBuff[0].imageBuffer, &g.width, &g.height, &g.pitch)) {
        case supernight::RunSize::Snapshot:
            DIZ_LOGI_TAG(snTag(s), "iWidth = %d iHeight = %d", g.width, g.height);
            break;
        case supernight::RunSize::BadSnapshot:
            DIZ_LOGE_TAG(snTag(s), "do not get right size");
            break;
        case supernight::RunSize::Buffer:
            if (s.generation == 6) {
                DIZ_LOGE_TAG(snTag(s), "get ainight.snapshot.size is null, use the size of input image");
            } else {
                DIZ_LOGE_TAG(snTag(s), "getHDRAlgoMetaData ainight.snapshot.size is null, use the size of input image");
            }
            break;
    }
    // This name, from frame 0, selects the sensor's values in the lookups of this function. The
    // black level code reads the name again from the last frame and has a different fallback.
    char sensor[128];
    sensorName(m0, "imx586", sensor);
    if (s.generation != 3 && !m0.named("com.tavro.SensorName")) {
        if (s.generation == 6) {
            DIZ_LOGE_TAG(snTag(s), "get SensorName is null");
        } else {
            DIZ_LOGI_TAG(snTag(s), "getAiNightAlgoMetaData SensorName is null");
        }
    }
    const bool se = s.generation == kSeGeneration;
    if (!se) DIZ_LOGI_TAG(snTag(s), "sensorName_const = %s", sensor);
    const char* skelKey = se ? "com.tavro.diz.params.snse.skelname" : "com.tavro.diz.params.sn.skelname";
    // The SE engine takes the whole value text (up to 4096 bytes), the others the first 127.
    if (glue::jsonText(skelKey, g.skelName, se ? sizeof(g.skelName) : 128)) {
        DIZ_LOGI_TAG(snTag(s), "skelname %s ", g.skelName);
    } else {
        std::strcpy(g.skelName, "null");
        DIZ_LOGE_TAG(snTag(s), "%s not config", skelKey);
    }
    int32_t keep = 0;
    const bool keepSet = rawInt(RawKey::IsNeedDelete, "", keep);
    s.isNeedDelete = keep != 0 ? 1 : 0;
    if (!keepSet) {
        DIZ_LOGE_TAG(snTag(s), "gIsNeedDelete not config");
    } else if (se) {
        DIZ_LOGI_TAG(snTag(s), "gIsNeedDelete %d ", s.isNeedDelete);
    }
    if (se) {
        int32_t limit = 0;
        // The limit changes only when the key is present; otherwise the state keeps its earlier
        // one, which is 8000 ms from the constructor until a key has been read.
        if (hdrJsonFirstInt("com.tavro.diz.supernightse.process.timeoutthreshold", "", limit)) {
            s.processTimeout = limit;
            DIZ_LOGI_TAG(snTag(s), "set process timeout threshold to %lld", static_cast<long long>(s.processTimeout));
        }
    }
    if (s.generation == 3) {
        size_t count = 0;
        const int32_t* raw = tfusion::jsonValues<int32_t>("SENSOR_RAW_SIZE", sensor, &count);
        // The width alone decides whether the configured size takes over; with equal widths the
        // height and pitch read before are kept.
        if (raw != nullptr && count >= 2 && raw[0] != g.width) {
            g.width = raw[0];
            g.height = raw[1];
            // A sample takes two bytes, so a width of 4000 gives a pitch of 8000. A width whose
            // double would overflow int32_t gives 0 instead.
            g.pitch = raw[0] > INT32_MAX / 2 ? 0 : raw[0] * 2;
            DIZ_LOGI_TAG(snTag(s), "reconfig by SENSOR_RAW_SIZE w %d h %d", g.width, g.height);
        }
    }
    // rawInt stores the row's default even when it returns false, so the result here chooses just
    // the log line and cameraMode is 0 for a missing key. The same holds for the other rawInt
    // reads below.
    if (!rawInt(RawKey::CameraMode, sensor, g.cameraMode))
        DIZ_LOGW_TAG(snTag(s), "sensor %s : camera mode not config !!!", sensor);
    if (rawInt(RawKey::PureRawLsc, sensor, s.enableLsc)) {
        if (s.generation == kSeGeneration) {
            DIZ_LOGW_TAG(snTag(s), "sensor %s : use pure raw", sensor);
        } else {
            DIZ_LOGI_TAG(snTag(s), "sensor %s : use pure raw", sensor);
        }
    } else {
        DIZ_LOGW_TAG(snTag(s), "sensor %s : use idle raw", sensor);
    }
    // The default is 1, so dynamic black levels are on while the key is missing, and any
    // configured value other than 1 is normalised to 0.
    if (rawInt(RawKey::DynamicBlackLevel, sensor, s.dynamicObEnable)) {
        if (s.dynamicObEnable != 1) {
            s.dynamicObEnable = 0;
            DIZ_LOGI_TAG(snTag(s), "superNight ob is fixed by json");
        }
    } else if (se) {
        DIZ_LOGI_TAG(snTag(s), "sensor %s : SENSOR_BLACK_LEVEL is DynamicObEnable From The HAL !!!", sensor);
    }
    // The levels come from frame 0 and serve the whole capture. A failed read clears the switch
    // again, so blackLevel takes its static path and does not use levels left in dynamicBlack by
    // an earlier capture.
    if (s.dynamicObEnable == 1) {
        size_t count = 0;
        if (!tfusion::readDynamicBlackLevel(m0.meta, s.dynamicBlack, &count)) {
            s.dynamicObEnable = 0;
            DIZ_LOGE_TAG(snTag(s), "superNight get android.sensor.dynamicBlackLevel error");
        }
    }
    int32_t bayer = 0;
    const bool bayerPresent = rawInt(RawKey::BayerPattern, sensor, bayer);
    if (!bayerPresent) DIZ_LOGW_TAG(snTag(s), "sensor %s : bayer pattern not config !!!", sensor);
    g.rawFormat = bayerCode(bayerPresent, bayer);
    if (!rawInt(RawKey::PhysicalId, sensor, g.cameraId))
        DIZ_LOGW_TAG(snTag(s), "sensor %s :   physical id not config !!!", sensor);
    g.frameNum = data->frameNum;
    DIZParamsHolder* holder = data->pParamsHolder;
    if (se) {
        g.sceneMode = 3;
        g.cameraState = 3;
    } else if (!rawInt(RawKey::SceneMode, sensor, g.sceneMode))
        DIZ_LOGW_TAG(snTag(s), "sensor %s : scene mode not config,use default !!!", sensor);
    // The scene from the parameter holder gives state 1 or 2 first, then the sensor's JSON key
    // replaces it when present. Swapping the two steps would let the holder win over the tuning.
    if (!se) g.cameraState = holder != nullptr && holder->get<int>("super_night_scene", 2) == 1 ? 1 : 2;
    if (!se && !hdrJsonFirstInt("NIGHT_SCENE_CAMERA_STATE", sensor, g.cameraState))
        DIZ_LOGW_TAG(snTag(s), "sensor %s : camera state not config,use default !!!", sensor);
    DIZ_LOGI_TAG(snTag(s),
             "setGlobalInputParams, input_num:%d,src_w:%d src_h:%d  camera_mode:%d camera_state:%d scene_mode:%d", g.frameNum,
             g.width, g.height, g.cameraMode, g.cameraState, g.sceneMode);
    if (holder != nullptr) holder->getArray<int>("input_ev_list:", s.rawInfo.i32EV, kMaxEngineFrames);
    // Keeps the scan below inside the EV array: a frameNum of 24 gives 20 and a negative one gives
    // 0.
    const int evCount = std::min(std::max(g.frameNum, 0), kMaxEngineFrames);
    int faceFrame = 0;
    // State 1 takes the last frame for the faces, other states the frame with the highest EV. The
    // comparison is strict, so the first of equal values wins: {0, 6, 6, -12} gives frame 1.
    if (g.cameraState == 1) {
        faceFrame = lastFrame(g.frameNum);
    } else {
        for (int i = 1; i < evCount; ++i)
            if (s.rawInfo.i32EV[i] > s.rawInfo.i32EV[faceFrame]) faceFrame = i;
    }
    DIZ_LOGI_TAG(snTag(s), "maxEvIndex:%d", faceFrame);
    if (s.generation == 6) readOrientation(s, data, faceFrame);
    readFaces(s, data, faceFrame);
}

namespace {
// The SE engine: dynamic levels (x16 for the narrow codes) or 64 / 256, then the sensor's ISO
// offsets over 256 for every code and source.
void seBlackLevel(State& s, AlgoProcessData* data, _tag_ARC_SN_RawInfoV3& raw) {
    const bool narrow = narrowCode(raw.i32RawFormat);
    for (int k = 0; k < 4; ++k) {
        // With a narrow code a dynamic level of 4.5 becomes 72; with other codes it is taken
        // without the factor.
        if (s.dynamicObEnable != 0) {
            raw.i32BlackLevel[k] = dizcommon::saturatedInt32(static_cast<double>(s.dynamicBlack[k]) * (narrow ? 16.0 : 1.0));
            DIZ_LOGI_TAG(snTag(s), "DynamicOb get blacklevel[%d]: %d", k, raw.i32BlackLevel[k]);
        } else {
            raw.i32BlackLevel[k] = narrow ? 64 : 256;
            DIZ_LOGI_TAG(snTag(s), "staticOb get blacklevel[%d]: %d", k, raw.i32BlackLevel[k]);
        }
    }
    char sensor[128];
    const HdrMetaSource last = frameMeta(data, lastFrame(s.global.frameNum));
    sensorName(last, "imx766", sensor);
    if (!last.named("com.tavro.SensorName")) DIZ_LOGI(ALGO_SUPER_NIGHT, "getAiNightAlgoMetaData SensorName is null");
    // The gains are those of the common record, which prepareInputInfo fills from the last frame
    // before its loop, so each frame of a capture is looked up with the same ISO. Gains of 4.0 and
    // 2.0 give 800.
    const int32_t iso = dizcommon::saturatedInt32(static_cast<double>(s.rawInfo.fSensorGain * s.rawInfo.fISPGain * 100.0f));
    // With the offsets configured an ISO below every threshold takes offset 0.
    if (!tfusion::loadObOffsets(diztag::ALGO_SUPER_NIGHT, "SUPER_NIGHT_SE_OB_OFFSET", sensor, s.obTable)) return;
    const int pair = tfusion::obOffsetPair(s.obTable, iso);
    const int32_t offset = pair >= 0 ? s.obTable[pair][1] : 0;
    // Overwrites the four levels set by the first loop; those stand only when loadObOffsets fails.
    for (int k = 0; k < 4; ++k) {
        raw.i32BlackLevel[k] = tfusion::offsetLevel(offset, 256);
        DIZ_LOGI(ALGO_SUPER_NIGHT, "isoSupernightSe: %d, offset:%d, staticOb get blacklevel[%d]: %d", iso, offset, k,
                 raw.i32BlackLevel[k]);
    }
}
}  // namespace

// The sources are tried in a fixed order and the first that applies ends the search: the SE rule,
// dynamic levels, the fixed 64 of the narrow codes, then the ISO offsets of the sensor. A narrow
// code therefore does not reach the offset tables here.
void blackLevel(State& s, AlgoProcessData* data, _tag_ARC_SN_RawInfoV3& raw) {
    if (s.generation == kSeGeneration) {
        seBlackLevel(s, data, raw);
        return;
    }
    const bool narrow = narrowCode(raw.i32RawFormat);
    if (s.dynamicObEnable == 1) {
        // Dynamic levels in 10 bits; the sixth generation scales them by 16 for the narrow codes.
        const double scale = s.generation == 6 && narrow ? 16.0 : 1.0;
        for (int k = 0; k < 4; ++k) {
            // Converting a NaN or an out-of-range double to int32_t is undefined in C++. The third
            // generation's branch therefore turns non-finite and non-positive values into 0, caps
            // the rest at 2147483647 and drops the fraction, so 64.5 gives 64.
            const double v = s.dynamicBlack[k] * scale;
            // An unsigned level past INT32_MAX would read negative in the engine's signed field.
            raw.i32BlackLevel[k] = s.generation == 6 ? dizcommon::saturatedInt32(v)
                                                     : static_cast<int32_t>(std::isfinite(v) && v > 0
                                                                                ? std::min(v, 2147483647.0)
                                                                                : 0.0);
            DIZ_LOGI_TAG(snTag(s), "DynamicOb get blacklevel[%d]: %d", k, raw.i32BlackLevel[k]);
        }
        return;
    }
    if (narrow) {
        for (int k = 0; k < 4; ++k) {
            raw.i32BlackLevel[k] = 64;
            DIZ_LOGI_TAG(snTag(s), "staticOb get blacklevel[%d]: %d", k, raw.i32BlackLevel[k]);
        }
        return;
    }
    char sensor[128];
    sensorName(frameMeta(data, lastFrame(s.global.frameNum)), "imx766", sensor);
    const int32_t iso = dizcommon::saturatedInt32(static_cast<double>(s.rawInfo.fSensorGain) * s.rawInfo.fISPGain * 100.0);
    if (s.generation == 3) {
        // A false result means no level could be taken from the offset table, and the four
        // channels then get the plain 256.
        if (!tfusion::obOffsetLevel(diztag::ALGO_SUPER_NIGHT, "SUPER_NIGHT_OB_OFFSET", sensor, iso, 256, s.obTable,
                                    raw.i32BlackLevel)) {
            for (int32_t& b : raw.i32BlackLevel) b = 256;
        }
        return;
    }
    int32_t base = 256;
    if (hdrJsonFirstInt("com.tavro.diz.params.supernight.blacklevel", sensor, base)) {
        DIZ_LOGI_TAG(snTag(s), "SupernightBlackLevel %d ", base);
    } else {
        base = 256;
        DIZ_LOGE_TAG(snTag(s), "com.tavro.diz.params.supernight.BlackLevel not config");
    }
    // The base goes into the four channels before the offset lookup, whose result is not tested:
    // whatever the lookup does not set keeps the base. In the reverse order the base would wipe
    // out the offset levels.
    for (int32_t& b : raw.i32BlackLevel) b = base;
    tfusion::obOffsetLevel(diztag::ALGO_SUPER_NIGHT, "SUPER_NIGHT_OB_OFFSET_V6", sensor, iso, 256, s.obTable,
                           raw.i32BlackLevel);
}

// Takes the map of the last frame for each frame of the capture, splits it into the record's four
// channel tables and keeps the row count for textDump. With the switch at 0 the record is left
// untouched.
void shadingTables(State& s, AlgoProcessData* data, _tag_ARC_SN_RawInfoV3& raw) {
    if (s.enableLsc == 0) return;
    raw.bEnableLSC = s.enableLsc;
    void* map = nullptr;
    size_t count = 0;
    camera_metadata* meta = data->logicMeta[lastFrame(s.global.frameNum)];
    if (meta == nullptr || DIZMetadata::getMetadata(meta, ANDROID_STATISTICS_LENS_SHADING_MAP, &map, &count) != 0 ||
        map == nullptr || count == 0) {
        DIZ_LOGE_TAG(snTag(s), "ANDROID_STATISTICS_LENS_SHADING_MAP get error");
        return;
    }
    // At most 1024 values per channel.
    if (count > static_cast<size_t>(kShadingValues))
        DIZ_LOGE_TAG(snTag(s), "ANDROID_STATISTICS_LENS_SHADING_MAP holds %zu values, %d used", count, kShadingValues);
    const int n = tfusion::fillShading(static_cast<const float*>(map), count, raw.fLscTable);
    for (int32_t& c : raw.i32LSChannelLength) c = n;
    // A row has 17 values, so n = 221 gives 13 rows. A remainder is logged and dropped from the
    // row count, while i32LSChannelLength keeps the full n.
    s.lscRows = n / 17;
    if (n % 17 != 0) DIZ_LOGE_TAG(snTag(s), "the length of each row is not integral multiple of column!");
}

// Builds the common record, then for each frame completes it, copies it, lays the frame's own
// values over the copy and hands copy and image to the engine. The library must be bound, the
// engine handle created and prepareParaInfo done before. Returns 0, or the engine's first non-zero
// result.
int prepareInputInfo(State& s, AlgoProcessData* data, const supernight::LockedFrames& frames) {
    const GlobalParams& g = s.global;
    _tag_ARC_SN_RawInfoV3& raw = s.rawInfo;
    const bool se = s.generation == kSeGeneration;
    const char* label = "ARC_SN::prepare rawInfo & add one input";
    const int64_t start = getPresentTime();
    if (se) DIZ_LOGI_TAG(snTag(s), "%s start", label);
    frameValues(s, frameMeta(data, lastFrame(g.frameNum)), raw, false);
    raw.fADRCGain = 1.0f;
    raw.i32ExpIndex = 100;
    const bool dump = textDumpOn();
    // The smallest of three limits counts: the frames requested, the engine's 20 and the entries
    // in planes, which the loop indexes. A request of 22 frames with 22 planes hands over 20.
    const int count = std::min({g.frameNum, kMaxEngineFrames, static_cast<int>(frames.planes.size())});
    const HdrMetaSource last = frameMeta(data, lastFrame(g.frameNum));
    for (int i = 0; i < count; ++i) {
        tfusion::fillImage(s.inputImages, g.cameraState, i, g.frameNum, g.rawFormat, g.width, g.height,
                           frames.planes[static_cast<size_t>(i)].planes[0].data, g.pitch, static_cast<float>(raw.i32EV[i]),
                           camDizBufferGetFd(data->dizInputBuff[i].imageBuffer));
        raw.i32RawFormat = g.rawFormat;
        for (int32_t& b : raw.i32BrightLevel) b = narrowCode(g.rawFormat) ? 1023 : 4095;
        blackLevel(s, data, raw);
        shadingTables(s, data, raw);
        // The gains arrive in the order red, two greens, blue; orderGains moves them to the
        // positions of the raw format. The last frame's white balance serves the whole burst, so
        // the frames are not fused with differing gains.
        if (const void* gains = last.standard(ANDROID_COLOR_CORRECTION_GAINS, 4)) {
            float rggb[4];
            std::memcpy(rggb, gains, sizeof(rggb));
            tfusion::orderGains(g.rawFormat, rggb, raw.fWBGain);
        } else {
            DIZ_LOGE_TAG(snTag(s), "prepareInputInfo ANDROID_COLOR_CORRECTION_GAINS null");
        }
        // The copy must come before the frame's own values are laid over it. Writing those into
        // the common record instead would pass one frame's gains on to the next, and would change
        // the ISO from which blackLevel derives the levels.
        s.frameRawInfo = raw;
        frameValues(s, frameMeta(data, i), s.frameRawInfo, i == data->metaIndex);
        // The text closes with the shading section at the capture's last frame, never reached past 20.
        if (dump) textDump(s, i, i == g.frameNum - 1);
        // The base frame is saved here because the next pass refills inputImages and frameRawInfo.
        // Index 0 and count 1 present it to the correction as a burst of a single frame.
        if (i == data->metaIndex) {
            s.correctImage = s.inputImages;
            s.correctImage.i32FrameIndex = 0;
            s.correctImage.i32FrameNum = 1;
            s.correctRawInfo = s.frameRawInfo;
        }
        long ret = 0;
        if (se) {
            // The inner block ends the call's bracket, so its duration line is logged before the
            // result line below.
            RunCall call(s, "ARC_SN_addOneInputInfo");
            ret = s.lib->addOneInputInfo(s.hHandle, &s.frameRawInfo, &s.inputImages, nullptr);
        } else {
            const int64_t t0 = getPresentTime();
            ret = s.lib->addOneInputInfo(s.hHandle, &s.frameRawInfo, &s.inputImages, nullptr);
            DIZ_LOGI_TAG(snTag(s), "%s cost time %ld ms", "ARC_SN_addOneInputInfo", static_cast<long>(getPresentTime() - t0));
        }
        DIZ_LOGI_TAG(snTag(s), "ARC_SN_AddOneInputInfo nRet:%ld", ret);
        // The first failure ends the hand-over: later frames are not passed on, and the closing
        // duration line is not logged.
        if (ret != 0) {
            DIZ_LOGE_TAG(snTag(s), "ARC_SN_AddOneInputInfo error::index = %d, nRet = %ld \n", i, ret);
            return static_cast<int>(ret);
        }
    }
    DIZ_LOGI_TAG(snTag(s), "%s %s %ld ms", label, durationText(s), static_cast<long>(getPresentTime() - start));
    return 0;
}

}  // namespace snraw
}  // namespace android
