// The zoom fusion engines' readers of the optical-zoom record on inputs of any length: a record
// shorter than its size counts as absent; the super-resolution zoom and crop take an entry only
// with a known camera pair and non-zero widths, else zoom 1 and no crop; the dual fusion's
// preparation answers 0 or -1 with the roles fixed, whatever the entries and zoom ratio. The
// input as the fusion tuning record: taken only at exactly 24 values.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "fusion/common/FusionJsonParams.h"
#include "FusionRecords.h"
#include "fusion/qcom/VimoFusion.h"
#include "fusion/qcom/dualcamfusion/DualFusionParams.h"
#include "fusion/qcom/superphoto/VimoFusionSuperphoto.h"

using namespace android::fusion;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> block(data, data + size);
    auto record = std::make_unique<InputMetadataOpticalZoom>();
    const bool whole = readOpticalZoom(block.empty() ? nullptr : block.data(), size, record.get());
    if (whole != (size >= sizeof(InputMetadataOpticalZoom))) std::abort();
    if (!whole) {
        // Explore the readers on the bytes given, the rest zero.
        std::memset(record.get(), 0, sizeof(*record));
        if (size > 0) std::memcpy(record.get(), block.data(), size);
    }
    const int izoom = size > 0 ? data[0] & 1 : 0;
    fusion_vd_superphoto_param_t p;
    p.width = 4000;
    p.height = 3000;
    superphotoZoomAndCrop(*record, izoom, &p);
    bool match = false;
    for (const OpticalZoomCamera& e : record->cameraMetadata) {
        const int32_t c = e.cameraId, m = e.masterCameraId;
        const bool pair = (c == 3 && m == 3) || (c == 2 && (m == 3 || m == 2)) || (c == 0 && m == 0);
        const int32_t divisor = c == 3 ? e.snapshotCrop.width : c == 0 ? e.userCropRegion.width : e.pipelineCropRegion.width;
        if (pair && divisor != 0 && e.activeWidth != 0 && e.activeHeight != 0) match = true;
    }
    if (!match && (p.zoomRatio != 1.0f || p.crop[0] != 0 || p.crop[1] != 0 || p.crop[2] != 0 || p.crop[3] != 0))
        std::abort();

    JsonParamsFusion json;
    json.defaultCameraId = size > 1 ? data[1] % 4 : 1;
    for (auto& cam : json.defaultCameraInfo) cam[0] = cam[1] = size > 2 ? data[2] * 1000 - 100000 : 8000;
    float ratio = 0;
    if (size >= 8) std::memcpy(&ratio, data + 4, sizeof(ratio));
    ARC_DCIOZ_CAMERAIMAGEINFO info;
    ARC_DCIOZ_RATIOPARAM r;
    ARC_DCIOZ_CAMERAPARAM cam;
    ImageShiftDataDIZ shift;
    const int status = dualPrepareFromRecord(*record, size >= 8 ? &ratio : nullptr, json, info, r, cam, shift);
    if ((status != 0 && status != -1) || m_MasterCamera != 0 || m_AuxCamera != 1) std::abort();

    // Generation 1: 0 or -1, master ultra-wide or wide with the next camera as auxiliary; a
    // zero zoom ratio never passes.
    ARC_TCIOZ_CAMERAIMAGEINFO info1;
    ARC_TCIOZ_RATIOPARAM r1;
    ARC_TCIOZ_CAMERAPARAM cam1;
    ImageShiftDataDIZ shift1;
    const int status1 =
        prepareFromRecord(*record, json, info1, r1, cam1, shift1, size > 3 ? data[3] & 1 : 0);
    if ((status1 != 0 && status1 != -1) || (m_FusionMasterCamera != 0 && m_FusionMasterCamera != 1) ||
        m_FusionAuxCamera != m_FusionMasterCamera + 1)
        std::abort();
    const float masterZoom = m_FusionMasterCamera == 0 ? r1.currzoom[2] : r1.currzoom[0];
    if (status1 == 0 && (masterZoom == 0.0f || std::isnan(masterZoom))) std::abort();

    const size_t count = size / sizeof(int32_t);
    std::vector<int32_t> values(count);
    if (count > 0) std::memcpy(values.data(), data, count * sizeof(int32_t));
    JsonParamsFusion params;
    params.defaultCameraId = 77;
    const bool taken = jsonParamsFusionFrom(count > 0 ? values.data() : nullptr, count, &params);
    if (taken != (count == kJsonParamsFusionValues)) std::abort();
    if (taken ? std::memcmp(&params, values.data(), sizeof(params)) != 0 : params.defaultCameraId != 77) std::abort();
    return 0;
}
