// Quad raw super resolution's record gathering: a lens shading map of any length, colour gains,
// black levels, a gamma and a colour matrix of any count, the Bayer pattern and a face record of
// any size. The shading tables hold at most 1024 points a channel, at most ten faces are taken,
// and the gamma and matrix come from complete values only.
#include <system/camera_metadata.h>
#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZAlgoBaseParams.h"
#include "DIZBufferAccess.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "FuzzSupport.h"
#include "dizcommon/AlgoProcessData.h"
#include "rawsr/VimoRawSR.h"

namespace {
constexpr const char* kFaceTag = "com.tavro.PlatformFaceROIInfoDIZ";
// One frame buffer serves every input: it is allocated at start-up, lent to each request and taken
// back before that request is destroyed.
void* gFrame = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    // Tags are registered before the first input because each run fills its own tag map from the
    // registered ones.
    android::DIZVendorTags::registerTag(kFaceTag, TYPE_BYTE);
    android::DIZVendorTags::registerTag("com.tavro.SensorName", TYPE_BYTE);
    DIZMemTrace::HardwareBuff::allocate(64, 48, DIZ_FMT_RAW16, &gFrame, 0x20003);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const uint8_t flags = in.byte();
    const int pattern = in.range(0, 9);
    const size_t shadingCount = size_t(in.range(0, 6000));
    const size_t gammaCount = size_t(in.range(0, 300));
    const size_t ccmCount = size_t(in.range(0, 12));
    // The upper limit is 16 bytes past the record, so absent, cut, exact and overlong face tags
    // all occur.
    const size_t faceBytes = size_t(in.range(0, int(sizeof(PlatformFaceROIInfo)) + 16));
    PlatformFaceROIInfo face;
    std::memset(&face, 0, sizeof face);
    face.faceNum = in.take<uint32_t>();
    face.fdDimensionW = in.take<int32_t>();
    face.fdDimensionH = in.take<int32_t>();
    // Braced initialisers are evaluated left to right, so the four values are taken from the input
    // in field order; the last, empty braces zero the rest.
    for (auto& f : face.faces) f = {in.take<uint32_t>(), in.take<uint32_t>(), in.take<uint32_t>(), in.take<uint32_t>(), {}};
    std::vector<float> shading(shadingCount);
    for (float& v : shading) v = in.take<float>();

    // Keys are left out below when their count is 0, so a matrix or gamma from the previous input
    // would survive without this.
    DIZJsonParser::clearJsonValues();
    // This opens three objects: the root, sensors and fz. The first closing pair below ends fz and
    // sensors, and the last brace ends the root, so global lands beside sensors.
    std::string json = R"({"sensors": {"fz": {"NIGHT_SCENE_SENSOR_BAYER_PATTERN": )" + std::to_string(pattern);
    if (ccmCount > 0) {
        json += R"(, "RAWSR_CCM": [)";
        // A count of 3 gives 0.5, 1.5, 2.5, so a value's position can be read from the value
        // itself.
        for (size_t i = 0; i < ccmCount; ++i) json += (i ? ", " : "") + std::to_string(i) + ".5";
        json += "]";
    }
    json += "}}";
    if (gammaCount > 0) {
        json += R"(, "global": {"com.tavro.diz.params.bps.gamma": [)";
        for (size_t i = 0; i < gammaCount; ++i) json += (i ? ", " : "") + std::to_string(i) + ".0";
        json += "]}";
    }
    json += "}";
    DIZJsonParser::loadJsonString(json);

    android::DIZVendorTagMap tags;
    android::DIZVendorTags::fillVendorTagMap(tags);
    // The data room grows with the shading map, 4 bytes a float: 6000 points need 24000 bytes. The
    // extra 512 cover the sensor name, the gains and the 16 bytes a face tag may have beyond the
    // record.
    camera_metadata* meta = allocate_camera_metadata(16, shading.size() * 4 + sizeof face + 512);
    if (meta == nullptr) return 0;
    // The length 3 counts the closing NUL. The name must equal the fz key in the JSON, under which
    // the pattern and matrix are stored.
    android::DIZMetadata::setMetadata(meta, tags, "com.tavro.SensorName", "fz", 3);
    if (!shading.empty()) add_camera_metadata_entry(meta, ANDROID_STATISTICS_LENS_SHADING_MAP, shading.data(), shading.size());
    // Only the lowest bit of flags is used, so inputs with and without colour gains both occur.
    if (flags & 1) {
        const float gains[4] = {2.0f, 1.0f, 1.0f, 1.5f};
        add_camera_metadata_entry(meta, ANDROID_COLOR_CORRECTION_GAINS, gains, 4);
    }
    if (faceBytes > 0) {
        std::vector<uint8_t> bytes(faceBytes, 0);
        // A short tag gets the record's first bytes; a longer one keeps zeros after its end.
        std::memcpy(bytes.data(), &face, std::min(faceBytes, sizeof face));
        android::DIZMetadata::setMetadata(meta, tags, kFaceTag, bytes.data(), int(bytes.size()));
    }
    auto request = std::make_unique<android::AlgoProcessData>();
    request->vendorTagMap = &tags;
    request->logicMeta[0] = meta;
    request->dizInputBuff[0].imageBuffer = gFrame;
    if (android::getRawSRMetaData(request.get()) != 0) std::abort();
    const android::RawSRParam& p = android::rawsr::param();
    for (int32_t len : p.rawInfo.lscLength)
        if (len < 0 || len > android::RawSRRawInfo::kLscPoints) std::abort();
    if (p.faces.faceNum < 0 || p.faces.faceNum > PlatformFaceROIInfo::kMaxFaces) std::abort();
    // A positive face count needs its rectangles only when the tag held a whole record; a shorter
    // tag is exempt.
    if (p.faces.faceNum > 0 && p.faces.pFaceRects == nullptr && faceBytes >= sizeof face) std::abort();
    // The rectangles are kept outside the request, so they are released here, after the checks
    // that look at them.
    android::rawsr::freeFaceRects();
    // The request is destroyed only on return, after meta is freed, and gFrame must outlive it.
    // Clearing the borrowed pointers keeps its destruction away from them.
    request->logicMeta[0] = nullptr;
    request->dizInputBuff[0].imageBuffer = nullptr;
    request->vendorTagMap = nullptr;
    free_camera_metadata(meta);
    return 0;
}
