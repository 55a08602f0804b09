// Edits the project builders share: removal of a disabled algorithm's stage group under every
// spelling the scene tables use, the dependency the final stage gains on a mask stage, one
// dropped dependency, and the request parameters a builder writes.
#pragma once

#include <initializer_list>

#include "DizCapDecisionMode.h"

namespace dizstage {

// One stage of a group: the names the tables give it.
using Spellings = std::initializer_list<const char*>;

// Removes the stage under each of its spellings present (so that no stage of a disabled
// algorithm runs, whatever the table calls it): 0. Under none of them it goes to removePipeline
// under its first spelling, which logs that it finds none, and an ERROR line names it lineName:
// -1.
int removeStage(DizCapDecisionMode& mode, ProcPipelineC* pipelines, int& count, Spellings names, const char* lineName);

// Logs line, then removes every listed stage (removeStage, the error line naming its first
// spelling). Returns the last stage's outcome.
int removeGroup(DizCapDecisionMode& mode, ProcPipelineC* pipelines, int& count, const char* line,
                std::initializer_list<Spellings> stages);

// Removes dependency dep of the first stage named stage (later slots move up); false if absent.
bool dropDependency(ProcPipelineC* pipelines, int count, const char* stage, const char* dep);

// True (with an error line) when the request or the stage array is null.
bool badBuilderArguments(android::AlgoProcessData* pd, const ProcPipelineC* pipelines);

// Writes the bool request parameter key = true.
void setRequestFlag(android::AlgoProcessData* pd, const char* key);

// The last record (postprocess) also waits for stage: its name goes into dependency slot 2,
// whether or not the list holds such a stage (the capture pipeline counts a wait on an absent
// stage as met).
void setSlot2Dependency(ProcPipelineC* pipelines, int count, const char* stage);

// The turbo-bokeh switch: the support pair of the host's JSON "com.tavro.diz.turbvarido.support"
// (one or two ints, any other entry counts as none), its second value for "turbo_raw_sence" 2
// and 3 and its first otherwise, and the property "persist.vendor.tavro.turbvarido.enable" (1
// when unset or when properties may not be read); true when both are non-zero.
bool turboBokehAllowed(android::AlgoProcessData* pd);

// Reads the group-photo switch: the request's group_photo_on_off (and, when needSupport,
// group_photo_support != 0) and the global version, group = version >= 1.5.
bool groupPhotoOn(android::AlgoProcessData* pd, bool needSupport);

}  // namespace dizstage

namespace dizstage {
// Removes the stage when the list holds it (no line otherwise).
void removeIfPresent(DizCapDecisionMode& mode, ProcPipelineC* pipelines, int& count, const char* name);
}  // namespace dizstage
