// The host's performance-hint client. A request carries the address of its client as
// decimal text in the parameter "vrms_ptr"; algorithms may also make clients of their own.
//
// applyTunelo starts a hint (an action number or an action name, passed on unchanged) for
// durationMs milliseconds and answers its handle (1, 2, ...); releaseTunelo ends it early.
// The stand-in keeps no real hint: it records every call, in order, with its client, and
// tracks which handles are still active. A handle that is unknown or already released
// (-1 included) is recorded and ignored. The static forms take a client that may be null:
// such a call is recorded too, and apply answers -1.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace android {

// Action numbers; the host gives them their meaning (0 is the default boost).
enum TuneloAction : int32_t {
    TUNELO_ACTION_DEFAULT = 0,
};

class DIZTunelo {
public:
    explicit DIZTunelo(std::string owner = "");
    ~DIZTunelo();
    DIZTunelo(const DIZTunelo&) = delete;
    DIZTunelo& operator=(const DIZTunelo&) = delete;

    int64_t applyTunelo(TuneloAction action, int durationMs);
    int64_t applyTunelo(std::string actionName, int durationMs);
    void releaseTunelo(int64_t handle);

    const std::string& owner() const { return mOwner; }

    // The live client at an address carried as a number (a request parameter), or null
    // when no client of this host lives there: a number is never taken as a pointer blindly.
    static DIZTunelo* fromAddress(int64_t address);

    // Calls on a client that may be null.
    static int64_t apply(DIZTunelo* client, TuneloAction action, int durationMs);
    static int64_t apply(DIZTunelo* client, const std::string& actionName, int durationMs);
    static void release(DIZTunelo* client, int64_t handle);

    // One recorded call. op is "apply" or "release"; action is -1 for a call by name.
    struct Call {
        std::string op;
        const DIZTunelo* client;
        int32_t action;
        std::string actionName;
        int durationMs;
        int64_t handle;  // the handle answered (apply) or given (release)
    };
    static std::vector<Call> calls();
    // Forgets the journal and the active hints; handles are numbered from 1 again.
    static void clearCalls();
    // Hints started and not yet released (expiry is not modelled).
    static size_t activeHints();

private:
    std::string mOwner;
};

}  // namespace android
