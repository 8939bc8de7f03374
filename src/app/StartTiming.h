#pragma once

#include <QElapsedTimer>

namespace wenlark {

// An opt-in log of the window's start: with WENLARK_TIMING=1 in the
// environment each step prints, on the terminal, the milliseconds since the
// window began to be built and since the step before. Its lines begin
// "wenlark start:", apart from the page turns' "wenlark timing:".
class StartTiming {
public:
    StartTiming();

    void reached(const char* step);
    // Reports the first paint of the window; later paints are the turns'.
    void painted();

private:
    bool m_enabled = false;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
    bool m_painted = false;
};

} // namespace wenlark
