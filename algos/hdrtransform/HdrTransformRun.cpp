/*
 * Collects the inputs a transform run needs before the library is called: buffer views, the frame
 * summary, coefficients, the colour matrix and the sensor name. The sensor name is shared state:
 * it has to be read from the metadata before a tuning lookup that is keyed by it. Failed
 * allocations are reported as null or false, whereas absent parameters or tuning entries leave a
 * default in place and the run goes on.
 */
#include "hdrtransform/HdrTransformRun.h"

#include <algorithm>
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "dizcommon/DIZRecordRelease.h"
#include "glue/DIZGlueCommon.h"
#include "hdrtransform/VimoHdrTransform.h"
#include "turbohdr/TurboHdrAssembly.h"
#include "DIZStepInputs.h"

namespace android {
namespace hdrtrans {

// Frees the record only when the run allocated it; one handed off by hybrid raw is merely
// forgotten. Clearing both members makes a further call harmless, which the destructor depends on
// after an explicit release.
void Summary::release() {
    if (own) DIZMemTrace::Native::free(record, __FILE__, __LINE__);
    record = nullptr;
    own = false;
}

// The summary should come in empty, since a record it already holds is overwritten without being
// released.
bool takeSummary(AlgoProcessData* request, int frameIndex, bool dump, bool logAddress, Summary& summary) {
    if (isAlgoEnabled(request, static_cast<AlgoType>(69))) {
        void* handed = dizrec::readAddress(request->pParamsHolder, "hybridRawMetadata");
        // The address comes from a parameter, so the tracked size of its block is checked before
        // the cast. A block smaller than the record is refused, and the run gathers its own
        // summary instead.
        if (handed != nullptr && DIZMemTrace::allocationSize(handed) >= sizeof(HdrTransformMetadataHDR)) {
            if (logAddress)
                DIZ_LOGI(ALGO_HDR_TRANSFORM, "getHDRMetadata FOR HR! hybridrawMetadata: %p", handed);
            else
                DIZ_LOGI(ALGO_HDR_TRANSFORM, "getHDRMetadata FOR HR!");
            summary.record = static_cast<HdrTransformMetadataHDR*>(handed);
            summary.own = false;
            return true;
        }
        if (handed != nullptr)
            DIZ_LOGE(ALGO_HDR_TRANSFORM, "hybridRawMetadata names %p, which is no summary record: ignored", handed);
    }
    // Zero-filled memory makes fields that getHDRMetadata does not set read as 0.
    auto* own = static_cast<HdrTransformMetadataHDR*>(
        DIZMemTrace::Native::calloc(1, sizeof(HdrTransformMetadataHDR), __FILE__, __LINE__));
    if (own == nullptr) return false;
    summary.record = own;
    summary.own = true;
    getHDRMetadata(request, frameIndex, own);
    DIZ_LOGI(ALGO_HDR_TRANSFORM, "getHDRMetadata not HR!");
    if (dump) printHdrTransformMetadataHDR(*own);
    return true;
}

// Also false when the lock succeeds but the first plane has no address. The view refers to the
// buffer's memory rather than copying it, so it must not be used once the buffer is released.
bool lockedView(void* buffer, DizBufferPlanes& view, uint64_t usage) {
    view.reset();
    if (camDizBufferLockPlanes(buffer, &view, usage, -1, stepinput::oneEmptyEntry()) != 0) return false;
    camDizBufferUnlock(buffer, nullptr, stepinput::oneEmptyEntry());
    return view.planes[0].data != nullptr;
}

float* lightUpCoefficients(AlgoProcessData* request) {
    float* coeff = newTrackedArray<float>(kHdrLightUpCoeffs, __FILE__, __LINE__);
    if (coeff == nullptr) return nullptr;
    if (request->pParamsHolder != nullptr) request->pParamsHolder->getArray<float>("light_up_coeff", coeff, 5);
    DIZ_LOGI(ALGO_HDR_TRANSFORM, "imageCoeff {%f, %f, %f, %f, %f}", static_cast<double>(coeff[0]),
             static_cast<double>(coeff[1]), static_cast<double>(coeff[2]), static_cast<double>(coeff[3]),
             static_cast<double>(coeff[4]));
    return coeff;
}

void colourMatrix(const char* key, const std::string& sensor, float* m) {
    static constexpr float kIdentity[kHdrCcmSize] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // The identity is written first, so a failed or empty lookup still leaves a usable matrix.
    std::memcpy(m, kIdentity, sizeof(kIdentity));
    const void* value = nullptr;
    size_t count = 0;
    size_t bytes = 0;
    if (DIZJsonParser::getJsonMetadata(key, &value, &count, &bytes, sensor.c_str()) == 0 && value != nullptr &&
        count > 0) {
        // The copy is bounded by the nine floats, 36 bytes. A longer entry is cut, and one of 12
        // bytes replaces just the first row, leaving the other two as identity.
        std::memcpy(m, value, std::min(bytes, sizeof(kIdentity)));
    }
}

// Copies the raw bytes without converting, so the entry must be stored in the type of the
// overload: an integer 1 read as float would give about 1.4e-45. On false, out is untouched and a
// default set by the caller survives.
template <typename T>
bool jsonFirstValue(const char* key, const std::string& sensor, T* out) {
    const void* value = nullptr;
    size_t count = 0;
    if (DIZJsonParser::getJsonMetadata(key, &value, &count, sensor.c_str()) != 0 || value == nullptr || count == 0)
        return false;
    std::memcpy(out, value, sizeof(*out));
    return true;
}

bool jsonFirst(const char* key, const std::string& sensor, int32_t* out) { return jsonFirstValue(key, sensor, out); }
bool jsonFirst(const char* key, const std::string& sensor, float* out) { return jsonFirstValue(key, sensor, out); }

void readSensorName(AlgoProcessData* request, camera_metadata* meta) {
    char name[256] = {};
    if (turbohdr::sensorNameOf(request, meta, name, sizeof(name))) {
        setSensorName(name);
        DIZ_LOGI(ALGO_HDR_TRANSFORM, "com.tavro.SensorName: %s", name);
    } else {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "com.tavro.SensorName is NULL");
    }
}

bool masterMode(const AlgoProcessData* request) {
    return request->capMode == DIZ_CAPMODE_MASTER || request->capMode == DIZ_CAPMODE_QPAN_PARALLEL;
}

// Both parameters fall back to true, so a request that sets neither gets no matrix.
bool wantsColourMatrix(AlgoProcessData* request) {
    return !masterMode(request) && !glue::param<bool>(request, "filter_enable", true) &&
           !glue::param<bool>(request, "blacksoft_enable", true);
}

}  // namespace hdrtrans
}  // namespace android
