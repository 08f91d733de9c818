#pragma once

#include <optional>
#include <utility>

#include <QDate>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

/// One place in the pagination row: a page number, or a gap shown as an ellipsis.
struct PaginationEntry {
    std::optional<int> page;
    bool isGap = false;

    bool operator==(const PaginationEntry &) const = default;
};

/// Entries for `total` pages around page `current` (counted from 1): every page up to seven
/// pages, otherwise always seven places with the first and the last page. A current page outside
/// 1..total is not corrected.
[[nodiscard]] QList<PaginationEntry> buildPaginationEntries(int current, int total);

/// Where in the window a control lies: each axis -1 (first quarter), 0 (middle) or 1 (last
/// quarter).
struct ScreenRegion {
    int x = 0;
    int y = 0;

    bool operator==(const ScreenRegion &) const = default;
};

/// The region of a point (window coordinates) in a window of the given size; a quarter line itself
/// belongs to the outer quarter.
[[nodiscard]] ScreenRegion computeScreenRegion(QPointF centre, QSizeF window);

/// Top-left corner of an options menu of `menu` size opened from a button at `button` (window
/// coordinates): leftward from the button's right edge in the right quarter, else rightward from
/// its left edge; upward 8 above the button in the bottom quarter, else downward 8 below it.
[[nodiscard]] QPointF optionsMenuPosition(QRectF button, QSizeF menu, ScreenRegion region);

/// The avatar's initial: the first user-perceived character of the trimmed name in upper case,
/// "?" when the name is empty or blank.
[[nodiscard]] QString avatarInitial(const QString &name);

/// Index of `current` among `keys`, 0 when absent.
[[nodiscard]] int monthSwapperPosition(const QStringList &keys, const QString &current);

/// The range calendar after a tap on `day`: the first tap (or a tap after a finished range)
/// starts a range, a tap on or before the start starts it there, a later tap ends the range.
struct DayRange {
    QDate start;
    QDate end;

    bool operator==(const DayRange &) const = default;
};
[[nodiscard]] DayRange nextDayRange(DayRange range, QDate day);

/// Whether `day` may be picked between the bounds (an invalid bound is open).
[[nodiscard]] bool isDayWithin(QDate day, QDate first, QDate last);

/// The columns of a grid of cards at least 264 wide with 16 between them: the whole part of
/// (width + 16) / 280, at least 1 (780 gives 2, 824 gives 3).
[[nodiscard]] int cardGridColumns(qreal width);

/// The characters of `text` as a field counts them: code points, so an emoji is one.
[[nodiscard]] qsizetype characterCount(const QString &text);

/// A field's text after an edit, with its cursor (in UTF-16 units, as text fields place it), and
/// the ranges [start, end) of the text before that cut it there, the last one first, so that a
/// field removing them in this order gets the same text.
struct FittedText {
    QString text;
    qsizetype cursor = 0;
    QList<std::pair<qsizetype, qsizetype>> cuts;

    bool operator==(const FittedText &) const = default;
};
/// `text` held to `maxCharacters` characters after an edit that left the cursor at `cursor`:
/// what is too much is taken from just before the cursor, where the edit put it, so the text
/// around it stays; a character is never cut in half. A text within the limit, or a limit
/// below 1, stays as it is.
[[nodiscard]] FittedText fitToCharacters(const QString &text, qsizetype cursor,
                                         qsizetype maxCharacters);
