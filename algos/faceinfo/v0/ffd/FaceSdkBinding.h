// Binding of the face SDK libraries: generation 0 the SenseTime face library with its cv_face_*
// functions (g_ai_face_detect_lib), generation 1 the Vega library with its vega_common_* functions
// (g_vega_common_detect_lib), and the face-beauty values read beside each binding.
#pragma once

#include <cstdint>

#include "DIZCommon.h"
#include "VeridFaceTypes.h"
#include "facebeauty/v0/AiFaceBeauty/FaceBeautyParamSet.h"

// Exported tables (tracked, zeroed blocks); null while unbound.
extern DIZ_EXPORT FaceDetectLib* g_ai_face_detect_lib;
extern DIZ_EXPORT VegaCommonDetectLib* g_vega_common_detect_lib;

namespace faceinfo {

constexpr const char* kFaceSdkLibrary = "/odm/lib64/libstface_fd_api.so";
constexpr const char* kVegaLibrary = "/odm/lib64/libvega_common.so";
constexpr const char* kModelFolder = "/odm/etc/camera/";

// Vega symbols, in table order.
extern const char* const kVegaSymbols[VegaCommonDetectLib::kSymbols];

// Face-beauty values of one generation, set by its binding.
struct BindingValues {
    int32_t faceInfoVersion = 0;       // "face_info_version"
    int32_t faceInfoSdParallel = 0;    // "face_info_sd_parallel"
    float genderFaceLumaRatioThreshold = 0.6f;  // generation 0 only
    float genderIsoThreshold = 2400.0f;
};
BindingValues& bindingValues(int generation);

// Reads the face-beauty parameter set as face information does ("fb_default" of the model folder,
// camera type 0 for camera id 1, else 1; snapshot stream; capture-mode type from the mode). The set
// is zeroed first; a missing file leaves it zero. track: enter the parser in the memory trace.
void readFaceBeautyValues(int32_t cameraId, int32_t capMode, FaceBeautyParamSet_t* set, bool track);
// Capture-mode type of a capture mode: 2 and 3 give 2, 4 and 5 give 3, 8 gives 4, 9 gives 1, else 0.
int32_t capModeType(int32_t capMode);

}  // namespace faceinfo

namespace android {

// 0 success, -2 null request, -3 failed binding.
int faceInfoLoadlib(AlgoProcessData* request);
int faceInfoLoadlibV1(AlgoProcessData* request);
// Closes the library and frees the table; always 0.
int faceInfoUnLoadlib();
int faceInfoUnLoadlibV1();

}  // namespace android
