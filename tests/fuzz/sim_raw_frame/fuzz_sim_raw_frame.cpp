// The simulator's raw frame reader: a geometry (format, width, height, stride) from the first
// bytes, the rest as the file. A frame read holds exactly the bytes of its geometry.
#include <cstdlib>
#include <string>

#include "Frames.h"
#include "FuzzSupport.h"
#include "MemoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::MemoryFile file("raw");
    fuzz::Input in(data, size);
    sim::FrameSpec spec;
    spec.source = sim::FrameSpec::Source::File;
    spec.format = static_cast<sim::PixelFormat>(in.byte() % 4);
    spec.width = in.take<int16_t>();
    spec.height = in.take<int16_t>();
    spec.stride = in.take<int16_t>();
    const size_t header = size - in.remaining();
    spec.path = file.hold(data + header, in.remaining());
    try {
        const sim::Frame f = sim::loadRawFrame(spec, "frames[0]");
        const uint64_t bytes = sim::frameBytes(spec.format, spec.width, spec.height, f.stride, "frames[0]");
        if (f.data.size() != bytes || bytes > size - header) std::abort();
        if (f.width != spec.width || f.height != spec.height) std::abort();
    } catch (const sim::ScenarioError& e) {
        if (e.what()[0] == '\0') std::abort();
    }
    return 0;
}
