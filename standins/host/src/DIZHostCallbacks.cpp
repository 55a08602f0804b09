// The journalling data callback of the stand-in application.
#include "DIZHostCallbacks.h"

#include <cstdint>
#include <cstring>
#include <mutex>

#include "dizcommon/DIZResultRecords.h"

namespace DizHostCallbacks {

namespace {
// Journals each data callback so that the application side can look at the calls later.
// dataCallback copies buffer pointers and frame ids out of the image list into a DataCall, and
// dataCalls returns a copy of the whole list. Both go through gLock, as does clearDataCalls.
std::mutex gLock;
std::vector<DataCall>& calls() {
    static std::vector<DataCall> list;
    return list;
}
}  // namespace

void dataCallback(int code, std::vector<callback_data_t>& data, void*, std::vector<params_key_value_t>&) {
    DataCall call;
    call.code = code;
    call.records = data.size();
    if (!data.empty()) {
        std::vector<image_info_t>* list = nullptr;
        static_assert(sizeof(list) == sizeof(data[0].reserved120), "one pointer-sized word");
        // The first record's reserved120 word carries the list's address; copying its bytes avoids
        // reading the field through another type.
        std::memcpy(&list, &data[0].reserved120, sizeof(list));
        call.hasImageList = list != nullptr;
        if (list != nullptr) {
            for (const image_info_t& e : *list) {
                call.imageBuffers.push_back(e.imageBuffer);
                call.frameIds.push_back(e.frameId);
            }
        }
    }
    // The record is complete before the lock is taken, so the lock covers just the append.
    std::lock_guard<std::mutex> lock(gLock);
    calls().push_back(std::move(call));
}

std::string dataCallbackAddress() { return std::to_string(reinterpret_cast<uintptr_t>(&dataCallback)); }

std::vector<DataCall> dataCalls() {
    std::lock_guard<std::mutex> lock(gLock);
    return calls();
}

void clearDataCalls() {
    std::lock_guard<std::mutex> lock(gLock);
    calls().clear();
}

}  // namespace DizHostCallbacks
