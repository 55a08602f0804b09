// Face restore's text dumps.
#include "facerestore/common/FrDumpText.h"

#include <cstdio>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"

namespace android {
namespace froverlay {

// Logs the text, makes the folder and writes the file in one call, giving up before the open when
// the folder cannot be made. The two names are joined as they stand, so folder must end in a
// slash.
void writeDumpText(const std::string& folder, const std::string& file, const std::string& text) {
    DIZ_LOGI(ALGO_FACERESTORE, "%s", text.c_str());
    if (DIZDump::createDumpDirectory(folder) == -1) {
        DIZ_LOGE(ALGO_FACERESTORE, "create %s failed!", folder.c_str());
        return;
    }
    const std::string path = folder + file;
    FILE* f = dizfs::fopen(path.c_str(), "w+");
    bool ok = f != nullptr && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Buffered bytes may reach the disk only at fclose, so a write that looked complete can still
    // fail here.
    if (f != nullptr && std::fclose(f) != 0) ok = false;
    if (ok)
        DIZ_LOGI(ALGO_FACERESTORE, "success write dump to: %s", path.c_str());
    else
        DIZ_LOGE(ALGO_FACERESTORE, "failed to write dump to: %s", path.c_str());
}

}  // namespace froverlay
}  // namespace android
