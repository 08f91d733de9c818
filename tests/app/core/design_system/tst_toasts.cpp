/*
 * Tests the toast service, where Toasts maps each ToastText to a catalogue id and to the text the
 * registered AppLocalizations gives for it, then hands title and message to the CustomSnackBar
 * singleton that the QML overlay shows. A table of all texts, kept apart from Toasts, checks the
 * ids and their translations in three languages. Other slots load the overlay in a window and read
 * back the shown items, their colours and any QML warnings. The snack bar is one shared instance,
 * so init and cleanup reset it around every slot, and each slot builds its own ServiceRegistry for
 * the language.
 */
#include <QQuickItem>
#include <QSet>
#include <QTest>

#include "core/dependency_injection/service_registry.h"
#include "core/design_system/components/snack_bar/custom_snack_bar.h"
#include "core/design_system/components/snack_bar/toasts.h"
#include "core/design_system/specs/tavrix_icons/tavrix_icons.h"
#include "core/interface_language/app_localizations_lookup.h"
#include "localization/app_localizations.h"
#include "qml_test_engine.h"
#include "view_driver.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

/// Each toast text with its id and the set's own accessor for it, kept apart from `Toasts`.
struct ToastRow {
    // The toast text under test, passed to Toasts::idOf and Toasts::textOf.
    ToastText text;
    // Expected catalogue id, compared with idOf and also used to name the data rows.
    const char *id;
    // The AppLocalizations getter whose result the toast must equal, called as
    // (texts.*accessor)().
    QString (AppLocalizations::*accessor)() const;
};

// std::to_array gives a constexpr std::array, so the static_assert below can check its size at
// compile time. Rows are addressed by index from the data table.
constexpr auto toastRows = std::to_array<ToastRow>({
    {ToastText::CheckYourEmail, "check_your_email", &AppLocalizations::checkYourEmail},
    {ToastText::ErrorText, "error_text", &AppLocalizations::errorText},
    {ToastText::ErrorUpdatingSessions, "error_updating_sessions",
     &AppLocalizations::errorUpdatingSessions},
    {ToastText::FewerSessionsLeft, "fewer_sessions_left", &AppLocalizations::fewerSessionsLeft},
    {ToastText::GenericErrorMessage, "generic_error_message",
     &AppLocalizations::genericErrorMessage},
    {ToastText::GreatText, "great_text", &AppLocalizations::greatText},
    {ToastText::GymHasNoRoomMessage, "gym_has_no_room_message",
     &AppLocalizations::gymHasNoRoomMessage},
    {ToastText::MemberCacheNotSavedMessage, "member_cache_not_saved_message",
     &AppLocalizations::memberCacheNotSavedMessage},
    {ToastText::OutOfSignalMessage, "out_of_signal_message", &AppLocalizations::outOfSignalMessage},
    {ToastText::PostTooLongMessage, "post_too_long_message", &AppLocalizations::postTooLongMessage},
    {ToastText::ProfileUpdatedSuccessfully, "profile_updated_successfully_text",
     &AppLocalizations::profileUpdatedSuccessfullyText},
    {ToastText::ReceiptNotPreparedMessage, "receipt_not_prepared_message",
     &AppLocalizations::receiptNotPreparedMessage},
    {ToastText::ReceiptNotWrittenMessage, "receipt_not_written_message",
     &AppLocalizations::receiptNotWrittenMessage},
    {ToastText::ReceiptsWaitingElsewhereMessage, "receipts_waiting_elsewhere_message",
     &AppLocalizations::receiptsWaitingElsewhereMessage},
    {ToastText::RemoveMoreSessions, "remove_more_sessions", &AppLocalizations::removeMoreSessions},
    {ToastText::SaleNotStoredMessage, "sale_not_stored_message",
     &AppLocalizations::saleNotStoredMessage},
    {ToastText::SendEmailErrorMessage, "send_email_error_message",
     &AppLocalizations::sendEmailErrorMessage},
    {ToastText::SendEmailSuccessMessage, "send_email_success_message",
     &AppLocalizations::sendEmailSuccessMessage},
    {ToastText::SomethingWentWrong, "something_went_wrong", &AppLocalizations::somethingWentWrong},
    {ToastText::SuccessText, "success_text", &AppLocalizations::successText},
    {ToastText::UpdateFailedMessage, "update_failed_message",
     &AppLocalizations::updateFailedMessage},
    {ToastText::UpdateFailedTitle, "update_failed_title", &AppLocalizations::updateFailedTitle},
    {ToastText::UpdateText, "update_text", &AppLocalizations::updateText},
    {ToastText::UpdateUnavailableMessage, "update_unavailable_message",
     &AppLocalizations::updateUnavailableMessage},
    {ToastText::UpdateUnavailableTitle, "update_unavailable_title",
     &AppLocalizations::updateUnavailableTitle},
    {ToastText::UpdatedUserSessions, "updated_user_sessions",
     &AppLocalizations::updatedUserSessions},
    {ToastText::UserAlreadyRegistered, "user_already_registered",
     &AppLocalizations::userAlreadyRegistered},
    {ToastText::UserNotFound, "user_not_found", &AppLocalizations::userNotFound},
    {ToastText::UserSubscribedToGym, "user_subscribed_to_gym",
     &AppLocalizations::userSubscribedToGym},
    {ToastText::Warning, "warning", &AppLocalizations::warning},
    {ToastText::WrongPasswordMessage, "wrong_password_message",
     &AppLocalizations::wrongPasswordMessage},
});
// A text added to `ToastText` needs its row here.
static_assert(toastRows.size() == toasts_detail::textCount());

// Any set already registered is unregistered first, so a slot can switch language part-way, as
// languageChangeIsFollowed does. A failed QVERIFY here returns only from this helper, and the
// caller goes on unless it checks QTest::currentTestFailed().
void installLanguage(ServiceRegistry &registry, const QString &code) {
    if (registry.isRegistered<AppLocalizations>())
        registry.unregister<AppLocalizations>();
    auto set = lookupAppLocalizations(code);
    QVERIFY(set.hasValue());
    QVERIFY(set.value()->isLoaded());
    registry.registerSingleton<AppLocalizations>(std::move(set).value());
}

/// The application's toast overlay in a window of its own, with the toast service ready.
void showOverlay(QmlTestEngine &qml) {
    // The icon provider goes onto the engine before show() loads the overlay.
    TavrixIcons::installProvider(&qml.engine());
    // If loading fails, the engine's collected warnings become the failure message.
    QVERIFY2(qml.show(QUrl(u"qrc:/Tavrix/ToastOverlay.qml"_s)) != nullptr,
             qPrintable(qml.warningText()));
    QVERIFY(QTest::qWaitForWindowExposed(qml.window()));
    // The snack bar is initialised only after the overlay window has been exposed.
    CustomSnackBar::instance().init();
}

} // namespace

class TestToasts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Resetting first keeps toasts and queues left by an earlier slot out of this one. setTimes
    // then applies to this slot's toasts.
    void init() {
        CustomSnackBar::instance().reset();
        // Long enough to read the toast, short enough to fade in at once.
        CustomSnackBar::instance().setTimes(60s, 1ms, 60s);
    }

    // Resets the singleton again so nothing this slot posted reaches the next one.
    void cleanup() { CustomSnackBar::instance().reset(); }

    // Builds one row per language and text, so there are three times as many rows as toastRows
    // entries, each named like "hu check_your_email".
    void everyTextIsTranslated_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("row");
        for (const QString &language : {u"en"_s, u"hu"_s, u"ro"_s}) {
            for (std::size_t row = 0; row < toastRows.size(); ++row) {
                QTest::addRow("%s %s", qPrintable(language), toastRows[row].id)
                    << language << int(row);
            }
        }
    }

    // Each toast shows the text its id names in the language, as the set's accessor reads it.
    void everyTextIsTranslated() {
        QFETCH(QString, language);
        QFETCH(int, row);
        // The row index travels through the table as an int and is turned back into an index into
        // toastRows.
        const ToastRow &expected = toastRows[std::size_t(row)];
        // A fresh registry for each row keeps earlier rows' languages out.
        ServiceRegistry registry;
        installLanguage(registry, language);
        const AppLocalizations &texts = registry.get<AppLocalizations>();
        QCOMPARE(Toasts::idOf(expected.text), expected.id);
        const QString shown = Toasts::textOf(expected.text, texts);
        // Comparing with the accessor's own result ties textOf to the intended catalogue entry,
        // not merely to some non-empty text.
        QCOMPARE(shown, (texts.*expected.accessor)());
        // A catalogue without the id would give the id back.
        QVERIFY(!shown.trimmed().isEmpty());
        QVERIFY2(shown != QString::fromUtf8(expected.id), expected.id);
    }

    // The ids must be unique: the set is as large as the table only if no two ids collide.
    void idsAreDistinct() {
        QSet<QString> seen;
        for (const ToastRow &row : toastRows)
            seen.insert(QString::fromUtf8(Toasts::idOf(row.text)));
        QCOMPARE(seen.size(), qsizetype(toastRows.size()));
    }

    // Each row covers one SnackbarType in one language, with the ARGB colour the overlay is
    // expected to paint for that kind.
    void toastReachesTheView_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<SnackbarType>("kind");
        QTest::addColumn<ToastText>("title");
        QTest::addColumn<ToastText>("message");
        QTest::addColumn<QRgb>("accent");

        QTest::newRow("error, English") << u"en"_s << SnackbarType::Error << ToastText::ErrorText
                                        << ToastText::SomethingWentWrong << QRgb(0xFFD12026);
        QTest::newRow("success, Hungarian")
            << u"hu"_s << SnackbarType::Success << ToastText::SuccessText
            << ToastText::UpdatedUserSessions << QRgb(0xFF03C04A);
        QTest::newRow("warning, Romanian")
            << u"ro"_s << SnackbarType::Warning << ToastText::SomethingWentWrong
            << ToastText::UserNotFound << QRgb(0xFFFDD017);
        QTest::newRow("info, English") << u"en"_s << SnackbarType::Info << ToastText::Warning
                                       << ToastText::UserAlreadyRegistered << QRgb(0xFF7A869A);
    }

    void toastReachesTheView() {
        QFETCH(QString, language);
        QFETCH(SnackbarType, kind);
        QFETCH(ToastText, title);
        QFETCH(ToastText, message);
        QFETCH(QRgb, accent);

        ServiceRegistry registry;
        installLanguage(registry, language);
        const AppLocalizations &texts = registry.get<AppLocalizations>();
        // The texts are resolved before the overlay exists, to compare with what the view shows.
        const QString titleText = Toasts::textOf(title, texts);
        const QString messageText = Toasts::textOf(message, texts);

        QmlTestEngine qml;
        showOverlay(qml);
        // showOverlay fails through QVERIFY inside a helper, which returns only from the helper;
        // this check stops the slot as well.
        if (QTest::currentTestFailed())
            return;

        // Toasts reads the language from this registry and posts to the snack bar that showOverlay
        // initialised.
        const Toasts toasts(registry, CustomSnackBar::instance());
        toasts.show(kind, title, message);

        // QTRY_VERIFY polls with the event loop running until the view has built the toast item,
        // or its timeout passes.
        QTRY_VERIFY(shownItem(qml.window(), u"toast"_s) != nullptr);
        QQuickItem *toast = shownItem(qml.window(), u"toast"_s);
        // The toast must hold exactly the title and then the message, in that order.
        QCOMPARE(shownTextsIn(qml.window(), toast), (QStringList{titleText, messageText}));
        // The fade-in lasts the 1 ms set in init, so opacity soon reaches 1 and the pixel grab
        // below sees the full colour.
        QTRY_COMPARE(toast->opacity(), 1.0);
        // The accent colour of the kind fills the box inside its 10-pixel margin.
        const QPoint inBox = toast->mapToScene(QPointF(14, toast->height() / 2)).toPoint();
        // Retried because the grab can come before the frame that draws the toast.
        QTRY_COMPARE(qml.window()->grabWindow().pixelColor(inBox).rgba(), accent);
        // Any QML warning during the slot fails it, with the warnings as the message.
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warningText()));
    }

    // A message given as plain text is shown as given, here a raw error code, while the title
    // still comes from the Hungarian catalogue. contentOf builds the expected content from the
    // same parts.
    void messageOfItsOwnKeepsTheTitleTranslated() {
        ServiceRegistry registry;
        installLanguage(registry, u"hu"_s);
        // There is no overlay here: init alone lets the snack bar take toasts, and the test reads
        // its state directly.
        CustomSnackBar::instance().init();
        const Toasts toasts(registry, CustomSnackBar::instance());
        toasts.show(SnackbarType::Error, ToastText::SomethingWentWrong, u"auth/user-not-found"_s);
        QVERIFY(CustomSnackBar::instance().hasToast());
        QCOMPARE(CustomSnackBar::instance().toast(),
                 CustomSnackBar::contentOf(registry.get<AppLocalizations>().somethingWentWrong(),
                                           u"auth/user-not-found"_s, SnackbarType::Error));
    }

    // Toasts is built while English is installed, and the language is switched afterwards. The
    // toast must still come out in Romanian, so the set is looked up when show is called, not when
    // Toasts is constructed.
    void languageChangeIsFollowed() {
        ServiceRegistry registry;
        installLanguage(registry, u"en"_s);
        CustomSnackBar::instance().init();
        const Toasts toasts(registry, CustomSnackBar::instance());
        installLanguage(registry, u"ro"_s);
        toasts.show(SnackbarType::Success, ToastText::GreatText, ToastText::UserSubscribedToGym);
        QVERIFY(CustomSnackBar::instance().hasToast());
        const AppLocalizations &romanian = registry.get<AppLocalizations>();
        QCOMPARE(CustomSnackBar::instance().toast().title, romanian.greatText());
        QCOMPARE(CustomSnackBar::instance().toast().message, romanian.userSubscribedToGym());
    }

    // No AppLocalizations is registered at all, yet the texts come out in English.
    void englishBeforeAnyLanguage() {
        ServiceRegistry registry;
        CustomSnackBar::instance().init();
        const Toasts toasts(registry, CustomSnackBar::instance());
        toasts.show(SnackbarType::Error, ToastText::ErrorText, ToastText::SomethingWentWrong);
        // A second ordinary toast does not replace the one shown: the shown toast stays the first,
        // and queuedCount becomes 1.
        toasts.show(SnackbarType::Error, ToastText::ErrorText, u"code"_s);
        // The persistent toast is held apart from the queue and is not counted in it.
        toasts.showPersistent(ToastText::Warning, ToastText::OutOfSignalMessage);
        QVERIFY(CustomSnackBar::instance().hasToast());
        QCOMPARE(CustomSnackBar::instance().toast().title, u"Error"_s);
        QCOMPARE(CustomSnackBar::instance().toast().message, u"Something went wrong"_s);
        QCOMPARE(CustomSnackBar::instance().queuedCount(), 1);
        QVERIFY(CustomSnackBar::instance().hasPersistentToast());
        QCOMPARE(CustomSnackBar::instance().persistentToast().title, u"Warning"_s);
    }

    // The persistent warning has its own item, named persistentToast, which removePersistent takes
    // out of the view.
    void persistentWarningReachesTheViewAndGoes() {
        ServiceRegistry registry;
        installLanguage(registry, u"hu"_s);
        const AppLocalizations &texts = registry.get<AppLocalizations>();
        QmlTestEngine qml;
        showOverlay(qml);
        if (QTest::currentTestFailed())
            return;
        const Toasts toasts(registry, CustomSnackBar::instance());

        toasts.showPersistent(ToastText::Warning, ToastText::OutOfSignalMessage);
        QTRY_VERIFY(shownItem(qml.window(), u"persistentToast"_s) != nullptr);
        QQuickItem *warning = shownItem(qml.window(), u"persistentToast"_s);
        QCOMPARE(shownTextsIn(qml.window(), warning),
                 (QStringList{texts.warning(), texts.outOfSignalMessage()}));
        // No toast of the ordinary kind comes with it.
        QVERIFY(anyItem(qml.window(), u"toast"_s) == nullptr);

        toasts.removePersistent();
        // Removal is polled because the item may leave only after the view updates.
        QTRY_VERIFY(anyItem(qml.window(), u"persistentToast"_s) == nullptr);
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warningText()));
    }
};

QTEST_MAIN(TestToasts)
#include "tst_toasts.moc"
