// Behaviour of the person-segmentation stand-in: the mask is 255 where the input's luma reaches
// the control value "threshold" (default 128), else 0. The init record and both image records
// are journalled with their addresses zeroed.
#include <cstring>

#include "ixo_segment_behave.h"
#include "standin_rt.h"

int behave_ixo_segment_init(const android::IxoSegInit* init, void** handle) {
    if (init == nullptr || handle == nullptr) return -1;
    android::IxoSegInit seen = *init;
    const int hasModel = seen.modelData != nullptr;
    seen.modelData = nullptr;
    seen.modelFolder = nullptr;
    standin_journal_record(standin_self(), "IxoSegInit", &seen, sizeof(seen));
    standin_journal(standin_self(), "init folder=%s model=%d", standin_str(init->modelFolder), hasModel);
    *handle = standin_handle_new(standin_self(), 16);
    return *handle != nullptr ? 0 : -1;
}

int behave_ixo_segment_process(void* handle, const android::IxoSegImage* in, android::IxoSegImage* out) {
    (void)handle;
    if (in == nullptr || out == nullptr || in->pixels == nullptr || out->pixels == nullptr || in->width <= 0 ||
        in->height <= 0 || out->width != in->width || out->height != in->height ||
        out->bytes < static_cast<uint64_t>(in->width) * static_cast<uint64_t>(in->height))
        return -1;
    android::IxoSegImage seen[2] = {*in, *out};
    for (android::IxoSegImage& s : seen) s.pixels = nullptr;
    standin_journal_record(standin_self(), "IxoSegImages", seen, sizeof(seen));
    const auto threshold = static_cast<uint8_t>(standin_control_int(standin_self(), "threshold", 128));
    const size_t n = static_cast<size_t>(in->width) * static_cast<size_t>(in->height);
    for (size_t i = 0; i < n; ++i) out->pixels[i] = in->pixels[i] >= threshold ? 255 : 0;
    return 0;
}
