// The older SuperPhoto interface's readers on inputs of any length. The first byte picks the
// reader: the multi-camera zoom record (entries only as far as the bytes hold them, at most four;
// the crop rule then gives zoom 1 unless a known pair with non-zero sizes decides, and a finite
// zoom), the stored tuning set (taken only at exactly 2406 values; the chosen entry stays inside
// the table) and the general block (taken only at exactly 13 values).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "fusion/qcom/superphoto/VimoFusionSuperphoto.h"
#include "superphoto/v2/SuperphotoV2.h"

namespace sp2 = android::superphotov2;
using android::fusion::InputMetadataOpticalZoom;
using android::fusion::OpticalZoomCamera;

namespace {

void zoomRecord(const uint8_t* data, size_t size, int izoom) {
    std::vector<uint8_t> block(data, data + size);
    auto record = std::make_unique<InputMetadataOpticalZoom>();
    const int entries = sp2::zoomEntriesFrom(block.empty() ? nullptr : block.data(), size, record.get());
    const size_t fit = size < 20 ? 0 : (size - 20) / sizeof(OpticalZoomCamera);
    if (entries != static_cast<int>(fit < 4 ? fit : 4)) std::abort();
    sp2::vd_superphoto_param_t p{};
    p.width = 4000;
    p.height = 3000;
    p.izoomSnapshot = izoom;
    sp2::cropFromZoomRecord(*record, entries, &p);
    bool decided = false;
    for (int i = 0; i < entries && !decided; ++i) {
        const OpticalZoomCamera& e = record->cameraMetadata[i];
        const int32_t c = e.cameraId, m = e.masterCameraId;
        decided = (c == 3 && m == 3) || (c == 2 && (m == 3 || m == 2)) || (c == 0 && m == 0);
    }
    if (!decided && p.zoomRatio != 1.0f) std::abort();
    if (std::isinf(p.zoomRatio)) std::abort();
    if (!sp2::state().sat) std::abort();
    sp2::state() = sp2::State{};
}

void storedSet(const uint8_t* data, size_t size) {
    const size_t count = size / sizeof(float);
    std::vector<float> values(count);
    if (count > 0) std::memcpy(values.data(), data, count * sizeof(float));
    auto table = std::make_unique<sp2::super_photo_param_t_bytype>(android::fusion::superPhotoDefaults());
    const bool taken = sp2::storedSetFrom(count > 0 ? values.data() : nullptr, count, table.get());
    if (taken != (count == 2406)) std::abort();
    float zoom = 0;
    int32_t iso = 0;
    if (size >= 8) {
        std::memcpy(&zoom, data, 4);
        std::memcpy(&iso, data + 4, 4);
    }
    const int k = android::fusion::superPhotoZoomBlock(*table, zoom);
    const int r = android::fusion::superPhotoIsoRow(table->blocks[k], iso);
    if (k < 0 || k >= 5 || r < 0 || r >= 12) std::abort();
}

void generalBlock(const uint8_t* data, size_t size) {
    const size_t count = size / sizeof(int32_t);
    std::vector<int32_t> values(count);
    if (count > 0) std::memcpy(values.data(), data, count * sizeof(int32_t));
    sp2::GeneralBlock block;
    const bool taken = sp2::generalBlockFrom(count > 0 ? values.data() : nullptr, count, &block);
    if (taken != (count == 13)) std::abort();
    if (!taken && block.estimateTime != 450) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t pick = data[0];
    ++data;
    --size;
    switch (pick % 3) {
        case 0:
            zoomRecord(data, size, (pick >> 2) & 1);
            break;
        case 1:
            storedSet(data, size);
            break;
        default:
            generalBlock(data, size);
            break;
    }
    return 0;
}
