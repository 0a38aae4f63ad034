#pragma once

// Makes file modes count in a test that runs as root (CI does): while the guard lives, the calling
// thread lacks the capabilities that bypass read, write and search permission. They stay in the
// permitted set, so the destructor raises them again. Without them (an ordinary user) it changes
// nothing. Capabilities belong to a thread, so only the test's own thread is affected.
class FilePermissionsEnforced {
public:
    FilePermissionsEnforced();
    ~FilePermissionsEnforced();
    FilePermissionsEnforced(const FilePermissionsEnforced&) = delete;
    FilePermissionsEnforced& operator=(const FilePermissionsEnforced&) = delete;

private:
    bool m_dropped = false;
};
