// The scene detection node's per-frame processing: early exits, detector inputs from the
// frame's metadata, per-sensor HDR thresholds, the detectors of the four generations, the
// moving-object rules and the keys it writes.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>

#include "APSASDNode.h"
#include "DIZAlgoPipeline.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "DIZNodeParams.h"
#include "DIZNodeUtils.h"
#include "DIZParamsAccess.h"

namespace android {

namespace {

// Values of image.role that doProcess looks for: an image with role 19 replaces the first input as
// the one analysed, and an image with role 18 makes it tell doAISceneDetect that a sub-view is
// present.
constexpr int32_t kImageAnalyse = 19;
constexpr int32_t kImageSubView = 18;
// Thresholds for sensors that have no row in the configured HDR table. A frame with a face then
// needs a score of 110 to count as HDR, a frame without one only 20.
constexpr int kDefaultHdrThreshold = 20;
constexpr int kDefaultHdrThresholdFace = 110;



// Where the chroma samples start in a semi-planar buffer. Both addresses lie in the same second
// plane, one sample apart, and their order tells the library which component comes first.
struct FormatInfo {
    int code;          // -1: unsupported
    ptrdiff_t first;   // chroma addresses from the second plane's start
    ptrdiff_t second;
};

// With a stride of 1920 and a scanline of 1080 the second plane starts at byte 2073600. Format 17
// then gives chroma addresses 2073601 and 2073600, format 35 gives the same two swapped, and
// format 54 gives 2073602 and 2073600 because its samples take two bytes.
FormatInfo formatInfo(uint32_t format) {
    switch (format) {
        case 17: return {10, 1, 0};
        case 35: return {11, 0, 1};
        case 54:
        case 0x7FA30C0A: return {17, 2, 0};
        default: return {-1, 0, 0};
    }
}

// Every read is logged at debug level with the tag and the value.
template <typename T>
void logRead(const char* name, T value) {
    // The branch is chosen at compile time, so the argument matches its format specifier: floats
    // are widened to double for %f, and everything else to long long for %lld.
    if constexpr (std::is_floating_point_v<T>) {
        DIZ_LOGD(ALGO_ASD, "get meta data [%s], value: %f", name, double(value));
    } else {
        DIZ_LOGD(ALGO_ASD, "get meta data [%s], value: %lld", name, static_cast<long long>(value));
    }
}

// Text of a vendor tag, at most max characters; false when absent or empty.
bool metaText(DIZAlgoNode* node, AlgoPreviewProcessData* frame, camera_metadata* meta, const char* name, char* out,
              size_t size, bool warn = false) {
    // The tag's bytes need not end in a NUL, so the scan is bounded by both the tag's count and
    // the room in out less one for the terminator. A count of 100 with a 64-byte buffer copies at
    // most 63 characters. On failure out is left as it was, so a caller's field keeps the text of
    // an earlier frame.
    size_t count = 0;
    auto* text = static_cast<const char*>(node->getMetaData(meta, frame->vendorTagMap, name, &count));
    const size_t n = text == nullptr || count == 0 ? 0 : strnlen(text, std::min(count, size - 1));
    if (n == 0) {
        if (warn) {
            DIZ_LOGW(ALGO_ASD, "get meta data [%s] fail", name);
        } else {
            DIZ_LOGD(ALGO_ASD, "get meta data [%s] fail", name);
        }
        return false;
    }
    std::memcpy(out, text, n);
    out[n] = '\0';
    DIZ_LOGD(ALGO_ASD, "get meta data [%s], value: %s", name, out);
    return true;
}

// T must be the type the tag is stored as, because the raw pointer is cast without a check. When
// the tag is absent out is not written, so fields of the long-lived parameter record carry the
// value of the last frame that had it. A caller that can't accept an old value has to reset the
// field before the call.
template <typename T>
bool metaValue(DIZAlgoNode* node, AlgoPreviewProcessData* frame, camera_metadata* meta, const char* name, T* out,
               bool warn = false) {
    auto* v = static_cast<T*>(node->getMetaData(meta, frame->vendorTagMap, name));
    if (v == nullptr) {
        if (warn) {
            DIZ_LOGW(ALGO_ASD, "get meta data [%s] fail", name);
        } else {
            DIZ_LOGD(ALGO_ASD, "get meta data [%s] fail", name);
        }
        return false;
    }
    *out = *v;
    logRead(name, *out);
    return true;
}

// "android.lens.focusDistance" of ANDROID_LENS_FOCUS_DISTANCE.
std::string androidTagName(uint32_t tag) {
    // Both lookups return null for a tag they don't know, and building a std::string from null is
    // undefined, hence the empty fallbacks.
    const char* section = get_camera_metadata_section_name(tag);
    const char* name = get_camera_metadata_tag_name(tag);
    return std::string(section != nullptr ? section : "") + "." + (name != nullptr ? name : "");
}

// The counterpart of metaValue for platform tags. It copies bytes, so T must match the size and
// type of the tag's entry. As there, a failed read leaves out untouched.
template <typename T>
bool androidValue(camera_metadata* meta, uint32_t tag, T* out) {
    void* data = nullptr;
    if (meta == nullptr || DIZMetadata::getMetadata(meta, int(tag), &data) != 0 || data == nullptr) {
        DIZ_LOGD(ALGO_ASD, "get meta data [%s] fail", androidTagName(tag).c_str());
        return false;
    }
    std::memcpy(out, data, sizeof(T));
    // The level is tested first because the tag name has to be built as a string, which would
    // otherwise cost an allocation for each value read on each frame. The temporary string lives
    // until logRead returns, so its c_str() stays valid.
    if (dizLogEnabled(DIZ_LOG_DEBUG, diztag::ALGO_ASD.id)) logRead(androidTagName(tag).c_str(), *out);
    return true;
}

// The frame descriptor words the posture (second interface) and motion libraries share.
template <typename D>
void fillFrameDescriptor(D& d, int code, int width, int height, int stride, const uint8_t* image,
                         const uint8_t* chroma1, const uint8_t* chroma2) {
    // An unsupported format leaves the code alone. The motion descriptor is a member reused
    // between frames, so it then keeps the code of an earlier frame.
    if (code >= 0) d.formatCode = code;
    d.width = width;
    d.height = height;
    d.one = 1;
    d.two16 = 2;
    d.two20 = 2;
    d.stride[0] = d.stride[1] = d.stride[2] = stride;
    d.image = image;
    d.chroma1 = chroma1;
    d.chroma2 = chroma2;
}

}  // namespace

// Resets the per-frame results to neutral values: score 0, no motion, factors 1. It takes the
// image address from asdParam, so it must run after fillAsdInfo has stored this frame's plane and
// before the detectors, which read the address from here. If the detectors are skipped, these
// neutral values are what doProcess publishes.
int APSASDNode::getASDProcessUtilData() {
    if (m_pASDProcessUtilData == nullptr) return -1;
    ASDProcessUtilData& w = *m_pASDProcessUtilData;
    w.moving_objects = 0;
    w.hdr_scope = 0;
    w.shake = 0;
    w.hdr_threshold = kDefaultHdrThreshold;
    w.moving_threshold = 900;
    w.imageAddress = asdParam != nullptr ? asdParam->image : nullptr;
    w.scene_value = 0;
    w.under_exposure_factor = 1.0f;
    w.over_exposure_factor = 1.0f;
    w.hdr_detection_para_index = 0;
    return 0;
}

// Gathers the detector inputs from the frame's metadata. It needs asdParam and at least one input
// image, both of which doProcess checks first. Most reads leave their field unchanged when the tag
// is missing, so those inputs hold their last known value; the exceptions are reset explicitly
// below.
int APSASDNode::fillAsdInfo(AlgoPreviewProcessData* frame, DizBufferPlanes& planes) {
    ASDParam& p = *asdParam;
    // In scene_mask bit 0 asks for HDR detection and bit 1 for motion detection. Newer libraries
    // run both, and their motion state is cleared here because gyroMotionRule writes it only when
    // it finds motion; without the reset one moving frame would mark all later ones. doProcess may
    // override the mask afterwards.
    if (m_isVDNewLib != 0) {
        p.scene_mask = 3;
        m_motionState = 0;
    } else {
        p.scene_mask = 1;
    }
    p.image = static_cast<const uint8_t*>(planes.planes[0].data);
    p.frame_idx = frame->frameNumber;
    p.isEnableFaceBeauty = 0;
    camera_metadata* meta = frame->inputImages[0].metadata;

    int32_t appSwitch = 0;
    if (metaValue(this, frame, meta, "com.tavro.ai.scene.app.enable", &appSwitch, true)) {
        p.isEnableAIScene = appSwitch != 0;
    }
    metaValue(this, frame, meta, "com.tavro.shake.state", &p.is_handshake, true);
    metaValue(this, frame, meta, "com.tavro.preview.orientation", &p.orientation, true);
    metaText(this, frame, meta, "com.tavro.SensorName", p.sensor_name, sizeof(p.sensor_name), true);
    androidValue(meta, ANDROID_LENS_FOCUS_DISTANCE, &m_focusDistance);
    size_t count = 0;
    auto* zoom = static_cast<int32_t*>(getMetaData(meta, frame->vendorTagMap, "com.tavro.InputMetadataOpticalZoomDIZ",
                                                   &count));
    int32_t cameraId = frame->physicCameraId;
    // The tag is read as an array of 32-bit words and the camera id is its sixth, so at least six
    // entries are required. Otherwise the frame's physical camera id is used. The id matters only
    // for the focus override at the end of this method.
    if (zoom != nullptr && count >= 6) {
        cameraId = zoom[5];
        DIZ_LOGD(ALGO_ASD, "cameraID: %d", cameraId);
    } else {
        DIZ_LOGD(ALGO_ASD, "get meta data [%s] fail, use physicCameraId: %d", "com.tavro.InputMetadataOpticalZoomDIZ",
                 cameraId);
    }
    androidValue(meta, ANDROID_SENSOR_SENSITIVITY, &p.iso_value);
    metaText(this, frame, meta, "com.tavro.ChromatixName", p.chromatix_name, sizeof(p.chromatix_name));
    metaValue(this, frame, meta, "com.tavro.aec.faceLumaRatio", &p.faceLumaRatio);
    const bool haveExposure = androidValue(meta, ANDROID_SENSOR_EXPOSURE_TIME, &m_exposureTimeNs);
    metaValue(this, frame, meta, "com.qti.stats_control.is_flash_snapshot", &m_flashSnapshot);
    metaValue(this, frame, meta, "com.qti.stats_control.aec_short_gain", &m_shortGain);
    metaValue(this, frame, meta, "com.tavro.longshot.enable", &m_longShot);
    // Unlike the other tags, the lens facing comes from the frame's own metadata, not from that of
    // the first image. A failed read counts as 0, which is the platform's value for a front
    // camera.
    uint8_t facing = 0;
    m_cameraFacing = androidValue(frame->metadata, ANDROID_LENS_FACING, &facing) ? facing : 0;
    const void* faces = readVendorRecord(meta, frame->vendorTagMap, "com.tavro.PlatformFaceROIInfoDIZ",
                                         sizeof(PlatformFaceROIInfo));
    // The count in the record is capped at kMaxFaces, so face_num never exceeds the face slots.
    // Without the tag face_num becomes 0 while m_platformFaceInfo keeps its old contents, so check
    // face_num before using the entries.
    if (faces != nullptr) {
        std::memcpy(&m_platformFaceInfo, faces, sizeof(m_platformFaceInfo));
        p.face_num = int32_t(std::min<uint32_t>(m_platformFaceInfo.ROICount, PlatformFaceROIInfo::kMaxFaces));
    } else {
        p.face_num = 0;
    }
    metaValue(this, frame, meta, "com.qti.chi.statsaec.AecLux", &p.luxIndex);
    metaValue(this, frame, meta, "com.qti.stats_control.drc_gain", &p.drc_gain);
    metaValue(this, frame, meta, "com.tavro.gyroSqrCutom", &p.gyroSqrt);
    auto* gyro = static_cast<float*>(getMetaData(meta, frame->vendorTagMap, "com.tavro.gyro.data", &count));
    const int window = divide(29, m_processInterval) + 1;
    // A frame without gyro data enters the history as 1.0, a higher value than the motion rule's
    // largest limit, so it does not look like a still device. maxGyroValue is not touched in that
    // case and gyroMotionRule goes on with the last measured one.
    float sample = 1.0f;
    if (gyro != nullptr && count >= 3) {
        std::copy(gyro, gyro + 3, p.gyro);
        maxGyroValue = std::max({std::fabs(gyro[0]), std::fabs(gyro[1]), std::fabs(gyro[2])});
        sample = maxGyroValue;
        DIZ_LOGD(ALGO_BLOCK, "get meta data [%s], gyro value: %f, %f, %f", "com.tavro.gyro.data", gyro[0], gyro[1],
                 gyro[2]);
    } else {
        DIZ_LOGW(ALGO_ASD, "get meta data gyro data fail");
    }
    // The sample overwrites the oldest slot of a ring that is as long as the window but never
    // longer than the array. With a window of 6, sample number 7 counted from 0 lands in slot 1.
    gyroHistory[uint32_t(gyroSampleCount) % uint32_t(std::min(window, kGyroRing))] = sample;
    ++gyroSampleCount;
    // Nanoseconds become seconds, divided in double before narrowing: 30000000 ns gives 0.03. The
    // motion rule compares this value with limits in seconds.
    if (haveExposure) {
        p.exposureTime = float(double(m_exposureTimeNs) / 1e9);
        DIZ_LOGD(ALGO_PREVIEWDECISION, "get meta data exposureTime: %f", p.exposureTime);
    } else {
        DIZ_LOGD(ALGO_PREVIEWDECISION, "get meta data exposureTime fail");
    }
    // Cleared before the read so that a missing tag gives 0 and not the reading of an earlier
    // frame.
    p.colorSensorLux = 0.0f;
    metaValue(this, frame, meta, "com.tavro.color.sensor.lux", &p.colorSensorLux);
    // Camera 2 gets a fixed focus distance, which keeps it from being classed as macro, so the
    // override has to precede the comparison. The platform gives focus distance in dioptres for
    // calibrated lenses, where 8 means about 12.5 cm; larger values are closer still.
    if (cameraId == 2) m_focusDistance = 0.1f;
    p.is_macro = m_focusDistance >= 8.0f;
    return 0;
}

// The row of the frame's sensor among the configured names; -1 when not listed.
int APSASDNode::sensorRow() const {
    // The search is bounded by the node's count, the count in the configuration and the array
    // size, so a wrong count can't read past the names. The result may still be larger than the
    // HDR table has rows, which callers must check themselves.
    const int n = std::min<int>(std::min<int>(m_sensorTypeNum, int(m_statics.sensorCount)), ASDFileStatics::kSensorNames);
    for (int i = 0; i < n; ++i) {
        if (std::strncmp(asdParam->sensor_name, m_statics.sensorNames[i], ASDFileStatics::kNameSize) == 0) return i;
    }
    return -1;
}

// Decides from exposure time, device rotation and the library's moving-object count whether the
// scene moves, and sets m_motionState. The longer the exposure and the faster the rotation, the
// more moving objects are demanded, since a moving device alone makes the picture change. Needs
// this frame's maxGyroValue and exposureTime, and the moving_objects the detectors have just
// written.
void APSASDNode::gyroMotionRule() {
    const ASDProcessUtilData& w = *m_pASDProcessUtilData;
    const float t = asdParam->exposureTime;
    const float g = maxGyroValue;
    const int m = w.moving_objects;
    struct Row {
        int bases[6];
        bool darkGlobal;
        int factor;
    };
    static constexpr Row kRows[] = {
        {{60, 60, 60, 80, 100, 120}, true, 1},
        {{40, 40, 40, 60, 80, 100}, true, 2},
        {{35, 35, 35, 50, 65, 80}, false, 3},
        {{15, 20, 30, 45, 55, 70}, false, 4},
    };
    // Rows go from long to short exposure and columns from slow to fast rotation. Take t = 0.03
    // and g = 0.1: the third row applies, g is below 0.15 so the base is 35, and with a configured
    // factor of 1.5 the limit is 52.5. A count of 53 is local motion and motionThreshold becomes
    // 52; a count of 52 is not, and it becomes -1.
    const Row& row = t > 0.05f ? kRows[0] : (t > 0.035f ? kRows[1] : (t > 0.02f ? kRows[2] : kRows[3]));
    // The first parameter is a switch: if it truncates to 0, the configured factors are ignored
    // and the bases apply unscaled.
    const float f = int(m_statics.movingObjParams[0]) == 0 ? 1.0f : m_statics.movingObjParams[row.factor];
    const float limits[5] = {0.025f, 0.05f, 0.15f, 0.25f, 0.35f};
    int base = row.bases[5];
    for (int i = 0; i < 5; ++i) {
        if (g < limits[i]) {
            base = row.bases[i];
            break;
        }
    }
    const bool local = float(m) > f * float(base);
    // In the two rows above 0.035 s, strong rotation counts as motion whatever the object count
    // is. At shorter exposures the count alone decides.
    const bool darkGlobal = row.darkGlobal && g > 0.55f;
    motionThreshold = local ? int(f * float(base)) : -1;
    DIZ_LOGD(ALGO_ASD, "current maxGyroValue=%f, motionThreshold=%d, hasLocalMotion=%d, isDarkGlobalMotion=%d", g,
             motionThreshold, local, darkGlobal);
    // State 1 covers exposures of about 20 to 60 ms and state 2 those of about 10 to 20 ms; the
    // small margins absorb float rounding at the ends. At 20 ms both ranges match and the order of
    // the tests gives state 1. Motion at other exposures yields 0, the same as no motion.
    if (local || darkGlobal) {
        if (t >= 0.019999f && t <= 0.060001f) {
            m_motionState = 1;
        } else if (t >= 0.009999f && t <= 0.020001f) {
            m_motionState = 2;
        } else {
            m_motionState = 0;
        }
    }
}

// Runs the loaded library generation on the locked image and leaves its scores in the process
// record. Generation 0 has one function per mask, generation 1 a combined detector, and the rest a
// separate HDR library, joined in generation 3 by a motion library. The image must be non-null and
// locked, and the configuration must hold this frame's stride and scanline. Library failures are
// logged and don't stop the frame.
void APSASDNode::runDetectors(const DizBufferPlanes& planes, bool& processed) {
    ASDLibInfo& t = *m_pASDLibInfo;
    ASDProcessUtilData& w = *m_pASDProcessUtilData;
    const ASDParam& p = *asdParam;
    const uint32_t mask = p.scene_mask;
    // Tells doProcess whether the scores may be turned into scene bits. It ends false for a mask
    // outside 1 to 3 and, in generations 1 and 3, for an unsupported format; scene_value then
    // stays 0.
    processed = mask == 1 || mask == 2 || mask == 3;
    const int width = m_pASDConfig->width;
    const int height = m_pASDConfig->height;
    const int stride = m_pASDConfig->stride;
    const int scanline = m_pASDConfig->scanline;
    const FormatInfo fmt = formatInfo(planes.format);
    if (fmt.code < 0) {
        DIZ_LOGE(ALGO_ASD, "input preview data format is not NV12/NV21/P010, unsupported");
        if (m_asdLibGeneration == 1 || m_asdLibGeneration == 3) processed = false;
    }
    const uint8_t* secondPlane = w.imageAddress + size_t(stride) * size_t(scanline);
    const uint8_t* chroma1 = secondPlane + fmt.first;
    const uint8_t* chroma2 = secondPlane + fmt.second;
    // Left, top, right and bottom of the picture without an eighth on each side: 1440 x 1080 gives
    // 180, 135, 1260, 945.
    const int roi[4] = {width / 8, height / 8, width - width / 8, height - height / 8};

    if (m_asdLibGeneration == 0) {
        if (mask == 3) {
            w.shake = t.VDPostureDetectionAPI_getPostureAndHDRScore(w.imageAddress, &w, p.iso_value, p.face_num,
                                                                    &w.hdr_scope, &w.under_exposure_factor,
                                                                    &w.over_exposure_factor);
        } else if (mask == 1) {
            DIZ_LOGD(ALGO_ASD, "need to invocate hdrdetect");
            float under = 1.0f;
            float over = 1.0f;
            DIZ_LOGD(ALGO_ASD, "invocate the function named dlVD_HdrDetectGet");
            w.hdr_scope = t.VDPostureDetectionAPI_getHDRScore(w.imageAddress, p.iso_value, p.face_num, &under, &over);
        } else if (mask == 2) {
            w.shake = t.VDPostureDetectionAPI_getPosture(w.imageAddress, &w);
        }
        DIZ_LOGD(ALGO_ASD, "hdr_scope from library: %d", w.hdr_scope);
        DIZ_LOGD(ALGO_ASD, "shake: %d", w.shake);
    } else if (m_asdLibGeneration == 1) {
        VDFrameDescriptor desc{};
        fillFrameDescriptor(desc, fmt.code, width, height, stride, w.imageAddress, chroma1, chroma2);
        int32_t* pw = m_vdProcessParam.words;
        // The parameter block consists of 32-bit integer words, some of which the library reads as
        // floats. The bit pattern is copied, because an assignment would convert 2.0 to the
        // integer 2.
        std::memcpy(&pw[asdword::kVdDrcGain], &p.drc_gain, sizeof(float));
        const float two = 2.0f;
        const float three = 3.0f;
        std::memcpy(&pw[asdword::kVdFactor16], &two, sizeof(float));
        std::memcpy(&pw[asdword::kVdRoi], roi, sizeof(roi));
        std::memcpy(&pw[asdword::kVdFactor36], &three, sizeof(float));
        if (m_isDisableMotion) pw[asdword::kVdPostureSwitch] = 0;
        if (t.VDPostureDetectionAddFrame(&desc, m_vdHandle) != 0) DIZ_LOGE(ALGO_ASD, "dlVD_PostureDetectAddFrame failed");
        if (mask == 3) {
            DIZ_LOGD(ALGO_ASD, "invocate both posture and hdr detection");
        } else if (mask == 1) {
            pw[asdword::kVdPostureSwitch] = 0;
            DIZ_LOGD(ALGO_ASD, "invocate only hdr detection");
        } else if (mask == 2) {
            pw[asdword::kVdHdrSwitch] = 0;
            DIZ_LOGD(ALGO_ASD, "invocate only posture detection");
        }
        if (mask >= 1 && mask <= 3 && t.VDPostureDetectionProcess(&m_vdProcessParam, &m_vdOutput, m_vdHandle) != 0)
            DIZ_LOGE(ALGO_ASD, "dlVD_PostureDetectProcess failed");
        w.shake = m_vdOutput.shake;
        w.moving_objects = m_vdOutput.moving_objects;
        w.hdr_scope = m_vdOutput.hdr_scope;
        w.under_exposure_factor = m_vdOutput.under_exposure_factor;
        w.over_exposure_factor = m_vdOutput.over_exposure_factor;
        w.over_exposure_ratio = m_vdOutput.over_exposure_ratio;
        DIZ_LOGD(ALGO_ASD, "output from library: shake=%d, moving_objects=%d, hdr_scope from library=%d", w.shake,
                 w.moving_objects, w.hdr_scope);
    } else {
        HDRFrameDescriptor& h = m_hdrDesc;
        if (fmt.code >= 0) h.formatCode = fmt.code;
        h.two = 2;
        h.width = width;
        h.height = height;
        h.eight = 8;
        h.stride[0] = h.stride[1] = h.stride[2] = stride;
        h.scanline = scanline;
        h.halfScanline = scanline / 2;
        h.zero = 0;
        h.image = w.imageAddress;
        h.chroma1 = chroma1;
        h.chroma2 = chroma2;
        m_hdrIn.drc_gain = p.drc_gain;
        // The motion library may have failed to initialise while the HDR library works. Without
        // m_motionReady its handle must not be used, and the frame gets HDR detection only.
        const bool motion = m_asdLibGeneration == 3 && m_motionReady;
        if (motion) {
            fillFrameDescriptor(m_motionDesc, fmt.code, width, height, stride, w.imageAddress, chroma1, chroma2);
            int32_t* mw = m_motionProcessParam.words;
            mw[asdword::kMotionOne] = 1;
            const float two = 2.0f;
            const float three = 3.0f;
            std::memcpy(&mw[asdword::kMotionFactor4], &two, sizeof(float));
            std::memcpy(&mw[asdword::kMotionRoi], roi, sizeof(roi));
            std::memcpy(&mw[asdword::kMotionFactor24], &three, sizeof(float));
        }
        // Generation 2 has no motion detector, so it runs HDR detection whatever the mask says. In
        // generation 3 the mask selects, and AddFrame must hand over the image before the matching
        // Process call.
        const bool hdrOn = m_asdLibGeneration == 2 || mask == 1 || mask == 3;
        const bool motionOn = motion && (mask == 2 || mask == 3);
        if (m_asdLibGeneration == 3) {
            if (mask == 3) DIZ_LOGD(ALGO_ASD, "invocate both motion and hdr addframe");
            if (mask == 1) DIZ_LOGD(ALGO_ASD, "invocate only hdr addframe");
            if (mask == 2) DIZ_LOGD(ALGO_ASD, "invocate only motion addframe");
        }
        if (hdrOn && t.HDRDetection_AddFrame(&m_hdrDesc, m_hdrHandle) != 0)
            DIZ_LOGE(ALGO_ASD, "dl_HDRDetectAddFrame_FuncPtr failed");
        if (motionOn && t.MotionDetection_AddFrame(&m_motionDesc, m_motionHandle) != 0)
            DIZ_LOGE(ALGO_ASD, "dl_motionAddFrame_FuncPtr failed");
        // The record is a member. Without a fresh one, a frame with mask 2, which skips HDR
        // detection, would report the HDR score of an earlier frame.
        if (m_asdLibGeneration == 3) m_hdrOut = HDROutputRecord{};
        if (hdrOn) {
            if (m_asdLibGeneration == 3 && mask == 1) {
                DIZ_LOGD(ALGO_ASD, "invocate only hdr detection");
                DIZ_LOGI(ALGO_ASD, "scope %d", m_hdrOut.hdr_scope);
            }
            if (t.HDRDetection_Process(&m_hdrIn, &m_hdrOut, m_hdrHandle) != 0)
                DIZ_LOGE(ALGO_ASD, "dl_HDRDetectProcess_FuncPtr failed");
            if (m_asdLibGeneration == 3 && mask == 1) DIZ_LOGI(ALGO_ASD, "scope %d", m_hdrOut.hdr_scope);
        }
        if (motionOn) {
            if (mask == 3) DIZ_LOGD(ALGO_ASD, "invocate both motion and hdr process");
            if (mask == 2) DIZ_LOGD(ALGO_ASD, "invocate only motion detection");
            if (t.MotionDetection_Process(&m_motionProcessParam, &m_motionOut, m_motionHandle) != 0)
                DIZ_LOGE(ALGO_ASD, "%s", mask == 3 ? "dl_MotionDetectionProcess failed" : "dl_Process_FuncPtr failed");
            // Written only when the motion detector ran; otherwise the count remains the 0 set by
            // getASDProcessUtilData.
            w.moving_objects = m_motionOut.moving_objects;
        }
        w.hdr_scope = m_hdrOut.hdr_scope;
        if (m_asdLibGeneration == 3) {
            w.over_exposure_ratio = m_hdrOut.over_exposure_ratio;
            DIZ_LOGD(ALGO_ASD, "moving_object:%d, hdr_scope:%d, over_exposure_ratio:%f", w.moving_objects, w.hdr_scope,
                     w.over_exposure_ratio);
        }
    }
}

// Picks the threshold by whether the frame has a face. A value of 0 is taken as not configured and
// replaced by 20, since a threshold of 0 would make each frame with a non-negative score an HDR
// scene.
int APSASDNode::hdrSceneThreshold() const {
    const int threshold = asdParam->face_num < 1 ? m_pASDLibInfo->vd_hdr_threshold : m_pASDLibInfo->vd_hdr_threshold_face;
    return threshold == 0 ? kDefaultHdrThreshold : threshold;
}

// Turns scores into scene_value, where bit 0 means HDR and bit 1 a moving object. With the older
// libraries a count above moving_threshold sets bit 1, so 900 does not and 901 does. The newer
// ones report motion through m_motionState instead and leave bit 1 clear.
void APSASDNode::applyThresholdRules() {
    ASDProcessUtilData& w = *m_pASDProcessUtilData;
    if (m_isVDNewLib == 0) {
        if (w.moving_objects > w.moving_threshold) {
            w.scene_value |= 2;
            DIZ_LOGD(ALGO_ASD, "moving_objects: %d", w.moving_objects);
        }
    } else {
        gyroMotionRule();
    }
    w.hdr_threshold = hdrSceneThreshold();
    if (w.hdr_scope >= w.hdr_threshold) w.scene_value |= 1;
    // Clamped after the comparison, so that the rule sees the library's raw score while what is
    // published is never negative.
    if (w.hdr_scope < 0) w.hdr_scope = 0;
}

// Handles one frame: early exits, inputs, thresholds, detectors, then publishing. It returns 0
// both for analysed and for skipped frames, and -1024 for those whose parameters it has dropped.
// The order of the steps matters, as each reads members filled by the one before.
int APSASDNode::doProcess(AlgoPreviewProcessData* frame) {
    DIZ_LOGI(ALGO_ASD, "ASD detection begin, frameIdx: %d", frame != nullptr ? frame->frameNumber : -1);
    if (frame == nullptr || (g_PropEnableFlag && nodeDebugProperty("vendor.camera.asd.bypass") != 0) ||
        frame->inputImages.empty()) {
        DIZ_LOGI(ALGO_ASD, "Debug process bypass !");
        return 0;
    }
    if (!DIZAlgoNode::getEnable(frame) || !isNeedInitASD(frame)) return 0;
    // The frame that triggers the loading is not analysed itself; detection starts on a later one,
    // once initialisation has succeeded.
    if (!m_isASDInited) {
        doASDInit(frame);
        return 0;
    }
    const int32_t mode = frame->streamKind;
    if (m_groupDetectionEnable) {
        // A zoom_display_ratio that is absent or not positive is replaced by zoom_ratio. Stream
        // kind 0 looks for group photos only between 0.59 and 3.1, while kind 1 does so at any
        // zoom and then ends, with no scene detection.
        float zoom = param<float>(frame, "zoom_display_ratio", 0.0f);
        if (zoom <= 0.0f) zoom = param<float>(frame, "zoom_ratio", 1.0f);
        if (mode == 1 || (mode == 0 && zoom > 0.59f && zoom < 3.1f)) groupDetection(frame);
        if (mode == 1) return 0;
    }
    ASDPipelineResult& out = frame->processDataResult.asdPipelineResult;
    int32_t skipDraw = 0;
    if (metaValue(this, frame, frame->inputImages[0].metadata, "com.tavro.preview.skip.draw.frame", &skipDraw) &&
        skipDraw != 0) {
        DIZ_LOGD(ALGO_ASD, "get meta data [%s], skipFrame: %d", "com.tavro.preview.skip.draw.frame", skipDraw);
        if (mPipeline != nullptr) mPipeline->dropParams(frame);
        return -1024;
    }
    // The last saved scene and icon are repeated so that the result doesn't change while this
    // capture is running.
    if (param<int>(frame, "is_in_super_night_capture_process", 0) != 0) {
        out.sceneOut = savedAiSceneOut;
        out.sceneIcon = lastSceneIcon;
        DIZ_LOGE(ALGO_ASD, "supernight processing, return");
        return 0;
    }
    DIZTraceScope trace("APSASDNode::doprocess");
    // Falls back to the first image when none has the analyse role; if several have it, the last
    // one wins.
    const image_info_t* chosen = &frame->inputImages[0];
    bool hasSubView = false;
    for (const image_info_t& image : frame->inputImages) {
        if (image.role == kImageAnalyse) chosen = &image;
        hasSubView = hasSubView || image.role == kImageSubView;
    }
    // Reached when the first image is a sub-view and no analyse image came with it. A sub-view
    // can't stand in for the main picture, so the frame is dropped with the last saved scene as
    // its result.
    if (chosen->role == kImageSubView) {
        out.sceneOut = savedAiSceneOut;
        out.sceneIcon = lastSceneIcon;
        DIZ_LOGE(ALGO_ASD, "app send data error, drop params.");
        if (mPipeline != nullptr) mPipeline->dropParams(frame);
        return -1024;
    }
    if (m_pASDLibInfo == nullptr || m_pASDConfig == nullptr || asdParam == nullptr ||
        m_pASDProcessUtilData == nullptr || m_pASDResult == nullptr) {
        DIZ_LOGE(ALGO_ASD, "asd records missing, frame %d not analysed", frame->frameNumber);
        return 0;
    }
    NodeBufferLock lock(chosen->imageBuffer, 51);
    if (!lock.ok()) {
        DIZ_LOGE(ALGO_ASD, "lock of the preview buffer failed, frame %d not analysed", frame->frameNumber);
        return 0;
    }
    DizBufferPlanes& planes = lock.planes();
    // Start values that remain when the publishing step further down is skipped.
    out.hdrScope = 0;
    out.hdrScopeAux = 2;
    // One copy serves the whole frame, so sensorRow, gyroMotionRule and the threshold code below
    // work from the same configuration. It must be taken before any of them.
    m_statics = asdFileStatics();
    fillAsdInfo(frame, planes);

    ASDParam& p = *asdParam;
    // Acts once, on the change from on to off, and initialises again both the main and the
    // sub-view library if loaded. The previous value is updated only after this test; moved above
    // it, the change would never be seen.
    if (p.prevEnableAIScene != 0 && p.isEnableAIScene == 0) {
        const int netType = nodeDebugProperty("persist.camera.tavro_asd.net_mask");
        for (asd_dll_export_t* lib : {&m_aisdLib, &m_pASDLibInfo->subAisd}) {
            if (lib->AISceneInit == nullptr) continue;
            DIZTraceScope reinit("APSASDNode::reinitTavroLib");
            lib->AISceneInit(netType);
            DIZ_LOGE(ALGO_ASD, "app turn off ASD, ASD Reinit, NetType : %d", netType);
        }
    }
    p.prevEnableAIScene = p.isEnableAIScene;

    getASDProcessUtilData();
    ASDProcessUtilData& w = *m_pASDProcessUtilData;
    ASDLibInfo& t = *m_pASDLibInfo;
    m_pASDConfig->stride = int32_t(planes.planes[0].rowStride);
    m_pASDConfig->scanline = int32_t(planes.planes[0].scanline);
    DIZ_LOGD(ALGO_ASD, "width: %d, height :%d, stride : %d, scanline :%d", m_pASDConfig->width, m_pASDConfig->height,
             m_pASDConfig->stride, m_pASDConfig->scanline);
    DIZ_LOGD(ALGO_ASD,
             "asd_Process sensor_name: %s, hdr_detection_para_index:%d, asdParam.iso_value:%d, asdParam.drc_gain: %f, "
             "vd_hdr_threshold:%d,vd_hdr_threshold_face:%d, isEnableFaceBeauty :%d, faceLumaRatio : %f",
             p.sensor_name, w.hdr_detection_para_index, p.iso_value, p.drc_gain, t.vd_hdr_threshold,
             t.vd_hdr_threshold_face, p.isEnableFaceBeauty, p.faceLumaRatio);

    // Takes the thresholds from the sensor's configured row unless they were set by property.
    // Column 4 is the ISO limit: up to it columns 0 and 1 apply, above it columns 2 and 3, in each
    // pair the one without a face first.
    if (!m_isVdThresholdFromProp) {
        const int row = sensorRow();
        w.hdr_detection_para_index = row < 0 ? 0 : row;
        DIZ_LOGD(ALGO_ASD, "m_pASDProcessUtilData->hdr_detection_para_index: %d", w.hdr_detection_para_index);
        if (row < 0 || row >= ASDFileStatics::kHdrRows) {
            t.vd_hdr_threshold = kDefaultHdrThreshold;
            t.vd_hdr_threshold_face = kDefaultHdrThresholdFace;
            DIZ_LOGD(ALGO_ASD, "use default param");
        } else {
            const float* r = m_statics.hdrParams[row];
            const bool lowIso = p.iso_value <= int(r[4]);
            t.vd_hdr_threshold = int(lowIso ? r[0] : r[2]);
            t.vd_hdr_threshold_face = int(lowIso ? r[1] : r[3]);
            const float limit = lowIso ? r[7] : r[9];
            const float ratio = lowIso ? r[8] : r[10];
            DIZ_LOGD(ALGO_ASD, "after reset the vd_hdr_threshold: %d, the vd_hdr_threshold_face: %d",
                     t.vd_hdr_threshold, t.vd_hdr_threshold_face);
            // A dark face lowers its threshold, so HDR is detected sooner. With a limit of 1.0, a
            // ratio of 0.5 and a luma ratio of 0.75 the change is -0.25 * 100 * 0.5 = -12.5, cut
            // to -12, and 110 becomes 98. A luma ratio near 0 is treated as no measurement.
            if (p.faceLumaRatio > 0.001f && p.faceLumaRatio < limit) {
                t.vd_hdr_threshold_face += int((p.faceLumaRatio - limit) * 100.0f * ratio);
                if (t.vd_hdr_threshold_face < 0) t.vd_hdr_threshold_face = 0;
            }
        }
        // Sensors without a row share the focus distance limit of the first one, although their
        // HDR thresholds come from the defaults.
        const int focusRow = row >= 0 && row < ASDFileStatics::kHdrRows ? row : 0;
        t.asd_focus_distance_threshold = m_statics.hdrParams[focusRow][11];
        DIZ_LOGD(ALGO_ASD, "asd_focus_distance_threshold is %f", t.asd_focus_distance_threshold);
    }
    if (w.imageAddress != nullptr) {
        DIZ_LOGD(ALGO_ASD, "can enter into hdr process");
    } else {
        DIZ_LOGD(ALGO_ASD, "cannot enter into hdr process");
    }
    DIZ_LOGD(ALGO_ASD, "frame_idx : %d", p.frame_idx);

    const int hdrSwitch = nodeDebugProperty("tavro.diz.algo.asd.enablehdr", 1);
    const int featureType = param<int>(frame, "capture_feature_type", 0);
    if (m_bypassHdrMotionDetect) {
        const float zoom = param<float>(frame, "zoom_ratio", 1.0f);
        size_t count = 0;
        const void* data = nullptr;
        bool motionSupport = false;
        DIZJsonParser::getJsonMetadata("TURBOERAW_SUPPORT_MOTION_SCENE", &data, &count, p.sensor_name);
        if (data != nullptr && count >= 2) motionSupport = static_cast<const int32_t*>(data)[1] != 0;
        float limit = 1000.0f;
        DIZJsonParser::getJsonMetadata("ASD_BYPASS_ZOOM_RATIO_LIMIT", &data, &count, p.sensor_name);
        if (data != nullptr && count >= 1) limit = static_cast<const float*>(data)[0];
        float low = 0.0f;
        float high = 0.0f;
        DIZJsonParser::getJsonMetadata("ASD_HQ_MOTION_DETECT_ZOOM_RANGE", &data, &count, p.sensor_name);
        if (data != nullptr && count >= 2) {
            low = static_cast<const float*>(data)[0];
            high = static_cast<const float*>(data)[1];
        }
        const bool qbc = param<bool>(frame, "full_bining_qbc_open", false);
        DIZ_LOGD(ALGO_ASD,
                 "featureType: %d, isTHDRSupportMotionScene: %d, bypassZoomRatioLimit: %f, zoomRatio: %f, range: [%f "
                 "%f]",
                 featureType, motionSupport, limit, zoom, low, high);
        auto oneOf = [featureType](std::initializer_list<int> list) {
            return std::find(list.begin(), list.end(), featureType) != list.end();
        };
        // Detection is bypassed only if all four conditions fail. Feature type 61 at zoom 2 with a
        // limit of 1000, no motion support and qbc off is bypassed; with qbc on and a range of 1
        // to 3 it stays on. A type outside the list, such as 0, is never bypassed.
        const bool stayOn = zoom >= limit || !oneOf({50, 61, 62, 66, 73, 74}) || motionSupport ||
                            (qbc && low < zoom && zoom < high);
        if (stayOn) {
            m_isDisableHdrAndMotion = false;
            // Replaces the mask from fillAsdInfo: these types need motion detection alone, the
            // others both detectors.
            p.scene_mask = oneOf({48, 49, 50, 66, 73, 74, 75}) ? 2 : 3;
        } else {
            m_isDisableHdrAndMotion = true;
            p.scene_mask = 0;
        }
        DIZ_LOGD(ALGO_ASD, "bypass hdr and motion detect: %d, scene_mask: %d", m_isDisableHdrAndMotion, p.scene_mask);
    }
    // All of these must hold: the debug switch, the configured bit, a detector that initialised,
    // an image and no bypass. init_mask bit 0 in particular guards the library pointers that
    // runDetectors calls without checking.
    if (hdrSwitch == 0 || (m_pASDConfig->vendorMask & 1) == 0 || (t.init_mask & 1) == 0 || w.imageAddress == nullptr ||
        m_isDisableHdrAndMotion) {
        DIZ_LOGD(ALGO_ASD, " asd process is false");
    } else {
        DIZ_LOGD(ALGO_ASD, "frame_idx more than six,asdParam.scene_mask: %d", p.scene_mask);
        bool processed = true;
        runDetectors(planes, processed);
        if (processed) applyThresholdRules();
        DIZ_LOGD(ALGO_ASD, "hdr_scope in asdresult: %d", w.hdr_scope);
    }
    DIZ_LOGD(ALGO_ASD, "asd detected result m_motionState=%d, exposureTime=%f, current maxGyroValue=%f, motionThreshold=%d",
             m_motionState, p.exposureTime, maxGyroValue, motionThreshold);
    appendToVector(frame->params176, "MOTION_STATE", std::to_string(m_motionState));
    appendToVector(frame->params176, "asd_moving_object", std::to_string(w.moving_objects));
    appendToVector(frame->params176, "asd_scene_value", std::to_string(w.scene_value));
    appendToVector(frame->params176, "asd_over_exposure_ratio", std::to_string(w.over_exposure_ratio));

    // Smooths the moving-object bit: it is added when at least two stored values have it. With a
    // history of 2, 0, 3 and a new value of 0 the published scene is 2. The raw 0 is stored,
    // giving 0, 2, 0, so the next 0 stays 0. Storing the smoothed value would let the bit keep
    // itself alive.
    t.curr_scene = w.scene_value;
    int movingVotes = 0;
    for (int32_t h : t.sceneValueHistory) movingVotes += (h & 2) != 0;
    if ((t.curr_scene & 2) == 0 && movingVotes >= 2) t.curr_scene |= 2;
    t.sceneValueHistory[2] = t.sceneValueHistory[1];
    t.sceneValueHistory[1] = t.sceneValueHistory[0];
    t.sceneValueHistory[0] = w.scene_value;
    m_pASDResult->scene = t.curr_scene;
    m_pASDResult->hdrScope = w.hdr_scope;
    DIZ_LOGD(ALGO_ASD, "VD detection lib compute end");

    // Bit 16 must be set both in the configuration and in what was initialised. This has to come
    // before the unlock, as planes points into the locked buffer.
    if ((m_pASDConfig->vendorMask & 16) != 0 && (t.init_mask & 16) != 0 && (p.isEnableAIScene || m_isContinuousAsd))
        doAISceneDetect(frame, planes, hasSubView);
    if (m_printAIresult) {
        // snprintf cuts the text at 255 characters, so the last values may be missing from the
        // overlay.
        char text[256];
        const ai_scene_result_t& r = m_pASDResult->curr_scnRes;
        snprintf(text, sizeof(text),
                 "hdrscope: %d hdrscene: %d aiclass: [%d, %d] hdrth: %d\nshake: %d, moving_object: %d, drcGain: "
                 "%f\ngyroSqrt: %f\ngyroX: %f, gyroY: %f, gyroZ: %f\naecLux: %f",
                 m_pASDResult->hdrScope, m_pASDResult->scene, r.clsOut[0].cls, r.clsOut[1].cls, w.hdr_threshold,
                 w.shake, w.moving_objects, p.drc_gain, p.gyroSqrt, p.gyro[0], p.gyro[1], p.gyro[2], p.luxIndex);
        out.text += text;
        printASDInfo(m_pASDResult, &out.text);
    }
    if (m_dumpParams) dumpParams(frame);
    // The pixels are not needed beyond this point, so the buffer is released before the results
    // are filtered. Don't use planes below.
    lock.unlock();

    // With facing 0, frames up to m_skipResultCnt are analysed but not published: at the default
    // of 16, frame 17 is the first with a result. The histories fill up meanwhile. Other cameras
    // publish from the start.
    if (!(m_cameraFacing == 0 && frame->frameNumber <= m_skipResultCnt)) {
        setAISceneData(*m_pASDResult, frame);
        DIZ_LOGD(ALGO_ASD, "the currASADIcon: %d, asd tuing scene : %d", out.sceneIcon, out.sceneOut.clsOut[0].cls);
        setHDRSceneData(*m_pASDResult, frame);
        DIZ_LOGD(ALGO_ASD, "hdrScope: %d, curHDRScene: %d", out.hdrScope, out.hdrScopeAux);
    }
    DIZ_LOGI(ALGO_ASD,
             "asd result, sceneIcon:%d hdrScope:%d focusdistance:%.3f iso:%d lux:%.3f facenum:%d age:%d orient:%d "
             "interval:%d",
             out.sceneIcon, out.hdrScope, m_focusDistance, p.iso_value, p.luxIndex, p.face_num, m_platformFaceInfo.age[0],
             p.orientation, m_processInterval);
    aiScenesVisualDebug(frame);
    DIZ_LOGI(ALGO_ASD, "X frameIdx: %d result:%d m_printAIresult:%d", frame->frameNumber, 0, m_printAIresult);
    return 0;
}

}  // namespace android
