#include "FbMeshV1.h"

#include <cstring>

#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"

namespace fbv1 {

namespace {

constexpr int32_t kFusionBytes = 778752;
constexpr int32_t kMeshFaceBytes = 23520;        // 488 triangles
constexpr int32_t kMeshFaceBytesMorph2 = 28512;  // 592 triangles
constexpr int32_t kTriangles = 488;
constexpr int32_t kTrianglesMorph2 = 592;
constexpr int kMeshFaces = 4;
constexpr int kMeshFacesGroup = 30;

// A zeroed block of at least size bytes in *buffer, whose byte count is *held: kept when large
// enough, else made anew. False when it cannot be made.
bool zeroedBlock(void** buffer, int32_t* held, int32_t size) {
    if (*buffer != nullptr && *held < size) {
        DIZMemTrace::Native::free(*buffer, __FILE__, __LINE__);
        *buffer = nullptr;
    }
    if (*buffer == nullptr) *buffer = DIZMemTrace::Native::malloc(static_cast<size_t>(size), __FILE__, __LINE__);
    if (*buffer == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "faceBeautyMesh malloc fail!");
        *held = 0;
        return false;
    }
    std::memset(*buffer, 0, static_cast<size_t>(size));
    *held = size;
    return true;
}

}  // namespace

void prepareMeshBuffers(android::AlgoProcessData* r, const MeshRequest& m, snapshotProcessParam_t* sp) {
    if (m.faceNum < 1) return;
    const bool morph2 = m.morphType == 2;
    if (m.strategy == 5 || m.fusion) {
        FbBeautyOutput& out = r->fbBeautyOutput;
        out.scale = 2.0f;
        out.faceCount = m.faceNum;
        int32_t size = kFusionBytes;
        if (!m.fusion) {
            const int faces = m.faceNum < kMeshFaces ? m.faceNum : kMeshFaces;
            size = faces * (morph2 ? kMeshFaceBytesMorph2 : kMeshFaceBytes);
            out.meshHeader[0] = 0;
            out.meshHeader[1] = morph2 ? kTrianglesMorph2 : kTriangles;
        }
        if (zeroedBlock(&out.buffer, &out.size, size)) {
            if (m.fusion) {
                sp->fbDiffBuf = out.buffer;
                sp->fdcNeedFbDiff = 1;
            } else {
                sp->triangles = out.buffer;
            }
        }
        DIZ_LOGI(ALGO_FACEBEAUTY, "fdcNeedFbDiff: %d, fbDiffBuf: %p", sp->fdcNeedFbDiff, sp->fbDiffBuf);
    }
    FbMeshRecord* mesh = r->pFbMesh;
    if (m.fusion || mesh == nullptr || mesh->enable == 0 || mesh->buffer != nullptr) return;
    mesh->faceCount = m.faceNum;
    mesh->triangleCount = morph2 ? kTrianglesMorph2 : kTriangles;
    const int faces = m.groupPhoto ? kMeshFacesGroup : kMeshFaces;
    mesh->size = faces * (morph2 ? kMeshFaceBytesMorph2 : kMeshFaceBytes);
    DIZ_LOGD(ALGO_FACEBEAUTY,
             "faceBeautyMesh mashTrangleNum:%d faceBeautyParam_init.snapshot_init_param.morphTypeFlag.value:%d!",
             mesh->triangleCount, m.morphType);
    mesh->buffer = DIZMemTrace::Native::calloc(1, static_cast<size_t>(mesh->size), __FILE__, __LINE__);
    if (mesh->buffer == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "faceBeautyMesh malloc fail!");
        return;
    }
    sp->triangles = mesh->buffer;
}

void copyMeshToOutput(android::AlgoProcessData* r, int strategy, const snapshotProcessParam_t& sp) {
    FbBeautyOutput& out = r->fbBeautyOutput;
    const FbMeshRecord* mesh = r->pFbMesh;
    if (strategy != 5 || !(out.scale > 0.0f) || out.buffer == nullptr || mesh == nullptr || mesh->buffer == nullptr ||
        sp.triangles == nullptr || sp.triangles == out.buffer)
        return;
    // The mesh is the mesh record's buffer here; never read past it.
    const int32_t size = out.size < mesh->size ? out.size : mesh->size;
    if (size > 0) std::memcpy(out.buffer, sp.triangles, static_cast<size_t>(size));
}

void checkMesh(android::AlgoProcessData* r) {
    FbMeshRecord* mesh = r->pFbMesh;
    if (mesh == nullptr || mesh->buffer == nullptr) return;
    bool valid = false;
    if (mesh->size >= 4) {
        const uint8_t* bytes = static_cast<const uint8_t*>(mesh->buffer);
        for (int32_t i = 0; i < mesh->size / 4 && !valid; ++i) {
            float v;
            std::memcpy(&v, bytes + 4 * static_cast<size_t>(i), sizeof(v));
            valid = v != 0.0f;
        }
    }
    if (valid) return;
    DIZMemTrace::Native::free(mesh->buffer, __FILE__, __LINE__);
    mesh->buffer = nullptr;
    DIZ_LOGE(ALGO_MASKREFINE, "face beauty mesh is not valid!");
}

}  // namespace fbv1
