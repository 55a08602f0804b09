// Picture conversion and the tap and rectangle rules of the auto composition worker.
#include "DIZAutoCompositionGeometry.h"

#include <algorithm>
#include <cmath>

#include "DIZCodecs.h"
#include "DIZInterfaceLog.h"

namespace android {

namespace {

uint8_t clampByte(int v) { return uint8_t(std::clamp(v, 0, 255)); }

}  // namespace

void nv12ToRgbAndRotate(unsigned width, unsigned height, const unsigned char* nv12, int orientation, int* outWidth,
                        int* outHeight, unsigned char* rgb) {
    DIZ_LOGD(ALGO_AUTO_COMPOSITION, "deviceOrientation %d ", orientation);
    // Only the quarter turns set the output size here; for other orientations the caller's values
    // must already be width and height, because the row stride below comes from *outWidth.
    if (orientation == 0 || orientation == 180) {
        *outWidth = int(height);
        *outHeight = int(width);
    }
    const size_t pictureWidth = size_t(*outWidth);
    const unsigned char* chroma = nv12 + size_t(width) * height;
    for (unsigned row = 0; row < height; ++row) {
        for (unsigned col = 0; col < width; ++col) {
            const int y = nv12[size_t(row) * width + col];
            // Each 2 x 2 block of pixels shares one U, V pair: row 3, column 5 reads chroma row 1
            // at bytes 4 and 5.
            const unsigned char* uv = chroma + size_t(row / 2) * width + (col & ~1u);
            const int u = int(uv[0]) - 128;
            const int v = int(uv[1]) - 128;
            size_t px = 0;
            size_t py = 0;
            switch (orientation) {
                // Orientation 0 turns the image a quarter clockwise: the first source pixel lands
                // at the right end of the top row. 90 is a half turn, 180 a quarter anticlockwise,
                // and the rest a plain copy.
                case 0: px = height - 1 - row; py = col; break;
                case 90: px = width - 1 - col; py = height - 1 - row; break;
                case 180: px = row; py = width - 1 - col; break;
                default: px = col; py = row; break;
            }
            unsigned char* out = rgb + 3 * (py * pictureWidth + px);
            // The colour factors are scaled by 256, hence the shift. With y = 200 and v = 100 red
            // is 200 + 137 = 337, which clampByte holds at 255 instead of letting it wrap.
            out[0] = clampByte(y + ((351 * v) >> 8));
            out[1] = clampByte(y - ((86 * u + 179 * v) >> 8));
            out[2] = clampByte(y + ((443 * u) >> 8));
        }
    }
}

void convertClickPosition(int orientation, int width, int height, int* x, int* y) {
    // Both inputs are saved first, since the turned cases write *x before *y is computed from the
    // old x.
    const int ax = *x;
    const int ay = *y;
    switch (orientation) {
        case 270: *x = ay; *y = height - ax; break;
        case 180: *x = width - ax; *y = height - ay; break;
        case 90: *x = width - ay; *y = ax; break;
        default: break;
    }
}

// Inverse of convertClickPosition for the same orientation and picture size. For 270 and height
// 400, a box at left 50, top 300, sized 20 x 40, becomes left 60, top 50, sized 40 x 20. The box
// must lie inside the picture, as the subtractions are unsigned.
void convertResultRect(int orientation, int width, int height, RectCoordinate_t* rect) {
    const RectCoordinate_t r = *rect;
    const uint32_t w = uint32_t(width);
    const uint32_t h = uint32_t(height);
    switch (orientation) {
        case 270: *rect = {h - (r.top + r.height), r.left, r.height, r.width}; break;
        case 180: *rect = {w - (r.left + r.width), h - (r.top + r.height), r.width, r.height}; break;
        case 90: *rect = {r.top, w - (r.left + r.width), r.height, r.width}; break;
        default: break;
    }
    DIZ_LOGD(ALGO_AUTO_COMPOSITION, "convert cropBox: left %u, top %u, width %u, height %u, %d", rect->left,
             rect->top, rect->width, rect->height, orientation);
}

bool processCompositionRect(RectCoordinate_t* rect, int width, int height) {
    // Widened to 64 bits so that adding half the size cannot wrap the unsigned coordinate.
    const int64_t cx = int64_t(rect->left) + rect->width / 2;
    const int64_t cy = int64_t(rect->top) + rect->height / 2;
    const int bx = int(double(width) * 0.1);
    const int by = int(double(height) * 0.1);
    // The border itself is accepted: for width 1000 the centre may lie from 100 to 900 inclusive.
    if (cx < bx || cx > width - bx || cy < by || cy > height - by) {
        DIZ_LOGE(ALGO_AUTO_COMPOSITION,
                 "invalid rect: [%u, %u, %u, %u], border: (%d, %d, %d, %d), centerPoint: [%d, %d], rgbImg: [%d, %d]",
                 rect->left, rect->top, rect->width, rect->height, bx, by, width - bx, height - by, int(cx), int(cy),
                 width, height);
        return false;
    }
    // An empty box zooms without bound, so the cap.
    float zoom = rect->width == 0 ? 3.7f : float(width) / float(rect->width);
    // For a picture 1000 wide, a box of 100 asks for zoom 10, is held to 3.7 and becomes 270 wide;
    // a box of 800 asks for 1.25, is raised to 1.5 and becomes 667 wide.
    if (zoom > 3.7f) zoom = 3.7f;
    if (zoom <= 1.5f) zoom = 1.5f;
    const int64_t newW = std::llround(double(float(width) / zoom));
    const int64_t newH = newW * height / width;
    // Half the size difference moves each edge, which keeps the centre. Left 400 and width 100
    // growing to 270 gives 400 - 85 = 315. The arithmetic is signed because the result can be
    // negative.
    const int64_t left = int64_t(rect->left) + (int64_t(rect->width) - newW) / 2;
    const int64_t top = int64_t(rect->top) + (int64_t(rect->height) - newH) / 2;
    // A negative edge moves to 0 with the size kept, so near the left or top the box shifts off
    // its centre.
    rect->left = uint32_t(std::max<int64_t>(0, left));
    rect->top = uint32_t(std::max<int64_t>(0, top));
    rect->width = uint32_t(newW);
    rect->height = uint32_t(newH);
    return DIZUtils::adjustRectByBorder(rect, width, height);
}

void setPixel(unsigned char* image, int width, int height, int channels, int x, int y, const int* colour) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    unsigned char* p = image + (size_t(x) + size_t(y) * size_t(width)) * size_t(channels);
    // Three bytes are written whatever channels is; it only sets the distance between pixels.
    for (int k = 0; k < 3; ++k) p[k] = uint8_t(colour[k]);
}

void drawRect(unsigned char* rgb, AutoCropRect rect, int width, int height, const int* colour) {
    auto put = [&](int64_t x, int64_t y) {
        // Tested in 64 bits before the narrowing to int, which could otherwise turn a far
        // coordinate into one inside the picture.
        if (x >= 0 && y >= 0 && x < width && y < height) setPixel(rgb, width, height, 3, int(x), int(y), colour);
    };
    const int64_t right = int64_t(rect.left) + rect.width - 1;
    const int64_t bottom = int64_t(rect.top) + rect.height - 1;
    // The loop range is clipped to the picture, so a huge box costs no more than one picture
    // height; put then drops a side that lies outside.
    for (int64_t y = std::max<int64_t>(rect.top, 0); y <= std::min<int64_t>(bottom, height - 1); ++y) {
        put(rect.left, y);
        put(right, y);
    }
    for (int64_t x = std::max<int64_t>(rect.left, 0); x <= std::min<int64_t>(right, width - 1); ++x) {
        put(x, rect.top);
        put(x, bottom);
    }
}

}  // namespace android
