/*
 * Times one input at a time: inputArrived restarts the clock, operationDone records the split, and
 * painted prints total, operation and paint times, then clears the pending input so later paints
 * print nothing.
 */
#include "app/TurnTiming.h"

#include <QtGlobal>
#include <cstdio>

namespace wenlark {

TurnTiming::TurnTiming() : m_enabled(qEnvironmentVariableIntValue("WENLARK_TIMING") != 0) {}

void TurnTiming::inputArrived()
{
    if (!m_enabled)
        return;
    m_pending = true;
    // Cleared so an input whose operation never reports counts all its time as paint.
    m_operationNs = 0;
    m_clock.start();
}

void TurnTiming::operationDone()
{
    if (m_pending)
        m_operationNs = m_clock.nsecsElapsed();
}

void TurnTiming::painted()
{
    if (!m_pending)
        return;
    m_pending = false;
    const qint64 total = m_clock.nsecsElapsed();
    std::fprintf(stderr, "wenlark timing: input to paint %.2f ms (operation %.2f ms, paint %.2f ms)\n", total / 1e6,
                 m_operationNs / 1e6, (total - m_operationNs) / 1e6);
}

} // namespace wenlark
