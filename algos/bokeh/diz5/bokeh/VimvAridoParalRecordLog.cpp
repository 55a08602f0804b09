/*
 * Writes the request records handed over by the host to the log, and supplies a microsecond clock.
 * Camera metadata, focus, face and image records are passed on to the bokehlog routines, while
 * vendor tags, requests and buffers are formatted here. A request dump descends into its buffers
 * and metadata pointers, giving each an indent one tab deeper than its own. The code here keeps no
 * state between calls, so the dumps can be called in any order.
 */
#include "bokeh/diz5/bokeh/VimvAridoParalRecordLog.h"

#include <time.h>

#include <algorithm>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "bokeh/v0/bokeh/VimvAridoRecordLog.h"

namespace android {

void bokehDumpQInputMetadataParal(InputMetadataBokehDIZ* meta) { bokehlog::inputMetadata(meta, true); }

void bokehDumpQFocusRoiInfoParal(QFocusRoiInfo* roi) { bokehlog::focusRoi(roi); }

void bokehDumpPlatformFaceROIInfoParal(PlatformFaceROIInfo* f) { bokehlog::platformFaces(f, true); }

void dumpVendorTagParal(DIZVendorTagMap& tags) {
    for (const auto& [name, id] : tags) DIZ_LOGD(ALGO_BOKEH, "%s -- %d", name.c_str(), static_cast<int>(id));
}

void dumpImageDataParal(image_data_t* image, const char* label) { bokehlog::image(image, label); }

void bokehDumpAlgoProcessDataParal(AlgoProcessData* r, const char* indent) {
    if (r == nullptr) return;
    // A null indent becomes an empty string because it is printed with %s and used to build the
    // nested indent.
    const char* in = indent != nullptr ? indent : "";
    const std::string nested = std::string(in) + "\t";
    DIZ_LOGD(ALGO_BOKEH, "%sAlgoProcessData dump: %p", in, static_cast<void*>(r));
    DIZ_LOGD(ALGO_BOKEH, "%s----------------------------------", in);
    DIZ_LOGD(ALGO_BOKEH, "%scapMode        :%d", in, static_cast<int>(r->capMode));
    DIZ_LOGD(ALGO_BOKEH, "%sframeIndex     :%d", in, r->frameIndex);
    DIZ_LOGD(ALGO_BOKEH, "%sframeNum       :%d", in, r->frameNum);
    DIZ_LOGD(ALGO_BOKEH, "%sidentity       :%llu", in, static_cast<unsigned long long>(r->identity));
    // frameNum comes from the request and also indexes its arrays, so it is clamped to their
    // capacity; a negative count gives no iterations. The line above logs the raw value, which can
    // therefore differ from the number of buffers listed.
    const int frames = std::clamp(r->frameNum, 0, static_cast<int>(AlgoProcessData::kMaxBuffers));
    for (int i = 0; i < frames; ++i) bokehDumpDIZBufferInfoParal(&r->dizInputBuff[i], nested.c_str());
    DIZ_LOGD(ALGO_BOKEH, "%sapsOutputBuff", in);
    bokehDumpDIZBufferInfoParal(&r->dizInputBuff[0], nested.c_str());
    DIZ_LOGD(ALGO_BOKEH, "%sapsMetaInfo", in);
    for (int i = 0; i < frames; ++i) bokehDumpDIZMetaInfoParal(r->logicMeta[i], nested.c_str());
}

void bokehDumpDIZBufferInfoParal(DIZBufferInfo* b, const char* indent) {
    if (b == nullptr) return;
    const char* in = indent != nullptr ? indent : "";
    DizBufferDesc desc;
    // Format, sizes and stride come from the descriptor of the image buffer, whereas role is read
    // from the record itself.
    if (b->imageBuffer != nullptr) camDizBufferDesc(b->imageBuffer, &desc, nullptr);
    DIZ_LOGD(ALGO_BOKEH, "%sbokehDumpDIZBufferInfoParal dump: %p", in, static_cast<void*>(b));
    DIZ_LOGD(ALGO_BOKEH, "%s----------------------------------", in);
    DIZ_LOGD(ALGO_BOKEH, "%sformat          :%d", in, static_cast<int>(desc.format));
    DIZ_LOGD(ALGO_BOKEH, "%srole            :%d", in, b->role);
    DIZ_LOGD(ALGO_BOKEH, "%swidth           :%d", in, static_cast<int>(desc.width));
    DIZ_LOGD(ALGO_BOKEH, "%sheight          :%d", in, static_cast<int>(desc.height));
    DIZ_LOGD(ALGO_BOKEH, "%sstride          :%d", in, static_cast<int>(desc.rowStride));
    DIZ_LOGD(ALGO_BOKEH, "%sinputBuffSize   :%d", in, static_cast<int>(desc.allocSize));
}

void bokehDumpDIZMetaInfoParal(void* meta, const char* indent) {
    const char* in = indent != nullptr ? indent : "";
    // Prints the address without reading through it, so a null entry is logged like any other.
    DIZ_LOGD(ALGO_BOKEH, "%sbokehDumpDIZMetaInfoParal dump: %p", in, meta);
    DIZ_LOGD(ALGO_BOKEH, "%s----------------------------------", in);
}

// The monotonic clock does not follow changes of the wall time, so differences between two calls
// are usable as durations. 2 s and 345678 ns give 2000345; the remainder below a microsecond is
// dropped. Widening the seconds before multiplying avoids overflow where time_t is 32 bits.
uint64_t bokehGetCurrentTimeParal() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<uint64_t>(t.tv_sec) * 1000000 + static_cast<uint64_t>(t.tv_nsec) / 1000;
}

}  // namespace android
