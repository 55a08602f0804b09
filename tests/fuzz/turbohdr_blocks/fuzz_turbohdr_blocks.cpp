// Host data blocks of turbo HDR read at their sizes: the face-ROI record (any length, any
// counts), the sensor-name table block and the QNN companion name block.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "DIZMemTrace.h"
#include "FuzzSupport.h"
#include "turbohdr/TurboHdrFaces.h"
#include "turbohdr/TurboHdrShared.h"
#include "turbohdr/TurboRawLib.h"

using namespace android;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const int which = in.range(0, 2);
    const int32_t w = in.range(-5, 9000);
    const int32_t h = in.range(-5, 9000);
    const bool platform = in.flag();
    std::vector<uint8_t> block(in.remaining());
    if (!block.empty()) std::memcpy(block.data(), data + (size - block.size()), block.size());
    if (which == 0) {
        TRFaceParam faces;
        turbohdr::facesFromRoiRecord(block.data(), block.size(),
                                     platform ? turbohdr::FaceLayout::Platform : turbohdr::FaceLayout::Hal, w, h, faces);
        if (faces.faceNum < 0 || faces.faceNum > kMaxFaces || (faces.faceNum > 0) != (faces.pFaceRects != nullptr))
            std::abort();
        turbohdr::clearFaces(faces);
    } else if (which == 1) {
        turbohdr::SensorNameTable table;
        turbohdr::sensorNamesFromBlock(table, block.empty() ? nullptr : block.data(), block.size());
        for (int i = -2; i < 34; ++i) {
            if (std::strlen(turbohdr::sensorNameAt(table, i)) >= turbohdr::SensorNameTable::kNameBytes) std::abort();
        }
    } else {
        char path[128];
        const int r = turbohdr::qnnPathFromBlock(block.empty() ? nullptr : block.data(), block.size() / 4 + 1,
                                                 block.size(), path, sizeof(path));
        if (std::strlen(path) >= sizeof(path)) std::abort();
        if (r == 1 && (std::strncmp(path, "/odm/lib64/", 11) != 0 || std::strstr(path + 11, "/") != nullptr ||
                       std::strstr(path, "..") != nullptr))
            std::abort();
        if (r != 1 && path[0] != '\0') std::abort();
    }
    return 0;
}
