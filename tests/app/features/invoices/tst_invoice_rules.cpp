// The invoices page's pure rules: which month ids are months, their order and the month shown
// first; the names the PDFs are saved under; the ANAF authorisation address.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include "features/invoices/data/anaf_connection_datasource.h"
#include "features/invoices/domain/anaf_auth_request_model.h"
#include "features/invoices/domain/invoice_file_names.h"
#include "features/invoices/domain/invoice_month_rules.h"

using namespace Qt::StringLiterals;

class TestInvoiceRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Month ids are the month number from 1 to 12 written without a leading zero, sign or blank,
    // an underscore, then a four-digit year, and nothing else. Each row pairs an id with whether
    // isMonthKey must accept it.
    void monthKeys_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("isMonth");
        QTest::newRow("march") << u"3_2025"_s << true;
        QTest::newRow("december") << u"12_2024"_s << true;
        // A leading zero is refused, so March has the single spelling "3_2025" and can't appear
        // twice under two ids.
        QTest::newRow("leading zero") << u"03_2025"_s << false;
        QTest::newRow("month 13") << u"13_2025"_s << false;
        QTest::newRow("month 0") << u"0_2025"_s << false;
        QTest::newRow("two-digit year") << u"3_25"_s << false;
        // No trimming happens: the leading blank alone makes the id fail.
        QTest::newRow("blank") << u" 3_2025"_s << false;
        QTest::newRow("sign") << u"+3_2025"_s << false;
        QTest::newRow("word") << u"summary"_s << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("three parts") << u"3_2025_1"_s << false;
    }

    void monthKeys() {
        QFETCH(QString, id);
        QFETCH(bool, isMonth);
        QCOMPARE(invoice_month_rules::isMonthKey(id), isMonth);
    }

    // monthsNewestFirst drops ids that aren't months and repeated ids, then orders the rest by
    // year and then month, both compared as numbers.
    void monthOrder_data() {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("newestFirst");
        QTest::newRow("across a year, any order")
            << QStringList{u"1_2025"_s, u"12_2024"_s, u"2_2025"_s}
            << QStringList{u"2_2025"_s, u"1_2025"_s, u"12_2024"_s};
        // Sorted as text, "9_2025" would come before "2_2025", and "2_2025" before "10_2025". The
        // expected order 10, 9, 2 shows that numbers are compared.
        QTest::newRow("by number, not as text")
            << QStringList{u"2_2025"_s, u"10_2025"_s, u"9_2025"_s}
            << QStringList{u"10_2025"_s, u"9_2025"_s, u"2_2025"_s};
        QTest::newRow("ids that are no month left out")
            << QStringList{u"summary"_s, u"3_2025"_s, u"03_2025"_s, u"13_2025"_s}
            << QStringList{u"3_2025"_s};
        // A repeated id comes out once, so the list never shows the same month twice.
        QTest::newRow("a month listed twice once")
            << QStringList{u"3_2025"_s, u"3_2025"_s} << QStringList{u"3_2025"_s};
        QTest::newRow("nothing") << QStringList() << QStringList();
    }

    void monthOrder() {
        QFETCH(QStringList, ids);
        QFETCH(QStringList, newestFirst);
        QCOMPARE(invoice_month_rules::monthsNewestFirst(ids), newestFirst);
    }

    // initialMonth shows the newest listed month that isn't after the month of today. If every
    // listed month is ahead, it shows the oldest of them. If no month is listed, it shows today's
    // month as an id.
    void initialMonth_data() {
        QTest::addColumn<QStringList>("months");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the current month")
            << QStringList{u"2_2025"_s, u"1_2025"_s} << QDate(2025, 2, 10) << u"2_2025"_s;
        QTest::newRow("back over the new year")
            << QStringList{u"12_2024"_s, u"11_2024"_s} << QDate(2025, 1, 15) << u"12_2024"_s;
        // Today is May 2025, so 6_2025 is ahead and is skipped. 1_2024 is then the newest month
        // not after May 2025, and it is shown even though it is more than a year old.
        QTest::newRow("a gap of months")
            << QStringList{u"6_2025"_s, u"1_2024"_s} << QDate(2025, 5, 31) << u"1_2024"_s;
        QTest::newRow("months ahead skipped")
            << QStringList{u"8_2025"_s, u"3_2025"_s} << QDate(2025, 6, 1) << u"3_2025"_s;
        // On 1 January 2025, months 7, 8 and 9 of 2025 are all ahead, so the oldest, 7_2025, is
        // shown, being the one nearest to today.
        QTest::newRow("every month ahead: the oldest")
            << QStringList{u"9_2025"_s, u"7_2025"_s, u"8_2025"_s} << QDate(2025, 1, 1)
            << u"7_2025"_s;
        // With nothing listed, the id is built from the date: 7 March 2025 gives "3_2025", with no
        // leading zero, as monthKeys requires.
        QTest::newRow("nothing listed: the current month")
            << QStringList() << QDate(2025, 3, 7) << u"3_2025"_s;
        QTest::newRow("only ids that are no month")
            << QStringList{u"summary"_s} << QDate(2025, 3, 7) << u"3_2025"_s;
    }

    void initialMonth() {
        QFETCH(QStringList, months);
        QFETCH(QDate, today);
        QFETCH(QString, shown);
        QCOMPARE(invoice_month_rules::initialMonth(months, today), shown);
    }

    // The base name is the series, a blank, the month id, a hyphen and the client. safePdfFileName
    // then replaces unsafe characters and trims the end.
    void fileNames_data() {
        QTest::addColumn<QString>("series");
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("plain") << u"FCT"_s << u"Acme"_s << u"FCT 3_2025-Acme.pdf"_s;
        // The hyphen stays even when the client is empty.
        QTest::newRow("no client") << u"FCT"_s << QString() << u"FCT 3_2025-.pdf"_s;
        // ".pdf" is not added when the name already ends in it in any letter case, so "Acme.PDF"
        // is kept as given.
        QTest::newRow("client ending in .pdf")
            << u"FCT"_s << u"Acme.PDF"_s << u"FCT 3_2025-Acme.PDF"_s;
        QTest::newRow("separators")
            << u"FCT"_s << u"Acme/Partners\\SRL"_s << u"FCT 3_2025-Acme_Partners_SRL.pdf"_s;
        // Replacing the slash leaves no path in ".._x", so the name can't climb out of the folder.
        // The dots in the middle are kept.
        QTest::newRow("parent folder") << u"FCT"_s << u"../x"_s << u"FCT 3_2025-.._x.pdf"_s;
        QTest::newRow("forbidden characters")
            << u"FCT"_s << u"a<b>c:d\"e|f?g*h"_s << u"FCT 3_2025-a_b_c_d_e_f_g_h.pdf"_s;
        // Tab, newline and the DEL character each become one underscore.
        QTest::newRow("control characters")
            << u"FCT"_s << u"a\tb\nc"_s + QChar(0x7F) << u"FCT 3_2025-a_b_c_.pdf"_s;
        // Blanks and dots at the end are removed before ".pdf" is added: "Acme . " becomes "Acme".
        QTest::newRow("blanks and dots at the end")
            << u"FCT"_s << u"Acme . "_s << u"FCT 3_2025-Acme.pdf"_s;
        // With no series, the base name starts with a blank, and that blank is trimmed off.
        QTest::newRow("no series: blanks at the start")
            << QString() << u"Acme"_s << u"3_2025-Acme.pdf"_s;
        // The trailing "..." is trimmed away entirely, which leaves "3_2025-".
        QTest::newRow("only dots") << QString() << u"..."_s << u"3_2025-.pdf"_s;
        QTest::newRow("letters of every language")
            << u"FCT"_s << u"Ștefan Ádám"_s << u"FCT 3_2025-Ștefan Ádám.pdf"_s;
    }

    void fileNames() {
        QFETCH(QString, series);
        QFETCH(QString, client);
        QFETCH(QString, fileName);
        QCOMPARE(invoice_file_names::safePdfFileName(
                     invoice_file_names::invoicePdfBaseName(series, u"3_2025"_s, client)),
                 fileName);
    }

    void safeNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("safe");
        // A reserved device name gets a leading underscore. The check looks at the part before the
        // first dot and ignores letter case, as "nul.tar" shows.
        QTest::newRow("reserved device name") << u"CON"_s << u"_CON.pdf"_s;
        QTest::newRow("reserved in any case, with an extension")
            << u"nul.tar"_s << u"_nul.tar.pdf"_s;
        QTest::newRow("reserved port") << u"COM1"_s << u"_COM1.pdf"_s;
        QTest::newRow("reserved after trimming") << u" LPT9 "_s << u"_LPT9.pdf"_s;
        // Only an exact reserved name counts, so a longer word that starts with one, such as
        // CONSOLE, is left alone.
        QTest::newRow("not reserved") << u"CONSOLE"_s << u"CONSOLE.pdf"_s;
        QTest::newRow("COM0 is free") << u"COM0"_s << u"COM0.pdf"_s;
        // When trimming leaves nothing, or only an extension, the fallback name "invoice.pdf" is
        // used.
        QTest::newRow("nothing left") << u" . "_s << u"invoice.pdf"_s;
        QTest::newRow("only an extension") << u".pdf"_s << u"invoice.pdf"_s;
    }

    void safeNames() {
        QFETCH(QString, name);
        QFETCH(QString, safe);
        QCOMPARE(invoice_file_names::safePdfFileName(name), safe);
    }

    // A stem longer than maxStemLength is cut to that length before ".pdf" is added: 400 'a's
    // become maxStemLength 'a's.
    void longNamesAreCut() {
        const QString longName = QString(400, u'a');
        const QString safe = invoice_file_names::safePdfFileName(longName);
        QCOMPARE(safe, QString(invoice_file_names::maxStemLength, u'a') + u".pdf"_s);
        // Never half a character made of two units.
        QString emoji;
        for (int i = 0; i < 100; ++i)
            emoji += u"😀"_s;
        // Each emoji takes two UTF-16 units, and the leading "a" shifts every pair by one unit.
        // The final check confirms that the cut never keeps a high surrogate without its partner.
        const QString cut = invoice_file_names::safePdfFileName(u"a"_s + emoji);
        // The 4 counts the units of ".pdf". The stem may come out one unit short if the cut backs
        // off a pair.
        QVERIFY(cut.size() <= invoice_file_names::maxStemLength + 4);
        QVERIFY(!cut.chopped(4).back().isHighSurrogate());
    }

    // uniqueFileName returns the name unchanged while it is free. Otherwise it adds " (n)" before
    // the extension, starting at 2.
    void uniqueNames() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString name = u"FCT 3_2025-Acme.pdf"_s;
        QCOMPARE(invoice_file_names::uniqueFileName(folder.path(), name, {}), name);
        // Creating an empty file is enough to make the name taken on disk.
        QFile existing(folder.filePath(name));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();
        QCOMPARE(invoice_file_names::uniqueFileName(folder.path(), name, {}),
                 u"FCT 3_2025-Acme (2).pdf"_s);
        // The third argument lists names that are taken but not on disk. It is compared ignoring
        // case, so the lowercase "(2)" still blocks "(2)" and the result moves on to "(3)".
        QCOMPARE(
            invoice_file_names::uniqueFileName(folder.path(), name, {u"fct 3_2025-acme (2).pdf"_s}),
            u"FCT 3_2025-Acme (3).pdf"_s);
    }

    // pathInFolder joins the folder and a bare file name. It returns an empty string for any name
    // that contains a parent step, a subfolder or an absolute path.
    void pathsStayInTheFolder() {
        QTemporaryDir folder;
        const QString inside = invoice_file_names::pathInFolder(folder.path(), u"a.pdf"_s);
        QCOMPARE(inside, QDir(folder.path()).filePath(u"a.pdf"_s));
        QVERIFY(invoice_file_names::pathInFolder(folder.path(), u"../a.pdf"_s).isEmpty());
        QVERIFY(invoice_file_names::pathInFolder(folder.path(), u"sub/a.pdf"_s).isEmpty());
        QVERIFY(invoice_file_names::pathInFolder(folder.path(), u"/etc/a.pdf"_s).isEmpty());
        // What a made-safe name gives always stays.
        const QString safe = invoice_file_names::safePdfFileName(u"../../etc/passwd"_s);
        // The made-safe name has its separators replaced, so the file resolves directly inside the
        // folder.
        QCOMPARE(QFileInfo(invoice_file_names::pathInFolder(folder.path(), safe)).absolutePath(),
                 QDir(folder.path()).absolutePath());
    }

    // The address keeps the endpoint and adds client_id, redirect_uri, response_type=code,
    // token_content_type=jwt and state in that order. Every value is percent-encoded, including
    // the ":" and "/" of the redirect address.
    void authorizeAddress_data() {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("clientId");
        QTest::addColumn<QString>("redirect");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("address");
        QTest::newRow("ANAF")
            << u"https://logincert.anaf.ro/anaf-oauth2/v1/authorize"_s << u"client-1"_s
            << u"https://backend.example/gym/v1/tavrix/anaf-oauth"_s
            << u"0f8e2c1a-9b4d-4c3e-8a7f-123456789abc"_s
            << u"https://logincert.anaf.ro/anaf-oauth2/v1/authorize?client_id=client-1"
               "&redirect_uri=https%3A%2F%2Fbackend.example%2Fgym%2Fv1%2Ftavrix%2Fanaf-oauth"
               "&response_type=code&token_content_type=jwt"
               "&state=0f8e2c1a-9b4d-4c3e-8a7f-123456789abc"_s;
        // The scheme, host, port and path of the endpoint come through unchanged.
        QTest::newRow("local services, port and path")
            << u"http://127.0.0.1:8787/anaf-oauth2/v1/authorize"_s << u"local-anaf-client"_s
            << u"http://127.0.0.1:8787/backend/gym/v1/tavrix/anaf-oauth"_s << u"s"_s
            << u"http://127.0.0.1:8787/anaf-oauth2/v1/authorize?client_id=local-anaf-client"
               "&redirect_uri=http%3A%2F%2F127.0.0.1%3A8787%2Fbackend%2Fgym%2Fv1%2Ftavrix%2F"
               "anaf-oauth&response_type=code&token_content_type=jwt&state=s"_s;
        // A space becomes %20 rather than "+". The characters "&", "=", "+", "/", "?" and "#" are
        // encoded, and é is encoded as its UTF-8 bytes, %C3%A9.
        QTest::newRow("values that need encoding")
            << u"https://a.example/anaf-oauth2/v1/authorize"_s << u"a b&c=d+e/é"_s
            << u"https://b.example/x?y=1"_s << u"#?&"_s
            << u"https://a.example/anaf-oauth2/v1/authorize?client_id=a%20b%26c%3Dd%2Be%2F%C3%A9"
               "&redirect_uri=https%3A%2F%2Fb.example%2Fx%3Fy%3D1"
               "&response_type=code&token_content_type=jwt&state=%23%3F%26"_s;
    }

    void authorizeAddress() {
        QFETCH(QString, endpoint);
        QFETCH(QString, clientId);
        QFETCH(QString, redirect);
        QFETCH(QString, state);
        QFETCH(QString, address);
        const QUrl built = AnafConnectionDatasource::buildAuthorizeUri(QUrl(endpoint), clientId,
                                                                       QUrl(redirect), state);
        // Comparing the fully encoded text pins both the parameter order and the exact encoding.
        QCOMPARE(built.toString(QUrl::FullyEncoded), address);
        // Read back, the parameters are the values given, in this order.
        const QUrlQuery query(built);
        const auto items = query.queryItems(QUrl::FullyDecoded);
        // Exactly five parameters; the two fixed values are already covered by the text comparison
        // above.
        QCOMPARE(items.size(), 5);
        const QStringList names{items[0].first, items[1].first, items[2].first, items[3].first,
                                items[4].first};
        QCOMPARE(names, (QStringList{u"client_id"_s, u"redirect_uri"_s, u"response_type"_s,
                                     u"token_content_type"_s, u"state"_s}));
        QCOMPARE(items[0].second, clientId);
        QCOMPARE(items[1].second, redirect);
        QCOMPARE(items[4].second, state);
    }

    // isDevelopment is never set here, yet it reads false, so it starts false. toString and toJson
    // carry the four fields with those exact labels and keys.
    void authorisationRequestRecord() {
        AnafAuthRequestModel request;
        request.id = u"r-1"_s;
        // requestTime is held as text and comes back unchanged, milliseconds included.
        request.requestTime = u"2025-03-07T10:15:00.123"_s;
        request.gymName = u"Gym A"_s;
        QCOMPARE(request.toString(), u"AnafAuthRequestModel(id: r-1, requestTime: "
                                     "2025-03-07T10:15:00.123, gymName: Gym A, isDevelopment: "
                                     "false)"_s);
        QCOMPARE(request.toJson(), (QJsonObject{{u"id"_s, u"r-1"_s},
                                                {u"requestTime"_s, u"2025-03-07T10:15:00.123"_s},
                                                {u"gymName"_s, u"Gym A"_s},
                                                {u"isDevelopment"_s, false}}));
        AnafAuthRequestModel other = request;
        QCOMPARE(other, request);
        // Equal records must hash alike, so the model can serve as a key in hashed containers.
        QCOMPARE(qHash(other), qHash(request));
        other.isDevelopment = true;
        // Changing only isDevelopment makes the records unequal, so equality takes that field into
        // account.
        QVERIFY(other != request);
    }
};

// Runs the tests under a QCoreApplication, since none of them needs a GUI.
QTEST_GUILESS_MAIN(TestInvoiceRules)
#include "tst_invoice_rules.moc"
