// Behaviour of the super night RAW engine stand-in: the frames handed over are kept per engine,
// and the process writes into the output image the gain-corrected mean of all of them,
// black + mean((value - black) x E0 / Ei), Ei = shutter x sensor gain x ISP gain of frame i,
// clamped to the bright level. Every record is journalled byte for byte (pointers zeroed) and
// decoded.
//
// One file serves every generation; the control key "generation" (1, 3 or 6; default 1) says
// which call form the caller uses: 1 init (mode, width, height) and the 156-byte raw record,
// 3 and 6 init (mode, state, width, height), a skeleton name and the 16568-byte record. With 6
// the process runs in timed slices on a thread of its own ("process_ms", "slices"), calling the
// progress callback after each and stopping (status 5) on the answer 6.
//
// Control keys: "null_handle" (init answers 0 and leaves the handle null), "leave_handle"
// (uninit frees the engine's state but leaves its MMemAlloc block and the caller's pointer),
// "crop" (four integers written as the crop rectangle; default 0, 0, width, height),
// "correct_factor" (CorrectImage scales each sample about the black level by it; default 1.5),
// "correct_elsewhere" (CorrectImage corrects a copy of its own, same pitch, and points the image at it).
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "sn_engine.h"

using namespace snstandin;

namespace {

constexpr long kBadParam = -2;
constexpr long kStopped = 5;
constexpr long kNoBin = -4;
constexpr size_t kMaxFrames = 24;

using Engine = EngineCore;

Engine* engine(void* handle) { return live(handle) ? static_cast<Engine*>(handle) : nullptr; }

int generation(standin_lib* lib) { return static_cast<int>(standin_control_int(lib, "generation", 1)); }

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

template <typename Raw>
KeptFrame keep(const Raw& raw, const SNImageInfo& image) {
    KeptFrame f{image.pPlane[0], image.i32Pitch[0], image.i32Width, image.i32Height, {}, {}, 1.0};
    for (int c = 0; c < 4; ++c) {
        f.black[c] = raw.i32BlackLevel[c];
        f.bright[c] = raw.i32BrightLevel[c];
    }
    const double exposure = static_cast<double>(raw.iShutter) * raw.fSensorGain * raw.fISPGain;
    if (exposure > 0 && exposure < 1e300) f.exposure = exposure;
    return f;
}

}  // namespace

long behave_ARC_SN_Init(void** handle, int mode, int arg2, int arg3, int arg4) {
    standin_lib* lib = standin_self();
    if (handle == nullptr) return kBadParam;
    Engine* e = nullptr;
    const long status = openEngine(lib, handle, sizeof(Engine), &e);
    if (e == nullptr) return status;
    if (generation(lib) == 1) {
        standin_journal(lib, "engine #%d mode=%d size=%dx%d", e->serial, mode, arg2, arg3);
    } else {
        standin_journal(lib, "engine #%d mode=%d state=%d size=%dx%d", e->serial, mode, arg2, arg3, arg4);
    }
    return status;
}

long behave_ARC_SN_Uninit(void** handle) { return closeEngine(standin_self(), handle, nullptr); }

long behave_ARC_SN_PreProcess(void* handle, const char* skeleton, void*) {
    standin_lib* lib = standin_self();
    if (generation(lib) != 1) {
        standin_journal(lib, "preprocess name=%s",
                        skeleton != nullptr ? ("\"" + std::string(skeleton) + "\"").c_str() : "null");
    }
    Engine* e = engine(handle);
    if (e == nullptr) return kBadParam;
    e->frames->clear();
    return 0;
}

long behave_ARC_SN_PostProcess(void* handle) {
    standin_journal(standin_self(), "postprocess");
    return engine(handle) != nullptr ? 0 : kBadParam;
}

long behave_ARC_SN_AddOneInputInfo(void* handle, void* raw, SNImageInfo* image, void*) {
    standin_lib* lib = standin_self();
    Engine* e = engine(handle);
    if (e == nullptr || raw == nullptr || image == nullptr) return kBadParam;
    KeptFrame f{};
    if (generation(lib) == 1) {
        const auto& r = *static_cast<const _tag_ARC_SN_RawInfo*>(raw);
        journalRaw(lib, r);
        f = keep(r, *image);
    } else {
        const auto& r = *static_cast<const _tag_ARC_SN_RawInfoV3*>(raw);
        journalLargeRaw(lib, r);
        f = keep(r, *image);
    }
    journalImage(lib, "input", *image);
    // Frame 0 starts a burst: an engine kept for the next capture forgets the released frames.
    if (image->i32FrameIndex == 0) e->frames->clear();
    if (e->frames->size() >= kMaxFrames) return kBadParam;
    e->frames->push_back(f);
    return 0;
}

long behave_ARC_SN_Process(void* handle, SNFaceInfo* faces, SNImageInfo* output, void* reserved, int sceneMode,
                           int32_t* crop, ArcSnProgress progress, void* user, int reserved2, int orientation) {
    standin_lib* lib = standin_self();
    Engine* e = engine(handle);
    if (e == nullptr || output == nullptr || crop == nullptr || e->frames->empty()) return kBadParam;
    const int gen = generation(lib);
    if (gen == 1) {
        standin_journal(lib, "process engine #%d frames=%zu scene=%d reserved=%s,%s,%s", e->serial, e->frames->size(),
                        sceneMode, standin_ptr(reserved), standin_ptr(reinterpret_cast<void*>(progress)), standin_ptr(user));
    } else {
        standin_journal(lib, "process engine #%d frames=%zu scene=%d reserved=%s progress=%s user=%s reserved2=%d orientation=%d",
                        e->serial, e->frames->size(), sceneMode, standin_ptr(reserved),
                        standin_ptr(reinterpret_cast<void*>(progress)), standin_ptr(user), reserved2, orientation);
    }
    journalImage(lib, "output", *output);
    journalFaces(lib, faces);
    if (gen == 6 && runSlices(lib, progress, user)) return kStopped;
    const int w = output->i32Width, h = output->i32Height;
    std::vector<uint16_t> result;
    if (output->pPlane[0] == nullptr || output->i32Pitch[0] < 2 * w || !gainCorrectedMean(*e->frames, w, h, result))
        return kBadParam;
    for (int y = 0; y < h; ++y) {
        std::memcpy(static_cast<uint8_t*>(output->pPlane[0]) + static_cast<size_t>(y) * static_cast<size_t>(output->i32Pitch[0]),
                    &result[static_cast<size_t>(y) * static_cast<size_t>(w)], static_cast<size_t>(w) * 2);
    }
    scriptedCrop(lib, crop, w, h);
    return 0;
}

long behave_ARC_SN_CorrectImage(void* handle, void* raw, SNImageInfo* image) {
    standin_lib* lib = standin_self();
    if (engine(handle) == nullptr || raw == nullptr || image == nullptr || image->pPlane[0] == nullptr) return kBadParam;
    const auto& r = *static_cast<const _tag_ARC_SN_RawInfoV3*>(raw);
    journalLargeRaw(lib, r);
    journalImage(lib, "correct", *image);
    const double factor = standin_control_double(lib, "correct_factor", 1.5);
    standin_journal(lib, "correct factor=%g", factor);
    const int w = image->i32Width, h = image->i32Height, pitch = image->i32Pitch[0];
    if (w < 1 || h < 1 || pitch < 2 * w) return kBadParam;
    if (standin_control_int(lib, "correct_elsewhere", 0) != 0) {
        static std::vector<uint8_t> own;
        const auto* in = static_cast<const uint8_t*>(image->pPlane[0]);
        own.assign(in, in + static_cast<size_t>(h) * static_cast<size_t>(pitch));
        image->pPlane[0] = own.data();
    }
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(image->pPlane[0]) + static_cast<size_t>(y) * pitch);
        for (int x = 0; x < w; ++x) {
            const int c = (y & 1) * 2 + (x & 1);
            double v = std::round(r.i32BlackLevel[c] + (row[x] - r.i32BlackLevel[c]) * factor);
            v = v < 0 ? 0 : (v > r.i32BrightLevel[c] ? r.i32BrightLevel[c] : v);
            row[x] = static_cast<uint16_t>(v);
        }
    }
    return 0;
}

long behave_ARC_SN_LoadBin(const char* path, int flags) {
    standin_lib* lib = standin_self();
    standin_journal(lib, "loadbin path=%s flags=%d", path != nullptr ? path : "null", flags);
    if (path == nullptr) return kBadParam;
    return standin_access("/odm/lib64/libarcsoft_super_night_raw_bin.so", F_OK) == 0 ? 0 : kNoBin;
}
