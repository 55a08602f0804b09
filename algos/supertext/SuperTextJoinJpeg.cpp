// joinJpeg: the result and origin JPEGs of a document capture packed into one file.
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "supertext/SuperTextJpegFile.h"

namespace {

constexpr uint64_t kJpegLockUsage = 48;

// The allocated bytes of a buffer; 0 when the host does not know it.
uint64_t bufferBytes(void* buffer) {
    DizBufferDesc desc;
    if (camDizBufferDesc(buffer, &desc) != 0) return 0;
    return desc.allocSize;
}

bool lengthFits(int32_t length, void* buffer) { return length >= 0 && uint64_t(length) <= bufferBytes(buffer); }

}  // namespace

extern "C" int joinJpeg(android::DIZJpegRecord* origin, android::DIZJpegRecord* result, const float* corners,
                        int value, void* output) {
    using namespace android;
    DIZ_LOGI(ALGO_SUPER_TEXT, "joinJpeg start!");
    if (origin == nullptr || result == nullptr || corners == nullptr || output == nullptr ||
        origin->imageBuffer == nullptr || result->imageBuffer == nullptr) {
        DIZ_LOGE(ALGO_SUPER_TEXT, "joinJpeg: record %p %p corners %p output %p missing", static_cast<void*>(origin),
                 static_cast<void*>(result), static_cast<const void*>(corners), output);
        return -1;
    }
    void* originBuffer = origin->imageBuffer;
    void* resultBuffer = result->imageBuffer;
    if (originBuffer == resultBuffer || output == originBuffer || output == resultBuffer) {
        DIZ_LOGE(ALGO_SUPER_TEXT, "joinJpeg: origin %p, result %p and output %p must be three buffers", originBuffer,
                 resultBuffer, output);
        return -1;
    }
    const int32_t o = origin->jpegLength;
    const int32_t r = result->jpegLength;
    const int64_t total = int64_t(o) + int64_t(r) + int64_t(supertext::kExtraBytes);
    DIZ_LOGI(ALGO_SUPER_TEXT, "origin_jpeg_length: %d, result_jpeg_length: %d, final_jpeg_length: %lld", o, r,
             static_cast<long long>(total));
    if (!lengthFits(o, originBuffer) || !lengthFits(r, resultBuffer) || total > INT32_MAX ||
        uint64_t(total) > bufferBytes(output)) {
        DIZ_LOGE(ALGO_SUPER_TEXT, "joinJpeg: lengths %d, %d do not fit their buffers or the output of %llu bytes", o, r,
                 static_cast<unsigned long long>(bufferBytes(output)));
        return -1;
    }
    void* originBase = nullptr;
    void* resultBase = nullptr;
    void* outBase = nullptr;
    if (camDizBufferLock(originBuffer, &originBase, kJpegLockUsage, -1) != 0 || originBase == nullptr) {
        DIZ_LOGE(ALGO_SUPER_TEXT, "joinJpeg: lock origin %p failed", originBuffer);
        return -1;
    }
    if (camDizBufferLock(resultBuffer, &resultBase, kJpegLockUsage, -1) != 0 || resultBase == nullptr) {
        DIZ_LOGE(ALGO_SUPER_TEXT, "joinJpeg: lock result %p failed", resultBuffer);
        camDizBufferUnlock(originBuffer, 0);
        return -1;
    }
    if (camDizBufferLock(output, &outBase, kJpegLockUsage, -1) != 0 || outBase == nullptr) {
        DIZ_LOGE(ALGO_SUPER_TEXT, "joinJpeg: lock output %p failed", output);
        camDizBufferUnlock(resultBuffer, 0);
        camDizBufferUnlock(originBuffer, 0);
        return -1;
    }
    char* out = static_cast<char*>(outBase);
    std::memcpy(out, resultBase, size_t(r));
    camDizBufferUnlock(resultBuffer, 0);
    DIZMemTrace::HardwareBuff::release(resultBuffer, dizBaseName(__FILE__), __LINE__);
    result->imageBuffer = nullptr;

    for (int i = 0; i < supertext::kCornerValues; i += 2)
        DIZ_LOGI(ALGO_SUPER_TEXT, "result: %f, %f", double(corners[i]), double(corners[i + 1]));
    supertext::writeBlock(out + r, corners, value, uint32_t(o));
    std::memcpy(out + r + supertext::kBlockBytes, originBase, size_t(o));
    camDizBufferUnlock(originBuffer, 0);
    DIZMemTrace::HardwareBuff::release(originBuffer, dizBaseName(__FILE__), __LINE__);
    supertext::writeTrailer(out + r + supertext::kBlockBytes + o, uint32_t(o));

    origin->jpegLength = int32_t(total);
    origin->imageBuffer = output;
    camDizBufferUnlock(output, 0);
    DIZ_LOGI(ALGO_SUPER_TEXT, "joinJpeg end!");
    return 0;
}
