/*
 * Moves segmentation masks between pipeline steps so that each buffer has one owner at a time. A
 * SegResultIOFormat takes the mask pointers out of one SegResultInfo and later puts them into
 * another, freeing those never handed on. DIZPreProcessorResult keeps such objects by node type:
 * setNodeResult stores one and wakes the waiters, and getNodeResult waits for it and gives it to
 * the caller. Separately, each live DIZPreProcJobCallback is listed by address, so that a raw
 * pointer can be checked before use.
 */
#include "DIZPreProcessorResult.h"

#include <chrono>
#include <cstring>
#include <set>

#include "DIZDump.h"
#include "DIZMemTrace.h"
#include "HostCoreLog.h"
#include "dizcommon/AlgoProcessData.h"

namespace android {

namespace {

// The order portrait, hair, pet fixes the meaning of each masks index, so packing and unpacking
// must both go through here. The index must be 0 to 2.
SegMask* maskOf(SegResultInfo* seg, int i) {
    SegMask* masks[3] = {&seg->portraitSeg, &seg->hairSeg, &seg->petSeg};
    return masks[i];
}

std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}

std::set<const void*>& registry() {
    static std::set<const void*> live;
    return live;
}

}  // namespace

SegResultIOFormat::SegResultIOFormat(SegResultInfo* seg) {
    if (seg == nullptr) return;
    for (int i = 0; i < 3; ++i) {
        SegMask* m = maskOf(seg, i);
        masks[i] = {m->data, m->stride, m->scanline, m->width, m->height};
        // Clearing the source pointer completes the handover; otherwise both objects would hold
        // the same buffer.
        m->data = nullptr;
    }
    for (int s = 0; s < 3; ++s) {
        doCrop[s] = seg->bokehSeg[s].doCrop;
        std::memcpy(crop[s], seg->bokehSeg[s].crop, sizeof(crop[s]));
    }
}

SegResultIOFormat::~SegResultIOFormat() {
    for (Mask& m : masks)
        if (m.data != nullptr) DIZMemTrace::Native::free(m.data, "DIZPreProcessorResult.cpp", __LINE__);
}

int SegResultIOFormat::GetSegResultFromIOFormat(SegResultInfo* seg) {
    if (seg == nullptr) return -1;
    for (int i = 0; i < 3; ++i) {
        SegMask* m = maskOf(seg, i);
        // The destination's old mask is freed before its pointer is overwritten, or it would leak.
        if (m->data != nullptr) DIZMemTrace::Native::free(m->data, "DIZPreProcessorResult.cpp", __LINE__);
        m->data = masks[i].data;
        m->stride = masks[i].stride;
        m->scanline = masks[i].scanline;
        m->width = masks[i].width;
        m->height = masks[i].height;
        // Given away, so the destructor skips it. A second call has no masks left to give.
        masks[i].data = nullptr;
    }
    for (int s = 0; s < 3; ++s) {
        seg->bokehSeg[s].doCrop = doCrop[s];
        std::memcpy(seg->bokehSeg[s].crop, crop[s], sizeof(crop[s]));
    }
    return 0;
}

void SegResultIOFormat::dump(const std::string& name) const {
    for (int i = 0; i < 3; ++i) {
        if (masks[i].data == nullptr) continue;
        const std::string path = DIZDump::getDumpPath() + "segmentdump/" + name + "_preproc_" + std::to_string(i) + ".gray";
        DIZDump::dumpImage(path.c_str(), masks[i].data, size_t(masks[i].stride) * masks[i].scanline);
    }
}

DIZPreProcessorResult::~DIZPreProcessorResult() {
    for (auto& [type, result] : mResults) delete result;
}

int DIZPreProcessorResult::setNodeResult(int nodeType, SegResultIOFormat* result) {
    if (result == nullptr) {
        HOST_LOGE("setNodeResult: null result for node type %d", nodeType);
        return -1;
    }
    {
        std::lock_guard<std::mutex> lock(mMutex);
        SegResultIOFormat*& slot = mResults[nodeType];
        // A new slot starts as null, so this has an effect only when an unclaimed result is
        // replaced.
        delete slot;
        slot = result;
    }
    // Waiters for different node types share this condition, so waking just one might wake the
    // wrong one.
    mCond.notify_all();
    return 0;
}

SegResultIOFormat* DIZPreProcessorResult::getNodeResult(int nodeType, int timeoutMs) {
    std::unique_lock<std::mutex> lock(mMutex);
    const auto ready = [&] {
        auto it = mResults.find(nodeType);
        return it != mResults.end() && it->second != nullptr;
    };
    // A zero or negative timeout checks once without waiting.
    if (!mCond.wait_for(lock, std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0), ready)) return nullptr;
    SegResultIOFormat* result = mResults[nodeType];
    // Removing the entry makes the caller the owner and keeps the destructor from deleting the
    // result.
    mResults.erase(nodeType);
    return result;
}

DIZPreProcJobCallback::DIZPreProcJobCallback() {
    std::lock_guard<std::mutex> lock(registryMutex());
    registry().insert(this);
}

DIZPreProcJobCallback::~DIZPreProcJobCallback() {
    std::lock_guard<std::mutex> lock(registryMutex());
    registry().erase(this);
}

DIZPreProcJobCallback* DIZPreProcJobCallback::registered(const void* address) {
    std::lock_guard<std::mutex> lock(registryMutex());
    // The address is only compared here, never followed, so it may belong to an object already
    // destroyed.
    if (address == nullptr || registry().count(address) == 0) return nullptr;
    return static_cast<DIZPreProcJobCallback*>(const_cast<void*>(address));
}

}  // namespace android
