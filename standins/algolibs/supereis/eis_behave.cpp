// Behaviour of libEIS.so. The table's create journals the configuration and makes an engine
// that journals every call: samples (count, first timestamp), source camera, crop factors,
// selections, resets and frames (input and output ids, times, the images' geometry, the output
// image's plane addresses and whether its handle is the output frame's ("frame", "0", "other"),
// the input's first luma byte read through its plane address, and
// "handleLuma": the first byte behind its buffer handle, read through the host's lock). The adjusted rectangle is the input moved by ("rect_dx", "rect_dy"),
// or nothing written when "rect_status" is not 0 (the call returns it); the
// hyperlapse V2 selection keeps every speed-th frame (the frame itself), and at video stop
// selects ("stop_selected", default 1) and ends after "stop_end_after" calls (0: never).
// Control keys: "null_table", "create_status", "frame_status", "frame_sleep_ms", "no_info", "rect_status", and
// "selected_gate": while it is 1 the selected-frames call waits (at most 20 s) after its journal line.
#include <time.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <new>
#include <utility>

#include "SuperEISEngine.h"
#include "standin_host_buffers.h"
#include "standin_rt.h"

namespace {

// Logs what a host passes to a video stabilisation engine and answers from control keys, without
// writing image pixels. behave_EISLibGet hands out a table; its create call allocates this struct,
// points base.ops at the shared function list and returns &base, through which the host makes its
// further calls. base must stay the first member, because destroy, reset and hyperlapseV2 cast the
// EisEngine pointer back to this struct. The two counters are the state an engine keeps between
// calls: hyperlapseV2 advances them and reset clears them.
struct StandinEisEngine {
    android::EisEngine base;
    uint32_t v2Calls = 0;
    uint32_t stopCalls = 0;
};

standin_lib* eisSelf() { return standin_self(); }

void eisSleepMs(long long ms) {
    if (ms <= 0) return;
    // nanosleep wants whole seconds and a remainder below one second: 1500 ms becomes 1 s and
    // 500000000 ns. A signal can end the sleep early, as it is not resumed.
    struct timespec ts = {time_t(ms / 1000), long(ms % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
}

// The first byte of the buffer behind a frame's handle; -1 when it cannot be locked.
int firstByteThroughHandle(void* handle) {
    // The host's functions are looked up on each call and may be null, which counts as a failed
    // lock.
    const auto lock = standin_host::lock();
    const auto unlock = standin_host::unlock();
    void* addr = nullptr;
    if (handle == nullptr || lock == nullptr || unlock == nullptr || lock(handle, &addr, 2, -1, nullptr) != 0)
        return -1;
    // A lock that succeeds without an address yields -1 but still goes on to the unlock, so each
    // successful lock is paired with one. The byte has to be read before that unlock.
    const int byte = addr != nullptr ? *static_cast<const uint8_t*>(addr) : -1;
    unlock(handle, DizUnlockArg{}, nullptr);
    return byte;
}

// The width and height of the buffer behind a handle (0 x 0 without one).
std::pair<unsigned, unsigned> sizeThroughHandle(void* handle) {
    const auto desc = standin_host::desc();
    DizBufferDesc d;
    // d is not initialised, so it may be read only after desc has returned 0.
    if (handle == nullptr || desc == nullptr || desc(handle, &d, nullptr) != 0) return {0u, 0u};
    return {unsigned(d.width), unsigned(d.height)};
}

int eisDestroy(android::EisEngine* e) {
    standin_journal(eisSelf(), "destroy()");
    // Cast back to the type that eisCreate allocated, so that delete gets the matching type. The
    // engine pointer is invalid afterwards.
    delete reinterpret_cast<StandinEisEngine*>(e);
    return 0;
}
int eisSetSource(android::EisEngine*, uint32_t id) {
    standin_journal(eisSelf(), "setSourceCamera(%u)", id);
    return 0;
}
// Logs the first x value and the first timestamp only; an empty or null array shows as 0. No
// sample is kept.
int eisImu(android::EisEngine*, uint32_t type, uint32_t count, const float* xyz, const uint64_t* ts, uint32_t exposure) {
    standin_journal(eisSelf(), "imu(type=%u count=%u x0=%g ts0=%llu exposure=%u)", type, count,
                    count > 0 && xyz != nullptr ? double(xyz[0]) : 0.0,
                    count > 0 && ts != nullptr ? (unsigned long long)ts[0] : 0ULL, exposure);
    return 0;
}
// Here x and y come as two separate arrays, unlike the packed values of eisDualOis, and each may
// be null on its own.
int eisOis(android::EisEngine*, uint32_t type, uint32_t count, const float* x, const float* y, const uint64_t* ts,
           int64_t exposure) {
    standin_journal(eisSelf(), "ois(type=%u count=%u x0=%.5f y0=%.5f ts0=%llu exposure=%lld)", type, count,
                    count > 0 && x != nullptr ? double(x[0]) : 0.0, count > 0 && y != nullptr ? double(y[0]) : 0.0,
                    count > 0 && ts != nullptr ? (unsigned long long)ts[0] : 0ULL, (long long)exposure);
    return 0;
}
int eisDualOis(android::EisEngine*, uint32_t type, uint32_t count, const float* v, const uint64_t* ts,
               uint32_t exposure) {
    standin_journal(eisSelf(), "dualOis(type=%u count=%u X=%g Y=%g ts0=%llu exposure=%u)", type, count,
                    count > 0 && v != nullptr ? double(v[0]) : 0.0, count > 0 && v != nullptr ? double(v[1]) : 0.0,
                    count > 0 && ts != nullptr ? (unsigned long long)ts[0] : 0ULL, exposure);
    // The last sample too: five values a sample, packed.
    if (count > 1 && v != nullptr && ts != nullptr) {
        // With 3 samples the last one starts at value 10, so v must hold 5 x count floats. A
        // single sample gets no second line, as the first line already shows its start.
        const float* last = v + 5 * size_t(count - 1);
        standin_journal(eisSelf(), "dualOisLast(X=%g Y=%g A=%g B=%g R=%g ts=%llu)", double(last[0]), double(last[1]),
                        double(last[2]), double(last[3]), double(last[4]), (unsigned long long)ts[count - 1]);
    }
    return 0;
}
int eisSelected(android::EisEngine*, const uint32_t* ids, uint32_t count) {
    standin_lib* self = eisSelf();
    // Written before the wait, so the entry is there while the call is still held.
    standin_journal(self, "selected(count=%u first=%u)", count, count > 0 && ids != nullptr ? ids[0] : 0u);
    // A steady clock keeps the 20 s limit independent of changes to the system time.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Any non-zero gate value holds the call, not just 1. Reaching the deadline is no error: the
    // call still returns 0.
    while (standin_control_int(self, "selected_gate", 0) != 0 && std::chrono::steady_clock::now() < until) {
        standin_sleep_ms(self, 1, 0);
        // Reloaded on every turn so that a gate changed during the wait can release the call
        // before the deadline.
        standin_control_reload(standin_lib_name(self));
    }
    return 0;
}
// Tolerates null frames and null images: missing ids and luma show as -1, other missing numbers as
// 0. The output image is described but never written.
int eisFrame(android::EisEngine*, android::EIS_IMAGE_FRAME* in, android::EIS_IMAGE_FRAME* out) {
    standin_lib* self = eisSelf();
    int luma = -1;
    // The first luma byte: the image's size is the application's, not the buffer's.
    if (in != nullptr && in->image != nullptr && in->image->plane0 != 0)
        luma = *reinterpret_cast<const uint8_t*>(in->image->plane0);
    const auto outBuffer = sizeThroughHandle(out != nullptr ? out->handle : nullptr);
    const android::EIS_IMAGE* inImage = in != nullptr ? in->image : nullptr;
    const android::EIS_IMAGE* outImage = out != nullptr ? out->image : nullptr;
    // Stays "-" when there is no output image at all, which keeps that case apart from an image
    // whose handle is 0.
    const char* outImageHandle = "-";
    if (outImage != nullptr)
        outImageHandle = outImage->handle == 0                                         ? "0"
                         : outImage->handle == reinterpret_cast<uint64_t>(out->handle) ? "frame"
                                                                                       : "other";
    // The format comes from the input image and falls back to the output image when there is none.
    // The last argument locks and unlocks the input buffer while this line is being put together.
    standin_journal(self,
                    "frame(in=%lld out=%lld ts=%llu luma=%d fmt=0x%X exp=%u readout=%u zoom=%.2f inSize=%ux%u "
                    "stride=%u scan=%u outStride=%u outScan=%u crop=%d,%d,%d,%d outSize=%ux%u outPlanes=%llx,%llx "
                    "outImageHandle=%s outBuffer=%ux%u) "
                    "handleLuma=%d",
                    in != nullptr ? (long long)in->frameId : -1LL, out != nullptr ? (long long)out->frameId : -1LL,
                    in != nullptr ? (unsigned long long)in->timeStamp : 0ULL, luma,
                    in != nullptr && in->image != nullptr ? in->image->format
                    : out != nullptr && out->image != nullptr ? out->image->format
                                                              : 0u,
                    in != nullptr ? in->exposureTime : 0u, in != nullptr ? in->readoutTime : 0u,
                    in != nullptr ? double(in->zoomFactor) : 0.0, inImage != nullptr ? inImage->width : 0u,
                    inImage != nullptr ? inImage->height : 0u, inImage != nullptr ? inImage->stride : 0u,
                    inImage != nullptr ? inImage->scanline : 0u, outImage != nullptr ? outImage->stride : 0u,
                    outImage != nullptr ? outImage->scanline : 0u,
                    in != nullptr ? in->ispCrop.x : 0, in != nullptr ? in->ispCrop.y : 0,
                    in != nullptr ? in->ispCrop.width : 0, in != nullptr ? in->ispCrop.height : 0,
                    out != nullptr && out->image != nullptr ? out->image->width : 0u,
                    out != nullptr && out->image != nullptr ? out->image->height : 0u,
                    out != nullptr && out->image != nullptr ? (unsigned long long)out->image->plane0 : 0ULL,
                    out != nullptr && out->image != nullptr ? (unsigned long long)out->image->plane1 : 0ULL,
                    outImageHandle, outBuffer.first, outBuffer.second,
                    in != nullptr ? firstByteThroughHandle(in->handle) : -1);
    // The input image's reserved bytes and its handle (an output image's field) must be 0.
    if (inImage != nullptr) {
        const auto* b = reinterpret_cast<const uint8_t*>(inImage);
        // The named reserved fields are tested one by one; the loop then covers the bytes from
        // reserved48 up to the handle field. A non-zero byte adds a journal line but does not
        // change the call's result.
        bool zero = inImage->handle == 0 && inImage->reserved12 == 0 && inImage->reserved20 == 0 &&
                    inImage->reserved36 == 0 && inImage->reserved88 == 0;
        for (size_t i = offsetof(android::EIS_IMAGE, reserved48); i < offsetof(android::EIS_IMAGE, handle); ++i)
            zero = zero && b[i] == 0;
        if (!zero) standin_journal(self, "frame input image has non-zero reserved bytes");
    }
    // Sleeps after journalling, so the frame's line appears before the delay and the return is
    // what gets held up.
    eisSleepMs(standin_control_int(self, "frame_sleep_ms", 0));
    return int(standin_control_int(self, "frame_status", 0));
}
int eisAdjusted(android::EisEngine*, const android::GT_RECT* in, int arg, android::GT_RECT* out) {
    if (in == nullptr || out == nullptr) return -1;
    standin_journal(eisSelf(), "adjusted(%d,%d,%d,%d arg=%d)", in->x, in->y, in->width, in->height, arg);
    // A non-zero status returns before the copy, leaving the caller's rectangle as it was. The
    // request has been journalled by then.
    if (const int status = int(standin_control_int(eisSelf(), "rect_status", 0)); status != 0) return status;
    *out = *in;
    // Only the position moves: x = 100 with rect_dx = 8 gives 108, while width and height stay
    // those of the input. The result is not clipped to any frame.
    out->x += int32_t(standin_control_int(eisSelf(), "rect_dx", 0));
    out->y += int32_t(standin_control_int(eisSelf(), "rect_dy", 0));
    return 0;
}
int eisReset(android::EisEngine* e) {
    auto* s = reinterpret_cast<StandinEisEngine*>(e);
    // With the count back at 0, the next hyperlapse frame is selected whatever the speed.
    s->v2Calls = 0;
    s->stopCalls = 0;
    standin_journal(eisSelf(), "reset()");
    return 0;
}
int eisCrop(android::EisEngine*, float h, float v) {
    standin_journal(eisSelf(), "crop(%.4f,%.4f)", double(h), double(v));
    return 0;
}
int eisHyperlapseV2(android::EisEngine* e, android::HyperlapseV2Input* in, uint32_t speed,
                    android::HyperlapseV2State* state) {
    auto* s = reinterpret_cast<StandinEisEngine*>(e);
    if (state == nullptr) return -1;
    // Clears the whole record, so a frame that is not selected, or a stop call, reports id_num 0
    // and no stale ids.
    std::memset(state, 0, sizeof(*state));
    if (in != nullptr) {
        // At speed 4, calls 0, 4 and 8 are selected. Speeds 0 and 1 select every frame, and
        // testing them first also keeps 0 away from the modulo.
        const bool selected = speed <= 1 || s->v2Calls % speed == 0;
        // Counts unselected frames as well; otherwise the remainder would never move on after the
        // first selection.
        ++s->v2Calls;
        state->is_selected = selected ? 1 : 0;
        if (selected) {
            // The frame id is narrowed to 32 bits to fit the state record.
            state->ids[0] = uint32_t(in->frameId);
            state->id_num = 1;
        }
    } else {
        // A null input marks the video stop. These calls have a counter of their own, so they
        // don't disturb the frame selection.
        ++s->stopCalls;
        const long long endAfter = standin_control_int(eisSelf(), "stop_end_after", 0);
        state->is_selected = uint32_t(standin_control_int(eisSelf(), "stop_selected", 1));
        // With stop_end_after = 3, the first two stop calls report 0 and the third reports the
        // end, as do later ones until a reset.
        state->is_end = endAfter > 0 && s->stopCalls >= uint64_t(endAfter) ? 1 : 0;
    }
    standin_journal(eisSelf(), "hyperlapseV2(frame=%lld speed=%u selected=%u end=%u ts=%llu exposure=%u readout=%u zoom=%.2f)",
                    in != nullptr ? (long long)in->frameId : -1LL, speed, state->is_selected, state->is_end,
                    in != nullptr ? (unsigned long long)in->timeStamp : 0ULL, in != nullptr ? in->exposureTime : 0u,
                    in != nullptr ? in->readout : 0u, in != nullptr ? double(in->zoom) : 0.0);
    return 0;
}

android::EisEngineOps makeEisOps() {
    // Starts zeroed, so an entry that is not assigned below stays null. Assigning by name keeps
    // the list independent of the order of the fields.
    android::EisEngineOps ops = {};
    ops.destroy = eisDestroy;
    ops.setSourceCamera = eisSetSource;
    ops.addImuSamples = eisImu;
    ops.addOisSamples = eisOis;
    ops.addSelectedFrames = eisSelected;
    ops.processFrame = eisFrame;
    ops.adjustedRectangle = eisAdjusted;
    ops.reset = eisReset;
    ops.setCropFactor = eisCrop;
    ops.addDualOisSamples = eisDualOis;
    ops.hyperlapseV2 = eisHyperlapseV2;
    return ops;
}

// One list serves all engines. It has static storage, so the pointer kept in base.ops stays valid
// for as long as the library is loaded.
const android::EisEngineOps kEisOps = makeEisOps();
const android::EisLibInfo kEisInfo = {0, {3, 1, 0, 2}, {0, 0, 0}, "20261230"};

const android::EisLibInfo* eisInformation() {
    return standin_control_int(eisSelf(), "no_info", 0) != 0 ? nullptr : &kEisInfo;
}

int eisCreate(void*, const android::EIS_CFG* cfg, android::EisEngine** engine) {
    standin_lib* self = eisSelf();
    if (cfg == nullptr || engine == nullptr) return -1;
    // The new layout wins when both arrays are given. Entry 0 is read without a look at
    // camCfgCount, so an array that is not null must hold at least one entry.
    const android::EIS_CAM_CFG_HEAD* first = cfg->camNewCfg != nullptr ? &cfg->camNewCfg[0].head
                                             : cfg->camCfg != nullptr  ? &cfg->camCfg[0].head
                                                                       : nullptr;
    standin_journal(self,
                    "create(flags=0x%X camera=%u cams=%u frame=%ux%u out=%ux%u crop=%.4f,%.4f count=%u layout=%s "
                    "lag0=%g)",
                    cfg->flags, cfg->cameraId, cfg->camCfgCount, cfg->frameSize[0], cfg->frameSize[1],
                    cfg->frameOutSize[0], cfg->frameOutSize[1], double(cfg->cropFactor[0]), double(cfg->cropFactor[1]),
                    cfg->frameCount, cfg->camNewCfg != nullptr ? "new" : cfg->camCfg != nullptr ? "old" : "none",
                    first != nullptr ? double(first->lagCoeffs[0]) : 0.0);
    // Asked after the journal line, so a create call that is told to fail is still logged. *engine
    // is not written in that case.
    const int status = int(standin_control_int(self, "create_status", 0));
    if (status != 0) return status;
    // The nothrow form turns a failed allocation into -1 instead of an exception crossing the
    // library's boundary. The host releases the engine through ops->destroy.
    auto* e = new (std::nothrow) StandinEisEngine();
    if (e == nullptr) return -1;
    // Must be set before the engine is handed out, since the host reaches the functions through
    // this pointer.
    e->base.ops = &kEisOps;
    *engine = &e->base;
    return 0;
}

const android::EisLibTable kEisTable = {eisInformation, eisCreate};

}  // namespace

const android::EisLibTable* behave_EISLibGet(void) {
    // The key is asked on each call, so the answer can change between calls; the table itself is
    // constant and shared.
    if (standin_control_int(eisSelf(), "null_table", 0) != 0) return nullptr;
    return &kEisTable;
}
