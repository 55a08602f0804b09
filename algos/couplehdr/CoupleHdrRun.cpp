// The couple HDR merge run: slot order, locking, library records, merge and hand-back.
#include "couplehdr/CoupleHdrRun.h"

#include <cutils/properties.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZSaturate.h"
#include "mpbase.h"
#include "couplehdr/CoupleHdrDump.h"
#include "supernight/TurboFusionEngine.h"

namespace android::chdr {

namespace {

// Merges two frames of a burst into slot 0 through the ArcSoft library, with one template serving
// both generations. The run orders the slots, locks the buffers, gathers metadata, fills the
// library's records, then calls init, version and process in that order. Generation 4 writes the
// result over input 0, while generation 2 merges into a new buffer that is then exchanged with
// slot 0's. The work sits in a lambda whose early returns lead to one shared clean-up: detach the
// records, uninit, unlock, release. The engine and the metadata record belong to the caller and
// outlive the run; the parameter records do not.
constexpr uint32_t kOutputUsage = 0x20003;

int propertyInt(const char* name) {
    if (!g_PropEnableFlag) return 0;
    char value[PROPERTY_VALUE_MAX] = {};
    if (property_get(name, value, "") <= 0) return 0;
    return std::atoi(value);
}

// A result of 0 marks a format the merge cannot take, and run turns it into status -1. That
// happens for 32 and 37 in generation 2; generation 4 logs them like an unknown format and goes on
// with 0x802.
uint32_t formatVimoToCHdr(uint32_t format, bool v4) {
    switch (format) {
        case 17: return 0x802;
        case 35: return 0x801;
        case 54:
        case 0x7FA30C0A: return 0xF02;
        case 32:
        case 37:
            if (!v4) return 0;
            [[fallthrough]];
        default:
            DIZ_LOGE(ALGO_COUPLEHDR, "unknown format: %d, set to default nv21", static_cast<int>(format));
            return 0x802;
    }
}

void fillImage(__tag_ASVL_OFFSCREEN& img, const DizBufferPlanes& p, bool v4) {
    img.u32PixelArrayFormat = formatVimoToCHdr(p.format, v4);
    img.i32Width = static_cast<int32_t>(p.width);
    img.i32Height = static_cast<int32_t>(p.height);
    for (int k = 0; k < 2; ++k) {
        img.ppu8Plane[k] = static_cast<uint8_t*>(p.planes[k].data);
        img.pi32Pitch[k] = static_cast<int32_t>(p.planes[k].rowStride);
    }
}

// Stride and scanline count as well as width and height, so two images of equal size but different
// padding are refused. Null plane data also fails, which is what allows the later steps to use
// plane 0 directly.
bool sameGeometry(const DizBufferPlanes& a, const DizBufferPlanes& b) {
    return a.format == b.format && a.width == b.width && a.height == b.height &&
           a.planes[0].rowStride == b.planes[0].rowStride && a.planes[0].scanline == b.planes[0].scanline &&
           a.planes[0].data != nullptr && b.planes[0].data != nullptr;
}

// The run's library records come from the ArcSoft allocator.
void* recordAlloc(size_t bytes) {
    void* p = MMemAlloc(nullptr, static_cast<long>(bytes));
    if (p != nullptr) std::memset(p, 0, bytes);
    return p;
}

template <typename T>
void recordFree(T*& p) {
    if (p != nullptr) MMemFree(nullptr, p);
    p = nullptr;
}

void notifyHost(AlgoProcessData* data) {
    if (!isAlgoEnabled(data, DIZ_ALGO_MFLL) || dizrec::readAddress(data->pParamsHolder, "jni_custom_data_callback_ptr") == nullptr)
        return;
    tfusion::notifyHost(data);
    DIZ_LOGI(ALGO_COUPLEHDR, "mfll + chdr close input images size %lu",
             static_cast<unsigned long>(data->imageInfoList.size()));
}

// First the last frame's buffer goes to slot 1, since the merge takes slots 0 and 1; with two
// frames this changes nothing. Then the slot with the larger reserved40 value comes first: -12 and
// 0 are exchanged, 0 and -12 stay. Equal values are ordered by frame id, except for a quick-JPEG
// capture. Needs at least two frames, which run has checked.
void orderV2(AlgoProcessData* data, bool quickB2y) {
    DIZBufferInfo* s = data->dizInputBuff;
    std::swap(s[1].imageBuffer, s[data->frameNum - 1].imageBuffer);
    const int64_t ev0 = s[0].reserved40;
    const int64_t ev1 = s[1].reserved40;
    if ((ev0 != ev1 && ev0 < ev1) || (ev0 == ev1 && !quickB2y && s[0].frameId > s[1].frameId)) std::swap(s[0], s[1]);
}

// Plane 0 of a short frame of a quick-JPEG capture is dimmed to 0.8: stride x height bytes, the
// rows past the image height left as they are.
void dimPlane(DizBufferPlanes& p) {
    auto* y = static_cast<uint8_t*>(p.planes[0].data);
    if (y == nullptr) return;
    const size_t n = static_cast<size_t>(p.planes[0].rowStride) * p.height;
    // The product is truncated, so 255 becomes 204 and 201 (160.8) becomes 160. Padding bytes
    // within the stride are scaled too.
    for (size_t i = 0; i < n; ++i) y[i] = static_cast<uint8_t>(static_cast<float>(y[i]) * 0.8f);
}

// The parameter records of one run, freed at its end.
struct Records {
    void* hdr = nullptr;
    DenoiseParams* denoise = nullptr;
    FaceInfo* face = nullptr;
    int32_t (*rects)[4] = nullptr;
    int32_t* orient = nullptr;
    __tag_ASVL_OFFSCREEN* images = nullptr;
    ~Records() {
        if (face != nullptr) {
            face->rcFace = nullptr;
            face->lFaceOrient = nullptr;
        }
        recordFree(rects);
        recordFree(orient);
        recordFree(face);
        recordFree(hdr);
        recordFree(denoise);
        recordFree(images);
    }
};

// Fills the HDR, denoise and face records from the metadata and tuning rows and hangs them on the
// engine. The order inside matters: faces are converted, then possibly simulated, then the tuning
// is read, because the face count selects the tuning key. It must run before init, which takes the
// denoise switch and, in generation 4, the input mode and scene type set here.
template <typename Engine>
int setupParams(Engine& e, CoupleHdrParam& m, Records& r, int32_t width, int32_t height) {
    constexpr bool v4 = std::is_same_v<Engine, Hdr2FrameEngine>;
    using HdrParams = std::conditional_t<v4, HdrParamsV4, HdrParamsV2>;
    // Each allocation is tried only if the one before succeeded, so a null orient stands for a
    // failure anywhere in the chain. Whatever was obtained is freed by the Records destructor.
    r.hdr = recordAlloc(sizeof(HdrParams));
    r.denoise = r.hdr != nullptr ? static_cast<DenoiseParams*>(recordAlloc(sizeof(DenoiseParams))) : nullptr;
    r.face = r.denoise != nullptr ? static_cast<FaceInfo*>(recordAlloc(sizeof(FaceInfo))) : nullptr;
    r.rects = r.face != nullptr ? static_cast<int32_t(*)[4]>(recordAlloc(sizeof(int32_t) * 40)) : nullptr;
    r.orient = r.rects != nullptr ? static_cast<int32_t*>(recordAlloc(sizeof(int32_t) * 10)) : nullptr;
    if (r.orient == nullptr) {
        DIZ_LOGE(ALGO_COUPLEHDR, "memalloc failed");
        return -1;
    }
    auto& h = *static_cast<HdrParams*>(r.hdr);
    DenoiseParams& d = *r.denoise;
    int32_t nFace = 0;
    int32_t rects[10][4];
    int32_t orient[10];
    convertFaces(m.faceRoi, width, height, nFace, rects, orient);
    // The record's count follows the faces handed over (at most ten, none without a detection
    // size), so the face key and nFace agree with the rectangles.
    m.faceRoi.ROICount = static_cast<uint32_t>(nFace);
    if (m.debug & 2) simulate(m, nFace, rects, orient);
    h.i32EnableFD = 0;
    if constexpr (v4) readAiSceneKeys(m);
    int rows = 0;
    const SensorTuning t = readTuning(m, rows);
    d.DenoiserType = 0;
    h.pFaceInfo = r.face;
    r.face->nFace = nFace;
    if constexpr (v4) {
        e.InputMode = 4;
        h.iImgOri = m.scene.orientation;
        h.MFNRIndex = -1;
        // A negative index means that no sharpness result was found: MFNRIndex stays -1 and
        // NorFrameNum 0.
        if (m.scene.selectFrameIndex >= 0.0f) {
            h.MFNRIndex = dizcommon::saturatedInt32(m.scene.selectFrameIndex);
            h.NorFrameNum = dizcommon::saturatedInt32(m.scene.totalFrameNumber);
        }
    }
    // The two lookups are independent. ISO 800 and lux 320 in the built-in table take the denoise
    // levels from row 6 and the tone, brightness, saturation and scene from row 5.
    const int ki = isoRow(t, rows, m.iso);
    const int kl = luxRow(t, rows, m.lux);
    const TuningRow& ri = t.rows[ki];
    const TuningRow& rl = t.rows[kl];
    d.LuminDenoiseLevel = ri.lumin;
    d.ColorDenoiseLevel = ri.color;
    d.SharpLevel = ri.sharp;
    d.RingNoiseLevel = ri.ring;
    d.needNcf = t.needNcf;
    if constexpr (v4) {
        // Generation 4 passes the row's tone value as contrast and leaves the tone length at 0;
        // generation 2 passes it as the tone length.
        h.Tonelength = 0;
        h.Contrast = rl.tone;
        e.SceneType = static_cast<int32_t>(rl.scene);
    } else {
        h.Tonelength = rl.tone;
    }
    h.Brightness = rl.bright;
    h.Saturation = rl.sat;
    h.SceneType = static_cast<int32_t>(rl.scene);
    // The engine's init argument keeps the row's scene type.
    if constexpr (v4) h.SceneType = aiSceneType(m, h.SceneType);
    e.bDenoiseEnabled = t.denoiseEnable;
    if constexpr (v4)
        DIZ_LOGI(ALGO_COUPLEHDR, "sensorName:%s, iso:%d, iso index:%d, lux: %f, lux index: %d, nfc:%ld, redboardDetected:%d",
                 m.sensorName, m.iso, ki, static_cast<double>(m.lux), kl, static_cast<long>(d.needNcf),
                 m.scene.redboardDetected);
    else
        DIZ_LOGI(ALGO_COUPLEHDR, "sensorName:%s, iso:%d, iso index:%d, lux: %f, lux index: %d, nfc:%ld", m.sensorName,
                 m.iso, ki, static_cast<double>(m.lux), kl, static_cast<long>(d.needNcf));
    DIZ_LOGI(ALGO_COUPLEHDR, "i32LuminDenoiseLevel: %d", d.LuminDenoiseLevel);
    DIZ_LOGI(ALGO_COUPLEHDR, "i32ColorDenoiseLevel: %d", d.ColorDenoiseLevel);
    DIZ_LOGI(ALGO_COUPLEHDR, "i32SharpLevel: %d", d.SharpLevel);
    DIZ_LOGI(ALGO_COUPLEHDR, "i32RingNoiseLevel: %d", d.RingNoiseLevel);
    DIZ_LOGI(ALGO_COUPLEHDR, "needNcf: %ld", static_cast<long>(d.needNcf));
    if constexpr (v4)
        DIZ_LOGI(ALGO_COUPLEHDR, "i32Contrast: %d", h.Contrast);
    else
        DIZ_LOGI(ALGO_COUPLEHDR, "i32ToneLength: %d", h.Tonelength);
    DIZ_LOGI(ALGO_COUPLEHDR, "i32Brightness: %d", h.Brightness);
    DIZ_LOGI(ALGO_COUPLEHDR, "i32Saturation: %d", h.Saturation);
    DIZ_LOGI(ALGO_COUPLEHDR, "i32SceneType: %d", h.SceneType);
    DIZ_LOGI(ALGO_COUPLEHDR, "nFace: %d", nFace);
    if constexpr (v4) {
        DIZ_LOGI(ALGO_COUPLEHDR, "i32MFNRIndex: %d", h.MFNRIndex);
        DIZ_LOGI(ALGO_COUPLEHDR, "i32NorFrameNum: %d", h.NorFrameNum);
    }
    // Copied last, after the simulation may have changed the local arrays, so the library sees the
    // final rectangles.
    std::memcpy(r.rects, rects, sizeof(rects));
    std::memcpy(r.orient, orient, sizeof(orient));
    r.face->rcFace = r.rects;
    r.face->lFaceOrient = r.orient;
    e.arcsoft_hdr_Param.param.pHDRParams = r.hdr;
    e.arcsoft_hdr_Param.param.pDenoiseParams = r.denoise;
    return 0;
}

bool metaInt(AlgoProcessData* data, const char* name, int32_t& out) {
    void* v = nullptr;
    size_t n = 0;
    if (data->logicMeta[0] == nullptr || data->vendorTagMap == nullptr ||
        DIZMetadata::getMetadata(data->logicMeta[0], data->vendorTagMap, name, &v, &n) != 0 || v == nullptr || n == 0)
        return false;
    std::memcpy(&out, v, sizeof(out));
    return true;
}

// Sets the two flags that run uses to skip the merge when both are on. A non-zero debug property
// keeps motion at 0 on any platform. Otherwise platform 2 reads the motion from metadata, and the
// others take it from the parameter holder: a moving object of 1 or more, or a bracket value of
// exactly 11.
void motionFlags(AlgoProcessData* data, Hdr2FrameEngineV2& e) {
    DIZParamsHolder* h = data->pParamsHolder;
    e.extension = h != nullptr && h->get<bool>("is_from_camera_extension", false);
    e.motion = 0;
    if (propertyInt("vendor.camera.extension.debug") != 0) {
    } else if (getPlatform() == 2) {
        int32_t motion = 0;
        if (!metaInt(data, "com.mediatek.3afeature.aishutExistMotion", motion))
            DIZ_LOGI(ALGO_COUPLEHDR, "com.mediatek.3afeature.aishutExistMotion is null");
        e.motion = motion != 0;
    } else if (h != nullptr) {
        e.motion = h->get<int>("asd_moving_object", 0) >= 1 || h->get<int>("ais_bracket", 0) == 11;
    }
    DIZ_LOGI(ALGO_COUPLEHDR, "motion: %d, extension:%d", e.motion, e.extension);
}

template <typename Engine>
int run(AlgoProcessData* data, Engine& e, CoupleHdrParam& m) {
    constexpr bool v4 = std::is_same_v<Engine, Hdr2FrameEngine>;
    DIZParamsHolder* holder = data->pParamsHolder;
    const bool quickB2y = !v4 && holder != nullptr && holder->get<bool>("quick_jpeg_b2y", false);
    // The frame count bounds the slot accesses that follow, and the function pointers are called
    // unchecked later. Returning here is free of clean-up, as nothing is locked or allocated yet.
    if (data->frameNum < 2 || data->frameNum > AlgoProcessData::kMaxBuffers || e.libHandle == nullptr ||
        e.hdrApiInit == nullptr || e.hdrApiProcess == nullptr) {
        DIZ_LOGE(ALGO_COUPLEHDR, "couple HDR needs two frames and a bound library: %d frames, library %p",
                 data->frameNum, e.libHandle);
        return -1;
    }
    const int64_t start = getPresentTime();
    m.debug = propertyInt("persist.camera.aschdr.debug");
    const std::string prefix = m.debug != 0 ? dumpPrefix(data, v4) : std::string();
    if constexpr (v4) {
        DIZBufferInfo* s = data->dizInputBuff;
        // Generation 4 orders the first two slots by frame id alone. Either ordering has to happen
        // before the locking loop, so that planes[i] and locked[i] describe what slot i holds.
        if (s[0].frameId > s[1].frameId) std::swap(s[0], s[1]);
    } else {
        orderV2(data, quickB2y);
    }
    const int n = data->frameNum;
    std::vector<DizBufferPlanes> planes(static_cast<size_t>(n));
    std::vector<bool> locked(static_cast<size_t>(n), false);
    const bool dim = quickB2y && isAlgoEnabled(data, DIZ_ALGO_BASIC_TONE_LMT_ODT);
    // Every input is locked, though just the first two are merged. A failed lock is recorded, not
    // acted on here; it ends the run only if it concerns input 0 or 1.
    for (int i = 0; i < n; ++i) {
        planes[i].reset();
        locked[i] = camDizBufferLockPlanes(data->dizInputBuff[i].imageBuffer, planes[i], 51, -1,
                                           stepinput::oneEmptyEntry()) == 0;
        const DizBufferPlanes& p = planes[i];
        DIZ_LOGI(ALGO_COUPLEHDR, "imgNum: %d, inputImg wxh: {%dx%d}, stride_scanline: {%dx%d}, inputBuffSize: %d", i,
                 int(p.width), int(p.height), int(p.planes[0].rowStride), int(p.planes[0].scanline), int(p.size));
        if (!v4 && dim && locked[i] && data->dizInputBuff[i].reserved40 < 0) {
            // The dump comes before the dimming because dimPlane changes the locked pixels in
            // place.
            if (m.debug != 0)
                dumpPlanes(false, p, originalDumpName(prefix, i, p, m.iso, data->dizInputBuff[i].frameId).c_str());
            dimPlane(planes[i]);
        }
    }
    int status = 0;
    void* output = nullptr;
    DizBufferPlanes outPlanes;
    outPlanes.reset();
    bool outLocked = false;
    Records r;
    [&] {
        // Both inputs locked, of one format, size and stride: otherwise no run.
        if (!locked[0] || !locked[1] || !sameGeometry(planes[0], planes[1])) {
            DIZ_LOGE(ALGO_COUPLEHDR, "inputs 0 and 1 are not both locked with one geometry, not run");
            status = -1;
            return;
        }
        if constexpr (!v4) {
            uint32_t format = planes[0].format;
            // On platform 1, outside quick-JPEG captures, an input of format 17 gets an output of
            // format 35 unless the camera id is 1. Slot 0 can therefore leave the run with another
            // format than it came with.
            if (getPlatform() == 1 && !quickB2y && format == 17) format = data->cameraId == 1 ? 17 : 35;
            if (DIZMemTrace::HardwareBuff::allocate(planes[0].width, planes[0].height, format, &output, kOutputUsage,
                                                    dizBaseName(__FILE__), __LINE__) != 0 ||
                output == nullptr) {
                output = nullptr;
                DIZ_LOGE(ALGO_COUPLEHDR, "camDizBufferAllocate fail, exit");
                return;
            }
            // A failed lock is not handled at once; the check before setupParams turns it into
            // status -1, and the clean-up releases the buffer without unlocking it.
            outLocked = camDizBufferLockPlanes(output, outPlanes, 51, -1, stepinput::oneEmptyEntry()) == 0;
        }
        gatherMetadata(data, m, v4);
        auto& in = e.arcsoft_hdr_Param.input;
        in.count = 2;
        r.images = static_cast<__tag_ASVL_OFFSCREEN*>(recordAlloc(2 * sizeof(__tag_ASVL_OFFSCREEN)));
        if (r.images == nullptr) {
            // Our own line: callers act on the status alone.
            DIZ_LOGE(ALGO_COUPLEHDR, "memalloc failed");
            return;
        }
        in.pInputImages = r.images;
        for (int i = 0; i < 2; ++i) fillImage(r.images[i], planes[i], v4);
        // The image records already point into the locked planes, so pixels loaded here are what
        // the library will read.
        if (m.debug & 2) replaceInputs(v4, planes.data());
        e.bDenoiseEnabled = 0;
        if constexpr (v4) {
            for (int i = 0; i < 2; ++i) in.ev[i] = static_cast<float>(m.evList[i]);
            e.cameraMode = data->cameraId == 1 ? 512 : 0;
            // Output and input 0 are the same memory in generation 4, so a successful merge needs
            // no buffer exchange.
            fillImage(e.arcsoft_hdr_Param.output, planes[0], true);
        } else {
            e.cameraMode = data->cameraId == 1 ? 256 : 0;
            fillImage(e.arcsoft_hdr_Param.output, outPlanes, false);
        }
        DIZ_LOGI(ALGO_COUPLEHDR, "inFormat: %d outFormat:%d", int(r.images[0].u32PixelArrayFormat),
                 int(e.arcsoft_hdr_Param.output.u32PixelArrayFormat));
        if (r.images[0].u32PixelArrayFormat == 0 || r.images[1].u32PixelArrayFormat == 0 ||
            e.arcsoft_hdr_Param.output.u32PixelArrayFormat == 0 || (!v4 && !outLocked)) {
            DIZ_LOGE(ALGO_COUPLEHDR, "coupleHdrSetupArcParam fail, exit");
            status = -1;
            return;
        }
        if constexpr (!v4) motionFlags(data, e);
        if (setupParams(e, m, r, r.images[0].i32Width, r.images[0].i32Height) != 0) {
            DIZ_LOGE(ALGO_COUPLEHDR, "coupleHdrSetupDenoiseParam fail, exit");
            return;
        }
        long ret = 0;
        if constexpr (v4) {
            ret = e.hdrApiInit(&e.handle, e.bDenoiseEnabled, e.cameraMode, e.InputMode, e.SceneType);
        } else {
            // Motion in a capture from a camera extension skips the merge before init. Status
            // stays 0, slot 0 keeps its input, and the new buffer is released in the clean-up.
            if (e.extension && e.motion) {
                DIZ_LOGI(ALGO_COUPLEHDR, "coupleHdrProcess bypass");
                return;
            }
            ret = e.hdrApiInit(&e.handle, e.bDenoiseEnabled, e.cameraMode);
            if (e.hdrApiSetState != nullptr) {
                e.hdrApiSetState(e.handle, e.motion, e.extension);
                DIZ_LOGI(ALGO_COUPLEHDR, "hdrApiSetState process");
            }
        }
        if (ret != 0) {
            DIZ_LOGE(ALGO_COUPLEHDR, "hdrApiInit error:%ld", ret);
            status = static_cast<int>(ret);
            return;
        }
        if (e.handle == nullptr) return;
        void* version = nullptr;
        // A library without the version function gets -1 here and is treated like a failing one,
        // so the merge does not start.
        ret = e.hdrApiGetHDRVersion != nullptr ? e.hdrApiGetHDRVersion(e.handle, &version) : -1;
        if (ret != 0) {
            DIZ_LOGE(ALGO_COUPLEHDR, "hdrApiGetHDRVersion error: %ld", ret);
            status = static_cast<int>(ret);
            return;
        }
        const auto* vr = static_cast<const VersionRecord*>(version);
        DIZ_LOGI(ALGO_COUPLEHDR, "hdrApiGetHDRVersion:%s", vr != nullptr && vr->version != nullptr ? vr->version : "");
        if (m.debug & 1) {
            for (int i = 0; i < 2; ++i) {
                const DizBufferPlanes& in = planes[i];
                const std::string name = inputDumpName(v4, prefix, i, in, planes[0], m.iso, data->dizInputBuff[i].frameId);
                // Generation 4 writes both inputs at input 0's geometry (one geometry was checked).
                dumpPlanes(v4, in, name.c_str());
                if (i != 0) continue;
                DIZ_LOGI(ALGO_COUPLEHDR, "begin to dump to save debug info");
                const std::string path = paramTextPath(v4, prefix, planes[0], m.iso, data->dizInputBuff[0].frameId);
                writeParamText(path.c_str(), e, ParamTextRecords{r.hdr, r.denoise, r.face, &m, vr});
            }
        }
        bool skip = false;
        if constexpr (v4) {
            DIZ_LOGI(ALGO_COUPLEHDR, "enable bypass: %d", m.scene.bypassEnable);
            skip = m.scene.bypassEnable && m.scene.bypassDecision;
            if (skip) DIZ_LOGI(ALGO_COUPLEHDR, "bypass couplehdr, use input 0");
        }
        // A bypass counts as success: the merge is not called and input 0 stands as the result.
        ret = skip ? 0
                   : e.hdrApiProcess(e.handle, &e.arcsoft_hdr_Param.input, &e.arcsoft_hdr_Param.output,
                                     &e.arcsoft_hdr_Param.param);
        if (ret != 0) {
            DIZ_LOGI(ALGO_COUPLEHDR, "hdrApiProcess error %ld, use input 0", ret);
            status = static_cast<int>(ret);
        } else if constexpr (!v4) {
            // Slot 0 receives the merged buffer, and output now holds the old input 0, which the
            // clean-up releases. The lock flags change places with the buffers; otherwise the
            // unlocking below could go by the wrong flag if the two differed.
            std::swap(data->dizInputBuff[0].imageBuffer, output);
            const bool wasLocked = locked[0];
            locked[0] = outLocked;
            outLocked = wasLocked;
        }
        // Reached after a merge, a bypass and a failed process call alike, but not after the
        // earlier exits. The last run time below follows the same rule, so an early exit leaves
        // the previous value standing.
        notifyHost(data);
        // outPlanes still describes the new buffer although slot 0 now owns it; the pointers hold
        // until the unlocking below.
        if (!v4 && m.debug != 0) dumpPlanes(false, outPlanes, resultDumpName(false, prefix, planes[0], m.iso).c_str());
        const int64_t ms = getPresentTime() - start;
        lastRunTime(v4) = ms;
        DIZ_LOGI(ALGO_COUPLEHDR, "process_time = %llu ms", static_cast<unsigned long long>(ms));
        if (v4 && m.debug != 0) dumpPlanes(true, planes[0], resultDumpName(true, prefix, planes[0], m.iso).c_str());
    }();
    // The engine outlives this run while the records are freed on return, so its pointers to them
    // are cleared here.
    e.arcsoft_hdr_Param.input.pInputImages = nullptr;
    e.arcsoft_hdr_Param.param = {};
    if (e.handle != nullptr && e.hdrApiUninit != nullptr) {
        const long ret = e.hdrApiUninit(&e.handle);
        if (ret != 0) DIZ_LOGE(ALGO_COUPLEHDR, "hdrApiUninit failed! error:%ld", ret);
    }
    // Cleared here too, not left to the library's uninit: no run starts from a stale engine.
    e.handle = nullptr;
    // This goes by the buffers the slots hold now, so after a generation 2 merge slot 0 unlocks
    // the merged buffer and the old input is unlocked through output.
    for (int i = 0; i < n; ++i)
        if (locked[i]) camDizBufferUnlock(data->dizInputBuff[i].imageBuffer, 0, stepinput::oneEmptyEntry());
    if (output != nullptr) {
        // Unlocking has to precede the release, which gives up the buffer.
        if (outLocked) camDizBufferUnlock(output, 0, stepinput::oneEmptyEntry());
        DIZMemTrace::HardwareBuff::release(output, dizBaseName(__FILE__), __LINE__);
    }
    return status;
}

}  // namespace

// Returns a reference so that run can store through it and others can read the same value. Each
// generation has its own entry, which starts at 510 until a run has reached its end.
int64_t& lastRunTime(bool v4) {
    static int64_t times[2] = {510, 510};
    return times[v4 ? 1 : 0];
}

int runV2(AlgoProcessData* data, Hdr2FrameEngineV2& engine, CoupleHdrParam& meta) { return run(data, engine, meta); }
int runV4(AlgoProcessData* data, Hdr2FrameEngine& engine, CoupleHdrParam& meta) { return run(data, engine, meta); }

}  // namespace android::chdr
