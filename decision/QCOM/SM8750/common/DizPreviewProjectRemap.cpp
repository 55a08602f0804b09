// remapInputImages of the project preview decisions: the master camera's input EV list, the
// feature type corrected to the sensor mode the camera ran in, and (second and third forms)
// the EV adjustment or the bokeh operation mode.
#include <system/camera_metadata.h>

#include <algorithm>
#include <string>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "DizPreviewAccess.h"
#include "DizPreviewProject.h"
#include "dizcommon/AlgoProcessData.h"

namespace dizproject {

namespace {

constexpr int kSlots = android::AlgoProcessData::kMaxBuffers;
constexpr int kAny = -1;
constexpr int kNewByRaw = -2;   // 56 in master mode with an HQ or max raw, else 64
constexpr int kUnchanged = -3;  // the rule matches and stops, changing nothing

// A feature-type correction: the first matching row of the project wins.
struct RemapRule {
    int forms;          // bit (1 << form) of each remapping form that has the row
    int types[2];       // the feature types it takes (kAny: every type not in except)
    int except[2];      // with kAny: types it leaves alone
    int sensorMode;
    bool sensorEquals;  // the mode must equal sensorMode, else differ from it
    int needsAlgo;      // only while this algorithm is enabled for the request (0: any)
    const char* log;
    int newType;
};
constexpr int kForm1 = 1 << 1, kForm2 = 1 << 2, kForm3 = 1 << 3;
const RemapRule kRemapRules[] = {
    {kForm1 | kForm3, {49, 49}, {0, 0}, 1, false, 0, "FeatureType mismatch! force change IZOOM to Binning", 48},
    {kForm1 | kForm3, {66, 66}, {0, 0}, 4, false, 0, "FeatureType mismatch! force change IZOOM 2exp to 2exp", 50},
    {kForm1 | kForm3, {65, 65}, {0, 0}, 5, false, 0, "FeatureType mismatch! force change IZOOM QBC to Binning", 48},
    {kForm1 | kForm3, {64, 64}, {0, 0}, 5, false, 0, "FeatureType mismatch! force change IZOOM QBC to Binning", 63},
    {kForm1 | kForm3, {kAny, kAny}, {50, 73}, 3, true, 0, "FeatureType mismatch! force change 2dol", 50},
    {kForm1 | kForm3, {kAny, kAny}, {74, 74}, 7, true, 0, "FeatureType mismatch! force change izoom 2dol qbc", 74},
    {kForm3, {kAny, kAny}, {65, 65}, 5, true, DIZ_ALGO_TURBO_HDR, "FeatureType mismatch! force change to TR IZOOM QBC", 65},
    {kForm3, {kAny, kAny}, {64, 64}, 5, true, DIZ_ALGO_HYBRIDRAW, "FeatureType mismatch! force change to HR IZOOM QBC", 64},
    {kForm1 | kForm3, {kAny, kAny}, {48, 75}, 0, true, DIZ_ALGO_TURBO_HDR,
     "FeatureType mismatch! force change to turboRaw Binning", 48},
    {kForm2, {78, 78}, {0, 0}, 7, false, 0, "FeatureType mismatch! force change IZOOM QBC LBMF to 2exp", 61},
    {kForm2, {56, 64}, {0, 0}, 5, true, 0, nullptr, kUnchanged},
    {kForm2, {kAny, kAny}, {56, 64}, 5, true, 0, nullptr, kNewByRaw},  // logs the new type
    {kForm2, {56, 64}, {0, 0}, 5, false, 0, "FeatureType mismatch! force change IZOOM QBC to binning", 63},
    {kForm2, {kAny, kAny}, {78, 78}, 7, true, 0, "FeatureType mismatch! force change izoom 2dol qbc", 78},
};

camera_metadata* slotMeta(android::AlgoProcessData* request, int slot) {
    return slot >= 0 && slot < kSlots ? request->logicMeta[slot] : nullptr;
}

bool matches(const RemapRule& r, int type, int sensorMode, android::AlgoProcessData* request) {
    const bool typeOk = r.types[0] == kAny ? type != r.except[0] && type != r.except[1]
                                           : type == r.types[0] || type == r.types[1];
    return typeOk && (sensorMode == r.sensorMode) == r.sensorEquals &&
           (r.needsAlgo == 0 || android::isAlgoEnabled(request, static_cast<AlgoType>(r.needsAlgo)));
}

// The bokeh operation mode of a rear bokeh capture at a zoom between 2x and 3x.
void bokehOperationAtZoom(android::AlgoProcessData* request, int operation, int sensorMode) {
    camera_metadata* meta = slotMeta(request, request->metaIndex);
    void* data = nullptr;
    size_t count = 0;
    float zoom = 0.0f;
    bool inWindow = false;
    if (meta != nullptr && android::DIZMetadata::getMetadata(meta, ANDROID_CONTROL_ZOOM_RATIO, &data, &count) == 0 &&
        data != nullptr && count > 0) {
        zoom = *static_cast<const float*>(data);
        inWindow = static_cast<double>(zoom) > 1.9999 && zoom < 3.0f;
    }
    if (static_cast<int>(request->capMode) != 2) return;
    if (operation == 32785 && inWindow) {
        request->pParamsHolder->set<int>("operation_mode", 32816);
        DIZ_LOGI(ALGO_PREVIEWDECISION, "operationMode remapped, zoomRatio: %f", static_cast<double>(zoom));
    } else {
        DIZ_LOGI(ALGO_PREVIEWDECISION, "bokeh mode, operation mode: %d, zoomRatio: %f, curSensorMode: %d", operation,
                 static_cast<double>(zoom), sensorMode);
    }
}

std::string evText(android::DIZParamsHolder* h) { return h->getValue("input_ev_list:"); }

// The EV list of the master camera's input frames, in slot order.
void buildEvList(const ProjectRules& rules, android::AlgoProcessData* request, android::DIZParamsHolder* h) {
    const int masterRole = dizpd::param<int>(h, "master_role", 0);
    int list[kSlots] = {};
    int k = 0;
    int32_t lastId = -1;
    // The record holds 24 input slots, whatever frameNum says.
    const int slots = std::clamp(request->frameNum, 0, kSlots);
    for (int i = 0; i < slots; ++i) {
        const android::DIZBufferInfo& in = request->dizInputBuff[i];
        if (in.frameId == static_cast<int64_t>(lastId) || in.role != masterRole) continue;
        lastId = static_cast<int32_t>(in.frameId);
        camera_metadata* meta = request->logicMeta[i];
        if (android::isPslFrame(request, meta)) {
            void* data = nullptr;
            size_t count = 0;
            if (meta != nullptr &&
                android::DIZMetadata::getMetadata(meta, ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION, &data, &count) == 0 &&
                data != nullptr && count > 0) {
                const int32_t ev = *static_cast<const int32_t*>(data);
                list[k] = rules.remapForm == 2 ? static_cast<int>(android::adjustEvValue(static_cast<float>(ev))) : ev;
                DIZ_LOGI(ALGO_PREVIEWDECISION, "isPsl: realEv: %d, frame_Id: %d", ev, lastId);
            } else {
                DIZ_LOGE(ALGO_PREVIEWDECISION, "isPsl: ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION is null");
            }
        } else {
            DIZ_LOGI(ALGO_PREVIEWDECISION, "isZsl: Ev: %d, frame_Id: %d", list[k], lastId);
        }
        ++k;
    }
    h->setArray<int>("input_ev_list:", list, kSlots);
    h->set<bool>("is_remap_input_evlist", true);
    if (rules.remapForm == 2)
        DIZ_LOGI(LOGIC, "evlist after remapInputImages in previewdecision: %s", evText(h).c_str());
}

// Every non-zero EV of a list the hook did not build, as the capture algorithms use it.
void adjustEvList(android::DIZParamsHolder* h) {
    int list[kSlots] = {};
    h->getArray<int>("input_ev_list:", list, kSlots);
    for (int& ev : list)
        if (ev != 0) ev = static_cast<int>(android::adjustEvValue(static_cast<float>(ev)));
    h->setArray<int>("input_ev_list:", list, kSlots);
    DIZ_LOGI(LOGIC, "evlist after adjust in previewdecision: %s", evText(h).c_str());
}

// The sensor mode of the request's physical camera from the metadata frame's list; false when
// the list is absent or does not reach that camera.
bool currentSensorMode(const ProjectRules& rules, android::AlgoProcessData* request, int featureType, int& mode) {
    camera_metadata* meta = slotMeta(request, request->metaIndex);
    if (meta == nullptr || request->vendorTagMap == nullptr) return false;
    void* data = nullptr;
    size_t count = 0;
    if (android::DIZMetadata::getMetadata(meta, *request->vendorTagMap, "com.tavro.sensor.mode.list.result", &data,
                                          &count) != 0 ||
        data == nullptr)
        return false;
    const int32_t* list = static_cast<const int32_t*>(data);
    const int id = request->physicCameraId;
    const int entry = id == 3 ? rules.camera3ListEntry : id;
    if (entry < 0 || static_cast<size_t>(entry) >= count) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "remapInputImages physicCameraId: %d outside the sensor mode list of %zu", id,
                 count);
        return false;
    }
    mode = list[entry];
    if (count >= 4) {
        DIZ_LOGI(ALGO_PREVIEWDECISION,
                 "remapInputImages featureType: %d, physicCameraId: %d, curSensorMode : %d, list[%d, %d, %d, %d]",
                 featureType, id, mode, list[0], list[1], list[2], list[3]);
    } else {
        std::string text;
        for (size_t i = 0; i < count; ++i) text += (i ? ", " : "") + std::to_string(list[i]);
        DIZ_LOGI(ALGO_PREVIEWDECISION, "remapInputImages featureType: %d, physicCameraId: %d, curSensorMode : %d, list[%s]",
                 featureType, id, mode, text.c_str());
    }
    return true;
}

}  // namespace

void remapInputImages(const ProjectRules& rules, android::AlgoProcessData* request) {
    if (request == nullptr || request->pParamsHolder == nullptr || rules.remapForm == 0) return;
    android::DIZParamsHolder* h = request->pParamsHolder;
    const std::vector<AlgoType>& algos = request->enabledAlgoList;
    const int first = algos.empty() ? -1 : static_cast<int>(algos.front());
    const int mode = static_cast<int>(request->capMode);
    const bool second = rules.remapForm == 2;
    const bool rawFirst = first == DIZ_ALGO_TURBO_HDR || first == DIZ_ALGO_HYBRIDRAW;
    bool evListWanted = rawFirst && !dizpd::param<bool>(h, "is_remap_input_evlist", false);
    if (evListWanted && second)
        evListWanted = !(mode == 33 && request->frameNum == 1) && mode != 34 &&
                       dizpd::param<int>(h, "capture_scene", 0) != 43;
    if (evListWanted) buildEvList(rules, request, h);
    if (second && !dizpd::param<bool>(h, "is_remap_input_evlist", false)) adjustEvList(h);

    const int featureType = dizpd::param<int>(h, "capture_feature_type", 0);
    int sensorMode = 0;
    // The second form reads and logs the list whatever the first algorithm; the others stop before it.
    const bool haveList =
        !algos.empty() && (second || rawFirst) && currentSensorMode(rules, request, featureType, sensorMode);
    bool sensorFlag = false;
    if (second && !haveList) DIZ_LOGI(ALGO_PREVIEWDECISION, "metaAddr is nullptr !");
    const bool rulesApply = haveList && (!second || first == DIZ_ALGO_HYBRIDRAW);
    const int operation = dizpd::param<int>(h, "operation_mode", 32785);
    if (rulesApply) {
        for (const RemapRule& r : kRemapRules) {
            if ((r.forms & (1 << rules.remapForm)) == 0 || !matches(r, featureType, sensorMode, request)) continue;
            if (r.newType == kUnchanged) break;
            int next = r.newType;
            if (next == kNewByRaw) {
                const std::string raw = h->getValue("raw_value");
                next = mode == 33 && (raw == "hq_raw" || raw == "jpg_max") ? 56 : 64;
                DIZ_LOGI(ALGO_PREVIEWDECISION, "FeatureType mismatch! force change IZOOM QBC: %d", next);
            } else {
                DIZ_LOGI(ALGO_PREVIEWDECISION, "%s", r.log);
            }
            h->set<int>("capture_feature_type", next);
            if (second) {
                h->set<bool>("capture_feature_remapped", true);
                if (next == 63 && mode == 33) h->set<bool>("capture_use_evminusgamma", true);
            }
            break;
        }
    }
    if (rules.remapForm == 3) bokehOperationAtZoom(request, operation, rulesApply ? sensorMode : -1);
    if (!second) return;
    sensorFlag = haveList && (sensorMode == 1 || sensorMode == 5 || sensorMode == 7);
    if (mode == 2 && (operation == 32816 || (operation == 32785 && sensorFlag))) {
        h->set<int>("operation_mode", 32816);
        DIZ_LOGI(ALGO_PREVIEWDECISION, "operationMode remapped !");
    }
}

}  // namespace dizproject
