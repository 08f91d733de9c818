#include "core/design_system/rules/kit_layout_rules.h"

#include <cmath>

#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

namespace {
constexpr int maxPlainPages = 7;
constexpr qreal menuGap = 8;

PaginationEntry page(int number) {
    return {number, false};
}

PaginationEntry gap() {
    return {std::nullopt, true};
}

int regionOf(qreal centre, qreal extent) {
    if (extent <= 0)
        return 0;
    const double value = std::round(2.0 * centre / extent - 1.0);
    return static_cast<int>(std::clamp(value, -1.0, 1.0));
}
} // namespace

QList<PaginationEntry> buildPaginationEntries(int current, int total) {
    QList<PaginationEntry> entries;
    if (total <= maxPlainPages) {
        for (int i = 1; i <= total; ++i)
            entries.append(page(i));
        return entries;
    }
    if (current <= 4) {
        for (int i = 1; i <= 5; ++i)
            entries.append(page(i));
        entries.append(gap());
        entries.append(page(total));
    } else if (current < total - 3) {
        entries = {page(1),           gap(), page(current - 1), page(current),
                   page(current + 1), gap(), page(total)};
    } else {
        entries = {page(1), gap()};
        for (int i = total - 4; i <= total; ++i)
            entries.append(page(i));
    }
    return entries;
}

ScreenRegion computeScreenRegion(QPointF centre, QSizeF window) {
    return {regionOf(centre.x(), window.width()), regionOf(centre.y(), window.height())};
}

QPointF optionsMenuPosition(QRectF button, QSizeF menu, ScreenRegion region) {
    const qreal x = region.x > 0 ? button.right() - menu.width() : button.left();
    const qreal y =
        region.y > 0 ? button.top() - menuGap - menu.height() : button.bottom() + menuGap;
    return {x, y};
}

QString avatarInitial(const QString &name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return u"?"_s;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, trimmed);
    const qsizetype end = finder.toNextBoundary();
    return trimmed.left(end > 0 ? end : 1).toUpper();
}

int monthSwapperPosition(const QStringList &keys, const QString &current) {
    const qsizetype index = keys.indexOf(current);
    return index < 0 ? 0 : static_cast<int>(index);
}

DayRange nextDayRange(DayRange range, QDate day) {
    if (!day.isValid())
        return range;
    // A tap on the start itself starts the range there again: the calendar may open with a day
    // chosen (today), and a tap on it is where a person starts the range.
    if (!range.start.isValid() || range.end.isValid() || day <= range.start)
        return {day, {}};
    return {range.start, day};
}

bool isDayWithin(QDate day, QDate first, QDate last) {
    if (!day.isValid())
        return false;
    if (first.isValid() && day < first)
        return false;
    if (last.isValid() && day > last)
        return false;
    return true;
}

int cardGridColumns(qreal width) {
    constexpr qreal gap = 16;
    constexpr qreal cell = 280;
    const qreal columns = std::floor((width + gap) / cell);
    return std::isfinite(columns) && columns > 1 ? static_cast<int>(std::min<qreal>(columns, 64))
                                                 : 1;
}
