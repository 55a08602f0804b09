#include "VeridFaceDetect.h"

#include <android/log.h>

#include <cstring>
#include <new>

#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "FaceSdkBinding.h"
#include "FaceSlotTable.h"

#define VERID_LOG(...) __android_log_print(ANDROID_LOG_INFO, "aifb_debug_log", __VA_ARGS__)

namespace {

constexpr int32_t kHandleNull = 65281;
constexpr int32_t kCreateFailed = 65282;
constexpr uint32_t kLayoutCounts[fd_config_t::kLayoutCounts] = {294, 71, 40, 4, 10, 48, 2, 13, 32, 28};

FaceDetectLib* boundLib() { return g_ai_face_detect_lib; }

// Stretch factors by orientation code: left, top, right, bottom.
struct Stretch {
    int32_t code;
    float f[4];
};
constexpr Stretch kStretch[] = {
    {1, {1.1f, 1.3f, 1.1f, 1.1f}},
    {2, {1.3f, 1.1f, 1.1f, 1.1f}},
    {4, {1.1f, 1.1f, 1.1f, 1.3f}},
    {8, {1.1f, 1.1f, 1.3f, 1.1f}},
};

// Kept apart so that no multiply-add is fused: the rule is plain single precision.
int32_t stretchedEdge(int32_t centre, float factor, int32_t distance, bool minus) {
    const float d = factor * static_cast<float>(distance);
    const float c = static_cast<float>(centre);
    const float v = minus ? c - d : c + d;
    return static_cast<int32_t>(v);
}

void adjustRect(FfdFace* r, int32_t code, int32_t l, int32_t t, int32_t rt, int32_t b, int32_t width,
                int32_t height) {
    const FfdPoint& p18 = r->points[18];
    const float* f = nullptr;
    static const float kNone[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (const Stretch& s : kStretch) {
        if (s.code == code) f = s.f;
    }
    switch (code) {
        case 1: b = p18.y; break;
        case 2: rt = p18.x; break;
        case 4: t = p18.y; break;
        case 8: l = p18.x; break;
        default: break;
    }
    if (f == nullptr) f = kNone;
    const int32_t cx = (l + rt) / 2;
    const int32_t cy = (t + b) / 2;
    int32_t left = stretchedEdge(cx, f[0], cx - l, true);
    int32_t right = stretchedEdge(cx, f[2], rt - cx, false);
    int32_t top = stretchedEdge(cy, f[1], cy - t, true);
    int32_t bottom = stretchedEdge(cy, f[3], b - cy, false);
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (right >= width) right = width - 1;
    if (bottom >= height) bottom = height - 1;
    r->left = left;
    r->top = top;
    r->right = right;
    r->bottom = bottom;
}

// An optional SDK entry taking the detector: -1 for a null handle, a missing table or an unbound
// entry, else the SDK's status.
template <typename Fn, typename Arg>
int callOptionalEntry(cv_handle_t handle, Fn FaceDetectLib::*entry, const char* unbound, Arg arg) {
    if (handle == nullptr) {
        VERID_LOG("handle_t is NULL!");
        return -1;
    }
    FaceDetectLib* lib = boundLib();
    if (lib == nullptr) {
        VERID_LOG("g_ai_face_detect_lib is NULL!");
        return -1;
    }
    if (lib->*entry == nullptr) {
        VERID_LOG("%s", unbound);
        return -1;
    }
    return (lib->*entry)(handle, arg);
}

}  // namespace

namespace faceinfo {

bool contiguous(const img_info* frame) {
    return planesContiguous(frame->planes[0], frame->planes[1], frame->stride, frame->scanline);
}

bool planesContiguous(const uint8_t* luma, const uint8_t* chroma, int32_t stride, int32_t scanline) {
    return chroma == luma + static_cast<ptrdiff_t>(stride) * scanline;
}

uint8_t* mergePlanes(const uint8_t* luma, const uint8_t* chroma, int32_t stride, int32_t scanline) {
    if (stride <= 0 || scanline <= 0 || luma == nullptr) return nullptr;
    const size_t lumaBytes = static_cast<size_t>(stride) * static_cast<size_t>(scanline);
    const size_t chromaBytes = lumaBytes / 2;
    auto* image = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(lumaBytes + chromaBytes, __FILE__, __LINE__));
    if (image == nullptr) return nullptr;
    std::memcpy(image, luma, lumaBytes);
    // No chroma plane: the chroma part stays zero.
    if (chroma != nullptr)
        std::memcpy(image + lumaBytes, chroma, chromaBytes);
    else
        std::memset(image + lumaBytes, 0, chromaBytes);
    return image;
}

uint8_t* mergedImage(const img_info* frame) {
    return mergePlanes(frame->planes[0], frame->planes[1], frame->stride, frame->scanline);
}

int32_t veridOrientationCode(int32_t degrees) {
    switch (degrees) {
        case 0: return 1;
        case 90: return 2;
        case 180: return 4;
        case 270: return 8;
        default: return 15;
    }
}

void veridConvertFace(const cv_face_t& s, int32_t code, int32_t width, int32_t height, FfdFace* r) {
    r->score = s.score;
    r->yaw = s.yaw;
    r->pitch = s.pitch;
    r->roll = s.roll;
    r->ID = s.ID;
    r->eye_dist = static_cast<int32_t>(s.eye_dist);
    r->veridOrien = code;
    VERID_LOG("verid copy attr points start");
    if (s.points_array != nullptr) {
        for (int k = 0; k < kFfdAttrPoints; ++k) {
            r->points[kFfdAttrPointFirst + k].x = static_cast<int32_t>(s.points_array[k].x);
            r->points[kFfdAttrPointFirst + k].y = static_cast<int32_t>(s.points_array[k].y);
        }
    } else {
        VERID_LOG("verid attr points are null: attribute slots left empty");
    }
    VERID_LOG("verid copy attr points end");
    for (FfdPoint& p : r->points) p.flag = 0;
    fillLandmarkSlots(reinterpret_cast<const float(*)[2]>(s.landmarks), s.visibility, r->points);
    adjustRect(r, code, s.rect[0], s.rect[1], s.rect[2], s.rect[3], width, height);
}

int veridFaceDetect(cv_handle_t handle, img_info* frame, fd_config_t* config, FfdResultWithFaceNum* result,
                    int capacity, bool withPreviewFaces) {
    if (frame == nullptr || frame->planes[0] == nullptr) {
        VERID_LOG("detect imag is null");
        return -1;
    }
    if (withPreviewFaces && config == nullptr) {
        VERID_LOG("pFdConfig is null");
        return kHandleNull;
    }
    if (result == nullptr || (result->faces == nullptr && capacity > 0)) {
        VERID_LOG("detect imag is null");
        return -2;
    }
    if (frame->width < 40 || frame->height < 40) {
        VERID_LOG("detect image size too small");
        return -3;
    }
    if (config == nullptr) {
        VERID_LOG("p_fd_config is nullptr");
        return -4;
    }
    FaceDetectLib* lib = boundLib();
    const bool bound = lib != nullptr && lib->cv_face_release_detector_result != nullptr &&
                       (withPreviewFaces ? lib->cv_face_detect_ex != nullptr : lib->cv_face_detect != nullptr);
    if (!bound) {
        if (lib != nullptr && withPreviewFaces && lib->cv_face_detect_ex == nullptr)
            VERID_LOG("cv_face_detect_ex is NULL!, Need st_face version >= st_face_1_5_11_26!!");
        else
            VERID_LOG("g_ai_face_detect_lib is NULL!");
        return withPreviewFaces ? -4 : -5;
    }
    if (handle == nullptr) {
        VERID_LOG("detect handle is null");
        return kHandleNull;
    }
    int32_t degrees = 0;
    if (frame->orientation != nullptr)
        degrees = *frame->orientation;
    else
        VERID_LOG("verid detect orientation is null, use 0");
    VERID_LOG("verid detect degree: %d", degrees);
    const int32_t code = veridOrientationCode(degrees);
    const int32_t shorter = frame->width < frame->height ? frame->width : frame->height;
    const float minSize = static_cast<float>(config->minFaceSizePercent) / 100.0f * static_cast<float>(shorter);
    cv_detect_setting_t setting{config->detectSetting, static_cast<int32_t>(minSize)};

    uint8_t* merged = nullptr;
    const uint8_t* image = frame->planes[0];
    if (!contiguous(frame)) {
        merged = mergedImage(frame);
        if (merged == nullptr) {
            VERID_LOG("mergedImage is NULL!");
            return -1;
        }
        if (withPreviewFaces)
            VERID_LOG("mergedImage: %p, image: %p, imageUV: %p, image_stride: %d, image_altitude: %d",
                      static_cast<void*>(merged), static_cast<void*>(frame->planes[0]),
                      static_cast<void*>(frame->planes[1]), frame->stride, frame->scanline);
        image = merged;
    }
    cv_face_t* faces = nullptr;
    int32_t count = 0;
    int status;
    if (withPreviewFaces) {
        const PreFaceBlock* pre = config->preFaceBlock;
        const cv_face_t* preFaces = pre != nullptr ? pre->faces : nullptr;
        const int32_t preCount = pre == nullptr || config->groupPhotoFlag != 0 ? 0 : pre->count;
        VERID_LOG("verid faces_count:%d, faces:%p", preCount, static_cast<const void*>(preFaces));
        status = lib->cv_face_detect_ex(handle, image, nullptr, frame->pixel_format, frame->stride, frame->scanline,
                                        frame->stride, preFaces, preCount, &setting, code, &faces, &count);
    } else {
        status = lib->cv_face_detect(handle, image, frame->pixel_format, frame->stride, frame->scanline,
                                     frame->stride, &setting, code, &faces, &count);
    }
    if (merged != nullptr) DIZMemTrace::Native::free(merged, __FILE__, __LINE__);
    if (withPreviewFaces) VERID_LOG("verid p_faces_array:%d", count);
    if (count < 1 || faces == nullptr) {
        result->faceNum = 0;
        lib->cv_face_release_detector_result(faces, count);
        return status != 0 ? -1 : 0;
    }
    int32_t kept = count;
    if (kept > capacity) {
        VERID_LOG("verid %d faces, %d records kept", count, capacity);
        kept = capacity;
    }
    result->faceNum = kept;
    if (!withPreviewFaces) VERID_LOG("verid p_faces_array:%d", count);
    for (int32_t i = 0; i < kept; ++i)
        veridConvertFace(faces[i], code, frame->width, frame->height, &result->faces[i]);
    std::memcpy(config->layoutCounts, kLayoutCounts, sizeof(kLayoutCounts));
    lib->cv_face_release_detector_result(faces, count);
    return status != 0 ? -1 : 0;
}

}  // namespace faceinfo

extern "C" {

int VERID_face_create_detector(cv_handle_t* handle, FaceHandleInfo_t* info) {
    FaceDetectLib* lib = boundLib();
    VERID_LOG("VERID_face_create_detector E, g_ai_face_detect_lib = %p, reserved = %p", static_cast<void*>(lib),
              static_cast<void*>(info));
    if (lib == nullptr || lib->cv_face_create_detector == nullptr || lib->cv_face_detect_set_threshold == nullptr) {
        VERID_LOG("g_ai_face_detect_lib is NULL!");
        return kCreateFailed;
    }
    if (handle == nullptr) {
        VERID_LOG("detect handle is null");
        return kCreateFailed;
    }
    unsigned int configWord = 0x404;
    float threshold = 0.8f;
    if (info == nullptr) {
        VERID_LOG("faceInfoParamPtr:%p", static_cast<void*>(info));
        VERID_LOG("faceInfoParamPtr is nullptr");
    } else {
        if (info->isGroupPhoto == 0) {
            info->FdSelect = 2;
            VERID_LOG("faceInfoParamPtr:%p, faceInfoParamPtr->FdSelect = %d", static_cast<void*>(info), info->FdSelect);
        } else {
            configWord = 0x480;
        }
        if (info->fdConfidence >= 0.0f && info->fdConfidence <= 1.0f) threshold = info->fdConfidence;
        VERID_LOG("faceInfoParamPtr = %p, faceInfoParamPtr->fdConfidence = %f, threshold = %f",
                  static_cast<void*>(info), static_cast<double>(info->fdConfidence), static_cast<double>(threshold));
    }
    const int status = lib->cv_face_create_detector(handle, nullptr, configWord);
    VERID_LOG("VERID_face_create_detector X, result = %d", status);
    if (status != 0) return kCreateFailed;
    lib->cv_face_detect_set_threshold(*handle, threshold);
    return 0;
}

int VERID_face_destroy_detector(cv_handle_t handle, void* reserved) {
    if (handle == nullptr) return 0;
    FaceDetectLib* lib = boundLib();
    if (lib == nullptr || lib->cv_face_destroy_detector == nullptr) {
        VERID_LOG("g_ai_face_detect_lib is NULL!");
        return 0;
    }
    lib->cv_face_destroy_detector(handle, reserved);
    return 0;
}

int VERID_face_detect_ex_set_mode(cv_handle_t handle, int32_t mode) {
    return callOptionalEntry(handle, &FaceDetectLib::cv_face_detect_ex_set_mode,
                             "cv_face_detect_ex_set_mode is NULL!, Need st_face version >= st_face_1_5_11_26!!", mode);
}

int VERID_face_detect_set_mainface_config(cv_handle_t handle, FaceMainfaceConfig* config) {
    return callOptionalEntry(handle, &FaceDetectLib::cv_face_detect_set_mainface_config,
                             "cv_face_detect_set_mainface_config is NULL!, Need st_face version >= st_face_1_5_24_7!!",
                             config);
}

int VERID_face_detect(cv_handle_t handle, img_info* frame, fd_config_t* config, FfdResultWithFaceNum* result) {
    return faceinfo::veridFaceDetect(handle, frame, config, result, kVeridMaxFaces, false);
}

int veridFaceDetectNew(cv_handle_t handle, img_info* frame, fd_config_t* config, FfdResultWithFaceNum* result) {
    return faceinfo::veridFaceDetect(handle, frame, config, result, kVeridMaxFaces, true);
}

int VERID_face_create_attribute_detector(cv_handle_t* handle, char* modelPath) {
    FaceDetectLib* lib = boundLib();
    if (lib == nullptr || lib->cv_face_create_attribute_detector == nullptr) {
        VERID_LOG("g_ai_face_detect_lib is NULL!");
        return -1;
    }
    return lib->cv_face_create_attribute_detector(handle, modelPath, 4) != 0 ? -1 : 0;
}

int VERID_face_attribute_detect(cv_handle_t handle, img_info* frame, FfdFace* face, int32_t* out) {
    FaceDetectLib* lib = boundLib();
    if (lib == nullptr || lib->cv_face_attribute_detect_with_landmarks == nullptr ||
        lib->cv_face_attribute_detect_with_landmarks_nv21 == nullptr) {
        VERID_LOG("g_ai_face_detect_lib is NULL!");
        return -1;
    }
    if (frame == nullptr || face == nullptr || frame->planes[0] == nullptr) {
        VERID_LOG("detect imag is null");
        return -1;
    }
    constexpr size_t kOutBytes = kFaceAttrSlots * sizeof(int32_t);
    constexpr size_t kPointBytes = kFfdAttrPoints * sizeof(cv_face_attr_point_t);
    auto* out1 = new (std::nothrow) int32_t[kFaceAttrSlots]();
    auto* out2 = new (std::nothrow) int32_t[kFaceAttrSlots]();
    auto* points = new (std::nothrow) cv_face_attr_point_t[kFfdAttrPoints]();
    int status = -1;
    if (out1 != nullptr && out2 != nullptr && points != nullptr) {
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(out1, kOutBytes, __FILE__, __LINE__));
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(out2, kOutBytes, __FILE__, __LINE__));
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(points, kPointBytes, __FILE__, __LINE__));
        for (int k = 0; k < kFfdAttrPoints; ++k) {
            points[k].x = static_cast<float>(face->points[kFfdAttrPointFirst + k].x);
            points[k].y = static_cast<float>(face->points[kFfdAttrPointFirst + k].y);
        }
        cv_face_landmarks_t landmarks;
        std::memset(&landmarks, 0, sizeof(landmarks));
        landmarks.points = points;
        landmarks.count = kFfdAttrPoints;
        if (faceinfo::contiguous(frame))
            status = lib->cv_face_attribute_detect_with_landmarks(handle, frame->planes[0], frame->pixel_format,
                                                                  frame->stride, frame->scanline, frame->stride,
                                                                  &landmarks, out1, out2);
        else
            status = lib->cv_face_attribute_detect_with_landmarks_nv21(handle, frame->planes[0], frame->planes[1],
                                                                       frame->stride, frame->scanline,
                                                                       frame->stride, &landmarks, out1, out2);
        if (out != nullptr) std::memcpy(out, out1, kOutBytes);
        for (void* p : {static_cast<void*>(out1), static_cast<void*>(out2), static_cast<void*>(points)})
            DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(p, __FILE__, __LINE__));
    }
    delete[] out1;
    delete[] out2;
    delete[] points;
    return status != 0 ? -1 : 0;
}

int VERID_face_destroy_attribute_detector(cv_handle_t handle) {
    VERID_LOG("VERID_face_destroy_attribute_detector start");
    if (handle == nullptr) return 0;
    FaceDetectLib* lib = boundLib();
    if (lib == nullptr || lib->cv_face_destroy_attribute_detector == nullptr) {
        VERID_LOG("g_ai_face_detect_lib is NULL!");
        return 0;
    }
    lib->cv_face_destroy_attribute_detector(handle);
    VERID_LOG("VERID_face_destroy_attribute_detector end");
    return 0;
}

void VERID_face_get_version(char* version) {
    if (version != nullptr) std::memcpy(version, "1.5.24.7", 9);
}

}  // extern "C"
