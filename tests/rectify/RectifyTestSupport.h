// Ultra-wide frames for the rectify tests: a line grid seen through the stand-in's lens model,
// the calibration tags, and the straightness of the grid's lines in a frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BlurlessTestSupport.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "standin_rectify.h"

struct camera_metadata;

namespace rectifytest {

using blurlesstest::Pixels;
using standin_rectify::LensCalibration;

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kSpacing = 32;

LensCalibration lens(int width = kWidth, int height = kHeight);
// The calibration blob: the lens record heading `length` bytes (zero-padded).
std::vector<uint8_t> calibrationBlob(const LensCalibration& c, size_t length);

// Dark lines (additive, Gaussian profile) every kSpacing pixels, seen straight or through the lens;
// crop: the frame shows the central 1/factor of the sensor.
Pixels grid(const LensCalibration* lensModel, double factor = 1.0);

// Positions of the vertical line near x0, row by row (rows margin..height-margin), each the
// darkness centroid in a window that follows the line.
std::vector<double> trackColumn(const Pixels& p, double x0, int margin = 8);
// The same for the horizontal line near y0, column by column.
std::vector<double> trackRow(const Pixels& p, double y0, int margin = 8);

struct Straightness {
    double maxSpread = 0;  // the most any line wanders (max - min of its positions)
    double maxOffset = 0;  // the most a position lies off the line's straight place
};
// Every grid line of a frame, tracked from where the lens model puts its middle (null: straight).
Straightness measure(const Pixels& p, const LensCalibration* lensModel = nullptr);

// Static metadata holding the given entries (free with free_camera_metadata).
camera_metadata* staticMeta(const std::vector<blurlesstest::Entry>& entries);

blurlesstest::Entry vendorInts(const std::string& name, const std::vector<int32_t>& v);
blurlesstest::Entry stdInts(uint32_t tag, const std::vector<int32_t>& v);

// A stand-in's in-memory journal, the calls of one symbol, and the last record of a name.
std::vector<std::string> journal(const char* lib);
size_t calls(const char* lib, const std::string& symbol);
std::vector<uint8_t> lastRecord(const char* lib, const std::string& name);
std::vector<int32_t> lastRect(const char* lib, const std::string& name);

// An ultra-wide request: frames (slot 0 role 2, the others role 0) on camera 2, with the given
// per-frame and static entries.
class Request {
public:
    Request(const Pixels& frame, const std::vector<blurlesstest::Entry>& frameMeta,
            const std::vector<blurlesstest::Entry>& staticEntries, int frames = 1);
    ~Request();
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    android::AlgoProcessData& pd() { return burst_->pd(); }
    Pixels read(int slot) const { return burst_->read(slot); }

private:
    camera_metadata* static_ = nullptr;
    std::unique_ptr<blurlesstest::Burst> burst_;
};

// Captured log lines, searched by text, with every log mask on.
class Log {
public:
    void clear();
    size_t count(const std::string& text);
    // Lines whose message (after the logger's "func()  " head) is text, or begins with head and
    // ends with tail.
    size_t exact(const std::string& text);
    size_t around(const std::string& head, const std::string& tail);
    // The messages that begin with head, in order.
    std::vector<std::string> starting(const std::string& head);

private:
    LogMasksOn masks_;
    LogCapture capture_;
    std::vector<std::string> kept_;
};

}  // namespace rectifytest
