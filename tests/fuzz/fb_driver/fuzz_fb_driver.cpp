// One capture request through face beauty's process entry over the staged stand-in libraries:
// request words (camera, capture mode, stage word, level, depth map geometry), the other-app text
// and a face block from the input. Any input returns 0 or -1, leaves no buffer locked and no
// hardware buffer behind.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "FuzzSupport.h"
#include "facebeauty/v0/FaceBeautyDriver.h"
#include "facebeauty/v0/FaceBeautyEntries.h"
#include "standin_rt.h"

namespace {

// Makes one small 64x48 NV21 host buffer. The caller owns it and must hand it back through
// DIZMemTrace::HardwareBuff::release, or the hardware buffer count at the end of the run will not
// match.
void* newFrame() {
    DizHostBufferSpec spec;
    spec.format = DIZ_FMT_NV21;
    spec.width = 64;
    spec.height = 48;
    return DizHostBuffers::create(spec, "fuzz", 1);
}

}  // namespace

// Registration runs once per process, on a request that is gone when this returns. Each input
// builds its own request, so nothing a later run needs may hang on this one.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    android::AlgoProcessData request;
    android::faceBeautyRegisterV0(&request);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const uint8_t camera = in.byte();
    const uint8_t capMode = in.byte();
    const uint8_t stage = in.byte();
    const uint8_t level = in.byte();
    // The remainders bound the map to 699x499. At one byte a sample that is 348801 bytes, more
    // than the 300000 held below, so both fitting and oversized maps occur.
    const uint16_t depthWidth = in.take<uint16_t>() % 700;
    const uint16_t depthHeight = in.take<uint16_t>() % 500;
    const uint8_t textSize = in.byte() % 64;
    std::string text;
    // A length byte of 70 asks for 70 % 64 = 6 characters; the remaining() test ends the text
    // sooner when the input runs out.
    for (uint8_t i = 0; i < textSize && in.remaining() > 0; ++i) text += static_cast<char>(in.byte());

    // Counted before the inner scope opens and compared after it closes, so the request's
    // destructor has also run by then.
    const size_t hwBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
    {
        android::AlgoProcessData request;
        request.cameraId = camera & 1;
        request.capMode = static_cast<android::DIZCapMode>(capMode % 12);
        request.fbStageMode = stage % 5;
        request.frameNum = 1;
        void* frame = newFrame();
        void* source = newFrame();
        request.dizInputBuff[0].imageBuffer = frame;
        request.pParamsHolder = new android::DIZParamsHolder();
        request.pParamsHolder->setValue("input_is_gallery", "1");
        request.pParamsHolder->setValue("input_face_beauty_level", std::to_string(level % 4));
        request.pParamsHolder->setValue("face_beauty_enable", "1");
        // With no text the key stays unset, so the request without other-app parameters is
        // exercised as well.
        if (!text.empty()) request.pParamsHolder->setValue("diz_facebeauty_params", text);
        auto* block = new SnapFaceInfo();
        std::memset(block, 0, sizeof(SnapFaceInfo));
        // The copy begins at the first unread input byte and is capped at the size of the two face
        // arrays together. A shorter input leaves the rest of the block at the zeros set above.
        const size_t n = std::min(in.remaining(), sizeof(block->snapFaceFFdData) + sizeof(block->snapFaceAttrData));
        if (n > 0) std::memcpy(block, data + (size - in.remaining()), n);
        // Set after the copy, so that input bytes can never be taken for a pointer.
        block->skinMaskData = nullptr;
        request.pSnapFaceInfo = block;
        // The depth map's buffer is as large as the record says; the map may not fit in it.
        std::vector<uint8_t> depth(300000, 7);
        // The record only borrows the vector's storage, and the request borrows the record; both
        // must outlive the process call.
        FbRearDepthInfo rear{depth.data(), static_cast<int32_t>(depth.size()), depthWidth, depthHeight};
        request.portraitBlock.srcImg = source;
        request.portraitBlock.rearDepthInfo = &rear;

        const int result = android::faceBeautyProcessV0(&request);
        if (result != 0 && result != -1) std::abort();
        // Lock counts have to be read while the frames still exist, so this comes ahead of the
        // releases below.
        if (DizHostBuffers::lockCount(frame) != 0 || DizHostBuffers::lockCount(source) != 0) std::abort();
        // From here the request is stripped of its borrowed pointers before anything is freed, so
        // its destructor cannot reach the frames, the holder or the face block that this function
        // releases itself.
        request.portraitBlock = FbPortraitBlock();
        request.dizInputBuff[0].imageBuffer = nullptr;
        request.frameNum = 0;
        delete request.pParamsHolder;
        request.pParamsHolder = nullptr;
        delete block;
        request.pSnapFaceInfo = nullptr;
        DIZMemTrace::HardwareBuff::release(frame);
        DIZMemTrace::HardwareBuff::release(source);
    }
    if (DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count != hwBefore) std::abort();
    for (const char* lib : {"libarcsoft_beautyshot", "libRiveDezoduZur", "libVDEyeEnhance"}) standin_journal_clear(lib);
    return 0;
}
