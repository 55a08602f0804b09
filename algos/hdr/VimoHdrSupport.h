// Support functions shared by the YUV HDR and low-light HDR captures of both versions.
#pragma once

#include <cstdint>

#include "DIZCommon.h"
#include "DIZExport.h"
#include "hdr/VimoHdrRecords.h"
#include "dizcommon/DIZSaturate.h"

namespace android {

// Host pixel format to engine format: 17 NV21, 35 NV12; anything else NV21 with an error line.
uint32_t formatVimoToHdr_v1(int format);
// The same, and 54 or 0x7FA30C0A (P010) to ASVL_PAF_P010_LSB.
uint32_t formatVimoToHdr(int format);
// Writes width x height x 3/2 bytes of buffer to <dump path>hdrdump/<name>_<w>x<h>.yuv (v2: the
// application's spdebug folder). Returns the bytes written, 0 when the file cannot be opened.
int vimo_dump_v1(const void* buffer, int width, int height, const char* name);
int vimo_dump_v2(const void* buffer, int width, int height, const char* name);
// The scene type of the first row whose threshold is at most lux; 0 when none.
DIZ_EXPORT int getSceneTypeByLux(hdr_array_lux_to_scenetype* table, int count, int lux);
// Reads up to maxCount signed decimal numbers of text; returns the length of the text from the
// start of the last number read (the whole length when none).
DIZ_EXPORT int parseEV(int* out, const char* text, int maxCount);
// Engine camera mode of a request: 0x500 for logical camera 2, else 0x200 for a front-normal
// capture, else 0.
DIZ_EXPORT int getCapMode(AlgoProcessData* pd);
// The version-2 library's answer on a format; 0 while no such library is bound.
DIZ_EXPORT int isHDRSupportFormat(int format);

// Float values from metadata or tuning as integers, truncated toward zero and held to the
// integer's range (NaN gives 0).
inline int32_t hdrToInt32(float v) {
    return dizcommon::saturatedInt32(v);
}
inline uint32_t hdrToUint32(float v) {
    if (!(v >= 0.0f)) return 0;
    if (v >= 4294967295.0f) return UINT32_MAX;
    return static_cast<uint32_t>(v);
}

// The text of an engine's version record (the pointer-sized word at offset 32); "" for none.
const char* hdrVersionText(const void* record);

// Engine orientation code of a face angle in degrees: 1 up to 45 and from 316 (negative angles
// count as large), 2 up to 135, 4 up to 225, else 3.
int hdrFaceOrientation(int angle);

// Scene type from the first two AI scene labels, a label counting when its confidence is above
// 0.9: label 43 (unless the other label is 42) gives results[0], else 61 gives results[1], else
// 44 gives results[2]; otherwise current.
int hdrLabelSceneType(const int32_t* ids, const float* levels, const int (&results)[3], int current);

// The engine face record of a run's faces (at most 10): rectangles from left, top, width and
// height, orientations from the angles. rects and orients hold kHdrMaxFaces entries.
template <typename Param>
void hdrBuildFaceInfo(const Param& p, HdrFaceInfo& faces, HdrFaceRect* rects, int32_t* orients) {
    faces.rcFace = rects;
    faces.lFaceOrient = orients;
    const int n = p.faceNum < 0 ? 0 : (p.faceNum > kHdrMaxFaces ? kHdrMaxFaces : p.faceNum);
    for (int i = 0; i < n; ++i) {
        rects[i].left = static_cast<int32_t>(p.faceRect[i][0]);
        rects[i].top = static_cast<int32_t>(p.faceRect[i][1]);
        rects[i].right = static_cast<int32_t>(p.faceRect[i][0] + p.faceRect[i][2]);
        rects[i].bottom = static_cast<int32_t>(p.faceRect[i][1] + p.faceRect[i][3]);
        orients[i] = hdrFaceOrientation(p.faceAngle[i]);
    }
    faces.nFace = n;
}

}  // namespace android
