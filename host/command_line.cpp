/*
 * Conversion and checking of command-line text: UTF-16 to UTF-8, a strict UTF-8 well-formedness
 * test, and splitting a NUL-separated command line. WideToUtf8 joins surrogate pairs into code
 * points and hands each one to AppendUtf8. SplitNulSeparatedArguments drops the first piece and
 * replaces any argument IsValidUtf8 rejects with the empty text.
 */
#include "command_line.h"

#include <cstdint>

namespace {

// The byte count follows the code point's range. For example, U+00E9 takes two bytes:
// 0xC0|(0xE9>>6) gives 0xC3 and 0x80|(0xE9&0x3F) gives 0xA9.
void AppendUtf8(std::string &out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

constexpr bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

std::string WideToUtf8(const char16_t *text) {
    if (text == nullptr)
        return {};
    std::string out;
    for (const char16_t *unit = text; *unit != 0; ++unit) {
        char32_t codePoint = *unit;
        if (IsHighSurrogate(*unit)) {
            // Reading unit[1] stays inside the text because the terminating 0 is not a low
            // surrogate. A high surrogate at the very end therefore also gives the empty text.
            if (!IsLowSurrogate(unit[1]))
                return {};
            // For example, D83D DE00 gives 0x10000 + (0x3D<<10) + 0x200 = 0x1F600.
            codePoint =
                0x10000 + ((char32_t(unit[0]) - 0xD800) << 10) + (char32_t(unit[1]) - 0xDC00);
            // This skips the low surrogate that was just consumed.
            ++unit;
        } else if (IsLowSurrogate(*unit)) {
            // A low surrogate with no high one before it cannot be converted, so the whole text
            // becomes empty.
            return {};
        }
        AppendUtf8(out, codePoint);
    }
    return out;
}

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        std::size_t length = 0;
        char32_t codePoint = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codePoint = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            codePoint = lead & 0x07;
        } else {
            return false;
        }
        // A lead byte that promises more bytes than remain is a truncated sequence.
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<std::uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // These are the smallest code points each length may carry, indexed by length. An overlong
        // C0 80 decodes to 0, which is below 0x80, and is rejected.
        constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < smallest[length] || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

std::vector<std::string> SplitNulSeparatedArguments(std::string_view commandLine) {
    std::vector<std::string> arguments;
    bool isProgramName = true;
    std::size_t start = 0;
    // Every argument, the last one too, ends with a NUL; an empty argument is a NUL of its own.
    while (start < commandLine.size()) {
        std::size_t end = commandLine.find('\0', start);
        // A final argument without its NUL is still taken. A trailing NUL leaves start at the
        // size, so no extra empty argument follows, and an empty command line gives an empty list.
        if (end == std::string_view::npos)
            end = commandLine.size();
        const std::string_view argument = commandLine.substr(start, end - start);
        // The first piece is the program name and is skipped.
        if (!isProgramName)
            arguments.emplace_back(IsValidUtf8(argument) ? std::string(argument) : std::string());
        isProgramName = false;
        start = end + 1;
    }
    return arguments;
}
