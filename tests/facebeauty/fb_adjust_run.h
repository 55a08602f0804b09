// The face-beauty adjustment of one capture request, from the outside in: a device root with the
// parameter files, a request description (JSON) and optionally a face block file; out the request
// metadata, each face's records, analysis, working record and final strengths as JSON text.
//
// Request description: {"facing": "front"|"rear", "cap_mode": n, "width": w, "height": h,
//   "flash": 0|1, "params": {holder key: text, ...}, "int_tags": {"sensitivity"|"post_raw_boost"|
//   "jpeg_orientation": [n]}, "vendor_int": {name: [n, ...]}, "vendor_float": {name: [x, ...]},
//   "vendor_bytes": {name: "file"}, "lip_saturation": [s0, s1, s2, s3]}; every member optional.
#pragma once

#include <string>

namespace fbadjust {

// JSON text of the run, or {"error": "..."} when the description or the block cannot be read.
std::string run(const std::string& deviceRoot, const std::string& requestText, const std::string& blockPath);

}  // namespace fbadjust
