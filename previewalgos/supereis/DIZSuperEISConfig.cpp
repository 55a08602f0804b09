// The super EIS node's engine configuration: the section of the configuration file that fits
// the stream, camera and mode, and the fields that follow the device state, properties and
// parameters.
#include <cutils/properties.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "DIZSuperEISDump.h"
#include "DIZSuperEISNode.h"
#include "JSONUtils.h"

namespace android {

namespace {

constexpr const char* kSuperEisCfgFile = "DIZSuperEISConfig.cpp";
constexpr const char* kEisConfigPath = "/odm/etc/camera/eis_camera.vcfg";

int superEisPropertyInt(const char* name, const char* fallback) {
    char value[PROPERTY_VALUE_MAX] = {};
    property_get(name, value, fallback);
    return std::atoi(value);
}

// A JSON parameter of exactly one integer equal to 1.
bool superEisSingleOne(const char* key) {
    const void* value = nullptr;
    size_t count = 0;
    if (DIZJsonParser::getJsonMetadata(key, &value, &count, "") != 0 || value == nullptr || count != 1) return false;
    int32_t v = 0;
    std::memcpy(&v, value, sizeof(v));
    return v == 1;
}

}  // namespace

void DIZSuperEISNode::cfgInitialize(AlgoPreviewProcessData* data) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_SUPEREIS, "cfgInitialize input param is NULL");
        return;
    }
    std::memset(&m_eisCfg, 0, sizeof(m_eisCfg));
    {
        // A cancel on the command thread reads the counter while the init thread configures.
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_processedFrame = 0;
    }
    m_cameraIndex = 0;
    m_eisCfg.camCfgCount = m_camCfgCount;
    char path[128];
    std::snprintf(path, sizeof(path), "%s", kEisConfigPath);

    char version[8] = {};
    if (JsonUtils::loadConfigurationVersion(path, version)) {
        static const unsigned char kOldest[6] = {'1', '.', '0', '.', '0', 0};
        useDefaultHall = std::memcmp(version, kOldest, 6) > 0;
        DIZ_LOGI(ALGO_SUPEREIS, "cfgInitialize with camNewCfg, Configuration Version: %.8s, useDefaultHall %d", version,
                 useDefaultHall ? 1 : 0);
        m_eisCfg.camNewCfg = static_cast<EIS_CAM_NEW_CFG*>(
            DIZMemTrace::Native::malloc(sizeof(EIS_CAM_NEW_CFG) * m_camCfgCount, kSuperEisCfgFile, __LINE__));
        if (m_eisCfg.camNewCfg == nullptr) {
            DIZ_LOGE(ALGO_SUPEREIS, "malloc camNewCfg error");
            // No records: the engine and the record walks must not count any.
            m_eisCfg.camCfgCount = 0;
            return;
        }
        std::memset(m_eisCfg.camNewCfg, 0, sizeof(EIS_CAM_NEW_CFG) * m_camCfgCount);
    } else {
        useDefaultHall = false;
        DIZ_LOGI(ALGO_SUPEREIS, "cfgInitialize with old camCfg");
        m_eisCfg.camCfg = static_cast<EIS_CAM_CFG*>(
            DIZMemTrace::Native::malloc(sizeof(EIS_CAM_CFG) * m_camCfgCount, kSuperEisCfgFile, __LINE__));
        if (m_eisCfg.camCfg == nullptr) {
            DIZ_LOGE(ALGO_SUPEREIS, "malloc camCfg error");
            // No records: the engine and the record walks must not count any.
            m_eisCfg.camCfgCount = 0;
            return;
        }
        std::memset(m_eisCfg.camCfg, 0, sizeof(EIS_CAM_CFG) * m_camCfgCount);
    }

    const bool v2 = data->streamKind == 10 && isSupportHyperlapseV2 && data->cameraId == 0;
    const uint32_t camera = uint32_t(data->physicCameraId);
    EISOutput output = EIS_OUTPUT_OTHER;
    if (data->streamKind == 0) {
        m_streamWidth = m_appInputWidth;
        m_streamHeight = m_appInputHeight;
        JsonUtils::loadConfiguration(path, EIS_MODE_SAT, EIS_OUTPUT_OTHER, 0, "Normal", &m_eisCfg);
    } else if (!m_isHyperlapse) {
        JsonUtils::loadConfiguration(path, EIS_MODE_SUPER, EIS_OUTPUT_OTHER, camera, m_isVideo ? "Defer" : "Realt",
                                     &m_eisCfg);
    } else if (!m_isVideo) {
        JsonUtils::loadConfiguration(path, v2 ? EIS_MODE_SAT_HYPERLAPSE : EIS_MODE_SUPER, EIS_OUTPUT_OTHER,
                                     v2 ? 0 : camera, "Hyperlapse_Realt", &m_eisCfg);
    } else {
        if (m_appInputWidth > 3839 || m_appInputHeight >= 2160) {
            m_streamWidth = m_appInputWidth;
            m_streamHeight = m_appInputHeight;
        }
        const std::string size =
            data->pParamsHolder != nullptr ? data->pParamsHolder->getValue("hyperlapse_video_output_size") : "";
        if (size == "3840x2160") {
            output = EIS_OUTPUT_4K;
            m_streamWidth = 3840;
            m_streamHeight = 2160;
        }
        JsonUtils::loadConfiguration(path, v2 ? EIS_MODE_SAT_HYPERLAPSE : EIS_MODE_SUPER, output, v2 ? 0 : camera,
                                     "Hyperlapse_Defer", &m_eisCfg);
    }

    void* second = nullptr;
    if (data->metadata != nullptr &&
        DIZMetadata::getMetadata(data->metadata, data->vendorTagMap, "com.tavro.isGyroSecondName", &second) == 0 &&
        second != nullptr) {
        const uint8_t flag = *static_cast<const uint8_t*>(second);
        DIZ_LOGI(ALGO_SUPEREIS, "get hal isGyroSecondName %d", flag);
        const void* lags = nullptr;
        size_t count = 0;
        if (flag != 0 &&
            DIZJsonParser::getJsonMetadata("com.tavro.diz.params.superEis.secondGyro", &lags, &count, "") == 0 &&
            lags != nullptr && count == 4 && m_eisCfg.camCfgCount > 0) {
            EIS_CAM_CFG_HEAD* head = m_eisCfg.camCfg != nullptr ? &m_eisCfg.camCfg[m_cameraIndex].head
                                                                : &m_eisCfg.camNewCfg[m_cameraIndex].head;
            std::memcpy(head->lagCoeffs, lags, sizeof(head->lagCoeffs));
        }
    }

    uint32_t flags = 0;
    if (m_isVideo) flags |= m_isHyperlapse ? 0x102 : 0x2;
    if (superEisPropertyInt("fotonation.userGrbuf", "1") != 0) flags |= 0x10;
    flags |= 0x40;
    if (property_get_bool("foto.persistentSamples", true)) flags |= 0x80;
    if (superEisSingleOne("com.tavro.diz.params.supereis.resetmap")) {
        DIZ_LOGI(ALGO_SUPEREIS, "resetmap");
        flags |= 0x800;
    }
    if (superEisSingleOne("com.tavro.diz.params.supereis.ringbuffermode")) {
        DIZ_LOGI(ALGO_SUPEREIS, "ringbuffer mode");
        flags |= 0x400;
    }
    m_eisCfg.flags = flags;
    m_eisCfg.reserved84 = 0;
    m_eisCfg.cameraId = data->streamKind == 0 || v2 ? 0 : camera;
    const EIS_CAM_CFG_HEAD* active = cameraRecord(m_cameraIndex);
    m_useOisSamples = active != nullptr && active->oisEnabled != 0;

    // A zero height has no ratio: no check (and no crop factor change) then.
    if (m_appInputHeight != 0 && m_eisCfg.frameSize[1] != 0) {
        const float inputRatio = float(m_appInputWidth) / float(m_appInputHeight);
        const float frameRatio = float(m_eisCfg.frameSize[0]) / float(m_eisCfg.frameSize[1]);
        if (std::fabs(inputRatio - frameRatio) > 0.001f) {
            DIZ_LOGW(ALGO_SUPEREIS, "inputRatio is:%f, inFrameRatio is:%f", inputRatio, frameRatio);
            if (std::fabs(inputRatio - 1.7777f) <= 0.001f) {
                DIZ_LOGW(ALGO_SUPEREIS, "cropFactorH is:%f, cropFactorV is:%f", m_eisCfg.cropFactor[0],
                         m_eisCfg.cropFactor[1]);
                m_eisCfg.cropFactor[1] = m_eisCfg.cropFactor[0];
            }
        }
    }
    m_eisCfg.frameSize[0] = m_appInputWidth;
    m_eisCfg.frameSize[1] = m_appInputHeight;
    m_eisCfg.frameOutSize[0] = m_streamWidth;
    m_eisCfg.frameOutSize[1] = m_streamHeight;
    DIZ_LOGI(ALGO_SUPEREIS,
             "isvideo:%d camera%d inputW:%d inputH:%d outputW:%d outputH:%d            cropFactorH:%f cropFactorV:%f, "
             "m_useOisSamples:%d",
             m_isVideo ? 1 : 0, m_eisCfg.cameraId, m_appInputWidth, m_appInputHeight, m_streamWidth, m_streamHeight,
             m_eisCfg.cropFactor[0], m_eisCfg.cropFactor[1], m_useOisSamples ? 1 : 0);

    // A negative or unreadable delay would hold billions of frames: the default instead.
    const char* delayDefault = isSupportHyperlapseV2 ? "20" : "30";
    int delay = superEisPropertyInt("foto.frame_count", delayDefault);
    if (delay < 0) {
        DIZ_LOGW(ALGO_SUPEREIS, "foto.frame_count %d is negative: %s", delay, delayDefault);
        delay = std::atoi(delayDefault);
    }
    m_eisCfg.frameCount = m_isVideo ? uint32_t(delay) : 0;

    m_videoDump = (m_isVideo || data->streamKind == 0) && superEisPropertyInt("fotonation.videoDump", "0") != 0;
    DIZ_LOGI(ALGO_SUPEREIS, "m_videoDump:%d", m_videoDump ? 1 : 0);
    // A second configure without an uninit keeps the writer it has: a new one would leak it.
    if (m_videoDump && m_dump == nullptr) {
        m_dump = new DIZSuperEISDump();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(m_dump, sizeof(DIZSuperEISDump), kSuperEisCfgFile, __LINE__));
        m_dump->initDumpFiles(&m_eisCfg);
    }
    std::memset(m_oisXShift, 0, sizeof(m_oisXShift));
    std::memset(m_oisYShift, 0, sizeof(m_oisYShift));
    std::memset(m_dualOISShift, 0, sizeof(m_dualOISShift));
    std::memset(m_oisTimestamp, 0, sizeof(m_oisTimestamp));
    std::memset(m_gyroSamples, 0, sizeof(m_gyroSamples));
    std::memset(m_gyroTimestamp, 0, sizeof(m_gyroTimestamp));
}

const EIS_CAM_CFG_HEAD* DIZSuperEISNode::cameraRecord(int32_t index) const {
    if (index < 0 || uint32_t(index) >= m_eisCfg.camCfgCount || uint32_t(index) >= m_camCfgCount) return nullptr;
    if (m_eisCfg.camCfg != nullptr) return &m_eisCfg.camCfg[index].head;
    if (m_eisCfg.camNewCfg != nullptr) return &m_eisCfg.camNewCfg[index].head;
    return nullptr;
}

const EIS_CAM_CFG_HEAD* DIZSuperEISNode::cameraRecordById(uint32_t id) const {
    for (uint32_t i = 0; i < m_eisCfg.camCfgCount && i < m_camCfgCount; ++i) {
        const EIS_CAM_CFG_HEAD* head = cameraRecord(int32_t(i));
        if (head != nullptr && head->cameraId == id) return head;
    }
    return nullptr;
}

}  // namespace android
