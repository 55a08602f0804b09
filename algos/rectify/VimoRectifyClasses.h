// The two rectify implementation classes the glue creates: VimoDCShot (the in-house rectify
// library) and VimoRectify (the ArcSoft distortion-correction library). Until multi-camera
// fusion builds them they are the placeholder classes; its class header replaces this include.
#pragma once

#include "placeholders/subsystem_13.h"
