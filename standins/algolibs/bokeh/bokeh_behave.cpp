// Behaviour of the dual-camera bokeh stand-in: the version record with its text at byte 512,
// and journal lines of the calibration and camera image info the library is handed.
#include <cstdint>
#include <cstring>
#include <string>

#include "standin_rt.h"

namespace {

constexpr size_t kVersionTextOffset = 512;
constexpr size_t kVersionRecordSize = 768;

struct Calib {
    const uint8_t* data;
    uint32_t size;
};

}  // namespace

int behave_bokehGetVersion(void* h, void* record) {
    (void)h;
    if (record == nullptr) return -1;
    auto* bytes = static_cast<char*>(record);
    std::memset(bytes, 0, kVersionRecordSize);
    const char* text = standin_version(standin_self());
    std::strncpy(bytes + kVersionTextOffset, text, kVersionRecordSize - kVersionTextOffset - 1);
    return 0;
}

int behave_bokehSetCalibData(void* h, void* calib) {
    (void)h;
    if (calib == nullptr) return -1;
    const auto* c = static_cast<const Calib*>(calib);
    unsigned first = c->size > 0 && c->data != nullptr ? c->data[0] : 0;
    unsigned last = c->size > 0 && c->data != nullptr ? c->data[c->size - 1] : 0;
    standin_journal(standin_self(), "calibration %u bytes, first %u, last %u", c->size, first, last);
    return 0;
}

int behave_bokehSetCameraImageInfo(void* h, void* info) {
    (void)h;
    if (info == nullptr) return -1;
    const auto* v = static_cast<const int32_t*>(info);
    std::string line = "camera image info";
    for (int i = 0; i < 20; ++i) line += " " + std::to_string(v[i]);
    standin_journal(standin_self(), "%s", line.c_str());
    return 0;
}
