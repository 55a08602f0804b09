// The host's file-system layer is its own copy: it follows the root the stand-ins are switched
// to (tests switch roots within one process), instead of keeping the first one it read.
#include "DIZFileSystem.h"
#include "standin_rt.h"

namespace {

void followStandinRoot(const char* root) { dizfs::setDeviceRoot(root != nullptr ? root : ""); }

[[maybe_unused]] const bool gFollowing = (standin_rt_on_root(&followStandinRoot), true);

}  // namespace
