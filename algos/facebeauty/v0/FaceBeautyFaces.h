// The faces of a request as face beauty works on them: face and attribute records rebuilt from the
// capture face block, and their analysis.
#pragma once

#include "AiFaceBeauty/FaceInfoAnalyse.h"
#include "dizcommon/DIZFaceRecords.h"

namespace facebeauty {

// Records of the block's first min(count, faceNum, kFbMaxFaces) faces (count < 0 counts 0): the
// rectangle, yaw, pitch and roll, the 296 landmark points with their flags (score, eye distance,
// id and orientation 0); attribute words 0, 1, 11, 13, 14, 12, 20..23 from the block's ten
// arrays, the rest 0. Returns the faces filled; a null block gives 0.
int facesFromBlock(const SnapFaceInfo* block, int count, FaceFfdResult* faces, FaceAttrResult* attrs);

// Analyses faceNum faces (0..kFbMaxFaces) into analyses[0..]: each gets the face count and the
// ISO and is processed as a capture of width x height with the 296-point layout; with no face,
// analyses[0] gets count 0, the ISO and the country region and is not run.
void analyseFaces(FaceInfoAnalyse* analyses, int faceNum, FaceFfdResult* faces, FaceAttrResult* attrs, int width,
                  int height, int iso, CountryRegion_t region, const configParam_t* config);

}  // namespace facebeauty
