// Frame-metadata readers of the face-rectify generations.
#include "facerectify/common/FdcMetaReaders.h"

#include <cstring>
#include <string>

#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"

namespace android {
namespace fdcmeta {

namespace {
constexpr int kScalerCropRegionTag = 0xd0000;
}  // namespace

camera_metadata* frameMeta(AlgoProcessData* data) {
    if (data == nullptr) return nullptr;
    const int index = data->metaIndex >= 0 && data->metaIndex < AlgoProcessData::kMaxBuffers ? data->metaIndex : 0;
    return data->logicMeta[index];
}

bool vendorTag(AlgoProcessData* data, const char* name, const uint8_t** bytes, size_t* size, size_t* count) {
    camera_metadata* meta = frameMeta(data);
    void* value = nullptr;
    size_t n = 0, element = 0;
    if (count != nullptr) *count = 0;
    if (meta == nullptr || data->vendorTagMap == nullptr ||
        DIZMetadata::getMetadata(meta, *data->vendorTagMap, name, &value, &n, &element) != 0 || value == nullptr)
        return false;
    *bytes = static_cast<const uint8_t*>(value);
    *size = n * (element == 0 ? 1 : element);
    if (count != nullptr) *count = n;
    return true;
}

uint32_t word(const uint8_t* bytes, size_t offset) {
    uint32_t v = 0;
    std::memcpy(&v, bytes + offset, sizeof(v));
    return v;
}

void sensorPhysicalId(AlgoProcessData* data, int32_t& id) {
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    if (!vendorTag(data, "com.tavro.SensorName", &bytes, &size, nullptr) || size == 0) {
        DIZ_LOGE(ALGO_RECTIFY, "getMetaData SensorName is null");
        return;
    }
    const std::string name(reinterpret_cast<const char*>(bytes), strnlen(reinterpret_cast<const char*>(bytes), size));
    DIZ_LOGI(ALGO_RECTIFY, "sensorName_const = %s", name.c_str());
    const void* value = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata("SENSOR_PHYSICAL_ID", &value, &count, name.c_str());
    if (value == nullptr || count == 0) {
        DIZ_LOGW(ALGO_RECTIFY, "sensor %s : physical id not config !!!", name.c_str());
        return;
    }
    std::memcpy(&id, value, sizeof(id));
}

bool faceRecord(AlgoProcessData* data, std::vector<uint8_t>& record, FaceRecordLine line) {
    const uint8_t* bytes = nullptr;
    size_t size = 0, count = 0;
    if (!vendorTag(data, "com.tavro.PlatformFaceROIInfoDIZ", &bytes, &size, &count) || size > kFaceRecordBytes ||
        size < kFaceCountAt + 4) {
        if (line == FaceRecordLine::Spaced)
            DIZ_LOGE(ALGO_RECTIFY, "FaceRectify get meta data com.tavro.PlatformFaceROIInfoDIZ entryCount: %zu fail", count);
        else if (line == FaceRecordLine::Unspaced)
            DIZ_LOGE(ALGO_RECTIFY, "FaceRectify get meta data com.tavro.PlatformFaceROIInfoDIZ entryCount:%zu fail", count);
        return false;
    }
    record.assign(kFaceRecordBytes, 0);
    std::memcpy(record.data(), bytes, size);
    return true;
}

bool opticalZoomSizes(AlgoProcessData* data, float sizes[4]) {
    for (int i = 0; i < 4; ++i) sizes[i] = 1.0f;
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    if (!vendorTag(data, "com.tavro.InputMetadataOpticalZoomDIZ", &bytes, &size, nullptr) || size < kZoomRecordBytes) {
        DIZ_LOGW(ALGO_RECTIFY, "GetMetaData 'InputMetadataOpticalZoom' failed");
        return false;
    }
    DIZ_LOGI(ALGO_RECTIFY, "GetMetaData 'InputMetadataOpticalZoom' success, pData: %p", static_cast<const void*>(bytes));
    for (int i = kZoomEntries - 1; i >= 0; --i) {
        const size_t entry = kZoomEntryBase + kZoomEntryBytes * static_cast<size_t>(i);
        if (word(bytes, entry) != 2) continue;
        sizes[0] = static_cast<float>(word(bytes, entry + 164));
        sizes[1] = static_cast<float>(word(bytes, entry + 168));
        sizes[2] = static_cast<float>(word(bytes, entry + 384));
        sizes[3] = static_cast<float>(word(bytes, entry + 388));
        DIZ_LOGI(ALGO_RECTIFY, "sensorWidth %f, sensorHeight %f, cropWidth %f, cropHeight %f)",
                 static_cast<double>(sizes[0]), static_cast<double>(sizes[1]), static_cast<double>(sizes[2]),
                 static_cast<double>(sizes[3]));
    }
    return true;
}

float sceneLux(AlgoProcessData* data) {
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    if (!vendorTag(data, "com.qti.chi.statsaec.AecLux", &bytes, &size, nullptr) || size < sizeof(float)) {
        DIZ_LOGE(ALGO_RECTIFY, "get com.qti.chi.statsaec.AecLux failed");
        return 0;
    }
    float lux = 0;
    std::memcpy(&lux, bytes, sizeof(lux));
    DIZ_LOGI(ALGO_RECTIFY, "get fLuxIndex: %f", static_cast<double>(lux));
    return lux;
}

bool cropRegion(AlgoProcessData* data, int32_t crop[4]) {
    camera_metadata* meta = frameMeta(data);
    void* value = nullptr;
    size_t count = 0;
    if (meta == nullptr || DIZMetadata::getMetadata(meta, kScalerCropRegionTag, &value, &count) != 0 ||
        value == nullptr || count < 4)
        return false;
    std::memcpy(crop, value, 4 * sizeof(int32_t));
    return true;
}

}  // namespace fdcmeta
}  // namespace android
