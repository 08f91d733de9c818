#pragma once

#include <QList>
#include <QString>

/// One piece of a post's text: plain text, or a link with the address it opens.
struct NewsTextPiece {
    /// What is shown: a web address without its scheme, an e-mail address without "mailto:".
    QString text;
    /// The address a tap opens (http, https or mailto); empty for plain text.
    QString address;

    [[nodiscard]] bool isLink() const { return !address.isEmpty(); }
    bool operator==(const NewsTextPiece &) const = default;
};

/// The links of news posts. A post is plain text: only web addresses (with http or https, or
/// none, which then opens with https) and e-mail addresses (with or without "mailto:") become
/// links; any other scheme (javascript:, file:, ...) stays text, and so does anything written
/// right after one. Sentence punctuation at the end of an address is not part of it.
namespace NewsTextLinks {

/// The text cut into plain pieces and links, in order; joined, the pieces' texts give the text
/// back but for the schemes left out of the links.
[[nodiscard]] QList<NewsTextPiece> split(const QString &text);

/// Markup for a view's styled text: every piece escaped (no markup of the post is ever read),
/// line breaks kept, each link an anchor whose target is its index among the links.
[[nodiscard]] QString markup(const QList<NewsTextPiece> &pieces);

/// The addresses of the links, in order (what an anchor's index names).
[[nodiscard]] QStringList addresses(const QList<NewsTextPiece> &pieces);

/// Whether `address` is one a post may open: an absolute http or https address with a host, or
/// a mailto address.
[[nodiscard]] bool isOpenable(const QString &address);

} // namespace NewsTextLinks
