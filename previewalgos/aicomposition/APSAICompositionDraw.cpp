// Debug drawing of the composition into the frame's input image: object frames in the luma
// plane by object type, and the composition rectangle in a chosen colour.
#include <algorithm>
#include <cstring>

#include "APSAICompositionNode.h"
#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZNodeUtils.h"
#include "dizcommon/AlgoPreviewProcessData.h"

namespace android {

namespace {

bool eightBit(unsigned format) { return format == 17 || format == 35; }
bool sixteenBit(unsigned format) { return format == 54 || format == 0x7FA30C0A; }

int frameLuma(uint32_t type, int previous) {
    switch (type) {
        case 2: return 170;
        case 3: return 136;
        case 4: return 51;
        case 10: return 221;
        default: return previous;
    }
}

// A luma plane of the frame: pixels outside width x height, or past a row's stride, are skipped.
struct CompositionPlane {
    uint8_t* base = nullptr;
    int64_t width = 0, height = 0, stride = 0;
    bool wide = false;
    bool byteTwice = true;  // object frames write v x 257; the composition rectangle writes v

    void put(int64_t x, int64_t y, int v) const {
        const int64_t bytes = wide ? 2 : 1;
        if (x < 0 || y < 0 || x >= width || y >= height || (x + 1) * bytes > stride) return;
        uint8_t* p = base + y * stride + x * bytes;
        if (wide) {
            const uint16_t s = uint16_t(byteTwice ? v * 257 : v);
            std::memcpy(p, &s, 2);
        } else {
            *p = uint8_t(v);
        }
    }
};

// The five-pixel frame of a clamped rectangle.
void drawObjectFrame(const CompositionPlane& plane, const RectCoordinate_t& r, int v) {
    const int64_t x = r.left, y = r.top, w = r.width, h = r.height;
    for (int64_t t = 0; t < 5; ++t) {
        for (int64_t c = x; c < x + w; ++c) {
            plane.put(c, y + t, v);
            plane.put(c, y + h + t, v);
        }
        for (int64_t row = y; row < y + h; ++row) {
            plane.put(x + t, row, v);
            plane.put(x + w + t, row, v);
        }
    }
}

}  // namespace

void APSAICompositionNode::RoiCorrecction(RectCoordinate_t* rect, unsigned int width, unsigned int height) {
    if (rect == nullptr) {
        DIZ_LOGE(ALGO_AI_COMPOSITION, "the rectangle value is null");
        return;
    }
    if (width == 0 || height == 0) {
        *rect = {};
        return;
    }
    rect->left = std::min(rect->left, width - 1);
    rect->top = std::min(rect->top, height - 1);
    rect->width = std::min(rect->width, width - 1 - rect->left);
    rect->height = std::min(rect->height, height - 1 - rect->top);
}

void APSAICompositionNode::drawMultiObjInfo(CompositionMultiObject* objects, void* luma, int width, int height,
                                            int stride, unsigned int format) {
    if (objects == nullptr || luma == nullptr) {
        DIZ_LOGE(ALGO_AI_COMPOSITION, "input param is NULL");
        return;
    }
    if (!eightBit(format) && !sixteenBit(format)) return;
    const CompositionPlane plane{static_cast<uint8_t*>(luma), width, height, stride, sixteenBit(format)};
    int v = 0;
    const int count = std::min<int>(objects->count, CompositionMultiObject::kMaxObjects);
    for (int i = 0; i < count; ++i) {
        ROIData& o = objects->objects[i];
        RoiCorrecction(&o.rect, unsigned(std::max(width, 0)), unsigned(std::max(height, 0)));
        v = frameLuma(o.type, v);
        drawObjectFrame(plane, o.rect, v);
    }
}

void APSAICompositionNode::drawSingleObjInfo(AlgoPreviewProcessData* data, ROIData& object) {
    if (data == nullptr || data->inputImages.empty()) {
        DIZ_LOGE(ALGO_AI_COMPOSITION, "input param is NULL");
        return;
    }
    NodeBufferLock lock(data->inputImages[0].imageBuffer, 0x33);
    // A lock without a plane address is not drawn into.
    if (!lock.ok()) return;
    const DizBufferPlanes& p = lock.planes();
    if (!eightBit(p.format) && !sixteenBit(p.format)) return;
    RoiCorrecction(&object.rect, p.width, p.height);
    const CompositionPlane plane{static_cast<uint8_t*>(p.planes[0].data), p.width, p.height, p.planes[0].rowStride,
                                 sixteenBit(p.format)};
    drawObjectFrame(plane, object.rect, frameLuma(object.type, 0));
}

void APSAICompositionNode::drawRect(AlgoPreviewProcessData* data, RectCoordinate_t rect, int thickness,
                                    const int* colour) {
    if (data == nullptr || colour == nullptr || data->inputImages.empty()) {
        DIZ_LOGE(ALGO_AI_COMPOSITION, "input param is NULL");
        return;
    }
    NodeBufferLock lock(data->inputImages[0].imageBuffer, 0x33);
    if (!lock.ok()) return;
    const DizBufferPlanes& p = lock.planes();
    const int64_t right = int64_t(rect.left) + rect.width;
    const int64_t bottom = int64_t(rect.top) + rect.height;
    if (int32_t(rect.left) < 0 || int32_t(rect.top) < 0 || right > p.width || bottom > p.height) {
        DIZ_LOGE(ALGO_AI_COMPOSITION, "rect (%u, %u, %u, %u) out of image! width = %u, height = %u", rect.left,
                 rect.top, uint32_t(right), uint32_t(bottom), p.width, p.height);
        return;
    }
    if (!eightBit(p.format) && !sixteenBit(p.format)) return;
    const bool wide = sixteenBit(p.format);
    const int64_t stride = p.planes[0].rowStride;
    const CompositionPlane luma{static_cast<uint8_t*>(p.planes[0].data), p.width, p.height, stride, wide, false};
    const CompositionPlane chroma{static_cast<uint8_t*>(p.planes[1].data), p.width, (int64_t(p.height) + 1) / 2,
                                  stride, wide, false};
    const int64_t x0 = rect.left & ~3u, x1 = right & ~int64_t(3);
    const int64_t y0 = rect.top & ~3u, y1 = bottom & ~int64_t(3);
    for (int64_t y = y0; y < y1; y += 2) {
        for (int64_t x = x0; x < x1; x += 2) {
            if (!(x < x0 + thickness || y < y0 + thickness || y > y1 - thickness || x > x1 - thickness)) continue;
            luma.put(x, y, colour[0]);
            luma.put(x + 1, y, colour[0]);
            luma.put(x, y + 1, colour[0]);
            luma.put(x + 1, y + 1, colour[0]);
            if (chroma.base != nullptr) {
                chroma.put(x, y / 2, colour[1]);
                chroma.put(x + 1, y / 2, colour[2]);
            }
        }
    }
}

}  // namespace android
