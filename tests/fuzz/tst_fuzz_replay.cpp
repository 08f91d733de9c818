/*
 * Replays stored inputs of every fuzz target as data-driven Qt Test rows. replay_data turns each
 * file under a target's corpus and reproducers folders into one row. replay reads that file and
 * passes its bytes to the target's entry while a failure handler collects each broken-property
 * message; the row fails if any was collected. everyTargetHasSeeds requires a non-empty corpus per
 * target, because a missing or empty folder would just add no rows.
 */
#include <QtTest>

#include "fuzz_targets.h"

using namespace Qt::StringLiterals;
using tavrix::fuzz::targets;

/// Every seed and every reproducer of every fuzz target, through the same entry points the
/// libFuzzer programs call: no crash, no broken property.
class TestFuzzReplay : public QObject {
    Q_OBJECT

private:
    // Builds TAVRIX_FUZZ_DIR/kind/target, for instance <fuzz dir>/reproducers/<target name>.
    static QDir targetDir(const char *target, const QString &kind) {
        return QDir(QStringLiteral(TAVRIX_FUZZ_DIR) + u'/' + kind + u'/' +
                    QString::fromLatin1(target));
    }

private Q_SLOTS:
    void everyTargetHasSeeds() {
        for (const auto &target : targets) {
            const QDir seeds = targetDir(target.name, u"corpus"_s);
            QVERIFY2(!seeds.entryList(QDir::Files).isEmpty(),
                     qPrintable(u"no seeds in "_s + seeds.path()));
        }
    }

    void replay_data() {
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("file");
        for (int index = 0; index < int(std::size(targets)); ++index) {
            for (const QString &kind : {u"corpus"_s, u"reproducers"_s}) {
                const QDir dir = targetDir(targets[index].name, kind);
                // Name order keeps the rows stable between runs; the tag target/kind/file is
                // unique for each row.
                for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
                    const QString row =
                        QString::fromLatin1(targets[index].name) + u'/' + kind + u'/' + name;
                    QTest::newRow(qPrintable(row)) << index << dir.filePath(name);
                }
            }
        }
    }

    void replay() {
        QFETCH(int, target);
        QFETCH(QString, file);
        QFile input(file);
        QVERIFY2(input.open(QIODevice::ReadOnly), qPrintable(input.errorString()));
        const QByteArray bytes = input.readAll();
        QStringList broken;
        // The lambda holds broken by reference, so the handler is reset to empty right after the
        // entry returns, before broken leaves scope.
        tavrix::fuzz::setFailureHandler(
            [&broken](const QString &message) { broken.append(message); });
        targets[target].entry(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                              std::size_t(bytes.size()));
        tavrix::fuzz::setFailureHandler({});
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestFuzzReplay)
#include "tst_fuzz_replay.moc"
