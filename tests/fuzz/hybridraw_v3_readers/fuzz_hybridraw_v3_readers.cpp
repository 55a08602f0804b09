// The staged hybrid raw's readers of host data: its configuration keys with any count, the
// request texts of the pre-process (reference frame, EV list, feature, bracket and AIS values,
// the host's PSL-frame list) over up to 24 frames, the hand-off tables' sizes, small or past
// 32 bits, and the request's segmentation masks of any geometry, some or all missing.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "FuzzSupport.h"
#include "hybridraw/v3/HybridRawV3Bokeh.h"
#include "hybridraw/v3/VimoHybridRawV3.h"
#include "dizcommon/DIZAttachedRecords.h"
#include "system/camera_metadata.h"

using namespace android;

namespace {

const char* const kTexts[] = {"ref_frame_index", "input_ev_list:", "capture_feature_type", "decision_bracket_mode",
                              "ais_state", "host_psl_frames", "job_level", "zoom_display_ratio",
                              "previewdecision_sensor_mode", "livephoto_enable", "is_ref_frame_align_failed"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    DIZJsonParser::clearJsonValues();
    std::vector<int32_t> vrms(static_cast<size_t>(in.range(0, 3)));
    for (int32_t& v : vrms) v = in.take<int32_t>();
    if (!vrms.empty()) DIZJsonParser::setJsonInts("com.tavro.diz.inner.hybridraw.vrms.params", vrms);

    // An object without a library: its library calls answer without a handle.
    hybridraw3::gHybridRawObj = new VimoHybridRaw3();
    hybridraw3::gHybridRawObj->durTuneloTimeout = 777;
    hybridrawParseConfigV3(nullptr);
    if (vrms.size() == 1 && hybridraw3::gHybridRawObj->durTuneloTimeout != 777) std::abort();

    AlgoProcessData request;
    request.capMode = static_cast<DIZCapMode>(in.range(-2, 40));
    request.frameNum = in.range(-2, 30);
    request.pParamsHolder = new DIZParamsHolder();
    for (const char* key : kTexts) {
        if (in.flag()) request.pParamsHolder->setValue(key, in.text(64));
    }
    const int frames = std::max(0, std::min(request.frameNum, AlgoProcessData::kMaxBuffers));
    for (int i = 0; i < frames; ++i) request.logicMeta[i] = allocate_camera_metadata(4, 64);
    hybridRawPreProcessV3(&request);
    if (hybridraw3::gHybridRawObj->isPreprocess) std::abort();  // no library took it
    const int mode = hybridrawGetSensorModePre(&request, 0, in.range(40, 80));
    if (mode < 1 || mode > 3) std::abort();
    int lag[20];
    for (int& v : lag) v = -1;
    hybridRawGetPreprocessShutterLag(&request, lag, 20);
    for (int i = 0; i < 20; ++i) {
        const bool inBurst = i < std::min(frames, 20);
        if (inBurst ? (lag[i] != 1 && lag[i] != 2) : lag[i] != -1) std::abort();
    }
    negEv24Enabled(&request);

    // Table sizes: small, or with a product past 32 bits (refused, nothing allocated).
    const bool huge = in.flag();
    const int w = huge ? in.range(70000, 100000) : in.range(-4, 300);
    const int h = huge ? in.range(70000, 100000) : in.range(-4, 300);
    const int bytes = in.range(0, 8);
    RemapTableInfo table{};
    const int status = mallocRemapTable(&table, w, h, bytes);
    const int64_t want = static_cast<int64_t>(w) * h * bytes;
    if (status == 0 && (table.table == nullptr || table.bufferSize != want)) std::abort();
    if (status != 0 && table.table != nullptr) std::abort();
    DIZMemTrace::Native::free(table.table);

    // Segmentation: the masks' geometry is copied as it is; nothing happens at the first missing
    // piece.
    SegResultInfo seg;
    std::vector<uint8_t> maskBytes(16);
    SegMask* masks[3] = {&seg.portraitSeg, &seg.hairSeg, &seg.petSeg};
    for (SegMask* m : masks) {
        *m = SegMask{in.flag() ? maskBytes.data() : nullptr, 0, in.take<uint32_t>(), in.take<uint32_t>(),
                     in.take<uint32_t>(), in.take<uint32_t>()};
    }
    seg.bokehSeg[0].doCrop = in.take<int32_t>();
    const bool withSeg = in.flag();
    request.pSegResult = withSeg ? &seg : nullptr;
    HybridRawProcess_InputParamsV3 record{};
    ::Image images[3]{};
    void** slots[3] = {&record.portraitSeg, &record.hairSeg, &record.petSeg};
    bool allSlots = true;
    for (int k = 0; k < 3; ++k) {
        const bool present = in.flag();
        allSlots = allSlots && present;
        *slots[k] = present ? &images[k] : nullptr;
    }
    hybridRawGetSegResult(&request, record, 0);
    const bool filled = withSeg && allSlots;
    if (record.doCrop != (filled ? seg.bokehSeg[0].doCrop : 0)) std::abort();
    for (int k = 0; k < 3 && filled; ++k) {
        const ::Image& im = images[k];
        if (im.planes[0].data != masks[k]->data || uint32_t(im.imageWidth) != masks[k]->width ||
            uint32_t(im.planes[0].height) != masks[k]->height || uint32_t(im.planes[0].stride) != masks[k]->stride ||
            uint32_t(im.planes[0].scanline) != masks[k]->scanline)
            std::abort();
    }
    request.pSegResult = nullptr;

    for (int i = 0; i < frames; ++i) {
        free_camera_metadata(request.logicMeta[i]);
        request.logicMeta[i] = nullptr;
    }
    delete request.pParamsHolder;
    request.pParamsHolder = nullptr;
    delete hybridraw3::gHybridRawObj;
    hybridraw3::gHybridRawObj = nullptr;
    return 0;
}
