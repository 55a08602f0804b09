// Zoom fusion, second generation: the auxiliary camera's focus check and the camera records
// from the optical-zoom block with the choice of master and auxiliary cameras.
#include <system/camera_metadata_tags.h>

#include <cmath>
#include <cstring>

#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "dizcommon/DIZSaturate.h"
#include "fusion/common/FusionMeta.h"
#include "fusion/common/VimoFusionV2.h"

namespace android {
namespace fusion {

namespace {

// The sensor-name list is a 32-bit name count followed by 32 slots of 128 bytes, 4 + 32 * 128 =
// 4100 bytes in all.
constexpr size_t kNameSlot = 128;
constexpr size_t kNameSlots = 32;

// Converts position and size to inclusive edges: left 0 and width 4000 give right 3999, and width
// 0 gives right = left - 1. The sums are made in 64 bits, so 32-bit inputs cannot overflow, and
// the result is clamped to the int32 range.
ArcRect arcOf(int64_t left, int64_t top, int64_t width, int64_t height) {
    ArcRect r;
    r.left = dizcommon::saturatedInt32(static_cast<double>(left));
    r.top = dizcommon::saturatedInt32(static_cast<double>(top));
    r.right = dizcommon::saturatedInt32(static_cast<double>(left + width - 1));
    r.bottom = dizcommon::saturatedInt32(static_cast<double>(top + height - 1));
    return r;
}
ArcRect arcOf(const APSRECT& r) { return arcOf(r.left, r.top, r.width, r.height); }

// The name at the role in the sensor-name list, or nothing (the list absent or shorter).
bool sensorNameAt(int role, char (&name)[kNameSlot]) {
    const void* value = nullptr;
    size_t count = 0, bytes = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.diz.fusion.sensorName", &value, &count, &bytes, "");
    // The full table is required even when it names fewer sensors, so each slot below 32 can be
    // read without a further size check.
    if (value == nullptr || count == 0 || bytes < 4 + kNameSlots * kNameSlot) return false;
    uint32_t names = 0;
    std::memcpy(&names, value, sizeof(names));
    // The stored count is capped at 32, so a larger number in the data cannot lead past the table.
    if (role < 0 || static_cast<uint32_t>(role) >= std::min<uint32_t>(names, kNameSlots)) return false;
    std::memcpy(name, static_cast<const uint8_t*>(value) + 4 + static_cast<size_t>(role) * kNameSlot, kNameSlot);
    // A name that fills its slot has no terminator of its own, so the last byte is given up for
    // one.
    name[kNameSlot - 1] = '\0';
    return true;
}

// Sets *count to 0 whenever the fallback is returned, so the caller can tell a missing key from a
// configured value that equals the fallback.
int32_t jsonFirst(const char* key, const char* sensor, int32_t fallback, size_t* count) {
    const void* value = nullptr;
    DIZJsonParser::getJsonMetadata(key, &value, count, sensor);
    if (value == nullptr || *count == 0) {
        *count = 0;
        return fallback;
    }
    int32_t v = 0;
    std::memcpy(&v, value, sizeof(v));
    return v;
}

}  // namespace

// An id that is neither tele nor ultra-wide lands on the wide index.
int cameraIndexOf(int32_t cameraId) {
    if (cameraId == CameraIdTypeTele) return kIndexTele;
    if (cameraId == CameraIdTypeUltraWide) return kIndexUltraWide;
    return kIndexWide;
}

// Decides whether the auxiliary frame is sharp enough to fuse. Missing metadata, a missing sensor
// name or a check value of 0 lets the frame pass; a wrong focus state or a distance outside the
// window stops it. auxIndex addresses both the metadata and the buffer role, so the call must come
// before fusionProcessV2 swaps the frames.
bool isAuxFocusReady(AlgoProcessData* data, int auxIndex) {
    camera_metadata* meta = auxIndex >= 0 && auxIndex < AlgoProcessData::kMaxBuffers ? data->physicMeta[auxIndex] : nullptr;
    if (meta == nullptr) {
        DIZ_LOGW(ALGO_FUSION, "Get physicMetadata failed! Bypass check, auxIndex: %d", auxIndex);
        return true;
    }
    const int role = data->dizInputBuff[auxIndex].role;
    char sensor[kNameSlot] = {};
    if (!sensorNameAt(role, sensor)) {
        DIZ_LOGW(ALGO_FUSION, "Get com.tavro.diz.fusion.sensorName failed! Bypass check.");
        return true;
    }
    DIZ_LOGI(ALGO_FUSION, "auxIndex: %d, role: %d, sensorName: %s", auxIndex, role, sensor);
    size_t count = 0;
    const int32_t check = jsonFirst("NEED_CHECK_AUX_FOCUS", sensor, 0, &count);
    if (count == 0) DIZ_LOGI(ALGO_FUSION, "NEED_CHECK_AUX_FOCUS not configured");
    // The window is {min, max} in centimetres and {0, 0} accepts any distance. One configured
    // value sets just the minimum: 30 gives {30, 0}, that is 30 cm or more. A list of more than
    // two values is ignored and leaves {0, 0}.
    int32_t window[2] = {0, 0};
    const void* value = nullptr;
    size_t n = 0;
    DIZJsonParser::getJsonMetadata("AUX_FOCUS_DISTANCE_THRESH", &value, &n, sensor);
    if (value == nullptr || n == 0) {
        DIZ_LOGI(ALGO_FUSION, "AUX_FOCUS_DISTANCE_THRESH not configured");
    } else if (n == 1 || n == 2) {
        std::memcpy(window, value, n * sizeof(int32_t));
    }
    if (check == 0) return true;
    void* p = nullptr;
    // -1 matches no focus state, so a frame without the tag is treated as unfocused and refused. A
    // missing focus distance further down is handled the other way and passes.
    int32_t afState = -1;
    if (DIZMetadata::getMetadata(meta, ANDROID_CONTROL_AF_STATE, &p) == 0 && p != nullptr) {
        // The AF state is a byte entry in the standard tags, a 32-bit one in some hosts.
        uint8_t state = 0;
        std::memcpy(&state, p, 1);
        afState = state;
        DIZ_LOGI(ALGO_FUSION, "afState: %d", afState);
    } else {
        DIZ_LOGE(ALGO_FUSION, "ANDROID_CONTROL_AF_STATE is null");
    }
    if (afState != ANDROID_CONTROL_AF_STATE_PASSIVE_FOCUSED) {
        DIZ_LOGE(ALGO_FUSION, "aux sensor not focused!");
        return false;
    }
    float diopters = 0;
    if (DIZMetadata::getMetadata(meta, ANDROID_LENS_FOCUS_DISTANCE, &p) != 0 || p == nullptr) {
        DIZ_LOGE(ALGO_FUSION, "ANDROID_LENS_FOCUS_DISTANCE is null");
        return true;
    }
    std::memcpy(&diopters, p, sizeof(diopters));
    // Diopters are the reciprocal of metres, so 2.0 becomes 100 / 2.0 = 50 cm. Values below the
    // small threshold, zero included, skip the division and give 0.
    const int32_t cm = diopters < 0.000001f ? 0 : dizcommon::saturatedInt32(100.0f / diopters);
    const int32_t min = window[0], max = window[1];
    bool pass = false;
    // A minimum below 1 or a negative maximum switches the window off, and a maximum of 0 means no
    // upper limit. With {30, 200}, 50 cm passes and 250 cm does not.
    if (min < 1 || max < 0) {
        pass = true;
    } else if (max == 0) {
        pass = cm >= min;
    } else {
        pass = cm >= min && cm <= max;
    }
    if (!pass) DIZ_LOGE(ALGO_FUSION, "focus distance: %d is less than %d or more than %d, bypass fusion", cm, min, max);
    return pass;
}

// Sorts the record's four entries into slots by camera kind, derives the current zoom, then picks
// the master and auxiliary pair. It answers false when the record is missing or when the preview
// named another master. Slots without an entry are left as they came in, so the caller must pass a
// freshly reset out; the choice of the pair depends on it.
bool prepareCameras(AlgoProcessData* data, FusionV2Cameras* out) {
    DIZ_LOGI(ALGO_FUSION, "[ARC_TCF] (IN)");
    InputMetadataOpticalZoom record;
    if (!opticalZoomOf(data->logicMeta[0], data->vendorTagMap, &record)) {
        DIZ_LOGE(ALGO_FUSION, "[ARC_TCF] GetMetaData ' com.tavro.InputMetadataOpticalZoomDIZ' failed");
        return false;
    }
    // Index 0 stands when no entry names itself as master.
    int designated = 0;
    // Entries are taken from 3 down to 0, so where two of them share a slot the lower index is
    // written last and wins, as in entryOf. The designated master follows the same order.
    for (int k = 3; k >= 0; --k) {
        const OpticalZoomCamera& e = record.cameraMetadata[k];
        DIZ_LOGI(ALGO_FUSION, "+++++++++++++++++++++++++++++++++++++++++++++++++++++++++++");
        DIZ_LOGI(ALGO_FUSION, "index: %d, cameraRole: %d", k, e.masterCameraId);
        const int index = cameraIndexOf(e.cameraId);
        if (e.cameraId == CameraIdTypeTele) {
            DIZ_LOGI(ALGO_FUSION, "Current cameraId: CameraIdTypeTele");
        } else if (e.cameraId == CameraIdTypeUltraWide) {
            DIZ_LOGI(ALGO_FUSION, "Current cameraId: CameraIdTypeUltraWide");
        } else if (e.cameraId == CameraIdTypeWide) {
            DIZ_LOGI(ALGO_FUSION, "Current cameraRole: CameraIdTypeWide");
        }
        DIZ_LOGI(ALGO_FUSION, "cameraId = %d, masterCameraId = %d", e.cameraId, e.masterCameraId);
        // An entry whose own id equals its master id is the camera the preview treats as master.
        if (e.cameraId == e.masterCameraId) {
            designated = index;
            DIZ_LOGI(ALGO_FUSION, "preview Designate Master to eARC_TCOZ_CAM%d", index);
        }
        _tagFusionParam& p = out->params[index];
        // The reset drops what a higher entry may have left in the same slot, including fields not
        // assigned below.
        p = _tagFusionParam{};
        p.cameraId = e.cameraId;
        p.masterCameraId = e.masterCameraId;
        p.ISO = e.ISO;
        p.focusRect = arcOf(e.focusRegion);
        p.focusFlag = e.FocusFlag;
        p.focusDistance = e.focusDistCm;
        p.imageRect = arcOf(e.pipelineCropRegion);
        p.viewRect = arcOf(e.userCropRegion);
        p.fetchWindow = arcOf(e.fetchLeft, e.fetchTop, e.fetchWidth, e.fetchHeight);
        p.activeArray = arcOf(e.activeLeft, e.activeTop, e.activeWidth, e.activeHeight);
        DIZ_LOGI(ALGO_FUSION, "Current activearray(l,t,w,h)=(%d,%d,%d,%d)", e.activeLeft, e.activeTop,
                 static_cast<int>(e.activeWidth), static_cast<int>(e.activeHeight));
        // Zoom is measured on the wide slot as active width over user crop width: 4000 over 2000
        // gives 2.0.
        if (index == kIndexWide) {
            // A crop of no width gives zoom 0.
            out->currentZoom = e.userCropRegion.width != 0
                                   ? static_cast<float>(e.activeWidth) / static_cast<float>(e.userCropRegion.width)
                                   : 0.0f;
            DIZ_LOGE(ALGO_FUSION, "[ARC_TCF] curZoom=%f", static_cast<double>(out->currentZoom));
        }
        const APSRECT &u = e.userCropRegion, &pc = e.pipelineCropRegion;
        DIZ_LOGI(ALGO_FUSION, "[ARC_TCF] eARC_TCOZ_CAM%d, userCropRegion(l,t,w,h) = [%d,%d,%d,%d]:", index, u.left, u.top,
                 u.width, u.height);
        DIZ_LOGI(ALGO_FUSION, "[ARC_TCF] eARC_TCOZ_CAM%d, pipelineCropRegion(l,t,w,h) = [%d,%d,%d,%d]:", index, pc.left,
                 pc.top, pc.width, pc.height);
        int64_t exposure = 0;
        // The record keeps the exposure time as an array, so its eight bytes are copied into an
        // int64_t.
        std::memcpy(&exposure, e.exposureTime, sizeof(exposure));
        DIZ_LOGI(ALGO_FUSION, "[ARC_TCF] eARC_TCOZ_CAM%d, ISO:%d, FocusFlag:%d, FocusRoi[%d,%d,%d,%d], focusDistCm:%f, exposureTime:%lld",
                 index, e.ISO, e.FocusFlag, e.focusRegion.left, e.focusRegion.top, e.focusRegion.width, e.focusRegion.height,
                 static_cast<double>(e.focusDistCm), static_cast<long long>(exposure));
    }
    // The ultra-wide and wide pair is the first choice, dropped below if the ultra-wide slot turns
    // out to be empty.
    out->master = kIndexUltraWide;
    out->aux = kIndexWide;
    const ArcRect& uw = out->params[kIndexUltraWide].activeArray;
    DIZ_LOGI(ALGO_FUSION, "[ARC_TCF]curUWActiveArrayHeight:%d ", uw.right - uw.left);
    // right - left is the width minus 1, so a 4000 wide array gives 3999. Equal edges, as in a
    // slot still at zero, are read as no ultra-wide camera, and the pair becomes wide and tele.
    if (uw.right == uw.left) {
        out->master = kIndexWide;
        out->aux = kIndexTele;
    }
    DIZ_LOGI(ALGO_FUSION, "m_MasterCamera:eARC_TCOZ_CAM%d, m_AuxCamera:eARC_TCOZ_CAM%d", out->master, out->aux);
    const _tagFusionParam &m = out->params[out->master], &a = out->params[out->aux];
    DIZ_LOGI(ALGO_FUSION, "[ARC_TCF]Master activerange[l,t,r,b] [%d,%d,%d,%d], fetchwindow[l,t,r,b] [%d,%d,%d,%d]:",
             m.activeArray.left, m.activeArray.top, m.activeArray.right, m.activeArray.bottom, m.fetchWindow.left,
             m.fetchWindow.top, m.fetchWindow.right, m.fetchWindow.bottom);
    DIZ_LOGI(ALGO_FUSION, "[ARC_TCF]Aux activerange[l,t,r,b] [%d,%d,%d,%d], fetchwindow[l,t,r,b] [%d,%d,%d,%d]:",
             a.activeArray.left, a.activeArray.top, a.activeArray.right, a.activeArray.bottom, a.fetchWindow.left,
             a.fetchWindow.top, a.fetchWindow.right, a.fetchWindow.bottom);
    DIZ_LOGI(ALGO_FUSION, "[ARC_TCF]ViewRect(l,t,r,b)[%d,%d,%d,%d]:", m.viewRect.left, m.viewRect.top, m.viewRect.right,
             m.viewRect.bottom);
    DIZ_LOGI(ALGO_FUSION, "[ARC_TCF]MasterImageRect(l,t,r,b)[%d,%d,%d,%d]:", m.imageRect.left, m.imageRect.top,
             m.imageRect.right, m.imageRect.bottom);
    DIZ_LOGI(ALGO_FUSION, "[ARC_TCF]AuxImageRect(l,t,r,b)[%d,%d,%d,%d]:", a.imageRect.left, a.imageRect.top,
             a.imageRect.right, a.imageRect.bottom);
    DIZ_LOGI(ALGO_FUSION, "[ARC_TCF] (OUT)");
    // Fusing around another camera than the preview's master is refused. If the preview designates
    // the wide camera while an ultra-wide entry is present, master is the ultra-wide index and the
    // answer is false. The caller then delivers a single frame.
    if (designated != out->master) {
        DIZ_LOGE(ALGO_FUSION, "[ARC_TCF] bypass fusion!! previewDesignatedMaster:%d, m_MasterCamera:%d ", designated,
                 out->master);
        return false;
    }
    return true;
}

}  // namespace fusion
}  // namespace android
