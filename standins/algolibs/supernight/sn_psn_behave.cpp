// Behaviour of the portrait super night RAW engine stand-in: the frames handed over are kept per
// engine, and the process writes into the output image the mean of their RAW16 planes, then the
// scripted crop. Every raw record and image set is journalled byte for byte (pointers zeroed).
//
// Control keys: "raw_bytes" (160, the first generation's record, default; 16568 the third's, with
// lens-shading tables), "null_handle" (init answers 0 and leaves the handle null), "crop" (four
// integers; default 0, 0, width, height).
#include <cstring>
#include <string>
#include <vector>

#include "FrontNightRecords.h"
#include "sn_engine.h"

using namespace snstandin;

namespace {

// Collects frames for an engine one call at a time and averages them into the caller's output
// plane when asked to process. Init opens the engine, preprocess empties its frame list, each
// added frame appends a record to that list, process reads the list, and uninit closes the engine.
// The list holds plane addresses rather than pixels, so input buffers must outlive the process
// call. Entry points that take an engine answer -2 when the handle is not live.
constexpr long kBadParam = -2;
// With 24 frames kept, a further one is refused with -2 unless its index is 0, which empties the
// list first.
constexpr size_t kMaxFrames = 24;

// Turns a caller's handle into an engine only if it is in the live set, so a null or closed handle
// is never dereferenced.
EngineCore* engine(void* handle) { return live(handle) ? static_cast<EngineCore*>(handle) : nullptr; }

void journalSmallRaw(standin_lib* lib, const _tag_ARC_PSN_RawInfo& r) {
    std::string evs;
    for (int i = 0; i < 20; ++i) evs += (i ? "," : "") + std::to_string(r.i32EV[i]);
    standin_journal(lib,
                    "raw format=%u ev=%s bright=%d black=%d wb=%g,%g,%g,%g shutter=%g sensor=%g isp=%g total=%g lux=%d "
                    "exp=%d adrc=%g",
                    r.u32RawFormat, evs.c_str(), r.i32BrightLevel[0], r.i32BlackLevel[0], double(r.fWBGain[0]),
                    double(r.fWBGain[1]), double(r.fWBGain[2]), double(r.fWBGain[3]), double(r.fShutter),
                    double(r.fSensorGain), double(r.fISPGain), double(r.fTotalGain), r.i32LuxIndex, r.i32ExpIndex,
                    double(r.fADRCGain));
    standin_journal(lib, "raw bytes %s", hex(&r, sizeof(r)).c_str());
}

// Unlike the smaller record's line, this one shows all four bright and black levels and the
// lens-shading lengths.
void journalRawV3(standin_lib* lib, const _tag_ARC_PSN_RawInfoV3& r) {
    std::string evs;
    for (int i = 0; i < 20; ++i) evs += (i ? "," : "") + std::to_string(r.i32EV[i]);
    standin_journal(lib,
                    "raw format=%u ev=%s white=%d,%d,%d,%d black=%d,%d,%d,%d wb=%g,%g,%g,%g shutter=%g sensor=%g isp=%g "
                    "lux=%d exp=%d adrc=%g lsc=%lld length=%d,%d,%d,%d",
                    r.u32RawFormat, evs.c_str(), r.i32BrightLevel[0], r.i32BrightLevel[1], r.i32BrightLevel[2],
                    r.i32BrightLevel[3], r.i32BlackLevel[0], r.i32BlackLevel[1], r.i32BlackLevel[2], r.i32BlackLevel[3],
                    double(r.fWBGain[0]), double(r.fWBGain[1]), double(r.fWBGain[2]), double(r.fWBGain[3]),
                    double(r.fShutter), double(r.fSensorGain), double(r.fISPGain), r.i32LuxIndex, r.i32ExpIndex,
                    double(r.fADRCGain), static_cast<long long>(r.bEnableLSC), r.i32LSChannelLength[0],
                    r.i32LSChannelLength[1], r.i32LSChannelLength[2], r.i32LSChannelLength[3]);
    standin_journal(lib, "raw bytes %s", hex(&r, sizeof(r)).c_str());
}

}  // namespace

long behave_ARC_PSN_Init(void** handle, int mode, int width, int height, int) {
    standin_lib* lib = standin_self();
    if (handle == nullptr) return kBadParam;
    EngineCore* e = nullptr;
    const long status = openEngine(lib, handle, sizeof(EngineCore), &e);
    // The engine can be null even with status 0, when a null handle is scripted, so the pointer is
    // tested rather than the status.
    if (e != nullptr) standin_journal(lib, "engine #%d mode=%d size=%dx%d", e->serial, mode, width, height);
    return status;
}

// No release callback is needed, because the block holds nothing beyond the shared part.
long behave_ARC_PSN_Uninit(void** handle) { return closeEngine(standin_self(), handle, nullptr); }

long behave_ARC_PSN_PreProcess(void* handle, const char* skeleton, void*) {
    standin_lib* lib = standin_self();
    // Journalled before the handle is checked, so calls with a bad handle leave a trace too.
    standin_journal(lib, "preprocess name=%s", skeleton != nullptr ? ("\"" + std::string(skeleton) + "\"").c_str() : "null");
    EngineCore* e = engine(handle);
    if (e == nullptr) return kBadParam;
    e->frames->clear();
    return 0;
}

// Checks the handle only; the kept frames stay until the next clear or uninit.
long behave_ARC_PSN_PostProcess(void* handle) { return engine(handle) != nullptr ? 0 : kBadParam; }

long behave_ARC_PSN_AddOneInputInfo(void* handle, void* raw, SNImageInfo* image, void*) {
    standin_lib* lib = standin_self();
    EngineCore* e = engine(handle);
    if (e == nullptr || raw == nullptr || image == nullptr) return kBadParam;
    // The pointer carries no size, so this setting alone picks the layout: 160 reads the small
    // record and any other value the V3 one. It must match what the caller passes, or the read
    // goes past the caller's record.
    if (standin_control_int(lib, "raw_bytes", 160) == 160)
        journalSmallRaw(lib, *static_cast<const _tag_ARC_PSN_RawInfo*>(raw));
    else
        journalRawV3(lib, *static_cast<const _tag_ARC_PSN_RawInfoV3*>(raw));
    journalImage(lib, "input", *image);
    // Index 0 starts a new set even without a preprocess call, so frames from an earlier set do
    // not enter the mean.
    if (image->i32FrameIndex == 0) e->frames->clear();
    if (e->frames->size() >= kMaxFrames) return kBadParam;
    // Levels stay zero and exposure 1 because the process call below takes a plain mean and reads
    // none of them. Plane and size are not checked until then.
    e->frames->push_back(KeptFrame{image->pPlane[0], image->i32Pitch[0], image->i32Width, image->i32Height, {}, {}, 1.0});
    return 0;
}

long behave_ARC_PSN_Process(void* handle, SNFaceInfo* faces, SNImageInfo* output, void* reserved, int sceneMode,
                            int32_t* crop, ArcSnProgress progress, void* user, int reserved2, int orientation) {
    standin_lib* lib = standin_self();
    EngineCore* e = engine(handle);
    if (e == nullptr || output == nullptr || crop == nullptr || e->frames->empty()) return kBadParam;
    standin_journal(lib, "process engine #%d frames=%zu scene=%d reserved=%s,%s,%s,%d,%d", e->serial, e->frames->size(),
                    sceneMode, standin_ptr(reserved), standin_ptr(reinterpret_cast<void*>(progress)), standin_ptr(user),
                    reserved2, orientation);
    journalImage(lib, "output", *output);
    journalFaces(lib, faces);
    const int w = output->i32Width, h = output->i32Height, pitch = output->i32Pitch[0];
    if (output->pPlane[0] == nullptr || w < 1 || h < 1 || pitch < 2 * w) return kBadParam;
    // Every frame is checked before any pixel is written, so a mismatch leaves both the output
    // plane and the crop unchanged.
    for (const KeptFrame& f : *e->frames)
        if (f.plane == nullptr || f.width != w || f.height != h || f.pitch < 2 * w) return kBadParam;
    // The mean is built in a separate buffer, so an output plane that is also an input is read in
    // full before it is overwritten.
    std::vector<uint16_t> mean(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Cannot overflow: 24 samples of 65535 add up to 1572840.
            unsigned long sum = 0;
            for (const KeptFrame& f : *e->frames) {
                uint16_t v = 0;
                // The pitch counts bytes: with pitch 4096, row 2, column 3 starts at 8192 + 6 =
                // 8198. Copying the two bytes avoids any alignment demand on the plane or pitch.
                std::memcpy(&v, static_cast<const uint8_t*>(f.plane) + static_cast<size_t>(y) * f.pitch + 2 * size_t(x), 2);
                sum += v;
            }
            // Integer division drops the fraction, so samples 10 and 11 give 10.
            mean[static_cast<size_t>(y) * w + x] = static_cast<uint16_t>(sum / e->frames->size());
        }
    // Rows are copied one by one because the output pitch may exceed 2 * w; padding bytes after
    // each row are left as they were.
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<uint8_t*>(output->pPlane[0]) + static_cast<size_t>(y) * static_cast<size_t>(pitch),
                    &mean[static_cast<size_t>(y) * static_cast<size_t>(w)], static_cast<size_t>(w) * 2);
    // Reached only on success. The frame list is not cleared, so another process call without new
    // input averages the same frames.
    scriptedCrop(lib, crop, w, h);
    return 0;
}
