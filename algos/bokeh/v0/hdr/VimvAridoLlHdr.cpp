// The bokeh contexts' five-frame low-light HDR engine.
#include "bokeh/v0/hdr/VimvAridoLlHdr.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZParamsHolder.h"
#include "bokeh/v0/bokeh/VimvAridoMeta.h"
#include "hdr/VimoHdrMeta.h"
#include "llhdr/LlhdrMeta.h"

namespace android {

namespace {

// load() tries this library first and falls back to kLibrary only when it cannot be opened; both
// are bound through the same symbol names.
constexpr const char* kNeonLibrary = "/odm/lib64/libarcsoft_low_light_hdr_for_neon.so";
constexpr const char* kLibrary = "/odm/lib64/libarcsoft_low_light_hdr.so";
constexpr const char* kTuningKey = "diz.params.snapshot.bokehllhdr";
constexpr const char* kSerialKey = "com.tavro.diz.neonllhdr.need.serial";
constexpr const char* kNeonFilter = "neon-2020.cube.rgb.bin";
constexpr int kWaitSeconds = 6;  // generation 1
constexpr uint32_t kNV21 = 0x802, kNV12 = 0x801;
// Both default rows follow the order in which chooseTuning copies them: intensity, light
// intensity, saturation, sharpening, Y, UV. A tuning row has the same order from its second column
// on.
constexpr int32_t kDefaults[6] = {60, 40, 55, 0, 50, 50};
constexpr int32_t kPlainDefaults[6] = {40, 0, 50, 0, 20, 10};  // generation 1 without the neon filter

// dlerror gives null when no error is pending, and a null must not reach a %s. Reading it also
// clears the pending error, so it is called once per failure.
const char* lastError() {
    const char* e = dlerror();
    return e != nullptr ? e : "";
}

// The slot is written even when the symbol is missing, so an optional function ends up null and
// can be tested later.
template <typename Fn>
bool bind(void* lib, const char* name, Fn& slot) {
    slot = reinterpret_cast<Fn>(bokehFindSymbol(lib, name));
    return slot != nullptr;
}

// Binds the low-light library for one generation. The generation is recorded in the engine here,
// and the shared routines below branch on that flag, so a load has to come before set-up, start,
// wait and destroy.
int load(hdr_5frame_engine* e, bool generation1) {
    if (e == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "invalid arguments");
        return -1;
    }
    // With RTLD_NODELETE a later dlclose leaves the library mapped in the process; generation 1
    // lets it be unmapped.
    const int flags = generation1 ? RTLD_LAZY : (RTLD_LAZY | RTLD_NODELETE);
    void* lib = dizfs::dlopen(kNeonLibrary, flags);
    if (lib == nullptr) {
        DIZ_LOGI(ALGO_BOKEH, "Neon lib is not existed, try to load llhdr lib");
        lib = dizfs::dlopen(kLibrary, flags);
    }
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "%s dlopen failed!! dlerror:%s", kNeonLibrary, lastError());
        return -1;
    }
    // All ten of these symbols are required, and the first missing one ends the load. libHandle is
    // written only after they have resolved, so a failed load never publishes the handle it has
    // just closed.
    if (!bind(lib, "ARC_LLHDR_GetVersion", e->ARC_LLHDR_GetVersion) || !bind(lib, "ARC_LLHDR_Init", e->ARC_LLHDR_Init) ||
        !bind(lib, "ARC_LLHDR_Uninit", e->ARC_LLHDR_Uninit) || !bind(lib, "ARC_LLHDR_Process", e->ARC_LLHDR_Process) ||
        !bind(lib, "ARC_LLHDR_GetDefaultParam", e->ARC_LLHDR_GetDefaultParam) ||
        !bind(lib, "ARC_LLHDR_SetDRCGain", e->ARC_LLHDR_SetDRCGain) ||
        !bind(lib, "ARC_LLHDR_SetCallback", e->ARC_LLHDR_SetCallback) ||
        !bind(lib, "ARC_LLHDR_SetImgOri", e->ARC_LLHDR_SetImgOri) ||
        !bind(lib, "ARC_LLHDR_SetEVValue", e->ARC_LLHDR_SetEVValue) ||
        !bind(lib, "ARC_LLHDR_SetISPGain", e->ARC_LLHDR_SetISPGain)) {
        dizfs::dlclose(lib);
        return -1;
    }
    // ARC_LLHDR_SetEVStep is the one optional symbol: its absence marks an old library and makes
    // the routine skip the call, instead of failing the load.
    e->oldLibrary = !bind(lib, "ARC_LLHDR_SetEVStep", e->ARC_LLHDR_SetEVStep);
    if (e->oldLibrary) DIZ_LOGI(ALGO_BOKEH, "llhdr use old version");
    e->generation1 = generation1;
    e->libHandle = lib;
    return 0;
}

// Stricter than is_bokeh_llhdr_library_loaded: a run also needs the base library, whose allocator
// provides the output buffer.
bool bound(const hdr_5frame_engine* e) { return e != nullptr && e->libHandle != nullptr && e->mpbaseHandle != nullptr; }

// Gives an empty text without a request or parameter holder, so the neon filter comparison in
// chooseTuning then fails and generation 1 takes its plain defaults.
std::string requestText(AlgoProcessData* request, const char* key) {
    return request != nullptr && request->pParamsHolder != nullptr ? request->pParamsHolder->getValue(key)
                                                                   : std::string();
}

// The six strengths of the capture's tuning.
void chooseTuning(hdr_5frame_engine* e, AlgoProcessData* request) {
    // Three sources: generation 0, and generation 1 with the neon filter, use the sensor's tuning
    // row; if the table cannot be parsed they keep kDefaults; generation 1 with another filter
    // takes kPlainDefaults. The sensor name and ISO come from e->capture, so the metadata must
    // have been read before.
    const int32_t* values = kDefaults;
    // Declared outside the block because values may point into it after the parsed table has gone
    // out of scope.
    int32_t row[kLlhdrTuningColumns] = {};
    if (!e->generation1 || requestText(request, "filter_type") == kNeonFilter) {
        arcsoft_llhdr_param_t table;
        int rows = 0;
        if (parseJsonParamsLLHDR_v1(kTuningKey, e->capture.sensorName, &table, rows) == 0) {
            // The chosen index is capped at the last row, so a larger result cannot read past the
            // table.
            const int index = std::min(llhdrChooseRow(table, rows, e->capture.iso), kLlhdrTuningRows - 1);
            std::copy(table.rows[index], table.rows[index] + kLlhdrTuningColumns, row);
            // Column 0 is skipped: values[0] to values[5] are columns 1 to 6 of the row.
            values = row + 1;
            DIZ_LOGI(ALGO_BOKEH, "[BOKEHLLHDR] sensorName:%s, param_index:%d, iso:%d", e->capture.sensorName, index,
                     e->capture.iso);
        } else {
            DIZ_LOGE(ALGO_BOKEH, "arcsoft_llhdr_param is NULL!!!");
        }
    } else {
        values = kPlainDefaults;
    }
    BokehLlhdrParams& p = e->params;
    p.i32Intensity = values[0];
    p.i32LightIntensity = values[1];
    p.i32Saturation = values[2];
    p.i32SharpenIntensity = values[3];
    p.i32YReprocIntensity = values[4];
    p.i32UVReprocIntensity = values[5];
    p.bEnableFDInside = 0;
    DIZ_LOGI(ALGO_BOKEH, "llhdr1 [%f %d %d],", static_cast<double>(e->capture.ispGain), p.i32Intensity,
             p.i32LightIntensity);
    DIZ_LOGI(ALGO_BOKEH, "llhdr2 [%d,%d %d %d],", p.i32Saturation, p.i32SharpenIntensity, p.i32YReprocIntensity,
             p.i32UVReprocIntensity);
    DIZ_LOGI(ALGO_BOKEH, "llhdr3 [%d,%d %d],", e->processValues[1], e->processValues[2],
             static_cast<int>(p.bEnableFDInside));
}

// Turns the faces in e->capture into the library's record. Both arrays are cleared first, so
// entries past the current count hold zeros and not the previous capture's faces; the last log
// line reads entry 0 even when there is no face.
void setupFaces(hdr_5frame_engine* e) {
    std::memset(e->faceRects, 0, sizeof(e->faceRects));
    std::memset(e->faceOrients, 0, sizeof(e->faceOrients));
    const llhdr_face_data_t& faces = e->capture.face_data;
    // The count comes from metadata: a negative one becomes 0, and one above kLlhdrMaxFaces is cut
    // to the size of the arrays.
    const int n = std::clamp(faces.num_faces, 0, kLlhdrMaxFaces);
    for (int i = 0; i < n; ++i) {
        const uint32_t* r = faces.faces[i].rect;
        // The source rectangle is left, top, width, height, and the library gets left, top, right,
        // bottom: {100, 200, 50, 60} becomes {100, 200, 150, 260}. The sum is formed in 64 bits so
        // that it cannot wrap, then held to INT32_MAX.
        auto add = [](uint32_t a, uint32_t b) {
            return static_cast<int32_t>(std::min<uint64_t>(static_cast<uint64_t>(a) + b, INT32_MAX));
        };
        e->faceRects[i][0] = static_cast<int32_t>(std::min<uint32_t>(r[0], INT32_MAX));
        e->faceRects[i][1] = static_cast<int32_t>(std::min<uint32_t>(r[1], INT32_MAX));
        e->faceRects[i][2] = add(r[0], r[2]);
        e->faceRects[i][3] = add(r[1], r[3]);
        e->faceOrients[i] = bokehLLHdrOrientation(faces.faces[i].angle);
        DIZ_LOGI(ALGO_BOKEH, "LLHDR 0[%d %d %d %d ]", e->faceRects[i][0], e->faceRects[i][1], e->faceRects[i][2],
                 e->faceRects[i][3]);
    }
    e->faceRecord.faceNum = n;
    // The record points into the engine itself, so the engine must stay at the same address from
    // set-up until the run has finished.
    e->faceRecord.rcFace = e->faceRects;
    e->faceRecord.faceOrient = e->faceOrients;
    DIZ_LOGI(ALGO_BOKEH, "LLHDR p_param->face_data[%d %d %d %d %d %d] ", n, e->faceRects[0][0], e->faceRects[0][1],
             e->faceRects[0][2], e->faceRects[0][3], e->faceOrients[0]);
}

// frameCount: the frames offered to the merge (held to 8 and to the list).
void setup(hdr_5frame_engine* e, AlgoProcessData* request, int32_t orientation, std::vector<DizBufferPlanes>& frames,
           int frameCount) {
    // Order matters here: the metadata is read first because the tuning and the faces use
    // e->capture, then the inputs and output are described, and the parameters come last. Nothing
    // is returned; a set-up that leaves no input or no output buffer is refused later by start().
    DIZ_LOGI(ALGO_BOKEH, "bokehLLHdrAllocSetupParam E");
    if (e == nullptr || request == nullptr || frames.empty()) {
        DIZ_LOGE(ALGO_BOKEH, "bokehLLHdrAllocSetupParam: no engine, request or frames");
        return;
    }
    // Too few frames is only logged; the set-up goes on with what the list holds.
    if (request->frameNum <= 4)
        DIZ_LOGE(ALGO_BOKEH, "frameNum(should >=5):%d, param:%p error !!!", request->frameNum,
                 static_cast<void*>(request));
    std::memset(&e->faceRecord, 0, sizeof(e->faceRecord));
    std::memset(&e->inputList, 0, sizeof(e->inputList));
    std::memset(&e->output, 0, sizeof(e->output));
    // One clear covers the record and the spare room behind it, 32 + 32 bytes, which relies on
    // paramsTail directly following params in the engine.
    std::memset(&e->params, 0, sizeof(e->params) + sizeof(e->paramsTail));
    std::memset(e->inputs, 0, sizeof(e->inputs));
    getBOKEHLLHdrAlgoMetaData(&e->capture, &e->faceStatus, request, frames);
    e->orientation = orientation;
    // The code below calls through library pointers, so an unbound engine stops here with its
    // records cleared and its metadata filled in.
    if (!bound(e) || e->MMemAlloc == nullptr) return;

    // The smallest of the three limits wins: with 10 frames in the request and in the list,
    // bokehLLHdrAllocSetupParam offers 5, so 5 inputs are described.
    const int count = std::min({frameCount, kBokehLlhdrInputs, static_cast<int>(frames.size())});
    const DizBufferPlanes& f0 = frames[0];
    // Bytes of a 4:2:0 frame, luma plus half as much chroma: a stride of 4096 and a scanline of
    // 3072 give 18874368. The product is taken in 64 bits before it is narrowed.
    const int64_t frameBytes = static_cast<int64_t>(f0.planes[0].rowStride) * f0.planes[0].scanline * 3 / 2;
    // The flow copies this much of the output: the first input's size, held to the output's.
    e->outSize = static_cast<int32_t>(std::min<int64_t>({f0.size, frameBytes, INT32_MAX}));
    int taken = 0;
    for (int i = 0; i < count; ++i) {
        DizBufferPlanes& f = frames[static_cast<size_t>(i)];
        const DizBufferPlane& y = f.planes[0];
        // Every input has the first one's geometry and holds a whole frame.
        if (y.data == nullptr || y.rowStride != f0.planes[0].rowStride || y.scanline != f0.planes[0].scanline ||
            f.width != f0.width || f.height != f0.height || std::max(f.size, f.allocSize) < frameBytes) {
            DIZ_LOGE(ALGO_BOKEH, "LLHDR input %d refused: no plane or another geometry", i);
            // Stopping, not skipping, keeps the list a gapless prefix of the burst: if frame 2 is
            // refused, the count is 2 even when later frames would fit.
            break;
        }
        BokehOffscreen& d = e->inputs[i];
        e->luma[i] = static_cast<uint8_t*>(y.data);
        d.u32PixelArrayFormat = formatVimoToLLHdr(f.format);
        d.i32Width = static_cast<int32_t>(f.width);
        d.i32Height = static_cast<int32_t>(f.height);
        // In NV12 and NV21 an interleaved chroma row takes as many bytes as a luma row, so both
        // planes share one pitch.
        d.pi32Pitch[0] = d.pi32Pitch[1] = static_cast<int32_t>(y.rowStride);
        d.ppu8Plane[0] = e->luma[i];
        // Chroma is taken to start right after stride * scanline bytes of luma; with 4096 and 3072
        // that is offset 12582912.
        d.ppu8Plane[1] = e->luma[i] + static_cast<size_t>(y.rowStride) * y.scanline;
        e->inputList.images[i] = &d;
        DIZ_LOGI(ALGO_BOKEH, "LLHDR imgNum%d inputImg wxh {%dx%d} stride_scanline {%dx%d} inputBuffSize:%d format:%d",
                 i, d.i32Width, d.i32Height, y.rowStride, y.scanline, static_cast<int>(f.size),
                 static_cast<int>(d.u32PixelArrayFormat));
        taken = i + 1;
    }
    e->inputCount = taken;
    e->inputList.count = taken;
    if (taken > 0) {
        const BokehOffscreen& in0 = e->inputs[0];
        // The copy gives the output the first input's format, size and pitches. Its plane pointers
        // still address that input until they are replaced below, which has to happen before a run
        // or the merge would write over the frame.
        e->output = in0;
        e->outBuffer = static_cast<uint8_t*>(e->MMemAlloc(nullptr, static_cast<long>(frameBytes)));
        e->output.ppu8Plane[0] = e->outBuffer;
        e->output.ppu8Plane[1] =
            e->outBuffer != nullptr ? e->outBuffer + static_cast<size_t>(in0.pi32Pitch[0]) * f0.planes[0].scanline
                                    : nullptr;
        if (e->outBuffer == nullptr) DIZ_LOGE(ALGO_BOKEH, "llhdr output buffer cannot be allocated");
        DIZ_LOGI(ALGO_BOKEH, " pi32Pitch:%d,scanline:%d,stride:%d", in0.pi32Pitch[0], f0.planes[0].scanline,
                 f0.planes[0].rowStride);
    }
    // The library's defaults go in first and chooseTuning then overwrites the strengths; in the
    // other order the capture's tuning would be lost.
    e->ARC_LLHDR_GetDefaultParam(&e->params, e->processValues[1], e->processValues[2]);
    // Slots 1 and 2 are the iso and cameraType arguments of ARC_LLHDR_Process, and slot 3 receives
    // its result index. They are set before chooseTuning because it logs slots 1 and 2.
    e->processValues[0] = 0;
    e->processValues[2] = 0;
    e->processValues[1] = e->capture.iso;
    chooseTuning(e, request);
    setupFaces(e);
    // Five of the eight EV slots are filled; the other three keep the zeros of the clear above.
    for (int i = 0; i < 5; ++i) e->inputList.ev[i] = static_cast<float>(e->capture.m_EV[i]);
    const float* ev = e->inputList.ev;
    DIZ_LOGI(ALGO_BOKEH, "llhdr set_ev_value [%f %f %f %f %f],", static_cast<double>(ev[0]), static_cast<double>(ev[1]),
             static_cast<double>(ev[2]), static_cast<double>(ev[3]), static_cast<double>(ev[4]));
    // Called last, when the inputs, parameters and EV values it may write out are complete.
    bokehLLHdrDumpInputs(e);
    DIZ_LOGI(ALGO_BOKEH, "bokehLLHdrAllocSetupParam X");
}

// The first byte of the JSON value decides: nonzero asks for the run on the caller's thread. A
// missing or empty value gives false, which means a worker.
bool serialRun(AlgoProcessData* request) {
    const void* value = nullptr;
    size_t count = 0;
    if (DIZJsonParser::getJsonMetadata(kSerialKey, &value, &count, "") == 0 && value != nullptr && count > 0) {
        const int v = *static_cast<const uint8_t*>(value);
        DIZ_LOGD(ALGO_BOKEH, "get json param %s get value %d", kSerialKey, v);
        return v != 0;
    }
    (void)request;
    DIZ_LOGD(ALGO_BOKEH, "get json param %s failed json count %lu", kSerialKey, static_cast<unsigned long>(count));
    return false;
}

// Runs the merge that setup() prepared. A return of 0 means that the run was started, or finished
// in the serial case, not that the merge succeeded; the library's own error is only logged by the
// routine.
int start(hdr_5frame_engine* e) {
    DIZ_LOGI(ALGO_BOKEH, "bokehLLHdrStartRoutine");
    if (!bound(e) || e->inputCount < 1 || e->outBuffer == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "llhdr engine is not loaded or has no input or output");
        return -1;
    }
    // Generation 1 never reads the switch and takes the worker path.
    const bool serial = !e->generation1 && serialRun(nullptr);
    // The flag of an earlier run has to be cleared, or the next wait would return at once with
    // true.
    pthread_mutex_lock(&e->sync.mutex);
    e->sync.done = 0;
    pthread_mutex_unlock(&e->sync.mutex);
    if (serial) {
        DIZ_LOGI(ALGO_BOKEH, "Neon llhdr Run Serial");
        // The routine sets the done flag before it returns, so a later wait gives true immediately
        // although no worker was recorded.
        bokehLLHdrArcsfotRoutine(e);
        return 0;
    }
    // The engine has room for one thread id. Creating another thread over an unjoined one would
    // lose that id, and its resources could never be reclaimed.
    if (e->hasWorker) {
        DIZ_LOGI(ALGO_BOKEH, "last routnine is still running, wait for it done");
        pthread_join(e->worker, nullptr);
        e->hasWorker = false;
    }
    const int rc = pthread_create(&e->worker, nullptr, bokehLLHdrArcsfotRoutine, e);
    // hasWorker stays false on this path, so neither destroy nor the next start joins a thread
    // that was never created.
    if (rc != 0) {
        DIZ_LOGE(ALGO_BOKEH, "pthread_create failed, ret:%d", rc);
        return rc;
    }
    e->hasWorker = true;
    // Tells the wait that a signal will come, so that it may block.
    e->sync.started = 1;
    return 0;
}

}  // namespace

int bokehLLHdrLoadLibrary(hdr_5frame_engine* e) { return load(e, false); }
int bokehLLHdrLoadLibraryV1(hdr_5frame_engine* e) { return load(e, true); }

int bokehMpbaseLoadLibraryLL(hdr_5frame_engine* e) {
    if (e == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "invalid arguments");
        return -1;
    }
    return bokehBindMpbase(&e->mpbaseHandle, &e->MMemAlloc, &e->MMemFree, &e->MMemCpy, RTLD_LAZY);
}

bool is_bokeh_llhdr_library_loaded(const hdr_5frame_engine* e) { return e != nullptr && e->libHandle != nullptr; }

// Closes the low-light library only; mpbaseHandle is not touched. Call bokehLLHdrDestoryEngine
// first: it does nothing once libHandle is cleared, so the worker would stay unjoined and the
// output buffer unfreed.
int bokehLLHdrUnloadLibrary(hdr_5frame_engine* e) {
    if (e != nullptr) bokehCloseLibrary(&e->libHandle);
    return 0;
}

// Prepares only the lock and condition, which start, the routine and the wait use. The library
// instance is created anew in each run by the routine.
int bokehLLHdrInit(hdr_5frame_engine* e) {
    if (e == nullptr) return -1;
    bokehEngineSyncInit(&e->sync, true);
    return 0;
}

// The worker locks this mutex at its end, so it must have been joined by destroy before the mutex
// goes away.
int bokehLLHdrDeinit(hdr_5frame_engine* e) {
    if (e != nullptr) bokehEngineSyncDestroy(&e->sync);
    return 0;
}

uint32_t formatVimoToLLHdr(uint32_t format) {
    // The result decides the order of U and V in the chroma plane; only a code other than 17 and
    // 35 logs the warning.
    uint32_t out = kNV21;
    if (format == 35) {
        out = kNV12;
    } else if (format != 17) {
        DIZ_LOGW(ALGO_BOKEH, "unknown format:%d, set to default nv21", static_cast<int>(format));
    }
    DIZ_LOGD(ALGO_BOKEH, "inFormat:%d outFormat:%d", static_cast<int>(format), static_cast<int>(out));
    return out;
}

// The bounds are inclusive, and whatever lies outside the three bands gives 0: 45 gives 0, 46
// gives 90, 315 gives 270 and 316 gives 0.
int32_t bokehLLHdrOrientation(int32_t a) {
    if (a >= 46 && a <= 135) return 90;
    if (a >= 136 && a <= 225) return 180;
    if (a >= 226 && a <= 315) return 270;
    return 0;
}

void getBOKEHLLHdrAlgoMetaData(llhdr_param_t* param, int32_t* faceStatus, AlgoProcessData* request,
                               std::vector<DizBufferPlanes>& frames) {
    // On a missing argument the record and the status are left as they were.
    if (param == nullptr || request == nullptr || frames.empty()) return;
    const DizBufferPlanes& f = frames[0];
    param->width = static_cast<int32_t>(f.width);
    param->height = static_cast<int32_t>(f.height);
    // Stride and scanline are kept for later too: the routine computes the size of its fallback
    // copy from them.
    param->stride = static_cast<int32_t>(f.planes[0].rowStride);
    param->scanline = static_cast<int32_t>(f.planes[0].scanline);
    HdrMetaSource src(nullptr);
    src.meta = request->logicMeta[0];
    src.tags = request->vendorTagMap;
    // Reset before the read, so that a capture without face data does not inherit the count of the
    // one before; the status below is derived from this count.
    param->face_data.num_faces = 0;
    llhdrReadFaces(param, src);
    if (faceStatus != nullptr) *faceStatus = param->face_data.num_faces > 0 ? 2 : 3;
    param->position = hdrCameraPosition(src, request) == 1 ? 1 : 0;
    DIZ_LOGI(ALGO_BOKEH, "yuvllhdr getHDRAlgoMetaData position:%d", param->position);
    if (!hdrReadFirst(src, "com.qti.stats_control.drc_gain", param->drcGain))
        DIZ_LOGE(ALGO_BOKEH, "yuvllhdr getHDRAlgoMetaData drc_gain is null");
    llhdrReadIso(param, src);
    llhdrReadEvList(param, request);
    // The name selects the sensor's tuning table, so a leftover from an earlier capture must not
    // survive a failed read.
    std::memset(param->sensorName, 0, sizeof(param->sensorName));
    if (hdrReadText(src, "com.tavro.SensorName", param->sensorName, sizeof(param->sensorName))) {
        DIZ_LOGI(ALGO_BOKEH, "getHDRAlgoMetaData sensorName: %s", param->sensorName);
    } else {
        DIZ_LOGE(ALGO_BOKEH, "getHDRAlgoMetaData SensorName is null");
    }
}

void bokehLLHdrAllocSetupParam(hdr_5frame_engine* e, AlgoProcessData* request, BokehMetaData* meta,
                               std::vector<DizBufferPlanes>& frames) {
    // Half of the request's frames are offered, the front half of the list: 10 gives 5. Without a
    // request the count is 0 and setup() refuses the call; without metadata the orientation is 0.
    setup(e, request, meta != nullptr ? meta->orientation : 0, frames, request != nullptr ? request->frameNum / 2 : 0);
}

void bokehLLHdrSetupFrames(hdr_5frame_engine* e, AlgoProcessData* request, int32_t orientation,
                           std::vector<DizBufferPlanes>& frames, int frameCount) {
    setup(e, request, orientation, frames, frameCount);
}

int bokehLLHdrProcess(hdr_5frame_engine* e) { return start(e); }

// Body of a run for both generations, on the worker or on the caller's thread. It creates the
// library instance, configures it, merges into outBuffer and sets the done flag, which it does
// after a failure too, so a waiter is released either way.
void* bokehLLHdrArcsfotRoutine(void* arg) {
    auto* e = static_cast<hdr_5frame_engine*>(arg);
    if (e == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "hdr_engine is null");
        return nullptr;
    }
    long rc = e->ARC_LLHDR_Init(&e->algoHandle);
    // Taken after the instance was created, so the logged time leaves the creation out.
    const int64_t startMs = bokehNowMs();
    // The handle, not the return code of the creation, decides whether the merge runs.
    if (e->algoHandle != nullptr) {
        e->ARC_LLHDR_SetImgOri(e->algoHandle, e->orientation);
        e->ARC_LLHDR_SetISPGain(e->algoHandle, e->capture.ispGain);
        e->ARC_LLHDR_SetDRCGain(e->algoHandle, e->capture.drcGain);
        if (!e->oldLibrary && e->ARC_LLHDR_SetEVStep != nullptr) e->ARC_LLHDR_SetEVStep(e->algoHandle, 6);
        rc = e->ARC_LLHDR_Process(e->algoHandle, &e->inputList, &e->faceRecord, &e->output, &e->processValues[3],
                                  &e->params, e->processValues[1], e->processValues[2]);
    } else {
        DIZ_LOGE(ALGO_BOKEH, "hdr_engine->engine is nullptr");
    }
    const float* ev = e->inputList.ev;
    // Only the low 32 bits of the result are tested, as the library's code is treated as a 32-bit
    // value.
    if (static_cast<int32_t>(rc) != 0) {
        // Generation 0 keeps the third frame.
        if (!e->generation1 && e->inputCount >= 3 && e->outBuffer != nullptr && e->luma[2] != nullptr) {
            // Equals the size outBuffer was allocated with, because both come from the first
            // frame's stride and scanline, and setup() accepted only inputs that hold that much.
            const size_t bytes = static_cast<size_t>(e->capture.stride) * e->capture.scanline * 3 / 2;
            std::memcpy(e->outBuffer, e->luma[2], bytes);
        }
        DIZ_LOGE(ALGO_BOKEH, "llhdr process error %d,evlist[%f,%f,%f,%f,%f]", static_cast<int>(rc),
                 static_cast<double>(ev[0]), static_cast<double>(ev[1]), static_cast<double>(ev[2]),
                 static_cast<double>(ev[3]), static_cast<double>(ev[4]));
    }
    DIZ_LOGI(ALGO_BOKEH, "process time = %lld ms, error %ld", static_cast<long long>(bokehNowMs() - startMs), rc);
    // Generation 0 releases the instance before it signals: the waiting flow may then destroy
    // the engine at once.
    if (!e->generation1) {
        if (e->algoHandle != nullptr) {
            e->ARC_LLHDR_Uninit(&e->algoHandle);
        } else {
            DIZ_LOGE(ALGO_BOKEH, "llhdr_engine->engine is nullptr");
        }
        e->algoHandle = nullptr;
    }
    // The flag changes under the lock and before the signal: a waiter that arrives later finds it
    // set and does not depend on having caught the signal.
    pthread_mutex_lock(&e->sync.mutex);
    e->sync.done = 1;
    pthread_cond_signal(&e->sync.cond);
    pthread_mutex_unlock(&e->sync.mutex);
    return nullptr;
}

// True means that the run ended, not that the merge succeeded. A finished run is reported before
// the started check, which is what lets a serial run through.
bool bokehLLHdrWaitForRoutineDone(hdr_5frame_engine* e) {
    if (e == nullptr || !is_bokeh_llhdr_library_loaded(e)) return false;
    pthread_mutex_lock(&e->sync.mutex);
    const bool done = e->sync.done != 0;
    const bool running = e->sync.started != 0;
    pthread_mutex_unlock(&e->sync.mutex);
    if (done) return true;
    // Nothing started would never signal: the not-started line and false, not an endless wait.
    // Only that case logs it: a finished run's released instance is no fault to report.
    if (!running) {
        if (e->generation1) {
            DIZ_LOGI(ALGO_BOKEH, "engine is not started");
        } else {
            DIZ_LOGI(ALGO_BOKEH, "engine is not started, hdr_engine: %p", static_cast<void*>(e));
        }
        return false;
    }
    // Zero seconds makes the wait of generation 0 unbounded. When generation 1 times out, the
    // result is false but the worker may still be writing to outBuffer; destroy joins it before
    // the buffer is freed.
    return bokehWaitDone(&e->sync, e->generation1 ? kWaitSeconds : 0, "waiting for arcsoft hdr proc",
                         "waiting for arcsoft hdr proc time out", true);
}

// Ends a capture but keeps both libraries and the lock, so the engine can be set up again. The
// result must have been copied out of outBuffer before this call.
void bokehLLHdrDestoryEngine(hdr_5frame_engine* e) {
    if (e == nullptr || e->libHandle == nullptr) return;
    // The join comes first because the worker uses the instance, the inputs and the output buffer
    // released below; it can block until the merge ends.
    if (e->hasWorker) {
        pthread_join(e->worker, nullptr);
        e->hasWorker = false;
    }
    e->sync.started = 0;
    // Generation 1 releases its instance here, after the join; in generation 0 the routine has
    // already done so.
    if (e->generation1) {
        if (e->algoHandle != nullptr) {
            e->ARC_LLHDR_Uninit(&e->algoHandle);
        } else {
            DIZ_LOGE(ALGO_BOKEH, "hdr_engine->engine is nullptr");
        }
        e->algoHandle = nullptr;
    }
    // These pointers belong to the frames of the caller's list, so they are dropped and not freed.
    std::memset(e->luma, 0, sizeof(e->luma));
    // The buffer came from MMemAlloc and goes back through the matching function, so the base
    // library must still be open.
    if (e->outBuffer != nullptr && e->MMemFree != nullptr) e->MMemFree(nullptr, e->outBuffer);
    e->outBuffer = nullptr;
    e->output.ppu8Plane[0] = e->output.ppu8Plane[1] = nullptr;
    e->inputCount = 0;
    e->outSize = 0;
    // No lock is needed, since the worker has been joined. With done and started both 0, a wait
    // before the next start returns false at once.
    e->sync.done = 0;
    e->debugMode = 0;
    e->captureId = 0;
}

// setup() calls the dump at its end, so the mode and id have to be set before the set-up to take
// effect for that capture.
void bokehLLHdrPrepareDebug(hdr_5frame_engine* e, int32_t mode, uint64_t id) {
    if (e == nullptr) return;
    e->debugMode = mode;
    e->captureId = id;
}

void bokehLLHdrDestroyDebug(hdr_5frame_engine* e) { bokehLLHdrPrepareDebug(e, 0, 0); }

// The V1 entries share the code above; what differs between the generations follows from the flag
// that bokehLLHdrLoadLibraryV1 stores in the engine, not from the name called.
int bokehMpbaseLoadLibraryLLV1(hdr_5frame_engine* e) { return bokehMpbaseLoadLibraryLL(e); }
bool is_bokeh_llhdr_library_loaded_V1(const hdr_5frame_engine* e) { return is_bokeh_llhdr_library_loaded(e); }
int bokehLLHdrUnloadLibraryV1(hdr_5frame_engine* e) { return bokehLLHdrUnloadLibrary(e); }
int bokehLLHdrInitV1(hdr_5frame_engine* e) {
    if (e == nullptr) return -1;
    // A bounded wait needs the monotonic clock (the wall clock can jump).
    bokehEngineSyncInit(&e->sync, true);
    return 0;
}
int bokehLLHdrDeinitV1(hdr_5frame_engine* e) { return bokehLLHdrDeinit(e); }
uint32_t formatVimoToLLHdrV1(uint32_t format) { return formatVimoToLLHdr(format); }
void getBOKEHLLHdrAlgoMetaDataV1(llhdr_param_t* param, int32_t* faceStatus, AlgoProcessData* request,
                                 std::vector<DizBufferPlanes>& frames) {
    getBOKEHLLHdrAlgoMetaData(param, faceStatus, request, frames);
}
void bokehLLHdrAllocSetupParamV1(hdr_5frame_engine* e, AlgoProcessData* request, BokehMetaData* meta,
                                 std::vector<DizBufferPlanes>& frames) {
    bokehLLHdrAllocSetupParam(e, request, meta, frames);
}
int bokehLLHdrProcessV1(hdr_5frame_engine* e) { return start(e); }
void* bokehLLHdrArcsfotRoutineV1(void* e) { return bokehLLHdrArcsfotRoutine(e); }
bool bokehLLHdrWaitForRoutineDoneV1(hdr_5frame_engine* e) { return bokehLLHdrWaitForRoutineDone(e); }
void bokehLLHdrDestoryEngineV1(hdr_5frame_engine* e) { bokehLLHdrDestoryEngine(e); }
void bokehLLHdrPrepareDebugV1(hdr_5frame_engine* e, int32_t mode, int32_t id) {
    // The detour over uint32_t prevents sign extension: an id of -1 becomes 4294967295 and not a
    // value with all 64 bits set.
    bokehLLHdrPrepareDebug(e, mode, static_cast<uint64_t>(static_cast<uint32_t>(id)));
}
void bokehLLHdrDestroyDebugV1(hdr_5frame_engine* e) { bokehLLHdrDestroyDebug(e); }

}  // namespace android
