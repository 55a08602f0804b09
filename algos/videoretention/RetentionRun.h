// Portrait colour retention over the Ixo retention libraries: what the two generations share
// (the look-up images, the packed working image and the run), with the generation's
// differences in its Generation record.
#pragma once

#include <cstdint>

#include "ixoeffects/IxoEffectsLibrary.h"
#include "RetentionRecords.h"

namespace android {
namespace retention {

using RetentionImage = ixoeffects::EffectsImage;

struct Generation {
    int number;  // 1 or 2
    ixoeffects::LibrarySpec library;
};
extern const Generation kGeneration1;
extern const Generation kGeneration2;

using State = ixoeffects::State;

constexpr const char* kEstimateKey = "com.tavro.diz.params.videoretention";

int registerGeneration(const Generation& g, State& s);
int unregisterGeneration(const Generation& g, State& s);
int processGeneration(const Generation& g, State& s, AlgoProcessData* data);
int getInfoGeneration(State& s, AlgoInfoData* info);

// The portrait look-up image for a camera.
const char* portraitLut(int cameraId);

}  // namespace retention
}  // namespace android
