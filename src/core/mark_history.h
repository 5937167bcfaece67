#pragma once
// The marks' side of an editor's undo history. The editor keeps the text's steps and
// counts them; this keeps, for each change of the text, what the marks need to go back
// and forth with it, under the editor's step count after the change. Several changes
// under one count (typing merged into one step, the occurrences of a Replace All) are
// undone and redone together, as the editor undoes and redoes them.
//
// It also keeps the one record of how the text changed since it was last saved (or
// read), which links in other documents follow when it is saved.

#include <functional>
#include <optional>
#include <vector>

#include "core/mark_model.h"
#include "core/text_change.h"

namespace pdb {

class MarkHistory {
public:
    // Applies `change` to `marks` and keeps it as part of step `step` (the editor's count
    // of undo steps after the change). A new change drops what could be redone.
    void apply(MarkModel& marks, const TextChange& change, int step);
    // The same for a move of text within the document, which carries its marks.
    void applyMove(MarkModel& marks, const TextMove& move, int step);
    // The same for text put in at `at` that the latest change took out, with the marks
    // `carried` that were on it (text cut, then pasted).
    void applyPutDown(MarkModel& marks, int32_t at, MarkModel::Carried carried, int step);
    // Keeps a command that changed `marks` right after the changes kept under step `step`
    // as part of that step: undone before they are reverted, redone after they are applied
    // again. `undo` takes the marks from what the command left to what it found, `redo`
    // does it again. A new command drops what could be redone. `carried` is what it did to
    // positions of the text, as the record of edits since the save keeps it (none: nothing).
    void keepCommand(int step, std::function<void(MarkModel&)> undo, std::function<void(MarkModel&)> redo,
                     TargetsCarried carried = {});
    // What the latest change kept did to the marks; apply() must have been the latest call.
    const MarkModel::Undo& latest() const { return m_done.back().undo; }
    // The editor undid steps and now counts `step`: reverts the changes kept after it,
    // the latest first.
    void undoTo(MarkModel& marks, int step);
    // The editor redid steps and now counts `step`: applies again the undone changes kept
    // up to it, the earliest first.
    void redoTo(MarkModel& marks, int step);
    // Either of the two, as the count moved.
    void stepTo(MarkModel& marks, int step);
    // Forgets every step, and the record of edits: a text read anew.
    void clear();

    // The edits that take the text as it was saved to the text now, in order: what
    // positions of the saved text follow to where they stand now. Undoing the latest of
    // them takes it off the record, and redoing it puts it back; undoing an edit made
    // before the save is an edit of its own.
    const std::vector<TextEdit>& editsSinceSaved() const { return m_sinceSaved; }
    // The text as it is now was saved.
    void markSaved();

private:
    enum class Kind { Change, Move, PutDown, Command };
    struct Entry {
        int step;
        Kind kind;
        TextChange change;  // a put-down's: its insertion
        TextMove move;
        MarkModel::Undo undo;
        MarkModel::MoveUndo moveUndo;
        std::function<void(MarkModel&)> undoCommand, redoCommand;  // a command's
        TargetsCarried carried;                                     // a command's
    };
    void done(Entry entry);
    void applyAgain(MarkModel& marks, Entry& entry);
    void revert(MarkModel& marks, const Entry& entry);
    void recordForward(const Entry& entry, bool redone);
    void recordBack(const Entry& entry);
    static TextEdit forwardEdit(const Entry& entry);
    // Keeps `edit` at the end of the record; `byUndo`: it is the inverse of an edit undone.
    void record(const TextEdit& edit, bool byUndo);
    void popRecord();
    // The latest edit recorded is `edit`, made (or with `byUndo`, recorded by an undo).
    bool lastRecordedIs(const TextEdit& edit, bool byUndo = false) const;
    // Takes the end of the typing last recorded off the record, when `undone` typed it.
    bool takeOffTyped(const TextEdit& undone);

    std::vector<Entry> m_done;
    std::vector<Entry> m_undone;  // the next to redo last
    std::vector<TextEdit> m_sinceSaved;
    std::vector<bool> m_undoRecorded;  // for each edit of the record: it came from an undo
    // The paste of cut text that the latest undo took out, recorded as the removal of it:
    // the undo of its cut may follow.
    std::optional<TextMove> m_pasteUndone;
};

}  // namespace pdb
