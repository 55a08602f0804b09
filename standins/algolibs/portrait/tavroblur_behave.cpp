// Behaviour of the capture blur stand-in: the segmentation journals what it was handed; the render
// blurs the luma outside the subject in place (the rectangle of face 0, else the centre half of
// the frame), with a journal line of the subject and the effect group.
#include <cstdint>
#include <cstring>

#include "standin_gray_blur.h"
#include "standin_rt.h"
#include "standin_tavroblur.h"

namespace {

constexpr int kBadParam = -2;

struct Subject {
    int left, top, right, bottom;
};

Subject subjectOf(int width, int height, int faces, const int* left, const int* top, const int* w, const int* h) {
    if (faces > 0 && left != nullptr && top != nullptr && w != nullptr && h != nullptr)
        return {left[0], top[0], left[0] + w[0], top[0] + h[0]};
    return {width / 4, height / 4, 3 * width / 4, 3 * height / 4};
}

void journalCall(const char* what, int format, int width, int height, int stride, int scanline, int rotation, int faces,
                 const Subject& s, const void* effect, int iso, int lux) {
    int32_t mode = 0;
    float light = 0.0f, blur = 0.0f;
    if (effect != nullptr) {
        std::memcpy(&mode, effect, 4);
        std::memcpy(&light, static_cast<const uint8_t*>(effect) + 4, 4);
        std::memcpy(&blur, static_cast<const uint8_t*>(effect) + 8, 4);
    }
    standin_journal(standin_self(),
                    "%s format=%d size=%dx%d stride=%d scanline=%d rotation=%d faces=%d subject=%d,%d,%d,%d "
                    "mode=%d light=%g blur=%g iso=%d lux=%d",
                    what, format, width, height, stride, scanline, rotation, faces, s.left, s.top, s.right, s.bottom,
                    mode, static_cast<double>(light), static_cast<double>(blur), iso, lux);
}

}  // namespace

int behave_captureSegment(void* handle, unsigned char* image, int format, int width, int height, int stride,
                          int scanline, int rotation, int faces, int* left, int* top, int* faceWidth, int* faceHeight,
                          int* yaw, const void* effect, int iso, int lux) {
    (void)handle;
    (void)yaw;
    if (image == nullptr || width <= 0 || height <= 0 || stride < width || scanline < height) return kBadParam;
    journalCall("segment", format, width, height, stride, scanline, rotation, faces,
                subjectOf(width, height, faces, left, top, faceWidth, faceHeight), effect, iso, lux);
    return 0;
}

int behave_captureDvArido(void* handle, unsigned char* image, int format, int width, int height, int stride,
                          int scanline, int rotation, int faces, int* left, int* top, int* faceWidth, int* faceHeight,
                          int* yaw, const void* effect, int iso, int lux) {
    (void)handle;
    (void)yaw;
    if (image == nullptr || width <= 0 || height <= 0 || stride < width || scanline < height) return kBadParam;
    const Subject s = subjectOf(width, height, faces, left, top, faceWidth, faceHeight);
    journalCall("render", format, width, height, stride, scanline, rotation, faces, s, effect, iso, lux);
    standin_portrait::blurGray(image, stride, image, stride, width, height, [&s](int x, int y) {
        return x >= s.left && x < s.right && y >= s.top && y < s.bottom;
    });
    return 0;
}
