// Debug properties, buffer locks and bounded tag reads of the preview nodes.
#include "DIZNodeUtils.h"

#include <cutils/properties.h>

#include <cstdlib>
#include <utility>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "dizcommon/AlgoPreviewProcessData.h"

namespace android {

int nodeProperty(const char* name, int absentValue) {
    char value[PROPERTY_VALUE_MAX] = {};
    // The empty default makes an absent property come back with length 0, just like an empty one,
    // so both give absentValue. A property set to "0" has length 1 and gives 0, even when
    // absentValue is 5.
    if (name == nullptr || property_get(name, value, "") <= 0 || value[0] == '\0') return absentValue;
    return std::atoi(value);
}

int nodeDebugProperty(const char* name, int absentValue) {
    // While the switch is clear the property is not read at all, so a value that is set has no
    // effect.
    if (!g_PropEnableFlag) return absentValue;
    return nodeProperty(name, absentValue);
}

NodeBufferLock::NodeBufferLock(void* buffer, uint64_t usage) : mBuffer(buffer) {
    mPlanes.reset();
    if (buffer == nullptr) return;
    mLocked = camDizBufferLockPlanes(buffer, &mPlanes, usage, -1, params_list_t(1)) == 0 &&
              mPlanes.planes[0].data != nullptr;
    if (!mLocked) DIZ_LOGE(LOGIC, "lock of buffer %p failed", buffer);
}

NodeBufferLock::~NodeBufferLock() { unlock(); }

void NodeBufferLock::unlock() {
    // The flag makes a second call do nothing, so a caller may unlock early and still let the
    // destructor run: the buffer is unlocked once.
    if (!mLocked) return;
    camDizBufferUnlock(mBuffer, 0, params_list_t(1));
    mLocked = false;
}

size_t NodeBufferLock::extent() const {
    if (!mLocked) return 0;
    // A host that reports no allocated size leaves the planes' size as the bound.
    return mPlanes.allocSize != 0 ? mPlanes.allocSize : mPlanes.size;
}

const void* readVendorRecord(camera_metadata* meta, DIZVendorTagMap* tags, const char* name, size_t minBytes) {
    if (meta == nullptr || tags == nullptr) return nullptr;
    void* data = nullptr;
    size_t count = 0;
    size_t elementSize = 0;
    if (DIZMetadata::getMetadata(meta, *tags, name, &data, &count, &elementSize) != 0 || data == nullptr)
        return nullptr;
    // The size in bytes is entries times entry size: 3 entries of 4 bytes make 12 and fail a
    // minBytes of 16. Callers can then copy minBytes bytes out of the result.
    if (count * elementSize < minBytes) {
        DIZ_LOGE(LOGIC, "meta data [%s] holds %zu bytes, %zu needed: ignored", name, count * elementSize, minBytes);
        return nullptr;
    }
    return data;
}

// The key is not looked up first, so appending the same key twice leaves two pairs in the list.
unsigned appendToVector(std::vector<params_key_value_t>& list, std::string key, std::string value) {
    params_key_value_t pair;
    pair.key = std::move(key);
    pair.value = std::move(value);
    list.push_back(std::move(pair));
    return static_cast<unsigned>(list.size());
}

void exchangeFirstEntries(AlgoPreviewProcessData* frame) {
    if (frame == nullptr || frame->inputImages.empty() || frame->outputImages.empty()) return;
    // This must be a copy, not a reference, because clear() below destroys the entry. Likewise the
    // output handle is read before its entry is overwritten. With inputs A, C and output B, the
    // output entry ends up holding A and the sole input entry B; C is dropped.
    const image_info_t input = frame->inputImages[0];
    void* outputHandle = frame->outputImages[0].imageBuffer;
    frame->outputImages[0] = input;
    frame->inputImages.clear();
    frame->inputImages.push_back(input);
    frame->inputImages[0].imageBuffer = outputHandle;
}

// Each member is exchanged rather than copied, so a second call with the same records restores
// both.
void swapFrameContentWords(AlgoPreviewProcessData& a, AlgoPreviewProcessData& b) {
    std::swap(a.frameNumber, b.frameNumber);
    std::swap(a.identity, b.identity);
    std::swap(a.streamKind, b.streamKind);
    std::swap(a.cameraId, b.cameraId);
    std::swap(a.logicCameraId, b.logicCameraId);
    std::swap(a.metadata, b.metadata);
    std::swap(a.values128, b.values128);
    std::swap(a.outputBufferSupplier, b.outputBufferSupplier);
    std::swap(a.windowBuff, b.windowBuff);
    std::swap(a.outputTimeStamp, b.outputTimeStamp);
    std::swap(a.passedFrameMarker, b.passedFrameMarker);
    std::swap(a.queuedFrameMarker, b.queuedFrameMarker);
    std::swap(a.keepWord, b.keepWord);
    std::swap(a.pParamsHolder, b.pParamsHolder);
}

}  // namespace android
