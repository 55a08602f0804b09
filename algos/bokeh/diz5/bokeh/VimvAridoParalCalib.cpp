// Dual-camera calibration of the parallel bokeh: the distance ranges and their tag names from
// JSON, the tag chosen at initialisation and per request, and its hand-over to the library.
#include <algorithm>
#include <cstring>

#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"
#include "bokeh/diz5/bokeh/VimvAridoParalTables.h"
#include "bokeh/v0/bokeh/VimvAridoCalib.h"

namespace android {
namespace paral {

// -1 while no range has been chosen. It equals no range number, so the first per-request check
// then loads a calibration.
int32_t gCalibRangeIndex = -1;

namespace {

constexpr int kRanges = 6;
constexpr int kTagNames = kCalibTagNames;
constexpr size_t kTagNameSize = kCalibTagNameSize;

// Record 0 serves sSelectMasterType 0 and record 1 the other values. Both are filled again at each
// calibration init.
MultiCalibrationParams gMultiCalibParams[2];
// Four leading bytes, then fixed-size name slots: name 2 starts at 4 + 2 * kTagNameSize.
char gCalibVendorTag[kCalibVendorTagTableSize];

constexpr const char* kTele = "com.tavro.tele.calibration";
constexpr const char* kUltraTele = "com.tavro.ultratele.calibration";
constexpr const char* kDual = "com.tavro.bokeh.dual.calibration";
constexpr const char* kArcDual = "com.tavro.arc.bokeh.dual.calibration";

const MultiCalibrationParams& current() { return gMultiCalibParams[sSelectMasterType == 0 ? 0 : 1]; }

// Name i of the tag table; null for an index outside it.
const char* tagName(int i) {
    // Callers pass the null on to readTag, which treats it as a tag without data.
    if (i < 0 || i >= kTagNames) return nullptr;
    return gCalibVendorTag + 4 + static_cast<size_t>(i) * kTagNameSize;
}

void readTables() { readMultiCalibTables(gMultiCalibParams, gCalibVendorTag); }

// The payload of a calibration tag (a tracked copy in out); false without data. The context
// keeps its own copy for the dumps.
bool readTag(AlgoProcessData* request, const char* name, calibData_t* out) {
    // Cleared before anything can fail, so the caller never frees or reads a stale pointer.
    out->data = nullptr;
    out->size = 0;
    size_t count = 0;
    const auto* bytes = name != nullptr ? static_cast<const uint8_t*>(bokehGetMetaData(request, name, &count)) : nullptr;
    if (bytes == nullptr || count == 0) return false;
    const uint8_t* payload = nullptr;
    size_t length = 0;
    // The payload may be only part of the tag; when it starts at the tag's first byte, the size is
    // logged.
    calibPayload(bytes, count, &payload, &length);
    if (payload == bytes) DIZ_LOGI(ALGO_BOKEH, "Dual Calibration data size is %d", static_cast<int>(count));
    // An empty payload or a failed allocation leaves out empty, yet the function still returns
    // true. True therefore means that the tag had bytes, and callers must also test
    // isCalibdataValid.
    if (length > 0) {
        out->data = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(length, dizBaseName(__FILE__), __LINE__));
        if (out->data != nullptr) {
            std::memcpy(out->data, payload, length);
            out->size = static_cast<uint32_t>(length);
        }
    }
    // The context gets an allocation of its own because the caller frees out after handing it to
    // the library. The previous copy is freed first, or each reload would leak one. Without a
    // context this step is skipped.
    if (Vbokeh* ctx = g_pBokeh) {
        calibData_t& own = ctx->bokehParam.calibData;
        freeCalibdata(&own);
        if (out->size > 0) {
            own.data = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(out->size, dizBaseName(__FILE__), __LINE__));
            if (own.data != nullptr) {
                std::memcpy(own.data, out->data, out->size);
                own.size = out->size;
            }
        }
        ctx->calibState = 2;
    }
    DIZ_LOGI(ALGO_BOKEH, "Dual Calibration data OK!");
    return true;
}

// The vendor-tag range's name, or null (with the range refused) when the range names no slot.
const char* rangeTag(const MultiCalibrationParams& m) {
    // Usable ranges are 0 to 5. Null makes the following readTag fail, which leads the caller to
    // its fallback tag.
    const char* name = m.defaultRange >= 0 && m.defaultRange < kRanges ? tagName(m.defaultRange) : nullptr;
    if (name == nullptr) DIZ_LOGE(ALGO_BOKEH, "rangeIndex out of Range: %d", m.defaultRange);
    return name;
}

// The initial tag, read into calib; false without data.
bool readInitialTag(AlgoProcessData* request, calibData_t* calib) {
    const MultiCalibrationParams& m = current();
    // Without a holder or a stored mode the default is 32785, which is not among the three modes
    // tested below, so the tele branch is not taken.
    const int mode = request->pParamsHolder != nullptr ? request->pParamsHolder->get<int>("operation_mode", 32785)
                                                        : 32785;
    if (sSelectMasterType == 0 && (mode == 32784 || mode == 32818 || mode == 32822)) {
        DIZ_LOGI(ALGO_BOKEH, "start get meta data tele.calibration!!!");
        // With ranges disabled the tele tag is the only source. With them enabled the range's tag
        // is tried first and the tele tag is the fallback.
        if (m.enable == 0) return readTag(request, kTele, calib);
        const char* name = rangeTag(m);
        if (name != nullptr) gCalibRangeIndex = m.defaultRange;
        if (readTag(request, name, calib)) return true;
        DIZ_LOGW(ALGO_BOKEH, "get %s failed!", name != nullptr ? name : "null");
        return readTag(request, kTele, calib);
    }
    // Reached when the tele branch did not apply. This master type ignores the range table and has
    // no fallback tag.
    if (initMasterType == 3) {
        DIZ_LOGI(ALGO_BOKEH, "start get meta data ultratele.calibration!!!");
        return readTag(request, kUltraTele, calib);
    }
    // Ranges disabled: two fixed tags are tried in order, and the second is read only when the
    // first has no data.
    if (m.enable == 0) {
        if (readTag(request, kDual, calib)) return true;
        DIZ_LOGI(ALGO_BOKEH, "get bokeh.dual.calibration fail, try to get arc.bokeh.dual.calibration!!!");
        return readTag(request, kArcDual, calib);
    }
    const char* name = rangeTag(m);
    if (name != nullptr) gCalibRangeIndex = m.defaultRange;
    // Ranges enabled: the fallback is the first fixed dual tag alone.
    if (readTag(request, name, calib)) return true;
    DIZ_LOGW(ALGO_BOKEH, "get diz.bokeh.calibration.vendortag failed!");
    return readTag(request, kDual, calib);
}

}  // namespace

bool isCalibdataValidParal(calibData_t* calib) { return isCalibdataValid(calib); }
void freeCalibdataParal(calibData_t* calib) { freeCalibdata(calib); }
void printCalibdataParal(calibData_t* calib, const char* label) { printCalibdata(calib, label); }
int allocGetCalibdataParal(const char* path, calibData_t* calib) { return allocGetCalibdata(path, calib); }

int bokehInitCalibrationParal(Vbokeh* ctx, AlgoProcessData* request, void* handle) {
    // Must run before readInitialTag, which picks its tags by these tables.
    readTables();
    calibData_t calib{};
    if (!readInitialTag(request, &calib)) {
        // Drops the copy of an earlier calibration, so the context does not keep data that this
        // instance was not given.
        freeCalibdata(&ctx->bokehParam.calibData);
        DIZ_LOGE(ALGO_BOKEH, "Dual Calibration data error!");
        return kBokehNoCalibration;
    }
    int rc = 0;
    if (!isCalibdataValid(&calib)) {
        DIZ_LOGE(ALGO_BOKEH, "failed to get calib data");
        rc = kBokehNoCalibration;
    } else {
        // An optional entry of the library, so it is called only when bound, and before the data
        // it describes.
        if (ctx->funcs.base.bokehSetCalibDataType != nullptr)
            ctx->funcs.base.bokehSetCalibDataType(handle, ctx->bokehParam.dualCaliType);
        printCalibdataParal(&calib, "default");
        rc = ctx->funcs.base.bokehSetCalibData(handle, &calib);
        if (rc != 0) DIZ_LOGE(ALGO_BOKEH, "failed to set calib data, rc:%d", rc);
    }
    // Reached with valid and invalid data alike. Only the local copy ends here; the one in the
    // context stays for the dumps.
    freeCalibdata(&calib);
    return rc;
}

// Returns 22 for a null argument or a range outside 0 to 5, -1 without usable data or a library
// instance, and otherwise the library's own code. The current range index changes only on 0.
int bokehLoadCalibrationParal(AlgoProcessData* request, BokehMetaData* meta, int rangeIndex) {
    if (request == nullptr || meta == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "params is NULL");
        return 22;
    }
    if (rangeIndex < 0 || rangeIndex >= kRanges) {
        DIZ_LOGE(ALGO_BOKEH, "rangeIndex out of Range: %d", rangeIndex);
        return 22;
    }
    DIZ_LOGI(ALGO_BOKEH, "E");
    const char* name = tagName(rangeIndex);
    calibData_t calib{};
    int rc = 0;
    Vbokeh* ctx = g_pBokeh;
    // The tag is read before the library instance is checked, so the context's copy is replaced
    // even when there is no instance to receive the data.
    if (!readTag(request, name, &calib)) {
        if (ctx != nullptr) freeCalibdata(&ctx->bokehParam.calibData);
        DIZ_LOGE(ALGO_BOKEH, "Dual Calibration data error!");
        DIZ_LOGE(ALGO_BOKEH, "failed to get calib data");
        rc = -1;
    } else if (!isCalibdataValid(&calib)) {
        DIZ_LOGE(ALGO_BOKEH, "failed to get calib data");
        rc = -1;
    } else if (ctx == nullptr || ctx->libHandle == nullptr || ctx->pAlgoHandle == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "no library instance for the calibration");
        rc = -1;
    } else {
        printCalibdataParal(&calib, name);
        rc = ctx->funcs.base.bokehSetCalibData(ctx->pAlgoHandle, &calib);
        if (rc != 0) {
            DIZ_LOGE(ALGO_BOKEH, "failed to set calib data, rc:%d", rc);
        } else {
            // Recorded only once the library has accepted the data. After a failure the old index
            // stays, so the next request that falls in this range tries again.
            gCalibRangeIndex = rangeIndex;
            DIZ_LOGI(ALGO_BOKEH, "reset calib index %d: %s", rangeIndex, name);
        }
    }
    freeCalibdata(&calib);
    DIZ_LOGI(ALGO_BOKEH, "X");
    return rc;
}

void bokehCheckCalibRangeParal(AlgoProcessData* request, BokehMetaData* meta) {
    const MultiCalibrationParams& m = current();
    if (m.enable == 0 || meta == nullptr) return;
    // An index other than 1 reads block 0, which keeps the access inside the two metadata blocks.
    const int master = meta->masterMetaIndex == 1 ? 1 : 0;
    const float d = meta->inputMetadata.cameraMetadata[master].focusDistCm;
    const int32_t* b = m.bounds;
    // Range 0 is also the result when no interval matches, that is at or below the first bound or
    // above the last.
    int range = 0;
    for (int i = 0; i + 1 < kRanges; ++i) {
        // Each interval excludes its lower bound and includes its upper one. With bounds 10, 50
        // and 100 first, a distance of 50 gives range 0 and 50.5 gives range 1. Six bounds make
        // five intervals, so this loop yields 0 to 4.
        if (b[i] < d && d <= b[i + 1]) {
            range = i;
            DIZ_LOGI(ALGO_BOKEH, "distance: %f, in range[%d]:[%d, %d]", static_cast<double>(d), i, b[i], b[i + 1]);
            break;
        }
    }
    // Avoids reading the tag and calling the library again for each request while the distance
    // stays in one range.
    if (range == gCalibRangeIndex) {
        DIZ_LOGI(ALGO_BOKEH, "range no change, no need reset calibration");
        return;
    }
    // A failed reload is only logged, and the request goes on.
    if (bokehLoadCalibrationParal(request, meta, range) != 0) DIZ_LOGW(ALGO_BOKEH, "reload calibration failed!");
}

void readMultiCalibTables(MultiCalibrationParams (&records)[2], char (&names)[kCalibVendorTagTableSize]) {
    // Cleared first, so a missing or malformed parameter leaves enable at 0 in both records, and
    // the fixed tags are used.
    std::memset(records, 0, sizeof(records));
    const void* value = nullptr;
    size_t count = 0;
    // Exactly 16 values are required because the copy below takes the full size of both records,
    // whatever the JSON holds.
    if (DIZJsonParser::getJsonMetadata("com.tavro.diz.bokeh.multicalibration.param", &value, &count, "") != 0 ||
        value == nullptr || count != 16) {
        return;
    }
    std::memcpy(records, value, sizeof(records));
    std::memset(names, 0, sizeof(names));
    size_t bytes = 0;
    if (DIZJsonParser::getJsonMetadata("com.tavro.diz.bokeh.calibration.vendortag", &value, &count, &bytes, "") != 0 ||
        value == nullptr || count == 0) {
        // Leaves readable text in slot 0 after the four leading bytes, and the other slots empty.
        std::strcpy(names + 4, "null");
        DIZ_LOGW(ALGO_BOKEH, "get diz.bokeh.calibration.vendortag failed!");
        return;
    }
    // At most the table, each name terminated inside its slot.
    std::memcpy(names, value, std::min(bytes, sizeof(names)));
    // For i = 0 this is byte 4 + kCalibTagNameSize - 1, the last of slot 0. A name that fills its
    // slot loses its final character instead of running into the next one.
    for (int i = 0; i < kCalibTagNames; ++i) names[4 + (i + 1) * kCalibTagNameSize - 1] = '\0';
}

}  // namespace paral
}  // namespace android
