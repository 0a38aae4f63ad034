#include "Platform/PropertyListGuard.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace PropertyListGuard {

namespace {

// ---- XML ----
//
// Tags are found as the library finds them: it skips comments, processing instructions,
// character data and a document type declaration, and reads quoted attribute values. The count
// errs on the side of depth. An opening tag counts for any name beginning "array" or "dict" in any
// case, and also inside skipped text (in case the library does not skip it there); a closing tag
// counts only when it is exactly "</array" or "</dict" outside skipped text. What another reader
// could delimit differently (a '<' or '>' inside quotes, a quote inside the other kind, an internal
// subset, an unknown "<!", a terminator overlapping its opener) is refused: a real property list
// holds none of it.

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size()
           && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
                  return a == (b >= 'A' && b <= 'Z' ? char(b - 'A' + 'a') : b);
              });
}

bool isContainerName(std::string_view name)
{
    return startsWithNoCase(name, "array") || startsWithNoCase(name, "dict");
}

class XmlDepth {
public:
    XmlDepth(std::string_view text, int maxNesting) : m_text(text), m_max(maxNesting) {}

    std::optional<QString> check()
    {
        const auto npos = std::string_view::npos;
        size_t i = 0;
        while ((i = m_text.find('<', i)) != npos) {
            const std::string_view rest = m_text.substr(i);
            if (rest.starts_with("<!--") || rest.starts_with("<![CDATA[") || rest.starts_with("<?")) {
                const size_t opener = rest.starts_with("<!--") ? 4 : rest.starts_with("<?") ? 2 : 9;
                const std::string_view end = opener == 4 ? "-->" : opener == 2 ? "?>" : "]]>";
                if (m_text.find(end, i + 1) < i + opener) // "<!-->", "<?>"
                    return QStringLiteral("malformed XML: a terminator overlapping its opener");
                const size_t at = m_text.find(end, i + opener);
                if (at == npos)
                    return QStringLiteral("malformed XML: an unterminated comment, instruction or character data");
                if (auto error = countOpenings(i + opener, at))
                    return error;
                i = at + end.size();
                continue;
            }
            auto tagEnd = tag(i);
            if (!tagEnd)
                return m_error;
            i = *tagEnd + 1;
        }
        return std::nullopt;
    }

private:
    std::optional<QString> deeper()
    {
        if (++m_depth > m_max)
            return QStringLiteral("nesting deeper than %1").arg(m_max);
        return std::nullopt;
    }

    // Inside text the library skips: every "<array" or "<dict" counts as an opening.
    std::optional<QString> countOpenings(size_t from, size_t to)
    {
        for (size_t k = m_text.find('<', from); k < to; k = m_text.find('<', k + 1))
            if (isContainerName(m_text.substr(k + 1, to - k - 1)))
                if (auto error = deeper())
                    return error;
        return std::nullopt;
    }

    // The tag that begins at i: counted, and the position of its '>'. nullopt with m_error set
    // when it is refused.
    std::optional<size_t> tag(size_t i)
    {
        const std::string_view rest = m_text.substr(i);
        const bool declaration = rest.starts_with("<!DOCTYPE");
        const bool closing = rest.starts_with("</");
        const size_t nameAt = i + (declaration || closing ? 2 : 1);
        if (!declaration && (nameAt >= m_text.size() || !isNameStart(m_text[nameAt])))
            return refuse(QStringLiteral("malformed XML: a '<' that begins no tag"));

        size_t end = nameAt;
        char quote = 0;
        for (; end < m_text.size(); ++end) {
            const char c = m_text[end];
            if (quote) {
                if (c == quote)
                    quote = 0;
                else if (c == '<' || c == '>' || c == '"' || c == '\'')
                    return refuse(QStringLiteral("malformed XML: a quoted value holding '<', '>' or a quote"));
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            } else if (c == '<' || (declaration && c == '[')) {
                return refuse(QStringLiteral("malformed XML: a tag holding '<' or an internal subset"));
            }
        }
        if (end >= m_text.size())
            return refuse(QStringLiteral("malformed XML: an unterminated tag"));
        if (declaration)
            return end;

        size_t nameEnd = nameAt;
        while (nameEnd < end && !isSpace(m_text[nameEnd]) && m_text[nameEnd] != '/')
            ++nameEnd;
        const std::string_view name = m_text.substr(nameAt, nameEnd - nameAt);
        if (closing) {
            if (name == "array" || name == "dict")
                m_depth = std::max(0, m_depth - 1);
        } else if (isContainerName(name)) {
            // An empty container is a level too, closed at once.
            if (auto error = deeper())
                return refuse(*error);
            if (m_text[end - 1] == '/')
                --m_depth;
        }
        return end;
    }

    std::optional<size_t> refuse(QString error)
    {
        m_error = std::move(error);
        return std::nullopt;
    }

    std::string_view m_text;
    int m_max;
    int m_depth = 0;
    QString m_error;
};

// ---- binary ----
//
// The object table is walked depth first with an explicit stack, each object once: its height
// (containers on the longest path below it) and the number of values the library would build
// for it (a shared object once per reference) are kept. A loop, a reference or count outside the
// file, an integer width the format does not have, nesting past the limit, or an expansion to
// many more values than the file has bytes is refused.

struct Binary {
    std::string_view data;
    unsigned offsetSize = 0;
    unsigned refSize = 0;
    uint64_t objects = 0;
    uint64_t root = 0;
    uint64_t table = 0; // objects lie in [8, table)
};

uint64_t bigEndian(std::string_view data, uint64_t at, unsigned size)
{
    uint64_t value = 0;
    for (unsigned k = 0; k < size; ++k)
        value = (value << 8) | static_cast<unsigned char>(data[at + k]);
    return value;
}

bool validWidth(unsigned size)
{
    return size == 1 || size == 2 || size == 4 || size == 8;
}

// The references of one object: none for a value, the elements of an array or set, the keys and
// then the values of a dictionary.
struct Object {
    uint64_t refsAt = 0;
    uint64_t refCount = 0;
    bool container = false;
};

std::optional<QString> objectAt(const Binary& b, uint64_t index, Object& object)
{
    const uint64_t offset = bigEndian(b.data, b.table + index * b.offsetSize, b.offsetSize);
    if (offset < 8 || offset >= b.table)
        return QStringLiteral("an object outside the file");
    const auto marker = static_cast<unsigned char>(b.data[offset]);
    const unsigned type = marker >> 4;
    object = Object{};
    if (type != 0xA && type != 0xB && type != 0xC && type != 0xD)
        return std::nullopt;
    object.container = true;
    uint64_t count = marker & 0x0F;
    uint64_t at = offset + 1;
    if (count == 0x0F) {
        if (at >= b.table)
            return QStringLiteral("a count outside the file");
        const auto intMarker = static_cast<unsigned char>(b.data[at]);
        if ((intMarker >> 4) != 0x1 || (intMarker & 0x0F) > 3)
            return QStringLiteral("a count that is not an integer");
        const unsigned width = 1u << (intMarker & 0x0F);
        if (b.table - at - 1 < width)
            return QStringLiteral("a count outside the file");
        count = bigEndian(b.data, at + 1, width);
        at += 1 + width;
    }
    const uint64_t room = (b.table - at) / b.refSize;
    const uint64_t perEntry = type == 0xD ? 2 : 1;
    if (count > room / perEntry)
        return QStringLiteral("references outside the file");
    object.refsAt = at;
    object.refCount = count * perEntry;
    return std::nullopt;
}

std::optional<QString> checkBinary(std::string_view data, int maxNesting)
{
    constexpr size_t kTrailer = 32;
    if (data.size() < 8 + kTrailer)
        return QStringLiteral("a binary list too short for its trailer");
    const size_t trailer = data.size() - kTrailer;
    Binary b;
    b.data = data;
    b.offsetSize = static_cast<unsigned char>(data[trailer + 6]);
    b.refSize = static_cast<unsigned char>(data[trailer + 7]);
    b.objects = bigEndian(data, trailer + 8, 8);
    b.root = bigEndian(data, trailer + 16, 8);
    b.table = bigEndian(data, trailer + 24, 8);
    if (!validWidth(b.offsetSize) || !validWidth(b.refSize))
        return QStringLiteral("a binary list with an unknown integer width");
    if (b.table < 8 || b.table >= trailer || b.objects == 0 || b.objects > (trailer - b.table) / b.offsetSize
        || b.root >= b.objects)
        return QStringLiteral("a binary list whose object table lies outside the file");

    // Height 0 is a value; kOpen marks an object on the current path, kUnseen one not reached yet.
    constexpr uint16_t kUnseen = 0xFFFF;
    constexpr uint16_t kOpen = 0xFFFE;
    // Four values a byte: more sharing than any writer produces, and still linear in the file.
    const uint64_t maxValues = std::min<uint64_t>(4 * uint64_t(data.size()), UINT32_MAX);
    std::vector<uint16_t> height(b.objects, kUnseen);
    std::vector<uint32_t> values(b.objects, 0);

    struct Frame {
        uint64_t index;
        Object object;
        uint64_t next = 0;
        uint16_t height = 1;
        uint64_t values = 1;
    };
    std::vector<Frame> path;

    // Adds a finished child to the frame on top of the path.
    const auto fold = [&](uint64_t child) -> std::optional<QString> {
        Frame& top = path.back();
        top.height = std::max<uint16_t>(top.height, uint16_t(height[child] + 1));
        if (top.height > maxNesting)
            return QStringLiteral("nesting deeper than %1").arg(maxNesting);
        top.values += values[child];
        if (top.values > maxValues)
            return QStringLiteral("a binary list that expands to far more values than it has bytes");
        return std::nullopt;
    };
    // Starts an object: a value is finished at once, a container goes on the path.
    const auto enter = [&](uint64_t index) -> std::optional<QString> {
        Object object;
        if (auto error = objectAt(b, index, object))
            return error;
        if (!object.container) {
            height[index] = 0;
            values[index] = 1;
            return std::nullopt;
        }
        if (path.size() >= size_t(maxNesting))
            return QStringLiteral("nesting deeper than %1").arg(maxNesting);
        height[index] = kOpen;
        path.push_back(Frame{index, object});
        return std::nullopt;
    };

    if (auto error = enter(b.root))
        return error;
    while (!path.empty()) {
        Frame& top = path.back();
        if (top.next == top.object.refCount) {
            const Frame done = top;
            path.pop_back();
            height[done.index] = done.height;
            values[done.index] = uint32_t(done.values);
            if (!path.empty())
                if (auto error = fold(done.index))
                    return error;
            continue;
        }
        const uint64_t child = bigEndian(data, top.object.refsAt + top.next * b.refSize, b.refSize);
        ++top.next;
        if (child >= b.objects)
            return QStringLiteral("a reference to an object that does not exist");
        if (height[child] == kOpen)
            return QStringLiteral("an object that contains itself");
        if (height[child] == kUnseen) {
            if (auto error = enter(child))
                return error;
            if (height[child] == kOpen)
                continue; // a container: finished later, then folded
        }
        if (auto error = fold(child))
            return error;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> refusal(const QByteArray& bytes, int maxNesting)
{
    const std::string_view data(bytes.constData(), size_t(bytes.size()));
    // The library's own test: exactly these eight bytes make a binary list, anything else is XML.
    if (data.starts_with("bplist00"))
        return checkBinary(data, maxNesting);
    return XmlDepth(data, maxNesting).check();
}

} // namespace PropertyListGuard
