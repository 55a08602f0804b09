// One low-light HDR merge: the capture values, the engine's images, faces, tuning and settings,
// the merge into a scratch image, and the scratch copied into the first input frame.
#include <cutils/properties.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZAlgoError.h"
#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZTimeCalculater.h"
#include "hdr/VimoHdrDebug.h"
#include "hdr/VimoHdrMeta.h"
#include "hdr/VimoHdrSupport.h"
#include "llhdr/LlhdrDebug.h"
#include "llhdr/LlhdrMeta.h"
#include "llhdr/LlhdrRun.h"
#include "mpbase.h"

// The line under the second version's tag or the first's.
#define LLHDR_LOGI_BY(v2, tag2, tag1, fmt, ...)            \
    do {                                                  \
        if (v2) {                                         \
            DIZ_LOGI(tag2, fmt, ##__VA_ARGS__);           \
        } else {                                          \
            DIZ_LOGI(tag1, fmt, ##__VA_ARGS__);           \
        }                                                 \
    } while (0)

namespace android {

namespace {

constexpr uint64_t kLockUsage = 51;
// Version 1 merges exactly this many images whatever the frame count. kMinFrames must not drop
// below it, or the image loop would index past the locked planes.
constexpr int kFirstVersionImages = 5;
constexpr int kEvStep = 6;
constexpr int kMinFrames = 5;

// Asked by version 2 only. An unset property returns length 0 and so does not switch the merge
// off. The text "0" does, and so does text that atoi cannot read as a number, as it also gives 0.
bool switchedOff() {
    if (!g_PropEnableFlag) return false;
    char value[PROPERTY_VALUE_MAX] = {};
    return property_get("vendor.tavro.llhdr.open", value, "") > 0 && std::atoi(value) == 0;
}

// Engine orientation in degrees of a face angle.
int32_t faceDegrees(int angle) {
    // Rounds to the nearest quarter turn: 45 gives 0, 46 and 135 give 90, 136 gives 180, 316 gives
    // 0. Angles outside the three ranges, negative ones included, give 0.
    if (angle >= 46 && angle <= 135) return 90;
    if (angle >= 136 && angle <= 225) return 180;
    if (angle >= 226 && angle <= 315) return 270;
    return 0;
}

// What a run holds until it ends: the locks, the engine and the scratch image.
struct Run {
    // The engine pointer lives in this shared record and not in the run, so two runs of one
    // version must not overlap.
    LlhdrLib& lib;
    // Holds only buffers whose lock succeeded, so the destructor never unlocks one that was
    // refused.
    std::vector<void*> locked;
    std::vector<DizBufferPlanes> planes;
    uint8_t* scratch = nullptr;

    explicit Run(LlhdrLib& l) : lib(l) {}
    // Cleans up on every return after the Run is made, including a partial lock or a failed engine
    // start. The engine pointer is cleared so that the next run does not release it a second time.
    ~Run() {
        for (void* buffer : locked) camDizBufferUnlock(buffer, 0);
        if (lib.engine != nullptr && lib.ARC_LLHDR_Uninit != nullptr) lib.ARC_LLHDR_Uninit(&lib.engine);
        lib.engine = nullptr;
        if (scratch != nullptr) MMemFree(nullptr, scratch);
    }
    bool lock(AlgoProcessData* pd, int frames) {
        // Sized once before the loop, because the lock call gets pointers to the elements and
        // llhdrRun keeps a reference to the first.
        planes.resize(static_cast<size_t>(frames));
        // Locks all the request's frames, also those the engine will not take, since the error
        // record shows each of them.
        for (int i = 0; i < frames; ++i) {
            void* buffer = pd->dizInputBuff[i].imageBuffer;
            if (camDizBufferLockPlanes(buffer, &planes[static_cast<size_t>(i)], kLockUsage, -1) != 0) {
                DIZ_LOGE(ALGO_HDR, "input buffer %d (%p) cannot be locked", i, buffer);
                return false;
            }
            locked.push_back(buffer);
        }
        return true;
    }
};

// Copies the merged scratch image into the first frame: plane 0's stride x scanline bytes, then
// plane 1's stride x rows, within the scratch block.
void deliver(const HdrOffscreen& out, const DizBufferPlanes& first, size_t scratchBytes) {
    // The sizes include row padding, so whole blocks can be copied. This works because the output
    // image takes its pitches and plane offset from the same first frame.
    const size_t y = static_cast<size_t>(first.planes[0].rowStride) * first.planes[0].scanline;
    const size_t uv = static_cast<size_t>(first.planes[1].rowStride) * first.planes[1].scanline;
    // A luma plane larger than the scratch block copies nothing, which also keeps the subtraction
    // below from wrapping.
    if (first.planes[0].data == nullptr || y > scratchBytes) return;
    MMemCpy(first.planes[0].data, out.ppu8Plane[0], static_cast<long>(y));
    // Chroma starts y bytes into the scratch, so at most scratchBytes - y can be read. With stride
    // 4096 and 3072 rows, y is 12582912; a block of 18874368 bytes leaves 6291456 for chroma.
    if (first.planes[1].data != nullptr) MMemCpy(first.planes[1].data, out.ppu8Plane[1], static_cast<long>(std::min(uv, scratchBytes - y)));
}

void logIntensities(const LlhdrEngineParam& e) {
    DIZ_LOGI(ALGO_HDR, "i32Intensity         = %d", e.i32Intensity);
    DIZ_LOGI(ALGO_HDR, "i32LightIntensity    = %d", e.i32LightIntensity);
    DIZ_LOGI(ALGO_HDR, "i32Saturation        = %d", e.i32Saturation);
    DIZ_LOGI(ALGO_HDR, "i32SharpenIntensity  = %d", e.i32SharpenIntensity);
    DIZ_LOGI(ALGO_HDR, "i32YReprocIntensity  = %d", e.i32YReprocIntensity);
    DIZ_LOGI(ALGO_HDR, "i32UVReprocIntensity = %d", e.i32UVReprocIntensity);
    DIZ_LOGI(ALGO_HDR, "bEnableFDInside      = %ld", static_cast<long>(e.bEnableFDInside));
    DIZ_LOGI(ALGO_HDR, "nFace                = %d", e.faceInfo.nFace);
}

}  // namespace

int llhdrRun(LlhdrState& state, AlgoProcessData* pd) {
    const bool v2 = state.version != 1;
    std::unique_ptr<AutoTimeCalculater> timer;
    if (v2) timer = std::make_unique<AutoTimeCalculater>("llhdrProcess", 20, 0);
    DIZTraceScope trace(v2 ? "llhdrProcessV2" : "llhdrProcessV1");
    if (v2 && switchedOff()) {
        DIZ_LOGE(ALGO_HDR, "tets no to llhdrProcess");
        return -1;
    }
    if (pd == nullptr) {
        DIZ_LOGE(ALGO_HDR, "param is NULL!!");
        return -1;
    }
    // ".face" is appended further down once the final face count is known.
    std::string key = "diz.params.snapshot.llhdr";
    // The measured time covers locking, metadata and debug work as well as the engine, and feeds
    // the estimate in llhdrGetInfo.
    const auto start = std::chrono::steady_clock::now();
    const int frames = pd->frameNum;
    // Refused runs and a failed engine start report -1, not 0: nothing was merged.
    if (frames < kMinFrames || frames > AlgoProcessData::kMaxBuffers) {
        DIZ_LOGE(ALGO_HDR, "frameNum(should >=5):%d, param:%p error !!!", frames, static_cast<void*>(pd));
        return -1;
    }
    // A set handle means the required functions are bound, which is why the engine calls below do
    // not test their pointers.
    if (state.lib == nullptr || state.lib->handle == nullptr) {
        DIZ_LOGE(ALGO_HDR, "g_diz_hdr_lib llhdr not register.");
        return -1;
    }
    LlhdrLib& lib = *state.lib;
    // With six frames version 1 merges five and version 2 all six. The cap that follows protects
    // the fixed arrays of the input record.
    int images = v2 ? frames : kFirstVersionImages;
    if (images > kLlhdrMaxImages) {
        DIZ_LOGW(ALGO_HDR, "%d input frames, the engine takes the first %d", frames, kLlhdrMaxImages);
        images = kLlhdrMaxImages;
    }

    // Made before locking, so that a failure at a later frame still unlocks the earlier ones.
    Run run(lib);
    if (!run.lock(pd, frames)) return -1;
    const DizBufferPlanes& first = run.planes[0];
    llhdr_param_t param;
    // The geometry must be in place before the metadata is read, because the face rectangles are
    // scaled to it.
    param.width = static_cast<int32_t>(first.width);
    param.height = static_cast<int32_t>(first.height);
    param.stride = static_cast<int32_t>(first.planes[0].rowStride);
    param.scanline = static_cast<int32_t>(first.planes[0].scanline);
    if (v2) {
        getLLHDRAlgoMetaDataV2(&param, pd);
    } else {
        getLLHDRAlgoMetaData_v1(&param, pd);
    }

    const std::string folder = llhdrDumpFolder(state.version);
    if (DIZDump::createDumpDirectory(folder) == -1) DIZ_LOGE(ALGO_HDR, "createDumpDirectory: %s failed !!", folder.c_str());
    const int debug = llhdrDebugLevel();
    // Runs after the metadata, to replace it, and before the exposure list, ISO and gains are used
    // below.
    if ((debug & 2) != 0) llhdrSimulateCapture(param);

    HdrOffscreen image[kLlhdrMaxImages];
    LlhdrSrcInput input;
    for (int i = 0; i < images; ++i) {
        const DizBufferPlanes& v = run.planes[static_cast<size_t>(i)];
        HdrOffscreen& img = image[i];
        img.u32PixelArrayFormat = v2 ? formatVimoToHdr(static_cast<int>(v.format)) : formatVimoToHdr_v1(static_cast<int>(v.format));
        img.i32Width = static_cast<int32_t>(v.width);
        img.i32Height = static_cast<int32_t>(v.height);
        img.ppu8Plane[0] = static_cast<uint8_t*>(v.planes[0].data);
        img.ppu8Plane[1] = static_cast<uint8_t*>(v.planes[1].data);
        img.pi32Pitch[0] = static_cast<int32_t>(v.planes[0].rowStride);
        img.pi32Pitch[1] = static_cast<int32_t>(v.planes[1].rowStride);
        DIZ_LOGI(ALGO_HDR, "LLHDR imgNum%ld inputImg wxh{%dx%d} stride_scanline{%dx%d} inputBuffSize:%d format:%d",
                 static_cast<long>(i), img.i32Width, img.i32Height, static_cast<int>(v.planes[0].rowStride),
                 static_cast<int>(v.planes[0].scanline), static_cast<int>(v.size), static_cast<int>(v.format));
        // The input record points into the local image array, which therefore has to live until
        // the engine call has returned.
        input.pImage[i] = &img;
        // These are the exposure values relative to the first frame, so entry 0 is 0 unless values
        // are simulated.
        input.fEV[i] = static_cast<float>(param.m_EV[i]);
    }
    input.i32ImgNum = images;
    // Takes format, size and pitches from the first image; only the plane pointers are replaced.
    // The merge thus goes to memory of its own, and the inputs stay intact while the engine reads
    // them.
    HdrOffscreen output = image[0];
    const size_t scratchBytes = first.size;
    run.scratch = static_cast<uint8_t*>(MMemAlloc(nullptr, static_cast<long>(scratchBytes)));
    const size_t chromaAt = static_cast<size_t>(param.stride) * static_cast<size_t>(param.scanline);
    // Plane 1 has to start inside the block, so a luma size equal to the whole block is refused
    // too.
    if (run.scratch == nullptr || chromaAt >= scratchBytes) {
        DIZ_LOGE(ALGO_HDR, "LLHDR output image of %zu bytes cannot be made", scratchBytes);
        return -1;
    }
    output.ppu8Plane[0] = run.scratch;
    output.ppu8Plane[1] = run.scratch + chromaAt;
    DIZ_LOGI(ALGO_HDR, "LLHDR SrcInput.i32ImgNum:%d !!!", input.i32ImgNum);

    // The faces, written into the engine parameters once the engine's defaults are in.
    HdrFaceRect rects[kLlhdrMaxFaces];
    int32_t orients[kLlhdrMaxFaces] = {};
    HdrFaceInfo faces;
    // The face record holds pointers to these local arrays. Copying it into the engine parameters
    // copies the pointers only, so the arrays must outlive the engine call.
    faces.rcFace = rects;
    faces.lFaceOrient = orients;
    int32_t imageOrientation = 0;
    // Clamped to the array size, so a count outside 0 to 10 cannot index past the faces.
    const int faceNum = std::min(std::max(param.face_data.num_faces, 0), kLlhdrMaxFaces);
    for (int i = 0; i < faceNum; ++i) {
        const llhdr_face_t& f = param.face_data.faces[i];
        rects[i].left = static_cast<int32_t>(f.rect[0]);
        rects[i].top = static_cast<int32_t>(f.rect[1]);
        // The engine takes edges, not sizes: left 100 and width 50 give right 150.
        rects[i].right = static_cast<int32_t>(f.rect[0] + f.rect[2]);
        rects[i].bottom = static_cast<int32_t>(f.rect[1] + f.rect[3]);
        orients[i] = faceDegrees(f.angle);
        // The last face decides the image orientation: faces at 0 and then 90 degrees give 90, and
        // no faces leave 0.
        imageOrientation = orients[i];
    }
    DIZ_LOGI(ALGO_HDR, "LLHDR p_param->face_data.num_faces %d", param.face_data.num_faces);
    faces.nFace = faceNum;
    // Comes after the real faces, to replace them, and before the tuning key is chosen, so a
    // simulated face also selects the ".face" key.
    if ((debug & 2) != 0) llhdrSimulateFaces(faces, imageOrientation);

    int32_t cameraType = 0;
    // Version 2 goes straight to the camera position and does not look up the key. Version 1 falls
    // back to the position only when its sensor has no entry. Positions 1 and 2 pass through and
    // others become 0.
    if (v2 || !hdrJsonFirstInt("LLHDR_CAMERATYPE", param.sensorName, cameraType)) {
        cameraType = param.position == 1 || param.position == 2 ? param.position : 0;
    }
    const int32_t iso = param.iso;
    LLHDR_LOGI_BY(v2, ALGO_LAO, ALGO_HDR, "position %d, cameraMode:%d", param.position, cameraType);
    // A sensor without a ".face" array still gets its plain one, because the parser falls back to
    // the shorter key.
    if (faces.nFace >= 1) key += ".face";

    // The engine is stored in the shared record, where the Run destructor finds and releases it,
    // also when a later step fails.
    const long initStatus = lib.ARC_LLHDR_Init(&lib.engine);
    if (initStatus != 0) {
        DIZ_LOGE(ALGO_HDR, "llhdrApiInit error:%ld", initStatus);
        return -1;
    }
    const char* sdkVersion = "";
    if (lib.engine != nullptr) {
        sdkVersion = hdrVersionText(lib.ARC_LLHDR_GetVersion());
        DIZ_LOGI(ALGO_HDR, "llhdrApiGetVersion: %s", sdkVersion);
    }
    LlhdrEngineParam params;
    int32_t resultIndex = 0;
    DIZ_LOGI(ALGO_HDR, "get llHDRParams hdr_handle %p, Intensity %d, Sharpen: %d", lib.engine, params.i32Intensity,
             params.i32SharpenIntensity);
    LLHDR_LOGI_BY(v2, ALGO_HDR, ALGO_LAO, "nRetIndex %d, nISO %d, nCamreaType %d", resultIndex, iso, cameraType);
    for (int i = 0; i < images; ++i) {
        DIZ_LOGI(ALGO_HDR, "i = %d, i32ImgNum = %d, u32PixelArrayFormat = %d, width/height (%d, %d), ppu8Plane[0] %p, pImage[i] =%p",
                 i, input.i32ImgNum, static_cast<int>(image[i].u32PixelArrayFormat), image[i].i32Width, image[i].i32Height,
                 static_cast<void*>(image[i].ppu8Plane[0]), static_cast<void*>(input.pImage[i]));
    }
    // Must come before the faces and the tuning row, since it writes the same record and could
    // overwrite them. The six intensities are all replaced below, so bEnableFDInside is the
    // default that lasts.
    lib.ARC_LLHDR_GetDefaultParam(&params, iso, cameraType);
    params.faceInfo = faces;

    arcsoft_llhdr_param_t tuning;
    int rows = 0;
    const int read = v2 ? parseJsonParamsLLHDR_v2(key.c_str(), param.sensorName, &tuning, rows)
                        : parseJsonParamsLLHDR_v1(key.c_str(), param.sensorName, &tuning, rows);
    // A failed read leaves table and row count untouched, so both are set here from the built-in
    // tuning.
    if (read != 0) {
        DIZ_LOGE(ALGO_HDR, "get %s failed, use default param, paramArraySize: %d", key.c_str(), kLlhdrTuningRows);
        tuning = llhdrBuiltInTuning();
        rows = kLlhdrTuningRows;
    }
    // Takes the first row whose threshold the ISO reaches. In a table with thresholds 3600, 1800
    // and 900, ISO 2000 picks row 1; ISO 500 reaches none and gets row 0.
    const int row = llhdrChooseRow(tuning, rows, iso);
    const int32_t* r = tuning.rows[row];
    // Column 0 is the ISO threshold, so the settings start at column 1.
    params.i32Intensity = r[1];
    params.i32LightIntensity = r[2];
    params.i32Saturation = r[3];
    params.i32SharpenIntensity = r[4];
    params.i32YReprocIntensity = r[5];
    params.i32UVReprocIntensity = r[6];
    LLHDR_LOGI_BY(v2, ALGO_LAO, ALGO_HDR, "[LLHDR] sensorName:%s, param_index:%d, iso:%d", param.sensorName, row, iso);

    lib.ARC_LLHDR_SetDRCGain(lib.engine, param.drcGain);
    LLHDR_LOGI_BY(v2, ALGO_LAO, ALGO_HDR, "process drc gain %f, iso %d", static_cast<double>(param.drcGain), iso);
    // The step function may be missing from the library, so it is called only when it was bound.
    if (!state.oldEngine && lib.ARC_LLHDR_SetEVStep != nullptr) {
        lib.ARC_LLHDR_SetEVStep(lib.engine, kEvStep);
        DIZ_LOGI(ALGO_HDR, "process ev step = %d", kEvStep);
    }
    lib.ARC_LLHDR_SetISPGain(lib.engine, param.ispGain);
    DIZ_LOGI(ALGO_HDR, "process isp gain %f", static_cast<double>(param.ispGain));
    // Uses the third entry of the list, already relative to the first: a list read as 0, -6, -12
    // passes -12.
    lib.ARC_LLHDR_SetEVValue(lib.engine, static_cast<float>(param.m_EV[2]));
    DIZ_LOGI(ALGO_HDR, "process ev value %f", static_cast<double>(param.m_EV[2]));
    lib.ARC_LLHDR_SetImgOri(lib.engine, imageOrientation);
    DIZ_LOGI(ALGO_HDR, "process img ori %d", imageOrientation);

    // The view points at the live records, so a text shows the values at the time it is written.
    // The parameter file is written before the tuning overrides, the error text after them.
    LlhdrDumpView view;
    view.version = state.version;
    view.param = &param;
    view.engine = &params;
    view.cameraType = cameraType;
    view.iso = iso;
    view.imageOrientation = imageOrientation;
    view.sdkVersion = sdkVersion;
    // Taken once, so that all dump files of a run share one time in their names.
    const std::string timeName = debug != 0 ? hdrTimeText() : std::string();
    // The order inside a pass matters: the dump saves the captured pixels before an injected frame
    // can replace them.
    for (int i = 0; debug != 0 && i < images; ++i) {
        if ((debug & 1) != 0) {
            char name[160];
            snprintf(name, sizeof(name), "llhdr_%s_%d_%dx%d_iso%d_idx%lld", timeName.c_str(), i, param.stride, param.scanline,
                     iso, static_cast<long long>(pd->dizInputBuff[i].frameId));
            if (v2) {
                vimo_dump_v2(image[i].ppu8Plane[0], param.stride, param.scanline, name);
            } else {
                vimo_dump_v1(image[i].ppu8Plane[0], param.stride, param.scanline, name);
            }
            if (i == 0) {
                DIZ_LOGI(ALGO_HDR, "begin to dump txt to save debug info");
                llhdrWriteParamText(view, timeName);
            }
        }
        if ((debug & 2) != 0) {
            const std::string path = folder + "llhdrin" + std::to_string(i) + ".yuv";
            // Luma plus half as much chroma: 4096 x 3072 x 3 / 2 is 18874368 bytes. The buffer's
            // real size goes along as the last argument.
            const size_t wanted = static_cast<size_t>(param.stride) * static_cast<size_t>(param.scanline) * 3 / 2;
            // image[i] points into the locked input buffer, so injected pixels are what the engine
            // merges.
            hdrInjectFrame(path.c_str(), image[i].ppu8Plane[0], wanted, run.planes[static_cast<size_t>(i)].size);
        }
        // Applied once, after the table row and before the engine call, so that the overrides win
        // over the tuning.
        if ((debug & 4) != 0 && i == 0) llhdrApplyTuningOverrides(params);
    }
    logIntensities(params);

    // The faces are passed both on their own and inside the parameters; both are the same embedded
    // record.
    const long status = lib.ARC_LLHDR_Process(lib.engine, &input, &params.faceInfo, &output, &resultIndex, &params, iso,
                                              cameraType);
    if (status != 0) {
        if (v2) {
            DIZ_LOGE(ALGO_HDR, "llhdr process error %ld, return source image", status);
        } else {
            DIZ_LOGE(ALGO_HDR, "llhdr process error %ld,", status);
        }
        DIZAlgoError error;
        error.setAlgoError("diz_algo_lowlight_hdr", "process", static_cast<int>(status),
                           "[3: Evlist error];[23: Align stride fail&&high light or low light erea too more];[24: same "
                           "light input image or three normal image light diff above 5];[-99: lightintensity is't zero "
                           "when algo detects not need to brighten];");
        // The record takes all the request's frames, not just the merged ones. Their planes are
        // still valid because the locks last until the run ends.
        if (DIZDump::mDumpEnable) {
            for (int i = 0; i < frames; ++i) {
                error.setImage(static_cast<int>(pd->dizInputBuff[i].frameId), &run.planes[static_cast<size_t>(i)], "");
            }
            error.setParameter(llhdrErrorParameterText(view));
            DIZDump::dumpAlgoError(error);
        }
    }
    // Recorded for failed merges too, and taken before the copy into the first frame and the
    // output dump, which are not counted.
    state.lastProcessUs = static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
    DIZ_LOGI(ALGO_HDR, "llhdr process_time = %llu", static_cast<unsigned long long>(state.lastProcessUs));
    DIZ_LOGI(ALGO_HDR, "get HDRParams llhdr_handle %p out", lib.engine);
    // A failed merge leaves the source frame: the scratch holds nothing defined then.
    if (status == 0) deliver(output, first, scratchBytes);
    // Any debug bit dumps the output, while the input dumps need bit 0.
    if (debug != 0) {
        char name[160];
        const long long frameId = pd->dizInputBuff[0].frameId;
        if (v2) {
            snprintf(name, sizeof(name), "llhdr_%s_out_%ux%u_idx%lld", timeName.c_str(), static_cast<unsigned>(param.stride),
                     static_cast<unsigned>(param.scanline), frameId);
            vimo_dump_v2(output.ppu8Plane[0], param.stride, param.scanline, name);
        } else {
            snprintf(name, sizeof(name), "llhdr_%s_out_%dx%d_idx%lld", timeName.c_str(), param.stride, param.scanline, frameId);
            vimo_dump_v1(output.ppu8Plane[0], param.stride, param.scanline, name);
        }
    }
    DIZ_LOGI(ALGO_HDR, "LLHDR process end");
    // An engine error code reaches the caller unchanged; refusals before the merge return -1. The
    // Run destructor unlocks the frames after this.
    return static_cast<int>(status);
}

}  // namespace android
