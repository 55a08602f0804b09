// 3D photo (algorithm type 56): the portrait mask and the frame go to the 3D photo library, and a
// copy of the model's mesh is left for the host under "photo_3d_mesh_ptr".
#pragma once

#include <cstdint>

#include "DIZCommon.h"
#include "photo3d/IxoSegBase.h"

namespace android {

struct V3DPHOTO_MODEL {
    uint16_t header0;
    uint8_t elementWidth;  // b
    uint8_t header3;
    uint32_t vertexCount;  // N
    uint32_t faceCount;    // M
    uint32_t header12;
    void* vertices;        // N x b
    void* colours;         // N x 4
    void* faces;           // M x b
    void* flags;           // N
    uint32_t extraLength;  // L (0: no array)
    uint32_t header52;
    void* extra;           // L
    uint64_t header64;
};
static_assert(sizeof(V3DPHOTO_MODEL) == 72, "3D photo model header");

struct V3dPhotoCreateParams {
    int32_t kind;  // 2
    int32_t width;
    int32_t height;
    int32_t imageSize;
    void* image;
    void* mask;
    const char* depthNetwork;
    uint64_t reserved40;
    uint64_t reserved48;
    const char* inpaintNetwork;
    int32_t direction;
    int32_t reserved68;
};
static_assert(sizeof(V3dPhotoCreateParams) == 72, "3D photo create parameters");

struct ThreeDPhotoLib {
    void* library;
    int (*v3dphoto_init)();
    const char* (*v3dphoto_get_version)();
    void* (*v3dphoto_create)(void* params, int32_t* error);  // a V3DPHOTO_MODEL
    void (*v3dphoto_destroy)(void* model);
};
static_assert(sizeof(ThreeDPhotoLib) == 40, "3D photo library record");

extern ThreeDPhotoLib* g3dPhotoLib;
extern IxoSegLib* gIxoLib;
extern V3DPHOTO_MODEL* g3dPhotoModel;

int threeDPhotoRegister(AlgoProcessData* data);
int threeDPhotoUnregister(AlgoProcessData* data);
int threeDPhotoProcess(AlgoProcessData* data);
int threeDPhotoGetInfo(AlgoInfoData* info);

namespace photo3d {
// Direction code for a JPEG orientation (absent: any value but 90, 180, 270).
int directionFor(int32_t orientation);
// A tracked copy of the model's header and arrays; null when an allocation fails.
V3DPHOTO_MODEL* getMeshPtr(const V3DPHOTO_MODEL* model);
// Frees a copy made by getMeshPtr (for the key's reader).
void freeMesh(V3DPHOTO_MODEL* mesh);
}  // namespace photo3d

}  // namespace android
