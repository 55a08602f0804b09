// The program-binary loader: a cache file of any bytes handed to the driver on a surfaceless GLES
// context. A refused file leaves no program; an accepted one is released; the file buffers are
// given back.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "DIZMemTrace.h"
#include "FuzzDeviceRoot.h"
#include "FuzzSupport.h"
#include "facebeauty/ipu/hwbuffer2oes/GLSLProgram.h"
#include "standin_egl.h"

namespace {
std::string g_cacheFile;
standin_egl::Context* g_context = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    g_cacheFile = fuzz::tempDeviceRoot("fuzz-fbipu-binary", {"/data/cache"}) + "/data/cache/p.bin";
    g_context = new standin_egl::Context;
    if (!g_context->ok()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::ofstream(g_cacheFile, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const auto held = DIZMemTrace::outstanding().count;
    android::GLSLProgram program;
    const bool loaded = program.CreateProgramFromBinary("/data/cache/p.bin");
    if (!loaded && program.get_id() != 0) std::abort();
    if (loaded && size <= 4) std::abort();
    program.ReleaseProgram();
    if (program.get_id() != 0 || DIZMemTrace::outstanding().count != held) std::abort();
    return 0;
}
