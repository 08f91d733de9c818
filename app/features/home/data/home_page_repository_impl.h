#pragma once

#include "features/home/data/home_page_datasource.h"
#include "features/home/domain/home_page_repository.h"

class HomePageRepositoryImpl : public HomePageRepository {
public:
    explicit HomePageRepositoryImpl(HomePageDatasource &datasource)
        : m_datasource(datasource) {}

    QCoro::Task<Result<tavrix::platform::QuerySnapshot>>
    readTodayCheckIns(QString gymName) override {
        return m_datasource.readTodayCheckIns(std::move(gymName));
    }
    [[nodiscard]] std::unique_ptr<tavrix::platform::Subscription>
    watchTodayCheckIns(const QString &gymName, QueryListener listener) override {
        return m_datasource.watchTodayCheckIns(gymName, std::move(listener));
    }
    [[nodiscard]] std::unique_ptr<tavrix::platform::Subscription>
    watchGym(const QString &gymName, DocumentListener listener) override {
        return m_datasource.watchGym(gymName, std::move(listener));
    }
    [[nodiscard]] int
    loadActiveMembersData(const tavrix::platform::QuerySnapshot &snapshot) override {
        return m_datasource.loadActiveMembersData(snapshot);
    }

private:
    HomePageDatasource &m_datasource;
};
