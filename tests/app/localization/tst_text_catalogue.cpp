#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

struct CatalogueEntry {
    QString source;
    QString translation;
    QString translationType;
};

struct Catalogue {
    QString language;
    QList<QString> ids;
    QMap<QString, CatalogueEntry> entries;
    QString error;
};

Catalogue readCatalogue(const QString &path) {
    Catalogue catalogue;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        catalogue.error = u"cannot open "_s + path;
        return catalogue;
    }
    QXmlStreamReader xml(&file);
    QString id;
    CatalogueEntry entry;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == "TS"_L1) {
                catalogue.language = xml.attributes().value("language"_L1).toString();
            } else if (xml.name() == "message"_L1) {
                id = xml.attributes().value("id"_L1).toString();
                entry = {};
            } else if (xml.name() == "source"_L1) {
                entry.source = xml.readElementText();
            } else if (xml.name() == "translation"_L1) {
                entry.translationType = xml.attributes().value("type"_L1).toString();
                entry.translation = xml.readElementText();
            }
        } else if (xml.isEndElement() && xml.name() == "message"_L1) {
            if (catalogue.entries.contains(id))
                catalogue.error = u"id given twice: "_s + id;
            catalogue.ids.append(id);
            catalogue.entries.insert(id, entry);
        }
    }
    if (xml.hasError())
        catalogue.error = path + u": "_s + xml.errorString();
    return catalogue;
}

QString cataloguePath(const QString &code) {
    return QStringLiteral(TAVRIX_TS_DIR) + u"/tavrix_"_s + code + u".ts"_s;
}

// The placeholders a view fills in: Qt's %1.. and the two named markers of the statistics text.
QStringList placeholdersOf(const QString &text) {
    static const QRegularExpression pattern(u"%\\d+|\\$subscriptionTitle|\\$percentage"_s);
    QStringList found;
    for (const auto &match : pattern.globalMatch(text))
        found.append(match.captured());
    found.sort();
    return found;
}

const QStringList languages{u"en"_s, u"hu"_s, u"ro"_s};

struct CodeIds {
    /// Ids looked up where they are written: qsTrId("id"), qtTrId("id"), text("id").
    QSet<QString> lookedUp;
    /// Ids written in a file that looks its texts up by a name held in a variable (tables of
    /// periods, months, options).
    QSet<QString> listed;
    int filesRead = 0;
};

CodeIds scanCode() {
    static const QRegularExpression lookup(
        uR"re((?:qsTrId|qtTrId|QT_TRID_NOOP|\btext)\(\s*"([a-z][a-z0-9_]*)"\s*\))re"_s);
    static const QRegularExpression indirectLookup(
        uR"re((?:qsTrId|qtTrId|\btext)\(\s*[A-Za-z_][\w.]*\s*[,)])re"_s);
    static const QRegularExpression literal(uR"re("([a-z][a-z0-9_]*)")re"_s);
    CodeIds ids;
    QDirIterator files(QStringLiteral(TAVRIX_APP_DIR),
                       {u"*.cpp"_s, u"*.h"_s, u"*.qml"_s, u"*.js"_s}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        ++ids.filesRead;
        const QString text = QString::fromUtf8(file.readAll());
        for (const auto &match : lookup.globalMatch(text))
            ids.lookedUp.insert(match.captured(1));
        if (indirectLookup.match(text).hasMatch()) {
            for (const auto &match : literal.globalMatch(text))
                ids.listed.insert(match.captured(1));
        }
    }
    return ids;
}

/// Texts of features that other branches are building and that no code here shows yet, by the
/// work they belong to. An id leaves the list once its code has landed.
const QSet<QString> &idsOfWorkUnderWay() {
    static const QSet<QString> ids{
        // the news feed and the subscription plans
        u"write_your_post_here"_s,
        u"edit"_s,
        u"create_post"_s,
        u"gym_news"_s,
        u"no_news_on_feed"_s,
        u"delete"_s,
        u"delete_post_confirmation"_s,
        u"restricted_start_hour"_s,
        u"restricted_end_hour"_s,
        u"period"_s,
        u"max_age_limit"_s,
        u"minimum_age_limit"_s,
        u"require_partner"_s,
        u"require_child"_s,
        u"disable_general_access"_s,
        u"enable_recurring_on_card_payments"_s,
        u"level_two_of_access"_s,
        u"classic_discount"_s,
        u"classic_recurring"_s,
        u"discount_applied_once_note"_s,
        u"apply_after_this_period"_s,
        u"enable_subscription_only_for_this_gym"_s,
        u"add_subscription"_s,
        u"delete_subscription_type_confirmation"_s,
        u"subscription_type_unchanged"_s,
        u"discount_higher_than_full_price"_s,
        u"hour_pattern_hint"_s,
        u"subscription_types"_s,
        u"no_subscriptions_stored"_s,
        u"age_restriction"_s,
        u"discount"_s,
        u"discount_applied_after_period"_s,
        u"validator_numeric"_s,
        u"sauna_access_hint"_s,
        // the selected member
        u"address"_s,
        u"job"_s,
        u"last_check_in"_s,
        u"date_of_registration"_s,
        u"partner_email"_s,
        u"children"_s,
        u"gym_access"_s,
        u"user_details"_s,
        u"payments"_s,
        u"remove_member"_s,
        u"paid_until"_s,
        u"payment_overdue_for_member"_s,
        u"notice"_s,
        u"member_still_has_valid_subscription"_s,
        u"change_anyway"_s,
        u"delete_member_confirmation"_s,
        u"subscription"_s,
        u"payment_history"_s,
        u"show_less"_s,
        u"show_more"_s,
        u"payment_date"_s,
        u"place_of_payment"_s,
        u"type_of_payment"_s,
        u"gym_access_description"_s,
        u"user_checked_in"_s,
        u"check_in_user"_s,
        u"adjust_sessions"_s,
        u"current_user_sessions"_s,
        u"remove_sessions_question"_s,
        u"remove_sessions"_s,
        u"add_sessions"_s,
        u"no_member_check_ins"_s,
        // the member register, the selected member
        u"send_email"_s,
        u"bulk_email_to_inactive_members_description"_s,
        u"content"_s,
        u"members_list"_s,
        u"statistics"_s,
        u"cannot_find_members"_s,
        u"no_expiring_subscriptions"_s,
        u"no_inactive_members"_s,
        u"upcoming_birthdays"_s,
        u"expiring_subscriptions"_s,
        u"active_members"_s,
        u"inactive_members"_s,
        u"best_selling_subscription_insight"_s,
        u"no_active_membership_statistics"_s,
        u"chart_details"_s,
        u"occurrence"_s,
        u"occurrences"_s,
        u"quick_summary"_s,
        u"number_of_members"_s,
        u"no_upcoming_birthdays"_s,
        u"refresh"_s,
        // the news feed and the subscription plans, a member's payment
        u"access"_s,
        u"full_time"_s,
        u"limited_access"_s,
        // a member's payment
        u"select_period_warning"_s,
        u"subscription_requires_partner_or_child"_s,
        u"apply_discount_of"_s,
        // the member register, the news feed and the subscription plans, the selected member
        u"title"_s,
        // the news feed and the subscription plans, a member's payment, the selected member
        u"number_of_sessions"_s,
        // a member's payment, the selected member
        u"extend_current_payment"_s,
    };
    return ids;
}

} // namespace

class TestTextCatalogue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyCatalogueIsCompleteAndAgreesWithTheEnglishOne_data() {
        QTest::addColumn<QString>("code");
        for (const auto &code : languages)
            QTest::newRow(qPrintable(code)) << code;
    }

    void everyCatalogueIsCompleteAndAgreesWithTheEnglishOne() {
        QFETCH(QString, code);
        const Catalogue english = readCatalogue(cataloguePath(u"en"_s));
        const Catalogue catalogue = readCatalogue(cataloguePath(code));
        QVERIFY2(english.error.isEmpty(), qPrintable(english.error));
        QVERIFY2(catalogue.error.isEmpty(), qPrintable(catalogue.error));
        QVERIFY(catalogue.language.startsWith(code));
        QVERIFY(english.entries.size() >= 241);

        const QSet<QString> englishIds(english.ids.cbegin(), english.ids.cend());
        const QSet<QString> ids(catalogue.ids.cbegin(), catalogue.ids.cend());
        QStringList missing = (englishIds - ids).values();
        QStringList extra = (ids - englishIds).values();
        missing.sort();
        extra.sort();
        QVERIFY2(missing.isEmpty(), qPrintable(u"missing ids: "_s + missing.join(u", "_s)));
        QVERIFY2(extra.isEmpty(), qPrintable(u"ids not in English: "_s + extra.join(u", "_s)));

        static const QRegularExpression idPattern(u"^[a-z][a-z0-9_]*$"_s);
        for (const auto &id : catalogue.ids) {
            const CatalogueEntry &entry = catalogue.entries[id];
            QVERIFY2(idPattern.match(id).hasMatch(), qPrintable(u"id not snake_case: "_s + id));
            QVERIFY2(entry.translationType.isEmpty(),
                     qPrintable(id + u" is marked "_s + entry.translationType));
            QVERIFY2(!entry.translation.trimmed().isEmpty(), qPrintable(id + u" is empty"_s));
            QCOMPARE(entry.source, english.entries[id].source);
            QCOMPARE(placeholdersOf(entry.translation), placeholdersOf(entry.source));
        }
        if (code == u"en"_s) {
            for (const auto &id : catalogue.ids)
                QCOMPARE(catalogue.entries[id].translation, catalogue.entries[id].source);
        }
    }

    // Every id the code looks up is in the catalogue: a missing one would show as the raw id on
    // screen. Ids are looked up by qsTrId/qtTrId or, through a text set, by `text("id")`.
    void everyIdTheCodeLooksUpIsInTheCatalogue() {
        const Catalogue english = readCatalogue(cataloguePath(u"en"_s));
        QVERIFY2(english.error.isEmpty(), qPrintable(english.error));
        const CodeIds code = scanCode();
        QVERIFY(code.filesRead > 100);
        QVERIFY(code.lookedUp.size() > 50);

        const QSet<QString> ids(english.ids.cbegin(), english.ids.cend());
        QStringList unknown = (code.lookedUp - ids).values();
        unknown.sort();
        QVERIFY2(unknown.isEmpty(),
                 qPrintable(u"looked up but not in the catalogue: "_s + unknown.join(u", "_s)));
    }

    // And the other way: every text of the catalogue is shown by some code, so that a text left
    // behind by a change is removed rather than translated for ever.
    void everyCatalogueIdIsUsedByTheCode() {
        const Catalogue english = readCatalogue(cataloguePath(u"en"_s));
        QVERIFY2(english.error.isEmpty(), qPrintable(english.error));
        const CodeIds code = scanCode();
        QStringList unused;
        for (const QString &id : english.ids) {
            if (!code.lookedUp.contains(id) && !code.listed.contains(id) &&
                !idsOfWorkUnderWay().contains(id))
                unused.append(id);
        }
        QVERIFY2(unused.isEmpty(),
                 qPrintable(u"in the catalogue but used by no code: "_s + unused.join(u", "_s)));
    }

    // The catalogues are compiled keyed by id; a build without -idbased would key them by the
    // English wording and every lookup would fall back to the id.
    void compiledCataloguesAnswerEveryId_data() {
        everyCatalogueIsCompleteAndAgreesWithTheEnglishOne_data();
    }

    void compiledCataloguesAnswerEveryId() {
        QFETCH(QString, code);
        const Catalogue catalogue = readCatalogue(cataloguePath(code));
        QTranslator translator;
        QVERIFY(translator.load(u":/i18n/tavrix_"_s + code + u".qm"_s));
        for (const auto &id : catalogue.ids) {
            QCOMPARE(translator.translate(nullptr, id.toUtf8().constData()),
                     catalogue.entries[id].translation);
        }
    }
};

QTEST_GUILESS_MAIN(TestTextCatalogue)
#include "tst_text_catalogue.moc"
