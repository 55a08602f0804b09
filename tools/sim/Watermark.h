// The watermark in scenarios: the request's slogans (generated RGBA bitmaps), its Ultra HDR
// gain map or local-HDR mask, the application's scripted answers, and after the run the
// composed picture's edit information written out for looking and checking.
#pragma once

#include <json-c/json.h>

#include <string>

#include "Scenario.h"

namespace android {
struct AlgoProcessData;
}

namespace sim {

// "watermark" (an object, below); kept as its text in s.watermark. ScenarioError on a bad value.
//   photo_format  "P010_QC": frame 0 handed over as format 0x7FA30C0A (same layout as P010)
//   bg_width, bg_height, bg_type, makeup_x, makeup_y   the slogan block
//   slogans       [{width, height, border_x, border_y, ref_width, pattern ("logo" | "bars"),
//                   seed, composite ("[a,b]")}]: RGBA bitmaps under "waterwarkbmpobj"
//   gain_map      {width, height}: an Ultra HDR RGB map (sets "ultra_hdr_enable")
//   mask          {width, height}: a local-HDR Y8 mask
//   app           [answers]: {delivery ("answer" | "never" | "break"), delay_ms, bg_width,
//                  bg_height, bg_type, makeup_x, makeup_y, slogans, reserves {key: text},
//                  final_buffer ("none" | "compose" | "forged" | "small" | "raw"),
//                  gain_map ("none" | "return" | "forged" | "y8"), gain_width, gain_height}
void parseWatermark(json_object* root, Scenario& s);
// Puts the section into the request (after its frames) and scripts the application.
void applyWatermark(const Scenario& s, android::AlgoProcessData* r);
// After the run, into outDir/watermark/: slogan_NN.rgba, slogan.png, overlap.<ext>,
// element_NN.png / element_NN_overlap.<ext> / element_NN_gainmap.rgb, gain_map.rgb, mask.y8;
// returns the report entry (slogan block, edit fields, the application's requests), or null
// when the scenario has no watermark section.
json_object* writeWatermarkOutputs(const Scenario& s, const android::AlgoProcessData* r, const std::string& outDir,
                                   std::string* error);

}  // namespace sim
