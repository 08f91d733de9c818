/*
 * Turns the width available to the sales page into panel widths, card widths and a column count,
 * builds the best-seller sentence as one HTML-styled text, and returns the two total gradients.
 * Every function is static and reads only its arguments and fixed numbers, so views may call them
 * in any order and as often as they like.
 */
#include "features/sales/presentation/sales_page_rules.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Taken off the available width before the insight, content and side-by-side rules scale or
// compare it.
constexpr double panelMargins = 40;
constexpr double listMaxWidth = 1156;
constexpr double sideBySideFrom = 900;

} // namespace

SalesPageRules::SalesPageRules(QObject *parent)
    : QObject(parent) {
}

QString SalesPageRules::leadingSentence(const QString &name, int count,
                                        const QString &isLeadingWith,
                                        const QString &salesThisMonth) {
    // The text is escaped before it is wrapped, so a name from the data cannot add tags of its
    // own.
    const auto accent = [](const QString &text) {
        return u"<font color=\"%1\"><b>%2</b></font>"_s.arg(amountColor().name(),
                                                            text.toHtmlEscaped());
    };
    return accent(name) + isLeadingWith.toHtmlEscaped() + accent(QString::number(count)) +
           salesThisMonth.toHtmlEscaped();
}

double SalesPageRules::insightWidth(double available) {
    // Example: 1040 available gives 0.3 × 1000 = 300; 1540 gives 450, held at 420; 600 gives 168,
    // raised to 300.
    return std::clamp(0.3 * (available - panelMargins), 300.0, 420.0);
}

double SalesPageRules::contentWidth(double available) {
    const double width = available - panelMargins;
    // Example: 2000 available gives 1960, capped at 1156 + 420 = 1576.
    return std::min(width, listMaxWidth + insightWidth(available));
}

bool SalesPageRules::isSideBySide(double available) {
    return available - panelMargins >= sideBySideFrom;
}

double SalesPageRules::summaryCardWidth(double available) {
    // Example: 632 gives (632 − 32) / 3 = 200; 350 keeps 350; a negative width ends at 0.
    const double width = available >= 400 ? (available - 32) / 3 : available;
    return std::max(0.0, std::min(width, 500.0));
}

int SalesPageRules::listColumns(double available) {
    return available >= 616 ? 2 : 1;
}

QList<QColor> SalesPageRules::subscriptionsTotalGradient() {
    return {QColor(0x1F, 0x29, 0x37), QColor(0x1F, 0x3B, 0x47), QColor(0x13, 0x4E, 0x4A)};
}

QList<QColor> SalesPageRules::pointOfSaleTotalGradient() {
    return {QColor(0x2D, 0x1B, 0x0E), QColor(0x3D, 0x24, 0x15), QColor(0x4A, 0x2E, 0x1A)};
}
