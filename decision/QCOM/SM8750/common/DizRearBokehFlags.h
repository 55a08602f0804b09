// The sub-algorithm flag rules of the rear bokeh builders for the automatic road: face beauty
// splits into its passes without and with morphing, which go around the bokeh flag with portrait
// repair, and face information moves before the pre-bokeh flag (or to the front).
#pragma once

#include <string>
#include <vector>

namespace dizbokehflags {

// After flag was appended: drops the raw-to-YUV flag (when asked) and replaces face beauty by its
// two passes.
void extend(const std::string& flag, std::vector<std::string>& list, bool dropRawToYuv);

enum class FaceInfoAt { BeforePreBokeh, Front };
// Reorders a list holding the pass without morphing; any other list stays as it is.
void arrange(std::vector<std::string>& list, FaceInfoAt faceInfoAt);

// The front single-portrait rule: the pre-process flag before the single-portrait flag; with face
// beauty, face information and face beauty leave and face information, the beauty pass and the
// make-up follow the single-portrait flag.
void arrangeFrontPortrait(std::vector<std::string>& list);

}  // namespace dizbokehflags
