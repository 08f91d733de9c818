#pragma once

#include <QPointer>
#include <QSettings>
#include <QString>

#include <QCoroTask>

#include "core/errors/result.h"

/// The application's one preference: the interface language the user picked in the profile.
class AppLocalPreferences {
public:
    /// The key in the preference store; its value is "en", "hu" or "ro".
    static constexpr QLatin1StringView localeCodeKey{"_tavrix.desktop.user.locale.code"};

    /// `store` is the application's preference store, opened once at start-up; it must outlive
    /// this object (a store that is gone reads as a storage error).
    explicit AppLocalPreferences(QSettings *store);

    /// The stored code, or the empty text when none is stored. Reads the store's in-memory copy.
    /// A stored value that is not a text is an error of kind bad data.
    [[nodiscard]] Result<QString> getLocaleCode() const;

    /// Stores `code`: the in-memory copy at once, the store's file when the task finishes. A
    /// failed write is the task's error; the in-memory copy keeps the new code all the same.
    QCoro::Task<Result<>> setLocaleCode(QString code);

private:
    QPointer<QSettings> m_store;
};
