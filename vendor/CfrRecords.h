// Records of the CFR engine library (C layout, global names as the library declares them).
#pragma once

#include <cstddef>
#include <cstdint>

// The image as the engine takes it (Run, PreRun, PostRun).
struct CFRInImgInfo {
    uint32_t m_udFormat;
    uint32_t m_udStride_0;
    uint32_t m_udStride_1;
    uint32_t m_udStride_2;
    void* m_pBuf_0;
    void* m_pBuf_1;
    void* m_pBuf_2;
};
static_assert(offsetof(CFRInImgInfo, m_pBuf_0) == 16, "layout");
static_assert(sizeof(CFRInImgInfo) == 40, "layout");

struct alCFR_WOI_T {
    uint16_t m_wLeft;
    uint16_t m_wTop;
    uint16_t m_wWidth;
    uint16_t m_wHeight;
};

struct alCFR_FACE_T {
    static constexpr int kMaxFaces = 10;
    int32_t m_dFaceInfoCount;
    alCFR_WOI_T m_tFaceInfoWOI[kMaxFaces];
};
static_assert(offsetof(alCFR_FACE_T, m_tFaceInfoWOI) == 4, "layout");
static_assert(sizeof(alCFR_FACE_T) == 84, "layout");
