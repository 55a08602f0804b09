// What the two turbo fusion engines' captures share.
#include "supernight/TurboFusionEngine.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZCaptureSteps.h"
#include "DIZCmdThread.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZLogTag.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "dizcommon/DIZRecordRelease.h"
#include "glue/DIZGlueCommon.h"
#include "supernight/SuperNightFrames.h"

namespace android {
namespace tfusion {

namespace {

constexpr uint64_t kLockUsage = 51;
constexpr uint64_t kBufferUsage = 0x20003;
constexpr int32_t kOutputFormat = 3842;
constexpr uint32_t kNv21 = 17;
constexpr uint32_t kP010 = 54;
constexpr uint32_t kP010Platform = 0x7FA30C0A;
constexpr const char* kQnnKey = "com.tavro.diz.params.qnn.libpath";

// A library file name under "/odm/lib64/": no folder and no parent reference.
bool plainLibraryName(const char* name) {
    // Keeps a configured name inside the library folder: "libx.so" passes, while an empty name,
    // "sub/libx.so" and "..libx.so" are refused.
    return name[0] != '\0' && std::strchr(name, '/') == nullptr && std::strstr(name, "..") == nullptr;
}

}  // namespace

// Copies at most max values but returns how many the key holds: a list of 5 read with max 2 copies
// 2 and returns 5. Callers use the return value to see which entries were filled. A missing or
// empty key gives -1 and leaves out untouched.
int jsonInts(const char* key, int32_t* out, int max) {
    const void* value = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata(key, &value, &count, "");
    if (value == nullptr || count == 0) return -1;
    const int n = static_cast<int>(std::min<size_t>(count, static_cast<size_t>(max)));
    std::memcpy(out, value, sizeof(int32_t) * static_cast<size_t>(n));
    // The cap of 1048576 keeps the count within int.
    return static_cast<int>(std::min<size_t>(count, 1u << 20));
}

// A missing key leaves the corresponding field of s as it was, so defaults set by the caller
// survive.
void readSettings(const DIZLogModule& tag, const SettingKeys& keys, DIZParamsHolder* holder, Settings& s) {
    s.totalMemory = holder != nullptr ? holder->get<long long>("total_memory", 0) : 0;
    s.bypass = supernight::propertyInt(keys.bypassProperty, 0);
    int32_t pair[2] = {};
    const int count = jsonInts(keys.memory, pair, 2);
    if (count >= 1) {
        s.memPair[0] = pair[0];
        if (count >= 2) s.memPair[1] = pair[1];
        s.runTimeMem = s.memPair[0];
        // With a pair of 600 and 800, a total of 16000000000 selects 800 and 12000000000 keeps
        // 600. At 8000000000 the low-memory key replaces 600 if it exists. An unknown total is 0
        // and so counts as low memory.
        if (s.totalMemory > 14000000000LL && count >= 2) {
            s.runTimeMem = s.memPair[1];
        } else if (s.totalMemory <= 9999999999LL) {
            int32_t low = 0;
            if (jsonInts(keys.lowMemory, &low, 1) >= 1) s.runTimeMem = low;
        }
    }
    int32_t cancelTime = 0;
    if (jsonInts(keys.cancelTime, &cancelTime, 1) >= 1) s.processTimeout = cancelTime;
    // Applied after the configured cancel time, so a thermal level of 11 or more overrides it. A
    // missing level reads as -1 and changes nothing.
    if ((holder != nullptr ? holder->get<int>("thermal_level", -1) : -1) >= 11) s.processTimeout = 40000;
    DIZ_LOGI_TAG(tag, "%s runTimeMemSize: %d, canceltime: %lld", keys.label, s.runTimeMem,
                 static_cast<long long>(s.processTimeout));
    if (keys.bindCores == nullptr) return;  // an engine that binds no cores
    // The current mask is recorded before anything is bound, as CoreBinding later compares against
    // it and restores it.
    s.prevCpuMask = DIZCmdThread::getCpuCores();
    int32_t cores = 0;
    if (jsonInts(keys.bindCores, &cores, 1) >= 1) s.bindCpuMask = cores;
    DIZ_LOGI_TAG(tag, "%s lastCpuMask: 0x%x bindCpuMask : 0x%x", keys.coresLabel, s.prevCpuMask, s.bindCpuMask);
}

// Reads a list whose entry 0 switches the preparation on, entry 1 is the mode, and entries 4 and 5
// are width and height. The outputs are written only when the result is true. A missing key is a
// normal "no" and is not logged, unlike a list that is too short.
bool earlyPreparation(const DIZLogModule& tag, const char* key, int32_t bypass, int32_t* mode, int32_t* width,
                      int32_t* height) {
    int32_t list[10] = {};
    const int count = jsonInts(key, list, 10);
    if (count < 0) return false;
    if (count < 6) {
        DIZ_LOGE_TAG(tag, "%s holds %d values, 6 needed: no preparation", key, count);
        return false;
    }
    if (list[0] == 0 || bypass != 0) return false;
    *width = list[4];
    *height = list[5];
    *mode = list[1];
    return true;
}

void reportEstimate(Settings& s, AlgoInfoData* info) {
    if (info == nullptr) return;
    supernight::reportEstimate(s.timeEstimate, s.lastProcessTime, s.runTimeMem, info);
}

// Accepts null handles and sets both to null, so it can clean up a half-finished load and can be
// called again.
void closeEngineLibrary(void** handle, void** qnn) {
    if (*handle != nullptr) dizfs::dlclose(*handle);
    if (*qnn != nullptr) dizfs::dlclose(*qnn);
    *handle = nullptr;
    *qnn = nullptr;
}

// Either everything is loaded or nothing is: on failure both handles are null and no slot keeps an
// address from a closed library. The optional QNN library is opened before the engine library, and
// a configured one that cannot be opened fails the whole load.
int loadEngineLibrary(const DIZLogModule& tag, const char* library, const Symbol* symbols, size_t count, void** handle,
                      void** qnn) {
    *handle = nullptr;
    *qnn = nullptr;
    char name[128];
    if (glue::jsonText(kQnnKey, name, sizeof(name))) {
        char path[128];
        std::snprintf(path, sizeof(path), "%s%s", "/odm/lib64/", name);
        DIZ_LOGI_TAG(tag, "QNNPath %s ", path);
        // The name is tested before the path reaches dlopen, since it comes from configuration.
        if (!plainLibraryName(name)) {
            DIZ_LOGE_TAG(tag, "QNNPath %s refused: not a library file name", path);
            return -1;
        }
        *qnn = dizfs::dlopen(path, RTLD_LAZY | RTLD_NODELETE);
        if (*qnn == nullptr) {
            // dlerror may return null, which must not be passed to a %s format.
            const char* reason = dlerror();
            DIZ_LOGE_TAG(tag, "loadlibrary: %s load failed reason = %s", path, reason != nullptr ? reason : "");
            return -1;
        }
    } else {
        DIZ_LOGI_TAG(tag, "QNNPath not config, load default libs");
    }
    void* opened = dizfs::dlopen(library, RTLD_LAZY);
    if (opened == nullptr) {
        const char* reason = dlerror();
        DIZ_LOGE_TAG(tag, "loadlibrary: %s load failed reason = %s", library, reason != nullptr ? reason : "");
        closeEngineLibrary(handle, qnn);
        return -1;
    }
    for (size_t i = 0; i < count; ++i) {
        *symbols[i].slot = dizfs::dlsym(opened, symbols[i].name);
        if (*symbols[i].slot == nullptr) {
            DIZ_LOGE_TAG(tag, "loadlibrary: find %s failed!", symbols[i].label != nullptr ? symbols[i].label : symbols[i].name);
            // Slots 0 to i have been written by now, so exactly these are cleared. If the third
            // symbol is missing, i is 2 and three slots are reset.
            for (size_t k = 0; k <= i; ++k) *symbols[k].slot = nullptr;
            // The engine library is not in *handle yet, so it is closed here by itself; the next
            // call then closes just the QNN library.
            dizfs::dlclose(opened);
            closeEngineLibrary(handle, qnn);
            return -1;
        }
    }
    *handle = opened;
    return 0;
}

CoreBinding::CoreBinding(const DIZLogModule& tag, const char* label, const Settings& s)
    : tag_(tag), label_(label), bind_(s.bindCpuMask), prev_(s.prevCpuMask) {
    // With equal masks nothing is bound, and restore() then has nothing to undo.
    if (bind_ == prev_) return;
    DIZCmdThread::bindCpuCores(bind_);
    DIZ_LOGI_TAG(tag_, "%s DIZ thread set cpu cores mask 0x%x", label_, DIZCmdThread::getCpuCores());
    bound_ = true;
}

// Clears bound_ at the end, so repeated calls restore the mask once.
void CoreBinding::restore() {
    if (!bound_) return;
    DIZCmdThread::bindCpuCores(prev_);
    DIZ_LOGI_TAG(tag_, "%s DIZ thread restore cpu cores mask 0x%x", label_, prev_);
    bound_ = false;
}

// Success needs both a zero result and a non-null buffer. The buffer is not locked yet, so planes
// may be read only after lock().
bool RunBuffer::allocate(uint32_t width, uint32_t height, uint32_t format) {
    return DIZMemTrace::HardwareBuff::allocate(width, height, format, &buffer, kBufferUsage, dizBaseName(__FILE__),
                                               __LINE__) == 0 &&
           buffer != nullptr;
}

bool RunBuffer::lock() {
    locked = buffer != nullptr && camDizBufferLockPlanes(buffer, planes, kLockUsage, -1) == 0;
    return locked;
}

void RunBuffer::unlock() {
    if (locked) camDizBufferUnlock(buffer);
    locked = false;
}

// Unlocks first, then frees and clears the pointer, so it may be called on an empty or already
// released object.
void RunBuffer::release() {
    unlock();
    if (buffer != nullptr) DIZMemTrace::HardwareBuff::release(buffer, dizBaseName(__FILE__), __LINE__);
    buffer = nullptr;
}

// Hands ownership to the caller, unlocked. The object is empty afterwards, and its release() no
// longer affects that buffer.
void* RunBuffer::take() {
    unlock();
    void* b = buffer;
    buffer = nullptr;
    return b;
}

// Ignores a null holder, which spares the callers their own check.
void setParam(DIZParamsHolder* holder, const char* key, const std::string& value) {
    if (holder != nullptr) holder->setValue(key, value);
}

void setIpeHandOff(DIZParamsHolder* holder) {
    const bool tenBits = holder != nullptr && holder->get<bool>("10bits_enable", false);
    setParam(holder, "ipe_output_buffer_format", std::to_string(tenBits ? kP010Platform : kNv21));
    setParam(holder, "ipe_crop", "1");
    setParam(holder, "crop_type", "2");
    setParam(holder, "crop_stage", "1");
}

// Platform 2 gets the standard P010 format number; the others get the platform's own.
uint32_t outputFormat() { return getPlatform() == 2 ? kP010 : kP010Platform; }

void fillImage(SNImageInfo& image, int32_t state, int32_t index, int32_t count, int32_t format, int32_t width,
               int32_t height, void* plane, int32_t pitch, float ev, int32_t fd) {
    // Resetting the whole structure first keeps planes and pitches of an earlier run from staying
    // in it. Only plane 0 is set here, so a two-plane image needs its second plane added
    // afterwards.
    image = SNImageInfo{};
    image.i32CameraState = state;
    image.i32FrameIndex = index;
    image.i32FrameNum = count;
    image.i32Format = format;
    image.i32Width = width;
    image.i32Height = height;
    image.pPlane[0] = plane;
    image.i32Pitch[0] = pitch;
    image.fEV = ev;
    image.i32Fd = fd;
}

// The buffer must be locked, because the plane addresses and strides come from its lock. Fills the
// first plane through fillImage and adds the second.
void fillOutputImage(SNImageInfo& image, int32_t state, int32_t width, int32_t height, const RunBuffer& out) {
    fillImage(image, state, 0, 1, kOutputFormat, width, height, out.planes.planes[0].data,
              static_cast<int32_t>(out.planes.planes[0].rowStride), 0.0f, camDizBufferGetFd(out.buffer));
    image.pPlane[1] = out.planes.planes[1].data;
    image.i32Pitch[1] = static_cast<int32_t>(out.planes.planes[1].rowStride);
}

// Reduces the request to slot 0. The reference argument names the request field that holds the
// base frame's index. With 6 frames and index 2, metadata 0 and 2 change places and slots 1 to 5
// are released.
void handOver(const DIZLogModule& tag, AlgoProcessData* data, RunBuffer& output, bool success,
              int32_t AlgoProcessData::*reference) {
    // Slot 0's old buffer is released before the pointer is replaced. Without success the slot
    // keeps its input frame, and the output stays with the caller to release.
    if (success && output.buffer != nullptr) {
        DIZMemTrace::HardwareBuff::release(data->dizInputBuff[0].imageBuffer, dizBaseName(__FILE__), __LINE__);
        data->dizInputBuff[0].imageBuffer = output.take();
    }
    const int index = data->*reference;
    // A host index outside the request's frames would reach past the slots: slot 0 keeps its metadata.
    if (index >= 0 && index < std::min(data->frameNum, AlgoProcessData::kMaxBuffers)) {
        std::swap(data->logicMeta[0], data->logicMeta[index]);
    } else {
        DIZ_LOGE_TAG(tag, "reference frame %d outside the %d frames: slot 0 keeps its metadata", index, data->frameNum);
    }
    // Only slot 0 remains, so both indexes must point at it. The release loop below still needs
    // the old frameNum, which is why that is set last.
    data->*reference = 0;
    data->metaIndex = 0;
    for (int i = 1; i < std::min(data->frameNum, AlgoProcessData::kMaxBuffers); ++i) data->releaseInputBuffer(i);
    data->frameNum = 1;
}

void notifyHost(AlgoProcessData* data) {
    // The host passes its callback as an address in the parameters. If there is none, the
    // notification is skipped without a log.
    void* address = dizrec::readAddress(data->pParamsHolder, "jni_custom_data_callback_ptr");
    if (address == nullptr) return;
    std::vector<callback_data_t> records(1);
    stepwords::setCallbackImageList(records[0], &data->imageInfoList);
    std::vector<params_key_value_t> results;
    reinterpret_cast<DIZDataCallback>(address)(6, records, nullptr, results);
}

}  // namespace tfusion
}  // namespace android
