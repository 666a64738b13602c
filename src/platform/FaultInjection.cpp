#include "platform/FaultInjection.h"

#include <array>
#include <atomic>
#include <mutex>

namespace {
struct cFault
{
    bool Armed = false;
    int Nth = 0;
    int Seen = 0;
    bool Repeat = false;
    cErrorCode Code = 0;
};

std::atomic<bool> AnyArmed{false};
std::mutex Lock;
std::array<cFault, std::size_t(cFaultOp::Count)> Faults;
} // namespace

void InjectFault(cFaultOp op, int nth, cErrorCode code, bool repeat)
{
    std::lock_guard guard(Lock);
    Faults[std::size_t(op)] = {true, nth, 0, repeat, code};
    AnyArmed.store(true);
}

void ClearFaults()
{
    std::lock_guard guard(Lock);
    Faults = {};
    AnyArmed.store(false);
}

cErrorCode CheckFault(cFaultOp op)
{
    if (!AnyArmed.load(std::memory_order_relaxed))
        return 0;
    std::lock_guard guard(Lock);
    cFault& f = Faults[std::size_t(op)];
    if (!f.Armed)
        return 0;
    ++f.Seen;
    if (f.Seen == f.Nth || (f.Repeat && f.Seen > f.Nth))
        return f.Code;
    return 0;
}
