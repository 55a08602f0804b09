// The gallery-edit watermark's holder texts: slogan sizes and borders, the six-slot array texts,
// the slogan bitmaps of any size, the frame canvas, background and colour-card keys, and a gain
// map the target owns (its address is never taken from the input), through register, a process
// and unregister on the stand-in libraries. The copy, the conversions, the canvas and the draws
// stay within their buffers (ASan); the output named afterwards is the host's buffer or a canvas
// of the asked size; nothing stays allocated; the array reader keeps only integers.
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

std::string address(const void* p) { return std::to_string(reinterpret_cast<uintptr_t>(p)); }

void* buffer(uint32_t format, uint32_t w, uint32_t h, uint32_t stride) {
    DizHostBufferSpec spec;
    spec.format = format;
    spec.width = w;
    spec.height = h;
    spec.rowStride = stride;
    return DizHostBuffers::create(spec, "fuzz_wm_ipu_holder.cpp", __LINE__);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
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
    holder->setValue("jni_callback_env", "env");
    DizAppBitmaps::clear();
    const char* const slots[] = {"slogan_buff", "slogan_buff_top", "slogan_buff_right", "slogan_buff_bottom",
                                 "slogan_buff_overlay", "slogan_buff_background"};
    for (const char* slot : slots) {
        const uint32_t w = static_cast<uint32_t>(in.range(0, 20)), h = static_cast<uint32_t>(in.range(0, 20));
        const long id = DizAppBitmaps::add(w, h, 1, 4 * w, std::vector<uint8_t>(size_t(4) * w * h, in.byte()));
        holder->setValue(std::string("watermark:process:") + slot + ":BITMAP_OBJECT", std::to_string(id));
    }
    const char* const canvasTexts[] = {"watermark_makeup_enable", "watermark_makeup_width", "watermark_makeup_height",
                                       "watermark_makeup_x", "watermark_makeup_y", "watermark_background_type",
                                       "watermark_background_color", "watermark_background_path",
                                       "watermark_color_enable", "watermark_color_use_black_background",
                                       "watermark_color_x", "watermark_color_y", "watermark_color_type",
                                       "watermark_color_distance", "watermark_color_count", "watermark_color_radius",
                                       "watermark_color_blur_scope"};
    for (const char* key : canvasTexts) holder->setValue(key, in.text(48));
    const uint32_t formats[] = {17, 35, 54, 0x7FA30C0A};
    const uint32_t format = formats[in.range(0, 3)];
    const uint32_t w = uint32_t(in.range(1, 24)), h = uint32_t(in.range(1, 24));
    const uint32_t stride = in.flag() ? 64 : 0;
    void* input = buffer(format, w, h, stride);
    void* output = buffer(format, w, h, 0);
    holder->setValue("input_image_data", address(input));
    holder->setValue("output_image_addr", address(output));
    // The gain map is the target's own block of exactly the size it names.
    const int gw = in.range(0, 40), gh = in.range(0, 40);
    std::vector<uint8_t> gainMap(size_t(4) * size_t(gw) * size_t(gh), in.byte());
    if (!gainMap.empty()) holder->setValue("input_gainmap_data", address(gainMap.data()));
    holder->setValue("input_gainmap_width", std::to_string(gw));
    holder->setValue("input_gainmap_height", std::to_string(gh));
    std::vector<int32_t> items;
    const std::string rest = in.rest();
    if (wmipu::arrayItems(rest, &items) && items.size() > rest.size()) std::abort();
    ipuWatermarkRegister(holder);
    ipuWatermarkProcess(holder);
    ipuWatermarkUnregister(holder);
    // The output is the host's buffer, or a canvas of the asked size that replaced it.
    void* named = reinterpret_cast<void*>(holder->get<long>("output_image_addr", 0));
    const bool updated = holder->getValue("output_image_update") == "1";
    if (updated) {
        DizBufferDesc d;
        if (named == output || camDizBufferDesc(named, &d) != 0 ||
            std::to_string(d.width) != holder->getValue("output_image_width") ||
            std::to_string(d.height) != holder->getValue("output_image_height"))
            std::abort();
    } else if (named != output) {
        std::abort();
    }
    DIZMemTrace::HardwareBuff::release(named);
    DIZMemTrace::HardwareBuff::release(input);
    holder.reset();
    DizAppBitmaps::clear();
    if (DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count != native ||
        DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count != buffers)
        std::abort();
    return 0;
}
