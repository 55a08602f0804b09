// Host passes on raw bursts: the multi-frame merge, the RAW10 unpack and its helpers, and the
// raw-to-raw pass. Every pass checks its inputs and fails with a log line before writing anything.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZBufferPool.h"
#include "DIZFormatConverter.h"
#include "DIZHostPasses.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZRaw10.h"
#include "HostCoreLog.h"
#include "dizcommon/AlgoProcessData.h"

namespace {

constexpr uint64_t kLockUsage = 51;
const params_list_t kAttrs(1);

// Holds a buffer's lock for one scope. Check ok before using view: it is false for a null buffer
// or a failed lock, and then the destructor does not unlock.
struct Lock {
    Lock(void* b, uint64_t usage) : buffer(b) {
        ok = b != nullptr && camDizBufferLockPlanes(b, &view, usage, -1, kAttrs) == 0;
    }
    ~Lock() {
        if (ok) camDizBufferUnlock(buffer, 0, kAttrs);
    }
    // A copy would unlock the same buffer a second time.
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    void* buffer;
    DizBufferPlanes view;
    bool ok = false;
};

struct Journal {
    std::mutex mutex;
    std::vector<std::string> lines;
    void add(std::string line) {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(std::move(line));
    }
    // Returns a copy, so the caller reads it without the mutex.
    std::vector<std::string> get() {
        std::lock_guard<std::mutex> lock(mutex);
        return lines;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex);
        lines.clear();
    }
};
Journal& mfnrLines() {
    static Journal j;
    return j;
}
Journal& r2rLines() {
    static Journal j;
    return j;
}
Journal& unpackLines() {
    static Journal j;
    return j;
}
std::mutex gFaultMutex;
// Buffer addresses whose unpacking is to fail. The set has no lock of its own, so take gFaultMutex
// around each use.
std::set<void*>& unpackFaults() {
    static std::set<void*> s;
    return s;
}

// Reads a status from the request's parameters. A missing key gives an empty string, which strtol
// turns into 0, so a request without the key carries on as normal; "-3" gives -3.
int statusParam(android::AlgoProcessData* data, const char* key) {
    if (data == nullptr || data->pParamsHolder == nullptr) return 0;
    return int(std::strtol(data->pParamsHolder->getValue(key).c_str(), nullptr, 10));
}

// Row r of a locked RAW16 or RAW10 plane as samples.
void readRow(const DizBufferPlanes& v, uint32_t r, uint16_t* out) {
    // Rows are stepped by rowStride, which may exceed the pixel bytes, and the offset is computed
    // in 64 bits.
    const uint8_t* row = static_cast<const uint8_t*>(v.planes[0].data) + uint64_t{r} * v.planes[0].rowStride;
    // Any format other than RAW10 is copied as two bytes per sample, so callers check the format
    // first.
    if (v.format == DIZ_FMT_RAW10) {
        dizraw10::unpackRow(row, int(v.width), out);
    } else {
        std::memcpy(out, row, size_t{v.width} * 2);
    }
}

void writeRow(const DizBufferPlanes& v, uint32_t r, const uint16_t* in) {
    uint8_t* row = static_cast<uint8_t*>(v.planes[0].data) + uint64_t{r} * v.planes[0].rowStride;
    if (v.format == DIZ_FMT_RAW10) {
        // Packing fills whole groups of four samples: a width of 6 writes two groups, 10 bytes.
        dizraw10::packRow(in, int(v.width), row);
    } else {
        std::memcpy(row, in, size_t{v.width} * 2);
    }
}

// Averages the frames, starting at slot first, into slot 0. The caller must have checked the slot
// range. All locks are held until the return, and early returns release them through the
// destructors.
int mergeFrames(android::AlgoProcessData* data, int first, int frames) {
    // Held by pointer because a Lock can be neither copied nor moved.
    std::vector<std::unique_ptr<Lock>> locks;
    for (int i = 0; i < frames; ++i) {
        locks.push_back(std::make_unique<Lock>(data->dizInputBuff[first + i].imageBuffer, kLockUsage));
        const DizBufferPlanes& v = locks.back()->view;
        const DizBufferPlanes& v0 = locks.front()->view;
        // Every frame is compared with the first one, so a single row length and format serve the
        // whole merge.
        if (!locks.back()->ok || (v.format != DIZ_FMT_RAW16 && v.format != DIZ_FMT_RAW10) || v.format != v0.format ||
            v.width != v0.width || v.height != v0.height) {
            HOST_LOGE("mfnrProcess: slot %d is not a raw frame like slot %d", first + i, first);
            return -1;
        }
    }
    // Slot 0 is written last in each row, so it may be one of the merged frames.
    Lock out(data->dizInputBuff[0].imageBuffer, kLockUsage);
    const DizBufferPlanes& v0 = locks.front()->view;
    if (!out.ok || out.view.format != v0.format || out.view.width != v0.width || out.view.height != v0.height) {
        HOST_LOGE("mfnrProcess: slot 0 cannot take the merge");
        return -1;
    }
    std::vector<uint16_t> row(v0.width);
    // Sums need 32 bits, as two bright 16-bit samples already exceed 65535.
    std::vector<uint32_t> sum(v0.width);
    for (uint32_t y = 0; y < v0.height; ++y) {
        std::fill(sum.begin(), sum.end(), 0u);
        for (const auto& l : locks) {
            readRow(l->view, y, row.data());
            for (uint32_t x = 0; x < v0.width; ++x) sum[x] += row[x];
        }
        // Adding half the frame count rounds to nearest: 10, 11 and 11 sum to 32, and (32 + 1) / 3
        // gives 11, where plain division would give 10.
        for (uint32_t x = 0; x < v0.width; ++x) row[x] = uint16_t((sum[x] + uint32_t(frames) / 2) / uint32_t(frames));
        writeRow(out.view, y, row.data());
    }
    return 0;
}

}  // namespace

// Turns a RAW10 buffer into a newly allocated RAW16 one. On success the input goes back to the
// pool and the caller must continue with the returned buffer; on failure the input itself comes
// back, still the caller's.
void* DIZFormatConverter::unpackOneImage(void* buffer, bool realSize, int width, int height) {
    void* out = nullptr;
    uint32_t w = 0, h = 0;
    bool scripted = false;
    {
        std::lock_guard<std::mutex> lock(gFaultMutex);
        // The answer is copied out, so the fault mutex is not held during the allocation and pixel
        // work.
        scripted = unpackFaults().count(buffer) != 0;
    }
    {
        // This lock ends with the block, so the input is unlocked before it is released below.
        Lock in(buffer, kLockUsage);
        if (in.ok) {
            w = in.view.width;
            h = in.view.height;
        }
        // Width and height count only when realSize is set. Comparing in 64 bits keeps a negative
        // argument from matching a large unsigned size.
        const bool sized = !realSize || (int64_t{width} == w && int64_t{height} == h);
        if (!in.ok || in.view.format != DIZ_FMT_RAW10 || !sized || scripted) {
            HOST_LOGE("unpackOneImage: %p not unpacked (%s)", buffer, scripted ? "scripted failure" : "not RAW10 of the size");
        } else if (DIZMemTrace::HardwareBuff::allocate(w, h, DIZ_FMT_RAW16, &out, 0x20003, "unpackRaw16", __FILE__,
                                                       __LINE__) != 0) {
            out = nullptr;
        } else {
            Lock o(out, kLockUsage);
            if (!o.ok) {
                // Without a lock the new buffer cannot be filled, so it is given back and the call
                // counts as a failure.
                DIZMemTrace::HardwareBuff::release(out, __FILE__, __LINE__);
                out = nullptr;
            } else {
                std::vector<uint16_t> row(w);
                for (uint32_t y = 0; y < h; ++y) {
                    // Each sample joins a high byte with its two low bits: 0x80 with low bits 3
                    // gives 128 * 4 + 3 = 515.
                    readRow(in.view, y, row.data());
                    writeRow(o.view, y, row.data());
                }
            }
        }
    }
    // Both outcomes are journalled. The size reads 0x0 if the input could not be locked.
    unpackLines().add("unpackOneImage(" + std::to_string(w) + "x" + std::to_string(h) +
                      ", real=" + std::to_string(realSize) + ") -> " + (out != nullptr ? "new" : "same"));
    if (out == nullptr) return buffer;
    android::DIZBufferPool::getInstance()->release(buffer);
    return out;
}

void DIZFormatConverter::failUnpackOf(void* buffer) {
    std::lock_guard<std::mutex> lock(gFaultMutex);
    // Stays in force for every later unpack of this address until clearUnpackFaults.
    unpackFaults().insert(buffer);
}

void DIZFormatConverter::clearUnpackFaults() {
    std::lock_guard<std::mutex> lock(gFaultMutex);
    unpackFaults().clear();
}

std::vector<std::string> DIZFormatConverter::unpackJournal() { return unpackLines().get(); }
void DIZFormatConverter::clearUnpackJournal() { unpackLines().clear(); }

namespace android {

int mfnrProcess(AlgoProcessData* data, int first, int base, int frames, int mode, bool fallback) {
    // A nonzero status from the parameters skips both the range check and the merge and is
    // returned unchanged.
    int r = statusParam(data, kMfnrStatusKey);
    // A null request gives status 0 above, so it must be caught here. The sum is made in 64 bits
    // so that a large frame count cannot overflow.
    if (r == 0 && (data == nullptr || first < 0 || frames < 1 ||
                   first + int64_t{frames} > std::min(data->frameNum, AlgoProcessData::kMaxBuffers))) {
        HOST_LOGE("mfnrProcess: frames %d..+%d outside the request", first, frames);
        r = -1;
    }
    if (r == 0) r = mergeFrames(data, first, frames);
    // base, mode and fallback appear only in this line and do not affect the merge.
    mfnrLines().add("mfnrProcess(first=" + std::to_string(first) + ", base=" + std::to_string(base) + ", frames=" +
                    std::to_string(frames) + ", mode=" + std::to_string(mode) + ", fallback=" +
                    std::to_string(fallback) + ") -> " + std::to_string(r));
    return r;
}

std::vector<std::string> mfnrJournal() { return mfnrLines().get(); }
void clearMfnrJournal() { mfnrLines().clear(); }

bool isAllRaw16(const AlgoProcessData* data) {
    // An empty request answers false, not true for want of a counterexample.
    if (data == nullptr || data->frameNum < 1) return false;
    // frameNum is capped at the array's size, so a larger count cannot read past its end.
    for (int i = 0; i < std::min(data->frameNum, AlgoProcessData::kMaxBuffers); ++i) {
        DizBufferDesc d;
        if (camDizBufferDesc(data->dizInputBuff[i].imageBuffer, &d, kAttrs) != 0 || d.format != DIZ_FMT_RAW16)
            return false;
    }
    return true;
}

int updateToRealBufSize(AlgoProcessData* data, DizBufferDesc& desc) {
    DizBufferDesc d;
    if (data == nullptr || data->frameNum < 1 || camDizBufferDesc(data->dizInputBuff[0].imageBuffer, &d, kAttrs) != 0) {
        HOST_LOGE("updateToRealBufSize: no frame to take the size from");
        return -1;
    }
    // Only fields holding this marker are filled: a marked width with height 1200, and a first
    // frame of 4000x3000, give 4000x1200.
    if (desc.width == 0xFFFFFFFFu) desc.width = d.width;
    if (desc.height == 0xFFFFFFFFu) desc.height = d.height;
    return 0;
}

int r2rProcess(AlgoProcessData* data) {
    // No pixels are touched: the result is the status from the parameters, or -1 for a null
    // request.
    const int r = data == nullptr ? -1 : statusParam(data, kR2rStatusKey);
    r2rLines().add("r2rProcess(frames=" + std::to_string(data != nullptr ? data->frameNum : 0) + ") -> " +
                   std::to_string(r));
    return r;
}

std::vector<std::string> r2rJournal() { return r2rLines().get(); }
void clearR2rJournal() { r2rLines().clear(); }

}  // namespace android
