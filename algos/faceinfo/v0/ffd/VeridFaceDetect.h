// The exported face-detection interface over g_ai_face_detect_lib. Plain symbol names; messages go
// to the system log under "aifb_debug_log". No state is kept between calls.
#pragma once

#include <cstdint>

#include "DIZExport.h"
#include "VeridFaceTypes.h"

// Face records a detection writes at most (the callers' arrays hold this many).
constexpr int kVeridMaxFaces = 30;

extern "C" {
// 0, or 65282 (no table, no handle out, or the SDK refused).
DIZ_EXPORT int VERID_face_create_detector(cv_handle_t* handle, FaceHandleInfo_t* info);
DIZ_EXPORT int VERID_face_destroy_detector(cv_handle_t handle, void* reserved);
// The SDK's status, or -1.
DIZ_EXPORT int VERID_face_detect_ex_set_mode(cv_handle_t handle, int32_t mode);
DIZ_EXPORT int VERID_face_detect_set_mainface_config(cv_handle_t handle, FaceMainfaceConfig* config);
// 0; -1 frame, -2 holder, -3 size, -4 configuration, -5 table, 65281 handle; -1 SDK failure.
DIZ_EXPORT int VERID_face_detect(cv_handle_t handle, img_info* frame, fd_config_t* config,
                                 FfdResultWithFaceNum* result);
// 0; -1 frame, 65281 configuration, -2 holder, -3 size, -4 table or no cv_face_detect_ex,
// 65281 handle; -1 SDK failure.
DIZ_EXPORT int veridFaceDetectNew(cv_handle_t handle, img_info* frame, fd_config_t* config,
                                  FfdResultWithFaceNum* result);
DIZ_EXPORT int VERID_face_create_attribute_detector(cv_handle_t* handle, char* modelPath);
// Fills out[32] from the SDK; 0 or -1.
DIZ_EXPORT int VERID_face_attribute_detect(cv_handle_t handle, img_info* frame, FfdFace* face, int32_t* out);
DIZ_EXPORT int VERID_face_destroy_attribute_detector(cv_handle_t handle);
// Writes "1.5.24.7" (9 bytes) into version when it is not null.
DIZ_EXPORT void VERID_face_get_version(char* version);
}

namespace faceinfo {

// The detections with an explicit capacity of the caller's face array: faceNum never exceeds it.
int veridFaceDetect(cv_handle_t handle, img_info* frame, fd_config_t* config, FfdResultWithFaceNum* result,
                    int capacity, bool withPreviewFaces);

// Whether the chroma plane follows the luma plane right after stride x scanline bytes.
bool contiguous(const img_info* frame);
// A contiguous copy (luma, then chroma right after it; stride x scanline x 1.5 bytes from
// DIZMemTrace::Native, the caller frees it) of a frame whose planes are apart; null when it
// cannot be made.
uint8_t* mergedImage(const img_info* frame);
// The same over bare planes of stride x scanline (chroma scanline / 2 rows).
bool planesContiguous(const uint8_t* luma, const uint8_t* chroma, int32_t stride, int32_t scanline);
uint8_t* mergePlanes(const uint8_t* luma, const uint8_t* chroma, int32_t stride, int32_t scanline);

// Detector orientation code of an orientation in degrees: 0 -> 1, 90 -> 2, 180 -> 4, 270 -> 8, else 15.
int32_t veridOrientationCode(int32_t degrees);
// Converts one SDK face (already detected with the given code) into a face record of a
// width x height frame.
void veridConvertFace(const cv_face_t& sdk, int32_t code, int32_t width, int32_t height, FfdFace* out);

}  // namespace faceinfo
