#include "facebaseretouch/utils/FaceBaseCommon.h"

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZStepInputs.h"

namespace facebase {

namespace {

constexpr size_t kLineMax = 300;

// Reads the next line (at most kLineMax characters, like fgets into a 300-byte buffer).
bool nextLine(const char* text, size_t size, size_t* pos, std::string* line) {
    if (*pos >= size) return false;
    const size_t start = *pos;
    size_t end = start;
    while (end < size && end - start < kLineMax - 1 && text[end] != '\n') ++end;
    if (end < size && text[end] == '\n') ++end;
    line->assign(text + start, end - start);
    *pos = end;
    return true;
}

// A size of exactly four digits at text[at..at+3].
bool fourDigits(const std::string& text, size_t at, uint32_t* out) {
    if (text.size() < at + 4) return false;
    uint32_t v = 0;
    for (size_t i = at; i < at + 4; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + uint32_t(text[i] - '0');
    }
    *out = v;
    return true;
}

}  // namespace

bool parseFbParams(const char* text, size_t size, uint32_t out[kFbParamEntries]) {
    std::memset(out, 0, sizeof(uint32_t) * kFbParamEntries);
    size_t pos = 0;
    std::string line;
    bool found = false;
    while (nextLine(text, size, &pos, &line))
        if (line.compare(0, 9, "FbParams:") == 0) {
            found = true;
            break;
        }
    if (!found) return false;
    for (int i = 0; i < kFbParamEntries; ++i) {
        std::string label, value;
        if (!nextLine(text, size, &pos, &label) || !nextLine(text, size, &pos, &value)) break;
        unsigned v = 0;
        if (std::sscanf(value.c_str(), "%u", &v) == 1) out[i] = v;
    }
    return true;
}

bool parseReplayName(const char* fileName, FbCommand* command) {
    std::vector<std::string> pieces;
    std::string piece;
    for (const char* p = fileName; *p != '\0'; ++p) {
        if (*p == '_') {
            if (!piece.empty()) pieces.push_back(piece);
            piece.clear();
        } else {
            piece += *p;
        }
    }
    if (!piece.empty()) pieces.push_back(piece);
    // Mode 3 reports an unusable fourth piece also in a name that is not replayed.
    const std::string orientation = pieces.size() >= 4 ? pieces[3] : std::string();
    if (command->fbdump == 3 && (orientation.empty() || orientation.size() > 29))
        DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "simulation: deviceOrientation parsing error!");
    if (pieces.size() != 5) return false;
    uint32_t w = 0, h = 0, s = 0, l = 0;
    // Sizes missing or not four digits read as 0, as a scan of them would.
    fourDigits(pieces[1], 0, &w);
    fourDigits(pieces[1], 5, &h);
    fourDigits(pieces[2], 0, &s);
    fourDigits(pieces[2], 5, &l);
    std::snprintf(command->name, sizeof(command->name), "%s", pieces[0].c_str());
    command->width = w;
    command->height = h;
    command->stride = s;
    command->scanline = l;
    return true;
}

}  // namespace facebase

using facebase::FbCommand;

namespace {

constexpr uint32_t kReplayFormat = 17;  // NV21
constexpr uint64_t kReplayUsage = 0x20003;
constexpr uint64_t kReplayLockUsage = 48;

// Reads the frame file into a new NV21 buffer of the command's size; null on any failure. The copy
// is bounded by the locked planes: a file frame larger than the buffer's planes gives no replay.
void* readReplayFrame(FbCommand* command, const std::string& path) {
    const uint32_t ySize = command->stride * command->scanline;
    if (int32_t(ySize) < 1) {
        DIZ_LOGE(ALGO_FACEBASE_RETOUCH, "*simualtionY is null! DIZ_MEM_MALLOC failed!");
        return nullptr;
    }
    FILE* file = dizfs::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        DIZ_LOGE(ALGO_FACEBASE_RETOUCH, "file_fd open fail");
        return nullptr;
    }
    const size_t total = size_t(ySize) * 3 / 2;
    auto* block = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(total, dizBaseName(__FILE__), __LINE__));
    if (block == nullptr) {
        std::fclose(file);
        return nullptr;
    }
    const size_t read = std::fread(block, 1, total, file);
    std::fclose(file);
    DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "read dump:%s, lengthyuv:%d", path.c_str(), int(read));
    void* buffer = nullptr;
    if (DIZMemTrace::HardwareBuff::allocate(command->width, command->height, kReplayFormat, &buffer, kReplayUsage, dizBaseName(__FILE__), __LINE__) != 0 ||
        buffer == nullptr) {
        DIZ_LOGE(ALGO_FACEBASE_RETOUCH,
                 "simulation: facebeauty pBuffer is NULL, DIZ_MEM_HARDWARE_ALLOCATE failed!!");
        DIZMemTrace::Native::free(block, dizBaseName(__FILE__), __LINE__);
        return nullptr;
    }
    DizBufferPlanes planes;
    planes.reset();
    bool copied = false;
    if (camDizBufferLockPlanes(buffer, planes, kReplayLockUsage, -1, android::stepinput::oneEmptyEntry()) == 0) {
        const size_t yRoom = size_t(planes.planes[0].rowStride) * planes.planes[0].scanline;
        const size_t cRoom = size_t(planes.planes[1].rowStride) * planes.planes[1].scanline;
        if (planes.planes[0].data != nullptr && planes.planes[1].data != nullptr && yRoom >= ySize &&
            cRoom >= ySize / 2) {
            std::memcpy(planes.planes[0].data, block, ySize);
            std::memcpy(planes.planes[1].data, block + ySize, ySize / 2);
            copied = true;
        } else {
            DIZ_LOGE(ALGO_FACEBASE_RETOUCH, "simulation: frame %ux%u larger than the buffer, no replay",
                     command->stride, command->scanline);
        }
        camDizBufferUnlock(buffer, 0, android::stepinput::oneEmptyEntry());
    }
    DIZMemTrace::Native::free(block, dizBaseName(__FILE__), __LINE__);
    if (!copied) {
        DIZMemTrace::HardwareBuff::release(buffer, dizBaseName(__FILE__), __LINE__);
        return nullptr;
    }
    return buffer;
}

}  // namespace

void replaceOfflineDataV1(FbCommand* command) {
    if (command == nullptr) return;
    command->buffer = nullptr;
    DIR* dir = dizfs::opendir(facebase::kReplayFolder);
    if (dir == nullptr) return;
    std::string entry;
    while (dirent* e = readdir(dir)) {
        DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "d_name:%s", e->d_name);
        if (std::strstr(e->d_name, ".yuv") != nullptr && e->d_name[0] != '.') {
            entry = e->d_name;
            break;
        }
    }
    if (!entry.empty() && entry.size() <= 256) {
        const std::string path = std::string(facebase::kReplayFolder) + entry;
        facebase::parseReplayName(entry.c_str(), command);
        if (command->fbdump != 3) {
            DIZ_LOGD(ALGO_FACEBASE_RETOUCH, "fbCommand->fbdump != 3, 10bit simulation!");
        } else {
            command->buffer = readReplayFrame(command, path);
        }
    }
    closedir(dir);
}

void drawRect(Image& image, facebase::Rect& rect, int thickness, int colour) {
    DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "E");
    const uint32_t stride = uint32_t(image.planes[0].stride);
    const uint32_t scanline = uint32_t(image.planes[0].scanline);
    if (uint32_t(rect.bottom) > scanline || uint32_t(rect.right) > stride) {
        DIZ_LOGE(ALGO_FACEBASE_RETOUCH, "rect out of image!");
        DIZ_LOGE(ALGO_FACEBASE_RETOUCH,
                 "rect.top = %u, rect.bottom = %u, rect.left = %u, rect.right = %u, stride = %u, scanline = %u",
                 uint32_t(rect.top), uint32_t(rect.bottom), uint32_t(rect.left), uint32_t(rect.right), stride,
                 scanline);
        return;
    }
    uint8_t* luma = image.planes[0].data;
    uint8_t* chroma = image.planes[1].data;
    if (luma == nullptr || chroma == nullptr) return;
    const int l = rect.left & ~3, t = rect.top & ~3, r = rect.right & ~3, b = rect.bottom & ~3;
    const uint8_t y = uint8_t(colour), c0 = uint8_t(colour >> 8), c1 = uint8_t(colour >> 16);
    for (int row = t; row < b; row += 2)
        for (int col = l; col < r; col += 2) {
            if (!(row < t + thickness || row > b - thickness || col < l + thickness || col > r - thickness)) continue;
            // A block may reach one row or column past the rectangle; stay inside the planes.
            if (uint32_t(row) + 1 >= scanline || uint32_t(col) + 1 >= stride) continue;
            uint8_t* p = luma + size_t(row) * stride + col;
            p[0] = p[1] = p[stride] = p[stride + 1] = y;
            uint8_t* q = chroma + size_t(row / 2) * stride + col;
            q[0] = c0;
            q[1] = c1;
        }
    DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "X");
}
