#pragma once

// A command executor for fuzzing the AT utilities through their public operations. The fuzz
// input is cut at NUL bytes into pieces: piece i answers the i-th command sent. An empty piece,
// or a command past the last piece, gets the answer a well-behaved modem would give, so the
// fuzzer can bend one reply of a long exchange while the others keep it going.

#include "AT_Sublayer/AtSublayerTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class ScriptedModem {
public:
    using Fallback = std::function<std::string(std::string_view cmd)>;

    ScriptedModem(std::string_view input, Fallback fallback) : m_fallback(std::move(fallback))
    {
        while (true) {
            const std::size_t nul = input.find('\0');
            m_pieces.emplace_back(input.substr(0, nul));
            if (nul == std::string_view::npos)
                break;
            input.remove_prefix(nul + 1);
        }
    }

    // The next piece as it is, for inputs that are not a reply (a report line).
    std::string take()
    {
        return m_next < m_pieces.size() ? m_pieces[m_next++] : std::string();
    }

    ExecATFn executor()
    {
        return [this](const char* cmd, const char*, int, std::string& reply) {
            const std::string_view command = cmd ? cmd : "";
            sent.emplace_back(command);
            const std::string piece = take();
            reply = piece.empty() ? m_fallback(command) : piece;
            return 0;
        };
    }

    std::vector<std::string> sent;

private:
    std::vector<std::string> m_pieces;
    std::size_t m_next = 0;
    Fallback m_fallback;
};

inline void fuzzRequire(bool condition)
{
    if (!condition)
        __builtin_trap();
}
