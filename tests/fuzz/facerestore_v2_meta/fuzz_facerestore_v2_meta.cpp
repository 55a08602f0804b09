// Face restore's readers of frame metadata, each tag of any size: the platform face record and
// its HAL twin, the optical-zoom records of both platforms, the shift list and the motion map,
// for the pre-process faces, the capture call's face list and the candid-photo record; and the
// library's version text. Faces stay within the list, mapped preview faces inside the image, the
// motion map inside its block.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "FuzzSupport.h"
#include "dizcommon/DIZFaceRecords.h"
#include "facerestore/v2/VimoFaceRestoreV2.h"
#include "system/camera_metadata.h"

namespace {

constexpr const char* kTags[] = {"com.tavro.PlatformFaceROIInfoDIZ",        "com.tavro.diz.capture.HalInputFaceROI",
                                 "com.tavro.InputMetadataOpticalZoomDIZ",   "com.tavro.diz.optical.zoom.param",
                                 "com.tavro.snapshot.outputshift.list",     "com.tavro.snapshot.outputshift",
                                 "com.tavro.diz.sat.snapshot.frameDimension", "com.tavro.motionmap.info",
                                 "com.tavro.display.eis.shift"};
// Derived from the table, so the lengths array and the loop that adds the tags follow when a name
// is added.
constexpr size_t kTagCount = sizeof(kTags) / sizeof(kTags[0]);

android::DIZVendorTagMap& tagMap() {
    static android::DIZVendorTagMap map = [] {
        for (const char* t : kTags) android::DIZVendorTags::registerTag(t, TYPE_BYTE);
        // This tag is an int32 and stays out of kTags, because it is written once with a single
        // value rather than with a random length.
        android::DIZVendorTags::registerTag("com.qti.stats_control.motion_detected", TYPE_INT32);
        android::DIZVendorTagMap m;
        android::DIZVendorTags::fillVendorTagMap(m);
        return m;
    }();
    return map;
}

// mapped: the rectangles were mapped into the image (not passed on as the host gave them).
void checkFaces(const android::facerestorev2::sFaceRestoreProcessFaceInfo& info, int maxFaces, bool mapped) {
    // The count limit holds for unmapped faces as well; only the box check below depends on
    // mapped.
    if (info.faceNum < 0 || info.faceNum > maxFaces) std::abort();
    for (int i = 0; mapped && i < info.faceNum; ++i) {
        // Capture faces carry the detector's own boxes; preview faces are mapped and clamped here.
        if (info.faces[i].keypointNum != 0) continue;
        const int32_t* r = info.faces[i].roi;
        // Only the first two roi values are tested, and the limits are inclusive: with an image
        // width of 4000, a first value of 4000 passes and 4001 aborts.
        if (r[0] < 0 || r[1] < 0 || r[0] > info.imageWidth || r[1] > info.imageHeight) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace android;
    namespace fr = android::facerestorev2;
    fuzz::Input in(data, size);
    const uint8_t flags = in.byte();
    uint16_t lengths[kTagCount];
    // Lengths run from 0 to 16383, and 0 leaves the tag out altogether.
    for (uint16_t& l : lengths) l = static_cast<uint16_t>(in.take<uint16_t>() % 16384);
    const int motion = in.range(-1, 5);
    const int frames = in.range(1, 3);
    // The base index goes from -2 to 20 while at most three frames are filled, so it often points
    // outside them.
    const int base = in.range(-2, 20);
    const std::string version = in.text(24);
    const std::string payload = in.rest();

    // The platform setting outlives a run, so it is set every time and does not depend on the
    // previous input.
    setPlatform((flags & 1) != 0 ? 2 : 1);
    size_t total = 256;
    for (uint16_t l : lengths) total += l;
    // Ten entries at most are added, nine from the table and the motion value. The 256 spare bytes
    // cover alignment padding.
    camera_metadata_t* meta = allocate_camera_metadata(16, total);
    for (size_t t = 0; t < kTagCount; ++t) {
        if (lengths[t] == 0) continue;
        const std::vector<uint8_t> bytes = fuzz::cyclic(payload, lengths[t]);
        DIZMetadata::setMetadata(meta, tagMap(), kTags[t], bytes.data(), static_cast<int>(bytes.size()));
    }
    DIZMetadata::setMetadata(meta, tagMap(), "com.qti.stats_control.motion_detected", &motion, 1);

    auto request = std::make_unique<AlgoProcessData>();
    request->pParamsHolder = new DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(DIZParamsHolder)));
    request->vendorTagMap = &tagMap();
    request->cameraId = (flags & 2) != 0 ? 1 : 0;
    request->capMode = static_cast<DIZCapMode>(1);
    request->baseFrameIndex = base;
    request->pParamsHolder->set<int>("ref_frame_index", base);
    request->pParamsHolder->set<int>("hybridraw_adjuct_crop", (flags & 4) != 0 ? 1 : 0);
    // All frame slots share one block, so it must be freed once, by this function, and never
    // through the request.
    for (int i = 0; i < frames; ++i) request->logicMeta[i] = meta;
    void* frame = nullptr;
    if ((flags & 8) != 0) DIZMemTrace::HardwareBuff::allocate(32, 24, DIZ_FMT_NV21, &frame, 0x20003, "fuzz", __FILE__, __LINE__);
    request->dizInputBuff[0].imageBuffer = frame;
    DIZJsonParser::setJsonInts("com.tavro.diz.params.facerestore.candid.photo.enable", {1, 1});

    // Pre-process faces on the request's bound object.
    fr::faceRestoreV2Bind(request.get(), "gObj");
    request->frameNum = frames;
    fr::sFaceRestoreProcessFaceInfo pre{};
    fr::getFaceInfoForPreprocess(request.get(), pre);
    // The boxes go unchecked only for camera 0 with hybridraw_adjuct_crop set. Flags 4 skip the
    // check, while flags 6 select camera 1 and keep it.
    checkFaces(pre, fr::kPreviewFaces, request->cameraId != 0 || (flags & 4) == 0);

    // The capture call's face list and conditions.
    auto* block = static_cast<SnapFaceInfo*>(::operator new(sizeof(SnapFaceInfo)));
    const std::vector<uint8_t> faces = fuzz::cyclic(payload, sizeof(SnapFaceInfo));
    std::memcpy(block, faces.data(), sizeof(SnapFaceInfo));
    // The top four flag bits give -3 to 12 faces, so negative counts are tried; flags 0x50 give 2.
    block->snapFaceFFdData.faceNum = static_cast<int32_t>(flags >> 4) - 3;
    // The copied payload would leave arbitrary addresses in these pointer members, so they are
    // cleared before any reader sees the block.
    block->skinMaskData = nullptr;
    std::memset(block->frameBlocks, 0, sizeof(block->frameBlocks));
    block->groupSnapFaceFFdData = nullptr;
    block->groupSnapFaceAttrData = nullptr;
    request->pSnapFaceInfo = block;
    fr::sFaceRestoreProcessFaceInfo list{};
    fr::sFaceRestoreInputParam param{};
    // The list lives on this stack frame and stays valid until after the release call below.
    param.faceInfo = &list;
    Image image0;
    image0.imageWidth = 4000;
    image0.imageHeight = 3000;
    if (fr::faceRestorePrepareInputParam(request.get(), param, image0) == 0) {
        checkFaces(list, 20, true);
        // A successful call has to supply the candid-photo record, since it is read without a null
        // test. Its motion map may be absent, but one that is present needs a positive width and
        // height.
        const fr::sFaceRestoreCandidPhotoParam& c = *param.candidPhotoParam;
        if (c.motionMap != nullptr && (c.motionMapWidth <= 0 || c.motionMapHeight <= 0)) std::abort();
    }
    // The release runs after a failed prepare too, so it has to cope with a partly filled param.
    fr::faceRestoreReleaseInputParam(param);
    request->pSnapFaceInfo = nullptr;
    ::operator delete(block);

    const int32_t v = fr::convertVersionToInt(version.c_str());
    if (v < 0) std::abort();

    // The shared block and the frame buffer are detached, and the frame count set to 0, before the
    // request is destroyed, so that it does not release what this function frees itself.
    for (int i = 0; i < frames; ++i) request->logicMeta[i] = nullptr;
    request->dizInputBuff[0].imageBuffer = nullptr;
    request->frameNum = 0;
    if (frame != nullptr) DIZMemTrace::HardwareBuff::release(frame, __FILE__, __LINE__);
    // An explicit reset destroys the request while the metadata block still exists; left to the
    // end of the function, that would happen after the block is freed.
    request.reset();
    free_camera_metadata(meta);
    return 0;
}
