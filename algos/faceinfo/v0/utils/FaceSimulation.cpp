/*
 * Writes a capture's parameters and preview faces into a dump file name and reads such a name
 * back, so that a dumped frame can serve as simulation input. A name found in the simulation
 * folder goes to parseSimulationName, readZeroFilled loads the pixels, and
 * simulationHardwareBuffer puts them into a graphics buffer. The separators and four-digit face
 * fields of inputDumpName must stay in step with the splits and offsets of the parser. No state is
 * kept between calls.
 */
#include "FaceSimulation.h"

#include <dirent.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZMemTrace.h"
#include "dizcommon/DIZBufferPlanes.h"

namespace faceinfo {

namespace {

// Splits at the separator, dropping empty pieces (as strtok).
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    // The <= lets start reach text.size() once, where the empty rest is dropped. "a__b_" gives "a"
    // and "b", so doubled separators add no parts.
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos) end = text.size();
        if (end > start) parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The integer at the start of [from, from + 4) of the text, read within it.
int32_t field(const std::string& text, size_t from) {
    if (from >= text.size()) return 0;
    const std::string f = text.substr(from, 4);
    size_t i = 0;
    bool negative = false;
    // A sign uses one of the four characters: gender -1 is written by %04d as "-001" and comes
    // back as -1.
    if (i < f.size() && (f[i] == '-' || f[i] == '+')) negative = f[i++] == '-';
    int32_t v = 0;
    for (; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i) v = v * 10 + (f[i] - '0');
    return negative ? -v : v;
}

// The whole leading integer of a piece (held within int32).
int32_t number(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        // Clamping after each digit keeps the next v * 10 + 9 within int64 however many digits
        // follow: "99999999999" gives 2147483647.
        if (v > INT32_MAX) v = INT32_MAX;
    }
    return static_cast<int32_t>(negative ? -v : v);
}

}  // namespace

std::string inputDumpName(const std::string& dumpPath, const char* time, int32_t width, int32_t height,
                          int32_t stride, int32_t scanline, const int32_t* numbers, int numberCount, int32_t faceCount,
                          const NameFace* faces) {
    char buf[256];
    int n = std::snprintf(buf, sizeof(buf), "%sfbdump/IMG%s_%dx%d_%dx%d_", dumpPath.c_str(), time != nullptr ? time : "",
                          width, height, stride, scanline);
    std::string name(buf, n > 0 ? std::min<size_t>(static_cast<size_t>(n), sizeof(buf) - 1) : 0);
    for (int i = 0; i < numberCount; ++i) {
        std::snprintf(buf, sizeof(buf), i == 0 ? "%d" : "-%d", numbers[i]);
        name += buf;
    }
    // The full count is written even when fewer faces follow: with 7 faces the name says 7 but
    // lists five, and parseSimulationName then leaves facesTaken false.
    std::snprintf(buf, sizeof(buf), "_%d", faceCount);
    name += buf;
    const int written = faces == nullptr ? 0 : (faceCount < kNameFaces ? faceCount : kNameFaces);
    for (int i = 0; i < written; ++i) {
        std::snprintf(buf, sizeof(buf), "+%04d-%04d-%04d-%04d-%04d", faces[i].left, faces[i].top, faces[i].right,
                      faces[i].bottom, faces[i].gender);
        name += buf;
    }
    name += ".yuv";
    if (name.size() > 255) name.resize(255);
    return name;
}

SimulationName parseSimulationName(const char* text) {
    SimulationName s;
    if (text == nullptr) return s;
    const std::vector<std::string> parts = split(text, '_');
    // A further "_" inside the prefix would make six parts, and the name would not match. On a
    // mismatch the record keeps its defaults, so matched has to be tested before the values are
    // used.
    if (parts.size() != 5 || parts[2].size() < 7 || parts[2].size() > 9) return s;
    s.matched = true;
    std::snprintf(s.prefix, sizeof(s.prefix), "%s", parts[0].c_str());
    s.width = field(parts[1], 0);
    s.height = field(parts[1], 5);
    s.stride = field(parts[2], 0);
    s.scanline = field(parts[2], 5);
    const std::string& t3 = parts[3];
    // The length picks the form: "90-100-5000-12" has 14 characters and is read as a list, "270"
    // is the orientation alone. Beyond 29 characters orientationForm stays 0, and applyNameValues
    // leaves the device orientation as it was.
    if (t3.size() >= 5 && t3.size() <= 29) {
        const std::vector<std::string> items = split(t3, '-');
        s.orientationForm = 1;
        s.orientation = items.empty() ? 0 : number(items[0]);
        if (items.size() > 1) s.iso = number(items[1]);
        if (items.size() > 2) s.colorTemperature = number(items[2]);
        if (items.size() > 3) s.faceLumaRatio = number(items[3]);
    } else if (!t3.empty() && t3.size() <= 4) {
        s.orientationForm = 2;
        s.orientation = number(t3);
    }
    const std::vector<std::string> pieces = split(parts[4], '+');
    s.preFaceNum = pieces.empty() ? 0 : number(pieces[0]);
    const size_t counted = pieces.size() > 1 + kNameFaces ? 1 + kNameFaces : pieces.size();
    s.faceItems = counted > 0 ? static_cast<int>(counted) - 1 : 0;
    s.facesTaken = s.preFaceNum >= 1 && s.faceItems == s.preFaceNum;
    if (s.facesTaken) {
        for (int i = 0; i < s.faceItems; ++i) {
            const std::string& f = pieces[static_cast<size_t>(i) + 1];
            // Four digits and one separator make the steps of 5: "0100-0200-0300-0400-0001.yuv"
            // gives left 100, top 200, right 300, bottom 400 and gender 1, with the suffix beyond
            // the last field.
            s.faces[i] = {field(f, 0), field(f, 5), field(f, 10), field(f, 15), field(f, 20)};
        }
    }
    return s;
}

bool findSimulationInputNamed(std::string* name, void (*logEntry)(const char*, void*), void* ctx) {
    DIR* dir = dizfs::opendir(kSimulationFolder);
    if (dir == nullptr) return false;
    bool found = false;
    // readdir promises no order, so among several .yuv files the one listed first is taken, and
    // entries after it are not logged. Without a match name keeps its old content.
    while (dirent* e = readdir(dir)) {
        logEntry(e->d_name, ctx);
        if (e->d_name[0] == '.' || std::strstr(e->d_name, ".yuv") == nullptr) continue;
        *name = e->d_name;
        found = true;
        break;
    }
    closedir(dir);
    return found;
}

// When the file cannot be opened the buffer is left untouched, not zeroed. A longer file is read
// only up to bytes, and a null buffer gives 0.
int64_t readZeroFilled(const char* path, uint8_t* buffer, size_t bytes) {
    FILE* f = dizfs::fopen(path, "rb");
    if (f == nullptr) return -1;
    const size_t got = buffer != nullptr && bytes > 0 ? fread(buffer, 1, bytes, f) : 0;
    fclose(f);
    // A file shorter than the frame leaves zeros, never what the buffer held.
    if (buffer != nullptr && got < bytes) std::memset(buffer + got, 0, bytes - got);
    return static_cast<int64_t>(got);
}

void* simulationHardwareBuffer(const uint8_t* data, int32_t width, int32_t stride, int32_t scanline) {
    if (data == nullptr || stride <= 0 || scanline <= 0) return nullptr;
    void* buffer = nullptr;
    if (DIZMemTrace::HardwareBuff::allocate(static_cast<uint32_t>(stride), static_cast<uint32_t>(scanline), 17,
                                            &buffer, 0x20003, __FILE__, __LINE__) != 0 ||
        buffer == nullptr)
        return nullptr;
    DizBufferPlanes planes;
    // From here on a failure has to release the buffer, since the caller gets only null and could
    // not do it.
    if (camDizBufferLockPlanes(buffer, &planes, 48, -1) != 0 || planes.planes[0].data == nullptr ||
        planes.planes[1].data == nullptr) {
        DIZMemTrace::HardwareBuff::release(buffer, __FILE__, __LINE__);
        return nullptr;
    }
    (void)width;
    // Row by row: the locked rows may be longer than the file's.
    const size_t rowBytes = static_cast<size_t>(stride);
    const DizBufferPlane& y = planes.planes[0];
    const DizBufferPlane& c = planes.planes[1];
    // Taking the shorter row length keeps the copy inside both the source row and the plane row
    // when the strides differ.
    const size_t yRow = y.rowStride < rowBytes ? y.rowStride : rowBytes;
    const size_t cRow = c.rowStride < rowBytes ? c.rowStride : rowBytes;
    for (int32_t r = 0; r < scanline && static_cast<uint32_t>(r) < y.scanline; ++r)
        std::memcpy(static_cast<uint8_t*>(y.data) + static_cast<size_t>(r) * y.rowStride,
                    data + static_cast<size_t>(r) * rowBytes, yRow);
    // Chroma follows the luma at the same stride with half the rows: for 4096 x 3072 it starts at
    // byte 12582912 and has 1536 rows. data must hold both parts.
    const uint8_t* chroma = data + static_cast<size_t>(stride) * static_cast<size_t>(scanline);
    for (int32_t r = 0; r < scanline / 2 && static_cast<uint32_t>(r) < c.scanline; ++r)
        std::memcpy(static_cast<uint8_t*>(c.data) + static_cast<size_t>(r) * c.rowStride,
                    chroma + static_cast<size_t>(r) * rowBytes, cRow);
    return buffer;
}

void writeSnapOut(const char* path, int32_t n, const FfdFace* faces) {
    FILE* f = dizfs::fopen(path, "w+");
    if (f == nullptr) return;
    std::fprintf(f, "%d %d %d %d\n", n, 0, 0, 0);
    for (int32_t i = 0; i < n && faces != nullptr; ++i) {
        const FfdFace& r = faces[i];
        std::fprintf(f, "%d %d %d %d\n", r.left, r.right, r.top, r.bottom);
        std::fprintf(f, "%f %f %f %d\n", static_cast<double>(r.pitch), static_cast<double>(r.roll),
                     static_cast<double>(r.yaw), 0);
        for (int k = 0; k < kFaceLandmarkSlots; ++k)
            std::fprintf(f, "%d %d %d %d\n", r.points[k].x, r.points[k].y, r.points[k].flag, 0);
    }
    fclose(f);
}

void writeAttrText(const char* path, int32_t n, const FfdFace* faces, const int32_t* attrs) {
    FILE* f = dizfs::fopen(path, "w+");
    if (f == nullptr) return;
    std::fprintf(f, "%d\n", n);
    for (int32_t i = 0; i < n && faces != nullptr && attrs != nullptr; ++i) {
        // attrs is one flat array with kFaceAttrSlots values per face. Each face takes 13 text
        // lines, so two faces and the count line make 27.
        const int32_t* a = attrs + i * kFaceAttrSlots;
        std::fprintf(f, "%d\n%d\n%d\n%d\n", a[kAttrAge], a[kAttrGender], a[kAttrSkinLuma], a[kAttrSkinType]);
        std::fprintf(f, "%f\n%f\n%f\n", static_cast<double>(faces[i].pitch), static_cast<double>(faces[i].roll),
                     static_cast<double>(faces[i].yaw));
        std::fprintf(f, "%d\n%d\n%d\n%d\n%d\n%d\n", a[kAttrSkinU], a[kAttrSkinV], a[kAttrYellow], a[kAttrBlack],
                     a[kAttrWhite], a[kAttrBrown]);
    }
    fclose(f);
}

std::string fbdumpDumpPath() {
    const std::string folder = android::DIZDump::getDumpPath() + "fbdump";
    // mkdir makes one level at a time, so "/data/x/fbdump" is made as "/data", "/data/x", then
    // whole. Starting at 1 skips the leading slash; a failed mkdir, as for an existing folder, is
    // ignored.
    for (size_t i = 1; i <= folder.size(); ++i)
        if (i == folder.size() || folder[i] == '/') dizfs::mkdir(folder.substr(0, i).c_str(), 0771);
    return android::DIZDump::getDumpPath();
}

}  // namespace faceinfo
