// Performance-hint clients of the stand-in host: a journal of calls and the active handles.
#include "DIZTunelo.h"

#include <set>

#include "HostCoreLog.h"

namespace android {

namespace {

// State shared by all clients, with each field guarded by `lock`. `active` holds the handles given
// out and not yet released.
struct Registry {
    std::mutex lock;
    std::set<const DIZTunelo*> clients;
    std::set<int64_t> active;
    std::vector<DIZTunelo::Call> calls;
    int64_t nextHandle = 1;
};

Registry& registry() {
    static Registry* r = new Registry;  // never destroyed: clients may outlive static teardown
    return *r;
}

// Journals an apply call and gives out the next handle. A null client gets -1 and adds no active
// handle, but its call is still recorded.
int64_t record(const DIZTunelo* client, int32_t action, const std::string& name, int durationMs) {
    Registry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    int64_t handle = -1;
    if (client != nullptr) {
        handle = r.nextHandle++;
        r.active.insert(handle);
    }
    r.calls.push_back({"apply", client, action, name, durationMs, handle});
    return handle;
}

}  // namespace

DIZTunelo::DIZTunelo(std::string owner) : mOwner(std::move(owner)) {
    Registry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    r.clients.insert(this);
}

DIZTunelo::~DIZTunelo() {
    Registry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    // Only the client is forgotten. Handles it obtained stay active until they are released or
    // clearCalls() runs.
    r.clients.erase(this);
}

int64_t DIZTunelo::applyTunelo(TuneloAction action, int durationMs) { return apply(this, action, durationMs); }

int64_t DIZTunelo::applyTunelo(std::string actionName, int durationMs) { return apply(this, actionName, durationMs); }

void DIZTunelo::releaseTunelo(int64_t handle) { release(this, handle); }

DIZTunelo* DIZTunelo::fromAddress(int64_t address) {
    Registry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    // Looks for the address among live clients without dereferencing it, so an unknown number
    // gives null.
    for (const DIZTunelo* c : r.clients) {
        if (reinterpret_cast<intptr_t>(c) == address) return const_cast<DIZTunelo*>(c);
    }
    return nullptr;
}

int64_t DIZTunelo::apply(DIZTunelo* client, TuneloAction action, int durationMs) {
    int64_t h = record(client, action, std::string(), durationMs);
    HOST_LOGI("tunelo: apply action %d for %d ms on %p: handle %lld", static_cast<int>(action), durationMs,
              static_cast<void*>(client), static_cast<long long>(h));
    return h;
}

int64_t DIZTunelo::apply(DIZTunelo* client, const std::string& actionName, int durationMs) {
    // Action -1 marks a call made by name; calls made by action carry an empty name instead.
    int64_t h = record(client, -1, actionName, durationMs);
    HOST_LOGI("tunelo: apply action '%s' for %d ms on %p: handle %lld", actionName.c_str(), durationMs,
              static_cast<void*>(client), static_cast<long long>(h));
    return h;
}

void DIZTunelo::release(DIZTunelo* client, int64_t handle) {
    Registry& r = registry();
    bool known;
    {
        std::lock_guard<std::mutex> g(r.lock);
        // A null client stops the test before the erase, so the handle stays active. Handles are
        // not tied to a client: a non-null client can release one that another obtained. A second
        // release finds nothing and is only journalled and logged.
        known = client != nullptr && r.active.erase(handle) == 1;
        r.calls.push_back({"release", client, -1, std::string(), 0, handle});
    }
    HOST_LOGI("tunelo: release handle %lld on %p%s", static_cast<long long>(handle), static_cast<void*>(client),
              known ? "" : " (not active, ignored)");
}

std::vector<DIZTunelo::Call> DIZTunelo::calls() {
    Registry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    return r.calls;
}

void DIZTunelo::clearCalls() {
    Registry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    r.calls.clear();
    // Handles restart at 1, so one kept from before this call may equal a new one. The clients
    // stay registered because those objects still exist.
    r.active.clear();
    r.nextHandle = 1;
}

size_t DIZTunelo::activeHints() {
    Registry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    return r.active.size();
}

}  // namespace android
