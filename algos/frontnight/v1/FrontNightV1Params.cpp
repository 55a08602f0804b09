// Front night, first generation: the capture parameters, the faces, the per-frame raw
// information handed to the engine and the text of its arguments.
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
#include "dizcommon/DIZSaturate.h"
#include "frontnight/FrontNightCommon.h"
#include "frontnight/v1/VimoFrontNightV1.h"
#include "glue/DIZGlueCommon.h"
#include "hdr/VimoHdrMeta.h"
#include "hdr/VimoHdrSupport.h"
#include "supernight/SuperNightFrames.h"
#include "supernight/TurboFusionEngine.h"
#include "supernight/v1/VimoSuperNightV1.h"

namespace android {

// Reset and refilled by prepareFrontParaInfo at the start of a run, then only read by the input,
// dump and output steps of that run.
FrontNightParams g_global_front_params{};
// One record serves every frame of every run and is not cleared between them. The EV list is
// filled once per run, before the frame loop reads it; the other fields are written frame by
// frame.
_tag_ARC_PSN_RawInfo g_PSNRAWInfo{};
PSNImages g_PSNInputImages{};
PSNImages g_PSNOutputImages{};
// Holds the rectangle array until supernight::releaseFaceRects gives it back, at the latest in
// endRun.
PSNFaceInfo g_PFaceInfo{};

namespace {

constexpr int kFaceSlots = PlatformFaceROIInfo::kFaceSlots;

using frontnight::frameMeta;

// Faces of the frame's platform block, none when the block holds no face.
int readFaces(AlgoProcessData* data, int frame) {
    const FrontNightParams& g = g_global_front_params;
    const void* block = frameMeta(data, frame).named("com.tavro.PlatformFaceROIInfoDIZ", sizeof(PlatformFaceROIInfo));
    // A missing block is an error and not a capture without faces: the -1 goes up through
    // prepareFrontParaInfo and ends the run as Failed.
    if (block == nullptr) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "com.tavro.PlatformFaceROIInfoDIZ is null");
        return -1;
    }
    uint32_t count = 0;
    // The block is an untyped metadata pointer, so its fields are copied out and no alignment is
    // assumed.
    std::memcpy(&count, static_cast<const uint8_t*>(block) + offsetof(PlatformFaceROIInfo, faceNum), sizeof(count));
    if (count == 0) {
        // Zero faces is a success: rectangles still held are released, and the orientation is
        // taken over all the same.
        supernight::releaseFaceRects(&g_PFaceInfo);
        std::memcpy(&g_PFaceInfo.i32Orientation, static_cast<const uint8_t*>(block) + offsetof(PlatformFaceROIInfo, orientation),
                    sizeof(int32_t));
        return 0;
    }
    // At 16 bytes a face, a count of 134217728 makes 2147483648 bytes, which is negative in 32
    // bits. The check has to come before readFaceRects uses the count.
    if (frontnight::faceArrayRefused(block)) {
        supernight::releaseFaceRects(&g_PFaceInfo);
        return -1;
    }
    // At most the slots the block holds.
    return supernight::readFaceRects(diztag::ALGO_SUPER_NIGHT, "front night", block, g.width, g.height, kFaceSlots,
                                     &g_PFaceInfo);
}

}  // namespace

namespace fnv1 {

// Turns the configured pattern into the engine's format code: 0 to 5 index the table, 9 has its
// own code, and other values give 3339. So 2 gives 3338, 9 gives 3347, 7 gives 3339, and a missing
// entry gives 3337, the same as 0.
int32_t bayerCode(bool present, int32_t value) {
    if (!present) return 3337;
    static const int32_t kCodes[6] = {3337, 3340, 3338, 3345, 3346, 3348};
    // As an unsigned number a negative value is far above 5, so one comparison guards both ends of
    // the table: -1 ends at 3339.
    const auto v = static_cast<uint32_t>(value);
    if (v < 6) return kCodes[v];
    return v == 9 ? 3347 : 3339;
}

}  // namespace fnv1

// First step of a run. The order matters: the size is needed to read the faces, the sensor name
// selects the two JSON entries, and the EV list decides which frame the faces come from. The
// result is that of readFaces, so 0 is needed for the run to go on.
int prepareFrontParaInfo(AlgoProcessData* data) {
    const HdrMetaSource m0 = frameMeta(data, 0);
    if (m0.meta == nullptr) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "meta is NULL, return");
        return -1;
    }
    FrontNightParams& g = g_global_front_params;
    // Fields that a lookup below leaves alone start from their defaults and not from the previous
    // capture.
    g = FrontNightParams{};
    frontnight::readRunSize(data, m0, &g.width, &g.height, &g.pitch, &g.cameraId,
                            "getHDRAlgoMetaData ainight.snapshot.size is null");
    // Starting value of the name under which the camera mode and the Bayer pattern are looked up.
    char sensor[128] = "s5kgh1";
    if (!hdrReadText(m0, "com.tavro.SensorName", sensor, sizeof(sensor)))
        DIZ_LOGI(ALGO_SUPER_NIGHT, "getAiNightAlgoMetaData SensorName is null");
    frontnight::readSkelName(g.skelName, sizeof(g.skelName));
    if (!hdrJsonFirstInt("NIGHT_SCENE_CAMERA_MODE", sensor, g.cameraMode))
        DIZ_LOGW(ALGO_SUPER_NIGHT, "sensor %s : camera mode not config !!!", sensor);
    int32_t bayer = 0;
    const bool present = hdrJsonFirstInt("NIGHT_SCENE_SENSOR_BAYER_PATTERN", sensor, bayer);
    if (!present) DIZ_LOGW(ALGO_SUPER_NIGHT, "sensor %s : bayer pattern not config !!!", sensor);
    g.srcFormat = fnv1::bayerCode(present, bayer);
    DIZ_LOGI(ALGO_SUPER_NIGHT, "camera id : %d, camera mode : %d, src format : %d", g.cameraId, g.cameraMode,
             g.srcFormat);
    g.sceneMode = 3;
    g.frameNum = data->frameNum;
    g.cameraState = 2;
    DIZ_LOGI(ALGO_SUPER_NIGHT,
             "setGlobalInputParams, input_num:%d, src_w:%d src_h:%d, camera_mode:%d, camera_state:%d scene_mode:%d",
             g.frameNum, g.width, g.height, g.cameraMode, g.cameraState, g.sceneMode);
    if (data->pParamsHolder != nullptr)
        data->pParamsHolder->getArray<int>("input_ev_list:", g_PSNRAWInfo.i32EV, fnv1::kEvEntries);
    // The frame count comes from the request, while the list has a fixed length. The clamp keeps
    // both loops inside it: 25 frames look at 20 entries, and a negative count at none.
    const int evCount = std::clamp(g.frameNum, 0, fnv1::kEvEntries);
    for (int i = 0; i < evCount; ++i)
        DIZ_LOGI(ALGO_SUPER_NIGHT, "get g_PSNRAWInfo.i32EV[%d]: %d", i, g_PSNRAWInfo.i32EV[i]);
    int maxEvIndex = 0;
    int32_t best = 0;
    // Starting at 0 with a strict comparison keeps the first of equal EVs and falls back to frame
    // 0 when none is positive: {0, -6, 12, 12} gives 2, {0, -6, -12} gives 0.
    for (int i = 0; i < evCount; ++i)
        if (g_PSNRAWInfo.i32EV[i] > best) {
            best = g_PSNRAWInfo.i32EV[i];
            maxEvIndex = i;
        }
    DIZ_LOGI(ALGO_SUPER_NIGHT, "maxEvIndex: %d", maxEvIndex);
    return readFaces(data, maxEvIndex);
}

// Hands the burst to the engine one frame at a time and stops at the first nonzero status, which
// becomes the result. Needs the parameters and EV list from prepareFrontParaInfo and the handle
// made by ARC_PSN_Init.
int prepareFrontInputInfo(AlgoProcessData* data, std::vector<DizBufferPlanes>& frames) {
    const FrontNightParams& g = g_global_front_params;
    _tag_ARC_PSN_RawInfo& raw = g_PSNRAWInfo;
    const char* label = "ARC_PSN::prepare rawInfo & add one input";
    DIZ_LOGI(ALGO_SUPER_NIGHT, "%s start", label);
    const int64_t start = GetCurrentTime();
    const HdrMetaSource m0 = frameMeta(data, 0);
    // The index goes into the locked planes as well as the request's buffers, so the count must
    // not pass any of the three limits.
    const int count = std::min({g.frameNum, fnv1::kMaxFrames, static_cast<int>(frames.size())});
    for (int i = 0; i < count; ++i) {
        // The record holds 20 EVs: later frames are handed over at EV 0.
        const int32_t ev = i < fnv1::kEvEntries ? raw.i32EV[i] : 0;
        if (i >= fnv1::kEvEntries) DIZ_LOGW(ALGO_SUPER_NIGHT, "frame %d has no EV entry, EV 0", i);
        PSNImages& image = g_PSNInputImages;
        tfusion::fillImage(image, g.cameraState, i, g.frameNum, g.srcFormat, g.width, g.height,
                           frames[static_cast<size_t>(i)].planes[0].data, g.pitch, static_cast<float>(ev),
                           camDizBufferGetFd(data->dizInputBuff[i].imageBuffer));

        raw.u32RawFormat = static_cast<uint32_t>(g.srcFormat);
        for (int k = 0; k < 4; ++k) {
            raw.i32BrightLevel[k] = 1023;
            raw.i32BlackLevel[k] = 64;
        }
        // White balance comes from frame 0 for the whole burst, while the gains, the sensitivity
        // and the exposure time below come from the frame's own metadata.
        snv1::readWbGains(m0, g.srcFormat, raw.fWBGain);
        const HdrMetaSource mi = frameMeta(data, i);
        frontnight::readFrameGains(mi, &raw.fSensorGain, &raw.fISPGain, &raw.i32LuxIndex);
        // This is the sensitivity / 100, so 800 gives 8.0. It is set apart from the sensor and ISP
        // gains, whose product is what saveParametes prints as totalGain.
        frontnight::readSensitivity(mi, &raw.fTotalGain);
        raw.fADRCGain = 1.0f;
        raw.i32ExpIndex = 100;
        if (const void* p = mi.standard(ANDROID_SENSOR_EXPOSURE_TIME)) {
            int64_t ns = 0;
            std::memcpy(&ns, p, sizeof(ns));
            // The tag is in nanoseconds: 33000000 becomes 33.0, in milliseconds, except on
            // platform 2, where the number is handed over undivided.
            raw.fShutter = getPlatform() == 2 ? static_cast<float>(ns) : static_cast<float>(ns) / 1000000.0f;
        } else {
            DIZ_LOGI(ALGO_SUPER_NIGHT, "rawhdr.sensor.exposure.time is null");
        }
        // Written before the engine call, so the arguments of a frame that the engine refuses are
        // in the file too.
        if (supernight::propertyInt("vendor.tavro.rawhdr.dump", 0) == 1) saveParametes(i, raw);
        const long ret = frontnight::addOneInput(g_diz_front_night_lib->ARC_PSN_AddOneInputInfo, g_phHandle, &raw, &image, i, GetCurrentTime);
        if (ret != 0) return static_cast<int>(ret);
    }
    DIZ_LOGI(ALGO_SUPER_NIGHT, "%s process_time %ld ms", label, static_cast<long>(GetCurrentTime() - start));
    return 0;
}

// Appends the arguments of one frame as text, with the version and title lines only ahead of frame
// 0. It returns 0 even when the file cannot be opened, so a failed dump does not stop the capture.
int saveParametes(int frameIndex, _tag_ARC_PSN_RawInfo& raw) {
    const FrontNightParams& g = g_global_front_params;
    char time[128] = {};
    getFormatTime(time, sizeof(time));
    char name[512];
    std::snprintf(name, sizeof(name), "%srawhdr/PSN_args_%s.txt", DIZDump::getDumpPath().c_str(), time);
    DIZ_LOGI(ALGO_SUPER_NIGHT, "saveParametes to file:%s", name);
    // The name holds only the time, not the frame index: frames that get the same time text share
    // a file, and append mode keeps the earlier ones.
    FILE* f = dizfs::fopen(name, "a+");
    if (f == nullptr) {
        DIZ_LOGI(ALGO_SUPER_NIGHT, "open file fail: %s", name);
        return 0;
    }
    // Each line cut to the line buffer: a long version text cannot overrun it.
    char line[256];
    auto put = [&](const char* fmt, auto... args) {
        // snprintf returns the length the full text would have had. A text of 300 characters is
        // therefore written as the 255 that fit, and a negative result writes nothing.
        const int n = std::snprintf(line, sizeof(line), fmt, args...);
        if (n > 0) std::fwrite(line, 1, std::min(static_cast<size_t>(n), sizeof(line) - 1), f);
    };
    if (frameIndex == 0) {
        if (g_diz_front_night_lib != nullptr && g_diz_front_night_lib->ARC_PSN_GetVersion != nullptr)
            if (const void* record = g_diz_front_night_lib->ARC_PSN_GetVersion())
                put("FrontSPNVersion:%s\n", hdrVersionText(record));
        put("%s", "ArcsoftArgs PortraitSuperNight Algorithm\n");
    }
    int red = 0, blue = 3;
    frontnight::redBluePositions(static_cast<int32_t>(raw.u32RawFormat), &red, &blue);
    put("\n[InputFrameIndex:%d]\n", frameIndex);
    put("redGain:%f\nblueGain:%f\nsensorGain:%f\nispGain:%f\ntotalGain:%f\n", double(raw.fWBGain[red]),
        double(raw.fWBGain[blue]), double(raw.fSensorGain), double(raw.fISPGain),
        double(raw.fSensorGain * raw.fISPGain));
    // Frames past the EV list print 0, the same EV that prepareFrontInputInfo hands over for them.
    put("EV[%d]:%d\n", frameIndex, frameIndex >= 0 && frameIndex < fnv1::kEvEntries ? raw.i32EV[frameIndex] : 0);
    put("shutter:%f\nluxIndex:%d\nexpIndex:%d\nlumIntensity:%d\nlDnIntensity:%d\nlSharpenIntensity:%d\nlCSInensity:%d\n",
        double(raw.fShutter), raw.i32LuxIndex, raw.i32ExpIndex, 0, 20, 0, 0);
    // Changes the text only: for formats 3345 to 3348 the file shows 256, while the record keeps
    // the 64 set for the engine.
    const bool wide = raw.u32RawFormat >= 3345 && raw.u32RawFormat <= 3348;
    for (int k = 0; k < 4; ++k) put("blackLevel[%d]:%d\n", k, wide ? 256 : raw.i32BlackLevel[k]);
    put("face_cnt:%d\n", g_PFaceInfo.i32FaceNum);
    for (int k = 0; k < g_PFaceInfo.i32FaceNum && g_PFaceInfo.pFaceRects != nullptr; ++k) {
        const SNFaceRect& r = g_PFaceInfo.pFaceRects[k];
        put("left:%d\ntop:%d\nright:%d\nbottom:%d\nrotation:%d\n", r.left, r.top, r.right, r.bottom,
            g_PFaceInfo.i32Orientation);
    }
    put("adrc_gain:%f\nscene_mode:%d\ncamera_state:%d\ncamera_mode:%d\n", double(raw.fADRCGain), g.sceneMode,
        g.cameraState, g.cameraMode);
    std::fclose(f);
    return 0;
}

}  // namespace android
