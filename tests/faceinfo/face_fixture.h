// Shared pieces of the face-information suites: a private device root with the staged stand-ins
// and face-information files, frames with drawn faces, and journal helpers.
#pragma once

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "DIZFileSystem.h"
#include "ImageRecordCheck.h"
#include "LogCapture.h"
#include "standin_root.h"

namespace facetest {

using quorvel_test::expectImageRecord;

constexpr uint8_t kBackground = 90;
constexpr uint8_t kMarker = 201;    // the stand-ins' face luma
constexpr uint8_t kOccluder = 40;   // their occluder luma
constexpr uint8_t kBody = 120;      // their body luma

// The padded row stride and luma rows the face suites give a frame of width w and height h unless
// they name their own: rows end past the width, the chroma plane starts past the height.
constexpr int paddedStride(int w) { return (w + 32) & ~15; }
constexpr int paddedScanline(int h) { return (h + 8) & ~7; }

// A contiguous NV21 frame in memory (chroma right after stride x scanline luma bytes); by default
// its rows are padded past the width and its luma plane past the height.
struct Frame {
    int width = 0;
    int height = 0;
    int stride = 0;
    int scanline = 0;
    std::vector<uint8_t> data;

    Frame(int w, int h, int s = 0, int sl = 0)
        : width(w), height(h), stride(s ? s : paddedStride(w)), scanline(sl ? sl : paddedScanline(h)) {
        data.assign(static_cast<size_t>(stride) * scanline * 3 / 2, 128);
        std::memset(data.data(), kBackground, static_cast<size_t>(stride) * scanline);
    }
    // The sizes a library record of this frame carries.
    quorvel_test::ImageSize size() const { return {width, height, stride, scanline}; }
    uint8_t* luma() { return data.data(); }
    // The width x height luma pixels, row by row, without the padding.
    std::vector<uint8_t> lumaRows() const {
        std::vector<uint8_t> out;
        for (int y = 0; y < height; ++y)
            out.insert(out.end(), data.begin() + static_cast<long>(y) * stride,
                       data.begin() + static_cast<long>(y) * stride + width);
        return out;
    }
    uint8_t* chroma() { return data.data() + static_cast<size_t>(stride) * scanline; }
    // Fills [l, r) x [t, b) of the luma plane.
    void fill(int l, int t, int r, int b, uint8_t v) {
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) luma()[static_cast<size_t>(y) * stride + x] = v;
    }
    void face(int l, int t, int r, int b) { fill(l, t, r, b, kMarker); }
    void occluder(int l, int t, int r, int b) { fill(l, t, r, b, kOccluder); }
};

// A device root of its own: the staged libraries (variants on request) and the face files.
class FaceRoot : public StandinRoot {
public:
    FaceRoot() {
        dizfs::setDeviceRoot(root());
        mkdirs(root() + "/odm/etc/camera/config");
        mkdirs(root() + "/odm/etc/camera/fb_model");
    }
    ~FaceRoot() { dizfs::setDeviceRoot(""); }

    std::string camera(const std::string& file) const { return root() + "/odm/etc/camera/" + file; }
    void write(const std::string& path, const std::string& text) const { std::ofstream(path) << text; }
    void removeLib(const std::string& file) const { ::remove(lib64(file).c_str()); }

    // "fb_default" with the face-information keys.
    void fbDefault(int faceInfoVersion, int sdParallel, int featureEnable, int featureValue,
                   const std::string& other = "\"genderFaceLumaRatioThreshold\": \"0.6\", \"genderIsoThreshold\": \"2400\"") const {
        const std::string node = "{\"other_params\": {" + other + "}, \"feature_flag\": {\"enable\": " +
                                 std::to_string(featureEnable) + ", \"value\": " + std::to_string(featureValue) +
                                 "}}";
        write(camera("fb_default"), "{\"facebeauty_version_id\": 12, \"face_info_version\": " +
                                        std::to_string(faceInfoVersion) + ", \"face_info_sd_parallel\": " +
                                        std::to_string(sdParallel) + ", \"front\": {\"snapshot\": " + node +
                                        "}, \"back\": {\"snapshot\": " + node + "}}");
    }
};

// Journal lines of a stand-in (full length).
inline std::vector<std::string> journal(const char* lib) {
    std::vector<std::string> lines;
    std::vector<char> buf(4096);
    for (size_t i = 0;; ++i) {
        const int n = standin_journal_line(lib, i, buf.data(), buf.size());
        if (n < 0) break;
        lines.emplace_back(buf.data());
    }
    return lines;
}

// A line of the face-information objects (tag "faceinfo_debug") without its "[function][line]: "
// head, and its priority.
struct Said {
    int priority;
    std::string text;
    bool operator==(const Said& o) const { return priority == o.priority && text == o.text; }
};

inline std::vector<Said> objectLines(const std::vector<LogLine>& all) {
    std::vector<Said> out;
    for (const LogLine& l : all) {
        if (l.tag != "faceinfo_debug") continue;
        const size_t head = l.text.find("]: ");
        out.push_back({l.priority, head == std::string::npos ? l.text : l.text.substr(head + 3)});
    }
    return out;
}

inline std::vector<Said> objectLines(LogCapture& log) { return objectLines(log.take()); }

inline size_t countSaid(const std::vector<Said>& lines, const Said& said) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), said));
}

// The lines of that text, at any priority.
inline size_t countSaid(const std::vector<Said>& lines, const std::string& text) {
    return static_cast<size_t>(
        std::count_if(lines.begin(), lines.end(), [&text](const Said& l) { return l.text == text; }));
}

inline int countContaining(const std::vector<std::string>& lines, const std::string& text) {
    int n = 0;
    for (const std::string& l : lines) n += l.find(text) != std::string::npos ? 1 : 0;
    return n;
}

// The files of a scene-dump folder (a device path): each name after its time stamp, with its
// size, sorted.
using DumpFiles = std::vector<std::pair<std::string, size_t>>;
inline DumpFiles sceneDumpFiles(const char* folder) {
    DumpFiles out;
    if (DIR* d = dizfs::opendir(folder)) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name[0] == '.') continue;
            struct stat st {};
            ::stat((dizfs::devicePath(folder) + "/" + name).c_str(), &st);
            out.emplace_back(name.substr(name.find("__[")), static_cast<size_t>(st.st_size));
        }
        closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace facetest
