// What face information and face beauty share: the default-value tables of the request keys a
// gallery request may lack, the arithmetic of their info reports, and the monotonic clock.
#pragma once

#include <cstdint>
#include <string>

namespace android {
struct AlgoInfoData;
}

namespace faceinfo {

// The default of a request key by its "default_" name: the integer table (33 entries), the float
// table ("default_faceLuma_ratio", "default_zoomRation") and the text table
// ("default_sensorName"). A name a table lacks gives 0, 0.0 or "".
int32_t defaultInt(const std::string& name);
float defaultFloat(const std::string& name);
std::string defaultText(const std::string& name);

// The info report of a face algorithm: estimate := (estimate + lastProcessTimeUs / 1000) / 2 in
// integer arithmetic, written to processTimeEstimate; runTimeMemSize := width x height x 10 / 2^20
// (megabytes, rounded down) up to 16,777,215 pixels, else left as it was. The product is taken in
// 64 bits. 0 always (also for a null record, which changes nothing).
int reportInfo(android::AlgoInfoData* info, int32_t* estimate, uint64_t lastProcessTimeUs);

// The first integer of a JSON parameter of the host (DIZJsonParser::getJsonMetadata): true and
// *out when the host holds data for the key, else false with *out untouched.
bool jsonFirstInt(const char* key, int32_t* out);

// Monotonic clock in microseconds.
uint64_t monotonicUs();

}  // namespace faceinfo
