#pragma once

#include <string>
#include <vector>

#include <QString>

/// The engine project: the files the engine runs and the arguments the application receives.
/// Paths are relative and resolved against the program's folder.
struct ProjectDescriptor {
    /// The project in `baseFolder` beside the program ("data" for the program itself).
    explicit ProjectDescriptor(const QString &baseFolder);

    QString assetsPath;
    QString icuDataPath;
    QString applicationLibraryPath;
    /// The local services' library (local_services_module.h), without its platform's suffix.
    QString localServicesLibraryPath;
    /// Empty: the application library's default entry point.
    std::string entrypoint;
    /// Handed to the application's entry point; UTF-8 texts, no program name.
    std::vector<std::string> entrypointArguments;

    /// `path` resolved against the program's folder.
    [[nodiscard]] static QString resolve(const QString &path);
};
