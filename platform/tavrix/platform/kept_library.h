#pragma once

#include <QLibrary>
#include <QString>

namespace tavrix::platform {

/// A function of a library loaded for the rest of the run, or why there is none.
template <typename Function>
struct KeptLibraryEntry {
    Function function = nullptr;
    QString error;
};

/// Loads the library at `path` and resolves `symbol` in it as a `Function`. The library is never
/// unloaded: what it registered with Qt or handed out stays valid until the process ends.
template <typename Function>
KeptLibraryEntry<Function> resolveInKeptLibrary(const QString &path, const char *symbol) {
    QLibrary library(path);
    library.setLoadHints(QLibrary::PreventUnloadHint);
    const auto function =
        library.load() ? reinterpret_cast<Function>(library.resolve(symbol)) : nullptr;
    if (function == nullptr)
        return {nullptr, library.errorString()};
    return {function, {}};
}

} // namespace tavrix::platform
