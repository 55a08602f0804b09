// The first super night generation's readers: each frame's metadata (snapshot size, sensor name,
// face block, gains, sensitivity, boost, exposure, lux tags, with any counts and values), the
// sensor's tuning, the scene and EV parameters and the frame count, through prepareParaInfo and
// prepareInputInfo with an engine that checks what it is handed; then the face reader alone with
// a cap of the input.
#include <system/camera_metadata.h>
#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "DIZAlgoBaseParams.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "FuzzSupport.h"
#include "dizcommon/AlgoProcessData.h"
#include "supernight/SuperNightFrames.h"
#include "supernight/v1/VimoSuperNightV1.h"

using namespace android;

namespace {

struct Tag {
    const char* name;
    int type;
};
// The types here are bytes or four-byte values, and frameMeta sizes its data on that basis. A tag
// with eight-byte elements would need that calculation changed.
constexpr Tag kTags[] = {
    {"com.tavro.ainight.snapshot.size", TYPE_INT32},     {"com.tavro.SensorName", TYPE_BYTE},
    {"com.tavro.rawhdr.sensor.gain", TYPE_FLOAT},         {"com.tavro.rawhdr.isp.digital.gain", TYPE_FLOAT},
    {"com.tavro.rawhdr.isp.luxindex", TYPE_FLOAT},        {"com.qti.chi.statsaec.AecLux", TYPE_FLOAT},
};
constexpr size_t kFaceBlock = 12072;
// Counts addOne calls and gives the index expected next. It is reset before the frames are
// prepared and compared with the frame limit afterwards.
int gFrames = 0;

DIZVendorTagMap& vendorMap() {
    static DIZVendorTagMap map;
    return map;
}

// Stands in for the engine. The handle is tested only for being set, since the caller passes the
// address of a plain int, and the frame index must equal the number of earlier calls.
long addOne(void* handle, void* raw, SNImageInfo* image, void*) {
    if (handle == nullptr || raw == nullptr || image == nullptr) std::abort();
    if (image->i32FrameIndex != gFrames++ || image->i32FrameIndex >= snv1::kMaxEngineFrames) std::abort();
    return 0;
}

// Adds at most 11 entries: the face block, the six listed tags, the gains, two integers and the
// exposure time. That fits the 32 reserved, but more tags must keep within both the entry and the
// data capacity.
camera_metadata* frameMeta(fuzz::Input& in) {
    camera_metadata* meta = allocate_camera_metadata(32, 32 * 1024);
    if (in.flag()) {
        // Either the full block or 0 to 255 bytes, so the reader also meets entries cut short. The
        // bytes start at zero and at most 15 words are overwritten, which keeps most of the block
        // plain.
        std::vector<uint8_t> b(in.flag() ? kFaceBlock : in.byte(), 0);
        const int pokes = in.byte() % 16;
        // The size test also keeps the modulo below from dividing by zero when the block has no
        // whole word.
        for (int k = 0; k < pokes && b.size() >= 4; ++k) {
            // Stays on whole words inside the block: 12072 bytes give 3018 words, so the last
            // index is 3017 and its write ends at byte 12071.
            const size_t word = in.take<uint16_t>() % (b.size() / 4);
            const uint32_t value = in.take<uint32_t>();
            std::memcpy(&b[word * 4], &value, 4);
        }
        if (!b.empty())
            add_camera_metadata_entry(meta, DIZVendorTags::registerTag("com.tavro.PlatformFaceROIInfoDIZ", TYPE_BYTE),
                                      b.data(), b.size());
    }
    for (const Tag& t : kTags) {
        const size_t count = t.type == TYPE_BYTE ? in.byte() % 160 : in.byte() % 4;
        // The spare byte keeps the vector non-empty when count is 0. Three INT32 values give 13
        // bytes, of which the loop fills the first 12.
        std::vector<uint8_t> bytes(count * (t.type == TYPE_BYTE ? 1 : 4) + 1);
        for (size_t i = 0; i + 1 < bytes.size(); ++i) bytes[i] = in.byte();
        if (count > 0) add_camera_metadata_entry(meta, DIZVendorTags::registerTag(t.name, t.type), bytes.data(), count);
    }
    if (in.flag()) {
        // Android defines four gains, so 0 to 5 covers a missing, a short, an exact and an
        // overlong entry.
        std::vector<float> gains(in.byte() % 6);
        for (float& g : gains) g = in.take<float>();
        if (!gains.empty()) add_camera_metadata_entry(meta, ANDROID_COLOR_CORRECTION_GAINS, gains.data(), gains.size());
    }
    for (uint32_t tag : {ANDROID_SENSOR_SENSITIVITY, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST}) {
        if (!in.flag()) continue;
        const int32_t v = in.take<int32_t>();
        add_camera_metadata_entry(meta, tag, &v, 1);
    }
    if (in.flag()) {
        const int64_t v = in.take<int64_t>();
        add_camera_metadata_entry(meta, ANDROID_SENSOR_EXPOSURE_TIME, &v, 1);
    }
    camera_metadata* copy = DIZMetadata::copyMetadata(meta);  // the request's slot owns it
    free_camera_metadata(meta);
    return copy;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    auto pd = std::make_unique<AlgoProcessData>();
    pd->frameNum = in.range(-2, 40);
    pd->pParamsHolder = new DIZParamsHolder();
    // The holder comes from a plain new, so its allocation is entered in the memory trace by hand.
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(pd->pParamsHolder, sizeof(DIZParamsHolder), "fuzz", __LINE__));
    pd->pParamsHolder->setValue("input_ev_list:", in.text(96));
    pd->pParamsHolder->setValue("super_night_scene", in.text(4));
    // Built by the first input and shared by the later ones. It has no entries, so lookups in it
    // find nothing, which differs from the null pointer used when the flag is off.
    static camera_metadata* staticMeta = [] {
        camera_metadata* empty = allocate_camera_metadata(1, 16);
        camera_metadata* copy = DIZMetadata::copyMetadata(empty);
        free_camera_metadata(empty);
        return copy;
    }();
    pd->staticMetadata = in.flag() ? staticMeta : nullptr;
    // A count of -2 becomes 0 and one above the slot array becomes kMaxBuffers, while the request
    // keeps the raw number for the readers to deal with.
    const int frames = std::min(std::max(pd->frameNum, 0), AlgoProcessData::kMaxBuffers);
    const int described = in.range(0, frames);
    for (int i = 0; i < described; ++i) pd->logicMeta[i] = frameMeta(in);
    DIZVendorTags::fillVendorTagMap(vendorMap());
    pd->vendorTagMap = &vendorMap();
    DIZJsonParser::clearJsonValues();
    for (const char* key : {"NIGHT_SCENE_CAMERA_MODE", "NIGHT_SCENE_SENSOR_BAYER_PATTERN", "SENSOR_PHYSICAL_ID"})
        if (in.flag()) DIZJsonParser::setJsonInts(key, {in.take<int32_t>()});

    snv1::State& s = snv1::state();
    snv1::prepareParaInfo(pd.get());
    if (s.faceInfo.i32FaceNum < 0 || s.faceInfo.i32FaceNum > snv1::kMaxFaces) std::abort();
    // The count and the array must agree: faces without an array would be read through null, and
    // an array without faces would go unnoticed.
    if ((s.faceInfo.i32FaceNum > 0) != (s.faceInfo.pFaceRects != nullptr)) std::abort();
    snv1::SuperNightLib lib{};
    lib.ARC_SN_AddOneInputInfo = addOne;
    // The state outlives this input while lib and handle are locals, so the old library pointer is
    // put back and the handle cleared once the frames are prepared.
    snv1::SuperNightLib* saved = s.lib;
    s.lib = &lib;
    int handle = 0;
    s.hHandle = &handle;
    gFrames = 0;
    std::vector<DizBufferPlanes> locked(static_cast<size_t>(frames));
    if (snv1::prepareInputInfo(pd.get(), locked) != 0) std::abort();
    // Fewer calls than frames are accepted, but no more than the request's clamped count or the
    // engine's limit.
    if (gFrames > std::min(frames, snv1::kMaxEngineFrames)) std::abort();
    s.lib = saved;
    s.hHandle = nullptr;
    snv1::releaseFaces();

    // The face reader on its own, for any cap and any count the record declares.
    PlatformFaceROIInfo record{};
    // The rest of the record is zero, so the declared count can run to billions while the slots
    // stay few.
    record.faceNum = in.take<uint32_t>();
    const int cap = in.range(-2, 40);
    SNFaceInfo faces{};
    supernight::readFaceRects(&record, 64, 48, cap, &faces);
    // The cap, the slot count and zero all bound the result. A cap of -2 counts as 0, so no faces
    // and a null array are expected; a cap of 5 with a huge declared count allows at most 5.
    if (faces.i32FaceNum < 0 || faces.i32FaceNum > std::max(cap, 0) ||
        faces.i32FaceNum > PlatformFaceROIInfo::kFaceSlots || (faces.i32FaceNum > 0) != (faces.pFaceRects != nullptr))
        std::abort();
    supernight::releaseFaceRects(&faces);
    return 0;
}
