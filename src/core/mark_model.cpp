/*
 * Keeps a document's bookmarks and links, each paired with an id in a parallel vector, and carries
 * them through text changes, moves and put-downs so that an undo can take them back. apply()
 * traces each mark through the occurrences of a TextChange, where Occurrences places each
 * occurrence where the earlier ones left the text. It records in an Undo only the marks that were
 * deleted or that the back() mapping cannot restore exactly. revert() maps every mark back with
 * back(), then restore() sets the recorded marks exactly and reinserts the deleted ones by id and
 * index. A move combines a removal and an insertion: carriedOn() captures the marks on the moved
 * text first, and putBack() puts them back after both.
 */
#include "core/mark_model.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <unordered_map>
#include <utility>
#include <variant>

namespace pdb {

namespace {

// One occurrence of a change where it stands in the text as the occurrences before it left
// the text: at `at`, `removed` characters give way to `added`.
struct Edit {
    int64_t at;
    int64_t removed;
    int64_t added;
    // Example: with 3 removed and 1 added, the first character is replaced one for one and the
    // other two are deleted.
    int64_t kept() const { return std::min(removed, added); }  // replaced one for one
};

// Where a position (a bookmark, or with `followsDeletion` a same-document target) goes
// through one edit; nothing when its character was deleted.
std::optional<int64_t> movedPosition(int64_t x, const Edit& e, bool followsDeletion) {
    // Worked case for an edit at 5 with 3 removed and 1 added: positions 4 and 5 stay, 6 and 7 are
    // deleted (or, when following, go to 6), and 8 goes to 6. A position at a pure insertion stays
    // before the inserted text.
    if (x < e.at || (x == e.at && e.removed == 0) || x < e.at + e.kept()) return x;
    if (x < e.at + e.removed) {
        if (followsDeletion) return e.at + e.added;
        return std::nullopt;
    }
    return x + e.added - e.removed;
}

struct Stretch {
    int64_t start, end;  // [start, end)
};

// Where the characters of a link go through one edit; nothing when none of them remain.
std::optional<Stretch> movedStretch(Stretch s, const Edit& e) {
    // An empty stretch moves as a position that follows deletion, so it is never dropped.
    if (s.end <= s.start) {
        const int64_t at = *movedPosition(s.start, e, true);
        return Stretch{at, at};
    }
    const int64_t keptEnd = e.at + e.kept();        // the characters before it survive
    const int64_t removedEnd = e.at + e.removed;    // and those from here on
    const auto moved = [&](int64_t c) { return c < keptEnd ? c : c + e.added - e.removed; };
    // front means some character before keptEnd survives; back means some character at or past
    // removedEnd survives. first and last are the outermost survivors, moved.
    const bool front = s.start < std::min(s.end, keptEnd);
    const bool back = std::max(s.start, removedEnd) < s.end;
    if (!front && !back) return std::nullopt;
    int64_t first = moved(front ? s.start : std::max(s.start, removedEnd));
    int64_t last = moved(back ? s.end - 1 : std::min(s.end, keptEnd) - 1);
    // When the text grows inside the link or against its edge, the link takes in the inserted
    // characters. Examples: link [4,8) with 2 characters typed at 6 becomes [4,10); link [6,8)
    // typed at 6 becomes [6,10); typed at 8, right after the link, it stays [6,8).
    const bool joins = e.added > e.removed &&
                       ((s.start < keptEnd && removedEnd < s.end) ||   // held on both sides
                        (e.removed == 0 && s.start == e.at) ||        // typed at its first character
                        (e.kept() > 0 && s.end == keptEnd));          // behind its replaced last one
    if (joins) {
        first = std::min(first, keptEnd);
        last = std::max(last, e.at + e.added - 1);
    }
    return Stretch{first, last + 1};
}

// The occurrences of a change in turn, each where the ones before it left the text.
class Occurrences {
public:
    explicit Occurrences(const TextChange& change) : m_change(change) {}

    size_t size() const { return m_change.positions.size(); }
    int64_t shift() const { return int64_t(m_change.added) - m_change.removed; }
    // Example: with positions 5 and 20, 3 removed and 1 added (a shift of -2), the second
    // occurrence stands at 18 once the first is made.
    Edit at(size_t index) const {
        return {int64_t(m_change.positions[index]) + int64_t(index) * shift(), m_change.removed, m_change.added};
    }
    // The number of occurrences whose removed stretch ends before `position` of the text
    // before the change: each moves it, and anything behind it, by shift() and no more.
    size_t wholeBefore(int64_t position) const {
        // positions must be ascending for partition_point. An occurrence whose removed part ends
        // exactly at `position` is not counted, because a pure insertion there leaves the
        // position, and that is decided by the per-edit step.
        const auto& p = m_change.positions;
        return size_t(std::partition_point(p.begin(), p.end(),
                                           [&](int32_t at) { return int64_t(at) + m_change.removed < position; }) -
                      p.begin());
    }

    // Where the plain inverse of the change takes `position` of the text after it: the
    // replaced characters go back one for one, inserted ones to where the insertion began.
    int64_t back(int64_t position) const {
        const auto& p = m_change.positions;
        // The last occurrence that begins at or before `position` in the text after.
        size_t lo = 0, hi = p.size();
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (at(mid).at <= position) lo = mid + 1;
            else hi = mid;
        }
        // Example with positions {5}, 0 removed and 2 added: 4 stays, and 5, 6 and 7 all go back
        // to 5.
        if (lo == 0) return position;
        const Edit e = at(lo - 1);
        if (position < e.at + e.kept()) return p[lo - 1] + (position - e.at);
        if (position < e.at + e.added) return p[lo - 1] + e.kept();
        return position - int64_t(lo) * shift();
    }

private:
    const TextChange& m_change;
};

std::optional<int64_t> movedPosition(int64_t x, const Occurrences& change, bool followsDeletion) {
    // Each occurrence wholly before x moves it by shift(). The loop then traces, in order, the
    // occurrences that may meet x, and stops at the first that begins after it.
    size_t i = change.wholeBefore(x);
    x += int64_t(i) * change.shift();
    for (; i < change.size(); ++i) {
        const Edit e = change.at(i);
        if (e.at > x) break;
        const std::optional<int64_t> moved = movedPosition(x, e, followsDeletion);
        if (!moved) return std::nullopt;
        x = *moved;
    }
    return x;
}

std::optional<Stretch> movedStretch(Stretch s, const Occurrences& change) {
    size_t i = change.wholeBefore(s.start);
    s.start += int64_t(i) * change.shift();
    s.end += int64_t(i) * change.shift();
    for (; i < change.size(); ++i) {
        const Edit e = change.at(i);
        // An edit at or after the stretch's end leaves the stretch alone, so typing right after a
        // link does not extend it. For an empty stretch, an edit at its own position is still
        // traced.
        if (e.at >= std::max(s.end, s.start + 1)) break;
        const std::optional<Stretch> moved = movedStretch(s, e);
        if (!moved) return std::nullopt;
        s = *moved;
    }
    return s;
}

Stretch backStretch(Stretch s, const Occurrences& change) {
    // back() maps characters, so a non-empty stretch is mapped through its first and last
    // characters, and an empty one through its position.
    if (s.end <= s.start) return {change.back(s.start), change.back(s.start)};
    return {change.back(s.start), change.back(s.end - 1) + 1};
}

template <class Mark>
std::unordered_map<MarkModel::Id, size_t> indexById(const std::vector<MarkModel::Id>& ids,
                                                    const std::vector<MarkModel::Undo::Entry<Mark>>& entries) {
    std::unordered_map<MarkModel::Id, size_t> index;
    if (entries.empty()) return index;
    index.reserve(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) index.emplace(ids[i], i);
    return index;
}

// Sets the recorded marks to their values before the change, then puts the removed ones
// back, from the first place to the last so that each lands where it stood.
template <class Mark>
void restore(std::vector<Mark>& marks, std::vector<MarkModel::Id>& ids,
             const std::vector<MarkModel::Undo::Entry<Mark>>& entries) {
    const auto index = indexById(ids, entries);
    // The map is taken before the inserts below shift any index; this first pass only overwrites
    // marks in place.
    for (const auto& entry : entries) {
        if (entry.removed) continue;
        if (const auto found = index.find(entry.id); found != index.end()) marks[found->second] = entry.before;
    }
    for (const auto& entry : entries) {
        // A mark already present by id is not inserted twice. Entries come in ascending index
        // order, as apply() and carriedOn() push them, so each insert lands at its old index; the
        // index is clamped to the end.
        if (!entry.removed || index.count(entry.id)) continue;
        const size_t at = std::min(entry.index, marks.size());
        marks.insert(marks.begin() + ptrdiff_t(at), entry.before);
        ids.insert(ids.begin() + ptrdiff_t(at), entry.id);
    }
}

template <class Mark>
void eraseAt(std::vector<Mark>& marks, std::vector<MarkModel::Id>& ids, size_t index) {
    // An index at or past the end, such as bookmarkIndex() gives for an unknown id, is ignored.
    if (index >= marks.size()) return;
    marks.erase(marks.begin() + ptrdiff_t(index));
    ids.erase(ids.begin() + ptrdiff_t(index));
}

template <class Mark, class Key>
void stableSortBy(std::vector<Mark>& marks, std::vector<MarkModel::Id>& ids, Key key) {
    std::vector<size_t> order(marks.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Sorts a permutation of indexes, then rebuilds both vectors so each id stays with its mark.
    // key reads the unsorted vectors, and marks with equal keys keep their order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return key(a) < key(b); });
    std::vector<Mark> sortedMarks;
    std::vector<MarkModel::Id> sortedIds;
    sortedMarks.reserve(marks.size());
    sortedIds.reserve(ids.size());
    for (size_t i : order) {
        sortedMarks.push_back(std::move(marks[i]));
        sortedIds.push_back(ids[i]);
    }
    marks = std::move(sortedMarks);
    ids = std::move(sortedIds);
}

int32_t narrow(int64_t position) {
    return int32_t(std::clamp<int64_t>(position, INT32_MIN, INT32_MAX));
}

}  // namespace

int32_t movedTarget(int32_t position, const TextChange& change) {
    // followsDeletion is set, so the trace always yields a position and the dereference holds.
    if (change.positions.empty()) return position;
    return narrow(*movedPosition(position, Occurrences(change), true));
}

int32_t movedTarget(int32_t position, const TextMove& move) {
    // A position on the moved characters goes with them: a move of 4 characters from 10 to 30
    // takes 12 to 32. Any other position goes through the removal and then the insertion.
    if (position >= move.from && position - move.from < move.length) return move.to + (position - move.from);
    return movedTarget(movedTarget(position, move.removal()), move.insertion());
}

int32_t movedTarget(int32_t position, const TargetsCarried& carried) {
    return position == carried.from ? carried.to : position;
}

int32_t movedTarget(int32_t position, const TextEdit& edit) {
    return std::visit([position](const auto& e) { return movedTarget(position, e); }, edit);
}

MarkModel::MarkModel(std::vector<Bookmark> bookmarks, std::vector<Link> links, std::string ownName)
    : m_bookmarks(std::move(bookmarks)), m_links(std::move(links)), m_ownName(std::move(ownName)) {
    m_bookmarkIds.resize(m_bookmarks.size());
    for (Id& id : m_bookmarkIds) id = takeId();
    m_linkIds.resize(m_links.size());
    for (Id& id : m_linkIds) id = takeId();
}

size_t MarkModel::bookmarkIndex(Id id) const {
    // Returns the size of the list when the id is absent; callers compare the result against the
    // size.
    return size_t(std::find(m_bookmarkIds.begin(), m_bookmarkIds.end(), id) - m_bookmarkIds.begin());
}

size_t MarkModel::linkIndex(Id id) const {
    return size_t(std::find(m_linkIds.begin(), m_linkIds.end(), id) - m_linkIds.begin());
}

void MarkModel::appendBookmark(Bookmark bookmark) {
    m_bookmarks.push_back(std::move(bookmark));
    m_bookmarkIds.push_back(takeId());
}

void MarkModel::setBookmarkList(BookmarkList list) {
    m_bookmarks = std::move(list.bookmarks);
    m_bookmarkIds = std::move(list.ids);
    // Ids missing from the list, or equal to 0, get new ones, and m_nextId is raised above each id
    // of the list.
    m_bookmarkIds.resize(m_bookmarks.size(), 0);
    for (Id& id : m_bookmarkIds) {
        if (id == 0) id = takeId();
        m_nextId = std::max(m_nextId, id + 1);
    }
    sortBookmarks();
}

void MarkModel::setBookmarkCaption(size_t index, std::string caption) {
    // Out-of-range indexes are ignored here and in the setters below. setBookmarkPosition() does
    // not re-sort.
    if (index < m_bookmarks.size()) m_bookmarks[index].caption = std::move(caption);
}

void MarkModel::setBookmarkPosition(size_t index, int32_t position) {
    if (index < m_bookmarks.size()) m_bookmarks[index].position = position;
}

void MarkModel::removeBookmark(size_t index) { eraseAt(m_bookmarks, m_bookmarkIds, index); }

void MarkModel::appendLink(Link link) {
    m_links.push_back(std::move(link));
    m_linkIds.push_back(takeId());
}

void MarkModel::setLinkTarget(size_t index, int32_t targetPosition, std::string targetDocument) {
    if (index >= m_links.size()) return;
    m_links[index].targetPosition = targetPosition;
    m_links[index].targetDocument = std::move(targetDocument);
}

void MarkModel::setLinkStretch(size_t index, int32_t offset, int32_t length) {
    if (index >= m_links.size()) return;
    m_links[index].offset = offset;
    m_links[index].length = length;
}

void MarkModel::removeLink(size_t index) { eraseAt(m_links, m_linkIds, index); }

// Compares exactly, including case and blanks, unlike namesDocument().
void MarkModel::renameTargets(const std::string& from, const std::string& to) {
    for (Link& link : m_links)
        if (link.targetDocument == from) link.targetDocument = to;
}

void MarkModel::sortBookmarks() {
    stableSortBy(m_bookmarks, m_bookmarkIds, [this](size_t i) { return m_bookmarks[i].position; });
}

void MarkModel::sortLinks() {
    stableSortBy(m_links, m_linkIds, [this](size_t i) { return m_links[i].offset; });
}

std::vector<MarkModel::Id> MarkModel::linkOrder() const { return m_linkIds; }

void MarkModel::orderLinks(const std::vector<Id>& order) {
    std::unordered_map<Id, size_t> rank;
    // A duplicate id in `order` keeps its first rank. Links whose ids are not in `order` rank
    // after every listed link and keep their current order.
    for (size_t i = 0; i < order.size(); ++i) rank.emplace(order[i], i);
    stableSortBy(m_links, m_linkIds, [&](size_t i) {
        const auto found = rank.find(m_linkIds[i]);
        return found == rank.end() ? order.size() : found->second;
    });
}

MarkModel::Undo MarkModel::apply(const TextChange& change) {
    Undo undo;
    if (change.positions.empty()) return undo;
    const Occurrences occurrences(change);
    // The stretch of the text the change met, ends included.
    const int64_t metFrom = change.positions.front();
    const int64_t metTo = int64_t(change.positions.back()) + change.removed;

    // Positions before the change, or at a pure insertion, stay; those behind it move by
    // the whole change of length: no record is needed for either.
    const int64_t shift = change.lengthChange();
    // Example: with positions {5, 20} and 3 removed, metFrom is 5 and metTo is 23. A bookmark at 3
    // stays, one at 30 moves by the whole change of length, and one at 12 is traced.
    const auto plainly = [&](int64_t x) -> std::optional<int64_t> {
        if (x < metFrom || (x == metFrom && change.removed == 0)) return x;
        if (x > metTo) return x + shift;
        return std::nullopt;
    };

    size_t kept = 0;
    // Compaction happens in place: kept counts the survivors, and each one moves down to its slot
    // with its id, so the two vectors stay paired.
    for (size_t i = 0; i < m_bookmarks.size(); ++i) {
        const int32_t was = m_bookmarks[i].position;
        std::optional<int64_t> moved = plainly(was);
        if (!moved) {
            moved = movedPosition(was, occurrences, false);
            // An entry is kept for a deleted bookmark, and for one that back() would not return to
            // where it was. Example with one occurrence at 5, 3 removed and 1 added: a bookmark at
            // 6 is deleted and recorded, while one at 8 goes to 6 and back(6) gives 8, so it needs
            // no entry.
            if (!moved || occurrences.back(*moved) != was)
                undo.bookmarks.push_back({m_bookmarkIds[i], i, m_bookmarks[i], !moved});
        }
        if (!moved) continue;
        undo.bookmarksMoved |= *moved != was;
        if (kept != i) {
            m_bookmarks[kept] = std::move(m_bookmarks[i]);
            m_bookmarkIds[kept] = m_bookmarkIds[i];
        }
        m_bookmarks[kept++].position = narrow(*moved);
    }
    m_bookmarks.resize(kept);
    m_bookmarkIds.resize(kept);

    kept = 0;
    for (size_t i = 0; i < m_links.size(); ++i) {
        Link& link = m_links[i];
        const Stretch was{link.offset, int64_t(link.offset) + link.length};
        const bool own = isOwnTarget(link);
        // A target for which isOwnTarget() is false never moves; only an own target goes through
        // the change.
        std::optional<int64_t> target = own ? plainly(link.targetPosition) : int64_t(link.targetPosition);
        std::optional<Stretch> moved;
        // A non-empty link wholly before the change stays and one wholly behind it shifts; an
        // empty link before the change is still traced.
        if (was.end <= metFrom && was.start < was.end)
            moved = was;
        else if (was.start > metTo)
            moved = Stretch{was.start + shift, was.end + shift};
        if (!moved || !target) {
            // linkMet reports that the change met the link's own characters, not just its target.
            undo.linkMet |= !moved;
            if (!moved) moved = movedStretch(was, occurrences);
            if (!target) target = movedPosition(link.targetPosition, occurrences, true);
            if (!moved) {
                // A link with no character left is dropped and recorded as removed.
                undo.links.push_back({m_linkIds[i], i, link, true});
                continue;
            }
            const Stretch back = backStretch(*moved, occurrences);
            // As for bookmarks, an entry is kept only when backStretch(), or back() of an own
            // target, would not restore the link exactly.
            if (back.start != was.start || back.end != was.end ||
                (own && occurrences.back(*target) != link.targetPosition))
                undo.links.push_back({m_linkIds[i], i, link, false});
        }
        undo.linksMoved |= moved->start != was.start;
        undo.targetsMoved |= *target != link.targetPosition;
        link.offset = narrow(moved->start);
        link.length = narrow(moved->end - moved->start);
        link.targetPosition = narrow(*target);
        if (kept != i) {
            m_links[kept] = std::move(link);
            m_linkIds[kept] = m_linkIds[i];
        }
        ++kept;
    }
    m_links.resize(kept);
    m_linkIds.resize(kept);
    return undo;
}

void MarkModel::revert(const TextChange& change, const Undo& undo) {
    if (change.positions.empty()) return;
    const Occurrences occurrences(change);
    // Every mark is first mapped back by the plain inverse. restore() then sets the recorded marks
    // exactly and reinserts the deleted ones, so the two steps must run in this order.
    for (Bookmark& bookmark : m_bookmarks) bookmark.position = narrow(occurrences.back(bookmark.position));
    for (Link& link : m_links) {
        const Stretch back = backStretch({link.offset, int64_t(link.offset) + link.length}, occurrences);
        link.offset = narrow(back.start);
        link.length = narrow(back.end - back.start);
        if (isOwnTarget(link)) link.targetPosition = narrow(occurrences.back(link.targetPosition));
    }
    restore(m_bookmarks, m_bookmarkIds, undo.bookmarks);
    restore(m_links, m_linkIds, undo.links);
}

MarkModel::Carried MarkModel::carriedOn(int32_t from, int32_t length) const {
    Carried carried{from, length, {}, {}, {}};
    const auto on = [&](int64_t position) { return position >= from && position - from < length; };
    for (size_t i = 0; i < m_bookmarks.size(); ++i)
        if (on(m_bookmarks[i].position)) carried.bookmarks.push_back({m_bookmarkIds[i], i, m_bookmarks[i], true});
    for (size_t i = 0; i < m_links.size(); ++i) {
        const Link& link = m_links[i];
        // A link is carried only when all of its characters lie on the moved text. A link
        // elsewhere whose own target lies on it has just that target carried.
        if (link.length > 0 && on(link.offset) && on(int64_t(link.offset) + link.length - 1))
            carried.links.push_back({m_linkIds[i], i, link, true});
        else if (isOwnTarget(link) && on(link.targetPosition))
            carried.targets.emplace_back(m_linkIds[i], link.targetPosition);
    }
    return carried;
}

MarkModel::MoveUndo MarkModel::applyMove(const TextMove& move) {
    MoveUndo undo;
    // The carried marks are captured before the removal deletes them.
    undo.carried = carriedOn(move.from, move.length);
    undo.removal = apply(move.removal());
    undo.insertion = apply(move.insertion());
    // putBack() is given the removal so that targets off the moved text go through it, as the
    // targets of the surviving links did.
    putBack(move.to, move.removal(), undo);
    return undo;
}

void MarkModel::revertMove(const TextMove& move, const MoveUndo& undo) {
    // withoutGone() runs before takeBack() erases the put-back marks, while the current ids still
    // show which ones a command has removed since.
    const Undo removal = withoutGone(undo.removal, undo);
    takeBack(undo);
    revert(move.insertion(), undo.insertion);
    revert(move.removal(), removal);
}

MarkModel::MoveUndo MarkModel::applyPutDown(int32_t at, Carried carried) {
    MoveUndo undo;
    undo.carried = std::move(carried);
    // The removal was applied earlier, with the cut; here only the insertion is applied, and the
    // cut's removal is passed to putBack().
    undo.insertion = apply(TextChange::edit(at, 0, undo.carried.length));
    putBack(at, TextChange::edit(undo.carried.from, undo.carried.length, 0), undo);
    return undo;
}

void MarkModel::revertPutDown(int32_t at, const MoveUndo& undo) {
    takeBack(undo);
    revert(TextChange::edit(at, 0, undo.carried.length), undo.insertion);
}

void MarkModel::putBack(int32_t at, const TextChange& removal, MoveUndo& undo) {
    const Carried& carried = undo.carried;
    const TextMove move{carried.from, carried.length, at};
    for (const auto& entry : carried.bookmarks) {
        // A mark whose id is still present is not put back a second time.
        if (bookmarkIndex(entry.id) < m_bookmarks.size()) continue;
        const size_t index = std::min(entry.index, m_bookmarks.size());
        Bookmark bookmark = entry.before;
        bookmark.position = movedTarget(bookmark.position, move);
        m_bookmarks.insert(m_bookmarks.begin() + ptrdiff_t(index), std::move(bookmark));
        m_bookmarkIds.insert(m_bookmarkIds.begin() + ptrdiff_t(index), entry.id);
        undo.bookmarksPutBack.push_back(entry.id);
    }
    for (const auto& entry : carried.links) {
        if (linkIndex(entry.id) < m_links.size()) continue;
        const size_t index = std::min(entry.index, m_links.size());
        Link link = entry.before;
        link.offset = movedTarget(link.offset, move);
        // Its target, when not on the moved characters, went through the removal and the
        // insertion as the targets of the links that stayed did.
        if (isOwnTarget(link))
            link.targetPosition = link.targetPosition >= carried.from && link.targetPosition - carried.from < carried.length
                                      ? movedTarget(link.targetPosition, move)
                                      : movedTarget(movedTarget(link.targetPosition, removal), move.insertion());
        m_links.insert(m_links.begin() + ptrdiff_t(index), std::move(link));
        m_linkIds.insert(m_linkIds.begin() + ptrdiff_t(index), entry.id);
        undo.linksPutBack.push_back(entry.id);
    }
    for (const auto& [id, position] : carried.targets) {
        const size_t index = linkIndex(id);
        if (index >= m_links.size()) continue;
        undo.retargeted.push_back({id, index, m_links[index], false});
        // The stored position is the target as it was before the removal, so the whole move is
        // applied to it, replacing where the removal's deletion had left it.
        m_links[index].targetPosition = movedTarget(position, move);
    }
}

// A carried mark removed by a command since the move, or given a new identity, is not
// brought back by the undo of the removal it came through: it is gone, or it is there.
MarkModel::Undo MarkModel::withoutGone(Undo removal, const MoveUndo& undo) const {
    const auto gone = [](const std::vector<Id>& putBack, const std::vector<Id>& ids) {
        std::vector<Id> missing;
        for (Id id : putBack)
            if (std::find(ids.begin(), ids.end(), id) == ids.end()) missing.push_back(id);
        return missing;
    };
    const auto drop = [](auto& entries, const std::vector<Id>& ids) {
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&](const auto& entry) {
                                         // Only removed entries are dropped, so a mark deleted
                                         // since the move does not come back when the removal is
                                         // reverted.
                                         return entry.removed &&
                                                std::find(ids.begin(), ids.end(), entry.id) != ids.end();
                                     }),
                      entries.end());
    };
    drop(removal.bookmarks, gone(undo.bookmarksPutBack, m_bookmarkIds));
    drop(removal.links, gone(undo.linksPutBack, m_linkIds));
    return removal;
}

void MarkModel::takeBack(const MoveUndo& undo) {
    // Retargeted links get their old targets back first. The put-back marks are then erased by id,
    // and eraseAt() ignores an id that is no longer present.
    restore(m_links, m_linkIds, undo.retargeted);
    for (Id id : undo.bookmarksPutBack) eraseAt(m_bookmarks, m_bookmarkIds, bookmarkIndex(id));
    for (Id id : undo.linksPutBack)
        eraseAt(m_links, m_linkIds, linkIndex(id));
}

bool MarkModel::operator==(const MarkModel& other) const {
    // Ids are not compared, so two models with the same marks and own name are equal.
    return m_bookmarks == other.m_bookmarks && m_links == other.m_links && m_ownName == other.m_ownName;
}

}  // namespace pdb
