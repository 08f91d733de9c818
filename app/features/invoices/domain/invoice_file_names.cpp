/*
 * Builds the file names for saved invoice PDFs, each step working on the one before.
 * invoicePdfBaseName joins the parts. safePdfFileName replaces forbidden characters, trims and
 * shortens the stem, and escapes device names. uniqueFileName adds a counter until the name is
 * free both in the folder and in the caller's set. pathInFolder gives the final path only when it
 * stays directly inside the folder. The anonymous helpers serve safePdfFileName.
 */
#include "features/invoices/domain/invoice_file_names.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace invoice_file_names {

namespace {

const QString pdfExtension = u".pdf"_s;

// Control characters (below 0x20, and DEL) count as forbidden too, so a tab or newline in a client
// name becomes "_".
bool isForbidden(QChar character) {
    static const QString forbidden = u"<>:\"/\\|?*"_s;
    return character.unicode() < 0x20 || character.unicode() == 0x7F ||
           forbidden.contains(character);
}

// For "nul .txt", section gives "nul ", which is trimmed and upper-cased to "NUL", so the name is
// reserved.
bool isReservedDeviceName(const QString &stem) {
    // Windows reserves these names whatever follows the first dot, and ignores trailing blanks.
    const QString device = stem.section(u'.', 0, 0).trimmed().toUpper();
    static const QStringList reserved{u"CON"_s, u"PRN"_s,    u"AUX"_s,
                                      u"NUL"_s, u"CONIN$"_s, u"CONOUT$"_s};
    if (reserved.contains(device))
        return true;
    // Only four-character names can match here: "COM1" and "LPT9" are reserved, while "COM10",
    // "COM0" and "COM" are not.
    if (device.size() == 4 && (device.startsWith("COM"_L1) || device.startsWith("LPT"_L1))) {
        const QChar digit = device.at(3);
        // COM¹, COM², COM³ are reserved too.
        return (digit >= u'1' && digit <= u'9') || digit == QChar(0x00B9) ||
               digit == QChar(0x00B2) || digit == QChar(0x00B3);
    }
    return false;
}

// Strips spaces and dots from both ends; a text made only of them, such as ". .", comes back
// empty.
QString trimmedBlanksAndDots(const QString &text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto isTrimmed = [](QChar c) { return c.isSpace() || c == u'.'; };
    while (begin < end && isTrimmed(text.at(begin)))
        ++begin;
    while (end > begin && isTrimmed(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// After truncation the new end is trimmed again, so the result can be shorter than maxStemLength.
// When the 150th unit is a high surrogate, the cut is at 149.
QString cutToLength(QString stem) {
    if (stem.size() <= maxStemLength)
        return stem;
    qsizetype length = maxStemLength;
    // Never split a character made of two UTF-16 units.
    if (stem.at(length - 1).isHighSurrogate())
        --length;
    stem.truncate(length);
    return trimmedBlanksAndDots(stem);
}

} // namespace

QString invoicePdfBaseName(const QString &series, const QString &monthKey,
                           const QString &clientName) {
    return series + u' ' + monthKey + u'-' + clientName;
}

QString safePdfFileName(const QString &name) {
    // An existing extension keeps its case: "Report.PDF" stays "Report.PDF", while "Report" gets
    // ".pdf".
    const bool hasExtension = name.endsWith(pdfExtension, Qt::CaseInsensitive);
    const QString extension = hasExtension ? name.right(pdfExtension.size()) : pdfExtension;
    QString stem = hasExtension ? name.chopped(pdfExtension.size()) : name;
    for (QChar &character : stem) {
        if (isForbidden(character))
            character = u'_';
    }
    // Trimming happens both before and after the cut, so no blank or dot is left at either end of
    // the stem.
    stem = cutToLength(trimmedBlanksAndDots(stem));
    if (stem.isEmpty())
        stem = u"invoice"_s;
    // The device check runs on the final stem, after trimming and cutting, so "CON " ends up as
    // "_CON.pdf".
    if (isReservedDeviceName(stem))
        stem.prepend(u'_');
    return stem + extension;
}

// `taken` holds lower-case names, so each candidate is lowered before the lookup; the file-system
// check uses the name as it is.
QString uniqueFileName(const QString &folder, const QString &safeName, const QSet<QString> &taken) {
    const QDir dir(folder);
    const auto isFree = [&](const QString &name) {
        return !taken.contains(name.toLower()) && !QFileInfo::exists(dir.filePath(name));
    };
    if (isFree(safeName))
        return safeName;
    // A dot at index 0 is not treated as the start of an extension, so ".pdf" gets ".pdf (2)". For
    // "Acme.pdf" the candidates are "Acme (2).pdf", then "Acme (3).pdf", and so on.
    const qsizetype dot = safeName.lastIndexOf(u'.');
    const QString stem = dot > 0 ? safeName.left(dot) : safeName;
    const QString extension = dot > 0 ? safeName.mid(dot) : QString();
    // The loop has no upper bound; it returns at the first free candidate.
    for (int counter = 2;; ++counter) {
        const QString candidate = u"%1 (%2)%3"_s.arg(stem).arg(counter).arg(extension);
        if (isFree(candidate))
            return candidate;
    }
}

QString pathInFolder(const QString &folder, const QString &fileName) {
    const QDir dir(folder);
    // cleanPath resolves ".." segments, so "../x.pdf" gets a parent other than the folder and the
    // function returns empty.
    const QString path = QDir::cleanPath(dir.absoluteFilePath(fileName));
    if (QFileInfo(path).absolutePath() != QDir::cleanPath(dir.absolutePath()))
        return {};
    return path;
}

} // namespace invoice_file_names
