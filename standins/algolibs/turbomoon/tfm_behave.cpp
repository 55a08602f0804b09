// Behaviour of the turbo fusion moonlight engine stand-in. The frames handed over are kept per
// engine; the process runs in slices on a thread of its own, calls the progress callback after
// each slice and stops (status 5) on the answer 6; then it writes the black-level-corrected mean
// of the frames, each scaled by 2^(-EV/6) (the EV of its image record), binned 2x2: every 2x2 cell
// of the output's Y plane gets the mean of its four positions over all frames (10 bits, in the
// high bits of the P010 sample), its chroma pair 512. Black levels are read in sixteenths of a
// sample (the record's dynamic level x 16). CorrectImage converts its one frame the same way with
// the record's white-balance gains applied per position, so a fall-back differs from the mean.
//
// Every record is journalled byte for byte (addresses zeroed) after a decoded line, with the
// matrix and gamma tables the colour record points to, SetParam's count and tables, and the
// process call's scalars in order.
//
// Control keys: "null_handle", "leave_handle" (as the super night stand-ins; with "leave_handle"
// the engine is released all the same and only the caller's handle stays set), "crop" (four
// integers written as the output crop; default 0, 0, width, height), "process_ms" (duration of
// the process, default 0), "slices" (default 10).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "TurboMoonRecords.h"
#include "sn_engine.h"

using namespace snstandin;

namespace {

constexpr long kBadParam = -2;
constexpr long kStopped = 5;
constexpr size_t kMaxFrames = 24;

using Progress = long (*)(long progress, long status, void* user);

struct MoonFrame {
    const void* plane;
    int32_t pitch, width, height;
    double black[4];
    double scale;  // 2^(-EV/6)
};

struct MoonEngine : EngineCore {
    std::vector<MoonFrame>* kept;
};

MoonEngine* engine(void* handle) { return live(handle) ? static_cast<MoonEngine*>(handle) : nullptr; }

void releaseKept(EngineCore* core) {
    auto* e = static_cast<MoonEngine*>(core);
    delete e->kept;
    e->kept = nullptr;
}

template <typename T>
std::string list(const T* values, int n) {
    std::string out;
    char item[32];
    for (int i = 0; i < n; ++i) {
        std::snprintf(item, sizeof(item), "%s%g", i ? "," : "", static_cast<double>(values[i]));
        out += item;
    }
    return out;
}

void journalRaw(standin_lib* lib, const char* what, const _tag_ARC_TURBO_FUSION_MOONLIGHT_RawInfo& r) {
    standin_journal(lib,
                    "%s type=%d ev=%s white=%s black=%s wb=%s shutter=%g sensor=%g isp=%g total=%g lux=%d exp=%d adrc=%g "
                    "boost=%g cct=%g lsc=%lld length=%s",
                    what, r.i32RawType, list(r.i32EV, 20).c_str(), list(r.i32BrightLevel, 4).c_str(),
                    list(r.i32BlackLevel, 4).c_str(), list(r.fWBGain, 4).c_str(), static_cast<double>(r.fShutter),
                    static_cast<double>(r.fSensorGain), static_cast<double>(r.fISPGain), static_cast<double>(r.fTotalGain),
                    r.i32LuxIndex, r.i32ExpIndex, static_cast<double>(r.fADRCGain), static_cast<double>(r.fDarkBoostGain),
                    static_cast<double>(r.fCCT), static_cast<long long>(r.bEnableLSC), list(r.i32LSChannelLength, 4).c_str());
    const int rows = std::min(std::max(r.i32LSChannelLength[0], 0), 1024) / 17;
    for (int c = 0; c < 4 && r.bEnableLSC != 0; ++c)
        for (int row = 0; row < rows; ++row)
            standin_journal(lib, "%s lsc %d row %d %s", what, c, row, list(r.fLSCTable[c] + 17 * row, 17).c_str());
    standin_journal(lib, "%s bytes %s", what, hex(&r, sizeof(r)).c_str());
}

void journalPara(standin_lib* lib, const SNParaInfo* para) {
    if (para == nullptr) {
        standin_journal(lib, "para null");
        return;
    }
    standin_journal(lib, "para ccm=%s gamma=%d x=%s y=%s", standin_ptr(para->pCCM), para->i32GammaLen,
                    standin_ptr(para->pGammaX), standin_ptr(para->pGammaY));
    SNParaInfo copy = *para;
    copy.pCCM = copy.pGammaX = copy.pGammaY = nullptr;
    standin_journal(lib, "para bytes %s", hex(&copy, sizeof(copy)).c_str());
    if (para->pCCM != nullptr) standin_journal(lib, "ccm %s", list(para->pCCM, 9).c_str());
    const int n = std::min(std::max(para->i32GammaLen, 0), 257);
    if (para->pGammaX != nullptr) standin_journal(lib, "gamma x %s", list(para->pGammaX, n).c_str());
    if (para->pGammaY != nullptr) standin_journal(lib, "gamma y %s", list(para->pGammaY, n).c_str());
}

void journalFaceBytes(standin_lib* lib, const SNFaceInfo* faces) {
    if (faces == nullptr) return;
    journalFaces(lib, faces);
    SNFaceInfo copy = *faces;
    copy.pFaceRects = nullptr;
    standin_journal(lib, "faces bytes %s", hex(&copy, sizeof(copy)).c_str());
}

MoonFrame keep(const _tag_ARC_TURBO_FUSION_MOONLIGHT_RawInfo& raw, const SNImageInfo& image) {
    MoonFrame f{image.pPlane[0], image.i32Pitch[0], image.i32Width, image.i32Height, {}, 1.0};
    for (int c = 0; c < 4; ++c) f.black[c] = raw.i32BlackLevel[c] / 16.0;
    const double scale = std::pow(2.0, -static_cast<double>(image.fEV) / 6.0);
    if (std::isfinite(scale)) f.scale = scale;
    return f;
}

bool holds(const MoonFrame& f, int width, int height) {
    return f.plane != nullptr && f.width == width && f.height == height && width >= 2 && height >= 2 &&
           f.pitch >= 2 * width;
}

uint16_t sampleAt(const MoonFrame& f, int x, int y) {
    uint16_t v;
    std::memcpy(&v, static_cast<const uint8_t*>(f.plane) + static_cast<size_t>(y) * f.pitch + 2 * static_cast<size_t>(x), 2);
    return v;
}

// The binned mean of the frames into the output's two planes; gains weigh the four positions of a
// cell (null: 1 each).
bool writeBinned(const std::vector<MoonFrame>& frames, const float* gains, SNImageInfo& out) {
    const int w = out.i32Width, h = out.i32Height;
    if (frames.empty() || out.pPlane[0] == nullptr || out.pPlane[1] == nullptr || out.i32Pitch[0] < 2 * w ||
        out.i32Pitch[1] < 2 * w)
        return false;
    for (const MoonFrame& f : frames)
        if (!holds(f, w, h)) return false;
    const double n = static_cast<double>(frames.size());
    for (int y = 0; y + 1 < h; y += 2) {
        auto* y0 = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(out.pPlane[0]) + static_cast<size_t>(y) * out.i32Pitch[0]);
        auto* y1 = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(out.pPlane[0]) + static_cast<size_t>(y + 1) * out.i32Pitch[0]);
        auto* uv = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(out.pPlane[1]) + static_cast<size_t>(y / 2) * out.i32Pitch[1]);
        for (int x = 0; x + 1 < w; x += 2) {
            double sum = 0;
            for (const MoonFrame& f : frames) {
                for (int k = 0; k < 4; ++k) {
                    const double g = gains != nullptr ? gains[k] : 1.0;
                    sum += (sampleAt(f, x + (k & 1), y + k / 2) - f.black[k]) * f.scale * g;
                }
            }
            double v = std::round(sum / (4.0 * n));
            v = v < 0 ? 0 : (v > 1023 ? 1023 : v);
            const uint16_t yv = static_cast<uint16_t>(static_cast<uint16_t>(v) << 6);
            y0[x] = y0[x + 1] = y1[x] = y1[x + 1] = yv;
            uv[x] = uv[x + 1] = static_cast<uint16_t>(512 << 6);
        }
    }
    return true;
}

}  // namespace

long behave_ARC_Turbo_Fusion_MoonLight_Init(void** handle, int cameraMode, int width, int height, void* reserved,
                                            int logLevel) {
    standin_lib* lib = standin_self();
    if (handle == nullptr) return kBadParam;
    standin_journal(lib, "init mode=%d size=%dx%d reserved=%s log=%d", cameraMode, width, height, standin_ptr(reserved),
                    logLevel);
    EngineCore* core = nullptr;
    const long status = openEngine(lib, handle, sizeof(MoonEngine), &core);
    if (core == nullptr) return status;
    static_cast<MoonEngine*>(core)->kept = new std::vector<MoonFrame>();
    standin_journal(lib, "engine #%d", core->serial);
    return 0;
}

long behave_ARC_Turbo_Fusion_MoonLight_Uninit(void** handle) {
    const long status = closeEngine(standin_self(), handle, releaseKept);
    // "leave_handle": the engine is gone all the same; only the caller's handle stays set.
    if (status == 0 && handle != nullptr && *handle != nullptr) freeBlock(*handle);
    return status;
}

long behave_ARC_Turbo_Fusion_MoonLight_PreProcess(void* handle) {
    MoonEngine* e = engine(handle);
    standin_journal(standin_self(), "preprocess engine #%d", e != nullptr ? e->serial : 0);
    if (e == nullptr) return kBadParam;
    e->kept->clear();
    return 0;
}

long behave_ARC_Turbo_Fusion_MoonLight_PostProcess(void* handle) {
    MoonEngine* e = engine(handle);
    standin_journal(standin_self(), "postprocess engine #%d", e != nullptr ? e->serial : 0);
    if (e == nullptr) return kBadParam;
    e->kept->clear();
    return 0;
}

long behave_ARC_Turbo_Fusion_MoonLight_AddOneInputInfo(void* handle, _tag_ARC_TURBO_FUSION_MOONLIGHT_RawInfo* raw,
                                                       SNImageInfo* image) {
    standin_lib* lib = standin_self();
    MoonEngine* e = engine(handle);
    if (e == nullptr || raw == nullptr || image == nullptr) return kBadParam;
    journalRaw(lib, "raw", *raw);
    journalImage(lib, "input", *image);
    // Frame 0 starts a burst: the frames of an earlier one (whose buffers the host has released
    // since) are gone.
    if (image->i32FrameIndex == 0) e->kept->clear();
    if (e->kept->size() >= kMaxFrames) return kBadParam;
    e->kept->push_back(keep(*raw, *image));
    return 0;
}

long behave_ARC_Turbo_Fusion_MoonLight_SetParam(void* handle, int id, void* value) {
    standin_lib* lib = standin_self();
    if (engine(handle) == nullptr || value == nullptr) return kBadParam;
    if (id != TFM_PARAM_IPE_GAMMA) {
        standin_journal(lib, "setparam id=%d", id);
        return 0;
    }
    const auto* gamma = static_cast<const TFMIpeGammaParam*>(value);
    standin_journal(lib, "setparam id=%d count=%lld x=%s y=%s", id, static_cast<long long>(gamma->count),
                    standin_ptr(gamma->x), standin_ptr(gamma->y));
    const int n = static_cast<int>(std::min<int64_t>(std::max<int64_t>(gamma->count, 0), TFM_IPE_GAMMA_POINTS));
    if (gamma->x != nullptr) standin_journal(lib, "ipe gamma x %s", list(gamma->x, n).c_str());
    if (gamma->y != nullptr) standin_journal(lib, "ipe gamma y %s", list(gamma->y, n).c_str());
    return 0;
}

long behave_ARC_Turbo_Fusion_MoonLight_Process(void* handle, SNFaceInfo* faces, SNParaInfo* para, SNImageInfo* output,
                                               void* reserved, int sceneMode, int cameraState, int dataType,
                                               int32_t* zoomRect, int32_t* crop, Progress progress, void* user,
                                               int exposureComposition, int orientation, int refIndex) {
    standin_lib* lib = standin_self();
    MoonEngine* e = engine(handle);
    if (e == nullptr || output == nullptr || crop == nullptr || zoomRect == nullptr || e->kept->empty()) return kBadParam;
    standin_journal(lib,
                    "process engine #%d frames=%zu reserved=%s scene=%d state=%d type=%d zoom=%d,%d,%d,%d user=%s "
                    "composition=%d orientation=%d ref=%d",
                    e->serial, e->kept->size(), standin_ptr(reserved), sceneMode, cameraState, dataType, zoomRect[0],
                    zoomRect[1], zoomRect[2], zoomRect[3], standin_ptr(user), exposureComposition, orientation, refIndex);
    journalPara(lib, para);
    journalFaceBytes(lib, faces);
    journalImage(lib, "output", *output);
    if (runSlices(lib, progress, user)) return kStopped;
    if (!writeBinned(*e->kept, nullptr, *output)) return kBadParam;
    scriptedCrop(lib, crop, output->i32Width, output->i32Height);
    return 0;
}

long behave_ARC_Turbo_Fusion_MoonLight_CorrectImage(void* handle, _tag_ARC_TURBO_FUSION_MOONLIGHT_RawInfo* raw,
                                                    SNParaInfo* para, SNImageInfo* input, int32_t* zoomRect,
                                                    SNImageInfo* output) {
    standin_lib* lib = standin_self();
    if (engine(handle) == nullptr || raw == nullptr || input == nullptr || output == nullptr || zoomRect == nullptr)
        return kBadParam;
    journalRaw(lib, "correct raw", *raw);
    journalPara(lib, para);
    journalImage(lib, "correct input", *input);
    standin_journal(lib, "correct zoom=%d,%d,%d,%d", zoomRect[0], zoomRect[1], zoomRect[2], zoomRect[3]);
    journalImage(lib, "correct output", *output);
    return writeBinned({keep(*raw, *input)}, raw->fWBGain, *output) ? 0 : kBadParam;
}
