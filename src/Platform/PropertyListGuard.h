#pragma once

// Checks bytes before libplist parses them. The library builds nested containers by recursion
// and follows a binary list's object references as they come, so a file nested deep enough
// overflows the stack and a small binary file that shares an array at every level expands into
// billions of values. These checks are linear in the input, iterative, and over-approximate the
// nesting the library will build: what they pass cannot take it deeper than the limit.

#include <QByteArray>
#include <QString>

#include <optional>

namespace PropertyListGuard {

// Why these bytes must not reach the library, or nullopt when they may. maxNesting counts
// containers inside containers (a root array holding an array nests 2 deep).
std::optional<QString> refusal(const QByteArray& bytes, int maxNesting);

} // namespace PropertyListGuard
