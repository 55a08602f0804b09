// YUV super night's run on both sides: lock the burst, gather parameters, fuse with the bound
// library (the rear under its cancel timer) and swap the result, or the input frame whose EV is
// nearest zero, into slot 0. Every path answers 0.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "DIZTimer.h"
#include "mpbase.h"
#include "supernight/SuperNightFrames.h"
#include "yuvnight/YuvNightRun.h"

namespace android {
namespace yuvnight {

namespace {

constexpr uint64_t kLockUsage = 51;

// "%s start" and "%s cost time %ld ms" around one library call.
class TimedCall {
public:
    TimedCall(const DIZLogModule& tag, const char* name) : tag_(tag), name_(name), start_(getPresentTime()) {
        DIZ_LOGI_TAG(tag_, "%s start", name_);
    }
    // Logged when the scope ends, which is why each timed library call sits in its own braces.
    ~TimedCall() { DIZ_LOGI_TAG(tag_, "%s cost time %ld ms", name_, long(getPresentTime() - start_)); }
    TimedCall(const TimedCall&) = delete;
    TimedCall& operator=(const TimedCall&) = delete;

private:
    // A reference and a bare pointer: both the tag and the name must outlive the object, as the
    // string literals passed here do.
    const DIZLogModule& tag_;
    const char* name_;
    int64_t start_;
};

// Every frame must be locked with frame 0's format, size and stride: the library reads each at
// frame 0's geometry.
bool sameGeometry(const RunSide& side, const std::vector<DizBufferPlanes>& planes, const std::vector<int>& locks) {
    // Needs at least one entry; process calls this only after its frame count test.
    const DizBufferPlanes& f0 = planes[0];
    // Starts at 0 because frame 0 must itself be locked and have data, even though its geometry
    // trivially matches.
    for (size_t i = 0; i < planes.size(); ++i) {
        const DizBufferPlanes& f = planes[i];
        if (locks[i] != 0 || f.planes[0].data == nullptr || f.format != f0.format || f.width != f0.width ||
            f.height != f0.height || f.planes[0].rowStride != f0.planes[0].rowStride ||
            f.planes[0].scanline != f0.planes[0].scanline) {
            DIZ_LOGE_TAG(side.params.tag, "frame %zu is not locked with frame 0's format, size and stride, not run", i);
            return false;
        }
    }
    return true;
}

// Index of the frame whose EV is nearest zero; ties keep the earlier frame.
int nearestEvZero(const YuvNightInputImages& in, int frames) {
    // EVs of -2, 0.5 and -0.5 give index 1. With one frame or none the answer is 0.
    int best = 0;
    for (int i = 1; i < std::min(frames, kYuvNightMaxFrames); ++i)
        if (std::fabs(in.InputImagesEV[i]) < std::fabs(in.InputImagesEV[best])) best = i;
    return best;
}

}  // namespace

// The steps are: lock, the run lambda, unlock, fallback swap, uninit, release. The lambda returns
// true when slot 0 is to stay as it stands, fused or not, and false to ask for the fallback frame.
// All cleanup comes after it, so an early return inside it skips none.
int process(const RunSide& side, AlgoProcessData* data) {
    const DIZLogModule& tag = side.params.tag;
    DIZ_LOGI_TAG(tag, "SN_process in");
    const int64_t start = getPresentTime();
    if (side.startTime != nullptr) *side.startTime = start;
    // Cleared before the timer is armed; a flag left set by an earlier time-out would otherwise
    // carry over into this run.
    if (side.cancelFlag != nullptr) *side.cancelFlag = false;
    const bool enabled = supernight::propertyInt("vendor.tavro.dizSN.algo.enable", 1) != 0;
    const int dumpLevel = supernight::propertyInt(side.dumpProperty, 0);
    DIZTraceScope trace(side.traceName);
    YuvNightLib* lib = side.lib.record;
    // Null data or a negative count becomes zero frames, and the frame count tests below then keep
    // data from being dereferenced.
    const int frames = data != nullptr ? std::max(data->frameNum, 0) : 0;
    const int slots = std::min(frames, int(AlgoProcessData::kMaxBuffers));

    std::vector<DizBufferPlanes> planes(static_cast<size_t>(slots));
    std::vector<int> locks(static_cast<size_t>(slots), -1);
    // Holds buffer pointers, not slot indexes, because the fused buffer moves into slot 0 before
    // the unlocking.
    std::vector<void*> locked;
    for (int i = 0; i < slots; ++i) {
        locks[size_t(i)] = camDizBufferLockPlanes(data->dizInputBuff[i].imageBuffer, planes[size_t(i)], kLockUsage, -1);
        if (locks[size_t(i)] == 0) locked.push_back(data->dizInputBuff[i].imageBuffer);
    }

    // Owned by this function. It holds the new output buffer until the swap and the old frame 0
    // after it, so the single release at the end fits both outcomes.
    void* extra = nullptr;
    DizBufferPlanes out;
    bool fallback = false;
    // Refers to the side's own handle, so the teardown below sees whatever init stored, even when
    // init reports a failure.
    void*& handle = side.handle;
    auto run = [&]() -> bool {  // false: fall back
        if (!enabled) {
            DIZ_LOGE_TAG(tag, "YN_else copy input to output");
            return false;
        }
        // Three frames or fewer leave slot 0 unchanged without a fallback; four go on.
        if (frames <= 3) {
            char line[128];
            std::snprintf(line, sizeof(line), side.tooFew, frames, slots > 0 ? int(planes[0].format) : 0);
            DIZ_LOGE_TAG(tag, "%s", line);
            return true;
        }
        if (side.prepareParams(data) != 0) {
            DIZ_LOGE_TAG(tag, "%s", side.paramsFailed);
            return false;
        }
        // No engine bound (side not registered): fall back to the frame nearest EV 0, as on an engine failure.
        if (lib == nullptr || lib->init == nullptr || lib->process == nullptr) {
            DIZ_LOGE_TAG(tag, "%s", side.lib.notRegistered);
            return false;
        }
        if (!sameGeometry(side, planes, locks)) return true;
        if (lib->getVersion != nullptr) {
            const void* v = nullptr;
            {
                TimedCall call(tag, "ARC_YN_getVersion");
                v = lib->getVersion();
            }
            if (v != nullptr) DIZ_LOGI_TAG(tag, "ARC_YN_GetVersion Version=%s\n", versionText(v));
        }
        long status = 0;
        {
            DIZTraceScope initTrace("ARC_YN_Init");
            TimedCall call(tag, "ARC_YN_Init");
            status = lib->init(side.params.params.camera_mode, &handle);
        }
        DIZ_LOGI_TAG(tag, "SN::ARC_YN_init::nRet = %ld \n", status);
        if (status != 0) {
            DIZ_LOGE_TAG(tag, "ARC_YN_Init fail, return=%ld\n", status);
            return false;
        }
        // Status 0 without a handle also ends the run with slot 0 unchanged; there is then nothing
        // to uninit.
        if (handle == nullptr) {
            DIZ_LOGE_TAG(tag, "ARC_YN_Init fail, return=%ld\n", 0L);
            return true;
        }
        DizBufferDesc desc;
        camDizBufferDesc(data->dizInputBuff[0].imageBuffer, desc);
        if (DIZMemTrace::HardwareBuff::allocate(desc.width, desc.height, desc.format, &extra, 0x20003,
                                                dizBaseName(__FILE__), __LINE__) != 0 ||
            extra == nullptr) {
            extra = nullptr;
            DIZ_LOGE_TAG(tag, "outputBuffer error, camDizBufferAllocate failed");
            return false;
        }
        if (camDizBufferLockPlanes(extra, out, kLockUsage, -1) == 0) locked.push_back(extra);
        __tag_ASVL_OFFSCREEN& o = side.output;
        o = __tag_ASVL_OFFSCREEN{};
        o.u32PixelArrayFormat = uint32_t(side.params.params.src_format);
        o.i32Width = int32_t(desc.width);
        o.i32Height = int32_t(desc.height);
        for (int p = 0; p < 2; ++p) {
            o.ppu8Plane[p] = static_cast<uint8_t*>(out.planes[p].data);
            o.pi32Pitch[p] = int32_t(out.planes[p].rowStride);
        }
        side.prepareInput(data, planes);
        // Comes after prepareInput because the dump writes out the inputs and parameters that call
        // has just filled.
        if (dumpLevel != 0) dumpInputs(side, lib->getVersion != nullptr ? lib->getVersion() : nullptr);
        YuvNightGlobalParams& g = side.params.params;
        {
            std::unique_ptr<DIZTimer> timer;
            // The timer belongs to this block, so it is destroyed as soon as process returns and
            // cannot outlast the fusion. The time-out is cut to whole seconds: 5500 ms gives 5.
            if (side.cancelFlag != nullptr)
                timer = std::make_unique<DIZTimer>(8, side.timerFunc, long(*side.timeoutMs / 1000), 0L, 0);
            TimedCall call(tag, "ARC_YN_Process");
            DIZTraceScope processTrace("ARC_YN_Process");
            DIZ_LOGI_TAG(tag,
                         "g_hHandle = %p, totalGain = %f, g_InputImages= %p,g_OutputImages = %p, "
                         "g_global_params.pParam = %p",
                         handle, double(g.pParam.totalGain), static_cast<void*>(&side.params.input),
                         static_cast<void*>(&o), static_cast<void*>(&g.pParam));
            // The result is only logged, so fusion goes ahead even if the library refuses the
            // callback.
            if (side.cancelFlag != nullptr && lib->setCallback != nullptr) {
                const long cb = lib->setCallback(handle, reinterpret_cast<void*>(side.callback), nullptr);
                DIZ_LOGI_TAG(tag, "ARC_YUVSN_SetCallback end, return=%ld \n", cb);
            }
            status = lib->process(handle, &side.params.input, &o, &g.pParam, nullptr, g.pParam.totalGain);
        }
        DIZ_LOGI_TAG(tag, "%s", side.processEnd);
        DIZ_LOGI_TAG(tag, "ARC_YN_Process end, return=%ld \n", status);
        // Leaves before the swap, so slot 0 still holds its input frame when the fallback is
        // chosen.
        if (status != 0) return false;
        // Swapping rather than overwriting keeps the old frame 0 reachable for the release below.
        std::swap(data->dizInputBuff[0].imageBuffer, extra);
        if (dumpLevel != 0) dumpOutput(side, out);
        return true;
    };
    if (!run()) {
        if (side.exitIsError)
            DIZ_LOGE_TAG(tag, "YN_EXIT copy input to output");
        else
            DIZ_LOGI_TAG(tag, "YN_EXIT copy input to output");
        fallback = true;
    }
    // Each buffer locked above is unlocked once, wherever the run left it.
    for (void* buffer : locked) camDizBufferUnlock(buffer);
    // With a single frame there is nothing else to choose. The swap exchanges two slots, so the
    // burst still owns every buffer exactly once.
    if (fallback && frames >= 2) {
        const int chosen = nearestEvZero(side.params.input, slots);
        DIZ_LOGE_TAG(tag, "do process error, copy param->dizInputBuff[%d].imageBuffer as outputbuf", chosen);
        std::swap(data->dizInputBuff[0].imageBuffer, data->dizInputBuff[chosen].imageBuffer);
    }
    if (handle != nullptr) {
        DIZTraceScope uninitTrace("ARC_YN_Uninit");
        {
            TimedCall call(tag, "ARC_YN_Uninit");
            // uninit gets the handle's address and may clear it; a handle still set afterwards
            // goes to MMemFree. It is then nulled so that the next run starts from an empty
            // handle.
            if (lib != nullptr && lib->uninit != nullptr) lib->uninit(&handle);
        }
        if (handle != nullptr) MMemFree(nullptr, handle);
        handle = nullptr;
    }
    if (extra != nullptr) {
        DIZMemTrace::HardwareBuff::release(extra, dizBaseName(__FILE__), __LINE__);
        DIZ_LOGI_TAG(tag, "free outputImageBuffer");
    }
    // Set on every path, failed and skipped runs included, and covers locking and teardown as well
    // as the fusion.
    side.lastTime = int32_t(getPresentTime() - start);
    DIZ_LOGI_TAG(tag, "process_time:%lld ms", static_cast<long long>(side.lastTime));
    return 0;
}

}  // namespace yuvnight
}  // namespace android
