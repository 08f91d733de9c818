/*
 * Pure layout and text-field rules for the UI kit. Each is a free function with no shared state,
 * so they can be called in any order and tested on their own. computeScreenRegion produces the
 * region that optionsMenuPosition uses. characterCount measures how far over the limit a text is,
 * and fitToCharacters then trims that excess from just before the cursor, recording each cut as a
 * range of the original text.
 */
#include "core/design_system/rules/kit_layout_rules.h"

#include <algorithm>
#include <cmath>

#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

namespace {
// Up to seven pages fit without gaps, and a longer row also keeps exactly seven places.
constexpr int maxPlainPages = 7;
constexpr qreal menuGap = 8;

PaginationEntry page(int number) {
    return {number, false};
}

PaginationEntry gap() {
    return {std::nullopt, true};
}

// Maps the point onto -1..1 across the extent and rounds. A centre at 25% gives -0.5, which
// std::round takes away from zero to -1, so a quarter line belongs to the outer quarter; 30% gives
// -0.4 and so 0. An empty or negative extent gives the middle.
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
    // With total 10: current 4 gives 1 2 3 4 5 … 10, current 6 gives 1 … 5 6 7 … 10, and current 8
    // gives 1 … 6 7 8 9 10.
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
    // A grapheme boundary keeps a letter together with its combining marks or both halves of a
    // surrogate pair, so a decomposed "é" gives an upper-case E with its accent.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, trimmed);
    const qsizetype end = finder.toNextBoundary();
    // If no boundary is found, the first UTF-16 unit is used.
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
    // For example width 824 gives (824 + 16) / 280 = 3, and width 780 gives 2; the added 16 is the
    // gap the last card does not need.
    const qreal columns = std::floor((width + gap) / cell);
    // A NaN, infinite or narrow width gives 1, and the count is capped at 64.
    return std::isfinite(columns) && columns > 1 ? static_cast<int>(std::min<qreal>(columns, 64))
                                                 : 1;
}

qsizetype characterCount(const QString &text) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++count) {
        // A surrogate pair counts as one character, and a lone surrogate also counts as one on its
        // own.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    }
    return count;
}

FittedText fitToCharacters(const QString &text, qsizetype cursor, qsizetype maxCharacters) {
    // Clamping makes a cursor past the end of the text act as the end.
    cursor = std::clamp<qsizetype>(cursor, 0, text.size());
    qsizetype excess = characterCount(text) - maxCharacters;
    if (maxCharacters < 1 || excess <= 0)
        return {text, cursor, {}};
    // The characters just before the cursor go first.
    qsizetype start = cursor;
    while (excess > 0 && start > 0) {
        --start;
        // Stepping over a whole pair keeps the cut from leaving half of an emoji; each step
        // removes exactly one character.
        if (text.at(start).isLowSurrogate() && start > 0 && text.at(start - 1).isHighSurrogate())
            --start;
        --excess;
    }
    // For example "abcdef" with cursor 4 and limit 4: the excess is 2, start drops to 2, and the
    // result is "abef" with the cursor at 2 and the cut [2, 4).
    FittedText fitted{text.left(start) + text.mid(cursor), start, {}};
    if (excess > 0) {
        // Everything before the cursor is gone and it is still too long (a paste that replaced
        // a selection leaves the cursor before what it put in): the end goes too.
        qsizetype end = 0;
        // start is 0 here, so what is left is the text after the cursor, and the loop walks
        // maxCharacters whole characters from its front.
        for (qsizetype kept = 0; kept < maxCharacters && end < fitted.text.size(); ++kept) {
            const bool isPair = fitted.text.at(end).isHighSurrogate() &&
                                end + 1 < fitted.text.size() &&
                                fitted.text.at(end + 1).isLowSurrogate();
            end += isPair ? 2 : 1;
        }
        // The cut is measured in the original text, where the kept part ends at cursor + end. It
        // is listed first because it lies after the other cut, so removing it first leaves the
        // earlier offsets valid.
        fitted.cuts.append({cursor + end, text.size()});
        fitted.text.truncate(end);
    }
    if (start < cursor)
        fitted.cuts.append({start, cursor});
    return fitted;
}
