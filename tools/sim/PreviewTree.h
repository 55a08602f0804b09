// What a decision-tree preview decision chose in a frame, for the preview road's lines.
#pragma once

#include "dizcommon/DIZDecisionRecords.h"

struct json_object;
class DizPreviewDecisionBase;

namespace sim {

// The levels the frame chose (by kind) and the result members the main result object leaves out
// (for a project class also its code, the sensor masks and the frame's quick-shot set); null for
// decisions of other classes.
json_object* treeObject(const DizPreviewDecisionBase* decision, const decisionResult_info_t& result);
// Traversal mode after a frame: whether a case is forced and which, and the algorithm-list file
// (its device path, null while the device root holds none); null for decisions of other classes.
json_object* traversalObject(const DizPreviewDecisionBase* decision);

}  // namespace sim
