// Host dump folder and parameter-text dumps.
#pragma once

#include <string>

namespace android {
namespace DIZDump {

// The dump folder, "/data/vendor/camera_dump/" (ends in '/').
std::string getDumpPath();

// Writes text to <dump folder>[<folder>/]<time stamp><suffix>, creating the folder
// when missing. 0 on success; -1 when the suffix holds a '/', the folder a "..", or
// the file cannot be written.
int dumpParam(const std::string& suffix, const std::string& text, const std::string& folder = "");

}  // namespace DIZDump
}  // namespace android
