// tavrix_local_services: the local stand-in for the hosted services as a program of its own.

#include "local_services.h"
#include "tavrix/platform/service_settings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

using namespace Qt::StringLiterals;
using tavrix::local_services::LocalServices;
using tavrix::local_services::LocalServicesOptions;
using tavrix::platform::ServiceSettings;
namespace settings = tavrix::platform::settings;

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"tavrix_local_services"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Loopback stand-in for Cloud Firestore, Firebase Authentication, the Tavrix backend "
        "and the remote configuration file, over one SQLite database."_s);
    parser.addHelpOption();
    // Defaults to "0", so without --port the system picks a free port; the port actually chosen is
    // printed once the services are ready.
    const QCommandLineOption port(u"port"_s, u"Port on 127.0.0.1 (0 picks a free one)."_s, u"N"_s,
                                  u"0"_s);
    const QCommandLineOption dataDir(u"data-dir"_s, u"Folder of the database and keys."_s,
                                     u"DIR"_s);
    const QCommandLineOption seed(u"seed"_s,
                                  u"Seed file applied to an empty database (default: the "
                                  "built-in demo gym)."_s,
                                  u"FILE"_s);
    const QCommandLineOption fragment(u"seed-fragment"_s,
                                      u"A further seed fragment applied after the seed (may be "
                                      "repeated)."_s,
                                      u"FILE"_s);
    const QCommandLineOption project(u"project"_s, u"Project id."_s, u"ID"_s, u"tavrix-local"_s);
    const QCommandLineOption tokenLifetime(u"token-lifetime"_s, u"ID token lifetime in seconds."_s,
                                           u"SECONDS"_s, u"3600"_s);
    const QCommandLineOption hashRounds(
        u"password-hash-rounds"_s,
        u"PBKDF2 rounds of the passwords stored from now on (default 600000; a test's throwaway "
        "data may take fewer)."_s,
        u"N"_s, u"600000"_s);
    parser.addOptions({port, dataDir, seed, fragment, project, tokenLifetime, hashRounds});
    // process() prints the help text or an error and exits the program on --help or an unknown
    // option, so the checks below only ever see known options.
    parser.process(app);

    QTextStream err(stderr);
    bool portOk = false;
    // Each number is parsed with its ok flag. Input that does not parse, a port above 65535 (the
    // quint16 range), or a lifetime or round count below 1 all lead to the usage line. Example:
    // --port 70000 parses but fails the range check, and the program exits with 2.
    const uint portNumber = parser.value(port).toUInt(&portOk);
    bool lifetimeOk = false;
    const qint64 lifetime = parser.value(tokenLifetime).toLongLong(&lifetimeOk);
    bool roundsOk = false;
    const int rounds = parser.value(hashRounds).toInt(&roundsOk);
    if (!parser.isSet(dataDir) || !portOk || portNumber > 65535 || !lifetimeOk || lifetime < 1 ||
        !roundsOk || rounds < 1) {
        // Exit status 2 marks bad arguments, while 1 below marks a failed start or seed.
        err << "usage: tavrix_local_services --data-dir DIR [--port N] [--seed FILE]\n";
        return 2;
    }

    LocalServicesOptions options;
    options.port = quint16(portNumber);
    options.dataDir = parser.value(dataDir);
    // An absent --seed gives an empty value, which selects the built-in seed.
    options.seedFile = parser.value(seed);
    options.seedFragments = parser.values(fragment);
    options.projectId = parser.value(project);
    options.idTokenLifetimeSeconds = lifetime;
    options.passwordHashIterations = rounds;
    // The access token of the remote configuration is a secret: it comes from the settings the
    // application reads too (environment, then the settings file), never from the command line
    // where other users could read it.
    options.remoteConfigToken = ServiceSettings::value(settings::kConfigFileToken);
    // The project id from the settings replaces the default only when it is non-empty.
    if (const QString project = ServiceSettings::value(settings::kConfigFileProject);
        !project.isEmpty())
        options.remoteConfigProjectId = project;

    LocalServices services(options);
    // The port is printed on ready, after the seed is in, and not when start binds, so a script
    // waiting for this line can send requests at once. The flush matters when stdout is a pipe.
    QObject::connect(&services, &LocalServices::ready, &app, [&services] {
        std::printf("listening on 127.0.0.1:%u\n", unsigned(services.port()));
        std::fflush(stdout);
    });
    QObject::connect(&services, &LocalServices::failed, &app, [&err](const QString &error) {
        err << "tavrix_local_services: " << error << '\n';
        err.flush();
        // A failed seed ends the event loop with status 1, which app.exec then returns.
        QCoreApplication::exit(1);
    });
    QString error;
    // Opening or binding failed before the event loop ran; the error is printed and the services
    // are destroyed on return.
    if (!services.start(&error)) {
        err << "tavrix_local_services: " << error << '\n';
        return 1;
    }
    // Runs until the process is ended; on return the destructor of the services stops the server
    // thread.
    return app.exec();
}
