// Locked plane-by-plane view and description of a host image buffer.
// The host's camDizBufferLockPlanes / camDizBufferDesc fill these; plane addresses belong to the lock.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>

#include "dizcommon/DIZKeyValue.h"
#include "dizcommon/DIZLayout.h"

// One plane of a locked buffer.
struct DizBufferPlane {
    void* data = nullptr;    // address of the plane's first byte (valid while locked)
    uint32_t scanline = 0;   // number of rows of the plane (host-filled)
    uint32_t rowStride = 0;  // bytes from one row to the next
    uint32_t colStride = 0;  // bytes from one pixel to the next
    uint32_t reserved20 = 0;
    params_list_t params;    // the plane's attributes, owned
};

// The locked view of one buffer: 4 main planes and 64 further entries.
struct DizBufferPlanes {
    static constexpr int kPlaneNum = 4;
    static constexpr int kExtraPlaneNum = 64;

    uint32_t format = 0;      // pixel format code (17 NV21, 35 YUV420, 32 RAW16, 54 P010, ...)
    uint32_t width = 0;       // pixels
    uint32_t height = 0;      // pixels
    uint32_t size = 0;        // image size in bytes
    uint32_t planeCount = 0;  // planes in use (host-filled)
    uint32_t reserved20 = 0;
    DizBufferPlane planes[kPlaneNum];
    uint32_t allocSize = 0;                  // allocated bytes
    uint32_t geometryWords[33] = {};         // further host geometry words, cleared by reset()
    DizBufferPlane extraPlanes[kExtraPlaneNum];
    params_list_t params;                    // the buffer's attributes, owned

    DizBufferPlanes() { reset(); }
    DizBufferPlanes(const DizBufferPlanes&) = default;
    DizBufferPlanes& operator=(const DizBufferPlanes&) = default;
    DizBufferPlanes(DizBufferPlanes&& other) noexcept { *this = std::move(other); }

    // Takes the other view's words and plane addresses; every list is moved (the old one here
    // released first) and the other's lists are left empty.
    DizBufferPlanes& operator=(DizBufferPlanes&& other) noexcept {
        if (this == &other) return *this;
        format = other.format;
        width = other.width;
        height = other.height;
        size = other.size;
        planeCount = other.planeCount;
        for (int i = 0; i < kPlaneNum; ++i) movePlane(planes[i], other.planes[i]);
        allocSize = other.allocSize;
        for (int i = 0; i < 33; ++i) geometryWords[i] = other.geometryWords[i];
        for (int i = 0; i < kExtraPlaneNum; ++i) movePlane(extraPlanes[i], other.extraPlanes[i]);
        moveList(params, other.params);
        return *this;
    }

    // Clears the header words and the attribute list; the planes keep their content.
    void reset() {
        format = width = height = size = planeCount = 0;
        allocSize = 0;
        std::memset(geometryWords, 0, sizeof(geometryWords));
        params_list_t().swap(params);
    }

private:
    static void moveList(params_list_t& to, params_list_t& from) {
        params_list_t().swap(to);
        to.swap(from);
    }
    static void movePlane(DizBufferPlane& to, DizBufferPlane& from) {
        to.data = from.data;
        to.scanline = from.scanline;
        to.rowStride = from.rowStride;
        to.colStride = from.colStride;
        moveList(to.params, from.params);
    }
};

// The description of a buffer, without locking it.
struct DizBufferDesc {
    uint64_t usage = 0;          // usage bits
    uint32_t format = 0;         // pixel format code
    uint32_t width = 0;          // pixels
    uint32_t height = 0;         // pixels
    uint32_t rowStride = 0;      // bytes per row
    uint32_t sizeNoPadding = 0;  // image bytes without padding
    uint32_t allocSize = 0;      // allocated bytes
    uint32_t reserved32 = 0;
    uint32_t batchSize = 0;      // frames packed one after another in the buffer (host-filled)
    uint32_t planeWords[32] = {};  // plane description words (host-filled)
    params_list_t params;          // the buffer's attributes, owned

    void reset() {
        usage = 0;
        format = width = height = rowStride = sizeNoPadding = allocSize = 0;
        reserved32 = 0;
        batchSize = 0;
        std::memset(planeWords, 0, sizeof(planeWords));
        params_list_t().swap(params);
    }
};

DIZ_CHECK_OFFSET(DizBufferPlane, scanline, 8);
DIZ_CHECK_OFFSET(DizBufferPlane, rowStride, 12);
DIZ_CHECK_OFFSET(DizBufferPlane, colStride, 16);
DIZ_CHECK_OFFSET(DizBufferPlane, params, 24);
DIZ_CHECK_SIZE(DizBufferPlane, 48);
DIZ_CHECK_OFFSET(DizBufferPlanes, size, 12);
DIZ_CHECK_OFFSET(DizBufferPlanes, planeCount, 16);
DIZ_CHECK_OFFSET(DizBufferPlanes, planes, 24);
DIZ_CHECK_OFFSET(DizBufferPlanes, planes[1], 72);
DIZ_CHECK_OFFSET(DizBufferPlanes, planes[3], 168);
DIZ_CHECK_OFFSET(DizBufferPlanes, allocSize, 216);
DIZ_CHECK_OFFSET(DizBufferPlanes, geometryWords, 220);
DIZ_CHECK_OFFSET(DizBufferPlanes, extraPlanes, 352);
DIZ_CHECK_OFFSET(DizBufferPlanes, params, 3424);
DIZ_CHECK_SIZE(DizBufferPlanes, 3448);
DIZ_CHECK_OFFSET(DizBufferDesc, format, 8);
DIZ_CHECK_OFFSET(DizBufferDesc, width, 12);
DIZ_CHECK_OFFSET(DizBufferDesc, height, 16);
DIZ_CHECK_OFFSET(DizBufferDesc, rowStride, 20);
DIZ_CHECK_OFFSET(DizBufferDesc, sizeNoPadding, 24);
DIZ_CHECK_OFFSET(DizBufferDesc, allocSize, 28);
DIZ_CHECK_OFFSET(DizBufferDesc, planeWords, 40);
DIZ_CHECK_OFFSET(DizBufferDesc, params, 168);
DIZ_CHECK_SIZE(DizBufferDesc, 192);
