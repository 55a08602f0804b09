// Portrait-repair stand-in (all four builds): journals the build, the settings sent, the image
// record and faces; blurs luma (3 x 3 mean) inside each face rectangle, mixed with the original
// by the face blend weight (setting 13, 1.0 until sent).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "PortraitRepairRecords.h"
#include "standin_rt.h"

namespace {

struct Instance {
    float blendFace;
};

}  // namespace

int behave_stm_portrait_repair_create(const void* config, int mode, void** handle) {
    if (handle == nullptr) return -2;
    const auto* c = static_cast<const android::PortraitRepairModelConfig*>(config);
    standin_journal(standin_self(), "build %s mode %d model %s length %llu", standin_lib_name(standin_self()), mode,
                    c != nullptr ? standin_str(c->modelPath) : "null",
                    c != nullptr ? static_cast<unsigned long long>(c->length) : 0ull);
    auto* inst = static_cast<Instance*>(standin_handle_new(standin_self(), sizeof(Instance)));
    if (inst == nullptr) return -3;
    inst->blendFace = 1.0f;
    *handle = inst;
    return 0;
}

int behave_stm_portrait_repair_config(void* handle, int id, const void* value) {
    auto* inst = static_cast<Instance*>(handle);
    if (value == nullptr) return -2;
    if (id == android::STM_CONFIG_EXTEND) {
        char text[64] = {0};
        std::strncpy(text, static_cast<const char*>(value), sizeof(text) - 1);
        standin_journal(standin_self(), "setting %d text %s", id, text);
        return 0;
    }
    float v = 0.0f;
    std::memcpy(&v, value, sizeof(v));
    standin_journal(standin_self(), "setting %d %g", id, static_cast<double>(v));
    if (id == android::STM_CONFIG_BLEND_WEIGHT_FACE) inst->blendFace = v;
    return 0;
}

int behave_stm_portrait_repair_process_with_yuv_ext(void* handle, android::_yuv_image* image,
                                                     android::_stm_rect* faces, int count, int orientation,
                                                     void* reserved, float iso) {
    (void)reserved;
    const auto* inst = static_cast<const Instance*>(handle);
    if (image == nullptr || image->luma == nullptr || count < 0 || (count > 0 && faces == nullptr)) return -2;
    standin_journal_record(standin_self(), "image", image, sizeof(*image));
    standin_journal(standin_self(), "build %s image %dx%d format %d stride %d faces %d orientation %d iso %g",
                    standin_lib_name(standin_self()), image->width, image->height, image->format, image->stride,
                    count, orientation, static_cast<double>(iso));
    const float w = std::clamp(inst->blendFace, 0.0f, 1.0f);
    for (int f = 0; f < count && f < 10; ++f) {
        const android::_stm_rect& r = faces[f];
        standin_journal(standin_self(), "face %d (%d,%d,%d,%d)", f, r.left, r.top, r.right, r.bottom);
        const int x0 = std::max(r.left, 1), y0 = std::max(r.top, 1);
        const int x1 = std::min(r.right, image->width - 1), y1 = std::min(r.bottom, image->height - 1);
        if (x1 <= x0 || y1 <= y0) continue;
        const int s = image->stride;
        std::vector<uint8_t> src(image->luma, image->luma + static_cast<size_t>(s) * image->height);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                int sum = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) sum += src[static_cast<size_t>(y + dy) * s + x + dx];
                const float o = src[static_cast<size_t>(y) * s + x];
                image->luma[static_cast<size_t>(y) * s + x] = static_cast<uint8_t>(o + (sum / 9.0f - o) * w + 0.5f);
            }
    }
    return 0;
}
