/*
 * Times the start from construction; each reached step prints to standard error when
 * WENLARK_TIMING is a nonzero integer, and painted reports only the first paint.
 */
#include "app/StartTiming.h"

#include <QtGlobal>
#include <cstdio>

namespace wenlark {

StartTiming::StartTiming() : m_enabled(qEnvironmentVariableIntValue("WENLARK_TIMING") != 0)
{
    if (m_enabled)
        m_clock.start();
}

void StartTiming::reached(const char* step)
{
    if (!m_enabled)
        return;
    const qint64 now = m_clock.nsecsElapsed();
    // The first step's gap equals its total, since m_lastNs starts at 0; a step at 12.5 ms after
    // one at 10 ms prints "12.50 ms (+2.50 ms)".
    std::fprintf(stderr, "wenlark start: %s at %.2f ms (+%.2f ms)\n", step, now / 1e6, (now - m_lastNs) / 1e6);
    m_lastNs = now;
}

void StartTiming::painted()
{
    if (m_painted)
        return;
    m_painted = true;
    reached("first paint");
}

} // namespace wenlark
