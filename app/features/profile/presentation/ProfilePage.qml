import QtQuick

// Route "/profile": the administrator's profile (placeholder until the profile is built).
Rectangle {
    id: root

    objectName: "profilePage"
    color: "#121212"
}
