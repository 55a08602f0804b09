// The request's face-mesh records as the host and the library leave them: the buffers are made to
// the sizes the capture asks for, the copy never reads or writes past either buffer, the check
// keeps a mesh only with a non-zero float, and the request releases everything with itself.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "DIZMemTrace.h"
#include "FuzzSupport.h"
#include "facebeauty/v1/FbMeshV1.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 6) return 0;
    const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    FbMeshRecord mesh;
    {
        android::AlgoProcessData r;
        mesh.enable = data[0] & 1;
        r.pFbMesh = (data[0] & 2) != 0 ? &mesh : nullptr;
        const fbv1::MeshRequest m{data[1] % 34 - 2, data[2] % 7, (data[3] & 1) != 0, data[3] >> 1 & 3,
                                  (data[3] & 8) != 0};
        fbv1::snapshotProcessParam_t sp{};
        // Twice, as a request that runs face beauty again.
        for (int pass = 0; pass < 2; ++pass) {
            fbv1::prepareMeshBuffers(&r, m, &sp);
            // The library writes the mesh it was handed from the input.
            if (sp.triangles != nullptr) {
                const int32_t held = sp.triangles == r.fbBeautyOutput.buffer ? r.fbBeautyOutput.size : mesh.size;
                const size_t n = size - 6 < static_cast<size_t>(held) ? size - 6 : static_cast<size_t>(held);
                std::memcpy(sp.triangles, data + 6, n);
            }
            r.fbBeautyOutput.scale = static_cast<int8_t>(data[4]) / 16.0f;
            fbv1::copyMeshToOutput(&r, m.strategy, sp);
            fbv1::checkMesh(&r);
            if (mesh.buffer != nullptr) {
                bool any = false;
                for (int32_t i = 0; i + 4 <= mesh.size && !any; i += 4) {
                    float v;
                    std::memcpy(&v, static_cast<uint8_t*>(mesh.buffer) + i, sizeof v);
                    any = v != 0.0f;
                }
                if (!any) std::abort();
            }
            sp = fbv1::snapshotProcessParam_t{};
        }
    }
    if (DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count != before) std::abort();
    return 0;
}
