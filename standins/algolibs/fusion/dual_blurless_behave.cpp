// Behaviour of the stand-in Visidon dual-camera blurless library: the process writes the rounded
// mean of the burst (NV21 as the set-up record describes it: luma rows, then chroma rows from
// stride x scanline, tightly after one another) from the output's luma address and answers the
// control file's "base_index" (default 0). The sharpness of a frame is its luma's gradient
// energy (mean of dx² + dy² over the set-up size, or the control file's "sharpness" list by frame
// index), its brightness the mean luma. Records handed over are journalled byte for byte;
// "null_handle" makes the initialiser give none.
#include <cstdint>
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

float behave_VDDualCameraBlurless_GetSharpness(unsigned char* luma, int index, float* brightness, int* faces,
                                               int faceCount, void* handle, float /*sharpnessArg*/) {
    const auto& c = *static_cast<const DcBlurlessInitConfig*>(handle);
    if (faces != nullptr && faceCount > 0 && faceCount <= 10)
        standin_journal(self(), "face0 %d %d %d %d", faces[0], faces[1], faces[2], faces[3]);
    const int n = standin_control_array_len(self(), "sharpness");
    if (brightness != nullptr) *brightness = 0;
    if (luma == nullptr || c.width < 2 || c.height < 2 || c.width > 16384 || c.height > 16384 || c.extraBytes < 0)
        return -1.0f;
    const int64_t stride = static_cast<int64_t>(c.width) + c.extraBytes;
    double energy = 0, sum = 0;
    for (int64_t y = 0; y + 1 < c.height; ++y) {
        const unsigned char* row = luma + y * stride;
        for (int64_t x = 0; x + 1 < c.width; ++x) {
            const double dx = static_cast<double>(row[x + 1]) - row[x];
            const double dy = static_cast<double>(row[x + stride]) - row[x];
            energy += dx * dx + dy * dy;
            sum += row[x];
        }
    }
    const double cells = static_cast<double>(c.width - 1) * (c.height - 1);
    if (brightness != nullptr) *brightness = static_cast<float>(sum / cells);
    if (index >= 0 && index < n) return static_cast<float>(standin_control_item_double(self(), "sharpness", index, nullptr, 0));
    return static_cast<float>(energy / cells);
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
