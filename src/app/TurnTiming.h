#pragma once

#include <QElapsedTimer>

namespace wenlark {

// An opt-in log of how long a key or wheel notch takes to reach the screen:
// with WENLARK_TIMING=1 in the environment each one that led to a paint
// prints, on the terminal, the time from the event to the end of the
// operation and to the end of the paint.
class TurnTiming {
public:
    TurnTiming();

    bool enabled() const { return m_enabled; }
    void inputArrived();
    void operationDone();
    void painted();

private:
    bool m_enabled = false;
    bool m_pending = false;
    QElapsedTimer m_clock;
    qint64 m_operationNs = 0;
};

} // namespace wenlark
