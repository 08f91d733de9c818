import QtQuick

// Read by the engine as soon as it is made, and never shown: every root view imports Qt Quick,
// and reading that import on the engine's loader thread meanwhile spares the root view the wait.
QtObject {
}
