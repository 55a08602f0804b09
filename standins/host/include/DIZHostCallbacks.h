// A data callback of the host application that journals what it receives: its address goes
// under "jni_custom_data_callback_ptr" (dataCallbackAddress()).
#pragma once

#include <string>
#include <vector>

#include "dizcommon/DIZExifCallback.h"
#include "dizcommon/DIZKeyValue.h"

namespace DizHostCallbacks {

// One call: the message, the number of records and, per entry of the first record's image list
// (the list whose address the record carries at byte 120; none when null), its image buffer.
struct DataCall {
    int code = 0;
    size_t records = 0;
    bool hasImageList = false;
    std::vector<void*> imageBuffers;
    std::vector<int64_t> frameIds;
};

void dataCallback(int code, std::vector<callback_data_t>& data, void* arg, std::vector<params_key_value_t>& params);
// Decimal text of dataCallback's address.
std::string dataCallbackAddress();
std::vector<DataCall> dataCalls();
void clearDataCalls();

}  // namespace DizHostCallbacks
