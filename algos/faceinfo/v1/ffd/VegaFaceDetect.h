// The exported face-detection interface over the Vega common library (g_vega_common_detect_lib).
// Plain symbol names; messages go to the system log under "faceinfo_debug". No state is kept
// between calls; a detector is used by one thread at a time.
#pragma once

#include <cstdint>

#include "DIZExport.h"
#include "VegaFaceTypes.h"

// Status codes of the interface.
constexpr int32_t kVegaFailed = -10001;      // entry missing, query failed
constexpr int32_t kVegaBadArgument = -10002;
constexpr int32_t kVegaNotBound = -10004;    // table or handle missing
constexpr int32_t kVegaNotReady = -10006;    // the library has no value for this object
constexpr int kVegaMaxFaces = 30;

extern "C" {
// Copies the library's version text into the first 99 bytes of version (zero-filled).
DIZ_EXPORT void VEGA_face_get_version(char* version);
// The status of the library's create, or -10001 / -10004 (table, entries, handle address).
DIZ_EXPORT int VEGA_face_create_detector(uint64_t* detectHandle, uint64_t* attributeHandle, void* reserved);
DIZ_EXPORT void VEGA_face_destroy_detector(uint64_t detectHandle, uint64_t attributeHandle, void* reserved);
// Up to 30 face records (and attribute records with an attribute handle) of the frame; faceNum is
// the number of records written. 0, -10001, -10002, -10004, -1 or the library's status.
DIZ_EXPORT int VEGA_face_detect(uint64_t detectHandle, uint64_t attributeHandle, faceinfov1::img_info* image,
                                faceinfov1::FdConfig* pFdConfig, FfdResultWithFaceNum* result,
                                FaceAttrResult* attributes);
}

namespace faceinfo {

// Orientation code of degrees: 0, 90, 180, 270 -> 0..3, else 4.
int32_t vegaOrientationCode(int32_t degrees);
// Folds a face's roll into quarter turns from the image's code: the face's code (0..3) and the
// roll left over.
struct FoldedRoll {
    int32_t code;
    float roll;
};
FoldedRoll foldRoll(float roll, int32_t imageCode);
// Orientation value of a face code: 1, 2, 4, 8.
int32_t vegaOrientationValue(int32_t code);
// The enlarged rectangle of a library rectangle for a face code, clamped to width x height.
void vegaEnlargeRect(const float rect[4], int32_t code, int32_t width, int32_t height, FfdFace* out);

}  // namespace faceinfo
