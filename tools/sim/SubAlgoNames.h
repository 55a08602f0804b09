// The library's sub-algorithm rows by name, for stages made from pipeline units: the host's
// pipeline stage takes its step's sub-algorithm id from the unit's sub-algorithm name.
#pragma once

#include <string>

#include "dizcommon/SubAlgoInfo.h"

namespace sim {

using GetSubAlgoInfoByIdFn = android::SubAlgoInfo* (*)(SubAlgoType);

// Indexes the rows the lookup gives (ids 1001..1098) by folded name; a name that several rows
// share resolves to 0.
void indexSubAlgoNames(GetSubAlgoInfoByIdFn lookup);
// "diz_subalgo_rotate_mirror" and the row name "rotateMirror" fold alike; 0 when unknown.
int resolveSubAlgoName(const std::string& name);

}  // namespace sim
