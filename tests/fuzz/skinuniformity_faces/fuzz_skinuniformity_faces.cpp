// The skin uniformity node's readers of host data: the face record scaled to a preview size and
// the tuning record's target choice. Bytes 0-3: preview width and height (16 bits each), 4-11:
// lux and colour temperature; then the face record (cut or zero-padded to its size), then the
// tuning values.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "skinuniformity/DIZSkinUniformityNode.h"

using namespace android;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 12) return 0;
    uint16_t w = 0, h = 0;
    int32_t lux = 0, cct = 0;
    std::memcpy(&w, data, 2);
    std::memcpy(&h, data + 2, 2);
    std::memcpy(&lux, data + 4, 4);
    std::memcpy(&cct, data + 8, 4);
    const uint8_t* body = data + 12;
    const size_t bytes = size - 12;
    auto faces = std::make_unique<PlatformFaceROIInfo>();
    const size_t faceBytes = bytes < sizeof(PlatformFaceROIInfo) ? bytes : sizeof(PlatformFaceROIInfo);
    std::memcpy(faces.get(), body, faceBytes);
    const PlatformFaceROIInfo before = *faces;
    scaleSkinFaces(w, h, *faces);
    // Faces past the count (at most ten) and the fields around them are carried unchanged.
    const uint32_t n = before.ROICount < 10 ? before.ROICount : 10;
    for (uint32_t i = n; i < PlatformFaceROIInfo::kMaxFaces; ++i)
        if (std::memcmp(&faces->faces[i], &before.faces[i], sizeof(FaceROIData)) != 0) std::abort();
    if (faces->ROICount != before.ROICount || faces->fdDimensionW != before.fdDimensionW ||
        std::memcmp(faces->gender, before.gender, sizeof(before.gender)) != 0)
        std::abort();
    std::vector<int32_t> table(DIZSkinUniformityNode::kParamCount, 0);
    const size_t rest = bytes - faceBytes;
    std::memcpy(table.data(), body + faceBytes, rest < table.size() * 4 ? rest : table.size() * 4);
    for (int gender : {0, 1}) {
        RealTimeParam t{};
        skinTargetFromTable(table.data(), lux, cct, gender, &t);
        // The target is one cell of the gender's first table.
        bool found = false;
        for (int cell = 0; cell < 16 && !found; ++cell)
            found = t.targetU == uint8_t(table[size_t((gender != 0 ? 6 : 102) + cell)] & 0xFF);
        if (!found) std::abort();
    }
    return 0;
}
