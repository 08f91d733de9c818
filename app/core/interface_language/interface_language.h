#pragma once

#include <memory>

#include <QList>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include "core/errors/result.h"

class AppLocalPreferences;
class ServiceRegistry;

/// The language the interface is shown in, switched at run time.
///
/// A switch installs the language's catalogue for every qsTrId / qtTrId lookup, makes the language
/// the default QLocale (so dates follow it), re-evaluates the texts of every attached QML engine,
/// so all views change at once, and replaces the text set (`AppLocalizations`) in the service
/// registry, from which controllers and data sources take their texts. QML reads the current
/// code as `InterfaceLanguage.code`; the profile changes it with `switchTo` and stores it with
/// `AppLocalPreferences::setLocaleCode`.
class InterfaceLanguage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString code READ code NOTIFY codeChanged FINAL)
    Q_PROPERTY(QStringList supportedCodes READ supportedCodes CONSTANT FINAL)

public:
    /// Starts in the system's language when supported, else English, and registers that text set.
    explicit InterfaceLanguage(ServiceRegistry &registry, QLocale systemLocale = QLocale::system(),
                               QObject *parent = nullptr);
    ~InterfaceLanguage() override;

    /// The registry's instance, handed to each QML engine that uses the singleton; that engine is
    /// attached, so a switch retranslates it.
    static InterfaceLanguage *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    /// "en", "hu" or "ro".
    [[nodiscard]] QString code() const { return m_code; }
    [[nodiscard]] QLocale locale() const { return QLocale(m_code); }
    [[nodiscard]] QStringList supportedCodes() const;

    /// Switches the interface to the language of `code` (a language code or locale name).
    /// A language other than en, hu and ro is an error, and nothing changes.
    Result<> switchTo(const QString &code);

    /// The start-up choice: the stored language when supported, else the system's when
    /// supported, else English. A stored value that cannot be read counts as none.
    Result<> applyPreferredLanguage(const AppLocalPreferences &preferences);

    /// Adds an engine whose bindings are re-evaluated on every switch; attaching twice is harmless.
    void attachEngine(QQmlEngine *engine);

Q_SIGNALS:
    void codeChanged();

private:
    ServiceRegistry &m_registry;
    QLocale m_systemLocale;
    QString m_code;
    std::unique_ptr<QTranslator> m_translator;
    QList<QPointer<QQmlEngine>> m_engines;
};
