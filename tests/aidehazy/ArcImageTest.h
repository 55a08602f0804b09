// Small YUV frames and stand-in journal records for the dehaze and landscape rectify suites.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "StandinJournal.h"
#include "dizcommon/AlgoProcessData.h"

namespace arcimagetest {

// A request with an empty parameter holder, owned as the host owns it.
inline std::unique_ptr<android::AlgoProcessData> newRequest() {
    auto r = std::make_unique<android::AlgoProcessData>();
    r->pParamsHolder = new android::DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(r->pParamsHolder, sizeof(android::DIZParamsHolder)));
    return r;
}

// What the memory trace holds when taken; check() finds what is still outstanding since.
struct TraceBaseline {
    size_t hw = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
    size_t native = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    int64_t objects = DIZMemTrace::nativeMemTotal();
    void check() const {
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, hw) << DIZMemTrace::report();
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, native) << DIZMemTrace::report();
        EXPECT_EQ(DIZMemTrace::nativeMemTotal(), objects);
    }
};

// A w x h frame whose luma is luma(x, y) and whose chroma pairs are (cb(x), 128).
inline void* frame(uint32_t format, uint32_t w, uint32_t h, const std::function<uint8_t(uint32_t, uint32_t)>& luma) {
    void* b = nullptr;
    EXPECT_EQ(DIZMemTrace::HardwareBuff::allocate(w, h, format, &b, 0x20003, "test", __FILE__, __LINE__), 0);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) DizHostBuffers::planeRow(b, 0, y)[x] = luma(x, y);
    for (uint32_t y = 0; y < h / 2; ++y)
        for (uint32_t x = 0; x < w; x += 2) {
            DizHostBuffers::planeRow(b, 1, y)[x] = uint8_t(x);
            DizHostBuffers::planeRow(b, 1, y)[x + 1] = 128;
        }
    return b;
}

inline uint8_t luma(void* b, uint32_t x, uint32_t y) { return DizHostBuffers::planeRow(b, 0, y)[x]; }
inline uint8_t chroma(void* b, uint32_t x, uint32_t y) { return DizHostBuffers::planeRow(b, 1, y)[x]; }

// The bytes of the last record of that name the library journalled, as T (zeroed when absent).
template <typename T>
T lastRecord(const char* lib, const std::string& name) {
    T out{};
    const std::string head = "record " + name + " " + std::to_string(sizeof(T)) + " ";
    for (const std::string& l : standintest::journal(lib)) {
        if (l.rfind(head, 0) != 0) continue;
        std::vector<uint8_t> bytes;
        for (size_t i = head.size(); i + 1 < l.size(); i += 2)
            bytes.push_back(static_cast<uint8_t>(std::stoi(l.substr(i, 2), nullptr, 16)));
        if (bytes.size() == sizeof(T)) std::memcpy(&out, bytes.data(), sizeof(T));
    }
    return out;
}

inline size_t calls(const char* lib, const std::string& symbol) {
    size_t n = 0;
    for (const std::string& l : standintest::journal(lib)) n += l.rfind(symbol + "(", 0) == 0 ? 1 : 0;
    return n;
}

}  // namespace arcimagetest
