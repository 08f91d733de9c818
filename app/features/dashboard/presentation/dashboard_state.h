#pragma once

#include <QList>
#include <QObject>
#include <QQmlEngine>

/// The dashboard's state: the page shown, the pages made so far and the update installation.
class DashboardState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the service registry")
    Q_PROPERTY(int pageIndex READ pageIndex NOTIFY pageIndexChanged)
    // Announced after every page switch, also when nothing new was made.
    Q_PROPERTY(QList<int> pages READ pages NOTIFY pagesChanged)
    Q_PROPERTY(bool isInstallingUpdate READ isInstallingUpdate NOTIFY isInstallingUpdateChanged)

public:
    using QObject::QObject;

    [[nodiscard]] int pageIndex() const { return m_pageIndex; }
    [[nodiscard]] QList<int> pages() const { return m_pages; }
    [[nodiscard]] bool isInstallingUpdate() const { return m_isInstallingUpdate; }
    Q_INVOKABLE bool isPageMade(int index) const { return m_pages.contains(index); }

    void setPageIndex(int index) {
        if (m_pageIndex == index)
            return;
        m_pageIndex = index;
        Q_EMIT pageIndexChanged();
    }
    void addPage(int index) {
        if (!m_pages.contains(index))
            m_pages.append(index);
    }
    void announcePages() { Q_EMIT pagesChanged(); }
    void setIsInstallingUpdate(bool value) {
        if (m_isInstallingUpdate == value)
            return;
        m_isInstallingUpdate = value;
        Q_EMIT isInstallingUpdateChanged();
    }

Q_SIGNALS:
    void pageIndexChanged();
    void pagesChanged();
    void isInstallingUpdateChanged();

private:
    int m_pageIndex = 0;
    // The home page is made with the state.
    QList<int> m_pages{0};
    bool m_isInstallingUpdate = false;
};
