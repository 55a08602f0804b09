// Behaviour of the super night RAW engine stand-in: the frames handed over are kept per engine,
// and the process writes into the output image the gain-corrected mean of all of them,
// black + mean((value - black) x E0 / Ei), Ei = shutter x sensor gain x ISP gain of frame i,
// clamped to the bright level. Every record is journalled byte for byte (pointers zeroed) and
// decoded.
//
// Control keys: "null_handle" (init answers 0 and leaves the handle null), "leave_handle"
// (uninit frees the engine's state but leaves its MMemAlloc block and the caller's pointer),
// "crop" (four integers written as the crop rectangle; default 0, 0, width, height).
#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "SuperNightRecords.h"
#include "standin_rt.h"

namespace {

constexpr long kBadParam = -2;
constexpr long kNoMemory = -3;
constexpr int kMaxFrames = 24;

struct Frame {
    _tag_ARC_SN_RawInfo raw;
    SNImageInfo image;
};

struct Engine {
    int serial;
    std::vector<Frame>* frames;
};

std::mutex gMutex;
std::set<const void*> gLive;
int gSerial = 0;

using AllocFn = void* (*)(void*, long);
using FreeFn = void (*)(void*, void*);

// The base memory functions of the process (the caller releases a handle left behind with them).
void* blockAlloc(long size) {
    static auto fn = reinterpret_cast<AllocFn>(dlsym(RTLD_DEFAULT, "MMemAlloc"));
    return fn != nullptr ? fn(nullptr, size) : nullptr;
}
void blockFree(void* p) {
    static auto fn = reinterpret_cast<FreeFn>(dlsym(RTLD_DEFAULT, "MMemFree"));
    if (fn != nullptr) fn(nullptr, p);
}

Engine* engine(void* handle) {
    std::lock_guard<std::mutex> lock(gMutex);
    return gLive.count(handle) != 0 ? static_cast<Engine*>(handle) : nullptr;
}

std::string hex(const void* data, size_t size) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        out += kDigits[p[i] >> 4];
        out += kDigits[p[i] & 15];
    }
    return out;
}

void journalImage(standin_lib* lib, const char* what, const SNImageInfo& image) {
    SNImageInfo copy = image;
    for (void*& p : copy.pPlane) p = nullptr;
    standin_journal(lib, "%s state=%d index=%d count=%d format=%d size=%dx%d planes=%s,%s pitch=%d,%d ev=%g fd=%s", what,
                    image.i32CameraState, image.i32FrameIndex, image.i32FrameNum, image.i32Format, image.i32Width,
                    image.i32Height, standin_ptr(image.pPlane[0]), standin_ptr(image.pPlane[1]), image.i32Pitch[0],
                    image.i32Pitch[1], static_cast<double>(image.fEV), image.i32Fd >= 0 ? "ok" : "none");
    standin_journal(lib, "%s bytes %s", what, hex(&copy, sizeof(copy)).c_str());
}

void journalRaw(standin_lib* lib, const _tag_ARC_SN_RawInfo& r) {
    std::string evs;
    for (int i = 0; i < 20; ++i) evs += (i ? "," : "") + std::to_string(r.i32EV[i]);
    standin_journal(lib,
                    "raw format=%d ev=%s bright=%d,%d,%d,%d black=%d,%d,%d,%d wb=%g,%g,%g,%g shutter=%.1f sensor=%g isp=%g "
                    "lux=%d exp=%d adrc=%g",
                    r.i32SrcFormat, evs.c_str(), r.i32BrightLevel[0], r.i32BrightLevel[1], r.i32BrightLevel[2],
                    r.i32BrightLevel[3], r.i32BlackLevel[0], r.i32BlackLevel[1], r.i32BlackLevel[2], r.i32BlackLevel[3],
                    static_cast<double>(r.fWBGain[0]), static_cast<double>(r.fWBGain[1]), static_cast<double>(r.fWBGain[2]),
                    static_cast<double>(r.fWBGain[3]), static_cast<double>(r.iShutter), static_cast<double>(r.fSensorGain),
                    static_cast<double>(r.fISPGain), r.i32LuxIndex, r.i32ExpIndex, static_cast<double>(r.fADRCGain));
    standin_journal(lib, "raw bytes %s", hex(&r, sizeof(r)).c_str());
}

double exposure(const _tag_ARC_SN_RawInfo& r) {
    const double e = static_cast<double>(r.iShutter) * r.fSensorGain * r.fISPGain;
    return e > 0 && std::isfinite(e) ? e : 1.0;
}

}  // namespace

long behave_ARC_SN_Init(void** handle, int mode, int width, int height) {
    standin_lib* lib = standin_self();
    if (handle == nullptr) return kBadParam;
    if (standin_control_int(lib, "null_handle", 0) != 0) {
        *handle = nullptr;
        return 0;
    }
    auto* e = static_cast<Engine*>(blockAlloc(static_cast<long>(sizeof(Engine))));
    if (e == nullptr) return kNoMemory;
    std::lock_guard<std::mutex> lock(gMutex);
    e->serial = ++gSerial;
    e->frames = new std::vector<Frame>();
    gLive.insert(e);
    *handle = e;
    standin_journal(lib, "engine #%d mode=%d size=%dx%d", e->serial, mode, width, height);
    return 0;
}

long behave_ARC_SN_Uninit(void** handle) {
    standin_lib* lib = standin_self();
    if (handle == nullptr) return kBadParam;
    Engine* e = engine(*handle);
    if (e == nullptr) return kBadParam;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        gLive.erase(e);
    }
    delete e->frames;
    e->frames = nullptr;
    if (standin_control_int(lib, "leave_handle", 0) != 0) return 0;
    blockFree(e);
    *handle = nullptr;
    return 0;
}

long behave_ARC_SN_PreProcess(void* handle) { return engine(handle) != nullptr ? 0 : kBadParam; }
long behave_ARC_SN_PostProcess(void* handle) { return engine(handle) != nullptr ? 0 : kBadParam; }

long behave_ARC_SN_AddOneInputInfo(void* handle, _tag_ARC_SN_RawInfo* raw, SNImageInfo* image) {
    standin_lib* lib = standin_self();
    Engine* e = engine(handle);
    if (e == nullptr || raw == nullptr || image == nullptr) return kBadParam;
    journalRaw(lib, *raw);
    journalImage(lib, "input", *image);
    if (static_cast<int>(e->frames->size()) >= kMaxFrames) return kBadParam;
    e->frames->push_back(Frame{*raw, *image});
    return 0;
}

long behave_ARC_SN_Process(void* handle, SNFaceInfo* faces, SNImageInfo* output, void* reserved, int sceneMode,
                           int32_t* crop, void* reserved2, void* reserved3) {
    standin_lib* lib = standin_self();
    Engine* e = engine(handle);
    if (e == nullptr || output == nullptr || crop == nullptr || e->frames->empty()) return kBadParam;
    standin_journal(lib, "process engine #%d frames=%zu scene=%d reserved=%s,%s,%s", e->serial, e->frames->size(), sceneMode,
                    standin_ptr(reserved), standin_ptr(reserved2), standin_ptr(reserved3));
    journalImage(lib, "output", *output);
    if (faces != nullptr) {
        standin_journal(lib, "faces count=%d orientation=%d", faces->i32FaceNum, faces->i32Orientation);
        for (int k = 0; k < faces->i32FaceNum && k < 10 && faces->pFaceRects != nullptr; ++k) {
            const SNFaceRect& r = faces->pFaceRects[k];
            standin_journal(lib, "face %d (%d, %d, %d, %d)", k, r.left, r.top, r.right, r.bottom);
        }
    }
    const int w = output->i32Width, h = output->i32Height;
    if (w < 1 || h < 1 || output->pPlane[0] == nullptr || output->i32Pitch[0] < 2 * w) return kBadParam;
    for (const Frame& f : *e->frames) {
        if (f.image.i32Width != w || f.image.i32Height != h || f.image.pPlane[0] == nullptr || f.image.i32Pitch[0] < 2 * w)
            return kBadParam;
    }
    const std::vector<Frame>& frames = *e->frames;
    const double e0 = exposure(frames[0].raw);
    std::vector<double> gain;
    for (const Frame& f : frames) gain.push_back(e0 / exposure(f.raw));
    std::vector<uint16_t> result(static_cast<size_t>(w) * static_cast<size_t>(h));
    const double n = static_cast<double>(frames.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int channel = (y & 1) * 2 + (x & 1);
            const double black = frames[0].raw.i32BlackLevel[channel];
            const double bright = frames[0].raw.i32BrightLevel[channel];
            double sum = 0;
            for (size_t i = 0; i < frames.size(); ++i) {
                const auto* row = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(frames[i].image.pPlane[0]) +
                                                                    static_cast<size_t>(y) * frames[i].image.i32Pitch[0]);
                sum += (row[x] - black) * gain[i];
            }
            double v = std::round(black + sum / n);
            v = v < 0 ? 0 : (v > bright ? bright : v);
            result[static_cast<size_t>(y) * w + x] = static_cast<uint16_t>(v);
        }
    }
    for (int y = 0; y < h; ++y) {
        std::memcpy(static_cast<uint8_t*>(output->pPlane[0]) + static_cast<size_t>(y) * output->i32Pitch[0],
                    &result[static_cast<size_t>(y) * w], static_cast<size_t>(w) * 2);
    }
    const int32_t defaults[4] = {0, 0, w, h};
    for (int k = 0; k < 4; ++k) crop[k] = static_cast<int32_t>(standin_control_item_double(lib, "crop", k, nullptr, defaults[k]));
    if (standin_control_array_len(lib, "crop") < 4) std::memcpy(crop, defaults, sizeof(defaults));
    standin_journal(lib, "crop %d %d %d %d", crop[0], crop[1], crop[2], crop[3]);
    return 0;
}
