// The locked input frames of a super night run.
#include "supernight/SuperNightFrames.h"

#include <cutils/properties.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "DIZBufferAccess.h"
#include "DIZAlgoBaseParams.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZLogTag.h"
#include "DIZMemTrace.h"
#include "dizcommon/DIZSaturate.h"

namespace android {
namespace supernight {

namespace {
constexpr uint64_t kLockUsage = 51;
constexpr uint32_t kRaw16 = 32;
}  // namespace

// Stops at the first buffer that is null or fails to lock, with planes already sized for all
// frames. If the third of five fails, planes has 5 entries but locked is 2, and framesHoldRun uses
// that difference to refuse the run. Buffers and locked are added to, not reset, so call it on a
// fresh object.
void LockedFrames::lockAll(AlgoProcessData* data) {
    const int frames = std::min(std::max(data->frameNum, 0), AlgoProcessData::kMaxBuffers);
    planes.resize(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        void* buffer = data->dizInputBuff[i].imageBuffer;
        if (buffer == nullptr || camDizBufferLockPlanes(buffer, planes[static_cast<size_t>(i)], kLockUsage, -1) != 0) break;
        buffers.push_back(buffer);
        ++locked;
    }
}

// Covers just the buffers that were locked, and emptying the list makes a second call do nothing.
// The plane pointers must not be used afterwards.
void LockedFrames::unlockAll() {
    for (void* b : buffers) camDizBufferUnlock(b);
    buffers.clear();
}

bool framesHoldRun(const LockedFrames& frames, int width, int height, int pitch) {
    return framesHoldRun(diztag::ALGO_SUPER_NIGHT, frames, width, height, pitch);
}

bool framesHoldRun(const DIZLogModule& tag, const LockedFrames& frames, int width, int height, int pitch) {
    // Since locking stops at the first failure, the count of locked frames is also the index of
    // the one that failed.
    if (frames.locked != static_cast<int>(frames.planes.size())) {
        DIZ_LOGE_TAG(tag, "frame %d cannot be locked, no run", frames.locked);
        return false;
    }
    // RAW16 takes two bytes per pixel, so a row of 4000 pixels needs a pitch of at least 8000.
    // Zero or negative sizes and pitches end here as well.
    if (width < 1 || height < 1 || pitch < 2 * static_cast<int64_t>(width)) {
        DIZ_LOGE_TAG(tag, "run size %dx%d pitch %d refused, no run", width, height, pitch);
        return false;
    }
    // The last row needs only its pixels, not the full pitch: 4000x3000 at pitch 8192 needs 8192 *
    // 2999 + 8000 = 24575808 bytes. The 64-bit arithmetic keeps large sizes from wrapping.
    const int64_t needed = static_cast<int64_t>(pitch) * (height - 1) + 2 * static_cast<int64_t>(width);
    for (size_t i = 0; i < frames.planes.size(); ++i) {
        const DizBufferPlane& p = frames.planes[i].planes[0];
        const int64_t held = static_cast<int64_t>(p.rowStride) * p.scanline;
        // All frames must share frame 0's stride, because the run has one pitch for the whole
        // burst.
        if (frames.planes[i].format != kRaw16 || p.data == nullptr || p.rowStride != frames.planes[0].planes[0].rowStride ||
            held < needed) {
            DIZ_LOGE_TAG(tag, "frame %zu (format %u, stride %u, rows %u) does not hold the run %dx%d pitch %d, no run", i,
                         frames.planes[i].format, p.rowStride, p.scanline, width, height, pitch);
            return false;
        }
    }
    return true;
}

namespace {
// Toward zero, held to the int32 range.
int32_t truncated(float v) { return dizcommon::saturatedInt32(v); }
}  // namespace

int readFaceRects(const void* block, int width, int height, int maxFaces, SNFaceInfo* faces) {
    return readFaceRects(diztag::ALGO_SUPER_NIGHT, "super night", block, width, height, maxFaces, faces);
}

namespace {

// How the record's count is read and logged.
enum class Count { Unsigned, Signed, UnsignedPlain };

// Shared body of the public readers. The form matters for a count with its top bit set: 0xFFFFFFFF
// read as signed is -1 and gives no faces, read as unsigned it is cut to the cap. UnsignedPlain
// logs the count after the cut, the other two log it before.
int readFaces(const DIZLogModule& tag, const char* label, const void* block, int width, int height, int maxFaces,
              Count form, bool colonLine, SNFaceInfo* faces) {
    // Frees the list of an earlier read, so faces must come in either empty or filled by these
    // readers. A null block then returns 0 with the record empty.
    releaseFaceRects(faces);
    if (block == nullptr) return 0;
    PlatformFaceROIInfo info;
    // Copies the whole structure, so the block must hold at least that many bytes; the copy also
    // removes any demand on its alignment.
    std::memcpy(&info, block, sizeof(info));
    const int32_t signedNum = static_cast<int32_t>(info.faceNum);
    const bool signedCount = form == Count::Signed;
    if (signedCount)
        DIZ_LOGI_TAG(tag, "%s face_num _%d", label, signedNum);
    else if (form == Count::Unsigned)
        DIZ_LOGI_TAG(tag, "%s face_num _%u", label, info.faceNum);
    // The count is cut to the cap (none below 1) and to the block's face slots.
    const int cap = std::clamp(maxFaces, 0, static_cast<int>(std::size(info.faces)));
    const int count = signedCount ? std::clamp(signedNum, 0, cap)
                                  : static_cast<int>(std::min(info.faceNum, static_cast<uint32_t>(cap)));
    if (form == Count::UnsignedPlain) DIZ_LOGI_TAG(tag, "%s face_num %d", label, count);
    faces->i32Orientation = info.orientation;
    faces->i32FaceNum = count;
    if (count >= 1) {
        faces->pFaceRects = static_cast<SNFaceRect*>(
            DIZMemTrace::Native::malloc(sizeof(SNFaceRect) * static_cast<size_t>(count), dizBaseName(__FILE__), __LINE__));
    }
    // Reached for a count of 0 as well as for a failed allocation, so -1 also means no faces. The
    // orientation stays set in both cases.
    if (faces->pFaceRects == nullptr) {
        faces->i32FaceNum = 0;
        DIZ_LOGI_TAG(tag, "pFaceRects is NULL");
        return -1;
    }
    float sx = 1.0f, sy = 1.0f;
    // Faces are given in the detector's dimensions and scaled to the run's. Without usable
    // dimensions the scale stays 1, which also avoids dividing by zero.
    if (info.fdDimensionW >= 1 && info.fdDimensionH >= 1) {
        sx = static_cast<float>(width) / static_cast<float>(info.fdDimensionW);
        sy = static_cast<float>(height) / static_cast<float>(info.fdDimensionH);
    }
    for (int k = 0; k < count; ++k) {
        const PlatformFaceROIInfo::Face& f = info.faces[k];
        SNFaceRect& r = faces->pFaceRects[k];
        r.left = truncated(sx * static_cast<float>(f.left));
        r.top = truncated(sy * static_cast<float>(f.top));
        // The right edge starts from the left edge already cut to an integer. With scale 1.5, left
        // 33 and width 11, left is 49 and right is 16.5 + 49 = 65.5, cut to 65; scaling 44
        // directly would give 66.
        r.right = truncated(sx * static_cast<float>(f.width) + static_cast<float>(r.left));
        r.bottom = truncated(sy * static_cast<float>(f.height) + static_cast<float>(r.top));
        if (colonLine)
            DIZ_LOGI_TAG(tag,
                         "%s faceInfo.resultROI[%d].faceRect.left: %d top: %d right: %d bottom: %d fdDimensionW: %d "
                         "fdDimensionH: %d oritation: %d",
                         label, k, r.left, r.top, r.right, r.bottom, info.fdDimensionW, info.fdDimensionH,
                         info.orientation);
        else
            DIZ_LOGI_TAG(tag,
                         "%s faceInfo.resultROI[%d].faceRect.left=%d top=%d right=%d bottom=%d fdDimensionW=%d "
                         "fdDimensionH=%d oritation=%d",
                         label, k, r.left, r.top, r.right, r.bottom, info.fdDimensionW, info.fdDimensionH,
                         info.orientation);
    }
    return 0;
}

}  // namespace

int readFaceRects(const DIZLogModule& tag, const char* label, const void* block, int width, int height, int maxFaces,
                  SNFaceInfo* faces) {
    return readFaces(tag, label, block, width, height, maxFaces, Count::Unsigned, false, faces);
}

int readFaceRectsPlainCount(const DIZLogModule& tag, const char* label, const void* block, int width, int height,
                            int maxFaces, SNFaceInfo* faces) {
    return readFaces(tag, label, block, width, height, maxFaces, Count::UnsignedPlain, false, faces);
}

int readFaceRectsSigned(const void* block, int width, int height, int maxFaces, SNFaceInfo* faces) {
    return readFaces(diztag::ALGO_SUPER_NIGHT, "super night", block, width, height, maxFaces, Count::Signed, false, faces);
}

int readFaceRectsSignedColons(const DIZLogModule& tag, const char* label, const void* block, int width, int height,
                              int maxFaces, SNFaceInfo* faces) {
    return readFaces(tag, label, block, width, height, maxFaces, Count::Signed, true, faces);
}

// The record is reset after the free, so the release at the start of the next read cannot free the
// same list again.
void releaseFaceRects(SNFaceInfo* faces) {
    DIZMemTrace::Native::free(faces->pFaceRects, dizBaseName(__FILE__), __LINE__);
    *faces = SNFaceInfo{};
}

// The snapshot size in the metadata wins over the buffer's own description. Its pitch is derived
// as two bytes per pixel, 8000 for width 4000; a width whose double would overflow gets pitch 0,
// which framesHoldRun refuses.
RunSize readRunSize(const HdrMetaSource& frame0, void* buffer0, int32_t* width, int32_t* height, int32_t* pitch) {
    if (const void* size = frame0.named("com.tavro.ainight.snapshot.size", 2)) {
        int32_t wh[2];
        std::memcpy(wh, size, sizeof(wh));
        // Only the width is tested here, before any output is written; a height below 1 is left to
        // framesHoldRun.
        if (wh[0] < 1) return RunSize::BadSnapshot;
        *width = wh[0];
        *height = wh[1];
        *pitch = wh[0] > INT32_MAX / 2 ? 0 : wh[0] * 2;
        return RunSize::Snapshot;
    }
    DizBufferDesc desc;
    // When the description fails, the outputs keep the caller's values and the result is still
    // Buffer, so they need starting values that framesHoldRun refuses, such as 0.
    if (camDizBufferDesc(buffer0, &desc) == 0) {
        *width = static_cast<int32_t>(desc.width);
        *height = static_cast<int32_t>(desc.height);
        *pitch = static_cast<int32_t>(desc.rowStride);
    }
    return RunSize::Buffer;
}

// The fallback covers disabled properties and unset or empty ones. Text that is not a number gives
// 0 from atoi, not the fallback.
int propertyInt(const char* name, int fallback) {
    char value[PROPERTY_VALUE_MAX] = {};
    if (!g_PropEnableFlag || property_get(name, value, "") <= 0 || value[0] == '\0') return fallback;
    return std::atoi(value);
}

void reportEstimate(int32_t& estimate, int64_t lastProcessTime, int32_t runTimeMemSize, AlgoInfoData* info) {
    // Averages the old estimate with the last run, so older runs lose half their weight each time:
    // 1000 and then a run of 2000 gives 1500. The sum is 64-bit so two large values cannot
    // overflow before the division.
    estimate = static_cast<int32_t>((static_cast<int64_t>(estimate) + static_cast<int32_t>(lastProcessTime)) / 2);
    info->processTimeEstimate = estimate;
    info->runTimeMemSize = runTimeMemSize;
}

}  // namespace supernight
}  // namespace android
