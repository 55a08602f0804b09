// The eye enhance node's face-record reader: the first two bytes give the length of the face
// record taken from the input, the rest is the landmark record (any length).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "dizcommon/DIZPreviewFaceRecords.h"
#include "eyeenhance/DIZEyeEnhanceNode.h"

using namespace android;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    size_t infoBytes = size_t(data[0]) | size_t(data[1]) << 8;
    const uint8_t* body = data + 2;
    const size_t bytes = size - 2;
    if (infoBytes > bytes) infoBytes = bytes;
    // Exact-size copies, so a read past either record is reported.
    std::vector<uint8_t> info(body, body + infoBytes);
    std::vector<uint8_t> ffd(body + infoBytes, body + bytes);
    std::vector<EyeTuneFaceSlot> slots(eyeTunePreviewParams::kMaxFaces);
    std::memset(slots.data(), 0x5A, slots.size() * sizeof(EyeTuneFaceSlot));
    int32_t faceNum = -1;
    const int rc = readEyeFaces(infoBytes > 0 ? info.data() : nullptr, info.size(), ffd.empty() ? nullptr : ffd.data(),
                                ffd.size(), &faceNum, slots.data());
    if (faceNum < 0 || faceNum > eyeTunePreviewParams::kMaxFaces) std::abort();
    if ((rc == 0) != (ffd.size() >= sizeof(FfdPreviewAppData))) std::abort();
    // Slots past the face count, and every slot's header, stay as they were.
    for (int f = 0; f < eyeTunePreviewParams::kMaxFaces; ++f) {
        if (slots[f].header[0] != 0x5A) std::abort();
        if ((f >= faceNum || rc != 0) && slots[f].points[0][2] != 0x5A5A5A5A) std::abort();
        if (f < faceNum && rc == 0 && slots[f].points[FfdPreviewAppData::kPoints - 1][2] != 1) std::abort();
    }
    return 0;
}
