// Fusion and second pass of the stand-in libTZAlgoCamHybridRaw.so.
//
// Fusion (a call with RAW16 images): the frames are read first, then the library tells the caller
// it has consumed them (event type 1 from a thread of its own) and writes the P010 output: every
// output pixel is the nearest 2 x 2 cell of the frames' mean, black level subtracted, read in the
// record's Bayer order (second version: the base frame's pattern type; first version: the
// pattern of the record's raw format), as BT.601 10-bit Y and the cell's U and V at the top-left
// pixel of each 2 x 2 block. Second pass (the first version's record with its pass byte set, or an
// instance of algorithm type 4): the input image's region resampled (nearest) onto the output's
// planes; the region is the record's motion crop (second version; its corners made even and held
// to the frame, the whole frame when less than 2 x 2 is left) or the whole frame (first version).
//
// Second-version fusions also write the outputs of hybridraw_outputs.cpp and balance the mean
// with the base frame's red and blue gains before the demosaic.
//
// Control keys: "callback" ("once" default, "never", "twice", "late"; "late" posts after
// "callback_delay_ms", default 50, from a detached thread), "fail_status" (post type 2, answer
// it), "stall_ms" (poll the process callback every millisecond that long; 1 stops the pass with
// type 2 and the cancel status), "hints" (event ids posted before the completion), "skip_pixels"
// (1: a fusion posts its completion and returns, a second pass returns, no pixel written). What
// each call is handed is saved by hybridraw_saved.cpp.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "hybridraw_fusion.h"
#include "standin_rt.h"

namespace {

using EventCallback = void (*)(int, void*);
using ProcessCallback = int (*)(void*);

constexpr size_t kMotionCropV2 = 280;  // second-version record: motion crop (left, top, right, bottom)

int clampInt(int v, int lo, int hi) { return std::min(hi, std::max(lo, v)); }

void post(EventCallback cb, int type) {
    if (cb == nullptr) return;
    std::thread t([cb, type] { cb(type, nullptr); });
    t.join();
}

// Mean of the frames' samples, black level subtracted (10-bit).
std::vector<int> meanOfFrames(const InputImage* in, int w, int h, float black) {
    std::vector<int> mean(static_cast<size_t>(w) * h, 0);
    const int frames = static_cast<int>(in->imageNum);
    int used = 0;
    for (int f = 0; f < frames; ++f) {
        const StandinAlgoPlane& p = in->image[f].planes[0];
        if (p.data == nullptr || p.width < w || p.height < h || p.stride < 2 * w) continue;
        ++used;
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const uint16_t*>(p.data + static_cast<size_t>(y) * p.stride);
            for (int x = 0; x < w; ++x) mean[static_cast<size_t>(y) * w + x] += row[x];
        }
    }
    for (int& v : mean) v = used > 0 ? std::max(0, static_cast<int>(static_cast<float>(v / used) - black)) : 0;
    return mean;
}

}  // namespace

namespace hybridraw_standin {

CellOrder cellOrder(int patternType) {
    // Pattern types 0 RGGB, 1 GBRG, 2 GRBG, 3 BGGR; others read as RGGB.
    static constexpr CellOrder kOrders[4] = {{0, 0, 1, 1}, {0, 1, 1, 0}, {1, 0, 0, 1}, {1, 1, 0, 0}};
    return kOrders[patternType >= 0 && patternType < 4 ? patternType : 0];
}

int patternOfRawFormat(int rawFormat) {
    if (rawFormat >= 11 && rawFormat <= 14) return rawFormat - 11;
    if (rawFormat >= 27 && rawFormat <= 38) return (rawFormat - 27) % 4;
    return 0;
}

void demosaicToP010(const std::vector<int>& mean, int w, int h, int patternType, Image* out) {
    StandinAlgoPlane& py = out->planes[0];
    StandinAlgoPlane& pc = out->planes[1];
    if (py.data == nullptr || pc.data == nullptr || w < 2 || h < 2 ||
        mean.size() < static_cast<size_t>(w) * static_cast<size_t>(h))
        return;
    const CellOrder o = cellOrder(patternType);
    const int ow = std::min(py.width, w);
    const int oh = std::min(py.height, h);
    auto cell = [&](int x, int y, int& r, int& g, int& b) {
        const int cx = std::min(x & ~1, w - 2), cy = std::min(y & ~1, h - 2);
        const int* rows[2] = {&mean[static_cast<size_t>(cy) * w + cx], &mean[static_cast<size_t>(cy + 1) * w + cx]};
        r = rows[o.ry][o.rx];
        b = rows[o.by][o.bx];
        g = (rows[0][0] + rows[0][1] + rows[1][0] + rows[1][1] - r - b) / 2;
    };
    for (int y = 0; y < oh; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(py.data + static_cast<size_t>(y) * py.stride);
        for (int x = 0; x < ow; ++x) {
            int r, g, b;
            cell(x, y, r, g, b);
            row[x] = static_cast<uint16_t>(clampInt((77 * r + 150 * g + 29 * b + 128) >> 8, 0, 1023) << 6);
        }
    }
    for (int y = 0; y < oh / 2; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(pc.data + static_cast<size_t>(y) * pc.stride);
        for (int x = 0; x + 1 < ow; x += 2) {
            int r, g, b;
            cell(x, 2 * y, r, g, b);
            const int u = clampInt(((-43 * r - 85 * g + 128 * b + 128) >> 8) + 512, 0, 1023);
            const int v = clampInt(((128 * r - 107 * g - 21 * b + 128) >> 8) + 512, 0, 1023);
            row[x] = static_cast<uint16_t>(u << 6);
            row[x + 1] = static_cast<uint16_t>(v << 6);
        }
    }
}

// Bytes per sample: 2 for 16-bit images (P010 whose rows hold two bytes a sample), else 1.
int bytesPerSample(const Image& im) {
    return im.format == 9 && im.planes[0].stride >= 2 * im.planes[0].width ? 2 : 1;
}

Region wholeFrame(const Image& src) { return {0, 0, src.planes[0].width, src.planes[0].height}; }

Region motionCrop(const Image& src, const void* record) {
    int32_t r[4] = {};
    if (record != nullptr) std::memcpy(r, static_cast<const uint8_t*>(record) + kMotionCropV2, sizeof(r));
    const int w = src.planes[0].width, h = src.planes[0].height;
    // Even corners and sizes, so the chroma pairs and rows stay aligned; held to the frame.
    const int l = std::max(0, r[0]) & ~1, t = std::max(0, r[1]) & ~1;
    const int cw = (std::min(w, r[2]) - l) & ~1, ch = (std::min(h, r[3]) - t) & ~1;
    if (cw < 2 || ch < 2) return wholeFrame(src);
    return {l, t, cw, ch};
}

void resamplePlanes(const Image& src, const Region& region, Image* out) {
    const int srcBps = bytesPerSample(src);
    const int dstBps = bytesPerSample(*out);
    const StandinAlgoPlane& luma = src.planes[0];
    if (luma.width <= 0 || luma.height <= 0) return;
    for (int p = 0; p < 2; ++p) {
        const StandinAlgoPlane& s = src.planes[p];
        StandinAlgoPlane& d = out->planes[p];
        if (s.data == nullptr || d.data == nullptr || s.width <= 0 || s.height <= 0 || d.width <= 0 || d.height <= 0)
            continue;
        // Each plane's own height (the chroma plane's is already half the image's); samples per
        // row (chroma pairs count as two), held to the rows' strides. The region scales with the
        // plane against the luma plane.
        const int rows = d.height;
        const int cols = std::min(d.width, d.stride / dstBps);
        const int planeCols = std::min(s.width, s.stride / srcBps);
        const int x0 = std::min(planeCols - 1, region.x * s.width / luma.width);
        const int y0 = std::min(s.height - 1, region.y * s.height / luma.height);
        const int srcCols = std::min(planeCols - x0, std::max(1, region.w * s.width / luma.width));
        const int srcRows = std::min(s.height - y0, std::max(1, region.h * s.height / luma.height));
        if (cols <= 0 || srcCols <= 0 || srcRows <= 0) continue;
        for (int y = 0; y < rows; ++y) {
            const int sy = y0 + std::min(srcRows - 1, y * srcRows / std::max(1, rows));
            const uint8_t* in = s.data + static_cast<size_t>(sy) * s.stride;
            uint8_t* o = d.data + static_cast<size_t>(y) * d.stride;
            for (int x = 0; x < cols; ++x) {
                int sx = x * srcCols / cols;
                if (p == 1) sx = (sx & ~1) | (x & 1);  // keep the chroma order
                sx = x0 + std::min(sx, srcCols - 1);
                uint16_t v = in[sx];
                if (srcBps == 2) std::memcpy(&v, in + static_cast<size_t>(sx) * 2, 2);
                if (dstBps == 2) {
                    const uint16_t w = srcBps == 2 ? v : static_cast<uint16_t>(v << 8);
                    std::memcpy(o + static_cast<size_t>(x) * 2, &w, 2);
                } else {
                    o[x] = static_cast<uint8_t>(srcBps == 2 ? v >> 8 : v);
                }
            }
        }
    }
}

int fusion(standin_lib* lib, const uint8_t* init, InputImage* in, Image* out, void* record, void* outRecord) {
    EventCallback events = nullptr;
    ProcessCallback poll = nullptr;
    std::memcpy(&events, init + 176, sizeof(events));
    std::memcpy(&poll, init + 184, sizeof(poll));
    int32_t initCameraMode = 0;
    std::memcpy(&initCameraMode, init + 192, sizeof(initCameraMode));
    const bool staged = initCameraMode != 0;  // the staged version's init names its camera mode
    const bool v2 = poll != nullptr && !staged;
    if (standin_control_int(lib, "skip_pixels", 0) != 0) {
        post(events, 1);
        return 0;
    }
    const Image& first = in->image[0];
    const int w = first.planes[0].width, h = first.planes[0].height;
    const int frames = static_cast<int>(in->imageNum);
    const void* base = v2 ? baseFrameRecord(record, frames) : nullptr;
    float black = baseBlack(base);
    if (!v2 && !staged && record != nullptr)
        std::memcpy(&black, static_cast<const uint8_t*>(record) + 112, sizeof(black));
    const std::vector<int> mean = meanOfFrames(in, w, h, black);
    standin_journal(lib, "fusion frames=%u %dx%d", in->imageNum, w, h);
    if (!v2 && !staged && record != nullptr) {
        // The first version's input, zoom and base-frame modes.
        int32_t modes[4] = {};
        std::memcpy(modes, static_cast<const uint8_t*>(record) + 56112, sizeof(modes));
        standin_journal(lib, "v1 modes input=%d zoom=%d base=%d", modes[0], modes[1], modes[3]);
    }

    const long long stall = standin_control_int(lib, "stall_ms", 0);
    for (long long t = 0; t < stall; ++t) {
        if (poll != nullptr && poll(nullptr) == 1) {
            standin_journal(lib, "fusion cancelled");
            post(events, 2);
            return static_cast<int>(standin_cancel_status(lib));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int i = 0; i < standin_control_array_len(lib, "hints"); ++i)
        post(events, static_cast<int>(standin_control_item_double(lib, "hints", i, nullptr, 0)));
    const long long failStatus = standin_control_int(lib, "fail_status", 0);
    if (failStatus != 0) {
        post(events, 2);
        return static_cast<int>(failStatus);
    }
    char mode[16] = "once";
    standin_control_string(lib, "callback", mode, sizeof(mode));
    const std::string m = mode;
    if (m == "once" || m == "twice") post(events, 1);
    if (m == "twice") post(events, 1);
    if (m == "late" && events != nullptr) {
        const long long delay = standin_control_int(lib, "callback_delay_ms", 50);
        std::thread([events, delay] {
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            events(1, nullptr);
        }).detach();
    }
    if (staged) {
        writeOutputsV3(lib, outRecord, mean, w, h, frames);
        demosaicToP010(mean, w, h, 0, out);
        return 0;
    }
    if (!v2) {
        int32_t rawFormat = 0;
        if (record != nullptr) std::memcpy(&rawFormat, static_cast<const uint8_t*>(record) + 12, sizeof(rawFormat));
        demosaicToP010(mean, w, h, patternOfRawFormat(rawFormat), out);
        return 0;
    }
    writeOutputsV2(lib, record, outRecord, mean, w, h, frames);
    // The base frame's white balance on the red and blue samples of its Bayer order.
    float red = 0.0f, blue = 0.0f;
    baseGains(base, &red, &blue);
    const int pattern = basePattern(base);
    const CellOrder o = cellOrder(pattern);
    std::vector<int> balanced = mean;
    for (int y = 0; y + 1 < h; y += 2) {
        for (int x = 0; x + 1 < w; x += 2) {
            int& r = balanced[static_cast<size_t>(y + o.ry) * w + x + o.rx];
            int& b = balanced[static_cast<size_t>(y + o.by) * w + x + o.bx];
            if (red > 0.0f) r = clampInt(static_cast<int>(static_cast<float>(r) * std::min(red, 64.0f)), 0, 1023);
            if (blue > 0.0f) b = clampInt(static_cast<int>(static_cast<float>(b) * std::min(blue, 64.0f)), 0, 1023);
        }
    }
    demosaicToP010(balanced, w, h, pattern, out);
    return 0;
}

int secondPass(standin_lib* lib, InputImage* in, Image* out, void* record, size_t recordBytes) {
    if (standin_control_int(lib, "skip_pixels", 0) != 0) return 0;
    standin_journal(lib, "second pass %dx%d -> %dx%d", in->image[0].imageWidth, in->image[0].imageHeight,
                    out->imageWidth, out->imageHeight);
    void* inHandle = nullptr;
    void* outHandle = nullptr;
    std::memcpy(&inHandle, in->image[0].reserved160, sizeof(inHandle));
    std::memcpy(&outHandle, out->reserved160, sizeof(outHandle));
    standin_journal(lib, "pass2 handles in=%s out=%s", inHandle != nullptr ? "set" : "none",
                    outHandle != nullptr ? "set" : "none");
    const Image& src = in->image[0];
    const Region region = recordBytes == kRecordV2 ? motionCrop(src, record) : wholeFrame(src);
    standin_journal(lib, "resample region %d,%d %dx%d", region.x, region.y, region.w, region.h);
    resamplePlanes(src, region, out);
    return 0;
}

}  // namespace hybridraw_standin
