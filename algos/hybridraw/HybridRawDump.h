// The parameter text file both versions append to before a run, and the image dump writers.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "DIZCommon.h"

namespace android {
namespace hybridraw {

// "vendor.camera.hybrid.raw.debug" is non-zero (read only while the property switch is on).
bool textDumpOn();

// The capture's dump name: "picture_title" cut to 128 characters, or the formatted time when it
// is empty or could leave the dump folder (a '/' or "..").
std::string dumpName(AlgoProcessData* data);

// "<dump path>hybridRawDump/<name>_rawdump_<width>x<height>.txt" (the flow makes the folder),
// opened for appending. Not
// open when the path passes 255 characters or the file cannot be opened (logged "open file
// fail :%s" at error level, or info level for the first version).
class TextDump {
public:
    TextDump(const std::string& name, int width, int height, bool errorLevel);
    ~TextDump();
    TextDump(const TextDump&) = delete;
    TextDump& operator=(const TextDump&) = delete;

    bool open() const { return file_ != nullptr; }
    // One formatted piece in a 256-byte buffer (512 with wide); a longer text is cut and only
    // the bytes formatted are written.
    void put(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void putWide(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Comma lists: each value, then "," between values and "\n" after the last; nothing for
    // n = 0. blank: "%f " instead of "%f".
    void floats(const float* values, size_t n, bool blank = true);
    void ints(const int32_t* values, size_t n);
    // "%d " for each value, then "\n".
    void blankInts(const uint32_t* values, size_t n);
    // Rows of 17 values of a table.
    void rows(const float* table, int rows, bool wide = false);

private:
    void write(size_t size, const char* format, va_list args);
    FILE* file_ = nullptr;
};

// Writes width x height bytes of data to path (replaced); the second writes the first plane's
// width x height bytes and then (width x height) / 2 of the second. Nothing for a missing plane
// or an empty size; "the filename = %s is not exist" when the file cannot be opened.
void dumpRaw(const char* data, const char* path, int width, int height);
// A Bayer output's stride x height bytes to "<name>_rawdump_<width>x<height>_outputProcessBayer.raw"
// (nothing while its buffer is not locked).
void dumpBayer(const RawImage& raw, const std::string& name);
void dumpTwoPlanes(const char* plane0, const void* plane1, const char* path, int width, int height);
// A YUV image of a second pass (or the IPE output): "<dump path>hybridRawDump/<name>_rawdump_
// <width>x<height>_<identity>_<suffix>.yuv", bytes from data (the locked buffer's size).
void dumpYuv(const std::string& name, int width, int height, int64_t identity, const char* suffix, const void* data,
             size_t bytes);

}  // namespace hybridraw
}  // namespace android
