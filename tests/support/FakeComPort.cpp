/*
 * Plays a serial device from a State shared with the test: reads drain the queued chunks, writes
 * go to a log, and flags make calls fail. Written bytes gather until a terminator completes them;
 * onWrite then gets the whole command and can queue the reply for later reads.
 */
#include "support/FakeComPort.h"

#include <algorithm>
#include <cstring>

bool FakeComPort::open(const std::string& path)
{
    if (m_state->openFails)
        return false;
    m_state->opened.push_back(path);
    m_state->open = true;
    return true;
}

bool FakeComPort::close()
{
    if (m_state->closeFails)
        return false;
    ++m_state->closes;
    m_state->open = false;
    return true;
}

long FakeComPort::read(char* buffer, std::size_t size)
{
    if (m_state->chunks.empty())
        return m_state->readFails ? -1 : 0;
    std::string& chunk = m_state->chunks.front();
    // A chunk larger than the buffer is split: 10 bytes read with size 4 come out as 4, 4 and 2.
    // An empty chunk gives 0 and is removed below.
    std::size_t n = std::min(size, chunk.size());
    std::memcpy(buffer, chunk.data(), n);
    chunk.erase(0, n);
    if (chunk.empty())
        m_state->chunks.pop_front();
    return static_cast<long>(n);
}

long FakeComPort::write(const char* data, std::size_t size)
{
    if (m_state->writeFails)
        return -1;
    if (m_state->writesThatBlock > 0) {
        --m_state->writesThatBlock;
        return 0;
    }
    std::size_t n = std::min(size, m_state->maxWrite);
    m_state->written.append(data, n);
    m_pendingWrite.append(data, n);
    // A command is complete with its CR, a message body with Ctrl-Z, an abort with ESC.
    char last = m_pendingWrite.empty() ? 0 : m_pendingWrite.back();
    // With maxWrite 2, AT plus CR is taken as AT first; the caller's second write brings the CR
    // and completes the command.
    if (n == size && (last == '\r' || last == 0x1A || last == 0x1B)) {
        std::string command;
        // Emptied before the callback, so a write made from inside it starts a new command.
        command.swap(m_pendingWrite);
        if (m_state->onWrite)
            m_state->onWrite(*m_state, command);
    }
    return static_cast<long>(n);
}

ComPort::Wait FakeComPort::waitReadable(int)
{
    if (m_state->waitFails)
        return Wait::Failed;
    return m_state->chunks.empty() ? Wait::Quiet : Wait::Ready;
}

ComPort::Wait FakeComPort::waitWritable(int)
{
    return m_state->waitFails ? Wait::Failed : Wait::Ready;
}
