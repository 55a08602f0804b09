#include "fusion/common/FusionJsonParams.h"

#include <cstring>

#include "DIZInterfaceLog.h"
#include "DIZStepInputs.h"

namespace android {
namespace fusion {

bool jsonParamsFusionFrom(const int32_t* values, size_t count, JsonParamsFusion* out) {
    if (values == nullptr || out == nullptr || count != kJsonParamsFusionValues) return false;
    std::memcpy(out, values, sizeof(*out));
    return true;
}

bool readJsonParamsFusion(JsonParamsFusion* out) {
    size_t count = 0;
    const int32_t* values = stepinput::jsonInts(kJsonParamsFusionKey, &count);
    if (jsonParamsFusionFrom(values, count, out)) return true;
    DIZ_LOGE(ALGO_FUSION, "json param %s holds %zu of %zu values, defaults kept", kJsonParamsFusionKey, count,
             kJsonParamsFusionValues);
    return false;
}

}  // namespace fusion
}  // namespace android
