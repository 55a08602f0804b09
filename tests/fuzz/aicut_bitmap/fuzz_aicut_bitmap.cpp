// AI cut's bitmap parameters: the address text, width and height the request carries against a
// tracked block of some size. A bitmap handed out is readable whole.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "FuzzSupport.h"
#include "aicut/AICutRects.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Eight bytes of size and one for the block come first. Exactly nine leaves the text empty,
    // which selects the block's own address below.
    if (size < 9) return 0;
    // Widening to unsigned before the shift keeps the top byte from overflowing a signed int.
    // Bytes FF FF FF FF give -1, so negative sizes are reached too.
    const int32_t width = int32_t(uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24);
    const int32_t height = int32_t(uint32_t(data[4]) | uint32_t(data[5]) << 8 | uint32_t(data[6]) << 16 | uint32_t(data[7]) << 24);
    // Ranges from 1 byte for 0 to 4081 for 255, never zero.
    const size_t blockBytes = size_t(data[8]) * 16 + 1;
    void* block = DIZMemTrace::Native::calloc(1, blockBytes, __FILE__, __LINE__);
    android::DIZParamsHolder params;
    std::string text(reinterpret_cast<const char*>(data + 9), size - 9);
    if (text.empty()) {
        char address[32];
        std::snprintf(address, sizeof(address), "%ld", reinterpret_cast<long>(block));
        text = address;
    }
    params.setValue("aicutparambmpobj", text);
    const unsigned char* bitmap = android::aicut::bitmapOf(&params, width, height);
    if (bitmap != nullptr) {
        if (bitmap != block) std::abort();
        const size_t bytes = android::aicut::bitmapBytes(width, height, 4);
        // Checked before the loop, so the reads below stay inside the block.
        if (bytes == 0 || bytes > blockBytes) std::abort();
        unsigned sum = 0;
        for (size_t i = 0; i < bytes; ++i) sum += bitmap[i];
        // The block came zeroed from calloc, so any other sum means its content changed.
        if (sum != 0) std::abort();
    }
    DIZMemTrace::Native::free(block, __FILE__, __LINE__);
    return 0;
}
