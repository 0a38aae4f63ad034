/*
 * Lowers two capability bits in the thread's effective set on construction and raises them on
 * destruction, reading the current sets first so that other bits keep their values. Both ends must
 * run on the same thread.
 */
#include "support/FilePermissionsEnforced.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>

namespace {

constexpr unsigned kBypass = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

bool capabilities(__user_cap_data_struct (&data)[2])
{
    // Version 3 uses two 32-bit data blocks, hence the array of two; pid 0 means the calling
    // thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool setCapabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace

FilePermissionsEnforced::FilePermissionsEnforced()
{
    __user_cap_data_struct data[2]{};
    if (!capabilities(data) || (data[0].effective & kBypass) == 0)
        return;
    data[0].effective &= ~kBypass;
    m_dropped = setCapabilities(data);
    if (!m_dropped)
        std::perror("capset");
}

FilePermissionsEnforced::~FilePermissionsEnforced()
{
    __user_cap_data_struct data[2]{};
    if (!m_dropped || !capabilities(data))
        return;
    // Limited to permitted bits, since capset refuses an effective bit outside that set.
    data[0].effective |= kBypass & data[0].permitted;
    setCapabilities(data);
}
