// Stand-in host passes: slot exchange and a recording algorithm-interface object.
#include "DIZHostPasses.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "HostCoreLog.h"

namespace android {

// Rearranges and releases the frame slots of a request, manages the locks kept on their buffers,
// and records algorithm passes. DIZBufferManager is one shared instance whose journal sits at file
// level behind its own mutex, while a Quorvel object keeps its calls in its own list behind
// mMutex. getLockPlanes leaves a lock that lasts until it is ended, for instance by releaseLocks,
// whereas getBufferPlanes gives its lock back at once. The Quorvel passes record and return 0,
// except ipeHWProcess, which then converts slot 0 and returns that result.
DIZBufferManager* DIZBufferManager::getInstance() {
    static DIZBufferManager instance;
    return &instance;
}

int DIZBufferManager::swapBufferInfo(AlgoProcessData* request, int a, int b) {
    constexpr int kSlots = AlgoProcessData::kMaxBuffers;
    // The range is checked before the equal-index shortcut below, so a bad index is refused even
    // when both are the same.
    if (request == nullptr || a < 0 || a >= kSlots || b < 0 || b >= kSlots) {
        HOST_LOGE("buffer manager: swapBufferInfo(%p, %d, %d) refused", static_cast<void*>(request), a, b);
        return -1;
    }
    if (a == b) return 0;
    // Buffer, logical and physical metadata move together; swapping just some of them would pair a
    // frame with another frame's metadata.
    std::swap(request->dizInputBuff[a], request->dizInputBuff[b]);
    std::swap(request->logicMeta[a], request->logicMeta[b]);
    std::swap(request->physicMeta[a], request->physicMeta[b]);
    std::vector<AlgoFrameExtInfo>& ext = request->frameExtInfos;
    // The extension list may be shorter than the slot arrays. With three entries, swapping slots 0
    // and 3 leaves the list unchanged.
    if (static_cast<size_t>(a) < ext.size() && static_cast<size_t>(b) < ext.size()) {
        std::swap(ext[a], ext[b]);
    }
    return 0;
}

namespace {
std::mutex gManagerJournalMutex;
std::vector<std::string> gManagerJournal;
}  // namespace

int DIZBufferManager::releaseAndSortFrame(AlgoProcessData* request, int count) {
    // Taken before frameNum changes, so the journal shows the count on entry, or -1 without a
    // request.
    const int frames = request != nullptr ? request->frameNum : -1;
    int status = 0;
    if (request == nullptr || count < 0 || count > frames || frames > AlgoProcessData::kMaxBuffers) {
        HOST_LOGE("buffer manager: releaseAndSortFrame(%p, %d) refused (%d frames)", static_cast<void*>(request), count,
                  frames);
        status = -1;
    } else {
        // With 5 frames and a count of 3, slots 3 and 4 are released and 0 to 2 stay where they
        // are. Callers must have put the frames to keep at the front.
        for (int i = count; i < frames; ++i) request->releaseInputBuffer(i);
        request->frameNum = count;
    }
    // Refused calls reach this point too and are journalled with status -1.
    std::lock_guard<std::mutex> lock(gManagerJournalMutex);
    gManagerJournal.push_back("releaseAndSortFrame(frames=" + std::to_string(frames) + ", keep=" + std::to_string(count) +
                              ") -> " + std::to_string(status));
    return status;
}

std::vector<std::string> DIZBufferManager::journal() {
    std::lock_guard<std::mutex> lock(gManagerJournalMutex);
    return gManagerJournal;
}

void DIZBufferManager::clearJournal() {
    std::lock_guard<std::mutex> lock(gManagerJournalMutex);
    gManagerJournal.clear();
}

int DIZBufferManager::getLockPlanes(void* buffer, DizBufferPlanes* planes, uint64_t usage, int fence) {
    if (planes == nullptr) {
        HOST_LOGE("buffer manager: getLockPlanes(%p) without a view", buffer);
        return -1;
    }
    const int status = camDizBufferLockPlanes(buffer, planes, usage, fence);
    if (status != 0) return status;
    // Marks the lock as kept, which is what heldLocks counts and releaseLocks ends. It must follow
    // a successful lock, or there would be nothing to end.
    DizHostBuffers::keepLock(buffer);
    return 0;
}

int DIZBufferManager::getLockPlanes(void* buffer, DizBufferPlanes& planes, uint64_t usage, int fence) {
    return getLockPlanes(buffer, &planes, usage, fence);
}

int DIZBufferManager::getBufferPlanes(void* buffer, DizBufferPlanes* planes) {
    if (planes == nullptr) {
        HOST_LOGE("buffer manager: getBufferPlanes(%p) without a view", buffer);
        return -1;
    }
    // The stand-in's buffers never move: the view of a lock stays valid after it.
    const int status = camDizBufferLockPlanes(buffer, planes, 0, -1);
    if (status != 0) return status;
    // The lock served just to fill the view; without this unlock the buffer would stay locked with
    // no kept mark to find it by.
    camDizBufferUnlock(buffer, 0);
    return 0;
}

int DIZBufferManager::heldLocks(const AlgoProcessData* request) {
    if (request == nullptr) return 0;
    int held = 0;
    for (const DIZBufferInfo& slot : request->dizInputBuff)
        if (slot.imageBuffer != nullptr) held += std::max(0, DizHostBuffers::keptLockCount(slot.imageBuffer));
    return held;
}

// Ends the kept locks on the buffers in the slots and returns how many there were. The buffers
// themselves stay in their slots.
int DIZBufferManager::releaseLocks(AlgoProcessData* request) {
    if (request == nullptr) return 0;
    int ended = 0;
    for (DIZBufferInfo& slot : request->dizInputBuff)
        if (slot.imageBuffer != nullptr) ended += DizHostBuffers::endKeptLocks(slot.imageBuffer);
    if (ended != 0) HOST_LOGI("buffer manager: %d lock(s) of request %p ended", ended, static_cast<void*>(request));
    return ended;
}

namespace {

bool isP010(uint32_t format) { return format == DIZ_FMT_P010 || format == DIZ_FMT_P010_QC; }

// Slot 0's P010 frame into the IPE output format; slot 0 untouched unless it holds P010.
int ipeConvertSlot0(AlgoProcessData* request) {
    if (request == nullptr) return 0;
    void* src = request->dizInputBuff[0].imageBuffer;
    DizHostBufferLayout in;
    // An empty slot, a buffer without a known layout or a frame that is not P010 counts as nothing
    // to do, which is success and not an error.
    if (src == nullptr || !DizHostBuffers::layout(src, &in) || !isP010(in.format)) return 0;
    // Applies when there is no holder or it has no text for the key.
    int format = 17;
    if (request->pParamsHolder != nullptr) {
        const std::string text = request->pParamsHolder->getValue("ipe_output_buffer_format");
        if (!text.empty()) format = std::atoi(text.c_str());
    }
    const uint32_t outFormat = static_cast<uint32_t>(format);
    if (outFormat != DIZ_FMT_NV21 && !isP010(outFormat)) {
        HOST_LOGE("ipeHWProcess: output format %d refused", format);
        return -1;
    }
    void* dst = nullptr;
    // The output is allocated before anything changes, so a failure leaves slot 0 with its source
    // frame.
    if (DIZMemTrace::HardwareBuff::allocate(in.width, in.height, outFormat, &dst, 0x20003, "ipe output", __FILE__,
                                            __LINE__) != 0) {
        return -1;
    }
    for (uint32_t plane = 0; plane < 2; ++plane) {
        const uint32_t rows = plane == 0 ? in.height : in.height / 2;
        for (uint32_t r = 0; r < rows; ++r) {
            const auto* s = reinterpret_cast<const uint16_t*>(DizHostBuffers::planeRow(src, plane, r));
            uint8_t* d = DizHostBuffers::planeRow(dst, plane, r);
            if (s == nullptr || d == nullptr) continue;
            if (isP010(outFormat)) {
                // Both planes hold width samples of two bytes per row, as a chroma row has width /
                // 2 pairs, so one length fits both.
                std::memcpy(d, s, static_cast<size_t>(in.width) * 2);
            } else if (plane == 0) {
                // P010 keeps its ten bits at the top of the 16-bit word, so the high byte is the
                // 8-bit value: 0xABC0 becomes 0xAB.
                for (uint32_t x = 0; x < in.width; ++x) d[x] = static_cast<uint8_t>(s[x] >> 8);
            } else {
                // P010 stores U before V and NV21 stores V before U, hence the crossed indexes.
                // With an odd width the last column has no pair and is skipped.
                for (uint32_t x = 0; x + 1 < in.width; x += 2) {
                    d[x] = static_cast<uint8_t>(s[x + 1] >> 8);  // V
                    d[x + 1] = static_cast<uint8_t>(s[x] >> 8);  // U
                }
            }
        }
    }
    // The source may go only after the copy loops have read it. From here on the slot holds the
    // output buffer in its place.
    DIZMemTrace::HardwareBuff::release(src, __FILE__, __LINE__);
    request->dizInputBuff[0].imageBuffer = dst;
    return 0;
}

}  // namespace

// Returns 0 so that the simple passes can hand its result straight back as their own.
int Quorvel::record(const char* pass, const void* arg, std::string note, std::string slot0, int twoPass) {
    std::lock_guard<std::mutex> lock(mMutex);
    mCalls.push_back({pass, arg, std::move(note), std::move(slot0), twoPass});
    HOST_LOGI("quorvel: %s(%p)", pass, arg);
    return 0;
}

int Quorvel::ipeHWProcess(AlgoProcessData* request) {
    std::string note;
    if (request != nullptr && request->pParamsHolder != nullptr) {
        note = "crop_width=" + request->pParamsHolder->getValue("crop_width") +
               " crop_height=" + request->pParamsHolder->getValue("crop_height");
        // The faces a fusion moved, when the request carries them.
        if (request->pParamsHolder->hasValue("hr_shift_face_num"))
            note += " hr_shift_face_num=" + request->pParamsHolder->getValue("hr_shift_face_num");
    }
    std::string slot0;
    DizHostBufferLayout held;
    void* buffer = request != nullptr ? request->dizInputBuff[0].imageBuffer : nullptr;
    // Slot 0 is described before ipeConvertSlot0 can replace its buffer, so the record shows the
    // format, usage and last lock usage of the incoming frame.
    if (buffer != nullptr && DizHostBuffers::layout(buffer, &held)) {
        char text[96];
        std::snprintf(text, sizeof(text), "%u usage 0x%llx lock 0x%llx", static_cast<unsigned>(held.format),
                      static_cast<unsigned long long>(held.usage),
                      static_cast<unsigned long long>(DizHostBuffers::lastLockUsage(buffer)));
        slot0 = text;
    }
    // Recorded ahead of the conversion, so a call whose conversion fails is listed as well. A null
    // request is marked by -1.
    record("ipeHWProcess", request, note, std::move(slot0), request != nullptr ? request->need2IPE : -1);
    return ipeConvertSlot0(request);
}
int Quorvel::postProcess(AlgoProcessData* request) { return record("postProcess", request); }
int Quorvel::init(void* arg) { return record("init", arg); }
int Quorvel::process(void* arg) { return record("process", arg); }
int Quorvel::uninit(void* arg) { return record("uninit", arg); }

std::vector<Quorvel::Call> Quorvel::calls() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mCalls;
}

void Quorvel::clearCalls() {
    std::lock_guard<std::mutex> lock(mMutex);
    mCalls.clear();
}

}  // namespace android
