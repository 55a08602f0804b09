// Debug steering of the portrait HDR conversion: the face-beauty simulation parameter file and the
// offline image and gamma tables of "/data/fbdump/" that replace a live capture's.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "DIZExport.h"
#include "dizcommon/AlgoProcessData.h"

namespace android {

class FBHdrConvert;

// The face-beauty simulation command record as this conversion fills and reads it.
struct FbCommand {
    static constexpr int kWords = 50;
    uint32_t words[kWords];  // word 0 simulationMode, 12/13 width/height, 14/15 stride/scanline
    char simulationName[128];
    void* simulationBuffer;        // offline image (handed to the request that takes it)
    int32_t* simulationHlgGamma;   // int32[257] (handed over likewise)
    int32_t* simulationSrgbGamma;
    uint32_t& simulationMode() { return words[0]; }
    uint32_t& simulateWidth() { return words[12]; }
    uint32_t& simulateHeight() { return words[13]; }
    uint32_t& simulateStride() { return words[14]; }
    uint32_t& simulateScanline() { return words[15]; }
};

DIZ_EXPORT extern FbCommand gFbCommand;

constexpr int kFbParamValues = 45;
// The 45 values of a simulation parameter file after its "FbParams:" line (label and value lines);
// values not read stay 0.
DIZ_EXPORT void readFbParams(FILE* file, uint32_t values[kFbParamValues]);
// Copies the values into the command's words by the file's word map.
DIZ_EXPORT void applyFbParams(const uint32_t values[kFbParamValues], FbCommand& command);

// The offline image name "<name>_<wwww>x<hhhh>_<ssss>x<llll>_<orientation>_<last>": false (fields
// untouched) unless it has exactly five fields.
DIZ_EXPORT bool parseOfflineName(const std::string& name, FbCommand& command);
// Up to 257 integers of a gamma text into table; the count read.
DIZ_EXPORT int readGammaText(FILE* file, int32_t* table, const char* what);

DIZ_EXPORT void replaceOfflineData(FbCommand* command, bool tenBit);

namespace fbhc {
// The YUV-to-RGB stage's offline replacement: only objects this call made reach the request.
void replaceWithOffline(AlgoProcessData* request, FBHdrConvert& instance);
void publishTable(AlgoProcessData* request, const char* key, int32_t* table);
}  // namespace fbhc

}  // namespace android
