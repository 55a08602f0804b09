// Face restore's text dumps: the text logged, its folder made and the text written in place of
// the file's ("w+"), each step logged.
#pragma once

#include <string>

namespace android {
namespace froverlay {

void writeDumpText(const std::string& folder, const std::string& file, const std::string& text);

}  // namespace froverlay
}  // namespace android
