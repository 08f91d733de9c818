#pragma once

#include <functional>
#include <optional>
#include <type_traits>

#include <QByteArray>
#include <QList>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QString>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include "core/errors/result.h"

Q_DECLARE_LOGGING_CATEGORY(lcLocalBoxStore)

struct BoxEntry {
    QString key;
    QByteArray value;
};

/// The operations on the boxes inside one transaction of the store. Only the store makes one,
/// on its own thread; box names and keys are bound as data, never spliced into SQL or paths.
class BoxTransaction {
public:
    explicit BoxTransaction(QSqlDatabase database)
        : m_database(std::move(database)) {}

    /// Every entry of the box, in ascending order of key (compared code unit by code unit).
    [[nodiscard]] Result<QList<BoxEntry>> entries(const QString &box) const;
    /// Hands every value of the box to `visit`, in ascending order of key as SQLite orders it
    /// (by UTF-8 bytes), without the keys: for reading a large box whose values name themselves.
    [[nodiscard]] Result<void> forEachValue(const QString &box,
                                            const std::function<void(QByteArrayView)> &visit) const;
    /// How many entries the box holds.
    [[nodiscard]] Result<qsizetype> count(const QString &box) const;
    [[nodiscard]] Result<std::optional<QByteArray>> value(const QString &box,
                                                          const QString &key) const;
    [[nodiscard]] Result<void> put(const QString &box, const QList<BoxEntry> &entries) const;
    [[nodiscard]] Result<void> remove(const QString &box, const QString &key) const;
    /// Removes every entry of the box.
    [[nodiscard]] Result<void> clear(const QString &box) const;

private:
    QSqlDatabase m_database;
};

/// The local store of named boxes: one SQLite file with one table of (box, key, value). Each
/// operation runs, in one transaction, on the store's own thread, one after the other in the
/// order they were asked for, so the UI thread only waits for the result. A file that is damaged
/// or not a database is moved aside and the store starts empty; a file that cannot be opened for
/// another reason (a full disk) is kept, and each later operation tries to open it again.
class LocalBoxStore {
public:
    explicit LocalBoxStore(QString filePath);
    ~LocalBoxStore();
    LocalBoxStore(const LocalBoxStore &) = delete;
    LocalBoxStore &operator=(const LocalBoxStore &) = delete;

    /// The store's file, in a folder of its own inside the application-documents folder.
    [[nodiscard]] static QString defaultFilePath();
    [[nodiscard]] QString filePath() const { return m_filePath; }

    /// Opens (creating when needed) the file now rather than at the first operation.
    [[nodiscard]] QCoro::Task<Result<void>> open();

    /// Runs `work(BoxTransaction &)`, which returns a `Result`, in one transaction on the store's
    /// thread: committed when the result holds a value, rolled back otherwise. `work` must hold
    /// what it uses by value.
    template <typename Work>
    [[nodiscard]] auto run(Work work)
        -> QCoro::Task<std::invoke_result_t<Work &, const BoxTransaction &>> {
        using R = std::invoke_result_t<Work &, const BoxTransaction &>;
        // The lambda and the future are named: GCC 12 mishandles temporaries with captures inside
        // a co_await expression.
        auto inTransaction = [this, work = std::move(work)]() mutable {
            const auto opened = connection();
            if (!opened)
                return R(opened.error());
            QSqlDatabase database = opened.value();
            if (!database.transaction())
                return R(AppError::storage(QStringLiteral("cannot start a transaction")));
            R result = work(BoxTransaction(database));
            if (!finish(database, result.hasValue()))
                return R(AppError::storage(QStringLiteral("cannot commit a transaction")));
            return result;
        };
        QFuture<R> future = QtConcurrent::run(&m_worker, std::move(inTransaction));
        co_return co_await future;
    }

private:
    // Worker-thread side.
    [[nodiscard]] Result<QSqlDatabase> connection();
    /// `isDamaged` tells whether it failed because the file is damaged or no database.
    [[nodiscard]] Result<QSqlDatabase> openConnection(bool &isDamaged);
    /// Commits (or rolls back); false when a commit failed.
    [[nodiscard]] bool finish(QSqlDatabase database, bool commit);

    QString m_filePath;
    QString m_connectionName;
    // Only the worker thread touches the connection.
    std::optional<QSqlDatabase> m_database;
    QThreadPool m_worker;
};
