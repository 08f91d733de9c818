/*
 * Builds the engine project's file paths by appending fixed names to the base folder. `resolve`
 * turns a relative path into an absolute one under the program's own folder.
 */
#include "project_descriptor.h"

#include <QCoreApplication>
#include <QDir>

using namespace Qt::StringLiterals;

ProjectDescriptor::ProjectDescriptor(const QString &baseFolder)
    : assetsPath(baseFolder + u"/assets"_s)
    , icuDataPath(baseFolder + u"/icudtl.dat"_s)
    , applicationLibraryPath(baseFolder + u"/app.so"_s)
    , localServicesLibraryPath(baseFolder + u"/local_services"_s) {
}

// QDir::absoluteFilePath returns an already absolute `path` as it is.
QString ProjectDescriptor::resolve(const QString &path) {
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(path);
}
