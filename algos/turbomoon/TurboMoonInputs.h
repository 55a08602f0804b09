// The steps of the turbo moon parameter assembly and run that read tags and tuning, one by one
// (the process step calls them through prepareParaInfo and its own order), and its dumps.
#pragma once

#include <cstdint>

#include "DIZCommon.h"
#include "hdr/VimoHdrMeta.h"
#include "turbomoon/VimoTurboMoon.h"

namespace android {
namespace tmoon {

// Frame index's logical metadata with the request's tag map.
HdrMetaSource metaSource(AlgoProcessData* data, int index);

// The IPE gamma table: the sensor's x and y keys, y from the last frame's gamma tag first.
void ipeGammaTable(AlgoProcessData* data, const char* sensor, State& s);
// The gamma curve of the colour record (sensor keys, else frame 0's gamma tag for y).
void gammaCurve(const HdrMetaSource& m0, const char* sensor, State& s);
// The colour matrix: frame 0's synced matrix, its colour transform, else the sensor's key.
void colourMatrix(const HdrMetaSource& m0, const char* sensor, State& s);
// The faces of frame faceFrame's face record in snapshot pixels: 0, or -1 when the record holds
// no face or the rectangles cannot be allocated (also 0 without the record).
int faceSet(AlgoProcessData* data, int faceFrame, State& s);

// Dumps under "<dump path>turbomoon/", named with the run's time text.
// The first min(inputNum, 20) frames' plane 0 (width x height x 2 bytes each).
void turboMoonDumpRaw(const DizBufferPlanes* frames, int count, const State& s);
// The output's plane 0, then half as many bytes of plane 1.
void dumpOutImage(const DizBufferPlanes& output, const State& s);
// Appends one frame's engine arguments to the parameter text; the last frame adds the tables.
void saveParametes(const State& s, int frameIndex, bool last);

}  // namespace tmoon
}  // namespace android
