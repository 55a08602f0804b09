#include "VegaFaceDetect.h"

#include <android/log.h>

#include <cmath>
#include <cstring>

#include "DIZMemTrace.h"
#include "faceinfo/v0/ffd/FaceSdkBinding.h"
#include "faceinfo/v0/ffd/FaceSlotTable.h"
#include "faceinfo/v0/ffd/VeridFaceDetect.h"
#include "dizcommon/DIZSaturate.h"

#define VEGA_LOG(...) __android_log_print(ANDROID_LOG_INFO, "faceinfo_debug", __VA_ARGS__)

namespace {

constexpr uint32_t kLayoutWords[faceinfov1::FdConfig::kLayoutWords] = {294, 71, 40, 4, 10, 48, 2, 13, 32, 28};
constexpr int32_t kFaceType = 4;
constexpr int32_t kPointBytes = faceinfo::kSdkLandmarks * 2 * static_cast<int32_t>(sizeof(float));

template <typename Fn>
Fn entry(const VegaCommonDetectLib* lib, vega::Entry e) {
    return lib != nullptr ? reinterpret_cast<Fn>(lib->entries[e]) : nullptr;
}

void* asHandle(uint64_t h) { return reinterpret_cast<void*>(static_cast<uintptr_t>(h)); }

void fillConfig(vega::DetectConfig* c) {
    std::memset(c, 0, sizeof(*c));
    c->size = sizeof(vega::DetectConfig);
    c->detectModel = "/odm/etc/camera/Vega_Detect_CommonFace_BGR_PZ.model";
    c->trackModel = "/odm/etc/camera/Vega_Track_FaceRect20cls_snap.model";
    c->alignModel = "/odm/etc/camera/Vega_Align_occlusion_snap.model";
    c->attributeModel = "/odm/etc/camera/Vega_Attribute_Face_RGB.model";
    c->version = 0x00020207u;
}

// A per-object query: the library's status, or -10001 when its entry is missing.
template <typename Fn, typename... Args>
int query(const VegaCommonDetectLib* lib, vega::Entry e, const char* failed, Args... args) {
    Fn fn = entry<Fn>(lib, e);
    const int status = fn != nullptr ? fn(args...) : kVegaFailed;
    if (status != 0 && failed != nullptr) VEGA_LOG("%s failed, ret: %d", failed, status);
    return status;
}

void logAttribute(const vega::Attribute& a, bool preview) {
    const char* format =
        preview ? "age is %f, gender_label is %d, gender_score is %f, race_yellow_label is %d, race_yellow_score is "
                  "%f, race_black_label is %d, race_black_score is %f, race_white_label is %d, race_white_score is %f, "
                  "race_brown_label is %d, race_brown_score is %f"
                : "age is %f, gender_label is %d, gender_score is %f, race_yellow_label is %d, race_yellow_score is "
                  "%f, race_black_label is %d,race_black_score is %f, race_white_label is %d, race_white_score is %f, "
                  "race_brown_label is %d, race_brown_score is %f";
    VEGA_LOG(format, static_cast<double>(a.age), a.genderLabel, static_cast<double>(a.genderScore), a.race[0].label,
             static_cast<double>(a.race[0].score), a.race[1].label, static_cast<double>(a.race[1].score),
             a.race[2].label, static_cast<double>(a.race[2].score), a.race[3].label,
             static_cast<double>(a.race[3].score));
}

// Truncation toward zero held within int32 (NaN gives 0).
int32_t saturated(double d) {
    return dizcommon::saturatedInt32(d);
}

int32_t times100(float v) { return saturated(static_cast<double>(v) * 100.0); }

// The converted preview faces, as the library holds them.
void logPreviewResult(const VegaCommonDetectLib* lib, void* result) {
    VEGA_LOG("==========read preFaceInfo start===========");
    int32_t count = 0;
    query<vega::ret_get_int_fn>(lib, vega::kRetGetObjectsCnt, "vega_common_ret_get_objects_cnt", result, &count);
    for (int32_t i = 0; i < count; ++i) {
        void* object = nullptr;
        if (query<vega::ret_get_object_at_fn>(lib, vega::kRetGetObjectAt, "vega_common_ret_get_object_at", result, i,
                                              &object) != 0)
            continue;
        uint32_t id = 0;
        int32_t type = 0;
        float score = 0;
        float rect[4] = {};
        if (query<vega::ret_get_object_rect_fn>(lib, vega::kRetGetObjectRect, "vega_common_ret_get_object_rect",
                                                object, &id, &type, &score, rect) == 0)
            VEGA_LOG("object id: %u, type: %d, score: %f, rect: [%f %f %f %f]", id, type, static_cast<double>(score),
                     static_cast<double>(rect[0]), static_cast<double>(rect[1]), static_cast<double>(rect[2]),
                     static_cast<double>(rect[3]));
        vega::Attribute a{};
        const int status = query<vega::ret_get_attribute_fn>(lib, vega::kRetGetFaceAttribute, nullptr, object, &a);
        if (status == 0)
            logAttribute(a, true);
        else if (status != kVegaNotReady)
            VEGA_LOG("vega_common_ret_get_face_attribute failed, ret: %d", status);
    }
    VEGA_LOG("==========read preFaceInfo end===========");
}

// One object into a face record (and attributes, *gotAttributes set when they were read): 0 written,
// 1 not written (the walk ends there with 0), else a failure status.
int convertObject(const VegaCommonDetectLib* lib, void* result, int32_t i, int32_t imageCode, bool withAttributes,
                  int32_t width, int32_t height, FfdFace* face, int32_t* attr, bool* gotAttributes) {
    *gotAttributes = false;
    void* object = nullptr;
    int status = query<vega::ret_get_object_at_fn>(lib, vega::kRetGetObjectAt, "vega_common_ret_get_object_at",
                                                   result, i, &object);
    if (status != 0) return status;
    uint32_t id = 0;
    int32_t type = 0;
    float score = 0;
    float rect[4] = {};
    status = query<vega::ret_get_object_rect_fn>(lib, vega::kRetGetObjectRect, "vega_common_ret_get_object_rect",
                                                 object, &id, &type, &score, rect);
    if (status != 0) return status;
    VEGA_LOG("object id: %u, type: %d, score: %f, rect: [%f %f %f %f]", id, type, static_cast<double>(score),
             static_cast<double>(rect[0]), static_cast<double>(rect[1]), static_cast<double>(rect[2]),
             static_cast<double>(rect[3]));
    float evaluation = 0;
    status = query<vega::ret_get_float_fn>(lib, vega::kRetGetObjectEvaluation, "vega_common_ret_get_object_evaluation",
                                           object, &evaluation);
    if (status != 0) return status;
    VEGA_LOG("main object evaluation score: %f", static_cast<double>(evaluation));
    if (type != kFaceType) {
        VEGA_LOG("face[%d] not human face!", i);
        return 1;
    }
    if (withAttributes) {
        vega::Attribute a{};
        status = query<vega::ret_get_attribute_fn>(lib, vega::kRetGetFaceAttribute, nullptr, object, &a);
        // A face without attributes yet keeps its record and leaves its attribute entry as it was,
        // where ending the walk would fail the detection and drop the faces already found.
        if (status == kVegaNotReady) {
            VEGA_LOG("face[%d] has no attributes", i);
        } else if (status != 0) {
            VEGA_LOG("vega_common_ret_get_face_attribute failed, ret: %d", status);
            return status;
        } else {
            logAttribute(a, false);
            attr[kAttrAge] = saturated(static_cast<double>(a.age));
            attr[kAttrGender] = times100(a.genderScore);
            for (int k = 0; k < 4; ++k) attr[kAttrYellow + k] = times100(a.race[k].score);
            *gotAttributes = true;
        }
    }
    float angles[3] = {};
    status = query<vega::ret_get_float_fn>(lib, vega::kRetGetFaceEulerAngle, nullptr, object, angles);
    if (status == kVegaNotReady) {
        angles[0] = angles[1] = angles[2] = 0;
    } else if (status != 0) {
        VEGA_LOG("vega_common_ret_get_face_euler_angle failed, ret: %d", status);
        return status;
    }
    VEGA_LOG("yaw is %f, pitch is %f, roll is %f", static_cast<double>(angles[0]), static_cast<double>(angles[1]),
             static_cast<double>(angles[2]));
    float eyeDist = 0;
    status = query<vega::ret_get_float_fn>(lib, vega::kRetGetFaceEyeDist, "vega_common_ret_get_face_eye_dist", object,
                                           &eyeDist);
    if (status != 0) return status;
    VEGA_LOG("eye_dist is %f", static_cast<double>(eyeDist));

    const int32_t tmpRoll = static_cast<int32_t>(std::fmod(std::trunc(static_cast<double>(angles[2]) + 360.0), 360.0));
    VEGA_LOG("1-pose.roll: %f, tmpRoll: %d, vageOrien: %d, veridOrien: %d", static_cast<double>(angles[2]), tmpRoll,
             imageCode, faceinfo::vegaOrientationValue(imageCode % 4));
    const faceinfo::FoldedRoll folded = faceinfo::foldRoll(angles[2], imageCode);
    VEGA_LOG("2-pose.roll: %f, tmpRoll: %d, vageOrien: %d, veridOrien: %d", static_cast<double>(folded.roll), tmpRoll,
             folded.code, faceinfo::vegaOrientationValue(folded.code));
    face->score = score;
    face->yaw = angles[0];
    face->pitch = angles[1];
    face->roll = folded.roll;
    face->veridOrien = faceinfo::vegaOrientationValue(folded.code);
    face->eye_dist = saturated(static_cast<double>(eyeDist));
    face->ID = static_cast<int32_t>(id);

    int32_t pointCount = 0;
    status = query<vega::ret_get_int_fn>(lib, vega::kRetGetObjectPointsCnt, "vega_common_ret_get_object_points_cnt",
                                         object, &pointCount);
    if (status != 0) return status;
    if (pointCount != faceinfo::kSdkLandmarks) {
        VEGA_LOG("vega_common_ret_get_object_points_cnt, points_cnt: %d", pointCount);
        return 1;
    }
    vega::Points points{0, nullptr, 0};
    status = query<vega::ret_get_int_fn>(lib, vega::kRetGetObjectPointsBufSize,
                                         "vega_common_ret_get_object_points_buf_size", object, &points.bufSize);
    if (status != 0) return status;
    if (points.bufSize <= 0) {
        VEGA_LOG("points.buf_size error, buf_size %d!", points.bufSize);
        return -1;
    }
    if (points.bufSize < kPointBytes) {
        // The copy reads 285 pairs: a smaller buffer would be read past its end.
        VEGA_LOG("points.buf_size %d below %d, face[%d] skipped", points.bufSize, kPointBytes, i);
        return 1;
    }
    points.buf = static_cast<float*>(DIZMemTrace::Native::malloc(static_cast<size_t>(points.bufSize), __FILE__, __LINE__));
    if (points.buf == nullptr) {
        VEGA_LOG("points.buf is NULL,failed!!!");
        return -1;
    }
    std::memset(points.buf, 0, static_cast<size_t>(points.bufSize));
    auto* occlusions = static_cast<uint8_t*>(
        DIZMemTrace::Native::malloc(static_cast<size_t>(faceinfo::kSdkLandmarks), __FILE__, __LINE__));
    if (occlusions == nullptr) {
        VEGA_LOG("occlusions is NULL, MEM MALLOC failed!!!");
        DIZMemTrace::Native::free(points.buf, __FILE__, __LINE__);
        return -1;
    }
    std::memset(occlusions, 0, static_cast<size_t>(faceinfo::kSdkLandmarks));
    float* const buffer = points.buf;
    status = query<vega::ret_get_points_fn>(lib, vega::kRetGetObjectPoints, "vega_common_ret_get_object_points",
                                            object, &points);
    if (status == 0)
        status = query<vega::ret_get_occlusions_fn>(lib, vega::kRetGetObjectOcclusions,
                                                    "vega_common_ret_get_object_occlusions", object, occlusions);
    int outcome = status;
    if (status == 0 && points.buf == nullptr) {
        VEGA_LOG("points data is null points.buf: %p, occlusions: %p", static_cast<void*>(points.buf),
                 static_cast<void*>(occlusions));
        outcome = 1;
    } else if (status == 0) {
        for (FfdPoint& p : face->points) p.flag = 0;
        faceinfo::fillLandmarkSlots(reinterpret_cast<const float(*)[2]>(points.buf), occlusions, face->points);
        VEGA_LOG("rect left/top/right/bottom: %f, %f, %f, %f", static_cast<double>(rect[0]),
                 static_cast<double>(rect[1]), static_cast<double>(rect[2]), static_cast<double>(rect[3]));
        VEGA_LOG("scale left/top/right/bottom: %f, %f, %f, %f", 0.1, 0.3, 0.1, 0.1);
        faceinfo::vegaEnlargeRect(rect, folded.code, width, height, face);
        outcome = 0;
    }
    DIZMemTrace::Native::free(occlusions, __FILE__, __LINE__);
    DIZMemTrace::Native::free(buffer, __FILE__, __LINE__);
    return outcome;
}

}  // namespace

namespace faceinfo {

int32_t vegaOrientationCode(int32_t degrees) {
    switch (degrees) {
        case 0: return 0;
        case 90: return 1;
        case 180: return 2;
        case 270: return 3;
        default: return 4;
    }
}

int32_t vegaOrientationValue(int32_t code) {
    static const int32_t kValues[4] = {1, 2, 4, 8};
    return kValues[((code % 4) + 4) % 4];
}

FoldedRoll foldRoll(float roll, int32_t imageCode) {
    const int32_t tmpRoll = saturated(std::fmod(std::trunc(static_cast<double>(roll) + 360.0), 360.0));
    FoldedRoll out{imageCode, roll};
    if (tmpRoll >= 45 && tmpRoll <= 314) {
        if (tmpRoll < 135) {
            out.roll = static_cast<float>(tmpRoll - 90);
            out.code += 1;
        } else if (tmpRoll < 225) {
            out.roll = static_cast<float>(tmpRoll - 180);
            out.code += 2;
        } else {
            out.roll = static_cast<float>(tmpRoll - 270);
            out.code += 3;
        }
    }
    out.code = ((out.code % 4) + 4) % 4;
    return out;
}

void vegaEnlargeRect(const float rect[4], int32_t code, int32_t width, int32_t height, FfdFace* out) {
    // Factors of left, top, right, bottom by face code: the side the head points to grows by 1.3.
    static const float kFactors[4][4] = {
        {1.1f, 1.3f, 1.1f, 1.1f}, {1.3f, 1.1f, 1.1f, 1.1f}, {1.1f, 1.1f, 1.1f, 1.3f}, {1.1f, 1.1f, 1.3f, 1.1f}};
    const float* f = kFactors[((code % 4) + 4) % 4];
    const float cx = static_cast<float>(saturated((static_cast<double>(rect[0]) + rect[2]) / 2.0));
    const float cy = static_cast<float>(saturated((static_cast<double>(rect[1]) + rect[3]) / 2.0));
    // One product per statement: no multiply-add is fused.
    const float dl = f[0] * (cx - rect[0]);
    const float dt = f[1] * (cy - rect[1]);
    const float dr = f[2] * (rect[2] - cx);
    const float db = f[3] * (rect[3] - cy);
    int32_t left = saturated(static_cast<double>(cx - dl));
    int32_t top = saturated(static_cast<double>(cy - dt));
    int32_t right = saturated(static_cast<double>(cx + dr));
    int32_t bottom = saturated(static_cast<double>(cy + db));
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (right >= width) right = width - 1;
    if (bottom >= height) bottom = height - 1;
    out->left = left;
    out->top = top;
    out->right = right;
    out->bottom = bottom;
}

}  // namespace faceinfo

extern "C" {

void VEGA_face_get_version(char* version) {
    const VegaCommonDetectLib* lib = g_vega_common_detect_lib;
    auto fn = entry<vega::get_version_fn>(lib, vega::kGetVersion);
    if (fn == nullptr) {
        VEGA_LOG("g_vega_common_detect_lib or vega_common_get_version_t is null");
        return;
    }
    if (version == nullptr) {
        VEGA_LOG("p_version_str is null");
        return;
    }
    const char* text = fn();
    std::strncpy(version, text != nullptr ? text : "", 99);
}

int VEGA_face_create_detector(uint64_t* detectHandle, uint64_t* attributeHandle, void* reserved) {
    (void)reserved;
    const VegaCommonDetectLib* lib = g_vega_common_detect_lib;
    if (lib == nullptr) {
        VEGA_LOG("g_vega_common_detect_lib is NULL!");
        return kVegaFailed;
    }
    if (lib->entries[vega::kCreateDetector] == nullptr) {
        VEGA_LOG("vega_common_create_detector_t is NULL!");
        return kVegaFailed;
    }
    if (lib->entries[vega::kCreateAttributeHandle] == nullptr) {
        VEGA_LOG("vega_common_create_attribute_handle_t is NULL!");
        return kVegaFailed;
    }
    if (detectHandle == nullptr) {
        VEGA_LOG("g_vega_common_detect_lib is NULL!");
        return kVegaNotBound;
    }
    vega::DetectConfig config;
    fillConfig(&config);
    VEGA_LOG("vega common resize image to 1280W");
    // Untested, as the check after the creation: the table goes only if an unload races this call.
    lib = g_vega_common_detect_lib;
    if (lib == nullptr) {
        VEGA_LOG("vega_common_create_detector_t error, detectHandle is nullptr or g_vega_common_detect_lib is nullptr!");
        return kVegaNotBound;
    }
    VEGA_LOG("vega_common_create_detector_t start!");
    void* handle = nullptr;
    const int status = entry<vega::create_fn>(lib, vega::kCreateDetector)(&config, &handle);
    *detectHandle = reinterpret_cast<uintptr_t>(handle);
    VEGA_LOG("vega_common_create_detector_t result: %d", status);
    lib = g_vega_common_detect_lib;
    if (lib == nullptr) {
        VEGA_LOG("vega_common_create_attribute_handle_t error, detectHandle or g_vega_common_detect_lib is nullptr!");
        return kVegaNotBound;
    }
    if (attributeHandle != nullptr) {
        VEGA_LOG("vega_common_create_attribute_handle_t start!");
        void* attr = nullptr;
        const int attrStatus = entry<vega::create_fn>(lib, vega::kCreateAttributeHandle)(&config, &attr);
        *attributeHandle = reinterpret_cast<uintptr_t>(attr);
        VEGA_LOG("vega_common_create_attribute_handle_t result: %d", attrStatus);
    } else {
        VEGA_LOG("vega_common_create_attribute_handle_t error, attributeHandle is nullptr!");
    }
    if (auto setThreshold = entry<vega::set_threshold_fn>(lib, vega::kSetThreshold)) {
        VEGA_LOG("vega_common_detect_set_threshold_for_detect_t start!");
        const int t = setThreshold(handle, 0, 30.0f);
        VEGA_LOG("vega_common_detect_set_threshold_for_detect_t result: %d", t);
    }
    return status;
}

void VEGA_face_destroy_detector(uint64_t detectHandle, uint64_t attributeHandle, void* reserved) {
    (void)reserved;
    const VegaCommonDetectLib* lib = g_vega_common_detect_lib;
    if (lib == nullptr) {
        VEGA_LOG("g_vega_common_detect_lib is NULL!");
        return;
    }
    if (detectHandle != 0) {
        if (auto destroy = entry<vega::destroy_fn>(lib, vega::kDestroyDetector)) {
            destroy(asHandle(detectHandle));
            VEGA_LOG("vega_common_destroy_detector detectHandle!");
        }
    }
    if (attributeHandle != 0) {
        if (auto destroy = entry<vega::destroy_fn>(lib, vega::kDestroyAttributeHandle)) {
            destroy(asHandle(attributeHandle));
            VEGA_LOG("vega_common_destroy_detector attributeHandle!");
        }
    }
    if (auto release = entry<vega::release_permanent_resources_fn>(lib, vega::kReleasePermanentResources)) {
        const int status = release(1);
        VEGA_LOG("vega_common_release_permanent_resources set true, Result: %d", status);
    } else {
        VEGA_LOG("vega_common_release_permanent_resources is null");
    }
}

int VEGA_face_detect(uint64_t detectHandle, uint64_t attributeHandle, faceinfov1::img_info* image,
                     faceinfov1::FdConfig* pFdConfig, FfdResultWithFaceNum* result, FaceAttrResult* attributes) {
    if (image == nullptr || image->planeY == nullptr) {
        VEGA_LOG("detect image is null");
        return kVegaBadArgument;
    }
    if (result == nullptr || result->faces == nullptr) {
        VEGA_LOG("detect result is null");
        return kVegaBadArgument;
    }
    if (image->width < 40 || image->height < 40) {
        VEGA_LOG("detect image size too small");
        return kVegaBadArgument;
    }
    if (pFdConfig == nullptr) {
        VEGA_LOG("pFdConfig is nullptr");
        return kVegaBadArgument;
    }
    const VegaCommonDetectLib* lib = g_vega_common_detect_lib;
    if (lib == nullptr) {
        VEGA_LOG("g_vega_common_detect_lib is NULL!");
        return kVegaNotBound;
    }
    auto detect = entry<vega::detect_fn>(lib, vega::kDetect);
    if (detect == nullptr) {
        VEGA_LOG("vega_common_detect_t is NULL!");
        return kVegaFailed;
    }
    auto attributeDetect = entry<vega::attribute_detect_fn>(lib, vega::kAttributeDetect);
    if (attributeDetect == nullptr) {
        VEGA_LOG("vega_common_attribute_detect_t is NULL!");
        return kVegaFailed;
    }
    if (detectHandle == 0) {
        VEGA_LOG("face detect handle is 0");
        return kVegaNotBound;
    }
    // An attribute array is needed for attributes as much as the handle.
    const bool withAttributes = attributeHandle != 0 && attributes != nullptr;
    if (attributeHandle == 0) VEGA_LOG("attr detect handle is 0");

    const int32_t degrees = image->orientationPtr != nullptr ? *image->orientationPtr : 0;
    VEGA_LOG("detect degree: %d", degrees);
    const int32_t imageCode = faceinfo::vegaOrientationCode(degrees);
    vega::Image record;
    std::memset(&record, 0, sizeof(record));
    record.size = sizeof(record);
    record.format = image->pixelFormat;
    record.width = image->width;
    record.height = image->scanline;
    record.stride = image->stride;
    record.orientation = imageCode;
    record.word40 = 999;
    record.word48 = 998;

    void* vegaResult = nullptr;
    const faceinfov1::PreFaceInfo* pre = pFdConfig->mPreFaceInfo;
    const int32_t preFaceNum = pre != nullptr ? pre->mPreFaceNum : 0;
    auto toResult = entry<vega::face_to_common_result_fn>(lib, vega::kFaceToCommonResult);
    if (pFdConfig->isGroupPhoto == 0 && pFdConfig->forcedDetection != 2 && preFaceNum >= 1 && preFaceNum <= 3 &&
        toResult != nullptr && pre->faces != nullptr) {
        const int status = toResult(pre->faces, preFaceNum, &vegaResult);
        if (status != 0) VEGA_LOG("vega_face_to_vega_common_result failed, ret: %d", status);
        if (vegaResult != nullptr) logPreviewResult(lib, vegaResult);
    } else {
        VEGA_LOG("vega_common_detect_t set FORCE_DETECT, isGroupPhoto %d, isForcedDetection %d, preFaceNum: %d, "
                 "vega_face_to_vega_common_result: %p",
                 pFdConfig->isGroupPhoto, pFdConfig->forcedDetection, preFaceNum,
                 reinterpret_cast<void*>(toResult));
    }
    auto release = [&](int status) {
        if (vegaResult != nullptr) {
            if (auto rel = entry<vega::release_result_fn>(lib, vega::kReleaseResult)) rel(vegaResult);
            vegaResult = nullptr;
        }
        return status;
    };

    uint8_t* merged = nullptr;
    const bool contiguous = faceinfo::planesContiguous(image->planeY, image->planeUV, image->stride, image->scanline);
    if (contiguous) {
        record.data = image->planeY;
    } else {
        merged = faceinfo::mergePlanes(image->planeY, image->planeUV, image->stride, image->scanline);
        if (merged == nullptr) {
            VEGA_LOG("mergedImage is NULL!");
            return release(-1);
        }
        record.data = merged;
    }
    int status = detect(asHandle(detectHandle), &record, &vegaResult);
    if (status != 0) {
        VEGA_LOG(contiguous ? "vega_common_detect_t yuv failed, ret: %d" : "vega_common_detect_t y uv failed, ret: %d",
                 status);
    } else if (attributeHandle != 0) {
        status = attributeDetect(asHandle(attributeHandle), &record, vegaResult);
        if (status != 0)
            VEGA_LOG(contiguous ? "vega_common_attribute_detect_t yuv failed, ret: %d"
                                : "vega_common_attribute_detect_t y uv failed, ret: %d",
                     status);
    }
    if (merged != nullptr) DIZMemTrace::Native::free(merged, __FILE__, __LINE__);
    if (status != 0) return release(status);

    int32_t flag = -1;
    if (auto getFlag = entry<vega::ret_get_int_fn>(lib, vega::kRetGetFlag)) {
        status = getFlag(vegaResult, &flag);
        if (status != 0) {
            VEGA_LOG("vega_common_ret_get_flag_t failed, ret: %d", status);
            return release(status);
        }
        pFdConfig->isDetectIndependent = flag;
    } else {
        pFdConfig->isDetectIndependent = 1;
        VEGA_LOG("vega_common_ret_get_flag_t is nullptr: %p", lib->entries[vega::kRetGetFlag]);
    }
    VEGA_LOG("isDetectIndependent flag is: %d", pFdConfig->isDetectIndependent);
    int32_t count = 0;
    status = query<vega::ret_get_int_fn>(lib, vega::kRetGetObjectsCnt, "vega_common_ret_get_objects_cnt_t",
                                         vegaResult, &count);
    if (status != 0) return release(status);
    VEGA_LOG("verid faces Count: %d", count);
    result->faceNum = 0;

    int32_t written = 0;
    for (int32_t i = 0; i < count && written < kVegaMaxFaces; ++i) {
        // The caller's record keeps every byte the conversion does not name.
        FfdFace& face = result->faces[written];
        int32_t attr[kFaceAttrSlots] = {};
        bool gotAttributes = false;
        const int outcome = convertObject(lib, vegaResult, i, imageCode, withAttributes, image->width, image->height,
                                          &face, attr, &gotAttributes);
        // An object that gives no face record ends the walk; the faces before it stay.
        if (outcome == 1) break;
        if (outcome != 0) {
            status = outcome;
            break;
        }
        if (gotAttributes) {
            FaceAttrResult& out = attributes[written];
            out.age = attr[kAttrAge];
            out.gender = attr[kAttrGender];
            out.yellow = attr[kAttrYellow];
            out.black = attr[kAttrBlack];
            out.white = attr[kAttrWhite];
            out.brown = attr[kAttrBrown];
        }
        ++written;
    }
    // The count of records written: the library's count may hold objects after the walk's end or more than 30.
    result->faceNum = written;
    std::memcpy(pFdConfig->layoutWords, kLayoutWords, sizeof(kLayoutWords));
    return release(status);
}

}  // extern "C"
