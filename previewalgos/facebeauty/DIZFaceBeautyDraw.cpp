// Lip colour of the preview face beauty node's faces and its debug overlays.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "DIZFaceBeautyNode.h"
#include "DIZInterfaceLog.h"
#include "facebeauty/v0/Utils/FbDebugHelpers.h"

namespace android {

namespace {

// Measures the lip colour of up to four faces and draws debugging aids into the frame.
// calcuLipColor samples ten midpoints between pairs of lip landmarks, averages their YUV values,
// converts the mean to RGB and then to HSV, and stores it in the frame's metadata record.
// printDebugInfo later prints the first face's value from that record together with the scene
// data, so it shows whatever was stored before the call. The drawing functions write straight into
// the luma and chroma planes, which must therefore be mapped for writing.
struct LipPair {
    int a;
    int b;
};
// Each pair stands for one sample, the midpoint of its two landmarks. The first five share
// landmark 98 and the last five share 102.
constexpr LipPair kLipPairs[10] = {{85, 98}, {86, 98}, {87, 98}, {88, 98}, {89, 98},
                                   {91, 102}, {92, 102}, {93, 102}, {94, 102}, {95, 102}};

}  // namespace

// Expects landmarks already in preview pixels, since they are clamped to imageWidth and
// imageHeight. Missing planes or an empty image give 0 and leave lipHSV as it was.
int calcuLipColor(DizBufferPlanes& planes, pre_face_beauty_meta_t* meta, bool drawPoints) {
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_PREFACEBEAUTY, "input param is NULL!");
        return -22;
    }
    DIZ_LOGD(ALGO_PREFACEBEAUTY, "E");
    auto* luma = static_cast<uint8_t*>(planes.planes[0].data);
    auto* chroma = static_cast<uint8_t*>(planes.planes[1].data);
    const int stride = int(planes.planes[0].rowStride);
    const int width = meta->imageWidth;
    const int height = meta->imageHeight;
    if (luma == nullptr || chroma == nullptr || width < 1 || height < 1) return 0;
    // Format 35 is read as U before V in each chroma pair, every other format as V before U.
    const bool uFirst = planes.format == 35;
    // Compared as unsigned, so a huge count is cut to 4 instead of turning negative.
    const int faces = int(std::min<uint32_t>(meta->faceROI.ROICount, 4));
    for (int i = 0; i < faces; ++i) {
        const PlatformFaceROIInfo::Landmarks& lm = meta->faceROI.landmarks[i];
        // Clamped as floats first: host coordinates may be NaN or beyond the int range.
        auto inside = [](float v, int last) { return !(v > 0.0f) ? 0 : v >= float(last) ? last : int(v); };
        auto clampedX = [&](int k) { return inside(lm.x[k], width - 1); };
        auto clampedY = [&](int k) { return inside(lm.y[k], height - 1); };
        int sumY = 0, sumU = 0, sumV = 0;
        DIZDrawPoint samples[10];
        for (int s = 0; s < 10; ++s) {
            const LipPair& p = kLipPairs[s];
            // Both ends are clamped, so the midpoint lies inside the image too; 100 and 105 give
            // 102.
            const int x = int((double(clampedX(p.a)) + double(clampedX(p.b))) * 0.5);
            const int y = int((double(clampedY(p.a)) + double(clampedY(p.b))) * 0.5);
            samples[s] = {x, y};
            sumY += luma[size_t(x) + size_t(y) * size_t(stride)];
            // One chroma pair serves a 2x2 block of pixels. Clearing the lowest bit of x lands on
            // the first byte of a pair: pixel (101, 51) reads bytes 100 and 101 of chroma row 25.
            const uint8_t* pair = chroma + size_t(x & ~1) + size_t(y / 2) * size_t(stride);
            sumU += uFirst ? pair[0] : pair[1];
            sumV += uFirst ? pair[1] : pair[0];
        }
        const int Y = sumY / 10, U = sumU / 10, V = sumV / 10;
        DIZ_LOGD(ALGO_PREFACEBEAUTY, "LIP_YUV[%d] Y: %d, U: %d, V: %d", i, Y, U, V);
        // Worked through with Y 120, U 110, V 160: R is 163, G 103 and B 88, each cut to an
        // integer.
        const int R = int(Y + 1.370705 * (V - 128));
        const int G = int(Y - 0.698001 * (V - 128) - 0.337633 * (U - 128));
        const int B = int(Y + 1.732446 * (U - 128));
        DIZ_LOGD(ALGO_PREFACEBEAUTY, "LIP_RGB[%d] R: %d, G: %d, B: %d", i, R, G, B);
        const int mx = std::max({R, G, B});
        const int mn = std::min({R, G, B});
        const int delta = mx - mn;
        // Grey has no hue, so it stays 0 and the division by delta is skipped.
        int hue = 0;
        if (delta != 0) {
            double h;
            // Once red is ruled out as the largest, comparing G with B is enough to find the
            // largest. For 163, 103, 88 the red branch gives 60 * 15 / 75, just under 12 because
            // of the small addend, and is stored as 11; saturation becomes 46 and value 63.
            if (R >= G && R >= B)
                h = 60.0 * (G - B) / (delta + 0.00001);
            else if (G > B)
                h = 120.0 + 60.0 * (B - R) / (delta + 0.00001);
            else
                h = 240.0 + 60.0 * (R - G) / (delta + 0.00001);
            hue = int(h);
            // The red branch goes negative when B exceeds G; -10 wraps to 350.
            if (hue < 0) hue = int(hue + 360);
        }
        meta->lipHSV[i][0] = hue;
        meta->lipHSV[i][1] = int(delta * 100 / (mx + 0.00001));
        meta->lipHSV[i][2] = int(mx * 100 / 255);
        DIZ_LOGD(ALGO_PREFACEBEAUTY, "LIP_HSV[%d] H: %d, S: %d, V: %d", i, meta->lipHSV[i][0], meta->lipHSV[i][1],
                 meta->lipHSV[i][2]);
        // Drawn after this face has been sampled, so its own markers cannot colour its
        // measurement.
        if (drawPoints) {
            const int scanline = int(planes.planes[0].scanline);
            static const uint8_t kSample[3] = {128, 0, 0};
            static const uint8_t kLandmark[3] = {255, 128, 128};
            for (const DIZDrawPoint& p : samples) drawPoint(luma, chroma, p, stride, scanline, kSample);
            for (const LipPair& p : kLipPairs) {
                drawPoint(luma, chroma, {clampedX(p.a), clampedY(p.a)}, stride, scanline, kLandmark);
                drawPoint(luma, chroma, {clampedX(p.b), clampedY(p.b)}, stride, scanline, kLandmark);
            }
        }
    }
    DIZ_LOGD(ALGO_PREFACEBEAUTY, "X");
    return 0;
}

// Fills a square around the point in 2x2 blocks, each with one chroma pair. A square that would
// touch the outside is dropped whole, not clipped. The extra 1 in the limits covers the second row
// and column of the last block.
void drawPointFfd296(DizBufferPlanes& planes, DIZDrawPoint point, int size, const uint8_t colour[3]) {
    auto* luma = static_cast<uint8_t*>(planes.planes[0].data);
    auto* chroma = static_cast<uint8_t*>(planes.planes[1].data);
    const int stride = int(planes.planes[0].rowStride);
    const int scanline = int(planes.planes[0].scanline);
    // 64-bit arithmetic keeps the limit tests free of overflow for extreme coordinates.
    const int64_t half = size / 2;
    const int64_t x = point.x, y = point.y;
    if (x - half < 0 || y - half < 0 || y + half + 1 >= scanline || x + half + 1 >= stride) {
        DIZ_LOGI(ALGO_PREFACEBEAUTY, "point out of image!");
        DIZ_LOGI(ALGO_PREFACEBEAUTY, "point.y = %d, point.x = %d, stride = %d, scanline = %d", point.y, point.x, stride,
                 scanline);
        return;
    }
    if (luma == nullptr || chroma == nullptr) return;
    const int chromaRows = int(planes.planes[1].scanline);
    // Starting at a multiple of 4 and stepping by 2 keeps row and column even, as the chroma
    // addressing needs. With size 4 at (100, 50), rows 48 to 52 and columns 96 to 102 are visited.
    for (int64_t row = (y - half) / 4 * 4; row <= y + half; row += 2)
        for (int64_t col = (x - half) / 4 * 4; col <= x + half; col += 2) {
            uint8_t* y0 = luma + size_t(row) * size_t(stride) + size_t(col);
            y0[0] = y0[1] = y0[stride] = y0[stride + 1] = colour[0];
            // The chroma plane may have fewer rows than half the luma scanline; such blocks get
            // luma only.
            if (row / 2 >= chromaRows) continue;
            uint8_t* pair = chroma + size_t(row / 2) * size_t(stride) + size_t(col);
            pair[0] = colour[1];
            pair[1] = colour[2];
        }
}

int printDebugInfo(DizBufferPlanes& planes, const pre_face_beauty_meta_t* meta) {
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_PREFACEBEAUTY, "input param is NULL!");
        return -22;
    }
    auto* luma = static_cast<uint8_t*>(planes.planes[0].data);
    if (luma == nullptr) return 0;
    const int stride = int(planes.planes[0].rowStride);
    const int scanline = int(planes.planes[0].scanline);
    char text[5][96];
    std::snprintf(text[0], sizeof(text[0]), "iso: %d", meta->iso);
    std::snprintf(text[1], sizeof(text[1]), "colorTemperature: %d", meta->colorTemperature);
    std::snprintf(text[2], sizeof(text[2]), "faceLumaRatio: %.2f", double(meta->faceLumaRatio));
    std::snprintf(text[3], sizeof(text[3]), "faceLuma: %d", int(meta->faceLuma));
    std::snprintf(text[4], sizeof(text[4]), "lip_HSV: [%d, %d, %d]", meta->lipHSV[0][0], meta->lipHSV[0][1],
                  meta->lipHSV[0][2]);
    // Lines are spaced by a fiftieth of the height: a scanline of 1080 puts them at rows 21, 42,
    // 63, 84 and 105, starting at nine tenths of the stride.
    for (int k = 1; k <= 5; ++k)
        printStringMirror_Fb(text[k - 1], 0, 255, luma, int32_t(stride * 0.9), k * (scanline / 50), stride, scanline);
    return 0;
}

}  // namespace android
