// The CFR engine's records (vendor/CfrRecords.h), read by plane index.
#pragma once

#include "CfrRecords.h"

// Format: 0xF01 NV21, 0xF00 YUV 4:2:0, 0xF09 P010 (strides in samples).
inline uint32_t cfrStride(const CFRInImgInfo& img, int plane) {
    return plane == 0 ? img.m_udStride_0 : plane == 1 ? img.m_udStride_1 : img.m_udStride_2;
}
inline void* cfrPlane(const CFRInImgInfo& img, int plane) {
    return plane == 0 ? img.m_pBuf_0 : plane == 1 ? img.m_pBuf_1 : img.m_pBuf_2;
}
