// The face record of the face-driven capture effects: an entry of any size (taken when it is
// the whole record, or by the first-bytes reading when it holds it), its faces bounded to the
// record's rectangles, scaled into any frame size, and the roll's angle and orientation codes.
// Counts stay in bound and the angle and codes within their sets.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "singleblur/CaptureBlurCommon.h"
#include "singleblur/CaptureFaces.h"
#include "singlebokeh/VimoSingleBokeh.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace android;
    if (size < 8) return 0;
    uint32_t width = 0, height = 0;
    std::memcpy(&width, data, 4);
    std::memcpy(&height, data + 4, 4);
    // The entry: the rest of the input, exactly as large as it is.
    std::vector<uint8_t> entry(data + 8, data + size);
    PlatformFaceROIInfo record;
    const captureface::FaceEntry got = captureface::readFaceBytes(entry.empty() ? nullptr : entry.data(), entry.size(), &record);
    if ((got == captureface::FaceEntry::Present) != (entry.size() == captureface::kFaceRecordBytes)) std::abort();
    // The first-bytes reading takes any entry that holds the whole record, and the same bytes.
    PlatformFaceROIInfo first;
    const captureface::FaceEntry head = captureface::readFaceBytes(entry.empty() ? nullptr : entry.data(), entry.size(),
                                                                   &first, captureface::FaceSize::AtLeast);
    if ((head == captureface::FaceEntry::Present) != (entry.size() >= captureface::kFaceRecordBytes)) std::abort();
    if (head == captureface::FaceEntry::Present && std::memcmp(&first, entry.data(), sizeof(first)) != 0) std::abort();
    if (got != captureface::FaceEntry::Present) return 0;
    const uint32_t count = captureface::faceCount(record);
    if (count > captureface::kRectCapacity) std::abort();
    int32_t a[5][captureface::kRectCapacity + 1];
    std::memset(a, 0x5a, sizeof(a));
    captureblur::scaleFaces(record, record.faceNum, width, height, a[0], a[1], a[2], a[3], a[4]);
    for (uint32_t i = 0; i < count; ++i)
        if (a[4][i] != 0) std::abort();
    if (a[0][captureface::kRectCapacity] != 0x5a5a5a5a) std::abort();
    const int angle = captureblur::faceAngle(record.roll[0]);
    if (angle != 0 && angle != 90 && angle != 180 && angle != 270) std::abort();
    const int code = getFaceAngle(captureface::saturatingInt(record.roll[0]));
    if (code < 1 || code > 4) std::abort();
    return 0;
}
