#pragma once

#include <QLocale>
#include <QString>

class QSettings;

/// The texts of the message box that a start shows when the program runs already for the same
/// data folder but does not answer.
struct RunningProgramNoticeTexts {
    QString title;
    QString message;
    QString button;
};

/// The language the host speaks to the person before any of the application runs, as the
/// application would: the interface language stored in the application's preference store
/// (`preferences`) when it is one the application has, else the system's when it has that,
/// else English. "en", "hu" or "ro".
[[nodiscard]] QString NoticeLanguage(const QSettings &preferences, const QLocale &system);

/// The notice's texts in `language` ("en", "hu" or "ro"); English for any other.
[[nodiscard]] RunningProgramNoticeTexts RunningProgramNotice(const QString &language);

/// Shows the notice in a small window of its own and returns once the person has closed it (or
/// the session asked the program to end). False when the window could not be made.
bool ShowRunningProgramNotice(const RunningProgramNoticeTexts &texts);
