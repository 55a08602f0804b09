// What the fusion dumps share: the dump folder, the input and parameter file names, opening a
// dump file inside the folder, writing an image's planes, the dump index step and a bounded text.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

#include "DIZDateTime.h"
#include "FusionRecords.h"

namespace android {
namespace fusion {
namespace dumpfiles {

// "<dump path>fusionblurless/"
std::string folder();
// "<prefix>IMG_<yyyymmddhhmmss>_<index>_<w>X<h>_[<camera>]1000000_V1000000.NV21"
void inputName(char* out, size_t size, const char* prefix, const DateTime& t, int index, const ASVLOffscreen& image,
               int camera);
// "<folder>IMG_<yyyymmddhhmmss>_<index>_parameter_data.txt"
void parameterName(char* out, size_t size, const DateTime& t, int index);
// A file of the folder opened for reading and writing (created 0660, not shortened); -1 with errno
// set when it cannot be, and -1 with EINVAL for a path outside the folder (a name holding "/" or
// "..").
int open(const char* path);
// All bytes written (nothing to write counts as done).
bool writeAll(int fd, const void* data, size_t bytes);
// Plane 0 (height rows of pitch 0 bytes), then plane 1 (height / 2 such rows); the bytes written
// of each plane, -1 for a plane that could not be written.
struct PlaneBytes {
    long luma = -1, chroma = -1;
};
PlaneBytes writeNv21(int fd, const ASVLOffscreen& image);
// The dual-camera fusions' image dump: the file opened, both planes written and closed, each step
// logged under the given prefix ("" or "[ARC_TCF] "); a missing image or plane logs NULL POINTER.
void writeImage(const ASVLOffscreen* image, const char* path, const char* prefix);
// The index after a dumped run: 0 past 19999.
inline int nextIndex(int index) { return index > 19999 ? 0 : index + 1; }

// Text in a block of fixed size: what would go past it is cut (the block always ends in a NUL).
class Text {
public:
    Text(char* block, size_t size) : p_(block), size_(size) {
        if (size_ > 0) p_[0] = '\0';
    }
    void add(const char* format, ...) __attribute__((format(printf, 2, 3)));
    size_t length() const { return at_; }

private:
    char* p_;
    size_t size_;
    size_t at_ = 0;
};

}  // namespace dumpfiles
}  // namespace fusion
}  // namespace android
