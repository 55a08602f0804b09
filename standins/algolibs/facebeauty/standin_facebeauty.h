// Records the beauty library stand-ins read (the libraries' own layouts: little-endian, 64-bit
// pointers): the capture image, face selections and face records, and the 3D engine's records.
#pragma once

#include <stdint.h>

#include "ArcBeautyRecords.h"
#include "FfdFaceRecords.h"
#include "TzBeautyRecords.h"

using StandinFbImage = FaceBeautyImage;
using StandinFbPoint = FfdPoint;
using StandinFbFace = FfdFace;
// A face selection or a face result holder of `faceNum` faces (the same 16-byte layout).
using StandinFbSelection = FfdResultWithFaceNum;

using StandinOffscreen = ASVLOffscreen;
using Standin3DInit = Slender3DInitParam;
using Standin3DImage = Slender3DImage;
using Standin3DPoint = Slender3DFacePoint;
using Standin3DProcess = Slender3DProcessParam;
using Standin3DMask = Slender3DMask;
using Standin3DDepth = Slender3DDepth;
// The in-house beauty library's run parameters and the records hung in them.
using StandinTzBokeh = FbBokehData;
using StandinTzParam = tz_param_data_t;
