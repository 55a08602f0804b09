// The mask's crop derivation from the request's metadata and the local-HDR record's ISP crop:
// whatever the tags and the record hold, the crop stays inside the mask.
#include <system/camera_metadata.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "FuzzSupport.h"
#include "maskrefine/VimoMaskRefine.h"

namespace {
// Filled once at start-up and then shared by all runs: each request points at it, and the tag
// writes below look names up in it.
android::DIZVendorTagMap gTags;
constexpr const char* kTags[] = {
    "com.tavro.isAIDLsnapshot",          "com.tavro.offline.buffer.infos",        "com.tavro.ainight.snapshot.size",
    "com.qti.cropregions.crop_regions",  "com.tavro.snapshot.outputshift",        "com.tavro.InputMetadataOpticalZoomDIZ",
    "org.quic.camera2.ref.cropsize.RefCropSize", "com.tavro.tzx.CropInfo",
};
}  // namespace

// Registration comes before the fill, so that the map is built with the names in kTags already
// known.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    for (const char* t : kTags) android::DIZVendorTags::registerTag(t, TYPE_INT32);
    android::DIZVendorTags::fillVendorTagMap(gTags);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    android::setPlatform(in.range(0, 2));
    auto r = std::make_unique<android::AlgoProcessData>();
    r->capMode = static_cast<android::DIZCapMode>(in.range(0, 35));
    r->cameraId = in.range(0, 1);
    r->vendorTagMap = &gTags;
    r->pParamsHolder = new android::DIZParamsHolder();
    // The holder and the record below come from plain new, so each is entered in the memory trace
    // by hand with its own size.
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(r->pParamsHolder, sizeof(android::DIZParamsHolder)));
    r->pParamsHolder->set<int>("crop_width", in.range(-4, 64));
    r->pParamsHolder->set<int>("crop_height", in.range(-4, 64));
    r->pParamsHolder->set<int>("ipe_input_width", in.range(0, 64));
    r->pParamsHolder->set<int>("qpan_qswatermark_height", in.range(-8, 32));
    r->pParamsHolder->set<int>("output_width", in.range(0, 64));
    r->pParamsHolder->set<int>("output_height", in.range(0, 64));
    auto* h = new android::LocalHDRData();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(h, sizeof(android::LocalHDRData)));
    r->pLocalHDRMeta = h;
    // This 16 by 8 size must agree with the buffer allocated below and with the limits in the
    // final check; change them together.
    h->linearMaskWidth = 16;
    h->linearMaskHeight = 8;
    h->linearMaskBitDepth = 16;
    h->rotation = 90 * in.range(0, 3);
    h->skipRotate = in.range(0, 1);
    // Signed 16-bit values give crops that are negative, reversed or far outside the 16 by 8 mask.
    h->ispCropLeft = in.take<int16_t>(), h->ispCropTop = in.take<int16_t>();
    h->ispCropRight = in.take<int16_t>(), h->ispCropBottom = in.take<int16_t>();
    camera_metadata* m = allocate_camera_metadata(16, 4096);
    // The request holds a copy, so the source block can be freed at once.
    r->logicMeta[0] = android::DIZMetadata::copyMetadata(m);
    free_camera_metadata(m);
    // Only logicMeta[0] is filled, hence a count of one.
    r->frameNum = 1;
    // A tag stays absent when its flag is clear or its drawn length is 0, so missing tags and
    // arrays of unexpected length both reach the derivation.
    for (const char* t : kTags) {
        if (!in.flag()) continue;
        std::vector<int32_t> v(size_t(in.range(0, 17)));
        for (int32_t& x : v) x = in.take<int16_t>();
        if (!v.empty()) android::DIZMetadata::setMetadata(r->logicMeta[0], gTags, t, v.data(), int(v.size()));
    }
    void* mask = nullptr;
    DIZMemTrace::HardwareBuff::allocate(16, 8, DIZ_FMT_Y16, &mask, 0x20003);
    h->linearMaskBuffer = mask;
    DizBufferPlanes planes;
    camDizBufferLockPlanes(mask, planes, 0x33, -1);
    android::MaskInfo info;
    // The rectangle is checked only when the call returns 0. Right and bottom are limits that may
    // equal the mask size: right = 16 passes, 17 aborts. An empty crop with left equal to right
    // passes too.
    if (android::getMaskBasicParams(r.get(), &info, &planes) == 0 &&
        (info.left < 0 || info.top < 0 || info.left > info.right || info.top > info.bottom || info.right > 16 ||
         info.bottom > 8))
        std::abort();
    camDizBufferUnlock(mask, 0);
    // The platform outlives the run, so it is put back to 1.
    android::setPlatform(1);
    return 0;
}
