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
        static const QRegularExpression lookup(
            uR"re((?:qsTrId|qtTrId|QT_TRID_NOOP|\btext)\(\s*"([a-z][a-z0-9_]*)"\s*\))re"_s);
        QSet<QString> looked;
        QDirIterator files(QStringLiteral(TAVRIX_APP_DIR),
                           {u"*.cpp"_s, u"*.h"_s, u"*.qml"_s, u"*.js"_s}, QDir::Files,
                           QDirIterator::Subdirectories);
        int read = 0;
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            ++read;
            for (const auto &match : lookup.globalMatch(QString::fromUtf8(file.readAll())))
                looked.insert(match.captured(1));
        }
        QVERIFY(read > 100);
        QVERIFY(looked.size() > 50);

        const QSet<QString> ids(english.ids.cbegin(), english.ids.cend());
        QStringList unknown = (looked - ids).values();
        unknown.sort();
        QVERIFY2(unknown.isEmpty(),
                 qPrintable(u"looked up but not in the catalogue: "_s + unknown.join(u", "_s)));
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
