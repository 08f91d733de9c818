#pragma once

#include <QString>
#include <QStringList>

/// Decodes configuration values that a setting gives in encoded form: decimal byte codes,
/// exclusive-or'ed with a repeating key made of the joined key parts.
class TavrixObfuscator {
public:
    [[nodiscard]] static TavrixObfuscator &instance();

    /// The decoded text. Never fails: an empty code list gives the empty text, and anything that
    /// cannot be decoded (a piece that is no integer, an empty key, bytes that are not UTF-8)
    /// gives `encoded` back unchanged.
    [[nodiscard]] QString decodeWithTavrix(const QString &encoded,
                                           const QStringList &keyParts) const;

private:
    TavrixObfuscator() = default;
};
