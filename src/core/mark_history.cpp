#include "core/mark_history.h"

#include <utility>

namespace pdb {

void MarkHistory::apply(MarkModel& marks, const TextChange& change, int step) {
    m_undone.clear();
    m_done.push_back({step, change, marks.apply(change)});
}

void MarkHistory::record(int step, std::function<void(MarkModel&)> undo, std::function<void(MarkModel&)> redo) {
    m_undone.clear();
    m_done.push_back({step, {}, {}, std::move(undo), std::move(redo)});
}

void MarkHistory::undoTo(MarkModel& marks, int step) {
    while (!m_done.empty() && m_done.back().step > step) {
        Entry entry = std::move(m_done.back());
        m_done.pop_back();
        if (entry.undoCommand)
            entry.undoCommand(marks);
        else
            marks.revert(entry.change, entry.undo);
        m_undone.push_back(std::move(entry));
    }
}

void MarkHistory::redoTo(MarkModel& marks, int step) {
    while (!m_undone.empty() && m_undone.back().step <= step) {
        Entry entry = std::move(m_undone.back());
        m_undone.pop_back();
        if (entry.redoCommand)
            entry.redoCommand(marks);
        else
            entry.undo = marks.apply(entry.change);
        m_done.push_back(std::move(entry));
    }
}

void MarkHistory::stepTo(MarkModel& marks, int step) {
    undoTo(marks, step);
    redoTo(marks, step);
}

void MarkHistory::clear() {
    m_done.clear();
    m_undone.clear();
}

}  // namespace pdb
