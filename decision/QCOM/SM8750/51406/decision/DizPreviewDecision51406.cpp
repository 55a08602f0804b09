// The preview decision of project 51406: construction, registration, init and the hooks.
#include "DizPreviewDecision51406.h"

DIZ_PREVIEW_TWO_SET_DEFINITIONS(51406)
