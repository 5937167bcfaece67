#pragma once
// The bookmark and link panes as views of the shown document's marks: one row per mark, in
// the model's order. Positions are shown as the model holds them; a link's first column is
// its stretch of the text.

#include <QStringList>

#include <vector>

#include "core/mark_model.h"
#include "core/text_change.h"

class Grid;
class RichEditor;

class MarkPanes {
public:
    // The columns of the panes.
    enum BookmarkColumn { BookmarkCaption = 1, BookmarkPosition = 2 };
    enum LinkColumn { LinkText = 1, LinkOffset = 2, LinkLength = 3, LinkTargetPosition = 4, LinkTargetDocument = 5 };

    // Shows `marks` in the two grids, whose columns must be set up first.
    MarkPanes(Grid& bookmarks, Grid& links, const RichEditor& text, const pdb::MarkModel& marks);

    // Makes every row anew; the row of the same mark stays current where there was one.
    void showBookmarks();
    void showLinks();
    void showAll();
    // After `marks` followed `change` of the text, which `undo` records: the rows of the
    // marks it removed go, every position is shown anew, and the text of the links near
    // the change is read again.
    void showMoved(const pdb::MarkModel::Undo& undo, const pdb::TextChange& change);
    // A row for the last link, appended.
    void showAppendedLink();
    // One row shown anew from its mark.
    void showBookmark(size_t index);
    void showLink(size_t index);

private:
    QStringList linkCells(const pdb::Link& link) const;
    void showLinkText(size_t index);

    Grid& m_bookmarks;
    Grid& m_links;
    const RichEditor& m_text;
    const pdb::MarkModel& m_marks;
};
