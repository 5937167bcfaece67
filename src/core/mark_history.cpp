/*
 * Keeps, beside an editor's undo steps, what the marks need to be reverted and applied again,
 * along with a record of the edits made since the save. Every new edit goes through done(), which
 * drops the redo entries and adds the edit to the record. undoTo() and redoTo() move entries
 * between m_done and m_undone, revert or reapply them, and update the record through recordBack()
 * and recordForward(). The record merges runs of typing, turns a cut followed by its paste into
 * one move, and lets an undo or redo cancel the edit it mirrors instead of adding another.
 */
#include "core/mark_history.h"

#include <optional>
#include <utility>

namespace pdb {

namespace {

// Only a change at a single position can be merged as typing or taken off a typing run; a change
// with several occurrences is kept as it is.
const TextChange* asSingleEdit(const TextEdit& edit) {
    const auto* change = std::get_if<TextChange>(&edit);
    return change && change->positions.size() == 1 ? change : nullptr;
}

// A change of no character moves no position: the record passes over it.
bool changesNothing(const TextEdit& edit) {
    if (const auto* carried = std::get_if<TargetsCarried>(&edit)) return carried->from == carried->to;
    const auto* change = std::get_if<TextChange>(&edit);
    return change && (change->positions.empty() || (change->removed == 0 && change->added == 0));
}

TextEdit inverse(const TextEdit& edit) {
    return std::visit([](const auto& e) { return TextEdit(e.inverse()); }, edit);
}

}  // namespace

void MarkHistory::apply(MarkModel& marks, const TextChange& change, int step) {
    done({step, Kind::Change, change, {}, marks.apply(change), {}, {}, {}, {}});
}

void MarkHistory::applyMove(MarkModel& marks, const TextMove& move, int step) {
    done({step, Kind::Move, {}, move, {}, marks.applyMove(move), {}, {}, {}});
}

void MarkHistory::applyPutDown(MarkModel& marks, int32_t at, MarkModel::Carried carried, int step) {
    const int32_t from = carried.from, length = carried.length;
    done({step, Kind::PutDown, TextChange::edit(at, 0, length), {from, length, at}, {},
          marks.applyPutDown(at, std::move(carried)), {}, {}, {}});
}

void MarkHistory::done(Entry entry) {
    m_undone.clear();
    recordForward(entry, false);
    m_done.push_back(std::move(entry));
}

void MarkHistory::applyAgain(MarkModel& marks, Entry& entry) {
    switch (entry.kind) {
    case Kind::Change:
        entry.undo = marks.apply(entry.change);
        break;
    case Kind::Move:
        entry.moveUndo = marks.applyMove(entry.move);
        break;
    case Kind::PutDown:
        // The carried marks kept by the last apply are handed back to the model, which returns a
        // new MoveUndo that holds them again for the next revert.
        entry.moveUndo = marks.applyPutDown(entry.move.to, std::move(entry.moveUndo.carried));
        break;
    case Kind::Command:
        entry.redoCommand(marks);
        break;
    }
}

void MarkHistory::revert(MarkModel& marks, const Entry& entry) {
    switch (entry.kind) {
    case Kind::Change:
        marks.revert(entry.change, entry.undo);
        break;
    case Kind::Move:
        marks.revertMove(entry.move, entry.moveUndo);
        break;
    case Kind::PutDown:
        marks.revertPutDown(entry.move.to, entry.moveUndo);
        break;
    case Kind::Command:
        entry.undoCommand(marks);
        break;
    }
}

void MarkHistory::keepCommand(int step, std::function<void(MarkModel&)> undo, std::function<void(MarkModel&)> redo,
                              TargetsCarried carried) {
    done({step, Kind::Command, {}, {}, {}, {}, std::move(undo), std::move(redo), carried});
}

void MarkHistory::undoTo(MarkModel& marks, int step) {
    // Entries are popped latest first, so each one is reverted over exactly the marks it left.
    while (!m_done.empty() && m_done.back().step > step) {
        Entry entry = std::move(m_done.back());
        m_done.pop_back();
        revert(marks, entry);
        recordBack(entry);
        m_undone.push_back(std::move(entry));
    }
}

void MarkHistory::redoTo(MarkModel& marks, int step) {
    // The back of m_undone is the earliest entry undone, because undoTo() pushed the latest one
    // first.
    while (!m_undone.empty() && m_undone.back().step <= step) {
        Entry entry = std::move(m_undone.back());
        m_undone.pop_back();
        applyAgain(marks, entry);
        recordForward(entry, true);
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
    markSaved();
}

void MarkHistory::markSaved() {
    // The undo steps survive a save. Only the record restarts, so undoing an edit made before the
    // save is recorded as a new edit.
    m_pasteUndone.reset();
    m_sinceSaved.clear();
    m_undoRecorded.clear();
}

// Text pasted right after it was cut is, to positions of the saved text, the move of it.
void MarkHistory::recordForward(const Entry& entry, bool redone) {
    m_pasteUndone.reset();
    // A paste right after its cut replaces the cut's removal at the end of the record with the
    // move, instead of adding the insertion after it.
    if (entry.kind == Kind::PutDown && lastRecordedIs(entry.move.removal())) {
        m_sinceSaved.back() = entry.move;
        return;
    }
    const TextEdit edit = forwardEdit(entry);
    if (changesNothing(edit)) return;
    // What the undo of this edit recorded, after the save, the redo takes back.
    if (redone && lastRecordedIs(inverse(edit), true))
        popRecord();
    else
        record(edit, false);
}

void MarkHistory::recordBack(const Entry& entry) {
    // Undoing that paste turns the recorded move back into the cut's removal.
    if (entry.kind == Kind::PutDown && lastRecordedIs(entry.move)) {
        m_sinceSaved.back() = entry.move.removal();
        return;
    }
    // Cut text pasted before the save, its paste and then its cut undone after it: together
    // the two undos move the text back, and its marks with it.
    const std::optional<TextMove> pasteUndone = std::exchange(m_pasteUndone, std::nullopt);
    // m_pasteUndone applies only to the undo that follows: it is taken on every undo and reset on
    // every forward record. Example: text cut and pasted before the save; undoing the paste
    // records, by undo, the removal of the pasted length at the move's `to` and remembers the
    // move. Undoing the cut then finds that removal last and replaces it with the move's inverse,
    // so marks on the text go back with it.
    if (pasteUndone && entry.kind == Kind::Change && entry.change == pasteUndone->removal() &&
        lastRecordedIs(TextChange::edit(pasteUndone->to, pasteUndone->length, 0), true)) {
        m_sinceSaved.back() = pasteUndone->inverse();
        return;
    }
    const TextEdit edit = forwardEdit(entry);
    if (changesNothing(edit)) return;
    // An edit that sits at the end of the record is taken off it instead of adding its inverse.
    if (lastRecordedIs(edit) || lastRecordedIs(edit, true)) {
        popRecord();
    } else if (!takeOffTyped(edit)) {
        // Otherwise the undo is recorded as a new edit, the inverse of the undone one.
        record(inverse(edit), true);
        if (entry.kind == Kind::PutDown) m_pasteUndone = entry.move;
    }
}

bool MarkHistory::lastRecordedIs(const TextEdit& edit, bool byUndo) const {
    return !m_sinceSaved.empty() && m_undoRecorded.back() == byUndo && m_sinceSaved.back() == edit;
}

void MarkHistory::popRecord() {
    m_sinceSaved.pop_back();
    m_undoRecorded.pop_back();
}

TextEdit MarkHistory::forwardEdit(const Entry& entry) {
    if (entry.kind == Kind::Move) return entry.move;
    if (entry.kind == Kind::Command) return entry.carried;
    return entry.change;
}

// Typing goes in one edit per key; a run of it is kept as one edit.
void MarkHistory::record(const TextEdit& edit, bool byUndo) {
    const TextChange* last = m_sinceSaved.empty() ? nullptr : asSingleEdit(m_sinceSaved.back());
    const TextChange* change = asSingleEdit(edit);
    // Example: one character typed at 10 and then one at 11 leave a single insertion of 2 at 10.
    // Deletions are never merged, nor are edits whose byUndo flag differs.
    if (last && change && last->removed == 0 && change->removed == 0 && m_undoRecorded.back() == byUndo &&
        change->positions[0] == last->positions[0] + last->added) {
        std::get<TextChange>(m_sinceSaved.back()).added += change->added;
        return;
    }
    m_sinceSaved.push_back(edit);
    m_undoRecorded.push_back(byUndo);
}

bool MarkHistory::takeOffTyped(const TextEdit& undone) {
    TextChange* typed = m_sinceSaved.empty() ? nullptr : std::get_if<TextChange>(&m_sinceSaved.back());
    const TextChange* change = asSingleEdit(undone);
    // Example: with typing of 3 characters at 10 on the record, undoing the entry that typed 1
    // character at 12 leaves an insertion of 2 at 10. The undone typing must end exactly where the
    // recorded run ends; once the whole run is undone, its record is dropped.
    if (!typed || m_undoRecorded.back() || typed->positions.size() != 1 || typed->removed != 0 || !change ||
        change->removed != 0 || change->positions[0] < typed->positions[0] ||
        change->positions[0] + change->added != typed->positions[0] + typed->added)
        return false;
    typed->added -= change->added;
    if (typed->added == 0) popRecord();
    return true;
}

}  // namespace pdb
