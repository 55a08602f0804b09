// The watermark's JPEG texture decoder: any bytes give an NV21 buffer within the size limit
// or nothing, and leave no memory behind.
#include <cstdlib>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "FuzzSupport.h"
#include "WaterMarkUtils.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const size_t before = DIZMemTrace::outstanding().count;
    std::vector<unsigned char> bytes(data, data + size);
    void* out = nullptr;
    android::swJpegToNv21(bytes.data(), static_cast<int>(bytes.size()), &out);
    if (out != nullptr) {
        DizBufferDesc desc;
        if (camDizBufferDesc(out, &desc) != 0 || desc.format != 17 || desc.width > android::kMaxTextureSide ||
            desc.height > android::kMaxTextureSide || desc.width % 2 || desc.height % 2)
            std::abort();
        DIZMemTrace::HardwareBuff::release(out);
    }
    if (DIZMemTrace::outstanding().count != before) std::abort();
    return 0;
}
