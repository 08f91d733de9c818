/*
 * Tests the image cache: the pure helpers imageCacheEvictions and imageCacheFileName are checked
 * against tables, and TavrixImageCacheManager is run against a local TinyHttpServer inside a
 * QTemporaryDir. The manager takes a cache directory, an information file and optionally a limit
 * pair. request() answers with ready(key, stored path) or with failed. A second manager built on
 * the same information file reuses pictures the first one downloaded. The eviction rows use a
 * fixed "now", while the manager tests use the real current time.
 */
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include "core/design_system/images/image_cache_policy.h"
#include "core/design_system/images/tavrix_image_cache_manager.h"
#include "tiny_http_server.h"

using namespace Qt::StringLiterals;

// Registers the entry list as a metatype so that QTest::addColumn and QFETCH can carry it as a
// column.
Q_DECLARE_METATYPE(QList<ImageCacheEntry>)

namespace {
// Fixed UTC reference time. Every eviction row dates its entries relative to it and passes it as
// the current time, so results do not depend on the clock.
const QDateTime now = QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);

// Encodes a 4×4 red image as PNG in memory. The server then has a real picture body, whose decoded
// size the download test checks on the stored file.
QByteArray pngBytes() {
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Builds count entries whose keys and file names end in their index, dated one more minute back
// for each step, for the count-limit rows.
QList<ImageCacheEntry> manyEntries(int count) {
    QList<ImageCacheEntry> entries;
    for (int i = 0; i < count; ++i)
        entries.append({u"http://img/%1"_s.arg(i), u"f%1"_s.arg(i), now.addSecs(-60 * (i + 1))});
    return entries;
}
} // namespace

class TestImageCache : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rows cover two rules. An entry goes once it is more than 30 days old (29 days stays, 30
    // days and one second goes) or when it has no date. Beyond 500 entries the surplus goes, least
    // recently used first.
    void evictions_data() {
        QTest::addColumn<QList<ImageCacheEntry>>("entries");
        QTest::addColumn<QStringList>("expected");
        const qint64 day = 24 * 60 * 60;
        QTest::newRow("fresh entries stay")
            << QList<ImageCacheEntry>{{u"a"_s, u"fa"_s, now.addSecs(-29 * day)}} << QStringList{};
        QTest::newRow("unused for 30 days and a second goes")
            << QList<ImageCacheEntry>{{u"a"_s, u"fa"_s, now.addSecs(-30 * day - 1)},
                                      {u"b"_s, u"fb"_s, now}}
            << QStringList{u"a"_s};
        QTest::newRow("no date goes")
            << QList<ImageCacheEntry>{{u"a"_s, u"fa"_s, QDateTime()}} << QStringList{u"a"_s};
        // Entry i was last used i + 1 minutes ago: the oldest is the last.
        QTest::newRow("500 stay") << manyEntries(500) << QStringList{};
        // One over the limit: only the entry last used 501 minutes ago is removed.
        QTest::newRow("501: the least recently used goes")
            << manyEntries(501) << QStringList{u"http://img/500"_s};
        // Three over the limit. The expected list runs from oldest to newest, so the comparison
        // also fixes the order of the result.
        QTest::newRow("503: the three oldest go")
            << manyEntries(503)
            << QStringList{u"http://img/502"_s, u"http://img/501"_s, u"http://img/500"_s};
    }
    void evictions() {
        QFETCH(QList<ImageCacheEntry>, entries);
        QFETCH(QStringList, expected);
        QCOMPARE(imageCacheEvictions(entries, now), expected);
    }

    // The name is 64 characters plus ".png" (hence 64 + 4), with no slash or ".." taken from the
    // address. It is the same for the same address and differs for another one. The extension is
    // cleaned too: "../sv g" yields "svg" after the first dot.
    void fileNamesAreHashesNeverTheAddress() {
        const QString name = imageCacheFileName(u"http://x/../../etc/passwd?a=b"_s, u"png"_s);
        QVERIFY(!name.contains(u'/'));
        QVERIFY(!name.contains(u".."_s));
        QCOMPARE(name.size(), 64 + 4);
        QVERIFY(name.endsWith(u".png"_s));
        QCOMPARE(name, imageCacheFileName(u"http://x/../../etc/passwd?a=b"_s, u"png"_s));
        QVERIFY(name != imageCacheFileName(u"http://x/other"_s, u"png"_s));
        QCOMPARE(imageCacheFileName(u"k"_s, u"../sv g"_s).section(u'.', 1), u"svg"_s);
    }

    // The first request downloads over HTTP and emits ready asynchronously. It carries the keyOf
    // key and a path inside the cache directory that omits the picture's name.
    void downloadsOnceThenServesFromDisk() {
        QTemporaryDir dir;
        TinyHttpServer server;
        server.setReply(200, pngBytes(), "image/png");
        const QString informationFile = dir.filePath(u"support/tavrixImages.json"_s);
        const QUrl address = server.url().resolved(QUrl(u"/photos/anna.png?token=1"_s));
        const QString key = TavrixImageCacheManager::keyOf(address);
        QString stored;
        {
            // Scoped so that this manager is gone before the second one is built. The second can
            // then learn of the file only through the information file.
            TavrixImageCacheManager cache(dir.filePath(u"tavrixImageCache"_s), informationFile);
            QSignalSpy ready(&cache, &TavrixImageCacheManager::ready);
            cache.request(address);
            QVERIFY(ready.wait(5000));
            QCOMPARE(ready.first().at(0).toString(), key);
            stored = ready.first().at(1).toString();
            QCOMPARE(QFileInfo(stored).absolutePath(),
                     QFileInfo(dir.filePath(u"tavrixImageCache"_s)).absoluteFilePath());
            QVERIFY(!QFileInfo(stored).fileName().contains(u"anna"_s));
            QVERIFY(QImage(stored).size() == QSize(4, 4));

            cache.request(address);
            // Counted without waiting, so a request for a stored key must emit ready
            // synchronously, and the server still sees one request.
            QCOMPARE(ready.count(), 2); // at once, from the disk
            QCOMPARE(server.requests().size(), 1);
        }
        // A later run finds the picture through the information file, without the network.
        TavrixImageCacheManager again(dir.filePath(u"tavrixImageCache"_s), informationFile);
        QSignalSpy ready(&again, &TavrixImageCacheManager::ready);
        again.request(address);
        // Checked right after request() returns, which shows that the reloaded entry is answered
        // synchronously.
        QCOMPARE(ready.count(), 1);
        QCOMPARE(ready.first().at(1).toString(), stored);
        QCOMPARE(server.requests().size(), 1);
    }

    // Every row must end in failed, with nothing counted or written to disk. The rows are a body
    // that is not an image, a valid PNG behind a 404 status, and an empty body.
    void aReplyThatIsNotAPictureIsNotStored_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("html page") << 200 << QByteArray("<html>no</html>");
        QTest::newRow("not found") << 404 << pngBytes();
        QTest::newRow("empty") << 200 << QByteArray();
    }
    void aReplyThatIsNotAPictureIsNotStored() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QTemporaryDir dir;
        TinyHttpServer server;
        server.setReply(status, body, "text/html");
        TavrixImageCacheManager cache(dir.filePath(u"c"_s), dir.filePath(u"i.json"_s));
        QSignalSpy failed(&cache, &TavrixImageCacheManager::failed);
        cache.request(server.url().resolved(QUrl(u"/x.png"_s)));
        QVERIFY(failed.wait(5000));
        QCOMPARE(cache.count(), 0);
        QVERIFY(QDir(dir.filePath(u"c"_s)).isEmpty());
    }

    // These addresses fail synchronously: failed is counted with no wait, and no server exists to
    // receive a request.
    void emptyOrForeignAddressesFailWithoutARequest_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("empty") << u""_s;
        QTest::newRow("file") << u"file:///etc/passwd"_s;
        QTest::newRow("no host") << u"http://"_s;
    }
    void emptyOrForeignAddressesFailWithoutARequest() {
        QFETCH(QString, address);
        QTemporaryDir dir;
        TavrixImageCacheManager cache(dir.filePath(u"c"_s), dir.filePath(u"i.json"_s));
        QSignalSpy failed(&cache, &TavrixImageCacheManager::failed);
        cache.request(QUrl(address));
        QCOMPARE(failed.count(), 1);
        QCOMPARE(cache.count(), 0);
    }

    // The limit pair {30 days in seconds, 2} caps the cache at two entries. Each pass waits for
    // its download, then backdates that entry to 10, 9 and then 8 seconds ago. When the third
    // picture is stored, the first is therefore the least recently used.
    void cleanUpRemovesStalePicturesFromDisk() {
        QTemporaryDir dir;
        TinyHttpServer server;
        server.setReply(200, pngBytes(), "image/png");
        const QString informationFile = dir.filePath(u"i.json"_s);
        TavrixImageCacheManager cache(dir.filePath(u"c"_s), informationFile, {30LL * 86400, 2});
        QSignalSpy ready(&cache, &TavrixImageCacheManager::ready);
        QStringList keys;
        for (int i = 0; i < 3; ++i) {
            const QUrl address = server.url().resolved(QUrl(u"/p%1.png"_s.arg(i)));
            keys.append(TavrixImageCacheManager::keyOf(address));
            cache.request(address);
            QTRY_COMPARE(ready.count(), i + 1);
            cache.setLastUsed(keys.last(), QDateTime::currentDateTimeUtc().addSecs(-10 + i));
        }
        // With room for two, storing the third removed the least recently used, the first.
        QCOMPARE(cache.count(), 2);
        QVERIFY(cache.localFile(keys[0]).isEmpty());
        QCOMPARE(QDir(dir.filePath(u"c"_s)).entryList(QDir::Files).size(), 2);

        const QString second = cache.localFile(keys[1]);
        // Backdating past 31 days lets cleanUp apply the age rule, which removes the second entry
        // and its file. flush then writes the information file.
        cache.setLastUsed(keys[1], QDateTime::currentDateTimeUtc().addDays(-31));
        cache.cleanUp();
        QCOMPARE(cache.count(), 1);
        QVERIFY(!QFile::exists(second));
        cache.flush();
        QVERIFY(QFile::exists(informationFile));
    }
};

QTEST_MAIN(TestImageCache)
#include "tst_image_cache.moc"
