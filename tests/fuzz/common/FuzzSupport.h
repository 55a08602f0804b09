// Helpers shared by the fuzz targets.
#pragma once

#include <android/log.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace fuzz {

// Log lines are still formatted, but go nowhere (unless FUZZ_LOGS is set): a target's output
// stays libFuzzer's own. Every target that includes this header is quiet from load on.
inline void quietLogs() {
    if (std::getenv("FUZZ_LOGS") != nullptr) return;
    __android_log_set_logger([](const struct __android_logger_data*, const char*) {});
}
inline const bool kLogsQuiet = (quietLogs(), true);

// Reads the input front to back: fixed-size values, then texts; past the end it yields zeros
// and empty texts.
class Input {
public:
    Input(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

    size_t remaining() const { return mSize - mPos; }
    bool empty() const { return mPos >= mSize; }

    template <typename T>
    T take() {
        T value{};
        const size_t n = remaining() < sizeof(T) ? remaining() : sizeof(T);
        if (n > 0) std::memcpy(&value, mData + mPos, n);
        mPos += n;
        return value;
    }
    uint8_t byte() { return take<uint8_t>(); }
    // An integer in [lo, hi].
    int range(int lo, int hi) {
        const uint32_t span = static_cast<uint32_t>(hi - lo) + 1;
        return lo + static_cast<int>(take<uint32_t>() % span);
    }
    bool flag() { return (byte() & 1) != 0; }
    // A text of at most maxLen bytes, its length taken from the input.
    std::string text(size_t maxLen) {
        size_t n = byte();
        if (n > maxLen) n = maxLen;
        if (n > remaining()) n = remaining();
        std::string s(reinterpret_cast<const char*>(mData + mPos), n);
        mPos += n;
        return s;
    }
    // Everything left.
    std::string rest() {
        std::string s(reinterpret_cast<const char*>(mData + mPos), remaining());
        mPos = mSize;
        return s;
    }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mPos = 0;
};

// size bytes taken cyclically from the payload (zeros without one): a tag of any length.
inline std::vector<uint8_t> cyclic(const std::string& payload, size_t size) {
    std::vector<uint8_t> out(size, 0);
    for (size_t i = 0; !payload.empty() && i < size; ++i) out[i] = static_cast<uint8_t>(payload[i % payload.size()]);
    return out;
}

}  // namespace fuzz
