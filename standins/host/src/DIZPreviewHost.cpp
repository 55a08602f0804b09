// Capture-mode names, the platform test, list edits and preview buffer geometry.
#include "DIZPreviewHost.h"

#include <cstring>

#include "DIZHostUtils.h"
#include "HostCoreLog.h"

namespace android {

namespace {

// Name, rear mode, front mode. Modes 0 to 35.
struct ModeName {
    const char* name;
    int rear;
    int front;
};

// Only the first three rows have different rear and front modes. Both lookups scan from the top
// and stop at the first match, so names and mode numbers should stay unique across rows.
constexpr ModeName kModeNames[] = {
    {"common", 0, 1},         {"portrait", 2, 3},        {"night", 4, 5},
    {"professional", 6, 6},   {"highResolution", 7, 7},  {"panorama", 8, 8},
    {"video", 9, 9},          {"slowVideo", 10, 10},     {"timeLapse", 11, 11},
    {"sat", 12, 12},          {"highPicSize", 13, 13},   {"tele", 14, 14},
    {"sticker", 15, 15},      {"document", 16, 16},      {"starrySky", 17, 17},
    {"starTrail", 18, 18},    {"macro", 19, 19},         {"multiVideo", 20, 20},
    {"food", 21, 21},         {"slowMotion", 22, 22},    {"street", 23, 23},
    {"filmVideo", 24, 24},    {"dualView", 25, 25},      {"groupPhoto", 26, 26},
    {"soloop", 27, 27},       {"aiHighPixel", 28, 28},   {"flashPortrait", 29, 29},
    {"longExposure", 30, 30}, {"microscope", 31, 31},    {"fisheye", 32, 32},
    {"master", 33, 33},       {"qpanParallel", 34, 34},  {"streetParallel", 35, 35},
};

bool isSeparator(char c) { return c == ',' || c == ';'; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Rounds up to a multiple of 64: 1080 becomes 1088, while 1920 stays as it is.
int align64(int v) { return v <= 0 ? 0 : (v + 63) / 64 * 64; }

}  // namespace

DIZCapMode getDIZCapMode(const char* name, int cameraId) {
    if (name != nullptr) {
        for (const ModeName& m : kModeNames) {
            // Only camera id 1 takes the front column: "portrait" gives 3 for it and 2 for any
            // other id. The comparison is case-sensitive.
            if (std::strcmp(m.name, name) == 0) return static_cast<DIZCapMode>(cameraId == 1 ? m.front : m.rear);
        }
    }
    HOST_LOGW("getDIZCapMode: unknown capture mode name '%s'", name != nullptr ? name : "(null)");
    // Null and unknown names both end here, so callers must expect a value outside the table.
    return static_cast<DIZCapMode>(-1);
}

DIZCapMode getDIZCapMode(const std::string& name, int cameraId) { return getDIZCapMode(name.c_str(), cameraId); }

const char* getDIZCapModeString(int mode) {
    for (const ModeName& m : kModeNames) {
        // Either column matches, so 4 and 5 both give "night" and the camera side is lost.
        if (m.rear == mode || m.front == mode) return m.name;
    }
    return "";
}

bool isMTKPlatform() { return getPlatform() == 2; }

// Removes from the list each string named in a text such as "[a, b; c]". The brackets are
// optional, and blanks around items are ignored.
void vectorAbandon(std::vector<std::string>& list, const std::string& names) {
    size_t b = 0;
    size_t e = names.size();
    while (b < e && isBlank(names[b])) ++b;
    while (e > b && isBlank(names[e - 1])) --e;
    if (b < e && names[b] == '[') ++b;
    if (e > b && names[e - 1] == ']') --e;
    // From here b and e bound the text inside the brackets, and pos marks the start of the next
    // item.
    size_t pos = b;
    while (pos < e) {
        size_t end = pos;
        while (end < e && !isSeparator(names[end])) ++end;
        size_t ib = pos;
        size_t ie = end;
        while (ib < ie && isBlank(names[ib])) ++ib;
        while (ie > ib && isBlank(names[ie - 1])) --ie;
        // Empty items, as in "a,,b", are skipped.
        if (ie > ib) {
            const char* item = names.data() + ib;
            const size_t len = ie - ib;
            for (size_t i = 0; i < list.size();) {
                // Whole strings must match: "ab" does not remove "abc".
                if (list[i].size() == len && list[i].compare(0, len, item, len) == 0) {
                    // The next element moves into position i, so i stays put. Repeated entries are
                    // all removed.
                    list.erase(list.begin() + static_cast<long>(i));
                } else {
                    ++i;
                }
            }
        }
        // Steps over the separator. After the last item this passes e and ends the loop.
        pos = end + 1;
    }
}

void getPreviewStrideAndScanline(int width, int height, int* stride, int* scanline) {
    // One bad dimension sets both results to 0. Either output pointer may be null.
    const bool bad = width <= 0 || height <= 0;
    if (stride != nullptr) *stride = bad ? 0 : align64(width);
    if (scanline != nullptr) *scanline = bad ? 0 : align64(height);
}

}  // namespace android
