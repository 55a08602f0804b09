// The lux rows of the super-resolution post-process table.
#include <cmath>
#include <limits>

#include "DIZInterfaceLog.h"
#include "aisr/VimoAISR.h"

namespace android {
namespace aisr {

bool pickStrengths(const float* values, size_t count, float lux, float strengths[3]) {
    if (values == nullptr || count < 1 || !std::isfinite(values[0])) return false;
    const float lengthValue = values[0];
    if (lengthValue < 1.0f || lengthValue > float(count)) return false;
    const size_t n = size_t(lengthValue);
    // A row shorter than its four values would read the next row's as its strengths.
    if (n < 4) {
        DIZ_LOGE(ALGO_AI_SR, "postprocess row length %zu under 4, table refused", n);
        return false;
    }
    const size_t rows = count / n;
    for (size_t r = 0; r < rows; ++r) {
        // The count's last row may lack values past its four; one lacking those four is not read.
        if (1 + r * n + 4 > count) break;
        const float* row = values + 1 + r * n;
        const size_t next = 1 + (r + 1) * n;
        const float upper = next < count ? values[next] : std::numeric_limits<float>::infinity();
        if (row[0] <= lux && lux < upper) {
            strengths[0] = row[1];
            strengths[1] = row[2];
            strengths[2] = row[3];
            return true;
        }
    }
    return false;
}

}  // namespace aisr
}  // namespace android
