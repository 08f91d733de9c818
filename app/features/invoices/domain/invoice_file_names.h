#pragma once

#include <QSet>
#include <QString>

/// The names under which invoice PDFs are saved into a folder the administrator picked. Client
/// names come from data and may hold anything, so every name is made safe for Windows and Linux
/// before it reaches the file system.
namespace invoice_file_names {

/// At most this many characters before the extension, so that a name with a counter still fits
/// every file system's limit of a name.
inline constexpr qsizetype maxStemLength = 150;

/// The invoice's PDF name as the gym knows it: the series, a blank, the month key, "-" and the
/// client name ("FCT 3_2025-Acme"), without the extension.
[[nodiscard]] QString invoicePdfBaseName(const QString &series, const QString &monthKey,
                                         const QString &clientName);

/// `name` with ".pdf" appended unless it already ends so (in any case), made safe: characters
/// that Windows forbids in a name and control characters become "_", blanks and dots are trimmed
/// at both ends of the part before the extension, a reserved device name (CON, NUL, COM1, ...)
/// gets "_" in front, and the part before the extension is cut to `maxStemLength` characters.
/// A name left with nothing before the extension becomes "invoice.pdf".
[[nodiscard]] QString safePdfFileName(const QString &name);

/// `safeName`, or the same with " (2)", " (3)", ... before the extension: the first that is
/// neither in `taken` (compared without case) nor the name of an entry of `folder`.
[[nodiscard]] QString uniqueFileName(const QString &folder, const QString &safeName,
                                     const QSet<QString> &taken);

/// The path of `fileName` in `folder`, or empty when that path would not lie directly in it.
[[nodiscard]] QString pathInFolder(const QString &folder, const QString &fileName);

} // namespace invoice_file_names
