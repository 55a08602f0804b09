// Face restore, second generation: the candid-photo record and the library's input record of
// the pre-process call.
#include "facerestore/v2/VimoFaceRestoreV2.h"
#include "facerestore/v2/FaceRestoreV2Dump.h"

#include <cutils/properties.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"

namespace android {
namespace facerestorev2 {

namespace {

// Gathers what the pre-process step needs to know about a capture. faceRestoreSetPreProcessParam
// is the outer call: it fills the face data and scalar settings, then hands its candidPhotoParam
// to faceRestoreSetCandidPhotoParam and passes on any error code. That function returns 0 early
// while the feature is off for the capture mode; otherwise it takes motion mode and motion map
// from the frame's metadata, and gain and shutter lists from the params holder. The map is
// borrowed, not copied, so its source must outlive the record.
constexpr const char* kCandidKey = "com.tavro.diz.params.facerestore.candid.photo.enable";
constexpr int kListEntries = 20;

// A motion map: width and height words, then width x height bytes; false when size is too small.
bool readMotionMap(const void* block, size_t size, sFaceRestoreCandidPhotoParam* record) {
    // This test also keeps the unsigned subtraction further down from wrapping: size is at least 8
    // once it has passed.
    if (block == nullptr || size < 2 * sizeof(int32_t)) return false;
    int32_t wh[2] = {};
    std::memcpy(wh, block, sizeof(wh));
    if (wh[0] <= 0 || wh[1] <= 0) return false;
    // Multiplied in 64 bits so that large dimensions cannot overflow an int. A 320 x 240 map has
    // 76800 pixels, so the block must hold at least 76808 bytes.
    const uint64_t pixels = static_cast<uint64_t>(wh[0]) * static_cast<uint64_t>(wh[1]);
    if (pixels > size - sizeof(wh)) return false;
    record->motionMapWidth = wh[0];
    record->motionMapHeight = wh[1];
    // Points into the caller's block just past the two size words; the record does not own this
    // memory.
    record->motionMap = static_cast<uint8_t*>(const_cast<void*>(block)) + sizeof(wh);
    return true;
}

// label: the start of the line that shows the stored text ("totalGain: ").
void readList(DIZParamsHolder& params, const char* key, float* into, const char* label, const char* missing) {
    // A missing key is logged and leaves the target array as it was; the caller is not told.
    if (!params.hasValue(key)) {
        DIZ_LOGE(LOGIC, "%s", missing);
        return;
    }
    // The target must have room for kListEntries floats.
    params.getArray<float>(key, into, kListEntries);
    DIZ_LOGI(LOGIC, "%s%s", label, params.getValue(key).c_str());
}

}  // namespace

// Returns -1 for a null record, 22 when the base frame has no metadata, and 0 otherwise, which
// includes the case where the feature is off.
int faceRestoreSetCandidPhotoParam(AlgoProcessData* data, sFaceRestoreCandidPhotoParam* record) {
    DIZ_LOGI(ALGO_FACERESTORE, "E");
    if (record == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "candidPhotoParam is null!");
        return -1;
    }
    // Set before any early return, so -1 tells a reader that no motion mode was obtained.
    record->motionMode = -1;
    const void* value = nullptr;
    size_t count = 0;
    // A failed lookup is turned into an empty list, so the hasEntry test below covers both cases.
    if (DIZJsonParser::getJsonMetadata(kCandidKey, &value, &count, "") != 0 || value == nullptr) count = 0;
    bool forced = false;
    char text[PROPERTY_VALUE_MAX] = {};
    if (g_PropEnableFlag && property_get("persist.camera.facerestore.candid.photo.debug", text, "") > 0)
        forced = std::atoi(text) > 0;
    const int capMode = static_cast<int>(data->capMode);
    const bool hasEntry = count > 0 && capMode >= 0 && static_cast<size_t>(capMode) < count;
    // The debug property lifts only the thermal check. The list must still have an entry for this
    // capture mode, and that entry must be non-zero: with capMode 3, a list of three entries ends
    // here even when forced.
    if (!forced && (!hasEntry || !isThermalLevelOk(data))) return 0;
    if (!hasEntry) return 0;
    int32_t enable = 0;
    std::memcpy(&enable, static_cast<const int32_t*>(value) + capMode, sizeof(enable));
    DIZ_LOGI(ALGO_FACERESTORE, "capMode:[%d] = %d", capMode, enable);
    if (enable == 0) return 0;

    DIZParamsHolder* params = data->pParamsHolder;
    const int32_t base = baseFrameIndex(data);
    record->baseIndex = base;
    const int feature = params != nullptr ? params->get<int>("capture_feature_type", 0) : 0;
    record->is2Dol = is2DolCapture(feature) ? 1 : 0;
    camera_metadata* meta = base < AlgoProcessData::kMaxBuffers ? data->logicMeta[base] : nullptr;
    if (meta == nullptr) {
        DIZ_LOGE(LOGIC, "pMetadata is nullptr!");
        record->motionMode = -1;
        DIZ_LOGE(LOGIC, "faceRestorePrepareCandidPhotoParam failed!");
        return 22;
    }
    const char* motionTag =
        getPlatform() == 2 ? "com.mediatek.3afeature.aishutExistMotion" : "com.qti.stats_control.motion_detected";
    void* p = nullptr;
    // When the tag is absent, motionMode keeps its -1 and the function carries on.
    if (DIZMetadata::getMetadata(meta, data->vendorTagMap, motionTag, &p) == 0 && p != nullptr) {
        std::memcpy(&record->motionMode, p, sizeof(int32_t));
        DIZ_LOGI(LOGIC, "motionMode = %d", record->motionMode);
    } else {
        DIZ_LOGE(LOGIC, "motion TAG is null");
    }
    // The copy held in data comes first; the metadata tag is read only without one. A negative
    // size becomes 0, which readMotionMap rejects.
    const void* map = data->motionMapCopy;
    size_t mapSize = data->motionMapSize > 0 ? static_cast<size_t>(data->motionMapSize) : 0;
    if (map == nullptr) {
        void* tag = nullptr;
        size_t bytes = 0;
        if (DIZMetadata::getMetadata(meta, data->vendorTagMap, "com.tavro.motionmap.info", &tag, &bytes) == 0) {
            map = tag;
            mapSize = bytes;
        }
    }
    // Only modes 1 to 4 use the map. For other modes the message in the else branch appears too,
    // and the call still succeeds.
    const bool moving = record->motionMode >= 1 && record->motionMode <= 4;
    if (moving && readMotionMap(map, mapSize, record)) {
        DIZ_LOGI(LOGIC, "get com.tavro.motionmap.buff, WxH (%dx%d), buff: %p", record->motionMapWidth,
                 record->motionMapHeight, static_cast<void*>(record->motionMap));
    } else {
        DIZ_LOGE(LOGIC, "get com.tavro.motionmap.buff is null, metaptr: %p", static_cast<void*>(meta));
    }
    if (params != nullptr) {
        readList(*params, "fr_total_gain", record->totalGain, "totalGain: ", "get total gain null");
        readList(*params, "fr_adrc_gain", record->drcGain, "drcGain: ", "get drc gain null");
        readList(*params, "ft_shutter", record->expTime, "shutter: ", "get shutter null");
    }
    DIZ_LOGI(ALGO_FACERESTORE, "X");
    return 0;
}

int faceRestoreSetPreProcessParam(AlgoProcessData* data, sFaceRestoreInputParam& in) {
    DIZ_LOGI(ALGO_FACERESTORE, "E");
    // Both pointers must be set by the caller, since the records they point to are filled in here.
    if (in.faceInfo == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "preProcInParam.faceInfo is null!");
        return -1;
    }
    if (in.candidPhotoParam == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "preProcInParam.candidPhotoParam is null!");
        return -1;
    }
    getFaceInfoForPreprocess(data, *in.faceInfo);
    DIZParamsHolder* params = data->pParamsHolder;
    in.zoomValue = params != nullptr ? params->get<float>("zoom_ratio", 1.0f) : 1.0f;
    in.isoValue = faceRestoreGetISO(data);
    in.isPreprocess = true;
    in.isGroupPhoto = params != nullptr && params->get<int>("group_photo_on_off", 0) != 0;
    in.rawBaseMode = faceRestoreGetRawBaseMode(data);
    in.luxindex = getLuxIndex(data);
    in.isShutter = isShutter(data);
    const int jobType = params != nullptr ? params->get<int>("capture_job_type", 0) : 0;
    // Set to 1 only when job type and capture mode are both 1; without a params holder the job
    // type counts as 0.
    in.preInitModelDeblur = jobType == 1 && static_cast<int>(data->capMode) == 1 ? 1 : 0;
    const int ret = faceRestoreSetCandidPhotoParam(data, in.candidPhotoParam);
    if (ret != 0) {
        DIZ_LOGE(ALGO_FACERESTORE, "faceRestoreSetCandidPhotoParam failed!");
        return ret;
    }
    DIZ_LOGI(ALGO_FACERESTORE,
             "zoomValue: %f, isoValue: %d, isPreprocess: %d, isGroupPhoto: %d, rawBaseMode: %d, isShutter: %d, "
             "preInitModelDeblur: %d",
             static_cast<double>(in.zoomValue), in.isoValue, in.isPreprocess ? 1 : 0, in.isGroupPhoto ? 1 : 0,
             in.rawBaseMode, in.isShutter ? 1 : 0, in.preInitModelDeblur);
    if (frDebugSwitch("persist.camera.facerestore.debug") != 0 || frDebugSwitch("persist.camera.facerestore.drawfacerect") != 0)
        backupPreProcessParams(in);
    DIZ_LOGI(ALGO_FACERESTORE, "X");
    return 0;
}

}  // namespace facerestorev2
}  // namespace android
