// The host's rectangle fitting and value-text joining.
#include "DIZRectUtils.h"

#include <algorithm>

#include "DIZCodecs.h"

namespace android {

std::string convertVector2String(const std::vector<std::string>& values) {
    std::string joined;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i != 0) joined += ',';
        joined += values[i];
    }
    return joined;
}

// Shrinks the rectangle to the border first, then shifts it back inside. An empty rectangle or
// border returns false and changes nothing.
bool DIZUtils::adjustRectByBorder(RectCoordinate_t* rect, int width, int height) {
    if (rect == nullptr || width <= 0 || height <= 0 || rect->width == 0 || rect->height == 0) return false;
    const uint32_t w = uint32_t(width);
    const uint32_t h = uint32_t(height);
    rect->width = std::min(rect->width, w);
    rect->height = std::min(rect->height, h);
    // The width is already at most w, so the subtraction can't wrap. With w 100, left 90 and width
    // 30, left becomes 70.
    rect->left = std::min(rect->left, w - rect->width);
    rect->top = std::min(rect->top, h - rect->height);
    return true;
}

}  // namespace android
