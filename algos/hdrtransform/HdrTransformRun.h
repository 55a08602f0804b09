// Pieces every HDR transform run (source, final, reference) takes alike: plane views, the frame
// summary record, the light-up coefficients, the colour matrices and the sensor name.
#pragma once

#include <string>

#include "DIZCommon.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "hdrtransform/inc/HDRTransformParam.h"

struct camera_metadata;

namespace android {
namespace hdrtrans {

// The summary record of a run: handed off by hybrid raw (owned by the request) or the run's own
// zero-filled native block, freed by release() or at the end of the scope.
struct Summary {
    HdrTransformMetadataHDR* record = nullptr;
    bool own = false;
    Summary() = default;
    Summary(const Summary&) = delete;
    Summary& operator=(const Summary&) = delete;
    ~Summary() { release(); }
    void release();
};

// hybrid raw enabled and "hybridRawMetadata" naming a tracked record: that one (logged, with its
// address when logAddress); otherwise a block gathered by getHDRMetadata (printed when
// dump is on). False when the block cannot be allocated.
bool takeSummary(AlgoProcessData* request, int frameIndex, bool dump, bool logAddress, Summary& summary);

// Locks the buffer into the view and unlocks it at once; false when the lock fails.
bool lockedView(void* buffer, DizBufferPlanes& view, uint64_t usage);

// A tracked float[5], zero-filled, then "light_up_coeff" (at most five values); logged.
float* lightUpCoefficients(AlgoProcessData* request);

// A row-major 3 x 3 matrix: identity, replaced by the per-sensor JSON entry when it exists.
void colourMatrix(const char* key, const std::string& sensor, float* matrix);

// "com.tavro.SensorName" of the metadata into the shared sensor name (logged), else kept.
void readSensorName(AlgoProcessData* request, camera_metadata* meta);

// The first value of a per-sensor JSON entry, when it exists.
bool jsonFirst(const char* key, const std::string& sensor, int32_t* value);
bool jsonFirst(const char* key, const std::string& sensor, float* value);

// Both "filter_enable" and "blacksoft_enable" false, and not a master capture mode.
bool wantsColourMatrix(AlgoProcessData* request);
bool masterMode(const AlgoProcessData* request);

}  // namespace hdrtrans
}  // namespace android
