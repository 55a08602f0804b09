// The single portrait library's adapter, made and destroyed in the host's memory trace.
#pragma once

#include "singleportrait/SinglePortraitRecords.h"

namespace android {
namespace portrait {

// Makes the adapter in slot and loads the library: 0, the load's status (slot cleared), or -1
// when slot already holds one ("%s not dlsym failed").
int loadAdapter(VimoSinglePortraitBokeh*& slot);
// Deletes the adapter in slot (the library stays as it is); null is ignored.
void deleteAdapter(VimoSinglePortraitBokeh*& slot);

}  // namespace portrait
}  // namespace android
