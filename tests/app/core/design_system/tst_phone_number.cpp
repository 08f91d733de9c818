/*
 * Data-driven Qt tests for the phone helpers and the country list. parseInternational splits typed
 * text into a region and national digits. checkNumber grades a region and national pair.
 * completeNumber joins them back into international form. CountryListModel narrows its rows by a
 * name filter. Each _data slot builds a table, and the slot of the same name reads its columns by
 * name with QFETCH.
 */
#include <QTest>

#include "core/design_system/phone/country_list_model.h"
#include "core/design_system/phone/phone_number_helper.h"

using namespace Qt::StringLiterals;

// Registers Check with the meta-type system so check_data can hold it as a column and QFETCH can
// read it back.
Q_DECLARE_METATYPE(PhoneNumberHelper::Check)

class TestPhoneNumber : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parseInternational_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("national");
        QTest::newRow("romanian mobile") << u"+40 712 345 678"_s << u"RO"_s << u"712345678"_s;
        QTest::newRow("hungarian") << u"+36301234567"_s << u"HU"_s << u"301234567"_s;
        // Several countries share +1, so the region has to be picked from the digits that follow;
        // these digits are expected to give CA.
        QTest::newRow("shared code +1 by number")
            << u"+1 416 555 0123"_s << u"CA"_s << u"4165550123"_s;
        // Without a leading plus the digits are kept whole, trunk zero included, and no region is
        // guessed.
        QTest::newRow("no plus: no country assumed")
            << u"0712 345 678"_s << u""_s << u"0712345678"_s;
        QTest::newRow("empty") << u""_s << u""_s << u""_s;
        QTest::newRow("garbage") << u"+abc"_s << u""_s << u""_s;
    }
    void parseInternational() {
        QFETCH(QString, text);
        QFETCH(QString, region);
        QFETCH(QString, national);
        const auto parsed = PhoneNumberHelper::parseInternational(text);
        QCOMPARE(parsed.regionCode, region);
        QCOMPARE(parsed.nationalNumber, national);
    }

    void check_data() {
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("national");
        QTest::addColumn<PhoneNumberHelper::Check>("expected");
        QTest::newRow("valid RO") << u"RO"_s << u"712345678"_s << PhoneNumberHelper::Check::Valid;
        // Empty or blank input is graded Missing rather than Invalid, which keeps the two outcomes
        // apart.
        QTest::newRow("empty is missing, not invalid")
            << u"RO"_s << u""_s << PhoneNumberHelper::Check::Missing;
        QTest::newRow("blanks are missing")
            << u"RO"_s << u"   "_s << PhoneNumberHelper::Check::Missing;
        QTest::newRow("too short") << u"RO"_s << u"7123"_s << PhoneNumberHelper::Check::Invalid;
        // Validity is judged against the given region only: digits that pass for RO fail under HU.
        QTest::newRow("valid for another country only")
            << u"HU"_s << u"712345678"_s << PhoneNumberHelper::Check::Invalid;
        QTest::newRow("no country") << u""_s << u"712345678"_s << PhoneNumberHelper::Check::Invalid;
    }
    void check() {
        QFETCH(QString, region);
        QFETCH(QString, national);
        QFETCH(PhoneNumberHelper::Check, expected);
        QCOMPARE(PhoneNumberHelper::checkNumber(region, national), expected);
    }

    void completeNumber() {
        QCOMPARE(PhoneNumberHelper::completeNumber(u"RO"_s, u"712 345 678"_s), u"+40712345678"_s);
        // With no region the text comes back exactly as typed, with no plus or dial code added.
        QCOMPARE(PhoneNumberHelper::completeNumber(u""_s, u"0712"_s), u"0712"_s);
    }

    // The unfiltered model must list more than 200 entries, and the first must have a name.
    void countryListFilters() {
        CountryListModel model;
        QVERIFY(model.count() > 200);
        const QModelIndex first = model.index(0, 0);
        QVERIFY(!model.data(first, CountryListModel::NameRole).toString().isEmpty());

        // Matching is by part of the name, so "roman" leaves only the RO row, with its dial code
        // and flag resource.
        model.setFilterText(u"roman"_s);
        QCOMPARE(model.count(), 1);
        QCOMPARE(model.data(model.index(0, 0), CountryListModel::RegionCodeRole).toString(),
                 u"RO"_s);
        QCOMPARE(model.data(model.index(0, 0), CountryListModel::DialCodeRole).toString(),
                 u"+40"_s);
        QCOMPARE(model.data(model.index(0, 0), CountryListModel::FlagRole).toUrl(),
                 QUrl(u"qrc:/Tavrix/flag_ro.svg"_s));

        model.setFilterText(u"reunion"_s);
        QCOMPARE(model.count(), 1);

        // A filter that matches nothing leaves both count() and rowCount() at zero.
        model.setFilterText(u"zzzz"_s);
        QCOMPARE(model.count(), 0);
        QCOMPARE(model.rowCount(), 0);
    }
};

QTEST_MAIN(TestPhoneNumber)
#include "tst_phone_number.moc"
