/*
 * Adapts the member-actions datasource to the domain repository interface. Removal awaits the
 * datasource and hands its result to envelopeOutcome with the operation's name, which turns it
 * into the repository's Result. Contact-detail updates return the datasource's own task as it is,
 * without awaiting it here.
 */
#pragma once

#include "features/members/data/member_actions_datasource.h"
#include "features/members/domain/member_actions_repository.h"

class MemberActionsRepositoryImpl final : public MemberActionsRepository {
public:
    explicit MemberActionsRepositoryImpl(MemberActionsDatasource &datasource)
        : m_datasource(datasource) {}

    QCoro::Task<Result<>> deleteMemberRequest(QString gymName, QList<QJsonObject> locations,
                                              QString userId) override {
        using namespace Qt::StringLiterals;
        co_return envelopeOutcome(co_await m_datasource.deleteMemberRequest(
                                      std::move(gymName), std::move(locations), std::move(userId)),
                                  u"deleteMemberRequest"_s);
    }
    QCoro::Task<Result<void>> updateMemberContactDetails(QString children, QString partnerEmail,
                                                         QString userId) override {
        return m_datasource.updateMemberContactDetails(std::move(children), std::move(partnerEmail),
                                                       std::move(userId));
    }

private:
    /* Held by reference, so the datasource must outlive this repository. */
    MemberActionsDatasource &m_datasource;
};
