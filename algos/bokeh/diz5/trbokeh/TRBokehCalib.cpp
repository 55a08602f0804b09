// Dual-camera calibration of the turbo-raw bokeh: the master type, the blob chosen by mode and
// distance range, its header check and its hand-over to the library on the engine's handle.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "DIZCodecs.h"
#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "bokeh/diz5/bokeh/VimvAridoParalTables.h"
#include "bokeh/diz5/trbokeh/TRBokeh.h"
#include "bokeh/v0/bokeh/VimvAridoCalib.h"
#include "bokeh/v0/bokeh/VimvAridoMeta.h"

namespace android {
namespace trb {
namespace {

using paral::MultiCalibrationParams;
constexpr size_t kTagNameSize = paral::kCalibTagNameSize;

// Both records are filled again by readTables on each setTRBokehCalibData call. The index is
// sSelectMasterType, and the tele branch of chooseBlob uses record 0.
MultiCalibrationParams gTRBMultiCalibParams[2];
char gTRBCalibVendorTag[paral::kCalibVendorTagTableSize];
// Holds 1 only for a rear bokeh capture whose camera block has isTeleMaster 0, otherwise 0. It
// also indexes gTRBMultiCalibParams, so it must stay 0 or 1; the finer types 2 to 5 go only into
// the request's info records.
int32_t sSelectMasterType = 0;

constexpr const char* kTele = "com.tavro.tele.calibration";
constexpr const char* kUltraTele = "com.tavro.ultratele.calibration";
constexpr const char* kDual = "com.tavro.bokeh.dual.calibration";
constexpr const char* kArcDual = "com.tavro.arc.bokeh.dual.calibration";


void readTables() { paral::readMultiCalibTables(gTRBMultiCalibParams, gTRBCalibVendorTag); }

// The names lie in slots of kTagNameSize bytes behind the first 4 bytes, so range 2 starts at 4 +
// 2 * kTagNameSize. Both records share this one table, and the range must be 0 to 4, as
// calibRangeOf gives it.
const char* rangeName(int range) { return gTRBCalibVendorTag + 4 + static_cast<size_t>(range) * kTagNameSize; }

// A missing record or one of another size leaves the distance at 0 and the range is still computed
// from it. The default range only selects the log line; the computed range is returned either way.
int checkMultiCalibParamsRange(AlgoProcessData* r, MultiCalibrationParams* m, int defaultRange) {
    size_t count = 0;
    const void* data = paral::bokehGetFrameMetaParal(r, 0, "com.tavro.InputMetadataBokehDIZ", &count);
    float distance = 0.0f;
    if (data == nullptr || count != sizeof(InputMetadataBokehDIZ)) {
        DIZ_LOGE(ALGO_BOKEH, "get meta data 'com.tavro.InputMetadataBokehDIZ' entryCount:%zu fail", count);
    } else {
        const auto* meta = static_cast<const InputMetadataBokehDIZ*>(data);
        const CameraMetadataDIZ& b0 = meta->cameraMetadata[0];
        // The first block is the master's when its own camera id equals the master id it names;
        // otherwise the master is the second block.
        distance = meta->cameraMetadata[b0.cameraId != b0.masterCameraId ? 1 : 0].focusDistCm;
    }
    const int range = calibRangeOf(m->bounds, distance);
    if (range != defaultRange) {
        DIZ_LOGI(ALGO_BOKEH, "update MultiCalibParams range: %d", range);
    } else {
        DIZ_LOGI(ALGO_BOKEH, "MultiCalibParams range no change, just use defaultRange: %d", defaultRange);
    }
    return range;
}

// The named tag's bytes of the request metadata, or null when absent or empty.
const uint8_t* blob(AlgoProcessData* r, const char* name, size_t* count) {
    *count = 0;
    const auto* b = static_cast<const uint8_t*>(bokehGetMetaData(r, name, count));
    return b != nullptr && *count > 0 ? b : nullptr;
}

// The name is stored before the lookup, so the caller can log which tag failed when null comes
// back.
const uint8_t* rangeBlob(AlgoProcessData* r, int record, size_t* count, const char** name) {
    MultiCalibrationParams& m = gTRBMultiCalibParams[record];
    *name = rangeName(checkMultiCalibParamsRange(r, &m, m.defaultRange));
    return blob(r, *name, count);
}

// The order of the tests is the priority. Master type 0 in mode 32784 or 32822 tries the range's
// tag, then the tele tag; mode 32817 reads only the ultratele tag. In the other cases an enabled
// record tries its range's tag and then the dual tag, while the arc dual tag is tried only when
// the record is disabled.
const uint8_t* chooseBlob(AlgoProcessData* r, size_t* count) {
    const int mode = param(r, "operation_mode", 32785);
    if (sSelectMasterType == 0 && (mode == 32784 || mode == 32822)) {
        DIZ_LOGI(ALGO_BOKEH, "start get meta data tele.calibration!!!");
        if (gTRBMultiCalibParams[0].enable != 0) {
            const char* name = nullptr;
            if (const uint8_t* b = rangeBlob(r, 0, count, &name)) return b;
            DIZ_LOGW(ALGO_BOKEH, "get %s failed!", name);
        }
        return blob(r, kTele, count);
    }
    if (mode == 32817) {
        DIZ_LOGI(ALGO_BOKEH, "get meta ultratele.calibration data!!!");
        return blob(r, kUltraTele, count);
    }
    if (gTRBMultiCalibParams[sSelectMasterType].enable != 0) {
        const char* name = nullptr;
        if (const uint8_t* b = rangeBlob(r, sSelectMasterType, count, &name)) return b;
        DIZ_LOGW(ALGO_BOKEH, "get diz.bokeh.calibration.vendortag failed!");
        return blob(r, kDual, count);
    }
    if (const uint8_t* b = blob(r, kDual, count)) return b;
    DIZ_LOGI(ALGO_BOKEH, "get bokeh.dual.calibration fail, try to get arc.bokeh.dual.calibration!!!");
    return blob(r, kArcDual, count);
}

// The turbo-raw generation's print starts with the size; the parallel generation's print (the
// same name in the calibration of the vendor libraries) does not.
void printCalibdataParal(calibData_t* calib, const char* tag) {
    DIZ_LOGI(ALGO_BOKEH, "calibDataSize:%d", calib != nullptr ? static_cast<int>(calib->size) : 0);
    printCalibdata(calib, tag);
}

// Later choices override earlier ones: izoom turns type 1 into 2, then mode 32817 gives 3, or else
// the 1.5x and 3.7x portraits give 5 and 4, and a 3x fallback finally forces 1. The result goes to
// whichever info records the request has; ctx->param.initMasterType is left alone.
void setMasterType(TRBokeh* ctx, AlgoProcessData* r) {
    int type = ctx->param.izoomMode && sSelectMasterType == 1 ? 2 : sSelectMasterType;
    if (param(r, "operation_mode", 32785) == 32817) {
        type = 3;
    } else if (DIZUtils::isRearBokeh_1_5X(r)) {
        type = 5;
    } else if (DIZUtils::isRearBokeh_3_7X(r)) {
        type = 4;
    }
    if (isPortrait3xFallback(r->pParamsHolder)) type = 1;
    if (r->pRearDepthInfo != nullptr) r->pRearDepthInfo->initMasterType = type;
    if (r->pLocalHdrBokehInfo != nullptr) r->pLocalHdrBokehInfo->initMasterType = type;
    DIZ_LOGI(ALGO_BOKEH, "sSelectMasterType: %d, initMasterType:%d", sSelectMasterType, type);
}

}  // namespace

// Each range excludes its lower bound and includes its upper one, and b must hold six values. With
// bounds 0, 50, 100, 200, 400, 800 a distance of 100 gives 1 and 101 gives 2, while 0 and 900
// match no range and give 0.
int calibRangeOf(const int32_t* b, float d) {
    for (int k = 0; k < 5; ++k) {
        if (static_cast<float>(b[k]) < d && d <= static_cast<float>(b[k + 1])) return k;
    }
    return 0;
}

unsigned checkCaliDataHeaderSumParal(PacketHeader* header) { return CaliDataHeaderCheckSum(header); }

int setTRBokehCalibData(TRBokeh* ctx, AlgoProcessData* r) {
    if (ctx->mTRBokehOps == nullptr) return -1;
    // This has to come first, since setMasterType and chooseBlob both read it. It relies on
    // isTeleMaster, so initBokehParameters must have run before.
    sSelectMasterType = r->capMode == DIZ_CAPMODE_REAR_BOKEH && ctx->param.isTeleMaster == 0 ? 1 : 0;
    setMasterType(ctx, r);
    readTables();
    calibData_t& calib = ctx->proc.calib;
    int rc = 0;
    size_t count = 0;
    const uint8_t* data = chooseBlob(r, &count);
    if (data == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "Dual Calibration data error!");
    } else {
        // The payload after an accepted header (bounded by the blob), else the whole blob.
        const uint8_t* payload = nullptr;
        size_t length = 0;
        calibPayload(data, count, &payload, &length);
        if (payload == data) DIZ_LOGI(ALGO_BOKEH, "Dual Calibration data size is %d", static_cast<int>(count));
        if (length > 0) {
            // The context keeps a tracked copy of its own. The size is set only once the bytes are
            // copied, so a failed allocation never pairs a new size with a null pointer.
            calib.data = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(length, dizBaseName(__FILE__), __LINE__));
            if (calib.data != nullptr) {
                std::memcpy(calib.data, payload, length);
                calib.size = static_cast<uint32_t>(length);
            }
        }
        DIZ_LOGI(ALGO_BOKEH, "Dual Calibration data OK!");
        if (!isCalibdataValid(&calib)) {
            DIZ_LOGE(ALGO_BOKEH, "check CalibdataValid failed!!!");
        } else {
            printCalibdataParal(&calib, "default");
            TRBokehOps& ops = *ctx->mTRBokehOps;
            if (ops.DCIR_SetCaliDataType != nullptr && ops.DCIR_SetCaliData != nullptr) {
                // The library is told the kind of calibration before it gets the data; rc comes
                // from the second call.
                dcir<DcirTypeFn>(ops.DCIR_SetCaliDataType)(ctx->mTRBokehHandle, ctx->param.dualCaliType);
                rc = dcir<DcirInfoFn>(ops.DCIR_SetCaliData)(ctx->mTRBokehHandle, &calib);
            } else {
                rc = -1;
            }
            if (rc == 0) return 0;
            DIZ_LOGE(ALGO_BOKEH, "failed to set TRBokeh calib data, rc:%d", rc);
        }
    }
    // A missing blob, a failed validity check and a refusal by the library all end here, where the
    // copy is released. On success the copy stays in ctx->proc.calib, from which
    // dumpTRInputToFileParal writes it out.
    freeCalibdata(&calib);
    DIZ_LOGE(ALGO_BOKEH, "setTRBokehCalibData failed!!!");
    return rc;
}

}  // namespace trb
}  // namespace android
