// Dual-portrait capture bokeh: the dual-camera calibration of a request, chosen by operation
// mode, master camera and focus distance, copied into the parameter record; the calibration file
// paths and the sample helpers of the same family.
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"
#include "bokeh/diz5/bokeh/VimvAridoParalOis.h"
#include "bokeh/diz5/bokeh/VimvAridoParalTables.h"
#include "bokeh/dualportrait/TavrvAridoExports.h"
#include "bokeh/dualportrait/TavrvAridoRecords.h"
#include "bokeh/v0/bokeh/VimvAridoCalib.h"
#include "glue/DIZGlueCommon.h"

namespace android {

namespace {

constexpr const char* kTeleTag = "com.tavro.tele.calibration";
constexpr const char* kUltraTeleTag = "com.tavro.ultratele.calibration";
constexpr const char* kDualTag = "com.tavro.bokeh.dual.calibration";
constexpr const char* kArcDualTag = "com.tavro.arc.bokeh.dual.calibration";
constexpr const char* kStereoParams = "/mnt/vendor/persist/camera/mwStereoParams.bin";
constexpr const char* kModuleOtp = "/mnt/vendor/persist/camera/dual_calibration/dual_cam_triple_mw_otp.bin";
constexpr const char* kStoredFuseId = "/mnt/vendor/persist/camera/fuseId.bin";
constexpr const char* kProcFuseId = "/proc/fuseid";
constexpr size_t kPathSize = 256;

// The named tag of the request metadata, null when absent or empty.
const uint8_t* calibTag(AlgoProcessData* data, const char* name, size_t* count) {
    *count = 0;
    const auto* bytes = static_cast<const uint8_t*>(bokehGetMetaData(data, name, count));
    return bytes != nullptr && *count > 0 ? bytes : nullptr;
}

// The per-range tag of block s when it is present, else null (the caller warns).
const uint8_t* rangeTag(AlgoProcessData* data, paral::MultiCalibrationParams* params, int s,
                        const char (&names)[paral::kCalibVendorTagTableSize], size_t* count, const char** name) {
    const int range = updMultiCalibParamsRange(data, params, s, params[s].defaultRange);
    *name = names + 4 + static_cast<size_t>(range) * paral::kCalibTagNameSize;
    return calibTag(data, *name, count);
}

const uint8_t* chooseCalibTag(tavrv::Tavrvarido* context, AlgoProcessData* data, paral::MultiCalibrationParams* params,
                              const char (&names)[paral::kCalibVendorTagTableSize], size_t* count) {
    const tavrv::BokehParam& p = context->param;
    const char* name = nullptr;
    if (p.isTeleMaster != 0 && (p.operationMode == 0x8010 || isPortrait6xFallback(data->pParamsHolder))) {
        DIZ_LOGI(ALGO_BOKEH, "start get meta data tele.calibration!!!");
        if (params[0].enable != 0) {
            if (const uint8_t* b = rangeTag(data, params, 0, names, count, &name)) return b;
            DIZ_LOGW(ALGO_BOKEH, "get %s failed!", name);
        }
        return calibTag(data, kTeleTag, count);
    }
    if (p.operationMode == 0x8031) {
        DIZ_LOGI(ALGO_BOKEH, "get meta ultratele.calibration data!!!");
        return calibTag(data, kUltraTeleTag, count);
    }
    const int s = p.isTeleMaster == 0 ? 1 : 0;
    if (params[s].enable != 0) {
        if (const uint8_t* b = rangeTag(data, params, s, names, count, &name)) return b;
        DIZ_LOGW(ALGO_BOKEH, "get diz.bokeh.calibration.vendortag failed!");
        return calibTag(data, kDualTag, count);
    }
    if (const uint8_t* b = calibTag(data, kDualTag, count)) return b;
    DIZ_LOGI(ALGO_BOKEH, "get bokeh.dual.calibration fail, try to get arc.bokeh.dual.calibration!!!");
    return calibTag(data, kArcDualTag, count);
}

bool readable(const char* path) { return dizfs::access(path, R_OK) == 0; }

// Up to 32 bytes of a fuse-id file into id (zeroed first); false when it cannot be opened.
bool readFuseId(const char* path, char (&id)[32]) {
    std::memset(id, 0, sizeof(id));
    FILE* f = dizfs::fopen(path, "rb");
    if (f == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "unable to open %s", path);
        return false;
    }
    const size_t n = std::fread(id, 1, sizeof(id), f);
    (void)n;
    std::fclose(f);
    return true;
}

}  // namespace

int updMultiCalibParamsRange(AlgoProcessData* data, paral::MultiCalibrationParams* params, int s, int defaultRange) {
    size_t count = 0;
    const void* meta = paral::bokehGetFrameMetaParal(data, 0, "com.tavro.InputMetadataBokehDIZ", &count);
    DIZ_LOGI(ALGO_BOKEH,
             "get meta data 'com.tavro.InputMetadataBokehDIZ' entryCount:%zu, sizeof(InputMetadataBokehDIZ) / "
             "sizeof(int8): %lu ",
             count, static_cast<unsigned long>(sizeof(InputMetadataBokehDIZ)));
    float d = 0.0f;
    if (meta == nullptr || count != sizeof(InputMetadataBokehDIZ)) {
        DIZ_LOGE(ALGO_BOKEH, "get meta data 'com.tavro.InputMetadataBokehDIZ' entryCount:%zu fail", count);
    } else {
        const auto* m = static_cast<const InputMetadataBokehDIZ*>(meta);
        const CameraMetadataDIZ& first = m->cameraMetadata[0];
        d = m->cameraMetadata[first.cameraId == first.masterCameraId ? 0 : 1].focusDistCm;
    }
    const int32_t* b = params[s].bounds;
    int range = 0;
    for (int i = 0; i < 5; ++i) {
        if (static_cast<float>(b[i]) < d && d <= static_cast<float>(b[i + 1])) {
            range = i;
            DIZ_LOGD(ALGO_BOKEH, "distance: %f, in range[i]:[%d, %d]", static_cast<double>(d), b[i], b[i + 1]);
            break;
        }
    }
    if (range != defaultRange) {
        DIZ_LOGI(ALGO_BOKEH, "update MultiCalibParams range: %d", range);
    } else {
        DIZ_LOGI(ALGO_BOKEH, "MultiCalibParams range no change, just use defaultRange: %d", defaultRange);
    }
    return range;
}

unsigned checkCaliDataHeaderSum(PacketHeader* header) { return CaliDataHeaderCheckSum(header); }
bool checkCalibDataValid(calibData_t* calib) { return isCalibdataValid(calib); }
void printCalibData(calibData_t* calib, const char* tag) { printCalibdata(calib, tag); }
void freeCalibData(calibData_t* calib) { freeCalibdata(calib); }

void getDIZCalibdataPathParalV2(char* path) {
    if (path == nullptr) return;
    std::snprintf(path, kPathSize, "%s", readable(kStereoParams) ? kStereoParams : kModuleOtp);
    DIZ_LOGI(ALGO_BOKEH, "using camera module calib data:%s", path);
}

void getCalibdataPathParalV2(char* path) {
    if (path == nullptr) return;
    if (!readable(kStereoParams)) {
        DIZ_LOGI(ALGO_BOKEH, "%s doesn't exist, using camera module calib data", kStereoParams);
        std::snprintf(path, kPathSize, "%s", kModuleOtp);
        return;
    }
    char stored[32], chip[32];
    if (!readFuseId(kStoredFuseId, stored)) {
        std::snprintf(path, kPathSize, "%s", kStereoParams);
        return;
    }
    readFuseId(kProcFuseId, chip);
    std::snprintf(path, kPathSize, "%s", std::memcmp(stored, chip, sizeof(stored)) == 0 ? kStereoParams : kModuleOtp);
}

uint32_t getSimilarSamplesV2(uint32_t count, const uint64_t* samples, uint64_t target) {
    if (count == 0) return UINT32_MAX;
    return paral::getSimilarSamples(count, samples, target);
}

int32_t convertComplement2OriginalV2(uint32_t v) { return paral::convertComplement2Original(v); }

namespace tavrv {

int parseBokehCalibData(Tavrvarido* context, AlgoProcessData* data) {
    BokehParam& p = context->param;
    if (data->pLocalHdrBokehInfo != nullptr) data->pLocalHdrBokehInfo->initMasterType = p.initMasterType;
    if (data->pRearDepthInfo != nullptr) data->pRearDepthInfo->initMasterType = p.initMasterType;
    DIZ_LOGI(ALGO_BOKEH, "sSelectMasterType: %d, initMasterType:%d", p.isTeleMaster == 0 ? 1 : 0, p.initMasterType);
    paral::MultiCalibrationParams params[2] = {};
    char names[paral::kCalibVendorTagTableSize] = {};
    paral::readMultiCalibTables(params, names);
    size_t count = 0;
    const uint8_t* tag = chooseCalibTag(context, data, params, names, &count);
    freeCalibdata(&p.calib);
    if (tag == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "Dual Calibration data error!");
        DIZ_LOGE(ALGO_BOKEH, "getBokehcalibData failed!!!");
        return 0;
    }
    // After an accepted header its payload (bounded by the tag), else the whole tag.
    const uint8_t* payload = nullptr;
    size_t length = 0;
    calibPayload(tag, count, &payload, &length);
    if (payload == tag) DIZ_LOGI(ALGO_BOKEH, "Dual Calibration data size is %d", static_cast<int>(count));
    if (length > 0) {
        p.calib.data = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(length, __FILE__, __LINE__));
        if (p.calib.data != nullptr) {
            std::memcpy(p.calib.data, payload, length);
            p.calib.size = static_cast<uint32_t>(length);
        }
    }
    DIZ_LOGI(ALGO_BOKEH, "Dual Calibration data OK!");
    if (isCalibdataValid(&p.calib)) {
        printCalibdata(&p.calib, "default");
        return 0;
    }
    DIZ_LOGE(ALGO_BOKEH, "check CalibdataValid failed!!!");
    freeCalibdata(&p.calib);
    DIZ_LOGE(ALGO_BOKEH, "getBokehcalibData failed!!!");
    return 0;
}

}  // namespace tavrv
}  // namespace android
