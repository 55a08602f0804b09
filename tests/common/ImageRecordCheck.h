// The geometry of the image records a stand-in vendor library received, against the frame they
// were built from. A stand-in with control "journal_images" 1 journals each record as
// "image <call> <role> width W height H stride S scanline L".
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "StandinJournal.h"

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
        const struct {
            const char* name;
            int got, want;
        } fields[] = {{"width", got.width, frame.width},
                      {"height", got.height, frame.height},
                      {"stride", got.stride, frame.stride},
                      {"scanline", got.scanline, frame.scanline}};
        for (const auto& f : fields) {
            if (f.got != f.want)
                return std::string(c) + " " + r + " " + f.name + " " + std::to_string(f.got) + ", frame " +
                       std::to_string(f.want);
        }
    }
    return records == 0 ? "no records" : std::to_string(records) + " records as the frame";
}

}  // namespace standintest
