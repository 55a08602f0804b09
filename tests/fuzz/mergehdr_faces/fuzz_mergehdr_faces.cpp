// The two 12072-byte face records of the base frame: any bytes, any frame size.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "mergehdr/MergeHdrFaces.h"

using namespace android;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

// Width and height take any 32-bit value, zero and negatives included; a flag then picks the
// reader and the remaining bytes become the face block.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    MergeHdrParam param{};
    param.Width = in.take<int32_t>();
    param.Height = in.take<int32_t>();
    const bool platform = in.flag();
    const std::string rest = in.rest();
    // The block always has its full size: short input leaves a zero tail, longer input is cut.
    std::vector<uint8_t> block(kMergeHdrFaceBlockBytes, 0);
    std::memcpy(block.data(), rest.data(), rest.size() < block.size() ? rest.size() : block.size());
    if (platform) {
        const float scale = mergeHdrPlatformFaces(block.data(), param);
        if (param.face_num < 0 || param.face_num > MERGE_HDR_MAX_FACES) std::abort();
        // Only NaN differs from itself, so this branch needs a NaN scale and at least one face.
        if (!(scale == scale) && param.face_num > 0) {
            for (int k = 0; k < 4; ++k) {
                if (param.faceRect[0][k] != 0) std::abort();  // NaN scale gives zero values
            }
        }
    } else {
        // This reader has its own limit of 5 faces.
        mergeHdrHalFaces(block.data(), param);
        if (param.face_num < 0 || param.face_num > 5) std::abort();
    }
    return 0;
}
