/*
 * Draws line-grid frames, measures how straight their lines are, and packs calibration records,
 * metadata and requests around them. A test draws a grid through a lens, has a request's frame
 * corrected, and hands the frame it reads back to measure, which follows the grid lines by their
 * darkness centroids. The journal helpers all read through journal() and turn its text lines into
 * call counts or recorded bytes. Log drains the capture into a list it keeps, so searches can be
 * repeated over the same lines until clear() empties both.
 */
#include "RectifyTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZMetadata.h"
#include "standin_rt.h"
#include "system/camera_metadata.h"

namespace rectifytest {

// The focal length scales with the width: 0.625 * 320 = 200 pixels for the default frame.
LensCalibration lens(int width, int height) { return standin_rectify::centredLens(width, height, 0.625f, -0.25f, 0.03f); }

std::vector<uint8_t> calibrationBlob(const LensCalibration& c, size_t length) {
    // At least one whole record is allocated, so the copy fits even when `length` is shorter; the
    // resize afterwards cuts or keeps the zero padding.
    std::vector<uint8_t> b(std::max(length, sizeof(c)), 0);
    std::memcpy(b.data(), &c, sizeof(c));
    b.resize(length);
    return b;
}

namespace {

// Gaussian of the distance to the nearest multiple of kSpacing: v = 30 gives m = 30, d = 2 and
// about 0.31, while v = 32 gives 1.
double line(double v) {
    const double m = std::fmod(v, kSpacing);
    const double d = std::min(m, kSpacing - m);
    return std::exp(-d * d / (2 * 1.3 * 1.3));
}

double darkness(const std::vector<uint16_t>& y, int width, int x, int yy) {
    return 255.0 - y[static_cast<size_t>(yy) * width + x];
}

// Centroid of darkness above the window's lightest sample, in a window of +-8 around c.
template <typename At>
double centroid(At at, int size, double c) {
    const int lo = std::max(0, static_cast<int>(std::lround(c)) - 8), hi = std::min(size - 1, static_cast<int>(std::lround(c)) + 8);
    // The lightest sample becomes weight zero. Without that the flat background would pull the
    // centroid towards the middle of the window.
    double base = 1e9;
    for (int i = lo; i <= hi; ++i) base = std::min(base, at(i));
    double sum = 0, weight = 0;
    for (int i = lo; i <= hi; ++i) {
        const double w = at(i) - base;
        sum += w * i;
        weight += w;
    }
    // A window of one even shade has no weight; keeping c avoids a division by zero and lets the
    // tracking go on from the same place.
    return weight > 0 ? sum / weight : c;
}

// Starts at the middle row, where the caller knows the line's place, and walks to both ends, each
// centroid placing the next window. A line may thus wander far beyond 8 pixels in total, as long
// as it moves little from one row to the next.
template <typename At>
std::vector<double> track(At at, int length, int size, double start, int margin) {
    std::vector<double> pos(static_cast<size_t>(length), 0.0);
    const int mid = length / 2;
    double c = start;
    for (int r = mid; r < length - margin; ++r) c = pos[r] = centroid([&](int i) { return at(r, i); }, size, c);
    // The second walk starts again from the middle, not from the far end the first walk reached.
    c = pos[mid];
    for (int r = mid - 1; r >= margin; --r) c = pos[r] = centroid([&](int i) { return at(r, i); }, size, c);
    return std::vector<double>(pos.begin() + margin, pos.end() - margin);
}

}  // namespace

Pixels grid(const LensCalibration* m, double factor) {
    Pixels p;
    p.width = kWidth;
    p.height = kHeight;
    p.y.resize(static_cast<size_t>(kWidth) * kHeight);
    p.uv.assign(static_cast<size_t>(kWidth) * (kHeight / 2), 128);
    const double cx = kWidth / 2.0, cy = kHeight / 2.0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Frame pixel -> sensor pixel (the frame shows the central 1/factor), through the lens.
            double sx = cx + (x - cx) / factor, sy = cy + (y - cy) / factor;
            if (m != nullptr) standin_rectify::undistort(*m, sx, sy, &sx, &sy);
            // Scaling back to frame pixels keeps the lines kSpacing apart in the frame for any
            // factor. With factor 2, x = 0 looks at sensor column 80, which without a lens comes
            // back as 0.
            const double fx = cx + (sx - cx) * factor, fy = cy + (sy - cy) * factor;
            // Background 220, 140 on a line and 60 where two lines cross, so values stay within 8
            // bits.
            const double v = 220.0 - 80.0 * line(fx) - 80.0 * line(fy);
            p.y[static_cast<size_t>(y) * kWidth + x] = static_cast<uint16_t>(std::lround(v));
        }
    }
    return p;
}

std::vector<double> trackColumn(const Pixels& p, double x0, int margin) {
    return track([&](int r, int i) { return darkness(p.y, p.width, i, r); }, p.height, p.width, x0, margin);
}

std::vector<double> trackRow(const Pixels& p, double y0, int margin) {
    return track([&](int c, int i) { return darkness(p.y, p.width, c, i); }, p.width, p.height, y0, margin);
}

Straightness measure(const Pixels& p, const LensCalibration* m) {
    Straightness s;
    // Positions where a crossing line lies within 4 pixels are left out: the crossing biases
    // the centroid there.
    auto note = [&](const std::vector<double>& pos, double straight) {
        // If no position is kept, hi - lo stays hugely negative and leaves maxSpread alone.
        double lo = 1e9, hi = -1e9;
        for (size_t i = 0; i < pos.size(); ++i) {
            // Index 0 is position 8 because the trackers are called with their default margin; the
            // two must change together. Index 20 is position 28, 4 from the line at 32, and is
            // left out; index 19 is kept.
            const int at = static_cast<int>(i) + 8, m = at % kSpacing;
            if (std::min(m, kSpacing - m) <= 4) continue;
            lo = std::min(lo, pos[i]);
            hi = std::max(hi, pos[i]);
            s.maxOffset = std::max(s.maxOffset, std::fabs(pos[i] - straight));
        }
        s.maxSpread = std::max(s.maxSpread, hi - lo);
    };
    for (int x = kSpacing; x < p.width; x += kSpacing) {
        double xd = x, yd = p.height / 2.0;
        // The lens moves the line's middle, so tracking begins at the moved place, while the
        // offset is still taken from the straight one.
        if (m != nullptr) standin_rectify::distort(*m, x, p.height / 2.0, &xd, &yd);
        note(trackColumn(p, xd), x);
    }
    for (int y = kSpacing; y < p.height; y += kSpacing) {
        double xd = p.width / 2.0, yd = y;
        if (m != nullptr) standin_rectify::distort(*m, p.width / 2.0, y, &xd, &yd);
        note(trackRow(p, yd), y);
    }
    return s;
}

camera_metadata* staticMeta(const std::vector<blurlesstest::Entry>& entries) {
    camera_metadata* meta = allocate_camera_metadata(16, 64 * 1024);
    for (const blurlesstest::Entry& e : entries) {
        // An entry with a name gets its tag by registration; an empty name means the entry already
        // carries a standard tag.
        const uint32_t tag = e.name.empty() ? e.tag : android::DIZVendorTags::registerTag(e.name, e.type);
        EXPECT_EQ(add_camera_metadata_entry(meta, tag, e.bytes.data(), e.count), 0) << e.name;
    }
    return meta;
}

blurlesstest::Entry vendorInts(const std::string& name, const std::vector<int32_t>& v) {
    blurlesstest::Entry e;
    e.name = name;
    e.type = TYPE_INT32;
    e.count = v.size();
    e.bytes.resize(v.size() * 4);
    std::memcpy(e.bytes.data(), v.data(), e.bytes.size());
    return e;
}

blurlesstest::Entry stdInts(uint32_t tag, const std::vector<int32_t>& v) {
    blurlesstest::Entry e = vendorInts("", v);
    e.tag = tag;
    return e;
}

std::vector<std::string> journal(const char* lib) {
    std::vector<std::string> lines;
    std::vector<char> buf(1 << 20);
    for (size_t i = 0; i < standin_journal_count(lib); ++i)
        if (standin_journal_line(lib, i, buf.data(), buf.size()) >= 0) lines.push_back(buf.data());
    return lines;
}

size_t calls(const char* lib, const std::string& symbol) {
    const auto j = journal(lib);
    // The opening parenthesis belongs to the prefix, so a symbol that merely begins with the same
    // letters is not counted.
    return std::count_if(j.begin(), j.end(), [&](const std::string& l) { return l.rfind(symbol + "(", 0) == 0; });
}

std::vector<uint8_t> lastRecord(const char* lib, const std::string& name) {
    std::vector<uint8_t> out;
    const std::string head = "record " + name + " ";
    for (const std::string& l : journal(lib)) {
        if (l.rfind(head, 0) != 0) continue;
        // One more field stands between the name and the hex digits and is skipped here.
        const std::string hex = l.substr(l.find(' ', head.size()) + 1);
        out.clear();
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

std::vector<int32_t> lastRect(const char* lib, const std::string& name) {
    const auto b = lastRecord(lib, name);
    // The -999 values remain when no 16-byte record exists, so a missing record cannot pass for a
    // rectangle of zeros.
    std::vector<int32_t> r(4, -999);
    if (b.size() == 16) std::memcpy(r.data(), b.data(), 16);
    return r;
}

Request::Request(const Pixels& frame, const std::vector<blurlesstest::Entry>& frameMeta,
                 const std::vector<blurlesstest::Entry>& staticEntries, int frames) {
    // Tags are registered before the request's vendor-tag map is filled.
    static_ = staticMeta(staticEntries);
    std::vector<blurlesstest::FrameSpec> specs;
    for (int i = 0; i < frames; ++i) {
        blurlesstest::FrameSpec f;
        f.pixels = frame;
        f.role = i == 0 ? 2 : 0;
        f.meta = frameMeta;
        specs.push_back(f);
    }
    burst_ = std::make_unique<blurlesstest::Burst>(specs, DIZ_FMT_NV21, std::vector<blurlesstest::Entry>{});
    burst_->pd().staticMetadata = static_;
    burst_->pd().logicCameraId = 2;
}

Request::~Request() {
    // The burst's process data still points at static_, so the burst goes first.
    burst_.reset();
    free_camera_metadata(static_);
}

void Log::clear() {
    capture_.take();
    kept_.clear();
}

size_t Log::count(const std::string& text) {
    for (LogLine& l : capture_.take()) kept_.push_back(l.text);
    return std::count_if(kept_.begin(), kept_.end(), [&](const std::string& t) { return t.find(text) != std::string::npos; });
}

size_t Log::exact(const std::string& text) { return around(text, ""); }

size_t Log::around(const std::string& head, const std::string& tail) {
    size_t n = 0;
    for (const std::string& m : starting(head)) {
        // The length test keeps head and tail from sharing characters: "ab" and "bc" do not match
        // "abc".
        if (tail.empty()) n += m == head ? 1 : 0;
        else n += m.size() >= head.size() + tail.size() && m.compare(m.size() - tail.size(), tail.size(), tail) == 0;
    }
    return n;
}

std::vector<std::string> Log::starting(const std::string& head) {
    for (LogLine& l : capture_.take()) kept_.push_back(l.text);
    std::vector<std::string> out;
    for (const std::string& t : kept_) {
        const size_t at = t.find("()  ");
        if (at == std::string::npos) continue;
        std::string m = t.substr(at + 4);
        if (m.compare(0, head.size(), head) == 0) out.push_back(std::move(m));
    }
    return out;
}

}  // namespace rectifytest
