/*
 * Checks how the application's configuration is assembled. A decoder is fed comma-separated byte
 * codes made by the local encode helper, which XORs UTF-8 bytes with a key given in parts, and is
 * expected to undo it or hand malformed input back unchanged. Settings are read from an
 * environment variable first, then from an INI file in the user's configuration folder, then from
 * built-in defaults. The service addresses follow from whether a local services URL is set or a
 * project is named. Tests that read settings run inside a TemporaryHome and use a
 * ScopedEnvironment whose destructor unsets the variables they set.
 */
#include <QSettings>
#include <QTest>

#include "core/tavrix_configuration_params/tavrix_config_params.h"
#include "core/tavrix_configuration_params/tavrix_obfuscator.h"
#include "temporary_home.h"

using namespace Qt::StringLiterals;
namespace settings = tavrix::platform::settings;

namespace {

// The encoder the decoder undoes, as a developer would use it to write a setting.
QString encode(const QString &text, const QByteArray &key) {
    // Works on UTF-8 bytes, not characters, so a multi-byte character yields several codes; byte i
    // is XORed with key byte i modulo the key length, so the key repeats. For example, "aa" with
    // key "ta" gives 0x61^0x74 = 21 and 0x61^0x61 = 0, that is "21, 0". The key must not be empty,
    // since its size is the divisor.
    const QByteArray bytes = text.toUtf8();
    QStringList codes;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        codes.append(QString::number(static_cast<unsigned char>(bytes[i]) ^
                                     static_cast<unsigned char>(key[i % key.size()])));
    return codes.join(u", "_s);
}

// The variables a test sets, restored afterwards so the tests do not leak into each other.
class ScopedEnvironment {
public:
    ~ScopedEnvironment() {
        for (const auto &name : std::as_const(m_names))
            qunsetenv(name.constData());
    }
    void set(const char *name, const QString &value) {
        m_names.append(name);
        qputenv(name, value.toUtf8());
    }

private:
    // Names are kept as QByteArray copies, so the pointer passed to set need not outlive this
    // object.
    QList<QByteArray> m_names;
};

} // namespace

class TestTavrixConfigParams : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        // The machine running the tests may name a project; these tests decide it themselves.
        qunsetenv(settings::kProjectId.environment);
        qunsetenv(settings::kLocalServicesUrl.environment);
    }

    // Every malformed row expects its input back unchanged rather than an empty or partial string.
    void decodes_data() {
        QTest::addColumn<QString>("encoded");
        QTest::addColumn<QStringList>("keyParts");
        QTest::addColumn<QString>("expected");

        const QByteArray key = "tavrix";
        // The three parts are expected to act as the single key "tavrix", which repeats over the
        // longer text.
        QTest::newRow("round trip, key repeats")
            << encode(u"AIzaSyD-local-123"_s, key) << QStringList{u"ta"_s, u"vr"_s, u"ix"_s}
            << u"AIzaSyD-local-123"_s;
        // Non-ASCII letters become more codes than characters and must come back through UTF-8.
        QTest::newRow("multi-byte text")
            << encode(u"sălii până"_s, key) << QStringList{u"tavrix"_s} << u"sălii până"_s;
        // Blanks around each code are accepted: parts "t" and "a" act as key "ta", and 21 XOR 't'
        // (0x74) is 0x61 while 0 XOR 'a' is 0x61, giving "aa".
        QTest::newRow("blanks around codes")
            << u" 21 ,  0 "_s << QStringList{u"t"_s, u"a"_s} << u"aa"_s;
        QTest::newRow("empty value") << QString() << QStringList{u"k"_s} << QString();
        // A trailing comma leaves an empty last code, "x" is no number, and no key parts or only
        // empty ones leave nothing to XOR with; each case returns the input as it is.
        QTest::newRow("trailing comma") << u"21,0,"_s << QStringList{u"ta"_s} << u"21,0,"_s;
        QTest::newRow("not a number") << u"21,x"_s << QStringList{u"ta"_s} << u"21,x"_s;
        QTest::newRow("no key parts") << u"21,0"_s << QStringList{} << u"21,0"_s;
        QTest::newRow("all key parts empty")
            << u"21,0"_s << QStringList{QString(), QString()} << u"21,0"_s;
        // 0xC3 alone opens a two-byte sequence that never closes.
        QTest::newRow("not UTF-8")
            << QString::number(0xC3 ^ 't') << QStringList{u"t"_s} << QString::number(0xC3 ^ 't');
        // 300 does not fit in a byte, so it is refused like any other malformed code.
        QTest::newRow("code beyond a byte") << u"300"_s << QStringList{u"t"_s} << u"300"_s;
    }

    void decodes() {
        QFETCH(QString, encoded);
        QFETCH(QStringList, keyParts);
        QFETCH(QString, expected);
        // Each row goes through the shared instance, so all rows use the same decoder object.
        QCOMPARE(TavrixObfuscator::instance().decodeWithTavrix(encoded, keyParts), expected);
    }

    void settingsComeFromEnvironmentThenFileThenDefaults() {
        TemporaryHome home;
        ScopedEnvironment environment;

        // Nothing given: the local services' defaults, which need no secret.
        const TavrixConfigParams defaults = TavrixConfigParams::production();
        QCOMPARE(defaults.projectId, u"demo-tavrix"_s);
        QVERIFY(!defaults.apiKey.isEmpty());

        // The settings file in the user's configuration folder.
        const QString path = tavrix::platform::ServiceSettings::settingsFilePath();
        // Checked before writing, so the test can only touch the settings file inside the
        // temporary home.
        QVERIFY(path.startsWith(home.path()));
        {
            // The braces scope the QSettings object, so it is destroyed, and its values written to
            // the file, before production() reads them.
            QSettings file(path, QSettings::IniFormat);
            file.setValue(u"firebase/apiKey"_s, u"from-file"_s);
            // An encoded value is stored as the codes under an Encoded key next to its decoding
            // key; production() is expected to return the decoded text.
            file.setValue(u"anaf/clientIdEncoded"_s, encode(u"anaf-client"_s, "k3y"));
            file.setValue(u"anaf/clientIdKey"_s, u"k3y"_s);
        }
        // production() is called afresh each time and picks up the file written after the first
        // call.
        QCOMPARE(TavrixConfigParams::production().apiKey, u"from-file"_s);
        QCOMPARE(TavrixConfigParams::production().anafClientId, u"anaf-client"_s);

        // The environment wins over the file, plainly or encoded.
        environment.set("TAVRIX_FIREBASE_API_KEY", u"from-environment"_s);
        // The environment uses the same pairing: the _ENCODED variable holds the codes and the
        // _KEY variable the key.
        environment.set("TAVRIX_CONFIG_FILE_TOKEN_ENCODED", encode(u"glpat-secret"_s, "xy"));
        environment.set("TAVRIX_CONFIG_FILE_TOKEN_KEY", u"xy"_s);
        const TavrixConfigParams params = TavrixConfigParams::production();
        QCOMPARE(params.apiKey, u"from-environment"_s);
        QCOMPARE(params.configFileAccessToken, u"glpat-secret"_s);
        // hostedAppOptions carries the same winning API key into the options handed to the hosted
        // services.
        QCOMPARE(params.hostedAppOptions().apiKey, u"from-environment"_s);
    }

    // A local services URL is expected to feed each client: the document database uses its root
    // without the trailing slash, the two authentication endpoints add the service host names as
    // path segments, the backend adds "/backend", and the configuration file path names project 1.
    void localServicesAddressReachesEveryClient() {
        TemporaryHome home;
        ScopedEnvironment environment;
        environment.set("TAVRIX_LOCAL_SERVICES_URL", u"http://127.0.0.1:4321/"_s);

        const TavrixServiceAddresses addresses = TavrixServiceAddresses::current();
        QVERIFY(addresses.usesLocalServices);
        QCOMPARE(addresses.hostedEndpoints.firestore, QUrl(u"http://127.0.0.1:4321"_s));
        QCOMPARE(addresses.hostedEndpoints.identityToolkit,
                 QUrl(u"http://127.0.0.1:4321/identitytoolkit.googleapis.com"_s));
        QCOMPARE(addresses.hostedEndpoints.secureToken,
                 QUrl(u"http://127.0.0.1:4321/securetoken.googleapis.com"_s));
        QCOMPARE(addresses.backendBaseUrl, QUrl(u"http://127.0.0.1:4321/backend"_s));
        QCOMPARE(addresses.configFileUrl,
                 QUrl(u"http://127.0.0.1:4321/api/v4/projects/1/repository/files/"
                      "desktop-app-config-prod.json/raw"_s));
    }

    // Naming a project switches to the hosted endpoints, and a backend URL variable replaces the
    // backend address.
    void namedProjectUsesHostedServicesAndNoLocalDefaults() {
        TemporaryHome home;
        ScopedEnvironment environment;
        environment.set("TAVRIX_FIREBASE_PROJECT_ID", u"gym-prod"_s);
        environment.set("TAVRIX_BACKEND_URL", u"https://functions.example.test"_s);

        const TavrixServiceAddresses addresses = TavrixServiceAddresses::current();
        QVERIFY(!addresses.usesLocalServices);
        QCOMPARE(addresses.hostedEndpoints.firestore, QUrl(u"https://firestore.googleapis.com"_s));
        QCOMPARE(addresses.backendBaseUrl, QUrl(u"https://functions.example.test"_s));
        // No configuration host given: the request fails and the defaults apply.
        QVERIFY(addresses.configFileUrl.isEmpty());

        const TavrixConfigParams params = TavrixConfigParams::production();
        QCOMPARE(params.projectId, u"gym-prod"_s);
        // With a named project no local default API key is filled in, unlike the local services
        // case above.
        QVERIFY(params.apiKey.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTavrixConfigParams)
#include "tst_tavrix_config_params.moc"
