// Helpers of the low-light HDR tests: the lines logged since a point, and a dark flat scene with
// independent noise in each frame.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "HdrTestUtil.h"
#include "LogCapture.h"

namespace llhdrtest {

// Every line logged since construction.
class Logged {
public:
    bool has(const std::string& text) {
        for (LogLine& l : capture_.take()) lines_.push_back(std::move(l));
        for (const LogLine& l : lines_)
            if (l.text.find(text) != std::string::npos) return true;
        return false;
    }
    // Lines of the priority holding the text.
    size_t at(int priority, const std::string& text) {
        size_t n = 0;
        for (const LogLine& l : lines()) n += l.priority == priority && l.text.find(text) != std::string::npos;
        return n;
    }
    // Every line captured so far.
    const std::vector<LogLine>& lines() {
        has("");
        return lines_;
    }

private:
    LogCapture capture_;
    std::vector<LogLine> lines_;
};

// Each 8-bit frame's luma becomes mean plus Gaussian noise of sigma (seeded per frame).
inline void noisyFlatScene(hdrtest::Capture& c, double mean, double sigma) {
    for (int i = 0; i < c.pd().frameNum; ++i) {
        std::mt19937 gen(1000u + static_cast<unsigned>(i));
        std::normal_distribution<double> noise(0.0, sigma);
        void* buffer = c.pd().dizInputBuff[i].imageBuffer;
        for (int y = 0; y < c.height(); ++y) {
            uint8_t* row = DizHostBuffers::planeRow(buffer, 0, static_cast<uint32_t>(y));
            for (int x = 0; x < c.width(); ++x) {
                const double v = std::round(mean + noise(gen));
                row[x] = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
            }
        }
    }
}

struct Stats {
    double mean = 0, sigma = 0;
};

template <typename T>
Stats stats(const std::vector<T>& plane) {
    Stats s;
    for (T v : plane) s.mean += v;
    s.mean /= static_cast<double>(plane.size());
    for (T v : plane) s.sigma += (v - s.mean) * (v - s.mean);
    s.sigma = std::sqrt(s.sigma / static_cast<double>(plane.size()));
    return s;
}

}  // namespace llhdrtest
