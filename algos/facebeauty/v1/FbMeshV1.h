// The face mesh and fusion buffers of a portrait capture: made before the run into the request's
// mesh and output records, copied after it, and an all-zero mesh dropped.
#pragma once

#include "dizcommon/AlgoProcessData.h"
#include "facebeauty/v1/AiFaceBeauty/FbRecordsV1.h"

namespace fbv1 {

// What the buffers are made for.
struct MeshRequest {
    int faceNum;       // faces of the capture (nothing is made below 1)
    int strategy;      // the beauty stage number
    bool fusion;       // "fb_fdc_fusion_process"
    int morphType;     // value of the init record's morph type
    bool groupPhoto;
};

// Fills the record's faceBeautyMesh (triangles), fdcNeedFbDiff and fbDiffBuf. A buffer that cannot
// be made is logged and left out.
void prepareMeshBuffers(android::AlgoProcessData* r, const MeshRequest& m, snapshotProcessParam_t* sp);
// After the run of face morphing only: the mesh into the output record's buffer.
void copyMeshToOutput(android::AlgoProcessData* r, int strategy, const snapshotProcessParam_t& sp);
// Frees the mesh record's buffer when it holds no non-zero float.
void checkMesh(android::AlgoProcessData* r);

}  // namespace fbv1
