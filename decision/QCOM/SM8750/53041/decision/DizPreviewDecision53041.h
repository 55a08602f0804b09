// The preview decision of project 53041: two quick-shot sets chosen per frame, its computed
// variables, capture hooks and per-frame rules over the decision tree; no sensitivity is kept
// between frames.
#pragma once

#include "DizPreviewTwoSetProject.h"

DIZ_PREVIEW_TWO_SET_CLASS(53041, DIZ_PREVIEW_NO_SENSIVITY)
