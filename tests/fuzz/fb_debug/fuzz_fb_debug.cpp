// The face-beauty section of the debug switch file: any text fills the command (0); a text without
// the "FbParams:" line leaves the reset record (stages on) whatever follows.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "FuzzDeviceRoot.h"
#include "FuzzSupport.h"
#include "facebeauty/v0/AiFaceBeauty/FbDebugCommand.h"

namespace {

std::string gRoot;

// Whether a read of the text in chunks of at most 299 bytes, each ending at a newline, meets a
// chunk beginning "FbParams:" (the reader's own line buffer is 300 bytes).
bool hasHeader(const std::string& text) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        end = end == std::string::npos ? text.size() : end + 1;
        if (end - pos > 299) end = pos + 299;
        if (text.compare(pos, 9, "FbParams:") == 0) return true;
        pos = end;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    gRoot = fuzz::tempDeviceRoot("fuzz_fb_debug", {"/odm/etc/camera/config"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream out(gRoot + "/odm/etc/camera/config/fbparam.txt", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const int32_t level = facebeauty::debugLevel();
    FbCommand command;
    if (android::faceBeauty_debug(&command) != 0) std::abort();
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!hasHeader(text)) {
        FbCommand reset;
        facebeauty::resetCommand(&reset);
        reset.dump_time = command.dump_time;
        if (std::memcmp(&reset, &command, sizeof reset) != 0 || facebeauty::debugLevel() != level) std::abort();
    }
    facebeauty::setDebugLevel(2);
    return 0;
}
