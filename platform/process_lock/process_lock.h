#pragma once

#include <QString>

/// A lock on a file that the operating system releases when its holder ends, however it ends (a
/// crash, a kill, a power cut), so a lock outlives no program. The file names its holder (process
/// id, program name, host name, one a line) for people and older versions to read; what it says
/// never decides anything: a lock file whose holder does not run is taken at once, whatever it
/// holds, and one whose holder runs is never taken.
class ProcessLock {
public:
    enum class Outcome {
        /// This object holds the lock now.
        Taken,
        /// A running program holds it (this one too, through another object).
        HeldByRunning,
        /// The file cannot be made or locked (errorString() says why).
        Failed,
    };

    explicit ProcessLock(QString path);
    ~ProcessLock();
    ProcessLock(const ProcessLock &) = delete;
    ProcessLock &operator=(const ProcessLock &) = delete;

    /// Never blocks. Takes the lock when no running program holds it; the folder must exist.
    Outcome tryLock();
    [[nodiscard]] bool isLocked() const;
    /// Removes the file while still holding it, then releases it: a later taker never finds a
    /// file of this holder's.
    void unlock();

    /// The process id written in the file: this program's own while it holds the lock, the
    /// holder's after HeldByRunning; 0 when unknown. For messages only.
    [[nodiscard]] qint64 holderPid() const;
    [[nodiscard]] QString errorString() const;
    [[nodiscard]] QString fileName() const;

private:
    QString m_path;
    // The operating system's handle of the open, locked file; -1 when not held.
    qintptr m_handle = -1;
    qint64 m_holderPid = 0;
    QString m_error;
};
