// Face restore, second generation: the capture call (images, input and output records, the
// library's restore in place) and the write-back of the restored faces for later stages.
#include "facerestore/v2/VimoFaceRestoreV2.h"
#include "facerestore/v2/FaceRestoreV2Dump.h"

#include <cutils/properties.h>
#include <system/camera_metadata.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "dizcommon/DIZAttachedRecords.h"

namespace android {
namespace facerestorev2 {

namespace {

// Runs one capture through the face library and publishes the result. faceRestoreProcessV2 holds
// the library object's lock for the whole call, re-initialises the library if its capture mode has
// changed, then prepares images, input and output in that order, because each step uses what the
// one before produced. After a successful library call, fillResultInfo maps the face boxes from
// buffer coordinates to the final picture. Once preparation has begun, success and failure both
// end in cleanup, which uses the lock flags in CallImages to undo only what was done.
constexpr uint64_t kLockUsage = 51;
constexpr const char* kLibraryPath = "/odm/lib64/libTZAlgoCamFaceRestore.so";

// The buffers of one call: locked from the image preparation to the cleanup.
struct CallImages {
    DizBufferPlanes framePlanes;
    DizBufferPlanes p010Planes;
    // The flags record which locks succeeded, so that cleanup never unlocks a buffer that was not
    // locked.
    bool frameLocked = false;
    bool p010Locked = false;
    // Slot 0 is the frame, slot 1 the skin mask and slot 2 the P010 picture.
    Image images[3];
    Image empty;
    // Holds a pointer to the images array above, so this struct must stay in place and outlive the
    // library call.
    InputImage input;
};

void getSpMask(AlgoProcessData* data, Image& mask) {
    // The mask is optional: without one the slot is left unfilled and preparation goes on.
    const SkinMaskData* m = data->dofMaskData;
    if (m == nullptr || m->Y == nullptr) {
        DIZ_LOGI(ALGO_FACERESTORE, "dofMaskData is null!");
        return;
    }
    mask.imageWidth = m->width;
    mask.imageHeight = m->height;
    mask.numPlane = 1;
    // imageSize counts visible pixels, imageBufferSize the padded buffer. A 640 x 480 mask with
    // stride 704 and scanline 480 gives 307200 and 337920.
    mask.imageSize = m->width * m->height;
    mask.imageBufferSize = m->stride * m->scanline;
    mask.bufferType = 1;
    mask.orientation = faceRestoreGetOrientation(data);
    mask.format = 1;
    // The plane refers to the mask's own memory, which must therefore stay alive until the library
    // returns.
    mask.planes[0] = {m->width, m->height, m->stride, m->scanline, m->stride * m->scanline, 0, m->Y};
}

int faceRestorePrepareInputImage(AlgoProcessData* data, CallImages& call) {
    void* frame = data->dizInputBuff[0].imageBuffer;
    // Both locks are attempted before the first early return and their outcome is kept in call, so
    // cleanup can release them whichever check fails. A failed lock is reported only later, where
    // prepareImage would need the planes.
    call.frameLocked = frame != nullptr && camDizBufferLockPlanes(frame, call.framePlanes, kLockUsage, -1) == 0;
    if (data->imageBufferP010 != nullptr)
        call.p010Locked = camDizBufferLockPlanes(data->imageBufferP010, call.p010Planes, kLockUsage, -1) == 0;
    const int fd = camDizBufferGetFd(frame);
    FaceRestoreGlobalObject* own = faceRestoreV2BoundObject(data);
    if (own == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "obj is nullptr!");
        return -1;
    }
    DIZFaceRestoreV2* lib = own->pFaceRestoreV2;
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "pFaceRestoreV2 is null!");
        return -1;
    }
    DIZ_LOGI(ALGO_FACERESTORE, "pFaceRestoreV2=%p, identity=%lld", static_cast<void*>(lib),
             static_cast<long long>(data->identity));
    Image& image0 = call.images[0];
    if (!call.frameLocked || lib->prepareImage(&call.framePlanes, &image0, data, fd) != 0) {
        DIZ_LOGE(ALGO_FACERESTORE, "prepareImage failed!");
        return -1;
    }
    lib->printfImage(&image0);
    if (image0.numPlane == 0 || image0.planes[0].data == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "numPlane = %u, planes[0].data = %p!", static_cast<unsigned>(image0.numPlane),
                 static_cast<void*>(image0.planes[0].data));
        return -1;
    }
    getSpMask(data, call.images[1]);
    lib->printfImage(&call.images[1]);
    // Once a P010 buffer is present it is mandatory: a failed lock, a failed prepareImage or an
    // empty first plane ends the call.
    if (data->imageBufferP010 != nullptr) {
        Image& image2 = call.images[2];
        const int p010Fd = camDizBufferGetFd(data->imageBufferP010);
        if (!call.p010Locked || lib->prepareImage(&call.p010Planes, &image2, data, p010Fd) != 0) {
            DIZ_LOGE(ALGO_FACERESTORE, "prepareImage failed!");
            return -1;
        }
        lib->printfImage(&image2);
        if (image2.planes[0].data == nullptr) {
            DIZ_LOGE(ALGO_FACERESTORE, "param->imageBufferP010 = %p, but planes[0].data is nullptr!",
                     data->imageBufferP010);
            return -1;
        }
    }
    call.input.image = call.images;
    // The count stays 3 even when the mask or the P010 picture is absent; their slots are then
    // simply unfilled.
    call.input.imageNum = 3;
    return 0;
}

void releaseOutputFaces(sFaceRestoreOutputParam& out) {
    if (out.faces == nullptr) return;
    // The tracking entry is removed before the memory is freed, while the address still belongs to
    // this array. Clearing the pointer afterwards makes a second call harmless.
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(out.faces, __FILE__, __LINE__));
    delete[] out.faces;
    out.faces = nullptr;
}

int faceRestorePrepareOutputParam(const sFaceRestoreInputParam& in, sFaceRestoreOutputParam& out) {
    if (in.faceInfo == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "inputParam.faceInfo is null!");
        return -1;
    }
    // The output array gets one element per input face, so the input record must be filled first.
    out.faceNum = in.faceInfo->faceNum;
    // Having no faces is not an error: out.faces stays null and the library is still called.
    if (out.faceNum <= 0) {
        DIZ_LOGI(ALGO_FACERESTORE, "faceNum = 0, just return!");
        return 0;
    }
    // The trailing parentheses zero or default-construct every element, and nothrow turns an
    // allocation failure into the null checked below.
    out.faces = new (std::nothrow) sFaceRestoreOutputFace[static_cast<size_t>(out.faceNum)]();
    if (out.faces == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "DIZ_NEW outputParam.faces failed!");
        return -1;
    }
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(
        out.faces, sizeof(sFaceRestoreOutputFace) * static_cast<size_t>(out.faceNum), __FILE__, __LINE__));
    return 0;
}

// One side of a face box against the crop (start, end, size) at the given zoom.
int32_t intoCrop(int32_t v, uint32_t start, uint32_t end, uint32_t size, double zoom) {
    // Compared in 64 bits, because a negative v would otherwise become a huge unsigned number.
    // With crop 1000 to 3000, size 2000 and zoom 2, v = 500 gives 0, 1500 gives 1000 and 3500 is
    // held to 4000.
    if (static_cast<int64_t>(v) < start) return 0;
    const double span = static_cast<int64_t>(v) > end ? static_cast<double>(size) : static_cast<double>(v) - start;
    return static_cast<int32_t>(std::trunc(zoom * span));
}

int32_t jpegOrientation(AlgoProcessData* data) {
    void* p = nullptr;
    int32_t o = 0;
    // A missing tag is logged and treated as no rotation.
    if (data->logicMeta[0] == nullptr || DIZMetadata::getMetadata(data->logicMeta[0], ANDROID_JPEG_ORIENTATION, &p) != 0 ||
        p == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "ANDROID_JPEG_ORIENTATION is NULL!");
        return 0;
    }
    std::memcpy(&o, p, sizeof(o));
    return o;
}

void fillResultInfo(AlgoProcessData* data, const sFaceRestoreOutputParam& out, int debug, const std::string& dumpName) {
    FaceRestoreResultInfo* result = data->pFaceRestoreResult;
    if (result == nullptr) {
        DIZ_LOGI(ALGO_FACERESTORE, "DIZ_MEM_MALLOC failed!");
        return;
    }
    DIZParamsHolder* params = data->pParamsHolder;
    // Set as soon as there is a result record, even if no face was found.
    if (params != nullptr) params->setValue("facerestore_save_result", std::to_string(1));
    const int32_t jpeg = jpegOrientation(data);
    DizBufferDesc desc;
    camDizBufferDesc(data->dizInputBuff[0].imageBuffer, &desc);
    const int32_t W = static_cast<int32_t>(desc.width), H = static_cast<int32_t>(desc.height);
    const float zoom = params != nullptr ? static_cast<float>(params->get<double>("zoom_ratio", 1.0)) : 1.0f;
    const int mirror = params != nullptr ? params->get<int>("mirror_enable", 0) : 0;
    const int skipRotate = params != nullptr ? params->get<int>("skip_rotate", 0) : 0;
    const unsigned outW = params != nullptr ? params->get<unsigned int>("output_width", desc.width) : desc.width;
    const unsigned outH = params != nullptr ? params->get<unsigned int>("output_height", desc.height) : desc.height;
    // With skip_rotate set, boxes stay in the buffer's own orientation whatever the JPEG tag says.
    const int32_t o = skipRotate != 0 ? 0 : jpeg;
    const bool quarter = o == 90 || o == 270;
    const float fw = W > 0 ? static_cast<float>(W) : 1.0f, fh = H > 0 ? static_cast<float>(H) : 1.0f;
    // After a quarter turn the box's x axis runs along the buffer's height, so the two scale
    // factors trade places. For a 4000 x 3000 buffer and output 2000 x 1500, sx is 1500 / 3000 and
    // sy is 2000 / 4000, both 0.5.
    const float sx = quarter ? static_cast<float>(outH) / fh : static_cast<float>(outW) / fw;
    const float sy = quarter ? static_cast<float>(outW) / fw : static_cast<float>(outH) / fh;
    const bool needCrop = zoom > 1.0f && data->cameraId == 1;
    std::array<uint32_t, 4> crop{};  // left, top, right, bottom
    uint32_t cw = 0, ch = 0;
    if (needCrop) {
        cw = static_cast<uint32_t>(W / static_cast<double>(zoom));
        ch = static_cast<uint32_t>(H / static_cast<double>(zoom));
        // The crop is centred, and its origin is rounded down to an even number. With W = 4000 and
        // zoom 3, cw is 1333 and the origin 1333 becomes 1332.
        const uint32_t ox = static_cast<uint32_t>((W - W / static_cast<double>(zoom)) * 0.5) & ~1u;
        const uint32_t oy = static_cast<uint32_t>((H - H / static_cast<double>(zoom)) * 0.5) & ~1u;
        // The crop is meant for boxes that are already rotated, so for a quarter turn its axes and
        // its size are swapped as well.
        if (quarter) {
            crop[0] = oy, crop[1] = ox, crop[2] = oy + ch, crop[3] = ox + cw;
            std::swap(cw, ch);
        } else {
            crop[0] = ox, crop[1] = oy, crop[2] = ox + cw, crop[3] = oy + ch;
        }
    }
    // The library's count is clamped to the record's fixed array; a negative count becomes 0 and
    // extra faces are dropped.
    result->faceNum = std::min(std::max(out.faceNum, 0), FaceRestoreResultInfo::kMaxFaces);
    DIZ_LOGI(ALGO_FACERESTORE, "faceNum: %d, orientation: %d, needCrop: %d, mirror: %d, width: %d, height: %d, zoomRatio: %f",
             result->faceNum, o, needCrop ? 1 : 0, mirror, W, H, static_cast<double>(zoom));
    // Zoom and ISO are kept once per capture and come from the first face.
    if (result->faceNum >= 1 && out.faces != nullptr) {
        result->zoomValue = out.faces[0].zoomValue;
        result->isoValue = out.faces[0].isoValue;
    }
    for (int i = 0; i < result->faceNum && out.faces != nullptr; ++i) {
        const sFaceRestoreOutputFace& f = out.faces[i];
        FaceRestoreResultInfo::Face& e = result->faces[i];
        e.faceID = f.faceID;
        e.blurDetectLevel = f.blurDetectLevel;
        e.doDeblurMode = f.doDeblurMode;
        e.doFaceSRMode = f.doFaceSRMode;
        e.fusionAlpha = f.fusionAlpha;
        e.lossyValue = f.lossyValue;
        e.blurValue = f.blurValue;
        // 32-bit wrapping arithmetic, as the host's rectangles are.
        auto add = [](int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); };
        auto sub = [](int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); };
        // faceROI holds left, top, width and height; from here on the box is worked with as four
        // edges.
        const int32_t l0 = f.faceROI[0], t0 = f.faceROI[1], r0 = add(l0, f.faceROI[2]), b0 = add(t0, f.faceROI[3]);
        int32_t l = 0, t = 0, r = 0, b = 0;
        // Turns the box to the picture's orientation. With H = 3000 and o = 90, the box 100, 200,
        // 400, 600 becomes 2400, 100, 2800, 400, so width and height change places. An angle other
        // than these four leaves all edges at 0.
        switch (o) {
            case 0: l = l0, t = t0, r = r0, b = b0; break;
            case 90: l = sub(H, b0), t = l0, r = sub(H, t0), b = r0; break;
            case 180: l = sub(W, r0), t = sub(H, b0), r = sub(W, l0), b = sub(H, t0); break;
            case 270: l = t0, t = sub(W, r0), r = b0, b = sub(W, l0); break;
            default: break;
        }
        if (mirror != 0) {
            // M is the picture's width after rotation. Mirroring swaps left and right, hence the
            // min and max: with M = 3000, edges 2400 and 2800 become 200 and 600.
            const int32_t M = (o == 0 || o == 180) ? W : H;
            const int32_t a = sub(M, l), c = sub(M, r);
            l = std::min(a, c);
            r = std::max(a, c);
        }
        DIZ_LOGI(ALGO_FACERESTORE, "rect ltrb: [%d, %d, %d, %d], cropRect ltrb: [%d, %d, %d, %d]", l, t, r, b,
                 crop[0], crop[1], crop[2], crop[3]);
        // Must follow rotation and mirroring, because crop is expressed in that orientation.
        if (needCrop) {
            l = intoCrop(l, crop[0], crop[2], cw, zoom);
            r = intoCrop(r, crop[0], crop[2], cw, zoom);
            t = intoCrop(t, crop[1], crop[3], ch, zoom);
            b = intoCrop(b, crop[1], crop[3], ch, zoom);
            // A box wholly outside the crop has both edges clamped to the same value, so it
            // collapses and is stored as all zeros.
            if (r <= l || b <= t) l = t = r = b = 0;
            DIZ_LOGI(ALGO_FACERESTORE, "rect after crop ltrb: [%d, %d, %d, %d]", l, t, r, b);
        }
        e.left = static_cast<int32_t>(std::trunc(sx * static_cast<float>(l)));
        e.top = static_cast<int32_t>(std::trunc(sy * static_cast<float>(t)));
        // The right edge is scaled and truncated first, then left is subtracted, so left + width
        // lands exactly on the scaled edge. With sx = 0.5, edges 3 and 8 give left 1 and width 3,
        // whereas scaling the width of 5 directly would give 2.
        e.width = static_cast<int32_t>(std::trunc(sx * static_cast<float>(r))) - e.left;
        e.height = static_cast<int32_t>(std::trunc(sy * static_cast<float>(b))) - e.top;
        DIZ_LOGI(ALGO_FACERESTORE, "final rect ltwh: [%d, %d, %d, %d]", e.left, e.top, e.width, e.height);
    }
    const char* version = DIZAlgoBase_V2::getVersion(kLibraryPath);
    if (version != nullptr) {
        const int32_t v = convertVersionToInt(version);
        DIZ_LOGI(ALGO_FACERESTORE, "version: %s, versionInt: %d", version, v);
        // The version sits in the first face entry and is written even when faceNum is 0, so a
        // reader need not look at the other entries.
        result->faces[0].version = v;
    }
    if (debug != 0) dumpResultRecord(*result, dumpName);
}

// The library call, with the parameter text written first at a non-zero debug level.
int processWithDumps(DIZFaceRestoreV2& lib, CallImages& call, sFaceRestoreInputParam& in,
                     sFaceRestoreOutputParam& out, int debug, const std::string& dumpName) {
    if (debug != 0) {
        saveParameters(lib, dumpName, call.images, in);
        clearSetParamMark();
    }
    // The output image passed is the unfilled empty; later steps take the restored pixels from
    // images[0].
    return lib.processImage(&call.input, &call.empty, &in, &out, nullptr, TIME_PROCESS_NONE);
}

void cleanup(AlgoProcessData* data, sFaceRestoreInputParam& in, sFaceRestoreOutputParam& out, CallImages& call) {
    faceRestoreReleaseInputParam(in);
    releaseOutputFaces(out);
    // Unlocking comes after the library and the debug steps are finished with the mapped planes.
    if (call.frameLocked) camDizBufferUnlock(data->dizInputBuff[0].imageBuffer, 0);
    if (data->imageBufferP010 != nullptr) {
        // The P010 buffer is used up by this call: it is unlocked, then released, and the pointer
        // is cleared so that nothing uses it again.
        if (call.p010Locked) camDizBufferUnlock(data->imageBufferP010, 0);
        DIZMemTrace::HardwareBuff::release(data->imageBufferP010, __FILE__, __LINE__);
        data->imageBufferP010 = nullptr;
        if (data->pParamsHolder != nullptr) {
            // The crop rectangle travels through the params holder as a number holding its
            // address. Ownership ends here, and the stored value is reset to 0 so that a later
            // cleanup does not delete it twice.
            const long address = data->pParamsHolder->get<long>("face_restore_crop_rect", 0);
            auto* rect = reinterpret_cast<FaceRestoreCropRect*>(address);
            DIZ_LOGI(ALGO_FACERESTORE, "DIZ_DELETE KEY_FACE_RESTORE_CROP_RECT: %p", static_cast<void*>(rect));
            if (rect != nullptr) {
                DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(rect, __FILE__, __LINE__));
                delete rect;
                data->pParamsHolder->setValue("face_restore_crop_rect", std::to_string(0));
            }
        }
    }
}

}  // namespace

// Drops the dots and reads the remaining digits as one number: "2.1.13" gives 2113. As the dots
// leave no trace, "21.1.3" gives the same value. Null, empty or non-digit text gives 0.
int32_t convertVersionToInt(const char* text) {
    std::string digits;
    for (const char* p = text; p != nullptr && *p != '\0'; ++p)
        if (*p != '.') digits.push_back(*p);
    // A leading zero is refused unless it is the only digit, so "0.9.1" becomes "091" and yields
    // 0.
    bool valid = !digits.empty() && !(digits.size() >= 2 && digits[0] == '0');
    long long value = 0;
    for (char c : digits) {
        if (!valid) break;
        if (c < '0' || c > '9') {
            valid = false;
            break;
        }
        value = value * 10 + (c - '0');
        // Checked after each digit, so the long long stops growing just past the int32 range and
        // cannot itself overflow.
        if (value > INT32_MAX) valid = false;
    }
    if (!valid) {
        DIZ_LOGE(ALGO_FACERESTORE, "Invalid input string: %s!", text != nullptr ? text : "");
        return 0;
    }
    return static_cast<int32_t>(value);
}

int faceRestoreProcessV2(AlgoProcessData* data) {
    // Tested before anything else, so in this mode the call reports success without touching data.
    if (frDebugSwitch("persist.camera.facerestore.emptynode") != 0) {
        DIZ_LOGI(ALGO_FACERESTORE, "EmptyProcess");
        return 0;
    }
    if (data == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "Input param is null!");
        return 22;
    }
    FaceRestoreGlobalObject* own = faceRestoreV2Loaded(data);
    if (own == nullptr) return -1;
    // Held until return, across re-initialisation, the library call and cleanup. Being recursive,
    // it can be taken again by functions called from here on the same thread.
    std::lock_guard<std::recursive_mutex> use(own->useLock);
    if (own->pFaceRestoreV2 == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "pFaceRestoreV2 is null!");
        return -1;
    }
    const int capMode = static_cast<int>(data->capMode);
    if (capMode == 4) {
        const int32_t mode = getFaceRestoreCapMode(data);
        DIZ_LOGI(ALGO_FACERESTORE, "DIZ capmode: %d, last fr capmode: %d, current fr capmode: %d", capMode,
                 own->pFaceRestoreV2->mInitParam.cameraMode, mode);
        // The library is bound to the camera mode it was initialised with, so a different mode
        // needs a full unregister and register.
        if (mode != own->pFaceRestoreV2->mInitParam.cameraMode) {
            DIZ_LOGI(ALGO_FACERESTORE, "fr capmode changes, re-init!");
            faceRestoreUnregisterV2(data);
            faceRestoreRegisterV2(data);
            // Read again, because the pointer from before the re-initialisation no longer counts;
            // null means there is no library to run.
            if (own->pFaceRestoreV2 == nullptr) {
                DIZ_LOGE(ALGO_FACERESTORE, "pFaceRestoreV2 is null!");
                return -1;
            }
        }
        facerestorev2::faceRestorePreProcess(data);
    } else if (capMode == 5) {
        facerestorev2::faceRestorePreProcess(data);
    }
    // Started after re-initialisation and pre-processing, so the logged time leaves both out.
    const int64_t start = getPresentTime();
    const int debug = frDebugSwitch("persist.camera.facerestore.debug");
    const std::string dumpName = faceRestoreDumpName(data);

    CallImages call;
    sFaceRestoreProcessFaceInfo faces{};
    sFaceRestoreInputParam in{};
    // faces lives on this stack frame, so in must not be used after the function returns.
    in.faceInfo = &faces;
    sFaceRestoreOutputParam out{};
    int result = 0;
    // The chain stops at the first failure and falls through to cleanup. Only the input-parameter
    // step keeps its own error code; the other failures return -1.
    if (faceRestorePrepareInputImage(data, call) != 0) {
        DIZ_LOGE(ALGO_FACERESTORE, "faceRestorePrepareInputImage failed!");
        result = -1;
    } else if (const int ret = faceRestorePrepareInputParam(data, in, call.images[0]); ret != 0) {
        DIZ_LOGE(ALGO_FACERESTORE, "faceRestorePrepareInputParam failed!");
        result = ret;
    } else if (faceRestorePrepareOutputParam(in, out) != 0) {
        DIZ_LOGE(ALGO_FACERESTORE, "faceRestorePrepareOutputParam failed!");
        result = -1;
    } else if (const int lib = processWithDumps(*own->pFaceRestoreV2, call, in, out, debug, dumpName); lib != 0) {
        DIZ_LOGE(ALGO_FACERESTORE, "processImage failed! ret = %d", lib);
        result = -1;
    } else {
        if (out.aigcCount >= 1 && data->pParamsHolder != nullptr) data->pParamsHolder->set<int>("aigc_flag", 1);
        Image& image0 = call.images[0];
        // Drawing changes image0 itself, so it comes before dumpOutputImage and the marks show up
        // in the dump.
        if (frDebugSwitch("persist.camera.facerestore.drawfacerect") != 0) drawDebugFaceRects(image0, in, out);
        if (frDebugSwitch("persist.camera.facerestore.drawprocinfo") != 0) drawProcessResultInfo(data, image0, in, out);
        if (frDebugSwitch("persist.camera.facerestore.dumpprocinfo") != 0) dumpProcessResultInfo(image0, in, out);
        fillResultInfo(data, out, debug, dumpName);
        if (debug != 0) dumpOutputImage(image0, dumpName);
    }
    cleanup(data, in, out, call);
    DIZ_LOGI(ALGO_FACERESTORE, "faceRestoreProcessV2 time = %lld ms", static_cast<long long>(getPresentTime() - start));
    DIZ_LOGI(ALGO_FACERESTORE, "X");
    return result;
}

}  // namespace facerestorev2
}  // namespace android
