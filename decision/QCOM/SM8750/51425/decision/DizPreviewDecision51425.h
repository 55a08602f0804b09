// The preview decision of project 51425: two quick-shot sets chosen per frame, its
// computed variables, capture hooks and per-frame rules over the decision tree.
#pragma once

#include "DizPreviewTwoSetProject.h"

DIZ_PREVIEW_TWO_SET_CLASS(51425, DIZ_PREVIEW_KEEPS_SENSIVITY)
