// The generation-1 preview bokeh node: creation, the node's own 14-slot entry table (required
// entries fail the load), the instance's init with the fixed-length tuning, release, the enable
// test and the refused reference render.
#include "rtb/v1/APSRTBNodeV1.h"

#include "rtb/v0/APSRTBLibTable.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZNodeCreate.h"
#include "DIZNodeParams.h"
#include "DIZNodeUtils.h"
#include "DIZTimeCalculater.h"

namespace android {

int32_t g_rtbParamsV1[21] = {};

namespace {

constexpr const char* kFileV1 = "APSRTBNodeV1";
constexpr const char* kRearLibV1 = "/odm/lib64/libarcsoft_dualcam_bokeh_api.so";
constexpr const char* kFrontLibV1 = "/odm/lib64/libarcsoft_dualcam_bokeh_frt_api.so";
constexpr int kTuningV1 = 326;
constexpr int32_t kModeV1_2x = 32784;

enum class NeedV1 { Required, Optional, Quiet };

struct EntryRowV1 {
    size_t slot;
    const char* name;
    NeedV1 need;
    const char* missing;
};

constexpr EntryRowV1 kEntriesV1[] = {
    {1, "rtbInitialize", NeedV1::Required, "loadlibrary: find rtbInitialize error"},
    {2, "rtbGetVersion", NeedV1::Required, "loadlibrary: find rtbGetVersion error"},
    {3, "rtbSetLogLevel", NeedV1::Required, "loadlibrary: find rtbSetLogLevel error"},
    {4, "rtbSetCalibData", NeedV1::Required, "loadlibrary: find rtbSetCalibData error"},
    {5, "rtbSetCameraImageInfo", NeedV1::Required, "loadlibrary: find rtbSetCameraImageInfo error"},
    {6, "rtbSetInputRotation", NeedV1::Required, "loadlibrary: find rtbSetInputRotation error"},
    {7, "rtbdvAridoEffect", NeedV1::Required, "loadlibrary: find rtbdvAridoEffect error"},
    {8, "rtbdeInitialize", NeedV1::Required, "loadlibrary: find rtbdeInitialize error"},
    {9, "rtbReset", NeedV1::Required, "loadlibrary: find rtbRest error"},
    {10, "rtbOcclusionDetect", NeedV1::Required, "loadlibrary: find rtbOcclusionDetect error"},
    {11, "rtbGetCalibData", NeedV1::Quiet, "loadlibrary:  can't find rtbGetCalibData"},
    {13, "rtbSetBackgroundSaturation", NeedV1::Optional, "loadlibrary: find rtbSetBackgroundSaturation error"},
};

// Entries 0 to 20 of the rear, front and 2x groups, then entries 63 to 68.
constexpr int32_t kBuiltInV1[3][21] = {
    {0, 1, 1, 2, 6, 12, 200, 10, 6000, 5600, 1440, 1080, 0, 2, 0, 2, 4000, 3000, 2816, 2112, 0},
    {270, 1, 1, 2, 6, 12, 200, 10, 6000, 5600, 1440, 1080, 0, 2, 0, 2, 3280, 2464, 2304, 1728, 0},
    {0, 1, 1, 2, 6, 12, 400, 30, 6000, 5600, 1440, 1080, 0, 2, 0, 2, 4000, 3000, 4000, 3000, 0},
};
constexpr int32_t kBuiltInTailV1[6] = {150, 1, 76, 80, 100, 0};

std::string versionTextV1(const char* field) { return std::string(field, strnlen(field, 256)); }

}  // namespace

std::atomic<int32_t> APSRTBNodeV1::s_coveredCount{0};

APSRTBNodeV1::APSRTBNodeV1() {
    m_rtbParams = g_rtbParamsV1;
    m_coveredCount = &s_coveredCount;
    m_calibRule = 1;
}

APSRTBNodeV1::~APSRTBNodeV1() {
    // A node released without its uninit drops what it holds.
    if (m_algoHandle != nullptr && m_funcTable != nullptr) m_funcTable->rtbdeInitialize(&m_algoHandle);
    doUnloadLibrary();
}

DIZAlgoNode* APSRTBNodeV1::create(DIZNodeCreateInfo* info) {
    return createTrackedNode<APSRTBNodeV1>(info, kFileV1, __LINE__);
}

int APSRTBNodeV1::initialize(DIZNodeCreateInfo* info) {
    APSRTBNodeV1 probe;
    return probe.init(info);
}

int APSRTBNodeV1::rtbQuickProcess(void*, void*, long long, void*) { return -1; }

bool APSRTBNodeV1::getEnable(AlgoPreviewProcessData* frame) {
    if (!DIZAlgoNode::getEnable(frame)) return false;
    if (frame == nullptr) return true;
    return param<int>(frame, "rtb_enable", 1) == 1;
}

int APSRTBNodeV1::doLoadLibrary(AlgoPreviewProcessData* frame) {
    const int select = nodeDebugProperty("persist.camera.bokeh.selectp", -1);
    if (select != -1) m_bokehSelect = uint32_t(select);
    m_forceBokeh = uint32_t(nodeDebugProperty("persist.camera.force.bokeh", 0));
    const char* path = frame->cameraId != 0 ? kFrontLibV1 : kRearLibV1;
    DIZ_LOGI(ALGO_RTB, "DIZ RTB select: %s, m_bokehSelect:%d", path, int(m_bokehSelect));
    doUnloadLibrary();
    if (!rtbOpenTable(m_funcTable, path, kFileV1, __LINE__)) return -22;
    RTBFuncTableV1* table = m_funcTable;
    if (table->libHandle == nullptr) {
        const char* err = dlerror();
        DIZ_LOGE(ALGO_RTB, "dlopen %s failed!!! dlerror:%s", path, err != nullptr ? err : "");
        doUnloadLibrary();
        return -22;
    }
    const bool bound = rtbBindEntries(table, kEntriesV1, [](const EntryRowV1& row, void**) {
        if (row.need == NeedV1::Quiet) {
            DIZ_LOGI(ALGO_RTB, "%s", row.missing);
        } else {
            DIZ_LOGE(ALGO_RTB, "%s", row.missing);
        }
        return row.need != NeedV1::Required;
    });
    if (!bound) {
        // The table goes with the library.
        doUnloadLibrary();
        return -22;
    }
    return 0;
}

int APSRTBNodeV1::doUnloadLibrary() {
    DIZTraceScope trace("doUnloadLibrary");
    rtbCloseTable(m_funcTable, kFileV1, __LINE__);
    return 0;
}

int APSRTBNodeV1::doInit(AlgoPreviewProcessData* frame) {
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_RTB, "input param is NULL");
        return -22;
    }
    AutoMemCalculator mem("rtbV1Node");
    const int rc = doRTBInit(frame);
    m_previewSwitch = nodeDebugProperty("cam.diz.preview_switch", 0);
    DIZ_LOGI(ALGO_RTB, "rtb init rc = %d", rc);
    return rc;
}

int APSRTBNodeV1::doRTBInit(AlgoPreviewProcessData* frame) {
    DIZTraceScope trace("DIZ RTBV1 doInit");
    DIZ_LOGI(ALGO_RTB, "E");
    std::memset(&m_paramsV1, 0, sizeof(m_paramsV1));
    setDumpInfo();
    int rc = doLoadLibrary(frame);
    if (rc != 0) {
        DIZ_LOGE(ALGO_RTB, "LoadLibrary failed, rc = %d", rc);
        return rc;
    }
    RTBFuncTableV1* f = m_funcTable;
    rtb::image_data_t_v1 streams[3]{};
    getCameraStreamInfo(frame, &streams[0], &streams[1], &streams[2]);

    // The tuning: exactly 326 values, else the built-in groups.
    const int32_t mode = param<int>(frame, "operation_mode", 32785);
    const int group = mode == kModeV1_2x ? 2 : frame->cameraId == 1 ? 1 : 0;
    int32_t tail[6];
    size_t count = 0;
    const void* v = rtbJsonValues("com.tavro.diz.params.rtb", &count);
    if (v != nullptr && count == size_t(kTuningV1)) {
        const auto* t = static_cast<const int32_t*>(v);
        std::copy_n(t + 21 * group, 21, g_rtbParamsV1);
        std::copy_n(t + 63, 6, tail);
    } else {
        DIZ_LOGE(ALGO_RTB, "rtb json para get failed !!!");
        std::copy_n(kBuiltInV1[group], 21, g_rtbParamsV1);
        std::copy_n(kBuiltInTailV1, 6, tail);
    }
    const int32_t* p = g_rtbParamsV1;
    DIZ_LOGD(ALGO_RTB, "rtbParams: %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d", p[0], p[1],
             p[2], p[3], p[4], p[5], p[10], p[11], p[12], p[13], p[14], p[15], p[16], p[17], p[18], p[19], p[20]);
    v = rtbJsonValues("com.tavro.diz.params.bokeh.izoom", &count);
    m_izoomSupport = v != nullptr && count > 0 && *static_cast<const uint8_t*>(v) != 0;

    rc = f->rtbInitialize(&m_algoHandle, p[20] == 1 ? 0 : 1);
    if (rc != 0 || m_algoHandle == nullptr) {
        DIZ_LOGE(ALGO_RTB, "algo init failed, m_algoHandle: %p, rc = %d", m_algoHandle, rc);
        // No instance is no success.
        return rc != 0 ? rc : -1;
    }
    char version[768] = {};
    f->rtbGetVersion(m_algoHandle, version);
    DIZ_LOGI(ALGO_RTB, "RTB version:%s BuildDate:%s", versionTextV1(version + 512).c_str(),
             versionTextV1(version + 256).c_str());
    if ((rc = f->rtbSetLogLevel(m_algoHandle, rtbLibraryLogLevel())) != 0) {
        DIZ_LOGE(ALGO_RTB, "bokehSetLogLevel failed, rc = %d", rc);
        return rc;
    }

    m_paramsV1.flagA = p[1] != 0;
    m_paramsV1.valueA = p[3];
    m_paramsV1.flagB = p[2] != 0;
    m_paramsV1.valueB = p[4];
    rtbDistanceThres[0] = p[6];
    rtbDistanceThres[1] = p[7];
    rtbLowLightTriggerIso[0] = p[8];
    rtbLowLightTriggerIso[1] = p[9];
    m_coveredLuxThresh = float(tail[0]) / 100.0f;
    m_calibType = tail[1];
    focusDistanceThresholdFallingFace = tail[2];
    focusDistanceThresholdRisingFace = tail[3];
    m_blurSlope = tail[4];
    m_blurIntercept = tail[5];
    DIZ_LOGD(ALGO_RTB,
             "rtbDistanceThres: %d, %d. rtbLowLightTriggerIso: %d, %d. m_blurSlope: %d. m_blurIntercept: %d",
             rtbDistanceThres[0], rtbDistanceThres[1], rtbLowLightTriggerIso[0], rtbLowLightTriggerIso[1], m_blurSlope,
             m_blurIntercept);
    DIZ_LOGD(ALGO_RTB, "focusDistanceThresholdFallingFace:%d. focusDistanceThresholdRisingFace:%d",
             focusDistanceThresholdFallingFace, focusDistanceThresholdRisingFace);

    rc = 0;
    void* depthSizes = nullptr;
    if (frame->metadata != nullptr && frame->vendorTagMap != nullptr &&
        DIZMetadata::getMetadata(frame->metadata, frame->vendorTagMap,
                                 "com.mediatek.vsdoffeature.vsdofFeatureSupportedDepthMapSizes", &depthSizes) == 0 &&
        depthSizes != nullptr) {
        DIZ_LOGI(ALGO_RTB, "MTK hw-depth support");
    } else {
        calibData_t calib{};
        if (getCalibData(frame, &calib, m_calibType) != 0) {
            DIZ_LOGE(ALGO_RTB, "getCalibData failed, rc = %d", -1);
            freeCalibdata(&calib);
            return -1;
        }
        printCalibdata(&calib, "default");
        rc = f->rtbSetCalibData(m_algoHandle, m_calibType, &calib);
        freeCalibdata(&calib);
        if (rc != 0) {
            DIZ_LOGE(ALGO_RTB, "algo set calibration failed, rc = %d", rc);
            return -1;
        }
        getCameraImageInfo(frame);
        rc = f->rtbSetCameraImageInfo(m_algoHandle, m_paramsV1.cameraImageInfo);
        if (rc != 0) DIZ_LOGE(ALGO_RTB, "rtbSetCameraImageInfo failed, rc = %d", rc);
        if (const int r = f->rtbSetInputRotation(m_algoHandle, p[0]); r != 0)
            DIZ_LOGE(ALGO_RTB, "rtbSetInputRotation failed, rc = %d", r);
    }
    void* size = nullptr;
    size_t n = 0;
    if (frame->metadata != nullptr && frame->vendorTagMap != nullptr &&
        DIZMetadata::getMetadata(frame->metadata, frame->vendorTagMap, "com.tavro.bokeh.picture.size", &size, &n) == 0 &&
        size != nullptr && n >= 2)
        std::memcpy(m_pictureSize, size, sizeof(m_pictureSize));
    m_rtbInitialized = 1;
    DIZ_LOGI(ALGO_RTB, "X");
    return rc;
}

int APSRTBNodeV1::doRTBDeInit() {
    DIZTraceScope trace("DIZ RTBV1 doUninit");
    DIZ_LOGI(ALGO_RTB, "DIZ RTB DeInit E");
    if (m_funcTable != nullptr && m_algoHandle != nullptr) {
        const int rc = m_funcTable->rtbdeInitialize(&m_algoHandle);
        if (rc != 0) DIZ_LOGE(ALGO_RTB, "RTB algo init failed!! rc = %d", rc);
    }
    m_algoHandle = nullptr;
    doUnloadLibrary();
    DIZ_LOGI(ALGO_RTB, "DIZ RTB DeInit X");
    return 0;
}

int APSRTBNodeV1::doUninit(AlgoPreviewProcessData* frame) {
    DIZAlgoNode::doUninit(frame);
    if (frame == nullptr) DIZ_LOGE(ALGO_RTB, "input param is NULL");
    // An instance or table left by a failed init step goes too.
    if (m_rtbInitialized != 0 || m_algoHandle != nullptr || m_funcTable != nullptr) doRTBDeInit();
    m_rtbInitialized = 0;
    return 0;
}

}  // namespace android
