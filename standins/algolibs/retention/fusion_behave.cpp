// The figure-fusion stand-in (libIxoHumanSegFigureFusion.so): set_param journals every value and
// keeps the feature type in the handle; process blurs the luma outside the drawn person
// (standin_retention::inPerson) for feature 1 with a box of radius 2 (standin_stblur::boxMean),
// or turns it into light spots for feature 5 (255 where x and y are multiples of 4, else 16).
#include <cstring>
#include <vector>

#include "standin_retention.h"
#include "standin_rt.h"
#include "standin_stblur.h"

int behave_fusion_set_param(void* handle, uint32_t key, const void* record) {
    auto* value = static_cast<const StandinFusionValue*>(record);
    if (value == nullptr) return -1;
    if (value->type == 2) {
        if (key == 0x50001) std::memcpy(handle, &value->value.i, sizeof(int32_t));
        standin_journal(standin_self(), "param 0x%x int %d", key, value->value.i);
    } else {
        standin_journal(standin_self(), "param 0x%x float %.2f", key, value->value.f);
    }
    return 0;
}

int behave_fusion_process(void* handle, void* blockRecord, void* outputRecord) {
    auto* block = static_cast<StandinFusionBlock*>(blockRecord);
    auto* output = static_cast<StandinRetentionImage*>(outputRecord);
    int32_t feature = 0;
    std::memcpy(&feature, handle, sizeof(feature));
    if (block == nullptr || output != &block->output || block->input.image == nullptr || block->input.width < 2 ||
        block->input.height < 2)
        return 4;
    const StandinRetentionImage& in = block->input;
    standin_journal(standin_self(), "fusion feature=%d codes=%d,%d/%d,%d %dx%d size=%llu orientation=%d/%d same=%d",
                    feature, in.code0, in.code1, output->code0, output->code1, in.width, in.height,
                    static_cast<unsigned long long>(in.size), in.orientation, block->orientation,
                    in.image == output->image);
    const int w = in.width, h = in.height;
    const std::vector<uint8_t> src(in.image, in.image + size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (standin_retention::inPerson(x, y, w, h)) continue;
            uint8_t& p = output->image[size_t(y) * w + x];
            if (feature == 1) p = standin_stblur::boxMean(src.data(), w, w, h, x, y, 2);
            if (feature == 5) p = (x % 4 == 0 && y % 4 == 0) ? 255 : 16;
        }
    return 0;
}
