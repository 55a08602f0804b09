// Face base retouch's command file and replay file names: any text reads without a fault, and a
// replay name only fills the command (a terminated name) when it has five pieces.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "facebaseretouch/utils/FaceBaseCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    uint32_t values[facebase::kFbParamEntries];
    const bool found = facebase::parseFbParams(text, size, values);
    if (!found)
        for (uint32_t v : values)
            if (v != 0) std::abort();
    const std::string name(text, size);
    facebase::FbCommand command = {};
    std::memset(command.name, 'x', sizeof(command.name));
    command.name[sizeof(command.name) - 1] = '\0';
    const bool parsed = facebase::parseReplayName(name.c_str(), &command);
    if (std::strlen(command.name) >= sizeof(command.name)) std::abort();
    if (!parsed && command.width != 0) std::abort();
    if (command.width > 9999 || command.height > 9999 || command.stride > 9999 || command.scanline > 9999)
        std::abort();
    return 0;
}
