// The preview decision of project 51425: construction, registration, init and the hooks.
#include "DizPreviewDecision51425.h"

DIZ_PREVIEW_TWO_SET_DEFINITIONS(51425)
