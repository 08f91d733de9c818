/*
 * Wraps the layout rules in a QObject and turns their results into variant-friendly values.
 * Pagination entries become numbers with 0 for a gap, screen regions travel as points, and day
 * ranges and cut ranges become maps with start and end. prettyDate uses the shared date controller
 * once one is registered, and a locale date format before that.
 */
#include "core/design_system/rules/kit_rules.h"

#include "core/dates/transform_date_controller.h"
#include "core/dependency_injection/service_registry.h"
#include "core/design_system/rules/kit_layout_rules.h"

#include <QLocale>

using namespace Qt::StringLiterals;

KitRules::KitRules(QObject *parent)
    : QObject(parent) {
}

QVariantList KitRules::paginationEntries(int current, int total) const {
    QVariantList list;
    for (const auto &entry : buildPaginationEntries(current, total))
        list.append(entry.isGap ? 0 : entry.page.value_or(0));
    return list;
}

QPointF KitRules::screenRegion(QPointF centre, QSizeF window) const {
    const ScreenRegion region = computeScreenRegion(centre, window);
    // The -1/0/1 values travel in a QPointF, and menuPosition turns them back into ints.
    return QPointF(region.x, region.y);
}

QPointF KitRules::menuPosition(QRectF button, QSizeF menu, QPointF region) const {
    // The cast truncates toward zero, so a fractional value such as 0.9 becomes the middle.
    return optionsMenuPosition(button, menu,
                               {static_cast<int>(region.x()), static_cast<int>(region.y())});
}

QString KitRules::initialOf(const QString &name) const {
    return avatarInitial(name);
}

int KitRules::swapperPosition(const QStringList &keys, const QString &current) const {
    return monthSwapperPosition(keys, current);
}

QVariantMap KitRules::nextRange(QDate start, QDate end, QDate day) const {
    const DayRange range = nextDayRange({start, end}, day);
    return {{u"start"_s, range.start}, {u"end"_s, range.end}};
}

bool KitRules::isDayWithin(QDate day, QDate first, QDate last) const {
    // The global qualifier calls the free function rather than this member of the same name.
    return ::isDayWithin(day, first, last);
}

QString KitRules::prettyDate(const QDateTime &date, bool withoutYear) const {
    // Before the controller is registered, only the date part is formatted, with the default
    // QLocale, so the time is dropped.
    if (injector().isRegistered<TransformDateController>())
        return TransformDateController::shared().prettyDate(date, withoutYear);
    return QLocale().toString(date.date(), withoutYear ? u"d MMMM"_s : u"d MMMM yyyy"_s);
}

int KitRules::cardGridColumns(qreal width) const {
    return ::cardGridColumns(width);
}

int KitRules::characterCount(const QString &text) const {
    return static_cast<int>(::characterCount(text));
}

QVariantList KitRules::excessRanges(const QString &text, int cursor, int maxCharacters) const {
    QVariantList ranges;
    // Only the cut ranges are returned; a field removes them in the given order to arrive at the
    // fitted text.
    for (const auto &[start, end] : fitToCharacters(text, cursor, maxCharacters).cuts)
        ranges.append(
            QVariantMap{{u"start"_s, static_cast<int>(start)}, {u"end"_s, static_cast<int>(end)}});
    return ranges;
}
