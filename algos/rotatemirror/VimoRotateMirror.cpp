// The output rotate/mirror step and its reference-frame path.
#include "VimoRotateMirror.h"

#include <cutils/properties.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZCaptureSteps.h"
#include "DIZCmdThread.h"
#include "DIZDump.h"
#include "DIZFormatConverter.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "DIZTimeCalculater.h"
#include "DIZValueText.h"
#include "NeonImageMirror.h"
#include "NeonImageRotate.h"
#include "DIZStepInputs.h"

namespace android {

// Mirrors and turns the picture in input slot 0 so that its pixels stand upright, then sets its
// orientation tag to 0. Registration loads the timing and bypass values into the globals below,
// the info call reports a time estimate from them, and the process call does the work. That call
// reads the angle, locks the input, allocates a turned buffer if one is needed, mirrors in place,
// turns into the new buffer and puts it in the slot. Size, crop and metadata are adjusted only
// after the turn. The reference path does the same job through the host's converter, with its own
// crop rectangle.
RotateMirrorParams gRotateMirrorParams = {42, 0};
// With bypassEnable at 0 the process call does not consult the rule, so the step runs until
// registration has loaded six values.
RotateMirrorBypassRule gRotateMirrorBypassRule = {0, 0, 0, 0, 0, 0};
int32_t gRotateMirrorEstimateTime = 42;
// Milliseconds of the latest turn. The process call writes it and rotateMirrorGetInfoFunc folds it
// into the estimate.
int64_t gRotateMirrorLastTime = 42;
// The mask chosen by the latest ThreadSettings. Its destructor reads this to decide whether there
// is a binding to take back.
int32_t gRotateMirrorCpuMask = 255;

namespace {

constexpr uint32_t kFmtRaw16 = 32;
constexpr uint32_t kFmtP010 = 0x36;
constexpr uint32_t kFmtP010Vendor = 0x7FA30C0A;
constexpr uint64_t kUsageReadWrite = 51;   // software read and write often
constexpr uint64_t kUsageWrite = 48;       // software write often
constexpr uint64_t kUsageRMOut = 0x20003;  // camera write, software read often
// Doubles as the mark for "no binding made": the constructor stores it when no mask is configured,
// and the destructor then leaves the cores alone.
constexpr int kNoMask = 255;

using stepinput::jsonInts;
using stepinput::oneEmptyEntry;
using stepinput::propertyInt;

// Both codes select the 16-bit mirror kernels; other formats go to the 8-bit ones.
bool isP010(uint32_t format) { return format == kFmtP010 || format == kFmtP010Vendor; }

// CPU binding and priority of the calling thread for the length of one process call.
class ThreadSettings {
public:
    ThreadSettings() {
        size_t count = 0;
        const int32_t* mask = jsonInts("com.tavro.diz.rotatemirror.cpumask", &count);
        if (mask != nullptr && count != 0) {
            // The old mask has to be read before the binding below, or the destructor would
            // restore the new one.
            mSavedMask = DIZCmdThread::getCpuCores();
            gRotateMirrorCpuMask = mask[0];
            DIZCmdThread::bindCpuCores(mask[0]);
            DIZ_LOGI(ALGO_ROTATEMIRROR, "rotatemirror_thread pid = %d, tid = %d, bindCpu = %x", int(getpid()),
                     int(syscall(SYS_gettid)), unsigned(mask[0]));
        } else {
            gRotateMirrorCpuMask = kNoMask;
        }
        const int32_t* priority = jsonInts("com.tavro.diz.rotatemirror.registerPriority", &count);
        if (priority != nullptr && count != 0) {
            mSavedPriority = DIZCmdThread::getPriority();
            DIZCmdThread::setPriority(priority[0]);
            // A flag of its own is needed because 0 can be a real saved priority, so
            // mSavedPriority cannot show whether anything was changed.
            mPrioritySet = true;
        }
    }
    // Back to the thread's own mask (not to 255, which would widen a thread the host had bound).
    ~ThreadSettings() {
        if (gRotateMirrorCpuMask != kNoMask) {
            DIZCmdThread::bindCpuCores(mSavedMask);
            DIZ_LOGI(ALGO_ROTATEMIRROR, "RotateMirror DIZ thread restore cpu cores mask 0x%x",
                     unsigned(DIZCmdThread::getCpuCores()));
        }
        if (mPrioritySet) DIZCmdThread::setPriority(mSavedPriority);
    }
    // A copy would run the destructor a second time and restore the thread's settings while the
    // step still works under them.
    ThreadSettings(const ThreadSettings&) = delete;
    ThreadSettings& operator=(const ThreadSettings&) = delete;

private:
    int mSavedMask = kNoMask;
    int mSavedPriority = 0;
    bool mPrioritySet = false;
};

// Whether the six-value rule keeps the step from bypassing itself.
bool bypassedByRule(AlgoProcessData* data, DIZParamsHolder& p, int rearSelfMode, int rearSelfMirror) {
    // True means the step is to be skipped. A single condition that asks for the step is enough to
    // return false.
    const RotateMirrorBypassRule& rule = gRotateMirrorBypassRule;
    const int superText = p.get<int>("super_text_enable", 0);
    const int base = data->baseFrameIndex;
    // The range check comes first, so an index outside the buffer array counts as no second buffer
    // and is not used to read the array.
    const bool hasSecondBuffer =
        base >= 0 && base < AlgoProcessData::kMaxBuffers && data->dizInputBuff[base].tdataBuffer != nullptr;
    const int mirrorEnable = p.get<int>("mirror_enable", 0);
    const int makeup = p.get<int>("watermark_makeup_enable", 0);
    const bool burst = p.get<bool>("burst_shot", false);
    const bool autoComposition = p.get<bool>("auto_composition_enable", false);
    DizBufferDesc desc;
    camDizBufferDesc(data->dizInputBuff[0].imageBuffer, &desc, oneEmptyEntry());
    // The buffer's own size stands in when no output size was requested.
    const unsigned outW = p.get<unsigned int>("output_width", desc.width);
    const unsigned outH = p.get<unsigned int>("output_height", desc.height);
    // The sizes compare signed: a size written as "-1" is the smaller one, never above the threshold.
    const int32_t smaller = std::min(int32_t(outW), int32_t(outH));
    // Some conditions count only when their rule value is set; capture modes 29 and 34, auto
    // composition, makeup without a mirror and the mirrored rear self mode hold the step
    // regardless. The size test is strict: with a threshold of 3000, an output of 4000 x 3000 does
    // not keep the step, while 4000 x 3001 does.
    const bool keep = (superText != 0 && rule.superTextKeep != 0) || (!hasSecondBuffer && rule.noSecondBufferKeep != 0) ||
                      (makeup != 0 && mirrorEnable == 0) || (rule.mirrorKeep != 0 && mirrorEnable != 0) ||
                      (rule.sizeRuleEnable != 0 && smaller > rule.sizeThreshold) ||
                      data->capMode == 29 || data->capMode == 34 || autoComposition ||
                      (rearSelfMode == 1 && rearSelfMirror == 1);
    if (keep) {
        DIZ_LOGI(ALGO_ROTATEMIRROR, "impossible to bypass rotate mirror process");
        return false;
    }
    // Makeup without a mirror was already kept above, so this catches makeup together with
    // mirroring in a burst.
    if (makeup != 0 && burst) {
        DIZ_LOGI(ALGO_ROTATEMIRROR, "not bypass rotate mirror process if watermarkMakeupEnable in BurstCapture");
        return false;
    }
    DIZ_LOGI(ALGO_ROTATEMIRROR, "bypass rotate mirror process");
    return true;
}

// An image dump of the step under the dump folder's "mirror/".
void dumpStepImage(const DizBufferPlanes& planes, int frame, const char* name) {
    const std::string folder = DIZDump::getDumpPath() + "mirror/";
    DIZDump::createDumpDirectory(folder);
    char file[256];
    // Frame 7 of a 4000 x 3000 image with a row stride of 4032 gives
    // "7_7_before_4000x3000_4032.yuv". The stride is in the name because the raw dump includes the
    // row padding and cannot be viewed without it.
    snprintf(file, sizeof(file), "%s%d_%d_%s_%ux%u_%u.yuv", folder.c_str(), frame, frame, name, planes.width,
             planes.height, planes.planes[0].rowStride);
    // The allocated size is preferred; the plain size serves when the lock reported no allocation
    // size.
    const size_t size = planes.allocSize != 0 ? planes.allocSize : planes.size;
    if (DIZDump::dumpImage(file, planes.planes[0].data, size) != 0) {
        // A debug aid of this code's own: a failed dump changes nothing else in the step.
        DIZ_LOGE(ALGO_ROTATEMIRROR, "dump of %s failed", file);
    }
}

// Writes 0 into ANDROID_JPEG_ORIENTATION of a metadata block; false when the tag is missing.
bool clearOrientation(camera_metadata* meta) {
    if (meta == nullptr) return false;
    camera_metadata_entry_t entry;
    // The update below addresses the tag by its index in the block, which this lookup supplies.
    if (find_camera_metadata_entry(meta, ANDROID_JPEG_ORIENTATION, &entry) != 0) return false;
    const int32_t zero = 0;
    // A single 32-bit value is stored inside the entry itself, so the update needs no spare data
    // space in the block.
    return update_camera_metadata_entry(meta, entry.index, &zero, 1, nullptr) == 0;
}

// The crop rectangle after the image (w x h) was mirrored as doMirror does and turned by code.
// A rectangle without area (the "no crop" zeros) only has its words exchanged; exchanging the
// words of a real one would hold only for a crop centred on the image.
void turnCropRect(rect_info_t& r, RotationAngle code, bool mirrored, int w, int h) {
    if (r.right <= r.left || r.bottom <= r.top) {
        // A half turn leaves such a rectangle as it is, since width and height keep their places.
        if (code == ROTATE_90 || code == ROTATE_270) {
            std::swap(r.left, r.top);
            std::swap(r.right, r.bottom);
        }
        return;
    }
    // Working copies: the assignments in the switch overwrite r one edge at a time while still
    // needing the old edges.
    int l = r.left, t = r.top, rt = r.right, b = r.bottom;
    // The mirror is applied first, in source coordinates, because the pixels are mirrored before
    // they are turned.
    if (mirrored) {
        if (code == ROTATE_180) {
            const int nl = w - rt, nr = w - l;
            l = nl;
            rt = nr;
        } else {
            // Top and bottom change places for a quarter turn. With h = 3000, rows 200 to 700
            // become 2300 to 2800; the clockwise turn then gives left = 3000 - 2800 = 200 and
            // right = 700, the left-right mirror image of the unmirrored result 2300 to 2800.
            const int nt = h - b, nb = h - t;
            t = nt;
            b = nb;
        }
    }
    switch (code) {
        // In a 4000 x 3000 image the crop (100, 200)-(1100, 700) becomes (2300, 100)-(2800, 1100):
        // 1000 x 500 turns into 500 x 1000 within a 3000 x 4000 image.
        case ROTATE_90: r.left = h - b; r.top = l; r.right = h - t; r.bottom = rt; break;
        case ROTATE_180: r.left = w - rt; r.top = h - b; r.right = w - l; r.bottom = h - t; break;
        case ROTATE_270: r.left = t; r.top = w - rt; r.right = b; r.bottom = w - l; break;
        default: break;
    }
}

}  // namespace

int rotateMirrorRegister(AlgoProcessData*) {
    size_t count = 0;
    const int32_t* v = jsonInts("com.tavro.diz.params.rotatemirror", &count);
    // Any other count leaves the built-in values in force, and registration still succeeds.
    if (v != nullptr && count == 2) {
        gRotateMirrorParams = {v[0], v[1]};
        DIZ_LOGI(ALGO_ROTATEMIRROR, "estimateTime: %d, runTimeMemSize: %d", v[0], v[1]);
        gRotateMirrorEstimateTime = v[0];
        // Seeding the last time with the estimate makes the first average return the configured
        // value unchanged.
        gRotateMirrorLastTime = v[0];
    } else {
        DIZ_LOGE(ALGO_ROTATEMIRROR, "get %s failed", "com.tavro.diz.params.rotatemirror");
    }
    v = jsonInts("com.tavro.diz.params.rotatemirror.bypass", &count);
    // The bypass entry is optional: without exactly six values the present rule stays and nothing
    // is logged as an error.
    if (v != nullptr && count == 6) {
        gRotateMirrorBypassRule = {v[0], v[1], v[2], v[3], v[4], v[5]};
        DIZ_LOGI(ALGO_ROTATEMIRROR, "rotatemirror.bypass is %d", v[0]);
    }
    DIZ_LOGI(ALGO_ROTATEMIRROR, "rotate mirror is register");
    return 0;
}

int rotateMirrorUnregister(AlgoProcessData*) {
    DIZ_LOGI(ALGO_ROTATEMIRROR, "rotate mirror is unregister");
    return 0;
}

int rotateMirrorGetInfoFunc(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    // Each query moves the estimate halfway towards the last measured time, whether or not a
    // picture was processed in between. From 42 with a last time of 20 it goes to 31, then 25,
    // then 22. The sum is formed in 64 bits so that it cannot overflow.
    gRotateMirrorEstimateTime =
        int32_t((int64_t(gRotateMirrorEstimateTime) + int32_t(uint32_t(uint64_t(gRotateMirrorLastTime)))) / 2);
    info->processTimeEstimate = gRotateMirrorEstimateTime;
    info->runTimeMemSize = gRotateMirrorParams.runTimeMemSize;
    return 0;
}

void doMirror(DizBufferPlanes& planes, AlgoProcessData* data, RotationAngle code) {
    const bool dump = propertyInt("vendor.tavro.mirror.dump", 0) != 0;
    // A null request is accepted here; it only makes the dump names use frame 0.
    const int frame = data != nullptr ? data->frameIndex : 0;
    if (dump) dumpStepImage(planes, frame, "before");
    const bool p010 = isP010(planes.format);
    // A quarter turn that follows exchanges the axes, so flipping the rows now appears as a
    // left-right mirror afterwards. For a half turn or none, the rows themselves are reversed. The
    // caller must therefore pass the turn that will really be carried out.
    if (code == ROTATE_90 || code == ROTATE_270) {
        p010 ? verMirror_neon_p010(planes) : verMirror_neon(planes);
    } else {
        p010 ? horMirror_neon_p010(planes) : horMirror_neon(planes);
    }
    if (dump) dumpStepImage(planes, frame, "after");
    DIZ_LOGI(ALGO_ROTATEMIRROR, "do mirror X");
}

void dumpRotateMirrorProcessParameters(RotationAngle code, int mirror, int frame) {
    std::string text = "RotateMirror:\n";
    DIZDump::printfParams(text, "Use Frame", &frame, 1);
    const int angle = code;
    DIZDump::printfParams(text, "angle", &angle, 1);
    DIZDump::printfParams(text, "mirror", &mirror, 1);
    DIZDump::dumpParam("_rotatemirror_para_output.txt", text, "");
}

void addImageBufferToApp(AlgoProcessData* data) {
    // The picture is handed over only in capture mode 21 and only when the watermark is the last
    // enabled algorithm; otherwise this call does nothing.
    if (data == nullptr || data->capMode != 21 || data->enabledAlgoList.empty() ||
        data->enabledAlgoList.back() != DIZ_ALGO_WATERMARK || data->pParamsHolder == nullptr) {
        return;
    }
    DIZParamsHolder& p = *data->pParamsHolder;
    // The holder carries the callback as a plain address, which is cast back to its function type
    // for the call below.
    void* callback = dizrec::readAddress(&p, "jni_custom_data_callback_ptr");
    if (callback == nullptr) {
        DIZ_LOGE(ALGO_ROTATEMIRROR, "dataCallback function is null!");
        return;
    }
    const DIZBufferInfo& slot = data->dizInputBuff[0];
    std::vector<callback_data_t> records(1);
    callback_data_t& cb = records[0];
    cb.imageInfo.imageBuffer = slot.imageBuffer;
    // The two host words that travel with the handle.
    cb.imageInfo.reserved20 = slot.reserved32;
    cb.imageInfo.timeStamp = slot.reserved40;
    cb.identity = data->identity;
    cb.cropRect = data->cropRect;
    DizBufferDesc desc;
    camDizBufferDesc(slot.imageBuffer, &desc, oneEmptyEntry());
    // Image size pair (height, then width) at 3008, the HEIF flag at 128, the buffer list at 3136.
    const int32_t size[2] = {int32_t(desc.height), int32_t(desc.width)};
    std::memcpy(&cb.reserved3008, size, sizeof(size));
    cb.reserved128 = p.get<bool>("heif_enable", false) ? 1 : 0;
    std::vector<void*> buffers;
    // The record holds the address of a local, empty list, so that address is valid only until
    // this method returns.
    cb.reserved3136 = int64_t(reinterpret_cast<intptr_t>(&buffers));
    std::vector<params_key_value_t> params;
    reinterpret_cast<DIZDataCallback>(callback)(0, records, nullptr, params);
}

int rotateMirrorProcess(AlgoProcessData* data) {
    AutoTimeCalculater timer("rotateMirrorProcess", 20, 0);
    // This switch is the one exit that returns -1; the other early exits return 0 and leave the
    // request in place.
    if (propertyInt("vendor.tavro.rotate.open", 1) == 0) {
        DIZ_LOGE(ALGO_ROTATEMIRROR, "tets no to rotateMirrorProcess");
        return -1;
    }
    // Without a request or a holder the reads below would crash.
    if (data == nullptr || data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_ROTATEMIRROR, "rotateMirrorProcess: no request or no parameter holder, nothing done");
        return 0;
    }
    DIZParamsHolder& p = *data->pParamsHolder;
    const int rearSelfMode = p.get<int>("rearSelfMode", 0);
    int rearSelfMirror = 0;
    if (p.get<bool>("use_hw_jpeg_rotate", false)) {
        DIZ_LOGI(ALGO_ROTATEMIRROR, "bypass rotate mirror process, use hw jpeg rotate");
        return 0;
    }
    if (p.get<int>("dng_fd", -1) != -1) {
        DIZ_LOGI(ALGO_ROTATEMIRROR, "bypass rotate mirror process, keep the orientation same with raw image");
        return 0;
    }
    DIZTraceScope trace("rotateMirrorProcess");
    // Created after the cheap exits above, so those do not touch the thread. From here on each
    // return restores the thread through the destructor.
    ThreadSettings threadSettings;
    size_t count = 0;
    if (const int32_t* v = jsonInts("com.tavro.rear.self.mirror", &count)) {
        rearSelfMirror = v[0];
    } else {
        DIZ_LOGI(ALGO_ROTATEMIRROR, "get com.tavro.rear.self.mirror fail");
    }
    if (gRotateMirrorBypassRule.bypassEnable != 0 && bypassedByRule(data, p, rearSelfMode, rearSelfMirror)) {
        return 0;
    }
    // The mirrored rear self mode acts like a requested mirror, except in capture mode 9.
    const bool mirror =
        p.get<int>("mirror_enable", 0) != 0 || (rearSelfMode == 1 && rearSelfMirror == 1 && data->capMode != 9);
    const int skipRotate = p.get<int>("skip_rotate", 0);

    const int base = data->baseFrameIndex;
    // An index out of range yields a null block instead of a read beyond the array.
    camera_metadata* baseMeta =
        base >= 0 && base < AlgoProcessData::kMaxBuffers ? data->logicMeta[base] : nullptr;
    void* angleData = nullptr;
    // Without an orientation the step ends here, so a requested mirror is not carried out either.
    if (DIZMetadata::getMetadata(baseMeta, ANDROID_JPEG_ORIENTATION, &angleData) != 0 || angleData == nullptr) {
        DIZ_LOGE(ALGO_ROTATEMIRROR, "get angle is null!");
        return 0;
    }
    const int32_t degrees = *static_cast<int32_t*>(angleData);
    // Angles other than 90, 180 and 270 keep this value: the picture is not turned but may still
    // be mirrored.
    RotationAngle code = ROTATE_NONE;
    if (degrees == 90) {
        code = ROTATE_90;
        DIZ_LOGI(ALGO_ROTATEMIRROR, "get angle is Rotate90Degrees!");
    } else if (degrees == 180) {
        code = ROTATE_180;
        DIZ_LOGI(ALGO_ROTATEMIRROR, "get angle is Rotate180Degrees!");
    } else if (degrees == 270) {
        code = ROTATE_270;
        DIZ_LOGI(ALGO_ROTATEMIRROR, "get angle is Rotate270Degrees!");
    }

    void* const input = data->dizInputBuff[0].imageBuffer;
    DizBufferPlanes src;
    // Locked for reading and writing because the mirror works in place. Each return after this
    // point has to unlock the input.
    if (camDizBufferLockPlanes(input, &src, kUsageReadWrite, -1, oneEmptyEntry()) == -1) {
        DIZ_LOGE(ALGO_ROTATEMIRROR, "buffer error, skip rotate and mirror!");
        return 0;
    }
    DIZ_LOGI(ALGO_ROTATEMIRROR,
             "dizRoateMirrorProcess, frameIdx: %d, stirde/scanline: %d %d, width/height: %d %d, angle: %d, mirror: %d",
             data->frameIndex, int(src.planes[0].rowStride), int(src.planes[0].scanline), int(src.width),
             int(src.height), int(code), int(mirror));
    // The format is known only once the buffer is locked, so RAW is turned away here and not
    // earlier.
    if (src.format == kFmtRaw16) {
        DIZ_LOGI(ALGO_ROTATEMIRROR, "RAW don't need to rotate and mirror!");
        camDizBufferUnlock(input, 0, oneEmptyEntry());
        return 0;
    }
    const bool dump = propertyInt("persist.camera.rotate.dump", 0) != 0;
    if (dump) {
        dumpStepImage(src, data->frameIndex, "before");
        dumpRotateMirrorProcessParameters(code, mirror ? 1 : 0, data->frameIndex);
    }

    // The turned buffer is made before anything is changed: without it the request stays as it was.
    const bool turn = code != ROTATE_NONE && skipRotate != 1;
    void* output = nullptr;
    DizBufferPlanes dst;
    if (turn) {
        const bool quarter = code != ROTATE_180;
        // A quarter turn exchanges the sides: 4000 x 3000 needs a 3000 x 4000 buffer.
        const uint32_t w = quarter ? src.height : src.width, h = quarter ? src.width : src.height;
        if (DIZMemTrace::HardwareBuff::allocate(w, h, src.format, &output, kUsageRMOut, "RMOut", __FILE__, __LINE__) !=
                0 ||
            output == nullptr) {
            DIZ_LOGE(ALGO_ROTATEMIRROR, "RMOut %ux%u allocation failed, image and metadata left as they were", w, h);
            camDizBufferUnlock(input, 0, oneEmptyEntry());
            return 0;
        }
        if (camDizBufferLockPlanes(output, &dst, kUsageWrite, -1, oneEmptyEntry()) == -1) {
            DIZ_LOGE(ALGO_ROTATEMIRROR, "RMOut lock failed, image and metadata left as they were");
            // The new buffer is not in the request yet, so it must be released here or it would
            // leak.
            DIZMemTrace::HardwareBuff::release(output, __FILE__, __LINE__);
            camDizBufferUnlock(input, 0, oneEmptyEntry());
            return 0;
        }
    }

    if (mirror) {
        const int64_t start = getPresentTime();
        // Without a turn to follow, the picture is mirrored left to right as it stands.
        doMirror(src, data, turn ? code : ROTATE_NONE);
        DIZ_LOGI(ALGO_ROTATEMIRROR, "mirror process_time %ld ms", long(getPresentTime() - start));
        // Recorded also without an Ultra HDR record, so no later stage mirrors the picture again.
        p.set<int>("has_done_mirror", 1);
        UltraHDRInfo* uhdr = data->pUltraHDRInfo;
        // The side images are marked as mirrored only when an Ultra HDR record with its first
        // buffer is present.
        if (uhdr != nullptr && uhdr->hwBuffer0 != nullptr) {
            for (DIZSideImageInfo* side : data->pSideImage) {
                if (side != nullptr) side->mirror = 1;
            }
            data->mirror = 1;
        }
    }

    DIZ_LOGI(ALGO_ROTATEMIRROR, "dizRoateMirrorProcess, soft rotate E, skipRotate = %d", skipRotate);
    const int64_t rotateStart = getPresentTime();
    // The mirrored picture stays in its own buffer and is still offered to the app. The last turn
    // time is not updated, as nothing was turned.
    if (code == ROTATE_NONE) {
        DIZ_LOGI(ALGO_ROTATEMIRROR, "don't need to rotate!");
        camDizBufferUnlock(input, 0, oneEmptyEntry());
        addImageBufferToApp(data);
        return 0;
    }
    if (turn) rotateProcess(src, dst, code);
    // The dump reads through the locked addresses, so it has to come before the unlocks.
    if (dump) dumpStepImage(turn ? dst : src, data->frameIndex, "after");
    camDizBufferUnlock(input, 0, oneEmptyEntry());
    if (turn) {
        camDizBufferUnlock(output, 0, oneEmptyEntry());
        // Ownership changes hands here: the old buffer is released after its unlock, and the slot
        // takes over the new one.
        DIZMemTrace::HardwareBuff::release(input, __FILE__, __LINE__);
        data->dizInputBuff[0].imageBuffer = output;
    } else {
        DIZ_LOGI(ALGO_ROTATEMIRROR, "error result");
    }
    // Covers the turn, the optional dump and the buffer exchange; the mirror is timed separately
    // above.
    gRotateMirrorLastTime = getPresentTime() - rotateStart;
    DIZ_LOGI(ALGO_ROTATEMIRROR, "rotate process_time %lld ms", static_cast<long long>(gRotateMirrorLastTime));
    DIZ_LOGI(ALGO_ROTATEMIRROR, "dizRoateMirrorProcess,soft rotate X");

    // Bookkeeping only for an image that was turned: an untouched one keeps its orientation.
    if (turn) {
        // The pixels now stand upright, so a tag left at its old angle would make a reader turn
        // them a second time.
        if (!clearOrientation(baseMeta)) DIZ_LOGE(ALGO_ROTATEMIRROR, "cann't find the orientation metadata!");
        if (data->pExifMetadata != nullptr && !clearOrientation(data->pExifMetadata)) {
            DIZ_LOGE(ALGO_ROTATEMIRROR, "cann't sync the orientation to pExifMetadata!");
        }
        // The tag now reads 0, so the holder keeps the angle that was applied.
        p.set<int>("has_done_rotate_angle", degrees);
        if (code == ROTATE_90 || code == ROTATE_270) {
            const int outW = p.get<int>("output_width", 0);
            const int outH = p.get<int>("output_height", 0);
            p.set<int>("output_width", outH);
            p.set<int>("output_height", outW);
        }
        // The source sizes are meant here: turnCropRect maps from coordinates before the turn. The
        // record still holds them after the buffer itself is released.
        turnCropRect(data->cropRect, code, mirror, int(src.width), int(src.height));
    }
    addImageBufferToApp(data);
    DIZ_LOGI(ALGO_ROTATEMIRROR, "end rotate Mirror Process!");
    return 0;
}

int rotateMirrorRefRegister(AlgoProcessData*) { return 0; }
int rotateMirrorRefUnregister(AlgoProcessData*) { return 0; }

int rotateMirrorRefProcess(AlgoProcessData* data) {
    // Without a request or a holder the reads below would crash.
    if (data == nullptr || data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_ROTATEMIRROR, "rotateMirrorRefProcess: no request or no parameter holder, nothing done");
        return 0;
    }
    DIZParamsHolder& p = *data->pParamsHolder;
    // The reference path takes frame 0's metadata, not that of the base frame.
    camera_metadata* meta = data->logicMeta[0];
    void* angleData = nullptr;
    // A missing orientation counts as 0 here, so a requested mirror is still carried out, unlike
    // in rotateMirrorProcess.
    const int32_t degrees = DIZMetadata::getMetadata(meta, ANDROID_JPEG_ORIENTATION, &angleData) == 0 &&
                                    angleData != nullptr
                                ? *static_cast<int32_t*>(angleData)
                                : 0;
    const bool mirror = p.get<bool>("mirror_enable", false);
    void* const input = data->dizInputBuff[0].imageBuffer;
    DizBufferPlanes src;
    if (degrees == 0) {
        if (!mirror) return 0;
        if (camDizBufferLockPlanes(input, &src, kUsageReadWrite, -1, oneEmptyEntry()) == -1) {
            DIZ_LOGE(ALGO_ROTATEMIRROR, "rotateMirrorRefProcess: lock failed, not mirrored");
            return 0;
        }
        // With no turn to follow, the rows are reversed in place and no second buffer is needed.
        isP010(src.format) ? horMirror_neon_p010(src) : horMirror_neon(src);
        camDizBufferUnlock(input, 0, oneEmptyEntry());
        return 0;
    }
    if (camDizBufferLockPlanes(input, &src, kUsageReadWrite, -1, oneEmptyEntry()) == -1) {
        DIZ_LOGE(ALGO_ROTATEMIRROR, "rotateMirrorRefProcess: lock failed, not turned");
        return 0;
    }
    // Anything but 180 is sized as a quarter turn; an angle the converter refuses is dealt with
    // after its result is known.
    const bool quarter = degrees != 180;
    const uint32_t w = quarter ? src.height : src.width, h = quarter ? src.width : src.height;
    void* output = nullptr;
    if (DIZMemTrace::HardwareBuff::allocate(w, h, src.format, &output, kUsageRMOut, __FILE__, __LINE__) != 0 ||
        output == nullptr) {
        DIZ_LOGE(ALGO_ROTATEMIRROR, "rotateMirrorRefProcess: %ux%u allocation failed, not turned", w, h);
        camDizBufferUnlock(input, 0, oneEmptyEntry());
        return 0;
    }
    DizBufferPlanes dst;
    if (camDizBufferLockPlanes(output, &dst, kUsageReadWrite, -1, oneEmptyEntry()) == -1) {
        DIZ_LOGE(ALGO_ROTATEMIRROR, "rotateMirrorRefProcess: lock of the new buffer failed, not turned");
        DIZMemTrace::HardwareBuff::release(output, __FILE__, __LINE__);
        camDizBufferUnlock(input, 0, oneEmptyEntry());
        return 0;
    }
    // Mirror and turn happen in this one call, which writes to the new buffer.
    const int result = DIZFormatConverter::rotateMirror(src, dst, degrees, mirror);
    // Both buffers are unlocked before the result is examined, because either outcome releases one
    // of them.
    camDizBufferUnlock(input, 0, oneEmptyEntry());
    camDizBufferUnlock(output, 0, oneEmptyEntry());
    // A refused turn leaves the new buffer unwritten: the frame stays rather than be lost.
    if (result != 0) {
        // Our own diagnostic: no reader depends on its text, so no test pins it.
        DIZ_LOGE(ALGO_ROTATEMIRROR, "rotateMirrorRefProcess: turn by %d failed (%d), image left as it was", degrees,
                 result);
        DIZMemTrace::HardwareBuff::release(output, __FILE__, __LINE__);
        return 0;
    }
    DIZMemTrace::HardwareBuff::release(input, __FILE__, __LINE__);
    data->dizInputBuff[0].imageBuffer = output;
    // Only 90, 180 and 270 get here: the host's converter refuses every other turn.
    const RotationAngle code = degrees == 90 ? ROTATE_90 : degrees == 180 ? ROTATE_180 : ROTATE_270;
    // The requested output size follows the picture: 4000 x 3000 becomes 3000 x 4000 after a
    // quarter turn and stays after a half turn.
    if (code != ROTATE_180) {
        const int outW = p.get<int>("output_width", 0);
        const int outH = p.get<int>("output_height", 0);
        p.set<int>("output_width", outH);
        p.set<int>("output_height", outW);
    }
    turnCropRect(data->refCropRect, code, mirror, int(src.width), int(src.height));
    const int32_t zero = 0;
    // A failure here is only logged: the turned picture is already in the slot and stays there.
    if (DIZMetadata::setMetadata(meta, ANDROID_JPEG_ORIENTATION, &zero, 1) == 0) {
        DIZ_LOGI(ALGO_ROTATEMIRROR, "set metadata: ANDROID_JPEG_ORIENTATION to 0 successed!");
    } else {
        DIZ_LOGE(ALGO_ROTATEMIRROR, "set metadata: ANDROID_JPEG_ORIENTATION to 0 failed!");
    }
    return 0;
}

}  // namespace android
