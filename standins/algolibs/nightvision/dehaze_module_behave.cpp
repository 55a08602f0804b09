// Behaviour of the dehaze stand-in (libtavro_dehaze_module.so): init keeps the preview size; each
// processed frame journals its configuration and stretches the first width x height luma bytes
// (doubles them, saturating) from the source into the destination.
#include <cstdint>
#include <cstring>

#include "DIZNightVisionRecords.h"
#include "standin_rt.h"

namespace {

int gDehazeWidth = 0;
int gDehazeHeight = 0;

}  // namespace

int behave_dhInit(int width, int height, int value, float weight) {
    (void)value;
    (void)weight;
    gDehazeWidth = width;
    gDehazeHeight = height;
    return width > 0 && height > 0 ? 0 : -1;
}

int behave_dhProcessFrame(void* src, void* dst, void* config) {
    if (src == nullptr || dst == nullptr || config == nullptr) return -1;
    android::DehazeLibConfig c;
    std::memcpy(&c, config, sizeof(c));
    standin_journal(standin_self(),
                    "config weight %g mean %g sdv %g gscale %g gamma %g scale %g lists %g %g %g, %g %g %g, %g %g %g unnamed %d %d %g %g "
                    "exposure %lld iso %d lux %g",
                    c.inputDeHazeWeight, c.inputGaussianMean, c.inputGaussianSdv, c.inputGaussianScale,
                    c.darkenhancement_gamma, c.darkenhancement_scale,
                    double(c.dehazeList[0]), double(c.dehazeList[1]), double(c.dehazeList[2]), double(c.luxIdxList[0]),
                    double(c.luxIdxList[1]), double(c.luxIdxList[2]), double(c.gaussianscaleList[0]),
                    double(c.gaussianscaleList[1]), double(c.gaussianscaleList[2]), c.value16,
                    c.value20, c.value24, c.value32, static_cast<long long>(c.exposureUs), c.iso, double(c.aecLux));
    if (gDehazeWidth <= 0 || gDehazeHeight <= 0) return -1;
    const auto* in = static_cast<const uint8_t*>(src);
    auto* out = static_cast<uint8_t*>(dst);
    const size_t n = size_t(gDehazeWidth) * size_t(gDehazeHeight);
    for (size_t i = 0; i < n; ++i) out[i] = uint8_t(in[i] > 127 ? 255 : in[i] * 2);
    return 0;
}
