/*
 * Carries a burst through the steps around a fusion call. fusionCount and runSlots settle which
 * request slots take part, RunFrames maps their images, and OutputBuffer holds the result until
 * replace moves it into a slot. imageRecord and fixedSteps describe mapped planes to the library
 * without copying pixels, so the buffers must stay locked while such a record is in use.
 * Afterwards writeFrameCounts and takeWeightMask leave results for later stages in the metadata
 * and in the object behind gIceAinrObj. Locks and the output handle are tracked in the objects, so
 * early returns clean up through the destructors.
 */
#include "blurless/common/BlurlessProcess.h"

#include <algorithm>
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "blurless/common/BlurlessLibrary.h"
#include "faceinfo/v0/utils/FaceDebugDraw.h"
#include "iceainr/VimoIceAinr.h"
#include "system/camera_metadata.h"
#include "system/camera_metadata_tags.h"

namespace android {
namespace blurless {

// The empty braces zero every field. The lens shading map alone takes 4 x 1024 floats, 16384
// bytes.
std::unique_ptr<vd_blurless_param_t> newRequestRecord() { return std::unique_ptr<vd_blurless_param_t>(new vd_blurless_param_t{}); }

// Entry i of mSlots, mViews and mLocked belongs to the same frame, so a slot that can't be locked
// keeps its place and the run's numbering holds.
void RunFrames::lock(const std::vector<int>& slots) {
    // The old locks go first, because unlock finds their images through mSlots, which the next
    // line overwrites.
    unlock();
    mSlots = slots;
    mViews = std::vector<DizBufferPlanes>(slots.size());
    mLocked.assign(slots.size(), false);
    for (size_t i = 0; i < slots.size(); ++i) {
        void* image = mRequest->dizInputBuff[slots[i]].imageBuffer;
        if (image == nullptr) continue;
        const params_list_t attrs(1);
        mLocked[i] = camDizBufferLockPlanes(image, &mViews[i], kInputUsage, -1, attrs) == 0;
        // A failed lock may have left addresses in the view; clearing them lets callers rely on
        // the null test alone.
        if (!mLocked[i]) mViews[i].planes[0].data = mViews[i].planes[1].data = nullptr;
    }
}

// The handle is read from the request again, so a locked slot must keep its image until this has
// run. Calling it twice is harmless, as the flags are cleared.
void RunFrames::unlock() {
    for (size_t i = 0; i < mLocked.size(); ++i) {
        if (!mLocked[i]) continue;
        const params_list_t attrs(1);
        camDizBufferUnlock(mRequest->dizInputBuff[mSlots[i]].imageBuffer, nullptr, attrs);
        mLocked[i] = false;
    }
}

// i is a position in the run, not a request slot, and must be below count().
int32_t RunFrames::role(int i) const { return mRequest->dizInputBuff[mSlots[static_cast<size_t>(i)]].role; }

// With 4 frames in the request, m = 6 gives 4, m = 3 gives 3 and m = 0 gives 4.
int fusionCount(AlgoProcessData* request, int m) {
    const int frames = std::max(0, std::min<int>(request->frameNum, AlgoProcessData::kMaxBuffers));
    return m > 0 ? std::min(m, frames) : frames;
}

// An active selection replaces n altogether and keeps its own order, repeated entries included.
// With 8 frames, a selection of 2, 9, 4 yields slots 2 and 4. The result can be empty.
std::vector<int> runSlots(AlgoProcessData* request, int n, const PicBestProcResult* selection) {
    const int frames = std::max(0, std::min<int>(request->frameNum, AlgoProcessData::kMaxBuffers));
    std::vector<int> slots;
    if (selection == nullptr || selection->picBestProcessFlag <= 0) {
        for (int i = 0; i < n && i < frames; ++i) slots.push_back(i);
        return slots;
    }
    const int count = std::min({selection->selectNum, PicBestProcResult::kMaxSelected, frames});
    for (int i = 0; i < count; ++i) {
        const int slot = selection->selectedFrames[i];
        if (slot < 0 || slot >= frames) {
            DIZ_LOGE(ALGO_BLURLESS, "selectedFrames[%d] = %d is not a frame of %d, dropped", i, slot, frames);
            continue;
        }
        slots.push_back(slot);
    }
    if (selection->selectNum > count) {
        DIZ_LOGE(ALGO_BLURLESS, "selectNum %d held to %d", selection->selectNum, count);
    }
    return slots;
}

// A buffer still held is released first, so one object can serve several allocations.
bool OutputBuffer::allocate(uint32_t width, uint32_t height, uint32_t format) {
    release();
    return DIZMemTrace::HardwareBuff::allocate(width, height, format, &mHandle, kAllocUsage, dizBaseName(__FILE__),
                                               __LINE__) == 0 &&
           mHandle != nullptr;
}

bool OutputBuffer::lock() {
    // Without a buffer this returns false; a buffer already locked returns true and keeps its
    // view.
    if (mHandle == nullptr || mLocked) return mLocked;
    const params_list_t attrs(1);
    mLocked = camDizBufferLockPlanes(mHandle, &mView, kOutputUsage, -1, attrs) == 0;
    return mLocked;
}

void OutputBuffer::unlock() {
    if (!mLocked) return;
    const params_list_t attrs(1);
    camDizBufferUnlock(mHandle, nullptr, attrs);
    mLocked = false;
}

void OutputBuffer::release() {
    // Unlocking needs the handle, so it comes before the release.
    unlock();
    if (mHandle != nullptr) DIZMemTrace::HardwareBuff::release(mHandle, dizBaseName(__FILE__), __LINE__);
    mHandle = nullptr;
}

// Slot must be a valid index. A RunFrames lock on it has to be given up beforehand, since the old
// image is released here and a later unlock would meet the new handle.
void OutputBuffer::replace(AlgoProcessData* request, int slot) {
    unlock();
    DIZBufferInfo& s = request->dizInputBuff[slot];
    if (s.imageBuffer != nullptr) DIZMemTrace::HardwareBuff::release(s.imageBuffer, dizBaseName(__FILE__), __LINE__);
    s.imageBuffer = mHandle;
    // Ownership has passed to the request; without this the destructor would release the image a
    // second time.
    mHandle = nullptr;
}

blurless_image_t imageRecord(int32_t format, int32_t width, int32_t height, const int32_t steps[3],
                             const int32_t strides[3], uint8_t* p0, uint8_t* p1, uint8_t* p2) {
    // Zeroing first also sets the record's zero24, zero40 and zero72 words, which nothing below
    // fills.
    blurless_image_t r{};
    r.format = format;
    r.width = width;
    r.height = height;
    for (int i = 0; i < 3; ++i) {
        r.pixelStride[i] = steps[i];
        r.rowStride[i] = strides[i];
    }
    r.plane[0] = p0;
    r.plane[1] = p1;
    r.plane[2] = p2;
    return r;
}

void fixedSteps(bool wide, int32_t steps[3]) {
    steps[0] = wide ? 2 : 1;
    // Both chroma components share one interleaved plane, so the next sample of the same component
    // lies two samples on: 2 bytes at 8 bits, 4 at 16.
    steps[1] = steps[2] = wide ? 4 : 2;
}

void writeFrameCounts(AlgoProcessData* request, int used, int given, int callbackBaseFrame, bool clampFields,
                      bool errorLevel) {
    // Version 6 holds each count to its four bits: a 16-frame burst would otherwise read as none given.
    if (clampFields) {
        used = std::max(0, std::min(used, 15));
        given = std::max(0, std::min(given, 15));
    }
    // Used sits in the low four bits and given in the high four: 5 used of 8 given is 5 + 8 x 16 =
    // 133.
    const uint8_t value = static_cast<uint8_t>((used | (given << 4)) & 0xFF);
    // Version 6's reference frame is baseFrameIndex too, as for versions 4 and 5.
    const int base = request->baseFrameIndex;
    // With a base index out of range or no metadata block, the counts are only logged.
    camera_metadata* meta = base >= 0 && base < AlgoProcessData::kMaxBuffers ? request->logicMeta[base] : nullptr;
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_BLURLESS, "can't find the ANDROID_NOISE_REDUCTION_STRENGTH metadata! ret=%d", -1);
    } else {
        camera_metadata_entry_t entry{};
        const int found = find_camera_metadata_entry(meta, ANDROID_NOISE_REDUCTION_STRENGTH, &entry);
        if (found == 0 && entry.count > 0) {
            DIZ_LOGI(ALGO_BLURLESS, "get strengthData : %d", entry.data.u8[0]);
        } else {
            DIZ_LOGE(ALGO_BLURLESS, "get strengthData is null!");
        }
        // entry.index is valid only after a successful lookup, so an existing tag is overwritten
        // in place and a missing one is added.
        if (found == 0) {
            const int ret = update_camera_metadata_entry(meta, entry.index, &value, 1, nullptr);
            DIZ_LOGI(ALGO_BLURLESS, "set ANDROID_NOISE_REDUCTION_STRENGTH  %d", value);
            if (ret != 0) DIZ_LOGE(ALGO_BLURLESS, "update of ANDROID_NOISE_REDUCTION_STRENGTH failed: %d", ret);
        } else if (found == NOT_FOUND) {
            const int ret = add_camera_metadata_entry(meta, ANDROID_NOISE_REDUCTION_STRENGTH, &value, 1);
            DIZ_LOGI(ALGO_BLURLESS, "add ANDROID_NOISE_REDUCTION_STRENGTH  %d, total frame %d, ret=%d", value, given, ret);
        } else {
            DIZ_LOGE(ALGO_BLURLESS, "can't find the ANDROID_NOISE_REDUCTION_STRENGTH metadata! ret=%d", found);
        }
    }
    // used is the clamped count here, and callbackBaseFrame may differ from the base whose
    // metadata was written.
    if (errorLevel) {
        DIZ_LOGE(ALGO_BLURLESS, "tag:%d num_of_frames_used[1-] %d, baseframe[0-] %d select_frames:%d", value, used,
                 callbackBaseFrame, 0);
    } else {
        DIZ_LOGI(ALGO_BLURLESS, "tag:%d num_of_frames_used[1-] %d, baseframe[0-] %d select_frames:%d", value, used,
                 callbackBaseFrame, 0);
    }
}

// The return value is the library's status unchanged, so 0 doesn't prove that a mask was stored.
int takeWeightMask(int status, const blurless_image_t& mask, int32_t frameWidth, int32_t frameHeight) {
    VimoIceAinr* obj = gIceAinrObj;
    if (obj == nullptr) return status;
    if (status != 0) {
        DIZ_LOGI(ALGO_BLURLESS, "get mask error: %d", status);
        return status;
    }
    // The old mask goes before the size checks, so an empty mask or a failed allocation leaves no
    // mask from an earlier frame. After a library error it stays.
    obj->clearMask();
    const int32_t w = std::max(0, std::min(mask.width, frameWidth));
    const int32_t h = std::max(0, std::min(mask.height, frameHeight));
    if (w != mask.width || h != mask.height) {
        DIZ_LOGE(ALGO_BLURLESS, "mask %dx%d held to the frame, %dx%d", mask.width, mask.height, w, h);
    }
    if (w == 0 || h == 0 || mask.plane[0] == nullptr) return status;
    auto* buffer = static_cast<uint8_t*>(
        DIZMemTrace::Native::malloc(static_cast<size_t>(w) * static_cast<size_t>(h), dizBaseName(__FILE__), __LINE__));
    if (buffer == nullptr) return status;
    // Rows are packed to the held width while the source keeps its own. For a mask 1000 wide held
    // to 960, row 2 is read at 2000 and written at 1920.
    for (int32_t y = 0; y < h; ++y)
        std::memcpy(buffer + static_cast<size_t>(y) * w, mask.plane[0] + static_cast<size_t>(y) * mask.width,
                    static_cast<size_t>(w));
    obj->maskWidth = w;
    obj->maskHeight = h;
    obj->maskBuffer = buffer;
    DIZ_LOGI(ALGO_BLURLESS, "getMask, mapHeight: %d, mapWidth: %d, maps: %p, buffer: %p", h, w,
             static_cast<void*>(mask.plane[0]), static_cast<void*>(buffer));
    return status;
}

// Positions scale with the stride: at 4000 the text starts at x = 400, on rows 80, 160 and so on.
// Each line is cut to 255 characters.
void drawDebugText(uint8_t* luma, int32_t stride, int32_t scanline, const std::vector<std::string>& lines) {
    if (luma == nullptr || stride <= 0 || scanline <= 0) return;
    const int32_t x = static_cast<int32_t>(stride * 0.1);
    const int32_t step = stride / 50;
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string text = lines[n].substr(0, 255);
        printString_FD(text.c_str(), 0, 255, luma, x, static_cast<int32_t>(n + 1) * step, stride, scanline);
    }
}

int paramInt(AlgoProcessData* request, const char* key, int def) {
    return request->pParamsHolder != nullptr ? request->pParamsHolder->get<int>(key, def) : def;
}

long paramLong(AlgoProcessData* request, const char* key, long def) {
    return request->pParamsHolder != nullptr ? request->pParamsHolder->get<long>(key, def) : def;
}

// Without a holder the value is dropped silently.
void setParamText(AlgoProcessData* request, const char* key, const std::string& value) {
    if (request->pParamsHolder != nullptr) request->pParamsHolder->setValue(key, value);
}

bool infoLogging() { return dizLogEnabled(DIZ_LOG_INFO, diztag::ALGO_BLURLESS.id); }

}  // namespace blurless
}  // namespace android
