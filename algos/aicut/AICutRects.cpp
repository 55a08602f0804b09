#include "aicut/AICutRects.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "dizcommon/DIZRecordRelease.h"

namespace android {

namespace {

void printRects(const std::vector<AutoCropRect>& rects) {
    for (size_t i = 0; i < rects.size(); ++i)
        DIZ_LOGD(ALGO_AI_CUT, "selectResult rectCrop befor sort i :  %d, left: %d, top: %d, width %d, height: %d",
                 int(i), rects[i].left, rects[i].top, rects[i].width, rects[i].height);
}

}  // namespace

bool compare(AutoCropRect a, AutoCropRect b) { return a.width * a.height > b.width * b.height; }

float distance(const AutoCropPoint& a, const AutoCropPoint& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

void selectResult(std::vector<AutoCropRect>& candidates, std::vector<AutoCropRect>& selected) {
    printRects(candidates);
    std::sort(candidates.begin(), candidates.end(), compare);
    printRects(candidates);
    if (candidates.size() < 2) {
        selected = candidates;
        return;
    }
    selected.push_back(candidates[0]);
    for (size_t i = 1; i < candidates.size(); ++i) {
        const AutoCropRect& c = candidates[i];
        const AutoCropRect& l = selected.back();
        auto corner = [](const AutoCropRect& r, bool right, bool bottom) {
            return AutoCropPoint{float(right ? r.left + r.width : r.left), float(bottom ? r.top + r.height : r.top)};
        };
        const float d[4] = {distance(corner(c, false, false), corner(l, false, false)),
                            distance(corner(c, true, false), corner(l, true, false)),
                            distance(corner(c, false, true), corner(l, false, true)),
                            distance(corner(c, true, true), corner(l, true, true))};
        DIZ_LOGI(ALGO_AI_CUT,
                 "selectResult rectCrop i Diff:  %d, leftTopDiff: %f, rightTopDiff: %f, leftBottomDiff %f, "
                 "rightBottomDiff: %f, width % d, height: % d ",
                 int(i), double(d[0]), double(d[1]), double(d[2]), double(d[3]), l.width, l.height);
        const double w = l.width;
        const bool near = l.width >= 1 && std::all_of(d, d + 4, [w](float v) { return double(v) / w < 0.1; });
        if (near) {
            DIZ_LOGI(ALGO_AI_CUT, "selectResult skip : after select:  %d, left: %d, top: %d, width %d, height: %d",
                     int(i), c.left, c.top, c.width, c.height);
            continue;
        }
        selected.push_back(c);
    }
    printRects(selected);
}

void translateRect(std::vector<AutoCropRect>& rects, int baseWidth, int baseHeight, int targetWidth, int targetHeight) {
    DIZ_LOGI(ALGO_AI_CUT, "translateRect baseWidth %d baseHeight %d targetWidth %d targetHeight %d.", baseWidth,
             baseHeight, targetWidth, targetHeight);
    if (baseWidth <= 0 || baseHeight <= 0) return;
    const double sx = double(targetWidth) / baseWidth, sy = double(targetHeight) / baseHeight;
    auto scale = [](uint32_t v, double s) {
        const double r = std::trunc(double(v) * s);
        return r <= 0 ? 0u : r >= double(std::numeric_limits<uint32_t>::max()) ? std::numeric_limits<uint32_t>::max()
                                                                                : uint32_t(r);
    };
    for (AutoCropRect& r : rects) {
        DIZ_LOGI(ALGO_AI_CUT, "translateRect before left %d top %d width %d height %d ", r.left, r.top, r.width, r.height);
        r = {scale(r.left, sx), scale(r.top, sy), scale(r.width, sx), scale(r.height, sy)};
        DIZ_LOGI(ALGO_AI_CUT, "translateRect after left %d top %d width %d height %d ", r.left, r.top, r.width, r.height);
    }
}

void rgbaToRgb(unsigned char* rgba, unsigned char* rgb, int width, int height) {
    const size_t pixels = aicut::bitmapBytes(width, height, 1);
    for (size_t i = 0; i < pixels; ++i) {
        const unsigned a = rgba[4 * i + 3];
        for (int c = 0; c < 3; ++c) rgb[3 * i + c] = uint8_t(rgba[4 * i + c] * a / 255);
    }
}

namespace aicut {

size_t bitmapBytes(int width, int height, int n) {
    if (width <= 0 || height <= 0 || n <= 0) return 0;
    const size_t w = size_t(width), h = size_t(height);
    if (w > std::numeric_limits<size_t>::max() / h / size_t(n)) return 0;
    return w * h * size_t(n);
}

unsigned char* bitmapOf(DIZParamsHolder* params, int width, int height) {
    void* block = dizrec::readAddress(params, "aicutparambmpobj");
    const size_t bytes = bitmapBytes(width, height, 4);
    if (block == nullptr || bytes == 0) return nullptr;
    if (!DIZMemTrace::isAllocated(block, DIZMemTrace::Kind::Native) || DIZMemTrace::allocationSize(block) < bytes) {
        DIZ_LOGE(ALGO_AI_CUT, "aicutparambmpobj %p does not hold a %dx%d bitmap", block, width, height);
        return nullptr;
    }
    return static_cast<unsigned char*>(block);
}

}  // namespace aicut
}  // namespace android
