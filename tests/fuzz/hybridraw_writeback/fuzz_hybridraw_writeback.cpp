// Hybrid raw's face and object write-back over arbitrary tags: face ROI and multi-object blocks
// of any size (near and at their own sizes) and count, focus rectangles of any count, any input
// size, crop rectangle, rect and platform; both versions' paths and the debug outline drawing;
// the local-HDR fill of both versions over any scene tags (of any value count) and mask size.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "FuzzSupport.h"
#include "hybridraw/HybridRawFaceWriteback.h"
#include "hybridraw/HybridRawLocalHdr.h"
#include "hybridraw/v2/VimoHybridRawV2.h"
#include "hybridraw/v3/VimoHybridRawV3.h"
#include "system/camera_metadata.h"

using namespace android;

namespace {

const char* const kBlockTags[] = {"com.tavro.diz.capture.HalInputFaceROI", "com.tavro.diz.capture.HalInputMultiObjects"};
const char* const kFloatTags[] = {"com.tavro.gyro.data", "com.qti.stats_control.drc_gain",
                                  "com.qti.stats_control.hdr_EV_Zero", "com.tavro.aec.faceLumaRatio"};
// The block loop picks an entry with an index from 0 to 9, so that range must change along with
// this list.
const size_t kSizes[] = {0, 8, 12, 276, 284, 300, 1300, 12072, 12128, 12200};

// Each tag is registered with the element type its values are written in, because setMetadata is
// given a count of elements, not of bytes. Registration has to come before the fill, and the
// lambda runs once per process.
DIZVendorTagMap& tags() {
    static DIZVendorTagMap map = [] {
        for (const char* t : kBlockTags) DIZVendorTags::registerTag(t, TYPE_BYTE);
        for (const char* t : {"com.tavro.af.focus.roi", "com.tavro.face.left", "com.tavro.face.top",
                              "com.tavro.face.width", "com.tavro.face.height", "com.qti.stats_control.hdr_detected",
                              "com.qti.stats_control.aec_face_num"})
            DIZVendorTags::registerTag(t, TYPE_INT32);
        for (const char* t : kFloatTags) DIZVendorTags::registerTag(t, TYPE_FLOAT);
        DIZVendorTagMap m;
        DIZVendorTags::fillVendorTagMap(m);
        return m;
    }();
    return map;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    setPlatform(in.flag() ? 2 : 1);
    AlgoProcessData request;
    request.vendorTagMap = &tags();
    request.frameNum = 1;
    // With a single frame only index 0 is valid; -1 and 1 lie just outside on either side.
    request.metaIndex = in.range(-1, 1);
    request.pParamsHolder = new DIZParamsHolder();
    if (in.flag()) request.pParamsHolder->set<int>("crop_width", in.range(-8, 300));
    if (in.flag()) request.pParamsHolder->set<int>("crop_height", in.range(-8, 300));
    if (in.flag()) {
        void* buffer = nullptr;
        DIZMemTrace::HardwareBuff::allocate(static_cast<uint32_t>(in.range(0, 256)),
                                            static_cast<uint32_t>(in.range(0, 256)), DIZ_FMT_RAW16, &buffer, 0);
        request.dizInputBuff[0].imageBuffer = buffer;
    }
    // When the flag is not drawn, slot 0 stays null and the write-back runs without any metadata.
    if (in.flag()) {
        request.logicMeta[0] = allocate_camera_metadata(8, 64 * 1024);
        for (const char* t : kBlockTags) {
            if (!in.flag()) continue;
            std::vector<uint8_t> block(kSizes[static_cast<size_t>(in.range(0, 9))]);
            // Adding i * 7 keeps the bytes changing even where the input repeats itself.
            for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(in.byte() + i * 7);
            // Bytes 8 to 11 are overwritten with a count from -2 to 14, since random bytes would
            // nearly always give a count far out of range. Blocks of 0 and 8 bytes are too short
            // to hold it and are left as they are.
            if (block.size() >= 12) {
                const int32_t count = in.range(-2, 14);
                std::memcpy(&block[8], &count, 4);
            }
            DIZMetadata::setMetadata(request.logicMeta[0], tags(), t, block.data(), static_cast<int>(block.size()));
        }
        for (const char* t : kFloatTags) {
            if (!in.flag()) continue;
            // The count runs from 0 to 4, so a reader that expects one value also meets an empty
            // tag and a longer one.
            std::vector<float> values(static_cast<size_t>(in.range(0, 4)));
            for (float& v : values) v = in.take<float>();
            DIZMetadata::setMetadata(request.logicMeta[0], tags(), t, values.data(), static_cast<int>(values.size()));
        }
        for (const char* t : {"com.qti.stats_control.hdr_detected", "com.qti.stats_control.aec_face_num"}) {
            if (!in.flag()) continue;
            const int32_t v = in.take<int32_t>();
            DIZMetadata::setMetadata(request.logicMeta[0], tags(), t, &v, 1);
        }
        if (in.flag()) {
            // Counts from 0 to 8 include ones that don't divide into whole rectangles of four
            // values.
            std::vector<int32_t> focus(static_cast<size_t>(in.range(0, 8)));
            for (int32_t& v : focus) v = in.take<int32_t>();
            DIZMetadata::setMetadata(request.logicMeta[0], tags(), "com.tavro.af.focus.roi", focus.data(),
                                     static_cast<int>(focus.size()));
        }
    }
    // The crop rectangle sits in a process-wide record, which is reset at the end of the run.
    for (int32_t& v : hybridraw2::gSensorInfo.cropRect) v = in.range(-300, 300);
    // A staged request: a pooled record whose process record names the test's first frame record.
    static HybridRawMetadata record;
    // A null pointer here means an unstaged request, so the same calls below cover both kinds of
    // request.
    HybridRawGlobalObject* bound = in.flag() ? hybridraw3::bindRecord(&request) : nullptr;
    if (bound != nullptr) {
        HybridRawRequestState& state = hybridraw3::stateOf(bound);
        state.params = std::make_unique<HybridRawProcess_InputParamsV3>();
        std::memset(state.params.get(), 0, sizeof(HybridRawProcess_InputParamsV3));
        // The state now points at a static object it doesn't own. The pointer must be taken out
        // again before the state is cleared.
        state.params->metaDatas[0] = &record;
    }
    const APSRECT rect{in.take<uint32_t>() % 512, in.take<uint32_t>() % 512, in.take<uint32_t>() % 512,
                       in.take<uint32_t>() % 512};

    hybridRawUpdateFaceRoi(&request);
    const int staged = hybridRawUpdateMutliObject(&request, rect);
    if (staged != 0 && staged != -1) std::abort();
    // For an unstaged request the record is still zeroed from the previous run's reset, so the
    // check holds there as well.
    for (const auto& r : record.faceInfo.faceRect)
        if (r[0] < 0 || r[1] < 0 || r[2] < 0 || r[3] < 0) std::abort();  // edges held to the image

    // The outline only ever writes inside its image.
    std::vector<unsigned short> image(64 * 32, 0);
    // The box reaches past each side of the 64 by 32 image. The vector holds exactly that many
    // pixels, so a write beyond the image leaves the allocation and a memory checker can catch it.
    Rect box{in.range(-8, 80), in.range(-8, 40), in.range(-8, 80), in.range(-8, 40)};
    int value = in.take<int32_t>();
    // The 128 is the row length in bytes: 64 pixels of two bytes each.
    drawRect(image.data(), box, 128, 32, in.range(0, 8), &value);

    // The local-HDR fill of either version, with or without its record, over any mask size.
    LocalHDRData* hdr = in.flag() ? new LocalHDRData() : nullptr;
    // The record may be null, in which case the fill has nowhere to put its result and only has to
    // return.
    request.pLocalHDRMeta = hdr;
    DizBufferPlanes mask;
    // The mask size is any pair of 32-bit values, so products of the two can exceed 32 bits.
    mask.width = in.take<uint32_t>();
    mask.height = in.take<uint32_t>();
    if (in.flag()) {
        fillHrLocalHDRDataV3(&request, nullptr, &mask);
    } else {
        fillHrLocalHDRData(&request, nullptr, &mask);
    }
    if (hdr != nullptr) {
        // These must hold for any tags, including none: the fill marks the record valid, sets a
        // depth of 16 and never leaves a negative luma ratio.
        if (hdr->valid != 1 || hdr->linearMaskBitDepth != 16 || hdr->faceLumaRatio < 0.0f) std::abort();
        // The tag can hold any 32-bit integer, yet the result must be exactly 0 or 1, so a tag
        // value of 7 has to come out as one of them.
        if (hdr->hdrDetected != 0.0f && hdr->hdrDetected != 1.0f) std::abort();
    }
    request.pLocalHDRMeta = nullptr;
    delete hdr;

    // The order matters: the static record is detached first, then the state is cleared, and only
    // then does the pooled record go back. Removing the key last keeps the holder from naming a
    // record that another request may get.
    if (bound != nullptr) {
        HybridRawRequestState& state = hybridraw3::stateOf(bound);
        state.params->metaDatas[0] = nullptr;  // the target's own record
        state.clear();
        hybridraw3::pool().cache(bound);
        request.pParamsHolder->removeValue("hybridraw_global_object");
    }
    // Both records survive this call, so they are zeroed to make the next input start from the
    // same state and a failure reproducible from its input alone.
    record = {};
    hybridraw2::gSensorInfo = {};
    delete request.pParamsHolder;
    request.pParamsHolder = nullptr;
    if (request.logicMeta[0] != nullptr) free_camera_metadata(request.logicMeta[0]);
    request.logicMeta[0] = nullptr;
    // The buffer was allocated separately from the request and is released here; the pointer is
    // cleared so that the request holds no dangling address when it goes out of scope.
    if (request.dizInputBuff[0].imageBuffer != nullptr) DIZMemTrace::HardwareBuff::release(request.dizInputBuff[0].imageBuffer);
    request.dizInputBuff[0].imageBuffer = nullptr;
    return 0;
}
