// What the blurless process steps share: the frames of a run locked in order, the output buffer
// from allocation to hand-over, the library's image records, the frame counts written for later
// stages, the weight mask handed on to the AI noise reduction and the debug text overlay.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DIZCommon.h"
#include "blurless/common/BlurlessRecords.h"
#include "dizcommon/DIZBufferPlanes.h"

namespace android {
namespace blurless {

constexpr uint64_t kInputUsage = 0x33;
constexpr uint64_t kOutputUsage = 0x30;
constexpr uint64_t kAllocUsage = 0x20003;
constexpr uint32_t kFormatRaw16 = 32;
constexpr uint32_t kFormatP010Qc = 0x7FA30C0A;

// The per-request record, zeroed, on the heap (it is too large for a worker thread's stack).
std::unique_ptr<vd_blurless_param_t> newRequestRecord();

// The frames of a run: request slots in the run's order, each locked into its own view. The
// destructor unlocks what is still locked.
class RunFrames {
public:
    explicit RunFrames(AlgoProcessData* request) : mRequest(request) {}
    ~RunFrames() { unlock(); }
    RunFrames(const RunFrames&) = delete;
    RunFrames& operator=(const RunFrames&) = delete;

    // Locks each slot's image (usage 0x33); a slot without an image or whose lock fails keeps an
    // empty view (null planes), which the null tests of the processes catch.
    void lock(const std::vector<int>& slots);
    void unlock();
    int count() const { return static_cast<int>(mSlots.size()); }
    int slot(int i) const { return mSlots[static_cast<size_t>(i)]; }
    const std::vector<int>& slots() const { return mSlots; }
    DizBufferPlanes& view(int i) { return mViews[static_cast<size_t>(i)]; }
    uint8_t* plane(int i, int p) { return static_cast<uint8_t*>(view(i).planes[p].data); }
    int32_t role(int i) const;

private:
    AlgoProcessData* mRequest;
    std::vector<int> mSlots;
    std::vector<DizBufferPlanes> mViews;
    std::vector<bool> mLocked;
};

// The first n slots, or the slots of a best-frame selection (flag above 0): its entries, at most
// 24 and the frame count, each a slot below the frame count (others are dropped with an error).
std::vector<int> runSlots(AlgoProcessData* request, int n, const PicBestProcResult* selection);
// The frames to fuse: the frame count when m is 0 (or below), otherwise the smaller of m and it.
int fusionCount(AlgoProcessData* request, int m);

// The fused frame's buffer. The destructor unlocks it and releases it unless it was handed over.
class OutputBuffer {
public:
    OutputBuffer() = default;
    ~OutputBuffer() { release(); }
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    bool allocate(uint32_t width, uint32_t height, uint32_t format);
    bool lock();
    void unlock();
    void release();
    bool allocated() const { return mHandle != nullptr; }
    DizBufferPlanes& view() { return mView; }
    uint8_t* plane(int p) { return static_cast<uint8_t*>(mView.planes[p].data); }
    // Puts the buffer into the request's slot in place of its image, which is released; the
    // request owns it from then on.
    void replace(AlgoProcessData* request, int slot);

private:
    void* mHandle = nullptr;
    DizBufferPlanes mView;
    bool mLocked = false;
};

// An image record: format, size, per-plane sample steps and row strides, plane addresses.
blurless_image_t imageRecord(int32_t format, int32_t width, int32_t height, const int32_t steps[3],
                             const int32_t strides[3], uint8_t* p0, uint8_t* p1, uint8_t* p2);
// The sample steps of a library format: 1, 2, 2, or 2, 4, 4 for 16-bit samples.
void fixedSteps(bool wide, int32_t steps[3]);

// Writes the frames handed over (given) and used into the noise-reduction strength byte of the
// metadata of the request's base frame: used | 16 x given, low 8 bits; with clampFields each
// count is held to 15 first. Logs the lines of the lookup, the update or the add, and the
// closing "tag:%d num_of_frames_used[1-] ..." line (at error level when errorLevel).
void writeFrameCounts(AlgoProcessData* request, int used, int given, int callbackBaseFrame, bool clampFields,
                      bool errorLevel);

// Hands the library's filtering-weight mask to the AI noise-reduction object when it exists: the
// old mask freed, the new one copied, at most frameWidth x frameHeight. status is the library's
// result (non-zero: "get mask error: %d", nothing stored). Returns status.
int takeWeightMask(int status, const blurless_image_t& mask, int32_t frameWidth, int32_t frameHeight);

// The five debug lines drawn into a luma plane (0 on 255, at x = stride / 10, lines n x stride / 50).
void drawDebugText(uint8_t* luma, int32_t stride, int32_t scanline, const std::vector<std::string>& lines);

// The information-level switch of the blurless tag.
bool infoLogging();

// Request parameters (defaults without a holder).
int paramInt(AlgoProcessData* request, const char* key, int def);
long paramLong(AlgoProcessData* request, const char* key, long def);
void setParamText(AlgoProcessData* request, const char* key, const std::string& value);

}  // namespace blurless
}  // namespace android
