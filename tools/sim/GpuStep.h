// The GPU section: the host's EGL environment (a surfaceless GLES context current on the
// simulator's thread) and the reference frame's two textures, made before the wrapper step and
// read back after it.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct json_object;

namespace android {
struct AlgoProcessData;
}
namespace standin_egl {
class Context;
}

namespace sim {

struct GpuSpec {
    bool present = false;
    int width = 0, height = 0;  // the textures' size
    std::string input;          // a binary PPM (P6) of that size; "" a generated pattern
    int64_t requestNumber = 0;  // the request number dump names carry
};

// A binary PPM (P6, 8-bit) of exactly width x height as RGBA with opaque alpha; false with *error.
bool readPpm(const std::string& path, int width, int height, std::vector<uint8_t>* rgba, std::string* error);
// RGBA pixels as a binary PPM (alpha dropped).
void writePpm(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

// What changed from before to after (RGBA, row 0 first) into o: "changed_pixels" (a colour channel
// moved by more than tolerance), "changed_box" ([left, top, right, bottom), empty when none),
// "max_difference", "alpha_differences" and "equals_input" (every byte the same).
void addTextureChange(json_object* o, const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                      int width, int height, int tolerance);

// The scenario's "gpu" object: {"width", "height", "input", "request_number"}. Throws
// ScenarioError naming the field.
void parseGpuStep(json_object* value, const std::string& baseDir, GpuSpec* spec);

class GpuRun {
public:
    // Makes the context and both textures and names them in the request's texture words.
    GpuRun(const GpuSpec& spec, android::AlgoProcessData* request);
    ~GpuRun();
    GpuRun(const GpuRun&) = delete;
    GpuRun& operator=(const GpuRun&) = delete;

    // The report's "gpu" entry (null without the section); writes the texture the request now
    // names as its input ("gpu_out.ppm") and the original input ("gpu_in.ppm") into outDir.
    json_object* finish(const std::string& outDir);

private:
    const GpuSpec& mSpec;
    android::AlgoProcessData* mRequest;
    std::unique_ptr<standin_egl::Context> mContext;
    unsigned mTextures[2] = {0, 0};
    std::vector<uint8_t> mInput;
    std::string mError;
};

}  // namespace sim
