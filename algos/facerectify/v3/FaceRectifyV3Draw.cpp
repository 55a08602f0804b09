// Face rectify, staged generation: face boxes drawn into an image for the face-detector debug.
#include <sstream>
#include <vector>

#include "DIZInterfaceLog.h"
#include "facerectify/v3/FaceRectifyV3Util.h"

namespace android {
namespace fdcv3 {

void drawFaceRect(const std::string& boxes, Image& image, bool scale) {
    std::istringstream in(boxes);
    std::vector<int> n;
    int v = 0;
    while (in >> v) {
        DIZ_LOGD(ALGO_RECTIFY, "num: %d", v);
        n.push_back(v);
    }
    DIZ_LOGI(ALGO_RECTIFY, "imagewidth: %d, imageHeight: %d", image.imageWidth, image.imageHeight);
    const float wide = image.format == 9 || image.format == 10 ? 2.0f : 1.0f;
    const float fx = scale ? wide * static_cast<float>(image.imageWidth) / 1280.0f : 1.0f;
    const float fy = scale ? static_cast<float>(image.imageHeight) / 960.0f : 1.0f;
    uint8_t* y = image.planes[0].data;
    uint8_t* uv = image.planes[1].data;
    const auto stride = static_cast<uint32_t>(image.planes[0].stride);
    const auto uvStride = static_cast<uint32_t>(image.planes[1].stride);
    const auto scanline = static_cast<uint32_t>(image.planes[0].scanline);
    for (size_t i = 0; i + 3 < n.size(); i += 4) {
        const auto x0 = static_cast<uint32_t>(fx * static_cast<float>(n[i]));
        const auto y0 = static_cast<uint32_t>(fy * static_cast<float>(n[i + 1]));
        const auto x1 = static_cast<uint32_t>(fx * static_cast<float>(n[i] + n[i + 2]));
        const auto y1 = static_cast<uint32_t>(fy * static_cast<float>(n[i + 1] + n[i + 3]));
        // Negative numbers name no box (their products would not convert).
        if (x1 > stride || y1 > scanline || n[i] < 0 || n[i + 1] < 0 || n[i + 2] < 0 || n[i + 3] < 0) {
            DIZ_LOGE(ALGO_RECTIFY,
                     "rect out of image! rect.top = %u, rect.bottom = %u, rect.left = %u, rect.right = %u, stride = %u, "
                     "scanline = %u",
                     y0, y1, x0, x1, stride, scanline);
            continue;
        }
        DIZ_LOGI(ALGO_RECTIFY, "rect.top = %u, rect.bottom = %u, rect.left = %u, rect.right = %u", y0, y1, x0, x1);
        if (y == nullptr || uv == nullptr) {
            DIZ_LOGE(ALGO_RECTIFY, "pBufferY or pBufferUV is null!");
            return;
        }
        const uint32_t X0 = x0 & ~3u, Y0 = y0 & ~3u, X1 = x1 & ~3u, Y1 = y1 & ~3u;
        for (uint32_t r = Y0; r < Y1; r += 2)
            for (uint32_t c = X0; c < X1; c += 2) {
                if (!(c - X0 < 8 || r - Y0 < 8 || c + 8 > X1 || r + 8 > Y1)) continue;
                for (uint32_t dy = 0; dy < 2; ++dy) {
                    y[(r + dy) * stride + c] = 255;
                    y[(r + dy) * stride + c + 1] = 255;
                }
                uv[(r / 2) * uvStride + c] = 0;
                uv[(r / 2) * uvStride + c + 1] = 0;
            }
    }
}

}  // namespace fdcv3
}  // namespace android
