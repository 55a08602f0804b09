// Behaviour of libTZAlgoCamPreviewDualPortrait.so. Init journals the 312-byte init record and what
// it points to (stream sizes, calibration size, mode word) and writes two worker-thread ids with
// the UX value into the thread record; control "ux_value" (default 3) and "threads" (default 2,
// at most 64). Processing journals the call type of the parameter record's first word.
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
            return 0;
        }
        default:
            standin_journal(lib, "process type=%d", type);
            return 0;
    }
}
