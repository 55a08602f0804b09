// Staged calls of libTZAlgoCamHybridRaw.so. The parameter setter takes the 272-byte record:
// kind 3 writes the library's worker thread ids (control "core_threads", default 3, ids
// 7001, 7002, ...) into the int32[32] the record points to; kind 1 (work faster) is journalled.
// Every record is journalled byte for byte.
//
// Raw align (process type 4): the hand-off tables the output record names get the scripted shift
// (controls "shift_x", default 3, and "shift_y", default 1) in the flows, a ramp of the column in
// the depth table and the left half set in the motion mask; each table's used size is its
// allocated size. Control "fail_align" answers its status; control "align_motion_crop" (four
// numbers) is the motion crop rectangle it returns (left as given without it). Staged fusion
// outputs: writeOutputsV3.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "hybridraw_fusion.h"
#include "standin_algobase.h"
#include "standin_rt.h"

namespace {

constexpr size_t kSetParamBytes = 272;
constexpr int kCoreThreads = 32;

std::string hex(const void* bytes, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    const auto* p = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < size; ++i) {
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}

}  // namespace

namespace {

// Output record offsets of the staged version.
constexpr size_t kGrayImage = 16;
constexpr size_t kRect = 24;
constexpr size_t kFaces = 40;
constexpr size_t kFaceNum = 124;
constexpr size_t kSunset = 168;
constexpr size_t kHandOff = 176;
constexpr size_t kSkinFlag = 824;
constexpr size_t kSkinImage = 832;
constexpr size_t kCoeff = 840;
constexpr size_t kCaseId = 868;
constexpr size_t kFrontZoom = 872;

using hybridraw_standin::readAt;
using hybridraw_standin::writeAt;

// A table record (RemapTableInfo or its motion form): every element of bytes filled by fn(x, y).
template <class Fn>
void fillTable(void* info, int bytes, Fn fn) {
    if (info == nullptr) return;
    auto* table = readAt<uint8_t*>(info, 8);
    const int w = readAt<int32_t>(info, 20), h = readAt<int32_t>(info, 24);
    if (table == nullptr || w < 1 || h < 1) return;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int64_t v = fn(x, y);
            std::memcpy(table + (static_cast<size_t>(y) * w + x) * bytes, &v, static_cast<size_t>(bytes));
        }
    }
    writeAt<int32_t>(info, 28, w);
    writeAt<int32_t>(info, 32, h);
}

}  // namespace

namespace hybridraw_standin {

int alignV3(standin_lib* lib, InputImage* in, void* record, void* out) {
    const int shiftX = static_cast<int>(standin_control_int(lib, "shift_x", 3));
    const int shiftY = static_cast<int>(standin_control_int(lib, "shift_y", 1));
    standin_journal(lib, "align frames=%u shift=%d,%d", in->imageNum, shiftX, shiftY);
    const int status = static_cast<int>(standin_control_int(lib, "fail_align", 0));
    if (status != 0 || out == nullptr || record == nullptr) return status;
    if (standin_control_array_len(lib, "align_motion_crop") == 4) {
        for (int k = 0; k < 4; ++k)
            writeAt<int32_t>(out, kRect + 4 * static_cast<size_t>(k),
                             static_cast<int32_t>(standin_control_item_double(lib, "align_motion_crop", k, nullptr, 0)));
    }
    fillTable(readAt<void*>(out, kHandOff + 16), 8, [](int x, int) { return x; });
    fillTable(readAt<void*>(out, kHandOff + 24), 1, [](int x, int) { return x % 2 == 0 ? 255 : 0; });
    fillTable(readAt<void*>(out, kHandOff + 32), 1, [](int, int) { return 1; });
    for (size_t f = 0; f < 4; ++f)
        fillTable(readAt<void*>(out, kHandOff + 80 + 8 * f), 4, [f, shiftX, shiftY](int, int) {
            return f % 2 == 0 ? shiftX : shiftY;
        });
    // The darker frames (1 and, when asked, 2) warped by the shift into the half-size images.
    for (size_t k = 0; k < 2; ++k) {
        void* info = readAt<void*>(out, kHandOff + 48 + 8 * k);
        const int frame = static_cast<int>(k) + 1;
        if (info == nullptr || frame >= static_cast<int>(in->imageNum)) continue;
        auto* image = reinterpret_cast<Image*>(static_cast<uint8_t*>(info) + 32);
        const StandinAlgoPlane& src = in->image[frame].planes[0];
        StandinAlgoPlane& dst = image->planes[0];
        for (int y = 0; dst.data != nullptr && src.data != nullptr && y < dst.height; ++y) {
            for (int x = 0; x < dst.width && x < dst.stride; ++x) {
                const int sx = std::min(src.width - 1, std::max(0, 2 * x + shiftX));
                const int sy = std::min(src.height - 1, std::max(0, 2 * y + shiftY));
                const auto* row = reinterpret_cast<const uint16_t*>(src.data + static_cast<size_t>(sy) * src.stride);
                dst.data[static_cast<size_t>(y) * dst.stride + x] = static_cast<uint8_t>(std::min(255, row[sx] >> 2));
            }
        }
        static_cast<uint8_t*>(info)[0] = 1;
        writeAt<int32_t>(info, 4, frame);
        writeAt<float>(info, 28, 1.0f);
    }
    return 0;
}

int sharpenV3(standin_lib* lib, InputImage* in, Image* out) {
    if (in == nullptr || in->image == nullptr || in->imageNum < 1 || out == nullptr) return STANDIN_ALGO_BAD_PARAM;
    const Image& src = in->image[0];
    standin_journal(lib, "sharpen %dx%d", src.imageWidth, src.imageHeight);
    const bool eightBit = bytesPerSample(src) == 1;
    for (int p = 0; p < 2; ++p) {
        const StandinAlgoPlane& s = src.planes[p];
        StandinAlgoPlane& d = out->planes[p];
        if (s.data == nullptr || d.data == nullptr) continue;
        const int rows = std::min(s.height, d.height);
        const int bytes = std::min(s.stride, d.stride);
        for (int y = 0; y < rows; ++y) {
            const uint8_t* row = s.data + static_cast<size_t>(y) * s.stride;
            uint8_t* o = d.data + static_cast<size_t>(y) * d.stride;
            for (int x = 0; x < bytes; ++x) {
                if (p != 0 || !eightBit || x >= s.width) {
                    o[x] = row[x];
                    continue;
                }
                int sum = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    const int yy = std::min(s.height - 1, std::max(0, y + dy));
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int xx = std::min(s.width - 1, std::max(0, x + dx));
                        sum += s.data[static_cast<size_t>(yy) * s.stride + xx];
                    }
                }
                o[x] = static_cast<uint8_t>(std::min(255, std::max(0, row[x] + (row[x] - sum / 9) / 2)));
            }
        }
    }
    return 0;
}

void writeOutputsV3(standin_lib* lib, void* out, const std::vector<int>& mean, int w, int h, int frames) {
    if (out == nullptr) return;
    // The gray mask: the mean's luma scaled to 8 bits, nearest.
    if (auto* gray = readAt<Image*>(out, kGrayImage)) {
        StandinAlgoPlane& p = gray->planes[0];
        for (int y = 0; p.data != nullptr && y < p.height; ++y) {
            auto* row = reinterpret_cast<uint16_t*>(p.data + static_cast<size_t>(y) * p.stride);
            for (int x = 0; x < p.width && x * 2 < p.stride; ++x) {
                const int sx = std::min(w - 1, x * w / std::max(1, p.width));
                const int sy = std::min(h - 1, y * h / std::max(1, p.height));
                row[x] = static_cast<uint16_t>(mean.empty() ? 0 : mean[static_cast<size_t>(sy) * w + sx] >> 2);
            }
        }
    }
    // The skin mask: the centre half of the image.
    if (auto* skin = readAt<Image*>(out, kSkinImage)) {
        StandinAlgoPlane& p = skin->planes[0];
        for (int y = 0; p.data != nullptr && y < p.height; ++y) {
            for (int x = 0; x < p.width && x < p.stride; ++x)
                p.data[static_cast<size_t>(y) * p.stride + x] =
                    x >= p.width / 4 && x < 3 * p.width / 4 && y >= p.height / 4 && y < 3 * p.height / 4 ? 1 : 0;
        }
        writeAt<int32_t>(out, kSkinFlag, 1);
    }
    // Control "keep_light_up" 1: the light-up coefficients are left as given.
    auto* coeff = readAt<float*>(out, kCoeff);
    if (coeff != nullptr && standin_control_int(lib, "keep_light_up", 0) == 0) {
        for (int i = 0; i < 5; ++i) coeff[i] = 0.5f * static_cast<float>(i + 1);
    }
    const int32_t rect[4] = {0, 0, w, h};
    // Professional captures: the Bayer mosaic and the DNG baseline exposure (control
    // "dng_baseline_exposure").
    if (readAt<uint8_t>(out, 0) != 0) {
        if (auto* mosaic = readAt<Image*>(out, 8)) writeMosaic(mean, w, h, rect, mosaic);
    }
    writeAt<float>(out, 440, static_cast<float>(standin_control_double(lib, "dng_baseline_exposure", 0.0)));
    // The sunset status (control "sunset_status"); without the control the word is left as given.
    const long long sunset = standin_control_int(lib, "sunset_status", LLONG_MIN);
    if (sunset != LLONG_MIN) writeAt<int32_t>(out, kSunset, static_cast<int32_t>(sunset));
    std::memcpy(static_cast<uint8_t*>(out) + kRect, rect, sizeof(rect));
    const int32_t face[4] = {w / 4, h / 4, w / 2, h / 2};
    std::memcpy(static_cast<uint8_t*>(out) + kFaces, face, sizeof(face));
    writeAt<int32_t>(out, kFaceNum, 1);
    writeAt<int32_t>(out, kHandOff, frames);
    writeAt<int32_t>(out, kHandOff + 4, 0);
    writeAt<int32_t>(out, kCaseId, 7);
    // Controls "front_zoom_left", "_top", "_right", "_bottom": a front zoom crop (none without them).
    const char* zoomKeys[4] = {"front_zoom_left", "front_zoom_top", "front_zoom_right", "front_zoom_bottom"};
    for (size_t i = 0; i < 4; ++i)
        writeAt<int32_t>(out, kFrontZoom + 4 * i, static_cast<int32_t>(standin_control_int(lib, zoomKeys[i], 0)));
    standin_journal(lib, "staged outputs %dx%d frames=%d", w, h, frames);
}

}  // namespace hybridraw_standin

int behave_setInitParameters(void* h, void* params) {
    standin_lib* lib = standin_self();
    if (h == nullptr || params == nullptr) return STANDIN_ALGO_BAD_PARAM;
    int32_t kind = 0;
    void* value = nullptr;
    std::memcpy(&kind, params, sizeof(kind));
    std::memcpy(&value, static_cast<const uint8_t*>(params) + 8, sizeof(value));
    standin_journal(lib, "setparam kind=%d record=%s", kind, hex(params, kSetParamBytes).c_str());
    const int status = standin_control_int(lib, "fail_setparam", 0);
    if (status != 0) return status;
    if (kind == 3 && value != nullptr) {
        int threads = standin_control_int(lib, "core_threads", 3);
        if (threads < 0) threads = 0;
        if (threads > kCoreThreads) threads = kCoreThreads;
        auto* ids = static_cast<int32_t*>(value);
        for (int i = 0; i < kCoreThreads; ++i) ids[i] = i < threads ? 7001 + i : 0;
    } else if (kind == 1 && value != nullptr) {
        int32_t faster = 0;
        std::memcpy(&faster, value, sizeof(faster));
        standin_journal(lib, "faster %d", faster);
    }
    return 0;
}
