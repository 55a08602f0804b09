/*
 * Carries out the steps a capture run shares around a library pass: it checks the request, locks
 * the input frames, describes a RAW output, and afterwards publishes faces, runs the host's IPE
 * pass and swaps buffers. State travels in the request itself, through its parameter holder, slot
 * 0 of its input buffers and its ZSL metadata. A run calls readyToRun first, because the other
 * functions use the request without testing it. Locked inputs have to be unlocked before
 * keepSecondPass, which may release one of them.
 */
#include "hybridraw/HybridRawRun.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "DIZHostPasses.h"
#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "hybridraw/HybridRawLifecycle.h"
#include "hybridraw/HybridRawMeta.h"
#include "hybridraw/HybridRawRecords.h"

namespace android {
namespace hybridraw {

// A second call, such as the destructor's after an explicit one, finds the lists empty and the
// flag set and does nothing. The flag stays true, so one object serves a single round of locking.
void InputLocks::unlock() {
    if (!handedBack)
        for (void* b : buffers) camDizBufferUnlock(b, 0, stepinput::oneEmptyEntry());
    buffers.clear();
    planes.clear();
    handedBack = true;
}

// The request must hold at least that many input slots; zero frames succeed with nothing locked.
bool InputLocks::lock(AlgoProcessData* data, int frames) {
    for (int i = 0; i < frames; ++i) {
        DizBufferPlanes view;
        void* buffer = data->dizInputBuff[i].imageBuffer;
        if (buffer == nullptr || camDizBufferLockPlanes(buffer, &view, 0x33, -1, stepinput::oneEmptyEntry()) != 0 ||
            view.planes[0].data == nullptr) {
            DIZ_LOGE(ALGO_HYBRIDRAW, "input buff is null");
            return false;
        }
        DIZ_LOGI(ALGO_HYBRIDRAW, "inputBuffers: %p", view.planes[0].data);
        // Both lists grow together, so planes[i] is the view of buffers[i] and of input slot i.
        buffers.push_back(buffer);
        planes.push_back(std::move(view));
    }
    return true;
}

// The sizes are read before they are zeroed, and keys that were missing hold the defaults
// afterwards. Without a host object the pass is skipped, yet the keys are still rewritten and
// need2IPE still ends at 0.
void ipeWithCropCleared(AlgoProcessData* data, int defW, int defH) {
    DIZParamsHolder& p = *data->pParamsHolder;
    const int cropW = p.get<int>("crop_width", defW);
    const int cropH = p.get<int>("crop_height", defH);
    DIZ_LOGI(ALGO_HYBRIDRAW, "crop w: %d, h: %d", cropW, cropH);
    p.setValue("crop_width", "0");
    p.setValue("crop_height", "0");
    data->need2IPE = 1;
    if (data->pAlgoInterface != nullptr) static_cast<Quorvel*>(data->pAlgoInterface)->ipeHWProcess(data);
    data->need2IPE = 0;
    p.setValue("crop_width", std::to_string(cropW));
    p.setValue("crop_height", std::to_string(cropH));
}

// The faces pointer must give five readable rows whatever the count, since the log reads two and
// the copy takes all five. A count of 7 is published as 5; a count of 2 is published as 2, still
// with 20 integers.
void publishShiftedFaces(DIZParamsHolder& p, int32_t count, const int32_t (*faces)[4]) {
    DIZ_LOGI(ALGO_HYBRIDRAW,
             " shift face info,faceNum:%d 0:left:%d, top:%d, right:%d, bottom:%d; 1:left:%d, top:%d, right:%d, "
             "bottom:%d",
             count, faces[0][0], faces[0][1], faces[0][2], faces[0][3], faces[1][0], faces[1][1], faces[1][2],
             faces[1][3]);
    // The library's count is held to the record's five faces.
    const int n = std::min(count, static_cast<int32_t>(kHybridRawMaxFaces));
    // Rectangles published earlier stay in the parameters here, so readers must look at the face
    // count first.
    if (n < 1) {
        p.setValue("hr_shift_face_num", "0");
        return;
    }
    p.set<int>("hr_shift_face_num", n);
    int values[4 * kHybridRawMaxFaces];
    std::memcpy(values, faces, sizeof(values));
    p.setArray<int>("hr_shift_face_info", values, 4 * kHybridRawMaxFaces);
}

bool readyToRun(AlgoProcessData* data, const void* object, bool inited, bool withFrames) {
    if (data == nullptr || object == nullptr || data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "param: %p, gHybridRawObj: %p; param is NULL return", static_cast<void*>(data), object);
        return false;
    }
    if (!inited) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "hybrid hdr is not inited, return");
        return false;
    }
    if (withFrames && (data->frameNum <= 0 || data->dizInputBuff[0].imageBuffer == nullptr)) {
        // Without a frame the library would get an image from a plane view that does not exist.
        DIZ_LOGE(ALGO_HYBRIDRAW, "no input frame: %d", data->frameNum);
        return false;
    }
    return true;
}

::Image* describeBayer(DIZAlgoBase_V2& object, AlgoProcessData* data, RawImage* raw, int w, int h) {
    if (raw == nullptr || raw->hwBuffer == nullptr || raw->getAddr() == nullptr) return nullptr;
    auto* image = new ::Image();
    // The caller owns the returned record. Its plane points into the RAW image's memory, so it is
    // usable only while that image stays locked.
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(image, sizeof(::Image), __FILE__, __LINE__));
    ::Image& im = *image;
    im.numPlane = 1;
    im.bufferType = 1;
    ImageOrientation orientation = 0;
    object.getOrientation(data, orientation);
    im.orientation = orientation;
    im.imageWidth = w;
    im.imageHeight = h;
    // This counts pixels, while plane_size below follows the stride: 4000x3000 with a stride of
    // 5000 gives 12000000 here and 15000000 there.
    im.imageSize = w * h;
    im.planes[0].width = w;
    im.planes[0].height = h;
    im.planes[0].stride = raw->stride;
    im.planes[0].scanline = h;
    im.planes[0].plane_size = raw->stride * h;
    im.imageBufferSize = im.planes[0].plane_size;
    im.planes[0].data = static_cast<uint8_t*>(raw->addr);
    // Copies the handle pointer itself into the reserved bytes, not the buffer it refers to.
    std::memcpy(im.reserved160, &raw->hwBuffer, sizeof(void*));
    DIZ_LOGI(ALGO_HYBRIDRAW, "outputParams fusionImage data: %p,  getHwAddr:%p, wxh:%dx%d, stride: %u, scanline: %u",
             raw->addr, raw->hwBuffer, w, h, static_cast<unsigned>(raw->stride), static_cast<unsigned>(h));
    return image;
}

bool rawValueWantsBayer(DIZParamsHolder& p) {
    const std::string raw = p.getValue("raw_value");
    return raw != "none" && raw != "jpg_max";
}

void copyZslExif(AlgoProcessData* data, int bracket, bool withBracket37) {
    int32_t enable = 0;
    if (readJsonInts("com.tavro.diz.zslexif.enable", &enable, 1) == 0) return;
    // With bracket 37 and withBracket37 false, next is null, so a copy held from before is
    // released and the field cleared.
    const bool listed = bracket == 0 || bracket == 12 || bracket == 25 || bracket == 26 || bracket == 27 ||
                        (withBracket37 && bracket == 37);
    camera_metadata* next = enable != 0 && listed ? DIZMetadata::copyMetadata(frameMeta(data, 0)) : nullptr;
    // The request owns the copy: one held from before goes first.
    if (data->zslMetadata != nullptr && data->zslMetadata != next)
        DIZMemTrace::Native::free(data->zslMetadata, __FILE__, __LINE__);
    data->zslMetadata = next;
}

::Image* nativeImages(int count) {
    if (count < 1) return nullptr;
    void* block = DIZMemTrace::Native::calloc(static_cast<size_t>(count), sizeof(::Image), __FILE__, __LINE__);
    if (block == nullptr) return nullptr;
    auto* images = static_cast<::Image*>(block);
    for (int i = 0; i < count; ++i) new (&images[i])::Image();
    return images;
}

// Frees the block without running destructors, and clears the caller's pointer so that it cannot
// be used again.
void freeNativeImages(::Image*& images) {
    DIZMemTrace::Native::free(images, __FILE__, __LINE__);
    images = nullptr;
}

// One buffer of the pair survives: on failure slot 0 is left untouched, on success the input is
// released before the slot takes the output.
void keepSecondPass(AlgoProcessData* data, void* input, void* output, int result) {
    if (result != 0) {
        if (output != nullptr) DIZMemTrace::HardwareBuff::release(output, __FILE__, __LINE__);
        DIZ_LOGI(ALGO_HYBRIDRAW, "release post process output buffer, ret = %d", result);
        return;
    }
    DIZMemTrace::HardwareBuff::release(input, __FILE__, __LINE__);
    data->dizInputBuff[0].imageBuffer = output;
}

}  // namespace hybridraw
}  // namespace android
