// Hybrid raw captures through the wrapper record (algorithm 69): before the calls the request
// gets what the host gives such a capture (a local-HDR record and the host's algorithm-interface
// object); afterwards the report shows the frame count, the RAW image slot, the local-HDR record,
// the host passes and the parameters the capture wrote.
#pragma once

struct json_object;
namespace android {
struct AlgoProcessData;
struct LocalHDRData;
}

namespace sim {

constexpr int kHybridRawAlgo = 69;

// Nothing for other algorithms.
void prepareHybridRaw(int algo, android::AlgoProcessData* request);
// A local-HDR record as the report shows it; null for none.
json_object* localHdrReport(const android::LocalHDRData* record);
// The report's "hybrid_raw" object; null for other algorithms.
json_object* hybridRawReport(int algo, android::AlgoProcessData* request);

}  // namespace sim
