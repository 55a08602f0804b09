// Host data the turbo raw engine reads around a run: the optical-zoom record (any length, any
// count byte, any scale), the colour transform's rationals and the flash trigger list.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "turbohdr/TurboHdrHandBack.h"
#include "turbohdr/v2/VimoTurboHdrV2.h"

using namespace android;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const int which = in.range(0, 2);
    const int frames = in.range(-3, 30);
    const bool flip = in.flag();
    const float scale = static_cast<float>(in.range(-4000, 4000)) / 100.0f;
    std::vector<uint8_t> block(in.remaining());
    if (!block.empty()) std::memcpy(block.data(), data + (size - block.size()), block.size());
    if (which == 0) {
        const turbohdr::ZoomRegions z = turbohdr::opticalZoomEntries(block.empty() ? nullptr : block.data(), block.size(), scale);
        if (z.entries > z.named || (block.size() >= 8 && 8 + z.entries * turbohdr::kZoomEntryBytes > block.size())) std::abort();
        for (size_t k = 0; k < z.entries; ++k)
            for (int i = 0; i < 4; ++i)
                if (z.region[k][i] < 0 || z.last[k][i] < 0) std::abort();
    } else if (which == 1) {
        std::vector<int32_t> rationals(block.size() / sizeof(int32_t));
        if (!rationals.empty()) std::memcpy(rationals.data(), block.data(), rationals.size() * sizeof(int32_t));
        float out[9] = {};
        if (turbohdr2::colourTransform(rationals.empty() ? nullptr : rationals.data(), rationals.size() / 2, flip, out)) {
            for (float v : out)
                if (!std::isfinite(v)) std::abort();
        }
    } else {
        std::vector<int32_t> flags(block.size() / sizeof(int32_t));
        if (!flags.empty()) std::memcpy(flags.data(), block.data(), flags.size() * sizeof(int32_t));
        TRFlashTrigger t;
        turbohdr2::flashTrigger(flags.empty() ? nullptr : flags.data(), flags.size(), frames, t);
        for (size_t k = flags.size(); k < static_cast<size_t>(kEvEntries); ++k)
            if (t.flags[k] != 0) std::abort();
    }
    return 0;
}
