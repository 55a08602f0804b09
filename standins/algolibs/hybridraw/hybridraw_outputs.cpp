// Second-version outputs of the stand-in hybrid raw library's fusion, beside the P010: the linear
// mask (each pixel the mean of one merged Bayer cell), the face mask (255 inside the base frame's
// faces), the motion crop (the base frame's crop region, or the four values of the control key
// "motion_crop"), the shifted faces (the base frame's, with a count the control key
// "shift_face_num" may replace) and, for a professional capture, the merged mosaic of the crop.
// The mosaic's size and orientation are journalled. getParameters reports "dng_baseline_exposure"
// and "aigc_flag" of the control file.
#include <algorithm>
#include <cstring>
#include <vector>

#include "hybridraw_fusion.h"
#include "standin_rt.h"

namespace {

constexpr size_t kMetaPtrs = 32;    // record: per-frame record pointers
constexpr size_t kBaseIndex = 16;   // record: base frame index
constexpr size_t kFaceMask = 296;   // record: face-mask image
constexpr size_t kFaces = 196;      // per-frame record: five rectangles, rotation, count
constexpr size_t kFaceCount = 280;
constexpr size_t kCrop = 284;       // per-frame record: crop region
constexpr size_t kBlack = 300;      // per-frame record: black levels
constexpr size_t kRedGain = 116;    // per-frame record: red and blue gains
constexpr size_t kPattern = 64;     // per-frame record: Bayer pattern type
constexpr size_t kOutFusion = 8;    // output record: fusion image, gray image, motion crop, faces
constexpr size_t kOutGray = 16;
constexpr size_t kOutMotion = 24;
constexpr size_t kOutFaces = 40;
constexpr size_t kOutFaceNum = 124;

using hybridraw_standin::readAt;
using hybridraw_standin::writeAt;

int cellMean(const std::vector<int>& mean, int w, int h, int x, int y) {
    const int cx = std::min(std::max(0, x & ~1), w - 2), cy = std::min(std::max(0, y & ~1), h - 2);
    const size_t i = static_cast<size_t>(cy) * w + cx;
    return (mean[i] + mean[i + 1] + mean[i + w] + mean[i + w + 1]) / 4;
}

void writeGray(const std::vector<int>& mean, int w, int h, Image* gray) {
    StandinAlgoPlane& p = gray->planes[0];
    if (p.data == nullptr || p.stride < 2 * p.width) return;
    for (int y = 0; y < p.height; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(p.data + static_cast<size_t>(y) * p.stride);
        for (int x = 0; x < p.width; ++x) row[x] = static_cast<uint16_t>(cellMean(mean, w, h, 2 * x, 2 * y));
    }
}

void writeFaceMask(const void* base, int w, int h, Image* mask) {
    StandinAlgoPlane& p = mask->planes[0];
    if (p.data == nullptr || p.width <= 0 || p.height <= 0 || w <= 0 || h <= 0) return;
    for (int y = 0; y < p.height; ++y) std::memset(p.data + static_cast<size_t>(y) * p.stride, 0, p.width);
    const int count = std::min(5, std::max(0, readAt<int32_t>(base, kFaceCount)));
    for (int f = 0; f < count; ++f) {
        int32_t r[4];
        std::memcpy(r, static_cast<const uint8_t*>(base) + kFaces + 16 * f, sizeof(r));
        // Frame coordinates onto the mask, in 64 bits.
        const int l = static_cast<int>(std::max<int64_t>(0, int64_t{r[0]} * p.width / w));
        const int t = static_cast<int>(std::max<int64_t>(0, int64_t{r[1]} * p.height / h));
        const int rr = static_cast<int>(std::min<int64_t>(p.width, int64_t{r[2]} * p.width / w));
        const int b = static_cast<int>(std::min<int64_t>(p.height, int64_t{r[3]} * p.height / h));
        for (int y = t; y < b; ++y)
            for (int x = l; x < rr; ++x) p.data[static_cast<size_t>(y) * p.stride + x] = 255;
    }
}

}  // namespace

namespace hybridraw_standin {

void writeMosaic(const std::vector<int>& mean, int w, int h, const int32_t crop[4], Image* mosaic) {
    StandinAlgoPlane& p = mosaic->planes[0];
    if (p.data == nullptr || p.stride < 2 * p.width) return;
    const int x0 = std::max(0, crop[0]) & ~1, y0 = std::max(0, crop[1]) & ~1;
    for (int y = 0; y < p.height; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(p.data + static_cast<size_t>(y) * p.stride);
        const int sy = std::min(h - 1, y0 + y);
        for (int x = 0; x < p.width; ++x) row[x] = static_cast<uint16_t>(mean[static_cast<size_t>(sy) * w + std::min(w - 1, x0 + x)]);
    }
}


const void* baseFrameRecord(const void* record, int frames) {
    if (record == nullptr || frames <= 0) return nullptr;
    int base = readAt<int32_t>(record, kBaseIndex);
    if (base < 0 || base >= frames) base = 0;
    return readAt<const void*>(record, kMetaPtrs + sizeof(void*) * static_cast<size_t>(std::min(base, 19)));
}

float baseBlack(const void* base) { return base != nullptr ? readAt<float>(base, kBlack) : 0.0f; }

int basePattern(const void* base) { return base != nullptr ? readAt<int32_t>(base, kPattern) : 0; }

void baseGains(const void* base, float* red, float* blue) {
    *red = base != nullptr ? readAt<float>(base, kRedGain) : 0.0f;
    *blue = base != nullptr ? readAt<float>(base, kRedGain + 4) : 0.0f;
}

void writeOutputsV2(standin_lib* lib, const void* record, void* out, const std::vector<int>& mean, int w, int h,
                    int frames) {
    if (out == nullptr || w < 2 || h < 2) return;
    const void* base = baseFrameRecord(record, frames);
    int32_t crop[4] = {};
    if (base != nullptr) std::memcpy(crop, static_cast<const uint8_t*>(base) + kCrop, sizeof(crop));
    if (standin_control_array_len(lib, "motion_crop") == 4) {
        for (int k = 0; k < 4; ++k)
            crop[k] = static_cast<int32_t>(standin_control_item_double(lib, "motion_crop", k, nullptr, 0));
    }
    writeAt(out, kOutMotion, crop);
    int faces = base != nullptr ? std::min(5, std::max(0, readAt<int32_t>(base, kFaceCount))) : 0;
    if (base != nullptr) std::memcpy(static_cast<uint8_t*>(out) + kOutFaces, static_cast<const uint8_t*>(base) + kFaces, 80);
    writeAt<int32_t>(out, kOutFaceNum, static_cast<int32_t>(standin_control_int(lib, "shift_face_num", faces)));
    if (auto* gray = readAt<Image*>(out, kOutGray)) writeGray(mean, w, h, gray);
    if (auto* mask = readAt<Image*>(record, kFaceMask); mask != nullptr && base != nullptr) writeFaceMask(base, w, h, mask);
    if (readAt<uint8_t>(out, 0) != 0) {
        if (auto* mosaic = readAt<Image*>(out, kOutFusion)) {
            writeMosaic(mean, w, h, crop, mosaic);
            standin_journal(lib, "mosaic %dx%d orientation=%d", mosaic->imageWidth, mosaic->imageHeight,
                            static_cast<int>(mosaic->orientation));
        }
    }
    standin_journal(lib, "outputs gray=%s mask=%s mosaic=%s faces=%d", readAt<Image*>(out, kOutGray) ? "yes" : "no",
                    readAt<Image*>(record, kFaceMask) ? "yes" : "no",
                    readAt<uint8_t>(out, 0) != 0 && readAt<Image*>(out, kOutFusion) ? "yes" : "no", faces);
}

}  // namespace hybridraw_standin

int behave_getParameters(void* h, void* params) {
    (void)h;
    if (params == nullptr) return STANDIN_ALGO_BAD_PARAM;
    standin_lib* lib = standin_self();
    const float dng = static_cast<float>(standin_control_double(lib, "dng_baseline_exposure", 0.0));
    const int32_t aigc = static_cast<int32_t>(standin_control_int(lib, "aigc_flag", 0));
    std::memcpy(params, &dng, sizeof(dng));
    std::memcpy(static_cast<uint8_t*>(params) + 4, &aigc, sizeof(aigc));
    standin_journal(lib, "getParameters dng=%.6f aigc=%d", static_cast<double>(dng), aigc);
    return static_cast<int>(standin_control_int(lib, "get_parameters_status", 0));
}
