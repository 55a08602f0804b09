// Staged calls of libTZAlgoCamHybridRaw.so. The parameter setter takes the 272-byte record:
// kind 3 writes the library's worker thread ids (control "core_threads", default 3, ids
// 7001, 7002, ...) into the int32[32] the record points to; kind 1 (work faster) is journalled.
// Every record is journalled byte for byte.
#include <cstdint>
#include <cstring>
#include <string>

#include "standin_algobase.h"
#include "standin_rt.h"

namespace {

constexpr size_t kSetParamBytes = 272;
constexpr int kCoreThreads = 32;

std::string hex(const void* bytes, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    const auto* p = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < size; ++i) {
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}

}  // namespace

int behave_setInitParameters(void* h, void* params) {
    standin_lib* lib = standin_self();
    if (h == nullptr || params == nullptr) return STANDIN_ALGO_BAD_PARAM;
    int32_t kind = 0;
    void* value = nullptr;
    std::memcpy(&kind, params, sizeof(kind));
    std::memcpy(&value, static_cast<const uint8_t*>(params) + 8, sizeof(value));
    standin_journal(lib, "setparam kind=%d record=%s", kind, hex(params, kSetParamBytes).c_str());
    const int status = standin_control_int(lib, "fail_setparam", 0);
    if (status != 0) return status;
    if (kind == 3 && value != nullptr) {
        int threads = standin_control_int(lib, "core_threads", 3);
        if (threads < 0) threads = 0;
        if (threads > kCoreThreads) threads = kCoreThreads;
        auto* ids = static_cast<int32_t*>(value);
        for (int i = 0; i < kCoreThreads; ++i) ids[i] = i < threads ? 7001 + i : 0;
    } else if (kind == 1 && value != nullptr) {
        int32_t faster = 0;
        std::memcpy(&faster, value, sizeof(faster));
        standin_journal(lib, "faster %d", faster);
    }
    return 0;
}
