// The host's library loader: libraries opened once by device path and kept open, their
// functions looked up by name at the moment of a call.
#pragma once

#include <string>

namespace android {

class DIZLibUtils {
public:
    static DIZLibUtils* getInstance();
    // The function name of the library at path (opened on first use, mapped to the device root),
    // or null when the library cannot be opened or lacks the function. caller names the asking
    // step in the log; mode 0 opens with RTLD_NOW, any other value is handed to dlopen.
    void* getLibFunc(const std::string& path, const std::string& name, const std::string& caller, int mode = 0);
    // Whether the loader holds the library at path open.
    bool isLibHandleExist(const std::string& path);
};

}  // namespace android
