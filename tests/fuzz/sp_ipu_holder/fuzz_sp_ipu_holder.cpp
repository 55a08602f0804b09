// The gallery-edit single portrait's holder texts: sizes, face count and rectangles, scale, the
// linear mask bitmap of any size and stride, the mask switch, through register, two processes and
// unregister on the stand-in library. Face arrays, the mask copy and the buffers are read and
// written within their bounds (ASan); nothing stays allocated; the row parser's rows hold only
// what the text held.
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
#include "singleportrait/ipu/VimoSinglePortraitIPU.h"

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
    gIn = DizHostBuffers::create(spec, "fuzz_sp_ipu_holder.cpp", __LINE__);
    gOut = DizHostBuffers::create(spec, "fuzz_sp_ipu_holder.cpp", __LINE__);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    auto holder = std::make_shared<DIZParamsHolder>();
    const char* const numbers[] = {"input_image_width", "input_image_height", "output_image_width",
                                   "output_image_height", "face_count", "origin_image_width", "origin_image_height",
                                   "renderMode", "scaleSize", "segment_image_width", "segment_image_height"};
    for (const char* key : numbers) holder->setValue(key, in.text(12));
    holder->setValue("input_image_data", address(gIn));
    holder->setValue("output_image_addr", address(gOut));
    holder->setValue("need_algo_reinit", "1");
    const uint32_t mw = static_cast<uint32_t>(in.range(0, 40)), mh = static_cast<uint32_t>(in.range(0, 40));
    const uint32_t stride = static_cast<uint32_t>(in.range(0, 48));
    DizAppBitmaps::clear();
    if (in.flag()) {
        const long id = DizAppBitmaps::add(mw, mh, 8, stride, std::vector<uint8_t>(static_cast<size_t>(stride) * mh, 7));
        holder->setValue("front_blur:init:linear_mask_image_data:BITMAP_OBJECT", std::to_string(id));
    }
    const std::string rects = in.rest();
    holder->setValue("face_rects", rects);
    std::vector<std::vector<int32_t>> rows;
    if (spipu::parseRows(rects, &rows)) {
        size_t values = 0;
        for (const auto& r : rows) values += r.size();
        if (values > rects.size()) std::abort();
    }
    ipuSinglePortraitRegister(holder);
    ipuSinglePortraitProcess(holder);
    holder->setValue("need_algo_reinit", "0");
    ipuSinglePortraitProcess(holder);
    ipuSinglePortraitUnregister(holder);
    holder.reset();
    DizAppBitmaps::clear();
    if (DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count != before) std::abort();
    return 0;
}
