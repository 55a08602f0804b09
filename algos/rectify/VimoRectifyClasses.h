// The two rectify implementation classes the glue creates: VimoDCShot (the in-house rectify
// library) and VimoRectify (the ArcSoft distortion-correction library, a placeholder until it
// is built).
#pragma once

#include "placeholders/subsystem_13.h"
#include "rectify/tavro/VimoDCShot.h"
