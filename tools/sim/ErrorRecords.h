// What failed runs left for the host: the error codes set (the host's journal) and the
// algorithm-error records dumped under the device root's camera dump folder.
#pragma once

#include <string>

struct json_object;

namespace sim {

// {"codes": ["setErrorCode(0, 2, 304, 1)", ...], "records": [{"file", "text"}...], "images": [names]},
// files in name order; null when there is neither a code nor a record.
json_object* errorRecordsReport(const std::string& deviceRoot);

}  // namespace sim
