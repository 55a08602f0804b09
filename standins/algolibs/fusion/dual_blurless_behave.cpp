// Behaviour of the stand-in Visidon dual-camera blurless library: the process writes the rounded
// mean of the burst (NV21 as the set-up record describes it: luma rows, then chroma rows from
// stride x scanline, tightly after one another) from the output's luma address and answers the
// control file's "base_index" (default 0). Records handed over are journalled byte for byte;
// "null_handle" makes the initialiser give none.
#include <cstring>
#include <vector>

#include "MdRecords.h"
#include "standin_rt.h"

namespace {

using android::fusion::dc_blurless_process_param_t;
using android::fusion::DcBlurlessInitConfig;

standin_lib* self() { return standin_self(); }

}  // namespace

int behave_VDDualCameraBlurless_InitializeWithCores(void* config, int cores, int* useDsp, void** handle) {
    standin_journal_record(self(), "DcBlurlessInitConfig", config, config != nullptr ? sizeof(DcBlurlessInitConfig) : 0);
    standin_journal(self(), "cores %d useDsp %d", cores, useDsp != nullptr ? *useDsp : -1);
    if (handle == nullptr || config == nullptr) return -1;
    if (standin_control_int(self(), "null_handle", 0) != 0) {
        *handle = nullptr;
        return 0;
    }
    void* h = standin_handle_new(self(), sizeof(DcBlurlessInitConfig));
    if (h == nullptr) return -1;
    std::memcpy(h, config, sizeof(DcBlurlessInitConfig));
    *handle = h;
    return 0;
}

int behave_VDDualCameraBlurless_Process(unsigned char** luma, unsigned char* output, void* params, void* /*reserved*/,
                                        void* handle) {
    standin_journal_record(self(), "dc_blurless_process_param_t", params,
                           params != nullptr ? sizeof(dc_blurless_process_param_t) : 0);
    const auto& c = *static_cast<const DcBlurlessInitConfig*>(handle);
    const int base = static_cast<int>(standin_control_int(self(), "base_index", 0));
    if (luma == nullptr || output == nullptr || c.frames < 1 || c.frames > 24 || c.width <= 0 || c.height <= 0)
        return base;
    const int stride = c.width + c.extraBytes;
    const size_t lumaBytes = static_cast<size_t>(stride) * (c.height + c.extraRows);
    std::vector<const uint8_t*> src(static_cast<size_t>(c.frames));
    std::vector<int> strides(static_cast<size_t>(c.frames), stride);
    for (int f = 0; f < c.frames; ++f) {
        if (luma[f] == nullptr) return base;
        src[static_cast<size_t>(f)] = luma[f];
    }
    standin_px_mean_u8(src.data(), strides.data(), c.frames, output, stride, c.width, c.height);
    for (int f = 0; f < c.frames; ++f) src[static_cast<size_t>(f)] = luma[f] + lumaBytes;
    standin_px_mean_u8(src.data(), strides.data(), c.frames, output + lumaBytes, stride, c.width, c.height / 2);
    return base;
}
