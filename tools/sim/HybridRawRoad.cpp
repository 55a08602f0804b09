#include "HybridRawRoad.h"

#include <json-c/json.h>

#include "DIZHostPasses.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "HostBuffers.h"
#include "dizcommon/AlgoProcessData.h"

namespace sim {

namespace {

android::Quorvel& host() {
    static android::Quorvel q;  // outlives every request of the run
    return q;
}

json_object* rawImage(android::RawImage* raw) {
    if (raw == nullptr) return nullptr;
    json_object* o = raw->hwBuffer != nullptr ? describeHostBuffer(raw->hwBuffer) : json_object_new_object();
    json_object_object_add(o, "kind", json_object_new_int(raw->kind));
    json_object_object_add(o, "raw_width", json_object_new_int(raw->width));
    json_object_object_add(o, "raw_height", json_object_new_int(raw->height));
    json_object_object_add(o, "row_stride", json_object_new_int(raw->stride));
    return o;
}

}  // namespace

json_object* localHdrReport(const android::LocalHDRData* h) {
    if (h == nullptr) return nullptr;
    json_object* o = json_object_new_object();
    json_object_object_add(o, "valid", json_object_new_int(h->valid));
    json_object_object_add(o, "mask", h->hwBuffer72 != nullptr ? describeHostBuffer(h->hwBuffer72) : nullptr);
    json_object_object_add(o, "mask_width", json_object_new_int(h->linearMaskWidth));
    json_object_object_add(o, "mask_height", json_object_new_int(h->linearMaskHeight));
    json_object_object_add(o, "mask_bit_depth", json_object_new_int(h->linearMaskBitDepth));
    json_object* crop = json_object_new_array();
    for (int32_t v : {h->maskcrop.left, h->maskcrop.top, h->maskcrop.right, h->maskcrop.bottom})
        json_object_array_add(crop, json_object_new_int(v));
    json_object_object_add(o, "crop", crop);
    json_object_object_add(o, "orientation", json_object_new_int(h->jpegOrientation));
    json_object_object_add(o, "mirror", json_object_new_int(h->mirror));
    json_object_object_add(o, "drc_gain", json_object_new_double(h->drcGain));
    json_object_object_add(o, "hdr_detected", json_object_new_double(h->hdrDetected));
    json_object_object_add(o, "exposure_time", json_object_new_double(h->exposureTime));
    json_object_object_add(o, "face_num", json_object_new_double(h->faceNum));
    json_object_object_add(o, "ai_scene", json_object_new_int(h->AIID));
    return o;
}

void prepareHybridRaw(int algo, android::AlgoProcessData* r) {
    if (algo != kHybridRawAlgo || r == nullptr) return;
    if (r->pLocalHDRMeta == nullptr) {
        r->pLocalHDRMeta = new android::LocalHDRData();
        DIZMemTrace::nativeMemAdd(
            DIZMemTrace::mapInsert(r->pLocalHDRMeta, sizeof(android::LocalHDRData), __FILE__, __LINE__));
    }
    host().clearCalls();
    r->pAlgoInterface = &host();
}

json_object* hybridRawReport(int algo, android::AlgoProcessData* r) {
    if (algo != kHybridRawAlgo || r == nullptr) return nullptr;
    json_object* o = json_object_new_object();
    json_object_object_add(o, "frame_num", json_object_new_int(r->frameNum));
    json_object_object_add(o, "raw_image", rawImage(r->pOutputRawImage));
    json_object_object_add(o, "local_hdr", localHdrReport(r->pLocalHDRMeta));
    json_object* passes = json_object_new_array();
    for (const android::Quorvel::Call& c : host().calls())
        json_object_array_add(passes, json_object_new_string((c.pass + " " + c.note).c_str()));
    json_object_object_add(o, "host_passes", passes);
    json_object* params = json_object_new_object();
    if (r->pParamsHolder != nullptr) {
        for (const char* k : {"ref_frame_index", "capture_mem_size", "hr_shift_face_num", "hr_shift_face_info",
                              "dng_baseline_exposure", "aigc_flag", "raw_remosaic_done", "ipe_output_buffer_format",
                              "crop_width", "crop_height"}) {
            if (r->pParamsHolder->hasValue(k))
                json_object_object_add(params, k, json_object_new_string(r->pParamsHolder->getValue(k).c_str()));
        }
    }
    json_object_object_add(o, "params", params);
    return o;
}

}  // namespace sim
