// Hybrid raw, staged version: the units that open and close stage one (init, pre-process unit,
// uninit) and the pre-process that tells the library the coming burst's exposure plan.
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZThreadGroupUtil.h"
#include "DIZTimeCalculater.h"
#include "hybridraw/HybridRawMeta.h"
#include "hybridraw/HybridRawTuning.h"
#include "hybridraw/VimoHybridRawInterface.h"
#include "hybridraw/v3/HybridRawV3Meta.h"
#include "hybridraw/v3/HybridRawV3PreKeys.h"
#include "hybridraw/v3/VimoHybridRawV3.h"

namespace android {

using hybridraw::paramOf;
using namespace hybridraw3;

namespace {

// Number of evList and shutterLag entries that are preset to -1 and then offered to the two
// getters as capacity. Both arrays of the info record must hold at least this many.
constexpr int kEvEntries = 20;

struct SensorModeRow {
    int32_t featureType;
    int32_t sensorMode;  // 0: by the live-photo rule
};
// Searched from the front, first match wins. A feature type without a row gets sensor mode 1, so
// only the exceptions are listed.
constexpr SensorModeRow kSensorModes[] = {{56, 3}, {60, 3}, {64, 3}, {72, 3}, {78, 3}, {52, 2}, {62, 2}, {63, 0}};

// Guards a unit's entry: the shared object must exist already, since nothing here creates it.
bool readyForUnit(AlgoProcessData* data) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pParam is null");
        return false;
    }
    if (gHybridRawObj == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "gHybridRawObj is null");
        return false;
    }
    return true;
}

// Lux index: the ISP's own, else the AEC's rounded; 0 when neither is there.
int32_t luxIndexOf(AlgoProcessData* data, camera_metadata* meta) {
    float lux = 0.0f;
    // A missing tag is no error, it only moves the search on to the next source.
    if (hybridraw::firstValue(hybridraw::vendorTag(data, meta, "com.tavro.rawhdr.isp.luxindex"), &lux)) {
        const int32_t value = hybridraw::toInt32(lux);
        DIZ_LOGI(ALGO_HYBRIDRAW, "get LuxIndex: %d", value);
        return value;
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, "com.tavro.rawhdr.isp.luxindex is NULL");
    if (hybridraw::firstValue(hybridraw::vendorTag(data, meta, "com.qti.chi.statsaec.AecLux"), &lux)) {
        const int32_t value = hybridraw::toInt32(static_cast<double>(lux) + 0.5);
        DIZ_LOGI(ALGO_HYBRIDRAW, "get LuxIndex: %d", value);
        return value;
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, "com.qti.chi.statsaec.AecLux is NULL");
    return 0;
}

}  // namespace

// Looks the feature type up in kSensorModes: 60 gives 3 and 62 gives 2, while an unlisted type
// gives 1. Type 63 gives 2 when the preview decision's sensor mode is 1 and live photo is enabled,
// otherwise 1. The answer is -1 only for a null request.
int hybridrawGetSensorModePre(AlgoProcessData* data, int /*unused*/, int captureFeatureType) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pParam is nullptr");
        return -1;
    }
    for (const SensorModeRow& row : kSensorModes) {
        if (row.featureType != captureFeatureType) continue;
        if (row.sensorMode != 0) return row.sensorMode;
        return hybridraw::paramInt(data, preKey(PreKey::PreviewdecisionSensorMode)) == 1 &&
                       hybridraw::paramInt(data, preKey(PreKey::LivephotoEnable)) != 0
                   ? 2
                   : 1;
    }
    return 1;
}

// Writes 2 for each frame isPslFrame accepts and 1 for the others, up to the smallest of capacity,
// frame count and kMaxBuffers. Entries past that are not touched, so the caller presets them: with
// 4 frames and 20 entries, entries 4 to 19 keep their -1.
int hybridRawGetPreprocessShutterLag(AlgoProcessData* data, int* shutterLag, int capacity) {
    if (data == nullptr || shutterLag == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pParam:%p, shutterLag:%p!", static_cast<void*>(data), static_cast<void*>(shutterLag));
        return -1;
    }
    const int n = std::min(std::min(capacity, data->frameNum), AlgoProcessData::kMaxBuffers);
    for (int i = 0; i < n; ++i) shutterLag[i] = isPslFrame(data, data->logicMeta[i]) ? 2 : 1;
    return 0;
}

// Answers -1 only when the request, its parameter holder or the shared object is missing. A failed
// library call still answers 0, and so does a frame without metadata, so whether the plan was
// accepted has to be read from the object's isPreprocess.
int hybridRawPreProcessV3(AlgoProcessData* data) {
    if (unitsBypassed()) return 0;
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawPreProcessV3 E");
    if (data == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "input param is nullptr!");
        return -1;
    }
    if (data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pParamsHolder is nullptr!");
        return -1;
    }
    VimoHybridRaw3* object = gHybridRawObj;
    if (object == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "gHybridRawObj is nullptr!");
        return -1;
    }
    // The flag is set only after the library has answered 0, so an accepted plan is not sent twice
    // while a failed attempt may be repeated.
    if (object->isPreprocess) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "isPreprocess is OK no preoprocess!");
        return 0;
    }
    DIZParamsHolder& p = *data->pParamsHolder;
    auto record = std::make_unique<HybridRawProcess_InputParamsV3>();
    // Fields not assigned below reach the library as zero.
    std::memset(record.get(), 0, sizeof(*record));
    HybridRawPreProcessInfoV3 info{};
    // -1 marks entries without a frame, as the getters may fill fewer than kEvEntries.
    for (int i = 0; i < kEvEntries; ++i) info.evList[i] = info.shutterLag[i] = -1;

    const int frames = std::max(0, std::min(data->frameNum, AlgoProcessData::kMaxBuffers));
    // The library gets the host's own count, while the clamped one serves to check and choose
    // indices here.
    record->frameNum = data->frameNum;
    record->processType = 0;
    record->thermalLevel = paramOf<int>(p, preKey(PreKey::CaptureThermalLevel));
    const int featureType = paramOf<int>(p, preKey(PreKey::CaptureFeatureType));
    const int reference = paramOf<int>(p, preKey(PreKey::RefFrameIndex));
    record->baseFrameIndex = reference >= 0 && reference < frames ? reference : -1;
    // An unusable reference gives the library -1 but still picks a frame to read metadata from.
    // With 5 frames, reference 3 gives 3 for both, reference 7 gives base -1 and metadata frame 4,
    // and reference -1 gives base -1 and metadata frame 0.
    const int metaFrame = reference < 0 ? 0 : (reference < frames ? reference : std::max(0, frames - 1));
    DIZ_LOGI(ALGO_HYBRIDRAW, "PreProcess thermal level:%d baseFrameIndex:%d frameNum:%d processType: %d",
             record->thermalLevel, record->baseFrameIndex, record->frameNum, record->processType);
    camera_metadata* meta = hybridraw::frameMeta(data, metaFrame);
    // The library is not called and isPreprocess stays false, so a later call can try again.
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pMetadata:%p is nullptr!", static_cast<void*>(meta));
        return 0;
    }
    info.luxIndex = luxIndexOf(data, meta);
    info.inputMode = hybridRawGetBracketModeV3(data, paramOf<int>(p, preKey(PreKey::DecisionBracketMode)));
    info.sensorMode = hybridrawGetSensorModePre(data, 0, featureType);
    info.captureMode = hybridrawGetCaptureMode(data);
    // The staged current sensor name: frame 0's, else the one it held ("none" at first).
    hybridraw::StagedSensorName stagedName;
    // Has to come before currentSensorName(), whose result is the key for the JSON lookup below.
    getSensorNameV3(data);
    const std::string sensor = hybridraw::currentSensorName();
    const void* modes = nullptr;
    size_t modeCount = 0;
    DIZJsonParser::getJsonMetadata("HR_SUPPROT_CAMERA_MODE", &modes, &modeCount, sensor.c_str());
    if (modes != nullptr && modeCount > 0) {
        // Takes just the first entry of the array. A sensor without an entry keeps cameraMode 0
        // from the initialisation of info.
        std::memcpy(&info.cameraMode, modes, sizeof(int32_t));
        DIZ_LOGI(ALGO_HYBRIDRAW, "sensor %s , HR_SUPPROT_CAMERA_MODE:%d use pure raw", sensor.c_str(), info.cameraMode);
    } else {
        DIZ_LOGI(ALGO_HYBRIDRAW, "sensor %s : use idle raw", sensor.c_str());
    }
    info.sensorGain = paramOf<float>(p, preKey(PreKey::HybridrawPreprocessSensorgain));
    info.uiZoomFactor = static_cast<float>(paramOf<double>(p, preKey(PreKey::ZoomDisplayRatio)));
    info.motionType = paramOf<int>(p, preKey(PreKey::HybridrawRefMotionTypeModel));
    DIZ_LOGE(ALGO_HYBRIDRAW, "preprocParam motionType: %d", info.motionType);
    // An enabled motion capture overrides the host's burst type with 2.
    info.burstCaptureType = paramOf<int>(p, preKey(PreKey::MotionCaptureEnable)) == 1
                                ? 2
                                : paramOf<int>(p, preKey(PreKey::BurstCaptureType));
    info.featureType = featureType;
    DIZ_LOGI(ALGO_HYBRIDRAW,
             "prepross process luxIndex: %d, inputMode:%d, sensorMode:%d, cameraMode:%d sensorGain:%f,uiZoomFactor:%f, "
             "motionType:%d, captureMode:%d, burstCaptureType:%d featureType:%d captureFeatureType:%d",
             info.luxIndex, info.inputMode, info.sensorMode, info.cameraMode, static_cast<double>(info.sensorGain),
             static_cast<double>(info.uiZoomFactor), info.motionType, info.captureMode, info.burstCaptureType,
             info.featureType, info.featureType);
    // Faces of the metadata frame, through a scratch staged record.
    auto* scratch = static_cast<HybridRawMetadata*>(DIZMemTrace::Native::calloc(1, sizeof(HybridRawMetadataV3), __FILE__, __LINE__));
    // If the allocation fails, the face fields stay zero and the plan goes on without faces. The
    // block has to stay ahead of the EV list, which is given info.faceNum.
    if (scratch != nullptr) {
        hybridrawGetFaceInfo(data, scratch, metaFrame);
        const HybridRawFaceInfo& f = scratch->faceInfo;
        std::memcpy(info.faceRect, f.faceRect, sizeof(info.faceRect));
        info.faceRotation = f.rotation;
        info.faceNum = f.face_cnt;
        DIZMemTrace::Native::free(scratch, __FILE__, __LINE__);
    }
    // The burst's EV plan: the host's list, 2-DOL rewritten and adjusted per frame.
    hybridRawGetPreprocessEvlist(data, info.evList, kEvEntries, info.faceNum);
    hybridRawGetPreprocessShutterLag(data, info.shutterLag, kEvEntries);
    DIZ_LOGI(ALGO_HYBRIDRAW,
             "prepross_process_evlist: [%d, %d, %d, %d, %d, %d, %d, %d, %d, %d]shutterLag:[%d, %d, %d, %d, %d, %d, %d, "
             "%d, %d, %d]",
             info.evList[0], info.evList[1], info.evList[2], info.evList[3], info.evList[4], info.evList[5],
             info.evList[6], info.evList[7], info.evList[8], info.evList[9], info.shutterLag[0], info.shutterLag[1],
             info.shutterLag[2], info.shutterLag[3], info.shutterLag[4], info.shutterLag[5], info.shutterLag[6],
             info.shutterLag[7], info.shutterLag[8], info.shutterLag[9]);
    record->jobLevel = paramOf<int>(p, preKey(PreKey::JobLevel));
    HybridRawPreProcessInfoV3* infoAddress = &info;
    // The record carries the address of the local info, stored as raw pointer bytes, not a copy of
    // its contents. info therefore has to live until processImage has returned, and the address is
    // worthless once this function ends.
    std::memcpy(record->reserved192, &infoAddress, sizeof(infoAddress));
    // Without the key the field keeps its zero, which also spares the log line.
    if (p.hasValue("is_ref_frame_align_failed")) {
        record->refFrameAlignFailed = paramOf<int>(p, preKey(PreKey::IsRefFrameAlignFailed));
        DIZ_LOGI(ALGO_HYBRIDRAW, "is ref frame align failed :%d", record->refFrameAlignFailed);
    }
    InputImage in{};
    ::Image out{};
    // Both images are blank, since this call carries no pixels: what the library learns comes from
    // the record and the info it points to.
    const int ret = object->processImage(&in, &out, record.get(), nullptr, nullptr, TIME_PROCESS_1);
    if (ret == 0) object->isPreprocess = true;
    // Published whatever the library answered. If it did not write the field, the value is the
    // zero from the memset.
    p.set<int>("algo_snapshot_high_temp", record->highTemp);
    DIZ_LOGI(ALGO_HYBRIDRAW, "highTemp%d: %d, hybridRawPreProcessV3 isPreprocess:%d ret:%d",
             paramOf<int>(p, preKey(PreKey::AlgoSnapshotHighTemp)), record->highTemp, object->isPreprocess ? 1 : 0,
             ret);
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawPreProcessV3 X");
    return 0;
}

// Prepares the shared object for one request: memory size, optional early library init,
// configuration, the request's record, then cleared working state. A failing early init returns
// its own code before the configuration is parsed.
int hybridRawProcStageOneInit(AlgoProcessData* data) {
    if (unitsBypassed()) return 0;
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawProcStageOneInit E");
    if (!readyForUnit(data)) return -1;
    AutoMemCalculator memory("hybridRaw");
    DIZTraceScope trace("hybridRawProcStageOneInit");
    const int64_t start = getPresentTime();
    if (data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pParamsHolder is null");
        return -1;
    }
    DIZParamsHolder& p = *data->pParamsHolder;
    // Stored first because the early-init decision below reads it from the configuration.
    gHybridRawObj->config.totalMemory = hybridraw::totalMemoryOf(data);
    DIZ_LOGI(ALGO_HYBRIDRAW, "totalMemory: %lld gAlgoProcessData:%p",
             static_cast<long long>(gHybridRawObj->config.totalMemory), static_cast<void*>(data));
    const int jobLevel = paramOf<int>(p, preKey(PreKey::JobLevel));
    // Any job level but 2 clears the flag, which arms the move of the threads again for the next
    // request at level 2.
    if (jobLevel != 2) gThreadsInBackground.store(false);
    int result = -1;
    if (gHybridRawObj->config.totalMemory >= hybridraw::kEarlyInitMemory) {
        result = hybridRawInitV3(data);
        if (result != 0) return result;
    }
    hybridrawParseConfigV3(data);
    if (bindRecord(data) == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "hybridraw_global_object not allocated");
        return -1;
    }
    gHybridRawObj->releaseWorkingBuffers();
    gHybridRawObj->reset();
    // Moves the library's threads once per run of level 2 requests. Starting with the flag false,
    // levels 2, 2, 0, 2 make the move at the first and the fourth request.
    if (!gThreadsInBackground.load() && jobLevel == 2) {
        gThreadsInBackground.store(true);
        std::vector<int> tids;
        for (int32_t tid : gCoreThreadIds) {
            // A zero id ends the list, so only the filled front part is passed on.
            if (tid == 0) break;
            tids.push_back(tid);
        }
        if (!tids.empty()) DIZThreadGroupUtil::getInstance()->setThreads2CamBgGroup(tids, 2);
    }
    p.set<int>("hybridraw_status_flag", 0);
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawProcStageOneInit time = %d ms", static_cast<int>(getPresentTime() - start));
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawProcStageOneInit X");
    return result;
}

// Wraps the pre-process with memory and trace scopes and passes its answer on. As 0 also covers a
// plan the library turned down, the log prints isPreprocess beside it.
int hybridRawProcessStageOnePreprocess(AlgoProcessData* data) {
    if (unitsBypassed()) return 0;
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawProcessStageOnePreprocess E ");
    if (data == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pParam is null");
        return -1;
    }
    if (gHybridRawObj == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "gHybridRawObj is null");
        return -1;
    }
    AutoMemCalculator memory("hybridRawProcessStageOnePreprocess");
    DIZTraceScope trace("hybridRawProcessStageOnePreprocess");
    const int ret = hybridRawPreProcessV3(data);
    DIZ_LOGE(ALGO_HYBRIDRAW, "hybridRawProcessStageOnePreprocess ret:%d isPreprocess:%d X", ret,
             gHybridRawObj != nullptr && gHybridRawObj->isPreprocess ? 1 : 0);
    return ret;
}

// Works on the shared object alone, which is why the request is not needed. With the units
// bypassed it leaves the object as it is.
int hybridRawProcStageOneUninit(AlgoProcessData* /*data*/) {
    if (unitsBypassed()) return 0;
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawProcStageOneUninit E");
    DIZTraceScope trace("hybridRawProcStageOneUninit");
    uninitObject();
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawProcStageOneUninit X");
    return 0;
}

}  // namespace android
