/*
 * Implements HomePageRepository by forwarding each call to a borrowed HomePageDatasource. Only
 * addGymMemberWithEmail reshapes its result: it turns the datasource's envelope, which never
 * fails, into a Result.
 */
#pragma once

#include "features/home/data/home_page_datasource.h"
#include "features/home/domain/home_page_repository.h"

class HomePageRepositoryImpl : public HomePageRepository {
public:
    explicit HomePageRepositoryImpl(HomePageDatasource &datasource)
        : m_datasource(datasource) {}

    [[nodiscard]] QString todayKey() const override { return m_datasource.todayKey(); }
    QCoro::Task<Result<tavrix::platform::QuerySnapshot>> readCheckIns(QString gymName,
                                                                      QString dayKey) override {
        /* The strings are owned copies, so they are moved into the datasource's coroutine. */
        return m_datasource.readCheckIns(std::move(gymName), std::move(dayKey));
    }
    [[nodiscard]] std::unique_ptr<tavrix::platform::Subscription>
    watchCheckIns(const QString &gymName, const QString &dayKey, QueryListener listener) override {
        return m_datasource.watchCheckIns(gymName, dayKey, std::move(listener));
    }
    [[nodiscard]] int
    loadActiveMembersData(const tavrix::platform::QuerySnapshot &snapshot) override {
        return m_datasource.loadActiveMembersData(snapshot);
    }
    QCoro::Task<Result<BecomeMemberResponseModel>> addGymMemberWithEmail(QString gymCode,
                                                                         QString email) override {
        using namespace Qt::StringLiterals;
        /* envelopeResult turns the awaited envelope into a Result, using the operation name as a
           label. Under the repository's contract, a refused or failed request, or a reply without
           data, becomes an error. */
        co_return envelopeResult(
            co_await m_datasource.addGymMemberWithEmail(std::move(gymCode), std::move(email)),
            u"addGymMemberWithEmail"_s);
    }

private:
    /* The datasource must outlive this repository. */
    HomePageDatasource &m_datasource;
};
