#pragma once

#include <QString>

/// Picks the colour of a pie slice from eight fixed colours.
class ColorRandomize {
public:
    [[nodiscard]] static ColorRandomize &instance();

    /// "0X" followed by the colour as eight upper-case hexadecimal digits, alpha first
    /// (0XFF8FD3C7); two slices of one chart may get the same colour.
    [[nodiscard]] QString randomColorHex() const;

private:
    ColorRandomize() = default;
};
