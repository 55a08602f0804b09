// Red-eye stand-in: paints the chroma pair under each visible landmark of the faces it is given
// (at most four) with U 0x20 and V 0xE0, in the byte order the flag names (1: V first, NV21);
// with "pupil_luma" in the control file, the luma sample under it takes that value too.
#include <cstdint>

#include "standin_rt.h"

namespace {

constexpr int kMaxFaces = 4;
constexpr int kPoints = 296;
constexpr uint8_t kU = 0x20;
constexpr uint8_t kV = 0xE0;

struct Engine {
    int stride;
    int scanline;
};

}  // namespace

void* behave_RedeyeReduce_init(int stride, int scanline) {
    if (stride <= 0 || scanline <= 0) return nullptr;
    auto* e = static_cast<Engine*>(standin_handle_new(standin_self(), sizeof(Engine)));
    if (e != nullptr) *e = Engine{stride, scanline};
    return e;
}

int behave_RedeyeReduce_process(void* engine, unsigned char* y, unsigned char* uv, int vuOrder, float* landmarks,
                                int faceNum) {
    const Engine* e = static_cast<const Engine*>(engine);
    if (y == nullptr || uv == nullptr || landmarks == nullptr || faceNum < 0 || faceNum > kMaxFaces) return -2;
    const long long pupil = standin_control_int(standin_self(), "pupil_luma", -1);
    int painted = 0;
    for (int f = 0; f < faceNum; ++f) {
        for (int p = 0; p < kPoints; ++p) {
            const float* t = landmarks + (f * kPoints + p) * 3;
            if (t[2] == 0.0f) continue;
            const int x = int(t[0]), row = int(t[1]);
            if (x < 0 || row < 0 || x >= e->stride || row >= e->scanline) continue;
            unsigned char* c = uv + size_t(row / 2) * e->stride + size_t(x / 2) * 2;
            c[0] = vuOrder == 1 ? kV : kU;
            c[1] = vuOrder == 1 ? kU : kV;
            if (pupil >= 0) y[size_t(row) * e->stride + size_t(x)] = static_cast<unsigned char>(pupil);
            ++painted;
        }
    }
    standin_journal(standin_self(), "painted %d points of %d faces", painted, faceNum);
    return 0;
}

void behave_PrintRedeyeReduceVersion(void) { standin_journal(standin_self(), "version %s", standin_version(standin_self())); }
