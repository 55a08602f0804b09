// Generation-1 calibration sources and table bitmaps over the shared readers.
#include "bokeh/v1/bokeh/VimvAridoCalibV1.h"

#include <unistd.h>

#include <cstring>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "bokeh/v0/bokeh/VimvArido.h"
#include "bokeh/v0/bokeh/VimvAridoBitmap.h"
#include "bokeh/v0/bokeh/VimvAridoCalib.h"

namespace android {

// This wrapper and the six after it pass arguments and results through unchanged, so a change in
// the shared readers takes effect here too.
int allocGetCalibdataV1(const char* path, calibData_t* calib) { return allocGetCalibdata(path, calib); }
unsigned CaliDataHeaderCheckSumV1(PacketHeader* header) { return CaliDataHeaderCheckSum(header); }
bool isCalibdataValidV1(calibData_t* calib) { return isCalibdataValid(calib); }
void printCalibdataV1(calibData_t* calib, const char* label) { printCalibdata(calib, label); }
void freeCalibdataV1(calibData_t* calib) { freeCalibdata(calib); }
int loadBitmapV1(unsigned char* table, const char* path) { return loadBitmap(table, path); }
int loadLUPTableV1(unsigned char* portrait, unsigned char* background) { return loadLUPTable(portrait, background); }

bool bokehAcquireCalibV1(AlgoProcessData* request, bool teleMaster, calibData_t* calib, int32_t* state) {
    if (calib == nullptr || state == nullptr) return false;
    const char* tag = "com.tavro.bokeh.dual.calibration";
    // A request without operation_mode reads as 0x8011 and keeps the dual tag. The choice matters
    // only when neither calibration file exists.
    if (teleMaster && request != nullptr && request->pParamsHolder != nullptr &&
        request->pParamsHolder->get<int>("operation_mode", 0x8011) == 0x8010) {
        DIZ_LOGI(ALGO_BOKEH, "start get meta data tele.calibration!!!");
        tag = "com.tavro.tele.calibration";
    }
    // The first path that exists settles the result. If the persist file is there but unusable,
    // the vendor file and the tag are not tried: the function returns true with *state 0.
    for (const char* path : {kBokehCalibFileV1, kBokehVendorCalibFileV1}) {
        if (dizfs::access(path, F_OK) != 0) continue;
        const int opened = allocGetCalibdataV1(path, calib);
        // A file without data leaves the context uncalibrated.
        *state = opened == 2 && isCalibdataValidV1(calib) ? 2 : 0;
        return true;
    }
    void* value = nullptr;
    size_t count = 0;
    // Without a request or metadata, value and count keep their null and zero, so the single test
    // below covers that case and an absent tag. *state is left as it was on that exit.
    if (request != nullptr && request->logicMeta[0] != nullptr) {
        DIZMetadata::getMetadata(request->logicMeta[0], request->vendorTagMap, tag, &value, &count);
    }
    if (value == nullptr || count == 0) {
        DIZ_LOGE(ALGO_BOKEH, "Dual Calibration data error!");
        return false;
    }
    const uint8_t* payload = nullptr;
    size_t length = 0;
    calibPayload(static_cast<const uint8_t*>(value), count, &payload, &length);
    // An unchanged pointer means the tag's bytes are used from their start; this affects the log
    // only.
    if (payload == value && length < 2147483647u) {
        DIZ_LOGI(ALGO_BOKEH, "Dual Calibration data size is %d", static_cast<int>(length));
    }
    if (length > 0 && length < 2147483647u) {
        // The bytes are copied into a block of calib's own, so it does not depend on the metadata
        // staying alive. If the allocation fails, the size is set to 0 to match the null pointer.
        calib->data = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(length, dizBaseName(__FILE__), __LINE__));
        if (calib->data != nullptr) std::memcpy(calib->data, payload, length);
        calib->size = calib->data != nullptr ? static_cast<uint32_t>(length) : 0;
    }
    *state = isCalibdataValidV1(calib) ? 2 : 0;
    DIZ_LOGI(ALGO_BOKEH, "Dual Calibration data OK!");
    // True means that a source was found, not that it was usable; callers must look at *state for
    // that.
    return true;
}

void getCalibdataPathV1(char* path) { getCalibdataPath(path); }
void getDIZCalibdataPathV1(char* path) { getDIZCalibdataPath(path); }

}  // namespace android
