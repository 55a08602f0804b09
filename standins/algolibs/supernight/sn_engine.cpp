// Shared pieces of the super night engine stand-ins.
#include "sn_engine.h"

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

namespace snstandin {

namespace {

// Holds what the engines have in common: allocating and tracking their blocks, opening and closing
// them, journalling records, running progress slices and averaging frames. A set of live
// addresses, guarded by one mutex, decides whether a handle may be used. Opening adds a block to
// the set, and closing removes it before anything is freed. The averaging works on frame lists the
// caller supplies and touches none of that shared state.
std::mutex gMutex;
std::set<const void*> gLive;

using AllocFn = void* (*)(void*, long);
using FreeFn = void (*)(void*, void*);

}  // namespace

void* newBlock(size_t bytes) {
    // The lookup runs once, on the first call, and its result is kept even when it is null; the
    // allocator must therefore be loaded in the process before the first engine is opened.
    static auto alloc = reinterpret_cast<AllocFn>(dlsym(RTLD_DEFAULT, "MMemAlloc"));
    void* block = alloc != nullptr ? alloc(nullptr, static_cast<long>(bytes)) : nullptr;
    if (block == nullptr) return nullptr;
    std::memset(block, 0, bytes);
    std::lock_guard<std::mutex> lock(gMutex);
    gLive.insert(block);
    return block;
}

bool live(const void* block) {
    std::lock_guard<std::mutex> lock(gMutex);
    return block != nullptr && gLive.count(block) != 0;
}

// Only forgets the address; the memory stays allocated until freeBlock or the caller releases it.
void retire(void* block) {
    std::lock_guard<std::mutex> lock(gMutex);
    gLive.erase(block);
}

void freeBlock(void* block) {
    static auto release = reinterpret_cast<FreeFn>(dlsym(RTLD_DEFAULT, "MMemFree"));
    if (release != nullptr && block != nullptr) release(nullptr, block);
}

long openEngine(standin_lib* lib, void** handle, size_t bytes, EngineCore** core) {
    static int serial = 0;
    *core = nullptr;
    // The caller sees success with a null handle here, and no serial number is used up.
    if (standin_control_int(lib, "null_handle", 0) != 0) {
        *handle = nullptr;
        return 0;
    }
    auto* e = static_cast<EngineCore*>(newBlock(bytes));
    if (e == nullptr) return -3;
    e->serial = ++serial;
    // The block is raw zeroed memory in which no constructor runs, so the vector lives on the heap
    // behind a pointer and closeEngine has to delete it.
    e->frames = new std::vector<KeptFrame>();
    *handle = e;
    *core = e;
    return 0;
}

long closeEngine(standin_lib* lib, void** handle, void (*release)(EngineCore*)) {
    // The address is looked up in the live set before it is dereferenced, so closing the same
    // stale address twice gives -2 the second time, unless a new engine has since received that
    // address.
    if (handle == nullptr || !live(*handle)) return -2;
    auto* e = static_cast<EngineCore*>(*handle);
    // Retiring comes first so that live() already refuses the handle while its contents are being
    // torn down.
    retire(e);
    delete e->frames;
    e->frames = nullptr;
    // The frame list is gone by now, so the callback may free only the fields that follow the
    // shared part.
    if (release != nullptr) release(e);
    // The block stays allocated and *handle keeps its address, but the engine is no longer live
    // and its frame list is deleted.
    if (standin_control_int(lib, "leave_handle", 0) != 0) return 0;
    freeBlock(e);
    if (standin_control_int(lib, "stale_handle", 0) == 0) *handle = nullptr;
    return 0;
}

std::string hex(const void* data, size_t size) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        // High half first, so the byte 0x3a becomes "3a".
        out += kDigits[p[i] >> 4];
        out += kDigits[p[i] & 15];
    }
    return out;
}

void journalImage(standin_lib* lib, const char* what, const SNImageInfo& image) {
    SNImageInfo copy = image;
    // Only the copy loses its plane addresses, which differ between runs; the caller's record is
    // untouched and the decoded line below still reads the original.
    for (void*& p : copy.pPlane) p = nullptr;
    standin_journal(lib, "%s state=%d index=%d count=%d format=%d size=%dx%d planes=%s,%s pitch=%d,%d ev=%g fd=%s", what,
                    image.i32CameraState, image.i32FrameIndex, image.i32FrameNum, image.i32Format, image.i32Width,
                    image.i32Height, standin_ptr(image.pPlane[0]), standin_ptr(image.pPlane[1]), image.i32Pitch[0],
                    image.i32Pitch[1], static_cast<double>(image.fEV), image.i32Fd >= 0 ? "ok" : "none");
    standin_journal(lib, "%s bytes %s", what, hex(&copy, sizeof(copy)).c_str());
}

void journalLargeRaw(standin_lib* lib, const _tag_ARC_TFRSN_RawInfo& r) {
    std::string evs;
    for (int i = 0; i < 20; ++i) evs += (i ? "," : "") + std::to_string(r.i32EV[i]);
    standin_journal(lib,
                    "raw format=%d ev=%s white=%d,%d,%d,%d black=%d,%d,%d,%d wb=%g,%g,%g,%g shutter=%g sensor=%g isp=%g "
                    "lux=%d exp=%d adrc=%g lsc=%lld length=%d,%d,%d,%d",
                    r.i32RawFormat, evs.c_str(), r.i32BrightLevel[0], r.i32BrightLevel[1], r.i32BrightLevel[2],
                    r.i32BrightLevel[3], r.i32BlackLevel[0], r.i32BlackLevel[1], r.i32BlackLevel[2], r.i32BlackLevel[3],
                    static_cast<double>(r.fWBGain[0]), static_cast<double>(r.fWBGain[1]), static_cast<double>(r.fWBGain[2]),
                    static_cast<double>(r.fWBGain[3]), static_cast<double>(r.iShutter), static_cast<double>(r.fSensorGain),
                    static_cast<double>(r.fISPGain), r.i32LuxIndex, r.i32ExpIndex, static_cast<double>(r.fADRCGain),
                    static_cast<long long>(r.bEnableLSC), r.i32LSChannelLength[0], r.i32LSChannelLength[1],
                    r.i32LSChannelLength[2], r.i32LSChannelLength[3]);
    standin_journal(lib, "raw bytes %s", hex(&r, sizeof(r)).c_str());
}

void journalFaces(standin_lib* lib, const SNFaceInfo* faces) {
    if (faces == nullptr) return;
    standin_journal(lib, "faces count=%d orientation=%d", faces->i32FaceNum, faces->i32Orientation);
    // At most ten rectangles are journalled, while the line above still reports the full count.
    for (int k = 0; k < faces->i32FaceNum && k < 10 && faces->pFaceRects != nullptr; ++k) {
        const SNFaceRect& r = faces->pFaceRects[k];
        standin_journal(lib, "face %d (%d, %d, %d, %d)", k, r.left, r.top, r.right, r.bottom);
    }
}

bool runSlices(standin_lib* lib, long (*progress)(long, long, void*), void* user) {
    const long total = static_cast<long>(standin_control_int(lib, "process_ms", 0));
    // At least one slice, because the count is a divisor below.
    const long slices = std::max<long>(1, static_cast<long>(standin_control_int(lib, "slices", 10)));
    bool stopped = false;
    // The callback runs on this thread, not the caller's, while the caller blocks in join. The
    // stop flag needs no lock, since the caller reads it only after the join.
    std::thread worker([&] {
        for (long s = 1; s <= slices && !stopped; ++s) {
            // Whole milliseconds only: 100 ms in 3 slices sleeps 33 each, 99 in total, and a
            // duration shorter than the slice count does not wait at all.
            if (total > 0) std::this_thread::sleep_for(std::chrono::milliseconds(total / slices));
            if (progress == nullptr) continue;
            // Three slices report 33, 66 and 100. A stop answered at 100 still makes the function
            // return true.
            const long answer = progress(s * 100 / slices, 0, user);
            standin_journal(lib, "progress %ld answer %ld", s * 100 / slices, answer);
            if (answer == SN_PROGRESS_STOP) stopped = true;
        }
    });
    worker.join();
    return stopped;
}

void scriptedCrop(standin_lib* lib, int32_t* crop, int width, int height) {
    // A list shorter than four falls back to the full frame, and items past the fourth are
    // ignored.
    if (standin_control_array_len(lib, "crop") >= 4) {
        for (int k = 0; k < 4; ++k) crop[k] = static_cast<int32_t>(standin_control_item_double(lib, "crop", k, nullptr, 0));
    } else {
        const int32_t defaults[4] = {0, 0, width, height};
        std::memcpy(crop, defaults, sizeof(defaults));
    }
    standin_journal(lib, "crop %d %d %d %d", crop[0], crop[1], crop[2], crop[3]);
}

bool gainCorrectedMean(const std::vector<KeptFrame>& frames, int width, int height, std::vector<uint16_t>& out) {
    if (frames.empty() || width < 1 || height < 1) return false;
    for (const KeptFrame& f : frames) {
        // Pitch is in bytes and a sample takes two, so a row needs at least 2 * width. All frames
        // are checked before out is changed.
        if (f.width != width || f.height != height || f.plane == nullptr || f.pitch < 2 * width) return false;
    }
    std::vector<double> gain;
    // Scales each frame to the first one's exposure: with exposures 8 and 2 the gains are 1 and 4.
    for (const KeptFrame& f : frames) gain.push_back(frames[0].exposure / f.exposure);
    out.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    const double n = static_cast<double>(frames.size());
    std::vector<double> sum(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        std::fill(sum.begin(), sum.end(), 0.0);
        for (size_t i = 0; i < frames.size(); ++i) {
            const auto* row = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(frames[i].plane) +
                                                                static_cast<size_t>(y) * static_cast<size_t>(frames[i].pitch));
            const double* black = frames[0].black;
            // Black is subtracted before the gain so that the offset itself is not amplified. The
            // index follows the 2x2 position, so odd row, even column uses entry 2; the first
            // frame's levels serve for all frames.
            for (int x = 0; x < width; ++x) sum[static_cast<size_t>(x)] += (row[x] - black[(y & 1) * 2 + (x & 1)]) * gain[i];
        }
        for (int x = 0; x < width; ++x) {
            const int c = (y & 1) * 2 + (x & 1);
            // With black 64, a sample of 164 at exposure 2 and one of 114 at exposure 1 contribute
            // 100 and 50 * 2, so the mean is 100 and the output 164.
            double v = std::round(frames[0].black[c] + sum[static_cast<size_t>(x)] / n);
            // Clamping precedes the cast because converting a negative or too large double to
            // uint16_t is undefined.
            v = v < 0 ? 0 : (v > frames[0].bright[c] ? frames[0].bright[c] : v);
            out[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = static_cast<uint16_t>(v);
        }
    }
    return true;
}

}  // namespace snstandin
