// The group-photo record of a request: the ranked faces of a capture in the geometry of the final
// picture (rotated to the device orientation, mirrored, cropped to the front camera's zoom, scaled
// to the output), the auto-focus rectangle, exposure and zoom, restoration marks on the largest
// faces; dumped on request.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "DIZCommon.h"
#include "FaceInfoMetadata.h"

namespace android {

// faces: FfdFace records; attrs: 32-slot attribute records; ranked: (face index, area), largest
// first. Nothing without the request's GroupPhotoInfo.
void fillGroupPhotoInfo(AlgoProcessData* request, void* faces, int* attrs, std::vector<std::pair<int, int>>& ranked,
                        int width, int height, int count, faceInfo_processParam_t* param);
void fillGroupPhotoInfoV1(AlgoProcessData* request, void* faces, int* attrs, std::vector<std::pair<int, int>>& ranked,
                          int width, int height, int count, faceinfov1::faceInfo_processParam_t* param);

// The focus rectangle in frame coordinates; nothing when width or height is 0.
void getAFFocusROI(AlgoProcessData* request, GroupPhotoInfo* info, int width, int height);
void getAFFocusROIV1(AlgoProcessData* request, GroupPhotoInfo* info, int width, int height);

// Writes the record to "<dump folder>faceinfo/GroupInfo_<title or time>.bin".
void dumpGroupInfo(GroupPhotoInfo* info, AlgoProcessData* request);
void dumpGroupInfoV1(GroupPhotoInfo* info, AlgoProcessData* request);

}  // namespace android

namespace faceinfo {

// Whether a picture title may name a file: not empty, no path separator, no "..".
bool safeDumpName(const std::string& title);

}  // namespace faceinfo
