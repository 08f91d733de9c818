#include "process_lock.h"

#include <utility>

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>

#include "process_lock_os.h"

namespace {

std::filesystem::path nativePath(const QString &path) {
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// The first line of a lock file: the holder's process id, 0 when there is none to read.
qint64 pidIn(const std::string &head) {
    const QByteArray text = QByteArray::fromStdString(head);
    bool ok = false;
    const qint64 pid = text.left(text.indexOf('\n')).trimmed().toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}

} // namespace

ProcessLock::ProcessLock(QString path)
    : m_path(std::move(path)) {
}

ProcessLock::~ProcessLock() {
    unlock();
}

ProcessLock::Outcome ProcessLock::tryLock() {
    if (isLocked())
        return Outcome::Taken;
    m_error.clear();
    const auto path = nativePath(m_path);
    std::intptr_t handle = -1;
    std::string error;
    switch (process_lock_os::take(path, handle, error)) {
    case process_lock_os::Take::Busy:
        m_holderPid = pidIn(process_lock_os::readHead(path));
        return Outcome::HeldByRunning;
    case process_lock_os::Take::Failed:
        m_error = QString::fromStdString(error);
        return Outcome::Failed;
    case process_lock_os::Take::Taken:
        break;
    }
    m_handle = static_cast<qintptr>(handle);
    m_holderPid = QCoreApplication::applicationPid();
    // The layout an older version's lock file had, so it reads this one sensibly too. Whether it
    // reaches the disk decides nothing: the lock is the operating system's.
    const QByteArray content = QByteArray::number(m_holderPid) + '\n' +
                               QCoreApplication::applicationName().toUtf8() + '\n' +
                               QSysInfo::machineHostName().toUtf8() + '\n';
    if (!process_lock_os::writeContent(handle, content.toStdString(), error))
        m_error = QString::fromStdString(error);
    return Outcome::Taken;
}

bool ProcessLock::isLocked() const {
    return m_handle != -1;
}

void ProcessLock::unlock() {
    if (!isLocked())
        return;
    process_lock_os::release(nativePath(m_path), static_cast<std::intptr_t>(m_handle));
    m_handle = -1;
    m_holderPid = 0;
}

qint64 ProcessLock::holderPid() const {
    return m_holderPid;
}

QString ProcessLock::errorString() const {
    return m_error;
}

QString ProcessLock::fileName() const {
    return m_path;
}
