// Stage steps of the dependency-driven single portrait; each takes the context (SinglePortrait*)
// as an untyped pointer. Internal: the per-stage form exports steps of the same names.
#pragma once

#include <cstdint>

namespace android {
struct SinglePortrait;
struct AlgoProcessData;

namespace sp2 {

using StepFunc = int (*)(void*);

int doR2YProcess(void* context);
int doHDRProcess(void* context);
int doFFDProcess(void* context);
int doFacebeautyProcess(void* context);
int doFBMakeupProcess(void* context);
int dvAridoSegmentProcess(void* context);
int dvAridoBlurmapProcess(void* context);
int dvAridoDofmaskProcess(void* context);
int dvAridoRenderProcess(void* context);
int dvAridoRefineProcess(void* context);

// The HDR run of the capture's feature (step of doHDRProcess).
int doSinglePortraitHDRProcess(AlgoProcessData* data, SinglePortrait* context);
int singlePortraitBlurlessCHdrProcess_V2(SinglePortrait* context);

// The request crop for a couple-HDR crop rectangle of a W x H base frame (left, top, right,
// bottom), kept to the frame's aspect ratio.
void hdrCropOf(const int32_t rect[4], int32_t width, int32_t height, int32_t out[4]);

}  // namespace sp2
}  // namespace android
