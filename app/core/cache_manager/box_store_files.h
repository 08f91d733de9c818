#pragma once

#include <QString>

/// The files of a local box store beside its database: the SQLite journals that belong to it.

/// Where earlier versions kept the member cache's store: in the application-documents folder
/// itself, where `LocalBoxStore::defaultFilePath` now has a folder of its own.
[[nodiscard]] QString earlierBoxStorePath();
/// Moves a store's file to `to` with its journal files (-wal, -shm, -journal), the journals
/// first: a file never arrives without the writes its journal still holds. False, with
/// everything where it was, when the file cannot be moved.
bool moveBoxStore(const QString &from, const QString &to);
/// Makes a store's file and its journal files readable and writable by this user alone.
void narrowBoxStorePermissions(const QString &path);
