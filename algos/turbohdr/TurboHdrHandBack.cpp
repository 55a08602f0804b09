/*
 * Helpers for the end of a run, callable independently of each other. copyPlaneRows and
 * opticalZoomEntries work on the planes or bytes they are given, and customDataCallback passes a
 * trimmed copy of the image list to the host. zslExifCopy and faceRestoreCopy replace a copy that
 * the request owns, releasing the one held before. Of the three that take a request, zslExifCopy
 * alone accepts a null one.
 */
#include "turbohdr/TurboHdrHandBack.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "DIZCaptureSteps.h"
#include "DIZCodecs.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZLogTag.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "dizcommon/DIZRecordRelease.h"
#include "turbohdr/TurboHdrAssembly.h"
#include "turbohdr/TurboHdrShared.h"

namespace android {
namespace turbohdr {

void copyPlaneRows(const DizBufferPlanes& from, DizBufferPlanes& to) {
    const DizBufferPlane& s = from.planes[0];
    DizBufferPlane& d = to.planes[0];
    if (s.data == nullptr || d.data == nullptr) return;
    const size_t rows = std::min(std::min<size_t>(from.height, s.scanline), std::min<size_t>(to.height, d.scanline));
    const size_t bytes = std::min(s.rowStride, d.rowStride);
    // The strides may differ, so each row starts at its own plane's offset; with strides of 8192
    // and 8064 each row copies 8064 bytes, where a single block copy would shift every row after
    // the first.
    for (size_t y = 0; y < rows; ++y) {
        std::memcpy(static_cast<uint8_t*>(d.data) + y * d.rowStride, static_cast<const uint8_t*>(s.data) + y * s.rowStride,
                    bytes);
    }
}

ZoomRegions opticalZoomEntries(const uint8_t* record, size_t bytes, float scale) {
    ZoomRegions z;
    if (record == nullptr || bytes < 8) return z;
    z.named = record[4];
    // A 280-byte record that names 5 entries yields (280 - 8) / 136 = 2. The count is one byte, so
    // it cannot pass the 255 rows of ZoomRegions.
    z.entries = std::min(z.named, (bytes - 8) / kZoomEntryBytes);
    // Carried across entries: one that does not apply repeats the latest applied region in z.last.
    // If entries 0 and 2 apply, last[1] equals region[0].
    int32_t last[4] = {};
    for (size_t k = 0; k < z.entries; ++k) {
        const uint8_t* e = record + 8 + kZoomEntryBytes * k;
        int32_t a = 0, b = 0, region[4] = {};
        std::memcpy(&a, e + 4, sizeof(a));
        std::memcpy(&b, e + 12, sizeof(b));
        std::memcpy(region, e + 32, sizeof(region));
        z.applies[k] = a == b;
        if (z.applies[k]) {
            for (int i = 0; i < 4; ++i) {
                // Scaled in double, then cut toward zero: 101 at scale 0.5 gives 50. Negative, NaN
                // and infinite results become 0.
                const double v = std::trunc(static_cast<double>(region[i]) * scale);
                last[i] = saturateToInt(std::isfinite(v) && v > 0.0 ? v : 0.0);
                z.region[k][i] = last[i];
            }
        }
        std::memcpy(z.last[k], last, sizeof(last));
    }
    return z;
}

void zslExifCopy(AlgoProcessData* data, bool bracketZero) {
    int32_t first = 0;
    if (data == nullptr || jsonInts("com.tavro.diz.zslexif.enable", &first, 1) == 0) return;
    const int bracket = param<int>(data, "decision_bracket_mode", 0);
    // An absent bracket mode reads as 0, so it leads to a copy just when bracketZero is set.
    const bool copy = first != 0 && ((bracketZero && bracket == 0) || bracket == 25 || bracket == 26 || bracket == 27);
    // Null when no copy is wanted, and that null also replaces the field below, so switching the
    // feature off drops an earlier copy.
    camera_metadata* next = copy ? DIZMetadata::copyMetadata(frameMeta(data, 0)) : nullptr;
    // The copy held before is released, whatever replaces it.
    if (data->zslMetadata != nullptr && data->zslMetadata != next) DIZMemTrace::Native::free(data->zslMetadata, __FILE__, __LINE__);
    data->zslMetadata = next;
}

void faceRestoreCopy(AlgoProcessData* data, int m, bool succeeded, const DIZLogModule& tag, bool clearWhenShort) {
    int32_t table[64] = {};
    const size_t n = jsonInts("com.tavro.diz.params.facerestore.copy.p010.enable", table, 64);
    // The table has to reach the mode's own entry: mode 5 needs at least 6 values.
    if (m < 0 || m >= 64 || n <= static_cast<size_t>(m)) {
        if (clearWhenShort && data->hwBuffer33928 != nullptr)
            DIZMemTrace::HardwareBuff::release(data->hwBuffer33928, __FILE__, __LINE__);
        if (clearWhenShort) data->hwBuffer33928 = nullptr;
        DIZ_LOGI_TAG(tag, "get json data com.tavro.diz.params.facerestore.copy.p010.enable failed, count:%d",
                     static_cast<int>(n));
        return;
    }
    DIZ_LOGI_TAG(tag, "frCopyP010[%d] = %d", m, table[m]);
    // An entry of 0 leaves an earlier copy in the field, unlike a missing entry with
    // clearWhenShort, which releases it.
    if (table[m] == 0 || !isAlgoEnabled(data, DIZ_ALGO_FACE_RESTORE)) return;
    DIZ_LOGI_TAG(tag, "Copy p010 for facerestore");
    if (!succeeded || data->dizInputBuff[0].imageBuffer == nullptr) return;
    void* copy = DIZUtils::copyHardwareBuffer(data->dizInputBuff[0].imageBuffer, nullptr, true);
    // The new copy is made before the old one is released, so a failed copy leaves the field as it
    // was.
    if (copy == nullptr) return;
    if (data->hwBuffer33928 != nullptr) DIZMemTrace::HardwareBuff::release(data->hwBuffer33928, __FILE__, __LINE__);
    data->hwBuffer33928 = copy;
}

void customDataCallback(AlgoProcessData* data, bool withoutSlot0) {
    // The host stores the callback as a plain address; none stored means there is nobody to call.
    // It must be a DIZDataCallback, as the cast below cannot check it.
    void* address = dizrec::readAddress(data->pParamsHolder, "jni_custom_data_callback_ptr");
    if (address == nullptr) return;
    // Entries are removed from this local list, so the request keeps its own. It lives until the
    // function returns and so outlasts the call.
    std::vector<image_info_t> copy = data->imageInfoList;
    if (withoutSlot0) {
        void* a = data->dizInputBuff[0].imageBuffer;
        void* b = data->dizInputBuff[0].tdataBuffer;
        copy.erase(std::remove_if(copy.begin(), copy.end(),
                                  [&](const image_info_t& e) {
                                      // The null test keeps entries without a buffer; otherwise an
                                      // unset tdataBuffer in slot 0 would match them all.
                                      return e.imageBuffer != nullptr && (e.imageBuffer == a || e.imageBuffer == b);
                                  }),
                   copy.end());
    }
    std::vector<callback_data_t> records(1);
    stepwords::setCallbackImageList(records[0], &copy);
    std::vector<params_key_value_t> results;
    reinterpret_cast<DIZDataCallback>(address)(6, records, nullptr, results);
}

}  // namespace turbohdr
}  // namespace android
