#include "core/interface_language/app_local_preferences.h"

using namespace Qt::StringLiterals;

AppLocalPreferences::AppLocalPreferences(QSettings *store)
    : m_store(store) {
}

Result<QString> AppLocalPreferences::getLocaleCode() const {
    if (m_store.isNull())
        return AppError::storage(u"The preference store is closed"_s);
    const QVariant value = m_store->value(localeCodeKey);
    if (!value.isValid())
        return QString();
    if (value.typeId() != QMetaType::QString) {
        return AppError::badData(u"The stored language is not a text but a %1"_s.arg(
            QString::fromLatin1(value.metaType().name())));
    }
    return value.toString();
}

QCoro::Task<Result<>> AppLocalPreferences::setLocaleCode(QString code) {
    if (m_store.isNull())
        co_return AppError::storage(u"The preference store is closed"_s);
    m_store->setValue(localeCodeKey, code);
    // The file is a few lines long; writing it here costs less than handing the store to another
    // thread, which QSettings does not allow for one object.
    m_store->sync();
    if (m_store->status() != QSettings::NoError) {
        co_return AppError::storage(u"Could not write the preference file %1 (status %2)"_s.arg(
            m_store->fileName(), QString::number(m_store->status())));
    }
    co_return Result<>();
}
