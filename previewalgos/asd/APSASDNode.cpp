// The scene detection node: object, lifecycle, enable and accept tests, and its configuration
// from the host's JSON parameters and the frame's parameters.
#include "APSASDNode.h"

#include <ctime>
#include <new>

#include <cinttypes>
#include <cstdlib>
#include <cstring>

#include "DIZAlgoBase_V2.h"
#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZNodeCreate.h"
#include "DIZNodeParams.h"
#include "DIZNodeUtils.h"
#include "DIZParamsAccess.h"
#include "DIZPreviewHost.h"

namespace android {

namespace {

constexpr const char* kFile = "APSASDNode.cpp";
constexpr int64_t kDefaultTotalMemory = 10000000000LL;

template <typename T>
T* newRecord(int line) {
    void* block = DIZMemTrace::Native::malloc(sizeof(T), kFile, line);
    if (block == nullptr) return nullptr;
    std::memset(block, 0, sizeof(T));
    return new (block) T();
}

template <typename T>
void freeRecord(T*& record, int line) {
    if (record == nullptr) return;
    record->~T();
    DIZMemTrace::Native::free(record, kFile, line);
    record = nullptr;
}

// A JSON key counts as present only with data and a non-zero count.
const void* jsonData(const char* key, size_t* count, const char* sensor = "") {
    const void* data = nullptr;
    size_t n = 0;
    DIZJsonParser::getJsonMetadata(key, &data, &n, sensor);
    *count = data != nullptr ? n : 0;
    return n != 0 ? data : nullptr;
}

int32_t firstInt(const void* data) {
    int32_t v = 0;
    std::memcpy(&v, data, sizeof(v));
    return v;
}

// Item i of a host string list (u32 count, then slots of 128 bytes), bounded to its slot.
std::string listItem(const void* data, int i) {
    const char* slot = static_cast<const char*>(data) + 4 + ASDFileStatics::kNameSize * i;
    return std::string(slot, strnlen(slot, ASDFileStatics::kNameSize - 1));
}

uint32_t listCount(const void* data) {
    uint32_t n = 0;
    std::memcpy(&n, data, sizeof(n));
    return n;
}


int32_t metaInt(DIZAlgoNode* node, AlgoPreviewProcessData* frame, camera_metadata* meta, const char* name) {
    auto* v = static_cast<int32_t*>(node->getMetaData(meta, frame->vendorTagMap, name));
    return v != nullptr ? *v : 0;
}

}  // namespace

APSASDNode* APSASDNode::create(DIZNodeCreateInfo* info) {
    return createTrackedNode<APSASDNode>(info, kFile, __LINE__, [](APSASDNode* node, DIZNodeCreateInfo* record) {
        DIZ_LOGI(ALGO_ASD, "create asd node successed ");
        return node->init(record);
    });
}

APSASDNode::APSASDNode() {
    m_pASDConfig = newRecord<ASDConfig>(__LINE__);
    asdParam = newRecord<ASDParam>(__LINE__);
    m_pASDLibInfo = newRecord<ASDLibInfo>(__LINE__);
    m_pASDProcessUtilData = newRecord<ASDProcessUtilData>(__LINE__);
    m_pASDResult = newRecord<asd_result_data_t>(__LINE__);
    m_pSubASDResult = newRecord<asd_result_data_t>(__LINE__);
    std::memset(hdrHistory, 2, sizeof(hdrHistory));
    std::memset(gyroHistory, 1, sizeof(gyroHistory));
    savedAiSceneOut.reset();
    sceneSwitchThresholds.max_load_factor(1.0f);
}

APSASDNode::~APSASDNode() {
    // The AI scene library stays open across streams; closed with the node so its handle is not lost.
    if (m_aisdLib.handle != nullptr) {
        if (m_aisdInited && m_aisdLib.AISceneUnInit != nullptr) m_aisdLib.AISceneUnInit();
        dizfs::dlclose(m_aisdLib.handle);
        m_aisdLib = asd_dll_export_t{};
    }
    freeOwnedRecords();
}

void APSASDNode::freeOwnedRecords() {
    freeRecord(m_pASDConfig, __LINE__);
    freeRecord(asdParam, __LINE__);
    freeRecord(m_pASDLibInfo, __LINE__);
    freeRecord(m_pASDProcessUtilData, __LINE__);
    freeRecord(m_pASDResult, __LINE__);
    freeRecord(m_pSubASDResult, __LINE__);
}

int APSASDNode::doInit(AlgoPreviewProcessData* frame) {
    m_processInterval = frameInterval(frame);
    m_isContinuousAsd = param<int>(frame, "asd_default_state", 0) != 0;
    setProcessQueueMaxLength(1);
    parseJsonParams(frame);
    m_totalMemory = param<int64_t>(frame, "total_memory", kDefaultTotalMemory);
    m_availMemory = param<int64_t>(frame, "avai_memory", asdFileStatics().lowMemoryThreshold);
    m_lastGroupPhotoEnable = false;
    m_groupLoadFailed = false;
    return 0;
}

bool APSASDNode::getEnable(AlgoPreviewProcessData* frame) {
    if (!param<bool>(frame, "ai_enhancement_preset_asd_enable", true)) {
        DIZ_LOGI(ALGO_ASD, "PreSet/Videocap, asd Stop:%d", 0);
        return false;
    }
    if (param<bool>(frame, "under_water_status", false)) {
        DIZ_LOGI(ALGO_ASD, "upderWaterMode, asd Stop");
        return false;
    }
    int32_t sceneDetect = 0;
    int32_t autoHdr = 0;
    int32_t sceneMode = 0;
    if (frame != nullptr && !frame->inputImages.empty()) {
        camera_metadata* meta = frame->inputImages[0].metadata;
        sceneDetect = metaInt(this, frame, meta, "com.tavro.ai.scene.app.enable");
        autoHdr = metaInt(this, frame, meta, "com.tavro.auto.hdr.enable");
        void* mode = nullptr;
        if (meta != nullptr && DIZMetadata::getMetadata(meta, ANDROID_CONTROL_SCENE_MODE, &mode) == 0 && mode != nullptr)
            sceneMode = *static_cast<uint8_t*>(mode);
    }
    const ASDFileStatics statics = asdFileStatics();
    DIZ_LOGD(ALGO_ASD,
             "sceneDetect: %d, autoHdr: %d, controlMode: %d, forceHDR: %d, m_isContinuousAsd: %d, "
             "isASDSupportVDDetection: %d",
             sceneDetect, autoHdr, sceneMode, statics.forceHdrEnable, m_isContinuousAsd, statics.supportVDDetection);
    const int32_t mode = frame != nullptr ? frame->streamKind : 0;
    if (mode == 12) return false;
    if (mode >= 2 || mode < 0) return DIZAlgoNode::getEnable(frame);
    if (!DIZAlgoNode::getEnable(frame)) return false;
    if (sceneDetect == 1 || m_isContinuousAsd || m_groupDetectionEnable) return true;
    if (!statics.supportVDDetection) return false;
    if (autoHdr == 1 || sceneMode == ANDROID_CONTROL_SCENE_MODE_HDR) return true;
    return statics.forceHdrEnable != 0;
}

bool APSASDNode::tryProcess(AlgoPreviewProcessData* frame) {
    if (frame == nullptr) return true;
    const ASDFileStatics statics = asdFileStatics();
    if (frame->cameraId == statics.noSkipCameraId) return true;
    if (m_totalMemory >= statics.limitTotalMemory) return true;
    if (m_availMemory >= statics.lowMemoryThreshold) return true;
    return frame->frameNumber >= statics.lowMemSkipFrameNum;
}

bool APSASDNode::isNeedInitASD(AlgoPreviewProcessData* frame) {
    size_t count = 0;
    const void* control = jsonData("com.tavro.pi_enable.control.asd", &count);
    if (control == nullptr || firstInt(control) == 0) return true;
    if (param<int>(frame, "pi_enable", 0) != 0) return true;
    return frame != nullptr && frame->streamKind != 0;
}

int APSASDNode::getASDConfig(AlgoPreviewProcessData* frame) {
    if (m_pASDConfig == nullptr || frame == nullptr) return 0;
    const int32_t mode = frame->streamKind;
    if (mode == 0 || mode == 13 || (mode == 4 && m_superNightAsdEnable != 0)) {
        m_pASDConfig->vendorMask = 17;
    } else if (mode == 9) {
        m_pASDConfig->vendorMask = 16;
    } else {
        m_pASDConfig->vendorMask = 1;
    }
    const image_info_t* chosen = nullptr;
    for (const image_info_t& image : frame->inputImages) {
        if (image.role == 19) chosen = &image;
    }
    if (chosen == nullptr && !frame->inputImages.empty()) chosen = &frame->inputImages[0];
    if (chosen != nullptr && chosen->imageBuffer != nullptr) {
        NodeBufferLock lock(chosen->imageBuffer, 2);
        if (lock.ok()) {
            const DizBufferPlanes& p = lock.planes();
            m_pASDConfig->width = int32_t(p.width);
            m_pASDConfig->height = int32_t(p.height);
            m_pASDConfig->stride = int32_t(p.planes[0].rowStride);
            m_pASDConfig->scanline = int32_t(p.planes[0].scanline);
            m_pASDConfig->format = int32_t(p.format);
            lock.unlock();
            DIZ_LOGI(ALGO_ASD, "from buffer: width: %d, height: %d, stride: %d, scanline: %d, vendorMask: %d",
                     m_pASDConfig->width, m_pASDConfig->height, m_pASDConfig->stride, m_pASDConfig->scanline,
                     m_pASDConfig->vendorMask);
            return 0;
        }
    }
    m_pASDConfig->width = frame->streamGeometry[0];
    m_pASDConfig->height = frame->streamGeometry[1];
    int stride = 0;
    int scanline = 0;
    getPreviewStrideAndScanline(m_pASDConfig->width, m_pASDConfig->height, &stride, &scanline);
    m_pASDConfig->stride = stride;
    m_pASDConfig->scanline = scanline;
    DIZ_LOGI(ALGO_ASD, "width: %d, height: %d, stride: %d, scanline: %d, vendorMask: %d", m_pASDConfig->width,
             m_pASDConfig->height, m_pASDConfig->stride, m_pASDConfig->scanline, m_pASDConfig->vendorMask);
    return 0;
}

int APSASDNode::parseJsonParams(AlgoPreviewProcessData* frame) {
    size_t count = 0;
    const void* data = nullptr;
    lockAsdFileStatics();
    ASDFileStatics& s = asdFileStaticsLocked();

    const char* key = "com.tavro.diz.params.asd.vdlibneed.sensorname";
    if ((data = jsonData(key, &count)) != nullptr) {
        const uint32_t n = std::min<uint32_t>(std::min<uint32_t>(uint32_t(count), listCount(data)),
                                              ASDFileStatics::kSensorNames);
        std::memset(s.sensorNames, 0, sizeof(s.sensorNames));
        for (uint32_t i = 0; i < n; ++i) {
            const std::string name = listItem(data, int(i));
            std::memcpy(s.sensorNames[i], name.c_str(), name.size());
        }
        s.sensorCount = n;
        m_sensorTypeNum = int32_t(n);
        DIZ_LOGD(ALGO_ASD, "sensor type number is : %d", m_sensorTypeNum);
    } else {
        m_sensorTypeNum = 0;
        DIZ_LOGD(ALGO_ASD, "get hdr json param %s failed json count %zu, use default param", key, count);
    }
    key = "com.tavro.diz.params.asd.vdlibneed";
    if ((data = jsonData(key, &count)) != nullptr && count == 156) {
        std::memcpy(s.hdrParams, data, sizeof(s.hdrParams));
        DIZ_LOGD(ALGO_ASD, "com = %d", int(count));
    } else {
        DIZ_LOGD(ALGO_ASD, "get hdr json param %s failed json count %zu, use default param", key, count);
    }
    key = "com.tavro.diz.params.asd.force.enable";
    if ((data = jsonData(key, &count)) != nullptr) {
        s.forceHdrEnable = firstInt(data);
        DIZ_LOGD(ALGO_ASD, "get json data [%s], value: %d", key, s.forceHdrEnable);
    } else {
        DIZ_LOGD(ALGO_ASD, "get json data [%s] failed, json count %zu, use default param", key, count);
    }
    data = jsonData("SUPERNIGHT_ASD_ENABLE", &count);
    m_superNightAsdEnable = data != nullptr ? firstInt(data) : 0;
    key = "com.tavro.asd.libv2.params";
    if ((data = jsonData(key, &count)) != nullptr && count == 3) {
        const float* v = static_cast<const float*>(data);
        s.motionInterval = v[0];
        s.hdrInterval = v[1];
        s.isVDNewLib = v[2];
        DIZ_LOGD(ALGO_ASD, "get json data [%s], motionInterval = %d, hdrInterval = %d, isVDNewLib = %d", key,
                 int(v[0]), int(v[1]), int(v[2]));
    } else {
        DIZ_LOGD(ALGO_ASD, "get asd motion param %s failed json count %zu, use default param", key, count);
    }
    if ((data = jsonData("com.tavro.asd.libv2.support", &count)) != nullptr) {
        m_isASDNewInterface = firstInt(data) != 0;
        DIZ_LOGD(ALGO_ASD, "get json data m_isASDNewInterface: %d", m_isASDNewInterface);
    } else {
        DIZ_LOGD(ALGO_ASD, "get 'com.tavro.asd.libv2.support' is null, use default m_isASDNewInterface: %d",
                 m_isASDNewInterface);
    }
    if ((data = jsonData("com.tavro.asd.portrait.filter.enable", &count)) != nullptr) {
        m_portraitFilterEnable = firstInt(data) != 0;
        DIZ_LOGD(ALGO_ASD, "get json data m_portraitFilterEnable: %d", m_portraitFilterEnable);
    } else {
        m_portraitFilterEnable = true;
        DIZ_LOGD(ALGO_ASD, "get defalut value m_portraitFilterEnable: true");
    }
    key = "com.tavro.asd.low.memory.params";
    if ((data = jsonData(key, &count)) != nullptr && listCount(data) == 2 && count >= 2) {
        s.lowMemSkipFrameNum = int32_t(std::strtol(listItem(data, 0).c_str(), nullptr, 10));
        s.lowMemoryThreshold = std::strtoll(listItem(data, 1).c_str(), nullptr, 10);
        DIZ_LOGD(ALGO_ASD, "get json data [%s], skipFrameNum = %d, lowMemoryThreshold = %lld", key,
                 s.lowMemSkipFrameNum, static_cast<long long>(s.lowMemoryThreshold));
    } else {
        DIZ_LOGD(ALGO_ASD, "get json data %s failed, use default param", key);
    }
    key = "com.tavro.asd.limit.total.memory.value";
    if ((data = jsonData(key, &count)) != nullptr && listCount(data) >= 1) {
        s.limitTotalMemory = std::strtoll(listItem(data, 0).c_str(), nullptr, 10);
        DIZ_LOGD(ALGO_ASD, "get json data [%s], asdLimitTotalMemory = %lld", key,
                 static_cast<long long>(s.limitTotalMemory));
    } else {
        DIZ_LOGD(ALGO_ASD, "get json data %s failed, use default param, asdLimitTotalMemory = %lld", key,
                 static_cast<long long>(s.limitTotalMemory));
    }
    key = "com.tavro.asd.movingobj.params";
    if ((data = jsonData(key, &count)) != nullptr && count == 5) {
        std::memcpy(s.movingObjParams, data, sizeof(s.movingObjParams));
        const float* m = s.movingObjParams;
        DIZ_LOGI(ALGO_ASD,
                 "get json data [%s], enableMovingObjFactor = %d, adjThreshFactorVeryDark = %f, adjThreshFactorDark = "
                 "%fadjThreshFactorLowlight = %f, adjThreshFactorDaytime = %f",
                 key, int(m[0]), m[1], m[2], m[3], m[4]);
    } else {
        DIZ_LOGI(ALGO_ASD, "get asd motion param %s failed json count %zu, use default param", key, count);
    }
    key = "com.tavro.asd.skipframe.cnt";
    if ((data = jsonData(key, &count)) != nullptr) {
        m_skipFrameCnt = firstInt(data);
        DIZ_LOGI(ALGO_ASD, "get asd skip frame count:%d", m_skipFrameCnt);
    } else {
        m_skipFrameCnt = 2;
        DIZ_LOGI(ALGO_ASD, "get asd skip frame count param %s failed json count %zu, use default skipframecnt:%d ", key,
                 count, m_skipFrameCnt);
    }
    if ((data = jsonData("com.tavro.asd.skipframe.cnt.outside", &count)) != nullptr) {
        m_skipFrameCntOutside = firstInt(data);
        DIZ_LOGI(ALGO_ASD, "get asd skip frame count outside:%d", m_skipFrameCntOutside);
    }
    if ((data = jsonData("com.tavro.asd.uninit.support", &count)) != nullptr) {
        m_isSupportUninit = firstInt(data) != 0;
        DIZ_LOGD(ALGO_ASD, "get m_isSupportUninit:%d", m_isSupportUninit);
    } else {
        m_isSupportUninit = false;
        DIZ_LOGD(ALGO_ASD, "get 'com.tavro.asd.uninit.support' is null, use default m_isSupportUninit:%d ",
                 m_isSupportUninit);
    }
    key = "com.tavro.asd.support.aimoon";
    if ((data = jsonData(key, &count)) != nullptr) {
        s.supportAiMoon = firstInt(data) != 0;
        DIZ_LOGI(ALGO_ASD, "get asd isASDSupportAiMoon:%d", s.supportAiMoon);
    } else {
        s.supportAiMoon = false;
        DIZ_LOGI(ALGO_ASD, "get asd param %s failed json count %zu, use default isASDSupportAiMoon:%d ", key, count,
                 s.supportAiMoon);
    }
    key = "com.tavro.asd.support.moon.lowzoomratio";
    if ((data = jsonData(key, &count)) != nullptr) {
        s.supportMoonLowZoomRatio = firstInt(data) != 0;
        DIZ_LOGI(ALGO_ASD, "get asd isASDSupportMoonDetectioninLowZoomRatio:%d", s.supportMoonLowZoomRatio);
    } else {
        s.supportMoonLowZoomRatio = false;
        DIZ_LOGI(ALGO_ASD, "get asd param %s failed json count %zu, use default isASDSupportMoonDetectioninLowZoomRatio:%d ",
                 key, count, s.supportMoonLowZoomRatio);
    }
    if ((data = jsonData("com.tavro.color.sensor.lux.params", &count)) != nullptr) {
        const int32_t* v = static_cast<const int32_t*>(data);
        s.colorSensorLuxEnable = v[0];
        s.colorSensorLuxThreshold = count >= 2 ? v[1] : 0;
        DIZ_LOGI(ALGO_ASD, "get colorSensorLuxEnable:%d, colorSensorLuxThreshold:%d", s.colorSensorLuxEnable,
                 s.colorSensorLuxThreshold);
    } else {
        s.colorSensorLuxEnable = 0;
        s.colorSensorLuxThreshold = 0;
    }
    key = "com.tavro.asd.hdrfilter.enable";
    if ((data = jsonData(key, &count)) != nullptr) {
        m_hdrFilterEnable = firstInt(data);
        DIZ_LOGI(ALGO_ASD, "get hdr filter enable:%d", m_hdrFilterEnable);
    } else {
        m_hdrFilterEnable = 1;
        DIZ_LOGI(ALGO_ASD, "get hdr filter param %s failed json count %zu, use default enable hdr filter:%d ", key,
                 count, m_hdrFilterEnable);
    }
    key = "com.tavro.asd.skipresult.cnt";
    if ((data = jsonData(key, &count)) != nullptr) {
        m_skipResultCnt = firstInt(data);
        DIZ_LOGI(ALGO_ASD, "get skip set result data count:%d", m_skipResultCnt);
    } else {
        m_skipResultCnt = 16;
        DIZ_LOGI(ALGO_ASD,
                 "get skip set result data count param %s failed json count %zu, use default enable skip set result "
                 "count:%d ",
                 key, count, m_skipResultCnt);
    }
    key = "com.tavro.asd.noskip.cameraid";
    if ((data = jsonData(key, &count)) != nullptr) {
        s.noSkipCameraId = firstInt(data);
        DIZ_LOGI(ALGO_ASD, "get no skip cameraid: %d", s.noSkipCameraId);
    } else {
        s.noSkipCameraId = -1;
        DIZ_LOGI(ALGO_ASD, "get  no skip cameraid data count param %s failed json count %zu, use default enable: %d",
                 key, count, s.noSkipCameraId);
    }
    if ((data = jsonData("com.tavro.diz.hdr.montion.detect.bypass", &count)) != nullptr) {
        m_bypassHdrMotionDetect = firstInt(data) != 0;
        DIZ_LOGI(ALGO_ASD, "get need bypass hdr or montion detect: %d", m_bypassHdrMotionDetect);
    }
    if ((data = jsonData("com.tavro.asd.support.vd.detection", &count)) != nullptr) {
        s.supportVDDetection = firstInt(data) != 0;
        DIZ_LOGI(ALGO_ASD, "get asd isASDSupportVDDetection:%d", s.supportVDDetection);
    }
    unlockAsdFileStatics();

    if ((data = jsonData("com.tavro.diz.group.photo.enable", &count)) != nullptr &&
        param<bool>(frame, "is_from_system_camera", false)) {
        const size_t n = std::min<size_t>(count, 37);
        const int32_t mode = frame->streamKind;
        m_groupDetectionEnable = mode >= 0 && size_t(mode) < n && static_cast<const int32_t*>(data)[mode] != 0;
        DIZ_LOGI(ALGO_ASD, "get asd m_groupDetectionEnable:%d", m_groupDetectionEnable);
    }
    data = jsonData("com.tavro.asd.scene.update.immediately", &count);
    if (data != nullptr && count == 1 && firstInt(data) >= 36) {
        m_isAllSceneUpdateImmediately = true;
        DIZ_LOGD(ALGO_ASD, "set All scene update immediately");
    } else if (data != nullptr) {
        sceneSwitchThresholds.clear();
        const int32_t* v = static_cast<const int32_t*>(data);
        const size_t n = std::min<size_t>(count, 70);
        for (size_t pair = 0; pair < n / 2; ++pair) {
            const int32_t scene = v[2 * pair];
            const int32_t threshold = v[2 * pair + 1];
            if (scene > 34) continue;
            sceneSwitchThresholds[scene] = {1, threshold};
            DIZ_LOGD(ALGO_ASD, "set scene %d update immediately, thres:%d", scene, threshold);
        }
    } else {
        sceneSwitchThresholds.clear();
        DIZ_LOGD(ALGO_ASD, "set no scene update immediately");
    }
    parseJsonParamDebugPrint(m_sensorTypeNum);
    return 0;
}

void APSASDNode::parseJsonParamDebugPrint(int rows) {
    if (rows < 1) return;
    const ASDFileStatics s = asdFileStatics();
    for (int i = 0; i < rows && i < ASDFileStatics::kHdrRows; ++i) {
        const float* r = s.hdrParams[i];
        DIZ_LOGD(ALGO_ASD, "index : %d", i);
        DIZ_LOGD(ALGO_ASD, "asd_focus_distance_threshold: %f", r[11]);
        DIZ_LOGD(ALGO_ASD, "sensorname: %s", s.sensorNames[i]);
        DIZ_LOGD(ALGO_ASD,
                 "vd_hdr_threshold: %d, vd_hdr_threshold_face: %d, vd_hdr_threshold_of_llhdr: %d, "
                 "vd_hdr_threshold_face_of_llhdr: %d, llhdr_iso_thd: %d",
                 int(r[0]), int(r[1]), int(r[2]), int(r[3]), int(r[4]));
        DIZ_LOGD(ALGO_ASD, "vd_hdr_thd_scale : %f, vd_hdr_thd_scale_lowlight: %f", r[5], r[6]);
        DIZ_LOGD(ALGO_ASD,
                 "face_backlit_thd: %f, face_backlit_ratio: %f, face_backlit_thd_low: %f, face_backlit_ratio_low: %f",
                 r[7], r[8], r[9], r[10]);
    }
}

int APSASDNode::doUninit(AlgoPreviewProcessData* frame) {
    DIZ_LOGI(ALGO_ASD, "ASD initflag:%d E", m_isASDInited);
    DIZTraceScope trace("DIZ ASD doUninit");
    DIZAlgoNode::doUninit(frame);
    if (m_isSupportUninit && m_isASDInited && m_aisdInited && m_aisdLib.AISceneUnInit != nullptr) {
        m_aisdLib.AISceneUnInit();
        m_aisdInited = false;
    }
    if (m_isSubASDInited && m_pASDLibInfo != nullptr && m_pASDLibInfo->subAisd.AISceneUnInit != nullptr) {
        m_pASDLibInfo->subAisd.AISceneUnInit();
    }
    m_isSubASDInited = false;
    // Closed here: its handle goes with the table freed below.
    if (m_pASDLibInfo != nullptr) unLoadAISDlib(m_pASDLibInfo->subAisd);
    m_isContinuousAsd = false;
    // The table goes; the first frame of a next stream initialises again.
    clearLibTable(m_asdLibGeneration);
    m_isASDInited = false;
    m_groupLoadFailed = false;
    if (m_groupDetectionHandle != nullptr) {
        m_groupDetectionHandle->uninitAlgo(nullptr);
        m_groupDetectionHandle->unLoadAlgoAPI();
        DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(m_groupDetectionHandle, kFile, __LINE__));
        delete m_groupDetectionHandle;
        m_groupDetectionHandle = nullptr;
    }
    if (m_isAIPerceptionInited) {
        const bool done = m_aiPerceptionMethods.AIPerceptionSceneDetectDeInit != nullptr &&
                          m_aiPerceptionMethods.AIPerceptionSceneDetectDeInit();
        if (m_aiPerceptionHandle != nullptr) dizfs::dlclose(m_aiPerceptionHandle);
        m_aiPerceptionHandle = nullptr;
        m_aiPerceptionMethods = {};
        m_isAIPerceptionInited = false;
        if (done) DIZ_LOGI(ALGO_ASD, "AIPerception_DeInit");
    } else if (m_aiPerceptionHandle != nullptr) {
        // Not initialised, still opened: nothing else would close it.
        dizfs::dlclose(m_aiPerceptionHandle);
        m_aiPerceptionHandle = nullptr;
        m_aiPerceptionMethods = {};
    }
    DIZ_LOGI(ALGO_ASD, "ASD initflag:%d X", m_isASDInited);
    return 0;
}

void getTimeFormat(char* out) {
    if (out == nullptr) return;
    const time_t now = time(nullptr);
    struct tm local {};
    if (localtime_r(&now, &local) == nullptr) return;
    // Fourteen digits and the NUL (a year past 9999 is cut to its first digits).
    char text[64];
    snprintf(text, sizeof(text), "%04d%02d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
             local.tm_hour, local.tm_min, local.tm_sec);
    std::memcpy(out, text, 14);
    out[14] = '\0';
}

}  // namespace android
