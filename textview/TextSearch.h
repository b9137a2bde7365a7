// Finds a text in a box's text a slice at a time, so that searching a hundred
// megabytes never holds the window: the caller gives each step a budget of
// characters and runs the next step from its event loop. The text may grow
// between steps, and its front may be replaced (the receive limit): the
// search keeps its place in what stays.
#pragma once

#include <QString>

namespace textview {

class TextSearch {
public:
    struct Query {
        QString needle;
        Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive;
        bool backward = false;
    };

    // Searches from position from (forward: a match beginning there or after;
    // backward: one ending before it), round past the end to the start.
    void start(const Query &query, qsizetype from);
    bool running() const { return m_running; }
    // Looks at about budget more characters; false once it is done.
    bool step(QStringView text, qsizetype budget);
    // Where the match begins, or -1 when the whole text was searched in vain.
    qsizetype found() const { return m_found; }
    // Whether it went round past the end (forward) or the start (backward).
    bool wrapped() const { return m_wrapped; }
    const Query &query() const { return m_query; }

    // The text's first removed characters were replaced by inserted others.
    void frontReplaced(qsizetype removed, qsizetype inserted);

private:
    // Looks at one stretch of at most about budget characters, up to the end (or the start).
    void slice(QStringView text, qsizetype budget);

    Query m_query;
    bool m_running = false;
    bool m_wrapped = false; // past the end (forward) or the start (backward)
    qsizetype m_start = 0; // where the search began
    qsizetype m_next = 0; // the next position to look at
    qsizetype m_found = -1;
};

} // namespace textview
