// Behaviour of libCRuvLceTonemapAPI.so: journals the geometry and the parameter block and raises
// luma by tonemap_strength percent (v x (100 + strength) / 100, held to 255) from source to
// destination.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "DIZPfRecords.h"
#include "standin_rt.h"

// Scales luma by a percentage gain, row by row, over the area that source and destination share.
// The parameter block is copied and journaled before the geometry is checked, so a call refused
// for its sizes still shows in the journal. The context is tested for null and otherwise unused.
int behave_PF_Preview_Process(void* context, void* src, android::DIZPfSize srcSize, android::DIZPfSize srcPitch, void* dst,
                              android::DIZPfSize dstSize, android::DIZPfSize dstPitch, int mode, int flag, void* params) {
    if (context == nullptr || src == nullptr || dst == nullptr || params == nullptr) return -2;
    android::DIZPfPreviewParams p;
    std::memcpy(&p, params, sizeof(p));
    standin_journal_record(standin_self(), "params", &p, sizeof(p));
    standin_journal(standin_self(),
                    "tonemap %dx%d pitch %dx%d -> %dx%d pitch %dx%d mode %d flag %d inplace %d scene %d highlight %d "
                    "shadow %d lce %d strength %d",
                    srcSize.first, srcSize.second, srcPitch.first, srcPitch.second, dstSize.first, dstSize.second,
                    dstPitch.first, dstPitch.second, mode, flag, src == dst ? 1 : 0, p.sceneType, p.highlight, p.shadow,
                    p.lceStrength, p.tonemapStrength);
    // Sizes may differ; taking the smaller of each dimension keeps reads and writes inside both
    // images.
    const int width = std::min(srcSize.first, dstSize.first);
    const int height = std::min(srcSize.second, dstSize.second);
    // A pitch below the width would make neighbouring rows overlap.
    if (width <= 0 || height <= 0 || srcPitch.first < width || dstPitch.first < width) return -2;
    // Negative strengths count as 0, so the gain never darkens.
    const int gain = 100 + std::clamp(p.tonemapStrength, 0, 100);
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = static_cast<const uint8_t*>(src) + size_t(y) * size_t(srcPitch.first);
        uint8_t* out = static_cast<uint8_t*>(dst) + size_t(y) * size_t(dstPitch.first);
        // With strength 50, 100 becomes 150, and 200 would give 300 and is held to 255. Each byte
        // is read before it is written, so equal source and destination work when their pitches
        // match.
        for (int x = 0; x < width; ++x) out[x] = uint8_t(std::min(255, in[x] * gain / 100));
    }
    return 0;
}
