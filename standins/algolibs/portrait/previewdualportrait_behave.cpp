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

int behave_previewDualProcess(void* h, InputImage* in, Image* out, void* extra1, void* extra2) {
    (void)h;
    (void)in;
    (void)out;
    (void)extra2;
    if (extra1 == nullptr) return STANDIN_ALGO_BAD_PARAM;
    standin_journal(standin_self(), "process type=%d", wordAt<int32_t>(extra1, 0));
    return 0;
}
