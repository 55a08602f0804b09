// The stand-in preset-gamma interpolator: a recognisable ramp per processing mode.
#include "DIZPresetGamma.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace {

std::mutex gJournalMutex;
// When true, process leaves the table untouched but still adds its journal line and returns 0.
std::atomic<bool> gWritesNothing{false};
std::vector<std::string>& journalLines() {
    static std::vector<std::string> lines;
    return lines;
}

}  // namespace

GetPresetGammaFP32::GetPresetGammaFP32() = default;
GetPresetGammaFP32::~GetPresetGammaFP32() = default;

int GetPresetGammaFP32::process(PresetGammaOutputParams* output, PresetGammaInputParams* input) {
    if (output == nullptr || input == nullptr || output->gammaTable == nullptr) return -1;
    // The caller's table must hold at least 257 entries. Each mode shifts the ramp by its own
    // number: mode 2 gives 2, 6, 10 and so on up to 1026.
    if (!gWritesNothing.load())
        for (int i = 0; i < 257; ++i) output->gammaTable[i] = 4 * i + input->processMode;
    char line[160];
    // snprintf cuts the line to fit the array and keeps it terminated.
    std::snprintf(line, sizeof(line), "faceNum=%d lux=%d faceLightRatio=%g cameraMode=%d processMode=%d",
                  input->faceNum, input->lux, static_cast<double>(input->faceLightRatio), input->cameraMode,
                  input->processMode);
    // Taken after the formatting, so the lock covers only the append.
    std::lock_guard<std::mutex> lock(gJournalMutex);
    journalLines().emplace_back(line);
    return 0;
}

std::vector<std::string> GetPresetGammaFP32::journal() {
    std::lock_guard<std::mutex> lock(gJournalMutex);
    // The copy is made while the lock is held.
    return journalLines();
}

void GetPresetGammaFP32::setWritesNothing(bool writesNothing) { gWritesNothing = writesNothing; }

void GetPresetGammaFP32::clearJournal() {
    std::lock_guard<std::mutex> lock(gJournalMutex);
    journalLines().clear();
}
