// Records a staged hybrid raw capture leaves for the host, decoded for the report: the base
// frame's 76-byte exposure summary ("hybridRawMetadata") and the 264-byte hand-off record the
// bokeh reads ("hr_to_bokeh_buffer_ptr"). Both are read by byte offset from a copy.
#pragma once

#include <cstddef>
#include <cstdint>

struct json_object;
namespace android {
struct AlgoProcessData;
}

namespace sim {

constexpr size_t kHybridRawSummaryBytes = 76;
constexpr size_t kHybridRawHandOffBytes = 264;

// The summary's fields by name; null when the block is shorter than the record.
json_object* decodeHybridRawSummary(const uint8_t* bytes, size_t size);
// The hand-off record: frame count and status, result byte, which tables and images it names,
// the crop and the final output size; null when the block is shorter than the record.
json_object* decodeHybridRawHandOff(const uint8_t* bytes, size_t size);

// Adds "summary" and "hand_off" to the report object for the records the request names.
void addStagedRecords(json_object* report, android::AlgoProcessData* request);

}  // namespace sim
