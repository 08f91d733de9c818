/*
 * Cuts a post's text into plain pieces and links, then turns those pieces into escaped markup and
 * a matching list of addresses. One pattern finds three kinds of link: web addresses with a
 * scheme, e-mail addresses and bare host names. Each match loses its trailing punctuation and
 * becomes a link only if isOpenable accepts the address it would open. markup numbers the anchors
 * in the same order in which addresses lists the targets, so both must be given the same pieces.
 */
#include "features/home/news/domain/news_text_links.h"

#include <QRegularExpression>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

/// A link starts after a blank, an opening bracket or quote, or at the start: never inside a
/// word, right after a scheme's colon or a path's slash, or after an "@".
const QRegularExpression &linkPattern() {
    // Built once and shared by every call. The leading lookbehind holds for all three
    // alternatives, and the named groups tell split which kind matched. The bare form gets no
    // scheme, so split prefixes https to it.
    static const QRegularExpression pattern(
        uR"((?<![\w@./:\-%~+=&?#])(?:)"
        uR"((?<web>(?i:https?)://[^\s<>"]+))"
        uR"(|(?<mail>(?i:mailto:)?[A-Za-z0-9._%+\-]+@[A-Za-z0-9\-]+(?:\.[A-Za-z0-9\-]+)*\.[A-Za-z]{2,}(?![\w\-])))"
        uR"(|(?<bare>[A-Za-z0-9](?:[A-Za-z0-9\-]*[A-Za-z0-9])?(?:\.[A-Za-z0-9](?:[A-Za-z0-9\-]*[A-Za-z0-9])?)*\.[A-Za-z]{2,}(?![\w\-@])(?::\d{1,5})?(?:[/?#][^\s<>"]*)?))"
        uR"())"_s,
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

/// The length of `link` without the sentence punctuation that ends it (and a closing bracket
/// the link did not open).
qsizetype trimmedLength(QStringView link) {
    // Trims from the end, one character at a time, until the last one is neither sentence
    // punctuation nor an unmatched ')'. A match ending in ")." whose text holds no "(" loses both
    // characters, while a ')' that closes a '(' inside the link is kept.
    qsizetype length = link.size();
    while (length > 0) {
        const QChar last = link.at(length - 1);
        if (u".,;:!?'\""_s.contains(last)) {
            --length;
            continue;
        }
        // Counts only within the part still kept, so a pair of brackets that opens and closes
        // inside the link stops the trimming.
        if (last == u')' && link.first(length).count(u'(') < link.first(length).count(u')')) {
            --length;
            continue;
        }
        break;
    }
    return length;
}

} // namespace

namespace NewsTextLinks {

QList<NewsTextPiece> split(const QString &text) {
    QList<NewsTextPiece> pieces;
    QString plain;
    // Adjacent plain stretches gather in `plain` and become one piece, and an empty stretch never
    // becomes a piece.
    const auto flushPlain = [&] {
        if (!plain.isEmpty())
            pieces.append({std::exchange(plain, QString()), QString()});
    };

    qsizetype position = 0;
    auto matches = linkPattern().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const qsizetype start = match.capturedStart();
        if (start < position)
            continue;
        const QString whole = match.captured();
        // The trimmed characters stay in the text after `position`, so they end up in the next
        // plain piece.
        const QString link = whole.first(trimmedLength(whole));
        QString shown = link;
        QString address;
        if (match.hasCaptured(u"web"_s)) {
            address = link;
            // What is shown drops the scheme and its "://", while the address keeps the scheme as
            // written.
            shown = link.mid(link.indexOf(u"://"_s) + 3);
        } else if (match.hasCaptured(u"mail"_s)) {
            // A "mailto:" prefix of any letter case (seven characters) is cut from what is shown,
            // and the address is rebuilt with a lowercase prefix.
            shown = link.startsWith(u"mailto:"_s, Qt::CaseInsensitive) ? link.mid(7) : link;
            address = u"mailto:"_s + shown;
        } else {
            address = u"https://"_s + link;
        }
        // A refused candidate does not move `position`, so its text falls into the following plain
        // piece.
        if (shown.isEmpty() || !isOpenable(address))
            continue;
        plain += text.mid(position, start - position);
        flushPlain();
        pieces.append({shown, address});
        // Advances by the trimmed length, not by the whole match.
        position = start + link.size();
    }
    plain += text.mid(position);
    flushPlain();
    return pieces;
}

QString markup(const QList<NewsTextPiece> &pieces) {
    QString result;
    int linkIndex = 0;
    for (const NewsTextPiece &piece : pieces) {
        QString escaped = piece.text.toHtmlEscaped();
        // Carriage-return pairs become single line feeds before any line feed turns into <br>, so
        // no stray carriage return is left behind.
        escaped.replace(u"\r\n"_s, u"\n"_s);
        escaped.replace(u'\n', u"<br>"_s);
        if (piece.isLink())
            result += u"<a href=\"%1\">%2</a>"_s.arg(linkIndex++).arg(escaped);
        else
            result += escaped;
    }
    return result;
}

QStringList addresses(const QList<NewsTextPiece> &pieces) {
    QStringList result;
    for (const NewsTextPiece &piece : pieces) {
        if (piece.isLink())
            result.append(piece.address);
    }
    return result;
}

bool isOpenable(const QString &address) {
    // Strict parsing rejects a malformed address, and a relative one has no scheme to check.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return false;
    const QString scheme = url.scheme().toLower();
    // A mailto address counts only if the part after the scheme is not empty.
    if (scheme == u"mailto"_s)
        return !url.path().isEmpty();
    // Any scheme other than http, https or mailto is refused, and so is a web address with no
    // host.
    return (scheme == u"http"_s || scheme == u"https"_s) && !url.host().isEmpty();
}

} // namespace NewsTextLinks
