// The motion sample blobs of the stabilisation node (gyro, OIS, dual OIS): the first byte picks
// the blob, the rest is its bytes. A reader never reads past the bytes it is given nor past its
// record, and every hall word converts into the 16-bit range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzSupport.h"
#include "supereis/DIZSuperEISNode.h"
#include "supereis/SuperEISSamples.h"

namespace {

void checkHall(uint32_t word) {
    const int32_t v = android::DIZSuperEISNode::convertComplement2Original(word);
    if (v < -32768 || v > 32767) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // A copy of exactly the blob's bytes, so a read past them is caught.
    const std::vector<uint8_t> blob(data + 1, data + size);
    const uint8_t* bytes = blob.empty() ? nullptr : blob.data();
    switch (data[0] % 3) {
        case 0: {
            android::EisGyroBlob gyro;
            const uint32_t n = android::readEisGyroBlob(bytes, blob.size(), &gyro);
            if (n > 120 || (n > 0 && 16 + size_t(n) * sizeof(android::EisGyroSample) > blob.size())) std::abort();
            break;
        }
        case 1: {
            android::EisOisBlob ois;
            const uint32_t n = android::readEisOisBlob(bytes, blob.size(), &ois);
            if (n > 100 || (n > 0 && 8 + size_t(n) * sizeof(android::EisOisSample) > blob.size())) std::abort();
            for (uint32_t i = 0; i < n; ++i) {
                checkHall(ois.samples[i].hallX);
                checkHall(ois.samples[i].hallY);
            }
            break;
        }
        default: {
            android::EisDualOisBlob dual;
            const uint32_t n = android::readEisDualOisBlob(bytes, blob.size(), &dual);
            if (n > 100 || (n > 0 && 8 + size_t(n) * sizeof(android::EisDualOisSample) > blob.size())) std::abort();
            for (uint32_t i = 0; i < n; ++i)
                for (uint32_t w : dual.samples[i].values) checkHall(w);
            break;
        }
    }
    return 0;
}
