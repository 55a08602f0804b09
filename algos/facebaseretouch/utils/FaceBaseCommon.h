// Face base retouch's debugging aids: the offline replay of a stored frame, the outline drawing,
// and the readers of the command file and of replay file names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "DIZExport.h"
#include "FaceBaseRecords.h"
#include "DIZAlgoImageV2.h"

namespace facebase {

constexpr const char* kReplayFolder = "/data/fbdump/";

// The command file's values: after the first line beginning with "FbParams:", 45 pairs of a label
// line and a "%u" value line (lines of up to 300 characters); entries not read stay 0. False
// when no "FbParams:" line is found.
bool parseFbParams(const char* text, size_t size, uint32_t out[kFbParamEntries]);

// A replay file name of exactly five "_" pieces: the name and the four sizes (four digits each) go
// into the command; any other name leaves it unchanged (false).
bool parseReplayName(const char* fileName, FbCommand* command);

}  // namespace facebase

// Replaces the command's name and sizes from the first ".yuv" file of the replay folder; in mode 3
// also reads it into a new frame buffer (command->buffer).
DIZ_EXPORT void replaceOfflineDataV1(facebase::FbCommand* command);
// Draws the outline of rect, thickness pixels wide, into a YUV 4:2:0 semi-planar image.
DIZ_EXPORT void drawRect(Image& image, facebase::Rect& rect, int thickness, int colour);
