// Texts the scene libraries hand back: a version text (any bytes up to its NUL, in a buffer of
// exactly its size) and a class-name block of the smallest size the reader may assume (16
// bytes of head and 255 of text, no NUL required). The class names must stay within 255
// characters and the buffers must never be read past (the sanitizer's part).
//
// Input: the block's bytes (271, zero-padded when shorter), then the version text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "asd/APSASDTexts.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kBlock = 16 + android::asdtext::kClassTextMax;
    auto block = std::make_unique<uint8_t[]>(kBlock);
    std::memset(block.get(), 0, kBlock);
    std::memcpy(block.get(), data, size < kBlock ? size : kBlock);
    android::SegclsResult_t seg{block.get(), nullptr};
    const std::string names = android::asdtext::segText(seg);
    if (names.size() > size_t(android::asdtext::kClassTextMax) || names.find('\0') != std::string::npos) std::abort();

    const size_t rest = size > kBlock ? size - kBlock : 0;
    auto text = std::make_unique<char[]>(rest + 1);
    std::memcpy(text.get(), data + (size - rest), rest);
    text[rest] = '\0';
    const int number = android::asdtext::versionNumber(text.get());
    // A text that opens with a small number and '_' gives that number.
    if (rest >= 2 && text[0] >= '0' && text[0] <= '9' && text[1] == '_' && number != text[0] - '0') std::abort();
    return 0;
}
