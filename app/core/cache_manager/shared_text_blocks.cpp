#include "core/cache_manager/shared_text_blocks.h"

#include <algorithm>

// The texts share their block through QString's data pointer (`QString::DataPointer`, its block's
// reference count), which is public but not documented, and may change in any Qt release. Checked
// with Qt 6.4. On another Qt, before widening this range: run tst_members_cache, whose
// theRegistersTextsAreTheirStoredBytes reads the texts back byte for byte, changes them and
// outlives their rows, once as it is and once under AddressSanitizer and
// UndefinedBehaviorSanitizer (scripts/test-sanitizers -R tst_members_cache).
#if QT_VERSION < QT_VERSION_CHECK(6, 4, 0) || QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
#error "SharedTextBlocks relies on QString internals checked with Qt 6.4 only: see above"
#endif

namespace {

// In UTF-16 code units. A hundred thousand members' texts fill some forty of the largest.
constexpr qsizetype firstBlockSize = 256;
constexpr qsizetype largestBlockSize = 128 * 1024;
// Longer texts are made on their own.
constexpr qsizetype longestSharedText = largestBlockSize / 16;

} // namespace

QString SharedTextBlocks::fromUtf8(QByteArrayView utf8) {
    if (utf8.isEmpty() || utf8.size() > longestSharedText)
        return QString::fromUtf8(utf8);
    // The decoder's bound for the text (never more code units than bytes) and its ending 0.
    const qsizetype needed = m_decoder.requiredSpace(utf8.size()) + 1;
    if (m_block.size() - m_used < needed)
        startBlock(needed);
    char16_t *const begin = m_begin + m_used;
    const QChar *const end = m_decoder.appendToBuffer(reinterpret_cast<QChar *>(begin), utf8);
    const qsizetype length = reinterpret_cast<const char16_t *>(end) - begin;
    begin[length] = u'\0';
    m_used += length + 1;
    // A further owner of the block, which the text's destructor lets go of as for any QString.
    // Qt 6.4 has no documented way to make texts that share one allocation; QString's data
    // pointer (a block, where the text starts in it and its length) is public and is what its
    // own copies share.
    QTypedArrayData<char16_t> *const block = m_block.data_ptr().d_ptr();
    block->ref();
    return QString(QString::DataPointer(block, begin, length));
}

void SharedTextBlocks::startBlock(qsizetype needed) {
    const qsizetype size =
        std::max(needed, m_block.isEmpty() ? firstBlockSize
                                           : std::min(m_block.size() * 2, largestBlockSize));
    // The texts made from the previous block keep it.
    m_block = QString(size, Qt::Uninitialized);
    // Not shared yet: no copy.
    m_begin = reinterpret_cast<char16_t *>(m_block.data());
    m_used = 0;
}
