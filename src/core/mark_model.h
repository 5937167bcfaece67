#pragma once
// The bookmarks and links of one document while it is edited, and the only place that
// knows how their positions follow a change of the text.
//
// Each character carries the marks that sit on it, and they go where it goes:
// - Positions before a change stay; positions at or behind the end of its removed stretch
//   move by added - removed.
// - The first min(removed, added) characters of a change are replaced one for one and keep
//   their marks, so overtyping, pasting over and replacing remove nothing.
// - A character deleted with nothing in its place takes its bookmark with it. A link loses
//   the characters deleted from it and goes when none remain. The target of a link into
//   this same document moves, instead, to the character that follows the deletion.
// - Inserted characters carry no bookmark. They join a link when the link holds the
//   characters either side of them, when they are inserted (nothing removed) at the
//   link's first character, or when they follow the link's last character and that
//   character was itself replaced. A pure insertion at a bookmark or a same-document
//   target leaves it on the first inserted character: its position stays.
// - A link stays one stretch, from its first character to its last.
// A bookmark at the very end of the text sits on an end that is never deleted.
//
// Every change answers a record with which revert() puts every mark back exactly as it
// was, also after marks were added, changed or removed since by commands of their own:
// marks the change left where the plain inverse of its positions finds them are not in the
// record, the others are, by an identity that commands keep.

#include <cstdint>
#include <string>
#include <vector>

#include "core/document.h"
#include "core/text_change.h"

namespace pdb {

// Where a link target at `position` in a document goes through `change` of that
// document's text: the rule by which the targets of links into the same document move
// (a target on a deleted character moves to the character after the deletion). Links in
// other documents follow a document's edits by it too.
int32_t movedTarget(int32_t position, const TextChange& change);
// Through a move: a target on a moved character goes with it.
int32_t movedTarget(int32_t position, const TextMove& move);
int32_t movedTarget(int32_t position, const TargetsCarried& carried);
int32_t movedTarget(int32_t position, const TextEdit& edit);

class MarkModel {
public:
    using Id = uint32_t;

    // What a change did to marks that the plain inverse of its positions cannot undo:
    // their values before it, and where they stood in their lists.
    struct Undo {
        template <class Mark>
        struct Entry {
            Id id;
            size_t index;
            Mark before;
            bool removed;
        };
        std::vector<Entry<Bookmark>> bookmarks;  // by ascending index
        std::vector<Entry<Link>> links;          // by ascending index
        // What changed of the marks that stay: bookmark positions, link offsets, the
        // targets of links into this document.
        bool bookmarksMoved = false, linksMoved = false, targetsMoved = false;
        // Some link held or touched the characters the change removed, or the place where
        // it added some: only then may a link's length have changed.
        bool linkMet = false;
    };

    // The marks that ride on a stretch of characters, taken up to be put down again where
    // those characters go; positions are those of the text before the stretch was taken out.
    struct Carried {
        int32_t from = 0;
        int32_t length = 0;
        std::vector<Undo::Entry<Bookmark>> bookmarks;  // on its characters
        std::vector<Undo::Entry<Link>> links;          // all of whose characters it holds
        // The other links into this document whose target is on its characters, by identity.
        std::vector<std::pair<Id, int32_t>> targets;
    };

    // What a move did to the marks: the changes it is made of, and the carried marks put
    // back on the moved characters.
    struct MoveUndo {
        Carried carried;
        Undo removal, insertion;
        std::vector<Id> bookmarksPutBack, linksPutBack;
        std::vector<Undo::Entry<Link>> retargeted;  // their values before the targets were put back
    };

    MarkModel() = default;
    // `ownName` is the database name of the document: links whose target document has this
    // name are links into it, and their targets follow its text.
    MarkModel(std::vector<Bookmark> bookmarks, std::vector<Link> links, std::string ownName);

    const std::vector<Bookmark>& bookmarks() const { return m_bookmarks; }
    const std::vector<Link>& links() const { return m_links; }
    const std::string& ownName() const { return m_ownName; }
    void setOwnName(std::string name) { m_ownName = std::move(name); }
    bool isOwnTarget(const Link& link) const { return link.targetDocument == m_ownName; }

    // The identity of a mark, which commands and changes keep, and where it now stands;
    // the size of its list when it is in none.
    Id bookmarkId(size_t index) const { return m_bookmarkIds[index]; }
    size_t bookmarkIndex(Id id) const;
    Id linkId(size_t index) const { return m_linkIds[index]; }
    size_t linkIndex(Id id) const;

    // The bookmarks with their identities, for a command that sets the whole list at once
    // and for its undo.
    struct BookmarkList {
        std::vector<Bookmark> bookmarks;
        std::vector<Id> ids;    // 0: a new bookmark, which takes an identity of its own
    };
    BookmarkList bookmarkList() const { return {m_bookmarks, m_bookmarkIds}; }
    // Sets the bookmarks to `list`, sorted by position: a bookmark keeps the identity it is
    // given, so that a later undo of a change or a move still finds the bookmarks the list
    // kept or gave back.
    void setBookmarkList(BookmarkList list);

    // Commands on single marks; an index out of range is ignored.
    void appendBookmark(Bookmark bookmark);
    void setBookmarkCaption(size_t index, std::string caption);
    void setBookmarkPosition(size_t index, int32_t position);
    void removeBookmark(size_t index);
    void appendLink(Link link);
    void setLinkTarget(size_t index, int32_t targetPosition, std::string targetDocument);
    // The link's text becomes [offset, offset + length).
    void setLinkStretch(size_t index, int32_t offset, int32_t length);
    void removeLink(size_t index);
    // Points every link whose target document is `from` at `to`.
    void renameTargets(const std::string& from, const std::string& to);
    // Stable sorts: by position, and links by offset.
    void sortBookmarks();
    void sortLinks();
    // The links' identities in list order; orderLinks() puts the links back in such an
    // order, those it does not name after the others, as they stand.
    std::vector<Id> linkOrder() const;
    void orderLinks(const std::vector<Id>& order);

    // Moves the marks through `change`, by the rules above, removing those it deleted; the
    // lists keep their order. Answers what revert() needs besides the change itself.
    Undo apply(const TextChange& change);
    // Puts the marks back as they were before `change`, whose record `undo` is: marks it
    // removed come back at their places, the others return to their positions. Marks made
    // since on characters that `change` inserted stay, at the start of those characters.
    void revert(const TextChange& change, const Undo& undo);

    // The marks on the characters [from, from + length).
    Carried carriedOn(int32_t from, int32_t length) const;
    // Moves the marks through `move`: they follow its removal and then its insertion as they
    // follow those changes, and then the marks of the moved characters are put back on them:
    // their bookmarks, the targets of links into this document, and every link all of whose
    // characters moved. No mark is removed.
    MoveUndo applyMove(const TextMove& move);
    // Puts the marks back as they were before `move`, whose record `undo` is.
    void revertMove(const TextMove& move, const MoveUndo& undo);
    // The second half of a move whose removal was a change of its own, the latest change of
    // the text (text cut, then pasted): inserts carried.length characters at `at` and puts the
    // carried marks back on them, as applyMove does; those that are gone come back under
    // their identities, at their places in the lists.
    MoveUndo applyPutDown(int32_t at, Carried carried);
    void revertPutDown(int32_t at, const MoveUndo& undo);

    bool operator==(const MarkModel& other) const;

private:
    Id takeId() { return m_nextId++; }
    // Puts the marks of `undo.carried` on the characters at `at`, once `removal` and the
    // insertion of those characters have been applied.
    void putBack(int32_t at, const TextChange& removal, MoveUndo& undo);
    // Takes away what putBack() did.
    void takeBack(const MoveUndo& undo);
    // `removal` without the carried marks that putBack() put back and that are gone since.
    Undo withoutGone(Undo removal, const MoveUndo& undo) const;

    std::vector<Bookmark> m_bookmarks;
    std::vector<Link> m_links;
    std::vector<Id> m_bookmarkIds;
    std::vector<Id> m_linkIds;
    std::string m_ownName;
    Id m_nextId = 1;
};

}  // namespace pdb
