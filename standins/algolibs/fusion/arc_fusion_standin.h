// The fusion object's records and factory types under the names the stand-in's signatures use.
#pragma once

#include "ArcFusionObject.h"

using android::fusion::GetArcFusionFn;
