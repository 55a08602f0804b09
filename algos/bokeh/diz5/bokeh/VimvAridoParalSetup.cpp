// Per-request setup unit of the parallel bokeh (process type 4) and the output hand-over units
// (9 and 10).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsHolder.h"
#include "bokeh/VimvAridoCapture.h"
#include "bokeh/diz5/bokeh/VimvAridoParalOis.h"
#include "bokeh/diz5/bokeh/VimvAridoParalUnitSteps.h"
#include "bokeh/diz5/bokeh/VimvAridoParalUnits.h"

namespace android {
namespace paral {
// The slot must lie below both frameNum and kMaxBuffers, so a request that claims more frames than
// the array holds cannot index past it. A failed lock returns before the unlock. After a
// successful one the lock is given back at once, and the caller is left with the plane description
// only.
bool bokehFramePlanes(AlgoProcessData* r, int slot, DizBufferPlanes& planes) {
    if (slot < 0 || slot >= std::min(r->frameNum, AlgoProcessData::kMaxBuffers)) return false;
    void* buffer = r->dizInputBuff[slot].imageBuffer;
    if (buffer == nullptr || camDizBufferLockPlanes(buffer, &planes, 0x33, -1) != 0) return false;
    camDizBufferUnlock(buffer);
    return true;
}

namespace {

// A request without a parameter holder reads as the default given at each call, so callers need no
// null check of their own.
int param(AlgoProcessData* r, const char* key, int def) {
    return r->pParamsHolder != nullptr ? r->pParamsHolder->get<int>(key, def) : def;
}

// A title usable inside a dump file name: no path separators, no "..".
std::string safeTitle(std::string title) {
    std::string out;
    for (char c : title) {
        if (c != '/' && c != '\\') out += c;
    }
    // The separators have to be gone before this loop: "./." turns into ".." only once its slash
    // is dropped, and is then erased to an empty string.
    for (size_t p; (p = out.find("..")) != std::string::npos;) out.erase(p, 2);
    return out;
}

// True when the registered context no longer fits the request: there is none, the operation mode
// or feature type differs from the registered one, or the fallback state changed. A changed size
// mode counts only while the request supports zoom crop.
bool needsRegistration(Vbokeh* ctx, AlgoProcessData* r, bool fallback) {
    if (ctx == nullptr) return true;
    const BokehParam& p = ctx->bokehParam;
    const bool zoomCrop = r->pParamsHolder != nullptr && r->pParamsHolder->get<bool>("portrait_support_zoom_crop", false);
    return param(r, "operation_mode", 0x8011) != p.registerOperationMode ||
           param(r, "capture_feature_type", 0) != p.registerFeatureType ||
           (zoomCrop && param(r, "size_mode", 0) != gLastSizeMode) || fallback != gFallbackStatus;
}

void fillImages(Vbokeh* ctx, std::vector<DizBufferPlanes>& master, std::vector<DizBufferPlanes>& slave) {
    const int i = ctx->bokehParam.masterInputBuffIndex;
    DIZ_LOGI(ALGO_BOKEH, "masterInputBuffIndex: %d", i);
    // Both records are cleared before any check, so each early return below leaves empty images,
    // not those of the previous request.
    std::memset(static_cast<void*>(&ctx->masterImage), 0, sizeof(image_data_t));
    std::memset(static_cast<void*>(&ctx->slaveImage), 0, sizeof(image_data_t));
    if (master.empty()) {
        DIZ_LOGE(ALGO_BOKEH, "masterInputPlaness is empty");
        return;
    }
    // The index must fit both lists, which differ in length for an odd frame count: five inputs
    // give two master and three slave frames, so index 2 is refused although a slave frame 2
    // exists.
    if (i < 0 || static_cast<size_t>(i) >= master.size() || static_cast<size_t>(i) >= slave.size()) {
        DIZ_LOGE(ALGO_BOKEH, "buffIndex %d outside %zu master and %zu slave frames", i, master.size(), slave.size());
        return;
    }
    bokehInitImageDataParal(&ctx->masterImage, master[static_cast<size_t>(i)]);
    bokehInitImageDataParal(&ctx->slaveImage, slave[static_cast<size_t>(i)]);
    // The output takes its geometry from the selected master frame but its planes from frame 0.
    // With index 2, masterImage points at frame 2 while the result is written into the first input
    // buffer.
    ctx->outputImage = ctx->masterImage;
    image_data_t first;
    bokehInitImageDataParal(&first, master[0]);
    ctx->outputImage.Y = first.Y;
    ctx->outputImage.U = first.U;
    ctx->outputImage.V = first.V;
    const image_data_t& a = ctx->masterImage;
    const image_data_t& b = ctx->slaveImage;
    DIZ_LOGI(ALGO_BOKEH, "pMaster: %p, pSlave: %p, buffIndex: %d", static_cast<const void*>(&a),
             static_cast<const void*>(&b), i);
    DIZ_LOGI(ALGO_BOKEH, "pMaster width:%d height:%d stride:%d scanline:%d format %d", a.width, a.height, a.stride,
             a.scanline, a.imageFormat);
    DIZ_LOGI(ALGO_BOKEH, "pSlave width:%d height:%d stride:%d scanline:%d format %d, pBokehParam->frameSelect:%d",
             b.width, b.height, b.stride, b.scanline, b.imageFormat, i);
}

// Appends the planes of slots from up to but not including to. An empty range succeeds and adds
// nothing. A failure keeps the frames already appended, so callers drop the lists on false.
bool collect(AlgoProcessData* r, int from, int to, std::vector<DizBufferPlanes>& out) {
    for (int s = from; s < to; ++s) {
        DizBufferPlanes planes;
        if (!bokehFramePlanes(r, s, planes)) {
            DIZ_LOGE(ALGO_BOKEH, "input %d has no planes", s);
            return false;
        }
        out.push_back(std::move(planes));
    }
    return true;
}

}  // namespace

// Prepares the context for one request: registers again if needed, fills parameters and metadata,
// picks the master and slave frames, then fills the image records. The order matters because each
// stage reads what the one before stored in the context. Every path returns 0, so a setup that
// ended early shows in the log and not in the status.
int initBokehProcessParam(AlgoProcessData* r) {
    DIZ_LOGI(ALGO_BOKEH, "initBokehProcessParam E");
    DIZTraceScope trace("initBokehProcessParam ");
    if (r == nullptr) return 0;
    r->pAlgoContext = g_pBokeh;
    const int copied = param(r, "copied_base_frame_index", -1);
    const std::string title = r->pParamsHolder != nullptr ? r->pParamsHolder->getValue("picture_title") : std::string();
    const int sizeMode = param(r, "size_mode", 0);
    const bool fallback = isPortrait3xFallback(r->pParamsHolder);
    if (r->pRearDepthInfo != nullptr) r->pRearDepthInfo->initMasterType = initMasterType;
    if (r->pLocalHdrBokehInfo != nullptr) r->pLocalHdrBokehInfo->initMasterType = initMasterType;
    // Cleared at the start so that a cancel flag raised during an earlier request does not carry
    // over into this one.
    gNeedCancel.store(false, std::memory_order_release);
    DIZ_LOGI(ALGO_BOKEH,
             "E. operation mode: 0x%x, register operation mode: 0x%x, sizeMode: [cur %d, last %d], fallbackStatus:[%d, %d]",
             static_cast<unsigned>(param(r, "operation_mode", 0x8011)),
             static_cast<unsigned>(g_pBokeh != nullptr ? g_pBokeh->bokehParam.registerOperationMode : 0), sizeMode,
             gLastSizeMode, fallback, gFallbackStatus);
    if (needsRegistration(g_pBokeh, r, fallback)) {
        dvAridoUinit(r);
        dvAridoRegisterparal(r);
    }
    // Read from the global only here, after the possible unregister and register pair, because the
    // pointer stored in the request at the top may no longer be the current one.
    Vbokeh* ctx = g_pBokeh;
    if (ctx == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "initBokehProcessParam: no context");
        return 0;
    }
    r->pAlgoContext = ctx;
    initBokehParametersParal(ctx, r);
    // The global points into the context and does not own the record, so it is valid only as long
    // as this context. The record is zeroed before it is filled further down.
    gBokehInitParam = &ctx->bokehMetaData;
    std::memset(static_cast<void*>(&ctx->bokehMetaData), 0, sizeof(ctx->bokehMetaData));
    DIZ_LOGI(ALGO_BOKEH, "gBokehInitParam: %p, bokehMetaData: %p", static_cast<void*>(gBokehInitParam),
             static_cast<void*>(&ctx->bokehMetaData));
    BokehParam& p = ctx->bokehParam;
    gRTBOutputMSG = r->rtBokehOutputMsg;
    bokehSendExtraEffects(ctx, r);
    // A value of -1 means the request carried no message. The state tag of frame 0 is then tried,
    // and without a value there the message stays -1.
    if (gRTBOutputMSG == -1) {
        size_t n = 0;
        const auto* state = static_cast<const int32_t*>(bokehGetFrameMetaParal(r, 0, "com.tavro.portrait.bokeh.state", &n));
        if (state != nullptr && n >= 1) gRTBOutputMSG = *state;
        DIZ_LOGI(ALGO_BOKEH, "get RTBOutputMSG from meta data: %d", gRTBOutputMSG);
    }
    char stamp[128] = {};
    getFormatTime(stamp, sizeof(stamp));
    ctx->dumpTimeStamp = std::strtoll(stamp, nullptr, 10);
    const std::string safe = safeTitle(title);
    // The title names the dumps only when one of the three algorithm types is enabled and
    // something is left of it after cleaning. A title of "../" ends up empty and so falls back to
    // the time stamp name.
    const bool titled = (isAlgoEnabled(r, static_cast<AlgoType>(65)) || isAlgoEnabled(r, static_cast<AlgoType>(23)) ||
                         isAlgoEnabled(r, static_cast<AlgoType>(74))) &&
                        !safe.empty();
    if (titled) {
        std::snprintf(ctx->dumpFileName, sizeof(ctx->dumpFileName), "%s", safe.c_str());
    } else {
        std::snprintf(ctx->dumpFileName, sizeof(ctx->dumpFileName), "IMG%lld", static_cast<long long>(ctx->dumpTimeStamp));
    }
    bokehInitMetaDataParal(r, &ctx->bokehMetaData);
    bokehSetupParametersParal(ctx, r, &ctx->bokehMetaData);

    // The same limit as in bokehFramePlanes, so the ranges built from n hold only slots that
    // function accepts.
    const int n = std::min(r->frameNum, AlgoProcessData::kMaxBuffers);
    std::vector<DizBufferPlanes> master, slave;
    int masterIndex = copied;
    int slaveIndex = copied + 1;
    if (copied < 0) {
        // One frame gives an empty master list: the image fill below then clears the records.
        const int half = n / 2;
        if (!collect(r, 0, half, master) || !collect(r, half, n, slave)) {
            // A frame whose planes cannot be had still gives the step's one status, 0.
            DIZ_LOGE(ALGO_BOKEH, "%d input frames: no master and slave pair", n);
            return 0;
        }
        const int base = getBaseFramIndex(ctx, r);
        p.masterInputBuffIndex = base;
        r->baseFrameIndex = base;
        // A reference index past the last input takes the last input (later slots are not this request's).
        masterIndex = std::min(std::max(0, param(r, "ref_frame_index", base)), n - 1);
        // Unless the request names a slave frame, the partner lies half a list further on: with
        // four inputs, master slot 1 pairs with slot 3.
        slaveIndex = param(r, "slave_base_index", masterIndex + half);
        DIZ_LOGD(ALGO_BOKEH, "masterIndex: %d, slaveIndex: %d", masterIndex, slaveIndex);
    } else {
        // The copied pair takes two neighbouring slots, so copied = 4 needs at least six inputs.
        if (copied + 1 >= n || !collect(r, copied, copied + 1, master) || !collect(r, copied + 1, copied + 2, slave)) {
            DIZ_LOGE(ALGO_BOKEH, "bokehMasterFrame %d, slaveFrame: %d outside the %d frames", copied, copied + 1, n);
            return 0;
        }
        // Each list now holds a single frame, so the position in the lists is 0, while masterIndex
        // and slaveIndex go on being slot numbers of the request.
        p.masterInputBuffIndex = 0;
        DIZ_LOGI(ALGO_BOKEH, "bokehMasterFrame %d, slaveFrame: %d", copied, copied + 1);
        DIZ_LOGD(ALGO_BOKEH, "masterIndex: %d, slaveIndex: %d", copied, copied + 1);
    }
    bokehSetOISValueParal(ctx, r, masterIndex, slaveIndex);
    const std::string filter = r->pParamsHolder != nullptr ? r->pParamsHolder->getValue("filter_type") : std::string();
    p.neonEnable = filter == "neon-2020.cube.rgb.bin" ? 1 : 0;
    if (p.neonEnable) DIZ_LOGE(ALGO_BOKEH, "Bokeh Neon Enabled");
    // Needs masterInputBuffIndex, which both branches above set to a position in these lists.
    fillImages(ctx, master, slave);
    DIZ_LOGI(ALGO_BOKEH, "frameSelect : %d", p.masterInputBuffIndex);
    // Has to follow the metadata fill, since the record was zeroed earlier in this function.
    ctx->segEngine.orientation = ctx->bokehMetaData.orientation;
    return 0;
}

int bokehCopyInputBufferToOutput(AlgoProcessData* /*r*/) {
    Vbokeh* ctx = g_pBokeh;
    if (ctx == nullptr) return 0;
    const image_data_t& m = ctx->masterImage;
    // The length covers luma and the half-size chroma in one run from the Y pointer, so the chroma
    // must follow the luma directly in memory. A stride of 4096 and a scanline of 3072 give
    // 18874368 bytes. The cast comes first so that the product is formed in 64 bits.
    bokehCopyFrameInto(ctx->outputImage, m.Y, static_cast<int64_t>(m.stride) * m.scanline * 3 / 2);
    return 0;
}

// Moves no pixels: it points the master and output records at input frame 0. When that frame
// cannot be mapped, both records stay as they were.
int bokehCopyOutputBuffer(AlgoProcessData* r) {
    Vbokeh* ctx = g_pBokeh;
    if (ctx == nullptr || r == nullptr) return 0;
    DizBufferPlanes first;
    if (!bokehFramePlanes(r, 0, first)) return 0;
    bokehInitImageDataParal(&ctx->masterImage, first);
    ctx->outputImage = ctx->masterImage;
    return 0;
}

}  // namespace paral

// The three entries of the outer namespace only forward to the paral functions of the same name.
int initBokehProcessParam(AlgoProcessData* r) { return paral::initBokehProcessParam(r); }
int bokehCopyInputBufferToOutput(AlgoProcessData* r) { return paral::bokehCopyInputBufferToOutput(r); }
int bokehCopyOutputBuffer(AlgoProcessData* r) { return paral::bokehCopyOutputBuffer(r); }

}  // namespace android
