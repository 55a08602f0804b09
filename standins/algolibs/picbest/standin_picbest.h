// Records of the best-picture stand-in: the library's own (vendor/PicBestRecords.h).
#pragma once

#include "PicBestRecords.h"

using StandinOffscreen = ASVLOffscreen;
using StandinBestParam = android::PicBestParam;
using StandinBestFaces = android::PicBestParam::FaceInfo;
using StandinBestFace = android::PicBestParam::Face;
using StandinBestVersion = android::PicBestVersion;
