// Host dump folder and parameter-text dumps.
#pragma once

#include <cstddef>
#include <string>

struct DizBufferPlanes;

namespace android {
class DIZAlgoError;
struct AlgoPreviewProcessData;
namespace DIZDump {

// The dump folder, "/data/vendor/camera_dump/" (ends in '/').
std::string getDumpPath();
// The preview nodes' dump folder: the dump folder itself (ends in '/').
std::string getPreviewDumpPath();

// Writes text to <dump folder>[<folder>/]<time stamp><suffix>, creating the folder
// when missing. 0 on success; -1 when the suffix holds a '/', the folder a "..", or
// the file cannot be written.
int dumpParam(const std::string& suffix, const std::string& text, const std::string& folder = "");

// Writes size bytes to the file name (a device path), truncating it, mode 0660. 0 on success,
// -1 when data is null, the name empty, or the file cannot be written whole.
int dumpImage(const char* name, const void* data, size_t size);

// Writes the image rows of a locked view (luma, then chroma, each row's image bytes) to
// "<dump folder>IMG<time stamp>_<prefix>_<index>_<width>x<height><suffix>.yuv". flag is not
// used. 0, or -1 for a view without planes or a file that cannot be written.
int dumpImage(DizBufferPlanes* planes, int index, int flag, const std::string& prefix, const std::string& suffix);

// Fills a host buffer (a handle from HardwareBuff::allocate) from a raw image file: the
// file's bytes are copied plane by plane, row by row (width x bytes per sample per luma row,
// the same for the chroma rows), as far as the file reaches. path null: "<dump folder>
// preview_input.yuv". 0 when the whole image was filled, -1 for an unknown buffer, a file that
// cannot be read or one shorter than the image (what it held is copied).
int loadDataFromFile(void* buffer, const char* path = nullptr);

// Makes the folder (a device path) and its missing parents, mode 0771. 0 when it exists
// afterwards, -1 otherwise.
int createDumpDirectory(const std::string& path);

// The dump switch of the algorithms: mDumpEnable, or the property
// "persist.vendor.camera.dizdump.enable" set to a non-zero number.
extern bool mDumpEnable;
// The debug UI's preview dump switch (false until the host sets it).
extern bool mDebugUIPreviewDumpOpen;
bool isDumpPropEnable();

// Writes a failed run's record under <dump folder>algoerror/: one text file
// "<time>_<algorithm>_<function>.txt" (algorithm, function, status, message, parameter text)
// and one "<time>_<algorithm>_<index>_<width>x<height><name>.yuv" per image with
// stride x height x 3/2 bytes. 0 when everything was written, -1 otherwise.
int dumpAlgoError(const DIZAlgoError& error);

// Writes frame `index` of the record's first input image (input) or first output image as
// dumpImage does, with the prefix name and the suffix "_<type>". 0, or -1 for a record without
// that image, a buffer that cannot be locked, no such frame or a file that cannot be written.
int dumpPreviewFrame(AlgoPreviewProcessData* frame, const std::string& name, int type, bool input, int index);

}  // namespace DIZDump

// The same folder creation, as a free function.
int createDumpDirectory(const std::string& path);
}  // namespace android
