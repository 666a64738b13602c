#pragma once

#include <QString>

#include <cstdint>

// Process privileges by their Windows names, over Linux capabilities. A privilege stands for a set of
// capabilities; it is "held" when all of them are in the permitted set and "enabled" when all of them
// are also effective. Nothing is ever granted beyond the permitted set.
//
// Capabilities belong to a thread on Linux: call these from the thread that does the privileged work
// (the main thread, where runs execute).

constexpr std::uint32_t SE_PRIVILEGE_ENABLED = 2;

// The privilege's attributes (SE_PRIVILEGE_ENABLED or 0); false when the name is unknown or the
// process does not hold it.
bool GetPrivilegeAttributes(const QString& privilege, std::uint32_t& attributes);
// Enables or disables a held privilege; false when it is unknown, not held, or the change failed.
bool EnablePrivilege(const QString& privilege, bool enable);
// Sets the attributes saved by GetPrivilegeAttributes.
bool SetPrivilegeAttributes(const QString& privilege, std::uint32_t attributes);
