/*
 * Carries one process run from locked input frames to a filled output buffer. The constructor
 * locks the chosen slots and takes the record's geometry from the first of them; the image records
 * build on that geometry. walkRoles has to run before the input records, the null check and the
 * input dump, because it sets mGiven, the number of leading frames they loop over, which starts at
 * 0. The output is allocated, then locked, before its view serves records, dumps or copies. At the
 * end unlock lets go of both sides and keepFirstFrameOnly trims the request.
 */
#include "blurless/common/BlurlessLateRun.h"

#include <cstdio>

#include "DIZFrameCopy.h"
#include "blurless/common/BlurlessLibrary.h"
#include "blurless/common/BlurlessOrder.h"

namespace android {
namespace blurless {

LateRun::LateRun(AlgoProcessData* request, const std::vector<int>& slots)
    : mRequest(request), mRecord(newRequestRecord()), mFrames(request) {
    mFrames.lock(slots);
    blurlessFrameInfo& f = mRecord->frameInfo;
    // With no locked frame there is no view to read, and the geometry fields keep what
    // newRequestRecord gave them.
    if (n() > 0) {
        const DizBufferPlanes& v = mFrames.view(0);
        f.inputWidth = f.outWidth = static_cast<int32_t>(v.width);
        f.inputHeight = f.outHeight = static_cast<int32_t>(v.height);
        f.stride = static_cast<int32_t>(v.planes[0].rowStride);
        f.scanline = static_cast<int32_t>(v.planes[0].scanline);
    }
}

bool LateRun::frameCheck(int minFrames) {
    // format0 gives 0 on an empty run, so the view of frame 0 is not touched when nothing is
    // locked.
    const uint32_t format = format0();
    if (n() >= minFrames && format != kFormatRaw16) return true;
    DIZ_LOGE(ALGO_BLURLESS, "framenum %d format %d", n(), static_cast<int>(format));
    return false;
}

void LateRun::logGeometry() {
    const blurlessFrameInfo& f = mRecord->frameInfo;
    DIZ_LOGI(ALGO_BLURLESS, "wxh_{%dx%d}_DovuvScan_{%dx%d}_outwxouth_{%dx%d}", f.inputWidth, f.inputHeight, f.stride,
             f.scanline, f.outWidth, f.outHeight);
    DIZ_LOGI(ALGO_BLURLESS, "the total frameNum is %d", n());
}

int LateRun::walkRoles() {
    mGiven = 0;
    for (int j = 0; j < n(); ++j) {
        // The walk ends at the first differing role, so later frames with the first role are not
        // counted: roles 2, 2, 3, 2 give 2. The engine gets an unbroken run from position 0.
        if (mFrames.role(j) != mFrames.role(0)) {
            DIZ_LOGE(ALGO_BLURLESS, "this role %d is not the master", mFrames.role(j));
            break;
        }
        ++mGiven;
        DIZ_LOGI(ALGO_BLURLESS, "[%d %d] inputYBuffers:%p_inputUVBuffers:%p", j, j + 1,
                 static_cast<void*>(mFrames.plane(j, 0)), static_cast<void*>(mFrames.plane(j, 1)));
    }
    return mGiven;
}

std::vector<blurless_image_t> LateRun::inputImages(int32_t format, bool fromView) {
    const blurlessFrameInfo& f = mRecord->frameInfo;
    const bool wide = format == kBlurlessFormatP010;
    // The strides come from frame 0's record for each frame, even when the sample steps below come
    // from the frame's own view.
    const int32_t strides[3] = {f.stride, f.stride, f.stride};
    std::vector<blurless_image_t> out;
    for (int j = 0; j < mGiven; ++j) {
        int32_t steps[3];
        uint8_t* third;
        if (fromView) {
            const DizBufferPlanes& v = mFrames.view(j);
            for (int p = 0; p < 3; ++p) steps[p] = static_cast<int32_t>(v.planes[p].colStride);
            third = mFrames.plane(j, 2);
        } else {
            fixedSteps(wide, steps);
            // Chroma counts as interleaved here, so the third plane starts one sample after the
            // second: 1 byte on, or 2 for P010. A null chroma plane stays null, since adding the
            // offset would hide it from a null check.
            third = mFrames.plane(j, 1) != nullptr ? mFrames.plane(j, 1) + (wide ? 2 : 1) : nullptr;
        }
        out.push_back(imageRecord(format, f.inputWidth, f.inputHeight, steps, strides, mFrames.plane(j, 0),
                                  mFrames.plane(j, 1), third));
    }
    return out;
}

blurless_image_t LateRun::outputImage(int32_t format, bool fromView) {
    const blurlessFrameInfo& f = mRecord->frameInfo;
    const bool wide = format == kBlurlessFormatP010;
    const DizBufferPlanes& v = mOutput.view();
    int32_t steps[3], strides[3];
    for (int p = 0; p < 3; ++p) {
        steps[p] = static_cast<int32_t>(v.planes[p].colStride);
        strides[p] = static_cast<int32_t>(v.planes[p].rowStride);
    }
    uint8_t* third = mOutput.plane(2);
    // The strides stay those of the output buffer either way; only the steps and the third address
    // switch to the fixed layout.
    if (!fromView) {
        fixedSteps(wide, steps);
        third = mOutput.plane(1) != nullptr ? mOutput.plane(1) + (wide ? 2 : 1) : nullptr;
    }
    return imageRecord(format, f.inputWidth, f.inputHeight, steps, strides, mOutput.plane(0), mOutput.plane(1), third);
}

int LateRun::nullPlane() {
    for (int j = 0; j < mGiven; ++j) {
        if (mFrames.plane(j, 0) == nullptr || mFrames.plane(j, 1) == nullptr) {
            DIZ_LOGE(ALGO_BLURLESS, "input buff [%d] is null", j);
            return j;
        }
    }
    return -1;
}

bool LateRun::allocateOutput(uint32_t format) {
    if (n() == 0) return false;
    const DizBufferPlanes& v = mFrames.view(0);
    return mOutput.allocate(v.width, v.height, format);
}

bool LateRun::lockOutput() { return mOutput.lock() && mOutput.plane(0) != nullptr && mOutput.plane(1) != nullptr; }

void LateRun::dumpInputs(DumpFn dump) {
    const blurlessFrameInfo& f = mRecord->frameInfo;
    for (int j = 0; j < mGiven; ++j) {
        char name[32];
        std::snprintf(name, sizeof(name), "blurless_in%d", j);
        dump(mFrames.plane(j, 0), mFrames.plane(j, 1), j, f.stride, f.scanline, name);
    }
}

void LateRun::dumpOutput(DumpFn dump) {
    const DizBufferPlanes& v = mOutput.view();
    dump(mOutput.plane(0), mOutput.plane(1), 15, static_cast<int>(v.planes[0].rowStride),
         static_cast<int>(v.planes[0].scanline), "output");
}

// Both copies go plane by plane within each buffer's own rows, not stride x scanline x 3 / 2
// bytes in one run: the output's geometry may differ from frame 0's.
void LateRun::copyFrame0ToOutput() {
    if (n() > 0) copyBufferPlanes(mFrames.view(0), mOutput.view());
}

void LateRun::copyOutputToFrame0() {
    if (n() > 0) copyBufferPlanes(mOutput.view(), mFrames.view(0));
}

void LateRun::unlock() {
    mOutput.unlock();
    mFrames.unlock();
}

// Beyond the image buffers, the frames' second buffers and metadata go too, and the request is
// compacted to the frames kept with its count: no later step meets a slot without its buffer.
void LateRun::keepFirstFrameOnly() {
    // Positions in the run need not equal request slots, so slot(j) translates before the release.
    for (int j = 1; j < n(); ++j) releaseFrame(mRequest, mFrames.slot(j));
    int kept = 0;
    const int frames = mRequest->frameNum < AlgoProcessData::kMaxBuffers ? mRequest->frameNum : AlgoProcessData::kMaxBuffers;
    for (int s = 0; s < frames; ++s) {
        if (mRequest->dizInputBuff[s].imageBuffer == nullptr) continue;
        // Kept frames move down in their old order. If slots 1 and 2 of four have no image buffer,
        // slot 0 stays, slot 3 is exchanged with slot 1 and the count becomes 2.
        exchangeFrames(mRequest, kept, s);
        ++kept;
    }
    DIZ_LOGI(ALGO_BLURLESS, "frames 1..%d released, %d frame(s) go on", n() - 1, kept);
    mRequest->frameNum = kept;
}

}  // namespace blurless
}  // namespace android
