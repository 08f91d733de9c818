/*
 * Turns a comma-separated list of decimal codes back into text by exclusive-or with a repeating
 * key. Any step that fails hands back the input unchanged. One shared instance serves every
 * caller.
 */
#include "core/tavrix_configuration_params/tavrix_obfuscator.h"

#include <QStringDecoder>

using namespace Qt::StringLiterals;

TavrixObfuscator &TavrixObfuscator::instance() {
    static TavrixObfuscator obfuscator;
    return obfuscator;
}

QString TavrixObfuscator::decodeWithTavrix(const QString &encoded,
                                           const QStringList &keyParts) const {
    if (encoded.isEmpty())
        return {};

    const QStringList pieces = encoded.split(u',');
    QList<int> codes;
    codes.reserve(pieces.size());
    for (const QString &piece : pieces) {
        bool ok = false;
        // Spaces around a piece are allowed; an empty piece, as a trailing comma leaves, is not an
        // integer.
        const int code = piece.trimmed().toInt(&ok);
        if (!ok)
            return encoded;
        codes.append(code);
    }

    const QByteArray key = keyParts.join(QString()).toUtf8();
    if (key.isEmpty())
        return encoded;

    QByteArray bytes;
    bytes.reserve(codes.size());
    for (qsizetype i = 0; i < codes.size(); ++i) {
        // The key repeats byte by byte: code 100 at index 5 with a 3-byte key uses key[2], and a
        // key[2] of 3 gives 100^3 = 103.
        const int value = codes[i] ^ static_cast<unsigned char>(key[i % key.size()]);
        // A code outside a byte cannot come from a UTF-8 text.
        if (value < 0 || value > 0xFF)
            return encoded;
        bytes.append(static_cast<char>(value));
    }

    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return encoded;
    return decoded;
}
