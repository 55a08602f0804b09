#include "DIZAlgoBaseCommon.h"

#include <cutils/properties.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <system/camera_metadata.h>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "dizcommon/DIZSaturate.h"

namespace android {
namespace algobase {

namespace {

constexpr const char* kTimingProperty = "cam.algo.diz.algobase.debug";
constexpr const char* kBayerKey = "NIGHT_SCENE_SENSOR_BAYER_PATTERN";
constexpr const char* kFaceTag = "com.tavro.PlatformFaceROIInfoDIZ";
constexpr const char* kLuxTag = "com.qti.chi.statsaec.AecLux";
constexpr const char* kDrcTag = "com.qti.stats_control.drc_gain";
constexpr const char* kCctTag = "com.tavro.pf.colortemperature";
constexpr const char* kCcmTag = "com.tavro.isp.ccm.gains";
constexpr uint64_t kLockUsage = 0x33;  // software read and write, often

constexpr float kDefaultWbGain[4] = {1.586f, 1.0f, 1.0f, 2.125f};
constexpr float kDefaultCcm[9] = {1.40625f,   -0.367188f, -0.039062f, -0.546875f, 1.507812f,
                                  0.039062f, -0.382812f, -0.265625f, 1.648438f};
// Without the black-level tag: 64 a channel, the level a 0x40 fill stands for (not the float it spells).
constexpr float kDefaultBlackLevel = 64.0f;

// The request's metadata (logicMeta at metaIndex), or null.
camera_metadata* requestMetadata(const AlgoProcessData* request) {
    if (request->metaIndex < 0 || request->metaIndex >= AlgoProcessData::kMaxBuffers) return nullptr;
    return request->logicMeta[request->metaIndex];
}

// A tag's values when the entry holds at least `bytes` bytes; a shorter entry is reported
// and treated as missing.
bool readEntry(const char* algoName, const char* what, int rc, void* data, size_t count, size_t elementSize,
               size_t bytes, const void** out) {
    *out = nullptr;
    if (rc != 0 || data == nullptr) return false;
    size_t have = count * elementSize;
    if (have < bytes) {
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s %s holds %zu bytes, %zu needed: skipped", algoName, what, have, bytes);
        return false;
    }
    *out = data;
    return true;
}

// A frame without metadata has none of its tags: the host is not asked.
bool readTag(const char* algoName, camera_metadata* meta, uint32_t tag, size_t bytes, const void** out) {
    *out = nullptr;
    if (meta == nullptr) return false;
    void* data = nullptr;
    size_t count = 0;
    size_t elementSize = 0;
    int rc = DIZMetadata::getMetadata(meta, static_cast<int>(tag), &data, &count, &elementSize);
    const char* name = get_camera_metadata_tag_name(tag);
    return readEntry(algoName, name != nullptr ? name : "tag", rc, data, count, elementSize, bytes, out);
}

bool readVendorTag(const char* algoName, camera_metadata* meta, DIZVendorTagMap* tags, const char* name,
                   size_t bytes, const void** out) {
    *out = nullptr;
    if (tags == nullptr || meta == nullptr) return false;
    void* data = nullptr;
    size_t count = 0;
    size_t elementSize = 0;
    int rc = DIZMetadata::getMetadata(meta, *tags, name, &data, &count, &elementSize);
    return readEntry(algoName, name, rc, data, count, elementSize, bytes, out);
}

// The entry's first value.
template <class T>
T valueAt(const void* data) {
    T v;
    std::memcpy(&v, data, sizeof(T));
    return v;
}

// Width and height of the first input frame (0 and 0 when it cannot be locked).
void firstFrameSize(const char* algoName, AlgoProcessData* request, uint32_t* width, uint32_t* height) {
    *width = 0;
    *height = 0;
    void* buffer = request->dizInputBuff[0].imageBuffer;
    if (buffer == nullptr) {
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s the first input frame has no buffer", algoName);
        return;
    }
    params_list_t attrs(1);
    DizBufferPlanes planes;
    if (camDizBufferLockPlanes(buffer, &planes, kLockUsage, -1, attrs) != 0) {
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s lock of the first input frame %p failed", algoName, buffer);
        return;
    }
    *width = planes.width;
    *height = planes.height;
    camDizBufferUnlock(buffer, nullptr, attrs);
}

// Orientation step shared by getOrientation and getAlgoBaseParameters.
void orientationFrom(const char* algoName, camera_metadata* meta, int32_t& stored, int32_t* out) {
    const void* v = nullptr;
    if (readTag(algoName, meta, ANDROID_JPEG_ORIENTATION, sizeof(int32_t), &v)) {
        stored = valueAt<int32_t>(v);
        if (out != nullptr) *out = stored;
        DIZ_LOGI(ALGO_ALGO_BASE, "algo: %s orientation: %d", algoName, stored);
    } else {
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s get ANDROID_JPEG_ORIENTATION failed", algoName);
    }
}

void fillFaces(const char* algoName, camera_metadata* meta, DIZVendorTagMap* tags, uint32_t width,
               uint32_t height, ImageAlgoBaseFaceParam* faces) {
    const void* v = nullptr;
    if (!readVendorTag(algoName, meta, tags, kFaceTag, sizeof(PlatformFaceROIInfo), &v)) {
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s get com.tavro.PlatformFaceROIInfoDIZ failed", algoName);
        return;
    }
    PlatformFaceROIInfo info;
    std::memcpy(&info, v, sizeof(info));
    uint32_t n = info.faceNum < static_cast<uint32_t>(ImageAlgoBaseFaceParam::kMaxFaces)
                     ? info.faceNum
                     : static_cast<uint32_t>(ImageAlgoBaseFaceParam::kMaxFaces);
    faces->face_num = static_cast<int32_t>(n);
    faces->orientation = info.orientation;
    DIZ_LOGI(ALGO_ALGO_BASE, "algo: %s face_num %d", algoName, faces->face_num);
    // Unknown sizes keep the detection frame's coordinates.
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    if (info.fdDimensionW >= 1 && info.fdDimensionH >= 1 && width >= 1 && height >= 1) {
        scaleX = static_cast<float>(width) / static_cast<float>(info.fdDimensionW);
        scaleY = static_cast<float>(height) / static_cast<float>(info.fdDimensionH);
    }
    for (uint32_t k = 0; k < n; ++k) {
        const PlatformFaceROIInfo::Face& f = info.faces[k];
        uint32_t left = truncToUnsigned(scaleX * static_cast<float>(f.left));
        uint32_t top = truncToUnsigned(scaleY * static_cast<float>(f.top));
        uint32_t right = truncToUnsigned(scaleX * static_cast<float>(f.width) + static_cast<float>(left));
        uint32_t bottom = truncToUnsigned(scaleY * static_cast<float>(f.height) + static_cast<float>(top));
        faces->faceRect[k][0] = static_cast<int32_t>(left);
        faces->faceRect[k][1] = static_cast<int32_t>(top);
        faces->faceRect[k][2] = static_cast<int32_t>(right);
        faces->faceRect[k][3] = static_cast<int32_t>(bottom);
    }
}

void fillFrame(const char* algoName, camera_metadata* meta, DIZVendorTagMap* tags, int index,
               ImageAlgoBaseFrameParam* frame) {
    const void* v = nullptr;

    if (readTag(algoName, meta, ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION, sizeof(int32_t), &v)) {
        float ev = adjustEvValue(static_cast<float>(valueAt<int32_t>(v)));
        frame->ev = truncToInt32(std::round(ev));
        DIZ_LOGI(ALGO_ALGO_BASE, "algo: %s get ev[%d]: %d", algoName, index, frame->ev);
    } else {
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s get ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION failed", algoName);
    }

    if (readVendorTag(algoName, meta, tags, kCctTag, sizeof(int32_t), &v)) {
        frame->colorTemperature = static_cast<float>(valueAt<int32_t>(v));
        DIZ_LOGI(ALGO_ALGO_BASE, "algo: %s get ColorTemperature: %f", algoName, frame->colorTemperature);
    } else {
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s get ColorTemperature failed", algoName);
    }

    if (readTag(algoName, meta, ANDROID_COLOR_CORRECTION_GAINS, 4 * sizeof(float), &v)) {
        std::memcpy(frame->wbGain, v, sizeof(frame->wbGain));
        DIZ_LOGI(ALGO_ALGO_BASE, "algo: %s get wbGain: %f %f %f %f", algoName, frame->wbGain[0], frame->wbGain[1],
                 frame->wbGain[2], frame->wbGain[3]);
    } else {
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s get isp.wbgain failed and use default wbGan", algoName);
        std::memcpy(frame->wbGain, kDefaultWbGain, sizeof(frame->wbGain));
    }
    if (frame->wbGain[1] > 1.0f) {
        frame->wbGain[0] /= frame->wbGain[1];
        frame->wbGain[3] /= frame->wbGain[1];
        frame->wbGain[1] = 1.0f;
        frame->wbGain[2] = 1.0f;
    }

    if (readVendorTag(algoName, meta, tags, kCcmTag, 9 * sizeof(float), &v)) {
        std::memcpy(frame->ccm, v, sizeof(frame->ccm));
        const float* m = frame->ccm;
        DIZ_LOGI(ALGO_ALGO_BASE, "algo: %s get ccm gain: %f %f %f \n%f %f %f\n%f %f %f", algoName, m[0], m[1], m[2],
                 m[3], m[4], m[5], m[6], m[7], m[8]);
    } else {
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s get ccm.gain failed and use default data", algoName);
        std::memcpy(frame->ccm, kDefaultCcm, sizeof(frame->ccm));
    }

    if (readTag(algoName, meta, ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL, 4 * sizeof(float), &v)) {
        std::memcpy(frame->blackLevel, v, sizeof(frame->blackLevel));
        DIZ_LOGI(ALGO_ALGO_BASE, "algo: %s get blacklevel: %f %f %f %f", algoName, frame->blackLevel[0],
                 frame->blackLevel[1], frame->blackLevel[2], frame->blackLevel[3]);
    } else {
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s get ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL failed and use default data",
                 algoName);
        for (float& b : frame->blackLevel) b = kDefaultBlackLevel;
    }

    if (readTag(algoName, meta, ANDROID_SENSOR_SENSITIVITY, sizeof(int32_t), &v)) {
        frame->sensorGain = static_cast<float>(valueAt<int32_t>(v)) / 100.0f;
    } else {
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s get ANDROID_SENSOR_SENSITIVITY failed", algoName);
    }

    float ispGain = 1.0f;
    if (readTag(algoName, meta, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, sizeof(int32_t), &v)) {
        ispGain = static_cast<float>(valueAt<int32_t>(v)) / 100.0f;
        DIZ_LOGI(ALGO_ALGO_BASE, "algo: %s get ISPGain: %f", algoName, ispGain);
    } else {
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s get ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST failed and use default value",
                 algoName);
    }
    frame->ispGain = ispGain < 1.0f ? 1.0f : ispGain;
    frame->totalGain = truncToInt32(frame->sensorGain * frame->ispGain);

    if (readTag(algoName, meta, ANDROID_SENSOR_EXPOSURE_TIME, sizeof(int64_t), &v)) {
        frame->exposureTime = static_cast<float>(valueAt<int64_t>(v)) / 1000000.0f;
        DIZ_LOGI(ALGO_ALGO_BASE, "algo: %s get shutter: %f ms", algoName, frame->exposureTime);
    } else {
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s get ANDROID_SENSOR_EXPOSURE_TIME failed", algoName);
    }

    if (readVendorTag(algoName, meta, tags, kLuxTag, sizeof(float), &v)) {
        frame->fLuxIndex = valueAt<float>(v);
        DIZ_LOGI(ALGO_ALGO_BASE, "algo: %s get fLuxIndex: %f", algoName, frame->fLuxIndex);
    } else {
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s  get com.qti.chi.statsaec.AecLux failed", algoName);
    }

    if (readVendorTag(algoName, meta, tags, kDrcTag, sizeof(float), &v)) {
        frame->fDRCGain = valueAt<float>(v);
        DIZ_LOGI(ALGO_ALGO_BASE, "algo: %s get fDRCGain[%d]: %f", algoName, index, frame->fDRCGain);
    } else {
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s get com.qti.stats_control.drc_gain failed", algoName);
    }
}

}  // namespace

void TimeStats::add(double ms) {
    ++count;
    if (count == 1) {
        min = max = mean = ms;
        m2 = 0.0;
        return;
    }
    if (ms < min) min = ms;
    if (ms > max) max = ms;
    double delta = ms - mean;
    mean += delta / static_cast<double>(count);
    m2 += delta * (ms - mean);
}

bool timingEnabled() {
    char value[PROPERTY_VALUE_MAX] = {};
    property_get(kTimingProperty, value, "0");
    return std::strtol(value, nullptr, 10) != 0;
}

void recordTime(const char* algoName, TimeStats& stats, double ms, int flag, const char* label) {
    stats.add(ms);
    DIZ_LOGI(ALGO_ALGO_BASE,
             "flag: %d, algo: %s%s time consuming: %f ms,                 minValue : %f ms, maxValue : %f ms, "
             "average : %f ms, variance : %f ms",
             flag, algoName, label, ms, stats.min, stats.max, stats.mean, std::sqrt(stats.variance()));
}

int readOrientation(const char* algoName, void* param, int32_t& stored, int32_t* out) {
    if (param == nullptr) {
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s param = %p", algoName, param);
        return 1;
    }
    AlgoProcessData* request = static_cast<AlgoProcessData*>(param);
    camera_metadata* meta = requestMetadata(request);
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s metaAddr = %p", algoName, static_cast<void*>(meta));
        return 1;
    }
    orientationFrom(algoName, meta, stored, out);
    return 0;
}

int fillBaseParameters(const char* algoName, void* param, ImageAlgoBaseParameters* base,
                       int32_t& storedOrientation, std::string& sensorName) {
    if (param == nullptr || base == nullptr) {
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s param = %p pBaseParam %p", algoName, param, static_cast<void*>(base));
        return 1;
    }
    AlgoProcessData* request = static_cast<AlgoProcessData*>(param);
    camera_metadata* meta = requestMetadata(request);
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s metaAddr %p", algoName, static_cast<void*>(meta));
        return 1;
    }
    DIZVendorTagMap* tags = request->vendorTagMap;
    base->frameNum = request->frameNum;

    uint32_t width = 0;
    uint32_t height = 0;
    firstFrameSize(algoName, request, &width, &height);

    orientationFrom(algoName, meta, storedOrientation, nullptr);

    void* name = nullptr;
    size_t nameCount = 0;
    if (tags != nullptr && DIZMetadata::getMetadata(meta, *tags, "com.tavro", "SensorName", &name, &nameCount) == 0 &&
        name != nullptr) {
        const char* text = static_cast<const char*>(name);
        sensorName.assign(text, strnlen(text, nameCount));
    } else {
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s get SensorName failed", algoName);
    }

    fillFaces(algoName, meta, tags, width, height, &base->faces);

    int frames = request->frameNum < ImageAlgoBaseParameters::kMaxFrames ? request->frameNum
                                                                          : ImageAlgoBaseParameters::kMaxFrames;
    for (int i = 0; i < frames; ++i) {
        // Without metadata every tag of the frame is missing: the defaults of missing tags apply.
        camera_metadata* frameMeta = request->logicMeta[i];
        if (frameMeta == nullptr) DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s frame %d has no metadata", algoName, i);
        fillFrame(algoName, frameMeta, tags, i, &base->frames[i]);
    }
    return 0;
}

int32_t rawFormatForSensor(const char* algoName, const std::string& sensorName) {
    const void* value = nullptr;
    size_t count = 0;
    if (DIZJsonParser::getJsonMetadata(kBayerKey, &value, &count, sensorName) != 0 || value == nullptr ||
        count < 1) {
        DIZ_LOGW(ALGO_ALGO_BASE, "algo: %s err: sensor %s : bayer pattern not config !!!", algoName,
                 sensorName.c_str());
        return 16;
    }
    switch (valueAt<int32_t>(value)) {
        case 0:
        case 3:
            return 16;
        case 1:
            return 19;
        case 2:
            return 18;
        default:
            return 17;
    }
}

void formatSuffix(const char* algoName, char* buffer, int format, int size) {
    const char* suffix;
    if (format >= 11 && format <= 20) {
        suffix = ".raw";
    } else if (format == 3) {
        suffix = ".yv12";
    } else if (format == 6) {
        suffix = ".nv12";
    } else if (format == 5) {
        suffix = ".nv21";
    } else if (format == 1) {
        suffix = ".gray";
    } else {
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s format:%d", algoName, format);
        suffix = ".YUV";
    }
    if (buffer != nullptr && size > 0) snprintf(buffer, static_cast<size_t>(size), "%s", suffix);
}

int writeDumpFile(const char* algoName, const char* path, const DumpPiece* pieces, size_t count) {
    if (path == nullptr) {
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s not find %s", algoName, "(null)");
        return kImageOpFailed;
    }
    // Truncated, so a shorter dump over an older file keeps no stale tail; no access for other users.
    int fd = dizfs::open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0660);
    if (fd < 0) {
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s not find %s", algoName, path);
        return kImageOpFailed;
    }
    size_t total = 0;
    size_t written = 0;
    bool ok = true;
    int error = 0;
    for (size_t i = 0; i < count && ok; ++i) {
        const uint8_t* p = static_cast<const uint8_t*>(pieces[i].data);
        size_t left = pieces[i].size;
        total += left;
        while (left > 0) {
            ssize_t n = ::write(fd, p, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                error = n < 0 ? errno : ENOSPC;
                ok = false;
                break;
            }
            p += n;
            left -= static_cast<size_t>(n);
            written += static_cast<size_t>(n);
        }
    }
    if (::close(fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    if (!ok) {
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s write of %s failed: %zu of %zu bytes (%s)", algoName, path, written,
                 total, strerror(error));
        return kImageOpFailed;
    }
    return 0;
}

void* openLibrary(const char* path) { return dizfs::dlopen(path, RTLD_NOW | RTLD_NODELETE); }

const char* loaderError() {
    const char* e = dlerror();
    return e != nullptr ? e : "unknown error";
}

int32_t clampToInt32(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

uint32_t truncToUnsigned(float value) {
    if (!(value > 0.0f)) return 0;
    if (value >= 4294967296.0f) return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(value);
}

int32_t truncToInt32(float value) {
    return dizcommon::saturatedInt32(value);
}

}  // namespace algobase
}  // namespace android
