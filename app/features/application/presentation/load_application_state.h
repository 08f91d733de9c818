/*
 * Keeps the state of application loading for QML pages to bind to: the running package's version,
 * the remote configuration file, the administrator and the isWindowsUpdate flag. Each part is
 * written through its setter, and each setter announces its own change signal. version and
 * buildNumber share packageInfoChanged, and downloadUpdateUrl and targetedVersion share
 * configFileChanged. Every optional starts empty, and while it is empty the matching string
 * getters give an empty QString, so a binding never reads a missing value.
 */
#pragma once

#include <optional>

#include <QObject>
#include <QQmlEngine>

#include "core/common_models/admin_model.h"
#include "features/application/domain/config_file_model.h"

/// The running program's version and build number.
struct PackageInfo {
    QString version;
    QString buildNumber;
    bool operator==(const PackageInfo &) const = default;
    /// From "1.9.1+13".
    [[nodiscard]] static PackageInfo fromVersionText(const QString &text);
};

/// What the loading page, the dashboard and the profile read of the loading controller.
class LoadApplicationState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the service registration")
    /// Announced on every assignment: the page switches away from the splash on the last one.
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isWindowsUpdate READ isWindowsUpdate NOTIFY isWindowsUpdateChanged)
    Q_PROPERTY(QString version READ version NOTIFY packageInfoChanged)
    Q_PROPERTY(QString buildNumber READ buildNumber NOTIFY packageInfoChanged)
    Q_PROPERTY(QString downloadUpdateUrl READ downloadUpdateUrl NOTIFY configFileChanged)
    Q_PROPERTY(QString targetedVersion READ targetedVersion NOTIFY configFileChanged)

public:
    explicit LoadApplicationState(QObject *parent = nullptr)
        : QObject(parent) {}

    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] bool isWindowsUpdate() const { return m_isWindowsUpdate; }
    [[nodiscard]] const std::optional<PackageInfo> &packageInfo() const { return m_packageInfo; }
    [[nodiscard]] const std::optional<ConfigFileModel> &configFile() const { return m_configFile; }
    [[nodiscard]] const std::optional<AdminModel> &admin() const { return m_admin; }
    // Gives "" until setPackageInfo stores a value, so a page bound to version shows nothing
    // rather than failing before loading has finished.
    [[nodiscard]] QString version() const {
        return m_packageInfo ? m_packageInfo->version : QString();
    }
    [[nodiscard]] QString buildNumber() const {
        return m_packageInfo ? m_packageInfo->buildNumber : QString();
    }
    [[nodiscard]] QString downloadUpdateUrl() const {
        return m_configFile ? m_configFile->downloadUpdateUrl : QString();
    }
    [[nodiscard]] QString targetedVersion() const {
        return m_configFile ? m_configFile->targetedVersion : QString();
    }

    void setIsLoading(bool value) {
        m_isLoading = value;
        Q_EMIT isLoadingChanged();
    }
    // std::exchange stores the new value and returns the old one in a single step, so setting
    // false twice emits nothing the second time.
    void setIsWindowsUpdate(bool value) {
        if (std::exchange(m_isWindowsUpdate, value) != value)
            Q_EMIT isWindowsUpdateChanged();
    }
    void setPackageInfo(std::optional<PackageInfo> value) {
        m_packageInfo = std::move(value);
        Q_EMIT packageInfoChanged();
    }
    void setConfigFile(std::optional<ConfigFileModel> value) {
        m_configFile = std::move(value);
        Q_EMIT configFileChanged();
    }
    // admin is not exposed as a QML property; C++ callers read it through admin() and can listen
    // to adminChanged.
    void setAdmin(std::optional<AdminModel> value) {
        m_admin = std::move(value);
        Q_EMIT adminChanged();
    }

Q_SIGNALS:
    void isLoadingChanged();
    void isWindowsUpdateChanged();
    void packageInfoChanged();
    void configFileChanged();
    void adminChanged();

private:
    // Starts true, so the splash is shown before anything has been set.
    bool m_isLoading = true;
    bool m_isWindowsUpdate = false;
    std::optional<PackageInfo> m_packageInfo;
    std::optional<ConfigFileModel> m_configFile;
    std::optional<AdminModel> m_admin;
};
