#pragma once

namespace wenlark {

// What the window remembers of the keyboard and the pointer from one event
// to the next.
struct InputMemory {
    bool ctrlDown = false;    // Ctrl went down and has not come up
    bool barDragging = false; // a button went down on the band at the top and is held
    int lastMouseX = 0;       // where the pointer was at the last move
    int lastMouseY = 0;
    int hintStep = -2; // the key-hint counter, advanced each time the pointer is hidden; 999: no hints
};

} // namespace wenlark
