// The super EIS node's per-frame metadata: camera tracking, crops, exposure, faces and the
// motion samples handed to the engine (or to the dump writer).
#include <system/camera_metadata.h>

#include <cmath>
#include <cstring>

#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "DIZSuperEISDump.h"
#include "DIZSuperEISNode.h"
#include "SuperEISSamples.h"

namespace android {

namespace {

// Turns a frame's camera metadata into node members and passes its gyro and OIS samples to the
// engine, or to the dump writer while dumping is on. getEISAlgoMetaData works in a fixed order:
// camera and crops first, then exposure and faces, and the motion samples last, because their
// timestamp correction uses the camera and exposure just set. The blob readers copy vendor data
// into fixed structures and return a count that the received bytes can back. The face rectangles,
// active array and exposure control are kept as pointers into metadata, not copies, so they hold
// only while that metadata lives.
template <typename Blob>
uint32_t readEisBlob(const void* data, size_t bytes, Blob* out, size_t head, size_t sample, uint32_t capacity) {
    // Clearing first means that a short blob leaves zeros behind it instead of samples from an
    // earlier frame.
    std::memset(out, 0, sizeof(Blob));
    if (data == nullptr) return 0;
    const size_t n = bytes < sizeof(Blob) ? bytes : sizeof(Blob);
    std::memcpy(out, data, n);
    // The first four bytes carry the sender's own sample count. The result is the smallest of that
    // number, the capacity and the whole samples really received, so a caller may loop up to it.
    const uint32_t declared = *reinterpret_cast<const uint32_t*>(out);
    // The test against head keeps the unsigned subtraction from wrapping when the blob is shorter
    // than its header. The division drops a partial last sample: a header with two and a half
    // samples behind it gives 2.
    const uint32_t held = n > head ? uint32_t((n - head) / sample) : 0;
    uint32_t count = declared < capacity ? declared : capacity;
    return count < held ? count : held;
}

// The float at byte 76 of the platform's exposure frame control (any alignment).
float eisAecExposureWord(const uint8_t* control) {
    float v = 0.0f;
    std::memcpy(&v, control + 76, sizeof(v));
    return v;
}

}  // namespace

// Gyro samples start after a 16-byte header and at most 120 are accepted, which is the bound of
// the loop in readMotionSamples.
uint32_t readEisGyroBlob(const void* data, size_t bytes, EisGyroBlob* out) {
    return readEisBlob(data, bytes, out, 16, sizeof(EisGyroSample), 120);
}

// Both OIS readers use an 8-byte header and a limit of 100 samples. They differ in the sample
// size, and so in how many samples a given number of bytes can hold.
uint32_t readEisOisBlob(const void* data, size_t bytes, EisOisBlob* out) {
    return readEisBlob(data, bytes, out, 8, sizeof(EisOisSample), 100);
}

uint32_t readEisDualOisBlob(const void* data, size_t bytes, EisDualOisBlob* out) {
    return readEisBlob(data, bytes, out, 8, sizeof(EisDualOisSample), 100);
}

// Decodes a 16-bit two's complement word held in an unsigned 32-bit one. Values below 0x8000 pass
// unchanged; for the others the magnitude is the low 15 bits of the negated word. For example
// 0xFFFF negates to 0xFFFF0001, whose low bits are 1, so the result is -1, and 0x8001 gives
// -32767.
int32_t DIZSuperEISNode::convertComplement2Original(uint32_t v) {
    int32_t r = v < 0x8000 ? int32_t(v) : -int32_t((0u - v) & 0x7FFF);
    return int32_t(int16_t(r));
}

float eisHallValue(uint32_t word) { return float(DIZSuperEISNode::convertComplement2Original(word)); }

// A debug line whose function field is the member that asked for the correction.
#define SUPEREIS_LOGD_FOR(function, fmt, ...)                                                          \
    do {                                                                                             \
        if (dizLogEnabled(DIZ_LOG_DEBUG, diztag::ALGO_SUPEREIS.id)) {                                \
            DIZInterfaceLog::logPrint(3, "[DEBUG][ %s ] %s: %d  %s()  " fmt, diztag::ALGO_SUPEREIS.text(), \
                                      dizBaseName(__FILE__), __LINE__, (function), ##__VA_ARGS__);   \
        }                                                                                            \
    } while (0)

// Moves a sample's timestamp back by a lag that depends on the exposure, using the four
// coefficients of the configured camera. That camera is found through m_eisCfg.cameraId, so the id
// must be current before samples are corrected. Without a record the coefficients are zero and the
// timestamp stays as it was. The name argument only labels the log lines.
void DIZSuperEISNode::correctTimeStamp(uint64_t& timestamp, int64_t exposure, const char* name) {
    const EIS_CAM_CFG_HEAD* record = cameraRecordById(m_eisCfg.cameraId);
    const float c0 = record != nullptr ? record->lagCoeffs[0] : 0.0f;
    const float c1 = record != nullptr ? record->lagCoeffs[1] : 0.0f;
    const float c2 = record != nullptr ? record->lagCoeffs[2] : 0.0f;
    const float c3 = record != nullptr ? record->lagCoeffs[3] : 0.0f;
    SUPEREIS_LOGD_FOR(name, "before timeStamp %lld, fabs(lagCoeffs[0]) = %f", (long long)timestamp, std::fabs(c0));
    const float e = float(exposure);
    int64_t diff = 0;
    // A first coefficient beyond 1 in magnitude is not a cubic factor but a lower limit for the
    // linear lag. With c0 = 500, c2 = 0.5 and c3 = 100, an exposure of 10000 gives 5100, while an
    // exposure of 200 gives 200 and is raised to 500.
    if (std::fabs(c0) > 1.0f) {
        const int64_t a = int64_t(c2 * e) + int64_t(c3);
        const int64_t b = int64_t(c0);
        diff = a > b ? a : b;
        timestamp -= uint64_t(diff);
    } else {
        // Here the lag is the full cubic in the exposure, with each term truncated to an integer
        // before the sum. A negative lag wraps in the unsigned subtraction and so moves the
        // timestamp later. The diff in the log line below stays 0 on this path.
        timestamp -= uint64_t(int64_t(c2 * e) + int64_t(c3) + int64_t(c1 * e * e) + int64_t(c0 * e * e * e));
    }
    SUPEREIS_LOGD_FOR(name, "after timeStamp %lld, exposureTime %lld, lagCoeffs[%.8e, %.8e, %.8e, %.8e], timeDiff %lld",
                      (long long)timestamp, (long long)exposure, c0, c1, c2, c3, (long long)diff);
}

#undef SUPEREIS_LOGD_FOR

// Same correction as the hyperlapse variant; the two differ in the name they log.
// readMotionSamples runs them on separate arrays because an extra lag may later be added to the
// engine's timestamps alone.
void DIZSuperEISNode::calculateTimeStamp(uint64_t& timestamp, int64_t& exposureTime) {
    correctTimeStamp(timestamp, exposureTime, __func__);
}

void DIZSuperEISNode::hyperlapseCalculateTimeStamp(uint64_t& timestamp, int64_t& exposureTime) {
    correctTimeStamp(timestamp, exposureTime, __func__);
}

// While dumping is on the samples go to the writer instead of the engine, and without a writer
// they are dropped. Engine entries can be absent, so each is tested before the call.
void DIZSuperEISNode::addIMUSamples(uint32_t count, float* xyz, uint64_t* timestamps, uint32_t exposure) {
    if (m_videoDump) {
        // The cast joins two 64-bit unsigned types that are distinct in C++ on platforms where
        // uint64_t is unsigned long.
        if (m_dump != nullptr) m_dump->dumpIMUSamples(count, xyz, reinterpret_cast<unsigned long long*>(timestamps), exposure);
    } else if (m_eisEngine != nullptr && m_eisEngine->ops->addImuSamples != nullptr) {
        m_eisEngine->ops->addImuSamples(m_eisEngine, 1, count, xyz, timestamps, exposure);
    }
}

void DIZSuperEISNode::addOISSamples(uint32_t count, float* x, float* y, uint64_t* timestamps, int64_t exposure) {
    if (m_videoDump) {
        if (m_dump != nullptr) m_dump->dumpOISSamples(count, x, y, reinterpret_cast<unsigned long long*>(timestamps));
    } else if (m_eisEngine != nullptr && m_eisEngine->ops->addOisSamples != nullptr) {
        m_eisEngine->ops->addOisSamples(m_eisEngine, 0, count, x, y, timestamps, exposure);
    }
}

// Each sample is a row of five floats in one flat array. Unlike the single OIS call, the engine
// entry takes the exposure narrowed to 32 bits.
void DIZSuperEISNode::addDualOISSamples(uint32_t count, float* values, uint64_t* timestamps, int64_t exposure) {
    if (m_videoDump) {
        if (m_dump != nullptr) m_dump->dumpDualOISSamples(count, values, reinterpret_cast<unsigned long long*>(timestamps));
    } else if (m_eisEngine != nullptr && m_eisEngine->ops->addDualOisSamples != nullptr) {
        m_eisEngine->ops->addDualOisSamples(m_eisEngine, 0, count, values, timestamps, uint32_t(exposure));
    }
}

// The engine argument is ignored and the member is used. The dump switch plays no part here, so
// the hyperlapse engine still gets its samples while the other engine's go to the writer.
void DIZSuperEISNode::doHyperlapseAddImuSamples(hyperlapse_engine_t_*, uint32_t count, const float* xyz,
                                                const uint64_t* timestamps, uint32_t exposure) {
    if (m_hyperlapseEngine == nullptr) {
        DIZ_LOGE(ALGO_SUPEREIS, "m_hyperlapseEngine is NULL, can not doHyperlapseAddImuSamples");
        return;
    }
    if (m_hyperlapseEngine->ops->addImuSamples != nullptr)
        m_hyperlapseEngine->ops->addImuSamples(m_hyperlapseEngine, count, xyz, timestamps, exposure);
}

// Tags that are missing mostly leave the member with its previous value; the exposure control,
// face count and face rectangles are cleared instead. Nothing is read without a first input image,
// since its metadata is the source of nearly everything here.
void DIZSuperEISNode::getEISAlgoMetaData(AlgoPreviewProcessData* data) {
    if (data == nullptr || data->inputImages.empty()) return;
    camera_metadata* meta = data->inputImages[0].metadata;
    DIZVendorTagMap* tags = data->vendorTagMap;
    void* value = nullptr;
    size_t count = 0;
    // Chooses between two metadata layouts. In the multi-camera one the active camera can change
    // from frame to frame and has to be worked out before the crops are read.
    const bool multi = data->streamKind == 0 || (data->streamKind == 10 && isSupportHyperlapseV2 && data->cameraId == 0);
    if (!multi) {
        if (DIZMetadata::getMetadata(meta, tags, "org.quic.camera.ifecropinfo.ResidualCrop", &value, &count) == 0 &&
            value != nullptr) {
            // The count is used as a byte length and is limited to the member's size, so a longer
            // tag cannot write past m_ipeCrop.
            std::memcpy(m_ipeCrop, value, count < sizeof(m_ipeCrop) ? count : sizeof(m_ipeCrop));
            DIZ_LOGD(ALGO_SUPEREIS, "m_ipeCrop is:%d", *reinterpret_cast<const int32_t*>(m_ipeCrop));
        }
        if (DIZMetadata::getMetadata(meta, ANDROID_SCALER_CROP_REGION, &value, &count) == 0 && value != nullptr &&
            count >= 4) {
            std::memcpy(m_userCrop, value, sizeof(m_userCrop));
            DIZ_LOGD(ALGO_SUPEREIS, "m_userCrop success");
        } else {
            DIZ_LOGE(ALGO_SUPEREIS, "m_userCrop fail");
        }
    } else {
        int32_t cameraIndex = data->physicCameraId;
        if (DIZMetadata::getMetadata(meta, tags, "com.tavro.diz.sat.snapshot.master.pipeline", &value) == 0 &&
            value != nullptr) {
            uint32_t master = 0;
            std::memcpy(&master, value, sizeof(master));
            DIZ_LOGI(ALGO_SUPEREIS, "get master pipeline: %d", master);
            // Maps the master pipeline to a camera index: pipeline 0 is camera 2, pipeline 1 is
            // camera 0, and 2 and 3 are cameras 3 and 4. A value of 4 or more keeps the physical
            // camera id taken above.
            static const int32_t kIndexOfMaster[4] = {2, 0, 3, 4};
            if (master < 4) cameraIndex = kIndexOfMaster[master];
        } else {
            DIZ_LOGE(ALGO_SUPEREIS, "get master pipeline null");
        }
        int32_t sensorMode = -1;
        const char* modeFrom = "none";
        // The result list is tried before the plain one, and the first list long enough to hold an
        // entry for this camera wins. modeFrom then tells whether a mode was found at all.
        for (const char* name : {"com.tavro.sensor.mode.list.result", "com.tavro.sensor.mode.list"}) {
            if (DIZMetadata::getMetadata(meta, tags, name, &value, &count) == 0 && value != nullptr && cameraIndex >= 0 &&
                size_t(cameraIndex) < count) {
                sensorMode = static_cast<const int32_t*>(value)[cameraIndex];
                modeFrom = name;
                break;
            }
        }
        if (sensorMode < 0 && std::strcmp(modeFrom, "none") == 0)
            DIZ_LOGD(ALGO_SUPEREIS, "com.tavro.sensor.mode.list is null or cameraId is %d", cameraIndex);
        const bool hasMode = std::strcmp(modeFrom, "none") != 0;
        // Modes 4 and 7 count both as in-sensor zoom and as multi-exposure, so the two flags are
        // derived independently.
        const bool inSensorZoom = hasMode && (sensorMode == 1 || sensorMode == 4 || sensorMode == 5 || sensorMode == 7);
        mVhdrMultiExp = hasMode && (sensorMode == 3 || sensorMode == 4 || sensorMode == 7);
        int32_t srcCamId = 0;
        // In-sensor zoom gives cameras 0, 3 and 4 a source id of their own (8, 5 and 6), because
        // the configuration keeps separate records for that readout.
        switch (cameraIndex) {
            case 0: srcCamId = inSensorZoom ? 8 : 0; break;
            case 1: srcCamId = 1; break;
            case 2: srcCamId = 2; break;
            case 3: srcCamId = inSensorZoom ? 5 : 3; break;
            case 4: srcCamId = inSensorZoom ? 6 : 4; break;
            case 5: srcCamId = 1; break;
            default: srcCamId = 0; break;
        }
        // Source ids above the number of configured records fall back to the plain camera index.
        // With 3 records, camera 0 in zoom asks for 8 and returns to 0; with 8 records it keeps 8.
        if (uint32_t(srcCamId) > m_camCfgCount) srcCamId = cameraIndex;
        m_eisCfg.cameraId = uint32_t(srcCamId);
        // Ids count from 1 and records from 0, so id 8 uses record 7. Ids 0 and 1 both use record
        // 0.
        m_cameraIndex = srcCamId == 0 ? 0 : srcCamId - 1;
        DIZ_LOGD(ALGO_SUPEREIS,
                 "get master pipeline: %d, srcCamID: %d, m_lastSrcCamID: %d, m_cameraIndex %d, curSensorMode: %d from "
                 "%s, cameraId: %d, inSensorZoomEnable: %d, mVhdrMultiExp: %d",
                 cameraIndex, srcCamId, m_lastSrcCamID, m_cameraIndex, sensorMode, modeFrom, data->physicCameraId,
                 inSensorZoom ? 1 : 0, mVhdrMultiExp ? 1 : 0);
        const EIS_CAM_CFG_HEAD* active = cameraRecord(m_cameraIndex);
        m_useOisSamples = active != nullptr && active->oisEnabled != 0;
        if (srcCamId != m_lastSrcCamID) {
            // The motion history is reset only when the camera itself changes. Going from source 0
            // to 8 on the same camera informs the engine but keeps its state. resetState expects
            // the queue lock to be held, hence the guard around it.
            if (cameraIndex != m_lastCameraId) {
                std::lock_guard<std::mutex> lock(m_queueLock);
                resetState();
                m_lastCameraId = cameraIndex;
            }
            if (m_eisEngine != nullptr && m_eisEngine->ops->setSourceCamera != nullptr) m_eisEngine->ops->setSourceCamera(m_eisEngine, uint32_t(srcCamId));
            m_lastSrcCamID = srcCamId;
            DIZ_LOGI(ALGO_SUPEREIS, "set source camera: %d", srcCamId);
        }
        if (DIZMetadata::getMetadata(meta, tags, "com.qti.cropregions.crop_regions", &value, &count) == 0 &&
            value != nullptr && count >= 32) {
            // The user crop is the second group of 16 bytes, which is why 32 bytes are required.
            std::memcpy(m_userCrop, static_cast<const uint8_t*>(value) + 16, sizeof(m_userCrop));
            DIZ_LOGD(ALGO_SUPEREIS, "m_userCrop success");
        } else {
            DIZ_LOGE(ALGO_SUPEREIS, "m_userCrop fail");
        }
        if (DIZMetadata::getMetadata(meta, tags, "com.qti.cropregions.ChiNodeResidualCrop", &value, &count) == 0 &&
            value != nullptr && count >= 16) {
            std::memcpy(m_ipeCrop, value, 16);
            DIZ_LOGD(ALGO_SUPEREIS, "m_ipeCrop is:%d", *reinterpret_cast<const int32_t*>(m_ipeCrop));
        }
    }

    if (DIZMetadata::getMetadata(meta, ANDROID_SENSOR_EXPOSURE_TIME, &value) == 0 && value != nullptr) {
        // Android reports the exposure in nanoseconds, and the node works in microseconds:
        // 10000000 becomes 10000. The lag correction of every sample below uses this value.
        m_exposureTime = *static_cast<const int64_t*>(value) / 1000;
        DIZ_LOGD(ALGO_SUPEREIS, "getEISAlgoMetaData m_exposureTime is:%lld", (long long)m_exposureTime);
    }
    if (DIZMetadata::getMetadata(meta, ANDROID_SENSOR_ROLLING_SHUTTER_SKEW, &value) == 0 && value != nullptr) {
        m_rollingShutterTime = uint32_t(*static_cast<const int64_t*>(value) / 1000);
        DIZ_LOGD(ALGO_SUPEREIS, "get m_rollingShutterTime is:%d", m_rollingShutterTime);
    }
    m_aecFrameControl = nullptr;
    // The exposure word is read later from byte 76 and takes four bytes, so 80 is the smallest
    // usable length. The pointer is cleared beforehand so that none from an earlier frame is
    // followed.
    if (DIZMetadata::getMetadata(meta, tags, "com.qti.stats_control.aec_frame_control", &value, &count) == 0 &&
        value != nullptr && count >= 80) {
        m_aecFrameControl = static_cast<const uint8_t*>(value);
        DIZ_LOGD(ALGO_SUPEREIS, "get AECTavroFrameControl sucess");
    }
    if (DIZMetadata::getMetadata(meta, tags, "org.quic.camera.ifecropinfo.AppliedCrop", &value, &count) == 0 &&
        value != nullptr) {
        std::memcpy(m_ifeCrop, value, count < sizeof(m_ifeCrop) ? count : sizeof(m_ifeCrop));
        const int32_t* w = reinterpret_cast<const int32_t*>(m_ifeCrop);
        DIZ_LOGD(ALGO_SUPEREIS, " m_ifeCrop is:%d %d %d %d", w[0], w[1], w[2], w[3]);
    }
    // The vendor count is only a first guess. When rectangles are present it is limited to their
    // number, and 0 is replaced by it: 12 values are 3 rectangles, so a vendor count of 5 becomes
    // 3 and a count of 2 stays.
    m_faceNum = 0;
    if (DIZMetadata::getMetadata(meta, tags, "com.tavro.PlatformFaceROIInfoDIZ", &value, &count) == 0 &&
        value != nullptr && count >= 12) {
        std::memcpy(&m_faceNum, static_cast<const uint8_t*>(value) + 8, sizeof(m_faceNum));
        DIZ_LOGD(ALGO_SUPEREIS, "OEMFDResults m_faceNum is:%d", m_faceNum);
    }
    if (data->metadata != nullptr &&
        DIZMetadata::getMetadata(data->metadata, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, &value, &count) == 0 &&
        value != nullptr && count >= 4) {
        m_activeArray = static_cast<const int32_t*>(value);
        DIZ_LOGD(ALGO_SUPEREIS, "m_activeArray success");
    }
    if (DIZMetadata::getMetadata(meta, ANDROID_STATISTICS_FACE_RECTANGLES, &value, &count) == 0 && value != nullptr) {
        m_faceRect = static_cast<const int32_t*>(value);
        // Never more faces than rectangles.
        if (m_faceNum == 0 || m_faceNum > count / 4) m_faceNum = uint32_t(count / 4);
        DIZ_LOGD(ALGO_SUPEREIS, "ANDROID_STATISTICS_FACE_RECTANGLES m_faceNum is:%d", m_faceNum);
        DIZ_LOGD(ALGO_SUPEREIS, "m_faceRect success");
    } else {
        m_faceRect = nullptr;
        DIZ_LOGD(ALGO_SUPEREIS, "get ANDROID_STATISTICS_FACE_RECTANGLES failed");
    }
    // Must follow both the active array and the rectangles, as it compares one with the other.
    checkFaceRect();

    const EIS_CAM_CFG_HEAD* active = cameraRecord(m_cameraIndex);
    float lag = 0.0f;
    // The extra lag exists only in the newer configuration form. The record test comes before the
    // array is indexed with m_cameraIndex.
    if (m_eisCfg.camCfg == nullptr && m_eisCfg.camNewCfg != nullptr && active != nullptr)
        lag = m_eisCfg.camNewCfg[m_cameraIndex].gravityLagCoeffs[0];
    readMotionSamples(meta, tags, lag);
    readOisSamples(meta, tags, lag);
}

// Copies the gyro blob, corrects each timestamp and hands the batch on. The frame timestamp is
// taken from the blob even when no sample is used, and getEnable later measures the gap between
// frames with it.
void DIZSuperEISNode::readMotionSamples(camera_metadata* meta, DIZVendorTagMap* tags, float lagCoeff) {
    // readEisGyroBlob clears the blob too, but it is not reached when the tag is missing.
    std::memset(&m_gyroData, 0, sizeof(m_gyroData));
    void* value = nullptr;
    size_t count = 0;
    if (DIZMetadata::getMetadata(meta, tags, "com.tavro.camera.gyro.value.gyrotoeis", &value, &count) != 0 ||
        value == nullptr) {
        DIZ_LOGE(ALGO_SUPEREIS, "get gyro failed");
        return;
    }
    EisGyroBlob& blob = m_gyroData;
    uint32_t n = readEisGyroBlob(value, count, &blob);
    const EIS_CAM_CFG_HEAD* active = cameraRecord(m_cameraIndex);
    // A camera without a record or with a zero readout contributes no samples.
    if (active == nullptr || active->readout == 0) n = 0;
    m_frameTimestamp = blob.frameTime;
    const int64_t L = int64_t(lagCoeff);
    // The lag is cut to whole units before the test, so 1.9 becomes 1 and adds nothing, while 2 or
    // -2 counts. A missing exposure control does not block it; a zero exposure word does.
    const bool addLag = mVhdrMultiExp && (L > 1 || L < -1) &&
                        (m_aecFrameControl == nullptr || eisAecExposureWord(m_aecFrameControl) != 0.0f);
    for (uint32_t i = 0; i < n; ++i) {
        m_gyroSamples[i][0] = blob.samples[i].x;
        m_gyroSamples[i][1] = blob.samples[i].y;
        m_gyroSamples[i][2] = blob.samples[i].z;
        m_gyroTimestamp[i] = blob.samples[i].timestamp;
        m_hyperlapseGyroTimestamp[i] = blob.samples[i].timestamp;
        calculateTimeStamp(m_gyroTimestamp[i], m_exposureTime);
        hyperlapseCalculateTimeStamp(m_hyperlapseGyroTimestamp[i], m_exposureTime);
        if (addLag) {
            // A negative lag becomes a large unsigned number, and the wrapping addition then moves
            // the timestamp earlier as intended.
            m_gyroTimestamp[i] += uint64_t(L);
            DIZ_LOGD(ALGO_SUPEREIS, "add gyro lag offset %lld", (long long)L);
        }
        if (m_isVideo) {
            DIZ_LOGD(ALGO_SUPEREIS, "[videoEIS]diz gyro idx:%d x:%f y:%f, z:%f, %lld",
                 i, m_gyroSamples[i][0], m_gyroSamples[i][1], m_gyroSamples[i][2], (long long)m_gyroTimestamp[i]);
        } else {
            DIZ_LOGD(ALGO_SUPEREIS, "[previewEIS]diz gyro idx:%d x:%f y:%f, z:%f, %lld",
                 i, m_gyroSamples[i][0], m_gyroSamples[i][1], m_gyroSamples[i][2], (long long)m_gyroTimestamp[i]);
        }
    }
    if (n < 1) return;
    const uint32_t exposure = uint32_t(m_exposureTime);
    addIMUSamples(n, &m_gyroSamples[0][0], m_gyroTimestamp, exposure);
    // The hyperlapse engine gets the timestamps that never carry the extra lag.
    if (m_isVideo) doHyperlapseAddImuSamples(m_hyperlapseEngine, n, &m_gyroSamples[0][0], m_hyperlapseGyroTimestamp, exposure);
}

// Prefers the dual OIS tag and falls back to the single one only if the dual tag is absent. A dual
// tag that is present but empty ends the read.
void DIZSuperEISNode::readOisSamples(camera_metadata* meta, DIZVendorTagMap* tags, float lagCoeff) {
    if (!m_useOisSamples) {
        DIZ_LOGI(ALGO_SUPEREIS, "m_useOisSamples is %d", 0);
        return;
    }
    void* value = nullptr;
    size_t count = 0;
    const int64_t L = int64_t(lagCoeff);
    const bool addLag = mVhdrMultiExp && (L > 1 || L < -1) &&
                        (m_aecFrameControl == nullptr || eisAecExposureWord(m_aecFrameControl) != 0.0f);
    if (DIZMetadata::getMetadata(meta, tags, "com.tavro.camera.dualois.value.oistoeis", &value, &count) == 0 &&
        value != nullptr) {
        EisDualOisBlob& blob = m_dualOISData;
        const uint32_t n = readEisDualOisBlob(value, count, &blob);
        std::memset(m_dualOISShift, 0, sizeof(m_dualOISShift));
        if (n < 1) {
            DIZ_LOGE(ALGO_SUPEREIS, "m_dualOISData.activeNum is %d", int32_t(blob.activeNum));
            return;
        }
        for (uint32_t i = 0; i < n; ++i) {
            const EisDualOisSample& s = blob.samples[i];
            // The first two words are exchanged: X comes from word 1 and Y from word 0, while the
            // other three keep their places.
            m_dualOISShift[i][0] = eisHallValue(s.values[1]);
            m_dualOISShift[i][1] = eisHallValue(s.values[0]);
            m_dualOISShift[i][2] = eisHallValue(s.values[2]);
            m_dualOISShift[i][3] = eisHallValue(s.values[3]);
            m_dualOISShift[i][4] = eisHallValue(s.values[4]);
            m_oisTimestamp[i] = s.timestamp;
            if (m_isVideo) {
            DIZ_LOGD(ALGO_SUPEREIS, "[videoEIS] m_dualOISShift[%d]: X = %f, Y = %f, A = %f, B = %f, R = %f, Timestamp=:%llu",
                     i, m_dualOISShift[i][0], m_dualOISShift[i][1], m_dualOISShift[i][2], m_dualOISShift[i][3],
                     m_dualOISShift[i][4], (unsigned long long)m_oisTimestamp[i]);
        } else {
            DIZ_LOGD(ALGO_SUPEREIS, "[previewEIS] m_dualOISShift[%d]: X = %f, Y = %f, A = %f, B = %f, R = %f, Timestamp=:%llu",
                     i, m_dualOISShift[i][0], m_dualOISShift[i][1], m_dualOISShift[i][2], m_dualOISShift[i][3],
                     m_dualOISShift[i][4], (unsigned long long)m_oisTimestamp[i]);
        }
        }
        addDualOISSamples(n, &m_dualOISShift[0][0], m_oisTimestamp, m_exposureTime);
        return;
    }
    if (DIZMetadata::getMetadata(meta, tags, "com.tavro.camera.ois.value.oistoeis", &value, &count) == 0 &&
        value != nullptr) {
        EisOisBlob& blob = m_ois_data;
        const uint32_t n = readEisOisBlob(value, count, &blob);
        if (n < 1) {
            DIZ_LOGE(ALGO_SUPEREIS, "m_ois_data.activeNum is %d", int32_t(blob.activeNum));
            return;
        }
        for (uint32_t i = 0; i < n; ++i) {
            float x = eisHallValue(blob.samples[i].hallX);
            float y = eisHallValue(blob.samples[i].hallY);
            if (!useDefaultHall) {
                // Rescales the hall reading unless the default units are asked for. A reading of
                // 3540 becomes 1, then 67, 0.1675 and finally 40.2.
                x = x / 3540.0f * 67.0f / 400.0f * 240.0f;
                y = y / 3540.0f * 67.0f / 400.0f * 240.0f;
            }
            m_oisXShift[i] = x;
            m_oisYShift[i] = y;
            // The single OIS timestamps take the extra lag but not the exposure correction that
            // the gyro ones get.
            m_oisTimestamp[i] = blob.samples[i].timestamp + (addLag ? uint64_t(L) : 0);
            DIZ_LOGD(ALGO_SUPEREIS, "[isVideoMode: %d] m_oisXShift[%d]: oisHallX = %f, oisHallY = %f m_oisTimestamp=:%llu",
                     m_isVideo ? 1 : 0, i, x, y, (unsigned long long)m_oisTimestamp[i]);
        }
        addOISSamples(n, m_oisXShift, m_oisYShift, m_oisTimestamp, m_exposureTime);
        return;
    }
    DIZ_LOGE(ALGO_SUPEREIS, "get OIS failed.");
}

}  // namespace android
