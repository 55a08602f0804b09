/*
 * Writes a capture's parameters as text and its image planes as raw files, with most names built
 * under the hybridRawDump folder. A TextDump opens its file in the constructor and closes it in
 * the destructor; in between, its list and row writers format through put or putWide, which both
 * end in write. When the file did not open, write returns at once, so callers may print without
 * testing open(). The image writers do not use TextDump: each call produces one whole file.
 */
#include "hybridraw/HybridRawDump.h"

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsHolder.h"
#include "hybridraw/HybridRawMeta.h"

namespace android {
namespace hybridraw {

namespace {

constexpr size_t kPathBytes = 256;
constexpr size_t kLineBytes = 256;
constexpr size_t kWideLineBytes = 512;
constexpr size_t kNameChars = 128;

}  // namespace

bool textDumpOn() { return debugProperty(hybridraw::Prop::RawDebug) != 0; }

// Null data or a missing params holder leaves the title empty, so the formatted time becomes the
// name.
std::string dumpName(AlgoProcessData* data) {
    std::string title;
    if (data != nullptr && data->pParamsHolder != nullptr) title = data->pParamsHolder->getValue("picture_title");
    // A name that could leave the dump folder is not taken.
    if (title.empty() || title.find('/') != std::string::npos || title.find("..") != std::string::npos) {
        char time[128] = {};
        getFormatTime(time, sizeof(time));
        title = time;
    }
    return title.substr(0, kNameChars);
}

TextDump::TextDump(const std::string& name, int width, int height, bool errorLevel) {
    char path[kPathBytes];
    const int n = std::snprintf(path, sizeof(path), "%shybridRawDump/%s_rawdump_%dx%d.txt",
                                DIZDump::getDumpPath().c_str(), name.c_str(), width, height);
    // snprintf returns the length the whole path needs, so 255 characters still fit beside the
    // terminator and 256 is refused.
    if (n < 0 || static_cast<size_t>(n) >= sizeof(path)) {
        // A cut path names another file.
        DIZ_LOGE(ALGO_HYBRIDRAW, "saveParametes path of %d characters refused", n);
        return;
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, "saveParametes buf:%s", path);
    // Append mode: captures with the same name and size add to one file instead of replacing it.
    file_ = dizfs::fopen(path, "a+");
    if (file_ != nullptr) return;
    if (errorLevel)
        DIZ_LOGE(ALGO_HYBRIDRAW, "open file fail :%s", path);
    else
        DIZ_LOGI(ALGO_HYBRIDRAW, "open file fail :%s", path);
}

TextDump::~TextDump() {
    if (file_ != nullptr) std::fclose(file_);
}

// size must not exceed kWideLineBytes, the length of line, because vsnprintf is told to trust it.
void TextDump::write(size_t size, const char* format, va_list args) {
    if (file_ == nullptr) return;
    char line[kWideLineBytes];
    const int n = std::vsnprintf(line, size, format, args);
    if (n <= 0) return;
    // vsnprintf reports the uncut length: a 300-character text with size 256 gives n = 300, but
    // only 255 characters are in line, so 255 are written and the terminator stays out of the
    // file.
    const size_t written = static_cast<size_t>(n) < size ? static_cast<size_t>(n) : size - 1;
    std::fwrite(line, 1, written, file_);
}

void TextDump::put(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write(kLineBytes, format, args);
    va_end(args);
}

void TextDump::putWide(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write(kWideLineBytes, format, args);
    va_end(args);
}

// With blank, the values 1 and 2 come out as "1.000000 ,2.000000 " and a newline; the space
// precedes the comma.
void TextDump::floats(const float* values, size_t n, bool blank) {
    for (size_t i = 0; i < n; ++i) {
        const double v = static_cast<double>(values[i]);
        if (blank)
            put("%f %s", v, i + 1 < n ? "," : "\n");
        else
            put("%f%s", v, i + 1 < n ? "," : "\n");
    }
}

void TextDump::ints(const int32_t* values, size_t n) {
    for (size_t i = 0; i < n; ++i) put("%d%s", values[i], i + 1 < n ? "," : "\n");
}

void TextDump::blankInts(const uint32_t* values, size_t n) {
    for (size_t i = 0; i < n; ++i) put("%d ", static_cast<int>(values[i]));
    put("\n");
}

// The table must hold 17 * count floats. A row of values with one digit before the point takes 171
// characters and fits put's buffer; past 255 characters the tail and its newline are lost, which
// is what wide is for.
void TextDump::rows(const float* t, int count, bool wide) {
    for (int r = 0; r < count; ++r) {
        const float* v = t + 17 * r;
        auto d = [v](int k) { return static_cast<double>(v[k]); };
#define HR_ROW_FORMAT "%f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f, \n"
        if (wide)
            putWide(HR_ROW_FORMAT, d(0), d(1), d(2), d(3), d(4), d(5), d(6), d(7), d(8), d(9), d(10), d(11), d(12), d(13),
                    d(14), d(15), d(16));
        else
            put(HR_ROW_FORMAT, d(0), d(1), d(2), d(3), d(4), d(5), d(6), d(7), d(8), d(9), d(10), d(11), d(12), d(13), d(14),
                d(15), d(16));
#undef HR_ROW_FORMAT
    }
}

namespace {

// Sizes assume one byte per pixel, with a second plane half as large: 4000x3000 writes 12000000
// and then 6000000 bytes. The product is taken in 64 bits so that large sizes do not overflow int.
void dumpPlanes(const char* plane0, const void* plane1, const char* path, int width, int height, bool two) {
    const int64_t bytes = static_cast<int64_t>(width) * height;
    if (plane0 == nullptr || path == nullptr || bytes <= 0 || (two && plane1 == nullptr)) return;
    FILE* f = dizfs::fopen(path, "w");
    if (f == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "the filename = %s is not exist", path);
        return;
    }
    std::fwrite(plane0, 1, static_cast<size_t>(bytes), f);
    if (two) std::fwrite(plane1, 1, static_cast<size_t>(bytes / 2), f);
    std::fflush(f);
    std::fclose(f);
}

}  // namespace

void dumpBayer(const RawImage& raw, const std::string& name) {
    if (raw.addr == nullptr) return;
    char path[512];
    std::snprintf(path, sizeof(path), "%shybridRawDump/%s_rawdump_%ux%u_outputProcessBayer.raw",
                  DIZDump::getDumpPath().c_str(), name.c_str(), static_cast<unsigned>(raw.width),
                  static_cast<unsigned>(raw.height));
    // The size uses stride, so row padding is in the file although its name gives the width.
    DIZDump::dumpImage(path, raw.addr, static_cast<size_t>(raw.stride) * static_cast<size_t>(raw.height));
}

void dumpRaw(const char* data, const char* path, int width, int height) {
    dumpPlanes(data, nullptr, path, width, height, false);
}

void dumpTwoPlanes(const char* plane0, const void* plane1, const char* path, int width, int height) {
    dumpPlanes(plane0, plane1, path, width, height, true);
}

void dumpYuv(const std::string& name, int width, int height, int64_t identity, const char* suffix, const void* data,
             size_t bytes) {
    char path[512];
    std::snprintf(path, sizeof(path), "%shybridRawDump/%s_rawdump_%dx%d_%lld_%s.yuv", DIZDump::getDumpPath().c_str(),
                  name.c_str(), width, height, static_cast<long long>(identity), suffix);
    DIZDump::dumpImage(path, data, bytes);
}

}  // namespace hybridraw
}  // namespace android
