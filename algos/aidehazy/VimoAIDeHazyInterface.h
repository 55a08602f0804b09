// Interface glue of AI dehaze (algorithm type 93): one wrapper object for the capture path and
// one for the reference path, created on register and deleted on unregister; and the
// gallery-edit entries.
#pragma once

#include "aidehazy/VimoAIDeHazyClasses.h"
#include "glue/DIZGlueEntries.h"
