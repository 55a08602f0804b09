// The capture stage interface of face beauty and what its stages share: level-gated logging with
// the object's tag, timing, the per-stage image dumps, and tracked ownership of stages.
#pragma once

#include <cstdint>
#include <new>

#include "DIZMemTrace.h"
#include "facebeauty/v0/AiFaceBeauty/ProcessRecords.h"

class ProcessDecrator {
public:
    explicit ProcessDecrator(const configParam_t* config) {
        if (config != nullptr) {
            logTag = config->logTag;
            logLevel = config->logLevel;
            option = static_cast<uint8_t>(config->option & 0xFF);
        }
    }
    virtual void init(snapshotInitParam_t*) {}
    virtual void getParameters(FaceBeautyParam_t*) {}
    virtual void process(snapshotProcessParam_t* p) = 0;
    virtual ~ProcessDecrator() = default;
    ProcessDecrator(const ProcessDecrator&) = delete;
    ProcessDecrator& operator=(const ProcessDecrator&) = delete;

protected:
    const char* logTag = nullptr;
    int32_t logLevel = 0;
    uint8_t option = 0;
};

// A line of a stage (or any object with logTag and logLevel members).
#define STAGE_LOG(level, fmt, ...) FB_LOG(logTag, logLevel, level, fmt, ##__VA_ARGS__)

namespace facebeauty {

// The records a stage run needs (image, levels, and with analysis the analyses and the
// configuration): false after the missing one's error line.
bool recordsPresent(const snapshotProcessParam_t* p, const char* tag, int32_t level, bool analysis);

// Monotonic time in microseconds as (seconds x 1,000,000 + nanoseconds / 1000).
struct MonoStamp {
    int64_t sec = 0;
    int64_t nsec = 0;
};
MonoStamp monoNow();
// (end seconds - start seconds) x 1,000,000 + end ns / 1000 - start ns / 1000.
int64_t elapsedUs(const MonoStamp& start, const MonoStamp& end);

// The dump patterns of the stages and strategies: "<folder>fbdump/%lld_%dx%d__%d_%d_%s_snap_<tail>.yuv".
void dumpPattern(char* out, size_t size, const char* tail);
// fbdump of the image with the pattern of tail when level >= 1.
void stageDump(FaceBeautyImage* image, FbCommand* command, int level, const char* tag, const char* tail);

// The place of a memory-trace entry: the caller's line, and its source file taken where the line
// converts (the call site).
struct TrackSite {
    TrackSite(int l, const char* f = __builtin_FILE()) : line(l), file(f) {}
    int line;
    const char* file;
};

// Objects the strategies own, entered in the host's memory trace under the caller's file and line.
template <typename T, typename... Args>
T* trackedNew(TrackSite site, Args&&... args) {
    T* object = new (std::nothrow) T(static_cast<Args&&>(args)...);
    if (object != nullptr)
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(object, sizeof(T), site.file, site.line));
    return object;
}

template <typename T>
void trackedDelete(T*& object, TrackSite site) {
    if (object == nullptr) return;
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(object, site.file, site.line));
    delete object;
    object = nullptr;
}

}  // namespace facebeauty
