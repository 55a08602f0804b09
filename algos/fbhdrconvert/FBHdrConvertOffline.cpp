// Portrait HDR conversion debug path: the simulation parameter file, the offline image and gamma
// tables, and their hand-over to the YUV-to-RGB stage's request.
#include "fbhdrconvert/FBHdrConvertOffline.h"

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "fbhdrconvert/VimoFBHdrConvert.h"
#include "hdrtransform/VimoHdrTransform.h"
#include "DIZStepInputs.h"

namespace android {

// Puts a stored picture and two gamma tables into a request in place of the captured ones.
// FBHdrConvertDebug fills the command's words from the parameter file. Separately,
// replaceWithOffline has the directory searched and the files loaded, then hands the three objects
// over only if all of them were made. Both paths share gFbCommand, whose size words must be filled
// from the image name before the image is read, because they set the file length and the buffer
// size.
FbCommand gFbCommand{};

namespace {

constexpr const char* kParamFile = "/odm/etc/camera/config/fbparam.txt";
constexpr const char* kOfflineDir = "/data/fbdump/";
constexpr int kLineBytes = 300;  // lines are read up to 299 characters

// The file value each command word takes (-1: none).
constexpr int kWordSource[FbCommand::kWords] = {
    1,  2,  3,  10, 9,  -1, 4,  5,  6,  7,  11, 8,  12, 13, -1, -1, 14, 15, 17, 16, -1, -1, 18, 19, 20,
    21, 22, 23, 24, 25, 26, 27, -1, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44};

// Empty fields are kept: "a__b" gives "a", an empty field and "b", and a text without the
// separator gives one field. parseOfflineName relies on this when it counts fields.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        out.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    out.push_back(text.substr(start));
    return out;
}

// The decimal value of the leading digits among the four characters from `from` (no sign: a size
// is never negative).
uint32_t digits(const std::string& field, size_t from) {
    // In "4096x3072" position 0 gives 4096 and position 5 gives 3072. Sizes must be padded to four
    // digits: "0800x0600" gives 800 and 600, but in "800x600" position 5 lands inside the second
    // number and gives 0. A field shorter than the start position gives 0 too.
    uint32_t v = 0;
    for (size_t i = from; i < from + 4 && i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i)
        v = v * 10 + static_cast<uint32_t>(field[i] - '0');
    return v;
}

// Copies rows of an offline plane (rowBytes each, source rows `stride` apart) into a locked plane,
// row by row: the new buffer's own stride may differ from the file's.
void copyRows(const uint8_t* src, size_t srcBytes, uint32_t srcStride, const DizBufferPlane& dst, uint32_t rows,
              uint32_t rowBytes) {
    if (dst.data == nullptr) return;
    // The smallest of the three widths keeps the copy inside both the file's row and the buffer's
    // row. With 8000 bytes of picture, a file stride of 8192 and a buffer stride of 8064, 8000
    // bytes are copied.
    const size_t len = std::min<size_t>({rowBytes, srcStride, dst.rowStride});
    for (uint32_t r = 0; r < rows && r < dst.scanline; ++r) {
        const size_t at = static_cast<size_t>(r) * srcStride;
        // Stops before a row that would run past the end of the source; the remaining rows of the
        // buffer are left as they were.
        if (at + len > srcBytes) break;
        std::memcpy(static_cast<uint8_t*>(dst.data) + static_cast<size_t>(r) * dst.rowStride, src + at, len);
    }
}

// The offline image into c.simulationBuffer. False only when the image has no size or its block
// cannot be taken: the load then ends there, without the gamma files.
bool loadImage(FbCommand& c, const std::string& path, bool tenBit) {
    FILE* file = dizfs::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "fileFd open fail");
        // A missing image does not stop the load: the caller goes on to the gamma files, and
        // simulationBuffer is left as it was.
        return true;
    }
    // The file holds a full luma plane followed by a chroma plane of half its size. Stride 8192
    // and scanline 3072 give 25165824 luma bytes and 37748736 in all. The cast comes before the
    // product, so it is computed in 64 bits.
    const long long size = static_cast<long long>(c.simulateStride()) * c.simulateScanline();
    const size_t total = static_cast<size_t>(size) * 3 / 2;
    // A stride or scanline of 0 gives size 0, which skips the allocation and ends in the same
    // error path as a lack of memory.
    void* block = size >= 1 ? DIZMemTrace::Native::calloc(1, total, __FILE__, __LINE__) : nullptr;
    if (block == nullptr) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "*simualtionY is null! DIZ_MEM_MALLOC failed!");
        std::fclose(file);
        return false;
    }
    const size_t got = std::fread(block, 1, total, file);
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "read dump:%s, lengthyuv:%d, simulateStride:%d, simulateScanline:%d", path.c_str(),
             static_cast<int>(got), c.simulateStride(), c.simulateScanline());
    if (got != total) {
        // A short file is no image.
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "offline image %s holds %zu of %zu bytes: not used", path.c_str(), got, total);
    } else if (DIZMemTrace::HardwareBuff::allocate(c.simulateWidth(), c.simulateHeight(),
                                                   tenBit ? 0x7FA30C0Au : 17u, &c.simulationBuffer, 0x20003,
                                                   __FILE__, __LINE__) != 0 ||
               c.simulationBuffer == nullptr) {
        // Callers judge success by this pointer alone, so it is cleared whichever half of the test
        // failed.
        c.simulationBuffer = nullptr;
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "simulation is NULL, DIZ_MEM_HARDWARE_ALLOCATE failed!!!");
    } else {
        if (tenBit)
            DIZ_LOGI(ALGO_FB_HDR_CONVERT, "set hardwareBuffer is 10bit");
        else
            DIZ_LOGI(ALGO_FB_HDR_CONVERT, "set hardwareBuffer is 8bit");
        DizBufferPlanes planes;
        if (camDizBufferLockPlanes(c.simulationBuffer, &planes, 48, -1, stepinput::oneEmptyEntry()) == 0) {
            // Image rows only, not the file's padding: a chroma view may report the luma's scanline.
            const auto* bytes = static_cast<const uint8_t*>(block);
            // Ten-bit samples take two bytes each, so a width of 4096 means 8192 bytes per row,
            // against 4096 in the eight-bit case.
            const uint32_t rowBytes = c.simulateWidth() * (tenBit ? 2 : 1);
            copyRows(bytes, static_cast<size_t>(size), c.simulateStride(), planes.planes[0], c.simulateHeight(),
                     rowBytes);
            // Chroma starts right after the padded luma plane. Its rows are as long as the luma's
            // because the two colour samples are interleaved, and there are half as many, rounded
            // up: height 3073 gives 1537 rows.
            copyRows(bytes + size, total - static_cast<size_t>(size), c.simulateStride(), planes.planes[1],
                     (c.simulateHeight() + 1) / 2, rowBytes);
            camDizBufferUnlock(c.simulationBuffer, nullptr, stepinput::oneEmptyEntry());
        }
    }
    // The block was only a staging area; the hardware buffer holds its own copy of the rows.
    DIZMemTrace::Native::free(block, __FILE__, __LINE__);
    std::fclose(file);
    return true;
}

// what names the table in the read-error line, shown in the values line (the HLG one is lower case there).
int32_t* loadGamma(const std::string& path, const char* what, const char* shown, const char* allocLine) {
    // Null means that the file did not open or no array could be taken. Otherwise the caller owns
    // the returned table.
    FILE* file = dizfs::fopen(path.c_str(), "r");
    if (file == nullptr) return nullptr;
    int32_t* table = hdrtrans::newTrackedArray<int32_t>(kHdrGammaTableSize, __FILE__, __LINE__);
    if (table == nullptr) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "%s", allocLine);
    } else {
        readGammaText(file, table, what);
        DIZ_LOGI(ALGO_FB_HDR_CONVERT, "%s: %d, %d, %d, %d", shown, table[0], table[100], table[200], table[256]);
    }
    std::fclose(file);
    return table;
}

}  // namespace

// Lines before the "FbParams:" line are skipped. After it, each value takes two lines: a label,
// which is ignored, and a number. The label "mode" followed by "3" as the first pair sets
// values[0] to 3. A line must fit in 299 characters with its line end, or its rest is taken as the
// next line and the pairs shift.
void readFbParams(FILE* file, uint32_t values[kFbParamValues]) {
    std::fill(values, values + kFbParamValues, 0u);
    char line[kLineBytes];
    bool found = false;
    while (!found && std::fgets(line, sizeof(line), file) != nullptr) found = std::strncmp(line, "FbParams:", 9) == 0;
    if (!found) return;
    for (int k = 0; k < kFbParamValues; ++k) {
        char label[kLineBytes];
        char value[kLineBytes];
        // The label is read before the value, and a file that ends at either one ends the loop
        // with the values read so far kept.
        if (std::fgets(label, sizeof(label), file) == nullptr || std::fgets(value, sizeof(value), file) == nullptr)
            break;
        unsigned v = 0;
        // A value line without a number leaves 0 at its index and the loop moves on, so the later
        // values still land at their own indexes.
        if (std::sscanf(value, "%u", &v) == 1) values[k] = v;
    }
}

// Words mapped to -1 keep what they held. Word 3 takes value 10 and word 12, the width, takes
// value 12, while stride and scanline (words 14 and 15) have no source here and come from the
// image name. Value 0 goes to no word.
void applyFbParams(const uint32_t values[kFbParamValues], FbCommand& command) {
    for (int w = 0; w < FbCommand::kWords; ++w)
        if (kWordSource[w] >= 0) command.words[w] = values[kWordSource[w]];
}

int FBHdrConvertDebug() {
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "E");
    FILE* file = dizfs::fopen(kParamFile, "r");
    if (file == nullptr) {
        DIZ_LOGD(ALGO_FB_HDR_CONVERT, "fb simulation file is not exited, not do simulation!!!");
        // Without the parameter file the command record is not touched.
        return -13;
    }
    uint32_t values[kFbParamValues];
    readFbParams(file, values);
    std::fclose(file);
    applyFbParams(values, gFbCommand);
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "X");
    return 0;
}

// "shot_4096x3072_8192x3072_90_1.yuv" splits into five fields and gives width 4096, height 3072,
// stride 8192 and scanline 3072. The leading name must hold no underscore, since that would add a
// field and refuse the whole name. The stride counts bytes, not pixels.
bool parseOfflineName(const std::string& name, FbCommand& c) {
    const std::vector<std::string> fields = split(name, '_');
    if (fields.size() != 5) return false;
    // A longer name is cut to 127 characters to leave room for the closing zero.
    const size_t n = std::min<size_t>(fields[0].size(), sizeof(c.simulationName) - 1);
    std::memcpy(c.simulationName, fields[0].data(), n);
    c.simulationName[n] = '\0';
    c.simulateWidth() = digits(fields[1], 0);
    c.simulateHeight() = digits(fields[1], 5);
    c.simulateStride() = digits(fields[2], 0);
    c.simulateScanline() = digits(fields[2], 5);
    if (fields[3].size() >= 30) DIZ_LOGE(ALGO_FB_HDR_CONVERT, "simulation: deviceOrientation parsing error!");
    return true;
}

// Stops at the first entry that is not an integer or at the end of the file; the entries from
// there on keep what the caller's array held.
int readGammaText(FILE* file, int32_t* table, const char* what) {
    int i = 0;
    for (; i < kHdrGammaTableSize; ++i) {
        int v = 0;
        if (std::fscanf(file, "%d", &v) != 1) {
            DIZ_LOGE(ALGO_FB_HDR_CONVERT, "Unable to read value for %s at index %d", what, i);
            break;
        }
        table[i] = v;
    }
    return i;
}

void replaceOfflineData(FbCommand* command, bool tenBit) {
    if (command == nullptr) return;
    FbCommand& c = *command;
    std::string image, hlg, srgb;
    if (DIR* dir = dizfs::opendir(kOfflineDir)) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            DIZ_LOGI(ALGO_FB_HDR_CONVERT, "d_name:%s", name.c_str());
            // The first match wins for each of the three files, and readdir promises no order, so
            // the directory should hold one of each. Hidden files are passed over for the image
            // only.
            if (image.empty() && name.find(".yuv") != std::string::npos && name[0] != '.') image = name;
            if (hlg.empty() && name.find("gamma_hlg.txt") != std::string::npos) hlg = name;
            if (srgb.empty() && name.find("gamma_srgb.txt") != std::string::npos) srgb = name;
        }
        closedir(dir);
    }
    const std::string dir = kOfflineDir;
    if (image.empty() || hlg.empty() || srgb.empty()) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "NO such file, InputYuv: %d InputSrgb: %d, InputHlg: %d", image.empty() ? 0 : 1,
                 srgb.empty() ? 0 : 1, hlg.empty() ? 0 : 1);
    } else {
        parseOfflineName(image, c);
        if (!loadImage(c, dir + image, tenBit)) return;
    }
    // The gamma files are loaded even when no image was found. Each pointer is set only on
    // success, so a failed load does not overwrite it with null.
    if (!hlg.empty())
        if (int32_t* t = loadGamma(dir + hlg, "simulationHlgGamma", "simulationhlgGamma",
                                 "DIZ_NEW fbCommand->simulationHlgGamma failed!"))
            c.simulationHlgGamma = t;
    if (!srgb.empty())
        if (int32_t* t = loadGamma(dir + srgb, "simulationSrgbGamma", "simulationSrgbGamma",
                                 "DIZ_NEW fbCommand->simulationSrgbGamma failed!"))
            c.simulationSrgbGamma = t;
}

namespace fbhc {

void replaceWithOffline(AlgoProcessData* request, FBHdrConvert& instance) {
    FbCommand& c = gFbCommand;
    // What an earlier call made now belongs to its request.
    c.simulationBuffer = nullptr;
    c.simulationHlgGamma = c.simulationSrgbGamma = nullptr;
    replaceOfflineData(&c, true);
    // All or nothing: a stored image with the capture's tables, or the reverse, would be converted
    // with curves that do not belong to it.
    if (c.simulationBuffer == nullptr || c.simulationHlgGamma == nullptr || c.simulationSrgbGamma == nullptr) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "offline data incomplete (image %p, hlg %p, srgb %p): capture kept",
                 c.simulationBuffer, static_cast<void*>(c.simulationHlgGamma),
                 static_cast<void*>(c.simulationSrgbGamma));
        if (c.simulationBuffer != nullptr) DIZMemTrace::HardwareBuff::release(c.simulationBuffer, __FILE__, __LINE__);
        hdrtrans::deleteTrackedArray(c.simulationHlgGamma, __FILE__, __LINE__);
        hdrtrans::deleteTrackedArray(c.simulationSrgbGamma, __FILE__, __LINE__);
        c.simulationBuffer = nullptr;
        return;
    }
    // A reference to the request's own slot, so the assignment below changes the request. The
    // captured buffer is released first, because its address is lost once the slot is overwritten.
    void*& slot = request->dizInputBuff[0].imageBuffer;
    if (slot != nullptr) DIZMemTrace::HardwareBuff::release(slot, __FILE__, __LINE__);
    slot = c.simulationBuffer;
    // The instance gets copies, which the SDR-to-HDR input record later reads. They are taken
    // before the arrays themselves are published to the request.
    std::memcpy(instance.mHlgGammaTable, c.simulationHlgGamma, sizeof(instance.mHlgGammaTable));
    std::memcpy(instance.mSrgbGammaTable, c.simulationSrgbGamma, sizeof(instance.mSrgbGammaTable));
    publishTable(request, "hdrTransformHLGGamma", c.simulationHlgGamma);
    publishTable(request, "hdrTransformSRGBGamma", c.simulationSrgbGamma);
}

}  // namespace fbhc
}  // namespace android
