// The simulator's JPEG frame reader: any bytes as a JPEG file. A decoded frame is NV21 of even
// size within the limits and no more pixels than the file can hold; anything else is refused with
// a message, never a crash.
#include <cstdlib>

#include "Frames.h"
#include "FuzzSupport.h"
#include "MemoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::MemoryFile file("jpeg");
    const std::string& path = file.hold(data, size);
    try {
        const sim::Frame f = sim::decodeJpegToNv21(path, "frames[0]");
        if (f.format != sim::PixelFormat::NV21 || f.width < 2 || f.height < 2 || f.width % 2 || f.height % 2 ||
            f.width > sim::kMaxDimension || f.height > sim::kMaxDimension) {
            std::abort();
        }
        if (f.data.size() != size_t(f.width) * f.height * 3 / 2) std::abort();
        if (uint64_t(f.width) * f.height > uint64_t(size) * 512) std::abort();
    } catch (const sim::ScenarioError& e) {
        if (e.what()[0] == '\0') std::abort();
    }
    return 0;
}
