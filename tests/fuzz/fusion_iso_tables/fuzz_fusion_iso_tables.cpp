// The fusion burst engines' ISO tables on JSON values of any length. Blurless merge: held to the
// record, the row count to 0..16, the chosen row one of the converted rows. Dual-camera denoise:
// taken only whole (804 floats), its row always one of the 20. Super-resolution: the row count
// held to 0..12, zoom thresholds whole and not negative, block and row always in the table.
#include <cstdint>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "fusion/qcom/blurless/VimoFusionBlurless.h"
#include "fusion/qcom/md/VimoFusionMultiframeDenoise.h"
#include "fusion/qcom/superphoto/VimoFusionSuperphoto.h"

using namespace android::fusion;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const size_t count = size / sizeof(int32_t);
    // An exact-size copy: a read past the values is a sanitizer report.
    std::vector<int32_t> values(count);
    if (count > 0) std::memcpy(values.data(), data, count * sizeof(int32_t));
    JsonParamsBlurlessISO json = blurlessIsoDefaults();
    copyBlurlessIsoValues(json, count > 0 ? values.data() : nullptr, count);
    if (json.rowCount < 0 || json.rowCount > kBlurlessIsoRows) std::abort();
    if (count == 0 && json.rowCount != 8) std::abort();

    BlurlessIsoTable table;
    const int rows = fusionParseJsonParamsIso(json, table);
    if (rows != json.rowCount || table.rowCount != rows || table.rows != table.storage) std::abort();
    const int iso = count > 1 ? values[1] : 0;
    const int row = blurlessIsoRow(table, iso);
    if (row < 0 || row >= (rows > 0 ? rows : 1)) std::abort();
    if (row > 0 && !(table.storage[row].iso < iso)) std::abort();
    for (int r = row + 1; r < rows; ++r)
        if (table.storage[r].iso < iso) std::abort();

    std::vector<float> floats(count);
    if (count > 0) std::memcpy(floats.data(), data, count * sizeof(float));
    blurlessParams md = mdIsoDefaults();
    const bool taken = populateJsonToDIZData(count > 0 ? floats.data() : nullptr, count, md);
    if (taken != (count >= static_cast<size_t>(kMdJsonValues))) std::abort();
    if (!taken && std::memcmp(&md, &mdIsoDefaults(), sizeof(md)) != 0) std::abort();
    for (const MdBlock& block : md.blocks) {
        const int r = mdIsoRow(block, iso);
        if (r < 0 || r >= kMdRows) std::abort();
        if (block.rows[r].iso > iso && r != 0) std::abort();
    }

    auto spJson = std::make_unique<JsonParamSuperphoto>();
    if (count > 0)
        std::memcpy(spJson->values, floats.data(), std::min(count, static_cast<size_t>(kSuperPhotoJsonValues)) * sizeof(float));
    auto sp = std::make_unique<super_photo_param_t_bytype>();
    android::populateJsonToDIZSuperPhotoData(*spJson, sp.get());
    const float zoom = count > 1 ? floats[1] : 1.0f;
    const int k = superPhotoZoomBlock(*sp, zoom);
    if (k < 0 || k >= kSuperPhotoBlocks) std::abort();
    for (const SuperPhotoZoomBlock& b : sp->blocks)
        if (!(b.zoom >= 0.0f) || b.zoom != std::floor(b.zoom)) std::abort();
    const int r2 = superPhotoIsoRow(sp->blocks[k], iso);
    if (r2 < 0 || r2 >= kSuperPhotoRows) std::abort();
    return 0;
}
