// UPC's run parameters from the capture metadata: a lens shading map of any length and values,
// the platform face record at any size and content, any sensor name. The shading table is never
// written past its end and every conversion is defined (the sanitizers watch them).
#include <system/camera_metadata.h>
#include <system/camera_metadata_tags.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZAlgoBaseParams.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "FuzzSupport.h"
#include "dizcommon/AlgoProcessData.h"
#include "upcphoto/VimoUpcPhoto.h"

namespace {
// Each request keeps the address of this map, so it lives for the whole process and is filled
// once.
android::DIZVendorTagMap gTags;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    // Both tags must be registered before the map is filled, or the map would lack them and the
    // setMetadata calls could not go by name.
    for (const char* t : {"com.tavro.PlatformFaceROIInfoDIZ", "com.tavro.SensorName"})
        android::DIZVendorTags::registerTag(t, TYPE_BYTE);
    android::DIZVendorTags::fillVendorTagMap(gTags);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    // Doubling keeps both sides even, as a raw mosaic needs: 2 to 128 wide and 2 to 96 high.
    const uint32_t w = uint32_t(in.range(1, 64)) * 2, h = uint32_t(in.range(1, 48)) * 2;
    // The longest shading map is 2 * 1024 * 4 + 8 = 8200 floats, or 32800 bytes, which leaves room
    // in the 40000 for the face bytes and the sensor name.
    camera_metadata* m = allocate_camera_metadata(8, 40000);
    std::vector<float> shading(size_t(in.range(0, 2 * 1024 * 4 + 8)));
    // Once the input is used up the remaining gains are 1.0, so a short input can still give a
    // long map.
    for (float& v : shading) v = in.empty() ? 1.0f : in.take<float>();
    if (!shading.empty()) add_camera_metadata_entry(m, ANDROID_STATISTICS_LENS_SHADING_MAP, shading.data(), shading.size());
    auto faces = std::make_unique<PlatformFaceROIInfo>();
    // The record is passed on as raw bytes, so its padding needs defined values too.
    std::memset(faces.get(), 0, sizeof(PlatformFaceROIInfo));
    faces->faceNum = in.take<uint32_t>();
    faces->fdDimensionW = in.take<int32_t>();
    faces->fdDimensionH = in.take<int32_t>();
    for (auto& f : faces->faces) f = {in.take<uint32_t>(), in.take<uint32_t>(), in.take<uint32_t>(), in.take<uint32_t>(), {}};
    // Any length up to the whole record is used, so the reader also meets records cut off in the
    // middle of a face; 0 leaves the tag out.
    const int faceBytes = in.range(0, int(sizeof(PlatformFaceROIInfo)));
    if (faceBytes > 0)
        android::DIZMetadata::setMetadata(m, gTags, "com.tavro.PlatformFaceROIInfoDIZ", faces.get(), faceBytes);
    const std::string sensor = in.text(40);
    if (!sensor.empty())
        android::DIZMetadata::setMetadata(m, gTags, "com.tavro.SensorName", sensor.data(), int(sensor.size()));

    auto request = std::make_unique<android::AlgoProcessData>();
    request->vendorTagMap = &gTags;
    request->frameNum = 1;
    if (DIZMemTrace::HardwareBuff::allocate(w, h, DIZ_FMT_RAW16, &request->dizInputBuff[0].imageBuffer, 0x20003) != 0) {
        // The request does not hold the metadata yet at this point, so this early return has to
        // free it by hand.
        free_camera_metadata(m);
        return 0;
    }
    request->logicMeta[0] = android::DIZMetadata::copyMetadata(m);
    free_camera_metadata(m);
    android::UpcPhotoParam param{};
    android::getUpcPhotoParam(request.get(), param);
    return 0;
}
