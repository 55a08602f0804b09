// The wrapper classes of the ArcSoft single-image algorithms the glue owns: VimoArcAIDeHaze (and
// the gallery-edit entries) and VimoLandscapeRectify.
#pragma once

#include "aidehazy/arc/VimoArcAIDeHaze.h"
#include "aidehazy/ipu/VimoArcAIDeHazeIPU.h"
#include "landscaperectify/arc/VimoLandscapeRectify.h"
