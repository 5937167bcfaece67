#pragma once
// The marks' side of an editor's undo history. The editor keeps the text's steps and
// counts them; this keeps, for each change of the text, what the marks need to go back
// and forth with it, under the editor's step count after the change. Several changes
// under one count (typing merged into one step, the occurrences of a Replace All) are
// undone and redone together, as the editor undoes and redoes them.

#include <functional>
#include <vector>

#include "core/mark_model.h"
#include "core/text_change.h"

namespace pdb {

class MarkHistory {
public:
    // Applies `change` to `marks` and keeps it as part of step `step` (the editor's count
    // of undo steps after the change). A new change drops what could be redone.
    void apply(MarkModel& marks, const TextChange& change, int step);
    // Keeps a command that changed `marks` right after the changes kept under step `step`
    // as part of that step: undone before they are reverted, redone after they are applied
    // again. `undo` takes the marks from what the command left to what it found, `redo`
    // does it again. A new command drops what could be redone.
    void record(int step, std::function<void(MarkModel&)> undo, std::function<void(MarkModel&)> redo);
    // What the latest change kept did to the marks; apply() must have been called.
    const MarkModel::Undo& latest() const { return m_done.back().undo; }
    // The editor undid steps and now counts `step`: reverts the changes kept after it,
    // the latest first.
    void undoTo(MarkModel& marks, int step);
    // The editor redid steps and now counts `step`: applies again the undone changes kept
    // up to it, the earliest first.
    void redoTo(MarkModel& marks, int step);
    // Either of the two, as the count moved.
    void stepTo(MarkModel& marks, int step);
    void clear();

private:
    // A change, or a command when `undoCommand` is set.
    struct Entry {
        int step;
        TextChange change;
        MarkModel::Undo undo;
        std::function<void(MarkModel&)> undoCommand, redoCommand;
    };
    std::vector<Entry> m_done;
    std::vector<Entry> m_undone;  // the next to redo last
};

}  // namespace pdb
