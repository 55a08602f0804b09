// The HDR capture values read from a request: the reference frame's metadata (face block, gains,
// lux, scene labels, sensor name, ISO and boost, with any counts and values), the exposure list
// and feature type texts, the metadata index, for both record versions; the low-light and raw HDR
// capture values of the same request.
#include <system/camera_metadata.h>
#include <system/camera_metadata_tags.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "FuzzSupport.h"
#include "dizcommon/AlgoProcessData.h"
#include "hdr/VimoHdrMeta.h"
#include "llhdr/LlhdrMeta.h"
#include "rawhdr/VimoRawHdrParams.h"

using namespace android;

namespace {

struct Tag {
    const char* name;
    int type;
};
// The vendor tags the readers look up, with their types.
constexpr Tag kTags[] = {
    {"com.qti.stats_control.aec_3hdr_ratio", TYPE_FLOAT}, {"com.tavro.aec.roiAdjustRatio", TYPE_FLOAT},
    {"com.qti.stats_control.aec_long_gain", TYPE_FLOAT},  {"com.tavro.rawhdr.isp.luxindex", TYPE_FLOAT},
    {"com.tavro.aec.faceLumaRatio", TYPE_FLOAT},          {"com.qti.stats_control.aec_short_gain", TYPE_FLOAT},
    {"com.qti.stats_control.drc_gain", TYPE_FLOAT},       {"com.qti.stats_control.dark_boost_gain", TYPE_FLOAT},
    {"com.tavro.control.bv", TYPE_INT32},                 {"com.tavro.control.algo.target", TYPE_INT32},
    {"com.tavro.control.bt.y", TYPE_INT32},               {"com.tavro.control.dr.oeratio", TYPE_INT32},
    {"com.mediatek.3afeature.aishutExistMotion", TYPE_INT32}, {"com.tavro.control.dr.b2d", TYPE_INT32},
    {"com.tavro.control.dr.oeltm", TYPE_INT32},           {"com.tavro.sceneClassifyLabelID", TYPE_INT32},
    {"com.tavro.sceneClassifyConfidenceLevel", TYPE_FLOAT}, {"com.tavro.InputMetadataOpticalZoomDIZ", TYPE_INT32},
    {"com.tavro.SensorName", TYPE_BYTE},
};
constexpr size_t kFaceBlock = 12072;

DIZVendorTagMap& vendorMap() {
    static DIZVendorTagMap map;
    return map;
}

void add(camera_metadata* meta, uint32_t tag, const std::vector<uint8_t>& bytes, size_t count) {
    if (tag != 0 && count > 0) add_camera_metadata_entry(meta, tag, bytes.data(), count);
}

// The face block: its full size with words set from the input, or a short block.
std::vector<uint8_t> faceBlock(fuzz::Input& in) {
    if (!in.flag()) {
        std::vector<uint8_t> b(in.byte());
        for (uint8_t& v : b) v = in.byte();
        return b;
    }
    std::vector<uint8_t> b(kFaceBlock, 0);
    const int pokes = in.byte() % 24;
    for (int k = 0; k < pokes; ++k) {
        const size_t word = in.take<uint16_t>() % (kFaceBlock / 4);
        const uint32_t value = in.take<uint32_t>();
        std::memcpy(&b[word * 4], &value, 4);
    }
    return b;
}

camera_metadata* frameMeta(fuzz::Input& in) {
    camera_metadata* meta = allocate_camera_metadata(32, 32 * 1024);
    if (in.flag()) {
        const std::vector<uint8_t> face = faceBlock(in);
        add(meta, DIZVendorTags::registerTag("com.tavro.PlatformFaceROIInfoDIZ", TYPE_BYTE), face, face.size());
    }
    for (const Tag& t : kTags) {
        // 0: absent; a text of bytes runs past the record's 128 characters.
        const size_t count = t.type == TYPE_BYTE ? in.byte() % 160 : in.byte() % 5;
        const size_t size = t.type == TYPE_BYTE ? 1 : 4;
        std::vector<uint8_t> bytes(count * size + 1);
        for (size_t i = 0; i < count * size; ++i) bytes[i] = in.byte();
        add(meta, DIZVendorTags::registerTag(t.name, t.type), bytes, count);
    }
    for (uint32_t tag : {ANDROID_SENSOR_SENSITIVITY, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST}) {
        if (!in.flag()) continue;
        const int32_t v = in.take<int32_t>();
        add_camera_metadata_entry(meta, tag, &v, 1);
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
    pd->frameNum = in.range(1, 23);
    pd->metaIndex = in.range(-2, 25);
    pd->logicCameraId = in.take<int32_t>();
    pd->pParamsHolder = new DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(pd->pParamsHolder, sizeof(DIZParamsHolder), "fuzz", __LINE__));
    const int width = in.range(0, 10000), height = in.range(0, 10000);
    pd->pParamsHolder->setValue("input_ev_list:", in.text(96));
    pd->pParamsHolder->setValue("capture_feature_type", in.flag() ? "30" : in.text(8));
    const int slot = pd->metaIndex >= 0 && pd->metaIndex < AlgoProcessData::kMaxBuffers ? pd->metaIndex : 0;
    pd->logicMeta[slot] = frameMeta(in);
    DIZVendorTags::fillVendorTagMap(vendorMap());
    pd->vendorTagMap = &vendorMap();
    DIZJsonParser::clearJsonValues();
    if (in.flag()) DIZJsonParser::setJsonInts("ENABLE_HDR_2IPE", {in.take<int32_t>()});

    hdr_param_t v1;
    v1.width = width;
    v1.height = height;
    getHDRAlgoMetaDataV1(&v1, pd.get());
    hdr_param_v2_t v2;
    v2.width = width;
    v2.height = height;
    getHDRAlgoMetaDataV2(&v2, pd.get());
    for (int faces : {v1.faceNum, v2.faceNum})
        if (faces < 0 || faces > 10) std::abort();
    if (strnlen(v1.sensorName, sizeof v1.sensorName) >= sizeof v1.sensorName) std::abort();
    if (std::strcmp(v1.sensorName, v2.sensorName) != 0 || v1.iso != v2.iso) std::abort();
    // The low-light and raw HDR readers of the same request (the first frame's metadata, and
    // each frame's for raw HDR), with the colour values raw HDR reads.
    if (in.flag() && pd->logicMeta[0] == nullptr) pd->logicMeta[0] = DIZMetadata::copyMetadata(pd->logicMeta[slot]);
    llhdr_param_t ll;
    ll.width = width;
    ll.height = height;
    getLLHDRAlgoMetaDataV2(&ll, pd.get());
    if (ll.face_data.num_faces < 0 || ll.face_data.num_faces > kLlhdrMaxFaces) std::abort();
    if (strnlen(ll.sensorName, sizeof ll.sensorName) >= sizeof ll.sensorName) std::abort();
    DizBufferDesc desc;
    desc.width = static_cast<uint32_t>(width);
    desc.height = static_cast<uint32_t>(height);
    rawhdr_param_t raw;
    getRawHDRAlgoMetaData(&raw, pd.get(), desc);
    if (raw.face_num < 0 || raw.face_num > kRawHdrMaxFaces || raw.ccmCount > kRawHdrCcmEntries) std::abort();
    if (strnlen(raw.sensorName, sizeof raw.sensorName) >= sizeof raw.sensorName) std::abort();
    VDBayerHDRParameters_s engine{};
    getrawhdrVDParam(engine, width, height, pd->logicCameraId);
    if (engine.face_cnt < 0 || engine.face_cnt > kRawHdrMaxFaces) std::abort();
    if (slot >= pd->frameNum) pd->releaseInputBuffer(slot);  // the request frees its frames' slots only
    return 0;
}
