// Checks of the image records a stand-in vendor library journals against the frame they were
// built from: each of width, height, stride and scanline on its own, so a swapped or unpadded
// field names itself. Two journal forms: "image <call> <role> width W height H stride S
// scanline L" (stand-ins with control "journal_images" 1), and lines matched by a pattern.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <regex>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "StandinJournal.h"

namespace imagecheck {

// One field of a record against the frame's; a negative wanted value is not compared.
struct Field {
    const char* name;
    int64_t got, want;
};

inline std::vector<Field> differing(std::initializer_list<Field> fields) {
    std::vector<Field> out;
    for (const Field& f : fields)
        if (f.want >= 0 && f.got != f.want) out.push_back(f);
    return out;
}

}  // namespace imagecheck

namespace standintest {

struct FrameGeometry {
    int width;
    int height;
    int stride;
    int scanline;
};

// Every journalled record of lib (from journal line `from`, of the given call and role when not
// empty) checked field by field against the frame: "<n> records as the frame", or the first
// field that differs ("bokehCalcDepthMap main stride 128, frame 144"), or "no records".
inline std::string imageRecordCheck(const char* lib, const FrameGeometry& frame, const std::string& call = "",
                                    const std::string& role = "", size_t from = 0) {
    const std::vector<std::string> lines = journal(lib);
    int records = 0;
    for (size_t i = from; i < lines.size(); ++i) {
        char c[96] = {}, r[32] = {};
        FrameGeometry got{};
        if (std::sscanf(lines[i].c_str(), "image %95s %31s width %d height %d stride %d scanline %d", c, r, &got.width,
                        &got.height, &got.stride, &got.scanline) != 6)
            continue;
        if ((!call.empty() && call != c) || (!role.empty() && role != r)) continue;
        ++records;
        const auto wrong = imagecheck::differing({{"width", got.width, frame.width},
                                                  {"height", got.height, frame.height},
                                                  {"stride", got.stride, frame.stride},
                                                  {"scanline", got.scanline, frame.scanline}});
        if (!wrong.empty())
            return std::string(c) + " " + r + " " + wrong[0].name + " " + std::to_string(wrong[0].got) + ", frame " +
                   std::to_string(wrong[0].want);
    }
    return records == 0 ? "no records" : std::to_string(records) + " records as the frame";
}

}  // namespace standintest

namespace quorvel_test {

// The sizes of a frame as a library record should carry them; a negative field is not checked.
struct ImageSize {
    long width = -1;
    long height = -1;
    long stride = -1;
    long scanline = -1;
};

// Journal lines matching pattern, where "{w}", "{h}", "{s}" and "{sl}" stand for the record's
// width, height, stride and scanline (any integer), "{*}" for an integer not checked, and every
// other byte must appear as written.
// Each matching line's fields are checked against frame; the number of matching lines is returned.
inline int expectImageRecords(const std::vector<std::string>& lines, const std::string& pattern,
                              const ImageSize& frame) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    static const std::regex slot(R"(\\\{(w|h|s|sl|\\\*)\\\})");
    std::vector<int> order;
    std::string expr;
    std::string rest = std::regex_replace(pattern, special, "\\$&");
    for (std::smatch m; std::regex_search(rest, m, slot); rest = m.suffix()) {
        expr += m.prefix().str() + "(-?[0-9]+)";
        const std::string k = m[1];
        order.push_back(k == "w" ? 0 : k == "h" ? 1 : k == "s" ? 2 : k == "sl" ? 3 : -1);
    }
    expr += rest;
    const std::regex re(expr);
    const long want[4] = {frame.width, frame.height, frame.stride, frame.scanline};
    const char* names[4] = {"width", "height", "stride", "scanline"};
    int found = 0;
    for (const std::string& line : lines) {
        std::smatch m;
        if (!std::regex_search(line, m, re)) continue;
        ++found;
        for (size_t i = 0; i < order.size(); ++i) {
            const int f = order[i];
            if (f < 0) continue;
            for (const imagecheck::Field& w : imagecheck::differing({{names[f], std::stol(m[i + 1].str()), want[f]}}))
                ADD_FAILURE() << w.name << " of the record in: " << line << ": " << w.got << ", frame " << w.want;
        }
    }
    return found;
}

// The image records the stand-ins journal when a process call is handed one ("image record
// (process): ..."): at least one, each with the image's and its first plane's sizes checked.
inline void expectProcessImages(const std::vector<std::string>& lines, const ImageSize& frame) {
    EXPECT_GE(expectImageRecords(lines, "image record (process): width {w}, height {h}, planes {*}, format {*}; plane 0: "
                                        "width {w}, height {h}, stride {s}, scanline {sl}",
                                 frame),
              1)
        << "no image record handed to the library";
}

// The sizes of a host buffer's luma plane (the stride in bytes).
inline ImageSize hostFrameSize(void* buffer) {
    DizHostBufferLayout l;
    if (!DizHostBuffers::layout(buffer, &l)) return {};
    return {static_cast<long>(l.width), static_cast<long>(l.height), static_cast<long>(l.planes[0].rowStride),
            static_cast<long>(l.planes[0].scanline)};
}

// While alive, host buffers allocated without a geometry of their own get rows padded past the
// width and luma planes past the height (alignments no test frame size is a multiple of).
class PaddedHostFrames {
public:
    PaddedHostFrames() : saved_(DizHostBuffers::defaultLayout()) { DizHostBuffers::setDefaultLayout({256, 56, 0}); }
    ~PaddedHostFrames() { DizHostBuffers::setDefaultLayout(saved_); }
    PaddedHostFrames(const PaddedHostFrames&) = delete;
    PaddedHostFrames& operator=(const PaddedHostFrames&) = delete;

private:
    DizHostLayoutConfig saved_;
};

// The one matching line is expected, its fields checked against frame.
inline void expectImageRecord(const std::vector<std::string>& lines, const std::string& pattern,
                              const ImageSize& frame) {
    EXPECT_EQ(expectImageRecords(lines, pattern, frame), 1) << "records like: " << pattern;
}

}  // namespace quorvel_test

// The geometry an image record hands a library, checked field by field against the frame it
// describes: a swapped pair, a size taken from the wrong plane or the padding dropped shows by
// name. The frame itself must tell the fields apart (width and height differ, rows and scan lines
// padded), else the check proves nothing.
namespace framecheck {

// Width and height in pixels, row stride in bytes and scan lines of a plane; -1 for a field the
// record does not carry.
struct Geometry {
    int64_t width = -1, height = -1, stride = -1, scanline = -1;
    int64_t rowBytes = -1;  // bytes of image data in a row (frames only)
};

// A buffer's own geometry, plane 0 unless another is named.
inline Geometry of(void* buffer, int plane = 0) {
    DizHostBufferLayout l;
    EXPECT_TRUE(DizHostBuffers::layout(buffer, &l));
    const DizHostPlaneLayout& p = l.planes[plane];
    return {l.width, l.height, p.rowStride, p.scanline, p.rowBytes};
}

// The frame tells the fields apart: width and height differ, neither a multiple of the other,
// rows padded past the image data and scan lines past the height.
inline void expectTelling(const Geometry& frame) {
    EXPECT_NE(frame.width, frame.height);
    EXPECT_NE(frame.width % frame.height, 0) << frame.width << " x " << frame.height;
    EXPECT_NE(frame.height % frame.width, 0) << frame.width << " x " << frame.height;
    EXPECT_GT(frame.stride, frame.rowBytes);
    EXPECT_GT(frame.scanline, frame.height);
}

// Each field the record carries against the frame's, on its own.
inline void expectGeometry(const Geometry& record, const Geometry& frame, const char* what) {
    SCOPED_TRACE(what);
    expectTelling(frame);
    // A field the record does not carry (-1) is not compared.
    const auto carried = [](int64_t got, int64_t want) { return got >= 0 ? want : int64_t{-1}; };
    for (const imagecheck::Field& w :
         imagecheck::differing({{"width", record.width, carried(record.width, frame.width)},
                                {"height", record.height, carried(record.height, frame.height)},
                                {"stride", record.stride, carried(record.stride, frame.stride)},
                                {"scanline", record.scanline, carried(record.scanline, frame.scanline)}}))
        ADD_FAILURE() << w.name << " " << w.got << ", frame " << w.want;
}

}  // namespace framecheck
