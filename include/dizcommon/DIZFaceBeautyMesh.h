// Face-mesh records of a portrait capture (host layouts): the mesh record the portrait pipeline
// hands face beauty, and face beauty's output record with the mesh or fusion buffer it fills for
// the later portrait stages. The buffers are tracked native blocks that the request releases with
// itself.
#pragma once

#include <cstdint>

#include "dizcommon/DIZLayout.h"

// The portrait pipeline's face mesh (host record; the request points at it).
struct FbMeshRecord {
    uint8_t enable = 0;            // the pipeline wants a mesh
    void* buffer = nullptr;        // the mesh, made by face beauty; owned by the request
    int32_t faceCount = 0;
    int32_t triangleCount = 0;     // per face: 592 (morph type 2) or 488
    int32_t size = 0;              // bytes of buffer
};

// Face beauty's output of a portrait capture (part of the request).
struct FbBeautyOutput {
    void* buffer = nullptr;        // mesh copy or face-distortion fusion buffer; owned by the request
    int32_t size = 0;              // bytes of buffer
    float scale = 0.0f;
    int32_t faceCount = 0;
    int32_t meshHeader[2] = {};    // 0, then the triangles per face
    void** srcImage = nullptr;     // where the un-blurred source image of a blur-edit capture is held
    void* sdrHwBuf = nullptr;      // SDR hardware buffer of the capture (host)
};

DIZ_CHECK_OFFSET(FbMeshRecord, buffer, 8);
DIZ_CHECK_OFFSET(FbMeshRecord, faceCount, 16);
DIZ_CHECK_OFFSET(FbMeshRecord, triangleCount, 20);
DIZ_CHECK_OFFSET(FbMeshRecord, size, 24);
DIZ_CHECK_SIZE(FbMeshRecord, 32);
DIZ_CHECK_OFFSET(FbBeautyOutput, size, 8);
DIZ_CHECK_OFFSET(FbBeautyOutput, scale, 12);
DIZ_CHECK_OFFSET(FbBeautyOutput, faceCount, 16);
DIZ_CHECK_OFFSET(FbBeautyOutput, meshHeader, 20);
DIZ_CHECK_OFFSET(FbBeautyOutput, srcImage, 32);
DIZ_CHECK_OFFSET(FbBeautyOutput, sdrHwBuf, 40);
DIZ_CHECK_SIZE(FbBeautyOutput, 48);
