#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

/// Makes many short texts from UTF-8 in a few large blocks they share, instead of one
/// allocation each: what a register of a hundred thousand members needs for its ids, names and
/// e-mails when it is read from the cache. Each text is an ordinary QString over its own part of
/// a block, ended by a 0 as QString keeps its texts; the block lives as long as any text in it.
/// A text that is changed later is copied out first, as any shared QString is (or, once it is
/// the block's last user, changes in place).
///
/// The blocks grow from small to large, so that a single record read alone holds little. A long
/// text gets its own allocation rather than a block's rest.
///
/// Each text is what QString::fromUtf8 makes of the same bytes. One thread at a time; the texts
/// made go anywhere.
///
/// Qt documents no way to make texts that share one allocation; this builds on QString's public
/// but undocumented data pointer, so it compiles with the Qt versions it was checked with only
/// (the source names the checks to redo before another).
class SharedTextBlocks {
public:
    [[nodiscard]] QString fromUtf8(QByteArrayView utf8);

private:
    void startBlock(qsizetype needed);

    // The block being filled, whole; holds one reference to it.
    QString m_block;
    char16_t *m_begin = nullptr;
    qsizetype m_used = 0;
    QStringDecoder m_decoder{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
};
