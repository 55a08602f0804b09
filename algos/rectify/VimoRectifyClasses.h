// The two rectify implementation classes the glue creates: VimoDCShot (the in-house rectify
// library) and VimoRectify (the ArcSoft distortion-correction library).
#pragma once

#include "rectify/arcsoft/VimoRectify.h"
#include "rectify/tavro/VimoDCShot.h"
