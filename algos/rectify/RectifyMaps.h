// The correction maps both rectify paths build with the own library from a lens calibration.
#pragma once

#include "rectify/arcsoft/VimoRectify.h"

namespace android {
namespace rectifymaps {

using MapFunction = int (*)(void* input, int a1, int dcRatio, void* a3, void* maps);

// The distortion parameters the calibration gave, one info line each.
void logDistortionParam(const dcshot::WideCalibResult& cal);

// Maps of the size the calibration reports (refused past 2^28 cells), filled by the library's
// map function with the JSON dcRatio (1 when absent). Success: the maps are p's mapX / mapY, the
// crop and map size the calibration's, maps ready 1. -1 with its error line otherwise, with no
// map left in p.
int computeMaps(RectifyParam& p, const dcshot::WideCalibResult& cal, dcshot::WideCalibInput& input, MapFunction mapper);

// Frees the maps and the working maps of p (tracked blocks) and clears them.
void freeMaps(RectifyParam& p);

}  // namespace rectifymaps
}  // namespace android
