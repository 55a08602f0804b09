// The gain map or local-HDR mask handed to the application with a composition request and
// taken back from its answer (capture caller only).
#pragma once

#include <string>
#include <vector>

#include "DIZCommon.h"

namespace android {

// What was handed over: the buffer named under "gain_map", and whether it is a copy made for
// the application (Ultra HDR) rather than the request's own mask.
struct GainMapHandOver {
    void* handed = nullptr;
    bool isCopy = false;
};

// Appends "gain_map_width", "gain_map_height", "gain_map", "gain_map_format" to the request list
// when the request carries an Ultra HDR map or a local-HDR mask.
GainMapHandOver handGainMapToApp(AlgoProcessData* data, std::vector<std::string>& list);
// Takes the answer's "gain_map" back into the request; releases what was handed when the
// application answered with another buffer or none.
void takeGainMapFromApp(AlgoProcessData* data, const GainMapHandOver& handed, const params_list_t& reserves);
// No answer came: the copy made for the application is released.
void dropGainMapHandOver(const GainMapHandOver& handed);

}  // namespace android
