// Interface glue of landscape (horizon-line) rectify (algorithm type 94): one wrapper object
// per path, created on register and deleted on unregister.
#pragma once

#include "aidehazy/VimoAIDeHazyClasses.h"
#include "glue/DIZGlueEntries.h"
