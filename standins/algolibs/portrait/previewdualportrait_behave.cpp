// Behaviour of libTZAlgoCamPreviewDualPortrait.so. Init journals the 312-byte init record and what
// it points to (stream sizes, calibration size, mode word) and writes two worker-thread ids with
// the UX value into the thread record; control "ux_value" (default 3) and "threads" (default 2,
// at most 64; "thread_count_word" then sets the count word alone). Processing journals the call
// type of the parameter record's first word; the parameter entry journals the OIS block it is
// handed.
#include <cstdio>
#include <cstring>

#include "standin_algobase.h"
#include "standin_rt.h"

namespace {

struct StreamInfo {
    int32_t width, height, stride, scanline;
};

template <typename T>
T wordAt(const void* record, size_t offset) {
    T value{};
    std::memcpy(&value, static_cast<const uint8_t*>(record) + offset, sizeof(value));
    return value;
}

StreamInfo streamAt(const void* record, size_t offset) {
    const void* p = wordAt<const void*>(record, offset);
    StreamInfo s{};
    if (p != nullptr) std::memcpy(&s, p, sizeof(s));
    return s;
}

}  // namespace

int behave_previewDualInit(void** handle, void* param) {
    if (handle == nullptr || param == nullptr) return STANDIN_ALGO_BAD_PARAM;
    standin_lib* lib = standin_self();
    const StreamInfo m = streamAt(param, 0), s = streamAt(param, 8), o = streamAt(param, 16);
    const void* calib = wordAt<const void*>(param, 32);
    const uint32_t calibSize = calib != nullptr ? wordAt<uint32_t>(calib, 8) : 0;
    standin_journal(lib,
                    "init master=%dx%d/%d/%d slave=%dx%d/%d/%d output=%dx%d/%d/%d calibType=%d calib=%u "
                    "imageInfo=%d mode=%d",
                    m.width, m.height, m.stride, m.scanline, s.width, s.height, s.stride, s.scanline, o.width,
                    o.height, o.stride, o.scanline, wordAt<int32_t>(param, 24), calibSize,
                    wordAt<const void*>(param, 40) != nullptr ? 1 : 0, wordAt<int32_t>(param, 48));
    if (auto* threads = wordAt<int32_t*>(param, 56)) {
        long long count = standin_control_int(lib, "threads", 2);
        if (count < 0) count = 0;
        if (count > 64) count = 64;
        threads[0] = static_cast<int32_t>(standin_control_int(lib, "ux_value", 3));
        threads[1] = static_cast<int32_t>(count);
        for (long long i = 0; i < count; ++i) threads[2 + i] = static_cast<int32_t>(7000 + i);
        if (const long long word = standin_control_int(lib, "thread_count_word", -1); word >= 0)
            threads[1] = static_cast<int32_t>(word);
    }
    *handle = standin_handle_new(lib, 0);
    return *handle != nullptr ? 0 : -1;
}

// Call types of the parameter record's first word: 0 depth (reports the depth length), 1 effect
// (a 3-tap box blur along the output's Y rows, the confidence written back; control
// "confidence", default 30, and "effect_rc", default 0), 2 reference render, 3 occlusion
// check (controls "covered_master" and "covered_slave", default 0, written to the results).
int behave_previewDualProcess(void* h, InputImage* in, Image* out, void* extra1, void* extra2) {
    (void)h;
    if (extra1 == nullptr) return STANDIN_ALGO_BAD_PARAM;
    standin_lib* lib = standin_self();
    const int32_t type = wordAt<int32_t>(extra1, 0);
    const unsigned inputs = in != nullptr ? in->imageNum : 0;
    switch (type) {
        case 0: {
            const uint32_t w = wordAt<uint32_t>(extra1, 24), hgt = wordAt<uint32_t>(extra1, 28);
            if (extra2 != nullptr)
                if (auto* length = wordAt<int32_t*>(extra2, 0)) *length = static_cast<int32_t>(w * hgt);
            standin_journal(lib, "process type=0 inputs=%u depth=%ux%u upd=%u", inputs, w, hgt,
                            unsigned(wordAt<uint8_t>(extra1, 96)));
            // The calibration and the master's calibration output size of the camera image information.
            const auto* camera = wordAt<const int32_t*>(extra1, 112);
            standin_journal(lib, "depth calib=%d camera=%dx%d", wordAt<const void*>(extra1, 104) != nullptr ? 1 : 0,
                            camera != nullptr ? camera[0] : -1, camera != nullptr ? camera[1] : -1);
            return 0;
        }
        case 1: {
            const void* focus = wordAt<const void*>(extra1, 40);
            const int32_t blur = focus != nullptr ? wordAt<int32_t>(focus, 24) : -1;
            if (auto* confidence = wordAt<int32_t*>(extra1, 48))
                *confidence = static_cast<int32_t>(standin_control_int(lib, "confidence", 30));
            const auto* identity = wordAt<const int64_t*>(extra1, 56);
            standin_journal(lib, "process type=1 inputs=%u blur=%d unface=%u identity=%lld", inputs, blur,
                            wordAt<uint32_t>(extra1, 64), identity != nullptr ? static_cast<long long>(*identity) : -1LL);
            if (out != nullptr && out->planes[0].data != nullptr) {
                const StandinAlgoPlane& y = out->planes[0];
                for (int r = 0; r < y.height; ++r) {
                    uint8_t* row = y.data + static_cast<ptrdiff_t>(r) * y.stride;
                    uint8_t prev = row[0];
                    for (int c = 0; c < y.width; ++c) {
                        const uint8_t cur = row[c], next = c + 1 < y.width ? row[c + 1] : cur;
                        row[c] = static_cast<uint8_t>((prev + cur + next) / 3);
                        prev = cur;
                    }
                }
            }
            return static_cast<int>(standin_control_int(lib, "effect_rc", 0));
        }
        case 3: {
            if (extra2 != nullptr) {
                if (auto* m = wordAt<int32_t*>(extra2, 8)) *m = static_cast<int32_t>(standin_control_int(lib, "covered_master", 0));
                if (auto* s = wordAt<int32_t*>(extra2, 16)) *s = static_cast<int32_t>(standin_control_int(lib, "covered_slave", 0));
            }
            standin_journal(lib, "process type=3 inputs=%u lowLight=%u", inputs, unsigned(wordAt<uint8_t>(extra1, 120)));
            // The two zoom records (ratio, crop) the check was given.
            if (const void* zoom = wordAt<const void*>(extra1, 88)) {
                for (int i = 0; i < 2; ++i) {
                    const size_t at = size_t(i) * 20;
                    standin_journal(lib, "occlusion zoom[%d] %g (%d, %d, %d, %d)", i, double(wordAt<float>(zoom, at)),
                                    wordAt<int32_t>(zoom, at + 4), wordAt<int32_t>(zoom, at + 8),
                                    wordAt<int32_t>(zoom, at + 12), wordAt<int32_t>(zoom, at + 16));
                }
            } else {
                standin_journal(lib, "occlusion zoom none");
            }
            if (extra2 != nullptr)
                standin_journal(lib, "occlusion record word0=%llu", (unsigned long long)wordAt<uint64_t>(extra2, 0));
            return 0;
        }
        case 2: {
            // Renders the master's Y rows into the output with the 3-tap mean.
            const void* depth = wordAt<const void*>(extra1, 80);
            const void* focus = wordAt<const void*>(extra1, 40);
            const Image* src = in != nullptr ? in->image : nullptr;
            standin_journal(lib, "process type=2 count=%u blur_show=%g zoom=%d scale=%g depth=%dx%d", inputs,
                            focus != nullptr ? double(wordAt<float>(focus, 52)) : -1.0,
                            depth != nullptr ? wordAt<int32_t>(depth, 20) : -1,
                            depth != nullptr ? double(wordAt<float>(depth, 0)) : -1.0,
                            depth != nullptr ? wordAt<int32_t>(depth, 24) : -1, depth != nullptr ? wordAt<int32_t>(depth, 28) : -1);
            if (focus != nullptr && depth != nullptr)
                standin_journal(lib, "reference focus48=%d offset=%g base=%g focal=%g rectify=%g", wordAt<int32_t>(focus, 48),
                                double(wordAt<float>(depth, 4)), double(wordAt<float>(depth, 8)),
                                double(wordAt<float>(depth, 12)), double(wordAt<float>(depth, 16)));
            if (src == nullptr || out == nullptr || src->planes[0].data == nullptr || out->planes[0].data == nullptr)
                return STANDIN_ALGO_BAD_PARAM;
            const StandinAlgoPlane &a = src->planes[0], &b = out->planes[0];
            for (int r = 0; r < a.height && r < b.height; ++r) {
                const uint8_t* s = a.data + static_cast<ptrdiff_t>(r) * a.stride;
                uint8_t* d = b.data + static_cast<ptrdiff_t>(r) * b.stride;
                const int w = a.width < b.width ? a.width : b.width;
                for (int c = 0; c < w; ++c) {
                    const int prev = s[c > 0 ? c - 1 : c], next = s[c + 1 < w ? c + 1 : c];
                    d[c] = static_cast<uint8_t>((prev + s[c] + next) / 3);
                }
            }
            return static_cast<int>(standin_control_int(lib, "reference_rc", 0));
        }
        default:
            standin_journal(lib, "process type=%d", type);
            return 0;
    }
}

// Depth requests: mode 0 reports the map size and parameters (controls "depth_width", default 48,
// "depth_height", default 32, "depth_zoom", default 0), mode 1 fills the map (x + y) % 256 and
// answers control "depth_rc" (default 0).
int behave_previewDualGetParameters(void* h, void* params) {
    (void)h;
    if (params == nullptr) return STANDIN_ALGO_BAD_PARAM;
    standin_lib* lib = standin_self();
    auto* info = wordAt<uint8_t*>(params, 8);
    if (info == nullptr) return STANDIN_ALGO_BAD_PARAM;
    const uint32_t mode = wordAt<uint32_t>(params, 0);
    standin_journal(lib, "getParameters mode=%u", mode);
    if (mode == 0) {
        const float values[5] = {0.5f, 2.0f, 1.25f, 3.75f, 1.0f};
        std::memcpy(info, values, sizeof(values));
        const int32_t words[3] = {static_cast<int32_t>(standin_control_int(lib, "depth_zoom", 0)),
                                  static_cast<int32_t>(standin_control_int(lib, "depth_width", 48)),
                                  static_cast<int32_t>(standin_control_int(lib, "depth_height", 32))};
        std::memcpy(info + 20, words, sizeof(words));
        return 0;
    }
    const int32_t w = wordAt<int32_t>(info, 24), hgt = wordAt<int32_t>(info, 28), len = wordAt<int32_t>(info, 32);
    auto* buffer = wordAt<uint8_t*>(info, 40);
    if (buffer == nullptr || len < w * hgt) return STANDIN_ALGO_BAD_PARAM;
    for (int y = 0; y < hgt; ++y)
        for (int x = 0; x < w; ++x) buffer[y * w + x] = static_cast<uint8_t>((x + y) % 256);
    return static_cast<int>(standin_control_int(lib, "depth_rc", 0));
}

// The OIS hand-over: the dual-OIS flag, then per camera the sample count, the first and last
// Hall samples with their stamps, the coefficients and the start of frame, and the gyro triple.
int behave_previewDualSetParameters(void* h, void* params) {
    (void)h;
    if (params == nullptr) return STANDIN_ALGO_BAD_PARAM;
    standin_lib* lib = standin_self();
    const auto* b = wordAt<const uint8_t*>(params, 16);
    if (b == nullptr) {
        standin_journal(lib, "setParameters dualOis=%d ois=null", wordAt<int32_t>(params, 0));
        return STANDIN_ALGO_BAD_PARAM;
    }
    char half[2][200] = {};
    for (int s = 0; s < 2; ++s) {
        const size_t o = s == 0 ? 8 : 72;
        const int32_t n = wordAt<int32_t>(b, o);
        const auto* x = wordAt<const float*>(b, o + 8);
        const auto* y = wordAt<const float*>(b, o + 16);
        const auto* ts = wordAt<const uint64_t*>(b, o + 48);
        const float c[3] = {wordAt<float>(b, o + 24), wordAt<float>(b, o + 28), wordAt<float>(b, o + 32)};
        int len = std::snprintf(half[s], sizeof(half[s]), "n=%d coeff=%g,%g,%g sof=%llu", n, double(c[0]), double(c[1]),
                                double(c[2]), static_cast<unsigned long long>(wordAt<uint64_t>(b, o + 56)));
        if (n > 0 && x != nullptr && y != nullptr && ts != nullptr && len > 0)
            std::snprintf(half[s] + len, sizeof(half[s]) - size_t(len), " first=%g,%g@%llu last=%g,%g@%llu",
                          double(x[0]), double(y[0]), static_cast<unsigned long long>(ts[0]), double(x[n - 1]),
                          double(y[n - 1]), static_cast<unsigned long long>(ts[n - 1]));
    }
    standin_journal(lib, "setParameters dualOis=%d slave=%d gyro=%g,%g,%g master[%s] slave[%s]",
                    wordAt<int32_t>(params, 0), wordAt<int32_t>(b, 4), double(wordAt<float>(b, 44)),
                    double(wordAt<float>(b, 48)), double(wordAt<float>(b, 52)), half[0], half[1]);
    return static_cast<int>(standin_control_int(lib, "set_rc", 0));
}
