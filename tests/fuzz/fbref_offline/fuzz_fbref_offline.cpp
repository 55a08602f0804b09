// The reference path's offline input: "/data/fbdump/int.yuv" of any length for a simulation size
// of any value, with a held buffer of any size or none. The frame is replaced only by a whole
// file and then points into the buffer; otherwise the image is as it was. Nothing leaks.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "DIZMemTrace.h"
#include "FuzzDeviceRoot.h"
#include "FuzzSupport.h"
#include "facebeauty/ref/Utils/FbDumpRef.h"

namespace {
std::string g_file;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    g_file = fuzz::tempDeviceRoot("fuzz-fbref-offline", {"/data/fbdump"}) + "/data/fbdump/int.yuv";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    fbref::FbCommand cmd{};
    cmd.fbdump = in.range(0, 3);
    cmd.simWidth = in.range(-4, 40);
    cmd.simHeight = in.range(-4, 40);
    const int held = in.range(0, 3000);  // 0: no buffer yet
    const std::string file = in.rest();
    std::ofstream(g_file, std::ios::binary | std::ios::trunc).write(file.data(), static_cast<std::streamsize>(file.size()));

    uint8_t luma[16] = {}, chroma[8] = {};
    fbv1::FbImageData image{};
    image.planes[0] = luma;
    image.planes[1] = chroma;
    image.width = image.stride = image.pitches[0] = image.pitches[1] = 4;
    image.height = image.scanline = 4;
    const fbv1::FbImageData before = image;
    uint8_t* sim = held > 0 ? static_cast<uint8_t*>(DIZMemTrace::Native::malloc(size_t(held), __FILE__, __LINE__))
                            : nullptr;
    replaceOfflineDataRef(&image, &cmd, &sim);
    const int64_t frame = int64_t{cmd.simWidth} * cmd.simHeight * 3 / 2;
    // Any frame of at least one byte is replaced by a whole file.
    const bool whole = cmd.fbdump == 2 && cmd.simWidth > 0 && cmd.simHeight > 0 && frame > 0 &&
                       int64_t(file.size()) >= frame;
    if (whole) {
        if (sim == nullptr || image.planes[0] != sim || DIZMemTrace::allocationSize(sim) < size_t(frame)) std::abort();
        if (std::memcmp(sim, file.data(), size_t(frame)) != 0) std::abort();
    } else if (std::memcmp(&image, &before, sizeof image) != 0) {
        std::abort();
    }
    if (sim != nullptr) DIZMemTrace::Native::free(sim, __FILE__, __LINE__);
    if (DIZMemTrace::outstanding().count != 0) std::abort();
    return 0;
}
