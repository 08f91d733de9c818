#pragma once

#include <functional>
#include <memory>

#include <QString>

#include "core/common_models/gym_full_model.h"
#include "core/logger/logger_mixin.h"

namespace tavrix::platform {
class DocumentDatabase;
class Subscription;
} // namespace tavrix::platform

/// Follows a gym's document ("gyms/<gym>") through the document database.
class GymDocumentDatasource : public LoggerMixin {
public:
    /// Is given each readable snapshot of the document.
    using GymListener = std::function<void(GymFullModel)>;

    /// `database` may be null (no plug-in registered): nothing is followed then.
    explicit GymDocumentDatasource(tavrix::platform::DocumentDatabase *database);

    /// Follows the document of `gymName` until the handle is destroyed. A snapshot of a missing
    /// or unreadable document, or a stream error, is logged and reaches no listener. Null when
    /// nothing can be followed (no database, or a name that is no document of "gyms").
    [[nodiscard]] std::unique_ptr<tavrix::platform::Subscription> watchGym(const QString &gymName,
                                                                           GymListener listener);

private:
    tavrix::platform::DocumentDatabase *m_database;
};
