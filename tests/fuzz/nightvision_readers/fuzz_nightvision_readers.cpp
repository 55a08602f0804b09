// The night vision node's readers: the frame's gyro blob of any length and the dehaze tuning
// text. The first byte chooses the reader, the rest is its input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FuzzSupport.h"
#include "DIZNightVisionRecords.h"

using namespace android;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t* body = data + 1;
    const size_t bytes = size - 1;
    if ((data[0] & 1) == 0) {
        NightVisionGyro gyro;
        const int count = readNightVisionGyro(body, bytes, &gyro);
        if (count < 0 || count > kNightVisionGyroMax || count != gyro.count) std::abort();
        // Samples past the count stay zero.
        for (int i = count; i < kNightVisionGyroMax; ++i)
            if (gyro.timestamps[i] != 0 || gyro.x[i] != 0.0f) std::abort();
        return 0;
    }
    DehazeLibConfig config;
    std::memset(&config, 0x5A, sizeof(config));
    FILE* file = fmemopen(const_cast<uint8_t*>(body), bytes, "r");
    if (file == nullptr) return 0;
    const int read = readDehazeTuning(file, &config);
    std::fclose(file);
    if (read < 0 || read > 15) std::abort();
    // The fields the file does not hold keep their values.
    uint8_t untouched[8];
    std::memset(untouched, 0x5A, sizeof(untouched));
    if (std::memcmp(config.reserved0, untouched, 8) != 0 || std::memcmp(&config.value16, untouched, 4) != 0 ||
        std::memcmp(&config.exposureUs, untouched, 8) != 0 || std::memcmp(&config.drcGain, untouched, 4) != 0)
        std::abort();
    return 0;
}
