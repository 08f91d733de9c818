#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

/// Receives what the desktop would open, instead of a browser or a mail program: while it
/// lives, it is the desktop's handler of the web, mail and file schemes.
class OpenedUrls : public QObject {
    Q_OBJECT

public:
    OpenedUrls();
    ~OpenedUrls() override;

    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl &url) { urls.append(url); }

private:
    const QStringList m_schemes{QStringLiteral("http"), QStringLiteral("https"),
                                QStringLiteral("mailto"), QStringLiteral("file")};
};
