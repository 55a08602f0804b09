// The gallery-edit watermark's holder texts: slogan sizes and borders, the six-slot array texts,
// the slogan bitmaps of any size, through register, a process and unregister on the stand-in
// library. The copy, the conversions and the draws stay within their buffers (ASan); nothing
// stays allocated; the array reader keeps only integers.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZAppBitmaps.h"
#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "FuzzSupport.h"
#include "watermark/ipu/VimoWaterMarkIPU.h"

using namespace android;

namespace {

void* gIn = nullptr;
void* gOut = nullptr;

std::string address(const void* p) { return std::to_string(reinterpret_cast<uintptr_t>(p)); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    DizHostBufferSpec spec;
    spec.format = 17;
    spec.width = 16;
    spec.height = 12;
    gIn = DizHostBuffers::create(spec, "fuzz_wm_ipu_holder.cpp", __LINE__);
    spec.rowStride = 32;
    gOut = DizHostBuffers::create(spec, "fuzz_wm_ipu_holder.cpp", __LINE__);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const size_t native = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    const size_t buffers = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
    auto holder = std::make_shared<DIZParamsHolder>();
    const char* const texts[] = {"ai_master_watermark_enable", "watermark_width", "watermark_height",
                                 "watermark_border_x", "watermark_border_y", "watermark_refwidth",
                                 "display_metrics_width", "display_metrics_height", "watermark_border_x_array",
                                 "watermark_border_Y_array", "watermark_refwidth_array", "watermark_width_array",
                                 "watermark_height_array", "orientation"};
    for (const char* key : texts) holder->setValue(key, in.text(40));
    holder->setValue("input_image_data", address(gIn));
    holder->setValue("output_image_addr", address(gOut));
    holder->setValue("jni_callback_env", "env");
    DizAppBitmaps::clear();
    const char* const slots[] = {"slogan_buff", "slogan_buff_top", "slogan_buff_right", "slogan_buff_bottom",
                                 "slogan_buff_overlay", "slogan_buff_background"};
    for (const char* slot : slots) {
        const uint32_t w = static_cast<uint32_t>(in.range(0, 20)), h = static_cast<uint32_t>(in.range(0, 20));
        const long id = DizAppBitmaps::add(w, h, 1, 4 * w, std::vector<uint8_t>(size_t(4) * w * h, in.byte()));
        holder->setValue(std::string("watermark:process:") + slot + ":BITMAP_OBJECT", std::to_string(id));
    }
    std::vector<int32_t> items;
    const std::string rest = in.rest();
    if (wmipu::arrayItems(rest, &items) && items.size() > rest.size()) std::abort();
    ipuWatermarkRegister(holder);
    ipuWatermarkProcess(holder);
    ipuWatermarkUnregister(holder);
    holder.reset();
    DizAppBitmaps::clear();
    if (DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count != native ||
        DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count != buffers)
        std::abort();
    return 0;
}
