// The wrapper classes of the ArcSoft single-image algorithms the glue owns: VimoArcAIDeHaze and
// VimoLandscapeRectify. Until their subsystem builds them they are the placeholder classes;
// its class header replaces this include.
#pragma once

#include "placeholders/subsystem_35.h"
