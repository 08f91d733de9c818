/*
 * Picks the notice's language from the stored interface preference or the system locale, then
 * looks up the texts in that language. It shows them in a QML window loaded from the resources and
 * runs a local event loop. The loop ends when the window hides, whether the person closes it or a
 * termination request does.
 */
#include "running_program_notice.h"

#include <memory>

#include <QEventLoop>
#include <QHash>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSettings>

#include "native_host.h"

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcNotice, "tavrix.host.RunningProgramNotice")

// Where the application keeps the interface language the user picked (its preference store,
// which the host opens as the application does), and the languages it has.
constexpr QLatin1StringView localeCodeKey{"_tavrix.desktop.user.locale.code"};
const QStringList &interfaceLanguages() {
    static const QStringList codes{u"en"_s, u"hu"_s, u"ro"_s};
    return codes;
}

} // namespace

QString NoticeLanguage(const QSettings &preferences, const QLocale &system) {
    const QVariant stored = preferences.value(localeCodeKey);
    // Only a stored string that is one of the listed codes counts. A stored "de", or a value of
    // another type, falls through to the system locale.
    if (stored.typeId() == QMetaType::QString && interfaceLanguages().contains(stored.toString()))
        return stored.toString();
    // A Hungarian system locale gives "hu", which is listed. A German one gives "de", which is
    // not, so the first code, "en", is used.
    const QString systemCode = QLocale::languageToCode(system.language());
    return interfaceLanguages().contains(systemCode) ? systemCode : interfaceLanguages().first();
}

RunningProgramNoticeTexts RunningProgramNotice(const QString &language) {
    static const QHash<QString, QString> messages{
        {u"en"_s, u"Tavrix Admin is already running, but it is not responding.\n\nWait a moment "
                  u"and open it again. If it still does not respond, end it in the Task Manager "
                  u"and open it again."_s},
        {u"hu"_s, u"A Tavrix Admin már fut, de nem válaszol.\n\nVárj egy kicsit, majd nyisd meg "
                  u"újra. Ha továbbra sem válaszol, állítsd le a Feladatkezelőben, és nyisd meg "
                  u"újra."_s},
        {u"ro"_s, u"Tavrix Admin rulează deja, dar nu răspunde.\n\nAșteaptă puțin și "
                  u"deschide-l din nou. Dacă tot nu răspunde, închide-l din Managerul de "
                  u"activități și deschide-l din nou."_s},
    };
    // An unknown language falls back to the English message. The title and the button text are the
    // same in every language.
    return {u"Tavrix Admin"_s, messages.value(language, messages.value(u"en"_s)), u"OK"_s};
}

bool ShowRunningProgramNotice(const RunningProgramNoticeTexts &texts) {
    QQmlEngine engine;
    QQmlComponent component(&engine, QUrl(u"qrc:/tavrix_desktop/RunningProgramNotice.qml"_s));
    // Owning the created object means it is deleted on every return. That includes the case where
    // it was made but is not a QQuickWindow.
    const std::unique_ptr<QObject> made(
        component.createWithInitialProperties({{u"title"_s, texts.title},
                                               {u"message"_s, texts.message},
                                               {u"buttonText"_s, texts.button}}));
    auto *window = qobject_cast<QQuickWindow *>(made.get());
    if (window == nullptr) {
        qCWarning(lcNotice).noquote() << "Cannot show the notice:" << component.errorString();
        return false;
    }
    // The local loop blocks this call until the window becomes invisible.
    QEventLoop loop;
    QObject::connect(window, &QWindow::visibleChanged, &loop, [&loop](bool isVisible) {
        if (!isVisible)
            loop.quit();
    });
    // Said once it is drawn: the person has it in front of them.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &loop,
        [&texts] { qCInfo(lcNotice).noquote() << "Shown:" << texts.title << "-" << texts.message; },
        Qt::SingleShotConnection);
    // A session's log-out closes it as the person would.
    const TerminationWatch terminationWatch([window](std::string_view request) {
        // `onRequest` runs on the watch's own thread, so closing is queued to the window's thread.
        // The request's name is copied into a QString that the queued call owns.
        QMetaObject::invokeMethod(
            window,
            [window, name = QString::fromUtf8(request.data(), qsizetype(request.size()))] {
                qCInfo(lcNotice).noquote() << "Asked to end by" << name << "- closing the notice";
                // Closing hides the window; visibleChanged(false) then quits the loop.
                window->close();
            },
            Qt::QueuedConnection);
    });
    // Raising and requesting activation bring the notice in front of other windows.
    window->show();
    window->raise();
    window->requestActivate();
    // Locals are destroyed in reverse order, so the watch stops before the window is deleted. A
    // late request can therefore never queue work for a deleted window.
    loop.exec();
    // Also true when a termination request, not the person, closed the notice.
    return true;
}
