// The combined document JPEG reader on any bytes (a heap copy of exactly the input): a file it
// accepts has its two JPEGs inside the file, back to back around the 86-byte block, and the
// trailer's number in agreement; writing the block again gives the same bytes.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "supertext/SuperTextJpegFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> file(data, data + size);
    android::supertext::JoinedJpeg j;
    if (android::supertext::readJoinedJpeg(file.data(), file.size(), &j) != 0) return 0;
    const size_t r = j.resultLength, o = j.originLength;
    if (j.result != file.data() || r + o + 94 != size || j.origin != file.data() + r + 86) std::abort();
    char block[86];
    android::supertext::writeBlock(block, j.corners, j.value, uint32_t(o));
    if (std::memcmp(block, file.data() + r, sizeof(block)) != 0) std::abort();
    return 0;
}
