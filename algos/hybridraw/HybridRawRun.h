// Pieces the capture runs of versions 1 and 2 share: the input frames locked for a library pass
// (unlocked at the end unless the library's completion did it), and the host's IPE pass over the
// fused frame in slot 0 with the crop size cleared around it.
#pragma once

#include <vector>

#include "DIZAlgoBase_V2.h"
#include "DIZBufferAccess.h"
#include "DIZCommon.h"

namespace android {
class DIZParamsHolder;
namespace hybridraw {

struct InputLocks {
    std::vector<DizBufferPlanes> planes;
    std::vector<void*> buffers;
    bool handedBack = false;  // the library's completion unlocked them
    InputLocks() = default;
    InputLocks(const InputLocks&) = delete;
    InputLocks& operator=(const InputLocks&) = delete;
    ~InputLocks() { unlock(); }
    // Unlocks what the completion did not hand back; the run does it before its buffers move
    // on (fallback, second pass). Locks nothing again.
    void unlock();
    // Locks slots 0..frames-1 (usage 0x33); false at the first empty or unlockable slot (the
    // ones locked so far stay recorded and are unlocked at the end).
    bool lock(AlgoProcessData* data, int frames);
};

// "crop_width" and "crop_height" (defaults defW, defH) read "0" while the request's host object
// runs its IPE pass with the two-pass flag set; both come back afterwards.
void ipeWithCropCleared(AlgoProcessData* data, int defW, int defH);
// The library's shifted faces (logged): "hr_shift_face_num" with the count held to five and
// "hr_shift_face_info" with the five rectangles; "0" and no rectangles below one face.
void publishShiftedFaces(DIZParamsHolder& p, int32_t count, const int32_t (*faces)[4]);

// The checks of every run: a request with parameters, the object, its initialised library and,
// with frames, a first input frame; each failure logged, false to stop.
bool readyToRun(AlgoProcessData* data, const void* object, bool inited, bool withFrames);

// The library's record of a Bayer output (tracked, filled by hand from the locked RAW image);
// null when the buffer or its address is missing.
::Image* describeBayer(DIZAlgoBase_V2& object, AlgoProcessData* data, RawImage* raw, int w, int h);
// "raw_value" asks for RAW output (anything but "none" and "jpg_max").
bool rawValueWantsBayer(DIZParamsHolder& p);

// With "com.tavro.diz.zslexif.enable" configured: the request's ZSL EXIF metadata becomes a copy of
// frame 0's metadata (first value non-zero and the bracket 0, 12, 25, 26, 27, or 37 when
// withBracket37) or none; a copy it held before is released. Unconfigured: left as it is.
void copyZslExif(AlgoProcessData* data, int bracket, bool withBracket37);

// The first version's adapter images: count zeroed records from the host's tracked native memory
// (null when it refuses them), given back with freeNativeImages.
::Image* nativeImages(int count);
void freeNativeImages(::Image*& images);

// After a second pass: its output replaces slot 0's input (result 0) or is released.
void keepSecondPass(AlgoProcessData* data, void* input, void* output, int result);

}  // namespace hybridraw
}  // namespace android
