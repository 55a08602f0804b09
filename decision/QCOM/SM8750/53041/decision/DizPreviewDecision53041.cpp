// The preview decision of project 53041: construction, registration, init and the hooks.
#include "DizPreviewDecision53041.h"

DIZ_PREVIEW_TWO_SET_DEFINITIONS(53041)
