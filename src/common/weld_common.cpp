/*
 * Maps priority codes to POSIX nice values and applies them through a replaceable backend, reads
 * texts at a language offset, and splits delimited text into a caller's string array. WeldCommon
 * uses the system backend unless given another; it does not own the backend, which must outlive
 * it.
 */
#include "common/weld_common.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "common/split_fields.h"
#include "common/text_table.h"

namespace vx {

int32_t LangOffset = 0;

int NiceOf(PriorityClass c) {
    switch (c) {
        case PriorityClass::Realtime:
            return -20;
        case PriorityClass::High:
            return -10;
        case PriorityClass::AboveNormal:
            return -5;
        case PriorityClass::Normal:
            return 0;
        case PriorityClass::BelowNormal:
            return 5;
        case PriorityClass::Idle:
            return 19;
    }
    return 0;
}

// Code 4 and any unknown code give Normal; for example, code 2 gives High, which NiceOf turns into
// nice -10.
PriorityClass PriorityClassOfCode(int code) {
    switch (code) {
        case 1:
            return PriorityClass::Realtime;
        case 2:
            return PriorityClass::High;
        case 3:
            return PriorityClass::AboveNormal;
        case 5:
            return PriorityClass::BelowNormal;
        case 6:
            return PriorityClass::Idle;
        default:
            return PriorityClass::Normal;
    }
}

namespace {

class SystemBackend : public PriorityBackend {
  public:
    int CurrentNice() override {
        // getpriority may return -1 as a valid value, so errno is cleared and checked; on failure
        // 0 (Normal) is reported.
        errno = 0;
        int n = getpriority(PRIO_PROCESS, 0);
        return errno ? 0 : n;
    }
    bool SetNice(int nice) override { return setpriority(PRIO_PROCESS, 0, nice) == 0; }
    void SleepMs(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

}  // namespace

PriorityBackend& SystemPriorityBackend() {
    // Created once on first use and shared by every WeldCommon built without a backend.
    static SystemBackend backend;
    return backend;
}

WeldCommon::WeldCommon(PriorityBackend* backend)
    : backend_(backend ? backend : &SystemPriorityBackend()) {}

void WeldCommon::SetPriority(int code) {
    int wanted = NiceOf(PriorityClassOfCode(code));
    if (backend_->CurrentNice() == wanted) return;
    backend_->SleepMs(10);
    backend_->SetNice(wanted);  // refusal (no permission) is not reported
}

void WeldCommon::SetLanguage(int code) {
    Language = code;
    Offset = 1000;
}

// Ids are relative to Offset, which SetLanguage sets.
std::string WeldCommon::LoadText(int id) const { return LoadStr(Offset + id); }

std::string WeldCommon::LoadTextUtf8(int id) const { return std::string(LoadStrUtf8(Offset + id)); }

int WeldCommon::SplitFields(std::string_view text, std::string_view delimiter, bool clearFirst,
                            int maxFields, std::string* fields) {
    // fields must hold at least maxFields strings; with clearFirst all of them are emptied, so
    // slots past the text's field count keep no old values.
    if (clearFirst)
        for (int i = maxFields - 1; i >= 0; --i) fields[i].clear();
    return ForEachField(text, delimiter, maxFields,
                        [fields](int i, std::string_view f) { fields[i].assign(f); });
}

}  // namespace vx
