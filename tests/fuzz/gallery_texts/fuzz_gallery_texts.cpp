// The gallery edit's face texts of any content: face count, rectangles, angles and the three
// key-point matrices, with any scale. At most ten faces and ten key-point rows are stored.
#include <cstdlib>
#include <memory>
#include <string>

#include "DIZParamsHolder.h"
#include "FuzzSupport.h"
#include "bokeh/ipu/tavrvarido/VimoTavrvAridoIPU.h"

using namespace android;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    DIZParamsHolder holder;
    holder.setValue("face_count", std::to_string(in.take<int32_t>()));
    holder.setValue("scaleSize", std::to_string(in.take<float>()));
    holder.setValue("object_distance", std::to_string(in.take<int32_t>()));
    for (const char* key : {"face_angles", "key_points_x", "key_points_Y", "key_inter"})
        if (in.flag()) holder.setValue(key, in.text(255));
    holder.setValue("face_rects", in.rest());
    auto context = std::make_unique<ipudual::DualPortraitIpuContext>();
    ipudual::updInputImageParams(holder, context.get());
    if (context->meta.face_num < 0 || context->meta.face_num > ipudual::kMaxFaces) std::abort();
    if (context->landmarks.faceNum > static_cast<uint32_t>(ipudual::kMaxFaces)) std::abort();
    if (context->refocus.landmarks != &context->landmarks) std::abort();
    return 0;
}
