// Scene dumps: the inputs of an algorithm library call kept on disk, so that a call that
// failed on a device can be replayed. An implementation dumps a call's parameter blocks (and
// an input image where needed) before the call, erases them when the call succeeds and
// renames them with a suffix naming the failure when it fails.
//
// Everything is off unless the host allows debug properties (g_PropEnableFlag) and the
// property "persist.camera.scenedump.enable" holds a non-zero number when the object is built.
// An object takes no lock: calls on one object must not overlap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "DIZExport.h"

class DIZ_EXPORT SceneDump {
public:
    static constexpr const char* kDefaultDumpPath = "/sdcard/Android/data/com.tavro.camera/algodebug";
    static constexpr size_t kPathSize = 128;  // every composed text is cut to 127 characters

    explicit SceneDump(const char* folder = kDefaultDumpPath);
    ~SceneDump();
    SceneDump(const SceneDump&) = delete;
    SceneDump& operator=(const SceneDump&) = delete;

    // Changes the folder of an enabled object (created when missing, else the default).
    void resetDumpPath(const char* folder);
    // Monotonic clock in microseconds.
    uint64_t getTime();
    // Writes size bytes to path (created or truncated).
    void dump(const void* data, size_t size, const char* path);
    // Writes the block to "<folder>/<time>__[<name>]" and records the file.
    void dumpData(const void* data, size_t size, const char* name);
    // NV21 or YCbCr 4:2:0 buffers: a 40-byte description "<name>.desc" and the planes
    // "<name>.yuv", both recorded.
    void dumpHardwareBuffer(void* buffer, const char* name);
    // Writes nothing.
    void dumpTexture(int texture, int width, int height, const char* name);
    // Deletes every recorded file and forgets them.
    void eraseDump();
    // Renames every recorded file to "<file>__[<suffix>]" and forgets them.
    void renameDumpSuffix(const char* suffix);

    // Fields in the order the implementations know them. mDumpLevel is the enable word that
    // callers read before their optional dumps (0: off).
    std::vector<std::string> mDumpNames;  // composed path of every file since the last erase or rename
    std::vector<std::string> mDumpFiles;  // the path each file was written under
    char mDumpPath[kPathSize];            // the dump folder
    int32_t mDumpLevel;                   // "persist.camera.scenedump.enable"

private:
    void useFolder(const char* folder);
};

// Reads at most size bytes of the file at path into dst; the number of bytes read (0 when
// the file cannot be opened).
DIZ_EXPORT size_t readDataFromFile(void* dst, size_t size, const char* path);
