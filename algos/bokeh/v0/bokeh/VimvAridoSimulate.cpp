// Offline input of the generation-0 bokeh: dumped captures fed back into a context by its debug
// mode, and the replay of a simulate-mode capture. The folder scan and bundle loads of modes 3
// and 6 are built; modes 9 and 11 only scan.
#include <cutils/properties.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "bokeh/v0/bokeh/VimvAridoProcess.h"
#include "bokeh/v0/bokeh/VimvAridoReplay.h"

namespace android {

namespace {

using bokehreplay::allocList;
using bokehreplay::freeList;

int64_t imageBytes(const image_data_t& image) {
    if (image.stride <= 0 || image.scanline <= 0) return 0;
    return static_cast<int64_t>(image.stride) * image.scanline * 3 / 2;
}

// A cleared scratch frame of the image's size in a slot; the slot's geometry stays 0 until a load
// fills it.
bool scratchSlot(BokehBufferSlot& slot, const image_data_t& image) {
    slot.size = imageBytes(image);
    if (slot.size <= 0) return false;
    slot.addr = static_cast<uint8_t*>(
        DIZMemTrace::Native::calloc(1, static_cast<size_t>(slot.size), dizBaseName(__FILE__), __LINE__));
    return slot.addr != nullptr;
}

// A loaded slot over the image's planes, when it holds a frame of the image's geometry.
void takeSlot(const BokehBufferSlot& slot, const image_data_t& image, const char* what) {
    if (slot.stride == 0 && slot.scanline == 0) return;  // nothing loaded
    if (slot.stride != image.stride || slot.scanline != image.scanline) {
        DIZ_LOGE(ALGO_BOKEH, "replayed %s %dx%d does not match the capture's %dx%d, not used", what, slot.stride,
                 slot.scanline, image.stride, image.scanline);
        return;
    }
    bokehCopyFrame(image, slot.addr, slot.size);
}

void relightOverride(Vbokeh* ctx, bokeh_platform_param_t* platform) {
    char value[PROPERTY_VALUE_MAX] = {};
    if (!g_PropEnableFlag || property_get("persist.camera.relight.type", value, "") <= 0) return;
    const int type = std::atoi(value);
    if (type == -1) return;
    ctx->relightType = type;
    if (platform != nullptr) std::memcpy(platform->bytes + kBokehPlatformRelightOffset, &type, sizeof(type));
}

}  // namespace

int bokehSimulate(Vbokeh* ctx, p_buffer_construct_t* buffers, bokeh_platform_param_t* platform) {
    if (ctx == nullptr) return -1;
    const int mode = ctx->param.debugMode;
    if (mode == 3 || mode == 6) {
        auto* list = allocList<BokehYuvFile>();
        if (list == nullptr) {
            DIZ_LOGE(ALGO_BOKEH, "pBokehYuvFile malloc failed!!");
            return -1;
        }
        simulateReadAllYuvFile(list, false);
        const int count = std::min(list->count, 100);
        if (count >= 1) relightOverride(ctx, platform);
        for (int i = 0; i < count; ++i) {
            if (mode == 3) {
                readInputParamsAndYuvFormDumpFile(ctx, buffers, platform, &list->entries[i]);
            } else {
                readDenoiseInputParamsAndYuvFormDumpFile(ctx, buffers, platform, &list->entries[i]);
            }
        }
        freeList(list);
    } else if (mode == 9) {
        auto* list = allocList<bokeh_hdr_yuv_file>();
        if (list == nullptr) {
            DIZ_LOGE(ALGO_BOKEH, "pHdrYuvFiles malloc failed!!");
            return -1;
        }
        readAllHdrYuvFile(list);
        freeList(list);
    } else if (mode == 11) {
        auto* list = allocList<PortraitYuvFile>();
        if (list == nullptr) {
            DIZ_LOGE(ALGO_BOKEH, "pRelightYuvFiles malloc failed!!");
            return -1;
        }
        simulateReadPortraitFileName(list);
        freeList(list);
    }
    return 0;
}

void bokehReplayCapture(Vbokeh* ctx) {
    if (ctx == nullptr) return;
    BokehParam& p = ctx->param;
    // The replayed run works on the loaded frames: what the capture started is not waited for later.
    bokehFinishEngines(ctx);
    auto* buffers = allocList<p_buffer_construct_t>();
    auto* platform = allocList<bokeh_platform_param_t>();
    const int slaveSlot = p.debugMode == 6 ? 4 : 1;
    if (buffers != nullptr && platform != nullptr && scratchSlot(buffers->slots[0], ctx->master) &&
        scratchSlot(buffers->slots[slaveSlot], ctx->slave)) {
        buffers->frameCount = buffers->frameCount2 = 2;
        bokehSimulate(ctx, buffers, platform);
        takeSlot(buffers->slots[0], ctx->master, "master");
        takeSlot(buffers->slots[slaveSlot], ctx->slave, "slave");
    } else {
        DIZ_LOGE(ALGO_BOKEH, "replay buffers malloc failed!!");
    }
    if (buffers != nullptr) {
        for (BokehBufferSlot& slot : buffers->slots) {
            if (slot.addr != nullptr) freeList(slot.addr);
        }
        freeList(buffers);
    }
    if (platform != nullptr) freeList(platform);
    p.isMultiFrame = p.isHdr = p.isMdHdr = p.isMdHdrAsHdr = 0;
}

}  // namespace android
