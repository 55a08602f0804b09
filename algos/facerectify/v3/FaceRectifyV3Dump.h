// Dumps of the staged face-rectify generation: the parameter text (sections appended to one
// file per capture) and the raw image files, under the host's dump folder "fdcdump/".
#pragma once

#include <cstdint>
#include <string>

#include "DIZAlgoImageV2.h"
#include "FaceRectifyV3Records.h"

namespace android {
namespace fdcv3 {

// The dump folder (ends in '/').
std::string folder();
// Writes bytes to a device path, making its folder when missing.
void dumpPixels(const std::string& path, const void* pixels, size_t bytes);
// A file name from a format with prefix, width, height, plane-0 stride and scanline.
std::string imageFileName(const char* format, const char* prefix, const Image& image);
// Plane-0 stride x scanline x 3 / 2 bytes of the image to the path (nothing without pixels).
void dumpFrame(const std::string& path, const Image& image);
// An image's lines; with a name format its "fileName:" line and its pixels in the dump folder.
std::string imageBlock(const Image& image, const char* prefix, const char* nameFormat);
// "====InputImage", the count and each image ("null" without plane-0 pixels); onlyFirstNamed
// names and dumps image 0 only.
std::string imagesBlock(const InputImage* images, const char* prefix, const char* nameFormat, bool onlyFirstNamed);
std::string paramBlock(const FDCProcessParams& p);
// The scene lines (nothing without a scene); the mask goes to its file when present.
std::string scenePart(const FDCSceneInfo* scene, const char* prefix);
// Appends a section to the parameter text (mode "a+"); 0, or -1 with its log line.
int appendSection(const char* path, const std::string& text);
// The "[process]" section of the correction and difference steps.
int dumpProcessParams(const char* path, InputImage* images, const FDCProcessParams& params, const char* prefix);
// The "[init]" and "[preprocess]" sections of the pre-process step.
int dumpPreProcess(const char* path, const FDCInitParams& init, InputImage* images, const FDCProcessParams& params,
                   const char* prefix);
// The "[linedetect]" section: the line image (a copy of working image 1) and the parameters.
int dumpLineDetect(const char* path, InputImage* line, const FDCProcessParams& params, const char* prefix);
// The whole file in a block of the memory trace (free with Native::free), or null.
uint8_t* readFile(const char* path, int& size);
// The image through the host's plane dump (format 35 for library format 6, else 17).
void fdcDump(const char* name, Image* image, int index);

}  // namespace fdcv3
}  // namespace android
