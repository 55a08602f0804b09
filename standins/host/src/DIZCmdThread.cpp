// Priority and CPU binding of the calling thread.
#include "DIZCmdThread.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "HostCoreLog.h"

namespace android {

namespace {

constexpr int kMaxCpus = 31;

std::mutex gJournalMutex;
std::vector<std::string>& journalLines() {
    static std::vector<std::string> lines;
    return lines;
}

pid_t currentTid() { return static_cast<pid_t>(syscall(SYS_gettid)); }

void record(const char* op, const char* valueFormat, int value) {
    char text[96];
    char shown[32];
    snprintf(shown, sizeof(shown), valueFormat, value);
    snprintf(text, sizeof(text), "%s(%s) tid=%d", op, shown, static_cast<int>(currentTid()));
    std::lock_guard<std::mutex> lock(gJournalMutex);
    journalLines().emplace_back(text);
}

}  // namespace

int DIZCmdThread::setPriority(int priority) {
    record("setPriority", "%d", priority);
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(currentTid()), priority) != 0) {
        HOST_LOGW("setPriority(%d): %s", priority, strerror(errno));
        return -1;
    }
    return 0;
}

int DIZCmdThread::getPriority() {
    errno = 0;
    int value = getpriority(PRIO_PROCESS, static_cast<id_t>(currentTid()));
    return (value == -1 && errno != 0) ? 0 : value;
}

int DIZCmdThread::bindCpuCores(int mask) {
    record("bindCpuCores", "0x%x", mask);
    cpu_set_t available;
    CPU_ZERO(&available);
    if (sched_getaffinity(0, sizeof(available), &available) != 0) return -1;
    cpu_set_t wanted;
    CPU_ZERO(&wanted);
    int count = 0;
    for (int cpu = 0; cpu < kMaxCpus; ++cpu) {
        if ((mask & (1 << cpu)) != 0) {
            CPU_SET(cpu, &wanted);
            ++count;
        }
    }
    if (count == 0 || sched_setaffinity(0, sizeof(wanted), &wanted) != 0) {
        HOST_LOGW("bindCpuCores(0x%x): %s", mask, count == 0 ? "empty mask" : strerror(errno));
        return -1;
    }
    return 0;
}

int DIZCmdThread::getCpuCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0) return 0;
    int mask = 0;
    for (int cpu = 0; cpu < kMaxCpus; ++cpu) {
        if (CPU_ISSET(cpu, &set)) mask |= 1 << cpu;
    }
    return mask;
}

std::vector<std::string> DIZCmdThread::journal() {
    std::lock_guard<std::mutex> lock(gJournalMutex);
    return journalLines();
}

void DIZCmdThread::clearJournal() {
    std::lock_guard<std::mutex> lock(gJournalMutex);
    journalLines().clear();
}

}  // namespace android
