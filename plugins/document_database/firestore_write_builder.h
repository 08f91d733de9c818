#pragma once

#include <optional>

#include <QJsonObject>

#include "firestore_value_codec.h"

namespace tavrix::plugins::firestore {

/// What the stored document must look like for a write to apply.
struct Precondition {
    std::optional<bool> exists;
    std::optional<platform::Timestamp> updateTime;
    [[nodiscard]] bool isSet() const { return exists || updateTime; }
    bool operator==(const Precondition &) const = default;
};

/// One change of one document, as the application asks for it.
struct WriteSpec {
    enum class Kind {
        Set,    ///< replace the document (create it when missing)
        Merge,  ///< set only the fields named, recursively into maps
        Update, ///< keys are field paths; the document must exist
        Delete,
        Verify, ///< change nothing; only the precondition is checked (a transaction's reads)
    };
    Kind kind = Kind::Set;
    QString path;
    platform::DocumentData data;
    Precondition precondition;
};

/// The commit `Write` for a change: `update` with its mask and transforms (server timestamps,
/// increments), `delete`, `verify`, or a lone `transform` when a merge or update names only
/// markers. Fails
/// with "invalid-argument" for a bad path, a bad field path or a marker where none may stand.
[[nodiscard]] platform::Outcome<QJsonObject> buildWrite(const WriteSpec &spec,
                                                        const ResourceNames &names);

} // namespace tavrix::plugins::firestore
