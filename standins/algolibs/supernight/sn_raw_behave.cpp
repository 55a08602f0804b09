// Behaviour of the super night RAW engine stand-in: the frames handed over are kept per engine,
// and the process writes into the output image the gain-corrected mean of all of them,
// black + mean((value - black) x E0 / Ei), Ei = shutter x sensor gain x ISP gain of frame i,
// clamped to the bright level. Every record is journalled byte for byte (pointers zeroed) and
// decoded.
//
// Control keys: "null_handle" (init answers 0 and leaves the handle null), "leave_handle"
// (uninit frees the engine's state but leaves its MMemAlloc block and the caller's pointer),
// "crop" (four integers written as the crop rectangle; default 0, 0, width, height).
#include <cstring>
#include <string>
#include <vector>

#include "sn_engine.h"

using namespace snstandin;

namespace {

constexpr long kBadParam = -2;
constexpr size_t kMaxFrames = 24;

using Engine = EngineCore;

Engine* engine(void* handle) { return live(handle) ? static_cast<Engine*>(handle) : nullptr; }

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

}  // namespace

long behave_ARC_SN_Init(void** handle, int mode, int width, int height) {
    standin_lib* lib = standin_self();
    if (handle == nullptr) return kBadParam;
    Engine* e = nullptr;
    const long status = openEngine(lib, handle, sizeof(Engine), &e);
    if (e != nullptr) standin_journal(lib, "engine #%d mode=%d size=%dx%d", e->serial, mode, width, height);
    return status;
}

long behave_ARC_SN_Uninit(void** handle) { return closeEngine(standin_self(), handle, nullptr); }

long behave_ARC_SN_PreProcess(void* handle) { return engine(handle) != nullptr ? 0 : kBadParam; }
long behave_ARC_SN_PostProcess(void* handle) { return engine(handle) != nullptr ? 0 : kBadParam; }

long behave_ARC_SN_AddOneInputInfo(void* handle, _tag_ARC_SN_RawInfo* raw, SNImageInfo* image) {
    standin_lib* lib = standin_self();
    Engine* e = engine(handle);
    if (e == nullptr || raw == nullptr || image == nullptr) return kBadParam;
    journalRaw(lib, *raw);
    journalImage(lib, "input", *image);
    if (e->frames->size() >= kMaxFrames) return kBadParam;
    KeptFrame f{image->pPlane[0], image->i32Pitch[0], image->i32Width, image->i32Height, {}, {}, 1.0};
    for (int c = 0; c < 4; ++c) {
        f.black[c] = raw->i32BlackLevel[c];
        f.bright[c] = raw->i32BrightLevel[c];
    }
    const double exposure = static_cast<double>(raw->iShutter) * raw->fSensorGain * raw->fISPGain;
    if (exposure > 0 && exposure < 1e300) f.exposure = exposure;
    e->frames->push_back(f);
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
    journalFaces(lib, faces);
    const int w = output->i32Width, h = output->i32Height;
    std::vector<uint16_t> result;
    if (output->pPlane[0] == nullptr || output->i32Pitch[0] < 2 * w || !gainCorrectedMean(*e->frames, w, h, result))
        return kBadParam;
    for (int y = 0; y < h; ++y) {
        std::memcpy(static_cast<uint8_t*>(output->pPlane[0]) + static_cast<size_t>(y) * static_cast<size_t>(output->i32Pitch[0]),
                    &result[static_cast<size_t>(y) * static_cast<size_t>(w)], static_cast<size_t>(w) * 2);
    }
    const int32_t defaults[4] = {0, 0, w, h};
    if (standin_control_array_len(lib, "crop") >= 4) {
        for (int k = 0; k < 4; ++k) crop[k] = static_cast<int32_t>(standin_control_item_double(lib, "crop", k, nullptr, 0));
    } else {
        std::memcpy(crop, defaults, sizeof(defaults));
    }
    standin_journal(lib, "crop %d %d %d %d", crop[0], crop[1], crop[2], crop[3]);
    return 0;
}
