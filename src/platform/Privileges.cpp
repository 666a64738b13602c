/*
 * Maps Windows privilege names to sets of Linux capabilities, then reads or changes the calling
 * thread's capabilities through libcap. CapsOf looks the name up in a static table. Each public
 * function first checks that all of the privilege's capabilities are permitted, then reads or
 * rewrites only the effective flags of those capabilities.
 */
#include "platform/Privileges.h"

#include <memory>
#include <sys/capability.h>
#include <type_traits>
#include <vector>

namespace {

struct PrivilegeCaps
{
    const char* Name;
    std::vector<cap_value_t> Caps;
};

// What each privilege lets a Windows program do, in capabilities.
const std::vector<PrivilegeCaps>& PrivilegeTable()
{
    static const std::vector<PrivilegeCaps> table = {
        {"SeTakeOwnershipPrivilege", {CAP_CHOWN, CAP_FOWNER}},
        {"SeBackupPrivilege", {CAP_DAC_READ_SEARCH}},
        {"SeRestorePrivilege", {CAP_DAC_OVERRIDE, CAP_CHOWN, CAP_FOWNER, CAP_FSETID}},
        {"SeShutdownPrivilege", {CAP_SYS_BOOT}},
    };
    return table;
}

const std::vector<cap_value_t>* CapsOf(const QString& privilege)
{
    for (const auto& entry : PrivilegeTable()) {
        if (privilege.compare(QLatin1String(entry.Name), Qt::CaseInsensitive) == 0) {
            // The pointer refers into the function-local static table, so it stays valid for the
            // life of the program.
            return &entry.Caps;
        }
    }
    return nullptr;
}

struct CapDeleter
{
    // cap_get_proc allocates its result; the deleter frees it on every return path.
    void operator()(void* caps) const { cap_free(caps); }
};
using CapPtr = std::unique_ptr<std::remove_pointer_t<cap_t>, CapDeleter>;

bool AllSet(cap_t state, const std::vector<cap_value_t>& caps, cap_flag_t flag)
{
    for (const cap_value_t cap : caps) {
        cap_flag_value_t value = CAP_CLEAR;
        // A capability whose flag the library cannot report counts as not set.
        if (cap_get_flag(state, cap, flag, &value) != 0 || value != CAP_SET) {
            return false;
        }
    }
    return true;
}

} // namespace

bool GetPrivilegeAttributes(const QString& privilege, std::uint32_t& attributes)
{
    const auto* caps = CapsOf(privilege);
    if (!caps) {
        return false;
    }
    const CapPtr state(cap_get_proc());
    if (!state || !AllSet(state.get(), *caps, CAP_PERMITTED)) {
        return false;
    }
    // Enabled requires every capability to be effective; if even one is missing, the result is 0.
    attributes = AllSet(state.get(), *caps, CAP_EFFECTIVE) ? SE_PRIVILEGE_ENABLED : 0;
    return true;
}

bool EnablePrivilege(const QString& privilege, bool enable)
{
    const auto* caps = CapsOf(privilege);
    if (!caps) {
        return false;
    }
    const CapPtr state(cap_get_proc());
    if (!state || !AllSet(state.get(), *caps, CAP_PERMITTED)) {
        return false;
    }
    // Only the effective flags of this privilege's capabilities change. Privileges share some
    // capabilities: disabling SeTakeOwnershipPrivilege clears CAP_CHOWN and CAP_FOWNER, and
    // SeRestorePrivilege then reads as not enabled.
    if (cap_set_flag(state.get(), CAP_EFFECTIVE, static_cast<int>(caps->size()), caps->data(),
                     enable ? CAP_SET : CAP_CLEAR) != 0) {
        return false;
    }
    return cap_set_proc(state.get()) == 0;
}

bool SetPrivilegeAttributes(const QString& privilege, std::uint32_t attributes)
{
    // Only the SE_PRIVILEGE_ENABLED bit is looked at; any other bits are ignored.
    return EnablePrivilege(privilege, (attributes & SE_PRIVILEGE_ENABLED) != 0);
}
