#include "core/common_models/color_randomize.h"

#include <array>

#include <QRandomGenerator>

namespace {

constexpr std::array<quint32, 8> colors = {0xFF8FD3C7, 0xFF7CC9E8, 0xFF93A8E8, 0xFFB7A1DB,
                                           0xFFD8A7C7, 0xFFE3B38A, 0xFFA8C9B0, 0xFF9FE3B1};

} // namespace

ColorRandomize &ColorRandomize::instance() {
    static ColorRandomize shared;
    return shared;
}

QString ColorRandomize::randomColorHex() const {
    const quint32 color = colors.at(QRandomGenerator::global()->bounded(int(colors.size())));
    // The alpha is dropped and written as "0xFF" again, then the whole text upper-cased.
    const QString rgb = QString::number(color, 16).rightJustified(8, u'0').mid(2);
    return (QStringLiteral("0xFF") + rgb).toUpper();
}
