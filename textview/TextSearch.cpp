#include "textview/TextSearch.h"

#include <algorithm>

namespace textview {

void TextSearch::start(const Query &query, qsizetype from)
{
    m_query = query;
    m_running = !query.needle.isEmpty();
    m_wrapped = false;
    m_start = std::max<qsizetype>(0, from);
    m_next = m_start;
    m_found = -1;
}

// Forward, m_next is the first position a match may begin at; backward, the
// end that a match may not reach past.
bool TextSearch::step(QStringView text, qsizetype budget)
{
    budget = std::max<qsizetype>(budget, 2 * m_query.needle.size()); // every slice moves the search on
    m_start = std::min(m_start, text.size());
    m_next = std::min(m_next, text.size());
    // The part past the end (or before the start) is searched in the same step when the budget reaches it.
    for (qsizetype looked = 0; m_running && looked < budget;) {
        const qsizetype before = m_next;
        const bool wrapped = m_wrapped;
        slice(text, budget - looked);
        looked += std::max<qsizetype>(1, m_wrapped != wrapped ? 0 : std::abs(m_next - before));
    }
    return m_running;
}

void TextSearch::slice(QStringView text, qsizetype budget)
{
    const qsizetype length = m_query.needle.size();
    budget = std::max<qsizetype>(budget, 2 * length);
    if (!m_query.backward) {
        // Matches beginning in [start, end), then in [0, start) once wrapped.
        const qsizetype limit = m_wrapped ? m_start : text.size();
        const qsizetype to = std::min(limit, m_next + budget);
        const qsizetype window = std::min(text.size(), to + length - 1) - m_next;
        const qsizetype at =
            window >= length ? text.sliced(m_next, window).indexOf(m_query.needle, 0, m_query.sensitivity) : -1;
        if (at >= 0 && m_next + at < limit) {
            m_found = m_next + at;
            m_running = false;
        } else if (to >= limit) {
            if (m_wrapped) {
                m_running = false;
            } else {
                m_wrapped = true;
                m_next = 0;
            }
        } else {
            m_next = to;
        }
    } else {
        // First matches ending at or before start, then those beyond it once wrapped.
        const qsizetype floor = m_wrapped ? std::max<qsizetype>(0, m_start - length + 1) : 0;
        const qsizetype from = std::max(floor, m_next - budget);
        const qsizetype at = m_next - from >= length
            ? text.sliced(from, m_next - from).lastIndexOf(m_query.needle, -1, m_query.sensitivity)
            : -1;
        if (at >= 0) {
            m_found = from + at;
            m_running = false;
        } else if (from <= floor) {
            if (m_wrapped) {
                m_running = false;
            } else {
                m_wrapped = true;
                m_next = text.size();
            }
        } else {
            m_next = from + length - 1; // a match may straddle the slices
        }
    }
}

void TextSearch::frontReplaced(qsizetype removed, qsizetype inserted)
{
    const auto shift = [&](qsizetype &position) {
        position = position < removed ? inserted : position - removed + inserted;
    };
    shift(m_start);
    shift(m_next);
}

} // namespace textview
