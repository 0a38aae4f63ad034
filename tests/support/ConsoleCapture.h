#pragma once

// Captures what the process writes to stdout and stderr between start() and text(), so a test can
// read its log lines off the console. One capture at a time (GoogleTest's own).

#include <gtest/gtest.h>

#include <string>

class ConsoleCapture {
public:
    ConsoleCapture() = default;
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    void start()
    {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        m_capturing = true;
    }
    // What was written since start(), ending the capture; empty when none runs.
    std::string text()
    {
        if (!m_capturing)
            return std::string();
        m_capturing = false;
        return testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    }

private:
    bool m_capturing = false;
};
