/*
 * Turns an insight template into plain and highlighted spans, then cuts those spans into words for
 * a view that wraps them. insightWords takes what tokenizeInsightTemplate returns, and no state is
 * shared between calls.
 */
#include "features/members/presentation/statistics_insight.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

const QString titleToken = u"$subscriptionTitle"_s;
const QString percentageToken = u"$percentage"_s;

} // namespace

QList<InsightSpan> tokenizeInsightTemplate(const QString &percentageText, const QString &title,
                                           const QString &templateText) {
    // Both tokens are escaped, since "$" would otherwise act as an anchor, and joined as
    // alternatives so that one scan finds each token in template order.
    static const QRegularExpression tokens(QRegularExpression::escape(titleToken) + u'|' +
                                           QRegularExpression::escape(percentageToken));
    QList<InsightSpan> spans;
    qsizetype end = 0;
    for (auto match = tokens.globalMatch(templateText); match.hasNext();) {
        const QRegularExpressionMatch token = match.next();
        // Plain text is added only when something lies between two tokens, so
        // "$percentage$subscriptionTitle" gives two highlighted spans and no empty one.
        if (token.capturedStart() > end)
            spans.append({templateText.mid(end, token.capturedStart() - end), false});
        spans.append({token.captured() == titleToken ? title : percentageText + u'%', true});
        end = token.capturedEnd();
    }
    if (end < templateText.size())
        spans.append({templateText.mid(end), false});
    return spans;
}

QList<InsightSpan> insightWords(const QList<InsightSpan> &spans) {
    // Matches a word with its trailing blanks; the pattern also matches empty text at the end,
    // which is skipped below.
    static const QRegularExpression word(u"\\S*\\s*"_s);
    QList<InsightSpan> words;
    for (const InsightSpan &span : spans) {
        for (auto match = word.globalMatch(span.text); match.hasNext();) {
            const QString piece = match.next().captured();
            if (piece.isEmpty())
                continue;
            // Blanks that open a span close the word before it.
            if (piece.trimmed().isEmpty() && !words.isEmpty())
                words.last().text += piece;
            else
                words.append({piece, span.isHighlighted});
        }
    }
    return words;
}
